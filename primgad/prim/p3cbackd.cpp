// The camera-backdrop gadget "p3cbackd": the distance of camera backdrops, one float field
// whose drag is one undo step.
#include "primgad/p3cbackd.h"

#include "nqobj/nqbackdrop.h"
#include "p3objgad.h"
#include "primgad/p3level.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_CAMERABACKDROPPROPGADGET;
constexpr const char *CLASS_NAME = "p3cbackd";
constexpr const char *HELP = "models/geometrics/primitives/backdropobject";

enum Entry { E_DISTANCE, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Distance", (char *)"Distance:", 0},
};

NqCLASSREG cbackd_reg;

struct p3cbackd_st {
    NqOBJ *camerabackdrop; // the geometry manager of the gadget's area
    NqOBJ *distance;       // the float field
    NqOBJ *window;
    NqOBJ *model;
    NqUBYTE undo_active; // a drag bracket is open
};

p3cbackd_st *idata(NqCLASS *cl, NqOBJ *obj) { return (p3cbackd_st *)NqCL_IADDR(cl, obj); }

void *cbackd_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    p3cbackd_st *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            p3::reparent(d->distance, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        case NqPRPGADA_UnitConverter:
            if (d->distance) NqSetAttrs(d->distance, NqFLGA_UnitConverter, t->value, NqTAG_END);
            break;
        default:
            // During creation the superclass has seen the tags in its own CREATE.
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

void *cbackd_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    p3cbackd_st *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->camerabackdrop, NqTAG_END);
    NqTAG unit[2] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    d->distance = p3::add_obj_widget(
        o, d->window, d->camerabackdrop,
        {NqCLID_FLOATGADGET, NqClassRegText(&cbackd_reg, E_DISTANCE), nullptr, HELP, NqCBCOGM_DISTANCE, true, unit});
    if (!d->distance) {
        p3::fail_creation(o);
        return NULL;
    }
    cbackd_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *cbackd_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    p3cbackd_st *d = idata(cl, obj);
    if (d->distance) {
        // The field stays in the window, which may outlive the converter.
        NqSetAttrs(d->distance, NqFLGA_UnitConverter, nullptr, NqTAG_END);
        p3::unmap_widget(d->distance, obj, NqCBCOGM_DISTANCE);
    }
    p3::close_bracket(d->model, d->undo_active);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *cbackd_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return cbackd_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return cbackd_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return cbackd_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&cbackd_reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE: {
        NqINT tag = NqWordToInt(p3);
        if (tag == 0 || tag == NqCBACKDROPA_Distance || tag == NqPRIMM_TRANSFORM) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRPGADM_DOUPDATE:
        if (p3) NqOWuSetFloatGad((NqOBJ *)p3, idata(cl, obj)->distance, NqCBACKDROPA_Distance);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqCBCOGM_DISTANCE: {
        p3cbackd_st *d = idata(cl, obj);
        p3::guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_FLOAT, p3, [&] {
            if (p3 && d->model) NqOWuSetFloat(d->model, NqCBACKDROPA_Distance, (const NqFLOATGVAL *)p3);
        });
        return NqIntToWord(TRUE);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterCamerabackdroppropgadgetClass(NqAPP *app)
{
    if (cbackd_reg.cl) return TRUE;
    // The property-gadget root is looked up, not registered: the host registers it first.
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, CLASS_ID, cbackd_dispatch,
                                                   (int)sizeof(p3cbackd_st), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &cbackd_reg)) return FALSE;
    // Bound only once the class exists, so the root never creates a class that is missing.
    p3::install(CLASS_ID, NqCLID_CAMERABACKDROP, NqPRPGADT_SPECIFIC);
    return TRUE;
}
