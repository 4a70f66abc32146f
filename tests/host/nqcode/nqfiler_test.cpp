// The host's filer: scenes saved into real files and loaded back, damaged files, failed writes,
// records of an older class version and the thumbnail of a saved scene.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/nqvector.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqdtype/nqthumbnail.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "nqshade/nqmapsource.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwire/nqscenepicture.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"
#include "support/record_bytes.h"
#include "support/nqtestdirs.h"

namespace {

constexpr NqCLID CLID_VERSIONED = 990121u;  // a plug-in object whose record changed in version 3
constexpr NqCLID CLID_UNWRITABLE = 990122u; // an object whose record cannot be written
constexpr int VERSIONED_NOW = 3;

struct Versioned {
    NqLONG value;
};

struct ReadSeen {
    int reads = 0, without_table = 0, last_version = -1;
};
ReadSeen &seen()
{
    static ReadSeen s;
    return s;
}

// Version 3 keeps the value as a 32-bit integer; older versions kept it as a float.
void *versioned_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Versioned *d = (Versioned *)NqCL_IADDR(cl, obj);
    NqOBJ *file =
        method == NqRM_READ || method == NqRM_WRITE ? (NqOBJ *)NqTagVal((NqTAG *)p3, NqRA_FileObject, NULL) : NULL;
    switch (method) {
    case NqRM_WRITE:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        return NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(d->value));
    case NqRM_READ: {
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        seen().reads++;
        if (!NqTagFind(NqRA_ClidVersionTagList, (NqTAG *)p3)) seen().without_table++;
        const int version = seen().last_version = NqVersionForClid(CLID_VERSIONED, (NqTAG *)p3);
        if (version >= 3) return NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &d->value);
        NqFLOAT f = 0;
        if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &f)) return NULL;
        d->value = (NqLONG)f;
        return NqIntToWord(1);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

void *unwritable_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_WRITE) return NULL;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A version-1 record after its header: the primitive's fields, then the value as a float.
int write_version1(NqOBJ *, NqOBJ *file, void *data)
{
    NqFLOAT value = *(NqFLOAT *)data;
    return rtest::write_bare_primitive(file) && NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &value);
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The picture of a scene file's thumbnail chunk, read as the thumbnail extractor reads it: the
// last "NTHN" chunk whose value is above 0 gives the thumbnail record that follows it.
struct Thumbnail {
    int chunks = 0; // "NTHN" chunks in the file
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool is_ground(int x, int y) const
    {
        const unsigned char *p = &rgb[((size_t)y * width + x) * 3];
        return p[0] == nqwire::PICTURE_GROUND[0] && p[1] == nqwire::PICTURE_GROUND[1] &&
               p[2] == nqwire::PICTURE_GROUND[2];
    }
    bool is_dark(int x, int y) const
    {
        const unsigned char *p = &rgb[((size_t)y * width + x) * 3];
        return p[0] + p[1] + p[2] < 3 * 128;
    }
    // Dark pixels in the rectangle [x0, x1) x [y0, y1).
    int dark_in(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) n += is_dark(x, y);
        return n;
    }
};

Thumbnail read_thumbnail(const std::string &path)
{
    Thumbnail found;
    NqINT chunk = 0, form = 0;
    int error = 0;
    NqOBJ *iff = (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqIFFA_ChunkID,
                                         &chunk, NqIFFA_SubID, &form, NqRA_Error, &error, NqTAG_END);
    if (!iff) return found;
    NqINT id = 0;
    while (NqSendMsgA3(iff, NqIFFM_BEGINREAD, NULL, NULL, &id)) {
        NqLONG value = 0;
        if (id == NqIFF_THUMBNAIL && ++found.chunks && NqSendMsgA3(iff, NqFM_READLONG, NULL, NULL, &value) &&
            value > 0) {
            NqOBJ *thumbnail = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, iff, NqRA_Error, &error, NqTAG_END);
            NqOBJ *image = nullptr;
            if (thumbnail) NqGetAttrs(thumbnail, NqTHNA_Image, &image, NqTAG_END);
            if (image && NqSendMsgA3(image, NqDTYPEM_BEGIN, NULL, NULL, NULL)) {
                NqGetAttrs(image, NqDTYPEA_Width, &found.width, NqDTYPEA_Height, &found.height, NqTAG_END);
                found.rgb.assign((size_t)found.width * found.height * 3, 0);
                for (int y = 0; y < found.height; y++)
                    NqSendMsgA3(image, NqDTYPEM_GETROWBYTE, NqIntToWord(y), NqIntToWord(3),
                                &found.rgb[(size_t)y * found.width * 3]);
                NqSendMsgA3(image, NqDTYPEM_END, NULL, NULL, NULL);
            }
            if (thumbnail) NqObjectDelete(thumbnail);
        }
        if (!NqSendMsgA3(iff, NqIFFM_SKIP, NULL, NULL, NULL)) break;
    }
    NqObjectDelete(iff);
    return found;
}

class Filer : public AppFixture {
  protected:
    NqOBJ *scene = nullptr, *filer = nullptr;
    std::string dir;

    void SetUp() override
    {
        AppFixture::SetUp();
        seen() = ReadSeen();
        dir = home.path() + "/scenes";
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        ASSERT_NE(NqClassCreate(NqCLID_PRIMITIVE, CLID_VERSIONED, versioned_dispatch, (int)sizeof(Versioned),
                                NqRCA_Name, "versioned", NqRCA_Version, nqw(VERSIONED_NOW), NqTAG_END),
                  nullptr);
        ASSERT_NE(NqClassCreate(NqCLID_PRIMITIVE, CLID_UNWRITABLE, unwritable_dispatch, 0, NqRCA_Name, "unwritable",
                                NqTAG_END),
                  nullptr);
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "scene", NqTAG_END);
        filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
        ASSERT_TRUE(scene && filer);
    }
    void TearDown() override
    {
        NqHostFilerWriteOlder(CLID_VERSIONED, -1, nullptr, nullptr);
        if (filer) NqObjectDelete(filer);
        if (scene) NqObjectDelete(scene);
        AppFixture::TearDown();
    }
    NqOBJ *add(NqOBJ *level, NqCLID clid, const char *name)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, o);
        return o;
    }
    void *save(const std::string &path)
    {
        return NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqTAG_END);
    }
    void *load(const std::string &path)
    {
        return NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, path.c_str(), NqFIRA_Replace, nqw(1), NqTAG_END);
    }
    NqOBJ *child(NqOBJ *level, int i)
    {
        return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
    }
    static std::string name_of(NqOBJ *o)
    {
        const char *n = nullptr;
        NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
        return n ? n : "";
    }
    // A scene of a primitive with attributes, a group with a kept and a generated child and a
    // versioned object, and a generated top-level object.
    void build_scene()
    {
        NqOBJ *box = add(scene, NqCLID_PRIMITIVE, "Box");
        NqFLOAT hidden = 0.25;
        NqVECTOR translate = {1, 2, 3}, at = {4, 5, 6};
        NqSetAttrs(box, NqPRIMA_WfInvisible, nqw(1), NqPRIMA_HiddenVisibility, &hidden, NqPRIMA_TotalTranslate,
                   &translate, NqPRIMA_Position, &at, NqTAG_END);
        NqOBJ *group = add(scene, NqCLID_LEVEL, "Group");
        NqSetAttrs(group, NqLEVA_Boolean, nqw(NqBOOL_AND), NqTAG_END);
        add(group, NqCLID_PRIMITIVE, "Kept");
        NqSetAttrs(add(group, NqCLID_PRIMITIVE, "Generated"), NqPRIMA_NotSaved, nqw(1), NqTAG_END);
        ((Versioned *)NqCL_IADDR(NqClassFind(CLID_VERSIONED), add(group, CLID_VERSIONED, "Versioned")))->value = 42;
        NqSetAttrs(add(scene, NqCLID_LEVEL, "Walls"), NqPRIMA_NotSaved, nqw(1), NqTAG_END);
    }
};

} // namespace

TEST_F(Filer, ASavedSceneLoadsBackWithItsObjectsAndAttributes)
{
    build_scene();
    const std::string path = dir + "/a.nqd";
    ASSERT_TRUE(save(path));
    EXPECT_EQ(read_file(path).substr(0, 4), "NqD8");
    EXPECT_EQ(read_file(path).substr(12, 4), "NqD4");
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    ASSERT_TRUE(save(path)); // replaced, with the permissions it had
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));

    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END)); // replaced
    ASSERT_TRUE(load(path));
    EXPECT_TRUE(errors().empty());
    ASSERT_EQ(NqHostLevelChildCount(scene), 2); // the generated "Walls" were left out
    NqOBJ *box = child(scene, 0), *group = child(scene, 1);
    EXPECT_EQ(name_of(box), "Box");
    NqINT invisible = 0;
    NqFLOAT hidden = 0;
    NqVECTOR translate = {}, at = {};
    NqGetAttrs(box, NqPRIMA_WfInvisible, &invisible, NqPRIMA_HiddenVisibility, &hidden, NqPRIMA_TotalTranslate,
               &translate, NqPRIMA_Position, &at, NqTAG_END);
    EXPECT_EQ(invisible, 1);
    EXPECT_EQ(hidden, 0.25);
    EXPECT_EQ(translate.s, 2);
    EXPECT_EQ(at.t, 6);

    EXPECT_EQ(name_of(group), "Group");
    NqINT kind = -1;
    NqGetAttrs(group, NqLEVA_Boolean, &kind, NqTAG_END);
    EXPECT_EQ(kind, NqBOOL_AND);
    ASSERT_EQ(NqHostLevelChildCount(group), 2);
    EXPECT_EQ(name_of(child(group, 0)), "Kept");
    NqOBJ *versioned = child(group, 1);
    ASSERT_TRUE(NqObjectIsOfKind(versioned, CLID_VERSIONED));
    EXPECT_EQ(((Versioned *)NqCL_IADDR(NqClassFind(CLID_VERSIONED), versioned))->value, 42);
    NqOBJ *parent = nullptr;
    NqGetAttrs(versioned, NqPRIMA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, group);
    EXPECT_EQ(seen().without_table, 0); // READ at every depth has the record's versions
    EXPECT_EQ(seen().last_version, VERSIONED_NOW);
}

// The layer saves the selection of its primitive layer as a file of its own: the selected
// objects (a selected child goes with its selected level) under the name with the default
// extension; with nothing selected nothing is saved and no file is left.
TEST_F(Filer, TheLayerSavesTheSelectionAsAFileOfItsOwn)
{
    ASSERT_TRUE(NqRegisterLayerClasses(app));
    build_scene();
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
    ASSERT_TRUE(prims && layer);
    ASSERT_TRUE(NqHostSetSceneRoot(prims, scene));
    NqOBJ *box = child(scene, 0), *group = child(scene, 1);
    for (NqOBJ *o : {group, child(group, 0), box}) NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
    const std::string part = dir + "/part";
    ASSERT_TRUE(NqSendMsgA3(layer, NqLAYM_SAVESELECTEDGEOMETRY, NULL, NULL, (void *)part.c_str()));
    EXPECT_FALSE(std::filesystem::exists(part));
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *reader = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, other, NqTAG_END);
    ASSERT_TRUE(NqSendMsg(reader, NqFIRM_LOAD, NqFIRA_FileName, (part + ".nqd").c_str(), NqTAG_END));
    ASSERT_EQ(NqHostLevelChildCount(other), 2);
    EXPECT_EQ(name_of(child(other, 0)), "Group");
    EXPECT_EQ(name_of(child(other, 1)), "Box");
    EXPECT_EQ(NqHostLevelChildCount(child(other, 0)), 2); // Kept and Versioned, saved once

    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    clearErrors();
    const std::string none = dir + "/none.obj"; // a three-letter extension is kept
    EXPECT_EQ(NqSendMsgA3(layer, NqLAYM_SAVESELECTEDGEOMETRY, NULL, NULL, (void *)none.c_str()), nullptr);
    EXPECT_FALSE(errors().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir) || !std::filesystem::exists(none));
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().extension(), ".nqd") << entry.path() << " is left";
    NqObjectDelete(reader);
    NqObjectDelete(other);
    NqObjectDelete(layer);
    NqObjectDelete(prims); // takes the scene level with it
    scene = nullptr;
}

TEST_F(Filer, ADamagedFileIsRefusedAndTheSceneStays)
{
    build_scene();
    const std::string path = dir + "/a.nqd", bad = dir + "/bad.nqd";
    ASSERT_TRUE(save(path));
    const std::string whole = read_file(path);
    const size_t cuts[] = {0, 4, 15, 16, 28, whole.size() / 2, whole.size() - 2};
    for (size_t cut : cuts) {
        write_file(bad, whole.substr(0, cut));
        clearErrors();
        EXPECT_EQ(load(bad), nullptr) << cut;
        EXPECT_FALSE(errors().empty()) << cut;
        EXPECT_EQ(NqHostLevelChildCount(scene), 3) << cut; // as built, nothing replaced
    }
    write_file(bad, "not a scene at all");
    EXPECT_EQ(load(bad), nullptr);
    EXPECT_EQ(load(dir + "/missing.nqd"), nullptr);
    EXPECT_EQ(NqHostLevelChildCount(scene), 3);
}

// A filer bound to a primitive layer makes the level it loads into that layer's scene root: the
// level is put at the layer's top once, and a load that is refused leaves layer and level alone.
TEST_F(Filer, ALoadNamesTheSceneLevelAsTheRootOfItsLayer)
{
    ASSERT_TRUE(NqRegisterLayerClasses(app));
    build_scene();
    const std::string path = dir + "/a.nqd";
    ASSERT_TRUE(save(path));
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *bound = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqFIRA_Prims, prims, NqTAG_END);
    ASSERT_TRUE(prims && level && bound);
    NqOBJ *named = nullptr, *root = nullptr;
    NqGetAttrs(bound, NqFIRA_Prims, &named, NqTAG_END);
    EXPECT_EQ(named, prims);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(NqSendMsg(bound, NqFIRM_LOAD, NqFIRA_FileName, path.c_str(), NqFIRA_Replace, nqw(1), NqTAG_END));
        NqGetAttrs(prims, NqPLAYA_Root, &root, NqTAG_END);
        EXPECT_EQ(root, level);
        ASSERT_EQ(NqObjectLayerCount(prims), 1);
        EXPECT_EQ(NqObjectLayerGet(prims, 0), level);
        EXPECT_EQ(NqHostLevelChildCount(level), 2); // the generated "Walls" is not saved
    }

    // Bound to an object that is no primitive layer: refused before anything is read.
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *wrong = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, other, NqFIRA_Prims, other, NqTAG_END);
    clearErrors();
    EXPECT_EQ(NqSendMsg(wrong, NqFIRM_LOAD, NqFIRA_FileName, path.c_str(), NqTAG_END), nullptr);
    EXPECT_FALSE(errors().empty());
    EXPECT_EQ(NqHostLevelChildCount(other), 0);
    EXPECT_EQ(NqHostSetSceneRoot(prims, nullptr), 0);
    EXPECT_EQ(NqHostSetSceneRoot(other, level), 0);
    NqGetAttrs(prims, NqPLAYA_Root, &root, NqTAG_END);
    EXPECT_EQ(root, level);
    NqObjectDelete(wrong);
    NqObjectDelete(other);
    NqObjectDelete(bound);
    NqObjectDelete(prims); // takes the level with it
}

TEST_F(Filer, AFailedSaveLeavesTheOldFileAndNoOther)
{
    const std::string path = dir + "/a.nqd";
    add(scene, NqCLID_PRIMITIVE, "Box");
    ASSERT_TRUE(save(path));
    const std::string before = read_file(path);
    struct Case {
        const char *what;
        std::string path;
    } cases[] = {
        {"an object cannot be written", path},
        {"the folder does not exist", dir + "/none/a.nqd"},
        {"the name is too long", dir + "/" + std::string(300, 'n')},
    };
    add(scene, CLID_UNWRITABLE, "Broken");
    for (const Case &c : cases) {
        clearErrors();
        EXPECT_EQ(save(c.path), nullptr) << c.what;
        EXPECT_FALSE(errors().empty()) << c.what;
    }
    EXPECT_EQ(read_file(path), before);
    size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u); // no temporary file is left behind
}

TEST_F(Filer, TheOlderVersionHookWritesRecordsTheReadSeesAsOlder)
{
    add(scene, CLID_VERSIONED, "Versioned");
    NqFLOAT old_value = 17;
    const std::string path = dir + "/old.nqd";
    struct Case {
        int version; // -1: the hook is off
        NqLONG value;
    } cases[] = {{1, 17}, {-1, 5}};
    for (const Case &c : cases) {
        ((Versioned *)NqCL_IADDR(NqClassFind(CLID_VERSIONED), child(scene, 0)))->value = 5;
        NqHostFilerWriteOlder(CLID_VERSIONED, c.version, write_version1, &old_value);
        ASSERT_TRUE(save(path));
        NqHostFilerWriteOlder(CLID_VERSIONED, -1, nullptr, nullptr);
        ASSERT_TRUE(load(path));
        EXPECT_EQ(seen().last_version, c.version < 0 ? VERSIONED_NOW : c.version);
        ASSERT_EQ(NqHostLevelChildCount(scene), 1);
        EXPECT_EQ(((Versioned *)NqCL_IADDR(NqClassFind(CLID_VERSIONED), child(scene, 0)))->value, c.value);
    }
    EXPECT_EQ(NqClassFind(CLID_VERSIONED)->version, VERSIONED_NOW); // the class itself is unchanged
}

TEST_F(Filer, SectionsAreNamedByTheirChunks)
{
    struct Case {
        NqINT id;
        int bit;
    } cases[] = {{NqIFF_SECTION_OBJECTS, 0},
                 {NqIFF_SECTION_MATERIALS, 1},
                 {NqIFF_SECTION_EFFECTS, 2},
                 {NqIFF_SECTION_ROOTOBJECTS, 0},
                 {MakeID('N', 'T', 'H', 'N'), -1}};
    for (const Case &c : cases)
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(filer, NqFIRM_FETCHSECTIONBIT, NULL, NULL, NqIntToWord(c.id))), c.bit);
    // A scene saved without its objects' section loads as empty.
    add(scene, NqCLID_PRIMITIVE, "Box");
    const std::string path = dir + "/empty.nqd";
    ASSERT_TRUE(
        NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqFIRA_Sections, nqw(1 << 1), NqTAG_END));
    ASSERT_TRUE(load(path));
    EXPECT_EQ(NqHostLevelChildCount(scene), 0);
    // Saved with the bit an exporter asks for its root's objects, the objects are kept.
    add(scene, NqCLID_PRIMITIVE, "Box");
    const int bit = (int)NqWordToInt(
        NqSendMsgA3(filer, NqFIRM_FETCHSECTIONBIT, NULL, NULL, NqIntToWord(NqIFF_SECTION_ROOTOBJECTS)));
    ASSERT_GE(bit, 0);
    ASSERT_TRUE(
        NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqFIRA_Sections, nqw(1 << bit), NqTAG_END));
    ASSERT_TRUE(load(path));
    EXPECT_EQ(NqHostLevelChildCount(scene), 1);
}

// The class answers its list of savers as a class attribute it knows: the scene file first.
TEST_F(Filer, TheSaverNamesAreAnsweredAsAKnownClassAttribute)
{
    NqLIST *names = nullptr;
    EXPECT_EQ(NqGetClassAttrs(NqCLID_FILER, NqFIRA_SaverNames, &names, NqTAG_END), 0);
    ASSERT_NE(names, nullptr);
    ASSERT_TRUE(names->head && names->head->next);
    EXPECT_STREQ(names->head->name, "Nordquil 3D");
}

TEST_F(Filer, AHostWithoutWireframeDrawingSavesNoThumbnail)
{
    add(scene, NqCLID_PRIMITIVE, "Box");
    const std::string path = dir + "/plain.nqd";
    ASSERT_TRUE(save(path));
    EXPECT_EQ(read_thumbnail(path).chunks, 0);
}

namespace {

// A host that draws wireframes: the filer saves a thumbnail with every scene.
class FilerThumbnail : public Filer {
  protected:
    void SetUp() override
    {
        Filer::SetUp();
        ASSERT_TRUE(NqRegisterDTypeClasses(app));
        ASSERT_TRUE(NqRegisterWireClasses(app));
    }
    NqOBJ *add_cube(const NqVECTOR &at, NqFLOAT size)
    {
        NqVECTOR p0 = {0, 0, 0}, p1 = {size, 0, 0}, p2 = {0, size, 0}, p3 = {0, 0, size};
        NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2,
                                              NqCUBEA_P3, &p3, NqTAG_END);
        NqSetAttrs(cube, NqPRIMA_Position, &at, NqTAG_END);
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, cube);
        return cube;
    }
};

} // namespace

TEST_F(FilerThumbnail, ASavedSceneCarriesAPictureOfItsObjects)
{
    constexpr int N = NqHOST_THUMBNAIL_SIZE, MARGIN = 5;
    struct Case {
        const char *what;
        NqVECTOR at;
        NqFLOAT size;
    } cases[] = {
        {"a unit cube at the origin", {0, 0, 0}, 1},
        {"a large cube far away", {500, -200, 1000}, 40},
    };
    const std::string path = dir + "/cube.nqd";
    for (const Case &c : cases) {
        add_cube(c.at, c.size);
        ASSERT_TRUE(save(path)) << c.what;
        const Thumbnail t = read_thumbnail(path);
        ASSERT_EQ(t.chunks, 1) << c.what;
        ASSERT_EQ(t.width, N) << c.what;
        ASSERT_EQ(t.height, N) << c.what;
        // Fitted to the picture: lines run near its middle (the view is turned off the cube's
        // diagonal, so no edge need cross the very centre), its margin stays clear.
        EXPECT_GT(t.dark_in(N / 2 - N / 5, N / 2 - N / 5, N / 2 + N / 5, N / 2 + N / 5), 0) << c.what;
        EXPECT_GT(t.dark_in(MARGIN, MARGIN, N - MARGIN, N - MARGIN), 4 * N) << c.what;
        EXPECT_EQ(t.dark_in(0, 0, N, N), t.dark_in(MARGIN, MARGIN, N - MARGIN, N - MARGIN)) << c.what;
        for (int y = 0; y < MARGIN; y++)
            for (int x = 0; x < MARGIN; x++) EXPECT_TRUE(t.is_ground(x, y)) << c.what;

        // The scene loads back as it was: the thumbnail chunk is skipped.
        ASSERT_TRUE(load(path)) << c.what;
        ASSERT_EQ(NqHostLevelChildCount(scene), 1) << c.what;
        EXPECT_TRUE(NqObjectIsOfKind(child(scene, 0), NqCLID_CUBE)) << c.what;
        NqSendMsgA3(scene, NqLEVM_REMOVE, NqIntToWord(1), NULL, child(scene, 0));
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(FilerThumbnail, AnEmptySceneCarriesThePlainGround)
{
    const std::string path = dir + "/empty.nqd";
    ASSERT_TRUE(save(path));
    const Thumbnail t = read_thumbnail(path);
    ASSERT_EQ(t.chunks, 1);
    ASSERT_EQ(t.width, NqHOST_THUMBNAIL_SIZE);
    for (int y = 0; y < t.height; y++)
        for (int x = 0; x < t.width; x++) ASSERT_TRUE(t.is_ground(x, y)) << x << ", " << y;
}

TEST_F(FilerThumbnail, AWriteFailingInTheThumbnailLeavesTheOldFileAndNoOther)
{
    add_cube({0, 0, 0}, 1);
    const std::string path = dir + "/cube.nqd";
    ASSERT_TRUE(save(path));
    const std::string before = read_file(path);
    ASSERT_GT(before.size(), 3u * NqHOST_THUMBNAIL_SIZE * NqHOST_THUMBNAIL_SIZE);

    // Files may not grow past a few kilobytes: the thumbnail's rows cannot be written.
    add_cube({3, 0, 0}, 1);
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    clearErrors();
    void *answer = save(path);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);

    EXPECT_EQ(answer, nullptr);
    EXPECT_FALSE(errors().empty());
    EXPECT_EQ(read_file(path), before);
    size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u); // the temporary file is gone
}

// The scene's material and effects layers travel with it: saved as their sections, loaded back
// into the layers the loading filer names (replacing what they held), left alone when a load
// does not ask for them, and untouched by a file whose section is damaged.
TEST_F(Filer, MaterialsAndEffectsAreSavedAndLoadedWithTheirLayers)
{
    ASSERT_TRUE(NqRegisterLayerClasses(app));
    ASSERT_TRUE(NqRegisterMaterialBaseClass(app));
    ASSERT_TRUE(NqRegisterPostParticleEffectClass(app));
    auto layer_names = [](NqOBJ *layer) {
        std::vector<std::string> names;
        for (int i = 0; i < NqObjectLayerCount(layer); i++) names.push_back(name_of(NqObjectLayerGet(layer, i)));
        return names;
    };
    auto new_layer = [] { return (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END); };
    auto put = [](NqOBJ *layer, NqCLID clid, const char *name) {
        NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, NqObjectCreate(clid, NqRA_Name, name, NqTAG_END));
    };
    NqOBJ *mats = new_layer(), *effs = new_layer(), *mats2 = new_layer(), *effs2 = new_layer();
    put(mats, NqCLID_MATERIALBASE, "Wood");
    put(mats, NqCLID_MATERIALBASE, "Steel");
    put(effs, NqCLID_POSTPARTICLEEFFECTMODEL, "Glow");
    add(scene, NqCLID_PRIMITIVE, "Box");
    NqSetAttrs(filer, NqFIRA_Materials, mats, NqFIRA_Effects, effs, NqTAG_END);
    const std::string path = dir + "/m.nqd";
    ASSERT_TRUE(save(path));

    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *reader = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqFIRA_Materials, mats2, NqFIRA_Effects,
                                            effs2, NqTAG_END);
    put(mats2, NqCLID_MATERIALBASE, "Old");
    ASSERT_TRUE(NqSendMsg(reader, NqFIRM_LOAD, NqFIRA_FileName, path.c_str(), NqFIRA_Replace, nqw(1), NqTAG_END));
    EXPECT_EQ(layer_names(mats2), (std::vector<std::string>{"Wood", "Steel"}));
    EXPECT_EQ(layer_names(effs2), (std::vector<std::string>{"Glow"}));
    EXPECT_TRUE(NqObjectIsOfKind(NqObjectLayerGet(mats2, 0), NqCLID_MATERIALBASE));
    EXPECT_EQ(NqHostLevelChildCount(level), 1);

    // Objects only: the layers stay as they are.
    put(mats2, NqCLID_MATERIALBASE, "Kept");
    ASSERT_TRUE(NqSendMsg(reader, NqFIRM_LOAD, NqFIRA_FileName, path.c_str(), NqFIRA_Sections, nqw(1), NqFIRA_Replace,
                          nqw(1), NqTAG_END));
    EXPECT_EQ(layer_names(mats2), (std::vector<std::string>{"Wood", "Steel", "Kept"}));

    // A count in the materials' section beyond its records: refused, nothing changes.
    std::string bytes = read_file(path);
    const size_t at = bytes.find("NMAT");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 8 + 3] = 9; // the section's count (big-endian) after the id and size
    const std::string damaged = dir + "/damaged.nqd";
    std::ofstream(damaged, std::ios::binary) << bytes;
    EXPECT_FALSE(NqSendMsg(reader, NqFIRM_LOAD, NqFIRA_FileName, damaged.c_str(), NqFIRA_Replace, nqw(1), NqTAG_END));
    EXPECT_EQ(layer_names(mats2), (std::vector<std::string>{"Wood", "Steel", "Kept"}));
    EXPECT_EQ(NqHostLevelChildCount(level), 1);

    NqObjectDelete(reader);
    NqObjectDelete(level);
    for (NqOBJ *l : {mats, effs, mats2, effs2}) NqObjectDelete(l);
    NqSetAttrs(filer, NqFIRA_Materials, NULL, NqFIRA_Effects, NULL, NqTAG_END);
}

// In the running program: nqhost loads a scene file and saves it again with its materials and
// effects (its filer names the scene's layers).
TEST_F(Filer, NqhostKeepsTheScenesMaterialsAndEffectsThroughALoadAndASave)
{
    ASSERT_TRUE(NqRegisterLayerClasses(app));
    ASSERT_TRUE(NqRegisterMaterialBaseClass(app));
    ASSERT_TRUE(NqRegisterPostParticleEffectClass(app));
    auto with = [](NqCLID clid, const char *name) {
        NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, NqObjectCreate(clid, NqRA_Name, name, NqTAG_END));
        return layer;
    };
    NqOBJ *mats = with(NqCLID_MATERIALBASE, "Wood"), *effs = with(NqCLID_POSTPARTICLEEFFECTMODEL, "Glow");
    add(scene, NqCLID_PRIMITIVE, "Box");
    NqSetAttrs(filer, NqFIRA_Materials, mats, NqFIRA_Effects, effs, NqTAG_END);
    const std::string in = dir + "/in.nqd", out = dir + "/out.nqd";
    ASSERT_TRUE(save(in));
    NqSetAttrs(filer, NqFIRA_Materials, NULL, NqFIRA_Effects, NULL, NqTAG_END);
    NqObjectDelete(mats);
    NqObjectDelete(effs);

    const std::string command = std::string(nqtest::binary_dir()) + "/bin/nqhost -home " + nqtest::binary_dir() +
                                " -load " + in + " -save " + out + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    NqOBJ *mats2 = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    NqOBJ *effs2 = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    NqSetAttrs(filer, NqFIRA_Materials, mats2, NqFIRA_Effects, effs2, NqTAG_END);
    ASSERT_TRUE(load(out));
    EXPECT_EQ(NqObjectLayerCount(mats2), 1);
    EXPECT_EQ(NqObjectLayerCount(effs2), 1);
    if (NqObjectLayerCount(mats2) == 1) {
        EXPECT_EQ(name_of(NqObjectLayerGet(mats2, 0)), "Wood");
    }
    ASSERT_EQ(NqHostLevelChildCount(scene), 1);
    EXPECT_EQ(name_of(child(scene, 0)), "Box");
    NqSetAttrs(filer, NqFIRA_Materials, NULL, NqFIRA_Effects, NULL, NqTAG_END);
    NqObjectDelete(mats2);
    NqObjectDelete(effs2);
}
