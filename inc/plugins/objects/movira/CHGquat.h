// "CHGquat" 2005: the rotation gadget of the physics property windows. It keeps a quaternion
// and shows it on one of four pages: the quaternion, Euler angles (precession Z, nutation X',
// spin Z''), Cardano angles (banking Z, pitch X', heading Y'') and Rodriguez parameters
// (tan(a/2) times the axis). The page edited keeps what was typed; the others are derived from
// it. Each completed edit is reported with NqWGM_DOMAP, change code CHGQUATM_CHANGED and the
// address of the gadget's quaternion.
//
// A half turn (q0 = 0) has no finite Rodriguez parameters: the page then keeps the last finite
// values it showed.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_CHGQUAT 2005u
#define CHGQUATA_Quaternion 2005500 /* ChQuaternion<double> *: copied in on SET, out on GET */
#define CHGQUATA_Source 2005501     /* int 0..3: the representation set last */
#define CHGQUATM_QUATCHANGED 2005001
#define CHGQUATM_EULERCHANGED 2005002
#define CHGQUATM_CARDANOCHANGED 2005003
#define CHGQUATM_RODRIGUEZCHANGED 2005004
#define CHGQUATM_CHANGED 2005005 /* the change code of an edit */

// The representations, in the order of the pages and of CHGQUATA_Source.
enum { CHGQUAT_QUATERNION = 0, CHGQUAT_EULER = 1, CHGQUAT_CARDANO = 2, CHGQUAT_RODRIGUEZ = 3 };

// The cycle's labels, NULL-terminated.
extern const char *const coords_labels[];

// Registers the gadget (the host's cycle, float and vector gadgets, frame, packer and gadget
// must exist); 1 when the class exists afterwards.
NQ_EXPORT int ChrRegisterQuatGadgetClass(NqAPP *app);
