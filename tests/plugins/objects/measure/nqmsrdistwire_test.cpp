// The distance measure wire: its binding to the distance measure, what it draws (line, arrow
// heads, length), the view along the line drawing nothing, and its class colour.
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqunitconv.h"
#include "nqmsrwire_test.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsranglewire.h"
#include "plugins/objects/measure/nqmsrdistwire.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/measure/nqmsrposwire.h"
#include "plugins/objects/measure/nqmsrvol.h"
#include "plugins/objects/measure/nqmsrvolwire.h"
#include "support/wire_colour.h"

namespace {

// Adds only a builder to MeasureWireFixture, which supplies the draw context dc, the camera cam
// and the helpers that make a wire, draw it and read back what was recorded.
class DistanceWireTest : public MeasureWireFixture {
  protected:
    // Makes a distance measure between two end points. The caller owns it and deletes it at the
    // end of the test, after its wire.
    NqOBJ *measure(NqVECTOR a, NqVECTOR b)
    {
        NqVECTOR pts[2] = {a, b};
        return (NqOBJ *)NqObjectCreate(NqCLID_MEASURE, NqPRIMA_Points, pts, NqTAG_END);
    }
};

} // namespace

// The whole family of measure wires, registered by the plug-in.
TEST_F(DistanceWireTest, EveryMeasureWireIsAWireOfThePlugIn)
{
    struct Case {
        NqCLID clid;
        const char *name, *description;
    } cases[] = {
        {NqCLID_WIMEASURE, "nqwimeasure", "Measuring Line Wire"},
        {NqCLID_WIANGLEMEASURE, "nqwianglemeasure", "Angle Measure Wire"},
        {NqCLID_WIPOSITIONMARK, "nqwiposmark", "Position Mark Wire"},
        {NqCLID_WIVOLUMEMEASURE, "nqwivolmeasure", "Volume Measure Wire"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char *name = nullptr, *description = nullptr, *library = nullptr;
        // The strings start as null and super as -1, so an attribute the class does not answer
        // fails its comparison instead of matching by accident.
        NqINT super = -1;
        // Stops here for a class that is not registered, before attributes are asked of it.
        ASSERT_NE(NqClassFind(c.clid), nullptr);
        NqGetClassAttrs(c.clid, NqRCA_Name, &name, NqRCA_Description, &description, NqRCA_Library, &library,
                        NqRCA_SuperID, &super, NqTAG_END);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(description, c.description);
        EXPECT_STREQ(library, "nqmeasure");
        EXPECT_EQ(super, (NqINT)NqCLID_WIRE);
    }
}

// Covers each of the four measure kinds through its own wire: the render message gets no draw
// context and must answer 0.
TEST_F(DistanceWireTest, AWireThatCannotDrawAddsNothingAndAnswers0)
{
    // A distance measure takes two points and an angle measure three; the other two kinds below
    // are made without points.
    NqVECTOR two[2] = {{0, 0, 0}, {1, 0, 0}}, three[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    NqOBJ *measures[] = {
        (NqOBJ *)NqObjectCreate(NqCLID_MEASURE, NqPRIMA_Points, two, NqTAG_END),
        (NqOBJ *)NqObjectCreate(NqCLID_ANGLEMEASURE, NqPRIMA_Points, three, NqTAG_END),
        (NqOBJ *)NqObjectCreate(NqCLID_POSITIONMARK, NqTAG_END),
        (NqOBJ *)NqObjectCreate(NqCLID_VOLUMEMEASURE, NqVOLMEASA_ShowOnView, NqIntToWord(1), NqTAG_END),
    };
    for (NqOBJ *m : measures) {
        ASSERT_NE(m, nullptr);
        NqOBJ *w = wire_for(m);
        ASSERT_NE(w, nullptr);
        // Traces the class of the wire, so that a failure names which of the four refused.
        SCOPED_TRACE(((NqOBJECT *)w)->clid);
        // Without a draw context the wire base cannot draw: the measure's marks are not drawn either.
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(w, NqWIREM_RENDERGEOMETRY, NULL, NULL, NULL)), 0);
        // The fixture's context was not passed with the message, so it must still be empty.
        EXPECT_EQ(NqWireDCCount(dc), 0);
        // The wire refers to its measure through NqWIREA_Object, so the wire is deleted first here
        // and in the tests below.
        NqObjectDelete(w);
        NqObjectDelete(m);
    }
}

// Checks the binding at both ends: the measure's class names the wire class and the method that
// makes the wire, and the wire made points back at the measure with settings for a single line.
TEST_F(DistanceWireTest, TheMeasureMakesItsWireWithTheLineSettings)
{
    NqINT clid = 0, mth = 0;
    NqGetClassAttrs(NqCLID_MEASURE, NqPRIMCA_WireForObjClass, &clid, NqPRIMCA_WireForObjMth, &mth, NqTAG_END);
    EXPECT_EQ(clid, (NqINT)NqCLID_WIMEASURE);
    EXPECT_EQ(mth, NqWIMEASUREM_WIREFOROBJECT);

    NqOBJ *m = measure({0, 0, 0}, {1, 0, 0});
    NqOBJ *w = wire_for(m);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(w, NqCLID_WIMEASURE));
    NqOBJ *drawn = nullptr;
    NqGetAttrs(w, NqWIREA_Object, &drawn, NqTAG_END);
    EXPECT_EQ(drawn, m);
    // Two points along u are enough for a straight line, and with v switched off no cross lines
    // are drawn.
    EXPECT_EQ(wire_int(w, NqWIREA_DensityU), 2);
    EXPECT_EQ(wire_int(w, NqWIREA_DensityV), 1);
    EXPECT_EQ(wire_int(w, NqWIREA_DontDrawV), 1);
    EXPECT_EQ(wire_int(w, NqWIREA_DontDrawU), 0);
    NqObjectDelete(w);
    NqObjectDelete(m);
}

TEST_F(DistanceWireTest, DrawsTheLineBothArrowHeadsAndTheLength)
{
    // The ends differ by (3, 0, 4), so the length is 5 and is written as "5" without decimals.
    NqOBJ *m = measure({1, 0, 0}, {4, 0, 4});
    // Two different sizes, so that each recorded string shows which attribute it took its size
    // from.
    NqFLOAT arrow = 20, text = 30;
    NqSetAttrs(m, NqMEASUREA_ArrowSize, &arrow, NqMSRBASEA_TextSize, &text, NqTAG_END);
    NqOBJ *w = wire_for(m);
    ASSERT_EQ(draw(w), 1);

    auto polys = calls(NqWFDCM_DRAWPOLY);
    // The sizes are asserted, not just expected, because the lines after them index into the
    // results.
    ASSERT_EQ(polys.size(), 1u);
    ASSERT_EQ(polys[0]->count, 2);
    EXPECT_VEC_NEAR(polys[0]->points[0], (NqVECTOR{1, 0, 0}), 1e-12);
    EXPECT_VEC_NEAR(polys[0]->points[1], (NqVECTOR{4, 0, 4}), 1e-12);

    auto s = calls(NqWFDCM_DRAWNUMSTRING);
    ASSERT_EQ(s.size(), 3u);
    // An arrow head is the text ">" laid along the line; the second one swaps start and end so
    // that it points the other way. The length is the only centred string, and it is offset by its
    // own text size, 30.
    struct Expected {
        const char *text;
        NqVECTOR start, end;
        NqFLOAT size, offset;
        NqINT center;
    } expected[] = {
        {">", {1, 0, 0}, {4, 0, 4}, 20, 0, 0}, // arrow head at the start
        {">", {4, 0, 4}, {1, 0, 0}, 20, 0, 0}, // and at the end
        {"5", {1, 0, 0}, {4, 0, 4}, 30, 30, 1},
    };
    for (size_t i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(s[i]->text, expected[i].text);
        EXPECT_VEC_NEAR(s[i]->start, expected[i].start, 1e-12);
        EXPECT_VEC_NEAR(s[i]->end, expected[i].end, 1e-12);
        EXPECT_EQ(s[i]->size, expected[i].size);
        EXPECT_EQ(s[i]->offsety, expected[i].offset);
        EXPECT_EQ(s[i]->center, expected[i].center);
    }
    NqObjectDelete(w);
    NqObjectDelete(m);
}

TEST_F(DistanceWireTest, TheLengthIsMeasuredInAbsoluteSpace)
{
    NqOBJ *m = measure({0, 0, 0}, {1, 0, 0});
    NqMATRIX scale;
    NqMxIdentity(scale);
    // The points are 1 apart in the measure's own space, so a text of "2.5" can only come from
    // applying the matrix.
    scale[0][0] = scale[1][1] = scale[2][2] = 2.5;
    NqSetAttrs(m, NqPRIMA_Matrix, scale, NqTAG_END);
    NqOBJ *w = wire_for(m);
    ASSERT_EQ(draw(w), 1);
    EXPECT_EQ(strings(), (std::vector<std::string>{">", ">", "2.5"}));
    NqObjectDelete(w);
    NqObjectDelete(m);
}

TEST_F(DistanceWireTest, AViewAlongTheLineDrawsNothingAtAll)
{
    // The top view looks along y; the default threshold is 0.95.
    struct Case {
        const char *what;
        // The line starts at the origin, so the cosine against y is end.y / |end|: (1, 3, 0) gives
        // 3 / sqrt(10) = 0.949 and is drawn, (1, 4, 0) gives 4 / sqrt(17) = 0.970 and is not.
        NqVECTOR end;
        bool camera;
        bool drawn;
    } cases[] = {
        {"across the view", {1, 0, 0}, true, true},
        {"along the view", {0, 2, 0}, true, false},
        {"cos 0.949, below the threshold", {1, 3, 0}, true, true},
        {"cos 0.970, above it", {1, 4, 0}, true, false},
        {"no camera: always drawn", {0, 2, 0}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set in every round, since the context is shared by all cases and would otherwise keep
        // the camera of the one before.
        NqSetAttrs(dc, NqWFDCA_VCam, c.camera ? cam : NULL, NqTAG_END);
        NqOBJ *m = measure({0, 0, 0}, c.end);
        NqOBJ *w = wire_for(m);
        // A view along the line still answers 1: drawing nothing is a success here, unlike the 0
        // of a wire without a context.
        EXPECT_EQ(draw(w), 1);
        // The second case expects 0 right after the first has drawn, so recorded calls must not
        // carry over between cases.
        EXPECT_EQ(NqWireDCCount(dc) > 0, c.drawn);
        if (c.drawn) {
            EXPECT_EQ(calls(NqWFDCM_DRAWNUMSTRING).size(), 3u);
        }
        NqObjectDelete(w);
        NqObjectDelete(m);
    }
}

TEST_F(DistanceWireTest, DrawsInItsOwnColourOnlyOnceItIsDefined)
{
    NqOBJ *m = measure({0, 0, 0}, {1, 0, 0});
    NqOBJ *w = wire_for(m);
    // The two colours differ in every component, so each comparison below can tell them apart.
    NqFLOATCOLOR3 host = {0.25, 0.5, 0.75}, own = {1, 0, 0};
    NqSetClassAttrs(NqCLID_WIRE, NqWIRECA_Color, &host, NqTAG_END);
    NqSetClassAttrs(NqCLID_WIMEASURE, NqWIRECA_Color, &own, NqTAG_END);
    struct Case {
        NqINT define;
        NqFLOATCOLOR3 drawn;
    } cases[] = {{0, host}, {1, own}, {0, host}};
    // Both colours stay set throughout and only the switch changes. Going back to 0 must bring the
    // base colour back although the class has been using its own.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.define);
        NqSetClassAttrs(NqCLID_WIMEASURE, NqWIRECA_DefineColor, NqIntToWord(c.define), NqTAG_END);
        NqINT define = -1;
        NqFLOATCOLOR3 answered = {-1, -1, -1};
        // With the switch off, the class answers the base colour, not the one stored for it.
        NqGetClassAttrs(NqCLID_WIMEASURE, NqWIRECA_DefineColor, &define, NqWIRECA_Color, &answered, NqTAG_END);
        EXPECT_EQ(define, c.define);
        EXPECT_EQ(answered.red, c.drawn.red);
        EXPECT_EQ(answered.blue, c.drawn.blue);
        draw(w);
        EXPECT_EQ(last_color().red, c.drawn.red);
        EXPECT_EQ(last_color().green, c.drawn.green);
        EXPECT_EQ(last_color().blue, c.drawn.blue);
    }
    // Another measure wire class keeps its own colour.
    NqFLOATCOLOR3 other = {-1, -1, -1};
    // Green is 0.5 in the base colour and 0 in the measure wire's own, so this shows that setting
    // the latter did not overwrite the former.
    NqGetClassAttrs(NqCLID_WIRE, NqWIRECA_Color, &other, NqTAG_END);
    EXPECT_EQ(other.green, 0.5);
    NqObjectDelete(w);
    NqObjectDelete(m);
}

// Reading a measure wire class's colour is understood whether the class defines one or the
// wire base answers it in its place: the answer refuses nothing.
TEST_F(DistanceWireTest, ReadingTheClassColourRefusesNothing)
{
    // The same four classes as in the registration table above; a new measure wire class belongs
    // in that table, in this list and in the next.
    for (NqCLID clid : {NqCLID_WIMEASURE, NqCLID_WIANGLEMEASURE, NqCLID_WIPOSITIONMARK, NqCLID_WIVOLUMEMEASURE})
        wirecolour::expect_answered_by_base(clid);
}

// The define switch of every measure wire class reads back the number it was given.
TEST_F(DistanceWireTest, TheDefineSwitchKeepsItsNumber)
{
    for (NqCLID clid : {NqCLID_WIMEASURE, NqCLID_WIANGLEMEASURE, NqCLID_WIPOSITIONMARK, NqCLID_WIVOLUMEMEASURE})
        wirecolour::expect_define_kept(clid);
}

// Uses the fixture without wires: the measure classes exist and can be created, but their wire
// class reads 0, which means none is bound.
TEST_F(MeasureWithoutWiresFixture, AMeasureWithoutABoundWireMakesNone)
{
    for (NqCLID clid : {NqCLID_MEASURE, NqCLID_ANGLEMEASURE, NqCLID_POSITIONMARK, NqCLID_VOLUMEMEASURE}) {
        SCOPED_TRACE(clid);
        NqINT bound = -1;
        NqGetClassAttrs(clid, NqPRIMCA_WireForObjClass, &bound, NqTAG_END);
        EXPECT_EQ(bound, 0);
        NqOBJ *m = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        ASSERT_NE(m, nullptr);
        // Cleared after the creation, so that the check below sees only errors raised by asking
        // for the wire.
        clearErrors();
        EXPECT_EQ(wire_for(m), nullptr); // not a message to class 0, which would create a root object
        EXPECT_TRUE(errors().empty());
        NqObjectDelete(m);
    }
}

// The expected text comes from the converter itself, so the test holds whatever format or unit it
// writes.
TEST_F(DistanceWireTest, TheLengthIsWrittenByTheViewsUnitConverter)
{
    ASSERT_TRUE(NqRegisterCodeClasses(app));
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    NqOBJ *m = measure({0, 0, 0}, {0, 0, 2.5});
    NqOBJ *w = wire_for(m);
    // Must equal the distance between the two points given to the measure above.
    NqFLOAT length = 2.5;
    char expected[NqUNITCONV_MAXTEXT] = "";
    NqSendMsgA3(converter, NqUNITCONVM_FLOATTOSTRING, NqIntToWord(NqUNIT_LENGTH), &length, expected);
    // The converter reaches the wire as a tag of this one draw; the list must end with NqTAG_END.
    NqTAG tags[] = {{NqWIREA_UnitConverter, converter}, {NqTAG_END, NULL}};
    ASSERT_EQ(draw(w, tags), 1);
    EXPECT_EQ(strings(), (std::vector<std::string>{">", ">", expected}));
    NqObjectDelete(w);
    NqObjectDelete(m);
    NqObjectDelete(converter);
}
