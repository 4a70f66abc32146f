/*
 * The hyperboloid page "p3hyperb", the property page of hyperboloids (177).
 * Its fields are mapped to the methods below: p1 the widget's event code, p3 the value record
 * (a check box's state).
 */
#ifndef NQ_PRIMGAD_P3HYPERB_H
#define NQ_PRIMGAD_P3HYPERB_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_HYPERBOLOIDPROPGADGET 238u

#define NqPHYPGM_CCENTER 238000
#define NqPHYPGM_CA 238001
#define NqPHYPGM_CB 238002
#define NqPHYPGM_CC 238003
#define NqPHYPGM_CP1 238004
#define NqPHYPGM_CN1 238005
#define NqPHYPGM_CM1 238006
#define NqPHYPGM_CAS 238007
#define NqPHYPGM_CAE 238008
#define NqPHYPGM_CP2 238009
#define NqPHYPGM_CN2 238010
#define NqPHYPGM_CM2 238011
#define NqPHYPGM_SECTOR 238012
#define NqPHYPGM_INFINITE 238013
#define NqPHYPGM_UNCOVER1 238014
#define NqPHYPGM_UNCOVER2 238015
#define NqPHYPGM_R1 238016
#define NqPHYPGM_R2 238017
#define NqPHYPGM_ANGLE1 238018
#define NqPHYPGM_ANGLE2 238019
#define NqPHYPGM_LEN 238020

/* Nonzero when the class exists after the call. */
int NqRegisterHyperboloidpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
