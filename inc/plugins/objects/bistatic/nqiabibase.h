/*
 * The site interactor base 3052 ("nqiabibase", on the host's n-point interactor 121): one click
 * on the map makes the object its subclass names (NqIABIBASEM_NEWOBJECT, p3 the entered points),
 * puts it at the clicked point, inserts it into the target layer and lifts it to the
 * interactor's altitude, all inside one exclusive lock of the layer. Setting the position enters
 * that point as a click does, so that a script or a macro places an object without a click.
 *
 * Attributes: Position (an NqVECTOR, scene units, given and read by address) and Altitude (an
 * NqFLOAT in metres, default 100, by address).
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQIABIBASE_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQIABIBASE_H

#include "oops/nqoops.h"
#include "plugins/objects/bistatic/nqiabibaseg.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IABIBASE 3052u

#define NqIABIBASEA_Position 3052500 /* NqVECTOR *: the current point; setting it enters the point */

#define NqIABIBASEM_NEWOBJECT 3052000 /* p3 NqVECTOR * points: the object to create (the base: NULL) */
#define NqIABIBASEM_SETOBJECT 3052002 /* p3 the object kept; 0 */
#define NqIABIBASEM_GETOBJECT 3052003 /* the object kept */

#ifndef NqIAM_SUSPEND
#define NqIAM_SUSPEND 126020
#endif

int NqRegisterIaBiBaseClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
