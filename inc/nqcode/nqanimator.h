/*
 * The host's animator (class 87): the scene's time and the transport that plays it. Reached
 * through the current layer (NqLAYA_Animator).
 */
#ifndef NQ_NQCODE_NQANIMATOR_H
#define NQ_NQCODE_NQANIMATOR_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_ANIMATOR
#define NqCLID_ANIMATOR 87u
#endif

#define NqARM_STOP 87003      /* stops playing; answers the animator */
#define NqARM_ISPLAYING 87004 /* 1 while playing, else 0 */
#define NqARM_REWIND 87012    /* back to time 0; answers the animator */
#define NqARM_PLAY 87016      /* starts playing; answers the animator */

#define NqARA_CurrentSeconds 87524 /* NqFLOAT *: the scene's time in seconds (SET, GET) */

NQ_EXTERN_C_END

#endif
