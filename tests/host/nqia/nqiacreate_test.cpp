// The host's creation tools and the interactors they start, the lathe tool and interactor, and
// the object layer's selected-of-kind query and removal of an object a level holds; what the
// creation interactors make of a drag and clicks, and of inputs that would be degenerate.
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "nqiatest.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqtrimnurbs.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"

namespace {

class CreationHostTest : public iatest::IaTest {
  protected:
    void SetUp() override
    {
        IaTest::SetUp();
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        ASSERT_TRUE(NqRegisterRectangleTool2Class(app) && NqRegisterSphereTool2Class(app) &&
                    NqRegisterCircleTool2Class(app) && NqRegisterNurbsToolClass(app) && NqRegisterLatheToolClass(app));
        ASSERT_TRUE(NqRegisterIaRect2Class(app) && NqRegisterIaSphere2Class(app) && NqRegisterIaCircle2Class(app) &&
                    NqRegisterIaNurbsClass(app));
    }
    static NqINT get_int(NqOBJ *o, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};

// Each creation tool keeps its superclass attribute, names its interactor, starts it with a
// click through the recorder, records that start into a macro without running it and names the
// macro after its button, cut to the buffer's size.
TEST_F(CreationHostTest, TheCreationToolsStartRecordAndName)
{
    const struct {
        NqCLID tool, interactor;
        NqINT super;
    } cases[] = {{561, 1400, 561500}, {562, 1370, 562500}, {563, 1401, 563500}, {190, 120, 190500}};
    const std::string long_text(100, 'x');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        NqOBJ *win = window();
        NqOBJ *t = (NqOBJ *)NqObjectCreate(c.tool, NqWGA_Parent, win, NqTOOLA_Layer, current, c.super, NqIntToWord(1),
                                           NqGA_Text, long_text.c_str(), NqTAG_END);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(get_int(t, c.super), 1);
        EXPECT_EQ(get_int(t, NqTOOLA_Interactor), (NqINT)c.interactor);
        NqMacroRecorderClear(macros());
        NqHostClickGadget(t, 0);
        NqOBJ *ia = NqHostLayerInteractor(current);
        ASSERT_NE(ia, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(ia, c.interactor));
        NqMacroRecorderClear(macros());
        NqSendMsgA3(t, NqTOOLM_RECORDMACROOPTIONS, NULL, NULL, NULL);
        ASSERT_EQ(NqMacroRecorderCount(macros()), 1);
        EXPECT_EQ(NqMacroRecorderAt(macros(), 0)->method, NqMCM_ADDMACEVENT);
        EXPECT_EQ(NqHostLayerInteractor(current), ia); // recorded, not run
        char name[NqTOOL_MACRONAMESIZE];
        NqSendMsgA3(t, NqTOOLM_MAKEMACRONAME, name, NULL, NULL);
        EXPECT_EQ(strlen(name), (size_t)NqTOOL_MACRONAMESIZE - 1);
        NqObjectDelete(t);
        NqObjectDelete(win);
    }
}

// The interactors keep the settings of their own number range; the lathe interactor keeps its
// numbers (refusing one that is no number), counts its methods, and its tool starts it.
TEST_F(CreationHostTest, TheInteractorsKeepTheirSettings)
{
    NqOBJ *sphere = (NqOBJ *)NqObjectCreate(NqCLID_IASPHERE2, 123511, NqIntToWord(4), NqTAG_END);
    ASSERT_NE(sphere, nullptr);
    NqSetAttrs(sphere, 123503, NqIntToWord(1), NqIAA_Identifier, NqIntToWord(1846), NqTAG_END);
    EXPECT_EQ(get_int(sphere, 123511), 4);
    EXPECT_EQ(get_int(sphere, 123503), 1);
    EXPECT_EQ(get_int(sphere, NqIAA_Identifier), 1846);
    EXPECT_EQ(get_int(sphere, 123599), -1); // never given: left as it was
    NqObjectDelete(sphere);

    NqOBJ *win = window();
    NqOBJ *lathe = (NqOBJ *)NqObjectCreate(NqCLID_LATHETOOL, NqWGA_Parent, win, NqTOOLA_Layer, current, NqTAG_END);
    ASSERT_NE(lathe, nullptr);
    EXPECT_EQ(get_int(lathe, NqTOOLA_Interactor), (NqINT)NqCLID_IALATHE) << "the interactor it starts";
    NqSendMsgA3(lathe, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
    NqOBJ *ia = NqHostLayerInteractor(current);
    ASSERT_TRUE(ia && NqObjectIsOfKind(ia, NqCLID_IALATHE));
    NqFLOAT d = 0.5, bad = NAN, got = -1;
    NqSetAttrs(ia, NqIALATHEA_D, &d, NqTAG_END);
    NqSetAttrs(ia, NqIALATHEA_D, &bad, NqTAG_END);
    NqGetAttrs(ia, NqIALATHEA_D, &got, NqTAG_END);
    EXPECT_EQ(got, 0.5);
    NqSendMsgA3(ia, NqIALATHEM_MOVEBYD, NULL, NULL, NULL);
    NqSendMsgA3(ia, NqIALATHEM_MOVEBYD, NULL, NULL, NULL);
    EXPECT_EQ(NqIaLatheCalls(ia, NqIALATHEM_MOVEBYD), 2);
    EXPECT_EQ(NqIaLatheCalls(ia, NqIALATHEM_ENTERBYRADIUS), 0);
    NqObjectDelete(lathe);
    NqObjectDelete(win);
}

// SELECTEDOFKIND answers a selected object of the class (or a subclass); REMOVE takes an
// object out of the level of the layer that holds it.
TEST_F(CreationHostTest, TheObjectLayerFindsAndRemovesHeldObjects)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_INSERT, level);
    NqSendMsgA3(prims, NqPLAYM_INSERTTO, level, NULL, inner);
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SELECTEDOFKIND, NULL, NULL, NqIntToWord(NqCLID_LEVEL)), nullptr);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, inner);
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SELECTEDOFKIND, NULL, NULL, NqIntToWord(NqCLID_LEVEL)), inner);
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SELECTEDOFKIND, NULL, NULL, NqIntToWord(NqCLID_INTACT)), nullptr);
    NqSendMsgA(inner, NqRM_REF, NULL);
    EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, inner));
    EXPECT_EQ(get_int(level, NqLEVA_SubCount), 0);
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SELECTEDOFKIND, NULL, NULL, NqIntToWord(NqCLID_LEVEL)), nullptr);
    NqSendMsgA(inner, NqRM_UNREF, NULL);
}

} // namespace

namespace create_make {

using namespace iatest;

::testing::AssertionResult near(const NqVECTOR &v, const NqVECTOR &w)
{
    if (fabs(v.r - w.r) < 1e-9 && fabs(v.s - w.s) < 1e-9 && fabs(v.t - w.t) < 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.r << ", " << v.s << ", " << v.t << ") is not (" << w.r << ", "
                                         << w.s << ", " << w.t << ")";
}

// A user at the top view (pixel (320, 240) the origin, 64 pixels a unit, up the screen -z, the
// plane's normal +y) with the host's creation interactors.
class MakeTest : public IaDriverTest {
  protected:
    void SetUp() override
    {
        IaDriverTest::SetUp();
        ASSERT_TRUE(NqRegisterIaRect2Class(app) && NqRegisterIaSphere2Class(app) && NqRegisterIaCircle2Class(app) &&
                    NqRegisterIaNurbsClass(app));
    }
    NqOBJ *start(NqCLID clid, const std::vector<std::pair<NqINT, NqINT>> &settings)
    {
        NqOBJ *ia = NqIaDriverStart(driver, clid, 0);
        for (const auto &s : settings)
            if (ia) NqSetAttrs(ia, s.first, NqIntToWord(s.second), NqTAG_END);
        return ia;
    }
    void drag(int x0, int y0, int x1, int y1)
    {
        NqIaDriverPress(driver, x0, y0);
        NqIaDriverMove(driver, (x0 + x1) / 2, (y0 + y1) / 2);
        NqIaDriverMove(driver, x1, y1);
        NqIaDriverRelease(driver, x1, y1);
    }
    NqVECTOR vec(NqOBJ *o, NqINT tag)
    {
        NqVECTOR v = {-9, -9, -9};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};

// A press, a drag and a release enter two points: the sphere and the circle are complete and
// accept themselves, each one undo step; a drag of the rectangle gives its base, a click its
// height; the NURBS interactor takes points until the host accepts.
TEST_F(MakeTest, ADragAndTheClicksMakeTheObjectAsOneStep)
{
    struct Case {
        const char *name;
        NqCLID clid;
        std::vector<std::pair<NqINT, NqINT>> settings;
        int to[2];
        std::vector<std::pair<int, int>> clicks;
        NqCLID made;
    } cases[] = {
        {"sphere", NqCLID_IASPHERE2, {}, {384, 240}, {}, NqCLID_SPHERE},
        {"disk", NqCLID_IACIRCLE2, {{NqIACIRA_Filled, 1}}, {384, 240}, {}, NqCLID_ELLIPSE},
        {"cone", NqCLID_IACIRCLE2, {{NqIACIRA_Extruded, 1}, {NqIACIRA_Kind, 2}}, {384, 240}, {{384, 176}}, NqCLID_CONE},
        {"cube",
         NqCLID_IARECT2,
         {{NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 1}},
         {384, 176},
         {{384, 112}},
         NqCLID_CUBE},
        {"polygon", NqCLID_IANURBS, {}, {384, 240}, {{384, 176}}, NqCLID_POLYGON},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *ia = start(c.clid, c.settings);
        ASSERT_NE(ia, nullptr);
        const int before = steps(prims);
        drag(320, 240, c.to[0], c.to[1]);
        for (const auto &p : c.clicks) NqIaDriverClick(driver, p.first, p.second);
        NqIaDriverAccept(driver, NULL);
        ASSERT_EQ(NqObjectLayerCount(prims), 1);
        NqOBJ *made = NqObjectLayerGet(prims, 0);
        EXPECT_TRUE(NqObjectIsOfKind(made, c.made));
        EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL), made);
        EXPECT_EQ(steps(prims), before + 1);
        NqIaDriverClick(driver, 100, 100); // after the accept: nothing more
        NqIaDriverAccept(driver, NULL);
        EXPECT_EQ(NqObjectLayerCount(prims), 1);
        NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL);
        EXPECT_EQ(NqObjectLayerCount(prims), 0);
    }
    EXPECT_EQ(wtest::errors(), std::vector<std::string>());
}

// The circle interactor's solids lie on the rings entered, as their surfaces evaluate: a circle
// of radius 1 around the origin raised by 1 (+y); the cone closes in its apex at the top, the cut
// cone and the hyperboloid reach the top ring of the radius clicked last, narrower or wider; two
// rings of one size make a cylinder.
TEST_F(MakeTest, TheCircleSolidsLieOnTheRingsEntered)
{
    struct Ring {
        NqFLOAT height, radius;
    };
    struct Case {
        const char *name;
        std::vector<std::pair<NqINT, NqINT>> settings;
        std::vector<std::pair<int, int>> clicks;
        NqCLID made;
        Ring first, last; // at v = 0 and v = 1
    } cases[] = {
        {"cylinder", {{NqIACIRA_Extruded, 1}, {NqIACIRA_Kind, 1}}, {{384, 176}}, NqCLID_CYLINDER, {0, 1}, {1, 1}},
        {"cone", {{NqIACIRA_Extruded, 1}, {NqIACIRA_Kind, 2}}, {{384, 176}}, NqCLID_CONE, {1, 0}, {0, 1}},
        {"narrowing cut cone",
         {{NqIACIRA_Extruded, 1}, {NqIACIRA_Kind, 3}},
         {{384, 176}, {352, 240}},
         NqCLID_CUTCONE,
         {0, 1},
         {1, 0.5}},
        {"widening cut cone",
         {{NqIACIRA_Extruded, 1}, {NqIACIRA_Kind, 3}},
         {{384, 176}, {448, 240}},
         NqCLID_CUTCONE,
         {0, 1},
         {1, 2}},
        {"cut cone of one radius",
         {{NqIACIRA_Extruded, 1}, {NqIACIRA_Kind, 3}},
         {{384, 176}, {384, 240}},
         NqCLID_CYLINDER,
         {0, 1},
         {1, 1}},
        {"widening hyperboloid",
         {{NqIACIRA_Extruded, 2}},
         {{384, 176}, {448, 240}},
         NqCLID_HYPERBOLOID,
         {0, 1},
         {1, 2}},
        {"narrowing hyperboloid",
         {{NqIACIRA_Extruded, 2}},
         {{384, 176}, {352, 240}},
         NqCLID_HYPERBOLOID,
         {0, 1},
         {1, 0.5}},
        {"hyperboloid of one radius",
         {{NqIACIRA_Extruded, 2}},
         {{384, 176}, {384, 240}},
         NqCLID_CYLINDER,
         {0, 1},
         {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(start(NqCLID_IACIRCLE2, c.settings), nullptr);
        drag(320, 240, 384, 240);
        for (const auto &p : c.clicks) NqIaDriverClick(driver, p.first, p.second);
        NqIaDriverAccept(driver, NULL);
        const int count = NqObjectLayerCount(prims);
        ASSERT_GT(count, 0);
        NqOBJ *made = NqObjectLayerGet(prims, count - 1);
        EXPECT_EQ(((NqOBJECT *)made)->clid, c.made);
        for (const auto &end : {std::make_pair(0.0, c.first), std::make_pair(1.0, c.last)})
            for (int i = 0; i < 8; i++) {
                NqVECTOR uv = {i / 8.0, end.first, 0}, p = {NAN, NAN, NAN};
                ASSERT_TRUE(NqSendMsgA3(made, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_ABSOLUTE), &uv, &p));
                EXPECT_NEAR(p.s, end.second.height, 1e-9) << "v " << end.first << ", u " << uv.r;
                EXPECT_NEAR(hypot(p.r, p.t), end.second.radius, 1e-9) << "v " << end.first << ", u " << uv.r;
            }
    }
    EXPECT_EQ(wtest::errors(), std::vector<std::string>());
}

// Inputs that would make a degenerate object make nothing and say why; an undone point is
// entered again; a cancelled input makes nothing.
TEST_F(MakeTest, DegenerateInputsMakeNothing)
{
    struct Case {
        const char *name;
        NqCLID clid;
        std::vector<std::pair<NqINT, NqINT>> settings;
        bool press_only;
        std::vector<std::pair<int, int>> clicks;
    } cases[] = {
        {"sphere: press only", NqCLID_IASPHERE2, {}, true, {}},
        {"sphere: double click", NqCLID_IASPHERE2, {}, false, {{320, 240}, {320, 240}}},
        {"circle: double click", NqCLID_IACIRCLE2, {}, false, {{320, 240}, {320, 240}}},
        {"cylinder: no height",
         NqCLID_IACIRCLE2,
         {{NqIACIRA_Extruded, 1}},
         false,
         {{320, 240}, {384, 240}, {384, 240}}},
        {"cut cone: no top",
         NqCLID_IACIRCLE2,
         {{NqIACIRA_Extruded, 1}, {NqIACIRA_Kind, 3}},
         false,
         {{320, 240}, {384, 240}, {384, 176}, {320, 240}}},
        {"rectangle: a line", NqCLID_IARECT2, {}, false, {{320, 240}, {384, 240}}},
        {"cube: press only", NqCLID_IARECT2, {{NqIARA_Extruded, 1}}, true, {}},
        {"cube: no height", NqCLID_IARECT2, {{NqIARA_Extruded, 1}}, false, {{320, 240}, {384, 176}, {384, 176}}},
        {"polygon: double click", NqCLID_IANURBS, {}, false, {{320, 240}, {320, 240}}},
        {"polygon: on a line", NqCLID_IANURBS, {}, false, {{320, 240}, {384, 240}, {448, 240}}},
        {"polymid: no height",
         NqCLID_IANURBS,
         {{NqIANUA_Extruded, 1}},
         false,
         {{320, 240}, {384, 240}, {384, 176}, {448, 176}}},
        {"curve: press only", NqCLID_IANURBS, {{NqIANUA_Nurbs, 1}}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *ia = start(c.clid, c.settings);
        ASSERT_NE(ia, nullptr);
        const int before = steps(prims);
        if (c.press_only) {
            NqIaDriverPress(driver, 320, 240);
            NqIaDriverRelease(driver, 320, 240);
        }
        for (const auto &p : c.clicks) NqIaDriverClick(driver, p.first, p.second);
        NqIaDriverAccept(driver, NULL);
        EXPECT_EQ(NqObjectLayerCount(prims), 0);
        EXPECT_EQ(steps(prims), before);
        EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
        if (!c.press_only) {
            EXPECT_EQ(strncmp(NqIaDriverStatus(driver), "Nothing made", 12), 0);
        }
    }

    // The last point taken back and given again; a cancel makes nothing.
    NqIaDriverStart(driver, NqCLID_IASPHERE2, 0);
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverSend(driver, NqIAM_UNDO);
    NqIaDriverClick(driver, 448, 240); // the centre again
    NqIaDriverClick(driver, 512, 240);
    ASSERT_EQ(NqObjectLayerCount(prims), 1);
    NqFLOAT r = 0;
    NqVECTOR centre = vec(NqObjectLayerGet(prims, 0), NqSPHA_Center);
    NqGetAttrs(NqObjectLayerGet(prims, 0), NqSPHA_Radius, &r, NqTAG_END);
    EXPECT_TRUE(near(centre, NqVECTOR{2, 0, 0}));
    EXPECT_NEAR(r, 1, 1e-12);
    NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL);
    NqIaDriverStart(driver, NqCLID_IANURBS, 0);
    for (int x : {320, 384, 384}) NqIaDriverClick(driver, x, x == 320 ? 240 : 176);
    NqIaDriverSend(driver, NqIAM_CANCEL);
    NqIaDriverAccept(driver, NULL);
    EXPECT_EQ(NqObjectLayerCount(prims), 0);
    EXPECT_EQ(wtest::errors(), std::vector<std::string>());
}

// A trim curve's points are the clicks' places in the selected mesh's parameter plane; without
// a mesh, their places in the construction plane.
TEST_F(MakeTest, TrimCurvesLieInTheSelectedMeshsParameters)
{
    const NqVECTOR corners[4] = {{-1, 0, 1}, {3, 0, 1}, {-1, 0, -3}, {3, 0, -3}};
    NqOBJ *surface = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(2), NqNUMA_CountV,
                                             NqIntToWord(2), NqNUMA_Points3, corners, NqTAG_END);
    ASSERT_NE(surface, nullptr);
    for (bool with_mesh : {true, false}) {
        SCOPED_TRACE(with_mesh ? "a mesh selected" : "no mesh");
        if (with_mesh) {
            NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, surface);
            NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, surface);
        }
        const int before = NqObjectLayerCount(prims);
        start(NqCLID_IANURBS, {{NqIANUA_Nurbs, 1}, {NqIANUA_TrimCurve, 1}, {NqIANUA_Order, 2}});
        NqIaDriverClick(driver, 320, 240); // (0, 0, 0)
        NqIaDriverClick(driver, 384, 176); // (1, 0, -1)
        NqIaDriverAccept(driver, NULL);
        ASSERT_EQ(NqObjectLayerCount(prims), before + 1);
        NqOBJ *trim = NqObjectLayerGet(prims, before);
        EXPECT_TRUE(NqObjectIsOfKind(trim, NqCLID_TRIMNURBS));
        NqVECTOR *points = nullptr;
        NqINT count = 0, closed = 0;
        NqGetAttrs(trim, NqNUA_Points3, &points, NqNUA_Count, &count, NqPRIMA_ClosedU, &closed, NqTAG_END);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(near(points[0], with_mesh ? NqVECTOR{0.25, 0.25, 0} : NqVECTOR{0, 0, 0}));
        EXPECT_TRUE(near(points[1], with_mesh ? NqVECTOR{0.5, 0.5, 0} : NqVECTOR{1, 1, 0}));
        NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL);
        if (with_mesh) {
            NqSendMsgA(surface, NqRM_REF, NULL);
            NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, surface);
        }
    }
    NqSendMsgA(surface, NqRM_UNREF, NULL);
    EXPECT_EQ(wtest::errors(), std::vector<std::string>());
}

} // namespace create_make
