// Edge polylines and face meshes of a shape, and the enumeration that numbers them.
#include "plugins/objects/quarnex/QRXwireframes.h"

#include <BRepAdaptor_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <atomic>

#include "plugins/objects/quarnex/QRXshapetool.h"

// ---- the enumeration ----

QrxShapeTool::QrxShapeTool(const TopoDS_Shape &shape)
{
    if (shape.IsNull()) return;
    // A face met twice in the shape, say one shared by two solids, takes two numbers here, while
    // the map below holds each edge once, whatever its orientation.
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) faces_.push_back(TopoDS::Face(ex.Current()));
    // Edges that belong to no face are mapped too, with an empty list, so they also have a number.
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edges_);
}

TopoDS_Face QrxShapeTool::Face(int number) const
{
    // Numbers count from 1: face 1 is faces_[0], and 0 or a number past the end gives a null face.
    if (number < 1 || number > FaceCount()) return TopoDS_Face();
    return faces_[(size_t)number - 1];
}

bool QrxShapeTool::IsPlanar(const TopoDS_Face &face)
{
    if (face.IsNull()) return false;
    // False leaves out the face's own parameter bounds, which the surface type does not need.
    BRepAdaptor_Surface surface(face, false);
    return surface.GetType() == GeomAbs_Plane;
}

TopoDS_Edge QrxShapeTool::Edge(int number) const
{
    if (number < 1 || number > EdgeCount()) return TopoDS_Edge();
    return TopoDS::Edge(edges_.FindKey(number));
}

int QrxShapeTool::Neighbours(int number) const
{
    if (number < 1 || number > EdgeCount()) return 0;
    // A seam edge lists its one face twice, so a cylinder's seam answers 2.
    return edges_.FindFromIndex(number).Extent();
}

// ---- records ----

void QrxEdgeWire::Nullify()
{
    points.clear();
    points.shrink_to_fit();
    hilite = selected = 0;
    edge_number = 0;
    edge.Nullify();
}

// Leaves the edge handle null and keeps only its number, from which the copy onto a shape finds
// the edge again. The source must be another record, as this one is emptied first.
void QrxEdgeWire::Copy(const QrxEdgeWire &from)
{
    Nullify();
    points = from.points;
    hilite = from.hilite;
    selected = from.selected;
    edge_number = from.edge_number;
}

void QrxFaceMesh::Nullify()
{
    points.clear();
    points.shrink_to_fit();
    triangles.clear();
    triangles.shrink_to_fit();
    hilite = selected = 0;
    face_number = 0;
    face.Nullify();
}

void QrxFaceMesh::Copy(const QrxFaceMesh &from)
{
    Nullify();
    points = from.points;
    triangles = from.triangles;
    hilite = from.hilite;
    selected = from.selected;
    face_number = from.face_number;
}

unsigned long QrxWireframes::NextStamp()
{
    // One counter serves all objects and threads, so two calls get different stamps; the first is
    // 1.
    static std::atomic<unsigned long> last{0};
    return ++last;
}

void QrxWireframes::Touch() { stamp = NextStamp(); }

void QrxWireframes::NullifyWires()
{
    stamp = NextStamp();
    faces.clear();
    edges.clear();
}

// The flags change without a new stamp, here and in both resets.
void QrxWireframes::Hilit()
{
    for (auto &e : edges) e->hilite = 1;
    for (auto &f : faces) f->hilite = 1;
}

void QrxWireframes::ResetHilit()
{
    for (auto &e : edges) e->hilite = 0;
    for (auto &f : faces) f->hilite = 0;
}

void QrxWireframes::ResetSelected()
{
    for (auto &e : edges) e->selected = 0;
    for (auto &f : faces) f->selected = 0;
}

QrxEdgeWire *QrxWireframes::AddEdge()
{
    stamp = NextStamp();
    // Each record has its own allocation, so the returned pointer outlasts growth of the vector,
    // until the wires are nullified.
    edges.push_back(std::make_unique<QrxEdgeWire>());
    return edges.back().get();
}

QrxFaceMesh *QrxWireframes::AddFace()
{
    stamp = NextStamp();
    faces.push_back(std::make_unique<QrxFaceMesh>());
    return faces.back().get();
}

void QrxWireframes::Copy(const QrxWireframes &from)
{
    // Without this, NullifyWires would destroy the records about to be copied.
    if (&from == this) return;
    NullifyWires();
    edges.reserve(from.edges.size());
    for (const auto &e : from.edges) AddEdge()->Copy(*e);
    faces.reserve(from.faces.size());
    for (const auto &f : from.faces) AddFace()->Copy(*f);
}

// Relinks by number alone, so the shape must enumerate its faces and edges in the order that
// numbered the source.
void QrxWireframes::Copy(const QrxWireframes &from, const TopoDS_Shape &shape)
{
    Copy(from);
    const QrxShapeTool tool(shape);
    for (auto &f : faces) {
        f->face = tool.Face(f->face_number);
        // Number 7 on a shape of 6 faces becomes 0; the mesh itself stays.
        if (f->face.IsNull()) f->face_number = 0;
    }
    for (auto &e : edges) {
        e->edge = tool.Edge(e->edge_number);
        if (e->edge.IsNull()) e->edge_number = 0;
    }
}
