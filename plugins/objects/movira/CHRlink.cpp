// The physics Link object.
#include "plugins/objects/movira/CHRlink.h"

#include <algorithm>

#include "chrono/chlinks.h"
#include "chrono/chlog.h"
#include "nqcode/nqanimator.h"
#include "nqobj/nqlevel.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "plugins/objects/movira/CHstreamNqD.h"

namespace chrono {

namespace {

struct LinkData {
    ChLink *link; // one reference held
    double key_angle;
    double key_polar[4];
    double time; // the scene time of the last time change heard, as the message gave it
};

NqCLASSREG link_reg;

LinkData *data_of(NqCLASS *cl, NqOBJ *obj)
{
    LinkData *d = (LinkData *)NqCL_IADDR(cl, obj);
    chr::owned_item(d->link, obj);
    return d;
}

// Makes `link` (whose reference the caller hands over) the Link object's, releasing the old one.
void take_link(NqOBJ *host, LinkData *d, ChLink *link)
{
    ChExternalObjectCHRlink ext(host);
    link->SetExternalObject(&ext);
    if (d->link) {
        d->link->SetExternalObject(nullptr);
        d->link->RemoveRef();
    }
    d->link = link;
}

// Replaces the library link by one of `type`; false, keeping the old link, without an entry.
bool set_type(NqOBJ *host, LinkData *d, int type)
{
    ChLink *link = LinkNqD_Create_From_Type(d->link, type);
    if (!link) return false;
    take_link(host, d, link);
    if (GLOBAL_VarsNqD) GLOBAL_VarsNqD->HI_Rebuild();
    return true;
}

void *link_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    LinkData *d = data_of(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const double *v = nullptr;
        switch (t->ident) {
        case ChLINKA_Link:
            if (t->value && t->value != d->link) take_link(obj, d, (ChLink *)t->value);
            break;
        case ChLINKA_LinkType:
            if (!set_type(obj, d, (int)NqWordToInt(t->value))) continue;
            break;
        case ChLINKA_KeyAngle:
            if ((v = chr::doubles(t->value, 1, "Link", "KeyAngle"))) d->key_angle = v[0];
            break;
        case ChLINKA_KeyPolarRot: {
            ChQuaternion<double> q;
            if ((v = chr::doubles(t->value, 4, "Link", "KeyPolarRot")) && chr::unit_rotation(v, q)) {
                const double r[4] = {q.e0, q.e1, q.e2, q.e3};
                std::copy(r, r + 4, d->key_polar);
                // An engine link keeps the keyed polar rotation too.
                if (ChLinkEngine *engine = dynamic_cast<ChLinkEngine *>(d->link)) engine->SetKeyedPolarRotation(q);
            }
            break;
        }
        default: NqATTRSUPER(t->ident, t->value, creating); continue;
        }
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *link_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    const LinkData *d = data_of(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        void *dest = t->value;
        switch (t->ident) {
        case ChLINKA_Link:
            if (dest) *(ChLink **)dest = d->link;
            break;
        case ChLINKA_KeyAngle: chr::copy_doubles(dest, {d->key_angle}); break;
        case ChLINKA_KeyPolarRot:
            chr::copy_doubles(dest, {d->key_polar[0], d->key_polar[1], d->key_polar[2], d->key_polar[3]});
            break;
        default: NqATTRSUPER(t->ident, t->value, 0); continue;
        }
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

// After the group's record: version 1, the library link by class name, the key angle and the
// key polar rotation.
void *link_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    const LinkData *d = data_of(cl, obj);
    try {
        ChStreamOutNqDBinaryFile out(file);
        out.VersionWrite(1);
        out.AbstractWrite(d->link);
        out << d->key_angle;
        for (double q : d->key_polar) out << q;
    } catch (const ChException &e) {
        GetLog() << "Error saving NqD file: " << e.what() << "\n";
        return NULL;
    }
    return NqIntToWord(1);
}

// A record that cannot be read leaves the Link object as it was.
void *link_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    LinkData *d = data_of(cl, obj);
    ChLink *link = nullptr;
    try {
        ChStreamInNqDBinaryFile in(file);
        if (in.VersionRead() != 1) throw ChException("Unknown version of a stored Link");
        link = in.AbstractReadCreate<ChLink>();
        double angle = 0, polar[4] = {1, 0, 0, 0};
        in >> angle;
        for (double &q : polar) in >> q;
        if (!NqValuesOk(&angle, 1) || !NqValuesOk(polar, 4)) throw ChException("A stored Link has no finite keys");
        d->key_angle = angle;
        std::copy(polar, polar + 4, d->key_polar);
    } catch (const ChException &e) {
        if (link) link->RemoveRef();
        GetLog() << "Error loading NqD file: " << e.what() << "\n";
        return NULL;
    }
    take_link(obj, d, link);
    return NqIntToWord(1);
}

void *link_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        LinkData *d = data_of(cl, o);
        *d = LinkData{nullptr, 0, {1, 0, 0, 0}, 0};
        take_link(o, d, new ChLinkMarkers());
        link_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_COPY: {
        // The copy owns a copy of the library link, of the same class.
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!c) return NULL;
        LinkData *d = data_of(cl, c);
        ChLink *link = data_of(cl, obj)->link->new_Duplicate();
        d->link = nullptr;
        take_link(c, d, link);
        return c;
    }
    case NqRM_DELETE: {
        chr::release_item(data_of(cl, obj)->link);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqTTM_TIME:
        // The library link hears the previous and the new absolute time.
        if (const NqFLOAT *t = (const NqFLOAT *)p3; t && NqValuesOk(t, 1)) {
            LinkData *d = data_of(cl, obj);
            double before = 0, now = 0;
            ChGetAbsoluteTime(obj, &before, &now, d->time, *t);
            d->time = *t;
            if (ChLink *link = d->link) {
                NqHeld self(obj);
                link->AddRef();
                link->UpdatedExternalTime(before, now);
                link->RemoveRef();
            }
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return link_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return link_get(cl, obj, (NqTAG *)p3);
    case NqRM_WRITE: return link_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return link_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if (obj == (NqOBJ *)cl) NqClassRegFree(&link_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

} // namespace chrono

int ChrRegisterLinkClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, ChCLID_LINK, chrono::link_dispatch, sizeof(chrono::LinkData), "Link", "movira", NULL, 0,
        NULL,         NULL};
    return NqClassRegister(app, &def, &chrono::link_reg);
}
