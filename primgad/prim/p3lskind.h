// What the spot, point and special light pages (subclasses of the light-source page, all three
// on the page scheme, primgad/p3page.h) share: the quality slider, the walk that decides whether
// soft shadows can be had, and the superclass they register first.
#ifndef NQ_PRIMGAD_P3LSKIND_H
#define NQ_PRIMGAD_P3LSKIND_H

#include "nqobj/nqlight.h"
#include "nqwin/nqwindow.h"
#include "p3util.h"
#include "primgad/p3lights.h"
#include "primgad/p3page.h"

namespace p3ls {

// A light whose size is below this casts hard shadows only: its quality has no effect.
constexpr NqFLOAT MIN_SIZE = 1e-08;

// The quality of smooth shadows: a slider of levels 0 to `max` stretched to the packer's width,
// one undo step per drag.
constexpr p3page::Field quality_slider(int text, int tip, int box, NqINT attribute, int method, NqINT max)
{
    using namespace p3page;
    Field f = stretched(with_tip(int_field(text, box, box, attribute, method), tip));
    return counted(as_widget(f, NqCLID_SLIDER, NqGSLA_Level), 0, max);
}

// Whether some selected light of kind `clid` makes `forbids` true; the select list is held
// shared for the walk only. Nodes without an object and objects of other kinds are skipped.
template <typename Test>
bool any_selected(NqOBJ *list, NqCLID clid, Test forbids)
{
    bool found = false;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
    NqLIST *nodes = nullptr;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next && !found; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (o && NqObjectIsOfKind(o, clid) && forbids(o)) found = true;
    }
    NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
    return found;
}

inline NqINT int_of(NqOBJ *o, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

inline NqFLOAT float_of(NqOBJ *o, NqINT tag)
{
    NqFLOAT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

inline void set_disabled(NqOBJ *widget, bool disabled)
{
    if (widget) NqSetAttrs(widget, NqGA_Disabled, NqIntToWord(disabled ? TRUE : FALSE), NqTAG_END);
}

// The light-source page, registered first (it brings the level page and the window class).
inline int register_super(NqAPP *app) { return NqRegisterLightSourceGadgetClass(app); }

// The page of class `clid` below the light-source page, bound to lights of class `light`; a
// creation that fails part-way leaves the window as it was.
inline p3page::Page light_page(NqCLID clid, const char *name, NqCLID light, const char *help, NqLOCALE *locale,
                               int entries, NqCLASSREG *reg)
{
    p3page::Page p = p3page::define(clid, NqCLID_LIGHTSOURCEGADGET, name, light, help, locale, entries, reg);
    return p.registering_super(register_super).taking_back_failed();
}

} // namespace p3ls

#endif
