// What the physics objects share in their attribute handling: values by address that are
// refused when not finite, values written to an address, and moves of host objects flagged as
// the plug-in's own.
#pragma once

#include <initializer_list>

#include "oops/nqvalcheck.h"
#include "plugins/objects/movira/CHexternalNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"

namespace chrono {
namespace chr {

// The n doubles at `value`, or NULL (with a report naming `what` and `attribute`) when they are
// absent or not finite.
inline const double *doubles(void *value, int n, const char *what, const char *attribute)
{
    const double *v = (const double *)value;
    if (!v || NqRefuseValues(what, attribute, v, n)) return nullptr;
    return v;
}

inline void copy_doubles(void *dest, std::initializer_list<double> values)
{
    if (!dest) return;
    double *d = (double *)dest;
    for (double v : values) *d++ = v;
}

// Runs `move` with the moved-by-plug-in flag set, so that the objects tell it from a user's edit.
template <class F>
void moved_by_plugin(F move)
{
    int *flag = GLOBAL_VarsNqD ? &GLOBAL_VarsNqD->moved_by_plugin : nullptr;
    const int before = flag ? *flag : 0;
    if (flag) *flag = 1;
    move();
    if (flag) *flag = before;
}

// A unit quaternion from four doubles; false for the zero quaternion, which is no rotation.
inline bool unit_rotation(const double *v, ChQuaternion<double> &q)
{
    ChQuaternion<double> r(v[0], v[1], v[2], v[3]);
    const double l = r.Length();
    if (!(l > 1e-12)) return false;
    q = ChQuaternion<double>(r.e0 / l, r.e1 / l, r.e2 / l, r.e3 / l);
    return true;
}

// The library item a host object owns, its external object naming that host object: the host's
// undo exchanges the whole state of an object with that of its copy, library item included, so
// the item may come back naming the copy (deleted after the undo).
template <class Item>
Item *owned_item(Item *item, NqOBJ *host)
{
    if (item)
        if (ChExternalObjectNqD *ext = dynamic_cast<ChExternalObjectNqD *>(item->GetExternalObject()))
            if (ext->host_object != host) ext->host_object = host;
    return item;
}

// A library item its host object owned, at the host object's deletion: cut off from it (a
// system that still holds the item no longer reaches the host object) and released.
template <class Item>
void release_item(Item *&item)
{
    if (item) {
        item->SetExternalObject(nullptr);
        item->RemoveRef();
    }
    item = nullptr;
}

} // namespace chr
} // namespace chrono
