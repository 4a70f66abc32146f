// The numeric measure gadgets in the host's status bar, loaded with the plug-in and driven as a
// user would through the headless interactor driver: clicks and pointer moves, undo, and a
// value typed into the field and entered, recorded by the application's macro recorder.
//
// The gadgets read and set the values a distance or angle interactor announces; a small
// interactor of the test's own on the host's two-point and n-point bases announces them the
// same way (its length follows the pointer, a set length moves the second point).
#include <math.h>

#include "nqia/nqia2p.h"
#include "nqia/nqiagad.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrtable.h"
#include "oops/nqplugins.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrnum.h"
#include "support/selgad_fixture.h"
#include "support/nqtestdirs.h"

using namespace stest;

namespace {

constexpr NqCLID CLID_LENGTHIA = 3310, CLID_ANGLEIA = 3311;
constexpr NqFLOAT SHOWN_ANGLE = 0.75;

void announce(NqOBJ *ia, NqINT tag) { NqSendMsg(ia, NqMM_CHANGED, tag, W(0), NqTAG_END); }

NqVECTOR *points_of(NqOBJ *ia)
{
    NqVECTOR *pts = nullptr;
    NqGetAttrs(ia, NqIA2PA_Points, &pts, NqTAG_END);
    return pts;
}

NqFLOAT distance(const NqVECTOR &a, const NqVECTOR &b)
{
    return sqrt((b.r - a.r) * (b.r - a.r) + (b.s - a.s) * (b.s - a.s) + (b.t - a.t) * (b.t - a.t));
}

// A two-point interactor whose length is the distance from its first point to the second (the
// pointer's until it is entered); a set length moves the second point along its direction. Its
// table has the length's row (kept by its own code), which the gadget checks a typed length by.
const NqTAGNAME length_rows[] = {NqAttr("Length", NqIAMEASUREA_Length, NqTID_FLOAT), NqTAGNAME{}};
const NqATTRCLASS length_class = {length_rows, nullptr, "lengthia", nullptr, nullptr, nullptr};

void *length_ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_ATTRCLASS && (NqOBJ *)cl == obj) return (void *)&length_class;
    if (method == NqRM_CREATE || (NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    NqTAG *tags = (NqTAG *)p3, *state = tags, *t;
    switch (method) {
    case NqRM_GET:
        while ((t = NqTagNext(&state)) != NULL) {
            if (t->ident == NqIAMEASUREA_Length)
                *(NqFLOAT *)t->value = distance(points_of(obj)[0], points_of(obj)[1]);
            else if (t->ident == NqIAMEASUREA_P2)
                *(NqVECTOR *)t->value = points_of(obj)[1];
            else {
                NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
                NqDoSuperA3(cl, obj, method, p1, p2, one);
            }
        }
        return W(1);
    case NqRM_SET:
        while ((t = NqTagNext(&state)) != NULL) {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (t->ident != NqIAMEASUREA_Length) {
                NqDoSuperA3(cl, obj, method, p1, p2, one);
                if (t->ident == NqIAA_UserInput) announce(obj, NqIAA_UserInput);
                continue;
            }
            NqVECTOR *pts = points_of(obj);
            const NqFLOAT len = distance(pts[0], pts[1]), to = *(const NqFLOAT *)t->value;
            NqVECTOR d = {1, 0, 0};
            if (len > 0) d = {(pts[1].r - pts[0].r) / len, (pts[1].s - pts[0].s) / len, (pts[1].t - pts[0].t) / len};
            pts[1] = {pts[0].r + to * d.r, pts[0].s + to * d.s, pts[0].t + to * d.t};
            announce(obj, NqIAMEASUREA_Length);
        }
        return W(1);
    case NqIAM_MOVE:
    case NqIAM_ENTER:
    case NqIAM_UNDO: {
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        announce(obj, method == NqIAM_MOVE ? NqIAMEASUREA_Length : method);
        return answer;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// An n-point interactor that shows a fixed angle and announces its clicks and, on each pointer
// move, its angle.
void *angle_ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE || (NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_GET) {
        NqTAG *t = NqTagFind(NqIAAMEA_Angle, (NqTAG *)p3);
        if (t) {
            *(NqFLOAT *)t->value = SHOWN_ANGLE;
            return W(1);
        }
    }
    void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqIAM_ENTER || method == NqIAM_UNDO) announce(obj, method);
    if (method == NqIAM_MOVE) announce(obj, NqIAAMEA_Angle);
    return answer;
}

class NumericGadgetTest : public SelGadTest {
  protected:
    NqOBJ *statusbar = nullptr;
    NqIADRIVER *driver = nullptr;

    void SetUp() override
    {
        SelGadTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")));
        ASSERT_TRUE(
            NqClassCreate(NqCLID_IA2P, CLID_LENGTHIA, length_ia_dispatch, 0, NqRCA_Name, "lengthia", NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_IANP, CLID_ANGLEIA, angle_ia_dispatch, 0, NqRCA_Name, "angleia", NqTAG_END));
        install(CLID_LENGTHIA, NqCLID_NUMIAMEASUREGADGET);
        install(CLID_ANGLEIA, NqCLID_NUMIAANGLEMEASUREGADGET);
        statusbar = (NqOBJ *)NqObjectCreate(NqCLID_STATUSBAR, NqWGA_Parent, win, NqTAG_END);
        ASSERT_NE(statusbar, nullptr);
        driver = NqIaDriverCreate(curlayer, prims, NULL);
        ASSERT_NE(driver, nullptr);
    }
    void TearDown() override
    {
        if (statusbar) NqObjectDelete(statusbar);
        if (driver) NqIaDriverDelete(driver);
        SelGadTest::TearDown();
    }

    static void install(NqCLID interactor, NqCLID gadget)
    {
        NqCLASS *bar = NqClassFind(NqCLID_STATUSBAR);
        NqCL_DISPATCHER(bar)(bar, (NqOBJ *)bar, NqIBCM_INSTALLGADGET, W(interactor), NULL, W(gadget));
    }

    // Starts an interactor of `clid` with the status bar showing its gadget; the gadget's field.
    NqOBJ *start(NqCLID clid)
    {
        NqOBJ *ia = NqIaDriverStart(driver, clid, FALSE);
        EXPECT_NE(ia, nullptr);
        EXPECT_EQ(NqIaBarStart(statusbar, ia, curlayer, prims, NULL), 1);
        NqOBJ *gadget = NqIaBarGadget(statusbar, 0);
        EXPECT_NE(gadget, nullptr);
        return gadget ? *(NqOBJ **)NqCL_IADDR(NqClassFind(NqCL_ID(gadget)), gadget) : nullptr;
    }

    static void event(NqOBJ *w, int method)
    {
        NqWINDOWEVENT ev = {};
        ev.type = method;
        ev.object = w;
        ev.u.gadget.gadget = w;
        NqSendMsgA3(w, method, NULL, NULL, &ev);
    }

    static NqFLOAT shown(NqOBJ *field)
    {
        NqFLOAT v = -1;
        NqGetAttrs(field, NqFLGA_Float, &v, NqTAG_END);
        return v;
    }

    NqFLOAT ia_length() const
    {
        NqFLOAT v = -1;
        NqGetAttrs(NqIaDriverInteractor(driver), NqIAMEASUREA_Length, &v, NqTAG_END);
        return v;
    }

    // The actions recorded on "NqCurrentInteractor": their methods.
    std::vector<std::string> interactor_actions() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            bool on_ia = false;
            std::string what;
            for (int t = 0; t < r->tagcount; t++) {
                if (r->tags[t].ident == NqMCT_ObjName && r->tags[t].value)
                    on_ia = std::string((const char *)r->tags[t].value) == "NqCurrentInteractor";
                if (r->tags[t].ident == NqMCT_ExecMth) what = "#" + std::to_string(NqWordToInt(r->tags[t].value));
            }
            if (on_ia && r->method == NqMCM_EXECSNDMSG) out.push_back(what);
        }
        return out;
    }
};

TEST_F(NumericGadgetTest, TheLengthFieldTakesInputWhileTheSecondPointFollowsThePointer)
{
    NqOBJ *field = start(CLID_LENGTHIA);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(layer_int_of(field, NqGA_Disabled), 1); // before the first click
    NqIaDriverClick(driver, 0, 0);
    EXPECT_EQ(layer_int_of(field, NqGA_Disabled), 0);
    EXPECT_EQ(layer_int_of(NqIaDriverInteractor(driver), NqIAA_UserInputHandled), 1);
    NqIaDriverMove(driver, 30, 40);
    EXPECT_GT(ia_length(), 0);
    EXPECT_DOUBLE_EQ(shown(field), ia_length()); // the live length
    // While the field has the focus, a moving pointer leaves what the user types alone.
    event(field, NqOGM_ACTIVE);
    NqHostGadDragFloat(field, 7, FALSE);
    NqIaDriverMove(driver, 10, 10);
    EXPECT_DOUBLE_EQ(shown(field), 7);
    event(field, NqOGM_INACTIVE);
    // Undo of the click: the field is disabled again.
    NqIaDriverSend(driver, NqIAM_UNDO);
    EXPECT_EQ(layer_int_of(field, NqGA_Disabled), 1);
    EXPECT_EQ(layer_int_of(NqIaDriverInteractor(driver), NqIAA_UserInputHandled), 0);
}

TEST_F(NumericGadgetTest, ATypedLengthMovesThePointAndEnterAcceptsItAsRecordedActions)
{
    NqOBJ *field = start(CLID_LENGTHIA);
    NqIaDriverClick(driver, 0, 0);
    NqIaDriverMove(driver, 30, 40);
    NqOBJ *ia = NqIaDriverInteractor(driver);

    // A press tells the interactor the user types, and the field takes the focus.
    NqHostGadPress(field);
    EXPECT_EQ(layer_int_of(ia, NqIAA_UserInput), 1);
    NqHostGadDragFloat(field, 2.5, FALSE);
    NqIaDriverMove(driver, 50, 50);
    EXPECT_DOUBLE_EQ(shown(field), 2.5); // the field has the focus: the pointer leaves it alone

    // A release moves the second point to the typed distance; the interaction goes on.
    NqHostGadRelease(field);
    EXPECT_NEAR(ia_length(), 2.5, 1e-9);
    EXPECT_EQ(layer_int_of(ia, NqIAA_UserInput), 0);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_RUNNING);
    EXPECT_EQ(interactor_actions(), std::vector<std::string>{"#" + std::to_string(NqRM_SET)});

    // Enter: the value, then the accept at the moved point, both recorded on the interactor.
    NqHostGadDragFloat(field, 4, FALSE);
    event(field, NqOGM_ACCEPT);
    EXPECT_NEAR(ia_length(), 4, 1e-9);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    const std::string set = "#" + std::to_string(NqRM_SET), accept = "#" + std::to_string(NqIAM_ACCEPT);
    EXPECT_EQ(interactor_actions(), (std::vector<std::string>{set, set, accept}));
}

TEST_F(NumericGadgetTest, TheAngleFieldTakesInputOnceTheBaseLineIsFixed)
{
    NqOBJ *field = start(CLID_ANGLEIA);
    ASSERT_NE(field, nullptr);
    const int expected_disabled[] = {1, 1, 0}; // before any click, after one, after two
    for (int clicks = 0; clicks < 3; clicks++) {
        SCOPED_TRACE(clicks);
        if (clicks) NqIaDriverClick(driver, 10 * clicks, 0);
        EXPECT_EQ(layer_int_of(field, NqGA_Disabled), expected_disabled[clicks]);
    }
    NqIaDriverMove(driver, 30, 30);
    EXPECT_DOUBLE_EQ(shown(field), SHOWN_ANGLE);
}

TEST_F(NumericGadgetTest, TheGadgetGoesWithTheInteractorsRunAndAFieldThatCannotBeMadeShowsNone)
{
    NqOBJ *field = start(CLID_LENGTHIA);
    ASSERT_NE(field, nullptr);
    NqIaBarStop(statusbar);
    EXPECT_EQ(NqIaBarGadgetCount(statusbar), 0);
    const std::vector<int> before = live_counts({NqCLID_FLOATGADGET, NqCLID_PACKER, NqCLID_NUMIAMEASUREGADGET});
    {
        RefusedClass refusal(NqCLID_FLOATGADGET);
        EXPECT_EQ(NqIaBarStart(statusbar, NqIaDriverInteractor(driver), curlayer, prims, NULL), 0);
    }
    EXPECT_EQ(live_counts({NqCLID_FLOATGADGET, NqCLID_PACKER, NqCLID_NUMIAMEASUREGADGET}), before);
}

// The plug-in shows its numeric gadgets for its own interactors: the distance interactor's
// field takes a typed length and Enter makes a measure of exactly that length; the angle
// interactor gets the angle field.
TEST_F(NumericGadgetTest, ThePluginsInteractorsGetTheirGadgetsAndATypedLengthMakesTheMeasure)
{
    NqOBJ *field = start(NqCLID_IAMEASURE);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(NqIaBarGadget(statusbar, 0), NqCLID_NUMIAMEASUREGADGET));
    NqIaDriverClick(driver, 0, 0);
    NqIaDriverMove(driver, 30, 40);
    NqHostGadPress(field);
    NqHostGadDragFloat(field, 2.75, FALSE);
    event(field, NqOGM_ACCEPT);
    ASSERT_EQ(NqObjectLayerCount(prims), 1);
    NqOBJ *made = NqObjectLayerGet(prims, 0);
    ASSERT_TRUE(NqObjectIsOfKind(made, NqCLID_MEASURE));
    NqFLOAT length = 0;
    NqGetAttrs(made, NqMEASUREA_Length, &length, NqTAG_END);
    EXPECT_NEAR(length, 2.75, 1e-9);
    NqIaBarStop(statusbar);

    ASSERT_NE(start(NqCLID_IAANGLEMEASURE), nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(NqIaBarGadget(statusbar, 0), NqCLID_NUMIAANGLEMEASUREGADGET));
}

// A non-finite or huge number typed into either field and entered makes no measure and records
// nothing; the interaction goes on and a finite number typed next is taken.
TEST_F(NumericGadgetTest, ANonFiniteTypedValueMakesNoMeasure)
{
    const struct {
        NqCLID ia;
        int clicks;
        NqCLID made;
        NqFLOAT finite;
    } fields[] = {{NqCLID_IAMEASURE, 1, NqCLID_MEASURE, 2}, {NqCLID_IAANGLEMEASURE, 2, NqCLID_ANGLEMEASURE, 1}};
    for (const auto &f : fields) {
        SCOPED_TRACE(f.ia);
        NqOBJ *field = start(f.ia);
        ASSERT_NE(field, nullptr);
        for (int i = 0; i < f.clicks; i++) NqIaDriverClick(driver, 20 * i, 0);
        NqIaDriverMove(driver, 30, 40);
        NqOBJ *ia = NqIaDriverInteractor(driver);
        const size_t actions = interactor_actions().size();
        const int before = NqObjectLayerCount(prims);
        for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300}) {
            SCOPED_TRACE(v);
            NqHostGadPress(field);
            NqHostGadDragFloat(field, v, FALSE);
            NqHostGadRelease(field);
            event(field, NqOGM_ACCEPT);
            EXPECT_EQ(NqObjectLayerCount(prims), before);
            EXPECT_EQ(NqIaState(ia), NqIASTATE_RUNNING);
            EXPECT_EQ(interactor_actions().size(), actions);
        }
        NqHostGadPress(field);
        NqHostGadDragFloat(field, f.finite, FALSE);
        event(field, NqOGM_ACCEPT);
        ASSERT_EQ(NqObjectLayerCount(prims), before + 1);
        NqOBJ *made = NqObjectLayerGet(prims, before);
        EXPECT_TRUE(NqObjectIsOfKind(made, f.made));
        NqFLOAT value = 0;
        NqGetAttrs(made, f.made == NqCLID_MEASURE ? NqMEASUREA_Length : NqAMEA_Angle, &value, NqTAG_END);
        EXPECT_NEAR(value, f.finite, 1e-9);
        NqIaBarStop(statusbar);
    }
}

} // namespace
