// The faceted entities: host polygons, polyhedra, pyramids, triangle sets and subdivision
// surfaces written as closed paths or patches and checked against a second reader; paths and
// arcs read back as polygons, polyhedra, ellipses and cylinders, or as the faces of one
// subdivision surface per level; a path still serving as another entity's curve.
#include <math.h>

#include <string>
#include <vector>

#include "igesentities_support.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqextrude.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"

namespace igesdrivers {

namespace {

void collect_parents(NqOBJ *o, NqOBJ *parent, std::vector<std::pair<NqOBJ *, NqOBJ *>> &out)
{
    out.push_back({o, parent});
    if (!NqObjectIsOfKind(o, NqCLID_LEVEL)) return;
    for (int i = 0;; i++) {
        NqOBJ *child = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!child) break;
        collect_parents(child, o, out);
    }
}

// The points of a path record (IP 2: three values a point; IP 3: six).
std::vector<NqVECTOR> path_points(const std::string &record)
{
    const std::vector<double> v = numbers(record);
    std::vector<NqVECTOR> out;
    if (v.size() < 3) return out;
    const int ip = (int)v[1], n = (int)v[2], per = ip == 3 ? 6 : 3;
    for (int i = 0; i < n && 3 + (size_t)(i * per + 2) < v.size(); i++)
        out.push_back({v[3 + (size_t)(i * per)], v[4 + (size_t)(i * per)], v[5 + (size_t)(i * per)]});
    return out;
}

bool same(const NqVECTOR &a, const NqVECTOR &b)
{
    return fabs(a.r - b.r) < 1e-6 && fabs(a.s - b.s) < 1e-6 && fabs(a.t - b.t) < 1e-6;
}

std::string text(const std::vector<NqVECTOR> &p)
{
    std::string s;
    char b[96];
    for (const NqVECTOR &v : p) {
        snprintf(b, sizeof b, "(%g %g %g) ", v.r, v.s, v.t);
        s += b;
    }
    return s;
}

// The points of a closed path as written: the first again at the end.
std::vector<NqVECTOR> closed(std::vector<NqVECTOR> p)
{
    if (!p.empty()) p.push_back(p.front());
    return p;
}

const NqVECTOR kSquare[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};

} // namespace

class IgesPolygons : public IgesImport {
  public:
    std::vector<std::pair<NqOBJ *, NqOBJ *>> all() const
    {
        std::vector<std::pair<NqOBJ *, NqOBJ *>> out;
        for (int i = 0; i < NqObjectLayerCount(scene->prims); i++)
            collect_parents(NqObjectLayerGet(scene->prims, i), nullptr, out);
        return out;
    }
    std::vector<NqOBJ *> made(NqCLID clid) const
    {
        std::vector<NqOBJ *> out;
        for (const auto &f : all())
            if (clid_of(f.first) == clid) out.push_back(f.first);
        return out;
    }
    int load(const std::vector<Ent> &ents, const char *name = "polygons.igs")
    {
        build(path(name), ents);
        CConvertIGES c;
        return import(name, c);
    }
    static std::vector<NqVECTOR> polygon_points(NqOBJ *o)
    {
        const NqVECTOR *p = nullptr;
        NqINT n = 0;
        NqGetAttrs(o, NqPOLYGONA_Points, &p, NqPOLYGONA_Count, &n, NqTAG_END);
        return p && n > 0 ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>{};
    }
    // The second reader takes the file with every entity of `types`.
    void expect_read(const char *name, const std::vector<int> &types, int form106 = 12)
    {
        const igesocct::ReadResult r = igesocct::Read(path(name), false);
        EXPECT_TRUE(r.done);
        EXPECT_TRUE(r.failures.empty()) << r.failures.front();
        EXPECT_EQ(types_of(r), types);
        for (const igesocct::Entity &e : r.entities) {
            if (e.type == 106) {
                EXPECT_EQ(e.form, form106);
            }
        }
    }
};

// A polygon is one closed path (form 12, its first point again at its end); a polyhedron of n points n + 2 (bottom, the sides, the top
// reversed); a pyramid n + 1, each side a triangle ending at the apex.
TEST_F(IgesPolygons, FacetedObjectsAreWrittenAsClosedPaths)
{
    options()->Hierarchy = 0;
    const NqVECTOR tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    insert(scene->level, (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqRA_Name, "Tri", NqPOLYGONA_Count, NqIntToWord(3),
                                                 NqPOLYGONA_Points, tri, NqTAG_END));
    const NqVECTOR extrusion = {0, 0, 3}, apex = {1, 1, 5};
    insert(scene->level, (NqOBJ *)NqObjectCreate(NqCLID_POLYHEDRON, NqPOLYGONA_Count, NqIntToWord(4), NqPOLYGONA_Points,
                                                 kSquare, NqPOLYHEDRONA_Extrusion, &extrusion, NqTAG_END));
    insert(scene->level, (NqOBJ *)NqObjectCreate(NqCLID_POLYMID, NqPOLYGONA_Count, NqIntToWord(4), NqPOLYGONA_Points,
                                                 kSquare, NqPOLYMIDA_Apex, &apex, NqTAG_END));
    const Written w = save("faceted.igs");
    expect_counts(w);
    ASSERT_EQ(w.entries.size(), 1u + 6u + 5u);
    for (const CDirEntry &e : w.entries) {
        EXPECT_EQ(e.GetEntity(), 106);
        EXPECT_EQ(e.GetForm(), 12);
    }
    EXPECT_EQ(text(path_points(w.records[0])), text(closed({tri[0], tri[1], tri[2]})));
    const NqVECTOR E = extrusion;
    auto up = [&](const NqVECTOR &p) { return NqVECTOR{p.r + E.r, p.s + E.s, p.t + E.t}; };
    std::vector<std::vector<NqVECTOR>> hedron = {{kSquare[0], kSquare[1], kSquare[2], kSquare[3]}};
    for (int k = 1; k <= 4; k++) {
        const NqVECTOR a = kSquare[k % 4], b = kSquare[k - 1];
        hedron.push_back({a, b, up(b), up(a)});
    }
    hedron.push_back({up(kSquare[3]), up(kSquare[2]), up(kSquare[1]), up(kSquare[0])});
    for (size_t i = 0; i < hedron.size(); i++)
        EXPECT_EQ(text(path_points(w.records[1 + i])), text(closed(hedron[i]))) << i;
    EXPECT_EQ(text(path_points(w.records[7])), text(closed({kSquare[0], kSquare[1], kSquare[2], kSquare[3]})));
    for (int k = 1; k <= 4; k++)
        EXPECT_EQ(text(path_points(w.records[7 + (size_t)k])), text(closed({kSquare[k % 4], kSquare[k - 1], apex})))
            << k;
    expect_read("faceted.igs", std::vector<int>(12, 106));
}

// A polygon written and read back as a polygon keeps its points, its closing point no corner
// of its own, also with the open paths run there and back.
TEST_F(IgesPolygons, APolygonRoundTripKeepsItsPoints)
{
    options()->Hierarchy = 0;
    insert(scene->level, (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqRA_Name, "Square", NqPOLYGONA_Count, NqIntToWord(4),
                                                 NqPOLYGONA_Points, kSquare, NqTAG_END));
    save("square.igs");
    delete scene;
    scene = new igestest::Scene(app);
    options()->PolylineImport = 2;
    options()->PolyForceClosed = 0;
    CConvertIGES c;
    ASSERT_EQ(import("square.igs", c), 0);
    const std::vector<NqOBJ *> polygons = made(NqCLID_POLYGON);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(text(polygon_points(polygons[0])), text({kSquare[0], kSquare[1], kSquare[2], kSquare[3]}));
    EXPECT_EQ(name_of(polygons[0]).find("Square"), 0u);
}

// With the hierarchy on, an object of several records is a group of them: the 402 form 7
// first, counting and naming its records, which hang on it.
TEST_F(IgesPolygons, RecordsOfOneObjectAreGrouped)
{
    options()->Hierarchy = 1;
    const NqVECTOR apex = {1, 1, 5};
    insert(scene->level, (NqOBJ *)NqObjectCreate(NqCLID_POLYMID, NqRA_Name, "Pyramid", NqPOLYGONA_Count, NqIntToWord(4),
                                                 NqPOLYGONA_Points, kSquare, NqPOLYMIDA_Apex, &apex, NqTAG_END));
    const Written w = save("grouped.igs");
    expect_counts(w);
    ASSERT_EQ(w.entries.size(), 6u);
    EXPECT_EQ(w.entries[0].GetEntity(), 402);
    EXPECT_EQ(w.entries[0].GetForm(), 7);
    EXPECT_EQ(w.records[0], "402,5,3,5,7,9,11;");
    EXPECT_NE(std::string(w.entries[0].GetEntityLabel()).find("Pyramid"), std::string::npos);
    for (size_t i = 1; i < w.entries.size(); i++) EXPECT_EQ(w.entries[i].GetStatus(2), 1) << i;
    expect_read("grouped.igs", {402, 106, 106, 106, 106, 106});

    // Read back as polygons, the group becomes a level holding the five faces.
    options()->PolylineImport = 2;
    delete scene;
    scene = new igestest::Scene(app);
    CConvertIGES c;
    ASSERT_EQ(import("grouped.igs", c), 0);
    int inLevel = 0;
    for (const auto &f : all())
        if (clid_of(f.first) == NqCLID_POLYGON && f.second && name_of(f.second).find("Pyramid") == 0) inLevel++;
    EXPECT_EQ(inLevel, 5);
}

// A triangle set as patches: one bilinear 128 per face whose first vertex comes twice; as
// paths: IP 3 (form 13) with the negated unit normals. A polygonal subdivision surface as paths: one per
// face. With the export of subdivision surfaces off, none is written.
TEST_F(IgesPolygons, TriangleSetsAndSurfacesAreWrittenAsPatchesOrPaths)
{
    options()->Hierarchy = 0;
    const NqVECTOR points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    NqTRISETFACE faces[2] = {{{0, 1, 2}, {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}}},
                             {{1, 3, 2}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}}};
    insert(scene->level,
           (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(4), NqTRISA_Points, points,
                                   NqTRISA_FaceCount, NqIntToWord(2), NqTRISA_Faces, faces, NqTAG_END));
    options()->SDSExport = 2;
    Written w = save("patches.igs");
    expect_counts(w);
    ASSERT_EQ(w.entries.size(), 2u);
    const std::vector<double> v = numbers(w.records[0]);
    // K1 K2 M1 M2 PROP1..5, 4 + 4 knots, 4 weights, then the points.
    ASSERT_GE(v.size(), 1u + 9u + 8u + 4u + 12u);
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[3], 1);
    const size_t at = 1 + 9 + 8 + 4;
    const NqVECTOR q[4] = {{v[at], v[at + 1], v[at + 2]},
                           {v[at + 3], v[at + 4], v[at + 5]},
                           {v[at + 6], v[at + 7], v[at + 8]},
                           {v[at + 9], v[at + 10], v[at + 11]}};
    EXPECT_TRUE(same(q[0], points[0]) && same(q[1], points[0]) && same(q[2], points[1]) && same(q[3], points[2]))
        << text({q[0], q[1], q[2], q[3]});
    const std::vector<igesocct::Surface> s = igesocct::ReadSurfaces(path("patches.igs"));
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].countU, 2);
    EXPECT_EQ(s[0].countV, 2);
    expect_read("patches.igs", {128, 128});

    options()->SDSExport = 1;
    w = save("paths.igs");
    ASSERT_EQ(w.entries.size(), 2u);
    const std::vector<double> p = numbers(w.records[0]);
    ASSERT_EQ(p.size(), 3u + 24u);
    EXPECT_EQ(w.entries[0].GetForm(), 13);
    EXPECT_EQ(p[1], 3);
    EXPECT_EQ(p[6], 0);
    EXPECT_EQ(p[7], 0);
    EXPECT_EQ(p[8], -1);
    expect_read("paths.igs", {106, 106}, 13);

    options()->SDSExport = 0;
    w = save("none.igs");
    EXPECT_TRUE(w.entries.empty());

    delete scene;
    scene = new igestest::Scene(app);
    NqINT quad[4] = {0, 1, 3, 2};
    NqSUBDIVFACE face = {};
    face.vcount = 4;
    face.vertexindices = quad;
    insert(scene->level,
           (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(4), NqSUBDIVA_Points, points,
                                   NqSUBDIVA_FaceCount, NqIntToWord(1), NqSUBDIVA_Faces, &face, NqSUBDIVA_Type,
                                   NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqTAG_END));
    options()->SDSExport = 1;
    w = save("sds.igs");
    ASSERT_EQ(w.entries.size(), 1u);
    EXPECT_EQ(text(path_points(w.records[0])), text(closed({points[0], points[1], points[3], points[2]})));
    expect_read("sds.igs", {106});

    // A smooth surface as paths: the triangles the host makes of it, with their normals.
    NqSetAttrs(made(NqCLID_SUBDIVISION)[0], NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_SMOOTH), NqTAG_END);
    w = save("smooth.igs");
    ASSERT_FALSE(w.entries.empty());
    for (const CDirEntry &e : w.entries) EXPECT_EQ(e.GetForm(), 13);
    expect_read("smooth.igs", std::vector<int>(w.entries.size(), 106), 13);
    NqSetAttrs(made(NqCLID_SUBDIVISION)[0], NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqTAG_END);

    // As patches: the host's render patches of the face, bilinear ones here, each a 2 x 2
    // Bezier patch on the face's corners.
    options()->SDSExport = 2;
    w = save("sdspatches.igs");
    ASSERT_FALSE(w.entries.empty());
    for (size_t i = 0; i < w.entries.size(); i++) {
        EXPECT_EQ(w.entries[i].GetEntity(), 128) << i;
        const std::vector<double> b = numbers(w.records[i]);
        ASSERT_GE(b.size(), 5u);
        EXPECT_EQ(b[1], 1) << i;
        EXPECT_EQ(b[3], 1) << i;
    }
    expect_read("sdspatches.igs", std::vector<int>(w.entries.size(), 128));

    // Joined, the patches of the one face make one surface over all their points.
    const size_t patches = w.entries.size();
    options()->ConcatSDSMesh = 1;
    w = save("sdsjoined.igs");
    options()->ConcatSDSMesh = 0;
    ASSERT_EQ(w.entries.size(), 1u);
    EXPECT_GT(patches, 1u);
    const std::vector<igesocct::Surface> joined = igesocct::ReadSurfaces(path("sdsjoined.igs"));
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ((size_t)((joined[0].countU - 1) * (joined[0].countV - 1)), patches);
    expect_read("sdsjoined.igs", {128});
}

// Read as polygons: an open path P, Q, R runs there and back, a two-point path becomes P0, P1,
// P0, a closed planar path stays; as polyhedra the path gets its extrusion along the normal of
// its first corner. A full arc is an ellipse or a cylinder, a partial one their sector.
TEST_F(IgesPolygons, PathsAndArcsBecomePolygonsAndSolids)
{
    const std::vector<Ent> ents = {{106, "106,2,3,0.,0.,0.,1.,0.,0.,1.,1.,0.;", 12},
                                   {106, "106,2,2,0.,0.,0.,4.,0.,0.;", 12},
                                   {106, "106,1,3,5.,0.,0.,1.,0.,1.,1.;", 63},
                                   {100, "100,2.,1.,1.,3.,1.,3.,1.;"},
                                   {100, "100,0.,0.,0.,1.,0.,0.,1.;"}};
    options()->PolylineImport = 2;
    options()->PolyForceClosed = 0;
    ASSERT_EQ(load(ents), 0);
    std::vector<NqOBJ *> polygons = made(NqCLID_POLYGON);
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(text(polygon_points(polygons[0])), text({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(text(polygon_points(polygons[1])), text({{0, 0, 0}, {4, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(text(polygon_points(polygons[2])), text({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}));
    std::vector<NqOBJ *> ellipses = made(NqCLID_ELLIPSE);
    ASSERT_EQ(ellipses.size(), 2u);
    NqINT sector = -1;
    NqFLOAT as = -1, ae = -1;
    NqGetAttrs(ellipses[0], NqELLIPSEA_Sector, &sector, NqTAG_END);
    EXPECT_EQ(sector, 0);
    NqVECTOR centre = {0, 0, 0}, a = {0, 0, 0};
    NqGetAttrs(ellipses[0], NqELLIPSEA_Center, &centre, NqELLIPSEA_A, &a, NqTAG_END);
    EXPECT_TRUE(same(centre, {1, 1, 2}));
    EXPECT_NEAR(a.r, 2, 1e-9);
    NqGetAttrs(ellipses[1], NqELLIPSEA_Sector, &sector, NqELLIPSEA_AS, &as, NqELLIPSEA_AE, &ae, NqTAG_END);
    EXPECT_EQ(sector, 1);
    EXPECT_NEAR(as, 0, 1e-9);
    EXPECT_NEAR(ae, M_PI / 2, 1e-9);

    // Forced closed, the open path stays as it is.
    options()->PolyForceClosed = 1;
    delete scene;
    scene = new igestest::Scene(app);
    ASSERT_EQ(load(ents), 0);
    polygons = made(NqCLID_POLYGON);
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygon_points(polygons[0]).size(), 3u);

    options()->PolylineImport = 3;
    options()->PolyhedronDepth = 2.5;
    delete scene;
    scene = new igestest::Scene(app);
    ASSERT_EQ(load(ents), 0);
    const std::vector<NqOBJ *> hedra = made(NqCLID_POLYHEDRON);
    ASSERT_EQ(hedra.size(), 3u);
    NqVECTOR extrusion = {0, 0, 0};
    NqFLOAT depth = 0;
    NqGetAttrs(hedra[0], NqPOLYHEDRONA_Extrusion, &extrusion, NqPOLYHEDRONA_ExtrusionDepth, &depth, NqTAG_END);
    // (P0 - P1) x (P2 - P1) = (-1, 0, 0) x (0, 1, 0) = (0, 0, -1).
    EXPECT_TRUE(same(extrusion, {0, 0, -1})) << text({extrusion});
    EXPECT_EQ(depth, 2.5);
    const std::vector<NqOBJ *> cylinders = made(NqCLID_CYLINDER);
    ASSERT_EQ(cylinders.size(), 2u);
    NqVECTOR c = {0, 0, 0}, top = {0, 0, 0};
    NqGetAttrs(cylinders[0], NqCYLA_C, &c, NqCYLA_P2, &top, NqTAG_END);
    EXPECT_TRUE(same(c, {0, 0, 2.5}));
    EXPECT_TRUE(same(top, {1, 1, 4.5}));
    EXPECT_EQ(name_of(cylinders[1]), "Cylinder sector");
}

// Paths with bad counts are refused each on its own; a path that is no polygon gives 13.
TEST_F(IgesPolygons, BadPathsFailEachOnItsOwn)
{
    options()->PolylineImport = 2;
    ASSERT_EQ(load({{106, "106,2,2000000000,0.,0.,0.;", 12},
                    {106, "106,2,-4,0.,0.,0.;", 12},
                    {106, "106,7,1,0.,0.,0.;", 12},
                    {106, "106,2,1,0.,0.,0.;", 12},
                    {100, "100,0.,0.,0.;"},
                    {106, "106,2,3,0.,0.,0.,1.,0.,0.,1.,1.,0.;", 12}}),
              0);
    EXPECT_EQ(made(NqCLID_POLYGON).size(), 1u);
    EXPECT_EQ(CConvertIGES::C_Unsuccessful, 5);
    options()->PolylineImport = 0;
    delete scene;
    scene = new igestest::Scene(app);
    ASSERT_EQ(load({{106, "106,2,2000000000,0.,0.,0.;", 12}, {106, "106,2,2,0.,0.,0.,1.,0.,0.;", 12}}), 0);
    EXPECT_TRUE(made(NqCLID_SUBDIVISION).empty());
    EXPECT_EQ(CConvertIGES::C_Unsuccessful, 1);
}

// Read as faces, every path of a level is one face of one polygonal surface, a path's matrix
// moving its corners; with no tolerance no corner is shared, with one the corners that meet
// are welded.
TEST_F(IgesPolygons, PathsBecomeTheFacesOfOneSurface)
{
    const std::vector<Ent> ents = {{124, "124,1.,0.,0.,10.,0.,1.,0.,0.,0.,0.,1.,0.;"},
                                   {106, "106,2,4,0.,0.,0.,1.,0.,0.,1.,1.,0.,0.,0.,0.;", 12},
                                   {106, "106,2,3,1.,0.,0.,2.,0.,0.,1.,1.,0.;", 12},
                                   {106, "106,2,3,0.,0.,0.,1.,0.,0.,0.,1.,0.;", 12, 0, 0, 1}};
    options()->PolylineImport = 0;
    options()->ImportTolerance = 0;
    ASSERT_EQ(load(ents), 0);
    std::vector<NqOBJ *> sds = made(NqCLID_SUBDIVISION);
    ASSERT_EQ(sds.size(), 1u);
    NqINT pc = 0, fc = 0, type = -1;
    const NqVECTOR *points = nullptr;
    NqGetAttrs(sds[0], NqSUBDIVA_PointCount, &pc, NqSUBDIVA_FaceCount, &fc, NqSUBDIVA_Type, &type, NqSUBDIVA_Points,
               &points, NqTAG_END);
    EXPECT_EQ(fc, 3);
    EXPECT_EQ(type, NqSUBDIVTYPE_POLYGONAL);
    // The closing corner of the first path is its first: 3 + 3 + 3 corners.
    EXPECT_EQ(pc, 9);
    ASSERT_NE(points, nullptr);
    double most = 0;
    for (NqINT i = 0; i < pc; i++) most = std::max(most, points[i].r);
    EXPECT_EQ(most, 11.0);

    options()->ImportTolerance = 0.001;
    delete scene;
    scene = new igestest::Scene(app);
    ASSERT_EQ(load(ents), 0);
    sds = made(NqCLID_SUBDIVISION);
    ASSERT_EQ(sds.size(), 1u);
    NqGetAttrs(sds[0], NqSUBDIVA_PointCount, &pc, NqSUBDIVA_FaceCount, &fc, NqTAG_END);
    EXPECT_EQ(fc, 3);
    // (0,0) (1,0) (1,1) shared by the first two paths, (2,0) of the second, the moved third.
    EXPECT_EQ(pc, 4 + 3);
}

// A polygonal surface written as paths reads back as one surface of its faces, the corners
// they share welded again within the tolerance.
TEST_F(IgesPolygons, ASurfaceRoundTripKeepsItsFaces)
{
    options()->Hierarchy = 0;
    options()->SDSExport = 1;
    const NqVECTOR points[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 1}};
    NqINT left[4] = {0, 1, 4, 3}, right[4] = {1, 2, 5, 4};
    NqSUBDIVFACE faces[2] = {};
    faces[0].vcount = faces[1].vcount = 4;
    faces[0].vertexindices = left;
    faces[1].vertexindices = right;
    insert(scene->level,
           (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(6), NqSUBDIVA_Points, points,
                                   NqSUBDIVA_FaceCount, NqIntToWord(2), NqSUBDIVA_Faces, faces, NqSUBDIVA_Type,
                                   NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqTAG_END));
    save("roundtrip.igs");
    delete scene;
    scene = new igestest::Scene(app);
    options()->PolylineImport = 0;
    options()->ImportTolerance = 0.001;
    CConvertIGES c;
    ASSERT_EQ(import("roundtrip.igs", c), 0);
    const std::vector<NqOBJ *> sds = made(NqCLID_SUBDIVISION);
    ASSERT_EQ(sds.size(), 1u);
    NqINT pc = 0, fc = 0;
    const NqVECTOR *read = nullptr;
    const NqSUBDIVFACE *f = nullptr;
    NqGetAttrs(sds[0], NqSUBDIVA_PointCount, &pc, NqSUBDIVA_Points, &read, NqSUBDIVA_FaceCount, &fc, NqSUBDIVA_Faces,
               &f, NqTAG_END);
    EXPECT_EQ(pc, 6);
    ASSERT_EQ(fc, 2);
    ASSERT_NE(f, nullptr);
    for (int k = 0; k < 2; k++) {
        ASSERT_EQ(f[k].vcount, 4);
        // The same corners, in the same turn.
        std::vector<NqVECTOR> got, want;
        for (int i = 0; i < 4; i++) got.push_back(read[f[k].vertexindices[i]]);
        for (int i = 0; i < 4; i++) want.push_back(points[(k == 0 ? left : right)[(i + 1) % 4]]);
        EXPECT_EQ(text(got), text(want)) << k;
    }
}

// Faces read before a group stay for the surface of the level around it: two paths at the top
// and a group of two give a surface of two faces at the top and one of two in the group.
TEST_F(IgesPolygons, AGroupBuildsOnlyItsOwnFaces)
{
    options()->PolylineImport = 0;
    options()->Hierarchy = 1;
    ASSERT_EQ(load({{106, "106,2,3,0.,0.,0.,1.,0.,0.,0.,1.,0.;", 12},
                    {106, "106,2,3,0.,0.,1.,1.,0.,1.,0.,1.,1.;", 12},
                    {402, "402,2,7,9;", 7},
                    {106, "106,2,3,0.,0.,2.,1.,0.,2.,0.,1.,2.;", 12, 10000},
                    {106, "106,2,3,0.,0.,3.,1.,0.,3.,0.,1.,3.;", 12, 10000}}),
              0);
    int top = 0, grouped = 0;
    for (const auto &f : all()) {
        if (clid_of(f.first) != NqCLID_SUBDIVISION) continue;
        NqINT fc = 0;
        const NqVECTOR *points = nullptr;
        NqGetAttrs(f.first, NqSUBDIVA_FaceCount, &fc, NqSUBDIVA_Points, &points, NqTAG_END);
        EXPECT_EQ(fc, 2);
        ASSERT_NE(points, nullptr);
        if (points[0].t >= 2) {
            grouped++;
            EXPECT_TRUE(f.second && clid_of(f.second) == NqCLID_LEVEL && name_of(f.second) != "Scene");
        } else {
            top++;
        }
    }
    EXPECT_EQ(top, 1);
    EXPECT_EQ(grouped, 1);
}

// A path read as a polygon is still a curve where another entity names it as one: a
// composite curve of two paths is one host curve, and no polygon is made of them.
TEST_F(IgesPolygons, APolygonPathIsStillACurve)
{
    options()->PolylineImport = 2;
    ASSERT_EQ(load({{106, "106,2,3,0.,0.,0.,1.,0.,0.,1.,1.,0.;", 12, 10000},
                    {106, "106,2,2,1.,1.,0.,0.,1.,0.;", 12, 10000},
                    {102, "102,2,1,3;"}}),
              0);
    EXPECT_TRUE(made(NqCLID_POLYGON).empty());
    const std::vector<NqOBJ *> c = curves();
    ASSERT_EQ(c.size(), 1u);
    const std::vector<double> p = points(c[0]);
    ASSERT_GE(p.size(), 4u * 4u);
    EXPECT_EQ(p[p.size() - 4], 0.0);
    EXPECT_EQ(p[p.size() - 3], 1.0);
    EXPECT_EQ(CConvertIGES::C_Unsuccessful, 0);
}

} // namespace igesdrivers
