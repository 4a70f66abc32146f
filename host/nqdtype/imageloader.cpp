// The image loader (541, "nqimageloader"): the announced file data types, tried in turn on a
// local file.
#include "nqdtype/nqimageloader.h"

#include <ctype.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "nqdtype/nqbmp.h"
#include "nqdtype/nqilbm.h"
#include "nqdtype/nqrawimage.h"
#include "nqdtypeint.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG loader_reg;

struct FileType {
    int priority;
    NqCLID clid;
};

// The announced classes, kept in the order they are tried.
std::mutex types_lock;
std::vector<FileType> types;

int register_file_type(int priority, NqCLID clid)
{
    if (!clid || !NqClassIdIsOfKind(clid, NqCLID_DTFILE))
        NqFAIL(0, "The image loader takes file data types only (class %u is none)", clid);
    std::lock_guard<std::mutex> hold(types_lock);
    for (const FileType &t : types)
        if (t.clid == clid) return 1;
    // After every class of the same or a higher priority: equal ones keep their order.
    auto at = std::find_if(types.begin(), types.end(), [&](const FileType &t) { return t.priority < priority; });
    types.insert(at, FileType{priority, clid});
    return 1;
}

// The recorded search folders, under the same lock.
std::vector<std::string> search_paths;

int add_search_paths(const char *text)
{
    if (!text) return 0;
    std::lock_guard<std::mutex> hold(types_lock);
    for (const char *p = text; *p;) {
        const char *end = strchr(p, ';');
        const std::string folder(p, end ? (size_t)(end - p) : strlen(p));
        if (!folder.empty() && std::find(search_paths.begin(), search_paths.end(), folder) == search_paths.end())
            search_paths.push_back(folder);
        if (!end) break;
        p = end + 1;
    }
    return 1;
}

std::vector<FileType> types_in_order()
{
    std::lock_guard<std::mutex> hold(types_lock);
    return types;
}

void *create_reader(NqTAG *tags)
{
    const char *name = (const char *)NqTagVal(tags, NqILA_FileName, NULL);
    const int mode = NqWordToInt(NqTagVal(tags, NqILA_Mode, NqIntToWord(NqDTMODE_READ)));
    int *error = (int *)NqTagVal(tags, NqRA_Error, NULL);
    char path[256];
    if (!name || !*name) NqFAIL(NULL, "The image loader needs a file name");
    if (!NqImageLoaderLocalPath(name, path)) {
        nqdtype::put_value(error, int(NqFERR_NOPERMISSION));
        NqFAIL(NULL, "The image loader opens local files only: '%s' is refused", NqShown(name).text);
    }
    if (mode == NqDTMODE_READ && !NqIsRegularFile(path)) {
        nqdtype::put_value(error, int(NqFERR_NOFILE));
        return NULL;
    }
    for (const FileType &t : types_in_order()) {
        if (!NqClassFind(t.clid)) continue;
        void *image =
            NqObjectCreate(t.clid, NqDTFA_FileName, path, NqDTFA_Mode, NqIntToWord(mode), NqRA_Error, error, NqTAG_END);
        if (image) return image;
    }
    return NULL;
}

// The class messages; a new one is one more case here.
void *class_method(int method, void *p1, void *, void *p3, bool *answered)
{
    *answered = true;
    switch (method) {
    case NqILCM_REGISTERFILETYPE: return NqIntToWord(register_file_type(NqWordToInt(p1), (NqCLID)(uintptr_t)p3));
    case NqILCM_ADDSEARCHPATHS: return NqIntToWord(add_search_paths((const char *)p3));
    default: *answered = false; return NULL;
    }
}

void *loader_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        bool answered;
        void *answer = class_method(method, p1, p2, p3, &answered);
        if (answered) return answer;
    }
    switch (method) {
    case NqRM_CREATE: return create_reader((NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            {
                std::lock_guard<std::mutex> hold(types_lock);
                types.clear();
                search_paths.clear();
            }
            NqClassRegFree(&loader_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

bool has_scheme(const char *name, size_t *length)
{
    // A scheme is a letter and then letters, digits, "+", "-" or "." before a colon; one letter
    // alone is a drive ("C:").
    if (!isalpha((unsigned char)name[0])) return false;
    size_t n = 1;
    while (isalnum((unsigned char)name[n]) || name[n] == '+' || name[n] == '-' || name[n] == '.') ++n;
    if (name[n] != ':' || n < 2) return false;
    *length = n;
    return true;
}

} // namespace

int NqImageLoaderLocalPath(const char *name, char *path)
{
    path[0] = 0;
    if (!name || name[0] == '|' || name[0] == '@') return 0;
    size_t scheme = 0;
    const char *local = name;
    if (has_scheme(name, &scheme)) {
        if (scheme != 4 || strncasecmp(name, "file", 4) != 0) return 0;
        local = name + 5;
        if (strncmp(local, "//", 2) == 0) {
            local += 2;
            // Only this machine's files: "file:///path" or "file://localhost/path".
            if (strncasecmp(local, "localhost/", 10) == 0) local += 9;
            if (local[0] != '/') return 0;
        }
    }
    if (!*local || local[0] == '|' || local[0] == '@' || strlen(local) >= 256) return 0;
    strcpy(path, local);
    return 1;
}

int NqRegisterImageLoaderClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_IMAGELOADER, loader_dispatch, 0, "nqimageloader", "nqdtype", NULL, 0, NULL, NULL};
    if (loader_reg.cl) return 1;
    if (!NqRegisterDTFileClass(app) || !NqRegisterRawFileClass(app) || !NqRegisterBMPClass(app) ||
        !NqRegisterILBMClass(app) || !NqClassRegister(app, &def, &loader_reg))
        return 0;
    // The BMP and IFF pictures pass over a file of another format quietly; the raw-image file
    // reports an IFF file of another form, so it comes last.
    register_file_type(NqIL_HOSTPRIORITY, NqCLID_BMP);
    register_file_type(NqIL_HOSTPRIORITY, NqCLID_ILBM);
    register_file_type(NqIL_HOSTPRIORITY, NqCLID_RAWFILE);
    return 1;
}

int NqImageLoaderSearchPathCount(void)
{
    std::lock_guard<std::mutex> hold(types_lock);
    return (int)search_paths.size();
}

const char *NqImageLoaderSearchPath(int index)
{
    std::lock_guard<std::mutex> hold(types_lock);
    return index >= 0 && index < (int)search_paths.size() ? search_paths[(size_t)index].c_str() : NULL;
}
