// Socket objects on 127.0.0.1: frames on the wire as a plain socket sees them and when they
// are compressed, frames from a plain socket as a reader takes them, reads without a buffer,
// large messages, refused and broken frames, a peer that closes, accepting, failed opens, the
// read time-out, the host names and the socket attributes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "support/app_fixture.h"
#include "oops/nqfile.h"
#include "oops/nqsocket.h"
#include "oops/nqtags.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Byte i is (i / 7) % 13: runs of seven equal bytes with values 0 to 12, repeating after 91 bytes.
// Bytes 0 to 6 are 0, byte 7 is 1, byte 90 is 12 and byte 91 is 0 again, so zlib shortens even a
// hundred of them.
Bytes compressible(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>((i / 7) % 13);
    return b;
}

// The seed is fixed, so a test sees the same bytes on each run. Two calls with one seed agree as
// far as the shorter one reaches; a test that must tell two blocks apart has to pass different
// seeds.
Bytes randomBytes(size_t n, unsigned seed = 7)
{
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto &c : b) c = static_cast<unsigned char>(gen());
    return b;
}

// ---- plain sockets as peers ----

int rawListen(int *port, int backlog = 4)
{
    // The socket is listening when this returns, so a connect to the port completes in the
    // kernel's queue before anyone accepts. Many tests below rely on that to connect and accept
    // from a single thread.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0 from the initialisation, which makes the system choose a free port;
    // getsockname below reads the choice back.
    bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    listen(s, backlog);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    *port = ntohs(a.sin_port);
    return s;
}

// Answers -1 when the connection is refused, with the descriptor already closed; otherwise the
// caller owns the socket.
int rawConnect(int port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// Repeats send until n bytes are taken, because one call may take fewer. MSG_NOSIGNAL turns a
// closed peer into a false result where SIGPIPE would end the test process.
bool rawSend(int s, const void *p, size_t n)
{
    const char *c = static_cast<const char *>(p);
    while (n) {
        ssize_t r = send(s, c, n, MSG_NOSIGNAL);
        if (r <= 0) return false;
        c += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// TCP keeps no message borders, so the loop collects pieces until n bytes are there. An end of
// stream before that gives false, with the bytes that did arrive left in p; n = 0 succeeds without
// touching the socket.
bool rawRecv(int s, void *p, size_t n)
{
    char *c = static_cast<char *>(p);
    while (n) {
        ssize_t r = recv(s, c, n, 0);
        if (r <= 0) return false;
        c += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// True also when the peer has closed, since poll reports the end of the stream too. The tests use
// it for the opposite: false after `ms` milliseconds means that nothing was sent.
bool rawReadable(int s, int ms)
{
    pollfd p{s, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

// Five bytes: the payload's length with the highest byte first, then the flag, 0 for raw and 1 for
// compressed. A length of 1000 with flag 0 gives 0, 0, 3, 232, 0.
Bytes header(uint32_t length, int flag)
{
    return {static_cast<unsigned char>(length >> 24), static_cast<unsigned char>(length >> 16),
            static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length),
            static_cast<unsigned char>(flag)};
}

// The length in the header is that of the payload as given. For a compressed frame the caller
// passes packed bytes, so the header tells the packed size and not the size after inflating.
Bytes frame(const Bytes &payload, int flag)
{
    Bytes f = header(static_cast<uint32_t>(payload.size()), flag);
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

Bytes zlibOf(const Bytes &data)
{
    // compressBound gives room for the worst case, in which the packed data is longer than the
    // input. compress then replaces len by the real size, and the resize cuts the unused end off.
    uLongf len = compressBound(data.size());
    Bytes out(len);
    compress(out.data(), &len, data.data(), data.size());
    out.resize(len);
    return out;
}

// Reads one frame a socket object sent and answers its data (inflated when compressed);
// `wireLength` receives the payload's length on the wire.
Bytes rawReadFrame(int s, int *flag, size_t *wireLength = nullptr)
{
    // An empty result stands for a failed read or inflate as well as for a frame without data, so
    // callers compare the data or its size and not just the flag.
    Bytes h(5);
    if (!rawRecv(s, h.data(), 5)) return {};
    // The casts come before the shifts because an unsigned char is promoted to int, and a first
    // byte of 128 or more shifted by 24 would not fit a signed int.
    uint32_t len = (uint32_t(h[0]) << 24) | (uint32_t(h[1]) << 16) | (uint32_t(h[2]) << 8) | h[3];
    *flag = h[4];
    if (wireLength) *wireLength = len;
    Bytes payload(len);
    if (!rawRecv(s, payload.data(), len)) return {};
    if (*flag == 0) return payload;
    // One frame holds at most NqSOCK_FRAMESIZE bytes of data. A longer one does not fit here,
    // uncompress then fails, and the test sees an empty result.
    Bytes out(NqSOCK_FRAMESIZE);
    uLongf outLen = out.size();
    if (uncompress(out.data(), &outLen, payload.data(), payload.size()) != Z_OK) return {};
    out.resize(outLen);
    return out;
}

// ---- socket objects ----

class SocketTest : public AppFixture {
  protected:
    // What the tests pass through keep() and keepFd() collects here and is released in TearDown,
    // also when an ASSERT leaves a test early.
    std::vector<NqOBJ *> objects;
    std::vector<int> fds;

    void TearDown() override
    {
        // Socket objects go before the plain descriptors and before the base class's TearDown, so
        // they are deleted while the fixture's application is still there.
        for (NqOBJ *o : objects) NqObjectDelete(o);
        for (int fd : fds) close(fd);
        AppFixture::TearDown();
    }

    // NULL passes through unregistered, so a creation that is expected to fail can be wrapped and
    // compared directly. A test that deletes a kept object itself must also take it out of
    // `objects`, or TearDown deletes it a second time.
    NqOBJ *keep(NqOBJ *o)
    {
        if (o) objects.push_back(o);
        return o;
    }
    int keepFd(int fd)
    {
        fds.push_back(fd);
        return fd;
    }

    // Connects `count` non-blocking sockets that wait in the listener's queue at `port`.
    void fill_queue(int port, int count)
    {
        for (int i = 0; i < count; ++i) {
            int s = keepFd(socket(AF_INET, SOCK_STREAM, 0));
            // Without O_NONBLOCK the connect that finds the queue full would hang the test. The
            // results of the connects are ignored because a connection still in progress is just
            // what is wanted.
            fcntl(s, F_SETFL, O_NONBLOCK);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(port));
            connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
        }
    }

    // A listening server socket on a port the system chooses.
    NqOBJ *server(int *port)
    {
        NqOBJ *s = static_cast<NqOBJ *>(NqObjectCreate(NqCLID_FILE, NqFIA_Mode, "s", NqTAG_END));
        // Created without a port, the object is opened by a message of its own, which answers the
        // object itself on success. The chosen port can be asked for after that, not before.
        if (!s || NqSendMsgA(s, NqFM_OPEN, nullptr) != s) return nullptr;
        NqGetAttrs(s, NqFIA_TcpPort, port, NqTAG_END);
        return keep(s);
    }

    // With a host, a port and mode "c" the creation itself connects, so a failed connect shows as
    // NULL and the reason goes to `error` when the caller passes one.
    NqOBJ *client(int port, int *error = nullptr)
    {
        return keep(static_cast<NqOBJ *>(NqObjectCreate(NqCLID_FILE, NqFIA_HostName, "127.0.0.1", NqFIA_TcpPort,
                                                        nqw(port), NqFIA_Mode, "c", NqRA_Error, error, NqTAG_END)));
    }

    // This name hides the system's accept inside the tests, which is why they write ::accept for a
    // plain listener.
    static bool accept(NqOBJ *s) { return NqSendMsgA(s, NqFM_ACCEPTSOCKET, nullptr) != nullptr; }

    static bool write(NqOBJ *o, const void *data, size_t n)
    {
        return NqSendMsg(o, NqFM_WRITE, NqFIA_Buffer, data, NqFIA_Size, nqw(static_cast<long long>(n)), NqTAG_END);
    }
    static bool read(NqOBJ *o, void *data, size_t n, int *actual = nullptr)
    {
        return NqSendMsg(o, NqFM_READ, NqFIA_Buffer, data, NqFIA_Size, nqw(static_cast<long long>(n)),
                         NqFIA_ActualCount, actual, NqTAG_END);
    }
    // The answer is a number carried in a pointer: the count of waiting bytes that were sent,
    // measured before compression and without headers, 0 when nothing waited and -1 when sending
    // failed.
    static long flush(NqOBJ *o)
    {
        return static_cast<long>(reinterpret_cast<intptr_t>(NqSendMsgA(o, NqFM_FLUSH, nullptr)));
    }

    // A server object with an accepted connection from a plain socket.
    NqOBJ *acceptedFromRaw(int *peer)
    {
        // One thread is enough: rawConnect returns once the connection is in the server's queue,
        // and the accept message then takes it from there. The plain socket stays registered even
        // when accepting fails.
        int port = 0;
        NqOBJ *s = server(&port);
        if (!s) return nullptr;
        *peer = keepFd(rawConnect(port));
        return accept(s) ? s : nullptr;
    }
};

} // namespace

TEST_F(SocketTest, ClientSendsFramesAPlainPeerCanRead)
{
    int port = 0;
    int listener = keepFd(rawListen(&port));
    // The client connects before ::accept is called; the listener's queue holds the finished
    // connection meanwhile.
    NqOBJ *c = client(port);
    ASSERT_NE(c, nullptr);
    int peer = keepFd(::accept(listener, nullptr, nullptr));

    // 100 bytes: a raw frame with its exact header, sent when flushed.
    Bytes small = compressible(100);
    ASSERT_TRUE(write(c, small.data(), small.size()));
    EXPECT_FALSE(rawReadable(peer, 50)); // still waiting in the send buffer
    EXPECT_EQ(flush(c), 100);
    // 105 is the 5 byte header and the 100 bytes of data. Reading that many as they are, without
    // rawReadFrame, checks the header byte by byte.
    Bytes wire(105);
    ASSERT_TRUE(rawRecv(peer, wire.data(), wire.size()));
    EXPECT_EQ(wire, frame(small, 0));

    // 9,000,000 compressible bytes: one full compressed frame at once, the rest on flush.
    Bytes big = compressible(9000000);
    // Nobody reads while this write runs. That works because the full frame shrinks so far that
    // the socket buffers take it; a raw frame of this size would block here for want of a reader.
    ASSERT_TRUE(write(c, big.data(), big.size()));
    int flag = -1;
    Bytes first = rawReadFrame(peer, &flag);
    EXPECT_EQ(flag, 1);
    // The size has to be asserted first: std::equal over an empty `first` would compare nothing
    // and succeed.
    ASSERT_EQ(first.size(), size_t(NqSOCK_FRAMESIZE));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), big.begin()));
    EXPECT_FALSE(rawReadable(peer, 50));
    // The count is what remained of the 9,000,000 bytes after the full frame, so flush reports
    // data and not the much smaller number of bytes on the wire.
    EXPECT_EQ(flush(c), 9000000 - NqSOCK_FRAMESIZE);
    Bytes rest = rawReadFrame(peer, &flag);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(rest == Bytes(big.begin() + NqSOCK_FRAMESIZE, big.end()));

    // Data that does not get shorter by compression leaves raw.
    Bytes noise = randomBytes(4096);
    // Deflate finds nothing to shorten in random bytes and adds its own overhead, so the packed
    // form would be longer than 4096 bytes.
    ASSERT_TRUE(write(c, noise.data(), noise.size()));
    EXPECT_EQ(flush(c), 4096);
    EXPECT_EQ(rawReadFrame(peer, &flag), noise);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(flush(c), 0); // nothing waits
}

TEST_F(SocketTest, FramesLeaveCompressedUnlessAllOfThemLooksRandom)
{
    // Full frames whose random-looking bytes lie in different places: only a frame that is
    // random throughout leaves raw.
    const size_t full = NqSOCK_FRAMESIZE;
    // Builds a full frame of zeros with n random bytes at offset `at`; the caller keeps at + n
    // within the frame, as nothing here checks it.
    auto with_noise = [&](size_t at, size_t n) {
        Bytes b(full, 0);
        Bytes noise = randomBytes(n);
        std::copy(noise.begin(), noise.end(), b.begin() + at);
        return b;
    };
    struct Case {
        const char *what;
        Bytes data;
        int flag;
        size_t maxWire; // the longest payload on the wire that is right
    };
    // The limits tell a compressed frame from one that was merely flagged so. With 4096 random
    // bytes the zeros almost vanish, hence a hundredth of the frame. With seven eighths random,
    // about 87.5 percent must remain, and the limit of 90 percent leaves a little for zlib. A raw
    // frame has its full length.
    const Case cases[] = {
        {"zeros with a random middle", with_noise(full / 2 - 2048, 4096), 1, full / 100},
        {"zeros with a random start", with_noise(0, 4096), 1, full / 100},
        {"random but for the last eighth", with_noise(0, full - full / 8), 1, full - full / 10},
        {"random throughout", randomBytes(full), 0, full},
    };
    int port = 0;
    int listener = keepFd(rawListen(&port));
    NqOBJ *c = client(port);
    ASSERT_NE(c, nullptr);
    int peer = keepFd(::accept(listener, nullptr, nullptr));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        bool sent = false;
        // A raw full frame is far larger than the socket buffers, so write blocks until the peer
        // reads. Writing and reading on one thread would wait for each other without end.
        std::thread writer([&] { sent = write(c, k.data.data(), k.data.size()); }); // a full frame leaves at once
        int flag = -1;
        size_t wire = 0;
        Bytes got = rawReadFrame(peer, &flag, &wire);
        // The join comes before `sent` is looked at: the writer sets it, and reading it earlier
        // would be a data race.
        writer.join();
        EXPECT_TRUE(sent);
        EXPECT_EQ(flag, k.flag);
        EXPECT_LE(wire, k.maxWire);
        EXPECT_TRUE(got == k.data);
    }
}

// Frames of changing lengths, one after another on one connection (and so judged by samples of
// changing lengths): random bytes leave raw with their exact header, compressible ones
// compressed, whatever the frames before them were.
TEST_F(SocketTest, FramesOfChangingLengthsAreEachJudgedOnTheirOwn)
{
    // The order matters. Lengths go up and down and kinds alternate, so that a sample length or a
    // verdict left over from the frame before would show: 700 random bytes are followed by 700
    // compressible ones, and 4096 compressible by 4096 random.
    struct Case {
        size_t size;
        bool random;
    } cases[] = {{700, true},  {700, false}, {5000, true}, {700, true}, {4096, false},
                 {4096, true}, {1024, true}, {130, false}, {600, true}, {20000, true}};
    int port = 0;
    int listener = keepFd(rawListen(&port));
    NqOBJ *c = client(port);
    ASSERT_NE(c, nullptr);
    int peer = keepFd(::accept(listener, nullptr, nullptr));
    // Each random frame gets a seed of its own. With one seed a shorter frame would equal the
    // start of a longer one, and bytes left in a buffer could pass for the right ones.
    unsigned seed = 1;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.size);
        const Bytes data = k.random ? randomBytes(k.size, seed++) : compressible(k.size);
        ASSERT_TRUE(write(c, data.data(), data.size()));
        EXPECT_EQ(flush(c), static_cast<int>(k.size));
        if (k.random) {
            // The raw frame is read with its header as plain bytes, 705 for a size of 700, so a
            // wrong length or flag fails the comparison just as wrong data does.
            Bytes wire(k.size + NqSOCK_HEADERSIZE);
            ASSERT_TRUE(rawRecv(peer, wire.data(), wire.size()));
            EXPECT_TRUE(wire == frame(data, 0));
        } else {
            int flag = -1;
            EXPECT_TRUE(rawReadFrame(peer, &flag) == data);
            EXPECT_EQ(flag, 1);
        }
    }
}

TEST_F(SocketTest, ReaderHandsOutFramesOfAPlainPeerOverAsManyReadsAsAskedFor)
{
    int peer = -1;
    NqOBJ *s = acceptedFromRaw(&peer);
    ASSERT_NE(s, nullptr);
    Bytes hundred = randomBytes(100);
    Bytes got(100);

    // A frame longer than the read: the rest stays for the next read.
    ASSERT_TRUE(rawSend(peer, frame(hundred, 0).data(), 105));
    // The peer has sent one frame and sends no more until both reads are done. The second read
    // must therefore be served from what the object kept; if the remaining 90 bytes were dropped,
    // it would wait for data that does not come.
    ASSERT_TRUE(read(s, got.data(), 10));
    ASSERT_TRUE(read(s, got.data() + 10, 90));
    EXPECT_EQ(got, hundred);

    // Unframed data after a zero length serves the read request it meets.
    Bytes fifty = randomBytes(50, 3), unframed = header(0, 0);
    // Nothing on the wire tells how long this data is, so the reader takes the count from its own
    // request. The 50 sent and the 50 asked for have to agree, or the next header would be looked
    // for in the wrong place.
    unframed.insert(unframed.end(), fifty.begin(), fifty.end());
    ASSERT_TRUE(rawSend(peer, unframed.data(), unframed.size()));
    Bytes got50(50);
    ASSERT_TRUE(read(s, got50.data(), 50));
    EXPECT_EQ(got50, fifty);

    // A compressed frame, then a read across two frames.
    Bytes text = compressible(1000);
    // The header carries the packed length, which is well below 1000. The reader learns the 1000
    // from inflating and must serve the request from the inflated bytes.
    Bytes packed = frame(zlibOf(text), 1);
    ASSERT_TRUE(rawSend(peer, packed.data(), packed.size()));
    Bytes gotText(1000);
    ASSERT_TRUE(read(s, gotText.data(), gotText.size()));
    EXPECT_EQ(gotText, text);
    Bytes two = frame(Bytes(hundred.begin(), hundred.begin() + 30), 0);
    Bytes second = frame(Bytes(hundred.begin() + 30, hundred.begin() + 60), 0);
    two.insert(two.end(), second.begin(), second.end());
    // Both frames go out in one call, so the second header can arrive together with the first
    // frame's data. The read of 60 uses up 30 bytes, has to take the next header in mid-request,
    // and goes on with the other 30.
    ASSERT_TRUE(rawSend(peer, two.data(), two.size()));
    Bytes got60(60);
    ASSERT_TRUE(read(s, got60.data(), 60));
    EXPECT_TRUE(std::equal(got60.begin(), got60.end(), hundred.begin()));
}

TEST_F(SocketTest, ReadWithoutABufferLeavesTheBytesInTheScratchBuffer)
{
    // A read without NqFIA_Buffer delivers into the scratch buffer, which on a socket is also
    // the receive buffer: the bytes read must be there afterwards, and what the frames still
    // hold must reach the later reads.
    struct Read {
        // A read either leaves its bytes in the scratch buffer or delivers them to the test's own
        // buffer; mixing the two kinds shows whether one disturbs what the other still needs.
        size_t size;
        bool intoScratch;
    };
    struct Case {
        const char *what;
        std::vector<size_t> frames;
        std::vector<Read> reads;
    };
    const size_t full = NqSOCK_FRAMESIZE;
    // The sizes of the reads add up to those of the frames, so a case ends with nothing buffered.
    // In the last one the first read takes the full frame and 500 bytes of the next, and the
    // second read gets the other 500.
    const Case cases[] = {
        {"first read of the object", {100}, {{10, true}, {90, false}}},
        {"after part of a frame was read", {100}, {{10, false}, {50, true}, {40, false}}},
        {"twice in a row", {100}, {{10, true}, {20, true}, {70, false}}},
        {"across frames", {30, 30, 40}, {{60, true}, {40, false}}},
        {"more than a frame", {full, 1000}, {{full + 500, true}, {500, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int peer = -1;
        NqOBJ *s = acceptedFromRaw(&peer);
        ASSERT_NE(s, nullptr);
        size_t total = 0;
        for (size_t n : c.frames) total += n;
        Bytes data = randomBytes(total);
        // Sending runs beside the reads because the case with a full raw frame would otherwise
        // block before the first read. The results of rawSend are ignored; missing data shows in
        // the comparison at the end.
        std::thread sender([&] {
            size_t at = 0;
            for (size_t n : c.frames) {
                rawSend(peer, frame(Bytes(data.begin() + at, data.begin() + at + n), 0).data(), n + 5);
                at += n;
            }
        });
        Bytes got, own(total);
        for (const Read &r : c.reads) {
            const char *from = reinterpret_cast<const char *>(own.data());
            if (r.intoScratch) {
                // The pointer is fetched after the read and just when it succeeded. It stays NULL
                // otherwise, which the check below counts as a failed read.
                char *scratch = nullptr;
                if (NqSendMsg(s, NqFM_READ, NqFIA_Size, nqw(static_cast<long long>(r.size)), NqTAG_END))
                    NqGetAttrs(s, NqFIA_Buffer, &scratch, NqTAG_END);
                from = scratch;
            } else if (!read(s, own.data(), r.size)) {
                from = nullptr;
            }
            // An ASSERT here would return with `sender` still joinable, and destroying such a
            // thread ends the process. The failure is noted and the loop left, so that the close
            // and the join below still run.
            EXPECT_NE(from, nullptr) << "read of " << r.size;
            if (!from) break;
            // The bytes are copied out before the next read, which may fill the same scratch
            // buffer again.
            got.insert(got.end(), from, from + r.size);
        }
        NqSendMsgA(s, NqFM_CLOSEACCEPTEDSOCKET, nullptr); // a sender still blocked now fails
        sender.join();
        EXPECT_TRUE(got == data);
    }
}

TEST_F(SocketTest, MessagesOfAnySizeArriveWhole)
{
    struct Case {
        const char *what;
        Bytes data;
    };
    const Case cases[] = {
        {"100 raw", randomBytes(100)},
        {"100 compressible", compressible(100)},
        {"9,000,000 raw", randomBytes(9000000)},
        {"9,000,000 compressible", compressible(9000000)},
    };
    int port = 0;
    NqOBJ *s = server(&port);
    ASSERT_NE(s, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One server object serves the four connections in turn; the client of each round is new
        // and stays open until TearDown.
        NqOBJ *cl = client(port);
        ASSERT_NE(cl, nullptr);
        ASSERT_TRUE(accept(s));
        bool sent = false;
        // The flush belongs to the message: write sends full frames by itself, while the last,
        // shorter part waits in the buffer. Without it the reader would wait for the end of every
        // message here. The thread is needed as 9,000,000 raw bytes do not fit the socket buffers.
        std::thread writer([&] { sent = write(cl, c.data.data(), c.data.size()) && flush(cl) >= 0; });
        Bytes got(c.data.size());
        int actual = 0;
        // EXPECT and not ASSERT, since returning before the join would destroy a running thread.
        EXPECT_TRUE(read(s, got.data(), got.size(), &actual));
        writer.join();
        EXPECT_TRUE(sent);
        EXPECT_EQ(actual, static_cast<int>(c.data.size()));
        EXPECT_TRUE(got == c.data);
        // Ends this connection but leaves the object listening, so the next round's client can
        // connect to the same port.
        EXPECT_TRUE(NqSendMsgA(s, NqFM_CLOSEACCEPTEDSOCKET, nullptr));
    }
}

TEST_F(SocketTest, FramesOutsideTheProtocolAreRefusedAndTheConnectionIsDead)
{
    // Just the header is sent for the two long cases. The reader must refuse on the length alone;
    // waiting for the announced payload would block, as the peer sends nothing more.
    Bytes tooLong = header(NqSOCK_FRAMESIZE + 1, 0);
    Bytes tooLongPacked = header(NqSOCK_RLESIZE + 1, 1);
    // Twenty random bytes marked as compressed: the header is in order, and it is inflating that
    // has to fail.
    Bytes garbage = frame(randomBytes(20), 1);
    Bytes bomb = frame(zlibOf(Bytes(NqSOCK_FRAMESIZE + 1, 0)), 1); // inflates past the buffer
    const Bytes *cases[] = {&tooLong, &tooLongPacked, &garbage, &bomb};

    int port = 0;
    NqOBJ *s = server(&port);
    ASSERT_NE(s, nullptr);
    for (const Bytes *wire : cases) {
        int peer = rawConnect(port);
        ASSERT_TRUE(accept(s));
        ASSERT_TRUE(rawSend(peer, wire->data(), wire->size()));
        // Cleared before each read that is judged by its report, so that a text from an earlier
        // round cannot satisfy the check.
        clearErrors();
        char buffer[16];
        EXPECT_FALSE(read(s, buffer, sizeof buffer));
        EXPECT_TRUE(reported("Refused"));
        // After a refusal the place of the next header is unknown, so the object gives the
        // connection up. The second read must fail for that reason, with a report of its own, and
        // not try the remaining bytes as a new frame.
        EXPECT_FALSE(read(s, buffer, sizeof buffer));
        EXPECT_TRUE(reported("FATAL ERROR, attemp to read dead accepted socket"));
        // The dead state belongs to the connection and not to the server object: after this close
        // the next round accepts again, and its first read has to report "Refused" and not a dead
        // socket.
        NqSendMsgA(s, NqFM_CLOSEACCEPTEDSOCKET, nullptr);
        close(peer);
    }
}

TEST_F(SocketTest, PeerClosingMidFrameFailsTheRead)
{
    int peer = -1;
    NqOBJ *s = acceptedFromRaw(&peer);
    ASSERT_NE(s, nullptr);
    // The header announces 1000 bytes and 10 follow.
    Bytes part = header(1000, 0);
    part.resize(part.size() + 10, 'x');
    ASSERT_TRUE(rawSend(peer, part.data(), part.size()));
    // Ending just the sending side gives the reader an end of stream after those 10 bytes, while
    // the descriptor stays valid for TearDown.
    shutdown(peer, SHUT_WR);

    Bytes got(1000);
    // Starting at -1 shows that the failed read writes the count. It is 0 although 10 bytes of the
    // frame had arrived.
    int actual = -1;
    EXPECT_FALSE(read(s, got.data(), got.size(), &actual));
    EXPECT_EQ(actual, 0);
    clearErrors();
    EXPECT_FALSE(read(s, got.data(), 1));
    EXPECT_TRUE(reported("FATAL ERROR, attemp to read dead accepted socket"));
}

TEST_F(SocketTest, WritingToAPeerThatClosedFailsWithoutEndingTheProcess)
{
    int port = 0;
    int listener = keepFd(rawListen(&port));
    NqOBJ *c = client(port);
    ASSERT_NE(c, nullptr);
    int peer = ::accept(listener, nullptr, nullptr);
    // Lingering switched on with a time of 0 makes close send a reset at once, where a plain close
    // would end the connection in the normal way.
    linger hard{1, 0}; // closing resets the connection
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(peer);

    Bytes data = randomBytes(1000);
    long result = 0;
    // A send can still succeed before the reset has been noticed, so the test tries again for up
    // to 100 rounds of 5 ms, half a second of pauses. The write just puts bytes in the buffer; the
    // flush is what tells the failure.
    for (int i = 0; i < 100 && result >= 0; ++i) {
        write(c, data.data(), data.size());
        result = flush(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Reaching this line is half of the test: a send that raised SIGPIPE with its default action
    // would have ended the process.
    EXPECT_EQ(result, -1);
}

TEST_F(SocketTest, AcceptedConnectionStartsWithEmptyBuffers)
{
    int port = 0;
    NqOBJ *s = server(&port);
    ASSERT_NE(s, nullptr);
    int first = keepFd(rawConnect(port));
    ASSERT_TRUE(accept(s));
    // The two connections send different letters, so a byte left over from the first is recognised
    // in the data of the second.
    Bytes a(100, 'A'), got(10);
    ASSERT_TRUE(rawSend(first, frame(a, 0).data(), 105));
    ASSERT_TRUE(read(s, got.data(), 10)); // 90 bytes of A stay buffered
    ASSERT_TRUE(write(s, "stale", 5));    // waiting for the first connection

    // Accepting again: the first connection is closed and gets what waited for it.
    int second = keepFd(rawConnect(port));
    ASSERT_TRUE(accept(s));
    int flag = -1;
    // The first peer can still read "stale" after its connection was closed, which shows that
    // accepting sent the waiting bytes to the old connection before closing it.
    Bytes stale = rawReadFrame(first, &flag);
    EXPECT_EQ(std::string(stale.begin(), stale.end()), "stale");
    Bytes b(10, 'B');
    ASSERT_TRUE(rawSend(second, frame(b, 0).data(), 15));
    ASSERT_TRUE(read(s, got.data(), 10));
    EXPECT_EQ(got, b);
    // The five waiting bytes went to the first peer. Were they still in the send buffer, this
    // flush would send them to the second one and answer 5.
    EXPECT_EQ(flush(s), 0);
}

TEST_F(SocketTest, FailedOpensLeaveNoDescriptorAndGiveTheError)
{
    struct stat before {
    }, after{};
    // Descriptor 0 is watched because it is a valid number: a failed open that cleaned up a
    // descriptor field still holding 0 would close the standard input of the process.
    bool hadStdin = fstat(0, &before) == 0;

    int unused = 0;
    // Listening and closing again yields a port number that was free a moment ago, so that the
    // connect is refused at once and need not time out.
    close(rawListen(&unused)); // a port nobody listens on
    int error = 0;
    EXPECT_EQ(client(unused, &error), nullptr);
    EXPECT_EQ(error, NqFERR_UNKNOWN);

    error = 0;
    // A service name in place of the port number: the name cannot be looked up, so the open fails
    // before there is an address to connect to.
    EXPECT_EQ(NqObjectCreate(NqCLID_FILE, NqFIA_HostName, "127.0.0.1", NqFIA_TcpService, "nq-no-such-service",
                             NqFIA_Mode, "c", NqRA_Error, &error, NqTAG_END),
              nullptr);
    EXPECT_NE(error, 0);

    int busy = 0;
    keepFd(rawListen(&busy));
    EXPECT_EQ(
        NqObjectCreate(NqCLID_FILE, NqFIA_HostName, "127.0.0.1", NqFIA_TcpPort, nqw(busy), NqFIA_Mode, "s", NqTAG_END),
        nullptr); // the port is taken

    // An object whose open failed keeps no descriptor: it hands out none.
    NqOBJ *kept = keep(static_cast<NqOBJ *>(NqObjectCreate(NqCLID_FILE, NqFIA_Mode, "c", NqTAG_END)));
    // Without a host or a port the creation succeeds and does not connect; the open message then
    // fails on an object that goes on living and can be asked for its descriptor.
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(NqSendMsgA(kept, NqFM_OPEN, nullptr), nullptr); // a client without a host
    // Starts at 0 so that the -1 below must have been written by the object.
    int descriptor = 0;
    NqGetAttrs(kept, NqFIA_OpenPort, &descriptor, NqTAG_END);
    EXPECT_EQ(descriptor, -1);
    // Deleted here and not in TearDown, because the check of descriptor 0 has to cover this
    // object's clean-up too. It is the last entry of `objects`, so pop_back removes exactly this
    // one and keeps TearDown from deleting it again.
    NqObjectDelete(kept);
    objects.pop_back();

    EXPECT_EQ(fstat(0, &after) == 0, hadStdin);
    if (hadStdin) {
        // An open descriptor 0 is not enough, as another open could have taken the number
        // meanwhile; the inode shows that it is still the same file.
        EXPECT_EQ(before.st_ino, after.st_ino);
    }
}

TEST_F(SocketTest, ConnectStillInProgressAtTheTimeOutFails)
{
    // A listener whose queue is full leaves new connects in progress.
    int port = 0;
    // With a backlog of 0 the kernel queues hardly any connection, and the three below fill what
    // room there is. Nobody accepts in this test, so the queue stays full.
    keepFd(rawListen(&port, 0));
    fill_queue(port, 3);
    // Gives the handshakes of the filling sockets time to reach the queue before the measured
    // connect starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    auto start = std::chrono::steady_clock::now();
    int error = 0;
    NqOBJ *c = keep(static_cast<NqOBJ *>(NqObjectCreate(NqCLID_FILE, NqFIA_HostName, "127.0.0.1", NqFIA_TcpPort,
                                                        nqw(port), NqFIA_Mode, "c", NqFIA_NonBlocking, nqw(1),
                                                        NqFIA_TimeOut, nqw(1), NqRA_Error, &error, NqTAG_END)));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(error, 0);
    // The lower limit shows that the open waited for its second and did not fail at once, with a
    // tenth allowed for rounding. The upper one is wide for busy machines, yet far below the time
    // the system itself would go on trying.
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 10.0);
}

TEST_F(SocketTest, ConnectInterruptedByASignalStillConnects)
{
    // A full queue keeps the connect waiting; a signal interrupts it; the queue is emptied later,
    // and the same connection must then be the one that opens.
    int port = 0;
    int listener = keepFd(rawListen(&port, 0));
    fill_queue(port, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    struct sigaction quiet {
    }, before{};
    quiet.sa_handler = [](int) {};
    sigemptyset(&quiet.sa_mask);
    quiet.sa_flags = 0; // no restart: the connect sees EINTR
    sigaction(SIGALRM, &quiet, &before);
    // The signal has to reach the thread that sits in connect. One sent to the process could be
    // handled by the drain thread and interrupt nothing.
    pthread_t self = pthread_self();

    std::atomic<bool> done{false};
    // The signal comes after 200 ms, while the queue is still full, and accepting starts 300 ms
    // later. A connect that survives the signal thus still has to wait, and cannot succeed by luck
    // in the same moment.
    std::thread drain([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        pthread_kill(self, SIGALRM);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // A blocking accept would hang on the emptied queue, and the loop would not see `done`.
        fcntl(listener, F_SETFL, O_NONBLOCK);
        // Accepting goes on until the client is through: its attempt may be repeated by the system
        // a good while after the queue got room. Closing the accepted sockets does not matter, as
        // just the opening is tested.
        while (!done) {
            int a = ::accept(listener, nullptr, nullptr);
            if (a >= 0) close(a);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    int error = 0;
    NqOBJ *c = client(port, &error);
    done = true;
    // The handler is put back after the join. If the client returned early, the signal would
    // otherwise meet the old action for SIGALRM, which by default ends the process.
    drain.join();
    sigaction(SIGALRM, &before, nullptr);

    EXPECT_NE(c, nullptr) << "error " << error;
}

TEST_F(SocketTest, ReadFailsAtTheTimeOutWhenNothingArrives)
{
    // A blocking and a non-blocking client, the time-out given at creation or set later.
    struct Case {
        const char *what;
        int nonblocking;
        bool setLater;
    };
    // The third case starts with 100 seconds and is set to 1 afterwards. Ending within the 10
    // seconds allowed below proves that the later value is the one in force.
    const Case cases[] = {
        {"blocking", 0, false},
        {"non-blocking", 1, false},
        {"set after creation", 0, true},
    };
    int port = 0;
    int listener = keepFd(rawListen(&port));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *cl = keep(static_cast<NqOBJ *>(NqObjectCreate(
            NqCLID_FILE, NqFIA_HostName, "127.0.0.1", NqFIA_TcpPort, nqw(port), NqFIA_Mode, "c", NqFIA_NonBlocking,
            nqw(c.nonblocking), NqFIA_TimeOut, nqw(c.setLater ? 100 : 1), NqTAG_END)));
        ASSERT_NE(cl, nullptr);
        keepFd(::accept(listener, nullptr, nullptr)); // connected, and silent
        if (c.setLater) {
            EXPECT_EQ(NqSetAttrs(cl, NqFIA_TimeOut, nqw(1), NqTAG_END), 0);
        }
        auto start = std::chrono::steady_clock::now();
        char got[4];
        EXPECT_FALSE(read(cl, got, sizeof got));
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(seconds, 0.9);
        EXPECT_LT(seconds, 10.0);
        clearErrors();
        // The time-out makes the connection dead, so this second read must fail by its state and
        // with that report, not after another second of waiting.
        EXPECT_FALSE(read(cl, got, sizeof got)); // the connection counts as dead
        EXPECT_TRUE(reported("FATAL ERROR, attemp to read dead accepted socket"));
    }
}

TEST_F(SocketTest, HostNamesOfThisMachine)
{
    char expected[256] = "", name[256] = "";
    ASSERT_EQ(gethostname(expected, sizeof expected), 0);
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_GETHOSTNAME, nqw(sizeof name), nullptr, name));
    EXPECT_STREQ(name, expected);
    // A size of 0 leaves no room even for the terminating zero and is refused.
    EXPECT_FALSE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_GETHOSTNAME, nqw(0), nullptr, name));

    struct Case {
        const char *host;
        int size;
        const char *official; // NULL: not resolved
    };
    const Case cases[] = {
        {"localhost", 256, "localhost"},
        {"127.0.0.1", 256, "127.0.0.1"},
        {"localhost", 4, "loc"}, // cut to size - 1 characters
        {"", 256, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + std::to_string(c.size));
        char out[256];
        // Filled with x so that a result without its terminating zero would run on into them and
        // differ. For size 4, "localhost" becomes the three characters "loc" and a zero.
        memset(out, 'x', sizeof out);
        bool resolved =
            NqSendClassMsgA3(NqCLID_FILE, NqFCM_GETHOSTBYNAME, const_cast<char *>(c.host), nqw(c.size), out) != nullptr;
        EXPECT_EQ(resolved, c.official != nullptr);
        if (c.official) {
            EXPECT_STREQ(out, c.official);
        }
    }
}

TEST_F(SocketTest, ServerAttributesHandOverAndWaiting)
{
    int port = 0;
    NqOBJ *s = server(&port);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(port, 0);
    NqOBJ *c = client(port);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(accept(s));

    // The accepted descriptor is handed out once; then the listening one.
    int listening = -1, accepted = -1, again = -1;
    // Asking for the descriptor has an effect: the first question gives the accepted one away, and
    // the second finds none and answers the listening one. The order of these two lines decides
    // which variable gets which.
    NqGetAttrs(s, NqFIA_OpenPort, &accepted, NqTAG_END);
    NqGetAttrs(s, NqFIA_OpenPort, &again, NqTAG_END);
    listening = again;
    EXPECT_NE(accepted, listening);
    EXPECT_GE(accepted, 0);

    // A server-mode object adopting it talks to the client.
    NqOBJ *adopted = keep(
        static_cast<NqOBJ *>(NqObjectCreate(NqCLID_FILE, NqFIA_Mode, "s", NqFIA_OpenPort, nqw(accepted), NqTAG_END)));
    // The creation adopts the descriptor instead of opening one. As `s` has handed it out, the
    // connection now belongs to `adopted`, and `s` is back to listening.
    ASSERT_NE(adopted, nullptr);
    // The last argument is the time to wait in seconds. The answer 0 means that it ran out with
    // nothing to read.
    EXPECT_EQ(NqSendMsgA3(adopted, NqFM_WAITSOCKET, nullptr, nullptr, nqw(1)), nqw(0)); // nothing yet
    // Six bytes, so the terminating zero travels along and the text can be compared as a string
    // once both halves are read.
    ASSERT_TRUE(write(c, "hello", 6));
    EXPECT_EQ(flush(c), 6);
    EXPECT_EQ(NqSendMsgA3(adopted, NqFM_WAITSOCKET, nullptr, nullptr, nqw(5)), nqw(1));
    char got[6];
    ASSERT_TRUE(read(adopted, got, 3));
    // The first read took the whole frame off the wire, and three of its bytes are left inside the
    // object. Waiting on the descriptor alone would find nothing there, so the answer 1 has to
    // come from the object's own buffer.
    EXPECT_EQ(NqSendMsgA3(adopted, NqFM_WAITSOCKET, nullptr, nullptr, nqw(1)), nqw(1)); // buffered
    ASSERT_TRUE(read(adopted, got + 3, 3));
    EXPECT_STREQ(got, "hello");

    int nonblocking = -1;
    // Changed on a connection that is already open; the attribute read back must show the new
    // value.
    EXPECT_EQ(NqSetAttrs(c, NqFIA_NonBlocking, nqw(1), NqTAG_END), 0);
    NqGetAttrs(c, NqFIA_NonBlocking, &nonblocking, NqTAG_END);
    EXPECT_EQ(nonblocking, 1);

    // The address comes back as a number in network byte order carried in a pointer, which is why
    // it is compared with htonl. The opposite look-up below takes it in the same form.
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_FILE, NqFCM_GETHOSTIP, nullptr, nullptr, (void *)"127.0.0.1"),
              nqw(htonl(INADDR_LOOPBACK)));
    char name[256] = "";
    EXPECT_TRUE(
        NqSendClassMsgA3(NqCLID_FILE, NqFCM_GETHOSTBYADDR, nqw(htonl(INADDR_LOOPBACK)), nqw(sizeof name), name));
    // Which name belongs to the address depends on the machine's set-up, so just a non-empty one
    // is asked for.
    EXPECT_NE(name[0], 0);
}
