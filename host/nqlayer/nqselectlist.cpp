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
#include "oops/nqattrtable.h"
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

int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)sdata(cl, obj)->objects->size();
    return 1;
}

int list_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqLIST **)v = node_list(sdata(cl, obj));
    return 1;
}

const NqTAGNAME list_attrs[] = {
    NqAccess("List", NqSLIA_List, NqTID_LIST, list_get, nullptr),
    NqAccess("Count", NqSLIA_Count, NqTID_INTEGER, count_get, nullptr),
    NqTAGNAME{},
};

// The objects of a new list, or of a copy (which holds what its original holds).
void make_parts(ListData *d, const std::vector<NqOBJ *> &objects)
{
    d->objects = new std::vector<NqOBJ *>(objects);
    d->nodes = new std::vector<NqSELECTED>;
    d->list = new NqLIST;
    NqNewList(d->list);
    d->lock = new ListLock;
}

void init_list(NqCLASS *cl, NqOBJ *obj) { make_parts(sdata(cl, obj), {}); }

const NqATTRCLASS list_class = {list_attrs, nullptr, "SelectList", init_list, nullptr, nullptr};

} // namespace

static void *list_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &list_class);
        if (c) make_parts(sdata(cl, c), *sdata(cl, obj)->objects);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &list_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE:
        delete sdata(cl, obj)->objects;
        delete sdata(cl, obj)->nodes;
        delete sdata(cl, obj)->list;
        delete sdata(cl, obj)->lock;
        sdata(cl, obj)->objects = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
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
