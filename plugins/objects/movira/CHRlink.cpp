// The physics Link object.
#include "plugins/objects/movira/CHRlink.h"

#include <algorithm>

#include "chrono/chlinks.h"
#include "chrono/chlog.h"
#include "nqcode/nqanimator.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"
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

// ---- the attributes: the library link's, and the keys the Link keeps ----

ChLinkMarkers *marker_link(NqCLASS *cl, NqOBJ *obj) { return dynamic_cast<ChLinkMarkers *>(data_of(cl, obj)->link); }

int link_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChLink **)v = data_of(cl, obj)->link;
    return 1;
}
// A new library link, whose reference the caller hands over; the Link's own again is no change.
int link_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLink *link = *(ChLink **)v;
    LinkData *d = data_of(cl, obj);
    if (!link) return 0;
    if (link != d->link) take_link(obj, d, link);
    return 1;
}
// The link-type code of a lock link; a plain marker link has none (-1).
int type_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkLock *lock = dynamic_cast<const ChLinkLock *>(data_of(cl, obj)->link);
    *(NqINT *)v = lock ? lock->GetType() : -1;
    return 1;
}
int type_set(NqCLASS *cl, NqOBJ *obj, void *v) { return set_type(obj, data_of(cl, obj), (int)*(const NqINT *)v); }
// The identifiers of the two markers, which a rebuild finds the markers by.
template <int N>
int mark_id_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkMarkers *link = marker_link(cl, obj);
    *(NqINT *)v = !link ? 0 : N == 1 ? link->GetMarkID1() : link->GetMarkID2();
    return 1;
}
template <int N>
int mark_id_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLinkMarkers *link = marker_link(cl, obj);
    if (!link) return 0;
    if (N == 1)
        link->SetMarkID1((int)*(const NqINT *)v);
    else
        link->SetMarkID2((int)*(const NqINT *)v);
    return 1;
}
int polar_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const double *q = data_of(cl, obj)->key_polar;
    chr::copy_doubles(v, {q[0], q[1], q[2], q[3]});
    return 1;
}
// Kept as a unit quaternion (the zero quaternion is refused); an engine link keeps it too.
int polar_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    LinkData *d = data_of(cl, obj);
    ChQuaternion<double> q;
    if (!chr::unit_rotation((const double *)v, q)) return 0;
    const double r[4] = {q.e0, q.e1, q.e2, q.e3};
    std::copy(r, r + 4, d->key_polar);
    if (ChLinkEngine *engine = dynamic_cast<ChLinkEngine *>(d->link)) engine->SetKeyedPolarRotation(q);
    return 1;
}

// The public attributes are the engine's keys; the rest are the Link's own.
const NqTAGNAME link_attrs[] = {
    NqAccess("Link", ChLINKA_Link, NqTID_OBJECT, link_get, link_set).hidden(),
    NqAccess("LinkType", ChLINKA_LinkType, NqTID_INTEGER, type_get, type_set).hidden(),
    NqAccess("MarkID1", ChLINKA_MarkID1, NqTID_INTEGER, mark_id_get<1>, mark_id_set<1>).hidden(),
    NqAccess("MarkID2", ChLINKA_MarkID2, NqTID_INTEGER, mark_id_get<2>, mark_id_set<2>).hidden(),
    NqField("EngineRz", ChLINKA_KeyAngle, NqTID_FLOAT, NqIN(LinkData, key_angle))
        .animated()
        .unit("deg")
        .shown_range(-180, 180),
    NqAccess("EngineRpolar", ChLINKA_KeyPolarRot, NqTID_VECTOR4, polar_get, polar_set)
        .animated()
        .shown_range(-180, 180),
    NqTAGNAME{},
};

const LinkData link_defaults = {nullptr, 0, {1, 0, 0, 0}, 0};

// A new Link owns a lock link (of the lock code, LNK_LOCK) until it is given another.
void link_init(NqCLASS *cl, NqOBJ *obj) { take_link(obj, data_of(cl, obj), new ChLinkLock()); }

const NqATTRCLASS link_class = {link_attrs, &link_defaults, "Link", link_init, nullptr, nullptr};

// After the group's record: version 1, the library link by class name, the key angle and the
// key polar rotation.
void *link_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const LinkData *d = data_of(cl, obj);
    return chr::write_record(cl, obj, p1, p2, tags, [d](ChStreamOutBinary &out) {
        out.VersionWrite(1);
        out.AbstractWrite(d->link);
        out << d->key_angle;
        for (double q : d->key_polar) out << q;
    });
}

// A record that cannot be read leaves the Link object as it was.
void *link_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    LinkData *d = data_of(cl, obj);
    return chr::read_record(cl, obj, p1, p2, tags, 0, [obj, d](ChStreamInBinary &in) {
        if (in.VersionRead() != 1) throw ChException("Unknown version of a stored Link");
        ChLink *link = in.AbstractReadCreate<ChLink>();
        try {
            double angle = 0, polar[4] = {1, 0, 0, 0};
            in >> angle;
            for (double &q : polar) in >> q;
            if (!NqValuesOk(&angle, 1) || !NqValuesOk(polar, 4)) throw ChException("A stored Link has no finite keys");
            d->key_angle = angle;
            std::copy(polar, polar + 4, d->key_polar);
        } catch (...) {
            link->RemoveRef();
            throw;
        }
        take_link(obj, d, link);
    });
}

void *link_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_COPY: {
        // The copy owns a copy of the library link, of the same class.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &link_class);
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
    case NqRM_WRITE: return link_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return link_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if (obj == (NqOBJ *)cl) NqClassRegFree(&link_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &link_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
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
