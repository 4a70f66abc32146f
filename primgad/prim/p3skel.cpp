// The skeleton property gadget "p3skel": below the constructor's switches a tabbed widget with
// the pages "Skeleton", "Joints" and "Mapping" and one page per tab gadget registered with the
// class (the tab registry below).
//
// Most edits are sent as recordable actions through the application's macro object: lock the
// layer, set the attribute on every selected skeleton, release. The joint editor and the joint
// choice act on the layer directly and are not recorded.
#include "primgad/p3skel.h"

#include <cstring>
#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqgad/nqjointed.h"
#include "nqgad/nqtabbed.h"
#include "nqobj/nqskeleton.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqmx.h"
#include "p3util.h"
#include "primgad/p3constructor.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_SKELETONGADGET;
constexpr const char *CLASS_NAME = "p3skel";
constexpr const char *HELP = "models/geometrics/geometrics/geometricskeleton";

enum Entry {
    E_DEFAULTACTION,
    E_DEFAULTACTIONTIP,
    E_IKSAMPLING,
    E_IKSAMPLINGTIP,
    E_INVERSEKINEMATICS,
    E_IKHEAD,
    E_IKTAIL,
    E_FORWARDKINEMATICS,
    E_MOVEJOINTS,
    E_MODIFYLENGTHS,
    E_IKPARENTS,
    E_IKPARENTSTIP,
    E_JOINT,
    E_JOINTTIP,
    E_MAPDISTANCE,
    E_MAPDISTANCETIP,
    E_PARENTJOINT,
    E_PARENTJOINTTIP,
    E_PREFANIMMTH,
    E_PREFANIMMTHTIP,
    E_ANGLE,
    E_SKELETON,
    E_JOINTS,
    E_GENERAL,
    E_CONSTRAINTS,
    E_PARENTDISPLACE,
    E_PARENTDISPLACETIP,
    E_MAPPING,
    E_CURRENTMAP,
    E_CURRENTMAPTIP,
    E_INTERPOLATION,
    E_INTERPOLATIONTIP,
    E_SPACE,
    E_SPACETIP,
    E_HPT,
    E_HPB,
    E_ANGLESPACE,
    E_QUATERNIONSPACE,
    E_ATTACHORIENTATION,
    E_ATTACHORIENTATIONTIP,
    E_ANIMROOTPOS,
    E_ANIMROOTPOSTIP,
    E_ANIMMTHNONE,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"DefaultAction", (char *)"Default joint action", 0},
    {(char *)"DefaultActionTip", (char *)"Default joint action to be applied when a joint is dragged", 0},
    {(char *)"IkSampling", (char *)"I.K Sampling", 0},
    {(char *)"IkSamplingTip", (char *)"The higher the value, the better the I.K finds solution", 0},
    {(char *)"InverseKinematics", (char *)"Inverse Kinematics", 0},
    {(char *)"IKHead", (char *)"I.K Head, rigid tail", 0},
    {(char *)"IKTail", (char *)"I.K Tail, rigid head", 0},
    {(char *)"ForwardKinematics", (char *)"Forward Kinematics", 0},
    {(char *)"MoveJoints", (char *)"Move Joints", 0},
    {(char *)"ModifyLengths", (char *)"Modify lengths", 0},
    {(char *)"IkParents", (char *)"I.K Parents", 0},
    {(char *)"IkParentsTip",
     (char *)"Number of parent levels I.K affects (0 means I.K affects only the current skeleton", 0},
    {(char *)"Joint", (char *)"Joint", 0},
    {(char *)"JointTip", (char *)"Select the joint/bone to be edited", 0},
    {(char *)"MapDistance", (char *)"Mapping Distance", 0},
    {(char *)"MapDistanceTip", (char *)"Points inside this radius gets mapped to the skeleton", 0},
    {(char *)"ParentJoint", (char *)"Parent Joint", 0},
    {(char *)"ParentJointTip", (char *)"Parent joint the skeleton is attached to", 0},
    {(char *)"PrefAnimMth", (char *)"Preferred Anim. Mth", 0},
    {(char *)"PrefAnimMthTip", (char *)"Preferred animation method to be used", 0},
    {(char *)"Angle", (char *)"Angle", 0},
    {(char *)"Skeleton", (char *)"Skeleton", 0},
    {(char *)"Joints", (char *)"Joints", 0},
    {(char *)"General", (char *)"General", 0},
    {(char *)"Constraints", (char *)"Constraints", 0},
    {(char *)"ParentDisplace", (char *)"Displacement", 0},
    {(char *)"ParentDisplaceTip", (char *)"Displacement from the parent joint", 0},
    {(char *)"Mapping", (char *)"Mapping", 0},
    {(char *)"CurrentMap", (char *)"Current Map", 0},
    {(char *)"CurrentMapTip", (char *)"Currently selected point set mapped to the skeleton", 0},
    {(char *)"Interpolation", (char *)"Interpolation", 0},
    {(char *)"InterpolationTip", (char *)"Interpolation method", 0},
    {(char *)"Space", (char *)"Angle System", 0},
    {(char *)"SpaceTip", (char *)"Angle system to be used for defining bone angles", 0},
    {(char *)"HPT", (char *)"Heading/Pitching/Twisting", 0},
    {(char *)"HPB", (char *)"Heading/Pitching/Banking", 0},
    {(char *)"AngleSpace", (char *)"Angle Space", 0},
    {(char *)"QuaternionSpace", (char *)"Quaternion Space", 0},
    {(char *)"AttachOrientation", (char *)"Rotation from parent", 0},
    {(char *)"AttachOrientationTip", (char *)"If set the bone angles are defined in the parent bone's space", 0},
    {(char *)"AnimRootPos", (char *)"Anim Position", 0},
    {(char *)"AnimRootPosTip", (char *)"Animate root joint position", 0},
    {(char *)"AnimMthNone", (char *)"None", 0},
};

NqCLASSREG skel_reg;
NqAPP *skel_app = nullptr;

// ---- label lists and the value each cycle position stands for ----

p3::Labels<6> action_labels = {
    {E_INVERSEKINEMATICS, E_IKHEAD, E_IKTAIL, E_FORWARDKINEMATICS, E_MOVEJOINTS, E_MODIFYLENGTHS}, {}};
const int action_codes[] = {NqSKT_INVERSEKINEMATICS, NqSKT_IKHEAD, NqSKT_IKTAIL, NqSKT_FORWARDKINEMATICS, NqSKT_MOVE,
                            NqSKT_TELESCOPE,         NqOWU_MAPEND};
p3::Labels<3> animation_labels = {{E_ANGLE, E_INVERSEKINEMATICS, E_ANIMMTHNONE}, {}};
const int animation_codes[] = {NqANIMMTH_ANGLES, NqANIMMTH_POSITION, NqANIMMTH_NONE, NqOWU_MAPEND};
p3::Labels<2> interpolation_labels = {{E_ANGLESPACE, E_QUATERNIONSPACE}, {}};
p3::Labels<2> space_labels = {{E_HPT, E_HPB}, {}};
char *no_labels[1] = {nullptr}; // a menu with nothing to show

// ---- the tab registry: class-wide, filled by NqSKELGCM_REGISTERGADGET ----

constexpr int BUILTIN_PAGES = 3;
constexpr int MAX_PAGES = BUILTIN_PAGES + NqSKELG_MAXTABS;
constexpr int builtin_tab_entries[BUILTIN_PAGES] = {E_SKELETON, E_JOINTS, E_MAPPING};

struct TabRegistry {
    NqCLID classes[NqSKELG_MAXTABS];
    char *labels[MAX_PAGES + 1]; // the built-in labels, the registered ones, NULL
    int count;
};
TabRegistry registry;

void *register_tab(char *label, NqCLID clid)
{
    if (registry.count >= NqSKELG_MAXTABS) {
        NqError("Cannot register gadget\nToo many tabs");
        return NqIntToWord(FALSE);
    }
    registry.classes[registry.count] = clid;
    registry.labels[BUILTIN_PAGES + registry.count] = label;
    registry.count++;
    registry.labels[BUILTIN_PAGES + registry.count] = nullptr;
    return NqIntToWord(TRUE);
}

// ---- the instance ----

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *packer;
    NqOBJ *skeljoint;
    NqOBJ *jointname_gad;
    NqOBJ *parentname_gad;
    NqOBJ *gad_defaulttool;
    NqOBJ *gad_sampling;
    NqOBJ *gad_depth;
    NqOBJ *gad_maprad;
    NqOBJ *gad_prefam;
    NqOBJ *gad_parentdispl;
    NqOBJ *top_tab;
    NqOBJ *top_packer;
    NqOBJ *gad_interpolation;
    NqOBJ *gad_space;
    NqOBJ *external_packers[MAX_PAGES]; // the built-in pages, then one per registered tab
    NqOBJ *external_gads[NqSKELG_MAXTABS];
    int tab_count;                   // registered tabs this gadget took at its creation
    char *tab_labels[MAX_PAGES + 1]; // the labels of its pages, for the tabbed widget
    int setjoint;
    int joint_count;
    char **joint_names;
    int parent_count;
    char **parent_names;
    int current_tab;
    int modifying_joint;
    NqUBYTE undo_active;
    NqOBJ *current_map;
    NqOBJ *attachorientation_gad;
    NqOBJ *gad_animrootpos;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

int page_count(const nqidata *d) { return BUILTIN_PAGES + d->tab_count; }

// Every tab gadget that exists, in registration order.
template <typename Each>
void for_tab_gadgets(nqidata *d, Each each)
{
    for (int i = 0; i < d->tab_count; i++)
        if (d->external_gads[i]) each(d->external_gads[i]);
}

// ---- name arrays of the two joint cycles ----

// Frees every name; keeps the array when it already has `n` entries, otherwise replaces it by
// one of n + 1 cleared entries (none for n = 0: the count is then 0 and the array NULL).
// Answers whether the array holds entries now.
bool resize_names(char **&names, int &count, int n)
{
    for (int i = 0; names && i < count; i++) {
        NqStrFree(names[i]);
        names[i] = nullptr;
    }
    if (n == count && names) return true;
    if (names) NqFreeMem(names, (size_t)(count + 1) * sizeof(char *));
    names = nullptr;
    count = 0;
    if (n <= 0) return false;
    names = (char **)NqAllocMem((size_t)(n + 1) * sizeof(char *), NqMEMF_CLEAR);
    if (!names) return false;
    count = n;
    return true;
}

void show_menu(NqOBJ *cycle, char **labels, NqBOOL disabled)
{
    if (cycle)
        NqSetAttrs(cycle, NqGA_Conflict, NqIntToWord(0), NqMXILTGA_Labels, labels, NqGA_Disabled, NqIntToWord(disabled),
                   NqTAG_END);
}

// The selected objects of the list, in order (read while the list is locked shared).
template <typename Each>
void for_selected(NqOBJ *list, Each each)
{
    NqLIST *nodes = nullptr;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (o && !each(o)) break;
    }
}

NqINT joint_count_of(NqOBJ *skeleton)
{
    NqINT count = 0;
    NqGetAttrs(skeleton, NqSKA_JointCount, &count, NqTAG_END);
    return count;
}

// Fills `names` (count + 1 entries) from `first`, the joint names of `skeleton`, and the end mark.
void copy_joint_names(char **names, int count, int first, NqOBJ *skeleton)
{
    NqJOINT *joints = nullptr;
    NqGetAttrs(skeleton, NqSKA_Joints, &joints, NqTAG_END);
    for (int i = first; i < count; i++) {
        // A name fills its 16 characters without an end mark when it is that long.
        char name[sizeof joints->name + 1] = "";
        if (joints) memcpy(name, joints[i - first].name, sizeof joints->name);
        names[i] = NqStrDup(name);
    }
    names[count] = nullptr;
}

// The joint cycle lists the joints of the first selected skeleton.
void update_joint_names(nqidata *d, NqOBJ *list)
{
    NqOBJ *first = nullptr;
    for_selected(list, [&](NqOBJ *o) {
        first = o;
        return false;
    });
    if (!first || !NqObjectIsOfKind(first, NqCLID_SKELETON)) {
        resize_names(d->joint_names, d->joint_count, 0);
        show_menu(d->jointname_gad, no_labels, TRUE);
        return;
    }
    if (!resize_names(d->joint_names, d->joint_count, (int)joint_count_of(first))) {
        show_menu(d->jointname_gad, no_labels, TRUE);
        return;
    }
    copy_joint_names(d->joint_names, d->joint_count, 0, first);
    show_menu(d->jointname_gad, d->joint_names, FALSE);
}

// The joint editor shows the selected joint of the first selected skeleton that has it (the
// editor keeps a copy), nothing without a selected joint.
void show_selected_joint(nqidata *d, NqOBJ *list)
{
    if (!d->skeljoint) return;
    const NqJOINT *shown = nullptr;
    if (d->setjoint >= 0)
        for_selected(list, [&](NqOBJ *o) {
            NqJOINT *joints = nullptr;
            if (NqObjectIsOfKind(o, NqCLID_SKELETON) && d->setjoint < joint_count_of(o))
                NqGetAttrs(o, NqSKA_Joints, &joints, NqTAG_END);
            if (joints) shown = &joints[d->setjoint];
            return shown == nullptr;
        });
    NqSetAttrs(d->skeljoint, NqJOIGA_Joint, shown, NqTAG_END);
}

NqOBJ *skeleton_parent(NqOBJ *o)
{
    NqOBJ *parent = nullptr;
    NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
    return parent && NqObjectIsOfKind(parent, NqCLID_SKELETON) ? parent : nullptr;
}

// The parent cycle: "" (no parent joint), then the joints of the parent skeleton of the first
// selected object that hangs from one; in conflict when the selected ones hang from different
// joints, disabled when one of them hangs from no skeleton.
void update_parent_names(nqidata *d, NqOBJ *list)
{
    NqOBJ *parent = nullptr;
    for_selected(list, [&](NqOBJ *o) {
        parent = skeleton_parent(o);
        return parent == nullptr;
    });
    if (!parent || !resize_names(d->parent_names, d->parent_count, (int)joint_count_of(parent) + 1)) {
        resize_names(d->parent_names, d->parent_count, 0);
        show_menu(d->parentname_gad, no_labels, TRUE);
        return;
    }
    bool seen = false, conflict = false, disabled = false;
    NqINT active = 0;
    for_selected(list, [&](NqOBJ *o) {
        NqOBJ *p = skeleton_parent(o);
        if (!p) {
            disabled = true;
            conflict = false;
            return true;
        }
        NqINT index = -1;
        NqGetAttrs(o, NqSKA_ParentIndex, &index, NqTAG_END);
        if (!seen) {
            seen = true;
            active = index + 1;
            d->parent_names[0] = NqStrDup("");
            copy_joint_names(d->parent_names, d->parent_count, 1, p);
        } else if (index + 1 != active) {
            conflict = true;
        }
        return true;
    });
    // A selected object that hangs from no skeleton empties the menu.
    char **labels = disabled ? no_labels : d->parent_names;
    if (d->parentname_gad)
        NqSetAttrs(d->parentname_gad, NqMXILTGA_Labels, labels, NqMXGA_Active, NqIntToWord(active), NqGA_Disabled,
                   NqIntToWord(disabled), NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
}

void update_names(nqidata *d, NqOBJ *list)
{
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    update_joint_names(d, list);
    show_selected_joint(d, list);
    update_parent_names(d, list);
    NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
}

// ---- writes ----

void layer_send(NqOBJ *model, int method, void *p1, void *p3)
{
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(model, method, p1, NULL, p3);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// Sets `attribute` to `value` on every selected skeleton as a recorded action of the macro
// object. The attribute is a plain word; `type` says how the value is given (NqMCTP_FLOAT and
// NqMCTP_VECTOR: by address), so that the recorder keeps a copy of the value itself. Without a
// macro object the layer is sent the same messages directly.
void recorded_set(nqidata *d, NqINT attribute, void *value, NqINT type)
{
    if (!d->model) return;
    NqOBJ *macros = NqAppMacros(skel_app);
    if (!macros) {
        layer_send(d->model, NqOLAYM_SETONSELECTEDA, NqIntToWord(attribute), value);
        return;
    }
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->model, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_LOCKEXCLUSIVE), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType,
              NqIntToWord(NqMCTP_INT), NqTAG_END);
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->model, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_SETONSELECTEDA), NqMCT_ExecParam, NqIntToWord(attribute), NqMCT_ExecType,
              NqIntToWord(NqMCTP_INT), NqMCT_ExecParam, value, NqMCT_ExecType, NqIntToWord(type), NqTAG_END);
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->model, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_RELEASE), NqTAG_END);
}

// The value a cycle position stands for; -1 (reported) for a position the table lacks.
int code_of(const int *codes, int count, void *position)
{
    const intptr_t p = NqWordToInt(position);
    if (p < 0 || p >= count) {
        NqError("Internal");
        return -1;
    }
    return codes[p];
}

void set_code(nqidata *d, NqINT attribute, const int *codes, int count, void *position)
{
    const int code = code_of(codes, count, position);
    if (code >= 0) recorded_set(d, attribute, NqIntToWord(code), NqMCTP_INT);
}

// The mapping distance: an absolute value is a recorded action; a relative one (a drag, or the
// press and release around it, which carry no change) moves each skeleton from its own value.
void set_map_radius(nqidata *d, NqFLOATGVAL *v)
{
    if (!v || !d->model) return;
    if (v->relative)
        NqOWuSetFloat(d->model, NqSKA_MapRadius, v);
    else
        recorded_set(d, NqSKA_MapRadius, &v->f, NqMCTP_FLOAT);
}

// The displacement: a whole absolute vector is a recorded action; a relative vector or a single
// changed component goes to each skeleton's own value.
void set_displacement(nqidata *d, NqVECTGVAL *v)
{
    if (!v || !d->model) return;
    if (v->ordnum >= 0 || v->relative[0] || v->relative[1] || v->relative[2])
        NqOWuSetVector(d->model, NqSKA_ParentOffset, v);
    else
        recorded_set(d, NqSKA_ParentOffset, &v->value, NqMCTP_VECTOR);
}

// The joint editor writes the joint shown to every selected skeleton; a press opens an undo step
// that the release closes.
void set_joint(nqidata *d, NqINT event, NqJOINT *joint)
{
    if (d->setjoint < 0 || !d->model) {
        if (d->skeljoint) NqSetAttrs(d->skeljoint, NqGA_Conflict, NqIntToWord(1), NqJOIGA_Joint, NULL, NqTAG_END);
        return;
    }
    p3::guarded_write(d->model, event, d->modifying_joint, NqWGK_RECORD, joint, [&] {
        if (!joint) return;
        NqTAG tags[3];
        NqTagCopy(tags, NqSKA_JNumber, NqIntToWord(d->setjoint), NqSKA_JValue, joint, NqTAG_END);
        NqTAG perform[] = {{NqOLAYA_PMethod, NqIntToWord(NqSKM_SETJOINT)}, {NqOLAYA_PMsg, tags}, {NqTAG_END, NULL}};
        layer_send(d->model, NqOLAYM_PERFORMONSELECTED, NULL, perform);
    });
}

void select_joint(nqidata *d, void *position)
{
    if (!d->model) return;
    NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqTAG none[] = {
        {NqOLAYA_PMethod, NqIntToWord(NqPRIMM_UNSELECTALLHANDLES)}, {NqOLAYA_PMsg, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(d->model, NqOLAYM_PERFORMONSELECTED, NULL, NULL, none);
    NqTAG one[] = {{NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SELECTHANDLE)},
                   {NqOLAYA_PMsg, position},
                   {NqOLAYA_PMsg2, NULL},
                   {NqTAG_END, NULL}};
    NqSendMsgA3(d->model, NqOLAYM_PERFORMONSELECTED, NULL, NULL, one);
    NqSendMsgA3(d->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    NqTAG changed[] = {{NqOLAYM_SELECTOBJ, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(d->model, NqMM_CHANGED, NULL, NULL, changed);
}

// ---- tabs ----

void show_tab(nqidata *d)
{
    for (int i = 0; i < page_count(d); i++)
        if (d->external_packers[i])
            NqSetAttrs(d->external_packers[i], NqGMA_Stealth, NqIntToWord(i != d->current_tab), NqTAG_END);
    if (d->window) NqSendMsgA3(d->window, NqWGM_FIT, NULL, NULL, NULL);
}

// ---- attributes ----

void *skel_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_UnitConverter:
            if (d->skeljoint) NqSetAttrs(d->skeljoint, NqJOIGA_UnitConverter, t->value, NqTAG_END);
            if (d->gad_parentdispl) NqSetAttrs(d->gad_parentdispl, NqVCGA_UnitConverter, t->value, NqTAG_END);
            if (d->gad_maprad) NqSetAttrs(d->gad_maprad, NqFLGA_UnitConverter, t->value, NqTAG_END);
            for_tab_gadgets(d, [&](NqOBJ *g) { NqSetAttrs(g, NqPRPGADA_UnitConverter, t->value, NqTAG_END); });
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            // The pages' widgets and the tab gadgets live in the tabbed widget: they follow it.
            p3::reparent(d->top_tab, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            for_tab_gadgets(d, [&](NqOBJ *g) { NqSetAttrs(g, NqWGA_Model, t->value, NqTAG_END); });
            if (d->skeljoint) NqSetAttrs(d->skeljoint, NqWGA_Model, t->value, NqTAG_END);
            break;
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

// ---- creation ----

// One widget of a page.
struct Widget {
    NqOBJ *nqidata::*slot;
    int page;
    NqCLID clid;
    int text, tip; // catalogue entries; -1: an empty text, no tool tip
    int method;
    NqINT flags; // pack flags (0: none)
    NqINT anchor;
};

constexpr int SKELETON_PAGE = 0, JOINTS_PAGE = 1, MAPPING_PAGE = 2;

constexpr Widget WIDGETS[] = {
    {&nqidata::gad_defaulttool, SKELETON_PAGE, NqCLID_CYCLE, E_DEFAULTACTION, E_DEFAULTACTIONTIP, NqSKELGM_DEFAULTTOOL,
     0, NqPAAF_ALIGN},
    {&nqidata::gad_prefam, SKELETON_PAGE, NqCLID_CYCLE, E_PREFANIMMTH, E_PREFANIMMTHTIP, NqSKELGM_SETPREFERREDAM, 0,
     NqPAAF_ALIGN},
    {&nqidata::gad_sampling, SKELETON_PAGE, NqCLID_SLIDER, E_IKSAMPLING, E_IKSAMPLINGTIP, NqSKELGM_SAMPLING, 2,
     NqPAAF_ALIGN},
    {&nqidata::gad_depth, SKELETON_PAGE, NqCLID_INTEGER, E_IKPARENTS, E_IKPARENTSTIP, NqSKELGM_DEPTH, 0, NqPAAF_ALIGN},
    {&nqidata::gad_maprad, SKELETON_PAGE, NqCLID_FLOATGADGET, E_MAPDISTANCE, E_MAPDISTANCETIP, NqSKELGM_MAPRAD, 2,
     NqPAAF_ALIGN},
    {&nqidata::parentname_gad, SKELETON_PAGE, NqCLID_CYCLE, E_PARENTJOINT, E_PARENTJOINTTIP, NqSKELGM_SELECTPARENTJOINT,
     0, NqPAAF_ALIGN},
    {&nqidata::attachorientation_gad, SKELETON_PAGE, NqCLID_CHECKBOX, E_ATTACHORIENTATION, E_ATTACHORIENTATIONTIP,
     NqSKELGM_ATTACHORIENTATION, 0, NqPAAF_ALIGN},
    {&nqidata::gad_parentdispl, SKELETON_PAGE, NqCLID_VECTORGADGET, E_PARENTDISPLACE, E_PARENTDISPLACETIP,
     NqSKELGM_PARENTDISPLACEMENT, 0, NqPAAF_ALIGN},
    {&nqidata::gad_interpolation, SKELETON_PAGE, NqCLID_CYCLE, E_INTERPOLATION, E_INTERPOLATIONTIP,
     NqSKELGM_SETINTERPOLATION, 0, NqPAAF_ALIGN},
    {&nqidata::gad_space, SKELETON_PAGE, NqCLID_CYCLE, E_SPACE, E_SPACETIP, NqSKELGM_SETSPACE, 0, NqPAAF_ALIGN},
    {&nqidata::gad_animrootpos, SKELETON_PAGE, NqCLID_CHECKBOX, E_ANIMROOTPOS, E_ANIMROOTPOSTIP, NqSKELGM_ANIMROOTPOS,
     0, NqPAAF_ALIGN},
    {&nqidata::jointname_gad, JOINTS_PAGE, NqCLID_CYCLE, E_JOINT, E_JOINTTIP, NqSKELGM_SELECTPOINT, 0, NqPAAF_ALIGN},
    {&nqidata::skeljoint, JOINTS_PAGE, NqCLID_JOINTGADGET, -1, -1, NqSKELGM_SETJOINT, 2, 7},
    {&nqidata::current_map, MAPPING_PAGE, NqCLID_SLIDER, E_CURRENTMAP, E_CURRENTMAPTIP, NqSKELGM_CURRENTMAP, 2,
     NqPAAF_ALIGN},
};

// The creation tags a widget takes beside its texts (ended by NqTAG_END in `out`).
constexpr int MAX_EXTRA_TAGS = 3;

void extra_tags(NqOBJ *nqidata::*slot, NqTAG out[MAX_EXTRA_TAGS + 1])
{
    int n = 0;
    auto add = [&](NqINT tag, void *value) {
        if (n < MAX_EXTRA_TAGS) out[n++] = {tag, value};
    };
    if (slot == &nqidata::gad_defaulttool) add(NqMXILTGA_Labels, action_labels.slots);
    if (slot == &nqidata::gad_prefam) add(NqMXILTGA_Labels, animation_labels.slots);
    if (slot == &nqidata::gad_interpolation) add(NqMXILTGA_Labels, interpolation_labels.slots);
    if (slot == &nqidata::gad_space) add(NqMXILTGA_Labels, space_labels.slots);
    if (slot == &nqidata::gad_sampling) {
        add(NqGSLA_Min, NqIntToWord(1));
        add(NqGSLA_Max, NqIntToWord(100));
    }
    if (slot == &nqidata::gad_sampling || slot == &nqidata::current_map) add(NqGA_ReportActive, NqIntToWord(1));
    if (slot == &nqidata::gad_maprad) add(NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE));
    if (slot == &nqidata::gad_parentdispl) add(NqVCGA_UnitType, NqIntToWord(NqUNIU_DISTANCE));
    out[n] = {NqTAG_END, NULL};
}

bool insert(NqOBJ *container, NqOBJ *slave, NqINT flags, NqINT anchor)
{
    return flags ? NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, NqIntToWord(flags),
                             NqPA_Anchor, NqIntToWord(anchor), NqTAG_END) != nullptr
                 : NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(anchor),
                             NqTAG_END) != nullptr;
}

void map_to(NqOBJ *widget, NqOBJ *gadget, int method)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

NqOBJ *make_widget(NqOBJ *gadget, nqidata *d, const Widget &w)
{
    NqTAG extra[MAX_EXTRA_TAGS + 1];
    extra_tags(w.slot, extra);
    const char *text = w.text >= 0 ? NqClassRegText(&skel_reg, w.text) : "";
    const char *tip = w.tip >= 0 ? NqClassRegText(&skel_reg, w.tip) : nullptr;
    NqOBJ *widget = (NqOBJ *)NqObjectCreate(w.clid, NqWGA_Parent, d->top_tab, NqGA_Text, text, NqGA_ToolTip, tip,
                                            NqWGA_HelpURL, HELP, NqTAG_MORE, extra);
    if (!widget) return nullptr;
    if (!insert(d->external_packers[w.page], widget, w.flags, w.anchor)) {
        NqObjectDelete(widget);
        return nullptr;
    }
    map_to(widget, gadget, w.method);
    return widget;
}

// The pages: the built-in ones, then one per registered tab holding its tab gadget (a tab gadget
// that cannot be made leaves its page empty). False when a page cannot be made or inserted.
bool make_pages(nqidata *d)
{
    for (int i = 0; i < page_count(d); i++) {
        NqOBJ *page = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqTAG_END);
        if (!page) return false;
        if (i >= BUILTIN_PAGES) {
            const int tab = i - BUILTIN_PAGES;
            NqOBJ *g = (NqOBJ *)NqObjectCreate(registry.classes[tab], NqWGA_Parent, d->top_tab, NqTAG_END);
            if (g && !insert(page, g, 7, NqPAAF_ALIGN)) {
                NqObjectDelete(g);
                g = nullptr;
            }
            d->external_gads[tab] = g;
        }
        if (!insert(d->top_packer, page, 7, NqPAAF_ALIGN)) {
            NqObjectDelete(page);
            return false;
        }
        d->external_packers[i] = page;
    }
    return true;
}

// Ends a creation that failed part-way: the tabs' packer, while no one holds it, goes with its
// pages; the widgets stay with the window that owns them; the gadget is deleted.
void *fail_creation(NqOBJ *gadget, nqidata *d, bool top_packer_held)
{
    if (d->top_packer && !top_packer_held) NqObjectDelete(d->top_packer);
    d->top_packer = nullptr;
    for (NqOBJ *&page : d->external_packers) page = nullptr;
    p3::fail_creation(gadget);
    return nullptr;
}

void *skel_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    d->setjoint = -1;
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);

    // The gadget takes the tabs registered so far; a later registration is not its page.
    d->tab_count = registry.count;
    for (int i = 0; i < page_count(d); i++) d->tab_labels[i] = registry.labels[i];
    d->tab_labels[page_count(d)] = nullptr;
    d->top_tab = (NqOBJ *)NqObjectCreate(NqCLID_TABBED, NqWGA_Parent, d->window, NqTABA_Labels, d->tab_labels,
                                         NqWGA_HelpURL, HELP, NqTAG_END);
    if (!d->top_tab) return fail_creation(o, d, false);
    map_to(d->top_tab, o, NqSKELGM_SETTAB);
    d->top_packer =
        (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqGMA_Frame, d->top_tab, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!d->top_packer || !make_pages(d)) return fail_creation(o, d, false);
    for (const Widget &w : WIDGETS)
        if (!(d->*w.slot = make_widget(o, d, w))) return fail_creation(o, d, false);
    if (!d->packer || !insert(d->packer, d->top_packer, 7, NqPAAF_ALIGN)) return fail_creation(o, d, false);

    skel_set(cl, o, tags, true);
    show_tab(d);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *skel_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    // A drag still holding its undo step open ends with the gadget.
    p3::close_bracket(d->model, d->undo_active);
    p3::close_bracket(d->model, d->modifying_joint);
    if (d->gad_parentdispl) NqSetAttrs(d->gad_parentdispl, NqVCGA_UnitConverter, NULL, NqTAG_END);
    if (d->skeljoint) NqSetAttrs(d->skeljoint, NqJOIGA_UnitConverter, NULL, NqTAG_END);
    if (d->gad_maprad) NqSetAttrs(d->gad_maprad, NqFLGA_UnitConverter, NULL, NqTAG_END);
    for (const Widget &w : WIDGETS) p3::unmap_widget(d->*w.slot, obj, w.method);
    p3::unmap_widget(d->top_tab, obj, NqSKELGM_SETTAB);
    // The tabbed widget stays with the window; its labels were this gadget's.
    if (d->top_tab) NqSetAttrs(d->top_tab, NqTABA_Labels, no_labels, NqTAG_END);
    for_tab_gadgets(d, [](NqOBJ *g) { NqSetAttrs(g, NqPRPGADA_UnitConverter, NULL, NqTAG_END); });
    resize_names(d->joint_names, d->joint_count, 0);
    resize_names(d->parent_names, d->parent_count, 0);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// ---- refresh ----

bool shows(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqSKA_CurrentMap:
    case NqSKM_SETJOINT:
    case NqPRIMM_SELECTHANDLE:
    case NqSKA_IKSampling:
    case NqSKA_Anchor:
    case NqSKA_Type:
    case NqSKA_Interpolation:
    case NqSKA_AngleSystem:
    case NqSKA_PreferredAnimMth:
    case NqSKA_IKDepth:
    case NqSKA_MapRadius:
    case NqSKA_IKPosition:
    case NqSKM_ANCHORJOINT:
    case NqSKM_ATTACHTOPARENT:
    case NqSKM_RIGIDJOINT:
    case NqSKA_Angle:
    case NqSKM_ANIMJOINTASIK:
    case NqSKM_ANIMJOINTASANGLE:
    case NqPRIMM_TRANSFORM:
    case NqSKA_AnimRootPos:
    case NqSKM_SETJOINTFLAG: return true;
    default: return false;
    }
}

void *skel_needsupdate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    if (shows(NqWordToInt(p3))) return NqIntToWord(TRUE);
    for (int i = 0; i < d->tab_count; i++)
        if (d->external_gads[i] && NqSendMsgA3(d->external_gads[i], NqPRPGADM_NEEDSUPDATE, NULL, NULL, p3))
            return NqIntToWord(TRUE);
    return NqDoSuperA3(cl, obj, NqPRPGADM_NEEDSUPDATE, p1, p2, p3);
}

void *skel_doupdate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqOBJ *list = (NqOBJ *)p3;
    if (list) {
        NqOWuSetSelectedJoints(list, d->jointname_gad, d->skeljoint, &d->setjoint);
        NqOWuSetIntGadMap(list, d->gad_defaulttool, NqSKA_Type, NqMXGA_Active, action_codes);
        NqOWuSetIntGadMap(list, d->gad_prefam, NqSKA_PreferredAnimMth, NqMXGA_Active, animation_codes);
        NqOWuSetIntGad(list, d->gad_sampling, NqSKA_IKSampling, NqGSLA_Level);
        NqOWuSetIntGad(list, d->gad_depth, NqSKA_IKDepth, NqGIA_Number);
        NqOWuSetIntGad(list, d->current_map, NqSKA_MapCount, NqGSLA_Max);
        NqOWuSetIntGad(list, d->current_map, NqSKA_CurrentMap, NqGSLA_Level);
        NqOWuSetIntGad(list, d->gad_interpolation, NqSKA_Interpolation, NqMXGA_Active);
        NqOWuSetIntGad(list, d->gad_space, NqSKA_AngleSystem, NqMXGA_Active);
        NqOWuSetIntGad(list, d->attachorientation_gad, NqSKA_AttachOrientation, NqGCBA_Checked);
        NqOWuSetIntGad(list, d->gad_animrootpos, NqSKA_AnimRootPos, NqGCBA_Checked);
        NqOWuSetFloatGad(list, d->gad_maprad, NqSKA_MapRadius);
        NqOWuSetVectorGad(list, d->gad_parentdispl, NqSKA_ParentOffset);
        update_names(d, list);
        if (d->jointname_gad)
            NqSetAttrs(d->jointname_gad, NqMXGA_Active, NqIntToWord(d->setjoint), NqGA_Conflict,
                       NqIntToWord(d->setjoint < 0), NqTAG_END);
    }
    // Every tab gadget shows the selection, whatever the others answer.
    for_tab_gadgets(d, [&](NqOBJ *g) { NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, p3); });
    return NqDoSuperA3(cl, obj, NqPRPGADM_DOUPDATE, p1, p2, p3);
}

// ---- dispatcher ----

void *edit(nqidata *d, int method, void *p1, void *p3)
{
    const NqINT event = NqWordToInt(p1);
    switch (method) {
    case NqSKELGM_SETJOINT: set_joint(d, event, (NqJOINT *)p3); break;
    case NqSKELGM_SELECTPOINT: select_joint(d, p3); break;
    case NqSKELGM_DEFAULTTOOL:
        p3::chosen_write(d->model, p1, [&] { set_code(d, NqSKA_Type, action_codes, 6, p3); });
        break;
    case NqSKELGM_SETTAB: {
        const intptr_t tab = NqWordToInt(p3);
        if (tab < 0 || tab >= page_count(d)) return NqIntToWord(FALSE);
        d->current_tab = (int)tab;
        show_tab(d);
        break;
    }
    case NqSKELGM_SAMPLING:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_LEVEL, p3,
                          [&] { recorded_set(d, NqSKA_IKSampling, p3, NqMCTP_INT); });
        break;
    case NqSKELGM_DEPTH:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_LEVEL, p3,
                          [&] { recorded_set(d, NqSKA_IKDepth, p3, NqMCTP_INT); });
        break;
    case NqSKELGM_MAPRAD:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, p3,
                          [&] { set_map_radius(d, (NqFLOATGVAL *)p3); });
        break;
    case NqSKELGM_SELECTPARENTJOINT:
        p3::chosen_write(d->model, p1,
                         [&] { recorded_set(d, NqSKA_ParentIndex, NqIntToWord(NqWordToInt(p3) - 1), NqMCTP_INT); });
        break;
    case NqSKELGM_SETPREFERREDAM:
        p3::chosen_write(d->model, p1, [&] { set_code(d, NqSKA_PreferredAnimMth, animation_codes, 3, p3); });
        break;
    case NqSKELGM_PARENTDISPLACEMENT:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, p3,
                          [&] { set_displacement(d, (NqVECTGVAL *)p3); });
        break;
    case NqSKELGM_CURRENTMAP:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_LEVEL, p3,
                          [&] { recorded_set(d, NqSKA_CurrentMap, p3, NqMCTP_INT); });
        break;
    case NqSKELGM_SETINTERPOLATION: {
        static const int codes[2] = {NqSKI_ANGLE, NqSKI_QUATERNION};
        p3::chosen_write(d->model, p1, [&] { set_code(d, NqSKA_Interpolation, codes, 2, p3); });
        break;
    }
    case NqSKELGM_SETSPACE: {
        static const int codes[2] = {NqSKS_HPT, NqSKS_HPB};
        p3::chosen_write(d->model, p1, [&] { set_code(d, NqSKA_AngleSystem, codes, 2, p3); });
        break;
    }
    case NqSKELGM_ATTACHORIENTATION:
        p3::chosen_write(d->model, p1, [&] { recorded_set(d, NqSKA_AttachOrientation, p3, NqMCTP_INT); });
        break;
    case NqSKELGM_ANIMROOTPOS:
        p3::chosen_write(d->model, p1, [&] { recorded_set(d, NqSKA_AnimRootPos, p3, NqMCTP_INT); });
        break;
    default: return NULL;
    }
    return NqIntToWord(TRUE);
}

bool is_edit(int method)
{
    return method >= NqSKELGM_SETJOINT && method <= NqSKELGM_ANIMROOTPOS && method != NqSKELGM_SETPHASE &&
           method != NqSKELGCM_REGISTERGADGET;
}

void *skel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) { // a class message
        switch (method) {
        case NqSKELGCM_REGISTERGADGET: return register_tab((char *)p1, (NqCLID)NqWordToInt(p3));
        case NqRCM_FREECLASS:
            // The registry goes with the class: its labels are the callers' and the catalogue's.
            NqClassRegFree(&skel_reg);
            registry = TabRegistry{};
            action_labels.clear();
            animation_labels.clear();
            interpolation_labels.clear();
            space_labels.clear();
            return NULL;
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqRM_CREATE: return skel_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return skel_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return skel_set(cl, obj, (NqTAG *)p3, false);
    case NqWGM_REALIZE: {
        NqDoSuperA3(cl, obj, NqWGM_REALIZE, NULL, NULL, NULL);
        NqOBJ *editor = idata(cl, obj)->skeljoint;
        if (editor) NqSendMsgA3(editor, NqWGM_REALIZE, NULL, NULL, NULL);
        return NqIntToWord(1);
    }
    case NqPRPGADM_NEEDSUPDATE: return skel_needsupdate(cl, obj, p1, p2, p3);
    case NqPRPGADM_DOUPDATE: return skel_doupdate(cl, obj, p1, p2, p3);
    default:
        if (is_edit(method)) return edit(idata(cl, obj), method, p1, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSkeletonGadgetClass(NqAPP *app)
{
    if (skel_reg.cl && NqClassFind(CLASS_ID)) return TRUE;
    skel_app = app;
    if (!NqRegisterConstructorPropertyGadgetClass(app)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_CONSTRUCTORPROPERTYGADGET, CLASS_ID, skel_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &skel_reg)) return FALSE;
    action_labels.fill(skel_reg);
    animation_labels.fill(skel_reg);
    interpolation_labels.fill(skel_reg);
    space_labels.fill(skel_reg);
    for (int i = 0; i < BUILTIN_PAGES; i++) registry.labels[i] = NqClassRegText(&skel_reg, builtin_tab_entries[i]);
    registry.labels[BUILTIN_PAGES + registry.count] = nullptr;
    p3::install(CLASS_ID, NqCLID_SKELETON, NqPRPGADT_SPECIFIC);
    return TRUE;
}
