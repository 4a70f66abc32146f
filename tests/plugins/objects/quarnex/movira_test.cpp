// The physics plug-in on real shape objects: a Body's mass and inertia from a box shape at the
// Body's density, and its collision model from the shape's wire as one triangle mesh.
#include <BRepPrimAPI_MakeBox.hxx>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "chrono/chcollision.h"
#include "chrono/chglobals.h"
#include "chrono/chobjects.h"
#include "nqobj/nqlevel.h"
#include "nqwire/nqwire.h"
#include "oops/nqplugins.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRmass.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRX3shapeWire.h"
#include "support/host_classes.h"

namespace {

class QrxMovira : public HostClassesFixture {
  protected:
    NqOBJ *body = nullptr, *shape = nullptr, *wire = nullptr;
    chrono::ChBody *library_body = nullptr;
    static std::string plugin(const char *name)
    {
        return std::string(nqtest::plugin_dir()) + "/" + name + NqPLUGIN_SUFFIX;
    }
    void SetUp() override
    {
        load_plugins = false; // the shape classes are the test program's own
        HostClassesFixture::SetUp();
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(plugin("movira").c_str()), app));
        ASSERT_TRUE(QrxRegisterShapeClass(app));
        ASSERT_TRUE(QrxRegisterShapeWireClass(app));
        body = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END);
        shape = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
        ASSERT_TRUE(body && shape);
        QrxShape *r = nullptr;
        NqGetAttrs(shape, QRX3SHAPEA_Shape, &r, NqTAG_END);
        ASSERT_NE(r, nullptr);
        // 0.1 x 0.2 x 0.3 m in the shape's millimetres, its corner at (10, 20, 30) mm.
        *r->shape = BRepPrimAPI_MakeBox(gp_Pnt(10, 20, 30), 100, 200, 300).Shape();
        r->UpdateAll();
        NqSendMsgA3(body, NqLEVM_ADDTAIL, NULL, NULL, shape);
        NqGetAttrs(body, ChBODYA_Body, &library_body, NqTAG_END);
        ASSERT_NE(library_body, nullptr);
    }
    void TearDown() override
    {
        if (wire) NqObjectDelete(wire);
        if (body) NqObjectDelete(body);
        // The physics plug-in's exit, so that the multibody globals go with this test.
        if (void *handle = dlopen(plugin("movira").c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            if (auto exit = (int (*)(NqAPP *))dlsym(handle, "NqLibraryFree")) exit(app);
            dlclose(handle);
        }
        HostClassesFixture::TearDown();
    }
};

TEST_F(QrxMovira, ABodyWeighsItsShapeAtItsDensity)
{
    double density = 1000;
    NqSetAttrs(body, ChBODYA_Density, &density, NqTAG_END);
    ASSERT_EQ(NqSendMsgA3(body, ChBODYM_RECOMPUTEMASS, NULL, NULL, NULL), NqIntToWord(1));
    double mass = 0;
    NqGetAttrs(body, ChBODYA_Mass, &mass, NqTAG_END);
    EXPECT_NEAR(mass, 1000 * 0.1 * 0.2 * 0.3, 1e-9) << "once: the shape is hidden from the ray grid";
    EXPECT_NEAR(library_body->GetMass(), mass, 1e-12);
    // About the centre of mass, m (b^2 + c^2) / 12 and so on: kilograms and the host's units
    // (the shape's millimetres), as the Body takes its shapes' tensors into its axes.
    const chrono::ChVector<double> I = library_body->GetInertiaXX();
    EXPECT_NEAR(I.x, 6.0 * (200 * 200 + 300 * 300) / 12, 1e-6);
    EXPECT_NEAR(I.y, 6.0 * (100 * 100 + 300 * 300) / 12, 1e-6);
    EXPECT_NEAR(I.z, 6.0 * (100 * 100 + 200 * 200) / 12, 1e-6);
    NqINT flags = 0;
    NqGetAttrs(shape, NqPRIMA_Flags, &flags, NqTAG_END);
    EXPECT_EQ(flags & NqPRIMF_RTINVISIBLE, 0) << "the shape's flag is given back";
}

TEST_F(QrxMovira, TheCollisionModelIsTheShapesMeshFromItsWire)
{
    wire = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPEWIRE, NqWIREA_Object, shape, NqTAG_END);
    ASSERT_NE(wire, nullptr);
    NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL);
    NqSetAttrs(shape, NqPRIMA_WireObject, wire, NqTAG_END);
    NqSetAttrs(body, ChBODYA_Collide, NqIntToWord(1), NqTAG_END);
    ASSERT_EQ(NqSendMsgA3(body, ChBODYM_COLLISION, NULL, NULL, NULL), NqIntToWord(1));
    chrono::collision::ChCollisionModel *model = library_body->GetCollisionModel();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetNshapes(), 1);
    const auto &s = model->GetShapes()[0];
    EXPECT_EQ(s.kind, chrono::collision::ChCollisionModel::ShapeKind::TRIANGLEMESH);
    int triangles = 0;
    QrxShape *r = nullptr;
    NqGetAttrs(shape, QRX3SHAPEA_Shape, &r, NqTAG_END);
    for (const auto &m : r->wireframes->faces) triangles += m->TriangleCount();
    ASSERT_GT(triangles, 0);
    EXPECT_EQ(s.mesh.getNumTriangles(), triangles);
    double x0, x1, y0, y1, z0, z1;
    chrono::geometry::ChTriangleMesh mesh = s.mesh;
    mesh.GetBoundingBox(x0, x1, y0, y1, z0, z1, nullptr);
    // The shape's millimetres through its wire's metres and the host's scale: host units again.
    EXPECT_NEAR(x0, 10, 1e-6);
    EXPECT_NEAR(x1, 110, 1e-6);
    EXPECT_NEAR(y1, 220, 1e-6);
    EXPECT_NEAR(z1, 330, 1e-6);
}

} // namespace
