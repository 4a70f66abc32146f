/*
 * The layer 63 ("nqlayer", a model: the current layer, which starts interactors) and the
 * primitive layer 73 ("nqprimlayer", an object layer: the selection of primitives that tool
 * bars edit), with the primitive methods and attributes the primitive layer hands on.
 *
 * NqLAYM_NEWINTERACTOR creates an object of the class given (p3; p1 a replace flag that the
 * (class) form leaves out), deletes the layer's previous interactor and answers the new one.
 * NqPLAYM_DELETECONDITIONAL sends itself to every selected primitive that answers
 * NqPRIMM_EDITING nonzero (the primitive deletes its deletable selected points); what it
 * changes is journalled as NqOLAYM_PERFORMONSELECTED journals.
 */
#ifndef NQ_NQLAYER_NQPRIMLAYER_H
#define NQ_NQLAYER_NQPRIMLAYER_H

#include "nqlayer/nqobjlayer.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LAYER 63u
#define NqCLID_PRIMLAYER 73u

#define NqLAYM_NEWINTERACTOR 63000      /* p1 replace, p3 class id: the interactor or NULL */
#define NqPLAYM_DELETECONDITIONAL 73011 /* answers the number of primitives asked */
#define NqPLAYM_EDITOBJECTS 73005       /* every selected object to edit mode (NqPRIMM_SETEDIT 1) */
#define NqPLAYM_RAWINSERT 73015         /* p3 object: inserted as NqOLAYM_INSERT does */
#define NqPLAYM_CONCATENATE 73016       /* p1 object method, p2 1: joins the selected objects (not built here) */
#define NqPLAYM_TOGGLEEDITOBJECTS 73019 /* every selected object in or out of edit mode */

/* primitive methods and attributes the layers and tool bars use */
#define NqPRIMM_SETFLAG 140004
#define NqPRIMM_CLEARFLAG 140005
#ifndef NqPRIMM_SETEDIT
#define NqPRIMM_SETEDIT 140007 /* p3 nonzero: edit the points, 0: the object */
#endif
#define NqPRIMM_EDITING 140008
#define NqPRIMM_SELECTCOUNT 140095
#define NqPRIMM_INVERTHANDLES 140122
#define NqPRIMM_RESTORENATIVESPACE 140182
#define NqPRIMM_DELETABLESELECTCOUNT 140191
#define NqPRIMA_WfInvisible 140760
#define NqPRIMA_RtInvisible 140761
#define NqTTM_ENDANIM 70047

NQ_EXTERN_C_END

#endif
