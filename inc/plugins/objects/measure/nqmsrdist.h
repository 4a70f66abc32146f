/*
 * The distance measure 2571 ("nqmeasure") of the measuring plug-in: a primitive with two
 * points, drawn as a dimension line with an arrow head at each end and its length written
 * above the middle. The wall and roof builders create it to dimension what they build.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRDIST_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRDIST_H

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrbase.h"
#include "plugins/objects/measure/nqmsrprim.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MEASURE 2571u

#define NqMEASUREA_Length 2571500    /* NqFLOAT *: SET moves the end point; GET the absolute length */
#define NqMEASUREA_ArrowSize 2571501 /* NqFLOAT *: arrow head length, thousandths of a unit; animatable */
#define NqMEASUREA_Threshold 2571502 /* NqFLOAT *: not drawn when |cos(line, view normal)| exceeds it */

/* Instance record of the class. */
typedef struct nqmeasuredata {
    NqVECTOR points[2];  /* start and end, object space: (0, 0, 0) and (1, 0, 0) */
    NqFLOAT arrowsize;   /* 15.0 */
    NqFLOAT threshold;   /* 0.95 */
    NqUBYTE selected[2]; /* handle selection: 0 not selected */
} nqmeasuredata;

int NqRegisterMeasureClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
