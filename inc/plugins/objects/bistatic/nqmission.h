/*
 * The mission 2995 ("nqmission", a radar base 3013): the top object of a passive radar
 * scenario. Its children are radar pairs (3006), targets (3003) and surveillance volumes
 * (3017). For every target and every radar pair the mission keeps one solution (3009) in the
 * radar, named "<target> solution", holding one bistatic object per receiver and transmitter
 * pair of the radar (receiver-major order). A change of a target below the mission rebuilds
 * that target's solutions, a change of a receiver or a transmitter rebuilds all of them.
 *
 * Record (version 1, after the radar base's): ShowBases (long), the text's length n (long) and
 * its n bytes (no terminator), ColorBy (long), AutoSelect (long; a version-0 record has none and
 * reads 0). A length that is negative or more than the record holds is refused.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQMISSION_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQMISSION_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/bistatic/nqbibase.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MISSION 2995u
#define NqMISSIONA_ShowBases 2995500  /* boolean, animatable */
#define NqMISSIONA_Text 2995502       /* char *: free text (a copy is kept) */
#define NqMISSIONA_ColorBy 2995503    /* NqSOLUTIONCOLOR_*: handed to each new solution; animatable */
#define NqMISSIONA_AutoSelect 2995504 /* 0 manual, 1 automatic transmitter selection; animatable */

#define NqMISSIONM_UPDATESOLUTION 2995000   /* p3 a target: its solutions rebuilt; 1 */
#define NqMISSIONM_FINDSOLUTION 2995001     /* p3 target Id: the first solution child of it, or NULL */
#define NqMISSIONM_NEWBISTATICRADAR 2995002 /* p3 name or NULL: a new last child, or NULL */
#define NqMISSIONM_NEWTARGET 2995003        /* p3 name or NULL: a new last child, or NULL */
#define NqMISSIONM_NEWSURVEILLANCE 2995004  /* p3 name or NULL: a new last child, or NULL */
#define NqMISSIONM_UPDATEALL 2995005        /* every target child's solutions rebuilt; 1 */
#define NqMISSIONM_CANRUN 2995006           /* 1 with a target child and a ready radar pair child, else 0 */
#define NqMISSIONM_STATUS 2995007           /* 0 */

/* The longest solution name. */
#define NqMISSION_MAXNAME 255

int NqRegisterMissionClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
