/*
 * The cube page "p3cube", the property page of cubes (152) and the base of pages of objects alike.
 * Its fields are mapped to the methods below: p1 the widget's event code, p3 the value record
 * (a check box's state).
 */
#ifndef NQ_PRIMGAD_P3CUBE_H
#define NQ_PRIMGAD_P3CUBE_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CUBEPROPGADGET 218u

#define NqPCUBGM_CPP0 218000
#define NqPCUBGM_CPP1 218001
#define NqPCUBGM_CPP2 218002
#define NqPCUBGM_CPP3 218003
#define NqPCUBGM_WIDTH 218004
#define NqPCUBGM_HEIGHT 218005
#define NqPCUBGM_DEPTH 218006
#define NqPCUBGM_INFINITE 218007
#define NqPCUBGM_UNCOV1 218008
#define NqPCUBGM_UNCOV2 218009
#define NqPCUBGM_ROUNDING 218010

/* Creation tag (NqBOOL, read at creation only): leave out the three switches. */
#define NqPCUBGA_HideCoveredOpts 218500

/* Nonzero when the class exists after the call. */
int NqRegisterCubepropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
