/*
 * The cut-pyramid page "p3cutpyr", the property page of cut pyramids (156).
 * Its fields are mapped to the methods below: p1 the widget's event code, p3 the value record
 * (a check box's state).
 */
#ifndef NQ_PRIMGAD_P3CUTPYR_H
#define NQ_PRIMGAD_P3CUTPYR_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CUTPYRAMIDPROPGADGET 212u

#define NqPCPGM_CPP0 212000
#define NqPCPGM_CPP1 212001
#define NqPCPGM_CPP2 212002
#define NqPCPGM_CPP3 212003
#define NqPCPGM_CPP4 212004
#define NqPCPGM_CPP5 212005
#define NqPCPGM_UNCOVER1 212006
#define NqPCPGM_UNCOVER2 212007
#define NqPCPGM_W1 212008
#define NqPCPGM_W2 212009
#define NqPCPGM_H1 212010
#define NqPCPGM_H2 212011
#define NqPCPGM_DEPTH 212012

/* Nonzero when the class exists after the call. */
int NqRegisterCutpyramidpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
