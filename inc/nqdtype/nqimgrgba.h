/*
 * The host's RGBA image (534, "imgrgba", a raw image 558): an image in memory with one colour
 * channel "Color" of NqIMGA_Channels (3 or 4) doubles per pixel, full scale 1. Rows move as
 * doubles (NqDTYPEM_SETROWFLOAT / GETROWFLOAT, p2 the components per pixel of the caller's row:
 * 3 or 4; a missing alpha reads 1) besides the raw and byte row methods of the data types.
 */
#ifndef NQ_NQDTYPE_NQIMGRGBA_H
#define NQ_NQDTYPE_NQIMGRGBA_H

#include "nqdtype/nqdtype.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IMGRGBA 534u

#define NqIMGA_Channels 207500 /* int, creation: 3 (RGB, default) or 4 (RGBA) */

/* p1 row, p2 components per pixel (3 or 4), p3 a row of width pixels of that many doubles.
   Every data type answers them through the base's conversion (201): samples at full scale 1
   (doubles as they are), 1 to 4 values a pixel mapped as the byte rows map them. */
#define NqDTYPEM_SETROWFLOAT 201005
#define NqDTYPEM_GETROWFLOAT 201010

int NqRegisterImageRGBAClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
