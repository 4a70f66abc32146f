// What the two numeric measure gadgets do alike: a float field in the host gadget's packer that
// shows the interactor's value while its last point follows the pointer, and takes a typed
// value: Enter records and runs the value and the accept on "NqCurrentInteractor", a release
// records and runs the value only. The gadgets differ in the interactor value they show, the
// point they accept with, the unit and when the field takes input.
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRNUM_UTIL_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRNUM_UTIL_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "plugins/objects/measure/nqmsrnum.h"

namespace msrnum {

enum Entry { E_LABEL, E_TIP, E_COUNT };

struct Def {
    NqCLASSREG *reg;
    int method;                    // the field's mapped method
    NqINT unit;                    // the field's unit type
    NqINT value;                   // the interactor's value attribute
    NqINT end_point;               // the interactor's point read on Enter
    NqINT count;                   // the interactor's count of fixed points
    NqINT first_count, last_count; // the field takes input while the count is in this range
};

// The messages both gadgets answer alike.
void *dispatch(const Def &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

// Registration: the host's numeric gadget, then the class itself.
int register_class(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg);

} // namespace msrnum

#endif
