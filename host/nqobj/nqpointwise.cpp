// The point-wise attribute store of the host's objects with points.
#include "nqpointwise.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <mutex>

#include "nqdtype/nqchannel.h"
#include "nqobj/nqlevel.h"
#include "nqobjprivate.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

namespace nqobj {

namespace {

// Keeps extra named values for an object's points, each attribute being one flat array of doubles
// with four per point. The store looks attributes up by id, and its arrays are resized or
// reordered when the points change. It can be turned into a byte image and back, or written to and
// read from a file record; both readers build a fresh result and replace the old one only on
// success. pointwise_method translates object methods into store calls. Apart from the stores, a
// mutex guards one shared list that binds tags to channel classes.
constexpr size_t SLOT = 4; // doubles kept per point, whatever the type uses

void fill_default(double *slot)
{
    for (size_t c = 0; c < SLOT; c++) slot[c] = POINTWISE_DEFAULT;
}

} // namespace

// The pointer leads into the attribute vector, so adding or removing an attribute may invalidate
// it.
PointwiseAttribute *PointwiseStore::find_mut(NqINT id)
{
    for (PointwiseAttribute &a : attrs)
        if (a.id == id) return &a;
    return nullptr;
}

const PointwiseAttribute *PointwiseStore::find(NqINT id) const
{
    for (const PointwiseAttribute &a : attrs)
        if (a.id == id) return &a;
    return nullptr;
}

// An id that is already present counts as success and changes nothing: its channel, type, name and
// values stay as they were, whatever is passed here.
bool PointwiseStore::add(NqINT id, NqINT channel, NqINT type, const char *name, size_t points)
{
    if (find_mut(id)) return true;
    // A type read from a file may be any number: only the kernel's types are asked about.
    if (type < 0 || type >= NqTID_LAST) return false;
    int components = NqSubChannelCountOfType((NqTYPEID)type);
    if (components <= 0) return false;
    PointwiseAttribute a;
    a.id = id;
    a.channel = channel;
    a.type = type;
    a.name = name ? name : "";
    // A type with more components than a slot holds is cut to four, so 16 becomes 4. With fewer,
    // the rest of each slot keeps the default.
    a.components = std::min<int>(components, (int)SLOT);
    a.values.assign(points * SLOT, POINTWISE_DEFAULT);
    attrs.push_back(std::move(a));
    return true;
}

bool PointwiseStore::remove(NqINT id)
{
    auto it = std::find_if(attrs.begin(), attrs.end(), [id](const PointwiseAttribute &a) { return a.id == id; });
    if (it == attrs.end()) return false;
    attrs.erase(it);
    return true;
}

// Copies the whole slot whatever the type uses, so out needs room for four doubles. It is left
// untouched when the call fails.
bool PointwiseStore::get(NqINT id, size_t point, double out[4]) const
{
    const PointwiseAttribute *a = find(id);
    // The array length gives the point count: 40 doubles are 10 points, so 9 is the last valid
    // index.
    if (!a || point >= a->values.size() / SLOT) return false;
    std::copy_n(a->values.begin() + point * SLOT, SLOT, out);
    return true;
}

// Reads only as many doubles from value as the attribute has components; the other entries of the
// slot are not touched.
bool PointwiseStore::set(NqINT id, size_t point, const double *value)
{
    PointwiseAttribute *a = find_mut(id);
    if (!a || !value || point >= a->values.size() / SLOT) return false;
    std::copy_n(value, a->components, a->values.begin() + point * SLOT);
    return true;
}

// Points that remain keep their values, added ones get the default, and those past the new end are
// dropped.
void PointwiseStore::resize(size_t points)
{
    for (PointwiseAttribute &a : attrs) a.values.resize(points * SLOT, POINTWISE_DEFAULT);
}

// source[i] names the old point that new point i takes its values from. With three old points, {2,
// -1, 0} gives new point 0 the values of old 2, new point 1 the default and new point 2 those of
// old 0. An old point may be used several times or not at all.
void PointwiseStore::remap(const std::vector<long> &source)
{
    for (PointwiseAttribute &a : attrs) {
        size_t old_points = a.values.size() / SLOT;
        // Built beside the old array because a later new point may still need an old slot that an
        // earlier one would have overwritten.
        std::vector<double> values(source.size() * SLOT);
        for (size_t i = 0; i < source.size(); i++) {
            double *slot = &values[i * SLOT];
            if (source[i] >= 0 && (size_t)source[i] < old_points)
                std::copy_n(a.values.begin() + source[i] * SLOT, SLOT, slot);
            else
                fill_default(slot);
        }
        a.values.swap(values);
    }
}

namespace {

// Appends the value's bytes as they lie in memory, so the image follows the byte order of the
// machine.
template <typename T>
void put(std::vector<unsigned char> &out, const T &v)
{
    const unsigned char *b = (const unsigned char *)&v;
    out.insert(out.end(), b, b + sizeof v);
}

// A cursor over a byte range. A read that does not fit fails without moving it or changing the
// target.
struct Reader {
    const unsigned char *at, *end;
    template <typename T>
    bool get(T &v)
    {
        if ((size_t)(end - at) < sizeof v) return false;
        memcpy(&v, at, sizeof v);
        at += sizeof v;
        return true;
    }
};

} // namespace

// The result refers to a buffer inside the store that every call rebuilds, so a caller must copy
// it to keep it past the next call. restore reads the fields back in this same order.
const std::vector<unsigned char> &PointwiseStore::bytes() const
{
    saved.clear();
    put(saved, (uint32_t)attrs.size());
    for (const PointwiseAttribute &a : attrs) {
        put(saved, a.id);
        put(saved, a.channel);
        put(saved, a.type);
        put(saved, (int32_t)a.components);
        put(saved, (uint32_t)a.name.size());
        saved.insert(saved.end(), a.name.begin(), a.name.end());
        // This counts doubles, not points, and unused slot entries are saved too.
        put(saved, (uint64_t)a.values.size());
        for (double v : a.values) put(saved, v);
    }
    // Rounds up to a multiple of four: 45 bytes become 48, and 48 stay 48.
    saved.resize((saved.size() + 3) / 4 * 4, 0); // whole ints, as the host's arrays keep them
    return saved;
}

bool PointwiseStore::restore(const unsigned char *data, size_t size)
{
    // Null data is accepted only with size zero, and then empties the store.
    if (!data) return size == 0 && (attrs.clear(), true);
    Reader r{data, data + size};
    uint32_t count = 0;
    if (!r.get(count)) return false;
    std::vector<PointwiseAttribute> read;
    for (uint32_t i = 0; i < count; i++) {
        PointwiseAttribute a;
        int32_t components = 0;
        uint32_t name_size = 0;
        uint64_t values = 0;
        if (!r.get(a.id) || !r.get(a.channel) || !r.get(a.type) || !r.get(components) || !r.get(name_size))
            return false;
        if (components < 1 || components > (int32_t)SLOT || (size_t)(r.end - r.at) < name_size) return false;
        a.components = components;
        a.name.assign((const char *)r.at, name_size);
        r.at += name_size;
        // Dividing the remaining bytes avoids an overflow: 2^61 values times 8 bytes would wrap to
        // 0 and seem to fit.
        if (!r.get(values) || values % SLOT || (size_t)(r.end - r.at) / sizeof(double) < values) return false;
        a.values.resize(values);
        // The result can be ignored, as the check above has shown that all these values are
        // present.
        for (double &v : a.values) r.get(v);
        read.push_back(std::move(a));
    }
    if (r.end - r.at >= 4) return false; // no more than the padding to whole ints may follow
    attrs.swap(read);
    return true;
}

// Attributes and name bytes a record's point-wise part may hold.
constexpr NqLONG kMaxSavedAttributes = 1 << 12;
constexpr NqLONG kMaxSavedName = 1 << 12;

// Unlike the byte image, this writes only the components in use and not the component count. The
// field order must match read_pointwise.
bool write_pointwise(NqOBJ *file, const PointwiseStore &store)
{
    if (!write_long(file, (intptr_t)store.attributes().size())) return false;
    for (const PointwiseAttribute &a : store.attributes()) {
        const size_t points = a.values.size() / SLOT;
        if (!write_long(file, a.id) || !write_long(file, a.channel) || !write_long(file, a.type) ||
            !write_long(file, (intptr_t)a.name.size()) ||
            !write_bytes(file, (const unsigned char *)a.name.data(), a.name.size()) ||
            !write_long(file, (intptr_t)points))
            return false;
        for (size_t i = 0; i < points; i++)
            for (int c = 0; c < a.components; c++)
                if (!write_float(file, a.values[i * SLOT + (size_t)c])) return false;
    }
    return true;
}

// points is the owner's point count, which every attribute in the record must match. On failure
// *store keeps its former contents.
bool read_pointwise(NqOBJ *file, size_t points, const char *name, PointwiseStore *store)
{
    size_t count = 0;
    if (!read_count(file, kMaxSavedAttributes, name, "point-wise attributes", &count)) return false;
    PointwiseStore read;
    for (size_t k = 0; k < count; k++) {
        NqLONG id = 0, channel = 0, type = 0;
        size_t name_size = 0, saved_points = 0;
        if (!read_long(file, &id) || !read_long(file, &channel) || !read_long(file, &type) ||
            !read_count(file, kMaxSavedName, name, "bytes of a point-wise name", &name_size))
            NqFAIL(false, "%s: a record cut short in its point-wise attributes", name);
        std::string text(name_size, '\0');
        if (!read_bytes(file, (unsigned char *)&text[0], name_size) ||
            !read_count(file, (NqLONG)std::min<size_t>(points, INT32_MAX), name, "points of a point-wise attribute",
                        &saved_points))
            return false;
        // The duplicate check has to come before add, which would report success for an id it
        // already holds.
        if (saved_points != points || read.find((NqINT)id) ||
            !read.add((NqINT)id, (NqINT)channel, (NqINT)type, text.c_str(), points))
            NqFAIL(false, "%s: a record with a corrupt point-wise attribute %d", name, (int)id);
        // The record has no component count; add derived it from the type, and it tells how many
        // floats follow per point.
        const int components = read.find((NqINT)id)->components;
        for (size_t i = 0; i < points; i++) {
            // Only the first components entries are filled, and set reads no further.
            double v[SLOT];
            for (int c = 0; c < components; c++)
                if (!read_float(file, &v[c])) NqFAIL(false, "%s: a record cut short in its point-wise values", name);
            read.set((NqINT)id, i, v);
        }
    }
    *store = std::move(read);
    return true;
}

// Returns whether the method was one of these, not whether it succeeded; the outcome goes into
// *answer, which stays unset when false is returned.
bool pointwise_method(PointwiseStore &store, const PointwiseMethods &m, size_t points, NqINT method, void *p1, void *p2,
                      void *p3, void **answer)
{
    // Only the set and get methods take p1 as a point index; removal and GETPOINTWISEVALUES read
    // it as the attribute id.
    intptr_t point = NqWordToInt(p1);
    if (method == m.set_value) {
        *answer = NqIntToWord(point >= 0 && store.set(NqWordToInt(p2), (size_t)point, (const double *)p3));
    } else if (method == m.get_value) {
        *answer = NqIntToWord(point >= 0 && p3 && store.get(NqWordToInt(p2), (size_t)point, (double *)p3));
    } else if (method == m.add_attribute) {
        NqTAG *tags = (NqTAG *)p3;
        NqTAG *id = NqTagFind(m.tag_id, tags);
        if (!id) {
            *answer = NULL;
            // A missing id tag still counts as handled, with a null answer, so the caller does not
            // pass the method on.
            return true;
        }
        NqINT channel = (NqINT)NqWordToInt(NqTagVal(tags, m.tag_channel, NULL));
        NqINT type = (NqINT)NqWordToInt(NqTagVal(tags, m.tag_type, NULL));
        const char *name = (const char *)NqTagVal(tags, m.tag_name, NULL);
        *answer = NqIntToWord(store.add(NqWordToInt(id->value), channel, type, name, points));
    } else if (method == m.remove_attribute) {
        *answer = NqIntToWord(store.remove(NqWordToInt(p1)));
    } else if (method == NqPRIMM_GETPOINTWISEVALUES) {
        const PointwiseAttribute *a = store.find((NqINT)NqWordToInt(p1));
        NqPOINTWISEVALUES *out = (NqPOINTWISEVALUES *)p3;
        *answer = NULL;
        if (a && out) {
            out->count = (NqINT)(a->values.size() / SLOT);
            // Lends the store's own array, four doubles per point, without copying. Resizing,
            // remapping or removing the attribute can leave the pointer dangling.
            out->values = a->values.data();
            *answer = (void *)1;
        }
    } else {
        return false;
    }
    return true;
}

namespace {

std::mutex bindings_lock;

// Callers must hold bindings_lock for as long as they use the returned list.
std::vector<PointwiseBinding> &bindings()
{
    static std::vector<PointwiseBinding> list;
    return list;
}

const PointwiseBinding HOST_BINDINGS[] = {
    {NqPRIMA_PointwiseUVCoords, NqCLID_LSCCHANNEL},
    {NqPRIMA_PointwiseColor, NqCLID_COLORCHANNEL},
    {NqPRIMA_PointwiseWeight, NqCLID_FLOATCHANNEL},
};

} // namespace

// Returns a copy, host bindings first, so the caller can walk it after the lock is released.
std::vector<PointwiseBinding> pointwise_bindings()
{
    std::lock_guard<std::mutex> hold(bindings_lock);
    std::vector<PointwiseBinding> all(std::begin(HOST_BINDINGS), std::end(HOST_BINDINGS));
    all.insert(all.end(), bindings().begin(), bindings().end());
    return all;
}

// The first binding of a tag wins: a repeated tag, or one the host already binds, is ignored even
// with a different channel.
void pointwise_add_binding(NqINT tag, NqCLID channel)
{
    std::lock_guard<std::mutex> hold(bindings_lock);
    for (const PointwiseBinding &b : HOST_BINDINGS)
        if (b.tag == tag) return;
    for (const PointwiseBinding &b : bindings())
        if (b.tag == tag) return;
    bindings().push_back({tag, channel});
}

// Drops only the added bindings; the host's constant table remains.
void pointwise_reset_bindings()
{
    std::lock_guard<std::mutex> hold(bindings_lock);
    bindings().clear();
}

} // namespace nqobj
