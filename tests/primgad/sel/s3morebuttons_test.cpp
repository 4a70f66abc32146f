// Every enabled button of the point-group, point-translator, binding, instance, backdrop,
// deformer, extrusion, input-plane, particle, photon-map and skeleton tool bars, clicked on two
// selected objects of the bar's class (the table of tests/support/button_table.h): it changes the
// scene or says why not.
#include "nqobj/nqanalytic.h"
#include "nqobj/nqbackdrop.h"
#include "nqobj/nqextrude.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqskeleton.h"
#include "selgad/s3backdrop.h"
#include "selgad/s3bendrotmov.h"
#include "selgad/s3cobind.h"
#include "selgad/s3cogroup.h"
#include "selgad/s3extrude.h"
#include "selgad/s3forces.h"
#include "selgad/s3group.h"
#include "selgad/s3instnc.h"
#include "selgad/s3pa2d.h"
#include "selgad/s3pa3d.h"
#include "selgad/s3partic.h"
#include "selgad/s3phmap.h"
#include "selgad/s3skel.h"
#include "selgad/s3skelmap.h"
#include "support/button_table.h"

using namespace stest;

namespace {

// The binding bar is shown for a constructor with an object to bind: a constructor, then a sphere.
NqOBJ *constructor_and_target(int which)
{
    return (NqOBJ *)NqObjectCreate(which == 0 ? NqCLID_CONSTRUCTOR : NqCLID_SPHERE, NqTAG_END);
}

// The instance bars are shown for an instance with an object it may stand for.
NqOBJ *instance_and_source(int which)
{
    return (NqOBJ *)NqObjectCreate(which == 0 ? NqCLID_INSTANCE : NqCLID_SPHERE, NqTAG_END);
}

// The skeleton-map bar is shown for a skeleton with an object it may move.
NqOBJ *skeleton_and_object(int which)
{
    return (NqOBJ *)NqObjectCreate(which == 0 ? NqCLID_SKELETON : NqCLID_SPHERE, NqTAG_END);
}

const std::vector<ClickedBar> more_bars = {
    {"group", NqRegisterGroupToolGadgetClass, NqCLID_GROUP, NqCLID_GROUPTOOLGADGET, nullptr},
    {"cogroup", NqRegisterConstructGroupToolGadgetClass, NqCLID_COGROUP, NqCLID_COGROUPTOOLGADGET, nullptr},
    {"bind", NqRegisterCoBindToolGadgetClass, NqCLID_CONSTRUCTOR, NqCLID_COBINDTOOLGADGET, constructor_and_target},
    {"instance", NqRegisterInstanceToolGadgetClass, NqCLID_INSTANCE, NqCLID_INSTANCETOOLGADGET, instance_and_source},
    {"backdrop", NqRegisterBackdropToolGadgetClass, NqCLID_CAMERABACKDROP, NqCLID_BACKDROPTOOLGADGET, nullptr},
    {"bend", NqRegisterBendToolGadgetClass, NqCLID_BENDCONSTRUCTOR, NqCLID_BENDTOOLGADGET, nullptr},
    {"rotate", NqRegisterRotateConstructorToolGadgetClass, NqCLID_ROTCONSTRUCTOR, NqCLID_ROTCOTOOLGADGET, nullptr},
    {"move", NqRegisterMoveConstructorToolGadgetClass, NqCLID_MOVECONSTRUCTOR, NqCLID_MOVCOTOOLGADGET, nullptr},
    {"extrude", NqRegisterExtrudeSelectGadgetClass, NqCLID_EXTRUDE, NqCLID_EXTRUDETOOLGADGET, nullptr},
    {"input plane", NqRegisterInputPlaneToolGadgetClass, NqCLID_INPUTPLANEOBJECT, NqCLID_IPLANETOOLGADGET, nullptr},
    {"particles", NqRegisterParticleToolSpecificGadgetClass, NqCLID_PARTICLE3D, NqCLID_PARTICLETOOLGADGET, nullptr},
    {"2d particles", NqRegister2DParticleEditToolGadgetClass, NqCLID_PARTICLE2D, NqCLID_2DPARTICLEEDITTOOLGADGET,
     nullptr},
    {"3d particles", NqRegister3DParticleEditToolGadgetClass, NqCLID_PARTICLE3D, NqCLID_3DPARTICLEEDITTOOLGADGET,
     nullptr},
    {"photon map", NqRegisterPhotonMapToolGadgetClass, NqCLID_PHOTONMAPMODEL, NqCLID_PHOTONMAPTOOLGADGET, nullptr},
    {"skeleton", NqRegisterSkeletonToolGadgetClass, NqCLID_SKELETON, NqCLID_SKELETONTOOLGADGET, nullptr},
    {"skeleton map", NqRegisterSkeletonMapToolGadgetClass, NqCLID_SKELETON, NqCLID_SKELETONMAPTOOLGADGET,
     skeleton_and_object},
};

// The buttons that still do nothing on these selections; a listed button that starts acting or
// reporting fails the test.
const std::vector<Silent> still_silent = {};

TEST_F(EveryButton, AnEnabledButtonOfTheObjectBarsChangesTheSceneOrSaysWhyNot)
{
    expect_every_button_acts(more_bars, still_silent);
}

} // namespace
