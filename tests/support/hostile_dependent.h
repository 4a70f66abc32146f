// A dependent of a model that, told of the model's first change, does what a real dependent
// may do to it: deletes it outright, has its level delete it, takes it out of its level, or
// removes itself and the dependent added after it. The updates of the attribute it was told of
// first are counted, so a test sees that each dependent is told of a change once; the sanitizer
// reports anything read after it is freed.
#pragma once

#include "nqobj/nqlevel.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"

namespace hostile {

enum class Act { Nothing, DeleteModel, LevelDeletesModel, LevelDropsModel, RemoveSelfAndNext };

struct Dependent {
    Act act = Act::Nothing;
    NqOBJ *model = nullptr; // the model it watches
    NqOBJ *level = nullptr; // the model's level
    NqOBJ *next = nullptr;  // the dependent added after it
    bool acted = false;
    NqINT tag = 0;   // the attribute of the first change it was told of
    int updates = 0; // updates of that attribute
};

constexpr NqCLID CLID_HOSTILE = 3390;

inline Dependent *data(NqOBJ *obj) { return (Dependent *)NqCL_IADDR(NqClassFind(CLID_HOSTILE), obj); }

inline void act(NqOBJ *self, Dependent *d)
{
    d->acted = true;
    switch (d->act) {
    case Act::Nothing: break;
    case Act::DeleteModel: NqObjectDelete(d->model); break;
    case Act::LevelDeletesModel: NqSendMsgA3(d->level, NqLEVM_REMOVE, (void *)1, NULL, d->model); break;
    case Act::LevelDropsModel: NqSendMsgA3(d->level, NqLEVM_REMOVE, (void *)0, NULL, d->model); break;
    case Act::RemoveSelfAndNext:
        if (d->next) NqSendMsgA3(d->model, NqMM_REMOVEDEPENDENT, NULL, NULL, d->next);
        NqSendMsgA3(d->model, NqMM_REMOVEDEPENDENT, NULL, NULL, self);
        break;
    }
}

inline void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj && method == NqRM_UPDATE) {
        Dependent *d = data(obj);
        if (!d->acted) d->tag = (NqINT)(intptr_t)p3;
        if ((NqINT)(intptr_t)p3 == d->tag) d->updates++;
        if (!d->acted) act(obj, d);
        return (void *)1;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

inline bool register_class()
{
    if (NqClassFind(CLID_HOSTILE)) return true;
    return NqClassCreate(NqCLID_ROOT, CLID_HOSTILE, dispatch, (int)sizeof(Dependent), NqRCA_Name, "hostiledependent",
                         NqTAG_END) != NULL;
}

// A dependent of `model` (SYNC, so it is told at once on the main thread) that does `what`.
inline NqOBJ *watch(NqOBJ *model, Act what, NqOBJ *level = nullptr)
{
    if (!register_class()) return nullptr;
    NqOBJ *obj = (NqOBJ *)NqObjectCreate(CLID_HOSTILE, NqTAG_END);
    if (!obj) return nullptr;
    Dependent *d = data(obj);
    *d = Dependent();
    d->act = what;
    d->model = model;
    d->level = level;
    // The test's reference keeps it for counting after the model let it go (see release).
    NqSendMsgA(obj, NqRM_REF, NULL);
    NqSendMsgA3(model, NqMM_ADDDEPENDENT, (void *)(intptr_t)NqMF_SYNC, NULL, obj);
    return obj;
}

inline int updates(NqOBJ *dependent) { return data(dependent)->updates; }

// Drops the test's reference: the dependent goes unless its model still lists it.
inline void release(NqOBJ *dependent) { NqSendMsgA(dependent, NqRM_UNREF, NULL); }

} // namespace hostile
