// "CHGfunctions" 2119: the function selector of the physics property windows. One row shows the
// value of a library function at the current abscissa, an edit button that opens the function
// editor (2120) and the name of the function's kind.
//
// Two modes:
// - object-bound (CHGFUNCTA_OwnCopy 0): the function lives in an attribute of a host object
//   (CHGFUNCTA_Object, CHGFUNCTA_FunctionTag); the selector reads it from there at each
//   refresh, a function set on the selector goes to the object (which keeps its own copy), and
//   the editors it opens work on the object. Each press of the edit button opens one more editor.
// - own copy (1): the selector keeps its own duplicate of a function; its editor (at most one
//   open) edits that copy, and each change the editor makes reaches whoever mapped the
//   selector's changes as NqWGM_DOMAP with change code CHGFUNCTM_CHANGED and the function.
//
// Labels hold at most 49 characters and the plot title 99; a longer text is refused with an
// error and the old text stays. The editor's title (object name, ": ", label) is cut at 99.
#pragma once

#include "chrono/chfunction.h"
#include "oops/nqoops.h"

#define ChCLID_CHGFUNCTIONS 2119u

#define CHGFUNCTM_CHANGED 2119001 /* the change code: p3 the edited function */
#define CHGFUNCTM_EDIT 2119002    /* the edit button */

#define CHGFUNCTA_FunctionTag 2119500 /* int: the object's attribute of the function */
#define CHGFUNCTA_Object 2119501      /* NqOBJ *: the object (referenced while held) */
#define CHGFUNCTA_Function 2119502    /* chrono::ChFunction *: the shown function */
#define CHGFUNCTA_OwnCopy 2119503     /* int: the own-copy mode */
#define CHGFUNCTA_CurrentX 2119504    /* double, by address */
#define CHGFUNCTA_CurrentXTag 2119505 /* int: the object's attribute of the current abscissa, or 0 */
#define CHGFUNCTA_XLabel 2119507      /* string, at most 49 characters */
#define CHGFUNCTA_YLabel 2119508      /* string, at most 49 characters */
#define CHGFUNCTA_Title 2119509       /* string, at most 99 characters */
#define CHGFUNCTA_XMax 2119510        /* double, by address, set only: the editor's plot range */
#define CHGFUNCTA_XMin 2119511
#define CHGFUNCTA_YMax 2119512
#define CHGFUNCTA_YMin 2119513
#define CHGFUNCTA_XDegrees 2119514 /* int flags handed to the editor */
#define CHGFUNCTA_YDegrees 2119515
#define CHGFUNCTA_XOneTurn 2119516 /* at creation: the x range becomes one turn with a margin */
#define CHGFUNCTA_HideControls 2119517
#define CHGFUNCTA_Editor 2119518 /* NqOBJ *: the open editor (referenced), NULL for none */

constexpr int CHGFUNCT_MAX_LABEL = 49;
constexpr int CHGFUNCT_MAX_TITLE = 99;

// Registers the selector with the host classes it is made of, the function import/export window
// and the function editor; 1 when the class exists afterwards, 0 when one of them cannot be.
NQ_EXPORT int ChrRegisterFunctionsGadgetClass(NqAPP *app);

// The name of a kind code as the selector shows it ("constant" for 0 and unknown codes).
const char *ChrFunctionKindName(int code);
