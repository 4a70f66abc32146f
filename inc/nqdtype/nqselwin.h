/*
 * The host's selection windows (62, "nqselwin", and 1697, "nqselwin2"): the render settings
 * windows that list the render output classes a user may choose from. An image format
 * announces its output class to each with the class message NqSELWINCM_REGISTEROUTPUTCLASS
 * resp. NqSELWIN2CM_REGISTEROUTPUTCLASS (p1 the output class id, p2 0, p3 the display name,
 * copied); a class announced again keeps its first name. Nonzero when listed.
 */
#ifndef NQ_NQDTYPE_NQSELWIN_H
#define NQ_NQDTYPE_NQSELWIN_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SELWIN 62u
#define NqCLID_SELWIN2 1697u

#define NqSELWINCM_REGISTEROUTPUTCLASS 62032
#define NqSELWIN2CM_REGISTEROUTPUTCLASS 1697029
/* The image effects (post-image effect model classes) the windows offer: p1 the model class id,
   p2 0, p3 the display name (copied); listed as the output classes are. */
#define NqSELWINCM_REGISTERIMAGEEFFECTCLASS 62022
#define NqSELWIN2CM_REGISTERIMAGEEFFECTCLASS 1697019

int NqRegisterSelectionWindowClasses(NqAPP *app);

/* The display name the window class `window` lists for output class `output`, NULL when it
   lists none (valid until the window class is freed). */
const char *NqSelWinOutputClassName(NqCLID window, NqCLID output);
/* The display name the window class `window` lists for image effect `effect`, NULL when none. */
const char *NqSelWinImageEffectClassName(NqCLID window, NqCLID effect);

NQ_EXTERN_C_END

#endif
