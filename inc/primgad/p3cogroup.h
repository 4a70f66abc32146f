/*
 * The group constructor gadget "p3cogroup" (class 1920), derived from the constructor gadget
 * (1781): the weight with which the group moves its target points.
 */
#ifndef NQ_PRIMGAD_P3COGROUP_H
#define NQ_PRIMGAD_P3COGROUP_H

#include "primgad/p3constructor.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GROUPCONSTRUCTORGADGET 1920u

/* Method the weight field is mapped to: p1 event, p2 widget, p3 value. */
#define NqCOGROUPGM_WEIGHT 1920000

/* Nonzero when the class exists after the call. */
int NqRegisterGroupConstructorGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
