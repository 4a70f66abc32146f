// The IGES plug-in's export and import of 10,000 NURBS curves against Open CASCADE's IGES writer
// and reader on the same curves, in the same run: the plug-in's converter writes the host's
// curves and reads them back into a primitive layer; the library writes its B-spline curves and
// reads and transfers them.
#include <Geom_BSplineCurve.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

#include "../bench_ratio.h"
#include "nqcode/nqcodestandin.h"
#include "nqigesconvert.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqfile.h"
#include "oops/nqtags.h"

namespace {

const int CURVES = 10000, POINTS = 8, ORDER = 4;
std::string folder;

NqAPP *app()
{
    static NqAPP *the_app = [] {
        char home[] = "/tmp/nqbenchiges-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        folder = home;
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchiges", NqTAG_END);
        if (!a || !NqRegisterSystemClasses(a) || !NqRegisterObjClasses(a) || !NqRegisterCodeClasses(a) ||
            !NqRegisterLayerClasses(a))
            abort();
        IGESControl_Controller::Init();
        return a;
    }();
    return the_app;
}

// The control points of every curve: x, y, z and weight 1.
const std::vector<double> &points()
{
    static std::vector<double> made = [] {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> d(-100.0, 100.0);
        std::vector<double> p;
        for (int i = 0; i < CURVES * POINTS; i++) p.insert(p.end(), {d(random), d(random), d(random), 1.0});
        return p;
    }();
    return made;
}

// The clamped uniform knots of a curve of POINTS points and order ORDER.
std::vector<double> knots()
{
    std::vector<double> k;
    for (int i = 0; i < POINTS + ORDER; i++) k.push_back(std::min(std::max(i - ORDER + 1, 0), POINTS - ORDER + 1));
    return k;
}

struct HostScene {
    NqOBJ *prims, *scene;
    std::vector<NqOBJ *> curves;
    HostScene()
    {
        app();
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        if (!prims || !scene || !NqHostSetSceneRoot(prims, scene)) abort();
        const std::vector<double> k = knots();
        for (int i = 0; i < CURVES; i++) {
            NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord(POINTS), NqNUA_Order,
                                               NqIntToWord(ORDER), NqNUA_Points, &points()[(size_t)i * POINTS * 4],
                                               NqNUA_Knots, k.data(), NqTAG_END);
            NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, c);
            curves.push_back(c);
        }
    }
    ~HostScene() { NqObjectDelete(prims); }
};

void write_ours(HostScene &s, const std::string &name)
{
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    if (!f) abort();
    nqiges::CConvertIGES c;
    c.BeginWrite(nullptr);
    for (NqOBJ *o : s.curves) c.WriteObjects(o);
    if (c.Export(f, name.c_str(), s.prims)) abort();
    NqObjectDelete(f);
}

void BM_PluginExport(benchmark::State &state)
{
    HostScene s;
    const std::string name = folder + "/ours.igs";
    for (auto _ : state) write_ours(s, name);
}

void BM_PluginImport(benchmark::State &state)
{
    const std::string name = folder + "/ours.igs";
    {
        HostScene s;
        write_ours(s, name);
    }
    for (auto _ : state) {
        state.PauseTiming();
        NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        if (!prims || !scene || !NqHostSetSceneRoot(prims, scene)) abort();
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        state.ResumeTiming();
        {
            nqiges::CConvertIGES c;
            if (c.Import(f, prims) || nqiges::CConvertIGES::C_Successful != CURVES) abort();
        }
        state.PauseTiming();
        NqObjectDelete(f);
        NqObjectDelete(prims);
        state.ResumeTiming();
    }
}

std::vector<Handle(Geom_BSplineCurve)> library_curves()
{
    std::vector<Handle(Geom_BSplineCurve)> out;
    TColStd_Array1OfReal k(1, POINTS - ORDER + 2);
    TColStd_Array1OfInteger m(1, POINTS - ORDER + 2);
    for (int i = 1; i <= POINTS - ORDER + 2; i++) {
        k.SetValue(i, i - 1);
        m.SetValue(i, i == 1 || i == POINTS - ORDER + 2 ? ORDER : 1);
    }
    for (int c = 0; c < CURVES; c++) {
        TColgp_Array1OfPnt p(1, POINTS);
        const double *q = &points()[(size_t)c * POINTS * 4];
        for (int i = 0; i < POINTS; i++) p.SetValue(i + 1, gp_Pnt(q[4 * i], q[4 * i + 1], q[4 * i + 2]));
        out.push_back(new Geom_BSplineCurve(p, k, m, ORDER - 1));
    }
    return out;
}

void write_library(const std::vector<Handle(Geom_BSplineCurve)> &curves, const std::string &name)
{
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    IGESControl_Writer writer("M", 0);
    for (const Handle(Geom_BSplineCurve) & c : curves) writer.AddGeom(c);
    writer.ComputeModel();
    if (!writer.Write(name.c_str())) abort();
}

void BM_LibraryExport(benchmark::State &state)
{
    app();
    const std::vector<Handle(Geom_BSplineCurve)> curves = library_curves();
    const std::string name = folder + "/library.igs";
    for (auto _ : state) write_library(curves, name);
}

void BM_LibraryImport(benchmark::State &state)
{
    app();
    const std::string name = folder + "/library.igs";
    write_library(library_curves(), name);
    for (auto _ : state) {
        IGESControl_Reader reader;
        if (reader.ReadFile(name.c_str()) != IFSelect_RetDone) abort();
        reader.TransferRoots();
        if (reader.NbShapes() != CURVES) abort();
    }
}

BENCHMARK(BM_PluginExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PluginImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryImport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_PluginExport", "BM_LibraryExport"}, {"BM_PluginImport", "BM_LibraryImport"}});
    return 0;
}
