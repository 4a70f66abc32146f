/*
 * The path-level gadget "p3pathle" (class 782), derived from the constructor gadget (1781):
 * how a path level turns its targets along the path, and whether the path is travelled at
 * constant speed.
 */
#ifndef NQ_PRIMGAD_P3PATHLE_H
#define NQ_PRIMGAD_P3PATHLE_H

#include "primgad/p3constructor.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PATHLEVELGADGET 782u

/* The path level objects the gadget edits. */
#define NqCLID_PATHLEVEL 781u
#define NqPALA_Type 781500 /* 0 no banking, 1 by curvature, 2 cumulative, 3 aeroplane, 4 no rotation */
#define NqPALA_ConstantSpeed 781501

/* Methods the widgets are mapped to: p1 event, p2 widget, p3 value. */
#define NqPALGM_SETTYPE 782000
#define NqPALGM_SETCONSTANTSPEED 782001

/* Nonzero when the class exists after the call. */
int NqRegisterPathLevelGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
