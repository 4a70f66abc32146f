/*
 * The leaf property gadget 2542 ("p3leaf", a level gadget 653) of the plant generator: the page
 * the properties window shows for selected leaves (2539). Below the level gadget's widgets it
 * lays out four frames: the leaf properties (type, own hierarchy, angles, spread, position
 * randomness, shift, gravity), the leaf size (size, random size, separate randomness, the size
 * curve), the age distribution (the probability curve) and the colours (two colours and the
 * colour curve). Fields write to every selected leaf (a drag of a value is one undo step; the
 * type and the check boxes write without a bracket); the curve editors edit the curves of the
 * one selected leaf in place and every selected leaf hears the change.
 *
 * NqRegisterLeafGadgetClass registers the leaf class and the level gadget first, then the page,
 * and installs it for the leaf class.
 */
#ifndef NQ_PLUGINS_OBJECTS_PLANT_P3LEAF_H
#define NQ_PLUGINS_OBJECTS_PLANT_P3LEAF_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LEAFGADGET 2542u

/* Widget events: p1 the event, p3 the new value. */
#define NqLEAFGM_Type 2542500
#define NqLEAFGM_Gravity 2542501
#define NqLEAFGM_Size 2542502
#define NqLEAFGM_SizeRnd 2542503
#define NqLEAFGM_Angle 2542504
#define NqLEAFGM_AngleRnd 2542505
#define NqLEAFGM_PosRnd 2542506
#define NqLEAFGM_HSpread 2542507
#define NqLEAFGM_HSpreadByAge 2542508
#define NqLEAFGM_ProbCurve 2542509
#define NqLEAFGM_SeparateSizeRnd 2542510
#define NqLEAFGM_OwnHierarchy 2542511
#define NqLEAFGM_Color1 2542512
#define NqLEAFGM_Color2 2542513
#define NqLEAFGM_ColorCurve 2542514
#define NqLEAFGM_SizeCurve 2542515
#define NqLEAFGM_Shift 2542516

int NqRegisterLeafGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
