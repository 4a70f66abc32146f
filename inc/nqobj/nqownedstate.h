/*
 * Objects that own items beside their attributes (a library object that names its host object
 * back, a law of time kept as a value): what the kernel's undo journal and the host's state
 * exchange tell them.
 */
#ifndef NQ_NQOBJ_NQOWNEDSTATE_H
#define NQ_NQOBJ_NQOWNEDSTATE_H

/* A row flag beside those of oops/nqoops.h (NqTNF_*), for a class's attribute table: an object
   the owner keeps as a value (a law of time), GET handing out the owner's own (valid until the
   next change), SET keeping a copy of what it is given. The undo journal keeps the owner's whole
   state for it, never its address. */
#define NqTNF_OWNED (1 << 14)

/* Sent by the host to an object right after it exchanged the object's whole state with that of
   `p3`, a copy of the same class (an undo step restoring what the copy kept). A class that owns
   items naming the object they belong to sets them right. The answer is not read. */
#define NqPRIMM_STATEEXCHANGED 140275

#endif
