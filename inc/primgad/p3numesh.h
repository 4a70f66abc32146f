/*
 * The mesh property gadget "p3numesh" (class 398, a subclass of the level gadget 653), the
 * property gadget of NURBS meshes (NqCLID_NUMESH 128). Below the level gadget's widgets it lays
 * out five frames: "Vertex Channels" (the point-wise attribute cycle, its value and wrap
 * switches), "Points" (the counts, the selected point, its position and weight), "Evaluation"
 * (constructor, selection resolution, parametrisations and the orders), "Trimming" and
 * "Rendering".
 *
 * Every edit goes to all selected meshes through the object layer the gadget edits; a drag of a
 * value widget is one undo step. A new count is recorded on "NqCurrentPrims" (lock, perform
 * NqNUMM_REPARAM, release), so that a macro of it rebuilds the meshes of another scene. A weight
 * edit adds the difference between the typed weight and the selected point's weight to each
 * selected point's weight.
 */
#ifndef NQ_PRIMGAD_P3NUMESH_H
#define NQ_PRIMGAD_P3NUMESH_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NUMESHPROPGADGET 398u

/* Methods the gadget's widgets are mapped to: p1 the widget's event, p3 the value. */
#define NqNUMGDM_KNOTSU 398000           /* not handled */
#define NqNUMGDM_KNOTSV 398001           /* not handled */
#define NqNUMGDM_REPARAMU 398002         /* "Count U": the new count */
#define NqNUMGDM_REPARAMV 398003         /* "V": the new count */
#define NqNUMGDM_SELECTPOINT 398004      /* "Selected": the index */
#define NqNUMGDM_SETPOINT 398005         /* "Position": NqVECTGVAL * */
#define NqNUMGDM_TYPE 398006             /* "Constructor": the position */
#define NqNUMGDM_INSTALLPEN 398007       /* from the mesh class: p1 name, p2 id string, p3 interactive flag */
#define NqNUMGDM_SELECTRESOLUTION 398008 /* "Selection": 0 point, 1 face, 2 curve */
#define NqNUMGDM_BOOLEAN 398009          /* "Boolean": 0 union, 1 intersection, 2 difference */
#define NqNUMGDM_TRIMINVERT 398010       /* "Invert Boolean": 0 or 1 */
#define NqNUMGDM_UV 398011               /* not handled */
#define NqNUMGDM_SETWEIGHT 398012        /* "Weight": NqFLOATGVAL * */
#define NqNUMGDM_QUALITY 398013          /* "Quality": 1 to 4 */
#define NqNUMGDM_PARAMU 398014           /* "U Parametrization": the position */
#define NqNUMGDM_PARAMV 398015           /* "V Parametrization": the position */
#define NqNUMGDM_ADDCHANNEL 398016       /* not handled */
#define NqNUMGDM_VECTOR 398017           /* the point-wise vector value */
#define NqNUMGDM_FLOAT 398018            /* the point-wise float value */
#define NqNUMGDM_COLOR 398019            /* the point-wise colour value */
#define NqNUMGDM_CLEARTAG 398020         /* "Clear" */
#define NqNUMGDM_TAGS 398021             /* "Attribute": the position */
#define NqNUMGDM_ADDTAGPROP 398022       /* p1 attribute tag, p2 channel class id */
#define NqNUMGDM_ADDUSERTAG 398023       /* p3 tags naming a user channel */
#define NqNUMGDM_DISPLACEMENT 398024     /* "Max. Displacement": NqFLOATGVAL * */
#define NqNUMGDM_WRAPU 398025            /* "Wrap U": 0 or 1 */
#define NqNUMGDM_WRAPV 398026            /* "Wrap V": 0 or 1 */

/* Nonzero when the class exists after the call (the level gadget is registered first). */
int NqRegisterNuMeshPropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
