// The radar communication thread (3035, "nqrdrthr", a root object): a reader task that runs the
// demonstration in the layer that references the thread and a sender task that consumes the
// thread's messages. Every field the tasks and the main thread share is atomic; every wait is
// bounded or ends when the thread is asked to stop.
#include "plugins/objects/bistatic/nqrdrthr.h"

#include <math.h>
#include <string.h>

#include <atomic>
#include <chrono>

#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqmpool.h"
#include "nqsystem/nqmsgport.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqtask.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "plugins/objects/bistatic/nqbistatic.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "plugins/objects/bistatic/nqreceiver.h"
#include "plugins/objects/bistatic/nqsolution.h"
#include "plugins/objects/bistatic/nqtransmitter.h"
#include "plugins/objects/earth/nqgeoid.h"

namespace {

NqLOCALE thread_texts[] = {{(char *)"CannotSaveImage", (char *)"Cannot save image", 0}};

NqCLASSREG thread_reg;
std::atomic<int> counter{0};
NqFLOAT interval = 1.0; // the class attribute; the tasks' timing does not follow it

const int MOST_BISTATIC = 100;
const int RECORD_SIZE = 64, RECORD_COUNT = 10;
const size_t PORT_HEADER = 56; // the port's own part of a message record
enum { QUIT = 1, UPDATE = 2 };
enum { CREATED = 0, RUNNING = 1, ENDED = 2 };
const int LOCK_WAIT_MS = 100;   // the reader's longest wait for the layer's lock
const int SIGNAL_WAIT_MS = 200; // the sender looks whether it is to end at least this often
const int STOP_WAIT_MS = 5000;  // the longest wait for a task to end

const NqVECTOR JYVASKYLA = NqRDRTHR_JYVASKYLA, LAHTI = NqRDRTHR_LAHTI, TAMPERE = NqRDRTHR_TAMPERE,
               VILPPULA = NqRDRTHR_VILPPULA;

struct nqidata_rdrthr {
    std::atomic<NqOBJ *> layer;
    std::atomic<NqOBJ *> geoid;
    std::atomic<NqOBJ *> reader;
    std::atomic<int> running;
    std::atomic<NqOBJ *> port;
    std::atomic<NqOBJ *> sender;
    NqOBJ *pool;
    NqOBJ *signal;
    std::atomic<int> update_pending;
    NqKEPTHOLD bistatic[MOST_BISTATIC]; // the demonstration's objects, held: the user may delete them
    int count;
    NqFLOAT angle;
    NqINT serial;
    std::atomic<int> sender_state;
    std::atomic<int> reader_state;
    NqKEPTHOLD layer_hold; // the layer stays in memory while a task may still look at it
    NqKEPTHOLD geoid_hold;
    // The port the sender made: the sender only stops using it, deletion frees it (a message put
    // while the sender ends finds it still there).
    std::atomic<NqOBJ *> made_port;
};

nqidata_rdrthr *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_rdrthr *)NqCL_IADDR(cl, obj); }

int state_get(std::atomic<int> nqidata_rdrthr::*field, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (idata(thread_reg.cl, obj)->*field).load();
    return 1;
}
int sender_state_get(NqCLASS *, NqOBJ *obj, void *v) { return state_get(&nqidata_rdrthr::sender_state, obj, v); }
int reader_state_get(NqCLASS *, NqOBJ *obj, void *v) { return state_get(&nqidata_rdrthr::reader_state, obj, v); }

const NqTAGNAME thread_attrs[] = {
    NqAccess("SenderState", NqRDRTHRA_SenderState, NqTID_INTEGER, sender_state_get, nullptr).hidden(),
    NqAccess("ReaderState", NqRDRTHRA_ReaderState, NqTID_INTEGER, reader_state_get, nullptr).hidden(),
    NqField("Angle", NqRDRTHRA_Angle, NqTID_FLOAT, NqIN(nqidata_rdrthr, angle)).readonly().hidden(),
    NqTAGNAME{},
};
const NqTAGNAME thread_class_attrs[] = {
    NqClassVar("Interval", NqRDRTHRCA_Interval, NqTID_FLOAT, &interval),
    NqTAGNAME{},
};
const NqATTRCLASS thread_class = {thread_attrs, nullptr, "Radar thread", nullptr, nullptr, thread_class_attrs};

// Sleeps `ms` in steps of 10 ms, ending early when `stop` answers true; true when it did.
template <typename Stop>
bool sleep_unless(int ms, Stop stop)
{
    for (int slept = 0; slept < ms; slept += 10) {
        if (stop()) return true;
        NqSleepMs(10);
    }
    return stop();
}

// Waits (20 ms at a time) while the state is RUNNING, at most STOP_WAIT_MS.
void wait_ended(const std::atomic<int> &state)
{
    sleep_unless(STOP_WAIT_MS, [&] { return state.load() != RUNNING; });
}

int &kind_of(void *record) { return *(int *)((char *)record + PORT_HEADER); }

// ---- the geoid and the demonstration ----

NqOBJ *find_named(NqOBJ *in, const char *name)
{
    if (!in || !NqObjectIsOfKind(in, NqCLID_LEVEL)) return NULL;
    return (NqOBJ *)NqSendMsgA3(in, NqPRIMM_FINDBYNAME, NULL, NULL, (void *)name);
}

bool named(NqOBJ *o, const char *name)
{
    char *n = NULL;
    NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
    return n && strcmp(n, name) == 0;
}

// The scene object "geoid": below the layer's root, or one of the layer's own objects or below it.
NqOBJ *find_geoid(NqOBJ *layer)
{
    NqOBJ *root = NULL;
    NqGetAttrs(layer, NqPLAYA_Root, &root, NqTAG_END);
    if (NqOBJ *g = find_named(root, "geoid")) return g;
    NqOBJ *o;
    for (intptr_t i = 0; (o = (NqOBJ *)NqSendMsgA3(layer, NqLLAYM_GETBYORDNUM, NULL, NULL, NqIntToWord(i))); i++) {
        if (named(o, "geoid")) return o;
        if (NqOBJ *g = find_named(o, "geoid")) return g;
    }
    return NULL;
}

NqVECTOR scene_position(NqOBJ *geoid, const NqVECTOR &geodetic)
{
    NqVECTOR g = geodetic, p = {0, 0, 0};
    NqSendMsgA3(geoid, NqGEOIDM_GEODETICTOPOS, &g, NULL, &p);
    return p;
}

NqVECTOR on_circle(NqFLOAT angle) { return NqVECTOR{VILPPULA.r + sin(angle), VILPPULA.s + cos(angle), VILPPULA.t}; }

void *build_demo(NqCLASS *cl, NqOBJ *obj)
{
    nqidata_rdrthr *d = idata(cl, obj);
    NqOBJ *layer = d->layer.load(), *geoid = NqHoldLive(&d->geoid_hold);
    if (!layer || !geoid || d->count > 0) return obj;
    NqOBJ *mission = (NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqRA_Name, "demomission", NqTAG_END);
    NqOBJ *geometry = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "radar geometry", NqTAG_END);
    NqOBJ *solution = (NqOBJ *)NqObjectCreate(NqCLID_SOLUTION, NqRA_Name, "target", NqTAG_END);
    if (!mission || !geometry || !solution) {
        NqObjectDelete(mission);
        NqObjectDelete(geometry);
        NqObjectDelete(solution);
        return obj;
    }
    struct Site {
        const char *name;
        NqVECTOR at;
        NqCLID clid;
    } sites[] = {{"transmitter jyvaskyla", JYVASKYLA, NqCLID_TRANSMITTER},
                 {"transmitter lahti", LAHTI, NqCLID_TRANSMITTER},
                 {"receiver tampere", TAMPERE, NqCLID_RECEIVER}};
    NqVECTOR place[3];
    for (int i = 0; i < 3; i++) {
        place[i] = scene_position(geoid, sites[i].at);
        NqOBJ *s =
            (NqOBJ *)NqObjectCreate(sites[i].clid, NqRA_Name, sites[i].name, NqPRIMA_Position, &place[i], NqTAG_END);
        if (s) NqSendMsgA3(geometry, NqLEVM_ADDTAIL, NULL, NULL, s);
    }
    NqSendMsgA3(mission, NqLEVM_ADDTAIL, NULL, NULL, geometry);
    NqVECTOR target = scene_position(geoid, VILPPULA);
    const NqFLOAT width = 0.05;
    for (int i = 0; i < 2; i++) {
        NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BISTATIC, NqBISTATICA_ReceiverPosition, &place[2],
                                           NqBISTATICA_TransmitterPosition, &place[i], NqBISTATICA_TargetPosition,
                                           &target, NqBISTATICA_BistaticWidth, &width, NqTAG_END);
        if (!b) continue;
        NqSendMsgA3(b, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
        NqSendMsgA3(solution, NqLEVM_ADDTAIL, NULL, NULL, b);
        if (d->count < MOST_BISTATIC) NqHoldKeep(&d->bistatic[d->count++], b);
    }
    NqSendMsgA3(mission, NqLEVM_ADDTAIL, NULL, NULL, solution);
    NqSendMsgA3(layer, NqPLAYM_RAWINSERT, NULL, NULL, mission);
    return obj;
}

void *move_target(NqCLASS *cl, NqOBJ *obj)
{
    nqidata_rdrthr *d = idata(cl, obj);
    NqOBJ *geoid = NqHoldLive(&d->geoid_hold);
    if (geoid) {
        NqVECTOR p = scene_position(geoid, on_circle(d->angle));
        for (int i = 0; i < d->count; i++)
            if (NqOBJ *b = (NqOBJ *)NqHoldLive(&d->bistatic[i]))
                NqSetAttrs(b, NqBISTATICA_TargetPosition, &p, NqTAG_END);
    }
    d->angle += NqRDRTHR_STEP;
    if (NqOBJ *layer = d->layer.load())
        NqSendMsg(layer, NqMM_CHANGED, NqOLAYM_INSERT, NULL, NqPRIMA_Position, NULL, NqTAG_END);
    return NULL;
}

// ---- the tasks ----

void reader_task(void *p1, void *p2)
{
    NqCLASS *cl = (NqCLASS *)p1;
    NqOBJ *obj = (NqOBJ *)p2;
    nqidata_rdrthr *d = idata(cl, obj);
    d->reader_state = RUNNING;
    // A thread stopped before any layer referenced it ends here.
    while (d->running && !(d->layer.load() && d->reader.load())) NqSleepMs(10);
    int wait = NqRDRTHR_STEPMS;
    while (d->running) {
        if (sleep_unless(wait, [&] { return !d->running; })) break;
        NqOBJ *layer = d->layer.load();
        if (!layer) continue;
        if (!NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NqIntToWord(LOCK_WAIT_MS), NULL, NULL)) continue;
        if (!d->running) {
            NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
            break;
        }
        if (NqHoldLive(&d->geoid_hold)) {
            NqSendMsgA3(obj, d->count > 0 ? NqRDRTHRM_MOVETARGET : NqRDRTHRM_BUILDDEMO, NULL, NULL, NqIntToWord(1));
        } else {
            wait = NqRDRTHR_SEARCHMS;
            if (NqOBJ *g = find_geoid(layer)) {
                NqHoldKeep(&d->geoid_hold, g);
                d->geoid = g;
                wait = NqRDRTHR_STEPMS;
            }
        }
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
    d->geoid = NULL;
    d->reader_state = ENDED;
}

void sender_task(void *p1, void *p2)
{
    NqCLASS *cl = (NqCLASS *)p1;
    NqOBJ *obj = (NqOBJ *)p2;
    nqidata_rdrthr *d = idata(cl, obj);
    NqOBJ *port = (NqOBJ *)NqObjectCreate(NqCLID_MSGPORT, NqTAG_END);
    NqOBJ *arrived = NULL;
    if (port) NqGetAttrs(port, NqMPA_Signal, &arrived, NqTAG_END);
    d->made_port = port;
    d->port = port;
    d->sender_state = RUNNING; // running with its port: a quit message finds it
    while (d->running && !d->sender.load()) NqSleepMs(10);
    bool quit = !port || !arrived;
    while (!quit) {
        NqTAG wait[] = {{NqTA_Signal, arrived}, {NqTA_TimeOut, NqIntToWord(SIGNAL_WAIT_MS)}, {NqTAG_END, NULL}};
        NqSendMsgA3(d->sender.load(), NqTM_WAIT, NULL, NULL, wait);
        void *m;
        while ((m = NqSendMsgA(port, NqMPM_GETMSG, NULL))) {
            if (kind_of(m) == QUIT) quit = true;
            NqSendMsgA3(d->pool, NqMPOOLM_RETURN, NULL, NULL, m);
        }
        // A thread deleted before its sender started can end it without a message.
        if (!d->running && !d->layer.load() && !d->port.load()) quit = true;
    }
    d->port = NULL;
    void *m;
    while (port && (m = NqSendMsgA(port, NqMPM_GETMSG, NULL))) NqSendMsgA3(d->pool, NqMPOOLM_RETURN, NULL, NULL, m);
    NqSendMsgA(d->signal, NqSIGM_SIGNAL, NULL);
    d->sender_state = ENDED;
}

NqOBJ *new_task(NqCLASS *cl, NqOBJ *obj, const char *name, NqTASKCODE code)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_TASK, NqRA_Name, name, NqTA_Code, (void *)code, NqTA_Priority,
                                   NqIntToWord(NqTPRI_BELOWNORMAL), NqTA_Param, (void *)cl, NqTA_Param, (void *)obj,
                                   NqTAG_END);
}

// ---- the main thread's side ----

void *post_update(NqCLASS *cl, NqOBJ *obj)
{
    nqidata_rdrthr *d = idata(cl, obj);
    // A sender that ended takes no message: the update is dropped.
    NqOBJ *port = d->port.load();
    if (!port || d->sender_state.load() != RUNNING) return NULL;
    void *m = NqSendMsgA(d->pool, NqMPOOLM_TAKE, NULL);
    if (!m) return NULL;
    kind_of(m) = UPDATE;
    NqSendMsgA3(port, NqMPM_PUTMSG, NULL, NULL, m);
    return m;
}

void *time_changed(NqCLASS *cl, NqOBJ *obj)
{
    nqidata_rdrthr *d = idata(cl, obj);
    int pending = 1;
    if (!d->update_pending.compare_exchange_strong(pending, 0)) return obj;
    // Queued before the layer dropped the thread: nothing to wait for, nothing to post.
    NqOBJ *layer = d->layer.load();
    if (!layer) return obj;
    NqSendMsgA(layer, NqOLAYM_LOCKSHARED, NULL); // a reader step in progress ends first
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    NqSendMsgA(obj, NqRDRTHRM_POSTUPDATE, NULL);
    return obj;
}

void *stop_sender(NqCLASS *cl, NqOBJ *obj)
{
    nqidata_rdrthr *d = idata(cl, obj);
    NqOBJ *port = d->port.load();
    if (port && d->sender_state.load() == RUNNING) {
        void *m = NULL;
        // The sender gives every record back: one is free again soon.
        sleep_unless(STOP_WAIT_MS, [&] {
            return (m = NqSendMsgA(d->pool, NqMPOOLM_TAKE, NULL)) != NULL || d->sender_state.load() != RUNNING;
        });
        if (m) {
            kind_of(m) = QUIT;
            NqSendMsgA3(port, NqMPM_PUTMSG, NULL, NULL, m);
            NqTAG wait[] = {{NqTA_Signal, d->signal}, {NqTA_TimeOut, NqIntToWord(STOP_WAIT_MS)}, {NqTAG_END, NULL}};
            if (NqOBJ *self = (NqOBJ *)NqFindTask(NULL))
                NqSendMsgA3(self, NqTM_WAIT, NULL, NULL, wait);
            else
                NqSendMsgA3(d->signal, NqSIGM_WAIT, NULL, NULL, NqIntToWord(STOP_WAIT_MS));
        }
    }
    wait_ended(d->sender_state);
    return NULL;
}

void *stop_reader(NqCLASS *cl, NqOBJ *obj)
{
    nqidata_rdrthr *d = idata(cl, obj);
    d->running = 0;
    wait_ended(d->reader_state);
    return NULL;
}

void *thread_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &thread_class);
    if (!o) return NULL;
    nqidata_rdrthr *d = idata(cl, o);
    d->angle = 0;
    d->serial = counter.fetch_add(1);
    d->running = 1;
    d->signal = (NqOBJ *)NqObjectCreate(NqCLID_SIGNAL, NqTAG_END);
    d->pool = d->signal ? (NqOBJ *)NqObjectCreate(NqCLID_MPOOL, NqMPOOLA_ItemSize, NqIntToWord(RECORD_SIZE),
                                                  NqMPOOLA_Count, NqIntToWord(RECORD_COUNT), NqTAG_END)
                        : NULL;
    d->sender_state = CREATED;
    if (d->pool) d->sender = new_task(cl, o, "sender", sender_task);
    d->reader_state = CREATED;
    if (d->sender.load()) d->reader = new_task(cl, o, "reader", reader_task);
    if (!d->reader.load()) {
        NqObjectDelete(o); // deletion ends what started
        return NULL;
    }
    sleep_unless(STOP_WAIT_MS, [&] { return d->sender_state.load() != CREATED && d->reader_state.load() != CREATED; });
    return o;
}

void thread_delete(NqCLASS *cl, NqOBJ *obj)
{
    nqidata_rdrthr *d = idata(cl, obj);
    if (d->sender.load()) stop_sender(cl, obj);
    d->running = 0;
    d->layer = NULL;
    if (d->sender.load() && d->sender_state.load() == RUNNING) {
        // No quit message could be put: the sender sees the thread end within its wait.
        d->port = NULL;
    }
    stop_reader(cl, obj);
    // Deleting a task object joins its thread: both are ended or end now, outside any lock.
    if (NqOBJ *t = d->reader.exchange(NULL)) NqObjectDelete(t);
    if (NqOBJ *t = d->sender.exchange(NULL)) NqObjectDelete(t);
    if (NqOBJ *port = d->made_port.exchange(NULL)) {
        void *m;
        while ((m = NqSendMsgA(port, NqMPM_GETMSG, NULL))) NqSendMsgA3(d->pool, NqMPOOLM_RETURN, NULL, NULL, m);
        NqObjectDelete(port);
    }
    NqObjectDelete(d->pool);
    NqObjectDelete(d->signal);
    d->pool = d->signal = NULL;
    for (int i = 0; i < d->count; i++) NqHoldDrop(&d->bistatic[i]);
    d->count = 0;
    NqHoldDrop(&d->geoid_hold);
    NqHoldDrop(&d->layer_hold);
}

void *thread_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    const bool object = (NqOBJ *)cl != obj;
    switch (method) {
    case NqRM_CREATE: return thread_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY:
        // A copy is a thread of its own, with tasks of its own.
        if (object) return NqObjectCreate(NqCLID_RADARTHREAD, NqTAG_END);
        break;
    case NqRM_DELETE:
        if (object) thread_delete(cl, obj);
        break;
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &thread_class, &answer)) return answer;
    if (!object) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&thread_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    nqidata_rdrthr *d = idata(cl, obj);
    switch (method) {
    case NqRDRTHRM_POSTUPDATE: return post_update(cl, obj);
    case NqRDRTHRM_TIMECHANGED: return time_changed(cl, obj);
    case NqRDRTHRM_BUILDDEMO: return build_demo(cl, obj);
    case NqRDRTHRM_MOVETARGET: return move_target(cl, obj);
    case NqRDRTHRM_STOPSENDER: return stop_sender(cl, obj);
    case NqRDRTHRM_STOPREADER: return stop_reader(cl, obj);
    case NqRM_UPDATE: {
        int idle = 0;
        if (d->layer.load() && NqWordToInt(p3) == NqTTM_TIME && d->update_pending.compare_exchange_strong(idle, 1))
            NqAppDoMsgAWhenIdleLowPri(thread_reg.app, obj, NqRDRTHRM_TIMECHANGED, NULL);
        return obj;
    }
    case NqRM_REF:
        if (p3 && d->running && !d->layer.load()) {
            NqHoldKeep(&d->layer_hold, p3);
            d->layer = (NqOBJ *)p3;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UNREF:
        if (p3 && p3 == d->layer.load()) {
            // Asked to stop; the reader, whose lock wait is bounded, leaves the layer before
            // the layer goes on, also when the layer holds its lock meanwhile.
            d->running = 0;
            d->layer = NULL;
            wait_ended(d->reader_state);
            stop_sender(cl, obj);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterRadarThreadClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Description, (void *)"Radar communication thread"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_RADARTHREAD,
                                   thread_dispatch,
                                   (int)sizeof(nqidata_rdrthr),
                                   "nqrdrthr",
                                   "nqbistatic",
                                   thread_texts,
                                   1,
                                   tags,
                                   NULL};
    if (thread_reg.cl && NqClassFind(NqCLID_RADARTHREAD)) return 1;
    thread_reg.app = app;
    if (!NqRegisterTaskClass(app) || !NqRegisterMsgPortClass(app) || !NqRegisterMemPoolClass(app) ||
        !NqRegisterMissionClass(app) || !NqClassRegister(app, &def, &thread_reg))
        return 0;
    return 1;
}
