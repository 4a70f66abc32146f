// The MD5 plug-in in the running system: the check of MD5 mesh files as a user loads them (what
// it prints, what it refuses, the scene it leaves), the mesh files a save writes as this reader
// and assimp read them, and the format's option in the requesters.
#include <assimp/scene.h>
#include <math.h>
#include <stdio.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqmd5priv.h"
#include "nqwin/nqwindow.h"
#include "oops/nqfile.h"
#include "oops/nqmx.h"
#include "oops/nqpersist.h"
#include "oops/nqwidget.h"
#include "plugins/io/md3/md3test_support.h"
#include "plugins/io/md5/nqmd5conv.h"
#include "support/nqtestdirs.h"
#include "support/stdout_capture.h"

namespace md5conv {

using md3test::Scene;
using md3test::slurp;

// The plug-in's classes from its objects, as its entry registers them in nqhost.
class Md5Test : public HostClassesFixture {
  protected:
    Scene *scene = nullptr;
    std::string dir;

    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(NqLibraryInit(app));
        dir = home.path() + "/md5";
        std::filesystem::create_directories(dir);
        scene = new Scene(app);
        ASSERT_TRUE(scene->filer && scene->root);
        clearErrors();
    }
    void TearDown() override
    {
        if (scene) scene->release(app);
        delete scene;
        HostClassesFixture::TearDown();
    }
    std::string write(const std::string &name, const std::string &text)
    {
        const std::string file = dir + "/" + name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // A load as the user makes it; what it printed.
    std::string load(const std::string &file, bool replace = false, bool *ok = nullptr)
    {
        bool loaded = false;
        const std::string out = nqtest::captured_stdout([&] {
            loaded = NqSendMsg(scene->filer, NqFIRM_LOAD, NqFIRA_FileName, file.c_str(), NqFIRA_Replace,
                               NqIntToWord(replace ? 1 : 0), NqTAG_END) != NULL;
        });
        if (ok) *ok = loaded;
        return out;
    }
    NqINT children() const
    {
        NqINT n = 0;
        NqGetAttrs(scene->level, NqLEVA_SubCount, &n, NqTAG_END);
        return n;
    }
    NqOBJ *cube(const char *name, bool uvs, NqOBJ *parent = nullptr)
    {
        std::vector<NqVECTOR> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        std::vector<NqVECTOR> uv;
        for (const NqVECTOR &v : p) uv.push_back({v.r, v.s, 0});
        std::vector<std::vector<NqINT>> corners = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                   {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
        std::vector<NqSUBDIVFACE> f;
        for (auto &c : corners) f.push_back(NqSUBDIVFACE{4, c.data(), nullptr, nullptr, nullptr, 0});
        return scene->add(
            (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqRA_Name, name, NqSUBDIVA_PointCount, NqIntToWord(8),
                                    NqSUBDIVA_Points, p.data(), NqSUBDIVA_FaceCount, NqIntToWord(6), NqSUBDIVA_Faces,
                                    f.data(), NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL),
                                    uvs ? NqSUBDIVA_PointwiseUVCoords : NqTAG_IGNORE, uv.data(), NqTAG_END),
            parent);
    }
    bool save(const std::string &file)
    {
        const NqINT format = scene->format(NqMD5_FORMATNAME);
        EXPECT_GT(format, 0);
        return NqSendMsg(scene->filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqFIRA_Format, NqIntToWord(format),
                         NqTAG_END) != NULL;
    }
};

std::string data_file(const char *name) { return std::string(nqtest::data_dir()) + "/md5/" + name; }

// The check, on the text of a file alone: its answer and what it printed.
int check(const std::string &text, std::string *printed = nullptr)
{
    FILE *fp = fmemopen(const_cast<char *>(text.data()), text.size(), "rb");
    if (!fp) return -1;
    char *buf = nullptr;
    size_t len = 0;
    FILE *out = open_memstream(&buf, &len);
    const int rc = nqmd5::parseNQMD5CONV(NULL, fp, out);
    fclose(fp);
    fclose(out);
    if (printed) *printed = std::string(buf, len);
    free(buf);
    return rc;
}

// A file of two joints, the second a child of the first, and a mesh.
std::string joints_file(const std::string &joint_lines, int announced = 2)
{
    return "MD5Version 10\ncommandline \"\"\nnumJoints " + std::to_string(announced) + "\nnumMeshes 0\njoints {\n" +
           joint_lines + "}\n";
}

// A file nobody may open for writing while it lives, root included, where the file system
// keeps the immutable flag (else only its mode says so).
struct Unwritable {
    std::string path;
    bool flagged = false;
    explicit Unwritable(const std::string &p) : path(p) { flagged = set(true); }
    ~Unwritable()
    {
        if (flagged) set(false);
    }
    bool set(bool on) const
    {
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return ok;
    }
};

using ReaderTest = Md5Test;

// The joints' lines and their child counts are printed; the scene is not changed.
TEST_F(ReaderTest, AFileOfTwoJointsPrintsItsJointsAndChildCounts)
{
    cube("kept", false);
    bool ok = false;
    const std::string out = load(data_file("two_joints.md5mesh"), false, &ok);
    EXPECT_TRUE(ok) << (errors().empty() ? "" : errors().back());
    const std::vector<std::string> expected = {
        "Fileformat recognition\tOK\n",
        "MD5 version in header: 10\n",
        "Parse commandline\tOK\nexported by hand\n",
        "Nunber of joints 2\n",
        "Nunber of meshes 1\n",
        "Joint name root parent -1 position (0.000000 0.000000 0.000000)\n orientation (0.000000 0.000000 0.000000 "
        "-1.000000) and parentname \n",
        "Joint name arm parent 0 position (1.000000 0.000000 0.000000)\n orientation (0.000000 0.000000 0.000000 "
        "-1.000000) and parentname root\n",
        "Block of Joints end\n",
        "Number of childs attached to bone offset 0 is 1\n",
        "Number of childs attached to bone offset 1 is 0\n",
        "Block of a mesh 1 begin\n",
        "Read shader string of the mesh 1\n",
        "Parse shader\tOK\n\"skin\"\n",
        "Block where mesh 1 end's\n",
    };
    size_t at = 0;
    for (const std::string &line : expected) {
        const size_t found = out.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "in:\n" << out;
        if (found != std::string::npos) at = found + line.size();
    }
    EXPECT_EQ(children(), 1);
}

// The joints and parents the check prints are assimp's bones and their parents in the same file.
TEST_F(ReaderTest, TheJointsPrintedAreAssimpsBones)
{
    std::string printed;
    ASSERT_EQ(check(slurp(data_file("two_joints.md5mesh")), &printed), 1);
    std::map<std::string, std::string> parent_of; // joint -> parent joint ("" for a root)
    std::vector<std::string> names;
    size_t at = 0;
    while ((at = printed.find("Joint name ", at)) != std::string::npos) {
        char name[64] = {0};
        int parent = -2;
        ASSERT_EQ(sscanf(printed.c_str() + at, "Joint name %63s parent %d", name, &parent), 2);
        names.push_back(name);
        parent_of[name] = parent >= 0 && parent < (int)names.size() ? names[(size_t)parent] : "";
        at++;
    }
    ASSERT_EQ(names.size(), 2u);
    Assimp::Importer importer;
    const aiScene *read = importer.ReadFile(data_file("two_joints.md5mesh"), 0);
    ASSERT_NE(read, nullptr) << importer.GetErrorString();
    ASSERT_EQ(read->mNumMeshes, 1u);
    std::vector<std::string> bones;
    for (unsigned i = 0; i < read->mMeshes[0]->mNumBones; i++)
        bones.push_back(read->mMeshes[0]->mBones[i]->mName.C_Str());
    std::sort(bones.begin(), bones.end());
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(bones, sorted);
    for (const std::string &n : names) {
        const aiNode *node = read->mRootNode->FindNode(n.c_str());
        ASSERT_NE(node, nullptr) << n;
        ASSERT_NE(node->mParent, nullptr) << n;
        const std::string parent = node->mParent->mName.C_Str();
        if (parent_of[n].empty()) {
            EXPECT_EQ(parent_of.count(parent), 0u) << n << " is a root, under " << parent;
        } else {
            EXPECT_EQ(parent, parent_of[n]) << n;
        }
    }
}

// A joint's name fills its 16 characters; a longer one is refused.
TEST_F(ReaderTest, AJointNameFillsItsFieldAndNoMore)
{
    struct Case {
        size_t length;
        int answer;
    };
    for (const Case c : {Case{16, 1}, Case{17, 0}}) {
        SCOPED_TRACE(c.length);
        clearErrors();
        const std::string name(c.length, 'n');
        std::string printed;
        EXPECT_EQ(
            check(joints_file("\"" + name + "\" -1 ( 0 0 0 ) ( 0 0 0 )\n\"b\" 0 ( 0 0 0 ) ( 0 0 0 )\n"), &printed),
            c.answer);
        EXPECT_EQ(reported("Joint name to long, more than 16 character"), c.answer == 0);
        if (c.answer) {
            EXPECT_NE(printed.find("Joint name " + name + " parent -1"), std::string::npos);
        }
    }
}

// w of an orientation: -sqrt(1 - |xyz|^2), 0 when that is negative.
TEST_F(ReaderTest, TheOrientationsWIsComputed)
{
    struct Case {
        const char *xyz, *printed;
    };
    const Case cases[] = {
        {"1 0 0", "orientation (1.000000 0.000000 0.000000 -0.000000)"},
        {"0.8 0.8 0", "orientation (0.800000 0.800000 0.000000 0.000000)"},
        {"0 0 0", "orientation (0.000000 0.000000 0.000000 -1.000000)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xyz);
        std::string printed;
        ASSERT_EQ(check(joints_file("\"a\" -1 ( 0 0 0 ) ( " + std::string(c.xyz) + " )\n", 1), &printed), 1);
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
}

// The first line must begin with "MD5", in capitals.
TEST_F(ReaderTest, TheFormatIsRecognisedCaseSensitively)
{
    struct Case {
        const char *first;
        bool taken;
    };
    for (const Case c : {Case{"MD5Version 10\n", true}, Case{"md5version 10\n", false}, Case{"", false}}) {
        SCOPED_TRACE(c.first);
        const std::string file = write("first.md5mesh", c.first);
        std::string out;
        NqOBJ *io = nullptr;
        out = nqtest::captured_stdout([&] {
            io = (NqOBJ *)NqObjectCreate(NqCLID_NQMD5CONV, NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(1),
                                         NqTAG_END);
        });
        EXPECT_EQ(io != nullptr, c.taken);
        EXPECT_NE(out.find(c.taken ? "Fileformat recognition\tOK" : "Fileformat recognition\tERROR"),
                  std::string::npos);
        if (io) NqObjectDelete(io);
    }
}

// Only a regular file is read: a pipe or a folder is not opened (nor waited on).
TEST_F(ReaderTest, OnlyARegularFileIsOpened)
{
    const std::string pipe = dir + "/pipe.md5mesh", folder = dir + "/folder.md5mesh";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    for (const std::string &name : {pipe, folder}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(NqObjectCreate(NqCLID_NQMD5CONV, NqIEA_FileName, name.c_str(), NqIEA_Mode, NqIntToWord(1), NqTAG_END),
                  nullptr);
    }
}

// A joints block before the joint count meets an empty table.
TEST_F(ReaderTest, AJointsBlockBeforeItsCountIsRefused)
{
    EXPECT_EQ(check("MD5Version 10\njoints {\n\"a\" -1 ( 0 0 0 ) ( 0 0 0 )\n}\nnumJoints 1\n"), 0);
    EXPECT_TRUE(reported("Number of joints in header and joints block are not equal"));
}

// A file the user may only read is checked; a replacing load empties the scene only after a
// whole check.
TEST_F(ReaderTest, AReadOnlyFileChecksAndAFailedCheckLeavesTheScene)
{
    const std::string good = write("good.md5mesh", slurp(data_file("two_joints.md5mesh")));
    ASSERT_EQ(chmod(good.c_str(), 0444), 0);
    const Unwritable locked(good); // the mode alone does not stop root
    cube("kept", false);
    bool ok = false;
    load(good, false, &ok);
    EXPECT_TRUE(ok) << (errors().empty() ? "" : errors().back());
    EXPECT_EQ(children(), 1);
    const std::string bad = write("bad.md5mesh", joints_file("\"a\" -1 ( 0 0 0 ) ( 0 0 0 )\n"));
    clearErrors();
    load(bad, true, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(reported("Cannot parse MD5 file!"));
    EXPECT_EQ(children(), 1) << "a failed check leaves the scene";
    load(good, true, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(children(), 0) << "a whole check that replaces empties it";
}

// Lines no MD5 file holds: an error, no table written past its end, no crash.
TEST_F(ReaderTest, HostileLinesAreRefused)
{
    const std::string mesh_head =
        "MD5Version 10\nnumJoints 1\nnumMeshes 1\njoints {\n\"a\" -1 ( 0 0 0 ) ( 0 0 0 )\n}\n";
    struct Case {
        const char *what;
        std::string text;
    };
    const Case cases[] = {
        {"huge joint count", "numJoints 2000000000\n"},
        {"negative joint count", "numJoints -5\n"},
        {"huge mesh count", "numMeshes 99999999999999999999\n"},
        {"negative mesh count", "numMeshes -1\n"},
        {"one-character commandline", "commandline \"\n"},
        {"unterminated quote", "commandline \"abc\n"},
        {"unterminated joint name", "numJoints 1\njoints {\n\"abc -1 ( 0 0 0 ) ( 0 0 0 )\n}\n"},
        {"parent past the table", "numJoints 1\njoints {\n\"a\" 5 ( 0 0 0 ) ( 0 0 0 )\n}\n"},
        {"more joints than announced",
         "numJoints 1\njoints {\n\"a\" -1 ( 0 0 0 ) ( 0 0 0 )\n\"b\" 0 ( 0 0 0 ) ( 0 0 0 )\n}\n"},
        {"joints block not closed", "numJoints 1\njoints {\n\"a\" -1 ( 0 0 0 ) ( 0 0 0 )\n"},
        {"mesh beyond the count", "numMeshes 0\nmesh {\n}\n"},
        {"vertex past the count", mesh_head + "mesh {\nnumverts 1\nvert 1 ( 0 0 ) 0 1\nnumweights 1\n}\n"},
        {"vertex before its count", mesh_head + "mesh {\nvert 0 ( 0 0 ) 0 1\n}\n"},
        {"huge vertex count", mesh_head + "mesh {\nnumverts 2147483647\n}\n"},
        {"triangle past the vertices", mesh_head + "mesh {\nnumverts 1\nnumtris 1\ntri 0 0 0 7\n}\n"},
        {"triangle past the count", mesh_head + "mesh {\nnumverts 1\nnumtris 1\ntri -1 0 0 0\n}\n"},
        {"weights past the count", mesh_head + "mesh {\nnumverts 1\nvert 0 ( 0 0 ) 0 9\nnumweights 1\n}\n"},
        {"weight of a missing joint", mesh_head + "mesh {\nnumweights 1\nweight 0 3 1 ( 0 0 0 )\n}\n"},
        {"unterminated shader", mesh_head + "mesh {\nshader \"skin\n}\n"},
        {"mesh not closed", mesh_head + "mesh {\nnumverts 1\n"},
        {"nan in a joint", "numJoints 1\njoints {\n\"a\" -1 ( nan 0 0 ) ( 0 0 0 )\n}\n"},
        {"overlong line", "commandline \"" + std::string(5000, 'x') + "\"\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearErrors();
        EXPECT_EQ(check(c.text), 0);
        EXPECT_FALSE(errors().empty());
    }
}

// Sound files in the forms writers give them: the counts fill the tables exactly, lines end in
// CR LF, blank lines and tabs stand between the records.
TEST_F(ReaderTest, SoundFilesInTheirUsualFormsPass)
{
    const std::string sound =
        "MD5Version 10\ncommandline \"\"\nnumJoints 1\nnumMeshes 1\njoints {\n\"a\" -1 ( 0 0 0 ) ( 0 "
        "0 0 )\n}\nmesh {\nshader \"s\"\nnumverts 1\nvert 0 ( 0 0 ) 0 1\nnumtris 1\ntri 0 0 0 0\n"
        "numweights 1\nweight 0 0 1 ( 0 0 0 )\n}\n";
    std::string crlf, spaced;
    for (char c : sound) {
        if (c == '\n') crlf += '\r';
        crlf += c;
        spaced += c == ' ' ? std::string("\t ") : std::string(1, c);
        if (c == '\n') spaced += "\n";
    }
    for (const std::string &text : {sound, crlf, spaced}) {
        clearErrors();
        std::string printed;
        EXPECT_EQ(check(text, &printed), 1) << (errors().empty() ? "" : errors().back());
        EXPECT_NE(printed.find("Parse shader\tOK\n\"s\""), std::string::npos) << printed;
    }
}

using WriterTest = Md5Test;

// A cube is one mesh of its eight points and twelve triangles: this reader takes the file and
// so does assimp.
TEST_F(WriterTest, ACubeIsAMeshThisReaderAndAssimpTake)
{
    NqOBJ *c = cube("box", true);
    NqVECTOR at = {10, 0, 0};
    NqSetAttrs(c, NqPRIMA_Position, &at, NqTAG_END);
    const std::string file = dir + "/cube.md5mesh";
    ASSERT_TRUE(save(file)) << (errors().empty() ? "" : errors().back());
    const std::string text = slurp(file);
    EXPECT_EQ(text.compare(0, 14, "MD5Version 10\n"), 0);
    std::string printed;
    EXPECT_EQ(check(text, &printed), 1) << (errors().empty() ? "" : errors().back());
    EXPECT_NE(printed.find("Parse shader\tOK\n\"box\""), std::string::npos);
    Assimp::Importer importer;
    const aiScene *read = importer.ReadFile(file, 0);
    ASSERT_NE(read, nullptr) << importer.GetErrorString();
    ASSERT_EQ(read->mNumMeshes, 1u);
    const aiMesh *mesh = read->mMeshes[0];
    EXPECT_EQ(mesh->mNumFaces, 12u);
    EXPECT_EQ(mesh->mNumVertices, 36u); // assimp splits the eight per triangle corner
    // Its vertices are the cube's corners where the scene has them.
    aiVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (unsigned i = 0; i < mesh->mNumVertices; i++) {
        const aiVector3D &v = mesh->mVertices[i];
        lo = aiVector3D(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = aiVector3D(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    EXPECT_FLOAT_EQ(lo.x, 10);
    EXPECT_FLOAT_EQ(hi.x, 11);
    EXPECT_FLOAT_EQ(lo.y, 0);
    EXPECT_FLOAT_EQ(hi.y, 1);
    EXPECT_FLOAT_EQ(lo.z, 0);
    EXPECT_FLOAT_EQ(hi.z, 1);
    // The points are where the scene has them.
    EXPECT_NE(text.find("weight 6 0 1 ( 11 1 1 )"), std::string::npos) << text;
}

// Every subdivision surface of the scene is a mesh, those in levels too; other objects are not.
TEST_F(WriterTest, EverySurfaceOfTheSceneIsAMesh)
{
    NqOBJ *inner = scene->add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "inner", NqTAG_END));
    cube("nested", false, inner);
    cube("top", false);
    scene->add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "empty", NqTAG_END));
    const std::string file = dir + "/scene.md5mesh";
    ASSERT_TRUE(save(file)) << (errors().empty() ? "" : errors().back());
    const std::string text = slurp(file);
    EXPECT_NE(text.find("numMeshes 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("shader \"nested\""), std::string::npos);
    EXPECT_NE(text.find("shader \"top\""), std::string::npos);
    EXPECT_EQ(check(text), 1);
    // A scene without one is a file of no meshes.
    for (const char *name : {"inner", "top"}) {
        NqOBJ *o = (NqOBJ *)NqSendMsgA3(scene->level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
        ASSERT_NE(o, nullptr) << name;
        NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, o);
    }
    ASSERT_TRUE(save(file));
    EXPECT_NE(slurp(file).find("numMeshes 0\n"), std::string::npos);
    EXPECT_EQ(check(slurp(file)), 1);
}

// A surface without texture coordinates is written with 0; numbers keep their decimal point in
// any locale.
TEST_F(WriterTest, ASurfaceWithoutTextureCoordinatesWritesZero)
{
    NqOBJ *c = cube("plain", false);
    NqVECTOR at = {0.5, 0, 0};
    NqSetAttrs(c, NqPRIMA_Position, &at, NqTAG_END);
    const std::string file = dir + "/plain.md5mesh";
    ASSERT_TRUE(save(file)) << (errors().empty() ? "" : errors().back());
    const std::string text = slurp(file);
    EXPECT_NE(text.find("vert 7 ( 0 0 ) 7 1"), std::string::npos) << text;
    EXPECT_NE(text.find("weight 1 0 1 ( 1.5 0 0 )"), std::string::npos) << text;
    EXPECT_EQ(check(text), 1);
}

// The option: the gadget's cycle shows and sets the model's Mode, which is saved with the model.
TEST_F(WriterTest, TheModeIsShownSetAndSaved)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_NQMD5CONVMODEL, NqTAG_END);
    NqOBJ *gadget =
        (NqOBJ *)NqObjectCreate(NqCLID_NQMD5CONVGADGET, NqWGA_Parent, window, NqWGA_Model, model, NqTAG_END);
    ASSERT_TRUE(window && model && gadget);
    NqOBJ *cycle = nullptr;
    NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
    for (NqNODE *n = rec->children.head; n && n->next; n = n->next)
        if (NqObjectIsOfKind(n, NqCLID_CYCLE)) cycle = (NqOBJ *)n;
    ASSERT_NE(cycle, nullptr);
    auto mode = [&] {
        NqINT m = -1;
        NqGetAttrs(model, NQMD5CONVMA_Mode, &m, NqTAG_END);
        return m;
    };
    auto active = [&] {
        NqINT a = -1;
        NqGetAttrs(cycle, NqMXGA_Active, &a, NqTAG_END);
        return a;
    };
    EXPECT_EQ(mode(), NQMD5CONVMODE_ASCII);
    EXPECT_EQ(active(), 1);
    NqHostGadPress(cycle);
    EXPECT_EQ(mode(), NQMD5CONVMODE_ASCII) << "a press writes nothing";
    ASSERT_TRUE(NqHostGadChooseInt(cycle, 0));
    EXPECT_EQ(mode(), NQMD5CONVMODE_BINARY);
    NqSetAttrs(model, NQMD5CONVMA_Mode, NqIntToWord(NQMD5CONVMODE_ASCII), NqTAG_END);
    EXPECT_EQ(active(), 1) << "a change elsewhere is shown";
    ASSERT_TRUE(NqHostGadChooseInt(cycle, 0));
    // Saved as 0 and read back as 0.
    char path[] = "/tmp/nqmd5modelXXXXXX";
    close(mkstemp(path));
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path, NqFIA_Mode, "wb", NqTAG_END);
    ASSERT_TRUE(f && NqObjectSave(model, NqRA_FileObject, f, NqTAG_END));
    NqObjectDelete(f);
    f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path, NqFIA_Mode, "rb", NqTAG_END);
    NqOBJ *back = f ? (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, f, NqTAG_END) : nullptr;
    if (f) NqObjectDelete(f);
    remove(path);
    ASSERT_NE(back, nullptr);
    NqINT read_mode = -1;
    NqGetAttrs(back, NQMD5CONVMA_Mode, &read_mode, NqTAG_END);
    EXPECT_EQ(read_mode, NQMD5CONVMODE_BINARY);
    NqObjectDelete(back);
    // A mode outside the two is refused.
    clearErrors();
    NqSetAttrs(model, NQMD5CONVMA_Mode, NqIntToWord(7), NqTAG_END);
    EXPECT_EQ(mode(), NQMD5CONVMODE_BINARY);
    NqObjectDelete(gadget);
    NqObjectDelete(model);
    NqObjectDelete(window);
    // Both requesters show it.
    EXPECT_TRUE(NqHostShowFormatOptions(NqCLID_FILESAVE, NqCLID_NQMD5CONV));
    EXPECT_TRUE(NqHostShowFormatOptions(NqCLID_FILELOAD, NqCLID_NQMD5CONV));
}

} // namespace md5conv
