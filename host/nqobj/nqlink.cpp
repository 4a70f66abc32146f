// The host's link (1284, "nqlink"): a primitive that stands for its source object. The link
// holds a reference to its source while it is set, so that the source lives as long as the link
// names it.
#include "nqobj/nqlink.h"

#include "nqobjprivate.h"
#include "oops/nqattrtable.h"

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

int source_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = ldata(cl, obj)->source;
    return 1;
}

int source_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_source(ldata(cl, obj), *(NqOBJ **)v);
    return 1;
}

// The source, referenced while the link names it.
const NqTAGNAME link_attrs[] = {
    NqAccess("SourceObj", NqLINKA_SourceObj, NqTID_OBJECT, source_get, source_set).hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS link_class = {link_attrs, nullptr, "Link", nullptr, nullptr, nullptr};

void *link_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &link_class);
        if (c) {
            ldata(cl, c)->source = NULL;
            set_source(ldata(cl, c), ldata(cl, obj)->source);
        }
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &link_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&link_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqRM_DELETE) set_source(ldata(cl, obj), NULL);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterLinkClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_LINK, link_dispatch, (int)sizeof(LinkData), "nqlink", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &link_reg);
}
