/*
 * The host's two-point interactor (124, "nqia2p", an interactor 126). Each click (NqIAM_ENTER,
 * p3 the point) enters the next point; after the second point (the first in one-point mode)
 * the interactor accepts by itself: it sends itself NqIAM_ACCEPT with p3 the last point, as one
 * undo step of its target layer. Further clicks enter nothing. A move (p3 the point) sets the
 * point not yet entered. NqIAM_UNDO takes the last point back; NqIAM_REINIT starts again.
 */
#ifndef NQ_NQIA_NQIA2P_H
#define NQ_NQIA_NQIA2P_H

#include "nqia/nqintact.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IA2P 124u

#define NqIA2PA_Points 124500 /* NqVECTOR * (GET): the two points */
#define NqIA2PA_Count 124501  /* NqINT (GET): the points entered */
#define NqIA2PA_1P 124502     /* NqINT: one-point mode */
/* Drawing options, kept and answered on GET (the headless host draws nothing): NoDraw nonzero
   draws no line between the points; ShowText1 and ShowText2 choose what the status texts of the
   first and the second point show (NqIA2P_SHOW...). */
#define NqIA2PA_NoDraw 124503
#define NqIA2PA_ShowText1 124504
#define NqIA2PA_ShowText2 124505
#define NqIA2P_SHOWNONE 0
#define NqIA2P_SHOWPOS 1 /* the position */
#define NqIA2P_SHOWLEN 2 /* the distance from the first point */
#define NqIA2P_SHOWDLT 3 /* the difference from the first point */

int NqRegisterIa2PClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
