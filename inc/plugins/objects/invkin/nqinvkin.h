/*
 * The inverse-kinematics handle (2466, "nqinvkin", a constructor): a sphere given by its centre
 * ("From") and a point on it ("To"). Bound to a skeleton, or to a level holding skeletons, it
 * takes over every joint inside the sphere: the joint's IK position (NqSKA_IKPosition, by joint
 * index) is driven by an "I.K" choreography of the skeleton whose input is the handle, and each
 * evaluation pulls it toward the centre (plus the joint's offset from the centre when it was
 * bound, unless NqINVKINA_Snapto) by the handle's weight times the choreography's weight. The
 * offsets of the first two joints bound are recorded; further driven joints of a pass are left
 * where they are.
 *
 * The plug-in also holds the interactor 2467 (two clicks: centre, radius), the tool 2469 of the
 * construction group, the wire 2470 (edit circle, radius hit test), the property page 2468 and
 * the selection-bar weight gadget 2473.
 *
 * Record (version 3): points (6 floats), offsets (9 floats; versions 1 and 2 hold one offset),
 * flags (long), weight (float, version 2 on), offset count (long, version 3).
 */
#ifndef NQ_PLUGINS_OBJECTS_INVKIN_NQINVKIN_H
#define NQ_PLUGINS_OBJECTS_INVKIN_NQINVKIN_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_INVKIN 2466u
#define NqCLID_IAINVKIN 2467u
#define NqCLID_INVKINGADGET 2468u
#define NqCLID_INVKINTOOL 2469u
#define NqCLID_WIINVKIN 2470u
#define NqCLID_INVKINCONTROLGADGET 2473u

#define NqINVKINA_Position 2466500  /* NqVECTOR *, absolute: the centre */
#define NqINVKINA_Direction 2466501 /* NqVECTOR *, absolute: a point on the sphere */
#define NqINVKINA_Snapto 2466502    /* int: driven joints go onto the centre itself */
#define NqINVKINA_Radius 2466503    /* NqFLOAT *, absolute distance; SET moves the direction point */
#define NqINVKINA_Weight 2466504    /* NqFLOAT *: strength of the pull, 1 at first */

#define NqINVKIN_MAXTARGETS 3 /* target slots; offsets of two joints are recorded */

#define NqWIINVKINM_WIREFOROBJECT 2470000   /* class message: p1 density, p2 curves, p3 the handle */
#define NqWIINVKINM_HITRADIUSHANDLE 2470001 /* p1 NqVECTOR * absolute, p3 view camera: 1 hit */

#define NqINVKINGADM_SETPOSITION 2468000
#define NqINVKINGADM_SETRADIUS 2468001
#define NqINVKINGADM_SETSNAPTO 2468002
#define NqINVKINGADM_SETWEIGHT 2468003
#define NqIKCGM_WEIGHT 2473000

int NqRegisterInvKinClass(NqAPP *app);
int NqRegisterIaInvKinClass(NqAPP *app);
int NqRegisterInvKinToolClass(NqAPP *app);
int NqRegisterWiInvKinClass(NqAPP *app);
int NqRegisterInvKinGadgetClass(NqAPP *app);
int NqRegisterInvKinControlGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
