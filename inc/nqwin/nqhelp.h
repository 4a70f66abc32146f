/*
 * The host's help (2779, "nqhelp"): shows the user manual at a topic. Headless, it is a recorder:
 * it keeps where its manual lies and every topic it was asked for, so that a test reads what a
 * window's help reached.
 *
 * NqHELPM_HELP: p3 the topic (a help URL such as a widget's NqWGA_HelpURL; NULL: the manual's
 * start), kept as "" for NULL; answers nonzero. At most NqHELP_MAXTOPICS topics are kept (the
 * oldest go first); NqHELPA_TopicCount counts every request.
 */
#ifndef NQ_NQWIN_NQHELP_H
#define NQ_NQWIN_NQHELP_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_HELP 2779u

#define NqHELP_MAXTOPICS 64

#define NqHELPM_HELP 2779000

#define NqHELPA_Directory 2779500  /* char *: the manual's folder (copied) */
#define NqHELPA_Document 2779501   /* char *: the manual's name (copied) */
#define NqHELPA_Root 2779502       /* char *: the section of the manual (copied) */
#define NqHELPA_Native 2779503     /* boolean: shown natively, else as HTML */
#define NqHELPA_TopicCount 2779510 /* get: NqINT, the requests so far */
#define NqHELPA_Topic 2779511      /* get: const char *, the last topic asked for ("" before any) */

int NqRegisterHelpClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
