// The extrude property gadget "p3extrud": bevelling (radius, type, depth, direction, back lid),
// independent extrusion and reconstruction of the host's extrusion objects.
#include "primgad/p3extrud.h"

#include <array>
#include <initializer_list>

#include "nqobj/nqextrude.h"
#include "p3util.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_EXTRUDEGADGET;
constexpr const char *CLASS_NAME = "p3extrud";
constexpr const char *HELP = "models/geometrics/primitives/primitives";

enum Entry {
    E_RADIUS,
    E_RADIUSTIP,
    E_BEVELTYPE,
    E_BEVELTYPETIP,
    E_DEPTH,
    E_DEPTHTIP,
    E_BEVELDIR,
    E_BEVELDIRTIP,
    E_NONE,
    E_SHARPEDGE,
    E_ROUNDING,
    E_GROOVE,
    E_INDEPENDENT,
    E_INDEPENDENTTIP,
    E_BACKOUT,
    E_BACKOUTTIP,
    E_CONSTRUCT,
    E_CONSTRUCTTIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"BevellingRadius", (char *)"Radius [mm]", 0},
    {(char *)"BevellingRadiusTip", (char *)"Defines size of the bevelling (or radius of the rounding) in millimeters",
     0},
    {(char *)"BevellingType", (char *)"Bevelling", 0},
    {(char *)"BevellingTypeTip", (char *)"Bevelling type", 0},
    {(char *)"Depth", (char *)"Depth", 0},
    {(char *)"ExtrusionDepth", (char *)"Extrusion depth", 0},
    {(char *)"BevelDir", (char *)"Bevel Out", 0},
    {(char *)"BevelDirTip", (char *)"Curves are expanded for bevelling", 0},
    {(char *)"None", (char *)"None", 0},
    {(char *)"SharpEdge", (char *)"Sharp Edge", 0},
    {(char *)"Rounding", (char *)"Rounding", 0},
    {(char *)"Groove", (char *)"Groove", 0},
    {(char *)"Independent", (char *)"Independent", 0},
    {(char *)"IndependentTip", (char *)"Extrude independently, creating a separate target level for each sub object",
     0},
    {(char *)"BackOut", (char *)"Bevel backlid outwards", 0},
    {(char *)"BackOutTip", (char *)"Bevel backlid outwards, not inwards", 0},
    {(char *)"Construct", (char *)"Construct", 0},
    {(char *)"ConstructTip", (char *)"Recreates shape when child curves change", 0},
};

NqCLASSREG extrud_reg;
// The cycle's position is the bevel type: none, sharp edge, rounding, groove.
p3::Labels<4> beveltype_labels = {{E_NONE, E_SHARPEDGE, E_ROUNDING, E_GROOVE}, {}};
// The largest bevelling radius the field offers.
NqFLOAT max_radius = 0.25;

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *packer;
    NqOBJ *radius;
    NqOBJ *beveltype;
    NqOBJ *depth;
    NqOBJ *independent;
    NqOBJ *gad_beveldir;
    NqOBJ *gad_backout;
    NqOBJ *construct;
    NqUBYTE undo_active;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// The widgets with the methods their changes are mapped to, in packing order.
struct Mapped {
    NqOBJ *widget;
    int method;
};

std::array<Mapped, 7> mapped(const nqidata *d)
{
    return {{{d->radius, NqEXTRUDEGM_SETRADIUS},
             {d->depth, NqEXTRUDEGM_SETDEPTH},
             {d->beveltype, NqEXTRUDEGM_SETBEVELTYPE},
             {d->gad_beveldir, NqEXTRUDEGM_SETBEVELDIR},
             {d->gad_backout, NqEXTRUDEGM_SETBACKOUT},
             {d->independent, NqEXTRUDEGM_INDEPENDENT},
             {d->construct, NqEXTRUDEGM_CONSTRUCT}}};
}

void set_unit_converter(nqidata *d, void *converter)
{
    for (NqOBJ *w : {d->radius, d->depth})
        if (w) NqSetAttrs(w, NqFLGA_UnitConverter, converter, NqTAG_END);
}

void *extrud_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (const Mapped &m : mapped(d)) p3::reparent(m.widget, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqPRPGADA_UnitConverter:
            set_unit_converter(d, t->value);
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

NqOBJ *add(NqOBJ *o, nqidata *d, NqCLID clid, int text, int tip, int method, NqTAG *extra = nullptr)
{
    return p3::add_widget(
        o, d->window, d->packer,
        {clid, NqClassRegText(&extrud_reg, text), NqClassRegText(&extrud_reg, tip), HELP, method, extra});
}

bool add_widgets(NqOBJ *o, nqidata *d)
{
    NqTAG radius_tags[5] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)},
                            {NqFLGA_UseFixedUnit, NqIntToWord(1)},
                            {NqFLGA_FixedUnit, NqIntToWord(1)},
                            {NqFLGA_Max, &max_radius},
                            {NqTAG_END, nullptr}};
    NqTAG depth_tags[2] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    NqTAG cycle_tags[2] = {{NqMXILTGA_Labels, beveltype_labels.slots}, {NqTAG_END, nullptr}};
    return (d->radius = add(o, d, NqCLID_FLOATGADGET, E_RADIUS, E_RADIUSTIP, NqEXTRUDEGM_SETRADIUS, radius_tags)) &&
           (d->depth = add(o, d, NqCLID_FLOATGADGET, E_DEPTH, E_DEPTHTIP, NqEXTRUDEGM_SETDEPTH, depth_tags)) &&
           (d->beveltype =
                add(o, d, NqCLID_CYCLE, E_BEVELTYPE, E_BEVELTYPETIP, NqEXTRUDEGM_SETBEVELTYPE, cycle_tags)) &&
           (d->gad_beveldir = add(o, d, NqCLID_CHECKBOX, E_BEVELDIR, E_BEVELDIRTIP, NqEXTRUDEGM_SETBEVELDIR)) &&
           (d->gad_backout = add(o, d, NqCLID_CHECKBOX, E_BACKOUT, E_BACKOUTTIP, NqEXTRUDEGM_SETBACKOUT)) &&
           (d->independent = add(o, d, NqCLID_CHECKBOX, E_INDEPENDENT, E_INDEPENDENTTIP, NqEXTRUDEGM_INDEPENDENT)) &&
           (d->construct = add(o, d, NqCLID_CHECKBOX, E_CONSTRUCT, E_CONSTRUCTTIP, NqEXTRUDEGM_CONSTRUCT));
}

void *extrud_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);
    if (!add_widgets(o, d)) {
        p3::fail_creation(o);
        return NULL;
    }
    extrud_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *extrud_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    for (const Mapped &m : mapped(d)) p3::unmap_widget(m.widget, obj, m.method);
    set_unit_converter(d, nullptr);
    p3::close_bracket(d->model, d->undo_active);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *extrud_doupdate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqOBJ *list = (NqOBJ *)p3;
    if (list) {
        NqOWuSetFloatGad(list, d->radius, NqEXTRA_BevelRadius);
        NqOWuSetFloatGad(list, d->depth, NqEXTRA_BevelDepth);
        NqOWuSetIntGad(list, d->beveltype, NqEXTRA_BevelType, NqMXGA_Active);
        NqOWuSetIntGad(list, d->gad_beveldir, NqEXTRA_BevelDir, NqGCBA_Checked);
        NqOWuSetIntGad(list, d->gad_backout, NqEXTRA_BevelBacklidOut, NqGCBA_Checked);
        NqOWuSetIntGad(list, d->independent, NqEXTRA_Independent, NqGCBA_Checked);
        NqOWuSetIntGad(list, d->construct, NqEXTRA_Construct, NqGCBA_Checked);
    }
    return NqDoSuperA3(cl, obj, NqPRPGADM_DOUPDATE, p1, p2, p3);
}

void *write_float(NqCLASS *cl, NqOBJ *obj, NqINT attribute, void *p1, void *p3)
{
    nqidata *d = idata(cl, obj);
    p3::guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_FLOAT, p3, [&] {
        if (p3 && d->model) NqOWuSetFloat(d->model, attribute, (const NqFLOATGVAL *)p3);
    });
    return obj;
}

void *write_int(NqCLASS *cl, NqOBJ *obj, NqINT attribute, void *p1, void *p3)
{
    nqidata *d = idata(cl, obj);
    p3::chosen_write(d->model, p1, [&] {
        if (d->model) NqOWuSetInt(d->model, attribute, NqWordToInt(p3));
    });
    return obj;
}

bool needs_update(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqEXTRA_BevelType:
    case NqEXTRA_BevelRadius:
    case NqEXTRA_BevelDepth:
    case NqEXTRA_BevelDir:
    case NqEXTRA_BevelBacklidOut:
    case NqEXTRA_Construct:
    case NqEXTRA_Independent: return true;
    default: return false;
    }
}

void *extrud_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return extrud_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return extrud_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return extrud_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            beveltype_labels.clear();
            NqClassRegFree(&extrud_reg);
        }
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE: return extrud_doupdate(cl, obj, p1, p2, p3);
    case NqEXTRUDEGM_SETRADIUS: return write_float(cl, obj, NqEXTRA_BevelRadius, p1, p3);
    case NqEXTRUDEGM_SETDEPTH: return write_float(cl, obj, NqEXTRA_BevelDepth, p1, p3);
    case NqEXTRUDEGM_SETBEVELTYPE: return write_int(cl, obj, NqEXTRA_BevelType, p1, p3);
    case NqEXTRUDEGM_SETBEVELDIR: return write_int(cl, obj, NqEXTRA_BevelDir, p1, p3);
    case NqEXTRUDEGM_SETBACKOUT: return write_int(cl, obj, NqEXTRA_BevelBacklidOut, p1, p3);
    case NqEXTRUDEGM_INDEPENDENT: return write_int(cl, obj, NqEXTRA_Independent, p1, p3);
    case NqEXTRUDEGM_CONSTRUCT: return write_int(cl, obj, NqEXTRA_Construct, p1, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterExtrudeGadgetClass(NqAPP *app)
{
    if (!NqRegisterLevelGadgetClass(app)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_LEVELGADGET, CLASS_ID, extrud_dispatch, (int)sizeof(nqidata),
                                                   CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &extrud_reg)) return FALSE;
    beveltype_labels.fill(extrud_reg);
    // Bound only once the class exists, so the root never creates a class that is missing.
    p3::install(CLASS_ID, NqCLID_EXTRUDE, NqPRPGADT_SPECIFIC);
    return TRUE;
}
