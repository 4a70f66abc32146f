/*
 * The host's async draw (83, "nqasyncdraw"): the views redraw when an attribute changes whose
 * tag was added as an update event. NqADRWCM_ADDUPDATEEVENT (class message, p3 a 0-ended list
 * of 32-bit attribute tags) adds the tags; it answers the number of tags that were new.
 */
#ifndef NQ_NQWIRE_NQASYNCDRAW_H
#define NQ_NQWIRE_NQASYNCDRAW_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ASYNCDRAW 83u
#define NqADRWCM_ADDUPDATEEVENT 83011

NQ_EXTERN_C_END

#endif
