// Feeds arbitrary bytes to the socket frame reader. One server socket object on 127.0.0.1
// lives for the whole run (its frame buffers are made once); each input arrives on a new
// connection from a plain socket, which sends it and closes for writing, and the object reads
// it with read requests of the sizes the first two bytes choose. Whatever the headers
// announce, the reader must refuse or finish, never read past its buffers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fuzz_env.h"

namespace {

constexpr size_t kMaxInput = 100000; // fits the connection's buffers: sent before it is read

NqOBJ *server(int *port)
{
    static int serverPort = 0;
    static NqOBJ *object = [] {
        NqOBJ *s = NqObjectCreate(NqCLID_FILE, NqFIA_Mode, "s", NqTAG_END);
        if (!s || NqSendMsgA(s, NqFM_OPEN, nullptr) != s) abort();
        NqGetAttrs(s, NqFIA_TcpPort, &serverPort, NqTAG_END);
        return s;
    }();
    *port = serverPort;
    return object;
}

int connectTo(int port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (s >= 0 && connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) return s;
    if (s >= 0) close(s);
    return -1;
}

void sendAll(int fd, const uint8_t *data, size_t size)
{
    while (size > 0) {
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// Closing with a reset leaves no connection waiting in TIME_WAIT, so a long run keeps ports.
void resetAndClose(int fd)
{
    linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    nqfuzz::kernel();
    if (size < 2 || size > kMaxInput) return 0;
    int port = 0;
    NqOBJ *reader = server(&port);
    int peer = connectTo(port);
    if (peer < 0) return 0;
    sendAll(peer, data + 2, size - 2);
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
    resetAndClose(peer);
    NqSendMsgA(reader, NqFM_CLOSEACCEPTEDSOCKET, nullptr);
    return 0;
}
