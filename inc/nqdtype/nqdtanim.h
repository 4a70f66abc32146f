/*
 * The host's animation data type (567, "dtanim", a file data type 204): a file data type whose
 * file holds frames (a movie). NqDTANIMA_CurrentFrame is the frame the next NqDTYPEM_BEGIN and
 * NqDTYPEM_END concern; NqDTANIMA_TotalFrames is the count a reader knows. Between
 * NqDTANIMM_BEGINANIMATION and NqDTANIMM_ENDANIMATION the frames of one animation follow each
 * other; the base answers both with the object and keeps nothing open (its subclasses open and
 * close their movies there).
 */
#ifndef NQ_NQDTYPE_NQDTANIM_H
#define NQ_NQDTYPE_NQDTANIM_H

#include "nqdtype/nqdtype.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_DTANIM 567u

#define NqDTANIMM_BEGINANIMATION 567000 /* nonzero on success */
#define NqDTANIMM_ENDANIMATION 567001

#define NqDTANIMA_CurrentFrame 567500 /* int: the frame of the next BEGIN or END, from 0 */
#define NqDTANIMA_TotalFrames 567501  /* int: the frames of the animation */

/* Registers the animation data type (and the file data type first); 1 when it exists. */
int NqRegisterDtAnimationClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
