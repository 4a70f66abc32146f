/*
 * The rectangle page "p3rect", the property page of rectangles (151).
 * Its fields are mapped to the methods below: p1 the widget's event code, p3 the value record
 * (a check box's state).
 */
#ifndef NQ_PRIMGAD_P3RECT_H
#define NQ_PRIMGAD_P3RECT_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RECTPROPGADGET 240u

#define NqPREGM_CPP0 240000
#define NqPREGM_CPP1 240001
#define NqPREGM_CPP2 240002
#define NqPREGM_WIDTH 240003
#define NqPREGM_HEIGHT 240004
#define NqPREGM_INFINITE 240005

/* Nonzero when the class exists after the call. */
int NqRegisterRectpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
