// The host's memory-pool class (38): a fixed set of equal items, made once at creation, handed
// out and taken back by any thread. Taking an item allocates nothing; an item is cleared when it
// is taken. Only items of the pool that are out may be given back, each once.
#include "nqsystem/nqmpool.h"

#include <stdint.h>
#include <string.h>

#include <mutex>
#include <vector>

#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Items {
    std::mutex mutex;
    std::vector<char> memory;
    std::vector<int> free_list; // indexes of the items not taken
    std::vector<char> out;      // per item: 1 while taken
    size_t size = 0;
};

struct PoolData {
    NqINT count;
    NqINT item_size;
    NqINT free_items;
    Items *items;
};

// The shape of the pool is fixed at creation (the creation path reads both values and checks
// them); afterwards it is only reported.
const NqTAGNAME pool_attrs[] = {
    NqField("Count", NqMPOOLA_Count, NqTID_INTEGER, NqIN(PoolData, count)).readonly(),
    NqField("ItemSize", NqMPOOLA_ItemSize, NqTID_INTEGER, NqIN(PoolData, item_size)).readonly(),
    NqField("Free", NqMPOOLA_Free, NqTID_INTEGER, NqIN(PoolData, free_items)).readonly().hidden(),
    NqTAGNAME{},
};
const PoolData pool_defaults = {10, 64, 0, nullptr};
const NqATTRCLASS pool_class = {pool_attrs, &pool_defaults, "MemPool", nullptr, nullptr, nullptr};

} // namespace

static PoolData *pool_data(NqCLASS *cl, NqOBJ *obj) { return (PoolData *)NqCL_IADDR(cl, obj); }

// The items of a pool of `count` items of `size` bytes, none taken.
static Items *make_items(NqINT count, NqINT size)
{
    Items *items = new Items;
    // Items start on 16-byte boundaries, so that any record fits in one.
    items->size = ((size_t)size + 15u) & ~(size_t)15u;
    items->memory.assign(items->size * (size_t)count + 16u, 0);
    items->out.assign((size_t)count, 0);
    for (NqINT i = count - 1; i >= 0; --i) items->free_list.push_back((int)i);
    return items;
}

static void *create_pool(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const NqINT count = (NqINT)(intptr_t)NqTagVal(tags, NqMPOOLA_Count, (void *)(intptr_t)pool_defaults.count);
    const NqINT size = (NqINT)(intptr_t)NqTagVal(tags, NqMPOOLA_ItemSize, (void *)(intptr_t)pool_defaults.item_size);
    if (count < 1 || count > NqMPOOL_MAXCOUNT || size < 1 || size > NqMPOOL_MAXITEM)
        NqFAIL(NULL, "A memory pool takes 1 to %d items of 1 to %d bytes, not %d of %d", NqMPOOL_MAXCOUNT,
               NqMPOOL_MAXITEM, (int)count, (int)size);
    NqOBJ *pool = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &pool_class);
    if (!pool) return NULL;
    PoolData *d = pool_data(cl, pool);
    d->count = count;
    d->item_size = size;
    d->free_items = count;
    d->items = make_items(count, size);
    return pool;
}

// A copy is a pool of its own of the same shape, with all its items free.
static void *copy_pool(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *pool = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &pool_class);
    if (!pool) return NULL;
    PoolData *d = pool_data(cl, pool);
    d->free_items = d->count;
    d->items = make_items(d->count, d->item_size);
    return pool;
}

static char *item_base(Items *items)
{
    uintptr_t at = (uintptr_t)items->memory.data();
    return (char *)((at + 15u) & ~(uintptr_t)15u);
}

static void *take_item(PoolData *d)
{
    Items *items = d->items;
    std::lock_guard<std::mutex> lock(items->mutex);
    if (items->free_list.empty()) return NULL;
    const int index = items->free_list.back();
    items->free_list.pop_back();
    items->out[(size_t)index] = 1;
    d->free_items = (NqINT)items->free_list.size();
    char *item = item_base(items) + (size_t)index * items->size;
    memset(item, 0, items->size);
    return item;
}

static void *return_item(PoolData *d, void *item)
{
    Items *items = d->items;
    std::lock_guard<std::mutex> lock(items->mutex);
    const uintptr_t base = (uintptr_t)item_base(items), at = (uintptr_t)item;
    const uintptr_t span = (uintptr_t)items->size * items->out.size();
    if (!item || at < base || at >= base + span || (at - base) % items->size != 0)
        NqFAIL(NULL, "The memory pool was given back an item it does not hold");
    const size_t index = (at - base) / items->size;
    if (!items->out[index]) NqFAIL(NULL, "The memory pool was given back an item twice");
    items->out[index] = 0;
    items->free_list.push_back((int)index);
    d->free_items = (NqINT)items->free_list.size();
    return (void *)1;
}

static NqCLASSREG mpool_reg;

static void *pool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return create_pool(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: return copy_pool(cl, obj, p1, p2, p3);
    case NqRM_DELETE:
        delete pool_data(cl, obj)->items;
        pool_data(cl, obj)->items = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqMPOOLM_TAKE: return take_item(pool_data(cl, obj));
    case NqMPOOLM_RETURN: return return_item(pool_data(cl, obj), p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&mpool_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &pool_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterMemPoolClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_MPOOL, pool_dispatch, (int)sizeof(PoolData), "nqmpool", "nqsystem", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &mpool_reg);
}
