/*
 * The host's NURBS-mesh interactors the mesh tool bar starts: the point-curve base 1468
 * ("nqianumespc": the direction a curve of the mesh is picked in), break 1469 (cuts the mesh
 * along the picked curve), sharpen 1470 (inserts a curve of the given multiplicity: 1 adds a
 * curve, a multiplicity of the order makes a crease) and set start 1702 (makes the picked
 * curve of a closed mesh its first). They keep the settings a tool bar gives them and answer
 * them on GET.
 */
#ifndef NQ_NQIA_NQIAMESH_H
#define NQ_NQIA_NQIAMESH_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IANUMESPC 1468u
#define NqCLID_IANUMESHBREAK 1469u
#define NqCLID_IANUMESHSHARPEN 1470u
#define NqCLID_IANUMESETSTART 1702u

#define NqIANUMESPCA_Direction 1468503          /* 0 U, 1 V, 2 the direction picked */
#define NqIANUMESHSHARPENA_Multiplicity 1470500 /* knot multiplicity of the inserted curve */

int NqRegisterIaNuMeshBreakClass(NqAPP *app);
int NqRegisterIaNuMeshSharpenClass(NqAPP *app);
int NqRegisterIaNuMeshSetStartClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
