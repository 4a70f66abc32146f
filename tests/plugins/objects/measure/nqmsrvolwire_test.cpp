// The volume measure wire: its binding, and the label of the measured volume and area that a
// measure shown in views gets at its origin.
#include <stdio.h>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqunitconv.h"
#include "nqmsrwire_test.h"
#include "nqobj/nqcube.h"
#include "plugins/objects/measure/nqmsrvol.h"
#include "plugins/objects/measure/nqmsrvolwire.h"

namespace {

// Measures a unit cube once in SetUp and then checks the text that the wire draws from the stored
// results. The measure's switches must be set and the cube added before the reconstruct is
// requested, and the request has to be run by the host before there are values to read. The tests
// take volume and area back from the measure instead of assuming exact figures, change its
// switches and compare the recorded strings.
class VolumeWireTest : public MeasureWireFixture {
  protected:
    NqOBJ *measure = nullptr, *wire = nullptr;

    void SetUp() override
    {
        MeasureWireFixture::SetUp();
        measure = (NqOBJ *)NqObjectCreate(NqCLID_VOLUMEMEASURE, NqTAG_END);
        ASSERT_NE(measure, nullptr);
        wire = wire_for(measure);
        ASSERT_NE(wire, nullptr);
        // A unit cube to measure, on its own.
        NqVECTOR p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0}, p3 = {0, 0, 1};
        NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2,
                                              NqCUBEA_P3, &p3, NqTAG_END);
        ASSERT_NE(cube, nullptr);
        NqSendMsgA3(measure, NqLEVM_ADDTAIL, NULL, NULL, cube);
        NqSetAttrs(measure, NqVOLMEASA_MeasureVolume, NqIntToWord(1), NqVOLMEASA_MeasureArea, NqIntToWord(1),
                   NqVOLMEASA_Fused, NqIntToWord(0), NqTAG_END);
        // The message only asks for the measuring; NqHostRunReconstructs() carries it out, so the
        // values may be read only after both calls.
        NqSendMsgA3(measure, NqTTM_RECONSTRUCT, NULL, NULL, NqIntToWord(1));
        NqHostRunReconstructs();
        // The exact figures for a unit cube are 1 and 6. The loose bounds leave room for an
        // approximate result but still stop the test if nothing was measured.
        ASSERT_GT(get_float(NqVOLMEASA_Volume), 0.5);
        ASSERT_GT(get_float(NqVOLMEASA_Area), 3.0);
    }
    void TearDown() override
    {
        // The wire goes before the measure it was made for, and either may be null if SetUp
        // stopped early. The cube isn't deleted separately, since it was added to the measure.
        for (NqOBJ *o : {wire, measure})
            if (o) NqObjectDelete(o);
        MeasureWireFixture::TearDown();
    }

    // Starts from -1, so an attribute that the measure doesn't fill in can't pass for a measured
    // value and fails the bounds in SetUp.
    NqFLOAT get_float(NqINT tag) const
    {
        NqFLOAT v = -1;
        NqGetAttrs(measure, tag, &v, NqTAG_END);
        return v;
    }
};

// "%g" keeps six significant digits and drops trailing zeros, so 2.0 becomes "2". Without a unit
// converter the label has to match this form exactly.
std::string g(NqFLOAT v)
{
    char text[64];
    snprintf(text, sizeof text, "%g", v);
    return text;
}

} // namespace

TEST_F(VolumeWireTest, TheMeasureMakesItsWireWithoutCurves)
{
    EXPECT_TRUE(NqObjectIsOfKind(wire, NqCLID_WIVOLUMEMEASURE));
    EXPECT_EQ(wire_int(wire, NqWIREA_DontDrawU), 1);
    EXPECT_EQ(wire_int(wire, NqWIREA_DontDrawV), 1);
    NqINT clid = 0;
    // Asks the class as well as the object made from it: the wire's class has to be known from the
    // measure's class alone.
    NqGetClassAttrs(NqCLID_VOLUMEMEASURE, NqPRIMCA_WireForObjClass, &clid, NqTAG_END);
    EXPECT_EQ(clid, (NqINT)NqCLID_WIVOLUMEMEASURE);
}

TEST_F(VolumeWireTest, LabelsWhatTheMeasureMeasuresWhenItIsShownInViews)
{
    // Read once before the loop, so the labels must go on showing these numbers while the cases
    // turn the measuring switches on and off.
    const std::string volume = g(get_float(NqVOLMEASA_Volume)), area = g(get_float(NqVOLMEASA_Area));
    struct Case {
        const char *what;
        int show, measure_volume, measure_area;
        std::vector<std::string> drawn;
    } cases[] = {
        {"not shown", 0, 1, 1, {}},
        {"volume and area", 1, 1, 1, {" Volume " + volume + " Area " + area}},
        {"volume", 1, 1, 0, {" Volume " + volume}},
        {"area", 1, 0, 1, {" Area " + area}},
        {"nothing measured", 1, 0, 0, {""}},
    };
    NqFLOAT text = 40;
    NqSetAttrs(measure, NqMSRBASEA_TextSize, &text, NqTAG_END);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSetAttrs(measure, NqVOLMEASA_ShowOnView, NqIntToWord(c.show), NqVOLMEASA_MeasureVolume,
                   NqIntToWord(c.measure_volume), NqVOLMEASA_MeasureArea, NqIntToWord(c.measure_area), NqTAG_END);
        // Drawing answers 1 in every case, even for a measure that isn't shown: having nothing to
        // draw is not a failure.
        ASSERT_EQ(draw(wire), 1);
        EXPECT_EQ(strings(), c.drawn);
        EXPECT_TRUE(calls(NqWFDCM_DRAWPOLY).empty());
        // Start and end coincide at the origin with zero tolerance, and the size must be the 40
        // set above. When the measure isn't shown, the loop has no calls to check.
        for (const NqWIREDRAWCALL *s : calls(NqWFDCM_DRAWNUMSTRING)) {
            EXPECT_VEC_NEAR(s->start, (NqVECTOR{0, 0, 0}), 0);
            EXPECT_VEC_NEAR(s->end, (NqVECTOR{0, 0, 0}), 0);
            EXPECT_EQ(s->size, 40);
            EXPECT_EQ(s->center, 0);
        }
    }
}

TEST_F(VolumeWireTest, TheValuesAreWrittenInVolumeAndAreaUnits)
{
    ASSERT_TRUE(NqRegisterCodeClasses(app));
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    NqFLOAT volume = get_float(NqVOLMEASA_Volume), area = get_float(NqVOLMEASA_Area);
    char v[NqUNITCONV_MAXTEXT] = "", a[NqUNITCONV_MAXTEXT] = "";
    NqSendMsgA3(converter, NqUNITCONVM_FLOATTOSTRING, NqIntToWord(NqUNIT_VOLUME), &volume, v);
    NqSendMsgA3(converter, NqUNITCONVM_FLOATTOSTRING, NqIntToWord(NqUNIT_AREA), &area, a);
    // If both texts were equal, a label with volume and area exchanged would still pass the
    // comparison at the end.
    ASSERT_STRNE(v, a); // the units differ
    NqSetAttrs(measure, NqVOLMEASA_ShowOnView, NqIntToWord(1), NqVOLMEASA_MeasureVolume, NqIntToWord(1),
               NqVOLMEASA_MeasureArea, NqIntToWord(1), NqTAG_END);
    // The converter reaches the wire only through the tags of this draw; the draws without it in
    // the test above expect plain "%g" numbers.
    NqTAG tags[] = {{NqWIREA_UnitConverter, converter}, {NqTAG_END, NULL}};
    ASSERT_EQ(draw(wire, tags), 1);
    EXPECT_EQ(strings(), std::vector<std::string>{std::string(" Volume ") + v + " Area " + a});
    NqObjectDelete(converter);
}
