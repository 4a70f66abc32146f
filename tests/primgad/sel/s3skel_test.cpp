// The skeleton tool bar, shown by the host's selection gadget for selected skeletons and driven
// through its widgets, the macro recorder and the tool menu; the skeleton operations it runs.
#include "selgad/s3skel.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqia/nqiainvkinem.h"
#include "nqia/nqiaskeljoint.h"
#include "nqia/nqiavolrad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqskeleton.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwinstandin.h"
#include "support/cobar_fixture.h"

using namespace stest;

namespace {

using Events = std::vector<std::pair<int, std::string>>;
using Slot = NqOBJ *NqSKELETONTOOLDATA::*;

// A skeleton that answers a binding id of the test's choosing and logs the unbinds it gets.
constexpr NqCLID CLID_IDSKELETON = 3295;
// Holds the third argument of the unbind messages that id_skeleton_dispatch saw. The static is
// built on the first call and outlives a test, so SetUp empties it, and the unbind test empties it
// again before each of its cases.
std::vector<intptr_t> &unbinds()
{
    static std::vector<intptr_t> u;
    return u;
}
// Maps a skeleton to the id it must answer. The lookup uses operator[], so a skeleton with no
// entry answers 0 and gets an entry by being asked. The keys are addresses, which a later object
// may reuse, so the unbind test clears the map before each case.
std::map<NqOBJ *, NqINT> &binding_ids()
{
    static std::map<NqOBJ *, NqINT> ids;
    return ids;
}
void *id_skeleton_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // The id is answered here and the skeleton class is not asked. An unbind is logged below and
    // still goes on to the super class, so the real work is done as well.
    if (method == NqSKM_GETBINDINGID) return NqIntToWord(binding_ids()[obj]);
    if (method == NqSKM_UNBINDSKELETON) unbinds().push_back(NqWordToInt(p3));
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A dependent of the primitive layer that keeps the changes it is told of.
constexpr NqCLID CLID_SKELWATCHER = 3296;
// The update watcher_dispatch receives carries the changed tag in its third argument, and the tags
// gather here in order of arrival. SetUp empties the list, so a test counts what came since its
// own start.
std::vector<NqINT> &told()
{
    static std::vector<NqINT> t;
    return t;
}
void *watcher_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Creation, deletion and the rest of the object protocol must reach the root class. Updates
    // stop here and are answered with a non-null word.
    if (method != NqRM_UPDATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    told().push_back(NqWordToInt(p3));
    return W(1);
}

// Fixture for the tests of the bar. It registers the skeleton classes and the bar, ties the bar to
// both skeleton classes, and offers helpers that build skeletons, find the shown bar and read its
// record, the undo count and the recorder.
class SkelBarTest : public CoBarTest {
  protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines after it work with the inherited
        // app, curlayer and prims.
        CoBarTest::SetUp();
        ASSERT_TRUE(NqRegisterSkeletonClass(app));
        ASSERT_TRUE(NqRegisterIaInverseKinematicsClass(app));
        ASSERT_TRUE(NqRegisterIaSkeletonSpecificClass(app));
        ASSERT_TRUE(NqRegisterIaVolumeRadiusClass(app));
        // Registers the bar twice on purpose. The second call must answer 1 as well, and
        // RegisteringTwiceAddsEachOperationAndToolOnce then checks that it added nothing a second
        // time.
        for (int i = 0; i < 2; i++) ASSERT_EQ(NqRegisterSkeletonToolGadgetClass(app), 1);
        // The class can still be there from an earlier test of the same process, so it is created
        // only when the lookup finds none.
        if (!NqClassFind(CLID_IDSKELETON)) {
            ASSERT_NE(NqClassCreate(NqCLID_SKELETON, CLID_IDSKELETON, id_skeleton_dispatch, 0, NqRCA_Name, "idskeleton",
                                    NqTAG_END),
                      nullptr);
        }
        // The tool is registered for the id-answering class too. show() accepts nothing but the
        // skeleton bar, so the unbind test, whose selection consists of such skeletons, needs this
        // entry.
        for (NqCLID skel : {NqCLID_SKELETON, CLID_IDSKELETON})
            NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(skel), W(NqCLID_SKELETONTOOLGADGET),
                            NqTAG_END);
        link_scene();
        unbinds().clear();
        told().clear();
    }

    // The scene layer knows its primitive layer, as the host's scene does.
    void link_scene() { NqSetAttrs(curlayer, NqLAYA_Prims, prims, NqTAG_END); }
    // Starts over with an empty scene. The link between the two layers is an attribute set on
    // curlayer, so it has to be made again after new_scene().
    void fresh_scene()
    {
        new_scene();
        link_scene();
    }

    // A skeleton of three joints in a row, joint `selected` selected (-1: none), in edit mode
    // when `editing`; inserted into the primitive layer and selected.
    NqOBJ *skeleton(int selected = -1, bool editing = false, NqCLID clid = NqCLID_SKELETON)
    {
        NqOBJ *s = add_prim(clid);
        // The joints must exist before edit mode is entered and a handle is picked, since
        // `selected` is an index into them.
        set_joints(s);
        if (editing) NqSendMsgA3(s, NqPRIMM_SETEDIT, NULL, NULL, W(1));
        if (selected >= 0) NqSendMsgA3(s, NqPRIMM_SELECTHANDLE, W(selected), NULL, NULL);
        return s;
    }
    // Gives a skeleton joints at z = 0, 1 and 2, each hanging from the one before. The parent is i
    // - 1, so joint 0 gets -1 and is the root. It is static and needs no layer, which lets tests
    // use it on sub-skeletons they create by hand.
    static void set_joints(NqOBJ *s)
    {
        NqJOINT joints[3] = {};
        for (int i = 0; i < 3; i++) {
            joints[i].position = {0, 0, (NqFLOAT)i};
            joints[i].parent = i - 1;
        }
        NqSetAttrs(s, NqSKA_JointCount, W(3), NqSKA_Joints, joints, NqTAG_END);
    }

    NqOBJ *show()
    {
        // A bar of another class is turned into null, so the ASSERT_NE after a show() catches both
        // a missing bar and a wrong one.
        NqOBJ *bar = show_bar();
        return bar && NqCL_ID(bar) == NqCLID_SKELETONTOOLGADGET ? bar : nullptr;
    }
    static NqSKELETONTOOLDATA *skel_data(NqOBJ *bar)
    {
        return record<NqSKELETONTOOLDATA>(NqCLID_SKELETONTOOLGADGET, bar);
    }

    // What the bar packs behind the constructor bar's Construct toggle, in order.
    static std::vector<NqOBJ *> own_widgets(NqOBJ *bar)
    {
        // The list mixes two records: the delete button belongs to the base bar's data, the rest
        // to the skeleton bar's. It has 28 entries, five of them separators, and its order is what
        // the layout test compares with the packing, so a widget added to the bar must be entered
        // here at its place.
        const NqSKELETONTOOLDATA *d = skel_data(bar);
        return {
            d->gad_separators[0],
            bar_data(bar)->gad_delete,
            d->gad_rigid,
            d->gad_anchor,
            d->gad_noheadik,
            d->gad_notailik,
            d->gad_attach,
            d->gad_animjoint,
            d->gad_animangle,
            d->gad_separators[1],
            d->gad_ik,
            d->gad_fk,
            d->gad_length,
            d->gad_addpoint,
            d->gad_separators[2],
            d->gad_mapvol,
            d->gad_adjrad,
            d->gad_separators[3],
            d->gad_dupmir,
            d->gad_setnative,
            d->gad_restorenative,
            d->gad_separators[4],
            d->gad_linknearest,
            d->gad_linkvolume,
            d->gad_unlink,
            d->gad_newbind,
            d->gad_delbind,
            d->gad_curbind,
        };
    }

    static NqINT joint_flag(NqOBJ *s, int flag)
    {
        // The value starts at -1, so a message that fills in nothing cannot pass for a flag that
        // is off (0) or on (1). The conflict answer is required by the call and dropped.
        NqINT conflict = 0, value = -1;
        NqSendMsgA3(s, NqSKM_GETJOINTFLAG, W(flag), &conflict, &value);
        return value;
    }

    NqINT undo_steps() const { return layer_int_of(prims, NqOLAYA_UndoSteps); }
    // A non-null answer counts as a step undone. Tests assert it before they look at the restored
    // state.
    bool undo() { return NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }

    NqLIST *selected_nodes() const
    {
        NqLIST *nodes = nullptr;
        NqGetAttrs(select_list(), NqSLIA_List, &nodes, NqTAG_END);
        return nodes;
    }
    static intptr_t ask(NqINT id, intptr_t count, NqLIST *nodes)
    {
        // The query goes to the class itself, cast to an object, so it needs no bar. The number of
        // selected objects travels in the first argument, the query id in the second and the node
        // list in the third.
        return NqWordToInt(
            NqSendMsgA3((NqOBJ *)NqClassFind(NqCLID_SKELETONTOOLGADGET), NqSKTGM_QUERYENABLED, W(count), W(id), nodes));
    }

    // The parameter of the first recorded event that names operation `emth`, -1 if none.
    intptr_t param_of(const std::string &emth) const
    {
        // The result -1 stands apart from a recorded parameter of 0, which is a real value: the
        // dragged Set Native button is expected to give 0.
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            const char *name = (const char *)NqTagVal(r->tags, NqMCT_ExecEMth, NULL);
            // The null test must come first, because comparing a std::string with a null pointer
            // is undefined.
            if (name && emth == name) return NqWordToInt(NqTagVal(r->tags, NqMCT_ExecParam, NULL));
        }
        return -1;
    }
};

// The tools the tool menu lists for skeletons, by label.
std::vector<std::string> skeleton_tools(NqOBJ *selgad)
{
    std::vector<std::string> out;
    // The call to NqSelGadToolMenu yields the number of entries and is made once, before the
    // labels are read by index. The class id filled in by the label call then sorts out entries
    // that belong to other kinds of object.
    for (int i = 0, n = NqSelGadToolMenu(selgad); i < n; i++) {
        NqCLID objclid = 0;
        const char *label = NqSelGadToolLabel(selgad, i, &objclid, nullptr);
        if (objclid == NqCLID_SKELETON) out.push_back(label);
    }
    return out;
}

// Counts how often a name occurs among the extension methods of a class, so a double registration
// shows as 2 and a missing one as 0. The class must exist, as the lookup result is used unchecked.
int extension_methods(NqCLID clid, const std::string &name)
{
    int n = 0;
    // The walk stops at the node whose next pointer is null and does not look at it as a method.
    // That node marks the end of the list and must not be cast to an extension method.
    for (NqNODE *node = NqClassFind(clid)->extensionmethods.head; node->next; node = node->next)
        if (name == ((NqEXTENSIONMETHOD *)node)->name) n++;
    return n;
}

} // namespace

// ---- registration and layout ----

TEST_F(SkelBarTest, RegisteringTwiceAddsEachOperationAndToolOnce)
{
    EXPECT_EQ(NqClassFind(NqCLID_SKELETONTOOLGADGET)->super, NqClassFind(NqCLID_CONSTRUCTORTOOLGADGET));
    // SetUp has already registered the bar twice, so a count of 1 proves both that the operation
    // is there and that it was not added again. These 17 belong to the primitive layer; the five
    // that start an interactor are looked up on the scene layer below.
    for (const char *name : {"NqSkelAnchor", "NqSkelCurrentBinding", "NqSkelNoHeadIk", "NqSkelNoTailIk", "NqSkelRigid",
                             "NqSkelAttach", "NqSkelAnimJointAsIk", "NqSkelAnimJointAsAngle", "NqSkelUseMapVolume",
                             "NqSkelDupMir", "NqSkelSetNative", "NqSkelNewBind", "NqSkelDelbind", "NqSkelRestoreNative",
                             "NqSkelLinkNearest", "NqSkelLinkVolume", "NqSkelUnlink"})
        EXPECT_EQ(extension_methods(NqCLID_PRIMLAYER, name), 1) << name;
    for (const char *name :
         {"NqSkelInverseKinematics", "NqSkelAddPoint", "NqSkelLength", "NqSkelAdjustRadius", "NqSkelForwardKinematics"})
        EXPECT_EQ(extension_methods(NqCLID_LAYER, name), 1) << name;
    // The comparison covers order as well as number: a tool added twice or in another place fails
    // it. Only 11 entries are expected, so operations such as rigid, anchor and attach are
    // reachable from the bar but not from this menu.
    EXPECT_EQ(skeleton_tools(selgad), (std::vector<std::string>{"Delete", "IK", "Add Joint", "Length", "Adj.Rad", "FK",
                                                                "DupMir", "Store", "New Bind", "Del Bind", "Native"}));
}

TEST_F(SkelBarTest, TheBarShowsItsWidgetsInOrderBehindTheConstructToggle)
{
    skeleton();
    NqOBJ *bar = show();
    ASSERT_NE(bar, nullptr);
    const NqSKELETONTOOLDATA *d = skel_data(bar);
    const NqCONSTRUCTORTOOLDATA *co = constructor_data(bar);
    // Three widgets the parent bars have room for must stay unmade here: the handle reset and the
    // plain bind and unbind. The skeleton bar brings binding buttons of its own.
    EXPECT_EQ(bar_data(bar)->gad_resethandles, nullptr);
    EXPECT_EQ(co->gad_bind, nullptr);
    EXPECT_EQ(co->gad_unbind, nullptr);
    ASSERT_EQ(d->sepcount, 5);
    const std::vector<NqOBJ *> own = own_widgets(bar);
    // The expected packing is built in three parts: the level widgets, the Construct toggle, then
    // the list from own_widgets(). The null check before the comparison shows separately that a
    // widget was not made at all.
    std::vector<NqOBJ *> expected = level_widgets(bar);
    expected.push_back(co->gad_construction);
    expected.insert(expected.end(), own.begin(), own.end());
    for (NqOBJ *w : expected) EXPECT_NE(w, nullptr);
    EXPECT_EQ(packed(bar), expected);

    const std::vector<NqOBJ *> toggles = {d->gad_rigid,  d->gad_anchor,    d->gad_noheadik,  d->gad_notailik,
                                          d->gad_attach, d->gad_animjoint, d->gad_animangle, d->gad_mapvol};
    for (NqOBJ *w : own) {
        // Separators and the number field have no toggle state to compare. Among the buttons the
        // test works both ways: the eight listed must be toggles and the others must not be.
        if (NqCL_ID(w) != NqCLID_BUTTON) continue;
        const bool toggle = std::find(toggles.begin(), toggles.end(), w) != toggles.end();
        EXPECT_EQ(geti(w, NqGA_Toggle) != 0, toggle);
    }
    EXPECT_EQ(NqCL_ID(d->gad_curbind), NqCLID_INTGADGET);
}

TEST_F(SkelBarTest, ACreationThatFailsPartWayDeletesWhatItMade)
{
    // Extends the fixture's counts with menus and number fields, which this bar also makes, so
    // that one left behind by a failed creation shows up.
    auto counts = [] {
        std::vector<int> c = made_counts();
        for (int n : live_counts({NqCLID_MENU, NqCLID_INTGADGET})) c.push_back(n);
        return c;
    };
    // Refusing a different icon in each round makes the creation fail at a different widget, so
    // the clean-up is tried with little made and with much made.
    for (const char *icon : {"nqselgad/construction", "nqselgad/delpoint", "nqselgad/skrigid", "nqselgad/skdupmir",
                             "nqselgad/skdelbind"}) {
        SCOPED_TRACE(icon);
        // The count is taken anew in each round, so something left behind in one round does not
        // make the following ones fail too.
        const std::vector<int> before = counts();
        {
            // The refusal lives for this block alone and covers just the creation. The counts are
            // compared after it has ended.
            RefusedIcon refusal(icon);
            EXPECT_EQ(NqObjectCreate(NqCLID_SKELETONTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END),
                      nullptr);
        }
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(instances(NqCLID_SKELETONTOOLGADGET), 0);
    }
    expect_refused_creation_leaves_nothing(NqCLID_SKELETONTOOLGADGET, NqCLID_INTGADGET);
}

TEST_F(SkelBarTest, ReparentingTheBarMovesEveryWidget)
{
    // The bar is created directly and not through the selection gadget, so the test owns it and
    // has to delete it itself.
    NqOBJ *bar =
        (NqOBJ *)NqObjectCreate(NqCLID_SKELETONTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    NqOBJ *other = window(240, 40);
    NqSetAttrs(bar, NqWGA_Parent, other, NqTAG_END);
    for (NqOBJ *w : packed(bar)) {
        NqOBJ *parent = nullptr;
        NqGetAttrs(w, NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, other) << NqCL_ID(w);
    }
    // The widgets go with the window they were moved to.
    NqObjectDelete(bar);
    NqObjectDelete(other);
}

TEST_F(SkelBarTest, DisablingTheBarGreysEveryWidgetButTheThreeBindButtons)
{
    skeleton();
    NqOBJ *bar = show();
    ASSERT_NE(bar, nullptr);
    const NqSKELETONTOOLDATA *d = skel_data(bar);
    NqSetAttrs(bar, NqGA_Disabled, W(1), NqTAG_END);
    // The link and unlink buttons must stay usable while the bar is disabled. The loop below
    // expects 0 for these three and 1 for every other widget of the bar's own that is not a
    // separator.
    const std::vector<NqOBJ *> free = {d->gad_linknearest, d->gad_linkvolume, d->gad_unlink};
    for (NqOBJ *w : own_widgets(bar)) {
        if (NqCL_ID(w) == NqCLID_SEPARATORGADGET) continue;
        const bool kept = std::find(free.begin(), free.end(), w) != free.end();
        EXPECT_EQ(geti(w, NqGA_Disabled), kept ? 0 : 1) << NqCL_ID(w);
    }
}

// A class that holds the bar's id refuses the registration, every time: nothing is added for it.
TEST_F(SelGadTest, ARefusedSkeletonBarRegistrationAddsNoOperationOrTool)
{
    // The test uses the plain SelGadTest fixture because the set-up of SkelBarTest would register
    // the bar and take the id first. The constructor bar is registered here, so the taken id is
    // what stands in the way and not an absent parent class.
    ASSERT_TRUE(NqRegisterConstructorToolGadgetClass(app));
    NqCLASS *squatter =
        NqClassCreate(NqCLID_ROOT, NqCLID_SKELETONTOOLGADGET, nullptr, 0, NqRCA_Name, "squatter", NqTAG_END);
    ASSERT_NE(squatter, nullptr);
    // The second attempt shows that the first left no mark: a registration that remembered having
    // run would answer 1 or add its operations this time.
    for (int attempt = 0; attempt < 2; attempt++) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(NqRegisterSkeletonToolGadgetClass(app), 0);
        EXPECT_EQ(NqClassFind(NqCLID_SKELETONTOOLGADGET), squatter);
        EXPECT_EQ(extension_methods(NqCLID_PRIMLAYER, "NqSkelRigid"), 0);
        EXPECT_EQ(extension_methods(NqCLID_LAYER, "NqSkelInverseKinematics"), 0);
        EXPECT_TRUE(skeleton_tools(selgad).empty());
    }
}

TEST_F(SkelBarTest, TheSkeletonToolsAreEnabledByTheirQueriesAndRunOnTheirLayers)
{
    // The state is chosen so that the queries say yes: edit mode with joint 1 selected enables IK
    // and FK, and the sub-skeleton added below enables DupMir. A skeleton without these gets 0
    // from the same queries in TheQueriesAnswerForEachIdOnRealSkeletons.
    NqOBJ *s = skeleton(1, true);
    NqOBJ *sub = (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqTAG_END);
    set_joints(sub);
    NqSendMsgA3(s, NqLEVM_ADDTAIL, NULL, NULL, sub);
    // Finds a tool by its label and fetches its enabled state. The menu is built again on each
    // call, so the state reflects the tools that ran before. An unknown label gives -1.
    auto tool = [this](const std::string &label, int *enabled) {
        for (int i = 0, n = NqSelGadToolMenu(selgad); i < n; i++) {
            NqCLID objclid = 0;
            // The label call on the left fills in objclid, and && guarantees that it has done so
            // before the right side reads it. Swapping the two halves would compare the initial 0
            // and find nothing.
            if (label == NqSelGadToolLabel(selgad, i, &objclid, nullptr) && objclid == NqCLID_SKELETON) {
                NqSelGadToolLabel(selgad, i, nullptr, enabled);
                return i;
            }
        }
        return -1;
    };
    // The order of the rows matters. Native is expected disabled first, Store then keeps a pose,
    // and the second Native row is enabled by it. Rows with enabled 0 still expect events, because
    // running a tool here does not depend on its enabled state.
    const struct Case {
        const char *label;
        int enabled;
        Events run; // what running it records
    } cases[] = {
        {"IK", 1, {{NqMCM_EXECSNDMSG, "NqSkelInverseKinematics"}}},
        {"FK", 1, {{NqMCM_EXECSNDMSG, "NqSkelForwardKinematics"}}},
        {"DupMir", 1, three("NqSkelDupMir")},
        {"Native", 0, three("NqSkelRestoreNative")}, // no native pose yet
        {"Store", 1, three("NqSkelSetNative")},
        {"Native", 1, three("NqSkelRestoreNative")},
        {"New Bind", 0, three("NqSkelNewBind")},
        {"Del Bind", 0, three("NqSkelDelbind")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        int enabled = -1;
        const int index = tool(c.label, &enabled);
        ASSERT_GE(index, 0);
        EXPECT_EQ(enabled, c.enabled);
        NqMacroRecorderClear(recorder);
        NqSelGadRunTool(selgad, index);
        EXPECT_EQ(recorded(), c.run);
    }
    EXPECT_NE(NqSendMsgA3(s, NqTTM_FINDTAG, NULL, NULL, W(NqPRIMA_NativeMatrix)), nullptr) << "Store ran";
    ASSERT_NE(NqHostLayerInteractor(curlayer), nullptr);
    // IK and FK use the same interactor and differ in its joint method, 0 for IK and 1 for FK. The
    // tools run after FK leave the interactor in place, so 1 is still found at the end.
    EXPECT_EQ(geti(NqHostLayerInteractor(curlayer), NqIAIKA_JointMth), 1) << "FK ran last";
}

TEST_F(SkelBarTest, ADeletedBarHearsNothingOfItsWidgets)
{
    skeleton(1, true);
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_SKELETONTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                         NqPTGA_Layer, curlayer, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    const NqSKELETONTOOLDATA *d = skel_data(bar);
    // The widget pointers are copied out while the bar exists, because its record goes with it.
    // The widgets themselves are children of the window and can still be clicked after the
    // deletion, which is the situation under test.
    const std::vector<NqOBJ *> widgets = {d->gad_rigid, d->gad_ik, d->gad_unlink, d->gad_delbind};
    NqOBJ *field = d->gad_curbind;
    NqObjectDelete(bar);
    NqMacroRecorderClear(recorder);
    for (NqOBJ *w : widgets) NqHostClickGadget(w, 0);
    NqHostGadDragInt(field, 1);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
}

// ---- the queries and the refresh ----

TEST_F(SkelBarTest, TheQueriesAnswerForEachIdOnRealSkeletons)
{
    // A skeleton in edit mode with a joint selected, a child skeleton attached to it, a plain
    // skeleton and one whose native pose is kept.
    NqOBJ *editing = skeleton(1, true);
    NqOBJ *child = (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqTAG_END);
    set_joints(child);
    NqSendMsgA3(editing, NqLEVM_ADDTAIL, NULL, NULL, child);
    // Attaching needs a parent, so the child is added to the editing skeleton first. This is what
    // makes the attach query answer 1 for the child and 0 for the skeletons at the top.
    NqSendMsgA3(child, NqSKM_ATTACHTOPARENT, NULL, NULL, W(1));
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    NqOBJ *plain = skeleton();
    NqOBJ *stored = skeleton();
    // Keeps the native pose of this one skeleton. Restoring is then allowed for it alone, and
    // refused when `plain`, which has no kept pose, is selected with it.
    NqSendMsgA(stored, NqPRIMM_BACKUPPOINTS, NULL);
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);

    struct Case {
        const char *what;
        std::vector<NqOBJ *> selected;
        std::vector<std::pair<NqINT, intptr_t>> answers;
    } cases[] = {
        {"editing with a joint",
         {editing},
         {{NqSKTGA_QueryDelJointsId, 1},
          {NqSKTGA_QueryAnchorId, 1},
          {NqSKTGA_QueryRigidId, 1},
          {NqSKTGA_QueryAttachId, 0},
          {NqSKTGA_QueryDupMirId, 1},
          {NqSKTGA_QuerySetNativeId, 1},
          {NqSKTGA_QueryRestoreNativeId, 0}}},
        {"plain",
         {plain},
         {{NqSKTGA_QueryDelJointsId, 0},
          {NqSKTGA_QueryAnchorId, 0},
          {NqSKTGA_QueryRigidId, 0},
          {NqSKTGA_QueryDupMirId, 0},
          {NqSKTGCA_QueryIkId, 0},
          {NqSKTGCA_QueryFkId, 0},
          {NqSKTGA_QueryAnimJointId, 0},
          {NqSKTGA_QueryShowMapVolId, 0},
          {NqSKTGA_QueryNewBindId, 0},
          {NqSKTGA_QueryDelBindId, 0},
          {348999, 0}}},
        {"attached child", {child}, {{NqSKTGA_QueryAttachId, 1}, {NqSKTGA_QueryDupMirId, 0}}},
        {"child and plain", {child, plain}, {{NqSKTGA_QueryAttachId, 0}}},
        {"native kept", {stored}, {{NqSKTGA_QueryRestoreNativeId, 1}}},
        {"native kept by one of two", {stored, plain}, {{NqSKTGA_QueryRestoreNativeId, 0}}},
        {"nothing", {}, {{NqSKTGA_QueryAttachId, 0}, {NqSKTGA_QuerySetNativeId, 0}}},
    };
    // The selection is rebuilt for each case, and the query gets both its size and its nodes. For
    // "native kept by one of two" it is asked with a count of 2, finds a pose on one of them and
    // must answer 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        for (NqOBJ *o : c.selected) NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        for (const auto &a : c.answers)
            EXPECT_EQ(ask(a.first, (intptr_t)c.selected.size(), selected_nodes()), a.second) << a.first;
    }
    EXPECT_EQ(ask(NqSKTGA_QuerySetNativeId, 1, nullptr), 0) << "no list";
    // These two messages hand back the count they were given. The last case left nothing selected,
    // yet a count of 2 yields 2, so the node list plays no part in the answer.
    for (int method : {NqSKTGCM_QUERYIK, NqSKTGCM_QUERYFK})
        EXPECT_EQ(NqWordToInt(NqSendMsgA3((NqOBJ *)NqClassFind(NqCLID_SKELETONTOOLGADGET), method, W(2), NULL,
                                          selected_nodes())),
                  2);
}

TEST_F(SkelBarTest, TheRefreshShowsFlagsBindingSetsAndAttachmentOfTheSelection)
{
    NqOBJ *a = skeleton(1, true);
    NqOBJ *b = skeleton(1, true);
    // Only `a` becomes rigid while both are anchored. The rigid toggle must therefore show a
    // conflict, and the anchor toggle must show a common value of 1 without one.
    NqSendMsgA3(a, NqSKM_RIGIDJOINT, NULL, NULL, W(1));
    for (NqOBJ *s : {a, b}) NqSendMsgA3(s, NqSKM_ANCHORJOINT, NULL, NULL, W(1));
    // Sets are numbered from 0, so `b` now has set 1 current while `a` is still at set 0. The
    // field shows a conflict, and its range 0 to 1 comes from the two sets of `b`.
    NqSendMsgA(b, NqSKM_NEWBIND, NULL); // b: two sets, the second current
    NqOBJ *bar = show();
    ASSERT_NE(bar, nullptr);
    const NqSKELETONTOOLDATA *d = skel_data(bar);
    EXPECT_EQ(geti(d->gad_rigid, NqGA_Conflict), 1);
    EXPECT_EQ(geti(d->gad_anchor, NqGA_Conflict), 0);
    EXPECT_EQ(geti(d->gad_anchor, NqGA_Selected), 1);
    EXPECT_EQ(geti(d->gad_anchor, NqGA_Disabled), 0);
    EXPECT_EQ(geti(d->gad_curbind, NqGA_Conflict), 1);
    EXPECT_EQ(geti(d->gad_curbind, NqINTGA_Min), 0);
    EXPECT_EQ(geti(d->gad_curbind, NqINTGA_Max), 1);
    EXPECT_EQ(geti(d->gad_attach, NqGA_Disabled), 1) << "no skeleton parent";

    // Out of edit mode the joint toggles are disabled.
    for (NqOBJ *s : {a, b}) NqSendMsgA3(s, NqPRIMM_SETEDIT, NULL, NULL, W(0));
    // The shown bar stays and is only refreshed, so `d` remains valid. A change of 0 is one the
    // bar answers for, as the test of NqPTGM_NEEDSUPDATE shows.
    NqSelGadRefresh(selgad, 0);
    for (NqOBJ *w : {d->gad_rigid, d->gad_anchor, d->gad_noheadik, d->gad_notailik})
        EXPECT_EQ(geti(w, NqGA_Disabled), 1);

    // Without a skeleton the binding field's range is empty.
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    // With nobody to count sets for, the call answers 0 and the upper limit becomes 0 - 1 = -1.
    EXPECT_EQ(NqUpdateBindSetGad(select_list(), d->gad_curbind), 0);
    EXPECT_EQ(geti(d->gad_curbind, NqINTGA_Max), -1);
}

TEST_F(SkelBarTest, TheAttachToggleShowsWhetherTheSelectedSubSkeletonsHangFromTheirParents)
{
    NqOBJ *parent = skeleton();
    NqOBJ *attached = (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqTAG_END);
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqTAG_END);
    for (NqOBJ *sub : {attached, loose}) {
        set_joints(sub);
        NqSendMsgA3(parent, NqLEVM_ADDTAIL, NULL, NULL, sub);
    }
    NqSendMsgA3(attached, NqSKM_ATTACHTOPARENT, NULL, NULL, W(1));
    NqSendMsgA3(loose, NqSKM_ATTACHTOPARENT, NULL, NULL, W(0));
    // Makes sure of the starting point: a parent index of -1 means the skeleton does not hang from
    // a joint. Without this check the table below could pass or fail for the wrong reason.
    ASSERT_NE(layer_int_of(attached, NqSKA_ParentIndex), -1);
    ASSERT_EQ(layer_int_of(loose, NqSKA_ParentIndex), -1);
    // In the "both" row one skeleton is attached and one is not, so the toggle shows 1 with a
    // conflict and stays usable. The last row adds a skeleton that has no parent skeleton, which
    // also disables the toggle.
    struct Case {
        const char *what;
        std::vector<NqOBJ *> selected;
        int disabled, shown, conflict;
    } cases[] = {
        {"attached", {attached}, 0, 1, 0},
        {"not attached", {loose}, 0, 0, 0},
        {"both", {attached, loose}, 0, 1, 1},
        {"a top skeleton among them", {attached, parent}, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        for (NqOBJ *o : c.selected) NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        // A changed selection can bring up a new bar, so the toggle is fetched from the bar shown
        // now and not kept from the round before.
        NqOBJ *bar = show();
        ASSERT_NE(bar, nullptr);
        NqOBJ *toggle = skel_data(bar)->gad_attach;
        EXPECT_EQ(geti(toggle, NqGA_Disabled), c.disabled);
        EXPECT_EQ(geti(toggle, NqGA_Selected), c.shown);
        EXPECT_EQ(geti(toggle, NqGA_Conflict), c.conflict);
    }
}

TEST_F(SkelBarTest, NeedsUpdateAnswersForTheSkeletonChangesAndWhatTheConstructorBarAnswers)
{
    skeleton();
    NqOBJ *bar = show();
    ASSERT_NE(bar, nullptr);
    const struct {
        NqINT tag;
        bool update;
    } cases[] = {{NqSKA_Type, true},           {NqSKM_ANIMJOINTASANGLE, true}, {NqSKM_ANIMJOINTASIK, true},
                 {NqSKA_MapRadius, true},      {NqSKA_Anchor, true},           {NqSKA_CurrentMap, true},
                 {NqSKM_ANCHORJOINT, true},    {NqSKM_RIGIDJOINT, true},       {NqSKA_UseMapVolume, true},
                 {NqSKM_SETJOINT, true},       {NqSKA_PreferredAnimMth, true}, {140181, true},
                 {NqPRIMM_BACKUPPOINTS, true}, {NqSKM_ATTACHTOPARENT, true},   {0, true},
                 {NqPRIMA_WfInvisible, true},  {NqSKM_SETJOINTFLAG, false},    {NqSKM_NEWBIND, false}};
    // The answer is a pointer, and non-null means a refresh is wanted. The two tags with false
    // matter as much as the others: a bar that says yes to everything would fail on
    // NqSKM_SETJOINTFLAG and NqSKM_NEWBIND.
    for (const auto &c : cases)
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(c.tag)) != nullptr, c.update) << c.tag;
}

// ---- the buttons ----

TEST_F(SkelBarTest, EachJointToggleRecordsItsOperationOnceAndSetsTheFlagOfEverySelectedSkeleton)
{
    struct Case {
        Slot slot;
        const char *operation;
        int flag;
    };
    // A slot is a pointer to a member and not a widget. Each round can thus read the button out of
    // whichever bar is shown at that moment.
    const Case cases[] = {
        {&NqSKELETONTOOLDATA::gad_rigid, "NqSkelRigid", NqJOINTF_RIGID},
        {&NqSKELETONTOOLDATA::gad_anchor, "NqSkelAnchor", NqJOINTF_ANCHOR},
        {&NqSKELETONTOOLDATA::gad_noheadik, "NqSkelNoHeadIk", NqJOINTF_NOHEADIK},
        {&NqSKELETONTOOLDATA::gad_notailik, "NqSkelNoTailIk", NqJOINTF_NOTAILIK},
        {&NqSKELETONTOOLDATA::gad_animjoint, "NqSkelAnimJointAsIk", NqJOINTF_IK},
        {&NqSKELETONTOOLDATA::gad_animangle, "NqSkelAnimJointAsAngle", NqJOINTF_ANGLE},
    };
    NqOBJ *a = skeleton(1, true);
    // The second skeleton has joint 2 selected and the first joint 1, so the operation has to
    // follow the selection of each skeleton and cannot apply one joint index to both.
    NqOBJ *b = skeleton(2, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        NqOBJ *bar = show();
        ASSERT_NE(bar, nullptr);
        NqMacroRecorderClear(recorder);
        NqHostClickGadget(skel_data(bar)->*c.slot, 0);
        EXPECT_EQ(recorded(), three(c.operation)) << "one click, one run";
        EXPECT_EQ(joint_flag(a, c.flag), 1);
        EXPECT_EQ(joint_flag(b, c.flag), 1);
        // The operation must leave no lock on the layer behind; a depth above 0 would mean a lock
        // taken without its release.
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
    }
}

TEST_F(SkelBarTest, TheDeleteButtonRemovesTheSelectedJointsOfEverySelectedSkeleton)
{
    // Joint 2 is the end of its chain, while joint 1 of the other skeleton has a joint hanging
    // from it. Both skeletons must go from 3 joints to 2, so removing a joint in the middle does
    // not take its child along.
    NqOBJ *a = skeleton(2, true);
    NqOBJ *b = skeleton(1, true);
    NqOBJ *bar = show();
    ASSERT_NE(bar, nullptr);
    NqMacroRecorderClear(recorder);
    NqHostClickGadget(bar_data(bar)->gad_delete, 0);
    EXPECT_EQ(recorded(), three("NqPrimDeletePoints"));
    for (NqOBJ *s : {a, b}) {
        EXPECT_EQ(layer_int_of(s, NqSKA_JointCount), 2);
        EXPECT_EQ(NqSendMsgA(s, NqSKM_ISJOINTSSELECTED, NULL), nullptr);
    }
    // A single undo must bring both skeletons back to 3 joints, which shows that the deletion was
    // one step for the whole selection.
    ASSERT_TRUE(undo());
    for (NqOBJ *s : {a, b}) EXPECT_EQ(layer_int_of(s, NqSKA_JointCount), 3);
}

TEST_F(SkelBarTest, HeadIkOnTwoSkeletonsIsOneUndoStepAndOneChange)
{
    if (!NqClassFind(CLID_SKELWATCHER)) {
        ASSERT_NE(
            NqClassCreate(NqCLID_ROOT, CLID_SKELWATCHER, watcher_dispatch, 0, NqRCA_Name, "skelwatcher", NqTAG_END),
            nullptr);
    }
    NqOBJ *a = skeleton(1, true);
    NqOBJ *b = skeleton(2, true);
    NqOBJ *watcher = (NqOBJ *)NqObjectCreate(CLID_SKELWATCHER, NqTAG_END);
    NqSendMsgA3(prims, NqMM_ADDDEPENDENT, W(NqMF_SYNC | NqMF_NOREF), W(1), watcher);
    // Read after both skeletons are in the layer, so that steps from building the scene are not
    // counted.
    const NqINT steps = undo_steps();
    // The operation is sent to the layer by name, without a button or a bar. The cast is there
    // because the function takes a non-const name.
    NqSendEMsgA3(prims, (char *)"NqSkelNoHeadIk", NULL, NULL, W(1));
    EXPECT_EQ(undo_steps(), steps + 1);
    // Two skeletons change but the layer may announce the flag change once. Other tags the watcher
    // heard are left out of the count.
    EXPECT_EQ(std::count(told().begin(), told().end(), (NqINT)NqSKM_SETJOINTFLAG), 1);
    EXPECT_EQ(joint_flag(a, NqJOINTF_NOHEADIK), 1);
    EXPECT_EQ(joint_flag(b, NqJOINTF_NOHEADIK), 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(joint_flag(a, NqJOINTF_NOHEADIK), 0);
    EXPECT_EQ(joint_flag(b, NqJOINTF_NOHEADIK), 0);
    // The dependency has to end before the watcher is deleted, or the layer would keep a pointer
    // to a freed object.
    NqSendMsgA3(prims, NqMM_REMOVEDEPENDENT, NULL, NULL, watcher);
    NqObjectDelete(watcher);
}

TEST_F(SkelBarTest, TheInteractorButtonsStartTheirInteractorOnTheCurrentLayer)
{
    NqOBJ *s = skeleton(1, true);
    struct Case {
        Slot slot;
        const char *operation;
        NqCLID interactor;
        NqINT joint_method; // -1: not the IK interactor
    };
    // IK, FK and Length start the same interactor class and are told apart by its joint method: 0,
    // 1 and 3. The other two have classes of their own and carry -1, which skips the joint method
    // check below.
    const Case cases[] = {
        {&NqSKELETONTOOLDATA::gad_ik, "NqSkelInverseKinematics", NqCLID_IAINVKINEM, 0},
        {&NqSKELETONTOOLDATA::gad_fk, "NqSkelForwardKinematics", NqCLID_IAINVKINEM, 1},
        {&NqSKELETONTOOLDATA::gad_length, "NqSkelLength", NqCLID_IAINVKINEM, 3},
        {&NqSKELETONTOOLDATA::gad_addpoint, "NqSkelAddPoint", NqCLID_IASKELSPEC, -1},
        {&NqSKELETONTOOLDATA::gad_adjrad, "NqSkelAdjustRadius", NqCLID_IAVOLUMERADIUS, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        NqOBJ *bar = show();
        ASSERT_NE(bar, nullptr);
        NqMacroRecorderClear(recorder);
        NqHostClickGadget(skel_data(bar)->*c.slot, 0);
        // These operations run on the scene layer and leave a single event, unlike the primitive
        // layer operations, for which three() builds the expected events.
        EXPECT_EQ(recorded(), (Events{{NqMCM_EXECSNDMSG, c.operation}}));
        NqOBJ *ia = NqHostLayerInteractor(curlayer);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(NqCL_ID(ia), c.interactor);
        if (c.joint_method >= 0) {
            EXPECT_EQ(geti(ia, NqIAIKA_JointMth), c.joint_method);
        }
    }
    EXPECT_EQ(layer_int_of(s, NqSKA_UseMapVolume), 1) << "Adj.Rad shows the mapping volume";
}

// Add Joint starts the interactor whose click adds a joint to the selected skeleton, hanging
// from its selected joint and selected in its place.
TEST_F(SkelBarTest, AddJointAddsAJointAtTheClickedPointInOneUndoStep)
{
    NqOBJ *s = skeleton(1, true);
    NqOBJ *bar = show();
    ASSERT_NE(bar, nullptr);
    NqIADRIVER *driver = NqIaDriverCreate(curlayer, prims, NULL);
    ASSERT_NE(driver, nullptr);
    // The click starts the interactor, so it must come before the driver is attached; the attach
    // is asserted to have found one.
    NqHostClickGadget(skel_data(bar)->gad_addpoint, 0);
    ASSERT_NE(NqIaDriverAttach(driver), nullptr);
    // Taken after the interactor has started, so the difference measured below belongs to the
    // click in the view alone.
    const NqINT steps = undo_steps();
    NqIaDriverClick(driver, 400, 200);
    EXPECT_EQ(layer_int_of(s, NqSKA_JointCount), 4);
    const NqJOINT *joints = nullptr;
    NqGetAttrs(s, NqSKA_Joints, &joints, NqTAG_END);
    ASSERT_NE(joints, nullptr);
    // The skeleton had joints 0 to 2, so the new one is number 3. Its parent is 1, the joint that
    // was selected before the click.
    EXPECT_EQ(joints[3].parent, 1);
    const unsigned char *selection = nullptr;
    NqGetAttrs(s, NqPRIMA_PointsSelection, &selection, NqTAG_END);
    ASSERT_NE(selection, nullptr);
    EXPECT_TRUE(selection[3]);
    EXPECT_EQ(undo_steps(), steps + 1);
    NqIaDriverDelete(driver);
}

// The unbind asks for the binding id of the outermost skeleton of the chain that holds the
// first selected one; another skeleton with that id keeps the set's id.
TEST_F(SkelBarTest, UnbindGivesTheSetAFreshIdOnlyWhenNoOtherSkeletonSharesIt)
{
    struct Case {
        const char *what;
        NqINT outer; // 0: the selected skeleton is at the top
        NqINT selected, other;
        intptr_t fresh;
    } cases[] = {
        {"shared", 0, 41, 41, 0},
        {"alone", 0, 41, 42, 1},
        {"the outermost's id is shared", 41, 7, 41, 0},
        {"the outermost's id is its own", 42, 41, 41, 1},
    };
    // The last two rows show whose id counts. With outer 41, selected 7 and other 41, the selected
    // id is unique, yet the set is shared and the flag is 0. With outer 42, selected 41 and other
    // 41, the selected id is shared, yet the flag is 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without a new scene the skeletons of the previous case would still be in the layer and
        // could count as others with the same id.
        fresh_scene();
        unbinds().clear();
        binding_ids().clear();
        NqOBJ *selected = nullptr;
        if (c.outer) {
            NqOBJ *outer = add_prim(CLID_IDSKELETON);
            selected = (NqOBJ *)NqObjectCreate(CLID_IDSKELETON, NqTAG_END);
            NqSendMsgA3(outer, NqLEVM_ADDTAIL, NULL, NULL, selected);
            // add_prim() has selected the outer skeleton. The selection is moved to the nested
            // one, so the operation has to climb the chain to find the outermost.
            NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
            NqSendMsgA(prims, NqOLAYM_SELECTOBJ, selected);
            binding_ids()[outer] = c.outer;
        } else {
            selected = add_prim(CLID_IDSKELETON);
        }
        binding_ids()[selected] = c.selected;
        NqOBJ *other = (NqOBJ *)NqObjectCreate(CLID_IDSKELETON, NqTAG_END);
        // Inserted by message and not with add_prim(), which would select it as well. It should
        // only be found as another holder of an id.
        NqSendMsgA(prims, NqOLAYM_INSERT, other);
        binding_ids()[other] = c.other;
        NqOBJ *bar = show();
        ASSERT_NE(bar, nullptr);
        NqMacroRecorderClear(recorder);
        NqHostClickGadget(skel_data(bar)->gad_unlink, 0);
        EXPECT_EQ(recorded(), three("NqSkelUnlink"));
        // Comparing with a list of one element checks two things: that a single unbind was sent
        // and that it carried the expected flag.
        EXPECT_EQ(unbinds(), std::vector<intptr_t>{c.fresh});
    }
    // A selected level first: nothing is unbound.
    fresh_scene();
    unbinds().clear();
    NqSendMsgA(prims, NqOLAYM_INSERT, NqObjectCreate(CLID_IDSKELETON, NqTAG_END));
    // The layer does hold a skeleton that could be unbound, but add_prim() makes the level the
    // selected object. The null answer therefore comes from the selection and not from an empty
    // layer.
    add_prim(NqCLID_LEVEL);
    EXPECT_EQ(NqSendEMsgA3(prims, (char *)"NqSkelUnlink", NULL, NULL, NULL), nullptr);
    EXPECT_TRUE(unbinds().empty());
}

TEST_F(SkelBarTest, TheMirrorButtonActsOnAPickOfItsMenuAlone)
{
    NqOBJ *s = skeleton();
    NqOBJ *sub = (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqTAG_END);
    set_joints(sub);
    NqSendMsgA3(s, NqLEVM_ADDTAIL, NULL, NULL, sub);
    NqOBJ *bar = show();
    ASSERT_NE(bar, nullptr);
    NqOBJ *button = skel_data(bar)->gad_dupmir;
    NqMacroRecorderClear(recorder);
    NqHostClickGadget(button, 0);
    // A click sends the button's events without choosing an axis, so nothing may be mirrored yet
    // and the skeleton keeps its one child.
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0) << "the button's own events carry no axis";
    EXPECT_EQ(geti(s, NqLEVA_SubCount), 1);

    NqOBJ *menu = nullptr;
    NqGetAttrs(button, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
    ASSERT_NE(menu, nullptr);
    const NqNewMenu *items = nullptr;
    NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(items[0].text, "Heading");
    EXPECT_STREQ(items[1].text, "Pitching");
    // Each pick mirrors every sub-skeleton there is, the copies of the first pick included.
    const struct {
        int item;
        NqINT axis;
        int subs;
    } picks[] = {{0, NqSKA_AngleA, 2}, {1, NqSKA_AngleB, 4}};
    // The picks build on each other: 1 sub-skeleton plus 1 copy makes 2, then 2 plus 2 copies
    // makes 4. Turning the order round would pair the axes with the wrong counts.
    for (const auto &p : picks) {
        NqMacroRecorderClear(recorder);
        NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, W(p.item));
        EXPECT_EQ(recorded(), three("NqSkelDupMir"));
        // The chosen axis travels as the parameter of the operation, so a replayed macro mirrors
        // along the same one without the menu.
        EXPECT_EQ(param_of("NqSkelDupMir"), p.axis);
        EXPECT_EQ(geti(s, NqLEVA_SubCount), p.subs);
    }
}

TEST_F(SkelBarTest, TheBindingSetButtonsAndFieldWorkOnEverySelectedSkeleton)
{
    NqOBJ *a = skeleton();
    NqOBJ *b = skeleton();
    NqOBJ *bar = show();
    ASSERT_NE(bar, nullptr);
    const NqSKELETONTOOLDATA *d = skel_data(bar);
    NqHostClickGadget(d->gad_newbind, 0);
    for (NqOBJ *s : {a, b}) EXPECT_EQ(layer_int_of(s, NqSKA_MapCount), 2);

    // A press of the field chooses nothing; a typed set is chosen for both.
    for (NqOBJ *s : {a, b}) NqSetAttrs(s, NqSKA_CurrentMap, W(1), NqTAG_END);
    NqMacroRecorderClear(recorder);
    NqHostGadPress(d->gad_curbind);
    NqHostGadRelease(d->gad_curbind);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    for (NqOBJ *s : {a, b}) EXPECT_EQ(layer_int_of(s, NqSKA_CurrentMap), 1);
    NqHostGadDragInt(d->gad_curbind, 0);
    EXPECT_EQ(recorded(), three("NqSkelCurrentBinding"));
    for (NqOBJ *s : {a, b}) EXPECT_EQ(layer_int_of(s, NqSKA_CurrentMap), 0);

    // Deletes the set made at the start of the test, so the count goes from 2 back to 1 on both
    // skeletons.
    NqHostClickGadget(d->gad_delbind, 0);
    for (NqOBJ *s : {a, b}) EXPECT_EQ(layer_int_of(s, NqSKA_MapCount), 1);
}

// The three binding buttons bind the points of the skeleton's other children to its bones and
// unbind them again.
TEST_F(SkelBarTest, TheBindingButtonsBindAndUnbindTheSkeletonsOtherChildren)
{
    NqOBJ *s = skeleton();
    const unsigned char all_joints[3] = {1, 1, 1};
    NqSetAttrs(s, NqPRIMA_PointsSelection, all_joints, NqTAG_END);
    const NqVECTOR points[3] = {{0.1, 0, 0.5}, {0, 0.1, 1.5}, {0.1, 0.1, 1.0}};
    NqOBJ *mesh = (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Count, W(3), NqPOLYGONA_Points, points, NqTAG_END);
    ASSERT_NE(mesh, nullptr);
    const unsigned char all_points[3] = {1, 1, 1};
    NqSetAttrs(mesh, NqPRIMA_PointsSelection, all_points, NqTAG_END);
    NqSendMsgA3(s, NqLEVM_ADDTAIL, NULL, NULL, mesh);
    // The joints lie on the z axis and the points at most about 0.14 away from it (the square root
    // of 0.1² + 0.1²). A radius of 5 covers them amply, so binding by volume must reach every
    // point.
    NqFLOAT radius = 5;
    NqSetAttrs(s, NqSKA_MapRadius, &radius, NqTAG_END);
    // Counts as bound when the message answers and reports a weight of exactly 1. The weight
    // starts at -1, so a call that writes nothing is not mistaken for a bound mesh.
    auto bound = [s, mesh] {
        NqINT conflict = 0;
        NqFLOAT w = -1;
        return NqSendMsgA3(s, NqSKM_GETWEIGHTFROMSELECTED, mesh, &conflict, &w) != nullptr && w == 1;
    };
    ASSERT_FALSE(bound());
    NqOBJ *bar = show();
    ASSERT_NE(bar, nullptr);
    const NqSKELETONTOOLDATA *d = skel_data(bar);
    // The unbind stands between the two ways of binding. The volume button thus starts from an
    // unbound mesh and cannot pass on the weights left by the nearest-bone button.
    const struct {
        NqOBJ *button;
        const char *operation;
        bool bound;
    } clicks[] = {{d->gad_linknearest, "NqSkelLinkNearest", true},
                  {d->gad_unlink, "NqSkelUnlink", false},
                  {d->gad_linkvolume, "NqSkelLinkVolume", true}};
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.operation);
        NqMacroRecorderClear(recorder);
        NqHostClickGadget(c.button, 0);
        EXPECT_EQ(recorded(), three(c.operation));
        EXPECT_EQ(bound(), c.bound);
    }
}

TEST_F(SkelBarTest, TheMappingVolumeAndNativePoseButtonsActOnTheSelection)
{
    NqOBJ *a = skeleton();
    NqOBJ *b = skeleton();
    NqOBJ *bar = show();
    ASSERT_NE(bar, nullptr);
    const NqSKELETONTOOLDATA *d = skel_data(bar);
    NqHostClickGadget(d->gad_mapvol, 0);
    for (NqOBJ *s : {a, b}) EXPECT_EQ(layer_int_of(s, NqSKA_UseMapVolume), 1);
    NqHostClickGadget(d->gad_setnative, 0);
    for (NqOBJ *s : {a, b}) EXPECT_NE(NqSendMsgA3(s, NqTTM_FINDTAG, NULL, NULL, W(NqPRIMA_NativeMatrix)), nullptr);
    // The refresh is given the change that storing a pose stands for, one the bar answers for. The
    // restore button must then be enabled, since both selected skeletons now have a kept pose.
    NqSelGadRefresh(selgad, NqPRIMM_BACKUPPOINTS);
    EXPECT_EQ(geti(d->gad_restorenative, NqGA_Disabled), 0);
}

TEST_F(SkelBarTest, APressAloneOrABarWithoutLayersRecordsNothing)
{
    skeleton(1, true);
    NqOBJ *bar = show();
    ASSERT_NE(bar, nullptr);
    // Gets a parent window but neither of the two layers, so its operations have no target.
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_SKELETONTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    NqMacroRecorderClear(recorder);
    // Walks the method ids as a number range, which relies on the button methods lying between
    // these two. Ids in the range that are queries, and NqSKTGM_ABSANCHOR, are skipped.
    for (int method = NqSKTGM_ADDPOINT; method <= NqSKTGM_DELBIND; method++) {
        if (method == NqSKTGM_QUERYENABLED || method == NqSKTGCM_QUERYIK || method == NqSKTGCM_QUERYFK ||
            method == NqSKTGM_ABSANCHOR)
            continue;
        // The shown bar has layers and a fitting selection, so the press itself must be what makes
        // it do nothing. The bar without layers gets the release, with an axis as parameter, so
        // there the missing layers are the reason. Both answer with themselves.
        EXPECT_EQ(NqSendMsgA3(bar, method, W(NqOGM_GADGETDOWN), NULL, W(1)), bar) << method;
        EXPECT_EQ(NqSendMsgA3(loose, method, W(NqOGM_GADGETUP), NULL, W(NqSKA_AngleA)), loose) << method;
    }
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqObjectDelete(loose);
}

// ---- dragged buttons ----

TEST_F(SkelBarTest, ADraggedButtonIsRecordedOnceAsANamedSkeletonMacro)
{
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_SKELETONTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                         NqPTGA_Layer, curlayer, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    // Turns the events expected from running an operation into those expected from dragging its
    // button: the same names in the same order, but added to a macro instead of executed.
    auto added = [](const Events &events) {
        Events out;
        for (const auto &e : events) out.push_back({NqMCM_ADDMACEVENT, e.second});
        return out;
    };
    const struct Case {
        int id;
        const char *name, *label, *operation;
        bool on_layer;
        intptr_t param;
    } cases[] = {
        {NqSKTGM_RIGID, "Skeleton Rigid", "Rigid", "NqSkelRigid", false, 1},
        {NqSKTGM_ANCHOR, "Skeleton Anchor", "Anchor", "NqSkelAnchor", false, 1},
        {NqSKTGM_SETNATIVE, "Skeleton Set Native", "Set Native", "NqSkelSetNative", false, 0},
        {NqPTGM_DELETESELECTED, "Skeleton Delete", "Delete", "NqPrimDeletePoints", false, 0},
        {NqSKTGM_FK, "Skeleton FK", "FK", "NqSkelForwardKinematics", true, 0},
        {NqSKTGM_ADDPOINT, "Skeleton AddJoint", "AddJoint", "NqSkelAddPoint", true, 0},
        {NqSKTGM_UNLINK, "Skeleton Unbind", "Unbind", "NqSkelUnlink", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first drag fills the macro with its events. The second must still return a macro
        // with the same name and label but add no events, or the macro would run its operation
        // twice.
        for (int drag = 0; drag < 2; drag++) {
            NqMacroRecorderClear(recorder);
            NqOBJ *macro = (NqOBJ *)NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, W(c.id));
            ASSERT_NE(macro, nullptr);
            const char *name = nullptr, *label = nullptr;
            NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
            EXPECT_STREQ(name, c.name);
            EXPECT_STREQ(label, c.label);
            Events events;
            // Other kinds of event may be recorded during a drag. Only those added to a macro are
            // compared.
            for (const auto &e : recorded())
                if (e.first == NqMCM_ADDMACEVENT) events.push_back(e);
            const Events first = c.on_layer ? Events{{NqMCM_ADDMACEVENT, c.operation}} : added(three(c.operation));
            EXPECT_EQ(events, drag == 0 ? first : Events{});
            // The parameter is looked up just where it was recorded: on the first drag and for
            // operations on the primitive layer. Rigid and Anchor must carry 1, which switches the
            // flag on when the macro is run.
            if (drag == 0 && !c.on_layer) {
                EXPECT_EQ(param_of(c.operation), c.param);
            }
            NqObjectDelete(macro);
        }
    }
    // These five buttons offer no macro, so a drag of them answers null.
    for (int id : {NqSKTGM_NOHEADIK, NqSKTGM_NOTAILIK, NqSKTGM_LENGTH, NqSKTGM_ADJRAD, NqSKTGM_CURRENTBINDING})
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, W(id)), nullptr) << id;
    NqObjectDelete(bar);
}
