// The host's memory pool (300, "nqremember") and the processor count background work splits into.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "nqsystem/nqprocessorsstandin.h"
#include "nqsystem/nqremember.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

constexpr size_t kAlign = 16;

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

void *pool_set(Pool *p, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqINT v = (NqINT)NqWordToInt(t->value);
        if (t->ident == NqREMA_Size && v > 0) {
            p->chunk_size = ((size_t)v + kAlign - 1) & ~(kAlign - 1);
            result = t;
        } else if (t->ident == NqREMA_Limit && v > 0) {
            p->limit = (size_t)v;
            result = t;
        }
    }
    p->limit = std::min(p->limit, p->chunk_size);
    return result;
}

// SET takes the sizes, GET gives them and the allocator record; other tags go up one by one.
void *pool_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    Pool *p = ((PoolData *)NqCL_IADDR(cl, obj))->pool;
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (method == NqRM_SET && (t->ident == NqREMA_Size || t->ident == NqREMA_Limit)) {
            NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (pool_set(p, one)) result = t;
        } else if (method == NqRM_GET && t->ident == NqREMA_MemParam && t->value) {
            *(NqMEMPARAM *)t->value = {pool_alloc, pool_free, p};
            result = t;
        } else if (method == NqRM_GET && (t->ident == NqREMA_Size || t->ident == NqREMA_Limit) && t->value) {
            *(NqINT *)t->value = (NqINT)(t->ident == NqREMA_Size ? p->chunk_size : p->limit);
            result = t;
        } else {
            NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, method, one)) result = t;
        }
    }
    return result;
}

void *pool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&pool_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        PoolData *d = (PoolData *)NqCL_IADDR(cl, o);
        d->pool = new (std::nothrow) Pool;
        if (!d->pool) {
            NqObjectDelete(o);
            return NULL;
        }
        bool given_limit = p3 && NqTagFind(NqREMA_Limit, (NqTAG *)p3);
        pool_set(d->pool, (NqTAG *)p3);
        if (!given_limit) d->pool->limit = d->pool->chunk_size / 4;
        return o;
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
    case NqRM_SET:
    case NqRM_GET: return pool_attrs(cl, obj, method, (NqTAG *)p3);
    case NqREMM_FREE: pool_release(((PoolData *)NqCL_IADDR(cl, obj))->pool); return (void *)1;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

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
