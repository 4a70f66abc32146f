/*
 * The host's browse field (278, "nqbrowsegad", a string field 27): a file name the user types
 * or picks. NqFLA_File is the name shown (SET copies it; GET answers the field's own text, valid
 * until the next change); a change is reported to the mappings as the string field reports it.
 *
 * NqBRGM_OPENBROWSEWINDOW opens the file requester with the field's prompt, directory, pattern
 * and action (open or save). A name the user confirms there becomes the field's file and is
 * reported to the mappings as a typed name is; the answer is 1. Cancelled: nothing changes, 0.
 * Headless, the requester is answered by the host (NqHostAnswerRequester, nqgadstandin.h).
 */
#ifndef NQ_NQGAD_NQBROWSEGAD_H
#define NQ_NQGAD_NQBROWSEGAD_H

#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BROWSEGADGET 278u
#define NqFLA_Directory 7500 /* char *: the folder the requester starts in (copied) */
#define NqFLA_Pattern 7501   /* char *: the names the requester lists (copied) */
#define NqFLA_File 7502      /* char *: the file name (copied) */
#define NqFLA_Action 7503    /* NqFLACTION_ */

#define NqFLACTION_OPEN 0
#define NqFLACTION_SAVE 1

#define NqBRGM_OPENBROWSEWINDOW 278001

#define NqBRGA_String 278500          /* char *: the file name, as NqFLA_File */
#define NqBRGA_NoUserInterface 278501 /* boolean: only the requester, no field shown */
#define NqBRGA_BrowseImage 278502     /* boolean: the requester shows pictures */
#define NqBRGA_BrowsePrompt 278503    /* char *: the requester's title (copied) */

/* nonzero when the class exists after the call (the string field is registered first) */
int NqRegisterBrowseGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
