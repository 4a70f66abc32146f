// thumbnailer: writes the preview of a scene file, or of an image file of the system's own
// format, as a square PNG image.
//
//   thumbnailer [-plugins DIR] [-s RESOLUTION] [-home DIR] [-nethome DIR] INPUT OUTPUT
//
// A scene (chunk form "NqD4") gives the thumbnail stored in its "NTHN" chunk (the last one
// when there are several); an image (form "NqRF", ".nqi") gives its "Color" channel. The
// picture is scaled to RESOLUTION x RESOLUTION pixels (default 128, at most 4096) and written
// with the PNG writer of the host plug-in "nqpng". The exit status is 0 when OUTPUT was
// written and 255 otherwise; an output file that was begun is then removed. The program
// prints nothing of its own: errors are reported by the application's error handler.
//
// The program also carries the thread layer and the X mutex, which it exports to the
// libraries loaded into its process.
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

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

bool is_empty(const char *s) { return !s || !*s; }

// The directory the program is installed in: the parent of the directory of its file.
std::string installation_dir()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string exe(path, static_cast<size_t>(n));
    std::string bin = exe.substr(0, exe.find_last_of('/'));
    size_t slash = bin.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : bin.substr(0, slash);
}

// Homes and the plug-in directory given on the command line take effect at once: a relative
// plug-in directory lies under the network home, else the home, else the installation.
void apply_start_options(NqAPP *app, NqTHUMBNAILEROPTS &opts)
{
    NqAppSetHome(app, opts.home, opts.nethome);
    const char *plugins = is_empty(opts.plugins) ? "plugins" : opts.plugins;
    if (NqIsAbsolutePath(const_cast<char *>(plugins))) {
        NqSetPluginDir(app, const_cast<char *>(plugins));
        return;
    }
    std::string base = !is_empty(app->nethome) ? app->nethome : !is_empty(app->home) ? app->home : installation_dir();
    char dir[256];
    NqMakeFileName(dir, const_cast<char *>(base.c_str()), const_cast<char *>(plugins));
    NqSetPluginDir(app, dir);
}

class Thumbnailer {
  public:
    Thumbnailer(int argc, char **argv) : argc_(argc), argv_(argv) {}

    // Every object made on the way is taken down here, whatever step failed.
    ~Thumbnailer()
    {
        if (writer_) {
            NqSendMsgA(writer_, NqRM_UNREF, nullptr);
            if (status_ == kFailure) remove(output_);
        }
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
        if (start_application() && register_classes() && NqLoadPluginLibrary(app_, (char *)"nqpng") && open_input() &&
            find_source() && NqSendMsgA(source_, NqDTYPEM_BEGIN, nullptr) && make_scaled_image() && make_writer() &&
            copy_rows() && NqSendMsgA(writer_, NqDTYPEM_END, nullptr))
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
        apply_start_options(app_, opts_);
        resolution_ = opts_.resol;
        if (resolution_ < 1 || resolution_ > kMaxResolution)
            NqFAIL(false, "The resolution %d is outside 1 to %d", resolution_, kMaxResolution);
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
        writer_ = NqObjectCreate(NqCLID_PNG, NqDTFA_FileName, output_, NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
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
