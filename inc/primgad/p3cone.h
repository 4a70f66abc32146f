/*
 * The cone page "p3cone", the property page of cones (173).
 * Its fields are mapped to the methods below: p1 the widget's event code, p3 the value record
 * (a check box's state).
 */
#ifndef NQ_PRIMGAD_P3CONE_H
#define NQ_PRIMGAD_P3CONE_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CONEPROPGADGET 205u

#define NqPCOGM_CCENTER 205000
#define NqPCOGM_CA 205001
#define NqPCOGM_CB 205002
#define NqPCOGM_CC 205003
#define NqPCOGM_CP 205004
#define NqPCOGM_CN 205005
#define NqPCOGM_CM 205006
#define NqPCOGM_CAS 205007
#define NqPCOGM_CAE 205008
#define NqPCOGM_SECTOR 205009
#define NqPCOGM_UNCOVER 205010
#define NqPCOGM_INFINITE 205011
#define NqPCOGM_LEN 205012
#define NqPCOGM_R1 205013
#define NqPCOGM_R2 205014

/* Nonzero when the class exists after the call. */
int NqRegisterConepropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
