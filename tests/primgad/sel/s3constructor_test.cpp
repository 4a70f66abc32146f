// The constructor tool bar, driven through the host's selection gadget and the macro recorder on
// constructors that log what the layer performs on them, and the contract a tool bar derived
// from it relies on.
#include "support/cobar_fixture.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "nqia/nqiastandin.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqobjstandin.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqgmanag.h"

using namespace stest;

namespace {

// What the constructor bar's extension methods perform on each selected object.
constexpr int BINDSIBLINGS = 1810013;
constexpr int UNBINDSIBLINGS = 1810014;
// What the Construct toggle tells the primitive layer's dependents.
constexpr NqINT NEWCHOR = 70113;
constexpr NqINT DELCHOR = 70114;

// A constructor that logs the binding methods it receives: (object, method, parameter).
constexpr NqCLID CLID_LOGGINGCO = 3292;
struct Received {
    NqOBJ *obj;
    int method;
    intptr_t param;
    // All three fields take part, so comparing two vectors of records fails on a wrong object, a
    // wrong method or a changed parameter alike.
    bool operator==(const Received &o) const { return obj == o.obj && method == o.method && param == o.param; }
};
// One log for the whole process, handed out by reference. It grows until somebody clears it, so a
// test has to clear it before the click whose calls it wants to count.
std::vector<Received> &received()
{
    static std::vector<Received> r;
    return r;
}
void *logging_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // The two binding methods stop here: they are logged with p2 as their parameter and answered
    // with the object, and the host's constructor class doesn't see them. Logging constructors
    // therefore gain no targets, which is why the test of real targets makes plain host
    // constructors. Everything else goes to the superclass, so the Enabled and Animator switches
    // work as usual.
    if (method == BINDSIBLINGS || method == UNBINDSIBLINGS) {
        received().push_back({obj, method, NqWordToInt(p2)});
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A tool bar derived from the constructor bar: it asks for a creation choice of the
// constructor's buttons, tries to switch the base's buttons back and adds a button of its own.
constexpr NqCLID CLID_DERIVEDBAR = 3293;
// The instance record of the derived bar. Its size is passed to NqClassCreate in SetUp, and
// NqCL_IADDR finds it in an object of the class.
struct DerivedData {
    NqOBJ *own;
};
// Carries a tag list from a test into derived_dispatch. The list belongs to the test and has to
// stay alive during the creation; the pointer is null at the start and the test sets it back to
// null right after creating the bar.
NqTAG *&derived_choice()
{
    static NqTAG *tags;
    return tags;
}
void *derived_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The array needs no NqTAG_END because NqTAG_MORE continues it in another list, which must
    // then bring the end itself. The first three entries ask for base buttons the other way round;
    // the test expects, for instance, that gad_resethandles stays null although 1 is passed here.
    NqTAG up[] = {{NqPTGA_ShowResetHandles, W(1)},
                  {NqPTGA_ShowRTInvisible, W(0)},
                  {NqPTGA_ShowWfInvisible, W(0)},
                  {NqTAG_MORE, derived_choice()}};
    // Without a choice the caller's own tags follow. With one, the caller's tags are not chained
    // at all, so the choice has to carry the window and the layer as well.
    if (!derived_choice()) up[3] = {NqTAG_MORE, p3};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, up);
    // The instance record may only be touched once the superclass has made the object.
    if (!o) return NULL;
    // The window is read from the caller's list in p3, not from the list built above, so it is
    // found whichever list was chained.
    NqOBJ *packer = nullptr, *window = (NqOBJ *)NqTagVal((NqTAG *)p3, NqWGA_Parent, NULL);
    NqGetAttrs(o, NqPTGA_Packer, &packer, NqTAG_END);
    DerivedData *d = (DerivedData *)NqCL_IADDR(cl, o);
    d->own = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, window, NqGA_Text, "Own", NqTAG_END);
    // The own button is inserted after the superclass has packed its buttons, which puts it behind
    // them. The test checks both that position and that the button was made, as nothing is checked
    // here.
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, d->own, NqTAG_END);
    return o;
}

// A dependent of the primitive layer that keeps the changes it is told of.
constexpr NqCLID CLID_WATCHER = 3294;
// Shared by all watchers of the process, like the log of binding methods; the toggle test empties
// it before each click.
std::vector<NqINT> &told()
{
    static std::vector<NqINT> t;
    return t;
}
void *watcher_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Only updates are kept, with the change read from p3. They are answered here and not passed
    // on, while creation and deletion still reach the root class.
    if (method != NqRM_UPDATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    told().push_back(NqWordToInt(p3));
    return W(1);
}

class ConstructorBarTest : public CoBarTest {
  protected:
    // Both are selected when a test starts, and tests that need another selection clear it first.
    // The tests use two objects to tell "every selected constructor" from "the first one".
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        CoBarTest::SetUp();
        // A class stays registered after the test that created it, so it is looked up first;
        // creating the same id again in the next test would be a second registration.
        if (!NqClassFind(CLID_LOGGINGCO)) {
            ASSERT_NE(NqClassCreate(NqCLID_CONSTRUCTOR, CLID_LOGGINGCO, logging_dispatch, 0, NqRCA_Name, "loggingco",
                                    NqTAG_END),
                      nullptr);
        }
        if (!NqClassFind(CLID_DERIVEDBAR)) {
            ASSERT_NE(NqClassCreate(NqCLID_CONSTRUCTORTOOLGADGET, CLID_DERIVEDBAR, derived_dispatch,
                                    (int)sizeof(DerivedData), NqRCA_Name, "derivedbar", NqTAG_END),
                      nullptr);
        }
        // This runs before each test and adds to a table that lives as long as the process, so the
        // same tools can be listed several times. The tool menu test allows for that by taking the
        // last match.
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(CLID_LOGGINGCO),
                        W(NqCLID_CONSTRUCTORTOOLGADGET), NqTAG_END);
        received().clear();
        a = add_prim(CLID_LOGGINGCO);
        b = add_prim(CLID_LOGGINGCO);
    }

    // A bar on the primitive layer made with `tags` in front of the window and layer.
    NqOBJ *bar_with(NqCLID clid, NqTAG *tags)
    {
        // The window and the layer come first and NqTAG_MORE ends the argument list, so `tags`
        // must close with NqTAG_END.
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_MORE, tags);
    }
};

} // namespace

TEST_F(ConstructorBarTest, OneClickOfBindOrUnbindReachesEverySelectedConstructorOnce)
{
    struct Case {
        // A pointer to member names the button before any bar exists; it is applied to the bar
        // shown in the loop.
        NqOBJ *NqCONSTRUCTORTOOLDATA::*button;
        const char *emth;
        int method;
    } cases[] = {
        {&NqCONSTRUCTORTOOLDATA::gad_bind, "NqConstructorBind", BINDSIBLINGS},
        {&NqCONSTRUCTORTOOLDATA::gad_unbind, "NqConstructorUnBind", UNBINDSIBLINGS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.emth);
        NqMacroRecorderClear(recorder);
        received().clear();
        NqOBJ *bar = show_bar();
        ASSERT_NE(bar, nullptr);
        NqHostClickGadget(constructor_data(bar)->*c.button, 0);
        EXPECT_EQ(recorded(), three(c.emth));
        // The layer hands the selection over newest first; each constructor once.
        std::vector<Received> got = received();
        ASSERT_EQ(got.size(), 2u);
        // Puts the log into the order a, b whatever order the layer used: {b, a} becomes {a, b}.
        // Duplicates are still caught, because {a, a} and {b, b} both differ from the expected
        // pair after this step.
        if (got[0].obj != a) std::swap(got[0], got[1]);
        EXPECT_EQ(got, (std::vector<Received>{{a, c.method, 0}, {b, c.method, 0}}));
        // A depth other than 0 would mean the click left the layer locked.
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
    }
}

TEST_F(ConstructorBarTest, TheAnimatorButtonSetsTheSwitchOfEverySelectedConstructor)
{
    // The two start out different on purpose. Flipping each object would turn 0 and 1 into 1 and
    // 0, so finding 1 on both shows that the click's value is set.
    NqSetAttrs(a, NqCONSTRUCTORA_Animator, W(0), NqTAG_END);
    NqSetAttrs(b, NqCONSTRUCTORA_Animator, W(1), NqTAG_END);
    // The animator button is not among the default ones and has to be asked for, which is why this
    // test makes its own bar and deletes it at the end.
    NqTAG with[] = {{NqCOTGDA_AnimatorButton, W(1)}, {NqTAG_END, NULL}};
    NqOBJ *bar = bar_with(NqCLID_CONSTRUCTORTOOLGADGET, with);
    ASSERT_NE(bar, nullptr);
    NqCONSTRUCTORTOOLDATA *d = constructor_data(bar);
    ASSERT_NE(d->gad_animator, nullptr);
    NqHostClickGadget(d->gad_animator, 1); // the click's data is the parameter
    EXPECT_EQ(recorded(), three("NqConstructorAnimator"));
    EXPECT_EQ(layer_int_of(a, NqCONSTRUCTORA_Animator), 1);
    EXPECT_EQ(layer_int_of(b, NqCONSTRUCTORA_Animator), 1);
    NqObjectDelete(bar);
}

TEST_F(ConstructorBarTest, APressAloneOrABarWithoutLayerRecordsNothing)
{
    NqOBJ *bar = show_bar();
    ASSERT_NE(bar, nullptr);
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_CONSTRUCTORTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    // The first loop sends the real bar a press and a code of 0, the second sends a release to a
    // bar without a layer. In each case the method still answers with its own bar, so the return
    // value doesn't tell whether anything was done; the checks after the loop do.
    for (int method : {NqCOTGDM_BIND, NqCOTGDM_UNBIND, NqCOTGDM_ANIMATOR, NqCOTGDM_CONSTRUCTION}) {
        for (int code : {0, NqOGM_GADGETDOWN}) EXPECT_EQ(NqSendMsgA3(bar, method, W(code), NULL, W(1)), bar);
        EXPECT_EQ(NqSendMsgA3(loose, method, W(NqOGM_GADGETUP), NULL, W(1)), loose);
    }
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    EXPECT_TRUE(received().empty());
    // The Construct toggle is not recorded even when it works, so an empty recorder proves nothing
    // for it. The switch itself has to be read.
    EXPECT_EQ(layer_int_of(a, NqCONSTRUCTORA_Enabled), 0);
    NqObjectDelete(loose);
}

TEST_F(ConstructorBarTest, TheConstructToggleEnablesAndDisablesEverySelectedConstructor)
{
    if (!NqClassFind(CLID_WATCHER)) {
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, CLID_WATCHER, watcher_dispatch, 0, NqRCA_Name, "watcher", NqTAG_END),
                  nullptr);
    }
    NqOBJ *watcher = (NqOBJ *)NqObjectCreate(CLID_WATCHER, NqTAG_END);
    // The watcher is added with NqMF_NOREF and the test stays its owner: it must be taken off the
    // layer before it is deleted, or the layer would go on notifying a dead object.
    NqSendMsgA3(prims, NqMM_ADDDEPENDENT, W(NqMF_SYNC | NqMF_NOREF), W(1), watcher);
    // Starts from a mixed selection, a at 0 and b at 1. The first click shows a's 0 and sets both
    // to 1, the second shows 1 and sets both to 0; b therefore follows a instead of being flipped
    // by itself.
    NqSetAttrs(b, NqCONSTRUCTORA_Enabled, W(1), NqTAG_END);
    // The toggle flips what it shows, the first's value; the layer's dependents hear that
    // constructors came in or went out.
    const struct {
        NqINT enabled, told, not_told;
    } cases[] = {{1, NEWCHOR, DELCHOR}, {0, DELCHOR, NEWCHOR}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.enabled);
        NqCONSTRUCTORTOOLDATA *d = constructor_data(show_bar());
        ASSERT_NE(d, nullptr);
        told().clear();
        NqHostClickGadget(d->gad_construction, 0);
        EXPECT_EQ(layer_int_of(a, NqCONSTRUCTORA_Enabled), c.enabled);
        EXPECT_EQ(layer_int_of(b, NqCONSTRUCTORA_Enabled), c.enabled);
        // Searched for and not compared as a whole list, since a click may tell dependents of
        // other changes too. What matters is that the right notice came and the opposite one did
        // not.
        EXPECT_NE(std::find(told().begin(), told().end(), c.told), told().end());
        EXPECT_EQ(std::find(told().begin(), told().end(), c.not_told), told().end());
    }
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqSendMsgA3(prims, NqMM_REMOVEDEPENDENT, NULL, NULL, watcher);
    NqObjectDelete(watcher);
}

TEST_F(ConstructorBarTest, ADraggedBindButtonIsRecordedOnceAsANamedMacro)
{
    NqCONSTRUCTORTOOLDATA *d = constructor_data(show_bar());
    ASSERT_NE(d, nullptr);
    struct Case {
        NqOBJ *button;
        const char *name, *label, *emth;
    } cases[] = {
        {d->gad_bind, "Bind Sibl. Bind Sibl.", "Bind Sibl.", "NqConstructorBind"},
        {d->gad_unbind, "Unbind Sibl. Unbind Sibl.", "Unbind Sibl.", "NqConstructorUnBind"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first drag has to record the macro's events, the second finds the macro and records
        // none. Clearing the recorder in each pass keeps the first drag's events out of the second
        // count.
        for (int drag = 0; drag < 2; drag++) {
            NqMacroRecorderClear(recorder);
            NqOBJ *macro = (NqOBJ *)NqSendMsgA3(NqSelGadBar(selgad, 0), NqPTGM_DRAG, NULL, NULL,
                                                W(c.button == d->gad_bind ? NqCOTGDM_BIND : NqCOTGDM_UNBIND));
            ASSERT_NE(macro, nullptr);
            const char *name = nullptr, *label = nullptr;
            NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
            EXPECT_STREQ(name, c.name);
            EXPECT_STREQ(label, c.label);
            std::vector<std::pair<int, std::string>> events;
            // Events added to a macro are relabelled as directly executed messages, so the list
            // can be compared with the one a click is expected to record. Other recorded messages
            // are dropped.
            for (const auto &e : recorded())
                if (e.first == NqMCM_ADDMACEVENT) events.push_back({NqMCM_EXECSNDMSG, e.second});
            const std::vector<std::pair<int, std::string>> none;
            EXPECT_EQ(events, drag == 0 ? three(c.emth) : none);
            NqObjectDelete(macro);
        }
    }
    // The remaining ids have no macro to hand out, and the drag answers null.
    for (int id : {NqCOTGDM_CONSTRUCTION, NqCOTGDM_ANIMATOR, NqPTGM_DELETESELECTED})
        EXPECT_EQ(NqSendMsgA3(NqSelGadBar(selgad, 0), NqPTGM_DRAG, NULL, NULL, W(id)), nullptr) << id;
}

TEST_F(ConstructorBarTest, TheToolsCountTheSelectedConstructors)
{
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    // In the first case three objects are selected and two count: the level is left out, while the
    // logging class counts because it is derived from the constructor class. The empty selection
    // checks that an empty list gives 0.
    struct Case {
        std::vector<NqCLID> selected;
        intptr_t constructors;
    } cases[] = {
        {{NqCLID_LEVEL, CLID_LOGGINGCO, NqCLID_CONSTRUCTOR}, 2},
        {{NqCLID_LEVEL}, 0},
        {{}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.constructors);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        for (NqCLID clid : c.selected) add_prim(clid);
        NqLIST *nodes = nullptr;
        NqGetAttrs(select_list(), NqSLIA_List, &nodes, NqTAG_END);
        // The queries are class methods, so they go to the class itself, cast to an object, and
        // need no bar. They get the number of selected objects and the list of nodes.
        for (int query : {NqCOTGDCM_QUERYBIND, NqCOTGDCM_QUERYUNBIND})
            EXPECT_EQ(NqWordToInt(NqSendMsgA3((NqOBJ *)NqClassFind(NqCLID_CONSTRUCTORTOOLGADGET), query,
                                              W((intptr_t)c.selected.size()), NULL, nodes)),
                      c.constructors);
    }
}

TEST_F(ConstructorBarTest, ADerivedBarFindsItsWidgetBehindTheChosenButtonsAndKeepsTheForcedBaseButtons)
{
    struct Case {
        const char *what;
        std::vector<NqTAG> choice; // without the end
        bool construct, bind, animator;
    } cases[] = {
        {"defaults", {}, true, true, false},
        {"animator", {{NqCOTGDA_AnimatorButton, W(1)}}, true, true, true},
        {"level controls only", {{NqCOTGDA_BindButtons, W(0)}, {NqCOTGDA_ConstructButton, W(0)}}, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<NqTAG> tags = c.choice;
        // The window and layer are repeated here because derived_dispatch chains this list in
        // place of the creation tags. The data pointer is taken only after the last push_back,
        // which could move the storage.
        tags.push_back({NqWGA_Parent, win});
        tags.push_back({NqPTGA_PrimLayer, prims});
        tags.push_back({NqTAG_END, NULL});
        derived_choice() = tags.data();
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(CLID_DERIVEDBAR, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
        derived_choice() = nullptr;
        ASSERT_NE(bar, nullptr);
        NqCONSTRUCTORTOOLDATA *d = constructor_data(bar);
        EXPECT_EQ(bar_data(bar)->gad_resethandles, nullptr);
        // The packing order under test: the level bar's widgets, Construct, Bind, Unbind,
        // animator, and last the derived bar's button. The "animator" case thus adds five widgets
        // behind the level bar's, and "level controls only" adds one.
        std::vector<NqOBJ *> expected = level_widgets(bar);
        if (c.construct) expected.push_back(d->gad_construction);
        if (c.bind) expected.insert(expected.end(), {d->gad_bind, d->gad_unbind});
        if (c.animator) expected.push_back(d->gad_animator);
        expected.push_back(record<DerivedData>(CLID_DERIVEDBAR, bar)->own);
        // Without this a missing button could match a null entry in the packed list and the
        // comparison would still pass.
        for (NqOBJ *w : expected) EXPECT_NE(w, nullptr);
        EXPECT_EQ(packed(bar), expected);
        EXPECT_EQ(d->gad_construction != nullptr, c.construct);
        EXPECT_EQ(d->gad_bind != nullptr, c.bind);
        EXPECT_EQ(d->gad_unbind != nullptr, c.bind);
        EXPECT_EQ(d->gad_animator != nullptr, c.animator);
        NqObjectDelete(bar);
    }
}

TEST_F(ConstructorBarTest, DisablingTheBarGreysOnlyTheConstructToggleOfItsOwnButtons)
{
    NqCONSTRUCTORTOOLDATA *d = constructor_data(show_bar());
    ASSERT_NE(d, nullptr);
    NqSetAttrs(NqSelGadBar(selgad, 0), NqGA_Disabled, W(1), NqTAG_END);
    EXPECT_EQ(geti(d->gad_construction, NqGA_Disabled), 1);
    EXPECT_EQ(geti(d->gad_bind, NqGA_Disabled), 0);
    EXPECT_EQ(geti(d->gad_unbind, NqGA_Disabled), 0);
    // The level bar's simulation button is greyed as well, so the constructor bar still hands the
    // attribute on to the class it derives from.
    EXPECT_EQ(geti(level_data(NqSelGadBar(selgad, 0))->gad_simulation, NqGA_Disabled), 1);
}

TEST_F(ConstructorBarTest, NeedsUpdateAnswersForTheSwitchesAndWhatTheLevelBarAnswers)
{
    NqOBJ *bar = show_bar();
    ASSERT_NE(bar, nullptr);
    // Tag 0 asks without naming an attribute and must be answered with yes. The last row is the
    // counterexample: a constructor attribute that no button of the bar shows.
    const struct {
        NqINT tag;
        bool update;
    } cases[] = {{0, true},
                 {NqCONSTRUCTORA_Enabled, true},
                 {NqCONSTRUCTORA_Animator, true},
                 {NqLEVA_Simulation, true},   // the level bar's
                 {NqPRIMA_WfInvisible, true}, // the base's
                 {NqCONSTRUCTORA_Target, false}};
    for (const auto &c : cases)
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(c.tag)) != nullptr, c.update) << c.tag;
}

TEST_F(ConstructorBarTest, ACreationThatFailsDeletesWhatItMade)
{
    // The animator button is asked for so that its icon is needed too; otherwise refusing that
    // icon would not make the creation fail.
    NqTAG all[] = {{NqCOTGDA_AnimatorButton, W(1)}, {NqTAG_END, NULL}};
    for (const char *icon : {"nqselgad/construction", "nqselgad/counbind", "nqselgad/animator"}) {
        SCOPED_TRACE(icon);
        const std::vector<int> before = made_counts();
        {
            // The refusal ends with this block, so the counts are compared, and the next icon is
            // tried, under normal conditions. Refusing different icons stops the creation at
            // different points, with more or fewer widgets already made.
            RefusedIcon refusal(icon);
            EXPECT_EQ(bar_with(NqCLID_CONSTRUCTORTOOLGADGET, all), nullptr);
        }
        EXPECT_EQ(made_counts(), before);
        EXPECT_EQ(instances(NqCLID_CONSTRUCTORTOOLGADGET), 0);
    }
}

TEST_F(ConstructorBarTest, BindAndUnbindChangeTheTargetsOfEverySelectedHostConstructor)
{
    // Two host constructors and a primitive in one level; both constructors selected.
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_INSERT, level);
    NqOBJ *c1 = (NqOBJ *)NqObjectCreate(NqCLID_CONSTRUCTOR, NqTAG_END);
    NqOBJ *c2 = (NqOBJ *)NqObjectCreate(NqCLID_CONSTRUCTOR, NqTAG_END);
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    // Being children of one level is what makes the three siblings: c1 has c2 and p, c2 has c1 and
    // p. The primitive is not selected and can only appear as a target.
    for (NqOBJ *child : {c1, c2, p}) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, child);
    for (NqOBJ *c : {c1, c2}) NqSendMsgA(prims, NqOLAYM_SELECTOBJ, c);
    auto targets = [](NqOBJ *c) {
        NqOBJ *out[8];
        const int n = NqHostConstructorTargets(c, out, 8);
        // The returned count may be larger than the array, so the copy is cut at 8 entries.
        return std::vector<NqOBJ *>(out, out + (n < 8 ? n : 8));
    };
    struct Case {
        NqOBJ *NqCONSTRUCTORTOOLDATA::*button;
        std::vector<NqOBJ *> c1_targets, c2_targets;
    } cases[] = {
        {&NqCONSTRUCTORTOOLDATA::gad_bind, {c2, p}, {c1, p}},
        {&NqCONSTRUCTORTOOLDATA::gad_bind, {c2, p}, {c1, p}}, // bound already: nothing changes
        {&NqCONSTRUCTORTOOLDATA::gad_unbind, {}, {}},
    };
    for (const Case &c : cases) {
        NqCONSTRUCTORTOOLDATA *d = constructor_data(show_bar());
        ASSERT_NE(d, nullptr);
        // Empties the host's log of object operations, so that it holds nothing from the setup or
        // an earlier click.
        NqHostClearObjOps();
        NqHostClickGadget(d->*c.button, 0);
        EXPECT_EQ(targets(c1), c.c1_targets);
        EXPECT_EQ(targets(c2), c.c2_targets);
    }
    // One click of Bind bound each sibling once.
    NqHostClearObjOps();
    NqHostClickGadget(constructor_data(show_bar())->gad_bind, 0);
    NqOBJ *logged[8];
    // The loop ended with Unbind, so this click binds anew. Two logged operations for each
    // constructor are its two siblings; a click handled twice would show four.
    EXPECT_EQ(NqHostObjOpTargets(c1, NqCONSTRUCTORM_BINDSIBLINGS, logged, 8), 2);
    EXPECT_EQ(NqHostObjOpTargets(c2, NqCONSTRUCTORM_BINDSIBLINGS, logged, 8), 2);
    for (NqOBJ *c : {c1, c2}) NqSendMsgA(c, NqCONSTRUCTORM_UNBINDSIBLINGS, NULL); // no target outlives them
}

TEST_F(ConstructorBarTest, TheToolMenuOffersBindAndUnbindForSelectedConstructorsAndRunsThem)
{
    // The binding table lives as long as the process: this registration's tools are the last.
    auto tool = [this](const char *label, int *enabled) {
        int found = -1;
        for (int i = 0; i < NqSelGadToolMenu(selgad); i++) {
            NqCLID objclid = 0;
            const char *l = NqSelGadToolLabel(selgad, i, &objclid, NULL);
            // The search doesn't stop at the first hit, so a later registration replaces an
            // earlier one and `found` ends as the last match, or -1 if there is none.
            if (objclid == NqCLID_CONSTRUCTOR && strcmp(l, label) == 0) found = i;
        }
        // The enabled state is asked for in a second call, for the chosen entry only. If nothing
        // was found, the caller's -1 stays.
        if (found >= 0) NqSelGadToolLabel(selgad, found, NULL, enabled);
        return found;
    };
    const struct {
        const char *label;
        int method;
    } tools[] = {{"Bind Siblings", BINDSIBLINGS}, {"Unbind Siblings", UNBINDSIBLINGS}};
    for (const auto &t : tools) {
        SCOPED_TRACE(t.label);
        received().clear();
        int enabled = -1;
        const int index = tool(t.label, &enabled);
        ASSERT_GE(index, 0);
        EXPECT_EQ(enabled, 1);
        NqSelGadRunTool(selgad, index);
        ASSERT_EQ(received().size(), 2u);
        // Two calls are expected, one for each selected constructor, and only the method is
        // compared, so the order in which the layer visits them doesn't matter.
        for (const Received &r : received()) EXPECT_EQ(r.method, t.method);
    }
}

// Bind and Unbind say so when no selected object has a sibling, and run quietly when one has.
TEST_F(CoBarTest, BindAndUnbindSayWhenTheSelectionHasNoSiblings)
{
    for (bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "in a level beside a sphere" : "alone at the top");
        // A new scene in each round keeps the lone constructor of the first round out of the
        // second selection. The test uses the plain fixture, whose setup doesn't add the two
        // logging constructors.
        new_scene();
        NqOBJ *co = (NqOBJ *)NqObjectCreate(NqCLID_CONSTRUCTOR, NqTAG_END);
        ASSERT_NE(co, nullptr);
        if (beside) {
            NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
            NqOBJ *sphere = (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqTAG_END);
            ASSERT_NE(level, nullptr);
            ASSERT_NE(sphere, nullptr);
            NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, co);
            NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, sphere);
            NqSendMsgA(prims, NqOLAYM_INSERT, level);
        } else {
            NqSendMsgA(prims, NqOLAYM_INSERT, co);
        }
        // The constructor itself is selected, also when it sits inside the level; the sphere
        // beside it is what makes the difference between the rounds.
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, co);
        NqOBJ *bar = show_bar();
        ASSERT_NE(bar, nullptr);
        for (NqOBJ *button : {constructor_data(bar)->gad_bind, constructor_data(bar)->gad_unbind}) {
            // Cleared for each button, so that the message Bind gives can't be taken for one from
            // Unbind.
            errors().clear();
            NqHostClickGadget(button, 0);
            EXPECT_EQ(has_error("have no siblings"), !beside) << text_of(button);
        }
    }
}
