// The physics Link object, as the loaded plug-in registers it: its library link and keys, a copy
// with a link of its own, the record in a host file that brings the link back by class, the
// scene time reaching the library link when the animator's time is set; joining, swapping and
// retyping on real markers, and what a deleted marker leaves behind.
#include <math.h>

#include <utility>
#include <vector>

#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "movira_fixture.h"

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
    NqOBJ *make(NqCLID clid, NqOBJ *parent = nullptr) { return add((NqOBJ *)NqObjectCreate(clid, NqTAG_END), parent); }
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
    ChMarker *marker(NqOBJ *m) { return item<ChMarker>(m, ChMARKERA_Marker); }
    void *join(NqOBJ *l, NqOBJ *m1, NqOBJ *m2, int type)
    {
        return NqSendMsgA3(l, ChLINKM_JOIN, m1, m2, (void *)(intptr_t)type);
    }
    // scene { System { Body b1 { marker m1 }, Body b2 (fixed) { marker m2 }, Link l } }, the
    // markers without identifiers.
    struct Joint {
        NqOBJ *system, *b1, *b2, *m1, *m2, *link;
    };
    Joint joint()
    {
        Joint j;
        j.system = make(ChCLID_SYSTEM);
        j.b1 = make(ChCLID_BODY, j.system);
        j.b2 = make(ChCLID_BODY, j.system);
        j.m1 = make(ChCLID_MARKER, j.b1);
        j.m2 = make(ChCLID_MARKER, j.b2);
        j.link = make(ChCLID_LINK, j.system);
        NqSetAttrs(j.b2, ChBODYA_Fixed, 1, NqTAG_END);
        double p1[3] = {1, 0, 0};
        NqSetAttrs(j.m1, ChMARKERA_AbsPos, p1, NqTAG_END);
        return j;
    }
};

TEST_F(MoviraLink, ACopiedLinkWrittenAndReadBackKeepsItsClassAndKeys)
{
    ASSERT_NE(NqClassFind(ChCLID_LINK), nullptr) << "registered by the loaded plug-in";
    NqOBJ *host = add((NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END));
    ASSERT_NE(host, nullptr);
    EXPECT_STREQ(link_of(host)->GetRTTI()->GetName(), "ChLinkLock") << "a new Link's: a lock link";
    ChLinkProbeTest *probe = new ChLinkProbeTest();
    probe->SetMarkID1(11);
    probe->SetMarkID2(12);
    double angle = 30, polar[4] = {0, 2, 0, 0};
    NqSetAttrs(host, ChLINKA_Link, probe, ChLINKA_KeyAngle, &angle, ChLINKA_KeyPolarRot, polar, NqTAG_END);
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
    double a = 0, q[4] = {};
    NqGetAttrs(back, ChLINKA_KeyAngle, &a, ChLINKA_KeyPolarRot, q, NqTAG_END);
    EXPECT_EQ(a, 30);
    EXPECT_EQ((std::vector<double>(q, q + 4)), (std::vector<double>{0, 1, 0, 0}));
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

} // namespace
