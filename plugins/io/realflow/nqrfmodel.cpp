// The options model "nqrealflowm" (2648, a file-format model 1691) of the three RealFlow
// formats: whether the animation and the camera are exchanged, and the type and version of the
// file last opened for import. The flags and the type are saved with the model.
#include <stddef.h>

#include "nqcode/nqimpexp.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "plugins/io/realflow/nqrealflow.h"

namespace {

struct ModelData {
    NqUINT flags; // bit 0 camera, bit 1 animation
    NqINT type, version;
};

constexpr NqUINT kCamera = 1u, kAnim = 2u;

NqCLASSREG model_reg;

const NqTAGNAME model_attrs[] = {
    NqFlagBit<offsetof(ModelData, flags), kAnim>("Anim", NqRFMA_Anim),
    NqFlagBit<offsetof(ModelData, flags), kCamera>("Camera", NqRFMA_Camera),
    NqField("Type", NqRFMA_Type, NqTID_INTEGER, NqIN(ModelData, type)).range(NqRFT_MESH, NqRFT_UNKNOWN).refused(),
    NqField("Version", NqRFMA_Version, NqTID_INTEGER, NqIN(ModelData, version)).range(0, 6).refused(),
    NqTAGNAME{},
};
const NqATTRCLASS model_class = {model_attrs, nullptr, "RealFlow options", nullptr, nullptr, nullptr};

ModelData *mdata(NqCLASS *cl, NqOBJ *obj) { return (ModelData *)NqCL_IADDR(cl, obj); }

void *model_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    ModelData *d = mdata(cl, obj);
    return file && NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord((NqINT)d->flags)) &&
                   NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(d->type))
               ? (void *)1
               : NULL;
}

// The values are kept only when the whole record was read and each is one the model takes; the
// version is the next import's to give.
void *model_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    NqLONG flags = 0, type = 0;
    if (!file || !NqSendMsgA(file, NqFM_READLONG, &flags) || !NqSendMsgA(file, NqFM_READLONG, &type)) return NULL;
    if (type < NqRFT_MESH || type > NqRFT_UNKNOWN)
        NqFAIL(NULL, "nqrealflow: an options record of type %ld is corrupt", (long)type);
    ModelData *d = mdata(cl, obj);
    d->flags = (NqUINT)flags & (kCamera | kAnim);
    d->type = (NqINT)type;
    d->version = 0;
    return (void *)1;
}

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&model_reg);
    if ((NqOBJ *)cl != obj) {
        if (method == NqRM_WRITE) return model_write(cl, obj, p1, p2, (NqTAG *)p3);
        if (method == NqRM_READ) return model_read(cl, obj, p1, p2, (NqTAG *)p3);
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterRealFlowModelClass(NqAPP *app)
{
    if (model_reg.cl) return 1;
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqRCA_Version, NqIntToWord(0)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_FILEFORMATMODEL,
                                   NqCLID_REALFLOWMODEL,
                                   model_dispatch,
                                   (int)sizeof(ModelData),
                                   "nqrealflowm",
                                   "nqrealflow",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return NqRegisterFileFormatModelClass(app) && NqClassRegister(app, &def, &model_reg);
}
