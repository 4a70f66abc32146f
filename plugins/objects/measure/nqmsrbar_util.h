// What the measuring plug-in's tool bars do the same way. Each bar is described by a table of
// its fields (kind, texts, method, attribute) and is a field bar of the bar scheme
// (primgad/s3bar.h, s3bar::field_bar_dispatch): made by the base tool bar without its standard
// buttons, its fields shown as a page's fields are and written into every selected object
// through the write guard; one drag of a field is one undo step. The bars have no push
// buttons; their records are laid out as s3bar::Layout says.
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRBAR_UTIL_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRBAR_UTIL_H

#include <stddef.h>

#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "primgad/p3page.h"
#include "primgad/s3bar.h"
#include "selgad/s3primgd.h"

namespace msrbar {

// One field of a bar: where its pointer lies in the class's record, what it is made of and
// what it edits. A field without a method only shows its attribute.
struct Field {
    size_t offset; // of the NqOBJ * in the record
    p3page::Kind kind;
    int text, tip; // catalogue entries; tip -1: none
    int method;    // 0: not mapped
    NqINT attribute;
    NqINT unit;     // float and vector fields: the unit type
    bool read_only; // float field: shows its attribute only
    bool filled;    // inserted with the pack flags fill x and y; else without flags
};

// A bar class: where its record keeps window, packer, layer and prim layer, its fields and the
// tags it refreshes on.
struct Def {
    NqCLASSREG *reg;
    const char *help;
    const Field *fields;
    int count;
    s3bar::Layout layout;
    const NqINT *needs; // tags that ask for a refresh, 0 included
    int needcount;
    char **labels;       // the labels of a style choice, or NULL
    ptrdiff_t undo = -1; // offset of the flag (an NqINT) of a drag's bracket, -1: kept by the bar scheme
    NqCLID model = 0;    // the measure class whose record describes the fields
};

// The widget of field `i` in the bar's record.
NqOBJ *field_widget(const Def &def, void *rec, int i);

// Shows the selection's value of field `i`; what p3page::show_field answers.
int show(const Def &def, void *rec, int i, NqOBJ *list);

// The messages every measure bar answers alike; `update` shows the selection of the bar's prim
// layer in its fields (read under the select list's shared lock); NULL: every field in table
// order.
void *dispatch(const Def &def, void (*update)(void *rec, NqOBJ *list), NqCLASS *cl, NqOBJ *obj, int method, void *p1,
               void *p2, void *p3);

// Registration: the base tool bar, then the class itself, whose Sheet shows `bar`'s fields.
int register_class(NqAPP *app, const NqCLASSDEF &def, const Def &bar);

// The dispatcher of bar `D`, its fields shown by `U` (NULL: every field in table order).
template <const Def &D, void (*U)(void *rec, NqOBJ *list) = nullptr>
void *dispatcher(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(D, U, cl, obj, method, p1, p2, p3);
}

// Registers bar `D` as class `clid` named `name` (a tool bar of the measures: records of `size`
// bytes, catalogue `texts`), answered by dispatcher<D, U>.
template <const Def &D, void (*U)(void *rec, NqOBJ *list) = nullptr>
int register_bar(NqAPP *app, NqCLID clid, int size, const char *name, NqLOCALE *texts, int count)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMTOOLGADGET, clid, dispatcher<D, U>, size, name, "nqmeasure", texts, count, nullptr, nullptr};
    return register_class(app, def, D);
}

} // namespace msrbar

#endif
