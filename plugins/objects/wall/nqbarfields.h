// What the building plug-in's four tool bars share. Each bar is a bar of the bar scheme
// (primgad/s3bar.h) with a record of its own: its push buttons are rows (an interactor started
// on the current layer, or a layer extension method run there; a drag answers the macro of the
// row), and besides them it has a separator and fields. The bar is made by the base tool bar
// without its standard buttons; buttons, separator and fields go into the base's packer.
// The bars are field bars of the scheme (s3bar::field_bar_dispatch): a field's change is written
// into every selected object through the write guard (a drag is one undo step), and the fields
// are refreshed from the selection.
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQBARFIELDS_H
#define NQ_PLUGINS_OBJECTS_WALL_NQBARFIELDS_H

#include <stddef.h>

#include "oops/nqoops.h"
#include "primgad/s3bar.h"

namespace wallbar {

enum Kind { FLOAT, CHECKBOX, CYCLE };

// One field: where its pointer lies in the record, what it is made of and what it edits.
struct Field {
    size_t offset;
    Kind kind;
    int text, tip; // catalogue entries; tip -1: none
    int method;
    NqINT attribute;
    bool distance; // float field: shows a distance in the layer's units
    char **labels; // cycle: its NULL-terminated labels
};

// A bar class: its rows, record layout and registration (`bar`), the separator after the
// buttons, its fields and the changed tags it refreshes on.
struct Def {
    s3bar::Bar *bar;
    const char *help;    // of the fields
    ptrdiff_t separator; // offset of the separator after the buttons, -1: none
    const Field *fields;
    int count;
    const NqINT *needs;
    int needcount;
    void (*update)(void *rec, NqOBJ *list); // NULL: every field in table order
};

// The field's widget in the bar's record.
NqOBJ *widget_of(const Field &f, void *rec);

// What the field shows of its attribute in the selection; NqOWuSetIntGad's answer for the
// switches and choices (0: the selected objects agree).
int show(const Field &f, NqOBJ *widget, NqOBJ *list);

// The messages every building bar answers alike.
void *dispatch(const Def &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

// Registers the bar's class below the base tool bar with the record size `isize` and the
// dispatcher `dispatcher` (which hands its messages to dispatch()); 1 when the class exists.
int register_class(NqAPP *app, const Def &def, int isize, NqDISPATCHER dispatcher);

// A layer extension method and its entry in the tool table for objects of `objclid`, run on
// the current layer.
void install_tool(NqCLID objclid, const char *label, const char *name, NqEXTENSIONMETHODFUNC func);

} // namespace wallbar

#endif
