/*
 * The host's browse field (278, "nqbrowsegad", a string field 27): a file name the user types
 * or picks. NqFLA_File is the name shown (SET copies it; GET answers the field's own text, valid
 * until the next change); a change is reported to the mappings as the string field reports it.
 */
#ifndef NQ_NQGAD_NQBROWSEGAD_H
#define NQ_NQGAD_NQBROWSEGAD_H

#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BROWSEGADGET 278u
#define NqFLA_File 7502 /* char *: the file name (copied) */

/* nonzero when the class exists after the call (the string field is registered first) */
int NqRegisterBrowseGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
