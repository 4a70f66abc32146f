// The leaf: defaults and names, set clamps, its three curves with their edit reports, reset,
// copies and assignments, and its record at each version.
#include "plant_fixture.h"
#include "support/record_bytes.h"

namespace {

using namespace plant;

// Class id given to watch() and then to NqObjectCreate, so only the curve-edit test below works
// with a watched leaf.
constexpr NqCLID CLID_WATCHEDLEAF = 3341;

// The transform message works in place: x goes in as the position and holds the curve's value
// afterwards. Since x is a by-value copy, the caller's variable is untouched. `sub` counts
// sub-curves from 0, so the third colour or size curve is 2.
NqFLOAT leaf_curve_at(NqOBJ *curve, NqFLOAT x, int sub = 0)
{
    NqSendMsgA3(curve, NqCURVM_TRANSFORM_F, nqw(sub), nullptr, &x);
    return x;
}

// Takes the address of the first of three consecutive floats, which lets one helper check both a
// vector (&size.r) and a colour (&c.red).
void expect_near3(const NqFLOAT *a, NqFLOAT x, NqFLOAT y, NqFLOAT z)
{
    EXPECT_NEAR(a[0], x, 1e-12);
    EXPECT_NEAR(a[1], y, 1e-12);
    EXPECT_NEAR(a[2], z, 1e-12);
}

class LeafTest : public PlantTest {};

TEST_F(LeafTest, ANewLeafHasTheDefaultsFlatCurvesAndTheSetClamps)
{
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqTAG_END);
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqTAG_END);
    // The numbering follows creation order, so a and b must be the first two leaves made in this
    // test.
    EXPECT_EQ(name_of(a), "Leaf0");
    EXPECT_EQ(name_of(b), "Leaf1");
    EXPECT_EQ(get_int(a, NqLEAFA_Type), NqLEAFTYPE_PARTICLELEAF);
    NqVECTOR size = get_vector(a, NqLEAFA_Size);
    expect_near3(&size.r, 0.1, 0.01, 0.01);
    NqFLOATCOLOR3 c{};
    NqGetAttrs(a, NqLEAFA_Color2, &c, NqTAG_END);
    expect_near3(&c.red, 0.4, 0.8, 0.3);
    EXPECT_NEAR(get_float(a, NqLEAFA_Angle), M_PI / 4, 1e-15);
    // Three curves flat at 1: one sub-curve of probability, three of colour and of size.
    struct Curve {
        NqINT tag;
        int subs;
    };
    for (const Curve &k : {Curve{NqLEAFA_ProbCurve, 1}, Curve{NqLEAFA_ColorCurve, 3}, Curve{NqLEAFA_SizeCurve, 3}}) {
        NqOBJ *curve = get_obj(a, k.tag);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(get_int(curve, NqCURVA_NCurves), k.subs);
        // Sampled between the ends, at 0.3, and compared exactly, because a flat curve should give
        // 1 with no rounding.
        for (int s = 0; s < k.subs; s++) EXPECT_EQ(leaf_curve_at(curve, 0.3, s), 1);
    }
    EXPECT_EQ(get_int(a, NqLEAFA_ProbCurvePointSize), 8);
    EXPECT_EQ(get_int(a, NqLEAFA_SizeCurvePointSize), 24);
    EXPECT_EQ(get_int(a, NqLEAFA_ColorCurvePointCount3), 2);
    // Clamps at the range ends; NaN refused; unbounded values as given.
    struct Clamp {
        NqINT tag;
        double given, stored;
    };
    // Row order matters, since every row acts on the same leaf. Angle goes 0 -> 0.01, then 4 ->
    // pi, and the NaN row at the end expects pi only because the second row left it there. A new
    // Angle row placed in between would change what the NaN row must expect.
    const Clamp clamps[] = {{NqLEAFA_Angle, 0, 0.01},    {NqLEAFA_Angle, 4, M_PI},  {NqLEAFA_AngleRnd, -0.5, 0},
                            {NqLEAFA_PosRnd, 2, 1},      {NqLEAFA_HSpread, -3, -1}, {NqLEAFA_HSpreadByAge, 3, 1},
                            {NqLEAFA_Gravity, -40, -40}, {NqLEAFA_Shift, 17, 17},   {NqLEAFA_Angle, NAN, M_PI}};
    for (const Clamp &k : clamps) {
        SCOPED_TRACE(k.tag);
        NqFLOAT v = k.given;
        // Float attributes are passed by address, unlike the integer ones below, which travel in
        // the argument itself through nqw.
        NqSetAttrs(a, k.tag, &v, NqTAG_END);
        EXPECT_NEAR(get_float(a, k.tag), k.stored, 1e-12);
    }
    // An out-of-range type does not keep the old value: 9 turns PARTICLELEAF into NONE. Setting
    // the point count to 7 has no effect, and the 2 points stay.
    NqSetAttrs(a, NqLEAFA_Type, nqw(9), NqLEAFA_ProbCurvePointCount, nqw(7), NqTAG_END);
    EXPECT_EQ(get_int(a, NqLEAFA_Type), NqLEAFTYPE_NONE);
    EXPECT_EQ(get_int(a, NqLEAFA_ProbCurvePointCount), 2); // the count is the curve's
    // Public names: the probability points are "LeafCurvePoints"; lower case is not a name.
    NqTAGNAME d{};
    EXPECT_EQ(NqSendMsgA3(a, NqRM_FINDTAGDESCRBYNAME, (void *)"LeafCurvePoints", nullptr, &d), nqw(1));
    EXPECT_EQ(d.tag, NqLEAFA_ProbCurvePoints);
    EXPECT_EQ(d.arraysize_tag, NqLEAFA_ProbCurvePointCount);
    // A fresh zeroed struct, so the tag found by the previous lookup cannot be mistaken for a
    // result of this one.
    NqTAGNAME none{};
    NqSendMsgA3(a, NqRM_FINDTAGDESCRBYNAME, (void *)"angle", nullptr, &none);
    EXPECT_NE(none.tag, NqLEAFA_Angle);
    char name[64] = "";
    // On success the message returns the caller's own buffer, so this compares pointers; the text
    // is checked on the next line.
    EXPECT_EQ(NqSendMsgA3(a, NqRM_NAMEFORTAG, nqw(NqLEAFA_OwnHierarchy), nullptr, name), name);
    EXPECT_STREQ(name, "LeafOwnHierarchy");
    NqObjectDelete(a);
    NqObjectDelete(b);
}

TEST_F(LeafTest, CurveEditsReachTheAnimationSystemAndResetReplacesTheCurves)
{
    watch(NqCLID_LEAF, CLID_WATCHEDLEAF);
    NqOBJ *leaf = (NqOBJ *)NqObjectCreate(CLID_WATCHEDLEAF, NqTAG_END);
    ASSERT_NE(leaf, nullptr);
    for (const Sent &s : sent()) EXPECT_NE(s.method, NqMM_CHANGED); // creation is quiet
    struct Edit {
        NqINT curve_tag, points_tag, leaf_tag;
    };
    // The two sides number sub-curves differently. The curve's tags run Points, Points1, Points2,
    // while the leaf's run with no suffix, then 2, then 3. An edit of Points1 on the colour curve
    // must therefore be reported as ColorCurvePoints2.
    const Edit edits[] = {{NqLEAFA_ProbCurve, NqCURVA_Points, NqLEAFA_ProbCurvePoints},
                          {NqLEAFA_ColorCurve, NqCURVA_Points1, NqLEAFA_ColorCurvePoints2},
                          {NqLEAFA_ColorCurve, NqCURVA_Points2, NqLEAFA_ColorCurvePoints3},
                          {NqLEAFA_SizeCurve, NqCURVA_Points, NqLEAFA_SizeCurvePoints}};
    // Each point is {position, value, 0}: this curve starts at 0.5 and ends at 0.25.
    NqVECTOR pts[2] = {{0, 0.5, 0}, {1, 0.25, 0}};
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.leaf_tag);
        sent().clear();
        NqSetAttrs(get_obj(leaf, e.curve_tag), e.points_tag, pts, NqTAG_END);
        // The whole log is compared, so an edit made directly on the curve must give these two
        // messages and no NqMM_CHANGED. Setting the points through the leaf, further down, does
        // end with one.
        EXPECT_EQ(sent(),
                  (std::vector<Sent>{{NqTTM_PREPANIMTAG, e.leaf_tag}, {NqTTM_CHANGEANIMATEDTAGVALUE, e.leaf_tag}}));
    }
    // Points set through the leaf go to the matching sub-curve.
    sent().clear();
    NqSetAttrs(leaf, NqLEAFA_SizeCurvePoints3, pts, NqTAG_END);
    // Points3 is sub-curve 2, and at position 0 it returns the first point's value, 0.5.
    EXPECT_NEAR(leaf_curve_at(get_obj(leaf, NqLEAFA_SizeCurve), 0, 2), 0.5, 1e-12);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // logged.
    ASSERT_FALSE(sent().empty());
    EXPECT_EQ(sent().back(), (Sent{NqMM_CHANGED, NqLEAFA_SizeCurvePoints3}));
    // An animated vector set: announce, report, change note.
    sent().clear();
    NqVECTOR size = {1, 2, 3};
    NqSetAttrs(leaf, NqLEAFA_Size, &size, NqTAG_END);
    EXPECT_EQ(sent(), (std::vector<Sent>{{NqTTM_PREPANIMTAG, NqLEAFA_Size},
                                         {NqTTM_CHANGEANIMATEDTAGVALUE, NqLEAFA_Size},
                                         {NqMM_CHANGED, NqLEAFA_Size}}));
    // Reset: fourteen change notes in order and three new curves.
    NqOBJ *old[3] = {get_obj(leaf, NqLEAFA_ProbCurve), get_obj(leaf, NqLEAFA_ColorCurve),
                     get_obj(leaf, NqLEAFA_SizeCurve)};
    // The extra reference keeps the old curves alive through the reset. Without it a new curve
    // could reuse a freed address and defeat the pointer comparisons, and the reference counts
    // could not be read afterwards.
    for (NqOBJ *o : old) NqSendMsgA(o, NqRM_REF, nullptr);
    sent().clear();
    EXPECT_EQ(NqSendMsgA3(leaf, NqPLANTM_RESET, nullptr, nullptr, nullptr), leaf);
    std::vector<NqINT> changed;
    // Reset may log other messages too; only the change notes are picked out, in the order they
    // were sent.
    for (const Sent &s : sent())
        if (s.method == NqMM_CHANGED) changed.push_back(s.tag);
    EXPECT_EQ(changed,
              (std::vector<NqINT>{NqLEAFA_SeparateSizeRnd, NqLEAFA_OwnHierarchy, NqLEAFA_HSpread, NqLEAFA_HSpreadByAge,
                                  NqLEAFA_AngleRnd, NqLEAFA_PosRnd, NqLEAFA_Gravity, NqLEAFA_Shift, NqLEAFA_SizeRnd,
                                  NqLEAFA_Size, NqLEAFA_Angle, NqLEAFA_Type, NqLEAFA_Color1, NqLEAFA_Color2}));
    EXPECT_NE(get_obj(leaf, NqLEAFA_ProbCurve), old[0]);
    EXPECT_NE(get_obj(leaf, NqLEAFA_SizeCurve), old[2]);
    // This sub-curve was set to 0.5 at position 0 above, so reading 1 shows that the edit went
    // away with the old curve.
    EXPECT_EQ(leaf_curve_at(get_obj(leaf, NqLEAFA_SizeCurve), 0, 2), 1);
    for (NqOBJ *o : old) {
        // A count of 1 is the test's own reference, which means the leaf has let go of its curve.
        // The unref then gives up that last one.
        EXPECT_EQ(refs_of(o), 1u);
        NqSendMsgA(o, NqRM_UNREF, nullptr);
    }
    NqObjectDelete(leaf);
}

TEST_F(LeafTest, CopiesAndAssignmentsOwnTheirCurvesAndSelfAssignmentKeepsThem)
{
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqTAG_END);
    NqVECTOR pts[2] = {{0, 0.2, 0}, {1, 0.2, 0}};
    NqSetAttrs(a, NqLEAFA_ProbCurvePoints, pts, NqTAG_END);
    NqOBJ *prob = get_obj(a, NqLEAFA_ProbCurve);
    // Taken before the leaf is handed the curve it already holds. That set must neither leak a
    // reference nor release the curve in use.
    const NqULONG refs = refs_of(prob);
    NqSetAttrs(a, NqLEAFA_ProbCurve, prob, NqTAG_END);
    EXPECT_EQ(refs_of(prob), refs);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(a, NqRM_COPY, nullptr, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    NqOBJ *cprob = get_obj(copy, NqLEAFA_ProbCurve);
    EXPECT_NE(cprob, prob);
    NqVECTOR high[2] = {{0, 0.9, 0}, {1, 0.9, 0}};
    // Edits the copy's curve to 0.9; the original still reading 0.2 proves that the points are not
    // shared.
    NqSetAttrs(cprob, NqCURVA_Points, high, NqTAG_END);
    EXPECT_NEAR(leaf_curve_at(prob, 0.5), 0.2, 1e-12);
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqTAG_END);
    // Assign is sent to the destination, with the source as the last argument. b must get the 0.9
    // values in a curve of its own, not a pointer to the copy's.
    EXPECT_TRUE(NqSendMsgA3(b, NqRM_ASSIGN, nullptr, nullptr, copy));
    EXPECT_NE(get_obj(b, NqLEAFA_ProbCurve), cprob);
    EXPECT_NEAR(leaf_curve_at(get_obj(b, NqLEAFA_ProbCurve), 0.5), 0.9, 1e-12);
    // Releasing the old curves before copying would destroy the source here, so both the pointer
    // and its value are checked.
    EXPECT_TRUE(NqSendMsgA3(a, NqRM_ASSIGN, nullptr, nullptr, a));
    EXPECT_EQ(get_obj(a, NqLEAFA_ProbCurve), prob);
    EXPECT_NEAR(leaf_curve_at(prob, 0.5), 0.2, 1e-12);
    for (NqOBJ *o : {a, b, copy}) NqObjectDelete(o);
    // Read after the deletes, so that errors raised while the three leaves are freed count as
    // well.
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// A leaf record after the plant level's, at `version`, with a Type and an angle out of range and
// a present byte of 0 for every curve.
struct LeafRecord {
    // Record version to write, 0 to 5; each version keeps the earlier fields and appends its own.
    int version;
};

// Callback for NqHostFilerWriteOlder; `data` is the LeafRecord given with it. Field order is the
// file format. In the common part, byte 200 is Type, 1 2 3 is Size, 9 is Angle and -8 is Gravity.
// Each && chain stops at the first failed write, and the result then reports failure.
int write_leaf_old(NqOBJ *, NqOBJ *file, void *data)
{
    const int version = ((const LeafRecord *)data)->version;
    // Floats are passed by address, bytes in the argument itself.
    auto f = [&](NqFLOAT v) { return NqSendMsgA3(file, NqFM_WRITEFLOAT, nullptr, nullptr, &v) != nullptr; };
    auto b = [&](int v) { return NqSendMsgA3(file, NqFM_WRITEBYTE, nullptr, nullptr, nqw(v)) != nullptr; };
    bool ok = true;
    ok = ok && rtest::write_bare_primitive(file) &&
         NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, nqw(0)); // no children
    // Type, Size, SizeRnd, Angle, AngleRnd, PosRnd, HSpread, HSpreadByAge, Gravity, no curve.
    ok = ok && b(200) && f(1) && f(2) && f(3) && f(0) && f(0) && f(0) && f(9) && f(0) && f(0) && f(0) && f(0) &&
         f(-8) && b(0);
    // From here on, each version adds to the end: 1 brings SeparateSizeRnd and 2 OwnHierarchy.
    if (version >= 1) ok = ok && b(1);
    if (version >= 2) ok = ok && b(1);
    // Two colours, (1, 0, 0) and (0, 0, 1), then the present byte of another curve. The first is
    // Color1, whose red the test reads back as 1.
    if (version >= 3) ok = ok && f(1) && f(0) && f(0) && f(0) && f(0) && f(1) && b(0);
    if (version >= 4) ok = ok && b(0);
    // Shift. 0.25 is exact in binary, so the test can compare it with EXPECT_EQ.
    if (version >= 5) ok = ok && f(0.25);
    return ok;
}

TEST_F(LeafTest, TheRecordLoadsAtEachVersionWithItsDefaultsAndClamps)
{
    Scene scene(app);
    NqOBJ *leaf = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqLEAFA_Type, nqw(NqLEAFTYPE_PARTICLENEEDLE), NqTAG_END);
    NqVECTOR pts[2] = {{0, 0.3, 0}, {1, 0.7, 0}};
    NqSetAttrs(leaf, NqLEAFA_ColorCurvePoints2, pts, NqTAG_END);
    scene.add(leaf);
    ASSERT_TRUE(scene.save(path("leaf.nq")));
    ASSERT_TRUE(scene.load(path("leaf.nq")));
    NqOBJ *back = scene.child(0);
    EXPECT_EQ(get_int(back, NqLEAFA_Type), NqLEAFTYPE_PARTICLENEEDLE);
    // ColorCurvePoints2 is sub-curve 1, and position 1 returns its last point, 0.7.
    EXPECT_NEAR(leaf_curve_at(get_obj(back, NqLEAFA_ColorCurve), 1, 1), 0.7, 1e-12);
    for (int version = 0; version <= 5; version++) {
        SCOPED_TRACE(version);
        LeafRecord r{version};
        // The writer stays installed until it is replaced, and it holds the address of r, which
        // lives for one pass of the loop.
        NqHostFilerWriteOlder(NqCLID_LEAF, version, write_leaf_old, &r);
        const bool saved = scene.save(path("old.nq"));
        // Removed before `saved` is checked: a failing ASSERT_TRUE returns from the test at once
        // and would leave the writer installed with a pointer to a dead r.
        NqHostFilerWriteOlder(NqCLID_LEAF, -1, nullptr, nullptr);
        ASSERT_TRUE(saved);
        ASSERT_TRUE(scene.load(path("old.nq")));
        NqOBJ *o = scene.child(0);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(get_int(o, NqLEAFA_Type), NqLEAFTYPE_NONE); // 200 clamped as set clamps it
        // The stored 9 is above the range and comes back as pi, the same limit that a set applies.
        EXPECT_NEAR(get_float(o, NqLEAFA_Angle), M_PI, 1e-12);
        EXPECT_EQ(get_float(o, NqLEAFA_HSpreadByAge), 0);
        EXPECT_EQ(get_float(o, NqLEAFA_Gravity), -8);
        EXPECT_EQ(get_int(o, NqLEAFA_SeparateSizeRnd), version >= 1 ? 1 : 0);
        EXPECT_EQ(get_int(o, NqLEAFA_OwnHierarchy), version >= 2 ? 1 : 0);
        NqFLOATCOLOR3 c{};
        NqGetAttrs(o, NqLEAFA_Color1, &c, NqTAG_END);
        // Records before version 3 hold no colours, so the leaf keeps the red of 0.4 it was
        // created with.
        EXPECT_EQ(c.red, version >= 3 ? 1 : 0.4);
        EXPECT_EQ(get_float(o, NqLEAFA_Shift), version >= 5 ? 0.25 : 0);
        for (NqINT tag : {NqLEAFA_ProbCurve, NqLEAFA_ColorCurve, NqLEAFA_SizeCurve}) // the created curves
            EXPECT_EQ(leaf_curve_at(get_obj(o, tag), 0.5), 1);
    }
    // Cut short, or with a present byte but no curve after it, a record fails cleanly.
    NqOBJ *alone = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqTAG_END);
    NqOBJ *copy = record_round_trip(alone, "leaf.rec");
    ASSERT_NE(copy, nullptr);
    NqObjectDelete(copy);
    NqObjectDelete(alone);
    // Measures the file that record_round_trip has just written. The size is unsigned, so the
    // record must be longer than 300 bytes or the subtraction below wraps around.
    const size_t size = read_bytes("leaf.rec").size();
    clearErrors();
    expect_cuts_refused("leaf.rec", size - 300, 13);
}

} // namespace
