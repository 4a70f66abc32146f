/*
 * The bistatic interactor 2990 ("nqbistaticia", an n-point interactor 121): three clicks place
 * the receiver, the transmitter and the target of a bistatic object previewed in the
 * interactive layer; the third click (or an accept) moves it into the scene layer as one undo
 * step. An accept before any point makes one from the interactor's default coordinate system.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICIA_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICIA_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BISTATICIA 2990u

/* NqFLOAT *: the width (metres) the object gets; 1.0 by default; a change reaches the preview */
#define NqBISTATICIAA_Width 2990500

int NqRegisterBistaticIaClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
