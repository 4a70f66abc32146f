// The Boolean interactor end to end (its Accept, from the selection to the inserted, displayed
// result) for Fuse and Cut of two overlapping spheres of 200 faces each, against the library's
// BRepAlgoAPI_Fuse or BRepAlgoAPI_Cut and BRepMesh_IncrementalMesh of the result at the display's
// deflection, on the same shapes, in the same run.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <Geom_SphericalSurface.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <benchmark/benchmark.h>
#include <gp_Ax3.hxx>
#include <math.h>
#include <stdlib.h>

#include "../bench_ratio.h"
#include "core/nqmatrix.h"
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
#include "plugins/objects/quarnex/QRX3boolInt.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXconvert.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"

namespace {

// Times interactor() and library() on the same pair of overlapping spheres, once for each
// operation, and main pairs the results by name. sphere() builds the solid once and both sides use
// it. The host objects carry it under a matrix that scales by 0.001, while the library works in
// shape units with the second sphere shifted by moved(). app() registers the classes, so it has to
// run before a host object is created. Each interactor round takes its result out again with the
// clock stopped, which lets the next one start from the same operands.
NqAPP *app()
{
    static NqAPP *the_app = [] {
        char home[] = "/tmp/nqbenchqrxbool-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchqrxbool", NqTAG_END);
        if (!a || !NqRegisterSystemClasses(a) || !NqRegisterObjClasses(a) || !NqRegisterLayerClasses(a) ||
            !NqRegisterIaClasses(a) || !QrxRegisterShapeClass(a) || !RegisterQrxBoolInteractorClass(a))
            abort();
        return a;
    }();
    return the_app;
}

// A sphere of radius 1000 (shape units) made of 20 x 10 patches of its surface, sewn into a solid.
const TopoDS_Shape &sphere()
{
    static const TopoDS_Shape solid = [] {
        Handle(Geom_SphericalSurface) surface = new Geom_SphericalSurface(gp_Ax3(), 1000);
        // Each patch comes with its own border edges; sewing joins those that lie within 1e-3 of
        // each other.
        BRepBuilderAPI_Sewing sewing(1e-3);
        // i steps through longitude and j through latitude from -90 to 90 degrees, both by 18
        // degrees: i = 0, j = 0 covers 0 to 18 and -90 to -72.
        for (int i = 0; i < 20; i++)
            for (int j = 0; j < 10; j++)
                sewing.Add(BRepBuilderAPI_MakeFace(surface, 2 * M_PI * i / 20, 2 * M_PI * (i + 1) / 20,
                                                   -M_PI / 2 + M_PI * j / 10, -M_PI / 2 + M_PI * (j + 1) / 10, 1e-7)
                               .Shape());
        sewing.Perform();
        const TopoDS_Shape shell = sewing.SewedShape();
        // The conversion below needs a single shell; patches left loose would come back as another
        // type.
        if (shell.ShapeType() != TopAbs_SHELL) abort();
        return TopoDS_Shape(ShapeFix_Solid().SolidFromShell(TopoDS::Shell(shell)));
    }();
    return solid;
}

// The display's deflection of a shape: the record's coefficient times the shape's diagonal.
double display_deflection(const TopoDS_Shape &s) { return QrxConvert().DeflectionFace * QrxConvert::ShapeDiagonal(s); }

// The second sphere's place: 600 shape units along x.
TopoDS_Shape moved(const TopoDS_Shape &s)
{
    gp_Trsf t;
    t.SetTranslation(gp_Vec(600, 0, 0));
    return s.Moved(TopLoc_Location(t));
}

NqOBJ *sphere_object(NqOBJ *prims, double x)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
    QrxShape *r = QrxSpaces::ShapeOf(o);
    *r->shape = sphere();
    r->UpdateAll();
    NqMATRIX M;
    NqMxIdentity(M);
    // The diagonal shrinks the radius from 1000 to 1. The offset in the last column is not scaled,
    // so 0.6 there equals 600 shape units.
    for (int i = 0; i < 3; i++) M[i][i] = 0.001;
    M[0][3] = x;
    NqSetAttrs(o, NqPRIMA_Matrix, M, NqTAG_END);
    NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, o);
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
    return o;
}

void interactor(benchmark::State &state, NqINT mode)
{
    app();
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    if (!prims || !scene || !NqHostSetSceneRoot(prims, scene)) abort();
    // The order mirrors a and b in library(): the unmoved sphere first, which matters for a cut.
    sphere_object(prims, 0);
    sphere_object(prims, 0.6);
    // With the operands left in place an Accept adds exactly one object, which the count in the
    // loop relies on.
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(QRX3CLID_BOOLINT, QRX3BOOLIA_Mode, NqIntToWord(mode), QRX3BOOLIA_LeaveOperands,
                                        NqIntToWord(1), NqTAG_END);
    if (!ia) abort();
    NqSetAttrs(ia, NqIAA_Layer, prims, NqTAG_END);
    const int objects = NqObjectLayerCount(prims);
    for (auto _ : state) {
        NqSendMsgA3(ia, NqIAM_ACCEPT, NULL, NULL, NULL);
        state.PauseTiming();
        // Without the undo below, the second round would find two objects more than at the start
        // and abort.
        if (NqObjectLayerCount(prims) != objects + 1) abort();
        NqSendMsgA(prims, NqOLAYM_UNDO, NULL); // the result out again
        NqSendMsgA(ia, NqIAM_REINIT, NULL);
        state.ResumeTiming();
    }
    // The interactor goes before the layer it is attached to.
    NqObjectDelete(ia);
    NqObjectDelete(prims);
}

template <class Operation>
void library(benchmark::State &state)
{
    // The operands meshed as their display meshed them.
    TopoDS_Shape a = sphere(), b = moved(sphere());
    // b shares its faces with a under another location, and the mesh is stored on the shared
    // faces, so meshing a serves both.
    BRepMesh_IncrementalMesh(a, display_deflection(a));
    for (auto _ : state) {
        // The constructor already runs the operation, so no build call follows.
        Operation op(a, b);
        if (!op.IsDone()) abort();
        const TopoDS_Shape result = op.Shape();
        // The deflection comes from the result's own diagonal, not from that of the operands.
        BRepMesh_IncrementalMesh mesh(result, display_deflection(result));
        benchmark::DoNotOptimize(mesh.IsDone());
    }
}

void BM_InteractorFuse(benchmark::State &state) { interactor(state, QRX3BOOL_FUSE); }
void BM_InteractorCut(benchmark::State &state) { interactor(state, QRX3BOOL_CUT); }
void BM_LibraryFuse(benchmark::State &state) { library<BRepAlgoAPI_Fuse>(state); }
void BM_LibraryCut(benchmark::State &state) { library<BRepAlgoAPI_Cut>(state); }

BENCHMARK(BM_InteractorFuse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryFuse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InteractorCut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryCut)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_InteractorFuse", "BM_LibraryFuse"}, {"BM_InteractorCut", "BM_LibraryCut"}});
    return 0;
}
