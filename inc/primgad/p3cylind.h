/*
 * The cylinder page "p3cylind", the property page of cylinders (172).
 * Its fields are mapped to the methods below: p1 the widget's event code, p3 the value record
 * (a check box's state).
 */
#ifndef NQ_PRIMGAD_P3CYLIND_H
#define NQ_PRIMGAD_P3CYLIND_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CYLINDERPROPGADGET 210u

#define NqPCYGM_CCENTER 210000
#define NqPCYGM_CA 210001
#define NqPCYGM_CB 210002
#define NqPCYGM_CC 210003
#define NqPCYGM_CP1 210004
#define NqPCYGM_CN1 210005
#define NqPCYGM_CM1 210006
#define NqPCYGM_CAS 210007
#define NqPCYGM_CAE 210008
#define NqPCYGM_CAS3D 210009
#define NqPCYGM_CAE3D 210010
#define NqPCYGM_CP2 210011
#define NqPCYGM_CN2 210012
#define NqPCYGM_CM2 210013
#define NqPCYGM_LEN 210014
#define NqPCYGM_ALEN 210015
#define NqPCYGM_BLEN 210016
#define NqPCYGM_SECTOR 210017
#define NqPCYGM_INFINITE 210018
#define NqPCYGM_UNCOVER1 210019
#define NqPCYGM_UNCOVER2 210020

/* Nonzero when the class exists after the call. */
int NqRegisterCylinderpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
