/*
 * The look-at constructor (2436, "nqlookat"): keeps the objects bound to it turned toward its
 * position ("From"); the direction point ("To") ends an up vector starting at the position.
 * The first evaluation records both points (absolute) as the configuration every later one
 * measures against; each bound object keeps its origin of binding time in
 * NqLOOKATA_OrigPosition. An evaluation of a bound object's rotation (NqPRIMA_MatrixRotate)
 * turns it about its origin by heading (about the recorded up vector), then pitching (its
 * recorded look direction onto the position) and banking (the recorded up vector onto the
 * current one), as the flags allow, and blends the rotation toward the result by the weight.
 * NqLOOKATA_Heading is kept, saved and edited; the heading step always applies. The edge
 * enumeration hands out the up vector (edge 0) and the recorded configuration (edge 1), both
 * in the space asked for.
 *
 * The plug-in also holds the wire 2437 (the up vector with an arrow), the interactor 2438,
 * the tool 2439 of the construction group and the property page 2440.
 *
 * Record (version 1): points (6 floats), recorded points (6 floats), flags (long).
 */
#ifndef NQ_PLUGINS_OBJECTS_LOOKAT_NQLOOKAT_H
#define NQ_PLUGINS_OBJECTS_LOOKAT_NQLOOKAT_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LOOKAT 2436u
#define NqCLID_WILOOKAT 2437u
#define NqCLID_IALOOKAT 2438u
#define NqCLID_LOOKATTOOL 2439u
#define NqCLID_LOOKATGADGET 2440u

#define NqLOOKATA_Position 2436500  /* NqVECTOR *, absolute: the point looked at */
#define NqLOOKATA_Direction 2436501 /* NqVECTOR *, absolute: the end of the up vector */
#define NqLOOKATA_Heading 2436502   /* int */
#define NqLOOKATA_Pitching 2436503  /* int */
#define NqLOOKATA_Banking 2436504   /* int */
#define NqLOOKATA_LASTNORMALATTR 2436700
/* On bound objects: NqVECTOR *, the object's absolute origin when it was bound. */
#define NqLOOKATA_OrigPosition ((NqINT)(NqTT_VMASK | NqLOOKATA_LASTNORMALATTR))

#define NqLOOKATH_JOINT 0 /* handle type: one point */
#define NqLOOKATH_EDGE 1  /* handle type: the up vector as one edge */

#define NqWILOOKATM_WIREFOROBJECT 2437000 /* class message: p3 the look-at */

#define NqLOOKATGADM_SETPOSITION 2440000
#define NqLOOKATGADM_SETDIRECTION 2440001
#define NqLOOKATGADM_SETPITCHING 2440003
#define NqLOOKATGADM_SETBANKING 2440004

int NqRegisterLookAtClass(NqAPP *app);
int NqRegisterWiLookAtClass(NqAPP *app);
int NqRegisterIaLookAtClass(NqAPP *app);
int NqRegisterLookAtToolClass(NqAPP *app);
int NqRegisterLookAtGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
