/*
 * The host's progress indicator (class 247). Long operations announce their start with the
 * number of steps, move it on and end it; each step answers whether the user asked to cancel.
 *
 * The headless host shows nothing: the object keeps what it was told, so that it can be read
 * back, and a cancel request is made by setting NqPROGREA_Cancel (from any thread), as a
 * user pressing the indicator's cancel button would. The request holds until the next
 * NqPROGREM_BEGIN.
 */
#ifndef NQ_NQCODE_NQPROGRESS_H
#define NQ_NQCODE_NQPROGRESS_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PROGRE 247u

/* Methods */
#define NqPROGREM_PROGRESSTO 247000 /* p3 the step reached; nonzero when the user cancelled */
#define NqPROGREM_BEGIN 247001      /* p3 the number of steps: starts an operation */
#define NqPROGREM_END 247002        /* ends it */
#define NqPROGREM_SHOWTEXT 247003   /* p1 flag, p3 text: shows a line of text */
/* p3 the address of an NqFLOAT, the fraction of the whole reached (0 to 1, brought to the nearer
   end outside it): the step of that fraction of the steps BEGIN gave, as PROGRESSTO reaches it; a
   fraction that is no number moves nothing. Answers as PROGRESSTO. */
#define NqPROGREM_PROGRESSTORELATIVE 247005

/* Attributes */
#define NqPROGREA_InfoString 247500 /* char *: the text shown above the bar (copied) */
/* Attributes of the headless host */
#define NqPROGREA_Cancel 247501   /* int: set nonzero, the user asks to cancel; get */
#define NqPROGREA_Range 247502    /* int, get: the steps given to the last BEGIN */
#define NqPROGREA_Position 247503 /* int, get: the step last reached */
#define NqPROGREA_Active 247504   /* int, get: 1 between BEGIN and END */
#define NqPROGREA_Steps 247505    /* int, get: PROGRESSTO messages since the last BEGIN */
#define NqPROGREA_Begins 247506   /* int, get: BEGIN messages received */
#define NqPROGREA_Ends 247507     /* int, get: END messages received */

NQ_EXTERN_C_END

#endif
