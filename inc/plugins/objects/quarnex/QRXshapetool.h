/*
 * The enumeration of a shape's faces and edges that numbers the display records: faces in the
 * order a face explorer visits them in (the one the meshes are numbered by), edges in the order of the edge-to-face map of the
 * shape (TopExp::MapShapesAndAncestors), each edge with the faces it bounds. A seam edge, twice
 * in its face, counts as bounding two faces (a shared edge); an edge of no face (a loose edge)
 * bounds none. The tessellation numbers its records with it and a copy binds them back through
 * it, so the numbers always agree.
 */
#ifndef QRX_SHAPETOOL_H
#define QRX_SHAPETOOL_H

#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

class QrxShapeTool {
  public:
    explicit QrxShapeTool(const TopoDS_Shape &shape);

    int FaceCount() const { return (int)faces_.size(); }
    /* 1-based; null past the end. */
    TopoDS_Face Face(int number) const;
    /* The face's surface is a plane (through its adaptor: a trimmed plane counts). */
    static bool IsPlanar(const TopoDS_Face &face);

    int EdgeCount() const { return edges_.Extent(); }
    /* 1-based; null past the end. */
    TopoDS_Edge Edge(int number) const;
    /* How many faces the edge of that number bounds (a seam counts twice in its face). */
    int Neighbours(int number) const;

  private:
    std::vector<TopoDS_Face> faces_; /* as the explorer visits them, a face met twice twice */
    TopTools_IndexedDataMapOfShapeListOfShape edges_;
};

#endif
