/*
 * The host's joint editor (108): shows and edits one joint of a skeleton (its name, position and
 * flags). NqJOIGA_Joint sets the joint shown (the record is copied; NULL shows none; a name
 * of 16 characters has no end mark). What the
 * user does is reported through the editor's mappings with the event as the code (the press
 * NqOGM_GADGETDOWN, every change, the release NqOGM_GADGETUP and the loss of focus
 * NqOGM_INACTIVE) and a pointer to the edited record (NULL while no joint is shown) as the value.
 */
#ifndef NQ_NQGAD_NQJOINTED_H
#define NQ_NQGAD_NQJOINTED_H

#include "nqobj/nqskeleton.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_JOINTGADGET 108u

#define NqJOIGA_Joint 108500         /* NqJOINT *: the joint shown (copied); GET: the editor's record or NULL */
#define NqJOIGA_UnitConverter 108501 /* the unit converter of the position fields */

/* Nonzero when the class exists after the call. */
int NqRegisterJointGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
