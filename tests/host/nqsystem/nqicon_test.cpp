// The icon class keeps its picture; one made with the XPM format is refused unless the picture
// is an image of the icon's size with one character a pixel of its colours.
#include <gtest/gtest.h>

#include "nqsystem/nqicon.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqoops.h"
#include "support/app_fixture.h"

namespace {

class IconTest : public AppFixture {};

const char *const good_xpm[] = {"3 2 2 1", "  c black", ". c none", " . ", "..."};
const char *const wide_row_xpm[] = {"3 2 2 1", "  c black", ". c none", " .  ", "..."};
const char *const foreign_colour_xpm[] = {"3 2 2 1", "  c black", ". c none", " X ", "..."};
const char *const wrong_size_xpm[] = {"4 2 2 1", "  c black", ". c none", " . ", "..."};
const char *const two_per_pixel_xpm[] = {"3 2 2 2", "  c black", ". c none", " . ", "..."};
const char *const no_header_xpm[] = {"picture", "  c black", ". c none", " . ", "..."};
const char *const bad_colour_line_xpm[] = {"3 2 2 1", "  black", ". c none", " . ", "..."};

TEST_F(IconTest, AnXpmPictureMustFitTheIcon)
{
    ASSERT_TRUE(NqRegisterSystemClasses(app));
    const struct {
        const char *const *xpm;
        bool made;
    } cases[] = {
        {good_xpm, true},           {wide_row_xpm, false},  {foreign_colour_xpm, false}, {wrong_size_xpm, false},
        {two_per_pixel_xpm, false}, {no_header_xpm, false}, {bad_colour_line_xpm, false}};
    for (const auto &c : cases) {
        const void *const pair[] = {"test/picture", c.xpm};
        NqOBJ *icon =
            (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, pair, NqICONA_Width, nqw(3), NqICONA_Height, nqw(2),
                                    NqICONA_Depth, nqw(8), NqICONA_Format, nqw(NqICONF_XPM), NqTAG_END);
        EXPECT_EQ(icon != nullptr, c.made) << c.xpm[0] << " / " << c.xpm[3];
        if (icon) NqObjectDelete(icon);
    }
    // Without the format the data is kept as it is given.
    int raw = 7;
    NqOBJ *icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, &raw, NqICONA_Width, nqw(3), NqTAG_END);
    ASSERT_NE(icon, nullptr);
    NqObjectDelete(icon);
}

} // namespace
