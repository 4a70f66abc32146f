// The deformer base (2845, "nqwarpb"): a constructor that owns a box, a host cube whose four
// points P0-P3 span the deformer's unit space. Geometric questions go to the box; GETTR gives
// the subclasses the matrix from absolute space into the unit space. The box lies in the
// deformer (its parent), so that it follows the deformer's matrix and space on its own.
#include "plugins/objects/warp/nqwarpb.h"

#include <math.h>
#include <string.h>

#include <atomic>
#include <initializer_list>

#include "nqobj/nqcube.h"
#include "nqobj/nqownedbox.h"
#include "nqobj/nqprimroute.h"
#include "nqwarpclass.h"
#include "oops/nqattrcheck.h"
#include "plugins/objects/gmanag/nqboxrows.h"
#include "oops/nqattrtable.h"
#include "nqwin/nqgrid.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/measure/nqmsrprim.h"
#include "primgad/p3priwir.h"

using namespace nqwarp;

namespace {

nqbox::OwnerClass owner;
const int RECORD_VERSION = 3;
using nqbox::NO_DIRECTION;

struct basedata {
    NqOBJ *geom;      // the box
    NqVECTOR *points; // the box's own corner array, fetched on first need
};

basedata *idata(NqCLASS *cl, NqOBJ *obj) { return (basedata *)NqCL_IADDR(cl, obj); }

// A deformer's box may have edges of any length.
NqFLOAT no_min(const basedata *, int) { return -HUGE_VAL; }
using Box = nqbox::Rows<basedata, no_min>;

NqVECTOR *corners_of(basedata *d) { return Box::points(d); }

void send3(NqOBJ *obj, int method, void *p3) { NqSendMsgA3(obj, method, NULL, NULL, p3); }

// The rows of what SETCLIENTCS and SETBBSIZE are given (no attributes).
enum : NqINT { ARG_ClientSpace = 2845990, ARG_BoundsSize };

// The public rows are the corners, the lengths and the points; the rest is not public. The
// record is the box, whole (base_write).
const std::vector<NqTAGNAME> base_attrs =
    Box::table(NqWARPBASEA_P0, NqWARPBASEA_Width,
               {
                   NqAccess("Points", NqPRIMA_Points, NqTID_VECTOR, Box::points_get, Box::points_set)
                       .animated()
                       .flagged(NqTNF_ARRAY | NqTNF_PERPOINT)
                       .counted(NqPRIMA_PointCount, NqPRIMA_PointSize, NqPRIMA_PointsSelection),
                   NqArgument("ClientSpace", ARG_ClientSpace, NqTID_COORDSYS),
                   NqArgument("BoundsSize", ARG_BoundsSize, NqTID_VECTOR),
               },
               NqWARPBASEA_X, NqWARPBASEA_Geometry);

// A new deformer's box.
void base_init(NqCLASS *cl, NqOBJ *obj) { NqOwnedBoxCreate(obj, &idata(cl, obj)->geom); }

// Once per SET and creation: a box that changed refreshed and told.
void base_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    if (nqbox::any_of(taken, NqWARPBASEA_P0, NqWARPBASEA_P3) || nqbox::any_of(taken, NqWARPBASEA_X, NqWARPBASEA_Z) ||
        nqbox::any_of(taken, NqWARPBASEA_Width, NqWARPBASEA_Depth) ||
        nqbox::any_of(taken, NqPRIMA_Points, NqPRIMA_Points))
        nqbox::refresh(obj);
}

const NqATTRCLASS base_class = {base_attrs.data(), nullptr, "nqwarpb", base_init, base_changed, owner.class_attrs};

// The box keeps the deformer's texture and selection state: those go to it before the
// superclass has them (also at creation).
void to_box(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        basedata *d = idata(cl, obj);
        if (d->geom && nqbox::box_takes(t->ident)) NqSetAttrs(d->geom, t->ident, t->value, NqTAG_END);
    }
}

void *base_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    return nqbox::write_box(idata(cl, obj)->geom, p1, p2, tags, "nqwarpb") ? (void *)1 : NULL;
}

// The record is the box, whole.
void *base_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    return nqbox::read_box(obj, idata(cl, obj), tags, "nqwarpb") ? (void *)1 : NULL;
}

void *base_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    return nqbox::create_owner<basedata>(cl, obj, p1, p2, tags, owner.default_name(), owner.next(), base_class, to_box);
}

void *base_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqSendMsgA3(obj, NqTTM_FLUSHIDLES, NULL, NULL, obj);
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &base_class);
    if (c) nqbox::copy_box<basedata>(cl, obj, p1, c);
    return c;
}

// ---- the methods ----

void *get_client_cs(basedata *d, NqCOORDSYS *cs)
{
    NqVECTOR *P = corners_of(d);
    if (!d->geom || !P || !cs) return NULL;
    nqbox::client_space(P, cs);
    return (void *)1;
}

// The box's four corners as they are now (false when the box has none).
bool read_corners(basedata *d, NqVECTOR out[4])
{
    d->points = NULL; // read afresh
    const NqVECTOR *P = corners_of(d);
    if (!P) return false;
    for (int i = 0; i < 4; i++) out[i] = P[i];
    return true;
}

// The box's four corners written as one edit of the deformer: through the box's points, as a
// SET of them is, so that an undo step keeps the corners before and the change is announced.
void *write_corners(NqOBJ *obj, basedata *d, NqVECTOR P[4])
{
    d->points = NULL;
    if (Box::write(obj, d, NqPRIMA_Points, P)) nqbox::refresh(obj);
    d->points = NULL;
    return (void *)1;
}

void *set_client_cs(NqOBJ *obj, basedata *d, const NqCOORDSYS *cs)
{
    if (!d->geom || !cs) return NULL;
    NqCOORDSYS c = *cs;
    if (NqAttrRefuses(&base_class, ARG_ClientSpace, &c.origin.r, 12)) return NULL;
    NqVECTOR P[4];
    if (!read_corners(d, P)) return NULL;
    P[0] = c.origin;
    P[1] = add(c.origin, c.hor);
    P[2] = add(c.origin, c.vert);
    P[3] = add(c.origin, c.norm);
    return write_corners(obj, d, P);
}

void *get_bb_size(basedata *d, NqVECTOR *s)
{
    if (!d->geom || !s) return NULL;
    *s = nqbox::bounds_size(d->geom, NqWARPBASE_MINEDGE);
    return (void *)1;
}

// Scales the box about its bounding box's minimum corner to the extents asked for.
void *set_bb_size(NqOBJ *obj, basedata *d, const NqVECTOR *given)
{
    NqVECTOR size = given ? *given : NqVECTOR{0, 0, 0};
    if (!d->geom || !given || NqAttrRefuses(&base_class, ARG_BoundsSize, &size.r, 3)) return (void *)1;
    NqMATRIX M;
    nqbox::scale_to(d->geom, size, NqWARPBASE_MINEDGE, M);
    NqVECTOR P[4];
    if (!read_corners(d, P)) return (void *)1;
    for (int i = 0; i < 4; i++) NqMxFTransform(&P[i], M);
    return write_corners(obj, d, P);
}

void *get_cs_size(basedata *d, NqVECTOR *s)
{
    if (!d->geom) return NULL;
    NqVECTOR *P = corners_of(d);
    if (P && s) nqbox::edge_lengths(P, s);
    return (void *)1;
}

void *set_cs_size(NqOBJ *obj, basedata *d, const NqVECTOR *s)
{
    NqVECTOR P[4];
    NqVECTOR want = s ? *s : NqVECTOR{0, 0, 0};
    const NqINT edges[] = {NqWARPBASEA_Width, NqWARPBASEA_Height, NqWARPBASEA_Depth};
    bool refused = false;
    for (int i = 0; i < 3; i++) refused = refused || NqAttrRefuses(&base_class, edges[i], &at(want, i), 1);
    if (!d->geom || !s || refused || !read_corners(d, P)) return (void *)1;
    for (int i = 1; i <= 3; i++) {
        const NqVECTOR e = sub(P[i], P[0]);
        const NqFLOAT l = len(e);
        if (l > NO_DIRECTION) P[i] = add(P[0], mul(e, fmax(NqWARPBASE_MINEDGE, at(want, i - 1)) / l));
    }
    write_corners(obj, d, P);
    changed(obj, NqWARPBASEA_Width);
    return (void *)1;
}

// Absolute space to the box's unit space. A box with an edge shorter than the smallest edge,
// or with edges in one plane, has no unit space: 0, and the deformers leave points alone.
void *get_tr(NqOBJ *obj, NqMATRIX M)
{
    NqCOORDSYS cs;
    if (!M || !NqSendMsgA3(obj, NqWARPBASEM_GETCLIENTCS, NULL, NULL, &cs)) return NULL;
    send3(obj, NqPRIMM_POINTTOABSSPACE, &cs.origin);
    for (NqVECTOR *axis : {&cs.hor, &cs.vert, &cs.norm}) {
        send3(obj, NqPRIMM_POINTTOABSSPACEL, axis);
        if (!(len(*axis) >= NqWARPBASE_MINEDGE)) return NULL;
    }
    const NqVECTOR &a = cs.hor, &b = cs.vert, &c = cs.norm;
    const NqFLOAT det = a.r * (b.s * c.t - b.t * c.s) - a.s * (b.r * c.t - b.t * c.r) + a.t * (b.r * c.s - b.s * c.r);
    if (!(fabs(det) > 1e-12 * len(a) * len(b) * len(c))) return NULL;
    NqMxInvSpace(M, &cs.origin, &cs.hor, &cs.vert, &cs.norm);
    return (void *)1;
}

const nqbox::Front front = {base_create,
                            to_box,
                            base_copy,
                            base_read,
                            base_write,
                            &base_class,
                            [] { owner.free(); },
                            nqbox::box_of<basedata>,
                            [](NqCLASS *cl, NqOBJ *obj, int method) {
                                // an undo may have brought another box back
                                basedata *d = idata(cl, obj);
                                if (method == NqMM_CHANGED && d->geom) d->points = NULL;
                            }};

void *base_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (nqbox::front_dispatch(front, cl, obj, method, p1, p2, p3, &answer)) return answer;
    basedata *d = idata(cl, obj);
    if (nqbox::box_primitive(cl, obj, method, p1, p2, p3, NqWARPBASEA_P0, NqWARPBASEA_Width, owner, &answer))
        return answer;
    switch (method) {
    case NqRM_DELETE: nqbox::drop_box(d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_ASSIGN: return nqbox::assign_box<basedata>(cl, obj, p1, p2, (NqOBJ *)p3) ? (void *)1 : NULL;
    case NqRM_TRANSFORM:
        return nqbox::transform_box(cl, obj, d->geom, (NqPRIMTRANSFORM *)p3, NqWARPBASEA_P0, NqWARPBASEA_Width, {});

    case NqWARPBASEM_GETCLIENTCS: return get_client_cs(d, (NqCOORDSYS *)p3);
    case NqWARPBASEM_SETCLIENTCS: return set_client_cs(obj, d, (const NqCOORDSYS *)p3);
    case NqWARPBASEM_GETBBSIZE: return get_bb_size(d, (NqVECTOR *)p3);
    case NqWARPBASEM_SETBBSIZE: return set_bb_size(obj, d, (const NqVECTOR *)p3);
    case NqWARPBASEM_SETCSSIZE: return set_cs_size(obj, d, (const NqVECTOR *)p3);
    case NqWARPBASEM_GETCSSIZE: return get_cs_size(d, (NqVECTOR *)p3);
    case NqWARPBASEM_SETSLAVEATTRS: return NULL;
    case NqWARPBASEM_GETTR: return get_tr(obj, p3 ? *(NqMATRIX *)p3 : NULL);

    case NqPRIMM_TRANSFORM: return nqbox::own_points_transform(obj, (NqPRIMTRANSFORM *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterWarpBaseClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTOR,
                                   NqCLID_WARPBASE,
                                   base_dispatch,
                                   (int)sizeof(basedata),
                                   "nqwarpb",
                                   "nqwarp",
                                   owner.texts,
                                   nqbox::OwnerClass::T_COUNT,
                                   tags,
                                   NULL};
    return nqbox::register_owner(app, def, owner);
}

namespace nqwarp {

namespace {

WeightFlags *weighted(NqCLASS *cl, NqOBJ *obj) { return (WeightFlags *)NqCL_IADDR(cl, obj); }

} // namespace

// Each value taken is an animated one: the brackets of its change.
void deformer_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    for (const NqTAG *t = taken; t->ident != NqTAG_END; t++) {
        prep_anim(obj, t->ident);
        anim_changed(obj, t->ident);
    }
}

namespace {

void *deformer_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    WeightFlags *d = weighted(cl, obj);
    return NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->weight) &&
                   NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(d->flags))
               ? (void *)1
               : NULL;
}

// The deformation of the bound points, when the point array holds elements of a type
// deformers move, each large enough for it.
void *deformer_transform(const DeformerKind &kind, NqCLASS *cl, NqOBJ *obj, NqOBJ *target, const NqACPOINTCONTEXT *apc,
                         unsigned char *values)
{
    if (!target || !apc || !values || apc->numvals <= 0 || apc->psize <= 0 || !deformable_type(apc->type))
        return (void *)1;
    const int needed = apc->type == NqTID_VECTOR4    ? 4 * (int)sizeof(NqFLOAT)
                       : apc->type == NqTID_AXIS     ? 2 * (int)sizeof(NqVECTOR)
                       : apc->type == NqTID_COORDSYS ? 4 * (int)sizeof(NqVECTOR)
                                                     : (int)sizeof(NqVECTOR);
    if (apc->psize < needed) return (void *)1;
    kind.deform(weighted(cl, obj), obj, target, apc, values);
    return (void *)1;
}

void *deformer_new_chor(const DeformerKind &kind, NqOBJ *obj, NqOBJ *target)
{
    if (!NqSendMsgA3(obj, NqCONSTRUCTORM_VALIDTARGET, NqIntToWord(NqPRIMA_Points), NULL, target)) return NULL;
    return NqSendMsg(target, NqTTM_MANAGETAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_Points), NqTTA_AniClid,
                     NqIntToWord(NqCLID_ACPOINT), NqTTA_AniName, kind.chor_name, NqTTA_KiObj, obj, NqTTA_KiMth,
                     NqIntToWord(NqCONSTRUCTORM_TRANSFORMATTR), NqTAG_END);
}

} // namespace

void *deformer_dispatch(const DeformerKind &kind, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE)
        return nqbox::create_numbered(cl, obj, p1, p2, p3, NqClassRegText(kind.reg, 0), (*kind.instances)++, *kind.ac);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, kind.ac, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            kind.icon->release();
            NqClassRegFree(kind.reg);
            *kind.instances = 0;
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: kind.icon->release(); return (void *)1;
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqRM_READ: return kind.read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return deformer_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqCONSTRUCTORM_TRANSFORMATTR:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        return deformer_transform(kind, cl, obj, (NqOBJ *)p1, (const NqACPOINTCONTEXT *)p2, (unsigned char *)p3);
    case NqCONSTRUCTORM_NEWCHOR: return deformer_new_chor(kind, obj, (NqOBJ *)p3);
    case NqPRIMM_CHILDCHANGED: {
        NqHeld held(obj);
        changed(obj, NqPRIMM_TRANSFORM);
        return held.deleted() ? (void *)1 : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int register_deformer(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG &reg, int class_text)
{
    if (reg.cl && NqClassFind(def.clid)) return 1;
    reg.app = app;
    if (!NqRegisterWarpBaseClass(app) || !NqClassRegister(app, &def, &reg)) return 0;
    NqSetClassAttrs(def.clid, NqRCA_Description, NqClassRegText(&reg, class_text), NqTAG_END);
    return 1;
}

} // namespace nqwarp
