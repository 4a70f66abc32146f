// The daemon model (class 2791): the settings and statistics of one render daemon, the task
// that runs the daemon's request loop, and the client side of the requests the model sends it.
#include "distr/nqrenddm.h"

#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "distr/nqrendd.h"
#include "distr/nqrenddbounds.h"
#include "distr/nqrenddrec.h"
#include "nqfrio/nqcommd.h"
#include "nqfrio/nqsrvdetect.h"
#include "nqraytr/nqfrserver.h"
#include "nqsystem/nqphysmem.h"
#include "nqsystem/nqremember.h"
#include "nqsystem/nqtask.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqiff.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Indexes into texts below and the locale numbers passed to NqClassRegText(). The order here and
// in the table must agree; the static_assert catches a missing row but not a swapped one.
enum Text { DefaultName, ClassName, TextCount };
NqLOCALE texts[] = {
    {(char *)"DefaultName", (char *)"Rendering option", 0},
    {(char *)"ClassName", (char *)"Rendering Settings", 0},
};
static_assert(sizeof texts / sizeof texts[0] == TextCount, "the model's locale table");

// Filled in by the registration at the end of the file. A non-null cl in it marks the class as
// registered, and text() looks up its translations through it.
NqCLASSREG model_reg;
// Atomic, so that models created at the same time on different threads still get different numbers
// in their default names.
std::atomic<int> name_counter{0};

// Takes the registered text for the current locale and falls back to the built-in value when that
// is null or empty, so callers get a printable string either way.
const char *text(Text t)
{
    const char *s = NqClassRegText(&model_reg, t);
    return s && s[0] ? s : texts[t].value;
}

// Bits of flags.
constexpr NqUINT kOverrideThreads = 2, kAutoDetect = 4, kAutoThread = 16, kAutoBox = 32, kDebug = 64,
                 kProxyDisabled = 128;

// What the model and the task that runs the daemon share. Both hold it; the last to let go frees
// it and releases the daemon reference the task took.
struct Runner {
    // Set to 1 by the task as its first act and back to 0 once the request loop has returned.
    // start() waits for the 1, wait_task_end() for the 0.
    std::atomic<int> running{0};
    // Stored by start() and swapped for null by the task when its loop ends. Non-null is therefore
    // what task_alive() takes as proof that the daemon can still be reached.
    std::atomic<NqOBJ *> task{nullptr};
    // Starts at 2, one share for the model and one for the task. If the task cannot be created,
    // start() has to give back both shares itself.
    std::atomic<int> holders{2};
    // A reference of its own, separate from ModelData::daemon, so the daemon outlives the model's
    // release while the task is still inside it.
    NqOBJ *daemon = nullptr;
};

void let_go(Runner *r)
{
    // fetch_sub() returns the count before the subtraction: with two holders the first caller sees
    // 2 and leaves, the second sees 1 and does the freeing. After this call a holder must not
    // touch r again.
    if (r->holders.fetch_sub(1) != 1) return;
    if (r->daemon) NqSendMsgA(r->daemon, NqRM_UNREF, NULL);
    delete r;
}

struct ModelData {
    NqOBJ *daemon;
    Runner *runner; // while a task was started and the model has not let go of it
    // The entries are server objects linked directly by their node, hence the casts between NqNODE
    // and NqOBJ. The list owns one reference to each entry.
    NqLIST servers;
    NqINT box_x, box_y;
    // Code of the last failed request: either the daemon's nonzero reply or a link error from
    // comm_error(). Success does not reset it.
    NqINT error;
    NqINT clients;
    NqINT threads;
    NqUINT flags;
    // In days; it is multiplied by 86400 wherever it is handed to the daemon.
    NqINT proxy_cleanup;
    char *paths;
    // 1 after a successful start(), 0 after stop() or shutdown(). It records the outcome of those
    // calls and is not measured from the daemon.
    NqINT status;
    NqINT selected_server;
    // In MB. recompute_memory() derives it from the physical memory and the server entries, and it
    // travels with the settings record.
    NqINT total_memory;
    char *batch_renderer;
    NqOBJ *detector;
    int64_t last_scan_ms; // 0: never
    NqINT load;
    char *host;
    NqINT port;
    NqOBJ *comm;
    NqINT render_reqs, cancel_reqs, fail_reqs;
    // Wall-clock second from which UpSecs is counted; the elapsed time itself is not stored.
    NqINT start_time;
    NqINT total_secs, render_secs, postproc_secs, caustics_secs, texture_secs, idle_secs, scene_secs;
    char *secret; // handed to the client and the daemon, never answered
    NqINT creating;
};

ModelData *mdata(NqCLASS *cl, NqOBJ *obj) { return (ModelData *)NqCL_IADDR(cl, obj); }

NqINT now_secs() { return (NqINT)time(NULL); }
// Uses the steady clock, so setting the system time neither blocks nor hastens the next server
// scan in update_servers().
int64_t now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
// The shift by 20 turns bytes into whole megabytes: 8589934592 bytes give 8192.
NqINT physical_mb() { return (NqINT)(NqGetPhysicalMemory() >> 20); }
NqINT clamp(NqINT v, NqINT lo, NqINT hi) { return v < lo ? lo : v > hi ? hi : v; }
// An unset or empty host means the local machine. Both the probe in answering() and the client
// made in create_model() use this, so they address the same daemon.
const char *host_of(const ModelData *d) { return d->host && d->host[0] ? d->host : "127.0.0.1"; }

// Takes the pointer by reference and clears it, which makes a second release of the same field do
// nothing.
void release(NqOBJ *&o)
{
    if (o) NqSendMsgA(o, NqRM_UNREF, NULL);
    o = NULL;
}

// The changes of some attributes, told to the dependents with their values.
void notify(NqOBJ *obj, std::vector<NqINT> tags)
{
    std::vector<NqTAG> list;
    for (NqINT t : tags) {
        // The value slot starts as NULL because an integer getter writes just an NqINT into it;
        // the rest of the slot then stays zero.
        NqTAG entry = {t, NULL};
        NqGetAttrs(obj, t, &entry.value, NqTAG_END);
        list.push_back(entry);
    }
    // The dependents walk this list until the end tag, so it has to be the last element added.
    list.push_back({NqTAG_END, NULL});
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, list.data());
}

// Total memory: the physical memory, lowered by any enabled entry that reports less.
bool recompute_memory(ModelData *d)
{
    NqINT mb = physical_mb();
    // The node whose next is null is the list's end marker and not an entry. Testing n->next
    // rather than n keeps it from being used as an object, also when the list is empty.
    for (NqNODE *n = d->servers.head; n->next; n = n->next) {
        NqINT memory = 0, disabled = 0;
        NqGetAttrs((NqOBJ *)n, NqRSA_Memory, &memory, NqRSA_Disabled, &disabled, NqTAG_END);
        // With 16384 MB of physical memory, an enabled entry of 8192 and a disabled one of 4096,
        // the result is 8192. An entry reporting 0 counts as unknown and does not lower the total.
        if (!disabled && memory > 0 && memory < mb) mb = memory;
    }
    // True for any difference from the stored total, a rise as well as a drop.
    const bool lowered = mb != d->total_memory;
    d->total_memory = mb;
    return lowered;
}

// Unlinks each entry before dropping the list's reference, since the release may destroy the
// object that contains the node.
void clear_servers(ModelData *d)
{
    NqNODE *n;
    while ((n = NqRemHead(&d->servers)) != NULL) NqSendMsgA((NqOBJ *)n, NqRM_UNREF, NULL);
}

// ---- the exchange of one request ----

NqINT comm_error(ModelData *d, NqOBJ *conn)
{
    // Asks the connection first, then the client, and settles for the general socket code, so a
    // failed exchange never leaves 0 as its error. conn may be NULL when opening already failed.
    NqINT code = 0;
    if (conn) NqGetAttrs(conn, NqRA_Error, &code, NqTAG_END);
    if (!code && d->comm) NqGetAttrs(d->comm, NqRA_Error, &code, NqTAG_END);
    return code ? code : NqCOMMDERR_SOCKET;
}

// How far an exchange got: not opened, opened but unanswered, answered with a nonzero reply,
// broken off in the body, or completed. shutdown() depends on the difference between the first two
// and the others.
enum class Sent { NoConnection, NoReply, Refused, Failed, Done };

// Opens request `type`, reads its reply and, on reply 0, runs `body` on the connection (false:
// the data did not go through). A nonzero reply is kept in error unless `keep_reply` is false;
// every failure of the link keeps the communication daemon's code.
template <typename F>
Sent exchange(ModelData *d, NqINT type, F body, NqINT *reply = nullptr, bool keep_reply = true)
{
    // Without a client the error field is left as it was; the other failures below do set it.
    if (!d->comm) return Sent::NoConnection;
    NqOBJ *conn = (NqOBJ *)NqSendMsgA(d->comm, NqCOMMDM_OPEN, NqIntToWord(type));
    if (!conn) {
        d->error = comm_error(d, NULL);
        return Sent::NoConnection;
    }
    NqINT code = -1;
    Sent result;
    if (!NqSendMsgA3(d->comm, NqCOMMDM_READREPLY, conn, NULL, &code)) {
        d->error = comm_error(d, conn);
        result = Sent::NoReply;
    } else {
        // Handed out before the reply is judged, so the caller sees the code even when the request
        // is refused.
        if (reply) *reply = code;
        // With keep_reply false a nonzero reply does not stop the exchange: the body still runs
        // and the result can be Done. A caller that passes false has to look at the reply itself
        // if it matters.
        if (code != 0 && keep_reply) {
            d->error = code;
            result = Sent::Refused;
        } else if (!body(conn, code)) {
            d->error = comm_error(d, conn);
            result = Sent::Failed;
        } else {
            result = Sent::Done;
        }
    }
    // Each opened connection is ended here, whichever way the exchange went. It comes after
    // comm_error(), which still reads the code from conn.
    NqSendMsgA(d->comm, NqCOMMDM_END, conn);
    return result;
}

// Request 7 with the state (1 refuses render work): true when the state was sent.
bool send_state(ModelData *d, NqINT state)
{
    // The reply is neither handed out nor kept, so the result tells that the state was
    // transmitted, not that the daemon replied 0.
    return exchange(
               d, NqRENDDREQ_STATE,
               [&](NqOBJ *conn, NqINT) {
                   return NqSendMsgA3(d->comm, NqCOMMDM_SENDINT, conn, NULL, NqIntToWord(state));
               },
               nullptr, false) == Sent::Done;
}

// An entry is passed on as a host when it is enabled and its status is 0. write_settings() applies
// this test; make_daemon() does not.
bool entry_counts(NqOBJ *entry)
{
    NqINT disabled = 0, status = 0;
    NqGetAttrs(entry, NqRSA_Disabled, &disabled, NqRSA_Status, &status, NqTAG_END);
    return !disabled && status == 0;
}

// Prefers the host name when asked to and when it is not empty, otherwise answers the entry's
// name. The result can be NULL, so callers check it.
const char *entry_host(NqOBJ *entry, bool host_name_first)
{
    char *host = NULL, *name = NULL;
    if (host_name_first) NqGetAttrs(entry, NqRSA_HostName, &host, NqTAG_END);
    NqGetAttrs(entry, NqRA_Name, &name, NqTAG_END);
    return host && host[0] ? host : name;
}

void *write_settings(NqOBJ *, ModelData *d)
{
    // NULL means nothing was tried. Past this point the method answers 1 even if the exchange
    // fails, and the failure shows up in the error field alone.
    if (!d->daemon || !d->comm) return NULL;
    NqRENDDSTATUS s;
    // Clears the host slots that the loop below does not reach.
    memset(&s, 0, sizeof s);
    s.max_clients = (int16_t)d->clients;
    int n = 0;
    // n advances only for entries that are used, so the hosts are packed without gaps and skipped
    // entries do not count against the limit.
    for (NqNODE *e = d->servers.head; e->next && n < NqRENDD_MAXHOSTNAMES; e = e->next) {
        const char *h = entry_counts((NqOBJ *)e) ? entry_host((NqOBJ *)e, true) : NULL;
        if (h && h[0]) s.hosts[n++] = (char *)h;
    }
    s.host_count = (int16_t)n;
    s.threads = (int16_t)d->threads;
    s.box_x = (int16_t)d->box_x;
    s.box_y = (int16_t)d->box_y;
    // The model stores the proxy as disabled while the record says enabled, hence the reversed
    // first test. The other bits are translated one by one because the two sets of flags are
    // independent.
    s.flags = (d->flags & kProxyDisabled ? 0 : NqRENDDSF_TEXTUREPROXY) | (d->flags & kAutoBox ? NqRENDDSF_AUTOBOX : 0) |
              (d->flags & kAutoDetect ? NqRENDDSF_AUTODETECT : 0) |
              (d->flags & kAutoThread ? NqRENDDSF_AUTOTHREAD : 0) | (d->flags & kDebug ? NqRENDDSF_DEBUG : 0);
    // Days to seconds: 30 days become 2592000. The limit in cleanup_set() keeps the product within
    // a 32-bit signed integer.
    s.proxy_age = d->proxy_cleanup * 86400;
    s.memory = d->total_memory;
    s.port = d->port;
    exchange(d, NqRENDDREQ_SETTINGS,
             [&](NqOBJ *conn, NqINT) { return NqSendMsgA3(d->comm, NqCOMMDM_SENDSTATUS, conn, NULL, &s) != NULL; });
    return NqIntToWord(1);
}

// The load counters in the order of the record, with the attribute each one is.
struct Counter {
    // A pointer to member lets one table drive both directions: read_load() stores through it and
    // write_load() fetches through it.
    NqINT ModelData::*field;
    NqINT tag;
};
// The position in this table is the index in the record's counters, so reordering rows changes
// what is exchanged with the daemon. note_order refers to these positions too.
const Counter record_order[NqRENDD_LOADCOUNTERS] = {
    {&ModelData::render_reqs, NqRENDDMODA_RenderReqs},     {&ModelData::fail_reqs, NqRENDDMODA_FailReqs},
    {&ModelData::cancel_reqs, NqRENDDMODA_CancelReqs},     {&ModelData::total_secs, NqRENDDMODA_TotalSecs},
    {&ModelData::render_secs, NqRENDDMODA_RenderSecs},     {&ModelData::caustics_secs, NqRENDDMODA_CausticsSecs},
    {&ModelData::postproc_secs, NqRENDDMODA_PostprocSecs}, {&ModelData::texture_secs, NqRENDDMODA_TextureSecs},
    {&ModelData::idle_secs, NqRENDDMODA_IdleSecs},         {&ModelData::scene_secs, NqRENDDMODA_SceneSecs}};
// The order in which changes are noted: indexes into record_order.
const int note_order[NqRENDD_LOADCOUNTERS] = {3, 4, 5, 6, 7, 8, 9, 2, 1, 0};

void *read_load(NqOBJ *obj, ModelData *d)
{
    // Fetches the record into a local copy first, so a broken exchange leaves the model's counters
    // untouched.
    NqRENDDLOAD l;
    memset(&l, 0, sizeof l);
    const Sent sent = exchange(d, NqRENDDREQ_GETLOAD, [&](NqOBJ *conn, NqINT) {
        return NqSendMsgA3(d->comm, NqCOMMDM_READLOAD, conn, NULL, &l);
    });
    // Also 1 on failure; a caller that needs to know has to read the model's error attribute or
    // use another request.
    if (sent != Sent::Done) return NqIntToWord(1);
    std::vector<NqINT> noted;
    for (int i : note_order) {
        NqINT &field = d->*record_order[i].field;
        // Unchanged counters are skipped. If only the first counter went from 5 to 6, the
        // dependents hear of RenderReqs and nothing else.
        if ((NqINT)l.counters[i] == field) continue;
        field = (NqINT)l.counters[i];
        noted.push_back(record_order[i].tag);
    }
    if (l.busy_slots != d->load) {
        printf("Server load %d\n", (int)l.busy_slots);
        fflush(stdout);
        d->load = l.busy_slots;
        noted.push_back(NqRENDDMODA_Load);
    }
    // notify() reads the values back from the model, so it has to run after the fields are
    // updated; with nothing changed no message is sent.
    if (!noted.empty()) notify(obj, noted);
    return NqIntToWord(1);
}

// The reverse of read_load(): sends the model's counters and load to the daemon. It answers 1
// whatever the exchange did.
void *write_load(ModelData *d)
{
    NqRENDDLOAD l;
    memset(&l, 0, sizeof l);
    for (int i = 0; i < NqRENDD_LOADCOUNTERS; i++) l.counters[i] = (uint32_t)(d->*record_order[i].field);
    l.busy_slots = (int16_t)d->load;
    exchange(d, NqRENDDREQ_SETLOAD,
             [&](NqOBJ *conn, NqINT) { return NqSendMsgA3(d->comm, NqCOMMDM_SENDLOAD, conn, NULL, &l) != NULL; });
    return NqIntToWord(1);
}

// 1 when the daemon answers request 5 with its status record.
void *read_settings(ModelData *d)
{
    // The record is received and then dropped; no model field is updated from it. What counts is
    // whether the exchange completes, which start() uses as its liveness check.
    NqRENDDSTATUS s;
    memset(&s, 0, sizeof s);
    const Sent sent = exchange(d, NqRENDDREQ_STATUS, [&](NqOBJ *conn, NqINT) {
        return NqSendMsgA3(d->comm, NqCOMMDM_READSTATUS, conn, NULL, &s) != NULL;
    });
    // The host strings read into the record are freed here, also after a failed exchange; the
    // memset above guarantees that slots never filled are NULL.
    for (char *&h : s.hosts) NqStrFree(h), h = NULL;
    return NqIntToWord(sent == Sent::Done);
}

// Whether host:port takes a client connection of the kernel's file class.
bool answering(const ModelData *d)
{
    // Port 0 is no address to connect to, so a model without a fixed port counts as not answering
    // and create_model() goes on.
    if (d->port <= 0 || d->port > 65535) return false;
    // Creating the file object in client mode makes the connection, so a non-null result is the
    // answer. The probe sends no request and is deleted at once.
    NqOBJ *probe = (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_Mode, "c", NqFIA_HostName, host_of(d), NqFIA_TcpPort,
                                           NqIntToWord(d->port), NqIFFA_Native, NqIntToWord(1), NqTAG_END);
    if (!probe) return false;
    NqObjectDelete(probe);
    return true;
}

// ---- the task that runs the daemon ----

void run_daemon(void *p1, void *)
{
    Runner *r = (Runner *)p1;
    // First half of a handshake: start() waits for this before it stores the task pointer, and the
    // loop below waits for that pointer. Without it a daemon that quit at once could end before
    // start() stored the pointer, and the dead task would look alive.
    r->running.store(1);
    while (!r->task.load()) usleep(10000);
    // Blocks for the daemon's whole life and returns when its request loop ends.
    NqSendMsgA(r->daemon, NqRENDDM_RUN, NULL);
    // The daemon ended its own service when it quit; the model's client stays usable.
    NqOBJ *self = r->task.exchange(nullptr);
    // Cleared after the task pointer, so whoever sees running at 0 also finds task_alive() false.
    r->running.store(0);
    // r may be freed by this call, which is why the task's own pointer was fetched into self
    // beforehand.
    let_go(r);
    if (self) NqObjectDelete(self);
}

// False both when no task was started and when the task has left the request loop.
bool task_alive(const ModelData *d) { return d->runner && d->runner->task.load() != nullptr; }

// Waits (10 ms checks) at most `ms` for the daemon's task to end; true when it did.
bool wait_task_end(ModelData *d, int ms)
{
    // Without a runner there is nothing to wait for and the answer is true. With ms at 50 the loop
    // sleeps five times, at 0 to 40, and gives up when waited reaches 50.
    for (int waited = 0; d->runner && d->runner->running.load(); waited += 10) {
        if (waited >= ms) return false;
        usleep(10000);
    }
    return true;
}

// Gives up the model's share without waiting. A task still running keeps the runner and its daemon
// reference until it ends.
void detach_runner(ModelData *d)
{
    if (!d->runner) return;
    let_go(d->runner);
    d->runner = nullptr;
}

NqOBJ *make_daemon(ModelData *d)
{
    // Backs the Hosts tag below, so it must be complete before the tag list takes its data pointer
    // and must live until the daemon has been created.
    std::vector<char *> hosts;
    // Takes the entries by name, disabled ones included, unlike the host list in write_settings().
    for (NqNODE *e = d->servers.head; e->next && hosts.size() < NqRENDD_MAXHOSTNAMES; e = e->next) {
        const char *name = entry_host((NqOBJ *)e, false);
        if (name && name[0]) hosts.push_back((char *)name);
    }
    hosts.push_back(NULL);
    std::vector<NqTAG> tags = {
        {NqRENDDA_Port, NqIntToWord(d->port)},
        {NqRENDDA_Renderer, d->batch_renderer},
        {NqRENDDA_Threads, NqIntToWord(d->threads)},
        {NqRENDDA_MaxClients, NqIntToWord(d->clients)},
        {NqRENDDA_AutoBox, NqIntToWord((d->flags & kAutoBox) != 0)},
        {NqRENDDA_AutoThread, NqIntToWord((d->flags & kAutoThread) != 0)},
        {NqRENDDA_AutoDetect, NqIntToWord((d->flags & kAutoDetect) != 0)},
        {NqRENDDA_BoxCountX, NqIntToWord(d->box_x)},
        {NqRENDDA_BoxCountY, NqIntToWord(d->box_y)},
        {NqRENDDA_TextureProxy, NqIntToWord((d->flags & kProxyDisabled) == 0)},
        {NqRENDDA_ProxyCleanup, NqIntToWord(d->proxy_cleanup * 86400)},
        {NqRENDDA_TexturePaths, d->paths},
        {NqRENDDA_Memory, NqIntToWord(d->total_memory)},
        {NqRENDDA_Hosts, hosts.data()},
        {NqRENDDA_Debug, NqIntToWord((d->flags & kDebug) != 0)},
        {NqCOMMDA_TimeOut, NqIntToWord(5)},
    };
    // Index 1 is the Renderer tag, so its place in the list above matters. With no renderer set,
    // the tag is left out instead of being passed as NULL.
    if (!d->batch_renderer) tags.erase(tags.begin() + 1);
    if (d->secret) tags.push_back({NqCOMMDA_Secret, d->secret});
    tags.push_back({NqTAG_END, NULL});
    NqOBJ *daemon = (NqOBJ *)NqObjectCreateA(NqCLID_RENDDAEMON, tags.data());
    if (!daemon) return NULL;
    // The model's reference, given back through release(). start() takes a second one for the
    // runner.
    NqSendMsgA(daemon, NqRM_REF, NULL);
    return daemon;
}

void *start(NqOBJ *obj, ModelData *d)
{
    // 1: the daemon is only off-line.
    if (d->daemon && task_alive(d)) {
        // The task still serves, so state 0 is enough to make it accept render work again after
        // stop(). No new daemon or task is made.
        if (!send_state(d, 0)) return NqIntToWord(0);
        d->status = 1;
        notify(obj, {NqRENDDMODA_Status});
        return NqIntToWord(1);
    }
    // A daemon whose task ended (shut down) quit its service: a new one takes its place.
    if (d->daemon) {
        // Also reached when an earlier start() made a daemon but no task for it. The runner's
        // share goes first, then the model's own reference.
        detach_runner(d);
        release(d->daemon);
    }
    // 2, 3: the daemon, with the names of the server entries.
    d->daemon = make_daemon(d);
    if (!d->daemon) return NqIntToWord(0);
    // Preset with the requested port, so that an attribute read that stores nothing counts as no
    // change.
    NqINT bound = d->port;
    NqGetAttrs(d->daemon, NqRENDDA_Port, &bound, NqTAG_END);
    if (bound != d->port) {
        d->port = bound;
        // The daemon may report another port than the one asked for. The client has to follow, or
        // the liveness checks below would go to the old port.
        NqSetAttrs(d->comm, NqCOMMDA_Port, NqIntToWord(bound), NqTAG_END);
        notify(obj, {NqRENDDMODA_Port});
    }
    // 4: the task, once it runs.
    Runner *r = new Runner();
    r->daemon = d->daemon;
    // Belongs to the runner and is released by the last let_go(), independently of d->daemon.
    NqSendMsgA(r->daemon, NqRM_REF, NULL);
    d->runner = r;
    // The two Param tags supply the two arguments of run_daemon(): the runner and an unused NULL.
    NqOBJ *task = (NqOBJ *)NqObjectCreate(NqCLID_TASK, NqRA_Name, "rendd daemon", NqTA_Code, (void *)run_daemon,
                                          NqTA_Param, r, NqTA_Param, NULL, NqTAG_END);
    if (!task) {
        let_go(r); // the task's share
        // Gives back the second share, which frees the runner and its daemon reference. d->daemon
        // stays set and is replaced by the next start().
        detach_runner(d);
        return NqIntToWord(0);
    }
    while (!r->running.load()) usleep(10000);
    // Second half of the handshake: this lets the task go on into the daemon's request loop.
    r->task.store(task);
    // 5: up to five liveness checks.
    for (int i = 0; i < 5; i++) {
        // Sleeps before asking, so a start takes at least a second. Five failed checks take five
        // seconds plus the time the requests themselves need.
        sleep(1);
        if (NqSendMsgA(obj, NqRENDDMODM_READSRVATTRS, NULL)) {
            d->status = 1;
            notify(obj, {NqRENDDMODA_Status});
            return NqIntToWord(1);
        }
    }
    // The daemon and its task are kept. If the task is still alive, a later start() takes the
    // short way at the top and just sends state 0.
    NqErrPos(__FILE__, __LINE__);
    Nq_Error("Cannot start daemon thread");
    return NqIntToWord(0);
}

void *stop(NqOBJ *obj, ModelData *d)
{
    // The daemon and its task go on running and merely refuse render work; start() reverses this,
    // while shutdown() ends the process of serving.
    if (!send_state(d, 1)) return NqIntToWord(0);
    d->status = 0;
    notify(obj, {NqRENDDMODA_Status});
    return NqIntToWord(1);
}

void *shutdown(NqOBJ *obj, ModelData *d)
{
    NqINT reply = -1;
    // The request carries no data, so the body just agrees. The reply is fetched without being
    // judged because the daemon's task has to be waited for in either case.
    const Sent sent = exchange(
        d, NqRENDDREQ_QUIT, [](NqOBJ *, NqINT) { return true; }, &reply, false);
    // The other outcomes cannot arise as failures here: keep_reply is false, which rules out
    // Refused, and the body returns true, which rules out Failed.
    if (sent == Sent::NoConnection || sent == Sent::NoReply) return NqIntToWord(0);
    if (!wait_task_end(d, NqRENDDM_DELETEWAIT * 1000)) {
        NqErrPos(__FILE__, __LINE__);
        Nq_Error("The rendering daemon did not end within %d seconds", NqRENDDM_DELETEWAIT);
        return NqIntToWord(0);
    }
    // Checked after the wait, and stored here because exchange() was told not to keep the reply.
    if (reply != 0) {
        d->error = reply;
        return NqIntToWord(0);
    }
    // d->daemon stays set although its task has ended; start() recognises that state and builds a
    // new daemon.
    d->status = 0;
    notify(obj, {NqRENDDMODA_Status});
    return NqIntToWord(1);
}

// ---- servers ----

NqOBJ *find_server(ModelData *d, const char *id)
{
    if (!id) return NULL;
    // Each entry decides for itself whether id refers to it; the first that agrees wins.
    // find_named() compares the name alone.
    for (NqNODE *n = d->servers.head; n->next; n = n->next)
        if (NqSendMsgA((NqOBJ *)n, NqRSM_IDENTIFIES, (void *)id)) return (NqOBJ *)n;
    return NULL;
}

NqOBJ *find_named(ModelData *d, const char *name)
{
    if (!name) return NULL;
    for (NqNODE *n = d->servers.head; n->next; n = n->next) {
        char *own = NULL;
        NqGetAttrs((NqOBJ *)n, NqRA_Name, &own, NqTAG_END);
        // Exact and case-sensitive. add_server() relies on this to avoid a second entry with the
        // same name.
        if (own && strcmp(own, name) == 0) return (NqOBJ *)n;
    }
    return NULL;
}

void *set_server_attr(NqOBJ *obj, ModelData *d, const char *id, NqINT tag, void *value)
{
    NqOBJ *entry = find_server(d, id);
    if (!entry) return NqIntToWord(0);
    NqSetAttrs(entry, tag, value, NqTAG_END);
    // Must come before write_settings(), which sends the total: disabling the entry with the least
    // memory can raise it.
    if (tag == NqRSA_Disabled) recompute_memory(d);
    write_settings(obj, d);
    notify(obj, {NqRENDDMODA_RenderServers, NqRENDDMODA_TotalMemory});
    return NqIntToWord(1);
}

void *add_server(NqOBJ *obj, ModelData *d, NqINT quiet, NqINT disabled, const char *name)
{
    if (!name || !name[0]) return NULL;
    NqOBJ *entry = find_named(d, name);
    if (entry) {
        // Adding a known name creates nothing; it switches the existing entry on or off and
        // answers that entry.
        NqSetAttrs(entry, NqRSA_Disabled, NqIntToWord(disabled != 0), NqTAG_END);
    } else {
        entry = (NqOBJ *)NqObjectCreate(NqCLID_RSERVER, NqRA_Name, name, NqRSA_Alias, name, NqRSA_Disabled,
                                        NqIntToWord(disabled != 0), NqTAG_END);
        if (!entry) return NULL;
        // The list's reference, given back by clear_servers() or remove_server().
        NqSendMsgA(entry, NqRM_REF, NULL);
        NqAddTail(&d->servers, (NqNODE *)entry);
    }
    if (!quiet) notify(obj, {NqRENDDMODA_RenderServers});
    return entry;
}

void *remove_server(NqOBJ *obj, ModelData *d, const char *name)
{
    NqOBJ *entry = find_named(d, name);
    if (!entry) return NqIntToWord(0);
    // Unlinked before the release, because the node lies inside the object that the release may
    // destroy.
    NqRemove((NqNODE *)entry);
    NqSendMsgA(entry, NqRM_UNREF, NULL);
    notify(obj, {NqRENDDMODA_RenderServers});
    return NqIntToWord(1);
}

void *clear_all_servers(NqOBJ *obj, ModelData *d, NqINT quiet)
{
    clear_servers(d);
    // With no entries left nothing lowers the total, so the physical memory applies again.
    d->total_memory = physical_mb();
    if (!quiet) notify(obj, {NqRENDDMODA_RenderServers, NqRENDDMODA_TotalMemory});
    return NqIntToWord(1);
}

void *servers_changed(NqOBJ *obj, ModelData *d)
{
    // Sent by the detector. The flag is tested because turning detection off leaves the detector
    // in place, so its messages can still arrive.
    if (!(d->flags & kAutoDetect) || !d->detector) return NqIntToWord(0);
    if (!NqSendMsgA3(d->detector, NqSDM_MERGE, NqIntToWord(d->total_memory), NULL, &d->servers)) return NqIntToWord(0);
    // The merge changed the entries, so the total is renewed before it is sent and announced.
    recompute_memory(d);
    write_settings(obj, d);
    notify(obj, {NqRENDDMODA_RenderServers, NqRENDDMODA_TotalMemory});
    return NqIntToWord(1);
}

void *update_servers(ModelData *d)
{
    if (!d->detector) return NqIntToWord(0);
    const int64_t now = now_ms();
    // At most one scan in three seconds: after a scan at 10000 a call at 12000 is turned down and
    // one at 13000 goes through. The 0 of a model that never scanned passes directly.
    if (d->last_scan_ms && now - d->last_scan_ms < 3000) return NqIntToWord(0);
    d->last_scan_ms = now;
    NqSendMsgA(d->detector, NqSDM_SCAN, NULL);
    return NqIntToWord(1);
}

void make_detector(NqOBJ *obj, ModelData *d)
{
    // Makes repeated switching on harmless: the existing detector and its registration are kept.
    if (d->detector) return;
    NqOBJ *det = (NqOBJ *)NqObjectCreate(NqCLID_SRVDETECT, NqSDA_Interval, NqIntToWord(5), NqSDA_Local, NqIntToWord(1),
                                         NqTAG_END);
    if (!det) return;
    NqSendMsgA(det, NqRM_REF, NULL);
    // Registers the model to be sent SERVERSCHANGED, which ends up in servers_changed().
    // drop_detector() has to undo exactly this pair.
    NqSendMsgA3(det, NqSDM_NOTIFY, obj, NULL, NqIntToWord(NqRENDDMODM_SERVERSCHANGED));
    d->detector = det;
}

void drop_detector(NqOBJ *obj, ModelData *d)
{
    if (!d->detector) return;
    // Deregisters before releasing: if someone else still holds the detector, it must not send
    // messages to a model that is gone.
    NqSendMsgA3(d->detector, NqSDM_UNNOTIFY, obj, NULL, NqIntToWord(NqRENDDMODM_SERVERSCHANGED));
    release(d->detector);
}

// ---- attributes ----

int get_int(const void *v) { return *(const NqINT *)v; }

int threads_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT n = get_int(v);
    // A negative number selects the processor count; 0 is stored as given.
    mdata(cl, obj)->threads = n < 0 ? NqGetProcessorCount() : n;
    return 1;
}
int threads_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = mdata(cl, obj)->threads;
    return 1;
}

// More clients than render slots cannot be served: the daemon keeps the same bound.
int clients_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT n = get_int(v);
    // With 4 processors, -1 gives 8 clients, while 0 is raised to 1.
    mdata(cl, obj)->clients = clamp(n < 0 ? 2 * NqGetProcessorCount() : n, 1, NqRENDD_MAXSLOTS);
    return 1;
}
int clients_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = mdata(cl, obj)->clients;
    return 1;
}

int boxx_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT n = get_int(v);
    // Unlike the thread count, 0 also selects the processor count here. The outer clamp applies to
    // that choice as well.
    mdata(cl, obj)->box_x = clamp(n <= 0 ? NqGetProcessorCount() : n, 1, NqRENDD_MAXBOXES);
    return 1;
}
int boxx_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = mdata(cl, obj)->box_x;
    return 1;
}
int boxy_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT n = get_int(v);
    mdata(cl, obj)->box_y = clamp(n < 1 ? NqGetProcessorCount() : n, 1, NqRENDD_MAXBOXES);
    return 1;
}
int boxy_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = mdata(cl, obj)->box_y;
    return 1;
}

// A negative value means 30 days, and 0 is kept. The upper limit of 24855 days is 2147472000
// seconds, just under the 2147483647 a signed 32-bit integer holds.
int cleanup_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT n = get_int(v);
    // Days that fit the record's seconds.
    mdata(cl, obj)->proxy_cleanup = n < 0 ? 30 : clamp(n, 0, 24855);
    return 1;
}
int cleanup_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = mdata(cl, obj)->proxy_cleanup;
    return 1;
}

int memory_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT n = get_int(v);
    // A value set here lasts until the next recompute_memory(), which replaces it with the figure
    // derived from the entries.
    mdata(cl, obj)->total_memory = n < 0 ? physical_mb() : n;
    return 1;
}
int memory_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = mdata(cl, obj)->total_memory;
    return 1;
}

int upsecs_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Keeps the moment the count would have begun: setting 60 puts start_time a minute back, and
    // the getter then counts on from 60.
    mdata(cl, obj)->start_time = now_secs() - get_int(v);
    return 1;
}
int upsecs_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = now_secs() - mdata(cl, obj)->start_time;
    return 1;
}

int totalreqs_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Derived on each read and without a setter, so it cannot drift from the three counters it
    // adds up.
    const ModelData *d = mdata(cl, obj);
    *(NqINT *)v = d->render_reqs + d->fail_reqs + d->cancel_reqs;
    return 1;
}

int servers_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqLIST **)v = &mdata(cl, obj)->servers;
    return 1;
}

// Copies of the given entries take the list's place.
int servers_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ModelData *d = mdata(cl, obj);
    NqLIST *given = *(NqLIST **)v;
    // servers_get() hands out the model's live list, so a caller may pass that same list back; the
    // entries then stay as they are.
    if (given == &d->servers) return 1;
    // The copies are made before the old entries are released. Entries of another kind and entries
    // that cannot be copied are left out, and a null list empties the model's.
    std::vector<NqOBJ *> copies;
    for (NqNODE *n = given ? given->head : NULL; n && n->next; n = n->next) {
        if (!NqObjectIsOfKind((NqOBJ *)n, NqCLID_RSERVER)) continue;
        NqOBJ *copy = (NqOBJ *)NqSendMsgA((NqOBJ *)n, NqRM_COPY, NULL);
        if (copy) copies.push_back(copy);
    }
    clear_servers(d);
    for (NqOBJ *c : copies) {
        NqSendMsgA(c, NqRM_REF, NULL);
        NqAddTail(&d->servers, (NqNODE *)c);
    }
    recompute_memory(d);
    return 1;
}

int autodetect_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (mdata(cl, obj)->flags & kAutoDetect) != 0;
    return 1;
}

// With a running daemon the daemon's own switch follows at once.
int autodetect_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ModelData *d = mdata(cl, obj);
    const bool on = get_int(v) != 0;
    d->flags = on ? d->flags | kAutoDetect : d->flags & ~kAutoDetect;
    // Sets the switch on the daemon object directly, without a request over the connection.
    if (d->daemon && task_alive(d)) NqSetAttrs(d->daemon, NqRENDDA_AutoDetect, NqIntToWord(on), NqTAG_END);
    // Switching off does not drop the detector; free_model() does that.
    if (on) make_detector(obj, d);
    return 1;
}

#define MODEL_FLAG(name, tag, bit) NqFlagBit<offsetof(ModelData, flags), bit>(name, tag)
#define MODEL_INT(name, tag, get, set) NqAccess(name, tag, NqTID_INTEGER, get, set)

// Connects each attribute to a plain field, a flag bit or a pair of accessors, with the limits for
// its values. Accessors are used where a value is derived, limited or has side effects. The empty
// entry ends the table.
const NqTAGNAME model_attrs[] = {
    NqAccess("AutoDetectServers", NqRENDDMODA_AutoDetectServers, NqTID_BOOLEAN, autodetect_get, autodetect_set),
    NqField("Load", NqRENDDMODA_Load, NqTID_INTEGER, NqIN(ModelData, load)).range(0, NqRENDD_MAXSLOTS),
    MODEL_INT("Threads", NqRENDDMODA_Threads, threads_get, threads_set),
    NqAccess("RenderServers", NqRENDDMODA_RenderServers, NqTID_OBJECT, servers_get, servers_set).hidden(),
    MODEL_INT("BoxCountX", NqRENDDMODA_BoxCountX, boxx_get, boxx_set),
    MODEL_INT("BoxCountY", NqRENDDMODA_BoxCountY, boxy_get, boxy_set),
    MODEL_FLAG("OverrideThreadCount", NqRENDDMODA_OverrideThreadCount, kOverrideThreads),
    MODEL_FLAG("Debug", NqRENDDMODA_Debug, kDebug),
    NqField("BatchRen", NqRENDDMODA_BatchRen, NqTID_STRING, NqIN(ModelData, batch_renderer))
        .max_length(NqRENDD_PATHSIZE - 1),
    NqField("Host", NqRENDDMODA_Host, NqTID_STRING, NqIN(ModelData, host)).max_length(255),
    NqField("Port", NqRENDDMODA_Port, NqTID_INTEGER, NqIN(ModelData, port)).range(0, 65535),
    MODEL_INT("Clients", NqRENDDMODA_Clients, clients_get, clients_set),
    MODEL_FLAG("ProxyDisabled", NqRENDDMODA_ProxyDisabled, kProxyDisabled),
    MODEL_INT("ProxyCleanup", NqRENDDMODA_ProxyCleanup, cleanup_get, cleanup_set).unit("d"),
    NqField("Paths", NqRENDDMODA_Paths, NqTID_STRING, NqIN(ModelData, paths)).max_length(1023),
    NqField("Status", NqRENDDMODA_Status, NqTID_INTEGER, NqIN(ModelData, status)).range(0, 1),
    NqField("SelectedServer", NqRENDDMODA_SelectedServer, NqTID_INTEGER, NqIN(ModelData, selected_server)).floor(-1),
    MODEL_FLAG("AutoBox", NqRENDDMODA_AutoBox, kAutoBox),
    MODEL_FLAG("AutoThread", NqRENDDMODA_AutoThread, kAutoThread),
    MODEL_INT("TotalMemory", NqRENDDMODA_TotalMemory, memory_get, memory_set).unit("MB"),
    MODEL_INT("UpSecs", NqRENDDMODA_UpSecs, upsecs_get, upsecs_set).unit("s"),
    NqField("RenderSecs", NqRENDDMODA_RenderSecs, NqTID_INTEGER, NqIN(ModelData, render_secs)).floor(0).unit("s"),
    NqField("TotalSecs", NqRENDDMODA_TotalSecs, NqTID_INTEGER, NqIN(ModelData, total_secs)).floor(0).unit("s"),
    NqField("IdleSecs", NqRENDDMODA_IdleSecs, NqTID_INTEGER, NqIN(ModelData, idle_secs)).floor(0).unit("s"),
    NqField("SceneSecs", NqRENDDMODA_SceneSecs, NqTID_INTEGER, NqIN(ModelData, scene_secs)).floor(0).unit("s"),
    NqField("CausticsSecs", NqRENDDMODA_CausticsSecs, NqTID_INTEGER, NqIN(ModelData, caustics_secs)).floor(0).unit("s"),
    NqField("PostprocSecs", NqRENDDMODA_PostprocSecs, NqTID_INTEGER, NqIN(ModelData, postproc_secs)).floor(0).unit("s"),
    NqField("TextureSecs", NqRENDDMODA_TextureSecs, NqTID_INTEGER, NqIN(ModelData, texture_secs)).floor(0).unit("s"),
    NqField("RenderReqs", NqRENDDMODA_RenderReqs, NqTID_INTEGER, NqIN(ModelData, render_reqs)).floor(0),
    NqField("FailReqs", NqRENDDMODA_FailReqs, NqTID_INTEGER, NqIN(ModelData, fail_reqs)).floor(0),
    NqField("CancelReqs", NqRENDDMODA_CancelReqs, NqTID_INTEGER, NqIN(ModelData, cancel_reqs)).floor(0),
    NqAccess("TotalReqs", NqRENDDMODA_TotalReqs, NqTID_INTEGER, totalreqs_get, nullptr),
    NqTAGNAME{},
};

// Which request a set attribute is pushed with.
bool settings_tag(NqINT tag)
{
    // Attributes not listed, such as Host or BatchRen, change the model without sending the
    // settings to the daemon. A new attribute carried by the settings record needs a case here.
    switch (tag) {
    case NqRENDDMODA_AutoDetectServers:
    case NqRENDDMODA_Threads:
    case NqRENDDMODA_RenderServers:
    case NqRENDDMODA_BoxCountX:
    case NqRENDDMODA_BoxCountY:
    case NqRENDDMODA_Debug:
    case NqRENDDMODA_Port:
    case NqRENDDMODA_Clients:
    case NqRENDDMODA_ProxyDisabled:
    case NqRENDDMODA_ProxyCleanup:
    case NqRENDDMODA_Paths:
    case NqRENDDMODA_AutoBox:
    case NqRENDDMODA_AutoThread:
    case NqRENDDMODA_TotalMemory: return true;
    default: return false;
    }
}
bool load_tag(NqINT tag)
{
    // The second test covers a span of tags, so it depends on the numeric order of the
    // identifiers: a tag placed between UpSecs and CancelReqs is treated as load.
    return tag == NqRENDDMODA_Load || (tag >= NqRENDDMODA_UpSecs && tag <= NqRENDDMODA_CancelReqs);
}

// After a SET: one settings request and one load request at most, whatever the list held.
void model_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    // Values given at creation are not pushed; there is no daemon at that point.
    if (why != NqACH_SET) return;
    ModelData *d = mdata(cl, obj);
    bool settings = false, load = false;
    NqTAG *state = taken, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        settings = settings || settings_tag(t->ident);
        load = load || load_tag(t->ident);
    }
    // The first message can run other code, through notifications for instance, that deletes the
    // model. The guard lets the next line find out before it touches d.
    NqHeld held(obj);
    if (settings && d->daemon) NqSendMsgA(obj, NqRENDDMODM_WRITESRVATTRS, NULL);
    if (load && !held.deleted() && d->daemon) NqSendMsgA(obj, NqRENDDMODM_WRITESRVLOAD, NULL);
}

void model_init(NqCLASS *cl, NqOBJ *obj)
{
    // Sets the defaults that are not zero. A clients value set later goes through clients_set(),
    // which applies the same limits.
    ModelData *d = mdata(cl, obj);
    NqNewList(&d->servers);
    d->start_time = now_secs();
    d->threads = NqGetProcessorCount();
    d->clients = clamp(2 * NqGetProcessorCount(), 1, NqRENDD_MAXSLOTS);
    d->box_x = d->box_y = 4;
    d->total_memory = physical_mb();
    // No server selected; the attribute's lower limit of -1 admits this value.
    d->selected_server = -1;
}

const NqATTRCLASS model_class = {model_attrs, nullptr, "RendDModel", model_init, model_changed, nullptr};

// ---- creation and deletion ----

void free_model(NqOBJ *obj, ModelData *d)
{
    // A daemon still serving is asked to quit; its task gets a bounded wait, and one that does
    // not end keeps what it shares with the model to itself.
    if (d->runner && d->runner->running.load()) {
        // Needs the client, so this has to happen before d->comm is released further down.
        if (d->comm) NqSendMsgA(obj, NqRENDDMODM_SHUTDOWN, NULL);
        // shutdown() has normally waited already and this returns at once. It matters when there
        // was no client or the request failed.
        if (!wait_task_end(d, NqRENDDM_DELETEWAIT * 1000)) {
            NqErrPos(__FILE__, __LINE__);
            Nq_Error("The rendering daemon's thread is still running: it is left to end on its own");
        }
    }
    // From here a task that did not end owns the runner alone and frees it when it finishes.
    detach_runner(d);
    // Before the list is emptied, so the detector can no longer have servers_changed() merge into
    // it.
    drop_detector(obj, d);
    release(d->daemon);
    clear_servers(d);
    release(d->comm);
    if (d->secret) {
        memset(d->secret, 0, strlen(d->secret));
        NqStrFree(d->secret);
        d->secret = NULL;
    }
}

// Creates the object with its attributes first, because the probe and the client below need the
// host and port from the tags. A failure after that deletes the object again, which runs
// free_model().
void *create_model(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", text(DefaultName), name_counter.fetch_add(1));
    // The generated name comes first and the caller's tags are chained after it, so a name of the
    // caller's own follows the default one.
    NqTAG first[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}};
    if (!tags) first[1] = {NqTAG_END, NULL};
    NqOBJ *made = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, first, &model_class);
    if (!made) return NULL;
    ModelData *d = mdata(cl, made);
    const char *secret = NULL;
    NqTAG *state = tags, *t;
    // The secret is no attribute of the model's table, so it is picked out by hand; if it is given
    // twice the last one counts.
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (t->ident == NqCOMMDA_Secret) secret = (const char *)t->value;
    if (secret) d->secret = NqStrDup(secret);
    // 4: another daemon serves there already.
    if (answering(d)) {
        NqErrPos(__FILE__, __LINE__);
        Nq_Error("Rendering daemon (RendD) already running");
        // At this point the model has no client and no runner, so free_model() has to cope with
        // both being null.
        NqObjectDelete(made);
        return NULL;
    }
    // 5: the client.
    std::vector<NqTAG> comm = {
        {NqCOMMDA_Host, (void *)host_of(d)}, {NqCOMMDA_Port, NqIntToWord(d->port)}, {NqCOMMDA_TimeOut, NqIntToWord(5)}};
    // The same secret goes to the daemon in make_daemon(), so both ends of the connection work
    // with one value.
    if (d->secret) comm.push_back({NqCOMMDA_Secret, d->secret});
    comm.push_back({NqTAG_END, NULL});
    d->comm = (NqOBJ *)NqObjectCreateA(NqCLID_COMMD, comm.data());
    if (!d->comm) {
        NqObjectDelete(made);
        return NULL;
    }
    NqSendMsgA(d->comm, NqRM_REF, NULL);
    return made;
}

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // A message addressed to the class object itself is a class method; no instance data exists
    // then, so mdata() must not be used.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRM_CREATE) return create_model(cl, obj, p1, p2, (NqTAG *)p3);
        if (method == NqRCM_FREECLASS) NqClassRegFree(&model_reg);
    } else {
        ModelData *d = mdata(cl, obj);
        switch (method) {
        case NqRM_COPY:
            // A copy would share the daemon, its task and the client.
            NqFAIL(NULL, "Copy not supported\n");
        // Breaks instead of returning, so the superclass still gets the message and completes the
        // deletion.
        case NqRM_DELETE: free_model(obj, d); break;
        case NqRENDDMODM_SETSERVERATTR: return set_server_attr(obj, d, (const char *)p1, NqWordToInt(p2), p3);
        case NqRENDDMODM_ADDSERVER: return add_server(obj, d, NqWordToInt(p1), NqWordToInt(p2), (const char *)p3);
        case NqRENDDMODM_REMOVESERVER: return remove_server(obj, d, (const char *)p3);
        case NqRENDDMODM_CLEARSERVERS: return clear_all_servers(obj, d, NqWordToInt(p3));
        case NqRENDDMODM_STOP: return stop(obj, d);
        case NqRENDDMODM_START: return start(obj, d);
        case NqRENDDMODM_READSRVATTRS: return read_settings(d);
        case NqRENDDMODM_WRITESRVATTRS: return write_settings(obj, d);
        // Probes the host and port, so it is also true for a daemon that this model did not start.
        case NqRENDDMODM_ISRUNNING: return NqIntToWord(answering(d));
        case NqRENDDMODM_READSRVLOAD: return read_load(obj, d);
        case NqRENDDMODM_WRITESRVLOAD: return write_load(d);
        case NqRENDDMODM_SERVERSCHANGED: return servers_changed(obj, d);
        case NqRENDDMODM_UPDATESERVERS: return update_servers(d);
        case NqRENDDMODM_SHUTDOWN: return shutdown(obj, d);
        default: break;
        }
    }
    // Methods not handled above go to the attribute table first and, if that declines, to the
    // superclass.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRendDModelClass(NqAPP *app)
{
    // A repeated call succeeds without registering again, so several callers may each ask for the
    // class.
    if (model_reg.cl) return 1;
    // The superclass and the classes this model creates objects of must exist before it does; if
    // one of them fails, the model class is not registered.
    if (!NqRegisterModelClass(app) || !NqRegisterRendDaemonClass(app) || !NqRegisterRServerClass(app) ||
        !NqRegisterRServerManagerClass(app) || !NqRegisterCommDaemonClass(app) || !NqRegisterServerDetectorClass(app) ||
        !NqRegisterTaskClass(app) || !NqRegisterIFFClass(app))
        return 0;
    static NqTAG tags[] = {{NqRCA_Name, (void *)"Rendering Settings"},
                           {NqRCA_Description, (void *)"Rendering Settings"},
                           {NqRCA_Version, NqIntToWord(1)},
                           {NqTAG_END, NULL}};
    // Names the superclass and the class's own identifier, and gives the instance size that
    // mdata() relies on, so the size must remain that of ModelData.
    static const NqCLASSDEF def = {NqCLID_MODEL,   NqCLID_RENDDMODEL,
                                   model_dispatch, (int)sizeof(ModelData),
                                   "nqrenddm",     "nqrendd",
                                   texts,          (int)(sizeof texts / sizeof texts[0]),
                                   tags,           NULL};
    return NqClassRegister(app, &def, &model_reg);
}
