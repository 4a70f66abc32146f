// The branch and the tree root: defaults and names, set clamps and announcements, curves with
// their edit reports and reference counts, copies and assignments, reset, and the record.
#include "plant_fixture.h"
#include "support/record_bytes.h"

namespace {

using namespace plant;

constexpr NqCLID CLID_WATCHEDBRANCH = 3331;

class BranchTest : public PlantTest {};

NqINT curve_points(NqOBJ *curve) { return get_int(curve, NqCURVA_PointCount0); }

NqFLOAT curve_at(NqOBJ *curve, NqFLOAT x)
{
    NqSendMsgA3(curve, NqCURVM_TRANSFORM_F, nullptr, nullptr, &x);
    return x;
}

TEST_F(BranchTest, DefaultsAndNamesComeFromEachClassesCounter)
{
    NqOBJ *b0 = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqTAG_END);
    NqOBJ *b1 = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqTAG_END);
    NqOBJ *r0 = (NqOBJ *)NqObjectCreate(NqCLID_TREEROOT, NqTAG_END);
    NqOBJ *named = (NqOBJ *)NqObjectCreate(NqCLID_TREEROOT, NqRA_Name, "mine", NqTAG_END);
    ASSERT_TRUE(b0 && b1 && r0 && named);
    EXPECT_EQ(name_of(b0), "Branch0");
    EXPECT_EQ(name_of(b1), "Branch1");
    EXPECT_EQ(name_of(r0), "Roots0"); // the roots count for themselves
    EXPECT_EQ(name_of(named), "mine");
    NqOBJ *b3 = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqTAG_END);
    EXPECT_EQ(name_of(b3), "Branch4"); // each root was a branch creation too
    struct Default {
        NqINT tag;
        double branch, root;
    };
    const Default ints[] = {{NqBRANCHA_Geometry, 0, 0},     {NqBRANCHA_SubCnt, 3, 3},
                            {NqBRANCHA_Cut, 100, 100},      {NqBRANCHA_ActiveTo, 100, 100},
                            {NqBRANCHA_LeafDensityU, 3, 3}, {NqBRANCHA_LeafDensityV, 10, 10},
                            {NqBRANCHA_OwnHierarchy, 0, 0}};
    const Default floats[] = {
        {NqBRANCHA_Age, 4, 0.76},      {NqBRANCHA_Growth, 0.8, 0.7},          {NqBRANCHA_Density, 0.2, 0.2},
        {NqBRANCHA_Thickness, 1, 1},   {NqBRANCHA_ThicknessByAge, 0.2, 0.2},  {NqBRANCHA_Tapering, 0.3, 0.3},
        {NqBRANCHA_GrowthByAge, 1, 1}, {NqBRANCHA_Angle, M_PI / 3, M_PI / 3}, {NqBRANCHA_AngleByAge, 0.5, 0.5},
        {NqBRANCHA_NoiseScale, 1, 1},  {NqBRANCHA_Branchless, 1, 1},          {NqBRANCHA_Gravity, 0, 0}};
    for (const Default &d : ints) {
        EXPECT_EQ(get_int(b0, d.tag), d.branch) << d.tag;
        EXPECT_EQ(get_int(r0, d.tag), d.root) << d.tag;
    }
    for (const Default &d : floats) {
        EXPECT_NEAR(get_float(b0, d.tag), d.branch, 1e-12) << d.tag;
        EXPECT_NEAR(get_float(r0, d.tag), d.root, 1e-12) << d.tag;
    }
    // Two curves: the taper flat at 1, the leaf curve as the curve class makes it.
    NqOBJ *taper = get_obj(b0, NqBRANCHA_TaperCurve);
    ASSERT_NE(taper, nullptr);
    EXPECT_EQ(curve_at(taper, 0), 1);
    EXPECT_EQ(curve_at(taper, 1), 1);
    EXPECT_EQ(get_int(b0, NqBRANCHA_TaperCurvePointCount), 2);
    EXPECT_EQ(get_int(b0, NqBRANCHA_LeafCurvePointSize), 8);
    EXPECT_NE(get_obj(b0, NqBRANCHA_LeafCurve), nullptr);
    // The icons differ.
    NqOBJ *bicon = get_obj(b0, NqRA_Icon), *ricon = get_obj(r0, NqRA_Icon);
    EXPECT_TRUE(bicon && ricon && bicon != ricon);
    // The public table: "Angle" is a float angle, the descriptor copied without its name.
    NqTAGNAME d{};
    EXPECT_EQ(NqSendMsgA3(b0, NqRM_FINDTAGDESCRBYNAME, (void *)"Angle", nullptr, &d), nqw(1));
    EXPECT_EQ(d.tag, NqBRANCHA_Angle);
    EXPECT_EQ(d.type, NqTID_FLOAT);
    EXPECT_EQ(d.subtype, NqTNS_ANGLE);
    EXPECT_EQ(d.name, nullptr);
    for (NqOBJ *o : {b0, b1, r0, named, b3}) NqObjectDelete(o);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// The clamps of set, and the same on read: each case set on a branch, and written into a record
// that is read back.
struct Clamp {
    NqINT tag;
    bool is_float;
    double given, stored;
};
const Clamp branch_clamps[] = {
    {NqBRANCHA_SubCnt, false, 5000, 1000},
    {NqBRANCHA_SubCnt, false, -3, 0},
    {NqBRANCHA_LeafDensityU, false, 0, 1},
    {NqBRANCHA_LeafDensityV, false, 0, 1},
    {NqBRANCHA_LeafDensityV, false, 250, 100},
    {NqBRANCHA_ActiveFrom, false, -2, 0},
    {NqBRANCHA_Age, true, -5, -1},
    {NqBRANCHA_Age, true, 2000, 1000},
    {NqBRANCHA_Angle, true, 0, 0.01},
    {NqBRANCHA_Angle, true, 4, M_PI},
    {NqBRANCHA_Thickness, true, 2, 1},
    {NqBRANCHA_Branchless, true, -1, 0},
    {NqBRANCHA_Twist, true, -77, -77},
    {NqBRANCHA_HSpread, true, -3, -1},
};

TEST_F(BranchTest, SetClampsAtTheRangeEndsAndKeepsTheOldValueForNaN)
{
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqTAG_END);
    for (const Clamp &c : branch_clamps) {
        SCOPED_TRACE(c.tag);
        NqFLOAT v = c.given;
        if (c.is_float) {
            NqSetAttrs(b, c.tag, &v, NqTAG_END);
            EXPECT_NEAR(get_float(b, c.tag), c.stored, 1e-12);
        } else {
            NqSetAttrs(b, c.tag, nqw((long long)c.given), NqTAG_END);
            EXPECT_EQ(get_int(b, c.tag), c.stored);
        }
    }
    NqFLOAT nan = NAN, before = get_float(b, NqBRANCHA_Gravity);
    NqSetAttrs(b, NqBRANCHA_Gravity, &nan, NqTAG_END);
    EXPECT_EQ(get_float(b, NqBRANCHA_Gravity), before);
    NqObjectDelete(b);
}

// The fields of a version-2 branch record after the plant level's, with chosen values.
struct BranchRecord {
    NqFLOAT age = 4, angle = 1, branchless = 1, thickness = 1, growth = 0.8, growthbyage = 1, gravity = 0;
    int subcnt = 3, activefrom = 0, leafu = 3, leafv = 10, geometry = 0;
    bool leafcurve = false, tapercurve = false;
    int version = 2;
};

int write_branch_old(NqOBJ *, NqOBJ *file, void *data)
{
    const BranchRecord &r = *(const BranchRecord *)data;
    auto f = [&](NqFLOAT v) { return NqSendMsgA3(file, NqFM_WRITEFLOAT, nullptr, nullptr, &v) != nullptr; };
    auto w = [&](int v) { return NqSendMsgA3(file, NqFM_WRITEWORD, nullptr, nullptr, nqw(v)) != nullptr; };
    auto b = [&](int v) { return NqSendMsgA3(file, NqFM_WRITEBYTE, nullptr, nullptr, nqw(v)) != nullptr; };
    bool ok = true;
    ok = ok && rtest::write_bare_primitive(file) &&
         NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, nqw(0)); // no children
    ok = ok && f(r.age) && f(r.angle) && w(r.subcnt) && w(r.activefrom) && w(100) && b(r.geometry) && f(r.branchless) &&
         f(0) && w(100);
    for (int i = 0; i < 2; i++) ok = ok && f(0); // CutRnd, SubCntRnd
    ok = ok && f(r.thickness);
    for (int i = 0; i < 6; i++) ok = ok && f(i == 2 ? 0.2 : i == 4 ? 0.3 : 0); // ThicknessRnd .. TaperingRnd
    ok = ok && f(r.growth);
    for (int i = 0; i < 5; i++) ok = ok && f(0); // GrowthRnd .. TwistRnd
    ok = ok && f(r.gravity) && f(0) && f(1) && f(0) && f(0) && f(0) && b(r.leafu) && b(r.leafv);
    ok = ok && b(0) && b(0); // no curves follow: the created ones stay
    if (r.version >= 1) ok = ok && f(0.5) && b(1) && b(1) && f(1.5);
    if (r.version >= 2) ok = ok && f(r.growthbyage);
    return ok;
}

TEST_F(BranchTest, TheRecordLoadsAtEachVersionClampedAndKeepsCurvesAPresentByteLeaves)
{
    Scene scene(app);
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqTAG_END);
    NqFLOAT age = 9;
    NqSetAttrs(b, NqBRANCHA_Age, &age, NqBRANCHA_Geometry, nqw(BRANCH_SDS), NqTAG_END);
    NqVECTOR pts[3] = {{0, 0.2, 0}, {0.5, 0.9, 0}, {1, 0.4, 0}};
    NqSetAttrs(get_obj(b, NqBRANCHA_LeafCurve), NqCURVA_PointCount0, nqw(3), NqCURVA_Points, pts, NqTAG_END);
    scene.add(b);
    ASSERT_TRUE(scene.save(path("branch.nq")));
    ASSERT_TRUE(scene.load(path("branch.nq")));
    NqOBJ *back = scene.child(0);
    EXPECT_EQ(get_float(back, NqBRANCHA_Age), 9);
    EXPECT_EQ(get_int(back, NqBRANCHA_Geometry), BRANCH_SDS);
    EXPECT_EQ(curve_points(get_obj(back, NqBRANCHA_LeafCurve)), 3);
    EXPECT_NEAR(curve_at(get_obj(back, NqBRANCHA_LeafCurve), 0.5), 0.9, 1e-12);
    // A tree root comes back as a tree root with the branch's record.
    NqSendMsgA3(scene.level, NqLEVM_ADDTAIL, nullptr, nullptr, NqObjectCreate(NqCLID_TREEROOT, NqTAG_END));
    ASSERT_TRUE(scene.save(path("roots.nq")));
    ASSERT_TRUE(scene.load(path("roots.nq")));
    NqOBJ *roots = scene.child(1);
    ASSERT_NE(roots, nullptr);
    EXPECT_EQ(NqObjectIsOfKind(roots, NqCLID_TREEROOT), 1);
    EXPECT_NEAR(get_float(roots, NqBRANCHA_Age), 0.76, 1e-12);
    EXPECT_NEAR(get_float(roots, NqBRANCHA_Growth), 0.7, 1e-12);
    NqSendMsgA3(scene.level, NqLEVM_REMOVE, nqw(1), nullptr, roots);
    // Older records: fields they lack keep the created defaults; out-of-range fields are clamped
    // as set clamps them; a present byte of 0 keeps the created curve.
    struct Case {
        int version;
        BranchRecord r;
    };
    BranchRecord v0;
    v0.version = 0;
    v0.subcnt = 4000;
    v0.leafv = 0;
    v0.age = -50;
    v0.angle = 9;
    BranchRecord v1 = v0;
    v1.version = 1;
    BranchRecord v2 = v0;
    v2.version = 2;
    v2.growthbyage = 500;
    for (const Case &c : {Case{0, v0}, Case{1, v1}, Case{2, v2}}) {
        SCOPED_TRACE(c.version);
        NqHostFilerWriteOlder(NqCLID_BRANCH, c.version, write_branch_old, (void *)&c.r);
        const bool saved = scene.save(path("old.nq"));
        NqHostFilerWriteOlder(NqCLID_BRANCH, -1, nullptr, nullptr);
        ASSERT_TRUE(saved);
        ASSERT_TRUE(scene.load(path("old.nq")));
        NqOBJ *o = scene.child(0);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(get_int(o, NqBRANCHA_SubCnt), 1000);
        EXPECT_EQ(get_int(o, NqBRANCHA_LeafDensityV), 1);
        EXPECT_EQ(get_float(o, NqBRANCHA_Age), -1);
        EXPECT_NEAR(get_float(o, NqBRANCHA_Angle), M_PI, 1e-12);
        EXPECT_EQ(get_float(o, NqBRANCHA_ActiveRnd), c.version >= 1 ? 0.5 : 0);
        EXPECT_EQ(get_int(o, NqBRANCHA_OwnHierarchy), c.version >= 1 ? 1 : 0);
        EXPECT_EQ(get_float(o, NqBRANCHA_Bumpiness), c.version >= 1 ? 1.5 : 0);
        EXPECT_EQ(get_float(o, NqBRANCHA_GrowthByAge), c.version >= 2 ? 100 : 1);
        EXPECT_EQ(curve_at(get_obj(o, NqBRANCHA_TaperCurve), 0), 1); // the created taper
    }
    // A record cut short, and one whose curve is damaged, fail cleanly.
    NqOBJ *alone = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqTAG_END);
    NqOBJ *copy = record_round_trip(alone, "branch.rec");
    ASSERT_NE(copy, nullptr);
    NqObjectDelete(copy);
    NqObjectDelete(alone);
    std::vector<unsigned char> bytes = read_bytes("branch.rec");
    clearErrors();
    expect_cuts_refused("branch.rec", bytes.size() - 200, 11);
    // The taper curve's sub-curve count sits 95 bytes before the end (its record is 4 floats,
    // a count and 2 points after it; then 4 fields of 8 and 2 bytes of the branch).
    const size_t ncurves_at = bytes.size() - (8 + 1 + 1 + 8 + 8) - (4 * 8 + 4 + 2 * 16) - 1;
    bytes[ncurves_at] = 9;
    write_bytes("damaged.rec", bytes);
    EXPECT_EQ(load_record("damaged.rec"), nullptr);
}

TEST_F(BranchTest, CurvesReportEditsKeepReferencesAndCopiesOwnTheirs)
{
    watch(NqCLID_BRANCH, CLID_WATCHEDBRANCH);
    NqOBJ *b = (NqOBJ *)NqObjectCreate(CLID_WATCHEDBRANCH, NqTAG_END);
    NqOBJ *leaf = get_obj(b, NqBRANCHA_LeafCurve), *taper = get_obj(b, NqBRANCHA_TaperCurve);
    ASSERT_TRUE(leaf && taper);
    for (const Sent &s : sent()) EXPECT_NE(s.method, NqMM_CHANGED); // creation is quiet
    // An edit of each curve reaches the animation system under the branch's tag.
    for (auto [curve, tag] : {std::pair<NqOBJ *, NqINT>{leaf, NqBRANCHA_LeafCurvePoints},
                              std::pair<NqOBJ *, NqINT>{taper, NqBRANCHA_TaperCurvePoints}}) {
        sent().clear();
        NqVECTOR pts[2] = {{0, 0.3, 0}, {1, 0.6, 0}};
        NqSetAttrs(curve, NqCURVA_Points, pts, NqTAG_END);
        EXPECT_EQ(sent(), (std::vector<Sent>{{NqTTM_PREPANIMTAG, tag}, {NqTTM_CHANGEANIMATEDTAGVALUE, tag}}));
    }
    // An animated set: announced, reported, then the dependents hear of it.
    sent().clear();
    NqFLOAT g = 3;
    NqSetAttrs(b, NqBRANCHA_Gravity, &g, NqTAG_END);
    EXPECT_EQ(sent(), (std::vector<Sent>{{NqTTM_PREPANIMTAG, NqBRANCHA_Gravity},
                                         {NqTTM_CHANGEANIMATEDTAGVALUE, NqBRANCHA_Gravity},
                                         {NqMM_CHANGED, NqBRANCHA_Gravity}}));
    // Setting the held curve again changes no reference count.
    const NqULONG refs = refs_of(leaf);
    NqSetAttrs(b, NqBRANCHA_LeafCurve, leaf, NqTAG_END);
    EXPECT_EQ(refs_of(leaf), refs);
    // A copy and an assignment target own curves of their own.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(b, NqRM_COPY, nullptr, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    NqOBJ *copied = get_obj(copy, NqBRANCHA_LeafCurve);
    EXPECT_NE(copied, leaf);
    EXPECT_NEAR(curve_at(copied, 1), 0.6, 1e-12);
    sent().clear();
    NqVECTOR flat[2] = {{0, 0, 0}, {1, 0, 0}};
    NqSetAttrs(copied, NqCURVA_Points, flat, NqTAG_END);
    EXPECT_NEAR(curve_at(leaf, 1), 0.6, 1e-12);
    NqOBJ *target = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqTAG_END);
    EXPECT_TRUE(NqSendMsgA3(target, NqRM_ASSIGN, nullptr, nullptr, b));
    EXPECT_NE(get_obj(target, NqBRANCHA_LeafCurve), leaf);
    EXPECT_EQ(get_float(target, NqBRANCHA_Gravity), 3);
    // Assigning a branch to itself keeps its curves (AddressSanitizer checks the release).
    EXPECT_TRUE(NqSendMsgA3(b, NqRM_ASSIGN, nullptr, nullptr, b));
    EXPECT_EQ(get_obj(b, NqBRANCHA_LeafCurve), leaf);
    EXPECT_NEAR(curve_at(leaf, 1), 0.6, 1e-12);
    // Reset notifies each default in order and gives two new curves; the geometry stays.
    NqSetAttrs(b, NqBRANCHA_Geometry, nqw(BRANCH_SDS), NqTAG_END);
    NqSendMsgA(taper, NqRM_REF, nullptr); // kept alive to tell it from its successor
    sent().clear();
    EXPECT_EQ(NqSendMsgA3(b, NqPLANTM_RESET, nullptr, nullptr, nullptr), b);
    std::vector<NqINT> changed;
    for (const Sent &s : sent())
        if (s.method == NqMM_CHANGED) changed.push_back(s.tag);
    ASSERT_EQ(changed.size(), 36u);
    EXPECT_EQ(changed.front(), NqBRANCHA_ActiveFrom);
    EXPECT_EQ(changed[20], NqBRANCHA_SubCnt);
    EXPECT_EQ(changed.back(), NqBRANCHA_LeafDensityV);
    EXPECT_EQ(get_int(b, NqBRANCHA_Geometry), BRANCH_SDS);
    EXPECT_EQ(get_float(b, NqBRANCHA_Gravity), 0);
    EXPECT_NE(get_obj(b, NqBRANCHA_TaperCurve), taper);
    EXPECT_EQ(refs_of(taper), 1u); // the branch let it go
    NqSendMsgA(taper, NqRM_UNREF, nullptr);
    for (NqOBJ *o : {b, copy, target}) NqObjectDelete(o);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

} // namespace
