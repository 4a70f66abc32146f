// The skeleton-map tool bar (1914, "s3skelmap"): Bind, Unbind, Select and Deselect buttons and
// the fidelity and weight fields behind the base's buttons, for a selection of skeletons and
// other objects. The widgets record (and so run) the six operations of the primitive layer
// defined here, which act on every pair of a selected skeleton and another selected object.
#include "selgad/s3skelmap.h"

#include <stddef.h>

#include <new>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqskeleton.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3bar.h"
#include "s3util.h"

namespace {

enum {
    T_BIND,
    T_BIND_TIP,
    T_UNBIND,
    T_UNBIND_TIP,
    T_FIDELITY,
    T_FIDELITY_TIP,
    T_WEIGHT,
    T_WEIGHT_TIP,
    T_SELECT,
    T_SELECT_TIP,
    T_DESELECT,
    T_DESELECT_TIP,
    T_BIND_MENU,
    T_UNBIND_MENU,
    T_SELECT_MENU,
    T_DESELECT_MENU,
    T_COUNT
};

NqLOCALE texts[T_COUNT] = {
    {(char *)"Bind", (char *)"Bind", 0},
    {(char *)"BindTip", (char *)"Bind the selected points to the selected bones", 0},
    {(char *)"UnBind", (char *)"Unbind", 0},
    {(char *)"UnBindTip", (char *)"Unbind the selected points from the selected bones", 0},
    {(char *)"Fidelity", (char *)"Fidelity", 0},
    {(char *)"FidelityTip", (char *)"Define fidelity for the selected points/bone", 0},
    {(char *)"Weight", (char *)"Weight", 0},
    {(char *)"WeightTip", (char *)"Weight", 0},
    {(char *)"Select", (char *)"Select", 0},
    {(char *)"SelectTip", (char *)"Select the points mapped to the selected bones", 0},
    {(char *)"DeSelect", (char *)"Deselect", 0},
    {(char *)"DeSelectTip", (char *)"Deselect the points mapped to the selected bones", 0},
    {(char *)"BindPointsMenu", (char *)"Bind Selected Points", 0},
    {(char *)"UnBindpointsMenu", (char *)"Unbind Selected Points", 0},
    {(char *)"SelectMenu", (char *)"Select Bone-Bound Points", 0},
    {(char *)"DeSelectMenu", (char *)"Deselect Bone-Bound Points", 0},
};

NqAPP *skelmap_app = NULL;

const char HELP_URL[] = "tools/construction/skelmap";
const char EMTH_BIND[] = "NqSkelMapBind";
const char EMTH_UNBIND[] = "NqSkelMapUnBind";
const char EMTH_SELECT[] = "NqSkelMapSelect";
const char EMTH_DESELECT[] = "NqSkelMapDeselect";
const char EMTH_FIDELITY[] = "NqSkelMapFidelity";
const char EMTH_WEIGHT[] = "NqSkelMapWeight";

// 24 x 24 pictures, one character a pixel: a shaded bone and a point, linked, cut loose,
// framed or crossed out.
const char *skmapattach_xpm[] = {
    "24 24 14 1",
    ". c None",
    "# c #000000",
    "a c #402030",
    "b c #503030",
    "c c #604030",
    "d c #705030",
    "e c #806030",
    "f c #907030",
    "g c #a08030",
    "h c #b09030",
    "i c #c0a030",
    "j c #d0b030",
    "k c #e0c030",
    "l c #f0d030",
    "........................",
    "..................###...",
    ".................#...#..",
    "...####.........#.lll.#.",
    "...####.........#llll.#.",
    "...####.........#llll.#.",
    "...####........jk#ll.#..",
    ".......#......jjkk###...",
    "........#....ijjjj......",
    ".........#..hijjj.......",
    "..........#ghiiii.......",
    "..........fghhh.........",
    ".........ffggg..........",
    "........effff...........",
    ".......defff............",
    "......cdeee.............",
    "...###cdddd.............",
    "..#.bb#cc...............",
    ".#.abbb#................",
    ".#.abbb#................",
    ".#.aaa.#................",
    "..#...#.................",
    "...###..................",
    "........................",
};
const char *skmapdetach_xpm[] = {
    "24 24 13 1",
    ". c None",
    "# c #000000",
    "a c #402030",
    "b c #513130",
    "c c #624230",
    "d c #735330",
    "e c #846430",
    "f c #957530",
    "g c #a68630",
    "h c #b79730",
    "i c #c8a830",
    "j c #d9b930",
    "k c #eaca30",
    "........................",
    "..................###...",
    ".................#...#..",
    "...####.........#.kkk.#.",
    "...####.........#kkkk.#.",
    "...####.........#kkkk.#.",
    "...####........jj#kk.#..",
    "..............ijjj###...",
    "........#...#hijjj......",
    ".........#.#ghiii.......",
    "..........#gghhhh.......",
    ".........#f#ggg.........",
    "........#efg#g..........",
    "........defff...........",
    ".......ddeee............",
    "......cdddd.............",
    "...###cdddd.............",
    "..#.ab#cc...............",
    ".#.abbb#................",
    ".#.aaaa#................",
    ".#.aaa.#................",
    "..#...#.................",
    "...###..................",
    "........................",
};
const char *skmapselect_xpm[] = {
    "24 24 4 1",
    ". c None",
    "# c #000000",
    "a c #402030",
    "b c #f0d030",
    "........................",
    "..................###...",
    ".................#...#..",
    "...####.........#.bbb.#.",
    "...####.........#bbbb.#.",
    "...####.........#bbbb.#.",
    "...####........bb#bb.#..",
    "..............bbbb###...",
    ".............bbbbb......",
    "............bbbbb.......",
    "..........abbbbbb.......",
    "..........abbbb.........",
    ".........aabbb..........",
    "........aaaaa...........",
    ".......aaaaa............",
    "......aaaaa.............",
    "...###aaaaa.............",
    "..#.aa#aa.....########..",
    ".#.aaaa#......#......#..",
    ".#.aaaa#......#......#..",
    ".#.aaa.#......#......#..",
    "..#...#.......########..",
    "...###..................",
    "........................",
};
const char *skmapdeselect_xpm[] = {
    "24 24 3 1",
    ". c None",
    "# c #000000",
    "a c #a08030",
    "........................",
    "..................###...",
    ".................#...#..",
    "...####.........#.aaa.#.",
    "...####.........#aaaa.#.",
    "...####.........#aaaa.#.",
    "...####........aa#aa.#..",
    "..............aaaa###...",
    ".............aaaaa......",
    "............aaaaa.......",
    "..........aaaaaaa.......",
    "..........aaaaa.........",
    ".........aaaaa..........",
    "........aaaaa...........",
    ".......aaaaa............",
    "......aaaaa....#....#...",
    "...###aaaaa.....#..#....",
    "..#.aa#aa........##.....",
    ".#.aaaa#.........##.....",
    ".#.aaaa#........#..#....",
    ".#.aaa.#.......#....#...",
    "..#...#.................",
    "...###..................",
    "........................",
};

using s3util::IconData;

const IconData attach_icon = {"nqselgad/skmapattach", skmapattach_xpm};
const IconData detach_icon = {"nqselgad/skmapdetach", skmapdetach_xpm};
const IconData select_icon = {"nqselgad/skmapselect", skmapselect_xpm};
const IconData deselect_icon = {"nqselgad/skmapdeselect", skmapdeselect_xpm};

bool is_skeleton(NqOBJ *o) { return o && NqObjectIsOfKind(o, NqCLID_SKELETON); }

// ---- queries ----

// 1 when the list of NqSELECTED nodes holds an object of kind `clid` and an object of another kind.
void *mixes(NqLIST *nodes, NqCLID clid)
{
    bool of_kind = false, other = false;
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        (NqObjectIsOfKind(o, clid) ? of_kind : other) = true;
    }
    return NqIntToWord(of_kind && other);
}

// Whether the bar applies to the selection of the select list `list`: objects of kind `clid`
// mixed with others.
void *is_active(NqCLID clid, NqOBJ *list)
{
    if (!list || !NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL)) return NqIntToWord(0);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    void *answer = mixes(nodes, clid);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return answer;
}

bool is_query(int method)
{
    switch (method) {
    case NqSKELMAPTGCM_QUERYBIND:
    case NqSKELMAPTGCM_QUERYUNBIND:
    case NqSKELMAPTGCM_QUERYFIDELITY:
    case NqSKELMAPTGCM_QUERYWEIGHT:
    case NqSKELMAPTGCM_QUERYSELECT:
    case NqSKELMAPTGCM_QUERYDESELECT: return true;
    default: return false;
    }
}

// ---- the operations of the primitive layer ----

// The selected skeletons and the other selected objects, read under the select list's shared
// lock (held by the caller).
struct Pairs {
    std::vector<NqOBJ *> skeletons, others;
};

Pairs selected_pairs(NqLIST *nodes)
{
    Pairs p;
    try {
        for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
            NqOBJ *o = ((NqSELECTED *)n)->object;
            if (o) (is_skeleton(o) ? p.skeletons : p.others).push_back(o);
        }
    } catch (const std::bad_alloc &) {
        NqError("Not enough memory");
        p = Pairs();
    }
    return p;
}

struct Operation {
    bool bracket;
    NqINT changed; // the tag the layer reports afterwards
    void (*pair)(NqOBJ *layer, NqOBJ *skeleton, NqOBJ *other, void *param);
};

// Runs `op` on every pair of a selected skeleton and another selected object of the primitive
// layer, skeletons in the outer loop; with nothing to pair it still reports its change (and
// opens and closes its undo bracket).
void *run_operation(NqOBJ *layer, const Operation &op, void *param)
{
    if (!layer) return NULL;
    if (op.bracket) NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list && NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL)) {
        NqLIST *nodes = NULL;
        NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        const Pairs p = selected_pairs(nodes);
        for (NqOBJ *skeleton : p.skeletons)
            for (NqOBJ *other : p.others) op.pair(layer, skeleton, other, param);
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    }
    if (op.bracket) NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsg(layer, NqMM_CHANGED, op.changed, NqIntToWord(0), NqTAG_END);
    return layer;
}

bool editing(NqOBJ *layer) { return NqSendMsgA3(layer, NqPLAYM_EDITING, NULL, NULL, NULL) != NULL; }

// While the layer edits points only the selected points are bound, else the whole object.
void bind_pair(NqOBJ *layer, NqOBJ *skeleton, NqOBJ *other, void *param)
{
    NqSendMsgA3(skeleton, editing(layer) ? NqSKM_BINDSELECTED : NqSKM_BINDOBJECTTOSKELETON, param, NULL, other);
}

void unbind_pair(NqOBJ *layer, NqOBJ *skeleton, NqOBJ *other, void *param)
{
    NqSendMsgA3(skeleton, editing(layer) ? NqSKM_UNBINDSELECTED : NqSKM_UNBINDOBJECTFROMSKELETON, param, NULL, other);
}

void select_pair(NqOBJ *, NqOBJ *skeleton, NqOBJ *other, void *)
{
    NqSendMsgA3(skeleton, NqSKM_SELECTTARGETPOINTS, NULL, NULL, other);
}

void deselect_pair(NqOBJ *, NqOBJ *skeleton, NqOBJ *other, void *)
{
    NqSendMsgA3(skeleton, NqSKM_DESELECTTARGETPOINTS, NULL, NULL, other);
}

// Writes a point value of the bindings of `other`'s selected points to `skeleton`'s selected
// bones from the field's record: an absolute value as it is, a relative one added to the
// pair's own value (a step of 0 writes nothing).
void set_point_value(NqOBJ *skeleton, NqOBJ *other, const NqFLOATGVAL *record, int get, int set)
{
    if (!record) return;
    NqFLOAT value = record->f;
    if (record->relative) {
        if (record->f == 0) return;
        NqINT conflict = 0;
        NqFLOAT own = 0;
        if (!NqSendMsgA3(skeleton, get, other, &conflict, &own)) return; // nothing bound to move
        value = own + record->f;
    }
    NqSendMsgA3(skeleton, set, other, NULL, &value);
}

void fidelity_pair(NqOBJ *, NqOBJ *skeleton, NqOBJ *other, void *param)
{
    set_point_value(skeleton, other, (const NqFLOATGVAL *)param, NqSKM_GETFIDELITYFROMSELECTED,
                    NqSKM_SETFIDELITYTOSELECTED);
}

void weight_pair(NqOBJ *, NqOBJ *skeleton, NqOBJ *other, void *param)
{
    set_point_value(skeleton, other, (const NqFLOATGVAL *)param, NqSKM_GETWEIGHTFROMSELECTED,
                    NqSKM_SETWEIGHTTOSELECTED);
}

// What an edited point value reports: the number of the root's transform, as other classes do
// after their own edits.
constexpr NqINT POINT_VALUE_CHANGED = NqRM_TRANSFORM;

const Operation bind_op = {true, NqSKM_BINDSELECTED, bind_pair};
const Operation unbind_op = {true, NqSKM_UNBINDSELECTED, unbind_pair};
const Operation select_op = {false, NqPRIMM_SELECTPRIMHANDLE, select_pair};
const Operation deselect_op = {false, NqPRIMM_SELECTPRIMHANDLE, deselect_pair};
const Operation fidelity_op = {true, POINT_VALUE_CHANGED, fidelity_pair};
const Operation weight_op = {true, POINT_VALUE_CHANGED, weight_pair};

void *emth_bind(NqOBJ *layer, void *, void *, void *p3) { return run_operation(layer, bind_op, p3); }
void *emth_unbind(NqOBJ *layer, void *, void *, void *p3) { return run_operation(layer, unbind_op, p3); }
void *emth_select(NqOBJ *layer, void *, void *, void *p3) { return run_operation(layer, select_op, p3); }
void *emth_deselect(NqOBJ *layer, void *, void *, void *p3) { return run_operation(layer, deselect_op, p3); }
void *emth_fidelity(NqOBJ *layer, void *, void *, void *p3) { return run_operation(layer, fidelity_op, p3); }
void *emth_weight(NqOBJ *layer, void *, void *, void *p3) { return run_operation(layer, weight_op, p3); }

// ---- the scratch arrays and the point values ----

// Stores `o` into a scratch array of `capacity` slots holding `count` objects, first growing
// it by a step when only two slots are left. An array that cannot grow keeps its block and
// capacity; what does not fit is left out (false).
bool store(NqOBJ **&array, int &capacity, int &count, NqOBJ *o)
{
    if (count >= capacity - 2) {
        const int grown = capacity + NqSKELMAP_SCRATCHSTEP;
        void *block =
            NqReAllocMem(array, (size_t)capacity * sizeof(NqOBJ *), (size_t)grown * sizeof(NqOBJ *), NqMEMF_CLEAR);
        if (block) {
            array = (NqOBJ **)block;
            capacity = grown;
        }
    }
    if (!array || count >= capacity) return false;
    array[count++] = o;
    return true;
}

enum PointValue { FIDELITY, WEIGHT };

// The value of `what` of the bindings of the selected points to the selected bones (the first
// pair's that answers), and whether the pairs disagree or one cannot answer. The select list
// is locked by the caller.
int point_value(NqSKELMAPTOOLDATA *d, NqLIST *nodes, int what, NqFLOAT *value)
{
    int skeletons = 0, others = 0;
    bool left_out = false;
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        const bool stored = is_skeleton(o) ? store(d->skelobj, d->skelcount, skeletons, o)
                                           : store(d->targetobj, d->targetcount, others, o);
        left_out = left_out || !stored;
    }
    if (left_out) NqError("Not enough memory");
    if (!skeletons || !others) return 0;
    const int get = what == FIDELITY ? NqSKM_GETFIDELITYFROMSELECTED : what == WEIGHT ? NqSKM_GETWEIGHTFROMSELECTED : 0;
    if (!get) NqError("Attribute not found");
    *value = 0;
    bool first = true;
    int conflict = 0;
    for (int s = 0; s < skeletons; s++) {
        for (int t = 0; t < others; t++) {
            NqINT pair_conflict = 0;
            NqFLOAT f = 0;
            if (!get || !NqSendMsgA3(d->skelobj[s], get, d->targetobj[t], &pair_conflict, &f)) {
                conflict = 1;
            } else if (first) {
                *value = f;
                first = false;
            } else if (f != *value) {
                conflict = 1;
            }
            if (pair_conflict) conflict = 1;
        }
    }
    return conflict;
}

// ---- instance methods ----

#define AT(field) offsetof(NqSKELMAPTOOLDATA, field)
const s3bar::Layout layout = {AT(window), AT(packer), s3bar::NO_SLOT, AT(prims)};

// A copy has no drag under way and scratch arrays of its own (had when it first reads a selection).
void forget_scratch(void *copy)
{
    NqSKELMAPTOOLDATA *c = (NqSKELMAPTOOLDATA *)copy;
    c->undo_active = 0;
    c->skelobj = c->targetobj = NULL;
    c->skelcount = c->targetcount = 0;
}

// An array that cannot be had now is tried again when the selection is first read.
void made(void *rec)
{
    NqSKELMAPTOOLDATA *d = (NqSKELMAPTOOLDATA *)rec;
    d->skelobj = (NqOBJ **)NqAllocMem(NqSKELMAP_SCRATCHSTEP * sizeof(NqOBJ *), NqMEMF_CLEAR);
    d->targetobj = (NqOBJ **)NqAllocMem(NqSKELMAP_SCRATCHSTEP * sizeof(NqOBJ *), NqMEMF_CLEAR);
    d->skelcount = d->skelobj ? NqSKELMAP_SCRATCHSTEP : 0;
    d->targetcount = d->targetobj ? NqSKELMAP_SCRATCHSTEP : 0;
}

// Opens or closes the layer's undo bracket of a field drag.
void undo_bracket(NqOBJ *prims, int method)
{
    NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(prims, method, NULL);
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
}

// Gives back the scratch arrays and closes the undo step of a field drag that has not ended.
void release(NqOBJ *, void *rec)
{
    NqSKELMAPTOOLDATA *d = (NqSKELMAPTOOLDATA *)rec;
    if (d->undo_active && d->prims) undo_bracket(d->prims, NqOLAYM_ENDATOMARYUNDO);
    d->undo_active = 0;
    if (d->skelobj) NqFreeMem(d->skelobj, (size_t)d->skelcount * sizeof(NqOBJ *));
    if (d->targetobj) NqFreeMem(d->targetobj, (size_t)d->targetcount * sizeof(NqOBJ *));
    d->skelobj = d->targetobj = NULL;
    d->skelcount = d->targetcount = 0;
}

// Shows point value `what` of the selection in `field`: the first pair's value, and whether
// the pairs disagree.
void show_point_value(NqSKELMAPTOOLDATA *d, NqLIST *nodes, NqOBJ *field, int what)
{
    NqINT disabled = 0;
    NqGetAttrs(field, NqGA_Disabled, &disabled, NqTAG_END);
    if (disabled) return;
    NqFLOAT value = 0.0;
    const int conflict = point_value(d, nodes, what, &value);
    NqSetAttrs(field, NqGA_Conflict, NqIntToWord(conflict), NqFLGA_Float, &value, NqTAG_END);
}

// After the rows' enabling: the point values of the selection.
void refresh(NqOBJ *, void *rec, NqOBJ *list)
{
    NqSKELMAPTOOLDATA *d = (NqSKELMAPTOOLDATA *)rec;
    if (!NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL)) return;
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    if (d->gFidelity) show_point_value(d, nodes, d->gFidelity, FIDELITY);
    if (d->gWeight) show_point_value(d, nodes, d->gWeight, WEIGHT);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
}

// A field's change: its press opens the drag's undo step, every event runs the operation with
// the field's record, the release (or loss of focus) closes the step.
template <const char *extmethod>
void *field_changed(NqOBJ *obj, void *rec, void *event, void *record)
{
    NqSKELMAPTOOLDATA *d = (NqSKELMAPTOOLDATA *)rec;
    if (!d->prims) return obj;
    const int code = NqWordToInt(event);
    if (code == NqOGM_GADGETDOWN && !d->undo_active) {
        undo_bracket(d->prims, NqOLAYM_BEGINATOMARYUNDO);
        d->undo_active = 1;
    }
    s3record::run_on_prims(skelmap_app, d->prims, extmethod, record, NqMCTP_FLOAT);
    if ((code == NqOGM_GADGETUP || code == NqOGM_INACTIVE) && d->undo_active) {
        undo_bracket(d->prims, NqOLAYM_ENDATOMARYUNDO);
        d->undo_active = 0;
    }
    return obj;
}

const NqTAG field_tags[] = {{NqFLGA_UseScaleCanvas, NqIntToWord(1)}, {}};

// Each widget asks the class whether the selection mixes skeletons with other objects and
// takes the bar's disabled and conflict states. A button's release records (and so runs) lock,
// its operation and release; Bind and Unbind are dragged as the macro named by their label
// twice. The two fields stand one above the other in a column of their own.
constexpr s3bar::Row pair_button(int method, int label, int tip, const IconData *icon, const char *extmethod, int query,
                                 size_t slot)
{
    return s3bar::button(method, label, tip)
        .showing(icon)
        .help_at(HELP_URL)
        .on_prims(extmethod)
        .asking(query)
        .self_checked()
        .kept_at(slot);
}
template <const char *extmethod>
constexpr s3bar::Row pair_field(int method, int label, int tip, int query, size_t slot)
{
    return s3bar::widget_row(method, NqCLID_FLOATGADGET, label, tip)
        .help_at(HELP_URL)
        .made_with(field_tags)
        .stacked_in_column()
        .anchored_at(9)
        .asking(query)
        .handled_by(field_changed<extmethod>)
        .kept_at(slot);
}

const s3bar::Row rows[] = {
    pair_button(NqSKELMAPTGM_BIND, T_BIND, T_BIND_TIP, &attach_icon, EMTH_BIND, NqSKELMAPTGCM_QUERYBIND, AT(gBind))
        .dragged_as(T_BIND),
    pair_button(NqSKELMAPTGM_UNBIND, T_UNBIND, T_UNBIND_TIP, &detach_icon, EMTH_UNBIND, NqSKELMAPTGCM_QUERYUNBIND,
                AT(gUnBind))
        .dragged_as(T_UNBIND),
    pair_button(NqSKELMAPTGM_SELECT, T_SELECT, T_SELECT_TIP, &select_icon, EMTH_SELECT, NqSKELMAPTGCM_QUERYSELECT,
                AT(gSelect))
        .drag_sourced(),
    pair_button(NqSKELMAPTGM_DESELECT, T_DESELECT, T_DESELECT_TIP, &deselect_icon, EMTH_DESELECT,
                NqSKELMAPTGCM_QUERYDESELECT, AT(gDeselect))
        .drag_sourced(),
    pair_field<EMTH_FIDELITY>(NqSKELMAPTGM_FIDELITY, T_FIDELITY, T_FIDELITY_TIP, NqSKELMAPTGCM_QUERYFIDELITY,
                              AT(gFidelity)),
    pair_field<EMTH_WEIGHT>(NqSKELMAPTGM_WEIGHT, T_WEIGHT, T_WEIGHT_TIP, NqSKELMAPTGCM_QUERYWEIGHT, AT(gWeight)),
};
#undef AT

const NqINT watched[] = {NqSKM_BINDSELECTED,          NqSKM_UNBINDSELECTED,      NqSKM_SELECTTARGETPOINTS,
                         NqSKM_SETFIDELITYTOSELECTED, NqSKM_SETWEIGHTTOSELECTED, NqSKM_BINDSKELETONBYVOLUME,
                         NqSKM_BINDSKELETONNEAREST,   NqSKM_UNBINDSKELETON};

// The queries and the activity of the class.
bool own(NqCLASS *, NqOBJ *, int method, void *p1, void *, void *p3, void **answer)
{
    if (is_query(method)) {
        *answer = mixes((NqLIST *)p3, NqCLID_SKELETON);
        return true;
    }
    if (method == NqPTGCM_ISACTIVE) {
        *answer = is_active((NqCLID)NqWordToInt(p1), (NqOBJ *)p3);
        return true;
    }
    return false;
}

// The six operations of the primitive layer, four of them tools of primitives.
void installed(NqAPP *app, s3bar::Bar *bar)
{
    skelmap_app = app;
    struct Tool {
        const char *extmethod;
        NqEXTENSIONMETHODFUNC function;
        int label; // -1: no tool entry
        int query, queryid;
    };
    const Tool tools[] = {
        {EMTH_BIND, emth_bind, T_BIND_MENU, NqSKELMAPTGCM_QUERYBIND, NqSKELMAPTGCA_QueryBindId},
        {EMTH_UNBIND, emth_unbind, T_UNBIND_MENU, NqSKELMAPTGCM_QUERYUNBIND, NqSKELMAPTGCA_QueryUnbindId},
        {EMTH_SELECT, emth_select, T_SELECT_MENU, NqSKELMAPTGCM_QUERYSELECT, NqSKELMAPTGCA_QuerySelectId},
        {EMTH_DESELECT, emth_deselect, T_DESELECT_MENU, NqSKELMAPTGCM_QUERYDESELECT, NqSKELMAPTGCA_QueryDeselectId},
        {EMTH_FIDELITY, emth_fidelity, -1, 0, 0},
        {EMTH_WEIGHT, emth_weight, -1, 0, 0},
    };
    for (const Tool &tool : tools) {
        NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)tool.extmethod, tool.function);
        if (tool.label < 0) continue;
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_PRIMITIVE),
                        NqClassRegText(&bar->reg, tool.label), NqPTGA_ExtensionMethod, tool.extmethod,
                        NqPTGA_QueryObject, bar->reg.cl, NqPTGA_QueryMethod, NqIntToWord(tool.query), NqPTGA_QueryId,
                        NqIntToWord(tool.queryid), NqTAG_END);
    }
}

// A drag of a widget the bar does not record makes nothing.
s3bar::Bar skelmap_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqSKELMAPTOOLDATA>("s3skelmap", NqCLID_SKELETONMAPTOOLGADGET, 0, rows, texts,
                                                        &layout, watched, s3bar::count_of(watched));
    b.own = own;
    b.refresh = refresh;
    b.release = release;
    b.made = made;
    b.copied = forget_scratch;
    b.own_drags_only = true;
    b.after_register = installed;
    return b;
}();

} // namespace

int NqRegisterSkeletonMapToolGadgetClass(NqAPP *app)
{
    if (skelmap_bar.reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    return s3bar::register_bar(app, &skelmap_bar);
}
