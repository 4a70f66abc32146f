// The property gadgets of the three kinds of particle system, "p3part1d" (623), "p3part2d" (629)
// and "p3part3d" (1295), all derived from the particle gadget (302). Each adds its kind's
// registered properties to the particle gadget's property list; the 1D and 3D gadgets also put
// one check box on the "Rendering" tab, enabled while a selected system of their kind draws
// with the third renderer class. The three differ only in their pages and kinds below.
#include "nqobj/nqpaemit.h"
#include "nqwin/nqwindow.h"
#include "p3particdata.h"
#include "p3util.h"
#include "primgad/p3page.h"
#include "primgad/p3pa1d.h"
#include "primgad/p3pa2d.h"
#include "primgad/p3pa3d.h"

namespace {

constexpr const char *HELP = "models/geometrics/primitives/ParticleObjects";

// The renderer bit that enables the check box: the third renderer class of the particle class.
constexpr NqINT CHECKBOX_RENDERER = 1 << 2;

// What a kind adds to the particle gadget: its check box (attribute 0: the kind has none), and
// its page of the page scheme.
struct DimKind {
    NqCLID model_class;
    NqINT checkbox_attribute;
    int checkbox_method;
    int label, tip; // catalogue entries of the check box (tip -1 for none)
    const p3page::Page *page;
};

// The kind's own part of the instance record (after the scheme's).
struct DimData {
    NqOBJ *quads;         // the check box, NULL for the 2D gadget or when it could not be made
    bool quads_in_window; // the check box lies in the window (the gadget has no tabs)
};

using namespace p3page;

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

extern const DimKind kind1d, kind2d, kind3d;

const DimKind &kind_of(const Page &p) { return p.reg == &reg1d ? kind1d : p.reg == &reg2d ? kind2d : kind3d; }

DimData *ddata(Data *d) { return own_of<DimData>(d); }

// The check box below the renderer check boxes of the "Rendering" tab (in the window's top
// packer when the particle gadget has no such tab). A check box that cannot be made or placed is
// left out; the gadget works without it.
bool make_checkbox(const Page &p, NqOBJ *gadget, Data *d)
{
    const DimKind &k = kind_of(p);
    if (!k.checkbox_attribute) return true;
    DimData *dd = ddata(d);
    NqOBJ *tabbed = nullptr;
    NqOBJ *packer =
        (NqOBJ *)NqSendMsgA3(gadget, NqPAPGM_GETTABPACKER, &tabbed, NULL, NqIntToWord(NqPAPG_TAB_RENDERING));
    NqOBJ *parent = tabbed;
    dd->quads_in_window = !packer || !tabbed;
    if (dd->quads_in_window) {
        parent = d->window;
        packer = d->manager;
    }
    const char *tip = k.tip >= 0 ? NqClassRegText(p.reg, k.tip) : nullptr;
    NqOBJ *box = (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqGA_Text, NqClassRegText(p.reg, k.label), NqGA_ToolTip, tip,
                                         NqWGA_Parent, parent, NqWGA_HelpURL, HELP, NqTAG_END);
    if (!box) return true;
    if (!p3::insert_aligned(packer, box, 0)) {
        NqObjectDelete(box);
        return true;
    }
    NqSendMsg(box, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(k.checkbox_method),
              NqTAG_END);
    dd->quads = box;
    return true;
}

// A check box in the tabbed widget moves with it; one in the window moves here.
bool own_tags(const Page &, NqCLASS *, NqOBJ *, Data *d, const NqTAG *t, bool creating)
{
    if (t->ident == NqWGA_Parent && !creating && (NqOBJ *)t->value != d->window && ddata(d)->quads_in_window)
        p3::reparent(ddata(d)->quads, (NqOBJ *)t->value);
    return false;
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

bool methods(const Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    const DimKind &k = kind_of(p);
    Data *d = data_of(cl, obj);
    DimData *dd = ddata(d);
    switch (method) {
    case NqRM_DELETE: p3::unmap_widget(dd->quads, obj, k.checkbox_method); return false;
    case NqPRPGADM_DOUPDATE: refresh_checkbox(k, dd, (NqOBJ *)p3); return false;
    case NqPAPGM_ENUMPROPERTIES:
        // The particle class's properties first, then the kind's own.
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        *result = NqSendClassMsgA3(k.model_class, NqPACM_ENUMPROPERTIES, p1, p2, NULL);
        return true;
    default:
        if (!k.checkbox_attribute || method != k.checkbox_method) return false;
        chosen_write(d->model, p1, [&] {
            if (d->model) NqOWuSetInt(d->model, k.checkbox_attribute, NqWordToInt(p3));
        });
        *result = obj;
        return true;
    }
}

int register_super(NqAPP *app) { return NqRegisterWindowClass(app) && NqRegisterParticlePropGadgetClass(app); }

// The tags NEEDSUPDATE answers for besides the particle gadget's (0 and, but for the 1D
// gadget, the transform too).
constexpr NqINT update1d[] = {NqPA1DA_RayTraceAsQuads};
constexpr NqINT update3d[] = {NqPA3DA_PointwiseSize, NqPA3DA_Size, NqPA3DA_RayTraceAsRectangle};

constexpr Page kind_page(NqCLID clid, const char *name, NqCLID model, NqLOCALE *locale, int entries, NqCLASSREG *reg)
{
    return define(clid, NqCLID_PARTICLEPROPGADGET, name, model, HELP, locale, entries, reg)
        .registering_super(register_super)
        .taking(own_tags)
        .laid_out_by(make_checkbox)
        .answering(methods)
        .keeping_own((int)sizeof(DimData));
}

const Page page1d = kind_page(NqCLID_PARTICLE1DPROPGADGET, "p3part1d", NqCLID_PARTICLE1D, locale1d, 1, &reg1d)
                        .watching(update1d)
                        .blind_to_transform();
const Page page2d = kind_page(NqCLID_PARTICLE2DPROPGADGET, "p3part2d", NqCLID_PARTICLE2D, locale2d, 8, &reg2d);
const Page page3d =
    kind_page(NqCLID_PARTICLE3DPROPGADGET, "p3part3d", NqCLID_PARTICLE3D, locale3d, 8, &reg3d).watching(update3d);

const DimKind kind1d = {NqCLID_PARTICLE1D, NqPA1DA_RayTraceAsQuads, NqPA1DPGM_SETQUADS, 0, -1, &page1d};
const DimKind kind2d = {NqCLID_PARTICLE2D, 0, 0, -1, -1, &page2d};
const DimKind kind3d = {NqCLID_PARTICLE3D, NqPA3DA_RayTraceAsRectangle, NqPA3DPGM_SETQUADS, 6, 7, &page3d};

// Registers the classes it builds on, then its own; it is bound to its kind of particle system
// only once it exists.
int dim_register(const DimKind &k, NqAPP *app)
{
    if (k.page->reg->cl) return TRUE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    return page_register(*k.page, app);
}

} // namespace

int NqRegisterParticle1DPropGadgetClass(NqAPP *app) { return dim_register(kind1d, app); }

int NqRegisterParticle2DPropGadgetClass(NqAPP *app) { return dim_register(kind2d, app); }

int NqRegisterParticle3DPropGadgetClass(NqAPP *app) { return dim_register(kind3d, app); }
