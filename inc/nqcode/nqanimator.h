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
/* One frame on: the time advances by 1 / NqARA_FramesPerSecond; answers the animator. */
#define NqARM_NEXTFRAME 87010
/* p1 a frame (a word), p3 NqFLOAT *: the frame's time in seconds (the frame divided by
   NqARA_FramesPerSecond) is written; 1, NULL without a place to write. */
#define NqARM_FRAMETOTIME 87020

#define NqARA_CurrentSeconds 87524 /* NqFLOAT *: the scene's time in seconds (SET, GET) */
/* The animation as a whole (SET, GET): its length in seconds (NqFLOAT *, not below 0, default 10),
   its frames (int, at least 1, default 250) and whether playing starts again at its end
   (boolean, default 1). */
#define NqARA_Seconds 87528
#define NqARA_Frames 87529
#define NqARA_PlayLoop 87530
/* The frames a time has (int, 1 to 1000, default NqAR_FRAMESPERSECOND), which FRAMETOTIME and
   NEXTFRAME follow, and the play range (SET, GET): whether playing keeps to it (boolean, default
   0) and its first and last frame (ints, default 0). */
#define NqARA_FramesPerSecond 87531
#define NqARA_PlayRange 87532
#define NqARA_RangeFirstFrame 87533
#define NqARA_RangeLastFrame 87534

/* A change of the animator's time (a SET of NqARA_CurrentSeconds to another value, REWIND from
   another time, EVALUATEAT of another time) reaches the scene root of each layer that names the
   animator, and through the levels every object of its tree, as this message of the
   tagged-value class 70: p2 the frame (a word: the time times NqAR_FRAMESPERSECOND, rounded to
   the nearest, within -NqAR_MAXFRAME..NqAR_MAXFRAME), p3 NqFLOAT *, the new time as time
   messages give it (this host's end-time factor is 1, so in seconds). The answer is not used. */
#define NqAR_FRAMESPERSECOND 25
#define NqAR_MAXFRAME 1000000000
#ifndef NqTTM_TIME
#define NqTTM_TIME 70010
#endif

NQ_EXTERN_C_END

#endif
