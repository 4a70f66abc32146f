// The communication daemon: its frames and records on the wire, read back by a decoder of the
// test's own; the challenge every connection opens with; the secret file; the bound on what a
// peer may make the server hold.
#include "nqfrio/nqcommd.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "nqfrio/nqfriowire.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "support/fresh_process.h"
#include "support/host_classes.h"

namespace {

// Puts the value together byte by byte, low byte first, so the expected numbers depend neither on
// the host's byte order nor on the code under test. The bytes 4E 51 52 44 give 0x4452514E. The
// cast before each shift keeps a top byte of 0x80 or more from being shifted into the sign bit of
// an int.
uint32_t le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
// The result is unsigned, so a signed field needs a cast by the caller: the bytes FC FF give
// 0xFFFC, which is -4 as int16_t.
uint16_t le16(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }

// A header is four little-endian words: magic, version, type and payload length. Each case spoils
// a single word of a good header, so a refusal can be put down to that word.
TEST(CommWire, AHeaderIsReadOnlyWhenItIsOursAndItsLengthWithinTheBound)
{
    uint8_t good[NqFRIO_HEADERSIZE];
    nqfrio::put_header(good, NqFRIOT_REPLY, 4);
    EXPECT_EQ(le32(good), 0x4452514Eu);
    EXPECT_EQ(memcmp(good, "NQRD", 4), 0);
    EXPECT_EQ(le32(good + 4), 1u);
    EXPECT_EQ(le32(good + 8), (uint32_t)NqFRIOT_REPLY);
    EXPECT_EQ(le32(good + 12), 4u);
    struct {
        // Byte offset of the word to overwrite; -1 leaves the header as put_header wrote it.
        int at;
        uint32_t value;
        bool ok;
        const char *what;
    } cases[] = {
        {-1, 0, true, "as written"},
        {0, 0x4452514Fu, false, "another magic"},
        {4, 2, false, "another version"},
        {8, 0, false, "type 0"},
        {8, NqFRIOT_LAST + 1, false, "a type beyond the last"},
        {8, 0xFFFFFFFFu, false, "a negative type"},
        {12, NqFRIO_MAXPAYLOAD + 1, false, "a payload over 64 KiB"},
        {12, 0xFFFFFFFFu, false, "the largest length"},
    };
    for (const auto &c : cases) {
        uint8_t h[NqFRIO_HEADERSIZE];
        memcpy(h, good, sizeof h);
        if (c.at >= 0)
            for (int i = 0; i < 4; i++) h[c.at + i] = (uint8_t)(c.value >> (8 * i));
        int32_t type = -1;
        uint32_t length = 0;
        EXPECT_EQ(nqfrio::read_header(h, NqFRIO_MAXPAYLOAD, &type, &length), c.ok) << c.what;
    }
    // The same good header, with its length of 4, is refused under a bound of 3: the limit is the
    // one the caller passes in, not a fixed constant.
    int32_t type;
    uint32_t length;
    EXPECT_FALSE(nqfrio::read_header(good, 3, &type, &length)) << "a length beyond the caller's bound";
}

// Three words come first, then each host name as a length word and its characters without a NUL,
// then three more words and five double words. With "alpha" and "b" the names start at offsets 6
// and 13, the words after them at 16, the double words at 22, and the record ends at 42.
TEST(CommWire, TheStatusRecordTravelsAsItsFieldsInOrder)
{
    NqRENDDSTATUS s;
    memset(&s, 0, sizeof s);
    s.max_clients = 10;
    s.free_slots = 7;
    s.host_count = 2;
    // The names encoded here are literals and must not be freed; the names that decode_status
    // hands back are freed at the end of the test.
    s.hosts[0] = (char *)"alpha";
    s.hosts[1] = (char *)"b";
    s.threads = 2, s.box_x = 3, s.box_y = -4;
    s.flags = 9, s.proxy_age = 172800, s.memory = 512, s.physical_memory = 2048, s.port = 4711;
    const std::vector<uint8_t> w = nqfrio::encode_status(s);
    ASSERT_EQ(w.size(), 6u + (2 + 5) + (2 + 1) + 6 + 20);
    EXPECT_EQ(le16(&w[0]), 10);
    EXPECT_EQ(le16(&w[2]), 7);
    EXPECT_EQ(le16(&w[4]), 2);
    EXPECT_EQ(le16(&w[6]), 5);
    EXPECT_EQ(std::string((const char *)&w[8], 5), "alpha");
    EXPECT_EQ(le16(&w[13]), 1);
    EXPECT_EQ(w[15], 'b');
    EXPECT_EQ(le16(&w[16]), 2);
    EXPECT_EQ((int16_t)le16(&w[20]), -4);
    EXPECT_EQ(le32(&w[22]), 9u);
    EXPECT_EQ(le32(&w[26]), 172800u);
    EXPECT_EQ(le32(&w[38]), 4711u);

    // Left unset on purpose of the check below: the null in hosts[2] has to come from the decoder,
    // which clears the entries past the host count.
    NqRENDDSTATUS back;
    ASSERT_TRUE(nqfrio::decode_status(w.data(), w.size(), &back));
    EXPECT_EQ(back.host_count, 2);
    EXPECT_STREQ(back.hosts[0], "alpha");
    EXPECT_STREQ(back.hosts[1], "b");
    EXPECT_EQ(back.hosts[2], nullptr);
    EXPECT_EQ(back.box_y, -4);
    EXPECT_EQ(back.port, 4711);
    // The decoded names belong to the caller, one allocation each.
    NqStrFree(back.hosts[0]);
    NqStrFree(back.hosts[1]);
}

// Unlike the status record, the identity has a fixed size: two name fields of 200 bytes, ended by
// a NUL inside the field, then two double words, 408 bytes in all. The load record is ten double
// words and one word, 42 bytes.
TEST(CommWire, TheIdentityAndLoadRecordsTravelAsTheirFieldsInOrder)
{
    NqRENDDIDENT id;
    memset(&id, 0, sizeof id);
    strcpy(id.host_name, "render1");
    strcpy(id.alias, "render142");
    id.memory = 4096;
    id.status = NqRENDDIF_REFUSING;
    const std::vector<uint8_t> w = nqfrio::encode_ident(id);
    ASSERT_EQ(w.size(), 408u);
    EXPECT_STREQ((const char *)&w[0], "render1");
    EXPECT_STREQ((const char *)&w[200], "render142");
    EXPECT_EQ(le32(&w[400]), 4096u);
    EXPECT_EQ(le32(&w[404]), 4u);
    NqRENDDLOAD l;
    memset(&l, 0, sizeof l);
    // Each counter gets a value of its own with four differing bytes, so both swapped counters and
    // a wrong byte order would show.
    for (int i = 0; i < 10; i++) l.counters[i] = 0x01020300u + (unsigned)i;
    l.busy_slots = 3;
    const std::vector<uint8_t> lw = nqfrio::encode_load(l);
    ASSERT_EQ(lw.size(), 42u);
    for (int i = 0; i < 10; i++) EXPECT_EQ(le32(&lw[4 * i]), 0x01020300u + (unsigned)i);
    EXPECT_EQ(le16(&lw[40]), 3);
}

// A decoder takes a record when its bytes are used up exactly and each count and length is in
// range. After a refusal the caller's status structure still holds what it held before.
TEST(CommWire, ARecordThatIsNotWholeAndWithinItsBoundsIsRefused)
{
    NqRENDDSTATUS s;
    memset(&s, 0, sizeof s);
    s.host_count = 1;
    s.hosts[0] = (char *)"host";
    // One host named "host" gives 38 bytes: the count at offset 4, the name's length at 6 and its
    // characters from 8 to 11.
    const std::vector<uint8_t> good = nqfrio::encode_status(s);
    struct {
        std::vector<uint8_t> bytes;
        const char *what;
    } cases[] = {
        {std::vector<uint8_t>(good.begin(), good.end() - 1), "one byte short"},
        {[&] {
             auto b = good;
             b.push_back(0);
             return b;
         }(),
         "one byte more"},
        {[&] {
             auto b = good;
             // The count now claims 33 names while the record still carries one.
             b[4] = 33;
             return b;
         }(),
         "33 host names"},
        {[&] {
             auto b = good;
             // Low byte first, 0 and 1 make 0 + 1 * 256. The record stays 38 bytes long, so the
             // claimed name also runs past its end.
             b[6] = 0, b[7] = 1; // a name of 256 bytes
             return b;
         }(),
         "an over-long name"},
        {[&] {
             auto b = good;
             // Offset 9 is the "o" of "host". With a NUL there the C string would be "h", at odds
             // with the stated length of 4.
             b[9] = 0;
             return b;
         }(),
         "a NUL inside a name"},
        {{}, "nothing"},
    };
    for (const auto &c : cases) {
        NqRENDDSTATUS back;
        // The fill makes the two bytes of max_clients read 0x1111, so a decoder that wrote fields
        // before finding the error would be noticed. The host pointers are filler too and must not
        // be freed.
        memset(&back, 0x11, sizeof back);
        EXPECT_FALSE(nqfrio::decode_status(c.bytes.data(), c.bytes.size(), &back)) << c.what;
        EXPECT_EQ(back.max_clients, 0x1111) << "left as it was: " << c.what;
    }
    NqRENDDPLAY p;
    // First 1, last 2, then a name length of 256. All 256 characters do follow, so it is the bound
    // on the name that refuses this record, not a lack of bytes.
    std::vector<uint8_t> play = {1, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    play.resize(play.size() + 256, 'a');
    EXPECT_FALSE(nqfrio::decode_play(play.data(), play.size(), &p)) << "a scene name of 256 bytes";
    NqRENDDIDENT id;
    // The size is right, but the first 200 bytes hold no NUL to end the host name.
    std::vector<uint8_t> ident(408, 'x');
    EXPECT_FALSE(nqfrio::decode_ident(ident.data(), ident.size(), &id)) << "an unterminated host name";
}

// ---- the daemon's connections ----

struct CommDaemon : HostClassesFixture {
    // Deleted in TearDown, so a test that ends early at a failed ASSERT still releases it. Clients
    // are deleted by the tests themselves.
    NqOBJ *server = nullptr;
    NqINT port = 0;
    // Set in the constructor so that it is in place before the base class's SetUp runs.
    CommDaemon() { load_plugins = false; }
    void SetUp() override
    {
        HostClassesFixture::SetUp();
        // The class has to be registered before serve() or client() can create an object of it.
        ASSERT_TRUE(NqRegisterCommDaemonClass(app));
    }
    void TearDown() override
    {
        // The server goes before the base class takes down the surroundings it was created in.
        if (server) NqObjectDelete(server);
        HostClassesFixture::TearDown();
    }
    // Port 0 lets the system pick a free port, which is read back into port for client() and
    // raw_connect() to use, so this must be called first. A failed ASSERT in here returns from
    // this helper only; the calling test goes on.
    void serve(const char *secret, int timeout = 2)
    {
        server = NqObjectCreate(NqCLID_COMMD, NqCOMMDA_Server, nqw(1), NqCOMMDA_Port, nqw(0), NqCOMMDA_Secret, secret,
                                NqCOMMDA_TimeOut, nqw(timeout), NqTAG_END);
        ASSERT_NE(server, nullptr);
        NqGetAttrs(server, NqCOMMDA_Port, &port, NqTAG_END);
        ASSERT_GT(port, 0);
    }
    // The caller owns the result. Creating a client with a wrong secret succeeds; the mismatch
    // shows when a request is opened or its reply is read.
    NqOBJ *client(const char *secret)
    {
        return NqObjectCreate(NqCLID_COMMD, NqCOMMDA_Host, "127.0.0.1", NqCOMMDA_Port, nqw(port), NqCOMMDA_Secret,
                              secret, NqCOMMDA_TimeOut, nqw(2), NqTAG_END);
    }
};

TEST_F(CommDaemon, ARequestReachesTheServerOnlyUnderTheSameSecret)
{
    serve("right secret");
    NqOBJ *wrong = client("wrong secret");
    NqOBJ *right = client("right secret");
    ASSERT_NE(wrong, nullptr);
    ASSERT_NE(right, nullptr);
    // Sent ahead of the valid request and with another type: had the server let it through, the
    // wait below could return 6 instead of 4.
    NqOBJ *refused = (NqOBJ *)NqSendMsgA(wrong, NqCOMMDM_OPEN, nqw(6));
    NqOBJ *sent = (NqOBJ *)NqSendMsgA(right, NqCOMMDM_OPEN, nqw(4));
    ASSERT_NE(sent, nullptr);
    NqINT type = -1;
    NqOBJ *conn = (NqOBJ *)NqSendMsgA(server, NqCOMMDM_WAIT, &type);
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(type, 4) << "the request of the wrong secret was never read";
    // The reply's code goes out first and data words follow on the same connection, so the client
    // must read the reply before it reads the word.
    EXPECT_NE(NqSendMsgA3(server, NqCOMMDM_REPLY, conn, NULL, nqw(0)), nullptr);
    EXPECT_NE(NqSendMsgA(conn, NqFM_WRITEWORD, nqw(3)), nullptr);
    NqINT code = -1;
    EXPECT_NE(NqSendMsgA3(right, NqCOMMDM_READREPLY, sent, NULL, &code), nullptr);
    EXPECT_EQ(code, 0);
    int16_t word = 0;
    EXPECT_NE(NqSendMsgA(sent, NqFM_READWORD, &word), nullptr);
    EXPECT_EQ(word, 3);
    // The open under the wrong secret may fail at once or still give a connection; in the second
    // case reading a reply from it has to fail.
    if (refused) {
        EXPECT_EQ(NqSendMsgA3(wrong, NqCOMMDM_READREPLY, refused, NULL, &code), nullptr);
        NqSendMsgA(wrong, NqCOMMDM_END, refused);
    }
    NqSendMsgA(server, NqCOMMDM_END, conn);
    NqSendMsgA(right, NqCOMMDM_END, sent);
    NqObjectDelete(wrong);
    NqObjectDelete(right);
}

TEST_F(CommDaemon, ADataLinkIsASecondConnectionWithTheOneTimeToken)
{
    serve("s");
    NqOBJ *c = client("s");
    NqOBJ *sent = (NqOBJ *)NqSendMsgA(c, NqCOMMDM_OPEN, nqw(15));
    ASSERT_NE(sent, nullptr);
    NqINT type = -1;
    NqOBJ *conn = (NqOBJ *)NqSendMsgA(server, NqCOMMDM_WAIT, &type);
    ASSERT_NE(conn, nullptr);
    NqOBJ *client_link = nullptr;
    // The server's DATALINK call waits for the link to arrive, so the client has to open it from
    // another thread.
    std::thread opener([&] { client_link = (NqOBJ *)NqSendMsgA2(c, NqCOMMDM_OPENLINK, sent, NULL); });
    NqOBJ *link = (NqOBJ *)NqSendMsgA(server, NqCOMMDM_DATALINK, conn);
    // Joined before the checks: client_link is written by the thread, and an ASSERT that returned
    // with the thread still joinable would terminate the process.
    opener.join();
    ASSERT_NE(link, nullptr);
    ASSERT_NE(client_link, nullptr);
    NqRENDDPLAY play;
    memset(&play, 0, sizeof play);
    play.first = 1, play.last = 10;
    strcpy(play.scene, "D:/scenes/a.nqd");
    EXPECT_NE(NqSendMsgA3(c, NqCOMMDM_SENDPLAY, client_link, NULL, &play), nullptr);
    NqRENDDPLAY got;
    ASSERT_NE(NqSendMsgA3(server, NqCOMMDM_READPLAY, link, NULL, &got), nullptr);
    EXPECT_EQ(got.first, 1);
    EXPECT_EQ(got.last, 10);
    EXPECT_STREQ(got.scene, "D:/scenes/a.nqd");
    for (NqOBJ *o : {link, conn}) NqSendMsgA(server, NqCOMMDM_END, o);
    for (NqOBJ *o : {client_link, sent}) NqSendMsgA(c, NqCOMMDM_END, o);
    NqObjectDelete(c);
}

TEST_F(CommDaemon, ADataLinkWithoutTheTokenIsNotTaken)
{
    serve("s", 1);
    NqOBJ *c = client("s");
    NqOBJ *sent = (NqOBJ *)NqSendMsgA(c, NqCOMMDM_OPEN, nqw(12));
    NqINT type = -1;
    NqOBJ *conn = (NqOBJ *)NqSendMsgA(server, NqCOMMDM_WAIT, &type);
    ASSERT_NE(conn, nullptr);
    // A second client opens a link with a token of its own making.
    NqOBJ *other = (NqOBJ *)NqSendMsgA(c, NqCOMMDM_OPEN, nqw(4));
    // Runs out its one-second time-out, since the other connection is an ordinary request and does
    // not count as the link of conn.
    EXPECT_EQ(NqSendMsgA(server, NqCOMMDM_DATALINK, conn), nullptr) << "no link within the time-out";
    NqINT error = 0;
    NqGetAttrs(server, NqRA_Error, &error, NqTAG_END);
    EXPECT_EQ(error, NqCOMMDERR_TIMEOUT);
    NqSendMsgA(server, NqCOMMDM_END, conn);
    for (NqOBJ *o : {sent, other})
        if (o) NqSendMsgA(c, NqCOMMDM_END, o);
    NqObjectDelete(c);
}

TEST_F(CommDaemon, TheSecretNeverComesBackThroughGet)
{
    serve("hidden value");
    // The get must leave this pointer as it is, so it starts at a known text to compare with.
    char *secret = (char *)"unchanged";
    NqGetAttrs(server, NqCOMMDA_Secret, &secret, NqTAG_END);
    EXPECT_STREQ(secret, "unchanged");
}

// Asks for the path through the same application object the daemon is registered with. The
// returned string is a copy, as the buffer ends with this call.
std::string secret_file(NqAPP *app)
{
    char name[1024];
    NqAppConfigUserFileName(app, name, (char *)"", (char *)"rendd.secret");
    return name;
}

TEST_F(CommDaemon, WithoutASecretTagAPrivateRandomSecretFileIsMadeAndUsed)
{
    const std::string name = secret_file(app);
    // A file left from before would be used as it is, and the checks on size and mode would say
    // nothing about a newly made one.
    unlink(name.c_str());
    server = NqObjectCreate(NqCLID_COMMD, NqCOMMDA_Server, nqw(1), NqCOMMDA_Port, nqw(0), NqTAG_END);
    ASSERT_NE(server, nullptr);
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_GE(st.st_size, 32);
    NqGetAttrs(server, NqCOMMDA_Port, &port, NqTAG_END);
    NqOBJ *c = NqObjectCreate(NqCLID_COMMD, NqCOMMDA_Host, "127.0.0.1", NqCOMMDA_Port, nqw(port), NqTAG_END);
    NqOBJ *sent = (NqOBJ *)NqSendMsgA(c, NqCOMMDM_OPEN, nqw(4));
    ASSERT_NE(sent, nullptr);
    NqINT type = -1;
    NqOBJ *conn = (NqOBJ *)NqSendMsgA(server, NqCOMMDM_WAIT, &type);
    ASSERT_NE(conn, nullptr) << "both sides read the same file";
    EXPECT_EQ(type, 4);
    NqSendMsgA(server, NqCOMMDM_END, conn);
    NqSendMsgA(c, NqCOMMDM_END, sent);
    NqObjectDelete(c);
}

TEST_F(CommDaemon, ASecretFileOthersMayReadIsNotUsed)
{
    const std::string name = secret_file(app);
    ASSERT_TRUE(NqWriteFileWhole(name.c_str(), "known", 5, NqWRITE_PRIVATE));
    // The file was written as private, so it is opened up explicitly; chmod, unlike the mode given
    // at creation, is not cut down by the umask.
    ASSERT_EQ(chmod(name.c_str(), 0644), 0);
    EXPECT_EQ(NqObjectCreate(NqCLID_COMMD, NqCOMMDA_Server, nqw(1), NqCOMMDA_Port, nqw(0), NqTAG_END), nullptr);
    unlink(name.c_str());
}

// F_GETFD fails on a number that is not open, so each open descriptor below 4096 adds one. Two
// counts can be compared to find a leak.
int open_descriptors()
{
    int n = 0;
    for (int fd = 0; fd < 4096; fd++) n += fcntl(fd, F_GETFD) != -1;
    return n;
}

// Connects without the client class, so nothing answers the server's challenge. Returns a socket
// the caller must close, or -1, with the failed socket already closed so that it does not disturb
// the descriptor count.
int raw_connect(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (struct sockaddr *)&a, sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST_F(CommDaemon, PeersThatBreakTheProtocolHoldUpNoOneAndLeaveNothingOpen)
{
    serve("s", 1);
    // Taken with the server already listening, so its own descriptors are part of the count.
    const int before = open_descriptors();
    std::atomic<bool> done{false};
    std::thread abuser([&] {
        std::vector<int> idle;
        for (int i = 0; i < 1000; i++) {
            int fd = raw_connect(port);
            if (fd < 0) continue;
            uint8_t frame[NqFRIO_HEADERSIZE + 32];
            // The zeros serve as the payload bytes sent after a header.
            memset(frame, 0, sizeof frame);
            switch (i % 5) {
            // MSG_NOSIGNAL matters because the server may already have closed the connection; a
            // plain send could then raise SIGPIPE and end the test process.
            case 0: send(fd, "GET / HTTP/1.0\r\n\r\n", 18, MSG_NOSIGNAL); break; // bad magic
            case 1:
                // The header alone is sent, so the server has to turn it down by its length rather
                // than wait for the payload.
                nqfrio::put_header(frame, NqFRIOT_ANSWER, 0x7FFFFFFF); // oversized length
                send(fd, frame, NqFRIO_HEADERSIZE, MSG_NOSIGNAL);
                break;
            case 2:
                // Announces 32 bytes of payload, sends 5 and then closes.
                nqfrio::put_header(frame, NqFRIOT_ANSWER, 32); // truncated
                send(fd, frame, NqFRIO_HEADERSIZE + 5, MSG_NOSIGNAL);
                break;
            case 3:
                // The first 100 of these stay open until the thread ends; setting fd to -1 keeps
                // the close below from closing them. Later ones are closed without sending
                // anything.
                if (idle.size() < 100) {
                    idle.push_back(fd);
                    fd = -1;
                }
                break; // idle
            case 4:
                // A well-formed request, sent without answering the challenge first; it must not
                // come out of the server's wait.
                nqfrio::put_header(frame, NqFRIOT_REQUEST, 4); // no handshake
                send(fd, frame, NqFRIO_HEADERSIZE + 4, MSG_NOSIGNAL);
                break;
            }
            if (fd >= 0) close(fd);
        }
        for (int fd : idle) close(fd);
        done = true;
    });
    // The server serves what arrives meanwhile; nothing of the abuse becomes a request.
    NqOBJ *c = client("s");
    const auto start = std::chrono::steady_clock::now();
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        // While the abuse fills the connections in hand, a connection may be closed at once.
        NqOBJ *sent = (NqOBJ *)NqSendMsgA(c, NqCOMMDM_OPEN, nqw(4));
        // No request was sent, so waiting on the server for one would be pointless.
        if (!sent) continue;
        NqINT type = -1;
        NqOBJ *conn = (NqOBJ *)NqSendMsgA(server, NqCOMMDM_WAIT, &type);
        ASSERT_NE(conn, nullptr);
        EXPECT_EQ(type, 4);
        NqSendMsgA(server, NqCOMMDM_END, conn);
        NqSendMsgA(c, NqCOMMDM_END, sent);
    }
    abuser.join();
    ASSERT_TRUE(done) << "the abuse ended in bounded time";
    // After the time-out every connection in hand is gone: a client is served again. Until the
    // server has seen the abuse's last connections go, a connection may still be closed at once
    // (the client's open fails, and nothing waits for it).
    const auto answered = std::chrono::steady_clock::now();
    NqOBJ *sent = nullptr;
    while (!(sent = (NqOBJ *)NqSendMsgA(c, NqCOMMDM_OPEN, nqw(4))) &&
           std::chrono::steady_clock::now() - answered < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(sent, nullptr) << "the server takes requests again";
    NqINT type = -1;
    NqOBJ *conn = (NqOBJ *)NqSendMsgA(server, NqCOMMDM_WAIT, &type);
    ASSERT_NE(conn, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - answered, std::chrono::seconds(2)) << "within twice the time-out";
    NqSendMsgA(server, NqCOMMDM_END, conn);
    NqSendMsgA(c, NqCOMMDM_END, sent);
    // Longer than the one-second time-out, so connections still in hand have expired before the
    // descriptors are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(open_descriptors(), before) << "every connection of the abuse is closed";
    sent = (NqOBJ *)NqSendMsgA(c, NqCOMMDM_OPEN, nqw(-1)); // any type travels; its reader judges it
    ASSERT_NE(sent, nullptr);
    conn = (NqOBJ *)NqSendMsgA(server, NqCOMMDM_WAIT, &type);
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(type, -1);
    NqSendMsgA(server, NqCOMMDM_END, conn);
    NqSendMsgA(c, NqCOMMDM_END, sent);
    NqObjectDelete(c);
}

// User and system time of the whole process, the server's threads included. Time spent sleeping
// adds nothing, which tells a busy retry loop from a waiting one.
double cpu_seconds()
{
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (double)u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + (double)u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

TEST_F(CommDaemon, ALastingAcceptFailureIsToldOnceAndWaitedOut)
{
    // The body uses up every descriptor of its process, which would upset any other test sharing
    // it.
    nqtest::in_fresh_process(
        [&] {
            serve("s", 2);
            std::vector<int> clients, filler;
            // Created while descriptors can still be had, and non-blocking so that connect returns
            // without waiting for the server.
            for (int i = 0; i < 4; i++) clients.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            for (int fd; (fd = dup(0)) >= 0;) filler.push_back(fd); // no descriptor left to accept with
            struct sockaddr_in a;
            memset(&a, 0, sizeof a);
            a.sin_family = AF_INET;
            a.sin_port = htons((uint16_t)port);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The kernel queues these on the listening socket without an accept, so the server
            // finds connections waiting that it has no descriptor to take.
            for (int fd : clients) connect(fd, (struct sockaddr *)&a, sizeof a);
            // Leaves time for the first failure and its report, so the measured second covers the
            // waiting alone.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const double before = cpu_seconds();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const double spent = cpu_seconds() - before;
            for (int fd : filler) close(fd);
            // A loop retrying without pause would burn close to a full second of processor time in
            // that second; a server that waits between tries stays near zero.
            EXPECT_LT(spent, 0.5) << "the failing accept is not retried at once";
            int told = 0;
            for (const std::string &e : errors()) told += e.find("cannot accept connections") != std::string::npos;
            EXPECT_EQ(told, 1);
            // Once descriptors are free again, the waiting connections are served.
            NqOBJ *c = client("s");
            NqOBJ *sent = (NqOBJ *)NqSendMsgA(c, NqCOMMDM_OPEN, nqw(4));
            ASSERT_NE(sent, nullptr);
            NqINT type = -1;
            NqOBJ *conn = (NqOBJ *)NqSendMsgA(server, NqCOMMDM_WAIT, &type);
            EXPECT_NE(conn, nullptr);
            // Kept open until here, so the request above is served while these four connections
            // sit silent.
            for (int fd : clients) close(fd);
        },
        [] {});
}

} // namespace
