/*
 * The thumbnail (1731): the preview picture stored with a scene, in the scene's "NTHN" chunk.
 *
 * The thumbnail owns its image: setting NqTHNA_Image references the new image and releases
 * the old one, and deletion releases it. It is saved as an object record whose fields are
 * the image's width and height and its rows of RGB bytes; loading makes a raw image
 * (class 558) with one "Color" channel.
 */
#ifndef NQ_NQDTYPE_NQTHUMBNAIL_H
#define NQ_NQDTYPE_NQTHUMBNAIL_H

#include "oops/nqapp.h"
#include "oops/nqiff.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_THUMBNAIL 1731u

#define NqTHNA_Image 1731504 /* NqOBJ *: a data type */

/* Identifier of the scene chunk holding the thumbnail: a LONG greater than 0 when a
   thumbnail record follows. */
#define NqIFF_THUMBNAIL MakeID('N', 'T', 'H', 'N')

/* Largest width and height of a thumbnail image that loading accepts. */
#define NqTHN_MAXSIZE 4096

int NqRegisterThumbNailClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
