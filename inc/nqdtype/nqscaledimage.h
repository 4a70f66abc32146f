/*
 * The scaled image (161): another data type's picture scaled to the scaled image's own
 * NqDTYPEA_Width x NqDTYPEA_Height, three 8-bit values per pixel.
 *
 * BEGIN reads the source row by row (the source must be open for reading, between its
 * BEGIN and END) and averages the area of the source that each pixel covers. A source of
 * another shape is fitted in whole, centred, with its aspect kept; the uncovered border is
 * black. The source is not referenced: it must live as long as the scaled image.
 */
#ifndef NQ_NQDTYPE_NQSCALEDIMAGE_H
#define NQ_NQDTYPE_NQSCALEDIMAGE_H

#include "nqdtype/nqdtype.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SCALEDIMAGE 161u

#define NqSCLIMGA_Source 161500 /* NqOBJ *: the data type to scale */

int NqRegisterScaledImageClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
