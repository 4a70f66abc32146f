/*
 * The receiver interactor's gadget 3050 ("nqiareceiverg", on the site interactor gadget 3053): behind the
 * altitude field, a cycle of the running receiver interactor's type (Unknown, Fixed, Mobile); a choice is
 * recorded as NqRM_SET of NqIARECEIVERA_Type on "NqCurrentInteractor".
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQIARECEIVERG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQIARECEIVERG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IARECEIVERGADGET 3050u
#define NqIARECEIVERGM_TYPECHANGED 3050000 /* the type cycle's changes */

int NqRegisterIaReceiverGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
