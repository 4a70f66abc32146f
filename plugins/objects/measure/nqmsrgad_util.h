// What the measuring plug-in's property pages share: they are pages of the page scheme
// (primgad/p3page.h) in the plug-in's catalogue, each below the measure base page and bound to
// its measure class.
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRGAD_UTIL_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRGAD_UTIL_H

#include "oops/nqapp.h"
#include "primgad/p3page.h"

namespace msrgad {

// The catalogue's library of every measure page.
constexpr const char *LIBRARY = "nqmeasure";

// Registers `page` after the property-gadget root and the object class (`object_class`);
// nonzero when the page's class exists after the call.
int register_page(const p3page::Page &page, NqAPP *app, int (*object_class)(NqAPP *));

// A measured value's field follows the switch `box` that turns its measurement on (of the
// attribute `attribute`, shown in the box here): enabled when the whole selection has it on,
// greyed when off; over a mixed selection (the box shows a conflict) it stays as it is. Answers
// whether `field` is to be enabled.
bool measured(NqOBJ *box, NqINT attribute, NqOBJ *field, NqOBJ *list);

} // namespace msrgad

#endif
