// The cam interactor (2092, "CHRcamInt", on the selector interactor 2233): the geometry of a
// cam mechanism from a motion law, previewed in the interactive layer at every change and put
// into the scene on accept as three levels, "cam" (profile and hub), "follower" (roller or face,
// rod, pivot) and "ground" (the line of centres). Its control-bar gadget (2091,
// "CHRcamToolGad") opens the "Cam settings" window that edits every setting.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_CAMINT 2092u
#define ChCLID_CAMTOOLGAD 2091u

#define ChCAMA_Type 2092500       /* integer 0-4: the follower (labels below) */
#define ChCAMA_Law 2092501        /* chrono::ChFunction *: the output law; SET keeps a copy */
#define ChCAMA_Rb 2092502         /* NqFLOAT: base radius */
#define ChCAMA_Rr 2092503         /* NqFLOAT: radius of the roller */
#define ChCAMA_Distance 2092504   /* NqFLOAT: centres distance d (a negative value is stored as 0) */
#define ChCAMA_Length 2092505     /* NqFLOAT: length p of the follower rod (likewise) */
#define ChCAMA_B0 2092506         /* NqFLOAT: initial angle of the rod (radians) */
#define ChCAMA_Curve 2092507      /* integer: 0 order 4, 1 order 6, 2 order 8, else order 2 */
#define ChCAMA_Resolution 2092508 /* integer: control points of the profile (at least 10; 1000 are made at most) */
#define ChCAMA_Eccentric 2092509  /* NqFLOAT: offset e of the follower's axis; |e| beyond Rb is refused */
#define ChCAMA_Phase 2092510      /* NqFLOAT: turn of the cam in the preview (radians) */
#define ChCAMA_Internal 2092511   /* integer 0/1: the roller runs inside the cam */
#define ChCAMA_Negative 2092512   /* integer 0/1: the negative cam */
#define ChCAMA_Pressure 2092513   /* chrono::ChFunction_Recorder *, GET: pressure angle by cam angle */
#define ChCAMA_Curvature 2092514  /* chrono::ChFunction_Recorder *, GET: curvature radius by cam angle */

#define ChCAMM_ANIMATE 2092000 /* the preview turned through one revolution */

// The labels of the follower types, by ChCAMA_Type.
extern const char *const ChCamTypeLabels[5];

extern "C" {
NQ_EXPORT int ChrRegisterCamInteractorClass(NqAPP *app);
// The gadget, after the interactor class.
NQ_EXPORT int ChrRegisterCamToolGadgetClass(NqAPP *app);
}
