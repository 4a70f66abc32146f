/*
 * The display and picking records of a shape: a polyline per edge (and per iso-line) and a
 * triangle mesh per face, each remembering the edge or face it came from by its 1-based number
 * in the shape's enumeration (QrxShapeTool) and by a handle to the sub-shape. They live in memory
 * only: QrxConvert rebuilds them from the shape after loading and after every change.
 *
 * A record's position in its list (1-based) is the number by which the shape object addresses
 * it, so the lists keep their order: new records go to the end.
 */
#ifndef QRX_WIREFRAMES_H
#define QRX_WIREFRAMES_H

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <memory>
#include <vector>

#include "core/nqvector.h"
#include "nqobj/nqtriset.h"

/* A polyline along an edge of the shape, or an iso-line on a face (edge number 0, null edge). */
class QrxEdgeWire {
  public:
    std::vector<NqVECTOR> points; /* in the shape's coordinates */
    unsigned char hilite = 0;
    unsigned char selected = 0;
    int edge_number = 0; /* 1-based in the shape's edge order; 0 for iso-lines */
    TopoDS_Edge edge;

    int Count() const { return (int)points.size(); }
    void Nullify();
    /* The points, flags and number of `from`; the edge stays null (QrxWireframes binds it). */
    void Copy(const QrxEdgeWire &from);
};

/* The triangles of one face, with a unit normal at each corner. */
class QrxFaceMesh {
  public:
    std::vector<NqVECTOR> points;        /* nodes, in the shape's coordinates */
    std::vector<NqTRISETFACE> triangles; /* 0-based node indices and the normals at them */
    unsigned char hilite = 0;
    unsigned char selected = 0;
    int face_number = 0; /* 1-based in the shape's face order; 0 when unbound */
    TopoDS_Face face;

    int PointCount() const { return (int)points.size(); }
    int TriangleCount() const { return (int)triangles.size(); }
    void Nullify();
    void Copy(const QrxFaceMesh &from);
};

class QrxWireframes {
  public:
    std::vector<std::unique_ptr<QrxEdgeWire>> edges;
    std::vector<std::unique_ptr<QrxFaceMesh>> faces;

    QrxWireframes() = default;
    virtual ~QrxWireframes() = default;
    QrxWireframes(const QrxWireframes &) = delete;
    QrxWireframes &operator=(const QrxWireframes &) = delete;

    void NullifyWires();
    void Hilit();
    void ResetHilit();
    void ResetSelected();
    /* Copies of every record of `from`, in order; sub-shapes null. */
    void Copy(const QrxWireframes &from);
    /* The same, then each copy bound to the edge or face of `shape` with its number; a number
       the shape does not have becomes 0. */
    void Copy(const QrxWireframes &from, const TopoDS_Shape &shape);

    QrxEdgeWire *AddEdge();
    QrxFaceMesh *AddFace();

    /* A number no state of any wireframes had before: new with every change of the lists
       (AddEdge, AddFace, NullifyWires, Copy) and with Touch. A record's points and triangles
       are filled after it is added and not edited in place afterwards; code that does edit them
       calls Touch (the shape object's render sets are made again on a new stamp). */
    unsigned long Stamp() const { return stamp; }
    void Touch();

  private:
    unsigned long stamp = NextStamp();
    static unsigned long NextStamp();
};

#endif
