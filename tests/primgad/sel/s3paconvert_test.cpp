// The particle conversions on a primitive layer's selection: Convex makes the outline of the
// gathered particles at the first one's height, Surface one face per accepted Voronoi cell on
// unshared points; only particle objects are gathered, in edit mode only their selected ones.
#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "nqgad/nqeditmode.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqphotonmap.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "nqsystem/nqremember.h"
#include "selgad/s3paconvert.h"
#include "support/selgad_fixture.h"
#include "support/widget_fixture.h"

namespace {

using namespace stest;

// While it lives, the objects `clid` makes are noted (the last one made).
class MadeOf {
  public:
    explicit MadeOf(NqCLID clid) : cl_(NqClassFind(clid))
    {
        original() = NqCL_DISPATCHER(cl_);
        last() = nullptr;
        NqCL_DISPATCHER(cl_) = note;
    }
    ~MadeOf() { NqCL_DISPATCHER(cl_) = original(); }
    NqOBJ *made() const { return last(); }

  private:
    static NqDISPATCHER &original()
    {
        static NqDISPATCHER d;
        return d;
    }
    static NqOBJ *&last()
    {
        static NqOBJ *o;
        return o;
    }
    static void *note(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        void *answer = original()(cl, obj, method, p1, p2, p3);
        if (method == NqRM_CREATE) last() = (NqOBJ *)answer;
        return answer;
    }
    NqCLASS *cl_;
};

// A primitive that is no particle object but answers a particle object's point array and
// count: four points far out.
constexpr NqCLID FAKE_CLOUD = 990308u;

void *fake_cloud_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method != NqRM_GET || (NqOBJ *)cl == obj) return answer;
    static NqVECTOR far[] = {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}};
    NqTAG *state = (NqTAG *)p3, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqPRIMA_Points && t->value) *(NqVECTOR **)t->value = far;
        if (t->ident == NqPAA_Count && t->value) *(NqINT *)t->value = 4;
    }
    return answer;
}

class ParticleConvertTest : public SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        ASSERT_TRUE(NqRegisterParticle3DClass(app));
        ASSERT_TRUE(NqRegisterRememberClass(app));
        ASSERT_TRUE(NqRegisterParticleConversions(app));
        if (!NqClassFind(FAKE_CLOUD)) {
            ASSERT_NE(
                NqClassCreate(NqCLID_PRIMITIVE, FAKE_CLOUD, fake_cloud_dispatch, 0, NqRCA_Name, "fakecloud", NqTAG_END),
                nullptr);
        }
    }
    NqOBJ *cloud(const std::vector<NqVECTOR> &points, NqVECTOR at = {0, 0, 0})
    {
        NqOBJ *o = add_prim(NqCLID_PARTICLE1D);
        NqSetAttrs(o, NqPAA_Count, NqIntToWord((intptr_t)points.size()), NqPA1DA_Points, points.data(), NqTAG_END);
        NqSetAttrs(o, NqPRIMA_Position, &at, NqTAG_END);
        return o;
    }
    static std::vector<NqVECTOR> polygon_points(NqOBJ *poly)
    {
        NqINT n = 0;
        NqVECTOR *p = nullptr;
        NqGetAttrs(poly, NqPOLYGONA_Count, &n, NqPOLYGONA_Points, &p, NqTAG_END);
        return p ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>{};
    }
};

// The outline of an independent algorithm (gift wrapping), as a sorted list of (x, y).
std::vector<std::pair<double, double>> wrapped_hull(const std::vector<NqVECTOR> &pts)
{
    std::vector<std::pair<double, double>> hull;
    size_t start = 0;
    for (size_t i = 1; i < pts.size(); i++)
        if (pts[i].r < pts[start].r) start = i;
    size_t at = start;
    do {
        hull.push_back({pts[at].r, pts[at].s});
        size_t next = (at + 1) % pts.size();
        for (size_t i = 0; i < pts.size(); i++) {
            const double c =
                (pts[next].r - pts[at].r) * (pts[i].s - pts[at].s) - (pts[next].s - pts[at].s) * (pts[i].r - pts[at].r);
            if (c < 0) next = i;
        }
        at = next;
    } while (at != start && hull.size() <= pts.size());
    std::sort(hull.begin(), hull.end());
    return hull;
}

TEST_F(ParticleConvertTest, ConvexMatchesAnIndependentHullAtTheFirstHeight)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-5, 5);
    std::vector<NqVECTOR> a, b;
    for (int i = 0; i < 150; i++) a.push_back(NqVECTOR{u(rng), u(rng), u(rng)});
    for (int i = 0; i < 40; i++) b.push_back(NqVECTOR{u(rng), u(rng), u(rng)});
    const NqVECTOR shift_a = {1, 2, 3}, shift_b = {6, -1, -4};
    cloud(a, shift_a);
    cloud(b, shift_b);
    std::vector<NqVECTOR> absolute;
    for (auto &p : a) absolute.push_back(NqVECTOR{p.r + shift_a.r, p.s + shift_a.s, p.t + shift_a.t});
    for (auto &p : b) absolute.push_back(NqVECTOR{p.r + shift_b.r, p.s + shift_b.s, p.t + shift_b.t});
    const NqINT objects = layer_int_of(prims, NqOLAYA_NumObjects);

    MadeOf made(NqCLID_POLYGON);
    EXPECT_EQ(NqWordToInt(NqSendEMsgA3(prims, (char *)NqEMTH_PARTICLEMAKECONVEX, NULL, NULL, NULL)), 1);
    ASSERT_NE(made.made(), nullptr);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_NumObjects), objects + 1);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
    std::vector<NqVECTOR> got = polygon_points(made.made());
    std::vector<std::pair<double, double>> xy;
    for (const NqVECTOR &p : got) {
        EXPECT_NEAR(p.t, absolute[0].t, 1e-12);
        xy.push_back({p.r, p.s});
    }
    std::sort(xy.begin(), xy.end());
    const std::vector<std::pair<double, double>> want = wrapped_hull(absolute);
    ASSERT_EQ(xy.size(), want.size());
    for (size_t i = 0; i < xy.size(); i++) {
        EXPECT_NEAR(xy[i].first, want[i].first, 1e-12) << i;
        EXPECT_NEAR(xy[i].second, want[i].second, 1e-12) << i;
    }
}

// What is gathered: at least 4 particles; only particle objects; in edit mode only the selected
// particles (the position vector of each 3D particle).
TEST_F(ParticleConvertTest, GatheringTakesOnlyParticlesAndTheirSelectedOnes)
{
    const std::vector<NqVECTOR> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    struct Case {
        const char *name;
        size_t cloud_points; // the first ones of `square`
        bool polygon_too;    // a selected polygon reaching far out
        bool fake_too;       // a selected primitive answering a particle's points and count
        bool edited_3d;      // a 3D particle object in point edit with one particle selected
        int corners;         // 0: no polygon made
    };
    const Case cases[] = {
        {"three particles", 3, false, false, false, 0},
        {"four particles", 4, false, false, false, 4},
        {"a polygon is not gathered", 3, true, false, false, 0},
        {"a primitive that is no particle object is not gathered", 3, false, true, false, 0},
        {"only the selected 3D particle", 3, false, false, true, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        new_scene();
        cloud(std::vector<NqVECTOR>(square.begin(), square.begin() + (std::ptrdiff_t)c.cloud_points));
        if (c.polygon_too) {
            NqOBJ *poly = add_prim(NqCLID_POLYGON);
            const NqVECTOR far[] = {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}};
            NqSetAttrs(poly, NqPOLYGONA_Count, NqIntToWord(4), NqPOLYGONA_Points, far, NqTAG_END);
        }
        if (c.fake_too) add_prim(FAKE_CLOUD);
        if (c.edited_3d) {
            // Three particles: the middle one, selected, at the square's missing corner; its
            // axes and the others reach far out and must not count.
            const NqVECTOR v[] = {{90, 90, 0}, {90, 0, 0}, {0, 90, 0},  {0, 0, 90}, {0, 4, 0},  {90, 0, 0},
                                  {0, 90, 0},  {0, 0, 90}, {-90, 0, 0}, {90, 0, 0}, {0, 90, 0}, {0, 0, 90}};
            const unsigned char selected[] = {0, 1, 0};
            NqOBJ *p3 = add_prim(NqCLID_PARTICLE3D);
            NqSetAttrs(p3, NqPAA_Count, NqIntToWord(3), NqPA3DA_Particles, v, NqPRIMA_PointsSelection, selected,
                       NqPRIMA_EditResolution, NqIntToWord(NqEDITMODE_POINTS), NqTAG_END);
        }
        MadeOf made(NqCLID_POLYGON);
        EXPECT_EQ(NqWordToInt(NqPaConvex(prims, NULL, NULL, NULL)), 1);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
        if (!c.corners) {
            EXPECT_EQ(made.made(), nullptr);
            continue;
        }
        ASSERT_NE(made.made(), nullptr);
        std::vector<NqVECTOR> got = polygon_points(made.made());
        ASSERT_EQ(got.size(), (size_t)c.corners);
        for (const NqVECTOR &p : got) EXPECT_TRUE(std::fabs(p.r) <= 4 && std::fabs(p.s) <= 4) << p.r << "," << p.s;
    }
}

// Particles without a finite place (NaN or infinite, first among them too) are left out of the
// outline; the outline of the others is made, and nothing is written past its buffer. SET
// refuses such places, so they are written into the array the cloud holds, as code that edits
// the particles in place may leave them.
TEST_F(ParticleConvertTest, ParticlesWithoutAFinitePlaceAreLeftOut)
{
    const double nan_ = NAN, inf = INFINITY;
    const std::vector<NqVECTOR> places = {{nan_, 0, 0}, {0, 0, 0},       {inf, 1, 0}, {4, 0, 0},   {1, nan_, 0},
                                          {4, 4, 0},    {-inf, -inf, 0}, {0, 4, 0},   {2, 2, nan_}};
    NqOBJ *o = cloud(std::vector<NqVECTOR>(places.size(), NqVECTOR{0, 0, 0}));
    NqVECTOR *held = nullptr;
    NqGetAttrs(o, NqPA1DA_Points, &held, NqTAG_END);
    ASSERT_NE(held, nullptr);
    std::copy(places.begin(), places.end(), held);
    MadeOf made(NqCLID_POLYGON);
    EXPECT_EQ(NqWordToInt(NqPaConvex(prims, NULL, NULL, NULL)), 1);
    ASSERT_NE(made.made(), nullptr);
    std::vector<NqVECTOR> got = polygon_points(made.made());
    ASSERT_EQ(got.size(), 4u);
    for (const NqVECTOR &p : got) {
        EXPECT_TRUE(std::isfinite(p.r) && std::isfinite(p.s) && std::isfinite(p.t));
        EXPECT_TRUE(std::fabs(p.r) <= 4 && std::fabs(p.s) <= 4) << p.r << "," << p.s;
    }
}

// A jittered 10 x 10 grid on a tilted plane: the 64 inner particles have closed cells, the
// border ones open cells; the faces share no points and index k holds k.
TEST_F(ParticleConvertTest, SurfaceGivesOneFacePerClosedCellOnUnsharedPoints)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> jitter(-0.1, 0.1);
    std::vector<NqVECTOR> grid;
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++) {
            const double gx = x + jitter(rng), gy = y + jitter(rng);
            grid.push_back(NqVECTOR{gx, gy, 0.5 * gx}); // the plane z = x / 2
        }
    cloud(grid);
    MadeOf made(NqCLID_SUBDIVISION);
    EXPECT_EQ(NqWordToInt(NqSendEMsgA3(prims, (char *)NqEMTH_PARTICLETOSDS, NULL, NULL, NULL)), 1);
    ASSERT_NE(made.made(), nullptr);
    NqINT points = 0, count = 0, type = -1;
    NqVECTOR *p = nullptr;
    NqSUBDIVFACE *faces = nullptr;
    NqGetAttrs(made.made(), NqSUBDIVA_PointCount, &points, NqSUBDIVA_Points, &p, NqSUBDIVA_FaceCount, &count,
               NqSUBDIVA_Faces, &faces, NqSUBDIVA_Type, &type, NqTAG_END);
    EXPECT_EQ(type, NqSUBDIVTYPE_POLYGONAL);
    EXPECT_EQ(count, 64);
    ASSERT_NE(faces, nullptr);
    NqINT sum = 0;
    for (NqINT f = 0; f < count; f++) {
        ASSERT_GE(faces[f].vcount, 3) << f;
        for (NqINT k = 0; k < faces[f].vcount; k++) {
            EXPECT_EQ(faces[f].vertexindices[k], sum + k) << "face " << f;
            const NqVECTOR &c = p[sum + k];
            EXPECT_NEAR(c.t, 0.5 * c.r, 1e-9) << "corner in the particles' plane";
        }
        sum += faces[f].vcount;
    }
    EXPECT_EQ(points, sum);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
}

TEST_F(ParticleConvertTest, ASurfaceAfterALargerOneIsTheSurfaceAFirstConversionMakes)
{
    // The conversion's tables keep their memory from one surface to the next: what a larger
    // conversion left in them never reaches a smaller one.
    auto grid = [](int side, double tilt) {
        std::mt19937 rng(side);
        std::uniform_real_distribution<double> jitter(-0.1, 0.1);
        std::vector<NqVECTOR> g;
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) {
                const double gx = x + jitter(rng), gy = y + jitter(rng);
                g.push_back(NqVECTOR{gx, gy, tilt * gx});
            }
        return g;
    };
    struct Surface {
        std::vector<NqVECTOR> points;
        std::vector<std::vector<NqINT>> faces;
    };
    auto convert = [&](const std::vector<NqVECTOR> &particles) {
        new_scene();
        cloud(particles);
        MadeOf made(NqCLID_SUBDIVISION);
        EXPECT_EQ(NqWordToInt(NqSendEMsgA3(prims, (char *)NqEMTH_PARTICLETOSDS, NULL, NULL, NULL)), 1);
        Surface s;
        if (!made.made()) return s;
        NqINT points = 0, count = 0;
        NqVECTOR *p = nullptr;
        NqSUBDIVFACE *faces = nullptr;
        NqGetAttrs(made.made(), NqSUBDIVA_PointCount, &points, NqSUBDIVA_Points, &p, NqSUBDIVA_FaceCount, &count,
                   NqSUBDIVA_Faces, &faces, NqTAG_END);
        if (p) s.points.assign(p, p + points);
        for (NqINT f = 0; faces && f < count; f++)
            s.faces.emplace_back(faces[f].vertexindices, faces[f].vertexindices + faces[f].vcount);
        return s;
    };
    const std::vector<NqVECTOR> small = grid(8, 0.5);
    const Surface first = convert(small);
    ASSERT_FALSE(first.faces.empty());
    EXPECT_GT(convert(grid(30, -0.25)).faces.size(), first.faces.size());
    const Surface again = convert(small);
    EXPECT_EQ(again.faces, first.faces);
    ASSERT_EQ(again.points.size(), first.points.size());
    for (size_t i = 0; i < first.points.size(); i++) {
        EXPECT_EQ(again.points[i].r, first.points[i].r) << i;
        EXPECT_EQ(again.points[i].s, first.points[i].s) << i;
        EXPECT_EQ(again.points[i].t, first.points[i].t) << i;
    }
}

// The neighbours come from a photon map made in a memory pool: when the pool, the map or the
// surface cannot be made, nothing is inserted, everything made is released (the sanitizer
// build checks for leaks) and the undo step is closed.
TEST_F(ParticleConvertTest, SurfaceWithoutItsPartsMakesNothing)
{
    std::vector<NqVECTOR> grid;
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++) grid.push_back(NqVECTOR{x + 0.05 * (y % 2), (double)y, 0});
    for (NqCLID refused : {NqCLID_REMEMBER, NqCLID_PHOTONMAP, NqCLID_SUBDIVISION}) {
        SCOPED_TRACE(refused);
        new_scene();
        cloud(grid);
        const NqINT objects = layer_int_of(prims, NqOLAYA_NumObjects);
        wtest::RefusedClass refuse(refused);
        EXPECT_EQ(NqWordToInt(NqPaToSDS(prims, NULL, NULL, NULL)), 1);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_NumObjects), objects);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
    }
}

// Fewer than 4 particles make no surface; 4 corners of a square have only open cells: a surface
// without faces is still made and inserted.
TEST_F(ParticleConvertTest, SurfaceOfTooFewOrOpenCells)
{
    struct Case {
        const char *name;
        std::vector<NqVECTOR> points;
        bool made;
    };
    const Case cases[] = {
        {"three", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false},
        {"a square's corners", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        new_scene();
        cloud(c.points);
        const NqINT objects = layer_int_of(prims, NqOLAYA_NumObjects);
        MadeOf made(NqCLID_SUBDIVISION);
        EXPECT_EQ(NqWordToInt(NqPaToSDS(prims, NULL, NULL, NULL)), 1);
        EXPECT_EQ(made.made() != nullptr, c.made);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_NumObjects), objects + (c.made ? 1 : 0));
        if (made.made()) {
            EXPECT_EQ(layer_int_of(made.made(), NqSUBDIVA_FaceCount), 0);
        }
    }
}

TEST_F(ParticleConvertTest, NothingSelectedMakesNothing)
{
    for (auto method : {NqPaConvex, NqPaToSDS}) {
        MadeOf poly(NqCLID_POLYGON);
        const NqINT objects = layer_int_of(prims, NqOLAYA_NumObjects);
        EXPECT_EQ(NqWordToInt(method(prims, NULL, NULL, NULL)), 1);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_NumObjects), objects);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
    }
}

TEST_F(ParticleConvertTest, RegisteringTwiceAddsEachMethodOnce)
{
    ASSERT_TRUE(NqRegisterParticleConversions(app));
    for (const char *name : {NqEMTH_PARTICLEMAKECONVEX, NqEMTH_PARTICLETOSDS}) {
        int n = 0;
        for (NqNODE *node = NqClassFind(NqCLID_PRIMLAYER)->extensionmethods.head; node->next; node = node->next)
            if (strcmp(((NqEXTENSIONMETHOD *)node)->name, name) == 0) n++;
        EXPECT_EQ(n, 1) << name;
    }
}

} // namespace
