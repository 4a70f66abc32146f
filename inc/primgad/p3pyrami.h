/*
 * The pyramid page "p3pyrami", the property page of pyramids (155).
 * Its fields are mapped to the methods below: p1 the widget's event code, p3 the value record
 * (a check box's state).
 */
#ifndef NQ_PRIMGAD_P3PYRAMI_H
#define NQ_PRIMGAD_P3PYRAMI_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PYRAMIDPROPGADGET 239u

#define NqPGPYRM_CPP0 239000
#define NqPGPYRM_CPP1 239001
#define NqPGPYRM_CPP2 239002
#define NqPGPYRM_CPP3 239003
#define NqPGPYRM_WIDTH 239004
#define NqPGPYRM_HEIGHT 239005
#define NqPGPYRM_DEPTH 239006
#define NqPGPYRM_INFINITE 239007
#define NqPGPYRM_NOFLOOR 239008

/* Nonzero when the class exists after the call. */
int NqRegisterPyramidpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
