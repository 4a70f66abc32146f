// The host's link (1284, "nqlink"): a primitive that stands for its source object. The link
// holds a reference to its source while it is set, so that the source lives as long as the link
// names it.
#include "nqobj/nqlink.h"

#include "nqobjprivate.h"

namespace {

struct LinkData {
    NqOBJ *source;
};

NqCLASSREG link_reg;

LinkData *ldata(NqCLASS *cl, NqOBJ *obj) { return (LinkData *)NqCL_IADDR(cl, obj); }

void set_source(LinkData *d, NqOBJ *source)
{
    if (source == d->source) return;
    if (source) NqSendMsgA(source, NqRM_REF, NULL);
    if (d->source) NqSendMsgA(d->source, NqRM_UNREF, NULL);
    d->source = source;
}

void *link_attrs(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, NqTAG *tags, bool creating)
{
    std::vector<NqTAG> rest;
    bool mine = false;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident != NqLINKA_SourceObj) {
            rest.push_back(*t);
            continue;
        }
        mine = true;
        if (method == NqRM_GET) {
            if (t->value) *(NqOBJ **)t->value = ldata(cl, obj)->source;
        } else {
            set_source(ldata(cl, obj), (NqOBJ *)t->value);
        }
    }
    rest.push_back({NqTAG_END, NULL});
    if (creating) return obj;
    void *up = rest.size() > 1 ? NqDoSuperA3(cl, obj, method, p1, p2, rest.data()) : NULL;
    return up ? up : (mine ? (void *)obj : NULL);
}

void *link_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&link_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        ldata(cl, o)->source = NULL;
        link_attrs(cl, o, NqRM_SET, p1, p2, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (c) {
            ldata(cl, c)->source = NULL;
            set_source(ldata(cl, c), ldata(cl, obj)->source);
        }
        return c;
    }
    case NqRM_DELETE: set_source(ldata(cl, obj), NULL); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET:
    case NqRM_GET: return link_attrs(cl, obj, method, p1, p2, (NqTAG *)p3, false);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterLinkClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_LINK, link_dispatch, (int)sizeof(LinkData), "nqlink", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &link_reg);
}
