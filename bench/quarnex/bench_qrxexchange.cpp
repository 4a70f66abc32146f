// A STEP export and import of a 504-face shape (84 boxes in one shape object) through the host's
// filer and the plug-in's STEP format, against the library's own STEPControl_Writer and
// STEPControl_Reader writing and reading the same shape, in the same run. The format's import
// also draws the shape it made (the display meshes every face), as a user's load does.
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>
#include <benchmark/benchmark.h>
#include <gp_Pnt.hxx>

#include <stdlib.h>

#include <string>

#include "../bench_ratio.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3IO.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"

namespace {

std::string folder;

NqAPP *app()
{
    static NqAPP *the_app = [] {
        char home[] = "/tmp/nqbenchqrxio-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        folder = home;
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchqrxio", NqTAG_END);
        if (!a || !NqRegisterSystemClasses(a) || !NqRegisterObjClasses(a) || !NqRegisterCodeClasses(a) ||
            !NqRegisterLayerClasses(a) || !QrxRegisterShapeClass(a) || !RegisterQrxStepIOClass(a))
            abort();
        return a;
    }();
    return the_app;
}

TopoDS_Shape boxes()
{
    TopoDS_Compound all;
    BRep_Builder b;
    b.MakeCompound(all);
    for (int i = 0; i < 84; i++)
        b.Add(all, BRepPrimAPI_MakeBox(gp_Pnt((i % 12) * 1500.0, (i / 12) * 1500.0, 0), 1000, 1000, 1000).Shape());
    return all;
}

void BM_FilerStep(benchmark::State &state)
{
    app();
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    if (!prims || !scene || !NqHostSetSceneRoot(prims, scene)) abort();
    NqOBJ *shape = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
    *QrxSpaces::ShapeOf(shape)->shape = boxes();
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, shape);
    // Placed as the plug-in places its shapes: the object's matrix carries the shape's scale.
    QrxSpaces::Sync_TopoDS_2_NqDobj(shape);
    QrxSpaces::Normalize_TopoDS(shape);
    QrxSpaces::ShapeOf(shape)->UpdateAll();
    NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqFIRA_Prims, prims, NqTAG_END);
    const std::string saved = folder + "/filer.stp";
    for (auto _ : state) {
        if (!NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, saved.c_str(), NqTAG_END)) abort();
        if (!NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, saved.c_str(), NqFIRA_Replace, NqIntToWord(1), NqTAG_END))
            abort();
    }
    NqObjectDelete(filer);
    NqObjectDelete(prims);
}

void BM_LibraryStep(benchmark::State &state)
{
    app();
    const TopoDS_Shape shape = boxes();
    const std::string saved = folder + "/library.stp";
    for (auto _ : state) {
        {
            STEPControl_Writer writer;
            Interface_Static::SetCVal("xstep.cascade.unit", "MM");
            writer.Transfer(shape, STEPControl_AsIs);
            if (writer.Write(saved.c_str()) != IFSelect_RetDone) abort();
        }
        STEPControl_Reader reader;
        if (reader.ReadFile(saved.c_str()) != IFSelect_RetDone) abort();
        reader.TransferRoots();
        benchmark::DoNotOptimize(reader.OneShape());
    }
}

BENCHMARK(BM_FilerStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_FilerStep", "BM_LibraryStep"}});
    return 0;
}
