/*
 * The interactors of the measuring plug-in, which place a measure with the mouse: the distance
 * interactor 2574 ("nqiameasure", two clicks give the two end points), the angle interactor
 * 2582 ("nqiaanglemeasure", two clicks give the base line, a third the angle) and the
 * position-mark interactor 2593 ("nqiaposmark", one click). While the user works each shows a
 * preview of the object it will make in its interactive layer; on accept it creates the object
 * in its target layer as one undo step. The distance and angle interactors publish their
 * points and their length or angle, so that a numeric gadget can show and set the value.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRIA_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRIA_H

#include "core/nqvector.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IAMEASURE 2574u
#define NqCLID_IAANGLEMEASURE 2582u
#define NqCLID_IAPOSITIONMARK 2593u

/* Distance interactor (SET and GET; vectors and floats by address) */
#define NqIAMEASUREA_Length 2574500 /* NqFLOAT *: SET moves the second point to that distance from the first */
#define NqIAMEASUREA_P1 2574501     /* NqVECTOR *: the first point */
#define NqIAMEASUREA_P2 2574502     /* NqVECTOR *: the second point */

/* Angle interactor */
#define NqIAAMEA_Angle 2582500 /* NqFLOAT *, radians: SET turns the second leg about the vertex */
#define NqIAAMEA_P0 2582501    /* NqVECTOR *: the vertex */
#define NqIAAMEA_P1 2582502    /* NqVECTOR *: the end of the base line */
#define NqIAAMEA_P2 2582503    /* NqVECTOR *: the point that fixes the angle */

/* Instance records. The interactive layer is the host's; NULL while no preview is shown. */
typedef struct nqiameasuredata {
    NqUBYTE done; /* set when the measure was accepted; cleared by NqIAM_REINIT */
    NqVECTOR p1, p2;
    NqOBJ *ilayer;
} NqIAMEASUREDATA;

typedef struct nqiaanglemeasuredata {
    NqUBYTE done;
    NqVECTOR p0, p1, p2;
    NqOBJ *ilayer;
} NqIAANGLEMEASUREDATA;

typedef struct nqiaposmarkdata {
    NqUBYTE done;
    NqVECTOR pos;
    NqOBJ *ilayer;
} NqIAPOSMARKDATA;

/* The host's primitive-layer and primitive tags the previews use. */
#ifndef NqPLAYM_DELETEROOT
#define NqPLAYM_DELETEROOT 73003 /* deletes every object of the layer */
#endif
#ifndef NqPRIMA_HideBoundingBox
#define NqPRIMA_HideBoundingBox 141248
#define NqPRIMA_HideRotateHandle 141249
#define NqPRIMA_HideCoordSys 141250
#endif

int NqRegisterIaMeasureClass(NqAPP *app);
int NqRegisterIaAngleMeasureClass(NqAPP *app);
int NqRegisterIaPositionMarkClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
