// The analytic tools loaded from the build's plug-in folder: the group "Analytic" with its tools
// in order, each creation tool's start, macro options, name and icon, a recorded start replayed
// in a fresh scene, and the entry on hosts without the tool class, the status bar or a lathe.
#include <dlfcn.h>

#include "nqia/nqiagad.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqpyramid.h"
#include "plugins/tools/analytictools/i3ialathe.h"
#include "plugins/tools/analytictools/i3iatube.h"
#include "plugins/tools/analytictools/n3ialathe.h"
#include "plugins/tools/analytictools/n3iatube.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "plugins/tools/analytictools/nqiatube.h"
#include "plugins/tools/analytictools/nqtubetol.h"
#include "support/app_fixture.h"
#include "../ctool_checks.h"

namespace {

using ctooltest::Row;

constexpr NqINT Id = NqIAA_Identifier;
constexpr NqINT Type = NqIARA_Type, Extruded = NqIARA_Extruded, Phase = NqIARA_AcceptPhase,
                NonUnified = NqIARA_NonUnified;

const Row rows[] = {
    {1833,
     1400,
     {{{Type, 0}, {Extruded, 1}, {Phase, 1}}, {{NonUnified, 1}, {Id, 1833}}},
     {{Type, 0}, {Extruded, 1}, {Phase, 1}, {NonUnified, 1}, {Id, 1833}},
     "Cube",
     "Create Analytic Cube",
     "Analytic Cube",
     "Analytic Cube"},
    {1835,
     1400,
     {{{Type, 0}, {NqIARA_Filled, 1}}, {{Extruded, 0}, {NonUnified, 1}, {Id, 1835}}},
     {{Type, 0}, {NqIARA_Filled, 1}, {Extruded, 0}, {NonUnified, 1}, {Id, 1835}},
     "Rectangle",
     "Create Analytic Rectangle",
     "Analytic Rectangle",
     "Analytic Rectangle"},
    {1837,
     1400,
     {{{Type, 0}, {Extruded, 1}, {Phase, 2}}, {{NonUnified, 1}, {Id, 1837}}},
     {{Type, 0}, {Extruded, 1}, {Phase, 2}, {NonUnified, 1}, {Id, 1837}},
     "Pyramid",
     "Create Analytic Pyramid",
     "Analytic Pyramid",
     "Analytic Pyramid"},
    {1847,
     1400,
     {{{Type, 0}, {Extruded, 1}, {Phase, 3}}, {{NonUnified, 1}, {Id, 1847}}},
     {{Type, 0}, {Extruded, 1}, {Phase, 3}, {NonUnified, 1}, {Id, 1847}},
     "Cut Pyramid",
     "Create Analytic Cut Pyramid",
     "Analytic Cut Pyramid",
     "Analytic Cut Pyramid"},
    {1836,
     1370,
     {{{123503, 0}, {123517, 1}, {Id, 1836}}},
     {{123503, 0}, {123517, 1}, {Id, 1836}},
     "Sphere",
     "Create Analytic Sphere",
     "Analytic Sphere",
     "Analytic Sphere"},
    {1830,
     1401,
     {{{144509, 0}}, {{144507, 0}, {144537, 1}, {Id, 1830}}},
     {{144507, 0}, {144509, 0}, {144537, 1}, {Id, 1830}},
     "Circle",
     "Create Analytic Circle",
     "Analytic Circle",
     "Analytic Circle"},
    {1834,
     1401,
     {{{144508, 1}, {144513, 1}}, {{144507, 0}, {144537, 1}, {Id, 1834}}},
     {{144507, 0}, {144508, 1}, {144513, 1}, {144537, 1}, {Id, 1834}},
     "Cylinder",
     "Create Analytic Cylinder",
     "Analytic Cylinder",
     "Analytic Cylinder"},
    {1831,
     1401,
     {{{144508, 1}, {144513, 2}}, {{144507, 0}, {144537, 1}, {Id, 1831}}},
     {{144507, 0}, {144508, 1}, {144513, 2}, {144537, 1}, {Id, 1831}},
     "Cone",
     "Create Analytic Cone",
     "Analytic Cone",
     "Analytic Cone"},
    {1848,
     1401,
     {{{144508, 1}, {144513, 3}}, {{144507, 0}, {144537, 1}, {Id, 1848}}},
     {{144507, 0}, {144508, 1}, {144513, 3}, {144537, 1}, {Id, 1848}},
     "Cut Cone",
     "Create Cut Analytic Cone",
     "Analytic Cut Cone",
     "Analytic Cut Cone"},
    {1838,
     1401,
     {{{144509, 1}}, {{144507, 0}, {144537, 1}, {Id, 1838}}},
     {{144507, 0}, {144509, 1}, {144537, 1}, {Id, 1838}},
     "Disk",
     "Create Analytic Disk",
     "Analytic Disk",
     "Analytic Disk"},
    {1851,
     120,
     {{{120512, 0}}, {{120507, 0}, {120514, 1}, {Id, 1851}}},
     {{120512, 0}, {120508, 1}, {120507, 0}, {120514, 1}, {Id, 1851}},
     "Polygon",
     "Create Analytic Polygon",
     "Analytic Polygon",
     "Analytic Polygon"},
    {1852,
     120,
     {{{120512, 0}}, {{120507, 1}, {120514, 1}, {Id, 1852}}},
     {{120512, 0}, {120508, 1}, {120507, 1}, {120514, 1}, {Id, 1852}},
     "Polymid",
     "Create Analytic Polymid",
     "Analytic Polymid",
     "Analytic Polymid"},
    {1853,
     120,
     {{{120512, 0}, {120515, 1}}, {{120507, 1}, {120514, 1}, {Id, 1853}}},
     {{120512, 0}, {120507, 1}, {120515, 1}, {120514, 1}, {Id, 1853}},
     "Polyhedron",
     "Create Analytic Polyhedron",
     "Analytic Polyhedron",
     "Analytic Polyhedron"},
    {1858,
     1401,
     {{{144508, 2}, {144513, 3}}, {{144507, 0}, {144537, 1}, {Id, 1858}}},
     {{144507, 0}, {144508, 2}, {144513, 3}, {144537, 1}, {Id, 1858}},
     "Hyperboloid",
     "Create Analytic Hyperboloid/Ellipsoid segment",
     "Analytic Hyperboloid/Ellipsoid segment",
     "Analytic Hyperboloid/Ellipsoid segment"},
};

class AnalyticToolsTest : public ctooltest::CToolTest {
  protected:
    const char *plugin() const override { return "nqanalytictools"; }
    NqCLID group() const override { return NqCLID_ANALYTICGROUP; }
};

// The group holds the fourteen tools (the polymid before the polyhedron), then the tube tool,
// then the host's lathe tool; the bars show the tube and lathe gadgets.
TEST_F(AnalyticToolsTest, TheGroupHoldsItsToolsInOrder)
{
    EXPECT_STREQ(NqToolGroupName(NqCLID_ANALYTICGROUP), "Analytic");
    ASSERT_EQ(NqToolGroupToolCount(NqCLID_ANALYTICGROUP), 16);
    for (int i = 0; i < 14; i++) EXPECT_EQ(NqToolGroupTool(NqCLID_ANALYTICGROUP, i), rows[i].clid) << i;
    EXPECT_EQ(NqToolGroupTool(NqCLID_ANALYTICGROUP, 14), NqCLID_TUBETOOL);
    EXPECT_EQ(NqToolGroupTool(NqCLID_ANALYTICGROUP, 15), NqCLID_LATHETOOL);
    for (NqCLID clid : {NqCLID_NUMIATUBEGADGET, NqCLID_IATUBEGADGET, NqCLID_NUMIALATHEGADGET, NqCLID_IALATHEGADGET})
        EXPECT_NE(NqClassFind(clid), nullptr) << clid;
}

TEST_F(AnalyticToolsTest, EachToolStartsRecordsAndNamesItsInteractor)
{
    for (const Row &row : rows) check_row(row);
}

TEST_F(AnalyticToolsTest, ARecordedStartReplaysInAFreshScene)
{
    check_replay(rows[0]); // two start events
    check_replay(rows[4]); // one
}

// The tube tool: a toggle with its icon (made once), whose click starts the tube interactor
// through the recorder; a press or a tool without a layer sends nothing.
TEST_F(AnalyticToolsTest, TheTubeToolStartsTheTubeInteractor)
{
    NqOBJ *t = tool(NqCLID_TUBETOOL);
    ASSERT_NE(t, nullptr);
    NqOBJ *icon = nullptr, *again = nullptr;
    char *text = nullptr, *tip = nullptr;
    NqGetAttrs(t, NqGA_Icon, &icon, NqGA_Text, &text, NqGA_ToolTip, &tip, NqTAG_END);
    NqGetAttrs((NqOBJ *)NqClassFind(NqCLID_TUBETOOL), NqRA_Icon, &again, NqTAG_END);
    EXPECT_EQ(icon, again);
    EXPECT_STREQ(text, "Tube");
    EXPECT_STREQ(tip, "Tube tool");
    EXPECT_EQ(get_int(t, NqTOOLA_Interactor), (NqINT)NqCLID_IATUBE);
    NqMacroRecorderClear(macros());
    NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETDOWN), NULL, NULL);
    EXPECT_TRUE(ctooltest::events(macros()).empty());
    NqHostClickGadget(t, 0);
    const std::vector<ctooltest::Event> sent = ctooltest::events(macros());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params, (std::vector<intptr_t>{1, (intptr_t)NqCLID_IATUBE}));
    ASSERT_NE(running(), nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(running(), NqCLID_IATUBE));
    NqSetAttrs(t, NqTOOLA_Layer, NULL, NqTAG_END);
    NqMacroRecorderClear(macros());
    NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
    EXPECT_TRUE(ctooltest::events(macros()).empty());
}

// ---- what each tool makes ----

using ctooltest::MakeRow;
using ctooltest::Pixel;
using ctooltest::Points;
using ctooltest::vecs;

// The gestures and their points (ctool_checks.h).
using ctooltest::kBox, ctooltest::kSolid, ctooltest::kRound, ctooltest::kRoundSolid, ctooltest::kRoundCut,
    ctooltest::kOutline, ctooltest::kOutlineSolid, ctooltest::O, ctooltest::X, ctooltest::Z, ctooltest::XZ,
    ctooltest::Y;

NqINT unfilled(NqOBJ *o)
{
    NqINT v = -1;
    NqGetAttrs(o, NqELLIPSEA_Unfilled, &v, NqTAG_END);
    return v;
}

void expect_vecs(NqOBJ *o, std::initializer_list<NqINT> tags, const Points &want)
{
    ctooltest::expect_points(vecs(o, tags), want);
}

const MakeRow makes[] = {
    {1833, kSolid, NqCLID_CUBE,
     [](NqOBJ *o) {
         expect_vecs(o, {NqCUBEA_P0, NqCUBEA_P1, NqCUBEA_P2, NqCUBEA_P3}, {O, X, Z, Y});
     }},
    {1835, kBox, NqCLID_RECT,
     [](NqOBJ *o) {
         expect_vecs(o, {NqRECTA_P0, NqRECTA_P1, NqRECTA_P2}, {O, X, Z});
     }},
    {1837, kSolid, NqCLID_PYRAMID,
     [](NqOBJ *o) {
         expect_vecs(o, {NqPYRAA_P0, NqPYRAA_P1, NqPYRAA_P2, NqPYRAA_P3}, {O, X, Z, {0.5, 1, -0.5}});
     }},
    {1847, kSolid, NqCLID_CUTPYRAMID,
     [](NqOBJ *o) {
         expect_vecs(o, {NqCUTPA_P0, NqCUTPA_P1, NqCUTPA_P2, NqCUTPA_P3, NqCUTPA_P4, NqCUTPA_P5},
                     {O, X, Z, {0.25, 1, -0.25}, {0.75, 1, -0.25}, {0.25, 1, -0.75}});
     }},
    {1836, kRound, NqCLID_SPHERE,
     [](NqOBJ *o) {
         expect_vecs(o, {NqSPHA_Center}, {O});
         NqFLOAT r = 0;
         NqGetAttrs(o, NqSPHA_Radius, &r, NqTAG_END);
         EXPECT_NEAR(r, 1, 1e-12);
     }},
    {1830, kRound, NqCLID_ELLIPSE,
     [](NqOBJ *o) {
         expect_vecs(o, {NqELLIPSEA_Center, NqELLIPSEA_A, NqELLIPSEA_B}, {O, X, Z});
         EXPECT_EQ(unfilled(o), 1);
     }},
    {1834, kRoundSolid, NqCLID_CYLINDER,
     [](NqOBJ *o) {
         expect_vecs(o, {NqCYLA_Center, NqCYLA_A, NqCYLA_B, NqCYLA_C, NqCYLA_P1, NqCYLA_P2, NqCYLA_N2},
                     {O, X, Z, Y, O, Y, X});
     }},
    {1831, kRoundSolid, NqCLID_CONE,
     [](NqOBJ *o) {
         // From the apex at the top down to the base.
         expect_vecs(o, {NqCONEA_Center, NqCONEA_A, NqCONEA_B, NqCONEA_C, NqCONEA_P}, {Y, X, Z, {0, -1, 0}, O});
     }},
    {1848, kRoundCut, NqCLID_CUTCONE,
     [](NqOBJ *o) {
         // Its cone's apex two above the base, where the radius halved at the top reaches zero.
         expect_vecs(
             o,
             {NqCUTCONEA_Center, NqCUTCONEA_A, NqCUTCONEA_B, NqCUTCONEA_C, NqCUTCONEA_P1, NqCUTCONEA_P2, NqCUTCONEA_N2},
             {{0, 2, 0}, X, Z, {0, -2, 0}, O, Y, {0.5, 0, 0}});
     }},
    {1838, kRound, NqCLID_ELLIPSE,
     [](NqOBJ *o) {
         expect_vecs(o, {NqELLIPSEA_Center, NqELLIPSEA_A, NqELLIPSEA_B}, {O, X, Z});
         EXPECT_EQ(unfilled(o), 0);
     }},
    {1851, kOutline, NqCLID_POLYGON,
     [](NqOBJ *o) {
         ctooltest::expect_points(ctooltest::polygon_of(o), {O, X, XZ, Z});
     }},
    {1852, kOutlineSolid, NqCLID_POLYMID,
     [](NqOBJ *o) {
         ctooltest::expect_points(ctooltest::polygon_of(o), {O, X, XZ, Z});
         expect_vecs(o, {NqPOLYMIDA_Apex}, {{0.5, 1, -0.5}});
     }},
    {1853, kOutlineSolid, NqCLID_POLYHEDRON,
     [](NqOBJ *o) {
         ctooltest::expect_points(ctooltest::polygon_of(o), {O, X, XZ, Z});
         expect_vecs(o, {NqPOLYHEDRONA_Extrusion}, {Y});
     }},
    {1858, kRoundCut, NqCLID_HYPERBOLOID,
     [](NqOBJ *o) {
         // The waist is the smaller ring at the top; the base ring, twice as wide, lies sqrt(3) C
         // below it.
         expect_vecs(o, {NqHYPA_Center, NqHYPA_A, NqHYPA_B, NqHYPA_C, NqHYPA_P1, NqHYPA_P2, NqHYPA_N2},
                     {Y, {0.5, 0, 0}, {0, 0, -0.5}, {0, 1 / sqrt(3.0), 0}, O, Y, {0.5, 0, 0}});
     }},
};

// A click of each button, then a press, a drag, the release, the clicks the object needs and
// the accept: one object of the tool's class, as the gesture's points give it, one undo step.
TEST_F(AnalyticToolsTest, EachToolMakesItsObjectFromTheGesture)
{
    ASSERT_EQ(sizeof makes / sizeof makes[0], 14u);
    for (const MakeRow &row : makes) check_make(row);
}

// The hosts the entry meets: without the tool class nothing is installed; without a status bar
// the tools and control-bar gadgets are there but no numeric gadget is registered; with a lathe
// tool that cannot be registered the tube tool and its gadgets are, and no lathe gadget.
class AnalyticEntryTest : public AppFixture {
  protected:
    void load()
    {
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        EXPECT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqanalytictools")));
    }
};

TEST_F(AnalyticEntryTest, AHostWithoutToolsGetsNothing)
{
    ASSERT_TRUE(NqRegisterSystemClasses(app));
    load();
    EXPECT_EQ(NqClassFind(1833), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_TUBETOOL), nullptr);
    EXPECT_EQ(NqToolGroupCount(), 0);
}

// The interaction host's classes one by one, the status bar only when asked for.
class AnalyticHostsTest : public ltest::LayerTest {
  protected:
    void register_host(bool statusbar)
    {
        ASSERT_TRUE(NqRegisterCodeClasses(app) && NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterToolClass(app) && NqRegisterIntactClass(app) && NqRegisterIaNpClass(app));
        ASSERT_TRUE(NqRegisterIaRectangleClass(app) && NqRegisterNumInteractorGadgetClass(app));
        ASSERT_TRUE(NqRegisterIaControlGadgetClass(app) && NqRegisterControlBarClass(app));
        if (statusbar) {
            ASSERT_TRUE(NqRegisterStatusBarClass(app));
        }
    }
    void load()
    {
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        EXPECT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqanalytictools")));
    }
};

TEST_F(AnalyticHostsTest, AHostWithoutAStatusBarGetsNoNumericGadgets)
{
    register_host(false);
    load();
    EXPECT_EQ(NqToolGroupToolCount(NqCLID_ANALYTICGROUP), 16);
    EXPECT_EQ(NqClassFind(NqCLID_NUMIATUBEGADGET), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_NUMIALATHEGADGET), nullptr);
    EXPECT_NE(NqClassFind(NqCLID_IATUBEGADGET), nullptr);
    EXPECT_NE(NqClassFind(NqCLID_IALATHEGADGET), nullptr);
}

// Another class holds the lathe tool's id: the host's lathe tool cannot be registered.
void *squatter_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(AnalyticHostsTest, AFailingLatheToolLeavesTheTubeInstalled)
{
    register_host(true);
    ASSERT_TRUE(NqClassCreate(NqCLID_TOOL, NqCLID_LATHETOOL, squatter_dispatch, 0, NqRCA_Name, "squatter", NqTAG_END));
    load();
    ASSERT_EQ(NqToolGroupToolCount(NqCLID_ANALYTICGROUP), 15);
    EXPECT_EQ(NqToolGroupTool(NqCLID_ANALYTICGROUP, 14), NqCLID_TUBETOOL);
    EXPECT_NE(NqClassFind(NqCLID_NUMIATUBEGADGET), nullptr);
    EXPECT_NE(NqClassFind(NqCLID_IATUBEGADGET), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_NUMIALATHEGADGET), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_IALATHEGADGET), nullptr);
}

} // namespace
