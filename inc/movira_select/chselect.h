// The physics plug-in's selection library: the selector interactor (2233, "CHRselector"), the
// base of the physics interactors, with the highlight callback that decides which object under
// the cursor is highlighted, and the stock callbacks that the physics tools combine.
#pragma once

#include <stdint.h>

#include <vector>

#include "core/nqvector.h"
#include "oops/nqoops.h"

constexpr NqCLID ChCLID_SELECTOR = 2233;
// The selector's record (ChSelector *, GET).
constexpr int ChSELA_Selector = 2233500;
// Runs the highlight callback on a snap (p3 ChSnapData *); answers the highlighted object or
// NULL.
constexpr int ChSELM_HILIGHT = 2233000;

namespace chrono {

// What the cursor snapped to: the object hit (NULL: nothing) and the point.
struct ChSnapData {
    NqOBJ *object = nullptr;
    double point[3] = {0, 0, 0};
};

class ChSelector;
// Decides the highlight of a snap: sets selector->highlighted, answers nonzero when it kept one.
typedef int (*ChHilightCallback)(ChSnapData *snap, ChSelector *selector);

// What the pointer found: the hit flag, the kind of the hit (the second pick word it answers:
// 2 an object, 65536 an edge, 4096 a face, 1048576 a face standing for its shell), the object and
// the 1-based number of the element hit (the edge or face of the shape's display records).
struct ChSnapRecord {
    int32_t hit = 0;
    int32_t kind = 0;
    NqOBJ *object = nullptr; // not referenced
    double element = 0;
};

// What a selector picks: the pick words as the callers set them.
constexpr int32_t ChPICK_OBJECTS = 2, ChPICK_EDGES = 65536, ChPICK_FACES = 4096, ChPICK_SHELLS = 1048576;

class ChSelector {
  public:
    ChHilightCallback hilight = nullptr; // NULL: every object hit is highlighted
    NqOBJ *highlighted = nullptr;        // not referenced; valid during the event that set it
    // The classes that may be picked (none: every class) and, when not empty, the only objects.
    std::vector<int32_t> class_filter;
    std::vector<NqOBJ *> object_filter;
    // (0, 2) whole objects; (1, 65536) edges; (1, 4096) faces; a second word of 1048576 faces that
    // stand for their shells.
    int32_t pick[2] = {0, ChPICK_OBJECTS};
    // The snap candidates of the last pointer event, nearest first, and the current snap (the
    // first of them, or no hit).
    std::vector<ChSnapRecord> candidates;
    ChSnapRecord snap;
    ChSnapRecord *Snap() { return &snap; }

    // Empties the candidates and the current snap.
    void ResetSnapList();
    // The candidates under `point` (absolute) seen through `camera` among the objects below
    // `root` (root included) that the filters let through; the first becomes the current snap.
    // Edges and faces are those of solid shapes, tested by their wires. The number of candidates.
    int ComputeSnap(NqOBJ *root, NqOBJ *camera, const NqVECTOR *point);
    // Nonzero when `object` is still found below `root` (root included).
    int CheckObjectStillExists(NqOBJ *root, NqOBJ *object);
};

// Highlights the object hit, if any; 1 when there is one.
int stubCallbackHilight_Selectables(ChSnapData *snap, ChSelector *selector);
// Keeps the highlight only when the highlighted object, or its nearest ancestor of the class, is
// of class `clid`, which becomes the highlighted object; else clears it. 1 when kept.
int stubCallbackHilight_Class(ChSnapData *snap, ChSelector *selector, NqCLID clid);

} // namespace chrono

// The interactor's NqIAM_MOVE and NqIAM_ENTER (p3 the point, absolute) go to the base first, then
// make the selector's snap of what lies under the point among the objects of the interactor's
// target layer (NqIAA_Layer, each top object with what it holds) seen through its camera
// (NqIAA_VCam); without either the snap is empty. They answer what the base answered.
//
// Registers the selector class on the host's interactor base (126); 1 when the class is there,
// 0 in a host without the base.
NQ_EXPORT int ChrRegisterSelectorInteractorClass(NqAPP *app);
