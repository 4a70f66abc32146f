/*
 * The NURBS wire gadget "p3nrbwir" (class 708), installed for NURBS (130), NURBS meshes (128)
 * and subdivision objects (1235): when the control polygon is drawn. A wire-option gadget (type NqPRPGADT_WIRE) writes its option to all selected objects of its
 * layer and shows the selection's common value (or a conflict mark). Widget methods get p1 the
 * widget's event code and p3 its value (the cycle
 * position).
 */
#ifndef NQ_PRIMGAD_P3NRBWIR_H
#define NQ_PRIMGAD_P3NRBWIR_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBSWIREGADGET 708u

/* Object classes the gadget is installed for (not all of them exist in every host). */
#ifndef NqCLID_NUMESH
#define NqCLID_NUMESH 128u
#endif
#ifndef NqCLID_NURBS
#define NqCLID_NURBS 130u
#endif
#ifndef NqCLID_SUBDIVISION
#define NqCLID_SUBDIVISION 1235u
#endif

/* Wire option of the edited objects. */
#define NqPRIMA_RenderControlPoly 141247 /* 0 when editing, 1 always, 2 never */

/* Widget method. */
#define NqNURBSWIREPROPGM_CTRLPOLY 708000

/* Nonzero when the class exists after the call. */
int NqRegisterNurbsWireGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
