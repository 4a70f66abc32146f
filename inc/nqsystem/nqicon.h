/*
 * Host class of icons (class 80). The headless host draws nothing: an icon
 * keeps the picture description and size it was made with.
 */
#ifndef NQ_NQSYSTEM_NQICON_H
#define NQ_NQSYSTEM_NQICON_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ICON 80u

#define NqICONA_Data 80500   /* void *: the picture description (not copied) */
#define NqICONA_Width 80501  /* int */
#define NqICONA_Height 80502 /* int */
#define NqICONA_Depth 80503  /* int: bits per pixel */
/* int, at creation: NqICONF_XPM says the data is {name, XPM lines} of a picture of one
   character a pixel whose size is the icon's; a picture that is not one is refused (reported;
   the creation answers NULL). */
#define NqICONA_Format 80504
#define NqICONF_XPM 1

int NqRegisterIconClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
