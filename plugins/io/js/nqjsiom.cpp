// The script format's options model "nqjsiom" (2353): a file-format model with no state of its
// own.
#include "nqcode/nqimpexp.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/io/js/nqjsio.h"

namespace {

NqCLASSREG model_reg;

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_SET:
    case NqRM_GET: {
        void *result = NULL;
        for (NqTAG *state = (NqTAG *)p3, *t; (t = NqTagNext(&state)) != NULL;) {
            NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA3(cl, obj, method, NULL, NULL, one)) result = t;
        }
        return result;
    }
    case NqRM_READ:
    case NqRM_WRITE: return NqIntToWord(NqDoSuperA3(cl, obj, method, p1, p2, p3) != NULL);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&model_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterJSIoModelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_FILEFORMATMODEL, NqCLID_JSIOMODEL, model_dispatch, 4, "nqjsiom", "nqjsio", NULL, 0, NULL, NULL};
    return NqRegisterFileFormatModelClass(app) && NqClassRegister(app, &def, &model_reg);
}
