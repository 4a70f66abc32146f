/*
 * The polygon page "p3polygon" (class 1638), the property page of polygons (1648): the number
 * of points of the selected polygons, the index of the selected point and its position. It is
 * the superclass of the polyhedron and polymid pages, which the host registers after it.
 */
#ifndef NQ_PRIMGAD_P3POLYGON_H
#define NQ_PRIMGAD_P3POLYGON_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_POLYGONPROPGADGET 1638u

/* p3 the new index: every selected object selects that point alone. */
#define NqPOLYGONGDM_SELECTPOINT 1638000
/* p1 the event code, p3 the position field's NqVECTGVAL: the selected points of every selected
   object are set (or moved) from the record, the components named by its ordinal number. */
#define NqPOLYGONGDM_SETPOINT 1638001

/* Nonzero when the class exists after the call. */
int NqRegisterPolygonPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
