/*
 * The ellipse page "p3ellips", the property page of ellipses (159).
 * Its fields are mapped to the methods below: p1 the widget's event code, p3 the value record
 * (a check box's state).
 */
#ifndef NQ_PRIMGAD_P3ELLIPS_H
#define NQ_PRIMGAD_P3ELLIPS_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ELLIPSEPROPGADGET 236u

#define NqPELGM_CCENTER 236000
#define NqPELGM_CA 236001
#define NqPELGM_CB 236002
#define NqPELGM_CAS 236003
#define NqPELGM_CAE 236004
#define NqPELGM_CALEN 236005
#define NqPELGM_CBLEN 236006
#define NqPELGM_SECTOR 236007
#define NqPELGM_INFINITE 236008

/* Nonzero when the class exists after the call. */
int NqRegisterEllipsepropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
