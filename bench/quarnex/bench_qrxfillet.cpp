// The fillet interactor's Accept (the operation on the picked edges, the B-rep replaced in one
// undo step and the display rebuilt) on a box of 10 shape units with all 12 edges picked,
// radius 1, against the library's BRepFilletAPI_MakeFillet and BRepMesh_IncrementalMesh of the
// result at the display's deflection, on the same shape, in the same run.
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "../bench_ratio.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3modifyInts.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXconvert.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"

namespace {

// Times a fillet of all edges of one box, through the interactor and through the library, and main
// pairs the two by name. The interactor side builds a shape object around box(), selects it and
// picks its edges with pick_all. Each round then accepts, checks the result and, with the clock
// stopped, restores the box and the picks. The library side needs no host object and therefore
// does not call app().
NqAPP *app()
{
    static NqAPP *the_app = [] {
        char home[] = "/tmp/nqbenchqrxfillet-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchqrxfillet", NqTAG_END);
        if (!a || !NqRegisterSystemClasses(a) || !NqRegisterObjClasses(a) || !NqRegisterLayerClasses(a) ||
            !NqRegisterIaClasses(a) || !QrxRegisterShapeClass(a) || !RegisterQrxFilletInteractorClass(a))
            abort();
        return a;
    }();
    return the_app;
}

const TopoDS_Shape &box()
{
    // One box for the whole run, so the edges BM_LibraryFillet collects belong to the very shape
    // it passes to each operation.
    static const TopoDS_Shape b = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    return b;
}

// Every edge of the target picked.
void pick_all(NqOBJ *o)
{
    QrxShape *r = QrxSpaces::ShapeOf(o);
    int picked = 0;
    // Entries without an edge are skipped but still count in the numbering, since the message
    // takes the position in the list plus one.
    for (size_t i = 0; i < r->wireframes->edges.size(); i++)
        if (!r->wireframes->edges[i]->edge.IsNull()) {
            // The message toggles, so this picks every edge only if none was picked before.
            NqSendMsgA3(o, QRX3SHAPEM_TOGGLEEDGE, NULL, NULL, NqIntToWord((NqINT)(i + 1)));
            picked++;
        }
    if (picked != 12) abort();
}

void BM_InteractorFillet(benchmark::State &state)
{
    app();
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    if (!prims || !scene || !NqHostSetSceneRoot(prims, scene)) abort();
    NqOBJ *o = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
    QrxShape *r = QrxSpaces::ShapeOf(o);
    *r->shape = box();
    r->UpdateAll();
    NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, o);
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
    const NqFLOAT radius = 1;
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(QRX3CLID_FILLETINT, QRX3FILLETIA_Radius, &radius, NqTAG_END);
    if (!ia) abort();
    NqSetAttrs(ia, NqIAA_Layer, prims, NqTAG_END);
    NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
    pick_all(o);
    for (auto _ : state) {
        NqSendMsgA3(ia, NqIAM_ACCEPT, NULL, NULL, NULL);
        state.PauseTiming();
        // Each face, each edge and each corner of the box yields one face of the result, so an
        // edge left out would show here.
        if (QrxSpaces::ShapeOf(o)->wireframes->faces.size() != 26) abort(); // 6 + 12 + 8
        NqSendMsgA(prims, NqOLAYM_UNDO, NULL);                              // the box back
        // The same steps as before the loop: the interactor is reset and brought up to date first,
        // and the edges are picked last, ready for the next Accept.
        NqSendMsgA(ia, NqIAM_REINIT, NULL);
        NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
        pick_all(o);
        state.ResumeTiming();
    }
    NqObjectDelete(ia);
    NqObjectDelete(prims);
}

void BM_LibraryFillet(benchmark::State &state)
{
    TopTools_IndexedMapOfShape edges;
    // Two faces share each edge, but the map holds it once, so the loop below adds 12 edges and
    // not 24.
    TopExp::MapShapes(box(), TopAbs_EDGE, edges);
    for (auto _ : state) {
        BRepFilletAPI_MakeFillet op(box(), ChFi3d_Rational);
        for (int i = 1; i <= edges.Extent(); i++) op.Add(1, TopoDS::Edge(edges(i)));
        op.Build();
        if (!op.IsDone()) abort();
        const TopoDS_Shape result = op.Shape();
        // The rounded box is measured anew, as its diagonal sets the deflection.
        BRepMesh_IncrementalMesh mesh(result, QrxConvert().DeflectionFace * QrxConvert::ShapeDiagonal(result));
        benchmark::DoNotOptimize(mesh.IsDone());
    }
}

BENCHMARK(BM_InteractorFillet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryFillet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_InteractorFillet", "BM_LibraryFillet"}});
    return 0;
}
