/*
 * The elevation tile 3059 ("nqamazonelev", a file data type 204): a cached elevation tile (a
 * PNG image in a file whose name ends in ".avs") read as a one-channel image of heights in
 * metres, NqDTYPEA_SubCount 1 and NqDTYPEA_ChannelType NqTID_FLOAT (a double a pixel).
 *
 * The heights are the terrarium coding of the image's red, green and blue bytes:
 * R x 256 + G + B / 256 - 32768. Images of 8-bit RGB or RGBA are read; any other layout (16-bit
 * samples, gray) is refused at creation, as is a file that is no complete PNG image or whose
 * name does not end in ".avs": the creation answers NULL and leaves nothing behind.
 *
 * Rows: NqDTYPEM_BEGIN, NqDTYPEM_GETROWRAW (p1 the row, p3 width doubles) for rows 0 to height
 * - 1, NqDTYPEM_END.
 */
#ifndef NQ_PLUGINS_OBJECTS_EARTH_NQAMAZONELEV_H
#define NQ_PLUGINS_OBJECTS_EARTH_NQAMAZONELEV_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_AMAZONELEVATION 3059u

#define NqAMAZONELEVA_Source 3059500 /* NqOBJ *: the PNG image read (class 2514), referenced */

/* Single pixels are not read from elevation tiles: answered without effect. */
#ifndef NqDTYPEM_GETPIXEL
#define NqDTYPEM_GETPIXEL 201012
#endif

int NqRegisterAmazonElevationClass(NqAPP *app);

/* The terrarium height of the bytes r, g, b. */
static inline double NqTerrariumHeight(unsigned char r, unsigned char g, unsigned char b)
{
    return r * 256.0 + g + b / 256.0 - 32768.0;
}

NQ_EXTERN_C_END

#endif
