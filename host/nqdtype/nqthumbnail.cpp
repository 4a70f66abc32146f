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

ThumbnailData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<ThumbnailData *>(NqCL_IADDR(cl, obj)); }

// The new image is referenced before the old one is released, so setting the same image
// again keeps it.
void SetImage(ThumbnailData *d, NqOBJ *image)
{
    if (image) NqSendMsgA(image, NqRM_REF, nullptr);
    NqOBJ *old = d->image;
    d->image = image;
    if (old) NqSendMsgA(old, NqRM_UNREF, nullptr);
}

bool ReadLong(NqOBJ *file, NqLONG *v) { return NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, v) != nullptr; }
bool WriteLong(NqOBJ *file, long long v)
{
    return NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, Word(v)) != nullptr;
}

bool Transfer(NqOBJ *file, int method, void *bytes, size_t n)
{
    NqTAG tags[] = {{NqFIA_Buffer, bytes}, {NqFIA_Size, Word(static_cast<long long>(n))}, {NqTAG_END, nullptr}};
    return NqSendMsgA3(file, method, nullptr, nullptr, tags) != nullptr;
}

// ---- writing ----

bool WriteImage(NqOBJ *file, NqOBJ *image)
{
    int width = 0, height = 0;
    if (image) NqGetAttrs(image, NqDTYPEA_Width, &width, NqDTYPEA_Height, &height, NqTAG_END);
    if (width < 1 || height < 1 || width > NqTHN_MAXSIZE || height > NqTHN_MAXSIZE)
        width = height = 0; // saved without a picture rather than as one nobody can load
    if (!WriteLong(file, width) || !WriteLong(file, height)) return false;
    if (!width) return true;
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        if (!NqSendMsgA3(image, NqDTYPEM_GETROWBYTE, Word(y), Word(3), row.data()))
            NqFAIL(false, "Thumbnail: row %d of its image cannot be read", y);
        if (!Transfer(file, NqFM_WRITE, row.data(), row.size())) return false;
    }
    return true;
}

void *Write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return nullptr;
    NqOBJ *file = static_cast<NqOBJ *>(NqTagVal(tags, NqRA_FileObject, nullptr));
    try {
        return Ok(file && WriteImage(file, Data(cl, obj)->image), obj);
    } catch (const std::bad_alloc &) {
        NqError("Thumbnail: no memory to save the image");
        return nullptr;
    }
}

// ---- reading ----

// A raw image of the given size with one colour channel, open for writing; NULL on failure.
NqOBJ *MakeImage(int width, int height)
{
    NqOBJ *image = static_cast<NqOBJ *>(
        NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, Word(width), NqDTYPEA_Height, Word(height), NqTAG_END));
    if (!image) return nullptr;
    NqTAG channel[] = {{NqRAWA_Name, const_cast<char *>(NqRAW_COLORNAME)},
                       {NqDTYPEA_SubCount, Word(3)},
                       {NqDTYPEA_ChannelType, Word(NqTID_BYTE)},
                       {NqDTYPEA_NormValue, Word(255)},
                       {NqTAG_END, nullptr}};
    if (!NqSendMsgA3(image, NqRAWM_ADDCHANNEL, Word(0), Word(NqCLID_COLORCHANNEL), channel) ||
        !NqSendMsgA(image, NqDTYPEM_BEGIN, nullptr)) {
        NqObjectDelete(image);
        return nullptr;
    }
    return image;
}

// The image of a record, NULL in *image when the record holds none; false when it is damaged.
bool ReadImage(NqOBJ *file, NqOBJ **image)
{
    *image = nullptr;
    NqLONG width = 0, height = 0;
    if (!ReadLong(file, &width) || !ReadLong(file, &height)) return false;
    if (width == 0 && height == 0) return true;
    if (width < 1 || height < 1 || width > NqTHN_MAXSIZE || height > NqTHN_MAXSIZE)
        NqFAIL(false, "Thumbnail of %d x %d pixels refused", static_cast<int>(width), static_cast<int>(height));
    NqOBJ *made = MakeImage(width, height);
    if (!made) return false;
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y)
        if (!Transfer(file, NqFM_READ, row.data(), row.size()) ||
            !NqSendMsgA3(made, NqDTYPEM_SETROWBYTE, Word(y), Word(3), row.data())) {
            NqError("Thumbnail: the image is truncated at row %d", y);
            NqObjectDelete(made);
            return false;
        }
    NqSendMsgA(made, NqDTYPEM_END, nullptr);
    *image = made;
    return true;
}

void *Read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return nullptr;
    if (NqVersionForClid(NqCLID_THUMBNAIL, tags) < 1) return obj; // a record without fields of this class
    NqOBJ *file = static_cast<NqOBJ *>(NqTagVal(tags, NqRA_FileObject, nullptr));
    NqOBJ *image = nullptr;
    try {
        if (!file || !ReadImage(file, &image)) return nullptr;
    } catch (const std::bad_alloc &) {
        NqError("Thumbnail: no memory to load the image");
        return nullptr;
    }
    SetImage(Data(cl, obj), image);
    return obj;
}

// ---- attributes ----

void *Attributes(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, bool creating)
{
    ThumbnailData *d = Data(cl, obj);
    NqATTRBEGINFOR(method);
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != nullptr) {
        if (t->ident != NqTHNA_Image)
            NqATTRSUPER(t->ident, t->value, creating);
        else if (method == NqRM_SET)
            SetImage(d, static_cast<NqOBJ *>(t->value));
        else
            Put<NqOBJ *>(t->value, d->image);
    }
    return NqATTREND(cl, obj);
}

NqCLASSREG thumbnail_reg;

void *thumbnail_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = static_cast<NqOBJ *>(NqDoSuperA3(cl, obj, method, p1, p2, p3));
        if (o) Attributes(cl, o, NqRM_SET, static_cast<NqTAG *>(p3), true);
        return o;
    }
    case NqRM_DELETE: SetImage(Data(cl, obj), nullptr); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET:
    case NqRM_GET: return Attributes(cl, obj, method, static_cast<NqTAG *>(p3), false);
    case NqRM_WRITE: return Write(cl, obj, p1, p2, static_cast<NqTAG *>(p3));
    case NqRM_READ: return Read(cl, obj, p1, p2, static_cast<NqTAG *>(p3));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&thumbnail_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterThumbNailClass(NqAPP *app)
{
    static NqTAG class_tags[] = {{NqRCA_Version, Word(kVersion)}, {NqTAG_END, nullptr}};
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
