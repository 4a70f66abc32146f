/*
 * The solution 3009 ("nqsolution", a radar base 3013): the simulated, noisy measurements of one
 * target by one radar, each a bistatic object (2986) of one receiver and transmitter pair, under
 * a boolean AND level (fade 0.6, colour (1, 1, 0.5)). The mission fills the records below and
 * asks for one measurement per pair; a pass updates the measurement of the same three Ids in
 * place.
 *
 * A measurement draws NqRandom() four times: u0 for its width
 *     w = wavelength / max(1 - u0 noise, 0.001) / rcs x power   (metres)
 * and u1, u2, u3 for the target position's noise (s (0.5 - u3) noise, s (0.5 - u2) noise,
 * s (0.5 - u1) noise), s = w in scene units.
 *
 * Record (version 0, after the radar base's): target Id, ShowBases (longs). ColorBy is not
 * saved: a loaded solution colours nothing until the mission sets it.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQSOLUTION_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQSOLUTION_H

#include "core/nqcolor.h"
#include "core/nqvector.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/bistatic/nqbibase.h"
#include "plugins/objects/bistatic/nqbistaticbounds.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SOLUTION 3009u

#define NqSOLUTIONA_TargetId 3009500  /* NqINT: the Id of the target measured */
#define NqSOLUTIONA_ShowBases 3009501 /* boolean: render the bases */
#define NqSOLUTIONA_ColorBy 3009502   /* NqSOLUTIONCOLOR_*: the colour given to measurements */

#define NqSOLUTIONCOLOR_NONE 0
#define NqSOLUTIONCOLOR_TRANSMITTER 1
#define NqSOLUTIONCOLOR_RECEIVER 2
#define NqSOLUTIONCOLOR_TARGET 3

/* p1 target Id, p2 receiver Id, p3 transmitter Id: the first measurement of the three, or NULL. */
#define NqSOLUTIONM_FINDBISTATIC 3009000
/* p3 an object: appended as the last child; 0. */
#define NqSOLUTIONM_ADDBISTATIC 3009001
/* p1 NqBITARGETREC *, p2 NqBIRECEIVERREC *, p3 NqBITRANSMITTERREC *: the measurement made or
   updated, or NULL when it could not be made. */
#define NqSOLUTIONM_MAKESOLUTION 3009002

/* The records the mission fills for a measurement (owned by the caller). */
typedef struct nqbitargetrec {
    NqINT id;           /* the target's NqBIBASEA_Id */
    NqFLOATCOLOR color; /* its NqPRIMA_Color */
    NqVECTOR position;  /* world */
    NqFLOAT rcs;        /* its NqTARGETA_RCS */
} NqBITARGETREC;

typedef struct nqbireceiverrec {
    const char *name;
    NqINT id;
    NqFLOATCOLOR color;
    NqFLOAT noise; /* its NqRECEIVERA_Noise */
    NqVECTOR position;
} NqBIRECEIVERREC;

typedef struct nqbitransmitterrec {
    const char *name;
    NqINT id;
    NqFLOATCOLOR color;
    NqVECTOR position;
    NqFLOAT wavelength; /* its NqTRANSMITTERA_WaveLength */
    NqFLOAT power;      /* its NqTRANSMITTERA_Power */
} NqBITRANSMITTERREC;

#ifndef NqPRIMF_PAINT
#define NqPRIMF_PAINT (1 << 5)
#endif

int NqRegisterSolutionClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
