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
#include "primgad/p3page.h"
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

using namespace p3page;

const int action_entries[] = {E_INVERSEKINEMATICS, E_IKHEAD,     E_IKTAIL,
                              E_FORWARDKINEMATICS, E_MOVEJOINTS, E_MODIFYLENGTHS};
char *action_slots[7];
const Choices action_labels = {action_entries, nullptr, 6, action_slots, nullptr};
const int action_codes[] = {NqSKT_INVERSEKINEMATICS, NqSKT_IKHEAD, NqSKT_IKTAIL, NqSKT_FORWARDKINEMATICS, NqSKT_MOVE,
                            NqSKT_TELESCOPE,         NqOWU_MAPEND};
const int animation_entries[] = {E_ANGLE, E_INVERSEKINEMATICS, E_ANIMMTHNONE};
char *animation_slots[4];
const Choices animation_labels = {animation_entries, nullptr, 3, animation_slots, nullptr};
const int animation_codes[] = {NqANIMMTH_ANGLES, NqANIMMTH_POSITION, NqANIMMTH_NONE, NqOWU_MAPEND};
const int interpolation_entries[] = {E_ANGLESPACE, E_QUATERNIONSPACE};
char *interpolation_slots[3];
const Choices interpolation_labels = {interpolation_entries, nullptr, 2, interpolation_slots, nullptr};
const int space_entries[] = {E_HPT, E_HPB};
char *space_slots[3];
const Choices space_labels = {space_entries, nullptr, 2, space_slots, nullptr};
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

// ---- the table ----

// The tabbed widget (its pages' packer the box TABS holds) and its three built-in pages, the
// fields inside them; the joint editor is the page's own.
enum { TABS, SKELETON_PAGE, JOINTS_PAGE, MAPPING_PAGE };

enum {
    F_DEFAULTTOOL,
    F_PREFAM,
    F_SAMPLING,
    F_DEPTH,
    F_MAPRAD,
    F_PARENT,
    F_ATTACHORIENTATION,
    F_PARENTDISPL,
    F_INTERPOLATION,
    F_SPACE,
    F_ANIMROOTPOS,
    F_JOINT,
    F_CURRENTMAP,
    F_COUNT
};

constexpr NqINT FILLY = 2; // the pack flags of the sliders, the distance and the joint editor
constexpr NqINT FILLALL = 7;

bool make_tabs(const Page &p, NqOBJ *obj, Data *d);
bool make_registered_pages(const Page &p, NqOBJ *obj, Data *d);

// The tabs' packer is inserted into the page's packer after every widget is in it.
constexpr Box boxes[] = {filled_by(late(packer_box(NqPAOF_VERTICAL, PAGE, FILLALL, 0)), make_tabs),
                         packer_box(NqPAOF_VERTICAL, TABS, FILLALL, 0), packer_box(NqPAOF_VERTICAL, TABS, FILLALL, 0),
                         filled_by(packer_box(NqPAOF_VERTICAL, TABS, FILLALL, 0), make_registered_pages)};

const NqTAG REPORTING[] = {{NqGA_ReportActive, NqIntToWord(1)}, {NqTAG_END, nullptr}};

// Every write is the page's own (recorded, or a cycle position's value).
constexpr Field on(Field f, int page, NqINT flags = 0)
{
    f = routed(f, Route::HANDLER);
    f.parent = TABS;
    f.container = page;
    f.flags = flags;
    return f;
}
constexpr Field cycle(int text, int tip, NqINT attribute, int method, const Choices *labels)
{
    return with_tip(choosing(cycle_field(text, WINDOW, PAGE, attribute, method), labels), tip);
}
// A cycle whose labels each refresh gives.
constexpr Field menu(int text, int tip, NqINT attribute, int method)
{
    return shown_by_hook(
        with_tip(as_widget(field(Kind::INT, text, WINDOW, PAGE, 0, 0, attribute, method, Route::HANDLER), NqCLID_CYCLE,
                           NqMXGA_Active),
                 tip));
}

constexpr Field fields[] = {
    on(shown_by_hook(cycle(E_DEFAULTACTION, E_DEFAULTACTIONTIP, NqSKA_Type, NqSKELGM_DEFAULTTOOL, &action_labels)),
       SKELETON_PAGE),
    on(shown_by_hook(
           cycle(E_PREFANIMMTH, E_PREFANIMMTHTIP, NqSKA_PreferredAnimMth, NqSKELGM_SETPREFERREDAM, &animation_labels)),
       SKELETON_PAGE),
    on(with_tip(counted(as_widget(int_field(E_IKSAMPLING, WINDOW, PAGE, NqSKA_IKSampling, NqSKELGM_SAMPLING),
                                  NqCLID_SLIDER, NqGSLA_Level),
                        1, 100),
                E_IKSAMPLINGTIP),
       SKELETON_PAGE, FILLY),
    on(with_tip(int_field(E_IKPARENTS, WINDOW, PAGE, NqSKA_IKDepth, NqSKELGM_DEPTH), E_IKPARENTSTIP), SKELETON_PAGE),
    on(with_tip(float_field(E_MAPDISTANCE, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqSKA_MapRadius, NqSKELGM_MAPRAD),
                E_MAPDISTANCETIP),
       SKELETON_PAGE, FILLY),
    on(menu(E_PARENTJOINT, E_PARENTJOINTTIP, NqSKA_ParentIndex, NqSKELGM_SELECTPARENTJOINT), SKELETON_PAGE),
    on(with_tip(check_field(E_ATTACHORIENTATION, WINDOW, PAGE, NqSKA_AttachOrientation, NqSKELGM_ATTACHORIENTATION),
                E_ATTACHORIENTATIONTIP),
       SKELETON_PAGE),
    on(with_tip(vector_field(E_PARENTDISPLACE, WINDOW, PAGE, NqSKA_ParentOffset, NqSKELGM_PARENTDISPLACEMENT),
                E_PARENTDISPLACETIP),
       SKELETON_PAGE),
    on(cycle(E_INTERPOLATION, E_INTERPOLATIONTIP, NqSKA_Interpolation, NqSKELGM_SETINTERPOLATION,
             &interpolation_labels),
       SKELETON_PAGE),
    on(cycle(E_SPACE, E_SPACETIP, NqSKA_AngleSystem, NqSKELGM_SETSPACE, &space_labels), SKELETON_PAGE),
    on(with_tip(check_field(E_ANIMROOTPOS, WINDOW, PAGE, NqSKA_AnimRootPos, NqSKELGM_ANIMROOTPOS), E_ANIMROOTPOSTIP),
       SKELETON_PAGE),
    // The joints by name, the selected one chosen: it picks a joint and shows no attribute.
    on(menu(E_JOINT, E_JOINTTIP, 0, NqSKELGM_SELECTPOINT), JOINTS_PAGE),
    on(shown_by_hook(
           with_tags(with_tip(as_widget(int_field(E_CURRENTMAP, WINDOW, PAGE, NqSKA_CurrentMap, NqSKELGM_CURRENTMAP),
                                        NqCLID_SLIDER, NqGSLA_Level),
                              E_CURRENTMAPTIP),
                     REPORTING)),
       MAPPING_PAGE, FILLY),
};
static_assert(countof(fields) == F_COUNT, "one row per field");

constexpr NqINT watched[] = {
    NqSKA_CurrentMap, NqSKM_SETJOINT,      NqPRIMM_SELECTHANDLE,   NqSKA_IKSampling,       NqSKA_Anchor,
    NqSKA_Type,       NqSKA_Interpolation, NqSKA_AngleSystem,      NqSKA_PreferredAnimMth, NqSKA_IKDepth,
    NqSKA_MapRadius,  NqSKA_IKPosition,    NqSKM_ANCHORJOINT,      NqSKM_ATTACHTOPARENT,   NqSKM_RIGIDJOINT,
    NqSKA_Angle,      NqSKM_ANIMJOINTASIK, NqSKM_ANIMJOINTASANGLE, NqSKA_AnimRootPos,      NqSKM_SETJOINTFLAG};

// ---- the instance's own record ----

struct Own {
    NqOBJ *skeljoint;
    NqOBJ *registered_packers[NqSKELG_MAXTABS]; // one page per registered tab, after the built-in ones
    NqOBJ *external_gads[NqSKELG_MAXTABS];
    int tab_count;                   // registered tabs this gadget took at its creation
    char *tab_labels[MAX_PAGES + 1]; // the labels of its pages, for the tabbed widget
    int setjoint;
    int joint_count;
    char **joint_names;
    int parent_count;
    char **parent_names;
    int current_tab;
    NqINT modifying_joint;
};

Own *own(Data *d) { return own_of<Own>(d); }

int page_count(Data *d) { return BUILTIN_PAGES + own(d)->tab_count; }

NqOBJ *tab_page(Data *d, int i)
{
    return i < BUILTIN_PAGES ? d->packers[SKELETON_PAGE + i] : own(d)->registered_packers[i - BUILTIN_PAGES];
}

// Every tab gadget that exists, in registration order.
template <typename Each>
void for_tab_gadgets(Data *d, Each each)
{
    for (int i = 0; i < own(d)->tab_count; i++)
        if (own(d)->external_gads[i]) each(own(d)->external_gads[i]);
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
void update_joint_names(Data *d, NqOBJ *list)
{
    NqOBJ *first = nullptr;
    for_selected(list, [&](NqOBJ *o) {
        first = o;
        return false;
    });
    if (!first || !NqObjectIsOfKind(first, NqCLID_SKELETON)) {
        resize_names(own(d)->joint_names, own(d)->joint_count, 0);
        show_menu(d->widgets[F_JOINT], no_labels, TRUE);
        return;
    }
    if (!resize_names(own(d)->joint_names, own(d)->joint_count, (int)joint_count_of(first))) {
        show_menu(d->widgets[F_JOINT], no_labels, TRUE);
        return;
    }
    copy_joint_names(own(d)->joint_names, own(d)->joint_count, 0, first);
    show_menu(d->widgets[F_JOINT], own(d)->joint_names, FALSE);
}

// The joint editor shows the selected joint of the first selected skeleton that has it (the
// editor keeps a copy), nothing without a selected joint.
void show_selected_joint(Data *d, NqOBJ *list)
{
    if (!own(d)->skeljoint) return;
    const NqJOINT *shown = nullptr;
    if (own(d)->setjoint >= 0)
        for_selected(list, [&](NqOBJ *o) {
            NqJOINT *joints = nullptr;
            if (NqObjectIsOfKind(o, NqCLID_SKELETON) && own(d)->setjoint < joint_count_of(o))
                NqGetAttrs(o, NqSKA_Joints, &joints, NqTAG_END);
            if (joints) shown = &joints[own(d)->setjoint];
            return shown == nullptr;
        });
    NqSetAttrs(own(d)->skeljoint, NqJOIGA_Joint, shown, NqTAG_END);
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
void update_parent_names(Data *d, NqOBJ *list)
{
    NqOBJ *parent = nullptr;
    for_selected(list, [&](NqOBJ *o) {
        parent = skeleton_parent(o);
        return parent == nullptr;
    });
    if (!parent || !resize_names(own(d)->parent_names, own(d)->parent_count, (int)joint_count_of(parent) + 1)) {
        resize_names(own(d)->parent_names, own(d)->parent_count, 0);
        show_menu(d->widgets[F_PARENT], no_labels, TRUE);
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
            own(d)->parent_names[0] = NqStrDup("");
            copy_joint_names(own(d)->parent_names, own(d)->parent_count, 1, p);
        } else if (index + 1 != active) {
            conflict = true;
        }
        return true;
    });
    // A selected object that hangs from no skeleton empties the menu.
    char **labels = disabled ? no_labels : own(d)->parent_names;
    if (d->widgets[F_PARENT])
        NqSetAttrs(d->widgets[F_PARENT], NqMXILTGA_Labels, labels, NqMXGA_Active, NqIntToWord(active), NqGA_Disabled,
                   NqIntToWord(disabled), NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
}

void update_names(Data *d, NqOBJ *list)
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
void recorded_set(Data *d, NqINT attribute, void *value, NqINT type)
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

void set_code(Data *d, NqINT attribute, const int *codes, int count, void *position)
{
    const int code = code_of(codes, count, position);
    if (code >= 0) recorded_set(d, attribute, NqIntToWord(code), NqMCTP_INT);
}

// The mapping distance: an absolute value is a recorded action; a relative one (a drag, or the
// press and release around it, which carry no change) moves each skeleton from its own value.
void set_map_radius(Data *d, NqFLOATGVAL *v)
{
    if (!v || !d->model) return;
    if (v->relative)
        NqOWuSetFloat(d->model, NqSKA_MapRadius, v);
    else
        recorded_set(d, NqSKA_MapRadius, &v->f, NqMCTP_FLOAT);
}

// The displacement: a whole absolute vector is a recorded action; a relative vector or a single
// changed component goes to each skeleton's own value.
void set_displacement(Data *d, NqVECTGVAL *v)
{
    if (!v || !d->model) return;
    if (v->ordnum >= 0 || v->relative[0] || v->relative[1] || v->relative[2])
        NqOWuSetVector(d->model, NqSKA_ParentOffset, v);
    else
        recorded_set(d, NqSKA_ParentOffset, &v->value, NqMCTP_VECTOR);
}

// The joint editor writes the joint shown to every selected skeleton; a press opens an undo step
// that the release closes.
void set_joint(Data *d, NqINT event, NqJOINT *joint)
{
    if (own(d)->setjoint < 0 || !d->model) {
        if (own(d)->skeljoint)
            NqSetAttrs(own(d)->skeljoint, NqGA_Conflict, NqIntToWord(1), NqJOIGA_Joint, NULL, NqTAG_END);
        return;
    }
    p3::guarded_write(d->model, event, own(d)->modifying_joint, NqWGK_RECORD, joint, [&] {
        if (!joint) return;
        NqTAG tags[3];
        NqTagCopy(tags, NqSKA_JNumber, NqIntToWord(own(d)->setjoint), NqSKA_JValue, joint, NqTAG_END);
        NqTAG perform[] = {{NqOLAYA_PMethod, NqIntToWord(NqSKM_SETJOINT)}, {NqOLAYA_PMsg, tags}, {NqTAG_END, NULL}};
        layer_send(d->model, NqOLAYM_PERFORMONSELECTED, NULL, perform);
    });
}

void select_joint(Data *d, void *position)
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

void show_tab(Data *d)
{
    for (int i = 0; i < page_count(d); i++)
        if (tab_page(d, i)) NqSetAttrs(tab_page(d, i), NqGMA_Stealth, NqIntToWord(i != own(d)->current_tab), NqTAG_END);
    if (d->window) NqSendMsgA3(d->window, NqWGM_FIT, NULL, NULL, NULL);
}

// ---- creation ----

bool insert(NqOBJ *container, NqOBJ *slave, NqINT flags, NqINT anchor)
{
    return NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, NqIntToWord(flags), NqPA_Anchor,
                     NqIntToWord(anchor), NqTAG_END) != nullptr;
}

void map_to(NqOBJ *widget, NqOBJ *gadget, int method)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

// The tabbed widget with the labels of the pages this gadget takes (the tabs registered so far;
// a later registration is not its page), its packer in place of the box's plain one.
bool make_tabs(const Page &, NqOBJ *, Data *d)
{
    Own *o = own(d);
    o->setjoint = -1;
    o->tab_count = registry.count;
    for (int i = 0; i < page_count(d); i++) o->tab_labels[i] = registry.labels[i];
    o->tab_labels[page_count(d)] = nullptr;
    NqOBJ *tab = (NqOBJ *)NqObjectCreate(NqCLID_TABBED, NqWGA_Parent, d->window, NqTABA_Labels, o->tab_labels,
                                         NqWGA_HelpURL, HELP, NqTAG_END);
    if (!tab) return false;
    d->frames[TABS] = tab;
    NqOBJ *packer =
        (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqGMA_Frame, tab, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!packer) return false;
    NqObjectDelete(d->packers[TABS]); // not inserted yet: the box is late
    d->packers[TABS] = packer;
    return true;
}

// One page per registered tab holding its tab gadget (a tab gadget that cannot be made leaves its
// page empty). False when a page cannot be made or inserted.
bool make_registered_pages(const Page &, NqOBJ *, Data *d)
{
    Own *o = own(d);
    for (int tab = 0; tab < o->tab_count; tab++) {
        NqOBJ *page = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqTAG_END);
        if (!page) return false;
        NqOBJ *g = (NqOBJ *)NqObjectCreate(registry.classes[tab], NqWGA_Parent, d->frames[TABS], NqTAG_END);
        if (g && !insert(page, g, FILLALL, NqPAAF_ALIGN)) {
            NqObjectDelete(g);
            g = nullptr;
        }
        o->external_gads[tab] = g;
        if (!insert(d->packers[TABS], page, FILLALL, NqPAAF_ALIGN)) {
            NqObjectDelete(page);
            return false;
        }
        o->registered_packers[tab] = page;
    }
    return true;
}

// The joint editor (it fills the Joints page below the joint choice), the tabs' choice, the page
// shown.
bool make_editor(const Page &p, NqOBJ *obj, Data *d)
{
    Own *o = own(d);
    NqOBJ *editor = (NqOBJ *)NqObjectCreate(NqCLID_JOINTGADGET, NqWGA_Parent, d->frames[TABS], NqGA_Text, "",
                                            NqGA_ToolTip, nullptr, NqWGA_HelpURL, p.help, NqTAG_END);
    if (!editor) return false;
    if (!insert(d->packers[JOINTS_PAGE], editor, FILLY, 7)) {
        NqObjectDelete(editor);
        return false;
    }
    o->skeljoint = editor;
    map_to(editor, obj, NqSKELGM_SETJOINT);
    map_to(d->frames[TABS], obj, NqSKELGM_SETTAB);
    show_tab(d);
    return true;
}

// The joint editor and the tab gadgets take the converter and the layer too.
bool skel_tag(const Page &, NqCLASS *, NqOBJ *, Data *d, const NqTAG *t, bool)
{
    Own *o = own(d);
    switch (t->ident) {
    case NqPRPGADA_UnitConverter:
        if (o->skeljoint) NqSetAttrs(o->skeljoint, NqJOIGA_UnitConverter, t->value, NqTAG_END);
        for_tab_gadgets(d, [&](NqOBJ *g) { NqSetAttrs(g, NqPRPGADA_UnitConverter, t->value, NqTAG_END); });
        break;
    case NqWGA_Model:
        // A joint drag in progress ends its undo step on the layer it began on.
        if ((NqOBJ *)t->value != d->model) close_bracket(d->model, o->modifying_joint);
        for_tab_gadgets(d, [&](NqOBJ *g) { NqSetAttrs(g, NqWGA_Model, t->value, NqTAG_END); });
        if (o->skeljoint) NqSetAttrs(o->skeljoint, NqWGA_Model, t->value, NqTAG_END);
        break;
    default: break;
    }
    return false; // the table goes on with the tag
}

// ---- the writes of the fields ----

void *skel_handler(const Page &, NqCLASS *, NqOBJ *, Data *d, const Field &f, void *p1, void *p3)
{
    const NqINT event = NqWordToInt(p1);
    switch (f.method) {
    case NqSKELGM_SELECTPOINT:
        // A choice: a press or a refresh of the joint cycle selects nothing.
        p3::chosen_write(d->model, p1, [&] { select_joint(d, p3); });
        break;
    case NqSKELGM_DEFAULTTOOL:
        p3::chosen_write(d->model, p1, [&] { set_code(d, NqSKA_Type, action_codes, 6, p3); });
        break;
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

// ---- the page's own methods ----

bool shows(NqINT tag)
{
    if (tag == 0 || tag == NqPRIMM_TRANSFORM) return true;
    for (NqINT t : watched)
        if (t == tag) return true;
    return false;
}

// What the table cannot show: the joints (the choice and the editor), the cycles of coded
// values, the map count and current map, the two joint menus.
void refresh_selection(const Page &p, Data *d, NqOBJ *list)
{
    Own *o = own(d);
    NqOWuSetSelectedJoints(list, d->widgets[F_JOINT], o->skeljoint, &o->setjoint);
    NqOWuSetIntGadMap(list, d->widgets[F_DEFAULTTOOL], NqSKA_Type, NqMXGA_Active, action_codes);
    NqOWuSetIntGadMap(list, d->widgets[F_PREFAM], NqSKA_PreferredAnimMth, NqMXGA_Active, animation_codes);
    NqOWuSetIntGad(list, d->widgets[F_CURRENTMAP], NqSKA_MapCount, NqGSLA_Max);
    NqOWuSetIntGad(list, d->widgets[F_CURRENTMAP], NqSKA_CurrentMap, NqGSLA_Level);
    refresh_page(p, d, list);
    update_names(d, list);
    if (d->widgets[F_JOINT])
        NqSetAttrs(d->widgets[F_JOINT], NqMXGA_Active, NqIntToWord(o->setjoint), NqGA_Conflict,
                   NqIntToWord(o->setjoint < 0), NqTAG_END);
}

bool skel_methods(const Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    Data *d = data_of(cl, obj);
    Own *o = own(d);
    switch (method) {
    case NqRM_DELETE:
        // A joint drag still holding its undo step open ends with the gadget.
        close_bracket(d->model, o->modifying_joint);
        if (o->skeljoint) NqSetAttrs(o->skeljoint, NqJOIGA_UnitConverter, NULL, NqTAG_END);
        p3::unmap_widget(o->skeljoint, obj, NqSKELGM_SETJOINT);
        p3::unmap_widget(d->frames[TABS], obj, NqSKELGM_SETTAB);
        // The tabbed widget stays with the window; its labels were this gadget's.
        if (d->frames[TABS]) NqSetAttrs(d->frames[TABS], NqTABA_Labels, no_labels, NqTAG_END);
        for_tab_gadgets(d, [](NqOBJ *g) { NqSetAttrs(g, NqPRPGADA_UnitConverter, NULL, NqTAG_END); });
        resize_names(o->joint_names, o->joint_count, 0);
        resize_names(o->parent_names, o->parent_count, 0);
        return false; // the table unmaps its fields
    case NqPRPGADM_NEEDSUPDATE:
        if (shows(NqWordToInt(p3))) {
            *result = NqIntToWord(TRUE);
            return true;
        }
        for (int i = 0; i < o->tab_count; i++)
            if (o->external_gads[i] && NqSendMsgA3(o->external_gads[i], NqPRPGADM_NEEDSUPDATE, NULL, NULL, p3)) {
                *result = NqIntToWord(TRUE);
                return true;
            }
        *result = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return true;
    case NqPRPGADM_DOUPDATE:
        if (p3) refresh_selection(p, d, (NqOBJ *)p3);
        // Every tab gadget shows the selection, whatever the others answer.
        for_tab_gadgets(d, [&](NqOBJ *g) { NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, p3); });
        *result = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return true;
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, NqWGM_REALIZE, NULL, NULL, NULL);
        if (o->skeljoint) NqSendMsgA3(o->skeljoint, NqWGM_REALIZE, NULL, NULL, NULL);
        *result = NqIntToWord(1);
        return true;
    case NqSKELGM_SETJOINT: set_joint(d, NqWordToInt(p1), (NqJOINT *)p3); break;
    case NqSKELGM_SETTAB: {
        const intptr_t tab = NqWordToInt(p3);
        if (tab < 0 || tab >= page_count(d)) {
            *result = NqIntToWord(FALSE);
            return true;
        }
        o->current_tab = (int)tab;
        show_tab(d);
        break;
    }
    default: return false;
    }
    *result = NqIntToWord(TRUE);
    return true;
}

bool skel_class_methods(const Page &, NqCLASS *, NqOBJ *, int method, void *p1, void *, void *p3, void **result)
{
    if (method != NqSKELGCM_REGISTERGADGET) return false;
    *result = register_tab((char *)p1, (NqCLID)NqWordToInt(p3));
    return true;
}

// The registry goes with the class: its labels are the callers' and the catalogue's.
void skel_freed(const Page &) { registry = TabRegistry{}; }

const Page page =
    define(CLASS_ID, NqCLID_CONSTRUCTORPROPERTYGADGET, CLASS_NAME, NqCLID_SKELETON, HELP, locale, E_COUNT, &skel_reg)
        .with_boxes(boxes)
        .with_fields(fields)
        .converting(Converter::AFTER)
        .registering_super(NqRegisterConstructorPropertyGadgetClass)
        .taking(skel_tag)
        .handled_by(skel_handler)
        .laid_out_by(make_editor)
        .answering(skel_methods)
        .answering_class(skel_class_methods)
        .freed_by(skel_freed)
        .keeping_own((int)sizeof(Own));

} // namespace

int NqRegisterSkeletonGadgetClass(NqAPP *app)
{
    if (skel_reg.cl && NqClassFind(CLASS_ID)) return TRUE;
    skel_app = app;
    if (!page_register(page, app)) return FALSE;
    for (int i = 0; i < BUILTIN_PAGES; i++) registry.labels[i] = NqClassRegText(&skel_reg, builtin_tab_entries[i]);
    registry.labels[BUILTIN_PAGES + registry.count] = nullptr;
    return TRUE;
}
