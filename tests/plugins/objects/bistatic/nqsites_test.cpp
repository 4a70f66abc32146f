// The transmitter and the receiver: defaults and names, the frequency and wavelength bounds, the
// altitude rule, noise, antennas, copies and records.
#include <math.h>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqlight.h"
#include "radar_fixture.h"

namespace {

// Drives transmitters and receivers only through creation, attributes and messages, and reads the
// results back with the fixture's helpers. Numbers go in by pointer and integers through nqw, so a
// row's value must outlive the call that passes its address. Setters limit what they are given, so
// most tables pair a given value with the one that is kept. The two helpers return bare objects,
// and each test deletes what it creates.
class Sites : public RadarTest {
  protected:
    static NqOBJ *transmitter() { return (NqOBJ *)NqObjectCreate(NqCLID_TRANSMITTER, NqTAG_END); }
    static NqOBJ *receiver() { return (NqOBJ *)NqObjectCreate(NqCLID_RECEIVER, NqTAG_END); }
};

TEST_F(Sites, ANewTransmitterHasItsDefaultsAndNumberedNames)
{
    NqOBJ *a = transmitter(), *b = transmitter();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(NqObjectIsOfKind(a, NqCLID_LIGHTPOINT));
    // The default follows from 300 / MHz: 300 / 900 = 1/3. The tight tolerance needs the factor to
    // be 300, not the 299.79 of the exact speed of light.
    EXPECT_NEAR(get_float(a, NqTRANSMITTERA_WaveLength), 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(get_float(a, NqTRANSMITTERA_Frequency), 900, 1e-9);
    EXPECT_EQ(get_float(a, NqTRANSMITTERA_Power), 1000);
    EXPECT_EQ(get_int(a, NqTRANSMITTERA_ShowBases), 1);
    EXPECT_EQ(get_int(a, NqTRANSMITTERA_Type), NqTRANSMITTERTYPE_GENERIC);
    EXPECT_NE(get_int(a, NqBIBASEA_Id), 0);
    EXPECT_NE(get_int(a, NqBIBASEA_Id), get_int(b, NqBIBASEA_Id));
    // The counter is the class's: the second is named one on from the first.
    const std::string first = name(a);
    // rfind with position 0 matches only at the start, so this is a prefix test. It must stop the
    // test here, because std::stoi throws when no digits follow. The prefix has 11 letters, hence
    // substr(11). The number itself is not fixed, since earlier objects may have moved the counter
    // on.
    ASSERT_EQ(first.rfind("Transmitter", 0), 0u) << first;
    const int n = std::stoi(first.substr(11));
    EXPECT_EQ(name(b), "Transmitter" + std::to_string(n + 1));
    NqObjectDelete(a);
    NqObjectDelete(b);
}

TEST_F(Sites, FrequenciesBecomeWavelengthsWithinTheirBounds)
{
    // Wavelength is 300 / mhz kept within 0.001 to 1000, and back is 300 / wavelength. So 0.2 MHz
    // would give 1500, is kept at 1000 and reads back as 0.3, while 1e6 MHz would give 0.0003, is
    // kept at 0.001 and reads back as 300000. Zero and negative frequencies end at the longest
    // wavelength.
    struct Case {
        NqFLOAT mhz, wavelength, back;
    } cases[] = {
        {900, 1.0 / 3.0, 900}, {300, 1, 300},           {0.3, 1000, 0.3},     {0.2, 1000, 0.3},  {0, 1000, 0.3},
        {-50, 1000, 0.3},      {300000, 0.001, 300000}, {1e6, 0.001, 300000}, {3000, 0.1, 3000},
    };
    NqOBJ *t = transmitter();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mhz);
        NqSetAttrs(t, NqTRANSMITTERA_Frequency, &c.mhz, NqTAG_END);
        EXPECT_NEAR(get_float(t, NqTRANSMITTERA_WaveLength), c.wavelength, 1e-12);
        // The tolerance scales with the value, as the expected frequencies run from 0.3 to 300000.
        EXPECT_NEAR(get_float(t, NqTRANSMITTERA_Frequency), c.back, 1e-9 * c.back);
    }
    // The wavelength's own bounds, and a value that is no number.
    struct Length {
        // The 2.5 row has to stay last: it leaves the wavelength that the NaN check after the loop
        // expects to find unchanged.
        NqFLOAT given, kept;
    } lengths[] = {{5000, 1000}, {1000, 1000}, {0, 0.001}, {-3, 0.001}, {0.0005, 0.001}, {2.5, 2.5}};
    for (const Length &l : lengths) {
        SCOPED_TRACE(l.given);
        NqSetAttrs(t, NqTRANSMITTERA_WaveLength, &l.given, NqTAG_END);
        EXPECT_EQ(get_float(t, NqTRANSMITTERA_WaveLength), l.kept);
    }
    // NaN compares false with any bound, so limiting alone need not catch it. Both attributes must
    // ignore it and leave the earlier value standing.
    const NqFLOAT bad = NAN;
    NqSetAttrs(t, NqTRANSMITTERA_Frequency, &bad, NqTRANSMITTERA_WaveLength, &bad, NqTAG_END);
    EXPECT_EQ(get_float(t, NqTRANSMITTERA_WaveLength), 2.5);
    // A frequency given at creation is a wavelength like any other.
    const NqFLOAT mhz = 150;
    NqOBJ *made = (NqOBJ *)NqObjectCreate(NqCLID_TRANSMITTER, NqTRANSMITTERA_Frequency, &mhz, NqTAG_END);
    EXPECT_NEAR(get_float(made, NqTRANSMITTERA_WaveLength), 2, 1e-12);
    NqObjectDelete(made);
    NqObjectDelete(t);
}

// The altitude rule: the site keeps its direction from the earth's centre (the X axis from the
// centre itself) and moves to the height above the sphere of 6,378,000 m, one unit 1,000,000 m.
TEST_F(Sites, AltitudesPlaceSitesAboveTheEarthSphere)
{
    // For {0, 3, 4} at 2500 the direction is (0, 0.6, 0.8) and the radius (2500 + 6378000) /
    // 1000000 = 6.3805, which puts the site at (0, 3.8283, 5.1044). A negative altitude is
    // accepted: -1000 gives a radius of 6.377, still on the -X side.
    struct Case {
        NqVECTOR at;
        NqFLOAT altitude;
    } cases[] = {{{0, 0, 0}, 100}, {{0, 0, 0}, 0}, {{0, 3, 4}, 2500}, {{-7, 0, 0}, -1000}};
    for (NqCLID clid : {NqCLID_TRANSMITTER, NqCLID_RECEIVER}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << clid << " " << c.altitude);
            NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqPRIMA_Position, &c.at, NqTAG_END);
            ASSERT_NE(o, nullptr);
            // The altitude is set after creation, so the position that supplies the direction is
            // already in place.
            NqSetAttrs(o, NqBIBASEA_Altitude, &c.altitude, NqTAG_END);
            const double len = sqrt(c.at.r * c.at.r + c.at.s * c.at.s + c.at.t * c.at.t);
            const NqVECTOR dir = len > 0 ? NqVECTOR{c.at.r / len, c.at.s / len, c.at.t / len} : NqVECTOR{1, 0, 0};
            const double r = (c.altitude + 6378000.0) * 0.000001;
            EXPECT_VEC_EQ(vec(o, NqPRIMA_Position), (NqVECTOR{dir.r * r, dir.s * r, dir.t * r}));
            EXPECT_NEAR(get_float(o, NqBIBASEA_Altitude), c.altitude, 1e-6);
            NqObjectDelete(o);
        }
    }
    NqOBJ *t = transmitter();
    const NqFLOAT h = 100;
    // The message takes a pointer to the height and has the same effect as the attribute: (100 +
    // 6378000) / 1000000 = 6.3781 along X.
    EXPECT_TRUE(NqSendMsgA3(t, NqBIBASEM_SETALTITUDE, NULL, NULL, (void *)&h));
    EXPECT_VEC_EQ(vec(t, NqPRIMA_Position), (NqVECTOR{6.3781, 0, 0}));
    // The Id travels by value, and one that nothing carries yields null.
    EXPECT_EQ(NqSendMsgA3(t, NqBIBASEM_FINDBYID, NULL, NULL, nqw(12345)), nullptr);
    NqObjectDelete(t);
}

TEST_F(Sites, CopiesKeepTheIdAssignmentsKeepTheirOwn)
{
    // Every value set here differs from the transmitter's default, so a field that a copy or an
    // assignment missed would show.
    const NqFLOAT wl = 2, power = 50;
    NqOBJ *src = (NqOBJ *)NqObjectCreate(NqCLID_TRANSMITTER, NqTRANSMITTERA_WaveLength, &wl, NqTRANSMITTERA_Power,
                                         &power, NqTRANSMITTERA_Type, nqw(NqTRANSMITTERTYPE_TV),
                                         NqTRANSMITTERA_ShowBases, nqw(0), NqTAG_END);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(src, NqRM_COPY, NULL), *other = transmitter();
    ASSERT_TRUE(copy && other);
    // Read before the assignment, or there would be nothing to compare the kept Id with.
    const NqINT own = get_int(other, NqBIBASEA_Id);
    NqSendMsgA3(other, NqRM_ASSIGN, NULL, NULL, src);
    for (NqOBJ *o : {copy, other}) {
        EXPECT_EQ(get_float(o, NqTRANSMITTERA_WaveLength), 2);
        EXPECT_EQ(get_float(o, NqTRANSMITTERA_Power), 50);
        EXPECT_EQ(get_int(o, NqTRANSMITTERA_Type), NqTRANSMITTERTYPE_TV);
        EXPECT_EQ(get_int(o, NqTRANSMITTERA_ShowBases), 0);
    }
    EXPECT_EQ(get_int(copy, NqBIBASEA_Id), get_int(src, NqBIBASEA_Id));
    EXPECT_EQ(get_int(other, NqBIBASEA_Id), own);
    // A receiver: the copy and the assigned one both carry the source's noise and Id.
    const NqFLOAT noise = 0.4;
    NqOBJ *r = (NqOBJ *)NqObjectCreate(NqCLID_RECEIVER, NqRECEIVERA_Noise, &noise, NqTAG_END);
    NqOBJ *rc = (NqOBJ *)NqSendMsgA(r, NqRM_COPY, NULL), *ra = receiver();
    NqSendMsgA3(ra, NqRM_ASSIGN, NULL, NULL, r);
    // The source is in the loop as well, which checks that copying and assigning left its noise
    // alone.
    for (NqOBJ *o : {r, rc, ra}) {
        EXPECT_EQ(get_float(o, NqRECEIVERA_Noise), 0.4);
        EXPECT_EQ(get_int(o, NqBIBASEA_Id), get_int(r, NqBIBASEA_Id));
    }
    for (NqOBJ *o : {src, copy, other, r, rc, ra}) NqObjectDelete(o);
}

TEST_F(Sites, ANewReceiverHasItsDefaultsAndKeepsNoiseWithinOneAndZero)
{
    NqOBJ *a = receiver(), *b = receiver();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(NqObjectIsOfKind(a, NqCLID_BIBASE));
    EXPECT_EQ(get_int(a, NqRECEIVERA_ShowBases), 1);
    EXPECT_EQ(get_float(a, NqRECEIVERA_Noise), 0.1);
    EXPECT_EQ(get_int(a, NqRECEIVERA_Type), NqRECEIVERTYPE_UNKNOWN);
    const std::string first = name(a);
    ASSERT_EQ(first.rfind("Receiver", 0), 0u) << first;
    // The prefix "Receiver" has 8 letters and the number follows it. The assertion above keeps
    // std::stoi from meeting a name with another start.
    EXPECT_EQ(name(b), "Receiver" + std::to_string(std::stoi(first.substr(8)) + 1));
    // Noise is limited to 0 to 1 with both ends allowed: -0.5 becomes 0 and 7 becomes 1.
    struct Case {
        NqFLOAT given, kept;
    } cases[] = {{-0.5, 0}, {7, 1}, {0, 0}, {1, 1}, {0.25, 0.25}};
    for (const Case &c : cases) {
        NqSetAttrs(a, NqRECEIVERA_Noise, &c.given, NqTAG_END);
        EXPECT_EQ(get_float(a, NqRECEIVERA_Noise), c.kept) << c.given;
    }
    NqObjectDelete(a);
    NqObjectDelete(b);
}

TEST_F(Sites, EachNewAntennaIsASphereAmongTheReceiversChildren)
{
    NqOBJ *r = receiver();
    const NqVECTOR at[2] = {{6.4, 0, 0}, {6.4, 0.1, 0}};
    NqOBJ *one = (NqOBJ *)NqSendMsgA3(r, NqRECEIVERM_NEWANTENNA, NULL, NULL, (void *)&at[0]);
    NqOBJ *two = (NqOBJ *)NqSendMsgA3(r, NqRECEIVERM_NEWANTENNA, NULL, NULL, (void *)&at[1]);
    ASSERT_TRUE(one && two);
    // The spheres come back in child order, so index i matches at[i] in the loop below.
    const std::vector<NqOBJ *> spheres = of_class(r, NqCLID_SPHERE);
    ASSERT_EQ(spheres.size(), 2u);
    EXPECT_EQ(spheres[1], two) << "each new antenna is the last child";
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(name(spheres[i]), "antenna");
        EXPECT_VEC_EQ(vec(spheres[i], NqSPHA_Center), at[i]);
        EXPECT_NEAR(get_float(spheres[i], NqSPHA_Radius), 0.01, 1e-15);
    }
    // One coordinate that is no number is enough to refuse a centre, and so is a null pointer.
    // Both return null and add no child, so the count stays at 2.
    const NqVECTOR bad = {NAN, 0, 0};
    EXPECT_EQ(NqSendMsgA3(r, NqRECEIVERM_NEWANTENNA, NULL, NULL, (void *)&bad), nullptr);
    EXPECT_EQ(NqSendMsgA3(r, NqRECEIVERM_NEWANTENNA, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(of_class(r, NqCLID_SPHERE).size(), 2u);
    NqObjectDelete(r);
}

} // namespace
