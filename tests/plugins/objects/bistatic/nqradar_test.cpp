// The radar pair and its geometry: readiness, one base line per receiver and transmitter in
// receiver-major order, updates in place, removal with the sites, the Fresnel ellipsoids and
// base planes, and the child changes that rebuild.
#include <math.h>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqpolygon.h"
#include "radar_fixture.h"

namespace {

class Radar : public RadarTest {
  protected:
    static NqOBJ *radar() { return (NqOBJ *)NqObjectCreate(NqCLID_BISTATICRADAR, NqTAG_END); }
    // A site made in place, then appended: no child change until it changes.
    static NqOBJ *add(NqOBJ *r, NqINT method, const char *n, const NqVECTOR &at)
    {
        const NqCLID clid = method == NqBISTATICRADARM_NEWRECEIVER ? NqCLID_RECEIVER : NqCLID_TRANSMITTER;
        NqOBJ *site = n ? (NqOBJ *)NqObjectCreate(clid, NqRA_Name, n, NqPRIMA_Position, &at, NqTAG_END)
                        : (NqOBJ *)NqObjectCreate(clid, NqPRIMA_Position, &at, NqTAG_END);
        if (site) NqSendMsgA3(r, NqLEVM_ADDTAIL, NULL, NULL, site);
        return site;
    }
    static bool ready(NqOBJ *r) { return NqSendMsgA(r, NqBISTATICRADARM_ISREADY, NULL) != nullptr; }
    static NqOBJ *geometry(NqOBJ *r) { return (NqOBJ *)NqSendMsgA(r, NqBISTATICRADARM_GETGEOMETRY, NULL); }
    static std::vector<NqOBJ *> lines(NqOBJ *r) { return of_class(geometry(r), NqCLID_BIBASELINE); }
    static void update(NqOBJ *r) { NqSendMsgA(r, NqBISTATICRADARM_UPDATEGEOMETRY, NULL); }
    // A geometry level of its own and one base line from A to B at `mhz`.
    static NqOBJ *line_in(NqOBJ *geom, const NqVECTOR &A, const NqVECTOR &B, NqFLOAT mhz, const char *n = "R-T",
                          int receiver = 0)
    {
        NqVECTOR points[2] = {A, B};
        NqFLOATCOLOR color = {0.2, 0.4, 0.6, 1};
        NqTAG tags[] = {{NqRA_Name, (void *)n},
                        {NqPRIMA_Color, &color},
                        {NqPRIMA_Points, points},
                        {NqBIBASELINEA_Frequency, &mhz},
                        {NqTAG_END, NULL}};
        return (NqOBJ *)NqSendMsgA3(geom, NqRADARGEOMM_MAKEBASELINE, nqw(receiver), nqw(0), tags);
    }
};

TEST_F(Radar, AReceiverAndTwoTransmittersMakeARadarReady)
{
    struct Case {
        int receivers, transmitters;
        bool ready;
    } cases[] = {{1, 2, true}, {1, 1, false}, {0, 2, false}, {2, 3, true}, {0, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.receivers << " x " << c.transmitters);
        NqOBJ *r = radar();
        ASSERT_NE(r, nullptr);
        for (int i = 0; i < c.receivers; i++) ASSERT_NE(NqSendMsgA(r, NqBISTATICRADARM_NEWRECEIVER, NULL), nullptr);
        for (int i = 0; i < c.transmitters; i++)
            NqSendMsgA3(r, NqBISTATICRADARM_NEWTRANSMITTER, NULL, NULL, (void *)"T");
        EXPECT_EQ((int)of_class(r, NqCLID_RECEIVER).size(), c.receivers);
        EXPECT_EQ((int)of_class(r, NqCLID_TRANSMITTER).size(), c.transmitters);
        EXPECT_EQ(ready(r), c.ready);
        NqObjectDelete(r);
    }
}

TEST_F(Radar, EveryPairHasItsBaseLineInReceiverMajorOrder)
{
    NqOBJ *r = radar();
    for (const char *n : {"R0", "R1", "R2"}) add(r, NqBISTATICRADARM_NEWRECEIVER, n, {6.4, 0, 0.1 * (n[1] - '0')});
    NqOBJ *t0 = add(r, NqBISTATICRADARM_NEWTRANSMITTER, "T0", {6.4, 0.1, 0});
    add(r, NqBISTATICRADARM_NEWTRANSMITTER, "T1", {6.4, 0.2, 0});
    // Each site added rebuilt the lines; made in one pass they come in receiver-major order.
    NqOBJ *geom = geometry(r);
    ASSERT_NE(geom, nullptr);
    NqSendMsgA3(geom, NqBIBASEM_PRUNE, nqw(0), nqw(NqCLID_BIBASELINE), NULL);
    ASSERT_TRUE(lines(r).empty());
    update(r);
    EXPECT_EQ(name(geom), "geom");
    EXPECT_EQ(of_class(r, NqCLID_RADARGEOM).size(), 1u);
    std::vector<NqOBJ *> made = lines(r);
    const char *names[] = {"R0-T0", "R0-T1", "R1-T0", "R1-T1", "R2-T0", "R2-T1"};
    ASSERT_EQ(made.size(), 6u);
    for (int k = 0; k < 6; k++) {
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(name(made[k]), names[k]);
        EXPECT_EQ(get_int(made[k], NqBIBASELINEA_ReceiverId), k / 2);
        EXPECT_EQ(get_int(made[k], NqBIBASELINEA_TransmitterId), k % 2);
        EXPECT_EQ(NqSendMsgA3(geom, NqRADARGEOMM_FINDBASELINE, nqw(k / 2), NULL, nqw(k % 2)), made[k]);
        const NqVECTOR *ends = nullptr;
        NqGetAttrs(made[k], NqPRIMA_Points, &ends, NqTAG_END);
        ASSERT_NE(ends, nullptr);
        NqVECTOR abs0 = ends[0], abs1 = ends[1];
        NqSendMsgA3(made[k], NqPRIMM_POINTTOABSSPACE, NULL, NULL, &abs0);
        NqSendMsgA3(made[k], NqPRIMM_POINTTOABSSPACE, NULL, NULL, &abs1);
        EXPECT_VEC_EQ(abs0, (NqVECTOR{6.4, 0, 0.1 * (k / 2)}));
        EXPECT_VEC_EQ(abs1, (NqVECTOR{6.4, 0.1 * (1 + k % 2), 0}));
    }
    EXPECT_NEAR(get_float(made[0], NqBIBASELINEA_Frequency), 900, 1e-9);
    // A transmitter that moves changes its lines in place: the same six objects.
    const NqFLOAT mhz = 100;
    NqSetAttrs(t0, NqPRIMA_Position, (void *)&(const NqVECTOR &)NqVECTOR{6.5, 0.1, 0}, NqTRANSMITTERA_Frequency, &mhz,
               NqTAG_END);
    EXPECT_EQ(lines(r), made);
    EXPECT_NEAR(get_float(made[0], NqBIBASELINEA_Frequency), 100, 1e-9) << "the move's child change rebuilt them";
    update(r);
    EXPECT_EQ(lines(r), made);
    // A line taken away behind the geometry's back is made again, once, at the next update.
    NqSendMsgA3(geom, NqLEVM_REMOVE, nqw(1), NULL, made[1]);
    update(r);
    const std::vector<NqOBJ *> again = lines(r);
    ASSERT_EQ(again.size(), 6u);
    EXPECT_EQ(NqSendMsgA3(geom, NqRADARGEOMM_FINDBASELINE, nqw(0), NULL, nqw(1)), again.back());
    EXPECT_EQ(name(again.back()), "R0-T1");
    EXPECT_EQ(NqSendMsgA3(geom, NqRADARGEOMM_FINDBASELINE, nqw(2), NULL, nqw(1)), made[5]);
    NqObjectDelete(r);
}

TEST_F(Radar, RemovingTheLastReceiverRemovesEveryLineAtTheNextUpdate)
{
    NqOBJ *r = radar();
    NqOBJ *rx = add(r, NqBISTATICRADARM_NEWRECEIVER, "R", {6.4, 0, 0});
    add(r, NqBISTATICRADARM_NEWTRANSMITTER, "T0", {6.4, 0.1, 0});
    add(r, NqBISTATICRADARM_NEWTRANSMITTER, "T1", {6.4, 0.2, 0});
    update(r);
    EXPECT_EQ(lines(r).size(), 2u);
    NqSendMsgA3(r, NqLEVM_REMOVE, nqw(1), NULL, rx);
    update(r);
    EXPECT_TRUE(lines(r).empty());
    EXPECT_EQ(of_class(r, NqCLID_TRANSMITTER).size(), 2u);
    NqObjectDelete(r);
}

// Setting a switch makes the geometry child when there is none; a child change names a site to
// rebuild, a solution or the geometry itself does not.
TEST_F(Radar, SwitchesReachTheGeometryAndOnlySitesRebuildIt)
{
    NqOBJ *r = radar();
    EXPECT_TRUE(of_class(r, NqCLID_RADARGEOM).empty());
    NqSetAttrs(r, NqBISTATICRADARA_Freshnel, nqw(1), NqTAG_END);
    ASSERT_EQ(of_class(r, NqCLID_RADARGEOM).size(), 1u);
    NqOBJ *geom = geometry(r);
    EXPECT_EQ(name(geom), "geom");
    EXPECT_EQ(get_int(geom, NqRADARGEOMA_Freshnel), 1);
    EXPECT_EQ(get_int(geom, NqRADARGEOMA_BasePlane), 1);
    const NqFLOAT amplitude = 0.25;
    NqSetAttrs(r, NqBISTATICRADARA_FreshnelAmplitude, &amplitude, NqBISTATICRADARA_BasePlane, nqw(0), NqTAG_END);
    EXPECT_EQ(get_float(geom, NqRADARGEOMA_FreshnelAmplitude), 0.25);
    EXPECT_EQ(get_int(geom, NqRADARGEOMA_BasePlane), 0);
    EXPECT_EQ(get_int(r, NqBISTATICRADARA_Enable), 1);

    NqOBJ *rx = add(r, NqBISTATICRADARM_NEWRECEIVER, "R", {6.4, 0, 0});
    NqOBJ *tx = add(r, NqBISTATICRADARM_NEWTRANSMITTER, "T", {6.4, 0.1, 0});
    NqSetAttrs(tx, NqPRIMA_Position, (void *)&(const NqVECTOR &)NqVECTOR{6.4, 0.2, 0}, NqTAG_END);
    EXPECT_EQ(lines(r).size(), 1u) << "the transmitter's move was a child change";
    NqSendMsgA3(geom, NqBIBASEM_PRUNE, nqw(0), nqw(NqCLID_BIBASELINE), NULL);
    NqOBJ *solution = (NqOBJ *)NqObjectCreate(NqCLID_SOLUTION, NqTAG_END);
    NqSendMsgA3(r, NqLEVM_ADDTAIL, NULL, NULL, solution);
    for (NqOBJ *o : {solution, geom}) NqSendMsgA3(r, NqPRIMM_CHILDCHANGED, NULL, NULL, o);
    EXPECT_TRUE(lines(r).empty());
    NqSendMsgA3(r, NqPRIMM_CHILDCHANGED, NULL, NULL, rx);
    EXPECT_EQ(lines(r).size(), 1u);
    NqSendMsgA3(geom, NqBIBASEM_PRUNE, nqw(0), nqw(NqCLID_BIBASELINE), NULL);
    NqSendMsgA3(r, NqPRIMM_CHILDCHANGED, NULL, NULL, tx);
    EXPECT_EQ(lines(r).size(), 1u);
    // The solution is found by its target's Id, also one level down.
    NqSetAttrs(solution, NqSOLUTIONA_TargetId, nqw(77), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(r, NqBISTATICRADARM_FINDSOLUTION, NULL, NULL, nqw(77)), solution);
    EXPECT_EQ(NqSendMsgA3(r, NqBISTATICRADARM_FINDSOLUTION, NULL, NULL, nqw(78)), nullptr);
    NqOBJ *group = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *deeper = (NqOBJ *)NqObjectCreate(NqCLID_SOLUTION, NqSOLUTIONA_TargetId, nqw(78), NqTAG_END);
    NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, deeper);
    NqSendMsgA3(r, NqLEVM_ADDTAIL, NULL, NULL, group);
    EXPECT_EQ(NqSendMsgA3(r, NqBISTATICRADARM_FINDSOLUTION, NULL, NULL, nqw(78)), deeper);
    EXPECT_EQ(NqSendMsgA3(r, NqBISTATICRADARM_FINDSOLUTION, group, NULL, nqw(77)), nullptr);
    NqObjectDelete(r);
}

// The drawn Fresnel radius r = 17.31 sqrt(D / (4 f)) m (D km, f GHz) mixed with the share a of
// the length L, kept within 0.01 L .. L: the ellipsoid's minor axes have that length.
TEST_F(Radar, TheFresnelEllipsoidHasTheZonesRadiusWithinItsBounds)
{
    const NqVECTOR A = {6.4, 0, 0}, B = {6.4, 0, 0.1}; // 100 km
    const double L = 0.1;
    auto radius = [&](double mhz, double a) {
        const double r = 17.31 * sqrt((L / 1000 / 1e-6) / ((mhz / 1000) * 4)) * 1e-6 * (1 - a) + a * L;
        return r < 0.01 * L ? 0.01 * L : std::min(r, L);
    };
    struct Case {
        NqFLOAT mhz, amplitude;
        double expected; // the bound it reaches, or 0 when inside
    } cases[] = {{1000, 0, 0.001}, {1000, 0.5, 0}, {1000, 1, L}, {1e-5, 0, L}, {0.001, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mhz << " MHz, amplitude " << c.amplitude);
        NqOBJ *geom = (NqOBJ *)NqObjectCreate(NqCLID_RADARGEOM, NqRADARGEOMA_Freshnel, nqw(1),
                                              NqRADARGEOMA_FreshnelAmplitude, &c.amplitude, NqTAG_END);
        ASSERT_NE(line_in(geom, A, B, c.mhz), nullptr);
        NqOBJ *sphere = named_child(geom, "R-T_freshnel");
        ASSERT_NE(sphere, nullptr);
        const double want = radius(c.mhz, c.amplitude);
        if (c.expected)
            EXPECT_NEAR(want, c.expected, 1e-15);
        else
            EXPECT_TRUE(want > 0.01 * L && want < L) << want;
        const NqVECTOR a = vec(sphere, NqSPHA_A), b = vec(sphere, NqSPHA_B), cc = vec(sphere, NqSPHA_C);
        EXPECT_NEAR(eig(a).norm(), want, 1e-12);
        EXPECT_NEAR(eig(b).norm(), want, 1e-12);
        EXPECT_NEAR(eig(cc).norm(), sqrt(want * want + L * L / 4), 1e-12) << "foci at the two sites";
        EXPECT_VEC_EQ(vec(sphere, NqSPHA_Center), (NqVECTOR{6.4, 0, 0.05}));
        EXPECT_NEAR(get_float(sphere, NqPRIMA_Fade), 0.5, 0);
        NqObjectDelete(geom);
    }
    // No frequency, no zone; switching Fresnel off takes the ellipsoids away at once.
    NqOBJ *geom = (NqOBJ *)NqObjectCreate(NqCLID_RADARGEOM, NqRADARGEOMA_Freshnel, nqw(1), NqTAG_END);
    line_in(geom, A, B, 0, "none", 1);
    EXPECT_EQ(named_child(geom, "none_freshnel"), nullptr);
    line_in(geom, A, B, 1000);
    EXPECT_EQ(of_class(geom, NqCLID_SPHERE).size(), 1u);
    NqSetAttrs(geom, NqRADARGEOMA_Freshnel, nqw(0), NqTAG_END);
    EXPECT_TRUE(of_class(geom, NqCLID_SPHERE).empty());
    EXPECT_EQ(of_class(geom, NqCLID_BIBASELINE).size(), 2u);
    NqSetAttrs(geom, NqRADARGEOMA_Freshnel, nqw(1), NqTAG_END);
    EXPECT_TRUE(of_class(geom, NqCLID_SPHERE).empty()) << "nothing until the next base line";
    NqObjectDelete(geom);
}

// A base plane hangs from its line to height -0.1 (Y up), or with Geoid a tenth of the way to
// the earth's centre; a second base line of the pair changes it in place.
TEST_F(Radar, BasePlanesHangFromTheirLines)
{
    const NqVECTOR A = {1, 0.5, 0}, B = {2, 0.7, 0};
    struct Case {
        bool geoid;
        NqVECTOR b2, a2;
    } cases[] = {{false, {2, -0.1, 0}, {1, -0.1, 0}}, {true, {1.8, 0.63, 0}, {0.9, 0.45, 0}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.geoid);
        NqOBJ *geom = (NqOBJ *)NqObjectCreate(NqCLID_RADARGEOM, NqRADARGEOMA_Geoid, nqw(c.geoid), NqTAG_END);
        NqOBJ *line = line_in(geom, A, B, 1000);
        ASSERT_NE(line, nullptr);
        NqOBJ *plane = named_child(geom, "R-T_polygon");
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(((NqOBJECT *)plane)->clid, NqCLID_POLYGON);
        ASSERT_EQ(get_int(plane, NqPOLYGONA_Count), 4);
        const NqVECTOR *q = nullptr;
        NqGetAttrs(plane, NqPOLYGONA_Points, &q, NqTAG_END);
        ASSERT_NE(q, nullptr);
        EXPECT_VEC_EQ(q[0], A);
        EXPECT_VEC_EQ(q[1], B);
        EXPECT_VEC_EQ(q[2], c.b2);
        EXPECT_VEC_EQ(q[3], c.a2);
        // The same pair again: one line, one plane, updated.
        EXPECT_EQ(line_in(geom, A, {2, 0.9, 0}, 1000), line);
        EXPECT_EQ(of_class(geom, NqCLID_BIBASELINE).size(), 1u);
        ASSERT_EQ(of_class(geom, NqCLID_POLYGON).size(), 1u);
        NqGetAttrs(plane, NqPOLYGONA_Points, &q, NqTAG_END);
        EXPECT_NEAR(q[1].s, 0.9, 1e-12);
        NqSetAttrs(geom, NqRADARGEOMA_BasePlane, nqw(0), NqTAG_END);
        EXPECT_TRUE(of_class(geom, NqCLID_POLYGON).empty());
        NqObjectDelete(geom);
    }
}

} // namespace
