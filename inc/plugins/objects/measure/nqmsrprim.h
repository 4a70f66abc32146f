/*
 * The host's primitive attributes and messages that the measures answer or send, as the host's
 * primitive numbers them (where its headers do not declare them).
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRPRIM_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRPRIM_H

#include "nqcode/nqunitconv.h"
#include "nqobj/nqlevel.h"

#ifndef NqPRIMA_Points
#define NqPRIMA_Points 140526 /* SET NqVECTOR * (object space) per point; GET writes the points' address */
#endif
#ifndef NqPRIMA_PointsSelection
#define NqPRIMA_PointsSelection 140514 /* GET writes the address of the selection bytes, one per point */
#endif
#ifndef NqPRIMA_PointSize
#define NqPRIMA_PointSize 140528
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
#ifndef NqPRIMA_ComplexityU
#define NqPRIMA_ComplexityU 140530
#endif
#ifndef NqPRIMA_HasGeometry
#define NqPRIMA_HasGeometry 140800
#endif
#ifndef NqPRIMA_DefaultObjectSpace
#define NqPRIMA_DefaultObjectSpace 140549 /* GET writes an NqCOORDSYS */
#endif
#ifndef NqPRIMA_RenderEngine
#define NqPRIMA_RenderEngine 140555
#endif
#ifndef NqPRIMA_ShowName
#define NqPRIMA_ShowName 141266
#endif
#ifndef NqPRIMA_UnitConverter
#define NqPRIMA_UnitConverter 141273
#endif
#ifndef NqPRIMCA_WireForObjClass
#define NqPRIMCA_WireForObjClass 140542 /* class attribute: the wire class id (0 until a wire class binds) */
#endif
#ifndef NqPRIMCA_WireForObjMth
#define NqPRIMCA_WireForObjMth 140543 /* class attribute: the wire class's method that makes a wire */
#endif
#ifndef NqPRIMM_SELECTHANDLE
#define NqPRIMM_SELECTHANDLE 140037 /* p1 index, p2 selection value */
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
#define NqPRIMM_BEGINRENDERSURFACES 140075 /* p1 render tags, p3 tags for the surfaces */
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

#endif
