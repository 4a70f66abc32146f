/*
 * The skeleton wire gadget "p3skewir" (class 1526), installed for skeletons (133): whether
 * bone constraint and angle handles are drawn. A wire-option gadget (type NqPRPGADT_WIRE) writes its option to all selected objects of its
 * layer and shows the selection's common value (or a conflict mark). Widget methods get p1 the
 * widget's event code and p3 its value (the check box state).
 */
#ifndef NQ_PRIMGAD_P3SKEWIR_H
#define NQ_PRIMGAD_P3SKEWIR_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SKELWIREGADGET 1526u

/* Object class the gadget is installed for (not in every host). */
#ifndef NqCLID_SKELETON
#define NqCLID_SKELETON 133u
#endif

/* Wire options of the edited objects. */
#define NqSKA_DrawConstraints 133532
#define NqSKA_DrawAngles 133552

/* Widget methods. */
#define NqSKELWIREPROPGM_CONSTRAINTS 1526001
#define NqSKELWIREPROPGM_ANGLES 1526002

/* Nonzero when the class exists after the call. */
int NqRegisterSkelWireGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
