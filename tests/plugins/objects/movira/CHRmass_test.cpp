// Wrapping a host object in a new Body on a real scene: the Body takes the object's absolute
// origin, rotation and name, and the object keeps its absolute placement inside it. The mass,
// inertia and centre of mass of a Body from its geometry (rays through the host's ray engine):
// a cube and a box against their analytic values, a turned Body giving the same values in its
// axes, zero mass or an empty Body leaving everything as it was, the Body method as one undo
// step; a model loaded from a scene file weighed and saved as a 3DS file.
#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nqcode/nqfiler.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqtriset.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRmass.h"
#include "plugins/objects/movira/CHsaveNqD.h"
#include "support/read_3ds.h"
#include "support/record_bytes.h"
#include "movira_fixture.h"

namespace {

using chrono::ChBody;
using MoviraMass = MoviraTest;

std::vector<double> get(NqOBJ *obj, NqINT tag, int n)
{
    std::vector<double> v((size_t)n, -99);
    NqGetAttrs(obj, tag, v.data(), NqTAG_END);
    return v;
}

// A box of edges a, b, c from `corner`, in `level`.
NqOBJ *box(NqOBJ *level, NqVECTOR corner, double a, double b, double c)
{
    NqVECTOR p1 = {corner.r + a, corner.s, corner.t}, p2 = {corner.r, corner.s + b, corner.t},
             p3 = {corner.r, corner.s, corner.t + c};
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &corner, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2,
                                          NqCUBEA_P3, &p3, NqTAG_END);
    if (cube) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, cube);
    return cube;
}

// The absolute box of an object's corners as the host gives it.
std::vector<double> absolute_corner(NqOBJ *obj)
{
    NqMATRIX M;
    NqMxIdentity(M);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    NqVECTOR o = {0, 0, 0}, a;
    NqMxTransform(&a, M, &o);
    return {a.r, a.s, a.t};
}

void absolute(NqOBJ *obj, NqMATRIX M)
{
    NqMxIdentity(M);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
}

TEST_F(MoviraMass, AWrappedObjectKeepsItsAbsolutePlacementInsideItsNewBody)
{
    NqOBJ *level = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    NqOBJ *cube = add((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "crate", NqTAG_END), level);
    ASSERT_TRUE(level && cube);
    // The level turned a quarter about z and moved; the cube scaled, turned about x and moved.
    NqMATRIX L, C, before;
    const NqVECTOR zero = {0, 0, 0}, xaxis = {1, 0, 0}, zaxis = {0, 0, 1};
    NqMxRotate(L, &zero, &zaxis, M_PI / 2);
    NqMxConcatTranslate(L, 1, 2, 3);
    NqSetAttrs(level, NqPRIMA_Matrix, L, NqTAG_END);
    NqMxScale(C, 2, 2, 2);
    NqMxConcatRotate(C, &zero, &xaxis, M_PI / 3);
    NqMxConcatTranslate(C, 4, 0, 0);
    NqSetAttrs(cube, NqPRIMA_Matrix, C, NqTAG_END);
    absolute(cube, before);

    NqOBJ *body = EncapsulateInBody(cube);
    ASSERT_NE(body, nullptr);
    NqOBJ *parent = nullptr, *body_parent = nullptr;
    NqGetAttrs(cube, NqPRIMA_Parent, &parent, NqTAG_END);
    NqGetAttrs(body, NqPRIMA_Parent, &body_parent, NqTAG_END);
    EXPECT_EQ(parent, body);
    EXPECT_EQ(body_parent, level);
    EXPECT_EQ(NqSendMsgA3(body, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)0), cube) << "its first child";
    const char *name = nullptr;
    NqGetAttrs(body, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "crate");

    NqMATRIX after;
    absolute(cube, after);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) EXPECT_NEAR(after[r][c], before[r][c], 1e-9) << r << "," << c;
    double pos[3] = {}, rot[4] = {};
    NqGetAttrs(body, ChBODYA_Position, pos, ChBODYA_Rotation, rot, NqTAG_END);
    NqVECTOR origin = {0, 0, 0}, o;
    NqMxTransform(&o, before, &origin);
    EXPECT_NEAR(pos[0], o.r, 1e-9);
    EXPECT_NEAR(pos[1], o.s, 1e-9);
    EXPECT_NEAR(pos[2], o.t, 1e-9);
    EXPECT_NEAR(rot[0] * rot[0] + rot[1] * rot[1] + rot[2] * rot[2] + rot[3] * rot[3], 1, 1e-12) << "normalised";
    // The body's own matrix has no scale: the scale stays with the cube.
    NqMATRIX B;
    absolute(body, B);
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(B[0][c] * B[0][c] + B[1][c] * B[1][c] + B[2][c] * B[2][c], 1, 1e-9) << "axis " << c;

    NqOBJ *free = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(EncapsulateInBody(free), nullptr) << "an object without a parent";
    EXPECT_EQ(EncapsulateInBody(nullptr), nullptr);
    NqObjectDelete(free);
}

// Rays through boxes of geometry against the analytic values m = abc, I = m (b^2 + c^2) / 12 ...
// about the centre, in the Body's axes also when the Body is turned; the Body's origin goes to
// the centre of mass while the box stays where it was.
TEST_F(MoviraMass, BoxesOfGeometryGiveTheirAnalyticMassAndInertia)
{
    struct Case {
        double a, b, c;
        bool turned;
    } cases[] = {{1, 1, 1, false}, {2, 1, 0.5, false}, {2, 1, 0.5, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.a << " x " << k.b << " x " << k.c << (k.turned ? " turned" : ""));
        NqOBJ *body = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
        ASSERT_NE(body, nullptr);
        if (k.turned) {
            double pos[3] = {3, -1, 2}, rot[4] = {cos(0.35), 0, sin(0.35), 0}; // 40 degrees about y
            NqSetAttrs(body, ChBODYA_Position, pos, ChBODYA_Rotation, rot, NqTAG_END);
        }
        NqOBJ *cube = box(body, {0, 0, 0}, k.a, k.b, k.c);
        ASSERT_NE(cube, nullptr);
        const std::vector<double> placed = absolute_corner(cube);
        ASSERT_EQ(ChRecomputeMass(prims, body, 1.0), 1);
        const double m = k.a * k.b * k.c;
        EXPECT_NEAR(get(body, ChBODYA_Mass, 1)[0], m, 0.02 * m);
        const std::vector<double> I = get(body, ChBODYA_InertiaXX, 3), off = get(body, ChBODYA_InertiaXY, 3);
        const double want[3] = {m * (k.b * k.b + k.c * k.c) / 12, m * (k.a * k.a + k.c * k.c) / 12,
                                m * (k.a * k.a + k.b * k.b) / 12};
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(I[(size_t)i], want[i], 0.04 * want[i]) << "I" << i;
            EXPECT_NEAR(off[(size_t)i], 0, 0.01 * want[0]) << "off-diagonal " << i;
        }
        // The origin is at the box's centre; the box has not moved.
        NqMATRIX B;
        NqMxIdentity(B);
        NqSendMsgA3(body, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, B);
        NqVECTOR centre = {k.a / 2, k.b / 2, k.c / 2}, origin = {0, 0, 0}, o;
        NqMATRIX C;
        NqMxIdentity(C);
        NqSendMsgA3(cube, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, C);
        NqVECTOR want_origin;
        NqMxTransform(&want_origin, C, &centre);
        NqMxTransform(&o, B, &origin);
        EXPECT_NEAR(o.r, want_origin.r, 0.01);
        EXPECT_NEAR(o.s, want_origin.s, 0.01);
        EXPECT_NEAR(o.t, want_origin.t, 0.01);
        const std::vector<double> after = absolute_corner(cube);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(after[(size_t)i], placed[(size_t)i], 1e-9) << "the box stays";
        const std::vector<double> pos = get(body, ChBODYA_Position, 3);
        EXPECT_NEAR(pos[0], o.r, 1e-9) << "the library body follows";
        EXPECT_TRUE(reports().empty());
        NqSendMsgA3(scene, NqLEVM_REMOVE, (void *)1, NULL, body);
    }
}

// A Body under a level scaled twice weighs the geometry as the scene shows it: a unit box there
// is a box of side 2.
TEST_F(MoviraMass, ABodyUnderAScaledLevelWeighsWhatTheSceneShows)
{
    NqOBJ *scaled = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    NqVECTOR twice = {2, 2, 2};
    NqSetAttrs(scaled, NqPRIMA_MatrixScale, &twice, NqTAG_END);
    NqOBJ *body = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END), scaled);
    ASSERT_NE(box(body, {0, 0, 0}, 1, 1, 1), nullptr);
    ASSERT_EQ(ChRecomputeMass(prims, body, 1.0), 1);
    const double m = 8, side = 2;
    EXPECT_NEAR(get(body, ChBODYA_Mass, 1)[0], m, 0.02 * m);
    const std::vector<double> I = get(body, ChBODYA_InertiaXX, 3);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(I[(size_t)i], m * 2 * side * side / 12, 0.04 * m) << "I" << i;
}

// Nothing to weigh (density 0, no geometry, geometry the rays do not see) sets nothing and moves
// nothing; a negative
// density fails and sets nothing either.
TEST_F(MoviraMass, ZeroMassOrAnEmptyBodyChangesNothing)
{
    NqOBJ *full = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
    NqOBJ *empty = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
    NqOBJ *unseen = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
    ASSERT_TRUE(full && empty && unseen);
    ASSERT_NE(box(full, {1, 1, 1}, 1, 1, 1), nullptr);
    NqOBJ *hidden = box(unseen, {0, 0, 0}, 1, 1, 1);
    ASSERT_NE(hidden, nullptr);
    NqSetAttrs(hidden, NqPRIMA_RtInvisible, NqIntToWord(1), NqTAG_END); // the rays do not see it
    struct Case {
        NqOBJ *body;
        double density;
        int answer;
    } cases[] = {{full, 0.0, 1}, {empty, 1.0, 1}, {unseen, 1.0, 1}, {full, -1.0, 0}, {full, NAN, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << (k.body == full    ? "box"
                                              : k.body == empty ? "empty"
                                                                : "invisible box")
                                          << " at density " << k.density);
        const std::string before = rtest::record_of(k.body);
        const std::vector<double> pos = get(k.body, ChBODYA_Position, 3);
        EXPECT_EQ(ChRecomputeMass(prims, k.body, k.density), k.answer);
        EXPECT_EQ(rtest::record_of(k.body), before) << "nothing set";
        EXPECT_EQ(get(k.body, ChBODYA_Position, 3), pos) << "not moved";
        EXPECT_EQ(get(k.body, ChBODYA_Mass, 1)[0], 1.0);
    }
    EXPECT_EQ(ChRecomputeMass(prims, nullptr, 1.0), 0);
}

// A closed triangle mesh is weighed by the volume it encloses: a unit cube of twelve triangles
// moved to (4, 0, 0).
TEST_F(MoviraMass, AClosedTriangleMeshIsWeighedByItsVolume)
{
    NqVECTOR points[8];
    for (int i = 0; i < 8; i++) points[i] = {4.0 + (i & 1), (NqFLOAT)((i >> 1) & 1), (NqFLOAT)((i >> 2) & 1)};
    const int32_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    std::vector<NqTRISETFACE> faces;
    for (const auto &q : quads) {
        faces.push_back({{q[0], q[1], q[2]}, {}});
        faces.push_back({{q[0], q[2], q[3]}, {}});
    }
    NqOBJ *body = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
    ASSERT_NE(body, nullptr);
    NqOBJ *mesh =
        add((NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(8), NqTRISA_Points, points,
                                    NqTRISA_FaceCount, NqIntToWord(12), NqTRISA_Faces, faces.data(), NqTAG_END),
            body);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(ChRecomputeMass(prims, body, 2.0), 1);
    EXPECT_NEAR(get(body, ChBODYA_Mass, 1)[0], 2.0, 0.04);
    const std::vector<double> pos = get(body, ChBODYA_Position, 3);
    EXPECT_NEAR(pos[0], 4.5, 0.01);
    EXPECT_NEAR(pos[1], 0.5, 0.01);
    EXPECT_NEAR(pos[2], 0.5, 0.01);
    const std::vector<double> I = get(body, ChBODYA_InertiaXX, 3);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(I[(size_t)i], 2.0 / 6, 0.04 * 2.0 / 6) << "I" << i;
}

// A model read from a scene file is wrapped in a Body and weighed, and the Body saved as a 3DS
// file holds the box where the scene shows it.
TEST_F(MoviraMass, AModelLoadedFromAFileIsWeighedAndSavedAs3DS)
{
    {
        NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        ASSERT_NE(model, nullptr);
        ASSERT_NE(box(model, {1, 2, 3}, 2, 1, 0.5), nullptr);
        NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, model, NqTAG_END);
        ASSERT_NE(filer, nullptr);
        const std::string file = home.path() + "/box.nqd";
        EXPECT_TRUE(NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END));
        NqObjectDelete(filer);
        NqObjectDelete(model);
    }
    NqOBJ *root = NqLoad3DObject(home.path().c_str(), "box.nqd");
    ASSERT_NE(root, nullptr);
    add(root);
    NqSendMsgA(root, NqRM_UNREF, NULL); // the scene holds it now
    NqOBJ *cube = (NqOBJ *)NqSendMsgA3(root, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)0);
    ASSERT_NE(cube, nullptr);
    NqOBJ *body = EncapsulateInBody(cube);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(ChRecomputeMass(prims, body, 1.0), 1);
    EXPECT_NEAR(get(body, ChBODYA_Mass, 1)[0], 1.0, 0.02);
    const std::vector<double> pos = get(body, ChBODYA_Position, 3);
    EXPECT_NEAR(pos[0], 2.0, 0.01);
    EXPECT_NEAR(pos[1], 2.5, 0.01);
    EXPECT_NEAR(pos[2], 3.25, 0.01);

    const std::string saved = home.path() + "/body.3ds";
    ASSERT_EQ(ChSaveAs3DS(body, saved.c_str()), 1);
    const read3ds::File f = read3ds::read_file(saved);
    ASSERT_TRUE(f.ok) << f.error;
    ASSERT_EQ(f.objects.size(), 1u);
    EXPECT_EQ(f.vertex_count(), 8u);
    EXPECT_EQ(f.face_count(), 12u);
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const auto &v : f.objects[0].vertices)
        for (int k = 0; k < 3; k++) {
            lo[k] = std::min(lo[k], v[(size_t)k]);
            hi[k] = std::max(hi[k], v[(size_t)k]);
        }
    const float want_lo[3] = {1, 2, 3}, want_hi[3] = {3, 3, 3.5};
    for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(lo[k], want_lo[k], 1e-4) << k;
        EXPECT_NEAR(hi[k], want_hi[k], 1e-4) << k;
    }
}

// The Body method takes the library body's density and is one undo step that gives back the
// saved record.
TEST_F(MoviraMass, TheBodyMethodIsOneUndoStep)
{
    NqOBJ *body = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(box(body, {0, 0, 0}, 1, 1, 1), nullptr);
    ChBody *item = nullptr;
    NqGetAttrs(body, ChBODYA_Body, &item, NqTAG_END);
    ASSERT_NE(item, nullptr);
    item->SetDensity(2.0);
    const std::string before = rtest::record_of(body);
    NqINT steps = 0, after_steps = 0;
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps, NqTAG_END);
    EXPECT_TRUE(NqSendMsgA(body, ChBODYM_RECOMPUTEMASS, NULL));
    EXPECT_NEAR(get(body, ChBODYA_Mass, 1)[0], 2.0, 0.04);
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &after_steps, NqTAG_END);
    EXPECT_EQ(after_steps, steps + 1);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(rtest::record_of(body), before);
    // The undo gave the Body its state back, library body included, which names the Body.
    NqGetAttrs(body, ChBODYA_Body, &item, NqTAG_END);
    ASSERT_NE(item, nullptr);
    chrono::ChExternalObjectNqD *ext = dynamic_cast<chrono::ChExternalObjectNqD *>(item->GetExternalObject());
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->host_object, body);
    double pos[3] = {4, 5, 6};
    NqSetAttrs(body, ChBODYA_Position, pos, NqTAG_END); // the library body moves its host object

    item->SetDensity(0);
    reports().clear();
    NqSendMsgA(body, ChBODYM_RECOMPUTEMASS, NULL);
    EXPECT_EQ(get(body, ChBODYA_Mass, 1)[0], 1.0) << "no mass from no density";
}

} // namespace
