// What the tube and lathe gadgets share: their number fields and mode choices, the mapping of
// their changes, the anchor of a control-bar strip and the recorded sets that carry an edit to
// the running interactor through the macro recorder.
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQIAGAD_UTIL_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQIAGAD_UTIL_H

#include "nqgad/nqvalgad.h"
#include "oops/nqoops.h"

namespace iagad {

// A number field of a status-bar gadget: it reports presses and focus changes, has no slider.
NqOBJ *make_number_field(NqOBJ *window, const char *text, const char *tip, NqOBJ *converter, NqINT unit);

// Starts (on) or stops forwarding the widget's changes to the gadget as `method`.
void map_changes(NqOBJ *widget, NqOBJ *gadget, int method, bool on);

// Inserts the widget into the gadget's geometry manager with the anchor, or changes its anchor.
void insert(NqOBJ *gmanager, NqOBJ *widget, NqINT anchor);
void set_anchor(NqOBJ *gmanager, NqOBJ *widget, NqINT anchor);

// The anchor of a control-bar strip: bottom centre in a horizontal bar, aligned in a vertical one.
NqINT anchor_for(NqINT orientation);

// Records (and so runs) NqRM_SET of `tag` on the interactor "NqCurrentInteractor": an integer,
// or a double given by its address. Nothing without an interactor.
void record_int(NqAPP *app, NqOBJ *ia, NqINT tag, NqINT value);
void record_float(NqAPP *app, NqOBJ *ia, NqINT tag, NqFLOAT value);

// The value a field's record asks for: a relative record moves from `current`. False when the
// record carries no change (NULL, a relative step of 0) or the value is refused.
bool value_of(const NqFLOATGVAL *v, NqFLOAT current, NqFLOAT *out);

// The mode a choice entry stands for: 1 for entry 1, 0 for any other.
inline NqINT mode_of_entry(NqINT entry) { return entry == 1 ? 1 : 0; }

} // namespace iagad

#endif
