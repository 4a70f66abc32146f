// What the host's generic creation tools and its transform tools do alike: a click starts the
// tool's interactor on its layer through the macro recorder, a recorded macro starts it on the
// current layer, and a macro is named by the button's text.
#ifndef NQ_HOST_NQIA_NQIATOOLSTART_H
#define NQ_HOST_NQIA_NQIATOOLSTART_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

namespace nqiatool {

// Whether a message goes to the class's attribute table: every message of a tool, and of its
// class object the question for the table, the creation and the class attributes (a class
// object has no instance data).
inline bool for_table(NqCLASS *cl, NqOBJ *obj, int method)
{
    return (NqOBJ *)cl != obj || method == NqRCM_ATTRCLASS || method == NqRM_CREATE || method == NqRM_SETCLATTR ||
           method == NqRM_GETCLATTR;
}

// The layer the tool acts on (NqTOOLA_Layer), or NULL.
NqOBJ *layer_of(NqOBJ *tool);
// Starts `interactor` on `layer` through the macro recorder, as a user's click does, with the
// tool's replace option; nothing without a layer or the application's macro object.
void start_through_macros(NqOBJ *tool, NqCLID interactor, NqOBJ *layer);
// The macro being recorded starts the tool's interactor on the current layer.
void record_start(NqOBJ *tool, NqCLID interactor);
// The macro's name: the button's text, cut to the buffers' size (either may be NULL).
void make_name(NqOBJ *tool, char *name, char *fullname);

} // namespace nqiatool

#endif
