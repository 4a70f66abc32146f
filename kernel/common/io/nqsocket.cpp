// Sockets of the file class: opening clients and servers, the framed transport with its
// buffers, accepting and closing connections, waiting, and the host-name class methods.
//
// The file class (nqfile.cpp) hands every socket object here through the NqFileSocket*
// functions of nqfileint.h; this file keeps no state of its own.
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include "nqfileint.h"
#include "nqsystem/nqtask.h"
#include "oops/nqcompress.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqsocket.h"

namespace {

constexpr int kFrameSize = NqSOCK_FRAMESIZE;
constexpr int kRleSize = NqSOCK_RLESIZE;
constexpr int kHeaderSize = NqSOCK_HEADERSIZE;

// Before a frame is deflated, samples of it (spread from its start to its end) are judged by
// their byte statistics: data that looks random (already packed images, encrypted or random
// bytes) would not get shorter and is sent raw without paying for deflate. One sample that
// does not look random is enough to try deflate, so that a compressible frame with a random
// stretch somewhere is not sent raw.
constexpr int kSampleSize = 4096;
constexpr int kSampleMin = 512; // smaller frames are always offered to deflate
constexpr int kMaxSamples = 16;
// How far below the entropy of random bytes (for the sample's length) a sample must stay.
constexpr double kEntropyMargin = 0.15;

void *bool_result(bool ok) { return NqIntToWord(ok ? TRUE : FALSE); }

bool is_socket(const NqFILE *fd) { return (fd->flags & NqF_SOCKET) != 0; }
bool accepted_active(const NqFILE *fd) { return (fd->flags & NqF_ACCEPTEDSOCKET) != 0; }

// The descriptor every transfer, flush and wait uses.
int active_descriptor(const NqFILE *fd) { return accepted_active(fd) ? fd->acceptedsocket : fd->socket; }

int active_closed_flag(const NqFILE *fd) { return accepted_active(fd) ? NqF_CLOSEDACCEPTEDSOCKET : NqF_CLOSEDSOCKET; }

// ---- errors ----

// Closes a descriptor on a failure path without losing the error number that tells why.
void close_keeping_errno(int s)
{
    int err = errno;
    close(s);
    errno = err;
}

// ---- blocking calls: interruptions and time-outs ----

// An interrupted call is repeated, unless the calling thread's task says the interruption
// was a broken pipe.
bool repeat_after_interrupt()
{
    if (errno != EINTR) return false;
    NqOBJ *task = NqFindTask(nullptr);
    if (task && NqWordToInt(NqSendMsgA3(task, NqTM_LASTINTERRUPT, nullptr, nullptr, nullptr)) == SIGPIPE) return false;
    return true;
}

bool is_non_blocking(int s)
{
    int fl = fcntl(s, F_GETFL);
    return fl >= 0 && (fl & O_NONBLOCK) != 0;
}

// The descriptor's receive time-out in milliseconds; -1 when it has none.
int receive_timeout_ms(int s)
{
    struct timeval tv {};
    socklen_t len = sizeof tv;
    if (getsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, &len) != 0) return -1;
    if (tv.tv_sec == 0 && tv.tv_usec == 0) return -1;
    long long ms = static_cast<long long>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
    return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

// Waits until `s` is readable or writable: 1 ready, 0 time-out, -1 error.
int wait_ready(int s, bool writing, int timeout_ms)
{
    struct pollfd p {};
    p.fd = s;
    p.events = writing ? POLLOUT : POLLIN;
    for (;;) {
        int r = poll(&p, 1, timeout_ms);
        if (r < 0 && repeat_after_interrupt()) continue;
        if (r < 0) return -1;
        return r > 0 ? 1 : 0;
    }
}

// Receives exactly n bytes. An orderly close by the peer, a time-out and any other error
// fail. A non-blocking descriptor waits for data up to its receive time-out.
bool receive_exactly(int s, void *buffer, size_t n)
{
    char *p = static_cast<char *>(buffer);
    size_t got = 0;
    while (got < n) {
        ssize_t r = recv(s, p + got, n - got, 0);
        if (r > 0) {
            got += static_cast<size_t>(r);
            continue;
        }
        if (r == 0) {
            errno = ECONNRESET;
            return false;
        }
        if (repeat_after_interrupt()) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && is_non_blocking(s)) {
            int ready = wait_ready(s, false, receive_timeout_ms(s));
            if (ready > 0) continue;
            if (ready == 0) errno = ETIMEDOUT;
        }
        return false;
    }
    return true;
}

// Sends exactly the bytes of `parts` (consumed as they go out). A send that would block waits
// until the descriptor takes more (at most its receive time-out); a time-out is printed and
// fails, as does any other error. MSG_NOSIGNAL: a peer that closed makes the send fail
// instead of ending the process. `sent` receives the bytes that went out.
bool send_parts(int s, struct iovec *parts, int count, size_t *sent)
{
    *sent = 0;
    while (count > 0) {
        if (parts->iov_len == 0) {
            ++parts;
            --count;
            continue;
        }
        struct msghdr msg {};
        msg.msg_iov = parts;
        msg.msg_iovlen = static_cast<size_t>(count);
        ssize_t r = sendmsg(s, &msg, MSG_NOSIGNAL);
        if (r >= 0) {
            size_t done = static_cast<size_t>(r);
            *sent += done;
            for (; count > 0 && done >= parts->iov_len; ++parts, --count) done -= parts->iov_len;
            if (count > 0) {
                parts->iov_base = static_cast<char *>(parts->iov_base) + done;
                parts->iov_len -= done;
            }
            continue;
        }
        if (repeat_after_interrupt()) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            int ready = wait_ready(s, true, receive_timeout_ms(s));
            if (ready > 0) continue;
            if (ready == 0) errno = ETIMEDOUT;
        }
        if (errno == ETIMEDOUT) {
            printf("Error: socket timeout\n");
            fflush(stdout);
        }
        return false;
    }
    return true;
}

bool send_exactly(int s, const void *buffer, size_t n)
{
    struct iovec part = {const_cast<void *>(buffer), n};
    size_t sent;
    return send_parts(s, &part, 1, &sent);
}

// ---- buffers ----

// Grows (never shrinks) one of the object's buffers to `size` bytes.
bool ensure_buffer(char *&buffer, int &capacity, int size)
{
    if (buffer && capacity >= size) return true;
    void *grown = buffer ? NqReAllocMem(buffer, static_cast<size_t>(capacity), static_cast<size_t>(size), 0)
                         : NqAllocMem(static_cast<size_t>(size), 0);
    if (!grown) return false;
    buffer = static_cast<char *>(grown);
    capacity = size;
    return true;
}

bool ensure_send_buffers(NqFILE *fd)
{
    return ensure_buffer(fd->write_buffer, fd->write_buffsize, kFrameSize) &&
           ensure_buffer(fd->rle_buffer, fd->rle_buffsize, kRleSize);
}

// The receive buffer is the object's scratch buffer; a buffer that was too small held no
// frame data, so growing it starts it empty.
bool ensure_receive_buffers(NqFILE *fd)
{
    if (!fd->read_buffer || fd->read_buffsize < kFrameSize) {
        fd->read_total = 0;
        fd->read_bytes = 0;
    }
    return ensure_buffer(fd->read_buffer, fd->read_buffsize, kFrameSize) &&
           ensure_buffer(fd->rle_buffer, fd->rle_buffsize, kRleSize);
}

void reset_transfer_state(NqFILE *fd)
{
    fd->read_total = 0;
    fd->read_bytes = 0;
    fd->write_bytes = 0;
}

// ---- frames ----

void put_header(char *header, uint32_t length, int flag)
{
    uint32_t be = htonl(length);
    memcpy(header, &be, 4);
    header[4] = static_cast<char>(flag);
}

// The terms c * log2(c / len) of the entropy sums for one sample length, each computed once
// per thread: a frame's samples have one length, and most frames the length of the one
// before. A term is valid when its stamp is the table's generation.
struct EntropyTerms {
    int len = 0;
    uint32_t generation = 0;
    uint32_t stamp[kSampleSize + 1] = {};
    double term[kSampleSize + 1];

    double operator()(int c)
    {
        if (stamp[c] != generation) {
            term[c] = c * std::log2(static_cast<double>(c) / len);
            stamp[c] = generation;
        }
        return term[c];
    }
};

EntropyTerms &entropy_terms(int len)
{
    thread_local std::unique_ptr<EntropyTerms> terms;
    if (!terms) terms.reset(new EntropyTerms);
    if (terms->len != len || terms->generation == 0) {
        terms->len = len;
        if (++terms->generation == 0) { // wrapped: no stamp may pass for valid
            std::fill(std::begin(terms->stamp), std::end(terms->stamp), 0u);
            terms->generation = 1;
        }
    }
    return *terms;
}

// Whether a sample's order-0 entropy (bits per byte) stays clearly below what random bytes of
// that length show (8 bits less the estimate's bias).
bool looks_compressible(const unsigned char *sample, int len)
{
    int counts[256] = {};
    for (int i = 0; i < len; ++i) ++counts[sample[i]];
    EntropyTerms &terms = entropy_terms(len);
    double bits = 0;
    for (int c : counts)
        if (c) bits -= terms(c);
    double entropy = bits / len;
    double random_entropy = 8.0 - 255.0 / (2.0 * len * std::log(2.0));
    return entropy < random_entropy - kEntropyMargin;
}

// Whether a frame is worth deflating: unless it is short, one of its samples must look
// compressible. A frame of up to one sample's length is judged whole; longer ones by samples
// at even steps from the first byte to the last (as many as cover it, at most kMaxSamples).
bool worth_compressing(const char *data, int n)
{
    if (n < NqSOCK_MINCOMPRESS) return false;
    if (n < kSampleMin) return true;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(data);
    int len = std::min(n, kSampleSize);
    int samples = std::min(kMaxSamples, (n + len - 1) / len);
    for (int i = 0; i < samples; ++i) {
        long long at = samples > 1 ? static_cast<long long>(n - len) * i / (samples - 1) : 0;
        if (looks_compressible(bytes + at, len)) return true;
    }
    return false;
}

// Sends the waiting bytes as one frame: compressed (header and payload in one send) when
// that makes it shorter, else raw (the header, then the bytes).
bool send_frame(NqFILE *fd)
{
    int n = fd->write_bytes;
    if (n <= 0) return true;
    int s = active_descriptor(fd);

    int packed = kRleSize - kHeaderSize;
    if (worth_compressing(fd->write_buffer, n) &&
        NqCompress(fd->rle_buffer + kHeaderSize, &packed, fd->write_buffer, n) && packed < n) {
        put_header(fd->rle_buffer, static_cast<uint32_t>(packed), NqSOCK_COMPRESSED);
        fd->write_bytes = 0;
        return send_exactly(s, fd->rle_buffer, static_cast<size_t>(packed) + kHeaderSize);
    }
    // Header and bytes in one call, so that they travel in one packet; the bytes stay waiting
    // when not even the header went out.
    char header[kHeaderSize];
    put_header(header, static_cast<uint32_t>(n), NqSOCK_RAW);
    struct iovec parts[2] = {{header, kHeaderSize}, {fd->write_buffer, static_cast<size_t>(n)}};
    size_t sent = 0;
    const bool ok = send_parts(s, parts, 2, &sent);
    if (sent >= static_cast<size_t>(kHeaderSize)) fd->write_bytes = 0;
    return ok;
}

// Reads the next frame. A raw frame that the request takes whole goes straight into the
// caller's memory (`direct` receives its length); any other frame fills the receive buffer.
// `request` is the size of the whole read request (unframed data takes that much).
bool receive_frame(NqFILE *fd, char *dst, size_t need, size_t request, size_t *direct)
{
    *direct = 0;
    int s = active_descriptor(fd);
    unsigned char header[kHeaderSize];
    if (!receive_exactly(s, header, kHeaderSize)) return false;
    uint32_t be;
    memcpy(&be, header, 4);
    uint32_t length = ntohl(be);
    int flag = header[4];

    if (length == 0) {
        size_t take = std::min<size_t>(request, kFrameSize);
        if (!receive_exactly(s, fd->read_buffer, take)) return false;
        fd->read_total = static_cast<int>(take);
        return true;
    }
    if (flag == NqSOCK_RAW) {
        if (length > static_cast<uint32_t>(kFrameSize))
            NqFAIL(false, "Refused a socket frame of %u bytes: frames carry at most %d bytes", length, kFrameSize);
        if (length <= need) {
            if (!receive_exactly(s, dst, length)) return false;
            *direct = length;
            return true;
        }
        if (!receive_exactly(s, fd->read_buffer, length)) return false;
        fd->read_total = static_cast<int>(length);
        return true;
    }
    if (length > static_cast<uint32_t>(kRleSize))
        NqFAIL(false, "Refused a compressed socket frame of %u bytes: at most %d bytes are allowed", length, kRleSize);
    if (!receive_exactly(s, fd->rle_buffer, length)) return false;
    int unpacked = kFrameSize;
    if (!NqUnCompress(fd->read_buffer, &unpacked, fd->rle_buffer, static_cast<int>(length)))
        NqFAIL(false, "Refused a compressed socket frame that does not inflate to at most %d bytes", kFrameSize);
    fd->read_total = unpacked;
    return true;
}

// Delivers `size` bytes into `dst`, which must not lie in the receive buffer: from what the
// buffer still holds, then from the next frames. The count delivered (size) or 0.
size_t read_into(NqFILE *fd, char *dst, size_t size)
{
    if (!ensure_receive_buffers(fd)) return 0;
    size_t done = 0;
    while (done < size) {
        if (fd->read_bytes >= fd->read_total) {
            fd->read_total = fd->read_bytes = 0;
            size_t direct = 0;
            if (!receive_frame(fd, dst + done, size - done, size, &direct)) {
                fd->flags |= active_closed_flag(fd);
                fd->read_total = fd->read_bytes = 0;
                return 0;
            }
            done += direct;
            continue;
        }
        size_t take = std::min(static_cast<size_t>(fd->read_total - fd->read_bytes), size - done);
        memcpy(dst + done, fd->read_buffer + fd->read_bytes, take);
        fd->read_bytes += static_cast<int>(take);
        done += take;
    }
    return size;
}

// A read without a caller's buffer: the file class hands over its scratch buffer, which on a
// socket is also the receive buffer; growing that buffer or filling it with the next frame
// would free or overwrite the destination. So the bytes are read into memory of their own and
// then copied to the start of the scratch buffer, where the caller finds them (GET
// NqFIA_Buffer); what the current frame still holds is moved behind them when they would
// cover it.
size_t read_into_scratch(NqFILE *fd, size_t size)
{
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[size]);
    if (!bytes) NqFAIL(0, "No memory for a socket read of %zu bytes", size);
    if (read_into(fd, bytes.get(), size) != size) return 0;

    size_t pending = static_cast<size_t>(fd->read_total - fd->read_bytes);
    if (static_cast<size_t>(fd->read_bytes) < size) {
        if (size + pending > static_cast<size_t>(INT_MAX) ||
            !ensure_buffer(fd->read_buffer, fd->read_buffsize, static_cast<int>(size + pending)))
            NqFAIL(0, "No memory for a socket read of %zu bytes", size);
        memmove(fd->read_buffer + size, fd->read_buffer + fd->read_bytes, pending);
        fd->read_bytes = static_cast<int>(size);
        fd->read_total = static_cast<int>(size + pending);
    }
    memcpy(fd->read_buffer, bytes.get(), size);
    return size;
}

// ---- opening ----

void apply_default_options(int s)
{
    int size = kFrameSize, one = 1;
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setsockopt(s, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
}

bool set_non_blocking(int s, bool on)
{
    int fl = fcntl(s, F_GETFL);
    if (fl < 0) return false;
    fl = on ? (fl | O_NONBLOCK) : (fl & ~O_NONBLOCK);
    return fcntl(s, F_SETFL, fl) == 0;
}

bool set_receive_timeout(int s, int seconds)
{
    struct timeval tv {};
    tv.tv_sec = seconds > 0 ? seconds : 0;
    return setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

// The port in network order: the service's from the system's table, else the port tag.
bool resolve_port(const NqFileSocketArgs *args, uint16_t *port)
{
    if (args->service) {
        struct servent entry, *found = nullptr;
        char buffer[1024];
        if (getservbyname_r(args->service, NqFIL_SERVICETYPE, &entry, buffer, sizeof buffer, &found) != 0 || !found) {
            errno = ENOENT;
            return false;
        }
        *port = static_cast<uint16_t>(found->s_port);
        return true;
    }
    if (args->port < 0 || args->port > 65535) {
        errno = EINVAL;
        return false;
    }
    *port = htons(static_cast<uint16_t>(args->port));
    return true;
}

// The first IPv4 address of a host name or dotted-decimal text.
bool resolve_host(const char *host, struct in_addr *address)
{
    if (!host || !host[0]) return false;
    struct addrinfo hints {
    }, *result = nullptr;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0 || !result) return false;
    *address = reinterpret_cast<struct sockaddr_in *>(result->ai_addr)->sin_addr;
    freeaddrinfo(result);
    return true;
}

// Connects, waiting at most `timeout` seconds (none when 0 or less) for a non-blocking
// connect; one still in progress at the end of the wait has failed.
bool connect_within(int s, const struct sockaddr_in &addr, int timeout)
{
    // An interrupted connect goes on in the background: calling connect again would only answer
    // "already in progress" and leave a half-made connection at the server, so it is waited for.
    int r = connect(s, reinterpret_cast<const struct sockaddr *>(&addr), sizeof addr);
    if (r == 0 || errno == EISCONN) return true;
    if (errno != EINPROGRESS && errno != EINTR && errno != EALREADY) return false;

    int ready = wait_ready(s, true, timeout > 0 ? static_cast<int>(std::min(timeout, INT_MAX / 1000)) * 1000 : -1);
    if (ready <= 0) {
        if (ready == 0) errno = ETIMEDOUT;
        return false;
    }
    int pending = 0;
    socklen_t len = sizeof pending;
    if (getsockopt(s, SOL_SOCKET, SO_ERROR, &pending, &len) != 0) return false;
    if (pending != 0) {
        errno = pending;
        return false;
    }
    return true;
}

bool open_client(NqFILE *fd, const NqFileSocketArgs *args, uint16_t port)
{
    struct sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = port;
    if (!resolve_host(args->host, &addr.sin_addr)) {
        errno = EHOSTUNREACH;
        if (args->openport >= 0) close_keeping_errno(args->openport);
        return false;
    }
    int s = args->openport;
    if (s < 0) {
        s = socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) return false;
        apply_default_options(s);
    }
    bool nonblocking = args->nonblocking != 0;
    if (!set_non_blocking(s, nonblocking) || !set_receive_timeout(s, args->timeout) ||
        !connect_within(s, addr, args->timeout)) {
        close_keeping_errno(s);
        return false;
    }
    if (nonblocking) fd->flags |= NqF_NONBLOCKING;
    int size = kFrameSize;
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    fd->socket = s;
    fd->flags &= ~NqF_CLOSEDSOCKET;
    return true;
}

bool open_server(NqFILE *fd, const NqFileSocketArgs *args, uint16_t port)
{
    struct sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = port;

    bool adopted = args->openport >= 0;
    int s = args->openport;
    if (!adopted) {
        s = socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) return false;
        int one = 1;
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        apply_default_options(s);
        if (bind(s, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr) != 0) {
            close_keeping_errno(s);
            return false;
        }
    }
    fd->tcp_port = ntohs(port);
    if (fd->tcp_port == 0) {
        struct sockaddr_in local {};
        socklen_t len = sizeof local;
        if (getsockname(s, reinterpret_cast<struct sockaddr *>(&local), &len) == 0)
            fd->tcp_port = ntohs(local.sin_port);
    }
    if (!adopted && listen(s, NqSOCK_BACKLOG) != 0) {
        close_keeping_errno(s);
        return false;
    }
    fd->socket = s;
    fd->flags &= ~NqF_CLOSEDSOCKET;
    return true;
}

// ---- accepting and closing ----

// Shuts a descriptor down in both directions and closes it.
void shut_and_close(int &s)
{
    if (s < 0) return;
    shutdown(s, SHUT_RDWR);
    close(s);
    s = -1;
}

// Sends what waits to the accepted connection, then closes it. False when that send failed.
bool close_accepted(NqFILE *fd)
{
    if (!accepted_active(fd)) return true;
    bool ok = send_frame(fd);
    fd->write_bytes = 0;
    shut_and_close(fd->acceptedsocket);
    fd->flags &= ~NqF_ACCEPTEDSOCKET;
    fd->flags |= NqF_CLOSEDACCEPTEDSOCKET;
    fd->read_total = fd->read_bytes = 0;
    return ok;
}

// A new connection starts with empty buffers: nothing read from or written for the previous
// one may reach it. A connection still active is closed first.
bool accept_connection(NqFILE *fd, int *errout)
{
    if (!is_socket(fd)) return false;
    close_accepted(fd);
    int s;
    do {
        s = accept(fd->socket, nullptr, nullptr);
    } while (s < 0 && repeat_after_interrupt());
    if (s < 0) {
        fd->error = NqFileErrorCode(errno, fd->error);
        if (errout) *errout = fd->error;
        return false;
    }
    reset_transfer_state(fd);
    fd->acceptedsocket = s;
    fd->flags |= NqF_ACCEPTEDSOCKET;
    fd->flags &= ~NqF_CLOSEDACCEPTEDSOCKET;
    return true;
}

// GET NqFIA_OpenPort: an accepted connection is handed over to the caller (what waits for it
// is sent first); otherwise the main descriptor.
int hand_over_descriptor(NqFILE *fd)
{
    if (!is_socket(fd)) return -1;
    if (!accepted_active(fd)) return fd->socket;
    send_frame(fd);
    reset_transfer_state(fd);
    fd->flags &= ~NqF_ACCEPTEDSOCKET;
    int s = fd->acceptedsocket;
    fd->acceptedsocket = -1;
    return s;
}

int wait_socket(NqFILE *fd, bool writing, int seconds)
{
    if (!is_socket(fd)) return -1;
    if (!writing && fd->read_bytes < fd->read_total) return 1; // a frame is still being handed out
    long long ms = seconds > 0 ? static_cast<long long>(seconds) * 1000 : 0;
    return wait_ready(active_descriptor(fd), writing, static_cast<int>(std::min<long long>(ms, INT_MAX)));
}

// ---- host names ----

void *host_ip(const char *host)
{
    if (!host) return NqIntToWord(0);
    struct in_addr address {};
    if (inet_aton(host, &address) || resolve_host(host, &address)) return NqIntToWord(address.s_addr);
    return NqIntToWord(0);
}

void *host_by_name(const char *name, int size, char *out)
{
    if (!name || !out || size <= 0) return bool_result(false);
    struct addrinfo hints {
    }, *result = nullptr;
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    if (getaddrinfo(name, nullptr, &hints, &result) != 0 || !result) return bool_result(false);
    NqStrCpy(out, result->ai_canonname ? result->ai_canonname : name, size);
    freeaddrinfo(result);
    return bool_result(true);
}

void *host_by_addr(uint32_t address, int size, char *out)
{
    if (!out || size <= 0) return bool_result(false);
    struct sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = address;
    char host[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<struct sockaddr *>(&addr), sizeof addr, host, sizeof host, nullptr, 0,
                    NI_NAMEREQD) != 0)
        return bool_result(false);
    NqStrCpy(out, host, size);
    return bool_result(true);
}

} // namespace

extern "C" {

bool NqFileSocketOpen(NqFILE *fd, const NqFileSocketArgs *args)
{
    // A failed open leaves -1, never a descriptor number of someone else (0 is stdin).
    fd->socket = -1;
    fd->acceptedsocket = -1;
    fd->tcp_port = 0;
    fd->flags &= ~(NqF_ACCEPTEDSOCKET | NqF_CLOSEDACCEPTEDSOCKET | NqF_NONBLOCKING);
    reset_transfer_state(fd);

    uint16_t port = 0;
    if (!resolve_port(args, &port)) {
        if (args->openport >= 0) close_keeping_errno(args->openport);
        return false;
    }
    const char *mode = args->mode ? args->mode : "";
    if (mode[0] == 'c' || mode[0] == 'w') return open_client(fd, args, port);
    return open_server(fd, args, port);
}

size_t NqFileSocketWrite(NqFILE *fd, const void *buffer, size_t size)
{
    if (!ensure_send_buffers(fd)) return 0;
    const char *p = static_cast<const char *>(buffer);
    size_t left = size;
    while (left > 0) {
        size_t room = static_cast<size_t>(kFrameSize - fd->write_bytes);
        size_t chunk = std::min(left, room);
        memcpy(fd->write_buffer + fd->write_bytes, p, chunk);
        fd->write_bytes += static_cast<int>(chunk);
        p += chunk;
        left -= chunk;
        if (fd->write_bytes == kFrameSize && !send_frame(fd)) return 0;
    }
    return size;
}

size_t NqFileSocketRead(NqFILE *fd, void *buffer, size_t size)
{
    if (fd->flags & active_closed_flag(fd)) NqFAIL(0, "FATAL ERROR, attemp to read dead accepted socket");
    if (buffer == fd->read_buffer) return read_into_scratch(fd, size);
    return read_into(fd, static_cast<char *>(buffer), size);
}

int NqFileSocketFlush(NqFILE *fd)
{
    int waiting = fd->write_bytes;
    if (waiting <= 0) return 0;
    return send_frame(fd) ? waiting : -1;
}

bool NqFileSocketClose(NqFILE *fd, bool deleting)
{
    bool ok = fd->write_bytes > 0 ? send_frame(fd) : true;
    fd->write_bytes = 0;
    if (accepted_active(fd)) {
        shut_and_close(fd->acceptedsocket);
        fd->flags &= ~NqF_ACCEPTEDSOCKET;
        if (deleting) fd->flags |= NqF_CLOSEDACCEPTEDSOCKET;
    }
    shut_and_close(fd->socket);
    if (deleting) fd->flags |= NqF_CLOSEDSOCKET;
    fd->flags &= ~(NqF_SOCKET | NqF_NONBLOCKING);
    fd->read_total = fd->read_bytes = 0;
    return ok;
}

bool NqFileSocketMethod(NqCLASS *, NqOBJ *obj, NqFILE *fd, int method, void *p1, void *p2, void *p3, void **result)
{
    switch (method) {
    // Class methods: the object may be the class itself, so `fd` is not touched.
    case NqFCM_GETHOSTNAME: {
        int size = NqWordToInt(p1);
        char *out = static_cast<char *>(p3);
        bool ok = out && size > 0 && gethostname(out, static_cast<size_t>(size)) == 0;
        if (ok) out[size - 1] = 0;
        *result = bool_result(ok);
        return true;
    }
    case NqFCM_GETHOSTIP: *result = host_ip(static_cast<const char *>(p3)); return true;
    case NqFCM_GETHOSTBYNAME:
        *result = host_by_name(static_cast<const char *>(p1), NqWordToInt(p2), static_cast<char *>(p3));
        return true;
    case NqFCM_GETHOSTBYADDR:
        *result = host_by_addr(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p1)), NqWordToInt(p2),
                               static_cast<char *>(p3));
        return true;
    // Object methods.
    case NqFM_ACCEPTSOCKET: *result = bool_result(accept_connection(fd, static_cast<int *>(p3))); return true;
    case NqFM_CLOSEACCEPTEDSOCKET: *result = bool_result(!is_socket(fd) || close_accepted(fd)); return true;
    case NqFM_WAITSOCKET: *result = NqIntToWord(wait_socket(fd, p1 != nullptr, NqWordToInt(p3))); return true;
    case NqFM_OPEN:
        // An open socket stays as it is: opening it again would leak its descriptor.
        if (!is_socket(fd)) return false;
        *result = obj;
        return true;
    default: return false;
    }
}

bool NqFileSocketAttr(NqFILE *fd, int set, NqTAG *entry, bool *failed)
{
    switch (entry->ident) {
    case NqFIA_NonBlocking:
        if (set) {
            bool on = entry->value != nullptr;
            if (!is_socket(fd) || !set_non_blocking(fd->socket, on)) {
                *failed = true;
                return true;
            }
            fd->flags = on ? (fd->flags | NqF_NONBLOCKING) : (fd->flags & ~NqF_NONBLOCKING);
        } else {
            *static_cast<int *>(entry->value) = is_socket(fd) && is_non_blocking(fd->socket) ? 1 : 0;
        }
        return true;
    case NqFIA_TimeOut:
        if (!set) return false;
        if (!is_socket(fd) || !set_receive_timeout(fd->socket, NqWordToInt(entry->value))) *failed = true;
        return true;
    case NqFIA_OpenPort:
        if (set) return false;
        *static_cast<int *>(entry->value) = hand_over_descriptor(fd);
        return true;
    default: return false;
    }
}

} // extern "C"
