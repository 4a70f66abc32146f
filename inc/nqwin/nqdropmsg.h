/*
 * The host's drop message (875, "nqDropmessage"): what a drag from a drop tool's button carries
 * to the window it is dropped on. Either it holds the element itself (NqDRPMSGA_DropObject), or it
 * names the class of the element to make (NqDRPMSGA_DropClid) and who makes it: the drop target
 * sends the creator (NqDRPMSGA_CreatorObject) the creator's method (NqDRPMSGA_CreateMethod,
 * usually NqDROPTOOLM_CREATEDROPOBJECT) with p1 = the class id, p2 = the parent window and p3 =
 * the target's tags; NqDRPMSGM_CREATEOBJECT is that step. NqDRPMSGA_Freedom (NqDRPMSGFREEDOM_
 * bits) says in which directions the element may grow where it lands.
 *
 * The message holds its drop object and its creator while it lives (oops/nqhold.h): deleted
 * meanwhile, they read as NULL and the message makes nothing through a deleted creator.
 */
#ifndef NQ_NQWIN_NQDROPMSG_H
#define NQ_NQWIN_NQDROPMSG_H

#include "widget/nqdroptool.h"

NQ_EXTERN_C_BEGIN

/* p2 the parent window, p3 tags: the drop object when the message holds one, else the
   creator's answer; NULL when the message names neither. */
#define NqDRPMSGM_CREATEOBJECT 875000

#define NqDRPMSGA_DropObject 875500    /* NqOBJ * (held) */
#define NqDRPMSGA_DropClid 875501      /* NqCLID of the element to make */
#define NqDRPMSGA_CreatorObject 875502 /* NqOBJ * (held) */
#define NqDRPMSGA_CreateMethod 875503  /* the creator's method */
#define NqDRPMSGA_Freedom 875504       /* NqDRPMSGFREEDOM_ bits; other bits are refused */

int NqRegisterDropMessageClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
