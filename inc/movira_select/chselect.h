// The physics plug-in's selection library: the selector interactor (2233, "CHRselector"), the
// base of the physics interactors, which snaps the pointer to what lies under it on every move
// and click, with the highlight callback that decides which object under the cursor is
// highlighted, and the stock callbacks that the physics tools combine.
#pragma once

#include <stdint.h>

#include <vector>

#include "core/nqvector.h"
#include "oops/nqoops.h"

constexpr NqCLID ChCLID_SELECTOR = 2233;
// The selector's record (ChSelector *, GET).
constexpr int ChSELA_Selector = 2233500;
// The snapped point (NqVECTOR *, GET): the point of the last snap, else the pointer's own
// point; kept between moves.
constexpr int ChSELA_SnapPoint = 2233501;
// Switches (int, 0 by default): over empty space the last snap is kept (point, data and
// object) instead of falling back to the pointer; the first axis of a surface snap follows
// the view's horizontal laid into the surface instead of the absolute axis nearest to it.
constexpr int ChSELA_KeepSnap = 2233506;
constexpr int ChSELA_ViewAlignedAxes = 2233507;
// p3 a double * preset to 1.0: set to the scene size of one screen unit of the interactor's
// view (a tenth of a pixel), so that symbols drawn that many units large keep their size on
// screen; left as it is without a view camera. Answers 1, 0 without p3.
constexpr int ChSELM_SIZEFACTOR = 2233000;
// Runs the highlight callback on a snap (p3 ChSnapData *); answers the highlighted object or
// NULL.
constexpr int ChSELM_HILIGHT = 2233001;

namespace chrono {

// The snap modes, bits of ChSelector::snapmode. 0 snaps to nothing (the snapped point is the
// pointer's). The bits combine; a frame near the pointer wins over a surface, a surface over
// the pointer. Other bits are kept as written and mean nothing to this library.
constexpr int32_t ChSNAP_POINTER = 1; // the pointer's own point, with the view's axes
constexpr int32_t ChSNAP_OBJECTS = 2; // the object hit under the pointer, at the hit, with its axes
constexpr int32_t ChSNAP_SURFACES =
    4;                               // the point hit on a surface, the surface normal (towards the view) as third axis
constexpr int32_t ChSNAP_FRAMES = 8; // the origin of a level whose origin lies near the pointer, with its axes
// How near (view pixels) a frame's origin must lie to the pointer.
constexpr double ChSNAP_FRAMEPIXELS = 8;

// What a snap met: the kind (the snap mode's bit that made it, 0 for none), the point, the
// three axes of the snapped frame (orthonormal, right-handed), the object (NULL: none; not
// referenced, valid while the scene keeps it) and the point's distance from the view along
// the view ray (0 for the pointer's own point).
struct ChSnapData {
    int32_t kind = 0;
    NqOBJ *object = nullptr;
    NqVECTOR point = {0, 0, 0};
    NqVECTOR axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double depth = 0;
};

class ChSelector;
// Decides the highlight of a snap: sets selector->highlighted, answers nonzero when it kept one.
typedef int (*ChHilightCallback)(ChSnapData *snap, ChSelector *selector);

// What the element picking found (pick words, below): the hit flag, the kind of the hit (the
// second pick word it answers: 2 an object, 65536 an edge, 4096 a face, 1048576 a face
// standing for its shell), the object and the 1-based number of the element hit (the edge or
// face of the shape's display records).
struct ChSnapRecord {
    int32_t hit = 0;
    int32_t kind = 0;
    NqOBJ *object = nullptr; // not referenced
    double element = 0;
};

// What a selector picks: the pick words as the callers set them.
constexpr int32_t ChPICK_OBJECTS = 2, ChPICK_EDGES = 65536, ChPICK_FACES = 4096, ChPICK_SHELLS = 1048576;

class ChSnapWorlds;

class ChSelector {
  public:
    ChSelector();
    ChSelector(const ChSelector &other); // the settings; the copy builds its own hit geometry
    ChSelector &operator=(const ChSelector &other);
    ~ChSelector();

    ChHilightCallback hilight = nullptr; // NULL: every object hit is highlighted
    NqOBJ *highlighted = nullptr;        // not referenced; valid during the event that set it
    // The snap-mode mask (ChSNAP_ bits). 0: the pick words below choose what is picked.
    int32_t snapmode = 0;
    // The classes that may be picked (none: every class). With a snap mode an object hit that
    // is of none of them snaps as its nearest enclosing object that is (a shape inside a
    // Body snaps as the Body); frames are those of the levels of the classes.
    std::vector<int32_t> class_filter;
    // With a snap mode, objects that are never snapped (an object picked before, with what it
    // holds); with the pick words, when not empty, the only objects that are.
    std::vector<NqOBJ *> object_filter;
    // Element picking, used while snapmode is 0, among the solid shapes: (0, 2) whole
    // objects; (1, 65536) edges; (1, 4096) faces; a second word of 1048576 faces that stand
    // for their shells.
    int32_t pick[2] = {0, ChPICK_OBJECTS};
    // The first axis of a surface snap follows the view's horizontal (the interactor's
    // 2233507).
    bool view_aligned_axes = false;
    // The element candidates of the last pointer event, nearest first, and the current pick
    // (the first of them, or no hit). With a snap mode, the snapped object as one candidate.
    std::vector<ChSnapRecord> candidates;
    ChSnapRecord snap;
    ChSnapRecord *Snap() { return &snap; }
    // The last snap.
    ChSnapData data;
    ChSnapData *SnapData() { return &data; }

    // Forgets the last snap (candidates, pick and snap data).
    void ResetSnapList();
    // Snaps `point` (absolute, on the view's plane) seen through `camera` among the objects
    // below `root` (root included) that the filters let through. With a snap mode: the snap
    // data, and 1 when it met an object, a surface or a frame (0 for the pointer's own point
    // or nothing). Without: the element candidates of the solid shapes (tested by their
    // wires), and their number.
    // The hit geometry of a root is made on its first snap and kept for the following ones;
    // ForgetScene drops it, so that the next snap sees what changed in the scene.
    int ComputeSnap(NqOBJ *root, NqOBJ *camera, const NqVECTOR *point);
    void ForgetScene();
    // Nonzero when `object` is still found below `root` (root included).
    int CheckObjectStillExists(NqOBJ *root, NqOBJ *object);

  private:
    ChSnapWorlds *worlds = nullptr;
};

// Highlights the object hit, if any; 1 when there is one.
int stubCallbackHilight_Selectables(ChSnapData *snap, ChSelector *selector);
// Keeps the highlight only when the highlighted object, or its nearest ancestor of the class, is
// of class `clid`, which becomes the highlighted object; else clears it. 1 when kept.
int stubCallbackHilight_Class(ChSnapData *snap, ChSelector *selector, NqCLID clid);

} // namespace chrono

// The interactor's NqIAM_MOVE, NqIAM_ENTER and NqIAM_SNAPENTER (p3 the point, absolute) go to
// the base first, then snap the point among the objects of the interactor's target layer
// (NqIAA_Layer, each top object with what it holds) seen through its camera (NqIAA_VCam):
// the snap data and the snapped point (2233501) follow, and the highlight callback runs on the
// snap. A click, accept, undo, cancel or refresh forgets the hit geometry, as the scene may
// change with it. They answer what the base answered.
//
// Registers the selector class on the host's interactor base (126); 1 when the class is there,
// 0 in a host without the base.
NQ_EXPORT int ChrRegisterSelectorInteractorClass(NqAPP *app);
