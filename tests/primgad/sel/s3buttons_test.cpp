// Every enabled button of every tool bar of this library, walked from the bar's own packer (so a
// new button is covered the day it is added), clicked on a selection of the bar's class: the
// click changes the scene (an undo step, an object, the selection or a started interactor) or
// says why not (an error or an information line). No enabled button does nothing silently.
#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqinfo.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqgroup.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqtriset.h"
#include "nqobj/nqtrimnurbs.h"
#include "nqwin/nqwinstandin.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqforces.h"
#include "nqobj/nqlight.h"
#include "selgad/s3analytic.h"
#include "selgad/s3camera.h"
#include "selgad/s3constructor.h"
#include "selgad/s3forces.h"
#include "selgad/s3lights.h"
#include "selgad/s3group.h"
#include "selgad/s3level.h"
#include "selgad/s3numesh.h"
#include "selgad/s3nurbs.h"
#include "selgad/s3polygon.h"
#include "selgad/s3triset.h"
#include "selgad/s3trmnrb.h"
#include "support/button_table.h"

using namespace stest;

namespace {

using Maker = NqOBJ *(*)(int which);

NqOBJ *clicked_curve(int which)
{
    std::vector<NqVECTOR> pts;
    for (int i = 0; i < 4; i++) pts.push_back(NqVECTOR{(double)i + which, (double)(i % 2), 0});
    return (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord(4), NqNUA_Order, NqIntToWord(3),
                                   NqNUA_Points3, pts.data(), NqTAG_END);
}

NqOBJ *clicked_mesh(int which)
{
    std::vector<NqVECTOR4> pts;
    for (int v = 0; v < 4; v++)
        for (int u = 0; u < 4; u++) pts.push_back(NqVECTOR4{(double)u + 4 * which, (double)v, (double)(u * v % 2), 1});
    return (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(4), NqNUMA_CountV, NqIntToWord(4),
                                   NqNUMA_OrderU, NqIntToWord(3), NqNUMA_OrderV, NqIntToWord(3), NqNUMA_Points,
                                   pts.data(), NqTAG_END);
}

NqOBJ *clicked_triset(int which)
{
    NqVECTOR pts[] = {{0, 0, (double)which}, {1, 0, 0}, {0, 1, 0}};
    NqTRISETFACE face = {{0, 1, 2}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}};
    return (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(3), NqTRISA_Points, pts,
                                   NqTRISA_FaceCount, NqIntToWord(1), NqTRISA_Faces, &face, NqTAG_END);
}

const std::vector<ClickedBar> clicked_bars = {
    {"nurbs", NqRegisterNurbsToolGadgetClass, NqCLID_NURBS, NqCLID_NURBSTOOLGADGET, clicked_curve},
    {"numesh", NqRegisterNurbsMeshToolGadgetClass, NqCLID_NUMESH, NqCLID_NURBSMESHTOOLGADGET, clicked_mesh},
    {"polygon", NqRegisterPolygonToolGadgetClass, NqCLID_POLYGON, NqCLID_POLYGONTOOLGADGET, nullptr},
    {"triset", NqRegisterTrisetToolGadgetClass, NqCLID_TRISET, NqCLID_TRISETTOOLGADGET, clicked_triset},
    {"trimnurbs", NqRegisterTrimNurbsToolGadgetClass, NqCLID_TRIMNURBS, NqCLID_TRIMNURBSTOOLGADGET, nullptr},
    {"level", NqRegisterLevelToolGadgetClass, NqCLID_LEVEL, NqCLID_LEVELTOOLGADGET, nullptr},
    {"cube", NqRegisterCubeToolGadgetClass, NqCLID_CUBE, NqCLID_CUBETOOLGADGET, nullptr},
    {"sphere", NqRegisterSphereToolGadgetClass, NqCLID_SPHERE, NqCLID_SPHERETOOLGADGET, nullptr},
    {"constructor", NqRegisterConstructorToolGadgetClass, NqCLID_CONSTRUCTOR, NqCLID_CONSTRUCTORTOOLGADGET, nullptr},
    {"camera", NqRegisterCameraToolGadgetClass, NqCLID_CAMERA, NqCLID_CAMERATOOLGADGET, nullptr},
    {"point light", NqRegisterPointLightToolGadgetClass, NqCLID_LIGHTPOINT, NqCLID_POINTLIGHTTOOLGADGET, nullptr},
    {"spot light", NqRegisterSpotLightToolGadgetClass, NqCLID_SPOTLIGHT, NqCLID_SPOTLIGHTTOOLGADGET, nullptr},
    {"distant light", NqRegisterDistantLightToolGadgetClass, NqCLID_DISTANTLIGHT, NqCLID_DISTANTLIGHTTOOLGADGET,
     nullptr},
    {"gravity", NqRegisterGravityToolGadgetClass, NqCLID_DISTANTGRAVITY, NqCLID_GRAVITYTOOLGADGET, nullptr},
    {"fan", NqRegisterFanToolGadgetClass, NqCLID_FAN, NqCLID_FANTOOLGADGET, nullptr},
};

// The buttons that still do nothing on these selections; a listed button that starts acting or
// reporting fails the test.
const std::vector<Silent> still_silent = {};

TEST_F(EveryButton, AnEnabledButtonChangesTheSceneOrSaysWhyNot)
{
    expect_every_button_acts(clicked_bars, still_silent);
}

} // namespace
