/*
 * The property-gadget root (167, "nqprpgad", a widget) and the headless properties window.
 *
 * Gadget classes are bound to object classes with the class message
 * NqPRPGADM_INSTALLPRPGADCLASS (p1 gadget class, p2 object class, p3 NqPRPGADT_ type) sent to
 * the class object of 167. Every instance of the root owns a geometry manager (a vertical
 * packer) that its subclasses insert their widgets into (GET NqPRPGADA_Gmanager, never NULL).
 *
 * The properties window shows the selection of an object layer: for every
 * class of the selected objects (and their superclasses) it creates the installed gadgets with
 * NqWGA_Parent, NqWGA_Model and its unit converter and animator when it has them, asks
 * NqPRPGADM_NEEDSUPDATE and sends NqPRPGADM_DOUPDATE with the layer's select list; a change of
 * the layer or of a selected object asks NEEDSUPDATE with the changed tag (0 = all) again.
 */
#ifndef NQ_NQGAD_NQPRPGAD_H
#define NQ_NQGAD_NQPRPGAD_H

#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PROPERTIESGADGETS 167u

#define NqPRPGADM_INSTALLPRPGADCLASS 167000 /* class message: p1 gadget class, p2 object class, p3 type */
#define NqPRPGADM_REMOVEPRPGADCLASS 167001  /* class message: p1 gadget class, p2 object class */
#define NqPRPGADM_NEEDSUPDATE 167002        /* p3 changed tag, 0 for all: TRUE when the gadget shows it */
#define NqPRPGADM_DOUPDATE 167003           /* p3 select list (may be NULL) */

#define NqPRPGADA_UnitConverter 167500
#define NqPRPGADA_Materials 167501   /* the materials layer the gadgets' material selectors list */
#define NqPRPGADA_PostEffects 167502 /* the post-effects layer; it sends NqRM_UNREF to its dependents when deleted */
#define NqPRPGADA_Gmanager 167503
#define NqPRPGADA_Channels 167504
#define NqPRPGADA_Animator 167505

#define NqPRPGADT_SPECIFIC 0
#define NqPRPGADT_SIMULATION 1
#define NqPRPGADT_PHYSICAL 2
#define NqPRPGADT_WIRE 3

int NqRegisterPropertiesGadgetsClass(NqAPP *app);

/* ---- the headless properties window (225, "nqpropwin") ----
   Create tags: NqPRPWINA_Layer (the object layer; it must outlive the window), NqPRPWINA_UnitConverter,
   NqPRPWINA_Animator, NqPRPWINA_Channels (the channel list), NqPRPWINA_Materials and
   NqPRPWINA_PostEffects (layers the window references while it is open); each is handed to the gadgets. The window is a dependent of the layer: a change of the selection
   rebuilds the gadgets, any other change refreshes them with the changed tag. */
#define NqCLID_PROPERTIESWINDOW 225u

#define NqPRPWINM_SHOWSELECTION 225000 /* rebuild for the current selection; answers the gadget count */
#define NqPRPWINM_REFRESH                                                                                              \
    225001                         /* p3 changed tag (0 all): NEEDSUPDATE, then DOUPDATE where TRUE;
                                          answers how many gadgets were updated */
#define NqPRPWINM_GETGADGET 225002 /* p3 index: the gadget or NULL */

#define NqPRPWINA_Layer 225500
#define NqPRPWINA_UnitConverter 225501
#define NqPRPWINA_Animator 225502
#define NqPRPWINA_Window 225503      /* GET: the window the widgets are made in (NULL when empty) */
#define NqPRPWINA_GadgetCount 225504 /* GET */
#define NqPRPWINA_Channels 225505
#define NqPRPWINA_Materials 225506
#define NqPRPWINA_PostEffects 225507

NQ_EXTERN_C_END

#endif
