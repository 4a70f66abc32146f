// The OBJ format class in the running system: the files a save writes and where, what a load
// accepts, a failed write that leaves the old file, the locale left alone, and the entry.
#include <dlfcn.h>
#include <locale.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nqlayer/nqprimlayer.h"
#include "nqcode/nqprogress.h"
#include "nqobj/nqlight.h"
#include "nqsystem/nqsystemstandin.h"
#include "objtest_support.h"
#include "oops/nqplugins.h"
#include "support/fresh_process.h"

namespace objfmt {

namespace fs = std::filesystem;
using objtest::keyed;
using objtest::ObjTest;
using objtest::slurp;

constexpr const char *kHeader = "# Wavefront .obj file exported from Nordquil3D\n";

using FormatTest = ObjTest;

// Whatever the name's extension, the file written is the ".obj" one; a dot of a folder is no
// extension.
TEST_F(FormatTest, SavedFilesAreNamedWithTheObjExtension)
{
    cube("Cube");
    fs::create_directories(dir + "/a.b");
    struct Case {
        std::string given, written;
    };
    const Case cases[] = {
        {"model", "model.obj"},
        {"other.txt", "other.obj"},
        {"third.OBJ", "third.obj"},
        {"a.b/model", "a.b/model.obj"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        ASSERT_TRUE(scene->save(dir + "/" + c.given));
        EXPECT_TRUE(fs::is_regular_file(dir + "/" + c.written));
        EXPECT_EQ(slurp(dir + "/" + c.written).rfind(kHeader, 0), 0u);
    }
    EXPECT_FALSE(fs::exists(dir + "/a.obj")) << "the folder's dot is no extension";
    EXPECT_FALSE(fs::exists(dir + "/model"));
}

// A load is taken by the name's last part ending as an OBJ file's (".obj" in any case, also as
// the start of a longer ending); any other is refused without a word.
TEST_F(FormatTest, ALoadIsTakenOnlyForAnObjName)
{
    fs::create_directories(dir + "/x.obj");
    struct Case {
        std::string name;
        bool taken;
    };
    const Case cases[] = {
        {"model.OBJ", true},  {"model.obj", true}, {"model.objects", true},
        {"model.txt", false}, {"model", false},    {"x.obj/model", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir + "/" + c.name;
        {
            std::ofstream(file) << "v 0 0 0\n";
        }
        clearErrors();
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_NQOBJFMT, NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(1),
                                           NqTAG_END);
        EXPECT_EQ(o != nullptr, c.taken);
        if (!c.taken) {
            EXPECT_TRUE(errors().empty()) << errors().front();
        }
        if (o) NqObjectDelete(o);
    }
}

// A write the disk refuses part way answers 0 with a report, leaves the old file as it was and
// nothing else behind.
TEST_F(FormatTest, AFailedWriteKeepsTheOldFile)
{
    std::vector<NqVECTOR> points;
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < 3000; i++) points.push_back({i * 0.123456789, i * 1.1, i * 3.3});
    for (int i = 0; i + 2 < 3000; i++) faces.push_back({i, i + 1, i + 2});
    triset(points, faces);
    const std::string target = dir + "/kept.obj";
    {
        std::ofstream(target) << "old contents\n";
    }
    nqtest::in_fresh_process([&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {16384, 16384};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        clearErrors();
        EXPECT_FALSE(scene->save(target));
        EXPECT_TRUE(reported("kept.obj")) << (errors().empty() ? "no report" : errors().back());
        EXPECT_EQ(slurp(target), "old contents\n");
        int files = 0;
        for (const auto &e : fs::directory_iterator(dir)) files += e.is_regular_file();
        EXPECT_EQ(files, 1) << "a temporary file was left behind";
    });
    // A link to a device is refused at once.
    const std::string link = dir + "/full.obj";
    fs::create_symlink("/dev/full", link);
    clearErrors();
    EXPECT_FALSE(scene->save(link));
    EXPECT_FALSE(errors().empty());
    EXPECT_TRUE(fs::is_symlink(link));
}

// Nothing below an invisible level is written; a scene with nothing to write gives the header
// and tells the user.
TEST_F(FormatTest, NothingWrittenIsTold)
{
    struct Case {
        const char *what;
        bool light;
    };
    for (const Case &c : {Case{"an invisible level", false}, Case{"only a light", true}}) {
        SCOPED_TRACE(c.what);
        NqOBJ *made = nullptr;
        if (c.light) {
            made = scene->add((NqOBJ *)NqObjectCreate(NqCLID_LIGHTPOINT, NqRA_Name, "Lamp", NqTAG_END));
        } else {
            made = level("Hidden");
            NqSetAttrs(made, NqPRIMA_RtInvisible, NqIntToWord(1), NqTAG_END);
            NqOBJ *inner = level("Inner", made);
            cube("Box", inner);
        }
        NqHostNoticesClear();
        EXPECT_EQ(export_text(std::string(c.what[0] == 'a' ? "hidden" : "lamp") + ".obj"), kHeader);
        ASSERT_EQ(NqHostNoticeCount(), 1);
        EXPECT_STREQ(NqHostNoticeMessage(0), "No objects exported");
        NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, made);
    }
    // With invisible objects asked for, the level's cube is written.
    option(NQOBJFMTCLA_SuppressInvisible, 0);
    NqOBJ *hidden = level("Hidden");
    NqSetAttrs(hidden, NqPRIMA_RtInvisible, NqIntToWord(1), NqTAG_END);
    cube("Box", hidden);
    EXPECT_EQ(keyed(export_text("shown.obj"), "g"), std::vector<std::string>{"g Box"});
}

// Only the selected objects (and what lies below a selected level) when asked.
TEST_F(FormatTest, SelectedObjectsOnly)
{
    cube("Left");
    NqOBJ *group = level("Group");
    cube("Inside", group);
    cube("Right");
    NqOBJ *list = nullptr;
    NqGetAttrs(scene->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    ASSERT_NE(list, nullptr);
    NqSendMsgA3(scene->prims, NqOLAYM_SELECTOBJ, NULL, NULL, group);
    option(NQOBJFMTCLA_SelectedObjects, 1);
    EXPECT_EQ(keyed(export_text("selected.obj"), "g"), std::vector<std::string>{"g Inside"});
}

// The numbers of the file use "." whatever the process's locale, and the locale is the one it
// was after format objects come and go, also out of order.
TEST_F(FormatTest, NumbersIgnoreTheProcessLocale)
{
    triset({{0.5, 1.25, -2.75}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    nqtest::in_fresh_process([&] {
        const std::string locales = home.path() + "/locales";
        fs::create_directories(locales);
        const std::string make = "localedef -i de_DE -f UTF-8 " + locales + "/de_DE.UTF-8 >/dev/null 2>&1";
        ASSERT_EQ(system(make.c_str()), 0) << "localedef could not make de_DE.UTF-8";
        setenv("LOCPATH", locales.c_str(), 1);
        ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
        char shown[16];
        snprintf(shown, sizeof shown, "%g", 0.5);
        ASSERT_STREQ(shown, "0,5") << "the locale has a decimal comma";
        const std::string text = export_text("de.obj");
        EXPECT_EQ(keyed(text, "v")[0], "v 0.5 1.25 -2.75");
        NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_NQOBJFMT, NqIEA_FileName, (dir + "/a").c_str(), NqTAG_END);
        NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_NQOBJFMT, NqIEA_FileName, (dir + "/b").c_str(), NqTAG_END);
        ASSERT_TRUE(a && b);
        NqObjectDelete(a);
        NqObjectDelete(b);
        EXPECT_STREQ(setlocale(LC_NUMERIC, NULL), "de_DE.UTF-8");
        snprintf(shown, sizeof shown, "%g", 0.5);
        EXPECT_STREQ(shown, "0,5");
    });
}

TEST_F(FormatTest, TheStringFunctions)
{
    void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqobjfmt.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto eq = (int (*)(const char *, const char *, int))dlsym(lib, "eqString");
    dlclose(lib);
    ASSERT_NE(eq, nullptr);
    EXPECT_TRUE(eq("abc", "ABC", 0));
    EXPECT_FALSE(eq("abc", "ABC", 1));
    EXPECT_FALSE(eq("abc", "ABCD", 0));
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_NQOBJFMT, NqIEA_FileName, (dir + "/ext").c_str(), NqTAG_END);
    ASSERT_NE(o, nullptr);
    const char *name = nullptr;
    NqGetAttrs(o, NqIEA_FileName, &name, NqTAG_END);
    EXPECT_EQ(std::string(name ? name : ""), dir + "/ext.obj");
    EXPECT_STREQ((const char *)NqSendClassMsgA3(NqCLID_NQOBJFMT, NqIECM_GETFILEEXTENSION, NULL, NULL, NULL), ".obj");
    NqObjectDelete(o);
}

// The entry registers what the host has: with a filer the format, with the requesters their
// options; without any of them nothing, and it still loads.
TEST_F(FormatTest, TheEntryRegistersWhatTheHostHas)
{
    EXPECT_EQ(NqWordToInt(NqSendClassMsgA3(NqCLID_FILESAVE, NqCSAVEM_FINDGADGET, NqIntToWord(NqCLID_NQOBJFMT),
                                           NqIntToWord(1), NULL)),
              (NqINT)NqCLID_OBJEXPORT_GADGET);
    EXPECT_EQ(NqWordToInt(NqSendClassMsgA3(NqCLID_FILELOAD, NqFLOADCM_FINDOPTIONS, NqIntToWord(NqCLID_NQOBJFMT),
                                           NqIntToWord(1), NULL)),
              (NqINT)NqCLID_OBJIMPORT_GADGET);
    nqtest::in_fresh_process([this] {
        scene->release(app);
        delete scene;
        scene = nullptr;
        NqAppDelete(app);
        app = nullptr;
        NqAPP *bare = NqAppCreate(nullptr, nullptr, NqAA_Gui, NqIntToWord(0), NqTAG_END);
        ASSERT_NE(bare, nullptr);
        NqSetPluginDir(bare, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(bare, (char *)"nqobjfmt"));
        EXPECT_EQ(NqClassFind(NqCLID_NQOBJFMT), nullptr);
        EXPECT_EQ(NqClassFind(NqCLID_OBJIMPEXP_MODEL), nullptr);
        EXPECT_EQ(NqClassFind(NqCLID_OBJEXPORT_GADGET), nullptr);
        NqAppDelete(bare);
    });
}

} // namespace objfmt

namespace objfmt {

// The layer's progress indicator runs once over the scene's objects while the file is written.
TEST_F(FormatTest, TheWriteShowsItsProgress)
{
    NqOBJ *indicator = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
    ASSERT_NE(indicator, nullptr);
    NqSetAttrs(scene->prims, NqOLAYA_ProgressIndicator, indicator, NqTAG_END);
    cube("One");
    NqOBJ *group = level("Group");
    cube("Two", group);
    export_text("progress.obj");
    NqINT begins = 0, ends = 0, range = 0;
    NqGetAttrs(indicator, NqPROGREA_Begins, &begins, NqPROGREA_Ends, &ends, NqPROGREA_Range, &range, NqTAG_END);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(range, 4) << "the scene level, the two cubes and the level";
    NqSetAttrs(scene->prims, NqOLAYA_ProgressIndicator, NULL, NqTAG_END);
    NqObjectDelete(indicator);
}

} // namespace objfmt
