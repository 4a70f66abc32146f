/*
 * The NURBS2 gadget "p3nurbs2" (class 696, below the property-gadget root 167), the property
 * gadget of NURBS2 curves (694, nqobj/nqnurbs2.h): the selected control point, its position and
 * radius, and the rendering diameter and quality of every selected curve. A radius change is
 * recorded on the selection (lock, NqOLAYM_PERFORMONSELECTED NqNURBS2M_SETSELECTEDRADIUS with
 * the radius as a float parameter, release); a relative step moves the radius shown, a step of
 * nothing (a click) records nothing.
 */
#ifndef NQ_PRIMGAD_P3NURBS2_H
#define NQ_PRIMGAD_P3NURBS2_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBS2PROPGADGET 696u

/* Methods the widgets are mapped to: p1 the event code, p3 the index, the value record or the
   slider's level. */
#define NqNU2GDM_SELECTPOINT 696000
#define NqNU2GDM_SETPOINT 696001
#define NqNU2GDM_SETRADIUS 696002
#define NqNU2GDM_SETDIAMETER 696003
#define NqNU2GDM_SETQUALITY 696004

/* Nonzero when the class exists after the call. */
int NqRegisterNurbs2GadgetClass(NqAPP *app);

/* Shows the radius of the one selected control point of the selected curves: walks the select
   list under its shared lock and asks each object with selected points NqNURBS2M_GETRADIUS for
   every selected point. The index gadget (may be NULL) gets the first selected index (0 when
   none) in NqGIA_Number, marked NqGA_Conflict when an object has not exactly one selected point
   or another object's first selected index differs. With a radius found, the radius gadget gets
   it in NqFLGA_Float, marked NqGA_Conflict when a selected radius differs or cannot be read, and
   *radius and *whichpoint receive it and the index; without one the radius gadget is marked and
   shows no value, *whichpoint is -1 and *radius stays. Answers the index conflict. */
int NqOWuSetSelectedRadius(NqOBJ *list, NqOBJ *indexgad, NqOBJ *radiusgad, double *radius, int *whichpoint);

NQ_EXTERN_C_END

#endif
