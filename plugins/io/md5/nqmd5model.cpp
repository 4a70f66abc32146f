// The MD5 options model "model" (1078, a file-format model 1691): the Mode the requesters show,
// saved with the model; neither the reader nor the writer uses it.
#include "nqcode/nqimpexp.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "plugins/io/md5/nqmd5conv.h"

namespace {

struct ModelData {
    NqINT mode;
};
// A model made without a Mode starts at the value the gadget's cycle shows as "md5mesh".
const ModelData model_defaults = {NQMD5CONVMODE_ASCII};

NqCLASSREG model_reg;

// The range admits just the two modes the gadget's cycle can show; another number is refused, not
// moved to the nearest end.
const NqTAGNAME model_attrs[] = {
    NqField("Mode", NQMD5CONVMA_Mode, NqTID_INTEGER, NqIN(ModelData, mode))
        .range(NQMD5CONVMODE_BINARY, NQMD5CONVMODE_ASCII)
        .refused()
        .saved(1),
    NqTAGNAME{},
};
const NqATTRCLASS model_class = {model_attrs, &model_defaults, "MD5 options", nullptr, nullptr, nullptr};

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Only a message to the class itself frees the registration. There is no return here: the same
    // message goes on to the attribute handler or the superclass.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&model_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterNQMD5CONVModelClass(NqAPP *app)
{
    // Calling this again is harmless and gives 1. The file-format model class, the superclass
    // named in the definition, has to be registered first.
    if (model_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_FILEFORMATMODEL,
                                   NqCLID_NQMD5CONVMODEL,
                                   model_dispatch,
                                   (int)sizeof(ModelData),
                                   "model",
                                   "nqmd5conv",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterFileFormatModelClass(app) && NqClassRegister(app, &def, &model_reg);
}
