// The host's select-list iterator (79, "nqselectlistiterator"): walks the objects of a select
// list in list order. It keeps the current object and its position, so that a walk whose
// callee removes the current object from the selection goes on with the object that followed.
#include "nqlayer/nqselectiter.h"

#include "nqlayerprivate.h"
#include "nqlayerstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

struct IterData {
    NqOBJ *container;
    NqOBJ *current; // NULL past the end
    int index;      // the position of `current` when it was reached
};

NqCLASSREG iter_reg;

IterData *idata(NqCLASS *cl, NqOBJ *obj) { return (IterData *)NqCL_IADDR(cl, obj); }

// The first object at `index` or after it (empty entries skipped).
NqOBJ *settle(IterData *d, int index)
{
    const int count = NqSelectListCount(d->container);
    for (d->index = index < 0 ? 0 : index; d->index < count; d->index++)
        if ((d->current = NqSelectListGet(d->container, d->index)) != nullptr) return d->current;
    d->current = nullptr;
    return nullptr;
}

NqOBJ *next(IterData *d)
{
    if (!d->current) return nullptr;
    // Where the current object stands now: a removal before it moved it, a removal of it
    // leaves its follower at its old position.
    const int count = NqSelectListCount(d->container);
    if (NqSelectListGet(d->container, d->index) == d->current) return settle(d, d->index + 1);
    for (int i = 0; i < count; i++)
        if (NqSelectListGet(d->container, i) == d->current) return settle(d, i + 1);
    return settle(d, d->index);
}

// A container given (at creation too) restarts the walk.
void container_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int) { settle(idata(cl, obj), 0); }

const NqTAGNAME iter_attrs[] = {
    NqField("Container", NqITERA_Container, NqTID_OBJECT, NqIN(IterData, container)),
    NqTAGNAME{},
};
const NqATTRCLASS iter_class = {iter_attrs, nullptr, "SelectListIterator", nullptr, container_changed, nullptr};

void *iter_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &iter_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&iter_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqITERM_CURRENT: return idata(cl, obj)->current;
    case NqITERM_NEXT: return next(idata(cl, obj));
    case NqITERM_RESET: return settle(idata(cl, obj), 0);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSelectListIteratorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_SELECTLISTITERATOR,
                                   iter_dispatch,
                                   (int)sizeof(IterData),
                                   "nqselectlistiterator",
                                   "nqlayer",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqClassRegister(app, &def, &iter_reg);
}
