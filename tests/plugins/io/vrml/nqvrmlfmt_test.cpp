// The VRML format class in the running system: which files a load takes, the names a save
// writes, the entry run twice, and the options kept in the user registry.
#include <stdlib.h>

#include "vrmltest_support.h"

namespace vrmlfmt {

using vrmltest::slurp;
using vrmltest::VrmlTest;
using vrmltest::write_file;

using FormatTest = VrmlTest;

// A read-mode object is made only for a regular file whose first 15 characters are the VRML97
// header, whatever follows them; every other file is refused without a word.
TEST_F(FormatTest, ALoadIsTakenOnlyForAFileWithTheHeader)
{
    std::filesystem::create_directories(path("folder.wrl"));
    struct Case {
        const char *name;
        const char *text; // nullptr: no file
        bool taken;
    };
    const Case cases[] = {
        {"plain.wrl", "#VRML V2.0 utf8\nGroup {}\n", true},
        {"trailing.txt", "#VRML V2.0 utf8 and more on the line\n", true},
        {"short.wrl", "#VRML V2.0 utf8", true},
        {"v1.wrl", "#VRML V1.0 ascii\nSeparator {}\n", false},
        {"blank.wrl", " #VRML V2.0 utf8\n", false},
        {"empty.wrl", "", false},
        {"missing.wrl", nullptr, false},
        {"folder.wrl", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) write_file(path(c.name), c.text);
        clearErrors();
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_VRML, NqIEA_FileName, path(c.name).c_str(), NqIEA_Mode,
                                           NqIntToWord(1), NqTAG_END);
        EXPECT_EQ(o != nullptr, c.taken);
        if (o) {
            NqOBJ *file = nullptr;
            NqGetAttrs(o, NqIEA_File, &file, NqTAG_END);
            EXPECT_NE(file, nullptr) << "the file stays open for the read";
            NqObjectDelete(o);
        }
        EXPECT_TRUE(errors().empty()) << errors().front();
    }
}

// A name given in write mode ends in ".wrl"; one that does already is kept.
TEST_F(FormatTest, AWriteModeNameEndsInWrl)
{
    struct Case {
        std::string given, kept;
    };
    const Case cases[] = {
        {"model", "model.wrl"},
        {"model.wrl", "model.wrl"},
        {"a.b/model", "a.b/model.wrl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_VRML, NqIEA_FileName, path(c.given).c_str(), NqIEA_Mode,
                                           NqIntToWord(0), NqTAG_END);
        ASSERT_NE(o, nullptr);
        const char *name = nullptr;
        NqGetAttrs(o, NqIEA_FileName, &name, NqTAG_END);
        EXPECT_EQ(std::string(name ? name : ""), path(c.kept));
        NqObjectDelete(o);
    }
    EXPECT_STREQ((const char *)NqSendClassMsgA3(NqCLID_VRML, NqIECM_GETFILEEXTENSION, NULL, NULL, NULL), ".wrl");
}

// A name too long for the format is refused whole, never cut to another file's name: the save
// fails and nothing is written.
TEST_F(FormatTest, ANameTooLongIsRefused)
{
    level("Room");
    const std::string name = path(std::string(260 - path("").size(), 'n'));
    EXPECT_FALSE(scene->save(name + ".wrl"));
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

// The filer offers "VRML97" among its savers, and a save through it writes the header first.
TEST_F(FormatTest, TheFilerSavesThroughTheFormat)
{
    ASSERT_GE(scene->format(), 0);
    level("Room");
    ASSERT_TRUE(scene->save(path("room")));
    EXPECT_EQ(slurp(path("room.wrl")).rfind("#VRML V2.0 utf8", 0), 0u);
}

// A second entry registers nothing again and makes a fresh configuration from the registry:
// what was set only in memory is gone.
TEST_F(FormatTest, ASecondEntryRegistersNothingAndReloadsTheOptions)
{
    NqLIST *names = nullptr;
    NqGetAttrs(scene->filer, NqFIRA_SaverNames, &names, NqTAG_END);
    ASSERT_NE(names, nullptr);
    const int savers = (int)NqNodeCount(names);
    CVRMLConfiguration *first = &config();
    first->ExportU = 77;
    ASSERT_EQ(NqLibraryInit(app), 1);
    EXPECT_EQ((int)NqNodeCount(names), savers);
    CVRMLConfiguration &second = config();
    EXPECT_EQ(second.ExportU, 10);
    EXPECT_NE(&second, first);
}

// Once the options' caches freed the configuration, the next format object makes a fresh one
// from the registry.
TEST_F(FormatTest, AFreedConfigurationIsMadeAgain)
{
    DeleteConfig();
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_VRML, NqIEA_FileName, path("x").c_str(), NqTAG_END);
    ASSERT_NE(o, nullptr);
    CVRMLConfiguration *c = nullptr;
    NqGetClassAttrs(NqCLID_VRML, NqVRMLCA_Config, &c, NqTAG_END);
    EXPECT_NE(c, nullptr);
    NqObjectDelete(o);
}

using RegistryTest = VrmlTest;

std::string read_value(NqAPP *app, const char *name)
{
    void *h = NqAppOpenRegistry(app, NqREG_USER, "nqvrml");
    if (!h) return "<no section>";
    char buf[NqREG_VALUE_SIZE];
    const std::string out = NqAppReadRegistry(app, h, name, buf) ? buf : "<none>";
    NqAppCloseRegistry(app, h);
    return out;
}

// A fresh user has the defaults; after a save the section holds every value but the curves'
// in its format: integers and flags "%i", the scale, avatars, limit and speed "%g", the fog's
// colour and range "%f", texts as they are.
TEST_F(RegistryTest, ASaveLeavesEveryOptionInTheSection)
{
    CVRMLConfiguration &c = config();
    EXPECT_EQ(c.ImportCenter, 1);
    EXPECT_EQ(c.ImportScale, 1.0);
    EXPECT_EQ(c.ExportU, 10);
    EXPECT_EQ(c.ExportAvatar2, 1.6);
    EXPECT_STREQ(c.ExportTitle, "nqvrml for Nordquil3D");
    EXPECT_EQ(c.ExportPanoramaLeft, nullptr);
    EXPECT_EQ(read_value(app, "ExportU"), "<no section>");

    c.ExportSpeed = 2.5;
    c.ExportFogColor[1] = 0.5;
    level("Room");
    ASSERT_TRUE(scene->save(path("room.wrl")));
    struct Stored {
        const char *name, *text;
    };
    const Stored stored[] = {
        {"ImportCenter", "1"},
        {"ImportHandles", "1"},
        {"ImportScale", "1"},
        {"ImportAppearance", "1"},
        {"ImportMaterial", "0"},
        {"ImportUseExistingMaterials", "0"},
        {"ImportSmooth", "1"},
        {"ExportAppearance", "1"},
        {"ExportNormals", "1"},
        {"ExportUVs", "1"},
        {"ExportFaceUVs", "0"},
        {"ExportSeparate", "0"},
        {"ExportVisible", "1"},
        {"ExportNames", "1"},
        {"ExportColors", "1"},
        {"ExportAnimations", "1"},
        {"ExportConvertAll", "0"},
        {"ExportU", "10"},
        {"ExportV", "10"},
        {"ExportInfo", "This VRML file was exported with nqvrml for Nordquil3D"},
        {"ExportTitle", "nqvrml for Nordquil3D"},
        {"ExportAvatar1", "0.25"},
        {"ExportAvatar2", "1.6"},
        {"ExportAvatar3", "0.75"},
        {"ExportLimit", "0"},
        {"ExportHeadlight", "1"},
        {"ExportSpeed", "2.5"},
        {"ExportType", "0"},
        {"ExportFog", "0"},
        {"ExportFogType", "0"},
        {"ExportFogColorR", "1.000000"},
        {"ExportFogColorG", "0.500000"},
        {"ExportFogColorB", "1.000000"},
        {"ExportFogRange", "0.000000"},
        {"ExportBackground", "0"},
        {"ExportSky", "1"},
        {"ExportGround", "0"},
        {"ExportGroundValues", "10"},
        {"ExportSkyValues", "10"},
        {"ExportPanoramaLeft", "<none>"},
        {"ExportSkyCurve1Points", "<none>"},
    };
    for (const Stored &s : stored) EXPECT_EQ(read_value(app, s.name), s.text) << s.name;
}

// Stored values come back at the next entry; a missing count of the second sky curve leaves it
// empty while the first has its four points.
TEST_F(RegistryTest, StoredValuesAndCurvePointsAreRead)
{
    void *h = NqAppCreateRegistry(app, NqREG_USER, "nqvrml");
    ASSERT_NE(h, nullptr);
    const std::vector<std::pair<std::string, std::string>> values = {
        {"ExportU", "25"},
        {"ImportScale", "2.5"},
        {"ExportTitle", "Hall"},
        {"ExportPanoramaTop", "sky.png"},
        {"ExportFogColorB", "0.25"},
        {"ExportSkyCurve1Points", "4"},
        {"SkyCurve1PointX0", "0"},
        {"SkyCurve1PointY0", "0.1"},
        {"SkyCurve1PointX1", "1"},
        {"SkyCurve1PointY1", "0.2"},
        {"SkyCurve1PointX2", "2"},
        {"SkyCurve1PointY2", "0.3"},
        {"SkyCurve1PointX3", "3"},
        {"SkyCurve1PointY3", "0.4"},
        {"ExportSkyCurve3Points", "1"},
        {"SkyCurve3PointX0", "1.5"},
        {"SkyCurve3PointY0", "0.9"},
        {"ExportGroundCurveType", "3"},
    };
    for (const auto &v : values) ASSERT_TRUE(NqAppWriteRegistryString(app, h, v.first.c_str(), v.second.c_str()));
    NqAppCloseRegistry(app, h);
    ASSERT_EQ(NqLibraryInit(app), 1);
    CVRMLConfiguration &c = config();
    EXPECT_EQ(c.ExportU, 25);
    EXPECT_EQ(c.ImportScale, 2.5);
    EXPECT_STREQ(c.ExportTitle, "Hall");
    EXPECT_STREQ(c.ExportPanoramaTop, "sky.png");
    EXPECT_EQ(c.ExportFogColor[2], 0.25);
    EXPECT_EQ(c.ExportGroundCurveType, 3);
    ASSERT_EQ(c.SkyPoints[0].size(), 4u);
    EXPECT_EQ(c.SkyPoints[0][3].r, 3.0);
    EXPECT_EQ(c.SkyPoints[0][3].s, 0.4);
    EXPECT_TRUE(c.SkyPoints[1].empty());
    ASSERT_EQ(c.SkyPoints[2].size(), 1u);
    EXPECT_EQ(c.SkyPoints[2][0].r, 1.5);
    EXPECT_TRUE(c.GroundPoints[0].empty());
}

// The options model writes the configuration (flags as 0 or 1, texts copied, a NULL text
// ignored) and announces each SET; GET reads the configuration.
TEST_F(RegistryTest, TheModelWritesTheConfiguration)
{
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_VRMLMODEL, NqTAG_END);
    ASSERT_NE(model, nullptr);
    const double scale = 3.0;
    const NqVECTOR fog = {0.1, 0.2, 0.3};
    NqSetAttrs(model, NqVRMLMA_ExportNames, NqIntToWord(5), NqVRMLMA_ImportScale, &scale, NqVRMLMA_ExportTitle,
               "Atrium", NqVRMLMA_ExportInfo, NULL, NqVRMLMA_ExportFogColor, &fog, NqVRMLMA_ExportType, NqIntToWord(3),
               NqTAG_END);
    CVRMLConfiguration &c = config();
    EXPECT_EQ(c.ExportNames, 1);
    EXPECT_EQ(c.ImportScale, 3.0);
    EXPECT_STREQ(c.ExportTitle, "Atrium");
    EXPECT_STREQ(c.ExportInfo, "This VRML file was exported with nqvrml for Nordquil3D");
    EXPECT_EQ(c.ExportFogColor[2], 0.3);
    EXPECT_EQ(c.ExportType, 3);
    NqINT type = 0;
    NqGetAttrs(model, NqVRMLMA_ExportType, &type, NqTAG_END);
    EXPECT_EQ(type, 3);
    NqObjectDelete(model);
}

// Routes name the objects they animate: a SET that switches the animations on switches the
// names on, from whatever sends it; switching the animations off leaves the names.
TEST_F(RegistryTest, TheAnimationsBringTheNamesOnEveryPath)
{
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_VRMLMODEL, NqTAG_END);
    ASSERT_NE(model, nullptr);
    CVRMLConfiguration &c = config();
    c.ExportAnimations = 0;
    c.ExportNames = 0;
    NqSetAttrs(model, NqVRMLMA_ExportAnimations, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(c.ExportNames, 1);
    NqSetAttrs(model, NqVRMLMA_ExportAnimations, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(c.ExportNames, 1);
    NqSetAttrs(model, NqVRMLMA_ExportNames, NqIntToWord(0), NqTAG_END);
    NqSetAttrs(model, NqVRMLMA_ExportAnimations, NqIntToWord(1), NqVRMLMA_ExportNames, NqIntToWord(0), NqTAG_END);
    NqINT names = 0;
    NqGetAttrs(model, NqVRMLMA_ExportNames, &names, NqTAG_END);
    EXPECT_EQ(names, 1) << "one SET of both";
    NqObjectDelete(model);
}

} // namespace vrmlfmt
