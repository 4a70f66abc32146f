/*
 * The host's select-list iterator (79): walks the objects of a select list (66) in list
 * order, skipping empty entries. NqITERM_CURRENT answers the object at the position (NULL past
 * the end), NqITERM_NEXT moves on and answers the new current object. The caller holds the
 * select list's lock while it iterates. The iterator stays valid when the current entry is
 * removed from the list during the walk: it then goes on with the entry that followed it.
 */
#ifndef NQ_NQLAYER_NQSELECTITER_H
#define NQ_NQLAYER_NQSELECTITER_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SELECTLISTITERATOR 79u

#define NqITERM_NEXT 78000    /* moves on; answers the new current object or NULL */
#define NqITERM_CURRENT 78001 /* the current object, NULL past the end */
#define NqITERM_RESET 78002   /* back to the first object; answers it */

#define NqITERA_Container 78500 /* the select list walked (create tag; SET restarts the walk) */

/* Nonzero when the class exists after the call. */
int NqRegisterSelectListIteratorClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
