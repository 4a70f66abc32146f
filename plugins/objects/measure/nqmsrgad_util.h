// What the measuring plug-in's property pages share: they are pages of the page scheme
// (primgad/p3page.h) in the plug-in's catalogue, each below the measure base page and bound to
// its measure class.
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRGAD_UTIL_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRGAD_UTIL_H

#include "oops/nqapp.h"
#include "plugins/objects/measure/nqmsrgad.h"
#include "primgad/p3page.h"

namespace msrgad {

// The catalogue's library of every measure page.
constexpr const char *LIBRARY = "nqmeasure";

// A measure's page below the base page, bound to objects of `model`: in the plug-in's
// catalogue, described by its entry 0, its widgets' unit converter kept to itself (a later one
// is not handed to the base page).
constexpr p3page::Page measure_page(NqCLID clid, const char *name, NqCLID model, const char *help, NqLOCALE *texts,
                                    int entries, NqCLASSREG *reg)
{
    return p3page::define(clid, NqCLID_MEASUREBASEGADGET, name, model, help, texts, entries, reg)
        .converting(p3page::Converter::NEVER)
        .registering_super(NqRegisterMeasureBaseGadgetClass)
        .from_library(LIBRARY)
        .described_by(0);
}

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
