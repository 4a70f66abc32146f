// A scene of the measures saved by the tree before their attributes became tables
// (tests/data/scenes/measures.nqd): a measure base, a distance and an angle measure, a position
// mark and a volume measure around a cube, each with values other than its defaults. It loads
// with every value it was saved with, and saved again it has the same bytes.
#include "nqcode/nqcodestandin.h"
#include "nqobj/nqcube.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/measure/nqmsrvol.h"
#include "support/measure_fixture.h"
#include "support/stored_scene.h"

namespace {

using storedscene::Attr;

// Builds in memory a level holding the five measures, then hands it, with the table of attributes
// to compare, to check_stored_scene. Each measure is created with its name and base fields, added
// to the level and only then given the values of its own class. The volume measure also needs its
// cube and its settings before it is executed, because the volume and area compared later come
// from that run.
class StoredMeasureScene : public MeasureFixture {
  protected:
    void SetUp() override
    {
        MeasureFixture::SetUp();
        ASSERT_TRUE(NqRegisterCodeClasses(app));
    }
};

// Must stay above `compared`: globals of one file are initialised in the order of their
// definitions, and with_base() reads this list while that table is being built.
const std::vector<Attr> base_attrs = {
    {Attr::FLOAT, NqMSRBASEA_TextSize}, {Attr::FLOAT, NqMSRBASEA_Radius}, {Attr::INT, NqMSRBASEA_Flags}};

// Takes its list by value, so the base entries are appended to a copy. A position mark, for
// instance, ends up with its own 2 entries followed by the 3 shared ones.
std::vector<Attr> with_base(std::vector<Attr> own)
{
    own.insert(own.end(), base_attrs.begin(), base_attrs.end());
    return own;
}

// The number after NqPRIMA_Points is how many points are compared, and it has to agree with the
// arrays set in the test: 2 ends, 3 legs, 1 mark point. A class without an entry, such as the
// cube, has no attributes listed for comparison.
const std::vector<storedscene::ClassAttrs> compared = {
    {NqCLID_MEASUREBASE, base_attrs},
    {NqCLID_MEASURE, with_base({{Attr::POINTS, NqPRIMA_Points, 2},
                                {Attr::FLOAT, NqMEASUREA_ArrowSize},
                                {Attr::FLOAT, NqMEASUREA_Threshold},
                                {Attr::FLOAT, NqMEASUREA_Length}})},
    {NqCLID_ANGLEMEASURE,
     with_base({{Attr::POINTS, NqPRIMA_Points, 3}, {Attr::FLOAT, NqAMEA_Threshold}, {Attr::FLOAT, NqAMEA_Angle}})},
    {NqCLID_POSITIONMARK, with_base({{Attr::POINTS, NqPRIMA_Points, 1}, {Attr::INT, NqPOSMA_Style}})},
    {NqCLID_VOLUMEMEASURE, with_base({{Attr::FLOAT, NqVOLMEASA_Volume},
                                      {Attr::FLOAT, NqVOLMEASA_Area},
                                      {Attr::INT, NqVOLMEASA_ShowOnView},
                                      {Attr::INT, NqVOLMEASA_Resolution},
                                      {Attr::INT, NqVOLMEASA_MeasureVolume},
                                      {Attr::INT, NqVOLMEASA_MeasureArea},
                                      {Attr::INT, NqVOLMEASA_Fused}})},
};

// Appends at the end, so the order of the calls is the order of the children in the level.
void add(NqOBJ *level, NqOBJ *child) { NqSendMsgA3(level, NqLEVM_ADDTAIL, nullptr, nullptr, child); }

// A measure of class `clid` named `name`, then given the measure base's fields.
NqOBJ *measure(NqCLID clid, const char *name, NqFLOAT textsize, NqFLOAT radius, intptr_t flags)
{
    // Returns null when creation fails and sets nothing then; the caller asserts on the result
    // before adding it. Float attributes are passed by address, while the flags go by value
    // through nqw().
    NqOBJ *m = (NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, NqTAG_END);
    if (m)
        NqSetAttrs(m, NqMSRBASEA_TextSize, &textsize, NqMSRBASEA_Radius, &radius, NqMSRBASEA_Flags, nqw(flags),
                   NqTAG_END);
    return m;
}

} // namespace

TEST_F(StoredMeasureScene, LoadsWithItsValuesAndSavesTheSameBytes)
{
    NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "scene", NqTAG_END);
    ASSERT_NE(scene, nullptr);
    NqOBJ *base = measure(NqCLID_MEASUREBASE, "Base", 12.5, 0.75, 6);
    NqOBJ *distance = measure(NqCLID_MEASURE, "Distance", 20, 2, 3);
    NqOBJ *angle = measure(NqCLID_ANGLEMEASURE, "Angle", 17, 1.5, 13);
    NqOBJ *mark = measure(NqCLID_POSITIONMARK, "Mark", 9, 0.5, 5);
    NqOBJ *volume = measure(NqCLID_VOLUMEMEASURE, "Volume", 14, 3, 10);
    for (NqOBJ *m : {base, distance, angle, mark, volume}) {
        ASSERT_NE(m, nullptr);
        add(scene, m);
    }
    // The ends differ by (3, 4, 0), so they lie 5 apart. The length is in the compared table
    // although this test never sets it.
    NqVECTOR ends[2] = {{1, 2, 3}, {4, 6, 3}};
    const NqFLOAT arrow = 11, threshold = 0.75;
    NqSetAttrs(distance, NqPRIMA_Points, ends, NqMEASUREA_ArrowSize, &arrow, NqMEASUREA_Threshold, &threshold,
               NqTAG_END);
    NqVECTOR legs[3] = {{0, 0, 1}, {2, 0, 1}, {1, 1.5, 1}};
    const NqFLOAT angle_threshold = 0.5;
    NqSetAttrs(angle, NqPRIMA_Points, legs, NqAMEA_Threshold, &angle_threshold, NqTAG_END);
    NqVECTOR at = {0.25, -1, 2};
    NqSetAttrs(mark, NqPRIMA_Points, &at, NqPOSMA_Style, nqw(NqPOSMSTYLE_LINE), NqTAG_END);
    // The edges from p0 are 2, 1 and 1 long: a box of volume 2 and surface 2 * (2 + 2 + 1) = 10.
    NqVECTOR p0 = {0, 0, 0}, p1 = {2, 0, 0}, p2 = {0, 1, 0}, p3 = {0, 0, 1};
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "Box", NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2,
                                          &p2, NqCUBEA_P3, &p3, NqTAG_END);
    ASSERT_NE(cube, nullptr);
    add(volume, cube);
    // These settings and the cube have to be in place before the measure is executed, or the kept
    // volume and area would belong to another setup.
    NqSetAttrs(volume, NqVOLMEASA_Resolution, nqw(40), NqVOLMEASA_MeasureArea, nqw(1), NqVOLMEASA_Fused, nqw(0),
               NqTAG_END);
    NqSendMsgA3(volume, NqTTM_EXECUTE, nullptr, nullptr, nullptr); // the volume and area it keeps

    storedscene::check_stored_scene("measures.nqd", scene, compared, home.path());
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
    // Deleting the level is the only clean-up here: the measures were added to it, and the cube to
    // the volume measure.
    NqObjectDelete(scene);
}
