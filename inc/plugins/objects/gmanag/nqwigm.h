/*
 * The geometry-manager wire 2587 ("nqwigm"): draws managers in the wireframe views as stripes
 * laid across the face of their box spanned by P0-P1 and P0-P2. A boolean wire (8); it binds
 * itself to every manager through the class attributes of the manager base.
 */
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQWIGM_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQWIGM_H

#include "nqwire/nqwire.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WIGM 2587u

#define NqWIGMM_WIREFOROBJECT 2587000 /* class method, p3 the manager: a new wire for it */

/* Wire methods and attributes the class answers (the host's wire machinery asks them). */
#ifndef NqWIREM_CALCSTRIPE
#define NqWIREM_CALCSTRIPE 139031 /* p1 NqVECTOR * out, p2 the manager, p3 the stripe tags: 1, 0 for no points */
#endif
#ifndef NqWIREA_StripeSpace
#define NqWIREA_StripeSpace 139537 /* an object whose EVALUATE maps each point, or NULL */
#endif
#ifndef NqWIREA_StripeParam0
#define NqWIREA_StripeParam0 139538 /* NqVECTOR *: face parameters of the start */
#endif
#ifndef NqWIREA_StripeParam1
#define NqWIREA_StripeParam1 139539 /* NqVECTOR *: face parameters of the end */
#endif
#ifndef NqWIREA_StripePointCount
#define NqWIREA_StripePointCount 139540 /* int: steps of the stripe */
#endif

int NqRegisterWiGmClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
