/*
 * The angle measure 2579 ("nqanglemeasure") of the measuring plug-in: a primitive with three
 * points, the vertex and the ends of two legs, drawn as the two legs, an arc around the vertex
 * and the angle written beside the first leg. It is the distance measure's twin: the same
 * handles, transformations, wire binding and text layout.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRANGLE_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRANGLE_H

#include "plugins/objects/measure/nqmsrdist.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANGLEMEASURE 2579u

#define NqAMEA_Angle 2579500     /* NqFLOAT *: radians; SET turns the second leg; GET the absolute angle */
#define NqAMEA_Threshold 2579501 /* NqFLOAT *: not drawn when its plane is seen this nearly edge-on */

/* Instance record of the class. */
typedef struct nqanglemeasuredata {
    NqVECTOR points[3];  /* vertex, first end, second end, object space: (0, 0, 0), (1, 0, 0), (0, 1, 0) */
    NqFLOAT threshold;   /* 0.95 */
    NqUBYTE selected[3]; /* handle selection: 0 not selected */
} nqanglemeasuredata;

int NqRegisterAngleMeasureClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
