// What the Probe's object and its recording step share: the Probe's data and the ways to its
// owned items.
#pragma once

#include "chrono/chfunction.h"
#include "chrono/chobjects.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHRmeasure.h"

namespace chrono {
namespace probe {

struct ProbeData {
    NqINT type, index, kind, active;
    double c[4], time;
    double max, min, stored;
    NqOBJ *curve; // one reference held
    NqINT number;
    NqINT angle_rep, max_points, max_snapshots;
    ChFunction *recorder; // owned
    NqINT notify_counter; // 0 .. 5 in recorder mode
    NqINT component, value_type;
    double last_call;
    NqINT deleted;
    char variable[ChPROBE_TEXT_SIZE], expression[ChPROBE_TEXT_SIZE], text[ChPROBE_TEXT_SIZE], origin[ChPROBE_TEXT_SIZE];
    double scale, thickness;
    NqLIST *tree; // owned, of the script tree's nodes
    NqINT tree_stale;
    ChProbe *probe;          // one reference held
    NqINT expression_failed; // the failure of the expression was logged
};

ProbeData *data_of(NqOBJ *obj);
// The Probe's class, NULL before it is registered.
NqCLASS *probe_class();
// The application the class was registered in.
NqAPP *probe_app();

// One recording step at time t (method 2051009); 1.
void *record_event(NqOBJ *obj, double t);

} // namespace probe
} // namespace chrono

extern "C" {
// The curve import/export window on the probe's curve, under `parent` (realized at once when
// the parent is).
void ChrProbeCurveWindow(NqOBJ *probe, NqOBJ *parent);
// The monitor window of the probe's type (a curve window, or the function editor on its
// recorder); other types open none.
void ChrProbeMonitorWindow(NqOBJ *probe);
// Makes the physics object `obj` the script context (cleared first); 0 for no object, else 1.
int ChrProbeSetContext(NqOBJ *obj);
// Builds the tree of the script properties of `obj`'s script context into `list`.
void ChrProbeObjectTree(NqOBJ *obj, NqLIST *list);
// The arrow symbol of a vector probe along the vector (c1, c2, c3), found again in the probe by
// its tag or loaded from the symbol file.
void ChrProbeVectorSymbol(NqOBJ *probe, const double c[3]);
}

namespace chrono {
namespace probe {
// The value of the script text `text` with `parent` as the context into d's c1..c3 when it is a
// Vector; false otherwise (d untouched but for its value type).
bool evaluate_vector(const char *text, NqOBJ *parent, ProbeData *d);
} // namespace probe
} // namespace chrono
