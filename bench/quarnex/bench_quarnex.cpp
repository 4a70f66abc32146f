// A shape's display: the plug-in's meshes with their normals and its edge polylines, against
// Open CASCADE meshing the shape at the same deflection, a plain loop over the triangulation's
// nodes and triangles and a quasi-uniform discretisation of every edge, in the same run.
//
// A shape object of 2,000 face meshes rendered through NqPRIMM_RENDERSURFACES (a triangle set
// per face) against one triangle set holding the same triangles: into the host's recording base
// renderer (argument 0) and into its ray engine (argument 1), which stores every surface it is
// given.
//
// A subdivision surface of 100 faces (a 10 x 10 grid, gently curved) at quality 3, 6,400 render
// patches, converted into a shape with its patches merged into larger meshes, against the same
// patches converted one face each without merging; both print their face counts.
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

#include <stdlib.h>

#include <vector>

#include "../bench_ratio.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqfrengine.h"
#include "nqraytr/nqrender.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXconvert.h"
#include "plugins/objects/quarnex/QRXtranslate.h"
#include "plugins/objects/quarnex/QRXwireframes.h"
#include "nqobj/nqsubdiv.h"
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

namespace {

// Runs three separate comparisons, each with one source of input for both of its sides. shape_of
// feeds BM_Display and BM_Baseline, which work on bare shapes and need no application. fill_faces
// gives the shape object and the single triangle set the same 36,000 triangles, and render_into is
// the timed loop for both. grid_surface supplies the two patch benchmarks, which differ in how the
// patches become faces. Those that create host objects call app() first, because it registers the
// classes.
TopoDS_Shape shape_of(int kind)
{
    switch (kind) {
    case 0: return BRepPrimAPI_MakeSphere(50000).Shape();
    case 1: return BRepPrimAPI_MakeTorus(40000, 12000).Shape();
    default: {
        // A cube with a hole right through it. The cylinder runs from z = -1 to 60,001, one unit
        // beyond the cube at both ends, so its caps never coincide with the cube's faces.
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
        // A new record each round, so that filling it and destroying it are both timed.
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
    // The map lists an edge shared by two faces once, so it is discretised once.
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    for (auto _ : state) {
        // The two false arguments make the deflection absolute, not relative to edge size, and
        // keep the meshing on one thread.
        BRepMesh_IncrementalMesh(shape, mesh_deflection, false, convert.MeshAngle, false);
        std::vector<NqVECTOR> points;
        std::vector<NqTRISETFACE> triangles;
        for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
            TopLoc_Location loc;
            const Handle(Poly_Triangulation) &tri = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
            if (tri.IsNull()) continue;
            // Both arrays hold one face at a time and are reused for the next.
            points.resize((size_t)tri->NbNodes());
            for (int i = 1; i <= tri->NbNodes(); i++) {
                // Nodes are stored in the face's local frame; its location moves them to where the
                // shape has them.
                const gp_Pnt p = tri->Node(i).Transformed(loc.Transformation());
                points[(size_t)i - 1] = {p.X(), p.Y(), p.Z()};
            }
            triangles.resize((size_t)tri->NbTriangles());
            for (int t = 1; t <= tri->NbTriangles(); t++) {
                int a, b, c;
                tri->Triangle(t).Get(a, b, c);
                // The library numbers nodes from 1, the host's triangles index from 0.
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
            // Degenerate edges, such as those at the poles of the sphere, have no 3D curve and
            // nothing to discretise.
            if (BRep_Tool::Curve(edge, loc, f, l).IsNull()) continue;
            BRepAdaptor_Curve curve(edge);
            GCPnts_QuasiUniformDeflection d(curve, edge_deflection, curve.FirstParameter(), curve.LastParameter());
            benchmark::DoNotOptimize(d.NbPoints());
        }
        // The mesh stays on the shape after meshing. Left there, it would be found and reused by
        // the next round, which would then time almost nothing.
        BRepTools::Clean(shape);
    }
}

// ---- a shape object's faces through RENDERSURFACES ----

NqAPP *app()
{
    static NqAPP *the_app = [] {
        char home[] = "/tmp/nqbenchquarnex-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchquarnex", NqTAG_END);
        if (!a || !NqRegisterSystemClasses(a) || !NqRegisterObjClasses(a) || !NqRegisterRaytrClasses(a) ||
            !QrxRegisterShapeClass(a))
            abort();
        return a;
    }();
    return the_app;
}

constexpr int FACES = 2000, SIDE = 4; // each face a 4 x 4 grid of nodes: 18 triangles

// The meshes of `faces` faces side by side, each a small grid of nodes with its normals.
void fill_faces(QrxWireframes &wf, int faces)
{
    for (int f = 0; f < faces; f++) {
        QrxFaceMesh *m = wf.AddFace();
        m->face_number = f + 1;
        // Rows of 50 faces at a pitch of 10. A face is 9 wide, so neighbours stay 1 apart; f = 51
        // starts at (10, 10).
        const double x0 = (f % 50) * 10.0, y0 = (f / 50) * 10.0;
        for (int y = 0; y < SIDE; y++)
            for (int x = 0; x < SIDE; x++) m->points.push_back({x0 + x * 3.0, y0 + y * 3.0, (double)(f % 7)});
        for (int y = 0; y + 1 < SIDE; y++)
            for (int x = 0; x + 1 < SIDE; x++) {
                // The cell is split along the diagonal from a to d, both halves counter-clockwise
                // seen from +z. The first cell has a = 0, b = 1, c = 4, d = 5 and gives 0 1 5 and
                // 0 5 4. Each face lies flat at one height, so the normal is (0, 0, 1) throughout.
                const int32_t a = y * SIDE + x, b = a + 1, c = a + SIDE, d = c + 1;
                m->triangles.push_back({{a, b, d}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}});
                m->triangles.push_back({{a, d, c}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}});
            }
    }
}

void render_into(NqOBJ *engine, NqOBJ *obj, benchmark::State &state)
{
    NqTAG tags[] = {{NqPRIMA_RenderEngine, engine}, {NqTAG_END, NULL}};
    for (auto _ : state) {
        // Emptied every round; otherwise an engine that stores its surfaces would grow with the
        // number of iterations.
        NqHostRenderClear(engine);
        NqSendMsgA3(engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
        // An error marks the run as failed but does not leave the pass, so ENDWORLD still follows
        // BEGINWORLD.
        if (!NqSendMsgA3(obj, NqPRIMM_RENDERSURFACES, NULL, NULL, tags)) state.SkipWithError("not rendered");
        NqSendMsgA3(engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    }
}

NqOBJ *engine_of(benchmark::State &state)
{
    return (NqOBJ *)NqObjectCreate(state.range(0) ? NqCLID_FRENGINE : NqCLID_FRBASE, NqTAG_END);
}

void BM_ShapeSurfaces(benchmark::State &state)
{
    app();
    NqOBJ *obj = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
    NqOBJ *engine = engine_of(state);
    QrxShape *record = nullptr;
    if (obj) NqGetAttrs(obj, QRX3SHAPEA_Shape, &record, NqTAG_END);
    if (!obj || !engine || !record) {
        state.SkipWithError("no shape object or engine");
        return;
    }
    // The meshes go straight into the record, with no B-rep behind them, so the test controls
    // exactly which triangles are rendered.
    fill_faces(*record->wireframes, FACES);
    render_into(engine, obj, state);
    state.counters["faces"] = FACES;
    NqObjectDelete(engine);
    NqObjectDelete(obj);
}

// The same triangles in one set.
void BM_OneTriangleSet(benchmark::State &state)
{
    app();
    QrxWireframes wf;
    fill_faces(wf, FACES);
    std::vector<NqVECTOR> points;
    std::vector<NqTRISETFACE> triangles;
    for (const auto &m : wf.faces) {
        // Taken before the face's points are appended: it is the number of points already there.
        // The second face has base 16, so its triangle 0 1 5 becomes 16 17 21.
        const int32_t base = (int32_t)points.size();
        points.insert(points.end(), m->points.begin(), m->points.end());
        // t is a copy, so the shift leaves the indices in wf unchanged.
        for (NqTRISETFACE t : m->triangles) {
            for (int32_t &v : t.vertexind) v += base;
            triangles.push_back(t);
        }
    }
    NqVECTOR color = {1, 1, 1};
    NqOBJ *set =
        (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord((intptr_t)points.size()), NqTRISA_Points,
                                points.data(), NqTRISA_FaceCount, NqIntToWord((intptr_t)triangles.size()),
                                NqTRISA_Faces, triangles.data(), NqPRIMA_Color, &color, NqTAG_END);
    NqOBJ *engine = engine_of(state);
    if (!set || !engine) {
        state.SkipWithError("no triangle set or engine");
        return;
    }
    render_into(engine, set, state);
    state.counters["triangles"] = (double)triangles.size();
    NqObjectDelete(engine);
    NqObjectDelete(set);
}

// ---- a subdivision surface's patches, merged or one face each ----

NqOBJ *grid_surface()
{
    constexpr int N = 10;
    std::vector<NqVECTOR> points;
    // 11 x 11 points on a shallow bowl that rises from 0 at the first corner to 0.02 * 200 = 4 at
    // the opposite one.
    for (int j = 0; j <= N; j++)
        for (int i = 0; i <= N; i++) points.push_back({(double)i, (double)j, 0.02 * (i * i + j * j)});
    std::vector<NqINT> corners;
    for (int j = 0; j < N; j++)
        for (int i = 0; i < N; i++) {
            // Corners run around the quad: the first is 0, 1, 12, 11, as a row holds 11 points.
            const NqINT a = j * (N + 1) + i;
            corners.insert(corners.end(), {a, a + 1, a + N + 2, a + N + 1});
        }
    std::vector<NqSUBDIVFACE> faces;
    // The faces point into corners, so they are made only after it is complete; a later insertion
    // could move its storage.
    for (int f = 0; f < N * N; f++) faces.push_back({4, &corners[(size_t)f * 4], NULL, NULL, NULL, 0});
    return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord((NqINT)points.size()),
                                   NqSUBDIVA_Points, points.data(), NqSUBDIVA_FaceCount, NqIntToWord(N * N),
                                   NqSUBDIVA_Faces, faces.data(), NqSUBDIVA_Quality, NqIntToWord(3), NqTAG_END);
}

int face_count(const TopoDS_Shape &s)
{
    // The map counts a face once even if the shape refers to it several times.
    TopTools_IndexedMapOfShape m;
    TopExp::MapShapes(s, TopAbs_FACE, m);
    return m.Extent();
}

void BM_MergedPatches(benchmark::State &state)
{
    app();
    NqOBJ *sds = grid_surface();
    if (!sds) {
        state.SkipWithError("no subdivision surface");
        return;
    }
    int faces = 0;
    for (auto _ : state) {
        TopoDS_Shape shape;
        if (!QrxTranslate::ToShape_from_NqD(sds, shape, NULL)) state.SkipWithError("not converted");
        // Counting is inside the timing here and in BM_UnmergedPatches alike.
        faces = face_count(shape);
    }
    state.counters["faces"] = faces;
    NqObjectDelete(sds);
}

void BM_UnmergedPatches(benchmark::State &state)
{
    app();
    NqOBJ *sds = grid_surface();
    if (!sds) {
        state.SkipWithError("no subdivision surface");
        return;
    }
    int faces = 0;
    for (auto _ : state) {
        nqenumdata record{};
        // The list has to be initialised before the message, whose callback receives the record
        // and collects the patches in it.
        NqNewList(&record.patches);
        NqSendMsgA3(sds, NqSUBDIVM_RENDERPATCHES, (void *)&NqPatchCallback, NULL, &record);
        TopoDS_Compound compound;
        BRep_Builder builder;
        builder.MakeCompound(compound);
        // Takes patches off the front until the list is empty and NULL ends the loop.
        while (NqNODE *n = NqRemHead(&record.patches)) {
            TopoDS_Shape face;
            NqMATRIX M;
            NqMxIdentity(M);
            // A patch that cannot be converted or placed is left out, which shows as a lower face
            // count.
            if (QrxTranslate::ToShape_from_NqDnumesh(n, face) && QrxTranslate::Place(face, M))
                builder.Add(compound, face);
            // Released after the conversion has read it, and also when that failed, so no patch is
            // left behind.
            NqSendMsgA((NqOBJ *)n, NqRM_UNREF, NULL);
        }
        faces = face_count(compound);
    }
    state.counters["faces"] = faces;
    NqObjectDelete(sds);
}

BENCHMARK(BM_MergedPatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnmergedPatches)->Unit(benchmark::kMillisecond);
// The argument chooses the engine here and the shape in BM_Display and BM_Baseline.
BENCHMARK(BM_ShapeSurfaces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneTriangleSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Display)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A benchmark with an argument is registered as name/argument, so each Arg above needs its own
    // pair here.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_MergedPatches", "BM_UnmergedPatches"},
                               {"BM_ShapeSurfaces/0", "BM_OneTriangleSet/0"},
                               {"BM_ShapeSurfaces/1", "BM_OneTriangleSet/1"},
                               {"BM_Display/0", "BM_Baseline/0"},
                               {"BM_Display/1", "BM_Baseline/1"},
                               {"BM_Display/2", "BM_Baseline/2"}});
    return 0;
}
