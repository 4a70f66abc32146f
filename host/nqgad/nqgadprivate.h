// What the host's value widgets share: one record and one handler, parametrised by
// the widget's kind (which value it keeps and how it reports it). Each class states its
// attributes in a table of its own (oops/nqattrtable.h) whose first field is the shared
// ValueData; its value is a row of value_row(), kept in the widget's state.
#ifndef NQ_HOST_NQGAD_NQGADPRIVATE_H
#define NQ_HOST_NQGAD_NQGADPRIVATE_H

#include <stdint.h>

#include "nqgadstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqgad {

enum ValueKind {
    VK_INT,       // an int, reported as the int (checkbox, cycle, integer, slider)
    VK_INTRECORD, // an int, reported as an NqINTGVAL * (int value)
    VK_FLOAT,     // a float, reported as an NqFLOATGVAL * (float, time, channel value, axis)
    VK_VECTOR,    // reported as an NqVECTGVAL *
    VK_STRING,    // reported as the text
    VK_KNOTS,     // knots, reported as an NqFLOATGVAL * of the knot being dragged
    VK_COLOR,     // an NqFLOATCOLOR3, reported as a pointer to it (colour)
};

struct ValueClass {
    NqCLID id;
    ValueKind kind;
    NqINT value_tag; // the attribute that holds the value
    // A float, vector or int value widget whose drags are reported as changes: the press, and
    // the release or loss of focus that ends a drag, carry a relative record of no change; a
    // relative move carries its step. Each selected object then keeps its own value unless the
    // user moved it, however the shown value was refreshed in between.
    bool reports_changes;
    const NqATTRCLASS *attrs; // the class's table (its init and changed are value_init and value_changed)
    // The rows whose values bound a number the user types into the field, 0 for none; a side
    // never set bounds nothing.
    NqINT min_tag, max_tag;
};

struct ValueState; // per-widget state, owned by the record

struct ValueData {
    ValueState *state;
};

// The record and rows of a choice among the NqMXILTGA_Labels (cycle, radio buttons): the chosen
// position NqMXGA_Active, the caller's labels and tool tips (NULL-terminated arrays).
struct ChoiceData {
    ValueData value; // the value widgets' own, first
    char **labels;
    char **tooltips;
};
extern const NqTAGNAME choice_attrs[];

// `v` kept within [min, max] where they are given; a maximum below the minimum bounds nothing
// above (0 .. -1 takes any value from 0 on).
NqINT int_within(bool has_min, NqINT min, bool has_max, NqINT max, NqINT v);

// True when the text the user last typed into the widget was refused and no value was set since.
bool typed_text_refused(const ValueData *data);

// The row of a class's value (value_tag), kept in the widget's state: the same accessor pair
// serves every value widget class. A knot gadget's count of knots is knot_count_row().
NqAttr value_row(const char *name, NqINT tag, NqTYPEID type);
NqAttr knot_count_row(const char *name, NqINT tag);
// The init and changed hooks of every value widget's table: the state made, the bounds of typed
// numbers noted as given.
void value_init(NqCLASS *cl, NqOBJ *obj);
void value_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why);

// `v` kept within the class's typing range (min_tag, max_tag) as the widget was given it.
NqINT typed_int_within(const ValueClass &vc, NqCLASS *cl, NqOBJ *obj, NqINT v);

// The dispatcher body of every value widget class.
void *value_dispatch(const ValueClass &vc, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);
// Registers a value widget class (def) on the OS gadget base; nonzero when it exists.
int register_value_class(NqAPP *app, const NqCLASSDEF *def, NqCLASSREG *reg, const ValueClass &vc);

} // namespace nqgad

#endif
