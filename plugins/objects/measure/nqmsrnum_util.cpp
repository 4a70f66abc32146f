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
#include "oops/nqattrcheck.h"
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

// The gadgets keep no attributes of their own: the interactor, the converter and the parent
// are the base's and the widget's.
const NqTAGNAME num_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS num_class = {num_attrs, nullptr, "MeasureNumber", nullptr, nullptr, nullptr};

// The field follows the strip to a new parent and takes a new unit converter.
void follow(Data *d, NqTAG *tags)
{
    NqIaGadFollow(tags, NqWGA_Parent, NqWGA_Parent, {d->length});
    NqIaGadFollow(tags, NqIAGADA_UnitConverter, NqFLGA_UnitConverter, {d->length});
}

NqOBJ *interactor_of(NqOBJ *gad) { return NqIaGadObject(gad, NqIAGADA_Interactor); }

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
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &num_class);
    if (!o) return nullptr;
    Data *d = data_of(cl, o);
    NqOBJ *packer = NqIaGadObject(o, NqIAGADA_Gmanager), *window = NqIaGadObject(o, NqWGA_Parent);
    if (!window) return o; // nowhere to show the field: the strip stays empty
    if (packer)
        d->length = (NqOBJ *)NqObjectCreate(
            NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, NqClassRegText(def.reg, E_LABEL), NqGA_ToolTip,
            NqClassRegText(def.reg, E_TIP), NqFLGA_UnitConverter, NqIaGadObject(o, NqIAGADA_UnitConverter),
            NqFLGA_UnitType, NqIntToWord(def.unit), NqFLGA_NoSlider, NqIntToWord(1), NqGA_ReportGadgetDown,
            NqIntToWord(1), NqGA_ReportActive, NqIntToWord(1), NqGA_ReportAccept, NqIntToWord(1), NqTAG_END);
    if (!d->length) {
        // The gadget goes again (its base drops its packer); the host shows no field.
        NqObjectDelete(o);
        return nullptr;
    }
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, d->length, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqTAG_END);
    NqSendMsg(d->length, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(def.method), NqTAG_END);
    return o;
}

bool needs_update(const Def &def, NqINT tag)
{
    return tag == 0 || tag == NqIAM_ENTER || tag == NqIAM_UNDO || tag == def.value || tag == NqIAA_UserInput;
}

void update(const Def &def, NqOBJ *obj, Data *d, NqINT tag)
{
    NqOBJ *ia = interactor_of(obj);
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
bool enter_value(const Def &def, NqOBJ *ia, Data *d, const NqFLOATGVAL *v)
{
    NqVECTOR carrier = {0, 0, 0};
    if (v && !v->relative)
        carrier.r = v->f;
    else // a record of no change: the value the field shows
        NqGetAttrs(d->length, NqFLGA_Float, &carrier.r, NqTAG_END);
    if (NqObjAttrRefuses(ia, def.value, &carrier.r, 1)) return false;
    s3record::run_on_interactor(def.reg->app, ia, NqRM_SET, def.value, &carrier, NqMCTP_VECTOR);
    NqSendMsgA3(ia, NqIAM_ACCEPTUSERINPUT, nullptr, nullptr, nullptr);
    return true;
}

void *field_event(const Def &def, NqOBJ *obj, Data *d, NqINT event, const NqFLOATGVAL *v)
{
    NqOBJ *ia = interactor_of(obj);
    switch (event) {
    case NqOGM_ACCEPT: {
        if (!ia || !enter_value(def, ia, d, v)) break; // a refused value accepts nothing
        NqSendMsgA3(d->length, NqWGM_RESTOREFOCUS, nullptr, nullptr, nullptr);
        NqVECTOR end = {0, 0, 0};
        NqGetAttrs(ia, def.end_point, &end, NqTAG_END);
        s3record::run_on_interactor(def.reg->app, ia, NqIAM_ACCEPT, 0, &end, NqMCTP_VECTOR);
        break;
    }
    case NqOGM_GADGETUP:
        if (ia) enter_value(def, ia, d, v);
        break;
    case NqOGM_GADGETDOWN:
        if (ia) NqSetAttrs(ia, NqIAA_UserInput, NqIntToWord(1), NqTAG_END);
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
    void *answer;
    if (method == NqRM_CREATE) return create(def, cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) {
        // A copy's strip shows none of the original's field.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &num_class);
        if (c) *data_of(cl, c) = Data{};
        return c;
    }
    if (method == NqRM_SET && (NqOBJ *)cl != obj)
        return NqIaGadSet(cl, obj, p1, p2, p3, &num_class, [&](NqTAG *tags) { follow(data_of(cl, obj), tags); });
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &num_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method != NqRCM_FREECLASS) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqClassRegFree(def.reg);
        return nullptr;
    }
    Data *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(def, d, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_DOUPDATE: update(def, obj, d, NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE:
        if (needs_update(def, NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (method == def.method) return field_event(def, obj, d, NqWordToInt(p1), (const NqFLOATGVAL *)p3);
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
