// Feeds arbitrary bytes to the ImageMagick image data type as a file without an extension (so
// that MagickCore tells the format by its contents), with the policy file the plug-in ships in
// force, and reads a few rows in each layout. Whatever the file holds, the data type must refuse
// it with its code or read it, and never read or write past its rows.
#include <stdint.h>
#include <stdlib.h>

#include <vector>

#include "fuzz_env.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqdtypestandin.h"
#include "oops/nqplugins.h"
#include "plugins/dtype/imagemagick/nqimagemagick.h"

// MagickCore keeps caches of its own until it ends.
extern "C" const char *__lsan_default_suppressions() { return "leak:libMagickCore-6.Q16HDRI.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        NqAPP *app = nqfuzz::kernel();
        // Small images only, so that a run stays quick (the policy's limits are the upper bound).
        setenv("MAGICK_AREA_LIMIT", "4MP", 1);
        setenv("MAGICK_DISK_LIMIT", "16MiB", 1);
        NqSetPluginDir(app, (char *)NQ_PLUGIN_DIR);
        return NqRegisterDTypeClasses(app) && NqRegisterImageMagickClass(app);
    }();
    if (!ready) abort();
    if (size == 0 || size > (1 << 16) || !nqfuzz::writeInput(data, size)) return 0;
    static const std::string name = nqfuzz::runFolder() + "/image";
    if (rename(nqfuzz::inputPath().c_str(), name.c_str()) != 0) return 0;
    int error = 0;
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_IMAGEMAGICK, NqDTFA_FileName, name.c_str(), NqDTFA_Mode,
                                       NqIntToWord(NqDTMODE_READ), NqRA_Error, &error, NqTAG_END);
    if (!o) return 0;
    if (NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr)) {
        NqINT w = 0, h = 0;
        NqGetAttrs(o, NqDTYPEA_Width, &w, NqDTYPEA_Height, &h, NqTAG_END);
        std::vector<double> row((size_t)w * 4 + 1);
        for (int channel = 0; channel < 3; ++channel) {
            NqSendMsgA3(o, NqIMAGEMAGICKM_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(channel));
            for (int y : {0, h / 2, h - 1, h}) NqSendMsgA3(o, NqDTYPEM_GETROWRAW, NqIntToWord(y), nullptr, row.data());
        }
        NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr);
    }
    NqObjectDelete(o);
    return 0;
}
