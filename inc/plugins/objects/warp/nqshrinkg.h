/*
 * The shrink-wrap attribute panel (2861, "nqshrinkg", a gadget 21): the Weight field, the
 * projection cycle ("Parallel", "Spherical", "Cylinder") and the Start and End fields (left out
 * when created with NqSHRINKGA_NoNumeric), reported through NqWGM_DOMAP (selgad/s3cgad.h).
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQSHRINKG_H
#define NQ_PLUGINS_OBJECTS_WARP_NQSHRINKG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SHRINKGADGET 2861u

#define NqSHRINKGM_WEIGHT 2861000
#define NqSHRINKGM_TYPE 2861003
#define NqSHRINKGM_P0 2861004
#define NqSHRINKGM_P1 2861005

#define NqSHRINKGA_Weight 2861500        /* NqFLOAT * */
#define NqSHRINKGA_UnitConverter 2861503 /* SET: the unit converter of the weight and vector fields */
#define NqSHRINKGA_Type 2861504          /* int: the projection */
#define NqSHRINKGA_P0Vector 2861505      /* NqVECTOR * */
#define NqSHRINKGA_P1Vector 2861509      /* NqVECTOR * */
#define NqSHRINKGA_NoNumeric 2861513     /* create only: nonzero leaves Start and End out */

int NqRegisterShrinkGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
