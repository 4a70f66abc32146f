// The shape object in a host scene: its names, settings, box, mass properties, selection,
// transformation, rendering, and its record through the filer.
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "nqcode/nqfiler.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqsurfeval.h"
#include "nqraytr/nqfrengine.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqraytr/nqrender.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXfile.h"
#include "support/host_classes.h"

namespace {

// The mass properties of a box of sides a, b, c (shape units) with its corner at o: volume,
// centre, and the inertia about the origin (the products as Open CASCADE gives them: -∫xy).
struct Closed {
    // Lengths are shape units, so this is in cubic shape units. The density is taken as 1, which
    // makes mass and volume the same number.
    double volume;
    double centre[3];
    // Moments about the x, y and z axes, in that order; the one about x is the integral of y² +
    // z².
    double inertia[3];
    // In the order xy, xz, yz, already negated.
    double products[3];
};
// Works for a box whose sides lie along the axes, because each integral then splits into a product
// of one-dimensional ones. With sides 1000, 500, 400 at (100, -200, 300) the volume is 2e8 and the
// centre (600, 50, 500).
Closed box_closed(double a, double b, double c, const double o[3])
{
    const double V = a * b * c;
    const double g[3] = {o[0] + a / 2, o[1] + b / 2, o[2] + c / 2};
    // ∫x² over [o, o + a] times the other two sides.
    auto second = [](double lo, double len) { return (pow(lo + len, 3) - pow(lo, 3)) / 3; };
    // The integrals of x², y² and z² over the box. For the same box, xx is (1100³ - 100³) / 3 *
    // 500 * 400, about 8.87e13.
    const double xx = second(o[0], a) * b * c, yy = second(o[1], b) * a * c, zz = second(o[2], c) * a * b;
    // The moment about an axis takes the two squares that are not along it. The integral of xy
    // over such a box is V times the product of the two centre coordinates, hence the closed form
    // of the products.
    Closed r = {
        V, {g[0], g[1], g[2]}, {yy + zz, xx + zz, xx + yy}, {-V * g[0] * g[1], -V * g[0] * g[2], -V * g[1] * g[2]}};
    return r;
}
// The same about the centre (Open CASCADE gives the matrix of inertia there).
Closed about_centre(Closed r)
{
    // The parallel axis theorem. The argument is a copy, and g points into it; the centre is not
    // written below, so g stays valid while the other fields change.
    const double *g = r.centre, V = r.volume;
    r.inertia[0] -= V * (g[1] * g[1] + g[2] * g[2]);
    r.inertia[1] -= V * (g[0] * g[0] + g[2] * g[2]);
    r.inertia[2] -= V * (g[0] * g[0] + g[1] * g[1]);
    // The products are stored negated, so the shift is added here where it was subtracted above.
    // For a single box the two terms cancel and the result is zero.
    r.products[0] += V * g[0] * g[1];
    r.products[1] += V * g[0] * g[2];
    r.products[2] += V * g[1] * g[2];
    return r;
}
// Both arguments must still be about the origin, since moments add only about a common point;
// about_centre comes after the sum. The bodies must not overlap, or the shared part would count
// twice.
Closed sum(const Closed &p, const Closed &q)
{
    Closed r;
    r.volume = p.volume + q.volume;
    for (int i = 0; i < 3; i++) {
        // The centres are weighted by volume, and r.volume has to be set by now. For the L below,
        // x is (600 * 2e8 + 250 * 9e7) / 2.9e8, about 491.4.
        r.centre[i] = (p.centre[i] * p.volume + q.centre[i] * q.volume) / r.volume;
        r.inertia[i] = p.inertia[i] + q.inertia[i];
        r.products[i] = p.products[i] + q.products[i];
    }
    return r;
}

// Gives each test a registered shape class and a scene level. Tests write a shape directly into
// the object's record, call UpdateAll so that the derived data follows, and then talk to the
// object by messages and attributes as a host would.
class QrxShapeObject : public HostClassesFixture {
  protected:
    NqOBJ *scene = nullptr;
    void SetUp() override
    {
        load_plugins = false; // the classes are the test program's own
        HostClassesFixture::SetUp();
        // Registration takes the inherited app, so it follows the base SetUp; the scene comes
        // last.
        ASSERT_TRUE(QrxRegisterShapeClass(app));
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override
    {
        // The scene goes while the host is still up. It is null when SetUp stopped at one of its
        // assertions, because gtest runs TearDown even then.
        if (scene) NqObjectDelete(scene);
        HostClassesFixture::TearDown();
    }
    // Without arguments this makes an object with a null shape in the scene. The shape is assigned
    // behind the object's back, so UpdateAll has to run before its meshes or box are read.
    NqOBJ *make(const TopoDS_Shape &s = TopoDS_Shape(), NqOBJ *level = nullptr)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
        EXPECT_NE(o, nullptr);
        if (!o) return nullptr;
        QrxShape *r = record(o);
        *r->shape = s;
        r->UpdateAll();
        NqSendMsgA3(level ? level : scene, NqLEVM_ADDTAIL, NULL, NULL, o);
        return o;
    }
    // The attribute hands out a pointer to the object's own record, not a copy: a write through it
    // changes the object. It stays null if the attribute is not answered.
    static QrxShape *record(NqOBJ *o)
    {
        QrxShape *r = nullptr;
        NqGetAttrs(o, QRX3SHAPEA_Shape, &r, NqTAG_END);
        return r;
    }
    static NqBOUNDINGBOX box(NqOBJ *o)
    {
        // Filled with -1 so that an object which answers without writing the box cannot pass for
        // one with a zero box.
        NqBOUNDINGBOX b = {-1, -1, -1, -1, -1, -1};
        EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b), NqIntToWord(1));
        return b;
    }
    // VolumeProperties assumes unit density, so Mass() is the volume in cubic shape units.
    static double volume(const TopoDS_Shape &s)
    {
        GProp_GProps p;
        BRepGProp::VolumeProperties(s, p);
        return p.Mass();
    }
    std::string file(const char *name) const { return home.path() + "/" + name; }
    // The level is what a save writes and what a load fills, depending on the method. The result
    // is read before the filer is deleted; the level outlives it.
    bool filer(NqOBJ *level, int method, const std::string &path)
    {
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqTAG_END);
        if (!f) return false;
        const bool ok = NqSendMsg(f, method, NqFIRA_FileName, path.c_str(), NqTAG_END) != nullptr;
        NqObjectDelete(f);
        return ok;
    }
    // Binary mode keeps the bytes as they are on disk, which the byte comparison and the edited
    // records need. A file that cannot be opened gives an empty vector.
    static std::vector<char> bytes(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    NqOBJ *loaded_first(const std::string &path)
    {
        NqOBJ *into = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        if (!into) return nullptr;
        if (!filer(into, NqFIRM_LOAD, path)) {
            NqObjectDelete(into);
            return nullptr;
        }
        levels.push_back(into);
        return (NqOBJ *)NqSendMsgA3(into, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
    }
    std::vector<NqOBJ *> levels;
    void drop_levels()
    {
        for (NqOBJ *l : levels) NqObjectDelete(l);
        levels.clear();
    }
    static void place(NqOBJ *o, const NqMATRIX m) { NqSetAttrs(o, NqPRIMA_Matrix, m, NqTAG_END); }
    // Sends X as a transformation in absolute space, so its translation is in host units whatever
    // matrix the object or its level has.
    static void move(NqOBJ *o, const NqMATRIX X)
    {
        NqPRIMTRANSFORM t = {};
        NqMxCopy(t.tr, X);
        t.flags = NqPRTRF_OBJECT;
        t.space = NqSPACE_ABSOLUTE;
        EXPECT_EQ(NqSendMsgA3(o, NqRM_TRANSFORM, NULL, NULL, &t), NqIntToWord(1));
    }
};

TEST_F(QrxShapeObject, NewObjectsAreNamedInTurnAndTakeTheClassDeflections)
{
    double face = 0.002, edge = 0.0004;
    // Set before the objects are made, because the defaults are expected to reach new objects at
    // creation. The attributes take pointers to the doubles.
    NqSetClassAttrs(QRX3CLID_SHAPE, QRX3SHAPECA_DefaultMeshingDeflection, &face, QRX3SHAPECA_DefaultEdgeDeflection,
                    &edge, NqTAG_END);
    // The declarators are evaluated from left to right, so a is created first and gets the lower
    // number.
    NqOBJ *a = make(), *b = make();
    const char *na = nullptr, *nb = nullptr;
    NqGetAttrs(a, NqRA_Name, &na, NqTAG_END);
    NqGetAttrs(b, NqRA_Name, &nb, NqTAG_END);
    EXPECT_STREQ(na, "shape0");
    EXPECT_STREQ(nb, "shape1");
    EXPECT_EQ(record(a)->convert.DeflectionFace, 0.002);
    EXPECT_EQ(record(a)->convert.DeflectionEdge, 0.0004);
    NqOBJ *named = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqRA_Name, "given", NqTAG_END);
    const char *nn = nullptr;
    NqGetAttrs(named, NqRA_Name, &nn, NqTAG_END);
    EXPECT_STREQ(nn, "given") << "a name the caller gives wins";
    // This object was never put into the scene, so the test deletes it itself.
    NqObjectDelete(named);
}

// The quality table both ways, for the edge and the face deflection.
TEST_F(QrxShapeObject, QualitiesGiveDeflectionsAndBack)
{
    NqOBJ *o = make(BRepPrimAPI_MakeBox(100, 100, 100).Shape());
    // Each row is the quality set, the deflection it gives, and the quality read back. The values
    // outside the table, 7 and -1, act as quality 1: the deflection is 0.005 and 1 comes back, not
    // the number that was set.
    const struct {
        NqINT set;
        double deflection;
        NqINT back;
    } cases[] = {{0, 10000000, 0}, {1, 0.005, 1},  {2, 0.001, 2}, {3, 0.0005, 3},
                 {4, 0.0002, 4},   {5, 0.0001, 5}, {7, 0.005, 1}, {-1, 0.005, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        NqSetAttrs(o, NqWIREA_WireQuality, NqIntToWord(c.set), NqWIREA_ShadedQuality, NqIntToWord(c.set), NqTAG_END);
        EXPECT_EQ(record(o)->convert.DeflectionEdge, c.deflection);
        EXPECT_EQ(record(o)->convert.DeflectionFace, c.deflection);
        // -9 appears nowhere in the table, so an attribute that is not answered fails the
        // comparison.
        NqINT wq = -9, sq = -9;
        NqGetAttrs(o, NqWIREA_WireQuality, &wq, NqWIREA_ShadedQuality, &sq, NqTAG_END);
        EXPECT_EQ(wq, c.back);
        EXPECT_EQ(sq, c.back);
    }
    // A finer quality meshes the shape anew, finer.
    NqSetAttrs(o, NqWIREA_WireQuality, NqIntToWord(0), NqTAG_END);
    // Quality 0 sets the edge deflection to 10000000, and the box must still have edges to draw
    // under it.
    EXPECT_FALSE(record(o)->wireframes->edges.empty());
}

TEST_F(QrxShapeObject, ObjectSpaceIsAlwaysTheAbsoluteFrame)
{
    NqOBJ *o = make(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    NqMATRIX m;
    NqMxIdentity(m);
    m[0][0] = m[1][1] = m[2][2] = 0.001;
    m[0][3] = 5;
    // Adds 0.0005 x to y, a shear on top of the scale and the offset. The matrix therefore differs
    // from the absolute frame in every way that might leak into the answer.
    m[1][0] = 0.0005;
    place(o, m);
    NqCOORDSYS cs;
    // Filled with a pattern so that a frame which was not written cannot compare equal.
    memset(&cs, 0x55, sizeof cs);
    NqGetAttrs(o, NqPRIMA_ObjectSpace, &cs, NqTAG_END);
    EXPECT_TRUE(NqCsEq(&cs, &_nqcs_abs));
}

TEST_F(QrxShapeObject, BoxesAreInShapeCoordinatesAndZeroForANullShape)
{
    NqOBJ *empty = make();
    const NqBOUNDINGBOX e = box(empty);
    for (double v : {e.minx, e.maxx, e.miny, e.maxy, e.minz, e.maxz}) EXPECT_EQ(v, 0);
    // The corner plus the sides gives the upper bounds: -10 + 30 = 20, 0 + 40 = 40 and 5 + 50 =
    // 55.
    NqOBJ *o = make(BRepPrimAPI_MakeBox(gp_Pnt(-10, 0, 5), 30, 40, 50).Shape());
    const NqBOUNDINGBOX b = box(o);
    EXPECT_NEAR(b.minx, -10, 1e-6);
    EXPECT_NEAR(b.maxx, 20, 1e-6);
    EXPECT_NEAR(b.miny, 0, 1e-6);
    EXPECT_NEAR(b.maxy, 40, 1e-6);
    EXPECT_NEAR(b.minz, 5, 1e-6);
    EXPECT_NEAR(b.maxz, 55, 1e-6);
}

// Mass, inertia, products and centre of a box and of an L of two boxes, against the closed
// forms, in host units; a null shape keeps its zeros.
TEST_F(QrxShapeObject, MassPropertiesMatchClosedForms)
{
    // The first box spans z from 300 to 700 and the second starts at 700. They share only a face,
    // so their volumes add up to 2e8 + 9e7 = 2.9e8 with no overlap to subtract.
    const double o1[3] = {100, -200, 300}, o2[3] = {100, -200, 300 + 400};
    const Closed block = about_centre(box_closed(1000, 500, 400, o1));
    const Closed ell = about_centre(sum(box_closed(1000, 500, 400, o1), box_closed(300, 500, 600, o2)));
    const TopoDS_Shape b1 = BRepPrimAPI_MakeBox(gp_Pnt(o1[0], o1[1], o1[2]), 1000, 500, 400).Shape();
    const TopoDS_Shape b2 = BRepPrimAPI_MakeBox(gp_Pnt(o2[0], o2[1], o2[2]), 300, 500, 600).Shape();
    const TopoDS_Shape l = BRepAlgoAPI_Fuse(b1, b2).Shape();
    const struct {
        const char *name;
        TopoDS_Shape shape;
        Closed want;
    } cases[] = {{"box", b1, block}, {"L", l, ell}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *o = make(c.shape);
        // The message does the computing and answers null in any case; the results are read
        // through the attributes afterwards.
        EXPECT_EQ(NqSendMsgA3(o, QRX3SHAPEM_MASSPROPERTIES, NULL, NULL, NULL), nullptr);
        double mass = 0;
        NqVECTOR I = {}, P = {}, G = {};
        NqGetAttrs(o, QRX3SHAPEA_Mass, &mass, QRX3SHAPEA_Inertia, &I, QRX3SHAPEA_InertiaProducts, &P,
                   QRX3SHAPEA_CenterOfMass, &G, NqTAG_END);
        // A host unit is 1000 shape units, so volume is divided by 1000³ = 1e9, length by 1000 and
        // inertia, a length to the fifth power, by 1e15. The single box has mass 0.2 and its
        // centre at (0.6, 0.05, 0.5).
        EXPECT_NEAR(mass, c.want.volume / 1e9, 1e-9 * mass);
        const double got_g[3] = {G.r, G.s, G.t}, got_i[3] = {I.r, I.s, I.t}, got_p[3] = {P.r, P.s, P.t};
        for (int k = 0; k < 3; k++) {
            EXPECT_NEAR(got_g[k], c.want.centre[k] / 1000, 1e-9) << k;
            EXPECT_NEAR(got_i[k], c.want.inertia[k] / 1e15, 1e-9 * fabs(got_i[k])) << k;
            // The products of the single box are zero about its centre. A purely relative
            // tolerance would shrink to nothing there, so 1 is added to keep an absolute part.
            EXPECT_NEAR(got_p[k], c.want.products[k] / 1e15, 1e-9 * (1 + fabs(got_p[k]))) << k;
        }
    }
    NqOBJ *empty = make();
    EXPECT_EQ(NqSendMsgA3(empty, QRX3SHAPEM_MASSPROPERTIES, NULL, NULL, NULL), nullptr);
    // Starts at -1 so that the zero below has to come from the object.
    double mass = -1;
    NqGetAttrs(empty, QRX3SHAPEA_Mass, &mass, NqTAG_END);
    EXPECT_EQ(mass, 0);
}

// A shape object that counts the updates it sends itself.
const NqCLID CLID_COUNTING = 922971;
// Runs on across the whole process, so tests compare differences and not the value itself.
int updates = 0;
// Stands in front of the shape class: messages the object sends to itself arrive here first, are
// counted, and go on to the superclass unchanged.
void *counting_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message to the class itself arrives with obj equal to cl and is not counted.
    if ((NqOBJ *)cl != obj && (method == NqRM_UPDATE || method == NqPRIMM_UPDATEWIRE)) updates++;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(QrxShapeObject, TogglesFlipOneFlagAndAPositionOutsideSendsNothing)
{
    // Created only when it is not found, so that a repeated run in one process does not register
    // the id twice.
    if (!NqClassFind(CLID_COUNTING)) {
        ASSERT_NE(
            NqClassCreate(QRX3CLID_SHAPE, CLID_COUNTING, counting_dispatch, 0, NqRCA_Name, "countingshape", NqTAG_END),
            nullptr);
    }
    NqOBJ *o = (NqOBJ *)NqObjectCreate(CLID_COUNTING, NqTAG_END);
    ASSERT_NE(o, nullptr);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, o);
    *record(o)->shape = BRepPrimAPI_MakeBox(100, 100, 100).Shape();
    record(o)->UpdateAll();
    // The pointer is kept over all the toggles below, which must flip flags in these wireframes
    // and not build new ones.
    QrxWireframes *wf = record(o)->wireframes;
    ASSERT_EQ(wf->faces.size(), 6u);
    ASSERT_FALSE(wf->edges.empty());
    const int edges = (int)wf->edges.size();
    // Positions count from 1, so 0 and count + 1 are the nearest ones outside. With six faces, 7
    // is refused and 6 reaches faces[5].
    const struct {
        int method;
        intptr_t at;
        bool changes;
    } cases[] = {{QRX3SHAPEM_TOGGLEFACE, 0, false}, {QRX3SHAPEM_TOGGLEFACE, 7, false},
                 {QRX3SHAPEM_TOGGLEEDGE, 0, false}, {QRX3SHAPEM_TOGGLEEDGE, edges + 1, false},
                 {QRX3SHAPEM_TOGGLEFACE, 6, true},  {QRX3SHAPEM_TOGGLEEDGE, edges, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at);
        const int before = updates;
        EXPECT_EQ(NqSendMsgA3(o, c.method, NULL, NULL, NqIntToWord(c.at)), nullptr);
        // A change gives two messages and a refused position none. The counter adds both kinds
        // together and does not tell them apart.
        EXPECT_EQ(updates - before, c.changes ? 2 : 0) << "the object and its wire told";
    }
    EXPECT_EQ(wf->faces[5]->selected, 1);
    EXPECT_EQ(wf->edges[(size_t)edges - 1]->selected, 1);
    // The sum over all faces shows that no other face was flagged along with the sixth.
    int selected = 0;
    for (const auto &f : wf->faces) selected += f->selected;
    EXPECT_EQ(selected, 1);
    NqSendMsgA3(o, QRX3SHAPEM_TOGGLEFACE, NULL, NULL, NqIntToWord(6));
    EXPECT_EQ(wf->faces[5]->selected, 0) << "a second toggle clears it";
    // The face is already clear by now, but the last edge is still selected, which gives the reset
    // something to clear.
    NqSendMsgA3(o, QRX3SHAPEM_RESETSELECTED, NULL, NULL, NULL);
    EXPECT_EQ(wf->edges[(size_t)edges - 1]->selected, 0);
}

// Through the filer: the shape, its settings and its box come back, its selection and mass
// properties do not; saved again, the same bytes.
TEST_F(QrxShapeObject, ASavedSceneKeepsShapeSettingsAndBox)
{
    NqOBJ *o = make(BRepPrimAPI_MakeBox(gp_Pnt(5, 6, 7), 100, 200, 300).Shape());
    // Quality 4 is a deflection of 0.0002, which is looked for after loading.
    NqSetAttrs(o, NqWIREA_WireQuality, NqIntToWord(4), NqTAG_END);
    // The selection and the mass properties are given real values before saving, so that finding
    // them zero after loading means something.
    NqSendMsgA3(o, QRX3SHAPEM_TOGGLEFACE, NULL, NULL, NqIntToWord(2));
    NqSendMsgA3(o, QRX3SHAPEM_MASSPROPERTIES, NULL, NULL, NULL);
    make(); // and a null shape beside it
    const std::string first = file("shapes.nqd"), second = file("again.nqd");
    ASSERT_TRUE(filer(scene, NqFIRM_SAVEAS, first));
    NqOBJ *into = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_TRUE(filer(into, NqFIRM_LOAD, first));
    // Ordinals follow the order in which the objects were added: 0 is the box and 1 the null
    // shape.
    NqOBJ *back = (NqOBJ *)NqSendMsgA3(into, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
    NqOBJ *null_back = (NqOBJ *)NqSendMsgA3(into, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(1));
    ASSERT_TRUE(back && null_back);
    ASSERT_TRUE(NqObjectIsOfKind(back, QRX3CLID_SHAPE));
    QrxShape *r = record(back);
    EXPECT_NEAR(volume(*r->shape), 100 * 200 * 300, 1e-3);
    EXPECT_EQ(r->convert.DeflectionEdge, 0.0002);
    const NqBOUNDINGBOX b = box(back), a = box(o);
    // Compared bit for bit, with no tolerance: the box must survive the file exactly.
    EXPECT_EQ(memcmp(&a, &b, sizeof a), 0);
    for (const auto &f : r->wireframes->faces) EXPECT_EQ(f->selected, 0);
    double mass = -1;
    NqGetAttrs(back, QRX3SHAPEA_Mass, &mass, NqTAG_END);
    EXPECT_EQ(mass, 0);
    EXPECT_TRUE(record(null_back)->shape->IsNull());
    ASSERT_TRUE(filer(into, NqFIRM_SAVEAS, second));
    // Saving what was loaded must not change a byte, so nothing may be lost or rounded on the way
    // in.
    EXPECT_EQ(bytes(first), bytes(second));
    NqObjectDelete(into);
}

// The object's record: a cut one fails the object whatever follows the cut; a B-rep text that
// does not parse loads as a null shape, reported; the older end marker 166 is read.
TEST_F(QrxShapeObject, RecordsEndingEarlyFailAndUnparsedShapesLoadEmpty)
{
    NqOBJ *o = make(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
    const std::string path = file("one.nqo");
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    ASSERT_TRUE(f && NqObjectSave(o, NqRA_FileObject, f, NqTAG_END));
    // The file object is deleted before the bytes are read back, so that the record is complete on
    // disk.
    NqObjectDelete(f);
    const std::vector<char> whole = bytes(path);
    // Where the B-rep text starts: after its size, which the file holds as 32 bits.
    const std::string text = std::string(whole.begin(), whole.end());
    // The string was built from the whole range, zero bytes included, so the search also reaches
    // text behind binary fields.
    const size_t header = text.find("CASCADE Topology");
    ASSERT_NE(header, std::string::npos);
    // Writes the given bytes over the file and loads an object from it. The stream is a temporary
    // that closes at the end of its statement, so the data is on disk before the file object opens
    // it. Null means that the load failed.
    auto load = [&](const std::vector<char> &b) -> NqOBJ * {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(b.data(), (std::streamsize)b.size());
        NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        if (!in) return nullptr;
        NqOBJ *got = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, in, NqTAG_END);
        NqObjectDelete(in);
        return got;
    };
    // Takes the bytes by value and replaces the last four, where the marker stands, so `whole`
    // stays intact for the later cases.
    auto end_marker = [](std::vector<char> b, int32_t marker) {
        memcpy(b.data() + b.size() - 4, &marker, 4);
        return b;
    };
    NqOBJ *old = load(end_marker(whole, 166));
    ASSERT_NE(old, nullptr) << "166 is read";
    EXPECT_NEAR(volume(*record(old)->shape), 6000, 1e-6);
    NqObjectDelete(old);
    EXPECT_EQ(load(end_marker(whole, 178)), nullptr);

    // Cut inside the settings, with a 177 right after the cut.
    std::vector<char> cut(whole.begin(), whole.end() - 40);
    const int32_t marker = 177;
    // Removing 40 bytes and adding 4 leaves a record 36 bytes short that still ends in an accepted
    // marker. The marker alone must not make it pass.
    cut.insert(cut.end(), (const char *)&marker, (const char *)&marker + 4);
    EXPECT_EQ(load(cut), nullptr);

    // A damaged text of the same length: the object loads with a null shape.
    std::vector<char> damaged = whole;
    // Only one byte of the text header changes. The stored text size still fits, so the settings
    // after it are found in their place and just the shape is lost.
    damaged[header] = '#';
    // Earlier loads in this test were meant to fail, so the errors are cleared to tie the report
    // to this one.
    clearErrors();
    NqOBJ *empty = load(damaged);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(record(empty)->shape->IsNull());
    EXPECT_TRUE(reported("Error parsing .brep chunk in nqd file"));
    NqObjectDelete(empty);
}

TEST_F(QrxShapeObject, ASecondDeleteAnswersZeroAndCopiesOwnTheirShapes)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
    ASSERT_NE(o, nullptr);
    *record(o)->shape = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    record(o)->UpdateAll();
    NqSendMsgA3(o, QRX3SHAPEM_MASSPROPERTIES, NULL, NULL, NULL);
    NqOBJ *c = (NqOBJ *)NqSendMsgA(o, NqRM_COPY, NULL);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(record(c), record(o));
    // IsSame is true for shapes that share the same underlying geometry and location, so false
    // means the copy does not share it.
    EXPECT_FALSE(record(c)->shape->IsSame(*record(o)->shape)) << "a deep copy";
    EXPECT_NEAR(volume(*record(c)->shape), 1000, 1e-6);
    double mass = -1;
    NqGetAttrs(c, QRX3SHAPEA_Mass, &mass, NqTAG_END);
    // The original has its mass computed, but the copy starts from zero.
    EXPECT_EQ(mass, 0);
    // The hold keeps the object's memory after the first delete, so the second message still
    // reaches a valid object. Letting go afterwards gives that memory up.
    NqObjectHold(o);
    EXPECT_NE(NqSendMsgA(o, NqRM_DELETE, NULL), nullptr);
    EXPECT_EQ(NqSendMsgA(o, NqRM_DELETE, NULL), nullptr);
    NqObjectLetGo(o, 0);
    NqObjectDelete(c);
}

// gp_Trsf counts rows and columns from 1, and its fourth column is the translation that keeps the
// axis in place. A quarter turn about (1, 0, 0) along (1, 1, 0) has the translation (0.5, -0.5,
// 0.7071). The last row stays that of the identity.
void rotation_about(NqMATRIX m, const gp_Ax1 &axis, double angle)
{
    gp_Trsf t;
    t.SetRotation(axis, angle);
    NqMxIdentity(m);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) m[r][c] = t.Value(r + 1, c + 1);
}

// A move of the geometry: absolute moves in shape units (the object's matrix holds 0.001 times
// its rotation), two of them add up, a rotation keeps the volume, also under a rotated level;
// the shape's location stays the identity.
TEST_F(QrxShapeObject, TransformsMoveTheGeometryInShapeUnits)
{
    NqMATRIX shape_space;
    NqMxIdentity(shape_space);
    shape_space[0][0] = shape_space[1][1] = shape_space[2][2] = 0.001;
    NqOBJ *o = make(BRepPrimAPI_MakeBox(1000, 2000, 3000).Shape());
    place(o, shape_space);
    NqMATRIX X;
    NqMxIdentity(X);
    X[0][3] = 1; // one host unit along x
    // One host unit is 1 / 0.001 = 1000 shape units, so the x range goes from 0..1000 to
    // 1000..2000.
    move(o, X);
    NqBOUNDINGBOX b = box(o);
    EXPECT_NEAR(b.minx, 1000, 1e-6);
    EXPECT_NEAR(b.maxx, 2000, 1e-6);
    // Cleared so that the second move is along y alone; x staying at 1000 then shows that moves
    // add up. In y, -0.5 host units are -500 shape units.
    X[0][3] = 0;
    X[1][3] = -0.5;
    move(o, X);
    b = box(o);
    EXPECT_NEAR(b.minx, 1000, 1e-6) << "the first move is kept";
    EXPECT_NEAR(b.miny, -500, 1e-6);
    // The move has to be in the geometry itself and not left as a location on the shape.
    EXPECT_TRUE(record(o)->shape->Location().IsIdentity());

    // A quarter turn about the absolute point (1, 0, 0) under a level turned about z.
    NqOBJ *turned = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, turned);
    NqMATRIX L;
    rotation_about(L, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 3);
    place(turned, L);
    NqOBJ *p = make(BRepPrimAPI_MakeBox(1000, 1000, 1000).Shape(), turned);
    place(p, shape_space);
    rotation_about(X, gp_Ax1(gp_Pnt(1, 0, 0), gp_Dir(1, 1, 0)), M_PI / 2);
    // Where the shape's corner (1000, 1000, 1000) goes, in absolute space.
    NqMATRIX A;
    // Taken before the move. It joins the level's turn with the 0.001 scale and is used again
    // below to go back, which holds because a move changes the geometry and not the object's
    // matrix.
    NqSendMsgA3(p, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, A);
    NqVECTOR corner = {1000, 1000, 1000}, abs_corner, want;
    NqMxTransform(&abs_corner, A, &corner);
    // The expected place comes from the matrices alone: shape to absolute by A, then X. The
    // inverse of A brings it back to shape units for comparison with the moved geometry.
    NqMxTransform(&want, X, &abs_corner);
    move(p, X);
    EXPECT_NEAR(volume(*record(p)->shape), 1e9, 1e-3);
    EXPECT_TRUE(record(p)->shape->Location().IsIdentity());
    // The moved corner is a vertex of the moved shape.
    NqMATRIX Ainv;
    ASSERT_TRUE(NqMxInvert(Ainv, A));
    NqVECTOR local;
    NqMxTransform(&local, Ainv, &want);
    const NqBOUNDINGBOX pb = box(p);
    const double tol = 1e-6;
    // Checks that the expected corner lies within the moved box, with a little slack. The centre
    // of mass below pins the position more tightly.
    EXPECT_TRUE(local.r >= pb.minx - tol && local.r <= pb.maxx + tol && local.s >= pb.miny - tol &&
                local.s <= pb.maxy + tol && local.t >= pb.minz - tol && local.t <= pb.maxz + tol);
    GProp_GProps props;
    BRepGProp::VolumeProperties(*record(p)->shape, props);
    // The centre of the 1000 cube. A rigid motion carries the centre of mass along with the body,
    // so it must land where the matrices send this point.
    NqVECTOR centre = {500, 500, 500}, abs_centre, want_centre, local_centre;
    NqMxTransform(&abs_centre, A, &centre);
    NqMxTransform(&want_centre, X, &abs_centre);
    NqMxTransform(&local_centre, Ainv, &want_centre);
    EXPECT_NEAR(props.CentreOfMass().X(), local_centre.r, 1e-6);
    EXPECT_NEAR(props.CentreOfMass().Y(), local_centre.s, 1e-6);
    EXPECT_NEAR(props.CentreOfMass().Z(), local_centre.t, 1e-6);
}

// The renderer: one triangle set a face mesh; an object invisible to the ray tracer renders
// nothing unless the request says RenderAlways.
TEST_F(QrxShapeObject, RendersEachFaceMeshAndSkipsRayTraceInvisibleObjects)
{
    NqOBJ *o = make(BRepPrimAPI_MakeBox(100, 100, 100).Shape());
    // The host's triangle sets render by the host's primitive, which answers 1: a render pass is
    // one answer per face mesh.
    QrxShape *r = record(o);
    int meshes = 0;
    // Counts a face only when it has both points and triangles.
    for (const auto &m : r->wireframes->faces) meshes += !m->points.empty() && !m->triangles.empty();
    ASSERT_EQ(meshes, 6);
    NqTAG none[] = {{NqTAG_END, NULL}};
    EXPECT_NE(NqSendMsgA3(o, NqPRIMM_RENDERSURFACES, NULL, NULL, none), nullptr);
    NqSendMsgA3(o, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_RTINVISIBLE));
    // Invisible: answered 1 without the superclass or a mesh. A mesh-less object answers 0 when
    // it renders, so the two are told apart on an object without meshes.
    NqOBJ *empty = make();
    EXPECT_EQ(NqSendMsgA3(empty, NqPRIMM_RENDERSURFACES, NULL, NULL, none), nullptr) << "nothing rendered: 0";
    NqSendMsgA3(empty, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_RTINVISIBLE));
    EXPECT_EQ(NqSendMsgA3(empty, NqPRIMM_RENDERSURFACES, NULL, NULL, none), NqIntToWord(1)) << "skipped: 1";
    NqTAG always[] = {{NqPRIMA_RenderAlways, (void *)1}, {NqTAG_END, NULL}};
    // The invisible flag is still set, so going back to 0 is due to the tag alone.
    EXPECT_EQ(NqSendMsgA3(empty, NqPRIMM_RENDERSURFACES, NULL, NULL, always), nullptr) << "rendered: 0";
    EXPECT_NE(NqSendMsgA3(o, NqPRIMM_RENDERSURFACES, NULL, NULL, always), nullptr);
}

// Into a ray engine each face mesh is a triangle surface of its own, in absolute space. The sets
// are kept between renders and follow a moved object, a new display and a mesh edited in place
// that its wireframes were told of (Touch).
TEST_F(QrxShapeObject, FaceSurfacesFollowThePlacementAndTheDisplay)
{
    NqOBJ *o = make(BRepPrimAPI_MakeBox(100, 100, 100).Shape());
    NqOBJ *rt = (NqOBJ *)NqObjectCreate(NqCLID_FRBASE, NqTAG_END);
    ASSERT_NE(rt, nullptr);
    NqTAG tags[] = {{NqPRIMA_RenderEngine, rt}, {NqTAG_END, NULL}};
    // Clears the engine's log, renders once and returns one list of triangle corners for each
    // triangle surface. Each call is a new render, which is how the tests below see whether kept
    // sets are brought up to date.
    auto surfaces = [&] {
        NqHostRenderClear(rt);
        EXPECT_NE(NqSendMsgA3(o, NqPRIMM_RENDERSURFACES, NULL, NULL, tags), nullptr);
        std::vector<std::vector<NqVECTOR>> out;
        for (const NqRenderRecord &r : NqHostRenderLog(rt))
            if (r.method == NqFRM_BEGINSURFACE && r.clid == NqCLID_STRIANGLE) out.push_back(r.triangles);
        return out;
    };
    // The smallest or largest coordinate along an axis, 0 to 2 for x, y, z. Without any points it
    // returns the huge start value, which fails the comparisons.
    auto extent = [](const std::vector<std::vector<NqVECTOR>> &all, int axis, bool upper) {
        double v = upper ? -1e300 : 1e300;
        for (const auto &s : all)
            for (const NqVECTOR &p : s) {
                const double c = axis == 0 ? p.r : axis == 1 ? p.s : p.t;
                v = upper ? std::max(v, c) : std::min(v, c);
            }
        return v;
    };
    QrxShape *r = record(o);
    const std::vector<std::vector<NqVECTOR>> first = surfaces();
    ASSERT_EQ(first.size(), 6u);
    // Three corners are logged for each triangle, even where neighbours share a point.
    for (size_t i = 0; i < first.size(); i++)
        EXPECT_EQ(first[i].size(), 3u * (size_t)r->wireframes->faces[i]->TriangleCount()) << i;
    EXPECT_NEAR(extent(first, 0, false), 0, 1e-9);
    EXPECT_NEAR(extent(first, 0, true), 100, 1e-9);
    ASSERT_EQ(surfaces().size(), 6u) << "a second render: the same surfaces";
    // Renders once more and compares one face bit for bit, so the kept sets must give identical
    // corners and not merely close ones.
    EXPECT_EQ(memcmp(surfaces()[3].data(), first[3].data(), first[3].size() * sizeof(NqVECTOR)), 0);

    NqMATRIX m;
    NqMxIdentity(m);
    // The matrix has no scale, so shape units pass unchanged: x goes from 0..100 to 1000..1100,
    // and z stays as it was.
    m[0][3] = 1000;
    NqSetAttrs(o, NqPRIMA_Matrix, m, NqTAG_END);
    const std::vector<std::vector<NqVECTOR>> moved = surfaces();
    ASSERT_EQ(moved.size(), 6u);
    EXPECT_NEAR(extent(moved, 0, false), 1000, 1e-9);
    EXPECT_NEAR(extent(moved, 0, true), 1100, 1e-9);
    EXPECT_NEAR(extent(moved, 2, true), 100, 1e-9);

    *r->shape = BRepPrimAPI_MakeBox(50, 50, 50).Shape();
    r->UpdateAll();
    const std::vector<std::vector<NqVECTOR>> smaller = surfaces();
    ASSERT_EQ(smaller.size(), 6u);
    // The placement is still in force, so the new box ends at 1000 + 50 = 1050.
    EXPECT_NEAR(extent(smaller, 0, true), 1050, 1e-9);
    EXPECT_NEAR(extent(smaller, 2, true), 50, 1e-9);

    // Edits the points of one face directly, without UpdateAll, which would build the mesh anew.
    // The highest point moves from 50 to 50 + 500 = 550.
    for (NqVECTOR &p : r->wireframes->faces[0]->points) p.t += 500;
    // Tells the wireframes that their points changed, since the sets kept from the last render
    // follow an edit in place only after this call.
    r->wireframes->Touch();
    EXPECT_NEAR(extent(surfaces(), 2, true), 550, 1e-9) << "an edited mesh after Touch";
    NqObjectDelete(rt);
}

TEST_F(QrxShapeObject, WithoutAWireClassTheObjectHasNoWire)
{
    NqOBJ *o = make(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL), nullptr);
    // Naming a wire class that does not exist must end in the same null answer as naming none.
    NqSetClassAttrs(QRX3CLID_SHAPE, NqPRIMCA_WireForObjClass, NqIntToWord(2298), NqPRIMCA_WireForObjMth,
                    NqIntToWord(2298001), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL), nullptr) << "2298 is not registered";
}

} // namespace
