/*
 * The PSD plug-in nqpsdfmt: Photoshop documents as images of the host.
 *
 * "Photoshop" (2246, a file data type 204) reads PSD files whole at creation (NqDTFA_FileName,
 * NqDTFA_Mode NqDTMODE_READ; a file it does not take gives no object) and writes them at
 * NqDTYPEM_END (NqDTMODE_WRITE). It selects one layer and one channel at a time; rows concern
 * the selection. Reading, layer 0 is the composite image and layer k the file's layer k - 1;
 * writing, layer k is the file's layer k and layer 0 also fills the composite. Channel 0 is the
 * colour (three samples in RGB), channel c > 0 a single sample: of the composite its channel
 * c + 2 (1 the alpha), of a layer the channel with id -c (1 transparency, 2 layer mask).
 *
 * "opsd" (2245, a render output 548) writes renderings as PSD files: an ordered list of named
 * layers (NqCLID_PRIMITIVE objects, the head is the file's first layer, the initial one named
 * "Background" is not editable), an alpha switch and the mode (0 8 bits with layers, 1 16 bits
 * without). "psdgd" (2247, a data-type gadget 554) is its settings panel.
 */
#ifndef NQ_PLUGINS_DTYPE_PSD_NQPSDFMT_H
#define NQ_PLUGINS_DTYPE_PSD_NQPSDFMT_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PHOTOSHOPOUTPUT 2245u
#define NqCLID_PHOTOSHOPDTFILE 2246u
#define NqCLID_PHOTOSHOPGADGET 2247u

/* ---- the file data type ---- */
#define PHOTOSHOPDTFILE_SELECTCHANNEL 2246000 /* p3 channel; answers the object */
#define PHOTOSHOPDTFILE_SELECTLAYER 2246001   /* p3 layer; answers the object */
#define PHOTOSHOPDTFILE_SETLAYERNAME 2246002  /* p3 name of the selected layer (write numbering) */

#define PHOTOSHOPDTFILE_LayersInFile 2246500    /* int: SET the layers to write, GET the model's count */
#define PHOTOSHOPDTFILE_ChannelsInFile 2246501  /* not answered */
#define PHOTOSHOPDTFILE_LayerName 2246502       /* char *, GET: of the selected layer */
#define PHOTOSHOPDTFILE_ChannelsInLayer 2246503 /* int, GET */
#define PHOTOSHOPDTFILE_LayerWidth 2246504      /* int, GET */
#define PHOTOSHOPDTFILE_LayerHeight 2246505     /* int, GET */
#define PHOTOSHOPDTFILE_HasAlphaChannel 2246506 /* int, SET: four composite channels when nonzero */
#define PHOTOSHOPDTFILE_Mode 2246507            /* int: 0 8 bits, 1 16 bits */

/* Error codes (texts in the error database, "%s" the file name). */
#define NqPSDERR_NOPHOTOSHOP 2246500
#define NqPSDERR_INVALIDVERSION 2246501
#define NqPSDERR_INVALIDFORMAT 2246502
#define NqPSDERR_CORRUPTED 2246503
#define NqPSDERR_READ 2246504
#define NqPSDERR_WRITE 2246505
#define NqPSDERR_MEMORY 2246506

/* ---- the render output ---- */
#define PHOTOSHOPOUTPUT_LayerList 2245500 /* NqLIST *, GET: the layers, edited in place */
#define PHOTOSHOPOUTPUT_HasAlpha 2245501  /* int */
#define PHOTOSHOPOUTPUT_Mode 2245502      /* int: 0 or 1 */
/* int, on each layer object: 1 for layers the user made */
#define PHOTOSHOPOUTPUT_LayerEditable ((int)(('I' << 24) | 2245600))

/* ---- the settings gadget ---- */
#define PHOTOSHOPGADGET_LAYERMENU 2247000
#define PHOTOSHOPGADGET_ALPHACHANGED 2247001 /* p3 the check box's state */
#define PHOTOSHOPGADGET_MODECHANGED 2247002  /* p3 the chosen button */
#define PHOTOSHOPGADGET_RENAME 2247003       /* p1 the list view's event, p3 the name */

int RegisterPhotoshopFileClass(NqAPP *app);
int RegisterPhotoshopOutputClass(NqAPP *app);
int RegisterPhotoshopSettingsGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
