// The distance measure of libnqmeasure: defaults and names, the length setter, handles,
// the drawn geometry (read from the recording render engine) and its file record.
#include <string.h>
#include <set>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "measure_checks.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqunitconv.h"

namespace {

using DistanceMeasureTest = MeasureClassTest;

// Start first, then the end; setting the length moves the second point only.
NqOBJ *new_measure(NqVECTOR a, NqVECTOR b)
{
    NqVECTOR pts[2] = {a, b};
    return (NqOBJ *)NqObjectCreate(NqCLID_MEASURE, NqPRIMA_Points, pts, NqTAG_END);
}

// The base's 17 bytes are 1 of switches + 8 for the text size + 8 for the radius. The 64 of the
// class are two points of 24 bytes, then the arrow size and the threshold at 8 each. The record
// tests count back from the end with these, both to cut off the header and to find single fields.
constexpr size_t BASE_FIELDS = 17, OWN_FIELDS = 64;

} // namespace

TEST_F(DistanceMeasureTest, DefaultsNamesAndClass)
{
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MEASURE, NqTAG_END);
    NqOBJ *second = (NqOBJ *)NqObjectCreate(NqCLID_MEASURE, NqTAG_END);
    ASSERT_TRUE(m && second);
    const char *name = nullptr, *name2 = nullptr;
    NqGetAttrs(m, NqRA_Name, &name, NqTAG_END);
    NqGetAttrs(second, NqRA_Name, &name2, NqTAG_END);
    ASSERT_TRUE(name && name2);
    EXPECT_EQ(strncmp(name, "Measure", 7), 0) << name;
    // Reads the number behind the 7 letters of the prefix. Only the difference is checked, because
    // measures created earlier may have moved the counter on.
    EXPECT_EQ(atoi(name2 + 7), atoi(name + 7) + 1); // a class-wide counter
    NqOBJ *named = (NqOBJ *)NqObjectCreate(NqCLID_MEASURE, NqRA_Name, "Wall", NqTAG_END);
    NqGetAttrs(named, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Wall"); // the caller's name wins

    EXPECT_VEC(points_of(m)[0], (NqVECTOR{0, 0, 0}));
    EXPECT_VEC(points_of(m)[1], (NqVECTOR{1, 0, 0}));
    EXPECT_EQ(get_float(m, NqMEASUREA_Length), 1);
    // Sizes count in thousandths of a unit: 15 is drawn as 0.015, which the rendering tests below
    // rely on.
    EXPECT_EQ(get_float(m, NqMEASUREA_ArrowSize), 15);
    EXPECT_EQ(get_float(m, NqMEASUREA_Threshold), 0.95);
    EXPECT_EQ(get_float(m, NqMSRBASEA_TextSize), 15); // the base class's defaults
    EXPECT_EQ(get_int(m, NqMSRBASEA_Flags), 9);
    // What generic code needs to walk the points: two of them, sizeof(NqVECTOR) bytes apart, along
    // a single parameter.
    const std::pair<NqINT, NqINT> fixed[] = {
        {NqPRIMA_HasGeometry, 1},
        {NqPRIMA_Dimensions, 1},
        {NqPRIMA_DegreeU, 2},
        {NqPRIMA_DegreeV, 1},
        {NqPRIMA_PointCount, 2},
        {NqPRIMA_ComplexityU, 2},
        {NqPRIMA_PointSize, (NqINT)sizeof(NqVECTOR)},
    };
    for (const auto &f : fixed) EXPECT_EQ(get_int(m, f.first), f.second) << f.first;

    NqCLASS *cl = NqClassFind(NqCLID_MEASURE);
    ASSERT_NE(cl, nullptr);
    EXPECT_STREQ(cl->object.name, "nqmeasure");
    EXPECT_STREQ(cl->libraryname, "nqmeasure");
    EXPECT_STREQ(cl->description, "Measure");
    // The current record layout. OlderRecordsAndRefusedOnes loads 0 and 1 and refuses 3, so
    // raising this number calls for a new look at its cases.
    EXPECT_EQ(cl->version, 2);
    EXPECT_TRUE(NqObjectIsOfKind(m, NqCLID_MEASUREBASE));

    char tagname[64] = "";
    EXPECT_EQ(NqSendMsgA3(m, NqRM_NAMEFORTAG, nqw(NqMEASUREA_ArrowSize), nullptr, tagname), tagname);
    EXPECT_STREQ(tagname, "ArrowSize");
    NqTAGNAME d{};
    EXPECT_EQ(NqSendMsgA3(m, NqRM_FINDTAGDESCRBYNAME, (void *)"Points", nullptr, &d), nqw(1));
    EXPECT_EQ(d.tag, NqPRIMA_Points);
    // The descriptor ties the points to the attributes with their number and their selection
    // bytes, so code that knows only tags can handle the array.
    EXPECT_EQ(d.arraysize_tag, NqPRIMA_PointCount);
    EXPECT_EQ(d.selection_tag, NqPRIMA_PointsSelection);
    EXPECT_TRUE(d.flags & NqTNF_PERPOINT);
    EXPECT_EQ(NqSendMsgA3(m, NqRM_FINDTAGDESCRBYNAME, (void *)"TextSize", nullptr, &d), nqw(1)); // the base's table

    NqOBJ *icon = nullptr, *base_icon = nullptr;
    NqGetAttrs(m, NqRA_Icon, &icon, NqTAG_END);
    NqOBJ *base = (NqOBJ *)NqObjectCreate(NqCLID_MEASUREBASE, NqTAG_END);
    NqGetAttrs(base, NqRA_Icon, &base_icon, NqTAG_END);
    EXPECT_TRUE(icon && base_icon && icon != base_icon); // an icon of the class's own

    NqCOORDSYS cs{};
    // The line is (0,3,0), so the normal is (0,1,0). The other two axes could be turned freely
    // about the line, hence only their right angle to it is checked.
    NqOBJ *slanted = new_measure({1, 2, 3}, {1, 5, 3});
    NqGetAttrs(slanted, NqPRIMA_DefaultObjectSpace, &cs, NqTAG_END);
    EXPECT_VEC(cs.origin, (NqVECTOR{1, 2, 3}));
    EXPECT_VEC(cs.norm, (NqVECTOR{0, 1, 0}));
    EXPECT_NEAR(dot(cs.hor, cs.norm), 0, 1e-12);
    EXPECT_NEAR(dot(cs.vert, cs.norm), 0, 1e-12);
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];
    for (NqOBJ *o : {m, second, named, base, slanted}) NqObjectDelete(o);
}

// Sets the length once on a finished measure and once among the creation tags; both ways must move
// the end alike.
TEST_F(DistanceMeasureTest, LengthMovesTheEndAlongTheLine)
{
    struct Case {
        const char *what;
        NqVECTOR start, end;
        NqFLOAT length;
        NqVECTOR new_end;
    };
    // (0,0,0) to (3,4,0) is 5 long with the direction (0.6, 0.8, 0), so a length of 2.5 ends at
    // (1.5, 2, 0). Zero and negative lengths are raised to 1e-8: the end stays a little off the
    // start, and the line keeps a direction. Coincident points have none, so x is taken.
    const Case cases[] = {
        {"longer", {1, 1, 1}, {2, 1, 1}, 5, {6, 1, 1}},
        {"shorter, slanted", {0, 0, 0}, {3, 4, 0}, 2.5, {1.5, 2, 0}},
        {"zero stays 1e-8 long", {1, 0, 0}, {1, 0, 2}, 0, {1, 0, 1e-8}},
        {"negative as zero", {0, 0, 0}, {0, -1, 0}, -3, {0, -1e-8, 0}},
        {"coincident points run along x", {2, 2, 2}, {2, 2, 2}, 3, {5, 2, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *m = new_measure(c.start, c.end);
        NqFLOAT len = c.length;
        NqSetAttrs(m, NqMEASUREA_Length, &len, NqTAG_END);
        EXPECT_VEC(points_of(m)[0], c.start);
        EXPECT_VEC(points_of(m)[1], c.new_end);
        // The length read back is the raised one, 1e-8, not the zero or negative one that was set.
        EXPECT_NEAR(get_float(m, NqMEASUREA_Length), c.length > 1e-8 ? c.length : 1e-8, 1e-12);
        NqObjectDelete(m);
        // Creation takes the same tag, after the points.
        NqVECTOR pts[2] = {c.start, c.end};
        // Length stands behind the points in the list, so the end it moves is the given one and
        // not the default (1,0,0).
        m = (NqOBJ *)NqObjectCreate(NqCLID_MEASURE, NqPRIMA_Points, pts, NqMEASUREA_Length, &len, NqTAG_END);
        EXPECT_VEC(points_of(m)[1], c.new_end);
        NqObjectDelete(m);
    }
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];
}

// A non-finite or huge length, size, point or moved handle is refused: the measure keeps its
// ends and sizes, so no end becomes NaN.
TEST_F(DistanceMeasureTest, NonFiniteValuesAreRefused)
{
    // The start is not at the origin, so that bad[0] = (0,0,0) below differs from it: if the good
    // point of a bad array were taken over, the check of point 0 would see it.
    NqOBJ *m = new_measure({1, 0, 0}, {3, 0, 0});
    const NqFLOAT arrow0 = get_float(m, NqMEASUREA_ArrowSize), threshold0 = get_float(m, NqMEASUREA_Threshold);
    const NqFLOAT text0 = get_float(m, NqMSRBASEA_TextSize), radius0 = get_float(m, NqMSRBASEA_Radius);
    // 1e300 is finite but too large to compute with: its square overflows a double.
    for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300}) {
        SCOPED_TRACE(v);
        // Three bad values in one list: refusing the first must not let the others through.
        NqSetAttrs(m, NqMEASUREA_Length, &v, NqMEASUREA_ArrowSize, &v, NqMEASUREA_Threshold, &v, NqTAG_END);
        NqVECTOR bad[2] = {{0, 0, 0}, {v, 0, 0}};
        NqSetAttrs(m, NqPRIMA_Points, bad, NqTAG_END);
        NqVECTOR at = {0, v, 0};
        // Index 1 is valid, so the null answer is about the coordinate.
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_SETPOINT, nqw(1), nullptr, &at), nullptr);
        EXPECT_VEC(points_of(m)[0], (NqVECTOR{1, 0, 0}));
        EXPECT_VEC(points_of(m)[1], (NqVECTOR{3, 0, 0}));
        EXPECT_EQ(get_float(m, NqMEASUREA_ArrowSize), arrow0);
        EXPECT_EQ(get_float(m, NqMEASUREA_Threshold), threshold0);
        NqSetAttrs(m, NqMSRBASEA_TextSize, &v, NqMSRBASEA_Radius, &v, NqTAG_END); // the base class's sizes
        EXPECT_EQ(get_float(m, NqMSRBASEA_TextSize), text0);
        EXPECT_EQ(get_float(m, NqMSRBASEA_Radius), radius0);
    }
    NqFLOAT len = 4;
    // The direction must have outlived the refusals too: 4 along x from (1,0,0) ends at (5,0,0).
    NqSetAttrs(m, NqMEASUREA_Length, &len, NqTAG_END); // a finite length afterwards still works
    EXPECT_VEC(points_of(m)[1], (NqVECTOR{5, 0, 0}));
    NqObjectDelete(m);
}

TEST_F(DistanceMeasureTest, HandlesAndRefusedIndexes)
{
    NqOBJ *m = new_measure({1, 0, 0}, {3, 2, 0});
    auto selected = [&](int i) {
        return NqWordToInt(NqSendMsgA3(m, NqPRIMM_HANDLESELECTED, nqw(i), nullptr, nullptr));
    };
    struct Step {
        int method;
        int index;
        int value;
        bool answered;
        int after0, after1; // the two selection bytes afterwards
    };
    // The steps build on one another, so their order counts. Selecting with value 7 stores 7,
    // while selecting with 0 stores 255. Toggling turns 7 into 0 and 0 into 255, so handle 1 goes
    // 7, 0, 255. The last four name indexes other than 0 and 1 and must leave both bytes at 0.
    const Step steps[] = {
        {NqPRIMM_SELECTHANDLE, 1, 7, true, 0, 7},     {NqPRIMM_SELECTHANDLE, 0, 0, true, 255, 7},
        {NqPRIMM_TOGGLEHANDLE, 1, 0, true, 255, 0},   {NqPRIMM_TOGGLEHANDLE, 1, 0, true, 255, 255},
        {NqPRIMM_UNSELECTHANDLE, 0, 0, true, 0, 255}, {NqPRIMM_UNSELECTALLHANDLES, 0, 0, true, 0, 0},
        {NqPRIMM_SELECTHANDLE, 2, 7, false, 0, 0},    {NqPRIMM_SELECTHANDLE, -1, 7, false, 0, 0},
        {NqPRIMM_TOGGLEHANDLE, 2, 0, false, 0, 0},    {NqPRIMM_UNSELECTHANDLE, 5, 0, false, 0, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.method * 10 + s.index);
        void *answer = NqSendMsgA3(m, s.method, nqw(s.index), nqw(s.value), nullptr);
        // An accepted step answers with the object itself, a refused one with null.
        EXPECT_EQ(answer, s.answered ? m : nullptr);
        EXPECT_EQ(selected(0), s.after0);
        EXPECT_EQ(selected(1), s.after1);
    }
    // Null is also the word for 0, so an index out of range reads like an unselected handle.
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_HANDLESELECTED, nqw(2), nullptr, nullptr), nullptr);
    NqUBYTE *bytes = nullptr;
    NqGetAttrs(m, NqPRIMA_PointsSelection, &bytes, NqTAG_END);
    ASSERT_NE(bytes, nullptr);

    // Set point: only indexes 0 and 1.
    NqVECTOR p = {9, 9, 9};
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_SETPOINT, nqw(2), nullptr, &p), nullptr);
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_SETPOINT, nqw(-1), nullptr, &p), nullptr);
    EXPECT_VEC(points_of(m)[1], (NqVECTOR{3, 2, 0}));
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_SETPOINT, nqw(1), nullptr, &p), nqw(1));
    EXPECT_VEC(points_of(m)[1], p);
    // Puts the end back, since the evaluation, walk and box checks below count on (3,2,0).
    p = {3, 2, 0};
    NqSendMsgA3(m, NqPRIMM_SETPOINT, nqw(1), nullptr, &p);

    // Evaluation runs along the segment.
    for (NqFLOAT u : {0.0, 0.25, 1.0}) {
        // Linear from (1,0,0) to (3,2,0): u = 0.25 gives (1.5, 0.5, 0).
        NqVECTOR param = {u, 0, 0}, at{};
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_EVALUATE, nqw(NqSPACE_OBJECT), &param, &at), nqw(1));
        EXPECT_VEC(at, (NqVECTOR{1 + 2 * u, 2 * u, 0}));
    }

    // The handle walk hands out both points in order and stops when the hook answers 0.
    Walk all, first;
    // With a limit of 1 collect answers 0 on the first point. The walk broken off this way answers
    // null, where the complete one answers 1.
    first.stop_after = 1;
    NqTAG walk_all[] = {{NqRA_Hook, (void *)&collect}, {NqRA_HookData, &all}, {NqTAG_END, nullptr}};
    EXPECT_EQ(NqSendMsgA(m, NqPRIMM_ENUMHANDLES, walk_all), nqw(1));
    ASSERT_EQ(all.points.size(), 2u);
    EXPECT_VEC(all.points[1], (NqVECTOR{3, 2, 0}));
    EXPECT_EQ(all.indexes, (std::vector<NqINT>{0, 1}));
    NqTAG walk_one[] = {{NqRA_Hook, (void *)&collect}, {NqRA_HookData, &first}, {NqTAG_END, nullptr}};
    EXPECT_EQ(NqSendMsgA(m, NqPRIMM_ENUMHANDLES, walk_one), nullptr);
    EXPECT_EQ(first.points.size(), 1u);

    // The box holds the points; a flat axis gets 0.0001.
    NqBOUNDINGBOX box{};
    EXPECT_EQ(NqSendMsgA(m, NqPRIMM_COMPUTEBOUNDINGBOX, &box), nqw(1));
    EXPECT_EQ(box.minx, 1);
    EXPECT_EQ(box.maxx, 3);
    EXPECT_EQ(box.maxy, 2);
    // The widening goes upwards: minz stays at the points' 0 and only maxz moves.
    EXPECT_EQ(box.minz, 0);
    EXPECT_NEAR(box.maxz, 0.0001, 1e-15);

    // Before a wire class binds itself the measure names none; a bound one is remembered.
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_WIREFOROBJECT, nullptr, nullptr, nullptr), nullptr);
    // 4242 is just a number to recognise. The class is given a method but no wire class, so the
    // class id read back must be 0; clid starts at -1 so that an unanswered question would show.
    NqSetClassAttrs(NqCLID_MEASURE, NqPRIMCA_WireForObjMth, nqw(4242), NqTAG_END);
    int mth = 0, clid = -1;
    NqGetClassAttrs(NqCLID_MEASURE, NqPRIMCA_WireForObjMth, &mth, NqPRIMCA_WireForObjClass, &clid, NqTAG_END);
    EXPECT_EQ(mth, 4242);
    EXPECT_EQ(clid, 0);
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];
    NqObjectDelete(m);
}

TEST_F(DistanceMeasureTest, RayTraceFormCoversTheLine)
{
    struct Case {
        NqVECTOR p0, p1;
        NqFLOAT arrowsize, radius; // thousandths
    };
    // Makes the second case run along (1,1,1) with length 2, each component being 2 / sqrt(3).
    const NqFLOAT s = 1 / sqrt(3.0);
    const Case cases[] = {
        {{0, 0, 0}, {4, 0, 0}, 15, 1},
        {{1, 2, 3}, {1 + 2 * s, 2 + 2 * s, 3 + 2 * s}, 100, 5},
        {{0, 0, 0}, {0.02, 0, 0}, 15, 1}, // arrows cut to half the line each: no shaft
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.p1.r);
        NqHostRenderClear(rt);
        NqOBJ *m = new_measure(c.p0, c.p1);
        NqFLOAT arrow = c.arrowsize, radius = c.radius;
        NqSetAttrs(m, NqMEASUREA_ArrowSize, &arrow, NqMSRBASEA_Radius, &radius, NqMSRBASEA_Pseudo3D, nqw(0), NqTAG_END);
        ASSERT_EQ(render(m, rt), nqw(1));
        ASSERT_TRUE(balanced());
        const NqFLOAT L = dist(c.p0, c.p1), r = c.radius / 1000;
        NqVECTOR dir = minus(c.p1, c.p0);
        dir = {dir.r / L, dir.s / L, dir.t / L};
        // An arrow is as long as the line radius plus the arrow size, but at most half the line.
        // Case by case: 0.001 + 0.015 = 0.016 on a line of 4; 0.005 + 0.1 = 0.105 on a line of 2;
        // 0.016 cut to 0.01 on the line of 0.02.
        const NqFLOAT a = fmin(r + c.arrowsize / 1000, L / 2);

        // The shaft is the one tube along the line; it and the two cones cover P0 to P1.
        std::vector<NqRenderRecord> shafts, cones, disks;
        // Goes through the whole log and not just the begun surfaces, because the disks arrive as
        // compounds.
        for (const NqRenderRecord &rec : log()) {
            if (!rec.accepted) continue;
            if (rec.method == NqFRM_BEGINSURFACE && rec.clid == NqCLID_SCONE) cones.push_back(rec);
            if (rec.method == NqFRM_CREATECOMPOUND) disks.push_back(rec);
            // The text consists of tubes too, but in a plane across the line. A tube whose axis is
            // parallel to the line, in either sense, is therefore the shaft.
            if (rec.method == NqFRM_BEGINSURFACE && rec.clid == NqCLID_SCYLINDER &&
                fabs(fabs(dot(rec.vectors.at(NqSCYLA_A), dir)) - 1) < 1e-9 &&
                dist(rec.vectors.at(NqSCYLA_Center), c.p0) < L)
                shafts.push_back(rec);
        }
        // The shaft lies between the arrows' bases and is L - 2a long. With a cut to L / 2 nothing
        // is left of it; the 1e-8 keeps a rounding error from asking for a shaft there.
        if (L / 2 > a + 1e-8) {
            ASSERT_EQ(shafts.size(), 1u);
            EXPECT_VEC(shafts[0].vectors.at(NqSCYLA_Center),
                       (NqVECTOR{c.p0.r + a * dir.r, c.p0.s + a * dir.s, c.p0.t + a * dir.t}));
            EXPECT_NEAR(shafts[0].floats.at(NqSCYLA_R), r, 1e-12);
            NqFLOAT hi = -1;
            // The mask bounds the tube, so its farthest point along the line is the shaft's end: 4
            // - 0.016 = 3.984 in the first case.
            for (const NqVECTOR &q : shafts[0].mask) hi = fmax(hi, dot(minus(q, c.p0), dir));
            EXPECT_NEAR(hi, L - a, 1e-9); // the shaft ends where the end cone's base is
        } else {
            EXPECT_TRUE(shafts.empty());
        }
        ASSERT_EQ(cones.size(), 2u);
        EXPECT_VEC(cones[0].vectors.at(NqSCONEA_Center), c.p0); // apices at the ends
        EXPECT_VEC(cones[1].vectors.at(NqSCONEA_Center), c.p1);
        for (const NqRenderRecord &cone : cones) {
            // Both cones carry the same axis, although the two arrows point opposite ways.
            EXPECT_VEC(cone.vectors.at(NqSCONEA_A), dir);
            EXPECT_EQ(cone.floats.at(NqSCONEA_R), 0.5);
            // The fifth mask point is the apex, so the drawn part of the cone reaches the very end
            // of the line.
            ASSERT_EQ(cone.mask.size(), 5u);
            EXPECT_VEC(cone.mask[4], cone.vectors.at(NqSCONEA_Center));
        }
        ASSERT_EQ(disks.size(), 2u);
        EXPECT_VEC(disks[0].vectors.at(NqCDISKA_Center),
                   (NqVECTOR{c.p0.r + a * dir.r, c.p0.s + a * dir.s, c.p0.t + a * dir.t}));
        EXPECT_VEC(disks[1].vectors.at(NqCDISKA_Center),
                   (NqVECTOR{c.p1.r - a * dir.r, c.p1.s - a * dir.s, c.p1.t - a * dir.t}));
        // The length of the disk's A is its radius. A cone with R = 0.5 is a / 2 wide at the
        // distance a from its apex, so the disk closes it exactly: 0.008 for a = 0.016.
        EXPECT_NEAR(sqrt(dot(disks[0].vectors.at(NqCDISKA_A), disks[0].vectors.at(NqCDISKA_A))), a / 2, 1e-12);
        NqObjectDelete(m);
    }
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];
}

TEST_F(DistanceMeasureTest, TextIsCentredAboveTheMiddle)
{
    ASSERT_TRUE(NqRegisterUnitConversionClass(app));
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    struct Case {
        NqVECTOR p1;
        bool converted;
        const char *text; // what the converter, or without one "%g", makes of the length
    };
    // Without a converter the text has at most six significant digits: 1234567 becomes
    // 1.23457e+06, and 2 gets no decimals. The texts are 1 to 11 characters long, so the centring
    // is tried with odd and even, short and long ones.
    const Case cases[] = {
        {{1.5, 0, 0}, false, "1.5"},
        {{1234567, 0, 0}, false, "1.23457e+06"},
        {{2, 0, 0}, false, "2"},
        {{1.5, 0, 0}, true, "1.500 m"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        NqHostRenderClear(rt);
        NqOBJ *m = new_measure({0, 0, 0}, c.p1);
        NqSetAttrs(m, NqMSRBASEA_Pseudo3D, nqw(0), NqTAG_END);
        NqTAG with_converter[] = {{NqPRIMA_UnitConverter, converter}, {NqTAG_END, nullptr}};
        // The converter goes along with the rendering, chained behind the engine's tag; it is not
        // set on the measure.
        ASSERT_EQ(render(m, rt, c.converted ? with_converter : nullptr), nqw(1));
        // The text's balls: in the plane x = middle, from one to two text heights above the
        // line, across at most half the text's width each side of the middle.
        const NqFLOAT ts = 0.015, n = (NqFLOAT)strlen(c.text), mid = c.p1.r / 2;
        size_t balls = 0;
        NqFLOAT lo = 1e9, hi = -1e9;
        for (const NqRenderRecord &rec : accepted(NqFRM_BEGINSURFACE)) {
            // The distance measure uses balls for its text only, so unlike for the angle no arc
            // has to be filtered out, and the plane of each ball can be checked.
            if (rec.clid != NqCLID_SBALL) continue;
            const NqVECTOR &p = rec.vectors.at(NqSBALLA_Center);
            balls++;
            EXPECT_NEAR(p.r, mid, 1e-9);
            EXPECT_GE(p.s, ts - 1e-9);
            EXPECT_LE(p.s, 2 * ts + 1e-9);
            lo = fmin(lo, p.t);
            hi = fmax(hi, p.t);
        }
        // With no ball at all the checks inside the loop would not have run.
        EXPECT_GT(balls, 0u);
        EXPECT_GE(lo, -n * ts / 2 - 1e-9);
        EXPECT_LE(hi, n * ts / 2 + 1e-9);
        EXPECT_GT(hi - lo, (n - 1) * ts); // the characters spread across their cells
        NqObjectDelete(m);
    }
    NqObjectDelete(converter);
}

TEST_F(DistanceMeasureTest, SwitchesOnlyChooseTheSurfaceKinds)
{
    struct Case {
        NqINT flags;
        std::set<NqCLID> kinds; // of the surfaces begun and joined
        std::vector<NqCLID> render_classes;
    };
    // Switch 1 is the ray-traced form. 2 and 4 both draw particle curves and differ in the render
    // class named with them; with both on, each curve names the two classes. 0 and 8 draw nothing,
    // which is answered with 1 as well.
    const Case cases[] = {
        {1, {NqCLID_SBALL, NqCLID_SCYLINDER, NqCLID_SCONE, NqCLID_CDISK}, {}},
        {2, {NqCLID_FRPARTICLECURVE}, {NqCLID_SCANLINE}},
        {4, {NqCLID_FRPARTICLECURVE}, {NqCLID_POSTPROCESSING}},
        {7,
         {NqCLID_SBALL, NqCLID_SCYLINDER, NqCLID_SCONE, NqCLID_CDISK, NqCLID_FRPARTICLECURVE},
         {NqCLID_SCANLINE, NqCLID_POSTPROCESSING}},
        {0, {}, {}},
        {8, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        NqHostRenderClear(rt);
        NqOBJ *m = new_measure({0, 0, 0}, {3, 0, 0});
        NqSetAttrs(m, NqMSRBASEA_Flags, nqw(c.flags), NqTAG_END);
        ASSERT_EQ(render(m, rt), nqw(1));
        EXPECT_TRUE(balanced());
        std::set<NqCLID> kinds;
        for (const NqRenderRecord &rec : log()) {
            // Begun surfaces alone would miss the disks, which are created as compounds.
            if (rec.method != NqFRM_BEGINSURFACE && rec.method != NqFRM_CREATECOMPOUND) continue;
            kinds.insert(rec.clid);
            if (rec.clid == NqCLID_FRPARTICLECURVE) {
                EXPECT_EQ(rec.render_classes, c.render_classes);
            }
        }
        EXPECT_EQ(kinds, c.kinds);
        NqObjectDelete(m);
    }
}

TEST_F(DistanceMeasureTest, ParticleFormShaftAndHeads)
{
    NqOBJ *m = new_measure({0, 0, 0}, {3, 0, 0});
    NqSetAttrs(m, NqMSRBASEA_Flags, nqw(2), NqTAG_END);
    NqFLOAT zero = 0;
    // A text size of 0 keeps the text from getting in the way; the curves looked at are the last
    // three in any case.
    NqSetAttrs(m, NqMSRBASEA_TextSize, &zero, NqTAG_END);
    ASSERT_EQ(render(m, rt), nqw(1));
    std::vector<NqRenderRecord> curves = accepted(NqFRM_BEGINSURFACE);
    // Line radius 0.001 + arrow size 0.015, both at their defaults.
    const NqFLOAT a = 0.016;
    struct Expect {
        NqVECTOR from, to;
        NqFLOAT d1, d2;
    };
    // A head runs from the arrow's base to its tip, its diameter going from a / 2 = 0.008 to 0,
    // and the shaft spans what lies between the bases. The order is part of the check: shaft, head
    // at the end, head at the start.
    const Expect last3[] = {
        {{a, 0, 0}, {3 - a, 0, 0}, 0.001, 0.001}, // the shaft
        {{3 - a, 0, 0}, {3, 0, 0}, a / 2, 0},     // head at the end, tapering to its tip
        {{a, 0, 0}, {0, 0, 0}, a / 2, 0},         // head at the start
    };
    ASSERT_GE(curves.size(), 3u);
    for (int i = 0; i < 3; i++) {
        const NqRenderRecord &rec = curves[curves.size() - 3 + i];
        ASSERT_EQ(rec.points.size(), 2u);
        EXPECT_VEC((NqVECTOR{rec.points[0].x, rec.points[0].y, rec.points[0].z}), last3[i].from);
        EXPECT_VEC((NqVECTOR{rec.points[1].x, rec.points[1].y, rec.points[1].z}), last3[i].to);
        EXPECT_NEAR(rec.floats.at(NqFPCUA_Diameter1), last3[i].d1, 1e-12);
        EXPECT_NEAR(rec.floats.at(NqFPCUA_Diameter2), last3[i].d2, 1e-12);
        // Two points take 2 + 2 = 4 knots, here i / 3 and so reaching 1, unlike the i / 5 up to
        // 0.8 of the angle measure's three-point curve.
        EXPECT_EQ(rec.knots, (std::vector<NqFLOAT>{0, 1.0 / 3, 2.0 / 3, 1}));
    }
    NqObjectDelete(m);
}

TEST_F(DistanceMeasureTest, PseudoThreeDKeepsSizesInViewSpace)
{
    // A view that doubles the scene: the line radius and the arrows halve in the scene.
    NqMATRIX V;
    NqMxScale(V, 2, 2, 2);
    NqTAG view[] = {{NqPRIMA_Matrix, V}, {NqTAG_END, nullptr}};
    NqOBJ *m = new_measure({0, 0, 0}, {4, 0, 0});
    ASSERT_EQ(render(m, rt, view), nqw(1));
    // Half of the line radius 0.001, and half of the arrow size 0.015 plus that radius: an arrow
    // of 0.008 in the scene, which is 0.016 in the view.
    const NqFLOAT r = 0.0005, a = 0.0075 + r;
    std::vector<NqRenderRecord> cones, tubes;
    size_t text_balls = 0;
    for (const NqRenderRecord &rec : accepted(NqFRM_BEGINSURFACE)) {
        if (rec.clid == NqCLID_SCONE) cones.push_back(rec);
        if (rec.clid == NqCLID_SCYLINDER) tubes.push_back(rec);
        if (rec.clid != NqCLID_SBALL) continue;
        // The text "4" is laid out in view space above the middle and brought back: half a
        // text height to one above the line, across half a character's width at the middle.
        const NqVECTOR &p = rec.vectors.at(NqSBALLA_Center);
        // The text is 0.015 high in the view and so 0.0075 in the scene. It runs along x with z =
        // 0 here, whereas with pseudo-3D off it stands in the plane x = middle.
        const NqFLOAT ts = 0.015;
        text_balls++;
        EXPECT_GE(p.s, ts / 2 - 1e-12);
        EXPECT_LE(p.s, ts + 1e-12);
        EXPECT_LE(fabs(p.r - 2), ts / 4 + 1e-12);
        EXPECT_NEAR(p.t, 0, 1e-12);
    }
    EXPECT_GT(text_balls, 0u);
    ASSERT_EQ(cones.size(), 2u);
    ASSERT_FALSE(tubes.empty());
    for (const NqRenderRecord &t : tubes) EXPECT_NEAR(t.floats.at(NqSCYLA_R), r, 1e-12);
    // The shaft is drawn after the text, so it is the last tube. Its centre is the arrow's length,
    // 0.008, away from the start.
    EXPECT_VEC(tubes.back().vectors.at(NqSCYLA_Center), (NqVECTOR{a, 0, 0})); // the shaft starts after the arrow
    NqObjectDelete(m);
}

TEST_F(DistanceMeasureTest, RefusingEngineMakesRenderingAnswerZero)
{
    NqOBJ *m = new_measure({0, 0, 0}, {3, 0, 0});
    // 3 = 1 + 2 draws the ray-traced and the particle form, so the refusals below fall into both.
    NqSetAttrs(m, NqMSRBASEA_Flags, nqw(3), NqTAG_END);
    ASSERT_EQ(render(m, rt), nqw(1));
    const int messages = (int)log().size();
    // Refuses each message of a complete rendering in turn. An answer of 1 for some n would mean
    // that the refusal of that message was passed over.
    for (int n = 1; n <= messages; n++) {
        SCOPED_TRACE(n);
        NqHostRenderClear(rt);
        NqHostRenderRefuse(rt, n);
        EXPECT_EQ(render(m, rt), nullptr);
        EXPECT_TRUE(balanced());
    }
    NqObjectDelete(m);
}

TEST_F(DistanceMeasureTest, RecordSavesAndLoadsThroughAFile)
{
    NqOBJ *m = new_measure({1, 2, 3}, {4, 5, 6});
    NqFLOAT arrow = 30, threshold = 0.5, size = 40;
    // None of these values is a default (15, 0.95, 15 and 9), so a field that is not saved or not
    // read back shows.
    NqSetAttrs(m, NqMEASUREA_ArrowSize, &arrow, NqMEASUREA_Threshold, &threshold, NqMSRBASEA_TextSize, &size,
               NqMSRBASEA_Flags, nqw(6), NqTAG_END);
    NqOBJ *w = open_file("d.rec", "wb");
    ASSERT_EQ(NqObjectSave(m, NqRA_FileObject, w, NqTAG_END), nqw(1));
    // The file object goes first, so that read_bytes sees the finished file.
    NqObjectDelete(w);
    NqObjectDelete(m);
    const std::vector<unsigned char> bytes = read_bytes("d.rec");
    std::vector<unsigned char> own;
    put_vector(own, {1, 2, 3});
    put_vector(own, {4, 5, 6});
    put_float(own, 30);
    put_float(own, 0.5);
    // Guards the iterator arithmetic below, which steps back from the end of the buffer and must
    // not leave it.
    ASSERT_GE(bytes.size(), BASE_FIELDS + OWN_FIELDS);
    EXPECT_EQ(std::vector<unsigned char>(bytes.end() - OWN_FIELDS, bytes.end()), own);

    NqOBJ *back = load("d.rec");
    ASSERT_NE(back, nullptr);
    EXPECT_VEC(points_of(back)[0], (NqVECTOR{1, 2, 3}));
    EXPECT_VEC(points_of(back)[1], (NqVECTOR{4, 5, 6}));
    EXPECT_EQ(get_float(back, NqMEASUREA_ArrowSize), 30);
    EXPECT_EQ(get_float(back, NqMEASUREA_Threshold), 0.5);
    EXPECT_EQ(get_float(back, NqMSRBASEA_TextSize), 40);
    EXPECT_EQ(get_int(back, NqMSRBASEA_Flags), 6);
    NqObjectDelete(back);
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];

    expect_every_cut_refused(bytes);
}

// A record whose ends, sizes or base sizes are NaN loads with the values a new measure has.
TEST_F(DistanceMeasureTest, NonFiniteFieldsOfARecordKeepTheNewMeasuresValues)
{
    NqOBJ *m = new_measure({1, 2, 3}, {4, 5, 6});
    NqOBJ *w = open_file("d.rec", "wb");
    ASSERT_EQ(NqObjectSave(m, NqRA_FileObject, w, NqTAG_END), nqw(1));
    NqObjectDelete(w);
    NqObjectDelete(m);
    std::vector<unsigned char> bytes = read_bytes("d.rec");
    ASSERT_GE(bytes.size(), BASE_FIELDS + OWN_FIELDS);
    // The eight bytes read the same from both ends. 0x7ff8 sets all the exponent bits and one
    // mantissa bit, which makes a NaN whichever end is the high one.
    const unsigned char nan_bytes[8] = {0x7f, 0xf8, 0, 0, 0, 0, 0xf8, 0x7f}; // NaN in either byte order
    const size_t own = bytes.size() - OWN_FIELDS, base = own - BASE_FIELDS;
    // own + 32 is the middle coordinate of the second point (24 bytes of the first + 8), own + 48
    // the arrow size and own + 56 the threshold. base + 1 and base + 9 are the text size and the
    // radius, behind the byte of switches.
    for (size_t at : {own + 32, own + 48, own + 56, base + 1, base + 9}) memcpy(&bytes[at], nan_bytes, 8);
    write_bytes("nan.rec", bytes);
    NqOBJ *fresh = new_measure({0, 0, 0}, {1, 0, 0});
    NqOBJ *back = load("nan.rec");
    ASSERT_NE(back, nullptr);
    // The start was saved as a good (1,2,3), yet the new measure's start is expected: one bad
    // coordinate has both points dropped together.
    EXPECT_VEC(points_of(back)[0], points_of(fresh)[0]);
    EXPECT_VEC(points_of(back)[1], points_of(fresh)[1]);
    for (NqINT tag : {NqMEASUREA_ArrowSize, NqMEASUREA_Threshold, NqMSRBASEA_TextSize, NqMSRBASEA_Radius})
        EXPECT_EQ(get_float(back, tag), get_float(fresh, tag)) << tag;
    NqObjectDelete(back);
    NqObjectDelete(fresh);
}

// A record cut short is refused whole: the measure it was read into keeps its points and sizes,
// the fields read before the cut included.
TEST_F(DistanceMeasureTest, ACutRecordLeavesTheMeasureAsItWas)
{
    // Comes to 17 bytes of the base + 48 of points + 8 for the arrow size = 73, where a whole
    // record has 81.
    std::vector<unsigned char> record = {6}; // the base's switches, text size and radius
    put_float(record, 20);
    put_float(record, 2);
    put_vector(record, {1, 1, 1});
    put_vector(record, {2, 3, 4});
    put_float(record, 25); // the arrow size; the threshold is cut off
    write_bytes("cut.rec", record);
    NqOBJ *m = new_measure({0, 0, 0}, {1, 0, 0});
    // 11 is neither the default 15 nor the record's 25, so it tells an untouched value from one
    // that was reset or read.
    const NqFLOAT arrow = 11;
    NqSetAttrs(m, NqMEASUREA_ArrowSize, &arrow, NqTAG_END);
    NqOBJ *f = open_file("cut.rec", "rb");
    // The message is sent directly and the bytes have no header, so the test supplies the versions
    // itself: each entry is a class id + 1 with the version as its value. Version 2 selects the
    // current layout, in which the base's fields come first.
    NqTAG versions[] = {
        {(NqINT)NqCLID_MEASUREBASE + 1, nqw(0)}, {(NqINT)NqCLID_MEASURE + 1, nqw(2)}, {NqTAG_END, nullptr}};
    NqTAG tags[] = {{NqRA_FileObject, f}, {NqRA_ClidVersionTagList, versions}, {NqTAG_END, nullptr}};
    EXPECT_EQ(NqSendMsgA(m, NqRM_READ, tags), nullptr);
    NqObjectDelete(f);
    EXPECT_VEC(points_of(m)[0], (NqVECTOR{0, 0, 0}));
    EXPECT_VEC(points_of(m)[1], (NqVECTOR{1, 0, 0}));
    EXPECT_EQ(get_float(m, NqMEASUREA_ArrowSize), 11);
    EXPECT_EQ(get_float(m, NqMEASUREA_Threshold), 0.95);
    // The base's 17 bytes are complete in the file, so a reader that stored them at once would
    // leave 20 and 6 here. The base's part must hold back until the whole record has been read, or
    // be undone.
    EXPECT_EQ(get_float(m, NqMSRBASEA_TextSize), 15);
    EXPECT_EQ(get_int(m, NqMSRBASEA_Flags), 9);
    NqObjectDelete(m);
}

TEST_F(DistanceMeasureTest, OlderRecordsAndRefusedOnes)
{
    NqOBJ *m = new_measure({0, 0, 0}, {1, 0, 0});
    NqOBJ *w = open_file("d.rec", "wb");
    ASSERT_EQ(NqObjectSave(m, NqRA_FileObject, w, NqTAG_END), nqw(1));
    NqObjectDelete(w);
    NqObjectDelete(m);
    const std::vector<unsigned char> saved = read_bytes("d.rec");
    // What precedes the last 17 + 64 = 81 bytes. It still holds the primitive's fields, so only
    // the measure's part is written anew below.
    const std::vector<unsigned char> header(saved.begin(), saved.end() - BASE_FIELDS - OWN_FIELDS);

    struct Case {
        const char *what;
        int version;
        bool loads;
    };
    // The class stands at version 2, so 3 is a layout it cannot know; it is to be refused with an
    // error even though the bytes are those of version 0.
    const Case cases[] = {{"version 0", 0, true}, {"version 1", 1, true}, {"newer version 3", 3, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearErrors();
        // Versions 0 and 1 have no base record; their text size sits among the fields.
        std::vector<unsigned char> b = header;
        set_header_version(b, NqCLID_MEASURE, c.version);
        put_vector(b, {1, 1, 1});
        put_vector(b, {2, 3, 4});
        b.push_back(0x55);                    // ignored
        put_float(b, 25);                     // arrow size
        put_float(b, 33);                     // text size
        put_float(b, 0.7);                    // threshold
        // Makes 73 bytes for version 0 and 81 for version 1. The latter is just as long as the
        // current fields with their base, so the version and not the length has to tell the
        // layouts apart.
        if (c.version == 1) put_float(b, 99); // ignored
        write_bytes("old.rec", b);
        NqOBJ *back = load("old.rec");
        ASSERT_EQ(back != nullptr, c.loads);
        if (!back) {
            EXPECT_FALSE(real_errors().empty());
            continue;
        }
        EXPECT_VEC(points_of(back)[1], (NqVECTOR{2, 3, 4}));
        EXPECT_EQ(get_float(back, NqMEASUREA_ArrowSize), 25);
        EXPECT_EQ(get_float(back, NqMEASUREA_Threshold), 0.7);
        EXPECT_EQ(get_float(back, NqMSRBASEA_TextSize), 33);
        EXPECT_EQ(get_float(back, NqMSRBASEA_Radius), 1); // the base's default
        EXPECT_EQ(get_int(back, NqMSRBASEA_Flags), 9);
        NqObjectDelete(back);
        // Every shorter old record fails too.
        expect_every_cut_refused(b, header.size());
    }

    // A READ without a version table does not guess the layout.
    clearErrors();
    std::vector<unsigned char> fields;
    put_vector(fields, {5, 5, 5});
    put_vector(fields, {6, 6, 6});
    put_float(fields, 1);
    put_float(fields, 1);
    write_bytes("fields.rec", fields);
    // The end (1,0,0) differs from the (6,6,6) in the file, so taking over the fields would show.
    NqOBJ *target = new_measure({0, 0, 0}, {1, 0, 0});
    NqOBJ *f = open_file("fields.rec", "rb");
    NqTAG tags[] = {{NqRA_FileObject, f}, {NqTAG_END, nullptr}};
    EXPECT_EQ(NqSendMsgA(target, NqRM_READ, tags), nullptr);
    EXPECT_VEC(points_of(target)[1], (NqVECTOR{1, 0, 0}));
    EXPECT_FALSE(real_errors().empty());
    NqObjectDelete(f);
    NqObjectDelete(target);
}

TEST_F(DistanceMeasureTest, AbsoluteSpaceAndTransformations)
{
    // The object's space: doubled and moved 10 along x.
    NqMATRIX space, scale;
    NqMxTranslate(space, 10, 0, 0);
    NqMxScale(scale, 2, 2, 2);
    // A point is first doubled and then moved: (3,0,0) goes to 3 x 2 + 10 = 16. The other order
    // would give (3 + 10) x 2 = 26.
    NqMxConcat(space, space, scale);
    NqOBJ *m = new_measure({0, 0, 0}, {1, 0, 0});
    NqSetAttrs(m, NqPRIMA_Matrix, space, NqTAG_END);
    // Length counts in absolute space: the line is 1 long in the object's own space and 2 outside
    // it. Setting 6 therefore puts the end at 3.
    EXPECT_NEAR(get_float(m, NqMEASUREA_Length), 2, 1e-12);
    NqFLOAT len = 6;
    NqSetAttrs(m, NqMEASUREA_Length, &len, NqTAG_END);
    EXPECT_VEC(points_of(m)[1], (NqVECTOR{3, 0, 0}));
    NqVECTOR at{}, param = {1, 0, 0};
    NqSendMsgA3(m, NqPRIMM_EVALUATE, nqw(NqSPACE_ABSOLUTE), &param, &at);
    EXPECT_VEC(at, (NqVECTOR{16, 0, 0}));

    ASSERT_EQ(render(m, rt), nqw(1));
    std::vector<NqVECTOR> apices;
    for (const NqRenderRecord &rec : accepted(NqFRM_BEGINSURFACE))
        if (rec.clid == NqCLID_SCONE) apices.push_back(rec.vectors.at(NqSCONEA_Center));
    ASSERT_EQ(apices.size(), 2u);
    // The surfaces reach the engine in absolute coordinates: 0 x 2 + 10 and 3 x 2 + 10.
    EXPECT_VEC(apices[0], (NqVECTOR{10, 0, 0}));
    EXPECT_VEC(apices[1], (NqVECTOR{16, 0, 0}));

    struct Case {
        const char *what;
        int flags;
        NqVECTOR shift;  // absolute
        NqVECTOR p0, p1; // object space afterwards
    };
    // The shifts are absolute and halve in the object's space: 5 along y becomes 2.5 and 4 along z
    // becomes 2. The second case starts from the result of the first, which is why its points keep
    // the 2.5.
    const Case cases[] = {
        {"whole", NqPRTRF_OBJECT, {0, 5, 0}, {0, 2.5, 0}, {3, 2.5, 0}},
        {"selected end only", NqPRTRF_POINTS, {0, 0, 4}, {0, 2.5, 0}, {3, 2.5, 2}},
    };
    // Selected ahead of both cases: the transformation of the object must move both points
    // regardless, that of the points only the selected end.
    NqSendMsgA3(m, NqPRIMM_SELECTHANDLE, nqw(1), nqw(1), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqPRIMTRANSFORM rec{};
        NqMxTranslate(rec.tr, c.shift.r, c.shift.s, c.shift.t);
        rec.flags = c.flags;
        rec.space = NqSPACE_ABSOLUTE;
        EXPECT_EQ(NqSendMsgA3(m, NqRM_TRANSFORM, nullptr, nullptr, &rec), nqw(1));
        EXPECT_VEC(points_of(m)[0], c.p0);
        EXPECT_VEC(points_of(m)[1], c.p1);
    }
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];
    NqObjectDelete(m);
}

namespace {

// A distance measure class of the test that notes the change, animation and wire messages a
// measure sends itself, and passes everything on.
constexpr NqCLID CLID_WATCHEDDISTANCE = 3302;

struct Sent {
    int method;
    NqINT tag; // the changed, animated or updated tag
    bool operator==(const Sent &o) const { return method == o.method && tag == o.tag; }
};

// One log shared by all watched measures and alive as long as the program, so it has to be cleared
// before each stretch that is compared.
std::vector<Sent> &sent()
{
    static std::vector<Sent> log;
    return log;
}

// The tag sits in different places. NqMM_CHANGED brings a tag list whose first ident is the tag,
// NqTTM_PREPANIMTAG a list whose first value is it, and the other two pass it as p3 itself, so p3
// may be read as a list under the first two only. A message is noted before it is passed on, so
// whatever it sets off in the superclass comes later in the log.
void *watched_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqTAG *first = (NqTAG *)p3;
    if (method == NqMM_CHANGED) sent().push_back({method, first->ident});
    if (method == NqTTM_PREPANIMTAG) sent().push_back({method, (NqINT)NqWordToInt(first->value)});
    if (method == NqTTM_CHANGEANIMATEDTAGVALUE || method == NqPRIMM_UPDATEWIRE)
        sent().push_back({method, (NqINT)NqWordToInt(p3)});
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

TEST_F(DistanceMeasureTest, ChangesAreAnnouncedAsEachAttributeSays)
{
    // The watcher derives from the distance measure, so messages the measure sends to itself pass
    // through watched_dispatch first.
    ASSERT_NE(
        NqClassCreate(NqCLID_MEASURE, CLID_WATCHEDDISTANCE, watched_dispatch, 0, NqRCA_Name, "watched", NqTAG_END),
        nullptr);
    NqFLOAT v = 3;
    NqVECTOR pts[2] = {{0, 0, 0}, {2, 0, 0}};
    const Sent prep_points = {NqTTM_PREPANIMTAG, NqPRIMA_Points},
               anim_points = {NqTTM_CHANGEANIMATEDTAGVALUE, NqPRIMA_Points},
               wire = {NqPRIMM_UPDATEWIRE, NqPRIMA_Points};
    struct Case {
        NqINT tag;
        void *value;
        std::vector<Sent> after_set; // a creation with the tag sends the same without NqMM_CHANGED
    };
    // Length is not announced as animated itself: it moves the end, so Points is prepared and
    // changed and the wire updated, while NqMM_CHANGED names Length. Arrow size and threshold are
    // animated under their own tags and leave the wire alone.
    const Case cases[] = {
        {NqMEASUREA_Length, &v, {prep_points, anim_points, wire, {NqMM_CHANGED, NqMEASUREA_Length}}},
        {NqPRIMA_Points, pts, {prep_points, anim_points, wire, {NqMM_CHANGED, NqPRIMA_Points}}},
        {NqMEASUREA_ArrowSize,
         &v,
         {{NqTTM_PREPANIMTAG, NqMEASUREA_ArrowSize},
          {NqTTM_CHANGEANIMATEDTAGVALUE, NqMEASUREA_ArrowSize},
          {NqMM_CHANGED, NqMEASUREA_ArrowSize}}},
        {NqMEASUREA_Threshold,
         &v,
         {{NqTTM_PREPANIMTAG, NqMEASUREA_Threshold},
          {NqTTM_CHANGEANIMATEDTAGVALUE, NqMEASUREA_Threshold},
          {NqMM_CHANGED, NqMEASUREA_Threshold}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        sent().clear();
        NqOBJ *m = (NqOBJ *)NqObjectCreate(CLID_WATCHEDDISTANCE, c.tag, c.value, NqTAG_END);
        ASSERT_NE(m, nullptr);
        std::vector<Sent> at_creation;
        for (const Sent &s : c.after_set)
            if (s.method != NqMM_CHANGED) at_creation.push_back(s);
        EXPECT_EQ(sent(), at_creation);
        sent().clear();
        // Sets the value that the creation already gave, so the announcements must not depend on
        // the value being a different one.
        NqSetAttrs(m, c.tag, c.value, NqTAG_END);
        EXPECT_EQ(sent(), c.after_set);
        NqObjectDelete(m);
    }
    // A transformation of the points is announced as one.
    NqOBJ *m = (NqOBJ *)NqObjectCreate(CLID_WATCHEDDISTANCE, NqTAG_END);
    // The creation has sent messages of its own kind, which are dropped so that only the
    // transformation is compared.
    sent().clear();
    NqPRIMTRANSFORM rec{};
    NqMxTranslate(rec.tr, 1, 0, 0);
    rec.flags = NqPRTRF_OBJECT;
    EXPECT_EQ(NqSendMsgA3(m, NqRM_TRANSFORM, nullptr, nullptr, &rec), nqw(1));
    // No NqPRIMM_UPDATEWIRE is expected here, unlike after setting the points, and NqMM_CHANGED
    // carries the method NqRM_TRANSFORM in the place of a tag.
    EXPECT_EQ(sent(),
              (std::vector<Sent>{{NqTTM_PREPANIMTAG, NqPRIMA_Points}, anim_points, {NqMM_CHANGED, NqRM_TRANSFORM}}));
    NqObjectDelete(m);
}

namespace {

// A version-1 record after its header, as the filer's older-version hook writes it: the
// primitive's fields, then (no base record) the fields with the text size among them.
int write_distance_v1(NqOBJ *, NqOBJ *file, void *)
{
    // The object passed in is ignored, so each measure of the scene is written with the same
    // values: 48 + 1 + 4 x 8 = 81 bytes after the primitive's part.
    std::vector<unsigned char> b;
    put_vector(b, {1, 1, 1});
    put_vector(b, {2, 3, 4});
    b.push_back(0);    // ignored
    put_float(b, 25);  // arrow size
    put_float(b, 33);  // text size
    put_float(b, 0.7); // threshold
    put_float(b, 99);  // ignored
    return rtest::write_bare_primitive(file) && write_bytes_to(file, b);
}

} // namespace

TEST_F(DistanceMeasureTest, SceneFileKeepsTheMeasures)
{
    SceneFile s(app);
    ASSERT_TRUE(s.scene && s.filer);
    NqOBJ *plain = new_measure({1, 2, 3}, {4, 5, 6});
    NqFLOAT arrow = 30, threshold = 0.5, size = 40;
    NqSetAttrs(plain, NqMEASUREA_ArrowSize, &arrow, NqMEASUREA_Threshold, &threshold, NqMSRBASEA_TextSize, &size,
               NqMSRBASEA_Flags, nqw(6), NqTAG_END);
    NqOBJ *scaled = new_measure({0, 0, 0}, {1, 0, 0});
    NqMATRIX doubled;
    NqMxScale(doubled, 2, 2, 2);
    NqSetAttrs(scaled, NqPRIMA_Matrix, doubled, NqTAG_END);
    // Added at the tail in this order, so they come back as children 0 and 1. The scene holds them
    // from here on, and the test does not delete them.
    s.add(plain);
    s.add(scaled);
    ASSERT_TRUE(s.save(path("scene.nq")));
    ASSERT_TRUE(s.load(path("scene.nq")));
    ASSERT_EQ(s.count(), 2);
    NqOBJ *a = s.child(0), *b = s.child(1);
    // A pointer other than plain shows that the load has made a new measure. plain is only
    // compared here, not used, since the load was told to replace the contents.
    ASSERT_TRUE(a && b && a != plain);
    EXPECT_VEC(points_of(a)[1], (NqVECTOR{4, 5, 6}));
    EXPECT_EQ(get_float(a, NqMEASUREA_ArrowSize), 30);
    EXPECT_EQ(get_float(a, NqMEASUREA_Threshold), 0.5);
    EXPECT_EQ(get_float(a, NqMSRBASEA_TextSize), 40);
    EXPECT_EQ(get_int(a, NqMSRBASEA_Flags), 6);
    EXPECT_NEAR(get_float(b, NqMEASUREA_Length), 2, 1e-12); // its space came back too
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];

    // A damaged file loads nothing and leaves the scene as it was.
    const std::vector<unsigned char> bytes = read_bytes("scene.nq");
    // Cuts at 0, 5, 10 bytes and so on, beginning with an empty file. Comparing the child with a
    // asks for the very same object, so a load may give up the old scene only once the new one has
    // been read whole.
    for (size_t cut = 0; cut < bytes.size(); cut += 5) {
        write_bytes("cut.nq", std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut));
        EXPECT_FALSE(s.load(path("cut.nq"))) << cut;
        EXPECT_EQ(s.count(), 2);
        EXPECT_EQ(s.child(0), a);
    }

    // A scene written by an older version of the class.
    clearErrors();
    // Makes the filer write distance measures as version 1 until it is told -1. The result is
    // asserted only after the hook is taken off, since a failing ASSERT leaves the test at once
    // and the hook would stay in force.
    NqHostFilerWriteOlder(NqCLID_MEASURE, 1, write_distance_v1, nullptr);
    const bool saved_old = s.save(path("old.nq"));
    NqHostFilerWriteOlder(NqCLID_MEASURE, -1, nullptr, nullptr);
    ASSERT_TRUE(saved_old);
    ASSERT_TRUE(s.load(path("old.nq")));
    ASSERT_EQ(s.count(), 2);
    for (int i = 0; i < 2; i++) {
        NqOBJ *old = s.child(i);
        // Both children now carry the writer's constants, whatever they held before. The radius
        // has no place in that layout, so it must come out as the default 1.
        EXPECT_VEC(points_of(old)[1], (NqVECTOR{2, 3, 4}));
        EXPECT_EQ(get_float(old, NqMEASUREA_ArrowSize), 25);
        EXPECT_EQ(get_float(old, NqMSRBASEA_TextSize), 33);
        EXPECT_EQ(get_float(old, NqMSRBASEA_Radius), 1);
    }
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];
}
