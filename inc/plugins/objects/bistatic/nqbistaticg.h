/*
 * The bistatic object's gadgets, one panel hosted in three places:
 *   - the bistatic gadget 2991 ("nqbistaticg"): the confidence, length, radius and probability
 *     float fields and the receiver, transmitter and target vector fields of a bistatic object,
 *     each change leaving the panel through NqWGM_DOMAP;
 *   - the bistatic control gadget 2992 ("nqbistaticcg", a level tool gadget 1442): the selection
 *     tool bar of bistatic objects, writing the panel's edits into the selected objects;
 *   - the bistatic property gadget 2988 ("nqbistaticpg", a site page 3014): the same on the
 *     properties window;
 *   - the bistatic interactor gadget 2989 ("nqbistaticig"): the bistatic interactor's control-bar
 *     gadget, setting the interactor's confidence (NqBISTATICIAA_Width) through the recorder.
 * Every edit is recorded on "NqCurrentPrims" (lock, NqOLAYM_SETONSELECTEDA, release) or on
 * "NqCurrentInteractor"; a drag of a field is one undo step, closed also when the gadget goes.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICG_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BISTATICGADGET 2991u
#define NqCLID_BISTATICCONTROLGADGET 2992u
#define NqCLID_BISTATICPROPGADGET 2988u
#define NqCLID_BISTATICIAGADGET 2989u

#define NqBISTATICGA_Width 2991500       /* double *: the confidence field */
#define NqBISTATICGA_Length 2991501      /* double * */
#define NqBISTATICGA_Radius 2991502      /* double * */
#define NqBISTATICGA_Propability 2991503 /* double * */
#define NqBISTATICGA_Focus 2991504       /* NqVECTOR *: the receiver field */
#define NqBISTATICGA_Focus2 2991505      /* NqVECTOR *: the transmitter field */
#define NqBISTATICGA_Target 2991506      /* NqVECTOR *: the target field */
#define NqBISTATICGA_UnitConverter 2991507
/* Boolean: the component of the receiver, transmitter or target field whose value differs
   between the selected objects. */
#define NqBISTATICGA_FocusConflictX 2991508
#define NqBISTATICGA_FocusConflictY 2991509
#define NqBISTATICGA_FocusConflictZ 2991510
#define NqBISTATICGA_Focus2ConflictX 2991511
#define NqBISTATICGA_Focus2ConflictY 2991512
#define NqBISTATICGA_Focus2ConflictZ 2991513
#define NqBISTATICGA_TargetConflictX 2991514
#define NqBISTATICGA_TargetConflictY 2991515
#define NqBISTATICGA_TargetConflictZ 2991516

/* The panel's notifications of its fields, in field order. */
#define NqBISTATICGM_WIDTH 2991000
#define NqBISTATICGM_LENGTH 2991001
#define NqBISTATICGM_RADIUS 2991002
#define NqBISTATICGM_PROPABILITY 2991003
#define NqBISTATICGM_FOCUS 2991004
#define NqBISTATICGM_FOCUS2 2991005
#define NqBISTATICGM_TARGET 2991006

/* The hosts' methods the panel's changes come to. */
#define NqBISTATICCGM_EDIT 2992000
#define NqBISTATICPGM_EDIT 2988000
#define NqBISTATICIGM_EDIT 2989000

int NqRegisterBistaticGadgetClass(NqAPP *app);
int NqRegisterBistaticControlGadgetClass(NqAPP *app);
int NqRegisterBistaticPropGadgetClass(NqAPP *app);
int NqRegisterBistaticIaGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
