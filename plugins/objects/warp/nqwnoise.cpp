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

WeightFlags *idata(NqCLASS *cl, NqOBJ *obj) { return (WeightFlags *)NqCL_IADDR(cl, obj); }

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

// The switch bits: bit 0 is 2D; the other bits are kept as they were read. The record is
// written by the deformers' code (the weight, then the switches as one word).
const NqTAGNAME noise_attrs[] = {
    NqField("Weight", NqWNOISEA_Weight, NqTID_FLOAT, NqIN(WeightFlags, weight)).animated(),
    flag_row<1>("2D", NqWNOISEA_2D),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};
const WeightFlags noise_defaults = {1.0, 1};
const NqATTRCLASS noise_class = {noise_attrs, &noise_defaults, "nqwnoise", nullptr, deformer_changed, nullptr};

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

void transform_points(WeightFlags *d, NqOBJ *obj, NqOBJ *target, const NqACPOINTCONTEXT *apc, unsigned char *values)
{
    Field f;
    f.is2d = d->flags & 1;
    f.w = d->weight * apc->weight;
    NqMATRIX A, B;
    NqMxIdentity(A);
    NqSendMsgA3(target, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, A);
    if (!NqSendMsgA3(obj, NqWARPBASEM_GETTR, NULL, NULL, B)) return; // no unit space
    NqMxConcat(f.tM, B, A);
    if (!NqMxInvert(f.tiM, f.tM)) return;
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
}

const DeformerKind noise_kind = {"noise",    &noise_class, &noise_reg,      &class_icon,
                                 &instances, noise_read,   transform_points};

void *noise_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return deformer_dispatch(noise_kind, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterWnoiseClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WARPBASE,
                                   NqCLID_WNOISE,
                                   noise_dispatch,
                                   (int)sizeof(WeightFlags),
                                   "nqwnoise",
                                   "nqwarp",
                                   noise_texts,
                                   2,
                                   tags,
                                   NULL};
    return register_deformer(app, def, noise_reg, T_CLASSNAME);
}
