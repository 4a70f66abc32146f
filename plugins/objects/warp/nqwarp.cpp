// The warp deformer (2373, "nqwarp"): each bound point, at unit coordinates (u, v, w) in the
// box, moves towards the point of the deformer's first child (the control object) at those
// parameters, by the weight. Points, 4D points, axes and coordinate systems are deformed.
#include "plugins/objects/warp/nqwarp.h"

#include <atomic>
#include <vector>

#include "core/nqmatrix.h"
#include "nqobj/nqprimroute.h"
#include "nqwarpclass.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"

using namespace nqwarp;

namespace {

NqLOCALE warp_texts[] = {{(char *)"DefaultName", (char *)"Warp", 0}, {(char *)"ClassName", (char *)"Warp", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG warp_reg;
ClassIcon class_icon;
std::atomic<int> instances{0};

const int RECORD_VERSION = 2;

struct nqidata {
    NqFLOAT weight;
    NqINT flags;
};

const NqTAGNAME warp_attrs[] = {
    NqTagDescr("Weight", NqWARPA_Weight, NqTID_FLOAT, NqTNF_ANIMATEABLE),
    NqTagDescr("2D", NqWARPA_2D, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("Periodic", NqWARPA_Periodic, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTAGNAME{},
};

const char *const icon_xpm[] = {
    "24 16 3 1",
    "  c None",
    ". c #000000",
    "X c #808080",
    "                        ",
    "  ....................  ",
    "  .XXXXXXXXXXXXXXXXXX.  ",
    "  .X    X     X    X.   ",
    "  .X     X   X     X.   ",
    "  .XXXXXXXXXXXXXXXXXX.  ",
    "  .X     X   X     X.   ",
    "  .X    X     X    X.   ",
    "  .XXXXXXXXXXXXXXXXXX.  ",
    "  .X    X     X    X.   ",
    "  .X     X   X     X.   ",
    "  .XXXXXXXXXXXXXXXXXX.  ",
    "  ....................  ",
    "                        ",
    "                        ",
    "                        ",
};
const void *const icon_data[] = {"nqwarp2/clwarp", icon_xpm};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

NqINT flag_of(NqINT tag)
{
    switch (tag) {
    case NqWARPA_2D: return NqWARPF_2D;
    case NqWARPA_Periodic: return NqWARPF_PERIODIC;
    case NqWARPA_Volume: return NqWARPF_VOLUME;
    default: return 0;
    }
}

void *warp_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const NqINT flag = flag_of(t->ident);
        if (t->ident != NqWARPA_Weight && !flag) {
            if (!creating && super_one(cl, obj, NqRM_SET, t)) result = t;
            continue;
        }
        result = t;
        if (t->ident == NqWARPA_Weight && (!t->value || NqRefuseValue("nqwarp", "Weight", *(NqFLOAT *)t->value)))
            continue;
        prep_anim(obj, t->ident);
        nqidata *d = idata(cl, obj);
        if (t->ident == NqWARPA_Weight)
            d->weight = *(const NqFLOAT *)t->value;
        else if (t->value)
            d->flags |= flag;
        else
            d->flags &= ~flag;
        anim_changed(obj, t->ident);
        if (!creating) changed(obj, t->ident, t->value);
    }
    return result;
}

void *warp_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const NqINT flag = flag_of(t->ident);
        if (t->ident == NqWARPA_Weight) {
            if (t->value) *(NqFLOAT *)t->value = idata(cl, obj)->weight;
        } else if (flag) {
            if (t->value) *(NqINT *)t->value = idata(cl, obj)->flags & flag;
        } else if (t->ident == NqRA_Icon) {
            if (t->value) *(NqOBJ **)t->value = class_icon.get(icon_data);
        } else {
            if (super_one(cl, obj, NqRM_GET, t)) result = t;
            continue;
        }
        result = t;
    }
    return result;
}

void *warp_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    nqidata *d = idata(cl, obj);
    return NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->weight) &&
                   NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(d->flags))
               ? (void *)1
               : NULL;
}

void *warp_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    NqFLOAT weight = 0;
    NqLONG flags = 0;
    if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &weight) ||
        !NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &flags))
        NqFAIL(NULL, "nqwarp: a record cut short");
    if (!NqValueOk(weight)) NqFAIL(NULL, "nqwarp: a record with a weight that is no number");
    idata(cl, obj)->weight = weight;
    idata(cl, obj)->flags = (NqINT)flags;
    return (void *)1;
}

// ---- the deformation ----

struct Rule {
    NqOBJ *control;
    int method;
    NqMATRIX M, tiM; // object space to unit space, absolute to object space
    NqFLOAT w;
    bool is2d, volume;
};

// One point through the control object; false (the point left) outside the box with Volume.
bool translate(const Rule &r, NqVECTOR *p, bool is2d, bool volume)
{
    NqVECTOR uvw;
    NqMxTransform(&uvw, r.M, p);
    if (volume && (uvw.r < 0.0 || uvw.r > 1.0 || uvw.s < 0.0 || uvw.s > 1.0 || uvw.t < 0.0 || uvw.t > 1.0))
        return false;
    if (is2d) uvw.t = 0;
    NqVECTOR q = *p;
    if (!NqSendMsgA3(r.control, r.method, NULL, &uvw, &q)) return false;
    NqMxFTransform(&q, r.tiM);
    VInterpolate(p, p, &q, r.w);
    return true;
}

// A direction through its tip: the end it had from the position before the move (`from`) goes
// through the rule, evaluated flat when `flat`, and the direction runs from the moved position
// `at` to it; in 2D it keeps its length.
void translate_direction(const Rule &r, NqVECTOR *dir, const NqVECTOR &from, const NqVECTOR &at, bool flat)
{
    const NqFLOAT length = len(*dir);
    NqVECTOR tip = add(*dir, from);
    translate(r, &tip, flat, false);
    *dir = sub(tip, at);
    if (r.is2d) {
        VNorm(dir);
        *dir = mul(*dir, length);
    }
}

void deform(const Rule &r, NqINT type, unsigned char *element)
{
    NqVECTOR *v = (NqVECTOR *)element;
    switch (type) {
    case NqTID_VECTOR:
    case NqTID_VECTOR4: translate(r, v, r.is2d, r.volume); break;
    case NqTID_AXIS:
    case NqTID_COORDSYS: {
        const NqVECTOR from = v[0];
        if (!translate(r, &v[0], r.is2d, r.volume)) break;
        // An axis's tip is evaluated in full, a coordinate system's axes as the switch says.
        const int axes = type == NqTID_AXIS ? 1 : 3;
        for (int i = 1; i <= axes; i++) translate_direction(r, &v[i], from, v[0], type == NqTID_COORDSYS && r.is2d);
        break;
    }
    default: break;
    }
}

void *transform_attr(NqCLASS *cl, NqOBJ *obj, NqOBJ *target, const NqACPOINTCONTEXT *apc, unsigned char *values)
{
    if (!target || !apc || !values || apc->numvals <= 0 || apc->psize <= 0 || !deformable_type(apc->type))
        return (void *)1;
    const int needed = apc->type == NqTID_VECTOR4    ? 4 * (int)sizeof(NqFLOAT)
                       : apc->type == NqTID_AXIS     ? 2 * (int)sizeof(NqVECTOR)
                       : apc->type == NqTID_COORDSYS ? 4 * (int)sizeof(NqVECTOR)
                                                     : (int)sizeof(NqVECTOR);
    if (apc->psize < needed) return (void *)1;
    nqidata *d = idata(cl, obj);
    Rule r;
    r.is2d = d->flags & NqWARPF_2D;
    r.volume = d->flags & NqWARPF_VOLUME;
    r.w = d->weight * apc->weight;
    r.control = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
    if (!r.control) return (void *)1;
    r.method = (d->flags & NqWARPF_PERIODIC) ? NqPRIMM_EVALUATE : NqPRIMM_EVALUATEEXT;
    NqMATRIX oM, tM;
    NqMxIdentity(oM);
    NqSendMsgA3(target, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, oM);
    if (!NqSendMsgA3(target, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, r.tiM)) return (void *)1;
    if (!NqSendMsgA3(obj, NqWARPBASEM_GETTR, NULL, NULL, tM)) return (void *)1; // no unit space
    NqMxConcat(r.M, tM, oM);
    for (NqINT i = 0; i < apc->numvals; i++) deform(r, apc->type, values + (size_t)i * (size_t)apc->psize);
    return (void *)1;
}

void *new_chor(NqOBJ *obj, NqOBJ *target)
{
    if (!NqSendMsgA3(obj, NqCONSTRUCTORM_VALIDTARGET, NqIntToWord(NqPRIMA_Points), NULL, target)) return NULL;
    return NqSendMsg(target, NqTTM_MANAGETAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_Points), NqTTA_AniClid,
                     NqIntToWord(NqCLID_ACPOINT), NqTTA_AniName, "warp", NqTTA_KiObj, obj, NqTTA_KiMth,
                     NqIntToWord(NqCONSTRUCTORM_TRANSFORMATTR), NqTAG_END);
}

void *warp_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, warp_attrs, &answer)) return answer;
    if (method == NqRM_CREATE) {
        NqOBJ *o = create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&warp_reg, T_DEFAULTNAME), instances++);
        if (!o) return NULL;
        idata(cl, o)->weight = 1.0;
        idata(cl, o)->flags = NqWARPF_2D;
        warp_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            class_icon.release();
            NqClassRegFree(&warp_reg);
            instances = 0;
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: class_icon.release(); return (void *)1;
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqRM_SET: return warp_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return warp_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return warp_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return warp_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqCONSTRUCTORM_TRANSFORMATTR:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        return transform_attr(cl, obj, (NqOBJ *)p1, (const NqACPOINTCONTEXT *)p2, (unsigned char *)p3);
    case NqCONSTRUCTORM_NEWCHOR: return new_chor(obj, (NqOBJ *)p3);
    case NqPRIMM_CHILDCHANGED: {
        NqHeld held(obj);
        changed(obj, NqPRIMM_TRANSFORM);
        return held.deleted() ? (void *)1 : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterWarpClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WARPBASE,
                                   NqCLID_WARP,
                                   warp_dispatch,
                                   (int)sizeof(nqidata),
                                   "nqwarp",
                                   "nqwarp",
                                   warp_texts,
                                   2,
                                   tags,
                                   NULL};
    if (warp_reg.cl && NqClassFind(NqCLID_WARP)) return 1;
    warp_reg.app = app;
    if (!NqRegisterWarpBaseClass(app) || !NqClassRegister(app, &def, &warp_reg)) return 0;
    NqSetClassAttrs(NqCLID_WARP, NqRCA_Description, NqClassRegText(&warp_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
