/*
 * The host's user image 538 ("nquserimage"): a named reference to an image or image sequence
 * that a texture names; the subdivision gadgets draw its icon in front of a texture's name.
 */
#ifndef NQ_NQSHADE_NQUSERIMAGE_H
#define NQ_NQSHADE_NQUSERIMAGE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_USERIMAGE 538u

/* Nonzero when the class exists after the call. */
int NqRegisterUserImageClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
