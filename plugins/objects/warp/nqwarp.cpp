// The warp deformer (2373, "nqwarp"): each bound point, at unit coordinates (u, v, w) in the
// box, moves towards the point of the deformer's first child (the control object) at those
// parameters, by the weight. Points, 4D points, axes and coordinate systems are deformed.
#include "plugins/objects/warp/nqwarp.h"

#include <atomic>
#include <vector>

#include "core/nqmatrix.h"
#include "nqobj/nqevalpoints.h"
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

WeightFlags *idata(NqCLASS *cl, NqOBJ *obj) { return (WeightFlags *)NqCL_IADDR(cl, obj); }

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

// The record is written by the deformers' code (the weight, then the switches as one word).
const NqTAGNAME warp_attrs[] = {
    NqField("Weight", NqWARPA_Weight, NqTID_FLOAT, NqIN(WeightFlags, weight)).animated(),
    flag_row<NqWARPF_2D>("2D", NqWARPA_2D),
    flag_row<NqWARPF_PERIODIC>("Periodic", NqWARPA_Periodic),
    flag_row<NqWARPF_VOLUME>("Volume", NqWARPA_Volume).hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};
const WeightFlags warp_defaults = {1.0, NqWARPF_2D};
const NqATTRCLASS warp_class = {warp_attrs, &warp_defaults, "nqwarp", nullptr, deformer_changed, nullptr};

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

// A point's unit coordinates as the control object is asked for them; false outside the box
// with Volume (the point is left).
bool unit_of(const Rule &r, const NqVECTOR *p, bool is2d, bool volume, NqVECTOR *uvw)
{
    NqMxTransform(uvw, r.M, p);
    if (volume && (uvw->r < 0.0 || uvw->r > 1.0 || uvw->s < 0.0 || uvw->s > 1.0 || uvw->t < 0.0 || uvw->t > 1.0))
        return false;
    if (is2d) uvw->t = 0;
    return true;
}

// The point moved towards the control object's point q (absolute space).
void pull(const Rule &r, NqVECTOR *p, NqVECTOR q)
{
    NqMxFTransform(&q, r.tiM);
    VInterpolate(p, p, &q, r.w);
}

// One point through the control object; false (the point left) outside the box with Volume.
bool translate(const Rule &r, NqVECTOR *p, bool is2d, bool volume)
{
    NqVECTOR uvw;
    if (!unit_of(r, p, is2d, volume, &uvw)) return false;
    NqVECTOR q = *p;
    if (!NqSendMsgA3(r.control, r.method, NULL, &uvw, &q)) return false;
    pull(r, p, q);
    return true;
}

// Plain points (3D and 4D), a block at a time: the control object evaluates a block's points
// in one message when it evaluates arrays, else each point as translate does. Each point is
// moved as translate moves it alone.
void translate_points(const Rule &r, NqINT count, NqINT psize, unsigned char *values)
{
    enum { BLOCK = 256 };
    NqVECTOR uvw[BLOCK], q[BLOCK];
    NqVECTOR *at[BLOCK];
    bool arrays = true;
    for (NqINT start = 0; start < count; start += BLOCK) {
        const NqINT end = count - start < BLOCK ? count : start + BLOCK;
        NqINT n = 0;
        for (NqINT i = start; i < end; i++) {
            NqVECTOR *p = (NqVECTOR *)(values + (size_t)i * (size_t)psize);
            if (!unit_of(r, p, r.is2d, r.volume, &uvw[n])) continue;
            q[n] = *p;
            at[n++] = p;
        }
        if (n == 0) continue;
        NqEVALPOINTS block = {r.method, n, uvw};
        if (arrays && NqSendMsgA3(r.control, NqPRIMM_EVALUATEPOINTS, NULL, &block, q)) {
            for (NqINT j = 0; j < n; j++) pull(r, at[j], q[j]);
            continue;
        }
        arrays = false;
        for (NqINT j = 0; j < n; j++) {
            q[j] = *at[j];
            if (NqSendMsgA3(r.control, r.method, NULL, &uvw[j], &q[j])) pull(r, at[j], q[j]);
        }
    }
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

// An axis or a coordinate system (plain points go through translate_points).
void deform(const Rule &r, NqINT type, unsigned char *element)
{
    NqVECTOR *v = (NqVECTOR *)element;
    switch (type) {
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

void transform_points(WeightFlags *d, NqOBJ *obj, NqOBJ *target, const NqACPOINTCONTEXT *apc, unsigned char *values)
{
    Rule r;
    r.is2d = d->flags & NqWARPF_2D;
    r.volume = d->flags & NqWARPF_VOLUME;
    r.w = d->weight * apc->weight;
    r.control = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
    if (!r.control) return;
    r.method = (d->flags & NqWARPF_PERIODIC) ? NqPRIMM_EVALUATE : NqPRIMM_EVALUATEEXT;
    NqMATRIX oM, tM;
    NqMxIdentity(oM);
    NqSendMsgA3(target, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, oM);
    if (!NqSendMsgA3(target, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, r.tiM)) return;
    if (!NqSendMsgA3(obj, NqWARPBASEM_GETTR, NULL, NULL, tM)) return; // no unit space
    NqMxConcat(r.M, tM, oM);
    if (apc->type == NqTID_VECTOR || apc->type == NqTID_VECTOR4) {
        translate_points(r, apc->numvals, apc->psize, values);
        return;
    }
    for (NqINT i = 0; i < apc->numvals; i++) deform(r, apc->type, values + (size_t)i * (size_t)apc->psize);
}

const DeformerKind warp_kind = {"warp", &warp_class, &warp_reg, &class_icon, &instances, warp_read, transform_points};

void *warp_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return deformer_dispatch(warp_kind, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterWarpClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WARPBASE,
                                   NqCLID_WARP,
                                   warp_dispatch,
                                   (int)sizeof(WeightFlags),
                                   "nqwarp",
                                   "nqwarp",
                                   warp_texts,
                                   2,
                                   tags,
                                   NULL};
    return register_deformer(app, def, warp_reg, T_CLASSNAME);
}
