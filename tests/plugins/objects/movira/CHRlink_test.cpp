// The physics Link object, as the loaded plug-in registers it: its library link and keys, a copy
// with a link of its own, the record in a host file that brings the link back by class, and the
// scene time reaching the library link when the animator's time is set.
#include <utility>

#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRutils.h"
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

} // namespace
