// The gadget libraries nqhost opens at start, after the host's own classes: the property pages
// of libnqprimgad, the tool bars of libnqselgad and the subdivision-surface pages and tool bars
// of libnqsdsgad, each with the registrations it exports (run in the order listed), and which
// tool bar the selection gadget shows for objects of which class. nqhost and the tests that
// take the whole host register them through register_gadget_libraries, from this one list.
#ifndef NQ_HOST_APP_NQHOSTGADGETS_H
#define NQ_HOST_APP_NQHOSTGADGETS_H

#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "nqia/nqiaselgad.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqbackdrop.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqextrude.h"
#include "nqobj/nqforces.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqpyramid.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "sdsgad/s3sdsuvset.h"
#include "sdsgad/s3subdiv.h"
#include "selgad/s3analytic.h"
#include "selgad/s3backdrop.h"
#include "selgad/s3bendrotmov.h"
#include "selgad/s3camera.h"
#include "selgad/s3cobind.h"
#include "selgad/s3cogroup.h"
#include "selgad/s3extrude.h"
#include "selgad/s3forces.h"
#include "selgad/s3instnc.h"
#include "selgad/s3instnc2.h"
#include "selgad/s3lights.h"
#include "selgad/s3pa2d.h"
#include "selgad/s3pa3d.h"
#include "selgad/s3partic.h"
#include "selgad/s3phmap.h"
#include "selgad/s3skel.h"
#include "selgad/s3skelmap.h"

namespace nqhost {

// The property pages of libnqprimgad: the registrations it exports, run in this order.
// clang-format off
inline const char *const primgad_registrations[] = {
    "NqRegisterAnimObjectGadgetClass",
    "NqRegisterBendConstructorGadgetClass",
    "NqRegisterBooleanWireGadgetClass",
    "NqRegisterCameraPropGadgetClass",
    "NqRegisterCamerabackdroppropgadgetClass",
    "NqRegisterChoreographyGadgetClass",
    "NqRegisterConepropgadgetClass",
    "NqRegisterConstructorPropertyGadgetClass",
    "NqRegisterCubeMappingpropgadgetClass",
    "NqRegisterCubepropgadgetClass",
    "NqRegisterCutconepropgadgetClass",
    "NqRegisterCutpyramidpropgadgetClass",
    "NqRegisterCylinderpropgadgetClass",
    "NqRegisterEffectPropertyGadgetClass",
    "NqRegisterCylinderMappingpropgadgetClass",
    "NqRegisterDefaultMappingpropgadgetClass",
    "NqRegisterDiskMappingpropgadgetClass",
    "NqRegisterDistantGravityGadgetClass",
    "NqRegisterDragPropGadgetClass",
    "NqRegisterEllipsepropgadgetClass",
    "NqRegisterEllipsoidsegmentpropgadgetClass",
    "NqRegisterExtrudeGadgetClass",
    "NqRegisterFanGadgetClass",
    "NqRegisterFiberGadgetClass",
    "NqRegisterFontPropGadgetClass",
    "NqRegisterFractalTreeGadgetClass",
    "NqRegisterGapWireGadgetClass",
    "NqRegisterGroupConstructorGadgetClass",
    "NqRegisterGroupGadgetClass",
    "NqRegisterHyperboloidpropgadgetClass",
    "NqRegisterInputPlanePropGadgetClass",
    "NqRegisterInstancePropGadgetClass",
    "NqRegisterPhotonMapGadgetClass",
    "NqRegisterKnotWireGadgetClass",
    "NqRegisterLatticePropGadgetClass",
    "NqRegisterLevelGadgetClass",
    "NqRegisterLightPointGadgetClass",
    "NqRegisterLightSourceGadgetClass",
    "NqRegisterMappropgadgetClass",
    "NqRegisterMeshMappingpropgadgetClass",
    "NqRegisterMorphingGadgetClass",
    "NqRegisterMoveConstructorGadgetClass",
    "NqRegisterNuMeshPropgadgetClass",
    "NqRegisterNurbsWireGadgetClass",
    "NqRegisterNurbsPropGadgetClass",
    "NqRegisterNurbs2GadgetClass",
    "NqRegisterTrimcurvepropgadgetClass",
    "NqRegisterPathLevelGadgetClass",
    "NqRegisterParticlePropGadgetClass",
    "NqRegisterParticle1DPropGadgetClass",
    "NqRegisterParticle2DPropGadgetClass",
    "NqRegisterParticle3DPropGadgetClass",
    "NqRegisterParticleEmitterGadgetClass",
    "NqRegisterParticleDistrGadgetClass",
    "NqRegisterPhotonMapWireGadgetClass",
    "NqRegisterPhysicalflagspropgadgetClass",
    "NqRegisterPolygonPropGadgetClass",
    "NqRegisterPolyhedronPropGadgetClass",
    "NqRegisterPolymidPropGadgetClass",
    "NqRegisterPostImagePrimGadgetClass",
    "NqRegisterPrimWireGadgetClass",
    "NqRegisterParallelMappingpropgadgetClass",
    "NqRegisterPyramidMappingpropgadgetClass",
    "NqRegisterPyramidpropgadgetClass",
    "NqRegisterRectpropgadgetClass",
    "NqRegisterRotConstructorGadgetClass",
    "NqRegisterRotatorGadgetClass",
    "NqRegisterSimulationflagspropgadgetClass",
    "NqRegisterSkelWireGadgetClass",
    "NqRegisterSkeletonGadgetClass",
    "NqRegisterSpecialLightSourceGadgetClass",
    "NqRegisterSphereMappingpropgadgetClass",
    "NqRegisterSpherepropgadgetClass",
    "NqRegisterSpotLightSourceGadgetClass",
    "NqRegisterTrisetPropgadgetClass",
    "NqRegisterTubeGadgetClass",
    "NqRegisterWeldGadgetClass",
};
// clang-format on

// The tool bars of libnqselgad, likewise.
// clang-format off
inline const char *const selgad_registrations[] = {
    "NqRegisterPrimToolGadgetClass",
    "NqRegisterNurbsToolGadgetClass",
    "NqRegisterPolygonToolGadgetClass",
    "NqRegisterTrimNurbsToolGadgetClass",
    "NqRegisterTrisetToolGadgetClass",
    "NqRegisterGroupToolGadgetClass",
    "NqRegisterNurbsMeshToolGadgetClass",
    // The analytic primitive tool bars.
    "NqRegisterCubeToolGadgetClass",
    "NqRegisterSphereToolGadgetClass",
    "NqRegisterEllipseToolGadgetClass",
    "NqRegisterCylinderToolGadgetClass",
    "NqRegisterRectangleToolGadgetClass",
    "NqRegisterPyramidToolGadgetClass",
    "NqRegisterPolyhedronToolGadgetClass",
    "NqRegisterPolymidToolGadgetClass",
    "NqRegisterCutPyramidToolGadgetClass",
    "NqRegisterConeToolGadgetClass",
    "NqRegisterCutConeToolGadgetClass",
    "NqRegisterHyperbolToolGadgetClass",
    "NqRegisterEllSegToolGadgetClass",
    // levels and constructors (the constructor bar before the bars derived from it)
    "NqRegisterLevelToolGadgetClass",
    "NqRegisterConstructorToolGadgetClass",
    "NqRegisterBendToolGadgetClass",
    "NqRegisterRotateConstructorToolGadgetClass",
    "NqRegisterMoveConstructorToolGadgetClass",
    // instances
    "NqRegisterInstanceToolGadgetClass",
    "NqRegisterInstanceToolbarGadgetClass",
    // constructor bindings and point translators
    "NqRegisterCoBindToolGadgetClass",
    "NqRegisterConstructGroupToolGadgetClass",
    // light sources
    "NqRegisterPointLightToolGadgetClass",
    "NqRegisterSpotLightToolGadgetClass",
    "NqRegisterDistantLightToolGadgetClass",
    "NqRegisterSpecialLightToolGadgetClass",
    // cameras and camera backdrops
    "NqRegisterCameraToolGadgetClass",
    "NqRegisterBackdropToolGadgetClass",
    // forces, input planes and extrusions
    "NqRegisterGravityToolGadgetClass",
    "NqRegisterFanToolGadgetClass",
    "NqRegisterInputPlaneToolGadgetClass",
    "NqRegisterExtrudeSelectGadgetClass",
    // skeletons
    "NqRegisterSkeletonToolGadgetClass",
    // skeletons with the objects they move
    "NqRegisterSkeletonMapToolGadgetClass",
    // particles
    "NqRegisterParticleToolSpecificGadgetClass",
    "NqRegister3DParticleEditToolGadgetClass",
    "NqRegister2DParticleEditToolGadgetClass",
    // photon maps
    "NqRegisterPhotonMapToolGadgetClass",
};
// clang-format on

// The subdivision-surface pages and tool bars of libnqsdsgad, likewise.
// clang-format off
inline const char *const sdsgad_registrations[] = {
    "NqRegisterSubDivisionToolGadgetClass",
    "NqRegisterSDSUVSetToolGadgetClass",
    "NqRegisterSDSWireGadgetClass",
    "NqRegisterSubDivisionPropgadgetClass",
    "NqRegisterSDSUVSetPropertyGadgetClass",
};
// clang-format on

// Which tool bar the selection gadget shows for objects of which class: {object class, bar}.
struct ToolbarBinding {
    NqCLID object_class, toolbar_class;
};

inline const ToolbarBinding toolbar_bindings[] = {
    // The analytic primitive tool bars.
    {NqCLID_CUBE, NqCLID_CUBETOOLGADGET},
    {NqCLID_SPHERE, NqCLID_SPHERETOOLGADGET},
    {NqCLID_ELLIPSE, NqCLID_ELLIPSETOOLGADGET},
    {NqCLID_CYLINDER, NqCLID_CYLINDERTOOLGADGET},
    {NqCLID_RECT, NqCLID_RECTANGLETOOLGADGET},
    {NqCLID_PYRAMID, NqCLID_PYRAMIDTOOLGADGET},
    {NqCLID_POLYHEDRON, NqCLID_POLYHEDRONTOOLGADGET},
    {NqCLID_POLYMID, NqCLID_POLYMIDTOOLGADGET},
    {NqCLID_CUTPYRAMID, NqCLID_CUTPYRAMIDTOOLGADGET},
    {NqCLID_CONE, NqCLID_CONETOOLGADGET},
    {NqCLID_CUTCONE, NqCLID_CUTCONETOOLGADGET},
    {NqCLID_HYPERBOLOID, NqCLID_HYPERBOLTOOLGADGET},
    {NqCLID_ELLIPSOIDSEGMENT, NqCLID_ELLSEGTOOLGADGET},
    // levels and constructors
    {NqCLID_LEVEL, NqCLID_LEVELTOOLGADGET},
    {NqCLID_CONSTRUCTOR, NqCLID_CONSTRUCTORTOOLGADGET},
    {NqCLID_BENDCONSTRUCTOR, NqCLID_BENDTOOLGADGET},
    {NqCLID_ROTCONSTRUCTOR, NqCLID_ROTCOTOOLGADGET},
    {NqCLID_MOVECONSTRUCTOR, NqCLID_MOVCOTOOLGADGET},
    // instances
    {NqCLID_INSTANCE, NqCLID_INSTANCETOOLGADGET},
    {NqCLID_INSTANCE, NqCLID_INSTANCETOOLBARGADGET},
    // constructor bindings and point translators
    {NqCLID_CONSTRUCTOR, NqCLID_COBINDTOOLGADGET},
    {NqCLID_COGROUP, NqCLID_COGROUPTOOLGADGET},
    // light sources
    {NqCLID_LIGHTPOINT, NqCLID_POINTLIGHTTOOLGADGET},
    {NqCLID_SPOTLIGHT, NqCLID_SPOTLIGHTTOOLGADGET},
    {NqCLID_DISTANTLIGHT, NqCLID_DISTANTLIGHTTOOLGADGET},
    {NqCLID_SPECIALLIGHT, NqCLID_SPECIALLIGHTTOOLGADGET},
    // cameras and camera backdrops
    {NqCLID_CAMERA, NqCLID_CAMERATOOLGADGET},
    {NqCLID_CAMERABACKDROP, NqCLID_BACKDROPTOOLGADGET},
    // forces, input planes and extrusions
    {NqCLID_DISTANTGRAVITY, NqCLID_GRAVITYTOOLGADGET},
    {NqCLID_FAN, NqCLID_FANTOOLGADGET},
    {NqCLID_INPUTPLANEOBJECT, NqCLID_IPLANETOOLGADGET},
    {NqCLID_EXTRUDE, NqCLID_EXTRUDETOOLGADGET},
    // skeletons
    {NqCLID_SKELETON, NqCLID_SKELETONTOOLGADGET},
    // skeletons with the objects they move
    {NqCLID_SKELETON, NqCLID_SKELETONMAPTOOLGADGET},
    // particles
    {NqCLID_PARTICLES, NqCLID_PARTICLETOOLGADGET},
    {NqCLID_PARTICLE1D, NqCLID_PARTICLETOOLGADGET},
    {NqCLID_PARTICLE2D, NqCLID_PARTICLETOOLGADGET},
    {NqCLID_PARTICLE3D, NqCLID_PARTICLETOOLGADGET},
    {NqCLID_PARTICLE2D, NqCLID_2DPARTICLEEDITTOOLGADGET},
    {NqCLID_PARTICLE3D, NqCLID_3DPARTICLEEDITTOOLGADGET},
    // photon maps
    {NqCLID_PHOTONMAPMODEL, NqCLID_PHOTONMAPTOOLGADGET},
    // subdivision surfaces
    {NqCLID_SUBDIVISION, NqCLID_SUBDIVISIONTOOLGADGET},
    // UV sets of subdivision surfaces
    {NqCLID_SDSUVSET, NqCLID_SDSUVSETTOOLGADGET},
};

// A gadget library: its file in the library folder and its registrations.
struct GadgetLibrary {
    const char *file;
    const char *const *registrations;
    size_t count;
};

#define NQHOST_REGISTRATIONS(list) list, sizeof list / sizeof list[0]
inline const GadgetLibrary gadget_libraries[] = {
    {"libnqprimgad.so", NQHOST_REGISTRATIONS(primgad_registrations)},
    {"libnqselgad.so", NQHOST_REGISTRATIONS(selgad_registrations)},
    {"libnqsdsgad.so", NQHOST_REGISTRATIONS(sdsgad_registrations)},
};
#undef NQHOST_REGISTRATIONS

// Opens `library` of folder `dir` (into *opened, NULL when it cannot be opened) and runs its
// registrations. A registration the library does not export, or one that fails, is reported
// and the others still run; false when one did not register.
inline bool register_gadget_library(NqAPP *app, const char *dir, const GadgetLibrary &library, void **opened)
{
    const std::string path = std::string(dir) + "/" + library.file;
    *opened = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!*opened) {
        fprintf(stderr, "nqhost: %s\n", dlerror());
        return false;
    }
    bool all = true;
    for (size_t i = 0; i < library.count; i++) {
        const char *name = library.registrations[i];
        auto register_class = (int (*)(NqAPP *))dlsym(*opened, name);
        if (!register_class) {
            fprintf(stderr, "nqhost: %s does not export %s\n", path.c_str(), name);
            all = false;
        } else if (!register_class(app)) {
            fprintf(stderr, "nqhost: %s failed\n", name);
            all = false;
        }
    }
    return all;
}

// Binds each registered tool bar to its object class in the selection window.
inline bool bind_toolbars()
{
    for (const ToolbarBinding &b : toolbar_bindings) {
        if (!NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(b.object_class),
                             NqIntToWord(b.toolbar_class), NqTAG_END)) {
            fprintf(stderr, "nqhost: tool bar %u could not be bound to class %u\n", (unsigned)b.toolbar_class,
                    (unsigned)b.object_class);
            return false;
        }
    }
    return true;
}

// Every gadget library of folder `dir` in the order listed, then the tool bars bound. Each
// library opened is added to `opened`; the caller closes them once their classes went with
// the application.
inline bool register_gadget_libraries(NqAPP *app, const char *dir, std::vector<void *> &opened)
{
    for (const GadgetLibrary &library : gadget_libraries) {
        void *handle = nullptr;
        const bool registered = register_gadget_library(app, dir, library, &handle);
        if (handle) opened.push_back(handle);
        if (!registered) return false;
    }
    return bind_toolbars();
}

} // namespace nqhost

#endif
