// The rectangle mask beside the box mask of the host's render library.
#include "nqraytr/nqrender.h"
#include <gtest/gtest.h>

TEST(RectMidMask, CornersInTheOrderOfTheBoxMask)
{
    // The box's first four corners lie on its minus-w face: the rectangle moved by -w.
    const NqVECTOR mid = {1, 2, 3}, u = {1, 0, 0}, v = {0, 2, 1}, w = {0, 0, 5};
    NqVECTOR rect[4], box[8];
    NqRectMidMask(&mid, &u, &v, rect);
    NqBoxMidMask(&mid, &u, &v, &w, box);
    for (int i = 0; i < 4; i++) {
        EXPECT_DOUBLE_EQ(rect[i].r, box[i].r) << i;
        EXPECT_DOUBLE_EQ(rect[i].s, box[i].s) << i;
        EXPECT_DOUBLE_EQ(rect[i].t, box[i].t + 5) << i;
    }
    EXPECT_DOUBLE_EQ(rect[0].r, 0); // mid - u - v first
    EXPECT_DOUBLE_EQ(rect[0].s, 0);
    EXPECT_DOUBLE_EQ(rect[3].t, 4); // mid + u + v last
}
