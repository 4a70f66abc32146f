// The host's shaped mappings: every attribute of each kind is kept and saved, the boxes measure
// themselves on their corners, and the mesh mapping's grid is re-parametrised, selected and
// moved as the mesh-mapping page drives it through the layer.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqshapemap.h"
#include "nqsystem/nqhostbounds.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "support/layer_fixture.h"

using namespace ltest;

// Stands outside the unnamed namespace so that the comparison of two vectors of points, made
// inside the standard library, finds it by the type of its arguments. The match is exact, without
// a tolerance.
static bool operator==(const NqVECTOR4 &a, const NqVECTOR4 &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

namespace {

typedef LayerTest ShapeMap;

// Decides how a value travels in the attribute calls: vectors and floats by address, integers as
// the word itself, strings as a character pointer.
enum Kind { VEC, FLT, INT, STR };

struct Attr {
    NqINT tag;
    Kind kind;
};

struct MapKind {
    NqCLID clid;
    // The sizes of the boxes are left out because setting one moves a corner, which would spoil
    // the corner values set before it.
    std::vector<Attr> attrs; // kept as given (box sizes are tested on their own)
};

// The cylinder's and the disk's 22 attributes in the order of their numbers.
std::vector<Attr> round_attrs(NqINT base)
{
    // Attribute i has the tag base + i, so the position in the order table matters: with base
    // 520500, tag 520510 is the first float and 520514 the first integer.
    std::vector<Attr> out;
    const Kind order[22] = {VEC, VEC, VEC, VEC, VEC, VEC, VEC, VEC, VEC, VEC, FLT,
                            FLT, VEC, VEC, INT, INT, INT, INT, FLT, FLT, FLT, FLT};
    for (int i = 0; i < 22; i++) out.push_back({base + i, order[i]});
    return out;
}

const std::vector<MapKind> &kinds()
{
    // Built at the first call and kept, so the reference returned stays valid for the whole run.
    static const std::vector<MapKind> k = {
        {NqCLID_PYRAMIDMAPPING, {{NqPYRMAPA_P0, VEC}, {NqPYRMAPA_P1, VEC}, {NqPYRMAPA_P2, VEC}, {NqPYRMAPA_P3, VEC}}},
        {NqCLID_CUBEMAPPING,
         {{NqCUBMAPA_P0, VEC},
          {NqCUBMAPA_P1, VEC},
          {NqCUBMAPA_P2, VEC},
          {NqCUBMAPA_P3, VEC},
          {NqCUBMAPA_MatFront, STR},
          {NqCUBMAPA_MatBack, STR},
          {NqCUBMAPA_MatTop, STR},
          {NqCUBMAPA_MatBottom, STR},
          {NqCUBMAPA_MatLeft, STR},
          {NqCUBMAPA_MatRight, STR},
          {NqCUBMAPA_EnvironmentMap, INT},
          {NqCUBMAPA_Projection, INT}}},
        {NqCLID_SPHEREMAPPING,
         {{NqSPHMAPA_Center, VEC},
          {NqSPHMAPA_A, VEC},
          {NqSPHMAPA_B, VEC},
          {NqSPHMAPA_C, VEC},
          {NqSPHMAPA_EnvironmentMap, INT},
          {NqSPHMAPA_LengthA, FLT},
          {NqSPHMAPA_LengthB, FLT},
          {NqSPHMAPA_LengthC, FLT}}},
        {NqCLID_CYLINDERMAPPING, round_attrs(520500)},
        {NqCLID_DISKMAPPING, round_attrs(524500)},
    };
    return k;
}

// A value of attribute number `i` that no other attribute of the kind has.
struct Value {
    // Holds a value for each kind at once; set_value and expect_value pick the member that the
    // attribute's kind calls for.
    NqVECTOR v;
    NqFLOAT f;
    NqINT i;
    std::string s;
};

Value value_for(int i, const Attr &a)
{
    // Attribute 3 gets (4, -1, 1.5), 3.25 and "mat3". The fractions are exact in binary, so they
    // can be compared without a tolerance even after saving and loading. Integers are 1, except
    // for the cube's projection, which gets 2.
    Value out = {
        {1.0 + i, 2.0 - i, 0.5 * i}, 0.25 + i, a.tag == NqCUBMAPA_Projection ? 2 : 1, "mat" + std::to_string(i)};
    return out;
}

void set_value(NqOBJ *o, const Attr &a, const Value &v)
{
    switch (a.kind) {
    case VEC: NqSetAttrs(o, a.tag, &v.v, NqTAG_END); break;
    case FLT: NqSetAttrs(o, a.tag, &v.f, NqTAG_END); break;
    case INT: NqSetAttrs(o, a.tag, W(v.i), NqTAG_END); break;
    case STR: {
        std::string copy = v.s; // the mapping keeps a copy of its own
        NqSetAttrs(o, a.tag, copy.data(), NqTAG_END);
        // Overwrites the caller's buffer after the set: a mapping that had kept the pointer would
        // no longer read back the text it was given.
        copy.assign(copy.size(), 'x');
        break;
    }
    }
}

void expect_value(NqOBJ *o, const Attr &a, const Value &v)
{
    SCOPED_TRACE(a.tag);
    switch (a.kind) {
    case VEC: {
        // NaN equals nothing, so a getter that writes nothing fails here instead of passing on a
        // leftover value.
        NqVECTOR got = {NAN, NAN, NAN};
        NqGetAttrs(o, a.tag, &got, NqTAG_END);
        EXPECT_EQ(got.r, v.v.r);
        EXPECT_EQ(got.s, v.v.s);
        EXPECT_EQ(got.t, v.v.t);
        break;
    }
    case FLT: {
        NqFLOAT got = NAN;
        NqGetAttrs(o, a.tag, &got, NqTAG_END);
        EXPECT_EQ(got, v.f);
        break;
    }
    case INT: {
        // No attribute is given -1, so an unanswered get shows up.
        NqINT got = -1;
        NqGetAttrs(o, a.tag, &got, NqTAG_END);
        EXPECT_EQ(got, v.i);
        break;
    }
    case STR: {
        const char *got = nullptr;
        NqGetAttrs(o, a.tag, &got, NqTAG_END);
        // Must come before the string is built, as a std::string cannot be made from a null
        // pointer. The assert leaves this function only; the calling test goes on.
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(std::string(got), v.s);
        break;
    }
    }
}

// Writes the object to a file and reads it back as a new object, which the caller has to delete. A
// file that can't be opened for writing or a failed save gives null.
NqOBJ *save_and_load(NqOBJ *o, const std::string &path)
{
    NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    if (!out) return nullptr;
    const bool saved = NqWordToInt(NqObjectSave(o, NqRA_FileObject, out, NqTAG_END)) != 0;
    // The writing file object goes before the same path is opened for reading, so that nothing
    // written is still held back in it.
    NqObjectDelete(out);
    if (!saved) return nullptr;
    NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    NqOBJ *back = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, in, NqTAG_END);
    NqObjectDelete(in);
    return back;
}

std::vector<NqVECTOR4> points_of(NqOBJ *o)
{
    // The point list has no length of its own, so both counts are read in the same call and cu *
    // cv points are copied. The copy stays comparable after the grid is resampled or undone.
    NqINT cu = 0, cv = 0;
    const NqVECTOR4 *p = nullptr;
    NqGetAttrs(o, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqNUMA_Points, &p, NqTAG_END);
    return p ? std::vector<NqVECTOR4>(p, p + cu * cv) : std::vector<NqVECTOR4>{};
}

std::vector<NqFLOAT> knots_of(NqOBJ *o, NqINT tag)
{
    // Any tag other than the U knots is read as V, and count and order are taken from that same
    // direction.
    const bool u = tag == NqNUMA_KnotsU;
    NqINT count = 0, order = 0;
    NqGetAttrs(o, u ? NqNUMA_CountU : NqNUMA_CountV, &count, u ? NqNUMA_OrderU : NqNUMA_OrderV, &order, NqTAG_END);
    // A knot vector has count + order entries: 3 points of order 3 make 6 knots.
    const NqINT n = count + order;
    const NqFLOAT *k = nullptr;
    NqGetAttrs(o, tag, &k, NqTAG_END);
    return k ? std::vector<NqFLOAT>(k, k + n) : std::vector<NqFLOAT>{};
}

} // namespace

TEST_F(ShapeMap, EveryAttributeOfEachKindIsKeptAndSaved)
{
    for (const MapKind &k : kinds()) {
        SCOPED_TRACE(k.clid);
        NqOBJ *map = (NqOBJ *)NqObjectCreate(k.clid, NqTAG_END);
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(map, NqCLID_MAPPING));
        const std::vector<Attr> &attrs = k.attrs;
        for (size_t i = 0; i < attrs.size(); i++) set_value(map, attrs[i], value_for((int)i, attrs[i]));
        // A loop of its own, after all the values are set: an attribute that wrote into another's
        // place would go unnoticed if each were checked right after its set.
        for (size_t i = 0; i < attrs.size(); i++) expect_value(map, attrs[i], value_for((int)i, attrs[i]));
        // All kinds use the same file name; opening it with "wb" empties it first, so nothing of
        // the previous kind remains.
        NqOBJ *back = save_and_load(map, home_.path() + "/map.rec");
        ASSERT_NE(back, nullptr);
        // The class is restored from the file, since the load is not told what to create.
        EXPECT_EQ(NqCL_ID(back), k.clid);
        for (size_t i = 0; i < attrs.size(); i++) expect_value(back, attrs[i], value_for((int)i, attrs[i]));
        NqObjectDelete(back);
        NqObjectDelete(map);
    }
}

TEST_F(ShapeMap, BoxSizesAreTheCornerDistancesAndASizeMovesItsCorner)
{
    // Size i is the distance from the first corner to corner i + 1, so width, height and depth
    // pair with P1, P2 and P3.
    struct Box {
        NqCLID clid;
        NqINT p[4], size[3];
    } boxes[] = {
        {NqCLID_PYRAMIDMAPPING,
         {NqPYRMAPA_P0, NqPYRMAPA_P1, NqPYRMAPA_P2, NqPYRMAPA_P3},
         {NqPYRMAPA_Width, NqPYRMAPA_Height, NqPYRMAPA_Depth}},
        {NqCLID_CUBEMAPPING,
         {NqCUBMAPA_P0, NqCUBMAPA_P1, NqCUBMAPA_P2, NqCUBMAPA_P3},
         {NqCUBMAPA_Width, NqCUBMAPA_Height, NqCUBMAPA_Depth}},
    };
    const NqVECTOR corners[4] = {{1, 2, 3}, {4, 6, 3}, {1, 2, 5}, {1, 1, 3}};
    // From P0 = (1, 2, 3) the edges are (3, 4, 0), (0, 0, 2) and (0, -1, 0), so the lengths are 5,
    // 2 and 1.
    const NqFLOAT lengths[3] = {5, 2, 1};
    const NqVECTOR moved[3] = {{7, 10, 3}, {1, 2, 7}, {1, 0, 3}}; // the corner at twice the length
    for (const Box &b : boxes) {
        SCOPED_TRACE(b.clid);
        NqOBJ *map = (NqOBJ *)NqObjectCreate(b.clid, b.p[0], &corners[0], b.p[1], &corners[1], b.p[2], &corners[2],
                                             b.p[3], &corners[3], NqTAG_END);
        ASSERT_NE(map, nullptr);
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(get_float(map, b.size[i]), lengths[i], 1e-12) << i;
            const NqFLOAT twice = 2 * lengths[i];
            // Doubling keeps the edge's direction: P1 goes to (1, 2, 3) + 2 * (3, 4, 0) = (7, 10,
            // 3).
            NqSetAttrs(map, b.size[i], &twice, NqTAG_END);
            const NqVECTOR c = get_vector(map, b.p[i + 1]);
            EXPECT_NEAR(c.r, moved[i].r, 1e-12) << i;
            EXPECT_NEAR(c.s, moved[i].s, 1e-12) << i;
            EXPECT_NEAR(c.t, moved[i].t, 1e-12) << i;
            // P0 is the fixed end of all three edges; if it moved, the sizes still to be tested
            // would change too.
            EXPECT_EQ(get_vector(map, b.p[0]).r, corners[0].r);
        }
        NqObjectDelete(map);
    }
}

TEST_F(ShapeMap, MeshCountsOrdersKnotsAndPointsAreKeptAndSaved)
{
    // The V order is not given, so its default of 2 is what the V knots and the later checks rest
    // on.
    NqOBJ *map = (NqOBJ *)NqObjectCreate(NqCLID_MESHMAPPING, NqNUMA_CountU, W(3), NqNUMA_CountV, W(4), NqNUMA_OrderU,
                                         W(3), NqTAG_END);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(map, NqCLID_MAPPING));
    EXPECT_EQ(get_int(map, NqPRIMA_PointCount), 12);
    // The end knots repeat as often as the order. In U, 3 points of order 3 leave no knot in
    // between; in V, 4 points of order 2 leave two, 1 and 2.
    EXPECT_EQ(knots_of(map, NqNUMA_KnotsU), (std::vector<NqFLOAT>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(knots_of(map, NqNUMA_KnotsV), (std::vector<NqFLOAT>{0, 0, 1, 2, 3, 3}));
    std::vector<NqVECTOR4> pts(12);
    // The fourth component differs from point to point as well, so a grid that kept only x, y and
    // z would fail.
    for (int i = 0; i < 12; i++) pts[i] = {1.0 * i, 2.0 * i, -1.0 * i, 1 + 0.5 * i};
    // Six values for 3 points of order 3. The array is passed without a length, so it must match
    // the count and order already set. The 0.25 sets it apart from the default knots.
    const NqFLOAT knots[] = {0, 0, 0, 0.25, 1, 1};
    NqSetAttrs(map, NqNUMA_Points, pts.data(), NqNUMA_KnotsU, knots, NqTAG_END);
    NqOBJ *back = save_and_load(map, home_.path() + "/mesh.rec");
    ASSERT_NE(back, nullptr);
    for (NqOBJ *o : {map, back}) {
        EXPECT_EQ(points_of(o), pts);
        EXPECT_EQ(knots_of(o, NqNUMA_KnotsU), std::vector<NqFLOAT>(knots, knots + 6));
        EXPECT_EQ(get_int(o, NqNUMA_OrderU), 3);
        EXPECT_EQ(get_int(o, NqNUMA_OrderV), 2);
    }
    // Counts and orders that do not fit are refused.
    NqSetAttrs(map, NqNUMA_CountU, W(1), NqNUMA_OrderV, W(5), NqTAG_END);
    // Order 5 would need at least 5 points in V, where there are only 4, and a single point makes
    // no grid in U. Both old values must stand.
    EXPECT_EQ(get_int(map, NqNUMA_CountU), 3);
    EXPECT_EQ(get_int(map, NqNUMA_OrderV), 2);
    NqObjectDelete(back);
    NqObjectDelete(map);
}

// The layer performs REPARAM as the page's recorded commands do: PMsg the U count, PMsg2 the V count.
TEST_F(ShapeMap, ReparamResamplesTheGridAlongTheChangedDirection)
{
    NqOBJ *map = add(NqCLID_MESHMAPPING); // the unit square of 2 x 2 points
    struct Case {
        // u and v are the counts asked for, where 0 leaves that direction alone; cu and cv are the
        // counts expected afterwards.
        NqINT u, v;
        NqINT cu, cv;
        std::vector<NqFLOAT> xs_of_first_row; // the x of the points with v = 0
    } cases[] = {
        {5, 0, 5, 2, {0, 0.25, 0.5, 0.75, 1}},
        {0, 3, 5, 3, {0, 0.25, 0.5, 0.75, 1}},
        {3, 0, 3, 3, {0, 0.5, 1}},
        {1, 0, 3, 3, {0, 0.5, 1}}, // a count below 2 is refused
        // and so is one over its bound, before anything is made: in one direction, or a grid
        // over the bound of all points
        {2000000000, 0, 3, 3, {0, 0.5, 1}},
        {0, NqHOST_MAX_MESHMAP_COUNT + 1, 3, 3, {0, 0.5, 1}},
        {NqHOST_MAX_MESHMAP_COUNT, NqHOST_MAX_MESHMAP_COUNT, 3, 3, {0, 0.5, 1}},
    };
    // All cases work on the same mapping, so their order matters: 2 x 2 becomes 5 x 2, then 5 x 3,
    // then 3 x 3, and every refused case must leave it at 3 x 3.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.u) + " " + std::to_string(c.v));
        NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, W(NqNUMM_REPARAM), NqOLAYA_PMsg, W(c.u),
                  NqOLAYA_PMsg2, W(c.v), NqTAG_END);
        EXPECT_EQ(get_int(map, NqNUMA_CountU), c.cu);
        EXPECT_EQ(get_int(map, NqNUMA_CountV), c.cv);
        const std::vector<NqVECTOR4> pts = points_of(map);
        ASSERT_EQ(pts.size(), (size_t)(c.cu * c.cv));
        std::vector<NqFLOAT> xs;
        // U runs fastest in the point list, so the first cu points are the row with v = 0.
        for (NqINT u = 0; u < c.cu; u++) xs.push_back(pts[u].x);
        EXPECT_EQ(xs, c.xs_of_first_row);
        EXPECT_EQ(pts.back().y, 1.0); // the last row stays
        // The knots have to follow the new count: with order 2 in U, 5 points need 7 of them.
        EXPECT_EQ(knots_of(map, NqNUMA_KnotsU).size(), (size_t)(c.cu + 2));
    }
    // Null tells the caller that the count was refused; the next call, which asks for no change,
    // counts as a success.
    EXPECT_EQ(NqSendMsgA3(map, NqNUMM_REPARAM, W(0), W(1), NULL), nullptr);
    EXPECT_NE(NqSendMsgA3(map, NqNUMM_REPARAM, W(0), W(0), NULL), nullptr); // nothing to change
    // A SET of a count over its bound leaves the grid too.
    NqSetAttrs(map, NqNUMA_CountU, W(100000000), NqTAG_END);
    EXPECT_EQ(get_int(map, NqNUMA_CountU), 3);
}

TEST_F(ShapeMap, SelectedHandlesAreMovedByTheComponentsTheMaskNames)
{
    NqOBJ *a = add(NqCLID_MESHMAPPING), *b = add(NqCLID_MESHMAPPING);
    // Goes through the layer, as the page does, so one call reaches both selected mappings; calls
    // sent straight to a or b reach that one only.
    auto perform = [&](NqINT method, intptr_t msg, void *msg2) {
        NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, W(method), NqOLAYA_PMsg, W(msg), NqOLAYA_PMsg2,
                  msg2, NqTAG_END);
    };
    perform(NqPRIMM_SELECTHANDLE, 1, NULL);                                     // the point (1, 0, 0) of both
    // The 2 x 2 grid has points 0 to 3.
    EXPECT_EQ(NqSendMsgA3(a, NqPRIMM_SELECTHANDLE, W(4), NULL, NULL), nullptr); // no such point
    // Bits 1, 2 and 4 of the mask stand for x, y and z, and 0 stands for all three. The last three
    // numbers of the value say for each component whether it is added (1) or set (0).
    struct Case {
        intptr_t mask;
        NqVECTGVAL value;
        NqVECTOR4 point; // point 1 afterwards
    } cases[] = {
        {1, {{5, 6, 7}, 0, {0, 0, 0}}, {5, 0, 0, 1}},     // x only
        {2 | 4, {{5, 6, 7}, 0, {0, 0, 1}}, {5, 6, 7, 1}}, // y set, z moved by 7
        {0, {{1, 1, 1}, 0, {1, 1, 1}}, {6, 7, 8, 1}},     // all three, relative
        {8, {{9, 9, 9}, 0, {0, 0, 0}}, {6, 7, 8, 1}},     // no component: nothing
    };
    // The cases build on each other. Point 1 starts at (1, 0, 0), gets x = 5, then y = 6 and z = 0
    // + 7, then 1 added to each, which gives (6, 7, 8); the last mask names no component and
    // leaves it there.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        perform(NqPRIMM_SETSELECTEDPOINTS, c.mask, (void *)&c.value);
        for (NqOBJ *o : {a, b}) {
            const std::vector<NqVECTOR4> pts = points_of(o);
            EXPECT_EQ(pts[1], c.point);
            EXPECT_EQ(pts[0], (NqVECTOR4{0, 0, 0, 1})); // not selected
        }
    }
    const unsigned char *sel = nullptr;
    NqGetAttrs(a, NqPRIMA_PointsSelection, &sel, NqTAG_END);
    ASSERT_NE(sel, nullptr);
    // The selection is one byte per point in the order of the point list, so only entry 1 is set.
    EXPECT_EQ(std::vector<unsigned char>(sel, sel + 4), (std::vector<unsigned char>{0, 1, 0, 0}));
    perform(NqPRIMM_UNSELECTALLHANDLES, 0, NULL);
    // Read from the other mapping this time, to show that the unselect reached both.
    NqGetAttrs(b, NqPRIMA_PointsSelection, &sel, NqTAG_END);
    EXPECT_EQ(std::vector<unsigned char>(sel, sel + 4), (std::vector<unsigned char>{0, 0, 0, 0}));
    const NqVECTGVAL any = {{3, 3, 3}, 0, {0, 0, 0}};
    // With no point selected the method has nothing to move and answers null.
    EXPECT_EQ(NqSendMsgA3(a, NqPRIMM_SETSELECTEDPOINTS, W(0), (void *)&any, NULL), nullptr); // nothing selected
}

TEST_F(ShapeMap, MovingSelectedPointsInABracketIsUndoneWithTheStep)
{
    NqOBJ *a = add(NqCLID_MESHMAPPING), *b = add(NqCLID_MESHMAPPING);
    NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, W(NqPRIMM_SELECTHANDLE), NqOLAYA_PMsg, W(1),
              NqOLAYA_PMsg2, NULL, NqTAG_END);
    // Taken after the mappings were added and selected, so that only the bracket below is counted.
    const NqINT steps = layer_int(NqOLAYA_UndoSteps);
    // A drag of two relative moves: one step, after which undo puts both meshes' points back.
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    // All three components are marked as relative, but the mask of 1 sent with it lets only x
    // move.
    const NqVECTGVAL step = {{0.5, 0, 0}, 0, {1, 1, 1}};
    for (int i = 0; i < 2; i++)
        NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, W(NqPRIMM_SETSELECTEDPOINTS), NqOLAYA_PMsg, W(1),
                  NqOLAYA_PMsg2, (void *)&step, NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    // Each move starts from the result of the one before: 1 + 0.5 + 0.5 = 2.
    for (NqOBJ *o : {a, b}) EXPECT_EQ(points_of(o)[1], (NqVECTOR4{2, 0, 0, 1}));
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
    EXPECT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    // The point returns to where it was before the bracket, not to 1.5 where the first move had
    // left it.
    for (NqOBJ *o : {a, b}) EXPECT_EQ(points_of(o)[1], (NqVECTOR4{1, 0, 0, 1}));
}

TEST_F(ShapeMap, AReparamInABracketIsUndoneWithTheStep)
{
    NqOBJ *a = add(NqCLID_MESHMAPPING);
    const NqVECTGVAL lift = {{0, 0, 3}, 0, {0, 0, 0}};
    NqSendMsgA3(a, NqPRIMM_SELECTHANDLE, W(3), NULL, NULL);
    // Lifts point 3 to z = 3 before the bracket opens, so the grid is no longer the default
    // square: an undo that merely made a new 2 x 2 grid would fail the last check.
    NqSendMsgA3(a, NqPRIMM_SETSELECTEDPOINTS, W(4), (void *)&lift, NULL);
    const std::vector<NqVECTOR4> before = points_of(a);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, W(NqNUMM_REPARAM), NqOLAYA_PMsg, W(5), NqOLAYA_PMsg2,
              W(0), NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    EXPECT_EQ(get_int(a, NqNUMA_CountU), 5);
    EXPECT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(get_int(a, NqNUMA_CountU), 2);
    EXPECT_EQ(get_int(a, NqNUMA_CountV), 2);
    // The whole grid has to come back, as the resampling replaced the list of points and not just
    // a few values in it.
    EXPECT_EQ(points_of(a), before);
}

// A change of a count refreshes the page that shows the mesh mapping: it is announced as the
// primitive's count as well as the mesh's.
constexpr NqCLID CLID_WATCHER = 3297;

// Shared by the watcher's dispatch function, which is given no pointer to the test, and the test
// itself. It keeps growing until it is cleared.
std::vector<NqINT> &changes()
{
    static std::vector<NqINT> seen;
    return seen;
}

void *watcher_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Only updates are handled here; everything else, creation and deletion included, goes on to
    // the superclass.
    if (method != NqRM_UPDATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The last parameter of an update carries the tag of the attribute that changed.
    changes().push_back(NqWordToInt(p3));
    return NqIntToWord(1);
}

TEST_F(ShapeMap, CountChangesAreAnnouncedAsThePrimitivesCounts)
{
    // The class must exist before the watcher object can be created from it.
    ASSERT_NE(NqClassCreate(NqCLID_ROOT, CLID_WATCHER, watcher_dispatch, 0, NqRCA_Name, "watcher", NqTAG_END), nullptr);
    NqOBJ *map = (NqOBJ *)NqObjectCreate(NqCLID_MESHMAPPING, NqTAG_END);
    NqOBJ *watcher = (NqOBJ *)NqObjectCreate(CLID_WATCHER, NqTAG_END);
    ASSERT_TRUE(map && watcher);
    // The list is read as soon as the change returns, so the updates have to arrive during the
    // call, not later.
    NqSendMsgA3(map, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOGUI | NqMF_NOREF), NULL, watcher);
    struct Case {
        const char *what;
        // Run inside the loop and not when the table is built, so that the list can be cleared
        // first.
        std::function<void()> change;
        std::vector<NqINT> announced;
    } cases[] = {
        {"reparam U", [&] { NqSendMsgA3(map, NqNUMM_REPARAM, W(4), W(0), NULL); }, {NqPRIMA_CountU, NqNUMA_CountU}},
        {"set V", [&] { NqSetAttrs(map, NqNUMA_CountV, W(3), NqTAG_END); }, {NqPRIMA_CountV, NqNUMA_CountV}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        changes().clear();
        c.change();
        // Looks only for the presence of each tag: their order, repeats and further announcements
        // do not matter.
        for (NqINT tag : c.announced)
            EXPECT_NE(std::find(changes().begin(), changes().end(), tag), changes().end()) << tag;
    }
    // The mapping goes first, so it can't send an update to a watcher that has already been
    // deleted.
    NqObjectDelete(map);
    NqObjectDelete(watcher);
}

// As the mapping pages write: a relative drag through the gadget-event setter on two selected
// mappings that differ moves each from its own value, makes one undo step, and undo restores both.
TEST_F(ShapeMap, ARelativeDragOfTwoMappingsIsOneUndoStep)
{
    struct Case {
        NqCLID clid;
        NqINT tag;
        Kind kind;
    } cases[] = {{NqCLID_CYLINDERMAPPING, NqCYLMAPA_Center, VEC},
                 {NqCLID_DISKMAPPING, NqDSKMAPA_N1, VEC},
                 {NqCLID_SPHEREMAPPING, NqSPHMAPA_LengthA, FLT},
                 {NqCLID_CUBEMAPPING, NqCUBMAPA_Width, FLT}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        // Mappings of earlier cases stay in the layer; if they were still selected, the drag would
        // be applied to them too.
        for (NqOBJ *o : objs) NqSendMsgA(layer, NqOLAYM_UNSELECTOBJ, o); // the previous case's
        NqOBJ *a = add(c.clid), *b = add(c.clid);
        const NqVECTOR p0 = {0, 0, 0}, x1 = {1, 0, 0}, x3 = {3, 0, 0};
        if (c.clid == NqCLID_CUBEMAPPING) {
            // A cube's width is the distance from P0 to P1, so the starting widths 1 and 3 are
            // given through the corners.
            NqSetAttrs(a, NqCUBMAPA_P0, &p0, NqCUBMAPA_P1, &x1, NqTAG_END);
            NqSetAttrs(b, NqCUBMAPA_P0, &p0, NqCUBMAPA_P1, &x3, NqTAG_END);
        } else {
            const Attr attr = {c.tag, c.kind};
            set_value(a, attr, {{1, 0, 0}, 1, 0, ""});
            set_value(b, attr, {{3, 0, 0}, 3, 0, ""});
        }
        // Makes one number of either kind: the x of a vector, which is the only component dragged,
        // or the float itself.
        auto first = [&](NqOBJ *o) { return c.kind == VEC ? get_vector(o, c.tag).r : get_float(o, c.tag); };
        const NqINT steps = layer_int(NqOLAYA_UndoSteps);
        // The setter keeps its state between the events of one drag here, so the same variable
        // must be passed to each call.
        NqINT undo = 0;
        // The press and the release carry no change, each drag a step of 0.5 (as the value widgets report).
        for (NqFLOAT step : {0.0, 0.5, 0.5, 0.0}) {
            // Both the first and the last step are 0; undo tells them apart. It is still 0 at the
            // press, and the setter has made it non-zero by the release.
            const int event = step == 0 ? (undo ? NqOGM_GADGETUP : NqOGM_GADGETDOWN) : NqVALGAD_DRAG;
            // The second member marks the number as a change to add; the vector does the same with
            // its three 1s.
            NqFLOATGVAL f = {step, TRUE};
            NqVECTGVAL v = {{step, 0, 0}, 0, {1, 1, 1}};
            NqSetModelAttributeFromGadgetEvent(NULL, layer, NULL, c.tag, c.kind == VEC ? (void *)&v : (void *)&f,
                                               c.kind == VEC ? NqMCTP_VECTOR : NqMCTP_FLOAT, event, 1, &undo);
        }
        // The release has to reset the state, or the next press would be taken for the
        // continuation of this drag.
        EXPECT_EQ(undo, 0);
        // From 1 and 3 the two steps of 0.5 lead to 2 and 4. Had one mapping's result been written
        // to both, the two would be equal.
        EXPECT_DOUBLE_EQ(first(a), 2);
        EXPECT_DOUBLE_EQ(first(b), 4);
        EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
        // A single undo must take back both drag steps on both mappings.
        EXPECT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
        EXPECT_DOUBLE_EQ(first(a), 1);
        EXPECT_DOUBLE_EQ(first(b), 3);
    }
}
