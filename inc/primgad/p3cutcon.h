/*
 * The cut-cone page "p3cutcon", the property page of cut cones (175).
 * Its fields are mapped to the methods below: p1 the widget's event code, p3 the value record
 * (a check box's state).
 */
#ifndef NQ_PRIMGAD_P3CUTCON_H
#define NQ_PRIMGAD_P3CUTCON_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CUTCONEPROPGADGET 206u

#define NqPCCGM_CCENTER 206000
#define NqPCCGM_CA 206001
#define NqPCCGM_CB 206002
#define NqPCCGM_CC 206003
#define NqPCCGM_CP1 206004
#define NqPCCGM_CN1 206005
#define NqPCCGM_CM1 206006
#define NqPCCGM_CAS 206007
#define NqPCCGM_CAE 206008
#define NqPCCGM_CP2 206009
#define NqPCCGM_CN2 206010
#define NqPCCGM_CM2 206011
#define NqPCCGM_SECTOR 206012
#define NqPCCGM_INFINITE 206013
#define NqPCCGM_UNCOVER1 206014
#define NqPCCGM_UNCOVER2 206015
#define NqPCCGM_R1 206016
#define NqPCCGM_R2 206017
#define NqPCCGM_R3 206018
#define NqPCCGM_R4 206019
#define NqPCCGM_LEN 206020

/* Nonzero when the class exists after the call. */
int NqRegisterCutconepropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
