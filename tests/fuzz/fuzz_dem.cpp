// USGS DEM files imported by the DEM plug-in into a scene of the host's layers: the first byte
// picks the intervals and the column window, the rest is the file.
#include <stdio.h>

#include <string>

#include "fuzz_env.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "plugins/io/dem/nqdemfmt.h"

namespace {

// Hands out one layer for the whole process, with a level named "Scene" as its scene root. The
// static initialiser runs once, so classes are registered a single time.
NqOBJ *prim_layer()
{
    static NqOBJ *prims = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterCodeClasses(app) || !NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) ||
            !RegisterNqdemfmtClass(app))
            abort();
        NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        if (!p || !root || !NqHostSetSceneRoot(p, root)) abort();
        return p;
    }();
    return prims;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NqOBJ *prims = prim_layer();
    if (size < 1) return 0;
    // The window is set on the class, before the importer is created, and all six values are set
    // again for each input. Both intervals stay within 1 to 4, never 0. Byte 0x25 gives intervals
    // 2 and 2, columns 0 to 3, and rows from 0 to NqDEMFMT_LAST.
    NqSetClassAttrs(NqCLID_NQDEMFMT, NQDEMFMTCLA_ColInt, NqIntToWord(1 + (data[0] & 3)), NQDEMFMTCLA_RowInt,
                    NqIntToWord(1 + ((data[0] >> 2) & 3)), NQDEMFMTCLA_StartCol, NqIntToWord((data[0] >> 4) & 1),
                    NQDEMFMTCLA_EndCol, NqIntToWord((data[0] & 0x20) ? 3 : NqDEMFMT_LAST), NQDEMFMTCLA_StartRow,
                    NqIntToWord((data[0] >> 6) & 1), NQDEMFMTCLA_EndRow,
                    NqIntToWord((data[0] & 0x80) ? 2 : NqDEMFMT_LAST), NqTAG_END);
    const std::string file = nqfuzz::runFolder() + "/input.dem";
    FILE *f = fopen(file.c_str(), "wb");
    if (!f) abort();
    // A one-byte input leaves an empty file, which still counts as written because 0 equals size -
    // 1.
    const bool written = fwrite(data + 1, 1, size - 1, f) == size - 1;
    if (fclose(f) != 0 || !written) abort();
    NqOBJ *io = (NqOBJ *)NqObjectCreate(NqCLID_NQDEMFMT, NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(1),
                                        NqIEA_PrimLayer, prims, NqTAG_END);
    // Creation may fail, and then only the clearing below runs. Otherwise the results of the three
    // steps are ignored, so ENDREAD follows even a failed read.
    if (io) {
        NqTAG begin[] = {{NqIEA_ProgressIndicator, NULL}, {NqTAG_END, NULL}};
        NqSendMsgA3(io, NqIEM_BEGINREAD, NULL, NULL, begin);
        NqSendMsgA3(io, NqIEM_READOBJECTS, NULL, NULL, NqIntToWord(0));
        NqSendMsgA3(io, NqIEM_ENDREAD, NULL, NULL, NULL);
        NqObjectDelete(io);
    }
    // Without this, objects from one input would stay in the shared layer for the next.
    NqSendMsgA3(prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    return 0;
}
