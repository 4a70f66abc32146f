// The extrude and lathe interactors: a profile of host curves or shape objects swept into a new
// shape object, whose solid has the mass of the closed forms; open and broken profiles; clicks
// that select shape objects only; the values and their refusal.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>
#include <math.h>

#include "core/nqvector4.h"
#include "nqobj/nqnurbs.h"
#include "solid_ia_fixture.h"

namespace {

class QrxSweepInts : public SolidIaFixture {
  protected:
    // An order-2 curve through the host points, closed when asked, in the layer and selected.
    NqOBJ *curve(std::vector<NqVECTOR4> points, bool closed, bool select_it = true)
    {
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord((NqINT)points.size()), NqNUA_Order,
                                           NqIntToWord(2), NqNUA_Closed, NqIntToWord(closed ? 1 : 0), NqNUA_Points,
                                           points.data(), NqTAG_END);
        EXPECT_NE(c, nullptr);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, c);
        if (select_it) select(c);
        return c;
    }
    NqOBJ *unit_square() { return curve({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}}, true); }
    // Starts `clid` with its value and accepts; the new shape object or NULL.
    NqOBJ *sweep(NqCLID clid, double value)
    {
        NqOBJ *ia = start(clid);
        EXPECT_NE(ia, nullptr);
        if (!ia) return nullptr;
        const NqFLOAT v = value;
        NqSetAttrs(ia, clid == QRX3CLID_EXTRUDEINT ? QRX3EXTRUDEIA_Distance : QRX3LATHEIA_Angle, &v, NqTAG_END);
        const size_t before = shapes().size();
        accept();
        EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
        expect_layer_free();
        return shapes().size() > before ? shapes().back() : nullptr;
    }
};

// The host unit square (1000 shape units a side) extruded by 100 and by -100, and the rectangle
// x in [1, 2], y in [0, 1] turned about Y: the ring pi (R^2 - r^2) h, a quarter of it for 90.
TEST_F(QrxSweepInts, ClosedProfilesGiveSolidsOfTheirVolume)
{
    const double ring = M_PI * (2000.0 * 2000 - 1000.0 * 1000) * 1000;
    struct Case {
        NqCLID clid;
        double value;
        std::vector<NqVECTOR4> profile;
        double volume, zlow, zhigh; // zlow > zhigh: not checked
    } cases[] = {
        {QRX3CLID_EXTRUDEINT, 100, {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}}, 1e8, 0, 100},
        {QRX3CLID_EXTRUDEINT, -100, {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}}, 1e8, -100, 0},
        {QRX3CLID_LATHEINT, 360, {{1, 0, 0, 1}, {2, 0, 0, 1}, {2, 1, 0, 1}, {1, 1, 0, 1}}, ring, -2000, 2000},
        {QRX3CLID_LATHEINT, 90, {{1, 0, 0, 1}, {2, 0, 0, 1}, {2, 1, 0, 1}, {1, 1, 0, 1}}, ring / 4, 1, 0},
    };
    for (const Case &c : cases) {
        NqOBJ *profile = curve(c.profile, true);
        NqOBJ *made = sweep(c.clid, c.value);
        ASSERT_NE(made, nullptr) << c.clid << " " << c.value;
        const TopoDS_Shape s = placed(made);
        EXPECT_EQ(count(s, TopAbs_SOLID), 1) << c.clid << " " << c.value;
        EXPECT_TRUE(valid(s)) << c.clid << " " << c.value;
        EXPECT_NEAR(volume(s), c.volume, c.volume * 1e-6) << c.clid << " " << c.value;
        EXPECT_TRUE(shape_of(made).Location().IsIdentity());
        if (c.zlow <= c.zhigh) {
            double x0, y0, z0, x1, y1, z1;
            box_of(s).Get(x0, y0, z0, x1, y1, z1);
            EXPECT_NEAR(z0, c.zlow, 1e-3) << c.clid << " " << c.value;
            EXPECT_NEAR(z1, c.zhigh, 1e-3) << c.clid << " " << c.value;
        }
        // The profile stays, selected.
        EXPECT_EQ(NqObjectLayerGet(prims, 1), profile);
        NqSendMsgA(prims, NqOLAYM_DELETEALL, NULL);
    }
}

// An open profile sweeps into a shell; of a selected face object and a selected curve the one
// later in the selection decides the profile.
TEST_F(QrxSweepInts, TheProfileDecidesWhatIsSwept)
{
    curve({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}}, false);
    NqOBJ *open = sweep(QRX3CLID_EXTRUDEINT, 100);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(count(shape_of(open), TopAbs_SOLID), 0);
    EXPECT_EQ(count(shape_of(open), TopAbs_SHELL), 1);
    EXPECT_EQ(count(shape_of(open), TopAbs_FACE), 2);
    NqSendMsgA(prims, NqOLAYM_DELETEALL, NULL);

    // The face is the square of 500 shape units at the origin; the curve's square is 1000 a side.
    const TopoDS_Shape face = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 500, 0, 500).Shape();
    struct Case {
        bool face_last;
        double volume;
    } cases[] = {{true, 500.0 * 500 * 100}, {false, 1000.0 * 1000 * 100}};
    for (const Case &c : cases) {
        if (c.face_last) unit_square();
        shape_object(face);
        if (!c.face_last) unit_square();
        NqOBJ *made = sweep(QRX3CLID_EXTRUDEINT, 100);
        ASSERT_NE(made, nullptr) << c.face_last;
        EXPECT_NEAR(volume(placed(made)), c.volume, 1e-3) << c.face_last;
        NqSendMsgA(prims, NqOLAYM_DELETEALL, NULL);
    }
}

// Edges that do not connect into one wire end the Accept without an object, the layer released
// and the error reported; a selection of solids alone makes nothing.
TEST_F(QrxSweepInts, AProfileThatCannotBeBuiltMakesNothing)
{
    for (NqCLID clid : {QRX3CLID_EXTRUDEINT, QRX3CLID_LATHEINT}) {
        curve({{0, 0, 0, 1}, {1, 0, 0, 1}}, false);
        curve({{5, 5, 0, 1}, {6, 5, 0, 1}}, false);
        clearErrors();
        EXPECT_EQ(sweep(clid, 90), nullptr) << clid;
        EXPECT_TRUE(reported("the profile cannot be swept")) << clid;
        NqSendMsgA(prims, NqOLAYM_DELETEALL, NULL);

        shape_object(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
        EXPECT_EQ(sweep(clid, 90), nullptr) << clid;
        NqSendMsgA(prims, NqOLAYM_DELETEALL, NULL);
    }
}

// A click on a shape object selects it; a click on empty space or on a curve selects nothing.
// The status line follows the selection.
TEST_F(QrxSweepInts, ClicksSelectShapeObjectsOnly)
{
    struct Twin {
        NqCLID clid;
        const char *ready, *select;
    } twins[] = {
        {QRX3CLID_EXTRUDEINT, "Use 'Accept' if you want to perform extrusion of selected profile",
         "Select at least one line, edge, wire or Quarnex planar face to extrude"},
        {QRX3CLID_LATHEINT, "Use 'Accept' if you want to perform revolution of selected profile",
         "Select at least one line, edge, wire or Quarnex planar face to revolve (lathe)"},
    };
    for (const Twin &t : twins) {
        // A box of one host unit seen from above at x, z in [1, 2]; a curve at x, z in [-2, -1].
        NqOBJ *box = shape_object(BRepPrimAPI_MakeBox(1000, 1000, 1000).Shape(), 1, 0, 1, false);
        curve({{-2, 0, -2, 1}, {-1, 0, -1, 1}}, false, false);
        NqOBJ *ia = start(t.clid);
        ASSERT_NE(ia, nullptr);
        EXPECT_STREQ(NqIaStatusText(ia, -1), t.select);
        EXPECT_TRUE(click(-1.5, -1.5)) << t.clid;
        EXPECT_TRUE(click(4, 4)) << t.clid;
        EXPECT_EQ(NqIaState(ia), NqIASTATE_RUNNING);
        NqINT selected = -1;
        NqGetAttrs(ia, NqIAA_SelectCount, &selected, NqTAG_END);
        EXPECT_EQ(selected, 0) << t.clid;
        EXPECT_TRUE(click(1.5, 1.5)) << t.clid;
        EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SELECTEDOFKIND, NULL, NULL, NqIntToWord(QRX3CLID_SHAPE)), box);
        EXPECT_TRUE(click(1.5, 1.5)) << "a click on a selected object keeps it selected";
        NqGetAttrs(ia, NqIAA_SelectCount, &selected, NqTAG_END);
        EXPECT_EQ(selected, 1) << t.clid;
        NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
        EXPECT_STREQ(NqIaStatusText(ia, -1), t.ready);
        expect_layer_free();
        NqSendMsgA(prims, NqOLAYM_DELETEALL, NULL);
    }
}

// The defaults, the names, and a value that is not finite refused with the old one kept.
TEST_F(QrxSweepInts, KeepTheirValueAndRefuseOneThatIsNotFinite)
{
    struct Case {
        NqCLID clid;
        NqINT tag;
        double def;
        const char *name;
    } cases[] = {{QRX3CLID_EXTRUDEINT, QRX3EXTRUDEIA_Distance, 100, "extrude"},
                 {QRX3CLID_LATHEINT, QRX3LATHEIA_Angle, 360, "lathe"}};
    for (const Case &c : cases) {
        const NqFLOAT given = 42;
        NqOBJ *ia = (NqOBJ *)NqObjectCreate(c.clid, NqTAG_END),
              *tagged = (NqOBJ *)NqObjectCreate(c.clid, c.tag, &given, NqTAG_END);
        ASSERT_TRUE(ia && tagged);
        NqFLOAT v = -1;
        const char *name = nullptr;
        NqGetAttrs(ia, c.tag, &v, NqRA_Name, &name, NqTAG_END);
        EXPECT_EQ(v, c.def);
        EXPECT_STREQ(name, c.name);
        NqGetAttrs(tagged, c.tag, &v, NqTAG_END);
        EXPECT_EQ(v, 42);
        for (NqFLOAT bad : {NAN, INFINITY, -INFINITY}) {
            clearErrors();
            NqSetAttrs(tagged, c.tag, &bad, NqTAG_END);
            NqGetAttrs(tagged, c.tag, &v, NqTAG_END);
            EXPECT_EQ(v, 42) << c.name << " " << bad;
            EXPECT_FALSE(errors().empty()) << c.name << " " << bad;
        }
        NqObjectDelete(ia);
        NqObjectDelete(tagged);
    }
}

} // namespace
