// The numeric lathe gadget 2817 ("n3ialathe"): the status bar's angle, depth and radius fields
// of the host's lathe interactor.
#include "plugins/tools/analytictools/n3ialathe.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiagad.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqiagad_util.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

// Shows three numbers of the lathe interactor and turns what the user enters into steps of the
// lathe. One table describes the fields, and create, unmap, update and field_event all work from
// it. The interactor's point count decides which fields are open, and update copies its values
// into them; a finished entry goes the other way through field_event, which records the number and
// then sends the matching step. The flag has_focus is shared by the three fields and keeps update
// from pulling the focus to the depth while one of them is active.
enum { NqSTR_ANGLE, NqSTR_ANGLE_TIP, NqSTR_D, NqSTR_D_TIP, NqSTR_RADIUS, NqSTR_RADIUS_TIP, NqS_COUNT };

NqLOCALE locale[NqS_COUNT] = {
    {(char *)"Angle", (char *)"Angle", 0},   {(char *)"AngleTip", (char *)"Tangent direction", 0},
    {(char *)"Depth", (char *)"Depth", 0},   {(char *)"DepthTip", (char *)"Thickness of next slice", 0},
    {(char *)"Radius", (char *)"Radius", 0}, {(char *)"RadiusTip", (char *)"Radius of next slice", 0},
};

// The three fields in the order they are made, inserted and mapped.
enum Field { F_ANGLE, F_D, F_RADIUS, F_COUNT };
// One row per field: its texts, unit, message, interactor attribute and place in the instance
// data. The member pointer lets one loop handle all three fields.
struct FieldDef {
    int text, tip;
    NqINT unit;
    int method;
    NqINT attribute;
    NqOBJ *NqNUMIALATHEGADDATA::*field;
};
// field_event indexes this table by Field, so the rows have to keep the enum's order.
const FieldDef fields[F_COUNT] = {
    {NqSTR_ANGLE, NqSTR_ANGLE_TIP, NqUNIU_ANGLE, NqNUMIALATHEGADM_ANGLE, NqIALATHEA_Angle, &NqNUMIALATHEGADDATA::angle},
    {NqSTR_D, NqSTR_D_TIP, NqUNIU_DISTANCE, NqNUMIALATHEGADM_D, NqIALATHEA_D, &NqNUMIALATHEGADDATA::d},
    {NqSTR_RADIUS, NqSTR_RADIUS_TIP, NqUNIU_DISTANCE, NqNUMIALATHEGADM_R, NqIALATHEA_Radius,
     &NqNUMIALATHEGADDATA::radius},
};

NqCLASSREG gad_reg;

NqNUMIALATHEGADDATA *gdata(NqCLASS *cl, NqOBJ *obj) { return (NqNUMIALATHEGADDATA *)NqCL_IADDR(cl, obj); }

// The gadget keeps no attributes of its own: the interactor, the converter and the parent are
// the base's and the widget's.
const NqTAGNAME gad_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS gad_class = {gad_attrs, nullptr, "LatheNumbers", nullptr, nullptr, nullptr};

// The fields follow the strip to a new parent and take a new unit converter.
void follow(NqNUMIALATHEGADDATA *d, NqTAG *tags)
{
    NqIaGadFollow(tags, NqWGA_Parent, NqWGA_Parent, {d->angle, d->d, d->radius});
    NqIaGadFollow(tags, NqIAGADA_UnitConverter, NqFLGA_UnitConverter, {d->angle, d->d, d->radius});
}

// Skips fields that were not made, so it also fits a strip that create gave up halfway through.
void unmap(NqNUMIALATHEGADDATA *d, NqOBJ *obj)
{
    for (const FieldDef &f : fields) {
        // A reference to the member, so that the nullptr below lands in the instance data.
        NqOBJ *&w = d->*f.field;
        if (!w) continue;
        NqSetAttrs(w, NqFLGA_UnitConverter, NULL, NqTAG_END);
        iagad::map_changes(w, obj, f.method, false);
        w = nullptr; // the geometry manager disposes of it
    }
}

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gad_class);
    if (!o) return NULL;
    NqNUMIALATHEGADDATA *d = gdata(cl, o);
    // These are asked from the finished object, so the superclass's creation has to come first.
    NqOBJ *window = NqIaGadObject(o, NqWGA_Parent), *converter = NqIaGadObject(o, NqIAGADA_UnitConverter);
    NqOBJ *gmanager = NqIaGadObject(o, NqIAGADA_Gmanager);
    if (!window) return o; // nowhere to show fields: the strip stays empty
    for (const FieldDef &f : fields) {
        NqOBJ *w = iagad::make_number_field(window, NqClassRegText(&gad_reg, f.text), NqClassRegText(&gad_reg, f.tip),
                                            converter, f.unit);
        // One failed field deletes the whole strip, which is why update can test angle alone for
        // all three.
        if (!w) {
            NqTAG orphan[] = {{NqWGA_Parent, NULL}, {NqTAG_END, NULL}};
            NqDoSuperA(cl, o, NqRM_SET, orphan);
            NqObjectDelete(o);
            return NULL;
        }
        d->*f.field = w;
        iagad::insert(gmanager, w, NqPAAF_ALIGN);
        iagad::map_changes(w, o, f.method, true);
    }
    return o;
}

// Besides the three attributes, entering or undoing a point and a change of typing count too,
// since update sets the disabled states or the focus on them.
bool needs_update(NqINT tag)
{
    return tag == 0 || tag == NqIAM_ENTER || tag == NqIAM_UNDO || tag == NqIAA_UserInput || tag == NqIALATHEA_Angle ||
           tag == NqIALATHEA_D || tag == NqIALATHEA_Radius;
}

void update(NqOBJ *obj, NqNUMIALATHEGADDATA *d, NqINT tag)
{
    NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
    if (!ia || !d->angle) return;
    NqINT n = 0;
    NqGetAttrs(ia, NqIANPA_PointCount, &n, NqTAG_END);
    const bool started = n > 1;
    if (tag == 0 || tag == NqIAM_ENTER || tag == NqIAM_UNDO) {
        // The angle opens one point later than the other two: with 1 point all three fields are
        // disabled, with 2 the depth and radius are open, with 3 the angle as well.
        NqSetAttrs(d->angle, NqGA_Disabled, NqIntToWord(n < 3), NqTAG_END);
        NqSetAttrs(d->d, NqGA_Disabled, NqIntToWord(n < 2), NqTAG_END);
        NqSetAttrs(d->radius, NqGA_Disabled, NqIntToWord(n < 2), NqTAG_END);
        NqSetAttrs(ia, NqIAA_UserInputHandled, NqIntToWord(started), NqTAG_END);
    }
    if (tag == NqIAA_UserInput) {
        NqINT typing = 0;
        NqGetAttrs(ia, NqIAA_UserInput, &typing, NqTAG_END);
        // Typed numbers go to the depth first.
        if (typing && started && !d->has_focus) NqSendMsgA3(d->d, NqWGM_SETFOCUS, NULL, NULL, NULL);
    }
    // Before the second point the fields keep the numbers they show.
    if (!started) return;
    for (const FieldDef &f : fields) {
        // Tag 0 refreshes all three numbers. NqIAM_ENTER, NqIAM_UNDO and NqIAA_UserInput match no
        // row, so they leave the numbers as they are.
        if (tag != 0 && tag != f.attribute) continue;
        NqFLOAT value = 0;
        NqGetAttrs(ia, f.attribute, &value, NqTAG_END);
        NqSetAttrs(d->*f.field, NqFLGA_Float, &value, NqTAG_END);
    }
}

// Handles an event of one field. Finishing an entry records the number first and then sends the
// interactor the step that uses it. Pressing the gadget or gaining the focus switches typing on,
// and losing the focus switches it off. Every path answers 1.
void *field_event(NqOBJ *obj, NqNUMIALATHEGADDATA *d, Field which, NqINT event, const NqFLOATGVAL *v)
{
    NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
    const FieldDef &f = fields[which];
    // Without an interactor just the focus flag is kept up to date, so it still holds when one is
    // set later.
    if (!ia) {
        if (event == NqOGM_ACTIVE) d->has_focus = 1;
        if (event == NqOGM_INACTIVE) d->has_focus = 0;
        return NqIntToWord(1);
    }
    switch (event) {
    case NqOGM_GADGETUP: {
        NqFLOAT current = 0, value;
        NqGetAttrs(ia, f.attribute, &current, NqTAG_END);
        // current is the base value_of works from. If it yields no value nothing is recorded, but
        // the accept message still goes out.
        if (iagad::value_of(v, current, &value)) iagad::record_float(gad_reg.app, ia, f.attribute, value);
        NqSendMsgA3(ia, NqIAM_ACCEPTUSERINPUT, NULL, NULL, NULL);
        if (which == F_ANGLE) {
            NqINT mode = NqIALATHEMODE_C0;
            NqGetAttrs(ia, NqIALATHEA_Mode, &mode, NqTAG_END);
            // A new angle moves the lathe in C0 mode only; in other modes it is recorded and
            // accepted, and no move is sent.
            if (mode == NqIALATHEMODE_C0) NqSendMsgA3(ia, NqIALATHEM_MOVEBYANGLE, NULL, NULL, NULL);
        } else if (which == F_D) {
            NqSendMsgA3(ia, NqIALATHEM_MOVEBYD, NULL, NULL, NULL);
        } else {
            NqSendMsgA3(ia, NqIALATHEM_ENTERBYRADIUS, NULL, NULL, NULL);
        }
        // The depth field keeps the focus after an entry; the angle and radius fields give it
        // back.
        if (which != F_D && d->has_focus) NqSendMsgA3(d->*f.field, NqWGM_RESTOREFOCUS, NULL, NULL, NULL);
        break;
    }
    case NqOGM_GADGETDOWN: NqSetAttrs(ia, NqIAA_UserInput, NqIntToWord(1), NqTAG_END); break;
    case NqOGM_ACTIVE:
        d->has_focus = 1;
        NqSetAttrs(ia, NqIAA_UserInput, NqIntToWord(1), NqTAG_END);
        break;
    case NqOGM_INACTIVE:
        d->has_focus = 0;
        NqSetAttrs(ia, NqIAA_UserInput, NqIntToWord(0), NqTAG_END);
        // Leaving the depth field sends the same move as finishing an entry in it, but records no
        // value here.
        if (which == F_D) NqSendMsgA3(ia, NqIALATHEM_MOVEBYD, NULL, NULL, NULL);
        break;
    default: break;
    }
    return NqIntToWord(1);
}

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) {
        // A copy's strip shows none of the original's fields.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gad_class);
        // has_focus is cleared with the pointers, as the copy has no field that could be active.
        if (c) *gdata(cl, c) = NqNUMIALATHEGADDATA{};
        return c;
    }
    if (method == NqRM_SET && (NqOBJ *)cl != obj)
        return NqIaGadSet(cl, obj, p1, p2, p3, &gad_class, [&](NqTAG *tags) { follow(gdata(cl, obj), tags); });
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&gad_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqNUMIALATHEGADDATA *d = gdata(cl, obj);
    // p1 and p3 are an event and a value just for the three field messages; the update cases read
    // p3 as a tag instead.
    const NqINT event = NqWordToInt(p1);
    const NqFLOATGVAL *v = (const NqFLOATGVAL *)p3;
    switch (method) {
    case NqRM_DELETE: unmap(d, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_DOUPDATE: update(obj, d, NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqNUMIALATHEGADM_ANGLE: return field_event(obj, d, F_ANGLE, event, v);
    case NqNUMIALATHEGADM_R: return field_event(obj, d, F_RADIUS, event, v);
    case NqNUMIALATHEGADM_D: return field_event(obj, d, F_D, event, v);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterNumLatheGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_NUMINTERACTORGADGET,
                                   NqCLID_NUMIALATHEGADGET,
                                   NqDispatch,
                                   (int)sizeof(NqNUMIALATHEGADDATA),
                                   "n3ialathe",
                                   "nqanalytictools",
                                   locale,
                                   NqS_COUNT,
                                   NULL,
                                   NULL};
    // The superclass has to be registered first; if that fails, this class is not tried and 0 is
    // returned.
    return NqRegisterNumInteractorGadgetClass(app) && NqClassRegister(app, &def, &gad_reg);
}
