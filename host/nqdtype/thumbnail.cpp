// The thumbnail (1731, "thumbnail"): the preview image stored with a scene.
//
// Record fields after the root's header (class version 1, typed values in the file
// object's order):
//   width  LONG   0 when the thumbnail has no image
//   height LONG
//   rows   height rows from the top, width x 3 bytes each (R, G, B)
// Loading makes a raw image (558) with one "Color" channel and takes it as the image.
#include <new>

#include "nqdtype/nqthumbnail.h"
#include "nqdtypeint.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

using namespace nqdtype;

namespace {

constexpr int kVersion = 1;

struct ThumbnailData {
    NqOBJ *image; // referenced
};

ThumbnailData *instance_data(NqCLASS *cl, NqOBJ *obj) { return static_cast<ThumbnailData *>(NqCL_IADDR(cl, obj)); }

// The new image is referenced before the old one is released, so setting the same image
// again keeps it.
void set_image(ThumbnailData *d, NqOBJ *image)
{
    if (image) NqSendMsgA(image, NqRM_REF, nullptr);
    NqOBJ *old = d->image;
    d->image = image;
    if (old) NqSendMsgA(old, NqRM_UNREF, nullptr);
}

bool read_long(NqOBJ *file, NqLONG *v) { return NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, v) != nullptr; }
bool write_long(NqOBJ *file, long long v)
{
    return NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, NqIntToWord(v)) != nullptr;
}

bool transfer_bytes(NqOBJ *file, int method, void *bytes, size_t n)
{
    NqTAG tags[] = {{NqFIA_Buffer, bytes}, {NqFIA_Size, NqIntToWord(static_cast<long long>(n))}, {NqTAG_END, nullptr}};
    return NqSendMsgA3(file, method, nullptr, nullptr, tags) != nullptr;
}

// ---- writing ----

bool write_image(NqOBJ *file, NqOBJ *image)
{
    int width = 0, height = 0;
    if (image) NqGetAttrs(image, NqDTYPEA_Width, &width, NqDTYPEA_Height, &height, NqTAG_END);
    if (width < 1 || height < 1 || width > NqTHN_MAXSIZE || height > NqTHN_MAXSIZE)
        width = height = 0; // saved without a picture rather than as one nobody can load
    if (!write_long(file, width) || !write_long(file, height)) return false;
    if (!width) return true;
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        if (!NqSendMsgA3(image, NqDTYPEM_GETROWBYTE, NqIntToWord(y), NqIntToWord(3), row.data()))
            NqFAIL(false, "Thumbnail: row %d of its image cannot be read", y);
        if (!transfer_bytes(file, NqFM_WRITE, row.data(), row.size())) return false;
    }
    return true;
}

void *write_thumbnail(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return nullptr;
    NqOBJ *file = static_cast<NqOBJ *>(NqTagVal(tags, NqRA_FileObject, nullptr));
    try {
        return ok_or_null(file && write_image(file, instance_data(cl, obj)->image), obj);
    } catch (const std::bad_alloc &) {
        NqFAIL(nullptr, "Thumbnail: no memory to save the image");
    }
}

// ---- reading ----

// A raw image of the given size with one colour channel, open for writing; NULL on failure.
NqOBJ *make_image(int width, int height)
{
    NqOBJ *image = static_cast<NqOBJ *>(NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, NqIntToWord(width),
                                                       NqDTYPEA_Height, NqIntToWord(height), NqTAG_END));
    if (!image) return nullptr;
    NqTAG channel[] = {{NqRAWA_Name, const_cast<char *>(NqRAW_COLORNAME)},
                       {NqDTYPEA_SubCount, NqIntToWord(3)},
                       {NqDTYPEA_ChannelType, NqIntToWord(NqTID_BYTE)},
                       {NqDTYPEA_NormValue, NqIntToWord(255)},
                       {NqTAG_END, nullptr}};
    if (!NqSendMsgA3(image, NqRAWM_ADDCHANNEL, NqIntToWord(0), NqIntToWord(NqCLID_COLORCHANNEL), channel) ||
        !NqSendMsgA(image, NqDTYPEM_BEGIN, nullptr)) {
        NqObjectDelete(image);
        return nullptr;
    }
    return image;
}

// The image of a record, NULL in *image when the record holds none; false when it is damaged.
bool read_image(NqOBJ *file, NqOBJ **image)
{
    *image = nullptr;
    NqLONG width = 0, height = 0;
    if (!read_long(file, &width) || !read_long(file, &height)) return false;
    if (width == 0 && height == 0) return true;
    if (width < 1 || height < 1 || width > NqTHN_MAXSIZE || height > NqTHN_MAXSIZE)
        NqFAIL(false, "Thumbnail of %d x %d pixels refused", static_cast<int>(width), static_cast<int>(height));
    // Nothing is made for rows the file does not hold.
    const long long held = NqFileBytesLeft(file);
    if (held >= 0 && static_cast<long long>(width) * height * 3 > held)
        NqFAIL(false, "Thumbnail of %d x %d pixels: the file holds only %lld bytes of it", static_cast<int>(width),
               static_cast<int>(height), held);
    NqOBJ *made = make_image(width, height);
    if (!made) return false;
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y)
        if (!transfer_bytes(file, NqFM_READ, row.data(), row.size()) ||
            !NqSendMsgA3(made, NqDTYPEM_SETROWBYTE, NqIntToWord(y), NqIntToWord(3), row.data())) {
            NqError("Thumbnail: the image is truncated at row %d", y);
            NqObjectDelete(made);
            return false;
        }
    NqSendMsgA(made, NqDTYPEM_END, nullptr);
    *image = made;
    return true;
}

void *read_thumbnail(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return nullptr;
    if (NqVersionForClid(NqCLID_THUMBNAIL, tags) < 1) return obj; // a record without fields of this class
    NqOBJ *file = static_cast<NqOBJ *>(NqTagVal(tags, NqRA_FileObject, nullptr));
    NqOBJ *image = nullptr;
    try {
        if (!file || !read_image(file, &image)) return nullptr;
    } catch (const std::bad_alloc &) {
        NqFAIL(nullptr, "Thumbnail: no memory to load the image");
    }
    set_image(instance_data(cl, obj), image);
    return obj;
}

// ---- attributes ----

int image_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = instance_data(cl, obj)->image;
    return 1;
}
int image_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_image(instance_data(cl, obj), *(NqOBJ **)v);
    return 1;
}

// The picture, held by a reference; the record is the class's own (its WRITE and READ).
const NqTAGNAME thumbnail_attrs[] = {
    NqAccess("Image", NqTHNA_Image, NqTID_OBJECT, image_get, image_set),
    NqTAGNAME{},
};
const NqATTRCLASS thumbnail_class = {thumbnail_attrs, nullptr, "Thumbnail", nullptr, nullptr, nullptr};

NqCLASSREG thumbnail_reg;

void *thumbnail_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_COPY: {
        // The copy holds the picture with a reference of its own.
        NqOBJ *o = static_cast<NqOBJ *>(NqAttrCopy(cl, obj, p1, p2, p3, &thumbnail_class));
        if (o && instance_data(cl, o)->image) NqSendMsgA(instance_data(cl, o)->image, NqRM_REF, nullptr);
        return o;
    }
    case NqRM_DELETE: set_image(instance_data(cl, obj), nullptr); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_WRITE: return write_thumbnail(cl, obj, p1, p2, static_cast<NqTAG *>(p3));
    case NqRM_READ: return read_thumbnail(cl, obj, p1, p2, static_cast<NqTAG *>(p3));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&thumbnail_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &thumbnail_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterThumbNailClass(NqAPP *app)
{
    static NqTAG class_tags[] = {{NqRCA_Version, NqIntToWord(kVersion)}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_THUMBNAIL,
                                   thumbnail_dispatch,
                                   static_cast<int>(sizeof(ThumbnailData)),
                                   "thumbnail",
                                   "nqdtype",
                                   nullptr,
                                   0,
                                   class_tags,
                                   nullptr};
    return NqRegisterRawImageClass(app) && NqClassRegister(app, &def, &thumbnail_reg);
}
