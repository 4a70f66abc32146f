/*
 * The knot wire gadget "p3knowir" (class 1525), installed for NURBS (130): whether the knots
 * of NURBS curves are drawn. A wire-option gadget (type NqPRPGADT_WIRE) writes its option to all selected objects of its
 * layer and shows the selection's common value (or a conflict mark). Widget methods get p1 the
 * widget's event code and p3 its value (the check box state).
 */
#ifndef NQ_PRIMGAD_P3KNOWIR_H
#define NQ_PRIMGAD_P3KNOWIR_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_KNOTWIREGADGET 1525u

/* Object class the gadget is installed for (not in every host). */
#ifndef NqCLID_NURBS
#define NqCLID_NURBS 130u
#endif

/* Wire option of the edited objects. */
#define NqNUA_DrawKnots 130522

/* Widget method. */
#define NqKNOTWIREPROPGM_KNOT 1525000

/* Nonzero when the class exists after the call. */
int NqRegisterKnotWireGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
