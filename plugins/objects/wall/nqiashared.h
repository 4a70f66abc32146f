// What the building interactors and their control gadgets share: the preview they show in the
// interactor's interactive layer, the working plane taken from a selected building or roof, the
// mapping of view positions onto that plane, the layer brackets of an accept, the material
// templates, and the macro messages that record a gadget's change.
#pragma once

#include "core/nqcoordsys.h"
#include "nqia/nqintact.h"
#include "nqwin/nqcamera.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqvalcheck.h"

namespace nqwallia {

// An interactor's preview: its interactive layer while it shows one, and the objects in it, on
// each of which the interactor holds one reference. Kept in an instance record (zeroed memory).
struct Preview {
    NqOBJ *ilayer;
    NqOBJ *nurbs;   // the outline, an order-2 NURBS, or NULL
    NqOBJ *posmark; // the position mark at the cursor, or NULL
    NqOBJ *dots;    // alignment dots (1D particles), or NULL
    NqVECTOR color; // the colour last given to the selected preview objects, while `colored`
    NqBYTE colored;
};

// Shows the preview when it has none (pv->ilayer NULL): takes the interactor's interactive layer,
// empties it under its exclusive lock and puts in, selected, a position mark (only when the
// interactor's NqIAA_TextOnView is set) and, with `outline`, an order-2 NURBS; each referenced,
// with its bounding box, rotate handle and coordinate system hidden and the hidden visibility
// 0.6. An object that cannot be made is left out.
void preview_insert(NqOBJ *ia, Preview *pv, bool outline);
// Drops the references on the preview objects and forgets them and the layer. The objects leave
// the interactive layer when it is emptied next (or deleted with it).
void preview_remove(Preview *pv);

// The interactive layer locked exclusively while it lives (nothing when the preview has none).
class PreviewLock {
  public:
    explicit PreviewLock(const Preview *pv);
    ~PreviewLock();
    PreviewLock(const PreviewLock &) = delete;
    PreviewLock &operator=(const PreviewLock &) = delete;

  private:
    NqOBJ *layer_;
};

// Under a PreviewLock. The mark: with no point entered (count 0) it sits at `first` without a
// label; otherwise at `cursor`, labelled with w and h (the interactive layer's unit converter's
// texts with a blank between, or "%g %g" without one).
void preview_mark(Preview *pv, int count, const NqVECTOR &first, const NqVECTOR &cursor, NqFLOAT w, NqFLOAT h);
// The outline's points (count of them); `closed` < 0 leaves its closed flag as it is.
void preview_outline(Preview *pv, const NqVECTOR *points, int count, int closed);
// Gives everything selected in the interactive layer the colour (NqPRIMA_Color); the colour
// they were last given by this preview is not written again.
void preview_color(Preview *pv, NqFLOAT r, NqFLOAT g, NqFLOAT b);
// Puts `o` into the interactive layer, unselected, set up as the other preview objects, and
// answers it (the interactor's reference taken), or NULL (o deleted) when it cannot be inserted.
NqOBJ *preview_add(Preview *pv, NqOBJ *o);

// The plane of a selected object with two points P0 and P1 (NqPRIMA_Points, a building's base
// and top points, a roof's base and height points): through point `through` (0 or 1) in absolute
// space, normal along P1 - P0, its in-plane axes the object's x axis turned to agree in sign with
// the view's axes given in *plane (on entry the view's construction plane; written).
void plane_of_object(NqOBJ *o, int through, NqCOORDSYS *plane);

// The layer's shared lock for the life of the object, and its first selected object.
class SharedLock {
  public:
    explicit SharedLock(NqOBJ *layer);
    ~SharedLock();
    SharedLock(const SharedLock &) = delete;
    SharedLock &operator=(const SharedLock &) = delete;
    NqOBJ *first_selected() const;

  private:
    NqOBJ *layer_;
};

// The layer's exclusive lock and one atomic-undo bracket for the life of the object: one undo step.
class UndoStep {
  public:
    explicit UndoStep(NqOBJ *layer);
    ~UndoStep();
    UndoStep(const UndoStep &) = delete;
    UndoStep &operator=(const UndoStep &) = delete;
    NqOBJ *first_selected() const;

  private:
    NqOBJ *layer_;
};

// The working plane of a drawing interactor: a point, the in-plane axes and the normal.
struct Plane {
    NqVECTOR orig, hor, vert, up;
};

// NqIAM_MAP2DTO3D of an interactor that draws in `plane` (cl the interactor's class, passing the
// message on): with `fixed` the view is mapped onto the plane; then the direction lock, the
// uniform modifier (horizontal, vertical or 45 degrees in the plane) and, unless Ctrl is held,
// the grid in the plane's frame. The superclass's answer.
void *map_in_plane(NqCLASS *cl, NqOBJ *ia, NqOBJ *grid, NqOBJ *camera, NqVCAMMSG *m, const Plane &plane, bool fixed);

// Moves the points onto the plane along its normal, in place.
void project_onto_plane(NqVECTOR *points, int count, const Plane &plane);

// The child of `level` (by number) whose target id is `tid`; with `levels_only` only a level
// counts. NULL when none.
NqOBJ *child_with_target(NqOBJ *level, NqINT tid, bool levels_only);

// The child of `owner` with target id `tid` (a level only, with `levels_only`); when it has none,
// a new level `name` with that target id, inserted under `owner` undoably through `layer`
// (keeping its absolute placement). NULL when none can be made.
NqOBJ *target_level(NqOBJ *layer, NqOBJ *owner, NqINT tid, bool levels_only, const char *name);

// Runs on the interactor the layer runs, through the application's macro object so that it is
// recorded ("NqCurrentInteractor"): a SET of `tag` to `param` (of macro type `type`), or a method
// with one parameter. The answer of what ran.
void *record_set(NqOBJ *ia, NqINT tag, void *param, NqINT type);
void *record_call(NqOBJ *ia, int method, void *param, NqINT type);

// A message to an interactor class's class object: NqRCM_FREECLASS frees the class's registration
// `reg` (and answers NULL); every other message goes to the superclass.
void *class_message(NqCLASSREG *reg, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

// Inserts materials made for an accept into the material layer as one undo step of it: the first
// (the wall material) and then each other one that exists. When the first is missing, or a
// material cannot be inserted, what is not inserted is deleted; nothing is left over.
void insert_materials(NqOBJ *material_layer, NqOBJ *const *materials, int count);

// ---- attribute rows and copies of the building interactors (instance data D) ----

// The host's snapping queries of an interactor that snaps in its own plane once that is fixed
// (D::axis_defined): 0 then, the superclass's answer before. Not public, read only.
template <class D, NqINT Tag>
int snapping_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    if (((const D *)NqCL_IADDR(cl, obj))->axis_defined) {
        *(NqINT *)v = 0;
        return 1;
    }
    NqTAG asked[] = {{Tag, v}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_GET, asked);
    return 1;
}
template <class D>
NqAttr snapping_row(bool grid)
{
    return grid ? NqAccess("DoSnapGrid", NqIAA_DoSnapGrid, NqTID_BOOLEAN, snapping_get<D, NqIAA_DoSnapGrid>, nullptr)
                      .hidden()
                : NqAccess("DoSnapDirection", NqIAA_DoSnapDirection, NqTID_BOOLEAN,
                           snapping_get<D, NqIAA_DoSnapDirection>, nullptr)
                      .hidden();
}

// NqRM_COPY: a new interactor of the object's class, with a state of its own in the host's
// interactor classes (a copy of their data would share the interactive layer the original
// owns), taking the original's record D; the preview stays with the original.
template <class D>
void *copy(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *c = (NqOBJ *)NqObjectCreate(((NqOBJECT *)obj)->clid, NqTAG_END);
    if (!c) return NULL;
    D *to = (D *)NqCL_IADDR(cl, c);
    *to = *(const D *)NqCL_IADDR(cl, obj);
    to->pv = Preview{};
    return c;
}

} // namespace nqwallia

// A named material with a texture-map property on its surface colour channel, tiled once and with
// its image, tiling, gradient and flip attributes shown in the material editor; in no layer yet.
// NULL when the material or its property cannot be made (nothing is left over).
NqOBJ *NqNewMaterial(const char *name);
// The material a building's wall, ceiling, floor or base gets: a material template as above.
NqOBJ *NqWallMaterial(const char *name);
