// The physics System object (2003, "System", a level): the group of a scene that holds a
// multibody model. Every System stands for the plug-in's one working system: it keeps the
// working system's settings as it last gave them (its attributes), its own simulation mode and
// stored integer, and the processor time the steps took. Its class finds System objects
// (ChSYSCM_GETSYSTEMLEVEL) and rebuilds the working system from the whole scene
// (ChSYSCM_REBUILD); a System steps the working system on every time message of the animation
// and prepares it when an animation begins (NqTTM_BEGINANIM).
#pragma once

#include "oops/nqoops.h"
#include "plugins/objects/movira/CHglobalNqD.h"

#define ChSYSA_System 2003500              /* chrono::ChSystem *, read only: the working system */
#define ChSYSA_Integration 2003502         /* integer: the integration scheme, 0 or 6 */
#define ChSYSA_Reserved1 2003503           /* integer: kept with the working system for callers */
#define ChSYSA_Reserved2 2003504           /* integer: as 2003503 */
#define ChSYSA_Tolerance 2003505           /* double *: the geometric tolerance */
#define ChSYSA_ErrorNorm 2003506           /* integer: 0 norm two, 1 norm infinite */
#define ChSYSA_MaxIterations 2003507       /* integer: the assembly's converging steps */
#define ChSYSA_Step 2003508                /* double *: the time step, above 0 */
#define ChSYSA_StepAdaption 2003509        /* integer: 0 fixed steps, 1 variable */
#define ChSYSA_StepMax 2003510             /* double *: the largest step, above the smallest */
#define ChSYSA_StepMin 2003511             /* double *: the smallest step, above 0 */
#define ChSYSA_Baumgarte 2003512           /* integer: reads 0 */
#define ChSYSA_Gravity 2003513             /* double[3]: the gravity acceleration */
#define ChSYSA_Bodies 2003514              /* integer, read only */
#define ChSYSA_Links 2003515               /* integer, read only */
#define ChSYSA_Coords 2003516              /* integer, read only */
#define ChSYSA_Doc 2003517                 /* integer, read only */
#define ChSYSA_Dof 2003518                 /* integer, read only */
#define ChSYSA_NRClosure 2003520           /* boolean: Newton-Raphson closing of the links in dynamics */
#define ChSYSA_ImpactTolFactor 2003521     /* double *: not negative */
#define ChSYSA_IntegTolFactor 2003522      /* double *: not negative */
#define ChSYSA_ConstrTolFactor 2003523     /* double *: at least 1 */
#define ChSYSA_Violation 2003524           /* double *, read only: the constraint violation */
#define ChSYSA_IntegError 2003525          /* double *, read only: the local integration error */
#define ChSYSA_StiffPredictor 2003526      /* boolean: the stiff predictor drives the step too */
#define ChSYSA_PredictorOrder 2003527      /* integer: at least 1 */
#define ChSYSA_PredictTolFactor 2003528    /* double *: not negative */
#define ChSYSA_Mode 2003529                /* integer: 0 off, 1 dynamics, 2 kinematics ("MoviraSimulation") */
#define ChSYSA_Stored 2003530              /* integer: the System's stored integer */
#define ChSYSA_LcpOmega 2003532            /* double *: the solver's over-relaxation, between 0 and 2 */
#define ChSYSA_DynamicsTime 2003533        /* double *, read only: processor seconds of the dynamics */
#define ChSYSA_GeometryTime 2003534        /* double *, read only: processor seconds of the geometry */
#define ChSYSA_Time 2003535                /* double *, read only: the working system's time */
#define ChSYSA_PosClosureCycle 2003536     /* integer: positions closed every N steps, N at least 1 */
#define ChSYSA_SpeedClosureCycle 2003537   /* integer: speeds closed every N steps */
#define ChSYSA_Redundancy 2003538          /* integer, read only: redundant constraints */
#define ChSYSA_KeepAssembled 2003539       /* boolean: a moved body assembles the mechanism */
#define ChSYSA_JsStart 2003540             /* string: the script file run when the simulation starts */
#define ChSYSA_JsUpdate 2003541            /* string: ... at each update */
#define ChSYSA_JsStep 2003542              /* string: ... at each integration step */
#define ChSYSA_Js3DStep 2003543            /* string: ... at each time message */
#define ChSYSA_CollisionPrediction 2003544 /* integer: iterations, not negative */
#define ChSYSA_MinBounceSpeed 2003545      /* double *: not negative */
#define ChSYSA_LcpSolver 2003546           /* integer: 0 SOR, 1 symmetric SOR */
#define ChSYSA_LcpIterations 2003547       /* integer: the solver's iterations */
#define ChSYSA_LcpStabilizing 2003548      /* integer: the solver's stabilizing iterations */
#define ChSYSA_Reserved3 2003549           /* integer: as 2003503 */
#define ChSYSA_TimerStep 2003550           /* double *, read only */
#define ChSYSA_TimerUpdate 2003551         /* double *, read only */
#define ChSYSA_TimerLcp 2003552            /* double *, read only */
#define ChSYSA_TimerCollision 2003553      /* double *, read only: broad and narrow phases together */

// Methods of a System (ChSYSM_ASSEMBLE and ChSYSM_ASSEMBLEPOSITIONS also of the class); each
// answers 1. A notice is an NqMM_CHANGED the System sends itself with the method's id.
#define ChSYSM_UPDATE 2003000            /* rebuild, update, the scene follows */
#define ChSYSM_CHECKREDUNDANT 2003001    /* ... and the redundant constraints found; notice */
#define ChSYSM_REMOVEREDUNDANT 2003002   /* ... and marked; notice 2003001 */
#define ChSYSM_REFRESH 2003003           /* as 2003000; notice */
#define ChSYSM_ASSEMBLEALL 2003004       /* full assembly; notice */
#define ChSYSM_STATICS 2003005           /* static relaxing; notices 2003005, then 2003004 */
#define ChSYSM_RESETTIMERS 2003006       /* the System's and the working system's timers; notice */
#define ChSYSM_ASSEMBLEPOSITIONS 2003007 /* position assembly; notice */
#define ChSYSM_ASSEMBLE 2003011          /* as 2003004 without a notice */
#define ChSYSM_ASSEMBLEQUIET 2003012     /* as 2003007 without a notice */
#define ChSYSM_DELETERECORDED 2003013    /* the bodies' recorded motion goes */
#define ChSYSM_RESETPROBES 2003014       /* every probe drops its data */

#define ChSYS_STEPLIMIT 0.4 /* seconds: a longer advance of the time moves only the clock */

extern "C" {
// Registers the System class once; nonzero when it is there.
NQ_EXPORT int ChrRegisterSystemClass(NqAPP *app);
}

namespace chrono {

class ChBody;
class ChMarker;
class ChSystem;

// The scan of the rebuild: what the children of `level` stand for joins `system`, markers and
// forces going on `parent` (the nearest Body's library body, else the ground body).
NQ_EXPORT void HI_ScanUpdate(ChBody *parent, NqOBJ *level, ChSystem *system);
// Every link of `system` takes its two markers by their identifiers.
NQ_EXPORT void HI_LinksRestore(ChSystem *system);
// The library marker takes the absolute frame of the Marker object `marker` on its body.
NQ_EXPORT void MarkerAbsNqDcoordToAbsChronoCoord(NqOBJ *marker, ChMarker *marker_engine);

} // namespace chrono
