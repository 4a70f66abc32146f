// The exchange formats through the host's filer and on their own: STEP, IGES and STL files
// written from shape objects and read back by the library itself, imports by shape mode, unit
// and sewing, the options models' records, and files that must be refused.
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <Bnd_Box.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_Static.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gp_Pnt.hxx>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/nqvector4.h"
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3IO.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"
#include "support/host_classes.h"

// The library's exchange controllers keep their parameter tables and editors for the life of the
// process, and LeakSanitizer cannot follow the library's pointers to them.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libTKernel.so\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKIGES.so\n";
}

namespace {

int count(const TopoDS_Shape &s, TopAbs_ShapeEnum kind)
{
    TopTools_IndexedMapOfShape m;
    if (!s.IsNull()) TopExp::MapShapes(s, kind, m);
    return m.Extent();
}

double volume(const TopoDS_Shape &s)
{
    GProp_GProps p;
    BRepGProp::VolumeProperties(s, p);
    return p.Mass();
}

std::string bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// What the library's own STEP reader makes of a file, in millimetres.
TopoDS_Shape step_read(const std::string &path)
{
    STEPControl_Reader reader;
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return TopoDS_Shape();
    reader.TransferRoots();
    return reader.OneShape();
}

class QrxExchange : public HostClassesFixture {
  protected:
    NqOBJ *scene = nullptr, *prims = nullptr;
    std::vector<NqOBJ *> models;

    void SetUp() override
    {
        load_plugins = false; // the classes are the test program's own
        HostClassesFixture::SetUp();
        ASSERT_TRUE(QrxRegisterShapeClass(app));
        ASSERT_TRUE(RegisterQrxStepIOClass(app) && RegisterQrxIgesIOClass(app) && RegisterQrxStlIOClass(app));
        ASSERT_TRUE(RegisterQrxStepIOModelClass(app) && RegisterQrxIgesIOModelClass(app) &&
                    RegisterQrxStlIOModelClass(app));
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_TRUE(prims && scene);
        ASSERT_TRUE(NqHostSetSceneRoot(prims, scene));
    }
    void TearDown() override
    {
        for (NqOBJ *m : models) NqSendMsgA3(m, NqRM_UNREF, NULL, NULL, NULL);
        if (prims) NqObjectDelete(prims);
        QrxSetImportLimit(QRX3IO_DEFAULT_IMPORT_LIMIT);
        HostClassesFixture::TearDown();
    }
    std::string file(const std::string &name) const { return home.path() + "/" + name; }

    NqOBJ *add_shape(const TopoDS_Shape &s, NqOBJ *level = nullptr)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
        EXPECT_NE(o, nullptr);
        if (!o) return nullptr;
        QrxShape *r = QrxSpaces::ShapeOf(o);
        *r->shape = s;
        NqSendMsgA3(level ? level : scene, NqLEVM_ADDTAIL, NULL, NULL, o);
        // Placed as a shape object the plug-in makes is: its matrix carries the shape's scale.
        QrxSpaces::Sync_TopoDS_2_NqDobj(o);
        QrxSpaces::Normalize_TopoDS(o);
        r->UpdateAll();
        return o;
    }
    NqOBJ *add_level(NqOBJ *parent = nullptr)
    {
        NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqSendMsgA3(parent ? parent : scene, NqLEVM_ADDTAIL, NULL, NULL, l);
        return l;
    }
    static TopoDS_Shape box(double size = 1000) { return BRepPrimAPI_MakeBox(size, size, size).Shape(); }

    NqOBJ *model(NqCLID clid, int shape_mode = 1, int unit = 0)
    {
        NqOBJ *m =
            (NqOBJ *)NqObjectCreate(clid, QRX3IOMA_ShapeMode, nqw(shape_mode), QRX3IOMA_Unit, nqw(unit), NqTAG_END);
        EXPECT_NE(m, nullptr);
        // The test owns its models as a requester does: the format objects reference them too.
        if (m) NqSendMsgA3(m, NqRM_REF, NULL, NULL, NULL);
        if (m) models.push_back(m);
        return m;
    }

    bool filer(int method, const std::string &path, bool replace = false)
    {
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqFIRA_Prims, prims, NqTAG_END);
        if (!f) return false;
        const bool ok = NqSendMsg(f, method, NqFIRA_FileName, path.c_str(), NqFIRA_Replace, nqw(replace ? 1 : 0),
                                  NqTAG_END) != nullptr;
        NqObjectDelete(f);
        return ok;
    }
    bool save(const std::string &path) { return filer(NqFIRM_SAVEAS, path); }
    bool load(const std::string &path, bool replace = false) { return filer(NqFIRM_LOAD, path, replace); }

    // A format object of `clid` driven as the filer drives it, with an options model.
    bool read_with(NqCLID clid, const std::string &path, NqOBJ *options, bool replace = false)
    {
        NqOBJ *io = (NqOBJ *)NqObjectCreate(clid, NqIEA_FileName, path.c_str(), NqIEA_Mode, nqw(1), NqIEA_PrimLayer,
                                            prims, NqIEA_Model, options, NqTAG_END);
        if (!io) return false;
        NqSendMsgA3(io, NqIEM_BEGINREAD, NULL, NULL, NULL);
        const bool ok = NqSendMsgA3(io, NqIEM_READOBJECTS, NULL, NULL, nqw(replace ? 1 : 0)) != nullptr;
        NqSendMsgA3(io, NqIEM_ENDREAD, NULL, NULL, NULL);
        NqObjectDelete(io);
        return ok;
    }
    bool write_with(NqCLID clid, const std::string &path, NqOBJ *options)
    {
        NqOBJ *io = (NqOBJ *)NqObjectCreate(clid, NqIEA_FileName, path.c_str(), NqIEA_Mode, nqw(0), NqIEA_PrimLayer,
                                            prims, NqIEA_Model, options, NqTAG_END);
        if (!io) return false;
        bool ok = NqSendMsgA3(io, NqIEM_BEGINWRITE, NULL, NULL, NULL) != nullptr;
        ok = ok && NqSendMsgA3(io, NqIEM_BEGINLAYER, NULL, NULL, prims);
        ok = ok && NqSendMsgA3(io, NqIEM_WRITEOBJECTS, NULL, NULL, scene);
        ok = NqSendMsgA3(io, NqIEM_ENDLAYER, NULL, NULL, prims) && ok;
        ok = ok && NqSendMsgA3(io, NqIEM_ENDWRITE, NULL, NULL, NULL);
        NqObjectDelete(io);
        return ok;
    }

    // The scene's shape objects, in order.
    std::vector<NqOBJ *> shapes() const
    {
        std::vector<NqOBJ *> out;
        NqOBJ *c = nullptr;
        for (intptr_t i = 0; (c = (NqOBJ *)NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i)); i++)
            if (NqObjectIsOfKind(c, QRX3CLID_SHAPE)) out.push_back(c);
        return out;
    }
    static const TopoDS_Shape &shape_of(NqOBJ *o) { return *QrxSpaces::ShapeOf(o)->shape; }
    void clear_scene()
    {
        while (NqOBJ *c = (NqOBJ *)NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(0)))
            NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, c);
    }
    int faces_in_scene() const
    {
        int n = 0;
        for (NqOBJ *o : shapes()) n += count(shape_of(o), TopAbs_FACE);
        return n;
    }
};

// ---- STEP ----

TEST_F(QrxExchange, AStepExportOfAUnitCubeIsOneSolidOfSixFaces)
{
    add_shape(box());
    const std::string path = file("cube.stp");
    ASSERT_TRUE(save(path)) << ::testing::PrintToString(errors());
    const TopoDS_Shape back = step_read(path);
    EXPECT_EQ(count(back, TopAbs_SOLID), 1);
    EXPECT_EQ(count(back, TopAbs_FACE), 6);
    EXPECT_NEAR(volume(back), 1e9, 1e3);
}

// A unit cube (1000 mm a side) comes in as 1e9 cubic millimetres or as one cubic metre; its mass
// is the volume over 1e9. An export after the metre import still writes millimetres.
TEST_F(QrxExchange, AStepImportTakesTheUnitOfItsOptionsAndLaterExportsWriteMillimetres)
{
    add_shape(box());
    const std::string path = file("cube.stp");
    ASSERT_TRUE(save(path));
    clear_scene();
    struct Case {
        int unit;
        double volume, mass;
    };
    for (const Case &c : {Case{0, 1e9, 1.0}, Case{1, 1.0, 1e-9}}) {
        SCOPED_TRACE(c.unit);
        ASSERT_TRUE(read_with(QRX3CLID_STEPIO, path, model(QRX3CLID_STEPIOMODEL, 1, c.unit)));
        ASSERT_EQ(shapes().size(), 1u);
        EXPECT_NEAR(volume(shape_of(shapes()[0])), c.volume, c.volume * 1e-6);
        NqFLOAT mass = 0;
        NqSendMsgA3(shapes()[0], QRX3SHAPEM_MASSPROPERTIES, NULL, NULL, NULL);
        NqGetAttrs(shapes()[0], QRX3SHAPEA_Mass, &mass, NqTAG_END);
        EXPECT_NEAR(mass, c.mass, c.mass * 1e-6);
        if (c.unit == 1) {
            // As a metre import in this process leaves the translators.
            Interface_Static::SetCVal("xstep.cascade.unit", "M");
            clear_scene();
            add_shape(box());
            const std::string again = file("again.stp");
            ASSERT_TRUE(save(again));
            EXPECT_NEAR(volume(step_read(again)), 1e9, 1e3);
        }
        clear_scene();
    }
}

TEST_F(QrxExchange, ThreeStepRootsAreThreeObjectsInMultipleModeAndOneInSingleMode)
{
    const std::string path = file("three.stp");
    {
        STEPControl_Writer writer;
        for (double at : {0.0, 2000.0, 4000.0})
            writer.Transfer(BRepPrimAPI_MakeBox(gp_Pnt(at, 0, 0), 1000, 1000, 1000).Shape(), STEPControl_AsIs);
        ASSERT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
    }
    ASSERT_TRUE(read_with(QRX3CLID_STEPIO, path, model(QRX3CLID_STEPIOMODEL, 1)));
    EXPECT_EQ(shapes().size(), 3u);
    clear_scene();
    ASSERT_TRUE(read_with(QRX3CLID_STEPIO, path, model(QRX3CLID_STEPIOMODEL, 0)));
    ASSERT_EQ(shapes().size(), 1u);
    EXPECT_EQ(count(shape_of(shapes()[0]), TopAbs_SOLID), 3);
    clear_scene();
    // Another shape mode inserts nothing.
    ASSERT_TRUE(read_with(QRX3CLID_STEPIO, path, model(QRX3CLID_STEPIOMODEL, 7)));
    EXPECT_EQ(shapes().size(), 0u);
}

// Edges are written as they are, not dropped for want of a solid.
TEST_F(QrxExchange, ANurbsCurveExportsAsAnEdge)
{
    const std::vector<NqVECTOR4> points = {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}};
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, nqw(4), NqNUA_Order, nqw(4), NqNUA_Points,
                                       points.data(), NqTAG_END);
    ASSERT_NE(c, nullptr);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, c);
    const std::string path = file("curve.stp");
    ASSERT_TRUE(save(path)) << ::testing::PrintToString(errors());
    const TopoDS_Shape back = step_read(path);
    EXPECT_GE(count(back, TopAbs_EDGE), 1);
    EXPECT_EQ(count(back, TopAbs_FACE), 0);
}

// Each format reads only the extensions it names, in small letters.
TEST_F(QrxExchange, AFormatObjectInReadModeTakesOnlyItsOwnExtensions)
{
    struct Case {
        NqCLID clid;
        const char *name;
        bool taken;
    };
    const Case cases[] = {
        {QRX3CLID_STEPIO, "a.STP", false}, {QRX3CLID_STEPIO, "a.stp", true},  {QRX3CLID_STEPIO, "a.step", true},
        {QRX3CLID_STEPIO, "a.igs", false}, {QRX3CLID_IGESIO, "a.IGS", false}, {QRX3CLID_IGESIO, "a.igs", true},
        {QRX3CLID_IGESIO, "a.iges", true}, {QRX3CLID_STLIO, "a.STL", false},  {QRX3CLID_STLIO, "a.stl", true},
        {QRX3CLID_STLIO, "a.stp", false},  {QRX3CLID_IO, "a.stp", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file(c.name);
        write_text(path, "x");
        NqOBJ *io = (NqOBJ *)NqObjectCreate(c.clid, NqIEA_FileName, path.c_str(), NqIEA_Mode, nqw(1), NqTAG_END);
        EXPECT_EQ(io != nullptr, c.taken);
        if (io) NqObjectDelete(io);
        unlink(path.c_str());
    }
    // A folder is no file to read, whatever its name.
    const std::string folder = file("folder.stp");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(NqObjectCreate(QRX3CLID_STEPIO, NqIEA_FileName, folder.c_str(), NqIEA_Mode, nqw(1), NqTAG_END), nullptr);
}

// Only the first WRITEOBJECTS of an export writes; a new BEGINWRITE writes again. Creation in
// write mode leaves an existing file as it is until the write is done.
TEST_F(QrxExchange, OnlyTheFirstWriteOfAnExportWrites)
{
    add_shape(box());
    const std::string path = file("once.stp");
    write_text(path, "old");
    NqOBJ *io = (NqOBJ *)NqObjectCreate(QRX3CLID_STEPIO, NqIEA_FileName, path.c_str(), NqIEA_Mode, nqw(0),
                                        NqIEA_PrimLayer, prims, NqTAG_END);
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(bytes(path), "old");
    ASSERT_TRUE(NqSendMsgA3(io, NqIEM_BEGINWRITE, NULL, NULL, NULL));
    ASSERT_TRUE(NqSendMsgA3(io, NqIEM_WRITEOBJECTS, NULL, NULL, scene));
    EXPECT_EQ(count(step_read(path), TopAbs_SOLID), 1);
    add_shape(box(), nullptr);
    EXPECT_TRUE(NqSendMsgA3(io, NqIEM_WRITEOBJECTS, NULL, NULL, scene));
    EXPECT_EQ(count(step_read(path), TopAbs_SOLID), 1) << "the second call wrote nothing";
    ASSERT_TRUE(NqSendMsgA3(io, NqIEM_BEGINWRITE, NULL, NULL, NULL));
    ASSERT_TRUE(NqSendMsgA3(io, NqIEM_WRITEOBJECTS, NULL, NULL, scene));
    EXPECT_EQ(count(step_read(path), TopAbs_SOLID), 2) << "a new export writes again";
    NqObjectDelete(io);
}

// A replacing load of a file that does not parse empties the layer, reported; one undo brings
// the objects back.
TEST_F(QrxExchange, AReplaceWithAnUnparsableFileEmptiesTheLayerAndOneUndoRestoresIt)
{
    add_shape(box());
    add_shape(box(500));
    const std::string path = file("bad.stp");
    write_text(path, "ISO-10303-21;\nHEADER;\nthis is not a step file\n");
    load(path, true);
    EXPECT_TRUE(shapes().empty());
    EXPECT_TRUE(reported("STEP file not valid?")) << ::testing::PrintToString(errors());
    ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_EQ(shapes().size(), 2u);
}

// ---- IGES ----

TEST_F(QrxExchange, AnIgesExportComesBackAsSixFaces)
{
    add_shape(box());
    const std::string path = file("cube.igs");
    ASSERT_TRUE(save(path)) << ::testing::PrintToString(errors());
    clear_scene();
    ASSERT_TRUE(load(path));
    EXPECT_EQ(faces_in_scene(), 6);
}

// IGES in metres: a file written in millimetres comes in a thousand times smaller, and an export
// after it still writes millimetres.
TEST_F(QrxExchange, AnIgesImportInMetresIsAThousandTimesSmallerAndExportsStayInMillimetres)
{
    add_shape(box());
    const std::string path = file("cube.igs");
    ASSERT_TRUE(save(path));
    clear_scene();
    auto extent = [](const TopoDS_Shape &s) {
        Bnd_Box b;
        BRepBndLib::Add(s, b);
        double x0, y0, z0, x1, y1, z1;
        b.Get(x0, y0, z0, x1, y1, z1);
        return x1 - x0;
    };
    for (int unit : {0, 1}) {
        SCOPED_TRACE(unit);
        ASSERT_TRUE(read_with(QRX3CLID_IGESIO, path, model(QRX3CLID_IGESIOMODEL, 0, unit)));
        ASSERT_EQ(shapes().size(), 1u);
        EXPECT_NEAR(extent(shape_of(shapes()[0])), unit ? 1.0 : 1000.0, 1e-3);
        clear_scene();
    }
    Interface_Static::SetCVal("xstep.cascade.unit", "M"); // as a metre import in this process leaves it
    add_shape(box());
    const std::string again = file("again.igs");
    ASSERT_TRUE(save(again));
    IGESControl_Reader reader;
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    ASSERT_EQ(reader.ReadFile(again.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    EXPECT_NEAR(extent(reader.OneShape()), 1000.0, 1e-3);
}

// Sewing joins the faces of a file read as one shape into one shell; a file read as multiple
// shapes is never sewn.
TEST_F(QrxExchange, IgesSewingMakesOneShellOnlyInSingleShapeMode)
{
    add_shape(box());
    const std::string path = file("sew.igs");
    ASSERT_TRUE(save(path));
    clear_scene();
    struct Case {
        int mode, sewing, shells;
    };
    for (const Case &c : {Case{0, 1, 1}, Case{1, 1, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " sewing " << c.sewing);
        NqOBJ *options = model(QRX3CLID_IGESIOMODEL, c.mode);
        NqSetAttrs(options, QRX3IGESMA_Sewing, nqw(c.sewing), NqTAG_END);
        ASSERT_TRUE(read_with(QRX3CLID_IGESIO, path, options));
        int shells = 0;
        for (NqOBJ *o : shapes()) shells += count(shape_of(o), TopAbs_SHELL);
        EXPECT_EQ(shells, c.shells);
        EXPECT_EQ(faces_in_scene(), 6);
        clear_scene();
    }
}

// Each model writes its superclass's values, then its own, and reads them back.
TEST_F(QrxExchange, TheOptionsModelsRoundTripTheirValues)
{
    NqOBJ *iges = model(QRX3CLID_IGESIOMODEL, 0, 1);
    NqSetAttrs(iges, QRX3IOMA_Quality, nqw(4), QRX3IGESMA_Sewing, nqw(1), NqTAG_END);
    NqOBJ *stl = model(QRX3CLID_STLIOMODEL, 0, 1);
    const NqFLOAT tolerance = 0.25;
    NqSetAttrs(stl, QRX3STLMA_Tolerance, &tolerance, NqTAG_END);
    for (NqOBJ *m : {iges, stl}) {
        const std::string path = file("model.bin");
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
        ASSERT_TRUE(f && NqObjectSave(m, NqRA_FileObject, f, NqTAG_END));
        NqObjectDelete(f);
        f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        ASSERT_NE(f, nullptr);
        NqOBJ *back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, f, NqTAG_END);
        NqObjectDelete(f);
        ASSERT_NE(back, nullptr);
        NqINT mode = -1, unit = -1, quality = -1, sewing = -1;
        NqFLOAT tol = -1;
        NqGetAttrs(back, QRX3IOMA_ShapeMode, &mode, QRX3IOMA_Unit, &unit, QRX3IOMA_Quality, &quality, NqTAG_END);
        EXPECT_EQ(mode, 0);
        EXPECT_EQ(unit, 1);
        if (m == iges) {
            NqGetAttrs(back, QRX3IGESMA_Sewing, &sewing, NqTAG_END);
            EXPECT_EQ(quality, 4);
            EXPECT_EQ(sewing, 1);
        } else {
            NqGetAttrs(back, QRX3STLMA_Tolerance, &tol, NqTAG_END);
            EXPECT_EQ(tol, 0.25);
        }
        NqObjectDelete(back);
    }
}

// ---- STL ----

TEST_F(QrxExchange, AnStlExportHoldsTheTrianglesOfEveryObjectOfNestedLevels)
{
    add_shape(box());
    NqOBJ *outer = add_level();
    add_shape(BRepPrimAPI_MakeBox(gp_Pnt(2000, 0, 0), 1000, 1000, 1000).Shape(), outer);
    add_shape(BRepPrimAPI_MakeBox(gp_Pnt(4000, 0, 0), 1000, 1000, 1000).Shape(), add_level(outer));
    const std::string path = file("boxes.stl");
    ASSERT_TRUE(save(path)) << ::testing::PrintToString(errors());
    const Handle(Poly_Triangulation) t = RWStl::ReadFile(path.c_str());
    ASSERT_FALSE(t.IsNull());
    EXPECT_EQ(t->NbTriangles(), 36);
}

TEST_F(QrxExchange, AnStlImportIsOneObjectOfAFacePerTriangleInEitherMode)
{
    add_shape(box());
    const std::string path = file("box.stl");
    ASSERT_TRUE(save(path));
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        clear_scene();
        ASSERT_TRUE(read_with(QRX3CLID_STLIO, path, model(QRX3CLID_STLIOMODEL, mode)));
        ASSERT_EQ(shapes().size(), 1u);
        EXPECT_EQ(count(shape_of(shapes()[0]), TopAbs_FACE), 12);
    }
}

// The tolerance is an absolute length: a smaller one gives a sphere more triangles.
TEST_F(QrxExchange, ASmallerStlToleranceGivesMoreTriangles)
{
    add_shape(BRepPrimAPI_MakeSphere(1000).Shape());
    int triangles[2] = {0, 0};
    const NqFLOAT tolerances[2] = {50, 5};
    for (int i = 0; i < 2; i++) {
        NqOBJ *options = model(QRX3CLID_STLIOMODEL);
        NqSetAttrs(options, QRX3STLMA_Tolerance, &tolerances[i], NqTAG_END);
        const std::string path = file("ball" + std::to_string(i) + ".stl");
        ASSERT_TRUE(write_with(QRX3CLID_STLIO, path, options));
        const Handle(Poly_Triangulation) t = RWStl::ReadFile(path.c_str());
        ASSERT_FALSE(t.IsNull());
        triangles[i] = t->NbTriangles();
    }
    EXPECT_GT(triangles[1], triangles[0] * 2);
}

// Nothing with a surface: the export fails, says why and leaves the old file as it was.
TEST_F(QrxExchange, AnStlExportOfCurvesOnlyFailsAndKeepsTheOldFile)
{
    add_shape(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1000, 0, 0)).Shape());
    const std::string path = file("old.stl");
    write_text(path, "solid old\nendsolid old\n");
    EXPECT_FALSE(save(path));
    EXPECT_TRUE(reported("no object of the scene has a surface")) << ::testing::PrintToString(errors());
    EXPECT_EQ(bytes(path), "solid old\nendsolid old\n");
}

// ---- files that are refused or hard to reach ----

// A file the user may only read imports. Root may write any file, so the format object is made
// by a user who may not write it, in a folder anyone may pass.
TEST_F(QrxExchange, AReadOnlyFileImports)
{
    add_shape(box());
    char folder[] = "/tmp/nqqrxreadXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    ASSERT_EQ(chmod(folder, 0755), 0);
    const std::string path = std::string(folder) + "/locked.stp";
    ASSERT_TRUE(save(path));
    clear_scene();
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
        NqOBJ *io =
            (NqOBJ *)NqObjectCreate(QRX3CLID_STEPIO, NqIEA_FileName, path.c_str(), NqIEA_Mode, nqw(1), NqTAG_END);
        _exit(io ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(load(path));
    EXPECT_EQ(shapes().size(), 1u);
    unlink(path.c_str());
    rmdir(folder);
}

TEST_F(QrxExchange, AnExportWhereNoFileCanBeMadeIsReported)
{
    add_shape(box());
    EXPECT_FALSE(save("/proc/nq-no-such-folder/x.stp"));
    EXPECT_FALSE(errors().empty());
}

// Refused before any reading: a binary STL whose count does not fill its size, a file over the
// limit, and cut STEP and IGES files, none of them with a crash, none inserting anything.
TEST_F(QrxExchange, DamagedOrOversizedFilesAreRefused)
{
    add_shape(box());
    const std::string stp = file("whole.stp"), igs = file("whole.igs");
    ASSERT_TRUE(save(stp));
    ASSERT_TRUE(save(igs));
    clear_scene();
    std::string binary(84 + 50 * 2, '\0');
    binary[80] = 3; // three triangles claimed, two there
    write_text(file("short.stl"), binary);
    const std::string whole_stp = bytes(stp), whole_igs = bytes(igs);
    write_text(file("cut.stp"), whole_stp.substr(0, whole_stp.size() / 2));
    write_text(file("cut.igs"), whole_igs.substr(0, whole_igs.size() / 3));
    struct Case {
        const char *name;
        const char *said;
    };
    for (const Case &c : {Case{"short.stl", "STL file not valid?"}, Case{"cut.stp", "STEP file not valid?"},
                          Case{"cut.igs", "IGES file"}}) {
        SCOPED_TRACE(c.name);
        clearErrors();
        load(file(c.name));
        EXPECT_TRUE(shapes().empty());
        EXPECT_TRUE(reported(c.said)) << ::testing::PrintToString(errors());
    }
    QrxSetImportLimit(100);
    clearErrors();
    load(stp);
    EXPECT_TRUE(shapes().empty());
    EXPECT_TRUE(reported("is larger than 100 bytes")) << ::testing::PrintToString(errors());
}

// The plug-in's own MoveObjToMatr puts an object's absolute matrix where it is asked.
TEST_F(QrxExchange, MoveObjToMatrPlacesTheObject)
{
    NqOBJ *o = add_shape(box());
    NqMATRIX target;
    NqMxIdentity(target);
    target[0][3] = 5, target[1][3] = -2;
    EXPECT_EQ(QrxMoveObjToMatr(o, target), 1);
    NqMATRIX now;
    NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, now);
    EXPECT_NEAR(now[0][3], 5, 1e-9);
    EXPECT_NEAR(now[1][3], -2, 1e-9);
}

} // namespace
