// The inverse-kinematics handle (2466, "nqinvkin"): a constructor sphere that drives the IK
// positions of the skeleton joints inside it toward its centre.
#include "plugins/objects/invkin/nqinvkin.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <vector>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqttag.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/invkin/nqpointpair.h"

namespace {

NqLOCALE invkin_texts[] = {{(char *)"DefaultName", (char *)"invkin", 0}, {(char *)"ClassName", (char *)"invkin", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG invkin_reg;
std::atomic<int> instances{0};
NqOBJ *class_icon = NULL;
nqpair::WireFor wire_for;

const int RECORD_VERSION = 3;
const NqINT F_SNAPTO = 1, F_BEGIN = 2;
const int RECORDED_OFFSETS = 2; // offsets recorded at binding; the third slot is never filled

struct nqidata_invkin {
    NqVECTOR points[2];
    unsigned char selected[2];
    NqINT flags;
    NqFLOAT weight;
    NqVECTOR ik[NqINVKIN_MAXTARGETS];
    NqVECTOR delta[NqINVKIN_MAXTARGETS];
    NqINT numtargets;
    NqINT current;
};

const NqTAGNAME public_tags[] = {
    NqTagDescr("From", NqINVKINA_Position, NqTID_VECTOR),
    NqTagDescr("To", NqINVKINA_Direction, NqTID_VECTOR),
    [] {
        NqTAGNAME d =
            NqTagDescr("Points", NqPRIMA_Points, NqTID_VECTOR, NqTNF_ANIMATEABLE | NqTNF_ARRAY | NqTNF_PERPOINT);
        d.arraysize_tag = NqPRIMA_PointCount;
        d.itemsize_tag = NqPRIMA_PointSize;
        d.selection_tag = NqPRIMA_PointsSelection;
        return d;
    }(),
    NqTagDescr("Snapto", NqINVKINA_Snapto, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("Weight", NqINVKINA_Weight, NqTID_FLOAT, NqTNF_ANIMATEABLE),
    NqTAGNAME{},
};

const char *const icon_xpm[] = {
    "24 16 17 1",
    "  c None",
    ". c #000000",
    "a c #202020",
    "b c #404040",
    "c c #606060",
    "d c #808080",
    "e c #a0a0a0",
    "f c #c0c0c0",
    "g c #e0e0e0",
    "h c #ffffff",
    "i c #c00000",
    "j c #e04040",
    "k c #00c000",
    "l c #0000c0",
    "m c #c0c000",
    "n c #00c0c0",
    "o c #c000c0",
    "                        ",
    "        ........        ",
    "      ..mmmmmmmm..      ",
    "     .mm        mm.     ",
    "    .m     ii     m.    ",
    "   .m     iiii     m.   ",
    "   .m      ii      m.   ",
    "   .m      ..      m.   ",
    "   .m      ..      m.   ",
    "   .m     .ll.     m.   ",
    "    .m   .l  l.   m.    ",
    "     .mm.l    l.mm.     ",
    "      ..mmmmmmmm..      ",
    "        ........        ",
    "                        ",
    "                        ",
};
const void *const icon_data[] = {"nqinvkin2/clinvkin", icon_xpm};

nqidata_invkin *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_invkin *)NqCL_IADDR(cl, obj); }

NqFLOAT radius_of(const nqidata_invkin *d) { return VDist(&d->points[0], &d->points[1]); }

void *invkin_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqHeld held(obj);
    void *result = NULL;
    bool moved = false;
    auto points = [&] { return idata(cl, obj)->points; };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL && !held.deleted()) {
        bool notice = true;
        switch (t->ident) {
        case NqPRIMA_Points: {
            const NqVECTOR *given = (const NqVECTOR *)t->value;
            if (!given || !NqValuesOk(&given->r, 6)) continue;
            nqpair::prep(obj, NqPRIMA_Points, true);
            memcpy(points(), given, 2 * sizeof(NqVECTOR));
            nqpair::changed(obj, NqPRIMA_Points);
            moved = true;
            notice = false;
            break;
        }
        case NqINVKINA_Position:
        case NqINVKINA_Direction:
            if (!nqpair::set_absolute(obj, points, t->ident == NqINVKINA_Position ? 0 : 1, (const NqVECTOR *)t->value))
                continue;
            moved = true;
            break;
        case NqINVKINA_Snapto: {
            nqpair::prep(obj, NqINVKINA_Snapto, false);
            nqidata_invkin *d = idata(cl, obj);
            d->flags = t->value ? d->flags | F_SNAPTO : d->flags & ~F_SNAPTO;
            nqpair::changed(obj, NqINVKINA_Snapto);
            break;
        }
        case NqINVKINA_Radius: {
            const NqFLOAT *r = (const NqFLOAT *)t->value;
            if (!r || NqRefuseValue("nqinvkin", "radius", *r)) continue;
            NqVECTOR a, b;
            nqpair::to_absolute(obj, points()[0], &a);
            nqpair::to_absolute(obj, points()[1], &b);
            VSub(&b, &a, &b);
            VNorm(&b);
            VFMul(&b, *r);
            NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACEL, NULL, NULL, &b);
            nqpair::prep(obj, NqPRIMA_Points, true);
            VAdd(&points()[1], &points()[0], &b);
            nqpair::changed(obj, NqPRIMA_Points);
            moved = true;
            break;
        }
        case NqINVKINA_Weight: {
            const NqFLOAT *w = (const NqFLOAT *)t->value;
            if (!w || NqRefuseValue("nqinvkin", "weight", *w)) continue;
            nqpair::prep(obj, NqINVKINA_Weight, false);
            idata(cl, obj)->weight = *w;
            nqpair::changed(obj, NqINVKINA_Weight);
            break;
        }
        default:
            if (!creating) {
                NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
                if (NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
            }
            continue;
        }
        if (notice && !creating && !held.deleted()) NqSendMsg(obj, NqMM_CHANGED, t->ident, t->value, NqTAG_END);
    }
    if (moved && !held.deleted()) {
        NqSendMsgA3(obj, NqPRIMM_CLEARFLAG, NULL, NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    }
    return result;
}

void *invkin_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        nqidata_invkin *d = idata(cl, obj);
        void *dest = t->value;
        switch (t->ident) {
        case NqINVKINA_Position: nqpair::to_absolute(obj, d->points[0], (NqVECTOR *)dest); break;
        case NqINVKINA_Direction: nqpair::to_absolute(obj, d->points[1], (NqVECTOR *)dest); break;
        case NqINVKINA_Snapto:
            if (dest) *(NqINT *)dest = d->flags & F_SNAPTO;
            break;
        case NqINVKINA_Radius: {
            NqVECTOR a, b;
            nqpair::to_absolute(obj, d->points[0], &a);
            nqpair::to_absolute(obj, d->points[1], &b);
            if (dest) *(NqFLOAT *)dest = VDist(&a, &b);
            break;
        }
        case NqINVKINA_Weight:
            if (dest) *(NqFLOAT *)dest = d->weight;
            break;
        case NqPRIMA_HasGeometry:
        case NqPRIMA_ClosedU:
            if (dest) *(NqINT *)dest = 1;
            break;
        case NqPRIMA_ClosedV:
        case NqPRIMA_ClosedW:
            if (dest) *(NqINT *)dest = 0;
            break;
        case NqPRIMA_Dimensions:
        case NqPRIMA_DegreeU:
        case NqPRIMA_DegreeV:
        case NqPRIMA_PointCount:
            if (dest) *(NqINT *)dest = 2;
            break;
        case NqPRIMA_PointSize:
            if (dest) *(NqINT *)dest = (NqINT)sizeof(NqVECTOR);
            break;
        case NqPRIMA_ComplexityU:
            if (dest) *(NqINT *)dest = 4;
            break;
        case NqPRIMA_ComplexityV:
            if (dest) *(NqINT *)dest = 3;
            break;
        case NqPRIMA_Points:
            if (dest) *(NqVECTOR **)dest = d->points;
            break;
        case NqPRIMA_DefaultObjectSpace:
            if (dest) nqpair::object_space(d->points, (NqCOORDSYS *)dest);
            break;
        case NqRA_Icon:
            if (dest) *(NqOBJ **)dest = nqpair::icon(&class_icon, icon_data, 24);
            break;
        default: {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
            continue;
        }
        }
    }
    return result;
}

void *invkin_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = NULL;
    NqTagGetS(tags, NqRA_FileObject, &file, sizeof file, NqTAG_END);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    nqidata_invkin *d = idata(cl, obj);
    auto write_vectors = [&](const NqVECTOR *v, int n) {
        for (int i = 0; i < n; i++) {
            const NqFLOAT xyz[3] = {v[i].r, v[i].s, v[i].t};
            for (NqFLOAT f : xyz)
                if (!NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, (void *)&f)) return false;
        }
        return true;
    };
    const NqINT flags = d->flags & F_SNAPTO;
    if (!write_vectors(d->points, 2) || !write_vectors(d->delta, 3) ||
        !NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(flags)) ||
        !NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->weight) ||
        !NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(d->numtargets)))
        return NULL;
    return (void *)1;
}

// Versions 1 and 2 hold one offset and no count, version 1 no weight; a file without a
// version for the class is read as version 1. Nothing of the handle changes unless the
// whole record was read and holds numbers.
void *invkin_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = NULL;
    NqTagGetS(tags, NqRA_FileObject, &file, sizeof file, NqTAG_END);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    int version = NqVersionForClid(NqCLID_INVKIN, tags);
    if (version < 1) version = 1;
    auto read_vectors = [&](NqVECTOR *v, int n) {
        for (int i = 0; i < n; i++) {
            NqFLOAT xyz[3];
            for (NqFLOAT &f : xyz)
                if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &f)) return false;
            v[i] = {xyz[0], xyz[1], xyz[2]};
        }
        return true;
    };
    NqVECTOR points[2], delta[NqINVKIN_MAXTARGETS] = {};
    NqLONG flags = 0, numtargets = 0;
    NqFLOAT weight = 1.0;
    if (!read_vectors(points, 2) || !read_vectors(delta, version >= 3 ? 3 : 1) ||
        !NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &flags) ||
        (version >= 2 && !NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &weight)) ||
        (version >= 3 && !NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &numtargets)))
        NqFAIL(NULL, "nqinvkin: a record cut short");
    if (!NqValuesOk(&points[0].r, 6) || !NqValuesOk(&delta[0].r, 9) || !NqValueOk(weight))
        NqFAIL(NULL, "nqinvkin: a record with a point, offset or weight that is no number");
    nqidata_invkin *d = idata(cl, obj);
    memcpy(d->points, points, sizeof points);
    memcpy(d->delta, delta, sizeof delta);
    d->flags = (NqINT)flags & F_SNAPTO;
    d->weight = weight;
    d->numtargets = (NqINT)(numtargets < 0 ? 0 : numtargets > RECORDED_OFFSETS ? RECORDED_OFFSETS : numtargets);
    d->current = 0;
    return (void *)1;
}

void *evaluate(NqCLASS *cl, NqOBJ *obj, intptr_t space, const NqVECTOR *uv, NqVECTOR *result)
{
    if (!uv || !result) return (void *)1;
    nqidata_invkin *d = idata(cl, obj);
    NqCOORDSYS cs;
    nqpair::object_space(d->points, &cs);
    const NqFLOAT r = radius_of(d), pi = 3.141592653589793;
    NqVECTOR a = cs.hor, b = cs.vert, c = cs.norm, e;
    VFMul(&a, r), VFMul(&b, r), VFMul(&c, r);
    const NqFLOAT cu = cos(2 * pi * uv->r), su = sin(2 * pi * uv->r), cv = cos(pi * uv->s), sv = sin(pi * uv->s);
    e = {cu * a.r + su * b.r, cu * a.s + su * b.s, cu * a.t + su * b.t};
    *result = {cv * c.r + sv * e.r + d->points[0].r, cv * c.s + sv * e.s + d->points[0].s,
               cv * c.t + sv * e.t + d->points[0].t};
    nqpair::to_space(obj, space, result);
    return (void *)1;
}

void *bounding_box(NqCLASS *cl, NqOBJ *obj, NqBOUNDINGBOX *box)
{
    if (!box) return (void *)1;
    nqidata_invkin *d = idata(cl, obj);
    NqCOORDSYS cs;
    nqpair::object_space(d->points, &cs);
    const NqFLOAT r = radius_of(d);
    const NqVECTOR axes[3] = {cs.hor, cs.vert, cs.norm};
    NqFLOAT half[3] = {0, 0, 0};
    for (const NqVECTOR &a : axes) {
        half[0] += fabs(a.r * r), half[1] += fabs(a.s * r), half[2] += fabs(a.t * r);
    }
    const NqVECTOR &m = d->points[0];
    *box = {m.r - half[0], m.r + half[0], m.s - half[1], m.s + half[1], m.t - half[2], m.t + half[2]};
    nqpair::widen(box);
    return (void *)1;
}

// ---- binding ----

void bind_skeleton(NqCLASS *cl, NqOBJ *obj, NqOBJ *skeleton)
{
    NqMATRIX S, H;
    NqMxIdentity(S);
    NqMxIdentity(H);
    NqSendMsgA3(skeleton, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, S);
    NqSendMsgA3(obj, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, H);
    NqMxFConcat(H, S);
    const NqFLOAT r = radius_of(idata(cl, obj));
    NqJOINT *joints = NULL;
    NqINT count = 0;
    NqGetAttrs(skeleton, NqSKA_Joints, &joints, NqSKA_JointCount, &count, NqTAG_END);
    if (!joints || count <= 0) return;
    // The joints inside are found first, without a message: the messages below may change the
    // skeleton's array.
    const NqVECTOR centre = idata(cl, obj)->points[0];
    std::vector<std::pair<NqINT, NqVECTOR>> inside;
    for (NqINT i = 0; i < count; i++) {
        NqVECTOR p, delta;
        NqMxTransform(&p, H, &joints[i].position);
        VSub(&delta, &centre, &p);
        if (VLen(&delta) <= r) inside.push_back({i, delta});
    }
    NqHeld held(obj), kept(skeleton);
    for (const auto &joint : inside) {
        if (held.deleted() || kept.deleted()) return;
        const NqINT i = joint.first;
        const NqVECTOR delta = joint.second;
        if (NqSendMsg(skeleton, NqTTM_ISMANAGED, NqTTA_AniTag, NqIntToWord(NqSKA_IKPosition), NqTTA_AniTagIndex,
                      NqIntToWord(i), NqTTA_KiObj, obj, NqTAG_END))
            continue;
        NqANIMATEDTAG *anitag = (NqANIMATEDTAG *)NqSendMsgA3(skeleton, NqTTM_NEWANIMTAG, NqIntToWord(NqSKA_IKPosition),
                                                             NULL, NqIntToWord(i));
        if (!anitag) continue;
        NqINT c = -1;
        NqGetAttrs(skeleton, NqTTA_CurrentChor, &c, NqTAG_END);
        if (c == -1) {
            NqSendMsgA3(skeleton, NqTTM_NEWCHOR, NqIntToWord(NqCLID_ACASSIGN), NULL, (void *)"init");
            c = 0;
        }
        if ((NqOBJ *)NqSendMsgA3(skeleton, NqTTM_GETCHORINPUT, NULL, NULL, NqIntToWord(c)) != obj) {
            c++;
            NqSendMsgA3(skeleton, NqTTM_NEWCHOR, NqIntToWord(NqCLID_ACPOINT), NqIntToWord(c), (void *)"I.K");
            NqSendMsg(skeleton, NqTTM_SETKEYFRAMEINPUTOBJECT, NqTTA_KiChoreographyIndex, NqIntToWord(c), NqTTA_KiObj,
                      obj, NqTTA_KiBeginMth, NqIntToWord(NqCONSTRUCTORM_BEGIN), NqTTA_KiMth,
                      NqIntToWord(NqCONSTRUCTORM_TRANSFORMATTR), NqTTA_KiEndMth, NqIntToWord(NqCONSTRUCTORM_END),
                      NqTAG_END);
        }
        NqSendMsgA3(skeleton, NqTTM_NEWCHOROBJ, anitag, NULL, NqIntToWord(c));
        nqidata_invkin *d = idata(cl, obj);
        if (d->numtargets < RECORDED_OFFSETS) d->delta[d->numtargets++] = delta;
        NqSendMsgA3(skeleton, NqSKM_SETJOINTFLAGBYINDEX, NqIntToWord(i), NqIntToWord(NqJOINTF_IK), (void *)1);
        NqSetAttrs(skeleton, NqSKA_AnimRootPos, NqIntToWord(0), NqTAG_END);
    }
}

// Binds the skeletons of the subtree of `target`, at any depth below skeletons and levels.
void new_chor(NqCLASS *cl, NqOBJ *obj, NqOBJ *target, int depth = 0)
{
    if (!target || depth > 10000) return;
    NqHeld held(target);
    if (NqObjectIsOfKind(target, NqCLID_SKELETON))
        bind_skeleton(cl, obj, target);
    else if (!NqObjectIsOfKind(target, NqCLID_LEVEL))
        return;
    std::vector<NqOBJ *> children;
    NqOBJ *child;
    for (intptr_t i = 0;
         !held.deleted() && (child = (NqOBJ *)NqSendMsgA3(target, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)));
         i++)
        children.push_back(child);
    for (NqOBJ *c : children)
        if (!NqObjectIsDeleted(c)) new_chor(cl, obj, c, depth + 1);
}

void bind_siblings(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *parent = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    if (!parent) return;
    std::vector<NqOBJ *> siblings;
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(parent, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        siblings.push_back(child);
    for (NqOBJ *s : siblings)
        if (!NqObjectIsDeleted(s)) new_chor(cl, obj, s);
}

// ---- the evaluation pass ----

void begin(NqCLASS *cl, NqOBJ *obj, NqOBJ *target)
{
    nqidata_invkin *d = idata(cl, obj);
    d->current = 0;
    d->flags &= ~F_BEGIN;
    if (!target || d->numtargets <= 0) return;
    for (NqINT i = 0; i < d->numtargets && i < NqINVKIN_MAXTARGETS; i++) {
        NqVECTOR p = d->points[0];
        if (!(d->flags & F_SNAPTO)) VAdd(&p, &p, &d->delta[i]);
        NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
        NqSendMsgA3(target, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
        d = idata(cl, obj);
        d->ik[i] = p;
    }
    d->flags |= F_BEGIN;
}

// The n-th driven value of a pass goes toward target n; values beyond the computed targets
// stay where they are.
void transform_attr(NqCLASS *cl, NqOBJ *obj, const NqACPOINTCONTEXT *ctx, NqVECTOR *value)
{
    nqidata_invkin *d = idata(cl, obj);
    if (!ctx || !value || ctx->tag != NqSKA_IKPosition || !(d->flags & F_BEGIN)) return;
    if (d->current < d->numtargets) {
        const NqFLOAT w = d->weight * ctx->weight;
        const NqVECTOR v = *value;
        VInterpolate(value, &v, &d->ik[d->current], w);
    }
    if (d->current < NqINVKIN_MAXTARGETS) d->current++;
}

void *unbind_siblings(NqOBJ *obj)
{
    return NqSendMsg3(obj, NqCONSTRUCTORM_PREPARE, NqIntToWord(NqPRIMA_Points), NqIntToWord(-1), NqCONSTRUCTORA_ChorMth,
                      NqIntToWord(NqCONSTRUCTORM_DELCHOR), NqCONSTRUCTORA_ChorObj, obj, NqCONSTRUCTORA_SiblingsOnly,
                      NqIntToWord(1), NqCONSTRUCTORA_Recursive, NqIntToWord(1), NqCONSTRUCTORA_Force, NqIntToWord(1),
                      NqTAG_END);
}

void *class_message(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRCM_FREECLASS:
        nqpair::release_icon(&class_icon);
        NqClassRegFree(&invkin_reg);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return NULL;
    case NqRCM_FREECACHE: nqpair::release_icon(&class_icon); return (void *)1;
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: return nqpair::wire_class_attrs(cl, obj, method, (NqTAG *)p3, &wire_for);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

void *invkin_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method != NqRM_SET && method != NqRM_GET && NqPubAttrHandle(cl, obj, method, p1, p2, p3, public_tags, &answer))
        return answer;
    if (method == NqRM_CREATE) {
        char name[128];
        snprintf(name, sizeof name, "%s%d", NqClassRegText(&invkin_reg, T_DEFAULTNAME), instances++);
        NqTAG named[] = {
            {NqPRIMA_HideRotateHandle, NqIntToWord(1)}, {NqRA_Name, name}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, named);
        if (!o) return NULL;
        nqidata_invkin *d = idata(cl, o);
        memset(d, 0, sizeof *d);
        d->weight = 1.0;
        invkin_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    if ((NqOBJ *)cl == obj || method == NqRM_SETCLATTR || method == NqRM_GETCLATTR)
        return class_message(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqRM_SET: return invkin_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return invkin_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return invkin_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return invkin_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_TRANSFORM: {
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        nqpair::transform(
            obj, [&] { return idata(cl, obj)->points; }, [&] { return idata(cl, obj)->selected; },
            (NqPRIMTRANSFORM *)p3, NqINVKINA_Position, NqINVKINA_Direction);
        return (void *)1;
    }
    case NqRM_COPY: {
        NqTAG none[] = {{NqTAG_END, NULL}};
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, none);
        if (c) NqSendMsgA3(c, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
        return c;
    }
    case NqRM_ASSIGN:
        if (p3 && NqObjectIsOfKind((NqOBJ *)p3, NqCLID_INVKIN))
            memcpy(idata(cl, obj), idata(cl, (NqOBJ *)p3), sizeof(nqidata_invkin));
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTTM_CALLUPDATE:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        if (NqWordToInt(p3) == NqPRIMA_Matrix && p1) {
            NqSendMsgA3((NqOBJ *)p1, NqRM_UPDATE, obj, p2, NqIntToWord(NqINVKINA_Position));
            NqSendMsgA3((NqOBJ *)p1, NqRM_UPDATE, obj, p2, NqIntToWord(NqINVKINA_Direction));
        }
        return (void *)1;
    case NqPRIMM_PRECONCATMATRIX: {
        nqidata_invkin *d = idata(cl, obj);
        if (p3)
            for (NqINT i = 0; i < d->numtargets; i++) NqMxFTransformL(&d->delta[i], (const NqFLOAT(*)[4])p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRIMM_EVALUATE: return evaluate(cl, obj, NqWordToInt(p1), (const NqVECTOR *)p2, (NqVECTOR *)p3);
    case NqPRIMM_ENUMHANDLES: return nqpair::enum_handles(obj, idata(cl, obj)->points, (NqTAG *)p3);
    case NqPRIMM_SELECTHANDLE:
    case NqPRIMM_UNSELECTHANDLE:
    case NqPRIMM_TOGGLEHANDLE:
    case NqPRIMM_HANDLESELECTED:
        return nqpair::select_one(obj, idata(cl, obj)->selected, method, NqWordToInt(p1), NqWordToInt(p2) & 0xff);
    case NqPRIMM_UNSELECTALLHANDLES:
        memset(idata(cl, obj)->selected, 0, 2);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_SETPOINT: {
        const intptr_t i = NqWordToInt(p1);
        if (p3 && (i == 0 || i == 1)) NqSetAttrs(obj, i == 0 ? NqINVKINA_Position : NqINVKINA_Direction, p3, NqTAG_END);
        return NULL;
    }
    case NqPRIMM_WIREFOROBJECT:
        if (!wire_for.wire_class || !NqClassFind((NqCLID)wire_for.wire_class)) return NULL;
        return NqSendClassMsgA3((NqCLID)wire_for.wire_class, wire_for.wire_mth, p1, p2, obj);
    case NqPRIMM_COMPUTEBOUNDINGBOX: return bounding_box(cl, obj, (NqBOUNDINGBOX *)p3);
    case NqCONSTRUCTORM_TRANSFORMATTR:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        transform_attr(cl, obj, (const NqACPOINTCONTEXT *)p2, (NqVECTOR *)p3);
        return (void *)1;
    case NqCONSTRUCTORM_NEWCHOR: new_chor(cl, obj, (NqOBJ *)p3); return NULL;
    case NqCONSTRUCTORM_DELCHOR:
        idata(cl, obj)->numtargets = 0;
        if (p3) NqSendMsgA3((NqOBJ *)p3, NqTTM_DELCHORBYINPUT, NULL, NULL, obj);
        return (void *)1;
    case NqCONSTRUCTORM_BINDSIBLINGS: bind_siblings(cl, obj); return (void *)1;
    case NqCONSTRUCTORM_UNBINDSIBLINGS: idata(cl, obj)->numtargets = 0; return unbind_siblings(obj);
    case NqCONSTRUCTORM_BEGIN:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        begin(cl, obj, (NqOBJ *)p1);
        return (void *)1;
    case NqCONSTRUCTORM_END: idata(cl, obj)->flags &= ~F_BEGIN; return (void *)1;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterInvKinClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTOR,
                                   NqCLID_INVKIN,
                                   invkin_dispatch,
                                   (int)sizeof(nqidata_invkin),
                                   "nqinvkin",
                                   "nqinvkin",
                                   invkin_texts,
                                   2,
                                   tags,
                                   NULL};
    if (invkin_reg.cl && NqClassFind(NqCLID_INVKIN)) return 1;
    invkin_reg.app = app;
    if (!NqRegisterConstructorClass(app) || !NqClassRegister(app, &def, &invkin_reg)) return 0;
    NqSetClassAttrs(NqCLID_INVKIN, NqRCA_Description, NqClassRegText(&invkin_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
