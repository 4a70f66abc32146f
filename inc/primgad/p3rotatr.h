/*
 * The rotator gadget "p3rotatr" (class 339), the property gadget of rotator objects (313):
 * below the constructor's switches a copy-method cycle and two frames, "U direction" and
 * "V direction", each with angle, total angle, translation, total translation and count.
 */
#ifndef NQ_PRIMGAD_P3ROTATR_H
#define NQ_PRIMGAD_P3ROTATR_H

#include "primgad/p3constructor.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ROTATORGADGET 339u

/* Methods the widgets are mapped to: float writes get p1 the event and p3 an NqFLOATGVAL *
   (one undo step per drag); int writes get p3 the value. */
#define NqRTRGM_SETANGLEU 339000
#define NqRTRGM_SETCOUNTU 339001
#define NqRTRGM_SETTOTALANGLEU 339002
#define NqRTRGM_SETCOPYMETHOD 339003
#define NqRTRGM_SETTRANSLATEU 339004
#define NqRTRGM_SETTOTALTRANSLATEU 339005
#define NqRTRGM_SETANGLEV 339006
#define NqRTRGM_SETCOUNTV 339007
#define NqRTRGM_SETTOTALANGLEV 339008
#define NqRTRGM_SETTRANSLATEV 339009
#define NqRTRGM_SETTOTALTRANSLATEV 339010

/* Nonzero when the class exists after the call. */
int NqRegisterRotatorGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
