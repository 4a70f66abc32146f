// The filer with formats of plug-ins, as a plug-in registers them (class messages of the filer):
// which loader is offered a file and in what order, what a loader and a saver are sent, and the
// progress indicator of a save.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqshade/nqmapsource.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"

namespace {

// Two formats of the test. Each takes a file whose first four bytes are its own mark and
// refuses any other at creation; what they are sent goes into one log.
constexpr NqCLID kFormatA = 990160u, kFormatB = 990161u;
struct FormatsSeen {
    std::vector<std::string> log;
    NqOBJ *scene = nullptr; // the scene a replacing read of A empties itself
};
FormatsSeen &formats_seen()
{
    static FormatsSeen s;
    return s;
}

const char *format_letter(NqCLASS *cl) { return ((NqOBJECT *)cl)->clid == kFormatA ? "A" : "B"; }

std::string format_object_name(NqOBJ *o)
{
    const char *n = nullptr;
    if (o) NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
    return n ? n : "";
}

bool format_file_starts_with(const char *file, const std::string &mark)
{
    std::ifstream in(file ? file : "", std::ios::binary);
    std::string head(mark.size(), '\0');
    return in.read(&head[0], (std::streamsize)head.size()) && head == mark;
}

void *format_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const std::string me = format_letter(cl);
    std::vector<std::string> &log = formats_seen().log;
    switch (method) {
    case NqRM_CREATE: {
        const bool reading = NqWordToInt(NqTagVal((NqTAG *)p3, NqIEA_Mode, NULL)) == 1;
        if (reading &&
            !format_file_starts_with((const char *)NqTagVal((NqTAG *)p3, NqIEA_FileName, NULL), me + me + me + me)) {
            log.push_back(me + " refuses");
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIEM_BEGINREAD: log.push_back(me + " BEGINREAD"); break;
    case NqIEM_READOBJECTS: {
        log.push_back(me + " READOBJECTS " + std::to_string(NqWordToInt(p3)));
        // A replacing read that empties the scene itself, then adds what the file holds.
        NqOBJ *scene = formats_seen().scene;
        if (!scene) break;
        if (NqWordToInt(p3))
            while (NqOBJ *o = (NqOBJ *)NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0)))
                NqSendMsgA3(scene, NqLEVM_REMOVE, NqIntToWord(1), NULL, o);
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, NqObjectCreate(NqCLID_CUBE, NqRA_Name, "read", NqTAG_END));
        break;
    }
    case NqIEM_ENDREAD: log.push_back(me + " ENDREAD"); break;
    case NqIEM_BEGINWRITE: {
        // The materials as a converter numbers them: the material layer by ordinal (76002).
        NqOBJ *materials = nullptr;
        NqGetAttrs(obj, NqIEA_MaterialLayer, &materials, NqTAG_END);
        std::string names;
        for (intptr_t i = 0; materials; i++) {
            NqOBJ *m = (NqOBJ *)NqSendMsgA3(materials, 76002, NULL, NULL, NqIntToWord(i));
            if (!m) break;
            names += " " + format_object_name(m);
        }
        log.push_back("BEGINWRITE" + names);
        break;
    }
    case NqIEM_WRITEMATERIALS: log.push_back("material " + format_object_name((NqOBJ *)p3)); break;
    case NqIEM_BEGINLAYER:
    case NqIEM_ENDLAYER: {
        NqOBJ *prims = nullptr;
        NqGetAttrs(obj, NqIEA_PrimLayer, &prims, NqTAG_END);
        log.push_back(std::string(method == NqIEM_BEGINLAYER ? "BEGINLAYER" : "ENDLAYER") +
                      (p3 && p3 == prims ? " prims" : " other"));
        break;
    }
    case NqIEM_WRITEOBJECTS: log.push_back("object " + format_object_name((NqOBJ *)p3)); return NqIntToWord(1);
    case NqIEM_WRITEOBJECTSBEGINLEVEL: log.push_back("begin " + format_object_name((NqOBJ *)p3)); break;
    case NqIEM_WRITEOBJECTSENDLEVEL: log.push_back("end " + format_object_name((NqOBJ *)p3)); break;
    case NqIEM_ENDWRITE: {
        NqOBJ *prims = nullptr, *indicator = nullptr;
        NqGetAttrs(obj, NqIEA_PrimLayer, &prims, NqTAG_END);
        if (prims) NqGetAttrs(prims, NqOLAYA_ProgressIndicator, &indicator, NqTAG_END);
        log.push_back(indicator ? "ENDWRITE with progress" : "ENDWRITE");
        break;
    }
    case NqIECM_GETFILEEXTENSION: return (void *)(me == "A" ? ".fa" : ".fb");
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class FilerFormats : public AppFixture {
  protected:
    NqOBJ *scene = nullptr, *filer = nullptr;
    std::string dir;

    void SetUp() override
    {
        AppFixture::SetUp();
        formats_seen() = FormatsSeen();
        dir = home.path() + "/formats";
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        ASSERT_TRUE(NqRegisterLayerClasses(app));
        ASSERT_TRUE(NqRegisterMaterialBaseClass(app));
        for (NqCLID clid : {kFormatA, kFormatB})
            ASSERT_NE(
                NqClassCreate(NqCLID_IMPORTEXPORT, clid, format_dispatch, 0, NqRCA_Name, "test format", NqTAG_END),
                nullptr);
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "scene", NqTAG_END);
        filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
        ASSERT_TRUE(scene && filer);
    }
    void TearDown() override
    {
        if (filer) NqObjectDelete(filer);
        if (scene) NqObjectDelete(scene);
        AppFixture::TearDown();
    }
    static bool register_loaders(const std::vector<NqCLID> &order)
    {
        for (NqCLID clid : order)
            if (!NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERLOADER, (void *)(clid == kFormatA ? "A" : "B"), NULL,
                                  NqIntToWord(clid)))
                return false;
        return true;
    }
    NqOBJ *add(NqOBJ *level, NqCLID clid, const char *name)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, o);
        return o;
    }
    std::vector<std::string> scene_names() const
    {
        std::vector<std::string> names;
        for (intptr_t i = 0;; i++) {
            NqOBJ *o = (NqOBJ *)NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
            if (!o) break;
            names.push_back(format_object_name(o));
        }
        return names;
    }
    std::string write(const char *name, const std::string &bytes) const
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    void *load(const std::string &path, int replace)
    {
        return NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, path.c_str(), NqFIRA_Replace, nqw(replace), NqTAG_END);
    }

    // Loads each case's file and compares what the formats were sent.
    struct LoadCase {
        const char *file, *bytes;
        std::vector<std::string> log;
    };
    void check_loads(const std::vector<LoadCase> &cases)
    {
        for (const LoadCase &c : cases) {
            formats_seen().log.clear();
            EXPECT_TRUE(load(write(c.file, c.bytes), 0)) << c.file;
            EXPECT_EQ(formats_seen().log, c.log) << c.file << " holding " << c.bytes;
        }
    }
};

} // namespace

// A loader whose extension ends the name is offered the file first, then the others in the order
// they were registered; the first that does not refuse reads it, with the replace flag.
TEST_F(FilerFormats, ALoadOffersTheFileByExtensionThenInRegistrationOrder)
{
    ASSERT_TRUE(register_loaders({kFormatA, kFormatB}));
    const std::vector<std::string> read_a = {"A BEGINREAD", "A READOBJECTS 0", "A ENDREAD"};
    const std::vector<std::string> read_b = {"B BEGINREAD", "B READOBJECTS 0", "B ENDREAD"};
    auto then = [](std::vector<std::string> first, const std::vector<std::string> &rest) {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    };
    check_loads({
        {"one.fa", "AAAA", read_a},
        {"two.fb", "AAAA", then({"B refuses"}, read_a)},
        {"three.fa", "BBBB", then({"A refuses"}, read_b)},
        {"four.other", "BBBB", then({"A refuses"}, read_b)},
    });
}

TEST_F(FilerFormats, TheRegistrationOrderDecidesAmongLoadersOfOtherExtensions)
{
    ASSERT_TRUE(register_loaders({kFormatB, kFormatA}));
    check_loads({
        {"one.other", "AAAA", {"B refuses", "A BEGINREAD", "A READOBJECTS 0", "A ENDREAD"}},
        {"two.fa", "BBBB", {"A refuses", "B BEGINREAD", "B READOBJECTS 0", "B ENDREAD"}},
    });
}

// A scene file that every loader refuses is read as a scene file, whatever its name.
TEST_F(FilerFormats, AFileNoLoaderTakesReachesTheSceneReader)
{
    add(scene, NqCLID_CUBE, "Crate");
    const std::string path = dir + "/scene.fa";
    ASSERT_TRUE(NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqTAG_END));
    ASSERT_TRUE(register_loaders({kFormatA, kFormatB}));
    ASSERT_TRUE(load(path, 1));
    EXPECT_EQ(formats_seen().log, (std::vector<std::string>{"A refuses", "B refuses"}));
    EXPECT_EQ(scene_names(), (std::vector<std::string>{"Crate"}));
}

// A replacing load: what the scene held goes, also when the format removed it itself already.
TEST_F(FilerFormats, AReplacingLoadLeavesOnlyWhatTheFormatRead)
{
    ASSERT_TRUE(register_loaders({kFormatA}));
    add(scene, NqCLID_CUBE, "old one");
    add(scene, NqCLID_CUBE, "old two");
    formats_seen().scene = scene;
    ASSERT_TRUE(load(write("new.fa", "AAAA"), 1));
    EXPECT_EQ(scene_names(), (std::vector<std::string>{"read"}));
    EXPECT_FALSE(reported("deleted object")) << "what the format took apart is not sent to again";
    ASSERT_TRUE(load(write("more.fa", "AAAA"), 0));
    EXPECT_EQ(scene_names(), (std::vector<std::string>{"read", "read"}));
}

// A save through a format: the materials, then within the primitive layer's bracket the scene
// level and depth first each level's children between its brackets; the prim layer has a progress indicator while it runs.
TEST_F(FilerFormats, ASaveSendsTheMaterialsThenTheSceneTreeDepthFirst)
{
    ASSERT_TRUE(NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERSAVER, (void *)"A", NULL, NqIntToWord(kFormatA)));
    NqOBJ *materials = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    ASSERT_TRUE(materials && prims);
    for (const char *m : {"Wood", "Steel"})
        NqSendMsgA3(materials, NqOLAYM_INSERT, NULL, NULL,
                    NqObjectCreate(NqCLID_MATERIALBASE, NqRA_Name, m, NqTAG_END));
    NqSetAttrs(filer, NqFIRA_Materials, materials, NqFIRA_Prims, prims, NqTAG_END);
    NqOBJ *group = add(scene, NqCLID_LEVEL, "Group");
    add(group, NqCLID_CUBE, "C1");
    add(group, NqCLID_CUBE, "C2");
    add(scene, NqCLID_SPHERE, "Ball");
    NqSetAttrs(add(scene, NqCLID_CUBE, "made"), NqPRIMA_NotSaved, nqw(1), NqTAG_END);

    const std::string path = dir + "/walk.fa";
    ASSERT_TRUE(NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqTAG_END));
    EXPECT_EQ(formats_seen().log,
              (std::vector<std::string>{"BEGINWRITE Wood Steel", "material Wood", "material Steel", "BEGINLAYER prims",
                                        "object scene", "begin scene", "object Group", "begin Group", "object C1",
                                        "object C2", "end Group", "object Ball", "end scene", "ENDLAYER prims",
                                        "ENDWRITE with progress"}));
    NqOBJ *indicator = prims;
    NqGetAttrs(prims, NqOLAYA_ProgressIndicator, &indicator, NqTAG_END);
    EXPECT_EQ(indicator, nullptr) << "the save's indicator goes with it";

    NqSetAttrs(filer, NqFIRA_Materials, NULL, NqFIRA_Prims, NULL, NqTAG_END);
    NqObjectDelete(prims);
    NqObjectDelete(materials);
}
