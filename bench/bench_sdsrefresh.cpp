// The subdivision-surface tool bar's refresh (UPDATE) over 10 selected surfaces of 10^3, 10^4
// and 10^5 quad faces each, in point-edit mode at face resolution with the last face, edge and
// vertex selected, against OpenMesh holding the same meshes with the same selection flags in its
// status bits and making one pass over the faces' flags for each of the refresh's queries. The
// ratio per size shows whether the refresh stays linear in the faces, and so do the ratios of one
// size to the next.
// A second pair selects every face of one surface of 1,000, 4,000 and 16,000 faces, so that the
// sharpness shown asks for every edge, against a plain pass over the same faces and edges that
// reads each edge's sharpness from the face records: the ratio stays flat when asking edge after
// edge costs the same at every size.
// (Wall times on a shared machine vary; the ratios are taken from CPU time.)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqsubdiv.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "sdsgad/s3subdiv.h"

#ifdef NQ_BENCH_OPENMESH
#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>
#endif

#include "bench_ratio.h"

namespace {

constexpr int SURFACES = 10;
constexpr int ROWS = 10;    // the grid of each surface: ROWS x (faces / ROWS) quads
constexpr int QUERIES = 45; // the queries one refresh asks

// One grid of quads: its points and the corner indices of each face.
struct Grid {
    int cols;
    std::vector<NqVECTOR> points;
    std::vector<NqINT> corners; // four per face
    int faces() const { return (int)corners.size() / 4; }
};

Grid make_grid(int faces)
{
    Grid g;
    g.cols = faces / ROWS;
    for (int r = 0; r <= ROWS; r++)
        for (int c = 0; c <= g.cols; c++) g.points.push_back(NqVECTOR{(double)c, (double)r, 0});
    for (int r = 0; r < ROWS; r++)
        for (int c = 0; c < g.cols; c++) {
            const NqINT a = r * (g.cols + 1) + c, b = a + g.cols + 1;
            g.corners.insert(g.corners.end(), {a, a + 1, b + 1, b});
        }
    return g;
}

struct Scene {
    NqOBJ *prims = nullptr;
    NqOBJ *bar = nullptr;
    NqOBJ *surface = nullptr; // the one surface of an all-selected scene
};

NqOBJ *window()
{
    static NqOBJ *w = [] {
        NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchsdsrefresh", NqTAG_END);
        if (!app || !NqRegisterWinClasses(app) || !NqRegisterPackerClass(app) || !NqRegisterSeparatorGadgetClass(app) ||
            !NqRegisterGadClasses(app) || !NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) ||
            !NqRegisterCodeClasses(app) || !NqRegisterIaClasses(app) || !NqRegisterSubDivisionToolGadgetClass(app))
            abort();
        NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, NqIntToWord(800), NqWGA_Height,
                                             NqIntToWord(40), NqTAG_END);
        if (!win) abort();
        return win;
    }();
    return w;
}

// A primitive layer of SURFACES selected surfaces of `faces` faces each and a bar on it.
Scene &scene(int faces)
{
    static std::map<int, Scene> scenes;
    auto found = scenes.find(faces);
    if (found != scenes.end()) return found->second;
    NqOBJ *win = window();
    Scene sc;
    sc.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    if (!sc.prims) abort();
    const Grid g = make_grid(faces);
    std::vector<NqSUBDIVFACE> recs;
    for (int f = 0; f < g.faces(); f++)
        recs.push_back(NqSUBDIVFACE{4, (NqINT *)&g.corners[4 * f], nullptr, nullptr, nullptr, 0});
    for (int s = 0; s < SURFACES; s++) {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(
            NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord((intptr_t)g.points.size()), NqSUBDIVA_Points,
            g.points.data(), NqSUBDIVA_FaceCount, NqIntToWord(g.faces()), NqSUBDIVA_Faces, recs.data(), NqTAG_END);
        if (!o) abort();
        std::vector<NqUBYTE> v(g.points.size()), e(4 * (size_t)g.faces()), f((size_t)g.faces());
        v.back() = e.back() = f.back() = 1;
        NqSetAttrs(o, NqSUBDIVA_SelectedVertices, v.data(), NqSUBDIVA_SelectedEdges, e.data(), NqSUBDIVA_SelectedFaces,
                   f.data(), NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_FACE), NqTAG_END);
        NqSendMsgA3(o, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
        NqSendMsgA(sc.prims, NqOLAYM_INSERT, o);
        NqSendMsgA(sc.prims, NqOLAYM_SELECTOBJ, o);
    }
    sc.bar =
        (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISIONTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, sc.prims, NqTAG_END);
    if (!sc.bar) abort();
    return scenes[faces] = sc;
}

// One selected surface of `faces` faces, every face selected, and a bar on it.
Scene &all_selected(int faces)
{
    static std::map<int, Scene> scenes;
    auto found = scenes.find(faces);
    if (found != scenes.end()) return found->second;
    NqOBJ *win = window();
    Scene sc;
    sc.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    if (!sc.prims) abort();
    const Grid g = make_grid(faces);
    std::vector<NqSUBDIVFACE> recs;
    for (int f = 0; f < g.faces(); f++)
        recs.push_back(NqSUBDIVFACE{4, (NqINT *)&g.corners[4 * f], nullptr, nullptr, nullptr, 0});
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord((intptr_t)g.points.size()),
                                       NqSUBDIVA_Points, g.points.data(), NqSUBDIVA_FaceCount, NqIntToWord(g.faces()),
                                       NqSUBDIVA_Faces, recs.data(), NqTAG_END);
    if (!o) abort();
    std::vector<NqUBYTE> f((size_t)g.faces(), 1);
    NqSetAttrs(o, NqSUBDIVA_SelectedFaces, f.data(), NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_FACE),
               NqTAG_END);
    NqSendMsgA3(o, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
    NqSendMsgA(sc.prims, NqOLAYM_INSERT, o);
    NqSendMsgA(sc.prims, NqOLAYM_SELECTOBJ, o);
    sc.bar =
        (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISIONTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, sc.prims, NqTAG_END);
    if (!sc.bar) abort();
    sc.surface = o;
    return scenes[faces] = sc;
}

void BM_SdsBarRefreshAllSelected(benchmark::State &state)
{
    Scene &s = all_selected((int)state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(s.bar, NqRM_UPDATE, NULL, NULL, NULL));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The baseline: one pass over the selected surface's faces and their edges, reading the
// selection and each edge's sharpness straight from the records.
void BM_PlainPassAllSelected(benchmark::State &state)
{
    Scene &s = all_selected((int)state.range(0));
    for (auto _ : state) {
        NqINT faces = 0;
        const NqSUBDIVFACE *face = nullptr;
        const NqUBYTE *selected = nullptr;
        NqGetAttrs(s.surface, NqSUBDIVA_FaceCount, &faces, NqSUBDIVA_Faces, &face, NqSUBDIVA_SelectedFaces, &selected,
                   NqTAG_END);
        long sharp = 0;
        for (NqINT f = 0; f < faces; f++)
            for (NqINT c = 0; selected[f] && c < face[f].vcount; c++)
                sharp += face[f].sharpness ? (long)face[f].sharpness[c] : 1;
        benchmark::DoNotOptimize(sharp);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SdsBarRefresh(benchmark::State &state)
{
    Scene &s = scene((int)state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(s.bar, NqRM_UPDATE, NULL, NULL, NULL));
    state.SetItemsProcessed(state.iterations() * SURFACES * state.range(0));
}

#ifdef NQ_BENCH_OPENMESH
using Mesh = OpenMesh::PolyMesh_ArrayKernelT<>;

// SURFACES OpenMesh meshes of the same grids with the same selection flags.
std::vector<Mesh> &meshes(int faces)
{
    static std::map<int, std::vector<Mesh>> all;
    auto found = all.find(faces);
    if (found != all.end()) return found->second;
    const Grid g = make_grid(faces);
    std::vector<Mesh> out(SURFACES);
    for (Mesh &m : out) {
        m.request_vertex_status();
        m.request_edge_status();
        m.request_face_status();
        std::vector<Mesh::VertexHandle> vh;
        for (const NqVECTOR &p : g.points) vh.push_back(m.add_vertex(Mesh::Point((float)p.r, (float)p.s, 0)));
        for (int f = 0; f < g.faces(); f++) {
            const NqINT *c = &g.corners[4 * f];
            m.add_face({vh[c[0]], vh[c[1]], vh[c[2]], vh[c[3]]});
        }
        m.status(vh.back()).set_selected(true);
        m.status(m.edge_handle((unsigned)m.n_edges() - 1)).set_selected(true);
        m.status(m.face_handle((unsigned)m.n_faces() - 1)).set_selected(true);
    }
    return all[faces] = std::move(out);
}

void BM_OpenMeshQueryPasses(benchmark::State &state)
{
    std::vector<Mesh> &ms = meshes((int)state.range(0));
    for (auto _ : state) {
        long selected = 0;
        for (int q = 0; q < QUERIES; q++)
            for (Mesh &m : ms)
                for (Mesh::FaceHandle f : m.faces()) selected += m.status(f).selected();
        benchmark::DoNotOptimize(selected);
    }
    state.SetItemsProcessed(state.iterations() * SURFACES * state.range(0));
}
#endif

BENCHMARK(BM_SdsBarRefresh)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdsBarRefreshAllSelected)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPassAllSelected)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
#ifdef NQ_BENCH_OPENMESH
BENCHMARK(BM_OpenMeshQueryPasses)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_SdsBarRefresh/1000", "BM_OpenMeshQueryPasses/1000"},
                               {"BM_SdsBarRefresh/10000", "BM_OpenMeshQueryPasses/10000"},
                               {"BM_SdsBarRefresh/100000", "BM_OpenMeshQueryPasses/100000"},
                               {"BM_SdsBarRefresh/10000", "BM_SdsBarRefresh/1000"},
                               {"BM_SdsBarRefresh/100000", "BM_SdsBarRefresh/10000"},
                               {"BM_SdsBarRefresh/100000", "BM_SdsBarRefresh/1000"},
                               {"BM_SdsBarRefreshAllSelected/1000", "BM_PlainPassAllSelected/1000"},
                               {"BM_SdsBarRefreshAllSelected/4000", "BM_PlainPassAllSelected/4000"},
                               {"BM_SdsBarRefreshAllSelected/16000", "BM_PlainPassAllSelected/16000"},
                               {"BM_SdsBarRefreshAllSelected/16000", "BM_SdsBarRefreshAllSelected/4000"}},
                              true);
    return 0;
}
