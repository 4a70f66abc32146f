/*
 * The host's about box (566, "nqabout"): a small window showing a picture and the copyright text
 * of a program. Headless, it is a recorder: it keeps what it was made with and counts its
 * NqWGM_REALIZE calls, so that a test reads what a window's about command showed.
 *
 * Creation and SET take NqWGA_Parent, NqWGA_Left, NqWGA_Top, NqREQUESTA_FileName (the picture's
 * file) and NqABOUTA_Copyright (the text; both copied); GET answers them and
 * NqABOUTA_RealizeCount.
 */
#ifndef NQ_NQWIN_NQABOUT_H
#define NQ_NQWIN_NQABOUT_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ABOUT 566u

#ifndef NqREQUESTA_FileName
#define NqREQUESTA_FileName 566501 /* char *: the picture's file (copied) */
#endif
#define NqABOUTA_Copyright 566500    /* char *: the text shown (copied) */
#define NqABOUTA_RealizeCount 566510 /* get: NqINT, the NqWGM_REALIZE calls so far */

int NqRegisterAboutClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
