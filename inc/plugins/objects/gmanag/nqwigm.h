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

int NqRegisterWiGmClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
