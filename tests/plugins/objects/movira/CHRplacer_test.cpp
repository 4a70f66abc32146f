// The Placer object: the places of its first two children, its angle turning the first child by
// the change only, its two drag handles, the matrix it takes back when the time goes back, and its
// record.
#include <math.h>

#include <vector>

#include "nqobj/nqlevel.h"
#include "nqobj/nqprimhandles.h"
#include "nqobj/nqttag.h"
#include "plugins/objects/movira/CHRplacer.h"
#include "support/record_bytes.h"
#include "movira_fixture.h"

namespace {

// Drives one Placer, made afresh for each test, through attributes and messages and checks the
// effect on its children, its handles and its own matrix. Children are levels made under the
// Placer, and the order they are made in decides which is first and which is second. Placements
// are read back as absolute matrices, so a test sees where a child ends up and not just what was
// stored. Distances are compared exactly where they are merely stored, while angles, given in
// degrees, get a small tolerance.
class MoviraPlacer : public MoviraTest {
  protected:
    void SetUp() override
    {
        MoviraTest::SetUp();
        placer = make(ChCLID_PLACER);
        ASSERT_NE(placer, nullptr);
    }
    NqVECTOR origin_of(NqOBJ *o)
    {
        NqMATRIX m;
        // Starting from the identity gives the matrix defined contents even if the message writes
        // nothing; the result is then the world's origin.
        NqMxIdentity(m);
        NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        return {m[0][3], m[1][3], m[2][3]};
    }
    // The direction of the object's X axis in absolute space, of unit length.
    NqVECTOR x_axis_of(NqOBJ *o)
    {
        NqMATRIX m;
        NqMxIdentity(m);
        NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        // Column 0 is the image of the X axis. Dividing by its length removes any scale, so the
        // result can go straight into acos; the column must not be zero.
        const double l = sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0] + m[2][0] * m[2][0]);
        return {m[0][0] / l, m[1][0] / l, m[2][0] / l};
    }
    // Passes the address of a double, so this helper fits tags that hold one floating-point value
    // and not integer tags.
    void set(NqINT tag, double v) { NqSetAttrs(placer, tag, &v, NqTAG_END); }
    double get(NqINT tag)
    {
        // A tag that is not answered leaves -99, which no test here expects.
        double v = -99;
        NqGetAttrs(placer, tag, &v, NqTAG_END);
        return v;
    }
    NqOBJ *placer = nullptr;
};

TEST_F(MoviraPlacer, ItsDistancePlacesTheFirstChildAndStretchesTheSecond)
{
    EXPECT_EQ(get(ChPLACERA_Dist), 0.1);
    EXPECT_EQ(get(ChPLACERA_Angle), 0);
    set(ChPLACERA_Dist, 2); // no children: only the value changes
    EXPECT_EQ(get(ChPLACERA_Dist), 2);
    NqOBJ *first = make(NqCLID_LEVEL, placer);
    set(ChPLACERA_Dist, 1.5);
    NqVECTOR at = origin_of(first);
    EXPECT_NEAR(at.r, 1.5, 1e-12);
    EXPECT_NEAR(at.s, 0, 1e-12);
    NqOBJ *second = make(NqCLID_LEVEL, placer);
    // An offset given to the second child beforehand shows that the next distance resets its
    // translation to zero instead of adding to it.
    NqVECTOR moved = {0.5, 0.5, 0.5};
    NqSetAttrs(second, NqPRIMA_MatrixTranslate, &moved, NqTAG_END);
    set(ChPLACERA_Dist, 3);
    NqVECTOR t = {-1, -1, -1}, scale = {-1, -1, -1};
    NqGetAttrs(second, NqPRIMA_MatrixTranslate, &t, NqPRIMA_MatrixScale, &scale, NqTAG_END);
    EXPECT_EQ(t.r, 0);
    EXPECT_EQ(t.s, 0);
    EXPECT_EQ(t.t, 0);
    // The distance becomes the second child's X scale, 3 here, while Y and Z stay at 1; the first
    // child is moved to X = 3 by the same write.
    EXPECT_NEAR(scale.r, 3, 1e-12);
    EXPECT_NEAR(scale.s, 1, 1e-12);
    EXPECT_NEAR(scale.t, 1, 1e-12);
    EXPECT_NEAR(origin_of(first).r, 3, 1e-12);
}

TEST_F(MoviraPlacer, ANewAngleTurnsTheFirstChildByTheChangeOnly)
{
    NqVECTOR at = {2, 1, 0};
    NqSetAttrs(placer, NqPRIMA_MatrixTranslate, &at, NqTAG_END); // off the world's origin
    NqOBJ *first = make(NqCLID_LEVEL, placer);
    set(ChPLACERA_Dist, 1);
    set(ChPLACERA_Angle, 30);
    const NqVECTOR a = x_axis_of(first);
    set(ChPLACERA_Angle, 45);
    const NqVECTOR b = x_axis_of(first);
    EXPECT_NEAR(get(ChPLACERA_Angle), 45, 1e-12) << "read in degrees";
    // The child's X axis turned about Z by 30 degrees from the placer's, then by 15 more; the
    // child stays at the distance along the placer's X axis.
    EXPECT_NEAR(acos(a.r) * 180 / M_PI, 30, 1e-9);
    // The dot product of two unit axes is the cosine of the angle between them. Going from 30 to
    // 45 must add 15 degrees; applying the whole 45 again would leave the axes 45 apart.
    EXPECT_NEAR(acos(a.r * b.r + a.s * b.s + a.t * b.t) * 180 / M_PI, 15, 1e-9);
    EXPECT_NEAR(b.t, 0, 1e-12);
    const NqVECTOR o = origin_of(first);
    // The Placer stands at X = 2 and the distance is 1, so the child is at 3, and turning it has
    // not moved it.
    EXPECT_NEAR(o.r, 3, 1e-12);
    EXPECT_NEAR(o.s, 1, 1e-12);
}

TEST_F(MoviraPlacer, ItsTwoHandlesAreItsOriginAndTheFarEndInTheSpaceAsked)
{
    NqVECTOR at = {1, 2, 3};
    NqSetAttrs(placer, NqPRIMA_MatrixTranslate, &at, NqTAG_END);
    set(ChPLACERA_Dist, 0.5);
    struct Handle {
        NqVECTOR p;
        NqINT index;
    };
    // The lambda captures nothing, so it can be turned into a plain function pointer; its list
    // arrives through the hook data instead. Each point is copied out during the call, and the
    // answer 1 lets the walk go on.
    auto hook = [](void *data, NqOBJ *, NqVECTOR *p, NqINT index, NqINT) -> int {
        ((std::vector<Handle> *)data)->push_back({*p, index});
        return 1;
    };
    // With the Placer at X = 1 and a distance of 0.5 the handles lie at 1 and 1.5 in absolute and
    // parent space, but at 0 and 0.5 in the Placer's own.
    const struct {
        NqINT space;
        double x0, x1;
    } spaces[] = {{NqSPACE_ABSOLUTE, 1, 1.5}, {NqSPACE_PARENT, 1, 1.5}, {NqSPACE_OBJECT, 0, 0.5}};
    for (const auto &c : spaces) {
        SCOPED_TRACE(c.space);
        std::vector<Handle> handles;
        NqTAG tags[] = {{NqRA_Hook, (void *)+hook},
                        {NqRA_HookData, &handles},
                        {NqPRIMA_PointSpace, NqIntToWord(c.space)},
                        {NqTAG_END, NULL}};
        EXPECT_EQ(NqSendMsgA3(placer, NqPRIMM_ENUMDRAGHANDLES, NULL, NULL, tags), NqIntToWord(1));
        ASSERT_EQ(handles.size(), 2u);
        EXPECT_EQ(handles[0].index, 0);
        EXPECT_EQ(handles[1].index, 1);
        EXPECT_NEAR(handles[0].p.r, c.x0, 1e-12);
        EXPECT_NEAR(handles[1].p.r, c.x1, 1e-12);
        EXPECT_NEAR(handles[1].p.s, c.space == NqSPACE_OBJECT ? 0 : 2, 1e-12);
    }
    // A hook that answers 0 ends the walk.
    auto refuse = [](void *, NqOBJ *, NqVECTOR *, NqINT, NqINT) -> int { return 0; };
    NqTAG tags[] = {{NqRA_Hook, (void *)+refuse}, {NqTAG_END, NULL}};
    EXPECT_EQ(NqSendMsgA3(placer, NqPRIMM_ENUMDRAGHANDLES, NULL, NULL, tags), nullptr);
}

TEST_F(MoviraPlacer, TimeGoingBackRestoresTheStartMatrixAndForwardDoesNot)
{
    NqVECTOR start = {1, 0, 0}, later = {4, 0, 0};
    NqSetAttrs(placer, NqPRIMA_MatrixTranslate, &start, NqTAG_END);
    NqSendMsgA3(placer, NqTTM_BEGINANIM, NULL, NULL, NULL);
    NqSetAttrs(placer, NqPRIMA_MatrixTranslate, &later, NqTAG_END);
    NqFLOAT t1 = 1, t2 = 2;
    // The first pointer is the time being left and the last the time reached, so 1 to 2 runs
    // forward and keeps the later matrix.
    NqSendMsgA3(placer, NqTTM_TIME, &t1, NULL, &t2); // forward
    EXPECT_NEAR(origin_of(placer).r, 4, 1e-12);
    NqSendMsgA3(placer, NqTTM_TIME, &t2, NULL, &t1); // back
    EXPECT_NEAR(origin_of(placer).r, 1, 1e-12);
    // After the animation ended, a new one keeps the matrix it begins with.
    NqSendMsgA3(placer, NqTTM_ENDANIM, NULL, NULL, NULL);
    // The matrix is moved to X = 4 before the second start. Going back must then give 4; a start
    // matrix kept from the first run would give 1.
    NqSetAttrs(placer, NqPRIMA_MatrixTranslate, &later, NqTAG_END);
    NqSendMsgA3(placer, NqTTM_BEGINANIM, NULL, NULL, NULL);
    NqSendMsgA3(placer, NqTTM_TIME, &t2, NULL, &t1);
    EXPECT_NEAR(origin_of(placer).r, 4, 1e-12);
}

TEST_F(MoviraPlacer, ItsRecordAndCopyKeepBothValuesAndASecondDeleteIsRefused)
{
    set(ChPLACERA_Dist, 0.75);
    set(ChPLACERA_Angle, 33);
    NqOBJ *back = reread(placer);
    ASSERT_NE(back, nullptr);
    double d = 0, a = 0;
    NqGetAttrs(back, ChPLACERA_Dist, &d, ChPLACERA_Angle, &a, NqTAG_END);
    EXPECT_EQ(d, 0.75);
    EXPECT_NEAR(a, 33, 1e-12);
    EXPECT_EQ(rtest::record_of(back), rtest::record_of(placer)) << "saved again, the same bytes";
    NqObjectDelete(back);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(placer, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    NqGetAttrs(copy, ChPLACERA_Dist, &d, ChPLACERA_Angle, &a, NqTAG_END);
    EXPECT_EQ(d, 0.75);
    EXPECT_NEAR(a, 33, 1e-12);
    // The extra reference keeps the object in existence after the first delete, so the second
    // message still has a receiver; the unref at the end lets it go.
    NqSendMsgA3(copy, NqRM_REF, NULL, NULL, NULL);
    EXPECT_NE(NqSendMsgA3(copy, NqRM_DELETE, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(NqSendMsgA3(copy, NqRM_DELETE, NULL, NULL, NULL), nullptr) << "once";
    NqSendMsgA3(copy, NqRM_UNREF, NULL, NULL, NULL);
}

} // namespace
