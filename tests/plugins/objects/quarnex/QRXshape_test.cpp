// The shape record through real files of the host's file class: what it stores, what it gives
// back, and what it does with records it did not write.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "plugins/objects/quarnex/QRXfile.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "support/file_fixture.h"

namespace {

double volume(const TopoDS_Shape &s)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(s, props);
    return props.Mass();
}

int count(const TopoDS_Shape &s, TopAbs_ShapeEnum kind)
{
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(s, kind, map);
    return map.Extent();
}

std::string brep_text(const TopoDS_Shape &s)
{
    std::ostringstream out;
    BRepTools::Write(s, out);
    return out.str();
}

TopoDS_Shape filleted_block()
{
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(40, 30, 20).Shape();
    BRepFilletAPI_MakeFillet fillet(block);
    for (TopExp_Explorer ex(block, TopAbs_EDGE); ex.More(); ex.Next()) fillet.Add(3, TopoDS::Edge(ex.Current()));
    return fillet.Shape();
}

class QrxShapeRecord : public KernelFileTest {
  protected:
    std::string name;
    std::filesystem::path cwd;

    void SetUp() override
    {
        KernelFileTest::SetUp();
        name = dir + "/record.bin";
        // Nothing of the record may go to the process's folder: the test runs in an empty one.
        cwd = std::filesystem::current_path();
        std::filesystem::create_directories(dir + "/cwd");
        std::filesystem::current_path(dir + "/cwd");
    }

    void TearDown() override
    {
        EXPECT_TRUE(std::filesystem::is_empty(dir + "/cwd")) << "the working folder stays empty";
        std::filesystem::current_path(cwd);
        QrxShape::SetBrepLimit((size_t)256 << 20);
        KernelFileTest::TearDown();
    }

    // `write` fills a host file object on the record file.
    void save(const std::function<void(QrxFile &)> &write)
    {
        NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name.c_str(), NqFIA_Mode, "wb", NqTAG_END);
        ASSERT_NE(file, nullptr);
        {
            QrxFile f(file);
            write(f);
        }
        NqObjectDelete(file);
    }

    void load(const std::function<void(QrxFile &)> &read)
    {
        NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        ASSERT_NE(file, nullptr);
        {
            QrxFile f(file);
            read(f);
        }
        NqObjectDelete(file);
    }

    bool reported(const char *text)
    {
        for (const std::string &e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(QrxShapeRecord, SolidsKeepTheirVolumeAndFacesThroughAFile)
{
    const TopoDS_Shape shapes[] = {BRepPrimAPI_MakeBox(10, 20, 30).Shape(), filleted_block()};
    for (const TopoDS_Shape &s : shapes) {
        QrxShape out;
        *out.shape = s;
        out.convert.DeflectionFace = 0.002;
        out.UpdateAll();
        save([&](QrxFile &f) { ASSERT_EQ(out.FileBinWrite(&f), 1); });

        // Field 1 is the size of the text the B-rep writer gives for the shape.
        const Bytes b = readBytes(name);
        int32_t n = 0;
        memcpy(&n, b.data(), 4);
        EXPECT_EQ((size_t)n, brep_text(s).size());
        // Then the 14 settings (seven of four bytes, seven doubles), the settings' marker and
        // the shape's.
        ASSERT_EQ(b.size(), 4 + (size_t)n + 7 * 4 + 7 * 8 + 4 + 4);
        int32_t settings_end = 0, shape_end = 0;
        memcpy(&settings_end, b.data() + b.size() - 8, 4);
        memcpy(&shape_end, b.data() + b.size() - 4, 4);
        EXPECT_EQ(settings_end, 199);
        EXPECT_EQ(shape_end, 199);

        QrxShape in;
        load([&](QrxFile &f) { ASSERT_EQ(in.FileBinRead(&f), 1); });
        EXPECT_NEAR(volume(*in.shape), volume(s), 1e-6 * volume(s));
        EXPECT_EQ(count(*in.shape, TopAbs_FACE), count(s, TopAbs_FACE));
        EXPECT_EQ(count(*in.shape, TopAbs_EDGE), count(s, TopAbs_EDGE));
        EXPECT_EQ(in.convert.DeflectionFace, 0.002);
        EXPECT_EQ(in.wireframes->faces.size(), out.wireframes->faces.size());
        EXPECT_EQ(in.wireframes->edges.size(), out.wireframes->edges.size());
        EXPECT_FALSE(in.box.IsVoid());

        // Saved again, the same bytes.
        const Bytes first = readBytes(name);
        save([&](QrxFile &f) { ASSERT_EQ(in.FileBinWrite(&f), 1); });
        EXPECT_EQ(readBytes(name), first);
    }
}

TEST_F(QrxShapeRecord, ANullShapeComesBackNullWithNothingToDraw)
{
    QrxShape out;
    save([&](QrxFile &f) { ASSERT_EQ(out.FileBinWrite(&f), 1); });
    QrxShape in;
    *in.shape = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
    in.UpdateAll();
    load([&](QrxFile &f) { ASSERT_EQ(in.FileBinRead(&f), 1); });
    EXPECT_TRUE(in.shape->IsNull());
    EXPECT_TRUE(in.wireframes->edges.empty());
    EXPECT_TRUE(in.wireframes->faces.empty());
    EXPECT_TRUE(in.box.IsVoid());
}

TEST_F(QrxShapeRecord, TheOlderEndMarkersAreAccepted)
{
    QrxShape out;
    *out.shape = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
    save([&](QrxFile &f) { ASSERT_EQ(out.FileBinWrite(&f), 1); });
    Bytes b = readBytes(name);
    const int32_t old = 188;
    memcpy(b.data() + b.size() - 8, &old, 4);
    memcpy(b.data() + b.size() - 4, &old, 4);
    writeBytes(name, b);
    QrxShape in;
    load([&](QrxFile &f) { EXPECT_EQ(in.FileBinRead(&f), 1); });
    EXPECT_FALSE(in.shape->IsNull());

    const int32_t wrong = 177;
    memcpy(b.data() + b.size() - 4, &wrong, 4);
    writeBytes(name, b);
    QrxShape bad;
    load([&](QrxFile &f) { EXPECT_EQ(bad.FileBinRead(&f), 0); });
}

// The settings travel with the shape, and the display is rebuilt from them on reading.
TEST_F(QrxShapeRecord, AFinerEdgeDeflectionReadBackGivesFinerPolylines)
{
    const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(10, 5).Shape();
    size_t coarse = 0, fine = 0;
    for (double d : {0.001, 0.0001}) {
        QrxShape out;
        *out.shape = cyl;
        out.convert.DeflectionEdge = d;
        save([&](QrxFile &f) { ASSERT_EQ(out.FileBinWrite(&f), 1); });
        QrxShape in;
        load([&](QrxFile &f) { ASSERT_EQ(in.FileBinRead(&f), 1); });
        size_t points = 0;
        for (const auto &e : in.wireframes->edges) points += e->points.size();
        (d == 0.001 ? coarse : fine) = points;
    }
    EXPECT_GT(fine, coarse);
}

// Records this plug-in did not write: each refused (or a null shape) without a crash, and the
// record behind it still loads, since the stream stays in step.
TEST_F(QrxShapeRecord, HostileRecordsAreRefusedAndTheNextOneLoads)
{
    const std::string good = brep_text(BRepPrimAPI_MakeBox(1, 2, 3).Shape());
    std::string bad_index = good;
    {
        // The last shape reference of the text names a shape the table does not have.
        const size_t at = bad_index.rfind('+');
        ASSERT_NE(at, std::string::npos);
        bad_index.replace(at, bad_index.find(' ', at) - at, "+9999");
    }
    std::string bad_location = good;
    {
        const size_t at = bad_location.rfind('+');
        const size_t space = bad_location.find(' ', at);
        bad_location.replace(space, bad_location.find_first_of("\n ", space + 1) - space, " 77");
    }
    std::string bad_surface = good;
    {
        // The first face names a surface the table does not have.
        const size_t at = bad_surface.find("Fa\n0  1e-07 ");
        ASSERT_NE(at, std::string::npos);
        const size_t index = at + strlen("Fa\n0  1e-07 ");
        bad_surface.replace(index, bad_surface.find(' ', index) - index, "999");
    }
    // A box's text damaged in three places, on which the library's own reader follows a null
    // surface (found by fuzzing): read in the child, which it takes down instead of us.
    const Bytes damaged = readBytes(std::string(nqtest::data_dir()) + "/quarnex/damaged.brep");
    ASSERT_FALSE(damaged.empty());
    // A text the reader takes whose faces the library's mesher cannot draw: it would crash in
    // the mesher when the shape is drawn (found by fuzzing).
    const Bytes undrawable = readBytes(std::string(nqtest::data_dir()) + "/quarnex/undrawable.brep");
    ASSERT_FALSE(undrawable.empty());
    // What the library makes of an index its tables lack: a shape index fails the text; a
    // surface index leaves the face without a surface, a location index the shape unmoved.
    enum Outcome { REFUSED, NO_SURFACE, NOT_MOVED };
    struct Case {
        const char *what;
        std::string text;
        Outcome outcome;
    } cases[] = {
        {"a surface index the table lacks", bad_surface, NO_SURFACE},
        {"a text the library's reader crashes on", std::string(damaged.begin(), damaged.end()), REFUSED},
        {"a text the library's mesher crashes on", std::string(undrawable.begin(), undrawable.end()), REFUSED},
        {"a 300-character token", good.substr(0, 40) + std::string(300, '7') + good.substr(40), REFUSED},
        {"binary bytes", good.substr(0, 60) + std::string("\x01\xff\x80", 3) + good.substr(60), REFUSED},
        {"no header", good.substr(good.find('\n', 10)), REFUSED},
        {"a text cut short", good.substr(0, good.size() / 2), REFUSED},
        {"a shape index the table lacks", bad_index, REFUSED},
        {"a location index the table lacks", bad_location, NOT_MOVED},
        {"empty", "", REFUSED},
    };
    QrxShape next;
    *next.shape = BRepPrimAPI_MakeSphere(4).Shape();
    for (const Case &c : cases) {
        errors.clear();
        QrxConvert settings;
        save([&](QrxFile &f) {
            ASSERT_EQ(f.BinWrite((long)c.text.size()), 1);
            if (!c.text.empty()) {
                ASSERT_EQ(f.BinWrite(c.text.data(), c.text.size()), 1);
            }
            ASSERT_EQ(settings.FileBinWrite(&f), 1);
            ASSERT_EQ(f.BinWrite(199), 1);
            ASSERT_EQ(next.FileBinWrite(&f), 1);
        });
        QrxShape in, after;
        load([&](QrxFile &f) {
            const int r = in.FileBinRead(&f);
            if (c.outcome == REFUSED) {
                EXPECT_EQ(r, 0) << c.what;
                EXPECT_TRUE(in.shape->IsNull()) << c.what;
            } else if (c.outcome == NO_SURFACE) {
                ASSERT_EQ(r, 1) << c.what;
                TopExp_Explorer face(*in.shape, TopAbs_FACE);
                ASSERT_TRUE(face.More());
                EXPECT_TRUE(BRep_Tool::Surface(TopoDS::Face(face.Current())).IsNull()) << c.what;
            } else {
                ASSERT_EQ(r, 1) << c.what;
                EXPECT_TRUE(in.shape->Location().IsIdentity()) << c.what;
            }
            EXPECT_EQ(after.FileBinRead(&f), 1) << c.what;
        });
        EXPECT_FALSE(after.shape->IsNull()) << c.what;
        EXPECT_NEAR(volume(*after.shape), volume(*next.shape), 1e-3) << c.what;
    }
}

TEST_F(QrxShapeRecord, SizesPastTheFileOrTheLimitAreNeverAllocated)
{
    struct Case {
        const char *what;
        long n;
        size_t limit;
    } cases[] = {
        {"n past the file's end", 5000, (size_t)256 << 20},
        {"n = 2^31 - 1", INT32_MAX, (size_t)256 << 20},
        {"n negative", -8, (size_t)256 << 20},
        {"n over the limit", 400, 100},
    };
    const std::string text = brep_text(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
    for (const Case &c : cases) {
        errors.clear();
        QrxShape::SetBrepLimit(c.limit);
        QrxConvert settings;
        save([&](QrxFile &f) {
            ASSERT_EQ(f.BinWrite(c.n), 1);
            ASSERT_EQ(f.BinWrite(text.data(), std::min(text.size(), (size_t)400)), 1);
            ASSERT_EQ(settings.FileBinWrite(&f), 1);
            ASSERT_EQ(f.BinWrite(199), 1);
        });
        QrxShape in;
        load([&](QrxFile &f) { EXPECT_EQ(in.FileBinRead(&f), 0) << c.what; });
        EXPECT_TRUE(in.shape->IsNull()) << c.what;
    }
}

// Settings a record brings that no setting can hold are not taken.
TEST_F(QrxShapeRecord, SettingsThatCannotBeAreNotTaken)
{
    save([&](QrxFile &f) {
        ASSERT_EQ(f.BinWrite(0), 1);        // relative
        ASSERT_EQ(f.BinWrite(NAN), 1);      // AbsoluteDeflection
        ASSERT_EQ(f.BinWrite(-1.0), 1);     // DeflectionEdge
        ASSERT_EQ(f.BinWrite(0.004), 1);    // DeflectionFace
        ASSERT_EQ(f.BinWrite(INFINITY), 1); // MeshAngle
        for (int i = 0; i < 4; i++) ASSERT_EQ(f.BinWrite(1), 1);
        ASSERT_EQ(f.BinWrite(0.0), 1); // ParameterLimit
        ASSERT_EQ(f.BinWrite(17), 1);
        ASSERT_EQ(f.BinWrite(NAN), 1); // UIsoCount
        ASSERT_EQ(f.BinWrite(2.0), 1); // VIsoCount
        ASSERT_EQ(f.BinWrite(0), 1);
        ASSERT_EQ(f.BinWrite(199), 1);
    });
    QrxConvert c;
    load([&](QrxFile &f) { EXPECT_EQ(c.FileBinRead(&f), 0); });
    const QrxConvert defaults;
    EXPECT_EQ(c.AbsoluteDeflection, defaults.AbsoluteDeflection);
    EXPECT_EQ(c.DeflectionEdge, defaults.DeflectionEdge);
    EXPECT_EQ(c.MeshAngle, defaults.MeshAngle);
    EXPECT_EQ(c.ParameterLimit, defaults.ParameterLimit);
    EXPECT_EQ(c.UIsoCount, defaults.UIsoCount);
    EXPECT_EQ(c.DeflectionFace, 0.004);
    EXPECT_EQ(c.VIsoCount, 2.0);
    EXPECT_TRUE(c.IsoOnPlanes);
    EXPECT_FALSE(c.DrawLooseEdges);
}

TEST_F(QrxShapeRecord, ACopyIsIndependentAndBoundToItsOwnGeometry)
{
    QrxShape from;
    *from.shape = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    from.convert.DeflectionEdge = 0.0005;
    from.UpdateAll();
    from.wireframes->faces[3]->selected = 1;
    QrxShape copy;
    copy.Copy(&from);
    EXPECT_FALSE(copy.shape->IsSame(*from.shape)) << "the geometry is copied";
    EXPECT_NEAR(volume(*copy.shape), 1000, 1e-6);
    ASSERT_EQ(copy.wireframes->faces.size(), 6u);
    EXPECT_EQ(copy.wireframes->faces[3]->selected, 1);
    // The copy's records name the copy's faces, not the original's.
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(*copy.shape, TopAbs_FACE, faces);
    for (const auto &m : copy.wireframes->faces) EXPECT_TRUE(faces.Contains(m->face));
    EXPECT_EQ(copy.convert.DeflectionEdge, 0.0005);
    EXPECT_FALSE(copy.box.IsVoid());

    QrxShape empty, blank;
    blank.Copy(&empty);
    EXPECT_TRUE(blank.shape->IsNull());
    EXPECT_FALSE(reported("Error copying shape"));
}

} // namespace
