/*
 * The host's tabbed widget (560): a row of tabs, one per label; the chosen tab's position is
 * NqTABA_Active. A user's pick reports NqOGM_GADGETUP with the position (the widget's mapped
 * method receives it as p3). It is usually the frame of a packer whose slaves are the pages.
 */
#ifndef NQ_NQGAD_NQTABBED_H
#define NQ_NQGAD_NQTABBED_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TABBED 560u

#define NqTABA_Labels 560500 /* char **: the tab labels ended by NULL (kept, not copied) */
#define NqTABA_Active 560501 /* the position of the tab shown */

/* The page hook (NqRA_Hook, SET and GET): called when the user's pick shows another tab, with
   the widget's window (NqWGA_Parent), the widget, the toolkit event and the new position,
   before the pick is reported. */
typedef int (*NqTABBEDHOOK)(NqOBJ *window, NqOBJ *tabbed, void *event, NqINT index);

/* Nonzero when the class exists after the call. */
int NqRegisterTabbedClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
