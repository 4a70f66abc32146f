/*
 * The ellipsoid-segment page "p3ellseg", the property page of ellipsoid segments (179).
 * Its fields are mapped to the methods below: p1 the widget's event code, p3 the value record
 * (a check box's state).
 */
#ifndef NQ_PRIMGAD_P3ELLSEG_H
#define NQ_PRIMGAD_P3ELLSEG_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ELLIPSOIDSEGMENTPROPGADGET 237u

#define NqPESEGM_CCENTER 237000
#define NqPESEGM_CA 237001
#define NqPESEGM_CB 237002
#define NqPESEGM_CC 237003
#define NqPESEGM_CP1 237004
#define NqPESEGM_CN1 237005
#define NqPESEGM_CM1 237006
#define NqPESEGM_CAS 237007
#define NqPESEGM_CAE 237008
#define NqPESEGM_CP2 237009
#define NqPESEGM_CN2 237010
#define NqPESEGM_CM2 237011
#define NqPESEGM_SECTOR 237012
#define NqPESEGM_AXISLEN 237013
#define NqPESEGM_UNCOVER1 237014
#define NqPESEGM_UNCOVER2 237015
#define NqPESEGM_LENGTHA 237016
#define NqPESEGM_LENGTHB 237017
#define NqPESEGM_LENGTHC 237018

/* Nonzero when the class exists after the call. */
int NqRegisterEllipsoidsegmentpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
