// The host's server detector (class 2778): the render servers it knows (registered by tests,
// never found by broadcast) probed on 127.0.0.1, and merged into a daemon model's server list.
#include "nqfrio/nqsrvdetect.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "nqfrio/nqsrvdetectstandin.h"
#include "nqraytr/nqfrserver.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"

namespace {

// Keeps a process-wide list of known servers, probes them and reports changes. A scan copies that
// list, connects to each port in turn and stores those that answered in the detector's own found
// list, and watchers are told only when the result differs from the last one. Merge then works
// from the found list without probing, so a scan has to come first for it to add anything. The
// known list is shared by all detectors and guarded by known_mutex, while found and watchers
// belong to one detector and have no lock.
struct Server {
    std::string name;
    int port;
    int memory;
    // Scans are compared with this, so a changed port or memory counts as news even when the name
    // stays the same.
    bool operator==(const Server &o) const { return name == o.name && port == o.port && memory == o.memory; }
};

// Every use of known() has to hold this mutex, as the function itself does not take it.
std::mutex known_mutex;
std::vector<Server> &known()
{
    static std::vector<Server> servers;
    return servers;
}

// A plain host name: letters, digits, '.', '-' and '_', not empty, at most 255 characters.
bool plain_host_name(const char *name)
{
    if (!name || !name[0] || strlen(name) > 255) return false;
    for (const char *c = name; *c; c++)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '.' ||
              *c == '-' || *c == '_'))
            return false;
    return true;
}

// Whether 127.0.0.1:port takes a connection within half a second.
bool answers(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The socket does not block, so connect normally reports EINPROGRESS here or succeeds at once.
    // Other errors mean no answer.
    bool ok = connect(fd, (sockaddr *)&addr, sizeof addr) == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p = {fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        // A refused connection also wakes poll, so SO_ERROR has to tell success from failure. A
        // timeout makes poll return 0.
        ok = poll(&p, 1, 500) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
    close(fd);
    return ok;
}

struct Watcher {
    NqOBJ *obj;
    NqINT method;
};

struct DetectorData {
    NqINT interval;
    NqINT local;
    NqINT scans;
    std::vector<Server> *found;     // by the last scan
    std::vector<Watcher> *watchers; // not referenced: each takes itself off before it goes
};

NqCLASSREG detector_reg;

DetectorData *ddata(NqCLASS *cl, NqOBJ *obj) { return (DetectorData *)NqCL_IADDR(cl, obj); }

int found_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // The list is null once the delete message has freed it, and the count then reads as 0.
    const DetectorData *d = ddata(cl, obj);
    *(NqINT *)v = d->found ? (NqINT)d->found->size() : 0;
    return 1;
}

const NqTAGNAME detector_attrs[] = {
    NqField("Interval", NqSDA_Interval, NqTID_INTEGER, NqIN(DetectorData, interval)).range(0, 3600).unit("s"),
    NqField("Local", NqSDA_Local, NqTID_BOOLEAN, NqIN(DetectorData, local)).range(0, 1),
    NqField("Scans", NqSDA_Scans, NqTID_INTEGER, NqIN(DetectorData, scans)).readonly(),
    NqAccess("Found", NqSDA_Found, NqTID_INTEGER, found_get, nullptr),
    NqTAGNAME{},
};

void detector_init(NqCLASS *cl, NqOBJ *obj)
{
    DetectorData *d = ddata(cl, obj);
    d->found = new std::vector<Server>();
    d->watchers = new std::vector<Watcher>();
}

const NqATTRCLASS detector_class = {detector_attrs, nullptr, "ServerDetector", detector_init, nullptr, nullptr};

void *scan(DetectorData *d, NqOBJ *obj)
{
    std::vector<Server> candidates;
    {
        std::lock_guard<std::mutex> lock(known_mutex);
        // The copy lets the lock go before probing, which can take half a second per server and
        // would otherwise block adding and clearing.
        candidates = known();
    }
    std::vector<Server> now;
    for (const Server &s : candidates)
        if (answers(s.port)) now.push_back(s);
    // Scans that find nothing new are counted too.
    d->scans++;
    // The comparison depends on order, which works because both lists follow the order of the
    // known list.
    if (now == *d->found) return NqIntToWord(1);
    *d->found = now;
    // A watcher may take itself off while it is told.
    NqHeld held(obj);
    // The loop runs over a copy, since an erase in the real list would upset its iterators.
    const std::vector<Watcher> tell = *d->watchers;
    for (const Watcher &w : tell) {
        // A watcher's method may delete the detector, and the remaining watchers are then not
        // told.
        if (held.deleted()) break;
        NqSendMsgA(w.obj, (int)w.method, NULL);
    }
    return NqIntToWord(1);
}

bool identified(NqLIST *list, const char *name)
{
    // The list ends at a node whose next is null and which is no entry. In an empty list head is
    // already that node, so nothing is asked.
    for (NqNODE *n = list->head; n->next; n = n->next)
        if (NqSendMsgA((NqOBJ *)n, NqRSM_IDENTIFIES, (void *)name)) return true;
    return false;
}

// The found servers not yet in the list, appended as new entries (referenced by the list).
void *merge(DetectorData *d, NqINT limit, NqLIST *list)
{
    if (!list) return NULL;
    NqINT added = 0;
    for (const Server &s : *d->found) {
        if (identified(list, s.name.c_str())) continue;
        // The smaller of the two positive values wins, and a value of 0 or less means unknown or
        // unlimited. A server with 4096 gets 2048 under a limit of 2048 and keeps 4096 under a
        // limit of 0, while one with 0 takes the limit of 2048.
        const NqINT memory = s.memory > 0 && (limit <= 0 || s.memory < limit) ? s.memory : limit > 0 ? limit : 0;
        NqOBJ *entry =
            (NqOBJ *)NqObjectCreate(NqCLID_RSERVER, NqRA_Name, s.name.c_str(), NqRSA_HostName, "127.0.0.1", NqRSA_Port,
                                    NqIntToWord(s.port), NqRSA_Memory, NqIntToWord(memory), NqTAG_END);
        // An entry that cannot be created is left out of the count, and the others are still
        // tried.
        if (!entry) continue;
        NqSendMsgA(entry, NqRM_REF, NULL);
        NqAddTail(list, (NqNODE *)entry);
        added++;
    }
    return NqIntToWord(added);
}

void *detector_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if ((NqOBJ *)cl != obj) {
        DetectorData *d = ddata(cl, obj);
        switch (method) {
        case NqSDM_SCAN: return scan(d, obj);
        case NqSDM_NOTIFY:
            if (!p1) return NULL;
            // Nothing filters duplicates: a watcher added twice is told twice and must be taken
            // off twice.
            d->watchers->push_back({(NqOBJ *)p1, NqWordToInt(p3)});
            return NqIntToWord(1);
        case NqSDM_UNNOTIFY:
            // Object and method must both match, and only the first match goes. The return follows
            // the erase at once because the iterator is no longer valid.
            for (auto w = d->watchers->begin(); w != d->watchers->end(); ++w)
                if (w->obj == p1 && w->method == NqWordToInt(p3)) {
                    d->watchers->erase(w);
                    return NqIntToWord(1);
                }
            return NULL;
        case NqSDM_MERGE: return merge(d, NqWordToInt(p1), (NqLIST *)p3);
        // The data holds plain owning pointers, so two objects sharing them would free the same
        // lists twice.
        case NqRM_COPY: NqFAIL(NULL, "A server detector cannot be copied");
        case NqRM_DELETE:
            delete d->found;
            delete d->watchers;
            d->found = nullptr;
            d->watchers = nullptr;
            // Delete frees only this class's part and goes on below, so that the attribute code
            // and the superclass can do theirs.
            break;
        default: break;
        }
    } else if (method == NqRCM_FREECLASS) {
        NqClassRegFree(&detector_reg);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &detector_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterServerDetectorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_SRVDETECT,
                                   detector_dispatch,
                                   (int)sizeof(DetectorData),
                                   "nqsrvdetect",
                                   "nqfrio",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // The chain stops at the first registration that fails. The server class is included because
    // merge creates its objects.
    return NqRegisterRServerClass(app) && NqRegisterRootClass(app) && NqClassRegister(app, &def, &detector_reg);
}

int NqStandInDetectorAdd(const char *name, int port, int memory)
{
    // Port 0 is refused here, as it names no port that can be connected to.
    if (!plain_host_name(name) || port <= 0 || port > 65535) return 0;
    std::lock_guard<std::mutex> lock(known_mutex);
    known().push_back({name, port, memory});
    return 1;
}

void NqStandInDetectorClear(void)
{
    std::lock_guard<std::mutex> lock(known_mutex);
    // Detectors keep what their last scan found until they scan again.
    known().clear();
}
