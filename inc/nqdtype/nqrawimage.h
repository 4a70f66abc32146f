/*
 * Images of named channels: the raw data type (784), the raw image in memory (558) and the
 * raw-image file (580), the system's own image files (".nqi", chunk form "NqRF").
 *
 * A raw data type holds channels, each with a name, the class id of the render channel it
 * carries (431 colour, 423 alpha), its samples per pixel, sample type and full scale. One
 * channel is selected at a time; the base's size and sample attributes then describe it and
 * the row methods move its rows.
 */
#ifndef NQ_NQDTYPE_NQRAWIMAGE_H
#define NQ_NQDTYPE_NQRAWIMAGE_H

#include "nqdtype/nqdtype.h"

NQ_EXTERN_C_BEGIN

/* ---- the raw data type (channels) ---- */
#define NqCLID_RAWDTYPE 784u

/* p1 the data-type index, p2 the channel's class id, p3 tags: NqRAWA_Name (required),
   NqDTYPEA_SubCount, NqDTYPEA_ChannelType, NqDTYPEA_NormValue. Nonzero on success; a
   second channel of the same name is refused. */
#define NqRAWM_ADDCHANNEL 784000
/* p3 the channel's name: selects it (nonzero), or clears the selection (0) when there is
   no channel of that name. */
#define NqRAWM_SELECTCHANNELBYNAME 784004
/* p1 a target object, p3 a method: the target receives the method once per channel, in order,
   with p1 the channel's data-type index, p2 its class id and p3 tags NqRAWA_Name,
   NqDTYPEA_ChannelType, NqDTYPEA_SubCount, NqDTYPEA_NormValue (valid during the call); the
   enumeration stops at a target answering 0, and answers 0 then, else nonzero. */
#define NqRAWM_ENUMCHANNELS 784002
/* p1 the data-type index, p3 the class id of a channel: selects it (nonzero), or clears the
   selection (0) when the image has no such channel. */
#define NqRAWM_SELECTCHANNEL 784003

#define NqRAWA_Name 784500        /* char *: name of the selected channel (GET) or of a new one */
#define NqRAWA_ChannelClid 784505 /* int: class id of the selected channel; 0 when none is selected */
/* int *, NqRAWM_ADDCHANNEL: the ids of the channel's samples (NqDTYPEA_SubCount of them), kept
   with it; GET: those of the selected channel, NULL when it was given none */
#define NqRAWA_SubIds 784506

/* Class ids of the render channels an image channel carries. */
#define NqCLID_ALPHACHANNEL 423u
#define NqCLID_COLORCHANNEL 431u
/* Name of the colour channel. */
#define NqRAW_COLORNAME "Color"

/* ---- the raw image: channels held in memory ---- */
#define NqCLID_RAWIMAGE 558u
/* int: the image is kept by whoever made it (a converted file's channels); kept, not used */
#define NqRAWIA_KeepImage 558500

/* The alpha channel class (an id and a name only): what an image's single-sample coverage
   channel carries. 1 when the class exists. */
int NqRegisterAlphaChannelClass(NqAPP *app);

/* ---- the raw-image file ----
 * Creation tags: NqDTFA_FileName, NqDTFA_Mode, NqRA_Error (int *: receives an error code
 * when the file cannot be read). Reading: creation reads the file's channel list and size;
 * rows are read from the file when asked for. Writing: set the size, add the channels, BEGIN,
 * write the rows of each selected channel, and END writes the file. */
#define NqCLID_RAWFILE 580u

/* The file name extension of raw-image files. */
#define NqRAWFILE_EXTENSION ".nqi"

int NqRegisterRawFileClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
