// Feeds arbitrary bytes to the TIFF image data type as a file, begins it and reads a few rows of
// each channel. Whatever the file claims, the data type must refuse it with an error code or
// read it, never allocate beyond its limits nor read or write past its rows, and libtiff must
// print nothing.
#include <stdint.h>

#include <vector>

#include "fuzz_env.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqdtypestandin.h"
#include "plugins/dtype/tiff/nqtifffmt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        NqAPP *app = nqfuzz::kernel();
        return NqRegisterDTypeClasses(app) && RegisterTiffFileClass(app);
    }();
    if (!ready) abort();
    if (size == 0 || size > (1 << 20) || !nqfuzz::writeInput(data, size)) return 0;
    int error = 0;
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_TIFFFILE, NqDTFA_FileName, nqfuzz::inputPath().c_str(), NqDTFA_Mode,
                                       NqIntToWord(NqDTMODE_READ), NqRA_Error, &error, NqTAG_END);
    if (!o) return 0;
    if (NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr)) {
        NqINT w = 0, h = 0;
        NqGetAttrs(o, NqDTYPEA_Width, &w, NqDTYPEA_Height, &h, NqTAG_END);
        std::vector<unsigned char> row((size_t)w * 4 + 1);
        for (int channel = 0; channel < 2; ++channel) {
            NqSendMsgA3(o, TIFFFILE_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(channel));
            for (int y : {0, h / 2, h - 1, h}) NqSendMsgA3(o, NqDTYPEM_GETROWRAW, NqIntToWord(y), nullptr, row.data());
        }
        NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr);
    }
    NqObjectDelete(o);
    return 0;
}
