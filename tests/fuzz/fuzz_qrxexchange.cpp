// Arbitrary bytes as a STEP, IGES or STL file (the first byte picks the format and the options),
// imported by the solid-modelling plug-in's formats into a primitive layer as a user's load
// does. Every input must end as shape objects or a reported failure, never a crash of this
// process, a read outside a buffer or an allocation the input did not pay for.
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
#include "plugins/objects/quarnex/QRX3IO.h"
#include "plugins/objects/quarnex/QRX3shape.h"

namespace {

NqAPP *ready()
{
    static NqAPP *app = [] {
        NqAPP *a = nqfuzz::kernel();
        if (!NqRegisterCodeClasses(a) || !NqRegisterObjClasses(a) || !NqRegisterLayerClasses(a) ||
            !QrxRegisterShapeClass(a) || !RegisterQrxStepIOClass(a) || !RegisterQrxIgesIOClass(a) ||
            !RegisterQrxStlIOClass(a) || !RegisterQrxIgesIOModelClass(a))
            abort();
        return a;
    }();
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ready();
    if (size < 1) return 0;
    static const NqCLID formats[] = {QRX3CLID_STEPIO, QRX3CLID_IGESIO, QRX3CLID_STLIO};
    static const char *const endings[] = {".stp", ".igs", ".stl"};
    const int pick = data[0] % 3;
    const std::string file = nqfuzz::runFolder() + "/fuzz" + endings[pick];
    FILE *f = fopen(file.c_str(), "wb");
    if (!f) abort();
    const bool written = fwrite(data + 1, 1, size - 1, f) == size - 1;
    if (fclose(f) != 0 || !written) abort();

    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
    NqOBJ *model = (NqOBJ *)NqObjectCreate(QRX3CLID_IGESIOMODEL, QRX3IOMA_ShapeMode, NqIntToWord((data[0] >> 2) & 1),
                                           QRX3IOMA_Unit, NqIntToWord((data[0] >> 3) & 1), QRX3IGESMA_Sewing,
                                           NqIntToWord((data[0] >> 4) & 1), NqTAG_END);
    if (!prims || !root || !model || !NqHostSetSceneRoot(prims, root)) abort();
    NqSendMsgA3(model, NqRM_REF, NULL, NULL, NULL); // ours, as a requester holds it; the format object refers to it too
    NqOBJ *io = (NqOBJ *)NqObjectCreate(formats[pick], NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(1),
                                        NqIEA_PrimLayer, prims, NqIEA_Model, model, NqTAG_END);
    if (io) {
        NqSendMsgA3(io, NqIEM_BEGINREAD, NULL, NULL, NULL);
        NqSendMsgA3(io, NqIEM_READOBJECTS, NULL, NULL, NqIntToWord(data[0] & 0x20 ? 1 : 0));
        NqSendMsgA3(io, NqIEM_ENDREAD, NULL, NULL, NULL);
        NqObjectDelete(io);
    }
    NqSendMsgA3(model, NqRM_UNREF, NULL, NULL, NULL);
    NqObjectDelete(prims);
    return 0;
}
