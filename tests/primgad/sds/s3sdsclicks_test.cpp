// Every button of the subdivision-surface tool bar, walked from the bar's own packer, clicked as a
// user does on two selected surfaces that hold different values: a press alone writes nothing and
// makes no step; a click that changes a surface's saved record is exactly one undo step, undone
// to every saved record and redone. Replacing the bar after each click sends nothing to a widget
// of the old bar that was deleted.
#include <string>
#include <vector>

#include "nqobj/nqsubdiv.h"
#include "sdsgad/s3subdiv.h"
#include "support/bar_clicks.h"

using namespace stest;

namespace {

// A cube of six quads, moved by `which` along x; the second has its first point raised and its
// second face selected, so that the two hold different values.
NqOBJ *two_cubes(int which)
{
    NqVECTOR points[8];
    for (int i = 0; i < 8; i++)
        points[i] = NqVECTOR{(double)(i & 1) + 2 * which, (double)((i >> 1) & 1), (double)(i >> 2)};
    if (which) points[0].t = -0.5;
    static NqINT corners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    NqSUBDIVFACE faces[6] = {};
    for (int f = 0; f < 6; f++) faces[f].vcount = 4, faces[f].vertexindices = corners[f];
    NqUBYTE selected[6] = {0, (NqUBYTE)which, 0, 0, 0, 0};
    return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(8), NqSUBDIVA_Points, points,
                                   NqSUBDIVA_FaceCount, NqIntToWord(6), NqSUBDIVA_Faces, faces, NqSUBDIVA_SelectedFaces,
                                   selected, NqTAG_END);
}

using SubdivClicks = BarClicks;

TEST_F(SubdivClicks, EveryButtonIsOneUndoStepThatRestoresEveryRecordAndAPressAloneWritesNothing)
{
    ASSERT_TRUE(NqRegisterSubdivisionClass(app));
    const ClickedBar c = {"subdivision", NqRegisterSubDivisionToolGadgetClass, NqCLID_SUBDIVISION,
                          NqCLID_SUBDIVISIONTOOLGADGET, two_cubes};
    ASSERT_TRUE(c.register_bar(app));
    NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(c.object_class), W(c.bar_class), NqTAG_END);
    EXPECT_GT(expect_every_click_one_step(c, false), 0);
}

} // namespace
