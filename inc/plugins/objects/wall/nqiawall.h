/*
 * Drawing a building: the wall tool 2567 ("nqwalltool", the "Building" button of the creation
 * tool group), the wall interactor 2568 ("nqiawall", an n-point interactor that collects the
 * corners of a rectangle or a polyline in a construction plane and, on accept, makes a building
 * with one sub-wall whose curve is the drawn outline, or in sub-wall mode adds the sub-wall to
 * the selected building) and its control-bar gadget 2569 ("nqiawallg": wall type, closing mode,
 * auto texture, snap start, snap end, thickness).
 *
 * None of the three is saved. The gadget sends every change to the interactor through the
 * application's macro object, so that a drawing can be recorded and replayed.
 */
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQIAWALL_H
#define NQ_PLUGINS_OBJECTS_WALL_NQIAWALL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WALLTOOL 2567u
#define NqCLID_IAWALL 2568u
#define NqCLID_IAWALLGADGET 2569u

/* Interactor attributes (SET and GET; integers except the thickness). Outside creation a SET
   notifies the dependents with {tag: the value set}. */
#define NqIAWALLA_Closed 2568500 /* NqIAWALL_...; AUTOCLOSE 0 by default */
#define NqIAWALLA_Type 2568501   /* NqIAWALLTYPE_...; RECTANGLE by default */
#define NqIAWALLA_CreateSubWall                                                                                        \
    2568502                           /* bool: add a sub-wall to the selected building; setting 1
                                           resets the thickness to the default sub-wall thickness */
#define NqIAWALLA_AutoTexture 2568503 /* bool, 1: the new building gets its four materials */
#define NqIAWALLA_SnapStart 2568504   /* bool, 0: the new sub-wall's NqSUWA_SnapStart */
#define NqIAWALLA_SnapEnd 2568505     /* bool, 0: the new sub-wall's NqSUWA_SnapEnd */
#define NqIAWALLA_Thickness 2568506   /* NqFLOAT *: the new sub-wall's thickness */

/* Closing modes of a polyline. */
#define NqIAWALL_AUTOCLOSE 0 /* closed when the last click comes back near the first */
#define NqIAWALL_OPEN 1
#define NqIAWALL_CLOSED 2

/* Wall types. */
#define NqIAWALLTYPE_RECTANGLE 0
#define NqIAWALLTYPE_POLYLINE 1

/* The gadget's change methods (p3 the control's new value; for the thickness the address of
   the float field's value record). */
#define NqIAWALLGM_CLOSED 2569000
#define NqIAWALLGM_TYPE 2569001
#define NqIAWALLGM_AUTOTEXTURE 2569002
#define NqIAWALLGM_SNAPSTART 2569003
#define NqIAWALLGM_SNAPEND 2569004
#define NqIAWALLGM_THICKNESS 2569005

/* The tool registers the interactor, the gadget the interactor; each answers 1 when its class
   exists afterwards. */
int NqRegisterWallToolClass(NqAPP *app);
int NqRegisterIaWallClass(NqAPP *app);
int NqRegisterIaWallGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
