/*
 * The host's user image 538 ("nquserimage"): a named reference to an image or an image
 * sequence that a texture or an image effect names; the subdivision gadgets draw its icon in
 * front of a texture's name.
 *
 * NqUIMGA_ImageFile names the image: one file, or one frame of a sequence ("shot0007.tif": the
 * last run of digits in the file's name is the frame number). NqUIMGA_FormatName answers the
 * name as a format taking the frame number as its one integer argument ("shot%04d.tif"; a "%"
 * of the name doubled; a name already holding a "%d" or "%i" as it is). NqUIMGA_Frame is the
 * frame shown, following the scene's time (NqTTM_TIME, p2 the frame number).
 *
 * A change of the file or the frame is told to NqUIMGA_AlsoChangesObj, when set, with the
 * method NqUIMGA_AlsoChangesMethod (p3 the tags that changed).
 */
#ifndef NQ_NQSHADE_NQUSERIMAGE_H
#define NQ_NQSHADE_NQUSERIMAGE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_USERIMAGE 538u

#define NqUIMGA_ImageFile 538501         /* char *: the file (copied) */
#define NqUIMGA_FormatName 538502        /* char *, GET: the file name as a frame format (valid until a SET) */
#define NqUIMGA_Frame 538503             /* int: the frame */
#define NqUIMGA_AlsoChangesObj 538504    /* NqOBJ *: told of changes (not owned) */
#define NqUIMGA_AlsoChangesMethod 538505 /* int: the method it is told with */

/* p1 a callback object, p2 a method, p3 data: the channels of the image's current frame file,
   each reported as NqSendMsgA3(object, method, data, 0, name) in the file's order; 0 when a
   report answered 0 or the file cannot be opened, else 1. */
#define NqUIMGM_ENUMCHANNELS 538000

/* Nonzero when the class exists after the call. */
int NqRegisterUserImageClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
