// The progress model (248): a progress indicator that also answers whether a cancel was asked.
#include "nqcode/nqprogmodel.h"

#include "nqcode/nqcodestandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG model_reg;

// The progress model has no attributes of its own: the indicator keeps the cancel request.
const NqTAGNAME model_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS model_class = {model_attrs, nullptr, "ProgressModel", nullptr, nullptr, nullptr};

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    if ((NqOBJ *)cl != obj && method == NqPROGREM_ISCANCELED) {
        NqINT cancel = 0;
        NqGetAttrs(obj, NqPROGREA_Cancel, &cancel, NqTAG_END);
        return NqIntToWord(cancel != 0);
    }
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&model_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterProgressModelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PROGRE, NqCLID_PROGRESSMODEL, model_dispatch, 0, "nqprogmodel", "nqcode", NULL, 0, NULL, NULL};
    return NqRegisterProgressClass(app) && NqClassRegister(app, &def, &model_reg);
}
