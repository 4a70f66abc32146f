/*
 * The fiber gadget "p3fiber" (class 1350), derived from the level gadget (653): the
 * displacement (a value or a channel), count, points and directions of the curves fibers grow. Its
 * registration registers nothing before itself: the level gadget class must exist.
 */
#ifndef NQ_PRIMGAD_P3FIBER_H
#define NQ_PRIMGAD_P3FIBER_H

#include "nqgad/nqvalgad.h"
#include "primgad/p3level.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FIBERGADGET 1350u

/* Methods the widgets are mapped to: p1 event or changed tag, p2 widget, p3 value. */
#define NqFIBERGM_SETDISPLACEMENT 1350000
#define NqFIBERGM_SETORIENTATIONU 1350001
#define NqFIBERGM_SETORIENTATIONV 1350002
#define NqFIBERGM_SETCURVES 1350003
#define NqFIBERGM_SETPOINTS 1350004

/* The displacement widget reports the channel chosen with NqCHVALGA_SelectedChannel and an
   NqCHANNELSELECTION (nqgad/nqvalgad.h). */

/* Nonzero when the class exists after the call. */
int NqRegisterFiberGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
