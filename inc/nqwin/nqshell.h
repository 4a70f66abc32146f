/*
 * The host's text shell (270, "nqshell"): a scrolling text that programs append
 * to (a macro monitor writes the script lines of recorded actions into one). It keeps all it
 * was given, up to NqSHELL_MAXTEXT bytes; a write that does not fit is refused whole.
 */
#ifndef NQ_NQWIN_NQSHELL_H
#define NQ_NQWIN_NQSHELL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SHELL 270u

#define NqSHELLM_WRITE 270000 /* p3 zero-terminated text: appended; 1, 0 when refused */

#define NqSHELLA_Text 270500 /* char *: GET the whole text (kept by the shell); SET replaces it */

#define NqSHELL_MAXTEXT (16 * 1024 * 1024)

NQ_EXTERN_C_END

#endif
