/*
 * The radar base class 3013 ("nqbibase", a level 143): what every radar object shares, an
 * integer Id given from a class counter that steps by two (the first object is named "Bibase0"
 * with Id 1, the second "Bibase2" with Id 3) and an altitude above the earth sphere of radius
 * 6,378,000 m centred at the scene origin, one scene unit per 1,000,000 m. The altitude is
 * derived from the object's position, never stored. A read object raises the counter above its
 * Id, so that objects made after loading a scene never take a loaded object's Id.
 *
 * Record (version 1, after the level's): the Id (long).
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQBIBASE_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQBIBASE_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BIBASE 3013u

#define NqBIBASEA_Id 3013500       /* NqINT: the identifier */
#define NqBIBASEA_Altitude 3013501 /* NqFLOAT *: metres above the earth sphere; animatable */

/* p3 NqINT Id: the first direct child of kind 3013 with that Id, or NULL. */
#define NqBIBASEM_FINDBYID 3013000
/* p3 NqFLOAT * (metres): the object moves along the line from the earth's centre (the X axis
   for an object at the centre) to that altitude; 1, or 0 for a refused value. */
#define NqBIBASEM_SETALTITUDE 3013001
/* p1 count n, p2 a class id, p3 an array of n objects: every direct child of that kind that is
   not among them is removed from the level (NqLEVM_REMOVE); 0. */
#define NqBIBASEM_PRUNE 3013002

/* The earth sphere's radius in metres, and metres per scene unit. */
#define NqBIBASE_EARTHRADIUS 6378000.0
#define NqBIBASE_METRES 1000000.0

int NqRegisterBibaseClass(NqAPP *app);

/* The altitude of any placed object in metres: its distance from the earth's centre less the
   sphere's radius. */
NqFLOAT NqBibaseAltitude(NqOBJ *obj);
/* The altitude rule: the object moves along the line from the earth's centre through its
   position (the X axis for an object at the centre) to `metres` above the sphere. */
void NqBibaseSetAltitude(NqOBJ *obj, NqFLOAT metres);

NQ_EXTERN_C_END

#endif
