// thumbnailer: writes the preview of a scene file, or of an image file of the system's own
// format, as a square PNG image.
//
//   thumbnailer [-plugins DIR] [-s RESOLUTION] [-home DIR] [-nethome DIR] INPUT OUTPUT
//
// A scene (chunk form "NqD4") gives the thumbnail stored in its "NTHN" chunk (the last one
// when there are several); an image (form "NqRF", ".nqi") gives its "Color" channel. The
// picture is scaled to RESOLUTION x RESOLUTION pixels (default 128, at most 4096) and written
// with the PNG writer of the host plug-in "nqpng". The exit status is 0 when OUTPUT was
// written and 255 otherwise. The program prints nothing of its own: errors are reported by
// the application's error handler.
//
// INPUT must be a regular file. The picture is written through the kernel's write path: a
// failure leaves OUTPUT as it was and no file behind, and a new OUTPUT gets the user's mode.
// An existing OUTPUT must be a regular file the user may write (a symbolic link to one is
// followed) and not INPUT itself. Paths are never cut: one that does not fit the kernel's file
// names (255 characters) is refused.
//
// The program also carries the thread layer and the X mutex, which it exports to the
// libraries loaded into its process.
#include <errno.h>
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqpng.h"
#include "nqdtype/nqrawimage.h"
#include "nqdtype/nqscaledimage.h"
#include "nqdtype/nqthumbnail.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqapp.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqplugins.h"
#include "uxthr.h"
#include "xtthr.h"

// The values of the command-line options.
typedef struct nqthumbnaileropts {
    int resol;
    char *plugins;
    char *home;
    char *nethome;
} NqTHUMBNAILEROPTS;

namespace {

constexpr int kFailure = -1;
constexpr int kMaxResolution = 4096;

NqOPTIONDESC option_table[] = {
    {(char *)"-plugins", (char *)"plugIns", (char *)"PlugIns", NqOPT_SEPARG, NqOPT_STRING, (void *)"plugins", nullptr,
     offsetof(NqTHUMBNAILEROPTS, plugins)},
    {(char *)"-s", (char *)"resolution", (char *)"Resolution", NqOPT_SEPARG, NqOPT_INT, NqIntToWord(128), nullptr,
     offsetof(NqTHUMBNAILEROPTS, resol)},
    {(char *)"-home", (char *)"Home", (char *)"App Paths", NqOPT_SEPARG, NqOPT_STRING, (void *)"", nullptr,
     offsetof(NqTHUMBNAILEROPTS, home)},
    {(char *)"-nethome", (char *)"NetworkHome", (char *)"App Paths", NqOPT_SEPARG, NqOPT_STRING, (void *)"", nullptr,
     offsetof(NqTHUMBNAILEROPTS, nethome)},
};
constexpr int kNumOptions = sizeof option_table / sizeof option_table[0];

// The kernel keeps file names and the plug-in directory in buffers of 256 bytes.
constexpr size_t kMaxPathChars = sizeof(NqFILE::name) - 1;

bool is_empty(const char *s) { return !s || !*s; }

// The name as the system takes it ('\' becomes '/'), of any length.
std::string system_path(const char *path)
{
    std::vector<char> converted(strlen(path) + 1);
    NqToSystemPath(converted.data(), path, static_cast<int>(converted.size()));
    return converted.data();
}

// The directory the program is installed in: the parent of the directory of its file.
bool installation_dir(std::string &dir)
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0) {
        dir = ".";
        return true;
    }
    if (static_cast<size_t>(n) >= sizeof path)
        NqFAIL(false, "The program's path is longer than %d characters", PATH_MAX - 1);
    std::string exe(path, static_cast<size_t>(n));
    std::string bin = exe.substr(0, exe.find_last_of('/'));
    size_t slash = bin.find_last_of('/');
    dir = slash == std::string::npos || slash == 0 ? std::string("/") : bin.substr(0, slash);
    return true;
}

// Homes and the plug-in directory given on the command line take effect at once: a relative
// plug-in directory lies under the network home, else the home, else the installation.
bool apply_start_options(NqAPP *app, NqTHUMBNAILEROPTS &opts)
{
    NqAppSetHome(app, opts.home, opts.nethome);
    const char *plugins = is_empty(opts.plugins) ? "plugins" : opts.plugins;
    if (NqIsAbsolutePath(const_cast<char *>(plugins))) {
        if (strlen(plugins) > kMaxPathChars)
            NqFAIL(false, "The plug-in directory '%.40s...' is longer than %d characters", plugins,
                   static_cast<int>(kMaxPathChars));
        NqSetPluginDir(app, const_cast<char *>(plugins));
        return true;
    }
    std::string base;
    if (!is_empty(app->nethome))
        base = app->nethome;
    else if (!is_empty(app->home))
        base = app->home;
    else if (!installation_dir(base))
        return false;
    char dir[kMaxPathChars + 1];
    NqMakeFileName(dir, const_cast<char *>(base.c_str()), const_cast<char *>(plugins));
    if (!*dir) return false; // too long, reported
    NqSetPluginDir(app, dir);
    return true;
}

class Thumbnailer {
  public:
    Thumbnailer(int argc, char **argv) : argc_(argc), argv_(argv) {}

    // Every object made on the way is taken down here, whatever step failed.
    ~Thumbnailer()
    {
        if (writer_) NqSendMsgA(writer_, NqRM_UNREF, nullptr); // an unfinished picture is dropped
        // The scaled image reads its source, so it goes first.
        if (scaled_) NqObjectDelete(scaled_);
        if (raw_file_) NqObjectDelete(raw_file_);
        if (thumbnail_) NqObjectDelete(thumbnail_); // its image belongs to it
        if (iff_) NqObjectDelete(iff_);
        if (row_) NqFreeMem(row_, row_size_);
        if (app_) NqAppDelete(app_);
    }

    int run_extractor()
    {
        if (start_application() && check_input() && check_output() && register_classes() &&
            NqLoadPluginLibrary(app_, (char *)"nqpng") && open_input() && find_source() &&
            NqSendMsgA(source_, NqDTYPEM_BEGIN, nullptr) && make_scaled_image() && make_writer() && copy_rows() &&
            NqSendMsgA(writer_, NqDTYPEM_END, nullptr))
            status_ = 0;
        return status_;
    }

  private:
    bool start_application()
    {
        app_ = NqAppCreate(&argc_, &argv_, NqAA_AppIdentifier, "Nordquil 3D", NqAA_AppName, "NqD Thumbnail Extractor",
                           NqAA_Gui, NqIntToWord(1), NqAA_NoThread, NqIntToWord(1), NqAA_OptionDesc, option_table,
                           NqAA_NumOptions, NqIntToWord(kNumOptions), NqAA_OptionsAddr, &opts_, NqTAG_END);
        if (!app_ || argc_ < 3) return false;
        input_ = argv_[1];
        output_ = argv_[2];
        if (!apply_start_options(app_, opts_)) return false;
        resolution_ = opts_.resol;
        if (resolution_ < 1 || resolution_ > kMaxResolution)
            NqFAIL(false, "The resolution %d is outside 1 to %d", resolution_, kMaxResolution);
        return true;
    }

    // Anything but a regular file is refused before the kernel opens the input by name (which
    // opens regular files only, without waiting).
    bool check_input()
    {
        const std::string path = system_path(input_);
        if (path.size() > kMaxPathChars)
            NqFAIL(false, "The input path '%.40s...' is longer than %d characters", NqShown(input_).text,
                   static_cast<int>(kMaxPathChars));
        if (stat(path.c_str(), &input_stat_) != 0)
            NqFAIL(false, "'%s' cannot be examined: %s", NqShown(input_).text, strerror(errno));
        if (!S_ISREG(input_stat_.st_mode)) NqFAIL(false, "'%s' is not a regular file", NqShown(input_).text);
        return true;
    }

    // The picture goes to the output, or to the file a symbolic link there names, through the
    // kernel's write path (which refuses what is no regular file the user may write); that file
    // must not be the input.
    bool check_output()
    {
        target_ = system_path(output_);
        struct stat existing;
        if (stat(target_.c_str(), &existing) == 0 && existing.st_dev == input_stat_.st_dev &&
            existing.st_ino == input_stat_.st_ino)
            NqFAIL(false, "'%s' is the input file '%s'", NqShown(output_).text, NqShown(input_).text);
        return true;
    }

    bool register_classes()
    {
        return NqRegisterIFFClass(app_) && NqRegisterThumbNailClass(app_) && NqRegisterScaledImageClass(app_) &&
               NqRegisterRawFileClass(app_);
    }

    bool open_input()
    {
        iff_ = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, input_, NqFIA_Mode, "rb", NqIFFA_ChunkID, &chunk_id_,
                              NqIFFA_SubID, &form_type_, NqRA_Error, &error_, NqTAG_END);
        return iff_ != nullptr;
    }

    bool find_source()
    {
        if (form_type_ == NqIFF_IMAGE) return open_image();
        if (form_type_ == NqIFF_SCENE) return read_scene_thumbnail() && source_;
        return false;
    }

    bool open_image()
    {
        NqObjectDelete(iff_);
        iff_ = nullptr;
        raw_file_ = NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, input_, NqDTFA_Mode, NqIntToWord(NqDTMODE_READ),
                                   NqRA_Error, &error_, NqTAG_END);
        if (!raw_file_) return false;
        NqSendMsgA(raw_file_, NqRAWM_SELECTCHANNELBYNAME, (void *)NqRAW_COLORNAME);
        int clid = 0;
        NqGetAttrs(raw_file_, NqRAWA_ChannelClid, &clid, NqTAG_END);
        source_ = raw_file_;
        return clid != 0;
    }

    // Walks the scene's top-level chunks; a later thumbnail replaces an earlier one.
    bool read_scene_thumbnail()
    {
        NqINT id = 0;
        while (NqSendMsgA(iff_, NqIFFM_BEGINREAD, &id)) {
            if (id == NqIFF_THUMBNAIL && !read_thumbnail_chunk()) return false;
            // The chunk is closed at its end, also after its thumbnail was read.
            if (!NqSendMsgA(iff_, NqIFFM_SKIP, nullptr)) return false;
        }
        NqSendMsgA(iff_, NqIFFM_ENDREAD, nullptr);
        return true;
    }

    bool read_thumbnail_chunk()
    {
        NqLONG value = 0;
        if (!NqSendMsgA(iff_, NqFM_READLONG, &value) || value <= 0) return true;
        NqOBJ *loaded = NqObjectLoad(nullptr, NqRA_FileObject, iff_, NqRA_Error, &error_, NqTAG_END);
        if (!loaded) return false;
        if (!NqObjectIsOfKind(loaded, NqCLID_THUMBNAIL)) {
            NqError("'%s': the thumbnail chunk holds an object of another class", input_);
            NqObjectDelete(loaded);
            return false;
        }
        if (thumbnail_) NqObjectDelete(thumbnail_);
        thumbnail_ = loaded;
        source_ = nullptr;
        NqGetAttrs(thumbnail_, NqTHNA_Image, &source_, NqTAG_END);
        return true;
    }

    bool make_scaled_image()
    {
        scaled_ = NqObjectCreate(NqCLID_SCALEDIMAGE, NqDTYPEA_Width, NqIntToWord(resolution_), NqDTYPEA_Height,
                                 NqIntToWord(resolution_), NqSCLIMGA_Source, source_, NqTAG_END);
        return scaled_ && NqSendMsgA(scaled_, NqDTYPEM_BEGIN, nullptr);
    }

    bool make_writer()
    {
        writer_ = NqObjectCreate(NqCLID_PNG, NqDTFA_FileName, target_.c_str(), NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
                                 NqDTYPEA_Width, NqIntToWord(resolution_), NqDTYPEA_Height, NqIntToWord(resolution_),
                                 NqTAG_END);
        if (!writer_) return false;
        NqSendMsgA(writer_, NqRM_REF, nullptr);
        return NqSendMsgA(writer_, NqDTYPEM_BEGIN, nullptr) != nullptr;
    }

    bool copy_rows()
    {
        row_size_ = static_cast<size_t>(resolution_) * 3;
        row_ = static_cast<unsigned char *>(NqAllocMem(row_size_, 0));
        if (!row_) return false;
        for (int y = 0; y < resolution_; ++y)
            if (!NqSendMsgA3(scaled_, NqDTYPEM_GETROWBYTE, NqIntToWord(y), NqIntToWord(3), row_) ||
                !NqSendMsgA3(writer_, NqDTYPEM_SETROWBYTE, NqIntToWord(y), NqIntToWord(3), row_))
                return false;
        return true;
    }

    int argc_;
    char **argv_;
    NqTHUMBNAILEROPTS opts_ = {};
    NqAPP *app_ = nullptr;
    char *input_ = nullptr;
    char *output_ = nullptr;
    struct stat input_stat_ = {};
    std::string target_; // the output in the system's form
    int resolution_ = 0;
    int status_ = kFailure;
    int error_ = 0;
    NqINT chunk_id_ = 0;
    NqINT form_type_ = 0;
    NqOBJ *iff_ = nullptr;
    NqOBJ *raw_file_ = nullptr;
    NqOBJ *thumbnail_ = nullptr;
    NqOBJ *source_ = nullptr;
    NqOBJ *scaled_ = nullptr;
    NqOBJ *writer_ = nullptr;
    unsigned char *row_ = nullptr;
    size_t row_size_ = 0;
};

} // namespace

int main(int argc, char **argv)
{
    ux_thread_init();
    XMutexInit();
    int status;
    {
        Thumbnailer thumbnailer(argc, argv);
        status = thumbnailer.run_extractor();
    }
    XMutexFree();
    exit(status);
}
