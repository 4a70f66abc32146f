// The daemon model and the daemon it starts, in one process on 127.0.0.1: the model's settings,
// the requests it sends, its statistics and the servers its detector finds.
#include "distr/nqrenddm.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "distr/nqrendd.h"
#include "distr/nqrenddbounds.h"
#include "nqfrio/nqcommd.h"
#include "nqfrio/nqcommdstandin.h"
#include "nqfrio/nqsrvdetect.h"
#include "nqfrio/nqsrvdetectstandin.h"
#include "nqraytr/nqfrserver.h"
#include "nqraytr/nqfrserverstandin.h"
#include "nqsystem/nqphysmemstandin.h"
#include "nqsystem/nqprocessorsstandin.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "rendd_infolog.h"
#include "support/host_classes.h"

namespace {

// make and client_of both pass this string, so a client built by a test presents the same secret
// as the model whose daemon it calls.
const char *kModelSecret = "model test secret";

// A dependent of a model: the tags of every update it is sent.
struct ModelWatcher {
    // Must stay the first member: dispatch casts the NqOBJ pointer it receives back to a
    // ModelWatcher, which works because both share one address.
    NqOBJECT header;
    std::vector<NqINT> tags;
    static void *dispatch(NqCLASS *, NqOBJ *obj, int method, void *, void *, void *p3)
    {
        // The third parameter of an update is the changed attribute's tag, carried in a pointer
        // and narrowed back here. Other methods fall through and answer null.
        if (method == NqRM_UPDATE) reinterpret_cast<ModelWatcher *>(obj)->tags.push_back((NqINT)(intptr_t)p3);
        return nullptr;
    }
};

struct RendDModel : HostClassesFixture {
    InfoLog log{};
    std::vector<NqOBJ *> models;
    // Set in the constructor so that it is in place before SetUp runs.
    RendDModel() { load_plugins = false; }
    void SetUp() override
    {
        // The base comes first because the calls below need the application object.
        HostClassesFixture::SetUp();
        log.header.proc = InfoLog::dispatch;
        NqAppSetInfo(app, reinterpret_cast<NqOBJ *>(&log));
        // A fixed count keeps defaults derived from the processors, such as the threads and
        // clients, independent of the machine running the test.
        NqHostSetProcessorCount(4);
        ASSERT_TRUE(NqRegisterRendDModelClass(app));
        ASSERT_TRUE(NqRegisterRendDModelClass(app)) << "a second registration answers 1";
        NqStandInFrameServerReset();
        NqStandInCommReset();
        NqStandInDetectorClear();
    }
    void TearDown() override
    {
        // The models go first, while the application, their class and the log still exist. A model
        // with a running daemon ends it during its deletion, and that daemon may still log.
        for (NqOBJ *m : models) NqObjectDelete(m);
        NqAppSetInfo(app, nullptr);
        NqHostSetProcessorCount(-1);
        NqStandInSetPhysicalMemory(0);
        NqStandInFrameServerReset();
        NqStandInDetectorClear();
        HostClassesFixture::TearDown();
    }
    // Creates a model and records it for TearDown. Port 0 lets the system pick a free port, which
    // the model reports after a start. A refused creation returns null and is not recorded. The
    // tags are taken by value, so the insertions leave the caller's list alone.
    NqOBJ *make(std::vector<NqTAG> tags = {}, NqINT port = 0)
    {
        tags.insert(tags.begin(), {NqRENDDMODA_Port, nqw(port)});
        tags.push_back({NqCOMMDA_Secret, (void *)kModelSecret});
        // The end tag has to come last, since the class walks the array up to it.
        tags.push_back({NqTAG_END, nullptr});
        NqOBJ *m = (NqOBJ *)NqObjectCreateA(NqCLID_RENDDMODEL, tags.data());
        if (m) models.push_back(m);
        return m;
    }
    // Deletes a model before the test ends. The model must be in the list, because erasing the end
    // iterator is undefined, and it leaves the list first so that TearDown does not delete it a
    // second time.
    void drop(NqOBJ *m)
    {
        models.erase(std::find(models.begin(), models.end(), m));
        NqObjectDelete(m);
    }
    static NqINT get(NqOBJ *m, NqINT tag)
    {
        // An unlikely start value: an attribute the model does not answer then fails the
        // comparison instead of passing for 0 or -1.
        NqINT v = -12345;
        NqGetAttrs(m, tag, &v, NqTAG_END);
        return v;
    }
    static bool start(NqOBJ *m) { return NqSendMsgA(m, NqRENDDMODM_START, NULL) != nullptr; }
    // A client of the model's daemon of the test's own.
    NqOBJ *client_of(NqOBJ *m)
    {
        // The port is read from the model, so a model made with port 0 has to be started before
        // this is called. The caller deletes the client.
        return (NqOBJ *)NqObjectCreate(NqCLID_COMMD, NqCOMMDA_Host, "127.0.0.1", NqCOMMDA_Port,
                                       nqw(get(m, NqRENDDMODA_Port)), NqCOMMDA_Secret, kModelSecret, NqCOMMDA_TimeOut,
                                       nqw(2), NqTAG_END);
    }
    // The daemon's settings, with the host names it serves.
    NqRENDDSTATUS daemon_settings(NqOBJ *m, std::vector<std::string> *names)
    {
        // Asks the daemon itself over a connection of its own, so a test sees what arrived there
        // and not what the model has stored. The order is fixed: open with the request type, read
        // the reply code, and read the status when that code is 0.
        NqOBJ *c = client_of(m);
        NqOBJ *conn = (NqOBJ *)NqSendMsgA(c, NqCOMMDM_OPEN, nqw(NqRENDDREQ_STATUS));
        NqINT code = -1;
        NqRENDDSTATUS s;
        // With every field zeroed, a failed exchange returns zeros and no names, and the loop that
        // frees the host names meets null pointers instead of garbage.
        memset(&s, 0, sizeof s);
        if (conn && NqSendMsgA3(c, NqCOMMDM_READREPLY, conn, NULL, &code) && code == 0 &&
            NqSendMsgA3(c, NqCOMMDM_READSTATUS, conn, NULL, &s)) {
            // Passing null for names skips the loop. The count is also held to the size of the
            // array, and each name is copied into a string before the original is freed below.
            for (int i = 0; names && i < s.host_count && i < NqRENDD_MAXHOSTNAMES; i++) names->push_back(s.hosts[i]);
        }
        // The comma puts both steps in the loop body: free the name, then null the pointer. The
        // struct returned by value thus carries no dangling pointers, though host_count keeps its
        // number.
        for (char *&h : s.hosts) NqStrFree(h), h = nullptr;
        if (conn) NqSendMsgA(c, NqCOMMDM_END, conn);
        NqObjectDelete(c);
        return s;
    }
    std::vector<std::string> daemon_hosts(NqOBJ *m)
    {
        std::vector<std::string> names;
        daemon_settings(m, &names);
        return names;
    }
    // Adds up the requests of the types from 0 to NqRENDDREQ_PLAY except the given one. A result
    // of 0 after a counter reset shows that an action sent no other kind of request.
    static int requests_other_than(NqINT type)
    {
        int n = 0;
        for (NqINT t = 0; t <= NqRENDDREQ_PLAY; t++)
            if (t != type) n += NqStandInCommRequests(t);
        return n;
    }
};

TEST_F(RendDModel, AModelWithoutTagsUsesTheProcessorsAndFourByFourBoxes)
{
    // Differs from the fixture's 4, so the thread count below can't match by accident.
    NqHostSetProcessorCount(6);
    // 3 << 30 bytes is 3 * 1024 MB, hence the 3072 expected for the total memory.
    NqStandInSetPhysicalMemory(3ull << 30);
    // Created directly because make would add a port and a secret. It is recorded by hand so that
    // TearDown deletes it.
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_RENDDMODEL, NqTAG_END);
    ASSERT_NE(m, nullptr);
    models.push_back(m);
    EXPECT_EQ(get(m, NqRENDDMODA_Threads), 6);
    EXPECT_EQ(get(m, NqRENDDMODA_BoxCountX), 4);
    EXPECT_EQ(get(m, NqRENDDMODA_BoxCountY), 4);
    EXPECT_EQ(get(m, NqRENDDMODA_ProxyCleanup), 0);
    EXPECT_EQ(get(m, NqRENDDMODA_TotalMemory), 3072);
    EXPECT_EQ(get(m, NqRENDDMODA_Status), 0);
    // Starts as a non-null pointer, so the null found afterwards proves that the model wrote the
    // attribute.
    char *host = (char *)"unset";
    NqGetAttrs(m, NqRENDDMODA_Host, &host, NqTAG_END);
    EXPECT_EQ(host, nullptr);
    char *name = nullptr;
    NqGetAttrs(m, NqRA_Name, &name, NqTAG_END);
    ASSERT_NE(name, nullptr);
    // rfind with position 0 tests for a prefix: the name may go on after these words.
    EXPECT_EQ(std::string(name).rfind("Rendering option", 0), 0u) << name;
    // Without a daemon nothing is pushed.
    EXPECT_EQ(NqSendMsgA(m, NqRENDDMODM_WRITESRVATTRS, NULL), nullptr);
    EXPECT_EQ(NqSendMsgA(m, NqRENDDMODM_ISRUNNING, NULL), nullptr);
}

TEST_F(RendDModel, StartBringsTheDaemonOnLineAndASecondModelOnItsPortIsRefused)
{
    NqOBJ *m = make();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(start(m));
    EXPECT_EQ(get(m, NqRENDDMODA_Status), 1);
    const NqINT port = get(m, NqRENDDMODA_Port);
    EXPECT_GT(port, 0) << "the port the system picked is read back";
    EXPECT_NE(NqSendMsgA(m, NqRENDDMODM_ISRUNNING, NULL), nullptr);
    EXPECT_GE(NqStandInCommRequests(NqRENDDREQ_STATUS), 1) << "started once a liveness check was answered";
    EXPECT_EQ(make({}, port), nullptr) << "a daemon already serves on " << port;
}

TEST_F(RendDModel, StopAndStartOnlyChangeTheDaemonsStateAndShutdownEndsItsTask)
{
    NqOBJ *m = make();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(start(m));
    // Starting the daemon sends requests and may log, so both records are emptied here and the
    // counts below cover the stop and the second start alone.
    NqStandInCommReset();
    log.clear();
    EXPECT_NE(NqSendMsgA(m, NqRENDDMODM_STOP, NULL), nullptr);
    EXPECT_EQ(get(m, NqRENDDMODA_Status), 0);
    EXPECT_TRUE(start(m));
    EXPECT_EQ(get(m, NqRENDDMODA_Status), 1);
    // One state request for the stop and one for the start: the daemon already runs, so the start
    // just switches it back to accepting work.
    EXPECT_EQ(NqStandInCommRequests(NqRENDDREQ_STATE), 2);
    EXPECT_EQ(requests_other_than(NqRENDDREQ_STATE), 0);
    // The daemon runs on its own thread, so the last expected line is awaited before the whole log
    // is compared.
    ASSERT_TRUE(log.wait_for("Info: Accepting render work"));
    EXPECT_EQ(log.copy(), (std::vector<std::string>{"Info: Refusing render work", "Info: Accepting render work"}));

    EXPECT_NE(NqSendMsgA(m, NqRENDDMODM_SHUTDOWN, NULL), nullptr);
    EXPECT_EQ(get(m, NqRENDDMODA_Status), 0);
    EXPECT_EQ(NqStandInCommRequests(NqRENDDREQ_QUIT), 1);
    // A shut-down daemon ended its service: a new start serves again, on the same port.
    const NqINT port = get(m, NqRENDDMODA_Port);
    EXPECT_TRUE(start(m));
    EXPECT_EQ(get(m, NqRENDDMODA_Port), port);
    EXPECT_NE(NqSendMsgA(m, NqRENDDMODM_READSRVATTRS, NULL), nullptr);
}

TEST_F(RendDModel, DeletingAModelWhoseDaemonRunsEndsTheDaemonFirst)
{
    NqOBJ *m = make();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(start(m));
    // Drops earlier messages, so the check at the end concerns the deletion alone.
    clearErrors();
    const auto t0 = std::chrono::steady_clock::now();
    drop(m);
    const auto waited = std::chrono::steady_clock::now() - t0;
    // NqRENDDM_DELETEWAIT is the longest the deletion should wait for the daemon's thread.
    // Finishing sooner means the thread ended by itself after the quit request.
    EXPECT_LT(waited, std::chrono::seconds(NqRENDDM_DELETEWAIT));
    EXPECT_EQ(NqStandInCommRequests(NqRENDDREQ_QUIT), 1);
    EXPECT_FALSE(reported("The rendering daemon's thread is still running: it is left to end on its own"));
}

TEST_F(RendDModel, ClientsBeyondTheSlotTableAreClampedAndPushedOnce)
{
    NqHostSetProcessorCount(20);
    // -1 asks for the default, twice the processors: 2 * 20 = 40, which is then cut to
    // NqRENDD_MAXSLOTS.
    NqOBJ *m = make({{NqRENDDMODA_Clients, nqw(-1)}});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(get(m, NqRENDDMODA_Clients), NqRENDD_MAXSLOTS) << "twice 20 processors, within the slots";
    ASSERT_TRUE(start(m));
    struct {
        // Values below 1 other than -1 are raised, as 0 becomes 1, and 1000 is cut to the slot
        // table. The first case stores the value the model already holds and still expects one
        // settings request, so a set is pushed even when nothing changes.
        NqINT given, stored;
    } cases[] = {{-1, NqRENDD_MAXSLOTS}, {0, 1}, {5, 5}, {1000, NqRENDD_MAXSLOTS}};
    for (const auto &c : cases) {
        NqStandInCommReset();
        NqSetAttrs(m, NqRENDDMODA_Clients, nqw(c.given), NqTAG_END);
        EXPECT_EQ(get(m, NqRENDDMODA_Clients), c.stored) << c.given;
        EXPECT_EQ(NqStandInCommRequests(NqRENDDREQ_SETTINGS), 1) << c.given;
        EXPECT_EQ(requests_other_than(NqRENDDREQ_SETTINGS), 0) << c.given;
    }
}

TEST_F(RendDModel, ProxyDaysReachTheDaemonAsSecondsThatFit)
{
    NqOBJ *m = make({{NqRENDDMODA_ProxyCleanup, nqw(3)}});
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(start(m));
    // Three days are 3 * 86400 = 259200 seconds, which the daemon has from the start without a
    // further set.
    EXPECT_EQ(daemon_settings(m, nullptr).proxy_age, 3 * 86400);
    struct {
        // -1 gives 30 days. 24855 is the largest count whose seconds fit a signed 32-bit integer:
        // 24855 * 86400 = 2147472000, just under 2147483647, while one day more would overflow.
        NqINT days, stored;
    } cases[] = {{-1, 30}, {100000, 24855}, {7, 7}};
    for (const auto &c : cases) {
        NqSetAttrs(m, NqRENDDMODA_ProxyCleanup, nqw(c.days), NqTAG_END);
        EXPECT_EQ(get(m, NqRENDDMODA_ProxyCleanup), c.stored) << c.days;
        EXPECT_EQ(daemon_settings(m, nullptr).proxy_age, c.stored * 86400) << c.days;
    }
}

TEST_F(RendDModel, CountersAreOneLoadRequestPerSet)
{
    NqOBJ *m = make();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(start(m));
    NqStandInCommReset();
    NqSetAttrs(m, NqRENDDMODA_UpSecs, nqw(100), NqTAG_END);
    // The uptime goes on counting after the set, so a second may have passed by the time it is
    // read.
    const NqINT up = get(m, NqRENDDMODA_UpSecs);
    EXPECT_GE(up, 100);
    EXPECT_LE(up, 101);
    EXPECT_EQ(NqStandInCommRequests(NqRENDDREQ_SETLOAD), 1);

    NqStandInCommReset();
    // Ten counters in one call must still make one request: the model gathers the tags of a call
    // and pushes them together.
    NqSetAttrs(m, NqRENDDMODA_RenderReqs, nqw(0), NqRENDDMODA_CancelReqs, nqw(0), NqRENDDMODA_FailReqs, nqw(0),
               NqRENDDMODA_TotalSecs, nqw(0), NqRENDDMODA_RenderSecs, nqw(0), NqRENDDMODA_PostprocSecs, nqw(0),
               NqRENDDMODA_CausticsSecs, nqw(0), NqRENDDMODA_TextureSecs, nqw(0), NqRENDDMODA_IdleSecs, nqw(0),
               NqRENDDMODA_SceneSecs, nqw(0), NqTAG_END);
    EXPECT_EQ(NqStandInCommRequests(NqRENDDREQ_SETLOAD), 1);
    EXPECT_EQ(requests_other_than(NqRENDDREQ_SETLOAD), 0);
}

TEST_F(RendDModel, TheSettingsCarryEnabledServersAndStartEveryName)
{
    NqOBJ *m = make();
    ASSERT_NE(m, nullptr);
    std::vector<std::string> all;
    for (int i = 0; i < 3; i++) {
        all.push_back("off" + std::to_string(i));
        // The second argument set to 1 adds the server disabled. The name's buffer belongs to a
        // vector that may move its strings as it grows, so the model has to keep a copy.
        NqSendMsgA3(m, NqRENDDMODM_ADDSERVER, nqw(1), nqw(1), (void *)all.back().c_str());
    }
    for (int i = 0; i < 2; i++) {
        all.push_back("busy" + std::to_string(i));
        NqOBJ *e = (NqOBJ *)NqSendMsgA3(m, NqRENDDMODM_ADDSERVER, nqw(1), nqw(0), (void *)all.back().c_str());
        ASSERT_NE(e, nullptr);
        // A status of 1 is what makes the settings leave this server out, although it is not
        // disabled.
        NqSetAttrs(e, NqRSA_Status, nqw(1), NqTAG_END);
    }
    for (int i = 0; i < 40; i++) {
        all.push_back("h" + std::to_string(i));
        NqSendMsgA3(m, NqRENDDMODM_ADDSERVER, nqw(1), nqw(0), (void *)all.back().c_str());
    }
    NqLIST *list = nullptr;
    NqGetAttrs(m, NqRENDDMODA_RenderServers, &list, NqTAG_END);
    ASSERT_NE(list, nullptr);
    int count = 0;
    // The list ends in a sentinel node whose next is null, so the loop stops before counting it. 3
    // disabled, 2 busy and 40 plain servers make 45.
    for (NqNODE *n = list->head; n->next; n = n->next) count++;
    EXPECT_EQ(count, 45);

    ASSERT_TRUE(start(m));
    // The names go out in the order they were added, cut at NqRENDD_MAXHOSTNAMES: off0 to off2,
    // busy0, busy1, then h0 and on.
    const std::vector<std::string> first32(all.begin(), all.begin() + NqRENDD_MAXHOSTNAMES);
    EXPECT_EQ(daemon_hosts(m), first32) << "START names every entry";

    // Pushing the settings replaces the daemon's list, so the five servers left out make room for
    // five more plain ones at the end.
    EXPECT_NE(NqSendMsgA(m, NqRENDDMODM_WRITESRVATTRS, NULL), nullptr);
    std::vector<std::string> enabled;
    for (int i = 0; i < NqRENDD_MAXHOSTNAMES; i++) enabled.push_back("h" + std::to_string(i));
    EXPECT_EQ(daemon_hosts(m), enabled) << "the settings leave out disabled and failed servers";

    // A server's own host name goes before its name.
    NqOBJ *h0 = (NqOBJ *)NqSendMsgA3(m, NqRENDDMODM_ADDSERVER, nqw(1), nqw(0), (void *)"h0");
    // Adding h0 again handed back the entry already in the list: its new host name turns up below
    // in first place and not at the end.
    NqSetAttrs(h0, NqRSA_HostName, "render-h0.example", NqTAG_END);
    EXPECT_NE(NqSendMsgA3(m, NqRENDDMODM_SETSERVERATTR, (void *)"h1", nqw(NqRSA_Disabled), nqw(1)), nullptr);
    EXPECT_EQ(NqSendMsgA3(m, NqRENDDMODM_SETSERVERATTR, (void *)"nowhere", nqw(NqRSA_Disabled), nqw(1)), nullptr);
    // No explicit push comes before this, so the two attribute changes reached the daemon by
    // themselves. With h1 disabled, 39 servers remain enabled, enough to fill the table, and h2
    // moves up to second place.
    const std::vector<std::string> now = daemon_hosts(m);
    ASSERT_EQ(now.size(), (size_t)NqRENDD_MAXHOSTNAMES);
    EXPECT_EQ(now[0], "render-h0.example");
    EXPECT_EQ(now[1], "h2");
}

TEST_F(RendDModel, ServerMemoryLowersTheTotalAndAClearGivesItBack)
{
    // 8 << 30 bytes is 8192 MB, the total whenever no enabled server has less.
    NqStandInSetPhysicalMemory(8ull << 30);
    NqOBJ *m = make();
    ASSERT_NE(m, nullptr);
    NqOBJ *small = (NqOBJ *)NqObjectCreate(NqCLID_RSERVER, NqRA_Name, "small", NqRSA_Memory, nqw(512), NqTAG_END);
    NqOBJ *big = (NqOBJ *)NqObjectCreate(NqCLID_RSERVER, NqRA_Name, "big", NqRSA_Memory, nqw(100000), NqTAG_END);
    NqLIST given;
    NqNewList(&given);
    // A server object doubles as a list node, which is why it can be cast and linked directly.
    NqAddTail(&given, (NqNODE *)small);
    NqAddTail(&given, (NqNODE *)big);
    NqSetAttrs(m, NqRENDDMODA_RenderServers, &given, NqTAG_END);
    // Deleted at once to show that the model does not lean on the caller's objects. The given list
    // points at freed nodes from here on and must not be used again.
    NqObjectDelete(small);
    NqObjectDelete(big);
    // The total is the smallest of the machine's 8192, small's 512 and big's 100000.
    EXPECT_EQ(get(m, NqRENDDMODA_TotalMemory), 512);
    NqLIST *own = nullptr;
    NqGetAttrs(m, NqRENDDMODA_RenderServers, &own, NqTAG_END);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->head->next, nullptr);
    char *name = nullptr;
    NqGetAttrs((NqOBJ *)own->head, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "small") << "the model keeps copies";
    EXPECT_NE(NqSendMsgA3(m, NqRENDDMODM_SETSERVERATTR, (void *)"small", nqw(NqRSA_Disabled), nqw(1)), nullptr);
    // Without small the smallest is taken from 8192 and 100000.
    EXPECT_EQ(get(m, NqRENDDMODA_TotalMemory), 8192) << "a disabled server does not count";
    EXPECT_NE(NqSendMsgA3(m, NqRENDDMODM_REMOVESERVER, NULL, NULL, (void *)"big"), nullptr);
    NqSendMsgA3(m, NqRENDDMODM_CLEARSERVERS, NULL, NULL, nqw(0));
    // The list pointer fetched earlier is still the model's own list: clearing empties it in
    // place.
    EXPECT_TRUE(NqListIsEmpty(own));
    EXPECT_EQ(get(m, NqRENDDMODA_TotalMemory), 8192);
    // -1 asks for the machine's memory again.
    NqSetAttrs(m, NqRENDDMODA_TotalMemory, nqw(-1), NqTAG_END);
    EXPECT_EQ(get(m, NqRENDDMODA_TotalMemory), 8192);
}

TEST_F(RendDModel, ReadingTheLoadNotifiesExactlyWhatChanged)
{
    NqOBJ *m = make();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(start(m));
    ModelWatcher w{};
    w.header.proc = ModelWatcher::dispatch;
    // Registered as synchronous, so the updates are in the tags by the time a message to the model
    // returns. The watcher lives on the stack and therefore has to be removed before the test
    // ends.
    NqSendMsgA3(m, NqMM_ADDDEPENDENT, nqw(NqMF_SYNC | NqMF_NOREF), NULL, &w);
    // Counters the daemon holds (as its renders would have added them).
    NqOBJ *c = client_of(m);
    NqRENDDLOAD l;
    memset(&l, 0, sizeof l);
    l.counters[0] = 7;  // served
    l.counters[3] = 90; // total seconds
    l.counters[8] = 4;  // idle seconds
    NqOBJ *conn = (NqOBJ *)NqSendMsgA(c, NqCOMMDM_OPEN, nqw(NqRENDDREQ_SETLOAD));
    ASSERT_NE(conn, nullptr);
    NqINT code = -1;
    ASSERT_TRUE(NqSendMsgA3(c, NqCOMMDM_READREPLY, conn, NULL, &code));
    // The load follows the reply: the daemon first answers the request, then reads the counters.
    ASSERT_TRUE(NqSendMsgA3(c, NqCOMMDM_SENDLOAD, conn, NULL, &l));
    NqSendMsgA(c, NqCOMMDM_END, conn);
    NqObjectDelete(c);

    testing::internal::CaptureStdout();
    EXPECT_NE(NqSendMsgA(m, NqRENDDMODM_READSRVLOAD, NULL), nullptr);
    // The order is the one in which the model reports changes, the seconds before the requests,
    // and not the order of the counters in the load.
    EXPECT_EQ(w.tags, (std::vector<NqINT>{NqRENDDMODA_TotalSecs, NqRENDDMODA_IdleSecs, NqRENDDMODA_RenderReqs}));
    EXPECT_EQ(get(m, NqRENDDMODA_RenderReqs), 7);
    // Served, canceled and failed requests together: 7 + 0 + 0.
    EXPECT_EQ(get(m, NqRENDDMODA_TotalReqs), 7);
    EXPECT_EQ(get(m, NqRENDDMODA_TotalSecs), 90);
    w.tags.clear();
    EXPECT_NE(NqSendMsgA(m, NqRENDDMODM_READSRVLOAD, NULL), nullptr);
    EXPECT_TRUE(w.tags.empty()) << "nothing changed";
    // A load line is printed when the load changes, and no render ran here.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the load stayed 0";
    NqSendMsgA3(m, NqMM_REMOVEDEPENDENT, NULL, NULL, &w);
}

// Counts the places where the text occurs. Callers include the line break, so "Server load 1" does
// not also match a load of 10.
int occurrences(const std::string &text, const std::string &line)
{
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) n++;
    return n;
}

TEST_F(RendDModel, TheLoadOfARenderIsToldOncePerChange)
{
    NqOBJ *m = make({{NqRENDDMODA_Threads, nqw(1)}});
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(start(m));
    ModelWatcher w{};
    w.header.proc = ModelWatcher::dispatch;
    NqSendMsgA3(m, NqMM_ADDDEPENDENT, nqw(NqMF_SYNC | NqMF_NOREF), NULL, &w);
    const uint32_t stats[10] = {9, 5, 1, 2, 3, 4, 6, 1, 0, 0}; // total ... caustics, served, canceled, failed
    // Both settings precede the connect: the render must find its statistics ready and be held
    // from its beginning, or it could finish before the load is read.
    NqStandInFrameServerStats(stats);
    NqStandInFrameServerHold(1);
    // A render client's connect, held while it renders.
    NqOBJ *c = client_of(m);
    NqOBJ *conn = (NqOBJ *)NqSendMsgA(c, NqCOMMDM_OPEN, nqw(NqRENDDREQ_CONNECT));
    ASSERT_NE(conn, nullptr);
    NqSendMsgA3(c, NqCOMMDM_SENDINT, conn, NULL, nqw(1));
    NqSendMsgA3(c, NqCOMMDM_SENDINT, conn, NULL, nqw(5));
    // The render's results come over this second connection, so the first one can be ended below
    // while the render goes on.
    NqOBJ *link = (NqOBJ *)NqSendMsgA2(c, NqCOMMDM_OPENLINK, conn, NULL);
    ASSERT_NE(link, nullptr);
    NqINT code = -1;
    ASSERT_TRUE(NqSendMsgA3(c, NqCOMMDM_READREPLY, link, NULL, &code));
    ASSERT_EQ(code, 0);
    NqSendMsgA(c, NqCOMMDM_END, conn);
    while (NqStandInFrameServerRendering() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    // Rendering has begun at this point, so the next reading must find one busy slot.
    testing::internal::CaptureStdout();
    NqSendMsgA(m, NqRENDDMODM_READSRVLOAD, NULL);
    EXPECT_EQ(get(m, NqRENDDMODA_Load), 1);
    EXPECT_EQ(w.tags, std::vector<NqINT>{NqRENDDMODA_Load});
    w.tags.clear();
    // A second reading with the same load has nothing to tell.
    NqSendMsgA(m, NqRENDDMODM_READSRVLOAD, NULL);
    EXPECT_TRUE(w.tags.empty());
    NqStandInFrameServerHold(0);
    NqINT boxes = -1, more = 0;
    // These reads wait for the render's answer, so the client stays connected until the released
    // render has replied.
    NqSendMsgA3(c, NqCOMMDM_READINT, link, NULL, &boxes);
    NqSendMsgA3(c, NqCOMMDM_READINT, link, NULL, &more);
    NqSendMsgA(c, NqCOMMDM_END, link);
    NqObjectDelete(c);
    // The slot is free once its task has added the statistics.
    for (int i = 0; i < 200 && get(m, NqRENDDMODA_Load) != 0; i++) {
        // At most 200 rounds of 10 ms, about two seconds, so a slot that never frees fails the
        // test instead of hanging it.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        NqSendMsgA(m, NqRENDDMODM_READSRVLOAD, NULL);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(get(m, NqRENDDMODA_Load), 0);
    // Several readings saw a load of 1, yet the line appears once, as it does for the return to 0.
    EXPECT_EQ(occurrences(printed, "Server load 1\n"), 1) << printed;
    EXPECT_EQ(occurrences(printed, "Server load 0\n"), 1) << printed;
    // The render's own statistics arrive in the counters: one served request and 9 seconds in
    // total.
    EXPECT_EQ(get(m, NqRENDDMODA_RenderReqs), 1);
    EXPECT_EQ(get(m, NqRENDDMODA_TotalSecs), 9);
    // Searched for rather than compared as a whole list, since the other statistics that changed
    // are reported too.
    EXPECT_NE(std::find(w.tags.begin(), w.tags.end(), NqRENDDMODA_Load), w.tags.end());
    EXPECT_NE(std::find(w.tags.begin(), w.tags.end(), NqRENDDMODA_TotalSecs), w.tags.end());
    NqSendMsgA3(m, NqMM_REMOVEDEPENDENT, NULL, NULL, &w);
}

// A listening socket on 127.0.0.1 standing for a render server.
struct ProbeListener {
    int fd = -1;
    int port = 0;
    ProbeListener()
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The address has port 0, so bind picks a free port and getsockname reads it back. When a
        // step fails, port stays 0 and the test's first assertion stops it.
        if (bind(fd, (sockaddr *)&a, sizeof a) == 0 && listen(fd, 8) == 0 && getsockname(fd, (sockaddr *)&a, &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~ProbeListener() { close(fd); }
};

TEST_F(RendDModel, TheDetectorScansAtMostEveryThreeSecondsAndAddsWhatAnswers)
{
    ProbeListener here;
    ASSERT_GT(here.port, 0);
    ASSERT_TRUE(NqStandInDetectorAdd("render-a", here.port, 2048));
    ASSERT_TRUE(NqStandInDetectorAdd("render-gone", 1, 0)) << "known, but nothing listens";
    // Names with shell characters, path parts or spaces, and the empty name, are turned down when
    // they are added, so the scan below can't return them.
    for (const char *bad : {"a;rm -rf /", "../etc", "", "two words", "$(id)"})
        EXPECT_FALSE(NqStandInDetectorAdd(bad, here.port, 0)) << bad;
    NqOBJ *m = make();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(NqSendMsgA(m, NqRENDDMODM_UPDATESERVERS, NULL), nullptr) << "no detector while autodetection is off";
    NqSetAttrs(m, NqRENDDMODA_AutoDetectServers, nqw(1), NqTAG_END);
    EXPECT_NE(NqSendMsgA(m, NqRENDDMODM_UPDATESERVERS, NULL), nullptr);
    // Follows the first scan immediately, so it falls inside the interval and answers null without
    // scanning.
    EXPECT_EQ(NqSendMsgA(m, NqRENDDMODM_UPDATESERVERS, NULL), nullptr) << "within 3 seconds of the last scan";
    NqLIST *list = nullptr;
    NqGetAttrs(m, NqRENDDMODA_RenderServers, &list, NqTAG_END);
    std::vector<std::string> names;
    for (NqNODE *n = list->head; n->next; n = n->next) {
        char *name = nullptr;
        NqGetAttrs((NqOBJ *)n, NqRA_Name, &name, NqTAG_END);
        names.push_back(name ? name : "");
    }
    // render-gone was probed but did not answer, so it is not added, and render-a's 2048 becomes
    // the total memory below.
    EXPECT_EQ(names, std::vector<std::string>{"render-a"});
    EXPECT_EQ(get(m, NqRENDDMODA_TotalMemory), 2048);
}

TEST_F(RendDModel, ACopyIsRefused)
{
    NqOBJ *m = make();
    ASSERT_NE(m, nullptr);
    // Clears what creating the model may have reported, so the message found below comes from the
    // copy.
    clearErrors();
    EXPECT_EQ(NqSendMsgA(m, NqRM_COPY, NULL), nullptr);
    EXPECT_TRUE(reported("Copy not supported\n"));
}

} // namespace
