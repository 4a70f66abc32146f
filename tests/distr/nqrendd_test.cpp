// The render daemon on 127.0.0.1: its request loop runs on a thread of its own and a client of
// the communication daemon sends it requests as a render client would.
#include "distr/nqrendd.h"

#include <gtest/gtest.h>
#include <string.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "distr/nqrenddbounds.h"
#include "nqfrio/nqcommd.h"
#include "nqfrio/nqrenderstores.h"
#include "nqobj/nqpostimage.h"
#include "nqraytr/nqfrserver.h"
#include "nqraytr/nqfrserverstandin.h"
#include "nqsystem/nqphysmemstandin.h"
#include "nqsystem/nqprocessorsstandin.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "support/host_classes.h"
#include "rendd_infolog.h"

namespace {

// make() gives this to both the daemon and its client; a test that wants to be turned away creates
// a client of its own with another value.
const char *kSecret = "daemon test secret";

// The order of use is make(), run(), requests from the test's thread, then quit(). The daemon's
// loop runs on `loop` while `client` talks to it over the local network, so what both threads
// touch needs either the log's lock or the join in quit().
struct RendDaemon : HostClassesFixture {
    InfoLog log{};
    NqOBJ *daemon = nullptr;
    NqOBJ *client = nullptr;
    // The port the system chose, read back from the daemon after it was created with port 0.
    NqINT port = 0;
    std::thread loop;
    // Written by the loop's thread when NqRENDDM_RUN returns, so a test may read it only after
    // quit() has joined that thread.
    void *result = nullptr;

    RendDaemon() { load_plugins = false; }
    void SetUp() override
    {
        HostClassesFixture::SetUp();
        // The log poses as an NqOBJ for the application, so its dispatch function has to be in
        // place before NqAppSetInfo hands it over.
        log.header.proc = InfoLog::dispatch;
        NqAppSetInfo(app, reinterpret_cast<NqOBJ *>(&log));
        ASSERT_TRUE(NqRegisterRendDaemonClass(app));
        // A fixed count keeps the tests independent of the machine: a daemon made with -1 threads
        // counts on these 4 processors.
        NqHostSetProcessorCount(4);
        NqStandInFrameServerReset();
    }
    void TearDown() override
    {
        // A test that a failed ASSERT left early still has its loop running. It must be joined
        // before the daemon it uses is deleted, and destroying a joinable std::thread would end
        // the process.
        if (loop.joinable()) quit();
        if (client) NqObjectDelete(client);
        if (daemon) NqObjectDelete(daemon);
        // The application has to forget the log before the fixture, which owns it, is destroyed.
        NqAppSetInfo(app, nullptr);
        NqHostSetProcessorCount(-1);
        NqStandInSetPhysicalMemory(0);
        NqStandInFrameServerReset();
        HostClassesFixture::TearDown();
    }
    // A daemon with these creation tags, on a port the system picks; nothing runs yet.
    void make(std::vector<NqTAG> tags = {})
    {
        // The test's own tags come first and the end tag last, since tags.data() passes no length
        // and the list is read up to that end tag.
        tags.push_back({NqRENDDA_Port, nqw(0)});
        tags.push_back({NqCOMMDA_Secret, (void *)kSecret});
        tags.push_back({NqCOMMDA_TimeOut, nqw(2)});
        tags.push_back({NqTAG_END, nullptr});
        daemon = (NqOBJ *)NqObjectCreateA(NqCLID_RENDDAEMON, tags.data());
        ASSERT_NE(daemon, nullptr);
        // The client has to be given the real port, so this must come between creating the daemon
        // and creating the client.
        NqGetAttrs(daemon, NqRENDDA_Port, &port, NqTAG_END);
        ASSERT_GT(port, 0);
        client = NqObjectCreate(NqCLID_COMMD, NqCOMMDA_Host, "127.0.0.1", NqCOMMDA_Port, nqw(port), NqCOMMDA_Secret,
                                kSecret, NqCOMMDA_TimeOut, nqw(2), NqTAG_END);
        ASSERT_NE(client, nullptr);
    }
    void run()
    {
        // A test that needs creation tags calls make() first; otherwise the daemon gets the
        // defaults here.
        if (!daemon) make();
        loop = std::thread([this] { result = NqSendMsgA(daemon, NqRENDDM_RUN, NULL); });
    }
    // One request: the reply code, or -1 when none came; `more` talks on the connection after a
    // reply 0.
    template <typename F>
    NqINT request(NqINT type, F more)
    {
        // Opening the connection already carries the request type; what follows on it depends on
        // the type and is left to `more`.
        NqOBJ *conn = (NqOBJ *)NqSendMsgA(client, NqCOMMDM_OPEN, nqw(type));
        if (!conn) return -1;
        NqINT code = -1;
        // A false from `more` overrides a code it has already read. A status request whose reply
        // was 0 but whose record did not arrive therefore gives -1, not 0.
        if (!more(conn, &code)) code = -1;
        NqSendMsgA(client, NqCOMMDM_END, conn);
        return code;
    }
    // For requests that consist of the type alone, or whose further data the test does not care
    // about.
    NqINT simple(NqINT type)
    {
        return request(type, [&](NqOBJ *conn, NqINT *code) {
            return NqSendMsgA3(client, NqCOMMDM_READREPLY, conn, NULL, code) != nullptr;
        });
    }
    // The result says whether a reply came at all; the reply itself, which may be an error code,
    // goes to *code.
    bool read_reply(NqOBJ *conn, NqINT *code) { return NqSendMsgA3(client, NqCOMMDM_READREPLY, conn, NULL, code); }
    // A request that sends a frame and a job first.
    NqINT with_frame_job(NqINT type, NqINT frame, NqINT job)
    {
        // The two numbers travel without labels, so frame before job is part of the protocol. Both
        // go out before the reply is read, unlike the requests that send their data after a reply
        // 0.
        return request(type, [&](NqOBJ *conn, NqINT *code) {
            NqSendMsgA3(client, NqCOMMDM_SENDINT, conn, NULL, nqw(frame));
            NqSendMsgA3(client, NqCOMMDM_SENDINT, conn, NULL, nqw(job));
            return read_reply(conn, code);
        });
    }
    // A connect or resume: the reply on its data link; with reply 0 the link stays open in
    // *link for what the render server answers on it.
    NqINT render_request(NqINT type, NqINT frame, NqINT job, NqOBJ **link)
    {
        *link = nullptr;
        // request() ends only the connection. The data link is a separate object that outlives it,
        // which is why it can be handed to the caller.
        return request(type, [&](NqOBJ *conn, NqINT *code) {
            NqSendMsgA3(client, NqCOMMDM_SENDINT, conn, NULL, nqw(frame));
            NqSendMsgA3(client, NqCOMMDM_SENDINT, conn, NULL, nqw(job));
            NqOBJ *l = (NqOBJ *)NqSendMsgA2(client, NqCOMMDM_OPENLINK, conn, NULL);
            if (!l) return read_reply(conn, code); // refused before any link
            // Without a reply the link is of no use to the caller, so it is ended here and
            // request() turns the false into -1.
            if (!read_reply(l, code)) {
                NqSendMsgA(client, NqCOMMDM_END, l);
                return false;
            }
            // The caller owns the link only with reply 0 and must end it, normally through
            // boxes_on(). With another code it is ended here and *link stays null.
            if (*code == 0)
                *link = l;
            else
                NqSendMsgA(client, NqCOMMDM_END, l);
            return true;
        });
    }
    // A connect that renders through: the boxes the server reported on the link, -1 for none.
    NqINT render(NqINT frame, NqINT job, NqINT type = NqRENDDREQ_CONNECT)
    {
        NqOBJ *link = nullptr;
        const NqINT code = render_request(type, frame, job, &link);
        // The offset keeps refusals apart from the -1 that boxes_on() gives for an accepted render
        // without an answer. No reply at all, code -1, becomes -100 + 1 = -99.
        if (code != 0) return -100 - code;
        return boxes_on(link);
    }
    // Takes over the link and ends it, so it can be called once for each link.
    NqINT boxes_on(NqOBJ *link)
    {
        NqINT boxes = -1;
        // A failed read may have left something in `boxes`, so the value for no answer is put
        // back.
        if (!NqSendMsgA3(client, NqCOMMDM_READINT, link, NULL, &boxes)) boxes = -1;
        // The render task closes its end once the render is over.
        int32_t more;
        // Nothing more is expected here; the read is used to wait until the other end closes, so
        // that a following request does not overtake the render.
        NqSendMsgA3(client, NqCOMMDM_READINT, link, NULL, &more);
        NqSendMsgA(client, NqCOMMDM_END, link);
        return boxes;
    }
    NqRENDDSTATUS status()
    {
        NqRENDDSTATUS s;
        // Zeroed so that a request that fails hands back a record with no hosts and null names,
        // which free_status() can still walk.
        memset(&s, 0, sizeof s);
        EXPECT_EQ(request(NqRENDDREQ_STATUS,
                          [&](NqOBJ *conn, NqINT *code) {
                              // The record follows only a reply that came. The host names in it
                              // belong to the caller, who gives them back through free_status().
                              return read_reply(conn, code) && NqSendMsgA3(client, NqCOMMDM_READSTATUS, conn, NULL, &s);
                          }),
                  0);
        return s;
    }
    static void free_status(NqRENDDSTATUS &s)
    {
        // Goes through the whole array and not just host_count entries. The reference lets the
        // loop clear each pointer, so a record that is copied afterwards carries no freed names.
        for (char *&h : s.hosts) NqStrFree(h), h = nullptr;
    }
    void quit()
    {
        // The reply comes from the running loop, and the join then waits for it to return. After
        // that `loop` is no longer joinable, so TearDown does not send a second quit.
        EXPECT_EQ(simple(NqRENDDREQ_QUIT), 0);
        loop.join();
    }
};

// A render client names these classes; the daemon's registration makes each of them.
TEST_F(RendDaemon, TheRegistrationMakesTheClassesARenderClientNames)
{
    const struct {
        NqCLID clid;
        const char *name;
    } classes[] = {
        {NqCLID_POSTRENDEREFFECT, "nqpostrender"},
        {NqCLID_FRAMEMAPCHANNEL, "nqframemapch"},
        {NqCLID_BITMAP, "nqbitmap"},
        {NqCLID_RSERVERLIST, "nqrserverlist"},
    };
    EXPECT_NE(NqClassFind(NqCLID_POSTIMAGEPRIM), nullptr);
    for (const auto &c : classes) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(NqClassFind(c.clid), nullptr);
        char *name = nullptr;
        NqGetClassAttrs(c.clid, NqRCA_Name, &name, NqTAG_END);
        EXPECT_STREQ(name, c.name);
        // Finding the class is not enough: creating an object by its number and reading a name
        // back shows that the class can really be used.
        NqOBJ *obj = NqObjectCreate(c.clid, NqRA_Name, "one", NqTAG_END);
        ASSERT_NE(obj, nullptr);
        char *objname = nullptr;
        NqGetAttrs(obj, NqRA_Name, &objname, NqTAG_END);
        EXPECT_STREQ(objname, "one");
        NqObjectDelete(obj);
    }
}

TEST_F(RendDaemon, VersionAnswersZeroAndTheWordThree)
{
    run();
    int16_t word = 0;
    EXPECT_EQ(request(NqRENDDREQ_VERSION,
                      [&](NqOBJ *conn, NqINT *code) {
                          // The word is read from the connection itself with a file method, not
                          // through the client as the other answers are.
                          return read_reply(conn, code) && NqSendMsgA(conn, NqFM_READWORD, &word);
                      }),
              0);
    EXPECT_EQ(word, NqRENDD_PROTOCOLVERSION);
    quit();
    EXPECT_EQ(result, nqw(1)) << "no cancel, cleanup or check came";
}

TEST_F(RendDaemon, ATypeOutsideTheTableIsAnUnknownCommandOnEitherSide)
{
    run();
    // The second value is the lowest 32-bit integer, written as a difference because 2147483648
    // does not fit an int before the minus is applied.
    for (NqINT type : {-1, -2147483647 - 1, 16, 1000}) {
        // Cleared for each type, so that a report found below can only come from this round.
        clearErrors();
        EXPECT_EQ(simple(type), -1) << "no reply to " << type;
        // The loop has ended that request before it answers the next one.
        EXPECT_EQ(simple(NqRENDDREQ_VERSION), 0);
        EXPECT_TRUE(reported("Unknown command " + std::to_string(type))) << type;
    }
    quit();
}

TEST_F(RendDaemon, SlotsAndBoxesFollowTheLocalServersWithinTheSlotTable)
{
    const char *three[] = {"h1", "h2", "h3", nullptr};
    // The expected slots are twice the local servers, threads plus hosts, held within 1 to 32. 2
    // threads and 3 hosts give 10; 20 threads give 40, cut to 32; 0 gives 1; -1 stands for the 4
    // processors set in SetUp and gives 8.
    struct {
        NqINT threads;
        const char **hosts;
        int slots, boxes;
    } cases[] = {{2, three, 10, 10}, {20, nullptr, 32, 32}, {0, nullptr, 1, 1}, {-1, nullptr, 8, 8}};
    for (const auto &c : cases) {
        // The 3 clients and the 1 box across asked for here are overruled at creation: the first
        // case still reads 10 and 10.
        make({{NqRENDDA_Threads, nqw(c.threads)},
              {NqRENDDA_Hosts, (void *)c.hosts},
              {NqRENDDA_MaxClients, nqw(3)},
              {NqRENDDA_BoxCountX, nqw(1)}});
        NqINT slots = 0, bx = 0, by = 0;
        NqGetAttrs(daemon, NqRENDDA_MaxClients, &slots, NqRENDDA_BoxCountX, &bx, NqRENDDA_BoxCountY, &by, NqTAG_END);
        EXPECT_EQ(slots, c.slots) << c.threads << " threads";
        EXPECT_EQ(bx, c.boxes);
        EXPECT_EQ(by, c.boxes);
        // Each round makes its own pair. The pointers are cleared so that TearDown does not delete
        // the last pair a second time.
        NqObjectDelete(client), client = nullptr;
        NqObjectDelete(daemon), daemon = nullptr;
    }
}

TEST_F(RendDaemon, AProxyAgeBelowTwoDaysIsRaisedAndLogged)
{
    make({{NqRENDDA_ProxyCleanup, nqw(3600)}});
    NqINT age = 0;
    NqGetAttrs(daemon, NqRENDDA_ProxyCleanup, &age, NqTAG_END);
    EXPECT_EQ(age, NqRENDD_MINPROXYAGE);
    // The line is compared as the daemon logs it, spelling included. It is logged at creation, so
    // no run is needed.
    EXPECT_TRUE(log.has("Info: Remove textures and tempporary images older than 2 days"));
}

TEST_F(RendDaemon, AHostListEndsAtItsFirstEmptyName)
{
    const char *hosts[] = {"one", "two", "", "four", nullptr};
    make({{NqRENDDA_Threads, nqw(1)}, {NqRENDDA_Hosts, (void *)hosts}});
    run();
    NqRENDDSTATUS s = status();
    ASSERT_EQ(s.host_count, 2);
    EXPECT_STREQ(s.hosts[0], "one");
    EXPECT_STREQ(s.hosts[1], "two");
    // Twice the three servers that count, 2 x (1 + 2) = 6; had "four" been taken in, this would be
    // 8.
    EXPECT_EQ(s.max_clients, 6) << "one thread and two hosts";
    EXPECT_EQ(s.free_slots, 6);
    EXPECT_EQ(s.threads, 1);
    EXPECT_EQ(s.flags, (uint32_t)NqRENDDSF_TEXTUREPROXY) << "the texture proxy starts on";
    EXPECT_EQ(s.port, port);
    free_status(s);
    EXPECT_TRUE(log.has("Info: Using host one"));
    EXPECT_FALSE(log.has("Info: Using host four"));
    quit();
}

TEST_F(RendDaemon, WhileTheStateWordIsSetConnectAndResumeAreRefused)
{
    run();
    // The value goes out after the reply and gets no answer of its own; the requests that follow
    // show that it took effect.
    auto set_state = [&](NqINT value) {
        return request(NqRENDDREQ_STATE, [&](NqOBJ *conn, NqINT *code) {
            return read_reply(conn, code) && NqSendMsgA3(client, NqCOMMDM_SENDINT, conn, NULL, nqw(value));
        });
    };
    ASSERT_EQ(set_state(1), 0);
    // A refusal comes on the request's own connection before any data link exists, so the helper
    // without a link can read it.
    EXPECT_EQ(with_frame_job(NqRENDDREQ_CONNECT, 1, 5), NqRENDDRC_REFUSED);
    EXPECT_EQ(with_frame_job(NqRENDDREQ_RESUME, 1, 5), NqRENDDRC_REFUSED);
    NqRENDDIDENT id;
    EXPECT_EQ(request(NqRENDDREQ_IDENT,
                      [&](NqOBJ *conn, NqINT *code) {
                          return read_reply(conn, code) && NqSendMsgA3(client, NqCOMMDM_READIDENT, conn, NULL, &id);
                      }),
              0);
    EXPECT_EQ(id.status, NqRENDDIF_REFUSING);
    ASSERT_EQ(set_state(0), 0);
    EXPECT_EQ(render(1, 5), 1) << "rendered with the ray engine";
    quit();
}

TEST_F(RendDaemon, TheIdentityCarriesTheNameAndTheAliasCutToTheirFields)
{
    // One character less than the field, so the name and its closing NUL fill it exactly and must
    // come back uncut.
    const std::string longest(NqRENDD_TEXTSIZE - 1, 'n');
    make({{NqRENDDA_HostName, (void *)longest.c_str()}, {NqRENDDA_Memory, nqw(640)}});
    run();
    NqRENDDIDENT id;
    EXPECT_EQ(request(NqRENDDREQ_IDENT,
                      [&](NqOBJ *conn, NqINT *code) {
                          return read_reply(conn, code) && NqSendMsgA3(client, NqCOMMDM_READIDENT, conn, NULL, &id);
                      }),
              0);
    EXPECT_EQ(std::string(id.host_name), longest);
    const std::string alias(id.alias);
    EXPECT_LT(alias.size(), sizeof id.alias);
    // rfind from position 0 can match only at the start, so this asks whether the alias begins
    // with the name.
    EXPECT_EQ(alias.rfind(std::string(20, 'n'), 0), 0u) << "the name first";
    EXPECT_TRUE(isdigit((unsigned char)alias.back())) << "then the unique id";
    EXPECT_EQ(id.memory, 640);
    EXPECT_EQ(id.status, 0);
    quit();
}

TEST_F(RendDaemon, NegativeMemoryAtCreationIsThePhysicalMemory)
{
    // 3 x 2^30 bytes are the 3072 megabytes expected below. It has to be set before make(),
    // because the memory is settled at creation.
    NqStandInSetPhysicalMemory(3ull << 30);
    make({{NqRENDDA_Memory, nqw(-1)}});
    run();
    NqRENDDSTATUS s = status();
    EXPECT_EQ(s.memory, 3072);
    EXPECT_EQ(s.physical_memory, 3072);
    free_status(s);
    quit();
}

TEST_F(RendDaemon, TheLoadCountersAreReplacedAndReportedWhole)
{
    run();
    NqRENDDLOAD sent;
    memset(&sent, 0, sizeof sent);
    // Counter i is 1000 x i, and counter 9 is 9000 + 4000000000 = 4000009000. That is beyond a
    // signed 32-bit integer but within an unsigned one, so a signed step on the way would show.
    for (int i = 0; i < NqRENDD_LOADCOUNTERS; i++) sent.counters[i] = 1000u * (unsigned)i + 4000000000u * (i == 9);
    EXPECT_EQ(request(NqRENDDREQ_SETLOAD,
                      [&](NqOBJ *conn, NqINT *code) {
                          return read_reply(conn, code) && NqSendMsgA3(client, NqCOMMDM_SENDLOAD, conn, NULL, &sent);
                      }),
              0);
    NqRENDDLOAD got;
    EXPECT_EQ(request(NqRENDDREQ_GETLOAD,
                      [&](NqOBJ *conn, NqINT *code) {
                          return read_reply(conn, code) && NqSendMsgA3(client, NqCOMMDM_READLOAD, conn, NULL, &got);
                      }),
              0);
    for (int i = 0; i < NqRENDD_LOADCOUNTERS; i++) EXPECT_EQ(got.counters[i], sent.counters[i]) << i;
    EXPECT_EQ(got.busy_slots, 0);
    quit();
}

TEST_F(RendDaemon, SettingsOutsideWhatTheDaemonServesAreBroughtWithinOrKept)
{
    make({{NqRENDDA_Threads, nqw(2)}, {NqRENDDA_Memory, nqw(256)}});
    run();
    NqRENDDSTATUS before = status();
    free_status(before);
    // Clients and boxes are brought within 1 to 32 (99 gives 32, -5 gives 1), while threads and
    // memory below 1 keep the value in force. The daemon carries its settings from case to case,
    // so the row with accepted values comes last: placed first, it would make the later rows keep
    // 3 threads and 512.
    struct {
        int16_t clients, threads, bx, by;
        int32_t memory, port;
        int16_t want_clients, want_threads, want_bx, want_by;
        int32_t want_memory;
    } cases[] = {
        {0, 0, -5, 40, -1, 0, 1, 2, 1, 32, 256},
        {99, -3, 0, 32767, 0, 0, 32, 2, 1, 32, 256},
        {-32768, 3, 7, 8, 512, 0, 1, 3, 7, 8, 512},
    };
    for (const auto &c : cases) {
        // Starts from the first status, whose names were freed and cleared, so the record sent
        // holds no stale pointers.
        NqRENDDSTATUS s = before;
        s.max_clients = c.clients, s.threads = c.threads, s.box_x = c.bx, s.box_y = c.by, s.memory = c.memory;
        // The daemon's present port is sent back, so these cases leave the port setting as it is.
        s.port = port;
        s.host_count = 0;
        EXPECT_EQ(request(NqRENDDREQ_SETTINGS,
                          [&](NqOBJ *conn, NqINT *code) {
                              return read_reply(conn, code) && NqSendMsgA3(client, NqCOMMDM_SENDSTATUS, conn, NULL, &s);
                          }),
                  0);
        NqRENDDSTATUS now = status();
        EXPECT_EQ(now.max_clients, c.want_clients) << c.clients;
        EXPECT_EQ(now.threads, c.want_threads) << c.threads;
        EXPECT_EQ(now.box_x, c.want_bx) << c.bx;
        EXPECT_EQ(now.box_y, c.want_by) << c.by;
        EXPECT_EQ(now.memory, c.want_memory) << c.memory;
        free_status(now);
    }
    EXPECT_TRUE(log.has("Warning: Threads 0 refused, keeping 2"));
    quit();
}

TEST_F(RendDaemon, ASettingsRecordChangesThePortAndHostsAndLogsThem)
{
    make({{NqRENDDA_Debug, nqw(1)}});
    run();
    NqRENDDSTATUS s = status();
    // Must come before the names are replaced: from here on the entries point into `longest`,
    // which free_status() may not free.
    free_status(s);
    const std::string longest(NqRENDD_NAMEMAX, 'h');
    s.host_count = NqRENDD_MAXHOSTNAMES;
    for (int i = 0; i < NqRENDD_MAXHOSTNAMES; i++) s.hosts[i] = (char *)longest.c_str();
    s.port = port + 1;
    s.flags &= ~(uint32_t)NqRENDDSF_TEXTUREPROXY;
    log.clear();
    EXPECT_EQ(request(NqRENDDREQ_SETTINGS,
                      [&](NqOBJ *conn, NqINT *code) {
                          return read_reply(conn, code) && NqSendMsgA3(client, NqCOMMDM_SENDSTATUS, conn, NULL, &s);
                      }),
              0);
    NqRENDDSTATUS now = status(); // the daemon goes on listening where it listens; the settings are in
    EXPECT_EQ(now.port, port + 1);
    EXPECT_TRUE(log.has("Info: TCP Port " + std::to_string(port + 1)));
    EXPECT_TRUE(log.has("Info: Texture proxy Disabled"));
    bool servers = false;
    {
        // The daemon's threads add lines while the test reads them, so walking the list directly
        // needs the log's lock.
        std::lock_guard<std::mutex> lock(log.mutex);
        // "Info: " is 6 characters and "Servers " 8, so the limit leaves less than
        // NqRENDD_TEXTSIZE for the joined names.
        for (const std::string &l : log.lines)
            if (l.rfind("Info: Servers hhh", 0) == 0) servers = l.size() < 6 + 8 + NqRENDD_TEXTSIZE;
    }
    EXPECT_TRUE(servers) << "the host names, cut to the line's buffer";

    EXPECT_EQ(now.host_count, NqRENDD_MAXHOSTNAMES);
    EXPECT_EQ(std::string(now.hosts[31]), longest);
    free_status(now);
    quit();
}

TEST_F(RendDaemon, CancelCleanupAndCheckOfNoSlotAnswerTheirCodesAndTheLoopReturnsTheLast)
{
    run();
    // Nothing has rendered frame 3 of job 9, so each of the three requests must answer with a code
    // of its own.
    struct {
        NqINT type, code;
    } cases[] = {{NqRENDDREQ_CANCEL, NqRENDDRC_NOCANCEL},
                 {NqRENDDREQ_CLEANUP, NqRENDDRC_NOCLEANUP},
                 {NqRENDDREQ_CHECK, NqRENDDRC_NOCHECK}};
    for (const auto &c : cases) EXPECT_EQ(with_frame_job(c.type, 3, 9), c.code) << c.type;
    EXPECT_TRUE(log.has("Info: Check, rc=15"));
    quit();
    // The loop returns the code of the last cancel, cleanup or check, here the check; without any
    // of them it returns 1.
    EXPECT_EQ(result, nqw(NqRENDDRC_NOCHECK));
}

// ---- slots ----

TEST_F(RendDaemon, AJobKeepsItsSlotsServerAndAnotherJobTakesAFreeSlotWhenNoneIsEmpty)
{
    make({{NqRENDDA_Threads, nqw(1)}}); // one thread, no hosts: two slots, the ray engine
    run();
    EXPECT_EQ(render(1, 5), 1);
    EXPECT_EQ(NqStandInFrameServerLastEngine(), NqCLID_FRENGINE);
    EXPECT_EQ(render(2, 5), 1);
    EXPECT_EQ(NqStandInFrameServerCalls(NqRM_CREATE), 1) << "job 5 renders again with its server";
    EXPECT_EQ(NqStandInFrameServerCalls(NqFRM_NEXTRENDER), 1);
    EXPECT_EQ(render(1, 7), 1);
    EXPECT_EQ(NqStandInFrameServerCalls(NqRM_CREATE), 2) << "job 7 takes the empty slot";
    EXPECT_EQ(render(1, 9), 1);
    EXPECT_EQ(NqStandInFrameServerCalls(NqRM_CREATE), 2) << "no slot is empty: job 9 takes a free one";
    // The slot's server is kept and told of a new job instead of being replaced, so the creations
    // stay at 2.
    EXPECT_EQ(NqStandInFrameServerCalls(NqFRM_NEWJOB), 1);
    EXPECT_EQ(with_frame_job(NqRENDDREQ_CHECK, 1, 9), 0);
    EXPECT_EQ(with_frame_job(NqRENDDREQ_CHECK, 2, 5), NqRENDDRC_NOCHECK) << "job 5 lost its slot to job 9";
    quit();
}

TEST_F(RendDaemon, AResumeOfAJobNoSlotServedFindsNoSlot)
{
    make({{NqRENDDA_Debug, nqw(1)}});
    run();
    log.clear();
    EXPECT_EQ(render(1, 42, NqRENDDREQ_RESUME), -100 - NqRENDDRC_NOSLOT);
    int tries = 0;
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        // Adds one for each line that matches exactly; the log was cleared before the resume, so
        // only its attempts count.
        for (const std::string &l : log.lines) tries += l == "Info: Trying to resume";
    }
    EXPECT_EQ(tries, 100);
    EXPECT_EQ(render(1, 42), 1);
    // The same request that failed above succeeds once a connect has bound the job to a slot, even
    // for another frame.
    EXPECT_EQ(render(2, 42, NqRENDDREQ_RESUME), 1) << "a slot that served the job";
    quit();
}

TEST_F(RendDaemon, WhenEverySlotRendersAConnectFindsNoSlotAndCancelAbortsTheRender)
{
    make({{NqRENDDA_Threads, nqw(1)}, {NqRENDDA_MaxClients, nqw(1)}});
    run();
    // Set again because creation works out the slots itself: one thread would give two, and the
    // second connect below would find room.
    NqSetAttrs(daemon, NqRENDDA_MaxClients, nqw(1), NqTAG_END);
    NqStandInFrameServerHold(1);
    NqOBJ *link = nullptr;
    ASSERT_EQ(render_request(NqRENDDREQ_CONNECT, 1, 5, &link), 0);
    while (NqStandInFrameServerRendering() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(render(1, 6), -100 - NqRENDDRC_NOSLOT);
    // The reply 0 does not mean that the render stopped: it goes on until the cancel, and the
    // single abort counted below belongs to that.
    EXPECT_EQ(with_frame_job(NqRENDDREQ_CLEANUP, 1, 5), 0) << "the cleanup reaches the task";
    EXPECT_EQ(with_frame_job(NqRENDDREQ_CANCEL, 1, 5), 0);
    EXPECT_EQ(boxes_on(link), 1);
    EXPECT_EQ(NqStandInFrameServerCalls(NqFRM_ABORT), 1);
    // The aborted render failed: the slot dropped its server; a busy slot kept its job through
    // the cleanup, which it logged.
    for (int i = 0; i < 200 && !log.has("Info: Rendering failed, frame 1, job 5"); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(log.has("Info: Rendering failed, frame 1, job 5"));
    // Lifted before the next render, which would otherwise be held as well.
    NqStandInFrameServerHold(0);
    EXPECT_EQ(render(1, 6), 1);
    quit();
}

TEST_F(RendDaemon, CleanupReleasesAFreeSlotsServer)
{
    make({{NqRENDDA_Threads, nqw(1)}, {NqRENDDA_Debug, nqw(1)}});
    run();
    EXPECT_EQ(render(3, 5), 1);
    EXPECT_EQ(with_frame_job(NqRENDDREQ_CHECK, 3, 5), 0);
    EXPECT_EQ(with_frame_job(NqRENDDREQ_CLEANUP, 3, 5), 0);
    // The cleanup is answered before the slot has dropped its server, so the check is repeated, up
    // to 200 times with 5 ms between, until the job is gone.
    for (int i = 0; i < 200 && with_frame_job(NqRENDDREQ_CHECK, 3, 5) == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(with_frame_job(NqRENDDREQ_CHECK, 3, 5), NqRENDDRC_NOCHECK);
    bool logged = false;
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        // The slot's number is left open. The blank before the closing quote is part of the
        // thread's name as logged.
        for (const std::string &l : log.lines)
            logged = logged ||
                     std::regex_match(l, std::regex("Info: Deleting server for thread 'task [0-9]+ ', frame 3, job 5"));
    }
    EXPECT_TRUE(logged) << ::testing::PrintToString(log.lines);
    quit();
}

TEST_F(RendDaemon, BoxesAcrossAndDownAreBroughtWithinOneTo32WhenRendering)
{
    const char *hosts[] = {"remote", nullptr};
    make({{NqRENDDA_Threads, nqw(1)}, {NqRENDDA_Hosts, (void *)hosts}});
    run();
    // Each side is brought within 1 to 32 before multiplying: 0 x 3 renders 1 x 3 = 3 boxes, 40 x
    // 2 renders 32 x 2 = 64, and -7 x 1 renders 1.
    struct {
        NqINT x, y, boxes;
    } cases[] = {{0, 3, 3}, {40, 2, 64}, {-7, 1, 1}};
    NqINT job = 1;
    for (const auto &c : cases) {
        // Changed while the loop runs; a fresh job number each round keeps the cases from being
        // taken for further frames of one job.
        NqSetAttrs(daemon, NqRENDDA_BoxCountX, nqw(c.x), NqRENDDA_BoxCountY, nqw(c.y), NqTAG_END);
        EXPECT_EQ(render(1, job++), c.boxes) << c.x << " x " << c.y;
    }
    EXPECT_EQ(NqStandInFrameServerLastEngine(), NqCLID_FRENGMULTITHREAD) << "a remote host renders with it";
    quit();
}

TEST_F(RendDaemon, TheLoadCountersSumTheRenderServersStatistics)
{
    make({{NqRENDDA_Threads, nqw(1)}});
    run();
    const uint32_t stats[10] = {7, 5, 1, 2, 3, 4, 6, 1, 0, 0}; // total ... caustics, served, canceled, failed
    // The server reports these figures for both renders, so the daemon's sums are doubled: total 2
    // x 7 = 14, caustics 2 x 6 = 12. The daemon orders its counters differently, with caustics at
    // entry 6 here and at entry 5 in `want`.
    NqStandInFrameServerStats(stats);
    EXPECT_EQ(render(1, 5), 1);
    EXPECT_EQ(render(2, 5), 1);
    NqRENDDLOAD got;
    EXPECT_EQ(request(NqRENDDREQ_GETLOAD,
                      [&](NqOBJ *conn, NqINT *code) {
                          return read_reply(conn, code) && NqSendMsgA3(client, NqCOMMDM_READLOAD, conn, NULL, &got);
                      }),
              0);
    // served, failed, canceled, total, rendering, caustics, post, texture, idle, scene
    const uint32_t want[10] = {2, 0, 0, 14, 10, 12, 8, 6, 2, 4};
    for (int i = 0; i < 10; i++) EXPECT_EQ(got.counters[i], want[i]) << i;
    quit();
}

TEST_F(RendDaemon, AServerThatCannotBeMadeEndsTheRenderAndTheNextOneIsMade)
{
    make({{NqRENDDA_Threads, nqw(1)}});
    run();
    NqStandInFrameServerFailCreation(1);
    // A plain -1 and not -100 less a code: the connect was accepted with 0, and the failure came
    // only afterwards on the link.
    EXPECT_EQ(render(1, 5), -1) << "the link closes without an answer";
    EXPECT_TRUE(reported("Cannot create rendering server"));
    // The same job again, to show that the failed attempt did not leave its slot occupied.
    EXPECT_EQ(render(1, 5), 1);
    quit();
}

TEST_F(RendDaemon, AQuitWhileTwoSlotsRenderAbortsBothAndReturns)
{
    make({{NqRENDDA_Threads, nqw(1)}});
    run();
    // The held renders do not end by themselves, so the join in quit() can return in time only if
    // the daemon aborts them both.
    NqStandInFrameServerHold(1);
    NqOBJ *links[2];
    ASSERT_EQ(render_request(NqRENDDREQ_CONNECT, 1, 5, &links[0]), 0);
    ASSERT_EQ(render_request(NqRENDDREQ_CONNECT, 1, 6, &links[1]), 0);
    while (NqStandInFrameServerRendering() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    quit();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(NqStandInFrameServerCalls(NqFRM_ABORT), 2);
    // Called only to end the two links; what the aborted renders reported does not matter.
    for (NqOBJ *l : links) boxes_on(l);
}

// ---- the play request and transfers ----

std::string proxy_dir(NqAPP *app)
{
    char dir[1024];
    // Callers append a name straight to the result, as in temp + "up.bin".
    NqAppConfigUserFileName(app, dir, (char *)"temp", (char *)"");
    return dir;
}

std::string read_all(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. A file that
    // cannot be opened gives an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A renderer program that writes its arguments, each ended by a NUL, into a file of its own.
struct ArgvWriter {
    std::string dir, program;
    explicit ArgvWriter(const std::string &base)
    {
        dir = base + "runs/";
        mkdir(dir.c_str(), 0700);
        program = base + "render.sh";
        // Each run writes to a file named after its process number, first as ".part" and then
        // renamed, so runs() does not pick up a half-written list. The stream is a temporary and
        // closes at the end of the statement, before the daemon executes the script.
        std::ofstream(program)
            << "#!/bin/sh\nf=\"" << dir << "run.$$\"\n"
            << "for a in \"$0\" \"$@\"; do printf '%s\\0' \"$a\"; done > \"$f.part\" && mv \"$f.part\" \"$f\"\n";
        chmod(program.c_str(), 0700);
    }
    std::vector<std::vector<std::string>> runs() const
    {
        std::vector<std::vector<std::string>> all;
        DIR *d = opendir(dir.c_str());
        while (struct dirent *e = d ? readdir(d) : nullptr) {
            const std::string name = e->d_name;
            // Passes over the directory's own entries and the lists still being written.
            if (name.rfind("run.", 0) != 0 || name.find(".part") != std::string::npos) continue;
            std::vector<std::string> args;
            const std::string text = read_all(dir + name);
            // Relies on the NUL after each argument, the last one included: "a", NUL, "b", NUL
            // gives "a" and "b" and stops at position 4. An empty argument is kept as an empty
            // string.
            for (size_t at = 0; at < text.size();) {
                size_t end = text.find('\0', at);
                args.push_back(text.substr(at, end - at));
                at = end + 1;
            }
            // The runs come in the directory's order, which need not be the order in which they
            // were started.
            all.push_back(args);
        }
        if (d) closedir(d);
        return all;
    }
    bool wait_for(size_t count) const
    {
        // The daemon does not wait for the program it starts, so the files are polled for, 500
        // times at 10 ms, about five seconds before giving up.
        for (int i = 0; i < 500; i++) {
            if (runs().size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

// Adds two directories: `temp`, where the daemon keeps the files that clients name, and `base`, a
// fresh one outside it for the renderer script, local files and whatever must not be reached.
struct RendDaemonPlay : RendDaemon {
    std::string temp, base;
    void SetUp() override
    {
        RendDaemon::SetUp();
        temp = proxy_dir(app);
        // mkdtemp writes the chosen name over the X's, so this has to be an array and not a
        // pointer to a literal.
        char work[] = "/tmp/nqrenddXXXXXX";
        ASSERT_NE(mkdtemp(work), nullptr);
        base = std::string(work) + "/";
    }
    void TearDown() override
    {
        // The daemon is stopped first, so that nothing it runs still uses the directory being
        // removed.
        RendDaemon::TearDown();
        std::filesystem::remove_all(base);
    }
    NqINT play(const std::string &scene, NqINT first, NqINT last)
    {
        return request(NqRENDDREQ_PLAY, [&](NqOBJ *conn, NqINT *code) {
            NqOBJ *l = (NqOBJ *)NqSendMsgA2(client, NqCOMMDM_OPENLINK, conn, NULL);
            if (!l) return false;
            NqRENDDPLAY p;
            memset(&p, 0, sizeof p);
            p.first = first, p.last = last;
            snprintf(p.scene, sizeof p.scene, "%s", scene.c_str());
            // The reply comes before the scene is sent, so 0 means only that the request was
            // taken. A scene name that is refused afterwards still gives 0, and the tests look at
            // what ran instead.
            const bool ok = read_reply(l, code) && NqSendMsgA3(client, NqCOMMDM_SENDPLAY, l, NULL, &p);
            // The daemon ends the link once it has started the program (or refused the name).
            NqINT more;
            NqSendMsgA3(client, NqCOMMDM_READINT, l, NULL, &more);
            NqSendMsgA(client, NqCOMMDM_END, l);
            return ok;
        });
    }
    NqINT transfer(NqINT type, const std::string &remote, const std::string &local, bool *moved)
    {
        // As with play(), the code is settled before the daemon knows the name; whether the file
        // went through is told by *moved alone.
        return request(type, [&](NqOBJ *conn, NqINT *code) {
            NqOBJ *l = (NqOBJ *)NqSendMsgA2(client, NqCOMMDM_OPENLINK, conn, NULL);
            if (!l) return false;
            const bool ok = read_reply(l, code);
            NqCOMMDXFER x = {remote.c_str(), local.c_str()};
            *moved = ok && *code == 0 &&
                     NqSendMsgA3(client, type == NqRENDDREQ_UPLOAD ? NqCOMMDM_UPLOAD : NqCOMMDM_DOWNLOAD, l, NULL, &x);
            NqSendMsgA(client, NqCOMMDM_END, l);
            return ok;
        });
    }
};

TEST_F(RendDaemonPlay, ThePlayRequestRunsTheRendererWithItsArgumentsEachOneArgument)
{
    ArgvWriter writer(base);
    make({{NqRENDDA_Renderer, (void *)writer.program.c_str()}});
    run();
    EXPECT_EQ(play("D:/scenes/a.nqd", 1, 10), 0);
    ASSERT_TRUE(writer.wait_for(1));
    // The drive is dropped and the rest placed under the proxy directory; the output is the same
    // path without its 4-character extension, ".nqd".
    const std::vector<std::string> want = {
        writer.program, "-play", "-first", "1", "-last", "10", "-out", temp + "scenes/a", temp + "scenes/a.nqd"};
    EXPECT_EQ(writer.runs()[0], want);
    // Had a shell read this name, it would be split at the blanks and create the file "owned";
    // passed as a single argument, it arrives unchanged as entry 8.
    const std::string hostile = "x; touch " + base + "owned $(touch " + base + "owned) `id` | cat > y.nqd";
    EXPECT_EQ(play(hostile, 2, 3), 0);
    ASSERT_TRUE(writer.wait_for(2));
    bool found = false;
    // Looks through the runs instead of taking the second, because their order is not fixed.
    for (const auto &run : writer.runs())
        if (run.size() == 9 && run[8] == temp + hostile) found = run[7] == temp + hostile.substr(0, hostile.size() - 4);
    EXPECT_TRUE(found) << "the name reaches the program whole";
    EXPECT_FALSE(std::filesystem::exists(base + "owned")) << "no shell read it";
    quit();
}

TEST_F(RendDaemonPlay, ANameOutsideTheProxyDirectoryRunsNothing)
{
    ArgvWriter writer(base);
    // A link inside the proxy directory that leads out of it: "outside/x.nqd" has no ".." and can
    // be refused only by following the link.
    ASSERT_EQ(symlink(base.c_str(), (temp + "outside").c_str()), 0);
    make({{NqRENDDA_Renderer, (void *)writer.program.c_str()}});
    run();
    // Climbing names with either slash and with both mixed, the link, a name too long once the
    // directory is added, and two that leave no file name.
    const std::string refused[] = {
        "../x.nqd",
        "scenes/../../x.nqd",
        "C:\\scenes\\..\\..\\x.nqd",
        "..\\x.nqd",
        "a/..\\..\\x.nqd",
        "outside/x.nqd",
        std::string(NqRENDD_NAMEMAX, 'n'),
        "",
        "D:/",
    };
    for (const std::string &name : refused) EXPECT_EQ(play(name, 1, 1), 0) << name;
    // A name that is accepted, sent last: once its run shows up, an earlier one that had been
    // started should show too, and the short pause below allows for a late one.
    EXPECT_EQ(play("last.nqd", 1, 1), 0);
    ASSERT_TRUE(writer.wait_for(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto runs = writer.runs();
    ASSERT_EQ(runs.size(), 1u) << "only the name inside ran";
    EXPECT_EQ(runs[0].back(), temp + "last.nqd");
    quit();
    // The link lies in the proxy directory, so removing `base` in TearDown does not take it away.
    unlink((temp + "outside").c_str());
}

TEST_F(RendDaemonPlay, FilesMoveBothWaysUnderNamesInsideTheProxyDirectory)
{
    // 70000 bytes fit under this bound, and the 100001 sent at the end exceed it by one.
    make({{NqCOMMDA_MaxFile, nqw(100000)}});
    run();
    const std::string local = base + "local.bin", back = base + "back.bin";
    std::string bytes(70000, 0);
    // i * 7 alone repeats every 256 bytes; the slowly growing i / 251 breaks that, so a block
    // lost, doubled or moved in transit changes the comparison.
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = (char)(i * 7 + i / 251);
    std::ofstream(local, std::ios::binary) << bytes;
    bool moved = false;
    // Stored as "up.bin" without drive and backslash, which is why the download below finds it
    // under the bare name.
    EXPECT_EQ(transfer(NqRENDDREQ_UPLOAD, "D:\\up.bin", local, &moved), 0);
    EXPECT_TRUE(moved);
    EXPECT_EQ(read_all(temp + "up.bin"), bytes);
    EXPECT_EQ(transfer(NqRENDDREQ_DOWNLOAD, "up.bin", back, &moved), 0);
    EXPECT_TRUE(moved);
    EXPECT_EQ(read_all(back), bytes);

    ASSERT_EQ(symlink(base.c_str(), (temp + "outside").c_str()), 0);
    for (const char *name : {"../escaped.bin", "outside/escaped.bin", "a\\..\\..\\escaped.bin"}) {
        EXPECT_EQ(transfer(NqRENDDREQ_UPLOAD, name, local, &moved), 0);
        EXPECT_FALSE(moved) << name;
        EXPECT_EQ(transfer(NqRENDDREQ_DOWNLOAD, name, base + "got.bin", &moved), 0);
        EXPECT_FALSE(moved) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(base + "escaped.bin"));
    EXPECT_FALSE(std::filesystem::exists(base + "got.bin"));
    std::ofstream(local, std::ios::binary) << std::string(100001, 'x');
    EXPECT_EQ(transfer(NqRENDDREQ_UPLOAD, "big.bin", local, &moved), 0);
    EXPECT_FALSE(moved) << "a file over the bound";
    // A refused upload must not leave a partial file behind either.
    EXPECT_FALSE(std::filesystem::exists(temp + "big.bin"));
    quit();
    unlink((temp + "outside").c_str());
}

TEST_F(RendDaemonPlay, AtMostEightTransfersRunAtOnce)
{
    make();
    run();
    std::vector<NqOBJ *> held;
    // Opens an upload and stops short of naming a file. With `keep` the link stays open after its
    // connection is ended, so the transfer goes on occupying its place.
    auto upload = [&](bool keep) {
        NqOBJ *conn = (NqOBJ *)NqSendMsgA(client, NqCOMMDM_OPEN, nqw(NqRENDDREQ_UPLOAD));
        NqOBJ *l = conn ? (NqOBJ *)NqSendMsgA2(client, NqCOMMDM_OPENLINK, conn, NULL) : nullptr;
        NqINT code = -1;
        if (l) read_reply(l, &code);
        if (conn) NqSendMsgA(client, NqCOMMDM_END, conn);
        if (l && keep && code == 0)
            held.push_back(l); // its transfer waits for a name that does not come
        else if (l)
            NqSendMsgA(client, NqCOMMDM_END, l);
        return code;
    };
    for (int i = 0; i < NqRENDD_MAXTRANSFERS; i++) EXPECT_EQ(upload(true), 0) << i;
    EXPECT_EQ(upload(false), NqRENDDRC_NOTASK);
    for (NqOBJ *l : held) NqSendMsgA(client, NqCOMMDM_END, l);
    NqINT code = -1;
    // The daemon notices the closed links in its own time, so the next upload is tried repeatedly
    // until a place is free.
    for (int i = 0; i < 200 && (code = upload(false)) != 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(code, 0) << "a transfer that ended makes room";
    quit();
}

TEST_F(RendDaemon, AnOverLongHostNameTravelsCutToTheWire)
{
    const std::string name(1000, 'x');
    const char *hosts[] = {name.c_str(), "short", nullptr};
    make({{NqRENDDA_Hosts, (void *)hosts}});
    run();
    NqRENDDSTATUS s = status();
    ASSERT_EQ(s.host_count, 2);
    EXPECT_EQ(std::string(s.hosts[0]), std::string(NqRENDD_NAMEMAX, 'x'));
    // The second name arrives intact, so cutting the first did not shift what follows it in the
    // record.
    EXPECT_STREQ(s.hosts[1], "short");
    free_status(s);
    quit();
}

TEST_F(RendDaemon, ARequestUnderAWrongSecretIsNeverRead)
{
    run();
    NqOBJ *stranger = NqObjectCreate(NqCLID_COMMD, NqCOMMDA_Host, "127.0.0.1", NqCOMMDA_Port, nqw(port),
                                     NqCOMMDA_Secret, "guessed", NqCOMMDA_TimeOut, nqw(2), NqTAG_END);
    // A quit is sent because its effect would be plain: had it been obeyed, the version request
    // below would get no answer.
    NqOBJ *conn = (NqOBJ *)NqSendMsgA(stranger, NqCOMMDM_OPEN, nqw(NqRENDDREQ_QUIT));
    NqINT code = -1;
    // Opening may fail or succeed under the other secret; both are accepted, as long as no reply
    // comes.
    if (conn) {
        EXPECT_EQ(NqSendMsgA3(stranger, NqCOMMDM_READREPLY, conn, NULL, &code), nullptr);
        NqSendMsgA(stranger, NqCOMMDM_END, conn);
    }
    NqObjectDelete(stranger);
    EXPECT_EQ(simple(NqRENDDREQ_VERSION), 0) << "the loop still runs";
    quit();
}

TEST_F(RendDaemon, ARunAfterTheServiceEndedReturnsAtOnce)
{
    run();
    quit();
    const auto start = std::chrono::steady_clock::now();
    // Sent from the test's own thread, which is possible because quit() has already joined the
    // loop. The second run must see that the service has ended and not wait for requests.
    EXPECT_EQ(NqSendMsgA(daemon, NqRENDDM_RUN, NULL), nqw(1));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

} // namespace
