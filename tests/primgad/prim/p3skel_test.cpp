// The skeleton page driven through the properties window: its tabs and pages, the joint and
// parent-joint menus, every field written to and read from the selected skeletons, the recorded
// actions, the joint editor, the tab registry and failed creations.
#include <cstring>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqjointed.h"
#include "nqgad/nqtabbed.h"
#include "nqobj/nqskeleton.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqmx.h"
#include "primgad/p3skel.h"

#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// The error hook is a plain function, so what it catches is kept in a static. That outlives a
// test, and SetUp has to empty it.
std::vector<std::string> &errors()
{
    static std::vector<std::string> e;
    return e;
}

// A null text is stored as an empty string, because a std::string cannot be built from a null
// pointer.
int capture_error(char *, int, char *text, void *)
{
    errors().push_back(text ? text : "");
    return 0;
}

// A property gadget for the registered tabs: it counts what its skeleton page sends it.
constexpr NqCLID CLID_TABGADGET = 3610;

// What one tab gadget was sent, filled in by tab_dispatch and read by the registry tests.
struct TabLog {
    int doupdates = 0;
    std::vector<NqINT> asked; // the ids NEEDSUPDATE asked for
    void *converter = nullptr;
    NqOBJ *model = nullptr;
};
// Keyed by gadget. An entry appears with the first logged message and goes when the gadget is
// deleted, so the size tells how many logged tab gadgets are alive.
std::map<NqOBJ *, TabLog> &tab_logs()
{
    static std::map<NqOBJ *, TabLog> m;
    return m;
}
NqINT &tab_answers_for() // the id every tab gadget answers TRUE for
{
    static NqINT id = 0;
    return id;
}

// Logs the messages the tests ask about. Set and delete still go on to the superclass, while
// NEEDSUPDATE and DOUPDATE are answered here and go no further.
void *tab_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Messages to the class itself pass straight to the superclass; otherwise the class could get
    // an entry in tab_logs() and upset the tests that count gadgets there. A create falls to the
    // default branch, which makes the same super call.
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqRM_SET: {
        // `state` is a copy that the walk moves along, so the superclass below still gets the
        // whole tag list through p3.
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL) {
            if (t->ident == NqPRPGADA_UnitConverter) tab_logs()[obj].converter = t->value;
            if (t->ident == NqWGA_Model) tab_logs()[obj].model = (NqOBJ *)t->value;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // The entry goes first, so a later gadget at the same address starts with an empty log.
    case NqRM_DELETE: tab_logs().erase(obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_NEEDSUPDATE:
        tab_logs()[obj].asked.push_back(NqWordToInt(p3));
        // The first operand keeps the default of 0 from matching: with no id set, a question about
        // tag 0 is still answered FALSE instead of 0 == 0 giving TRUE.
        return NqIntToWord(tab_answers_for() && NqWordToInt(p3) == tab_answers_for());
    case NqPRPGADM_DOUPDATE:
        tab_logs()[obj].doupdates++;
        return NqIntToWord(1); // an answer that must not stop the other tabs' refresh
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// Registration is a message to the skeleton gadget class and not to a page, so it goes through the
// class's own dispatcher with the class as the object. The answer is false when the class is not
// registered or when it refuses the tab.
bool register_tab(const char *label, NqCLID clid)
{
    NqCLASS *cl = NqClassFind(NqCLID_SKELETONGADGET);
    return cl && NqCL_DISPATCHER(cl)(cl, (NqOBJ *)cl, NqSKELGCM_REGISTERGADGET, (void *)label, NULL,
                                     NqIntToWord(clid)) != NULL;
}

// Copies a null-terminated label array. A null array gives an empty vector, so a menu without
// labels compares equal to {}.
std::vector<std::string> strings(char **labels)
{
    std::vector<std::string> out;
    for (int i = 0; labels && labels[i]; i++) out.push_back(labels[i]);
    return out;
}

// Fields not named here are zero. strncpy adds no terminator when the name fills the array, so
// such a name has to be read by its length. `x` is what the tests read back as position.r.
NqJOINT joint(const char *name, NqFLOAT x, NqINT parent)
{
    NqJOINT j = {};
    strncpy(j.name, name, sizeof j.name);
    j.position = {x, 0, 0};
    j.parent = parent;
    return j;
}

// Adds a macro recorder, an error hook and a tab gadget class to the gadget fixture. The helpers
// look widgets up afresh on each call, since showing or refreshing the page may change them.
class SkeletonGadgetTest : public GadgetTest {
  protected:
    NqOBJ *recorder = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        // These three are statics shared by all tests in the process, so each test has to start by
        // resetting them.
        errors().clear();
        tab_logs().clear();
        tab_answers_for() = 0;
        // Hooked in before the registrations that follow, so that their errors are caught too.
        app->nqerror = capture_error;
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
        NqAppSetMacros(app, recorder);
        ASSERT_TRUE(NqRegisterSkeletonClass(app));
        ASSERT_TRUE(NqRegisterSkeletonGadgetClass(app));
        ASSERT_TRUE(NqRegisterSkeletonGadgetClass(app)) << "a second call answers TRUE";
        // The class is made only when its id is not yet known, so a class that is still registered
        // is used as it is.
        if (!NqClassFind(CLID_TABGADGET)) {
            ASSERT_NE(NqClassCreate(NqCLID_PROPERTIESGADGETS, CLID_TABGADGET, tab_dispatch, 0, NqRCA_Name,
                                    "skeltabtest", NqTAG_END),
                      nullptr);
        }
    }
    void TearDown() override
    {
        // The window closes while the layer and the recorder are still there, because closing a
        // page can end a drag that is still open. Only then is the recorder detached and the base
        // fixture taken down.
        close_window();
        NqAppSetMacros(app, NULL);
        GadgetTest::TearDown();
    }

    // A selected skeleton with joints named `names` in a row along x, each hanging from the one
    // before.
    NqOBJ *skeleton(std::initializer_list<const char *> names)
    {
        NqOBJ *s = add_selected(NqCLID_SKELETON);
        std::vector<NqJOINT> joints;
        // The size is read before the push, so it is the new joint's index: three names get x = 0,
        // 1, 2 and parents -1, 0, 1, where -1 means no parent.
        for (const char *n : names) joints.push_back(joint(n, (NqFLOAT)joints.size(), (NqINT)joints.size() - 1));
        // Without names the count is 0 and the array null; the test of the joint menu relies on
        // the same form.
        NqSetAttrs(s, NqSKA_JointCount, NqIntToWord((NqINT)joints.size()), NqSKA_Joints,
                   joints.empty() ? nullptr : joints.data(), NqTAG_END);
        return s;
    }

    NqOBJ *page() { return show(NqCLID_SKELETONGADGET); }
    void refresh() { NqSendMsgA3(win, NqPRPWINM_REFRESH, NULL, NULL, NULL); }

    // Null when there is no window or no tabbed widget in it.
    NqOBJ *tabs() const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        return window ? find_class(window, NqCLID_TABBED) : nullptr;
    }
    NqOBJ *editor() const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        return window ? find_class(window, NqCLID_JOINTGADGET) : nullptr;
    }
    // Searches depth first and returns the first match below `w`; `w` itself is not tested. A
    // child is compared before its own children are searched.
    static NqOBJ *find_class(NqOBJ *w, NqCLID clid)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        // The list ends in a node whose `next` is null and which is no widget, so the loop stops
        // at that node and does not look into it. An empty list has such a node as its head.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqCL_ID((NqOBJ *)n) == clid) return (NqOBJ *)n;
            if (NqOBJ *inner = find_class((NqOBJ *)n, clid)) return inner;
        }
        return nullptr;
    }

    // `labels` stays null if the widget gives none, and the result is then empty.
    static std::vector<std::string> menu(NqOBJ *cycle)
    {
        char **labels = nullptr;
        NqGetAttrs(cycle, NqMXILTGA_Labels, &labels, NqTAG_END);
        return strings(labels);
    }

    // Whether the page holding `widget` is shown (its packer is not in stealth).
    static bool page_shown(NqOBJ *widget)
    {
        NqOBJ *page = nullptr;
        NqGetAttrs(widget, NqWGA_Manager, &page, NqTAG_END);
        // Only the direct manager is looked at, so `widget` must sit immediately in its page's
        // packer. A null widget page counts as not shown.
        return page && geti(page, NqGMA_Stealth) == 0;
    }

    // A user's pick of tab `index`.
    void pick_tab(int index)
    {
        // The event is zeroed and then names the tabbed widget both as its object and as its
        // gadget; `data` carries the index. It lives on the stack, so it is valid only while the
        // message is being sent.
        NqWINDOWEVENT ev = {};
        ev.type = NqOGM_GADGETUP;
        ev.object = tabs();
        ev.u.gadget.gadget = tabs();
        ev.u.gadget.data = index;
        NqSendMsgA3(tabs(), NqOGM_GADGETUP, NULL, NULL, &ev);
    }

    // The type codes of the recorded attribute writes, in order.
    std::vector<NqINT> recorded_types() const
    {
        // Keeps only the recorded calls that set an attribute on the selected objects, and takes
        // every type tag in them. One write adds two codes, the attribute's and then the value's.
        std::vector<NqINT> types;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            if (r->method != NqMCM_EXECSNDMSG ||
                NqWordToInt(NqTagVal(r->tags, NqMCT_ExecMth, NULL)) != NqOLAYM_SETONSELECTEDA)
                continue;
            for (int t = 0; t < r->tagcount; t++)
                if (r->tags[t].ident == NqMCT_ExecType) types.push_back(NqWordToInt(r->tags[t].value));
        }
        return types;
    }
};

TEST_F(SkeletonGadgetTest, ShowsThreeTabsWithTheSkeletonPageFirst)
{
    skeleton({"root", "arm"});
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(installs(NqCLID_SKELETONGADGET, NqCLID_SKELETON), 1);
    ASSERT_NE(tabs(), nullptr);
    char **tab_labels = nullptr;
    NqGetAttrs(tabs(), NqTABA_Labels, &tab_labels, NqTAG_END);
    EXPECT_EQ(strings(tab_labels), (std::vector<std::string>{"Skeleton", "Joints", "Mapping"}));
    // labels() also lists widgets on pages that are not shown: "Joint" and "Current Map" are in
    // this list although page_shown() is false for both below. A label found here therefore says
    // nothing about visibility.
    const std::vector<std::string> expected = {"Boolean",       "Simulation",           "Construction Enabled",
                                               "Target",        "Default joint action", "Preferred Anim. Mth",
                                               "I.K Sampling",  "I.K Parents",          "Mapping Distance",
                                               "Parent Joint",  "Rotation from parent", "Displacement",
                                               "Interpolation", "Angle System",         "Anim Position",
                                               "Joint",         "Current Map"};
    EXPECT_EQ(labels(), expected);
    EXPECT_EQ(menu(widget("Default joint action")),
              (std::vector<std::string>{"Inverse Kinematics", "I.K Head, rigid tail", "I.K Tail, rigid head",
                                        "Forward Kinematics", "Move Joints", "Modify lengths"}));
    EXPECT_EQ(menu(widget("Preferred Anim. Mth")), (std::vector<std::string>{"Angle", "Inverse Kinematics", "None"}));
    EXPECT_EQ(geti(widget("I.K Sampling"), NqGSLA_Min), 1);
    EXPECT_EQ(geti(widget("I.K Sampling"), NqGSLA_Max), 100);
    EXPECT_EQ(geti(widget("Mapping Distance"), NqFLGA_UnitType), NqUNIU_DISTANCE);
    // One widget from each page stands for the whole page.
    EXPECT_TRUE(page_shown(widget("I.K Sampling")));
    EXPECT_FALSE(page_shown(widget("Joint")));
    EXPECT_FALSE(page_shown(widget("Current Map")));
}

TEST_F(SkeletonGadgetTest, PickingATabShowsItsPageAlone)
{
    skeleton({"root"});
    ASSERT_NE(page(), nullptr);
    struct Case {
        int tab;
        // The page opens on tab 0, so the order 1, 2, 0 makes each pick a real change and ends
        // with the return to the first page.
        bool skeleton, joints, mapping;
    } cases[] = {{1, false, true, false}, {2, false, false, true}, {0, true, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab);
        pick_tab(c.tab);
        EXPECT_EQ(page_shown(widget("I.K Sampling")), c.skeleton);
        EXPECT_EQ(page_shown(widget("Joint")), c.joints);
        // The joint menu and the joint editor share the second page, so both have to follow the
        // same flag.
        EXPECT_EQ(page_shown(editor()), c.joints);
        EXPECT_EQ(page_shown(widget("Current Map")), c.mapping);
    }
}

// The joint menu lists the first selected skeleton's joints; a skeleton without joints shows an
// empty, disabled menu (and its names array is gone, not written into).
TEST_F(SkeletonGadgetTest, TheJointMenuListsTheFirstSkeletonsJoints)
{
    // The names go from none to one, four, none and two, so the menu has to fill, grow, empty and
    // fill again within one test.
    struct Case {
        std::vector<const char *> names;
        NqINT disabled;
    } cases[] = {
        {{}, 1}, {{"root"}, 0}, {{"root", "spine", "neck", "head", "sixteen-letters!"}, 0}, {{}, 1}, {{"a", "b"}, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.names.size());
        // Without this the skeletons of the previous case would stay selected, and the first of
        // them would be the one listed.
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *s = add_selected(NqCLID_SKELETON);
        std::vector<NqJOINT> joints;
        // As in skeleton(), the first joint gets parent -1 and the next ones hang from the joint
        // before. All lie at x = 0, as only the names matter here.
        for (const char *n : c.names) joints.push_back(joint(n, 0, (NqINT)joints.size() - 1));
        NqSetAttrs(s, NqSKA_JointCount, NqIntToWord((NqINT)joints.size()), NqSKA_Joints,
                   joints.empty() ? nullptr : joints.data(), NqTAG_END);
        skeleton({"other"}); // a second selected skeleton is not listed
        ASSERT_NE(page(), nullptr);
        std::vector<std::string> expected;
        // "sixteen-letters!" has exactly 16 characters, so the cut keeps it whole. It checks that
        // a name of full width is listed without anything stray behind it.
        for (const char *n : c.names) expected.push_back(std::string(n).substr(0, 16));
        EXPECT_EQ(menu(widget("Joint")), expected);
        EXPECT_EQ(geti(widget("Joint"), NqGA_Disabled), c.disabled);
        // The second pass runs on a menu that already has names, which is a different case from
        // the first fill.
        refresh(); // a second refresh reuses or replaces the names
        EXPECT_EQ(menu(widget("Joint")), expected);
    }
}

TEST_F(SkeletonGadgetTest, ChoosingAJointSelectsItAndTheEditorShowsIt)
{
    NqOBJ *s = skeleton({"root", "arm", "hand"});
    ASSERT_NE(page(), nullptr);
    // With no joint chosen there is nothing definite to show, and the menu is marked as in
    // conflict.
    EXPECT_EQ(conflict(widget("Joint")), 1) << "no joint selected";
    ASSERT_TRUE(NqHostGadChooseInt(widget("Joint"), 2));
    unsigned char *selected = nullptr;
    NqGetAttrs(s, NqPRIMA_PointsSelection, &selected, NqTAG_END);
    ASSERT_NE(selected, nullptr);
    // The selection holds one byte per joint. Position 2 sets the third byte and leaves the others
    // at 0.
    EXPECT_EQ(std::vector<int>(selected, selected + 3), (std::vector<int>{0, 0, 1}));
    refresh();
    EXPECT_EQ(geti(widget("Joint"), NqMXGA_Active), 2);
    EXPECT_EQ(conflict(widget("Joint")), 0);
    NqJOINT *shown = nullptr;
    NqGetAttrs(editor(), NqJOIGA_Joint, &shown, NqTAG_END);
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->name, "hand");
    // skeleton() puts each joint at x equal to its index, so 2 belongs to "hand" and confirms that
    // the editor has the joint's data and not just its name.
    EXPECT_DOUBLE_EQ(shown->position.r, 2);
}

// A press on the joint choice, or its loss of focus, selects no joint; its release does.
TEST_F(SkeletonGadgetTest, OnlyAReleaseOfTheJointChoiceSelectsAJoint)
{
    NqOBJ *s = skeleton({"root", "arm", "hand"});
    NqOBJ *g = page();
    ASSERT_NE(g, nullptr);
    // A skeleton may have no selection array yet; that is read as three joints not selected.
    auto selection = [&] {
        unsigned char *selected = nullptr;
        NqGetAttrs(s, NqPRIMA_PointsSelection, &selected, NqTAG_END);
        return selected ? std::vector<int>(selected, selected + 3) : std::vector<int>(3, 0);
    };
    for (NqINT event : {(NqINT)NqOGM_GADGETDOWN, (NqINT)NqOGM_INACTIVE}) {
        // The first parameter is the event and the last the joint's position, the form in which
        // the page gets a choice from its menu. Joint 1 is offered each time, so only the event
        // decides the outcome.
        NqSendMsgA3(g, NqSKELGM_SELECTPOINT, NqIntToWord(event), NULL, NqIntToWord(1));
        EXPECT_EQ(selection(), (std::vector<int>{0, 0, 0})) << event;
    }
    NqSendMsgA3(g, NqSKELGM_SELECTPOINT, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(1));
    EXPECT_EQ(selection(), (std::vector<int>{0, 1, 0}));
}

TEST_F(SkeletonGadgetTest, EditingAJointWithoutASelectedJointWritesNothing)
{
    NqOBJ *s = skeleton({"root", "arm"});
    ASSERT_NE(page(), nullptr);
    NqJOINT edited = joint("moved", 9, 0);
    // A full press and release with changed data; the release carries no joint.
    ASSERT_TRUE(NqHostGadEditJoint(editor(), NqOGM_GADGETDOWN, &edited));
    ASSERT_TRUE(NqHostGadEditJoint(editor(), NqOGM_GADGETUP, nullptr));
    NqJOINT *joints = nullptr;
    NqGetAttrs(s, NqSKA_Joints, &joints, NqTAG_END);
    EXPECT_STREQ(joints[1].name, "arm");
    EXPECT_EQ(conflict(editor()), 1);
    // Starts as a value that is not null, so the check below passes only if the editor really
    // answers null and not if the call leaves `shown` alone.
    NqJOINT *shown = (NqJOINT *)1;
    NqGetAttrs(editor(), NqJOIGA_Joint, &shown, NqTAG_END);
    EXPECT_EQ(shown, nullptr);
    // With no joint to write to, the press must not open an undo bracket either; an open one would
    // have no change to hold.
    EXPECT_TRUE(bracket_messages().empty());
}

// A drag in the joint editor writes the selected joint of every selected skeleton as one step.
TEST_F(SkeletonGadgetTest, AJointDragIsOneUndoStepOnEverySkeleton)
{
    NqOBJ *a = skeleton({"root", "arm"}), *b = skeleton({"base", "leg"});
    // Handle 1 is "arm" in the first skeleton and "leg" in the second. The joint is selected
    // before the page is shown, so the editor starts out with it.
    for (NqOBJ *s : {a, b}) NqSendMsgA3(s, NqPRIMM_SELECTHANDLE, NqIntToWord(1), NULL, NULL);
    ASSERT_NE(page(), nullptr);
    const NqINT steps = undo_steps();
    // The press carries x = 4 and the drag x = 5. Both skeletons must end with the last value and
    // with the edited name, so the joint is written as a whole.
    NqJOINT edited = joint("wrist", 4, 0);
    ASSERT_TRUE(NqHostGadEditJoint(editor(), NqOGM_GADGETDOWN, &edited));
    edited.position.r = 5;
    ASSERT_TRUE(NqHostGadEditJoint(editor(), NqVALGAD_DRAG, &edited));
    ASSERT_TRUE(NqHostGadEditJoint(editor(), NqOGM_GADGETUP, nullptr));
    for (NqOBJ *s : {a, b}) {
        NqJOINT *joints = nullptr;
        NqGetAttrs(s, NqSKA_Joints, &joints, NqTAG_END);
        EXPECT_STREQ(joints[1].name, "wrist");
        EXPECT_DOUBLE_EQ(joints[1].position.r, 5);
        EXPECT_EQ(joints[1].parent, 0);
    }
    EXPECT_EQ(undo_steps(), steps + 1);
    // One undo brings the old name back although the joint was sent twice, so both writes lie in
    // the same step.
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    NqJOINT *joints = nullptr;
    NqGetAttrs(a, NqSKA_Joints, &joints, NqTAG_END);
    EXPECT_STREQ(joints[1].name, "arm");
}

// A joint drag still open when the page is handed another layer ends its step on its own layer.
TEST_F(SkeletonGadgetTest, ANewLayerClosesAJointDragStillOpen)
{
    NqOBJ *s = skeleton({"root", "arm"});
    NqSendMsgA3(s, NqPRIMM_SELECTHANDLE, NqIntToWord(1), NULL, NULL);
    NqOBJ *g = page();
    ASSERT_NE(g, nullptr);
    NqJOINT edited = joint("wrist", 4, 0);
    ASSERT_TRUE(NqHostGadEditJoint(editor(), NqOGM_GADGETDOWN, &edited));
    ASSERT_TRUE(NqHostGadEditJoint(editor(), NqVALGAD_DRAG, &edited));
    // Cleared after the drag has begun, so the opening message is gone and only the closing one
    // may appear.
    layer_log().clear();
    // Taking the layer away ends the drag before any release is sent. The close has to reach the
    // old layer, whose log is the one checked.
    NqSetAttrs(g, NqWGA_Model, NULL, NqTAG_END);
    EXPECT_EQ(bracket_messages(), CLOSE);
    // The page gets its layer back, so the teardown finds it as it was shown.
    NqSetAttrs(g, NqWGA_Model, layer, NqTAG_END);
}

// Each field writes its attribute on every selected skeleton, and a refresh shows a skeleton's
// value in it.
TEST_F(SkeletonGadgetTest, EveryFieldRoundTrips)
{
    NqOBJ *a = skeleton({"root"}), *b = skeleton({"root"});
    // Two sets on each skeleton give the "Current Map" slider the upper end of 2 that is checked
    // after the loop.
    for (NqOBJ *s : {a, b}) NqSendMsgA3(s, NqSKM_NEWBIND, NULL, NULL, NULL); // two binding sets
    ASSERT_NE(page(), nullptr);
    // For a menu, `position` is the entry picked and `written` the constant it stands for, and the
    // two need not be equal. The check boxes and number fields write the chosen number as it is.
    // After the refresh the widget must show the position again, so the mapping is tested both
    // ways.
    struct Case {
        const char *label;
        NqINT attribute;
        NqINT position; // what the user chooses
        NqINT written;  // what the skeletons get
        NqINT widget_tag;
    } cases[] = {
        {"Default joint action", NqSKA_Type, 2, NqSKT_IKTAIL, NqMXGA_Active},
        {"Default joint action", NqSKA_Type, 3, NqSKT_FORWARDKINEMATICS, NqMXGA_Active},
        {"Default joint action", NqSKA_Type, 5, NqSKT_TELESCOPE, NqMXGA_Active},
        {"Preferred Anim. Mth", NqSKA_PreferredAnimMth, 2, NqANIMMTH_NONE, NqMXGA_Active},
        {"Preferred Anim. Mth", NqSKA_PreferredAnimMth, 1, NqANIMMTH_POSITION, NqMXGA_Active},
        {"Interpolation", NqSKA_Interpolation, 1, NqSKI_QUATERNION, NqMXGA_Active},
        {"Angle System", NqSKA_AngleSystem, 1, NqSKS_HPB, NqMXGA_Active},
        {"Rotation from parent", NqSKA_AttachOrientation, 1, 1, NqGCBA_Checked},
        {"Anim Position", NqSKA_AnimRootPos, 1, 1, NqGCBA_Checked},
        {"I.K Parents", NqSKA_IKDepth, 4, 4, NqGIA_Number},
        {"Current Map", NqSKA_CurrentMap, 0, 0, NqGSLA_Level},
        {"I.K Sampling", NqSKA_IKSampling, 40, 40, NqGSLA_Level},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.position));
        ASSERT_TRUE(NqHostGadChooseInt(widget(c.label), c.position));
        EXPECT_EQ(geti(a, c.attribute), c.written);
        EXPECT_EQ(geti(b, c.attribute), c.written);
        // Makes the page read the skeletons again, so the checks below compare the widget with
        // what was stored in both.
        refresh();
        EXPECT_EQ(geti(widget(c.label), c.widget_tag), c.position);
        EXPECT_EQ(conflict(widget(c.label)), 0);
    }
    EXPECT_EQ(geti(widget("Current Map"), NqGSLA_Max), 2) << "ranges up to the map count";

    // The float and the vector are set on the skeletons directly, so this part tests only the way
    // from object to widget.
    NqFLOAT radius = 2.5;
    NqSetAttrs(a, NqSKA_MapRadius, &radius, NqTAG_END);
    NqSetAttrs(b, NqSKA_MapRadius, &radius, NqTAG_END);
    NqVECTOR offset = {1, 2, 3};
    NqSetAttrs(a, NqSKA_ParentOffset, &offset, NqTAG_END);
    NqSetAttrs(b, NqSKA_ParentOffset, &offset, NqTAG_END);
    refresh();
    EXPECT_DOUBLE_EQ(getf(widget("Mapping Distance"), NqFLGA_Float), 2.5);
    // `s` is the second component, 2 in {1, 2, 3}.
    EXPECT_DOUBLE_EQ(getv(widget("Displacement"), NqVCGA_Vector).s, 2);
}

// A typed value is recorded with the attribute as a plain word and the value's own type, so
// that the recorder keeps a copy of the value (and never reads the attribute as an address).
TEST_F(SkeletonGadgetTest, RecordedWritesCarryTheTypeOnTheValue)
{
    NqOBJ *a = skeleton({"root"});
    ASSERT_NE(page(), nullptr);
    // Drops what showing the page may have recorded, so that only the three writes below are
    // counted.
    NqMacroRecorderClear(recorder);
    ASSERT_TRUE(NqHostGadChooseInt(widget("Default joint action"), 4));
    NqFLOAT typed = 3.25;
    // Sets the value on the widget itself and then releases it, with no press or drag before,
    // which stands for a value typed into the field.
    NqSetAttrs(widget("Mapping Distance"), NqFLGA_Float, &typed, NqTAG_END);
    ASSERT_TRUE(NqHostGadRelease(widget("Mapping Distance")));
    NqVECTOR v = {4, 5, 6};
    NqSetAttrs(widget("Displacement"), NqVCGA_Vector, &v, NqTAG_END);
    ASSERT_TRUE(NqHostGadRelease(widget("Displacement")));
    // Three writes of two codes each: INT with INT for the menu, INT with FLOAT for the distance,
    // INT with VECTOR for the displacement. The attribute is INT in every pair.
    EXPECT_EQ(recorded_types(),
              (std::vector<NqINT>{NqMCTP_INT, NqMCTP_INT, NqMCTP_INT, NqMCTP_FLOAT, NqMCTP_INT, NqMCTP_VECTOR}));
    EXPECT_EQ(geti(a, NqSKA_Type), NqSKT_MOVE);
    EXPECT_DOUBLE_EQ(getf(a, NqSKA_MapRadius), 3.25);
    EXPECT_DOUBLE_EQ(getv(a, NqSKA_ParentOffset).t, 6);
}

// Two skeletons of different values: a click changes nothing, a relative drag moves each from its
// own value as one step, undo refreshes the open page, closing mid-drag closes the step.
TEST_F(SkeletonGadgetTest, TwoSkeletonsKeepTheirOwnValues)
{
    NqOBJ *a = skeleton({"root"}), *b = skeleton({"root"});
    // Two values apart make the page show a conflict. The tests below depend on the field showing
    // only one of them while both are kept.
    NqFLOAT ra = 1, rb = 3;
    NqSetAttrs(a, NqSKA_MapRadius, &ra, NqTAG_END);
    NqSetAttrs(b, NqSKA_MapRadius, &rb, NqTAG_END);
    NqVECTOR oa = {1, 1, 1}, ob = {2, 2, 2};
    NqSetAttrs(a, NqSKA_ParentOffset, &oa, NqTAG_END);
    NqSetAttrs(b, NqSKA_ParentOffset, &ob, NqTAG_END);
    ASSERT_NE(page(), nullptr);
    NqOBJ *w = widget("Mapping Distance");
    EXPECT_EQ(conflict(w), 1);
    // The field can show only one value, so if a press or a release wrote what is shown, one
    // skeleton would lose its own value.
    for (NqOBJ *field : {w, widget("Displacement")}) {
        SCOPED_TRACE(text_of(field));
        ASSERT_TRUE(NqHostGadPress(field));
        ASSERT_TRUE(NqHostGadRelease(field));
    }
    EXPECT_DOUBLE_EQ(getf(a, NqSKA_MapRadius), 1);
    EXPECT_DOUBLE_EQ(getf(b, NqSKA_MapRadius), 3);
    EXPECT_DOUBLE_EQ(getv(a, NqSKA_ParentOffset).r, 1);
    EXPECT_DOUBLE_EQ(getv(b, NqSKA_ParentOffset).r, 2);

    const NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(w));
    // TRUE makes the drag relative. Two steps of 0.25 take 1 to 1.5 and 3 to 3.5, so the
    // difference between the skeletons stays 2.
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_DOUBLE_EQ(getf(a, NqSKA_MapRadius), 1.5);
    EXPECT_DOUBLE_EQ(getf(b, NqSKA_MapRadius), 3.5);
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    EXPECT_DOUBLE_EQ(getf(a, NqSKA_MapRadius), 1);
    EXPECT_DOUBLE_EQ(getf(b, NqSKA_MapRadius), 3);
    // Looked up again after the undo, since the refresh need not keep the widget that `w` pointed
    // to.
    w = widget("Mapping Distance");
    // In a conflict the field shows the first selected skeleton's value, here 1 and not 3.
    EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 1) << "the open page shows the undone values";
    EXPECT_EQ(conflict(w), 1);

    // Only the second component moves: 1 becomes 1.5 and 2 becomes 2.5. The r value of `b` stays
    // 2, so the field does not copy its other components from one skeleton to the next.
    NqVECTOR step = {0, 0.5, 0};
    NqOBJ *v = widget("Displacement");
    ASSERT_TRUE(NqHostGadDragVector(v, &step, TRUE));
    EXPECT_DOUBLE_EQ(getv(a, NqSKA_ParentOffset).s, 1.5);
    EXPECT_DOUBLE_EQ(getv(b, NqSKA_ParentOffset).s, 2.5);
    EXPECT_DOUBLE_EQ(getv(b, NqSKA_ParentOffset).r, 2);

    NqOBJ *sampling = widget("I.K Sampling");
    ASSERT_TRUE(NqHostGadPress(sampling));
    ASSERT_TRUE(NqHostGadDragInt(sampling, 20));
    // The window closes with the slider still pressed, so no release will come and the page has to
    // end the step itself.
    close_window();
    // Depth 0 means no bracket was left open; later edits would otherwise fall into this step.
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    EXPECT_EQ(geti(a, NqSKA_IKSampling), 20);
    // The dragged value was kept on closing, and the step it was closed into can still be undone.
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    EXPECT_NE(geti(a, NqSKA_IKSampling), 20);
}

// The parent-joint menu: "" then the joints of the skeleton the selected one hangs from.
TEST_F(SkeletonGadgetTest, TheParentJointMenuFollowsTheSelectedSkeletons)
{
    // The parent is taken out of the selection at once, so the page shows the children and not the
    // skeleton they hang from.
    NqOBJ *parent = skeleton({"p0", "p1", "p2"});
    NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    // A child is added below `parent` and names the joint it hangs from by index.
    auto child = [&](NqINT index) {
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqSKA_ParentIndex, NqIntToWord(index), NqTAG_END);
        NqSendMsgA3(parent, NqLEVM_ADDTAIL, NULL, NULL, c);
        return c;
    };
    NqOBJ *c2 = child(2), *c0 = child(0);
    // This one is put straight into the layer and so has no parent skeleton whose joints could be
    // listed.
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqTAG_END);
    NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, loose);
    // The empty first entry shifts the positions by one, so parent index 2 is shown as 3. Children
    // with indices 2 and 0 share the list but conflict, and the first one's position is shown. One
    // skeleton without a parent is enough to empty and disable the menu, whichever was selected
    // first. `active` is not checked for a disabled menu.
    struct Case {
        std::vector<NqOBJ *> selection;
        std::vector<std::string> menu;
        NqINT active, disabled, conflict;
    } cases[] = {
        {{c2}, {"", "p0", "p1", "p2"}, 3, 0, 0},
        {{c2, c0}, {"", "p0", "p1", "p2"}, 3, 0, 1},
        {{loose, c2}, {}, 3, 1, 0},
        {{c2, loose}, {}, 3, 1, 0},
        {{loose}, {}, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selection.size());
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        // The objects are selected in the order listed, which decides whose value is shown when
        // they differ.
        for (NqOBJ *o : c.selection) NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        ASSERT_NE(page(), nullptr);
        NqOBJ *w = widget("Parent Joint");
        EXPECT_EQ(menu(w), c.menu);
        EXPECT_EQ(geti(w, NqGA_Disabled), c.disabled);
        EXPECT_EQ(conflict(w), c.conflict);
        if (!c.disabled) {
            EXPECT_EQ(geti(w, NqMXGA_Active), c.active);
        }
    }
    NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, c2);
    ASSERT_NE(page(), nullptr);
    // The way back takes the one off again: position 0, the empty entry, writes -1 for no joint,
    // and position 2 writes index 1.
    ASSERT_TRUE(NqHostGadChooseInt(widget("Parent Joint"), 0));
    EXPECT_EQ(geti(c2, NqSKA_ParentIndex), -1);
    ASSERT_TRUE(NqHostGadChooseInt(widget("Parent Joint"), 2));
    EXPECT_EQ(geti(c2, NqSKA_ParentIndex), 1);
}

// A new window takes the tabbed widget; the pages' widgets and the tab gadgets stay in it.
TEST_F(SkeletonGadgetTest, ANewWindowTakesTheTabsWithTheirWidgets)
{
    // Registered before the page is made, because a page takes its tabs at creation.
    ASSERT_TRUE(register_tab("Extra", CLID_TABGADGET));
    skeleton({"root"});
    NqOBJ *g = page();
    ASSERT_NE(g, nullptr);
    NqOBJ *tab = tabs(), *joint_editor = editor(), *sampling = widget("I.K Sampling");
    // A single entry means that its key is the tab gadget of this page, which the test has no
    // other handle on.
    ASSERT_EQ(tab_logs().size(), 1u);
    NqOBJ *tab_gadget = tab_logs().begin()->first;
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(other, nullptr);
    NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
    auto parent_of = [](NqOBJ *w) {
        NqOBJ *p = nullptr;
        NqGetAttrs(w, NqWGA_Parent, &p, NqTAG_END);
        return p;
    };
    EXPECT_EQ(parent_of(tab), other);
    // Only the tabbed widget changes its parent. The widgets inside still name it as theirs and
    // move along with it; handing them to the window one by one would take them out of their
    // pages.
    for (NqOBJ *w : {joint_editor, sampling, tab_gadget}) EXPECT_EQ(parent_of(w), tab);
    NqOBJ *window = nullptr;
    NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
    // The tabs go home first, so that `other` holds none of the page's widgets when it is deleted.
    NqSetAttrs(g, NqWGA_Parent, window, NqTAG_END);
    EXPECT_EQ(parent_of(tab), window);
    NqObjectDelete(other);
}

TEST_F(SkeletonGadgetTest, EditsWithoutAModelAndRefreshWithoutAListAreSafe)
{
    NqOBJ *s = skeleton({"root"});
    NqOBJ *g = page();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(NqHostGadChooseInt(widget("Joint"), 0));
    // The null list means that there is no selection to read from. The page must keep what it
    // shows and not clear its menus.
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_EQ(menu(widget("Joint")), (std::vector<std::string>{"root"})) << "a refresh without a list keeps the page";
    NqSetAttrs(g, NqWGA_Model, NULL, NqTAG_END);
    NqMacroRecorderClear(recorder);
    // Without a layer there is nothing to send the write to. The choices must be taken without
    // effect: the skeleton keeps the type it had, and the recorder gets no attribute write.
    ASSERT_TRUE(NqHostGadChooseInt(widget("Default joint action"), 2));
    ASSERT_TRUE(NqHostGadChooseInt(widget("Joint"), 0));
    EXPECT_EQ(geti(s, NqSKA_Type), NqSKT_INVERSEKINEMATICS);
    EXPECT_TRUE(recorded_types().empty());
    // A position no table holds is refused and reported.
    EXPECT_TRUE(NqSendMsgA3(g, NqSKELGM_SETINTERPOLATION, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(7)));
    // Position 7 lies beyond the interpolation menu. The message is still answered TRUE, so only
    // the reported error tells the refusal apart from a write.
    EXPECT_NE(std::find(errors().begin(), errors().end(), "Internal"), errors().end());
}

TEST_F(SkeletonGadgetTest, NeedsUpdateForSkeletonChanges)
{
    skeleton({"root"});
    NqOBJ *g = page();
    ASSERT_NE(g, nullptr);
    // Attributes and methods are mixed on purpose: a change made by a message, such as a joint
    // being set or a handle selected, is asked about with the method's id in the same parameter.
    for (NqINT tag :
         {0, (int)NqSKA_CurrentMap, (int)NqSKM_SETJOINT, (int)NqPRIMM_SELECTHANDLE, (int)NqSKA_Type,
          (int)NqSKA_MapRadius, (int)NqPRIMM_TRANSFORM, (int)NqSKM_SETJOINTFLAG, (int)NqCONSTRUCTORA_Target})
        EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
    // An attribute of a widget and not of a skeleton, so the page has no reason to refresh.
    EXPECT_FALSE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqFLGA_Float)));
}

// ---- the tab registry ----

TEST_F(SkeletonGadgetTest, TenTabsRegisterAndTheEleventhIsRefused)
{
    static const char *names[] = {"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9"};
    // This needs an empty registry at the start; a tab left from another test would make the tenth
    // be refused. All ten share one class and differ only by label.
    for (const char *n : names) ASSERT_TRUE(register_tab(n, CLID_TABGADGET)) << n;
    EXPECT_FALSE(register_tab("T10", CLID_TABGADGET));
    // The refusal is reported once, and the ten accepted tabs caused no error.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "Cannot register gadget\nToo many tabs");

    skeleton({"root"});
    NqOBJ *g = page();
    ASSERT_NE(g, nullptr);
    char **labels = nullptr;
    NqGetAttrs(tabs(), NqTABA_Labels, &labels, NqTAG_END);
    std::vector<std::string> expected = {"Skeleton", "Joints", "Mapping"};
    expected.insert(expected.end(), std::begin(names), std::end(names));
    EXPECT_EQ(strings(labels), expected);
    // One gadget is made for each registration, not for each class.
    ASSERT_EQ(tab_logs().size(), 10u);
    for (auto &[tab, log] : tab_logs()) {
        EXPECT_EQ(log.model, layer);
        EXPECT_GE(log.doupdates, 1) << "every tab refreshes, whatever the others answer";
        EXPECT_FALSE(page_shown(tab));
    }

    // The last tab's page alone is shown.
    pick_tab(12);
    int shown = 0;
    // Adds each true as 1, which gives the number of registered tabs whose page is shown.
    for (auto &[tab, log] : tab_logs()) shown += page_shown(tab);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(page_shown(widget("I.K Sampling")));

    // A tab that shows an id the page does not list makes it refresh; the converter reaches all.
    tab_answers_for() = 4242;
    EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(4242)));
    // A marker compared only by its address, and removed at the end of the test.
    void *converter = NqIntToWord(0x7770);
    NqSetAttrs(g, NqPRPGADA_UnitConverter, converter, NqTAG_END);
    for (auto &[tab, log] : tab_logs()) EXPECT_EQ(log.converter, converter);
    void *own = nullptr;
    NqGetAttrs(editor(), NqJOIGA_UnitConverter, &own, NqTAG_END);
    EXPECT_EQ(own, converter);
    NqSetAttrs(g, NqPRPGADA_UnitConverter, NULL, NqTAG_END);
}

TEST_F(SkeletonGadgetTest, ATabGadgetThatCannotBeMadeLeavesItsPageEmpty)
{
    ASSERT_TRUE(register_tab("Missing", 3611)); // no such class
    ASSERT_TRUE(register_tab("Present", CLID_TABGADGET));
    skeleton({"root"});
    ASSERT_NE(page(), nullptr);
    // Only "Present" got a gadget; the page was made all the same.
    EXPECT_EQ(tab_logs().size(), 1u);
    // The tab that failed keeps its place: "Missing" is 3 and "Present" 4. If it were skipped,
    // index 4 would not reach the gadget of "Present".
    pick_tab(4);
    for (auto &[tab, log] : tab_logs()) EXPECT_TRUE(page_shown(tab));
    // The empty page of "Missing" is still a page, so picking it hides the others.
    pick_tab(3);
    for (auto &[tab, log] : tab_logs()) EXPECT_FALSE(page_shown(tab));
}

// A page takes the tabs registered before it: a later tab shows in later pages only.
TEST_F(SkeletonGadgetTest, ATabRegisteredLaterShowsInLaterPagesOnly)
{
    skeleton({"root"});
    ASSERT_NE(page(), nullptr);
    ASSERT_TRUE(register_tab("Late", CLID_TABGADGET));
    char **labels = nullptr;
    NqGetAttrs(tabs(), NqTABA_Labels, &labels, NqTAG_END);
    EXPECT_EQ(strings(labels), (std::vector<std::string>{"Skeleton", "Joints", "Mapping"}));
    // This page has tabs 0 to 2 only. An index beyond them leaves the current page on view instead
    // of hiding all of them.
    pick_tab(3);
    EXPECT_TRUE(page_shown(widget("I.K Sampling"))) << "no page of its own to show";
    // Showing the selection again makes a new page, and that one takes the tab registered in
    // between. The labels are then read from a fresh tabs() lookup.
    NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
    NqGetAttrs(tabs(), NqTABA_Labels, &labels, NqTAG_END);
    EXPECT_EQ(strings(labels), (std::vector<std::string>{"Skeleton", "Joints", "Mapping", "Late"}));
}

// Whatever part cannot be made, the page is not made and leaves nothing behind (the test build
// checks for leaks).
TEST_F(SkeletonGadgetTest, AFailedCreationAnswersNullAndLeavesNothing)
{
    ASSERT_TRUE(register_tab("Extra", CLID_TABGADGET));
    skeleton({"root", "arm"});
    ASSERT_NE(page(), nullptr);
    NqOBJ *window = nullptr;
    NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
    ASSERT_NE(window, nullptr);
    // Watches the creation of these widget classes: made() counts them, and fail_at() names the
    // one that is to fail, counted from 1, with 0 for none.
    FailingParts parts({NqCLID_PACKER, NqCLID_TABBED, NqCLID_CYCLE, NqCLID_SLIDER, NqCLID_INTEGER, NqCLID_FLOATGADGET,
                        NqCLID_CHECKBOX, NqCLID_VECTORGADGET, NqCLID_JOINTGADGET});
    FailingParts::made() = 0;
    FailingParts::fail_at() = 0;
    // A run without a failure, which finds out how many parts there are and so how far the loop
    // below has to go.
    NqOBJ *whole = (NqOBJ *)NqObjectCreate(NqCLID_SKELETONGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(whole, nullptr);
    NqObjectDelete(whole);
    const int parts_made = FailingParts::made();
    // Keeps the loop from passing with nothing to do, should the parts not be counted.
    EXPECT_GT(parts_made, 15);
    // Only a part of the tab gadget's own may fail with the page still made: the tab stays empty.
    for (int fail = 1; fail <= parts_made; fail++) {
        FailingParts::made() = 0;
        FailingParts::fail_at() = fail;
        // Taken anew in each round. The page already open in the window has a tab gadget of its
        // own, so the number is not 0.
        const size_t tabs_before = tab_logs().size();
        NqOBJ *made =
            (NqOBJ *)NqObjectCreate(NqCLID_SKELETONGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        // A page made in spite of the failure is accepted only if no tab gadget was added to the
        // log. One more entry would mean that the tab was made and that a part of the page itself
        // is missing unnoticed.
        if (made) {
            EXPECT_EQ(tab_logs().size(), tabs_before) << fail << ": only a failed tab gadget leaves a page";
            NqObjectDelete(made);
        }
    }
    // Switched off before the teardown, so that nothing made later can fail.
    FailingParts::fail_at() = 0;
}

} // namespace
