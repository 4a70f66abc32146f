/*
 * Values a class is given for one of its attributes other than through SET: an argument of a
 * method (a point moved, a size asked for), a field of a record the class reads itself, a value
 * a gadget records for an interactor. They pass the rule of the attribute's row in the class's
 * table (oops/nqattrtable.h) as a SET's value does, and a refusal reads as the table's:
 *
 *     NqVECTOR p = *position;
 *     if (NqAttrRefuses(&seed_class, NqPRIMA_Points, &p.r, 3)) return NULL;
 *
 * A value that belongs to no attribute (a method's own argument, a typed field value) gets a
 * row of its own in the class's table, private where it is not public (hidden()).
 */
#ifndef NQ_OOPS_NQATTRCHECK_H
#define NQ_OOPS_NQATTRCHECK_H

#include "oops/nqattrtable.h"

NQ_EXTERN_C_BEGIN

/* The n floats given for row `tag` of the table `ac`: each must be finite and within
   NqMAX_VALUE, then within the row's bound: clamped where the row clamps (v is changed),
   refused where it refuses. Answers 1 when they are refused (reported once, "<what>: <row>
   refuses <value>", what being the class as `ac` names it), 0 when they are taken. A tag the
   table has no row for, a NULL table or values (n > 0) are refused with a report. */
int NqAttrRefuses(const NqATTRCLASS *ac, NqINT tag, NqFLOAT *v, int n);
/* The same with the row of obj's class: the first class from obj's own up to the root whose
   table has a row for tag (a row listed by a subclass comes before the superclass's). */
int NqObjAttrRefuses(NqOBJ *obj, NqINT tag, NqFLOAT *v, int n);
/* The table and row NqObjAttrRefuses checks by (NULL when no class of obj has one); *ac, when
   given, is set to the table the row stands in. */
const NqTAGNAME *NqObjAttrRow(NqOBJ *obj, NqINT tag, const NqATTRCLASS **ac);

/* The bound of row d applied to one number (the table's SET applies it to each float channel):
   1 when x is taken (clamped where the row clamps), 0 when the row refuses it (reported). */
int NqAttrBoundValue(const char *what, const NqTAGNAME *d, NqFLOAT *x);

NQ_EXTERN_C_END

#ifdef __cplusplus
/* The row of a value the class is given but does not keep as an attribute (a method's argument,
   a typed field value, a tool setting): its name, type, bound and unit, for NqAttrRefuses.
   Not public, never SET nor GET (read-only, kept nowhere). */
inline NqAttr NqArgument(const char *name, NqINT tag, NqTYPEID type)
{
    return NqAttr(name, tag, type).readonly().hidden();
}
#endif

#endif
