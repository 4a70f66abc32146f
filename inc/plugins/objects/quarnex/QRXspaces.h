/*
 * Where the host's placements and Open CASCADE's locations meet. A shape object's host matrix
 * carries its placement, with 0.001 times its rotation: its geometry is in shape coordinates,
 * host coordinates times 1000. Every conversion between a host matrix and a gp_Trsf scales by
 * 1000.
 *
 * Open CASCADE 7.6: a shape's location must be rigid (TopoDS_Shape::Location refuses a scaled or
 * mirrored transform, and gp_Trsf::SetValues drops a non-uniform scale). Sync_NqDobj_2_TopoDS
 * therefore answers the shape in absolute space: the object's shape itself, located, when the
 * placement is rigid; otherwise a copy with the placement baked into its geometry
 * (BRepBuilderAPI_GTransform), the object's shape left as it was. Callers use what it answers.
 */
#ifndef QRX_SPACES_H
#define QRX_SPACES_H

#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include "core/nqmatrix.h"
#include "oops/nqtypes.h"

class QrxShape;

class QrxSpaces {
  public:
    /* gp_Trsf::SetValues with the upper three rows of M times 1000 (M's 3 x 3 must be a
       multiple of a rotation). */
    static void NqMatrixToTrsf(const NqMATRIX M, gp_Trsf &trsf);
    /* M's 3 x 3 = the vectorial part / 1000, column 3 = the translation / 1000. */
    static void TrsfToNqMatrix(const gp_Trsf &trsf, NqMATRIX M);
    /* The record of a shape object (its QRX3SHAPEA_Shape), NULL for another object. */
    static QrxShape *ShapeOf(NqOBJ *object);
    /* The shape in absolute space (above); a null shape for an object that has none or whose
       placement is no transform. */
    static TopoDS_Shape Sync_NqDobj_2_TopoDS(NqOBJ *object);
    /* The object's matrix set so that it is placed where its shape's location says: P^-1 T with
       T the location and P the parent level's matrix to absolute space (none at the top). The
       shape, or a null one when the object has none. */
    static TopoDS_Shape Sync_TopoDS_2_NqDobj(NqOBJ *object);
    /* The shape's location back to the identity. */
    static TopoDS_Shape Normalize_TopoDS(NqOBJ *object);
};

#endif
