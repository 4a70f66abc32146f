/*
 * The Boolean wire gadget "p3boowir" (class 1524), installed for levels (143): no wireframe
 * computed for Boolean AND levels. A wire-option gadget (type NqPRPGADT_WIRE) writes its option to all selected objects of its
 * layer and shows the selection's common value (or a conflict mark). Widget methods get p1 the
 * widget's event code and p3 its value (the check box state).
 */
#ifndef NQ_PRIMGAD_P3BOOWIR_H
#define NQ_PRIMGAD_P3BOOWIR_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BOOLEANWIREGADGET 1524u

/* Widget method. */
#define NqBOOWIREPROPGM_BOO 1524000

/* Nonzero when the class exists after the call. */
int NqRegisterBooleanWireGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
