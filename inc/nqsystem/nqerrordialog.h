/*
 * The host's error notice, for messages whose text comes from the error database.
 */
#ifndef NQ_NQSYSTEM_NQERRORDIALOG_H
#define NQ_NQSYSTEM_NQERRORDIALOG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* A modal error box with one button labelled `button`: the text as it stands, or, with `arg`,
   the text with its first "%s" replaced by `arg` (literally; nothing else of the text is
   converted). Headless it is kept as NqInformationDialog keeps a notice. */
void NqErrorDialog(const char *button, const char *format, const char *arg = NULL);

NQ_EXTERN_C_END

#endif
