// The script format's options model "nqjsiom" (2353): a file-format model with no state of its
// own.
#include "nqcode/nqimpexp.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "plugins/io/js/nqjsio.h"

namespace {

NqCLASSREG model_reg;

// No attributes of its own: every tag is the file-format model's.
const NqTAGNAME model_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS model_class = {model_attrs, nullptr, "nqjsiom", nullptr, nullptr, nullptr};

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_READ:
    case NqRM_WRITE: return NqIntToWord(NqDoSuperA3(cl, obj, method, p1, p2, p3) != NULL);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&model_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterJSIoModelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_FILEFORMATMODEL, NqCLID_JSIOMODEL, model_dispatch, 4, "nqjsiom", "nqjsio", NULL, 0, NULL, NULL};
    return NqRegisterFileFormatModelClass(app) && NqClassRegister(app, &def, &model_reg);
}
