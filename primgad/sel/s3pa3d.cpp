// The 3D particle edit tool bar (2450, "s3part3d"): after the base's RT and WF toggles, Roll
// XYZ, Orthogonal and the Size field.
//
// Roll XYZ and Orthogonal record the lock, their extension method and the release on
// "NqCurrentPrims" and can be dragged off the bar as macros. The Size field writes the axes of
// the selected particles straight, under the primitive layer's lock, one drag being one undo
// step; a relative drag moves each particle's radius from its own value.
#include "selgad/s3pa3d.h"

#include <math.h>
#include <stdio.h>

#include "core/nqcoordsys.h"
#include "core/nqvector.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqparticles.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3bar.h"
#include "s3partaxis.h"
#include "s3util.h"

namespace {

enum {
    T_SIZE,
    T_SIZE_TIP,
    T_ROLL,
    T_ROLL_TIP,
    T_ORTHOGONAL,
    T_ORTHOGONAL_TIP,
    T_MACRO_LABEL_ROLL,
    T_MACRO_NAME_ROLL,
    T_MACRO_LABEL_ORTHOGONAL,
    T_MACRO_NAME_ORTHOGONAL,
    T_COUNT
};

NqLOCALE texts[T_COUNT] = {
    {(char *)"Size", (char *)"Size", 0},
    {(char *)"SizeTip", (char *)"Defines the 3 radius values (h, w, d) of selected particles", 0},
    {(char *)"RollXYZ", (char *)"Roll XYZ", 0},
    {(char *)"RollXYZTip", (char *)"Changes x axis to y, y to z and z to x for selected particles", 0},
    {(char *)"Orthogonal", (char *)"Orthogonal", 0},
    {(char *)"OrthogonalTip", (char *)"Makes x,y and z axis of selected particles perpendicular to each other", 0},
    {(char *)"MacroLabelRoll", (char *)"Roll", 0},
    {(char *)"MacroNameRoll", (char *)"Particle Axis Roll", 0},
    {(char *)"MacroLabelOrthogonal", (char *)"Orthogonal", 0},
    {(char *)"MacroNameOrthogonal", (char *)"Make Particles Orthogonal", 0},
};

const char SIZE_HELP[] = "models/geometrics/primitives/ParticleObjects";

const char *p3droll_xpm[] = {
    "24 24 4 1",
    ". c None",
    "# c #000000",
    "r c #FF0000",
    "g c #00C000",
    "........................",
    "........................",
    "...........g............",
    "...........g............",
    ".........##g............",
    ".......##..g............",
    ".....##....g............",
    ".....#.....g............",
    "....#......g............",
    "...#.......g............",
    "...#.......g............",
    "...#.......g............",
    "...........#rrrrrrrrrr..",
    "...#......#........#....",
    "...#.....#.........#....",
    "...#....#.........#.....",
    "....#..#..........#.....",
    ".....##..........#......",
    ".....##.........#.......",
    "....#..##......#........",
    ".........#####..........",
    "........................",
    "........................",
    "........................",
};
const char *p3dortho_xpm[] = {
    "24 24 3 1",
    ". c None",
    "# c #000000",
    "o c #FF0000",
    "........................",
    "........................",
    "........................",
    ".....#..................",
    ".....#..................",
    ".....#..................",
    ".....#..................",
    ".....#..................",
    ".....#..................",
    ".....#..................",
    ".....#.......#..........",
    ".....#......#...........",
    ".....#.....#............",
    ".....#....#.............",
    ".....ooooo..............",
    ".....#..#o..............",
    ".....#.#.o..............",
    ".....##..o..............",
    ".....################...",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};

using s3util::IconData;
const IconData roll_icon = {"nqselgad/p3droll", p3droll_xpm};
const IconData ortho_icon = {"nqselgad/p3dortho", p3dortho_xpm};

using s3partaxis::to_abs;

// ---- the particles ----

// The radii of a particle: its axes' lengths in absolute space.
NqVECTOR radii_of(NqOBJ *o, const NqVECTOR *particle)
{
    NqVECTOR r;
    NqFLOAT *out[3] = {&r.r, &r.s, &r.t};
    for (int k = 0; k < 3; k++) {
        NqVECTOR a = to_abs(o, particle[k + 1]);
        *out[k] = VLen(&a);
    }
    return r;
}

NqFLOAT component(const NqVECTOR &v, int k) { return k == 0 ? v.r : k == 1 ? v.s : v.t; }

// Sets the radii of the particles taken from the selection of `prims`: component k of `size`
// is the new radius of axis k + 1, or with its relative flag the step added to each particle's
// own radius; a relative step of 0 leaves the axis as it is. A radius is kept above 1e-9 times
// the axis's length; an axis too short to have a direction is left as it is.
void define_size(NqOBJ *prims, const NqVECTGVAL *size)
{
    NqOBJ *list = NULL;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return;
    s3partaxis::for_each_taken(list, NqCLID_PARTICLE3D, 4, [size](NqOBJ *o, NqINT i, const NqVECTOR *particle) {
        for (int k = 0; k < 3; k++) {
            const bool relative = size->relative[k] != 0;
            const NqFLOAT value = component(size->value, k);
            if (relative && value == 0) continue;
            NqVECTOR v = to_abs(o, particle[k + 1]);
            const NqFLOAT s = PMul(&v, &v);
            if (s > 1e-30) {
                const NqFLOAT radius = relative ? sqrt(s) + value : value;
                NqFLOAT f = radius / sqrt(s);
                if (f < 1e-9) f = 1e-9;
                VFMul(&v, f);
            }
            NqSendMsgA3(o, NqPA3DM_SETAXIS, NqIntToWord(i), NqIntToWord(k + 1), &v);
        }
        return true;
    });
    NqSendMsg(prims, NqMM_CHANGED, NqPRIMA_Points, NqIntToWord(0), NqTAG_END);
}

// Runs `edit` on each particle taken from the selection of `layer` inside one undo step of the
// layer, the selection held under its shared lock; then tells the layer's dependents. With no
// particle taken nothing changes, and the error line says so, naming the operation `what`.
template <typename Edit>
void edit_selected(NqOBJ *layer, const char *what, Edit edit)
{
    int taken = 0;
    NqOBJ *list = NULL;
    if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    s3partaxis::for_each_taken(list, NqCLID_PARTICLE3D, 4, [&](NqOBJ *o, NqINT i, const NqVECTOR *particle) {
        taken++;
        NqVECTOR axes[3];
        for (int k = 0; k < 3; k++) axes[k] = to_abs(o, particle[k + 1]);
        edit(particle[0], axes);
        for (int k = 0; k < 3; k++) NqSendMsgA3(o, NqPA3DM_SETAXIS, NqIntToWord(i), NqIntToWord(k + 1), &axes[k]);
        return true;
    });
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    if (!taken) {
        NqError("%s: the selection holds no 3D particle (in point editing, none is selected): nothing turns", what);
        return;
    }
    NqSendMsg(layer, NqMM_CHANGED, NqPRIMA_Points, NqIntToWord(0), NqTAG_END);
}

// The Size field shows the radii of the first particle taken and, per axis, whether another
// particle's radius differs.
void refresh(NqOBJ *, void *rec, NqOBJ *list)
{
    NqPART3DTOOLDATA *d = (NqPART3DTOOLDATA *)rec;
    if (!d->gad_size) return;
    NqVECTOR first = {0, 0, 0};
    bool taken = false;
    int mask = 0;
    s3partaxis::for_each_taken(list, NqCLID_PARTICLE3D, 4, [&](NqOBJ *o, NqINT, const NqVECTOR *particle) {
        const NqVECTOR r = radii_of(o, particle);
        if (!taken) {
            first = r;
            taken = true;
            return true;
        }
        for (int k = 0; k < 3; k++)
            if (fabs(component(first, k) - component(r, k)) > 1e-10) mask |= 1 << k;
        return mask != 7;
    });
    NqSetAttrs(d->gad_size, NqVCGA_Vector, &first, NqVCGA_ConflictX, NqIntToWord(mask & 1), NqVCGA_ConflictY,
               NqIntToWord((mask & 2) != 0), NqVCGA_ConflictZ, NqIntToWord((mask & 4) != 0), NqTAG_END);
}

// The change code of a transformation.
constexpr NqINT TRANSFORMED = 18;

// The changes that move, add or remove particles or change their axes; the base's toggles are
// not refreshed by this bar.
const NqINT watched[] = {0,           NqPRIMA_Points,    NqPRIMA_Matrix,    NqPRIMA_PointCount, NqPAA_Count,
                         TRANSFORMED, NqPRIMM_TRANSFORM, NqPA3DA_Particles, NqPA3DA_Size};

// A change of the Size field: its press opens the drag's undo step, its release or loss of
// focus closes it, every change writes the radii.
void *size_changed(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    NqPART3DTOOLDATA *d = (NqPART3DTOOLDATA *)rec;
    const NqINT event = NqWordToInt(p1);
    const NqVECTGVAL *size = (const NqVECTGVAL *)p3;
    if (!d->prims) return obj;
    if (event == NqOGM_GADGETDOWN && !d->undo_active) {
        NqSendMsgA(d->prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(d->prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
        NqSendMsgA(d->prims, NqOLAYM_RELEASE, NULL);
        d->undo_active = 1;
    }
    if (size) {
        NqSendMsgA(d->prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
        define_size(d->prims, size);
        NqSendMsgA(d->prims, NqOLAYM_RELEASE, NULL);
    }
    if (event == NqOGM_GADGETUP || event == NqOGM_INACTIVE) s3util::close_drag_step(d->prims, d->undo_active);
    return obj;
}

#define AT(f) offsetof(NqPART3DTOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};

// Roll XYZ and Orthogonal (which do not follow the bar's state) record their extension method
// on their release and are dragged as macros named by whole catalogue texts; the Size field
// takes the layer's unit converter.
const s3bar::Row rows[] = {
    s3bar::button(Nq3DPATGM_ROLL, T_ROLL, T_ROLL_TIP)
        .showing(&roll_icon)
        .help_at("tools/miscellaneous/ParticleRoll")
        .on_prims("NqPart3DRoll")
        .dragged_named(T_MACRO_LABEL_ROLL, T_MACRO_NAME_ROLL)
        .own_state()
        .kept_at(AT(gad_roll)),
    s3bar::button(Nq3DPATGM_ORTHOGONAL, T_ORTHOGONAL, T_ORTHOGONAL_TIP)
        .showing(&ortho_icon)
        .help_at("tools/miscellaneous/ParticleOrthogonal")
        .on_prims("NqPart3DMakeOrthogonal")
        .dragged_named(T_MACRO_LABEL_ORTHOGONAL, T_MACRO_NAME_ORTHOGONAL)
        .own_state()
        .kept_at(AT(gad_ortho)),
    s3bar::widget_row(Nq3DPATGM_SIZE, NqCLID_VECTORGADGET, T_SIZE, T_SIZE_TIP)
        .help_at(SIZE_HELP)
        .converting(NqVCGA_UnitConverter)
        .anchored_by_orientation()
        .handled_by(size_changed)
        .kept_at(AT(gad_size)),
};
#undef AT

// A bar closed in the middle of a drag closes the drag's undo step.
void release(NqOBJ *, void *rec)
{
    NqPART3DTOOLDATA *d = (NqPART3DTOOLDATA *)rec;
    s3util::close_drag_step(d->prims, d->undo_active);
}

void installed(NqAPP *, s3bar::Bar *bar);

s3bar::Bar part3d_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqPART3DTOOLDATA>("s3part3d", NqCLID_3DPARTICLEEDITTOOLGADGET, 0, rows, texts,
                                                       &layout, watched, s3bar::count_of(watched));
    b.own_drags_only = true;
    b.watched_only = true;
    b.refresh = refresh;
    b.release = release;
    b.after_register = installed;
    return b;
}();

} // namespace

void *NqPa3DRollXYZ(NqOBJ *layer, void *, void *, void *)
{
    edit_selected(layer, "Roll XYZ", [](const NqVECTOR &, NqVECTOR axes[3]) {
        const NqVECTOR first = axes[0];
        axes[0] = axes[1];
        axes[1] = axes[2];
        axes[2] = first;
    });
    return NqIntToWord(1);
}

void *NqPa3DNormalize(NqOBJ *layer, void *, void *, void *)
{
    edit_selected(layer, "Orthogonal", [](const NqVECTOR &origin, NqVECTOR axes[3]) {
        NqFLOAT lengths[3];
        for (int k = 0; k < 3; k++) lengths[k] = VLen(&axes[k]);
        NqCOORDSYS cs;
        NqCsSet(&cs, &origin, &axes[0], &axes[1], &axes[2]);
        NqCsNormalize(&cs);
        const NqVECTOR *unit[3] = {&cs.hor, &cs.vert, &cs.norm};
        for (int k = 0; k < 3; k++) {
            axes[k] = *unit[k];
            VFMul(&axes[k], lengths[k]);
        }
    });
    return NqIntToWord(1);
}

namespace {

void installed(NqAPP *, s3bar::Bar *bar)
{
    void *particles = NqIntToWord(NqCLID_PARTICLE3D);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqPart3DMakeOrthogonal", NqPa3DNormalize);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, particles, NqClassRegText(&bar->reg, T_ORTHOGONAL),
                    NqPTGA_ExtensionMethod, "NqPart3DMakeOrthogonal", NqTAG_END);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqPart3DRoll", NqPa3DRollXYZ);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, particles, NqClassRegText(&bar->reg, T_ROLL),
                    NqPTGA_ExtensionMethod, "NqPart3DRoll", NqTAG_END);
}

} // namespace

int NqRegister3DParticleEditToolGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &part3d_bar); }
