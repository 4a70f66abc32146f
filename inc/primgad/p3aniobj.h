/*
 * The animated-object gadget "p3aniobj" (class 379, below the level gadget 653), the specific
 * gadget of the host's animated objects (142): in a "Timing" frame, the begin and end times
 * (time fields), frequency, phase and weight (float fields; a drag of any of these is one undo
 * step), periodic evaluation and the use of the control curve (check boxes; the latter writes
 * only when released or scrolled), and the control curve itself: with exactly one object
 * selected the curve gadget edits that object's curve in place (disabled unless the object uses
 * it), else it edits none. Widget methods get p1 the widget's event code and p3 its value.
 * NqANIOBJGM_SETCURVE with event 0 (a change while held) or NqOGM_GADGETUP (the end of an
 * edit) announces to the layer's dependents that the curve changed.
 */
#ifndef NQ_PRIMGAD_P3ANIOBJ_H
#define NQ_PRIMGAD_P3ANIOBJ_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANIMOBJECTGADGET 379u

#define NqANIOBJGM_AOFREQUENCY 379000
#define NqANIOBJGM_AOTIMEBEGIN 379001
#define NqANIOBJGM_AOTIMEEND 379002
#define NqANIOBJGM_AOPHASE 379003
#define NqANIOBJGM_AOWEIGHT 379004
#define NqANIOBJGM_AOPERIODIC 379005
#define NqANIOBJGM_SETCURVE 379006
#define NqANIOBJGM_SETENABLECURVE 379007

/* Nonzero when the class exists after the call (the level gadget is registered first);
   installs it for the animated object. */
int NqRegisterAnimObjectGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
