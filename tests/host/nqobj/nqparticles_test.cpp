// The host's particles: the 1D particles keep a copy of their points, as many as their count,
// follow a later count, box their points and give a copy an array of its own.
#include <vector>

#include "nqobj/nqobjstandin.h"
#include "nqobj/nqparticles.h"
#include "support/app_fixture.h"

namespace {

class ParticlesTest : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterObjClasses(app));
    }
    static NqINT count_of(NqOBJ *o)
    {
        NqINT n = -1;
        NqGetAttrs(o, NqPAA_Count, &n, NqTAG_END);
        return n;
    }
    static std::vector<NqVECTOR> points_of(NqOBJ *o)
    {
        NqVECTOR *p = nullptr;
        NqGetAttrs(o, NqPA1DA_Points, &p, NqTAG_END);
        const NqINT n = count_of(o);
        return p ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>{};
    }
    static void expect_points(NqOBJ *o, const std::vector<NqVECTOR> &want)
    {
        std::vector<NqVECTOR> got = points_of(o);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); i++) {
            EXPECT_EQ(got[i].r, want[i].r) << i;
            EXPECT_EQ(got[i].s, want[i].s) << i;
            EXPECT_EQ(got[i].t, want[i].t) << i;
        }
    }
};

TEST_F(ParticlesTest, AreAPrimitiveThatCopiesItsPoints)
{
    std::vector<NqVECTOR> dots = {{0, 0, 0}, {2, -1, 3}, {1, 4, -2}};
    NqOBJ *p =
        (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord(3), NqPA1DA_Points, dots.data(), NqTAG_END);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(p, NqCLID_PARTICLES) && NqObjectIsOfKind(p, NqCLID_PRIMITIVE));
    const std::vector<NqVECTOR> given = dots;
    dots.assign(3, NqVECTOR{7, 7, 7}); // the caller's array is reused
    EXPECT_EQ(count_of(p), 3);
    expect_points(p, given);
    NqBOUNDINGBOX box = {};
    ASSERT_NE(NqSendMsgA3(p, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box), nullptr);
    EXPECT_EQ(box.minx, 0);
    EXPECT_EQ(box.maxx, 2);
    EXPECT_EQ(box.miny, -1);
    EXPECT_EQ(box.maxy, 4);
    EXPECT_EQ(box.minz, -2);
    EXPECT_EQ(box.maxz, 3);
    NqObjectDelete(p);
}

// The count may come before the points, with them, or alone: the array always holds the count.
TEST_F(ParticlesTest, ThePointsFollowTheCount)
{
    const NqVECTOR two[] = {{1, 1, 1}, {2, 2, 2}};
    const NqVECTOR four[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqTAG_END);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(count_of(p), 0);
    EXPECT_TRUE(points_of(p).empty());
    NqBOUNDINGBOX box = {};
    EXPECT_EQ(NqSendMsgA3(p, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box), nullptr) << "no points, no box";

    NqSetAttrs(p, NqPAA_Count, NqIntToWord(2), NqTAG_END);
    NqSetAttrs(p, NqPA1DA_Points, two, NqTAG_END);
    expect_points(p, {two[0], two[1]});
    NqSetAttrs(p, NqPA1DA_Points, four, NqPAA_Count, NqIntToWord(4), NqTAG_END); // the same list
    expect_points(p, {four[0], four[1], four[2], four[3]});
    NqSetAttrs(p, NqPAA_Count, NqIntToWord(1), NqTAG_END);
    expect_points(p, {four[0]});
    NqSetAttrs(p, NqPAA_Count, NqIntToWord(3), NqTAG_END);
    expect_points(p, {four[0], {0, 0, 0}, {0, 0, 0}});
    NqObjectDelete(p);
}

TEST_F(ParticlesTest, ACopyHasPointsOfItsOwn)
{
    const NqVECTOR dots[] = {{1, 2, 3}, {4, 5, 6}};
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord(2), NqPA1DA_Points, dots, NqTAG_END);
    ASSERT_NE(p, nullptr);
    NqOBJ *c = (NqOBJ *)NqSendMsgA3(p, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(c, nullptr);
    NqObjectDelete(p);
    expect_points(c, {dots[0], dots[1]});
    NqObjectDelete(c);
}

} // namespace
