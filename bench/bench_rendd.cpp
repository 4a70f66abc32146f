// Render-daemon round trips: one VERSION request through the communication daemon (connect,
// handshake, request, reply code and word, close) against plain loopback TCP sockets that move
// the same bytes (a server thread that accepts, reads the client's frames and answers), in the
// same run. Goal: at least a third of the plain rate.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "distr/nqrendd.h"
#include "nqfrio/nqcommd.h"
#include "nqfrio/nqfriowire.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"

#include "bench_ratio.h"

namespace {

// The bytes each side sends in one exchange: the challenge; the answer and the request; the
// reply code and the word.
constexpr size_t kServerFirst = NqFRIO_HEADERSIZE + NqFRIO_NONCESIZE;
constexpr size_t kClient = 2 * NqFRIO_HEADERSIZE + NqFRIO_MACSIZE + 4;
// The trailing 4 and 2 are the reply code and the 16-bit word. Each of the three totals must fit
// the 256-byte buffers used below, because full() can't check them.
constexpr size_t kServerLast = 2 * NqFRIO_HEADERSIZE + 4 + 2;

struct Daemon {
    NqAPP *app = nullptr;
    NqOBJ *daemon = nullptr, *client = nullptr;
    std::thread loop;
    Daemon()
    {
        char home[] = "/tmp/nqbenchrendd-XXXXXX";
        // mkdtemp fills in the X's in place, hence a writable array. HOME is changed before the
        // application exists and before the second thread starts, since setenv must not race with
        // other threads reading the environment.
        if (mkdtemp(home)) setenv("HOME", home, 1);
        app = NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqTAG_END);
        NqRegisterSystemClasses(app);
        NqRegisterRendDaemonClass(app);
        daemon = NqObjectCreate(NqCLID_RENDDAEMON, NqRENDDA_Port, (void *)0, NqCOMMDA_Secret, "bench", NqTAG_END);
        NqINT port = 0;
        // The daemon was created with port 0, so the port the client has to use is read back from
        // it.
        NqGetAttrs(daemon, NqRENDDA_Port, &port, NqTAG_END);
        client = NqObjectCreate(NqCLID_COMMD, NqCOMMDA_Host, "127.0.0.1", NqCOMMDA_Port, (void *)(intptr_t)port,
                                NqCOMMDA_Secret, "bench", NqTAG_END);
        // RUN gets a thread of its own so that this one can act as the client. It starts last,
        // when the members it reads through `this` are set.
        loop = std::thread([this] { NqSendMsgA(daemon, NqRENDDM_RUN, NULL); });
    }
};

Daemon &daemon()
{
    // Never deleted: destroying a std::thread that is still joinable would terminate the process.
    static Daemon *d = new Daemon;
    return *d;
}

void BM_VersionThroughTheCommDaemon(benchmark::State &state)
{
    Daemon &d = daemon();
    for (auto _ : state) {
        NqOBJ *conn = (NqOBJ *)NqSendMsgA(d.client, NqCOMMDM_OPEN, (void *)(intptr_t)NqRENDDREQ_VERSION);
        NqINT code = -1;
        int16_t word = 0;
        // The order follows the stream: the reply code has to be consumed before the word behind
        // it can be read.
        if (!conn || !NqSendMsgA3(d.client, NqCOMMDM_READREPLY, conn, NULL, &code) ||
            !NqSendMsgA(conn, NqFM_READWORD, &word) || word != NqRENDD_PROTOCOLVERSION) {
            state.SkipWithError("no answer");
            break;
        }
        // Closing stays inside the timed loop, as it does in the socket version.
        NqSendMsgA(d.client, NqCOMMDM_END, conn);
    }
}
// Wall time, because much of a round trip is spent waiting for the other thread, which this
// thread's CPU time would miss. It also adds the "/real_time" suffix that main uses in the names.
BENCHMARK(BM_VersionThroughTheCommDaemon)->UseRealTime();

bool full(int fd, void *p, size_t n, bool sending)
{
    char *c = (char *)p;
    while (n) {
        // TCP may move fewer bytes than asked: 100 wanted can arrive as 60 and then 40, so the
        // loop carries on from where it stopped. MSG_NOSIGNAL turns a write to a closed connection
        // into an error instead of a SIGPIPE that would end the process.
        ssize_t k = sending ? send(fd, c, n, MSG_NOSIGNAL) : recv(fd, c, n, 0);
        // Zero from recv means that the peer closed early, which counts as failure like an error
        // does.
        if (k <= 0) return false;
        c += k, n -= (size_t)k;
    }
    return true;
}

struct Plain {
    int listener = -1, port = 0;
    std::thread server;
    Plain()
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a;
        memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The port is still zero from the memset, so the system picks a free one and getsockname
        // reports it.
        bind(listener, (struct sockaddr *)&a, sizeof a);
        listen(listener, 128);
        getsockname(listener, (struct sockaddr *)&a, &len);
        port = ntohs(a.sin_port);
        // Listening has already begun, so a client that connects before the first accept waits in
        // the backlog.
        server = std::thread([this] {
            char buf[256] = {};
            for (;;) {
                int fd = accept(listener, NULL, NULL);
                if (fd < 0) return;
                int one = 1;
                // Turns off Nagle's algorithm, which could hold back a small frame until earlier
                // data is acknowledged.
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                // Send, receive, send: the client must run the mirror image, or both ends would
                // wait in recv. A failed exchange just closes this connection and the loop accepts
                // the next.
                if (full(fd, buf, kServerFirst, true) && full(fd, buf, kClient, false))
                    full(fd, buf, kServerLast, true);
                close(fd);
            }
        });
    }
};

void BM_SameBytesOverPlainSockets(benchmark::State &state)
{
    static Plain *plain = new Plain;
    char buf[256] = {};
    for (auto _ : state) {
        // A new connection for each iteration, to match the OPEN and END of the daemon's round
        // trip.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a;
        memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)plain->port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (connect(fd, (struct sockaddr *)&a, sizeof a) != 0 || !full(fd, buf, kServerFirst, false) ||
            !full(fd, buf, kClient, true) || !full(fd, buf, kServerLast, false)) {
            close(fd);
            state.SkipWithError("no answer");
            break;
        }
        close(fd);
    }
}
BENCHMARK(BM_SameBytesOverPlainSockets)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_VersionThroughTheCommDaemon/real_time", "BM_SameBytesOverPlainSockets/real_time"}});
    return 0;
}
