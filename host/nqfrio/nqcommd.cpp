// The host's communication daemon (class 2786): requests, replies and records in our frames over
// TCP, every connection authenticated by a challenge under a shared secret before anything else
// it sends is read (inc/nqfrio/nqcommd.h, inc/nqfrio/nqfriowire.h).
//
// A server keeps the connections that have not yet sent their request in hand, at most
// NqCOMMD_MAXPENDING, each with a deadline, and serves them all at once from one poll, so that a
// peer that sends nothing or rubbish holds up no one. A connection that breaks the protocol is
// closed without a word.
#include "nqfrio/nqcommd.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nqcommdstandin.h"
#include "nqfrio/nqfriopath.h"
#include "nqfrio/nqfriowire.h"
#include "oops/nqattrtable.h"
#include "oops/nqerrdb.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Carries typed frames between a daemon and its clients. In a server, the acceptor thread runs
// serve, which accepts, challenges and checks peers, then queues their sockets as requests or
// links; wait_request and open_data_link take them from there under the Service's mutex and wrap
// them in connection objects. A client goes through connect_to, which answers the challenge, and
// then sends a request or a link token. After that both sides use send_on and read_on, on which
// values, records and file transfers are built. comm_dispatch maps the class's messages to these
// functions.
constexpr size_t kSecretMax = 4096;

// Taken from the monotonic clock, so that setting the system time moves no deadline. 5 s and
// 250,000,000 ns give 5250.
int64_t now_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// One connection in the server's hands before its first request (or data-link token).
struct Pending {
    // Set to -1 when the descriptor is handed to a queue, so that drop then closes nothing.
    int fd = -1;
    uint32_t peer = 0;
    bool authed = false;
    uint8_t nonce[NqFRIO_NONCESIZE];
    // Holds one frame at a time; once the answer has been checked, have goes back to 0 and the
    // next frame overwrites it.
    uint8_t buf[NqFRIO_HEADERSIZE + NqFRIO_MACSIZE];
    size_t have = 0;
    // Fixed when the connection is accepted; neither arriving bytes nor a passed challenge extends
    // it.
    int64_t deadline = 0;
    int32_t request = 0;
    uint8_t token[NqFRIO_TOKENSIZE];
};

// A data link that open_data_link has announced: offer_link accepts a link that brings these bytes
// from this peer address.
struct Token {
    uint8_t bytes[NqFRIO_TOKENSIZE];
    uint32_t peer;
    int64_t deadline;
};

// What the daemon object keeps besides its attributes: the secret, the listening descriptor, and
// the thread that accepts connections, challenges them and reads their first frame. Requests
// and data links that passed the handshake wait in `requests` and `links`.
struct Service {
    std::string secret;
    // Set when the secret came through the attribute; load_secret then leaves the file alone.
    bool secret_given = false;
    // Stays -1 where no server was started, which wait_request and open_data_link check before
    // they wait.
    int listen_fd = -1;
    int timeout_s = 10;
    std::thread acceptor;
    // Atomic because free_service sets it while the acceptor reads it without the mutex.
    std::atomic<bool> stop{false};
    std::mutex mutex;
    // One condition serves new requests, new links and the end of the service. Its waiters look
    // for different things, so it is signalled with notify_all and each waiter tests its own
    // predicate.
    std::condition_variable arrived;
    bool ended = false;           // under mutex
    std::deque<Pending> requests; // under mutex
    std::vector<Pending> links;   // under mutex
    std::vector<Token> tokens;    // under mutex: data links announced and not yet opened
    // Touched by the acceptor thread alone, hence without the mutex.
    std::vector<Pending> pending; // the acceptor's own
};

// Instance data for daemons and connections alike; they are told apart by fd, which is a socket in
// a connection and -1 in a daemon.
struct CommData {
    char *host;
    NqINT port;
    NqINT timeout;
    NqINT server;
    char *bind_address;
    NqINT error;
    Service *service; // the daemon's; NULL in a connection object
    NqINT fd;         // a connection's descriptor, -1 in the daemon
    NqINT peer;       // a connection's peer address (network order)
    // Bounds files in both directions; make_connection copies it from the daemon into each
    // connection.
    NqINT max_file;
    int64_t deadline; // a request's connection: when its reads end, 0 for none
};

// Besides the registration it supplies the class pointer with which make_connection and
// connection_of find an object's data.
NqCLASSREG commd_reg;

CommData *comm_data(NqCLASS *cl, NqOBJ *obj) { return (CommData *)NqCL_IADDR(cl, obj); }

// The secret is taken, never answered: a GET of it finds nothing.
int secret_get(NqCLASS *, NqOBJ *, void *) { return 0; }
int secret_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    CommData *d = comm_data(cl, obj);
    const char *s = *(const char **)v;
    // A missing, empty or overlong secret is refused and the former one stays.
    if (!d->service || !s || !*s || strlen(s) > kSecretMax) return 0;
    d->service->secret = s;
    d->service->secret_given = true;
    return 1;
}

// The Service made here belongs to the object until free_service deletes it. The descriptor starts
// at -1, because 0 is a valid one that would be closed with the object.
void init_comm(NqCLASS *cl, NqOBJ *obj)
{
    CommData *d = comm_data(cl, obj);
    d->service = new Service;
    d->fd = -1;
}

// The range of TimeOut also keeps the conversion to milliseconds within an int: 3600 s are
// 3,600,000 ms. Port 0 lets the system choose a port.
const NqTAGNAME comm_attrs[] = {
    NqField("Host", NqCOMMDA_Host, NqTID_STRING, NqIN(CommData, host)).max_length(NqRENDD_NAMEMAX),
    NqField("Port", NqCOMMDA_Port, NqTID_INTEGER, NqIN(CommData, port)).range(0, 65535),
    NqField("TimeOut", NqCOMMDA_TimeOut, NqTID_INTEGER, NqIN(CommData, timeout)).range(1, 3600).unit("s"),
    NqField("Server", NqCOMMDA_Server, NqTID_BOOLEAN, NqIN(CommData, server)),
    NqField("BindAddress", NqCOMMDA_BindAddress, NqTID_STRING, NqIN(CommData, bind_address)).max_length(63),
    NqAccess("Secret", NqCOMMDA_Secret, NqTID_STRING, secret_get, secret_set).hidden(),
    NqField("MaxFile", NqCOMMDA_MaxFile, NqTID_INTEGER, NqIN(CommData, max_file)).range(0, NqCOMMD_MAXFILE).unit("B"),
    NqField("Error", NqRA_Error, NqTID_INTEGER, NqIN(CommData, error)).readonly().hidden(),
    NqTAGNAME{},
};
// Positional, so it must follow the order of CommData's fields. Without a BindAddress of its own a
// server listens on the loopback address.
const CommData comm_defaults = {nullptr, 0, 10, 0, (char *)"127.0.0.1", 0, nullptr, -1, 0, NqCOMMD_MAXFILE, 0};
const NqATTRCLASS comm_class = {comm_attrs, &comm_defaults, "CommDaemon", init_comm, nullptr, nullptr};

struct ErrorText {
    NqINT code;
    const char *text;
};
// Each text is entered in the error database at registration, unless the database already answers
// for its code.
const ErrorText error_texts[] = {
    {NqCOMMDERR_CONNECT, "Cannot connect to the render daemon"},
    {NqCOMMDERR_AUTH, "The peer failed the authentication"},
    {NqCOMMDERR_FRAME, "The peer sent a frame the protocol does not allow"},
    {NqCOMMDERR_TIMEOUT, "The peer did not answer in time"},
    {NqCOMMDERR_CLOSED, "The peer closed the connection"},
    {NqCOMMDERR_SOCKET, "Socket error"},
    {NqCOMMDERR_ENDED, "The communication service has ended"},
    {NqCOMMDERR_SECRET, "No usable shared secret (\"rendd.secret\" in the user folder, mode 0600)"},
    {NqCOMMDERR_NAME, "The file name leads outside the proxy directory"},
    {NqCOMMDERR_FILE, "The file cannot be transferred"},
};

// Answers NULL so that a message can record its error and return in one statement. Functions with
// another result type write it as fail(d, code), false or fail(d, code), -1.
void *fail(CommData *d, NqINT code)
{
    if (d) d->error = code;
    return NULL;
}

// Takes the descriptor by reference and resets it, so a second call cannot close a number the
// system has given to something else since.
void close_fd(int &fd)
{
    if (fd >= 0) close(fd);
    fd = -1;
}

bool set_blocking(int fd, bool blocking)
{
    // The present flags are read first so that the others survive the change.
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    flags = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    return fcntl(fd, F_SETFL, flags) == 0;
}

// ---- the secret ----

bool load_secret(Service *s)
{
    if (s->secret_given) return true;
    char name[1024];
    NqAppConfigUserFileName(commd_reg.app, name, (char *)"", (char *)"rendd.secret");
    struct stat st;
    // lstat does not follow a symbolic link, so a link fails the regular-file test below instead
    // of being judged by its target.
    if (lstat(name, &st) != 0) {
        // A secret is made just when the file does not exist; with any other error nothing is
        // created or overwritten.
        if (errno != ENOENT) return false;
        uint8_t raw[32];
        if (RAND_bytes(raw, sizeof raw) != 1) return false;
        char hex[65];
        // Each byte becomes two digits, 10 giving "0a". Each snprintf also writes a terminator
        // that the next one overwrites, which is why 32 bytes need 65 characters.
        for (int i = 0; i < 32; i++) snprintf(hex + 2 * i, 3, "%02x", raw[i]);
        // Written before it is used: a secret that could not be stored would be unknown to the
        // clients that read this file.
        if (!NqWriteFileWhole(name, hex, 64, NqWRITE_PRIVATE)) return false;
        s->secret.assign(hex, 64);
        return true;
    }
    // Only a regular file of the user's own that no one else may read holds the secret.
    if (!S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || st.st_uid != geteuid()) return false;
    size_t size = 0;
    char *text = (char *)NqReadFileWhole(name, kSecretMax, &size);
    if (!text) return false;
    // Copied by length before the buffer goes back; the buffer is one byte longer than the text,
    // hence size + 1 below.
    std::string secret(text, size);
    NqFreeMem(text, size + 1);
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
    // A file of nothing but line ends counts as no secret.
    if (secret.empty()) return false;
    s->secret = secret;
    return true;
}

// HMAC-SHA256 of the nonce under the secret. The client sends it and the server computes the same
// value to compare, so the secret itself does not cross the connection. The caller's mac must have
// room for NqFRIO_MACSIZE bytes.
void answer_for(const std::string &secret, const uint8_t *nonce, uint8_t *mac)
{
    unsigned int len = NqFRIO_MACSIZE;
    HMAC(EVP_sha256(), secret.data(), (int)secret.size(), nonce, NqFRIO_NONCESIZE, mac, &len);
}

// ---- frames on a blocking connection ----

bool send_all(int fd, const uint8_t *p, size_t n)
{
    while (n) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would by default end the process.
        ssize_t k = send(fd, p, n, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        // send may take just part of the data: after 400 of 1000 bytes the loop goes on with the
        // remaining 600.
        p += k, n -= (size_t)k;
    }
    return true;
}

bool send_frame(int fd, int32_t type, const uint8_t *payload, size_t n)
{
    // Header and payload are joined in one buffer, so a small frame is handed to the socket in one
    // call. The payload may be NULL when n is 0.
    std::vector<uint8_t> frame(NqFRIO_HEADERSIZE + n);
    nqfrio::put_header(frame.data(), type, (uint32_t)n);
    if (n) memcpy(frame.data() + NqFRIO_HEADERSIZE, payload, n);
    return send_all(fd, frame.data(), frame.size());
}

// Reads n bytes before the deadline; the error code on failure.
NqINT recv_all(int fd, uint8_t *p, size_t n, int64_t deadline)
{
    while (n) {
        // Worked out anew in each round, so the deadline covers the whole read and a peer cannot
        // stretch it by sending single bytes.
        const int64_t left = deadline - now_ms();
        if (left <= 0) return NqCOMMDERR_TIMEOUT;
        struct pollfd pfd = {fd, POLLIN, 0};
        int r = poll(&pfd, 1, (int)(left > 1000000 ? 1000000 : left));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return NqCOMMDERR_SOCKET;
        if (r == 0) return NqCOMMDERR_TIMEOUT;
        ssize_t k = recv(fd, p, n, 0);
        if (k < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (k < 0) return NqCOMMDERR_SOCKET;
        // recv answers 0 when the peer has closed its side; here that means the data ended before
        // n bytes came.
        if (k == 0) return NqCOMMDERR_CLOSED;
        p += k, n -= (size_t)k;
    }
    return 0;
}

// One frame of the type expected, its payload at most `most` bytes; the error code on failure.
NqINT recv_frame(int fd, int32_t expected, uint32_t most, int timeout_s, std::vector<uint8_t> *payload,
                 int64_t until = 0)
{
    // One deadline covers header and payload together.
    int64_t deadline = now_ms() + (int64_t)timeout_s * 1000;
    // An until of 0 means no further limit; otherwise the earlier moment wins. With a time-out of
    // 10 s and 4 s left until then, the read gets 4 s.
    if (until && until < deadline) deadline = until;
    uint8_t header[NqFRIO_HEADERSIZE];
    if (NqINT e = recv_all(fd, header, sizeof header, deadline)) return e;
    int32_t type;
    uint32_t length;
    // The length is judged before the payload is resized, so a peer cannot have memory reserved by
    // merely announcing a huge frame.
    if (!nqfrio::read_header(header, most, &type, &length) || type != expected) return NqCOMMDERR_FRAME;
    payload->resize(length);
    return length ? recv_all(fd, payload->data(), length, deadline) : 0;
}

// ---- the server's connections in hand ----

void drop(Pending &p) { close_fd(p.fd); }

// Accepts what waits on the listening socket: each new connection gets its challenge. false
// when accepting fails for a reason that lasts (no descriptors or memory left).
bool accept_new(Service *s)
{
    // Runs until accept4 fails. The listening socket is non-blocking, so an empty queue ends the
    // loop with EAGAIN, which counts as success.
    for (;;) {
        struct sockaddr_in from;
        socklen_t len = sizeof from;
        int fd = accept4(s->listen_fd, (struct sockaddr *)&from, &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return !(errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM);
        // A surplus connection is accepted and closed at once; left in the listening queue, it
        // would keep waking poll.
        if (s->pending.size() >= NqCOMMD_MAXPENDING) {
            close(fd);
            continue;
        }
        int one = 1;
        // Turns off the delay TCP may put on small segments, since most of the handshake consists
        // of short frames.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Pending p;
        p.fd = fd;
        p.peer = from.sin_addr.s_addr;
        p.deadline = now_ms() + (int64_t)s->timeout_s * 1000;
        uint8_t frame[NqFRIO_HEADERSIZE + NqFRIO_NONCESIZE];
        nqfrio::put_header(frame, NqFRIOT_CHALLENGE, NqFRIO_NONCESIZE);
        // Without fresh random bytes there is no challenge to check an answer against, so the
        // connection is given up.
        if (RAND_bytes(p.nonce, NqFRIO_NONCESIZE) != 1) {
            close(fd);
            continue;
        }
        memcpy(frame + NqFRIO_HEADERSIZE, p.nonce, NqFRIO_NONCESIZE);
        // A fresh socket's buffer takes the challenge at once; one that does not is closed.
        if (send(fd, frame, sizeof frame, MSG_NOSIGNAL | MSG_DONTWAIT) != (ssize_t)sizeof frame) {
            close(fd);
            continue;
        }
        s->pending.push_back(p);
    }
}

// A data link whose token was announced to the same peer is handed to the waiting request.
void offer_link(Service *s, Pending &p)
{
    // open_data_link adds and removes tokens and links under the same mutex.
    std::lock_guard<std::mutex> lock(s->mutex);
    for (const Token &t : s->tokens)
        if (t.peer == p.peer && CRYPTO_memcmp(t.bytes, p.token, sizeof t.bytes) == 0) {
            // The copy in links now owns the descriptor; p gives it up so that serve does not
            // close it. Without a matching token p keeps it, and serve closes the link.
            s->links.push_back(p);
            p.fd = -1;
            s->arrived.notify_all();
            return;
        }
}

// Takes what a connection in hand sent; false when it is done with (handed on or to be closed).
bool advance(Service *s, Pending &p)
{
    for (;;) {
        // The header alone is wanted first; once it is complete its length is added. Each pass
        // either reads on towards need or handles a complete frame.
        size_t need = NqFRIO_HEADERSIZE;
        int32_t type = 0;
        uint32_t length = 0;
        if (p.have >= NqFRIO_HEADERSIZE) {
            // Before the answer only an answer is read; after it a request or a data-link token.
            const uint32_t most = p.authed ? NqFRIO_TOKENSIZE : NqFRIO_MACSIZE;
            if (!nqfrio::read_header(p.buf, most, &type, &length)) return false;
            if (!p.authed ? (type != NqFRIOT_ANSWER || length != NqFRIO_MACSIZE)
                          : !((type == NqFRIOT_REQUEST && length == 4) ||
                              (type == NqFRIOT_LINK && length == NqFRIO_TOKENSIZE)))
                return false;
            need += length;
        }
        if (p.have < need) {
            // Asks for no more than the present frame lacks, so that bytes sent after the request
            // stay in the socket for the connection object that reads them later.
            ssize_t k = recv(p.fd, p.buf + p.have, need - p.have, 0);
            // Nothing to read at the moment keeps the connection in hand; have remembers how far
            // the frame has come until the next poll.
            if (k < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            if (k == 0) return false;
            p.have += (size_t)k;
            continue;
        }
        const uint8_t *payload = p.buf + NqFRIO_HEADERSIZE;
        if (!p.authed) {
            uint8_t expected[NqFRIO_MACSIZE];
            answer_for(s->secret, p.nonce, expected);
            // CRYPTO_memcmp takes equally long wherever the first difference lies, so timing does
            // not tell how much of an answer was right.
            if (CRYPTO_memcmp(expected, payload, NqFRIO_MACSIZE) != 0) return false;
            // The same buffer now serves the second frame, which may be a request or a data-link
            // token.
            p.authed = true;
            p.have = 0;
            continue;
        }
        // The socket leaves the poll loop here, and the code that takes it over expects send to
        // block.
        set_blocking(p.fd, true);
        if (type == NqFRIOT_REQUEST) {
            nqfrio::decode_int(payload, 4, &p.request);
            std::lock_guard<std::mutex> lock(s->mutex);
            s->requests.push_back(p);
            // Cleared after the copy was queued: the queue owns the descriptor now, and the false
            // returned below makes serve drop p.
            p.fd = -1;
            s->arrived.notify_all();
        } else {
            memcpy(p.token, payload, NqFRIO_TOKENSIZE);
            offer_link(s, p);
        }
        return false;
    }
}

// The acceptor: serves the listening socket and the connections in hand until the object goes.
// While accepting fails for a lasting reason it waits, 100 ms at first and twice as long each
// time up to 5 s, and tells it once.
void serve(Service *s)
{
    int backoff_ms = 0;
    int64_t listen_again = 0;
    while (!s->stop) {
        const int64_t now = now_ms();
        // Expired connections go before the poll set is built, so the set matches the list index
        // by index.
        for (auto it = s->pending.begin(); it != s->pending.end();)
            if (it->deadline <= now) {
                drop(*it);
                it = s->pending.erase(it);
            } else {
                ++it;
            }
        std::vector<struct pollfd> fds;
        // A negative descriptor is ignored by poll. The entry remains during a back-off, so the
        // listener is at index 0 and pending connection i at i + 1 in either case.
        fds.push_back({now >= listen_again ? s->listen_fd : -1, POLLIN, 0});
        for (const Pending &p : s->pending) fds.push_back({p.fd, POLLIN, 0});
        // The 50 ms limit bounds how late an idle loop notices stop, an expired deadline or the
        // end of a back-off.
        int r = poll(fds.data(), (nfds_t)fds.size(), 50);
        if (r <= 0) continue;
        std::vector<Pending> keep;
        for (size_t i = 0; i < s->pending.size(); i++) {
            Pending &p = s->pending[i];
            // Any event counts, errors and hang-ups included; advance finds out which when it
            // reads.
            if (fds[i + 1].revents == 0 || advance(s, p))
                keep.push_back(p);
            else
                drop(p);
        }
        s->pending.swap(keep);
        if (!(fds[0].revents & POLLIN)) continue;
        // Accepting comes after the connections in hand were served, because it appends entries
        // that have no place in this round's fds.
        if (accept_new(s)) {
            backoff_ms = 0;
            continue;
        }
        // A back-off of 0 marks the first failure of a series, the one that is reported; a
        // successful round resets it.
        if (!backoff_ms) {
            NqErrPos(__FILE__, __LINE__);
            Nq_Error("The communication daemon cannot accept connections (%s); it tries again", strerror(errno));
        }
        // The waits run 100, 200, 400, 800, 1600, 3200 and then 5000 ms. Connections already in
        // hand are served meanwhile.
        backoff_ms = backoff_ms ? (backoff_ms * 2 > 5000 ? 5000 : backoff_ms * 2) : 100;
        listen_again = now_ms() + backoff_ms;
    }
    for (Pending &p : s->pending) drop(p);
    s->pending.clear();
}

// A connection object for a descriptor that has passed the handshake.
NqOBJ *make_connection(CommData *from, int fd, uint32_t peer)
{
    // The descriptor passes to this function whatever happens: it ends up in the new object or is
    // closed. Server is not among the attributes given, so the new object starts no listener.
    NqOBJ *conn = NqObjectCreate(NqCLID_COMMD, NqCOMMDA_TimeOut, NqIntToWord(from->timeout), NqCOMMDA_MaxFile,
                                 NqIntToWord(from->max_file), NqTAG_END);
    if (!conn) {
        close(fd);
        return (NqOBJ *)fail(from, NqCOMMDERR_SOCKET);
    }
    CommData *c = comm_data(commd_reg.cl, conn);
    c->fd = fd;
    c->peer = (NqINT)peer;
    // Bounds a blocking send: when the peer stops reading, send_all fails after the time-out
    // instead of hanging.
    struct timeval tv = {from->timeout, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return conn;
}

// Requests handed to servers, by type, for tests (nqcommdstandin.h).
std::mutex requests_mutex;
// Made at the first call, so no order of static initialisation matters. The callers hold
// requests_mutex while they use the map.
std::map<NqINT, int> &requests_seen()
{
    static std::map<NqINT, int> seen;
    return seen;
}
void count_request(NqINT type)
{
    std::lock_guard<std::mutex> lock(requests_mutex);
    requests_seen()[type]++;
}

// Blocks without a time limit until the acceptor queues a request or the service is ended, then
// turns the queued socket into a connection object. The request's type is returned through type,
// which may be NULL.
void *wait_request(CommData *d, NqINT *type)
{
    Service *s = d->service;
    if (!d->server || s->listen_fd < 0) return fail(d, NqCOMMDERR_ENDED);
    std::unique_lock<std::mutex> lock(s->mutex);
    s->arrived.wait(lock, [s] { return s->ended || !s->requests.empty(); });
    // The end takes precedence over requests still queued; free_service closes those.
    if (s->ended) return fail(d, NqCOMMDERR_ENDED);
    Pending p = s->requests.front();
    s->requests.pop_front();
    // Released before the object is made, so the acceptor can go on queueing meanwhile.
    lock.unlock();
    if (type) *type = p.request;
    count_request(p.request);
    // With a time-out of 10 s, the deadline set below ends this connection's reads 30 s from now.
    NqOBJ *conn = make_connection(d, p.fd, p.peer);
    // What belongs to one request arrives within a few time-outs, however slowly it drips in.
    if (conn) comm_data(commd_reg.cl, conn)->deadline = now_ms() + (int64_t)d->timeout * 3000;
    return conn;
}

// Announces a data link on the request's connection and waits for the client to open it.
void *open_data_link(CommData *d, CommData *conn)
{
    Service *s = d->service;
    if (!d->server || !conn || conn->fd < 0 || s->listen_fd < 0) return fail(d, NqCOMMDERR_ENDED);
    Token t;
    if (RAND_bytes(t.bytes, sizeof t.bytes) != 1) return fail(d, NqCOMMDERR_SOCKET);
    // The link has to come from the address that made the request; offer_link compares the two.
    t.peer = (uint32_t)conn->peer;
    t.deadline = now_ms() + (int64_t)d->timeout * 1000;
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        // Listed before it is sent: a quick client could otherwise open its link before offer_link
        // knew the token.
        s->tokens.push_back(t);
    }
    // Sent without the mutex, because a slow peer may hold up the send for a whole time-out and
    // the acceptor needs the mutex.
    const bool sent = send_frame(conn->fd, NqFRIOT_TOKEN, t.bytes, sizeof t.bytes);
    std::unique_lock<std::mutex> lock(s->mutex);
    auto mine = [&t](const Pending &p) { return CRYPTO_memcmp(p.token, t.bytes, sizeof t.bytes) == 0; };
    if (sent)
        s->arrived.wait_for(lock, std::chrono::milliseconds((int64_t)d->timeout * 1000),
                            [&] { return s->ended || std::any_of(s->links.begin(), s->links.end(), mine); });
    // The token is withdrawn whether or not a link came, so one that arrives later finds no match
    // and is closed.
    for (auto it = s->tokens.begin(); it != s->tokens.end(); ++it)
        if (CRYPTO_memcmp(it->bytes, t.bytes, sizeof t.bytes) == 0) {
            s->tokens.erase(it);
            break;
        }
    // Searched whatever the wait answered, so that a link handed over just as the time ran out is
    // still used.
    auto found = std::find_if(s->links.begin(), s->links.end(), mine);
    if (found == s->links.end())
        return fail(d, !sent ? NqCOMMDERR_CLOSED : s->ended ? NqCOMMDERR_ENDED : NqCOMMDERR_TIMEOUT);
    Pending link = *found;
    s->links.erase(found);
    lock.unlock();
    return make_connection(d, link.fd, link.peer);
}

bool start_server(CommData *d)
{
    Service *s = d->service;
    // The secret must be there before the acceptor starts, since advance checks answers with it.
    if (!load_secret(s)) return fail(d, NqCOMMDERR_SECRET), false;
    struct sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)d->port);
    // Takes a numeric IPv4 address; a host name is not resolved here.
    if (inet_pton(AF_INET, d->bind_address ? d->bind_address : "127.0.0.1", &addr.sin_addr) != 1)
        return fail(d, NqCOMMDERR_SOCKET), false;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(d, NqCOMMDERR_SOCKET), false;
    int one = 1;
    // Lets a restarted daemon bind its port while old connections on it are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    socklen_t len = sizeof addr;
    if (bind(fd, (struct sockaddr *)&addr, sizeof addr) != 0 || listen(fd, 128) != 0 ||
        getsockname(fd, (struct sockaddr *)&addr, &len) != 0) {
        close(fd);
        return fail(d, NqCOMMDERR_SOCKET), false;
    }
    // These fields are set before the thread starts, because serve and accept_new read them
    // without the mutex.
    s->listen_fd = fd;
    s->timeout_s = d->timeout;
    // getsockname has put the real port into addr, so a server created with port 0 shows the
    // chosen one in its Port attribute.
    d->port = ntohs(addr.sin_port);
    s->acceptor = std::thread(serve, s);
    return true;
}

// ---- the client side ----

int connect_to(CommData *d)
{
    if (!d->host || !*d->host) return fail(d, NqCOMMDERR_CONNECT), -1;
    struct sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)d->port);
    // A numeric address is used as it stands; anything else is looked up, and the first IPv4
    // address found is the one tried.
    if (inet_pton(AF_INET, d->host, &addr.sin_addr) != 1) {
        struct addrinfo hints, *found = NULL;
        memset(&hints, 0, sizeof hints);
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        if (getaddrinfo(d->host, NULL, &hints, &found) != 0 || !found) return fail(d, NqCOMMDERR_CONNECT), -1;
        addr.sin_addr = ((struct sockaddr_in *)found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    // Non-blocking so that the connect can be given the object's time-out instead of the system's
    // own.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(d, NqCOMMDERR_SOCKET), -1;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(fd, (struct sockaddr *)&addr, sizeof addr) != 0) {
        struct pollfd pfd = {fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        // A socket becomes writable when the connect fails as well as when it succeeds, so
        // SO_ERROR is what tells the outcome.
        if (errno != EINPROGRESS || poll(&pfd, 1, d->timeout * 1000) != 1 ||
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            close(fd);
            return fail(d, NqCOMMDERR_CONNECT), -1;
        }
    }
    set_blocking(fd, true);
    std::vector<uint8_t> nonce;
    if (NqINT e = recv_frame(fd, NqFRIOT_CHALLENGE, NqFRIO_NONCESIZE, d->timeout, &nonce)) {
        close(fd);
        return fail(d, e), -1;
    }
    // recv_frame bounds the length from above, so a shorter nonce has to be refused here;
    // answer_for reads the full size.
    if (nonce.size() != NqFRIO_NONCESIZE) {
        close(fd);
        return fail(d, NqCOMMDERR_FRAME), -1;
    }
    uint8_t mac[NqFRIO_MACSIZE];
    answer_for(d->service->secret, nonce.data(), mac);
    if (!send_frame(fd, NqFRIOT_ANSWER, mac, sizeof mac)) {
        close(fd);
        return fail(d, NqCOMMDERR_CLOSED), -1;
    }
    // The server sends no verdict on the answer. A wrong secret shows later, when the connection
    // turns out to be closed.
    return fd;
}

// The client's way to a connection: authenticate, then send the request's type as the first frame.
// Each call makes a new TCP connection, which the returned object owns.
void *open_request(CommData *d, NqINT request)
{
    if (!load_secret(d->service)) return fail(d, NqCOMMDERR_SECRET);
    int fd = connect_to(d);
    if (fd < 0) return NULL;
    uint8_t payload[4];
    // Lowest byte first, whatever the machine's own order: request 258 is sent as 2, 1, 0, 0.
    for (int i = 0; i < 4; i++) payload[i] = (uint8_t)((uint32_t)request >> (8 * i));
    if (!send_frame(fd, NqFRIOT_REQUEST, payload, 4)) {
        close(fd);
        return fail(d, NqCOMMDERR_CLOSED);
    }
    // The peer address is needed on the server's side alone, to match data links, so a client
    // leaves it 0.
    return make_connection(d, fd, 0);
}

// Counterpart of open_data_link: the token is read from the request's connection, then a second
// connection is opened and authenticated, and its first frame returns the token in place of a
// request.
void *open_link(CommData *d, CommData *conn)
{
    std::vector<uint8_t> token;
    if (NqINT e = recv_frame(conn->fd, NqFRIOT_TOKEN, NqFRIO_TOKENSIZE, conn->timeout, &token)) return fail(d, e);
    if (token.size() != NqFRIO_TOKENSIZE) return fail(d, NqCOMMDERR_FRAME);
    if (!load_secret(d->service)) return fail(d, NqCOMMDERR_SECRET);
    int fd = connect_to(d);
    if (fd < 0) return NULL;
    if (!send_frame(fd, NqFRIOT_LINK, token.data(), token.size())) {
        close(fd);
        return fail(d, NqCOMMDERR_CLOSED);
    }
    return make_connection(d, fd, 0);
}

// ---- records and values on a connection ----

void *send_on(CommData *c, int32_t type, const std::vector<uint8_t> &payload)
{
    // Covers the NULL that connection_of gives for a wrong object as well as a daemon, which has
    // no descriptor.
    if (!c || c->fd < 0) return NULL;
    if (!send_frame(c->fd, type, payload.data(), payload.size())) return fail(c, NqCOMMDERR_CLOSED);
    // A plain sign of success, not a pointer to anything.
    return (void *)1;
}

bool read_on(CommData *c, int32_t type, std::vector<uint8_t> *payload)
{
    if (!c || c->fd < 0) return false;
    // Both limits apply: the time-out for this frame and, on a connection from wait_request, the
    // deadline for everything it reads. Once that deadline has passed, each further read fails as
    // timed out.
    if (NqINT e = recv_frame(c->fd, type, NqFRIO_MAXPAYLOAD, c->timeout, payload, c->deadline))
        return fail(c, e), false;
    return true;
}

// Lowest byte first, as in open_request. The cast to unsigned keeps the shift well defined for
// negative values; -1 becomes four bytes of 255.
std::vector<uint8_t> int_payload(int32_t v)
{
    std::vector<uint8_t> p(4);
    for (int i = 0; i < 4; i++) p[(size_t)i] = (uint8_t)((uint32_t)v >> (8 * i));
    return p;
}

void *read_int(CommData *c, int32_t type, NqINT *out)
{
    std::vector<uint8_t> p;
    int32_t v;
    if (!read_on(c, type, &p)) return NULL;
    if (!nqfrio::decode_int(p.data(), p.size(), &v)) return fail(c, NqCOMMDERR_FRAME);
    // The frame has been consumed even if the caller wants no value, so the next read starts at
    // the next frame.
    if (out) *out = v;
    return (void *)1;
}

// The decoder is a template argument, so one body serves every record type. Unlike read_int it
// needs a place for the result and reads nothing without one.
template <typename R, bool (*Decode)(const uint8_t *, size_t, R *)>
void *read_record(CommData *c, int32_t type, R *out)
{
    std::vector<uint8_t> p;
    if (!out || !read_on(c, type, &p)) return NULL;
    if (!Decode(p.data(), p.size(), out)) return fail(c, NqCOMMDERR_FRAME);
    return (void *)1;
}

// ---- file transfers over a data link ----
//
// Upload: NAME, INT size, DATA pieces, then the receiver's REPLY (0 when the file is in place).
// Download: NAME, then the sender's REPLY (0 when it sends), INT size and the DATA pieces.

constexpr size_t kPiece = 60000;

// Files that peers name are kept in "temp" under the user's folder; uploads and downloads resolve
// their names against it.
std::string proxy_dir()
{
    char dir[1024];
    NqAppConfigUserFileName(commd_reg.app, dir, (char *)"temp", (char *)"");
    return dir;
}

bool send_int(CommData *c, int32_t type, int32_t v) { return send_on(c, type, int_payload(v)) != NULL; }

// The name buffer must hold NqRENDD_NAMEMAX + 1 characters, as both callers declare it.
bool read_name(CommData *c, char *name)
{
    std::vector<uint8_t> p;
    if (!read_on(c, NqFRIOT_NAME, &p)) return false;
    if (!nqfrio::decode_name(p.data(), p.size(), name)) return fail(c, NqCOMMDERR_FRAME), false;
    return true;
}

// Reads `size` bytes in DATA pieces into the stream (NULL: reads them only).
bool read_pieces(CommData *c, FILE *out, int64_t size)
{
    while (size > 0) {
        std::vector<uint8_t> p;
        if (!read_on(c, NqFRIOT_DATA, &p)) return false;
        // An empty piece would bring the loop no nearer to its end, and one larger than the rest
        // would exceed the announced size; both break the protocol. A size of 0 expects no piece.
        if (p.empty() || (int64_t)p.size() > size) return fail(c, NqCOMMDERR_FRAME), false;
        if (out && fwrite(p.data(), 1, p.size(), out) != p.size()) return fail(c, NqCOMMDERR_FILE), false;
        size -= (int64_t)p.size();
    }
    return true;
}

bool send_pieces(CommData *c, int fd, int64_t size)
{
    std::vector<uint8_t> piece(kPiece);
    while (size > 0) {
        // A file of 130,000 bytes goes out as pieces of 60,000, 60,000 and 10,000.
        const size_t want = (size_t)(size < (int64_t)kPiece ? size : (int64_t)kPiece);
        ssize_t k = read(fd, piece.data(), want);
        if (k < 0 && errno == EINTR) continue;
        // End of file before size bytes is a failure, since the receiver has been told the size
        // and waits for the rest.
        if (k <= 0) return fail(c, NqCOMMDERR_FILE), false;
        // send_on sends the whole vector, so it is cut to what was read and widened again for the
        // next read.
        piece.resize((size_t)k);
        if (!send_on(c, NqFRIOT_DATA, piece)) return false;
        piece.resize(kPiece);
        size -= k;
    }
    return true;
}

// The size of an open regular file within the bound, or -1.
int64_t file_size(int fd, int64_t most)
{
    struct stat st;
    // Judged on the open descriptor, so the answer holds for the file that will be read even if
    // its name is given to another. A failed open may be passed in as it is.
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > most) return -1;
    return st.st_size;
}

// Receives the file a peer sends into `path` through the one write path; the error code or 0.
NqINT receive_file(CommData *c, const char *path, int32_t size)
{
    NqWRITEFILE *w = NqWriteFileBegin(path, NqWRITE_TARGETMODE);
    FILE *out = w ? NqWriteFileStream(w) : NULL;
    // Without a stream the pieces are still read, which keeps the connection in step for the
    // reply; the test of out then makes the transfer fail.
    const bool ok = read_pieces(c, out, size) && out;
    if (w && NqWriteFileEnd(w, ok)) return 0;
    return c->error ? c->error : NqCOMMDERR_FILE;
}

void *daemon_upload(CommData *c)
{
    char name[NqRENDD_NAMEMAX + 1], path[2048];
    NqINT size = -1;
    // Name and size come in the order in which client_upload sends them.
    if (!read_name(c, name) || !read_int(c, NqFRIOT_INT, &size)) return NULL;
    const std::string dir = proxy_dir();
    NqINT code = 0;
    if (size < 0 || size > c->max_file)
        code = NqCOMMDERR_FILE;
    else if (!NqFrioNameInside(dir.c_str(), name, path, sizeof path, NULL))
        code = NqCOMMDERR_NAME;
    if (code) {
        // Nothing of a refused file is kept; the peer learns why.
        send_int(c, NqFRIOT_REPLY, code);
        return fail(c, code);
    }
    code = receive_file(c, path, size);
    // Sent after the file was finished, so a reply of 0 tells the client that it is in place.
    send_int(c, NqFRIOT_REPLY, code);
    return code ? fail(c, code) : (void *)1;
}

void *daemon_download(CommData *c)
{
    char name[NqRENDD_NAMEMAX + 1], path[2048];
    const char *relative = NULL;
    if (!read_name(c, name)) return NULL;
    const std::string dir = proxy_dir();
    if (!NqFrioNameInside(dir.c_str(), name, path, sizeof path, &relative)) {
        send_int(c, NqFRIOT_REPLY, NqCOMMDERR_NAME);
        return fail(c, NqCOMMDERR_NAME);
    }
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; file_size then refuses
    // what is not a regular file.
    const int fd = NqFrioOpenInside(dir.c_str(), relative, O_RDONLY | O_NONBLOCK);
    const int64_t size = file_size(fd, c->max_file);
    // A failed open, a file that is not regular and one over the limit all end here with the same
    // code.
    if (size < 0) {
        if (fd >= 0) close(fd);
        send_int(c, NqFRIOT_REPLY, NqCOMMDERR_FILE);
        return fail(c, NqCOMMDERR_FILE);
    }
    // The && chain keeps the order client_download reads in, and stops at the first send that
    // fails.
    const bool ok =
        send_int(c, NqFRIOT_REPLY, 0) && send_int(c, NqFRIOT_INT, (int32_t)size) && send_pieces(c, fd, size);
    close(fd);
    return ok ? (void *)1 : NULL;
}

void *client_upload(CommData *c, const NqCOMMDXFER *x)
{
    if (!x || !x->remote || !x->local) return NULL;
    const int fd = open(x->local, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int64_t size = file_size(fd, c->max_file);
    // When the local file is missing or too large, nothing is sent, not even the name.
    bool ok = size >= 0 && send_on(c, NqFRIOT_NAME, std::vector<uint8_t>(x->remote, x->remote + strlen(x->remote))) &&
              send_int(c, NqFRIOT_INT, (int32_t)size) && send_pieces(c, fd, size);
    if (fd >= 0) close(fd);
    NqINT code = -1;
    ok = ok && read_int(c, NqFRIOT_REPLY, &code) && code == 0;
    // The reason is taken from the peer's reply if it gave one, else from the connection's own
    // error, else it is a file error. The initial -1 stands for no reply.
    return ok ? (void *)1 : fail(c, code > 0 ? code : c->error ? c->error : NqCOMMDERR_FILE);
}

void *client_download(CommData *c, const NqCOMMDXFER *x)
{
    if (!x || !x->remote || !x->local) return NULL;
    NqINT code = -1, size = -1;
    if (!send_on(c, NqFRIOT_NAME, std::vector<uint8_t>(x->remote, x->remote + strlen(x->remote))) ||
        !read_int(c, NqFRIOT_REPLY, &code))
        return NULL;
    // After a refusal the daemon sends neither size nor pieces, so reading stops here.
    if (code != 0) return fail(c, code);
    // The announced size is checked before any local file is begun.
    if (!read_int(c, NqFRIOT_INT, &size) || size < 0 || size > c->max_file) return fail(c, NqCOMMDERR_FRAME);
    code = receive_file(c, x->local, size);
    return code ? fail(c, code) : (void *)1;
}

// Checks the kind of an object passed in a message before its data is touched. A daemon passes
// too, so the callers also look at fd.
CommData *connection_of(void *obj)
{
    if (!obj || !NqObjectIsOfKind((NqOBJ *)obj, NqCLID_COMMD)) return NULL;
    return comm_data(commd_reg.cl, (NqOBJ *)obj);
}

// Wakes the threads in wait_request and open_data_link, which then report the end. The acceptor
// and the listening socket stay until free_service.
void end_service(CommData *d)
{
    Service *s = d->service;
    std::lock_guard<std::mutex> lock(s->mutex);
    s->ended = true;
    s->arrived.notify_all();
}

void free_service(CommData *d)
{
    Service *s = d->service;
    if (!s) return;
    // The acceptor uses the listening socket and the Service, so it is stopped and joined before
    // either goes. It closes its own pending connections as it ends.
    s->stop = true;
    if (s->acceptor.joinable()) s->acceptor.join();
    close_fd(s->listen_fd);
    // Requests and links that nobody fetched still own their descriptors.
    for (Pending &p : s->requests) drop(p);
    for (Pending &p : s->links) drop(p);
    delete s;
    d->service = NULL;
}

// Most connection messages take the connection in p1 and the value or its destination in p3; END
// and DATALINK take the connection itself in p3.
void *comm_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *made = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &comm_class);
        if (!made) return NULL;
        CommData *d = comm_data(cl, made);
        // Started after the attributes were applied, since it needs the port, bind address,
        // time-out and secret.
        if (d->server && !start_server(d)) {
            NqErrPos(__FILE__, __LINE__);
            Nq_Error("The communication daemon cannot listen on port %d: %s", (int)d->port,
                     d->error == NqCOMMDERR_SECRET ? "no usable shared secret" : strerror(errno));
            NqObjectDelete(made);
            return NULL;
        }
        return made;
    }
    // A copy would share the descriptor and the Service, and both objects would release them.
    case NqRM_COPY: NqFAIL(NULL, "A communication daemon cannot be copied");
    case NqRM_DELETE: {
        CommData *d = comm_data(cl, obj);
        free_service(d);
        int fd = d->fd;
        close_fd(fd);
        d->fd = -1;
        // Leaves the switch, so the message goes on to the attribute handling and the superclass
        // below.
        break;
    }
    case NqCOMMDM_OPEN: return open_request(comm_data(cl, obj), (NqINT)(intptr_t)p3);
    case NqCOMMDM_OPENLINK: return open_link(comm_data(cl, obj), connection_of(p1));
    case NqCOMMDM_WAIT: return wait_request(comm_data(cl, obj), (NqINT *)p3);
    case NqCOMMDM_END:
        // The test of fd keeps a daemon that was passed by mistake from being deleted; the answer
        // is 1 either way.
        if (connection_of(p3) && connection_of(p3)->fd >= 0) NqObjectDelete((NqOBJ *)p3);
        return (void *)1;
    case NqCOMMDM_DATALINK: return open_data_link(comm_data(cl, obj), connection_of(p3));
    case NqCOMMDM_CLOSE: end_service(comm_data(cl, obj)); return (void *)1;
    case NqCOMMDM_REPLY: return send_on(connection_of(p1), NqFRIOT_REPLY, int_payload((int32_t)(intptr_t)p3));
    case NqCOMMDM_SENDINT: return send_on(connection_of(p1), NqFRIOT_INT, int_payload((int32_t)(intptr_t)p3));
    case NqCOMMDM_READREPLY: return read_int(connection_of(p1), NqFRIOT_REPLY, (NqINT *)p3);
    case NqCOMMDM_READINT: return read_int(connection_of(p1), NqFRIOT_INT, (NqINT *)p3);
    case NqCOMMDM_READ2INTS: {
        CommData *c = connection_of(p1);
        // The first value goes to p2 and the second to p3; if the first read fails, the second is
        // not tried.
        return read_int(c, NqFRIOT_INT, (NqINT *)p2) ? read_int(c, NqFRIOT_INT, (NqINT *)p3) : NULL;
    }
    case NqCOMMDM_SENDIDENT:
        if (!p3) return NULL;
        return send_on(connection_of(p1), NqFRIOT_IDENT, nqfrio::encode_ident(*(NqRENDDIDENT *)p3));
    case NqCOMMDM_READIDENT:
        return read_record<NqRENDDIDENT, nqfrio::decode_ident>(connection_of(p1), NqFRIOT_IDENT, (NqRENDDIDENT *)p3);
    case NqCOMMDM_SENDSTATUS:
        if (!p3) return NULL;
        return send_on(connection_of(p1), NqFRIOT_STATUS, nqfrio::encode_status(*(NqRENDDSTATUS *)p3));
    case NqCOMMDM_READSTATUS:
        return read_record<NqRENDDSTATUS, nqfrio::decode_status>(connection_of(p1), NqFRIOT_STATUS,
                                                                 (NqRENDDSTATUS *)p3);
    case NqCOMMDM_SENDLOAD:
        if (!p3) return NULL;
        return send_on(connection_of(p1), NqFRIOT_LOAD, nqfrio::encode_load(*(NqRENDDLOAD *)p3));
    case NqCOMMDM_READLOAD:
        return read_record<NqRENDDLOAD, nqfrio::decode_load>(connection_of(p1), NqFRIOT_LOAD, (NqRENDDLOAD *)p3);
    case NqCOMMDM_UPLOAD:
    case NqCOMMDM_DOWNLOAD: {
        CommData *c = connection_of(p1);
        if (!c || c->fd < 0) return NULL;
        // A p2 other than NULL chooses the daemon's side of the transfer, which learns the file
        // name from the peer; the client's side has its names in p3.
        if (p2) return method == NqCOMMDM_UPLOAD ? daemon_upload(c) : daemon_download(c);
        return method == NqCOMMDM_UPLOAD ? client_upload(c, (const NqCOMMDXFER *)p3)
                                         : client_download(c, (const NqCOMMDXFER *)p3);
    }
    case NqCOMMDM_SENDPLAY:
        if (!p3) return NULL;
        return send_on(connection_of(p1), NqFRIOT_PLAY, nqfrio::encode_play(*(NqRENDDPLAY *)p3));
    case NqCOMMDM_READPLAY:
        return read_record<NqRENDDPLAY, nqfrio::decode_play>(connection_of(p1), NqFRIOT_PLAY, (NqRENDDPLAY *)p3);
    // The file-style messages are sent to the connection object itself, so its data comes from obj
    // and not from p1. The low byte goes first: 0x1234 is sent as 0x34, 0x12.
    case NqFM_WRITEWORD: {
        const uint16_t v = (uint16_t)(uintptr_t)p3;
        return send_on(comm_data(cl, obj), NqFRIOT_WORD, std::vector<uint8_t>{(uint8_t)v, (uint8_t)(v >> 8)});
    }
    case NqFM_READWORD: {
        CommData *c = comm_data(cl, obj);
        std::vector<uint8_t> p;
        int16_t v;
        if (!read_on(c, NqFRIOT_WORD, &p)) return NULL;
        if (!nqfrio::decode_word(p.data(), p.size(), &v)) return fail(c, NqCOMMDERR_FRAME);
        if (p3) *(int16_t *)p3 = v;
        return (void *)1;
    }
    case NqFM_FLUSH: return comm_data(cl, obj)->fd >= 0 ? (void *)1 : NULL; // frames leave at once
    case NqRCM_FREECLASS:
        // Compared because the registration is to be freed for a message addressed to the class
        // itself.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&commd_reg);
        break;
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &comm_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterCommDaemonClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_COMMD, comm_dispatch, (int)sizeof(CommData), "nqcommd", "nqfrio", NULL, 0, NULL, NULL};
    if (!NqRegisterRootClass(app) || !NqClassRegister(app, &def, &commd_reg)) return 0;
    // Asking first leaves a text that is already registered for a code unchanged.
    for (const ErrorText &e : error_texts)
        if (!NqSendClassMsgA(NqCLID_ERRORDATABASE, NqERRDBCM_GETERRORSTRING, (void *)(intptr_t)e.code))
            NqSendClassMsgA3(NqCLID_ERRORDATABASE, NqERRDBCM_REGISTERERROR, (void *)(intptr_t)e.code, NULL,
                             (void *)e.text);
    return 1;
}

int NqStandInCommRequests(int type)
{
    std::lock_guard<std::mutex> lock(requests_mutex);
    auto it = requests_seen().find(type);
    // Looks the type up without inserting it; one that was never handed out counts 0.
    return it == requests_seen().end() ? 0 : it->second;
}

void NqStandInCommReset(void)
{
    std::lock_guard<std::mutex> lock(requests_mutex);
    requests_seen().clear();
}
