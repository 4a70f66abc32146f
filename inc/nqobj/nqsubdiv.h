/*
 * The host's subdivision surface (1235, "nqsubdiv", a primitive): a mesh of polygonal faces over
 * a point array, with one texture coordinate per point.
 *
 * Creation and SET copy what they are given: NqSUBDIVA_PointCount points from NqSUBDIVA_Points
 * (and as many UV triples from NqSUBDIVA_PointwiseUVCoords), NqSUBDIVA_FaceCount faces from
 * NqSUBDIVA_Faces with their vertex-index runs (and their edge sharpness and rounding, one value
 * per vertex, when given); the counts in the same list are taken first, whatever their place. The
 * caller keeps its arrays and may free them at once. A face that names a point outside the point
 * array is refused (the whole SET is then reported and keeps the old mesh). GET answers the
 * object's own arrays, valid until the next change.
 */
#ifndef NQ_NQOBJ_NQSUBDIV_H
#define NQ_NQOBJ_NQSUBDIV_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_SUBDIVISION
#define NqCLID_SUBDIVISION 1235u
#endif

/* attributes */
#define NqSUBDIVA_PointCount 1235500
#define NqSUBDIVA_Points 1235501 /* NqVECTOR *: PointCount points (object space) */
#define NqSUBDIVA_FaceCount 1235502
#define NqSUBDIVA_Faces 1235503             /* NqSUBDIVFACE *: FaceCount faces */
#define NqSUBDIVA_Type 1235504              /* NqSUBDIVTYPE_... */
#define NqSUBDIVA_WrapU 1235519             /* boolean */
#define NqSUBDIVA_WrapV 1235520             /* boolean */
#define NqSUBDIVA_PointwiseUVCoords 1235553 /* NqVECTOR *: one (u, v, w) per point, or NULL */
#define NqSUBDIVA_PhongShade 1235581        /* boolean */
#define NqSUBDIVA_MaterialRendering 1235590 /* NqSDSMATREN_... */

#define NqSUBDIVTYPE_SMOOTH 0
#define NqSUBDIVTYPE_SMOOTHBILINEAR 1
#define NqSUBDIVTYPE_SMOOTHTRIANGLE 2
#define NqSUBDIVTYPE_POLYGONAL 3

#define NqSDSMATREN_SINGLE 0 /* one material for the whole surface */

/* One face: vcount vertices, their indices into the point array in order around the face. The
   sharpness and rounding of the edge that starts at each vertex may be NULL; materials and
   face_id are the caller's and are kept as given. */
typedef struct nqsubdivface {
    NqINT vcount;
    NqINT *vertexindices;
    NqFLOAT *sharpness;
    NqFLOAT *rounding;
    void *materials;
    NqINT face_id;
} NqSUBDIVFACE;

int NqRegisterSubdivisionClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
