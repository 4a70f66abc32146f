// The geometry-manager base as every manager has it (tested on packers): the box's sizes
// against the minimum and modulo, the repair of a degenerate box, rotation, the normalising of
// the children, the deferred refresh and the base record.
#include <math.h>
#include <string.h>

#include <fstream>
#include <iterator>

#include "support/gmanag_fixture.h"

namespace {

using GmBase = GmFixture;

TEST_F(GmBase, WidthIsNeverBelowTheMinimum)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    NqFLOAT two = 2, one = 1, half = 0.5;
    NqSetAttrs(gm, NqGMA_MinWidth, &two, NqTAG_END);
    EXPECT_EQ(get_float(gm, NqGMA_Width), 2); // the box grew to the minimum
    NqSetAttrs(gm, NqGMA_Width, &one, NqTAG_END);
    EXPECT_EQ(get_float(gm, NqGMA_Width), 2);
    NqOBJ *box = nullptr;
    NqGetAttrs(gm, NqGMA_Geometry, &box, NqTAG_END);
    ASSERT_NE(box, nullptr);
    NqSetAttrs(box, NqCUBEA_Width, &half, NqTAG_END); // the cube itself smaller
    EXPECT_EQ(get_float(gm, NqGMA_Width), 2);
    NqSetAttrs(gm, NqGMA_Height, &half, NqTAG_END);
    EXPECT_NEAR(get_float(gm, NqGMA_Height), 0.5, 1e-12);
}

TEST_F(GmBase, SizesSnapDownToTheModuloThenUpToTheFloor)
{
    const struct {
        const char *what;
        NqFLOAT modulo, local_min, size, snapped;
        bool answer;
    } cases[] = {
        {"rounded down", 0.5, 0, 1.7, 1.5, true},
        {"raised to the local minimum", 0.5, 2, 1.7, 2, true},
        {"raised to the modulo", 0.5, 0, 0.3, 0.5, true},
        {"a multiple already", 0.5, 0, 1.5, 1.5, true},
        {"a modulo of 1e-10 is none", 1e-10, 0, 1.7, 1.7, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *gm = manager(NqCLID_GMPACKER);
        NqFLOAT m = c.modulo;
        NqSetAttrs(gm, NqGMA_ModuloWidth, &m, NqTAG_END);
        NqVECTOR min = {c.local_min, 0, 0};
        NqSendMsgA3(gm, NqGMM_SETMINSIZE, NULL, NULL, &min);
        NqVECTOR s = {c.size, 1, 1};
        EXPECT_EQ(NqSendMsgA3(gm, NqGMM_SNAPCSTOMODULO, NULL, NULL, &s) != NULL, c.answer);
        EXPECT_NEAR(s.r, c.snapped, 1e-12);
        EXPECT_NEAR(s.s, 1, 1e-12);
    }
}

TEST_F(GmBase, EdgeLengthsAreSetRaisedAndADegenerateBoxIsRebuilt)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    set_cs_size(gm, {2, 3, 4});
    EXPECT_VEC(cs_size(gm), (NqVECTOR{2, 3, 4}));
    NqVECTOR min = {2.5, 0, 0};
    NqSendMsgA3(gm, NqGMM_SETMINSIZE, NULL, NULL, &min);
    set_cs_size(gm, {1, 1, 1});
    EXPECT_VEC(cs_size(gm), (NqVECTOR{2.5, 1, 1}));

    min = {0.5, 0.25, 0.75};
    NqSendMsgA3(gm, NqGMM_SETMINSIZE, NULL, NULL, &min);
    NqVECTOR p0 = get_vec(gm, NqGMA_P0);
    NqSetAttrs(gm, NqGMA_P2, &p0, NqTAG_END); // an edge of no length
    NqCOORDSYS cs;
    ASSERT_TRUE(NqSendMsgA3(gm, NqGMM_GETCLIENTCS, NULL, NULL, &cs));
    EXPECT_VEC(cs.hor, (NqVECTOR{0.5, 0, 0}));
    EXPECT_VEC(cs.vert, (NqVECTOR{0, 0.25, 0}));
    EXPECT_VEC(cs.norm, (NqVECTOR{0, 0, 0.75}));
}

TEST_F(GmBase, ABoxScaledToAFlatExtentStaysANumber)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    NqVECTOR corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}; // no depth in its bounding box
    NqSetAttrs(gm, NqPRIMA_Points, corners, NqTAG_END);
    NqVECTOR t = {2, 2, 2};
    NqSendMsgA3(gm, NqGMM_SETBBSIZE, NULL, NULL, &t);
    NqVECTOR *P = nullptr;
    NqGetAttrs(gm, NqPRIMA_Points, &P, NqTAG_END);
    ASSERT_NE(P, nullptr);
    for (int i = 0; i < 4; i++) EXPECT_TRUE(isfinite(P[i].r) && isfinite(P[i].s) && isfinite(P[i].t)) << i;
    EXPECT_NEAR(P[1].r, 1, 1e-9); // the box spans 2 along x already
}

TEST_F(GmBase, RotatingTheClientSpaceKeepsTheEdges)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    set_cs_size(gm, {2, 1, 1});
    NqVECTOR axis = {0, 0, 1};
    NqFLOAT angle = M_PI / 2;
    ASSERT_TRUE(NqSendMsgA3(gm, NqGMM_ROTCLIENTSPACE, NULL, &axis, &angle));
    const NqVECTOR p0 = get_vec(gm, NqGMA_P0), p1 = get_vec(gm, NqGMA_P1);
    EXPECT_VEC(p0, (NqVECTOR{0, 0, 0}));
    EXPECT_NEAR(fabs(p1.s), 2, 1e-9); // the x edge now lies along y
    EXPECT_NEAR(p1.r, 0, 1e-9);
    EXPECT_VEC(cs_size(gm), (NqVECTOR{2, 1, 1}));
}

TEST_F(GmBase, NormalisedChildrenTurnToTheClientAxesAndStayWhereTheyAre)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    NqOBJ *c = cube();
    NqMATRIX turned;
    NqVECTOR centre = {0, 0, 0}, axis = {0, 0, 1};
    NqMxRotate(turned, &centre, &axis, M_PI / 4);
    turned[0][3] = 3;
    NqSetAttrs(c, NqPRIMA_Matrix, turned, NqTAG_END);
    NqSendMsgA3(gm, NqLEVM_ADDTAIL, NULL, NULL, c);
    NqVECTOR before[4];
    for (int i = 0; i < 4; i++) {
        NqGetAttrs(c, NqCUBEA_P0 + i, &before[i], NqTAG_END);
        NqSendMsgA3(c, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &before[i]);
    }
    ASSERT_TRUE(NqSendMsgA(gm, NqGMM_NORMALIZESLAVES, NULL));
    NqFLOAT(*m)[4] = nullptr;
    NqGetAttrs(c, NqPRIMA_Matrix, &m, NqTAG_END);
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++) EXPECT_NEAR(m[r][k], r == k ? 1 : 0, 1e-9);
    for (int i = 0; i < 4; i++) {
        NqVECTOR now;
        NqGetAttrs(c, NqCUBEA_P0 + i, &now, NqTAG_END);
        NqSendMsgA3(c, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &now);
        EXPECT_VEC(now, before[i]);
    }
}

TEST_F(GmBase, RefreshesWaitingCoalesceIntoOneLayout)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    settle();
    ASSERT_TRUE(NqSendMsgA(gm, NqGMM_REFRESH, NULL));
    ASSERT_TRUE(NqSendMsgA(gm, NqGMM_REFRESH, NULL));
    EXPECT_EQ(NqAppFlushIdlesToObj(app, gm), 1);
    EXPECT_EQ(NqSendMsgA3(gm, NqGMM_DOREFRESH, NULL, NULL, NULL), nullptr); // nothing pending now
    ASSERT_TRUE(NqSendMsgA(gm, NqGMM_REFRESH, NULL));                       // a later one is queued again
    EXPECT_EQ(NqAppFlushIdlesToObj(app, gm), 1);
}

// The base's record read as each version wrote it: older records lack the snap settings and
// the modulo, which keep their defaults; a record cut short is refused.
TEST_F(GmBase, RecordsOfEveryVersionAndCutShort)
{
    NqOBJ *gm = (NqOBJ *)NqObjectCreate(NqCLID_GM, NqTAG_END);
    ASSERT_NE(gm, nullptr);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, gm);
    NqFLOAT min = 0.5, mod = 0.25, range = 42;
    NqSetAttrs(gm, NqGMA_MinDepth, &min, NqGMA_ModuloWidth, &mod, NqGMA_SnapRange, &range, NqGMA_Sampling,
               NqIntToWord(3), NqGMA_SecondSnapDir, NqIntToWord(NqSNAPDIR_X), NqTAG_END);
    set_cs_size(gm, {2, 3, 4});
    NqOBJ *back = round_trip(gm, "gm.rec");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(get_float(back, NqGMA_MinDepth), 0.5);
    EXPECT_EQ(get_float(back, NqGMA_ModuloWidth), 0.25);
    EXPECT_EQ(get_float(back, NqGMA_SnapRange), 42);
    EXPECT_EQ(get_int(back, NqGMA_Sampling), 3);
    EXPECT_EQ(get_int(back, NqGMA_SecondSnapDir), NqSNAPDIR_X);
    EXPECT_NEAR(get_float(back, NqGMA_Depth), 4, 1e-12);
    NqObjectDelete(back);

    const std::string path = home.path() + "/gm.rec";
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        int version;
        size_t cut; // bytes of the newer fields taken off the end
        bool loads;
        NqFLOAT range, modulo;
    } cases[] = {{3, 0, true, 42, 0.25}, {2, 24, true, 42, 0}, {1, 24 + 8 + 8, true, 100, 0}, {3, 4, false, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        std::string bytes = saved.substr(0, saved.size() - c.cut);
        for (size_t at = 4; at + 6 <= bytes.size(); at += 6) { // the class chain: id, version
            NqUINT id;
            memcpy(&id, &bytes[at], 4);
            if (id == NqCLID_GM) {
                const uint16_t v = (uint16_t)c.version;
                memcpy(&bytes[at + 4], &v, 2);
                break;
            }
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *o = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, file, NqTAG_END);
        NqObjectDelete(file);
        ASSERT_EQ(o != nullptr, c.loads);
        if (!o) continue;
        EXPECT_EQ(get_float(o, NqGMA_SnapRange), c.range);
        EXPECT_EQ(get_float(o, NqGMA_ModuloWidth), c.modulo);
        EXPECT_EQ(get_float(o, NqGMA_MinDepth), 0.5);
        NqObjectDelete(o);
    }
}

} // namespace

namespace {

// Under an animation a refresh is announced as a change instead of queued; it leaves nothing
// pending, so that the next refresh without animation lays out again.
TEST_F(GmBase, ARefreshUnderAnimationLeavesTheNextOneFree)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    NqOBJ *c = cube();
    add(gm, c);
    settle();
    NqHostSetChoreographyCount(gm, 1);
    set_cs_size(gm, {3, 1, 1});
    ASSERT_TRUE(NqSendMsgA(gm, NqGMM_REFRESH, NULL));
    EXPECT_EQ(NqAppFlushIdlesToObj(app, gm), 0); // nothing queued
    NqHostSetChoreographyCount(gm, 0);
    ASSERT_TRUE(NqSendMsgA(gm, NqGMM_REFRESH, NULL));
    EXPECT_EQ(NqAppFlushIdlesToObj(app, gm), 1);
    NqVECTOR lo, hi;
    placed_box(c, &lo, &hi);
    EXPECT_NEAR(lo.r, 1, 1e-9); // laid out in the wider box
}

} // namespace
