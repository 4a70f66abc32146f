// The segment graph of the sub-walls and the room outlines traced along it, seen as a user sees
// them: the boundary curves a room gets and the centre lines the snapping edits.
#include <math.h>

#include <algorithm>

#include "support/wall_fixture.h"

namespace {

struct Frame {
    const char *name;
    NqFLOAT angle_z, lift; // rotation about Z (degrees), then a lift along Y
};
const Frame frames[] = {{"upright", 0, 0}, {"lifted", 0, 3}, {"lifted and rotated", 30, 3}};

void frame_matrix(const Frame &f, NqMATRIX m)
{
    const NqFLOAT a = f.angle_z * M_PI / 180;
    NqMxIdentity(m);
    m[0][0] = cos(a);
    m[0][1] = -sin(a);
    m[1][0] = sin(a);
    m[1][1] = cos(a);
    m[1][3] = f.lift;
}

class WallGraphTest : public WallFixture {
  protected:
    NqMATRIX m;
    NqVECTOR up = {0, 1, 0};
    NqOBJ *wall = nullptr;

    void place(const Frame &f)
    {
        frame_matrix(f, m);
        wall = new_wall(m);
        up = {m[0][1], m[1][1], m[2][1]};
    }

    // Wall space to absolute space.
    NqVECTOR abs(NqVECTOR p) const
    {
        NqVECTOR out;
        NqMxTransform(&out, m, &p);
        return out;
    }
    std::vector<NqVECTOR> abs(const std::vector<NqVECTOR> &local) const
    {
        std::vector<NqVECTOR> out;
        for (const NqVECTOR &p : local) out.push_back(abs(p));
        return out;
    }
    // Where the outlines lie: on the plane through the absolute origin across the up direction.
    NqVECTOR on_base_plane(NqVECTOR local) const
    {
        NqVECTOR p = abs(local), q;
        const NqVECTOR origin = {0, 0, 0};
        VPtoPlane(&q, &p, &origin, &up);
        return q;
    }

    NqOBJ *subwall(const std::vector<NqVECTOR> &local, bool closed, NqINT tag1 = NqTAG_END, intptr_t value1 = 0,
                   NqINT tag2 = NqTAG_END, intptr_t value2 = 0)
    {
        return add_subwall(wall, abs(local), closed, tag1, value1, tag2, value2);
    }

    // The room's boundary after a run: each curve's points (absolute) and closed flag.
    struct Curve {
        std::vector<NqVECTOR> points;
        bool closed;
        NqINT is_virtual;
    };
    std::vector<Curve> room_boundary(NqOBJ *room)
    {
        std::vector<Curve> curves;
        for (NqOBJ *c : boundary(room))
            curves.push_back({abs_points(c), get_int(c, NqNUA_Closed) != 0, get_int(c, NqROOMA_Virtual)});
        return curves;
    }
};

// Whether the points are the expected ones, in any order and starting anywhere.
::testing::AssertionResult same_points(const std::vector<NqVECTOR> &got, const std::vector<NqVECTOR> &want)
{
    if (got.size() != want.size()) return ::testing::AssertionFailure() << got.size() << " points, not " << want.size();
    for (const NqVECTOR &w : want) {
        bool found = false;
        for (const NqVECTOR &g : got) found = found || VDist(&g, &w) < 1e-9;
        if (!found) return ::testing::AssertionFailure() << "no point at " << w.r << " " << w.s << " " << w.t;
    }
    return ::testing::AssertionSuccess();
}

const std::vector<NqVECTOR> rectangle = {{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}};

TEST_F(WallGraphTest, ARoomInsideTheRectangleIsBoundedByTheInnerFaces)
{
    for (const Frame &f : frames) {
        for (NqFLOAT gap : {0.0, 0.05}) {
            SCOPED_TRACE(f.name + std::string(" gap ") + std::to_string(gap));
            place(f);
            ASSERT_NE(subwall(rectangle, true), nullptr);
            NqOBJ *room = add_room(wall, abs({5, 0, 3}), gap);
            ASSERT_NE(room, nullptr);
            execute(wall);
            const std::vector<Curve> curves = room_boundary(room);
            ASSERT_EQ(curves.size(), 1u);
            EXPECT_TRUE(curves[0].closed);
            const NqFLOAT lo = 0.2 + gap, hi_x = 9.8 - gap, hi_z = 5.8 - gap;
            EXPECT_TRUE(same_points(curves[0].points, {on_base_plane({lo, 0, lo}), on_base_plane({hi_x, 0, lo}),
                                                       on_base_plane({hi_x, 0, hi_z}), on_base_plane({lo, 0, hi_z})}));
            // The room stands on the floor below its position and reaches the storey height.
            NqVECTOR *placed = nullptr;
            NqGetAttrs(room, NqPRIMA_Points, &placed, NqTAG_END);
            ASSERT_NE(placed, nullptr);
            NqVECTOR bottom = placed[0], top = placed[1];
            NqSendMsgA3(room, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &bottom);
            NqSendMsgA3(room, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &top);
            EXPECT_VEC_NEAR(bottom, abs({5, 0, 3}), 1e-9);
            EXPECT_VEC_NEAR(top, abs({5, 2.5, 3}), 1e-9);
            // It knows how far the walls reach into it, and listens to its children again.
            EXPECT_NEAR(get_float(room, NqROOMA_CutDist), gap + 2 * 0.2, 1e-12);
            EXPECT_EQ(get_int(room, NqROOMA_IgnoreChildChanges), 0);
            execute(wall); // a second run replaces the boundary
            EXPECT_EQ(room_boundary(room).size(), 1u);
        }
    }
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// Four single walls whose last corner misses the first wall's start by `gap` across it: points
// closer than 0.0001 are one, and the outline closes through them.
TEST_F(WallGraphTest, CornersCloserThanTheSamePointDistanceAreOnePoint)
{
    struct Case {
        NqFLOAT gap;
        bool closed;
        size_t points;
    } cases[] = {{0.00005, true, 4}, {0.0002, false, 5}};
    for (const Frame &f : frames) {
        for (const Case &c : cases) {
            SCOPED_TRACE(f.name + std::string(" gap ") + std::to_string(c.gap));
            place(f);
            for (size_t i = 0; i < 4; i++) {
                NqVECTOR end = rectangle[(i + 1) % 4];
                if (i == 3) end.r -= c.gap; // ends beside the first wall's start
                ASSERT_NE(subwall({rectangle[i], end}, false), nullptr);
            }
            NqOBJ *room = add_room(wall, abs({5, 0, 3}));
            execute(wall);
            const std::vector<Curve> curves = room_boundary(room);
            ASSERT_EQ(curves.size(), 1u);
            EXPECT_EQ(curves[0].closed, c.closed);
            EXPECT_EQ(curves[0].points.size(), c.points);
        }
    }
}

// A closed curve that repeats its first point, or a point drawn twice, gives the same graph as
// the plain rectangle.
TEST_F(WallGraphTest, SegmentsWithoutLengthAreLeftOut)
{
    const std::vector<std::vector<NqVECTOR>> outlines = {
        {{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}, {0, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}},
    };
    for (const std::vector<NqVECTOR> &outline : outlines) {
        place(frames[2]);
        ASSERT_NE(subwall(outline, true), nullptr);
        NqOBJ *room = add_room(wall, abs({5, 0, 3}));
        execute(wall);
        const std::vector<Curve> curves = room_boundary(room);
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_TRUE(curves[0].closed);
        EXPECT_TRUE(same_points(curves[0].points, {on_base_plane({0.2, 0, 0.2}), on_base_plane({9.8, 0, 0.2}),
                                                   on_base_plane({9.8, 0, 5.8}), on_base_plane({0.2, 0, 5.8})}));
    }
}

// A free end with SnapEnd moves along its line to the face of a wall drawn before it that faces
// it; the curve's end point follows, keeping its height.
TEST_F(WallGraphTest, AFreeEndSnapsOntoTheFaceOfAnEarlierWall)
{
    struct Case {
        const char *name;
        bool drawn_first, snaps;
        NqVECTOR from, to, expected_end;
    } cases[] = {
        {"short of the wall", false, true, {5, 0, 3}, {5, 0, 2}, {5, 0, 0.2}},
        {"through the wall", false, true, {5, 0, 3}, {5, 0, -1}, {5, 0, 0.2}},
        {"lifted end", false, true, {5, 0, 3}, {5, 1, 2}, {5, 1, 0.2}},
        {"without SnapEnd", false, false, {5, 0, 3}, {5, 0, 2}, {5, 0, 2}},
        {"drawn before the walls", true, true, {5, 0, 3}, {5, 0, 2}, {5, 0, 2}},
    };
    for (const Frame &f : frames) {
        for (const Case &c : cases) {
            SCOPED_TRACE(f.name + std::string(", ") + c.name);
            place(f);
            NqOBJ *line = nullptr;
            const NqINT snap = c.snaps ? NqSUWA_SnapEnd : NqTAG_IGNORE;
            if (c.drawn_first) line = subwall({c.from, c.to}, false, snap, 1);
            ASSERT_NE(subwall(rectangle, true), nullptr);
            if (!c.drawn_first) line = subwall({c.from, c.to}, false, snap, 1);
            ASSERT_NE(line, nullptr);
            execute(wall);
            const std::vector<NqVECTOR> points = abs_points(curve_of(line));
            ASSERT_EQ(points.size(), 2u);
            EXPECT_VEC_NEAR(points[0], abs(c.from), 1e-9);
            EXPECT_VEC_NEAR(points[1], abs(c.expected_end), 1e-9);
        }
    }
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// An outline that passes a virtual wall is made of one two-point curve per step, and the
// curves along the virtual wall say so.
TEST_F(WallGraphTest, AnOutlineAlongAVirtualWallIsMadeStepByStep)
{
    place(frames[0]);
    for (size_t i = 0; i < 4; i++)
        ASSERT_NE(subwall({rectangle[i], rectangle[(i + 1) % 4]}, false, NqSUWA_Virtual, i == 2), nullptr);
    NqOBJ *room = add_room(wall, abs({5, 0, 3}));
    execute(wall);
    const std::vector<Curve> curves = room_boundary(room);
    ASSERT_EQ(curves.size(), 4u);
    int virtual_curves = 0;
    for (const Curve &c : curves) {
        EXPECT_EQ(c.points.size(), 2u);
        EXPECT_FALSE(c.closed);
        virtual_curves += c.is_virtual == 1;
    }
    EXPECT_EQ(virtual_curves, 1);
}

// A single open wall and a room beside it give an open boundary along the room-side face.
TEST_F(WallGraphTest, ARoomBesideOneWallGetsAnOpenBoundaryAlongItsFace)
{
    struct Case {
        const char *name;
        NqVECTOR room;
        NqFLOAT face_z;
    } cases[] = {{"on the body's side", {5, 0, 3}, 0.2}, {"on the other side", {5, 0, -3}, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        place(frames[1]);
        ASSERT_NE(subwall({{0, 0, 0}, {10, 0, 0}}, false), nullptr);
        NqOBJ *room = add_room(wall, abs(c.room));
        execute(wall);
        const std::vector<Curve> curves = room_boundary(room);
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_FALSE(curves[0].closed);
        EXPECT_TRUE(same_points(curves[0].points, {on_base_plane({0, 0, c.face_z}), on_base_plane({10, 0, c.face_z})}));
    }
}

// Walls that end on others or cross them are split where they meet, so that a room between
// them is bounded by the faces around it. A wall's body lies on the right of its direction.
TEST_F(WallGraphTest, WallsThatMeetOrCrossDivideTheRooms)
{
    using Line = std::vector<NqVECTOR>;
    const Line middle = {{5, 0, 0}, {5, 0, 6}}, across = {{0, 0, 3}, {10, 0, 3}};
    struct Case {
        const char *name;
        std::vector<Line> walls;
        NqVECTOR room;
        std::vector<NqVECTOR> corners;
    } cases[] = {
        {"left of a wall ending on both sides",
         {middle},
         {2.5, 0, 3},
         {{0.2, 0, 0.2}, {4.8, 0, 0.2}, {4.8, 0, 5.8}, {0.2, 0, 5.8}}},
        {"right of it", {middle}, {7.5, 0, 3}, {{5, 0, 0.2}, {9.8, 0, 0.2}, {9.8, 0, 5.8}, {5, 0, 5.8}}},
        {"in a quarter of two crossing walls",
         {middle, across},
         {2.5, 0, 1.5},
         {{0.2, 0, 0.2}, {4.8, 0, 0.2}, {4.8, 0, 3}, {0.2, 0, 3}}},
        {"in the opposite quarter",
         {middle, across},
         {7.5, 0, 4.5},
         {{5, 0, 3.2}, {9.8, 0, 3.2}, {9.8, 0, 5.8}, {5, 0, 5.8}}},
    };
    for (const Frame &f : frames) {
        for (const Case &c : cases) {
            SCOPED_TRACE(f.name + std::string(", ") + c.name);
            place(f);
            ASSERT_NE(subwall(rectangle, true), nullptr);
            for (const Line &l : c.walls) ASSERT_NE(subwall(l, false), nullptr);
            NqOBJ *room = add_room(wall, abs(c.room));
            execute(wall);
            const std::vector<Curve> curves = room_boundary(room);
            ASSERT_EQ(curves.size(), 1u);
            EXPECT_TRUE(curves[0].closed);
            std::vector<NqVECTOR> expected;
            for (const NqVECTOR &p : c.corners) expected.push_back(on_base_plane(p));
            EXPECT_TRUE(same_points(curves[0].points, expected));
        }
    }
}

// A room with Build off is still placed on the floor, and gets no boundary.
TEST_F(WallGraphTest, ARoomSwitchedOffIsPlacedButNotBounded)
{
    place(frames[2]);
    ASSERT_NE(subwall(rectangle, true), nullptr);
    NqOBJ *room = add_room(wall, abs({4, 1, 2}));
    const NqFLOAT floor_offset = 0.5, ceiling_offset = 0.25;
    NqSetAttrs(room, NqBBASA_Build, nqw(0), NqROOMA_FloorOffset, &floor_offset, NqROOMA_CeilingOffset, &ceiling_offset,
               NqTAG_END);
    execute(wall);
    EXPECT_TRUE(children(room).empty());
    NqVECTOR *placed = nullptr;
    NqGetAttrs(room, NqPRIMA_Points, &placed, NqTAG_END);
    ASSERT_NE(placed, nullptr);
    NqVECTOR bottom = placed[0], top = placed[1];
    NqSendMsgA3(room, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &bottom);
    NqSendMsgA3(room, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &top);
    EXPECT_VEC_NEAR(bottom, abs({4, 0.5, 2}), 1e-9);
    EXPECT_VEC_NEAR(top, abs({4, 2.25, 2}), 1e-9);

    // The room after it is still bounded: a switched-off room does not end the room pass.
    NqOBJ *after = add_room(wall, abs({4, 1, 2}));
    execute(wall);
    EXPECT_FALSE(boundary(after).empty());
}

} // namespace
