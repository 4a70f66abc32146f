/*
 * The TIFF plug-in libnqtifffmt: TIFF images as images of the host.
 *
 * "imagefile" (2717, a file data type 204) reads a TIFF file through libtiff's RGBA interface
 * whole at NqDTYPEM_BEGIN (8-bit samples: 1 gray, 3 RGB or 4 RGBA per pixel, the alpha channel
 * its last sample) and writes 8- or 16-bit RGB or RGBA files, LZW, one row per strip, at
 * NqDTYPEM_END. TIFFFILE_SELECTCHANNEL chooses the rows' channel: 0 colour, 1 alpha. Images
 * above 32768 pixels on a side or 1 GiB of samples are refused at BEGIN (TIFFERR_READ).
 *
 * "output" (2718, a render output 548) writes renderings as TIFF files: an alpha switch, the
 * bit depth and a compression setting kept for the record. "gadget" (2716, a data-type
 * gadget 554) is its settings panel.
 */
#ifndef NQ_PLUGINS_DTYPE_TIFF_NQTIFFFMT_H
#define NQ_PLUGINS_DTYPE_TIFF_NQTIFFFMT_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TIFFGADGET 2716u
#define NqCLID_TIFFFILE 2717u
#define NqCLID_TIFFOUTPUT 2718u

/* ---- the file data type ---- */
#define TIFFFILE_SELECTCHANNEL 2717000 /* p3 0 colour, 1 alpha; answers the object */

#define TIFFFILE_HasAlphaChannel 2717500 /* int: 4 samples when nonzero, else 3 */
#define TIFFFILE_Mode 2717501            /* int: 0 8-bit, 1 16-bit samples */
#define TIFFFILE_Compression 2717502     /* int: kept and answered only */

/* Error codes (texts in the error database, "%s" the file name). */
#define TIFFERR_NOTIFF 2717500
#define TIFFERR_UNSUPPORTED 2717501
#define TIFFERR_CORRUPTED 2717503
#define TIFFERR_READ 2717504
#define TIFFERR_WRITE 2717505
#define TIFFERR_MEMORY 2717506

/* The limits of an image the data type takes. */
#define TIFFFILE_MAXSIDE 32768u
#define TIFFFILE_MAXBUFFER ((unsigned long long)1 << 30)

/* ---- the render output ---- */
#define TIFFOUTPUT_HasAlpha 2718500    /* int */
#define TIFFOUTPUT_Mode 2718501        /* int: 0 or 1 */
#define TIFFOUTPUT_Compression 2718502 /* int */

/* ---- the settings gadget ---- */
#define TIFFGADGET_ALPHACHANGED 2716000       /* p3 the check box's state */
#define TIFFGADGET_MODECHANGED 2716001        /* p3 the chosen button */
#define TIFFGADGET_COMPRESSIONCHANGED 2716002 /* not handled */

int RegisterTiffFileClass(NqAPP *app);
int RegisterTiffOutputClass(NqAPP *app);
int RegisterTiffSettingsGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
