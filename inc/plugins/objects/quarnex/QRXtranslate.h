/*
 * QrxTranslate: host geometry into Open CASCADE shapes and shapes back into host triangle sets.
 * Static functions and four counters only.
 *
 * Units: shape space is host space times 1000 (control points and the translation of a
 * placement are multiplied by 1000, the rotation is taken unchanged).
 *
 * Paths by class: a NURBS curve (130) becomes a compound of straight edges (order 2) or one
 * B-spline edge; a NURBS mesh (128) a shell of one B-spline face; a shape object (2297) a deep
 * copy of its shape; anything else a compound of one-face shells, one per NURBS mesh the host
 * makes from it (createMesh, with the patches of a subdivision surface merged where the host can
 * join them exactly). A curve's or mesh's placement becomes the shape's location; a scaled,
 * sheared or mirrored placement (which a location cannot carry) is baked into the geometry and
 * only its translation located.
 *
 * Knots: the host keeps Count + Order knots for a direction whether it is closed or not (a closed
 * one's default knots are 0, 1, 2, ...). A closed direction reads its first Count knots and is
 * closed with knot Count, the end of its period, carrying the first knot's multiplicity; knots
 * are compressed by exact comparison of neighbours.
 *
 * Every function answers 1 on success and 0 for a NULL object, an object of another class than
 * the path takes, a conversion that failed or a progress object that asked to stop. Input that
 * Open CASCADE would refuse or crash on (counts below the order, orders below 2, missing arrays,
 * points or knots that are not finite, weights not above 0, falling knots, a placement that is no
 * transform) is refused before it reaches the library; whatever the library still raises ends as
 * a failed conversion, reported through the error channel, never past these functions.
 */
#ifndef QRX_TRANSLATE_H
#define QRX_TRANSLATE_H

#include <TopoDS_Shape.hxx>

#include "core/nqmatrix.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"

/* The record the host hands back to the enumeration callbacks (fields in this order). */
struct nqenumdata {
    NqOBJ *progress; /* a progress object (247) or NULL */
    NqLIST *out;     /* receives the finished meshes */
    NqLIST patches;  /* meshes made from render patches, in the order they came */
    int density_u;
    int density_v;
    int current; /* progress steps done; advanced once per patch */
    int total;   /* progress steps of the export */
};

/* One mesh while patches are merged. */
struct QrxMeshBox {
    NqNODE node;
    NqOBJ *mesh; /* a NURBS mesh holding one reference */
    int count_u, count_v;
    double minx, maxx, miny, maxy, minz, maxz; /* absolute space, widened by the margin */
};

class QrxTranslate {
  public:
    static int total;     /* progress steps of the current export */
    static int current;   /* steps done so far */
    static int density_u; /* sampling densities of the host's Bezier meshes */
    static int density_v;

    /* The merge tolerance, the first merge threshold and the margin of the boxes. */
    static constexpr double kMergeTolerance = 1e-5;
    static constexpr double kFirstThreshold = 0.9;
    static constexpr double kBoxMargin = 1e-8;

    static int ToShape_from_NqD(void *obj, TopoDS_Shape &shape, void *progress);
    static int ToShape_from_NqDnumesh(void *obj, TopoDS_Shape &shape);
    static int ToShape_from_NqDnurbs(void *obj, TopoDS_Shape &shape);
    static int ToShape_from_NqDqrxshape(void *obj, TopoDS_Shape &shape);
    static int ToShape_from_NqDGeneric(void *obj, TopoDS_Shape &shape, void *progress);
    /* A new shape object (not inserted, no reference) holding the converted shape, whose
       location still carries the source's absolute placement; NULL on failure. */
    static void *ToQRX3SHAPE_from_NqD(void *obj, void *progress);
    /* A new triangle set (not inserted, no reference) of a shape object's face meshes, in host
       units; NULL for another object or one without display data. */
    static void *FromQRX3SHAPE_to_Triset(void *obj);

    /* Places `shape` by the matrix M (host units): the location, or for a placement a location
       cannot carry, the linear part baked into the geometry and the translation located.
       false (shape untouched) when M is no transform. */
    static bool Place(TopoDS_Shape &shape, const NqMATRIX M);

    static void setDensity(int u, int v);
    static void beginExport(void *root, void *progress);
    static void endExport(void *root, void *progress);
    /* Appends the NURBS meshes of obj to out, each holding one reference the caller releases;
       0 when the progress object asked to stop. */
    static int createMesh(NqLIST *out, void *obj, void *progress);
    /* The merging passes over `patches` (meshes holding one reference each), into out; 0 (every
       mesh released, nothing handed on) when the progress object asked to stop. */
    static int mergeMeshes(NqLIST *out, NqLIST *patches, NqOBJ *progress);
    /* The progress weight of one primitive in an export: FaceCount x 4^Quality for a
       subdivision surface (at most INT_MAX), 1 for anything else. */
    static int Weight(NqOBJ *prim);
    /* faces x 4^quality, truncated toward zero, at most INT_MAX (0 for nothing to count). */
    static int WeightOf(double faces, int quality);
};

/* The order-2 case of a NURBS curve: a compound of straight edges; 0 for another order or a
   degenerate segment, the output untouched. */
int ToShape_from_NqDnurbs_segment(void *obj, TopoDS_Shape &shape);

/* The callback of NqSUBDIVM_RENDERPATCHES: one NURBS mesh per render patch (classes 719, 1508
   and 440), added to data's patches with one reference; NULL for another class or a stop. */
extern "C" NqOBJ *NqPatchCallback(int clid, nqenumdata *data, NqTAG *tags);

#endif
