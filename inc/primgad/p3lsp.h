/*
 * The point light gadget "p3lsp" (class 683), the property gadget of point lights: after the
 * light-source gadget's frames, the frame "Point light properties" with the choice between a
 * point light and an ambient light, the position, the emitting size and the soft-shadow
 * quality. An ambient light has no size and no quality: both are disabled while it is chosen.
 * A subclass of the light-source gadget.
 */
#ifndef NQ_PRIMGAD_P3LSP_H
#define NQ_PRIMGAD_P3LSP_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LIGHTPOINTGADGET 683u

/* The methods the widgets are mapped to: p1 the event code, p2 the widget, p3 the value. */
#define NqLPGM_SETTYPE 683000    /* int position: NqLSPA_Type, and the size and quality enabled for 0 */
#define NqLPGM_SETSIZE 683001    /* float record: NqLSPA_Size, one undo step per drag */
#define NqLPGM_SETQUALITY 683002 /* int: NqLSPA_Quality, one undo step per drag */
#define NqLPGM_SETCENTER 683003  /* vector record: NqLSPA_Center, one undo step per drag */

/* Nonzero when the class exists after the call (the window class and the light-source gadget
   are registered first); it is installed as the page of the point light. */
int NqRegisterLightPointGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
