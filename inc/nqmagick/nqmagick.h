/*
 * libnqmagick: our layer over MagickCore 6 (Debian's HDRI build with 16-bit quantum: samples
 * are floats whose full scale is 65535 and that may lie beyond it). Only platform/magick sees
 * the library's headers; the ImageMagick image plug-in, its tests and its benchmark call this
 * interface.
 *
 * An image is read whole from a file (the image info, exception and image of MagickCore kept
 * in one handle) and handed out row by row through a pixel view opened between
 * NqMagickBeginRows and NqMagickEndRows.
 */
#ifndef NQ_NQMAGICK_NQMAGICK_H
#define NQ_NQMAGICK_NQMAGICK_H

#ifdef __cplusplus
extern "C" {
#endif

/* The full-scale sample of the build, and the longest file name MagickCore keeps (its
   ImageInfo's filename holds NqMAGICK_NAMEMAX - 1 characters). */
#define NqMAGICK_QUANTUMRANGE 65535.0
#define NqMAGICK_NAMEMAX 4096

/* Starts MagickCore (client name for its paths); `config_dir`, when not NULL, is put first in
   MAGICK_CONFIGURE_PATH before, so that the policy file there joins the system's. MagickCore's
   signal handlers are not installed: the host keeps its own. 1 on success. */
int NqMagickGenesis(const char *client, const char *config_dir);
/* Ends MagickCore (a later NqMagickGenesis starts it again). */
void NqMagickTerminus(void);

typedef struct nqmagickimage NqMAGICKIMAGE;

typedef struct nqmagickread {
    const char *filename; /* handed to MagickCore as it stands: the caller has checked it */
    const char *size;     /* the ImageInfo's size ("24x24"), or NULL */
    const char *density;  /* the ImageInfo's density ("192x192"), or NULL */
    /* Both above 0: the image read is centred on a transparent canvas of exactly this size
       (a larger image cropped), unless it has that size already. */
    int extent_width, extent_height;
} NqMAGICKREAD;

/* Reads an image (point size 1, a transparent white background); NULL when MagickCore cannot. */
NqMAGICKIMAGE *NqMagickRead(const NqMAGICKREAD *request);
void NqMagickFree(NqMAGICKIMAGE *image);
int NqMagickColumns(const NqMAGICKIMAGE *image);
int NqMagickRows(const NqMAGICKIMAGE *image);
/* Whether the image carries alpha (its matte). */
int NqMagickHasAlpha(const NqMAGICKIMAGE *image);

/* The pixel view; 1 when open. */
int NqMagickBeginRows(NqMAGICKIMAGE *image);
void NqMagickEndRows(NqMAGICKIMAGE *image);

/* What a row holds per pixel. */
#define NqMAGICKROW_RGBA 0  /* four doubles R, G, B, A (A 1.0 without alpha) */
#define NqMAGICKROW_RGB 1   /* four doubles, the fourth not written */
#define NqMAGICKROW_ALPHA 2 /* one double, the alpha (1.0 without alpha) */
/* Row y (0 = top) in the layout, each sample divided by the full scale; 0 when the view is not
   open, the row does not exist or MagickCore cannot deliver it. */
int NqMagickRow(NqMAGICKIMAGE *image, int y, int layout, double *to);
/* The whole image as RGBA doubles in one export of MagickCore (columns x rows x 4). */
int NqMagickExportRGBA(NqMAGICKIMAGE *image, double *to);

#ifdef __cplusplus
}
#endif

#endif
