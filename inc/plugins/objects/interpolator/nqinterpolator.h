/*
 * The interpolator (1582, "nqinterpolator", a level): when it is rendered it renders, besides
 * its children (the keys), in-between copies of them: for each pair of consecutive children
 * (linear) or each quadruple (bilinear, NqINTERPA_Quads) whose origins lie within the distance
 * range, a copy of the first key gets, for Count samples, the interpolation of the keys'
 * morphing keys, optionally scattered (NqINTERPA_Random, repeated identically at every render),
 * is rendered with the same render message and deleted again. Nested keys are matched child by
 * child by position, down to NqINTERP_MAXDEPTH levels.
 *
 * Record (version 2, after the level's): mindist (from version 1), maxdist, random (floats),
 * count (long), flags (byte, from version 2).
 *
 * libnqinterpolator also holds its interactor (1581, "nqiainterpolator": turns the selection
 * into the keys of a new interpolator at the next idle moment, through the primitive layer's
 * extension method "NqCreateInterpolator"), its tool (1580), its page (1579) and its selection
 * tool bar (2692).
 */
#ifndef NQ_PLUGINS_OBJECTS_INTERPOLATOR_NQINTERPOLATOR_H
#define NQ_PLUGINS_OBJECTS_INTERPOLATOR_NQINTERPOLATOR_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_INTERPOLATOR 1582u
#define NqCLID_INTERPOLATORGADGET 1579u
#define NqCLID_INTERPOLATORTOOL 1580u
#define NqCLID_IAINTERPOLATOR 1581u
#define NqCLID_INTERPOLATORTOOLGADGET 2692u

#define NqINTERPA_Count 1582500       /* int: copies per pair (or per quadruple); negative stored as 0 */
#define NqINTERPA_MaxDistance 1582501 /* NqFLOAT * */
#define NqINTERPA_MinDistance 1582502 /* NqFLOAT * */
#define NqINTERPA_Random 1582503      /* NqFLOAT *: scatter amplitude; 1e-8 or less: none */
#define NqINTERPA_Quads 1582504       /* int, nonzero: bilinear over quadruples */
#define NqINTERPA_Closed 1582505      /* int, nonzero: the sequence wraps from the last child to the first */

/* The deepest nesting of keys below the interpolator's children that is interpolated; deeper
   children are rendered as the copy holds them (reported once). */
#define NqINTERP_MAXDEPTH 32

/* The most copies per key set a count may ask for (a larger count is kept to it). */
#define NqINTERP_MAXCOUNT 100000

/* Methods of the property page and the tool bar (their widgets' changes). */
#define NqINTERPGADM_SETMAXDIST 1579000
#define NqINTERPGADM_SETMINDIST 1579001
#define NqINTERPGADM_SETCOUNT 1579002
#define NqINTERPGADM_SETRANDOM 1579003
#define NqINTERPGADM_SETQUADS 1579004
#define NqINTERPGADM_SETCLOSED 1579005
#define NqINTERPTGM_SETMAXDIST 2692000
#define NqINTERPTGM_SETMINDIST 2692001
#define NqINTERPTGM_SETCOUNT 2692002
#define NqINTERPTGM_SETRANDOM 2692003
#define NqINTERPTGM_SETQUADS 2692004
#define NqINTERPTGM_SETCLOSED 2692005

/* The panel both gadgets embed, and its attributes (the values of its fields). */
#define NqCLID_INTERPOLATORPANEL 1578u
#define NqINTERPPA_MaxDistance 1578500
#define NqINTERPPA_MinDistance 1578501
#define NqINTERPPA_Count 1578502
#define NqINTERPPA_Random 1578503
#define NqINTERPPA_Quads 1578504
#define NqINTERPPA_Closed 1578505
#define NqINTERPPA_UnitConverter 1578506

int NqRegisterInterpolatorClass(NqAPP *app);
int NqRegisterIaInterpolatorClass(NqAPP *app);
int NqRegisterInterpolatorToolClass(NqAPP *app);
/* The page in the properties window (below the level page) and the selection tool bar. */
int NqRegisterInterpolatorGadgetClass(NqAPP *app);
int NqRegisterInterpolatorToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
