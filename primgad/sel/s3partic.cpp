// The particle tool bar (1420, "s3partic"): after the base's RT and WF toggles, the base's
// Delete button, Vertex Paint (only while a painter interactor class is set), Convex and
// Surface.
//
// No button edits the scene itself: Vertex Paint records the start of the painter interactor on
// "NqCurrentLayer", Convex and Surface record the lock, the conversion and the release on
// "NqCurrentPrims", and the recorder runs what it records. Delete, Convex and Surface can be
// dragged off the bar as macros.
#include "selgad/s3partic.h"

#include <stddef.h>
#include <stdio.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqparticles.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3util.h"
#include "selgad/s3paconvert.h"

namespace {

enum {
    T_METHOD_DELETE,
    T_METHOD_PARTICLE_COLOR,
    T_MACRO_NAME,
    T_MACRO_LABEL,
    T_VERTEX_PAINTER,
    T_VERTEX_PAINTER_TIP,
    T_CONVEX,
    T_CONVEX_TIP,
    T_TOSDS,
    T_TOSDS_TIP,
    T_COUNT
};

NqLOCALE texts[T_COUNT] = {
    {(char *)"MethodDelete", (char *)"Delete", 0},
    {(char *)"MethodParticleColor", (char *)"Paint Particle Properties", 0},
    {(char *)"MacroName", (char *)"Delete Particles", 0},
    {(char *)"MacroLabel", (char *)"Delete", 0},
    {(char *)"VertexPainter", (char *)"Vertex Paint", 0},
    {(char *)"VertexPainterTip", (char *)"Define particle properties", 0},
    {(char *)"Convex", (char *)"Convex", 0},
    {(char *)"ConvexTip", (char *)"Creates a minimal polygon in XY plane enclosing all particles", 0},
    {(char *)"ToSDS", (char *)"Surface", 0},
    {(char *)"ToSDSTip", (char *)"Creates a polygonal surface from the particles", 0},
};

NqCLASSREG particletool_reg;

// The interactor class Vertex Paint starts, one for the class; 0: no Vertex Paint button.
NqCLID painter_clid = 0;

const char *vertexpaint_xpm[] = {
    "24 24 7 1",
    ". c None",
    "# c #000000",
    "b c #808080",
    "r c #FF0000",
    "g c #00C000",
    "y c #FFFF00",
    "w c #0000FF",
    "........................",
    "........................",
    "..............####......",
    "..............####......",
    "..yyy.........####......",
    "..yyy.........####......",
    "..yyy.........####......",
    "..............####......",
    "..............####......",
    ".......www....####......",
    ".......www....####......",
    ".......www....####......",
    "..............####......",
    "..............####......",
    ".............bbbbbb.....",
    ".............bbbbbb.....",
    ".............bbbbbb.....",
    "...rrr.......bbbbbb.....",
    "...rrr........rrrr......",
    "...rrr........rrrr......",
    "......ggg.....rrrr......",
    "......ggg...............",
    "......ggg...............",
    "........................",
};
const char *pconv_xpm[] = {
    "24 24 3 1",
    ". c None",
    "# c #000000",
    "o c #FF0000",
    "........................",
    "........................",
    "........................",
    "........#####...........",
    ".......#.....######.....",
    ".......#..........#.....",
    "......#............#....",
    "......#............#....",
    ".....#.........oo..#....",
    ".....#.........oo...#...",
    "....#.....oo........#...",
    "....#.....oo........#...",
    "...#................#...",
    "...#..........oo.....#..",
    "....#.........oo.....#..",
    "....#....oo.........#...",
    "....#....oo.......##....",
    "....#............#......",
    ".....#..........#.......",
    ".....##.......##........",
    ".......####..#..........",
    "...........##...........",
    "........................",
    "........................",
};
const char *tosds_xpm[] = {
    "24 24 3 1",
    ". c None",
    "# c #000000",
    "o c #A0A0FF",
    "........................",
    "........................",
    "........................",
    "...##################...",
    "...#o.o.o#o.o.o#o.o.o...",
    "...#.o.o.#.o.o.#.o.o....",
    "...#o.o.o#o.o.o#o.o.o...",
    "...#.o.o.#.o.o.#.o.o....",
    "...#o.o.o#o.o.o#o.o.o...",
    "...##################...",
    "...#o.o.o#o.o.o#o.o.o...",
    "...#.o.o.#.o.o.#.o.o....",
    "...#o.o.o#o.o.o#o.o.o...",
    "...#.o.o.#.o.o.#.o.o....",
    "...#o.o.o#o.o.o#o.o.o...",
    "...##################...",
    "...#o.o.o#o.o.o#o.o.o...",
    "...#.o.o.#.o.o.#.o.o....",
    "...#o.o.o#o.o.o#o.o.o...",
    "...#.o.o.#.o.o.#.o.o....",
    "...#o.o.o#o.o.o#o.o.o...",
    "........................",
    "........................",
    "........................",
};

using s3util::IconData;
const IconData vertexpaint_icon = {"nqselgad/vertexpaint", vertexpaint_xpm};
const IconData pconv_icon = {"nqselgad/pconv", pconv_xpm};
const IconData tosds_icon = {"nqselgad/tosds", tosds_xpm};

NqPARTICLETOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqPARTICLETOOLDATA *)NqCL_IADDR(cl, obj); }

char *text(int n) { return NqClassRegText(&particletool_reg, n); }

using s3util::set_one;
using s3util::unmap;

void give_drag_source(NqOBJ *bar, NqOBJ *button, int method)
{
    NqSetAttrs(button, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceObj, bar, NqWGA_DragSourceData,
               NqIntToWord(method), NqTAG_END);
}

// ---- instance methods ----

// The painter interactor's class is one for the class (set on any bar, it holds for the bars
// made after it); the bar's table keeps it beside the scheme's rows.
int painter_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = (NqINT)painter_clid;
    return 1;
}
int painter_set(NqCLASS *, NqOBJ *, void *v)
{
    painter_clid = (NqCLID) * (const NqINT *)v;
    return 1;
}
const NqTAGNAME own_rows[] = {
    NqAccess("ParticlePainterIaClid", NqPATGCA_ParticlePainterIaClid, NqTID_INTEGER, painter_get, painter_set).floor(0),
    NqTAGNAME{},
};
const NqATTRCLASS *table() { return s3bar::bar_class_with(own_rows); }

#define AT(f) offsetof(NqPARTICLETOOLDATA, f)
const s3bar::Layout layout = s3bar::record_layout<NqPARTICLETOOLDATA>();
const std::vector<size_t> widgets = {AT(gad_vertp), AT(gad_conv), AT(gad_tosds)};
const std::vector<size_t> stated = {AT(gad_vertp)};
#undef AT

void destroy(NqOBJ *obj, NqPARTICLETOOLDATA *d)
{
    for (const s3util::MappedWidget &m : s3util::existing(
             {{d->gad_vertp, NqPATGM_PARTICLECOLOR}, {d->gad_conv, NqPATGM_CONVEX}, {d->gad_tosds, NqPATGM_TOSDS}}))
        unmap(obj, m.widget, m.method);
    d->gad_vertp = d->gad_conv = d->gad_tosds = nullptr;
}

// A creation that fails deletes what it made: its own buttons, the base's buttons and
// separators (the Delete button among them) and the object; they all belong to the window.
void *fail_creation(NqOBJ *obj, NqPARTICLETOOLDATA *d)
{
    NqOBJ *made[] = {d->gad_vertp, d->gad_conv, d->gad_tosds};
    destroy(obj, d);
    for (NqOBJ *g : made)
        if (g) NqObjectDelete(g);
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

NqOBJ *new_button(NqOBJ *bar, NqPARTICLETOOLDATA *d, const IconData &icon, int label, int tip, int method)
{
    return NqNewPrimgadButton(bar, d->window, d->packer, (void *)&icon, 24, 24, 8, text(label), text(tip), method);
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3bar::create_base(cl, obj, p1, p2, tags, true, table());
    if (!o) return NULL;
    NqPARTICLETOOLDATA *d = data_of(cl, o);
    if (NqTAG *t = NqTagFind(NqWGA_Parent, tags)) d->window = (NqOBJ *)t->value;

    NqOBJ *del = (NqOBJ *)NqSendMsgA3(o, NqPTGM_MAKEDELETESELECTED, NULL, NULL, NULL);
    if (!del) return fail_creation(o, d);
    give_drag_source(o, del, NqPTGM_DELETESELECTED);
    set_one(del, NqWGA_HelpURL, (void *)"tools/miscellaneous/Delete");
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);

    if (painter_clid) {
        d->gad_vertp =
            new_button(o, d, vertexpaint_icon, T_VERTEX_PAINTER, T_VERTEX_PAINTER_TIP, NqPATGM_PARTICLECOLOR);
        if (!d->gad_vertp) return fail_creation(o, d);
        set_one(d->gad_vertp, NqWGA_HelpURL, (void *)"tools/3dpainting/VertexPainterTool");
    }
    d->gad_conv = new_button(o, d, pconv_icon, T_CONVEX, T_CONVEX_TIP, NqPATGM_CONVEX);
    if (!d->gad_conv) return fail_creation(o, d);
    give_drag_source(o, d->gad_conv, NqPATGM_CONVEX);
    d->gad_tosds = new_button(o, d, tosds_icon, T_TOSDS, T_TOSDS_TIP, NqPATGM_TOSDS);
    if (!d->gad_tosds) return fail_creation(o, d);
    give_drag_source(o, d->gad_tosds, NqPATGM_TOSDS);

    s3bar::follow_set(d, layout, {}, {}, tags, true, NULL);
    return o;
}

// Vertex Paint is enabled while something is selected.
void *update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    NqPARTICLETOOLDATA *d = data_of(cl, obj);
    NqOBJ *list = NULL;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return obj;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqINT count = 0;
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    if (d->gad_vertp) {
        void *enabled =
            NqSendMsgA3((NqOBJ *)particletool_reg.cl, NqPATGCM_QUERYPARTICLECOLOR, NqIntToWord(count), NULL, nodes);
        set_one(d->gad_vertp, NqGA_Disabled, NqIntToWord(enabled ? 0 : 1));
    }
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return obj;
}

// Vertex Paint: the start of the painter on the current layer, run by the recorder. Only the
// release of the button counts; its press would start a second painter.
void *vertex_paint(NqPARTICLETOOLDATA *d, NqINT event)
{
    if (event != NqOGM_GADGETUP || !d->layer) return NqIntToWord(0);
    return NqIntToWord(s3record::start_interactor(particletool_reg.app, d->layer, painter_clid) != NULL);
}

// Convex and Surface: the conversion between the primitive layer's lock and release, recorded.
void *convert(NqOBJ *obj, NqPARTICLETOOLDATA *d, NqINT event, const char *extmethod)
{
    if (event == NqOGM_GADGETUP && d->prims) s3util::run_on_prims(particletool_reg.app, d->prims, extmethod, NULL);
    return obj;
}

// A dragged button as a macro object; the macro is recorded the first time it is dragged.
void *drag(NqINT id)
{
    struct Row {
        NqINT id;
        int name, label;
        const char *extmethod;
    };
    static const Row rows[] = {
        {NqPTGM_DELETESELECTED, T_MACRO_NAME, T_MACRO_LABEL, "NqPrimDeletePoints"},
        {NqPATGM_CONVEX, T_CONVEX, T_CONVEX, "NqParticleMakeConvex"},
        {NqPATGM_TOSDS, T_TOSDS, T_TOSDS, "NqParticleToSDS"},
    };
    for (const Row &r : rows)
        if (r.id == id) return s3bar::named_macro(particletool_reg.app, text(r.label), text(r.name), r.extmethod);
    return NULL;
}

} // namespace

void *NqPaDefineParticleColor(NqOBJ *layer, void *, void *, void *)
{
    return NqIntToWord(NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(painter_clid)) != NULL);
}

static void *particletool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqPATGCM_QUERYPARTICLECOLOR) return NqIntToWord(NqWordToInt(p1) != 0);
    void *answer = NULL;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widgets, stated, &answer, table())) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&particletool_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqPARTICLETOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, p1, p2, p3);
    case NqPATGM_PARTICLECOLOR: return vertex_paint(d, NqWordToInt(p1));
    case NqPATGM_CONVEX: return convert(obj, d, NqWordToInt(p1), "NqParticleMakeConvex");
    case NqPATGM_TOSDS: return convert(obj, d, NqWordToInt(p1), "NqParticleToSDS");
    case NqPTGM_DRAG: return drag(NqWordToInt(p3));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterParticleToolSpecificGadgetClass(NqAPP *app)
{
    if (particletool_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqRegisterParticle1DClass(app) || !NqRegisterParticle2DClass(app) ||
        !NqRegisterParticle3DClass(app))
        return 0;
    NqOBJ *base = (NqOBJ *)NqClassFind(NqCLID_PRIMTOOLGADGET);
    if (!base) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_PARTICLETOOLGADGET,
                                   particletool_dispatch,
                                   (int)sizeof(NqPARTICLETOOLDATA),
                                   "s3partic",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (NqClassRegister(app, &def, &particletool_reg) != 1) return 0;
    void *particles = NqIntToWord(NqCLID_PARTICLES);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, particles, text(T_METHOD_DELETE),
                    NqPTGA_ExtensionMethod, "NqPrimDeletePoints", NqPTGA_QueryObject, base, NqPTGA_QueryMethod,
                    NqIntToWord(NqPTGCM_QUERYDELETE), NqPTGA_QueryId, NqIntToWord(NqPATGA_QueryDeleteId), NqTAG_END);
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)"NqDefineParticleColor", NqPaDefineParticleColor);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, particles, text(T_METHOD_PARTICLE_COLOR),
                    NqPTGA_ExtensionMethod, "NqDefineParticleColor", NqPTGA_ExtensionTarget,
                    NqIntToWord(NqPTGT_CURRENTLAYER), NqPTGA_QueryObject, (NqOBJ *)particletool_reg.cl,
                    NqPTGA_QueryMethod, NqIntToWord(NqPATGCM_QUERYPARTICLECOLOR), NqPTGA_QueryId,
                    NqIntToWord(NqPATGCA_QueryParticleColorId), NqTAG_END);
    // The two conversions, added to the primitive layer once, however often this is called.
    if (!NqRegisterParticleConversions(app)) return 0;
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, particles, text(T_CONVEX), NqPTGA_ExtensionMethod,
                    "NqParticleMakeConvex", NqTAG_END);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, particles, text(T_TOSDS), NqPTGA_ExtensionMethod,
                    "NqParticleToSDS", NqTAG_END);
    return 1;
}
