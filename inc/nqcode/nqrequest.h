/*
 * The host's requester (1642, "nqrequest"): a small message box over a window, with a title, a
 * text and its buttons, that a plug-in opens to tell the user of a failure.
 *
 * Creation and SET take NqWGA_Parent (the window it stands over, not referenced), NqWGA_Left,
 * NqWGA_Top and the attributes below (the texts copied); GET answers them. NqWGM_REALIZE shows
 * it: headless, the host keeps its title and text (nqcode/nqcodestandin.h) and its user answers
 * it at once with its first button, which closes it: the requester is deleted before REALIZE
 * answers 1, as a toolkit's box is once its button was pressed. The one who opened it does not
 * touch it after REALIZE.
 */
#ifndef NQ_NQCODE_NQREQUEST_H
#define NQ_NQCODE_NQREQUEST_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_REQUEST 1642u

#define NqREQUESTA_Type 1642500  /* int: the kind of box (2 an error) */
#define NqREQUESTA_Text 1642501  /* char *: the message (copied) */
#define NqREQUESTA_Title 1642502 /* char *: the box's title (copied) */
#define NqREQUESTA_Ok 1642503    /* int: nonzero, the box has an OK button */

int NqRegisterRequestClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
