// The host's PNG writer (2514, "nqpng"), plug-in libnqpng.so: a file data type that writes
// 8-bit RGB PNG files with libpng.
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

struct PngData {
    PngWriter *writer; // between BEGIN and END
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
bool read_layout(NqOBJ *obj, PngWriter *w)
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
    if (!read_layout(obj, w)) {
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

// What is being written is no attribute: the table holds none.
const NqTAGNAME png_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS png_class = {png_attrs, nullptr, "PNG", nullptr, nullptr, nullptr};

void *png_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // A copy writes nothing until it begins writing itself.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &png_class);
        if (c) Data(cl, c)->writer = nullptr;
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &png_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: free_writer(Data(cl, obj)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqDTYPEM_BEGIN: return begin_writing(cl, obj, p1, p2, p3);
    case NqDTYPEM_END: return end_writing(cl, obj, p1, p2, p3);
    case NqDTYPEM_SETROWRAW: return set_row(cl, obj, NqWordToInt(p1), static_cast<unsigned char *>(p3));
    case NqDTYPEM_GETROWRAW: NqError("The PNG data type writes files only"); return nullptr;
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

NQ_EXPORT int NqLibraryInit(NqAPP *app) { return NqRegisterPNGClass(app); }

NQ_EXPORT int NqLibraryFree(NqAPP *) { return 1; }

} // extern "C"
