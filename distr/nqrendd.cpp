// The render daemon (class 2785): its attributes, creation and deletion, the request loop with
// its request table, the records it exchanges through the communication daemon, the settings
// request with its log lines and the periodic clean-up of the proxy directory.
#include "distr/nqrendd.h"

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "distr/nqrenddbounds.h"
#include "nqfrio/nqcommd.h"
#include "nqfrio/nqfriopath.h"
#include "nqfrio/nqrenderstores.h"
#include "nqobj/nqpostimage.h"
#include "nqraytr/nqfrengine.h"
#include "nqraytr/nqfrserver.h"
#include "nqsystem/nqmpool.h"
#include "nqsystem/nqmsgport.h"
#include "nqsystem/nqphysmem.h"
#include "nqsystem/nqremember.h"
#include "nqsystem/nqrunapp.h"
#include "nqsystem/nqsemaphore.h"
#include "nqsystem/nqtask.h"
#include "oops/nqattrtable.h"
#include "oops/nqerrdb.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// ---- the locale table: the keys the code uses first, then those kept for the catalogue ----

enum Text {
    // The value of a key is the row of texts that holds its string, so text(InfoMemory) reads row
    // 2. A key added, removed or moved here needs the same change in the table, or each later key
    // shows its neighbour's text.
    InfoClients,
    InfoServers,
    InfoMemory,
    InfoThreads,
    InfoBoxes,
    InfoPort,
    InfoAutoDetect,
    InfoAutoBox,
    InfoAutoThread,
    InfoDebug,
    InfoCleanup,
    InfoConnect,
    InfoCancel,
    InfoResume,
    InfoTryResume,
    InfoProxyCleanup,
    InfoProxyDays,
    InfoRenderFailed,
    InfoRenderingTime,
    InfoCheck,
    InfoDownload,
    InfoUpload,
    InfoRender,
    ErrUnknown,
    ErrCreateServer,
    ErrCommand,
    On,
    Off,
    ErrNoMsgPort,
    ErrOutOfMsg,
    StartThread,
    CleanupServer,
    ErrCleanupFailed,
    InfoProxy,
    // 34, one past the last key. The rows from 34 on in texts have no key here and are reachable
    // only by their names.
    TextCount
};

#define NQ_TEXT(key, text)                                                                                             \
    {                                                                                                                  \
        (char *)key, (char *)text, 0                                                                                   \
    }
// The strings are printf formats that pass through text(), where the compiler can't match them
// with their arguments. A changed or translated row has to keep the number, order and type of its
// placeholders: InfoBoxes is given two ints, ErrCleanupFailed a string and then two ints.
NqLOCALE texts[] = {
    NQ_TEXT("InfoClients", "Clients %d"),
    NQ_TEXT("InfoServers", "Servers %s"),
    NQ_TEXT("InfoMemory", "Memory %d"),
    NQ_TEXT("InfoThreads", "Threads %d"),
    NQ_TEXT("InfoBoxes", "Box resolution %d x %d"),
    NQ_TEXT("InfoPort", "TCP Port %d"),
    NQ_TEXT("InfoAutoDetect", "Server autodetection %s"),
    NQ_TEXT("InfoAutoBox", "Automatic box resolution %s"),
    NQ_TEXT("InfoAutoThread", "Automatic thread detection %s"),
    NQ_TEXT("InfoDebug", "Debugging %s"),
    NQ_TEXT("InfoCleanup", "Cleanup requested for frame %d, job %d"),
    NQ_TEXT("InfoConnect", "Connect requested for frame %d, job %d"),
    NQ_TEXT("InfoCancel", "Cancel request for frame %d, job %d"),
    NQ_TEXT("InfoResume", "Resume requested for frame %d, job %d"),
    NQ_TEXT("InfoTryResume", "Trying to resume"),
    NQ_TEXT("InfoProxyCleanup", "Proxy cleanup: removing old image files"),
    NQ_TEXT("InfoProxyDays", "Remove textures and tempporary images older than %d days"),
    NQ_TEXT("InfoRenderFailed", "Rendering failed, frame %d, job %d"),
    NQ_TEXT("InfoRenderingTime", "Rendering time for frame %d, job %d: %ds"),
    NQ_TEXT("InfoCheck", "Check, rc=%d"),
    NQ_TEXT("InfoDownload", "Download requested"),
    NQ_TEXT("InfoUpload", "Upload requested"),
    NQ_TEXT("InfoRender", "Render %s"),
    NQ_TEXT("ErrUnknown", "Socket error code %d"),
    NQ_TEXT("ErrCreateServer", "Cannot create rendering server"),
    NQ_TEXT("ErrCommand", "Unknown command %d"),
    NQ_TEXT("On", "Enabled"),
    NQ_TEXT("Off", "Disabled"),
    NQ_TEXT("ErrNoMsgPort", "No message port"),
    NQ_TEXT("ErrOutOfMsg", "Out of messages"),
    NQ_TEXT("StartThread", "Starting rendering thread '%s'"),
    NQ_TEXT("CleanupServer", "Deleting server for thread '%s', frame %d, job %d"),
    NQ_TEXT("ErrCleanupFailed", "Cannot delete server, thread still running '%s' (frame %d, job %d)"),
    NQ_TEXT("InfoProxy", "Texture proxy %s"),
    NQ_TEXT("ErrorListeningPort", "Could not create a socket for port '%d'"),
    NQ_TEXT("ErrorHostname", "Cannot fetch host name"),
    NQ_TEXT("ErrorCreateThread", "Could not create a thread"),
    NQ_TEXT("ErrorServerPort", "Could not create a port for the server"),
    NQ_TEXT("StartMsg1", "%s %s started. Host '%s'. Port '%d'."),
    NQ_TEXT("Threads", "local rendering threads started."),
    NQ_TEXT("Hosts", "Distributing to hosts:"),
    NQ_TEXT("Ready", "Ready"),
    NQ_TEXT("MaxThreads", "Maximal number of threads already running - render request failed"),
    NQ_TEXT("CannotResume", "Cannot resume rendering"),
    NQ_TEXT("CancelingServer", "** Canceling server for job %d box %d\n"),
    NQ_TEXT("StartingJob", "** Starting server for job %d at port %d\n"),
    NQ_TEXT("ResumingJob", "** Resuming server for job %d using port %d\n"),
    NQ_TEXT("WrongVersion", "** WARNING: Connection attempt by incompatible version or program\n"),
    NQ_TEXT("DontUseTextureProxy", "Texture proxy system deactivated\n"),
    NQ_TEXT("CancelingAllJobServers", "** Canceling servers for job %d\n"),
    NQ_TEXT("TexturePaths", "Server side texture paths defined: %s\n"),
    NQ_TEXT("UsingBoxCount", "Using box count:"),
    NQ_TEXT("WarnBoxCountSmall", "Warning, box count might be too small"),
    NQ_TEXT("ErrPort", "Port opening failed"),
    NQ_TEXT("ErrRunning", "Rendering daemon (RendD) already running"),
    NQ_TEXT("ErrConnect", "Cannot connect to host %s:%d"),
    NQ_TEXT("ErrOldVersion", "Need newer version"),
    NQ_TEXT("Ok", "Ok"),
    NQ_TEXT("Failed", "Failed"),
};
#undef NQ_TEXT
// Catches a row lost or added by accident, but not two rows swapped; their order against the keys
// has to be checked by eye.
static_assert(sizeof texts / sizeof texts[0] == 59, "the daemon's locale table has 59 entries");

// Filled by NqClassRegister. Its cl stays NULL until then, which is how NqRegisterRendDaemonClass
// knows whether it has already run.
NqCLASSREG rendd_reg;
char proxy_dir[NqRENDD_PATHSIZE];

// The registered table comes first, so a catalogue can replace the built-in strings. A row it
// leaves without a value falls back to the built-in row of the same number, and before
// registration the built-in table serves alone.
const char *text(Text t)
{
    const NqLOCALE *table = rendd_reg.texts ? rendd_reg.texts : texts;
    return table[t].value ? table[t].value : texts[t].value;
}

// ---- the instance data ----

// The image loader and its class method that takes ';'-separated search paths.
constexpr NqCLID kImageLoader = 541;
constexpr int kImageLoaderAddPaths = 541002; // NqILCM_ADDSEARCHPATHS

// Bits of the daemon's flags.
constexpr NqINT kTextureProxy = 1, kDebug = 2, kAutoBox = 4, kAutoDetect = 8, kAutoThread = 16;

// One place for a client's render. The request loop claims it and the slot's own task works in it.
// A slot is free when neither busy nor starting is set, whether or not it still holds a server and
// a task from earlier work.
struct RendSlot {
    // Held with a reference of the slot's own. It stays after a successful render so that the next
    // frame of the job finds it again, and goes after a failed render, a clean-up request or the
    // deletion of the daemon.
    NqOBJ *server;
    // Stored by assign_slot after the task has been created and cleared by the task itself as it
    // ends; end_tasks relies on that clearing.
    NqOBJ *task;
    NqINT job;
    NqINT frame;
    // Set by render_slot for the length of one render and cleared as its last change to the slot.
    NqINT busy;
    // Bridges the time between the claim in assign_slot and the task picking the message up.
    // render_slot clears it only after setting busy, so the slot never looks free in between.
    NqINT starting;
    // Made and put up by the render task, so it's still NULL for a moment after the task was
    // created; send_task_msg waits for it.
    NqOBJ *port;
};

// Attribute rows read and write these fields by their offset, while the slots, objects and
// counters are managed by the code below. The whole struct is zeroed at creation, so an unset
// pointer is NULL.
struct RendData {
    char *renderer;
    NqINT port;
    // A negative value after the creation tags stands for the number of processors and is replaced
    // by it in create_daemon.
    NqINT threads;
    NqINT box_x, box_y;
    // In seconds. It's the age handed to the directory clean-up and also the time between two
    // clean-ups in run.
    NqINT proxy_age;
    NqINT max_clients;
    char *texture_paths;
    char *host_name;
    NqINT memory;
    NqOBJ *comm;
    // Filled without gaps and ended by a NULL, for which the extra element is there. Loops stop at
    // the first NULL, so a hole would hide the names behind it and leak them in free_hosts.
    char *hosts[NqRENDD_MAXHOSTS + 1];
    // In MB, and set only when the memory attribute was negative at creation and the machine's
    // amount was taken for it; otherwise it stays 0.
    NqINT physical_memory;
    NqINT local_servers;
    RendSlot slots[NqRENDD_MAXSLOTS];
    NqUINT unique_id;
    // Nonzero while the daemon refuses work: connect and resume requests are then answered
    // NqRENDDRC_REFUSED, and other requests are still served.
    NqINT state;
    NqINT flags;
    // May be NULL, as creation goes on without it. Then send_task_msg fails at once and no slot
    // can be told to render.
    NqOBJ *pool;
    // Guards the slot table and max_clients, which the request loop and the render tasks share.
    // The counters need no lock because they are atomic.
    NqOBJ *lock;
    std::atomic<uint32_t> *counters; // NqRENDD_LOADCOUNTERS of them
    NqINT creating;                  // set while the creation tags are applied
};

RendData *rend(NqCLASS *cl, NqOBJ *obj) { return (RendData *)NqCL_IADDR(cl, obj); }

void info(int level, const char *format, ...) NQ_PRINTF_LIKE(2, 3);
// The line is formatted here and passed on as an argument of "%s", so a percent sign inside a host
// or file name isn't read as a placeholder a second time. Anything past 1023 characters is cut.
void info(int level, const char *format, ...)
{
    char line[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    NqAppInfo(rendd_reg.app, level, "%s", line);
}

// A text of the table with its arguments, as an error report (level 0) and an error.
void report(const char *format, ...) NQ_PRINTF_LIKE(1, 2);
void report(const char *format, ...)
{
    char line[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    NqErrPos(__FILE__, __LINE__);
    Nq_Error("%s", line);
}

const char *on_off(bool on) { return text(on ? On : Off); }

NqINT clamp(NqINT v, NqINT lo, NqINT hi) { return v < lo ? lo : v > hi ? hi : v; }

// Leaves each used element NULL, so a second call, or a call on a daemon that never got hosts,
// does nothing.
void free_hosts(RendData *d)
{
    for (int i = 0; i < NqRENDD_MAXHOSTS && d->hosts[i]; i++) {
        NqStrFree(d->hosts[i]);
        d->hosts[i] = NULL;
    }
}

int host_count(const RendData *d)
{
    int n = 0;
    while (n < NqRENDD_MAXHOSTS && d->hosts[n]) n++;
    return n;
}

// ---- attributes ----

int hosts_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    RendData *d = rend(cl, obj);
    // The value handed in is the address of the tag's data, which itself is a pointer to an array
    // of names; hence the extra indirection.
    char **given = *(char ***)v;
    free_hosts(d);
    // A NULL or an empty name ends the given list, and a NULL list leaves the daemon without
    // hosts. Names beyond NqRENDD_MAXHOSTS are dropped.
    for (int i = 0; given && i < NqRENDD_MAXHOSTS && given[i] && given[i][0]; i++) {
        d->hosts[i] = NqStrDup(given[i]);
        // Stopping at a copy that failed keeps the list free of gaps.
        if (!d->hosts[i]) break;
        info(NqAPP_INFO, "Using host %s", d->hosts[i]);
    }
    return 1;
}

// This table does two jobs: it describes how attributes map to fields of RendData, and own_tags
// uses it to decide which creation tags belong to this class. A new attribute needs a row here to
// be accepted in either place.
const NqTAGNAME rendd_attrs[] = {
    NqFlagBit<offsetof(RendData, flags), kAutoDetect>("AutoDetect", NqRENDDA_AutoDetect),
    NqField("HostName", NqRENDDA_HostName, NqTID_STRING, NqIN(RendData, host_name)).max_length(NqRENDD_TEXTSIZE - 1),
    NqField("Port", NqRENDDA_Port, NqTID_INTEGER, NqIN(RendData, port)).range(0, 65535),
    NqField("Threads", NqRENDDA_Threads, NqTID_INTEGER, NqIN(RendData, threads)),
    NqField("MaxClients", NqRENDDA_MaxClients, NqTID_INTEGER, NqIN(RendData, max_clients)).range(1, NqRENDD_MAXSLOTS),
    NqField("BoxCountX", NqRENDDA_BoxCountX, NqTID_INTEGER, NqIN(RendData, box_x)),
    NqField("BoxCountY", NqRENDDA_BoxCountY, NqTID_INTEGER, NqIN(RendData, box_y)),
    NqFlagBit<offsetof(RendData, flags), kTextureProxy>("TextureProxy", NqRENDDA_TextureProxy),
    NqField("ProxyCleanup", NqRENDDA_ProxyCleanup, NqTID_INTEGER, NqIN(RendData, proxy_age))
        .floor(NqRENDD_MINPROXYAGE)
        .unit("s"),
    NqField("TexturePaths", NqRENDDA_TexturePaths, NqTID_STRING, NqIN(RendData, texture_paths)),
    NqFlagBit<offsetof(RendData, flags), kAutoBox>("AutoBox", NqRENDDA_AutoBox),
    NqFlagBit<offsetof(RendData, flags), kAutoThread>("AutoThread", NqRENDDA_AutoThread),
    NqField("Renderer", NqRENDDA_Renderer, NqTID_STRING, NqIN(RendData, renderer)).max_length(NqRENDD_PATHSIZE - 1),
    NqField("Memory", NqRENDDA_Memory, NqTID_INTEGER, NqIN(RendData, memory)).unit("MB"),
    NqFlagBit<offsetof(RendData, flags), kDebug>("Debug", NqRENDDA_Debug),
    NqAccess("Hosts", NqRENDDA_Hosts, NqTID_OBJECT, NULL, hosts_set).hidden(),
    NqTAGNAME{},
};

// The log line of each attribute set.
void attrs_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    // Reading an attribute comes through here too and must not write to the log.
    if (why == NqACH_READ) return;
    RendData *d = rend(cl, obj);
    NqTAG *state = taken, *t;
    // The lines show the field as it is stored rather than the value in the tag, so a limit
    // applied by the attribute table is visible in the log.
    while ((t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqRENDDA_Threads: info(NqAPP_INFO, "Threads: %d", (int)d->threads); break;
        case NqRENDDA_MaxClients: info(NqAPP_INFO, "Maximum clients to serve: %d", (int)d->max_clients); break;
        case NqRENDDA_BoxCountX: info(NqAPP_INFO, "Boxes in X: %d", (int)d->box_x); break;
        case NqRENDDA_BoxCountY: info(NqAPP_INFO, "Boxes in Y: %d", (int)d->box_y); break;
        case NqRENDDA_TextureProxy:
            info(NqAPP_INFO, "Texture proxy: %s", d->flags & kTextureProxy ? "enabled" : "disabled");
            break;
        // Whole days, rounded down: 604800 seconds show as 7, 100000 as 1.
        case NqRENDDA_ProxyCleanup: info(NqAPP_INFO, text(InfoProxyDays), (int)(d->proxy_age / 86400)); break;
        case NqRENDDA_AutoBox:
            info(NqAPP_INFO, "Automatic box detection: %s", d->flags & kAutoBox ? "on" : "off");
            break;
        case NqRENDDA_AutoThread:
            info(NqAPP_INFO, "Automatic threading: %s", d->flags & kAutoThread ? "on" : "off");
            break;
        case NqRENDDA_Memory: info(NqAPP_INFO, "Memory usage: %d MB", (int)d->memory); break;
        // The remaining attributes change silently, apart from the hosts, for which hosts_set
        // writes its own lines.
        default: break;
        }
    }
}

const NqATTRCLASS rendd_class = {rendd_attrs, nullptr, "RendDaemon", nullptr, attrs_changed, nullptr};

// ---- creation and deletion ----

void release(NqOBJ *&o)
{
    // Takes the pointer by reference so that the caller's variable or field is cleared with the
    // reference it stood for; a second release of the same field then does nothing.
    if (o) NqSendMsgA(o, NqRM_UNREF, NULL);
    o = NULL;
}

// Shared for reading the slot table, exclusive for changing it. No guard object stands behind this
// pair, so each way out of a locked stretch needs its own unlock, and no wait for another task may
// happen in between.
void lock(RendData *d, int kind) { NqSendMsgA3(d->lock, NqSEMM_OBTAIN, NULL, NULL, NqIntToWord(kind)); }
void unlock(RendData *d) { NqSendMsgA(d->lock, NqSEMM_RELEASE, NULL); }

// Only the tags of this class's table count at creation; of the communication daemon's, the
// address it listens on, the shared secret, its time-out and the largest file it takes are
// handed on to it.
NqTAG *own_tags(NqTAG *given, std::vector<NqTAG> *keep, std::vector<NqTAG> *comm)
{
    NqTAG *state = given, *t;
    // A creation without tags gives an empty list. Tags found neither in the attribute table nor
    // among the four for the communication daemon are dropped.
    while (given && (t = NqTagNext(&state)) != NULL) {
        if (NqAttrRow(&rendd_class, t->ident)) keep->push_back(*t);
        if (t->ident == NqCOMMDA_BindAddress || t->ident == NqCOMMDA_Secret || t->ident == NqCOMMDA_TimeOut ||
            t->ident == NqCOMMDA_MaxFile)
            comm->push_back(*t);
    }
    // Only the list for this class is ended here; create_daemon still adds the server and port
    // tags to the other one before ending it.
    keep->push_back({NqTAG_END, NULL});
    // The result points into the caller's vector, which has to live and stay unchanged for as long
    // as the tags are used.
    return keep->data();
}

void end_tasks(RendData *d);

void free_daemon(RendData *d)
{
    // The tasks go first because they use the communication daemon, the pool and the lock that are
    // dropped below. Without a lock the creation failed before any task could be made, and there
    // is nothing to wait for.
    if (d->lock) end_tasks(d);
    release(d->comm);
    free_hosts(d);
    release(d->pool);
    release(d->lock);
    // The render tasks add to the counters, so these may go only after end_tasks has returned.
    delete[] d->counters;
    d->counters = NULL;
}

void *create_daemon(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    std::vector<NqTAG> keep, comm_tags;
    NqTAG *mine = own_tags(tags, &keep, &comm_tags);
    // The superclass gets no tags; this class applies its own further down, once the defaults are
    // in place.
    NqOBJ *made = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, NULL);
    if (!made) return NULL;
    RendData *d = rend(cl, made);
    // From here on a failed step can simply delete the object: free_daemon finds NULL in each
    // field that wasn't reached yet and skips it.
    memset((void *)d, 0, sizeof *d);
    d->proxy_age = NqRENDD_MINPROXYAGE;
    // The empty parentheses matter: they start the counters at zero.
    d->counters = new std::atomic<uint32_t>[NqRENDD_LOADCOUNTERS]();
    // 1, 2: the texture proxy is on; the lock over the slot table
    d->flags = kTextureProxy;
    d->lock = NqObjectCreate(NqCLID_SEMAPHORE, NqTAG_END);
    if (!d->lock) {
        NqObjectDelete(made);
        return NULL;
    }
    NqSendMsgA(d->lock, NqRM_REF, NULL);
    // 3: the pool of task messages
    d->pool = NqObjectCreate(NqCLID_MPOOL, NqMPOOLA_ItemSize, NqIntToWord(80), NqMPOOLA_Count,
                             NqIntToWord(NqRENDD_POOLMESSAGES), NqTAG_END);
    if (d->pool)
        NqSendMsgA(d->pool, NqRM_REF, NULL);
    else
        report("Cannot create  mpool");
    // 4, 5: the unique id and the host name
    d->unique_id = NqUniqueId();
    char name[NqRENDD_TEXTSIZE] = "";
    if (!NqSendClassMsgA3(NqCLID_FILE, NqFCM_GETHOSTNAME, NqIntToWord(sizeof name), NULL, name) || !name[0]) {
        report("Fetching hostname failed");
        snprintf(name, sizeof name, "unknown-host%d", (int)d->unique_id);
    }
    // Set ahead of the creation tags, so a host name given by the creator takes the place of the
    // machine's.
    d->host_name = NqStrDup(name);
    // 6: the creation tags
    d->creating = 1;
    NqAttrTakeCreation(cl, made, mine, &rendd_class);
    d->creating = 0;
    // 7: threads and memory standing for what the machine has
    if (d->threads < 0) d->threads = NqGetProcessorCount();
    // Bytes to megabytes: 8589934592 >> 20 is 8192.
    if (d->memory < 0) d->physical_memory = d->memory = (NqINT)(NqGetPhysicalMemory() >> 20);
    // 8: slots and boxes follow the local servers, within what the slot table and boxes allow
    d->local_servers = d->threads + host_count(d);
    // Remote hosts count like local threads: 4 threads and 2 hosts make 6 local servers, so 12
    // slots and 12 x 12 boxes, unless the upper limits are lower. The lower limit of 1 covers a
    // daemon with neither threads nor hosts.
    d->max_clients = clamp(2 * d->local_servers, 1, NqRENDD_MAXSLOTS);
    d->box_x = d->box_y = clamp(2 * d->local_servers, 1, NqRENDD_MAXBOXES);
    // 9: the texture paths and the proxy directory for the image loader, where there is one
    if (NqClassFind(kImageLoader)) {
        // The given texture paths are handed to the loader ahead of the proxy directory, which is
        // added only while the texture proxy is on.
        if (d->texture_paths && d->texture_paths[0])
            NqSendClassMsgA(kImageLoader, kImageLoaderAddPaths, d->texture_paths);
        if (d->flags & kTextureProxy) NqSendClassMsgA(kImageLoader, kImageLoaderAddPaths, proxy_dir);
    }
    // 10: the communication daemon, serving on the port
    comm_tags.push_back({NqCOMMDA_Server, NqIntToWord(1)});
    // Takes the port after the creation tags have been applied, so a port given by the creator is
    // the one asked for.
    comm_tags.push_back({NqCOMMDA_Port, NqIntToWord(d->port)});
    comm_tags.push_back({NqTAG_END, NULL});
    d->comm = NqObjectCreateA(NqCLID_COMMD, comm_tags.data());
    if (!d->comm) {
        // The deletion runs free_daemon, which takes back the lock, pool, hosts and counters made
        // above.
        NqObjectDelete(made);
        return NULL;
    }
    NqSendMsgA(d->comm, NqRM_REF, NULL);
    // The port is read back so that the status record and the renders use the one the
    // communication daemon reports, not merely the one it was asked for.
    NqGetAttrs(d->comm, NqCOMMDA_Port, &d->port, NqTAG_END);
    return made;
}

// ---- slots, task messages and render tasks ----

bool reply(RendData *d, NqOBJ *conn, NqINT code);
void end_link(RendData *d, NqOBJ *link);

// Message types from the loop to a render task.
constexpr NqINT kMsgQuit = 1, kMsgRender = 2, kMsgResume = 3, kMsgCleanup = 4;

// Lives in an item of the pool from send_task_msg until the task returns it. The struct itself is
// what the message port queues.
struct RendMsg {
    NqNODE node;
    NqINT type;
    // For a render or resume message it carries a reference that the receiver must release, also
    // when it doesn't render. Quit and clean-up messages have NULL here.
    NqOBJ *link;
    NqINT job;
    NqINT frame;
};
// 80 is the item size create_daemon asks of the pool; if the struct grows past it, both numbers
// have to change.
static_assert(sizeof(RendMsg) <= 80, "a task message fits a pool item");

// What a render task is handed: its daemon and its slot.
struct TaskStart {
    NqOBJ *daemon;
    RendSlot *slot;
};

// Shared by the daemons of the process, so the names made from it don't repeat between them.
std::atomic<int> tasks_made{0};

void return_msg(RendData *d, RendMsg *m) { NqSendMsgA(d->pool, NqMPOOLM_RETURN, m); }

// Sends the slot's task a message; 1 when sent.
bool send_task_msg(RendData *d, RendSlot *slot, NqINT type, NqINT frame, NqOBJ *link)
{
    // On false nothing was queued, and a reference meant for the message still belongs to the
    // caller.
    if (!d->pool) return false;
    RendMsg *m = (RendMsg *)NqSendMsgA(d->pool, NqMPOOLM_TAKE, NULL);
    if (!m) {
        report("%s", text(ErrOutOfMsg));
        return false;
    }
    m->type = type;
    m->link = link;
    // The job comes from the slot, the frame from the caller; the receiver compares both with the
    // slot again.
    m->job = slot->job;
    m->frame = frame;
    NqOBJ *port = NULL;
    // A fresh task may not have its port up yet. The wait is at most 1000 polls of 10 ms, about 10
    // seconds. The lock is let go between polls because the task needs it exclusively to store the
    // port.
    for (int i = 0; i < 1000; i++) {
        lock(d, NqSEM_SHARED);
        port = slot->port;
        unlock(d);
        if (port) break;
        usleep(10000);
    }
    if (!port) {
        report("%s", text(ErrNoMsgPort));
        // Without this the pool would lose one item for each message that found no port.
        return_msg(d, m);
        return false;
    }
    // From here the message belongs to the task, which may already have returned it to the pool;
    // it must not be touched again.
    NqSendMsgA(port, NqMPM_PUTMSG, m);
    return true;
}

const char *task_name(RendSlot *slot, char *out, size_t size)
{
    char *name = NULL;
    // A slot without a task, or a task without a name, gives an empty string rather than NULL, as
    // the result goes straight into a "%s".
    if (slot->task) NqGetAttrs(slot->task, NqRA_Name, &name, NqTAG_END);
    snprintf(out, size, "%s", name ? name : "");
    return out;
}

void cleanup_slot(RendData *d, RendSlot *slot, NqINT frame, NqINT job)
{
    if (frame != slot->frame || job != slot->job) report("FATAL: job out of sync");
    char name[64];
    lock(d, NqSEM_SHARED);
    // This runs in the slot's own task, which clears busy before it takes the next message. What
    // can still be set is starting, when the loop has already claimed the slot for another frame;
    // its server must then stay.
    const bool running = slot->busy || slot->starting;
    NqOBJ *server = slot->server;
    unlock(d);
    if (running) {
        info(NqAPP_INFO, text(ErrCleanupFailed), task_name(slot, name, sizeof name), (int)frame, (int)job);
        return;
    }
    if (server && (d->flags & kDebug))
        info(NqAPP_INFO, text(CleanupServer), task_name(slot, name, sizeof name), (int)frame, (int)job);
    // The slot forgets the server under the lock and the reference is dropped after it, so a
    // cancel or resume that reads the slot can't come upon a server already given up.
    lock(d, NqSEM_EXCLUSIVE);
    slot->server = NULL;
    slot->job = slot->frame = 0;
    unlock(d);
    release(server);
}

// A render server for the slot's job: with the multi-threaded engine when more than one thread
// or any remote host renders, else with the ray engine.
NqOBJ *make_server(RendData *d, NqINT job)
{
    // The remote hosts become entries of a list on the stack, which the engine is given as its
    // servers. A host whose entry can't be made is left out.
    NqLIST entries;
    NqNewList(&entries);
    for (int i = 0; i < NqRENDD_MAXHOSTS && d->hosts[i]; i++) {
        NqOBJ *entry = NqObjectCreate(NqCLID_RSERVER, NqRA_Name, d->hosts[i], NqTAG_END);
        if (entry) NqAddTail(&entries, (NqNODE *)entry);
    }
    const bool proxy = (d->flags & kTextureProxy) != 0;
    NqOBJ *server;
    // head->next is NULL only in an empty list, so this asks whether at least one host entry was
    // made. One thread with one remote host thus still gets the multi-threaded engine.
    if (d->threads > 1 || entries.head->next) {
        server = NqObjectCreate(NqCLID_FRSERVER, NqFRSA_EngineId, NqIntToWord(NqCLID_FRENGMULTITHREAD),
                                NqFRSA_TextureProxy, NqIntToWord(proxy), NqTAG_END);
        // A count of 0 means one box; other values are held between 1 and NqRENDD_MAXBOXES.
        const NqINT bx = d->box_x == 0 ? 1 : clamp(d->box_x, 1, NqRENDD_MAXBOXES);
        const NqINT by = d->box_y == 0 ? 1 : clamp(d->box_y, 1, NqRENDD_MAXBOXES);
        NqOBJ *engine = NULL;
        if (server) NqGetAttrs(server, NqFRSA_Engine, &engine, NqTAG_END);
        if (engine) {
            char tmpl[NqRENDD_PATHSIZE];
            // The box part goes in as an argument, so its two %d survive in the result for the box
            // numbers. With the engine at address 0x12340 and job 5 the template is
            // "srv4660_job5_box_%d_%d.nqi". The address keeps apart the files of two servers
            // working on the same job.
            snprintf(tmpl, sizeof tmpl, "srv%d_job%d_%s", (int)(((uintptr_t)engine >> 4) & 0xFFFFFF), (int)job,
                     "box_%d_%d.nqi");
            NqSetAttrs(engine, NqFREMA_AutoBox, NqIntToWord((d->flags & kAutoBox) != 0), NqFREMA_Servers, &entries,
                       NqFREMA_Threads, NqIntToWord(d->threads), NqFREMA_BoxesX, NqIntToWord(bx), NqFREMA_BoxesY,
                       NqIntToWord(by), NqFREMA_BoxTemplate, tmpl, NqTAG_END);
        }
    } else {
        server = NqObjectCreate(NqCLID_FRSERVER, NqFRSA_EngineId, NqIntToWord(NqCLID_FRENGINE), NqFRSA_TextureProxy,
                                NqIntToWord(proxy), NqTAG_END);
    }
    // Whatever is still on the list is deleted before the list itself goes out of scope. In the
    // branch with the ray engine the list is empty.
    NqNODE *n;
    while ((n = NqRemHead(&entries)) != NULL) NqObjectDelete((NqOBJ *)n);
    return server;
}

// The counters, in the order of the load record, and the statistic each one adds.
const NqINT counter_tags[NqRENDD_LOADCOUNTERS] = {
    NqFRSA_Served,       NqFRSA_Failed,   NqFRSA_Canceled,    NqFRSA_TotalTime, NqFRSA_RenderTime,
    NqFRSA_CausticsTime, NqFRSA_PostTime, NqFRSA_TextureTime, NqFRSA_IdleTime,  NqFRSA_SceneTime};

// Runs in the slot's task, so one slot renders one frame at a time. It owns the reference to the
// link that came with the message and releases it on both ways out.
void render_slot(RendData *d, RendSlot *slot, NqOBJ *link, NqINT frame, NqINT job)
{
    if (job != slot->job || frame != slot->frame)
        report("Out of sync. Job %d, should be %d, frame: %d, should be %d", (int)job, (int)slot->job, (int)frame,
               (int)slot->frame);
    NqOBJ *server = slot->server;
    if (server) {
        // A kept server is told that another frame follows; a new one is made only when the slot
        // has none.
        NqSendMsgA(server, NqFRM_NEXTRENDER, NULL);
    } else {
        server = make_server(d, slot->job);
        if (!server) {
            report("%s", text(ErrCreateServer));
            // The claim made by assign_slot ends here, or the slot would stay taken for good.
            lock(d, NqSEM_EXCLUSIVE);
            slot->starting = 0;
            unlock(d);
            release(link);
            return;
        }
        // The slot's own reference, which the later release of the server gives back.
        NqSendMsgA(server, NqRM_REF, NULL);
        lock(d, NqSEM_EXCLUSIVE);
        slot->server = server;
        unlock(d);
    }
    lock(d, NqSEM_EXCLUSIVE);
    // Set while starting is still on, so the change from claimed to rendering leaves no moment in
    // which another request could take the slot.
    slot->busy = 1;
    slot->starting = 1;
    unlock(d);
    NqSetAttrs(server, NqFRSA_Link, link, NqTAG_END);
    lock(d, NqSEM_EXCLUSIVE);
    slot->starting = 0;
    unlock(d);
    // The frame is rendered inside this call, without the lock. That is needed: cancel, resume and
    // quit take the lock to find the server in the slot and abort it from the request loop's
    // thread.
    const bool ok = NqSendMsgA3(server, NqFRSM_RENDER, NULL, NULL, NqIntToWord(d->port)) != NULL;
    NqOBJ *engine = NULL;
    NqGetAttrs(server, NqFRSA_Engine, &engine, NqTAG_END);
    // Only the multi-threaded engine has box counts to report back; with another engine the
    // pointer is dropped and the step below is skipped.
    if (engine && !NqObjectIsOfKind(engine, NqCLID_FRENGMULTITHREAD)) engine = NULL;
    if ((d->flags & kDebug) && (d->flags & kAutoBox) && engine) {
        NqINT bx = d->box_x, by = d->box_y;
        NqGetAttrs(engine, NqFREMA_BoxesX, &bx, NqFREMA_BoxesY, &by, NqTAG_END);
        if (bx != d->box_x || by != d->box_y) {
            d->box_x = bx, d->box_y = by;
            info(NqAPP_INFO, text(InfoBoxes), (int)bx, (int)by);
        }
    }
    NqINT total = 0;
    for (int i = 0; i < NqRENDD_LOADCOUNTERS; i++) {
        NqINT v = 0;
        NqGetAttrs(server, counter_tags[i], &v, NqTAG_END);
        // Several slots may finish at once, so the sum is an atomic addition. It's unsigned and
        // starts again from 0 after 4294967295.
        d->counters[i].fetch_add((uint32_t)v);
        if (counter_tags[i] == NqFRSA_TotalTime) total = v;
    }
    NqSendMsgA(server, NqFRSM_END, NULL);
    // The server lets go of the link before the reference to it is released, so it isn't left
    // pointing at an object that may be gone.
    NqSetAttrs(server, NqFRSA_Link, (NqOBJ *)NULL, NqTAG_END);
    release(link);
    if (!ok) {
        info(NqAPP_INFO, text(InfoRenderFailed), (int)frame, (int)slot->job);
        // A server whose render failed isn't used again; the next frame of the job gets a new one.
        // It leaves the slot under the lock before the release, so no abort can reach it
        // afterwards.
        lock(d, NqSEM_EXCLUSIVE);
        slot->server = NULL;
        unlock(d);
        release(server);
    }
    lock(d, NqSEM_EXCLUSIVE);
    // The last change to the slot. Once this is visible, assign_slot may give it to another job.
    slot->busy = 0;
    unlock(d);
    info(NqAPP_INFO, text(InfoRenderingTime), (int)frame, (int)slot->job, (int)total);
}

// The render task of a slot: handles the loop's messages until a quit.
void render_task(void *p1, void *p2)
{
    // The two parameters arrive in the order of the two NqTA_Param tags in assign_slot: the
    // daemon, then the slot.
    NqOBJ *daemon = (NqOBJ *)p1;
    RendSlot *slot = (RendSlot *)p2;
    RendData *d = rend(rendd_reg.cl, daemon);
    NqOBJ *port = NqObjectCreate(NqCLID_MSGPORT, NqTAG_END);
    NqOBJ *signal = NULL;
    if (port) NqGetAttrs(port, NqMPA_Signal, &signal, NqTAG_END);
    lock(d, NqSEM_EXCLUSIVE);
    slot->port = port;
    unlock(d);
    // The new thread can get here before assign_slot has stored the task in the slot. If it went
    // on and ended first, the late store would leave the slot pointing at a deleted task, and
    // end_tasks would wait for it without end.
    for (;;) {
        lock(d, NqSEM_SHARED);
        const bool has_task = slot->task != NULL;
        unlock(d);
        if (has_task) break;
        usleep(10000);
    }
    // Without a port no message can arrive, so the task passes over the loop and takes itself out
    // of the slot.
    bool quit = !port;
    while (!quit) {
        NqSendMsgA(signal, NqSIGM_WAIT, NULL);
        RendMsg *m;
        // One wake-up may stand for several messages, so the port is emptied before the next wait.
        // A quit doesn't cut this short: messages already queued behind it are still handled.
        while ((m = (RendMsg *)NqSendMsgA(port, NqMPM_GETMSG, NULL)) != NULL) {
            switch (m->type) {
            case kMsgQuit: quit = true; break;
            case kMsgRender:
            case kMsgResume: render_slot(d, slot, m->link, m->frame, m->job); break;
            case kMsgCleanup: cleanup_slot(d, slot, m->frame, m->job); break;
            default: report("Unknown server method %d", (int)m->type); break;
            }
            // The message is returned only after the handler has finished, since its fields are
            // read until then.
            return_msg(d, m);
        }
    }
    RendMsg *m;
    while (port && (m = (RendMsg *)NqSendMsgA(port, NqMPM_GETMSG, NULL)) != NULL) {
        // Messages that came in after the last round are not rendered, but the reference each
        // render message carries has to be given back.
        if ((m->type == kMsgRender || m->type == kMsgResume) && m->link) release(m->link);
        return_msg(d, m);
    }
    lock(d, NqSEM_EXCLUSIVE);
    slot->port = NULL;
    NqOBJ *task = slot->task;
    // This is what end_tasks waits for, after which the pool, the lock and the daemon's data may
    // go. The lines after the unlock therefore use only the local copies.
    slot->task = NULL;
    unlock(d);
    if (port) NqObjectDelete(port);
    // The task object goes; this thread then ends on its own.
    if (task) NqObjectDelete(task);
}

// The answer holds only as long as the caller keeps the lock.
bool slot_free(const RendSlot &s) { return !s.busy && !s.starting; }

// A slot for a connect (or a resume) of frame and job, with its task, told to render over the
// link; the reply on the link says whether it was.
void assign_slot(RendData *d, NqOBJ *daemon, NqOBJ *link, NqINT frame, NqINT job, bool resume)
{
    // A resume takes over from a render of the same frame and job that is still running: it's
    // aborted here, and the search below then looks for its slot to come free with the server in
    // it.
    if (resume) {
        lock(d, NqSEM_SHARED);
        for (int i = 0; i < d->max_clients; i++) {
            RendSlot &s = d->slots[i];
            if ((s.busy || s.starting) && s.server && s.frame == frame && s.job == job)
                NqSendMsgA(s.server, NqFRM_ABORT, NULL);
        }
        unlock(d);
    }
    RendSlot *slot = NULL;
    for (int attempt = 0; attempt < 100 && !slot; attempt++) {
        // The slot is marked starting together with its job and frame, so that a second
        // request finds it taken.
        lock(d, NqSEM_EXCLUSIVE);
        // First choice is a free slot that already has a server for this job, so the server can go
        // on with its next frame.
        for (int i = 0; i < d->max_clients && !slot; i++) {
            RendSlot &s = d->slots[i];
            if (s.job == job && s.server && slot_free(s)) slot = &s;
        }
        // A resume makes sense only with the server that knows the job, so it doesn't fall back to
        // other slots as a connect does.
        if (!slot && !resume) {
            // Second choice is a free slot without a server, which leaves the servers other jobs
            // may come back to in place.
            for (int i = 0; i < d->max_clients && !slot; i++)
                if (!d->slots[i].server && slot_free(d->slots[i])) slot = &d->slots[i];
            for (int i = 0; i < d->max_clients && !slot; i++)
                if (slot_free(d->slots[i])) {
                    // Last choice. The search above found no free slot without a server, so this
                    // one has one, and it is told that a different job begins.
                    slot = &d->slots[i];
                    NqSendMsgA(slot->server, NqFRM_NEWJOB, NULL);
                }
        }
        if (slot) {
            slot->job = job;
            slot->frame = frame;
            slot->starting = 1;
        }
        unlock(d);
        if (!slot && (d->flags & kDebug)) info(NqAPP_INFO, "%s", text(InfoTryResume));
    }
    if (!slot) {
        // The link was made for a render that won't happen, so the refusal goes over it and it's
        // ended here.
        reply(d, link, NqRENDDRC_NOSLOT);
        end_link(d, link);
        return;
    }
    // Takes the claim back on the ways out where no message reaches the task; otherwise
    // render_slot clears starting.
    auto unmark = [d, slot] {
        lock(d, NqSEM_EXCLUSIVE);
        slot->starting = 0;
        unlock(d);
    };
    // The task is made on a slot's first use and then serves its later renders too, until the
    // daemon is deleted.
    if (!slot->task) {
        char name[32];
        snprintf(name, sizeof name, "task %d ", tasks_made.fetch_add(1));
        NqOBJ *task = NqObjectCreate(NqCLID_TASK, NqRA_Name, name, NqTA_Priority, NqIntToWord(2), NqTA_Code,
                                     (void *)render_task, NqTA_Param, daemon, NqTA_Param, slot, NqTAG_END);
        if (!task) {
            unmark();
            reply(d, link, NqRENDDRC_NOTASK);
            end_link(d, link);
            return;
        }
        lock(d, NqSEM_EXCLUSIVE);
        slot->task = task;
        unlock(d);
        if (d->flags & kDebug) info(NqAPP_INFO, text(StartThread), name);
    }
    // This reference travels with the message and is released by the task. It's taken before the
    // sending, because the task may be done with the link before send_task_msg returns.
    NqSendMsgA(link, NqRM_REF, NULL);
    if (!reply(d, link, NqRENDDRC_OK)) NqSendMsgA(d->comm, NqCOMMDM_END, link);
    if (!send_task_msg(d, slot, resume ? kMsgResume : kMsgRender, frame, link)) {
        // The task never saw the message, so both the claim and the reference made for it are
        // taken back here.
        unmark();
        release(link);
    }
}

// Ends every slot's task (deletion).
void end_tasks(RendData *d)
{
    std::vector<RendSlot *> with_task;
    lock(d, NqSEM_SHARED);
    // The whole table is searched rather than the first max_clients slots, because a settings
    // request may have lowered that number while higher slots still had tasks.
    for (RendSlot &s : d->slots)
        if (s.task) with_task.push_back(&s);
    unlock(d);
    // Sent outside the lock: a task that is starting takes it to put up its port.
    for (RendSlot *s : with_task) send_task_msg(d, s, kMsgQuit, 0, NULL);
    // There is no time limit here: a task answers the quit only after its current render has
    // returned, and going on earlier would free data it still uses.
    for (;;) {
        bool any = false;
        lock(d, NqSEM_SHARED);
        for (RendSlot &s : d->slots) any = any || s.task;
        unlock(d);
        if (!any) break;
        usleep(10000);
    }
    // No lock is needed any more, as no task is left that could touch a slot.
    for (RendSlot &s : d->slots) release(s.server);
}

// ---- the request loop ----

NqINT comm_error(RendData *d, NqOBJ *from)
{
    // With a connection the error is that of the connection; with NULL it's that of the
    // communication daemon itself.
    NqINT code = 0;
    NqGetAttrs(from ? from : d->comm, NqRA_Error, &code, NqTAG_END);
    return code;
}

// The error text of a code: the error database's, else "Socket error code %d".
void report_code(NqINT code)
{
    const char *t = (const char *)NqSendClassMsgA(NqCLID_ERRORDATABASE, NqERRDBCM_GETERRORSTRING, NqIntToWord(code));
    if (t)
        report("%s", t);
    else
        report(text(ErrUnknown), (int)code);
}

bool reply(RendData *d, NqOBJ *conn, NqINT code)
{
    // A failure is reported here, so callers only have to decide whether to go on.
    if (NqSendMsgA3(d->comm, NqCOMMDM_REPLY, conn, NULL, NqIntToWord(code))) return true;
    report_code(comm_error(d, conn));
    return false;
}

bool read_frame_job(RendData *d, NqOBJ *conn, NqINT *frame, NqINT *job)
{
    // The frame comes first in the request, then the job. On false neither may be relied on.
    if (NqSendMsgA3(d->comm, NqCOMMDM_READ2INTS, conn, frame, job)) return true;
    report_code(comm_error(d, conn));
    return false;
}

// The slots from the first on that hold this frame and job, busy ones only when asked.
int find_slot(RendData *d, NqINT frame, NqINT job, bool busy_only)
{
    // The caller must hold the lock. A slot with neither server nor task doesn't count: its frame
    // and job are 0, and a request for frame 0 of job 0 would otherwise find a slot that was never
    // used.
    for (int i = 0; i < d->max_clients; i++) {
        const RendSlot &s = d->slots[i];
        if (s.frame == frame && s.job == job && (!busy_only || s.busy || s.starting) && (s.server || s.task)) return i;
    }
    return -1;
}

// Counts within max_clients only and takes the lock itself.
int free_slots(RendData *d)
{
    int n = 0;
    lock(d, NqSEM_SHARED);
    for (int i = 0; i < d->max_clients; i++) n += !d->slots[i].busy && !d->slots[i].starting;
    unlock(d);
    return n;
}

// Translates the daemon's own bits into those of the status record, so the two sets can be
// numbered independently. switch_flag does the opposite for a received record.
uint32_t status_flags(NqINT flags)
{
    return (flags & kTextureProxy ? NqRENDDSF_TEXTUREPROXY : 0) | (flags & kDebug ? NqRENDDSF_DEBUG : 0) |
           (flags & kAutoBox ? NqRENDDSF_AUTOBOX : 0) | (flags & kAutoDetect ? NqRENDDSF_AUTODETECT : 0) |
           (flags & kAutoThread ? NqRENDDSF_AUTOTHREAD : 0);
}

void send_status(RendData *d, NqOBJ *conn)
{
    NqRENDDSTATUS s;
    // Fields and host entries that aren't filled below go out as zero rather than as leftovers of
    // the stack.
    memset(&s, 0, sizeof s);
    s.max_clients = (int16_t)d->max_clients;
    s.free_slots = (int16_t)free_slots(d);
    int n = 0;
    // The record gets copies, freed at the end of this function. Hosts beyond NqRENDD_MAXHOSTNAMES
    // have no room in it and aren't sent.
    for (; n < NqRENDD_MAXHOSTNAMES && d->hosts[n]; n++) s.hosts[n] = NqStrDup(d->hosts[n]);
    s.host_count = (int16_t)n;
    s.threads = (int16_t)d->threads;
    s.box_x = (int16_t)d->box_x;
    s.box_y = (int16_t)d->box_y;
    s.flags = status_flags(d->flags);
    s.proxy_age = d->proxy_age;
    s.memory = d->memory;
    s.physical_memory = d->physical_memory;
    s.port = d->port;
    NqSetAttrs(d->comm, NqCOMMDA_Port, NqIntToWord(d->port), NqTAG_END);
    if (!NqSendMsgA3(d->comm, NqCOMMDM_SENDSTATUS, conn, NULL, &s)) report_code(comm_error(d, conn));
    for (int i = 0; i < n; i++) NqStrFree(s.hosts[i]);
}

void switch_flag(RendData *d, const NqRENDDSTATUS &s, uint32_t bit, NqINT flag, Text key)
{
    const bool want = (s.flags & bit) != 0;
    // Without this, each settings request would log the flags that stayed as they were.
    if (want == ((d->flags & flag) != 0)) return;
    // With flags 3 (proxy and debug) and the proxy bit missing from the record, 3 & ~1 leaves 2:
    // debug stays on and the proxy goes off.
    d->flags = want ? d->flags | flag : d->flags & ~flag;
    info(NqAPP_INFO, text(key), on_off(want));
}

// A received settings record, field by field; a value outside what the daemon can serve keeps
// the daemon's value with a warning.
void apply_settings(RendData *d, NqRENDDSTATUS &s)
{
    const NqINT clients = clamp(s.max_clients, 1, NqRENDD_MAXSLOTS);
    if (clients != d->max_clients) {
        // A smaller number only hides the upper slots from the searches. Their tasks and servers
        // stay and are still ended by end_tasks.
        lock(d, NqSEM_EXCLUSIVE);
        d->max_clients = clients;
        unlock(d);
        if (d->flags & kDebug) info(NqAPP_INFO, text(InfoClients), (int)clients);
    }
    // The count comes from the sender, so it's brought within the record's array before it's used
    // as a loop limit.
    const int count = s.host_count < 0 ? 0 : s.host_count > NqRENDD_MAXHOSTNAMES ? NqRENDD_MAXHOSTNAMES : s.host_count;
    bool changed = false;
    for (int i = 0; i < count; i++)
        changed = changed || !d->hosts[i] || !s.hosts[i] || strcmp(d->hosts[i], s.hosts[i]) != 0;
    // A record without hosts leaves the present list alone; the list can't be emptied this way.
    if (count > 0) {
        for (int i = 0; i < NqRENDD_MAXHOSTNAMES && d->hosts[i]; i++) {
            NqStrFree(d->hosts[i]);
            d->hosts[i] = NULL;
        }
        // The old list beyond the first 32 closes up behind the received names.
        int keep = NqRENDD_MAXHOSTNAMES;
        while (keep < NqRENDD_MAXHOSTS && d->hosts[keep]) keep++;
        // With room for 32 names, 34 old hosts and 2 received ones: old names 0 to 31 were freed,
        // the new ones become 0 and 1, and old names 32 and 33 move to 2 and 3. Since at is never
        // above i, no old name is overwritten before it has been moved.
        int at = 0;
        // The name moves to the daemon's list without a copy. Clearing it in the record keeps the
        // clean-up in handle from freeing a name that is now in use.
        for (int i = 0; i < count; i++)
            if (s.hosts[i]) d->hosts[at++] = s.hosts[i], s.hosts[i] = NULL;
        for (int i = NqRENDD_MAXHOSTNAMES; i < keep && at < NqRENDD_MAXHOSTS; i++) d->hosts[at++] = d->hosts[i];
        // Clears the old places of the moved names, which would otherwise be listed and freed
        // twice, and restores the NULL at the end.
        for (int i = at; i <= NqRENDD_MAXHOSTS; i++) d->hosts[i] = NULL;
    }
    if (changed && (d->flags & kDebug)) {
        std::string names;
        for (int i = 0; i < count && d->hosts[i]; i++) names += std::string(d->hosts[i]) + ", ";
        char line[NqRENDD_TEXTSIZE];
        snprintf(line, sizeof line, "%s", names.c_str()); // cut to fit
        info(NqAPP_INFO, text(InfoServers), line);
    }
    if (s.memory != d->memory) {
        if (s.memory > 0) {
            d->memory = s.memory;
            info(NqAPP_INFO, text(InfoMemory), (int)d->memory);
        } else {
            info(NqAPP_WARNING, "Memory %d MB refused, keeping %d", (int)s.memory, (int)d->memory);
        }
    }
    if (s.threads != d->threads) {
        if (s.threads > 0) {
            d->threads = s.threads;
            info(NqAPP_INFO, text(InfoThreads), (int)d->threads);
        } else {
            info(NqAPP_WARNING, "Threads %d refused, keeping %d", (int)s.threads, (int)d->threads);
        }
    }
    const NqINT bx = clamp(s.box_x, 1, NqRENDD_MAXBOXES), by = clamp(s.box_y, 1, NqRENDD_MAXBOXES);
    if (bx != d->box_x || by != d->box_y) {
        d->box_x = bx, d->box_y = by;
        info(NqAPP_INFO, text(InfoBoxes), (int)bx, (int)by);
    }
    switch_flag(d, s, NqRENDDSF_TEXTUREPROXY, kTextureProxy, InfoProxy);
    if (s.proxy_age != d->proxy_age) {
        d->proxy_age = s.proxy_age < NqRENDD_MINPROXYAGE ? NqRENDD_MINPROXYAGE : s.proxy_age;
        info(NqAPP_INFO, text(InfoProxyDays), (int)(d->proxy_age / 86400));
    }
    if (s.port != d->port) {
        d->port = s.port;
        info(NqAPP_INFO, text(InfoPort), (int)d->port);
    }
    switch_flag(d, s, NqRENDDSF_AUTOBOX, kAutoBox, InfoAutoBox);
    switch_flag(d, s, NqRENDDSF_DEBUG, kDebug, InfoDebug);
    switch_flag(d, s, NqRENDDSF_AUTODETECT, kAutoDetect, InfoAutoDetect);
    switch_flag(d, s, NqRENDDSF_AUTOTHREAD, kAutoThread, InfoAutoThread);
}

// The alias is the host name followed by the unique id, so two daemons on one host can be told
// apart. The name part is cut to 12 characters less than the field: up to 11 for the longest int,
// such as -2147483648, and one for the closing zero. The id is therefore never cut.
void send_ident(RendData *d, NqOBJ *conn)
{
    NqRENDDIDENT id;
    memset(&id, 0, sizeof id);
    snprintf(id.host_name, sizeof id.host_name, "%s", d->host_name ? d->host_name : "");
    // The alias is cut to its field as the name is.
    snprintf(id.alias, sizeof id.alias, "%.*s%d", (int)(sizeof id.alias - 12), d->host_name ? d->host_name : "",
             (int)d->unique_id);
    id.memory = d->memory;
    id.status = d->state ? NqRENDDIF_REFUSING : 0;
    if (!NqSendMsgA3(d->comm, NqCOMMDM_SENDIDENT, conn, NULL, &id)) report_code(comm_error(d, conn));
}

void send_load(RendData *d, NqOBJ *conn)
{
    NqRENDDLOAD l;
    memset(&l, 0, sizeof l);
    for (int i = 0; i < NqRENDD_LOADCOUNTERS; i++) l.counters[i] = d->counters[i].load();
    // Derived from the free ones: with 8 slots of which 5 are free, 3 are busy. Slots that are
    // only claimed count as busy.
    l.busy_slots = (int16_t)(d->max_clients - free_slots(d));
    if (!NqSendMsgA3(d->comm, NqCOMMDM_SENDLOAD, conn, NULL, &l)) report_code(comm_error(d, conn));
}

void receive_load(RendData *d, NqOBJ *conn)
{
    NqRENDDLOAD l;
    // A record that couldn't be read leaves the counters as they were.
    if (!NqSendMsgA3(d->comm, NqCOMMDM_READLOAD, conn, NULL, &l)) return report_code(comm_error(d, conn));
    // Replaces the totals; renders that finish later add to the new values.
    for (int i = 0; i < NqRENDD_LOADCOUNTERS; i++) d->counters[i].store(l.counters[i]);
}

void clean_proxy_dir(RendData *d)
{
    NqSendClassMsgA3(NqCLID_FILE, NqFCM_CLEANUPDIR, proxy_dir, NULL, NqIntToWord(d->proxy_age));
}

// A request that renders or moves files: its data link, or none (replied 11).
NqOBJ *data_link(RendData *d, NqOBJ *conn)
{
    NqOBJ *link = (NqOBJ *)NqSendMsgA(d->comm, NqCOMMDM_DATALINK, conn);
    // The refusal goes over the request's own connection, since there is no link to carry it.
    if (!link) reply(d, conn, NqRENDDRC_NOLINK);
    return link;
}

void end_link(RendData *d, NqOBJ *link) { NqSendMsgA(d->comm, NqCOMMDM_END, link); }

// ---- transfers and the play request ----

std::atomic<int> transfers_running{0};

// Owned by the transfer task, with a reference of its own to both objects. It has no pointer to
// the daemon's data, because end_tasks doesn't wait for transfers and one may still run when the
// daemon is deleted.
struct Transfer {
    NqOBJ *comm;
    NqOBJ *link;
    int method;
};

// A transfer task: moves one file over its link, then ends.
void transfer_task(void *p1, void *)
{
    Transfer *t = (Transfer *)p1;
    NqOBJ *self = (NqOBJ *)NqFindTask(NULL);
    NqSendMsgA3(t->comm, t->method, t->link, NqIntToWord(1), NULL);
    release(t->link);
    release(t->comm);
    delete t;
    // Counted down only after the file has been moved and the references given back, so the limit
    // covers the whole life of the transfer.
    transfers_running.fetch_sub(1);
    if (self) NqObjectDelete(self);
}

// Starts the transfer of request 12 or 13 over the link: at most NqRENDD_MAXTRANSFERS at once,
// more are answered 10.
void start_transfer(RendData *d, NqOBJ *link, bool upload)
{
    // fetch_add gives the number before the addition: with the limit already reached it returns
    // that limit, the request is refused and the count is taken back. Each later way out must
    // count down exactly once too.
    if (transfers_running.fetch_add(1) >= NqRENDD_MAXTRANSFERS) {
        transfers_running.fetch_sub(1);
        reply(d, link, NqRENDDRC_NOTASK);
        end_link(d, link);
        return;
    }
    // The answer has to be on the link before the task starts, because the task sends or receives
    // the file over that same link.
    if (!reply(d, link, NqRENDDRC_OK)) {
        transfers_running.fetch_sub(1);
        end_link(d, link);
        return;
    }
    info(NqAPP_INFO, "%s", text(upload ? InfoUpload : InfoDownload));
    Transfer *t = new Transfer{d->comm, link, upload ? NqCOMMDM_UPLOAD : NqCOMMDM_DOWNLOAD};
    // Both references are taken before the task exists, as it may run and release them before
    // NqObjectCreate has even returned.
    NqSendMsgA(link, NqRM_REF, NULL);
    NqSendMsgA(d->comm, NqRM_REF, NULL);
    NqOBJ *task = NqObjectCreate(NqCLID_TASK, NqTA_Priority, NqIntToWord(2), NqTA_Code, (void *)transfer_task,
                                 NqTA_Param, t, NqTA_Param, NULL, NqTAG_END);
    // No task will ever own the struct, so its references, its memory and its place in the count
    // are given back here.
    if (!task) {
        release(t->link);
        release(t->comm);
        delete t;
        transfers_running.fetch_sub(1);
    }
}

// The scene of a play request inside the proxy directory, and the program run on it.
void play(RendData *d, const NqRENDDPLAY &p)
{
    char scene[NqRENDD_PATHSIZE];
    // On success scene holds the full path below the proxy directory; the name as received is used
    // after this only in the refusal message.
    if (!NqFrioNameInside(proxy_dir, p.scene, scene, sizeof scene, NULL)) {
        char shown[NqESCAPED_SIZE];
        // The name comes from the client, so it's escaped before it goes into the log.
        report("Refused to render \"%s\": the name leads outside the proxy directory, is too long or passes a link",
               NqEscapeText(shown, sizeof shown, p.scene));
        return;
    }
    if (!d->renderer || !d->renderer[0]) {
        char shown[NqESCAPED_SIZE];
        report("No renderer program to play \"%s\"", NqEscapeText(shown, sizeof shown, scene));
        return;
    }
    // The output name is the scene's without its extension (a '.' of the last component only).
    char out[NqRENDD_PATHSIZE];
    snprintf(out, sizeof out, "%s", scene);
    // Looking at the last slash keeps a dot in a directory name from counting: "/p/a.b/scene.nqi"
    // becomes "/p/a.b/scene", and "/p/a.b/scene" stays as it is.
    char *slash = strrchr(out, '/'), *dot = strrchr(out, '.');
    if (dot && (!slash || dot > slash)) *dot = 0;
    char first[16], last[16];
    snprintf(first, sizeof first, "%d", (int)p.first);
    snprintf(last, sizeof last, "%d", (int)p.last);
    const char *argv[] = {d->renderer, "-play", "-first", first, "-last", last, "-out", out, scene, NULL};
    // The joined line is for the log only. The program gets the argument array, so a space in a
    // path doesn't split an argument.
    std::string line;
    for (const char *const *a = argv; *a; a++) line += (line.empty() ? "" : " ") + std::string(*a);
    char shown[NqRENDD_PATHSIZE];
    info(NqAPP_INFO, text(InfoRender), NqEscapeText(shown, sizeof shown, line.c_str()));
    NqRunApp(argv, 0);
}

// Handles one request; false for a quit.
bool handle(RendData *d, NqOBJ *daemon, NqOBJ *conn, NqINT type, NqINT *result)
{
    // Requests that don't touch *result leave the value of an earlier one; cancel, clean-up and
    // check set it, and the last value becomes the answer of run.
    NqINT frame = 0, job = 0;
    switch (type) {
    case NqRENDDREQ_CONNECT:
    case NqRENDDREQ_RESUME: {
        if (!read_frame_job(d, conn, &frame, &job)) break;
        info(NqAPP_INFO, text(type == NqRENDDREQ_CONNECT ? InfoConnect : InfoResume), (int)frame, (int)job);
        // Checked after the frame and job were read, so the refusal can be logged with the request
        // it belongs to.
        if (d->state) {
            reply(d, conn, NqRENDDRC_REFUSED);
            break;
        }
        NqOBJ *link = data_link(d, conn);
        if (link) assign_slot(d, daemon, link, frame, job, type == NqRENDDREQ_RESUME);
        break;
    }
    case NqRENDDREQ_CANCEL: {
        if (!read_frame_job(d, conn, &frame, &job)) break;
        info(NqAPP_INFO, text(InfoCancel), (int)frame, (int)job);
        // The lock is held while the aborts are sent. render_slot and cleanup_slot take a server
        // out of its slot under the exclusive lock before releasing it, so a server found here
        // still exists.
        lock(d, NqSEM_SHARED);
        bool any = false;
        for (int i = 0; i < d->max_clients; i++) {
            RendSlot &s = d->slots[i];
            if ((s.busy || s.starting) && s.frame == frame && s.job == job) {
                any = true;
                if (s.server) NqSendMsgA(s.server, NqFRM_ABORT, NULL);
            }
        }
        unlock(d);
        *result = any ? NqRENDDRC_OK : NqRENDDRC_NOCANCEL;
        reply(d, conn, *result);
        if (!any) report_code(NqRENDDRC_NOCANCEL);
        break;
    }
    case NqRENDDREQ_CLEANUP:
    case NqRENDDREQ_CHECK: {
        if (!read_frame_job(d, conn, &frame, &job)) break;
        if (type == NqRENDDREQ_CLEANUP) info(NqAPP_INFO, text(InfoCleanup), (int)frame, (int)job);
        lock(d, NqSEM_SHARED);
        const int slot = find_slot(d, frame, job, false);
        // Must be let go before send_task_msg, which takes the lock itself and may wait for a port
        // that the task can store only with the exclusive lock.
        unlock(d);
        bool sent = slot >= 0;
        // A good answer to a clean-up means that the message was handed to the task, not that the
        // server is gone already; the task may still refuse if the slot has been claimed again.
        if (sent && type == NqRENDDREQ_CLEANUP) sent = send_task_msg(d, &d->slots[slot], kMsgCleanup, frame, NULL);
        const NqINT missing = type == NqRENDDREQ_CLEANUP ? NqRENDDRC_NOCLEANUP : NqRENDDRC_NOCHECK;
        *result = sent ? NqRENDDRC_OK : missing;
        if (type == NqRENDDREQ_CHECK) info(NqAPP_INFO, text(InfoCheck), (int)*result);
        reply(d, conn, *result);
        if (!sent) report_code(missing);
        break;
    }
    case NqRENDDREQ_VERSION:
        reply(d, conn, NqRENDDRC_OK);
        if (!NqSendMsgA(conn, NqFM_WRITEWORD, NqIntToWord(NqRENDD_PROTOCOLVERSION)) ||
            !NqSendMsgA(conn, NqFM_FLUSH, NULL))
            report_code(comm_error(d, conn));
        break;
    case NqRENDDREQ_STATUS:
        if (reply(d, conn, NqRENDDRC_OK)) send_status(d, conn);
        break;
    // The connection isn't ended here, as run still needs it to close down.
    case NqRENDDREQ_QUIT: reply(d, conn, NqRENDDRC_OK); return false;
    case NqRENDDREQ_STATE: {
        // For this request and the settings the value follows only after the client has its OK, so
        // a failed reply means there is nothing to read.
        if (!reply(d, conn, NqRENDDRC_OK)) break;
        NqINT state = 0;
        if (NqSendMsgA3(d->comm, NqCOMMDM_READINT, conn, NULL, &state)) {
            // Only a change between accepting and refusing is logged; going from 1 to 2 is no
            // change.
            if ((state != 0) != (d->state != 0))
                info(NqAPP_INFO, "%s", state ? "Refusing render work" : "Accepting render work");
            d->state = state;
        } else
            report_code(comm_error(d, conn));
        break;
    }
    case NqRENDDREQ_IDENT:
        if (reply(d, conn, NqRENDDRC_OK)) send_ident(d, conn);
        break;
    case NqRENDDREQ_SETTINGS: {
        if (!reply(d, conn, NqRENDDRC_OK)) break;
        NqRENDDSTATUS s;
        memset(&s, 0, sizeof s);
        if (!NqSendMsgA3(d->comm, NqCOMMDM_READSTATUS, conn, NULL, &s)) {
            report_code(comm_error(d, conn));
            break;
        }
        apply_settings(d, s);
        // Frees the host names that apply_settings left in the record; those it took over are NULL
        // by now.
        for (char *&h : s.hosts) NqStrFree(h), h = NULL;
        break;
    }
    case NqRENDDREQ_GETLOAD:
        if (reply(d, conn, NqRENDDRC_OK)) send_load(d, conn);
        break;
    case NqRENDDREQ_SETLOAD:
        if (reply(d, conn, NqRENDDRC_OK)) receive_load(d, conn);
        break;
    case NqRENDDREQ_UPLOAD:
    case NqRENDDREQ_DOWNLOAD: {
        NqOBJ *link = data_link(d, conn);
        // From here start_transfer is in charge of the link, also when it refuses the transfer.
        if (link) start_transfer(d, link, type == NqRENDDREQ_UPLOAD);
        break;
    }
    case NqRENDDREQ_PLAY: {
        NqOBJ *link = data_link(d, conn);
        if (!link) break;
        if (reply(d, link, NqRENDDRC_OK)) {
            NqRENDDPLAY p;
            if (NqSendMsgA3(d->comm, NqCOMMDM_READPLAY, link, NULL, &p))
                play(d, p);
            else
                report_code(comm_error(d, link));
        }
        // Ended here whether or not the scene was played, since no task takes this link over.
        end_link(d, link);
        break;
    }
    default: report(text(ErrCommand), (int)type); break;
    }
    return true;
}

// The time in seconds.
long seconds_now() { return (long)time(NULL); }

// Serves one request at a time on the calling thread; renders and transfers go on in tasks of
// their own. It returns after a quit request or when the communication daemon reports that its
// service has ended.
void *run(NqOBJ *daemon, RendData *d)
{
    long start = seconds_now();
    clean_proxy_dir(d);
    NqINT result = 1;
    int backoff = 0;
    bool told = false;
    for (;;) {
        NqINT type = -1;
        NqOBJ *conn = (NqOBJ *)NqSendMsgA(d->comm, NqCOMMDM_WAIT, &type);
        if (!conn) {
            // Once the service has ended nothing can arrive any more.
            const NqINT code = comm_error(d, NULL);
            // Without this check the loop would take the end of the service for a lasting failure
            // and wait for requests without end.
            if (code == NqCOMMDERR_ENDED) return NqIntToWord(result);
            // A lasting failure is told once and waited out, longer each time.
            if (!told) report_code(code);
            told = true;
            fflush(stdout);
            // The wait in milliseconds starts at NqRENDD_BACKOFFFIRST and doubles up to
            // NqRENDD_BACKOFFLAST: a first wait of 10 would be followed by 20, 40 and so on. It
            // keeps a failing wait from using up a processor.
            backoff = backoff ? (backoff * 2 > NqRENDD_BACKOFFLAST ? NqRENDD_BACKOFFLAST : backoff * 2)
                              : NqRENDD_BACKOFFFIRST;
            usleep((useconds_t)backoff * 1000u);
            continue;
        }
        // A request that arrives ends the failure, so the next one is told again and starts with
        // the short wait.
        backoff = 0, told = false;
        const bool go_on = handle(d, daemon, conn, type, &result);
        // After a quit the connection is still used below and is ended there instead.
        if (go_on) NqSendMsgA(d->comm, NqCOMMDM_END, conn);
        // Looked at after a handled request only. With a proxy_age of 864000 the directory is
        // cleaned again at the first request that finishes more than 10 days after the last
        // clean-up.
        if (seconds_now() - start > d->proxy_age) {
            info(NqAPP_WARNING, "%s", text(InfoProxyCleanup));
            clean_proxy_dir(d);
            start = seconds_now();
        }
        if (!go_on) {
            // The busy renders are aborted; each slot keeps its server until its task or the
            // deletion drops it, so that no render loses the server it works with.
            lock(d, NqSEM_EXCLUSIVE);
            for (int i = 0; i < NqRENDD_MAXSLOTS; i++)
                if (d->slots[i].busy && d->slots[i].server) NqSendMsgA(d->slots[i].server, NqFRM_ABORT, NULL);
            unlock(d);
            // Gives the aborted renders up to 100 x 100 ms, 10 seconds, to come back, and goes on
            // without them after that. The lock is free meanwhile, as the tasks need it to clear
            // busy.
            for (int wait = 0; wait < 100 && free_slots(d) < d->max_clients; wait++) usleep(100000);
            NqSendMsgA(d->comm, NqCOMMDM_CLOSE, conn);
            NqSendMsgA(d->comm, NqCOMMDM_END, conn);
            return NqIntToWord(result);
        }
    }
}

void *rendd_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return create_daemon(cl, obj, p1, p2, (NqTAG *)p3);
    // A copy would share the lock, the pool, the tasks and the communication daemon of the
    // original, with no reference of its own to them.
    case NqRM_COPY: NqFAIL(NULL, "A render daemon cannot be copied");
    // Goes on below to the attribute handling and the superclass, which do their part of the
    // deletion after the daemon's own objects have gone.
    case NqRM_DELETE: free_daemon(rend(cl, obj)); break;
    case NqRENDDM_RUN: return run(obj, rend(cl, obj));
    case NqRCM_FREECLASS:
        // The registration is dropped only when the message is about this class itself, not about
        // one derived from it.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&rendd_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &rendd_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRendDaemonClass(NqAPP *app)
{
    // A second call succeeds without registering anything again.
    if (rendd_reg.cl) return 1;
    // The order a render client relies on: frame server, post image, communication daemon, the
    // four plain classes (with the render-server entry the list holds), IFF, the memory pool.
    if (!NqRegisterFrameServerClass(app) || !NqRegisterPostImageClass(app) || !NqRegisterCommDaemonClass(app) ||
        !NqRegisterPostRenderEffectClass(app) || !NqRegisterFrameMapChannelClass(app) || !NqRegisterBitmapClass(app) ||
        !NqRegisterRServerClass(app) || !NqRegisterRServerListClass(app) || !NqRegisterIFFClass(app) ||
        !NqRegisterMemPoolClass(app) || !NqConfigRenderer(app))
        return 0;
    // The path must be filled in before the class exists, because creating a daemon hands it to
    // the image loader and run cleans the directory it names.
    NqAppConfigUserFileName(app, proxy_dir, (char *)"temp", (char *)"");
    NqSendClassMsgA(NqCLID_FILE, NqFCM_MAKEDIR, proxy_dir);
    static const NqCLASSDEF def = {NqCLID_ROOT,    NqCLID_RENDDAEMON,
                                   rendd_dispatch, (int)sizeof(RendData),
                                   "nqrendd",      "nqrendd",
                                   texts,          (int)(sizeof texts / sizeof texts[0]),
                                   NULL,           NULL};
    // The root class comes first, as the definition above names it as the superclass.
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &rendd_reg);
}
