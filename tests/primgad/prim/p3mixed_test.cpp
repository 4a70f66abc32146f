// Every page the primitive gadget library registers, over two objects of the page's class that
// differ in every value the page shows: a press, a click's release, a loss of focus without
// typing and a refresh, on every value widget of the page, leave both objects' saved records as
// they were and make no undo step.

#include "primgad/p3aniobj.h"
#include "primgad/p3boowir.h"
#include "primgad/p3camcurrent.h"
#include "primgad/p3camera.h"
#include "primgad/p3cbackd.h"
#include "primgad/p3choreo.h"
#include "primgad/p3cobend.h"
#include "primgad/p3cogroup.h"
#include "primgad/p3cone.h"
#include "primgad/p3constructor.h"
#include "primgad/p3cube.h"
#include "primgad/p3cubmap.h"
#include "primgad/p3cutcon.h"
#include "primgad/p3cutpyr.h"
#include "primgad/p3cylind.h"
#include "primgad/p3cylmap.h"
#include "primgad/p3defmap.h"
#include "primgad/p3dgrav.h"
#include "primgad/p3drag.h"
#include "primgad/p3dskmap.h"
#include "primgad/p3effect.h"
#include "primgad/p3ellips.h"
#include "primgad/p3ellseg.h"
#include "primgad/p3extrud.h"
#include "primgad/p3fan.h"
#include "primgad/p3fiber.h"
#include "primgad/p3fratre.h"
#include "primgad/p3gapwir.h"
#include "primgad/p3group.h"
#include "primgad/p3hyperb.h"
#include "primgad/p3instnc.h"
#include "primgad/p3iplane.h"
#include "primgad/p3knowir.h"
#include "primgad/p3lattic.h"
#include "primgad/p3level.h"
#include "primgad/p3lights.h"
#include "primgad/p3lse.h"
#include "primgad/p3lsp.h"
#include "primgad/p3lss.h"
#include "primgad/p3map.h"
#include "primgad/p3mesmap.h"
#include "primgad/p3morph.h"
#include "primgad/p3moveconstructor.h"
#include "primgad/p3nrbwir.h"
#include "primgad/p3numesh.h"
#include "primgad/p3nurbs.h"
#include "primgad/p3nurbs2.h"
#include "primgad/p3outlin.h"
#include "primgad/p3pa1d.h"
#include "primgad/p3pa2d.h"
#include "primgad/p3pa3d.h"
#include "primgad/p3padistr.h"
#include "primgad/p3paemitter.h"
#include "primgad/p3parmap.h"
#include "primgad/p3partic.h"
#include "primgad/p3pathle.h"
#include "primgad/p3phmap.h"
#include "primgad/p3phmapwi.h"
#include "primgad/p3physic.h"
#include "primgad/p3polygon.h"
#include "primgad/p3polyhed.h"
#include "primgad/p3polymid.h"
#include "primgad/p3posimp.h"
#include "primgad/p3priwir.h"
#include "primgad/p3pyrami.h"
#include "primgad/p3pyrmap.h"
#include "primgad/p3rect.h"
#include "primgad/p3rotatr.h"
#include "primgad/p3rotconstructor.h"
#include "primgad/p3simtgs.h"
#include "primgad/p3skel.h"
#include "primgad/p3skewir.h"
#include "primgad/p3sphere.h"
#include "primgad/p3sphmap.h"
#include "primgad/p3triset.h"
#include "primgad/p3trmnrb.h"
#include "primgad/p3tube.h"
#include "primgad/p3weld.h"
#include "support/mixed_pages.h"

using namespace ptest;

namespace {

// Drives the library's property pages through one shared no-change check. The table pairs a gadget
// class name with the function that registers that class, and the single test passes the table and
// its length to the fixture's run, so the rows decide which pages are covered. A new page needs
// its header included above and a row here; without the row the test still passes and the page
// goes unchecked. The compiler cannot tell when a name sits beside another class's function, since
// both are plain initializers. Rows follow byte order of the name, capitals before small letters:
// CameraProp precedes Camerabackdrop.
const Registration registrations[] = {
    {"AnimObjectGadgetClass", NqRegisterAnimObjectGadgetClass},
    {"BendConstructorGadgetClass", NqRegisterBendConstructorGadgetClass},
    {"BooleanWireGadgetClass", NqRegisterBooleanWireGadgetClass},
    {"CameraPropGadgetClass", NqRegisterCameraPropGadgetClass},
    {"CamerabackdroppropgadgetClass", NqRegisterCamerabackdroppropgadgetClass},
    {"ChoreographyGadgetClass", NqRegisterChoreographyGadgetClass},
    {"ConepropgadgetClass", NqRegisterConepropgadgetClass},
    {"ConstructorPropertyGadgetClass", NqRegisterConstructorPropertyGadgetClass},
    {"CubeMappingpropgadgetClass", NqRegisterCubeMappingpropgadgetClass},
    {"CubepropgadgetClass", NqRegisterCubepropgadgetClass},
    {"CutconepropgadgetClass", NqRegisterCutconepropgadgetClass},
    {"CutpyramidpropgadgetClass", NqRegisterCutpyramidpropgadgetClass},
    {"CylinderMappingpropgadgetClass", NqRegisterCylinderMappingpropgadgetClass},
    {"CylinderpropgadgetClass", NqRegisterCylinderpropgadgetClass},
    {"DefaultMappingpropgadgetClass", NqRegisterDefaultMappingpropgadgetClass},
    {"DiskMappingpropgadgetClass", NqRegisterDiskMappingpropgadgetClass},
    {"DistantGravityGadgetClass", NqRegisterDistantGravityGadgetClass},
    {"DragPropGadgetClass", NqRegisterDragPropGadgetClass},
    {"EffectPropertyGadgetClass", NqRegisterEffectPropertyGadgetClass},
    {"EllipsepropgadgetClass", NqRegisterEllipsepropgadgetClass},
    {"EllipsoidsegmentpropgadgetClass", NqRegisterEllipsoidsegmentpropgadgetClass},
    {"ExtrudeGadgetClass", NqRegisterExtrudeGadgetClass},
    {"FanGadgetClass", NqRegisterFanGadgetClass},
    {"FiberGadgetClass", NqRegisterFiberGadgetClass},
    {"FontPropGadgetClass", NqRegisterFontPropGadgetClass},
    {"FractalTreeGadgetClass", NqRegisterFractalTreeGadgetClass},
    {"GapWireGadgetClass", NqRegisterGapWireGadgetClass},
    {"GroupConstructorGadgetClass", NqRegisterGroupConstructorGadgetClass},
    {"GroupGadgetClass", NqRegisterGroupGadgetClass},
    {"HyperboloidpropgadgetClass", NqRegisterHyperboloidpropgadgetClass},
    {"InputPlanePropGadgetClass", NqRegisterInputPlanePropGadgetClass},
    {"InstancePropGadgetClass", NqRegisterInstancePropGadgetClass},
    {"KnotWireGadgetClass", NqRegisterKnotWireGadgetClass},
    {"LatticePropGadgetClass", NqRegisterLatticePropGadgetClass},
    {"LevelGadgetClass", NqRegisterLevelGadgetClass},
    {"LightPointGadgetClass", NqRegisterLightPointGadgetClass},
    {"LightSourceGadgetClass", NqRegisterLightSourceGadgetClass},
    {"MappropgadgetClass", NqRegisterMappropgadgetClass},
    {"MeshMappingpropgadgetClass", NqRegisterMeshMappingpropgadgetClass},
    {"MorphingGadgetClass", NqRegisterMorphingGadgetClass},
    {"MoveConstructorGadgetClass", NqRegisterMoveConstructorGadgetClass},
    {"NuMeshPropgadgetClass", NqRegisterNuMeshPropgadgetClass},
    {"Nurbs2GadgetClass", NqRegisterNurbs2GadgetClass},
    {"NurbsPropGadgetClass", NqRegisterNurbsPropGadgetClass},
    {"NurbsWireGadgetClass", NqRegisterNurbsWireGadgetClass},
    {"ParallelMappingpropgadgetClass", NqRegisterParallelMappingpropgadgetClass},
    {"Particle1DPropGadgetClass", NqRegisterParticle1DPropGadgetClass},
    {"Particle2DPropGadgetClass", NqRegisterParticle2DPropGadgetClass},
    {"Particle3DPropGadgetClass", NqRegisterParticle3DPropGadgetClass},
    {"ParticleDistrGadgetClass", NqRegisterParticleDistrGadgetClass},
    {"ParticleEmitterGadgetClass", NqRegisterParticleEmitterGadgetClass},
    {"ParticlePropGadgetClass", NqRegisterParticlePropGadgetClass},
    {"PathLevelGadgetClass", NqRegisterPathLevelGadgetClass},
    {"PhotonMapGadgetClass", NqRegisterPhotonMapGadgetClass},
    {"PhotonMapWireGadgetClass", NqRegisterPhotonMapWireGadgetClass},
    {"PhysicalflagspropgadgetClass", NqRegisterPhysicalflagspropgadgetClass},
    {"PolygonPropGadgetClass", NqRegisterPolygonPropGadgetClass},
    {"PolyhedronPropGadgetClass", NqRegisterPolyhedronPropGadgetClass},
    {"PolymidPropGadgetClass", NqRegisterPolymidPropGadgetClass},
    {"PostImagePrimGadgetClass", NqRegisterPostImagePrimGadgetClass},
    {"PrimWireGadgetClass", NqRegisterPrimWireGadgetClass},
    {"PyramidMappingpropgadgetClass", NqRegisterPyramidMappingpropgadgetClass},
    {"PyramidpropgadgetClass", NqRegisterPyramidpropgadgetClass},
    {"RectpropgadgetClass", NqRegisterRectpropgadgetClass},
    {"RotConstructorGadgetClass", NqRegisterRotConstructorGadgetClass},
    {"RotatorGadgetClass", NqRegisterRotatorGadgetClass},
    {"SimulationflagspropgadgetClass", NqRegisterSimulationflagspropgadgetClass},
    {"SkelWireGadgetClass", NqRegisterSkelWireGadgetClass},
    {"SkeletonGadgetClass", NqRegisterSkeletonGadgetClass},
    {"SpecialLightSourceGadgetClass", NqRegisterSpecialLightSourceGadgetClass},
    {"SphereMappingpropgadgetClass", NqRegisterSphereMappingpropgadgetClass},
    {"SpherepropgadgetClass", NqRegisterSpherepropgadgetClass},
    {"SpotLightSourceGadgetClass", NqRegisterSpotLightSourceGadgetClass},
    {"TrimcurvepropgadgetClass", NqRegisterTrimcurvepropgadgetClass},
    {"TrisetPropgadgetClass", NqRegisterTrisetPropgadgetClass},
    {"TubeGadgetClass", NqRegisterTubeGadgetClass},
    {"WeldGadgetClass", NqRegisterWeldGadgetClass},
};

// The two objects must differ for a stray write to be seen. Suppose a widget wrote the value it
// shows to the whole selection on a mere press: with values 1 and 2, writing 1 to both turns the 2
// into a 1 and that object's record changes, while with 1 and 1 the records would stay equal and
// the write would go unnoticed. All pages share this one test body, so a test filter cannot pick
// out a single page, and one failing page fails the test as a whole.
TEST_F(MixedSelectionTest, NoEventWithoutAChangeWritesOnAnyPage)
{
    // The row count is the array's size in bytes divided by the size of one row, so 3 rows of 16
    // bytes give 48 / 16 = 3, and it follows the table when rows are added or removed. This holds
    // only while registrations is a real array in scope: through a pointer, sizeof would yield the
    // pointer's size and the count would be wrong without an error. The last argument is a plain
    // constant that is not derived from the table, so it stays at 40 however many rows there are.
    run(registrations, sizeof registrations / sizeof registrations[0], 40);
}

} // namespace
