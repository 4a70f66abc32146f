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

#define ChSYSA_System 2003500         /* chrono::ChSystem *, read only: the working system */
#define ChSYSA_Integration 2003502    /* integer: the integration scheme, 0 or 6 */
#define ChSYSA_Tolerance 2003505      /* double *: the geometric tolerance */
#define ChSYSA_MaxIterations 2003507  /* integer: the assembly's converging steps */
#define ChSYSA_Step 2003508           /* double *: the time step, above 0 */
#define ChSYSA_StepMax 2003510        /* double *: the largest step, above the smallest */
#define ChSYSA_StepMin 2003511        /* double *: the smallest step, above 0 */
#define ChSYSA_Baumgarte 2003512      /* integer: reads 0 */
#define ChSYSA_Gravity 2003513        /* double[3]: the gravity acceleration */
#define ChSYSA_Bodies 2003514         /* integer, read only */
#define ChSYSA_Links 2003515          /* integer, read only */
#define ChSYSA_Coords 2003516         /* integer, read only */
#define ChSYSA_Doc 2003517            /* integer, read only */
#define ChSYSA_Dof 2003518            /* integer, read only */
#define ChSYSA_Violation 2003524      /* double *, read only: the constraint violation */
#define ChSYSA_Mode 2003529           /* integer: 0 off, 1 dynamics, 2 kinematics ("MoviraSimulation") */
#define ChSYSA_Stored 2003530         /* integer: the System's stored integer */
#define ChSYSA_DynamicsTime 2003533   /* double *, read only: processor seconds of the dynamics */
#define ChSYSA_GeometryTime 2003534   /* double *, read only: processor seconds of the geometry */
#define ChSYSA_Time 2003535           /* double *, read only: the working system's time */
#define ChSYSA_Redundancy 2003538     /* integer, read only: redundant constraints */
#define ChSYSA_KeepAssembled 2003539  /* boolean: a moved body assembles the mechanism */
#define ChSYSA_LcpSolver 2003546      /* integer: 0 SOR, 1 symmetric SOR */
#define ChSYSA_LcpIterations 2003547  /* integer: the solver's iterations */
#define ChSYSA_LcpStabilizing 2003548 /* integer: the solver's stabilizing iterations */
#define ChSYSA_TimerStep 2003550      /* double *, read only */
#define ChSYSA_TimerUpdate 2003551    /* double *, read only */
#define ChSYSA_TimerLcp 2003552       /* double *, read only */
#define ChSYSA_TimerCollision 2003553 /* double *, read only: broad and narrow phases together */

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
