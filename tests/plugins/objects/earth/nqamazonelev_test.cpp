// The elevation tile: terrarium colours decoded into metres, RGB and RGBA alike, layouts it
// cannot decode and names it does not take refused; opened by the image loader. And the
// plug-in's entry in a host without its libraries, and the projection stub.
#include <dlfcn.h>

#include <vector>

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "plugins/objects/earth/earth_fixture.h"
#include "support/png_bytes.h"

namespace {

// Checks elevation tiles by writing small PNG files into the test home, opening them by name and
// comparing the heights read back with values computed from the same colour table, kColours. That
// table feeds both the image samples and the expected metres, so a change to it moves both sides
// together. The later tests run on a second fixture that leaves the host libraries out, reach the
// plug-in's exported functions by name and check which classes exist. A last test confirms that
// the full host also has the geoid.
class ElevationTest : public EarthTest {
  protected:
    // The extension in `name` matters: the same bytes are accepted as .avs and refused as .png.
    std::string file(const std::string &name, const std::string &bytes)
    {
        const std::string path = home.path() + "/" + name;
        nqtest::write_bytes(path, bytes);
        return path;
    }
    // Gives null when the class refuses the file; otherwise the caller deletes the tile.
    static NqOBJ *open_tile(const std::string &path)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_AMAZONELEVATION, NqDTFA_FileName, path.c_str(), NqTAG_END);
    }
    // Every row's heights, read as the renderer reads them.
    static std::vector<double> heights(NqOBJ *tile)
    {
        NqINT w = 0, h = 0;
        NqGetAttrs(tile, NqDTYPEA_Width, &w, NqDTYPEA_Height, &h, NqTAG_END);
        std::vector<double> all;
        // Rows are read between BEGIN and END. A refused BEGIN or a failed row gives an empty
        // vector, which cannot equal the eight expected heights.
        if (!NqSendMsgA3(tile, NqDTYPEM_BEGIN, NULL, NULL, NULL)) return all;
        // One double per pixel, as the tile has a single channel: a 4 x 2 tile fills this
        // four-value row twice.
        std::vector<double> row((size_t)w);
        for (int y = 0; y < h; y++) {
            if (!NqSendMsgA3(tile, NqDTYPEM_GETROWRAW, nqw(y), NULL, row.data())) return {};
            all.insert(all.end(), row.begin(), row.end());
        }
        NqSendMsgA3(tile, NqDTYPEM_END, NULL, NULL, NULL);
        return all;
    }
};

// The colours of a 4 x 2 tile and their heights: R x 256 + G + B / 256 - 32768.
const std::vector<std::vector<unsigned>> kColours = {{128, 0, 0},   {127, 255, 128}, {0, 0, 0},     {255, 255, 255},
                                                     {130, 16, 64}, {1, 2, 3},       {128, 1, 128}, {200, 100, 50}};
// Flattens the table pixel by pixel: 24 samples for RGB, 32 for RGBA. The alpha of 77 must leave
// the heights unchanged, since both layouts are compared with the same list.
std::vector<unsigned> samples(int channels)
{
    std::vector<unsigned> s;
    for (auto &c : kColours) {
        s.insert(s.end(), c.begin(), c.end());
        if (channels == 4) s.push_back(77);
    }
    return s;
}

TEST_F(ElevationTest, TerrariumColoursDecodeIntoMetres)
{
    std::vector<double> want;
    // For {127, 255, 128} this is 32512 + 255 + 0.5 - 32768 = -0.5. Dividing by 256 is exact in a
    // double, so the heights can be compared for equality without a tolerance.
    for (auto &c : kColours) want.push_back(c[0] * 256.0 + c[1] + c[2] / 256.0 - 32768);
    // These literals pin the formula itself, which the loop above would otherwise only compare
    // with the decoder.
    EXPECT_EQ(want[0], 0);
    EXPECT_EQ(want[1], -0.5);
    EXPECT_EQ(want[2], -32768);
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        NqOBJ *tile = open_tile(
            file("t" + std::to_string(channels) + "_elev.avs", nqtest::png_bytes(4, 2, channels, samples(channels))));
        ASSERT_NE(tile, nullptr);
        NqINT sub = 0, type = 0, w = 0, h = 0;
        NqGetAttrs(tile, NqDTYPEA_SubCount, &sub, NqDTYPEA_ChannelType, &type, NqDTYPEA_Width, &w, NqDTYPEA_Height, &h,
                   NqTAG_END);
        EXPECT_EQ(sub, 1);
        EXPECT_EQ(type, 2);
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(heights(tile), want);
        // Single pixels are answered without effect; a copy reads the same rows.
        EXPECT_EQ(NqSendMsgA3(tile, NqDTYPEM_GETPIXEL, NULL, NULL, NULL), tile);
        NqOBJ *copy = (NqOBJ *)NqSendMsgA3(tile, NqRM_COPY, NULL, NULL, NULL);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(heights(copy), want);
        NqObjectDelete(copy);
        NqObjectDelete(tile);
    }
}

TEST_F(ElevationTest, LayoutsAndNamesItCannotReadAreRefused)
{
    const std::string rgb = nqtest::png_bytes(4, 2, 3, samples(3));
    std::vector<unsigned> wide;
    // Multiplying by 257 stretches 8 bits to 16 (255 becomes 65535), so this image differs from a
    // readable RGBA tile only in its depth.
    for (unsigned v : samples(4)) wide.push_back(v * 257);
    std::vector<unsigned> gray(8, 128);
    struct Case {
        std::string name, bytes, report;
    };
    // An empty report means that only the refusal is checked, not an error text. The cut file
    // loses its 12-byte end chunk and the 8 bytes before it, while its signature and header stay
    // intact.
    const std::vector<Case> cases = {
        {"x_elev.png", rgb, ""},                                                      // not an .avs
        {"wide_elev.avs", nqtest::png_bytes(4, 2, 4, wide, 16), "8-bit RGB or RGBA"}, // 16-bit RGBA
        {"gray_elev.avs", nqtest::png_bytes(4, 2, 1, gray), "8-bit RGB or RGBA"},
        {"cut_elev.avs", rgb.substr(0, rgb.size() - 20), "PNG file"},
        {"none_elev.avs", "not an image at all", "is no PNG image"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases expect the same text, so an earlier report must not satisfy a later case.
        clearErrors();
        EXPECT_EQ(open_tile(file(c.name, c.bytes)), nullptr);
        if (!c.report.empty()) {
            EXPECT_TRUE(reported(c.report));
        }
    }
    EXPECT_EQ(open_tile(home.path() + "/missing_elev.avs"), nullptr);
    // The bytes of the first case under an .avs name: this opens, so the name alone caused that
    // refusal.
    NqOBJ *tile = open_tile(file("x_elev.avs", rgb));
    ASSERT_NE(tile, nullptr);
    NqObjectDelete(tile);
}

// The renderer opens a displacement map through the image loader: an .avs file is a tile of
// heights, and a PNG file stays an image.
TEST_F(ElevationTest, TheImageLoaderOpensElevationTiles)
{
    const std::string avs = file("y_elev.avs", nqtest::png_bytes(4, 2, 3, samples(3)));
    NqOBJ *tile = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, avs.c_str(), NqTAG_END);
    ASSERT_NE(tile, nullptr);
    // The loader hands back an object of another class than the one asked for, chosen here by the
    // extension.
    EXPECT_TRUE(NqObjectIsOfKind(tile, NqCLID_AMAZONELEVATION));
    EXPECT_EQ(heights(tile).size(), 8u);
    NqObjectDelete(tile);
    const std::string png = file("y.png", nqtest::png_bytes(4, 2, 3, samples(3)));
    NqOBJ *image = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, png.c_str(), NqTAG_END);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(NqObjectIsOfKind(image, NqCLID_AMAZONELEVATION));
    NqObjectDelete(image);
}

// A host without primitives, property windows, tools, control bars, selection, tool-bar windows
// or asynchronous drawing.
class EarthEntryTest : public EarthTest {
  protected:
    // EarthTest::SetUp asks this before it registers the host libraries and opens the PNG plug-in;
    // the earth plug-in is opened either way.
    bool with_host() const override { return false; }
    void *symbol(const char *name)
    {
        // RTLD_NOLOAD finds only a library already in the process, so the symbols belong to the
        // plug-in that SetUp opened.
        void *plugin = dlopen((std::string(nqtest::plugin_dir()) + "/libnqearth.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        return plugin ? dlsym(plugin, name) : nullptr;
    }
};

TEST_F(EarthEntryTest, ABareHostGetsTheElevationTilesAndTheServices)
{
    // Confirms the premise first: with any of these classes present, the missing geoid below would
    // prove nothing about a bare host.
    for (NqCLID host : {140u, 225u, 187u, 1314u, 19u, 1380u, 83u}) EXPECT_EQ(NqClassFind(host), nullptr) << host;
    EXPECT_EQ(NqClassFind(NqCLID_GEOID), nullptr);
    for (NqCLID c : {NqCLID_AMAZONELEVATION, NqCLID_SRVMAP, NqCLID_SRVGOOGLE, NqCLID_SRVOSM, NqCLID_SRVMML,
                     NqCLID_SRVAMAZONAVS, NqCLID_TRANSFER})
        EXPECT_NE(NqClassFind(c), nullptr) << c;
    auto service = (NqCLID(*)(int))symbol("NqEarthServiceClass");
    ASSERT_NE(service, nullptr);
    const NqCLID order[] = {NqCLID_SRVGOOGLE, NqCLID_SRVOSM, NqCLID_SRVMML, NqCLID_SRVAMAZONAVS, 0};
    // The fifth index reads the closing 0, so a caller can count up until it meets 0; a negative
    // index gives 0 as well.
    for (int i = 0; i < 5; i++) EXPECT_EQ(service(i), order[i]) << i;
    EXPECT_EQ(service(-1), 0u);
    auto library_free = (int (*)(NqAPP *))symbol("NqLibraryFree");
    ASSERT_NE(library_free, nullptr);
    EXPECT_EQ(library_free(app), 1);
}

TEST_F(EarthEntryTest, TheProjectionStubKeepsPositions)
{
    auto register_proj = (int (*)(NqAPP *))symbol("NqRegisterProjClass");
    ASSERT_NE(register_proj, nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_PROJ), nullptr); // nothing registers it
    EXPECT_EQ(register_proj(app), 1);
    // Registering a second time must succeed too.
    EXPECT_EQ(register_proj(app), 1);
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PROJ, NqTAG_END);
    ASSERT_NE(p, nullptr);
    NqINT v = 0;
    NqGetAttrs(p, NqPROJA_Parameter, &v, NqTAG_END);
    EXPECT_EQ(v, 35);
    // 7 differs from the default of 35, so a copy or an assignment that dropped the parameter
    // would show.
    NqOBJ *q = (NqOBJ *)NqObjectCreate(NqCLID_PROJ, NqPROJA_Parameter, nqw(7), NqTAG_END);
    NqGetAttrs(q, NqPROJA_Parameter, &v, NqTAG_END);
    EXPECT_EQ(v, 7);
    NqOBJ *c = (NqOBJ *)NqSendMsgA3(q, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(c, nullptr);
    NqGetAttrs(c, NqPROJA_Parameter, &v, NqTAG_END);
    EXPECT_EQ(v, 7);
    NqSendMsgA3(p, NqRM_ASSIGN, NULL, NULL, q);
    NqGetAttrs(p, NqPROJA_Parameter, &v, NqTAG_END);
    EXPECT_EQ(v, 7);
    NqVECTOR in = {1, 2, 3}, out = {0, 0, 0};
    for (int m : {NqPROJM_PROJECT, NqPROJM_UNPROJECT}) {
        // Cleared for each direction, so the second cannot pass on the first one's result.
        out = NqVECTOR{0, 0, 0};
        EXPECT_EQ(NqSendMsgA3(p, m, &in, NULL, &out), &out);
        EXPECT_NEAR3(out, in, 0);
    }
    for (NqOBJ *o : {p, q, c}) NqObjectDelete(o);
}

// The counterpart of the bare host: with the host libraries registered, the same entry adds the
// geoid as well.
TEST_F(EarthTest, AFullHostGetsTheGeoidToo)
{
    EXPECT_NE(NqClassFind(NqCLID_GEOID), nullptr);
    EXPECT_NE(NqClassFind(NqCLID_AMAZONELEVATION), nullptr);
    EXPECT_NE(NqClassFind(NqCLID_SRVAMAZONAVS), nullptr);
}

} // namespace
