// The ImageMagick image file data type ("nqimagemagick", 2959): a file MagickCore decodes, read
// whole at creation and handed out as rows of normalised doubles; and the SVG icon loader built
// on it.
#include <stdio.h>
#include <string.h>

#include <string>

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqmagick/nqmagick.h"
#include "oops/nqattrtable.h"
#include "oops/nqerrdb.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/imagemagick/nqimagemagick.h"

namespace {

// Creation screens the file name, lets MagickCore decode the file at the requested size or
// resolution, and keeps the decoded image in the instance until deletion. Rows are then read
// between a begin and an end message, in the channel last selected. Registration starts MagickCore
// before the class exists, and freeing the class shuts it down. The icon loader drives the same
// class through ordinary messages and repacks its rows into a byte buffer with the channel order
// the caller wants.
NqCLASSREG magick_reg;
// Set once registration has succeeded and cleared when the class is freed. The icon loader takes
// the screen resolution from it.
NqAPP *magick_app = nullptr;

// The resolution at which a requested width and height are taken as they stand; read_image scales
// them by dpi over this value.
constexpr double kDefaultDpi = 96.0;

// Instance data of one image. width and height hold the requested size until the read and the
// decoded size afterwards. A dpi of 0 means that no resolution was given.
struct MagickData {
    unsigned char *imagebuffer;
    NqINT width, height;
    NqINT depth;
    NqINT mode;
    NqINT quality;
    NqINT channel;
    NqOBJ *file;
    NqINT dpi;
    // Owned by this instance and freed on deletion. It is null in a copy and in an object made for
    // writing.
    NqMAGICKIMAGE *image; // the image info, exception, image and pixel view of MagickCore
};

MagickData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<MagickData *>(NqCL_IADDR(cl, obj)); }

// ---- names ----

// A name MagickCore takes as a plain file name: shorter than MagickCore's name field, starting
// with neither "|" (a pipe) nor "@" (a list of files), with no ":" before its first "/" (a coder
// prefix such as "msl:" or "url:").
bool plain_name(const char *name)
{
    // The length test is strict, so the terminating zero still fits in a field of NqMAGICK_NAMEMAX
    // characters.
    if (!name || !*name || strlen(name) >= NqMAGICK_NAMEMAX) return false;
    if (name[0] == '|' || name[0] == '@') return false;
    const char *slash = strchr(name, '/');
    const char *colon = strchr(name, ':');
    // A colon is accepted only after a slash: "/tmp/a:b.svg" passes, while "a:b.svg" and
    // "msl:/tmp/a" are refused.
    return !colon || (slash && slash < colon);
}

// ---- attributes ----

int subcount_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = 4;
    return 1;
}
int channeltype_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = NqTID_FLOAT;
    return 1;
}
// Full scale is 1 because the raw rows are normalised.
int normvalue_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = 1;
    return 1;
}
int signed_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = 1;
    return 1;
}
// The resolution is kept for the creation's read; GET asks the superclass.
int dpi_rest(NqCLASS *cl, NqOBJ *obj, NqTAG *entry, int why)
{
    // The table sends attributes without a row of their own here; all but the resolution pass on.
    if (entry->ident != NqIMAGEMAGICKA_Dpi || why == NqACH_GET) return NqREST_PASS;
    const long v = (long)(intptr_t)entry->value;
    // Zero is allowed and means no resolution. The upper bound also keeps the scaled size in
    // read_image within an int.
    if (v < 0 || v > 10000) NqFAIL(NqREST_REFUSED, "ImageMagick image: resolution %ld refused", v);
    Data(cl, obj)->dpi = (NqINT)v;
    return NqREST_TAKEN;
}

// Width and Height have rows here so that the creation tags land in MagickData before read_image
// uses them. The last entry sends whatever has no row to dpi_rest.
const NqTAGNAME magick_attrs[] = {
    NqField("Quality", NqIMAGEMAGICKA_Quality, NqTID_INTEGER, NqIN(MagickData, quality)).range(0, 100),
    NqField("Mode", NqDTFA_Mode, NqTID_INTEGER, NqIN(MagickData, mode)).range(0, 1),
    NqField("Width", NqDTYPEA_Width, NqTID_INTEGER, NqIN(MagickData, width)).range(0, 1 << 20),
    NqField("Height", NqDTYPEA_Height, NqTID_INTEGER, NqIN(MagickData, height)).range(0, 1 << 20),
    NqAccess("SubCount", NqDTYPEA_SubCount, NqTID_INTEGER, subcount_get, nullptr),
    NqAccess("ChannelType", NqDTYPEA_ChannelType, NqTID_INTEGER, channeltype_get, nullptr),
    NqAccess("NormValue", NqDTYPEA_NormValue, NqTID_INTEGER, normvalue_get, nullptr),
    NqAccess("Signed", NqDTYPEA_Signed, NqTID_INTEGER, signed_get, nullptr),
    NqTableEnd().rest_to(dpi_rest, nullptr),
};
// Reading, quality 80, RGBA, no resolution.
const MagickData magick_defaults = {nullptr, 0, 0,      0, NqDTMODE_READ, 80, NqIMAGEMAGICKCHANNEL_RGBA,
                                    nullptr, 0, nullptr};
const NqATTRCLASS magick_class = {magick_attrs, &magick_defaults, "ImageMagick", nullptr, nullptr, nullptr};

// ---- creation ----

bool read_image(MagickData *d, const char *name)
{
    // Both texts start empty, and an empty one later means that the hint is not given to
    // MagickCore.
    char size[64] = {0}, density[64] = {0};
    NqMAGICKREAD request = {name, nullptr, nullptr, 0, 0};
    // A size is requested only when both sides are given. With one side 0 and no resolution, the
    // read gets no hint at all.
    const bool both = d->width != 0 && d->height != 0;
    if (d->dpi == 0) {
        if (both) snprintf(size, sizeof size, "%dx%d", (int)d->width, (int)d->height);
    } else {
        // At dpi 144 a request of 24 by 24 becomes 36 by 36, since 144 / 96 is 1.5. Fractions are
        // cut off: 25 at dpi 120 gives 31.25, hence 31. At the largest side and dpi allowed,
        // 1048576 * 10000 / 96 is about 109 million, which an int holds.
        const int tw = (int)(d->width * (d->dpi / kDefaultDpi)), th = (int)(d->height * (d->dpi / kDefaultDpi));
        if (both) {
            snprintf(size, sizeof size, "%dx%d", tw, th);
            // The scaled size is also passed as the extent, which the branch without a resolution
            // leaves at 0.
            request.extent_width = tw;
            request.extent_height = th;
        } else {
            // Without a full size there is nothing to scale, so the resolution itself is passed as
            // the density, the same in both directions.
            snprintf(density, sizeof density, "%dx%d", (int)d->dpi, (int)d->dpi);
        }
    }
    request.size = size[0] ? size : nullptr;
    request.density = density[0] ? density : nullptr;
    d->image = NqMagickRead(&request);
    if (!d->image) return false;
    // The decoded size replaces the requested one, so callers must read it back instead of relying
    // on what they asked for.
    d->width = NqMagickColumns(d->image);
    d->height = NqMagickRows(d->image);
    d->depth = 32;
    return true;
}

// Makes the object and, in read mode, decodes the file at once, so a reading object that is
// returned has its image. On failure it returns null, and the error number is stored only where
// the caller passed NqRA_Error.
void *magick_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    int *error = (int *)NqTagVal(tags, NqRA_Error, NULL);
    const char *asked = (const char *)NqTagVal(tags, NqDTFA_FileName, NULL);
    // A missing mode tag counts as reading, in line with the defaults of the class.
    const bool writing = NqTagVal(tags, NqDTFA_Mode, NqIntToWord(NqDTMODE_READ)) == NqIntToWord(NqDTMODE_WRITE);
    // A name that would make MagickCore run a coder, a pipe or a list of files is no image.
    if (!writing && !plain_name(asked)) {
        if (error) *error = NqIMAGEMAGICKERR_NOTIMAGEMAGICK;
        return nullptr;
    }
    // PNG and AVS files are left to other loaders.
    if (asked &&
        (NqFileMatchExtension((char *)".png", (char *)asked) || NqFileMatchExtension((char *)".avs", (char *)asked)))
        return nullptr;
    // The class's own tag is chained in front of the caller's list, and a null list simply ends
    // it.
    NqTAG own[] = {{NqDTFA_OpenClose, NqIntToWord(0)}, {tags ? NqTAG_MORE : NqTAG_END, tags}};
    NqOBJ *o = static_cast<NqOBJ *>(NqAttrCreate(cl, obj, p1, p2, own, &magick_class));
    if (!o) return nullptr;
    MagickData *d = Data(cl, o);
    char *name = nullptr;
    // The name is fetched from the new object, so the file tested and read below is the one the
    // object reports.
    NqGetAttrs(o, NqDTFA_FileName, &name, NqTAG_END);
    // An object for writing is complete here. It has no image, so magick_begin refuses to start
    // rows on it.
    if (d->mode == NqDTMODE_WRITE) return o;
    // Only a regular file is read.
    if (!NqIsRegularFile(name) || !read_image(d, name)) {
        if (error) *error = NqIMAGEMAGICKERR_NOTIMAGEMAGICK;
        // Deletion runs this class's own NqRM_DELETE, which also handles an object whose image was
        // never read.
        NqObjectDelete(o);
        return nullptr;
    }
    NqTAG size[] = {
        {NqDTYPEA_Width, NqIntToWord(d->width)}, {NqDTYPEA_Height, NqIntToWord(d->height)}, {NqTAG_END, nullptr}};
    // read_image changed only this class's fields. The superclass is given the decoded size
    // directly, so that both levels agree on it.
    NqDoSuperA3(cl, o, NqRM_SET, nullptr, nullptr, size);
    return o;
}

// ---- rows ----

void *magick_begin(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqDTYPEM_BEGIN, p1, p2, p3)) return nullptr;
    MagickData *d = Data(cl, obj);
    // Copies and objects made for writing hold no image, so they have no rows to offer.
    if (d->mode == NqDTMODE_WRITE || !d->image) return nullptr;
    return NqMagickBeginRows(d->image) ? obj : nullptr;
}

void *magick_end(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    MagickData *d = Data(cl, obj);
    // Closes in the reverse order of magick_begin: first the rows of MagickCore, then the
    // superclass.
    if (d->mode != NqDTMODE_WRITE && d->image) NqMagickEndRows(d->image);
    return NqDoSuperA3(cl, obj, NqDTYPEM_END, p1, p2, p3);
}

// Fills one row of doubles in the selected channel. The buffer must hold a whole row, which for
// RGBA means four doubles per pixel. Null reports failure and the object itself success.
void *magick_get_row(NqCLASS *cl, NqOBJ *obj, int y, double *to)
{
    MagickData *d = Data(cl, obj);
    if (!d->image || !NqMagickRow(d->image, y, d->channel, to)) return nullptr;
    return obj;
}

void *magick_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return magick_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        // A copy answers what the original answers but owns no MagickCore image.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &magick_class);
        if (!c) return nullptr;
        Data(cl, c)->imagebuffer = nullptr;
        // If the copy kept this pointer, deleting both objects would free the same image twice.
        // The copy still answers its size, but magick_begin fails on it.
        Data(cl, c)->image = nullptr;
        return c;
    }
    case NqRM_DELETE: {
        MagickData *d = Data(cl, obj);
        // The image goes before the superclass deletes the object, while the instance data can
        // still be reached. The pointer is null here for a copy, a writing object or a failed
        // read.
        NqMagickFree(d->image);
        d->image = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqDTYPEM_BEGIN: return magick_begin(cl, obj, p1, p2, p3);
    case NqDTYPEM_END: return magick_end(cl, obj, p1, p2, p3);
    case NqDTYPEM_GETROWRAW: return magick_get_row(cl, obj, NqWordToInt(p1), (double *)p3);
    case NqDTYPEM_SETROWRAW: NqError("Imagemagick image does not support setrow method yet"); return obj;
    // The choice stays in the object and applies to the rows read from then on.
    case NqIMAGEMAGICKM_SELECTCHANNEL: Data(cl, obj)->channel = NqWordToInt(p3); return NqIntToWord(1);
    case NqRCM_FREECLASS:
        // Only the freeing of this very class clears the registration and shuts MagickCore down.
        // With any other obj the message just goes to the superclass.
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&magick_reg);
            magick_app = nullptr;
            NqMagickTerminus();
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        // answer is set only when the table handles the message; otherwise the superclass decides.
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &magick_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// The folder of the policy file shipped with the plug-in.
std::string policy_folder()
{
    const char *dir = NqGetPluginDir();
    // An unknown plug-in folder gives an empty string, which registration turns into a null policy
    // path.
    return dir && *dir ? std::string(dir) + "/nqimagemagick" : std::string();
}

} // namespace

int NqRegisterImageMagickClass(NqAPP *app)
{
    // A repeated call succeeds without starting MagickCore again.
    if (magick_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_DTFILE,   NqCLID_IMAGEMAGICK, magick_dispatch, (int)sizeof(MagickData),
                                   "nqimagemagick", "nqimagemagick",    nullptr,         0,
                                   nullptr,         "Nordquil"};
    // The string is kept in a local because c_str() below points into it during the call.
    const std::string policy = policy_folder();
    if (!NqMagickGenesis("nqimagmagick", policy.empty() ? nullptr : policy.c_str())) return 0;
    // The superclass must exist before this class is registered, and the image loader and error
    // database before they are sent messages below.
    if (!NqRegisterDtFileClass(app) || !NqRegisterImageLoaderClass(app) || !NqRegisterErrorDatabaseClass(app)) return 0;
    if (!NqClassRegister(app, &def, &magick_reg)) return 0;
    magick_app = app;
    NqSendClassMsgA3(NqCLID_IMAGELOADER, NqILCM_REGISTERFILETYPE, NqIntToWord(NqIMAGEMAGICK_LOADERPRIORITY), nullptr,
                     NqIntToWord(NqCLID_IMAGEMAGICK));
    // Gives a text to the error number that magick_create stores for a file it cannot read.
    NqSendClassMsgA3(NqCLID_ERRORDATABASE, NqERRDBCM_REGISTERERROR, NqIntToWord(NqIMAGEMAGICKERR_NOTIMAGEMAGICK),
                     nullptr, (void *)"This is not a IMAGEMAGICK file: \n %s");
    return 1;
}

// ---- the SVG icon loader ----

unsigned char *load_svg(const char *svg_file, int *w, int *h, int offset, int ro, int go, int bo, int ao)
{
    char name[256];
    if (!svg_file || !w || !h || offset < 0 || *w < 0 || *h < 0) return nullptr;
    // The buffer leaves room for 251 characters of svg_file, the four of ".svg" and the
    // terminating zero. A longer name is refused instead of being cut to a different file.
    if (snprintf(name, sizeof name, "%s.svg", svg_file) >= (int)sizeof name) return nullptr;
    // These are the byte positions of red, green, blue and alpha within a pixel, and they should
    // all differ. For example 2, 1, 0, 3 stores blue first and alpha last.
    for (int pos : {ro, go, bo, ao})
        if (pos < 0 || pos > 3) return nullptr;
    // Without a registered application the resolution is 0, and the icon is requested at exactly
    // *w by *h.
    const int dpi = magick_app ? magick_app->dpi : 0;
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_IMAGEMAGICK, NqDTFA_FileName, name, NqDTFA_Mode,
                                       NqIntToWord(NqDTMODE_READ), NqDTYPEA_Width, NqIntToWord(*w), NqDTYPEA_Height,
                                       NqIntToWord(*h), NqIMAGEMAGICKA_Dpi, NqIntToWord(dpi), NqTAG_END);
    if (!o) return nullptr;
    NqINT W = 0, H = 0;
    // The decoded size can differ from the request because of the resolution scaling, so the
    // buffers and loops use this one.
    NqGetAttrs(o, NqDTYPEA_Width, &W, NqDTYPEA_Height, &H, NqTAG_END);
    // The casts make the product in size_t: 48 by 48 pixels take 9216 bytes before offset is
    // added. NqFreeMem is later given the same size.
    const size_t size = (size_t)offset + (size_t)W * (size_t)H * 4;
    unsigned char *out = (unsigned char *)NqAllocMem(size, 0);
    // The extra byte keeps the request above zero even for a width of 0, and the release below
    // must repeat the same sum.
    unsigned char *row = (unsigned char *)NqAllocMem((size_t)W * 4 + 1, 0);
    bool ok = false;
    if (!out || !row) {
        NqError("Can't create icon %s", name);
    } else if (!NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr)) {
        NqError("Cannot begin reading image %s", svg_file);
    } else {
        // The loop below relies on four bytes per pixel in the order red, green, blue, alpha.
        if (!NqSendMsgA3(o, NqIMAGEMAGICKM_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(NqIMAGEMAGICKCHANNEL_RGBA))) {
            NqError("The image %s has no RGBA channel", svg_file);
        } else {
            ok = true;
            unsigned char *to = out;
            for (int y = 0; ok && y < H; ++y) {
                // This method has no case in magick_dispatch, so it is left to the superclass. The
                // first row that fails ends both loops.
                ok = NqSendMsgA3(o, NqDTYPEM_GETROWBYTE, NqIntToWord(y), NqIntToWord(4), row) != nullptr;
                for (int x = 0; ok && x < W; ++x, to += 4) {
                    to[ro] = row[4 * x];
                    to[go] = row[4 * x + 1];
                    to[bo] = row[4 * x + 2];
                    to[ao] = row[4 * x + 3];
                }
            }
        }
        // Sent whenever the begin succeeded, even if the channel or a row failed, so that the two
        // stay paired.
        NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr);
    }
    if (row) NqFreeMem(row, (size_t)W * 4 + 1);
    NqObjectDelete(o);
    // On failure the pixels are freed and *w and *h keep the caller's values.
    if (!ok) {
        if (out) NqFreeMem(out, size);
        return nullptr;
    }
    *w = W;
    *h = H;
    // The buffer now belongs to the caller. Its size is offset plus *w * *h * 4, with the values
    // just stored.
    return out;
}
