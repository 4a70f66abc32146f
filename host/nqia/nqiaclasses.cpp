// The classes of the host's interaction library, registered in dependency order: every class
// after its superclass, one registration per line.
#include "nqia/nqiacamback.h"
#include "nqia/nqiatrimake.h"
#include "nqia/nqianurbs.h"
#include "nqia/nqiapolygon.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiainvkinem.h"
#include "nqia/nqiaskeljoint.h"
#include "nqia/nqiasubdiv.h"
#include "nqia/nqiavolrad.h"
#include "nqia/nqiamesh.h"
#include "nqia/nqiacons.h"
#include "nqia/nqiaregistry.h"
#include "nqiastandin.h"
#include "nqia/nqia2p.h"
#include "nqia/nqianp.h"
#include "nqia/nqiatriset.h"
#include "nqia/nqiatransform.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqia/nqiarect.h"
#include "nqia/nqialsp.h"
#include "nqia/nqconstool.h"

// Brings up the interaction classes by walking a fixed table of functions, handing each the same
// application pointer and stopping at the first that returns zero. The result is 1 only when the
// whole table has run; after a failure the entries already run stay as they are, since nothing
// here takes them back. Order carries the dependencies, but some functions also register their own
// superclass first: the construct classes call NqRegisterIa2PClass, which the table has already
// run by then. A registration must therefore succeed when it is called again. Not each entry
// stands for one class: NqInstallHostToolGroups installs named groups, for which it needs the tool
// class.
int NqRegisterIaClasses(NqAPP *app)
{
    // In the notes beside the entries, "145 on 121" reads as class 145 with superclass 121, so 121
    // has to stand higher up. A new entry goes below the one for its superclass and must return
    // nonzero on success.
    static int (*const registrations[])(NqAPP *) = {
        NqRegisterToolClass,   // 187
        NqRegisterIntactClass, // 126
        NqRegisterIa2PClass,   // 124
        NqRegisterIaNpClass,   // 121
        NqRegisterSelectClass, // 19
        NqRegisterSelectGadgetClass,
        NqRegisterIaNurbsAddPointClass,            // 1330
        NqRegisterIaNurbsSetStartClass,            // 1680
        NqRegisterIaNurbsBreakClass,               // 1331
        NqRegisterIaParallelCurveClass,            // 2489
        NqRegisterIaNurbsRoundClass,               // 2664
        NqRegisterIaNurbsSharpClass,               // 1332
        NqRegisterIaWeldClass,                     // 690
        NqRegisterIaCameraBackdropClass,           // 684 on 124
        NqRegisterIaInverseKinematicsClass,        // 107 on 124
        NqRegisterIaSkeletonSpecificClass,         // 1602 on 124
        NqRegisterIaVolumeRadiusClass,             // 1624 on 124
        NqRegisterIaConstructClasses,              // 664, 670-673 and 112 on 124
        NqRegisterPolygonClass,                    // 1648 and its point interactor 1641
        NqRegisterIaTrisetAutoSmoothClass,         // 2481
        NqRegisterIaTriMakeClass,                  // 678 on 126
        NqRegisterIaNuMeshBreakClass,              // 1469
        NqRegisterIaNuMeshSharpenClass,            // 1470
        NqRegisterIaNuMeshSetStartClass,           // 1702
        NqRegisterIaSubdivisionClass,              // 1325
        NqRegisterIaSubdivisionExtrudeClass,       // 1327
        NqRegisterIaSubdivisionExtrudeVertexClass, // 1240
        NqRegisterIaSubdivisionTransformFaceClass, // 1326
        NqRegisterIaSubdivisionBevelClass,         // 1256
        NqRegisterIaSubdivisionAddPointsClass,     // 1328
        NqRegisterIaSubdivisionJoinFacesClass,     // 1281
        NqRegisterIaSubdivisionFillHolesClass,     // 1990
        NqRegisterIaSubdivAutoCreaseClass,         // 2487
        NqRegisterIaSubdivisionSplitEdgesClass,    // 1863
        NqRegisterIaSubdivisionTriangulateClass,   // 2279
        NqRegisterNumInteractorGadgetClass,        // 1323 on 1320
        NqRegisterIaControlGadgetClass,            // 1342
        NqRegisterControlBarClass,                 // 1314 on 1315
        NqRegisterStatusBarClass,                  // 1303
        NqRegisterIaRectangleClass,                // 145 on 121
        NqRegisterToolBarClass,                    // 887 on 20
        NqRegisterIaConstructorClass,              // 665 on 145
        NqInstallHostToolGroups,                   // the tool groups 258, 669, 1440 and 2859, named
        NqRegisterHandleRegistryClasses,           // 1447, 1453, 550
        NqRegisterIaMoveClass,                     // 122 on 170 on 126, with 184, 182, 183
        NqRegisterIaScaleClass,                    // 113 on 170
        NqRegisterIaRotateClass,                   // 146 on 170
        NqRegisterMoveToolClass,                   // 195
        NqRegisterScaleToolClass,                  // 196
        NqRegisterRotateToolClass,                 // 197
        NqRegisterRectangleToolClass,              // 192 on 187
        NqRegisterIaLightPointClass,               // 303 on 124
        NqRegisterIaPointLightGadgetClass,         // 1378 on 1342
        NqRegisterConstructionToolGadgetClass,     // 336, 335 on 336, and with windows 338 and 219
    };
    // The loop takes its length from the array, so a new line in the table is enough. Stopping at
    // once keeps later classes from being built on a missing superclass: if the fourth entry
    // returns 0, the first three have run and the select class and those below it are not tried.
    for (auto *registration : registrations)
        if (!registration(app)) return 0;
    return 1;
}
