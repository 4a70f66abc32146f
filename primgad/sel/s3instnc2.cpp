// The instance tool-bar gadget (2929, "s3instnc2"): a field bar behind the base's invisibility
// toggles, its two check boxes (Ignore matrix, Render as instance) in a column. A check box's
// release writes its state into every selected object through the write guard (one undo step);
// a press, a loss of focus or a refresh writes nothing, and nothing goes through the macro
// recorder.
#include "selgad/s3instnc2.h"

#include <stddef.h>

#include "nqobj/nqgeoprims.h"
#include "oops/nqoops.h"
#include "primgad/p3page.h"
#include "primgad/s3bar.h"

namespace {

enum { T_NOMATRIX, T_NOMATRIX_TIP, T_RENDERINST, T_RENDERINST_TIP, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"NoTargetMatrix", (char *)"Ignore matrix", 0},
    {(char *)"NoTargetMatrixTip", (char *)"If set, instance does not take source object's matrix stack into account",
     0},
    {(char *)"RenderAsInstance", (char *)"Render as instance", 0},
    {(char *)"RenderAsInstanceTip",
     (char *)"If set, photorealistic rendering uses instancing (slower but saves memory)", 0},
};

NqCLASSREG toolbar_reg;

const char HELP_URL[] = "models/geometrics/primitives/instanceobject";

// A check box: the method it sends and the attribute it shows and writes; aligned in the column.
s3bar::BarField box(size_t offset, int text, int tip, int method, NqINT attribute)
{
    return s3bar::bar_field(offset, p3page::Kind::CHECK, text, tip, method, attribute);
}

const s3bar::BarField boxes[] = {
    box(offsetof(NqINSTANCETOOLBARDATA, nomatrix), T_NOMATRIX, T_NOMATRIX_TIP, NqINSTANCETGM_NOMATRIX,
        NqINSTANCEA_NoTargetMatrix),
    box(offsetof(NqINSTANCETOOLBARDATA, renderinst), T_RENDERINST, T_RENDERINST_TIP, NqINSTANCETGM_RENDERTIME,
        NqINSTANCEA_RenderInstance),
};

const NqINT watched[] = {0, NqINSTANCEA_NoTargetMatrix, NqINSTANCEA_RenderInstance};

s3bar::BarField box_of(const s3bar::FieldBar &, int i) { return boxes[i]; }

s3bar::FieldBar scheme()
{
    const s3bar::Layout layout = {offsetof(NqINSTANCETOOLBARDATA, window), offsetof(NqINSTANCETOOLBARDATA, packer),
                                  s3bar::NO_SLOT, offsetof(NqINSTANCETOOLBARDATA, prims)};
    s3bar::FieldBar bar = {&toolbar_reg,
                           HELP_URL,
                           (int)(sizeof boxes / sizeof boxes[0]),
                           box_of,
                           boxes,
                           layout,
                           watched,
                           (int)(sizeof watched / sizeof watched[0]),
                           (ptrdiff_t)offsetof(NqINSTANCETOOLBARDATA, undo_active),
                           nullptr,
                           -1,
                           nullptr,
                           false};
    bar.base_buttons = true;
    bar.model = NqCLID_INSTANCE;
    bar.column = (ptrdiff_t)offsetof(NqINSTANCETOOLBARDATA, column);
    return bar;
}

} // namespace

int NqRegisterInstanceToolbarGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_INSTANCETOOLBARGADGET,
                                   NULL, // answered by the field bars' dispatcher
                                   (int)sizeof(NqINSTANCETOOLBARDATA),
                                   "s3instnc2",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    return s3bar::register_field_bar(app, def, &toolbar_reg, scheme());
}
