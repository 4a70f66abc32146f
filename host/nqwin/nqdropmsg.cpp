// The host's drop message (875, "nqDropmessage"): what a drag from a drop tool carries.
#include "nqwin/nqdropmsg.h"

#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Carries the result of a drag: either a finished object, or a creator with the class id and
// method that can make one. Creation and later sets go through dropmsg_set, reads through
// dropmsg_get, and NqDRPMSGM_CREATEOBJECT ends in create_object, which prefers the finished
// object. Both objects sit in kept holds, so they are read through NqHoldLive, which gives NULL
// once the object was deleted. The delete method drops the holds before the superclass takes the
// message apart.
struct DropData {
    NqKEPTHOLD object, creator; // held: an owner's delete frees neither while the message lives
    NqINT clid, method, freedom;
};

NqCLASSREG dropmsg_reg;

DropData *ddata(NqCLASS *cl, NqOBJ *obj) { return (DropData *)NqCL_IADDR(cl, obj); }

const NqINT ALL_FREEDOM = NqDRPMSGFREEDOM_WIDTH | NqDRPMSGFREEDOM_HEIGHT | NqDRPMSGFREEDOM_EXPAND;

void *dropmsg_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    DropData *d = ddata(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqDRPMSGA_DropObject: NqHoldKeep(&d->object, t->value); break;
        case NqDRPMSGA_CreatorObject: NqHoldKeep(&d->creator, t->value); break;
        case NqDRPMSGA_DropClid: d->clid = NqWordToInt(t->value); break;
        case NqDRPMSGA_CreateMethod: d->method = NqWordToInt(t->value); break;
        case NqDRPMSGA_Freedom: {
            const NqINT f = NqWordToInt(t->value);
            // A bit outside width, height and expand ends the call with NULL. During creation the
            // dispatcher takes that as failure and deletes the new object.
            if (f & ~ALL_FREEDOM) return NULL; // no such direction
            d->freedom = f;
            break;
        }
        default: NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    void *result = NqATTREND(cl, obj);
    // At creation the superclass's answer must not decide: a NULL from it would make NqRM_CREATE
    // delete a good object.
    return creating ? (void *)obj : result;
}

void *dropmsg_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    DropData *d = ddata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqDRPMSGA_DropObject: *(NqOBJ **)t->value = (NqOBJ *)NqHoldLive(&d->object); break;
        case NqDRPMSGA_CreatorObject: *(NqOBJ **)t->value = (NqOBJ *)NqHoldLive(&d->creator); break;
        case NqDRPMSGA_DropClid: *(NqINT *)t->value = d->clid; break;
        case NqDRPMSGA_CreateMethod: *(NqINT *)t->value = d->method; break;
        case NqDRPMSGA_Freedom: *(NqINT *)t->value = d->freedom; break;
        default: NqATTRSUPER(t->ident, t->value, false);
        }
    }
    return NqATTREND(cl, obj);
}

// The creator is held across its call: a creator that lets the message go meanwhile stays valid.
void *create_object(DropData *d, void *parent, void *tags)
{
    // A finished object is handed over as it is; class id, method, parent and tags then play no
    // part.
    if (void *object = NqHoldLive(&d->object)) return object;
    NqOBJ *creator = (NqOBJ *)NqHoldLive(&d->creator);
    if (!creator || !d->method) return NULL; // no creator, or it was deleted during the drag
    NqHeld held(creator);
    return NqSendMsgA3(creator, d->method, NqIntToWord(d->clid), parent, tags);
}

void *dropmsg_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // The class object carries no DropData, so its messages leave here before ddata is used.
    // NqRM_CREATE goes on, since it is sent to the class and makes the instance first.
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&dropmsg_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        if (!dropmsg_set(cl, o, (NqTAG *)p3, true)) {
            NqObjectDelete(o);
            return NULL;
        }
        return o;
    }
    case NqRM_DELETE: {
        DropData *d = ddata(cl, obj);
        // The holds live in the instance data, so they are dropped before the superclass call that
        // may free it.
        NqHoldDrop(&d->object);
        NqHoldDrop(&d->creator);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return dropmsg_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return dropmsg_get(cl, obj, (NqTAG *)p3);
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
