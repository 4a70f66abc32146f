/*
 * The polygon point interactor (1641, "nqiapolygonspec"), which the polygon tool bar starts on
 * the current layer to add points to the selected polygon, and the registration of the host's
 * polygon classes: NqRegisterPolygonClass registers the polygon 1648 and this interactor.
 */
#ifndef NQ_NQIA_NQIAPOLYGON_H
#define NQ_NQIA_NQIAPOLYGON_H

#include "nqobj/nqpolygon.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IAPOLYGONSPEC 1641u

/* Nonzero when the polygon and its point interactor exist after the call. */
int NqRegisterPolygonClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
