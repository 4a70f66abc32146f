/*
 * The edit-mode gadget (2736, "nqeditmode", a value widget): the switch of a tool bar that puts
 * the selected objects into object mode or into editing their points, faces or edges. Its value
 * is NqEMGA_Mode; a pick by the user reports NqOGM_GADGETUP with the new mode in p3 to the
 * mapped method; a programmatic SET changes the shown mode silently.
 *
 * The mode is kept in each object as NqPRIMA_EditResolution: NqOWuSetEditResolution writes it
 * into every selected object, NqOWuSetEditModeGad shows the selection's common mode.
 */
#ifndef NQ_NQGAD_NQEDITMODE_H
#define NQ_NQGAD_NQEDITMODE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_EDITMODEGADGET 2736u

#define NqEMGA_Mode 2736500 /* int: one of NqEDITMODE_ */

/* The edit modes; an object in NqEDITMODE_OBJECT is not being edited (NqPRIMM_EDITING 0). */
#define NqEDITMODE_OBJECT 0
#define NqEDITMODE_POINTS 1
#define NqEDITMODE_FACES 2
#define NqEDITMODE_EDGES 3

/* The edit mode of a primitive (int, one of NqEDITMODE_, 0 when never set). */
#ifndef NqPRIMA_EditResolution
#define NqPRIMA_EditResolution 141990
#endif

/* The change tag a write of edit modes is announced with. */
#ifndef NqPRIMM_SETEDIT
#define NqPRIMM_SETEDIT 140007
#endif

/* Nonzero when the class exists after the call. */
int NqRegisterEditModeGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
