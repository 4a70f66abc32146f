/*
 * The polyhedron page "p3polyhed" (class 1662), the property page of polyhedra (1654): below the
 * polygon page's fields the extrusion vector and depth and the switches Infinite, No cover and
 * No floor. It derives from the polygon page, which must be registered first.
 * Its fields are mapped to the methods below: p1 the widget's event code, p3 the value record
 * (a check box's state).
 */
#ifndef NQ_PRIMGAD_P3POLYHED_H
#define NQ_PRIMGAD_P3POLYHED_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_POLYHEDRONPROPGADGET 1662u

#define NqPOLYHEDRONGDM_SETEXTRUSION 1662000
#define NqPOLYHEDRONGDM_SETDEPTH 1662001
#define NqPOLYHEDRONGDM_INFINITE 1662002
#define NqPOLYHEDRONGDM_UNCOV1 1662003
#define NqPOLYHEDRONGDM_UNCOV2 1662004

/* Nonzero when the class exists after the call; 0 while the polygon page is not registered. */
int NqRegisterPolyhedronPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
