/*
 * The lattice gadget "p3lattic" (class 2741), derived from the constructor gadget (1781): the
 * point counts of a lattice in U, V and W. Its registration binds it to no object class: whoever
 * wants it for lattices installs class 2741 for class 320.
 */
#ifndef NQ_PRIMGAD_P3LATTIC_H
#define NQ_PRIMGAD_P3LATTIC_H

#include "primgad/p3constructor.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LATTICEPROPGAD 2741u

/* Methods the integer widgets are mapped to: p1 event, p2 widget, p3 value. */
#define NqLATPGM_SETCOUNTU 2741000
#define NqLATPGM_SETCOUNTV 2741001
#define NqLATPGM_SETCOUNTW 2741002

/* Nonzero when the class exists after the call. */
int NqRegisterLatticePropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
