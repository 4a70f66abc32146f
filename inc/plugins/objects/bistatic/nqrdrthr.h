/*
 * The radar communication thread 3035 ("nqrdrthr", a root object): two tasks of its own. The
 * reader waits until a layer references the thread (NqRM_REF with the layer as p3), looks for
 * the scene object named "geoid", builds the demonstration mission "demomission" once and then
 * moves its target along a circle of one degree about Vilppula every half second, each step
 * under the layer's exclusive lock. The sender takes the messages the thread posts to its port
 * (an update at each change of the scene time, a quit when it is stopped) and gives them back
 * to the pool.
 *
 * The layer dropping the thread (NqRM_UNREF with the same layer) stops both tasks; so does
 * deletion, which ends them before their task objects go. The reader takes the layer's lock
 * with a bounded wait and looks again whether it is to end, so that a layer that holds its lock
 * while it drops the thread never waits for the reader.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQRDRTHR_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQRDRTHR_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RADARTHREAD 3035u
#define NqRDRTHRCA_Interval 3035501 /* class attribute, NqFLOAT * (1.0); the tasks do not use it */

#define NqRDRTHRM_POSTUPDATE 3035000  /* an update message posted: the message, or 0 (none posted) */
#define NqRDRTHRM_TIMECHANGED 3035001 /* the idle handler of a time change; the object */
#define NqRDRTHRM_BUILDDEMO 3035002   /* the demonstration mission built (reader, under the lock) */
#define NqRDRTHRM_MOVETARGET 3035003  /* one step of the target (reader, under the lock); 0 */
#define NqRDRTHRM_STOPSENDER 3035004  /* the sender ended; 0 */
#define NqRDRTHRM_STOPREADER 3035005  /* the reader ended; 0 */

/* The demonstration's sites and the centre of the target's circle (longitude, latitude in
   degrees, height in metres). */
#define NqRDRTHR_JYVASKYLA                                                                                             \
    {                                                                                                                  \
        24.945831, 60.192059, 0                                                                                        \
    }
#define NqRDRTHR_LAHTI                                                                                                 \
    {                                                                                                                  \
        25.66151, 60.98267, 0                                                                                          \
    }
#define NqRDRTHR_TAMPERE                                                                                               \
    {                                                                                                                  \
        23.78712, 61.49911, 0                                                                                          \
    }
#define NqRDRTHR_VILPPULA                                                                                              \
    {                                                                                                                  \
        24.50483, 62.02121, 0                                                                                          \
    }
/* The target's step on its circle, radians, and the reader's intervals in milliseconds. */
#define NqRDRTHR_STEP 0.01
#define NqRDRTHR_STEPMS 500
#define NqRDRTHR_SEARCHMS 2000

/* Task states (GET only, for those who watch the thread end): 0 created, 1 running, 2 ended. */
#define NqRDRTHRA_SenderState 3035502
#define NqRDRTHRA_ReaderState 3035503
#define NqRDRTHRA_Angle 3035504 /* NqFLOAT *, GET: the target's angle on its circle */

int NqRegisterRadarThreadClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
