// The NURBS creation tools loaded from the build's plug-in folder: the group and its tools in
// order, each tool's start, macro options, name and icon, the trim-curve tool's selection test
// and a recorded start replayed in a fresh scene.
#include <dlfcn.h>

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqtrimnurbs.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "plugins/tools/nurbstools/nqnurbstrimcurvetool.h"
#include "support/app_fixture.h"
#include "../ctool_checks.h"

namespace {

using ctooltest::Row;

constexpr NqINT Id = NqIAA_Identifier;
constexpr NqINT Type = NqIARA_Type, Extruded = NqIARA_Extruded, Phase = NqIARA_AcceptPhase,
                NonUnified = NqIARA_NonUnified, Order = NqIARA_Order;

const Row rows[] = {
    {1842,
     1400,
     {{{Type, 1}, {Extruded, 1}, {Phase, 1}}, {{Order, 4}, {NonUnified, 1}, {Id, 1842}}},
     {{Type, 1}, {Order, 4}, {Extruded, 1}, {Phase, 1}, {NonUnified, 1}, {Id, 1842}},
     "Cube",
     "Create NURBS Cube",
     "NURBS Cube",
     "NURBS Cube"},
    {1845,
     1400,
     {{{NqIARA_CountU, 2}, {NqIARA_CountV, 2}, {Type, 1}}, {{Order, 4}}, {{Extruded, 0}, {NonUnified, 1}, {Id, 1845}}},
     {{Type, 1}, {Order, 4}, {Extruded, 0}, {NonUnified, 1}, {Id, 1845}},
     "Rectangle",
     "Create NURBS Rectangle",
     "NURBS Rectangle",
     "NURBS Rectangle"},
    {1844,
     1400,
     {{{Type, 1}, {Extruded, 1}, {Phase, 2}}, {{Order, 4}, {NonUnified, 1}, {Id, 1844}}},
     {{Type, 1}, {Order, 4}, {Extruded, 1}, {Phase, 2}, {NonUnified, 1}, {Id, 1844}},
     "Pyramid",
     "Create NURBS Pyramid",
     "NURBS Pyramid",
     "NURBS Pyramid"},
    {1849,
     1400,
     {{{Type, 1}, {Extruded, 1}, {Phase, 3}}, {{Order, 4}, {NonUnified, 1}, {Id, 1849}}},
     {{Type, 1}, {Order, 4}, {Extruded, 1}, {Phase, 3}, {NonUnified, 1}, {Id, 1849}},
     "CutPyram",
     "Create NURBS Cut Pyramid",
     "NURBS Cut Pyramid",
     "NURBS Cut Pyramid"},
    {1846,
     1370,
     {{{123511, 4}}, {{123503, 1}, {123517, 1}, {Id, 1846}}},
     {{123503, 1}, {123511, 4}, {123517, 1}, {Id, 1846}},
     "Sphere",
     "Create NURBS Sphere",
     "NURBS Sphere",
     "NURBS Sphere"},
    {1839,
     1401,
     {{{144532, 4}, {144509, 0}}, {{144507, 1}, {144537, 1}, {Id, 1839}}},
     {{144507, 1}, {144509, 0}, {144532, 4}, {144537, 1}, {Id, 1839}},
     "Circle",
     "Create NURBS Circle",
     "NURBS Circle",
     "NURBS Circle"},
    {1843,
     1401,
     {{{144508, 1}, {144513, 1}, {144532, 4}}, {{144507, 1}, {144537, 1}, {Id, 1843}}},
     {{144507, 1}, {144532, 4}, {144508, 1}, {144513, 1}, {144537, 1}, {Id, 1843}},
     "Cylinder",
     "Create NURBS Cylinder",
     "NURBS Cylinder",
     "NURBS Cylinder"},
    {1840,
     1401,
     {{{144508, 1}, {144513, 2}, {144532, 4}}, {{144507, 1}, {144537, 1}, {Id, 1840}}},
     {{144507, 1}, {144532, 4}, {144508, 1}, {144513, 2}, {144537, 1}, {Id, 1840}},
     "Cone",
     "Create NURBS Cone",
     "NURBS Cone",
     "NURBS Cone"},
    {1850,
     1401,
     {{{144508, 1}, {144513, 3}, {144532, 4}}, {{144507, 1}, {144537, 1}, {Id, 1850}}},
     {{144507, 1}, {144532, 4}, {144508, 1}, {144513, 3}, {144537, 1}, {Id, 1850}},
     "Cut Cone",
     "Create NURBS Cut Cone",
     "NURBS Cut Cone",
     "NURBS Cut Cone"},
    {1854,
     1401,
     {{{144532, 4}, {144509, 1}}, {{144507, 1}, {144537, 1}, {Id, 1854}}},
     {{144507, 1}, {144509, 1}, {144532, 4}, {144537, 1}, {Id, 1854}},
     "Disk",
     "Create NURBS Disk",
     "NURBS Disk",
     "NURBS Disk"},
    {1859,
     120,
     {{{120507, 0}, {120501, 4}, {120508, 0}}, {{120512, 1}, {120514, 1}, {Id, 1859}}},
     {{120512, 1}, {120501, 4}, {120507, 0}, {120508, 0}, {120514, 1}, {Id, 1859}},
     "Curve",
     "Create NURBS Curve",
     "NURBS Curve",
     "NURBS Curve"},
    {1860,
     120,
     {{{120502, 1}, {120508, 0}, {120503, 1}}, {{120501, 4}, {120507, 0}, {120512, 1}}, {{120514, 1}, {Id, 1860}}},
     {{120512, 1}, {120501, 4}, {120507, 0}, {120503, 1}, {120502, 1}, {120514, 1}, {Id, 1860}},
     "TrimCurve",
     "Create NURBS Trim Curve",
     "NURBS Trim Curve",
     "NURBS Trim Curve"},
    {1861,
     1400,
     {{{NqIARA_Filled, 0}, {Extruded, 0}}, {{NqIARA_ObjectType, 1}, {NonUnified, 1}, {Id, 1861}}},
     {{NqIARA_Filled, 0}, {Extruded, 0}, {NqIARA_ObjectType, 1}, {NonUnified, 1}, {Id, 1861}},
     "Rect.Trim",
     "Create Rectangular Trim Curve",
     "Rectangular Trim Curve",
     "Rectangular Trim Curve"},
    {1862,
     1401,
     {{{144510, 1}, {144532, 4}, {144509, 0}}, {{144507, 1}, {144537, 1}, {Id, 1862}}},
     {{144507, 1}, {144509, 0}, {144532, 4}, {144510, 1}, {144537, 1}, {Id, 1862}},
     "Circ.Trim",
     "Create Circular Trim Curve",
     "Circular Trim Curve",
     "Circular Trim Curve"},
};

class NurbsToolsTest : public ctooltest::CToolTest {
  protected:
    const char *plugin() const override { return "nqnurbstools"; }
    NqCLID group() const override { return NqCLID_NURBSGROUP; }

    // A NURBS mesh in the scene, selected when `select`.
    NqOBJ *mesh(bool select)
    {
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, m);
        if (select) NqSendMsgA(prims, NqOLAYM_SELECTOBJ, m);
        return m;
    }
};

// The group "NURBS" holds the fourteen tools in the order of their registration.
TEST_F(NurbsToolsTest, TheGroupHoldsTheFourteenToolsInOrder)
{
    EXPECT_STREQ(NqToolGroupName(NqCLID_NURBSGROUP), "NURBS");
    ASSERT_EQ(NqToolGroupToolCount(NqCLID_NURBSGROUP), 14);
    for (int i = 0; i < 14; i++) EXPECT_EQ(NqToolGroupTool(NqCLID_NURBSGROUP, i), rows[i].clid) << i;
}

TEST_F(NurbsToolsTest, EachToolStartsRecordsAndNamesItsInteractor)
{
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, mesh(true)); // the trim-curve tool starts only so
    for (const Row &row : rows) check_row(row);
}

TEST_F(NurbsToolsTest, ARecordedStartReplaysInAFreshScene)
{
    check_replay(rows[1]);  // three start events
    check_replay(rows[12]); // no NqIARA_Type
}

// Without a selected NURBS mesh the trim-curve button is released again, one notice says why
// and nothing is recorded; a selected one that is no mesh does not count. With a mesh selected
// the full start goes out; CREATEINTERACTOR does not look at the selection.
TEST_F(NurbsToolsTest, TheTrimCurveToolNeedsASelectedNurbsMesh)
{
    NqOBJ *t = tool(NqCLID_NURBSTRIMCURVETOOL);
    ASSERT_NE(t, nullptr);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_INSERT, other);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, other);
    mesh(false);
    NqMacroRecorderClear(macros());
    NqSetAttrs(t, NqGA_Selected, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL), t);
    EXPECT_EQ(get_int(t, NqGA_Selected), 0);
    ASSERT_EQ(NqHostNoticeCount(), 1);
    EXPECT_STREQ(NqHostNoticeButton(0), "OK");
    EXPECT_STREQ(NqHostNoticeMessage(0), "Select NURBS mesh to be trimmed");
    EXPECT_EQ(NqMacroRecorderCount(macros()), 0);

    NqSendMsgA3(t, NqTOOLCM_CREATEINTERACTOR, NULL, NULL, current);
    EXPECT_EQ(ctooltest::events(macros()).size(), 4u);
    EXPECT_EQ(NqHostNoticeCount(), 1);

    mesh(true);
    NqMacroRecorderClear(macros());
    NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
    const std::vector<ctooltest::Event> sent = ctooltest::events(macros());
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].params, (std::vector<intptr_t>{1, 120}));
    EXPECT_EQ(NqHostNoticeCount(), 1);
}

// ---- what each tool makes ----

using ctooltest::joined;
using ctooltest::MakeRow;
using ctooltest::Pixel;
using ctooltest::Points;
using ctooltest::ring;
using ctooltest::Shape;

// The gestures and their points (ctool_checks.h).
using ctooltest::kBox, ctooltest::kSolid, ctooltest::kRound, ctooltest::kRoundSolid, ctooltest::kRoundCut,
    ctooltest::kOutline, ctooltest::O, ctooltest::X, ctooltest::Z, ctooltest::XZ;
const NqVECTOR MID = {0.5, 0, -0.5}, TOP = {0.5, 1, -0.5};
const Points kSquare = {O, X, XZ, Z};

// The mesh the trim tools trim, selected: x from -1 to 3, z from 1 to -3; a point (x, 0, z) has
// the parameters ((x + 1) / 4, (1 - z) / 4).
const NqVECTOR kSurface[4] = {{-1, 0, 1}, {3, 0, 1}, {-1, 0, -3}, {3, 0, -3}};
Points parameters(const Points &p)
{
    Points out;
    for (const NqVECTOR &q : p) out.push_back({(q.r + 1) / 4, (1 - q.t) / 4, 0});
    return out;
}

void expect_mesh(NqOBJ *o, NqINT cu, NqINT cv, NqINT ou, NqINT ov, NqINT closed, const Points &points)
{
    const Shape m = ctooltest::mesh_of(o);
    EXPECT_EQ(m.count_u, cu);
    EXPECT_EQ(m.count_v, cv);
    EXPECT_EQ(m.order_u, ou);
    EXPECT_EQ(m.order_v, ov);
    EXPECT_EQ(m.closed, closed);
    ctooltest::expect_points(m.points, points);
}

void expect_curve(NqOBJ *o, NqINT order, NqINT closed, const Points &points)
{
    const Shape c = ctooltest::curve_of(o);
    EXPECT_EQ(c.order_u, order);
    EXPECT_EQ(c.closed, closed);
    ctooltest::expect_points(c.points, points);
}

// The solid of a box: its base's middle, the base ring, the top ring and the top's middle.
Points box_rows(const Points &top, const NqVECTOR &top_middle)
{
    return joined(joined(joined(Points(4, MID), kSquare), top), Points(4, top_middle));
}

Points sphere_points()
{
    Points out;
    for (int j = 0; j < 5; j++)
        for (int i = 0; i < 8; i++) {
            const double phi = M_PI * j / 4, theta = M_PI * i / 4;
            out.push_back({sin(phi) * cos(theta), -cos(phi), -sin(phi) * sin(theta)});
        }
    return out;
}

const MakeRow makes[] = {
    {1842, kSolid, NqCLID_NUMESH,
     [](NqOBJ *o) {
         expect_mesh(o, 4, 4, 2, 2, 1, box_rows({{0, 1, 0}, {1, 1, 0}, {1, 1, -1}, {0, 1, -1}}, TOP));
     }},
    {1845, kBox, NqCLID_NUMESH,
     [](NqOBJ *o) {
         expect_mesh(o, 2, 2, 2, 2, 0, {O, X, Z, XZ});
     }},
    {1844, kSolid, NqCLID_NUMESH, [](NqOBJ *o) { expect_mesh(o, 4, 4, 2, 2, 1, box_rows(Points(4, TOP), TOP)); }},
    {1849, kSolid, NqCLID_NUMESH,
     [](NqOBJ *o) {
         expect_mesh(o, 4, 4, 2, 2, 1,
                     box_rows({{0.25, 1, -0.25}, {0.75, 1, -0.25}, {0.75, 1, -0.75}, {0.25, 1, -0.75}}, TOP));
     }},
    {1846, kRound, NqCLID_NUMESH, [](NqOBJ *o) { expect_mesh(o, 8, 5, 4, 4, 1, sphere_points()); }},
    {1839, kRound, NqCLID_NURBS, [](NqOBJ *o) { expect_curve(o, 4, 1, ring(1, 0)); }},
    {1843, kRoundSolid, NqCLID_NUMESH, [](NqOBJ *o) { expect_mesh(o, 8, 2, 4, 2, 1, joined(ring(1, 0), ring(1, 1))); }},
    {1840, kRoundSolid, NqCLID_NUMESH,
     [](NqOBJ *o) {
         expect_mesh(o, 8, 2, 4, 2, 1, joined(ring(1, 0), Points(8, {0, 1, 0})));
     }},
    {1850, kRoundCut, NqCLID_NUMESH, [](NqOBJ *o) { expect_mesh(o, 8, 2, 4, 2, 1, joined(ring(1, 0), ring(0.5, 1))); }},
    {1854, kRound, NqCLID_NUMESH, [](NqOBJ *o) { expect_mesh(o, 8, 2, 4, 2, 1, joined(Points(8, O), ring(1, 0))); }},
    {1859, kOutline, NqCLID_NURBS,
     [](NqOBJ *o) {
         EXPECT_FALSE(NqObjectIsOfKind(o, NqCLID_TRIMNURBS));
         expect_curve(o, 4, 0, kSquare);
     }},
    {1860, kOutline, NqCLID_TRIMNURBS, [](NqOBJ *o) { expect_curve(o, 4, 1, parameters(kSquare)); }},
    {1861, kBox, NqCLID_TRIMNURBS, [](NqOBJ *o) { expect_curve(o, 2, 1, parameters(kSquare)); }},
    {1862, kRound, NqCLID_TRIMNURBS, [](NqOBJ *o) { expect_curve(o, 4, 1, parameters(ring(1, 0))); }},
};

// A click of each button, then a press, a drag, the release, the clicks the object needs and
// the accept: one NURBS object as the gesture's points give it, one undo step; the trim curves
// lie in the parameters of the selected mesh.
TEST_F(NurbsToolsTest, EachToolMakesItsObjectFromTheGesture)
{
    NqOBJ *surface = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(2), NqNUMA_CountV,
                                             NqIntToWord(2), NqNUMA_Points3, kSurface, NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_INSERT, surface);
    ASSERT_EQ(sizeof makes / sizeof makes[0], 14u);
    for (const MakeRow &row : makes)
        check_make(row, [&] { NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, surface); });
}

// A tool without a layer, or on a layer without an object layer, does nothing and shows nothing.
TEST_F(NurbsToolsTest, TheTrimCurveToolWithoutALayerDoesNothing)
{
    NqOBJ *bare = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    for (NqOBJ *layer : {(NqOBJ *)nullptr, bare}) {
        NqOBJ *t = tool(NqCLID_NURBSTRIMCURVETOOL, layer);
        if (!layer) NqSetAttrs(t, NqTOOLA_Layer, NULL, NqTAG_END);
        NqMacroRecorderClear(macros());
        NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
        EXPECT_EQ(NqMacroRecorderCount(macros()), 0);
        EXPECT_EQ(NqHostNoticeCount(), 0);
    }
    NqObjectDelete(bare);
}

// A second registration call registers nothing and answers 1.
TEST_F(NurbsToolsTest, ASecondRegistrationChangesNothing)
{
    void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqnurbstools.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto *reg = (int (*)(NqAPP *))dlsym(lib, "NqRegisterNURBSCubeToolClass");
    dlclose(lib); // the loader's handle keeps it open
    ASSERT_NE(reg, nullptr);
    NqCLASS *before = NqClassFind(1842);
    EXPECT_EQ(reg(app), 1);
    EXPECT_EQ(NqClassFind(1842), before);
    EXPECT_EQ(NqToolGroupToolCount(NqCLID_NURBSGROUP), 14);
}

// A host without the tool class gets neither the group nor a tool, and the entry succeeds.
class NurbsToolsWithoutToolsTest : public AppFixture {};

TEST_F(NurbsToolsWithoutToolsTest, NothingIsInstalled)
{
    ASSERT_TRUE(NqRegisterSystemClasses(app));
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    EXPECT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqnurbstools")));
    EXPECT_EQ(NqClassFind(1842), nullptr);
    EXPECT_EQ(NqToolGroupToolCount(NqCLID_NURBSGROUP), 0);
}

} // namespace
