/*
 * The constructor gadgets of the host's constructor objects, all derived from the constructor
 * gadget (class 1781): path level, move, bend, rotation, group and lattice. Each registration
 * answers nonzero when the class exists after the call. The lattice gadget's registration binds
 * it to no object class: whoever wants it for lattices installs class 2741 for class 320.
 */
#ifndef NQ_PRIMGAD_P3COFAMILY_H
#define NQ_PRIMGAD_P3COFAMILY_H

#include "primgad/p3constructor.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PATHLEVELGADGET 782u
#define NqCLID_MOVECONSTRUCTORGADGET 1813u
#define NqCLID_BENDCONSTRUCTORGADGET 1783u
#define NqCLID_ROTCONSTRUCTORGADGET 1798u
#define NqCLID_GROUPCONSTRUCTORGADGET 1920u
#define NqCLID_LATTICEPROPGAD 2741u

/* The path level objects the path-level gadget edits. */
#define NqCLID_PATHLEVEL 781u
#define NqPALA_Type 781500 /* 0 no banking, 1 by curvature, 2 cumulative, 3 aeroplane, 4 no rotation */
#define NqPALA_ConstantSpeed 781501

/* The transformation of a primitive: the move, bend and rotation gadgets show it. */
#define NqPRIMM_TRANSFORM 140081

/* Unit types of the value widgets. */
#define NqUNIU_DISTANCE 0
#define NqUNIU_ANGLE 1

/* Methods the widgets are mapped to: p1 event, p2 widget, p3 value. */
#define NqPALGM_SETTYPE 782000
#define NqPALGM_SETCONSTANTSPEED 782001
#define NqMOVECONSTRUCTORGADM_SETDELTA 1813002
#define NqBENDCONSTRUCTORGADM_SETORIGIN 1783000
#define NqBENDCONSTRUCTORGADM_SETCURRORIGIN 1783001
#define NqBENDCONSTRUCTORGADM_SETFROM 1783002
#define NqBENDCONSTRUCTORGADM_SETTO 1783003
#define NqBENDCONSTRUCTORGADM_SETANGLE 1783004
#define NqROTCONSTRUCTORGADM_SETANGLE 1798002
#define NqCOGROUPGM_WEIGHT 1920000
#define NqLATPGM_SETCOUNTU 2741000
#define NqLATPGM_SETCOUNTV 2741001
#define NqLATPGM_SETCOUNTW 2741002

int NqRegisterPathLevelGadgetClass(NqAPP *app);
int NqRegisterMoveConstructorGadgetClass(NqAPP *app);
int NqRegisterBendConstructorGadgetClass(NqAPP *app);
int NqRegisterRotConstructorGadgetClass(NqAPP *app);
int NqRegisterGroupConstructorGadgetClass(NqAPP *app);
int NqRegisterLatticePropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
