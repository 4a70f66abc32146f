/*
 * What the extrude and lathe interactors share: a click selects a shape object, Accept sweeps
 * the profile made of the selection into a new shape object in one undo step. Each twin gives
 * its class, name, value and sweep.
 */
#ifndef QRX_3SWEEPINTS_H
#define QRX_3SWEEPINTS_H

#include <TopoDS_Shape.hxx>

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

struct QrxSweepTwin {
    const char *object_name;
    const char *ready_text;  /* status with something selected */
    const char *select_text; /* status with nothing selected */
    bool move_up;            /* pointer moves go to the selector interactor */
    const NqATTRCLASS *attrs;
    NqCLASSREG *reg;
    /* The swept shape of profile `profile` (a wire or a face) with the twin's value. */
    TopoDS_Shape (*sweep)(const TopoDS_Shape &profile, NqFLOAT value);
};

/* The profile of the selected objects in world space (QrxTranslate::ToShape_from_NqD): edges of
   every selected curve chained into one wire, a selected wire or face taken whole, the last of
   them deciding; a closed planar wire becomes its face, an open one stays a wire. A null shape when nothing usable is
   selected. Raises the modelling library's failure for edges that do not connect. */
TopoDS_Shape QrxSweepProfile(NqOBJ *layer);

/* The twins' dispatcher; the instance data is the one NqFLOAT. */
void *QrxSweepDispatch(const QrxSweepTwin &twin, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

#endif
