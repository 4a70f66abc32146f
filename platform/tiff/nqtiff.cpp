// Our layer over libtiff: handles on the caller's stdio streams, each with its own quiet error
// and warning handlers and a limit on libtiff's single allocations.
#include "nqtiff/nqtiff.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <new>

// Lets libtiff read or write an image through a stdio stream that stays the caller's: nothing here
// closes it. This struct is the client data libtiff hands back to the callbacks, so they reach the
// stream, the message buffer and the write_failed flag through it. A writer opens, sets the
// fields, writes rows and closes; a failed write stays recorded in the handle and makes the close
// report failure.
struct nqtiff {
    TIFF *tif = nullptr;
    FILE *stream = nullptr;
    bool writing = false;
    bool write_failed = false;
    char message[256] = {0};
};

namespace {

// Keeps the text in the handle; returning 1 tells libtiff that the message was handled, so
// that no process-wide handler prints it.
int keep_message(TIFF *, void *user, const char *module, const char *fmt, va_list ap)
{
    NqTIFF *t = static_cast<NqTIFF *>(user);
    char text[200];
    vsnprintf(text, sizeof text, fmt, ap);
    // Each error replaces the one before; snprintf cuts what does not fit and still terminates the
    // text.
    snprintf(t->message, sizeof t->message, "%s: %s", module ? module : "", text);
    return 1;
}
int drop_warning(TIFF *, void *, const char *, const char *, va_list) { return 1; }

FILE *stream_of(thandle_t h) { return static_cast<NqTIFF *>(h)->stream; }

tmsize_t read_proc(thandle_t h, void *buf, tmsize_t size)
{
    return size <= 0 ? 0 : (tmsize_t)fread(buf, 1, (size_t)size, stream_of(h));
}
tmsize_t write_proc(thandle_t h, void *buf, tmsize_t size)
{
    if (size <= 0) return 0;
    const size_t n = fwrite(buf, 1, (size_t)size, stream_of(h));
    // Remembered in the handle, because later writes may succeed and hide the gap.
    if (n != (size_t)size) static_cast<NqTIFF *>(h)->write_failed = true;
    return (tmsize_t)n;
}
toff_t seek_proc(thandle_t h, toff_t off, int whence)
{
    FILE *f = stream_of(h);
    // toff_t is unsigned, so an offset above INT64_MAX would turn negative in the cast to off_t.
    if (off > (toff_t)INT64_MAX || fseeko(f, (off_t)off, whence) != 0) return (toff_t)-1;
    const off_t at = ftello(f);
    return at < 0 ? (toff_t)-1 : (toff_t)at;
}
int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t h)
{
    FILE *f = stream_of(h);
    // fstat sees only what has reached the file, so bytes still in the stdio buffer must go out
    // first.
    fflush(f);
    struct stat st;
    return fstat(fileno(f), &st) == 0 ? (toff_t)st.st_size : 0;
}
int map_proc(thandle_t, void **, toff_t *) { return 0; }
void unmap_proc(thandle_t, void *, toff_t) {}

} // namespace

extern "C" {

NqTIFF *NqTiffOpen(FILE *stream, const char *name, const char *mode)
{
    if (!stream || !mode) return nullptr;
    NqTIFF *t = new (std::nothrow) NqTIFF;
    if (!t) return nullptr;
    t->stream = stream;
    // Only exactly "w" writes; every other mode string opens for reading.
    t->writing = strcmp(mode, "w") == 0;
    TIFFOpenOptions *opts = TIFFOpenOptionsAlloc();
    if (!opts) {
        delete t;
        return nullptr;
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, (tmsize_t)NqTIFF_MAXALLOC);
    TIFFOpenOptionsSetErrorHandlerExtR(opts, keep_message, t);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, drop_warning, t);
    // "m": no memory mapping (the stream is the file).
    const char *m = t->writing ? "wm" : "rm";
    t->tif = TIFFClientOpenExt(name ? name : "", m, t, read_proc, write_proc, seek_proc, close_proc, size_proc,
                               map_proc, unmap_proc, opts);
    TIFFOpenOptionsFree(opts);
    if (!t->tif) {
        delete t;
        return nullptr;
    }
    return t;
}

int NqTiffClose(NqTIFF *t)
{
    if (!t) return 0;
    if (t->tif) {
        // TIFFClose returns nothing, so the flush comes first to catch a failure in writing the
        // last data or the directory.
        if (t->writing && !TIFFFlush(t->tif)) t->write_failed = true;
        TIFFClose(t->tif);
    }
    const bool ok = !t->write_failed && fflush(t->stream) == 0;
    delete t;
    return ok;
}

const char *NqTiffMessage(const NqTIFF *t) { return t ? t->message : ""; }

void NqTiffSize(NqTIFF *t, uint32_t *width, uint32_t *height, uint16_t *samples)
{
    // A missing tag leaves its variable alone, so an absent width or height comes out as 0.
    uint32_t w = 0, h = 0;
    uint16_t s = 1;
    TIFFGetField(t->tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t->tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(t->tif, TIFFTAG_SAMPLESPERPIXEL, &s);
    *width = w;
    *height = h;
    *samples = s;
}

int NqTiffRGBAOK(NqTIFF *t, char msg[1024])
{
    memset(msg, 0, 1024);
    return TIFFRGBAImageOK(t->tif, msg);
}

int NqTiffReadRGBA(NqTIFF *t, uint32_t width, uint32_t height, uint32_t *raster)
{
    // The final 0 lets libtiff carry on after decoding errors. The raster needs width * height
    // elements, and its first row is the bottom of the image.
    return TIFFReadRGBAImage(t->tif, width, height, raster, 0);
}

int NqTiffSetRGBFields(NqTIFF *t, uint32_t width, uint32_t height, int bits, int samples)
{
    TIFF *tif = t->tif;
    int ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    // &= rather than && makes every field get set even after one has failed.
    ok &= TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    ok &= TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    ok &= TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    ok &= TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    ok &= TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    if (samples == 4) {
        // The fourth sample is declared as alpha already multiplied into the colours.
        const uint16_t extra[] = {EXTRASAMPLE_ASSOCALPHA};
        ok &= TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    ok &= TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    ok &= TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    ok &= TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
    ok &= TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    return ok != 0;
}

int NqTiffWriteRow(NqTIFF *t, const void *row, uint32_t y)
{
    // write_failed is not reset, so after one short write every later row reports failure too.
    return TIFFWriteScanline(t->tif, const_cast<void *>(row), y, 0) >= 0 && !t->write_failed;
}

} // extern "C"
