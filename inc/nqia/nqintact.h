/*
 * The host's interactor base (126, "nqintact", a model) and its messages. The host's
 * interactor machinery sends an interactor the user's input: NqIAM_MOVE for every pointer move
 * and NqIAM_ENTER for every click (p3 the point, an NqVECTOR * in absolute space), NqIAM_ACCEPT
 * when the input is complete (p3 a point or NULL), NqIAM_UNDO (back one click), NqIAM_CANCEL and
 * NqIAM_REINIT (ready for the next object).
 *
 * An interactor builds into its target layer (NqIAA_Layer, an object layer) and shows its
 * preview in its interactive layer (NqIAA_InteractiveLayer): a primitive layer of its own,
 * made at creation and deleted with it, unless the creator gives one. Accepting is one undo
 * step of the target layer; an interaction cancelled leaves the target layer as it was.
 *
 * NqIAM_STATUSMSG (p3 a text, copied) shows a status text; NqIAM_UPDATESTATUS asks the
 * interactor to send its current one. NqIAA_UserInput is set by a gadget that takes typed input
 * (1 while the user types); NqIAM_ACCEPTUSERINPUT ends it. NqMM_CHANGED notifies the
 * interactor's dependents (its gadgets) of the tags given.
 */
#ifndef NQ_NQIA_NQINTACT_H
#define NQ_NQIA_NQINTACT_H

#include "core/nqcoordsys.h"
#include "oops/nqmodel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_INTACT 126u

/* Methods; each answers nonzero when it was handled */
#define NqIAM_MOVE 126000
#define NqIAM_ENTER 126003
#define NqIAM_ACCEPT 126005
#define NqIAM_CANCEL 126006
#define NqIAM_UNDO 126008      /* answers nonzero when a click was taken back */
#define NqIAM_STATUSMSG 126017 /* p3 the text */
#define NqIAM_ACCEPTUSERINPUT 126019
#define NqIAM_REINIT 126023
#define NqIAM_UPDATESTATUS 126027

/* Attributes (SET and GET) */
#define NqIAA_Layer 126503            /* NqOBJ *: the target object layer (not referenced) */
#define NqIAA_InteractiveLayer 126504 /* NqOBJ *: the layer that shows the preview */
#define NqIAA_CoordSys                                                                                                 \
    126507                            /* NqCOORDSYS *: the construction plane, copied both ways; the
                                         ground plane (x right, -z up, y normal) by default */
#define NqIAA_VCam 126524             /* NqOBJ *: the view camera the points come through */
#define NqIAA_UserInput 126538        /* NqINT */
#define NqIAA_UserInputHandled 126540 /* NqINT: a gadget takes the typed input */

int NqRegisterIntactClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
