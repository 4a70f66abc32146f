/*
 * Owned boxes: the cube a box-shaped constructor (a geometry manager, a box deformer) keeps as
 * its geometry. The box lies in its owner (its parent), so it follows the owner's matrix and
 * space on its own; it is no child of the owner. The owner's dispatcher passes its messages
 * here first:
 *
 *     void *answer;
 *     switch (NqOwnedBoxMessage(obj, &d->box, method, p1, p2, p3, &answer)) {
 *     case NqOWNEDBOX_ANSWERED: return answer;
 *     case NqOWNEDBOX_SUPER: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
 *     default: break; // the owner's own
 *     }
 */
#ifndef NQ_NQOBJ_NQOWNEDBOX_H
#define NQ_NQOBJ_NQOWNEDBOX_H

#include "oops/nqoops.h"

#ifdef __cplusplus
enum {
    NqOWNEDBOX_NOTMINE = 0, /* not a message about the box: the owner answers it */
    NqOWNEDBOX_ANSWERED,    /* answered (by the box): the answer is in *answer */
    NqOWNEDBOX_SUPER,       /* the box was told as far as it needs: the owner's superclass answers */
};

/* What the owner `obj` of the box in `*box` (NULL: it has none; read only for a message about
   the box) does with `method`: the point, face and
   evaluation questions go to the box, the handle and edit states are set on it as well, the
   handle and face enumerations go through it with the owner as the object their hook is told
   of, a change of state puts a box that lies elsewhere (one an undo brought back) into its owner
   again, and a change of the box itself is no child's change. */
int NqOwnedBoxMessage(NqOBJ *obj, NqOBJ *const *box, int method, void *p1, void *p2, void *p3, void **answer);

/* `box` (a box loaded or copied for `owner`; NULL: none) put into the owner's `slot`, and then
   referenced and laid into the owner, so that the owner knows its box when it hears of it. */
void NqOwnedBoxAdopt(NqOBJ *owner, NqOBJ **slot, NqOBJ *box);

/* A new box, open on its first two faces, adopted by `owner` into `slot`; NULL when it could
   not be made. */
NqOBJ *NqOwnedBoxCreate(NqOBJ *owner, NqOBJ **slot);

/* A copy of `box` (NULL: none) adopted by the owner's copy `copy` into `slot`; NULL without a
   box or when the copy failed. */
NqOBJ *NqOwnedBoxCopy(NqOBJ *box, void *p1, NqOBJ *copy, NqOBJ **slot);

/* Takes *box out of its owner and lets it go; *box becomes NULL. */
void NqOwnedBoxDrop(NqOBJ **box);
#endif

#endif
