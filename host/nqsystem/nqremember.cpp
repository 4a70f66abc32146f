// The host's memory pool (300, "nqremember") and the processor count background work splits into.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "nqsystem/nqprocessorsstandin.h"
#include "nqsystem/nqremember.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

constexpr size_t kAlign = 16;
// The largest chunk: its size, rounded up to the alignment, still reads back as an NqINT.
constexpr NqINT kMaxChunk = (NqINT)(INT32_MAX & ~(NqINT)(kAlign - 1));

// A chunk: a header and the blocks handed out from it, chained newest first.
struct Chunk {
    Chunk *next;
    Chunk *prev;
    size_t size; // bytes after the header
    size_t used;
    alignas(kAlign) unsigned char bytes[1];
};
constexpr size_t kHeader = offsetof(Chunk, bytes);

struct Pool {
    std::mutex lock;
    Chunk *chunks = nullptr; // the current shared chunk first
    size_t chunk_size = 4096;
    size_t limit = 1024;
};

struct PoolData {
    Pool *pool;
};

NqCLASSREG pool_reg;

Chunk *new_chunk(size_t size)
{
    Chunk *c = (Chunk *)NqAllocMem(kHeader + size, 0);
    if (!c) return nullptr;
    c->next = c->prev = nullptr;
    c->size = size;
    c->used = 0;
    return c;
}

void link_front(Pool *p, Chunk *c)
{
    c->next = p->chunks;
    c->prev = nullptr;
    if (p->chunks) p->chunks->prev = c;
    p->chunks = c;
}

void link_after_front(Pool *p, Chunk *c)
{
    if (!p->chunks) return link_front(p, c);
    c->prev = p->chunks;
    c->next = p->chunks->next;
    if (c->next) c->next->prev = c;
    p->chunks->next = c;
}

void *pool_alloc(void *key, NqSIZE size, int flags)
{
    Pool *p = (Pool *)key;
    size_t want = ((size_t)std::max<NqSIZE>(size, 1) + kAlign - 1) & ~(kAlign - 1);
    void *block = nullptr;
    {
        std::lock_guard<std::mutex> guard(p->lock);
        if (want > p->limit) {
            // A chunk of its own, kept behind the current shared one.
            Chunk *c = new_chunk(want);
            if (!c) return nullptr;
            c->used = want;
            link_after_front(p, c);
            block = c->bytes;
        } else {
            Chunk *c = p->chunks;
            if (!c || c->size - c->used < want || c->size != p->chunk_size) {
                c = new_chunk(p->chunk_size);
                if (!c) return nullptr;
                link_front(p, c);
            }
            block = c->bytes + c->used;
            c->used += want;
        }
    }
    if (flags & NqMEMF_CLEAR) std::memset(block, 0, want);
    return block;
}

// Only a block with a chunk of its own goes back at once; the others go with the pool.
void pool_free(void *key, void *block, NqSIZE)
{
    Pool *p = (Pool *)key;
    if (!block) return;
    std::lock_guard<std::mutex> guard(p->lock);
    Chunk *c = (Chunk *)((unsigned char *)block - kHeader);
    for (Chunk *k = p->chunks; k; k = k->next) {
        if (k != c || k->size <= p->limit) continue;
        if (k->prev)
            k->prev->next = k->next;
        else
            p->chunks = k->next;
        if (k->next) k->next->prev = k->prev;
        NqFreeMem(k, kHeader + k->size);
        return;
    }
}

// Gives every chunk back and tells the object system that the objects made in it are gone.
void pool_release(Pool *p)
{
    NqMEMPARAM mem = {pool_alloc, pool_free, p};
    NqAltMemoryReleased(&mem);
    std::lock_guard<std::mutex> guard(p->lock);
    while (Chunk *c = p->chunks) {
        p->chunks = c->next;
        NqFreeMem(c, kHeader + c->size);
    }
}

Pool *pool_of(NqCLASS *cl, NqOBJ *obj) { return ((PoolData *)NqCL_IADDR(cl, obj))->pool; }

int size_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Pool *p = pool_of(cl, obj);
    *(NqINT *)v = p ? (NqINT)p->chunk_size : 0;
    return p != nullptr;
}

int size_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Pool *p = pool_of(cl, obj);
    if (!p) return 0;
    p->chunk_size = ((size_t) * (const NqINT *)v + kAlign - 1) & ~(kAlign - 1);
    return 1;
}

int limit_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Pool *p = pool_of(cl, obj);
    *(NqINT *)v = p ? (NqINT)p->limit : 0;
    return p != nullptr;
}

int limit_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Pool *p = pool_of(cl, obj);
    if (!p) return 0;
    p->limit = (size_t) * (const NqINT *)v;
    return 1;
}

// The allocator record (three pointers) is written where GET points; no row type holds such a
// record, so the dispatcher fills it (pool_dispatch) and the row only names it.
void fill_mem_param(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqTAG *t = tags ? NqTagFind(NqREMA_MemParam, tags) : NULL;
    if (t && t->value) *(NqMEMPARAM *)t->value = {pool_alloc, pool_free, pool_of(cl, obj)};
}

const NqTAGNAME pool_attrs[] = {
    NqAccess("Size", NqREMA_Size, NqTID_INTEGER, size_get, size_set).above(0).ceiling(kMaxChunk),
    NqAccess("Limit", NqREMA_Limit, NqTID_INTEGER, limit_get, limit_set).above(0),
    NqAccess("MemParam", NqREMA_MemParam, NqTID_LIST, nullptr, nullptr).hidden(),
    NqTAGNAME{},
};

void pool_init(NqCLASS *cl, NqOBJ *obj) { ((PoolData *)NqCL_IADDR(cl, obj))->pool = new (std::nothrow) Pool; }

// A request larger than a chunk gets a chunk of its own anyway: the limit is at most the
// chunk's size. A pool made without a limit takes a quarter of its chunk.
void pool_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    Pool *p = pool_of(cl, obj);
    if (!p) return;
    if (why == NqACH_CREATE && !NqTagFind(NqREMA_Limit, taken)) p->limit = p->chunk_size / 4;
    p->limit = std::min(p->limit, p->chunk_size);
}

const NqATTRCLASS pool_class = {pool_attrs, nullptr, "Memory pool", pool_init, pool_changed, nullptr};

void *pool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&pool_reg);
    if ((NqOBJ *)cl != obj) {
        switch (method) {
        case NqRM_CREATE: break;
        case NqRM_GET: fill_mem_param(cl, obj, (NqTAG *)p3); break;
        case NqRM_COPY: {
            // A copy is a pool of its own, of the same sizes and empty.
            NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &pool_class);
            if (!c) return NULL;
            Pool *from = pool_of(cl, obj), *to = new (std::nothrow) Pool;
            ((PoolData *)NqCL_IADDR(cl, c))->pool = to;
            if (!to) {
                NqObjectDelete(c);
                return NULL;
            }
            if (from) {
                to->chunk_size = from->chunk_size;
                to->limit = from->limit;
            }
            return c;
        }
        case NqRM_DELETE: {
            PoolData *d = (PoolData *)NqCL_IADDR(cl, obj);
            if (d->pool) {
                pool_release(d->pool);
                delete d->pool;
                d->pool = nullptr;
            }
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
        case NqREMM_FREE:
            if (Pool *p = pool_of(cl, obj)) pool_release(p);
            return (void *)1;
        default: break;
        }
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &pool_class, &answer)) {
        if (method == NqRM_CREATE && answer && !pool_of(cl, (NqOBJ *)answer)) {
            NqObjectDelete((NqOBJ *)answer);
            return NULL;
        }
        return answer;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

namespace {

std::atomic<int> processor_count{-1};

} // namespace

int NqRegisterRememberClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_REMEMBER, pool_dispatch, (int)sizeof(PoolData), "nqremember", "nqsystem", NULL, 0, NULL,
        NULL};
    return NqClassRegister(app, &def, &pool_reg);
}

int NqGetProcessorCount(void)
{
    int set = processor_count.load(std::memory_order_relaxed);
    if (set != -1) return set;
    return (int)std::max(1u, std::thread::hardware_concurrency());
}

void NqHostSetProcessorCount(int count) { processor_count.store(count, std::memory_order_relaxed); }
