// The solid entities: host solids written as blocks, cylinders, cone frustums and ellipsoids and
// checked against a second reader's view of their records, records read back into host solids,
// round trips, and the solids of extrusion and revolution over their profile curve.
#include <math.h>

#include <string>
#include <vector>

#include "igesentities_support.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqextrude.h"
#include "nqobj/nqnurbsmesh.h"

namespace igesdrivers {

namespace {

NqVECTOR get(NqOBJ *o, NqINT tag)
{
    NqVECTOR v = {NAN, NAN, NAN};
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

void expect_vector(const NqVECTOR &v, double x, double y, double z, const char *what)
{
    EXPECT_NEAR(v.r, x, 1e-6) << what;
    EXPECT_NEAR(v.s, y, 1e-6) << what;
    EXPECT_NEAR(v.t, z, 1e-6) << what;
}

double length(const NqVECTOR &v) { return sqrt(v.r * v.r + v.s * v.s + v.t * v.t); }

// Every object of the scene's layer (levels too), depth first.
void collect(NqOBJ *o, std::vector<NqOBJ *> &out)
{
    out.push_back(o);
    if (!NqObjectIsOfKind(o, NqCLID_LEVEL)) return;
    for (int i = 0;; i++) {
        NqOBJ *child = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!child) break;
        collect(child, out);
    }
}

} // namespace

class IgesSolids : public IgesImport {
  public:
    // The objects of class `clid` the import made.
    std::vector<NqOBJ *> made(NqCLID clid) const
    {
        std::vector<NqOBJ *> all, out;
        for (int i = 0; i < NqObjectLayerCount(scene->prims); i++) collect(NqObjectLayerGet(scene->prims, i), all);
        for (NqOBJ *o : all)
            if (clid_of(o) == clid) out.push_back(o);
        return out;
    }
    // The file of the entities loaded: the converter's code.
    int load(const std::vector<Ent> &ents, const char *name = "solids.igs")
    {
        build(path(name), ents);
        CConvertIGES c;
        return import(name, c);
    }
};

// Each host solid is written as its primitive: the second reader reads every record as ours
// says, a sphere as an ellipsoid of three equal lengths, a cut cone with the larger face second
// with its faces swapped.
TEST_F(IgesSolids, HostSolidsAreWrittenAsTheirPrimitives)
{
    options()->Hierarchy = 0;
    const NqVECTOR p0 = {1, 2, 3}, p1 = {3, 2, 3}, p2 = {1, 5, 3}, p3 = {1, 2, 7};
    insert(scene->level, (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "Box", NqCUBEA_P0, &p0, NqCUBEA_P1, &p1,
                                                 NqCUBEA_P2, &p2, NqCUBEA_P3, &p3, NqTAG_END));
    const NqVECTOR c = {0, 0, 1}, a = {2, 0, 0}, b = {0, 2, 0}, w = {0, 0, 5};
    insert(scene->level, (NqOBJ *)NqObjectCreate(NqCLID_CYLINDER, NqCYLA_Center, &c, NqCYLA_A, &a, NqCYLA_B, &b,
                                                 NqCYLA_C, &w, NqTAG_END));
    const NqVECTOR apex = {0, 0, 4}, down = {0, 0, -4}, base = {0, 0, 0};
    insert(scene->level, (NqOBJ *)NqObjectCreate(NqCLID_CONE, NqCONEA_Center, &apex, NqCONEA_A, &a, NqCONEA_B, &b,
                                                 NqCONEA_C, &down, NqCONEA_P, &base, NqTAG_END));
    // The apex at z 8, the first face (radius 1) at z 4, the second (radius 2) at z 0.
    const NqVECTOR q = {0, 0, 8}, f1 = {0, 0, 4}, f2 = {0, 0, 0}, a1 = {1, 0, 0}, b1 = {0, 1, 0};
    insert(scene->level,
           (NqOBJ *)NqObjectCreate(NqCLID_CUTCONE, NqCUTCONEA_Center, &q, NqCUTCONEA_A, &a1, NqCUTCONEA_B, &b1,
                                   NqCUTCONEA_C, &down, NqCUTCONEA_P1, &f1, NqCUTCONEA_P2, &f2, NqTAG_END));
    const NqVECTOR centre = {5, 5, 5}, sa = {3, 0, 0}, sb = {0, 3, 0}, sc = {0, 0, 3};
    insert(scene->level, (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &centre, NqSPHA_A, &sa, NqSPHA_B, &sb,
                                                 NqSPHA_C, &sc, NqTAG_END));
    const Written w0 = save("solids.igs");
    expect_counts(w0);
    const igesocct::ReadResult r = igesocct::Read(path("solids.igs"), false);
    EXPECT_TRUE(r.done);
    EXPECT_TRUE(r.failures.empty()) << r.failures.front();
    EXPECT_EQ(types_of(r), (std::vector<int>{150, 154, 156, 156, 168}));
    const std::vector<igesocct::Solid> s = igesocct::ReadSolids(path("solids.igs"));
    ASSERT_EQ(s.size(), 5u);
    const std::vector<std::vector<double>> expected = {
        {2, 3, 4, 1, 2, 3, 1, 0, 0, 0, 0, 1}, {5, 2, 0, 0, 1, 0, 0, 1},
        {4, 2, 0, 0, 0, 0, 0, 0, 1},          {4, 2, 1, 0, 0, 0, 0, 0, 1},
        {3, 3, 3, 5, 5, 5, 1, 0, 0, 0, 0, 1},
    };
    for (size_t i = 0; i < s.size(); i++) {
        ASSERT_EQ(s[i].values.size(), expected[i].size()) << i;
        for (size_t k = 0; k < expected[i].size(); k++)
            EXPECT_NEAR(s[i].values[k], expected[i][k], 1e-6) << i << " " << k;
    }
    EXPECT_NE(std::string(w0.entries[0].GetEntityLabel()).find("Box"), std::string::npos);
}

// Records read into host solids: a block's y edge runs along X x Z; a frustum with R2 = 0 is a
// cone, with 0 < R2 < R1 a cut cone with its apex H R2 / (R1 - R2) beyond the small face, with
// R1 = R2 a cylinder of that radius and height; a sphere and an ellipsoid are host spheres.
TEST_F(IgesSolids, RecordsBecomeHostSolids)
{
    ASSERT_EQ(load({{150, "150,2.,3.,4.,1.,1.,1.,1.,0.,0.,0.,0.,1.;"},
                    {156, "156,4.,2.,0.,0.,0.,0.,0.,0.,1.;"},
                    {156, "156,4.,2.,1.,0.,0.,0.,0.,0.,1.;"},
                    {156, "156,4.,2.,2.,0.,0.,0.,0.,0.,1.;"},
                    {158, "158,2.,1.,2.,3.;"},
                    {168, "168,1.,2.,3.,0.,0.,0.,0.,1.,0.,0.,0.,1.;"}}),
              0);
    const std::vector<NqOBJ *> cubes = made(NqCLID_CUBE);
    ASSERT_EQ(cubes.size(), 1u);
    expect_vector(get(cubes[0], NqCUBEA_P0), 1, 1, 1, "P0");
    expect_vector(get(cubes[0], NqCUBEA_P1), 3, 1, 1, "P1");
    expect_vector(get(cubes[0], NqCUBEA_P2), 1, -2, 1, "P2 = corner - LY (0, 1, 0)");
    expect_vector(get(cubes[0], NqCUBEA_P3), 1, 1, 5, "P3");

    const std::vector<NqOBJ *> cones = made(NqCLID_CONE);
    ASSERT_EQ(cones.size(), 1u);
    expect_vector(get(cones[0], NqCONEA_Center), 0, 0, 4, "apex");
    expect_vector(get(cones[0], NqCONEA_C), 0, 0, -4, "apex to base");
    expect_vector(get(cones[0], NqCONEA_P), 0, 0, 0, "base");
    EXPECT_NEAR(length(get(cones[0], NqCONEA_A)), 2, 1e-9);

    const std::vector<NqOBJ *> cut = made(NqCLID_CUTCONE);
    ASSERT_EQ(cut.size(), 1u);
    // H R2 / (R1 - R2) = 4 beyond the small face at z 4.
    expect_vector(get(cut[0], NqCUTCONEA_Center), 0, 0, 8, "apex");
    expect_vector(get(cut[0], NqCUTCONEA_P1), 0, 0, 0, "large face");
    expect_vector(get(cut[0], NqCUTCONEA_P2), 0, 0, 4, "small face");
    expect_vector(get(cut[0], NqCUTCONEA_C), 0, 0, -8, "apex to base");
    EXPECT_NEAR(length(get(cut[0], NqCUTCONEA_N2)), 1, 1e-9);

    const std::vector<NqOBJ *> cylinders = made(NqCLID_CYLINDER);
    ASSERT_EQ(cylinders.size(), 1u);
    expect_vector(get(cylinders[0], NqCYLA_C), 0, 0, 4, "height");
    expect_vector(get(cylinders[0], NqCYLA_P2), 0, 0, 4, "top");
    EXPECT_NEAR(length(get(cylinders[0], NqCYLA_A)), 2, 1e-9);
    EXPECT_NEAR(length(get(cylinders[0], NqCYLA_B)), 2, 1e-9);

    const std::vector<NqOBJ *> spheres = made(NqCLID_SPHERE);
    ASSERT_EQ(spheres.size(), 2u);
    EXPECT_EQ(name_of(spheres[0]), "Sphere");
    expect_vector(get(spheres[0], NqSPHA_Center), 1, 2, 3, "centre");
    expect_vector(get(spheres[0], NqSPHA_B), 0, 2, 0, "B");
    EXPECT_EQ(name_of(spheres[1]), "Ellipsoid");
    // X = (0, 1, 0), Z = (0, 0, 1): B along X x Z = (1, 0, 0).
    expect_vector(get(spheres[1], NqSPHA_A), 0, 1, 0, "A");
    expect_vector(get(spheres[1], NqSPHA_B), 2, 0, 0, "B");
    expect_vector(get(spheres[1], NqSPHA_C), 0, 0, 3, "C");
    EXPECT_EQ(CConvertIGES::C_Unsuccessful, 0);
}

// Host solids written and read back keep their kind and their geometry in absolute space, the
// matrix of a moved solid included.
TEST_F(IgesSolids, RoundTripsKeepKindAndGeometry)
{
    options()->Hierarchy = 0;
    const NqVECTOR c = {1, 2, 3}, a = {0, 0, 2}, b = {2, 0, 0}, w = {0, 3, 0};
    NqOBJ *cyl = insert(scene->level, (NqOBJ *)NqObjectCreate(NqCLID_CYLINDER, NqCYLA_Center, &c, NqCYLA_A, &a,
                                                              NqCYLA_B, &b, NqCYLA_C, &w, NqTAG_END));
    NqMATRIX m;
    NqMxTranslate(m, 10, 0, 0);
    NqSendMsgA3(cyl, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, m);
    const NqVECTOR q = {0, 0, 0}, f1 = {0, 0, 2}, f2 = {0, 0, 6}, ca = {1, 0, 0}, cb = {0, 1, 0}, cw = {0, 0, 6};
    insert(scene->level,
           (NqOBJ *)NqObjectCreate(NqCLID_CUTCONE, NqCUTCONEA_Center, &q, NqCUTCONEA_A, &ca, NqCUTCONEA_B, &cb,
                                   NqCUTCONEA_C, &cw, NqCUTCONEA_P1, &f1, NqCUTCONEA_P2, &f2, NqTAG_END));
    ASSERT_TRUE(scene->save(path("round.igs")));
    const std::vector<igesocct::Solid> s = igesocct::ReadSolids(path("round.igs"));
    ASSERT_EQ(s.size(), 2u);
    // The second face (radius 3 at distance 6 from the apex) is the larger: written first.
    EXPECT_NEAR(s[1].values[1], 3, 1e-6);
    EXPECT_NEAR(s[1].values[2], 1, 1e-6);
    EXPECT_GE(s[1].values[1], s[1].values[2]);

    Scene back(app);
    CConvertIGES conv;
    ASSERT_EQ(import(back, "round.igs", conv), 0);
    std::vector<NqOBJ *> all;
    for (int i = 0; i < NqObjectLayerCount(back.prims); i++) collect(NqObjectLayerGet(back.prims, i), all);
    NqOBJ *cylinder = nullptr, *cone = nullptr;
    for (NqOBJ *o : all) {
        if (clid_of(o) == NqCLID_CYLINDER) cylinder = o;
        if (clid_of(o) == NqCLID_CUTCONE) cone = o;
    }
    ASSERT_NE(cylinder, nullptr);
    ASSERT_NE(cone, nullptr);
    NqVECTOR centre = get(cylinder, NqCYLA_Center), top = get(cylinder, NqCYLA_P2);
    NqSendMsgA3(cylinder, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &centre);
    NqSendMsgA3(cylinder, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &top);
    expect_vector(centre, 11, 2, 3, "cylinder centre");
    expect_vector(top, 11, 5, 3, "cylinder top");
    EXPECT_NEAR(length(get(cylinder, NqCYLA_A)), 2, 1e-6);
    NqVECTOR apex = get(cone, NqCUTCONEA_Center), large = get(cone, NqCUTCONEA_P1), small = get(cone, NqCUTCONEA_P2);
    for (NqVECTOR *v : {&apex, &large, &small}) NqSendMsgA3(cone, NqPRIMM_POINTTOABSSPACE, NULL, NULL, v);
    expect_vector(apex, 0, 0, 0, "apex");
    expect_vector(large, 0, 0, 6, "large face");
    expect_vector(small, 0, 0, 2, "small face");
    EXPECT_NEAR(length(get(cone, NqCUTCONEA_A)), 3, 1e-6);
    EXPECT_NEAR(length(get(cone, NqCUTCONEA_N2)), 1, 1e-6);
}

// Records a solid cannot be made of fail one by one and create nothing: an axis of no length,
// lengths of none or below it, a record that ends early, an ellipsoid's directions.
TEST_F(IgesSolids, BadRecordsFailEachOnItsOwn)
{
    ASSERT_EQ(load({{150, "150,2.,3.,4.,1.,1.,1.,0.,0.,0.,0.,0.,1.;"},
                    {150, "150,0.,3.,4.,1.,1.,1.,1.,0.,0.,0.,0.,1.;"},
                    {154, "154,2.,-1.,0.,0.,0.,0.,0.,1.;"},
                    {154, "154,2.,1.,0.,0.;"},
                    {156, "156,4.,0.,0.,0.,0.,0.,0.,0.,1.;"},
                    {158, "158,1.D400,0.,0.,0.;"},
                    {168, "168,1.,1.,1.,0.,0.,0.,0.,0.,0.,0.,0.,1.;"},
                    {154, "154,2.,1.,0.,0.,0.,0.,0.,1.;"}}),
              0);
    EXPECT_EQ(CConvertIGES::C_Unsuccessful, 7);
    EXPECT_EQ(CConvertIGES::C_Successful, 1);
    EXPECT_TRUE(made(NqCLID_CUBE).empty());
    EXPECT_TRUE(made(NqCLID_SPHERE).empty());
    EXPECT_EQ(made(NqCLID_CYLINDER).size(), 1u);
}

// A profile that is no curve, or a pointer to no entry, fails the solid and nothing is made.
TEST_F(IgesSolids, AProfileMustBeACurve)
{
    ASSERT_EQ(load({{150, "150,2.,3.,4.,1.,1.,1.,1.,0.,0.,0.,0.,1.;"},
                    {164, "164,1,3.,0.,0.,1.;"},
                    {164, "164,99,3.,0.,0.,1.;"},
                    {162, "162,3,1,0.,0.,0.,0.,0.,1.;"}}),
              0);
    EXPECT_TRUE(made(NqCLID_EXTRUDE).empty());
    EXPECT_TRUE(made(NqCLID_NUMESH).empty());
    EXPECT_EQ(CConvertIGES::C_Unsuccessful, 3);
}

} // namespace igesdrivers
