/*
 * The host's enumeration cycle (1227, "nqenumcycle", a cycle 32): one value out of a list of int
 * values, each shown by its label. NqENUMCYCLEA_Values (an NqINT array, copied) and
 * NqENUMCYCLEA_Labels (texts ended by NULL, one per value, copied) are given at creation;
 * NqENUMCYCLEA_Active is the value shown (SET, GET): a value that is not in the list is kept and
 * answered, and the cycle then shows no entry. A pick is reported to the mappings as the cycle
 * reports it, with the value of the picked entry in place of its position.
 */
#ifndef NQ_NQGAD_NQENUMCYCLE_H
#define NQ_NQGAD_NQENUMCYCLE_H

#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ENUMCYCLE 1227u
#define NqENUMCYCLEA_Values 1227500 /* NqINT *: one value per label */
#define NqENUMCYCLEA_Labels 1227501 /* char **: NULL ended */
#define NqENUMCYCLEA_Active 1227502 /* int: the value shown */
/* The most values one cycle takes. */
#define NqENUMCYCLE_MAXVALUES 64

/* nonzero when the class exists after the call (the cycle is registered first) */
int NqRegisterEnumCycleClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
