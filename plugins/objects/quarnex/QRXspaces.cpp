// Host placements and shape locations.
#include "plugins/objects/quarnex/QRXspaces.h"

#include <BRepBuilderAPI_GTransform.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <gp_GTrsf.hxx>

#include <cmath>

#include "nqobj/nqlevel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRXshape.h"

namespace {

// Moves placements between host objects and the location stored in their shapes. Shape geometry is
// 1000 times the size of host units, so a shape object that is only turned and moved has a host
// matrix whose 3 x 3 is a rotation divided by 1000. Sync_NqDobj_2_TopoDS carries the host
// placement to the shape, Sync_TopoDS_2_NqDobj carries it back, and Normalize_TopoDS clears the
// location once it has been used.
const double SHAPE_UNITS = 1000.0;

bool finite_matrix(const NqMATRIX M)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            if (!std::isfinite(M[r][c])) return false;
    return true;
}

// 1000 times M's 3 x 3 is a rotation: orthonormal columns, determinant +1.
bool rigid(const NqMATRIX M)
{
    double R[3][3];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) R[r][c] = SHAPE_UNITS * M[r][c];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            double dot = 0;
            for (int k = 0; k < 3; k++) dot += R[k][i] * R[k][j];
            // Column i times column j must be 1 for i == j and 0 otherwise; a first column of
            // (0.001, 0, 0) in M becomes (1, 0, 0) here and passes.
            if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > 1e-9) return false;
        }
    const double det = R[0][0] * (R[1][1] * R[2][2] - R[1][2] * R[2][1]) -
                       R[0][1] * (R[1][0] * R[2][2] - R[1][2] * R[2][0]) +
                       R[0][2] * (R[1][0] * R[2][1] - R[1][1] * R[2][0]);
    // A mirror such as diag(-1, 1, 1) passes the column test with determinant -1, and is turned
    // away here.
    return det > 0;
}

} // namespace

void QrxSpaces::NqMatrixToTrsf(const NqMATRIX M, gp_Trsf &trsf)
{
    const double k = SHAPE_UNITS;
    trsf.SetValues(k * M[0][0], k * M[0][1], k * M[0][2], k * M[0][3], k * M[1][0], k * M[1][1], k * M[1][2],
                   k * M[1][3], k * M[2][0], k * M[2][1], k * M[2][2], k * M[2][3]);
}

void QrxSpaces::TrsfToNqMatrix(const gp_Trsf &trsf, NqMATRIX M)
{
    const gp_Mat v = trsf.VectorialPart();
    const gp_XYZ t = trsf.TranslationPart();
    for (int r = 0; r < 3; r++) {
        // The library counts rows and columns from 1, the host from 0.
        for (int c = 0; c < 3; c++) M[r][c] = v(r + 1, c + 1) / SHAPE_UNITS;
        M[r][3] = t.Coord(r + 1) / SHAPE_UNITS;
    }
    M[3][0] = M[3][1] = M[3][2] = 0;
    M[3][3] = 1;
}

QrxShape *QrxSpaces::ShapeOf(NqOBJ *object)
{
    if (!object) return nullptr;
    QrxShape *record = nullptr;
    NqGetAttrs(object, QRX3SHAPEA_Shape, &record, NqTAG_END);
    return record;
}

TopoDS_Shape QrxSpaces::Sync_NqDobj_2_TopoDS(NqOBJ *object)
{
    QrxShape *record = ShapeOf(object);
    if (!record) return TopoDS_Shape();
    NqMATRIX M;
    NqMxIdentity(M);
    NqSendMsgA3(object, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    if (!finite_matrix(M)) return TopoDS_Shape();
    TopoDS_Shape &shape = *record->shape;
    try {
        if (rigid(M)) {
            gp_Trsf trsf;
            NqMatrixToTrsf(M, trsf);
            // This changes the object's own shape, not a copy. A caller that wants the placement
            // only for a moment has to call Normalize_TopoDS afterwards.
            shape.Location(TopLoc_Location(trsf));
            return shape;
        }
        // Scaled, sheared or mirrored: a copy in absolute space, the object's shape unchanged.
        gp_GTrsf g;
        for (int r = 0; r < 3; r++) {
            for (int c = 0; c < 3; c++) g.SetValue(r + 1, c + 1, SHAPE_UNITS * M[r][c]);
            g.SetValue(r + 1, 4, SHAPE_UNITS * M[r][3]);
        }
        g.SetForm();
        BRepBuilderAPI_GTransform baked(shape.Located(TopLoc_Location()), g, true);
        return baked.IsDone() ? baked.Shape() : TopoDS_Shape();
    } catch (const Standard_Failure &) {
        return TopoDS_Shape();
    }
}

TopoDS_Shape QrxSpaces::Sync_TopoDS_2_NqDobj(NqOBJ *object)
{
    QrxShape *record = ShapeOf(object);
    if (!record) return TopoDS_Shape();
    NqMATRIX T, P, Pinv, local;
    // T is the absolute placement. The object stores one relative to its parent, so the parent's
    // absolute matrix is taken out of it below.
    TrsfToNqMatrix(record->shape->Location().Transformation(), T);
    NqOBJ *parent = nullptr;
    NqGetAttrs(object, NqPRIMA_Parent, &parent, NqTAG_END);
    NqMxIdentity(P);
    if (parent) NqSendMsgA3(parent, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, P);
    // A parent matrix with no inverse counts as the identity, and the absolute placement is then
    // stored as the local one.
    if (!NqMxInvert(Pinv, P)) NqMxIdentity(Pinv);
    NqMxConcat(local, Pinv, T);
    NqSetAttrs(object, NqPRIMA_Matrix, local, NqTAG_END);
    return *record->shape;
}

TopoDS_Shape QrxSpaces::Normalize_TopoDS(NqOBJ *object)
{
    QrxShape *record = ShapeOf(object);
    if (!record) return TopoDS_Shape();
    record->shape->Location(TopLoc_Location());
    return *record->shape;
}
