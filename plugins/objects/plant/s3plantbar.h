// What the plant generator's four tool bars share. Each is a bar of the bar scheme
// (primgad/s3bar.h) with a record of its own: its buttons and value fields are rows, and a
// separator may lie between them. The base tool bar makes none of its own buttons; buttons,
// separator and fields go into the base's packer. A button acts on its release, and only while
// the bar has a layer; a field's events are written into the selected objects, one drag one
// undo step.
#ifndef NQ_PLUGINS_OBJECTS_PLANT_S3PLANTBAR_H
#define NQ_PLUGINS_OBJECTS_PLANT_S3PLANTBAR_H

#include <stddef.h>

#include "oops/nqoops.h"
#include "primgad/s3bar.h"

namespace plantbar {

// A bar class: its rows, record layout and registration (`bar`), where its separator lies
// (-1: none) and the changed tags it refreshes on.
struct Def {
    s3bar::Bar *bar;
    ptrdiff_t separator;
    const NqINT *needs;
    int needcount;
};

// The messages every plant bar answers alike.
void *dispatch(const Def &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

// Registers the bar's class below the base tool bar with the record size `isize`; 1 when the
// class exists.
int register_class(NqAPP *app, const Def &def, int isize, NqDISPATCHER dispatcher);

// An operation on the primitive layer and its entry in the base bar's tool table for objects of
// `objclid`.
void install_tool(NqCLID objclid, const char *label, const char *name, NqEXTENSIONMETHODFUNC func);

} // namespace plantbar

#endif
