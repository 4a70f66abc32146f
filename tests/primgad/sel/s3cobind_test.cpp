// The constructor-binding tool bar, driven through the host's selection gadget and the macro
// recorder on host constructors of a plug-in's constructor class: when the bar shows, what its
// buttons record and bind, its tools, dragged buttons and a creation that fails.
#include "support/cobar_fixture.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerprivate.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqobjstandin.h"
#include "nqwin/nqwinstandin.h"
#include "selgad/s3cobind.h"

using namespace stest;

namespace {

// A plug-in's constructor class: the host's constructor under another id, bound to the bar; it
// keeps the objects each BIND and UNBIND names, NULL included.
constexpr NqCLID CLID_PLUGINCO = 3295;
// The list is a function static, so it outlives a single test and keeps growing; a test that
// compares it has to clear it just before the click.
std::vector<NqOBJ *> &named()
{
    static std::vector<NqOBJ *> n;
    return n;
}
// Notes the object and then still hands the message to the superclass, so a bind or unbind takes
// effect and targets() can be checked alongside named().
void *pluginco_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqCONSTRUCTORM_BIND || method == NqCONSTRUCTORM_UNBIND) named().push_back((NqOBJ *)p3);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A dependent of the primitive layer that keeps the changes it is told of.
constexpr NqCLID CLID_LAYERWATCHER = 3297;
std::vector<NqINT> &told()
{
    static std::vector<NqINT> t;
    return t;
}
// Takes in update messages alone and answers them with a non-zero word; the change code travels in
// p3. Every other method goes on to the superclass.
void *watcher_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_UPDATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    told().push_back(NqWordToInt(p3));
    return W(1);
}

// Answers a copy ordered by address, so comparisons do not depend on the order of binding, and a
// caller may unbind while it walks the result.
std::vector<NqOBJ *> targets(NqOBJ *constructor)
{
    NqOBJ *out[16];
    const int n = NqHostConstructorTargets(constructor, out, 16);
    // The host's count may be larger than the buffer: for 20 targets the range still ends after 16
    // entries, so code reading more would need a larger array.
    std::vector<NqOBJ *> v(out, out + std::min(n, 16));
    std::sort(v.begin(), v.end());
    return v;
}

// Puts an expected list in the same address order that targets() gives. The parameter is a copy,
// so the caller's list keeps its order.
std::vector<NqOBJ *> sorted(std::vector<NqOBJ *> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Adds to the base fixture a plug-in constructor class tied to the bar, and starts each test with
// an empty selection. Tests build their selection with add() and reach the buttons through shown()
// and cobind_data().
class CoBindBarTest : public CoBarTest {
  protected:
    void SetUp() override
    {
        CoBarTest::SetUp();
        ASSERT_TRUE(NqRegisterCoBindToolGadgetClass(app));
        // Classes stay registered from one test to the next while SetUp runs for each, so the
        // class is created only when the lookup finds none.
        if (!NqClassFind(CLID_PLUGINCO)) {
            ASSERT_NE(NqClassCreate(NqCLID_CONSTRUCTOR, CLID_PLUGINCO, pluginco_dispatch, 0, NqRCA_Name, "pluginco",
                                    NqTAG_END),
                      nullptr);
        }
        // Has to follow the class creation, since it ties that class id to the bar. It runs again
        // for every test.
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(CLID_PLUGINCO),
                        W(NqCLID_COBINDTOOLGADGET), NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    }
    void TearDown() override
    {
        // A constructor keeps its targets by pointer: unbind them before the scene goes.
        for (NqOBJ *c : made)
            for (NqOBJ *t : targets(c)) NqSendMsgA3(c, NqCONSTRUCTORM_UNBIND, W(1), NULL, t);
        CoBarTest::TearDown();
    }

    // Holds whatever add() made, spheres as well as constructors, so that teardown can ask each
    // one for its remaining targets.
    std::vector<NqOBJ *> made;
    // The new object ends up selected, so the order of add() calls is the order of the selection,
    // which decides the constructor that a bind uses.
    NqOBJ *add(NqCLID clid)
    {
        NqOBJ *o = add_prim(clid);
        made.push_back(o);
        return o;
    }

    // The bar of class `clid` the selection gadget shows for the selection, or NULL.
    NqOBJ *shown(NqCLID clid)
    {
        // Must come before the bars are counted, because the bars read below are those for the
        // selection at this moment. The bar found belongs to the selection gadget, and the tests
        // do not delete it.
        NqSelGadShow(selgad);
        for (int i = 0; i < NqSelGadBarCount(selgad); i++)
            if (NqObjectIsOfKind(NqSelGadBar(selgad, i), clid)) return NqSelGadBar(selgad, i);
        return nullptr;
    }
    static NqCOBINDTOOLDATA *cobind_data(NqOBJ *bar) { return record<NqCOBINDTOOLDATA>(NqCLID_COBINDTOOLGADGET, bar); }

    // The objects of the layer's select list, as the host keeps them.
    std::vector<NqOBJ *> &selection() { return *nqlayer::selection_of(select_list()); }
};

} // namespace

TEST_F(CoBindBarTest, BindAndUnbindActOnEveryOtherSelectedObjectWithTheLastSelectedConstructor)
{
    // Two constructors A then B and a sphere: B is the constructor, A and the sphere its targets.
    NqOBJ *a = add(CLID_PLUGINCO);
    NqOBJ *b = add(CLID_PLUGINCO);
    NqOBJ *sphere = add(NqCLID_SPHERE);
    NqOBJ *host = add(NqCLID_CONSTRUCTOR);
    NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, host); // a host constructor, not selected
    struct Case {
        const char *what;
        // A member pointer rather than a widget: each row fetches the bar anew and picks the
        // button out of that bar's own record.
        NqOBJ *NqCOBINDTOOLDATA::*button;
        const char *emth;
        std::vector<NqOBJ *> b_targets;
    } cases[] = {
        {"bind", &NqCOBINDTOOLDATA::gad_bind, "NqConstructorBindSelected", {a, sphere}},
        {"bind again", &NqCOBINDTOOLDATA::gad_bind, "NqConstructorBindSelected", {a, sphere}},
        {"unbind", &NqCOBINDTOOLDATA::gad_unbind, "NqConstructorUnBindSelected", {}},
    };
    // The rows build on each other. The second bind starts with both targets already bound and
    // must still end with two, not four; the unbind then needs those two to remove.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqCOBINDTOOLDATA *d = cobind_data(shown(NqCLID_COBINDTOOLGADGET));
        ASSERT_NE(d, nullptr);
        // Cleared after the bar is shown, so that only events of the click are compared.
        NqMacroRecorderClear(recorder);
        NqHostClickGadget(d->*c.button, 0);
        EXPECT_EQ(recorded(), three(c.emth));
        EXPECT_EQ(targets(b), sorted(c.b_targets));
        // A is a selected constructor too, but B was selected after it, so A serves only as a
        // target and must gain none of its own.
        EXPECT_TRUE(targets(a).empty());
        EXPECT_TRUE(targets(host).empty());
        // The depth is back at zero, so each lock taken on the layer during the click has been
        // released again.
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
    }
    // One click (press and release) binds each target once.
    NqHostClearObjOps();
    NqHostClickGadget(cobind_data(shown(NqCLID_COBINDTOOLGADGET))->gad_bind, 0);
    NqOBJ *logged[8];
    // The table's last row left B unbound, so this click has both targets to bind. Acting on the
    // press as well as on the release would log four entries instead of two.
    EXPECT_EQ(NqHostObjOpTargets(b, NqCONSTRUCTORM_BIND, logged, 8), 2);
    EXPECT_EQ(NqHostObjOpTargets(a, NqCONSTRUCTORM_BIND, logged, 8), 0);
    // The binding of both targets is one undo step.
    ASSERT_EQ(targets(b), sorted({a, sphere}));
    // A single undo must empty the list. Were each target a step of its own, one of the two would
    // still be bound here.
    EXPECT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_TRUE(targets(b).empty());
}

TEST_F(CoBindBarTest, EntriesWithoutObjectAreSkippedWhenBindingAndCountAsTargetsInTheTest)
{
    NqOBJ *c = add(CLID_PLUGINCO);
    NqOBJ *sphere = add(NqCLID_SPHERE);
    // The bar is fetched while the selection holds real objects only; the entries without object
    // go in afterwards, and the clicks reuse this bar.
    NqOBJ *bar = shown(NqCLID_COBINDTOOLGADGET);
    ASSERT_NE(bar, nullptr);
    // An entry without object at the end (the first the backward walk meets) and at the start.
    selection().push_back(nullptr);
    // The list now reads NULL, constructor, sphere, NULL, so a walk from either end meets an empty
    // entry before it meets an object.
    selection().insert(selection().begin(), nullptr);
    // Bind has to come first: the unbind pass takes away the sphere that the bind pass attached.
    for (const char *emth : {"NqConstructorBindSelected", "NqConstructorUnBindSelected"}) {
        SCOPED_TRACE(emth);
        NqMacroRecorderClear(recorder);
        named().clear();
        // "UnBind" occurs in only one of the two names, so the search picks the button that
        // matches the method expected in the recorder.
        NqHostClickGadget(strstr(emth, "UnBind") ? cobind_data(bar)->gad_unbind : cobind_data(bar)->gad_bind, 0);
        EXPECT_EQ(recorded(), three(emth));
        EXPECT_EQ(targets(c), strstr(emth, "UnBind") ? std::vector<NqOBJ *>{} : std::vector<NqOBJ *>{sphere});
        // The whole list is compared, so a message sent for an empty entry would show up as an
        // extra NULL even if the host's target list stayed right.
        EXPECT_EQ(named(), std::vector<NqOBJ *>{sphere});
    }
    // A constructor with an entry without object is a binding.
    selection() = {c, nullptr};
    NqLIST *nodes = nullptr;
    NqGetAttrs(select_list(), NqSLIA_List, &nodes, NqTAG_END);
    // The list holds two entries but one object. Both queries must still answer 1, so the empty
    // entry counts as the second member a binding needs.
    for (int query : {NqCOBINDTGCM_QUERYBIND, NqCOBINDTGCM_QUERYUNBIND})
        EXPECT_EQ(NqSendClassMsgA3(NqCLID_COBINDTOOLGADGET, query, NULL, NULL, nodes), W(1)) << query;
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_COBINDTOOLGADGET, NqPTGCM_ISACTIVE, W(CLID_PLUGINCO), NULL, select_list()), W(1));
    // Puts real objects back, so that the layer is not torn down with an empty entry in its select
    // list.
    selection() = {c, sphere};
}

TEST_F(CoBindBarTest, TheLayersDependentsHearOfTheBindingAlsoWhenNoConstructorIsSelected)
{
    if (!NqClassFind(CLID_LAYERWATCHER)) {
        ASSERT_NE(
            NqClassCreate(NqCLID_ROOT, CLID_LAYERWATCHER, watcher_dispatch, 0, NqRCA_Name, "layerwatcher", NqTAG_END),
            nullptr);
    }
    NqOBJ *watcher = (NqOBJ *)NqObjectCreate(CLID_LAYERWATCHER, NqTAG_END);
    NqSendMsgA3(prims, NqMM_ADDDEPENDENT, W(NqMF_SYNC | NqMF_NOREF), W(1), watcher);
    struct Case {
        const char *what;
        std::vector<NqCLID> selected;
    } cases[] = {{"a constructor and a sphere", {CLID_PLUGINCO, NqCLID_SPHERE}},
                 {"spheres only", {NqCLID_SPHERE, NqCLID_SPHERE}},
                 {"nothing", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        for (NqCLID clid : c.selected) add(clid);
        for (const char *emth : {"NqConstructorBindSelected", "NqConstructorUnBindSelected"}) {
            // Cleared before each method, so that the notice of the bind cannot satisfy the check
            // made for the unbind.
            told().clear();
            EXPECT_EQ(NqSendEMsgA3(prims, (char *)emth, NULL, NULL, NULL), prims) << emth;
            // Binding and unbinding are both announced with the same code. The search allows other
            // changes to be reported around it.
            EXPECT_NE(std::find(told().begin(), told().end(), NqCONSTRUCTORM_BINDOBJ), told().end()) << emth;
            EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
        }
    }
    // The watcher leaves the layer before it is deleted, so that no later update is sent to a
    // deleted object.
    NqSendMsgA3(prims, NqMM_REMOVEDEPENDENT, NULL, NULL, watcher);
    NqObjectDelete(watcher);
}

TEST_F(CoBindBarTest, TheBarShowsOnlyForAConstructorOfItsClassTogetherWithAnotherObject)
{
    // What counts as another object depends on the class asked for. Two plug-in constructors give
    // false, as nothing else is selected; with the host's constructor in place of one the answer
    // is true, since a superclass object is not of the plug-in's class.
    struct Case {
        const char *what;
        std::vector<NqCLID> selected;
        NqCLID asked;
        bool active;
    } cases[] = {
        {"a constructor alone", {CLID_PLUGINCO}, CLID_PLUGINCO, false},
        {"a constructor and a sphere", {CLID_PLUGINCO, NqCLID_SPHERE}, CLID_PLUGINCO, true},
        {"the sphere first", {NqCLID_SPHERE, CLID_PLUGINCO}, CLID_PLUGINCO, true},
        {"two constructors", {CLID_PLUGINCO, CLID_PLUGINCO}, CLID_PLUGINCO, false},
        {"spheres only", {NqCLID_SPHERE, NqCLID_SPHERE}, CLID_PLUGINCO, false},
        {"another class's constructor", {NqCLID_CONSTRUCTOR, NqCLID_SPHERE}, CLID_PLUGINCO, false},
        {"asked for the superclass", {CLID_PLUGINCO, NqCLID_SPHERE}, NqCLID_CONSTRUCTOR, true},
        {"the plug-in's and the host's constructor", {CLID_PLUGINCO, NqCLID_CONSTRUCTOR}, CLID_PLUGINCO, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        for (NqCLID clid : c.selected) add(clid);
        EXPECT_EQ(NqSendClassMsgA3(NqCLID_COBINDTOOLGADGET, NqPTGCM_ISACTIVE, W(c.asked), NULL, select_list()),
                  W(c.active));
        // SetUp ties the bar to the plug-in's class alone, so the gadget's own choice is compared
        // only in rows that ask for that class.
        if (c.asked == CLID_PLUGINCO) {
            EXPECT_EQ(shown(NqCLID_COBINDTOOLGADGET) != nullptr, c.active);
        }
    }
}

TEST_F(CoBindBarTest, TheBarHoldsTheBaseTogglesThenBindAndUnbind)
{
    add(CLID_PLUGINCO);
    add(NqCLID_SPHERE);
    NqOBJ *bar = shown(NqCLID_COBINDTOOLGADGET);
    ASSERT_NE(bar, nullptr);
    const NqPRIMTOOLDATA *base = bar_data(bar);
    const NqCOBINDTOOLDATA *d = cobind_data(bar);
    EXPECT_EQ(base->gad_resethandles, nullptr);
    const std::vector<NqOBJ *> expected = {base->gad_rtinvisible, base->gad_wfinvisible, base->gad_separators[0],
                                           d->gad_bind, d->gad_unbind};
    // Checked apart from the order, so that a button which was not made is told from one packed in
    // the wrong place.
    for (NqOBJ *w : expected) EXPECT_NE(w, nullptr);
    EXPECT_EQ(packed(bar), expected);
    NqOBJ *layer = nullptr;
    NqGetAttrs(bar, NqPTGA_PrimLayer, &layer, NqTAG_END);
    EXPECT_EQ(layer, prims);
}

TEST_F(CoBindBarTest, APressAloneOrABarWithoutLayerRecordsNothing)
{
    NqOBJ *c = add(CLID_PLUGINCO);
    add(NqCLID_SPHERE);
    NqOBJ *bar = shown(NqCLID_COBINDTOOLGADGET);
    ASSERT_NE(bar, nullptr);
    // Made without NqPTGA_PrimLayer, so it has no layer to send the method to. The test owns this
    // bar and deletes it at the end.
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_COBINDTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    NqMacroRecorderClear(recorder);
    // The code in p1 decides. On the bar with a layer, neither 0 nor a press does anything; on the
    // loose bar even a release does nothing. Each call still answers the bar itself.
    for (int method : {NqCOBINDTGM_BIND, NqCOBINDTGM_UNBIND}) {
        for (int code : {0, NqOGM_GADGETDOWN}) EXPECT_EQ(NqSendMsgA3(bar, method, W(code), NULL, NULL), bar);
        EXPECT_EQ(NqSendMsgA3(loose, method, W(NqOGM_GADGETUP), NULL, NULL), loose);
    }
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    EXPECT_TRUE(targets(c).empty());
    NqObjectDelete(loose);
}

TEST_F(CoBindBarTest, ADraggedButtonIsRecordedOnceAsAMacroNamedByItsLabelTwice)
{
    add(CLID_PLUGINCO);
    add(NqCLID_SPHERE);
    NqOBJ *bar = shown(NqCLID_COBINDTOOLGADGET);
    ASSERT_NE(bar, nullptr);
    struct Case {
        NqOBJ *button;
        const char *name, *label, *emth;
    } cases[] = {
        {cobind_data(bar)->gad_bind, "Bind Bind", "Bind", "NqConstructorBindSelected"},
        {cobind_data(bar)->gad_unbind, "Unbind Unbind", "Unbind", "NqConstructorUnBindSelected"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both drags must hand out a macro, but only the first may record events; the second has
        // to leave the recorder without them.
        for (int drag = 0; drag < 2; drag++) {
            NqMacroRecorderClear(recorder);
            NqOBJ *macro = (NqOBJ *)NqHostDragWidget(c.button);
            ASSERT_NE(macro, nullptr);
            const char *name = nullptr, *label = nullptr;
            NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
            EXPECT_STREQ(name, c.name);
            EXPECT_STREQ(label, c.label);
            std::vector<std::pair<int, std::string>> events;
            // A dragged macro's events are logged under NqMCM_ADDMACEVENT, while three() describes
            // events that were executed. The code is swapped so that the same expectation serves
            // clicks and drags.
            for (const auto &e : recorded())
                if (e.first == NqMCM_ADDMACEVENT) events.push_back({NqMCM_EXECSNDMSG, e.second});
            const std::vector<std::pair<int, std::string>> none;
            EXPECT_EQ(events, drag == 0 ? three(c.emth) : none);
            NqObjectDelete(macro);
        }
    }
    // None of these ids names a draggable button of this bar: a base toggle, a class query and
    // another bar's bind id all give no macro.
    for (int id : {NqPTGM_RTINVISIBLE, NqCOBINDTGCM_QUERYBIND, NqCOTGDM_BIND})
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, W(id)), nullptr) << id;
}

TEST_F(CoBindBarTest, TheToolsOfEveryPrimitiveBindAndUnbindTheSelection)
{
    NqOBJ *c = add(CLID_PLUGINCO);
    NqOBJ *sphere = add(NqCLID_SPHERE);
    // The binding table lives as long as the process: this registration's tools are the last.
    auto tool = [this](const char *label, int *enabled) {
        // Each match overwrites the one before, so the last one wins; -1 remains when there is no
        // such tool, and then the caller's enabled value is left untouched.
        int found = -1;
        for (int i = 0; i < NqSelGadToolMenu(selgad); i++) {
            NqCLID objclid = 0;
            const char *l = NqSelGadToolLabel(selgad, i, &objclid, NULL);
            if (objclid == NqCLID_PRIMITIVE && strcmp(l, label) == 0) found = i;
        }
        if (found >= 0) NqSelGadToolLabel(selgad, found, NULL, enabled);
        return found;
    };
    const struct {
        const char *label;
        std::vector<NqOBJ *> after;
    } tools[] = {{"Bind Selected Objects", {sphere}}, {"Unbind Selected Objects", {}}};
    // The order matters: the empty list expected after the unbind tool means something only
    // because the bind tool has just attached the sphere.
    for (const auto &t : tools) {
        SCOPED_TRACE(t.label);
        int enabled = -1;
        const int index = tool(t.label, &enabled);
        ASSERT_GE(index, 0);
        EXPECT_EQ(enabled, 1);
        NqSelGadRunTool(selgad, index);
        EXPECT_EQ(targets(c), t.after);
    }
    // With the sphere gone the constructor is alone. The tool must still be listed but greyed: 0
    // is the answer wanted, and -1 would mean it was not found.
    NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, sphere);
    int enabled = -1;
    tool("Bind Selected Objects", &enabled);
    EXPECT_EQ(enabled, 0);
}

TEST_F(CoBindBarTest, ACreationThatFailsDeletesWhatItMade)
{
    for (const char *icon : {"nqselgad/s3cobind", "nqselgad/s3counbind"}) {
        SCOPED_TRACE(icon);
        // Taken before the attempt, so that any object left over by the failed creation shows as a
        // difference in the counts.
        const std::vector<int> before = made_counts();
        {
            // The refusal lasts for this inner block only, so each row blocks a single icon and
            // the counts are read after it has ended.
            RefusedIcon refusal(icon);
            EXPECT_EQ(NqObjectCreate(NqCLID_COBINDTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END),
                      nullptr);
        }
        EXPECT_EQ(made_counts(), before);
        EXPECT_EQ(instances(NqCLID_COBINDTOOLGADGET), 0);
    }
}

TEST_F(CoBindBarTest, RegisteringAgainKeepsTheClass)
{
    NqCLASS *cl = NqClassFind(NqCLID_COBINDTOOLGADGET);
    EXPECT_EQ(NqRegisterCoBindToolGadgetClass(app), 1);
    // The same pointer must come back, as bars made earlier depend on the class they were created
    // from.
    EXPECT_EQ(NqClassFind(NqCLID_COBINDTOOLGADGET), cl);
}

TEST_F(CoBindBarTest, DisablingTheBarGreysBothButtonsAndANewParentReachesThem)
{
    NqOBJ *bar =
        (NqOBJ *)NqObjectCreate(NqCLID_COBINDTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    const NqCOBINDTOOLDATA *d = cobind_data(bar);
    // Disabling comes first, so the second pass proves that the buttons really return to the
    // enabled state.
    for (int disabled : {1, 0}) {
        NqSetAttrs(bar, NqGA_Disabled, W(disabled), NqTAG_END);
        EXPECT_EQ(geti(d->gad_bind, NqGA_Disabled), disabled);
        EXPECT_EQ(geti(d->gad_unbind, NqGA_Disabled), disabled);
    }
    NqOBJ *other = window(240, 40);
    NqSetAttrs(bar, NqWGA_Parent, other, NqTAG_END);
    for (NqOBJ *g : {d->gad_bind, d->gad_unbind}) {
        NqOBJ *parent = nullptr;
        NqGetAttrs(g, NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, other);
    }
    // The bar goes before the window that is now its parent.
    NqObjectDelete(bar);
    NqObjectDelete(other);
}
