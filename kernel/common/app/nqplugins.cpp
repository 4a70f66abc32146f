// Plug-in directory and loading: which directory holds the plug-ins, which of its entries
// are plug-ins, and how a plug-in is found by name.
//
// The libraries themselves are mapped by the host's loader (NqLibraryOpen), which calls
// their NqLibraryInit and records them in app->extclasses; the object system closes them
// when it ends.
#include <string.h>

#include <string>

#include "nqsystem/nqsystem.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqplugins.h"

namespace {

constexpr int kNameSize = 256; // plug-in directory, file names and paths: 255 characters

// The plug-in directory of the process; empty until set.
char plugin_dir[kNameSize];

bool has_text(const char *s) { return s && s[0]; }

// Sets the plug-in directory from `dir`, or else from the application's homes ("%s/plugins"
// of the network home when it is set and not empty, else of the home). With neither the
// directory stays as it is.
void init_plugin_dir(NqAPP *app, const char *dir)
{
    if (dir) {
        NqStrCpy(plugin_dir, dir, kNameSize);
        return;
    }
    if (!app) return;
    const char *home = has_text(app->nethome) ? app->nethome : app->home;
    if (!home) return;
    std::string path = std::string(home) + "/plugins";
    NqStrCpy(plugin_dir, path.c_str(), kNameSize);
}

// The walker's callback of NqRegisterExternalClasses: regular files whose whole name matches
// "*.so" (case matters, so "x.SO" is not one) go to the loader. It answers 1 in every case:
// a plug-in that fails to load is skipped and the walk goes on.
int external_class_installer(int type, char *name, void *app)
{
    static const std::string pattern = std::string("*") + NqPLUGIN_SUFFIX;
    if (type == NqEDT_FILE && name && NqStringMatch(name, pattern.c_str()))
        NqLibraryOpen(static_cast<NqAPP *>(app), name, 0, nullptr);
    return 1;
}

// The library's file name: "lib" in front unless it starts with it, ".so" appended unless it
// contains it (both without regard to case).
std::string plugin_file_name(const char *name)
{
    std::string file = NqStrNCaseCmp(name, "lib", 3) == 0 ? name : std::string("lib") + name;
    if (!strcasestr(file.c_str(), NqPLUGIN_SUFFIX)) file += NqPLUGIN_SUFFIX;
    return file;
}

} // namespace

// A directory that does not fit is refused and the one set before is kept: a cut-off path
// would name another directory.
void NqSetPluginDir(NqAPP *, char *plugindir)
{
    if (plugindir && strlen(plugindir) >= static_cast<size_t>(kNameSize)) {
        NqError("Plug-in directory too long (%zu characters, at most %d)", strlen(plugindir), kNameSize - 1);
        return;
    }
    NqStrCpy(plugin_dir, plugindir ? plugindir : "", kNameSize);
}

const char *NqGetPluginDir(void) { return plugin_dir; }

int NqRegisterExternalClasses(NqAPP *apphnd, char *load_path)
{
    // A cut-off path would name another directory: it is neither walked nor kept.
    if (load_path && strlen(load_path) >= static_cast<size_t>(kNameSize))
        NqFAIL(0, "Plug-in path too long (%zu characters, at most %d)", strlen(load_path), kNameSize - 1);
    if (!plugin_dir[0] && load_path) init_plugin_dir(apphnd, load_path);
    // The walk gets its own copy: a plug-in may change the plug-in directory while it starts.
    char directory[kNameSize];
    NqStrCpy(directory, load_path ? load_path : plugin_dir, kNameSize);
    NqExamineDir(directory, external_class_installer, apphnd);
    return 1;
}

int NqOpenHook(int, char *name, void *app)
{
    return NqLibraryOpen(static_cast<NqAPP *>(app), name, 0, nullptr) ? 1 : 0;
}

int NqAutoConfig(NqAPP *app, char *path) { return NqExamineDir(path, NqOpenHook, app); }

NqBOOL NqLoadPluginLibrary(NqAPP *app, char *name)
{
    if (!name) return FALSE;
    std::string file = plugin_file_name(name);
    if (file.size() >= static_cast<size_t>(kNameSize)) return FALSE;

    if (!plugin_dir[0]) init_plugin_dir(app, nullptr);
    std::string path;
    if (plugin_dir[0]) {
        char joined[kNameSize];
        char fileBuffer[kNameSize];
        NqStrCpy(fileBuffer, file.c_str(), kNameSize);
        NqMakeFileName(joined, plugin_dir, fileBuffer);
        if (!joined[0]) return FALSE; // too long: refused (and reported) by NqMakeFileName
        path = joined;
    } else {
        // Without any plug-in directory the name is taken in the working directory; a bare
        // name would make the loader search the system's library path instead.
        path = "./" + file;
        if (path.size() >= static_cast<size_t>(kNameSize)) return FALSE;
    }
    return NqOpenHook(0, const_cast<char *>(path.c_str()), app) ? TRUE : FALSE;
}
