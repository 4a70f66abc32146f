// The scheme the emitter gadget (p3paemitter.cpp) and the distributor gadget (p3padistr.cpp)
// share: two small gadgets below the properties gadget 167 whose float fields and check box each
// write one attribute of the selected particle systems. Each source holds its table and its
// registration; the scheme is in p3paemitter.cpp.
#ifndef NQ_PRIMGAD_P3PASOURCE_H
#define NQ_PRIMGAD_P3PASOURCE_H

#include "p3util.h"

namespace p3pasource {

constexpr int MAX_FIELDS = 5;

// One widget, in creation and packing order: a float field (NqCLID_FLOATGADGET) written with a
// drag's undo bracket, or a check box (NqCLID_CHECKBOX) written at once.
struct Field {
    NqCLID clid;
    int label, tip; // catalogue entries
    int method;     // the gadget's method the widget is mapped to
    NqINT attribute;
};

struct Source {
    NqCLID clid;
    const char *name;
    NqLOCALE *locale;
    int entries;
    const Field *fields;
    int nfields;
    NqCLASSREG *reg;
};

void *dispatch(const Source &s, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);
int register_class(const Source &s, NqAPP *app, NqDISPATCHER dispatcher);

} // namespace p3pasource

#endif
