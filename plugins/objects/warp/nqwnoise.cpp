// The noise deformer (2849, "nqwnoise"): each bound point moves by the fractal vector noise of
// its unit coordinates in the box, centred on 0 (up to half an edge along each edge), by the
// weight; 2D leaves the displacement along the third edge out. The same point always moves the
// same way.
#include "plugins/objects/warp/nqwnoise.h"

#include <atomic>

#include "core/nqmatrix.h"
#include "core/nqnoise.h"
#include "nqobj/nqprimroute.h"
#include "nqwarpclass.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"

using namespace nqwarp;

namespace {

NqLOCALE noise_texts[] = {{(char *)"DefaultName", (char *)"Noise", 0},
                          {(char *)"ClassName", (char *)"Noise deformer", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG noise_reg;
ClassIcon class_icon;
std::atomic<int> instances{0};

const int RECORD_VERSION = 2;
const NqVECTOR halfv = {0.5, 0.5, 0.5};

struct nqidata {
    NqFLOAT weight;
    NqINT flags; // bit 0: 2D; the other bits are kept as they were read
};

const NqTAGNAME noise_attrs[] = {
    NqTagDescr("Weight", NqWNOISEA_Weight, NqTID_FLOAT, NqTNF_ANIMATEABLE),
    NqTagDescr("2D", NqWNOISEA_2D, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTAGNAME{},
};

const char *const icon_xpm[] = {
    "24 16 3 1",
    "  c None",
    ". c #000000",
    "X c #808080",
    "                        ",
    "  ....................  ",
    "  .  X   X  X   X  X .  ",
    "  . X  X   X  X  X X  .  ",
    "  .X  X  X   X X  X  X.  ",
    "  .  X X  X  X  X  X .  ",
    "  . X  X X  X  X  X  X.  ",
    "  .X X  X  X  X X  X  .  ",
    "  .  X  X X  X  X  X .  ",
    "  . X X  X  X X  X  X .  ",
    "  .X  X X  X  X  X X  .  ",
    "  .  X  X  X X  X  X .  ",
    "  ....................  ",
    "                        ",
    "                        ",
    "                        ",
};
const void *const icon_data[] = {"nqwarp2/clwnoise", icon_xpm};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void *noise_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident != NqWNOISEA_Weight && t->ident != NqWNOISEA_2D) {
            if (!creating && super_one(cl, obj, NqRM_SET, t)) result = t;
            continue;
        }
        result = t;
        if (t->ident == NqWNOISEA_Weight && (!t->value || NqRefuseValue("nqwnoise", "Weight", *(NqFLOAT *)t->value)))
            continue;
        prep_anim(obj, t->ident);
        nqidata *d = idata(cl, obj);
        if (t->ident == NqWNOISEA_Weight)
            d->weight = *(const NqFLOAT *)t->value;
        else if (t->value)
            d->flags |= 1;
        else
            d->flags &= ~1;
        anim_changed(obj, t->ident);
        if (!creating) changed(obj, t->ident, t->value);
    }
    return result;
}

void *noise_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqWNOISEA_Weight) {
            if (t->value) *(NqFLOAT *)t->value = idata(cl, obj)->weight;
        } else if (t->ident == NqWNOISEA_2D) {
            if (t->value) *(NqINT *)t->value = idata(cl, obj)->flags & 1;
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

void *noise_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    nqidata *d = idata(cl, obj);
    return NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->weight) &&
                   NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(d->flags))
               ? (void *)1
               : NULL;
}

// Both fields for every stored version; a failed field leaves the ones not yet read.
void *noise_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    NqFLOAT weight = 0;
    if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &weight)) NqFAIL(NULL, "nqwnoise: a record cut short");
    if (!NqValueOk(weight)) NqFAIL(NULL, "nqwnoise: a record with a weight that is no number");
    idata(cl, obj)->weight = weight;
    NqLONG flags = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &flags)) NqFAIL(NULL, "nqwnoise: a record cut short");
    idata(cl, obj)->flags = (NqINT)flags;
    return (void *)1;
}

// ---- the deformation ----

struct Field {
    NqMATRIX tM, tiM; // object space to unit space and back
    NqFLOAT w;
    bool is2d;
};

void translate(const Field &f, NqVECTOR *v)
{
    NqVECTOR p, n;
    NqMxTransform(&p, f.tM, v);
    NqVectorNoise3D(&n, &p, 4, 2.0);
    VFSub(&n, &halfv);
    if (f.is2d) n.t = 0;
    NqVECTOR q = p;
    VFAdd(&q, &n);
    NqMxFTransform(&q, f.tiM);
    VInterpolate(v, v, &q, f.w);
}

void *transform_points(NqCLASS *cl, NqOBJ *obj, NqOBJ *target, const NqACPOINTCONTEXT *apc, unsigned char *values)
{
    if (!target || !apc || !values || apc->numvals <= 0 || !deformable_type(apc->type)) return (void *)1;
    const int needed = apc->type == NqTID_VECTOR4    ? 4 * (int)sizeof(NqFLOAT)
                       : apc->type == NqTID_AXIS     ? 2 * (int)sizeof(NqVECTOR)
                       : apc->type == NqTID_COORDSYS ? 4 * (int)sizeof(NqVECTOR)
                                                     : (int)sizeof(NqVECTOR);
    if (apc->psize < needed) return (void *)1;
    nqidata *d = idata(cl, obj);
    Field f;
    f.is2d = d->flags & 1;
    f.w = d->weight * apc->weight;
    NqMATRIX A, B;
    NqMxIdentity(A);
    NqSendMsgA3(target, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, A);
    if (!NqSendMsgA3(obj, NqWARPBASEM_GETTR, NULL, NULL, B)) return (void *)1; // no unit space
    NqMxConcat(f.tM, B, A);
    if (!NqMxInvert(f.tiM, f.tM)) return (void *)1;
    for (NqINT i = 0; i < apc->numvals; i++) {
        NqVECTOR *v = (NqVECTOR *)(values + (size_t)i * (size_t)apc->psize);
        if (apc->type == NqTID_VECTOR || apc->type == NqTID_VECTOR4) {
            translate(f, v);
            continue;
        }
        // The vectors are relative: each goes through its end point.
        const int axes = apc->type == NqTID_AXIS ? 1 : 3;
        NqVECTOR ends[3];
        for (int k = 0; k < axes; k++) ends[k] = add(v[0], v[k + 1]);
        translate(f, &v[0]);
        for (int k = 0; k < axes; k++) {
            translate(f, &ends[k]);
            v[k + 1] = sub(ends[k], v[0]);
        }
    }
    return (void *)1;
}

void *new_chor(NqOBJ *obj, NqOBJ *target)
{
    if (!NqSendMsgA3(obj, NqCONSTRUCTORM_VALIDTARGET, NqIntToWord(NqPRIMA_Points), NULL, target)) return NULL;
    return NqSendMsg(target, NqTTM_MANAGETAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_Points), NqTTA_AniClid,
                     NqIntToWord(NqCLID_ACPOINT), NqTTA_AniName, "noise", NqTTA_KiObj, obj, NqTTA_KiMth,
                     NqIntToWord(NqCONSTRUCTORM_TRANSFORMATTR), NqTAG_END);
}

void *noise_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, noise_attrs, &answer)) return answer;
    if (method == NqRM_CREATE) {
        NqOBJ *o = create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&noise_reg, T_DEFAULTNAME), instances++);
        if (!o) return NULL;
        idata(cl, o)->weight = 1.0;
        idata(cl, o)->flags = 1;
        noise_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            class_icon.release();
            NqClassRegFree(&noise_reg);
            instances = 0;
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: class_icon.release(); return (void *)1;
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqRM_SET: return noise_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return noise_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return noise_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return noise_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqCONSTRUCTORM_TRANSFORMATTR:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        return transform_points(cl, obj, (NqOBJ *)p1, (const NqACPOINTCONTEXT *)p2, (unsigned char *)p3);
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

int NqRegisterWnoiseClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WARPBASE,
                                   NqCLID_WNOISE,
                                   noise_dispatch,
                                   (int)sizeof(nqidata),
                                   "nqwnoise",
                                   "nqwarp",
                                   noise_texts,
                                   2,
                                   tags,
                                   NULL};
    if (noise_reg.cl && NqClassFind(NqCLID_WNOISE)) return 1;
    noise_reg.app = app;
    if (!NqRegisterWarpBaseClass(app) || !NqClassRegister(app, &def, &noise_reg)) return 0;
    NqSetClassAttrs(NqCLID_WNOISE, NqRCA_Description, NqClassRegText(&noise_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
