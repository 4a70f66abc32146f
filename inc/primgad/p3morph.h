/*
 * The morphing gadget "p3morph" (class 1780), the property gadget of morphing objects (1498):
 * below the constructor's switches a "Morphing" frame with the interpolation and extrapolation
 * modes, the relative switch and a knot editor (knot gadget, time axis and a time field that
 * moves the knots marked in the knot gadget).
 */
#ifndef NQ_PRIMGAD_P3MORPH_H
#define NQ_PRIMGAD_P3MORPH_H

#include "nqcode/nqanimator.h"
#include "primgad/p3constructor.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MORPHGADGET 1780u

/* Methods the widgets are mapped to. */
#define NqMORPHGM_SETINTERPOLATION 1780000 /* p3 the cycle position */
#define NqMORPHGM_SETEXTRAP 1780001        /* p3 the cycle position */
#define NqMORPHGM_SETKNOTS 1780002         /* p1 the knot gadget's event, p3 its knot data (NqFLOAT *) */
#define NqMORPHGM_SETKNOTVAL 1780003       /* p3 the time field's value record (first field: NqFLOAT time) */
#define NqMORPHGM_SETRELATIVE 1780004      /* p3 the checkbox state */

/* Knot-gadget attributes tying it to its axis and numeric field. */
#ifndef NqKGA_Axis
#define NqKGA_Axis 116506
#endif
#ifndef NqKGA_Numeric
#define NqKGA_Numeric 116507
#endif
#ifndef NqKGA_NumericAttr
#define NqKGA_NumericAttr 116508
#endif

/* The time-line changes a layer announces (the animation's length is the animator's NqARA_Seconds). */
#ifndef NqTTM_TRANSFORMTIMELINES
#define NqTTM_TRANSFORMTIMELINES 70028
#endif
#ifndef NqTTM_SETTIMELINE
#define NqTTM_SETTIMELINE 70034
#endif
#ifndef NqTTM_TRANSLATESELECTEDKNOTS
#define NqTTM_TRANSLATESELECTEDKNOTS 70099
#endif

/* Nonzero when the class exists after the call. */
int NqRegisterMorphingGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
