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
#include "s3chain.h"
#include "s3skelops.h"
#include "s3util.h"

namespace {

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

NqLOCALE entry(const char *key, const char *text) { return {(char *)key, (char *)text, 0}; }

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

NqCLASSREG skel_reg;

const char HELP_URL[] = "models/geometrics/geometrics/geometricskeleton";

// The mirror button's menu: its items send NqSKTGM_DUPMIR with the axis to mirror about. The
// text fields hold catalogue entries until the registration puts the texts in.
NqNewMenu mirror_menu[3];

void fill_mirror_menu()
{
    const NqNewMenu items[3] = {
        {NqNM_ITEM, (char *)NqIntToWord(T_HEADING), NULL, 0, 0, NULL, NqSKTGM_DUPMIR, NqIntToWord(NqSKA_AngleA), NULL,
         0},
        {NqNM_ITEM, (char *)NqIntToWord(T_PITCHING), NULL, 0, 0, NULL, NqSKTGM_DUPMIR, NqIntToWord(NqSKA_AngleB), NULL,
         0},
        {NqNM_END, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, 0},
    };
    for (int i = 0; i < 3; i++) mirror_menu[i] = items[i];
    NqLocaleStructArray(mirror_menu, skel_reg.texts ? skel_reg.texts : texts, 2, (int)sizeof(NqNewMenu),
                        (int)offsetof(NqNewMenu, text));
}

// 24 x 24 pictures, one character a pixel: two joints and, between them, the button's own mark.
#define S3_SKEL_ICON_ROWS(mark)                                                                                        \
    "24 24 3 1", ". c None", "# c #202020", "o c #3060c0", "........................", "...##..............##...",     \
        "..####............####..", "...##..............##...", mark, mark, mark, mark, mark, mark, mark, mark, mark,  \
        mark, mark, mark, mark, mark, mark, mark, "...##..............##...", "..####............####..",              \
        "...##..............##...", "........................"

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

using Slot = NqOBJ *NqSKELETONTOOLDATA::*;

// The buttons in the order of the bar. `separated`: a separator goes in front of it; `follows_bar`:
// it takes the bar's disabled and conflict states (the three binding buttons keep their own).
struct Button {
    Slot slot;
    const IconData *icon;
    int text, tip, method;
    bool toggle, separated, follows_bar;
};

const Button buttons[] = {
    {&NqSKELETONTOOLDATA::gad_rigid, &skrigid_icon, T_RIGID, T_RIGID_TIP, NqSKTGM_RIGID, true, false, true},
    {&NqSKELETONTOOLDATA::gad_anchor, &skanchor_icon, T_ANCHOR, T_ANCHOR_TIP, NqSKTGM_ANCHOR, true, false, true},
    {&NqSKELETONTOOLDATA::gad_noheadik, &noheadik_icon, T_NOHEADIK, T_NOHEADIK_TIP, NqSKTGM_NOHEADIK, true, false,
     true},
    {&NqSKELETONTOOLDATA::gad_notailik, &notailik_icon, T_NOTAILIK, T_NOTAILIK_TIP, NqSKTGM_NOTAILIK, true, false,
     true},
    {&NqSKELETONTOOLDATA::gad_attach, &skattach_icon, T_ATTACH, T_ATTACH_TIP, NqSKTGM_ATTACH, true, false, true},
    {&NqSKELETONTOOLDATA::gad_animjoint, &skanimjoint_icon, T_ANIMJOINT, T_ANIMJOINT_TIP, NqSKTGM_ANIMJOINTASIK, true,
     false, true},
    {&NqSKELETONTOOLDATA::gad_animangle, &skanimangle_icon, T_ANIMANGLE, T_ANIMANGLE_TIP, NqSKTGM_ANIMJOINTASANGLE,
     true, false, true},
    {&NqSKELETONTOOLDATA::gad_ik, &invkin_icon, T_IK, T_IK_TIP, NqSKTGM_IK, false, true, true},
    {&NqSKELETONTOOLDATA::gad_fk, &fkin_icon, T_FK, T_FK_TIP, NqSKTGM_FK, false, false, true},
    {&NqSKELETONTOOLDATA::gad_length, &sklength_icon, T_LENGTH, T_LENGTH_TIP, NqSKTGM_LENGTH, false, false, true},
    {&NqSKELETONTOOLDATA::gad_addpoint, &addjoint_icon, T_ADDJOINT, T_ADDJOINT_TIP, NqSKTGM_ADDPOINT, false, false,
     true},
    {&NqSKELETONTOOLDATA::gad_mapvol, &skmapvol_icon, T_MAPVOLUME, T_MAPVOLUME_TIP, NqSKTGM_USEMAPVOL, true, true,
     true},
    {&NqSKELETONTOOLDATA::gad_adjrad, &skadjrad_icon, T_ADJUSTRAD, T_ADJUSTRAD_TIP, NqSKTGM_ADJRAD, false, false, true},
    {&NqSKELETONTOOLDATA::gad_dupmir, &skdupmir_icon, T_DUPMIR, T_DUPMIR_TIP, NqSKTGM_DUPMIR, false, true, true},
    {&NqSKELETONTOOLDATA::gad_setnative, &sksetnative_icon, T_SETNATIVE, T_SETNATIVE_TIP, NqSKTGM_SETNATIVE, false,
     false, true},
    {&NqSKELETONTOOLDATA::gad_restorenative, &skrestorenative_icon, T_RESTORENATIVE, T_RESTORENATIVE_TIP,
     NqSKTGM_RESTORENATIVE, false, false, true},
    {&NqSKELETONTOOLDATA::gad_linknearest, &sklinknearest_icon, T_BINDNEAREST, T_BINDNEAREST_TIP, NqSKTGM_LINKNEAREST,
     false, true, false},
    {&NqSKELETONTOOLDATA::gad_linkvolume, &sklinkvolume_icon, T_BINDBYVOLUME, T_BINDBYVOLUME_TIP, NqSKTGM_LINKVOLUME,
     false, false, false},
    {&NqSKELETONTOOLDATA::gad_unlink, &skunlink_icon, T_UNBIND, T_UNBIND_TIP, NqSKTGM_UNLINK, false, false, false},
    {&NqSKELETONTOOLDATA::gad_newbind, &sknewbind_icon, T_NEWBIND, T_NEWBIND_TIP, NqSKTGM_NEWBIND, false, false, true},
    {&NqSKELETONTOOLDATA::gad_delbind, &skdelbind_icon, T_DELBIND, T_DELBIND_TIP, NqSKTGM_DELBIND, false, false, true},
};

NqSKELETONTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqSKELETONTOOLDATA *)NqCL_IADDR(cl, obj); }

char *text(int n) { return NqClassRegText(&skel_reg, n); }

using Mapped = s3util::MappedWidget;

// The widgets made here with the methods their changes go to, in the order of the bar.
std::vector<Mapped> widgets_of(const NqSKELETONTOOLDATA *d)
{
    std::vector<Mapped> out;
    for (const Button &b : buttons)
        if (d->*b.slot) out.push_back({d->*b.slot, b.method});
    if (d->gad_curbind) out.push_back({d->gad_curbind, NqSKTGM_CURRENTBINDING});
    return out;
}

// Every widget made here, the separators included: what moves with the bar to a new window.
std::vector<NqOBJ *> parented(const NqSKELETONTOOLDATA *d)
{
    std::vector<NqOBJ *> out;
    for (const Mapped &m : widgets_of(d)) out.push_back(m.widget);
    for (int i = 0; i < d->sepcount; i++) out.push_back(d->gad_separators[i]);
    return out;
}

// The widgets that take the bar's disabled and conflict states.
std::vector<NqOBJ *> stated(const NqSKELETONTOOLDATA *d)
{
    std::vector<NqOBJ *> out;
    for (const Button &b : buttons)
        if (b.follows_bar && d->*b.slot) out.push_back(d->*b.slot);
    if (d->gad_curbind) out.push_back(d->gad_curbind);
    return out;
}

// ---- queries ----

NqOBJ *object_of(NqNODE *n) { return ((NqSELECTED *)n)->object; }

bool editing(NqOBJ *o) { return NqSendMsgA(o, NqPRIMM_EDITING, NULL) != NULL; }

// A selected joint among the first JointCount bytes of the point selection.
bool has_selected_joint(NqOBJ *o)
{
    const unsigned char *selection = NULL;
    NqINT joints = 0;
    NqGetAttrs(o, NqPRIMA_PointsSelection, &selection, NqSKA_JointCount, &joints, NqTAG_END);
    for (NqINT i = 0; selection && i < joints; i++)
        if (selection[i]) return true;
    return false;
}

// A skeleton among the direct children of `parent`.
struct ChildSearch {
    NqOBJ *parent;
    bool found;
};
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
    ChildSearch s = {o, false};
    NqSendMsg(o, NqPRIMM_ENUM, NqRA_Hook, (void *)find_skeleton_child, NqRA_HookData, &s, NqTAG_END);
    return s.found;
}

bool has_native_pose(NqOBJ *o)
{
    return NqSendMsgA(o, NqTTM_FINDTAG, NqIntToWord(NqPRIMA_NativeMatrix)) &&
           NqSendMsgA(o, NqPRIMM_FINDVARATTR, NqIntToWord(NqPRIMA_OrigPoints));
}

bool parent_is_skeleton(NqOBJ *o)
{
    NqOBJ *parent = NULL;
    NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
    return parent && NqObjectIsOfKind(parent, NqCLID_SKELETON);
}

// Whether the tool of query `id` applies to the `count` objects of `list`.
bool query(NqINT count, NqINT id, NqLIST *list)
{
    if (!list) return false;
    bool seen = false;
    for (NqNODE *n = list->head; n && n->next; n = n->next) {
        NqOBJ *o = object_of(n);
        if (!o) continue;
        seen = true;
        switch (id) {
        case NqSKTGA_QueryDelJointsId:
            if (editing(o) && has_selected_joint(o)) return true;
            break;
        case NqSKTGA_QueryAnchorId:
        case NqSKTGA_QueryRigidId:
            if (editing(o) && NqSendMsgA(o, NqSKM_ISJOINTSSELECTED, NULL)) return true;
            break;
        case NqSKTGA_QueryAttachId:
            if (!parent_is_skeleton(o)) return false;
            break;
        case NqSKTGA_QueryDupMirId:
            if (has_skeleton_child(o)) return true;
            break;
        case NqSKTGA_QueryRestoreNativeId:
            if (!has_native_pose(o)) return false;
            break;
        default: break;
        }
    }
    switch (id) {
    case NqSKTGA_QueryAttachId: return seen;
    case NqSKTGA_QuerySetNativeId:
    case NqSKTGA_QueryRestoreNativeId: return count > 0;
    default: return false;
    }
}

void *class_query(int method, void *p1, void *p2, void *p3)
{
    if (method == NqSKTGM_QUERYENABLED)
        return NqIntToWord(query(NqWordToInt(p1), NqWordToInt(p2), (NqLIST *)p3) ? 1 : 0);
    return p1; // the IK and FK tools: anything selected
}

bool is_query(int method)
{
    return method == NqSKTGM_QUERYENABLED || method == NqSKTGCM_QUERYIK || method == NqSKTGCM_QUERYFK;
}

// ---- instance methods ----

// Where the record keeps its places and its widgets: every widget and separator follows a new
// parent; the buttons that follow the bar and the binding field take its disabled and conflict
// states.
const s3bar::Layout layout = {offsetof(NqSKELETONTOOLDATA, window), offsetof(NqSKELETONTOOLDATA, packer),
                              offsetof(NqSKELETONTOOLDATA, layer), offsetof(NqSKELETONTOOLDATA, prims)};

size_t offset_of(Slot slot)
{
    static const NqSKELETONTOOLDATA probe = {};
    return (size_t)((const char *)&(probe.*slot) - (const char *)&probe);
}

std::vector<size_t> slots_where(bool all)
{
    std::vector<size_t> out;
    for (const Button &b : buttons)
        if (all || b.follows_bar) out.push_back(offset_of(b.slot));
    out.push_back(offsetof(NqSKELETONTOOLDATA, gad_curbind));
    for (int i = 0; all && i < NqSKTG_SEPARATORS; i++)
        out.push_back(offsetof(NqSKELETONTOOLDATA, gad_separators) + (size_t)i * sizeof(NqOBJ *));
    return out;
}

void give_drag_source_and_help(NqOBJ *bar, NqOBJ *widget, int method)
{
    NqSetAttrs(widget, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceObj, bar, NqWGA_DragSourceData,
               NqIntToWord(method), NqWGA_HelpURL, HELP_URL, NqTAG_END);
}

void add_separator(NqSKELETONTOOLDATA *d, NqINT orientation)
{
    if (d->sepcount >= NqSKTG_SEPARATORS) return;
    NqOBJ *sep = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, d->window, NqWGA_Orientation,
                                         NqIntToWord(orientation), NqTAG_END);
    if (!sep) return; // a bar without one separator still works
    d->gad_separators[d->sepcount++] = sep;
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, sep, NqPA_PackFlags, NqIntToWord(6), NqTAG_END);
}

// A creation that fails deletes the widgets made so far, those of the superclasses and the bar.
void *fail_creation(NqOBJ *obj, NqSKELETONTOOLDATA *d)
{
    for (const Mapped &m : widgets_of(d)) NqObjectDelete(m.widget);
    for (const Button &b : buttons) d->*b.slot = nullptr;
    d->gad_curbind = nullptr;
    for (int i = 0; i < d->sepcount; i++) NqObjectDelete(d->gad_separators[i]);
    d->sepcount = 0;
    s3chain::delete_constructor_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqTAG up[] = {{NqCOTGDA_ConstructButton, NqIntToWord(1)},
                  {NqCOTGDA_BindButtons, NqIntToWord(0)},
                  {tags ? NqTAG_MORE : NqTAG_END, tags}};
    NqOBJ *o = s3bar::create_base(cl, obj, p1, p2, up);
    if (!o) return NULL;
    NqSKELETONTOOLDATA *d = data_of(cl, o);
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqINT orientation = 0;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqWGA_Orientation, &orientation, NqTAG_END);
    if (!d->packer) return fail_creation(o, d);

    add_separator(d, orientation);
    NqOBJ *del = (NqOBJ *)NqSendMsgA3(o, NqPTGM_MAKEDELETESELECTED, (void *)text(T_DELETEPOINTS), NULL,
                                      (void *)text(T_DELETEPOINTS_TIP));
    if (!del) return fail_creation(o, d);
    give_drag_source_and_help(o, del, NqPTGM_DELETESELECTED);

    for (const Button &b : buttons) {
        if (b.separated) add_separator(d, orientation);
        NqOBJ *button = NqNewPrimgadButtonEx(o, d->window, d->packer, (void *)b.icon, 24, 24, 8, text(b.text),
                                             text(b.tip), b.method, b.method == NqSKTGM_DUPMIR ? mirror_menu : NULL);
        if (!button) return fail_creation(o, d);
        d->*b.slot = button;
        give_drag_source_and_help(o, button, b.method);
        if (b.toggle) s3util::set_one(button, NqGA_Toggle, NqIntToWord(1));
    }

    d->gad_curbind = (NqOBJ *)NqObjectCreate(NqCLID_INTGADGET, NqWGA_Parent, d->window, NqGA_Text, text(T_CURBIND),
                                             NqGA_ToolTip, text(T_CURBIND_TIP), NqTAG_END);
    if (!d->gad_curbind) return fail_creation(o, d);
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->gad_curbind, NqPA_PackFlags, NqIntToWord(2), NqPA_Anchor,
              NqIntToWord(9), NqTAG_END);
    NqSendMsg(d->gad_curbind, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod,
              NqIntToWord(NqSKTGM_CURRENTBINDING), NqTAG_END);
    give_drag_source_and_help(o, d->gad_curbind, NqSKTGM_CURRENTBINDING);

    s3bar::follow_set(d, layout, parented(d), stated(d), tags, true, NULL);
    return o;
}

// 1 and conflict when the selected objects are attached differently: attached is a skeleton
// parent and a parent index that is not -1.
void show_attach_state(NqOBJ *list, NqOBJ *gad)
{
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    NqINT selected = 0, conflict = 0;
    bool first = true;
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = object_of(n);
        if (!o) continue;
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

void *update(NqOBJ *obj, NqSKELETONTOOLDATA *d)
{
    NqOBJ *list = NULL;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return obj;

    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqINT count = 0;
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    const struct {
        NqOBJ *gad;
        NqINT id;
    } queried[] = {{d->gad_dupmir, NqSKTGA_QueryDupMirId},
                   {d->gad_anchor, NqSKTGA_QueryAnchorId},
                   {d->gad_rigid, NqSKTGA_QueryRigidId},
                   {d->gad_noheadik, NqSKTGA_QueryRigidId},
                   {d->gad_notailik, NqSKTGA_QueryRigidId},
                   {d->gad_attach, NqSKTGA_QueryAttachId},
                   {d->gad_restorenative, NqSKTGA_QueryRestoreNativeId}};
    for (const auto &q : queried)
        if (q.gad) s3util::set_one(q.gad, NqGA_Disabled, NqIntToWord(!query(count, q.id, nodes)));
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);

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
    return obj;
}

bool needs_update(NqINT tag)
{
    static const NqINT watched[] = {NqSKA_Type,           NqSKM_ANIMJOINTASANGLE, NqSKM_ANIMJOINTASIK,
                                    NqSKA_MapRadius,      NqSKA_Anchor,           NqSKA_CurrentMap,
                                    NqSKM_ANCHORJOINT,    NqSKM_RIGIDJOINT,       NqSKA_UseMapVolume,
                                    NqSKM_SETJOINT,       NqSKA_PreferredAnimMth, NqPRIMM_SETNATIVESPACE,
                                    NqPRIMM_BACKUPPOINTS, NqSKM_ATTACHTOPARENT};
    for (NqINT t : watched)
        if (tag == t) return true;
    return false;
}

// ---- buttons ----

// Records (and so runs) the layer operation `name` on the current layer.
void run_on_layer(NqOBJ *layer, const char *name) { s3record::run_on_layer(skel_reg.app, layer, name, NqIntToWord(0)); }

enum When { ON_RELEASE, ON_EVERY_EVENT, ON_MIRROR_AXIS };

// What a button runs: on the primitive layer with the widget's value, or on the current layer.
struct Handler {
    int method;
    When when;
    bool on_layer;
    const char *operation;
};

const Handler handlers[] = {
    {NqSKTGM_RIGID, ON_RELEASE, false, "NqSkelRigid"},
    // A click reports a press and a release; only the release is the toggle's change.
    {NqSKTGM_ANCHOR, ON_RELEASE, false, "NqSkelAnchor"},
    {NqSKTGM_ATTACH, ON_RELEASE, false, "NqSkelAttach"},
    {NqSKTGM_ANIMJOINTASIK, ON_RELEASE, false, "NqSkelAnimJointAsIk"},
    {NqSKTGM_ANIMJOINTASANGLE, ON_RELEASE, false, "NqSkelAnimJointAsAngle"},
    {NqSKTGM_NOHEADIK, ON_RELEASE, false, "NqSkelNoHeadIk"},
    {NqSKTGM_NOTAILIK, ON_RELEASE, false, "NqSkelNoTailIk"},
    {NqSKTGM_USEMAPVOL, ON_RELEASE, false, "NqSkelUseMapVolume"},
    // The button's own events carry no axis: only a pick of its menu mirrors.
    {NqSKTGM_DUPMIR, ON_MIRROR_AXIS, false, "NqSkelDupMir"},
    {NqSKTGM_SETNATIVE, ON_RELEASE, false, "NqSkelSetNative"},
    {NqSKTGM_RESTORENATIVE, ON_RELEASE, false, "NqSkelRestoreNative"},
    {NqSKTGM_LINKNEAREST, ON_RELEASE, false, "NqSkelLinkNearest"},
    {NqSKTGM_LINKVOLUME, ON_RELEASE, false, "NqSkelLinkVolume"},
    {NqSKTGM_UNLINK, ON_RELEASE, false, "NqSkelUnlink"},
    {NqSKTGM_NEWBIND, ON_RELEASE, false, "NqSkelNewBind"},
    {NqSKTGM_DELBIND, ON_RELEASE, false, "NqSkelDelbind"},
    {NqSKTGM_CURRENTBINDING, ON_EVERY_EVENT, false, "NqSkelCurrentBinding"},
    {NqSKTGM_IK, ON_RELEASE, true, "NqSkelInverseKinematics"},
    {NqSKTGM_FK, ON_RELEASE, true, "NqSkelForwardKinematics"},
    {NqSKTGM_LENGTH, ON_RELEASE, true, "NqSkelLength"},
    {NqSKTGM_ADDPOINT, ON_RELEASE, true, "NqSkelAddPoint"},
    {NqSKTGM_ADJRAD, ON_RELEASE, true, "NqSkelAdjustRadius"},
};

const Handler *handler_of(int method)
{
    for (const Handler &h : handlers)
        if (h.method == method) return &h;
    return nullptr;
}

void press(NqSKELETONTOOLDATA *d, const Handler &h, void *event, NqOBJ *widget, void *value)
{
    switch (h.when) {
    case ON_RELEASE:
        if (NqWordToInt(event) != NqOGM_GADGETUP) return;
        break;
    case ON_MIRROR_AXIS:
        if (NqWordToInt(value) != NqSKA_AngleA && NqWordToInt(value) != NqSKA_AngleB) return;
        break;
    case ON_EVERY_EVENT: break;
    }
    if (h.on_layer) {
        run_on_layer(d->layer, h.operation);
        return;
    }
    if (h.method == NqSKTGM_CURRENTBINDING) {
        // The field reports a press, and the release that ends a drag, as a step of 0: no
        // binding set is chosen then. A step's choice is the set the field shows.
        const NqINTGVAL *v = (const NqINTGVAL *)value;
        if (!v || (v->relative && v->i == 0)) return;
        NqINT shown = v->i;
        if (v->relative) NqGetAttrs(widget, NqINTGA_Int, &shown, NqTAG_END);
        value = NqIntToWord(shown);
    }
    s3util::run_on_prims(skel_reg.app, d->prims, h.operation, value);
}

// ---- dragged buttons ----

struct DragRow {
    int method;
    int label;
    bool on_layer;
    const char *operation;
    NqINT param;
};

const DragRow drag_rows[] = {
    {NqPTGM_DELETESELECTED, T_MACRO_DELETE, false, "NqPrimDeletePoints", 0},
    {NqSKTGM_USEMAPVOL, T_MACRO_SHOWMAPVOL, false, "NqSkelUseMapVolume", 0},
    {NqSKTGM_RIGID, T_MACRO_RIGID, false, "NqSkelRigid", 1},
    {NqSKTGM_ANCHOR, T_MACRO_ANCHOR, false, "NqSkelAnchor", 1},
    {NqSKTGM_ATTACH, T_MACRO_ATTACH, false, "NqSkelAttach", 0},
    {NqSKTGM_ANIMJOINTASIK, T_MACRO_IKJOINT, false, "NqSkelAnimJointAsIk", 0},
    {NqSKTGM_ANIMJOINTASANGLE, T_MACRO_ANGLE, false, "NqSkelAnimJointAsAngle", 0},
    {NqSKTGM_IK, T_MACRO_IK, true, "NqSkelInverseKinematics", 0},
    {NqSKTGM_ADDPOINT, T_MACRO_ADDJOINT, true, "NqSkelAddPoint", 0},
    {NqSKTGM_DUPMIR, T_MACRO_DUPMIR, false, "NqSkelDupMir", 0},
    {NqSKTGM_FK, T_MACRO_FK, true, "NqSkelForwardKinematics", 0},
    {NqSKTGM_SETNATIVE, T_MACRO_SETNATIVE, false, "NqSkelSetNative", 0},
    {NqSKTGM_NEWBIND, T_NEWBIND, false, "NqSkelNewBind", 0},
    {NqSKTGM_DELBIND, T_DELBIND, false, "NqSkelDelbind", 0},
    {NqSKTGM_RESTORENATIVE, T_MACRO_RESTORENATIVE, false, "NqSkelRestoreNative", 0},
    {NqSKTGM_LINKNEAREST, T_BINDNEAREST, false, "NqSkelLinkNearest", 0},
    {NqSKTGM_LINKVOLUME, T_BINDBYVOLUME, false, "NqSkelLinkVolume", 0},
    {NqSKTGM_UNLINK, T_UNBIND, false, "NqSkelUnlink", 0},
};

// The dragged button of `method` as a macro object named "Skeleton <label>"; its events are
// recorded only while no macro of that name exists. A label or name that does not fit its 80
// characters makes no macro rather than one under a cut name.
void *drag(int method)
{
    const DragRow *row = nullptr;
    for (const DragRow &r : drag_rows)
        if (r.method == method) row = &r;
    if (!row) return NULL;
    return s3bar::drag_macro(skel_reg.app, text(row->label), text(T_MACRO_SKELETON), row->operation,
                             row->on_layer ? s3bar::LAYER : s3bar::PRIMS, NqIntToWord(row->param));
}

} // namespace

static void *skel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if (is_query(method)) return class_query(method, p1, p2, p3);
    static const std::vector<size_t> widgets = slots_where(true), follow_bar = slots_where(false);
    void *answer;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widgets, follow_bar, &answer)) {
        if (method == NqRM_COPY && answer) data_of(cl, (NqOBJ *)answer)->sepcount = 0; // its separators are gone
        return answer;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&skel_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops the tools of this class
    }
    NqSKELETONTOOLDATA *d = data_of(cl, obj);
    if (const Handler *h = handler_of(method)) {
        press(d, *h, p1, (NqOBJ *)p2, p3);
        return obj;
    }
    switch (method) {
    case NqRM_DELETE:
        for (const Mapped &m : widgets_of(d)) s3util::unmap(obj, m.widget, m.method);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return update(obj, d);
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        for (int i = 0; i < d->sepcount; i++) NqSendMsgA3(d->gad_separators[i], NqWGM_REALIZE, NULL, NULL, NULL);
        return NqIntToWord(1);
    case NqPTGM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPTGM_DRAG: return drag(NqWordToInt(p3));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

namespace {

// A tool of skeletons in the base's install table.
struct Tool {
    int label;
    const char *operation;
    bool on_layer;
    NqCLASS *query_object;
    int query_method;
    NqINT query_id;
};

void install(const Tool &t)
{
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_SKELETON),
                    (void *)text(t.label), NqPTGA_ExtensionMethod, t.operation,
                    t.on_layer ? NqPTGA_ExtensionTarget : NqTAG_IGNORE, NqIntToWord(NqPTGT_CURRENTLAYER),
                    NqPTGA_QueryObject, t.query_object, NqPTGA_QueryMethod, NqIntToWord(t.query_method), NqPTGA_QueryId,
                    NqIntToWord(t.query_id), NqTAG_END);
}

void add(NqCLID clid, const char *name, NqEXTENSIONMETHODFUNC f) { NqClassAddExtensionMethod(clid, (char *)name, f); }

// The operations, added to the layer classes, and the tools of skeletons.
void add_operations_and_tools()
{
    NqCLASS *base = NqClassFind(NqCLID_PRIMTOOLGADGET);
    NqCLASS *self = skel_reg.cl;
    auto tool = [base](const Tool &t) {
        if (base) install(t);
    };
    tool({T_DELETEPOINTS, "NqPrimDeletePoints", false, base, NqPTGCM_QUERYDELETE, NqSKTGA_QueryDelJointsId});
    add(NqCLID_PRIMLAYER, "NqSkelAnchor", skelops::anchor);
    add(NqCLID_PRIMLAYER, "NqSkelCurrentBinding", skelops::current_binding);
    add(NqCLID_PRIMLAYER, "NqSkelNoHeadIk", skelops::no_head_ik);
    add(NqCLID_PRIMLAYER, "NqSkelNoTailIk", skelops::no_tail_ik);
    add(NqCLID_PRIMLAYER, "NqSkelRigid", skelops::rigid);
    add(NqCLID_PRIMLAYER, "NqSkelAttach", skelops::attach);
    add(NqCLID_PRIMLAYER, "NqSkelAnimJointAsIk", skelops::anim_joint_as_ik);
    add(NqCLID_PRIMLAYER, "NqSkelAnimJointAsAngle", skelops::anim_joint_as_angle);
    add(NqCLID_PRIMLAYER, "NqSkelUseMapVolume", skelops::use_map_volume);

    struct Step {
        NqCLID layer_class;
        const char *operation;
        NqEXTENSIONMETHODFUNC f;
        int label, query_method;
        NqINT query_id;
    };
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
    for (const Step &s : steps) {
        add(s.layer_class, s.operation, s.f);
        tool({s.label, s.operation, s.layer_class == NqCLID_LAYER, self, s.query_method, s.query_id});
    }
    add(NqCLID_PRIMLAYER, "NqSkelLinkNearest", skelops::link_nearest);
    add(NqCLID_PRIMLAYER, "NqSkelLinkVolume", skelops::link_volume);
    add(NqCLID_PRIMLAYER, "NqSkelUnlink", skelops::unlink);
}

} // namespace

int NqRegisterSkeletonToolGadgetClass(NqAPP *app)
{
    if (skel_reg.cl) return 1;
    // The integer field is the host's; the constructor bar is this class's base.
    if (!NqClassFind(NqCLID_INTGADGET) || !NqRegisterConstructorToolGadgetClass(app) || !NqRegisterSkeletonClass(app) ||
        !NqRegisterIaSkeletonSpecificClass(app) || !NqRegisterIaVolumeRadiusClass(app))
        return 0;
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTORTOOLGADGET,
                                   NqCLID_SKELETONTOOLGADGET,
                                   skel_dispatch,
                                   (int)sizeof(NqSKELETONTOOLDATA),
                                   "s3skel",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &skel_reg)) return 0;
    fill_mirror_menu();
    add_operations_and_tools();
    return 1;
}

namespace {

// Walks the selected objects of `select_list` under its shared lock, reading one int of each
// with `read`; answers the conflict: a read that sets it, or a value unlike the first one's.
template <typename Read>
int compare_selected(NqOBJ *select_list, NqINT *value, Read read)
{
    int conflict = 0;
    NqSendMsgA(select_list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(select_list, NqSLIA_List, &nodes, NqTAG_END);
    bool first = true;
    NqINT reference = 0;
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next && !conflict; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        read(o, value, &conflict);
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
    const int conflict = compare_selected(select_list, &value, [flag](NqOBJ *o, NqINT *v, int *c) {
        NqSendMsgA3(o, NqSKM_GETJOINTFLAG, NqIntToWord(flag), c, v);
    });
    NqSetAttrs(jointgad, NqGA_Conflict, NqIntToWord(conflict), NqGA_Selected, NqIntToWord(value), NqTAG_END);
    NqSendMsgA(select_list, NqSLIM_RELEASE, NULL);
    return conflict;
}

int NqUpdateBindSetGad(NqOBJ *select_list, NqOBJ *gad)
{
    NqINT value = 0, maxcount = 0;
    const int conflict = compare_selected(select_list, &value, [&maxcount](NqOBJ *o, NqINT *v, int *) {
        NqINT count = 0;
        NqGetAttrs(o, NqSKA_CurrentMap, v, NqSKA_MapCount, &count, NqTAG_END);
        if (count > maxcount) maxcount = count;
    });
    NqSetAttrs(gad, NqGA_Conflict, NqIntToWord(conflict), NqINTGA_Min, NqIntToWord(0), NqINTGA_Max,
               NqIntToWord(maxcount - 1), NqINTGA_Int, NqIntToWord(value), NqTAG_END);
    NqSendMsgA(select_list, NqSLIM_RELEASE, NULL);
    return conflict;
}
