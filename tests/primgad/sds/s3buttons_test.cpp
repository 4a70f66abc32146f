// Every enabled button of the subdivision-surface tool bar, clicked on two selected surfaces:
// it changes the scene or says why not (the table of tests/support/button_table.h).
#include "nqobj/nqsubdiv.h"
#include "sdsgad/s3subdiv.h"
#include "support/button_table.h"

using namespace stest;

namespace {

// A unit cube of six quads, moved by `which` along x.
NqOBJ *clicked_cube(int which)
{
    NqVECTOR points[8];
    for (int i = 0; i < 8; i++)
        points[i] = NqVECTOR{(double)(i & 1) + 2 * which, (double)((i >> 1) & 1), (double)(i >> 2)};
    static NqINT corners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    NqSUBDIVFACE faces[6] = {};
    for (int f = 0; f < 6; f++) faces[f].vcount = 4, faces[f].vertexindices = corners[f];
    return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(8), NqSUBDIVA_Points, points,
                                   NqSUBDIVA_FaceCount, NqIntToWord(6), NqSUBDIVA_Faces, faces, NqTAG_END);
}

TEST_F(EveryButton, AnEnabledSubdivisionButtonChangesTheSceneOrSaysWhyNot)
{
    ASSERT_TRUE(NqRegisterSubdivisionClass(app));
    expect_every_button_acts({{"subdivision", NqRegisterSubDivisionToolGadgetClass, NqCLID_SUBDIVISION,
                               NqCLID_SUBDIVISIONTOOLGADGET, clicked_cube}},
                             {});
}

} // namespace
