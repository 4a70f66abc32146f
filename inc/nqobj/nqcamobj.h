/*
 * The host's camera 332 ("nqcamera"): a level that keeps the camera's attributes as they are
 * set. Its two points are its position (point 0) and the point it aims at (point 1, read back as
 * NqCAMA_Direction): NqPRIMM_SETPOINT with p1 = the point number and p3 = an NqVECTGVAL moves
 * one, each component to the given value or, where the record marks it relative, by it. Sent
 * through the object layer's NqOLAYM_PERFORMONSELECTED inside an undo bracket, the move is
 * journalled like a SET, so that an undo brings the point back.
 *
 * Colours (NqCAMA_Flash) are NqFLOATCOLOR3 records, copied both ways.
 *
 * NqPRIMM_EVALUATE (p1 the mode, p2 an NqVECTOR * (s, t, -), p3 an NqVECTOR * out): a point of
 * the outline of the view's frame, the rectangle one unit in front of the position, across the
 * line to the aim point, that the view pyramid cuts (half width tan(Angle / 2), or half the film
 * width over the focal length without an angle; half height that times AspectRatio; its top
 * towards NqCAMA_Up). s runs once round the outline, a quarter per edge from the lower left
 * corner: the bottom edge to the right, the right edge upwards, the top edge to the left and the
 * left edge downwards; whole turns are left out and t is not used. A ray from the position
 * through the point runs along the edge of what the camera sees. 1, or 0 without parameters.
 */
#ifndef NQ_NQOBJ_NQCAMOBJ_H
#define NQ_NQOBJ_NQCAMOBJ_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_CAMERA
#define NqCLID_CAMERA 332u
#endif

#define NqCAMA_Position 332500         /* NqVECTOR * */
#define NqCAMA_Direction 332501        /* NqVECTOR *: the aim point */
#define NqCAMA_Up 332502               /* NqVECTOR * */
#define NqCAMA_AspectRatio 332503      /* NqFLOAT *: height over width */
#define NqCAMA_CoordSys 332504         /* NqCOORDSYS * */
#define NqCAMA_FilmWidth 332505        /* NqFLOAT * */
#define NqCAMA_FilmHeight 332506       /* NqFLOAT * */
#define NqCAMA_Angle 332507            /* NqFLOAT * */
#define NqCAMA_Projection 332508       /* integer (NqCAMP_) */
#define NqCAMA_FilmSensitivity 332509  /* NqFLOAT * */
#define NqCAMA_DepthOfField 332511     /* boolean */
#define NqCAMA_FocalLength 332512      /* NqFLOAT * */
#define NqCAMA_Fstop 332513            /* NqFLOAT * */
#define NqCAMA_FocusingDistance 332514 /* NqFLOAT * */
#define NqCAMA_LensFlare 332515        /* char *: the name of the lens-flare effect, copied */
#define NqCAMA_Flash 332516            /* NqFLOATCOLOR3 * */
#define NqCAMA_IsCurrent 332517        /* boolean */
#define NqCAMA_Scale 332519            /* NqFLOAT * */
#define NqCAMA_SafeWidth 332520        /* NqFLOAT * */
#define NqCAMA_SafeHeight 332521       /* NqFLOAT * */
#define NqCAMA_NoVertPersp 332523      /* boolean */
#define NqCAMA_Side 332525             /* NqVECTOR * */

/* The camera's projections (NqCAMA_Projection). */
#ifndef NqCAMP_PERSPECTIVE
#define NqCAMP_PERSPECTIVE 0
#define NqCAMP_ORTHOGRAPHIC 1
#endif

/* A change of the camera's points (a tag the camera's dependents may be told of). */
#ifndef NqCAMM_TRANSLATESELECTEDPOINTS
#define NqCAMM_TRANSLATESELECTEDPOINTS 332002
/* p1 the index of a point of the camera's outline (0 .. 3), p3 an NqVECTOR * in the camera's
   own space: the point the outline is drawn through; 1, 0 for another index (this host draws
   no outline). */
#ifndef NqCAMM_SETPOINTLOCAL
#define NqCAMM_SETPOINTLOCAL 332003
#endif
#endif

/* The camera's point numbers for NqPRIMM_SETPOINT. */
#define CAMP_POSITION 0
#define CAMP_DIRECTION 1

/* Registers the camera class (and the level below it); nonzero when it exists after the call. */
int NqRegisterCameraClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
