// The property gadgets of the three kinds of particle system, "p3part1d" (623), "p3part2d" (629)
// and "p3part3d" (1295), all derived from the particle gadget (302). Each adds its kind's
// registered properties to the particle gadget's property list; the 1D and 3D gadgets also put
// one check box on the "Rendering" tab, enabled while a selected system of their kind draws
// with the third renderer class. The three differ only in the rows of `kinds` below.
#include "nqobj/nqpaemit.h"
#include "nqwin/nqwindow.h"
#include "p3particdata.h"
#include "p3util.h"
#include "primgad/p3pa1d.h"
#include "primgad/p3pa2d.h"
#include "primgad/p3pa3d.h"

namespace {

constexpr const char *HELP = "models/geometrics/primitives/ParticleObjects";

// The renderer bit that enables the check box: the third renderer class of the particle class.
constexpr NqINT CHECKBOX_RENDERER = 1 << 2;

constexpr int MAX_UPDATE_TAGS = 5;

struct DimKind {
    NqCLID clid;
    const char *name;
    NqCLID model_class;
    NqLOCALE *locale;
    int entries;
    // The check box: its attribute (0: the kind has none), method and catalogue entries (tip -1
    // for none).
    NqINT checkbox_attribute;
    int checkbox_method;
    int label, tip;
    // The tags NEEDSUPDATE answers for besides the particle gadget's (0 is one of them).
    NqINT update_tags[MAX_UPDATE_TAGS];
    int nupdate;
    NqCLASSREG *reg;
};

// The gadget's own part of the instance record (the particle gadget's record comes first).
struct DimData {
    NqOBJ *toppacker;     // the properties gadget's geometry manager
    NqOBJ *window;        // the parent widget
    NqOBJ *model;         // the object layer
    NqOBJ *quads;         // the check box, NULL for the 2D gadget or when it could not be made
    bool quads_in_window; // the check box lies in the window (the gadget has no tabs)
};

NqLOCALE locale1d[] = {
    {(char *)"RaytraceAsQuads", (char *)"Ray Trace as Quadrangle", 0},
};

NqLOCALE locale2d[] = {
    {(char *)"Diameter1", (char *)"Diameter 1", 0},
    {(char *)"Diameter1Tip", (char *)"Diameter of the head of particles", 0},
    {(char *)"Diameter2", (char *)"Diameter 2", 0},
    {(char *)"Diameter2Tip", (char *)"Diameter 2 of the end of particles", 0},
    {(char *)"Length", (char *)"Length", 0},
    {(char *)"LengthTip", (char *)"Length of the particle", 0},
    {(char *)"Angle", (char *)"Angle", 0},
    {(char *)"AngleTip", (char *)"Angle is surface space", 0},
};

NqLOCALE locale3d[] = {
    {(char *)"Radius1", (char *)"Radius 1", 0},
    {(char *)"Radius1Tip", (char *)"Radius in axis1 direction", 0},
    {(char *)"Radius2", (char *)"Radius 2", 0},
    {(char *)"Radius2Tip", (char *)"Radius in axis2 direction", 0},
    {(char *)"Radius3", (char *)"Radius 3", 0},
    {(char *)"Radius3Tip", (char *)"Radius in axis3 direction", 0},
    {(char *)"RaytraceAsRectangles", (char *)"Ray Trace Rectangles", 0},
    {(char *)"RaytraceAsRectanglesTip", (char *)"If, set, each particle renders as a rectangle", 0},
};

NqCLASSREG reg1d, reg2d, reg3d;

const DimKind kind1d = {NqCLID_PARTICLE1DPROPGADGET,
                        "p3part1d",
                        NqCLID_PARTICLE1D,
                        locale1d,
                        1,
                        NqPA1DA_RayTraceAsQuads,
                        NqPA1DPGM_SETQUADS,
                        0,
                        -1,
                        {0, NqPA1DA_RayTraceAsQuads},
                        2,
                        &reg1d};

const DimKind kind2d = {NqCLID_PARTICLE2DPROPGADGET,
                        "p3part2d",
                        NqCLID_PARTICLE2D,
                        locale2d,
                        8,
                        0,
                        0,
                        -1,
                        -1,
                        {0, NqPRIMM_TRANSFORM},
                        2,
                        &reg2d};

const DimKind kind3d = {NqCLID_PARTICLE3DPROPGADGET,
                        "p3part3d",
                        NqCLID_PARTICLE3D,
                        locale3d,
                        8,
                        NqPA3DA_RayTraceAsRectangle,
                        NqPA3DPGM_SETQUADS,
                        6,
                        7,
                        {0, NqPA3DA_PointwiseSize, NqPA3DA_Size, NqPA3DA_RayTraceAsRectangle, NqPRIMM_TRANSFORM},
                        5,
                        &reg3d};

DimData *ddata(NqCLASS *cl, NqOBJ *obj) { return (DimData *)NqCL_IADDR(cl, obj); }

// The check box below the renderer check boxes of the "Rendering" tab (in the window's top
// packer when the particle gadget has no such tab). NULL when it cannot be made or placed.
NqOBJ *make_checkbox(const DimKind &k, NqOBJ *gadget, DimData *d)
{
    NqOBJ *tabbed = nullptr;
    NqOBJ *packer =
        (NqOBJ *)NqSendMsgA3(gadget, NqPAPGM_GETTABPACKER, &tabbed, NULL, NqIntToWord(NqPAPG_TAB_RENDERING));
    NqOBJ *parent = tabbed;
    d->quads_in_window = !packer || !tabbed;
    if (d->quads_in_window) {
        parent = d->window;
        packer = d->toppacker;
    }
    const char *tip = k.tip >= 0 ? NqClassRegText(k.reg, k.tip) : nullptr;
    NqOBJ *box = (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqGA_Text, NqClassRegText(k.reg, k.label), NqGA_ToolTip, tip,
                                         NqWGA_Parent, parent, NqWGA_HelpURL, HELP, NqTAG_END);
    if (!box) return nullptr;
    if (!p3::insert_aligned(packer, box, 0)) {
        NqObjectDelete(box);
        return nullptr;
    }
    NqSendMsg(box, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(k.checkbox_method),
              NqTAG_END);
    return box;
}

void *dim_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    DimData *d = ddata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value != d->window) {
                d->window = (NqOBJ *)t->value;
                // A check box in the tabbed widget moves with it; one in the window moves here.
                if (!creating && d->quads_in_window) p3::reparent(d->quads, d->window);
            }
            break;
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        default: break;
        }
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    }
    return result;
}

void *dim_create(const DimKind &k, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    DimData *d = ddata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->toppacker, NqTAG_END);
    // A check box that cannot be made is left out; the gadget works without it.
    if (k.checkbox_attribute) d->quads = make_checkbox(k, o, d);
    dim_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

// The check box is enabled while a selected system of the kind draws with the third renderer.
void refresh_checkbox(const DimKind &k, DimData *d, NqOBJ *list)
{
    if (!d->quads) return;
    bool enabled = false;
    p3partic::each_selected(list, [&](NqOBJ *o) {
        NqINT flags = 0;
        if (NqObjectIsOfKind(o, k.model_class)) NqGetAttrs(o, NqPAA_RendererFlags, &flags, NqTAG_END);
        enabled = (flags & CHECKBOX_RENDERER) != 0;
        return !enabled;
    });
    NqSetAttrs(d->quads, NqGA_Disabled, NqIntToWord(!enabled), NqTAG_END);
    NqOWuSetIntGad(list, d->quads, k.checkbox_attribute, NqGCBA_Checked);
}

bool concerns(const DimKind &k, NqINT tag)
{
    for (int i = 0; i < k.nupdate; i++)
        if (k.update_tags[i] == tag) return true;
    return false;
}

void *dim_dispatch(const DimKind &k, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(k.reg);
            return NULL;
        }
        if (method == NqRM_CREATE) return dim_create(k, cl, obj, p1, p2, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    DimData *d = ddata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        p3::unmap_widget(d->quads, obj, k.checkbox_method);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return dim_set(cl, obj, (NqTAG *)p3, false);
    case NqPRPGADM_NEEDSUPDATE:
        if (concerns(k, NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE: refresh_checkbox(k, d, (NqOBJ *)p3); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPAPGM_ENUMPROPERTIES:
        // The particle class's properties first, then the kind's own.
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return NqSendClassMsgA3(k.model_class, NqPACM_ENUMPROPERTIES, p1, p2, NULL);
    default:
        if (k.checkbox_attribute && method == k.checkbox_method) {
            p3::chosen_write(d->model, p1, [&] {
                if (d->model) NqOWuSetInt(d->model, k.checkbox_attribute, NqWordToInt(p3));
            });
            return obj;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

void *dispatch1d(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dim_dispatch(kind1d, cl, obj, method, p1, p2, p3);
}

void *dispatch2d(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dim_dispatch(kind2d, cl, obj, method, p1, p2, p3);
}

void *dispatch3d(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dim_dispatch(kind3d, cl, obj, method, p1, p2, p3);
}

// Registers the classes it builds on, then its own; it is bound to its kind of particle system
// only once it exists.
int dim_register(const DimKind &k, NqAPP *app, NqDISPATCHER dispatcher)
{
    if (k.reg->cl) return TRUE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    if (!NqRegisterWindowClass(app) || !NqRegisterParticlePropGadgetClass(app)) return FALSE;
    const NqCLASSDEF def = p3::gadget_class(NqCLID_PARTICLEPROPGADGET, k.clid, dispatcher, (int)sizeof(DimData), k.name,
                                            k.locale, k.entries);
    if (!NqClassRegister(app, &def, k.reg)) return FALSE;
    p3::install(k.clid, k.model_class, NqPRPGADT_SPECIFIC);
    return TRUE;
}

} // namespace

int NqRegisterParticle1DPropGadgetClass(NqAPP *app) { return dim_register(kind1d, app, dispatch1d); }

int NqRegisterParticle2DPropGadgetClass(NqAPP *app) { return dim_register(kind2d, app, dispatch2d); }

int NqRegisterParticle3DPropGadgetClass(NqAPP *app) { return dim_register(kind3d, app, dispatch3d); }
