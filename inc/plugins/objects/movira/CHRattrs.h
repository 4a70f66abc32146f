// What the physics objects share in their attributes and records: values written to an address,
// moves of host objects flagged as the plug-in's own, the library items they own, and their
// records, which carry the library's binary stream after the superclass's fields.
#pragma once

#include <stdio.h>

#include <initializer_list>
#include <utility>

#include "chrono/chfunction.h"
#include "chrono/chlog.h"
#include "chrono/chstream.h"
#include "core/nqmatrix.h"
#include "nqobj/nqownedstate.h"
#include "oops/nqattrtable.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHexternalNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "plugins/objects/movira/CHstreamNqD.h"

namespace chrono {
namespace chr {

inline void copy_doubles(void *dest, std::initializer_list<double> values)
{
    if (!dest) return;
    double *d = (double *)dest;
    for (double v : values) *d++ = v;
}

// Whether the tags an attribute change took (NqTAG_END ended) name one of `tags`.
inline bool took_any(const NqTAG *taken, std::initializer_list<NqINT> tags)
{
    for (const NqTAG *t = taken; t->ident != NqTAG_END; t++)
        for (NqINT tag : tags)
            if (t->ident == tag) return true;
    return false;
}

// CREATE of a physics object through its table, named `word` followed by the class's counter
// (body0, body1, ...; every creation counts) unless the caller's tags name it.
inline void *create_named(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, const NqATTRCLASS *ac,
                          const char *word, int &counter)
{
    char name[32];
    snprintf(name, sizeof name, "%s%d", word, counter++);
    NqTAG named[] = {{NqRA_Name, (void *)name}, {NqTAG_MORE, tags}};
    return NqAttrCreate(cl, obj, p1, p2, named, ac);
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

// NqPRIMM_STATEEXCHANGED: the host exchanged the whole state of the object owning `mine` with
// that of its copy owning `copys`, the item pointers included. Each object takes its own item
// back (the model keeps holding the one of the object in the scene, its links and body stay),
// and the two items exchange what their records hold instead: settings, laws, name, identifier.
template <class Item>
void exchange_items(Item *&mine, Item *&copys)
{
    if (!mine || !copys || mine == copys) return;
    std::swap(mine, copys);
    ChStreamOutBinaryMemory a, b;
    try {
        mine->StreamOUT(a);
        copys->StreamOUT(b);
        ChStreamInBinaryMemory from_a(a.GetBytes()), from_b(b.GetBytes());
        mine->StreamIN(from_b);
        copys->StreamIN(from_a);
    } catch (const ChException &e) {
        GetLog() << ChLog::ChERROR << "The library item could not be given its state back: " << e.what() << "\n";
    }
}

// ---- laws of time ----

// A law of time of a library item as an attribute (a chrono::ChFunction *): GET answers the
// item's own law (NULL for none), which stays the item's; SET gives the item a duplicate (the
// caller keeps its own), NULL for no law where the item may have none (NONE_OK), else refused.
// The row is flagged as a value its owner copies: the undo journal keeps the owner's whole state
// for it, never the address of a law the next SET frees.
template <class Item, Item *(*OF)(NqCLASS *, NqOBJ *), ChFunction *(Item::*GET)() const>
int law_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChFunction **)v = (OF(cl, obj)->*GET)();
    return 1;
}
template <class Item, Item *(*OF)(NqCLASS *, NqOBJ *), void (Item::*SET)(ChFunction *), bool NONE_OK>
int law_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChFunction *given = *(ChFunction *const *)v;
    if (!given && !NONE_OK) return 0;
    ChFunction *copy = given ? given->new_Duplicate() : nullptr;
    try {
        (OF(cl, obj)->*SET)(copy);
    } catch (const ChException &) {
        delete copy;
        return 0;
    }
    return 1;
}
template <class Item, Item *(*OF)(NqCLASS *, NqOBJ *), ChFunction *(Item::*GET)() const,
          void (Item::*SET)(ChFunction *), bool NONE_OK = true>
NqAttr law_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_OBJECT, law_get<Item, OF, GET>, law_set<Item, OF, SET, NONE_OK>)
        .flagged(NqTNF_OWNED)
        .hidden();
}

// ---- records ----

// WRITE of a physics object: the superclass's fields, then what `write(out)` puts into the
// library's binary stream on the host file. NULL without a file (nothing is written), when the
// superclass fails, and when the stream throws (logged as "Error saving NqD file: ...").
template <class Write>
void *write_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, Write write)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    try {
        ChStreamOutNqDBinaryFile out(file);
        write(out);
    } catch (const ChException &e) {
        GetLog() << "Error saving NqD file: " << e.what() << "\n";
        return NULL;
    }
    return NqIntToWord(1);
}

// READ, the mirror: `read(in)` reads the object's part and keeps it only once all of it was read
// and checked. A record of a class version before `since` has no such part (the object keeps its
// values); a READ that names no versions is of the class's own. NULL without a file, when the
// superclass fails and when the stream throws (logged as "Error loading NqD file: ...").
template <class Read>
void *read_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, int since, Read read)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    const int version =
        NqTagFind(NqRA_ClidVersionTagList, tags) ? NqVersionForClid((int)cl->object.clid, tags) : (int)cl->version;
    if (version < since) return NqIntToWord(1);
    try {
        ChStreamInNqDBinaryFile in(file);
        read(in);
    } catch (const ChException &e) {
        GetLog() << "Error loading NqD file: " << e.what() << "\n";
        return NULL;
    }
    return NqIntToWord(1);
}

// The absolute frame of a host object: the origin of its to-absolute matrix and the rotation of
// that matrix's rigid part (its axes made orthonormal, so that a scaled or skewed parent leaves
// the rotation a rotation).
ChCoordsys<double> abs_coord(NqOBJ *obj);

// The host object's own matrix (NqPRIMA_Matrix) into `out`, the identity when it has none.
void own_matrix(NqOBJ *obj, NqMATRIX out);

// The name and identifier of a library object read back into the one an object owns.
inline void take_identity(ChObj *to, const ChObj &from)
{
    to->SetName(from.GetName());
    to->SetIdentifier(from.GetIdentifier());
}

} // namespace chr
} // namespace chrono
