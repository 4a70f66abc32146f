/*
 * QrxConvert: a B-rep shape to what the host draws and picks. Polylines along the shape's edges
 * and optional iso-lines on its faces, and for every face a triangle mesh with a unit normal at
 * each corner, appended to a QrxWireframes in the shape's own frame (every sub-shape's location
 * applied, the host object's matrix not). Each shape record owns one, whose settings are stored
 * with the shape.
 *
 * Deflections are relative (a coefficient times a bounding-box diagonal) unless DeflectionType
 * is not 0; shape coordinates are host coordinates times 1000, so the absolute deflection and the
 * box are in those units.
 *
 * Written on Open CASCADE 7.6: a surface adaptor is handled as Handle(BRepAdaptor_Surface) (7.6
 * has no BRepAdaptor_HSurface); the face and edge enumeration is our own (QrxShapeTool), as is
 * the walk over a face's boundary curves, since the library's are in its visualisation toolkit;
 * triangulations are read node by node (Node(i), Triangle(i), 1-based).
 */
#ifndef QRX_CONVERT_H
#define QRX_CONVERT_H

#include <Adaptor3d_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <NCollection_Array1.hxx>
#include <Poly_Connect.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>

class QrxFile;
class QrxWireframes;

/* The most iso-lines a count asks for on one face; a larger count draws this many. */
#define QRX_MAX_ISO_COUNT 1000

class QrxConvert {
  public:
    double UIsoCount = 0;
    double VIsoCount = 0;
    int SpareCount = 17;
    bool IsoOnPlanes = false;
    bool DrawFreeEdges = true;
    bool DrawSharedEdges = true;
    bool DrawLooseEdges = true;
    double AbsoluteDeflection = 0.1;
    int DeflectionType = 0;
    double ParameterLimit = 500.0;
    double DeflectionEdge = 0.001;
    double DeflectionFace = 0.001;
    double MeshAngle = 1.4;
    bool SpareFlag = false;

    QrxConvert() = default;
    QrxConvert(const QrxConvert &) = default;
    QrxConvert &operator=(const QrxConvert &) = default;
    virtual ~QrxConvert() = default;

    /* The settings' part of a shape record: 1 on success. A read takes only finite values, and
       positive deflections, angle and limit; another value leaves its setting as it was and the
       read answers 0 (the record stays in step). */
    virtual int FileBinWrite(QrxFile *f);
    virtual int FileBinRead(QrxFile *f);

    /* The chordal deflection for the curve over [u1, u2]. */
    double GetDeflection(Adaptor3d_Curve &curve, double u1, double u2);

    /* Curves: each appends at most one polyline. */
    void AddWire(QrxWireframes &wf, Adaptor3d_Curve &curve);
    void AddWire(QrxWireframes &wf, Adaptor3d_Curve &curve, double u1, double u2, int unused);
    void AddWire(QrxWireframes &wf, Adaptor3d_Curve &curve, double deflection, double limit);
    void AddWire(QrxWireframes &wf, Adaptor3d_Curve &curve, double deflection);
    void AddWire(QrxWireframes &wf, Adaptor3d_Curve &curve, double u1, double u2, double deflection);
    void AddWire(QrxWireframes &wf, Adaptor3d_Curve &curve, double deflection, const TopoDS_Edge &edge, int number);
    /* The iso-lines of one face, its adaptor restricted to the face. */
    void AddWire(QrxWireframes &wf, const Handle(BRepAdaptor_Surface) & face, bool drawU, bool drawV, double deflection,
                 int uCount, int vCount);
    /* The whole wireframe of a shape: iso-lines face by face, then the loose, free and shared
       edges. */
    void AddWire(QrxWireframes &wf, const TopoDS_Shape &shape);
    /* A mesh for every triangulated face; the shape carries no triangulation afterwards, unless
       `keep` (a shape drawn to be handed on: its next drawing at the same deflection reuses the
       triangulation). */
    void AddMesh(QrxWireframes &wf, const TopoDS_Shape &shape, bool keep = false);
    /* The normal of every node of the face's triangulation (indexed like its nodes). */
    void ComputeNormal(const TopoDS_Face &face, Poly_Connect &connect, NCollection_Array1<gp_Dir> &normals);

    /* The diagonal of the shape's box that relative deflections scale: 1e6 for an open box, at
       least 1e-7; a negative answer for a void box. */
    static double ShapeDiagonal(const TopoDS_Shape &shape);
};

/* The face's surface is a plane (a trimmed plane counts). */
bool IsPlanarFace(const TopoDS_Face &face);

#endif
