// The IGES format in the running system: the Start-line probe of a load, the ".igs" name of a
// save, the format announced to the filer, saved and loaded through it, with and without the
// host's requesters.
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <string>

#include "igestest_support.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqlists.h"

namespace igesfmt {

using igestest::IgesTest;
using igestest::Scene;

// A first line of 80 columns whose columns 73-80 are `tail`, then an ordinary second line.
std::string first_line(const std::string &tail)
{
    return std::string(72, ' ') + tail + "\r\n" + std::string(72, ' ') + "S0000002\r\n";
}

NqOBJ *reader(const std::string &file)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_IGES, NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(1), NqTAG_END);
}

// A load takes a file only when its first line is an IGES Start line; another file is refused
// without a word, so that the filer offers it on.
TEST_F(IgesTest, TheProbeTakesOnlyAStartLine)
{
    struct Case {
        const char *what;
        std::string bytes;
        bool taken;
    };
    const Case cases[] = {
        {"zero-padded", first_line("S0000001"), true},
        {"blank-padded", first_line("S      1"), true},
        {"LF ends", std::string(72, ' ') + "S0000001\n", true},
        {"sequence 2", first_line("S0000002"), false},
        {"section G", first_line("G0000001"), false},
        {"short first line", "S0000001\r\n", false},
        {"empty", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("probe.igs");
        igestest::spill(file, c.bytes);
        clearErrors();
        NqOBJ *o = reader(file);
        EXPECT_EQ(o != nullptr, c.taken);
        EXPECT_TRUE(errors().empty()) << errors().front();
        if (o) {
            // The file is read from its start after the probe.
            NqOBJ *f = nullptr;
            NqGetAttrs(o, NqIEA_File, &f, NqTAG_END);
            ASSERT_NE(f, nullptr);
            char line[8] = "";
            NqTAG gets[] = {{NqFIA_Buffer, line}, {NqFIA_Size, NqIntToWord(sizeof line)}, {NqTAG_END, NULL}};
            ASSERT_NE(NqSendMsgA3(f, NqFM_GETS, NULL, NULL, gets), nullptr);
            EXPECT_STREQ(line, "       ");
            NqObjectDelete(o);
        }
    }
    clearErrors();
    EXPECT_EQ(reader(path("missing.igs")), nullptr);
    EXPECT_TRUE(reported("Cannot create file\n" + path("missing.igs")));
}

// A save's name ends in ".igs": the application's default extension is replaced, a name that
// already ends in the extension in any case keeps it. The class answers its extension itself.
TEST_F(IgesTest, ASaveIsNamedIgs)
{
    struct Case {
        const char *given, *made;
    };
    const Case cases[] = {{"scene.nqd", "scene.igs"}, {"PART.IGS", "PART.IGS"}, {"part", "part.igs"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_IGES, NqIEA_FileName, path(c.given).c_str(), NqIEA_Mode,
                                           NqIntToWord(0), NqTAG_END);
        ASSERT_NE(o, nullptr);
        const char *name = nullptr;
        NqGetAttrs(o, NqIEA_FileName, &name, NqTAG_END);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::string(name), path(c.made));
        EXPECT_NE(NqSendMsgA3(o, NqIEM_BEGINWRITE, NULL, NULL, NULL), nullptr);
        EXPECT_NE(NqSendMsgA3(o, NqIEM_ENDWRITE, NULL, NULL, NULL), nullptr);
        NqObjectDelete(o);
        EXPECT_TRUE(std::filesystem::exists(path(c.made)));
        if (strcmp(c.given, c.made)) {
            EXPECT_FALSE(std::filesystem::exists(path(c.given)));
        }
        std::filesystem::remove(path(c.made));
    }
    EXPECT_STREQ((const char *)NqSendClassMsgA3(NqCLID_IGES, NqIECM_GETFILEEXTENSION, NULL, NULL, NULL), ".igs");
}

// The plug-in is initialised once: a second initialisation registers nothing and keeps the
// option store.
TEST_F(IgesTest, ASecondInitialisationRegistersNothing)
{
    NqCLASS *format = NqClassFind(NqCLID_IGES), *model = NqClassFind(NqCLID_IGESMODEL);
    nqiges::CConfiguration *store = nullptr;
    NqGetClassAttrs(NqCLID_IGES, NqIGESCA_Config, &store, NqTAG_END);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(NqLibraryInit(app), 1);
    EXPECT_EQ(NqClassFind(NqCLID_IGES), format);
    EXPECT_EQ(NqClassFind(NqCLID_IGESMODEL), model);
    nqiges::CConfiguration *after = nullptr;
    NqGetClassAttrs(NqCLID_IGES, NqIGESCA_Config, &after, NqTAG_END);
    EXPECT_EQ(after, store);
}

// The filer lists the format, saves a scene through it and loads the file back; a file that is
// no IGES file is not taken by it.
TEST_F(IgesTest, TheFilerSavesAndLoadsThroughTheFormat)
{
    Scene scene(app);
    ASSERT_GT(scene.iges_format(), 0);
    EXPECT_TRUE(scene.save(path("scene.igs")));
    EXPECT_TRUE(std::filesystem::exists(path("scene.igs")));
    nqiges::CConvertIGES c;
    ASSERT_TRUE(write_sections(path("written.igs"), c));
    clearErrors();
    EXPECT_TRUE(scene.load(path("written.igs")));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A host without requesters: no options model or gadgets, and the format still saves and loads.
class NoRequesters : public AppFixture {};

TEST_F(NoRequesters, TheFormatWorksWithoutGui)
{
    int (*const libraries[])(NqAPP *) = {
        NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses, NqRegisterWinClasses,
        NqRegisterGadClasses,    NqRegisterObjClasses,  NqRegisterLayerClasses, NqRegisterRaytrClasses,
        NqRegisterShadeClasses,  NqRegisterIaClasses,   NqRegisterWireClasses,
    };
    for (auto reg : libraries) ASSERT_TRUE(reg(app));
    ASSERT_EQ(NqClassFind(NqCLID_FILESAVE), nullptr);
    ASSERT_EQ(NqLibraryInit(app), 1);
    EXPECT_NE(NqClassFind(NqCLID_IGES), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_IGESMODEL), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_IGESEXPORTGADGET), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_IGESIMPORTGADGET), nullptr);
    {
        Scene scene(app);
        ASSERT_GT(scene.iges_format(), 0);
        const std::string saved = home.path() + "/empty.igs";
        EXPECT_TRUE(scene.save(saved));
        EXPECT_TRUE(std::filesystem::exists(saved));
        // Without options the file is still whole: the Start, Global and Terminate sections.
        const std::vector<std::string> lines = igestest::split_lines(igestest::slurp(saved), "\r\n");
        ASSERT_GE(lines.size(), 14u);
        EXPECT_EQ(lines.back().substr(0, 32), "S0000012G" + lines.back().substr(9, 7) + "D0000000P0000000");
        nqiges::CConvertIGES c;
        const std::string written = home.path() + "/written.igs";
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, written.c_str(), NqFIA_Mode, "wb", NqTAG_END);
        ASSERT_NE(f, nullptr);
        nqiges::CFile file(f);
        c.WriteStart(file, "written.igs");
        c.WriteGlobal(file, "written.igs", 1.0);
        c.WriteTerminate(file);
        NqObjectDelete(f);
        EXPECT_TRUE(scene.load(written));
    }
    NqLibraryFree(app);
}

} // namespace igesfmt
