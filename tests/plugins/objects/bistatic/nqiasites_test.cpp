// The site and target interactors through the headless driver at a top view (pixel (320, 240)
// the origin, 64 pixels a unit, right +x): a click makes the object at the point lifted to the
// interactor's altitude, a given position places one without a click, the types they keep, the
// transmitters' colour cycle and the status texts.
#include <math.h>

#include "nqia/nqialsp.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqlight.h"
#include "plugins/objects/bistatic/nqiareceiver.h"
#include "plugins/objects/bistatic/nqiatarget.h"
#include "plugins/objects/bistatic/nqiatransmitter.h"
#include "radar_ui_fixture.h"

namespace {

// Registers the three interactor classes by name for each test and adds the helpers to run one
// through the driver.
class SiteIa : public RadarUiTest {
  protected:
    void SetUp() override
    {
        RadarUiTest::SetUp();
        for (const char *r : {"NqRegisterIaReceiverClass", "NqRegisterIaTargetClass", "NqRegisterIaTransmitterClass"})
            ASSERT_EQ(register_by_name(r), 1) << r;
        ASSERT_EQ(register_by_name("NqRegisterIaReceiverClass"), 1) << "a second registration finds the class";
    }
    // Asks for the status right after the start, so the prompt is already set when a test reads it
    // before the first click. Returns null if the driver could not start the class, which the
    // callers check.
    NqOBJ *start(NqCLID clid)
    {
        NqOBJ *ia = NqIaDriverStart(driver, clid, 1);
        if (ia) NqIaDriverSend(driver, NqIAM_UPDATESTATUS);
        return ia;
    }
    // The tag is a parameter because interactors and the objects they make name their type
    // differently. -1 means the tag was not answered.
    static NqINT type_of(NqOBJ *o, NqINT tag)
    {
        NqINT t = -1;
        NqGetAttrs(o, tag, &t, NqTAG_END);
        return t;
    }
};

// Runs one click for the receiver and the target, then undoes it. Pixel 384 lies 64 to the right
// of 320, which is one unit, so the click falls on (1, 0, 0). The lift keeps that direction and
// changes the length alone, giving (6.3781, 0, 0).
TEST_F(SiteIa, AClickMakesTheObjectAtThePointAtTheDefaultAltitude)
{
    struct Case {
        NqCLID interactor, object;
    } cases[] = {{NqCLID_IARECEIVER, NqCLID_RECEIVER}, {NqCLID_IATARGET, NqCLID_TARGET}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.interactor);
        NqSendMsgA(prims, NqPLAYM_DELETEROOT, NULL);
        NqOBJ *ia = start(c.interactor);
        ASSERT_NE(ia, nullptr);
        EXPECT_NEAR(get_float(ia, NqIABIBASEA_Altitude), 100.0, 1e-12);
        // Counted after the start, so that only the click's own undo step makes the difference.
        const int before = steps(prims);
        NqIaDriverClick(driver, 384, 240); // (1, 0, 0)
        const std::vector<NqOBJ *> made = top(c.object);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_NEAR(get_float(made[0], NqBIBASEA_Altitude), 100.0, 1e-6);
        const NqVECTOR at = vec(made[0], NqPRIMA_Position);
        EXPECT_NEAR(at.r, 6.3781, 1e-9) << "along the clicked point's line from the earth's centre";
        EXPECT_NEAR(at.s, 0, 1e-9);
        EXPECT_NEAR(at.t, 0, 1e-9);
        EXPECT_EQ(steps(prims), before + 1) << "the insertion and the lift are one step";
        NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
        EXPECT_TRUE(top(c.object).empty()) << "one undo takes the object out";
        // The interactor has done its work with the first click, and the undo does not make it
        // ready again; another object needs a new start.
        NqIaDriverClick(driver, 384, 240);
        EXPECT_TRUE(top(c.object).empty()) << "a click after the acceptance makes nothing";
    }
}

TEST_F(SiteIa, AReceiverHasOneAntennaCentredAtTheClickedPoint)
{
    NqOBJ *ia = start(NqCLID_IARECEIVER);
    ASSERT_NE(ia, nullptr);
    // 32 pixels right of the origin and 32 above it, half a unit each way.
    NqIaDriverClick(driver, 352, 208);
    const std::vector<NqOBJ *> made = top(NqCLID_RECEIVER);
    ASSERT_EQ(made.size(), 1u);
    const std::vector<NqOBJ *> kids = children(made[0]);
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(name(kids[0]), "antenna");
    EXPECT_TRUE(NqObjectIsOfKind(kids[0], NqCLID_SPHERE));
    // The antenna's centre is the clicked point itself, not the lifted one; the lift shows in the
    // object's position, as the click test checks.
    EXPECT_VEC_EQ(vec(kids[0], NqSPHA_Center), pixel(352, 208));
}

// Setting the position does the whole work of a click. (0, 0, 2) is lifted along its own line to
// (0, 0, 6.3781) for the receiver, while the interactor goes on reporting the (0, 0, 2) it was
// given.
TEST_F(SiteIa, ASetPositionPlacesAReceiverWithoutAClick)
{
    NqOBJ *ia = start(NqCLID_IARECEIVER);
    ASSERT_NE(ia, nullptr);
    const NqVECTOR at = {0, 0, 2};
    NqSetAttrs(ia, NqIABIBASEA_Position, &at, NqTAG_END);
    const std::vector<NqOBJ *> made = top(NqCLID_RECEIVER);
    ASSERT_EQ(made.size(), 1u);
    const NqVECTOR p = vec(made[0], NqPRIMA_Position);
    EXPECT_NEAR(p.t, 6.3781, 1e-9);
    EXPECT_VEC_EQ(vec(ia, NqIABIBASEA_Position), at);
}

// 258 is 0x102, so keeping the low byte gives 2 and keeping all of it gives 258. Creation and set
// are checked apart, each having to treat the value alike.
TEST_F(SiteIa, TheTargetAndTransmitterKeepATypesLowByteTheReceiverAllOfIt)
{
    struct Case {
        NqCLID interactor;
        NqINT tag, kept;
    } cases[] = {
        {NqCLID_IATARGET, NqIATARGETA_Type, 2},
        {NqCLID_IATRANSMITTER, NqIATRANSMITTERA_Type, 2},
        {NqCLID_IARECEIVER, NqIARECEIVERA_Type, 258},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.interactor);
        NqOBJ *ia = (NqOBJ *)NqObjectCreate(c.interactor, c.tag, nqw(258), NqTAG_END);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(type_of(ia, c.tag), c.kept) << "at creation";
        // Moves the type away from the value kept at creation; otherwise a set that did nothing
        // would pass the next check.
        NqSetAttrs(ia, c.tag, nqw(1), NqTAG_END);
        NqSetAttrs(ia, c.tag, nqw(258), NqTAG_END);
        EXPECT_EQ(type_of(ia, c.tag), c.kept) << "set";
        NqObjectDelete(ia);
    }
}

TEST_F(SiteIa, TheObjectsTakeTheInteractorsType)
{
    NqOBJ *ia = start(NqCLID_IATARGET);
    ASSERT_NE(ia, nullptr);
    // The type is set between the start and the click, because the object takes it over when it is
    // made.
    NqSetAttrs(ia, NqIATARGETA_Type, nqw(NqTARGETTYPE_ROTARYWING), NqTAG_END);
    NqIaDriverClick(driver, 384, 240);
    std::vector<NqOBJ *> made = top(NqCLID_TARGET);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(type_of(made[0], NqTARGETA_Type), NqTARGETTYPE_ROTARYWING);
    // Starting the receiver's interactor replaces the target's on the same driver. The target made
    // above stays, but top() asks by class and does not count it.
    ia = start(NqCLID_IARECEIVER);
    ASSERT_NE(ia, nullptr);
    NqSetAttrs(ia, NqIARECEIVERA_Type, nqw(NqRECEIVERTYPE_MOBILE), NqTAG_END);
    NqIaDriverClick(driver, 384, 240);
    made = top(NqCLID_RECEIVER);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(type_of(made[0], NqRECEIVERA_Type), NqRECEIVERTYPE_MOBILE);
}

// Makes seven transmitters, finds where the first stands in the cycle and checks the rest from
// there. If the first is blue, index 2, the second must be yellow, index 3, and the seventh (2 +
// 6) % 6 = 2, blue again.
TEST_F(SiteIa, TheSeventhTransmitterHasTheFirstsColour)
{
    // Red, green, blue, yellow, magenta, cyan, from wherever the class-wide cycle stands.
    const NqVECTOR cycle[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
    std::vector<NqVECTOR> colours;
    for (int i = 0; i < 7; i++) {
        NqOBJ *ia = start(NqCLID_IATRANSMITTER);
        ASSERT_NE(ia, nullptr);
        if (i == 0) NqSetAttrs(ia, NqIATRANSMITTERA_Type, nqw(NqTRANSMITTERTYPE_TV), NqTAG_END);
        // A transmitter takes two clicks: the first sets the centre, checked below, and the
        // second, 32 pixels higher, completes it.
        NqIaDriverClick(driver, 384, 240);
        NqIaDriverClick(driver, 384, 208);
        const std::vector<NqOBJ *> made = top(NqCLID_TRANSMITTER);
        ASSERT_EQ(made.size(), (size_t)i + 1);
        // made[i] is the newest one, which relies on top() listing the objects in the order they
        // were made.
        colours.push_back(vec(made[i], NqPRIMA_Color));
        if (i == 0) {
            EXPECT_EQ(type_of(made[0], NqTRANSMITTERA_Type), NqTRANSMITTERTYPE_TV);
            EXPECT_VEC_EQ(vec(made[0], NqLSPA_Center), pixel(384, 240));
        }
    }
    // Colours are matched by the sum of the differences of their components. -1 remains if none
    // fits, and the assertion then stops the test before it is used as an index.
    int first = -1;
    for (int k = 0; k < 6; k++)
        if (fabs(colours[0].r - cycle[k].r) + fabs(colours[0].s - cycle[k].s) + fabs(colours[0].t - cycle[k].t) < 1e-12)
            first = k;
    ASSERT_GE(first, 0) << "the first is a colour of the cycle";
    for (int i = 1; i < 7; i++) {
        SCOPED_TRACE(i);
        EXPECT_VEC_EQ(colours[i], cycle[(first + i) % 6]);
    }
    EXPECT_VEC_EQ(colours[6], colours[0]);
}

TEST_F(SiteIa, TheStatusTellsWhatToDoAndWhatWasMade)
{
    NqOBJ *ia = start(NqCLID_IARECEIVER);
    ASSERT_NE(ia, nullptr);
    EXPECT_STREQ(NqIaDriverStatus(driver),
                 "Click the left mouse button on the map to define the position for the object to be created");
    NqIaDriverClick(driver, 384, 240);
    // The click leaves a general text; the interactor's own text appears when the status is asked
    // for again.
    EXPECT_STREQ(NqIaDriverStatus(driver), "Object created. Use the Property Window to edit attributes.");
    NqIaDriverSend(driver, NqIAM_UPDATESTATUS);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Receiver created");
    struct Case {
        NqCLID interactor;
        const char *made;
        int clicks;
    } cases[] = {
        {NqCLID_IATARGET, "Target object created", 1},
        {NqCLID_IATRANSMITTER,
         "Transmitter created. Use the Property Window to edit transmitter attributes such as frequency", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.made);
        ASSERT_NE(start(c.interactor), nullptr);
        // The second click, needed by the transmitter alone, lands at 240 - 32 = 208, away from
        // the first.
        for (int i = 0; i < c.clicks; i++) NqIaDriverClick(driver, 384, 240 - 32 * i);
        NqIaDriverSend(driver, NqIAM_UPDATESTATUS);
        EXPECT_STREQ(NqIaDriverStatus(driver), c.made);
    }
}

TEST_F(SiteIa, TheTargetInteractorMakesTheTargetsWire)
{
    NqOBJ *target = (NqOBJ *)NqObjectCreate(NqCLID_TARGET, NqTAG_END);
    ASSERT_NE(target, nullptr);
    // Sent to the class, so no interactor has to run; the target goes in the last argument. The
    // wire comes back as a new object which the caller deletes.
    NqOBJ *wire = (NqOBJ *)NqSendClassMsgA3(NqCLID_IATARGET, NqIATARGETM_NEWWIRE, NULL, NULL, target);
    ASSERT_NE(wire, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(wire, NqCLID_WITARGET));
    NqObjectDelete(wire);
    NqObjectDelete(target);
}

} // namespace
