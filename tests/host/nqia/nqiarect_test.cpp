// The rectangle interactor: a box dragged in the construction plane through the driver makes
// the subclass's preview in the interactive layer and reshapes it, the completing click inserts
// it into the target layer as one undo step, and a press without a drag makes nothing. Also the
// right-handed corners of a box, an object's oriented box in its parent's space, and the
// primitive layer's walk over its top objects and its selection rule for a new object.
#include "nqiatest.h"

#include "nqia/nqiarect.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "core/nqmatrix.h"

namespace rect_test {

using namespace iatest;

// Drives a subclass of the rectangle interactor with clicks and moves at fixed pixels, then reads
// the cube it made in the interactive or the primitive layer. The subclass's dispatch answers the
// create and reshape messages and counts them, so a test can tell a preview made anew from one
// that was only reshaped. The corner test needs no application and calls the geometry function
// directly.
enum : NqCLID { CLID_CUBEBOX = 3341 };

// Kept outside the fixture because the dispatch is a free function with no test object at hand.
// SetUp zeroes both before each test.
int creates = 0, reshapes = 0;

// A rectangle interactor that previews its box as a cube.
void *cubebox_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Only the two branches below read p3 as a tag list; for other methods it is passed on
    // untouched.
    NqTAG *tags = (NqTAG *)p3;
    if (method == NqIARM_CREATECUBE) {
        creates++;
        // The box arrives as pointers to its four corners, P0 the base corner and P1 to P3 the
        // ends of the three edges from it, and they are handed on to the cube tag by tag.
        return NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, NqTagVal(tags, NqIARA_P0, NULL), NqCUBEA_P1,
                              NqTagVal(tags, NqIARA_P1, NULL), NqCUBEA_P2, NqTagVal(tags, NqIARA_P2, NULL), NqCUBEA_P3,
                              NqTagVal(tags, NqIARA_P3, NULL), NqTAG_END);
    }
    if (method == NqIARM_SETONCUBE) {
        reshapes++;
        // The message does not name the preview. It is reached as the selected object of the
        // interactive layer, so the reshape works only while the preview is selected there.
        NqOBJ *ilayer = (NqOBJ *)NqTagVal(tags, NqIAA_InteractiveLayer, NULL);
        return NqSendMsg(ilayer, NqOLAYM_SETONSELECTED, NqCUBEA_P0, NqTagVal(tags, NqIARA_P0, NULL), NqCUBEA_P1,
                         NqTagVal(tags, NqIARA_P1, NULL), NqCUBEA_P2, NqTagVal(tags, NqIARA_P2, NULL), NqCUBEA_P3,
                         NqTagVal(tags, NqIARA_P3, NULL), NqTAG_END);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

::testing::AssertionResult at(const NqVECTOR &v, NqFLOAT x, NqFLOAT y, NqFLOAT z)
{
    // Within 1e-9 in each coordinate, since the corners come out of a pixel mapping and matrix
    // arithmetic.
    if (fabs(v.r - x) < 1e-9 && fabs(v.s - y) < 1e-9 && fabs(v.t - z) < 1e-9) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.r << ", " << v.s << ", " << v.t << ") is not (" << x << ", " << y
                                         << ", " << z << ")";
}
// A macro, so that a failure is reported at the line of the caller and a case name can be streamed
// after it.
#define EXPECT_POINT(v, x, y, z) EXPECT_TRUE(at((v), (x), (y), (z)))

class RectTest : public IaDriverTest {
  protected:
    void SetUp() override
    {
        // The base fixture has to run first: it registers the interaction classes, and the
        // subclass below needs its superclass.
        IaDriverTest::SetUp();
        creates = reshapes = 0;
        ASSERT_TRUE(
            NqClassCreate(NqCLID_IARECTANGLE, CLID_CUBEBOX, cubebox_dispatch, 0, NqRCA_Name, "cubebox", NqTAG_END));
    }
    NqOBJ *start(int extruded)
    {
        NqOBJ *ia = NqIaDriverStart(driver, CLID_CUBEBOX, 0);
        // Set before any click, as it decides how many the box takes: two for a flat box, a third
        // for the height of an extruded one.
        if (ia) NqSetAttrs(ia, NqIARA_Extruded, NqIntToWord(extruded), NqTAG_END);
        return ia;
    }
    static NqOBJ *ilayer_of(NqOBJ *ia)
    {
        NqOBJ *l = nullptr;
        NqGetAttrs(ia, NqIAA_InteractiveLayer, &l, NqTAG_END);
        return l;
    }
    static NqVECTOR corner(NqOBJ *cube, NqINT tag)
    {
        // No test expects a corner at -9, so an attribute left unfilled shows up as a failure.
        NqVECTOR v = {-9, -9, -9};
        NqGetAttrs(cube, tag, &v, NqTAG_END);
        return v;
    }
};

// 64 pixels a unit around pixel (320, 240); up the screen is -z, the plane's normal is +y.
TEST_F(RectTest, ADraggedBoxPreviewsAndTheCompletingClickInsertsItAsOneStep)
{
    NqOBJ *ia = start(1);
    ASSERT_NE(ia, nullptr);
    NqOBJ *il = ilayer_of(ia);
    const int before = steps(prims);
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverMove(driver, 384, 176); // the base grows: the preview is made
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(NqObjectLayerCount(il), 1);
    NqIaDriverMove(driver, 448, 112); // and reshaped
    EXPECT_EQ(reshapes, 1);
    // Fixes the base. The corner lies (448 - 320) / 64 = 2 units along x and (112 - 240) / 64 = -2
    // along z from the first click, which gives P1 = (2, 0, 0) and P2 = (0, 0, -2) below.
    NqIaDriverClick(driver, 448, 112);
    NqIaDriverMove(driver, 448, 48); // one unit up the screen: the height
    NqOBJ *preview = (NqOBJ *)NqSendMsgA3(il, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL);
    ASSERT_NE(preview, nullptr);
    // The pointer went from row 112 to row 48, and 64 pixels make one unit along the plane's
    // normal.
    EXPECT_POINT(corner(preview, NqCUBEA_P3), 0, 1, 0);
    NqIaDriverClick(driver, 448, 48);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    // Still one: the height phase reshapes the existing preview and the accept makes no second
    // object.
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(NqObjectLayerCount(il), 0);
    ASSERT_EQ(NqObjectLayerCount(prims), 1);
    NqOBJ *box = NqObjectLayerGet(prims, 0);
    // The same pointer, so the preview itself moved from the interactive layer to the target layer
    // and was not copied.
    EXPECT_EQ(box, preview);
    EXPECT_POINT(corner(box, NqCUBEA_P0), 0, 0, 0);
    EXPECT_POINT(corner(box, NqCUBEA_P1), 2, 0, 0);
    EXPECT_POINT(corner(box, NqCUBEA_P2), 0, 0, -2);
    EXPECT_POINT(corner(box, NqCUBEA_P3), 0, 1, 0);
    // The inserted box is also left as the selected object of the target layer.
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL), box);
    EXPECT_EQ(steps(prims), before + 1);
    NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL);
    EXPECT_EQ(NqObjectLayerCount(prims), 0);
    NqIaDriverClick(driver, 500, 100); // a click after the accept makes nothing
    EXPECT_EQ(creates, 1);
}

TEST_F(RectTest, WhatTheClicksMake)
{
    struct Case {
        const char *name;
        int extruded, ignore;
        // Up to three pixel positions, of which the first count are clicked.
        int clicks[3][2];
        int count;
        // inserted is the number of objects in the target layer and also of the undo steps added;
        // previews is the number of create messages.
        int inserted, previews;
    } cases[] = {
        {"flat box: two clicks", 0, 0, {{320, 240}, {384, 176}}, 2, 1, 1},
        {"double click: nothing dragged", 0, 0, {{320, 240}, {320, 240}}, 2, 0, 0},
        {"extruded press only", 1, 0, {{320, 240}, {320, 240}, {320, 240}}, 3, 0, 0},
        {"accept ignored", 0, 1, {{320, 240}, {384, 176}}, 2, 0, 1},
    };
    for (const Case &c : cases) {
        // Zeroed for each case, as SetUp runs only once for the whole table.
        creates = 0;
        NqOBJ *ia = start(c.extruded);
        ASSERT_NE(ia, nullptr);
        NqSetAttrs(ia, NqIARA_IgnoreAccept, NqIntToWord(c.ignore), NqTAG_END);
        // Taken anew in each pass, because steps of the earlier cases may still be on the layer.
        const int before = steps(prims);
        for (int i = 0; i < c.count; i++) NqIaDriverClick(driver, c.clicks[i][0], c.clicks[i][1]);
        // Every case ends accepted, including those that insert nothing.
        EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED) << c.name;
        EXPECT_EQ(creates, c.previews) << c.name;
        EXPECT_EQ(NqObjectLayerCount(prims), c.inserted) << c.name;
        EXPECT_EQ(steps(prims), before + c.inserted) << c.name;
        // With the accept ignored a preview was made but not inserted; it must not stay behind in
        // the interactive layer either.
        EXPECT_EQ(NqObjectLayerCount(ilayer_of(ia)), 0) << c.name;
        if (c.inserted) {
            NqOBJ *box = NqObjectLayerGet(prims, 0);
            EXPECT_POINT(corner(box, NqCUBEA_P3), 0, 0, 0) << c.name; // no height
            // The box is taken out again under the layer's exclusive lock, because the next case
            // expects to count only its own objects.
            NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
            NqSendMsgA3(prims, NqOLAYM_DELETEOBJECT, NULL, NULL, box);
            NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
        }
    }
}

TEST_F(RectTest, UndoCancelAndThePlaneTheInteractionStartedIn)
{
    NqOBJ *ia = start(1);
    NqOBJ *il = ilayer_of(ia);
    NqCOORDSYS start_plane = {};
    NqGetAttrs(ia, NqIAA_CoordSys, &start_plane, NqTAG_END);
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverClick(driver, 384, 176);
    EXPECT_EQ(NqObjectLayerCount(il), 1);
    // the interaction moves its plane; the accept and a cancel put it back
    NqCOORDSYS moved = start_plane;
    // Differs from the start origin in every coordinate, so that a plane not put back is noticed.
    moved.origin = NqVECTOR{5, 5, 5};
    NqSetAttrs(ia, NqIAA_CoordSys, &moved, NqTAG_END);
    EXPECT_TRUE(NqIaDriverSend(driver, NqIAM_UNDO)); // the second click back: the preview stays
    EXPECT_EQ(NqObjectLayerCount(il), 1);
    EXPECT_TRUE(NqIaDriverSend(driver, NqIAM_UNDO)); // the first: the preview goes, the plane returns
    EXPECT_EQ(NqObjectLayerCount(il), 0);
    NqCOORDSYS now = {};
    NqGetAttrs(ia, NqIAA_CoordSys, &now, NqTAG_END);
    EXPECT_POINT(now.origin, 0, 0, 0);
    // A second interaction on the same interactor, which the two undos have brought back to before
    // its first click.
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverMove(driver, 384, 176);
    // The plane is moved while a preview exists, so the cancel has both to undo.
    NqSetAttrs(ia, NqIAA_CoordSys, &moved, NqTAG_END);
    NqIaDriverSend(driver, NqIAM_CANCEL);
    EXPECT_EQ(NqObjectLayerCount(il), 0);
    EXPECT_EQ(NqObjectLayerCount(prims), 0);
    NqGetAttrs(ia, NqIAA_CoordSys, &now, NqTAG_END);
    EXPECT_POINT(now.origin, 0, 0, 0);
}

TEST_F(RectTest, SettingsAreKept)
{
    // Some settings are given at creation and the others set afterwards, so both ways are covered
    // by the single read below.
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(CLID_CUBEBOX, NqIARA_Filled, NqIntToWord(1), NqIARA_ObjectType,
                                        NqIntToWord(NqIAROT_PARALLELMAP), NqIARA_MapName, "wood", NqTAG_END);
    ASSERT_NE(ia, nullptr);
    NqSetAttrs(ia, NqIARA_MapClid, NqIntToWord(514), NqIARA_DefineMethod, NqIntToWord(3), NqTAG_END);
    NqINT filled = 0, type = 0, clid = 0, method = 0;
    const char *name = nullptr;
    NqGetAttrs(ia, NqIARA_Filled, &filled, NqIARA_ObjectType, &type, NqIARA_MapClid, &clid, NqIARA_DefineMethod,
               &method, NqIARA_MapName, &name, NqTAG_END);
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(type, NqIAROT_PARALLELMAP);
    EXPECT_EQ(clid, 514);
    EXPECT_EQ(method, 3);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "wood");
    // Clearing the name with NULL makes it read back as an empty string, not as a null pointer.
    NqSetAttrs(ia, NqIARA_MapName, NULL, NqTAG_END);
    NqGetAttrs(ia, NqIARA_MapName, &name, NqTAG_END);
    EXPECT_STREQ(name, "");
    NqObjectDelete(ia);
    NqOBJ *plain = (NqOBJ *)NqObjectCreate(NqCLID_IARECTANGLE, NqTAG_END);
    ASSERT_NE(plain, nullptr);
    // Only a subclass knows which object to make; the plain class answers null.
    EXPECT_EQ(NqSendMsgA3(plain, NqIARM_CREATECUBE, NULL, NULL, NULL), nullptr) << "the base makes nothing";
    NqObjectDelete(plain);
}

TEST(RectCorners, BoxesComeBackRightHanded)
{
    // The ground plane, with axes +x and -z and the normal +y, which is their cross product.
    const NqCOORDSYS plane = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    struct Case {
        const char *name;
        NqVECTOR p[4];
        // The expected first and last corners; the two between are checked through the edges
        // below.
        NqVECTOR c0, c3;
        bool with_plane;
    } cases[] = {
        {"right-handed: kept", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, {0, 0, 1}, true},
        {"left-handed: based at p3", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -2}}, {0, 0, -2}, {0, 0, 0}, true},
        {"flat against the plane", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}}, {0, 0, 1}, {0, 0, 1}, true},
        {"flat without a plane", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}}, {0, 0, 0}, {0, 0, 0}, false},
    };
    for (const Case &c : cases) {
        NqVECTOR out[4];
        // Edges (1, 0, 0), (0, 1, 0) and (0, 0, -2) have the triple product -2, so that box is
        // based at its p3 corner, where the third edge becomes (0, 0, 2). A flat box has a product
        // of 0 and needs the plane: (1, 0, 0) x (0, 0, 1) = (0, -1, 0) runs against the normal +y,
        // so the base moves to p2 and the second edge turns round. Without a plane it stays as
        // given.
        NqCubeRightHanded(c.with_plane ? &plane : NULL, &c.p[0], &c.p[1], &c.p[2], &c.p[3], &out[0], &out[1], &out[2],
                          &out[3]);
        EXPECT_POINT(out[0], c.c0.r, c.c0.s, c.c0.t) << c.name;
        EXPECT_POINT(out[3], c.c3.r, c.c3.s, c.c3.t) << c.name;
        NqVECTOR e[3], cross;
        for (int i = 0; i < 3; i++) VSub(&e[i], &out[0], &out[i + 1]);
        VCross(&cross, &e[0], &e[1]);
        // Not negative rather than positive, because the flat boxes give exactly 0.
        EXPECT_GE(PMul(&cross, &e[2]), 0) << c.name;
        // the same box: its edges keep their lengths
        for (int i = 0; i < 3; i++) {
            NqVECTOR given;
            VSub(&given, &c.p[0], &c.p[i + 1]);
            EXPECT_NEAR(VLen(&e[i]), VLen(&given), 1e-12) << c.name;
        }
    }
}

TEST_F(RectTest, OrientedBoxSelectionRuleAndTheWalkOverTheTop)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqVECTOR p1 = {2, 0, 0}, p2 = {0, 3, 0}, p3 = {0, 0, 4};
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3, NqTAG_END);
    ASSERT_TRUE(level && cube);
    NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, level);
    // The cube goes into the level, not to the top of the layer, so it has a parent for the box
    // and is out of direct reach of the walk below.
    NqSendMsgA3(prims, NqPLAYM_INSERTTO, level, NULL, cube);
    NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    NqMATRIX shift;
    NqMxTranslate(shift, 10, 0, 0);
    NqSendMsgA3(cube, NqPRIMM_PRECONCATMATRIX, NULL, NULL, shift);
    NqCOORDSYS box = {};
    ASSERT_TRUE(NqSendMsgA3(cube, NqPRIMM_GETORIENTEDBB, NULL, NULL, &box));
    // The shift moves only the origin. The other three are edge vectors, so hor stays (2, 0, 0)
    // although the corner P1 now lies at (12, 0, 0).
    EXPECT_POINT(box.origin, 10, 0, 0);
    EXPECT_POINT(box.hor, 2, 0, 0);
    EXPECT_POINT(box.vert, 0, 3, 0);
    EXPECT_POINT(box.norm, 0, 0, 4);

    EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_CONSIDERSELECT, NULL, NULL, cube), cube);
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL), cube);
    NqOBJ *stray = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    // An object that is not in the layer is answered with null, and the earlier selection stays as
    // it was.
    EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_CONSIDERSELECT, NULL, NULL, stray), nullptr);
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL), cube);
    // It was never inserted, so no layer owns it and the test has to delete it.
    NqObjectDelete(stray);

    // the walk reaches the top object only, which hands the update on to what it holds
    NqBOUNDINGBOX bb = {};
    EXPECT_TRUE(NqSendMsg(prims, NqPLAYM_PERFORMONROOT, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_BOUNDINGBOX), NqOLAYA_PMsg,
                          &bb, NqTAG_END));
    // The cube's shift of 10 plus its width of 2, reached through the level that holds it.
    EXPECT_NEAR(bb.maxx, 12, 1e-9);
    EXPECT_FALSE(NqSendMsg(prims, NqPLAYM_PERFORMONROOT, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_GETORIENTEDBB),
                           NqOLAYA_PMsg, NULL, NqTAG_END))
        << "an object that answers 0 ends the walk";
}

} // namespace rect_test
