// The raw image (558, "rawimage"): a raw data type whose channels are held in memory, one
// plane of height rows per channel. A plane is made (cleared) when a row of its channel is
// first moved, and made anew when the image's size has changed since.
#include <string.h>

#include <new>

#include "nqdtypeint.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"

using namespace nqdtype;

namespace {

struct Planes {
    std::vector<std::vector<unsigned char>> planes; // by channel position
};

struct RawImageData {
    Planes *pixels;
    NqINT keep;
};

RawImageData *instance_data(NqCLASS *cl, NqOBJ *obj) { return static_cast<RawImageData *>(NqCL_IADDR(cl, obj)); }

// Row y of the selected channel's plane, or NULL (reported) when there is none.
unsigned char *selected_row(NqOBJ *obj, Planes *p, int y, size_t *row_bytes)
{
    const RawChannels *c = raw_channels_of(obj);
    const DataTypeData *d = data_type_of(obj);
    if (!c || c->selected < 0) NqFAIL(nullptr, "Raw image: no channel is selected");
    const size_t bytes = raw_row_bytes(d->width, d->subcount, d->channeltype);
    if (!bytes || y < 0 || y >= d->height || d->height > kMaxSide)
        NqFAIL(nullptr, "Raw image: row %d refused (image of %d x %d)", y, d->width, d->height);
    const size_t plane_bytes = bytes * size_t(d->height);
    if (plane_bytes > kMaxImageBytes) NqFAIL(nullptr, "Raw image: %d x %d pixels are too many", d->width, d->height);
    try {
        if (p->planes.size() < c->list.size()) p->planes.resize(c->list.size());
        std::vector<unsigned char> &plane = p->planes[c->selected];
        if (plane.size() != plane_bytes) plane.assign(plane_bytes, 0);
        *row_bytes = bytes;
        return plane.data() + bytes * size_t(y);
    } catch (const std::bad_alloc &) {
        NqFAIL(nullptr, "Raw image: no memory for %d x %d pixels", d->width, d->height);
    }
}

void *move_row(NqOBJ *obj, Planes *p, int y, void *row, bool reading)
{
    size_t bytes = 0;
    unsigned char *stored = row ? selected_row(obj, p, y, &bytes) : nullptr;
    if (!stored) return nullptr;
    if (reading)
        memcpy(row, stored, bytes);
    else
        memcpy(stored, row, bytes);
    return obj;
}

NqCLASSREG rawimage_reg;

// A raw image's planes are its pixels; whether its maker keeps it is its one attribute.
const NqTAGNAME rawimage_attrs[] = {
    NqField("KeepImage", NqRAWIA_KeepImage, NqTID_BOOLEAN, NqIN(RawImageData, keep)),
    NqTAGNAME{},
};
const NqATTRCLASS rawimage_class = {rawimage_attrs, nullptr, "RawImage", nullptr, nullptr, nullptr};

void *rawimage_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE:
    case NqRM_COPY: {
        // A copy has planes of its own, copies of the original's.
        const bool copy = method == NqRM_COPY;
        NqOBJ *o =
            static_cast<NqOBJ *>(copy ? NqAttrCopy(cl, obj, p1, p2, p3, &rawimage_class)
                                      : NqAttrCreate(cl, obj, p1, p2, static_cast<NqTAG *>(p3), &rawimage_class));
        if (!o) return nullptr;
        const Planes *from = copy ? instance_data(cl, obj)->pixels : nullptr;
        Planes *pixels = nullptr;
        try {
            pixels = from ? new Planes(*from) : new Planes;
        } catch (const std::bad_alloc &) {
        }
        instance_data(cl, o)->pixels = pixels;
        if (!pixels) {
            // Taken apart from this class up: what the subclasses keep is not this object's yet.
            NqDoSuperA3(cl, o, NqRM_DELETE, p1, nullptr, nullptr);
            return nullptr;
        }
        return o;
    }
    case NqRM_DELETE:
        delete instance_data(cl, obj)->pixels;
        instance_data(cl, obj)->pixels = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqDTYPEM_GETROWRAW: return move_row(obj, instance_data(cl, obj)->pixels, NqWordToInt(p1), p3, true);
    case NqDTYPEM_SETROWRAW: return move_row(obj, instance_data(cl, obj)->pixels, NqWordToInt(p1), p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&rawimage_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &rawimage_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterRawImageClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_RAWDTYPE, NqCLID_RAWIMAGE, rawimage_dispatch, static_cast<int>(sizeof(RawImageData)),
        "rawimage",      "nqdtype",       nullptr,           0,
        nullptr,         nullptr};
    return NqRegisterRawDTypeClass(app) && NqClassRegister(app, &def, &rawimage_reg);
}
