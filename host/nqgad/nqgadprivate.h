// What the host's value widgets share: one record and one handler, parametrised by
// the widget's kind (which value it keeps and how it reports it).
#ifndef NQ_HOST_NQGAD_NQGADPRIVATE_H
#define NQ_HOST_NQGAD_NQGADPRIVATE_H

#include <stdint.h>

#include "nqgadstandin.h"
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
};

struct ValueState; // per-widget state, owned by the record

struct ValueData {
    ValueState *state;
};

// `v` kept within [min, max] where they are given; a maximum below the minimum bounds nothing
// above (0 .. -1 takes any value from 0 on).
NqINT int_within(bool has_min, NqINT min, bool has_max, NqINT max, NqINT v);

// True when the text the user last typed into the widget was refused and no value was set since.
bool typed_text_refused(const ValueData *data);

// The dispatcher body of every value widget class.
void *value_dispatch(const ValueClass &vc, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);
// Registers a value widget class (def) on the OS gadget base; nonzero when it exists.
int register_value_class(NqAPP *app, const NqCLASSDEF *def, NqCLASSREG *reg, const ValueClass &vc);

} // namespace nqgad

#endif
