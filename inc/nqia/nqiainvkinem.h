/*
 * The inverse-kinematics interactor (107, "nqiainvkinem"): started on the current layer by the
 * skeleton tools IK, FK and Length, which differ by its joint method NqIAIKA_JointMth.
 */
#ifndef NQ_NQIA_NQIAINVKINEM_H
#define NQ_NQIA_NQIAINVKINEM_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_IAINVKINEM
#define NqCLID_IAINVKINEM 107u
#endif

/* NqINT: how a drag moves the joints (NqIAIKJM_); SET, GET */
#define NqIAIKA_JointMth 107500
#define NqIAIKJM_INVERSE 0 /* the selected joints follow the point, their chains bend */
#define NqIAIKJM_FORWARD 1 /* the selected joints turn about their parents */
#define NqIAIKJM_LENGTH 3  /* the selected joints' bones change length */

/* Registers the interactor (and the two-point interactor below it); nonzero when it exists
   after the call. */
int NqRegisterIaInverseKinematicsClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
