// The particle tool bar (1420, "s3partic"), a bar of the bar scheme (primgad/s3bar.h): after
// the base's RT and WF toggles, the base's Delete button, Vertex Paint (only while a painter
// interactor class is set), Convex and Surface.
//
// No button edits the scene itself: Vertex Paint records the start of the painter interactor on
// "NqCurrentLayer", Convex and Surface record the lock, the conversion and the release on
// "NqCurrentPrims", and the recorder runs what it records. Delete, Convex and Surface can be
// dragged off the bar as macros.
#include "selgad/s3partic.h"

#include <stddef.h>

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqparticles.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "primgad/s3bar.h"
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

const s3bar::Icon vertexpaint_icon = {"nqselgad/vertexpaint", vertexpaint_xpm};
const s3bar::Icon pconv_icon = {"nqselgad/pconv", pconv_xpm};
const s3bar::Icon tosds_icon = {"nqselgad/tosds", tosds_xpm};

// ---- the class's painter ----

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

NqCLID painter() { return painter_clid; }
bool painter_set_up(const void *, NqTAG *) { return painter_clid != 0; }

// ---- the rows ----

#define AT(f) offsetof(NqPARTICLETOOLDATA, f)
// Vertex Paint is enabled while something is selected (the class's query); its click starts the
// painter on the current layer, run by the recorder. Only the bar's Vertex Paint takes the bar's
// disabled and conflict state.
const s3bar::Row rows[] = {
    s3bar::base_button(NqPTGM_DELETESELECTED, NqPTGM_MAKEDELETESELECTED)
        .help_at("tools/miscellaneous/Delete")
        .on_prims("NqPrimDeletePoints")
        .dragged_named(T_MACRO_LABEL, T_MACRO_NAME),
    s3bar::button(NqPATGM_PARTICLECOLOR, T_VERTEX_PAINTER, T_VERTEX_PAINTER_TIP)
        .showing(&vertexpaint_icon)
        .help_at("tools/3dpainting/VertexPainterTool")
        .made_when(painter_set_up)
        .starting_now(painter)
        .asking(NqPATGCM_QUERYPARTICLECOLOR)
        .self_checked()
        .kept_at(AT(gad_vertp)),
    s3bar::button(NqPATGM_CONVEX, T_CONVEX, T_CONVEX_TIP)
        .showing(&pconv_icon)
        .on_prims("NqParticleMakeConvex")
        .dragged_named(T_CONVEX, T_CONVEX)
        .own_state()
        .kept_at(AT(gad_conv)),
    s3bar::button(NqPATGM_TOSDS, T_TOSDS, T_TOSDS_TIP)
        .showing(&tosds_icon)
        .on_prims("NqParticleToSDS")
        .dragged_named(T_TOSDS, T_TOSDS)
        .own_state()
        .kept_at(AT(gad_tosds)),
};
#undef AT

// The class's query: Vertex Paint wants a selection.
bool own(NqCLASS *, NqOBJ *, int method, void *p1, void *, void *, void **answer)
{
    if (method != NqPATGCM_QUERYPARTICLECOLOR) return false;
    *answer = NqIntToWord(NqWordToInt(p1) != 0);
    return true;
}

const s3bar::Layout layout = s3bar::record_layout<NqPARTICLETOOLDATA>();

s3bar::Bar bar = [] {
    s3bar::Bar b = {"s3partic", NqCLID_PARTICLETOOLGADGET,      0, rows, 4, texts, T_COUNT, -1, NULL, 0, NULL, {},
                    &layout,    (int)sizeof(NqPARTICLETOOLDATA)};
    b.own = own;
    b.attrs = own_rows;
    return b;
}();

char *text(int n) { return NqClassRegText(&bar.reg, n); }

} // namespace

void *NqPaDefineParticleColor(NqOBJ *layer, void *, void *, void *)
{
    return NqIntToWord(NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(painter_clid)) != NULL);
}

int NqRegisterParticleToolSpecificGadgetClass(NqAPP *app)
{
    if (bar.reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqRegisterParticle1DClass(app) || !NqRegisterParticle2DClass(app) ||
        !NqRegisterParticle3DClass(app))
        return 0;
    NqOBJ *base = (NqOBJ *)NqClassFind(NqCLID_PRIMTOOLGADGET);
    if (!base) return 0;
    if (s3bar::register_bar(app, &bar) != 1) return 0;
    void *particles = NqIntToWord(NqCLID_PARTICLES);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, particles, text(T_METHOD_DELETE),
                    NqPTGA_ExtensionMethod, "NqPrimDeletePoints", NqPTGA_QueryObject, base, NqPTGA_QueryMethod,
                    NqIntToWord(NqPTGCM_QUERYDELETE), NqPTGA_QueryId, NqIntToWord(NqPATGA_QueryDeleteId), NqTAG_END);
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)"NqDefineParticleColor", NqPaDefineParticleColor);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, particles, text(T_METHOD_PARTICLE_COLOR),
                    NqPTGA_ExtensionMethod, "NqDefineParticleColor", NqPTGA_ExtensionTarget,
                    NqIntToWord(NqPTGT_CURRENTLAYER), NqPTGA_QueryObject, (NqOBJ *)bar.reg.cl, NqPTGA_QueryMethod,
                    NqIntToWord(NqPATGCM_QUERYPARTICLECOLOR), NqPTGA_QueryId,
                    NqIntToWord(NqPATGCA_QueryParticleColorId), NqTAG_END);
    // The two conversions, added to the primitive layer once, however often this is called.
    if (!NqRegisterParticleConversions(app)) return 0;
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, particles, text(T_CONVEX), NqPTGA_ExtensionMethod,
                    "NqParticleMakeConvex", NqTAG_END);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, particles, text(T_TOSDS), NqPTGA_ExtensionMethod,
                    "NqParticleToSDS", NqTAG_END);
    return 1;
}
