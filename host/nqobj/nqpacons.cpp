// What the host's particle systems keep for the particle constructors (used by nqparticles.cpp):
// the class-wide table of named constructors, and per system the per-particle arrays, the
// emission speed and creation time, the point selection and the re-creation batch. What a
// system keeps lives in a table beside the object, taken out when it is deleted.
#include "nqpaconsdata.h"

#include <string.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqpacons.h"
#include "nqobjprivate.h"
#include "nqsystem/nqhostbounds.h"
#include "oops/nqerror.h"
#include "oops/nqvalcheck.h"

namespace nqobj {
namespace pacons {
namespace {

// The per-particle arrays and their doubles per particle.
int components_of(NqINT tag)
{
    // The answer 0 also means that the tag names no per-particle array; the message, attribute and
    // record code below use it as that test.
    switch (tag) {
    case NqPAA_PointwiseLifeTime:
    case NqPAA_PointwiseDeathAge:
    case NqPAA_PointwiseSpeed:
    case NqPA1DA_PointwiseSize: return 1;
    case NqPAA_PointwiseVelocity:
    case NqPAA_PointwiseColor:
    case NqPRIMA_PointwiseUVCoords: return 3;
    default: return 0;
    }
}

// Each array holds count times components_of(tag) doubles, particle after particle, and `selected`
// one byte per particle. `recreating` is the depth of open re-creation batches; it is neither
// copied, exchanged nor written to a record.
struct Held {
    std::map<NqINT, std::vector<NqFLOAT>> arrays;
    std::vector<unsigned char> selected;
    NqFLOAT speed = 0, prevcreate = 0;
    int recreating = 0;
};

// Guards the lookups and changes of both tables below, not the contents of a Held. It is not
// recursive, so nothing that calls held() may run while it is locked.
std::mutex table_mutex;
std::map<NqOBJ *, std::unique_ptr<Held>> &held_table()
{
    static std::map<NqOBJ *, std::unique_ptr<Held>> t;
    return t;
}
std::map<std::string, NqPACONSTRUCTOR> &constructors()
{
    static std::map<std::string, NqPACONSTRUCTOR> c;
    return c;
}

// Makes the entry on first use, so callers get a reference in every case. The Held is allocated on
// its own, so the reference stays good while other objects come and go, until forget() is called
// for this one.
Held &held(NqOBJ *obj)
{
    std::lock_guard<std::mutex> lock(table_mutex);
    std::unique_ptr<Held> &h = held_table()[obj];
    if (!h) h.reset(new Held);
    return *h;
}

// The count, from the primitive's store where the particle base keeps it: this runs once per
// particle of a batch.
size_t count_of(NqOBJ *obj)
{
    NqINT count = 0;
    store_get(obj, NqPAA_Count, NqTID_INTEGER, &count);
    // A negative count is taken as no particles.
    return count > 0 ? (size_t)count : 0;
}

// The arrays and the selection made to follow the count (new elements 0).
// The arrays of `h` follow the count `n`.
Held &sized_to(Held &h, size_t n)
{
    // From 2 to 4 particles, a three-component array grows from 6 to 12 doubles and the last 6 are
    // 0; a smaller count cuts the tail. Growing may move the storage, so a pointer taken from an
    // array earlier may no longer hold.
    for (auto &kv : h.arrays) kv.second.resize(n * (size_t)components_of(kv.first), 0.0);
    h.selected.resize(n, 0);
    return h;
}

// Nothing here is told when the count changes, so code that depends on the lengths calls this
// first.
Held &sized(NqOBJ *obj) { return sized_to(held(obj), count_of(obj)); }

// The position of particle `index` (its first vector), NULL when there is none.
// One particle of a batch: its position and UVW. The points are read in one GET and the count
// from the store, as this runs once per particle.
void *recreate(NqOBJ *obj, intptr_t index, const NqVECTOR *uvw, const NqCOORDSYS *frame)
{
    // The origin is checked as three doubles in a row before anything is written, so a refused
    // frame leaves the particle as it was.
    if (!frame || !NqValuesOk(&frame->origin.r, 3)) return NULL;
    unsigned char *points = nullptr;
    NqINT point_count = 0, size = 0;
    NqGetAttrs(obj, NqPRIMA_Points, &points, NqPRIMA_PointCount, &point_count, NqPRIMA_PointSize, &size, NqTAG_END);
    const size_t count = count_of(obj);
    if (!points || index < 0 || index >= point_count) return NULL;
    // The size is the step from one point record to the next, and at least a vector: with records
    // of 40 bytes, particle 2 starts at byte 80.
    if (size < (NqINT)sizeof(NqVECTOR)) size = (NqINT)sizeof(NqVECTOR);
    *(NqVECTOR *)(points + (size_t)index * (size_t)size) = frame->origin;
    Held &h = sized_to(held(obj), count);
    auto it = h.arrays.find(NqPRIMA_PointwiseUVCoords);
    // The UVW is kept only when the array was made before, by NqPAM_MAKEPOINTWISE, a copy or a
    // read; otherwise only the position is taken.
    if (uvw && it != h.arrays.end()) {
        NqFLOAT *dst = it->second.data() + 3 * (size_t)index;
        // A caller may hand in the very slot of the array, and memcpy must not be given
        // overlapping memory.
        if ((const void *)dst != (const void *)uvw) memcpy(dst, uvw, 3 * sizeof(NqFLOAT));
    }
    return (void *)1;
}

void *reparam(NqOBJ *obj, intptr_t count)
{
    if (!NqCountOk("Particles", "Count", count, 0, NqHOST_MAX_PARTICLES)) return NULL;
    NqSetAttrs(obj, NqPAA_Count, NqIntToWord(count), NqTAG_END);
    // The arrays and the selection follow the new count at once, not at their next use.
    sized(obj);
    return (void *)1;
}

// The selected particles go: the positions (whole point records) and every array move down.
void *delete_selected(NqOBJ *obj)
{
    // Sizing first gives every counted particle a selection flag before the flags are read.
    Held &h = sized(obj);
    unsigned char *points = nullptr;
    NqINT count = 0, size = 0;
    NqGetAttrs(obj, NqPRIMA_Points, &points, NqPRIMA_PointCount, &count, NqPRIMA_PointSize, &size, NqTAG_END);
    const size_t n = std::min((size_t)std::max<NqINT>(count, 0), h.selected.size());
    if (size < (NqINT)sizeof(NqVECTOR)) size = (NqINT)sizeof(NqVECTOR);
    size_t kept = 0;
    // Particles that stay move down to the next free slot in their old order. With 5 particles and
    // 1 and 3 selected, 0, 2 and 4 land in slots 0, 1 and 2, and 2 are gone.
    for (size_t i = 0; i < n; i++) {
        if (h.selected[i]) continue;
        if (kept != i) {
            if (points) memmove(points + kept * (size_t)size, points + i * (size_t)size, (size_t)size);
            for (auto &kv : h.arrays) {
                const size_t c = (size_t)components_of(kv.first);
                std::copy(kv.second.begin() + (ptrdiff_t)(i * c), kv.second.begin() + (ptrdiff_t)((i + 1) * c),
                          kv.second.begin() + (ptrdiff_t)(kept * c));
            }
        }
        kept++;
    }
    const size_t gone = n - kept;
    if (gone) {
        // The count is lowered only after the move, so that what is cut off at the end is
        // left-over data.
        NqSetAttrs(obj, NqPAA_Count, NqIntToWord((intptr_t)kept), NqTAG_END);
        Held &after = sized(obj);
        // The flags did not move with the particles: in the example above, the flag of old
        // particle 1 would now mark old particle 2. So all are cleared.
        std::fill(after.selected.begin(), after.selected.end(), 0);
    }
    return NqIntToWord((intptr_t)gone);
}

} // namespace

// True means the message is answered here and *answer is set; false leaves it to the caller, with
// *answer untouched.
bool handle(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    // A message to the class itself has the class as its object. It must not reach the cases
    // below, which would make a Held for the class.
    if ((NqOBJ *)cl == obj) {
        if (method == NqPACM_REGISTERCONSTRUCTOR) {
            NqPACONSTRUCTOR f = (NqPACONSTRUCTOR)NqTagVal((NqTAG *)p3, NqPACA_ConstrEvalHook, NULL);
            const char *name = (const char *)NqTagVal((NqTAG *)p3, NqPACA_ConstrIdStr, NULL);
            if (!f || !name || !*name) {
                *answer = NULL;
                return true;
            }
            std::lock_guard<std::mutex> lock(table_mutex);
            // The name is copied as the key; registering the same name again replaces the earlier
            // function.
            constructors()[name] = f;
            *answer = (void *)1;
            return true;
        }
        return false;
    }
    switch (method) {
    case NqPAM_MAKEPOINTWISE: {
        const NqINT tag = (NqINT)NqWordToInt(p1);
        if (!components_of(tag) || !p3) return false;
        // Journalled before the array is made, while the object still shows its earlier state.
        NqHostJournalChange(obj, tag);
        // The lookup alone creates a missing array, empty, and keeps the values of one already
        // there; sized() then fills it up with zeros.
        held(obj).arrays[tag];
        sized(obj);
        *answer = (void *)1;
        return true;
    }
    case NqPRIMM_REPARAM: *answer = reparam(obj, NqWordToInt(p3)); return true;
    case NqPAM_BEGINRECREATE:
        held(obj).recreating++;
        *answer = (void *)1;
        return true;
    case NqPAM_RECREATE:
        *answer = recreate(obj, NqWordToInt(p1), (const NqVECTOR *)p2, (const NqCOORDSYS *)p3);
        return true;
    case NqPAM_ENDRECREATE: {
        Held &h = held(obj);
        *answer = h.recreating > 0 ? (void *)1 : NULL;
        // Batches nest, and only the outermost end announces the points: begin, begin, end, end
        // counts 1, 2, 1, 0 and sends one message. An end without a begin answers NULL and sends
        // none.
        if (h.recreating > 0 && --h.recreating == 0)
            NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
        return true;
    }
    case NqPRIMM_SELECTHANDLE: {
        Held &h = sized(obj);
        const intptr_t i = NqWordToInt(p1);
        *answer = i >= 0 && (size_t)i < h.selected.size() ? (h.selected[(size_t)i] = 1, (void *)1) : NULL;
        return true;
    }
    case NqPRIMM_UNSELECTALLHANDLES: {
        Held &h = sized(obj);
        std::fill(h.selected.begin(), h.selected.end(), 0);
        *answer = (void *)1;
        return true;
    }
    case NqPRIMM_DELSELECTEDPOINTS: *answer = delete_selected(obj); return true;
    default: return false;
    }
}

// Splits a tag list: a GET of a per-particle array is answered here, and everything else, a SET of
// such an array included, goes to `rest` in its order. `rest` gets its end tag even when `tags` is
// NULL.
void attrs(NqOBJ *obj, int method, NqTAG *tags, std::vector<NqTAG> *rest, bool *any)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const int c = components_of(t->ident);
        if (c && method == NqRM_GET) {
            Held &h = sized(obj);
            auto it = h.arrays.find(t->ident);
            // Hands out the live storage, not a copy, or NULL when the array was not made or is
            // empty.
            if (t->value) *(NqFLOAT **)t->value = it == h.arrays.end() || it->second.empty() ? NULL : it->second.data();
            *any = true;
        } else {
            rest->push_back(*t);
        }
    }
    rest->push_back({NqTAG_END, NULL});
}

// The value passes by address in these four accessors; a system that was never set reads 0, the
// start value of its new Held.
int speed_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = held(obj).speed;
    return 1;
}

int speed_set(NqCLASS *, NqOBJ *obj, void *v)
{
    held(obj).speed = *(const NqFLOAT *)v;
    return 1;
}

int creation_time_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = held(obj).prevcreate;
    return 1;
}

int creation_time_set(NqCLASS *, NqOBJ *obj, void *v)
{
    held(obj).prevcreate = *(const NqFLOAT *)v;
    return 1;
}

// The selection and the batch depth of the target stay its own; its arrays take the source's
// lengths until the next sized() fits them to its own count.
void copy(NqOBJ *from, NqOBJ *to)
{
    Held &source = held(from);
    Held &target = held(to);
    target.arrays = source.arrays;
    target.speed = source.speed;
    target.prevcreate = source.prevcreate;
}

// Exchanges the same members that copy() takes along, so a second call restores both objects.
void swap(NqOBJ *a, NqOBJ *b)
{
    Held &x = held(a);
    Held &y = held(b);
    std::swap(x.arrays, y.arrays);
    std::swap(x.speed, y.speed);
    std::swap(x.prevcreate, y.prevcreate);
}

// Ends every reference held() gave for the object; a later call of held() would start again from
// an empty entry.
void forget(NqOBJ *obj)
{
    std::lock_guard<std::mutex> lock(table_mutex);
    held_table().erase(obj);
}

void forget_constructors()
{
    std::lock_guard<std::mutex> lock(table_mutex);
    constructors().clear();
}

bool write(NqOBJ *obj, NqOBJ *file)
{
    // Sized first, so that the lengths written agree with the present count.
    Held &h = sized(obj);
    if (!write_float(file, h.speed) || !write_float(file, h.prevcreate) ||
        !write_long(file, (intptr_t)h.selected.size()) || !write_bytes(file, h.selected.data(), h.selected.size()) ||
        !write_long(file, (intptr_t)h.arrays.size()))
        return false;
    for (const auto &kv : h.arrays) {
        // The number written is that of doubles, not of particles: a velocity array of 10
        // particles writes 30. read() takes the fields in this same order, so the two must change
        // together.
        if (!write_long(file, kv.first) || !write_long(file, (intptr_t)kv.second.size())) return false;
        for (NqFLOAT v : kv.second)
            if (!write_float(file, v)) return false;
    }
    return true;
}

bool read(NqOBJ *obj, NqOBJ *file)
{
    const char *name = "nqparticles";
    // The record is gathered here and handed to the object only once all of it is read, so a
    // failed read leaves the earlier arrays, selection and speed in place.
    Held got;
    size_t selected = 0, arrays = 0;
    if (!read_float(file, &got.speed) || !read_float(file, &got.prevcreate) ||
        !read_count(file, NqHOST_MAX_PARTICLES, name, "selected particles", &selected))
        NqFAIL(false, "%s: a record cut short before its particles", name);
    if (!NqValueOk(got.speed) || !NqValueOk(got.prevcreate)) NqFAIL(false, "%s: a record's speed is corrupt", name);
    if (!read_bytes_grown(file, selected, &got.selected) || !read_count(file, 16, name, "per-particle arrays", &arrays))
        NqFAIL(false, "%s: a record cut short in its selection", name);
    for (size_t a = 0; a < arrays; a++) {
        NqLONG tag = 0;
        size_t n = 0;
        // The tag is tested before its array is made, so an unknown tag fails the read without
        // adding an entry. The limit is three values per particle, the widest array there is.
        if (!read_long(file, &tag) || !components_of((NqINT)tag) ||
            !read_count(file, 3 * (NqLONG)NqHOST_MAX_PARTICLES, name, "per-particle values", &n) ||
            !read_floats_grown(file, n, &got.arrays[(NqINT)tag]))
            NqFAIL(false, "%s: a per-particle array of a record is corrupt or cut short", name);
    }
    Held &h = held(obj);
    h.arrays = std::move(got.arrays);
    h.selected = std::move(got.selected);
    h.speed = got.speed;
    h.prevcreate = got.prevcreate;
    // The lengths in the record need not match the count in the store: short arrays are filled
    // with zeros, longer ones cut.
    sized(obj);
    return true;
}

int advance(NqOBJ *obj, NqFLOAT prev_time, NqFLOAT new_time)
{
    const char *name = NULL;
    NqGetAttrs(obj, NqPAA_Constructor, &name, NqTAG_END);
    NqPACONSTRUCTOR f = NULL;
    {
        // Locked for the lookup only. The constructor runs after the lock is gone, since its
        // messages to the object may come back to held(), which takes the same mutex.
        std::lock_guard<std::mutex> lock(table_mutex);
        auto it = name ? constructors().find(name) : constructors().end();
        if (it != constructors().end()) f = it->second;
    }
    // A system without a constructor name and one whose name is not registered both end here.
    if (!f) return 0;
    if (!NqValueOk(prev_time) || !NqValueOk(new_time)) return 0;
    return f(obj, prev_time, new_time);
}

} // namespace pacons
} // namespace nqobj

int NqHostParticlesAdvance(NqOBJ *obj, NqFLOAT prev_time, NqFLOAT new_time)
{
    if (!obj || !NqObjectIsOfKind(obj, NqCLID_PARTICLES)) return 0;
    return nqobj::pacons::advance(obj, prev_time, new_time);
}
