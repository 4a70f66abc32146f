/*
 * The snapping interactor (2623, "nqiasnap", an interactor 126) and the snap tool (2622,
 * "nqsnap", a tool 187 of the measuring group that starts it).
 *
 * Snapping moves an object onto the surfaces around it: the rest of the scene is rendered into
 * a ray engine, rays are cast from the object's pivot in a fan of directions (up to three
 * passes), the pivot goes to the nearest hit within the range, the object may turn one of its
 * axes onto the surface normal, and it is seated by its bounding box, its pivot or its surface.
 * The interactor's attributes are the settings; accepting snaps the layer's selection. The
 * interactor class adds the extension method "NqSnap" to the primitive layer class (p3 the tags
 * below, each absent one at its default; NqIASNAPA_Target names one object instead of the
 * selection; NqIAA_CoordSys the input plane) and answers the class method
 * NqIASNAPCM_FILEDROPHANDLER (p1 the input plane, p2 the layer, p3 a dropped geometry manager,
 * snapped with its own snap settings). Callers of "NqSnap" hold the layer's exclusive lock.
 * The sampling is kept between 1 and 10 wherever it enters.
 */
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQIASNAP_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQIASNAP_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IASNAP 2623u
#define NqCLID_SNAPTOOL 2622u

#define NqIASNAPCM_RENDERFILTER 2623001    /* p1 a primitive, p2 render tags: 0 for NqIASNAPA_Exclude */
#define NqIASNAPCM_FILEDROPHANDLER 2623002 /* p1 NqCOORDSYS *, p2 the layer, p3 the manager */

#define NqIASNAPA_Target 2623500         /* NqOBJ *: tag only */
#define NqIASNAPA_Sampling 2623501       /* int, 1 .. 10 (default 1) */
#define NqIASNAPA_Orientation 2623502    /* int: NqSNAPCS_ */
#define NqIASNAPA_PrimarySnapDir 2623503 /* int: NqSNAPDIR_ */
#define NqIASNAPA_SecondSnapDir 2623504
#define NqIASNAPA_ThirdSnapDir 2623505
#define NqIASNAPA_RotateType 2623506  /* int: NqSNAPROT_ */
#define NqIASNAPA_RotateAxis 2623507  /* int: NqSNAPROTAX_ */
#define NqIASNAPA_SnapRange 2623508   /* NqFLOAT * */
#define NqIASNAPA_SnapContact 2623509 /* int: NqSNAP_ */
#define NqIASNAPA_Exclude 2623510     /* NqOBJ *: tag of the render filter only */

#define NqSNAP_MINSAMPLING 1
#define NqSNAP_MAXSAMPLING 10

int NqRegisterIaSnapClass(NqAPP *app);
int NqRegisterSnapToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
