// The B-spline surface entity: host NURBS surfaces written as 128 records that the second
// reader reads with our poles and box, surfaces of the second writer read back with theirs,
// bad records refused, and the trim entries a surface writes in each trim mode.
#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/nqvector4.h"
#include "igesentities_support.h"
#include "nqigescurve.h"
#include "nqigesmesh.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqtrimnurbs.h"

namespace igesdrivers {

namespace {

// A host surface of cu x cv points (x = u, y = v, z = u v / 4, weights 1 but the middle one).
NqOBJ *new_mesh(int cu, int cv, int ou, int ov, bool closedU = false)
{
    std::vector<NqVECTOR4> grid;
    for (int v = 0; v < cv; v++)
        for (int u = 0; u < cu; u++) {
            const double a = 2 * M_PI * u / cu;
            grid.push_back(closedU ? NqVECTOR4{cos(a) * 3, sin(a) * 3, (double)v, 1}
                                   : NqVECTOR4{(double)u, (double)v, u * v / 4.0, u == 1 && v == 1 ? 2.0 : 1.0});
        }
    return (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqRA_Name, "Patch", NqNUMA_CountU, NqIntToWord(cu), NqNUMA_CountV,
                                   NqIntToWord(cv), NqNUMA_OrderU, NqIntToWord(ou), NqNUMA_OrderV, NqIntToWord(ov),
                                   NqNUMA_ClosedU, NqIntToWord(closedU ? 1 : 0), NqNUMA_Points, grid.data(), NqTAG_END);
}

std::vector<NqVECTOR4> mesh_points(NqOBJ *mesh, bool absolute)
{
    NqINT cu = 0, cv = 0;
    const NqVECTOR4 *p = nullptr;
    NqGetAttrs(mesh, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqNUMA_Points, &p, NqTAG_END);
    std::vector<NqVECTOR4> out(p, p + cu * cv);
    if (absolute)
        for (NqVECTOR4 &q : out) {
            NqVECTOR v = {q.x, q.y, q.z};
            NqSendMsgA3(mesh, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
            q = {v.r, v.s, v.t, q.w};
        }
    return out;
}

} // namespace

class IgesSurfaces : public IgesImport {
  public:
    std::vector<NqOBJ *> meshes(Scene &s) const
    {
        std::vector<NqOBJ *> out, todo;
        for (int i = 0; i < NqObjectLayerCount(s.prims); i++) todo.push_back(NqObjectLayerGet(s.prims, i));
        while (!todo.empty()) {
            NqOBJ *o = todo.front();
            todo.erase(todo.begin());
            if (NqObjectIsOfKind(o, NqCLID_NUMESH)) out.push_back(o);
            for (int i = 0; NqObjectIsOfKind(o, NqCLID_LEVEL); i++) {
                NqOBJ *child = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
                if (!child) break;
                todo.push_back(child);
            }
        }
        return out;
    }
};

// An open surface and one closed in U are written as 128 records that the second reader reads
// with our poles and weights (a closed direction repeating order - 1 points of every row), its
// transfer lying in our box; an untrimmed surface writes no trim entries.
TEST_F(IgesSurfaces, SurfacesAreWrittenWithTheirPoles)
{
    options()->Hierarchy = 0;
    struct Case {
        const char *name;
        int cu, cv, ou, ov;
        bool closed;
        int K1;
    };
    const Case cases[] = {{"open", 3, 4, 3, 2, false, 2}, {"closed in U", 5, 3, 4, 2, true, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *mesh = new_mesh(c.cu, c.cv, c.ou, c.ov, c.closed);
        ASSERT_NE(mesh, nullptr);
        NqSendMsgA3(scene->level, NqPRIMM_INSERT, NULL, NULL, mesh);
        const Written w = save("surface.igs");
        expect_counts(w);
        ASSERT_EQ(w.entries.size(), 1u);
        EXPECT_EQ(w.entries[0].GetEntity(), 128);
        const std::vector<double> v = numbers(w.records[0]);
        ASSERT_GE(v.size(), 10u);
        EXPECT_EQ(v[1], c.K1);
        EXPECT_EQ(v[2], c.cv - 1);
        EXPECT_EQ(v[3], c.ou - 1);
        EXPECT_EQ(v[5], c.closed ? 1 : 0);
        const igesocct::ReadResult r = igesocct::Read(path("surface.igs"));
        EXPECT_TRUE(r.done);
        EXPECT_TRUE(r.failures.empty()) << r.failures.front();
        EXPECT_EQ(types_of(r), std::vector<int>{128});
        const std::vector<igesocct::Surface> s = igesocct::ReadSurfaces(path("surface.igs"));
        ASSERT_EQ(s.size(), 1u);
        const int nu = c.K1 + 1;
        ASSERT_EQ(s[0].countU, nu);
        ASSERT_EQ(s[0].countV, c.cv);
        const std::vector<NqVECTOR4> ours = mesh_points(mesh, false);
        for (int j = 0; j < c.cv; j++)
            for (int i = 0; i < nu; i++) {
                const NqVECTOR4 &p = ours[(size_t)j * c.cu + (size_t)(i % c.cu)];
                const size_t at = (size_t)j * nu + (size_t)i;
                EXPECT_NEAR(s[0].poles[3 * at], p.x, 1e-6) << i << " " << j;
                EXPECT_NEAR(s[0].poles[3 * at + 1], p.y, 1e-6) << i << " " << j;
                EXPECT_NEAR(s[0].poles[3 * at + 2], p.z, 1e-6) << i << " " << j;
                EXPECT_NEAR(s[0].weights[at], p.w, 1e-9) << i << " " << j;
            }
        ASSERT_EQ(r.boxes.size(), 1u);
        NqBOUNDINGBOX box;
        ASSERT_NE(NqSendMsgA3(mesh, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box), nullptr);
        // The surface lies within its control points' box.
        EXPECT_GE(r.boxes[0].min[0], box.minx - 1e-3);
        EXPECT_LE(r.boxes[0].max[0], box.maxx + 1e-3);
        EXPECT_GE(r.boxes[0].min[1], box.miny - 1e-3);
        EXPECT_LE(r.boxes[0].max[1], box.maxy + 1e-3);
        NqSendMsgA3(scene->level, NqPRIMM_REMOVE, NULL, NULL, mesh);
    }
}

// Surfaces of the second writer, and our own written with a moved surface, are read back with
// their control points, weights and knots in absolute space.
TEST_F(IgesSurfaces, SurfacesAreReadWithTheirPoints)
{
    igesocct::Surface s;
    s.countU = 4;
    s.countV = 3;
    s.degreeU = 3;
    s.degreeV = 2;
    for (int v = 0; v < 3; v++)
        for (int u = 0; u < 4; u++) {
            s.poles.insert(s.poles.end(), {u * 2.0, v * 3.0, (u + v) % 2 ? 1.0 : 0.0});
            s.weights.push_back(1.0);
        }
    s.knotsU = {0, 0, 0, 0, 1, 1, 1, 1};
    s.knotsV = {0, 0, 0, 2, 2, 2};
    ASSERT_TRUE(igesocct::WriteSurfaces(path("theirs.igs"), {s}));
    CConvertIGES c;
    ASSERT_EQ(import("theirs.igs", c), 0);
    std::vector<NqOBJ *> m = meshes(*scene);
    ASSERT_EQ(m.size(), 1u);
    const std::vector<NqVECTOR4> p = mesh_points(m[0], true);
    ASSERT_EQ(p.size(), 12u);
    for (size_t i = 0; i < p.size(); i++) {
        EXPECT_NEAR(p[i].x, s.poles[3 * i], 1e-9) << i;
        EXPECT_NEAR(p[i].y, s.poles[3 * i + 1], 1e-9) << i;
        EXPECT_NEAR(p[i].z, s.poles[3 * i + 2], 1e-9) << i;
    }
    const NqFLOAT *kv = nullptr;
    NqINT ou = 0, ov = 0;
    NqGetAttrs(m[0], NqNUMA_KnotsV, &kv, NqNUMA_OrderU, &ou, NqNUMA_OrderV, &ov, NqTAG_END);
    EXPECT_EQ(ou, 4);
    EXPECT_EQ(ov, 3);
    ASSERT_NE(kv, nullptr);
    EXPECT_EQ(kv[3], 2.0);
    EXPECT_EQ(name_of(m[0]).rfind("Mesh", 0), 0u);

    // Ours, moved, written and read back into a scene of its own.
    options()->Hierarchy = 0;
    NqOBJ *mesh = new_mesh(3, 3, 3, 3);
    NqMATRIX t;
    NqMxTranslate(t, 0, 0, 7);
    NqSendMsgA3(mesh, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, t);
    Scene mine(app);
    NqSendMsgA3(mine.level, NqPRIMM_INSERT, NULL, NULL, mesh);
    ASSERT_TRUE(mine.save(path("ours.igs")));
    Scene back(app);
    CConvertIGES c2;
    ASSERT_EQ(import(back, "ours.igs", c2), 0);
    m = meshes(back);
    ASSERT_EQ(m.size(), 1u);
    const std::vector<NqVECTOR4> a = mesh_points(mesh, true), b = mesh_points(m[0], true);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-6) << i;
        EXPECT_NEAR(a[i].y, b[i].y, 1e-6) << i;
        EXPECT_NEAR(a[i].z, b[i].z, 1e-6) << i;
        EXPECT_NEAR(a[i].w, b[i].w, 1e-6) << i;
    }
}

// Records no surface can be made of fail one by one: counts below the order or past the bound,
// a record that ends early, knots that go back, a weight of 0, a spline surface (114).
TEST_F(IgesSurfaces, BadRecordsAreRefused)
{
    const std::string good = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                             "0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,0.,0.,1.,0.,1.;";
    build(path("bad.igs"), {{128, good},
                            {128, "128,-1,1,1,1,0,0,1,0,0,0.,1.;"},
                            {128, "128,99999,99999,1,1,0,0,1,0,0,0.,1.;"},
                            {128, "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.;"},
                            {128, "128,1,1,1,1,0,0,1,0,0,0.,1.,0.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                                  "0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,0.,0.,1.,0.,1.;"},
                            {128, "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,0.,1.,1.,1.,"
                                  "0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,0.,0.,1.,0.,1.;"},
                            {128, "128,1,1,2,1,0,0,1,0,0,0.,0.,0.,1.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                                  "0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,0.,0.,1.,0.,1.;"},
                            {114, "114,1,1,1,1;"}});
    CConvertIGES c;
    ASSERT_EQ(import("bad.igs", c), 0);
    EXPECT_EQ(meshes(*scene).size(), 1u);
    EXPECT_EQ(CConvertIGES::C_Successful, 1);
    EXPECT_EQ(CConvertIGES::C_Unsuccessful, 7);
}

// ---- trim entries ----

// A surface with trim curves in its sub-level, made into records as the export driver does,
// its trim entries written into a file of their own and read back.
class IgesTrimEntries : public IgesSurfaces {
  public:
    struct Trims {
        Written w;
        int count, next, last;
        igesocct::Box box;
    };
    // Closed squares of `sizes` in the unit square, the inverted ones flagged.
    Trims write(int mode, bool hierarchy, const std::vector<double> &sizes, const std::vector<bool> &inverted,
                bool invertSurface = false)
    {
        CEntity::C_Hierarchy = hierarchy;
        NqOBJ *mesh = new_mesh(3, 3, 2, 2);
        if (invertSurface) NqSetAttrs(mesh, NqNUMA_TrimInvert, NqIntToWord(1), NqTAG_END);
        nqiges::CLevel root;
        nqiges::CLevel *sub = new nqiges::CLevel(&root);
        root.AddLevel(sub);
        nqiges::CMesh *surface = new nqiges::CMesh(mesh);
        surface->SetTrimMode(mode);
        root.AddEntity(surface);
        surface->SetSubLevel(sub);
        std::vector<NqOBJ *> curves;
        for (size_t k = 0; k < sizes.size(); k++) {
            const double a = 0.5 - sizes[k] / 2, b = 0.5 + sizes[k] / 2;
            NqOBJ *trim = add_curve(nullptr, {a, a, 0, 1, b, a, 0, 1, b, b, 0, 1, a, b, 0, 1}, 2, {1, 1, 1}, {}, true,
                                    NqCLID_TRIMNURBS);
            if (inverted[k]) NqSendMsgA3(trim, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_INVERTED));
            curves.push_back(trim);
            nqiges::CCurve *c = new nqiges::CCurve(trim);
            c->MakeParameters();
            sub->AddEntity(c);
        }
        surface->MakeParameters();
        Trims out;
        {
            NqOBJ *f = IgesTest::open(path("trims.igs"), "wb");
            nqiges::CFile file(f);
            CConvertIGES conv;
            conv.m_SCount = conv.WriteStart(file, "trims.igs");
            conv.m_GCount = conv.WriteGlobal(file, "trims.igs", 10.0);
            out.next = surface->WriteTrimDirectory(file, sub, 0, 1);
            out.count = surface->GetTrimCount();
            surface->SetDE(out.count + 1);
            surface->GetDirEntry()->SetPData(out.next);
            surface->GetDirEntry()->Print(file, out.count + 1);
            out.last = surface->WriteTrimParameters(file, sub, 0);
            const nqiges::CMyString &p = surface->GetParameters();
            conv.m_PCount =
                CConvertIGES::WriteParameters(file, p.GetText(), p.GetSize(), out.count + 1, out.last + 1) - 1;
            conv.m_DCount = out.count + 2;
            conv.WriteTerminate(file);
            NqObjectDelete(f);
        }
        out.w = parse(path("trims.igs"));
        // The surface's points inside the largest square, sampled in its parameters.
        out.box = {{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
        const double big = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
        for (int i = 0; i <= 100; i++)
            for (int j = 0; j <= 100; j++) {
                NqVECTOR uv = {0.5 - big / 2 + big * i / 100, 0.5 - big / 2 + big * j / 100, 0}, at = {0, 0, 0};
                NqSendMsgA3(mesh, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_OBJECT), &uv, &at);
                const double p[3] = {at.r, at.s, at.t};
                for (int k = 0; k < 3; k++) {
                    out.box.min[k] = std::min(out.box.min[k], p[k]);
                    out.box.max[k] = std::max(out.box.max[k], p[k]);
                }
            }
        for (NqOBJ *c : curves) NqObjectDelete(c);
        NqObjectDelete(mesh);
        return out;
    }
    // Each entry's parameter pointer and line count name the P lines tagged with its number.
    static void expect_pointers(const Written &w)
    {
        for (size_t i = 0; i < w.entries.size(); i++) {
            const int de = (int)i * 2 + 1;
            int first = 0, lines = 0;
            for (const std::string &p : w.P)
                if (atoi(p.substr(64, 8).c_str()) == de) {
                    if (!lines) first = atoi(p.substr(73, 7).c_str());
                    lines++;
                }
            EXPECT_EQ(w.entries[i].GetPData(), first) << de;
            EXPECT_EQ(w.entries[i].GetPCount(), lines) << de;
        }
    }
};

// Mode 0 writes the curves, with hierarchy in a group with the surface; modes 1 and 2 write each
// curve in both spaces, one boundary or curve on the surface each and the bounded or trimmed
// surface; a trimmed surface's outer boundary is the largest loop not inverted, none when all
// are; every entry's pointer names its lines.
TEST_F(IgesTrimEntries, EachModeWritesItsEntries)
{
    struct Case {
        const char *name;
        int mode;
        bool hierarchy;
        std::vector<bool> inverted;
        int count;
        std::vector<int> types;
        std::string record; // the trimming entity's record (the group's in mode 0)
    };
    const Case cases[] = {
        {"mode 0 flat", 0, false, {false, true}, 4, {126, 126, 128}, ""},
        {"mode 0 grouped", 0, true, {false, true}, 6, {126, 126, 402, 128}, "402,3,1,3,7;"},
        {"bounded", 1, true, {false, true}, 14, {126, 126, 126, 126, 141, 141, 143, 128}, "143,1,15,2,9,11;"},
        // The outer boundary (the larger square, not inverted) first.
        {"trimmed", 2, true, {true, false}, 14, {126, 126, 126, 126, 142, 142, 144, 128}, "144,15,1,1,11,9;"},
        {"all inverted", 2, true, {true, true}, 14, {126, 126, 126, 126, 142, 142, 144, 128}, "144,15,0,2,0,9,11;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Trims t = write(c.mode, c.hierarchy, {0.5, 0.8}, c.inverted);
        EXPECT_EQ(t.count, c.count);
        std::vector<int> types;
        for (const CDirEntry &e : t.w.entries) types.push_back(e.GetEntity());
        EXPECT_EQ(types, c.types);
        expect_pointers(t.w);
        if (!c.record.empty()) {
            EXPECT_EQ(t.w.records[t.w.records.size() - 2], c.record);
        }
        if (c.mode) {
            // The curve on the surface names the surface, its parameter and its model curve.
            EXPECT_EQ(t.w.records[4], c.mode == 2 ? "142,0,15,3,1,0;" : "141,1,0,15,1,1,1,1,3;");
            EXPECT_EQ(t.w.entries[1].GetStatus(0), 10500);
            EXPECT_EQ(t.w.entries.back().GetStatus(2), 1);
        }
        EXPECT_EQ(t.w.entries[0].GetStatus(2), c.hierarchy ? 1 : 0);
        expect_counts(t.w);
        // The second reader takes the file; a trimmed surface with an outer boundary transfers
        // to a face within our surface's points inside that boundary.
        const igesocct::ReadResult r = igesocct::Read(path("trims.igs"), c.name == std::string("trimmed"));
        EXPECT_TRUE(r.done);
        EXPECT_TRUE(r.failures.empty()) << r.failures.front();
        EXPECT_EQ(types_of(r), c.types);
        if (c.name == std::string("trimmed")) {
            ASSERT_EQ(r.boxes.size(), 1u);
            for (int k = 0; k < 3; k++) {
                EXPECT_NEAR(r.boxes[0].min[k], t.box.min[k], 1e-2) << k;
                EXPECT_NEAR(r.boxes[0].max[k], t.box.max[k], 1e-2) << k;
            }
        }
    }
    // Without trim curves nothing is written.
    const Trims none = write(2, true, {}, {});
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.w.entries.size(), 1u);
}

// A trimmed surface of more loops than one P line holds: its record takes two lines, and the
// entries after it point past both.
TEST_F(IgesTrimEntries, ALongTrimmedSurfaceRecordTakesItsLines)
{
    std::vector<double> sizes;
    std::vector<bool> inverted;
    for (int k = 0; k < 20; k++) sizes.push_back(0.04 + 0.045 * k), inverted.push_back(k != 19);
    const Trims t = write(2, false, sizes, inverted);
    ASSERT_EQ(t.w.entries.size(), 3u * 20 + 2);
    const CDirEntry &trimmed = t.w.entries[3 * 20];
    EXPECT_EQ(trimmed.GetEntity(), 144);
    EXPECT_GE(trimmed.GetPCount(), 2);
    expect_pointers(t.w);
    const std::vector<double> v = numbers(t.w.records[3 * 20]);
    ASSERT_EQ(v.size(), 5u + 19);
    EXPECT_EQ(v[2], 1);
    EXPECT_EQ(v[3], 19);
    // The outer boundary is the last (largest, not inverted) curve's.
    EXPECT_EQ(v[4], 4 * 20 + 1 + 2 * 19);
    EXPECT_EQ(t.w.records.back().substr(0, 4), "128,");
}

} // namespace igesdrivers

namespace igesdrivers {

// An offset surface over a B-spline surface is that surface moved along its unit indicator by
// the distance (the base written dependent, as an offset's base is); a base that is missing is
// a counted failure, and offsets over each other end within the creation bounds.
TEST_F(IgesSurfaces, OffsetSurfacesMoveTheirBase)
{
    const std::string patch = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                              "0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,0.,0.,1.,0.,1.;";
    build(path("offset.igs"), {{128, patch, 0, 10000},
                               {140, "140,0.,0.,2.,3.,1;"},
                               {140, "140,0.,0.,1.,1.,99;"},
                               {140, "140,0.,0.,1.,1.,7;"},
                               {140, "140,0.,0.,1.,1.,5;", 0, 10000}});
    options()->NoDuplicates = 0;
    CConvertIGES c;
    ASSERT_EQ(import("offset.igs", c), 0);
    const std::vector<NqOBJ *> m = meshes(*scene);
    ASSERT_EQ(m.size(), 1u);
    const std::vector<NqVECTOR4> p = mesh_points(m[0], true);
    ASSERT_EQ(p.size(), 4u);
    const double expected[4][3] = {{0, 0, 3}, {1, 0, 3}, {0, 1, 3}, {1, 1, 3}};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(p[(size_t)i].x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(p[(size_t)i].y, expected[i][1], 1e-9) << i;
        EXPECT_NEAR(p[(size_t)i].z, expected[i][2], 1e-9) << i;
    }
    EXPECT_GE(CConvertIGES::C_Unsuccessful, 2);
}

} // namespace igesdrivers

namespace igesdrivers {

namespace {

NqVECTOR surface_at(NqOBJ *mesh, double u, double v)
{
    NqVECTOR uv = {u, v, 0}, p = {NAN, NAN, NAN};
    NqSendMsgA3(mesh, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_ABSOLUTE), &uv, &p);
    return p;
}

void expect_at(NqOBJ *mesh, double u, double v, double x, double y, double z, const char *what)
{
    const NqVECTOR p = surface_at(mesh, u, v);
    EXPECT_NEAR(p.r, x, 1e-9) << what << " at " << u << ", " << v;
    EXPECT_NEAR(p.s, y, 1e-9) << what << " at " << u << ", " << v;
    EXPECT_NEAR(p.t, z, 1e-9) << what << " at " << u << ", " << v;
}

const char *const kAxis = "110,0.,0.,0.,0.,0.,5.;";
const char *const kGeneratrix = "110,1.,0.,0.,1.,0.,2.;";

} // namespace

// A surface of revolution turns its generatrix about the axis over its angles exactly (every
// point at the generatrix's distance from the axis), from SA to TA also across a whole turn; a
// tabulated cylinder moves its directrix to the point of the record; a ruled surface joins its
// rails, the first one reversed by DIRFLG 1, also rails of other knots; the defining curves
// are the surfaces' only and none is left in the scene.
TEST_F(IgesSurfaces, SweptSurfacesAreBuiltFromTheirCurves)
{
    char half[96], across[96], full[96];
    snprintf(half, sizeof half, "120,1,3,0.,%.17g;", M_PI);
    snprintf(across, sizeof across, "120,7,9,%.17g,%.17g;", 1.5 * M_PI, 2.5 * M_PI);
    snprintf(full, sizeof full, "120,13,15,0.,%.17g;", 2 * M_PI);
    build(path("swept.igs"), {{110, kAxis, 0, 10000},
                              {110, kGeneratrix, 0, 10000},
                              {120, half},
                              {110, kAxis, 0, 10000},
                              {110, kGeneratrix, 0, 10000},
                              {120, across},
                              {110, kAxis, 0, 10000},
                              {110, kGeneratrix, 0, 10000},
                              {120, full},
                              {110, "110,0.,0.,0.,1.,0.,0.;", 0, 10000},
                              {122, "122,19,0.,0.,3.;"},
                              {110, "110,0.,1.,0.,1.,1.,1.;", 0, 10000},
                              {118, "118,19,23,0,0;"},
                              {118, "118,19,23,1,0;"},
                              {100, "100,0.,0.,0.,1.,0.,0.,-1.;", 0, 10000},
                              {118, "118,29,23,0,0;"}});
    // The rails serve several surfaces here.
    options()->NoDuplicates = 0;
    CConvertIGES c;
    ASSERT_EQ(import("swept.igs", c), 0);
    EXPECT_EQ(CConvertIGES::C_Unsuccessful, 0);
    const std::vector<NqOBJ *> m = meshes(*scene);
    ASSERT_EQ(m.size(), 7u);
    for (int k = 0; k < 3; k++)
        for (int i = 0; i <= 8; i++)
            for (int j = 0; j <= 8; j++) {
                const NqVECTOR p = surface_at(m[(size_t)k], i / 8.0, j / 8.0);
                EXPECT_NEAR(sqrt(p.r * p.r + p.s * p.s), 1.0, 1e-9) << k << " " << i << " " << j;
                EXPECT_NEAR(p.t, 2.0 * i / 8.0, 1e-9) << k << " " << i << " " << j;
            }
    expect_at(m[0], 0, 0, 1, 0, 0, "half turn start");
    expect_at(m[0], 1, 0.5, 0, 1, 2, "half turn middle");
    expect_at(m[0], 0, 1, -1, 0, 0, "half turn end");
    expect_at(m[1], 0, 0, 0, -1, 0, "turn across 2 pi start");
    expect_at(m[1], 0, 0.5, 1, 0, 0, "turn across 2 pi middle");
    expect_at(m[1], 0, 1, 0, 1, 0, "turn across 2 pi end");
    expect_at(m[2], 0, 0.5, -1, 0, 0, "whole turn middle");
    expect_at(m[2], 0, 1, 1, 0, 0, "whole turn end");
    expect_at(m[3], 0, 0, 0, 0, 0, "tabulated start");
    expect_at(m[3], 1, 1, 1, 0, 3, "tabulated end");
    expect_at(m[4], 0, 0, 0, 0, 0, "ruled");
    expect_at(m[4], 1, 1, 1, 1, 1, "ruled");
    expect_at(m[5], 0, 0, 1, 0, 0, "ruled, first rail reversed");
    expect_at(m[5], 0, 1, 0, 1, 0, "ruled, first rail reversed");
    expect_at(m[5], 1, 0, 0, 0, 0, "ruled, first rail reversed");
    // The arc runs counter-clockwise from (1, 0) round to (0, -1), three quarters of a turn.
    expect_at(m[6], 0, 0, 1, 0, 0, "ruled over rails of other knots");
    expect_at(m[6], 1, 0, 0, -1, 0, "ruled over rails of other knots");
    expect_at(m[6], 1, 1, 1, 1, 1, "ruled over rails of other knots");
    const NqVECTOR mid = surface_at(m[6], 0.5, 0);
    EXPECT_NEAR(sqrt(mid.r * mid.r + mid.s * mid.s), 1.0, 1e-3);
    EXPECT_TRUE(curves().empty());
}

// A swept surface whose curves cannot be made, or whose record ends early or turns by no
// angle, fails on its own and leaves nothing behind.
TEST_F(IgesSurfaces, BadSweptSurfacesFailEachOnItsOwn)
{
    char none[96];
    snprintf(none, sizeof none, "120,1,3,%.17g,%.17g;", M_PI, M_PI);
    build(path("bad.igs"), {{110, kAxis, 0, 10000},
                            {110, kGeneratrix, 0, 10000},
                            {120, none},
                            {120, "120,5,3,0.,1.;"},
                            {120, "120,1,3,0.;"},
                            {118, "118,1,99,0,0;"},
                            {118, "118,1;"},
                            {122, "122,13,0.,0.,1.;"},
                            {122, "122,3,0.,0.,1.;"}});
    options()->NoDuplicates = 0;
    CConvertIGES c;
    ASSERT_EQ(import("bad.igs", c), 0);
    EXPECT_EQ(CConvertIGES::C_Unsuccessful, 6);
    EXPECT_EQ(meshes(*scene).size(), 1u);
    EXPECT_TRUE(curves().empty());
}

} // namespace igesdrivers
