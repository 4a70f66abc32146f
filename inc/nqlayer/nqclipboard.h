/*
 * The clipboard 64 ("nqclipboard"): the objects copied or cut from a scene, waiting to be
 * pasted. It holds each object it is given (a reference) until the object is taken out or the
 * clipboard is deleted, and walks them in the order they came.
 */
#ifndef NQ_NQLAYER_NQCLIPBOARD_H
#define NQ_NQLAYER_NQCLIPBOARD_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CLIPBOARD 64u

/* p3 an object: appended and referenced; the object, or NULL when it is held already. */
#define NqCLPBM_INSERT 64000
/* p3 an object: taken out and unreferenced; nonzero, or NULL when it is not held. */
#define NqCLPBM_REMOVE 64001
/* p3 an NqCLPBHOOK: its hook is called with each object held, in order, and the record itself,
   until it answers 0. Answers nonzero when every object was visited, NULL when a hook stopped
   the walk (or without a hook). The hook may take objects out or delete the clipboard: objects
   taken out are not visited, and the walk ends with the clipboard. */
#define NqCLPBM_ENUM 64003

typedef struct nqclipboardhook NqCLPBHOOK;
struct nqclipboardhook {
    int (*hook)(NqOBJ *object, NqCLPBHOOK *record); /* 1 to go on, 0 to stop */
    void *data;
};

NQ_EXTERN_C_END

#endif
