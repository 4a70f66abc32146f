// The measure base class of libnqmeasure: its defaults, names and switches, its file record,
// and the drawing functions, checked by the geometry the recording render engine received.
#include <math.h>
#include <string.h>

#include "core/nqmatrix.h"
#include "nqsystem/nqicon.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "support/measure_fixture.h"

namespace {

using MeasureBaseTest = MeasureFixture;

// Creates a bare measure with at most one attribute. Without arguments the tag list ends at its
// first entry, so the object has its defaults. The caller deletes the result.
NqOBJ *new_measure(NqINT tag = NqTAG_END, void *value = nullptr)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_MEASUREBASE, tag, value, NqTAG_END);
}

} // namespace

TEST_F(MeasureBaseTest, DefaultsNamesAndClass)
{
    NqOBJ *m = new_measure();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(get_float(m, NqMSRBASEA_TextSize), 15.0);
    EXPECT_EQ(get_float(m, NqMSRBASEA_Radius), 1.0);
    // The switches share one byte: raytrace is 1, scanline 2, post-processing 4 and Pseudo3D 8.
    // The default 9 is therefore raytrace plus Pseudo3D, as the four single switches below
    // confirm.
    EXPECT_EQ(get_int(m, NqMSRBASEA_Flags), 9);
    EXPECT_EQ(get_int(m, NqMSRBASEA_RenderRaytrace), 1);
    EXPECT_EQ(get_int(m, NqMSRBASEA_RenderScanline), 0);
    EXPECT_EQ(get_int(m, NqMSRBASEA_RenderPostProc), 0);
    EXPECT_EQ(get_int(m, NqMSRBASEA_Pseudo3D), 1);

    NqCLASS *cl = NqClassFind(NqCLID_MEASUREBASE);
    ASSERT_NE(cl, nullptr);
    EXPECT_STREQ(cl->object.name, "nqmsrbase");
    EXPECT_STREQ(cl->libraryname, "nqmeasure");
    EXPECT_EQ(cl->version, 0);
    EXPECT_STREQ(cl->description, "Measure");
    EXPECT_TRUE(NqObjectIsOfKind(m, NqCLID_PRIMITIVE));

    char name[64] = "";
    // The answer is the caller's own buffer, filled in. The shown name of the Radius attribute is
    // "Thickness", so the name in the code and the one a user sees differ.
    EXPECT_EQ(NqSendMsgA3(m, NqRM_NAMEFORTAG, nqw(NqMSRBASEA_Radius), nullptr, name), name);
    EXPECT_STREQ(name, "Thickness");
    // The descriptor starts zeroed, so the null name below means that the lookup filled in the tag
    // and the flags but no name.
    NqTAGNAME d{};
    EXPECT_EQ(NqSendMsgA3(m, NqRM_FINDTAGDESCRBYNAME, (void *)"TextSize", nullptr, &d), nqw(1));
    EXPECT_EQ(d.tag, NqMSRBASEA_TextSize);
    EXPECT_EQ(d.name, nullptr);
    EXPECT_TRUE(d.flags & NqTNF_ANIMATEABLE);

    NqOBJ *icon = nullptr;
    NqGetAttrs(m, NqRA_Icon, &icon, NqTAG_END);
    ASSERT_NE(icon, nullptr);
    NqOBJ *again = nullptr;
    NqGetAttrs(m, NqRA_Icon, &again, NqTAG_END);
    EXPECT_EQ(again, icon); // made once and kept
    NqINT width = 0;
    NqGetAttrs(icon, NqICONA_Width, &width, NqTAG_END);
    EXPECT_EQ(width, 16);
    // The streamed errors()[0] is evaluated only when the expectation fails, that is when the list
    // has an entry, so an empty list is never indexed.
    EXPECT_TRUE(errors().empty()) << errors()[0];
    NqObjectDelete(m);
}

TEST_F(MeasureBaseTest, SwitchesAndFlags)
{
    struct Case {
        NqINT tag;
        intptr_t value;
        // The whole byte is compared, not just the switch that was set, so a setter that disturbs
        // a neighbouring bit is caught.
        NqINT flags; // all switches after the set, from the defaults
    };
    // Starting from 9: raytrace off leaves 8, Pseudo3D off leaves 1, scanline on gives 9 + 2 = 0xB
    // and post-processing on gives 9 + 4 = 0xD. The scanline value 5 shows that any nonzero number
    // means on. Of 0x3F6 only 0xF6 remains.
    const Case cases[] = {
        {NqMSRBASEA_Flags, 0x1F, 0x1F},      {NqMSRBASEA_Flags, 0x3F6, 0xF6}, // low 8 bits kept
        {NqMSRBASEA_RenderRaytrace, 0, 8},   {NqMSRBASEA_Pseudo3D, 0, 1},
        {NqMSRBASEA_RenderScanline, 5, 0xB}, {NqMSRBASEA_RenderPostProc, 1, 0xD},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        NqOBJ *set = new_measure();
        NqSetAttrs(set, c.tag, nqw(c.value), NqTAG_END);
        EXPECT_EQ(get_int(set, NqMSRBASEA_Flags), c.flags);
        // The getter answers 1 or 0 and not the raw bit 8, so callers can compare with 1.
        EXPECT_EQ(get_int(set, NqMSRBASEA_Pseudo3D), (c.flags & 8) ? 1 : 0);
        NqOBJ *created = new_measure(c.tag, nqw(c.value)); // creation takes the same tags
        EXPECT_EQ(get_int(created, NqMSRBASEA_Flags), c.flags);
        NqObjectDelete(set);
        NqObjectDelete(created);
    }
    // Float attributes are passed by address, unlike the switches, whose value travels in the
    // pointer itself. Both numbers are exact in binary, so they can be compared for equality.
    NqFLOAT size = 20, radius = 2.5;
    NqOBJ *m = new_measure();
    NqSetAttrs(m, NqMSRBASEA_TextSize, &size, NqMSRBASEA_Radius, &radius, NqTAG_END);
    EXPECT_EQ(get_float(m, NqMSRBASEA_TextSize), 20);
    EXPECT_EQ(get_float(m, NqMSRBASEA_Radius), 2.5);
    EXPECT_TRUE(errors().empty()) << errors()[0];
    NqObjectDelete(m);
}

TEST_F(MeasureBaseTest, WithoutRenderSwitchesNothingIsRendered)
{
    // 0 has no switch at all and 8 has only Pseudo3D, which selects no renderer. Both render
    // messages still answer 1, because having nothing to draw is a success and must not stop the
    // caller.
    for (NqINT flags : {0, 8}) {
        NqOBJ *m = new_measure(NqMSRBASEA_Flags, nqw(flags));
        NqTAG tags[] = {{NqTAG_END, nullptr}};
        EXPECT_EQ(NqSendMsgA(m, NqPRIMM_RENDER, tags), nqw(1));
        EXPECT_EQ(NqSendMsgA(m, NqPRIMM_RENDERSURFACES, tags), nqw(1));
        NqObjectDelete(m);
    }
    EXPECT_TRUE(log().empty());
}

TEST_F(MeasureBaseTest, CylinderCoversBaseToEnd)
{
    struct Case {
        NqVECTOR base, axis;
        NqFLOAT len, radius;
    };
    // Each component is 1/sqrt(3), so the diagonal axis has length 1. The distances along the axis
    // below are plain dot products and hold only for a unit axis.
    const NqFLOAT s = 1 / sqrt(3.0);
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, 2, 0.1},
        {{1, 2, 3}, {0, 1, 0}, 0.5, 0.01},
        {{-1, 0, 4}, {s, s, s}, 3, 0.2},
    };
    for (const Case &c : cases) {
        // The engine's log adds up over calls, so it is emptied for each case before the surfaces
        // are counted.
        NqHostRenderClear(rt);
        NqVECTOR base = c.base, axis = c.axis;
        ASSERT_EQ(render_cylinder(rt, &base, &axis, c.len, c.radius, nullptr), 1);
        ASSERT_TRUE(balanced());
        auto surfaces = accepted(NqFRM_BEGINSURFACE);
        ASSERT_EQ(surfaces.size(), 1u);
        const NqRenderRecord &cyl = surfaces[0];
        EXPECT_EQ(cyl.clid, NqCLID_SCYLINDER);
        EXPECT_VEC(cyl.vectors.at(NqSCYLA_Center), c.base);
        EXPECT_VEC(cyl.vectors.at(NqSCYLA_A), c.axis);
        EXPECT_EQ(cyl.floats.at(NqSCYLA_R), c.radius);
        // The mask is a box around the piece: along the axis from 0 to len, across it as wide
        // as the tube.
        ASSERT_EQ(cyl.mask.size(), 8u);
        // Start values beyond any corner, so that the first corner sets both ends of the range.
        NqFLOAT lo = 1e9, hi = -1e9;
        for (const NqVECTOR &p : cyl.mask) {
            NqVECTOR d = minus(p, c.base);
            NqFLOAT along = dot(d, c.axis);
            lo = fmin(lo, along);
            hi = fmax(hi, along);
            // Taking the part along the axis out of d leaves the distance from the axis. The
            // corners of a square around a circle of radius r lie r * sqrt(2) away, about 0.141
            // for r = 0.1.
            NqVECTOR across = plus(d, c.axis, -along);
            EXPECT_NEAR(sqrt(dot(across, across)), c.radius * sqrt(2.0), 1e-9);
        }
        EXPECT_NEAR(lo, 0, 1e-9);
        EXPECT_NEAR(hi, c.len, 1e-9);
        auto slices = accepted(NqFRM_BEGINVOLUME);
        ASSERT_EQ(slices.size(), 1u);
        EXPECT_EQ(slices[0].clid, NqCLID_VSLICE);
        EXPECT_VEC(slices[0].vectors.at(NqVSLA_Center), c.base);
        // The slice starts at the base and its direction carries the length: for the first case
        // the direction is (2, 0, 0). An unscaled axis would cut the tube at length 1.
        EXPECT_VEC(plus(c.base, slices[0].vectors.at(NqVSLA_Direction)), plus(c.base, c.axis, c.len));
    }
    NqHostRenderClear(rt);
    NqVECTOR o = {0, 0, 0}, x = {1, 0, 0};
    // A length of zero, next to zero or below zero sends no message and still answers 1, so an
    // outline with coinciding points goes on being drawn.
    for (NqFLOAT len : {0.0, 1e-12, -1.0}) EXPECT_EQ(render_cylinder(rt, &o, &x, len, 1, nullptr), 1);
    EXPECT_TRUE(log().empty());
}

TEST_F(MeasureBaseTest, SurfacesCarryTheCallersTags)
{
    NqVECTOR c = {1, 2, 3}, x = {1, 0, 0};
    // A made-up tag placed well away from the mask tag. The surfaces do not set it themselves, so
    // finding 77 in both records proves that the caller's list was passed along.
    NqTAG extra[] = {{NqSURFA_MaskPoints + 1000, nqw(77)}, {NqTAG_END, nullptr}};
    ASSERT_EQ(render_sphere(rt, &c, 0.5, extra), 1);
    ASSERT_EQ(render_cylinder(rt, &c, &x, 1, 0.5, extra), 1);
    auto surfaces = accepted(NqFRM_BEGINSURFACE);
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces[0].clid, NqCLID_SBALL);
    EXPECT_VEC(surfaces[0].vectors.at(NqSBALLA_Center), c);
    EXPECT_EQ(surfaces[0].floats.at(NqSBALLA_R), 0.5);
    for (const NqRenderRecord &r : surfaces) EXPECT_EQ(r.words.at(NqSURFA_MaskPoints + 1000), 77);
    EXPECT_TRUE(balanced());
}

namespace {

// A render record mapping glyph point (x, y) to (x + 10, y + 20, 5).
void shifted(nqrendercurvedata &cd, NqOBJ *rt, int flags)
{
    // Only the matrix, engine, radius and flags are set below; whatever else the record holds has
    // to be zero and not stack garbage.
    memset(&cd, 0, sizeof cd);
    NqMxTranslate(cd.A, 10, 20, 5);
    cd.rt = rt;
    cd.radius = 0.05;
    cd.flags = flags;
}

} // namespace

TEST_F(MeasureBaseTest, TubeOutlineJoinsItsPoints)
{
    struct Case {
        std::vector<NqFLOAT> xy;
        size_t balls; // a ball at every point after the first, and at the first unless closed
    };
    // The closed triangle has 4 points and so 3 tubes; its last ball falls on the first point and
    // rounds that joint too. The open outline has 2 tubes, with balls at both ends and at the
    // corner.
    const Case cases[] = {
        {{0, 0, 1, 0, 1, 1, 0, 0}, 3}, // closed triangle
        {{0, 0, 1, 0, 1, 1}, 3},       // open: a ball at the first point too
        {{0.5, 0.5}, 0},               // a single point: no segment
    };
    for (const Case &c : cases) {
        NqHostRenderClear(rt);
        nqrendercurvedata cd;
        shifted(cd, rt, NqMEF_RENDERRAYTRACE);
        std::vector<NqFLOAT> xy = c.xy;
        const NqINT cnt = (NqINT)xy.size() / 2;
        // The third argument shifts the glyph along x before the matrix is applied. A shift of 2
        // and a translation of 10 put x = 0 at 12, which is where the 12 in the expected points
        // comes from.
        ASSERT_EQ(render_text_curve(xy.data(), cnt, 2, &cd), 1);
        EXPECT_TRUE(balanced());
        size_t balls = 0, tubes = 0;
        // The expected start of the next tube. It is moved on after each tube, so the check also
        // covers the order in which the tubes are sent.
        NqVECTOR expect_base = {c.xy[0] + 12, c.xy[1] + 20, 5};
        for (const NqRenderRecord &r : accepted(NqFRM_BEGINSURFACE)) {
            if (r.clid == NqCLID_SBALL) {
                balls++;
                EXPECT_EQ(r.floats.at(NqSBALLA_R), 0.05);
            } else if (r.clid == NqCLID_SCYLINDER) {
                // Each tube starts where the previous ended, at the next glyph point.
                EXPECT_VEC(r.vectors.at(NqSCYLA_Center), expect_base);
                tubes++;
                // tubes has just been counted up, so it is now the index of the point where this
                // tube ends.
                NqVECTOR next = {c.xy[2 * tubes] + 12, c.xy[2 * tubes + 1] + 20, 5};
                expect_base = next;
            }
        }
        EXPECT_EQ(balls, c.balls);
        // One tube fewer than points; for the single point that is 0, which matches the absence of
        // balls.
        EXPECT_EQ(tubes, (size_t)cnt - 1);
    }
}

TEST_F(MeasureBaseTest, CurveOutlineBuffersAndRenderClasses)
{
    // A closed outline drops its repeated last point, so 99 points give 98 control points. The
    // order is 2: an open curve has width + 2 knots (98 and 100), a closed one has one more (98
    // and 101, or 4 and 7).
    struct Case {
        int flags;
        int points;  // outline points given
        bool closed; // first and last coincide
        int width;   // control points emitted
        int knots;
        std::vector<NqCLID> classes;
    };
    const Case cases[] = {
        {NqMEF_RENDERSCANLINE, 99, true, 98, 101, {NqCLID_SCANLINE}}, // allocated buffers
        {NqMEF_RENDERPOSTPR, 98, false, 98, 100, {NqCLID_POSTPROCESSING}},
        {NqMEF_RENDERSCANLINE | NqMEF_RENDERPOSTPR, 5, true, 4, 7, {742, 250}},
        {NqMEF_RENDERSCANLINE, 2, true, 2, 4, {NqCLID_SCANLINE}}, // two points are never closed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.points);
        NqHostRenderClear(rt);
        std::vector<NqFLOAT> xy;
        for (int i = 0; i < c.points; i++) {
            // Points on the unit circle 0.06 radians apart. Even 99 of them span only 5.88
            // radians, less than a full turn, so the ends do not meet unless the test makes them.
            xy.push_back(cos(i * 0.06));
            xy.push_back(sin(i * 0.06));
        }
        if (c.closed) {
            // The first point is copied exactly, since a closed outline is one whose ends
            // coincide.
            xy[2 * (c.points - 1)] = xy[0];
            xy[2 * (c.points - 1) + 1] = xy[1];
        }
        nqrendercurvedata cd;
        shifted(cd, rt, c.flags);
        // A shift of 1 here, so with the translation of 10 the expected x is the glyph's x + 11.
        ASSERT_EQ(render_text_curve(xy.data(), c.points, 1, &cd), 1);
        EXPECT_TRUE(balanced());
        auto surfaces = accepted(NqFRM_BEGINSURFACE);
        ASSERT_EQ(surfaces.size(), 1u);
        const NqRenderRecord &r = surfaces[0];
        EXPECT_EQ(r.clid, NqCLID_FRPARTICLECURVE);
        EXPECT_EQ(r.words.at(NqFPCUA_Width), c.width);
        EXPECT_EQ(r.words.at(NqFPCUA_Order), 2);
        // Derived from the width and not from c.closed: the pair of coinciding points is marked
        // closed in the table, yet it keeps both points and must be reported as open.
        const bool closed = c.width < c.points;
        EXPECT_EQ(r.words.at(NqFPCUA_Closed), closed ? 1 : 0);
        EXPECT_EQ(r.words.at(NqFPCUA_RenderUV), 1);
        EXPECT_EQ(r.floats.at(NqFPCUA_Diameter1), 0.05);
        EXPECT_EQ(r.floats.at(NqFPCUA_Diameter2), 0.05);
        EXPECT_EQ(r.render_classes, c.classes);
        ASSERT_EQ((int)r.knots.size(), c.knots);
        // Evenly spaced knots from -1 upwards that stop short of 0: four knots are -1, -0.75, -0.5
        // and -0.25.
        for (int i = 0; i < c.knots; i++) EXPECT_NEAR(r.knots[i], (NqFLOAT)i / c.knots - 1, 1e-12);
        ASSERT_EQ((int)r.points.size(), c.width);
        for (int i = 0; i < c.width; i++) {
            EXPECT_NEAR(r.points[i].x, xy[2 * i] + 11, 1e-12);
            EXPECT_NEAR(r.points[i].y, xy[2 * i + 1] + 20, 1e-12);
            EXPECT_NEAR(r.points[i].z, 5, 1e-12);
            EXPECT_EQ(r.points[i].w, 1);
        }
    }
    // Both kinds of switches draw both forms.
    NqHostRenderClear(rt);
    // Two different points make an open line, so the tube form is ball, tube, ball. The curve must
    // follow as a fourth surface, which also fixes the order of the two forms.
    NqFLOAT line[] = {0, 0, 1, 0};
    nqrendercurvedata cd;
    shifted(cd, rt, NqMEF_RENDERRAYTRACE | NqMEF_RENDERSCANLINE);
    ASSERT_EQ(render_text_curve(line, 2, 0, &cd), 1);
    std::vector<NqCLID> kinds;
    for (const NqRenderRecord &r : accepted(NqFRM_BEGINSURFACE)) kinds.push_back(r.clid);
    EXPECT_EQ(kinds, (std::vector<NqCLID>{NqCLID_SBALL, NqCLID_SCYLINDER, NqCLID_SBALL, NqCLID_FRPARTICLECURVE}));
}

TEST_F(MeasureBaseTest, RefusingEngineStopsDrawingAndEndsTheOpenSurface)
{
    NqVECTOR o = {0, 0, 0}, x = {1, 0, 0};
    // A cylinder sends four messages; a ball two; a tube outline of a closed triangle 3 x 6.
    for (int n = 1; n <= 4; n++) {
        SCOPED_TRACE(n);
        NqHostRenderClear(rt);
        NqHostRenderRefuse(rt, n);
        EXPECT_EQ(render_cylinder(rt, &o, &x, 1, 0.1, nullptr), 0);
        EXPECT_TRUE(balanced());
    }
    for (int n = 1; n <= 2; n++) {
        NqHostRenderClear(rt);
        NqHostRenderRefuse(rt, n);
        EXPECT_EQ(render_sphere(rt, &o, 1, nullptr), 0);
        EXPECT_TRUE(balanced());
    }
    NqFLOAT triangle[] = {0, 0, 1, 0, 1, 1, 0, 0};
    // Each of the three segments is a tube of four messages and a ball of two, which makes 18.
    // With 19 nothing would be refused and the outline would succeed.
    for (int n = 1; n <= 18; n++) {
        SCOPED_TRACE(n);
        NqHostRenderClear(rt);
        NqHostRenderRefuse(rt, n);
        nqrendercurvedata cd;
        shifted(cd, rt, NqMEF_RENDERRAYTRACE);
        EXPECT_EQ(render_text_curve(triangle, 4, 0, &cd), 0);
        EXPECT_TRUE(balanced());
        // Nothing but the ending of the open surface follows the refusal.
        size_t refused = 0;
        while (log()[refused].accepted) refused++;
        for (size_t i = refused + 1; i < log().size(); i++) EXPECT_EQ(log()[i].method, NqFRM_ENDSURFACE);
    }
    // The curve form has its own error path, so its first two messages are refused separately.
    for (int n = 1; n <= 2; n++) {
        NqHostRenderClear(rt);
        NqHostRenderRefuse(rt, n);
        nqrendercurvedata cd;
        shifted(cd, rt, NqMEF_RENDERPOSTPR);
        EXPECT_EQ(render_text_curve(triangle, 4, 0, &cd), 0);
    }
}

namespace {

// The class's own fields as they follow the primitive's in a record.
std::vector<unsigned char> fields(unsigned char flags, NqFLOAT textsize, NqFLOAT radius)
{
    // One flag byte followed by two 8-byte floats, 17 bytes without padding. The floats begin at
    // offsets 1 and 9, which are not aligned, hence memcpy instead of a cast.
    std::vector<unsigned char> b(17);
    b[0] = flags;
    memcpy(&b[1], &textsize, 8);
    memcpy(&b[9], &radius, 8);
    return b;
}

} // namespace

TEST_F(MeasureBaseTest, RecordSavesAndLoadsThroughAFile)
{
    NqFLOAT size = 20, radius = 2;
    // Flags 6, size 20 and radius 2 all differ from the defaults 9, 15 and 1, so a load that
    // skipped the fields could not pass.
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MEASUREBASE, NqMSRBASEA_Flags, nqw(6), NqMSRBASEA_TextSize, &size,
                                       NqMSRBASEA_Radius, &radius, NqTAG_END);
    NqOBJ *w = open_file("m.rec", "wb");
    ASSERT_EQ(NqObjectSave(m, NqRA_FileObject, w, NqTAG_END), nqw(1));
    // The file object is deleted before the bytes are read, so the comparison sees the finished
    // file.
    NqObjectDelete(w);
    NqObjectDelete(m);
    const std::vector<unsigned char> bytes = read_bytes("m.rec");
    ASSERT_GE(bytes.size(), 17u);
    // Only the tail is compared: what the parent classes write before it is not this class's
    // concern. Fields of 17 bytes at the very end also show that nothing is written after them.
    EXPECT_EQ(std::vector<unsigned char>(bytes.end() - 17, bytes.end()), fields(6, 20, 2)); // the fields close it

    NqOBJ *back = load("m.rec");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(get_int(back, NqMSRBASEA_Flags), 6);
    EXPECT_EQ(get_float(back, NqMSRBASEA_TextSize), 20);
    EXPECT_EQ(get_float(back, NqMSRBASEA_Radius), 2);
    NqObjectDelete(back);
    EXPECT_TRUE(errors().empty()) << errors()[0];

    // Loading also has to fail when the record ends too early, at whatever length it is cut.
    expect_every_cut_refused(bytes);
}

// A subclass's record cut short after the base's fields is refused, and the base's fields stay
// as they were: the distance, the angle and the position mark read their own fields last.
TEST_F(MeasureBaseTest, ARefusedSubclassReadLeavesTheBaseFields)
{
    const struct {
        const char *what;
        NqCLID clid;
        int version;
    } cases[] = {
        {"distance", NqCLID_MEASURE, 2}, {"angle", NqCLID_ANGLEMEASURE, 1}, {"position mark", NqCLID_POSITIONMARK, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> record = fields(6, 20, 2);
        // The 17 bytes of the base are complete and 8 more follow, so the base part can be read in
        // full and the failure comes only in the subclass's own fields.
        record.resize(record.size() + 8); // half of the first point
        write_bytes("cut.rec", record);
        // These values differ from the 20, 2 and 6 in the record. A base that stored its fields
        // before the subclass had finished reading would show here.
        NqFLOAT size = 33, radius = 7;
        NqOBJ *m = (NqOBJ *)NqObjectCreate(c.clid, NqMSRBASEA_TextSize, &size, NqMSRBASEA_Radius, &radius,
                                           NqMSRBASEA_Flags, nqw(3), NqTAG_END);
        ASSERT_NE(m, nullptr);
        NqOBJ *f = open_file("cut.rec", "rb");
        // The table is keyed by class id + 1 and gives a version for both the base and the
        // subclass, so neither is taken for a class missing from the file.
        NqTAG versions[] = {
            {(NqINT)NqCLID_MEASUREBASE + 1, nqw(0)}, {(NqINT)c.clid + 1, nqw(c.version)}, {NqTAG_END, nullptr}};
        NqTAG tags[] = {{NqRA_FileObject, f}, {NqRA_ClidVersionTagList, versions}, {NqTAG_END, nullptr}};
        EXPECT_EQ(NqSendMsgA(m, NqRM_READ, tags), nullptr);
        // The object must keep all three of its own values, not a mixture: a refused read leaves
        // no trace in the base.
        EXPECT_EQ(get_float(m, NqMSRBASEA_TextSize), 33);
        EXPECT_EQ(get_float(m, NqMSRBASEA_Radius), 7);
        EXPECT_EQ(get_int(m, NqMSRBASEA_Flags), 3);
        NqObjectDelete(f);
        NqObjectDelete(m);
    }
}

TEST_F(MeasureBaseTest, ReadNeedsAVersionTableOfAKnownVersion)
{
    struct Case {
        const char *what;
        bool table;        // a version table is given
        // With -1 the table holds an entry for the primitive class instead. The base then treats
        // the record as older than itself, reads nothing and still succeeds with its defaults.
        int version;       // the class's version in it, -1: the table does not name the class
        bool read;         // the answer
        NqINT flags_after; // the record's fields are used only when read
    };
    const Case cases[] = {
        {"version 0", true, 0, true, 6},
        {"without a table", false, 0, false, 9},
        {"newer version", true, 1, false, 9},
        {"written before the class existed", true, -1, true, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Errors are collected across cases, and each case is judged by whether it reported one,
        // so the list has to be empty at the start.
        clearErrors();
        write_bytes("fields.rec", fields(6, 20, 2));
        NqOBJ *m = new_measure();
        NqOBJ *f = open_file("fields.rec", "rb");
        NqTAG versions[] = {{(NqINT)(c.version < 0 ? NqCLID_PRIMITIVE + 1 : NqCLID_MEASUREBASE + 1), nqw(c.version)},
                            {NqTAG_END, nullptr}};
        NqTAG tags[] = {{NqRA_FileObject, f},
                        {c.table ? (NqINT)NqRA_ClidVersionTagList : (NqINT)NqTAG_IGNORE, versions},
                        {NqTAG_END, nullptr}};
        EXPECT_EQ(NqSendMsgA(m, NqRM_READ, tags) != nullptr, c.read);
        EXPECT_EQ(get_int(m, NqMSRBASEA_Flags), c.flags_after);
        // The size has to agree with the flags: 20 and 6 when the record was used, 15 and 9 when
        // it was not. A half-applied read would fail one of the two.
        EXPECT_EQ(get_float(m, NqMSRBASEA_TextSize), c.flags_after == 6 ? 20 : 15);
        // A refusal must report an error and a successful read must not, including the one that
        // found the class missing from the table.
        EXPECT_EQ(errors().empty(), c.read);
        NqObjectDelete(f);
        NqObjectDelete(m);
    }
    // Without a file object neither direction does anything.
    NqOBJ *m = new_measure();
    // A read or write without a file answers null, the same as a failed one, so callers need only
    // one check.
    NqTAG none[] = {{NqTAG_END, nullptr}};
    EXPECT_EQ(NqSendMsgA(m, NqRM_READ, none), nullptr);
    EXPECT_EQ(NqSendMsgA(m, NqRM_WRITE, none), nullptr);
    NqObjectDelete(m);
}

TEST_F(MeasureBaseTest, AssignCopiesTheRecord)
{
    NqFLOAT size = 33;
    NqOBJ *from =
        (NqOBJ *)NqObjectCreate(NqCLID_MEASUREBASE, NqMSRBASEA_Flags, nqw(4), NqMSRBASEA_TextSize, &size, NqTAG_END);
    NqOBJ *to = new_measure();
    // The source travels as the third parameter and the receiver is the copy. Flags 4 and size 33
    // are both away from the defaults, so an assignment that copied nothing would be noticed.
    NqSendMsgA3(to, NqRM_ASSIGN, nullptr, nullptr, from);
    EXPECT_EQ(get_int(to, NqMSRBASEA_Flags), 4);
    EXPECT_EQ(get_float(to, NqMSRBASEA_TextSize), 33);
    NqObjectDelete(from);
    NqObjectDelete(to);
}

namespace {

// A measure class of the test that notes the change and animation messages a measure sends
// itself, and passes everything on.
constexpr NqCLID CLID_WATCHEDMEASURE = 3301;

// One noted message, reduced to its method and the attribute it concerns, so that whole sequences
// can be compared with ==.
struct Sent {
    int method;
    NqINT tag; // the changed or animated tag
    bool operator==(const Sent &o) const { return method == o.method && tag == o.tag; }
};

// The dispatcher is a plain function without access to the test, so the log is shared static
// state; a test empties it before each sequence it wants to look at.
std::vector<Sent> &sent()
{
    static std::vector<Sent> log;
    return log;
}

void *watched_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqMM_CHANGED || method == NqTTM_PREPANIMTAG)
        sent().push_back(
            {method, ((NqTAG *)p3)->ident == NqTTA_AniTag ? NqWordToInt(((NqTAG *)p3)->value) : ((NqTAG *)p3)->ident});
    // This message carries the attribute directly as a word in p3, not in a tag list.
    if (method == NqTTM_CHANGEANIMATEDTAGVALUE) sent().push_back({method, (NqINT)NqWordToInt(p3)});
    // Noted before it is passed on, so messages sent while the superclass works come after this
    // one in the log. The class changes no behaviour, and what is seen is what a plain measure
    // sends.
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

TEST_F(MeasureBaseTest, ChangesAreAnnouncedAsEachAttributeSays)
{
    ASSERT_NE(
        NqClassCreate(NqCLID_MEASUREBASE, CLID_WATCHEDMEASURE, watched_dispatch, 0, NqRCA_Name, "watched", NqTAG_END),
        nullptr);
    NqFLOAT v = 3;
    // The expected order for an animated attribute is prepare, then the animated value, then the
    // change notice. Pseudo3D and Flags are not animated and give only the notice.
    const Sent prep_size = {NqTTM_PREPANIMTAG, NqMSRBASEA_TextSize}, changed_size = {NqMM_CHANGED, NqMSRBASEA_TextSize},
               anim_size = {NqTTM_CHANGEANIMATEDTAGVALUE, NqMSRBASEA_TextSize},
               prep_radius = {NqTTM_PREPANIMTAG, NqMSRBASEA_Radius},
               anim_radius = {NqTTM_CHANGEANIMATEDTAGVALUE, NqMSRBASEA_Radius};
    struct Case {
        NqINT tag;
        void *value;
        std::vector<Sent> after_set; // a creation with the tag sends the same without NqMM_CHANGED
    };
    const Case cases[] = {
        {NqMSRBASEA_TextSize, &v, {prep_size, anim_size, changed_size}},
        {NqMSRBASEA_Radius, &v, {prep_radius, anim_radius, {NqMM_CHANGED, NqMSRBASEA_Radius}}},
        {NqMSRBASEA_Pseudo3D, nqw(0), {{NqMM_CHANGED, NqMSRBASEA_Pseudo3D}}},
        {NqMSRBASEA_Flags, nqw(3), {{NqMM_CHANGED, NqMSRBASEA_Flags}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        sent().clear();
        // The object is created through the watching class, so messages it sends to itself during
        // creation already pass through watched_dispatch.
        NqOBJ *m = (NqOBJ *)NqObjectCreate(CLID_WATCHEDMEASURE, c.tag, c.value, NqTAG_END);
        ASSERT_NE(m, nullptr);
        std::vector<Sent> at_creation;
        // Dropping the change notices from the set sequence gives the creation sequence. For
        // Pseudo3D and Flags nothing remains, so their creation must be silent.
        for (const Sent &s : c.after_set)
            if (s.method != NqMM_CHANGED) at_creation.push_back(s);
        EXPECT_EQ(sent(), at_creation);
        // Emptied again, so that the comparison after the set does not include what the creation
        // sent.
        sent().clear();
        NqSetAttrs(m, c.tag, c.value, NqTAG_END);
        EXPECT_EQ(sent(), c.after_set);
        NqObjectDelete(m);
    }
}

TEST_F(MeasureBaseTest, FreeCacheReleasesTheClassIcon)
{
    NqOBJ *m = new_measure();
    NqOBJ *icon = nullptr;
    NqGetAttrs(m, NqRA_Icon, &icon, NqTAG_END);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(((NqOBJECT *)icon)->ref_count, 1); // the class's one reference
    // The count goes from 1 to 2 here. Without this reference the release would free the icon, and
    // a new one could land at the same address and spoil the comparison below.
    NqSendMsgA(icon, NqRM_REF, nullptr);         // the test's, so that the icon outlives the release
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_MEASUREBASE, NqRCM_FREECACHE, nullptr, nullptr, nullptr), nqw(1));
    // Back to 1: the class gave up exactly its own reference, and the one that is left is the
    // test's.
    EXPECT_EQ(((NqOBJECT *)icon)->ref_count, 1);
    NqOBJ *again = nullptr;
    NqGetAttrs(m, NqRA_Icon, &again, NqTAG_END);
    EXPECT_NE(again, icon); // made anew on the next request
    // Gives back the test's reference, the last one to the old icon.
    NqSendMsgA(icon, NqRM_UNREF, nullptr);
    NqObjectDelete(m);
}
