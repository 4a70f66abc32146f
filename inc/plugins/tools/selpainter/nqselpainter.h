/*
 * The selection painter plug-in (nqselpainter): the selection painter interactor 2290, with
 * which the user paints weighted handle selections (or object selections) with a round brush
 * in a view; its tool 2289 and control gadget 2291; and the soften-selection tool 2737, which
 * smooths the weighted handle selections of the selected objects once (the primitive layer's
 * extension method "nqprimm_softenselection", one undo step). Both tools sit in the tool group
 * 358 ("Selection Painting").
 *
 * Each registration answers 1 when its class is registered (also when it was before), 0 on
 * failure (a later call tries again).
 */
#ifndef NQ_PLUGINS_TOOLS_SELPAINTER_NQSELPAINTER_H
#define NQ_PLUGINS_TOOLS_SELPAINTER_NQSELPAINTER_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SELPAINTERTOOL 2289u
#define NqCLID_IASELPAINTER 2290u
#define NqCLID_IASELPAINTERGADGET 2291u
#define NqCLID_SOFTENSELECTIONTOOL 2737u

/* The interactor's attributes (SET outside creation is announced to its dependents with
   NqMM_CHANGED {tag: value}). */
#define NqIASELPAINTA_PenSize 2290500      /* NqINT: the brush radius in pixels; <= 0 becomes 1 */
#define NqIASELPAINTA_PenValue 2290501     /* NqFLOAT *: +1 selects, -1 deselects (each paint step sets it) */
#define NqIASELPAINTCA_DeselectKey 2290502 /* char *, class attribute: "Alt"; at most 19 characters kept */
#define NqIASELPAINTCA_ToggleKey 2290503   /* char *, class attribute: "Ctrl" */
#define NqIASELPAINTA_FrontSide 2290504    /* NqINT: only handles on the nearest surface; 1 */
#define NqIASELPAINTA_Connected 2290505    /* NqINT: only handles next to the selection; 0 */
#define NqIASELPAINTA_Gradient 2290506     /* NqINT: the soft brush; 0 */
#define NqIASELPAINTA_Curve 2290507        /* NqOBJ * (GET): the soft brush's falloff curve 49 */

/* The gadget's methods (the widgets report to them). */
#define NqIASELPAINTGM_PENSIZE 2291000
#define NqIASELPAINTGM_FRONT 2291008
#define NqIASELPAINTGM_CONNECTED 2291009
#define NqIASELPAINTGM_GRADIENT 2291010
#define NqIASELPAINTGM_CURVE 2291011

/* The soften-selection extension method of the primitive layer 73. */
#define NqPRIMEM_SOFTENSELECTION "nqprimm_softenselection"

int NqRegisterSelPainterIaClass(NqAPP *app);
int NqRegisterSelPainterToolClass(NqAPP *app);
int NqRegisterSelPainterIaGadgetClass(NqAPP *app);
int NqRegisterSoftenSelectionToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
