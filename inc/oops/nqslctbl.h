/*
 * The selectable class (74, "nqslctbl"): the abstract superclass of objects
 * that can be selected. It has no data and passes every message on; its
 * subclasses handle the two methods.
 */
#ifndef NQ_OOPS_NQSLCTBL_H
#define NQ_OOPS_NQSLCTBL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SLCTBL 74u

#define NqSLCTBLM_SELECT 74000
#define NqSLCTBLM_ISSELECTED 74001

/* Registers the root class, then this one, once; 1 when it exists, 0 when the root class
   cannot be registered. */
int NqRegisterSlctblClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
