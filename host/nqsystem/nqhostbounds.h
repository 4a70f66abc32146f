/*
 * The named upper bounds of the host's classes: every count, resolution or size a user, a script
 * or a file can give one of them is checked against its bound here before anything is allocated
 * or looped over. Over a bound the value is refused with a report (the old value stays).
 */
#ifndef NQ_HOST_NQSYSTEM_NQHOSTBOUNDS_H
#define NQ_HOST_NQSYSTEM_NQHOSTBOUNDS_H

#include "oops/nqtypes.h"

/* Particles of one particle system (its Count, MaxCount and CreationRate). */
#define NqHOST_MAX_PARTICLES 10000000
/* Points in U or in V of a mesh mapping's grid (also what a file may hold). */
#define NqHOST_MAX_MESHMAP_COUNT 4096
/* Points of a mesh mapping's whole grid (U times V). */
#define NqHOST_MAX_MESHMAP_POINTS (1 << 22)

#endif
