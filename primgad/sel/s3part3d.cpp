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

NqCLASSREG part3d_reg;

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

NqPART3DTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqPART3DTOOLDATA *)NqCL_IADDR(cl, obj); }

char *text(int n) { return NqClassRegText(&part3d_reg, n); }

using s3partaxis::to_abs;
using s3util::set_one;
using s3util::unmap;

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

// ---- instance methods ----

void hand_unit_converter(NqPART3DTOOLDATA *d, NqOBJ *layer)
{
    NqOBJ *converter = NULL;
    NqGetAttrs(layer, NqLAYA_UnitConverter, &converter, NqTAG_END);
    if (d->gad_size) set_one(d->gad_size, NqVCGA_UnitConverter, converter);
}

#define AT(f) offsetof(NqPART3DTOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
const std::vector<size_t> widgets = {AT(gad_size), AT(gad_roll), AT(gad_ortho)};
const std::vector<size_t> stated = {AT(gad_size)};
#undef AT

// A layer given hands its unit converter to the Size field.
void take_layer(NqPART3DTOOLDATA *d, NqTAG *tags)
{
    NqTAG *layer = NqTagFind(NqPTGA_Layer, tags);
    if (layer && layer->value) hand_unit_converter(d, (NqOBJ *)layer->value);
}

void destroy(NqOBJ *obj, NqPART3DTOOLDATA *d)
{
    s3util::close_drag_step(d->prims, d->undo_active);
    if (d->gad_size) {
        set_one(d->gad_size, NqVCGA_UnitConverter, NULL);
        unmap(obj, d->gad_size, Nq3DPATGM_SIZE);
    }
    if (d->gad_roll) unmap(obj, d->gad_roll, Nq3DPATGM_ROLL);
    if (d->gad_ortho) unmap(obj, d->gad_ortho, Nq3DPATGM_ORTHOGONAL);
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    d->packer = NULL;
}

// A creation that fails deletes what it made, the base's buttons and separators and the object
// included: they belong to the window.
void *fail_creation(NqOBJ *obj, NqPART3DTOOLDATA *d)
{
    destroy(obj, d);
    for (NqOBJ **g : {&d->gad_size, &d->gad_roll, &d->gad_ortho}) {
        if (*g) NqObjectDelete(*g);
        *g = NULL;
    }
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

NqOBJ *new_button(NqOBJ *bar, NqPART3DTOOLDATA *d, const IconData &icon, int label, int tip, int method,
                  const char *help)
{
    NqOBJ *b = NqNewPrimgadButton(bar, d->window, d->packer, (void *)&icon, 24, 24, 8, text(label), text(tip), method);
    if (b)
        NqSetAttrs(b, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceObj, bar, NqWGA_DragSourceData,
                   NqIntToWord(method), NqWGA_HelpURL, help, NqTAG_END);
    return b;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3bar::create_base(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqPART3DTOOLDATA *d = data_of(cl, o);
    if (NqTAG *t = NqTagFind(NqWGA_Parent, tags)) d->window = (NqOBJ *)t->value;
    NqINT orientation = 1;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqWGA_Orientation, &orientation, NqTAG_END);
    if (!d->packer) return fail_creation(o, d);
    NqSendMsgA(d->packer, NqRM_REF, NULL);
    const NqINT anchor = orientation == 1 ? 7 : 9;

    d->gad_roll = new_button(o, d, roll_icon, T_ROLL, T_ROLL_TIP, Nq3DPATGM_ROLL, "tools/miscellaneous/ParticleRoll");
    if (!d->gad_roll) return fail_creation(o, d);
    d->gad_ortho = new_button(o, d, ortho_icon, T_ORTHOGONAL, T_ORTHOGONAL_TIP, Nq3DPATGM_ORTHOGONAL,
                              "tools/miscellaneous/ParticleOrthogonal");
    if (!d->gad_ortho) return fail_creation(o, d);
    d->gad_size = (NqOBJ *)NqObjectCreate(NqCLID_VECTORGADGET, NqWGA_Parent, d->window, NqGA_Text, text(T_SIZE),
                                          NqGA_ToolTip, text(T_SIZE_TIP), NqWGA_HelpURL, SIZE_HELP, NqTAG_END);
    if (!d->gad_size) return fail_creation(o, d);
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->gad_size, NqPA_Anchor, NqIntToWord(anchor), NqTAG_END);
    NqSendMsg(d->gad_size, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(Nq3DPATGM_SIZE),
              NqTAG_END);
    s3bar::follow_set(d, layout, {d->gad_size, d->gad_roll, d->gad_ortho}, {d->gad_size}, tags, true, NULL);
    take_layer(d, tags);
    return o;
}

// The Size field shows the radii of the first particle taken and, per axis, whether another
// particle's radius differs.
void *update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    NqPART3DTOOLDATA *d = data_of(cl, obj);
    NqOBJ *list = NULL;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list || !d->gad_size) return obj;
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
    return obj;
}

// The change code of a transformation.
constexpr NqINT TRANSFORMED = 18;

// The changes that move, add or remove particles or change their axes; the base's toggles are
// not refreshed by this bar.
bool needs_update(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqPRIMA_Points:
    case NqPRIMA_Matrix:
    case NqPRIMA_PointCount:
    case NqPAA_Count:
    case TRANSFORMED:
    case NqPRIMM_TRANSFORM:
    case NqPA3DA_Particles:
    case NqPA3DA_Size: return true;
    default: return false;
    }
}

// A change of the Size field: its press opens the drag's undo step, its release or loss of
// focus closes it, every change writes the radii.
void *size_changed(NqOBJ *obj, NqPART3DTOOLDATA *d, NqINT event, const NqVECTGVAL *size)
{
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

// A dragged button as a macro object, recorded the first time it is dragged.
void *drag(NqINT id)
{
    const bool roll = id == Nq3DPATGM_ROLL;
    if (!roll && id != Nq3DPATGM_ORTHOGONAL) return NULL;
    return s3bar::named_macro(part3d_reg.app, text(roll ? T_MACRO_LABEL_ROLL : T_MACRO_LABEL_ORTHOGONAL),
                              text(roll ? T_MACRO_NAME_ROLL : T_MACRO_NAME_ORTHOGONAL),
                              roll ? "NqPart3DRoll" : "NqPart3DMakeOrthogonal");
}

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

static void *part3d_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    void *answer;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widgets, stated, &answer)) {
        if (method == NqRM_SET) take_layer(data_of(cl, obj), (NqTAG *)p3);
        return answer;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&part3d_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqPART3DTOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, p1, p2, p3);
    case NqPTGM_NEEDSUPDATE: return NqIntToWord(needs_update(NqWordToInt(p3)));
    case Nq3DPATGM_SIZE: return size_changed(obj, d, NqWordToInt(p1), (const NqVECTGVAL *)p3);
    case Nq3DPATGM_ROLL:
    case Nq3DPATGM_ORTHOGONAL:
        if (NqWordToInt(p1) == NqOGM_GADGETUP)
            s3util::run_on_prims(part3d_reg.app, d->prims,
                                 method == Nq3DPATGM_ROLL ? "NqPart3DRoll" : "NqPart3DMakeOrthogonal", NULL);
        return obj;
    case NqPTGM_DRAG: return drag(NqWordToInt(p3));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegister3DParticleEditToolGadgetClass(NqAPP *app)
{
    if (part3d_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqClassFind(NqCLID_PRIMTOOLGADGET)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_3DPARTICLEEDITTOOLGADGET,
                                   part3d_dispatch,
                                   (int)sizeof(NqPART3DTOOLDATA),
                                   "s3part3d",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (NqClassRegister(app, &def, &part3d_reg) != 1) return 0;
    void *particles = NqIntToWord(NqCLID_PARTICLE3D);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqPart3DMakeOrthogonal", NqPa3DNormalize);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, particles, text(T_ORTHOGONAL),
                    NqPTGA_ExtensionMethod, "NqPart3DMakeOrthogonal", NqTAG_END);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqPart3DRoll", NqPa3DRollXYZ);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, particles, text(T_ROLL), NqPTGA_ExtensionMethod,
                    "NqPart3DRoll", NqTAG_END);
    return 1;
}
