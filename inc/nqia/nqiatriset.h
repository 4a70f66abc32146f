/*
 * The host's auto-smooth interactor of triangle sets (2481, "nqiatriset"): started by the
 * triangle-set tool bar in the current layer; it keeps the threshold angle with which the
 * selection is smoothed (an attribute store: the headless host draws and picks nothing).
 */
#ifndef NQ_NQIA_NQIATRISET_H
#define NQ_NQIA_NQIATRISET_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IATRISASMOOTH 2481u

#define NqIATRISASA_Angle 2481500 /* NqFLOAT *: the threshold angle in degrees (30 at start) */

int NqRegisterIaTrisetAutoSmoothClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
