// The stand-in's scene object classes in the order the host registers them: every class
// after its superclass, one registration per line.
#include "nqobj/nqsimctl.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqaniobj.h"
#include "nqobj/nqbackdrop.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqeffect.h"
#include "nqobj/nqforces.h"
#include "nqobj/nqpostimage.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqshapemap.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqphotonmap.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqpyramid.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlink.h"
#include "nqobj/nqsurfeval.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqdrag.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqnurbs2.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqttag.h"
#include "nqobj/nqweld.h"
#include "nqobjstandin.h"

// Runs a fixed table of registration functions against one application object, from top to bottom,
// and stops at the first that returns 0. The table order is therefore the call order, and moving
// an entry changes what is already registered when a later one runs. If the third entry,
// NqRegisterLevelClass, returns 0, the two before it have already run, NqRegisterConstructorClass
// and the rest are not called, and the result is 0 with no undo step here. A new entry must take
// an NqAPP pointer and return int, and belongs below the entry for its superclass; the loop takes
// its length from the array, so no count needs updating.
int NqRegisterObjClasses(NqAPP *app)
{
    // clang-format off
    static int (*const registrations[])(NqAPP *) = {
        NqRegisterTaggedValueClass,
        NqRegisterPrimitiveClass,
        NqRegisterLevelClass,
        NqRegisterConstructorClass,
        NqRegisterMoveConstructorClass,
        NqRegisterRotConstructorClass,
        NqRegisterBendConstructorClass,
        NqRegisterCoGroupClass,
        NqRegisterMorphingClass,
        NqRegisterLatticeClass,
        NqRegisterPathLevelClass,
        NqRegisterCreatorClass,
        NqRegisterFractalTreeClass,
        NqRegisterPhotonMapModelClass,
        NqRegisterPhotonMapClass,
        NqRegisterRotatorClass,
        NqRegisterOutlineClass,
        NqRegisterInstanceClass,
        NqRegisterInputPlaneClass,
        NqRegisterTubeClass,
        NqRegisterGroupClass,
        NqRegisterExtrudeClass,
        NqRegisterFiberClass,
        NqRegisterNurbsClass,
        NqRegisterNurbs2Class,
        NqRegisterPolygonObjectClass,
        NqRegisterTrimNurbsClass,
        NqRegisterTrisetClass,
        NqRegisterCubeClass,
        NqRegisterSphereClass,
        NqRegisterEllipseClass,
        NqRegisterCylinderClass,
        NqRegisterConeClass,
        NqRegisterCutConeClass,
        NqRegisterHyperboloidClass,
        NqRegisterEllipsoidSegmentClass,
        NqRegisterPyramidClass,
        NqRegisterCutPyramidClass,
        NqRegisterRectangleClass,
        NqRegisterPolyhedronClass,
        NqRegisterPolymidClass,
        NqRegisterNurbsMeshClass,
        NqRegisterWeldClass,
        NqRegisterSubdivisionClass,
        NqRegisterSDSUVSetClass, // 2281 on 1235
        NqRegisterSDSFaceMaterialClass,
        NqRegisterMappingClass,
        NqRegisterParallelMappingClass,
        NqRegisterDefaultMappingClass,
        NqRegisterPyramidMappingClass,
        NqRegisterCubeMappingClass,
        NqRegisterSphereMappingClass,
        NqRegisterCylinderMappingClass,
        NqRegisterDiskMappingClass,
        NqRegisterMeshMappingClass,
        NqRegisterParticlesClass,
        NqRegisterParticle1DClass,
        NqRegisterParticle2DClass,
        NqRegisterParticle3DClass,
        NqRegisterCameraClass,
        NqRegisterCameraBackdropClass,
        NqRegisterEffectClass,
        NqRegisterPostImageClass,
        NqRegisterLightSourceClass,
        NqRegisterPointLightClass,
        NqRegisterDistantLightClass,
        NqRegisterSpotLightClass,
        NqRegisterSpecialLightClass,
        NqRegisterFanClass,
        NqRegisterDistantGravityClass,
        NqRegisterSkeletonClass,
        NqRegisterDragClass,
        NqRegisterAnimatedObjectClass,
        NqRegisterChoreographerClass,
        NqRegisterCurveClass, // 49 on the model
        NqRegisterSimulationControllerClass,
        NqRegisterLinkClass,
        NqRegisterAscChannelClass,
    };
    // clang-format on
    for (auto *registration : registrations)
        if (!registration(app)) return 0;
    // Reached only after each entry in the table has returned nonzero, so 1 means the whole list
    // went through, while 0 from the loop means it was cut short. The entries' own return values
    // are tested only for zero and then dropped: an entry returning 5 counts the same as one
    // returning 1, and a caller that gets 0 can't tell from it which entry stopped the run. The
    // table is constant and no progress is stored, so another call starts again from the first
    // entry.
    return 1;
}
