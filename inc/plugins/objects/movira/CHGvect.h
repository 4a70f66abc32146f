// "CHGvect" 2007: the vector gadget of the physics property windows: three fields x, y, z. Each
// completed edit is reported with NqWGM_DOMAP, change code CHGVECTM_CHANGED and the address of
// the gadget's vector.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_CHGVECT 2007u
#define CHGVECTA_Vector 2007500   /* ChVector<double> *: copied in on SET, out on GET */
#define CHGVECTA_ReadOnly 2007501 /* int: the three fields read-only */
#define CHGVECTM_EDITED 2007000
#define CHGVECTM_CHANGED 2007001 /* the change code of an edit */

// Registers the gadget (the host's float and vector gadgets, frame, packer and gadget must
// exist); 1 when the class exists afterwards.
NQ_EXPORT int ChrRegisterVectGadgetClass(NqAPP *app);
