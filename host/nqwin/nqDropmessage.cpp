// The host's drop message (875, "nqDropmessage"): what a drag from a drop tool carries.
#include "nqwin/nqdropmsg.h"

#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct DropData {
    NqKEPTHOLD object, creator; // held: an owner's delete frees neither while the message lives
    NqINT clid, method, freedom;
};

NqCLASSREG dropmsg_reg;

DropData *ddata(NqCLASS *cl, NqOBJ *obj) { return (DropData *)NqCL_IADDR(cl, obj); }

const NqINT ALL_FREEDOM = NqDRPMSGFREEDOM_WIDTH | NqDRPMSGFREEDOM_HEIGHT | NqDRPMSGFREEDOM_EXPAND;

template <NqKEPTHOLD DropData::*M>
int held_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = (NqOBJ *)NqHoldLive(&(ddata(cl, obj)->*M));
    return 1;
}
template <NqKEPTHOLD DropData::*M>
int held_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqHoldKeep(&(ddata(cl, obj)->*M), *(void **)v);
    return 1;
}
int freedom_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = ddata(cl, obj)->freedom;
    return 1;
}
// A direction there is none of is refused.
int freedom_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT f = *(NqINT *)v;
    if (f & ~ALL_FREEDOM) return 0;
    ddata(cl, obj)->freedom = f;
    return 1;
}

const NqTAGNAME dropmsg_attrs[] = {
    NqAccess("DropObject", NqDRPMSGA_DropObject, NqTID_OBJECT, held_get<&DropData::object>,
             held_set<&DropData::object>),
    NqAccess("CreatorObject", NqDRPMSGA_CreatorObject, NqTID_OBJECT, held_get<&DropData::creator>,
             held_set<&DropData::creator>),
    NqField("DropClid", NqDRPMSGA_DropClid, NqTID_INTEGER, NqIN(DropData, clid)),
    NqField("CreateMethod", NqDRPMSGA_CreateMethod, NqTID_INTEGER, NqIN(DropData, method)),
    NqAccess("Freedom", NqDRPMSGA_Freedom, NqTID_INTEGER, freedom_get, freedom_set),
    NqTAGNAME{},
};
const NqATTRCLASS dropmsg_class = {dropmsg_attrs, nullptr, "DropMessage", nullptr, nullptr, nullptr};

// A message made with a direction there is none of is none.
void *dropmsg_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &dropmsg_class);
    if (!o || !(NqWordToInt(NqTagVal(tags, NqDRPMSGA_Freedom, NULL)) & ~ALL_FREEDOM)) return o;
    NqObjectDelete(o);
    return NULL;
}

// A copy holds what the original holds, with holds of its own.
void *dropmsg_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &dropmsg_class);
    if (!c) return NULL;
    DropData *from = ddata(cl, obj), *d = ddata(cl, c);
    d->object = d->creator = NqKEPTHOLD{};
    NqHoldKeep(&d->object, NqHoldLive(&from->object));
    NqHoldKeep(&d->creator, NqHoldLive(&from->creator));
    return c;
}

// The creator is held across its call: a creator that lets the message go meanwhile stays valid.
void *create_object(DropData *d, void *parent, void *tags)
{
    if (void *object = NqHoldLive(&d->object)) return object;
    NqOBJ *creator = (NqOBJ *)NqHoldLive(&d->creator);
    if (!creator || !d->method) return NULL; // no creator, or it was deleted during the drag
    NqHeld held(creator);
    return NqSendMsgA3(creator, d->method, NqIntToWord(d->clid), parent, tags);
}

void *dropmsg_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return dropmsg_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) return dropmsg_copy(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &dropmsg_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&dropmsg_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: {
        DropData *d = ddata(cl, obj);
        NqHoldDrop(&d->object);
        NqHoldDrop(&d->creator);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqDRPMSGM_CREATEOBJECT: return create_object(ddata(cl, obj), p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterDropMessageClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_DROPMESSAGE, dropmsg_dispatch, sizeof(DropData), "nqDropmessage", "nqwin", NULL, 0, NULL,
        NULL};
    return NqClassRegister(app, &def, &dropmsg_reg);
}
