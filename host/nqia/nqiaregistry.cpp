// The host's handle registries (nqia/nqiaregistry.h): the intensity interactor 1447, the
// intensity selection helper 1453 and the selected-edge helper 550 keep what plug-ins register
// with them, one entry per object class (the move interactor 122 is a transform interactor,
// nqiatransform.cpp).
#include "nqia/nqiaregistry.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "nqia/nqiastandin.h"
#include "oops/nqtags.h"

namespace {

// One registration, keyed by the pair of registry and clid. keep() allows at most one entry per
// pair, and NqHostHandleRegistered hands out the first two values.
struct Entry {
    NqCLID registry, clid;
    NqINT values[3];
};

// Guards entries. Each function that touches the list holds it for its whole body, so a reader
// cannot see an entry between its removal and its replacement.
std::mutex entries_mutex;
std::vector<Entry> entries;

// Erases the pair's earlier entry before appending, so registering a class again replaces its
// values instead of adding a second entry.
void keep(NqCLID registry, NqCLID clid, NqINT a, NqINT b, NqINT c)
{
    std::lock_guard<std::mutex> hold(entries_mutex);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Entry &e) { return e.registry == registry && e.clid == clid; }),
                  entries.end());
    entries.push_back({registry, clid, {a, b, c}});
}

void forget(NqCLID registry)
{
    std::lock_guard<std::mutex> hold(entries_mutex);
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.registry == registry; }),
        entries.end());
}

NqCLASSREG regs[3];

// One dispatcher serves three classes: N picks the slot in regs, ID is the registry key, and
// METHOD is the class message that registers. Attribute methods are answered first, and what is
// left over goes to the superclass.
template <int N, NqCLID ID, int METHOD>
void *registry_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == METHOD && METHOD) {
        const NqCLID clid = (NqCLID)NqWordToInt(p1);
        if (!clid) return NULL;
        NqINT third = (NqINT)NqWordToInt(p3);
        // Here p3 is a tag list rather than a number. The interactor's tag value is kept, or 0
        // when the tag is absent.
        if (ID == NqCLID_SELHELPSELECTEDGE) third = (NqINT)NqWordToInt(NqTagVal((NqTAG *)p3, NqIASEA_Interactor, NULL));
        if (ID == NqCLID_SELHELPINTENSITY) third = 0;
        keep(ID, clid, (NqINT)NqWordToInt(p2), third, 0);
        return (void *)1;
    }
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        // Dropped with the class, so that a later registration of it starts with no entries.
        forget(ID);
        NqClassRegFree(&regs[N]);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// Returns 1 and fills whichever outputs are non-null. When nothing matches it returns 0 and leaves
// them untouched.
int NqHostHandleRegistered(NqCLID registry, NqCLID clid, NqINT *first, NqINT *second)
{
    std::lock_guard<std::mutex> hold(entries_mutex);
    for (const Entry &e : entries)
        if (e.registry == registry && e.clid == clid) {
            if (first) *first = e.values[0];
            if (second) *second = e.values[1];
            return 1;
        }
    return 0;
}

int NqRegisterHandleRegistryClasses(NqAPP *app)
{
    // The order matters: entry i is registered into regs[i], and its dispatcher frees regs[N], so
    // N must equal the position in this table.
    static const NqCLASSDEF defs[3] = {
        {NqCLID_ROOT, NqCLID_IAINTENSITY, registry_dispatch<0, NqCLID_IAINTENSITY, NqIAINTENCM_REGISTERHANDLECLASS>, 0,
         "nqiaintensity", "nqia", NULL, 0, NULL, NULL},
        {NqCLID_ROOT, NqCLID_SELHELPINTENSITY,
         registry_dispatch<1, NqCLID_SELHELPINTENSITY, NqSHINTENCM_REGISTERHANDLECLASS>, 0, "nqshintensity", "nqia",
         NULL, 0, NULL, NULL},
        {NqCLID_ROOT, NqCLID_SELHELPSELECTEDGE, registry_dispatch<2, NqCLID_SELHELPSELECTEDGE, NqSHSECM_REGISTERHANDLE>,
         0, "nqshselectedge", "nqia", NULL, 0, NULL, NULL},
    };
    for (int i = 0; i < 3; i++)
        if (!NqClassRegister(app, &defs[i], &regs[i])) return 0;
    return 1;
}
