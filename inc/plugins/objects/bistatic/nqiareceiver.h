/*
 * The receiver interactor 3049 ("nqiareceiver", on the site interactor base 3052): a click on the
 * map makes a receiver of the interactor's type (all 32 bits kept) with its antenna at the point.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQIARECEIVER_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQIARECEIVER_H

#include "oops/nqoops.h"
#include "plugins/objects/bistatic/nqiabibase.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IARECEIVER 3049u

#define NqIARECEIVERA_Type 3049500 /* NqRECEIVERTYPE_*: the type of the receivers made */

int NqRegisterIaReceiverClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
