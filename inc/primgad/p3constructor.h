/*
 * The constructor property gadget "p3constructor" (class 1781), derived from the level gadget:
 * below the level's boolean type and simulation it shows the constructor's switches: enabled,
 * target and, when asked for, animated. It is the base of the constructor gadgets (rotator,
 * morphing, path level, ...) and of those plug-ins derive.
 */
#ifndef NQ_PRIMGAD_P3CONSTRUCTOR_H
#define NQ_PRIMGAD_P3CONSTRUCTOR_H

#include "primgad/p3level.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CONSTRUCTORPROPERTYGADGET 1781u

/* Create tag: NqBOOL, default FALSE: also create the "Animated" checkbox. */
#define NqCONSTRUCTORGA_ShowAnimator 1781500

/* Methods the checkboxes are mapped to: p3 the int value. */
#define NqCONSTRUCTORGM_ENABLED 1781000 /* writes Enabled, then announces the choreography change */
#define NqCONSTRUCTORGM_TARGET 1781001
#define NqCONSTRUCTORGM_ANIMATOR 1781002

/* Nonzero when the class exists after the call. */
int NqRegisterConstructorPropertyGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
