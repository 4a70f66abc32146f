/*
 * The radar target 3003 ("nqtarget", a radar base 3013): the moving object a radar scenario
 * detects. Its first child is its model, a file instance "F18" of "./models/bistatic/F18.nqd";
 * while the host's time advances it records its own track (at most NqTARGET_MAXTRACK world
 * positions; time standing still or running back, or a full track, restarts it), shows the
 * track as a NURBS curve (child 1) and a half-transparent curtain hanging toward the earth's
 * centre (a two-row NURBS mesh, child 2), and turns its model along the direction of travel,
 * the model's vertical axis away from the earth's centre. It keeps the radar cross section the
 * measurements use, within 0.01 .. 1.0, and its type (0 unknown, 1 fixed wing, 2 rotary wing).
 *
 * Record (version 2, after the radar base's): tracking, type (longs), RCS (float). The track is
 * not saved: a loaded target starts a new one at its first time step. Children are saved as
 * the level saves them; reading drops the children creation made first.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQTARGET_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQTARGET_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/bistatic/nqbibase.h"
#include "plugins/objects/bistatic/nqbistaticbounds.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TARGET 3003u

#define NqTARGETA_Tracking 3003500   /* boolean: 0 stops all track work in time steps */
#define NqTARGETA_Type 3003501       /* NqTARGETTYPE_* */
#define NqTARGETA_RCS 3003502        /* NqFLOAT *: radar cross section, 0.01 .. 1.0, animatable */
#define NqTARGETA_Track 3003503      /* GET: const NqVECTOR *, the track's world positions */
#define NqTARGETA_TrackCount 3003504 /* GET: the positions of the track */

#define NqTARGETTYPE_UNKNOWN 0
#define NqTARGETTYPE_FIXEDWING 1
#define NqTARGETTYPE_ROTARYWING 2

#define NqTARGETM_GETRCS 3003000 /* p3 NqFLOAT * out: the RCS; 0 */
#define NqTARGETM_RESET 3003001  /* restarts the track at the present position; 0 */

/* The model every target shows. */
#define NqTARGET_MODELFILE "./models/bistatic/F18.nqd"
#define NqTARGET_MODELNAME "F18"

/* The target interactor's wire maker, the class's wire binding (set by the plug-in); while its
   class is not registered a target draws with the target wire (nqwitarget.h) itself. */
#define NqCLID_IATARGET 3043u
#define NqIATARGETM_NEWWIRE 3043000

int NqRegisterTargetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
