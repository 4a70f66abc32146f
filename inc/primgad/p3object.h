/*
 * Property gadgets of five geometric primitives, shown in the properties window when objects
 * of their class are selected: outline text ("p3outlin"), instance ("p3instnc"), input plane
 * ("p3iplane"), tube ("p3tube") and group ("p3group", display only).
 */
#ifndef NQ_PRIMGAD_P3OBJECT_H
#define NQ_PRIMGAD_P3OBJECT_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FONTPROPGADGET 677u
#define NqCLID_INSTANCEPROPGADGET 1596u
#define NqCLID_TUBEGADGET 1700u
#define NqCLID_IPLANEPROPGADGET 1721u
#define NqCLID_GROUPGADGET 2926u

/* font gadget: p3 string / int / NqFLOATGVAL * */
#define NqOFPGM_TEXT 677000
#define NqOFPGM_RENDER 677001
#define NqOFPGM_THICKNESS 677002

/* instance gadget: p3 int */
#define NqINSTANCEGM_NOMATRIX 1596000
#define NqINSTANCEGM_RENDERTIME 1596001

/* input plane gadget: p3 NqVECTGVAL * (origin), NqFLOATGVAL * (angles), int (current) */
#define NqIPLANEGM_ORIGIN 1721000
#define NqIPLANEGM_HEADING 1721001
#define NqIPLANEGM_PITCHING 1721002
#define NqIPLANEGM_BANKING 1721003
#define NqIPLANEGM_CURRENT 1721004

/* tube gadget: p3 the cycle position */
#define NqTUBEGADM_SETJOINTTYPE 1700000
#define NqTUBEGADM_SETTYPE 1700001

int NqRegisterFontPropGadgetClass(NqAPP *app);
int NqRegisterInstancePropGadgetClass(NqAPP *app);
int NqRegisterInputPlanePropGadgetClass(NqAPP *app);
int NqRegisterTubeGadgetClass(NqAPP *app);
int NqRegisterGroupGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
