// Feeds arbitrary bytes to the socket frame reader. One server socket object on 127.0.0.1
// lives for the whole run (its frame buffers are made once); each input arrives on a new
// connection from a plain socket, which sends it and closes for writing, and the object reads
// it with read requests of the sizes the first two bytes choose. Whatever the headers
// announce, the reader must refuse or finish, never read past its buffers.
//
// Each input must be read from its own connection. libFuzzer's time-out alarm interrupts
// blocking calls every few seconds; a connect it interrupts still completes, so giving up on
// it would leave a connection in the server's queue that no input reads. Every later input
// would then read the one before it, and after a few such connections the queue (backlog 2)
// is full and every connect waits for the alarm: the run slows from thousands of inputs a
// second to almost none. So an interrupted call is finished, and a connection that waits
// before an input starts is dropped.
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fuzz_env.h"

namespace {

constexpr size_t kMaxInput = 100000; // fits the connection's buffers: sent before it is read

struct Server {
    NqOBJ *object;
    int port;
    int listener; // its listening descriptor
};

const Server &server()
{
    static Server made = [] {
        Server s{NqObjectCreate(NqCLID_FILE, NqFIA_Mode, "s", NqTAG_END), 0, -1};
        if (!s.object || NqSendMsgA(s.object, NqFM_OPEN, nullptr) != s.object) abort();
        // Without an accepted connection, NqFIA_OpenPort is the listening descriptor.
        NqGetAttrs(s.object, NqFIA_TcpPort, &s.port, NqFIA_OpenPort, &s.listener, NqTAG_END);
        if (s.listener < 0) abort();
        return s;
    }();
    return made;
}

// Closing with a reset leaves no connection waiting in TIME_WAIT, so a long run keeps ports.
void reset_and_close(int fd)
{
    linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(fd);
}

// Takes every connection that waits for the server off its queue.
void drop_waiting_connections(int listener)
{
    pollfd p{listener, POLLIN, 0};
    while (poll(&p, 1, 0) > 0) {
        int s = accept(listener, nullptr, nullptr);
        if (s < 0) return;
        reset_and_close(s);
    }
}

// Waits for the end of a connect that was interrupted; true when it connected.
bool finish_connect(int s)
{
    pollfd p{s, POLLOUT, 0};
    int r;
    do {
        r = poll(&p, 1, -1);
    } while (r < 0 && errno == EINTR);
    int pending = 0;
    socklen_t len = sizeof pending;
    return r > 0 && getsockopt(s, SOL_SOCKET, SO_ERROR, &pending, &len) == 0 && pending == 0;
}

int connect_to(int port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) return s;
    if (errno == EINTR && finish_connect(s)) return s;
    close(s);
    return -1;
}

void send_all(int fd, const uint8_t *data, size_t size)
{
    while (size > 0) {
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    nqfuzz::kernel();
    if (size < 2 || size > kMaxInput) return 0;
    const Server &srv = server();
    NqOBJ *reader = srv.object;
    drop_waiting_connections(srv.listener);
    int peer = connect_to(srv.port);
    if (peer < 0) return 0;
    send_all(peer, data + 2, size - 2);
    shutdown(peer, SHUT_WR);
    if (!NqSendMsgA(reader, NqFM_ACCEPTSOCKET, nullptr)) abort();

    const size_t first = 1 + data[0] * 64u;  // size of the first read request
    const size_t later = 1 + data[1] * 256u; // size of the others
    static char buffer[1 + 255 * 256];
    bool ok = true;
    for (int i = 0; i < 64 && ok; ++i) {
        ok = NqSendMsg(reader, NqFM_READ, NqFIA_Buffer, buffer, NqFIA_Size, static_cast<intptr_t>(i ? later : first),
                       NqTAG_END) != nullptr;
    }
    reset_and_close(peer);
    NqSendMsgA(reader, NqFM_CLOSEACCEPTEDSOCKET, nullptr);
    return 0;
}
