// The physics Body object.
#include "plugins/objects/movira/CHRbody.h"

#include "chrono/chlog.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "plugins/objects/movira/CHRmass.h"
#include "plugins/objects/movira/CHRutils.h"

namespace chrono {

namespace {

struct BodyData {
    ChBody *body; // one reference held
};

NqCLASSREG body_reg;

ChBody *body_of(NqCLASS *cl, NqOBJ *obj) { return chr::owned_item(((BodyData *)NqCL_IADDR(cl, obj))->body, obj); }

// A new library body on the Body object `host` (or a copy of `from`).
ChBody *new_body(NqOBJ *host, const ChBody *from)
{
    ChBody *body = from ? new ChBody(*from) : new ChBody();
    ChExternalObjectCHRbody ext(host);
    body->SetExternalObject(&ext);
    return body;
}

// The Body object follows its library body, flagged as the plug-in's own move.
void place(ChBody *body)
{
    chr::moved_by_plugin([body] { body->UpdateExternalGeometry(); });
}

const double *doubles(void *value, int n, const char *attribute) { return chr::doubles(value, n, "Body", attribute); }

void *body_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    ChBody *body = body_of(cl, obj);
    bool moved = false;
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const double *v = nullptr;
        switch (t->ident) {
        case ChBODYA_Body: break; // read only
        case ChBODYA_Mass:
            if ((v = doubles(t->value, 1, "Mass"))) body->SetMass(v[0]);
            break;
        case ChBODYA_InertiaXX:
            if ((v = doubles(t->value, 3, "InertiaXX"))) body->SetInertiaXX(ChVector<double>(v[0], v[1], v[2]));
            break;
        case ChBODYA_InertiaXY:
            if ((v = doubles(t->value, 3, "InertiaXY"))) body->SetInertiaXY(ChVector<double>(v[0], v[1], v[2]));
            break;
        case ChBODYA_Position:
            if ((v = doubles(t->value, 3, "Position"))) {
                body->Frame().SetPos(ChVector<double>(v[0], v[1], v[2]));
                moved = true;
            }
            break;
        case ChBODYA_Rotation:
            if ((v = doubles(t->value, 4, "Rotation"))) {
                ChQuaternion<double> q;
                if (!chr::unit_rotation(v, q)) break;
                body->Frame().SetRot(q);
                moved = true;
            }
            break;
        case ChBODYA_Fixed: body->SetBodyFixed(NqWordToInt(t->value) != 0); break;
        default: NqATTRSUPER(t->ident, t->value, creating); continue;
        }
        result = t;
    }
    if (moved) place(body);
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *body_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    const ChBody *body = body_of(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        void *dest = t->value;
        const ChVector<double> &xx = body->GetInertiaXX(), &xy = body->GetInertiaXY();
        const ChCoordsys<double> &c = body->Frame().GetCoord();
        switch (t->ident) {
        case ChBODYA_Body:
            if (dest) *(ChBody **)dest = body_of(cl, obj);
            break;
        case ChBODYA_Mass: chr::copy_doubles(dest, {body->GetMass()}); break;
        case ChBODYA_InertiaXX: chr::copy_doubles(dest, {xx.x, xx.y, xx.z}); break;
        case ChBODYA_InertiaXY: chr::copy_doubles(dest, {xy.x, xy.y, xy.z}); break;
        case ChBODYA_Position: chr::copy_doubles(dest, {c.pos.x, c.pos.y, c.pos.z}); break;
        case ChBODYA_Rotation: chr::copy_doubles(dest, {c.rot.e0, c.rot.e1, c.rot.e2, c.rot.e3}); break;
        case ChBODYA_Fixed:
            if (dest) *(NqINT *)dest = body->GetBodyFixed() ? 1 : 0;
            break;
        default: NqATTRSUPER(t->ident, t->value, 0); continue;
        }
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

// The mass, inertia and centre of mass from the Body's geometry at the library body's density,
// as one undo step of the current primitive layer; the change is announced.
void *recompute_mass(NqCLASS *cl, NqOBJ *obj)
{
    const double density = body_of(cl, obj)->GetDensity();
    if (!(density > 0)) GetLog() << ChLog::ChWARNING << "The body's density is not above 0: it gets no mass\n";
    NqOBJ *prims = ChCurrentPrimLayer();
    NqHeld held(obj);
    if (prims) NqSendMsgA3(prims, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    const int done = ChRecomputeMass(prims, obj, density);
    if (prims) NqSendMsgA3(prims, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    if (!done || held.deleted()) return NULL;
    NqTAG changed[] = {{ChBODYM_RECOMPUTEMASS, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return NqIntToWord(1);
}

void *body_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        ((BodyData *)NqCL_IADDR(cl, o))->body = new_body(o, nullptr);
        body_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_COPY: {
        // The copy owns a copy of the library body, on the copy.
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (c) ((BodyData *)NqCL_IADDR(cl, c))->body = new_body(c, body_of(cl, obj));
        return c;
    }
    case NqRM_DELETE: {
        chr::release_item(((BodyData *)NqCL_IADDR(cl, obj))->body);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case ChBODYM_RECOMPUTEMASS: return recompute_mass(cl, obj);
    case NqRM_SET: return body_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return body_get(cl, obj, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if (obj == (NqOBJ *)cl) NqClassRegFree(&body_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

void ChExternalObjectCHRbody::onChronoChanged()
{
    ChBody *body = nullptr;
    if (host_object) NqGetAttrs(host_object, ChBODYA_Body, &body, NqTAG_END);
    if (body) place(body);
}

} // namespace chrono

int ChrRegisterBodyClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, ChCLID_BODY, chrono::body_dispatch, sizeof(chrono::BodyData), "CHRbody", "movira", NULL, 0,
        NULL,         NULL};
    return NqClassRegister(app, &def, &chrono::body_reg);
}
