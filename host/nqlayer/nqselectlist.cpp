// The host's select list (66, "nqselectlist"): the objects selected in an object
// layer, in selection order. The layer owns the list and changes it; others read.
//
// Its lock is recursive on one thread, the shared lock as the exclusive one: other threads
// wait until the holder has released it as often as it took it. Whoever needs the layer's
// lock as well takes that one first.
#include <atomic>
#include <mutex>
#include <thread>

#include "nqlayerprivate.h"
#include "oops/nqerror.h"
#include "oops/nqlists.h"

using namespace nqlayer;

namespace {

struct ListLock {
    std::recursive_mutex mutex;
    std::atomic<std::thread::id> owner{std::thread::id()};
    int depth = 0; // touched only by the owner
};

struct ListData {
    std::vector<NqOBJ *> *objects;
    std::vector<NqSELECTED> *nodes; // what NqSLIA_List answered last
    NqLIST *list;
    ListLock *lock;
};

void lock(ListLock *l)
{
    l->mutex.lock();
    l->owner = std::this_thread::get_id();
    l->depth++;
}

// A release by a thread that does not hold the lock is refused: unlocking a mutex another
// thread holds, or none does, would break the lock for everyone.
bool release(ListLock *l)
{
    if (l->owner != std::this_thread::get_id())
        NqFAIL(false, "select list released by a thread that does not hold its lock");
    if (--l->depth == 0) l->owner = std::thread::id();
    l->mutex.unlock();
    return true;
}

// The selection as a list of NqSELECTED nodes, rebuilt from the objects at each read.
NqLIST *node_list(ListData *d)
{
    d->nodes->assign(d->objects->size(), NqSELECTED{});
    NqNewList(d->list);
    for (size_t i = 0; i < d->objects->size(); i++) {
        (*d->nodes)[i].object = (*d->objects)[i];
        NqAddTail(d->list, &(*d->nodes)[i].node);
    }
    return d->list;
}

NqCLASSREG list_reg;

ListData *sdata(NqCLASS *cl, NqOBJ *obj) { return (ListData *)NqCL_IADDR(cl, obj); }

void *list_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    ListData *d = sdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqSLIA_Count && t->value) {
            *(NqINT *)t->value = (NqINT)d->objects->size();
            result = t;
        } else if (t->ident == NqSLIA_List && t->value) {
            *(NqLIST **)t->value = node_list(d);
            result = t;
        } else {
            NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    void *up = NqATTREND(cl, obj);
    return up ? up : result;
}

} // namespace

static void *list_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) {
            ListData *d = sdata(cl, o);
            d->objects = new std::vector<NqOBJ *>;
            d->nodes = new std::vector<NqSELECTED>;
            d->list = new NqLIST;
            NqNewList(d->list);
            d->lock = new ListLock;
        }
        return o;
    }
    case NqRM_DELETE:
        delete sdata(cl, obj)->objects;
        delete sdata(cl, obj)->nodes;
        delete sdata(cl, obj)->list;
        delete sdata(cl, obj)->lock;
        sdata(cl, obj)->objects = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_GET: return list_get(cl, obj, (NqTAG *)p3);
    case NqSLIM_LOCKEXCLUSIVE:
    case NqSLIM_LOCKSHARED: lock(sdata(cl, obj)->lock); return obj;
    case NqSLIM_RELEASE: return release(sdata(cl, obj)->lock) ? obj : NULL;
    case NqSLM_GETNTH: {
        std::vector<NqOBJ *> *v = sdata(cl, obj)->objects;
        int i = NqWordToInt(p3);
        return (i >= 0 && i < (int)v->size()) ? (*v)[i] : NULL;
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&list_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterSelectListClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_SELECTLIST, list_dispatch, (int)sizeof(ListData), "nqselectlist", "nqlayer", NULL, 0, NULL,
        NULL};
    return NqClassRegister(app, &def, &list_reg);
}

std::vector<NqOBJ *> *nqlayer::selection_of(NqOBJ *list)
{
    if (!list || !list_reg.cl || !NqObjectIsOfKind(list, NqCLID_SELECTLIST)) return nullptr;
    return sdata(list_reg.cl, list)->objects;
}

int NqSelectListCount(NqOBJ *list)
{
    std::vector<NqOBJ *> *v = selection_of(list);
    return v ? (int)v->size() : 0;
}

NqOBJ *NqSelectListGet(NqOBJ *list, int index)
{
    std::vector<NqOBJ *> *v = selection_of(list);
    return (v && index >= 0 && index < (int)v->size()) ? (*v)[index] : NULL;
}
