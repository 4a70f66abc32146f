// The physics plug-in's selection library: the selector interactor (2233, "CHRselector"), the
// base of the physics interactors, with the highlight callback that decides which object under
// the cursor is highlighted, and the stock callbacks that the physics tools combine.
#pragma once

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

class ChSelector {
  public:
    ChHilightCallback hilight = nullptr; // NULL: every object hit is highlighted
    NqOBJ *highlighted = nullptr;        // not referenced; valid during the event that set it
};

// Highlights the object hit, if any; 1 when there is one.
int stubCallbackHilight_Selectables(ChSnapData *snap, ChSelector *selector);
// Keeps the highlight only when the highlighted object, or its nearest ancestor of the class, is
// of class `clid`, which becomes the highlighted object; else clears it. 1 when kept.
int stubCallbackHilight_Class(ChSnapData *snap, ChSelector *selector, NqCLID clid);

} // namespace chrono

// Registers the selector class on the host's interactor base (126); 1 when the class is there,
// 0 in a host without the base.
NQ_EXPORT int ChrRegisterSelectorInteractorClass(NqAPP *app);
