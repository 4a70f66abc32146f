/*
 * The bounds of the measuring plug-in: every count, resolution or size a user, a script or a
 * file can give a measure, in one table. A value outside its bound is clamped to it before
 * anything is computed with it; float values follow the one rule of oops/nqvalcheck.h.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRBOUNDS_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRBOUNDS_H

/* Accuracy of the volume and area measure (NqVOLMEASA_Resolution): the host casts about the
   square of it in rays per axis, so 1000 (a million rays) is the most a rebuild may ask for; 1
   is the least the host's computation accepts. */
#define NqVOLMEAS_MIN_RESOLUTION 1
#define NqVOLMEAS_MAX_RESOLUTION 1000

#endif
