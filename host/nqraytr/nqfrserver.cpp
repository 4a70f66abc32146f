// The host's frame server 760: one render server of the render daemon. It renders one request
// over its data link: with the multi-threaded engine it writes one box file per box into the
// user folder's "temp" directory under the engine's box-file template, then it answers the
// client on the link with the number of boxes, and reports the statistics of the render. A
// running render ends at once (with 0) when it is aborted.
#include "nqraytr/nqfrserver.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

#include "nqfrio/nqcommd.h"
#include "nqraytr/nqfrengine.h"
#include "nqfrserverstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// The number of statistics a render reports; it must agree with stats[0] to stats[9] in
// server_attrs and the ten values NqStandInFrameServerStats takes.
constexpr int kStats = 10;

// State shared by every frame server in the process. The mutex guards all fields, and changed is
// signalled whenever held, an abort flag or rendering changes, so waiting renders look again.
struct Probe {
    std::mutex mutex;
    std::condition_variable changed;
    int fail_at = 0;
    int held = 0;
    int rendering = 0;
    uint32_t stats[kStats] = {};
    std::map<int, int> calls;
    NqCLID last_engine = 0;
};

Probe &probe()
{
    static Probe p;
    return p;
}

// Takes and releases the probe's mutex itself. The mutex is not recursive, so a caller that also
// needs the lock must call this first.
void count(int method)
{
    std::lock_guard<std::mutex> lock(probe().mutex);
    probe().calls[method]++;
}

struct ServerData {
    NqOBJ *engine;
    NqOBJ *link;
    NqINT engine_id;
    NqINT texture_proxy;
    NqUINT stats[kStats];
    // Allocated in create_server and freed on NqRM_DELETE; render and NqFRM_ABORT use it from
    // different threads in between.
    std::atomic<int> *aborted;
};

NqCLASSREG frserver_reg;

ServerData *server_data(NqCLASS *cl, NqOBJ *obj) { return (ServerData *)NqCL_IADDR(cl, obj); }

int engine_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = server_data(cl, obj)->engine;
    return 1;
}

// The ten statistics map to stats[0] to stats[9] in tag order and change only when render copies
// them in. EngineId matters only at creation: setting it later does not replace the engine.
const NqTAGNAME server_attrs[] = {
    NqField("Link", NqFRSA_Link, NqTID_OBJECT, NqIN(ServerData, link)).hidden(),
    NqField("EngineId", NqFRSA_EngineId, NqTID_INTEGER, NqIN(ServerData, engine_id)).hidden(),
    NqAccess("Engine", NqFRSA_Engine, NqTID_OBJECT, engine_get, NULL).hidden(),
    NqField("TextureProxy", NqFRSA_TextureProxy, NqTID_BOOLEAN, NqIN(ServerData, texture_proxy)),
    NqField("TotalTime", NqFRSA_TotalTime, NqTID_INTEGER, NqIN(ServerData, stats[0])).readonly(),
    NqField("RenderTime", NqFRSA_RenderTime, NqTID_INTEGER, NqIN(ServerData, stats[1])).readonly(),
    NqField("IdleTime", NqFRSA_IdleTime, NqTID_INTEGER, NqIN(ServerData, stats[2])).readonly(),
    NqField("SceneTime", NqFRSA_SceneTime, NqTID_INTEGER, NqIN(ServerData, stats[3])).readonly(),
    NqField("TextureTime", NqFRSA_TextureTime, NqTID_INTEGER, NqIN(ServerData, stats[4])).readonly(),
    NqField("PostTime", NqFRSA_PostTime, NqTID_INTEGER, NqIN(ServerData, stats[5])).readonly(),
    NqField("CausticsTime", NqFRSA_CausticsTime, NqTID_INTEGER, NqIN(ServerData, stats[6])).readonly(),
    NqField("Served", NqFRSA_Served, NqTID_INTEGER, NqIN(ServerData, stats[7])).readonly(),
    NqField("Canceled", NqFRSA_Canceled, NqTID_INTEGER, NqIN(ServerData, stats[8])).readonly(),
    NqField("Failed", NqFRSA_Failed, NqTID_INTEGER, NqIN(ServerData, stats[9])).readonly(),
    NqTAGNAME{},
};
const ServerData server_defaults = {nullptr, nullptr, NqCLID_FRENGINE, 1, {}, nullptr};
const NqATTRCLASS server_class = {server_attrs, &server_defaults, "FrameServer", nullptr, nullptr, nullptr};

// Builds the object from its tags first, because the engine's class comes from the EngineId
// attribute, then makes the engine and takes a reference to it. Any failure gives NULL.
void *create_server(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    {
        std::lock_guard<std::mutex> lock(probe().mutex);
        const int made = ++probe().calls[NqRM_CREATE];
        // A refused creation has already been counted, so the count moves past fail_at and just
        // that one creation fails.
        if (probe().fail_at && made == probe().fail_at) return NULL;
    }
    NqOBJ *server = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &server_class);
    if (!server) return NULL;
    ServerData *d = server_data(cl, server);
    d->aborted = new std::atomic<int>(0);
    d->engine = NqObjectCreate((NqCLID)d->engine_id, NqTAG_END);
    if (!d->engine) {
        // The delete runs the NqRM_DELETE case with the engine still NULL, which skips the
        // unreference and frees the abort flag.
        NqObjectDelete(server);
        return NULL;
    }
    NqSendMsgA(d->engine, NqRM_REF, NULL);
    std::lock_guard<std::mutex> lock(probe().mutex);
    probe().last_engine = (NqCLID)d->engine_id;
    return server;
}

// The name of box (x, y): the template with its first "%d" replaced by x and its second by y; a
// template with another '%' or a name that does not fit makes none.
bool box_name(const char *tmpl, int x, int y, char *out, size_t size)
{
    size_t n = 0;
    int numbers = 0;
    for (const char *c = tmpl; *c; c++) {
        char part[16];
        size_t len = 1;
        if (c[0] == '%') {
            // Refuses "%%", a '%' at the end of the template and a third "%d". With x = 3 and y =
            // 1, "b%d_%d" becomes "b3_1".
            if (c[1] != 'd' || numbers == 2) return false;
            len = (size_t)snprintf(part, sizeof part, "%d", numbers++ == 0 ? x : y);
            c++;
        } else {
            part[0] = *c;
        }
        // The >= keeps one byte free for the closing NUL written after the loop.
        if (n + len >= size) return false;
        memcpy(out + n, part, len);
        n += len;
    }
    out[n] = 0;
    return numbers == 2;
}

// The boxes of a multi-threaded engine, one file each, written into the proxy directory; the
// number of boxes, 1 for another engine, 0 when a box could not be written.
int write_boxes(ServerData *d)
{
    if (!d->engine || !NqObjectIsOfKind(d->engine, NqCLID_FRENGMULTITHREAD)) return 1;
    NqINT bx = 1, by = 1;
    char *tmpl = NULL;
    NqGetAttrs(d->engine, NqFREMA_BoxesX, &bx, NqFREMA_BoxesY, &by, NqFREMA_BoxTemplate, &tmpl, NqTAG_END);
    // A missing template or a count outside 1 to 32 writes nothing and fails the render; the
    // largest grid is 32 * 32 = 1024 boxes.
    if (!tmpl || bx < 1 || by < 1 || bx > 32 || by > 32) return 0;
    char dir[1024];
    NqAppConfigUserFileName(frserver_reg.app, dir, (char *)"temp", (char *)"");
    for (int y = 0; y < by; y++)
        for (int x = 0; x < bx; x++) {
            // path holds the longest dir (1023 characters) plus the longest name (255) and the
            // NUL. The two are joined with nothing between them, so dir has to end in its
            // separator.
            char name[256], path[1280], box[32];
            if (!box_name(tmpl, x, y, name, sizeof name)) return 0;
            snprintf(path, sizeof path, "%s%s", dir, name);
            const int size = snprintf(box, sizeof box, "box %d %d\n", x, y);
            if (!NqWriteFileWhole(path, box, (size_t)size, NqWRITE_TARGETMODE)) return 0;
        }
    return bx * by;
}

// Writes the boxes and answers on the link without holding the mutex, then enters the counted,
// possibly held, part. A failed box write returns early: nothing is sent and the statistics stay
// as they were.
void *render(ServerData *d)
{
    count(NqFRSM_RENDER);
    // Clears the flag an abort of an earlier render left set, which would otherwise end this one
    // at once.
    d->aborted->store(0);
    const int boxes = write_boxes(d);
    if (!boxes) return NULL;
    if (d->link) NqSendMsgA3(d->link, NqCOMMDM_SENDINT, d->link, NULL, NqIntToWord(boxes));
    Probe &p = probe();
    std::unique_lock<std::mutex> lock(p.mutex);
    // Counted only after the boxes and the link answer, so a caller that sees a render in
    // NqStandInFrameServerRendering knows both steps are behind it.
    p.rendering++;
    p.changed.notify_all();
    // The wait gives up the mutex while it sleeps, so release, abort and the counters can get in.
    // When nothing is held it returns immediately.
    p.changed.wait(lock, [&] { return !p.held || d->aborted->load(); });
    p.rendering--;
    // An aborted render takes the statistics too; only its return value tells it apart.
    memcpy(d->stats, p.stats, sizeof d->stats);
    return d->aborted->load() ? NULL : (void *)1;
}

void *server_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return create_server(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: NqFAIL(NULL, "A frame server cannot be copied");
    case NqRM_DELETE: {
        ServerData *d = server_data(cl, obj);
        // Gives back the reference taken in create_server. The case then breaks, so the inherited
        // deletion still runs.
        if (d->engine) NqSendMsgA(d->engine, NqRM_UNREF, NULL);
        d->engine = NULL;
        delete d->aborted;
        d->aborted = NULL;
        break;
    }
    case NqFRSM_RENDER: return render(server_data(cl, obj));
    case NqFRM_ABORT: {
        count(method);
        std::lock_guard<std::mutex> lock(probe().mutex);
        // The flag is set under the mutex, so it cannot slip in between a render's check of its
        // condition and its sleep, where the wake-up would be lost.
        server_data(cl, obj)->aborted->store(1);
        probe().changed.notify_all();
        return (void *)1;
    }
    case NqFRSM_END:
    case NqFRM_NEWJOB:
    case NqFRM_NEXTRENDER: count(method); return (void *)1;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&frserver_reg);
        break;
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &server_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// Releases held renders as well as clearing the settings. rendering is left alone, because renders
// still on their way out will each lower it themselves.
void NqStandInFrameServerReset(void)
{
    std::lock_guard<std::mutex> lock(probe().mutex);
    Probe &p = probe();
    p.fail_at = 0;
    p.held = 0;
    memset(p.stats, 0, sizeof p.stats);
    p.calls.clear();
    p.last_engine = 0;
    p.changed.notify_all();
}

void NqStandInFrameServerFailCreation(int n)
{
    std::lock_guard<std::mutex> lock(probe().mutex);
    // Turns a relative number into an absolute one: after 3 creations, n = 1 gives fail_at = 4, so
    // the next creation fails. Zero or a negative n switches the failure off.
    probe().fail_at = n > 0 ? probe().calls[NqRM_CREATE] + n : 0;
}

void NqStandInFrameServerHold(int held)
{
    std::lock_guard<std::mutex> lock(probe().mutex);
    probe().held = held;
    probe().changed.notify_all();
}

int NqStandInFrameServerRendering(void)
{
    std::lock_guard<std::mutex> lock(probe().mutex);
    return probe().rendering;
}

void NqStandInFrameServerStats(const uint32_t stats[10])
{
    std::lock_guard<std::mutex> lock(probe().mutex);
    memcpy(probe().stats, stats, sizeof probe().stats);
}

int NqStandInFrameServerCalls(int method)
{
    std::lock_guard<std::mutex> lock(probe().mutex);
    // A method that was not called gets a new map entry of 0, which is why even this read needs
    // the lock.
    return probe().calls[method];
}

NqCLID NqStandInFrameServerLastEngine(void)
{
    std::lock_guard<std::mutex> lock(probe().mutex);
    return probe().last_engine;
}

int NqRegisterFrameServerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_FRSERVER, server_dispatch, (int)sizeof(ServerData), "nqfrserver", "nqraytr", NULL, 0, NULL,
        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &frserver_reg);
}
