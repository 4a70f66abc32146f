// The wireframe drawing of a scene: what each kind of object draws into the wireframe draw
// context, the objects left out, the placement of children, and the objects whose class has a
// wire of its own.
#include <math.h>

#include <functional>
#include <vector>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwire/nqscenepicture.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"

namespace {

using nqwire::WireStroke;

// A cube whose class has a wire of its own: the host's wire base over its three points.
constexpr NqCLID CLID_OWNWIRE = 990687u;
// The dispatcher hands out the address of this array, not a copy, so it has to outlive the objects
// that answer with it.
const NqVECTOR OWN_POINTS[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};

// Answers for the class and for its objects alike: the class says which wire it uses, an object
// gives its points and makes its wire. Whatever else is asked goes on to the cube class it is
// derived from.
void *ownwire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_GETCLATTR:
        // The tag's value is the address to write the answer to. It is NULL when the caller did
        // not ask for this attribute, and then nothing is written.
        if (NqINT *clid = (NqINT *)NqTagVal((NqTAG *)p3, NqPRIMCA_WireForObjClass, NULL)) *clid = NqCLID_WIRE;
        return NULL;
    case NqRM_GET: {
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL) {
            // In a get list the value of a tag is where the answer goes, so it is cast to a
            // pointer to the answer's type. The points answer is itself a pointer, hence the two
            // stars.
            if (t->ident == NqPRIMA_Points) *(const NqVECTOR **)t->value = OWN_POINTS;
            if (t->ident == NqPRIMA_PointCount) *(NqINT *)t->value = 3;
        }
        return NULL;
    }
    case NqPRIMM_WIREFOROBJECT:
        // A new wire is made at each call and given the object it is to draw.
        return NqObjectCreate(NqCLID_WIRE, NqWIREA_Object, obj, NqWIREA_DensityU, NqIntToWord(3), NqTAG_END);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// A scene here is a level that objects are added to, and a draw context that the drawing passes
// through. Tests build a tree with add(), call draw() for the strokes it gives, and count or
// measure those.
class SceneDraw : public AppFixture {
  protected:
    NqOBJ *scene = nullptr, *dc = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterWireClasses(app));
        // The class is derived from the cube, so it can be made only after the object classes are
        // registered.
        ASSERT_NE(NqClassCreate(NqCLID_CUBE, CLID_OWNWIRE, ownwire_dispatch, 0, NqRCA_Name, "ownwire", NqTAG_END),
                  nullptr);
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqTAG_END);
        ASSERT_TRUE(scene && dc);
    }
    void TearDown() override
    {
        if (dc) NqObjectDelete(dc);
        if (scene) NqObjectDelete(scene);
        AppFixture::TearDown();
    }
    NqOBJ *add(NqOBJ *level, NqOBJ *obj)
    {
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, obj);
        // Giving the object back lets a test create it, add it and keep it in one line.
        return obj;
    }
    std::vector<WireStroke> draw()
    {
        std::vector<WireStroke> strokes;
        nqwire::draw_scene(scene, dc, &strokes);
        return strokes;
    }
    static int segments(const std::vector<WireStroke> &strokes)
    {
        int n = 0;
        // A stroke is a chain of points, so it has one segment less than points: a chain of 3 has
        // 2.
        for (const WireStroke &s : strokes) n += (int)s.points.size() - 1;
        return n;
    }
};

// A regular ring of radius 1 in the plane y = 0; four corners start at (1, 0, 0) and go on to (0,
// 0, 1). Without an extra tag the default NqTAG_END closes the list early, and the extra pointer
// behind it is not read.
NqOBJ *make_polygon(NqCLID clid, int corners, NqINT extra_tag = NqTAG_END, const NqVECTOR *extra = nullptr)
{
    std::vector<NqVECTOR> ring;
    for (int i = 0; i < corners; i++) ring.push_back({cos(i * 2 * M_PI / corners), 0, sin(i * 2 * M_PI / corners)});
    return (NqOBJ *)NqObjectCreate(clid, NqPOLYGONA_Count, NqIntToWord(corners), NqPOLYGONA_Points, ring.data(),
                                   extra_tag, extra, NqTAG_END);
}

TEST_F(SceneDraw, EachKindOfObjectDrawsItsEdgesOnce)
{
    const NqVECTOR up = {1, 2, 0}; // over the polyhedron's first corner (1, 0, 0)
    const NqVECTOR apex = {0, 3, 0};
    struct Case {
        const char *what;
        // A function and not an object, so that each object is made only when its case is run.
        std::function<NqOBJ *()> make;
        // The count tells whether shared edges are drawn once. A polyhedron on 4 corners has 4
        // edges below, 4 above and 4 between, 12; the pyramid has 4 around its base and 4 up to
        // the apex, 8.
        int segments;
    } cases[] = {
        {"cube", [] { return (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END); }, 12},
        {"rectangle", [] { return (NqOBJ *)NqObjectCreate(NqCLID_RECT, NqTAG_END); }, 4},
        {"sphere, as its three great circles", [] { return (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqTAG_END); },
         3 * 32},
        {"polygon", [] { return make_polygon(NqCLID_POLYGON, 5); }, 5},
        {"polyhedron", [&] { return make_polygon(NqCLID_POLYHEDRON, 4, NqPOLYHEDRONA_Extrusion, &up); }, 12},
        {"polygon pyramid", [&] { return make_polygon(NqCLID_POLYMID, 4, NqPOLYMIDA_Apex, &apex); }, 8},
        {"two triangles sharing an edge",
         [] {
             NqVECTOR points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
             // Two triangles have 6 sides, but the side from point 0 to point 2 belongs to both,
             // which leaves 5.
             NqTRISETFACE faces[2] = {{{0, 1, 2}, {}}, {{0, 2, 3}, {}}};
             return (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(4), NqTRISA_Points, points,
                                            NqTRISA_FaceCount, NqIntToWord(2), NqTRISA_Faces, faces, NqTAG_END);
         },
         5},
        {"a subdivision surface of two quads sharing an edge",
         [] {
             NqVECTOR points[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}};
             // Two quads have 8 sides; the one between points 1 and 4 is shared, which leaves 7.
             NqINT left[4] = {0, 1, 4, 5}, right[4] = {1, 2, 3, 4};
             NqSUBDIVFACE faces[2] = {{4, left, NULL, NULL, NULL, 0}, {4, right, NULL, NULL, NULL, 1}};
             return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(6), NqSUBDIVA_Points,
                                            points, NqSUBDIVA_FaceCount, NqIntToWord(2), NqSUBDIVA_Faces, faces,
                                            NqTAG_END);
         },
         7},
        {"a closed curve of four points",
         [] {
             NqVECTOR points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
             // Order 2 makes the curve straight between its points, and closing it adds the way
             // from the last point back to the first: 4 segments.
             return (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Count, NqIntToWord(4),
                                            NqNUA_Points3, points, NqNUA_Closed, NqIntToWord(1), NqTAG_END);
         },
         4},
        {"an object drawn by a wire of its class", [] { return (NqOBJ *)NqObjectCreate(CLID_OWNWIRE, NqTAG_END); }, 2},
        {"a level, by its children only",
         [this] {
             NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
             add(level, (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END));
             add(level, (NqOBJ *)NqObjectCreate(NqCLID_RECT, NqTAG_END));
             // The level adds no lines of its own: 12 for the cube and 4 for the rectangle.
             return level;
         },
         16},
        {"a level hidden in wireframe views, with its children",
         [this] {
             // The cube would give 12 segments by itself. Only its parent is marked, so a count of
             // 0 shows that the mark holds for what is below it.
             NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqPRIMA_WfInvisible, NqIntToWord(1), NqTAG_END);
             add(level, (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END));
             return level;
         },
         0},
    };
    for (const Case &c : cases) {
        NqOBJ *obj = c.make();
        ASSERT_NE(obj, nullptr) << c.what;
        add(scene, obj);
        const std::vector<WireStroke> strokes = draw();
        EXPECT_EQ(segments(strokes), c.segments) << c.what;
        EXPECT_EQ(NqWireDCCount(dc), 0) << c.what; // the recording is not kept
        // The object is taken out again, or its segments would be counted with those of the next
        // case.
        NqSendMsgA3(scene, NqLEVM_REMOVE, NqIntToWord(1), NULL, obj);
    }
    // Checked once at the end, this covers the making, drawing and removing of all the cases.
    EXPECT_TRUE(errors().empty());
}

TEST_F(SceneDraw, ChildrenAreDrawnWhereTheyAreInAbsoluteSpace)
{
    const NqVECTOR level_at = {10, 0, 0}, cube_at = {1, 0, 0};
    NqOBJ *level = add(scene, (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    NqSetAttrs(level, NqPRIMA_Position, &level_at, NqTAG_END);
    NqOBJ *cube = add(level, (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END));
    // The cube gets its place after it was added to the level at 10, so a place counted from the
    // level would put it at 11 and fail the checks below.
    NqSetAttrs(cube, NqPRIMA_Position, &cube_at, NqTAG_END); // absolute: 1 from the origin
    add(level, (NqOBJ *)NqObjectCreate(CLID_OWNWIRE, NqTAG_END));
    const std::vector<WireStroke> strokes = draw();
    ASSERT_EQ(segments(strokes), 12 + 2);
    NqFLOAT lo = INFINITY, hi = -INFINITY;
    // The last stroke is left out because it is the own wire's. Writing i + 1 < size, not i < size
    // - 1, keeps the loop from running when there are no strokes, as size is unsigned.
    for (size_t i = 0; i + 1 < strokes.size(); i++) // the cube's edges come first
        for (const NqVECTOR &p : strokes[i].points) lo = fmin(lo, p.r), hi = fmax(hi, p.r);
    EXPECT_DOUBLE_EQ(lo, 1);
    // The cube is one unit long, so it reaches from 1 to 2.
    EXPECT_DOUBLE_EQ(hi, 2);
    // The own wire's points lie in the level's space.
    EXPECT_DOUBLE_EQ(strokes.back().points.front().r, 10);
    // The last own point is (1, 1, 0). The level moves it along the first axis only, so its second
    // value stays 1.
    EXPECT_DOUBLE_EQ(strokes.back().points.back().s, 1);
}

} // namespace
