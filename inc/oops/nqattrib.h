/*
 * The attribute class (1682, "nqattrib"): an object that carries one public
 * attribute descriptor together with a value word and an integer.
 */
#ifndef NQ_OOPS_NQATTRIB_H
#define NQ_OOPS_NQATTRIB_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ATTRIBUTE 1682u

#define NqATTRA_Value 1682500 /* void *: the value word */
#define NqATTRA_TagName                                                                                                \
    1682501                     /* NqTAGNAME *: set copies the record (its name as an own copy);
                                   get fills the caller's record, its name the object's copy */
#define NqATTRA_Integer 1682502 /* int: 32 bits */

/* Instance data */
typedef struct nqattrib {
    void *value;
    NqTAGNAME descriptor;
    NqINT integer;
} NqATTRIB;

/* Registers the class once; 1 when it exists. */
int NqRegisterAttributeClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
