/*
 * The bistatic object 2986 ("nqbistatic", a radar base 3013): a receiver, a transmitter and a
 * target position and the shell of positions whose range sum (transmitter to point to receiver)
 * lies within the tolerance (width / confidence) of the target's. The shell is two sphere
 * children shaped as confocal ellipsoids (the second inverted) in a boolean level; both are
 * hidden when the positions give no ellipsoid (coinciding foci, a target on their line).
 * Lengths at the attribute interface are metres (scene lengths x 1,000,000); positions are
 * scene positions, absolute at the attribute interface, kept in object space.
 *
 * Record (version 4, after the radar base's): width (float, scene units); receiver (3 floats),
 * its selection (byte); transmitter, its selection; target, its selection; target Id, Id,
 * transmitter Id, receiver Id (longs); confidence (float).
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATIC_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATIC_H

#include "core/nqvector.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/bistatic/nqbibase.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BISTATIC 2986u

#define NqBISTATICA_ReceiverPosition 2986500    /* NqVECTOR *, absolute */
#define NqBISTATICA_TransmitterPosition 2986501 /* NqVECTOR *, absolute */
#define NqBISTATICA_TargetPosition 2986502      /* NqVECTOR *, absolute */
/* NqFLOAT *, metres: the range-sum tolerance, kept within 1 % .. 50 % of BistaticRadius */
#define NqBISTATICA_BistaticWidth 2986503
#define NqBISTATICA_BistaticLength 2986504 /* NqFLOAT *, GET: the target's range sum in metres */
#define NqBISTATICA_TargetId 2986505       /* NqINT */
#define NqBISTATICA_Id 2986506             /* NqINT: serial number given at creation */
#define NqBISTATICA_ReceiverId 2986507     /* NqINT */
#define NqBISTATICA_TransmitterId 2986508  /* NqINT */
#define NqBISTATICA_Spare 2986509          /* NqINT, not saved */
#define NqBISTATICA_BistaticRadius 2986510 /* NqFLOAT *, GET: semi-minor axis through the target, metres */
#define NqBISTATICA_Propability 2986511    /* NqFLOAT *: confidence factor 0.1 .. 1 */

#define NqBISTATICM_UPDATEELLIPSOID 2986000 /* rebuilds the two spheres; 0 */
#define NqBISTATICM_GETLENGTH 2986001       /* p3 NqFLOAT * out: the range sum in metres; 1 */
/* p1 target Id, p2 transmitter Id, p3 receiver Id: 1 when all three match, else 0 */
#define NqBISTATICM_MATCHIDS 2986002
/* p3 NqFLOAT * out: the semi-minor axis in metres; 1, or 0 (p3 untouched) without an ellipsoid */
#define NqBISTATICM_GETRADIUS 2986003

int NqRegisterBistaticClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
