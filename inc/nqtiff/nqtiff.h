/*
 * libnqtiff: our layer over libtiff (Debian's libtiff 4.5). Only platform/tiff sees the
 * library's headers; the TIFF image plug-in and its tests call this interface.
 *
 * A handle reads or writes one TIFF file through a stdio stream the caller opened (the kernel's
 * read path for reading, its write path for writing) and leaves the stream open. Each handle has
 * its own error and warning handlers, which keep the last message in the handle and print
 * nothing; libtiff's process-wide handlers are never used. A single allocation of libtiff for a
 * handle is limited to NqTIFF_MAXALLOC bytes.
 */
#ifndef NQ_NQTIFF_NQTIFF_H
#define NQ_NQTIFF_NQTIFF_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct nqtiff NqTIFF;

#define NqTIFF_MAXALLOC ((size_t)1 << 30)

/* mode "r" or "w"; NULL when libtiff refuses the stream (for reading: no TIFF file). */
NqTIFF *NqTiffOpen(FILE *stream, const char *name, const char *mode);
/* Closes the handle (a written file is completed); the stream stays open. 1 when the last
   write succeeded. */
int NqTiffClose(NqTIFF *t);
/* The last message of libtiff for this handle ("" when none). */
const char *NqTiffMessage(const NqTIFF *t);

/* Of a file being read: ImageWidth, ImageLength and SamplesPerPixel (1 when absent). */
void NqTiffSize(NqTIFF *t, uint32_t *width, uint32_t *height, uint16_t *samples);
/* Whether the RGBA interface reads the file; msg (1024 bytes) receives why not. */
int NqTiffRGBAOK(NqTIFF *t, char msg[1024]);
/* The whole image into `raster` (width x height 32-bit pixels, bottom row first, each pixel
   R in bits 0-7, G 8-15, B 16-23, A 24-31), going on past errors; 1 on success. */
int NqTiffReadRGBA(NqTIFF *t, uint32_t width, uint32_t height, uint32_t *raster);

/* Of a file being written: ImageWidth, ImageLength, BitsPerSample, Compression LZW,
   PhotometricInterpretation RGB, SamplesPerPixel, ExtraSamples (one associated alpha, only for
   4 samples), RowsPerStrip 1, PlanarConfiguration contiguous, ResolutionUnit none and
   Orientation top left, in this order; 1 when libtiff took them all. */
int NqTiffSetRGBFields(NqTIFF *t, uint32_t width, uint32_t height, int bits, int samples);
/* One row; 1 on success. */
int NqTiffWriteRow(NqTIFF *t, const void *row, uint32_t y);

#ifdef __cplusplus
}
#endif

#endif
