// Illustrator files imported by the Illustrator plug-in into a scene of the host's layers: the
// first byte picks the import type, the groups and the centring, the rest is the file after its
// header line.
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
#include "plugins/io/ai/nqaiimport.h"

namespace {

// The layer is built on the first call and shared by every later input. A failed setup aborts,
// since no input could be tested without it.
NqOBJ *prim_layer()
{
    static NqOBJ *prims = [] {
        NqAPP *app = nqfuzz::kernel();
        // The AI class is looked up last, after NqLibraryInit, so a run without the importer stops
        // here.
        if (!NqRegisterCodeClasses(app) || !NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) ||
            !NqLibraryInit(app) || !NqClassFind(NqCLID_AI))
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
    // An empty input has no option byte, and size - 1 below would wrap round to a huge count.
    if (size < 1) return 0;
    NqAICONFIG *config = NULL;
    // The class hands out a pointer to its settings, which are overwritten whole, so nothing
    // carries over from the last input. Byte 0xA9 gives 1, 0, 0, 1, 1, 1.0, 1.0 and 8.0.
    NqGetClassAttrs(NqCLID_AI, NqAICA_Config, &config, NqTAG_END);
    if (!config) abort();
    *config = NqAICONFIG{data[0] & 1,
                         (data[0] >> 1) & 1,
                         (data[0] >> 2) & 1,
                         (data[0] >> 3) & 3,
                         (data[0] >> 5) & 3,
                         1.0,
                         1.0,
                         (double)(1 + ((data[0] >> 7) & 1) * 7)};
    const std::string file = nqfuzz::runFolder() + "/input.ai";
    FILE *f = fopen(file.c_str(), "wb");
    if (!f) abort();
    // sizeof counts the closing NUL, so 15 of the 16 bytes are written.
    static const char header[] = "%!PS-Adobe-3.0\n";
    const bool written =
        fwrite(header, 1, sizeof header - 1, f) == sizeof header - 1 && fwrite(data + 1, 1, size - 1, f) == size - 1;
    // fclose comes first in the test, so the file is closed even after a short write, and a failed
    // flush counts too.
    if (fclose(f) != 0 || !written) abort();
    NqOBJ *io = (NqOBJ *)NqObjectCreate(NqCLID_AI, NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(1),
                                        NqIEA_PrimLayer, prims, NqTAG_END);
    if (io) {
        NqTAG begin[] = {{NqIEA_ProgressIndicator, NULL}, {NqTAG_END, NULL}};
        NqSendMsgA3(io, NqIEM_BEGINREAD, NULL, NULL, begin);
        NqSendMsgA3(io, NqIEM_READOBJECTS, NULL, NULL, NqIntToWord(0));
        NqSendMsgA3(io, NqIEM_ENDREAD, NULL, NULL, NULL);
        NqObjectDelete(io);
    }
    // The layer outlives this input, so it is emptied even when no importer was created.
    NqSendMsgA3(prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    return 0;
}
