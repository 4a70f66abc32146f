/*
 * A SET, GET, SETCLATTR or GETCLATTR handler written by hand (values kept outside an attribute
 * table: class-wide settings, values another object keeps): the tags the class takes are its
 * own, every other one goes to the superclass, in one message:
 *
 *     return NqAttrOwnOrPass(cl, obj, method, tags, [&](NqTAG *t) {
 *         if (t->ident != NqXCA_CurrentTab) return false;
 *         if (method == NqRM_SETCLATTR) current_tab = NqWordToInt(t->value);
 *         else if (t->value) *(NqINT *)t->value = current_tab;
 *         return true;
 *     });
 *
 * A class whose attributes are a table answers through NqAttrHandle (oops/nqattrtable.h), which
 * passes on what its table does not keep the same way.
 */
#ifndef NQ_OOPS_NQATTRPASS_H
#define NQ_OOPS_NQATTRPASS_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

/* One tag of the message for the class: nonzero when it is the class's own (taken or answered),
   0 when it goes to the superclass. */
typedef int (*NqATTROWN)(NqTAG *t, void *data);

/* Hands each of `tags` (ended by NqTAG_END, NqTAG_MORE followed) to `own` in order; those it
   leaves go to the superclass of cl in one message of `method` (none when it takes them all).
   The answer is the superclass's: NULL when it answered NULL or nothing was passed on, else the
   caller's entry of the tag its answer names (a class attribute refused), or the caller's entry
   of the last tag passed on when its answer names none of them. */
void *NqAttrOwnOrPass(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, NqATTROWN own, void *data);

NQ_EXTERN_C_END

#ifdef __cplusplus
/* The same with a callable `own(NqTAG *t)` answering whether t is the class's own. */
template <class F>
inline void *NqAttrOwnOrPass(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, F &&own)
{
    return NqAttrOwnOrPass(
        cl, obj, method, tags, [](NqTAG *t, void *data) -> int { return (*(F *)data)(t) ? 1 : 0; }, (void *)&own);
}
#endif

#endif
