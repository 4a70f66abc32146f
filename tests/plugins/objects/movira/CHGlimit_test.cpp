// The link-limit and link-force gadgets of the loaded plug-in: their fields and what an edit
// reports, the rotation sliders and the range diagram as its window records it, the check boxes
// that hide the fields, the modulation selectors, and the refreshers from a layer's selection of
// links (and of objects without the attribute).
#include <math.h>

#include <string>
#include <vector>

#include "chg_fixture.h"
#include "chrono/chlinks.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqrecdc.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqdc.h"
#include "oops/nqidle.h"
#include "oops/nqmx.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHGlimit.h"
#include "plugins/objects/movira/CHGlinkforce.h"
#include "plugins/objects/movira/CHGselect.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRfunedit.h"
#include "plugins/objects/movira/CHRlink.h"

namespace {

using namespace chrono;

constexpr double PI = 3.141592653589793;

// Fixture for the limit and force gadgets. Tests find widgets by their label and read them back
// through attributes. They keep to one gadget in the window at a time and delete it at the end,
// because the helpers take the first match and the slider tests go by position.
class LinkGadgetsTest : public ChgTest {
  protected:
    // Set in the constructor, so the flag is in place before SetUp() calls the base class.
    LinkGadgetsTest() { load_plugins = true; }
    NqOBJ *list = nullptr;
    void SetUp() override
    {
        ChgTest::SetUp();
        // These tests count reports by their code and do not look at numbers carried with them.
        // The vector gadget's test sets 3 instead.
        doubles_per_report = 0;
        // The selection list goes to the gadget refreshers, while the setters take the layer
        // `prims` itself.
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        ASSERT_NE(list, nullptr);
    }
    // Mode 1 is the rotation limit, 2 the polar one and 0 the linear one. The result is null if
    // the gadget can't be made, and the caller deletes it.
    NqOBJ *limit_gadget(int mode)
    {
        NqOBJ *g = (NqOBJ *)NqObjectCreate(ChCLID_CHGLIMIT, NqWGA_Parent, window, CHGLIMITA_Mode, NqIntToWord(mode),
                                           NqTAG_END);
        if (g) listen(g);
        return g;
    }
    // Gives the gadget's own limit, not a copy, so a test that wants the state before an edit must
    // copy it first.
    static ChLinkLimit *limit_of(NqOBJ *g)
    {
        ChLinkLimit *l = nullptr;
        NqGetAttrs(g, CHGLIMITA_Limit, &l, NqTAG_END);
        return l;
    }
    static ChLinkForce *force_of(NqOBJ *g)
    {
        ChLinkForce *f = nullptr;
        NqGetAttrs(g, CHGLINKFORCEA_Force, &f, NqTAG_END);
        return f;
    }
    // The gadget of the window whose text is `label`.
    NqOBJ *field(const std::string &label)
    {
        // Float fields are searched first, then check boxes, then function selectors, and the
        // first match wins. The whole text must match, so the trailing space in "low " counts.
        // Hidden widgets are found too. Without a match the test is marked as failed but goes on
        // with a null pointer.
        for (NqCLID clid : {NqCLID_FLOATGADGET, NqCLID_CHECKBOX, ChCLID_CHGFUNCTIONS})
            for (NqOBJ *w : widgets(clid)) {
                const char *t = nullptr;
                NqGetAttrs(w, NqGA_Text, &t, NqTAG_END);
                if (t && label == t) return w;
            }
        ADD_FAILURE() << "no " << label;
        return nullptr;
    }
    static NqINT level(NqOBJ *slider)
    {
        // No level used here comes near -999, so a slider that doesn't answer makes the comparison
        // fail.
        NqINT l = -999;
        NqGetAttrs(slider, NqGSLA_Level, &l, NqTAG_END);
        return l;
    }
    static bool shown(NqOBJ *w) { return NqSendMsgA3(w, NqWGM_ISVISIBLE, NULL, NULL, NULL) != NULL; }
    size_t reports_of(NqINT code) const
    {
        // Counts since the last reports_seen.clear(); the comparison adds 1 for a matching code
        // and 0 otherwise.
        size_t n = 0;
        for (const Report &r : reports_seen) n += r.code == code;
        return n;
    }
    // A link at the top of the layer, selected (or a body, which has no limits).
    NqOBJ *selected(NqCLID clid)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        if (!o) return nullptr;
        // Inserted first, then selected. Selecting adds to the selection, so two calls leave both
        // objects selected, the second one last. A test that wants one object alone clears the
        // selection before.
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, o);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        return o;
    }
};

TEST_F(LinkGadgetsTest, ARotationLimitShowsDegreesAndItsSector)
{
    NqOBJ *g = limit_gadget(1);
    ASSERT_NE(g, nullptr);
    ChLinkLimit l;
    l.Set_active(true);
    l.Set_max(PI / 2);
    l.Set_min(-PI / 4);
    NqSetAttrs(g, CHGLIMITA_Limit, &l, NqTAG_END);
    // A different address with the same values: the gadget keeps its own limit, so the local one
    // isn't what the slider changes below.
    EXPECT_NE(limit_of(g), &l);
    EXPECT_EQ(limit_of(g)->Get_min(), -PI / 4);
    const std::vector<NqOBJ *> sliders = widgets(NqCLID_SLIDER);
    ASSERT_EQ(sliders.size(), 2u);
    // The sliders come minimum first. They show whole degrees, -PI/4 as -45 and PI/2 as 90, while
    // the two float fields show the same stops in radians.
    EXPECT_EQ(level(sliders[0]), -45);
    EXPECT_EQ(level(sliders[1]), 90);
    EXPECT_EQ(float_of(field("low ")), -PI / 4);
    EXPECT_EQ(float_of(field("high")), PI / 2);
    // The diagram window redrawn as the host asks: disc, sector, outline, shadow.
    NqOBJ *diagram = widgets(NqCLID_WINDOW).front();
    NqOBJ *dc = nullptr;
    NqINT w = 0, h = 0;
    NqGetAttrs(diagram, NqWA_DrawContext, &dc, NqWGA_Width, &w, NqWGA_Height, &h, NqTAG_END);
    ASSERT_NE(dc, nullptr);
    // The expected points below use centre 26 and radii 22 and 23, which hold for this size of 50.
    ASSERT_EQ(w, 50);
    // Drops what was drawn before, so the count covers this one redraw.
    NqRecDCClear(dc);
    NqSendMsgA3(diagram, NqWM_REFRESHWINDOW, NULL, NULL, NULL);
    std::vector<const NqDRAWCALL *> shapes;
    for (int i = 0; i < NqRecDCCount(dc); i++)
        if (NqRecDCCall(dc, i)->method != NqDCM_SETCOLORRGBA) shapes.push_back(NqRecDCCall(dc, i));
    ASSERT_EQ(shapes.size(), 4u);
    const NqINT methods[4] = {NqDCM_POLYFILL, NqDCM_POLYFILL, NqDCM_POLY, NqDCM_POLY};
    // The sector has 21 points: 20 along the arc and the centre as the last one.
    const int counts[4] = {20, 21, 20, 10};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(shapes[i]->method, methods[i]) << i;
        EXPECT_EQ(shapes[i]->count, counts[i]) << i;
    }
    const Nq2DPOINT *sector = shapes[1]->points;
    // The arc starts at the minimum. For -45 degrees both coordinates come to about 41.56 before
    // the cast. The sine is subtracted because y grows downwards on the screen, so a negative
    // angle lies below the centre.
    EXPECT_EQ(sector[0].x, (NqWORD)(26 + 22 * cos(-PI / 4)));
    EXPECT_EQ(sector[0].y, (NqWORD)(26 - 22 * sin(-PI / 4)));
    // The arc ends at the maximum: 90 degrees is straight above the centre, at (26, 4).
    EXPECT_EQ(sector[19].x, (NqWORD)(26 + 22 * cos(PI / 2)));
    EXPECT_EQ(sector[19].y, (NqWORD)(26 - 22 * sin(PI / 2)));
    EXPECT_EQ(sector[20].x, 26);
    EXPECT_EQ(sector[20].y, 26);
    const Nq2DPOINT *circle = shapes[0]->points;
    // Point 5 of 20 is a quarter of the way round, at (26, 49). The disc adds the sine where the
    // sector subtracts it, so its points run the other way on the screen.
    EXPECT_EQ(circle[5].x, (NqWORD)(26 + 23 * cos(2 * PI * 5 / 20)));
    EXPECT_EQ(circle[5].y, (NqWORD)(26 + 23 * sin(2 * PI * 5 / 20)));
    // A slider moved sets the stop in whole degrees.
    reports_seen.clear();
    NqHostGadDragInt(sliders[1], 30);
    NqHostGadRelease(sliders[1]);
    // 30 degrees is about 0.5236 radians. The comparison is exact, so the expected value is
    // written as a product and a quotient in this order; another order could differ in the last
    // bit.
    EXPECT_EQ(limit_of(g)->Get_max(), 30 * 6.283185307179586 / 360.0);
    EXPECT_EQ(level(sliders[1]), 30);
    EXPECT_EQ(reports_of(CHGLIMITM_CHANGED), 1u);
    NqObjectDelete(g);
}

TEST_F(LinkGadgetsTest, AMinimumAboveTheMaximumRunsTheSectorClockwise)
{
    NqOBJ *dc = (NqOBJ *)NqObjectCreate(NqCLID_RECDRAWCONTEXT, NqTAG_END);
    ASSERT_NE(dc, nullptr);
    // Draws straight into a recording context, without a gadget. The minimum is passed before the
    // maximum, here 90 and -45 degrees.
    ChrDrawLimitDiagram(dc, 50, 50, PI / 2, -PI / 4);
    // Here the index counts colour changes too, so the sector, second among the shapes, is call 3.
    const NqDRAWCALL *sector = NqRecDCCall(dc, 3);
    ASSERT_EQ(sector->count, 21);
    // From the top (90 degrees) down through 0 to -45 degrees: x grows, y grows on screen.
    EXPECT_EQ(sector->points[0].x, 26);
    EXPECT_EQ(sector->points[0].y, 4);
    EXPECT_EQ(sector->points[19].x, (NqWORD)(26 + 22 * cos(-PI / 4)));
    EXPECT_EQ(sector->points[19].y, (NqWORD)(26 - 22 * sin(-PI / 4)));
    // Neighbouring points tell the direction. Counter-clockwise from 90 degrees the arc would pass
    // 270, where y reaches 48, and climb back to 41 at the end, so y would fall somewhere. Equal
    // values are allowed because two points can land on the same pixel row.
    for (int k = 1; k < 20; k++) EXPECT_GE(sector->points[k].y, sector->points[k - 1].y) << k;
    NqObjectDelete(dc);
}

TEST_F(LinkGadgetsTest, AStopSliderReleasedWhereItStoodReportsNothingAndADragReportsOnce)
{
    NqOBJ *g = limit_gadget(1);
    ASSERT_NE(g, nullptr);
    ChLinkLimit stops;
    stops.Set_active(true);
    stops.Set_min(-1); // -57.3 degrees: the slider shows -57
    stops.Set_max(0.5);
    NqSetAttrs(g, CHGLIMITA_Limit, &stops, NqTAG_END);
    NqOBJ *slider = widgets(NqCLID_SLIDER).front();
    reports_seen.clear();
    // A press, a release and a loss of focus without a drag. If the release wrote the slider's
    // level back, -57 degrees would turn the stop from -1 into about -0.9948.
    NqHostGadPress(slider);
    NqHostGadRelease(slider);
    NqHostGadLeave(slider);
    EXPECT_EQ(reports_of(CHGLIMITM_CHANGED), 0u);
    EXPECT_EQ(limit_of(g)->Get_min(), -1) << "not rounded to whole degrees";
    NqHostGadPress(slider);
    // Two drags before one release: a single report is expected, and the stop ends at the last
    // level, -20 degrees.
    NqHostGadDragInt(slider, -30);
    NqHostGadDragInt(slider, -20);
    NqHostGadRelease(slider);
    EXPECT_EQ(reports_of(CHGLIMITM_CHANGED), 1u);
    EXPECT_EQ(limit_of(g)->Get_min(), -20 * 6.283185307179586 / 360.0);
    NqObjectDelete(g);
}

TEST_F(LinkGadgetsTest, SlidersOfALinearOrPolarLimitChangeNothing)
{
    for (int mode : {0, 2}) {
        reports_seen.clear();
        NqOBJ *g = limit_gadget(mode);
        // Copied by value, because limit_of() points at the limit the gadget goes on using;
        // comparing that pointer with itself would prove nothing.
        const ChLinkLimit before(*limit_of(g));
        NqOBJ *slider = widgets(NqCLID_SLIDER).back();
        // The last slider is the maximum. In mode 1 this drag would set it to 30 degrees; in these
        // modes the drag is reported but the limit stays equal to the copy.
        NqHostGadDragInt(slider, 30);
        EXPECT_EQ(reports_of(CHGLIMITM_CHANGED), 1u) << mode;
        EXPECT_TRUE(*limit_of(g) == before) << mode;
        NqObjectDelete(g);
    }
}

TEST_F(LinkGadgetsTest, TheLimitsFieldsWriteWhatTheLimitTakes)
{
    NqOBJ *g = limit_gadget(0);
    // The limit is made active before the fields are used, since an inactive limit hides them.
    NqHostGadChooseInt(field("active limits..."), 1);
    EXPECT_TRUE(limit_of(g)->Get_active());
    reports_seen.clear();
    // The rows run in order on one gadget and build on each other. The refused "-1" expects the
    // 0.25 typed earlier, and the refused "nan" expects -1.5. Moving a row can change what later
    // rows must expect. `read` is the getter for the field, and `expected` must hold for both the
    // limit and the field.
    const struct {
        const char *field, *text;
        double (ChLinkLimit::*read)() const;
        double expected;
        size_t reports;
    } rows[] = {
        {"high", "2.5", &ChLinkLimit::Get_max, 2.5, 1},
        {"low ", "-1.5", &ChLinkLimit::Get_min, -1.5, 1},
        {"cush.hi", "0.25", &ChLinkLimit::Get_maxCushion, 0.25, 1},
        {"cush.lo", "0.5", &ChLinkLimit::Get_minCushion, 0.5, 1},
        {"elas.hi", "0.7", &ChLinkLimit::Get_maxElastic, 0.7, 1},
        {"cu.K lo", "20", &ChLinkLimit::Get_Kmin, 20, 1},
        {"cu.R hi", "3", &ChLinkLimit::Get_Rmax, 3, 1},
        // Values the limit refuses: it keeps what it had and the field shows it again.
        {"elas.lo", "2", &ChLinkLimit::Get_minElastic, 0, 0},
        {"cush.hi", "-1", &ChLinkLimit::Get_maxCushion, 0.25, 0},
        // Typed values that are no numbers are refused by the field.
        {"low ", "nan", &ChLinkLimit::Get_min, -1.5, 0},
        {"high", "inf", &ChLinkLimit::Get_max, 2.5, 0},
        // The same value typed again.
        {"high", "2.5", &ChLinkLimit::Get_max, 2.5, 0},
    };
    for (const auto &r : rows) {
        reports_seen.clear();
        NqOBJ *f = field(r.field);
        NqHostGadType(f, r.text);
        // The typed text is committed by the release, so the limit, the field and the reports are
        // checked after it.
        NqHostGadRelease(f);
        EXPECT_EQ((limit_of(g)->*r.read)(), r.expected) << r.field << " " << r.text;
        EXPECT_EQ(float_of(f), r.expected) << r.field << " " << r.text;
        EXPECT_EQ(reports_of(CHGLIMITM_CHANGED), r.reports) << r.field << " " << r.text;
    }
    // A press and a loss of focus without typing report nothing.
    reports_seen.clear();
    NqHostGadPress(field("high"));
    NqHostGadLeave(field("high"));
    EXPECT_EQ(reports_of(CHGLIMITM_CHANGED), 0u);
    NqObjectDelete(g);
}

TEST_F(LinkGadgetsTest, UncheckingTheLimitHidesItsFields)
{
    NqOBJ *g = limit_gadget(0);
    ChLinkLimit l;
    l.Set_active(true);
    l.Set_max(3);
    NqSetAttrs(g, CHGLIMITA_Limit, &l, NqTAG_END);
    NqSendMsgA3(window, NqWGM_REALIZE, NULL, NULL, NULL);
    // Checked before the box is cleared; otherwise fields that were not visible in the first place
    // would pass the checks for hidden ones below.
    EXPECT_TRUE(shown(field("high")));
    reports_seen.clear();
    NqHostGadChooseInt(field("active limits..."), 0);
    EXPECT_FALSE(limit_of(g)->Get_active());
    EXPECT_EQ(reports_of(CHGLIMITM_CHANGED), 1u);
    for (const char *f : {"low ", "high", "elas.lo", "cu.R hi"}) EXPECT_FALSE(shown(field(f))) << f;
    // Hiding the fields doesn't reset the stops: the maximum of 3 is still there when the limit is
    // switched on again.
    EXPECT_EQ(limit_of(g)->Get_max(), 3.0);
    NqObjectDelete(g);
}

TEST_F(LinkGadgetsTest, TheLimitRefresherShowsTheLastLinkAndKeepsItsLimitWithoutOne)
{
    NqOBJ *g = limit_gadget(1);
    // Both links stay selected, with b last, so the refresher has to show the 2 of b and not the 1
    // of a.
    NqOBJ *a = selected(ChCLID_LINK), *b = selected(ChCLID_LINK);
    ASSERT_TRUE(a && b);
    ChLinkLimit la, lb;
    la.Set_max(1);
    lb.Set_max(2);
    NqSetAttrs(a, ChLINKA_LimitX, &la, NqTAG_END);
    NqSetAttrs(b, ChLINKA_LimitX, &lb, NqTAG_END);
    // The mark is set beforehand, so the 0 read below shows that the refresher clears it. The mode
    // goes the same way: the gadget is made with 1 and the refresher for LimitX puts it to 0.
    NqSetAttrs(g, NqGA_Conflict, NqIntToWord(1), NqTAG_END);
    NqOWuSetCHLimitGad(list, g, ChLINKA_LimitX, 0, 0);
    EXPECT_EQ(limit_of(g)->Get_max(), 2.0);
    NqINT conflict = -1, mode = -1;
    NqGetAttrs(g, NqGA_Conflict, &conflict, CHGLIMITA_Mode, &mode, NqTAG_END);
    EXPECT_EQ(conflict, 0);
    EXPECT_EQ(mode, 0);
    // A selection of a body alone: the gadget keeps its limit and its mode.
    NqSetAttrs(g, CHGLIMITA_Mode, NqIntToWord(1), NqTAG_END);
    NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    selected(ChCLID_BODY);
    NqOWuSetCHLimitGad(list, g, ChLINKA_LimitX, 0, 0);
    EXPECT_EQ(limit_of(g)->Get_max(), 2.0);
    NqGetAttrs(g, CHGLIMITA_Mode, &mode, NqTAG_END);
    EXPECT_EQ(mode, 1);
    NqObjectDelete(g);
}

TEST_F(LinkGadgetsTest, TheSettersWriteTheSelectedLinksAndRefuseHugeValues)
{
    NqOBJ *a = selected(ChCLID_LINK), *b = selected(ChCLID_LINK);
    ASSERT_TRUE(a && b);
    // Reads the link anew at each call, because a write or an undo may replace its limit. The -1
    // for a missing limit matches none of the expected values.
    auto max_of = [](NqOBJ *link) {
        ChLinkLimit *l = nullptr;
        NqGetAttrs(link, ChLINKA_LimitX, &l, NqTAG_END);
        return l ? l->Get_max() : -1;
    };
    auto k_of = [](NqOBJ *link) {
        ChLinkForce *f = nullptr;
        NqGetAttrs(link, ChLINKA_ForceX, &f, NqTAG_END);
        return f ? f->Get_K() : -1;
    };
    ChLinkLimit l;
    l.Set_max(2);
    // One call writes to both selected links.
    NqOWuSetCHLimit(prims, ChLINKA_LimitX, &l);
    EXPECT_EQ(max_of(a), 2.0);
    EXPECT_EQ(max_of(b), 2.0);
    ChLinkForce f;
    f.Set_K(7);
    NqOWuSetCHLinkforce(prims, ChLINKA_ForceX, &f);
    EXPECT_EQ(k_of(b), 7.0);
    // A stop or a stiffness beyond the largest value is refused with one report.
    reports().clear();
    NqValueReportsRestart();
    ChLinkLimit huge;
    huge.Set_max(1e300);
    NqOWuSetCHLimit(prims, ChLINKA_LimitX, &huge);
    // Two links are selected but one report is expected, so a refusal is reported per call and not
    // per link. Both links keep their values.
    EXPECT_EQ(reports().size(), 1u);
    EXPECT_EQ(max_of(a), 2.0);
    reports().clear();
    ChLinkForce stiff;
    stiff.Set_K(1e300);
    NqOWuSetCHLinkforce(prims, ChLINKA_ForceX, &stiff);
    EXPECT_EQ(reports().size(), 1u);
    EXPECT_EQ(k_of(a), 7.0);
    // Each write is one undo step.
    EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_EQ(k_of(a), 0.0);
    EXPECT_EQ(max_of(a), 2.0);
    EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_EQ(max_of(b), 1.0);
}

TEST_F(LinkGadgetsTest, AStoredLimitKeepsItsCushionsAndPolarFunction)
{
    ChLinkLimit l;
    l.Set_minCushion(0.1);
    l.Set_maxCushion(0.2);
    // The ramp is handed over to the limit; the test doesn't delete it.
    l.SetPolar_Max(new ChFunction_Ramp(1, 2));
    ChLinkLimit copy(l);
    EXPECT_TRUE(copy == l);
    // The copy has its own function object, which still counts as equal. The ramp starts at 1 with
    // slope 2, so at 1 it gives 1 + 2 * 1 = 3.
    EXPECT_NE(copy.GetPolar_Max(), l.GetPolar_Max());
    EXPECT_EQ(copy.GetPolar_Max()->Get_y(1), 3.0);
    // A null function is refused by an exception, a bad cushion by a false result. NAN needs a
    // case of its own because a plain "less than zero" check is false for it.
    EXPECT_THROW(l.SetPolar_Max(nullptr), ChException);
    EXPECT_FALSE(l.Set_minCushion(-1));
    EXPECT_FALSE(l.Set_maxCushion(NAN));
}

TEST_F(LinkGadgetsTest, APolarLimitsFunctionIsADuplicateOfTheSelectors)
{
    NqOBJ *g = limit_gadget(2);
    NqOBJ *sel = field("polar max rotation");
    ASSERT_NE(sel, nullptr);
    ChFunction_Sine sine;
    NqSetAttrs(sel, CHGFUNCTA_Function, &sine, NqTAG_END);
    ChFunction *own = nullptr;
    NqGetAttrs(sel, CHGFUNCTA_Function, &own, NqTAG_END);
    reports_seen.clear();
    // Sends the selector's change message by hand, as if its function had been edited. The gadget
    // must answer with one report and take over the function.
    NqSendMsgA3(sel, NqWGM_DOMAP, NqIntToWord(CHGFUNCTM_CHANGED), NULL, own);
    EXPECT_EQ(reports_of(CHGLIMITM_CHANGED), 1u);
    ASSERT_EQ(limit_of(g)->GetPolar_Max()->Get_Type(), FUNCT_SINE);
    // Two separate objects, so the selector can change or delete its function without touching the
    // limit's.
    EXPECT_NE(limit_of(g)->GetPolar_Max(), own);
    NqObjectDelete(g);
}

// A link's motion law in an object-bound selector: set through it, then changed in its editor.
TEST_F(LinkGadgetsTest, ALinksMotionLawIsSetAndEditedThroughItsSelector)
{
    NqOBJ *link = selected(ChCLID_LINK);
    ASSERT_NE(link, nullptr);
    const double x = 0.5;
    // Bound to the link's MotionX attribute, so it reads and writes the law there. The position
    // goes in by address; at 0.5 the ramp set below gives 1 + 2 * 0.5 = 2, the value the float
    // field must show.
    NqOBJ *s = (NqOBJ *)NqObjectCreate(ChCLID_CHGFUNCTIONS, NqWGA_Parent, window, NqGA_Text, "motion x",
                                       CHGFUNCTA_Object, link, CHGFUNCTA_FunctionTag, NqIntToWord(ChLINKA_MotionX),
                                       CHGFUNCTA_CurrentX, &x, NqTAG_END);
    ASSERT_NE(s, nullptr);
    // Asks the link each time. Edits and undos can replace the function, so a pointer kept across
    // them might be stale.
    auto law = [&] {
        ChFunction *f = nullptr;
        NqGetAttrs(link, ChLINKA_MotionX, &f, NqTAG_END);
        return f;
    };
    // Inside this test the name hides the fixture's shown(), which tests visibility.
    auto shown = [&] {
        ChFunction *f = nullptr;
        NqGetAttrs(s, CHGFUNCTA_Function, &f, NqTAG_END);
        return f;
    };
    auto kind_text = [&] {
        const char *t = nullptr;
        NqGetAttrs(widgets(NqCLID_TEXT).front(), NqGTA_Text, &t, NqTAG_END);
        return std::string(t ? t : "");
    };
    // A new link has no law: the selector shows none.
    EXPECT_EQ(law(), nullptr);
    EXPECT_EQ(shown(), nullptr);

    ChFunction_Ramp ramp(1, 2);
    NqSetAttrs(s, CHGFUNCTA_Function, &ramp, NqTAG_END);
    ASSERT_EQ(law()->Get_Type(), FUNCT_RAMP);
    // The link holds a duplicate of the local ramp, and the bound selector shows the link's own
    // object, not another copy.
    EXPECT_NE(law(), &ramp);
    EXPECT_EQ(shown(), law());
    EXPECT_EQ(kind_text(), "ramp");
    NqFLOAT value = 0;
    NqGetAttrs(widgets(NqCLID_FLOATGADGET).front(), NqFLGA_Float, &value, NqTAG_END);
    EXPECT_EQ(value, 2.0);

    NqOBJ *e = (NqOBJ *)NqSendMsgA3(s, CHGFUNCTM_EDIT, NULL, NULL, NULL);
    ASSERT_NE(e, nullptr);
    NqOBJ *kinds = nullptr;
    for (NqOBJ *c : widgets(NqCLID_CYCLE, e)) {
        const char *tip = nullptr;
        NqGetAttrs(c, NqGA_ToolTip, &tip, NqTAG_END);
        // The editor's cycle gadgets are told apart by their tool tip.
        if (tip && std::string(tip) == "Select the wished function") kinds = c;
    }
    ASSERT_NE(kinds, nullptr);
    NqHostGadChooseInt(kinds, 2);
    ASSERT_EQ(law()->Get_Type(), FUNCT_SINE);
    // The selector is told to update, so that its text follows the kind chosen in the editor.
    NqSendMsgA3(s, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_EQ(shown(), law());
    EXPECT_EQ(kind_text(), "sine");
    // A typed amplitude changes the law in place.
    NqOBJ *amp = nullptr;
    for (NqOBJ *g : widgets(NqCLID_FLOATGADGET, e)) {
        const char *t = nullptr;
        NqGetAttrs(g, NqGA_Text, &t, NqTAG_END);
        if (t && std::string(t) == "amp") amp = g;
    }
    ASSERT_NE(amp, nullptr);
    ASSERT_TRUE(NqHostGadType(amp, "3"));
    NqHostGadRelease(amp);
    ASSERT_EQ(law()->Get_Type(), FUNCT_SINE);
    EXPECT_EQ(dynamic_cast<ChFunction_Sine *>(law())->Get_amp(), 3.0);
    // Each edit is one undo step: the amplitude, the kind, the ramp set before.
    EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    ASSERT_NE(law(), nullptr);
    ASSERT_EQ(law()->Get_Type(), FUNCT_SINE);
    // A sine fresh from the kind list has amplitude 1, so the first undo goes back to that and not
    // to the ramp.
    EXPECT_EQ(dynamic_cast<ChFunction_Sine *>(law())->Get_amp(), 1.0);
    EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    ASSERT_NE(law(), nullptr);
    EXPECT_EQ(law()->Get_Type(), FUNCT_RAMP);
    EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_EQ(law(), nullptr);
    NqSendMsgA3(e, NqWM_CLOSEWINDOW, NULL, NULL, NULL);
    // The idle work is run until none is left before the selector is asked for its editor.
    while (NqAppDoIdle(app)) {}
    // Starts as a pointer that isn't null, so the null expected below must come from the
    // selector's answer.
    NqOBJ *open = (NqOBJ *)1;
    NqGetAttrs(s, CHGFUNCTA_Editor, &open, NqTAG_END);
    EXPECT_EQ(open, nullptr);
    NqObjectDelete(s);
}

// ---- the force ----

class LinkForceTest : public LinkGadgetsTest {
  protected:
    NqOBJ *force_gadget()
    {
        NqOBJ *g = (NqOBJ *)NqObjectCreate(ChCLID_CHGLINKFORCE, NqWGA_Parent, window, NqTAG_END);
        if (g) listen(g);
        return g;
    }
};

TEST_F(LinkForceTest, UncheckingHidesTheSixFieldsAndKeepsTheValues)
{
    NqOBJ *g = force_gadget();
    ASSERT_NE(g, nullptr);
    ChLinkForce f;
    f.Set_active(true);
    f.Set_iforce(1), f.Set_K(2), f.Set_R(3);
    NqSetAttrs(g, CHGLINKFORCEA_Force, &f, NqTAG_END);
    NqSendMsgA3(window, NqWGM_REALIZE, NULL, NULL, NULL);
    // Three number fields and three modulation selectors; field() finds both kinds by label.
    const char *six[] = {"imposed force",         "dof stiffness K", "dof damping R",
                         "force time-modulation", "K modulation",    "R modulation"};
    for (const char *name : six) EXPECT_TRUE(shown(field(name))) << name;
    NqHostGadChooseInt(field("active forces..."), 0);
    EXPECT_FALSE(force_of(g)->Get_active());
    for (const char *name : six) EXPECT_FALSE(shown(field(name))) << name;
    NqHostGadChooseInt(field("active forces..."), 1);
    for (const char *name : six) EXPECT_TRUE(shown(field(name))) << name;
    EXPECT_EQ(float_of(field("imposed force")), 1.0);
    EXPECT_EQ(float_of(field("dof stiffness K")), 2.0);
    EXPECT_EQ(float_of(field("dof damping R")), 3.0);
    // One report for switching off and one for switching on. The count was not cleared before, so
    // setting the force by attribute reported nothing.
    EXPECT_EQ(reports_of(CHGLINKFORCEM_CHANGED), 2u);
    // Typed values: a new one reports, a refused one does not.
    reports_seen.clear();
    type(field("dof damping R"), 4);
    EXPECT_EQ(force_of(g)->Get_R(), 4.0);
    NqHostGadType(field("imposed force"), "inf");
    NqHostGadRelease(field("imposed force"));
    EXPECT_EQ(force_of(g)->Get_iforce(), 1.0);
    // Covers both edits: the 4 typed for R reports, the refused "inf" doesn't.
    EXPECT_EQ(reports_of(CHGLINKFORCEM_CHANGED), 1u);
    NqObjectDelete(g);
}

TEST_F(LinkForceTest, ANewModulationIsReportedOnceWithADuplicate)
{
    NqOBJ *g = force_gadget();
    NqOBJ *sel = field("K modulation");
    ASSERT_NE(sel, nullptr);
    // The selector's editor makes its own copy a sine.
    NqSendMsgA3(sel, CHGFUNCTM_EDIT, NULL, NULL, NULL);
    NqOBJ *editor = nullptr;
    NqGetAttrs(sel, CHGFUNCTA_Editor, &editor, NqTAG_END);
    ASSERT_NE(editor, nullptr);
    NqOBJ *kinds = nullptr;
    for (NqOBJ *c : widgets(NqCLID_CYCLE, editor)) {
        const char *tip = nullptr;
        NqGetAttrs(c, NqGA_ToolTip, &tip, NqTAG_END);
        if (tip && std::string(tip) == "Select the wished function") kinds = c;
    }
    ASSERT_NE(kinds, nullptr);
    reports_seen.clear();
    // Entry 2 is the sine. One choice must give one report, although it passes from the editor
    // through the selector to the gadget.
    NqHostGadChooseInt(kinds, 2);
    EXPECT_EQ(reports_of(CHGLINKFORCEM_CHANGED), 1u);
    ChFunction *own = nullptr;
    NqGetAttrs(sel, CHGFUNCTA_Function, &own, NqTAG_END);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Get_Type(), FUNCT_SINE);
    ASSERT_EQ(force_of(g)->Get_modul_K()->Get_Type(), FUNCT_SINE);
    EXPECT_NE(force_of(g)->Get_modul_K(), own);
    // The other modulation is still the constant it began with, so the change went to K alone.
    EXPECT_EQ(force_of(g)->Get_modul_R()->Get_Type(), FUNCT_CONST);
    NqObjectDelete(editor);
    NqObjectDelete(g);
}

TEST_F(LinkForceTest, TheForceRefresherShowsTheLastLinkAndKeepsItsForceWithoutOne)
{
    NqOBJ *g = force_gadget();
    NqOBJ *a = selected(ChCLID_LINK), *b = selected(ChCLID_LINK);
    ChLinkForce fa, fb;
    fa.Set_K(10);
    fb.Set_K(20);
    NqSetAttrs(a, ChLINKA_ForceX, &fa, NqTAG_END);
    NqSetAttrs(b, ChLINKA_ForceX, &fb, NqTAG_END);
    NqOWuSetCHLinkforceGad(list, g, ChLINKA_ForceX, 0, 0);
    EXPECT_EQ(force_of(g)->Get_K(), 20.0);
    EXPECT_EQ(float_of(field("dof stiffness K")), 20.0);
    // Cleared first, since selected() adds to the selection and the links would still count.
    NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    selected(ChCLID_BODY);
    NqOWuSetCHLinkforceGad(list, g, ChLINKA_ForceX, 0, 0);
    EXPECT_EQ(force_of(g)->Get_K(), 20.0);
    NqObjectDelete(g);
}

TEST_F(LinkForceTest, WithoutAWindowNeitherGadgetIsMade)
{
    reports().clear();
    EXPECT_EQ(NqObjectCreate(ChCLID_CHGLINKFORCE, NqTAG_END), nullptr);
    EXPECT_EQ(NqObjectCreate(ChCLID_CHGLIMIT, NqTAG_END), nullptr);
    std::string all;
    // reports() holds the text messages, while reports_seen holds what the gadgets sent; the
    // leading :: picks the type of the former. The texts are joined, so neither their order nor
    // further messages matter.
    for (const ::Report &r : reports()) all += r.text + "|";
    EXPECT_NE(all.find("No window for linkforce gadget"), std::string::npos) << all;
    EXPECT_NE(all.find("No window for limit gadget"), std::string::npos) << all;
}

} // namespace
