// The working-volume tool: the selection check on a Marker of a system with limited joints,
// the curve of a one-joint arm along its limits, the counts of curves and patches against
// m 2^(m-1) and m(m-1)/2 2^(m-2), the samples per curve and patch, the limit on the joints,
// the joints freed afterwards, and one undo for all of it.
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "chrono/chlinks.h"
#include "core/nqmatrix.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqconstool.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqwin/nqwindow.h"
#include "oops/nqmx.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRwvolumeTool.h"
#include "movira_fixture.h"

namespace {

constexpr double kLimit = 1.0; // each joint turns from -1 to 1 rad

class MoviraWvolume : public MoviraTest {
  protected:
    MoviraWvolume() { load_plugins = false; }
    NqOBJ *window = nullptr, *tool = nullptr, *system = nullptr, *ground = nullptr;

    void SetUp() override
    {
        MoviraTest::SetUp();
        ASSERT_TRUE(ChrRegisterSystemClass(app) && ChrRegisterBodyClass(app) && ChrRegisterMarkerClass(app) &&
                    ChrRegisterLinkClass(app));
        ASSERT_TRUE(ChrRegisterWvolumeToolClass(app));
        NqSetAttrs(prims, NqOLAYA_ProgressIndicator, progress, NqTAG_END);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        tool = (NqOBJ *)NqObjectCreate(ChCLID_WVOLUMETOOL, NqTBA_Layer, prims, NqTAG_END);
        ASSERT_TRUE(window && tool);
        ASSERT_EQ(NqSendMsg(tool, NqTBM_CONTROLS, NqTBA_ParentWindow, window, NqTAG_END), (void *)tool);
        system = make(ChCLID_SYSTEM);
        ground = make(ChCLID_BODY, system);
        ASSERT_TRUE(system && ground);
        NqSetAttrs(ground, ChBODYA_Fixed, 1, NqTAG_END);
    }
    void TearDown() override
    {
        if (tool) NqObjectDelete(tool);
        if (window) NqObjectDelete(window);
        MoviraTest::TearDown();
    }
    NqOBJ *marker(NqOBJ *body, double x, double y)
    {
        NqOBJ *m = make(ChCLID_MARKER, body);
        double at[3] = {x, y, 0};
        NqSetAttrs(m, ChMARKERA_AbsPos, at, NqTAG_END);
        return m;
    }
    // A revolute about z at (x, y) between `body` and `base`, limited to [-1, 1] when asked.
    NqOBJ *revolute(NqOBJ *body, NqOBJ *base, double x, double y, bool limited = true)
    {
        NqOBJ *m1 = marker(body, x, y), *m2 = marker(base, x, y), *link = make(ChCLID_LINK, system);
        EXPECT_NE(NqSendMsgA3(link, ChLINKM_JOIN, m1, m2, (void *)(intptr_t)8), nullptr);
        chrono::ChLink *l = nullptr;
        NqGetAttrs(link, ChLINKA_Link, &l, NqTAG_END);
        chrono::ChLinkLock *lock = dynamic_cast<chrono::ChLinkLock *>(l);
        EXPECT_NE(lock, nullptr);
        if (lock && limited) {
            lock->GetLimit_Rz()->Set_active(true);
            lock->GetLimit_Rz()->Set_min(-kLimit);
            lock->GetLimit_Rz()->Set_max(kLimit);
        }
        return link;
    }
    // An arm of `joints` bodies of length 1 along x from the origin, each turning about z at
    // its start; the marker at the tip.
    NqOBJ *arm(int joints)
    {
        NqOBJ *base = ground;
        for (int j = 0; j < joints; j++) {
            NqOBJ *bar = make(ChCLID_BODY, system);
            double at[3] = {j + 0.5, 0, 0};
            NqSetAttrs(bar, ChBODYA_Position, at, NqTAG_END);
            revolute(bar, base, j, 0);
            base = bar;
        }
        NqOBJ *tip = marker(base, joints, 0);
        chrono::GLOBAL_VarsNqD->HI_Rebuild();
        return tip;
    }
    NqOBJ *widget(const char *text) const
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next) {
            const char *shown = nullptr;
            NqGetAttrs((NqOBJ *)c, NqGA_Text, &shown, NqTAG_END);
            if (shown && std::string(shown) == text) return (NqOBJ *)c;
        }
        return nullptr;
    }
    void *check(NqOBJ *selected)
    {
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        if (selected) NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, selected);
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        return NqSendMsgA3(tool, NqTBM_CHECKSELECTION, NULL, NULL, list);
    }
    void *apply() { return NqSendMsg(tool, NqTBM_APPLY, NqTBA_Layer, prims, NqTAG_END); }
    void options(bool edges, int samples, bool interpolate)
    {
        ASSERT_TRUE(NqHostGadChooseInt(widget("Type of volume"), edges ? 1 : 0));
        NqSetAttrs(widget("Samples"), NqGSLA_Level, NqIntToWord(samples), NqTAG_END);
        NqSetAttrs(widget("Interpolate"), NqGCBA_Checked, NqIntToWord(interpolate ? 1 : 0), NqTAG_END);
        NqSetAttrs(widget("Show motion"), NqGCBA_Checked, NqIntToWord(0), NqTAG_END);
    }
    std::vector<NqOBJ *> made(NqCLID clid) const
    {
        std::vector<NqOBJ *> out;
        for (int i = 0; i < NqObjectLayerCount(prims); i++)
            if (((NqOBJECT *)NqObjectLayerGet(prims, i))->clid == clid) out.push_back(NqObjectLayerGet(prims, i));
        return out;
    }
    static std::vector<NqVECTOR> points_of(NqOBJ *curve)
    {
        NqINT count = 0;
        const NqFLOAT *local = nullptr;
        NqGetAttrs(curve, NqNUA_Count, &count, NqNUA_Points, &local, NqTAG_END);
        NqMATRIX m;
        NqSendMsgA3(curve, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        std::vector<NqVECTOR> out;
        for (int i = 0; local && i < count; i++) {
            NqVECTOR v = {local[4 * i], local[4 * i + 1], local[4 * i + 2]}, w;
            NqMxTransform(&w, m, &v);
            out.push_back(w);
        }
        return out;
    }
    NqINT dofs() const
    {
        NqINT n = -1;
        NqGetAttrs(widget("DOFs"), NqGIA_Number, &n, NqTAG_END);
        return n;
    }
};

// The check: a Marker of a system with one limited joint passes and shows 1 DOF; nothing
// selected, or a system without limits, is refused.
TEST_F(MoviraWvolume, TheSelectionCheckCountsTheLimitedJoints)
{
    NqOBJ *tip = arm(1);
    EXPECT_EQ(check(nullptr), NqIntToWord(0));
    EXPECT_EQ(status(), "Please select a Movira 'marker' object...");
    EXPECT_EQ(dofs(), 0);
    EXPECT_EQ(check(tip), NqIntToWord(1));
    EXPECT_EQ(status(), "Ok, press APPLY to compute volume");
    EXPECT_EQ(dofs(), 1);
    EXPECT_EQ(check(ground), NqIntToWord(0)) << "no marker";
    // Without limits the system has nothing to sample.
    chrono::ChLink *l = nullptr;
    NqGetAttrs(ChFindByClid(scene, ChCLID_LINK), ChLINKA_Link, &l, NqTAG_END);
    ASSERT_NE(l, nullptr);
    static_cast<chrono::ChLinkLock *>(l)->GetLimit_Rz()->Set_active(false);
    EXPECT_EQ(check(tip), NqIntToWord(0));
    EXPECT_EQ(status(), "Note: system should have at least one link with UP/LOW dof limit... ");
}

// One revolute with a limit: one curve of N + 1 points, each at the arm's length from the
// joint, sweeping the joint's range from its minimum to its maximum; the joint free afterwards.
TEST_F(MoviraWvolume, AOneJointArmGivesOneArcAtItsLength)
{
    NqOBJ *tip = arm(1);
    ASSERT_EQ(check(tip), NqIntToWord(1));
    options(true, 5, false);
    ASSERT_EQ(apply(), NqIntToWord(1));
    const std::vector<NqOBJ *> curves = made(NqCLID_NURBS);
    ASSERT_EQ(curves.size(), 1u);
    const std::vector<NqVECTOR> p = points_of(curves[0]);
    ASSERT_EQ(p.size(), 6u);
    for (const NqVECTOR &v : p) {
        EXPECT_NEAR(sqrt(v.r * v.r + v.s * v.s), 1.0, 1e-6);
        EXPECT_NEAR(v.t, 0.0, 1e-6);
    }
    const double first = atan2(p.front().s, p.front().r), last = atan2(p.back().s, p.back().r);
    EXPECT_NEAR(fabs(last - first), 2 * kLimit, 1e-5);
    for (size_t i = 1; i < p.size(); i++)
        EXPECT_NEAR(fabs(atan2(p[i].s, p[i].r) - atan2(p[i - 1].s, p[i - 1].r)), 2 * kLimit / 5, 1e-5) << i;
    // Freed: the joint turns again (its Rz constraint is off).
    chrono::ChLink *l = nullptr;
    NqOBJ *link = ChFindByClid(scene, ChCLID_LINK);
    NqGetAttrs(link, ChLINKA_Link, &l, NqTAG_END);
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(static_cast<chrono::ChLinkLock *>(l)->GetLinkMask().Constr_N(6)->IsActiveFlag());
}

// The counts: m = 1 gives one curve and no patch; m = 3 gives 3 * 4 curves or 3 * 2 patches of
// (N + 1)^2 points.
TEST_F(MoviraWvolume, CurveAndPatchCountsFollowTheJointCount)
{
    struct Case {
        int joints;
        bool edges;
        int samples;
    } cases[] = {{1, true, 3}, {1, false, 3}, {3, true, 3}, {3, false, 5}};
    int built = 0;
    NqOBJ *tip = nullptr;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.joints) + (c.edges ? " edges" : " surfaces"));
        if (c.joints != built) {
            // A fresh mechanism: the old System goes with its arm.
            NqSendMsgA3(scene, NqLEVM_REMOVE, NqIntToWord(1), NULL, system);
            system = make(ChCLID_SYSTEM);
            ground = make(ChCLID_BODY, system);
            NqSetAttrs(ground, ChBODYA_Fixed, 1, NqTAG_END);
            tip = arm(c.joints);
            built = c.joints;
        }
        for (NqOBJ *o : made(NqCLID_NURBS)) NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, o);
        for (NqOBJ *o : made(NqCLID_NUMESH)) NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, o);
        ASSERT_EQ(check(tip), NqIntToWord(1));
        const int m = (int)dofs();
        ASSERT_EQ(m, c.joints);
        options(c.edges, c.samples, false);
        ASSERT_EQ(apply(), NqIntToWord(1));
        const int curves = (int)made(NqCLID_NURBS).size(), patches = (int)made(NqCLID_NUMESH).size();
        if (c.edges) {
            EXPECT_EQ(curves, m * (1 << (m - 1)));
            EXPECT_EQ(patches, 0);
        } else {
            EXPECT_EQ(curves, 0);
            EXPECT_EQ(patches, m < 2 ? 0 : m * (m - 1) / 2 * (1 << (m - 2)));
            for (NqOBJ *patch : made(NqCLID_NUMESH)) {
                NqINT u = 0, v = 0;
                NqGetAttrs(patch, NqNUMA_CountU, &u, NqNUMA_CountV, &v, NqTAG_END);
                EXPECT_EQ(u, c.samples + 1);
                EXPECT_EQ(v, c.samples + 1);
            }
        }
    }
}

// Thirteen limited joints are refused before anything is sampled.
TEST_F(MoviraWvolume, MoreThanTwelveLimitedJointsAreRefused)
{
    NqOBJ *tip = nullptr;
    for (int j = 0; j < 13; j++) {
        NqOBJ *bar = make(ChCLID_BODY, system);
        revolute(bar, ground, j, 0);
        if (!tip) tip = marker(bar, 0.5, 0);
    }
    chrono::GLOBAL_VarsNqD->HI_Rebuild();
    ASSERT_EQ(check(tip), NqIntToWord(1));
    EXPECT_EQ(dofs(), 13);
    const int before = NqObjectLayerCount(prims);
    reports().clear();
    EXPECT_EQ(apply(), NqIntToWord(1));
    EXPECT_EQ(NqObjectLayerCount(prims), before);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_NE(reports()[0].text.find("at most 12"), std::string::npos);
}

TEST_F(MoviraWvolume, OneUndoRemovesTheVolume)
{
    NqOBJ *tip = arm(1);
    ASSERT_EQ(check(tip), NqIntToWord(1));
    options(true, 4, true);
    const int before = NqObjectLayerCount(prims);
    ASSERT_EQ(apply(), NqIntToWord(1));
    ASSERT_EQ(NqObjectLayerCount(prims), before + 1);
    EXPECT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(NqObjectLayerCount(prims), before);
}

} // namespace
