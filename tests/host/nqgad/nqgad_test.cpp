// The host's value widgets, the property-gadget root and the properties window.
#include <math.h>

#include <algorithm>

#include "support/layer_fixture.h"
#include "oops/nqgmanag.h"

using namespace ltest;

namespace {

typedef std::vector<std::pair<int, int>> Reports;

class ValueGad : public LayerTest {
  protected:
    NqOBJ *win = nullptr, *receiver = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        win = window();
        receiver = probe();
    }
    void TearDown() override
    {
        NqObjectDelete(win);
        NqObjectDelete(receiver);
        LayerTest::TearDown();
    }
    NqOBJ *make(NqCLID clid)
    {
        NqOBJ *w = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqTAG_END);
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, receiver, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
        calls().clear();
        return w;
    }
    Reports int_reports() const
    {
        Reports out;
        for (const Call &c : calls_of(PROBE_M1)) out.push_back({I(c.p1), I(c.p3)});
        return out;
    }
};

TEST_F(ValueGad, PressDragReleaseReportsDownValuesUp)
{
    NqOBJ *fl = make(NqCLID_FLOATGADGET);
    NqFLOAT start = 2;
    NqSetAttrs(fl, NqFLGA_Float, &start, NqTAG_END); // programmatic: nothing reported
    EXPECT_TRUE(calls_of(PROBE_M1).empty());

    // The record a report points to is the widget's own: read it as each report arrives.
    std::vector<std::pair<int, double>> got;
    auto last = [&] {
        std::vector<Call> cs = calls_of(PROBE_M1);
        const Call &c = cs.back();
        got.push_back({I(c.p1), ((NqFLOATGVAL *)c.p3)->f});
    };
    NqHostGadPress(fl);
    last();
    NqHostGadDragFloat(fl, 3, FALSE);
    last();
    NqHostGadDragFloat(fl, 4, FALSE);
    last();
    NqHostGadRelease(fl);
    last();
    // The press and the release change nothing (relative 0); each move carries its value.
    std::vector<std::pair<int, double>> expect = {
        {NqOGM_GADGETDOWN, 0}, {NqVALGAD_DRAG, 3}, {NqVALGAD_DRAG, 4}, {NqOGM_GADGETUP, 0}};
    EXPECT_EQ(got, expect);
    EXPECT_TRUE(((NqFLOATGVAL *)calls_of(PROBE_M1).front().p3)->relative);
    EXPECT_EQ(get_float(fl, NqFLGA_Float), 4);
    EXPECT_EQ(calls_of(PROBE_M1).size(), 4u);
    ASSERT_FALSE(calls_of(PROBE_M1).empty());
    EXPECT_EQ(calls_of(PROBE_M1)[0].p2, fl); // p2: the widget

    // A relative move carries its step and moves the shown value; a SET in the middle of the
    // drag (a refresh) changes what is shown, not what the drag reports.
    NqHostGadPress(fl);
    NqHostGadDragFloat(fl, 1, TRUE);
    const NqFLOATGVAL *moved = (NqFLOATGVAL *)calls_of(PROBE_M1).back().p3;
    EXPECT_TRUE(moved->relative);
    EXPECT_EQ(moved->f, 1);
    EXPECT_EQ(get_float(fl, NqFLGA_Float), 5);
    NqSetAttrs(fl, NqFLGA_Float, &start, NqTAG_END);
    EXPECT_TRUE(moved->relative);
    EXPECT_EQ(moved->f, 1);
    NqHostGadRelease(fl);
    EXPECT_EQ(((NqFLOATGVAL *)calls_of(PROBE_M1).back().p3)->f, 0) << "the release repeated the step";

    // A loss of focus without typing hands over no change; after typing, the typed value, absolute.
    calls().clear();
    NqHostGadLeave(fl);
    ASSERT_EQ(calls_of(PROBE_M1).size(), 1u);
    EXPECT_EQ(I(calls_of(PROBE_M1)[0].p1), NqOGM_INACTIVE);
    EXPECT_TRUE(((NqFLOATGVAL *)calls_of(PROBE_M1)[0].p3)->relative);
    EXPECT_EQ(((NqFLOATGVAL *)calls_of(PROBE_M1)[0].p3)->f, 0);
    ASSERT_TRUE(NqHostGadType(fl, " 2.5 "));
    NqHostGadLeave(fl);
    EXPECT_FALSE(((NqFLOATGVAL *)calls_of(PROBE_M1).back().p3)->relative);
    EXPECT_EQ(((NqFLOATGVAL *)calls_of(PROBE_M1).back().p3)->f, 2.5);
    EXPECT_EQ(get_float(fl, NqFLGA_Float), 2.5);
}

// The vector widget reports like the float one, per component.
TEST_F(ValueGad, VectorPressAndReleaseChangeNothingAndARelativeMoveCarriesItsStep)
{
    NqOBJ *vc = make(NqCLID_VECTORGADGET);
    NqVECTOR shown = {1, 2, 3}, step = {0.5, 0.5, 0.5};
    NqSetAttrs(vc, NqVCGA_Vector, &shown, NqTAG_END);
    std::vector<NqVECTGVAL> got;
    auto last = [&] { got.push_back(*(NqVECTGVAL *)calls_of(PROBE_M1).back().p3); };
    NqHostGadPress(vc);
    last();
    NqHostGadDragVector(vc, &step, TRUE);
    last();
    NqSetAttrs(vc, NqVCGA_Vector, &shown, NqTAG_END); // a refresh mid-drag
    NqHostGadRelease(vc);
    last();
    ASSERT_EQ(got.size(), 3u);
    for (int i : {0, 2}) {
        EXPECT_EQ(got[i].value.r, 0);
        EXPECT_EQ(got[i].value.t, 0);
        EXPECT_TRUE(got[i].relative[0] && got[i].relative[1] && got[i].relative[2]);
    }
    EXPECT_EQ(got[1].value.s, 0.5);
    EXPECT_TRUE(got[1].relative[1]);
}

// The int value gadget reports like the float one: each report read as it arrives, as
// {event, i, relative}. A refresh mid-drag changes what is shown, not what the drag reports.
TEST_F(ValueGad, IntValuePressAndReleaseChangeNothingAndAStepCarriesItself)
{
    NqOBJ *iv = make(NqCLID_INTGADGET);
    NqSetAttrs(iv, NqINTGA_Int, W(10), NqTAG_END);
    std::vector<std::vector<int>> got;
    auto last = [&] {
        const Call c = calls_of(PROBE_M1).back();
        got.push_back({I(c.p1), ((NqINTGVAL *)c.p3)->i, ((NqINTGVAL *)c.p3)->relative ? 1 : 0});
    };
    NqHostGadPress(iv);
    last();
    ASSERT_TRUE(NqHostGadStepInt(iv, 3));
    last();
    NqSetAttrs(iv, NqINTGA_Int, W(10), NqTAG_END);
    ASSERT_TRUE(NqHostGadStepInt(iv, -1));
    last();
    ASSERT_TRUE(NqHostGadDragInt(iv, 20));
    last();
    NqHostGadRelease(iv);
    last();
    NqHostGadLeave(iv); // no typing: no change
    last();
    ASSERT_TRUE(NqHostGadType(iv, "21"));
    NqHostGadLeave(iv); // the typed value
    last();
    EXPECT_EQ(got, (std::vector<std::vector<int>>{{NqOGM_GADGETDOWN, 0, 1},
                                                  {NqVALGAD_DRAG, 3, 1},
                                                  {NqVALGAD_DRAG, -1, 1},
                                                  {NqVALGAD_DRAG, 20, 0},
                                                  {NqOGM_GADGETUP, 0, 1},
                                                  {NqOGM_INACTIVE, 0, 1},
                                                  {NqOGM_INACTIVE, 21, 0}}));
    NqHostGadStepInt(iv, 2);
    EXPECT_EQ(get_int(iv, NqINTGA_Int), 23);
    EXPECT_FALSE(NqHostGadStepInt(make(NqCLID_SLIDER), 1)); // only the int value gadget steps
}

TEST_F(ValueGad, IntegerKindsReportTheirValues)
{
    NqOBJ *cb = make(NqCLID_CHECKBOX), *cy = make(NqCLID_CYCLE), *sl = make(NqCLID_SLIDER);
    NqSetAttrs(cb, NqGCBA_Checked, W(1), NqTAG_END);
    NqSetAttrs(cy, NqMXGA_Active, W(2), NqTAG_END);
    EXPECT_TRUE(calls_of(PROBE_M1).empty());

    NqHostGadChooseInt(cb, 0);
    NqHostGadChooseInt(cy, 3);
    NqHostGadPress(sl);
    NqHostGadDragInt(sl, 7);
    NqHostGadRelease(sl);
    EXPECT_EQ(
        int_reports(),
        (Reports{
            {NqOGM_GADGETUP, 0}, {NqOGM_GADGETUP, 3}, {NqOGM_GADGETDOWN, 0}, {NqVALGAD_DRAG, 7}, {NqOGM_GADGETUP, 7}}));
    EXPECT_EQ(get_int(cy, NqMXGA_Active), 3);

    // The int value gadget reports a record; a float drag on an int widget is refused.
    NqOBJ *iv = make(NqCLID_INTGADGET);
    EXPECT_TRUE(NqHostGadChooseInt(iv, 42));
    EXPECT_EQ(((NqINTGVAL *)calls_of(PROBE_M1).back().p3)->i, 42);
    EXPECT_FALSE(NqHostGadDragFloat(iv, 1, FALSE));
    EXPECT_FALSE(NqHostGadPress(receiver)); // not a value widget
}

// A value the user enters stays within the int gadget's range; a maximum below the minimum
// (0 .. -1, an empty list of sets) bounds nothing above, an unset bound nothing at all, and
// a step is the receiver's to add.
TEST_F(ValueGad, IntValueKeepsEnteredValuesWithinItsRange)
{
    const struct Case {
        bool min_set, max_set;
        NqINT min, max, entered, reported;
    } cases[] = {
        {true, true, 0, 4, 7, 4},   {true, true, 0, 4, -2, 0},    {true, true, 0, 4, 3, 3},  {true, true, 0, -1, 7, 7},
        {true, true, 0, -1, -3, 0}, {false, false, 0, 0, -9, -9}, {true, false, 2, 0, 1, 2}, {false, true, 0, 5, 9, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " " << c.entered);
        NqOBJ *iv = make(NqCLID_INTGADGET);
        if (c.min_set) NqSetAttrs(iv, NqINTGA_Min, W(c.min), NqTAG_END);
        if (c.max_set) NqSetAttrs(iv, NqINTGA_Max, W(c.max), NqTAG_END);
        ASSERT_TRUE(NqHostGadDragInt(iv, c.entered));
        EXPECT_EQ(((NqINTGVAL *)calls_of(PROBE_M1).back().p3)->i, c.reported);
        EXPECT_EQ(get_int(iv, NqINTGA_Int), c.reported);
        if (c.max_set) {
            EXPECT_EQ(get_int(iv, NqINTGA_Max), c.max);
        }
        ASSERT_TRUE(NqHostGadChooseInt(iv, c.entered)); // typed and released
        EXPECT_EQ(((NqINTGVAL *)calls_of(PROBE_M1).back().p3)->i, c.reported);
        ASSERT_TRUE(NqHostGadStepInt(iv, 100));
        EXPECT_EQ(((NqINTGVAL *)calls_of(PROBE_M1).back().p3)->i, 100);
    }
}

// A channel value gadget of three values takes them only when each is finite, and a copy shows
// the three values of the original.
TEST_F(ValueGad, AChannelValueOfThreeTakesOnlyFiniteValuesAndACopyShowsThem)
{
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_CHANNELVALUEGADGET, NqWGA_Parent, win, NqCHVALGA_Type, W(NqTID_VECTOR),
                                       NqTAG_END);
    ASSERT_TRUE(g);
    const NqFLOAT shown[3] = {1, 2, 3};
    NqSetAttrs(g, NqCHVALGA_Value, shown, NqTAG_END);
    struct Case {
        NqFLOAT at;
        int component;
    } cases[] = {{NAN, 0}, {INFINITY, 1}, {-INFINITY, 2}, {NAN, 2}};
    for (const Case &c : cases) {
        NqFLOAT given[3] = {5, 6, 7};
        given[c.component] = c.at;
        NqSetAttrs(g, NqCHVALGA_Value, given, NqTAG_END);
        NqVECTOR now = {0, 0, 0};
        NqGetAttrs(g, NqCHVALGA_Value, &now, NqTAG_END);
        EXPECT_TRUE(now.r == 1 && now.s == 2 && now.t == 3) << c.component;
    }
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(g, NqRM_COPY, NULL);
    ASSERT_TRUE(copy);
    NqObjectDelete(g);
    NqVECTOR copied = {0, 0, 0};
    NqGetAttrs(copy, NqCHVALGA_Value, &copied, NqTAG_END);
    EXPECT_TRUE(copied.r == 1 && copied.s == 2 && copied.t == 3);
    NqObjectDelete(copy);
}

TEST_F(ValueGad, KnotGadgetKnowsTheDraggedKnot)
{
    NqOBJ *kg = make(NqCLID_KNOTGADGET);
    NqFLOAT knots[] = {0, 0.5, 1};
    NqSendMsgA3(kg, NqKGM_SETKNOTS, W(3), NULL, knots);
    EXPECT_EQ(get_int(kg, NqKGA_KnotCnt), 3);
    NqHostGadPress(kg);
    ASSERT_TRUE(NqHostGadDragKnot(kg, 1, 0.25));
    EXPECT_TRUE(NqSendMsgA(kg, NqKGM_ISACTIVE, W(1)));
    EXPECT_FALSE(NqSendMsgA(kg, NqKGM_ISACTIVE, W(0)));
    NqHostGadRelease(kg);
    EXPECT_FALSE(NqSendMsgA(kg, NqKGM_ISACTIVE, W(1)));
    EXPECT_FALSE(NqHostGadDragKnot(kg, 3, 1));         // no such knot
    NqSendMsgA3(kg, NqKGM_SETKNOTS, W(5), NULL, NULL); // a count without values: no knots
    EXPECT_EQ(get_int(kg, NqKGA_KnotCnt), 0);
}

TEST_F(ValueGad, RegistrationsAnswerNonzeroOnceAvailable)
{
    EXPECT_TRUE(NqRegisterKnotGadgetClass(app));
    EXPECT_TRUE(NqRegisterKnotGadgetClass(app));
    EXPECT_TRUE(NqRegisterPropertiesGadgetsClass(app));
    EXPECT_TRUE(NqRegisterPropertiesWindowClass(app));
    EXPECT_NE(NqClassFind(NqCLID_PROPERTIESGADGETS), nullptr);
}

// ---- a property gadget as the gadget library builds them ----

constexpr NqCLID CLID_TESTGADGET = 3290;
constexpr int TESTGADGET_M_BOOLEAN = CLID_TESTGADGET * 1000;

struct TestGadData {
    NqOBJ *model, *cycle;
};

struct GadLog {
    std::vector<std::string> events;
    std::vector<NqOBJ *> parents, models;
};

GadLog &gadlog()
{
    static GadLog l;
    return l;
}

void *testgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        TestGadData *d = (TestGadData *)NqCL_IADDR(cl, o);
        NqOBJ *window = nullptr, *packer = nullptr;
        NqTagGetS((NqTAG *)p3, NqWGA_Parent, &window, sizeof window, NqWGA_Model, &d->model, sizeof d->model,
                  NqTAG_END);
        NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &packer, NqTAG_END);
        gadlog().parents.push_back(window);
        gadlog().models.push_back(d->model);
        gadlog().events.push_back(packer ? "create" : "create-without-manager");
        d->cycle = (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, window, NqTAG_END);
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, d->cycle, NqTAG_END);
        NqSendMsg(d->cycle, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, W(TESTGADGET_M_BOOLEAN), NqTAG_END);
        return o;
    }
    case NqRM_DELETE: {
        TestGadData *d = (TestGadData *)NqCL_IADDR(cl, obj);
        NqSendMsg(d->cycle, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, W(TESTGADGET_M_BOOLEAN),
                  NqTAG_END);
        gadlog().events.push_back("delete");
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRPGADM_NEEDSUPDATE:
        gadlog().events.push_back("needsupdate " + std::to_string(I(p3)));
        if (I(p3) == 0 || I(p3) == NqLEVA_Boolean) return W(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE: {
        TestGadData *d = (TestGadData *)NqCL_IADDR(cl, obj);
        gadlog().events.push_back(p3 ? "doupdate" : "doupdate-null");
        NqOWuSetIntGad((NqOBJ *)p3, d->cycle, NqLEVA_Boolean, NqMXGA_Active);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case TESTGADGET_M_BOOLEAN:
        NqOWuSetInt(((TestGadData *)NqCL_IADDR(cl, obj))->model, NqLEVA_Boolean, I(p3));
        return W(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

class PropWin : public LayerTest {
  protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        gadlog() = GadLog();
        ASSERT_TRUE(NqRegisterPropertiesWindowClass(app));
        ASSERT_NE(NqClassCreate(NqCLID_PROPERTIESGADGETS, CLID_TESTGADGET, testgad_dispatch, (int)sizeof(TestGadData),
                                NqRCA_Name, "testgad", NqTAG_END),
                  nullptr);
        ASSERT_TRUE(NqSendClassMsgA3(NqCLID_PROPERTIESGADGETS, NqPRPGADM_INSTALLPRPGADCLASS, W(CLID_TESTGADGET),
                                     W(NqCLID_LEVEL), W(NqPRPGADT_SPECIFIC)));
    }
    std::vector<std::string> &events() { return gadlog().events; }
};

TEST_F(PropWin, CreatesUpdatesAndDeletesTheInstalledGadgetsForTheSelection)
{
    NqOBJ *a = add(NqCLID_LEVEL), *b = add(NqCLID_CONSTRUCTOR);
    NqSetAttrs(a, NqLEVA_Boolean, W(1), NqTAG_END);
    NqSetAttrs(b, NqLEVA_Boolean, W(1), NqTAG_END);
    NqOBJ *uc = probe();
    NqOBJ *pw = NqHostPropWinOpen(layer, uc, NULL);
    ASSERT_NE(pw, nullptr);
    ASSERT_EQ(NqHostPropWinGadgetCount(pw), 1);
    NqOBJ *got_uc = nullptr;
    NqGetAttrs(NqHostPropWinGadget(pw, 0), NqPRPGADA_UnitConverter, &got_uc, NqTAG_END);
    EXPECT_EQ(got_uc, uc);
    NqOBJ *window = nullptr;
    NqGetAttrs(pw, NqPRPWINA_Window, &window, NqTAG_END);
    EXPECT_EQ(events(), (std::vector<std::string>{"create", "needsupdate 0", "doupdate"}));
    EXPECT_EQ(gadlog().parents.back(), window);
    EXPECT_EQ(gadlog().models.back(), layer);

    // The gadget's widget shows the selection's value; a pick writes every selected object
    // and the window refreshes the gadget with the changed tag.
    NqOBJ *gad = NqHostPropWinGadget(pw, 0);
    TestGadData *d = (TestGadData *)NqCL_IADDR(NqClassFind(CLID_TESTGADGET), gad);
    EXPECT_EQ(get_int(d->cycle, NqMXGA_Active), 1);
    events().clear();
    NqHostGadChooseInt(d->cycle, 3);
    EXPECT_EQ(get_int(a, NqLEVA_Boolean), 3);
    EXPECT_EQ(get_int(b, NqLEVA_Boolean), 3);
    ASSERT_FALSE(events().empty());
    EXPECT_EQ(events().front(), "needsupdate " + std::to_string(NqLEVA_Boolean));

    // A tag the gadget does not show: asked, not updated.
    events().clear();
    EXPECT_EQ(I(NqSendMsgA(pw, NqPRPWINM_REFRESH, W(NqLATTA_CountU))), 0);
    EXPECT_EQ(events(), (std::vector<std::string>{"needsupdate " + std::to_string(NqLATTA_CountU)}));

    // A primitive that is no level joins the selection: no gadget fits all of it.
    events().clear();
    NqOBJ *p = add(NqCLID_PRIMITIVE);
    (void)p;
    EXPECT_EQ(NqHostPropWinGadgetCount(pw), 0);
    EXPECT_EQ(events(), (std::vector<std::string>{"delete"}));

    NqObjectDelete(pw);
    NqObjectDelete(uc);
}

// After UNDO, and after a change made to a selected object outside the layer, the gadget shows
// the objects' values (so that the next click does not write the stale one back).
TEST_F(PropWin, UndoAndOutsideChangesRefreshTheGadgets)
{
    NqOBJ *a = add(NqCLID_LEVEL), *b = add(NqCLID_LEVEL);
    NqSetAttrs(a, NqLEVA_Boolean, W(1), NqTAG_END);
    NqSetAttrs(b, NqLEVA_Boolean, W(1), NqTAG_END);
    NqOBJ *pw = NqHostPropWinOpen(layer, NULL, NULL);
    ASSERT_EQ(NqHostPropWinGadgetCount(pw), 1);
    NqOBJ *gad = NqHostPropWinGadget(pw, 0);
    NqOBJ *cycle = ((TestGadData *)NqCL_IADDR(NqClassFind(CLID_TESTGADGET), gad))->cycle;

    NqHostGadChooseInt(cycle, 3);
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(get_int(a, NqLEVA_Boolean), 1);
    EXPECT_EQ(get_int(cycle, NqMXGA_Active), 1) << "the panel still shows the undone value";

    NqSetAttrs(b, NqLEVA_Boolean, W(2), NqTAG_END);
    EXPECT_TRUE(get_int(cycle, NqGA_Conflict)) << "the panel missed a change of a selected object";
    NqSetAttrs(a, NqLEVA_Boolean, W(2), NqTAG_END);
    EXPECT_EQ(get_int(cycle, NqMXGA_Active), 2);
    EXPECT_FALSE(get_int(cycle, NqGA_Conflict));

    // A method performed on the selection that the layer knows nothing of: the objects tell.
    NqTAG set[] = {{NqLEVA_Boolean, W(0)}, {NqTAG_END, NULL}};
    NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, W(NqRM_SET), NqOLAYA_PMsg2, set, NqTAG_END);
    EXPECT_EQ(get_int(cycle, NqMXGA_Active), 0);
    NqObjectDelete(pw);
}

// However many objects one write reaches, the window is told once and refreshes once.
TEST_F(PropWin, OneWriteOfManyObjectsIsOneRefresh)
{
    for (int i = 0; i < 5; i++) add(NqCLID_LEVEL);
    NqOBJ *pw = NqHostPropWinOpen(layer, NULL, NULL);
    ASSERT_EQ(NqHostPropWinGadgetCount(pw), 1);
    NqOBJ *cycle = ((TestGadData *)NqCL_IADDR(NqClassFind(CLID_TESTGADGET), NqHostPropWinGadget(pw, 0)))->cycle;
    events().clear();
    NqHostGadChooseInt(cycle, 2);
    EXPECT_EQ(std::count(events().begin(), events().end(), "doupdate"), 1);
    for (NqOBJ *o : objs) EXPECT_EQ(get_int(o, NqLEVA_Boolean), 2);
    NqObjectDelete(pw);
}

TEST_F(PropWin, RootAnswersItsManagerAndIgnoresABadInstall)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *uc = probe();
    NqOBJ *g =
        (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESGADGETS, NqWGA_Parent, window, NqPRPGADA_UnitConverter, uc, NqTAG_END);
    ASSERT_NE(g, nullptr);
    NqOBJ *gm = nullptr, *got_uc = nullptr, *anim = (NqOBJ *)W(1);
    NqGetAttrs(g, NqPRPGADA_Gmanager, &gm, NqPRPGADA_UnitConverter, &got_uc, NqPRPGADA_Animator, &anim, NqTAG_END);
    EXPECT_NE(gm, nullptr);
    EXPECT_EQ(got_uc, uc);
    EXPECT_EQ(anim, nullptr);
    EXPECT_FALSE(NqSendMsgA(g, NqPRPGADM_NEEDSUPDATE, NULL));

    int before = NqPrpGadBindingCount();
    EXPECT_FALSE(NqSendClassMsgA3(NqCLID_PROPERTIESGADGETS, NqPRPGADM_INSTALLPRPGADCLASS, W(CLID_TESTGADGET),
                                  W(NqCLID_LEVEL), W(9))); // unknown type
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_PROPERTIESGADGETS, NqPRPGADM_INSTALLPRPGADCLASS, W(CLID_TESTGADGET),
                                 W(NqCLID_LEVEL), W(0))); // again: kept once
    EXPECT_EQ(NqPrpGadBindingCount(), before);
    NqObjectDelete(g);
    NqObjectDelete(window);
    NqObjectDelete(uc);
}

} // namespace

namespace {

// What a tool bar gives its value fields: the scene's unit converter (a whole pointer, taken
// back with NULL before the bar goes) and the unit type of the value.
TEST_F(ValueGad, FieldsKeepTheUnitConverterAndTypeTheyAreGiven)
{
    NqOBJ *converter = probe();
    struct Case {
        NqCLID clid;
        NqINT converter_tag, type_tag, type;
    } cases[] = {
        {NqCLID_FLOATGADGET, NqFLGA_UnitConverter, NqFLGA_UnitType, NqUNIU_ANGLE},
        {NqCLID_VECTORGADGET, NqVCGA_UnitConverter, NqVCGA_UnitType, NqUNIU_DISTANCE},
    };
    for (const Case &c : cases) {
        NqOBJ *w = make(c.clid);
        NqSetAttrs(w, c.converter_tag, converter, c.type_tag, W(c.type), NqTAG_END);
        NqOBJ *got = nullptr;
        NqGetAttrs(w, c.converter_tag, &got, NqTAG_END);
        EXPECT_EQ(got, converter) << c.clid;
        EXPECT_EQ(get_int(w, c.type_tag), c.type) << c.clid;
        NqSetAttrs(w, c.converter_tag, NULL, NqTAG_END);
        NqGetAttrs(w, c.converter_tag, &got, NqTAG_END);
        EXPECT_EQ(got, nullptr) << c.clid;
        EXPECT_TRUE(calls_of(PROBE_M1).empty()) << c.clid; // no change of the value is reported
    }
    NqObjectDelete(converter);
}

} // namespace
