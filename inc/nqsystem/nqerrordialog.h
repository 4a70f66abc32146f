/*
 * The host's error notice, for messages whose text comes from the error database.
 */
#ifndef NQ_NQSYSTEM_NQERRORDIALOG_H
#define NQ_NQSYSTEM_NQERRORDIALOG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* A modal error notice: `format` with its first "%s" replaced by `arg` (literally; nothing else
   of the format is converted), shown as NqInformationDialog shows a message, with one button
   labelled `button`. */
void NqErrorDialog(const char *button, const char *format, const char *arg);

NQ_EXTERN_C_END

#endif
