// Placements between the host's matrices and shape locations, and the value conversions.
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <gp_Ax1.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/nqmatrix.h"
#include "nqobj/nqlevel.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRXmath.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"
#include "support/app_fixture.h"
#include "support/host_libraries.h"

namespace {

// Checks how placements pass between host matrices, in units 1000 times larger, and the locations
// of Open CASCADE shapes. QrxSpaces gets an object's shape by asking the object, so a small probe
// class answers that one question from a map that the fixture fills with its own record. The tests
// place the object or locate the shape, run a conversion, and compare matrices, locations or
// bounding boxes. The last test covers the plain value conversions and needs no host object.
const NqCLID CLID_SHAPEPROBE = 922970;

// A level that answers a shape record, as a shape object does.
std::map<NqOBJ *, QrxShape *> &records()
{
    // Shared by the dispatcher and the fixture. The map does not own the records, and looking up
    // an unknown object gives null.
    static std::map<NqOBJ *, QrxShape *> m;
    return m;
}

// Answers only a GET that carries the shape tag, writing the record's pointer to the address in
// the tag's value. The rest goes to the superclass, so the probe still takes a matrix and a parent
// like a level.
void *probe_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_GET)
        if (NqTAG *t = NqTagFind(QRX3SHAPEA_Shape, (NqTAG *)p3)) {
            *(QrxShape **)t->value = records()[obj];
            return (void *)1;
        }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Builds a turn about z, in radians, with one scale for the three axes and the translation in the
// last column. A scale of 0.001 takes shape units to host units.
void rotation_z(NqMATRIX M, double angle, double scale, double tx, double ty, double tz)
{
    NqMxIdentity(M);
    M[0][0] = M[1][1] = scale * std::cos(angle);
    M[0][1] = -scale * std::sin(angle);
    M[1][0] = scale * std::sin(angle);
    M[2][2] = scale;
    M[0][3] = tx;
    M[1][3] = ty;
    M[2][3] = tz;
}

void expect_matrix(const NqMATRIX a, const NqMATRIX b, const char *what)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) EXPECT_NEAR(a[r][c], b[r][c], 1e-12) << what << " at " << r << "," << c;
}

class QrxSpacesTest : public AppFixture {
  protected:
    QrxShape record;
    NqOBJ *object = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(nqtest::register_host_libraries(app));
        if (!NqClassFind(CLID_SHAPEPROBE)) {
            ASSERT_NE(
                NqClassCreate(NqCLID_LEVEL, CLID_SHAPEPROBE, probe_dispatch, 0, NqRCA_Name, "shapeprobe", NqTAG_END),
                nullptr);
        }
        object = (NqOBJ *)NqObjectCreate(CLID_SHAPEPROBE, NqTAG_END);
        ASSERT_NE(object, nullptr);
        // Must come before any QrxSpaces call on the object. The box set next measures 1 by 2 by 3
        // host units.
        records()[object] = &record;
        *record.shape = BRepPrimAPI_MakeBox(1000, 2000, 3000).Shape();
    }

    void TearDown() override
    {
        // The map is static and outlives the fixture, so its pointers to this test's record must
        // go.
        records().clear();
        AppFixture::TearDown();
    }

    void place(NqOBJ *o, const NqMATRIX M) { NqSetAttrs(o, NqPRIMA_Matrix, M, NqTAG_END); }

    Bnd_Box box_of(const TopoDS_Shape &s)
    {
        Bnd_Box b;
        BRepBndLib::Add(s, b);
        return b;
    }
};

TEST_F(QrxSpacesTest, AHostPlacementIsAUnitScaleTransformAndBack)
{
    NqMATRIX M, back;
    rotation_z(M, 0.7, 0.001, 1.5, -2, 3);
    gp_Trsf t;
    QrxSpaces::NqMatrixToTrsf(M, t);
    // The 0.001 is taken as the change of units, not as a scale of the shape, and the translation
    // grows to match: 1.5 becomes 1500.
    EXPECT_NEAR(t.ScaleFactor(), 1, 1e-12);
    EXPECT_NEAR(t.TranslationPart().X(), 1500, 1e-9);
    EXPECT_NEAR(t.TranslationPart().Z(), 3000, 1e-9);
    QrxSpaces::TrsfToNqMatrix(t, back);
    expect_matrix(back, M, "back");
}

TEST_F(QrxSpacesTest, SyncThenNormalizeLeavesTheShapeAsItWas)
{
    const TopoDS_Shape before = *record.shape;
    NqMATRIX M;
    rotation_z(M, 0.3, 0.001, 4, 5, 6);
    place(object, M);
    const TopoDS_Shape located = QrxSpaces::Sync_NqDobj_2_TopoDS(object);
    ASSERT_FALSE(located.IsNull());
    EXPECT_FALSE(record.shape->Location().IsIdentity());
    // IsEqual compares geometry, location and orientation, so this fails if a copy was made or the
    // record's shape was left unlocated.
    EXPECT_TRUE(located.IsEqual(*record.shape)) << "a rigid placement locates the object's own shape";
    QrxSpaces::Normalize_TopoDS(object);
    EXPECT_TRUE(record.shape->IsEqual(before));
}

// A new shape's location becomes its object's placement, also under a turned and moved level.
TEST_F(QrxSpacesTest, AnObjectUnderATransformedLevelLandsWhereItsShapeSays)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_NE(level, nullptr);
    NqMATRIX L;
    rotation_z(L, 1.1, 1, 7, -3, 2);
    place(level, L);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, object);

    gp_Trsf t;
    // The rotation has to be set first, since SetRotation also overwrites the translation part.
    t.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), -0.4);
    t.SetTranslationPart(gp_Vec(1000, 2000, -500));
    record.shape->Location(TopLoc_Location(t));
    ASSERT_FALSE(QrxSpaces::Sync_TopoDS_2_NqDobj(object).IsNull());

    NqMATRIX want, absolute;
    QrxSpaces::TrsfToNqMatrix(t, want);
    // The object's own matrix depends on the level above it, so the absolute one is compared:
    // translation 1, 2, -0.5 in host units.
    NqSendMsgA3(object, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, absolute);
    expect_matrix(absolute, want, "absolute placement");
    NqObjectDelete(level);
    object = nullptr;
}

// Shape locations are rigid: a scaled or mirrored placement gives a copy with the placement in
// its geometry, and the object's own shape stays where it was.
TEST_F(QrxSpacesTest, ScaledAndMirroredPlacementsAreBakedIntoACopy)
{
    struct Case {
        const char *what;
        double sx, sy, sz;
    } cases[] = {{"scaled", 2, 1, 0.5}, {"mirrored", -1, 1, 1}};
    // The shift of 1 host unit is 1000 in the shape's. Doubled, the box spans 1000 to 3000 in x;
    // mirrored, it spans 0 to 1000, so there the upper bound is checked.
    for (const Case &c : cases) {
        NqMATRIX M;
        NqMxIdentity(M);
        M[0][0] = 0.001 * c.sx;
        M[1][1] = 0.001 * c.sy;
        M[2][2] = 0.001 * c.sz;
        M[0][3] = 1;
        place(object, M);
        const TopoDS_Shape baked = QrxSpaces::Sync_NqDobj_2_TopoDS(object);
        ASSERT_FALSE(baked.IsNull()) << c.what;
        EXPECT_TRUE(record.shape->Location().IsIdentity()) << c.what;
        double x0, y0, z0, x1, y1, z1;
        box_of(baked).Get(x0, y0, z0, x1, y1, z1);
        EXPECT_NEAR(x1 - x0, 1000 * std::fabs(c.sx), 1e-3) << c.what;
        EXPECT_NEAR(y1 - y0, 2000 * std::fabs(c.sy), 1e-3) << c.what;
        EXPECT_NEAR(z1 - z0, 3000 * std::fabs(c.sz), 1e-3) << c.what;
        EXPECT_NEAR(c.sx > 0 ? x0 : x1, 1000, 1e-3) << c.what;
    }
}

TEST_F(QrxSpacesTest, AnObjectWithoutAShapeGetsNothingAndKeepsItsPlacement)
{
    NqOBJ *plain = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqMATRIX M, after;
    rotation_z(M, 0.2, 1, 1, 2, 3);
    place(plain, M);
    EXPECT_TRUE(QrxSpaces::Sync_NqDobj_2_TopoDS(plain).IsNull());
    EXPECT_TRUE(QrxSpaces::Sync_TopoDS_2_NqDobj(plain).IsNull());
    EXPECT_TRUE(QrxSpaces::Normalize_TopoDS(plain).IsNull());
    EXPECT_TRUE(QrxSpaces::Sync_NqDobj_2_TopoDS(nullptr).IsNull());
    // With no shape to take a location from, the level must keep the matrix it was given.
    NqSendMsgA3(plain, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, after);
    expect_matrix(after, M, "unchanged");
    NqObjectDelete(plain);
}

TEST(QrxMath, ValuesConvertBothWays)
{
    // A rotation with a centre: the centre stays put; the identity rotation is a pure move.
    chrono::ChCoordsys<double> c({1, 2, 3}, {std::cos(0.35), 0, 0, std::sin(0.35)});
    const chrono::ChVector<double> centre(5, -1, 2);
    NqMATRIX M;
    NqMatrix_From_Chrono(M, c, &centre);
    NqVECTOR p = {5, -1, 2}, q;
    NqMxTransform(&q, M, &p);
    // The turn leaves the centre where it is, so only the move (1, 2, 3) acts on it: (5, -1, 2)
    // goes to (6, 1, 5).
    EXPECT_NEAR(q.r, 6, 1e-12);
    EXPECT_NEAR(q.s, 1, 1e-12);
    EXPECT_NEAR(q.t, 5, 1e-12);
    chrono::ChCoordsys<double> back;
    NqMatrix_To_Chrono(M, back);
    // Built without a centre, as a centre adds its own share to the translation and pos would not
    // come back as given.
    NqMatrix_From_Chrono(M, c);
    NqMatrix_To_Chrono(M, back);
    EXPECT_NEAR(back.rot.e0, c.rot.e0, 1e-12);
    EXPECT_NEAR(back.rot.e3, c.rot.e3, 1e-12);
    EXPECT_NEAR(back.pos.y, 2, 1e-12);

    NqMATRIX T;
    NqMatrix_From_Chrono(T, chrono::ChCoordsys<double>({4, 5, 6}, {1, 0, 0, 0}), &centre);
    EXPECT_EQ(T[0][0], 1);
    EXPECT_EQ(T[0][1], 0);
    EXPECT_EQ(T[0][3], 4);
    EXPECT_EQ(T[2][3], 6);

    NqVECTOR4 v4;
    // The components go over in order, so the real part e0 lands in x and e3 in w.
    QuatToNqVect4(chrono::ChQuaternion<double>(1, 2, 3, 4), &v4);
    EXPECT_EQ(v4.x, 1);
    EXPECT_EQ(v4.w, 4);
    chrono::ChQuaternion<double> q4;
    NqVect4ToQuat(&v4, q4);
    EXPECT_EQ(q4.e3, 4);

    chrono::ChMatrix33<double> A(c.rot);
    NqMATRIX S;
    MakeRealMatrix4(S, A, chrono::ChVector<double>(7, 8, 9));
    NqVECTOR x, y, z;
    // The axes are the columns of A: y.r is row 0 of column 1, and x.s is row 1 of column 0.
    GetNq_XYZaxis(A, &x, &y, &z);
    EXPECT_EQ(S[0][1], y.r);
    EXPECT_EQ(S[1][0], x.s);
    EXPECT_EQ(S[2][3], 9);
    chrono::ChMatrix33<double> B;
    chrono::ChVector<double> t;
    NqMatrix_To_Chrono(S, B, t);
    EXPECT_EQ(B(0, 1), A(0, 1));
    EXPECT_EQ(t.x, 7);
}

} // namespace
