// The skeleton tool bar (348, "s3skel"): behind the constructor bar's controls a delete button,
// the joint-flag toggles, the interactor buttons, the mapping-volume controls, mirror duplicate
// with its menu, native pose, the binding buttons and the current-binding field. Buttons record
// (and so run) the skeleton operations of s3skelops.cpp; a refresh shows the selected
// skeletons' state; dragged buttons become macros.
#include "selgad/s3skel.h"

#include <stddef.h>
#include <stdio.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqmenu.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3bar.h"
#include "s3skelops.h"
#include "s3util.h"

namespace {

// These values index the texts table below, so both lists must keep the same order: T_DELETEPOINTS
// is 0 and names the first entry, T_FREE is 2 and names the third. A label goes into both lists at
// the same place. T_COUNT stays last because it sizes the table; an entry missing from the table
// would shift the later texts and leave empty slots at the end.
enum {
    T_DELETEPOINTS,
    T_DELETEPOINTS_TIP,
    T_FREE,
    T_FREE_TIP,
    T_ANCHOR,
    T_ANCHOR_TIP,
    T_RIGID,
    T_RIGID_TIP,
    T_MAPVOLUME,
    T_MAPVOLUME_TIP,
    T_ATTACH,
    T_ATTACH_TIP,
    T_IK,
    T_IK_TIP,
    T_FK,
    T_FK_TIP,
    T_ANIMJOINT,
    T_ANIMJOINT_TIP,
    T_ANIMANGLE,
    T_ANIMANGLE_TIP,
    T_LENGTH,
    T_LENGTH_TIP,
    T_NOHEADIK,
    T_NOHEADIK_TIP,
    T_NOTAILIK,
    T_NOTAILIK_TIP,
    T_ADDJOINT,
    T_ADDJOINT_TIP,
    T_ADJUSTRAD,
    T_ADJUSTRAD_TIP,
    T_DUPMIR,
    T_DUPMIR_TIP,
    T_SETNATIVE,
    T_SETNATIVE_TIP,
    T_RESTORENATIVE,
    T_RESTORENATIVE_TIP,
    T_MACRO_SKELETON,
    T_MACRO_DELETE,
    T_MACRO_SHOWMAPVOL,
    T_MACRO_RIGID,
    T_MACRO_ANCHOR,
    T_MACRO_ATTACH,
    T_MACRO_IKJOINT,
    T_MACRO_ANGLE,
    T_MACRO_IK,
    T_MACRO_ADDJOINT,
    T_MACRO_DUPMIR,
    T_MACRO_FK,
    T_MACRO_SETNATIVE,
    T_MACRO_RESTORENATIVE,
    T_MACRO_MAP,
    T_BINDNEAREST,
    T_BINDNEAREST_TIP,
    T_BINDBYVOLUME,
    T_BINDBYVOLUME_TIP,
    T_UNBIND,
    T_UNBIND_TIP,
    T_HEADING,
    T_PITCHING,
    T_NEWBIND,
    T_NEWBIND_TIP,
    T_DELBIND,
    T_DELBIND_TIP,
    T_CURBIND,
    T_CURBIND_TIP,
    T_COUNT
};

// The casts only drop const to suit the fields of NqLOCALE. The strings are literals, so nothing
// may write through these pointers.
NqLOCALE entry(const char *key, const char *text) { return {(char *)key, (char *)text, 0}; }

// The key identifies an entry in the catalogue and the second string is the built-in English text.
// Code elsewhere here refers to an entry by its T_ index, never by its key.
NqLOCALE texts[T_COUNT] = {
    entry("DeletePoints", "Delete"),
    entry("DeletePointsTip", "Delete selected joints"),
    entry("Free", "Free"),
    entry("FreeTip", "No anchor"),
    entry("Anchor", "Anchor"),
    entry("AnchorTip", "Anchor the selected joints"),
    entry("Rigid", "Rigid"),
    entry("RigidTip", "Make the joint rigid"),
    entry("MapVolume", "Map Volume"),
    entry("MapVolumeTip", "Show mapping volume"),
    entry("Attach", "Attach"),
    entry("AttachTip", "Attach skeleton to the nearest parent joint"),
    entry("IK", "IK"),
    entry("IKTip", "Inverse Kinematics"),
    entry("FK", "FK"),
    entry("FKTip", "Forward Kinematics"),
    entry("AnimJoint", "IK Target"),
    entry("AnimJointTip", "Animate selected joints as Inverse Kinematics targets"),
    entry("AnimAngle", "Angle"),
    entry("AnimAngleTip", "Animate selected joints in angle space"),
    entry("Length", "Length"),
    entry("LengthTip", "Adjust lengths of selected joints"),
    entry("NoHeadIk", "Head"),
    entry("NoHeadIkTip", "Prevents I.K from propagating to head/parent bones"),
    entry("NoTailIk", "Tail"),
    entry("NoTailIkTip", "Prevents I.K from propagating to tail/child bones"),
    entry("AddJoint", "Add Joint"),
    entry("AddJointTip", "Insert new joint to the skeleton"),
    entry("AdjustRad", "Adj.Rad"),
    entry("AdjustRadTip", "Adjust mapping volume radius interactively"),
    entry("DupMir", "DupMir"),
    entry("DupMirTip", "Duplicate and mirror sub skeletons to create a symmetric body"),
    entry("SetNative", "Store"),
    entry("SetNativeTip", "Make the current pose of the skeleton the native pose"),
    entry("RestoreNative", "Native"),
    entry("RestoreNativeTip", "Restore the native pose of the skeleton"),
    entry("MacroNameSkeleton", "Skeleton"),
    entry("MacroNameDelete", "Delete"),
    entry("MacroNameShowMappingVolume", "Show Mapping Volume"),
    entry("MacroNameRigid", "Rigid"),
    entry("MacroNameAnchor", "Anchor"),
    entry("MacroNameAttach", "Attach"),
    entry("MacroNameIKJoint", "IK Joint"),
    entry("MacroNameAngle", "Angle"),
    entry("MacroNameIK", "IK"),
    entry("MacroNameAddJoint", "AddJoint"),
    entry("MacroNameDupMirChilds", "DupMir Childs"),
    entry("MacroNameFK", "FK"),
    entry("MacroNameSetNative", "Set Native"),
    entry("MacroNameRestoreNative", "Restore Native"),
    entry("MacroNameMap", "Map points to bones"),
    entry("BindNearest", "Bind Nrst"),
    entry("BindNearestTip", "Bind vertices to nearest bones. All siblings are bound"),
    entry("BindByVolume", "Bind Vol"),
    entry("BindByVolumeTip", "Bind vertices to bones through mapping volumes. All siblings are bound"),
    entry("UnBind", "Unbind"),
    entry("UnBindTip", "Unbind all points in the sibling objects from the skeleton"),
    entry("Heading", "Heading"),
    entry("Pitching", "Pitching"),
    entry("NewBind", "New Bind"),
    entry("NewBindTip", "Create new binding set, for multi binding"),
    entry("DelBind", "Del Bind"),
    entry("DelBindTip", "Delete the current binding"),
    entry("CurBind", "Current"),
    entry("CurBindTip", "Select the current binding set"),
};

// Set by installed() once the class is registered. The row handlers mirror_picked and
// binding_chosen get no application argument, so they take it from here to run an operation.
NqAPP *skel_app = NULL;

const char HELP_URL[] = "models/geometrics/geometrics/geometricskeleton";

// The mirror button's menu: its items send NqSKTGM_DUPMIR with the axis to mirror about. The
// text fields hold catalogue entries until the registration puts the texts in.
NqNewMenu mirror_menu[3];

// Builds the menu from a fresh copy whose text fields hold indexes stored as pointers, for
// instance 57 for T_HEADING, and then has them replaced by real strings. The result goes into the
// static mirror_menu because the rows table keeps that array's address; the local array is gone
// when this function returns.
void fill_mirror_menu(const NqCLASSREG *reg)
{
    const NqNewMenu items[3] = {
        {NqNM_ITEM, (char *)NqIntToWord(T_HEADING), NULL, 0, 0, NULL, NqSKTGM_DUPMIR, NqIntToWord(NqSKA_AngleA), NULL,
         0},
        {NqNM_ITEM, (char *)NqIntToWord(T_PITCHING), NULL, 0, 0, NULL, NqSKTGM_DUPMIR, NqIntToWord(NqSKA_AngleB), NULL,
         0},
        {NqNM_END, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, 0},
    };
    for (int i = 0; i < 3; i++) mirror_menu[i] = items[i];
    // The count of 2 leaves out the end marker, whose NULL text is not a catalogue index. The
    // stride and the offset let the call find the text field inside each menu item. The built-in
    // table stands in when the registration has no texts of its own.
    NqLocaleStructArray(mirror_menu, reg->texts ? reg->texts : texts, 2, (int)sizeof(NqNewMenu),
                        (int)offsetof(NqNewMenu, text));
}

// 24 x 24 pictures, one character a pixel: two joints and, between them, the button's own mark.
#define S3_SKEL_ICON_ROWS(mark)                                                                                        \
    "24 24 3 1", ". c None", "# c #202020", "o c #3060c0", "........................", "...##..............##...",     \
        "..####............####..", "...##..............##...", mark, mark, mark, mark, mark, mark, mark, mark, mark,  \
        mark, mark, mark, mark, mark, mark, mark, "...##..............##...", "..####............####..",              \
        "...##..............##...", "........................"

// Each mark must be exactly 24 characters, since it serves as a whole pixel row. The macro repeats
// it 16 times between 4 fixed rows above and 4 below, which gives the 24 rows the header
// announces. Within a mark there are five cells of three pixels, and every button fills a
// different combination of them, so a new icon needs one that is still unused.
const char *skrigid_xpm[] = {S3_SKEL_ICON_ROWS("..ooo#...#...#...#...#..")};
const char *skanchor_xpm[] = {S3_SKEL_ICON_ROWS(".....#ooo#...#...#...#..")};
const char *noheadik_xpm[] = {S3_SKEL_ICON_ROWS("..ooo#ooo#...#...#...#..")};
const char *notailik_xpm[] = {S3_SKEL_ICON_ROWS(".....#...#ooo#...#...#..")};
const char *skattach_xpm[] = {S3_SKEL_ICON_ROWS("..ooo#...#ooo#...#...#..")};
const char *skanimjoint_xpm[] = {S3_SKEL_ICON_ROWS(".....#ooo#ooo#...#...#..")};
const char *skanimangle_xpm[] = {S3_SKEL_ICON_ROWS("..ooo#ooo#ooo#...#...#..")};
const char *invkin_xpm[] = {S3_SKEL_ICON_ROWS(".....#...#...#ooo#...#..")};
const char *fkin_xpm[] = {S3_SKEL_ICON_ROWS("..ooo#...#...#ooo#...#..")};
const char *sklength_xpm[] = {S3_SKEL_ICON_ROWS(".....#ooo#...#ooo#...#..")};
const char *addjoint_xpm[] = {S3_SKEL_ICON_ROWS("..ooo#ooo#...#ooo#...#..")};
const char *skmapvol_xpm[] = {S3_SKEL_ICON_ROWS(".....#...#ooo#ooo#...#..")};
const char *skadjrad_xpm[] = {S3_SKEL_ICON_ROWS("..ooo#...#ooo#ooo#...#..")};
const char *skdupmir_xpm[] = {S3_SKEL_ICON_ROWS(".....#ooo#ooo#ooo#...#..")};
const char *sksetnative_xpm[] = {S3_SKEL_ICON_ROWS("..ooo#ooo#ooo#ooo#...#..")};
const char *skrestorenative_xpm[] = {S3_SKEL_ICON_ROWS(".....#...#...#...#ooo#..")};
const char *sklinknearest_xpm[] = {S3_SKEL_ICON_ROWS("..ooo#...#...#...#ooo#..")};
const char *sklinkvolume_xpm[] = {S3_SKEL_ICON_ROWS(".....#ooo#...#...#ooo#..")};
const char *skunlink_xpm[] = {S3_SKEL_ICON_ROWS("..ooo#ooo#...#...#ooo#..")};
const char *sknewbind_xpm[] = {S3_SKEL_ICON_ROWS(".....#...#ooo#...#ooo#..")};
const char *skdelbind_xpm[] = {S3_SKEL_ICON_ROWS("..ooo#...#ooo#...#ooo#..")};
#undef S3_SKEL_ICON_ROWS

using s3util::IconData;

// Builds three things from one word: S3_SKEL_ICON(skrigid) defines skrigid_icon as the pair
// "nqselgad/skrigid" and skrigid_xpm. The word must therefore match an _xpm array above, and
// renaming it also changes the icon name given to the bar.
#define S3_SKEL_ICON(name) const IconData name##_icon = {"nqselgad/" #name, name##_xpm}
S3_SKEL_ICON(skrigid);
S3_SKEL_ICON(skanchor);
S3_SKEL_ICON(noheadik);
S3_SKEL_ICON(notailik);
S3_SKEL_ICON(skattach);
S3_SKEL_ICON(skanimjoint);
S3_SKEL_ICON(skanimangle);
S3_SKEL_ICON(invkin);
S3_SKEL_ICON(fkin);
S3_SKEL_ICON(sklength);
S3_SKEL_ICON(addjoint);
S3_SKEL_ICON(skmapvol);
S3_SKEL_ICON(skadjrad);
S3_SKEL_ICON(skdupmir);
S3_SKEL_ICON(sksetnative);
S3_SKEL_ICON(skrestorenative);
S3_SKEL_ICON(sklinknearest);
S3_SKEL_ICON(sklinkvolume);
S3_SKEL_ICON(skunlink);
S3_SKEL_ICON(sknewbind);
S3_SKEL_ICON(skdelbind);
#undef S3_SKEL_ICON

// ---- queries ----

NqOBJ *object_of(NqNODE *n) { return ((NqSELECTED *)n)->object; }

// Whether the object is in its editing state: any non-null answer counts as yes.
bool editing(NqOBJ *o) { return NqSendMsgA(o, NqPRIMM_EDITING, NULL) != NULL; }

// A selected joint among the first JointCount bytes of the point selection.
bool has_selected_joint(NqOBJ *o)
{
    // Both variables start out empty, so an object that fills in neither simply has no selected
    // joint. The array is only borrowed for reading here and is not freed. Points after the joints
    // are ignored: with 3 joints and only byte 5 set, the answer is no.
    const unsigned char *selection = NULL;
    NqINT joints = 0;
    NqGetAttrs(o, NqPRIMA_PointsSelection, &selection, NqSKA_JointCount, &joints, NqTAG_END);
    for (NqINT i = 0; selection && i < joints; i++)
        if (selection[i]) return true;
    return false;
}

// A skeleton among the direct children of `parent`.
struct ChildSearch {
    // Input and result of one search, handed to the enumeration hook through its data pointer. The
    // field parent is the object whose children are examined, and found stays false unless the
    // hook meets a match.
    NqOBJ *parent;
    bool found;
};
// Enumeration hook: 1 asks for the next object, 0 ends the walk as soon as one match is known.
// Comparing the parent drops deeper descendants, so a skeleton below a non-skeleton child does not
// count, and the first test keeps the searched object from matching itself.
int find_skeleton_child(NqOBJ *o, void *data)
{
    ChildSearch *s = (ChildSearch *)data;
    NqOBJ *up = NULL;
    NqGetAttrs(o, NqPRIMA_Parent, &up, NqTAG_END);
    if (o == s->parent || up != s->parent || !NqObjectIsOfKind(o, NqCLID_SKELETON)) return 1;
    s->found = true;
    return 0;
}
bool has_skeleton_child(NqOBJ *o)
{
    // The search record lives on the stack and is read right after the call, so this relies on the
    // enumeration being finished when the message returns.
    ChildSearch s = {o, false};
    NqSendMsg(o, NqPRIMM_ENUM, NqRA_Hook, (void *)find_skeleton_child, NqRA_HookData, &s, NqTAG_END);
    return s.found;
}

// A native pose counts as present only with both parts: the stored matrix tag and the saved points
// attribute. With just one of them the Native button's query answers no.
bool has_native_pose(NqOBJ *o)
{
    return NqSendMsgA(o, NqTTM_FINDTAG, NqIntToWord(NqPRIMA_NativeMatrix)) &&
           NqSendMsgA(o, NqPRIMM_FINDVARATTR, NqIntToWord(NqPRIMA_OrigPoints));
}

// An object without a parent answers no. Both the enabling query and the shown state of the Attach
// button build on this test, so they agree on what can be attached.
bool parent_is_skeleton(NqOBJ *o)
{
    NqOBJ *parent = NULL;
    NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
    return parent && NqObjectIsOfKind(parent, NqCLID_SKELETON);
}

// Whether the tool of query `id` applies to the `count` objects of `list`.
bool query(NqINT count, NqINT id, NqLIST *list)
{
    // Two kinds of test share this loop. Delete, anchor, rigid and mirror need one fitting object
    // and return true at the first; attach and restore need every object to fit and return false
    // at the first that does not. What is left after the loop is decided by the second switch,
    // where the first kind has found nothing and answers no.
    if (!list) return false;
    bool seen = false;
    // The last node of the list is a marker whose next is NULL and which carries no object, so the
    // walk stops before it. In an empty list the head is already that marker.
    for (NqNODE *n = list->head; n && n->next; n = n->next) {
        NqOBJ *o = object_of(n);
        if (!o) continue;
        // Remembers that at least one real object was examined. Without it an empty selection
        // would pass the attach test, because no object failed it.
        seen = true;
        switch (id) {
        case NqSKTGA_QueryDelJointsId:
            if (editing(o) && has_selected_joint(o)) return true;
            break;
        case NqSKTGA_QueryAnchorId:
        // The Head and Tail buttons ask with the rigid id as well, so a change to this case also
        // changes when they are enabled.
        case NqSKTGA_QueryRigidId:
            if (editing(o) && NqSendMsgA(o, NqSKM_ISJOINTSSELECTED, NULL)) return true;
            break;
        case NqSKTGA_QueryAttachId:
            // One selected skeleton whose parent is not a skeleton is enough to refuse the whole
            // selection.
            if (!parent_is_skeleton(o)) return false;
            break;
        // Unlike the joint tools this does not require editing mode; one selected object with a
        // skeleton directly below it is enough.
        case NqSKTGA_QueryDupMirId:
            if (has_skeleton_child(o)) return true;
            break;
        case NqSKTGA_QueryRestoreNativeId:
            if (!has_native_pose(o)) return false;
            break;
        default: break;
        }
    }
    // Only the queries that can still succeed are listed. For restoring, every object has passed
    // by now and the caller's count must just be above zero: with two skeletons, one of them
    // lacking a native pose, the loop has already answered no, while two complete ones arrive here
    // with a count of 2 and give yes. Storing a pose has no case in the loop and depends on the
    // count alone.
    switch (id) {
    case NqSKTGA_QueryAttachId: return seen;
    case NqSKTGA_QuerySetNativeId:
    case NqSKTGA_QueryRestoreNativeId: return count > 0;
    default: return false;
    }
}

// Answers the class queries accepted by is_query(). The untyped arguments are the number of
// selected objects, the query id and the selection list. For the IK and FK queries the count
// itself is the answer, so 3 selected objects give a non-null pointer, meaning yes, and 0 gives
// NULL; id and list play no part there.
void *class_query(int method, void *p1, void *p2, void *p3)
{
    if (method == NqSKTGM_QUERYENABLED)
        return NqIntToWord(query(NqWordToInt(p1), NqWordToInt(p2), (NqLIST *)p3) ? 1 : 0);
    return p1; // the IK and FK tools: anything selected
}

// Guards class_query(), which takes any method other than NqSKTGM_QUERYENABLED for an IK or FK
// query. A new query method has to be added here, or own() will decline it, and needs its own
// branch there.
bool is_query(int method)
{
    return method == NqSKTGM_QUERYENABLED || method == NqSKTGCM_QUERYIK || method == NqSKTGCM_QUERYFK;
}

// A skeleton counts as attached when its parent is a skeleton and its parent index is not -1. The
// first object sets the state shown and any later one that differs marks a conflict: states 1, 1,
// 0 show the button as selected and in conflict. An empty selection shows neither.
void show_attach_state(NqOBJ *list, NqOBJ *gad)
{
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    NqINT selected = 0, conflict = 0;
    bool first = true;
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = object_of(n);
        if (!o) continue;
        // Starting at -1 makes an object that does not supply the attribute count as unattached.
        NqINT index = -1;
        NqGetAttrs(o, NqSKA_ParentIndex, &index, NqTAG_END);
        const NqINT state = parent_is_skeleton(o) && index != -1;
        if (first) {
            selected = state;
            first = false;
        } else if (state != selected) {
            conflict = 1;
        }
    }
    NqSetAttrs(gad, NqGA_Selected, NqIntToWord(selected), NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
}

// ---- the rows ----

// The mirror button's own events carry no axis: only a pick of its menu mirrors, about the
// axis the item sends.
void *mirror_picked(NqOBJ *obj, void *rec, void *, void *axis)
{
    // Any other value is ignored, though the object is still returned as for a handled event. The
    // name "NqSkelDupMir" must stay equal to the one registered in add_operations_and_tools(),
    // because the operation is looked up by that string.
    if (NqWordToInt(axis) == NqSKA_AngleA || NqWordToInt(axis) == NqSKA_AngleB)
        s3record::run_on_prims(skel_app, ((NqSKELETONTOOLDATA *)rec)->prims, "NqSkelDupMir", axis);
    return obj;
}

// The field reports a press, and the release that ends a drag, as a step of 0: no binding set
// is chosen then. A step's choice is the set the field shows; each other event chooses its set.
void *binding_chosen(NqOBJ *obj, void *rec, void *, void *value)
{
    NqSKELETONTOOLDATA *d = (NqSKELETONTOOLDATA *)rec;
    const NqINTGVAL *v = (const NqINTGVAL *)value;
    // Only a relative event with a zero step is dropped. An absolute 0 passes, since 0 is the
    // number of the first binding set.
    if (!v || (v->relative && v->i == 0)) return obj;
    NqINT shown = v->i;
    // A relative event carries a distance, not a set number, so the set is read back from the
    // field. A step of +1 that leaves the field at 3 runs the operation with 3, whereas an
    // absolute event with 2 runs it with 2 directly. If the record holds no field, the event's own
    // number is used.
    if (v->relative && d->gad_curbind) NqGetAttrs(d->gad_curbind, NqINTGA_Int, &shown, NqTAG_END);
    s3record::run_on_prims(skel_app, d->prims, "NqSkelCurrentBinding", NqIntToWord(shown));
    return obj;
}

// The shown state of the joint flags, the binding set and the attachment of the selection.
void refresh(NqOBJ *, void *rec, NqOBJ *list)
{
    NqSKELETONTOOLDATA *d = (NqSKELETONTOOLDATA *)rec;
    // Pairs each toggle with the single bit by which NqUpdateJointFlagGad() asks the skeletons for
    // that flag. The bits are distinct powers of two from 1 to 32 and are queried one at a time,
    // so the order of the pairs does not matter. Toggles absent from the record are skipped, as
    // are the other widgets below.
    const struct {
        NqOBJ *gad;
        int flag;
    } flags[] = {{d->gad_rigid, 2},     {d->gad_animjoint, 4}, {d->gad_animangle, 8},
                 {d->gad_noheadik, 16}, {d->gad_notailik, 32}, {d->gad_anchor, 1}};
    for (const auto &f : flags)
        if (f.gad) NqUpdateJointFlagGad(list, f.gad, f.flag);
    if (d->gad_curbind) NqUpdateBindSetGad(list, d->gad_curbind);
    if (d->gad_mapvol) NqOWuSetIntGad(list, d->gad_mapvol, NqSKA_UseMapVolume, NqGA_Selected);
    if (d->gad_attach) show_attach_state(list, d->gad_attach);
}

// Attribute ids and method ids share this one list. It has no end marker; its length goes to the
// bar through count_of(), so an added id is counted without further change.
const NqINT watched[] = {NqSKA_Type,           NqSKM_ANIMJOINTASANGLE, NqSKM_ANIMJOINTASIK,    NqSKA_MapRadius,
                         NqSKA_Anchor,         NqSKA_CurrentMap,       NqSKM_ANCHORJOINT,      NqSKM_RIGIDJOINT,
                         NqSKA_UseMapVolume,   NqSKM_SETJOINT,         NqSKA_PreferredAnimMth, NqPRIMM_SETNATIVESPACE,
                         NqPRIMM_BACKUPPOINTS, NqSKM_ATTACHTOPARENT};

// The constructor bar shows its Construct toggle and not its binding buttons; the base shows its
// visibility toggles and not its reset button.
const NqTAG creation_tags[] = {{NqCOTGDA_ConstructButton, NqIntToWord(1)}, {NqCOTGDA_BindButtons, NqIntToWord(0)},
                               {NqPTGA_ShowResetHandles, NqIntToWord(0)},  {NqPTGA_ShowRTInvisible, NqIntToWord(1)},
                               {NqPTGA_ShowWfInvisible, NqIntToWord(1)},   {NqTAG_END, NULL}};

// A joint toggle runs its operation with its new state; a button its operation with the
// button's value, or on the current layer; a click runs even where the enabling query says no
// (the operation finds nothing to do). Dragged buttons record the macro "Skeleton <label>"; the
// rigid and anchor macros record the state 1. Every widget but the three binding buttons takes
// the bar's disabled and conflict states.
#define AT(field) offsetof(NqSKELETONTOOLDATA, field)
using s3bar::button;
using s3bar::sticky;

// A toggle that stays pressed and runs its operation on the selected primitives. The slot is the
// byte offset of the record field that keeps the widget; refresh() finds the widget again through
// that field, so a wrong offset would show one flag on another button.
constexpr s3bar::Row joint(int method, int label, int tip, const s3util::IconData *icon, const char *operation,
                           size_t slot)
{
    return sticky(method, label, tip).showing(icon).help_at(HELP_URL).on_prims(operation).kept_at(slot);
}
// A push button for a tool that works on the current layer. Its operation has to be added to
// NqCLID_LAYER in add_operations_and_tools(), not to NqCLID_PRIMLAYER like those of the other two
// helpers.
constexpr s3bar::Row on_layer(int method, int label, int tip, const s3util::IconData *icon, const char *operation,
                              size_t slot)
{
    return button(method, label, tip).showing(icon).help_at(HELP_URL).on_layer(operation).kept_at(slot);
}
// A push button for the selected primitives that also passes on the value from its message, which
// a plain toggle row does not need.
constexpr s3bar::Row on_prims(int method, int label, int tip, const s3util::IconData *icon, const char *operation,
                              size_t slot)
{
    return button(method, label, tip).showing(icon).help_at(HELP_URL).on_prims(operation).message_param().kept_at(slot);
}
// Ties a row's enabled state to query(): the row sends NqSKTGM_QUERYENABLED with this id, which
// own() accepts and class_query() passes on. The id therefore needs a case in query(); one without
// a case is always answered with no.
constexpr s3bar::Row queried(s3bar::Row r, NqINT id) { return r.asking(NqSKTGM_QUERYENABLED, id).self_checked(); }

// Each row joins a message, its texts, an icon, an operation name and the record field for the
// widget. Operation names are plain strings that must match those registered below; the compiler
// does not notice a misspelling. The delete row builds on a button of the base class and so names
// no icon or record field. Rows without a query, such as the IK tools and the binding buttons,
// have no enabling test of their own here.
const s3bar::Row rows[] = {
    s3bar::separator(),
    s3bar::base_button(NqPTGM_DELETESELECTED, NqPTGM_MAKEDELETESELECTED, T_DELETEPOINTS, T_DELETEPOINTS_TIP)
        .help_at(HELP_URL)
        .on_prims("NqPrimDeletePoints")
        .dragged_as(T_MACRO_DELETE),
    queried(joint(NqSKTGM_RIGID, T_RIGID, T_RIGID_TIP, &skrigid_icon, "NqSkelRigid", AT(gad_rigid)),
            NqSKTGA_QueryRigidId)
        .dragged_as(T_MACRO_RIGID)
        .recording(1),
    queried(joint(NqSKTGM_ANCHOR, T_ANCHOR, T_ANCHOR_TIP, &skanchor_icon, "NqSkelAnchor", AT(gad_anchor)),
            NqSKTGA_QueryAnchorId)
        .dragged_as(T_MACRO_ANCHOR)
        .recording(1),
    queried(joint(NqSKTGM_NOHEADIK, T_NOHEADIK, T_NOHEADIK_TIP, &noheadik_icon, "NqSkelNoHeadIk", AT(gad_noheadik)),
            NqSKTGA_QueryRigidId)
        .drag_sourced(),
    queried(joint(NqSKTGM_NOTAILIK, T_NOTAILIK, T_NOTAILIK_TIP, &notailik_icon, "NqSkelNoTailIk", AT(gad_notailik)),
            NqSKTGA_QueryRigidId)
        .drag_sourced(),
    queried(joint(NqSKTGM_ATTACH, T_ATTACH, T_ATTACH_TIP, &skattach_icon, "NqSkelAttach", AT(gad_attach)),
            NqSKTGA_QueryAttachId)
        .dragged_as(T_MACRO_ATTACH),
    joint(NqSKTGM_ANIMJOINTASIK, T_ANIMJOINT, T_ANIMJOINT_TIP, &skanimjoint_icon, "NqSkelAnimJointAsIk",
          AT(gad_animjoint))
        .dragged_as(T_MACRO_IKJOINT),
    joint(NqSKTGM_ANIMJOINTASANGLE, T_ANIMANGLE, T_ANIMANGLE_TIP, &skanimangle_icon, "NqSkelAnimJointAsAngle",
          AT(gad_animangle))
        .dragged_as(T_MACRO_ANGLE),
    s3bar::separator(),
    on_layer(NqSKTGM_IK, T_IK, T_IK_TIP, &invkin_icon, "NqSkelInverseKinematics", AT(gad_ik)).dragged_as(T_MACRO_IK),
    on_layer(NqSKTGM_FK, T_FK, T_FK_TIP, &fkin_icon, "NqSkelForwardKinematics", AT(gad_fk)).dragged_as(T_MACRO_FK),
    on_layer(NqSKTGM_LENGTH, T_LENGTH, T_LENGTH_TIP, &sklength_icon, "NqSkelLength", AT(gad_length)).drag_sourced(),
    on_layer(NqSKTGM_ADDPOINT, T_ADDJOINT, T_ADDJOINT_TIP, &addjoint_icon, "NqSkelAddPoint", AT(gad_addpoint))
        .dragged_as(T_MACRO_ADDJOINT),
    s3bar::separator(),
    joint(NqSKTGM_USEMAPVOL, T_MAPVOLUME, T_MAPVOLUME_TIP, &skmapvol_icon, "NqSkelUseMapVolume", AT(gad_mapvol))
        .dragged_as(T_MACRO_SHOWMAPVOL),
    on_layer(NqSKTGM_ADJRAD, T_ADJUSTRAD, T_ADJUSTRAD_TIP, &skadjrad_icon, "NqSkelAdjustRadius", AT(gad_adjrad))
        .drag_sourced(),
    s3bar::separator(),
    queried(on_prims(NqSKTGM_DUPMIR, T_DUPMIR, T_DUPMIR_TIP, &skdupmir_icon, "NqSkelDupMir", AT(gad_dupmir)),
            NqSKTGA_QueryDupMirId)
        .with_menu(mirror_menu)
        .handled_by(mirror_picked)
        .dragged_as(T_MACRO_DUPMIR),
    on_prims(NqSKTGM_SETNATIVE, T_SETNATIVE, T_SETNATIVE_TIP, &sksetnative_icon, "NqSkelSetNative", AT(gad_setnative))
        .dragged_as(T_MACRO_SETNATIVE),
    queried(on_prims(NqSKTGM_RESTORENATIVE, T_RESTORENATIVE, T_RESTORENATIVE_TIP, &skrestorenative_icon,
                     "NqSkelRestoreNative", AT(gad_restorenative)),
            NqSKTGA_QueryRestoreNativeId)
        .dragged_as(T_MACRO_RESTORENATIVE),
    s3bar::separator(),
    on_prims(NqSKTGM_LINKNEAREST, T_BINDNEAREST, T_BINDNEAREST_TIP, &sklinknearest_icon, "NqSkelLinkNearest",
             AT(gad_linknearest))
        .dragged_as(T_BINDNEAREST)
        .own_state(),
    on_prims(NqSKTGM_LINKVOLUME, T_BINDBYVOLUME, T_BINDBYVOLUME_TIP, &sklinkvolume_icon, "NqSkelLinkVolume",
             AT(gad_linkvolume))
        .dragged_as(T_BINDBYVOLUME)
        .own_state(),
    on_prims(NqSKTGM_UNLINK, T_UNBIND, T_UNBIND_TIP, &skunlink_icon, "NqSkelUnlink", AT(gad_unlink))
        .dragged_as(T_UNBIND)
        .own_state(),
    on_prims(NqSKTGM_NEWBIND, T_NEWBIND, T_NEWBIND_TIP, &sknewbind_icon, "NqSkelNewBind", AT(gad_newbind))
        .dragged_as(T_NEWBIND),
    on_prims(NqSKTGM_DELBIND, T_DELBIND, T_DELBIND_TIP, &skdelbind_icon, "NqSkelDelbind", AT(gad_delbind))
        .dragged_as(T_DELBIND),
    s3bar::widget_row(NqSKTGM_CURRENTBINDING, NqCLID_INTGADGET, T_CURBIND, T_CURBIND_TIP)
        .help_at(HELP_URL)
        .packed_with(2)
        .anchored_at(9)
        .handled_by(binding_chosen)
        .drag_sourced()
        .kept_at(AT(gad_curbind)),
};
#undef AT

// The bar keeps its separators itself, counted in its record.
const s3bar::Separators separators = {offsetof(NqSKELETONTOOLDATA, gad_separators),
                                      offsetof(NqSKELETONTOOLDATA, sepcount), NqSKTG_SEPARATORS};

// The class's queries.
bool own(NqCLASS *, NqOBJ *, int method, void *p1, void *p2, void *p3, void **answer)
{
    // Returning false leaves the message to the bar's other handling and does not touch the
    // answer. Returning true means the answer has been filled in, even when it is NULL for no.
    if (!is_query(method)) return false;
    *answer = class_query(method, p1, p2, p3);
    return true;
}

// A tool of skeletons in the base's install table.
struct Tool {
    // The label is an index into the texts, and on_layer chooses the current layer as the tool's
    // target. The last three fields say which class is asked whether the tool applies, with which
    // method and with which id.
    int label;
    const char *operation;
    bool on_layer;
    NqCLASS *query_object;
    int query_method;
    NqINT query_id;
};

void install(NqCLASSREG *reg, const Tool &t)
{
    // The list must remain in pairs of tag and value. For a tool that does not work on the layer
    // the target tag is replaced by NqTAG_IGNORE, which makes the reader skip that pair, so a
    // single call serves both kinds. The label index is turned into its text before it is sent.
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_SKELETON),
                    (void *)NqClassRegText(reg, t.label), NqPTGA_ExtensionMethod, t.operation,
                    t.on_layer ? NqPTGA_ExtensionTarget : NqTAG_IGNORE, NqIntToWord(NqPTGT_CURRENTLAYER),
                    NqPTGA_QueryObject, t.query_object, NqPTGA_QueryMethod, NqIntToWord(t.query_method), NqPTGA_QueryId,
                    NqIntToWord(t.query_id), NqTAG_END);
}

// Makes a function callable by name on a layer class. That name is what the rows, the handlers and
// the tools use to reach it.
void add(NqCLID clid, const char *name, NqEXTENSIONMETHODFUNC f) { NqClassAddExtensionMethod(clid, (char *)name, f); }

// The operations, added to the layer classes, and the tools of skeletons.
void add_operations_and_tools(NqCLASSREG *reg)
{
    // If the base class cannot be found, the tools are skipped but the operations are still added,
    // so the buttons keep something to run.
    NqCLASS *base = NqClassFind(NqCLID_PRIMTOOLGADGET);
    // Most tools name this class as the one to query, so the class has to exist before this
    // function runs; that is why it is called from the step after registration.
    NqCLASS *self = reg->cl;
    auto tool = [base, reg](const Tool &t) {
        if (base) install(reg, t);
    };
    // Deleting points is only installed as a tool here, with no operation added. It is also the
    // one tool whose query goes to the base class, though with an id of this class.
    tool({T_DELETEPOINTS, "NqPrimDeletePoints", false, base, NqPTGCM_QUERYDELETE, NqSKTGA_QueryDelJointsId});
    // The operations of the joint toggles, of the mapping volume toggle and of the binding field
    // are added without an entry in the tool table.
    add(NqCLID_PRIMLAYER, "NqSkelAnchor", skelops::anchor);
    add(NqCLID_PRIMLAYER, "NqSkelCurrentBinding", skelops::current_binding);
    add(NqCLID_PRIMLAYER, "NqSkelNoHeadIk", skelops::no_head_ik);
    add(NqCLID_PRIMLAYER, "NqSkelNoTailIk", skelops::no_tail_ik);
    add(NqCLID_PRIMLAYER, "NqSkelRigid", skelops::rigid);
    add(NqCLID_PRIMLAYER, "NqSkelAttach", skelops::attach);
    add(NqCLID_PRIMLAYER, "NqSkelAnimJointAsIk", skelops::anim_joint_as_ik);
    add(NqCLID_PRIMLAYER, "NqSkelAnimJointAsAngle", skelops::anim_joint_as_angle);
    add(NqCLID_PRIMLAYER, "NqSkelUseMapVolume", skelops::use_map_volume);

    // Describes an operation that is also a tool. The layer class serves twice: it says where the
    // operation is added and, in the loop below, whether the tool targets the current layer, so
    // the two cannot disagree.
    struct Step {
        NqCLID layer_class;
        const char *operation;
        NqEXTENSIONMETHODFUNC f;
        int label, query_method;
        NqINT query_id;
    };
    // The four tools that share the IK query are enabled by any selection, as is forward
    // kinematics, because class_query() answers those methods with the count. The remaining ones
    // are judged by their id in query().
    const Step steps[] = {
        {NqCLID_LAYER, "NqSkelInverseKinematics", skelops::inverse_kinematics, T_IK, NqSKTGCM_QUERYIK,
         NqSKTGCA_QueryIkId},
        {NqCLID_LAYER, "NqSkelAddPoint", skelops::add_point, T_ADDJOINT, NqSKTGCM_QUERYIK, NqSKTGCA_QueryIkId},
        {NqCLID_LAYER, "NqSkelLength", skelops::length, T_LENGTH, NqSKTGCM_QUERYIK, NqSKTGCA_QueryIkId},
        {NqCLID_LAYER, "NqSkelAdjustRadius", skelops::adjust_radius, T_ADJUSTRAD, NqSKTGCM_QUERYIK, NqSKTGCA_QueryIkId},
        {NqCLID_LAYER, "NqSkelForwardKinematics", skelops::forward_kinematics, T_FK, NqSKTGCM_QUERYFK,
         NqSKTGCA_QueryFkId},
        {NqCLID_PRIMLAYER, "NqSkelDupMir", skelops::dup_mir, T_DUPMIR, NqSKTGM_QUERYENABLED, NqSKTGA_QueryDupMirId},
        {NqCLID_PRIMLAYER, "NqSkelSetNative", skelops::set_native, T_SETNATIVE, NqSKTGM_QUERYENABLED,
         NqSKTGA_QuerySetNativeId},
        {NqCLID_PRIMLAYER, "NqSkelNewBind", skelops::new_bind, T_NEWBIND, NqSKTGM_QUERYENABLED, NqSKTGA_QueryNewBindId},
        {NqCLID_PRIMLAYER, "NqSkelDelbind", skelops::del_bind, T_DELBIND, NqSKTGM_QUERYENABLED, NqSKTGA_QueryDelBindId},
        {NqCLID_PRIMLAYER, "NqSkelRestoreNative", skelops::restore_native, T_RESTORENATIVE, NqSKTGM_QUERYENABLED,
         NqSKTGA_QueryRestoreNativeId},
    };
    // For "NqSkelLength" the layer class is NqCLID_LAYER, so on_layer is true and the tool gets
    // the current layer as its target; for "NqSkelDupMir" it is false and the target tag is
    // ignored.
    for (const Step &s : steps) {
        add(s.layer_class, s.operation, s.f);
        tool({s.label, s.operation, s.layer_class == NqCLID_LAYER, self, s.query_method, s.query_id});
    }
    // The three operations that bind or unbind vertices are reached from the bar's buttons and are
    // not entered as tools.
    add(NqCLID_PRIMLAYER, "NqSkelLinkNearest", skelops::link_nearest);
    add(NqCLID_PRIMLAYER, "NqSkelLinkVolume", skelops::link_volume);
    add(NqCLID_PRIMLAYER, "NqSkelUnlink", skelops::unlink);
}

// The mirror menu's texts, the operations and the tools of skeletons.
void installed(NqAPP *app, s3bar::Bar *bar)
{
    // Runs as the bar's after_register step, when the registration holds both the class and its
    // texts. The menu needs those texts and the tools need the class, so neither call can move
    // ahead of registration.
    skel_app = app;
    fill_mirror_menu(&bar->reg);
    add_operations_and_tools(&bar->reg);
}

// Tells the shared bar code where the window, packer, layer and primitive list sit in this bar's
// record. They are computed offsets, so the fields can move within the structure without a change
// here.
const s3bar::Layout layout = {offsetof(NqSKELETONTOOLDATA, window), offsetof(NqSKELETONTOOLDATA, packer),
                              offsetof(NqSKELETONTOOLDATA, layer), offsetof(NqSKELETONTOOLDATA, prims)};

// Built during static initialisation, which follows the order of definition within a file. The
// tables it refers to must stay above it. The widget rows and the texts are shared by reference to
// those tables, while the settings that follow adapt the common bar to this class.
s3bar::Bar skel_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqSKELETONTOOLDATA>("s3skel", NqCLID_SKELETONTOOLGADGET, NqCLID_SKELETON, rows,
                                                         texts, &layout, watched, s3bar::count_of(watched));
    b.macro_prefix = T_MACRO_SKELETON;
    b.own = own;
    b.refresh = refresh;
    b.separators = &separators;
    b.creation_tags = creation_tags;
    b.superclass = NqCLID_CONSTRUCTORTOOLGADGET;
    b.register_super = NqRegisterConstructorToolGadgetClass;
    b.own_drags_only = true;
    b.after_register = installed;
    return b;
}();

} // namespace

int NqRegisterSkeletonToolGadgetClass(NqAPP *app)
{
    // A class that is already registered makes further calls succeed at once, so several callers
    // may ask for it. Otherwise the requirements are checked from left to right and the first that
    // fails ends the attempt with 0, before this bar is registered; a later call can then try
    // again.
    if (skel_bar.reg.cl) return 1;
    // The integer field is the host's; the constructor bar is this class's base.
    if (!NqClassFind(NqCLID_INTGADGET) || !NqRegisterConstructorToolGadgetClass(app) || !NqRegisterSkeletonClass(app) ||
        !NqRegisterIaSkeletonSpecificClass(app) || !NqRegisterIaVolumeRadiusClass(app))
        return 0;
    return s3bar::register_bar(app, &skel_bar);
}

namespace {

// Walks the selected objects of `select_list` under its shared lock, reading one int of each
// with `read`; answers the conflict: a read that sets it, or a value unlike the first one's.
template <typename Read>
int compare_selected(NqOBJ *select_list, NqINT *value, Read read)
{
    // Returns with the shared lock still held. The caller must send NqSLIM_RELEASE when it has
    // finished updating its gadget, on every path, including an empty selection.
    int conflict = 0;
    NqSendMsgA(select_list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(select_list, NqSLIA_List, &nodes, NqTAG_END);
    bool first = true;
    NqINT reference = 0;
    // Stops at the first conflict, since further objects could not change that answer. Values 2,
    // 2, 5 give a conflict with *value left at 5, the last one read. With no objects *value keeps
    // what the caller put there and there is no conflict.
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next && !conflict; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        read(o, value, &conflict);
        // A conflict reported by the read itself ends the walk before the value can become the
        // reference for others.
        if (conflict) break;
        if (first) {
            reference = *value;
            first = false;
        } else if (*value != reference) {
            conflict = 1;
        }
    }
    return conflict;
}

} // namespace

int NqUpdateJointFlagGad(NqOBJ *select_list, NqOBJ *jointgad, int flag)
{
    NqINT value = 0;
    // The conflict pointer goes straight to the skeleton, so it can report that its own joints
    // disagree about the flag. One selected skeleton can therefore be enough to show a conflict.
    const int conflict = compare_selected(select_list, &value, [flag](NqOBJ *o, NqINT *v, int *c) {
        NqSendMsgA3(o, NqSKM_GETJOINTFLAG, NqIntToWord(flag), c, v);
    });
    NqSetAttrs(jointgad, NqGA_Conflict, NqIntToWord(conflict), NqGA_Selected, NqIntToWord(value), NqTAG_END);
    // Gives back the lock taken in compare_selected(), after the gadget has been set.
    NqSendMsgA(select_list, NqSLIM_RELEASE, NULL);
    return conflict;
}

int NqUpdateBindSetGad(NqOBJ *select_list, NqOBJ *gad)
{
    // The second result, maxcount, is collected by the lambda as a side effect while the current
    // sets are compared. The lambda leaves its conflict argument alone, so here a conflict only
    // means that two skeletons have different current sets.
    NqINT value = 0, maxcount = 0;
    const int conflict = compare_selected(select_list, &value, [&maxcount](NqOBJ *o, NqINT *v, int *) {
        NqINT count = 0;
        NqGetAttrs(o, NqSKA_CurrentMap, v, NqSKA_MapCount, &count, NqTAG_END);
        if (count > maxcount) maxcount = count;
    });
    // Sets are numbered from 0, so the upper limit is one below the largest count met: skeletons
    // with 2 and 4 sets that both use set 1 give a range of 0 to 3 and show 1.
    NqSetAttrs(gad, NqGA_Conflict, NqIntToWord(conflict), NqINTGA_Min, NqIntToWord(0), NqINTGA_Max,
               NqIntToWord(maxcount - 1), NqINTGA_Int, NqIntToWord(value), NqTAG_END);
    NqSendMsgA(select_list, NqSLIM_RELEASE, NULL);
    return conflict;
}
