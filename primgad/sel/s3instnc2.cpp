// The instance tool-bar gadget (2929, "s3instnc2"): the base's invisibility toggles, then a
// column with the Ignore matrix and Render as instance check boxes. A check box writes its
// state straight to every selected object; nothing goes through the macro recorder.
#include "selgad/s3instnc2.h"

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqgeoprims.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3util.h"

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

NqINSTANCETOOLBARDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqINSTANCETOOLBARDATA *)NqCL_IADDR(cl, obj); }

// Each check box with the method it sends and the attribute it writes and shows.
struct Box {
    NqOBJ *NqINSTANCETOOLBARDATA::*slot;
    int text, tip, method;
    NqINT attribute;
};
const Box boxes[] = {
    {&NqINSTANCETOOLBARDATA::nomatrix, T_NOMATRIX, T_NOMATRIX_TIP, NqINSTANCETGM_NOMATRIX, NqINSTANCEA_NoTargetMatrix},
    {&NqINSTANCETOOLBARDATA::renderinst, T_RENDERINST, T_RENDERINST_TIP, NqINSTANCETGM_RENDERTIME,
     NqINSTANCEA_RenderInstance},
};

using s3util::set_one;
using s3util::super_one;

// The disabled and conflict states are the base's: the check boxes stay usable.
void *set_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creation)
{
    NqINSTANCETOOLBARDATA *d = data_of(cl, obj);
    std::vector<NqOBJ *> own;
    for (const Box &b : boxes) own.push_back(d->*b.slot);
    return s3util::set_own_attrs(cl, obj, tags, creation, d->window, d->prims, own, {});
}

void *get_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqINSTANCETOOLBARDATA *d = data_of(cl, obj);
    return s3util::get_own_or_super(cl, obj, tags, [d](NqTAG *t) {
        if (t->ident != NqPTGA_PrimLayer) return false;
        if (t->value) *(NqOBJ **)t->value = d->prims;
        return true;
    });
}

// A failed creation deletes every widget it made, the base's included, and the object.
void *fail_creation(NqOBJ *obj, NqINSTANCETOOLBARDATA *d, NqOBJ *column)
{
    for (const Box &b : boxes) {
        if (d->*b.slot) NqObjectDelete(d->*b.slot);
        d->*b.slot = nullptr;
    }
    if (column) NqObjectDelete(column);
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3util::super_create(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqINSTANCETOOLBARDATA *d = data_of(cl, o);
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    if (!d->packer) return fail_creation(o, d, NULL);

    NqOBJ *column = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!column) return fail_creation(o, d, NULL);
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, column, NqPA_PackFlags, NqIntToWord(NqPAPF_FILLX), NqPA_Anchor,
              NqIntToWord(NqPAAF_ALIGN), NqTAG_END);
    for (const Box &b : boxes) {
        NqOBJ *box = (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, d->window, NqGA_Text,
                                             NqClassRegText(&toolbar_reg, b.text), NqGA_ToolTip,
                                             NqClassRegText(&toolbar_reg, b.tip), NqWGA_HelpURL, HELP_URL, NqTAG_END);
        if (!box) return fail_creation(o, d, column);
        d->*b.slot = box;
        NqSendMsg(column, NqGMM_INSERT, NqGMA_Slave, box, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqTAG_END);
        NqSendMsg(box, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(b.method), NqTAG_END);
    }
    set_attrs(cl, o, tags, true);
    return o;
}

void *update(NqOBJ *obj, NqINSTANCETOOLBARDATA *d)
{
    NqOBJ *list = NULL;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return obj;
    for (const Box &b : boxes)
        if (d->*b.slot) NqOWuSetIntGad(list, d->*b.slot, b.attribute, NqGCBA_Checked);
    return obj;
}

bool needs_update(NqINT tag)
{
    return tag == 0 || tag == NqINSTANCEA_NoTargetMatrix || tag == NqINSTANCEA_RenderInstance;
}

// A check box's change: only the release is a change of its state; a press or a loss of focus
// reports the state it shows (the first object's, when the selection disagrees) and must not
// write it to every selected object.
void *write_selection(NqOBJ *obj, NqINSTANCETOOLBARDATA *d, void *event, NqINT attribute, void *state)
{
    if (NqWordToInt(event) == NqOGM_GADGETUP && d->prims) NqOWuSetInt(d->prims, attribute, NqWordToInt(state));
    return obj;
}

} // namespace

static void *toolbar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&toolbar_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
    }
    NqINSTANCETOOLBARDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        for (const Box &b : boxes)
            if (d->*b.slot) s3util::unmap(obj, d->*b.slot, b.method);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set_attrs(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get_attrs(cl, obj, (NqTAG *)p3);
    case NqRM_UPDATE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return update(obj, d);
    case NqPTGM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqINSTANCETGM_NOMATRIX: return write_selection(obj, d, p1, NqINSTANCEA_NoTargetMatrix, p3);
    case NqINSTANCETGM_RENDERTIME: return write_selection(obj, d, p1, NqINSTANCEA_RenderInstance, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterInstanceToolbarGadgetClass(NqAPP *app)
{
    if (toolbar_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_INSTANCETOOLBARGADGET,
                                   toolbar_dispatch,
                                   (int)sizeof(NqINSTANCETOOLBARDATA),
                                   "s3instnc2",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    return NqClassRegister(app, &def, &toolbar_reg);
}
