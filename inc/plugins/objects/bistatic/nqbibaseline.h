/*
 * The radar base line 3054 ("nqbibaseline", a distance measure 2571 of the measuring plug-in):
 * the line between a receiver and a transmitter, with both sites' Ids and the transmitter's
 * frequency. The measuring plug-in's wire 2576 draws it. The measure class must be registered
 * first (the plug-in entry loads the measuring plug-in).
 *
 * Record (version 4, after the measure's): transmitter Id (long), receiver Id (long),
 * frequency (float).
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQBIBASELINE_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQBIBASELINE_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BIBASELINE 3054u

#define NqBIBASELINEA_ReceiverId 3054500    /* NqINT */
#define NqBIBASELINEA_TransmitterId 3054501 /* NqINT */
#define NqBIBASELINEA_Frequency 3054502     /* NqFLOAT *: MHz, 1.0 at creation */

/* p1 transmitter Id, p3 receiver Id (p2 unused): 1 when both match, else 0. */
#define NqBIBASELINEM_MATCHIDS 3054000

int NqRegisterBibaseLineClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
