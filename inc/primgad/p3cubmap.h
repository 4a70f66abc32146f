/*
 * The cube mapping gadget "p3cubmap" (class 810, a subclass of the mapping gadget 241), the
 * property gadget of cube mappings (NqCLID_CUBEMAPPING 808): below the mapping gadget's widgets
 * it shows the projection kind, one material chooser per face of the box (they never list a
 * material library and offer no empty choice), the four control points and the box's width,
 * height and depth, on every selected cube mapping at once. A drag of a point or a size is one
 * undo step; the projection and the face materials write without a bracket.
 */
#ifndef NQ_PRIMGAD_P3CUBMAP_H
#define NQ_PRIMGAD_P3CUBMAP_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CUBEMAPPROPGADGET 810u

/* The methods its widgets are mapped to (p1 the event code, p3 the widget's value). */
#define NqPCUBMAPGM_SETPROJECTION 810000 /* int: the chosen button, NqCUBMAPPROJ_ */
#define NqPCUBMAPGM_SETMATFRONT 810001   /* the chooser's chosen label to the face */
#define NqPCUBMAPGM_SETMATBACK 810002
#define NqPCUBMAPGM_SETMATTOP 810003
#define NqPCUBMAPGM_SETMATBOTTOM 810004
#define NqPCUBMAPGM_SETMATLEFT 810005
#define NqPCUBMAPGM_SETMATRIGHT 810006
#define NqPCUBMAPGM_CPP0 810007 /* NqVECTGVAL * */
#define NqPCUBMAPGM_CPP1 810008
#define NqPCUBMAPGM_CPP2 810009
#define NqPCUBMAPGM_CPP3 810010
#define NqPCUBMAPGM_FILTERMATERIAL 810011 /* p3 a candidate: nonzero when the face choosers list it */
#define NqPCUBMAPGM_WIDTH 810012          /* NqFLOATGVAL * */
#define NqPCUBMAPGM_HEIGHT 810013
#define NqPCUBMAPGM_DEPTH 810014

/* Nonzero when the class exists after the call (the mapping gadget is registered first). */
int NqRegisterCubeMappingpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
