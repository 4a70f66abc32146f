// The numeric measure gadgets (nqmsrnum_util.h).
#include "nqmsrnum_util.h"

#include <limits.h>
#include <stddef.h>

#include "core/nqvector.h"
#include "nqcode/nqmacro.h"
#include "primgad/s3record.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqintact.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "oops/nqwidget.h"
#include "plugins/objects/measure/nqmsrnum.h"

namespace msrnum {

namespace {

// Both records share one layout; the first field is the gadget's float field.
typedef NqNUMIAMEASUREGADDATA Data;
static_assert(sizeof(NqNUMIAANGLEMEASUREGADDATA) == sizeof(Data) &&
                  offsetof(NqNUMIAANGLEMEASUREGADDATA, focus) == offsetof(Data, focus),
              "the numeric gadgets' records differ");

bool takes_input(const Def &def, NqOBJ *ia)
{
    NqINT count = 0;
    NqGetAttrs(ia, def.count, &count, NqTAG_END);
    return count >= def.first_count && count <= def.last_count;
}

Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

void *pass_one(NqCLASS *cl, NqOBJ *obj, int method, NqINT tag, void *value)
{
    NqTAG one[2] = {{tag, value}, {NqTAG_END, nullptr}};
    return NqDoSuperA3(cl, obj, method, nullptr, nullptr, one);
}

void *set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    Data *d = data_of(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        bool pass = !creating;
        switch (t->ident) {
        case NqIAGADA_Interactor:
            if ((NqOBJ *)t->value == d->interactor) pass = false;
            d->interactor = (NqOBJ *)t->value;
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) {
                pass = false;
                break;
            }
            d->window = (NqOBJ *)t->value;
            if (!creating && d->length) NqSetAttrs(d->length, NqWGA_Parent, t->value, NqTAG_END);
            break;
        case NqIAGADA_UnitConverter:
            d->uconv = (NqOBJ *)t->value;
            if (d->length) NqSetAttrs(d->length, NqFLGA_UnitConverter, t->value, NqTAG_END);
            break;
        default: break;
        }
        if (pass && pass_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
    }
    return result;
}

void *get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (pass_one(cl, obj, NqRM_GET, t->ident, t->value)) result = t;
    return result;
}

void destroy(const Def &def, Data *d, NqOBJ *obj)
{
    if (!d->length) return;
    NqSetAttrs(d->length, NqFLGA_UnitConverter, nullptr, NqTAG_END);
    NqSendMsg(d->length, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(def.method),
              NqTAG_END);
    d->length = nullptr;
}

void *create(const Def &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return nullptr;
    Data *d = data_of(cl, o);
    NqOBJ *packer = nullptr, *converter = nullptr;
    NqTAG asked[] = {{NqIAGADA_Gmanager, &packer},
                     {NqIAGADA_UnitConverter, &converter},
                     {NqWGA_Parent, &d->window},
                     {NqTAG_END, nullptr}};
    NqDoSuperA3(cl, o, NqRM_GET, nullptr, nullptr, asked);
    if (packer)
        d->length = (NqOBJ *)NqObjectCreate(
            NqCLID_FLOATGADGET, NqWGA_Parent, d->window, NqGA_Text, NqClassRegText(def.reg, E_LABEL), NqGA_ToolTip,
            NqClassRegText(def.reg, E_TIP), NqFLGA_UnitConverter, converter, NqFLGA_UnitType, NqIntToWord(def.unit),
            NqFLGA_NoSlider, NqIntToWord(1), NqGA_ReportGadgetDown, NqIntToWord(1), NqGA_ReportActive, NqIntToWord(1),
            NqGA_ReportAccept, NqIntToWord(1), NqTAG_END);
    if (!d->length) {
        // The gadget goes again (its base drops its packer); the host shows no field.
        NqObjectDelete(o);
        return nullptr;
    }
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, d->length, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqTAG_END);
    NqSendMsg(d->length, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(def.method), NqTAG_END);
    set(cl, o, (NqTAG *)p3, true);
    return o;
}

bool needs_update(const Def &def, NqINT tag)
{
    return tag == 0 || tag == NqIAM_ENTER || tag == NqIAM_UNDO || tag == def.value || tag == NqIAA_UserInput;
}

void update(const Def &def, Data *d, NqINT tag)
{
    NqOBJ *ia = d->interactor;
    if (!ia || !d->length) return;
    if (tag == 0 || tag == NqIAM_ENTER || tag == NqIAM_UNDO) {
        d->measure_enabled = takes_input(def, ia);
        NqSetAttrs(d->length, NqGA_Disabled, NqIntToWord(!d->measure_enabled), NqTAG_END);
        NqSetAttrs(ia, NqIAA_UserInputHandled, NqIntToWord(d->measure_enabled), NqTAG_END);
    }
    if (tag == NqIAA_UserInput) {
        NqINT typing = 0;
        NqGetAttrs(ia, NqIAA_UserInput, &typing, NqTAG_END);
        if (typing && d->measure_enabled && !d->focus)
            NqSendMsgA3(d->length, NqWGM_SETFOCUS, nullptr, nullptr, nullptr);
    }
    // While the field has the focus a moving pointer never overwrites what the user types.
    if (!d->focus && d->measure_enabled && (tag == 0 || tag == def.value)) {
        NqFLOAT value = 0;
        NqGetAttrs(ia, def.value, &value, NqTAG_END);
        NqSetAttrs(d->length, NqFLGA_Float, &value, NqTAG_END);
    }
}

// The typed value goes to the interactor. The recorder copies a parameter of this type as a
// vector, so the value travels as the first component of one. A non-finite or huge value is
// refused: nothing is recorded or run and false is answered.
bool enter_value(const Def &def, Data *d, const NqFLOATGVAL *v)
{
    NqVECTOR carrier = {0, 0, 0};
    if (v && !v->relative)
        carrier.r = v->f;
    else // a record of no change: the value the field shows
        NqGetAttrs(d->length, NqFLGA_Float, &carrier.r, NqTAG_END);
    if (NqRefuseValue("numeric measure gadget", NqClassRegText(def.reg, E_LABEL), carrier.r)) return false;
    s3record::run_on_interactor(def.reg->app, d->interactor, NqRM_SET, def.value, &carrier, NqMCTP_VECTOR);
    NqSendMsgA3(d->interactor, NqIAM_ACCEPTUSERINPUT, nullptr, nullptr, nullptr);
    return true;
}

void *field_event(const Def &def, Data *d, NqINT event, const NqFLOATGVAL *v)
{
    switch (event) {
    case NqOGM_ACCEPT: {
        if (!d->interactor || !enter_value(def, d, v)) break; // a refused value accepts nothing
        NqSendMsgA3(d->length, NqWGM_RESTOREFOCUS, nullptr, nullptr, nullptr);
        NqVECTOR end = {0, 0, 0};
        NqGetAttrs(d->interactor, def.end_point, &end, NqTAG_END);
        s3record::run_on_interactor(def.reg->app, d->interactor, NqIAM_ACCEPT, 0, &end, NqMCTP_VECTOR);
        break;
    }
    case NqOGM_GADGETUP:
        if (d->interactor) enter_value(def, d, v);
        break;
    case NqOGM_GADGETDOWN:
        if (d->interactor) NqSetAttrs(d->interactor, NqIAA_UserInput, NqIntToWord(1), NqTAG_END);
        break;
    case NqOGM_ACTIVE: d->focus = 1; break;
    case NqOGM_INACTIVE: d->focus = 0; break;
    default: break;
    }
    return NqIntToWord(1);
}

} // namespace

void *dispatch(const Def &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(def, cl, obj, p1, p2, p3);
    if ((NqOBJ *)cl == obj) {
        if (method != NqRCM_FREECLASS) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqClassRegFree(def.reg);
        return nullptr;
    }
    Data *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(def, d, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get(cl, obj, (NqTAG *)p3);
    case NqIAGADM_DOUPDATE: update(def, d, NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE:
        if (needs_update(def, NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (method == def.method) return field_event(def, d, NqWordToInt(p1), (const NqFLOATGVAL *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// Registration: the host's numeric gadget, then the class itself.
int register_class(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg)
{
    if (reg->cl) return 1;
    if (!NqRegisterNumInteractorGadgetClass(app)) return 0;
    return NqClassRegister(app, &def, reg);
}

} // namespace msrnum
