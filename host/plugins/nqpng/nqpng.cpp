// The host's PNG data type (2514, "nqpng"), plug-in libnqpng.so: a file data type that writes
// 8-bit RGB PNG files and reads PNG files with libpng.
//
// Reading (mode NqDTMODE_READ): the creation reads the whole file (a regular file whose name
// ends in the class's extension, ".png" unless NqPNGA_Extension says otherwise) and decodes
// every row at once, so that an object exists only for a complete image; the rows are then
// answered from memory. Palettes and gray of fewer than 8 bits become 8-bit samples and a
// transparent colour becomes an alpha channel; 16-bit images keep 16-bit samples.
//
// BEGIN opens the file (through the kernel's write path and a file object) and writes the
// header; the rows follow from the top, one NqDTYPEM_SETROWBYTE each; END writes the end of
// the image and puts the file in place. Rows must come in order, and an END before the last
// row fails, because the file could not be a complete image. An image that is not finished
// (a failed END, or the object deleted before it) leaves the file as it was.
#include <png.h>
#include <setjmp.h>
#include <stdint.h>
#include <string.h>

#include "nqdtype/nqimageloader.h"
#include "nqdtype/nqpng.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

namespace {

constexpr int kMaxSide = 1 << 16;
// A PNG file read whole, and the most its decoded pixels may take.
constexpr size_t kMaxFileBytes = size_t(256) << 20;
constexpr size_t kMaxPixelBytes = size_t(512) << 20;

// What an open PNG file needs; a plain record, since libpng leaves its functions with longjmp.
struct PngWriter {
    png_structp png;
    png_infop info;
    NqWRITEFILE *out; // the file being written
    NqOBJ *file;      // its file object
    int width;
    int height;
    int next_row;
    char name[256];
};

// A decoded image: height rows of rowbytes bytes each.
struct PngImage {
    unsigned char *pixels;
    size_t size;
    size_t rowbytes;
    int width, height, subcount, channeltype;
};

struct PngData {
    PngWriter *writer; // between BEGIN and END
    char *extension;   // NqPNGA_Extension: owned, NULL for ".png"
    PngImage image;    // what was read, pixels NULL when nothing was
};

PngData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<PngData *>(NqCL_IADDR(cl, obj)); }

// ---- libpng callbacks ----

void on_error(png_structp png, png_const_charp message)
{
    PngWriter *w = static_cast<PngWriter *>(png_get_error_ptr(png));
    NqError("PNG file '%s': %s", w ? w->name : "", message);
    longjmp(png_jmpbuf(png), 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, size_t length)
{
    PngWriter *w = static_cast<PngWriter *>(png_get_io_ptr(png));
    NqTAG tags[] = {
        {NqFIA_Buffer, data}, {NqFIA_Size, NqIntToWord(static_cast<intptr_t>(length))}, {NqTAG_END, nullptr}};
    if (!NqSendMsgA3(w->file, NqFM_WRITE, nullptr, nullptr, tags)) png_error(png, "cannot write to the file");
}

void on_flush(png_structp png)
{
    PngWriter *w = static_cast<PngWriter *>(png_get_io_ptr(png));
    if (NqSendMsgA(w->file, NqFM_FLUSH, nullptr) != nullptr) png_error(png, "cannot write to the file");
}

// ---- the steps that call libpng: no C++ objects with destructors live here ----

bool write_header(PngWriter *w)
{
    if (setjmp(png_jmpbuf(w->png))) return false;
    png_set_write_fn(w->png, w, on_write, on_flush);
    png_set_IHDR(w->png, w->info, static_cast<png_uint_32>(w->width), static_cast<png_uint_32>(w->height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w->png, w->info);
    return true;
}

bool write_row(PngWriter *w, unsigned char *row)
{
    if (setjmp(png_jmpbuf(w->png))) return false;
    png_write_row(w->png, row);
    return true;
}

bool write_end(PngWriter *w)
{
    if (setjmp(png_jmpbuf(w->png))) return false;
    png_write_end(w->png, w->info);
    return true;
}

// ---- reading ----

// The file in memory as libpng reads it.
struct PngSource {
    const unsigned char *bytes;
    size_t size, at;
    const char *name;
};

void on_read_error(png_structp png, png_const_charp message)
{
    PngSource *src = static_cast<PngSource *>(png_get_error_ptr(png));
    NqError("PNG file '%s': %s", src ? NqShown(src->name).text : "", message);
    longjmp(png_jmpbuf(png), 1);
}

void on_read(png_structp png, png_bytep data, size_t length)
{
    PngSource *src = static_cast<PngSource *>(png_get_io_ptr(png));
    if (length > src->size - src->at) png_error(png, "the file ends before the image");
    memcpy(data, src->bytes + src->at, length);
    src->at += length;
}

void free_image(PngImage *img)
{
    if (img->pixels) NqFreeMem(img->pixels, img->size);
    *img = PngImage{};
}

// The header's layout after the transformations set; false (reported) for sizes beyond the
// limits. Runs inside decode's setjmp.
bool read_layout(png_structp png, png_infop info, PngImage *img, const char *name)
{
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (w < 1 || h < 1 || w > (png_uint_32)kMaxSide || h > (png_uint_32)kMaxSide)
        NqFAIL(false, "PNG file '%s': a size of %u x %u is not read", NqShown(name).text, (unsigned)w, (unsigned)h);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_swap(png); // samples in machine order (little-endian hosts)
    if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    img->width = (int)w;
    img->height = (int)h;
    img->subcount = png_get_channels(png, info);
    img->channeltype = png_get_bit_depth(png, info) == 16 ? NqTID_WORD : NqTID_BYTE;
    img->rowbytes = png_get_rowbytes(png, info);
    const size_t sample = img->channeltype == NqTID_WORD ? 2 : 1;
    if (img->subcount < 1 || img->subcount > 4 || img->rowbytes != size_t(w) * img->subcount * sample)
        NqFAIL(false, "PNG file '%s': a layout of %d channels is not read", NqShown(name).text, img->subcount);
    if (img->rowbytes > kMaxPixelBytes / h)
        NqFAIL(false, "PNG file '%s': %u x %u pixels are more than is read", NqShown(name).text, (unsigned)w,
               (unsigned)h);
    return true;
}

// Decodes the whole image into img (its pixels and row pointers from NqAllocMem, freed by the
// caller on failure too). No C++ object with a destructor lives here: libpng leaves by longjmp.
bool decode(png_structp png, png_infop info, PngImage *img, png_bytep **rows, size_t *rowsize, const char *name)
{
    if (setjmp(png_jmpbuf(png))) return false;
    if (!read_layout(png, info, img, name)) return false;
    img->size = img->rowbytes * size_t(img->height);
    img->pixels = static_cast<unsigned char *>(NqAllocMem(img->size, 0));
    *rowsize = sizeof(png_bytep) * size_t(img->height);
    *rows = static_cast<png_bytep *>(NqAllocMem(*rowsize, 0));
    if (!img->pixels || !*rows) return false;
    for (int y = 0; y < img->height; ++y) (*rows)[y] = img->pixels + img->rowbytes * size_t(y);
    png_read_image(png, *rows);
    png_read_end(png, nullptr);
    return true;
}

// Reads the named file into d->image; false (reported) when it is no complete PNG image.
bool read_file(PngData *d, const char *name)
{
    size_t size = 0;
    unsigned char *bytes = static_cast<unsigned char *>(NqReadFileWhole(name, kMaxFileBytes, &size));
    if (!bytes) return false;
    bool ok = size >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
    if (!ok) NqError("PNG file '%s' is no PNG image", NqShown(name).text);
    PngSource src = {bytes, size, 0, name};
    png_structp png = ok ? png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, on_read_error, on_warning) : nullptr;
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_bytep *rows = nullptr;
    size_t rowsize = 0;
    PngImage img{};
    if (info) {
        png_set_read_fn(png, &src, on_read);
        ok = decode(png, info, &img, &rows, &rowsize, name);
    } else {
        ok = false;
    }
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (rows) NqFreeMem(rows, rowsize);
    NqFreeMem(bytes, size + 1);
    if (!ok) {
        free_image(&img);
        return false;
    }
    free_image(&d->image);
    d->image = img;
    return true;
}

const char *extension_of(const PngData *d) { return d->extension && *d->extension ? d->extension : ".png"; }

// CREATE: a reader reads its file at once and exists only when the file is a complete image.
void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const NqATTRCLASS *ac)
{
    NqOBJ *o = static_cast<NqOBJ *>(NqAttrCreate(cl, obj, p1, p2, static_cast<NqTAG *>(p3), ac));
    if (!o) return nullptr;
    PngData *d = Data(cl, o);
    char *name = nullptr;
    int mode = NqDTMODE_READ;
    NqGetAttrs(o, NqDTFA_FileName, &name, NqDTFA_Mode, &mode, NqTAG_END);
    if (mode != NqDTMODE_READ || !name || !*name) return o; // a writer, or nothing to read yet
    if (!NqFileMatchExtension(const_cast<char *>(extension_of(d)), name) || !read_file(d, name)) {
        NqObjectDelete(o);
        return nullptr;
    }
    NqSetAttrs(o, NqDTYPEA_Width, NqIntToWord(d->image.width), NqDTYPEA_Height, NqIntToWord(d->image.height),
               NqDTYPEA_SubCount, NqIntToWord(d->image.subcount), NqDTYPEA_ChannelType,
               NqIntToWord(d->image.channeltype), NqDTYPEA_NormValue,
               NqIntToWord(d->image.channeltype == NqTID_WORD ? 65535 : 255), NqTAG_END);
    return o;
}

void *get_row(NqCLASS *cl, NqOBJ *obj, int y, unsigned char *row)
{
    const PngImage &img = Data(cl, obj)->image;
    if (!img.pixels) NqFAIL(nullptr, "The PNG data type has read no image");
    if (!row || y < 0 || y >= img.height) NqFAIL(nullptr, "PNG image: row %d of %d refused", y, img.height);
    memcpy(row, img.pixels + img.rowbytes * size_t(y), img.rowbytes);
    return obj;
}

// ---- the writer's life ----

void free_writer(PngData *d)
{
    PngWriter *w = d->writer;
    if (!w) return;
    d->writer = nullptr;
    if (w->png) png_destroy_write_struct(&w->png, w->info ? &w->info : nullptr);
    if (w->file) NqObjectDelete(w->file);
    if (w->out) NqWriteFileEnd(w->out, FALSE);
    NqFreeMem(w, sizeof *w);
}

// The writer's size and layout as the data-type base holds them; false (reported) when
// they cannot be written as 8-bit RGB.
bool write_layout(NqOBJ *obj, PngWriter *w)
{
    int subcount = 0, type = 0, norm = 0;
    NqGetAttrs(obj, NqDTYPEA_Width, &w->width, NqDTYPEA_Height, &w->height, NqDTYPEA_SubCount, &subcount,
               NqDTYPEA_ChannelType, &type, NqDTYPEA_NormValue, &norm, NqTAG_END);
    if (w->width < 1 || w->height < 1 || w->width > kMaxSide || w->height > kMaxSide)
        NqFAIL(false, "PNG file '%s': a size of %d x %d cannot be written", w->name, w->width, w->height);
    if (subcount != 3 || type != NqTID_BYTE || norm != 255)
        NqFAIL(false, "PNG file '%s': only rows of three bytes per pixel are written", w->name);
    return true;
}

void *begin_writing(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqDTYPEM_BEGIN, p1, p2, p3)) return nullptr;
    PngData *d = Data(cl, obj);
    if (d->image.pixels) return obj; // a reader: its rows are read already
    char *name = nullptr;
    int mode = NqDTMODE_READ;
    NqGetAttrs(obj, NqDTFA_FileName, &name, NqDTFA_Mode, &mode, NqTAG_END);
    if (d->writer) NqFAIL(nullptr, "PNG file '%s' is open already", d->writer->name);
    if (mode != NqDTMODE_WRITE || !name || !*name)
        NqFAIL(nullptr, "The PNG data type writes files only, and needs a file name");
    PngWriter *w = static_cast<PngWriter *>(NqAllocMem(sizeof(PngWriter), NqMEMF_CLEAR));
    if (!w) return nullptr;
    d->writer = w;
    NqStrCpy(w->name, name, sizeof w->name);
    if (!write_layout(obj, w)) {
        free_writer(d);
        return nullptr;
    }
    w->out = NqWriteFileBegin(name, NqWRITE_TARGETMODE);
    if (w->out)
        w->file = static_cast<NqOBJ *>(
            NqObjectCreate(NqCLID_FILE, NqFIA_FileName, NqWriteFileName(w->out), NqFIA_Mode, "wb", NqTAG_END));
    if (!w->file) NqError("PNG file '%s' cannot be created", w->name);
    if (w->file) w->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, w, on_error, on_warning);
    if (w->png) w->info = png_create_info_struct(w->png);
    if (!w->info || !write_header(w)) {
        free_writer(d);
        return nullptr;
    }
    return obj;
}

void *set_row(NqCLASS *cl, NqOBJ *obj, int y, unsigned char *row)
{
    PngWriter *w = Data(cl, obj)->writer;
    if (!w || !row) NqFAIL(nullptr, "PNG data type: a row was written outside BEGIN and END");
    if (y != w->next_row) NqFAIL(nullptr, "PNG file '%s': row %d came where row %d was due", w->name, y, w->next_row);
    if (y >= w->height || !write_row(w, row)) return nullptr;
    w->next_row++;
    return obj;
}

void *end_writing(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    PngData *d = Data(cl, obj);
    if (d->image.pixels && !d->writer) return NqDoSuperA3(cl, obj, NqDTYPEM_END, p1, p2, p3);
    PngWriter *w = d->writer;
    bool ok = w != nullptr;
    if (w && w->next_row != w->height) {
        NqError("PNG file '%s' is incomplete: %d of %d rows were written", w->name, w->next_row, w->height);
        ok = false;
    }
    ok = ok && write_end(w);
    if (ok && !NqSendMsgA(w->file, NqFM_CLOSE, nullptr)) {
        NqError("PNG file '%s' could not be written completely and was left as it was", NqShown(w->name).text);
        ok = false;
    }
    if (w) {
        NqObjectDelete(w->file);
        w->file = nullptr;
        ok = NqWriteFileEnd(w->out, ok) && ok;
        w->out = nullptr;
    }
    free_writer(d);
    void *r = NqDoSuperA3(cl, obj, NqDTYPEM_END, p1, p2, p3);
    return ok ? r : nullptr;
}

NqCLASSREG png_reg;

// What is being written or was read is no attribute; the extension a reader takes is.
const NqTAGNAME png_attrs[] = {
    NqField("Extension", NqPNGA_Extension, NqTID_STRING, NqIN(PngData, extension)).max_length(15),
    NqTAGNAME{},
};
const NqATTRCLASS png_class = {png_attrs, nullptr, "PNG", nullptr, nullptr, nullptr};

void *png_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3, &png_class);
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // A copy writes nothing until it begins writing itself; it has the rows read as its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &png_class);
        if (!c) return nullptr;
        PngData *d = Data(cl, c);
        d->writer = nullptr;
        const PngImage &from = Data(cl, obj)->image;
        d->image = PngImage{};
        if (from.pixels) {
            d->image = from;
            d->image.pixels = static_cast<unsigned char *>(NqAllocMem(from.size, 0));
            if (!d->image.pixels) {
                d->image = PngImage{};
                NqObjectDelete(c);
                return nullptr;
            }
            memcpy(d->image.pixels, from.pixels, from.size);
        }
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &png_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE:
        free_writer(Data(cl, obj));
        free_image(&Data(cl, obj)->image);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqDTYPEM_BEGIN: return begin_writing(cl, obj, p1, p2, p3);
    case NqDTYPEM_END: return end_writing(cl, obj, p1, p2, p3);
    case NqDTYPEM_SETROWRAW: return set_row(cl, obj, NqWordToInt(p1), static_cast<unsigned char *>(p3));
    case NqDTYPEM_GETROWRAW: return get_row(cl, obj, NqWordToInt(p1), static_cast<unsigned char *>(p3));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&png_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

extern "C" {

int NqRegisterPNGClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_DTFILE, NqCLID_PNG, png_dispatch, static_cast<int>(sizeof(PngData)),
                                   "nqpng",       "nqpng",    nullptr,      0,
                                   nullptr,       nullptr};
    if (!NqClassFind(NqCLID_DTFILE))
        NqFAIL(0, "The PNG data type needs the host's file data type (class %u)", NqCLID_DTFILE);
    return NqClassRegister(app, &def, &png_reg);
}

// The image loader opens PNG files when it exists.
NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (!NqRegisterPNGClass(app)) return 0;
    if (NqClassFind(NqCLID_IMAGELOADER))
        NqSendClassMsgA3(NqCLID_IMAGELOADER, NqILCM_REGISTERFILETYPE, NqIntToWord(0), nullptr,
                         (void *)(uintptr_t)NqCLID_PNG);
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *) { return 1; }

} // extern "C"
