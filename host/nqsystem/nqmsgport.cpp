// The host's message-port class (4): a queue of message pointers between
// threads; every message put raises the port's signal.
#include "nqsystem/nqmsgport.h"

#include <deque>
#include <mutex>

#include "nqsystem/nqsystemstandin.h"
#include "nqsystem/nqtask.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

struct Queue {
    std::mutex mutex;
    std::deque<void *> messages;
};

struct PortData {
    Queue *queue;
    NqOBJ *signal;
};

// The port's signal, which its owner waits on: handed out, never replaced.
const NqTAGNAME port_attrs[] = {
    NqField("Signal", NqMPA_Signal, NqTID_OBJECT, NqIN(PortData, signal)).readonly(),
    NqTAGNAME{},
};
const NqATTRCLASS port_class = {port_attrs, nullptr, "MsgPort", nullptr, nullptr, nullptr};

} // namespace

static PortData *port_data(NqCLASS *cl, NqOBJ *obj) { return (PortData *)NqCL_IADDR(cl, obj); }

// A new port, or a copy: a copy is a port of its own, with an empty queue and a signal of its own.
static void *create_port(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqOBJ *port = method == NqRM_CREATE ? (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &port_class)
                                        : (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &port_class);
    if (!port) return NULL;
    PortData *d = port_data(cl, port);
    d->queue = NULL;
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

static NqCLASSREG msgport_reg;

static void *port_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE:
    case NqRM_COPY: return create_port(cl, obj, method, p1, p2, p3);
    case NqRM_DELETE: {
        PortData *d = port_data(cl, obj);
        NqObjectDelete(d->signal);
        d->signal = NULL;
        delete d->queue;
        d->queue = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqMPM_PUTMSG: return put_message(port_data(cl, obj), p3);
    case NqMPM_GETMSG: return get_message(port_data(cl, obj));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&msgport_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &port_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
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
