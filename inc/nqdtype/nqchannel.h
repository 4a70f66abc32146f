/*
 * The host's channel classes as the point-wise attributes name them, and the user channels a
 * scene defines.
 *
 * A channel class answers its value type as the class attribute NqCHCA_Type (NqGetClassAttrs):
 * the colour channel 431 NqTID_COLOR_RGB, the float channel 432 NqTID_FLOAT, the UV channel 446
 * NqTID_VECTOR.
 *
 * A user channel (1307, "nquserchannel") is a channel the user defined in the scene: its name
 * (NqRA_Name), the channel class it is based on and a unique id. Its subclasses fix the base:
 * 1308 vectors (446), 1309 RGB colours (431), 1310 floats (432). The class message
 * NqUSERCHNCM_TOPOINTWISE to the class object of 1307 (p3 = a unique id) answers the point-wise
 * attribute tag under which objects store that channel's values.
 */
#ifndef NQ_NQDTYPE_NQCHANNEL_H
#define NQ_NQDTYPE_NQCHANNEL_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCHCA_Type 209500     /* class attribute, int: the channel's value type (NqTYPEID) */
#define NqCHCA_SubCount 209502 /* class attribute, int: the number of components of a value */
/* class attributes of the colour channel 431: the names of its three sub-channels ("Red",
   "Green", "Blue", a NULL-ended char * array) and their ids (0, 1, 2, an int array) */
#define NqCHCA_SubNames 209504
#define NqCHCA_SubIds 209505

#ifndef NqCLID_COLORCHANNEL
#define NqCLID_COLORCHANNEL 431u
#endif
#define NqCLID_FLOATCHANNEL 432u
#define NqCLID_VECTORCHANNEL 430u /* vectors */
#define NqCLID_LSCCHANNEL 446u    /* UV coordinates */

#define NqCLID_USERCHANNEL 1307u
#define NqCLID_USERVECTORCHANNEL 1308u
#define NqCLID_USERCOLORCHANNEL 1309u
#define NqCLID_USERFLOATCHANNEL 1310u

#define NqUSERCHNCM_TOPOINTWISE 1307001 /* class message, p3 unique id: answers the attribute tag */

#define NqUSERCHNA_BaseChannelClid 1307501 /* NqCLID: the channel class the values follow */
#define NqUSERCHNA_UniqueId 1307502        /* int: unique in the scene */

/* The point-wise attribute tags of user channels: the unique id above this base. */
#define NqUSERCHN_POINTWISEBASE 0x30000000

/* Nonzero when the classes exist after the call. */
int NqRegisterFloatChannelClass(NqAPP *app);
int NqRegisterLscChannelClass(NqAPP *app);
int NqRegisterUserChannelClasses(NqAPP *app);

NQ_EXTERN_C_END

#endif
