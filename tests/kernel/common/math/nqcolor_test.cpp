// Hue conversion of the primaries and secondaries, out-of-range hues, and the
// colour class (646) with its attribute and object records.
#include "support/file_fixture.h"
#include "math_testutil.h"
#include "oops/nqpersist.h"

using namespace mathtest;

// Pins the HSL conversions and the colour class, mostly by round trips. The first test converts
// known colours with NqRgbToHsl and back with NqHslToRgb, then black and grey, which have no hue;
// the second feeds NqHslToRgb hues beyond one turn and a NaN. The class tests register the class
// first, then pass a colour through attributes and through a file that is written, closed and
// loaded again.
TEST(MathColor, HueTableOfPrimariesAndSecondaries)
{
    // Hue is a fraction of a turn, and red is expected as 1, not 0. Orange (1, 0.5, 0) lies
    // halfway from red to yellow at 1/6, hence 1/12.
    struct Case {
        double r, g, b, hue;
    } cases[] = {
        {1, 0, 0, 1.0},     {1, 1, 0, 1.0 / 6}, {0, 1, 0, 1.0 / 3},    {0, 1, 1, 0.5},
        {0, 0, 1, 2.0 / 3}, {1, 0, 1, 5.0 / 6}, {1, 0.5, 0, 1.0 / 12}, {0.5, 1, 0, 0.25},
    };
    for (const Case &c : cases) {
        const double rgb[3] = {c.r, c.g, c.b};
        NqVECTOR hsl;
        EXPECT_EQ(NqRgbToHsl(&hsl, rgb), 1);
        EXPECT_NEAR(hsl.r, c.hue, 1e-12) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(hsl.s, 1, 1e-12);
        EXPECT_NEAR(hsl.t, 1, 1e-12);
        double back[3];
        NqHslToRgb(back, &hsl);
        EXPECT_TRUE(Near(Vec(back[0], back[1], back[2]), Vec(c.r, c.g, c.b), 1e-12)) << c.hue;
    }
    // A dimmed, desaturated colour comes back too.
    const double pastel[3] = {0.6, 0.45, 0.3};
    NqVECTOR hsl;
    NqRgbToHsl(&hsl, pastel);
    // The level is the largest channel, here 0.6, not the mean of the extremes, 0.45.
    EXPECT_NEAR(hsl.t, 0.6, 1e-12);
    double back[3];
    NqHslToRgb(back, &hsl);
    EXPECT_TRUE(Near(Vec(back[0], back[1], back[2]), Vec(0.6, 0.45, 0.3), 1e-12));

    const double black[3] = {0, 0, 0}, grey[3] = {0.5, 0.5, 0.5};
    // A return of 0 marks a colour without hue. Black is expected with saturation 1, grey with
    // saturation 0.
    EXPECT_EQ(NqRgbToHsl(&hsl, black), 0);
    EXPECT_TRUE(Near(hsl, Vec(0, 1, 0), 0));
    EXPECT_EQ(NqRgbToHsl(&hsl, grey), 0);
    EXPECT_TRUE(Near(hsl, Vec(0, 0, 0.5), 1e-12));
    const NqVECTOR flat = Vec(0.3, 0, 0.7); // saturation 0: every channel is the level
    NqHslToRgb(back, &flat);
    EXPECT_TRUE(Near(Vec(back[0], back[1], back[2]), Vec(0.7, 0.7, 0.7), 1e-12));
}

TEST(MathColor, HueOutsideOneTurnWraps)
{
    for (double hue : {-0.25, -1.0 / 3, -2.9, 1.2, 7.0 / 6, 5.5}) {
        // hue - floor(hue) lies in [0, 1): -0.25 becomes 0.75, -2.9 becomes 0.1 and 5.5 becomes
        // 0.5.
        const NqVECTOR h = Vec(hue, 0.8, 0.9), wrapped = Vec(hue - std::floor(hue), 0.8, 0.9);
        double got[3], expect[3];
        NqHslToRgb(got, &h);
        NqHslToRgb(expect, &wrapped);
        for (int k = 0; k < 3; k++) {
            EXPECT_NEAR(got[k], expect[k], 1e-9) << hue;
            EXPECT_GE(got[k], 0.9 * 0.2 - 1e-12) << hue; // (c s + 1 - s) l with c in [0, 1]
            EXPECT_LE(got[k], 0.9 + 1e-12) << hue;
        }
    }
    // A NaN hue must still give a defined colour, exactly red.
    const NqVECTOR nanHue = Vec(std::nan(""), 1, 1);
    double rgb[3];
    NqHslToRgb(rgb, &nanHue);
    EXPECT_TRUE(Near(Vec(rgb[0], rgb[1], rgb[2]), Vec(1, 0, 0), 0));
}

class MathColorClass : public KernelFileTest {};

TEST_F(MathColorClass, AttributeRoundTripAndSingleRegistration)
{
    ASSERT_EQ(NqRegisterColorClass(&app), 1);
    NqCLASS *cl = NqClassFind(NqCLID_COLOR);
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(NqRegisterColorClass(&app), 1);
    EXPECT_EQ(NqClassFind(NqCLID_COLOR), cl); // not registered again
    EXPECT_STREQ(cl->object.name, "nqcolor");

    NqFLOATCOLOR in = {0.1, 0.2, 0.3, 1}, out = {};
    NqOBJ *c = NqObjectCreate(NqCLID_COLOR, NqCOLA_Color, &in, NqTAG_END);
    ASSERT_NE(c, nullptr);
    NqGetAttrs(c, NqCOLA_Color, &out, NqTAG_END);
    // Compared bit by bit: the value is copied, not computed, so no tolerance is due.
    EXPECT_EQ(memcmp(&in, &out, sizeof in), 0);
    const NqFLOATCOLOR other = {0.9, 0.8, 0.7, 0.5};
    NqSetAttrs(c, NqCOLA_Color, &other, NqRA_Name, "swatch", NqTAG_END);
    NqGetAttrs(c, NqCOLA_Color, &out, NqTAG_END);
    EXPECT_EQ(memcmp(&other, &out, sizeof out), 0);
    EXPECT_STREQ(((NqOBJECT *)c)->name, "swatch"); // other tags reach the root
    NqObjectDelete(c);
}

TEST_F(MathColorClass, ObjectRecordKeepsTheColour)
{
    ASSERT_EQ(NqRegisterColorClass(&app), 1);
    const NqFLOATCOLOR in = {0.25, 0.5, 0.75, 0.125};
    NqOBJ *c = NqObjectCreate(NqCLID_COLOR, NqCOLA_Color, &in, NqTAG_END);
    ASSERT_NE(c, nullptr);
    NqOBJ *w = openFile(path("colour.rec"), "wb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(NqObjectSave(c, NqRA_FileObject, w, NqTAG_END), nqword(1));
    // The writer is deleted before the path is reopened, so the reader does not meet a file still
    // being written.
    NqObjectDelete(w);
    NqObjectDelete(c);

    NqOBJ *r = openFile(path("colour.rec"), "rb");
    ASSERT_NE(r, nullptr);
    NqOBJ *back = static_cast<NqOBJ *>(NqObjectLoad(nullptr, NqRA_FileObject, r, NqTAG_END));
    // Deleted before the checks, so the loaded colour has to stand without its file, and a failed
    // load does not leak the reader.
    NqObjectDelete(r);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(NqCL_ID(back), NqCLID_COLOR);
    NqFLOATCOLOR out = {};
    NqGetAttrs(back, NqCOLA_Color, &out, NqTAG_END);
    EXPECT_EQ(memcmp(&in, &out, sizeof out), 0);
    NqObjectDelete(back);
}
