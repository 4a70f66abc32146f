/*
 * The earth plug-in's entry (libnqearth): NqLibraryInit registers, each block when the host
 * classes it needs exist, the geoid (with primitives), the update events of the async drawing
 * (83), the elevation tile with the image loader (always) and the tile services (always), which
 * it announces to the earth class (3024) in the order of NqEARTH_SERVICES when that class
 * exists: their indices are 0 Google, 1 OpenStreetMap, 2 Maanmittauslaitos, 3 Amazon.
 */
#ifndef NQ_PLUGINS_OBJECTS_EARTH_NQEARTHPLUGIN_H
#define NQ_PLUGINS_OBJECTS_EARTH_NQEARTHPLUGIN_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_EARTH
#define NqCLID_EARTH 3024u
#endif
#ifndef NqEARTHCM_REGISTERSERVICE
#define NqEARTHCM_REGISTERSERVICE 3024020 /* class message, p3 a service class id */
#endif

/* The class id of the tile service of index `index` in the earth's table, 0 past its end. */
NQ_EXPORT NqCLID NqEarthServiceClass(int index);

NQ_EXTERN_C_END

#endif
