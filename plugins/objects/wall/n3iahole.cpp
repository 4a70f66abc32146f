// The hole interactor's numeric gadget 2566 ("n3iahole", a numeric interactor gadget) in the
// status bar: a base field and a width-and-height field that follow the interactor and take
// typed values, which go to the interactor through the application's macro recorder so that
// typed holes are recorded like clicked ones. In an elevation view the fields take input only
// once the first corner is placed; in a plan view from the start.
#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqia2p.h"
#include "nqia/nqiagad.h"
#include "nqia/nqintact.h"
#include "nqiashared.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrcheck.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/wall/nqiahole.h"

namespace {

enum Entry { E_WIDTHHEIGHT, E_WIDTHHEIGHTTIP, E_BASE, E_BASETIP, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"WidthHeight", (char *)"Width & Height", 0},
    {(char *)"WidthHeightTip", (char *)"Define the size of the hole", 0},
    {(char *)"Base", (char *)"Base", 0},
    {(char *)"BaseTip", (char *)"Distance from the floor", 0},
};

constexpr NqINT FIELD_ANCHOR = 9;

// Which field has the keyboard focus.
enum Focus { FOCUS_NONE, FOCUS_BASE, FOCUS_WIDTHHEIGHT };

NqCLASSREG gad_reg;

struct GadData {
    NqOBJ *base;                // the base field
    NqOBJ *wh;                  // the width-and-height field
    NqINT width_height_enabled; // the fields accept input
    NqINT focus;                // Focus
};

GadData *gdata(NqCLASS *cl, NqOBJ *obj) { return (GadData *)NqCL_IADDR(cl, obj); }

// The interactor the strip shows (the base holds it); NULL once its layer replaced or deleted it.
NqOBJ *interactor_of(NqOBJ *gadget) { return NqIaGadObject(gadget, NqIAGADA_Interactor); }

void *send(NqOBJ *obj, int method) { return obj ? NqSendMsgA3(obj, method, NULL, NULL, NULL) : NULL; }

// Sets one attribute on each field that exists.
void set_on_fields(GadData *d, NqINT tag, void *value)
{
    for (NqOBJ *field : {d->base, d->wh})
        if (field) NqSetAttrs(field, tag, value, NqTAG_END);
}

// The gadget keeps no attributes of its own: the interactor, the converter and the parent are
// the base's and the widget's.
const NqTAGNAME gad_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS gad_class = {gad_attrs, nullptr, "HoleNumbers", nullptr, nullptr, nullptr};

// The fields follow the strip to a new parent and take a new unit converter.
void follow(GadData *d, NqTAG *tags)
{
    NqIaGadFollow(tags, NqWGA_Parent, NqWGA_Parent, {d->base, d->wh});
    NqIaGadFollow(tags, NqIAGADA_UnitConverter, NqFLGA_UnitConverter, {d->base, d->wh});
}

NqOBJ *new_field(NqOBJ *window, NqOBJ *converter, Entry label, Entry tip, bool two_values)
{
    return (NqOBJ *)NqObjectCreate(
        NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, NqClassRegText(&gad_reg, label), NqGA_ToolTip,
        NqClassRegText(&gad_reg, tip), two_values ? NqFLGA_Display2Floats : NqFLGA_NoSlider, NqIntToWord(1),
        NqFLGA_UnitConverter, converter, NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE), NqGA_ReportGadgetDown,
        NqIntToWord(1), NqGA_ReportActive, NqIntToWord(1), NqGA_ReportAccept, NqIntToWord(1), NqTAG_END);
}

void map_field(NqOBJ *field, NqOBJ *gadget, int method)
{
    NqSendMsg(field, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

void *gad_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gad_class);
    if (!o) return NULL;
    GadData *d = gdata(cl, o);
    NqOBJ *manager = NqIaGadObject(o, NqIAGADA_Gmanager), *converter = NqIaGadObject(o, NqIAGADA_UnitConverter);
    NqOBJ *window = NqIaGadObject(o, NqWGA_Parent);
    if (!window) return o; // nowhere to show fields: the strip stays empty
    d->base = new_field(window, converter, E_BASE, E_BASETIP, false);
    d->wh = new_field(window, converter, E_WIDTHHEIGHT, E_WIDTHHEIGHTTIP, true);
    if (!manager || !d->base || !d->wh) {
        // The gadget goes again with what it made; the host shows none.
        for (NqOBJ *field : {d->base, d->wh})
            if (field) NqObjectDelete(field);
        d->base = d->wh = NULL;
        NqObjectDelete(o);
        return NULL;
    }
    NqOBJ *const fields[] = {d->base, d->wh};
    NqInsertWithParams(manager, NqGMM_INSERT, FIELD_ANCHOR, fields, 2);
    map_field(d->base, o, NqNUMIAHOLEGADM_BASE);
    map_field(d->wh, o, NqNUMIAHOLEGADM_WIDTHHEIGHT);
    return o;
}

void gad_destroy(NqOBJ *obj, GadData *d)
{
    const int methods[] = {NqNUMIAHOLEGADM_BASE, NqNUMIAHOLEGADM_WIDTHHEIGHT};
    NqOBJ *fields[] = {d->base, d->wh};
    for (int i = 0; i < 2; i++) {
        if (!fields[i]) continue;
        NqSetAttrs(fields[i], NqFLGA_UnitConverter, NULL, NqTAG_END);
        NqSendMsg(fields[i], NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(methods[i]),
                  NqTAG_END);
    }
    d->base = d->wh = NULL;
}

NqINT interactor_int(NqOBJ *ia, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(ia, tag, &v, NqTAG_END);
    return v;
}

bool needs_update(NqINT tag)
{
    return tag == 0 || tag == NqIAM_ENTER || tag == NqIAM_UNDO || tag == NqIAHOLEA_Base ||
           tag == NqIAHOLEA_WidthHeight || tag == NqIAA_UserInput;
}

void gad_update(NqOBJ *obj, GadData *d, NqINT tag)
{
    NqOBJ *ia = interactor_of(obj);
    if (!ia || !d->base || !d->wh) return;
    if (tag == 0 || tag == NqIAM_ENTER || tag == NqIAM_UNDO) {
        // Typing is possible while the second point is pending, and in plan views from the start.
        const NqINT count = interactor_int(ia, NqIA2PA_Count);
        d->width_height_enabled =
            count == 1 || interactor_int(ia, NqIAHOLEA_Projection) == NqIAHOLE_PROJECTTOLINE ? 1 : 0;
        set_on_fields(d, NqGA_Disabled, NqIntToWord(!d->width_height_enabled));
        NqSetAttrs(ia, NqIAA_UserInputHandled, NqIntToWord(d->width_height_enabled), NqTAG_END);
    }
    if (tag == NqIAA_UserInput && interactor_int(ia, NqIAA_UserInput) && d->width_height_enabled &&
        d->focus == FOCUS_NONE)
        send(interactor_int(ia, NqIA2PA_Count) == 0 ? d->base : d->wh, NqWGM_SETFOCUS);
    // A field that has the focus is never overwritten while the user types.
    if (d->focus != FOCUS_NONE || !d->width_height_enabled) return;
    if (tag == 0 || tag == NqIAHOLEA_Base) {
        NqFLOAT base = 0;
        NqGetAttrs(ia, NqIAHOLEA_Base, &base, NqTAG_END);
        NqSetAttrs(d->base, NqFLGA_Float, &base, NqTAG_END);
    }
    if (tag == 0 || tag == NqIAHOLEA_WidthHeight) {
        NqFLOAT wh[2] = {0, 0};
        NqGetAttrs(ia, NqIAHOLEA_WidthHeight, wh, NqTAG_END);
        NqSetAttrs(d->wh, NqFLGA_Float, &wh[0], NqFLGA_Float2, &wh[1], NqTAG_END);
    }
}

// The value a field's record carries. A relative record (the release that ends a drag) changes
// nothing: the value is then what the field shows.
NqFLOAT typed_value(NqOBJ *field, NqINT tag, const NqFLOATGVAL *v)
{
    if (v && !v->relative) return v->f;
    NqFLOAT shown = 0;
    NqGetAttrs(field, tag, &shown, NqTAG_END);
    return shown;
}

NqVECTOR interactor_point(NqOBJ *ia, NqINT tag)
{
    NqVECTOR p = {0, 0, 0};
    NqGetAttrs(ia, tag, &p, NqTAG_END);
    return p;
}

// A typed value that is NaN, infinite or huge is refused: nothing is recorded and false answered.
bool record_base(NqOBJ *obj, GadData *d, const NqFLOATGVAL *v)
{
    NqFLOATGVAL typed = {typed_value(d->base, NqFLGA_Float, v), FALSE};
    if (NqObjAttrRefuses(interactor_of(obj), NqIAHOLEA_Base, &typed.f, 1)) return false;
    nqwallia::record_set(interactor_of(obj), NqIAHOLEA_Base, &typed, NqMCTP_FLOAT);
    return true;
}

bool record_size(NqOBJ *obj, GadData *d, const NqFLOATGVAL *v)
{
    NqVECTOR size = {typed_value(d->wh, NqFLGA_Float, v), typed_value(d->wh, NqFLGA_Float2, v ? &v[1] : NULL), 0};
    if (NqObjAttrRefuses(interactor_of(obj), NqIAHOLEA_WidthHeight, &size.r, 2)) return false;
    nqwallia::record_set(interactor_of(obj), NqIAHOLEA_WidthHeight, &size, NqMCTP_VECTOR);
    return true;
}

void *base_event(NqOBJ *obj, GadData *d, NqINT event, const NqFLOATGVAL *v)
{
    NqOBJ *ia = interactor_of(obj);
    switch (event) {
    case NqOGM_ACCEPT: {
        // Enter places the first corner at the typed base, or creates the hole once it is placed.
        if (!ia) break;
        NqOBJ *field = d->base;
        if (!record_base(obj, d, v)) break; // a refused value places and creates nothing
        if (interactor_int(ia, NqIA2PA_Count) == 1) {
            NqVECTOR p2 = interactor_point(ia, NqIAHOLEA_P2);
            nqwallia::record_call(ia, NqIAM_ACCEPT, &p2, NqMCTP_VECTOR);
        } else {
            NqVECTOR p1 = interactor_point(ia, NqIAHOLEA_P1);
            nqwallia::record_call(ia, NqIAM_ENTER, &p1, NqMCTP_VECTOR);
        }
        send(interactor_of(obj), NqIAM_ACCEPTUSERINPUT); // the recorded calls may have ended it
        send(field, NqWGM_RESTOREFOCUS);
        break;
    }
    case NqOGM_GADGETUP:
        if (!ia || !record_base(obj, d, v)) break;
        send(interactor_of(obj), NqIAM_ACCEPTUSERINPUT);
        break;
    case NqOGM_GADGETDOWN:
        if (ia) NqSetAttrs(ia, NqIAA_UserInput, NqIntToWord(1), NqTAG_END);
        break;
    case NqOGM_ACTIVE: d->focus = FOCUS_BASE; break;
    case NqOGM_INACTIVE: d->focus = FOCUS_NONE; break;
    default: break;
    }
    return NqIntToWord(1);
}

void *size_event(NqOBJ *obj, GadData *d, NqINT event, const NqFLOATGVAL *v)
{
    NqOBJ *ia = interactor_of(obj);
    switch (event) {
    case NqOGM_ACCEPT: {
        // Enter sets the size and creates the hole at the opposite point it gives.
        if (!ia || !record_size(obj, d, v)) break; // a refused size creates nothing
        if (!(ia = interactor_of(obj))) break;
        send(ia, NqIAM_ACCEPTUSERINPUT);
        send(d->wh, NqWGM_RESTOREFOCUS);
        if (!(ia = interactor_of(obj))) break;
        NqVECTOR p2 = interactor_point(ia, NqIAHOLEA_P2);
        nqwallia::record_call(ia, NqIAM_ACCEPT, &p2, NqMCTP_VECTOR);
        break;
    }
    case NqOGM_GADGETUP:
        if (!ia || !record_size(obj, d, v)) break;
        send(interactor_of(obj), NqIAM_ACCEPTUSERINPUT);
        break;
    case NqOGM_GADGETDOWN:
        if (ia) NqSetAttrs(ia, NqIAA_UserInput, NqIntToWord(1), NqTAG_END);
        break;
    case NqOGM_ACTIVE: d->focus = FOCUS_WIDTHHEIGHT; break;
    case NqOGM_INACTIVE: d->focus = FOCUS_NONE; break;
    default: break;
    }
    return NqIntToWord(1);
}

void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return gad_create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) {
        // A copy's strip shows none of the original's fields.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gad_class);
        if (c) *gdata(cl, c) = GadData{};
        return c;
    }
    if (method == NqRM_SET && (NqOBJ *)cl != obj)
        return NqIaGadSet(cl, obj, p1, p2, p3, &gad_class, [&](NqTAG *tags) { follow(gdata(cl, obj), tags); });
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method != NqRCM_FREECLASS) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqClassRegFree(&gad_reg);
        return NULL;
    }
    GadData *d = gdata(cl, obj);
    switch (method) {
    case NqRM_DELETE: gad_destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_DOUPDATE: gad_update(obj, d, NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqNUMIAHOLEGADM_BASE: return base_event(obj, d, NqWordToInt(p1), (const NqFLOATGVAL *)p3);
    case NqNUMIAHOLEGADM_WIDTHHEIGHT: return size_event(obj, d, NqWordToInt(p1), (const NqFLOATGVAL *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterNumHoleGadgetClass(NqAPP *app)
{
    if (gad_reg.cl) return 1;
    if (!NqRegisterNumInteractorGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_NUMINTERACTORGADGET,
                                   NqCLID_NUMIAHOLEGADGET,
                                   gad_dispatch,
                                   (int)sizeof(GadData),
                                   "n3iahole",
                                   "nqwall",
                                   texts,
                                   E_COUNT,
                                   NULL,
                                   NULL};
    return NqClassRegister(app, &def, &gad_reg);
}
