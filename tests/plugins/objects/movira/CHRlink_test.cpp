// The physics Link object, as the loaded plug-in registers it: its library link and keys, a copy
// with a link of its own, the record in a host file that brings the link back by class, the
// scene time reaching the library link when the animator's time is set; joining, swapping and
// retyping on real markers, and what a deleted marker leaves behind.
#include <math.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "oops/nqfile.h"
#include "oops/nqidle.h"
#include "oops/nqpersist.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "nqcode/nqanimator.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "nqraytr/nqfrengine.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqraytr/nqrender.h"
#include "movira_fixture.h"
#include "support/record_bytes.h"

namespace {

using namespace chrono;

// A link class of its own, known to the library's class factory.
class ChLinkProbeTest : public ChLinkMarkers {
    CH_RTTI(ChLinkProbeTest, ChLinkMarkers)
  public:
    ChLink *new_Duplicate() override { return new ChLinkProbeTest(*this); }
};
ChClassRegister<ChLinkProbeTest> register_probe_link;

// A link that keeps the times it is told of and, told the first time, deletes `victim`.
class TimedLink : public ChLinkMarkers {
  public:
    void UpdatedExternalTime(double prev_time, double time) override
    {
        times.emplace_back(prev_time, time);
        if (NqOBJ *v = std::exchange(victim, nullptr)) NqObjectDelete(v);
    }
    std::vector<std::pair<double, double>> times;
    NqOBJ *victim = nullptr;
};

class MoviraLink : public MoviraTest {
  protected:
    ChLink *link_of(NqOBJ *obj)
    {
        ChLink *l = nullptr;
        NqGetAttrs(obj, ChLINKA_Link, &l, NqTAG_END);
        return l;
    }
    NqOBJ *open(const char *name, const char *mode)
    {
        const std::string path = home.path() + "/" + name;
        return (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, mode, NqTAG_END);
    }
    template <class T>
    T *item(NqOBJ *obj, NqINT tag)
    {
        T *p = nullptr;
        NqGetAttrs(obj, tag, &p, NqTAG_END);
        return p;
    }
    NqINT integer(NqOBJ *obj, NqINT tag)
    {
        NqINT v = -99;
        NqGetAttrs(obj, tag, &v, NqTAG_END);
        return v;
    }
    ChLinkMarkers *markers_link(NqOBJ *l) { return dynamic_cast<ChLinkMarkers *>(link_of(l)); }
    double number(NqOBJ *obj, NqINT tag)
    {
        double v = -99;
        NqGetAttrs(obj, tag, &v, NqTAG_END);
        return v;
    }
    // Lists the attribute changes `model` announces into `heard`, which outlives the scene; the
    // dependent goes with the model.
    std::vector<NqINT> heard;
    void watch(NqOBJ *model) { listen_to(model, &heard); }
    static std::string name(NqOBJ *obj)
    {
        const char *n = nullptr;
        NqGetAttrs(obj, NqRA_Name, &n, NqTAG_END);
        return n ? n : "";
    }
    ChMarker *marker(NqOBJ *m) { return item<ChMarker>(m, ChMARKERA_Marker); }
    void *join(NqOBJ *l, NqOBJ *m1, NqOBJ *m2, int type)
    {
        return NqSendMsgA3(l, ChLINKM_JOIN, m1, m2, (void *)(intptr_t)type);
    }
    // scene { System { Body b1 { marker m1 }, Body b2 (fixed) { marker m2 }, Link l } }, the
    // markers without identifiers.
    Joint joint() { return joint_of_two_bodies(); }
};

TEST_F(MoviraLink, ACopiedLinkWrittenAndReadBackKeepsItsClass)
{
    ASSERT_NE(NqClassFind(ChCLID_LINK), nullptr) << "registered by the loaded plug-in";
    NqOBJ *host = add((NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END));
    ASSERT_NE(host, nullptr);
    EXPECT_STREQ(link_of(host)->GetRTTI()->GetName(), "ChLinkLock") << "a new Link's: a lock link";
    ChLinkProbeTest *probe = new ChLinkProbeTest();
    probe->SetMarkID1(11);
    probe->SetMarkID2(12);
    NqSetAttrs(host, ChLINKA_Link, probe, NqTAG_END);
    ASSERT_EQ(link_of(host), probe);
    ChExternalObjectNqD *ext = dynamic_cast<ChExternalObjectNqD *>(probe->GetExternalObject());
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->host_object, host);

    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(host, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(link_of(copy), probe) << "a link of its own";
    EXPECT_STREQ(link_of(copy)->GetRTTI()->GetName(), "ChLinkProbeTest");
    {
        NqOBJ *file = open("link.bin", "wb");
        ASSERT_NE(file, nullptr);
        NqINT code = 0;
        ASSERT_TRUE(NqSendMsg(copy, NqRM_WRITE, NqRA_FileObject, file, NqRA_Error, &code, NqTAG_END));
        NqObjectDelete(file);
    }
    NqObjectDelete(copy);
    NqOBJ *file = open("link.bin", "rb");
    NqINT code = 0;
    NqOBJ *back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, file, NqRA_Error, &code, NqTAG_END);
    NqObjectDelete(file);
    ASSERT_NE(back, nullptr) << code;
    ChLinkMarkers *read = dynamic_cast<ChLinkMarkers *>(link_of(back));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetRTTI()->GetName(), "ChLinkProbeTest");
    EXPECT_EQ(read->GetMarkID1(), 11);
    EXPECT_EQ(read->GetMarkID2(), 12);
    EXPECT_EQ(integer(back, ChLINKA_Valid), 0) << "until a rebuild binds it";
    NqObjectDelete(back);
}

// Setting the animator's time tells each Link's library link the previous and the new time; the
// same time again tells nothing; a rewind goes back to 0. A link deleting another Link object
// while it is told leaves the rest of the scene's walk sound.
TEST_F(MoviraLink, TheLibraryLinkHearsEachChangeOfTheSceneTime)
{
    NqOBJ *level = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    NqOBJ *first = add((NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END), level);
    NqOBJ *second = add((NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END), level);
    ASSERT_TRUE(level && first && second);
    TimedLink *a = new TimedLink(), *b = new TimedLink();
    NqSetAttrs(first, ChLINKA_Link, a, NqTAG_END);
    NqSetAttrs(second, ChLINKA_Link, b, NqTAG_END);
    a->AddRef(); // the test reads it after its Link object is gone
    b->AddRef();

    EXPECT_EQ(ChAnimatorSetTime(0.5), 1);
    EXPECT_EQ(a->times, (std::vector<std::pair<double, double>>{{0, 0.5}}));
    EXPECT_EQ(b->times, a->times);
    ChAnimatorSetTime(0.5);
    EXPECT_EQ(a->times.size(), 1u) << "the same time is no change";
    ChAnimatorSetTime(2);
    EXPECT_EQ(a->times.back(), std::make_pair(0.5, 2.0));
    EXPECT_EQ(ChWireRefreshForced(), 1);
    EXPECT_EQ(a->times.back(), std::make_pair(2.0, 0.0)) << "a rewind is a change to 0";

    a->victim = second;
    ChAnimatorSetTime(1);
    EXPECT_EQ(a->times.back(), std::make_pair(0.0, 1.0));
    EXPECT_EQ(b->times.size(), 3u) << "the deleted Link hears nothing more";
    EXPECT_EQ(b->GetExternalObject(), nullptr) << "cut off from its deleted host object";
    a->RemoveRef();
    b->RemoveRef();
}

// A marker the rebuild does not find any more (its Marker deleted): the link leaves the model
// and refers to no marker, so that a later change of its type reads nothing that is gone.
TEST_F(MoviraLink, ALinkWhoseMarkerWentRefersToNoneAndChangesItsTypeSafely)
{
    Joint j = joint();
    ASSERT_TRUE(join(j.link, j.m1, j.m2, 8));
    ChLinkMarkers *link = markers_link(j.link);
    ASSERT_EQ(link->GetMarker2(), marker(j.m2));
    const NqINT id1 = integer(j.link, ChLINKA_MarkID1), id2 = integer(j.link, ChLINKA_MarkID2);
    NqSendMsgA3(j.b2, NqLEVM_REMOVE, NqIntToWord(1), NULL, j.m2); // deleted
    GLOBAL_VarsNqD->HI_Rebuild();
    link = markers_link(j.link);
    EXPECT_EQ(link->GetSystem(), nullptr) << "out of the model";
    EXPECT_EQ(link->GetMarker1(), nullptr);
    EXPECT_EQ(link->GetMarker2(), nullptr);
    EXPECT_EQ(integer(j.link, ChLINKA_Valid), 0);
    EXPECT_EQ(integer(j.link, ChLINKA_MarkID1), id1) << "the identifiers stay";
    EXPECT_EQ(integer(j.link, ChLINKA_MarkID2), id2);
    NqSetAttrs(j.link, ChLINKA_LinkType, 5, NqTAG_END);
    EXPECT_EQ(integer(j.link, ChLINKA_LinkType), 5);
    EXPECT_EQ(markers_link(j.link)->GetMarker2(), nullptr);
    EXPECT_EQ(integer(j.link, ChLINKA_MarkID1), id1);
}

// The link tools' set-up hands the new markers to the link: deleting one of those Markers
// clears the link's reference to it, also for a Link the model does not reach (outside the
// scene).
TEST_F(MoviraLink, ABuiltLinkForgetsADeletedMarker)
{
    NqOBJ *b1 = make(ChCLID_BODY), *b2 = make(ChCLID_BODY);
    NqOBJ *l = (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END);
    ChStepInfo s[4];
    for (int i = 0; i < 4; i++) {
        s[i] = ChStepInfo{};
        s[i].done = 1;
        s[i].pos[0] = i;
        s[i].axis_x[0] = s[i].axis_y[1] = s[i].axis_z[2] = 1;
    }
    s[0].object = b1, s[1].object = b2;
    ChLinkMarkers *link = markers_link(l);
    ASSERT_TRUE(LinkNqD_FromTypeToInfo(8)->Gui_SetupFromStepInfos(link, s));
    NqOBJ *m1 = (NqOBJ *)NqSendMsgA3(b1, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
    ASSERT_TRUE(m1 && NqObjectIsOfKind(m1, ChCLID_MARKER));
    ASSERT_EQ(link->GetMarker1(), marker(m1));
    NqSendMsgA3(b1, NqLEVM_REMOVE, NqIntToWord(1), NULL, m1);
    GLOBAL_VarsNqD->HI_Rebuild();
    EXPECT_EQ(markers_link(l)->GetMarker1(), nullptr);
    NqSetAttrs(l, ChLINKA_LinkType, 25, NqTAG_END);
    ChLinkMarkers *spring = markers_link(l);
    ASSERT_NE(dynamic_cast<ChLinkSpring *>(spring), nullptr);
    EXPECT_EQ(spring->GetMarker1(), nullptr);
    EXPECT_NE(spring->GetMarker2(), nullptr) << "marker 2 is still there";
    NqObjectDelete(l);
}

// Picked axes are directions: a step whose axes are twice as long turns the new marker by the
// angle they show (30 degrees about Z), not by more.
TEST_F(MoviraLink, TheBuildersTakeThePickedAxesAsDirections)
{
    NqOBJ *b1 = make(ChCLID_BODY), *b2 = make(ChCLID_BODY), *l = make(ChCLID_LINK);
    ChStepInfo s[4];
    const double c = cos(M_PI / 6), sn = sin(M_PI / 6);
    for (int i = 0; i < 4; i++) {
        s[i] = ChStepInfo{};
        s[i].done = 1;
        const double x[3] = {2 * c, 2 * sn, 0}, y[3] = {-2 * sn, 2 * c, 0}, z[3] = {0, 0, 2};
        for (int k = 0; k < 3; k++) s[i].axis_x[k] = x[k], s[i].axis_y[k] = y[k], s[i].axis_z[k] = z[k];
    }
    s[0].object = b1, s[1].object = b2;
    ChLinkMarkers *link = markers_link(l);
    ASSERT_TRUE(LinkNqD_FromTypeToInfo(8)->Gui_SetupFromStepInfos(link, s));
    for (ChMarker *m : {link->GetMarker1(), link->GetMarker2()}) {
        ASSERT_NE(m, nullptr);
        const ChQuaternion<double> q = m->GetAbsCoord().rot;
        EXPECT_NEAR(2 * atan2(q.e3, q.e0), M_PI / 6, 1e-9);
        EXPECT_NEAR(q.Length(), 1, 1e-12);
    }
}

// Joining gives markers without an identifier the next ones above every identifier of the
// scene and its model (marker 1 first), stores them in the link, binds the markers and applies the type once
// the rebuild made the link valid; the Link then stands at marker 2. Two swaps give back the
// identifiers and library markers; a third leaves them exchanged.
TEST_F(MoviraLink, JoiningNumbersTheMarkersAndSwappingTwiceRestoresThem)
{
    Joint j = joint();
    NqOBJ *other = make(ChCLID_MARKER, j.b2);
    NqSetAttrs(other, ChMARKERA_MarkerID, 40, NqTAG_END);
    double p2[3] = {0, 2, 0};
    NqSetAttrs(j.m2, ChMARKERA_AbsPos, p2, NqTAG_END);
    ASSERT_TRUE(join(j.link, j.m1, j.m2, 8));
    const NqINT id1 = integer(j.m1, ChMARKERA_MarkerID), id2 = integer(j.m2, ChMARKERA_MarkerID);
    EXPECT_GT(id1, 40);
    EXPECT_EQ(id2, id1 + 1);
    EXPECT_EQ(integer(j.link, ChLINKA_MarkID1), id1);
    EXPECT_EQ(integer(j.link, ChLINKA_MarkID2), id2);
    EXPECT_EQ(integer(j.link, ChLINKA_LinkType), 8);
    EXPECT_EQ(integer(j.link, ChLINKA_Valid), 1);
    EXPECT_EQ(item<NqOBJ>(j.link, ChLINKA_Marker1), j.m1);
    EXPECT_EQ(item<NqOBJ>(j.link, ChLINKA_Marker2), j.m2);
    NqVECTOR origin = {0, 0, 0};
    NqSendMsgA3(j.link, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &origin);
    EXPECT_NEAR(origin.r, 0, 1e-9);
    EXPECT_NEAR(origin.s, 2, 1e-9) << "at marker 2";
    EXPECT_NEAR(number(j.link, ChLINKA_Dist), sqrt(5.0), 1e-9);

    ChMarker *a = marker(j.m1), *b = marker(j.m2);
    std::vector<NqINT> &tags = heard;
    watch(j.link);
    ASSERT_TRUE(NqSendMsgA3(j.link, ChLINKM_SWAP, NULL, NULL, NULL));
    EXPECT_EQ(integer(j.link, ChLINKA_MarkID1), id2);
    EXPECT_EQ(markers_link(j.link)->GetMarker1(), b);
    EXPECT_EQ(markers_link(j.link)->GetMarker2(), a);
    EXPECT_NE(std::find(tags.begin(), tags.end(), (NqINT)ChLINKM_SWAP), tags.end()) << "the swap is announced";
    NqSendMsgA3(j.link, ChLINKM_SWAP, NULL, NULL, NULL);
    EXPECT_EQ(integer(j.link, ChLINKA_MarkID1), id1);
    EXPECT_EQ(integer(j.link, ChLINKA_MarkID2), id2);
    EXPECT_EQ(markers_link(j.link)->GetMarker1(), a);
    EXPECT_EQ(markers_link(j.link)->GetMarker2(), b);
}

// A link that cannot become valid (its Link outside the scene, which the rebuild does not
// reach) keeps its type; a type without table entry, a pick that is no Marker: nothing joined.
TEST_F(MoviraLink, AJoinThatCannotBindKeepsTheType)
{
    Joint j = joint();
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END);
    ASSERT_TRUE(join(loose, j.m1, j.m2, 25));
    EXPECT_EQ(integer(loose, ChLINKA_LinkType), 0) << "still the lock of a new Link";
    EXPECT_EQ(integer(loose, ChLINKA_Valid), 0);
    EXPECT_NE(integer(loose, ChLINKA_MarkID1), 0) << "the markers are numbered all the same";
    NqObjectDelete(loose);

    Joint k = joint();
    struct Case {
        NqOBJ *m1, *m2;
        int type;
    } refused[] = {{k.m1, k.m2, 9}, {k.m1, k.m2, -1}, {k.b1, k.m2, 8}, {k.m1, nullptr, 8}};
    for (const Case &c : refused) {
        EXPECT_EQ(join(k.link, c.m1, c.m2, c.type), nullptr) << c.type;
        EXPECT_EQ(integer(k.m1, ChMARKERA_MarkerID), 0);
        EXPECT_EQ(integer(k.link, ChLINKA_MarkID1), 0);
        EXPECT_EQ(integer(k.link, ChLINKA_LinkType), 0);
    }
    // The type attribute refuses the same and keeps the link.
    ChLink *before = link_of(k.link);
    std::vector<NqINT> &tags = heard;
    watch(k.link);
    for (int type : {9, -1, 1000}) {
        NqSetAttrs(k.link, ChLINKA_LinkType, NqIntToWord(type), NqTAG_END);
        EXPECT_EQ(link_of(k.link), before) << type;
    }
    EXPECT_TRUE(tags.empty()) << "nothing announced";
}

// A change of type starts every setting of the kind from the new kind's defaults and keeps the
// markers; a disabled link is enabled again.
TEST_F(MoviraLink, SpringToLockToSpringHasTheDefaultSpringValues)
{
    Joint j = joint();
    ASSERT_TRUE(join(j.link, j.m1, j.m2, 25));
    ASSERT_NE(dynamic_cast<ChLinkSpring *>(link_of(j.link)), nullptr);
    double k = 120, rest = 0.3;
    NqSetAttrs(j.link, ChLINKA_SpringK, &k, ChLINKA_SpringRest, &rest, ChLINKA_Disabled, 1, NqTAG_END);
    ASSERT_EQ(number(j.link, ChLINKA_SpringK), 120);
    ASSERT_EQ(integer(j.link, ChLINKA_Disabled), 1);
    NqSetAttrs(j.link, ChLINKA_LinkType, 0, NqTAG_END);
    EXPECT_EQ(number(j.link, ChLINKA_SpringK), 0) << "a lock has no spring";
    NqSetAttrs(j.link, ChLINKA_LinkType, 25, NqTAG_END);
    const ChLinkSpring fresh;
    EXPECT_EQ(number(j.link, ChLINKA_SpringK), fresh.Get_SpringK());
    EXPECT_EQ(number(j.link, ChLINKA_SpringRest), fresh.Get_SpringRestLength());
    EXPECT_EQ(integer(j.link, ChLINKA_Disabled), 0);
    EXPECT_EQ(markers_link(j.link)->GetMarker1(), marker(j.m1));
    EXPECT_EQ(markers_link(j.link)->GetMarker2(), marker(j.m2));
    EXPECT_EQ(integer(j.link, ChLINKA_Valid), 1);
}

// Links are named from the class's counter unless a name is given; a copy joins no marker and
// is not valid until the rebuild finds its markers by the identifiers it kept.
TEST_F(MoviraLink, NamesAndACopyThatTheRebuildBindsAgain)
{
    NqOBJ *a = make(ChCLID_LINK), *b = make(ChCLID_LINK);
    NqOBJ *named = add((NqOBJ *)NqObjectCreate(ChCLID_LINK, NqRA_Name, "pivot", NqTAG_END));
    ASSERT_EQ(name(a).rfind("link", 0), 0u) << name(a);
    EXPECT_EQ(name(b), "link" + std::to_string(std::stoi(name(a).substr(4)) + 1));
    EXPECT_EQ(name(named), "pivot");

    Joint j = joint();
    ASSERT_TRUE(join(j.link, j.m1, j.m2, 8));
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(j.link, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(integer(copy, ChLINKA_Valid), 0);
    EXPECT_EQ(markers_link(copy)->GetMarker1(), nullptr);
    EXPECT_EQ(item<NqOBJ>(copy, ChLINKA_Marker2), nullptr);
    EXPECT_EQ(integer(copy, ChLINKA_MarkID1), integer(j.link, ChLINKA_MarkID1));
    EXPECT_EQ(integer(copy, ChLINKA_LinkType), 8);
    add(copy, j.system);
    GLOBAL_VarsNqD->HI_Rebuild();
    EXPECT_EQ(integer(copy, ChLINKA_Valid), 1);
    EXPECT_EQ(markers_link(copy)->GetMarker1(), marker(j.m1));
}

// The kinds' values by tag, a row per group: the value read back, the library link's own value
// (computed here from the units the tag converts), and the one change announced.
TEST_F(MoviraLink, TheKindsValuesByTag)
{
    struct Case {
        int type;
        NqINT tag;
        double given, read;
        double (*stored)(ChLink *);
        double expected;
    } cases[] = {
        {25, ChLINKA_SpringK, 120, 120, [](ChLink *l) { return dynamic_cast<ChLinkSpring *>(l)->Get_SpringK(); }, 120},
        {25, ChLINKA_SpringR, 3, 3, [](ChLink *l) { return dynamic_cast<ChLinkSpring *>(l)->Get_SpringR(); }, 3},
        {25, ChLINKA_SpringRest, 0.3, 0.3,
         [](ChLink *l) { return dynamic_cast<ChLinkSpring *>(l)->Get_SpringRestLength(); }, 0.3},
        {17, ChLINKA_GearTau, -2, 2, [](ChLink *l) { return dynamic_cast<ChLinkGear *>(l)->Get_tau(); }, 2},
        {17, ChLINKA_GearPhase, 20, 20, [](ChLink *l) { return dynamic_cast<ChLinkGear *>(l)->Get_phase(); },
         20 * M_PI / 180},
        {17, ChLINKA_GearAlpha, 25, 25, [](ChLink *l) { return dynamic_cast<ChLinkGear *>(l)->Get_alpha(); },
         25 * M_PI / 180},
        {17, ChLINKA_GearBeta, -15, -15, [](ChLink *l) { return dynamic_cast<ChLinkGear *>(l)->Get_beta(); },
         -15 * M_PI / 180},
        {12, ChLINKA_ScrewThread, 0.01, 0.01, [](ChLink *l) { return dynamic_cast<ChLinkScrew *>(l)->Get_tau(); },
         0.01 / (2 * M_PI)},
        {33, ChLINKA_PneuRadius, 0.02, 0.02,
         [](ChLink *l) { return dynamic_cast<ChLinkPneumaticActuator *>(l)->Get_pneu_A(); }, M_PI * 0.0004},
        {33, ChLINKA_PneuL, 0.5, 0.5,
         [](ChLink *l) { return dynamic_cast<ChLinkPneumaticActuator *>(l)->Get_pneu_L(); }, 0.5},
        {27, ChLINKA_LinOffset, 0.2, 0.2,
         [](ChLink *l) { return dynamic_cast<ChLinkLinActuator *>(l)->Get_lin_offset(); }, 0.2},
        {27, ChLINKA_LinTau, 3, 3, [](ChLink *l) { return dynamic_cast<ChLinkLinActuator *>(l)->Get_mot_tau(); }, 3},
        {32, ChLINKA_BrakeTorque, 7, 7, [](ChLink *l) { return dynamic_cast<ChLinkBrake *>(l)->Get_brake_torque(); },
         7},
        {31, ChLINKA_EngTau, 4, 4, [](ChLink *l) { return dynamic_cast<ChLinkEngine *>(l)->Get_mot_tau(); }, 4},
        {26, ChLINKA_WheelFriction, 0.4, 0.4, [](ChLink *l) { return dynamic_cast<ChLinkWheel *>(l)->Get_friction(); },
         0.4},
        {27, ChLINKA_LinEta, 0.7, 0.7, [](ChLink *l) { return dynamic_cast<ChLinkLinActuator *>(l)->Get_mot_eta(); },
         0.7},
        {27, ChLINKA_LinInertia, 0.003, 0.003,
         [](ChLink *l) { return dynamic_cast<ChLinkLinActuator *>(l)->Get_mot_inertia(); }, 0.003},
        {26, ChLINKA_WheelSlipThresh, 0.005, 0.005,
         [](ChLink *l) { return dynamic_cast<ChLinkWheel *>(l)->Get_slip_treshold(); }, 0.005},
        {26, ChLINKA_WheelStaticFri, 1.3, 1.3,
         [](ChLink *l) { return dynamic_cast<ChLinkWheel *>(l)->Get_static_friction(); }, 1.3},
        {26, ChLINKA_WheelRadK, 800, 800, [](ChLink *l) { return dynamic_cast<ChLinkWheel *>(l)->Get_rad_k(); }, 800},
        {26, ChLINKA_WheelRadR, 6, 6, [](ChLink *l) { return dynamic_cast<ChLinkWheel *>(l)->Get_rad_r(); }, 6},
        {31, ChLINKA_EngEta, 0.85, 0.85, [](ChLink *l) { return dynamic_cast<ChLinkEngine *>(l)->Get_mot_eta(); },
         0.85},
        {31, ChLINKA_EngInertia, 0.02, 0.02,
         [](ChLink *l) { return dynamic_cast<ChLinkEngine *>(l)->Get_mot_inertia(); }, 0.02},
        {33, ChLINKA_PneuValveA, 7, 7,
         [](ChLink *l) { return dynamic_cast<ChLinkPneumaticActuator *>(l)->Get_pneu_comA(); }, 7},
        {33, ChLINKA_PneuValveA + 1, 2.5, 2.5,
         [](ChLink *l) { return dynamic_cast<ChLinkPneumaticActuator *>(l)->Get_pneu_comB(); }, 2.5},
        {33, ChLINKA_PneuSupply, 6e5, 6e5,
         [](ChLink *l) { return dynamic_cast<ChLinkPneumaticActuator *>(l)->Get_pneu_ps(); }, 6e5},
        {33, ChLINKA_PneuSupply + 1, 4e5, 4e5,
         [](ChLink *l) { return dynamic_cast<ChLinkPneumaticActuator *>(l)->Get_pneu_psb(); }, 4e5},
        {33, ChLINKA_PneuExhaust, 0.9e5, 0.9e5,
         [](ChLink *l) { return dynamic_cast<ChLinkPneumaticActuator *>(l)->Get_pneu_pe(); }, 0.9e5},
    };
    Joint j = joint();
    ASSERT_TRUE(join(j.link, j.m1, j.m2, 0));
    std::vector<NqINT> &tags = heard;
    watch(j.link);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        NqSetAttrs(j.link, ChLINKA_LinkType, NqIntToWord(c.type), NqTAG_END);
        tags.clear();
        double v = c.given;
        NqSetAttrs(j.link, c.tag, &v, NqTAG_END);
        EXPECT_NEAR(number(j.link, c.tag), c.read, 1e-12);
        EXPECT_NEAR(c.stored(link_of(j.link)), c.expected, 1e-12);
        EXPECT_EQ(tags, std::vector<NqINT>{c.tag});
        // On a link of another kind the value reads 0 and is refused.
        NqSetAttrs(j.link, ChLINKA_LinkType, NqIntToWord(c.type == 25 ? 8 : 25), NqTAG_END);
        tags.clear();
        NqSetAttrs(j.link, c.tag, &v, NqTAG_END);
        EXPECT_EQ(number(j.link, c.tag), 0);
        EXPECT_TRUE(tags.empty());
    }
    // The wheel's radius and thickness set the minimum of its Z limit.
    NqSetAttrs(j.link, ChLINKA_LinkType, 26, NqTAG_END);
    double thick = 0.05, radius = 0.3, thicker = 0.1;
    NqSetAttrs(j.link, ChLINKA_WheelThick, &thick, ChLINKA_WheelRadius, &radius, NqTAG_END);
    ChLinkLimit *z = item<ChLinkLimit>(j.link, ChLINKA_LimitX + 2);
    ASSERT_NE(z, nullptr);
    EXPECT_NEAR(z->Get_min(), 0.25, 1e-12);
    NqSetAttrs(j.link, ChLINKA_WheelThick, &thicker, NqTAG_END);
    EXPECT_NEAR(item<ChLinkLimit>(j.link, ChLINKA_LimitX + 2)->Get_min(), 0.2, 1e-12);
}

// The relative accelerations by tag: marker 1 moved along x as t^2 and turned about z by t^2
// (both accelerations 2) over three updates of the library link.
TEST_F(MoviraLink, TheRelativeAccelerationsComeFromThreeUpdates)
{
    Joint j = joint();
    ASSERT_TRUE(join(j.link, j.m1, j.m2, LNK_FREE));
    ChLinkMarkers *link = markers_link(j.link);
    ChMarker *m1 = marker(j.m1);
    ASSERT_TRUE(link && m1);
    for (double t : {0.0, 0.001, 0.002}) {
        const double s = t * t;
        m1->Impose_Abs_Coord(
            ChCoordsys<double>(ChVector<double>(s, 0, 0), Q_from_AngAxis(s, ChVector<double>(0, 0, 1))));
        link->UpdateTime(1 + t);
    }
    double acc[3] = {}, ang[3] = {};
    NqGetAttrs(j.link, ChLINKA_RelAcc, acc, ChLINKA_RelAngAcc, ang, NqTAG_END);
    EXPECT_NEAR(acc[0], 2, 1e-6);
    EXPECT_NEAR(acc[1], 0, 1e-9);
    EXPECT_NEAR(ang[2], 2, 1e-6);
    EXPECT_NEAR(ang[0], 0, 1e-9);
    // A copy keeps them.
    ChLinkMarkers *copy = dynamic_cast<ChLinkMarkers *>(link->new_Duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRelM_dtdt().pos.x, link->GetRelM_dtdt().pos.x);
    copy->RemoveRef();
}

// A spring's four laws by tag: each kept as a copy of the one given, answered as the link's own;
// on a lock they read NULL and are refused.
TEST_F(MoviraLink, ASpringsLawsByTag)
{
    Joint j = joint();
    ASSERT_TRUE(join(j.link, j.m1, j.m2, LNK_SPRING));
    for (NqINT tag = ChLINKA_SpringModF; tag <= ChLINKA_SpringModF + 3; tag++) {
        SCOPED_TRACE(tag);
        ChFunction_Const law(tag - ChLINKA_SpringModF + 2.0);
        NqSetAttrs(j.link, tag, &law, NqTAG_END);
        ChFunction *own = item<ChFunction>(j.link, tag);
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, &law);
        EXPECT_EQ(own->Get_y(0), law.Get_y(0));
    }
    ChLinkSpring *spring = dynamic_cast<ChLinkSpring *>(link_of(j.link));
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->Get_mod_r_speed()->Get_y(0), 5);
    NqSetAttrs(j.link, ChLINKA_LinkType, LNK_LOCK, NqTAG_END);
    ChFunction_Const law(9);
    NqSetAttrs(j.link, ChLINKA_SpringModF, &law, NqTAG_END);
    EXPECT_EQ(item<ChFunction>(j.link, ChLINKA_SpringModF), nullptr);
}

// The kinds' laws by tag, a row per law: the link keeps a copy of the one given and answers its
// own; NULL is refused, and on a link of another kind the tag reads NULL and is refused.
TEST_F(MoviraLink, TheKindsLawsByTag)
{
    const struct {
        int type;
        NqINT tag;
        ChFunction *(*own)(ChLink *);
    } cases[] = {
        {27, ChLINKA_LinMotTorque,
         [](ChLink *l) { return dynamic_cast<ChLinkLinActuator *>(l)->Get_mottorque_funct(); }},
        {27, ChLINKA_LinMotRot, [](ChLink *l) { return dynamic_cast<ChLinkLinActuator *>(l)->Get_motrot_funct(); }},
        {26, ChLINKA_WheelRotFunct,
         [](ChLink *l) { return dynamic_cast<ChLinkWheel *>(l)->Get_wheel_rotation_funct(); }},
        {26, ChLINKA_WheelFriSpe, [](ChLink *l) { return dynamic_cast<ChLinkWheel *>(l)->Get_fri_spe(); }},
        {26, ChLINKA_WheelFriNorm, [](ChLink *l) { return dynamic_cast<ChLinkWheel *>(l)->Get_fri_norm(); }},
        {26, ChLINKA_WheelRadKDef, [](ChLink *l) { return dynamic_cast<ChLinkWheel *>(l)->Get_rad_k_def(); }},
        {31, ChLINKA_EngTorqueW, [](ChLink *l) { return dynamic_cast<ChLinkEngine *>(l)->Get_tor_funct_w(); }},
    };
    Joint j = joint();
    ASSERT_TRUE(join(j.link, j.m1, j.m2, 0));
    watch(j.link);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        NqSetAttrs(j.link, ChLINKA_LinkType, NqIntToWord(c.type), NqTAG_END);
        ChFunction_Ramp law(1.5, 2);
        heard.clear();
        NqSetAttrs(j.link, c.tag, &law, NqTAG_END);
        ChFunction *kept = item<ChFunction>(j.link, c.tag);
        ASSERT_NE(kept, nullptr);
        EXPECT_NE(kept, &law);
        EXPECT_EQ(kept, c.own(link_of(j.link)));
        EXPECT_EQ(kept->Get_y(2), 5.5);
        EXPECT_EQ(law.Get_y(2), 5.5) << "the caller's own, unchanged";
        EXPECT_EQ(heard, std::vector<NqINT>{c.tag});
        heard.clear();
        NqSetAttrs(j.link, c.tag, NULL, NqTAG_END);
        EXPECT_EQ(item<ChFunction>(j.link, c.tag), kept);
        EXPECT_TRUE(heard.empty());
        NqSetAttrs(j.link, ChLINKA_LinkType, NqIntToWord(c.type == 26 ? 27 : 26), NqTAG_END);
        heard.clear();
        NqSetAttrs(j.link, c.tag, &law, NqTAG_END);
        EXPECT_EQ(item<ChFunction>(j.link, c.tag), nullptr);
        EXPECT_TRUE(heard.empty());
    }
}

// The kinds' modes and flags by tag, and the bounds of their values: a mode beyond its
// enumeration and an efficiency of 0 or above 1 are refused (nothing changes, nothing is
// announced); a valve command beyond 0 to 10 and a negative pressure or threshold are brought
// to the nearest end.
TEST_F(MoviraLink, TheKindsModesFlagsAndBoundsByTag)
{
    Joint j = joint();
    ASSERT_TRUE(join(j.link, j.m1, j.m2, 0));
    watch(j.link);
    const struct {
        int type;
        NqINT tag;
        NqINT given, read; // read back; `given` refused when they differ
        int (*stored)(ChLink *);
    } modes[] = {
        {26, ChLINKA_WheelCollision, 1, 1, [](ChLink *l) { return dynamic_cast<ChLinkWheel *>(l)->Get_wcollision(); }},
        {26, ChLINKA_WheelCollision, 2, 0, [](ChLink *l) { return dynamic_cast<ChLinkWheel *>(l)->Get_wcollision(); }},
        {26, ChLINKA_WheelFast, 2, 2, [](ChLink *l) { return dynamic_cast<ChLinkWheel *>(l)->Get_speed_handled(); }},
        {26, ChLINKA_WheelFast, -1, 0, [](ChLink *l) { return dynamic_cast<ChLinkWheel *>(l)->Get_speed_handled(); }},
        {26, ChLINKA_WheelSticking, 1, 1,
         [](ChLink *l) { return (int)dynamic_cast<ChLinkWheel *>(l)->Get_allow_sticking(); }},
        {31, ChLINKA_EngShaft, 2, 2, [](ChLink *l) { return dynamic_cast<ChLinkEngine *>(l)->Get_shaft_mode(); }},
        {31, ChLINKA_EngShaft, 3, 0, [](ChLink *l) { return dynamic_cast<ChLinkEngine *>(l)->Get_shaft_mode(); }},
        {31, ChLINKA_EngBefore, 1, 1,
         [](ChLink *l) { return (int)dynamic_cast<ChLinkEngine *>(l)->Get_impose_reducer(); }},
    };
    for (const auto &c : modes) {
        SCOPED_TRACE(testing::Message() << c.tag << " " << c.given);
        NqSetAttrs(j.link, ChLINKA_LinkType, NqIntToWord(c.type), NqTAG_END);
        heard.clear();
        NqSetAttrs(j.link, c.tag, NqIntToWord(c.given), NqTAG_END);
        EXPECT_EQ(integer(j.link, c.tag), c.read);
        EXPECT_EQ(c.stored(link_of(j.link)), c.read);
        EXPECT_EQ(heard.size(), c.given == c.read ? 1u : 0u);
    }
    // An Oldham shaft frees the engine's shaft in X and Y: three constrained coordinates.
    NqSetAttrs(j.link, ChLINKA_LinkType, NqIntToWord(31), NqTAG_END);
    NqSetAttrs(j.link, ChLINKA_EngShaft, NqIntToWord(2), NqTAG_END);
    EXPECT_EQ(integer(j.link, ChLINKA_Doc), 3);

    const struct {
        int type;
        NqINT tag;
        double before, given, read;
    } bounds[] = {
        {27, ChLINKA_LinEta, 0.5, 0, 0.5},
        {27, ChLINKA_LinEta, 0.5, 1.5, 0.5},
        {31, ChLINKA_EngEta, 0.5, -1, 0.5},
        {33, ChLINKA_PneuValveA, 5, 12, 10},
        {33, ChLINKA_PneuValveA + 1, 5, -3, 0},
        {33, ChLINKA_PneuExhaust, 1e5, -2, 0},
        {26, ChLINKA_WheelSlipThresh, 0.01, -0.5, 0},
        {27, ChLINKA_LinEta, 0.5, NAN, 0.5},
    };
    for (const auto &c : bounds) {
        SCOPED_TRACE(testing::Message() << c.tag << " " << c.given);
        NqSetAttrs(j.link, ChLINKA_LinkType, NqIntToWord(c.type), NqTAG_END);
        double v = c.before;
        NqSetAttrs(j.link, c.tag, &v, NqTAG_END);
        ASSERT_EQ(number(j.link, c.tag), c.before);
        v = c.given;
        NqSetAttrs(j.link, c.tag, &v, NqTAG_END);
        EXPECT_EQ(number(j.link, c.tag), c.read);
    }
}

// Functions, limits and forces: the link keeps a copy of what it is given and answers its own;
// NULL, and a link force on a link that is not masked, are refused with nothing announced. The
// mask is read only, and a SET of it announces nothing.
TEST_F(MoviraLink, FunctionsLimitsAndForcesAreCopiedAndNullIsRefused)
{
    Joint j = joint();
    ASSERT_TRUE(join(j.link, j.m1, j.m2, 5));
    std::vector<NqINT> &tags = heard;
    watch(j.link);
    ChFunction_Const law(2);
    NqSetAttrs(j.link, ChLINKA_MotionX, &law, NqTAG_END);
    ChFunction *kept = item<ChFunction>(j.link, ChLINKA_MotionX);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, &law) << "a copy";
    EXPECT_EQ(kept->Get_y(0), 2);
    EXPECT_EQ(law.Get_yconst(), 2) << "the caller's own, unchanged";
    EXPECT_EQ(tags, std::vector<NqINT>{ChLINKA_MotionX});

    ChLinkLimit limit;
    ASSERT_TRUE(limit.Set_max(0.5));
    limit.Set_active(true);
    NqSetAttrs(j.link, ChLINKA_LimitD, &limit, NqTAG_END);
    ChLinkLimit *own = item<ChLinkLimit>(j.link, ChLINKA_LimitD);
    ASSERT_NE(own, &limit);
    EXPECT_TRUE(*own == limit);
    ChLinkForce force;
    ASSERT_TRUE(force.Set_K(9));
    NqSetAttrs(j.link, ChLINKA_ForceD, &force, NqTAG_END);
    ASSERT_NE(item<ChLinkForce>(j.link, ChLINKA_ForceD), &force);
    EXPECT_EQ(item<ChLinkForce>(j.link, ChLINKA_ForceD)->Get_K(), 9);

    tags.clear();
    for (NqINT tag : {ChLINKA_MotionX, ChLINKA_LimitD, ChLINKA_ForceD, ChLINKA_EngRotFunct, ChLINKA_Mask}) {
        NqSetAttrs(j.link, tag, NULL, NqTAG_END);
        EXPECT_NE(item<void>(j.link, ChLINKA_MotionX), nullptr);
    }
    EXPECT_EQ(item<ChFunction>(j.link, ChLINKA_MotionX), kept);
    EXPECT_EQ(item<ChLinkLimit>(j.link, ChLINKA_LimitD), own);
    NqSetAttrs(j.link, ChLINKA_LinkType, 25, NqTAG_END);
    tags.clear();
    NqSetAttrs(j.link, ChLINKA_ForceD, &force, NqTAG_END);
    EXPECT_EQ(item<ChLinkForce>(j.link, ChLINKA_ForceD), nullptr) << "a spring has no link forces";
    EXPECT_EQ(item<ChLinkMask>(j.link, ChLINKA_Mask), nullptr);
    EXPECT_TRUE(tags.empty());
}

// A revolute pendulum of these objects, played by the animator: a small bob on a massless arm
// of length 2 swings at the small-angle period lengthened by its own inertia; a bob hung on a
// lock link at rest: the reaction read by tag carries its weight, and after an assembly the
// constrained coordinates of the relative position read 0.
TEST_F(MoviraLink, APendulumOfTheseObjectsSwingsAtItsPeriod)
{
    const double G = 9.81, m = 1, L = 2, I = 0.4 * m * 0.15 * 0.15, theta0 = 0.05;
    NqOBJ *sys = make(ChCLID_SYSTEM), *ground = make(ChCLID_BODY, sys), *bob = make(ChCLID_BODY, sys);
    NqOBJ *hinge = make(ChCLID_MARKER, ground), *pin = make(ChCLID_MARKER, bob), *link = make(ChCLID_LINK, sys);
    double step = 0.001, g[3] = {0, -G, 0}, mass = m, inertia[3] = {I, I, I};
    double pos[3] = {L * sin(theta0), -L * cos(theta0), 0}, origin[3] = {0, 0, 0};
    NqSetAttrs(sys, ChSYSA_Step, &step, ChSYSA_Gravity, g, ChSYSA_Mode, 1, NqTAG_END);
    NqSetAttrs(ground, ChBODYA_Fixed, 1, NqTAG_END);
    NqSetAttrs(bob, ChBODYA_Mass, &mass, ChBODYA_InertiaXX, inertia, ChBODYA_Position, pos, NqTAG_END);
    NqSetAttrs(hinge, ChMARKERA_AbsPos, origin, NqTAG_END);
    NqSetAttrs(pin, ChMARKERA_AbsPos, origin, NqTAG_END);
    ASSERT_TRUE(join(link, pin, hinge, 8));
    ASSERT_EQ(integer(link, ChLINKA_Valid), 1);
    EXPECT_EQ(integer(link, ChLINKA_Dof), 1);
    NqSendMsgA3(animator, NqARM_PLAY, NULL, NULL, NULL);
    std::vector<double> crossings;
    double prev_t = 0, prev_x = pos[0];
    for (int frame = 1; frame <= 110; frame++) {
        const double t = frame * 0.04;
        NqFLOAT time = t;
        NqSetAttrs(animator, NqANIMA_Time, &time, NqTAG_END);
        const double x = item<ChBody>(bob, ChBODYA_Body)->GetPos().x;
        if (prev_x > 0 && x <= 0) crossings.push_back(prev_t + (t - prev_t) * prev_x / (prev_x - x));
        prev_t = t, prev_x = x;
    }
    NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL);
    ASSERT_GE(crossings.size(), 2u);
    const double period = (crossings.back() - crossings.front()) / (double)(crossings.size() - 1);
    EXPECT_NEAR(period, 2 * M_PI * sqrt(L / G) * sqrt(1 + I / (m * L * L)) * (1 + theta0 * theta0 / 16), 5e-3);
}

TEST_F(MoviraLink, AHangingBodysReactionIsItsWeight)
{
    const double G = 9.81, m = 3;
    NqOBJ *sys = make(ChCLID_SYSTEM), *ground = make(ChCLID_BODY, sys), *bob = make(ChCLID_BODY, sys);
    NqOBJ *hook = make(ChCLID_MARKER, ground), *eye = make(ChCLID_MARKER, bob), *link = make(ChCLID_LINK, sys);
    double step = 0.001, g[3] = {0, -G, 0}, mass = m, pos[3] = {0, -1, 0}, at[3] = {0, 0.02, 0}, eye_at[3] = {0, 0, 0};
    NqSetAttrs(sys, ChSYSA_Step, &step, ChSYSA_Gravity, g, ChSYSA_Mode, 1, NqTAG_END);
    NqSetAttrs(ground, ChBODYA_Fixed, 1, NqTAG_END);
    NqSetAttrs(bob, ChBODYA_Mass, &mass, ChBODYA_Position, pos, NqTAG_END);
    NqSetAttrs(hook, ChMARKERA_AbsPos, at, NqTAG_END);
    NqSetAttrs(eye, ChMARKERA_AbsPos, eye_at, NqTAG_END);
    ASSERT_TRUE(join(link, eye, hook, 0));
    NqSendMsgA3(sys, ChSYSM_ASSEMBLEALL, NULL, NULL, NULL);
    double rel[3] = {9, 9, 9};
    NqGetAttrs(link, ChLINKA_RelPos, rel, NqTAG_END);
    for (double r : rel) EXPECT_NEAR(r, 0, 1e-6) << "the lock closed";
    NqSendMsgA3(animator, NqARM_PLAY, NULL, NULL, NULL);
    for (int frame = 1; frame <= 5; frame++) {
        NqFLOAT time = frame * 0.04;
        NqSetAttrs(animator, NqANIMA_Time, &time, NqTAG_END);
    }
    NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL);
    double react[3] = {0, 0, 0};
    NqGetAttrs(link, ChLINKA_ReactForce, react, NqTAG_END);
    EXPECT_NEAR(sqrt(react[0] * react[0] + react[1] * react[1] + react[2] * react[2]), m * G, 0.01 * m * G);
}

// Every kind of link saved and loaded back: its class, type and settings (a spring's K, R and
// rest length, an engine's keys, which live in the engine link); a Link never bound saves the
// lock it was made with.
TEST_F(MoviraLink, EveryKindIsSavedAndLoadedBackWithItsSettings)
{
    struct Kind {
        int type;
        const char *cls;
    } kinds[] = {{-2, "ChLinkLock"},
                 {0, "ChLinkLock"},
                 {8, "ChLinkLock"},
                 {10, "ChLinkLock"},
                 {12, "ChLinkScrew"},
                 {17, "ChLinkGearNqD"},
                 {20, "ChLinkPointSplineNqD"},
                 {22, "ChLinkTrajectoryNqD"},
                 {25, "ChLinkSpring"},
                 {26, "ChLinkWheel"},
                 {27, "ChLinkLinActuator"},
                 {31, "ChLinkEngineNqD"},
                 {32, "ChLinkBrake"},
                 {33, "ChLinkPneumaticActuator"},
                 {34, "ChLinkClearance"}};
    // Values of the kinds' motors, valves and contacts, set by tag and read back after the load.
    const struct {
        int type;
        NqINT tag;
        double value;
    } settings[] = {{27, ChLINKA_LinEta, 0.75},      {27, ChLINKA_LinInertia, 0.004}, {26, ChLINKA_WheelStaticFri, 1.4},
                    {26, ChLINKA_WheelRadK, 300},    {31, ChLINKA_EngEta, 0.6},       {31, ChLINKA_EngInertia, 0.05},
                    {33, ChLINKA_PneuValveA, 9},     {33, ChLINKA_PneuValveA + 1, 2}, {33, ChLINKA_PneuSupply + 1, 7e5},
                    {33, ChLINKA_PneuExhaust, 0.8e5}};
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.type);
        NqOBJ *l = (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END);
        if (k.type != -2)
            NqSetAttrs(l, ChLINKA_LinkType, NqIntToWord(k.type), ChLINKA_MarkID1, 5, ChLINKA_MarkID2, 6, NqTAG_END);
        double K = 120, R = 3, rest = 0.3, key = 45, polar[4] = {0, 0, 1, 0};
        if (k.type == 25) NqSetAttrs(l, ChLINKA_SpringK, &K, ChLINKA_SpringR, &R, ChLINKA_SpringRest, &rest, NqTAG_END);
        if (k.type == 31) NqSetAttrs(l, ChLINKA_KeyAngle, &key, ChLINKA_KeyPolarRot, polar, NqTAG_END);
        if (k.type == 26) NqSetAttrs(l, ChLINKA_WheelFast, NqIntToWord(2), ChLINKA_WheelSticking, 1, NqTAG_END);
        if (k.type == 31) NqSetAttrs(l, ChLINKA_EngShaft, NqIntToWord(1), ChLINKA_EngBefore, 1, NqTAG_END);
        for (const auto &s : settings) {
            double v = s.value;
            if (s.type == k.type) NqSetAttrs(l, s.tag, &v, NqTAG_END);
        }
        const std::string record = rtest::record_of(l);
        NqObjectDelete(l);
        const std::string path = home.path() + "/kind.rec";
        std::ofstream(path, std::ios::binary) << record;
        NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, in, NqTAG_END);
        NqObjectDelete(in);
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(link_of(back)->GetRTTI()->GetName(), k.cls);
        EXPECT_EQ(integer(back, ChLINKA_LinkType), k.type == -2 ? 0 : k.type);
        EXPECT_EQ(integer(back, ChLINKA_Valid), 0);
        EXPECT_EQ(integer(back, ChLINKA_MarkID2), k.type == -2 ? 0 : 6);
        if (k.type == 25) {
            EXPECT_EQ(number(back, ChLINKA_SpringK), 120);
            EXPECT_EQ(number(back, ChLINKA_SpringR), 3);
            EXPECT_EQ(number(back, ChLINKA_SpringRest), 0.3);
        }
        if (k.type == 31) {
            EXPECT_NEAR(number(back, ChLINKA_KeyAngle), 45, 1e-12);
            double q[4] = {};
            NqGetAttrs(back, ChLINKA_KeyPolarRot, q, NqTAG_END);
            EXPECT_EQ(q[3], 0);
            EXPECT_EQ(q[2], 1);
        }
        for (const auto &s : settings) {
            if (s.type == k.type) {
                EXPECT_EQ(number(back, s.tag), s.value) << s.tag;
            }
        }
        if (k.type == 26) {
            EXPECT_EQ(integer(back, ChLINKA_WheelFast), 2);
            EXPECT_EQ(integer(back, ChLINKA_WheelSticking), 1);
        }
        if (k.type == 31) {
            EXPECT_EQ(integer(back, ChLINKA_EngShaft), 1);
            EXPECT_EQ(integer(back, ChLINKA_EngBefore), 1);
        }
        EXPECT_EQ(rtest::record_of(back), record) << "saved again, the same bytes";
        NqObjectDelete(back);
    }
}

// A record naming a class the factory does not know, a class that is no link, "NULL" with an
// index (a Link's record refers to nothing before it), or cut short: nothing is loaded.
TEST_F(MoviraLink, BadRecordsLoadNothing)
{
    NqOBJ *spring = (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END);
    NqSetAttrs(spring, ChLINKA_LinkType, 25, NqTAG_END);
    const std::string record = rtest::record_of(spring);
    NqObjectDelete(spring);
    const std::string name("ChLinkSpring");
    const std::string sized = std::string("\x0c\0\0\0", 4) + name;
    const size_t at = record.find(sized);
    ASSERT_NE(at, std::string::npos);
    auto replaced = [&](const std::string &with) {
        return record.substr(0, at) + with + record.substr(at + sized.size());
    };
    const std::string cases[] = {
        replaced(std::string("\x0c\0\0\0", 4) + "ChLinkSprinq"),
        replaced(std::string("\x08\0\0\0", 4) + "ChMarker"),
        replaced(std::string("\x04\0\0\0", 4) + "NULL" + std::string("\0\0\0\0", 4)),
        replaced(std::string("\x04\0\0\0", 4) + "NULL" + std::string("\x07\0\0\0", 4)),
        record.substr(0, record.size() - 3),
    };
    for (const std::string &bytes : cases) {
        const std::string path = home.path() + "/bad.rec";
        std::ofstream(path, std::ios::binary) << bytes;
        NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, in, NqTAG_END);
        NqObjectDelete(in);
        EXPECT_EQ(back, nullptr);
        if (back) NqObjectDelete(back);
    }
}

// Whether all selected objects are Links of a library class: by the class's name along the
// link's class chain.
TEST_F(MoviraLink, AllSelectedLinksInheritFromTheNamedClass)
{
    NqOBJ *selection = item<NqOBJ>(prims, NqOLAYA_SelectList);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(__AllLinksInheritedFrom(nullptr, "ChLinkLock"), 0);
    EXPECT_EQ(__AllLinksInheritedFrom(selection, "ChLinkLock"), 0) << "nothing selected";
    NqOBJ *lock = make(ChCLID_LINK), *spring = make(ChCLID_LINK), *body = make(ChCLID_BODY);
    NqSetAttrs(spring, ChLINKA_LinkType, 25, NqTAG_END);
    struct Case {
        NqOBJ *selected;
        const char *name;
        int expected;
    } cases[] = {{lock, "ChLinkMasked", 1},    {lock, "ChLinkLock", 1},     {lock, "ChLinkSpring", 0},
                 {spring, "ChLinkMarkers", 1}, {spring, "ChLinkMasked", 0}, {body, "ChLink", 0}};
    for (const Case &c : cases) {
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, c.selected);
        EXPECT_EQ(__AllLinksInheritedFrom(selection, c.name), c.expected) << c.name;
    }
}

// A Link class of the test's own that lists the animation and change messages its objects send
// themselves, as "prep <tag> <kind>", "animated <tag>", "changed <tag>".
std::vector<std::string> &sent()
{
    static std::vector<std::string> list;
    return list;
}
constexpr NqCLID CLID_RECORDING_LINK = 3394;
void *recording_link(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj) {
        NqTAG *tags = (NqTAG *)p3;
        if (method == NqTTM_PREPANIMTAG)
            sent().push_back("prep " + std::to_string((intptr_t)NqTagVal(tags, NqTTA_AniTag, NULL)) + " " +
                             std::to_string((intptr_t)NqTagVal(tags, NqTTA_AniTagType, NULL)));
        if (method == NqTTM_CHANGEANIMATEDTAGVALUE) sent().push_back("animated " + std::to_string((intptr_t)p3));
        if (method == NqMM_CHANGED && tags) sent().push_back("changed " + std::to_string(tags->ident));
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A level whose deletion deletes `victim` (its parent, say), keeping what that answered.
constexpr NqCLID CLID_PARENT_DELETER = 3395;
struct Deleter {
    NqOBJ *victim;
    void **answer;
};
void *parent_deleter(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj && method == NqRM_DELETE) {
        Deleter *d = (Deleter *)NqCL_IADDR(cl, obj);
        if (NqOBJ *v = std::exchange(d->victim, nullptr)) *d->answer = NqObjectDelete(v);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The three animatable tags tell the animation of the tag (with its kind) before the value is
// stored and of the new value after, then announce the change; a refused value sends nothing.
TEST_F(MoviraLink, AnimatableTagsTellTheAnimationAroundTheChange)
{
    if (!NqClassFind(CLID_RECORDING_LINK)) {
        ASSERT_NE(
            NqClassCreate(ChCLID_LINK, CLID_RECORDING_LINK, recording_link, 0, NqRCA_Name, "recording link", NqTAG_END),
            nullptr);
    }
    Joint j = joint();
    NqOBJ *l = add((NqOBJ *)NqObjectCreate(CLID_RECORDING_LINK, NqTAG_END), j.system);
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(join(l, j.m1, j.m2, LNK_ENGINE));
    const std::string rz = std::to_string(ChLINKA_KeyAngle), polar = std::to_string(ChLINKA_KeyPolarRot),
                      off = std::to_string(ChLINKA_Disabled);
    double angle = 30, q[4] = {0, 0, 0, 2}, nan_angle = NAN;
    struct Case {
        NqINT tag;
        void *value;
        std::vector<std::string> expected;
    } cases[] = {
        {ChLINKA_KeyAngle, &angle, {"prep " + rz + " 2", "animated " + rz, "changed " + rz}},
        {ChLINKA_KeyPolarRot, q, {"prep " + polar + " 11", "animated " + polar, "changed " + polar}},
        {ChLINKA_Disabled, NqIntToWord(1), {"prep " + off + " 1", "animated " + off, "changed " + off}},
        {ChLINKA_KeyAngle, &nan_angle, {}},
    };
    for (const Case &c : cases) {
        sent().clear();
        NqSetAttrs(l, c.tag, c.value, NqTAG_END);
        EXPECT_EQ(sent(), c.expected) << c.tag;
    }
    EXPECT_NEAR(number(l, ChLINKA_KeyAngle), 30, 1e-12);
    double back[4] = {};
    NqGetAttrs(l, ChLINKA_KeyPolarRot, back, NqTAG_END);
    EXPECT_NEAR(back[3], 1, 1e-12) << "kept as a unit quaternion";
    // On a lock the engine's keys are refused before the animation hears of them.
    NqSetAttrs(l, ChLINKA_LinkType, LNK_LOCK, NqTAG_END);
    sent().clear();
    NqSetAttrs(l, ChLINKA_KeyAngle, &angle, ChLINKA_KeyPolarRot, q, NqTAG_END);
    EXPECT_TRUE(sent().empty());
}

// The icon follows the state: the invalid one for a new Link, the plain one once bound, the
// disabled one while disabled, and the invalid one wins over it. Each is an XPM picture of its own.
TEST_F(MoviraLink, TheIconShowsTheStateAndInvalidWins)
{
    auto picture = [this](NqOBJ *l) -> std::string {
        NqOBJ *icon = item<NqOBJ>(l, NqRA_Icon);
        if (!icon) return "none";
        const ChBuiltinImage *data = item<const ChBuiltinImage>(icon, NqICONA_Data);
        return data ? data->name : "no data";
    };
    Joint j = joint();
    EXPECT_EQ(picture(j.link), "movira/ch_o_link_xx");
    ASSERT_TRUE(join(j.link, j.m1, j.m2, LNK_REVOLUTE));
    EXPECT_EQ(integer(j.link, ChLINKA_Valid), 1);
    EXPECT_EQ(picture(j.link), "movira/ch_o_link");
    NqSetAttrs(j.link, ChLINKA_Disabled, 1, NqTAG_END);
    EXPECT_EQ(picture(j.link), "movira/ch_o_link_de");
    NqSetAttrs(j.link, ChLINKA_Valid, 0, NqTAG_END);
    EXPECT_EQ(picture(j.link), "movira/ch_o_link_xx");
    // Dropping the class's cache lets the icons go; the next request makes them again.
    NqSendMsgA3((NqOBJ *)NqClassFind(ChCLID_LINK), NqRCM_FREECACHE, NULL, NULL, NULL);
    EXPECT_EQ(picture(j.link), "movira/ch_o_link_xx");
}

// A deletion that, on its way, deletes the Link or the System again (a child that takes its
// parent with it) answers 0 and does nothing a second time.
TEST_F(MoviraLink, ADeletionReachedAgainFromItsOwnChildDoesNothing)
{
    if (!NqClassFind(CLID_PARENT_DELETER)) {
        ASSERT_NE(NqClassCreate(NqCLID_LEVEL, CLID_PARENT_DELETER, parent_deleter, (int)sizeof(Deleter), NqRCA_Name,
                                "parent deleter", NqTAG_END),
                  nullptr);
    }
    for (NqCLID clid : {ChCLID_LINK, ChCLID_SYSTEM}) {
        SCOPED_TRACE(clid);
        NqOBJ *l = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        NqOBJ *child = add((NqOBJ *)NqObjectCreate(CLID_PARENT_DELETER, NqTAG_END), l);
        ASSERT_TRUE(l && child);
        void *again = (void *)1;
        *(Deleter *)NqCL_IADDR(NqClassFind(CLID_PARENT_DELETER), child) = {l, &again};
        NqObjectDelete(l);
        EXPECT_EQ(again, nullptr);
    }
}

// Entering and leaving a hierarchy rebuilds the model once the scene is idle: a Link joined
// outside the scene is bound when it enters the System, and dropped from the model when it
// leaves. Switching a Link's own work on brings it up to date with its markers.
TEST_F(MoviraLink, EnteringOrLeavingTheSceneRebuildsTheModel)
{
    Joint j = joint();
    ASSERT_TRUE(join(j.link, j.m1, j.m2, LNK_REVOLUTE));
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END);
    ASSERT_TRUE(join(loose, j.m1, j.m2, LNK_LOCK));
    ASSERT_EQ(integer(loose, ChLINKA_Valid), 0);
    const NqINT before = integer(j.system, ChSYSA_Links);
    add(loose, j.system);
    NqAppFlushIdle(app);
    EXPECT_EQ(integer(loose, ChLINKA_Valid), 1);
    EXPECT_EQ(integer(j.system, ChSYSA_Links), before + 1);
    NqSendMsgA3(loose, NqRM_REF, NULL, NULL, NULL);
    NqSendMsgA3(j.system, NqLEVM_REMOVE, NULL, NULL, loose);
    NqAppFlushIdle(app);
    EXPECT_EQ(integer(j.system, ChSYSA_Links), before);
    NqSendMsgA3(loose, NqRM_UNREF, NULL, NULL, NULL);

    double far[3] = {3, 0, 0};
    NqSetAttrs(j.m1, ChMARKERA_AbsPos, far, NqTAG_END);
    NqSetAttrs(j.link, NqTTA_Enabled, 1, NqTAG_END);
    EXPECT_NEAR(number(j.link, ChLINKA_Dist), 3, 1e-9);
}

// The first two children of an actuator or free link are its end pieces: they turn along the
// line from marker 2 to marker 1, the first at marker 2, the second at marker 1, each keeping its
// size. Other kinds leave their children where they are. The Link's own space is marker 2's.
TEST_F(MoviraLink, TheEndPiecesOfAnActuatorFollowTheLine)
{
    struct Case {
        int type;
        bool follows;
    } cases[] = {{LNK_LINACTUATOR, true}, {LNK_PNEUMATIC, true}, {LNK_LOCK, false}, {LNK_REVOLUTE, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Joint j = joint();
        double p1[3] = {0.6, 2.8, 0}, p2[3] = {0, 2, 0};
        NqSetAttrs(j.m1, ChMARKERA_AbsPos, p1, NqTAG_END);
        NqSetAttrs(j.m2, ChMARKERA_AbsPos, p2, NqTAG_END);
        NqOBJ *ends[2] = {make(NqCLID_CUBE, j.link), make(NqCLID_CUBE, j.link)};
        NqMATRIX twice;
        NqMxIdentity(twice);
        NqMxScale(twice, 2, 2, 2);
        MoveObjToMatr(ends[1], twice);
        ASSERT_TRUE(join(j.link, j.m1, j.m2, c.type));
        NqCOORDSYS space = {};
        NqGetAttrs(j.link, NqPRIMA_ObjectSpace, &space, NqTAG_END);
        EXPECT_NEAR(space.origin.s, 2, 1e-9) << "at marker 2";
        for (int i = 0; i < 2; i++) {
            NqMATRIX m;
            NqMxIdentity(m);
            NqSendMsgA3(ends[i], NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
            NqVECTOR o, x, y, z;
            NqMxSpaceFromMatrix(m, &o, &x, &y, &z);
            const double size = i == 0 ? 1 : 2;
            if (!c.follows) {
                EXPECT_NEAR(x.r, size, 1e-9) << "not turned";
                continue;
            }
            EXPECT_NEAR(o.r, i == 0 ? 0 : 0.6, 1e-9) << i;
            EXPECT_NEAR(o.s, i == 0 ? 2 : 2.8, 1e-9) << i;
            // X along the line (0.6, 0.8, 0), Z = X x (0, 1, 0) = (0, 0, 1), Y = Z x X.
            const NqVECTOR ex = {0.6, 0.8, 0}, ey = {-0.8, 0.6, 0}, ez = {0, 0, 1};
            for (auto [got, want] : {std::pair{x, ex}, std::pair{y, ey}, std::pair{z, ez}}) {
                EXPECT_NEAR(got.r, size * want.r, 1e-9) << i;
                EXPECT_NEAR(got.s, size * want.s, 1e-9) << i;
                EXPECT_NEAR(got.t, size * want.t, 1e-9) << i;
            }
        }
    }
}

// The render of a Link without children: the tubes its kind draws, as the render engine
// receives them (points in absolute space, here marker 2's frame at the origin).
class MoviraLinkRender : public MoviraLink {
  protected:
    NqOBJ *engine = nullptr;
    void SetUp() override
    {
        MoviraLink::SetUp();
        engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override
    {
        if (engine) NqObjectDelete(engine);
        MoviraLink::TearDown();
    }
    // The points and diameter of each tube drawn.
    struct Tube {
        std::vector<NqVECTOR> points;
        double diameter;
    };
    std::vector<Tube> render(NqOBJ *l, int method = NqPRIMM_RENDER)
    {
        NqHostRenderClear(engine);
        NqTAG tags[] = {{NqPRIMA_RenderEngine, engine}, {NqTAG_END, NULL}};
        EXPECT_NE(NqSendMsgA3(l, method, NULL, NULL, tags), nullptr);
        std::vector<Tube> out;
        for (const NqRenderRecord &r : NqHostRenderLog(engine)) {
            if (r.method != NqFRM_BEGINSURFACE || r.clid != NqCLID_FRPARTICLECURVE) continue;
            Tube t;
            for (const NqVECTOR4 &p : r.points) t.points.push_back({p.x, p.y, p.z});
            t.diameter = r.floats.count(NqFPCUA_Diameter1) ? r.floats.at(NqFPCUA_Diameter1) : -1;
            out.push_back(t);
        }
        return out;
    }
    // The joint with marker 1 at `at` (marker 2 at the origin) and the link of `type`.
    Joint placed(int type, double x, double y = 0)
    {
        Joint j = joint();
        double at[3] = {x, y, 0};
        NqSetAttrs(j.m1, ChMARKERA_AbsPos, at, NqTAG_END);
        EXPECT_TRUE(join(j.link, j.m1, j.m2, type));
        return j;
    }
};

TEST_F(MoviraLinkRender, ASpringIsACoilBetweenATenthAndNineTenthsOfTheWay)
{
    Joint j = placed(25, 1);
    const std::vector<Tube> tubes = render(j.link);
    ASSERT_EQ(tubes.size(), 1u);
    const std::vector<NqVECTOR> &p = tubes[0].points;
    ASSERT_EQ(p.size(), 40u);
    EXPECT_NEAR(tubes[0].diameter, 0.005, 1e-12);
    EXPECT_NEAR(p[0].r, 0, 1e-12);
    EXPECT_NEAR(p[1].r, 0.1, 1e-12);
    EXPECT_NEAR(p[38].r, 0.9, 1e-12);
    EXPECT_NEAR(p[39].r, 1, 1e-12);
    for (int i = 2; i <= 37; i++) {
        const double t = i / 40.0;
        EXPECT_NEAR(p[(size_t)i].r, 0.1 + 0.8 * t, 1e-12) << i;
        EXPECT_NEAR(hypot(p[(size_t)i].s, p[(size_t)i].t), 0.015, 1e-12) << "on the coil's radius";
    }
    // Five turns: the angle about the axis goes round as 2 pi 5 t.
    const double a2 = atan2(p[2].s, p[2].t), a3 = atan2(p[3].s, p[3].t);
    EXPECT_NEAR(fabs(std::remainder(a3 - a2, 2 * M_PI)), 2 * M_PI * 5 / 40, 1e-9);
}

TEST_F(MoviraLinkRender, ActuatorsAreTubesAndOtherKindsDrawNothing)
{
    Joint same = placed(27, 0);
    std::vector<Tube> tubes = render(same.link, NqPRIMM_RENDERSURFACES);
    ASSERT_EQ(tubes.size(), 1u) << "markers that coincide: a tube of no length";
    ASSERT_EQ(tubes[0].points.size(), 2u);
    EXPECT_EQ(tubes[0].points[0].r, tubes[0].points[1].r);

    Joint engine = placed(31, 1);
    EXPECT_TRUE(render(engine.link).empty());
    NqOBJ *cube = make(NqCLID_CUBE, engine.link);
    ASSERT_NE(cube, nullptr);
    render(engine.link);
    bool drew = false;
    for (const NqRenderRecord &r : NqHostRenderLog(this->engine)) drew = drew || !r.triangles.empty();
    EXPECT_TRUE(drew) << "its child renders";

    // Pneumatic: the cylinder's length is the markers' distance at the first render, kept as
    // the share of the way; the rod goes on to marker 1 at half the diameter.
    Joint pneu = placed(33, 0.4);
    tubes = render(pneu.link);
    ASSERT_EQ(tubes.size(), 2u);
    EXPECT_NEAR(tubes[0].points[1].r, 0.4 * 0.4, 1e-12);
    EXPECT_NEAR(tubes[1].points[1].r, 0.4, 1e-12);
    EXPECT_NEAR(tubes[1].diameter, 0.0025, 1e-12);
    double far[3] = {0.8, 0, 0};
    NqSetAttrs(pneu.m1, ChMARKERA_AbsPos, far, NqTAG_END);
    GLOBAL_VarsNqD->HI_Rebuild();
    tubes = render(pneu.link);
    ASSERT_EQ(tubes.size(), 2u);
    EXPECT_NEAR(tubes[0].points[1].r, 0.4 * 0.8, 1e-12) << "the stored length stays";

    // Hidden from renders: nothing.
    Joint hidden = placed(25, 1);
    NqSetAttrs(hidden.link, NqPRIMA_RtInvisible, NqIntToWord(1), NqTAG_END);
    EXPECT_TRUE(render(hidden.link).empty());
    EXPECT_TRUE(NqHostRenderLog(this->engine).empty());
}

} // namespace
