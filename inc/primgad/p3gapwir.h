/*
 * The gap wire gadget "p3gapwir" (class 1523), installed for cubes, pyramids, cylinders,
 * cones, ellipsoid segments and hyperboloids: whether the wires of the covers closing gaps are
 * drawn. A wire-option gadget (type NqPRPGADT_WIRE) writes its option to all selected objects of its
 * layer and shows the selection's common value (or a conflict mark). Widget methods get p1 the
 * widget's event code and p3 its value (the check box state).
 */
#ifndef NQ_PRIMGAD_P3GAPWIR_H
#define NQ_PRIMGAD_P3GAPWIR_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GAPWIREGADGET 1523u

/* Object classes the gadget is installed for (not all of them exist in every host). */
#ifndef NqCLID_CUBE
#define NqCLID_CUBE 152u
#endif
#ifndef NqCLID_PYRAMID
#define NqCLID_PYRAMID 155u
#endif
#ifndef NqCLID_CUTPYRAMID
#define NqCLID_CUTPYRAMID 156u
#endif
#ifndef NqCLID_CYLINDER
#define NqCLID_CYLINDER 172u
#endif
#ifndef NqCLID_CONE
#define NqCLID_CONE 173u
#endif
#ifndef NqCLID_CUTCONE
#define NqCLID_CUTCONE 175u
#endif
#ifndef NqCLID_HYPERBOLOID
#define NqCLID_HYPERBOLOID 177u
#endif
#ifndef NqCLID_ELLIPSOIDSEGMENT
#define NqCLID_ELLIPSOIDSEGMENT 179u
#endif

/* Wire option of the edited objects. */
#define NqPRIMA_RenderCovers 141253

/* Widget method. */
#define NqGAPWIREPROPGM_GAP 1523000

/* Nonzero when the class exists after the call. */
int NqRegisterGapWireGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
