/*
 * The bounds of the building plug-in: every count, resolution or size a user, a script or a
 * file can give a building, in one table. A value past its bound is clamped to it before
 * anything is sized or looped over; float values follow the one rule of oops/nqvalcheck.h.
 */
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQWALLBOUNDS_H
#define NQ_PLUGINS_OBJECTS_WALL_NQWALLBOUNDS_H

/* Roof samples along one wall segment that fits its top to the roof (the sub-wall's or the
   room's FitDensity over the segment's length): the sample count is clamped to this. */
#define NqWALL_MAX_FIT_SAMPLES 100

#endif
