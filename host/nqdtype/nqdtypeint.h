/*
 * Inner interfaces of the host's data types, shared by the sources of host/nqdtype only.
 */
#ifndef NQ_HOST_NQDTYPE_NQDTYPEINT_H
#define NQ_HOST_NQDTYPE_NQDTYPEINT_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqdtype/nqrawimage.h"
#include "oops/nqoops.h"

namespace nqdtype {

// Largest width or height any data type here accepts, and the largest image in bytes, so
// that sizes from files or callers cannot ask for absurd allocations.
constexpr int kMaxSide = 1 << 16;
constexpr size_t kMaxImageBytes = size_t(1) << 32;

inline void *ok_or_null(bool ok, void *obj) { return ok ? obj : nullptr; }

template <class T>
void put_value(void *address, T value)
{
    if (address) *static_cast<T *>(address) = value;
}

// ---- the data-type base (201) ----

struct DataTypeData {
    NqINT width;
    NqINT height;
    NqINT subcount;
    NqINT channeltype;
    NqINT normvalue;
    NqINT begun;
    unsigned char *scratch; // one raw row, for the byte conversions
    size_t scratch_size;
};

// The base's data of any data-type object.
DataTypeData *data_type_of(NqOBJ *obj);

// Bytes of one sample of a channel type; 0 for a type the data types do not carry.
int sample_size(int channeltype);
// The full scale of a channel type: 255, 65535, 1.
int default_norm(int channeltype);
// Bytes of one raw row of width x subcount samples; 0 when the layout is not valid.
size_t raw_row_bytes(int width, int subcount, int channeltype);

// ---- the raw data type (784) ----

struct RawChannel {
    std::string name;
    NqCLID clid;
    int index; // the data-type index it was added with
    int subcount;
    int channeltype;
    int normvalue;
    std::vector<int> subids; // the ids of its samples, when given
};

struct RawChannels {
    std::vector<RawChannel> list;
    std::unordered_map<std::string, int> by_name; // position in list; a file may hold very many
    int selected = -1;
};

// The channel table of a raw data type (class 784 and its subclasses).
RawChannels *raw_channels_of(NqOBJ *obj);
// The selected channel, NULL when none is.
const RawChannel *selected_channel(NqOBJ *obj);
// Selects channel `index` of the table and copies its layout into the base's attributes.
void select_channel(NqOBJ *obj, int index);

} // namespace nqdtype

#endif
