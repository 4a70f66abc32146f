/*
 * The outline text gadget "p3outlin" (class 677), the property gadget of outline texts: class
 * name, render flag, thickness and text of outline text objects.
 */
#ifndef NQ_PRIMGAD_P3OUTLIN_H
#define NQ_PRIMGAD_P3OUTLIN_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FONTPROPGADGET 677u

/* Methods the widgets are mapped to: p3 string / int / NqFLOATGVAL *. */
#define NqOFPGM_TEXT 677000
#define NqOFPGM_RENDER 677001
#define NqOFPGM_THICKNESS 677002

/* Nonzero when the class exists after the call. */
int NqRegisterFontPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
