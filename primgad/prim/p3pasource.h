// What the emitter gadget (p3paemitter.cpp) and the distributor gadget (p3padistr.cpp) share:
// two small pages of the page scheme (primgad/p3page.h) below the properties gadget, bound to no
// object class, whose float fields and check box each write one attribute of the selected
// particle systems. Both hold a reference on the geometry manager they are put in, answer a GET
// of their model or user data with their layer, follow only their own attributes and the
// point-wise colour (asking the superclass nothing), and leave out a widget that cannot be made.
// The hooks are in p3paemitter.cpp.
#ifndef NQ_PRIMGAD_P3PASOURCE_H
#define NQ_PRIMGAD_P3PASOURCE_H

#include "primgad/p3page.h"

namespace p3pasource {

constexpr const char *HELP = "models/geometrics/primitives/ParticleObjects";

// Holds a reference on the geometry manager (let go of when the page is deleted).
bool hold_manager(const p3page::Page &p, NqOBJ *gadget, p3page::Data *d);

// GET of the model or user data, NEEDSUPDATE, DOUPDATE and the deletion of a source page.
bool methods(const p3page::Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result);

// A float field of a randomness, and the check box taking the surface colour.
constexpr p3page::Field float_field(int label, NqINT attribute, int method)
{
    return p3page::with_tip(
        p3page::float_field(label, p3page::WINDOW, p3page::PAGE, p3page::FILLX, NqUNIU_ABSOLUTE, attribute, method),
        label + 1);
}
constexpr p3page::Field check_field(int label, NqINT attribute, int method)
{
    return p3page::stretched(
        p3page::with_tip(p3page::check_field(label, p3page::WINDOW, p3page::PAGE, attribute, method), label + 1));
}

// A source page of class `clid` with the fields `fields`.
template <int N>
constexpr p3page::Page page(NqCLID clid, const char *name, NqLOCALE *locale, int entries, NqCLASSREG *reg,
                            const p3page::Field (&fields)[N])
{
    return p3page::define(clid, NqCLID_PROPERTIESGADGETS, name, 0, HELP, locale, entries, reg)
        .with_fields(fields)
        .converting(p3page::Converter::AFTER)
        .leaving_out_failed()
        .laid_out_by(hold_manager)
        .answering(methods);
}

} // namespace p3pasource

#endif
