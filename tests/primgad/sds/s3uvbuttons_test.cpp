// Every enabled button of the UV-set tool bar, clicked on two selected UV sets of a surface in
// the scene: it changes the scene or says why not (the table of tests/support/button_table.h).
#include "nqobj/nqsdsuvset.h"
#include "nqobj/nqsubdiv.h"
#include "sdsgad/s3sdsuvset.h"
#include "support/button_table.h"

using namespace stest;

namespace {

// The primitive layer of the scene the table shows the bar in (the fixture makes a new one for
// each click).
NqOBJ *const *scene_prims = nullptr;

// A UV set of a unit cube of six quads (the cube lies in the scene, unselected): one UV face for
// each of the cube's first two faces, moved by `which` in U.
NqOBJ *clicked_uvset(int which)
{
    NqVECTOR points[8];
    for (int i = 0; i < 8; i++) points[i] = NqVECTOR{(double)(i & 1), (double)((i >> 1) & 1), (double)(i >> 2)};
    static NqINT corners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    NqSUBDIVFACE faces[6] = {};
    for (int f = 0; f < 6; f++) faces[f].vcount = 4, faces[f].vertexindices = corners[f], faces[f].face_id = f + 1;
    NqOBJ *cube =
        (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(8), NqSUBDIVA_Points, points,
                                NqSUBDIVA_FaceCount, NqIntToWord(6), NqSUBDIVA_Faces, faces, NqTAG_END);
    if (!cube) return nullptr;
    NqSendMsgA(*scene_prims, NqOLAYM_INSERT, cube);
    static NqINT uv_corners[2][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}};
    NqSUBDIVFACE uv_faces[2] = {{4, uv_corners[0], NULL, NULL, NULL, 1}, {4, uv_corners[1], NULL, NULL, NULL, 2}};
    NqVECTOR uvs[8];
    for (int i = 0; i < 8; i++) uvs[i] = NqVECTOR{0.1 * i + 0.05 * which, 0.5 * (i & 1), 0};
    NqOBJ *set = (NqOBJ *)NqObjectCreate(NqCLID_SDSUVSET, NqSDSUVSETA_Parent, cube, NqSUBDIVA_PointCount,
                                         NqIntToWord(8), NqSUBDIVA_Points, uvs, NqSUBDIVA_FaceCount, NqIntToWord(2),
                                         NqSUBDIVA_Faces, uv_faces, NqTAG_END);
    if (set) NqSendMsgA3(set, NqSDSUVSETM_UPDATEFACES, NULL, NULL, NqIntToWord(1));
    return set;
}

TEST_F(EveryButton, AnEnabledUVSetButtonChangesTheSceneOrSaysWhyNot)
{
    ASSERT_TRUE(NqRegisterSubdivisionClass(app) && NqRegisterSDSUVSetClass(app));
    scene_prims = &prims;
    expect_every_button_acts(
        {{"uv set", NqRegisterSDSUVSetToolGadgetClass, NqCLID_SDSUVSET, NqCLID_SDSUVSETTOOLGADGET, clicked_uvset}}, {});
    scene_prims = nullptr;
}

} // namespace
