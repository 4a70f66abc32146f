// The house of the demo: nqdemohouse is run as `./nq demo` runs it, the scene it saved is
// loaded back with the host's filer and the building plug-in, and the thumbnailer turns the
// scene's thumbnail into a picture.
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqroof.h"
#include "support/wall_fixture.h"
#include "support/nqtestdirs.h"

namespace {

namespace fs = std::filesystem;

const std::string BIN = std::string(nqtest::binary_dir()) + "/bin/";

std::string read_text(const std::string &path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The objects of the building that carry the target id.
std::vector<NqOBJ *> parts(NqOBJ *building, NqINT target)
{
    std::vector<NqOBJ *> found;
    for (NqOBJ *c : children(building))
        if (get_int(c, NqBBASA_TargetID) == target) found.push_back(c);
    return found;
}

std::vector<NqOBJ *> of_kind(const std::vector<NqOBJ *> &objects, NqCLID clid)
{
    std::vector<NqOBJ *> found;
    for (NqOBJ *o : objects)
        if (NqObjectIsOfKind(o, clid)) found.push_back(o);
    return found;
}

class DemoHouseTest : public WallFixture {
  protected:
    std::string log_;

    void SetUp() override
    {
        WallFixture::SetUp();
        ASSERT_TRUE(NqRegisterCodeClasses(app));
    }

    std::string path(const std::string &name) const { return home.path() + "/" + name; }

    // Runs a program of the build with the arguments; its exit status, its error output in log_.
    int run(const std::string &program, const std::string &args)
    {
        const std::string log = path(program + ".log");
        const int status = system((BIN + program + " " + args + " >/dev/null 2>" + log).c_str());
        log_ = read_text(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

} // namespace

// The saved scene holds one building with its sub-wall, the hole cut into it, its roof and its
// room, and its thumbnail is a picture with the house's lines on the light ground.
TEST_F(DemoHouseTest, TheSavedHouseHoldsItsPartsAndItsPicture)
{
    const std::string scene_path = path("house.nqd");
    ASSERT_EQ(run("nqdemohouse", scene_path), 0) << log_;

    NqOBJ *scene = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
    ASSERT_NE(filer, nullptr);
    const bool loaded = NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, scene_path.c_str(), NqTAG_END) != nullptr;
    NqObjectDelete(filer);
    ASSERT_TRUE(loaded);

    const std::vector<NqOBJ *> buildings = of_kind(children(scene), NqCLID_WALL);
    ASSERT_EQ(buildings.size(), 1u);
    NqOBJ *building = buildings[0];
    const std::vector<NqOBJ *> definitions = parts(building, NqWTC_WALLCURVES);
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_EQ(of_kind(children(definitions[0]), NqCLID_SUBWALL).size(), 1u);
    const std::vector<NqOBJ *> holes = parts(building, NqWTC_HOLES);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(parts(holes[0], NqBBC_HOLE).size(), 1u);
    EXPECT_EQ(of_kind(parts(building, NqWTC_ROOF), NqCLID_ROOF).size(), 1u);
    EXPECT_EQ(of_kind(children(building), NqCLID_ROOM).size(), 1u);

    const std::string picture = path("house.png");
    ASSERT_EQ(run("thumbnailer", scene_path + " " + picture), 0) << log_;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, picture.c_str()));
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    int dark = 0, light = 0;
    for (png_byte p : pixels) (p < 128 ? dark : light)++;
    EXPECT_GT(dark, 0) << "the picture shows nothing";
    EXPECT_GT(light, dark);
    // The top of the picture is the roof's ridge, drawn across the middle above the walls' tops
    // (without the roof it is the back corner of the walls, to one side).
    const int w = (int)image.width, h = (int)image.height;
    int top = -1, left = w, right = -1;
    for (int y = 0; y < h && (top < 0 || y < top + 3); y++)
        for (int x = 0; x < w; x++)
            if (pixels[(size_t)y * w + x] < 128) {
                if (top < 0) top = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_LT(left, w / 2) << "the ridge";
    EXPECT_GT(right, w / 2) << "the ridge";
}

// The house is built without a reported error: no undefined method or attribute, no error line.
TEST_F(DemoHouseTest, TheHouseIsBuiltWithoutAnErrorLine)
{
    const std::string log = path("quiet.log");
    ASSERT_EQ(system((BIN + "nqdemohouse " + path("quiet.nqd") + " >" + log + " 2>&1").c_str()), 0);
    const std::string text = read_text(log);
    for (const char *word : {"Undefined", "rror", "nqroot.cpp"}) EXPECT_EQ(text.find(word), std::string::npos) << text;
}

// A step that fails ends the program with status 1, a message naming the step, and no scene.
TEST_F(DemoHouseTest, AFailedStepIsNamedAndLeavesNoScene)
{
    fs::create_directories(path("no-plugins"));
    const struct {
        const char *what;
        std::string args, scene, step;
    } cases[] = {
        {"a plug-in folder without the building plug-in", "-plugins " + path("no-plugins") + " " + path("a.nqd"),
         path("a.nqd"), "loading the building plug-in"},
        {"a scene in a folder that does not exist", path("missing/b.nqd"), path("missing/b.nqd"), "saving the scene"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run("nqdemohouse", c.args), 1);
        EXPECT_NE(log_.find("nqdemohouse: " + c.step), std::string::npos) << log_;
        EXPECT_FALSE(fs::exists(c.scene));
    }
    EXPECT_EQ(run("nqdemohouse", ""), 2) << "a scene must be named";
}
