// The rasteriser of a scene's wireframe drawing: lines darker than the ground whatever colour
// they were drawn in, strokes that have no place in a picture left out, the drawing fitted
// inside the margin.
#include <gtest/gtest.h>
#include <math.h>

#include <vector>

#include "nqwire/nqscenepicture.h"

namespace {

using nqwire::RgbPicture;
using nqwire::WireStroke;

constexpr int SIZE = 64;
const NqFLOATCOLOR WHITE = {1, 1, 1, 1}, BLACK = {0, 0, 0, 1};

struct Count {
    int ground = 0, darker = 0, other = 0;
    int outside_margin = 0; // pixels not of the ground within 5 pixels of an edge
};

Count count(const RgbPicture &pic)
{
    Count c;
    for (int y = 0; y < pic.height; y++)
        for (int x = 0; x < pic.width; x++) {
            const unsigned char *p = &pic.rgb[((size_t)y * pic.width + x) * 3];
            bool ground = true, darker = true;
            for (int k = 0; k < 3; k++) {
                ground = ground && p[k] == nqwire::PICTURE_GROUND[k];
                darker = darker && p[k] < nqwire::PICTURE_GROUND[k] / 2;
            }
            c.ground += ground;
            c.darker += !ground && darker;
            c.other += !ground && !darker;
            const bool near_edge = x < 5 || y < 5 || x >= pic.width - 5 || y >= pic.height - 5;
            c.outside_margin += !ground && near_edge;
        }
    return c;
}

TEST(ScenePicture, LinesAreDarkAndFittedAndStrokesWithoutAPlaceAreLeftOut)
{
    const NqVECTOR far = {1e6, -3e5, 2e5};
    struct Case {
        const char *what;
        std::vector<WireStroke> strokes;
        bool drawn;
    } cases[] = {
        {"nothing", {}, false},
        {"a white edge", {{{{0, 0, 0}, {1, 0, 0}}, WHITE}}, true},
        {"a black square far away",
         {{{far, {far.r + 5, far.s, far.t}, {far.r + 5, far.s + 5, far.t}, {far.r, far.s + 5, far.t}, far}, BLACK}},
         true},
        {"all in one point", {{{{2, 2, 2}, {2, 2, 2}}, BLACK}}, true},
        {"a stroke of one point", {{{{0, 0, 0}}, BLACK}}, false},
        {"a stroke through infinity", {{{{0, 0, 0}, {INFINITY, 0, 0}}, BLACK}}, false},
        {"a stroke through nothing", {{{{0, 0, 0}, {NAN, 1, 0}}, BLACK}}, false},
    };
    for (const Case &c : cases) {
        const RgbPicture pic = nqwire::rasterise(c.strokes, SIZE, SIZE);
        ASSERT_EQ(pic.width, SIZE) << c.what;
        ASSERT_EQ(pic.height, SIZE) << c.what;
        ASSERT_EQ(pic.rgb.size(), (size_t)SIZE * SIZE * 3) << c.what;
        const Count n = count(pic);
        EXPECT_EQ(n.other, 0) << c.what;
        EXPECT_EQ(n.outside_margin, 0) << c.what;
        if (c.drawn)
            EXPECT_GT(n.darker, 0) << c.what;
        else
            EXPECT_EQ(n.ground, SIZE * SIZE) << c.what;
    }
}

TEST(ScenePicture, ALongLineIsDrawnWithoutGaps)
{
    // A line along x seen from the three-quarter view runs across the picture: every column
    // between its ends has a dark pixel.
    const RgbPicture pic = nqwire::rasterise({{{{0, 0, 0}, {1, 0, 0}}, BLACK}}, SIZE, SIZE);
    int first = -1, last = -1, columns = 0;
    for (int x = 0; x < SIZE; x++) {
        bool dark = false;
        for (int y = 0; y < SIZE; y++) dark = dark || pic.rgb[((size_t)y * SIZE + x) * 3] < 100;
        if (!dark) continue;
        if (first < 0) first = x;
        last = x;
        columns++;
    }
    ASSERT_GE(first, 0);
    EXPECT_GT(last - first, SIZE / 2); // fitted: it spans most of the picture
    EXPECT_EQ(columns, last - first + 1);
}

} // namespace
