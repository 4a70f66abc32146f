/*
 * The host's construction tools: tools that are no button of the tool box but a page of the
 * tools window, with controls of their own and the window's Apply.
 *
 * The tool base (336, "nqtoolbase") fixes the protocol a construction tool answers:
 *  - NqTBM_CHECKSELECTION (336002): p3 the select list (66) of the primitive layer the tool
 *    works on; 1 when the tool can apply to that selection, else 0. The base answers 1.
 *  - NqTBM_APPLY (336003): p3 a tag list holding NqTBA_Layer, the primitive layer to build into;
 *    the tool builds. The base answers 1.
 *  - NqTBM_CONTROLS (336004): p3 a tag list holding NqTBA_ParentWindow, the window the tool's
 *    controls go into; the tool makes them and answers itself, or 0 when it cannot. The base
 *    makes none and answers itself.
 *  - GET NqTBA_ToolClass: the class id of the tool (the base: its own class);
 *    NqTBA_Controls: the main packer of its controls (the base: none).
 * NqTBA_Layer is also the tool's attribute (SET, GET: the primitive layer it was shown for, not
 * referenced).
 *
 * The construction tool (335, "nqconstool", on 336) is the superclass of the plug-ins'
 * construction tools; it adds nothing to the base.
 *
 * The construction tool gadget (338, "nqconstoolgad", a window) shows one construction tool:
 * made with NqCTGA_ToolClass and NqCTGA_Layer, it creates the tool (NqTBA_Layer set), asks it
 * for its controls into the gadget itself, and deletes the tool with itself. NqCTGM_APPLY
 * asks the tool for its selection check on the layer's select list and, when the tool accepts
 * it, applies it to the layer; it answers the apply's result, 0 when the check refused. Its
 * class message NqCTGCM_ADDTOOLCLASS (337000, p3 a class id) adds a construction tool class to
 * the tools it shows (1; 0 for a class that is no construction tool; a class added twice is
 * kept once).
 *
 * The tools window (219, "nqtoolswin", a window) holds one gadget of each class given to its
 * class message NqTWCM_ADDGADGETCLASS (219001, p3 a gadget class; kept once) for each tool
 * class that gadget class shows, made for the window's NqTWA_Layer at its creation.
 */
#ifndef NQ_NQIA_NQCONSTOOL_H
#define NQ_NQIA_NQCONSTOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TOOLBASE 336u
#define NqCLID_CONSTRUCTIONTOOL 335u
#define NqCLID_CONSTOOLGADGET 338u
#define NqCLID_TOOLSWINDOW 219u

#define NqTBM_CHECKSELECTION 336002
#define NqTBM_APPLY 336003
#define NqTBM_CONTROLS 336004

#define NqTBA_Layer 336500        /* NqOBJ *: the primitive layer (SET, GET; an apply's tag) */
#define NqTBA_ParentWindow 336502 /* NqOBJ *: the controls' window (a tag of NqTBM_CONTROLS) */
#define NqTBA_ToolClass 336503    /* NqINT (GET): the tool's class id */
#define NqTBA_Controls 336504     /* NqOBJ * (GET): the main packer of the tool's controls */

#define NqCTGCM_ADDTOOLCLASS 337000 /* class message of 338, above */
#define NqCTGM_APPLY 338001         /* above */
#define NqCTGA_ToolClass 338500     /* NqINT: the tool class shown (create tag, GET) */
#define NqCTGA_Layer 338501         /* NqOBJ *: the primitive layer (create tag, GET) */
#define NqCTGA_Tool 338502          /* NqOBJ * (GET): the tool shown */

#define NqTWCM_ADDGADGETCLASS 219001 /* class message of 219, above */
#define NqTWA_Layer 219500           /* NqOBJ *: the primitive layer the window's tools work on (create tag) */

/* The tool base and the construction tool; nonzero when both exist after the call. */
int NqRegisterConstructionToolClass(NqAPP *app);
/* The construction tool gadget and the tools window (with the construction tool); nonzero when
   they exist after the call or the host has no windows. */
int NqRegisterConstructionToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
