// The host's ray engine: nearest hits, hit normals and inside tests over the triangles of its
// world, and the volume and area sampling of objects and groups built on it.
#include <math.h>

#include <functional>
#include <random>
#include <vector>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "support/app_fixture.h"

namespace {

// Holds one ray engine and the shapes a test makes. cube() and level() build shapes and pass them
// through held(), world() renders them into the engine, and the tests then send rays or points to
// the engine and compare the answers with positions worked out by hand or by a slower method.
class RayEngineTest : public AppFixture {
  protected:
    NqOBJ *engine = nullptr;
    std::vector<NqOBJ *> objects; // each held by one reference of the test

    void SetUp() override
    {
        // The base comes first here and last in TearDown, because the registrations use its app
        // and the engine's class must be registered before the engine is created.
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqFREA_SubConfCount, nqw(1), NqTAG_END);
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override
    {
        // Newest first: a level is made after its children, so the test gives up the level before
        // them. The engine goes after all the shapes.
        for (auto o = objects.rbegin(); o != objects.rend(); ++o) NqSendMsgA(*o, NqRM_UNREF, nullptr);
        NqObjectDelete(engine);
        AppFixture::TearDown();
    }

    // A cube with corner `at` and edges `size` along the axes.
    NqOBJ *cube(NqVECTOR at, NqFLOAT size = 1)
    {
        // The class takes corner points, not edge vectors, so the size is added to the corner: a
        // unit cube at {3, 0, 0} has p1 at {4, 0, 0}.
        NqVECTOR p1 = {at.r + size, at.s, at.t}, p2 = {at.r, at.s + size, at.t}, p3 = {at.r, at.s, at.t + size};
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &at, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                           &p3, NqTAG_END);
        return held(c);
    }

    // Takes the test's own reference and notes the object for TearDown, which gives back one
    // reference for each entry. It answers the object, so that a creation can be wrapped in the
    // call.
    NqOBJ *held(NqOBJ *o)
    {
        NqSendMsgA(o, NqRM_REF, nullptr);
        objects.push_back(o);
        return o;
    }

    // Puts the cubes into the engine's world.
    void world(const std::vector<NqOBJ *> &cubes)
    {
        // The order matters: shapes are rendered between the begin and the end of the world, and
        // the hit search is prepared once the world is complete. Beginning also drops the previous
        // world, so a test may call this once for each case. ASSERT_TRUE returns from the function
        // it stands in, which is why this one is void.
        ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_BEGINWORLD, nullptr, nullptr, nullptr));
        for (NqOBJ *c : cubes) NqSendMsg(c, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END);
        ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_ENDWORLD, nullptr, nullptr, nullptr));
        ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_OPTIMIZEHIT, nullptr, nullptr, nullptr));
    }

    // Groups the children under one boolean operation: with NqBOOL_OR the group measures as their
    // union, with NqBOOL_AND as their intersection.
    NqOBJ *level(const std::vector<NqOBJ *> &children, int boolean)
    {
        NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqLEVA_Boolean, nqw(boolean), NqTAG_END);
        for (NqOBJ *c : children) NqSendMsgA3(l, NqLEVM_ADDTAIL, nullptr, nullptr, c);
        return held(l);
    }
};

// The three differences are added up, so together they must stay below 1e-9. A NaN in either point
// makes the answer false.
bool near(const NqVECTOR &a, const NqVECTOR &b) { return fabs(a.r - b.r) + fabs(a.s - b.s) + fabs(a.t - b.t) < 1e-9; }

// The nearest hit of a ray through every triangle, the way a loop without a hierarchy finds it.
bool brute_hit(const std::vector<NqVECTOR> &tri, const NqVECTOR &o, const NqVECTOR &d, double *best)
{
    *best = INFINITY;
    // Each run of three points is one triangle, with no sharing of corners.
    for (size_t i = 0; i < tri.size(); i += 3) {
        const NqVECTOR e1 = {tri[i + 1].r - tri[i].r, tri[i + 1].s - tri[i].s, tri[i + 1].t - tri[i].t};
        const NqVECTOR e2 = {tri[i + 2].r - tri[i].r, tri[i + 2].s - tri[i].s, tri[i + 2].t - tri[i].t};
        // The Möller-Trumbore test: p is d x e2, and det is e1 . p, which becomes zero when the
        // ray runs parallel to the triangle's plane or the triangle has no area. Such triangles
        // are skipped before anything is divided by det.
        const NqVECTOR p = {d.s * e2.t - d.t * e2.s, d.t * e2.r - d.r * e2.t, d.r * e2.s - d.s * e2.r};
        const double det = e1.r * p.r + e1.s * p.s + e1.t * p.t;
        if (fabs(det) < 1e-300) continue;
        const NqVECTOR s = {o.r - tri[i].r, o.s - tri[i].s, o.t - tri[i].t};
        const double u = (s.r * p.r + s.s * p.s + s.t * p.t) / det;
        const NqVECTOR q = {s.s * e1.t - s.t * e1.s, s.t * e1.r - s.r * e1.t, s.r * e1.s - s.s * e1.r};
        const double v = (d.r * q.r + d.s * q.s + d.t * q.t) / det;
        const double t = (e2.r * q.r + e2.s * q.s + e2.t * q.t) / det;
        // u and v are the weights of the second and third corner, so the three conditions on them
        // keep the point inside the triangle, borders included. t counts in lengths of d, which
        // need not be a unit vector; the lower bound leaves out hits at or behind the origin.
        if (u >= 0 && v >= 0 && u + v <= 1 && t > 1e-9 && t < *best) *best = t;
    }
    // The distance is still infinite when no triangle was met.
    return *best < INFINITY;
}

// A level renders its children; what is marked hit-invisible (itself or its level) is passed by
// the rays, and the ray meets the next body behind it.
TEST_F(RayEngineTest, LevelsRenderTheirChildrenAndHitInvisibleObjectsAreNotHit)
{
    struct Case {
        const char *name;
        bool near_invisible, level_invisible;
        NqFLOAT hit_x; // where a ray along x from -10 first meets a body
    };
    // The near cube begins at x 0 and the far one at x 3. In the third case only the level is
    // marked and the cube itself is not, yet the ray must go on to 3.
    const Case cases[] = {
        {"both visible", false, false, 0},
        {"near cube hit-invisible", true, false, 3},
        {"the level of the near cube hit-invisible", false, true, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New cubes for every case, so that a mark set in one does not reach the next.
        NqOBJ *near_cube = cube({0, 0, 0}), *far_cube = cube({3, 0, 0});
        NqSetAttrs(near_cube, NqPRIMA_HitInvisible, nqw(c.near_invisible), NqTAG_END);
        NqOBJ *inner = level({near_cube}, NqBOOL_OR);
        NqSetAttrs(inner, NqPRIMA_HitInvisible, nqw(c.level_invisible), NqTAG_END);
        // The far cube stands beside the inner level, not in it, so marking the inner level hides
        // the near cube alone.
        world({level({inner, far_cube}, NqBOOL_OR)});
        NqVECTOR o = {-10, 0.5, 0.5}, d = {1, 0, 0}, hp;
        ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_FINDHIT, &o, &d, &hp));
        EXPECT_NEAR(hp.r, c.hit_x, 1e-9);
    }
}

// A render filter, asked with each primitive and the render tags, leaves out those it refuses
// (a refused level with all it holds); the engine counts and logs the rays it traces.
NqOBJ *filtered_out = nullptr;
// The dispatcher of the filter class. The filter asked is the class object itself, hence the
// comparison of cl with obj; the method number is the one the test passes as
// NqPRIMA_RenderFilterMth.
void *refuse_one(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // p1 is the primitive in question and p2 the render tags. Nonzero lets the primitive through.
    // Without a render engine in the tags every primitive would be refused, so the expected hits
    // also show that the tags arrive. A null filtered_out refuses nothing.
    if ((NqOBJ *)cl == obj && method == 3350001)
        return NqIntToWord(p1 != filtered_out && NqTagVal((NqTAG *)p2, NqPRIMA_RenderEngine, NULL) != nullptr);
    // Any other message, and any message to an instance, gets the superclass's answer.
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Renders one tree three times with a different primitive refused, then traces two more rays to
// check the counter and the log.
TEST_F(RayEngineTest, TheRenderFilterLeavesOutWhatItRefusesAndRaysAreCounted)
{
    NqCLASS *filter = (NqCLASS *)NqClassCreate(NqCLID_ROOT, 3350, refuse_one, 0, NqRCA_Name, "refuser", NqTAG_END);
    ASSERT_NE(filter, nullptr);
    NqOBJ *near_cube = cube({0, 0, 0}), *far_cube = cube({3, 0, 0}), *farthest = cube({6, 0, 0});
    NqOBJ *inner = level({near_cube, far_cube}, NqBOOL_OR);
    NqOBJ *top = level({inner, farthest}, NqBOOL_OR);
    NqVECTOR o = {-10, 0.5, 0.5}, d = {1, 0, 0}, hp;
    // The cubes begin at x 0, 3 and 6. Refusing the near cube uncovers the one at 3; refusing the
    // inner level takes both its cubes away, and the ray reaches 6.
    const struct {
        NqOBJ *refused;
        NqFLOAT hit_x;
    } cases[] = {{nullptr, 0}, {near_cube, 3}, {inner, 6}};
    for (const auto &c : cases) {
        filtered_out = c.refused;
        // The steps of world() are spelled out here because the render message must carry the
        // filter and its method as well.
        ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_BEGINWORLD, nullptr, nullptr, nullptr));
        NqSendMsg(top, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqPRIMA_RenderFilter, filter,
                  NqPRIMA_RenderFilterMth, nqw(3350001), NqTAG_END);
        NqSendMsgA3(engine, NqFRM_ENDWORLD, nullptr, nullptr, nullptr);
        ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_FINDHIT, &o, &d, &hp));
        EXPECT_NEAR(hp.r, c.hit_x, 1e-9);
    }
    filtered_out = nullptr;
    // The counter already includes the rays of the cases above, so only the difference is checked.
    // The log holds just what is traced after its start.
    const long before = NqHostRayCount();
    NqHostRayLogStart();
    // Straight up from x -10 there is no cube: a ray that misses is counted and logged like one
    // that hits.
    NqVECTOR up = {0, 1, 0};
    NqSendMsgA3(engine, NqFRM_FINDHIT, &o, &d, &hp);
    NqSendMsgA3(engine, NqFRM_FINDHIT, &o, &up, &hp);
    EXPECT_EQ(NqHostRayCount(), before + 2);
    ASSERT_EQ(NqHostRayLog().size(), 2u);
    EXPECT_EQ(NqHostRayLog()[0].engine, engine);
    EXPECT_TRUE(near(NqHostRayLog()[1].dir, up));
    EXPECT_TRUE(near(NqHostRayLog()[1].origin, o));
    NqHostRayLogStop();
    EXPECT_TRUE(NqHostRayLog().empty());
}

// Point-ring shapes show their faces to rays: a polygon its ring, a polyhedron its ring, the
// moved ring and the sides, a polygonal subdivision surface its faces (a smooth one is not
// rendered as its cage); a placed shape is hit where it is placed.
TEST_F(RayEngineTest, PolygonsPolyhedraAndPolygonalSurfacesAreHitOnTheirFaces)
{
    // The ring names each corner once; the edge from the last corner back to the first is implied.
    const std::vector<NqVECTOR> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const NqVECTOR lift = {0, 0, 1};
    // Makes either class from the same ring. The extrusion tag is passed in both cases; in the
    // polyhedron it sets the second ring at z 1.
    auto polygon = [&](NqCLID clid) {
        return held((NqOBJ *)NqObjectCreate(clid, NqPOLYGONA_Points, square.data(), NqPOLYGONA_Count, nqw(4),
                                            NqPOLYHEDRONA_Extrusion, &lift, NqTAG_END));
    };
    auto surface = [&](NqINT type) {
        NqINT quad[] = {0, 1, 2, 3};
        // A single face with four corners, given as indices into the points of the square.
        NqSUBDIVFACE face = {4, quad, nullptr, nullptr, nullptr, 0};
        return held((NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_Type, nqw(type), NqSUBDIVA_PointCount, nqw(4),
                                            NqSUBDIVA_Points, square.data(), NqSUBDIVA_FaceCount, nqw(1),
                                            NqSUBDIVA_Faces, &face, NqTAG_END));
    };
    // Moves a shape 5 up along z by its matrix while its points stay as they are, so the placed
    // polygon must be hit at z 5 and not at z 0.
    auto moved = [&](NqOBJ *o) {
        NqMATRIX m;
        NqMxTranslate(m, 0, 0, 5);
        NqSetAttrs(o, NqPRIMA_Matrix, m, NqTAG_END);
        return o;
    };
    struct Case {
        const char *name;
        // A function rather than an object, so each shape is made in its own turn of the loop and
        // not while the table is built.
        std::function<NqOBJ *()> make;
        NqVECTOR origin, dir;
        bool hit;
        NqVECTOR point;
    };
    // The two polyhedron cases reach faces that the ring alone does not have: from z 0.5 upwards
    // the moved ring at z 1, and along x the side standing on the edge at x 0. A case without a
    // hit leaves its point empty, and that point is not read.
    const Case cases[] = {
        {"polygon", [&] { return polygon(NqCLID_POLYGON); }, {0.9, 0.2, -1}, {0, 0, 1}, true, {0.9, 0.2, 0}},
        {"beside the polygon", [&] { return polygon(NqCLID_POLYGON); }, {1.5, 0.5, -1}, {0, 0, 1}, false, {}},
        {"placed polygon",
         [&] { return moved(polygon(NqCLID_POLYGON)); },
         {0.5, 0.5, -1},
         {0, 0, 1},
         true,
         {0.5, 0.5, 5}},
        {"polyhedron from inside",
         [&] { return polygon(NqCLID_POLYHEDRON); },
         {0.5, 0.5, 0.5},
         {0, 0, 1},
         true,
         {0.5, 0.5, 1}},
        {"polyhedron side", [&] { return polygon(NqCLID_POLYHEDRON); }, {-1, 0.5, 0.5}, {1, 0, 0}, true, {0, 0.5, 0.5}},
        {"polygonal surface",
         [&] { return surface(NqSUBDIVTYPE_POLYGONAL); },
         {0.25, 0.75, 3},
         {0, 0, -1},
         true,
         {0.25, 0.75, 0}},
        {"smooth surface", [&] { return surface(NqSUBDIVTYPE_SMOOTH); }, {0.5, 0.5, -1}, {0, 0, 1}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *shape = c.make();
        ASSERT_NE(shape, nullptr);
        world({shape});
        NqVECTOR o = c.origin, d = c.dir, hp;
        const bool hit = NqSendMsgA3(engine, NqFRM_FINDHIT, &o, &d, &hp) != nullptr;
        ASSERT_EQ(hit, c.hit);
        if (hit) {
            EXPECT_TRUE(near(hp, c.point)) << hp.r << " " << hp.s << " " << hp.t;
        }
    }
}

} // namespace

// Sends single rays at a cube from 0 to 1 on each axis, and asks for the normal after a hit.
TEST_F(RayEngineTest, NearestHitsAndNormalsOfAUnitCube)
{
    world({cube({0, 0, 0})});
    struct Case {
        NqVECTOR origin, dir;
        bool hit;
        NqVECTOR point, normal;
    };
    // The last ray runs along the diagonal onto the edge where x and y are both 0. Two faces meet
    // there and either normal would do, so its normal is left zero to mean that none is compared.
    const Case cases[] = {
        {{0.5, 0.5, -1}, {0, 0, 1}, true, {0.5, 0.5, 0}, {0, 0, -1}},     // from below onto the bottom
        {{0.5, 0.5, -1}, {0, 0, 2}, true, {0.5, 0.5, 0}, {0, 0, -1}},     // a longer direction hits the same point
        {{0.5, 0.5, 0.5}, {0, 0, 1}, true, {0.5, 0.5, 1}, {0, 0, 1}},     // from inside: the back side is hit too
        {{-1, 0.25, 0.75}, {1, 0, 0}, true, {0, 0.25, 0.75}, {-1, 0, 0}}, // along x onto the left face
        {{0.25, 3, 0.5}, {0, -1, 0}, true, {0.25, 1, 0.5}, {0, 1, 0}},    // from the far side
        {{0.5, 0.5, 2}, {0, 0, 1}, false, {}, {}},                        // pointing away
        {{2, 2, -1}, {0, 0, 1}, false, {}, {}},                           // beside the cube
        {{-1, -1, 0.5}, {1, 1, 0}, true, {0, 0, 0.5}, {}},                // onto the vertical edge
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.origin.r << " " << c.origin.s << " " << c.origin.t);
        NqVECTOR o = c.origin, d = c.dir, hp = {-7, -7, -7}, n = {0, 0, 0};
        const bool hit = NqSendMsgA3(engine, NqFRM_FINDHIT, &o, &d, &hp) != nullptr;
        ASSERT_EQ(hit, c.hit);
        if (!hit) continue;
        EXPECT_TRUE(near(hp, c.point)) << hp.r << " " << hp.s << " " << hp.t;
        if (c.normal.r == 0 && c.normal.s == 0 && c.normal.t == 0) continue;
        // The message carries no ray: it answers for the hit that the engine found last, so it has
        // to follow NqFRM_FINDHIT before another ray is sent.
        EXPECT_TRUE(NqSendMsgA3(engine, NqFRM_EVALHITGEOMETRY, nullptr, nullptr, &n));
        EXPECT_TRUE(near(n, c.normal)) << n.r << " " << n.s << " " << n.t;
    }
}

// Checks with two separate cubes that distance decides the hit, that a point in either one is
// inside, and that beginning a world forgets both.
TEST_F(RayEngineTest, TheNearerOfTwoBodiesIsHitAndInsideMeansInsideAny)
{
    // The farther cube is rendered first, so an engine that simply took the first body would
    // answer x 3 instead of 1.
    world({cube({3, 0, 0}), cube({1, 0, 0})});
    NqVECTOR o = {0, 0.5, 0.5}, d = {1, 0, 0}, hp;
    ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_FINDHIT, &o, &d, &hp));
    EXPECT_TRUE(near(hp, {1, 0.5, 0.5}));
    struct Case {
        NqVECTOR p;
        bool inside;
    };
    // The cubes fill x 1 to 2 and x 3 to 4. The point at 2.5 lies in the gap between them, while
    // 0.999 in x and 1.001 in z miss a cube by only a thousandth.
    const Case cases[] = {
        {{1.5, 0.5, 0.5}, true},    {{3.5, 0.5, 0.5}, true},    {{2.5, 0.5, 0.5}, false}, {{1.999, 0.001, 0.999}, true},
        {{0.999, 0.5, 0.5}, false}, {{1.5, 0.5, 1.001}, false}, {{-5, -5, -5}, false},
    };
    for (const Case &c : cases) {
        NqVECTOR p = c.p;
        EXPECT_EQ(NqSendMsgA3(engine, NqFRM_FINDINSIDE, nullptr, nullptr, &p) != nullptr, c.inside)
            << p.r << " " << p.s << " " << p.t;
    }
    // A new world starts empty.
    ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_BEGINWORLD, nullptr, nullptr, nullptr));
    // The same ray met a cube at x 1 before. It must find nothing as soon as the new world has
    // begun, even though that world is not yet ended.
    EXPECT_EQ(NqSendMsgA3(engine, NqFRM_FINDHIT, &o, &d, &hp), nullptr);
    NqVECTOR in = {1.5, 0.5, 0.5};
    EXPECT_EQ(NqSendMsgA3(engine, NqFRM_FINDINSIDE, nullptr, nullptr, &in), nullptr);
}

// Inside tests over many overlapping bodies of very different sizes and slants (boxes with
// edges in any direction, thin ones among them) answer what the boxes' own coordinates say,
// world after world in one engine, also far outside every body.
TEST_F(RayEngineTest, InsideTestsAnswerTheBodiesOfEachNewWorld)
{
    // A fixed seed gives the same boxes and points on every run, so a failure can be repeated.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-2, 2), unit(0, 1), edge(-0.6, 0.6);
    struct Box {
        NqVECTOR at, e[3];
    };
    // The triple product a . (b x c): the signed volume of the box spanned by the three vectors,
    // negative when they are left-handed.
    auto det = [](const NqVECTOR &a, const NqVECTOR &b, const NqVECTOR &c) {
        return a.r * (b.s * c.t - b.t * c.s) - a.s * (b.r * c.t - b.t * c.r) + a.t * (b.r * c.s - b.s * c.r);
    };
    // The second round uses the same engine with new boxes, so anything left over from the first
    // world would show up as a wrong answer.
    for (int round = 0; round < 2; round++) {
        std::vector<Box> boxes;
        std::vector<NqOBJ *> cubes;
        // Every fifth box is the large one; of the others, those whose index divides by 3 (3, 6,
        // 9, 12 and so on) have their third edge cut to a twentieth.
        for (int i = 0; i < 25; i++) {
            Box b = {{coord(rng), coord(rng), coord(rng)}, {}};
            if (i % 5 == 0) { // large and square
                b.e[0] = {1.5, 0, 0}, b.e[1] = {0, 1.5, 0}, b.e[2] = {0, 0, 1.5};
            } else {
                for (NqVECTOR &e : b.e) e = {edge(rng), edge(rng), edge(rng)};
                if (i % 3 == 0) b.e[2] = {b.e[2].r * 0.05, b.e[2].s * 0.05, b.e[2].t * 0.05}; // a thin slab
            }
            // Swapping two edges turns the sign of the volume, which gives every box right-handed
            // edges like those of cube().
            if (det(b.e[0], b.e[1], b.e[2]) < 0) std::swap(b.e[0], b.e[1]);
            // Nearly flat boxes are left out of both lists at once: the expected answer below
            // divides by this volume.
            if (fabs(det(b.e[0], b.e[1], b.e[2])) < 1e-4) continue;
            boxes.push_back(b);
            NqVECTOR p1 = {b.at.r + b.e[0].r, b.at.s + b.e[0].s, b.at.t + b.e[0].t};
            NqVECTOR p2 = {b.at.r + b.e[1].r, b.at.s + b.e[1].s, b.at.t + b.e[1].t};
            NqVECTOR p3 = {b.at.r + b.e[2].r, b.at.s + b.e[2].s, b.at.t + b.e[2].t};
            cubes.push_back(held((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &b.at, NqCUBEA_P1, &p1, NqCUBEA_P2,
                                                         &p2, NqCUBEA_P3, &p3, NqTAG_END)));
        }
        world(cubes);
        int inside = 0, tested = 0;
        for (int i = 0; i < 4000; i++) {
            // Reaches from -3 to 3 on each axis while the box corners lie between -2 and 2, so
            // there are points between and around the bodies as well as in them.
            NqVECTOR p = {1.5 * coord(rng), 1.5 * coord(rng), 1.5 * coord(rng)};
            bool expected = false, on_face = false;
            for (const Box &b : boxes) {
                // The point's coordinates along the box's edges (Cramer's rule).
                const NqVECTOR d = {p.r - b.at.r, p.s - b.at.s, p.t - b.at.t};
                // Never near zero, thanks to the check made when the box was built. Each
                // coordinate replaces one edge by d: a value of 0 is on the face through the
                // corner, 1 on the opposite face.
                const double all = det(b.e[0], b.e[1], b.e[2]);
                const double x[3] = {det(d, b.e[1], b.e[2]) / all, det(b.e[0], d, b.e[2]) / all,
                                     det(b.e[0], b.e[1], d) / all};
                bool in = true;
                for (double c : x) {
                    in = in && c > 0 && c < 1;
                    // This looks at the planes of the faces, even beyond the box itself. Within
                    // 1e-6 of one, rounding could decide either way, so the point is not compared
                    // at all.
                    on_face = on_face || fabs(c) < 1e-6 || fabs(c - 1) < 1e-6;
                }
                // One box that holds the point is enough, however many overlap there.
                expected = expected || in;
            }
            if (on_face) continue;
            tested++;
            inside += expected;
            ASSERT_EQ(NqSendMsgA3(engine, NqFRM_FINDINSIDE, nullptr, nullptr, &p) != nullptr, expected)
                << "round " << round << " point " << p.r << " " << p.s << " " << p.t;
        }
        EXPECT_GT(inside, 100); // the points really fall into the bodies
        EXPECT_GT(tested - inside, 100);
        NqVECTOR far = {40, -40, 40};
        EXPECT_EQ(NqSendMsgA3(engine, NqFRM_FINDINSIDE, nullptr, nullptr, &far), nullptr);
    }
}

// Compares the engine with brute_hit() on a soup of small triangles, where neither a hit nor a
// miss can be foreseen by eye.
TEST_F(RayEngineTest, HierarchyFindsWhatEveryTriangleWouldFind)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-1, 1), small(-0.1, 0.1);
    std::vector<NqVECTOR> tri;
    for (int i = 0; i < 600; i++) {
        const NqVECTOR c = {coord(rng), coord(rng), coord(rng)};
        // The corners lie within 0.1 of a common centre on each axis, which keeps the triangles
        // small and leaves gaps for rays to pass through.
        for (int k = 0; k < 3; k++) tri.push_back({c.r + small(rng), c.s + small(rng), c.t + small(rng)});
    }
    ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_BEGINWORLD, nullptr, nullptr, nullptr));
    // The triangles go to the engine directly as a surface, with no object around them. The count
    // is in triangles, so the 1800 points are divided by 3 to give 600.
    ASSERT_TRUE(NqSendMsg2(engine, NqFRM_BEGINSURFACE, nqw(NqCLID_STRIANGLE), NqSTRIA_Points, tri.data(), NqSTRIA_Count,
                           nqw((long long)tri.size() / 3), NqTAG_END));
    NqSendMsgA2(engine, NqFRM_ENDSURFACE, nullptr, nullptr);
    NqSendMsgA3(engine, NqFRM_ENDWORLD, nullptr, nullptr, nullptr);
    int hits = 0;
    for (int i = 0; i < 400; i++) {
        // From anywhere around the soup towards a point inside it.
        NqVECTOR o = {2 * coord(rng), 2 * coord(rng), 2 * coord(rng)}, hp;
        // The direction is not made unit length. brute_hit() measures t in lengths of d, so o + t
        // * d below is the point itself.
        NqVECTOR d = {coord(rng) - o.r, coord(rng) - o.s, coord(rng) - o.t};
        double t;
        const bool expected = brute_hit(tri, o, d, &t);
        const bool hit = NqSendMsgA3(engine, NqFRM_FINDHIT, &o, &d, &hp) != nullptr;
        ASSERT_EQ(hit, expected) << "ray " << i;
        if (!hit) continue;
        hits++;
        EXPECT_TRUE(near(hp, {o.r + t * d.r, o.s + t * d.s, o.t + t * d.t})) << "ray " << i;
    }
    EXPECT_GT(hits, 100); // the rays really meet the soup
}

// Measures cubes and nested groups by sampling, and compares the results with volumes and areas
// worked out by hand.
TEST_F(RayEngineTest, VolumeAndAreaOfCubesAndGroups)
{
    NqOBJ *a = cube({0, 0, 0}), *far = cube({5, 0, 0}), *big = cube({0, 0, 0}, 2);
    // The pairs repeat the same two places with cubes of their own, so each level gets its own
    // children.
    NqOBJ *a2 = cube({0, 0, 0}), *b2 = cube({0.5, 0.5, 0.5});
    NqOBJ *a3 = cube({0, 0, 0}), *b3 = cube({0.5, 0.5, 0.5});
    NqOBJ *inner = level({a3, b3}, NqBOOL_AND);
    NqOBJ *c = cube({3, 3, 3});
    NqOBJ *a4 = cube({0, 0, 0}), *cutter = cube({0.5, 0.5, 0.5});
    // An inverted cube counts as everything outside it, so intersecting with it takes the cutter
    // out of the other cube.
    NqSendMsgA3(cutter, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_INVERTED));
    struct Case {
        const char *what;
        NqOBJ *obj;
        double volume, area;
    };
    // Cubes shifted by 0.5 share a cube of volume 0.5 * 0.5 * 0.5 = 0.125. In the union each loses
    // three quarter faces, 0.75, hence 12 - 1.5; the shared cube has six faces of 0.25, hence 1.5.
    // The cutter removes 0.75 of area and uncovers as much again, so the area stays 6.
    const Case cases[] = {
        {"unit cube", a, 1, 6},
        {"cube of edge 2", big, 8, 24},
        {"apart", level({a, far}, NqBOOL_OR), 2, 12},
        {"overlapping union", level({a2, b2}, NqBOOL_OR), 2 - 0.125, 12 - 1.5},
        {"overlapping intersection", inner, 0.125, 1.5},
        {"intersection inside a union", level({inner, c}, NqBOOL_OR), 1.125, 7.5},
        {"inverted cutter subtracted", level({a4, cutter}, NqBOOL_AND), 1 - 0.125, 6},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        NqFLOAT volume = -1, area = -1;
        ASSERT_TRUE(NqHostComputeVolume(k.obj, 50, &volume));
        ASSERT_TRUE(NqHostComputeArea(k.obj, 100, &area));
        // Sampling only comes close, so the tolerance is 2 percent of the expected value: 0.16 for
        // a volume of 8.
        EXPECT_NEAR(volume, k.volume, 0.02 * k.volume);
        EXPECT_NEAR(area, k.area, 0.02 * k.area);
    }
    NqFLOAT v = -1;
    // A sample count of 0 is refused, and the answer is still set, from -1 to 0. An empty level,
    // by contrast, succeeds with 0.
    EXPECT_FALSE(NqHostComputeVolume(a, 0, &v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(NqHostComputeVolume(level({}, NqBOOL_OR), 10, &v)); // nothing to measure
    EXPECT_EQ(v, 0);
}

// A hit on a sphere answers the sphere's own parameters (u, v) at the hit point, as the sphere
// evaluates them; a surface without parameters, and a miss, answer none.
TEST_F(RayEngineTest, HitsOnASphereAnswerItsSurfaceParameters)
{
    // The three axes are perpendicular and 2 long, but turned against the coordinate axes, and the
    // centre is off the origin, so parameters computed without regard to the sphere's own axes
    // would not match.
    const NqVECTOR c = {1, 2, 3}, a = {-2, 0, 0}, b = {0, 0, 2}, z = {0, -2, 0};
    NqOBJ *sphere = held(
        (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &c, NqSPHA_A, &a, NqSPHA_B, &b, NqSPHA_C, &z, NqTAG_END));
    NqOBJ *box = cube(NqVECTOR{20, 0, 0});
    world({sphere, box});
    for (NqVECTOR uv : {NqVECTOR{0.5, 0.5, 0}, NqVECTOR{0.3, 0.7, 0}, NqVECTOR{0.9, 0.2, 0}, NqVECTOR{0.05, 0.55, 0}}) {
        NqVECTOR on, dir, hit, got = {-1, -1, -1};
        // The sphere itself gives the point for a known (u, v), and the ray is then built to
        // strike just there, so the engine must lead back to the same pair.
        ASSERT_TRUE(NqSendMsgA3(sphere, NqPRIMM_EVALUATE, nullptr, &uv, &on));
        dir = NqVECTOR{c.r - on.r, c.s - on.s, c.t - on.t}; // from outside through the point to the centre
        // Three radii outside the surface, so the near side of the sphere is met first, at the
        // chosen point.
        const NqVECTOR from = {on.r - 3 * dir.r, on.s - 3 * dir.s, on.t - 3 * dir.t};
        ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_FINDHIT, (void *)&from, &dir, &hit));
        // The channel's tag points to the variable that receives the parameters.
        NqTAG channels[] = {{NqFRCH_MATERIALSPACE, &got}, {NqTAG_END, nullptr}};
        ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_EVALHIT, nullptr, nullptr, channels));
        EXPECT_NEAR(got.r, uv.r, 0.01);
        EXPECT_NEAR(got.s, uv.s, 0.02);
        EXPECT_EQ(got.t, 0);
    }
    NqVECTOR got, hit;
    NqTAG channels[] = {{NqFRCH_MATERIALSPACE, &got}, {NqTAG_END, nullptr}};
    // Both rays start below the cube at x 20: `along` meets its bottom face, while `away` leads
    // off from it and meets nothing.
    const NqVECTOR from = {20.5, 0.5, -5}, along = {0, 0, 1}, away = {0, 0, -1};
    ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_FINDHIT, (void *)&from, (void *)&along, &hit)); // the cube
    EXPECT_EQ(NqSendMsgA3(engine, NqFRM_EVALHIT, nullptr, nullptr, channels), nullptr);
    EXPECT_EQ(NqSendMsgA3(engine, NqFRM_FINDHIT, (void *)&from, (void *)&away, &hit), nullptr);
    EXPECT_EQ(NqSendMsgA3(engine, NqFRM_EVALHIT, nullptr, nullptr, channels), nullptr);
}
