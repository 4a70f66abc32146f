// The selector interactor and the stock highlight callbacks.
#include "movira_select/chselect.h"

#include <new>

#include "nqia/nqintact.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG selector_reg;

struct SelectorData {
    chrono::ChSelector *selector;
};

SelectorData *data_of(NqCLASS *cl, NqOBJ *obj) { return (SelectorData *)NqCL_IADDR(cl, obj); }

NqOBJ *hilight(chrono::ChSelector *s, chrono::ChSnapData *snap)
{
    if (!s) return NULL;
    s->highlighted = NULL;
    if (!snap) return NULL;
    if (s->hilight)
        s->hilight(snap, s);
    else
        chrono::stubCallbackHilight_Selectables(snap, s);
    return s->highlighted;
}

// The selector the interactor's client configures: its own, read only.
const NqTAGNAME selector_attrs[] = {
    NqField("Selector", ChSELA_Selector, NqTID_OBJECT, NqIN(SelectorData, selector)).readonly().hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS selector_class = {selector_attrs, nullptr, "Selector", nullptr, nullptr, nullptr};

// A new interactor, or a copy, with a selector of its own (a copy's like the original's).
NqOBJ *with_selector(NqCLASS *cl, NqOBJ *o, const chrono::ChSelector *like)
{
    if (!o) return NULL;
    SelectorData *d = data_of(cl, o);
    d->selector = like ? new (std::nothrow) chrono::ChSelector(*like) : new (std::nothrow) chrono::ChSelector();
    if (!d->selector) {
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

void *selector_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE:
        return with_selector(cl, (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &selector_class), NULL);
    case NqRM_COPY: {
        const chrono::ChSelector *like = data_of(cl, obj)->selector;
        return with_selector(cl, (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &selector_class), like);
    }
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &selector_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&selector_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: {
        delete data_of(cl, obj)->selector;
        data_of(cl, obj)->selector = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case ChSELM_HILIGHT: return hilight(data_of(cl, obj)->selector, (chrono::ChSnapData *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

namespace chrono {

int stubCallbackHilight_Selectables(ChSnapData *snap, ChSelector *selector)
{
    if (!selector) return 0;
    selector->highlighted = snap && snap->object && NqObjectIsLive(snap->object) ? snap->object : NULL;
    return selector->highlighted != NULL;
}

int stubCallbackHilight_Class(ChSnapData *snap, ChSelector *selector, NqCLID clid)
{
    (void)snap;
    if (!selector) return 0;
    NqOBJ *o = selector->highlighted;
    // The object itself or the nearest enclosing object of the class (a shape inside a body).
    for (int depth = 0; o && depth < 10000 && !NqObjectIsOfKind(o, clid); depth++) {
        NqOBJ *parent = NULL;
        NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
        o = parent;
    }
    selector->highlighted = o;
    return o != NULL;
}

} // namespace chrono

int ChrRegisterSelectorInteractorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_INTACT,
                                   ChCLID_SELECTOR,
                                   selector_dispatch,
                                   (int)sizeof(SelectorData),
                                   "CHRselector",
                                   "movira_select",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // The interactor base is the host's: without it there is nothing to build on.
    return NqClassFind(NqCLID_INTACT) && NqClassRegister(app, &def, &selector_reg);
}
