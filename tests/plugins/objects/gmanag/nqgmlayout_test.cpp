// The packer's layout on unit cubes: expansion, anchors, fills, alignment, unmanaged, nested
// and flat children, and the orientation and order taken from where the children stand.
#include <math.h>

#include "support/gmanag_fixture.h"

namespace {

using PackerLayout = GmFixture;

TEST_F(PackerLayout, ThreeExpandingCubesShareTheWidthAddedWithoutAFit)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    ASSERT_NE(gm, nullptr);
    NqOBJ *c[3];
    for (NqOBJ *&k : c) add(gm, k = cube());
    settle();
    EXPECT_VEC(cs_size(gm), (NqVECTOR{3, 1, 1})); // fitted to what the children need
    for (int i = 0; i < 3; i++) {
        NqVECTOR lo, hi;
        placed_box(c[i], &lo, &hi);
        EXPECT_VEC(lo, (NqVECTOR{(double)i, 0, 0}));
    }
    set_cs_size(gm, {6, 1, 1}); // wider, no fit due
    ASSERT_TRUE(NqSendMsgA3(gm, NqGMM_DOREFRESH, NULL, NULL, NqIntToWord(1)) == NULL);
    for (int i = 0; i < 3; i++) {
        NqVECTOR lo, hi;
        placed_box(c[i], &lo, &hi);
        EXPECT_VEC(lo, (NqVECTOR{2.0 * i + 0.5, 0, 0})); // centred in a cell twice as wide
        EXPECT_NEAR(hi.r - lo.r, 1, 1e-9);
    }
}

} // namespace

namespace {

// A packer holding one expanding unit cube, its box widened to 3 x 3 x 3 after the fit.
class OneChild : public GmFixture {
  protected:
    NqOBJ *gm = nullptr, *c = nullptr;
    void SetUp() override
    {
        GmFixture::SetUp();
        gm = manager(NqCLID_GMPACKER);
        add(gm, c = cube());
        settle();
        set_cs_size(gm, {3, 3, 3});
    }
    void layout() { NqSendMsgA3(gm, NqGMM_DOREFRESH, NULL, NULL, NqIntToWord(1)); }
    NqVECTOR lo()
    {
        NqVECTOR a, b;
        placed_box(c, &a, &b);
        return a;
    }
    NqVECTOR extent()
    {
        NqVECTOR a, b;
        placed_box(c, &a, &b);
        return {b.r - a.r, b.s - a.s, b.t - a.t};
    }
};

TEST_F(OneChild, EveryAnchorPlacesTheChildInItsCell)
{
    const struct {
        int anchor;
        NqFLOAT x, y;
    } cases[] = {{NqGMPAF_CENTER, 1, 1}, {NqGMPAF_N, 1, 0},  {NqGMPAF_NE, 2, 0}, {NqGMPAF_E, 2, 1}, {NqGMPAF_SE, 2, 2},
                 {NqGMPAF_S, 1, 2},      {NqGMPAF_SW, 0, 2}, {NqGMPAF_W, 0, 1},  {NqGMPAF_NW, 0, 0}};
    for (const auto &k : cases) {
        set_indexed(gm, NqGMPACKERA_Anchor, 0, NqIntToWord(k.anchor));
        layout();
        EXPECT_VEC(lo(), (NqVECTOR{k.x, k.y, 1})); // z is always centred
        EXPECT_EQ(get_indexed(gm, NqGMPACKERA_Anchor, 0), k.anchor);
    }
}

TEST_F(OneChild, FillsStretchTheChildToItsCellLessThePadding)
{
    NqFLOAT pad = 0.25;
    set_indexed(gm, NqGMPACKERA_PadY, 0, &pad); // a padding changes the size asked for: a fit
    set_indexed(gm, NqGMPACKERA_FillY, 0, NqIntToWord(1));
    layout();
    EXPECT_VEC(cs_size(gm), (NqVECTOR{1, 1.5, 1}));
    set_cs_size(gm, {3, 3, 3});
    layout();
    EXPECT_NEAR(extent().s, 3 - 2 * pad, 1e-9);
    EXPECT_NEAR(lo().s, pad, 1e-9);
    EXPECT_NEAR(extent().r, 1, 1e-9); // not filled along x
    set_indexed(gm, NqGMPACKERA_FillX, 0, NqIntToWord(1));
    set_indexed(gm, NqGMPACKERA_FillZ, 0, NqIntToWord(1));
    layout();
    EXPECT_VEC(extent(), (NqVECTOR{3, 2.5, 3}));
}

// A child's padding follows the packer's row for it: one that is no number keeps the padding
// the child had, with a report naming the row, in each of the six.
TEST_F(OneChild, APaddingThatIsNoNumberKeepsTheOldOne)
{
    const struct {
        NqINT tag;
        const char *report;
    } pads[] = {{NqGMPACKERA_PadX, "nqgmpack: PadX refuses"},   {NqGMPACKERA_PadY, "nqgmpack: PadY refuses"},
                {NqGMPACKERA_PadZ, "nqgmpack: PadZ refuses"},   {NqGMPACKERA_IPadX, "nqgmpack: IPadX refuses"},
                {NqGMPACKERA_IPadY, "nqgmpack: IPadY refuses"}, {NqGMPACKERA_IPadZ, "nqgmpack: IPadZ refuses"}};
    for (const auto &p : pads) {
        SCOPED_TRACE(p.report);
        NqFLOAT pad = 0.25, bad = NAN, now = -1;
        set_indexed(gm, p.tag, 0, &pad);
        clearErrors();
        set_indexed(gm, p.tag, 0, &bad);
        NqSendMsgA3(gm, NqRM_GETINDEXED, NqIntToWord(p.tag), NqIntToWord(0), &now);
        EXPECT_EQ(now, 0.25);
        EXPECT_TRUE(reported(p.report)) << (errors().empty() ? "" : errors().back());
    }
}

TEST_F(PackerLayout, AlignedChildrenShareTheirOriginsAndAreCutAtTheCell)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER, NqGMPACKERA_DefaultAnchor, NqGMPAF_ALIGN);
    NqOBJ *a = cube(), *b = cube();
    NqVECTOR low[4] = {{0, -0.5, 0}, {1, -0.5, 0}, {0, 0.5, 0}, {0, -0.5, 1}};
    NqSetAttrs(b, NqPRIMA_Points, low, NqTAG_END); // its origin half a unit above its box's floor
    add(gm, a);
    add(gm, b);
    settle();
    NqVECTOR oa = {0, 0, 0}, ob = {0, 0, 0};
    NqSendMsgA3(a, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, &oa);
    NqSendMsgA3(b, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, &ob);
    EXPECT_NEAR(oa.s, ob.s, 1e-9);
    EXPECT_NEAR(oa.t, ob.t, 1e-9);
    EXPECT_NEAR(ob.r - oa.r, 1, 1e-9);     // one after the other along x
    EXPECT_NEAR(cs_size(gm).s, 1.5, 1e-9); // room for both above and below the common line
}

TEST_F(PackerLayout, AnUnmanagedChildKeepsItsPlaceAndTakesNoRoom)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    NqOBJ *a = cube(), *u = cube(), *b = cube();
    NqVECTOR at = {7, 7, 7};
    NqSetAttrs(u, NqPRIMA_Position, &at, NqTAG_END);
    add(gm, a);
    add(gm, u);
    add(gm, b);
    set_indexed(gm, NqGMPACKERA_Unmanage, 1, NqIntToWord(1));
    settle();
    NqVECTOR lo, hi;
    placed_box(b, &lo, &hi);
    EXPECT_NEAR(lo.r, 1, 1e-9); // right after a
    placed_box(u, &lo, &hi);
    EXPECT_VEC(lo, at);
    EXPECT_NEAR(cs_size(gm).r, 2, 1e-9);
}

TEST_F(PackerLayout, ANestedPackerIsMovedAndResizedNeverScaled)
{
    NqOBJ *outer = manager(NqCLID_GMPACKER, NqGMPACKERA_DefaultFillY, 1);
    NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_GMPACKER, NqTTA_Enabled, NqIntToWord(1), NqGMPACKERA_Orientation,
                                           NqIntToWord(NqGMPO_VERTICAL), NqTAG_END);
    NqOBJ *tall = cube({1, 3, 1}), *in = cube();
    add(inner, in);
    add(outer, tall);
    add(outer, inner);
    settle();
    EXPECT_VEC(cs_size(outer), (NqVECTOR{2, 3, 1}));
    EXPECT_NEAR(cs_size(inner).s, 3, 1e-9); // filled to the outer box's height
    NqFLOAT(*m)[4] = nullptr;
    NqGetAttrs(inner, NqPRIMA_Matrix, &m, NqTAG_END);
    ASSERT_NE(m, nullptr);
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++) EXPECT_NEAR(m[r][k], r == k ? 1 : 0, 1e-9);
    NqVECTOR lo, hi;
    placed_box(in, &lo, &hi);
    EXPECT_NEAR(lo.s, 1, 1e-9); // laid out at once: centred in the inner box
}

TEST_F(OneChild, AFlatChildKeepsScaleOneAcrossItsFlatAxis)
{
    NqVECTOR flat = {0, 0, 0};
    NqSetAttrs(c, NqCUBEA_P3, &flat, NqTAG_END);
    set_indexed(gm, NqGMPACKERA_FillZ, 0, NqIntToWord(1));
    layout();
    NqFLOAT(*m)[4] = nullptr;
    NqGetAttrs(c, NqPRIMA_Matrix, &m, NqTAG_END);
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m[2][2], 1, 1e-12);
    EXPECT_NEAR(m[0][0], 1, 1e-12);
}

TEST_F(PackerLayout, OrientationAndOrderFollowWhereTheChildrenStand)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    NqOBJ *k[3];
    for (int i = 0; i < 3; i++) {
        k[i] = cube();
        NqVECTOR at = {0, 4.0 - 2 * i, 0}; // a column along y, the last child lowest
        NqSetAttrs(k[i], NqPRIMA_Position, &at, NqTAG_END);
        NqSendMsgA3(gm, NqLEVM_ADDTAIL, NULL, NULL, k[i]);
    }
    ASSERT_TRUE(NqSendMsgA(gm, NqGMPACKERM_INITDIR, NULL));
    EXPECT_EQ(get_int(gm, NqGMPACKERA_Orientation), NqGMPO_VERTICAL);
    for (int i = 0; i < 3; i++) { // in the set of the vertical orientation
        NqFLOAT pad = 0.1 * (i + 1);
        NqSendMsgA3(gm, NqRM_SETINDEXED, NqIntToWord(NqGMPACKERA_PadX), NqIntToWord(i), &pad);
    }
    ASSERT_TRUE(NqSendMsgA(gm, NqGMPACKERM_INITORDER, NULL));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(child(gm, i), k[2 - i]) << i;
        NqFLOAT pad = 0;
        NqSendMsgA3(gm, NqRM_GETINDEXED, NqIntToWord(NqGMPACKERA_PadX), NqIntToWord(i), &pad);
        EXPECT_NEAR(pad, 0.1 * (3 - i), 1e-12) << i; // the padding went with its child
    }
    NqOBJ *single = manager(NqCLID_GMPACKER);
    add(single, cube());
    EXPECT_EQ(NqSendMsgA(single, NqGMPACKERM_INITDIR, NULL), nullptr);
    EXPECT_EQ(get_int(single, NqGMPACKERA_Orientation), NqGMPO_HORIZONTAL);
}

} // namespace

#include "support/hostile_dependent.h"

namespace {

// The pass tells the packer's dependents of its width at its end; one that removes itself and
// the next one, or has the scene delete the packer, ends the pass cleanly.
TEST_F(PackerLayout, ADependentActingOnTheWidthNoticeLeavesThePassWhole)
{
    for (hostile::Act act : {hostile::Act::RemoveSelfAndNext, hostile::Act::LevelDeletesModel}) {
        NqOBJ *gm = manager(NqCLID_GMPACKER);
        add(gm, cube());
        add(gm, cube());
        settle();
        NqOBJ *first = hostile::watch(gm, act, scene);
        NqOBJ *second = hostile::watch(gm, hostile::Act::Nothing);
        hostile::data(first)->next = second;
        NqSendMsgA3(gm, NqGMM_DOREFRESH, NULL, NULL, NqIntToWord(1));
        EXPECT_TRUE(hostile::data(first)->acted);
        EXPECT_EQ(hostile::data(first)->tag, NqGMA_Width);
        settle();
        hostile::release(first);
        hostile::release(second);
    }
}

} // namespace
