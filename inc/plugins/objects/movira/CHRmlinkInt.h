// The multi-step link interactor (2234, "CHRmlinkInt", on the selector interactor 2233): a Link
// of any type of the link-type table built in the steps its type's builder describes (the
// first body, the second body or the ground, the frames of the two markers), with the link's
// symbol following the cursor in the interactive layer. The motor, spring and actuator
// interactors are its subclasses with a fixed type.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_MLINKINT 2234u

#define ChMLINKA_Point 2234500        /* double[3]: a click given by a script (set), the last one (get) */
#define ChMLINKA_LinkType 2234501     /* integer: a type of the link-type table */
#define ChMLINKA_Step 2234502         /* integer: the step being done, 0-based */
#define ChMLINKA_LeaveSymbols 2234503 /* integer: the marker parts stay in the markers, fixed scale */
#define ChMLINKA_SymbolScale 2234504  /* double *: the class-wide scale of the symbols left in the scene */
#define ChMLINKA_CreatedLink 2234505  /* object, read only: the Link the last accept made (NULL: none) */

#define ChMLINKM_GOTOSTEP 2234000 /* p3 the step to go back to: 1 when taken, 0 for a later step */
#define ChMLINKM_SYMBOL 2234001   /* class message, p3 a link type: its symbol (not referenced), NULL: none */

// The attributes of the symbols' parts (typed tags, 'I' integer and 'F' float).
#define ChSYMA_Running 0x49221564     /* 1: the running symbol in the interactive layer */
#define ChSYMA_OnFrame 0x49737931     /* step + 1: placed on the frame of that step */
#define ChSYMA_ByStep 0x49737932      /* step + 1: only shown and hidden */
#define ChSYMA_StretchFrom 0x49737933 /* step + 1: stretched from the previous point to the cursor */
#define ChSYMA_StretchTo 0x49737934   /* step + 1: stretched from the cursor to the previous point */
#define ChSYMA_Ground 0x49737947      /* 1: the ground part */
#define ChSYMA_Body 0x49737942        /* 1 or 2: the first or second body part */
#define ChSYMA_Contact 0x49737943     /* 1: the part on the object under the cursor */
#define ChSYMA_Stretch 0x46737959     /* double: length factor of a stretched part (0.001 or less: none) */

#define CH_SYMBOL_DIR "movira/symbols"
#define CH_SYMBOL_BODIES "link_bodies.nqd"

extern "C" {
// Registers the interactor (after the Link and selector classes) and loads the link symbols;
// 1 when the class is there.
NQ_EXPORT int ChrRegisterMLinkInteractorClass(NqAPP *app);
}
