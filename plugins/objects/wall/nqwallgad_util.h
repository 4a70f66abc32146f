// What the building plug-in's property pages (wall, sub-wall, roof, room) share. Each page is a
// table of the page scheme (primgad/p3page.h) below the level gadget: its titled frames, its
// fields (switches, choices, integer and float fields, each writing its attribute into every
// selected object through the write guard) and the order they are refreshed in, with the
// fields a switch greys out while it is off. The scheme builds, refreshes, writes and deletes;
// this adds the classes the pages need first and the description of their class.
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQWALLGAD_UTIL_H
#define NQ_PLUGINS_OBJECTS_WALL_NQWALLGAD_UTIL_H

#include "oops/nqoops.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

namespace wallgad {

// A field of a building page in frame `box` with the tool tip `tip`: a float field writes its
// value record (a drag is one undo step), the other kinds their pick or number.
constexpr p3page::Field row(p3page::Kind kind, int box, int text, int tip, int method, NqINT attribute, NqINT unit = 0)
{
    return p3page::with_tip(p3page::field(kind, text, box, box, 0, unit, attribute, method,
                                          kind == p3page::Kind::FLOAT ? p3page::Route::VALUE : p3page::Route::INT),
                            tip);
}

// A float field of a building page greyed while the switch or choice `gate` is off.
constexpr p3page::Field gated_size(int box, int text, int tip, int method, NqINT attribute, int gate, NqINT unit)
{
    return p3page::gated_by(row(p3page::Kind::FLOAT, box, text, tip, method, attribute, unit), gate);
}

// The superclasses of a building page: its object class, then the level gadget.
template <int (*ObjectClass)(NqAPP *)>
int register_supers(NqAPP *app)
{
    return ObjectClass(app) && NqRegisterLevelGadgetClass(app);
}

// A building page of class `clid` below the level gadget, bound to objects of `model`: its
// catalogue is the plug-in's, a unit converter reaches its own float fields only, and
// `supers` registers its object class and the level gadget first.
constexpr p3page::Page building_page(NqCLID clid, const char *name, NqCLID model, const char *help, NqLOCALE *texts,
                                     int entries, NqCLASSREG *reg, int (*supers)(NqAPP *))
{
    return p3page::define(clid, NqCLID_LEVELGADGET, name, model, help, texts, entries, reg)
        .converting(p3page::Converter::NEVER)
        .registering_super(supers)
        .from_library("nqwall");
}

// Registers the page once (after the properties window's root class, its object class and the
// level gadget) with the catalogue's entry 0 as its description, bound to its object class in
// the properties window. 1 when the class exists.
int register_page(NqAPP *app, const p3page::Page &page);

} // namespace wallgad

#endif
