// The numeric tube gadget 2826 ("n3iatube"): the status bar's angle field of the tube interactor.
#include "plugins/tools/analytictools/n3iatube.h"

#include "nqia/nqiagad.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqiagad_util.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/tools/analytictools/nqiatube.h"

namespace {

// Offers the tube's bending angle as a number field once the interactor has enough points. The
// interactor's changes reach the field through update, and the field's events go back through
// angle_event. Three flags in the instance data link the two: angle_enabled remembers whether the
// point count allows an angle, has_focus whether the field is active, and focus_set whether the
// focus has been asked for or gained. Because update sets angle_enabled on tag 0 and when points
// are entered or undone, the other tags rely on one of those having come before.
enum { NqSTR_ANGLE, NqSTR_ANGLE_TIP, NqS_COUNT };

NqLOCALE locale[NqS_COUNT] = {
    {(char *)"Angle", (char *)"Angle", 0},
    {(char *)"AngleTip", (char *)"Bending angle", 0},
};

NqCLASSREG gad_reg;

NqNUMIATUBEGADDATA *gdata(NqCLASS *cl, NqOBJ *obj) { return (NqNUMIATUBEGADDATA *)NqCL_IADDR(cl, obj); }

// The gadget keeps no attributes of its own: the interactor, the converter and the parent are
// the base's and the widget's.
const NqTAGNAME gad_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS gad_class = {gad_attrs, nullptr, "TubeNumbers", nullptr, nullptr, nullptr};

// The field follows the strip to a new parent and takes a new unit converter.
void follow(NqNUMIATUBEGADDATA *d, NqTAG *tags)
{
    NqIaGadFollow(tags, NqWGA_Parent, NqWGA_Parent, {d->angle});
    NqIaGadFollow(tags, NqIAGADA_UnitConverter, NqFLGA_UnitConverter, {d->angle});
}

// The superclass makes the object first, and the parent, converter and geometry manager are then
// asked from it. A strip without a parent is returned with no field.
NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gad_class);
    if (!o) return NULL;
    NqNUMIATUBEGADDATA *d = gdata(cl, o);
    NqOBJ *window = NqIaGadObject(o, NqWGA_Parent);
    if (!window) return o; // nowhere to show the field: the strip stays empty
    d->angle = iagad::make_number_field(window, NqClassRegText(&gad_reg, NqSTR_ANGLE),
                                        NqClassRegText(&gad_reg, NqSTR_ANGLE_TIP),
                                        NqIaGadObject(o, NqIAGADA_UnitConverter), NqUNIU_ANGLE);
    if (!d->angle) {
        // The parent is cleared through the superclass, so follow is not run for a strip about to
        // be deleted.
        NqTAG orphan[] = {{NqWGA_Parent, NULL}, {NqTAG_END, NULL}};
        NqDoSuperA(cl, o, NqRM_SET, orphan);
        NqObjectDelete(o);
        return NULL;
    }
    iagad::insert(NqIaGadObject(o, NqIAGADA_Gmanager), d->angle, NqPAAF_ALIGN);
    iagad::map_changes(d->angle, o, NqNUMIATUBEGADM_ANGLE, true);
    return o;
}

// Has to name the tags that update acts on. Point and typing changes are among them because they
// alter the disabled state and the focus.
bool needs_update(NqINT tag)
{
    return tag == 0 || tag == NqIAM_ENTER || tag == NqIAM_UNDO || tag == NqIAA_UserInput || tag == NqIATUBEA_Angle;
}

// Brings the field in line with the interactor in three steps, each for its own tags: the enabled
// state, the focus, then the number. Tag 0 runs the first and the last but does not touch the
// focus.
void update(NqOBJ *obj, NqNUMIATUBEGADDATA *d, NqINT tag)
{
    NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
    if (!ia || !d->angle) return;
    if (tag == 0 || tag == NqIAM_ENTER || tag == NqIAM_UNDO) {
        NqINT n = 0;
        NqGetAttrs(ia, NqIANPA_PointCount, &n, NqTAG_END);
        // An angle needs three points: with 2 the field is disabled, with 3 it is enabled. The
        // result is stored so that later calls with other tags need not count again.
        d->angle_enabled = n > 2;
        NqSetAttrs(d->angle, NqGA_Disabled, NqIntToWord(!d->angle_enabled), NqTAG_END);
        NqSetAttrs(ia, NqIAA_UserInputHandled, NqIntToWord(d->angle_enabled), NqTAG_END);
    }
    if (tag == NqIAA_UserInput) {
        NqINT typing = 0;
        NqGetAttrs(ia, NqIAA_UserInput, &typing, NqTAG_END);
        // focus_set stops a second request before the field has become active; it is cleared when
        // an entry is finished or the field goes inactive.
        if (typing && d->angle_enabled && !d->focus_set && !d->has_focus) {
            NqSendMsgA3(d->angle, NqWGM_SETFOCUS, NULL, NULL, NULL);
            d->focus_set = 1;
        }
    }
    // While the field is active a change of the interactor never overwrites what the user types.
    if (!d->has_focus && d->angle_enabled && (tag == 0 || tag == NqIATUBEA_Angle)) {
        NqFLOAT angle = 0;
        NqGetAttrs(ia, NqIATUBEA_Angle, &angle, NqTAG_END);
        NqSetAttrs(d->angle, NqFLGA_Float, &angle, NqTAG_END);
    }
}

// Turns the field's events into changes of the interactor. A finished entry is recorded and then
// accepted, in that order; pressing the gadget announces typing. Unlike those two, the focus
// events change flags alone. The answer is 1 in all cases.
void *angle_event(NqOBJ *obj, NqNUMIATUBEGADDATA *d, NqINT event, const NqFLOATGVAL *v)
{
    NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
    switch (event) {
    case NqOGM_GADGETUP: {
        if (!ia) break;
        NqFLOAT current = 0, angle;
        NqGetAttrs(ia, NqIATUBEA_Angle, &current, NqTAG_END);
        // If value_of yields no angle nothing is recorded, yet the accept message below is still
        // sent.
        if (iagad::value_of(v, current, &angle)) iagad::record_float(gad_reg.app, ia, NqIATUBEA_Angle, angle);
        NqSendMsgA3(ia, NqIAM_ACCEPTUSERINPUT, NULL, NULL, NULL);
        // Gives the focus back whether update asked for it or the user activated the field, as
        // both set focus_set.
        if (d->focus_set) {
            NqSendMsgA3(d->angle, NqWGM_RESTOREFOCUS, NULL, NULL, NULL);
            d->focus_set = 0;
        }
        break;
    }
    case NqOGM_GADGETDOWN: {
        if (!ia) break;
        NqINT typing = 0;
        NqGetAttrs(ia, NqIAA_UserInput, &typing, NqTAG_END);
        // Typing is switched on only if it is off, so pressing the gadget does not set the
        // attribute again.
        if (!typing) NqSetAttrs(ia, NqIAA_UserInput, NqIntToWord(1), NqTAG_END);
        break;
    }
    // Both flags move together here and need no interactor, so they stay current while none is
    // set.
    case NqOGM_ACTIVE: d->focus_set = d->has_focus = 1; break;
    case NqOGM_INACTIVE: d->focus_set = d->has_focus = 0; break;
    default: break;
    }
    return NqIntToWord(1);
}

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) {
        // A copy's strip shows none of the original's field.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gad_class);
        // Clears the flags with the pointer, so the copy starts with no field, no focus and the
        // angle disabled.
        if (c) *gdata(cl, c) = NqNUMIATUBEGADDATA{};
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
    NqNUMIATUBEGADDATA *d = gdata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        // The field is absent in a copy or in a strip made without a parent. Otherwise it is
        // unmapped before the superclass's delete, so that its changes no longer go to obj.
        if (d->angle) {
            NqSetAttrs(d->angle, NqFLGA_UnitConverter, NULL, NqTAG_END);
            iagad::map_changes(d->angle, obj, NqNUMIATUBEGADM_ANGLE, false);
            d->angle = nullptr; // the geometry manager disposes of it
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_DOUPDATE: update(obj, d, NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqNUMIATUBEGADM_ANGLE: return angle_event(obj, d, NqWordToInt(p1), (const NqFLOATGVAL *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterNumTubeGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_NUMINTERACTORGADGET,
                                   NqCLID_NUMIATUBEGADGET,
                                   NqDispatch,
                                   (int)sizeof(NqNUMIATUBEGADDATA),
                                   "n3iatube",
                                   "nqanalytictools",
                                   locale,
                                   NqS_COUNT,
                                   NULL,
                                   NULL};
    // This class derives from the numeric interactor gadget, so that one is registered first and a
    // failure there ends the registration.
    return NqRegisterNumInteractorGadgetClass(app) && NqClassRegister(app, &def, &gad_reg);
}
