// The map, the surveillance volume and the mission: the map's picture, serials and copies; the
// volume's solids; the mission's solutions per target and radar pair, rebuilt when a site or a
// target changes, and its readiness.
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqttag.h"
#include "primgad/p3priwir.h"
#include "primgad/s3record.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "primgad/p3page.h"
#include "plugins/objects/bistatic/nqbibasepg.h"
#include "plugins/objects/bistatic/nqgeomap.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "plugins/objects/bistatic/nqsurveillance.h"
#include "radar_fixture.h"

namespace {

// Checks the map, the surveillance volume, the mission and the site page by building objects,
// driving them with attributes and messages, and reading the outcome from child lists, attributes
// and written bytes. The static helpers keep no state; they read a vector, build a radar pair and
// filter children in child order, which the checks on pair order rely on. Tests that need a
// selection or undo work on the primitive layer of the base fixture, while the others use loose
// objects and delete them at the end. SitePage builds on the same fixture and adds a properties
// window that has to be closed before the layer is torn down.
class MissionTest : public RadarTest {
  protected:
    static NqVECTOR vec(NqOBJ *o, NqINT tag)
    {
        // The start value shows when an attribute was not answered: no expected vector in these
        // tests has -1 in any component.
        NqVECTOR v = {-1, -1, -1};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static void expect_vec(const NqVECTOR &v, double r, double s, double t)
    {
        EXPECT_DOUBLE_EQ(v.r, r);
        EXPECT_DOUBLE_EQ(v.s, s);
        EXPECT_DOUBLE_EQ(v.t, t);
    }
    // A radar pair in the mission with `rx` receivers and `tx` transmitters at separate places.
    static NqOBJ *radar_in(NqOBJ *mission, int rx, int tx)
    {
        NqOBJ *radar = (NqOBJ *)NqSendMsgA(mission, NqMISSIONM_NEWBISTATICRADAR, (void *)"radar");
        for (int i = 0; i < rx + tx; i++) {
            // Receivers come first, then transmitters, and the index keeps counting across both,
            // so no two sites share a place. With rx 2 and tx 3 the receivers get s = 0 and 0.01,
            // the transmitters 0.02, 0.03 and 0.04.
            NqOBJ *s = (NqOBJ *)NqSendMsgA(
                radar, i < rx ? NqBISTATICRADARM_NEWRECEIVER : NqBISTATICRADARM_NEWTRANSMITTER, NULL);
            const NqVECTOR at = {6.4, 0.01 * i, 0.02};
            NqSetAttrs(s, NqPRIMA_Position, &at, NqTAG_END);
        }
        return radar;
    }
    static std::vector<NqOBJ *> of_kind(NqOBJ *level, NqCLID clid)
    {
        // Matches by kind, not by exact class id, and keeps the order of the child list. A level
        // without a match gives an empty vector, so callers check the size before they index.
        std::vector<NqOBJ *> found;
        for (NqOBJ *c : children(level))
            if (NqObjectIsOfKind(c, clid)) found.push_back(c);
        return found;
    }
};

TEST_F(MissionTest, AMapHoldsOneTexturedRectangleAndStepsItsSerialsByTwo)
{
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_GEOMAP, NqTAG_END);
    // The second map must be made straight after the first: the serial check further down expects
    // no other map to have drawn from the counter in between.
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_GEOMAP, NqTAG_END);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(children(a).size(), 1u);
    NqOBJ *rect = child(a, 0);
    EXPECT_EQ(((NqOBJECT *)rect)->clid, NqCLID_RECT);
    const double pi = 3.141592653589793;
    // P0 is the shared corner. P1 differs from it in r alone, by 2 pi, and P2 in t alone, by pi,
    // so the rectangle is twice as wide as it is high and lies flat at s = -0.001.
    expect_vec(vec(rect, NqRECTA_P0), -pi, -0.001, -pi / 2);
    expect_vec(vec(rect, NqRECTA_P1), pi, -0.001, -pi / 2);
    expect_vec(vec(rect, NqRECTA_P2), -pi, -0.001, pi / 2);
    // The attribute hands out a pointer to text that the test only reads and does not free.
    char *texture = nullptr;
    NqGetAttrs(rect, NqPRIMA_UVTextureMap, &texture, NqTAG_END);
    EXPECT_STREQ(texture, "./models/bistatic/southernfinland.jpg");
    EXPECT_EQ(get_int(a, NqGEOMAPA_ShowBases), 1);
    const NqINT first = get_int(a, NqGEOMAPA_Serial);
    EXPECT_EQ(first % 2, 1) << "serials are odd: the name takes the even counter value";
    EXPECT_EQ(get_int(b, NqGEOMAPA_Serial), first + 2);
    // One map uses two counter values, the first for its name and the next for its serial. If the
    // serial is 5, the name is "Geomap4", and the second map takes 6 and 7.
    EXPECT_EQ(name(a), "Geomap" + std::to_string(first - 1));

    // Saved and loaded, with its picture.
    NqSetAttrs(a, NqGEOMAPA_ShowBases, nqw(0), NqTAG_END);
    std::vector<unsigned char> one, two;
    // The first buffer takes the bytes of the first save, the second those of the save after
    // loading. A field that is written but not restored on loading would make them differ.
    NqOBJ *back = save_load_save(scene_of({a}), &one, &two);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(one == two) << "save, load, save: the same bytes";
    NqOBJ *map = of_class(back, NqCLID_GEOMAP).at(0);
    // The value was switched from its default of 1 to 0 before saving, so a loader that skipped
    // the field would show up here.
    EXPECT_EQ(get_int(map, NqGEOMAPA_ShowBases), 0);
    // The loaded map keeps the stored serial and does not draw a new one from the counter.
    EXPECT_EQ(get_int(map, NqGEOMAPA_Serial), first);
    ASSERT_EQ(of_class(map, NqCLID_RECT).size(), 1u);
    expect_vec(vec(of_class(map, NqCLID_RECT)[0], NqRECTA_P1), pi, -0.001, -pi / 2);
    NqObjectDelete(b);
}

TEST_F(MissionTest, AVolumeAddsItsSolidsAndKeepsAGivenSerial)
{
    // A fixed serial can be told apart from one the counter gives out, which the copy check below
    // depends on.
    NqOBJ *v = (NqOBJ *)NqObjectCreate(NqCLID_SURVEILLANCE, NqSURVEILLANCEA_Serial, nqw(42), NqTAG_END);
    ASSERT_NE(v, nullptr);
    // These three messages answer null even though each adds a solid, so the answer can't be used
    // to detect success or to reach the new object. The child list is the evidence, and its order
    // is the order of the calls.
    EXPECT_EQ(NqSendMsgA(v, NqSURVEILLANCEM_NEWCYLINDER, NULL), nullptr);
    EXPECT_EQ(NqSendMsgA(v, NqSURVEILLANCEM_NEWCUBE, NULL), nullptr);
    EXPECT_EQ(NqSendMsgA(v, NqSURVEILLANCEM_NEWPOLYHEDRON, NULL), nullptr);
    ASSERT_EQ(children(v).size(), 3u);
    NqOBJ *cyl = child(v, 0), *cube = child(v, 1);
    EXPECT_EQ(((NqOBJECT *)cyl)->clid, NqCLID_CYLINDER);
    EXPECT_EQ(get_float(cyl, NqCYLA_Len), 1.0);
    EXPECT_EQ(get_float(cyl, NqCYLA_Radius), 1.0);
    EXPECT_EQ(((NqOBJECT *)cube)->clid, NqCLID_CUBE);
    for (NqINT tag : {NqCUBEA_Width, NqCUBEA_Height, NqCUBEA_Depth}) EXPECT_EQ(get_float(cube, tag), 1.0) << tag;
    EXPECT_EQ(((NqOBJECT *)child(v, 2))->clid, NqCLID_POLYHEDRON);

    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(v, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    // Has to be created after the copy and before any other volume, since its name is compared
    // with the counter value the copy took.
    NqOBJ *next = (NqOBJ *)NqObjectCreate(NqCLID_SURVEILLANCE, NqTAG_END);
    // The copy took the counter's value; the next volume's name takes the one after, its serial one more.
    NqINT serial = 0;
    std::vector<unsigned char> bytes = storedrec::written(copy);
    // The serial is taken from the last four bytes of the written record, so a field stored after
    // it would break this check. memcpy is used because the bytes need not be aligned for an
    // integer.
    memcpy(&serial, &bytes[bytes.size() - 4], 4);
    EXPECT_NE(serial, 42);
    // If the copy's serial is 8, the next volume is named "Surveillance9".
    EXPECT_EQ(name(next), "Surveillance" + std::to_string(serial + 1));
    // Written again after the copy was made, to show that copying left the original's own serial
    // alone.
    std::vector<unsigned char> original = storedrec::written(v);
    memcpy(&serial, &original[original.size() - 4], 4);
    EXPECT_EQ(serial, 42);
    NqObjectDelete(next);
    NqObjectDelete(copy);
    NqObjectDelete(v);
}

TEST_F(MissionTest, ASolutionHoldsOneBistaticObjectPerPairInReceiverOrder)
{
    NqOBJ *mission = (NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqTAG_END);
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(get_int(mission, NqLEVA_Open), 1);
    // Two receivers and three transmitters give 2 x 3 = 6 pairs. The unequal counts make a swapped
    // receiver and transmitter order visible.
    NqOBJ *radar = radar_in(mission, 2, 3);
    NqOBJ *target = (NqOBJ *)NqSendMsgA(mission, NqMISSIONM_NEWTARGET, (void *)"bandit");
    ASSERT_NE(target, nullptr);
    const NqVECTOR at = {6.5, 0.02, 0.02};
    NqSetAttrs(target, NqPRIMA_Position, &at, NqTAG_END);
    EXPECT_EQ(NqSendMsgA(mission, NqMISSIONM_UPDATEALL, NULL), (void *)1);

    // The solutions hang below the radar pair, one for each target, and the bistatic objects hang
    // below the solution.
    const std::vector<NqOBJ *> solutions = of_kind(radar, NqCLID_SOLUTION);
    ASSERT_EQ(solutions.size(), 1u);
    EXPECT_EQ(name(solutions[0]), "bandit solution");
    EXPECT_EQ(get_int(solutions[0], NqSOLUTIONA_TargetId), get_int(target, NqBIBASEA_Id));
    EXPECT_EQ(get_int(solutions[0], NqSOLUTIONA_ColorBy), NqSOLUTIONCOLOR_TARGET);
    const std::vector<NqOBJ *> rx = of_kind(radar, NqCLID_RECEIVER), tx = of_kind(radar, NqCLID_TRANSMITTER);
    std::vector<NqOBJ *> made = of_kind(solutions[0], NqCLID_BISTATIC);
    ASSERT_EQ(made.size(), 6u);
    for (size_t i = 0; i < made.size(); i++) {
        SCOPED_TRACE(i);
        // The receiver is the outer loop: with three transmitters, i / 3 picks the receiver and i
        // % 3 the transmitter. For i = 4 that is the second receiver with the second transmitter.
        EXPECT_EQ(get_int(made[i], NqBISTATICA_ReceiverId), get_int(rx[i / 3], NqBIBASEA_Id));
        EXPECT_EQ(get_int(made[i], NqBISTATICA_TransmitterId), get_int(tx[i % 3], NqBIBASEA_Id));
        EXPECT_EQ(get_int(made[i], NqBISTATICA_TargetId), get_int(target, NqBIBASEA_Id));
    }

    // A transmitter goes; the target's move rebuilds its solution of the pairs left.
    NqSendMsgA3(radar, NqLEVM_REMOVE, nqw(1), NULL, tx[1]);
    const NqVECTOR moved = {6.6, 0.03, 0.02};
    // Setting the position is enough to bring the solution up to date; no update message is sent
    // this time.
    NqSetAttrs(target, NqPRIMA_Position, &moved, NqTAG_END);
    ASSERT_EQ(of_kind(radar, NqCLID_SOLUTION).size(), 1u);
    // The objects are fetched again because the rebuild may have replaced the ones collected
    // earlier.
    made = of_kind(of_kind(radar, NqCLID_SOLUTION)[0], NqCLID_BISTATIC);
    // Two receivers with the two transmitters left make 2 x 2 = 4.
    EXPECT_EQ(made.size(), 4u);
    for (NqOBJ *m : made) EXPECT_NE(get_int(m, NqBISTATICA_TransmitterId), 0);
    NqObjectDelete(mission);
}

TEST_F(MissionTest, AMissionRunsWithATargetAndAReadyRadar)
{
    NqOBJ *mission = (NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqTAG_END);
    NqOBJ *radar = radar_in(mission, 1, 1);
    EXPECT_EQ(NqSendMsgA(mission, NqMISSIONM_CANRUN, NULL), nullptr) << "no target, a radar that is not ready";
    // With this second transmitter the radar side is complete, so the next null answer can come
    // from the missing target alone.
    NqSendMsgA(radar, NqBISTATICRADARM_NEWTRANSMITTER, NULL);
    EXPECT_EQ(NqSendMsgA(mission, NqMISSIONM_CANRUN, NULL), nullptr) << "no target";
    NqSendMsgA(mission, NqMISSIONM_NEWTARGET, NULL);
    EXPECT_EQ(NqSendMsgA(mission, NqMISSIONM_CANRUN, NULL), (void *)1);
    // Null here is no sign of failure: the mission has just answered that it can run.
    EXPECT_EQ(NqSendMsgA(mission, NqMISSIONM_STATUS, NULL), nullptr);
    const NqFLOAT t = 1.5;
    EXPECT_EQ(NqSendMsgA3(mission, NqTTM_TIME, NULL, NULL, (void *)&t), (void *)1);
    NqOBJ *volume = (NqOBJ *)NqSendMsgA(mission, NqMISSIONM_NEWSURVEILLANCE, (void *)"watch");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(name(volume), "watch");
    // An id without a solution gives null, so callers have to test the answer.
    EXPECT_EQ(NqSendMsgA(mission, NqMISSIONM_FINDSOLUTION, nqw(12345)), nullptr);
    NqObjectDelete(mission);
}

// A copy has its own text; an assignment takes ShowBases and the text only.
TEST_F(MissionTest, CopiesAndAssignmentsTakeTheText)
{
    // ShowBases and ColorBy are given values other than the defaults, so the assignment below can
    // show which of them it carries over.
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqMISSIONA_Text, "first", NqMISSIONA_ShowBases, nqw(0),
                                       NqMISSIONA_ColorBy, nqw(1), NqTAG_END);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(m, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    // The text is changed after the copy was made; a copy that shared the string would now read
    // "changed".
    NqSetAttrs(m, NqMISSIONA_Text, "changed", NqTAG_END);
    char *t = nullptr;
    NqGetAttrs(copy, NqMISSIONA_Text, &t, NqTAG_END);
    EXPECT_STREQ(t, "first");
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqTAG_END);
    // The message goes to the destination and the source is the last argument.
    NqSendMsgA3(other, NqRM_ASSIGN, NULL, NULL, m);
    NqGetAttrs(other, NqMISSIONA_Text, &t, NqTAG_END);
    EXPECT_STREQ(t, "changed");
    EXPECT_EQ(get_int(other, NqMISSIONA_ShowBases), 0);
    // The source has ColorBy 1, yet the destination keeps the default it was created with.
    EXPECT_EQ(get_int(other, NqMISSIONA_ColorBy), NqSOLUTIONCOLOR_TARGET);
    NqObjectDelete(other);
    NqObjectDelete(copy);
    NqObjectDelete(m);
}

} // namespace

namespace {

// The surveillance bar's Surveillance and Target buttons, as the recorder runs them on the
// primitive layer: each selected volume gets its solid; other selected objects none.
TEST_F(MissionTest, TheBarsButtonsAddASolidToEverySelectedVolume)
{
    ASSERT_NE(NqClassFind(NqCLID_SURVEILLANCEGADGET), nullptr);
    NqOBJ *a = selected((NqOBJ *)NqObjectCreate(NqCLID_SURVEILLANCE, NqTAG_END));
    NqOBJ *b = selected((NqOBJ *)NqObjectCreate(NqCLID_SURVEILLANCE, NqTAG_END));
    // A plain level is selected along with the volumes to show that the command passes over
    // objects of another class without stopping.
    NqOBJ *other = selected((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    s3record::run_on_prims(app, prims, NqSURVEILLANCE_NEWCYLINDER, nqw(0));
    for (NqOBJ *v : {a, b}) {
        ASSERT_EQ(children(v).size(), 1u);
        EXPECT_EQ(((NqOBJECT *)child(v, 0))->clid, NqCLID_CYLINDER);
        EXPECT_EQ(get_float(child(v, 0), NqCYLA_Radius), 1.0);
    }
    EXPECT_TRUE(children(other).empty());
    s3record::run_on_prims(app, prims, NqSURVEILLANCE_NEWPOLYHEDRON, nqw(0));
    // The second command adds to what the first one made, so the polyhedron is child 1 and the
    // cylinder stays child 0.
    for (NqOBJ *v : {a, b}) {
        ASSERT_EQ(children(v).size(), 2u);
        EXPECT_EQ(((NqOBJECT *)child(v, 1))->clid, NqCLID_POLYHEDRON);
    }
}

// Each press of a surveillance button is one undo step that takes back the solids it added to
// every selected volume.
TEST_F(MissionTest, UndoTakesBackTheSolidsOfOnePress)
{
    NqOBJ *a = selected((NqOBJ *)NqObjectCreate(NqCLID_SURVEILLANCE, NqTAG_END));
    NqOBJ *b = selected((NqOBJ *)NqObjectCreate(NqCLID_SURVEILLANCE, NqTAG_END));
    // If the layer answered neither query, both would stay -1 and the comparison with before + 2
    // would fail.
    NqINT before = -1, after = -1;
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &before, NqTAG_END);
    s3record::run_on_prims(app, prims, NqSURVEILLANCE_NEWCYLINDER, nqw(0));
    s3record::run_on_prims(app, prims, NqSURVEILLANCE_NEWPOLYHEDRON, nqw(0));
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &after, NqTAG_END);
    EXPECT_EQ(after, before + 2) << "one step per press";
    // Undo goes backwards, so the first one takes the polyhedrons of both volumes and leaves the
    // cylinders.
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    for (NqOBJ *v : {a, b}) {
        ASSERT_EQ(children(v).size(), 1u);
        EXPECT_EQ(((NqOBJECT *)child(v, 0))->clid, NqCLID_CYLINDER);
    }
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    for (NqOBJ *v : {a, b}) EXPECT_TRUE(children(v).empty());
}

} // namespace

namespace {

// The sites' page in the properties window: typed values go to every selected site at the
// field's release or when it loses focus, each one undo step; a press or a drag writes nothing.
class SitePage : public MissionTest {
  protected:
    NqOBJ *propwin = nullptr;
    void TearDown() override
    {
        // The window was opened on the primitive layer, so it goes before the base fixture takes
        // that down.
        if (propwin) NqObjectDelete(propwin);
        MissionTest::TearDown();
    }
    // Replaces a window opened earlier, so gadgets from a previous call must not be used any more.
    // It searches the window's gadgets for the site page and gives null when the window could not
    // be opened or holds no such page. The window stays with the fixture; callers don't delete the
    // page.
    NqOBJ *open()
    {
        if (propwin) NqObjectDelete(propwin);
        propwin = NqHostPropWinOpen(prims, nullptr, nullptr);
        for (int i = 0; propwin && i < NqHostPropWinGadgetCount(propwin); i++)
            if (NqObjectIsOfKind(NqHostPropWinGadget(propwin, i), NqCLID_BIBASEPROPGADGET))
                return NqHostPropWinGadget(propwin, i);
        return nullptr;
    }
    static NqOBJ *field(NqOBJ *page, int n)
    {
        // Reaches into the page's own data, so n follows the order of its widgets array: 0 is the
        // id and 1 the altitude. The index is not checked.
        return p3page::data_of(NqClassFind(NqCLID_BIBASEPROPGADGET), page)->widgets[n];
    }
    int steps() const
    {
        NqINT n = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }
};

TEST_F(SitePage, TypedValuesGoToEverySelectedSiteAtReleaseOrLeave)
{
    const NqVECTOR at = {6.4, 0, 0};
    NqOBJ *a = selected((NqOBJ *)NqObjectCreate(NqCLID_RECEIVER, NqPRIMA_Position, &at, NqTAG_END));
    NqOBJ *b = selected((NqOBJ *)NqObjectCreate(NqCLID_RECEIVER, NqPRIMA_Position, &at, NqTAG_END));
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    NqOBJ *id = field(page, 0), *altitude = field(page, 1);
    ASSERT_TRUE(id && altitude);
    NqFLOAT lo = 0, hi = 0;
    NqGetAttrs(altitude, NqFLGA_Min, &lo, NqFLGA_Max, &hi, NqTAG_END);
    EXPECT_EQ(lo, -90.0);
    EXPECT_EQ(hi, 90.0);
    // Taken after the page is open, so the checks count just the steps the fields add.
    const int before = steps();
    const NqFLOAT was = get_float(a, NqBIBASEA_Altitude);
    NqHostGadPress(id);
    NqHostGadLeave(id);
    EXPECT_EQ(steps(), before) << "a press and a loss of focus write nothing";
    NqHostGadPress(altitude);
    NqHostGadDragFloat(altitude, 50.0, FALSE);
    EXPECT_NE(get_float(a, NqBIBASEA_Altitude), 50.0) << "a drag of the altitude applies nothing";
    // This leave follows a drag, not typing, and adds no step: the count is still before + 1 once
    // the id has been entered.
    NqHostGadLeave(altitude);
    ASSERT_TRUE(NqHostGadType(id, "77"));
    NqHostGadRelease(id);
    EXPECT_EQ(get_int(a, NqBIBASEA_Id), 77);
    EXPECT_EQ(get_int(b, NqBIBASEA_Id), 77);
    EXPECT_EQ(steps(), before + 1) << "one step for both sites";
    ASSERT_TRUE(NqHostGadType(altitude, "30"));
    // The id was applied by a release; the altitude is applied by the loss of focus, which covers
    // the second way a typed value is taken over.
    NqHostGadLeave(altitude);
    EXPECT_NEAR(get_float(a, NqBIBASEA_Altitude), 30.0, 1e-6);
    EXPECT_NEAR(get_float(b, NqBIBASEA_Altitude), 30.0, 1e-6);
    EXPECT_EQ(steps(), before + 2);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    // The undo reaches back one step, to the altitude before 30 was typed. The id belongs to the
    // step before it and stays 77.
    EXPECT_NEAR(get_float(a, NqBIBASEA_Altitude), was, 1e-6);
    EXPECT_EQ(get_int(a, NqBIBASEA_Id), 77);
}

} // namespace
