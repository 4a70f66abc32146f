/*
 * The surveillance volume 3017 ("nqsurveillance", a radar base 3013): a level of simple solids
 * (cubes, cylinders, polyhedra) that stand for the volume a radar system watches. Each volume
 * has a serial from the class counter (a creation tag may give it; a copy takes the next).
 *
 * Record (version 1, after the radar base's): serial (long).
 *
 * The surveillance control gadget 3018 ("nqsurveillancecg", a level tool gadget 1442) is the
 * selection tool bar of surveillance volumes: Radar, Target and Surveillance buttons, which run
 * the primitive layer's extension methods "nqsurveillance_newradar" (registered by no class:
 * the host reports the unknown method and nothing changes), "nqsurveillance_newpolyhedron" and
 * "nqsurveillance_newcylinder" (a polyhedron or a cylinder added to every selected volume, one
 * undo step).
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQSURVEILLANCE_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQSURVEILLANCE_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/bistatic/nqbibase.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SURVEILLANCE 3017u
#define NqSURVEILLANCEA_Serial 3017500 /* NqINT; SET and creation only */

/* Each appends a new solid and answers 0. */
#define NqSURVEILLANCEM_NEWCUBE 3017000       /* a cube of width, height and depth 1 */
#define NqSURVEILLANCEM_NEWCYLINDER 3017001   /* a cylinder of length 1 and radius 1 */
#define NqSURVEILLANCEM_NEWPOLYHEDRON 3017002 /* a polyhedron of no tags */
#define NqSURVEILLANCEM_RESERVED 3017003      /* 0 */

#define NqCLID_SURVEILLANCEGADGET 3018u
#define NqSURVEILLANCEGM_NEWRADAR 3018000
#define NqSURVEILLANCEGM_NEWPOLYHEDRON 3018002
#define NqSURVEILLANCEGM_QUERYPOLYHEDRON 3018003
#define NqSURVEILLANCEGM_NEWCYLINDER 3018004
#define NqSURVEILLANCEGM_QUERYCYLINDER 3018005
#define NqSURVEILLANCE_NEWRADAR "nqsurveillance_newradar"
#define NqSURVEILLANCE_NEWPOLYHEDRON "nqsurveillance_newpolyhedron"
#define NqSURVEILLANCE_NEWCYLINDER "nqsurveillance_newcylinder"

int NqRegisterSurveillanceClass(NqAPP *app);
int NqRegisterSurveillanceControlGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
