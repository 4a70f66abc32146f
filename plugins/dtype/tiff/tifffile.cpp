// The TIFF image file data type ("imagefile", 2717): a TIFF file read whole through libtiff's
// RGBA interface at NqDTYPEM_BEGIN into a buffer stored bottom row first, or a white buffer
// filled by rows and written at NqDTYPEM_END (LZW, one row per strip) through the kernel's
// write path.
#include <stdio.h>
#include <string.h>

#include <string>

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqtiff/nqtiff.h"
#include "oops/nqattrtable.h"
#include "oops/nqerrdb.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/tiff/nqtifffmt.h"

namespace {

// Keeps a whole image in one memory buffer and moves rows between it and the caller. In read mode
// creation opens the file and takes its size, so the attributes are known before BEGIN decodes the
// pixels. In write mode nothing is opened until BEGIN, the rows set afterwards change only the
// buffer, and END writes it out. activeChannel decides whether the row functions move the colour
// or the last sample of each pixel. BEGIN, END and DELETE share the handles and the buffer, which
// are set to null on release so that a repeated release does nothing.
NqCLASSREG tiff_reg;

struct TiffData {
    char *filename; // the superclass's copy
    // Works on stream when reading and on the stream of target when writing, so it has to be
    // closed before either.
    NqTIFF *tif;
    // The address the creator gave with NqRA_Error, or null. Codes are stored through it later as
    // well, so the creator's int must live as long as the object.
    int *error;
    unsigned long long width, height;
    // Samples per pixel: buffer_size accepts 1, 3 and 4, and 4 is what HasAlphaChannel reports as
    // true.
    unsigned short samples;
    // 0 is the colour, 1 the last sample of each pixel.
    int activeChannel;
    // 0 for 8-bit and 1 for 16-bit samples. Reading sets it back to 0.
    NqINT mode;
    NqINT compression;
    unsigned char *buffer;
    // Kept because NqFreeMem needs the size, and the attributes it was worked out from can change
    // while the buffer exists.
    size_t bufferSize;
    FILE *stream;        // the file being read
    NqWRITEFILE *target; // the file being written
    int fileMode;        // NqDTMODE_READ or NqDTMODE_WRITE, as created
};

TiffData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<TiffData *>(NqCL_IADDR(cl, obj)); }

struct ErrorText {
    int code;
    const char *text;
};
const ErrorText error_texts[] = {
    {TIFFERR_READ, "Error reading file: \n %s"},
    {TIFFERR_WRITE, "Error writing file: \n %s"},
    {TIFFERR_NOTIFF, "This is not a Tiff file: \n %s"},
    {TIFFERR_UNSUPPORTED, "This is an unsupported Tiff file: \n %s"},
    {TIFFERR_CORRUPTED, "Corrupted file: \n %s"},
    {TIFFERR_MEMORY, "Error allocating memory for file: \n %s"},
};

// Stores the code where the creator asked, or reports its text with the file's name.
void report(const TiffData *d, int code)
{
    // A creator that gave an address gets the code only; no message is shown.
    if (d->error) {
        *d->error = code;
        return;
    }
    const char *text =
        (const char *)NqSendClassMsgA3(NqCLID_ERRORDATABASE, NqERRDBCM_GETERRORSTRING, NULL, NULL, NqIntToWord(code));
    // A code without a registered text is dropped silently.
    if (!text) return;
    std::string message = text;
    const size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, d->filename ? d->filename : "");
    // The finished text is passed as an argument and not as the format, so a percent sign in the
    // file name is printed as it is.
    NqError("%s", message.c_str());
}

size_t sample_size(const TiffData *d) { return d->mode == 1 ? 2 : 1; }

// The buffer's size, or 0 for an image the class does not take.
size_t buffer_size(const TiffData *d)
{
    // Both sides are checked before they are multiplied, which keeps the product below in bounds.
    if (d->width == 0 || d->height == 0 || d->width > TIFFFILE_MAXSIDE || d->height > TIFFFILE_MAXSIDE) return 0;
    if (d->samples != 1 && d->samples != 3 && d->samples != 4) return 0;
    // An image of 640 by 480 with 3 samples of 16 bits takes 640 * 480 * 3 * 2 = 1843200 bytes.
    const unsigned long long size = d->width * d->height * d->samples * sample_size(d);
    return size > TIFFFILE_MAXBUFFER ? 0 : (size_t)size;
}

void free_buffer(TiffData *d)
{
    if (d->buffer) NqFreeMem(d->buffer, d->bufferSize);
    d->buffer = nullptr;
    d->bufferSize = 0;
}

bool allocate_buffer(TiffData *d)
{
    // An earlier buffer is released even if the new size is then refused, so after a failure there
    // is no buffer at all.
    free_buffer(d);
    const size_t size = buffer_size(d);
    if (!size) return false;
    d->buffer = (unsigned char *)NqAllocMem(size, 0);
    if (!d->buffer) return false;
    d->bufferSize = size;
    return true;
}

void close_file(TiffData *d)
{
    // The TIFF handle goes first, since it still uses the stream that is closed after it.
    if (d->tif) NqTiffClose(d->tif);
    d->tif = nullptr;
    if (d->stream) fclose(d->stream);
    d->stream = nullptr;
    // FALSE ends the write as unsuccessful. Only tiff_end, after all rows are written, can report
    // success.
    if (d->target) NqWriteFileEnd(d->target, FALSE);
    d->target = nullptr;
}

// ---- attributes ----

int alpha_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = Data(cl, obj)->samples == 4;
    return 1;
}
int alpha_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // In read mode the value lasts only until the file is opened, which puts the file's own count
    // here.
    Data(cl, obj)->samples = *(const NqINT *)v ? 4 : 3;
    return 1;
}
template <unsigned long long TiffData::*Side>
int side_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // The sides are stored wider than the attribute, so a large one is capped: 3000000000 is
    // reported as 2147483647.
    const unsigned long long s = Data(cl, obj)->*Side;
    *(NqINT *)v = s > 0x7FFFFFFF ? 0x7FFFFFFF : (NqINT)s;
    return 1;
}
template <unsigned long long TiffData::*Side>
int side_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT s = *(const NqINT *)v;
    // A negative side is refused and the stored one kept; converted to unsigned it would become a
    // huge number.
    if (s < 0) return 0;
    Data(cl, obj)->*Side = (unsigned long long)s;
    return 1;
}
int subcount_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const TiffData *d = Data(cl, obj);
    *(NqINT *)v = d->activeChannel == 1 ? 1 : d->samples;
    return 1;
}
int channeltype_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = Data(cl, obj)->mode == 1 ? NqTID_WORD : NqTID_BYTE;
    return 1;
}
int normvalue_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = Data(cl, obj)->mode == 1 ? 65535 : 255;
    return 1;
}
// NqRA_Error is the address of a creation and the code stored there on GET.
int error_get(NqCLASS *cl, NqOBJ *obj, NqTAG *entry, int)
{
    if (entry->ident != NqRA_Error || !entry->value) return NqREST_PASS;
    // Without an address there is no place where a code was stored, so the answer is 0.
    const TiffData *d = Data(cl, obj);
    *(int *)entry->value = d->error ? *d->error : 0;
    return NqREST_TAKEN;
}

const NqTAGNAME tiff_attrs[] = {
    NqAccess("HasAlphaChannel", TIFFFILE_HasAlphaChannel, NqTID_BOOLEAN, alpha_get, alpha_set),
    NqField("Mode", TIFFFILE_Mode, NqTID_INTEGER, NqIN(TiffData, mode)).range(0, 1),
    NqField("Compression", TIFFFILE_Compression, NqTID_INTEGER, NqIN(TiffData, compression)),
    NqAccess("Width", NqDTYPEA_Width, NqTID_INTEGER, side_get<&TiffData::width>, side_set<&TiffData::width>),
    NqAccess("Height", NqDTYPEA_Height, NqTID_INTEGER, side_get<&TiffData::height>, side_set<&TiffData::height>),
    NqAccess("SubCount", NqDTYPEA_SubCount, NqTID_INTEGER, subcount_get, nullptr),
    NqAccess("ChannelType", NqDTYPEA_ChannelType, NqTID_INTEGER, channeltype_get, nullptr),
    NqAccess("NormValue", NqDTYPEA_NormValue, NqTID_INTEGER, normvalue_get, nullptr),
    NqTableEnd().rest_to(nullptr, error_get),
};
// RGB, 8 bits, colour selected, compression 7, nothing open.
const TiffData tiff_defaults = {nullptr, nullptr, nullptr, 0, 0,       3,       0,
                                0,       7,       nullptr, 0, nullptr, nullptr, NqDTMODE_READ};
const NqATTRCLASS tiff_class = {tiff_attrs, &tiff_defaults, "TiffFile", nullptr, nullptr, nullptr};

// ---- creation ----

void tell_superclass(NqCLASS *cl, NqOBJ *obj, const TiffData *d)
{
    NqTAG tags[] = {{NqDTYPEA_Width, NqIntToWord((int)d->width)},
                    {NqDTYPEA_Height, NqIntToWord((int)d->height)},
                    {NqDTYPEA_SubCount, NqIntToWord(d->samples)},
                    {NqTAG_END, nullptr}};
    // Goes straight to the superclass, so its own record of the size follows the file without
    // passing through this class's setters.
    NqDoSuperA3(cl, obj, NqRM_SET, nullptr, nullptr, tags);
}

bool open_for_reading(TiffData *d)
{
    if (!d->filename || !*d->filename) return false;
    d->stream = NqOpenRegularStream(d->filename, "rb");
    if (!d->stream) return false;
    d->tif = NqTiffOpen(d->stream, d->filename, "r");
    if (!d->tif) {
        // Opening the TIFF failed, but the stream is already open; this closes it.
        close_file(d);
        return false;
    }
    uint32_t w = 0, h = 0;
    uint16_t s = 0;
    NqTiffSize(d->tif, &w, &h, &s);
    // From here on the file's values replace any size or sample count given at creation.
    d->width = w;
    d->height = h;
    d->samples = s;
    return true;
}

void *tiff_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = static_cast<NqOBJ *>(NqAttrCreate(cl, obj, p1, p2, tags, &tiff_class));
    if (!o) return nullptr;
    TiffData *d = Data(cl, o);
    NqINT mode = NqDTMODE_READ;
    // The name is not copied: the pointer refers to the superclass's string, which must therefore
    // outlive its uses here.
    NqGetAttrs(o, NqDTFA_FileName, &d->filename, NqDTFA_Mode, &mode, NqTAG_END);
    d->fileMode = mode;
    d->error = (int *)NqTagVal(tags, NqRA_Error, NULL);
    // Writing opens nothing yet, so the size, mode and alpha can still be set until BEGIN.
    if (mode != NqDTMODE_READ) return o;
    if (!open_for_reading(d)) {
        // The deletion runs this class's DELETE, which closes whatever had been opened.
        NqObjectDelete(o);
        return nullptr;
    }
    tell_superclass(cl, o, d);
    return o;
}

// ---- BEGIN and END ----

void *begin_write(NqCLASS *cl, NqOBJ *obj)
{
    TiffData *d = Data(cl, obj);
    // A BEGIN that was not followed by END may have left a file open; it is ended as unsuccessful
    // before a new one starts.
    close_file(d);
    if (!d->filename || !*d->filename) return nullptr;
    // The buffer comes before the target, so an image of a refused size never starts writing to
    // the file.
    if (!allocate_buffer(d)) {
        report(d, TIFFERR_READ);
        return nullptr;
    }
    d->target = NqWriteFileBegin(d->filename, NqWRITE_TARGETMODE);
    FILE *stream = d->target ? NqWriteFileStream(d->target) : nullptr;
    // If the target, its stream or the TIFF handle cannot be had, tif is null, and the single test
    // below cleans up for all three cases.
    d->tif = stream ? NqTiffOpen(stream, d->filename, "w") : nullptr;
    if (!d->tif) {
        close_file(d);
        free_buffer(d);
        return nullptr;
    }
    // All bits set is white at both depths, and opaque where there is an alpha, so rows that are
    // never set come out that way.
    memset(d->buffer, 0xFF, d->bufferSize);
    NqTiffSetRGBFields(d->tif, (uint32_t)d->width, (uint32_t)d->height, d->mode == 1 ? 16 : 8, d->samples);
    return obj;
}

void *begin_read(NqCLASS *cl, NqOBJ *obj)
{
    TiffData *d = Data(cl, obj);
    // The file was opened at creation. A BEGIN that failed has closed it, so another one ends
    // here.
    if (!d->tif) {
        report(d, TIFFERR_READ);
        return nullptr;
    }
    // What is read has 8-bit samples.
    d->mode = 0;
    // Must follow the change of mode, because the size depends on it: with mode 1 the buffer would
    // be twice as large.
    if (!allocate_buffer(d)) {
        report(d, TIFFERR_READ);
        close_file(d);
        return nullptr;
    }
    char message[1024];
    // Asks libtiff whether its RGBA interface can take this file before memory is spent on the
    // raster.
    if (!NqTiffRGBAOK(d->tif, message)) {
        report(d, TIFFERR_UNSUPPORTED);
        close_file(d);
        free_buffer(d);
        return nullptr;
    }
    // Cannot overflow here, as allocate_buffer has already accepted the sides.
    const size_t pixels = (size_t)(d->width * d->height);
    uint32_t *raster = (uint32_t *)NqAllocMem(pixels * sizeof(uint32_t), NqMEMF_CLEAR);
    if (!raster || !NqTiffReadRGBA(d->tif, (uint32_t)d->width, (uint32_t)d->height, raster)) {
        if (raster) NqFreeMem(raster, pixels * sizeof(uint32_t));
        report(d, TIFFERR_READ);
        close_file(d);
        free_buffer(d);
        return nullptr;
    }
    const unsigned s = d->samples;
    for (size_t i = 0; i < pixels; ++i) {
        // libtiff packs red into the lowest byte and alpha into the highest: 0xFF332211 gives red
        // 0x11, green 0x22, blue 0x33 and alpha 0xFF. The order of the pixels is kept, so the
        // bottom row stays first.
        const uint32_t p = raster[i];
        unsigned char *to = d->buffer + i * s;
        // With a single sample this is all that is kept, since a grey pixel has the same value in
        // red, green and blue.
        to[0] = (unsigned char)(p & 0xFF);
        if (s >= 3) {
            to[1] = (unsigned char)((p >> 8) & 0xFF);
            to[2] = (unsigned char)((p >> 16) & 0xFF);
        }
        if (s == 4) to[3] = (unsigned char)(p >> 24);
    }
    NqFreeMem(raster, pixels * sizeof(uint32_t));
    return obj;
}

void *tiff_begin(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqDTYPEM_BEGIN, p1, p2, p3)) return nullptr;
    return Data(cl, obj)->fileMode == NqDTMODE_WRITE ? begin_write(cl, obj) : begin_read(cl, obj);
}

bool write_rows(TiffData *d)
{
    // Length of a row in bytes. Rows go out from the start of the buffer, because set rows are
    // stored top row first, unlike those of a read file.
    const size_t row = (size_t)d->width * d->samples * sample_size(d);
    for (unsigned long long y = 0; y < d->height; ++y)
        if (!NqTiffWriteRow(d->tif, d->buffer + y * row, (uint32_t)y)) return false;
    return true;
}

void *tiff_end(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqDTYPEM_END, p1, p2, p3)) return nullptr;
    TiffData *d = Data(cl, obj);
    bool ok = true;
    // A null tif means that BEGIN failed or never ran, and there is nothing to write.
    if (d->fileMode == NqDTMODE_WRITE && d->tif) {
        ok = d->buffer && write_rows(d);
        // The close stands before the && so that it runs even after a failed row; a failure of
        // either counts.
        ok = NqTiffClose(d->tif) && ok;
        d->tif = nullptr;
        if (!ok) report(d, TIFFERR_WRITE);
        // The target is ended in both cases, and ok tells it whether the written file is to count.
        ok = NqWriteFileEnd(d->target, ok) && ok;
        d->target = nullptr;
    }
    // Rows can no longer be fetched or set after END. A file being read stays open, so a new BEGIN
    // can decode it again.
    free_buffer(d);
    void *r = NqDoSuperA3(cl, obj, NqDTYPEM_END, p1, p2, p3);
    return ok ? r : nullptr;
}

// ---- rows ----

// The buffer row a request reads: the buffer of a read file is stored bottom row first.
const unsigned char *read_row(const TiffData *d, int y)
{
    // Turns the row number round: with a height of 10, row 0 is read from position 9 and row 9
    // from position 0. A row past the end, such as 12, also gives position 0, the bottom row.
    const unsigned long long at = (unsigned long long)y < d->height ? d->height - 1 - (unsigned long long)y : 0;
    // No sample size is needed, because a file that was read always has one byte per sample.
    return d->buffer + at * d->width * d->samples;
}

void *tiff_get_row(NqCLASS *cl, NqOBJ *obj, int y, unsigned char *to)
{
    const TiffData *d = Data(cl, obj);
    // A write buffer is stored the other way up, so this function does not serve it.
    if (y < 0 || !to || !d->buffer || d->fileMode != NqDTMODE_READ) return nullptr;
    const unsigned char *from = read_row(d, y);
    const unsigned s = d->samples;
    if (d->activeChannel == 0) {
        for (unsigned long long x = 0; x < d->width; ++x) {
            // The target uses the same step as the buffer: with 4 samples the colour goes to
            // positions 0 to 2 of every four, and position 3 is left as the caller had it.
            to[s * x] = from[s * x];
            if (s >= 3) {
                to[s * x + 1] = from[s * x + 1];
                to[s * x + 2] = from[s * x + 2];
            }
        }
    } else if (d->activeChannel == 1) {
        // The alpha is packed, one byte per pixel, taken from the last sample.
        for (unsigned long long x = 0; x < d->width; ++x) to[x] = from[s * x + s - 1];
    }
    return NqIntToWord(1);
}

template <class T>
void set_samples(const TiffData *d, T *row, const T *from)
{
    const unsigned s = d->samples;
    if (d->activeChannel == 0)
        for (unsigned long long x = 0; x < d->width; ++x) {
            // The source has 3 samples per pixel even if the buffer has 4: pixel 2 is read from 6
            // to 8 and stored at 8 to 10, so the alpha at 11 keeps its value.
            row[s * x] = from[3 * x];
            row[s * x + 1] = from[3 * x + 1];
            row[s * x + 2] = from[3 * x + 2];
        }
    else if (d->activeChannel == 1)
        for (unsigned long long x = 0; x < d->width; ++x) row[s * x + s - 1] = from[x];
}

void *tiff_set_row(NqCLASS *cl, NqOBJ *obj, int y, const unsigned char *from)
{
    const TiffData *d = Data(cl, obj);
    if (y < 0 || !from || !d->buffer) return nullptr;
    // Rows past the bottom are dropped and still reported as done, so a caller with more rows than
    // the image is not stopped.
    if ((unsigned long long)y >= d->height) return NqIntToWord(1);
    // Counted in samples, not bytes: the pointers below are typed, so at 16 bits the arithmetic
    // doubles the distance itself.
    const size_t row = (size_t)d->width * d->samples;
    if (d->mode == 1)
        set_samples(d, (uint16_t *)d->buffer + (size_t)y * row, (const uint16_t *)from);
    else
        set_samples(d, d->buffer + (size_t)y * row, from);
    return NqIntToWord(1);
}

void *tiff_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return tiff_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        // A copy is a new object without the file or the buffer: it reads or writes nothing.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &tiff_class);
        if (!c) return nullptr;
        TiffData *to = Data(cl, c);
        // The handles and the buffer belong to the source; were they left in the copy, deleting
        // both objects would release them twice.
        to->tif = nullptr;
        to->stream = nullptr;
        to->target = nullptr;
        to->buffer = nullptr;
        to->bufferSize = 0;
        to->filename = nullptr;
        // Fetched from the copy itself, so that the pointer does not refer to a string of the
        // source.
        NqGetAttrs(c, NqDTFA_FileName, &to->filename, NqTAG_END);
        return c;
    }
    case NqRM_DELETE: {
        TiffData *d = Data(cl, obj);
        // Done before the superclass deletes its part, which holds the file name.
        close_file(d);
        free_buffer(d);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqDTYPEM_BEGIN: return tiff_begin(cl, obj, p1, p2, p3);
    case NqDTYPEM_END: return tiff_end(cl, obj, p1, p2, p3);
    case NqDTYPEM_GETROWRAW: return tiff_get_row(cl, obj, NqWordToInt(p1), (unsigned char *)p3);
    case NqDTYPEM_SETROWRAW: return tiff_set_row(cl, obj, NqWordToInt(p1), (const unsigned char *)p3);
    case TIFFFILE_SELECTCHANNEL: Data(cl, obj)->activeChannel = NqWordToInt(p3); return obj;
    case NqRCM_FREECLASS:
        // Only when this class itself is freed; a subclass passing through leaves the registration
        // in place.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&tiff_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        // The attribute table is asked first, and what it does not handle goes to the superclass.
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &tiff_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

extern "C" {

// The row functions, the channel selection and the dispatcher under the plug-in's names.
NQ_EXPORT void *NqGetRowRaw(NqCLASS *cl, NqOBJ *obj, int y, unsigned char *to) { return tiff_get_row(cl, obj, y, to); }
NQ_EXPORT void *NqSetRowRaw(NqCLASS *cl, NqOBJ *obj, int y, const unsigned char *from)
{
    return tiff_set_row(cl, obj, y, from);
}
NQ_EXPORT void *SelectChannel(NqCLASS *cl, NqOBJ *obj, int channel)
{
    // Does the same as the TIFFFILE_SELECTCHANNEL message, for callers that use the function
    // directly.
    Data(cl, obj)->activeChannel = channel;
    return obj;
}
NQ_EXPORT void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return tiff_dispatch(cl, obj, method, p1, p2, p3);
}

} // extern "C"

int RegisterTiffFileClass(NqAPP *app)
{
    // A repeated call finds the class registered and does nothing more.
    if (tiff_reg.cl) return 1;
    static NqTAG tags[] = {
        {NqRCA_Description, (void *)"Tiff image format"}, {NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_DTFILE, NqCLID_TIFFFILE, tiff_dispatch, (int)sizeof(TiffData),
                                   "imagefile",   "nqtifffmt",     nullptr,       0,
                                   tags,          "Nordquil"};
    // The superclass has to exist before this class, and the loader and the error database before
    // the messages sent to them below.
    if (!NqRegisterDtFileClass(app) || !NqRegisterImageLoaderClass(app) || !NqRegisterErrorDatabaseClass(app)) return 0;
    if (!NqClassRegister(app, &def, &tiff_reg)) return 0;
    NqSendClassMsgA3(NqCLID_IMAGELOADER, NqILCM_REGISTERFILETYPE, NqIntToWord(0), nullptr,
                     NqIntToWord(NqCLID_TIFFFILE));
    // report finds its messages through the database, so without this step errors would be silent
    // for creators that gave no address.
    for (const ErrorText &e : error_texts)
        NqSendClassMsgA3(NqCLID_ERRORDATABASE, NqERRDBCM_REGISTERERROR, NqIntToWord(e.code), nullptr, (void *)e.text);
    return 1;
}
