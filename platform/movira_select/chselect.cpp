// The selector interactor and the stock highlight callbacks.
#include "movira_select/chselect.h"

#include <new>

#include "nqia/nqintact.h"
#include "nqobj/nqlevel.h"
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

void *selector_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&selector_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        data_of(cl, o)->selector = new (std::nothrow) chrono::ChSelector();
        if (!data_of(cl, o)->selector) {
            NqObjectDelete(o);
            return NULL;
        }
        return o;
    }
    case NqRM_DELETE: {
        delete data_of(cl, obj)->selector;
        data_of(cl, obj)->selector = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_GET: {
        NqTAG *tags = (NqTAG *)p3;
        void *result = NULL;
        NqTAG *state = tags, *t;
        while ((t = NqTagNext(&state)) != NULL) {
            if (t->ident == ChSELA_Selector && t->value) {
                *(chrono::ChSelector **)t->value = data_of(cl, obj)->selector;
                result = t;
                continue;
            }
            NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA3(cl, obj, method, NULL, NULL, one)) result = t;
        }
        return result;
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
