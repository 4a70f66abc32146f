/*
 * The move constructor gadget "p3moveconstructor" (class 1813), derived from the constructor
 * gadget (1781): the delta a move constructor adds.
 */
#ifndef NQ_PRIMGAD_P3MOVECONSTRUCTOR_H
#define NQ_PRIMGAD_P3MOVECONSTRUCTOR_H

#include "primgad/p3constructor.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MOVECONSTRUCTORGADGET 1813u

/* Method the vector widget is mapped to: p1 event, p2 widget, p3 value. */
#define NqMOVECONSTRUCTORGADM_SETDELTA 1813002

/* Nonzero when the class exists after the call. */
int NqRegisterMoveConstructorGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
