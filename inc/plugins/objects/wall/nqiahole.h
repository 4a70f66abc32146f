/*
 * The hole interactor 2564 ("s3iahole", a two-point interactor 124) of the building plug-in and
 * its numeric gadget 2566 ("n3iahole", a numeric interactor gadget 1323) in the status bar.
 *
 * Two clicks define a rectangle lying in a wall of the selected building; on accept a rectangle
 * tagged as a hole (NqBBC_HOLE) goes into the building's "holes" level (made once, target id
 * NqWTC_HOLES), from which the building cuts its walls. The clicks are projected onto the wall
 * segment closest to the first click among the centre lines of the building's sub-walls. In a
 * plan view (the view looks along the building's up axis) the hole is drawn on the floor along
 * the wall line at the base height, its height taken from the interactor; in an elevation view
 * the two clicks are opposite corners in the wall's vertical plane. Without a building the hole
 * goes into the layer at the top.
 *
 * The numeric gadget shows and edits the base height and the width and height, and sends what
 * the user types to the interactor through the application's macro recorder.
 */
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQIAHOLE_H
#define NQ_PLUGINS_OBJECTS_WALL_NQIAHOLE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IAHOLE 2564u
#define NqCLID_NUMIAHOLEGADGET 2566u

/* Interactor attributes; setting them notifies nobody. */
#define NqIAHOLEA_WidthHeight 2564500 /* NqFLOAT[2] * (width, height): SET moves the opposite point */
#define NqIAHOLEA_Base 2564501        /* NqFLOAT *: height of the lower edge above the floor; SET moves both */
#define NqIAHOLEA_Projection 2564502  /* NqINT (GET; a SET is ignored): NqIAHOLE_PROJECTTO... */
#define NqIAHOLEA_P1 2564503          /* NqVECTOR *: the first corner (SET recomputes nothing) */
#define NqIAHOLEA_P2 2564504          /* NqVECTOR *: the opposite point (SET recomputes nothing) */

/* Projection modes */
#define NqIAHOLE_PROJECTTOLINE 0 /* plan view: both points on the wall line at the base height */
#define NqIAHOLE_PROJECTTOWALL 1 /* elevation view: opposite corners in the wall's plane */

/* The numeric gadget's field change methods (p1 the gadget event, p3 the value records). */
#define NqNUMIAHOLEGADM_WIDTHHEIGHT 2566000
#define NqNUMIAHOLEGADM_BASE 2566001

int NqRegisterIaHoleClass(NqAPP *app);
int NqRegisterNumHoleGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
