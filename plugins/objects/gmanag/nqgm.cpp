// The geometry-manager base (2586, "nqgm"): a constructor that owns a box, a cube whose four
// points P0-P3 span it, keeps minimum and modulo sizes in absolute and local units and the
// snap settings, and schedules the deferred layout of its subclasses. Box edits go through its
// methods; primitive messages about points are answered by the box.
#include "plugins/objects/gmanag/nqgm.h"

#include <math.h>
#include <string.h>

#include <atomic>
#include <memory>
#include <vector>

#include "nqgmclass.h"
#include "nqgmids.h"
#include "plugins/objects/gmanag/nqboxrows.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqownedbox.h"
#include "nqobj/nqttag.h"
#include "nqwin/nqgrid.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/measure/nqmsrprim.h"
#include "primgad/p3priwir.h"

using namespace nqgm;

namespace {

nqbox::OwnerClass owner;
const int RECORD_VERSION = 3;
using nqbox::NO_DIRECTION;

nqgmdata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqgmdata *)NqCL_IADDR(cl, obj); }

NqFLOAT min_edge(const nqgmdata *d, int i) { return at(d->min_size, i); }
using Box = nqbox::Rows<nqgmdata, min_edge>;
using nqbox::points_animated;
using nqbox::prep_points;
using nqbox::update_wire;

NqVECTOR *points_of(nqgmdata *d) { return Box::points(d); }

void send3(NqOBJ *obj, int method, void *p3) { NqSendMsgA3(obj, method, NULL, NULL, p3); }

void refreshgeomflags(NqOBJ *obj) { nqbox::refresh_flags(obj); }

void changed(NqOBJ *obj, NqINT tag, void *value = NULL) { NqSendMsg(obj, NqMM_CHANGED, tag, value, NqTAG_END); }

// An absolute length along edge `dim` (1 to 3) in local units, or the reverse.
NqFLOAT convert_size(NqOBJ *obj, nqgmdata *d, int dim, NqFLOAT size, bool to_local)
{
    NqVECTOR *P = points_of(d);
    NqVECTOR e = P ? unit(sub(P[dim], P[0])) : NqVECTOR{1, 0, 0};
    e = mul(e, size);
    send3(obj, to_local ? NqPRIMM_POINTTOOBJSPACEL : NqPRIMM_POINTTOABSSPACEL, &e);
    return len(e);
}

void update_local(NqOBJ *obj, nqgmdata *d, NqVECTOR *local, const NqVECTOR &absolute)
{
    for (int i = 0; i < 3; i++) at(*local, i) = convert_size(obj, d, i + 1, at(absolute, i), true);
}

void update_abs(NqOBJ *obj, nqgmdata *d, NqVECTOR *absolute, const NqVECTOR &local)
{
    for (int i = 0; i < 3; i++) at(*absolute, i) = convert_size(obj, d, i + 1, at(local, i), false);
}

// Edge `dim` becomes `size` long: its far end moves, or with `start` the box slides so that the
// far end stays.
void set_size(NqVECTOR *P, int dim, bool start, NqFLOAT size)
{
    if (size < NqGMMINSIZE) size = NqGMMINSIZE;
    const NqVECTOR e = sub(P[dim], P[0]);
    if (len(e) <= NO_DIRECTION) return;
    const NqVECTOR n = mul(unit(e), size);
    if (!start) {
        P[dim] = add(P[0], n);
        return;
    }
    const NqVECTOR s = sub(e, n);
    P[0] = add(P[0], s);
    for (int i = 1; i <= 3; i++)
        if (i != dim) P[i] = add(P[i], s);
}

// A box with an edge shorter than the smallest size is rebuilt from the local minimum along
// the coordinate axes.
void check_geom(nqgmdata *d)
{
    NqVECTOR *P = points_of(d);
    if (!P) return;
    for (int i = 1; i <= 3; i++)
        if (len(sub(P[i], P[0])) < NqGMMINSIZE) {
            P[1] = {d->min_local_size.r, 0, 0};
            P[2] = {0, d->min_local_size.s, 0};
            P[3] = {0, 0, d->min_local_size.t};
            return;
        }
}

void fix_min_sizes(NqOBJ *obj, nqgmdata *d)
{
    NqVECTOR *P = points_of(d);
    if (d->geom && P)
        for (int i = 0; i < 3; i++) {
            const NqFLOAT edge = len(sub(P[i + 1], P[0]));
            if (at(d->min_local_size, i) > edge) at(d->min_local_size, i) = edge;
        }
    update_abs(obj, d, &d->min_size, d->min_local_size);
}

#define SIZE(name, field) NqField(#name, NqGMA_##name, NqTID_FLOAT, NqIN(nqgmdata, field)).hidden()
#define SNAP(name, place) NqField(#name, NqGMA_##name, NqTID_INTEGER, NqIN(nqgmdata, name)).hidden().saved(place, 2)

// In the order of the public table (the corners and the three lengths); the rest is not public.
// The record's fields are the saved rows in their order, the box's own record after the minimum
// (place 4), the snap settings from version 2, the modulo from version 3.
const std::vector<NqTAGNAME> gm_attrs =
    Box::table(NqGMA_P0, NqGMA_Width,
               {
                   SIZE(MinWidth, min_size.r).saved(1),
                   SIZE(MinHeight, min_size.s).saved(2),
                   SIZE(MinDepth, min_size.t).saved(3),
                   SNAP(Sampling, 5),
                   SNAP(Orientation, 6),
                   SNAP(PrimarySnapDir, 7),
                   SNAP(SecondSnapDir, 8),
                   SNAP(ThirdSnapDir, 9),
                   SNAP(RotateType, 10),
                   SNAP(RotateAxis, 11),
                   SNAP(SnapContact, 12),
                   NqField("SnapRange", NqGMA_SnapRange, NqTID_FLOAT, NqIN(nqgmdata, SnapRange)).hidden().saved(13, 2),
                   SIZE(ModuloWidth, modulo_size.r).saved(14, 3),
                   SIZE(ModuloHeight, modulo_size.s).saved(15, 3),
                   SIZE(ModuloDepth, modulo_size.t).saved(16, 3),
                   NqAccess("Points", NqPRIMA_Points, NqTID_VECTOR, Box::points_get, Box::points_set)
                       .flagged(NqTNF_ARRAY)
                       .hidden(),
               },
               NqGMA_X, NqGMA_Geometry);

#undef SIZE
#undef SNAP

const nqgmdata gm_defaults = [] {
    nqgmdata d = {};
    d.min_size = {NqGMMINSIZE, NqGMMINSIZE, NqGMMINSIZE};
    d.Sampling = 1;
    d.SecondSnapDir = d.ThirdSnapDir = NqSNAPDIR_NONE;
    d.SnapRange = 100.0;
    return d;
}();

// A new manager's box.
void gm_init(NqCLASS *cl, NqOBJ *obj) { NqOwnedBoxCreate(obj, &idata(cl, obj)->geom); }

// Once per SET and creation: new minimum or modulo sizes in local units, the box snapped to
// them (and after a move), and a box that changed refreshed and told.
void gm_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    nqgmdata *d = idata(cl, obj);
    const bool written = nqbox::any_of(taken, NqGMA_Width, NqGMA_Depth) || nqbox::any_of(taken, NqGMA_P0, NqGMA_P3) ||
                         nqbox::any_of(taken, NqPRIMA_Points, NqPRIMA_Points);
    const bool min = nqbox::any_of(taken, NqGMA_MinWidth, NqGMA_MinDepth),
               mod = nqbox::any_of(taken, NqGMA_ModuloWidth, NqGMA_ModuloDepth);
    const bool moved = nqbox::any_of(taken, NqGMA_X, NqGMA_Z);
    bool geometry = written;
    if (min) update_local(obj, d, &d->min_local_size, d->min_size);
    if (mod) update_local(obj, d, &d->modulo_local_size, d->modulo_size);
    if ((min || mod || moved) && d->geom) {
        NqVECTOR s = {0, 0, 0};
        send3(obj, NqGMM_GETCSSIZE, &s);
        if (NqSendMsgA3(obj, NqGMM_SNAPCSTOMODULO, NULL, NULL, &s)) send3(obj, NqGMM_SETCSSIZE, &s);
        geometry = true;
    }
    if (!geometry) return;
    NqHeld held(obj);
    if (written) NqSendMsgA(obj, NqGMM_REFRESH, NULL);
    if (!held.deleted()) nqbox::refresh(obj);
}

const NqATTRCLASS gm_class = {gm_attrs.data(), &gm_defaults, "nqgm", gm_init, gm_changed, owner.class_attrs};

const RecordPart &before_box()
{
    static const RecordPart part(gm_class, 1, 3); // the fields before the box
    return part;
}
const RecordPart &after_box()
{
    static const RecordPart part(gm_class, 5, 16); // and after it
    return part;
}

// The box takes what the manager is given of its selections and texture, and follows its
// parent and switch: these go to the box before the superclass has them (also at creation).
void to_geometry(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        nqgmdata *d = idata(cl, obj);
        if (t->ident == NqPRIMA_Parent || nqbox::box_takes(t->ident)) {
            if (d->geom) NqSetAttrs(d->geom, t->ident, t->value, NqTAG_END);
        } else if (t->ident == NqTTA_Enabled) {
            update_local(obj, d, &d->min_local_size, d->min_size);
            update_local(obj, d, &d->modulo_local_size, d->modulo_size);
            fix_min_sizes(obj, d);
        }
    }
}

void *gm_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) return NULL;
    nqgmdata *d = idata(cl, obj);
    if (!d->geom) return NULL;
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    if (!NqAttrWriteFields(cl, obj, file, &before_box().ac)) return NULL;
    if (!nqbox::write_box(d->geom, p1, p2, tags, "nqgm")) return NULL;
    return NqAttrWriteFields(cl, obj, file, &after_box().ac) ? (void *)1 : NULL;
}

// Fields an older record lacks keep their creation defaults; the local sizes are not stored
// (they follow the manager's matrix and switch).
void *gm_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) return NULL;
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    const int version = NqVersionForClid(NqCLID_GM, tags);
    if (!NqAttrReadFields(cl, obj, file, version, &before_box().ac)) return NULL;
    if (!nqbox::read_box(obj, idata(cl, obj), tags, "nqgm")) return NULL;
    return NqAttrReadFields(cl, obj, file, version, &after_box().ac) ? (void *)1 : NULL;
}

void *gm_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    return nqbox::create_owner<nqgmdata>(cl, obj, p1, p2, tags, owner.default_name(), owner.next(), gm_class,
                                         to_geometry);
}

void *gm_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqgmdata *d = idata(cl, obj);
    NqSendMsgA3(obj, NqTTM_FLUSHIDLES, NULL, NULL, obj);
    d->flags |= NqF_IGNORECHILDCHANGED;
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gm_class);
    d->flags &= ~NqF_IGNORECHILDCHANGED;
    if (!c) return NULL;
    nqbox::copy_box<nqgmdata>(cl, obj, p1, c);
    idata(cl, c)->flags &= ~(NqF_IGNORECHILDCHANGED | NqF_REFRESHPENDING); // nothing waits for the copy
    return c;
}

void *gm_assign(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqOBJ *src)
{
    if (!nqbox::assign_box<nqgmdata>(cl, obj, p1, p2, src)) return NULL;
    nqgmdata *d = idata(cl, obj), *s = idata(cl, src);
    // The flags word's bits are the receiver's own transient state: they are kept.
    d->min_size = s->min_size;
    d->min_local_size = s->min_local_size;
    d->modulo_size = s->modulo_size;
    d->modulo_local_size = s->modulo_local_size;
    d->Sampling = s->Sampling;
    d->Orientation = s->Orientation;
    d->PrimarySnapDir = s->PrimarySnapDir;
    d->SecondSnapDir = s->SecondSnapDir;
    d->ThirdSnapDir = s->ThirdSnapDir;
    d->RotateType = s->RotateType;
    d->RotateAxis = s->RotateAxis;
    d->SnapContact = s->SnapContact;
    d->SnapRange = s->SnapRange;
    return (void *)1;
}

// ---- the methods ----

void *get_client_cs(nqgmdata *d, NqCOORDSYS *cs)
{
    if (!d->geom || !cs) return NULL;
    check_geom(d);
    NqVECTOR *P = points_of(d);
    if (!P) return NULL;
    nqbox::client_space(P, cs);
    return (void *)1;
}

void *set_client_cs(NqOBJ *obj, nqgmdata *d, const NqCOORDSYS *cs)
{
    NqVECTOR *P = points_of(d);
    if (!d->geom || !P || !cs) return NULL;
    if (!NqValuesOk(&cs->origin.r, 3) || !NqValuesOk(&cs->hor.r, 3) || !NqValuesOk(&cs->vert.r, 3) ||
        !NqValuesOk(&cs->norm.r, 3))
        NqFAIL(NULL, "nqgm: a client space with a value that is no number");
    P[0] = cs->origin;
    P[1] = add(cs->origin, cs->hor);
    P[2] = add(cs->origin, cs->vert);
    P[3] = add(cs->origin, cs->norm);
    refreshgeomflags(obj);
    update_wire(obj);
    return (void *)1;
}

void *get_cs_size(nqgmdata *d, NqVECTOR *s)
{
    if (!d->geom) return NULL;
    check_geom(d);
    NqVECTOR *P = points_of(d);
    if (P && s) nqbox::edge_lengths(P, s);
    return (void *)1;
}

void *set_cs_size(NqOBJ *obj, nqgmdata *d, const NqVECTOR *s)
{
    NqVECTOR *P = points_of(d);
    if (!d->geom || !P || !s || !NqValuesOk(&s->r, 3)) return (void *)1;
    check_geom(d);
    NqVECTOR t = *s;
    for (int i = 0; i < 3; i++)
        if (at(t, i) < at(d->min_local_size, i)) at(t, i) = at(d->min_local_size, i);
    NqSendMsgA3(obj, NqGMM_SNAPCSTOMODULO, NULL, NULL, &t);
    for (int i = 0; i < 3; i++) set_size(P, i + 1, false, at(t, i));
    refreshgeomflags(obj);
    update_wire(obj);
    changed(obj, NqGMA_Width);
    return (void *)1;
}

void *snap_cs_to_modulo(nqgmdata *d, NqVECTOR *s)
{
    if (!s) return NULL;
    bool result = false;
    for (int i = 0; i < 3; i++) {
        const NqFLOAT m = at(d->modulo_size, i);
        if (m > NqGMMINSIZE) {
            at(*s, i) = floor(at(*s, i) / m) * m;
            result = true;
        }
        const NqFLOAT lo = fmax(at(d->min_local_size, i), at(d->modulo_local_size, i));
        if (at(*s, i) < lo) {
            at(*s, i) = lo;
            result = true;
        }
    }
    return result ? (void *)1 : NULL;
}

void *update_min_size(NqOBJ *obj, nqgmdata *d)
{
    NqVECTOR s = d->min_local_size;
    NqSendMsgA3(obj, NqGMM_GETCSSIZE, NULL, NULL, &s);
    for (int i = 0; i < 3; i++) at(d->min_local_size, i) = fmax(at(d->min_local_size, i), at(s, i));
    update_abs(obj, d, &d->min_size, d->min_local_size);
    NqSendMsg(obj, NqMM_CHANGED, NqGMA_MinWidth, NULL, NqGMA_MinHeight, NULL, NqGMA_MinDepth, NULL, NqTAG_END);
    return (void *)1;
}

void *get_bb_size(nqgmdata *d, NqVECTOR *v)
{
    if (!d->geom || !v) return NULL;
    check_geom(d);
    *v = nqbox::bounds_size(d->geom, NqGMMINSIZE);
    return (void *)1;
}

// The box scaled about its minimum corner to the extent t. An extent of no length is taken as
// the smallest size, as GETBBSIZE answers it, so that no corner becomes a non-number.
void *set_bb_size(NqOBJ *obj, nqgmdata *d, const NqVECTOR *t)
{
    if (!d->geom || !t) return (void *)1;
    if (!NqValuesOk(&t->r, 3)) NqFAIL((void *)1, "nqgm: a box size that is no number");
    check_geom(d);
    NqMATRIX M;
    nqbox::scale_to(d->geom, *t, NqGMMINSIZE, M);
    NqVECTOR *P = points_of(d);
    if (P)
        for (int i = 0; i < 4; i++) NqMxFTransform(&P[i], M);
    NqVECTOR s = {0, 0, 0};
    send3(obj, NqGMM_GETCSSIZE, &s);
    if (NqSendMsgA3(obj, NqGMM_SNAPCSTOMODULO, NULL, NULL, &s)) send3(obj, NqGMM_SETCSSIZE, &s);
    refreshgeomflags(obj);
    update_wire(obj);
    return (void *)1;
}

void *rot_client_space(NqOBJ *obj, nqgmdata *d, const NqVECTOR *centre, const NqVECTOR *axis, const NqFLOAT *angle)
{
    NqVECTOR *P = points_of(d);
    if (!P || !axis || !angle) return (void *)1;
    NqMATRIX M;
    NqMxRotate(M, centre ? centre : &P[0], axis, *angle);
    for (int i = 0; i < 4; i++) NqMxFTransform(&P[i], M);
    NqVECTOR s = {0, 0, 0};
    send3(obj, NqGMM_GETCSSIZE, &s);
    if (NqSendMsgA3(obj, NqGMM_SNAPCSTOMODULO, NULL, NULL, &s)) send3(obj, NqGMM_SETCSSIZE, &s);
    NqSendMsgA(obj, NqGMM_FIT, NULL);
    update_wire(obj);
    changed(obj, NqPRIMA_Points);
    return (void *)1;
}

void mx_transform(NqVECTOR *dest, NqPRIMTRANSFORM *record, NqVECTOR *src) { NqMxTransform(dest, record->tr, src); }

// The absolute system of `cs` (in obj's space), its axes of unit length.
void to_absolute(NqOBJ *obj, NqCOORDSYS *cs)
{
    send3(obj, NqPRIMM_POINTTOABSSPACE, &cs->origin);
    for (NqVECTOR *axis : {&cs->hor, &cs->vert, &cs->norm}) send3(obj, NqPRIMM_POINTTOABSSPACEL, axis);
}

void *normalize_slaves(NqOBJ *obj)
{
    NqCOORDSYS cs;
    if (!NqSendMsgA3(obj, NqGMM_GETCLIENTCS, NULL, NULL, &cs)) return (void *)1;
    for (NqVECTOR *axis : {&cs.hor, &cs.vert, &cs.norm}) VNorm(axis);
    to_absolute(obj, &cs);
    // A child's answer may change the list: the children are taken first and held.
    std::vector<NqOBJ *> kids;
    std::vector<std::unique_ptr<NqHeld>> holds;
    for (int i = 0; NqOBJ *c = child_at(obj, i); i++) {
        kids.push_back(c);
        holds.emplace_back(new NqHeld(c));
    }
    for (size_t n = 0; n < kids.size(); n++) {
        NqHeld &k = *holds[n];
        if (k.deleted()) continue;
        NqOBJ *c = kids[n];
        NqCOORDSYS own;
        NqCSIdentity(&own);
        to_absolute(c, &own);
        NqPRIMTRANSFORM tr;
        memset(&tr, 0, sizeof tr);
        NqMxSpaceWarp(tr.tr, &own.origin, &own.hor, &own.vert, &own.norm, &own.origin, &cs.hor, &cs.vert, &cs.norm);
        NqSendMsgA3(c, NqRM_TRANSFORM, NULL, NULL, &tr);
        if (k.deleted()) continue;
        NqMxFInvert(tr.tr);
        tr.flags = NqPRTRF_OBJECT | NqPRTRF_NONLINEAR;
        tr.transform_point = mx_transform;
        NqSendMsgA3(c, NqPRIMM_TRANSFORM, NULL, NULL, &tr);
    }
    return (void *)1;
}

// A refresh asks for one deferred layout: while one waits another does nothing. Under an
// animation the dependents are told of a change instead; nothing then waits, so a later
// refresh without animation lays out again.
void *refresh(NqCLASS *cl, NqOBJ *obj, nqgmdata *d)
{
    if (d->flags & NqF_REFRESHPENDING) return (void *)1;
    if (!NqDoSuperA(cl, obj, NqTTM_GETCHORCOUNT, NULL)) {
        d->flags |= NqF_REFRESHPENDING;
        NqSendMsgA3(obj, NqTTM_DOMSGAWHENIDLE, obj, NqIntToWord(NqGMM_DOREFRESH), NULL);
    } else {
        changed(obj, NqPRIMM_TRANSFORM);
    }
    return (void *)1;
}

void *do_refresh(nqgmdata *d, void *force)
{
    if (!force && !(d->flags & NqF_REFRESHPENDING)) return NULL;
    d->flags &= ~NqF_REFRESHPENDING;
    return (void *)1;
}

// A move the superclass did not make leaves the box: the sizes follow the manager's space. The
// box's points moved are snapped to the modulo, keeping the minimum; the move refreshes.
const nqbox::Moves moves = {[](NqCLASS *cl, NqOBJ *obj) {
                                nqgmdata *d = idata(cl, obj);
                                update_abs(obj, d, &d->min_size, d->min_local_size);
                                update_abs(obj, d, &d->modulo_size, d->modulo_local_size);
                                check_geom(d);
                            },
                            [](NqCLASS *cl, NqOBJ *obj) {
                                nqgmdata *d = idata(cl, obj);
                                NqVECTOR s = {0, 0, 0};
                                send3(obj, NqGMM_GETCSSIZE, &s);
                                NqVECTOR *P = points_of(d);
                                if (NqSendMsgA3(obj, NqGMM_SNAPCSTOMODULO, NULL, NULL, &s) && P) {
                                    const bool start = NqSendMsgA(obj, NqPRIMM_HANDLESELECTED, NULL) != NULL;
                                    for (int i = 0; i < 3; i++)
                                        set_size(P, i + 1, start, fmax(at(s, i), at(d->min_size, i)));
                                }
                            },
                            [](NqOBJ *obj) { NqSendMsgA(obj, NqGMM_REFRESH, NULL); }};

const nqbox::Front front = {
    gm_create, to_geometry, gm_copy, gm_read, gm_write, &gm_class, [] { owner.free(); }, nqbox::box_of<nqgmdata>,
    nullptr};

void *gm_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (nqbox::front_dispatch(front, cl, obj, method, p1, p2, p3, &answer)) return answer;
    nqgmdata *d = idata(cl, obj);
    if (nqbox::box_primitive(cl, obj, method, p1, p2, p3, NqGMA_P0, NqGMA_Width, owner, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: nqbox::drop_box(d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_ASSIGN: return gm_assign(cl, obj, p1, p2, (NqOBJ *)p3);
    case NqRM_TRANSFORM:
        return nqbox::transform_box(cl, obj, d->geom, (NqPRIMTRANSFORM *)p3, NqGMA_P0, NqGMA_Width, moves);

    case NqGMM_GETCLIENTCS: return get_client_cs(d, (NqCOORDSYS *)p3);
    case NqGMM_SETCLIENTCS: return set_client_cs(obj, d, (const NqCOORDSYS *)p3);
    case NqGMM_FIT: return (void *)1;
    case NqGMM_REFRESH: return refresh(cl, obj, d);
    case NqGMM_GETMINSIZE:
        if (p3) *(NqVECTOR *)p3 = d->min_local_size;
        return (void *)1;
    case NqGMM_SETMINSIZE:
        if (p3 && NqValuesOk(&((NqVECTOR *)p3)->r, 3)) {
            d->min_local_size = *(NqVECTOR *)p3;
            update_abs(obj, d, &d->min_size, d->min_local_size);
        }
        return (void *)1;
    case NqGMM_GETBBSIZE: return get_bb_size(d, (NqVECTOR *)p3);
    case NqGMM_SETBBSIZE: return set_bb_size(obj, d, (const NqVECTOR *)p3);
    case NqGMM_ROTCLIENTSPACE: return rot_client_space(obj, d, (NqVECTOR *)p1, (NqVECTOR *)p2, (NqFLOAT *)p3);
    case NqGMM_SNAPCSTOMODULO: return snap_cs_to_modulo(d, (NqVECTOR *)p3);
    case NqGMM_NORMALIZESLAVES: return normalize_slaves(obj);
    case NqGMM_UPDATEMINSIZE: return update_min_size(obj, d);
    case NqGMM_SETCSSIZE: return set_cs_size(obj, d, (const NqVECTOR *)p3);
    case NqGMM_GETCSSIZE: return get_cs_size(d, (NqVECTOR *)p3);
    case NqGMM_DOREFRESH: return do_refresh(d, p3);
    case NqGMM_GETREQSIZE:
        if (p3)
            *(NqVECTOR *)p3 = {fmax(d->min_local_size.r, NqGMMINSIZE), fmax(d->min_local_size.s, NqGMMINSIZE),
                               fmax(d->min_local_size.t, NqGMMINSIZE)};
        return NULL;
    case NqGMM_SETSLAVEATTRS: return NULL;

    case NqPRIMM_MATRIXCHANGED:
        update_local(obj, d, &d->min_local_size, d->min_size);
        update_local(obj, d, &d->modulo_local_size, d->modulo_size);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_CHILDCHANGED: {
        // The fit may have the level above take this manager out (a replicator counting its
        // units again): the change travels on only while the manager lives.
        NqHeld held(obj);
        if (!(d->flags & NqF_IGNORECHILDCHANGED)) NqSendMsgA(obj, NqGMM_FIT, NULL);
        return held.deleted() ? (void *)1 : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRIMM_TRANSFORM: {
        // Its children do not refit the manager meanwhile.
        const NqINT had = d->flags & NqF_IGNORECHILDCHANGED;
        d->flags |= NqF_IGNORECHILDCHANGED;
        void *up = nqbox::own_points_transform(obj, (NqPRIMTRANSFORM *)p3);
        if (!had) idata(cl, obj)->flags &= ~NqF_IGNORECHILDCHANGED;
        return up;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterGmClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_CONSTRUCTOR,         NqCLID_GM, gm_dispatch, (int)sizeof(nqgmdata), "nqgm", "nqgmanag", owner.texts,
        nqbox::OwnerClass::T_COUNT, tags,      NULL};
    return nqbox::register_owner(app, def, owner);
}
