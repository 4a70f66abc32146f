/*
 * The target interactor 3043 ("nqiatarget", on the site interactor base 3052): a click on the
 * map makes a target of the interactor's type (its low 8 bits) starting at the point. Its class
 * message NqIATARGETM_NEWWIRE (p3 a target) makes the target's wire (nqwitarget.h).
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQIATARGET_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQIATARGET_H

#include "oops/nqoops.h"
#include "plugins/objects/bistatic/nqiabibase.h"
#include "plugins/objects/bistatic/nqtarget.h"

NQ_EXTERN_C_BEGIN

#define NqIATARGETA_Type 3043500 /* NqTARGETTYPE_*: the type of the targets made (low 8 bits kept) */

int NqRegisterIaTargetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
