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

NQ_EXTERN_C_BEGIN

/* Primitive methods and attributes the measures answer and call, as the host's primitive
   numbers them, where the host's headers do not declare them. */
#ifndef NqPRIMM_UPDATEWIRE
#define NqPRIMM_UPDATEWIRE 140015 /* p3 the changed tag */
#endif
#ifndef NqPRIMM_EVALUATE
#define NqPRIMM_EVALUATE 140016 /* p1 space, p2 NqVECTOR * parameters, p3 NqVECTOR * result */
#endif
#ifndef NqPRIMM_SELECTHANDLE
#define NqPRIMM_SELECTHANDLE 140037
#endif
#ifndef NqPRIMM_UNSELECTHANDLE
#define NqPRIMM_UNSELECTHANDLE 140038
#endif
#ifndef NqPRIMM_UNSELECTALLHANDLES
#define NqPRIMM_UNSELECTALLHANDLES 140039
#endif
#ifndef NqPRIMM_TOGGLEHANDLE
#define NqPRIMM_TOGGLEHANDLE 140040
#endif
#ifndef NqPRIMM_HANDLESELECTED
#define NqPRIMM_HANDLESELECTED 140041
#endif
#ifndef NqPRIMM_BEGINRENDERSURFACES
#define NqPRIMM_BEGINRENDERSURFACES 140075 /* p1 render tags, p3 surface tags */
#endif
#ifndef NqPRIMM_ENDRENDERSURFACES
#define NqPRIMM_ENDRENDERSURFACES 140076
#endif
#ifndef NqPRIMM_SETPOINT
#define NqPRIMM_SETPOINT 140086 /* p1 index, p3 NqVECTOR * absolute position */
#endif
#ifndef NqPRIMM_WIREFOROBJECT
#define NqPRIMM_WIREFOROBJECT 140094
#endif
#ifndef NqPRIMM_COMPUTEBOUNDINGBOX
#define NqPRIMM_COMPUTEBOUNDINGBOX 140139 /* p3 NqBOUNDINGBOX * */
#endif
#ifndef NqPRIMM_SIZECHANGED
#define NqPRIMM_SIZECHANGED 140226
#endif
#ifndef NqPRIMM_COGCHANGED
#define NqPRIMM_COGCHANGED 140227
#endif
#ifndef NqPRIMA_PointsSelection
#define NqPRIMA_PointsSelection 140514 /* GET: NqUBYTE * per point */
#endif
#ifndef NqPRIMA_Dimensions
#define NqPRIMA_Dimensions 140519
#endif
#ifndef NqPRIMA_DegreeU
#define NqPRIMA_DegreeU 140523
#endif
#ifndef NqPRIMA_DegreeV
#define NqPRIMA_DegreeV 140524
#endif
#ifndef NqPRIMA_Points
#define NqPRIMA_Points 140526 /* SET NqVECTOR * of PointCount points; GET writes the array's address */
#endif
#ifndef NqPRIMA_PointSize
#define NqPRIMA_PointSize 140528
#endif
#ifndef NqPRIMA_ComplexityU
#define NqPRIMA_ComplexityU 140530
#endif
#ifndef NqPRIMCA_WireForObjClass
#define NqPRIMCA_WireForObjClass 140542 /* class attribute: the wire class that draws the objects */
#endif
#ifndef NqPRIMCA_WireForObjMth
#define NqPRIMCA_WireForObjMth 140543 /* class attribute: its class method */
#endif
#ifndef NqPRIMA_DefaultObjectSpace
#define NqPRIMA_DefaultObjectSpace 140549 /* GET: NqCOORDSYS * */
#endif
#ifndef NqPRIMA_ObjectSpace
#define NqPRIMA_ObjectSpace 140550 /* render tags: NqCOORDSYS * of the view */
#endif
#ifndef NqPRIMA_RenderEngine
#define NqPRIMA_RenderEngine 140555
#endif
#ifndef NqPRIMA_HasGeometry
#define NqPRIMA_HasGeometry 140800
#endif
#ifndef NqPRIMA_UnitConverter
#define NqPRIMA_UnitConverter 141273
#endif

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
