// A shape's display: the plug-in's meshes with their normals and its edge polylines, against
// Open CASCADE meshing the shape at the same deflection, a plain loop over the triangulation's
// nodes and triangles and a quasi-uniform discretisation of every edge, in the same run.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>
#include <gp_Ax2.hxx>

#include <vector>

#include "../bench_ratio.h"
#include "plugins/objects/quarnex/QRXconvert.h"
#include "plugins/objects/quarnex/QRXwireframes.h"

namespace {

TopoDS_Shape shape_of(int kind)
{
    switch (kind) {
    case 0: return BRepPrimAPI_MakeSphere(50000).Shape();
    case 1: return BRepPrimAPI_MakeTorus(40000, 12000).Shape();
    default: {
        const TopoDS_Shape box = BRepPrimAPI_MakeBox(60000, 60000, 60000).Shape();
        const TopoDS_Shape hole =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30000, 30000, -1), gp_Dir(0, 0, 1)), 20000, 60002).Shape();
        return BRepAlgoAPI_Cut(box, hole).Shape();
    }
    }
}

// The plug-in's display of the shape, as a shape record rebuilds it.
void BM_Display(benchmark::State &state)
{
    const TopoDS_Shape shape = shape_of((int)state.range(0));
    QrxConvert convert;
    size_t items = 0;
    for (auto _ : state) {
        QrxWireframes wf;
        convert.AddMesh(wf, shape);
        convert.AddWire(wf, shape);
        items = wf.faces.size() + wf.edges.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["records"] = (double)items;
}

// Open CASCADE alone: the mesh at the same deflection, its nodes and triangles copied out, every
// edge discretised, the mesh removed again.
void BM_Baseline(benchmark::State &state)
{
    const TopoDS_Shape shape = shape_of((int)state.range(0));
    QrxConvert convert;
    const double diagonal = QrxConvert::ShapeDiagonal(shape);
    const double mesh_deflection = diagonal * convert.DeflectionFace,
                 edge_deflection = diagonal * convert.DeflectionEdge;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    for (auto _ : state) {
        BRepMesh_IncrementalMesh(shape, mesh_deflection, false, convert.MeshAngle, false);
        std::vector<NqVECTOR> points;
        std::vector<NqTRISETFACE> triangles;
        for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
            TopLoc_Location loc;
            const Handle(Poly_Triangulation) &tri = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
            if (tri.IsNull()) continue;
            points.resize((size_t)tri->NbNodes());
            for (int i = 1; i <= tri->NbNodes(); i++) {
                const gp_Pnt p = tri->Node(i).Transformed(loc.Transformation());
                points[(size_t)i - 1] = {p.X(), p.Y(), p.Z()};
            }
            triangles.resize((size_t)tri->NbTriangles());
            for (int t = 1; t <= tri->NbTriangles(); t++) {
                int a, b, c;
                tri->Triangle(t).Get(a, b, c);
                triangles[(size_t)t - 1].vertexind[0] = a - 1;
                triangles[(size_t)t - 1].vertexind[1] = b - 1;
                triangles[(size_t)t - 1].vertexind[2] = c - 1;
            }
            benchmark::DoNotOptimize(triangles.data());
        }
        for (int i = 1; i <= edges.Extent(); i++) {
            const TopoDS_Edge &edge = TopoDS::Edge(edges(i));
            TopLoc_Location loc;
            double f, l;
            if (BRep_Tool::Curve(edge, loc, f, l).IsNull()) continue;
            BRepAdaptor_Curve curve(edge);
            GCPnts_QuasiUniformDeflection d(curve, edge_deflection, curve.FirstParameter(), curve.LastParameter());
            benchmark::DoNotOptimize(d.NbPoints());
        }
        BRepTools::Clean(shape);
    }
}

BENCHMARK(BM_Display)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(
        argc, argv,
        {{"BM_Display/0", "BM_Baseline/0"}, {"BM_Display/1", "BM_Baseline/1"}, {"BM_Display/2", "BM_Baseline/2"}});
    return 0;
}
