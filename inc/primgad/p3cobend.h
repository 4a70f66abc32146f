/*
 * The bend constructor gadget "p3cobend" (class 1783), derived from the constructor gadget
 * (1781): the bending axis, the bending arc and the angle.
 */
#ifndef NQ_PRIMGAD_P3COBEND_H
#define NQ_PRIMGAD_P3COBEND_H

#include "primgad/p3constructor.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BENDCONSTRUCTORGADGET 1783u

/* Methods the widgets are mapped to: p1 event, p2 widget, p3 value. */
#define NqBENDCONSTRUCTORGADM_SETORIGIN 1783000
#define NqBENDCONSTRUCTORGADM_SETCURRORIGIN 1783001
#define NqBENDCONSTRUCTORGADM_SETFROM 1783002
#define NqBENDCONSTRUCTORGADM_SETTO 1783003
#define NqBENDCONSTRUCTORGADM_SETANGLE 1783004

/* Nonzero when the class exists after the call. */
int NqRegisterBendConstructorGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
