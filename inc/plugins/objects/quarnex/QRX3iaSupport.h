/*
 * What the solid tools' interactors share: their layer and its selection, the selector their
 * superclass picks with, the shape object a click hit, a new shape object made from a result,
 * and the click that adds a hit shape object to the selection.
 *
 * Everything runs on the main thread. A caller that needs both locks takes the layer's first,
 * then the select list's (inc/nqlayer/nqobjlayer.h).
 */
#ifndef QRX_3IASUPPORT_H
#define QRX_3IASUPPORT_H

#include <TopoDS_Shape.hxx>
#include <stdint.h>

#include <vector>

#include "oops/nqoops.h"

namespace chrono {
class ChSelector;
}
class QrxShape;

namespace qrxia {

/* The interactor's target layer (NqIAA_Layer), NULL without one. */
NqOBJ *LayerOf(NqOBJ *ia);
/* The selected objects of the layer, in selection order, read under a shared lock of its select
   list; empty without a layer. */
std::vector<NqOBJ *> Selected(NqOBJ *layer);
/* The selector of a selector interactor (2233), NULL for another object. */
chrono::ChSelector *SelectorOf(NqOBJ *ia);
/* The selector picks with the two words, from shape objects only, with no object filter, no
   highlight callback and an empty snap. */
void SetupSelector(NqOBJ *ia, int32_t first, int32_t second);
/* The object the selector's current snap hit, when it is still in the layer's scene (below one
   of its top objects, the scene root among them); NULL otherwise. */
NqOBJ *SnappedObject(NqOBJ *ia, NqOBJ *layer);
/* The first object in the layer's scene (its top objects in order, the scene root among them,
   each searched depth first) whose integer attribute `tag` is `value`; NULL without one. */
NqOBJ *FindTagged(NqOBJ *layer, NqINT tag, NqINT value);
/* A new shape object (not inserted, no reference) holding `shape`, whose location is taken into
   the object's matrix and reset; `adjust` (may be NULL) sets the record's settings before its
   display records and box are made. NULL when it cannot be created. */
NqOBJ *NewShapeObject(const TopoDS_Shape &shape, void (*adjust)(QrxShape *record, void *data), void *data);
/* The edge and face deflections a new shape object's display takes (QrxConvert); TakeDeflections
   is the `adjust` of NewShapeObject that sets them from the Deflections `data` points to. */
struct Deflections {
    double edge, face;
};
void TakeDeflections(QrxShape *record, void *data);
/* The interactor's status line: `ready` when some object is selected in its layer, else `select`;
   nothing without a layer. Answers 1. */
void *Status(NqOBJ *ia, const char *ready, const char *select);
/* A click of a solid tool that collects shape objects: ENTER to the superclass (p1 and p2 0), and
   when it took the click, the shape object hit (still in the scene) selected in the layer under
   its exclusive lock; the dependents are told of the ENTER. NULL when the superclass refused. */
void *ClickSelects(NqCLASS *cl, NqOBJ *ia, void *p3);
/* The messages the solid interactors pass on the same way: MOVE (up with p1 and p2 0, answers
   1; `move_up` false keeps it from the superclass), CANCEL and REFRESH (up with p1 and p2 0),
   UNDO (up, then NqMM_CHANGED with NqIAM_UNDO; answers 1). Nonzero when `method` was one of
   them, with its answer in *answer. */
int PassOn(NqCLASS *cl, NqOBJ *ia, int method, void *p1, void *p2, void *p3, bool move_up, void **answer);
/* Registers a class under the selector interactor, once (the two-point and selector interactor
   classes first); 1 when it is registered. */
int RegisterSelectorSubclass(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg);

} // namespace qrxia

#endif
