// The progress gadget (249): a frame that shows the progress model named by its NqWGA_Model
// (kept by the widget base); headless, it draws nothing.
#include "nqcode/nqprogmodel.h"
#include "nqwin/nqframe.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG gadget_reg;

// Its attributes are its superclass's: the table holds none of its own.
const NqTAGNAME progress_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS progress_class = {progress_attrs, nullptr, "ProgressGadget", nullptr, nullptr, nullptr};

void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &progress_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&gadget_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterProgressGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_FRAME, NqCLID_PROGRESSGADGET, gadget_dispatch, 0, "nqprogressgad", "nqgad", NULL, 0, NULL, NULL};
    return NqRegisterFrameClass(app) && NqClassRegister(app, &def, &gadget_reg);
}
