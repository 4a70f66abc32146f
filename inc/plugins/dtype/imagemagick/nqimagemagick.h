/*
 * The ImageMagick plug-in nqimagemagick: every image file MagickCore decodes (PNG and AVS files
 * left to other loaders) as an image of the host, and SVG icons for the host's icon class.
 *
 * "nqimagemagick" (2959, a file data type 204) reads the file at creation (NqDTFA_FileName; a
 * name that is no plain local file is refused with NqIMAGEMAGICKERR_NOTIMAGEMAGICK, as is a
 * file MagickCore cannot decode) and hands its rows as doubles, full scale 1.0 and values beyond
 * it kept: NqIMAGEMAGICKM_SELECTCHANNEL chooses RGBA (4 doubles a pixel), RGB (4, the fourth
 * left alone) or ALPHA (1). With NqIMAGEMAGICKA_Dpi the requested width and height are meant at
 * 96 dots per inch and the image is drawn at the resolution given and centred on a canvas of
 * that size. Writing is not supported: a write-mode object refuses BEGIN. The class is
 * announced to the image loader below the formats that have readers of their own, the host's
 * images included, so that it takes the files those leave and never one of theirs (a PSD file
 * keeps its layers, a BMP file its reader).
 *
 * "nqoimagemagick" (2961, a render output 548) keeps a quality (0 to 100) and makes the
 * write-mode data type at BEGIN; "nqimagemagickgd" (2960, a data-type gadget 554) is its panel.
 *
 * MagickCore reads the policy file "policy.xml" of the folder "nqimagemagick" in the plug-in
 * directory besides the system's: coders that run programs, fetch URLs or read other files, and
 * images beyond its limits, are refused.
 */
#ifndef NQ_PLUGINS_DTYPE_IMAGEMAGICK_NQIMAGEMAGICK_H
#define NQ_PLUGINS_DTYPE_IMAGEMAGICK_NQIMAGEMAGICK_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IMAGEMAGICK 2959u
#define NqCLID_IMAGEMAGICKSETTINGSGADGET 2960u
#define NqCLID_IMAGEMAGICKSETTINGS 2961u

/* ---- the file data type ---- */
#define NqIMAGEMAGICKM_SELECTCHANNEL 2959000 /* p3 the channel; answers 1 */
#define NqIMAGEMAGICKCHANNEL_RGBA 0
#define NqIMAGEMAGICKCHANNEL_RGB 1
#define NqIMAGEMAGICKCHANNEL_ALPHA 2

#define NqIMAGEMAGICKA_Quality 2959500 /* int: kept and answered only */
#define NqIMAGEMAGICKA_Dpi 2959502     /* int, creation: the resolution to draw at; 0 none */

/* The class's priority with the image loader: below the host's own images (-1), above the
   movies (-10). */
#define NqIMAGEMAGICK_LOADERPRIORITY (-2)

/* The error code (its text in the error database, "%s" the file name). */
#define NqIMAGEMAGICKERR_NOTIMAGEMAGICK 2959500

/* The icon loader given to the icon class (NqICONLOADER of nqsystem/nqicon.h). */
unsigned char *load_svg(const char *svg_file, int *w, int *h, int offset, int ro, int go, int bo, int ao);

/* ---- the output settings ---- */
#define NqIMAGEMAGICKOSETA_Quality 2961500 /* int, 0 to 100 */

/* ---- the settings gadget ---- */
#define NqIMAGEMAGICKSETGDM_QUALITYCHANGED 2960000 /* p1 the gadget event, p3 the slider's level */

int NqRegisterImageMagickClass(NqAPP *app);
int NqRegisterImageMagickSettingsClass(NqAPP *app);
int NqRegisterImageMagickSettingsGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
