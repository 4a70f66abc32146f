// The IGES plug-in's export and import of 10,000 NURBS curves against Open CASCADE's IGES writer
// and reader on the same curves, in the same run: the plug-in's converter writes the host's
// curves and reads them back into a primitive layer; the library writes its B-spline curves and
// reads and transfers them. Then 10,000 entities of a scene (groups of a cube and two NURBS
// surfaces): the plug-in writes them against the library writing as many B-spline surfaces, and
// the library reads and transfers the plug-in's file against the plug-in reading it back.
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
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
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqfile.h"
#include "oops/nqtags.h"

namespace {

// Times the plug-in's IGES writer and reader against the library's in four pairs, which main
// names. HostScene and EntityScene build host object trees from the one table of random
// coordinates in points(), and the library's curves and surfaces take their poles from the same
// table. write_ours and write_entities drive a converter over such a tree and leave a file in
// folder, which app() sets. The import benchmarks write their input before timing starts. A check
// that fails aborts the process instead of reporting a time.
const int CURVES = 10000, POINTS = 8, ORDER = 4;
std::string folder;

NqAPP *app()
{
    static NqAPP *the_app = [] {
        char home[] = "/tmp/nqbenchiges-XXXXXX";
        // HOME is changed before the application is created, so whatever looks it up from here on
        // gets the new empty directory.
        if (mkdtemp(home)) setenv("HOME", home, 1);
        folder = home;
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchiges", NqTAG_END);
        if (!a || !NqRegisterSystemClasses(a) || !NqRegisterObjClasses(a) || !NqRegisterCodeClasses(a) ||
            !NqRegisterLayerClasses(a))
            abort();
        // Registers the library's IGES parameters, among them the unit that write_library sets
        // before it constructs a writer.
        IGESControl_Controller::Init();
        return a;
    }();
    return the_app;
}

// The control points of every curve: x, y, z and weight 1.
const std::vector<double> &points()
{
    // Built on the first call and then shared. The fixed seed gives each run of the program the
    // same coordinates.
    static std::vector<double> made = [] {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> d(-100.0, 100.0);
        std::vector<double> p;
        // Four doubles per point give 10,000 * 8 * 4 = 320,000 values, and curve i starts at index
        // i * 32.
        for (int i = 0; i < CURVES * POINTS; i++) p.insert(p.end(), {d(random), d(random), d(random), 1.0});
        return p;
    }();
    return made;
}

// The clamped uniform knots of a curve of POINTS points and order ORDER.
std::vector<double> knots()
{
    std::vector<double> k;
    // The clamp holds i - 3 within 0 to 5, which yields 0 0 0 0 1 2 3 4 5 5 5 5: twelve knots, the
    // point count plus the order.
    for (int i = 0; i < POINTS + ORDER; i++) k.push_back(std::min(std::max(i - ORDER + 1, 0), POINTS - ORDER + 1));
    return k;
}

// A primitive layer whose scene level holds the curves. The vector repeats their plain pointers in
// insertion order for write_ours; the destructor deletes the layer alone.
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

// Each call uses its own converter. The order matters: BeginWrite, one WriteObjects per curve,
// then Export, where a nonzero return means failure.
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
    // The scene comes before the path, since its constructor calls app(), which sets folder.
    // Building it is not timed.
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
        // Each round reads into a new, empty layer, so objects from earlier imports cannot pile
        // up. Creating it and opening the file stay outside the timing.
        NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        if (!prims || !scene || !NqHostSetSceneRoot(prims, scene)) abort();
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        state.ResumeTiming();
        {
            // The block puts the converter's destruction inside the timed part, and before the
            // file it read from is deleted.
            nqiges::CConvertIGES c;
            // Import runs first and returns zero on success; only then is the class-wide count
            // read. It has to be 10,000 in every round, so the check relies on a count that starts
            // again with each import.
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
    // The library wants distinct knots with multiplicities: 0 to 5, repeated 4 1 1 1 1 4 times.
    // That is the same knot vector as the one from knots().
    TColStd_Array1OfReal k(1, POINTS - ORDER + 2);
    TColStd_Array1OfInteger m(1, POINTS - ORDER + 2);
    for (int i = 1; i <= POINTS - ORDER + 2; i++) {
        k.SetValue(i, i - 1);
        m.SetValue(i, i == 1 || i == POINTS - ORDER + 2 ? ORDER : 1);
    }
    for (int c = 0; c < CURVES; c++) {
        TColgp_Array1OfPnt p(1, POINTS);
        const double *q = &points()[(size_t)c * POINTS * 4];
        // Library arrays start at 1, the coordinate table at 0. The fourth value of each point is
        // left out because the weight is 1, so the curve is non-rational.
        for (int i = 0; i < POINTS; i++) p.SetValue(i + 1, gp_Pnt(q[4 * i], q[4 * i + 1], q[4 * i + 2]));
        out.push_back(new Geom_BSplineCurve(p, k, m, ORDER - 1));
    }
    return out;
}

void write_library(const std::vector<Handle(Geom_BSplineCurve)> &curves, const std::string &name)
{
    // Working unit and file unit are both metres, so coordinates are written unscaled. The
    // parameter is global to the process and stays set after the call.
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

// ---- a scene of groups, cubes and surfaces ----

const int GROUPS = 2500, SIDE = 4; // each group with a cube and two surfaces: 10,000 entities

// The groups vector keeps each level with its members in the order they were added, so
// write_entities can replay the nesting without asking the host.
struct EntityScene {
    NqOBJ *prims, *scene;
    struct Group {
        NqOBJ *level;
        std::vector<NqOBJ *> members;
    };
    std::vector<Group> groups;
    EntityScene()
    {
        app();
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        if (!prims || !scene || !NqHostSetSceneRoot(prims, scene)) abort();
        // p runs through the coordinate table once: two surfaces of 16 points take 128 doubles per
        // group, and 2,500 groups use up exactly the 320,000 there are. Raising GROUPS or SIDE
        // alone would read past the end.
        const double *p = points().data();
        for (int g = 0; g < GROUPS; g++) {
            Group group;
            group.level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Group", NqTAG_END);
            NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, group.level);
            // A box of 1 by 2 by 3 along the axes. p does not move here, so its corner is also the
            // first control point of the group's first surface.
            const NqVECTOR p0 = {p[0], p[1], p[2]}, p1 = {p[0] + 1, p[1], p[2]}, p2 = {p[0], p[1] + 2, p[2]},
                           p3 = {p[0], p[1], p[2] + 3};
            NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2,
                                                  NqCUBEA_P3, &p3, NqTAG_END);
            group.members.push_back(cube);
            for (int k = 0; k < 2; k++) {
                std::vector<NqVECTOR4> grid;
                for (int i = 0; i < SIDE * SIDE; i++, p += 4) grid.push_back(NqVECTOR4{p[0], p[1], p[2], 1.0});
                group.members.push_back((NqOBJ *)NqObjectCreate(
                    NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(SIDE), NqNUMA_CountV, NqIntToWord(SIDE), NqNUMA_OrderU,
                    NqIntToWord(ORDER), NqNUMA_OrderV, NqIntToWord(ORDER), NqNUMA_Points, grid.data(), NqTAG_END));
            }
            for (NqOBJ *o : group.members) NqSendMsgA3(group.level, NqLEVM_ADDTAIL, NULL, NULL, o);
            groups.push_back(group);
        }
    }
    ~EntityScene() { NqObjectDelete(prims); }
};

// Replays the nesting as a sequence of calls: a level is written, then opened, its members follow,
// and it is closed before the next one starts, so the groups are siblings inside the scene level.
void write_entities(EntityScene &s, const std::string &name)
{
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    if (!f) abort();
    nqiges::CConvertIGES c;
    c.BeginWrite(nullptr);
    // The scene level comes first, as the save walk hands it over: it is the file.
    c.WriteObjects(s.scene);
    c.WriteObjectsBeginLevel(s.scene);
    for (EntityScene::Group &g : s.groups) {
        c.WriteObjects(g.level);
        c.WriteObjectsBeginLevel(g.level);
        for (NqOBJ *o : g.members) c.WriteObjects(o);
        c.WriteObjectsEndLevel(g.level);
    }
    c.WriteObjectsEndLevel(s.scene);
    if (c.Export(f, name.c_str(), s.prims)) abort();
    NqObjectDelete(f);
}

void BM_PluginEntitiesExport(benchmark::State &state)
{
    app();
    EntityScene s;
    const std::string name = folder + "/entities.igs";
    for (auto _ : state) write_entities(s, name);
}

void BM_PluginEntitiesImport(benchmark::State &state)
{
    app();
    const std::string name = folder + "/entities.igs";
    {
        EntityScene s;
        write_entities(s, name);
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
            // A group counts as four entities, its level included: 2,500 * 4 = 10,000. The scene
            // level is not in the count, because it stands for the file.
            if (c.Import(f, prims) || nqiges::CConvertIGES::C_Successful != GROUPS * 4) abort();
        }
        state.PauseTiming();
        NqObjectDelete(f);
        NqObjectDelete(prims);
        state.ResumeTiming();
    }
}

// As many B-spline surfaces as the scene has entities, written by the library.
void BM_LibraryEntitiesExport(benchmark::State &state)
{
    app();
    std::vector<Handle(Geom_BSplineSurface)> surfaces;
    // With four poles at order 4 there are no inner knots: just 0 and 1, each four times.
    TColStd_Array1OfReal k(1, SIDE - ORDER + 2);
    TColStd_Array1OfInteger m(1, SIDE - ORDER + 2);
    for (int i = 1; i <= SIDE - ORDER + 2; i++) {
        k.SetValue(i, i - 1);
        m.SetValue(i, i == 1 || i == SIDE - ORDER + 2 ? ORDER : 1);
    }
    const double *p = points().data();
    for (int n = 0; n < GROUPS * 4; n++) {
        TColgp_Array2OfPnt poles(1, SIDE, 1, SIDE);
        for (int i = 1; i <= SIDE; i++)
            for (int j = 1; j <= SIDE; j++, p += 4) {
                // 10,000 surfaces need 640,000 doubles, twice what the table holds, so p starts
                // over once and the second 5,000 surfaces repeat the first. The test comes before
                // the read because p may stand just past the last value.
                if (p >= points().data() + points().size()) p = points().data();
                poles.SetValue(i, j, gp_Pnt(p[0], p[1], p[2]));
            }
        surfaces.push_back(new Geom_BSplineSurface(poles, k, k, m, m, ORDER - 1, ORDER - 1));
    }
    const std::string name = folder + "/library_entities.igs";
    for (auto _ : state) {
        Interface_Static::SetCVal("xstep.cascade.unit", "M");
        IGESControl_Writer writer("M", 0);
        for (const Handle(Geom_BSplineSurface) & s : surfaces) writer.AddGeom(s);
        writer.ComputeModel();
        if (!writer.Write(name.c_str())) abort();
    }
}

// The plug-in's file read and transferred by the library.
void BM_LibraryEntitiesImport(benchmark::State &state)
{
    app();
    const std::string name = folder + "/entities.igs";
    {
        EntityScene s;
        write_entities(s, name);
    }
    for (auto _ : state) {
        IGESControl_Reader reader;
        if (reader.ReadFile(name.c_str()) != IFSelect_RetDone) abort();
        reader.TransferRoots();
    }
}

BENCHMARK(BM_PluginExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PluginImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PluginEntitiesExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryEntitiesExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PluginEntitiesImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryEntitiesImport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The strings have to match the registered function names, so a renamed benchmark must be
    // changed here too. In the last pair both sides read a file from the plug-in; in the curve
    // import each reads its own.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_PluginExport", "BM_LibraryExport"},
                               {"BM_PluginImport", "BM_LibraryImport"},
                               {"BM_PluginEntitiesExport", "BM_LibraryEntitiesExport"},
                               {"BM_PluginEntitiesImport", "BM_LibraryEntitiesImport"}});
    return 0;
}
