// Definitions saved by the tree before their classes were tables (tests/data/records/plant.rec:
// a level holding a branch with a leaf and a twig whose leaf curve was dropped, and a tree
// root): they load with the values they were saved with, and written again they are the same
// bytes.
#include "plant_fixture.h"
#include "support/stored_records.h"

namespace {

using namespace plant;

class PlantStored : public PlantTest {};

// One row of an expectation table: is_float picks the getter, and value serves both kinds because
// a double holds the small integers used here exactly.
struct Expected {
    NqINT tag;
    double value;
    bool is_float;
};

// Checks a table of attributes on one object. The checks are EXPECTs, so a wrong value is reported
// with its tag and the remaining rows still run.
void expect_values(NqOBJ *o, std::initializer_list<Expected> values)
{
    for (const Expected &e : values) {
        SCOPED_TRACE(e.tag);
        // Floats are compared exactly, without a tolerance: 0.1 passed through a 32-bit float
        // would come back as about 0.100000001 and fail.
        if (e.is_float)
            EXPECT_EQ(get_float(o, e.tag), e.value);
        else
            EXPECT_EQ(get_int(o, e.tag), e.value);
    }
}

// Finds a direct child by its position, counted from 0. The child still belongs to its parent, so
// the test deletes the top level and not what this returns.
NqOBJ *child_of(NqOBJ *level, int i)
{
    return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, nullptr, nullptr, nqw(i));
}

// Evaluates one sub-curve at x. The message writes its result over the number it is given, which
// here is the parameter's own copy, so the caller's value stays as it was.
NqFLOAT at_x(NqOBJ *curve, int sub, NqFLOAT x)
{
    NqSendMsgA3(curve, NqCURVM_TRANSFORM_F, nqw(sub), nullptr, &x);
    return x;
}

TEST_F(PlantStored, DefinitionsLoadWithTheirValuesAndWriteTheSameBytes)
{
    const std::string file = storedrec::stored("plant.rec");
    NqOBJ *level = storedrec::read(file);
    ASSERT_NE(level, nullptr);
    // Positions follow the order in the record, the branch at 0 and the tree root at 1; the kind
    // checks below fail if that order changes.
    NqOBJ *trunk = child_of(level, 0), *roots = child_of(level, 1);
    ASSERT_TRUE(trunk && roots);
    EXPECT_EQ(NqObjectIsOfKind(trunk, NqCLID_BRANCH), 1);
    EXPECT_EQ(NqObjectIsOfKind(roots, NqCLID_TREEROOT), 1);
    // A new branch has age 4 and leaf densities 3 and 10, so the 6.5, 4 and 12 expected here
    // cannot come from creation and must have been read from the record.
    expect_values(trunk, {{NqBRANCHA_Age, 6.5, true},
                          {NqBRANCHA_Angle, 0.9, true},
                          {NqBRANCHA_Branchless, 1.5, true},
                          {NqBRANCHA_AgeRnd, 0.1, true},
                          {NqBRANCHA_CutRnd, 0.2, true},
                          {NqBRANCHA_SubCntRnd, 0.3, true},
                          {NqBRANCHA_Thickness, 0.8, true},
                          {NqBRANCHA_ThicknessRnd, 0.05, true},
                          {NqBRANCHA_ThicknessByAge, 0.4, true},
                          {NqBRANCHA_Density, 0.3, true},
                          {NqBRANCHA_SideShift, 0.01, true},
                          {NqBRANCHA_Tapering, 0.5, true},
                          {NqBRANCHA_TaperingRnd, 0.15, true},
                          {NqBRANCHA_Growth, 1.25, true},
                          {NqBRANCHA_GrowthRnd, 0.25, true},
                          {NqBRANCHA_GrowthByAge, 0.9, true},
                          {NqBRANCHA_AngleRnd, 0.35, true},
                          {NqBRANCHA_AngleByAge, 0.45, true},
                          {NqBRANCHA_Twist, 0.2, true},
                          {NqBRANCHA_TwistRnd, 0.125, true},
                          {NqBRANCHA_Gravity, 0.7, true},
                          {NqBRANCHA_GravityByAge, -0.3, true},
                          {NqBRANCHA_NoiseScale, 2, true},
                          {NqBRANCHA_NoiseAmplitude, 0.05, true},
                          {NqBRANCHA_HSpread, 0.5, true},
                          {NqBRANCHA_HSpreadByAge, -0.25, true},
                          {NqBRANCHA_ActiveRnd, 0.375, true},
                          {NqBRANCHA_Bumpiness, 0.75, true},
                          {NqBRANCHA_SubCnt, 5, false},
                          {NqBRANCHA_ActiveFrom, 2, false},
                          {NqBRANCHA_ActiveTo, 50, false},
                          {NqBRANCHA_Geometry, BRANCH_SDS, false},
                          {NqBRANCHA_Cut, 40, false},
                          {NqBRANCHA_LeafDensityU, 4, false},
                          {NqBRANCHA_LeafDensityV, 12, false},
                          {NqBRANCHA_ActiveByCut, 1, false},
                          {NqBRANCHA_OwnHierarchy, 1, false},
                          {NqBRANCHA_LeafCurvePointCount, 3, false}});
    // The curves are checked by what they compute and not by their points, hence a tolerance where
    // the plain values above need none.
    EXPECT_NEAR(at_x(get_obj(trunk, NqBRANCHA_LeafCurve), 0, 0.5), 0.9, 1e-12);
    EXPECT_NEAR(at_x(get_obj(trunk, NqBRANCHA_TaperCurve), 0, 1), 0.25, 1e-12);
    NqOBJ *needles = child_of(trunk, 0), *twig = child_of(trunk, 1);
    ASSERT_TRUE(needles && twig);
    EXPECT_EQ(NqObjectIsOfKind(needles, NqCLID_LEAF), 1);
    expect_values(needles, {{NqLEAFA_Type, NqLEAFTYPE_PARTICLENEEDLE, false},
                            {NqLEAFA_Angle, 1.1, true},
                            {NqLEAFA_AngleRnd, 0.2, true},
                            {NqLEAFA_PosRnd, 0.3, true},
                            {NqLEAFA_HSpread, -0.4, true},
                            {NqLEAFA_HSpreadByAge, 0.6, true},
                            {NqLEAFA_Gravity, 0.15, true},
                            {NqLEAFA_Shift, 0.45, true},
                            {NqLEAFA_SeparateSizeRnd, 1, false},
                            {NqLEAFA_OwnHierarchy, 1, false}});
    const NqVECTOR size = get_vector(needles, NqLEAFA_Size), sizernd = get_vector(needles, NqLEAFA_SizeRnd);
    EXPECT_TRUE(size.r == 0.2 && size.s == 0.02 && size.t == 0.03);
    EXPECT_TRUE(sizernd.r == 0.1 && sizernd.s == 0.2 && sizernd.t == 0.3);
    // Both start at zero, so a colour that is not delivered fails the comparisons instead of
    // leaving them to read uninitialised memory.
    NqFLOATCOLOR3 c1 = {}, c2 = {};
    NqGetAttrs(needles, NqLEAFA_Color1, &c1, NqLEAFA_Color2, &c2, NqTAG_END);
    EXPECT_TRUE(c1.red == 0.1 && c1.green == 0.5 && c1.blue == 0.2);
    EXPECT_TRUE(c2.red == 0.6 && c2.green == 0.7 && c2.blue == 0.1);
    EXPECT_NEAR(at_x(get_obj(needles, NqLEAFA_ProbCurve), 0, 1), 0.8, 1e-12);
    // Sub-curve 1 here and 2 on the next line: a load that restored just the first sub-curve of
    // each would pass the check above but not these.
    EXPECT_NEAR(at_x(get_obj(needles, NqLEAFA_ColorCurve), 1, 0), 0.3, 1e-12);
    EXPECT_NEAR(at_x(get_obj(needles, NqLEAFA_SizeCurve), 2, 1), 0.2, 1e-12);
    // The twig's leaf curve was saved as absent: it loads with the one creation gave it.
    EXPECT_EQ(get_float(twig, NqBRANCHA_Age), 2.5);
    EXPECT_NE(get_obj(twig, NqBRANCHA_LeafCurve), nullptr);
    expect_values(roots, {{NqBRANCHA_SubCnt, 2, false}, {NqBRANCHA_Gravity, -0.5, true}, {NqBRANCHA_Age, 0.76, true}});
    // Written again the twig would gain a leaf curve (a present byte of 0 keeps the one creation
    // gave). Without it, written, read and written again (again without it): the same bytes.
    NqSetAttrs(twig, NqBRANCHA_LeafCurve, nullptr, NqTAG_END);
    const std::string once = home.path() + "/once.rec";
    ASSERT_TRUE(storedrec::write(level, once));
    NqOBJ *again = storedrec::read(once);
    ASSERT_NE(again, nullptr);
    NqOBJ *again_twig = child_of(child_of(again, 0), 1);
    ASSERT_NE(again_twig, nullptr);
    // Reading gave this twig the leaf curve of creation again, so it is dropped a second time;
    // otherwise the second writing would hold a curve that once.rec lacks.
    NqSetAttrs(again_twig, NqBRANCHA_LeafCurve, nullptr, NqTAG_END);
    // Both sides are writings made by this test, not the bytes of plant.rec. Comparing inside
    // EXPECT_TRUE keeps a mismatch from printing whole records.
    EXPECT_TRUE(storedrec::written(again) == storedrec::bytes_of(once));
    NqObjectDelete(again);
    NqObjectDelete(level);
    // Checked after both deletes, so an error reported while the objects are taken down counts
    // too.
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

} // namespace
