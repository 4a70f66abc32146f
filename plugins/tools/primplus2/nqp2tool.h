// The one template of the object utility tools: a tool is a button of the host's tool class
// (187) stated by one row of constants (its kind, its operation and its texts); creation, layer
// binding, the button's refresh, the action and the drag are the template's.
//
//  - Kinds: TOGGLE shows the common value of `attribute` over the selection (refreshed once per
//    burst of selection changes, from the idle queue) and sets its negation; MENU adds a popup
//    menu whose entries run NqNSPACETOOLM_NORMALIZE with a code; PLAIN and LAYER are disabled
//    while nothing is selected, and (like every tool) where the host lacks what the tool needs
//    (`usable`): no enabled button does nothing. LAYER tools act on the layer itself, the others
//    on its primitive layer.
//  - Action: only the button's release (NqOGM_GADGETUP) acts. An operation on the primitive layer
//    is recorded (and so run) as its exclusive lock, the operation and its release on
//    "NqCurrentPrims"; a layer operation is one extension method on "NqCurrentLayer".
//  - A tool is a dependent of its layer's primitive layer while it has one, and stops being one
//    when its layer changes and when it is deleted.
//  - Drag: a macro named by the label (a toggle adds a blank and its state), recorded once per
//    name, on the target name only.
#ifndef NQ_PLUGINS_TOOLS_PRIMPLUS2_NQP2TOOL_H
#define NQ_PLUGINS_TOOLS_PRIMPLUS2_NQP2TOOL_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

namespace p2tool {

enum Kind { TOGGLE, MENU, PLAIN, LAYER };

// What a press records.
enum Op {
    SET_ON_SELECTED, // NqOLAYM_SETONSELECTED with `attribute` = the toggled state
    PRIMS_EXTMETHOD, // the primitive layer's extension method `extmethod` with the parameter 0
    PERFORM,         // NqOLAYM_PERFORMONSELECTED with NqOLAYA_PMethod `attribute`
    MAKE_INSTANCES,  // NqPLAYM_MAKEINSTANCES, neither selecting nor duplicating instances
    LAYER_EXTMETHOD, // the layer's extension method `extmethod`
};

struct Tool {
    NqCLID clid;
    const char *name; // class name and catalogue section
    Kind kind;
    NqCLID group; // the tool group the class joins
    Op op;
    NqINT attribute;              // SET_ON_SELECTED: the attribute; PERFORM: the method
    const char *extmethod;        // the *_EXTMETHOD operations
    const void *const *icon_data; // {name, XPM lines}: 24 x 24, one character a pixel
    NqLOCALE *texts;              // the built-in catalogue: label, tool tip, description [, menu texts]
    int textcount;
    int (*before)(NqAPP *app); // registered before the class (0 fails the registration), or NULL
    void (*after)(NqAPP *app); // run once the class exists (extension methods), or NULL
    int (*usable)(void);       // whether the host lets the tool act at all (NULL: always); else disabled
    // Filled by the registration.
    NqCLASSREG reg;
    NqOBJ *icon;
};

// Registers the tool class of `tool` once and installs it into its group: 1 when the class
// exists, 0 on failure (a later call tries again).
int register_tool(NqAPP *app, Tool *tool);

} // namespace p2tool

#endif
