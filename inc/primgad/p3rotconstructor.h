/*
 * The rotation constructor gadget "p3rotconstructor" (class 1798), derived from the
 * constructor gadget (1781): the angle about the constructor's axis.
 */
#ifndef NQ_PRIMGAD_P3ROTCONSTRUCTOR_H
#define NQ_PRIMGAD_P3ROTCONSTRUCTOR_H

#include "primgad/p3constructor.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ROTCONSTRUCTORGADGET 1798u

/* Method the angle field is mapped to: p1 event, p2 widget, p3 value. */
#define NqROTCONSTRUCTORGADM_SETANGLE 1798002

/* Nonzero when the class exists after the call. */
int NqRegisterRotConstructorGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
