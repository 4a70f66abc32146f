// The host's message-port class (4): a queue of message pointers between
// threads; every message put raises the port's signal.
#include "nqsystem/nqmsgport.h"

#include <deque>
#include <mutex>

#include "nqsystem/nqsystemstandin.h"
#include "nqsystem/nqtask.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Queue {
    std::mutex mutex;
    std::deque<void *> messages;
};

struct PortData {
    Queue *queue;
    NqOBJ *signal;
};

} // namespace

static PortData *port_data(NqCLASS *cl, NqOBJ *obj) { return (PortData *)NqCL_IADDR(cl, obj); }

static void *create_port(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqOBJ *port = NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (!port) return NULL;
    PortData *d = port_data(cl, port);
    d->signal = NqObjectCreate(NqCLID_SIGNAL, NqTAG_END);
    if (!d->signal) {
        NqDoSuperA3(cl, port, NqRM_DELETE, p1, NULL, NULL);
        return NULL;
    }
    d->queue = new Queue;
    return port;
}

static void *put_message(PortData *d, void *message)
{
    {
        std::lock_guard<std::mutex> lock(d->queue->mutex);
        d->queue->messages.push_back(message);
    }
    NqSendMsgA(d->signal, NqSIGM_SIGNAL, NULL);
    return (void *)1;
}

static void *get_message(PortData *d)
{
    std::lock_guard<std::mutex> lock(d->queue->mutex);
    if (d->queue->messages.empty()) return NULL;
    void *message = d->queue->messages.front();
    d->queue->messages.pop_front();
    return message;
}

static void *port_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqTAG_LINE || t->ident == NqTAG_FILE) continue;
        if (t->ident == NqMPA_Signal) {
            *(NqOBJ **)t->value = port_data(cl, obj)->signal;
            continue;
        }
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
    }
    return result;
}

static NqCLASSREG msgport_reg;

static void *port_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return create_port(cl, obj, method, p1, p2, p3);
    case NqRM_DELETE: {
        PortData *d = port_data(cl, obj);
        NqObjectDelete(d->signal);
        d->signal = NULL;
        delete d->queue;
        d->queue = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_GET: return port_get(cl, obj, (NqTAG *)p3);
    case NqMPM_PUTMSG: return put_message(port_data(cl, obj), p3);
    case NqMPM_GETMSG: return get_message(port_data(cl, obj));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&msgport_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterMsgPortClass(NqAPP *app)
{
    // A port wakes its owner through a signal.
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_MSGPORT, port_dispatch, (int)sizeof(PortData), "nqmsgport", "nqsystem", NULL,
        0,           NULL,           NULL};
    return NqRegisterSignalClass(app) && NqClassRegister(app, &def, &msgport_reg);
}
