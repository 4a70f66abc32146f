// The image viewer of the demo: nqdemoshowimg is run as `./nq demo` runs it and its picture of
// the assembled boxes is read back with libpng: the whole grid, each box at its place.
#include <png.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/nqtestdirs.h"
#include "support/nqtesthome.h"

namespace demoshowimg_test {

TEST(DemoShowImage, TheAssembledBoxesAreWrittenAsOnePicture)
{
    NqTestHome home;
    const std::string out = home.path() + "/demo";
    const std::string command = std::string(nqtest::binary_dir()) + "/bin/nqdemoshowimg " + out + " > /dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0);
    FILE *f = fopen((out + "/boxes.png").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, NULL);
    EXPECT_EQ(png_get_image_width(png, info), 232u); // two boxes of 96 and the last column of 40
    EXPECT_EQ(png_get_image_height(png, info), 94u); // one row of 64 and the last of 30
    png_bytepp rows = png_get_rows(png, info);
    // Each box's own blue shows where it was placed: box (x, y) has 60 + 40 x + 90 y.
    const int probes[][3] = {{10, 10, 60}, {100, 10, 100}, {200, 10, 140}, {10, 70, 150}, {231, 93, 230}};
    for (const auto &p : probes) EXPECT_EQ(rows[p[1]][p[0] * 3 + 2], p[2]) << p[0] << "," << p[1];
    png_destroy_read_struct(&png, &info, NULL);
    fclose(f);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out + "/boxes"), {}), 6);
}

} // namespace demoshowimg_test
