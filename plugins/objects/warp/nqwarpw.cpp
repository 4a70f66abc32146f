// The warp wireframe (2846, "nqwarpw"): a boolean wire that draws every box deformer as stripes
// over the face of its box spanned by P0, P1 and P2; the host's wire machinery draws, this
// class lays the stripes and sets their densities from the deformer's wire quality.
#include "plugins/objects/warp/nqwarpw.h"

#include "core/nqcolor.h"
#include "nqwarpclass.h"
#include "nqwire/nqwire.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/measure/nqmsrprim.h"
#include "plugins/objects/warp/nqwarpb.h"
#include "primgad/p3priwir.h"

using namespace nqwarp;

#ifndef NqWIREM_DOUPDATE
#define NqWIREM_DOUPDATE 139014
#endif

namespace {

NqCLASSREG wire_reg;
NqFLOATCOLOR3 class_color = {1.0, 1.0, 1.0};
int color_defined = 0;

NqTAGNAME class_attr_table[] = {
    NqTagDescr("Color", NqWIRECA_Color, NqTID_COLOR_RGB),
    NqTagDescr("DefineColor", NqWIRECA_DefineColor, NqTID_BOOLEAN),
    NqTAGNAME{},
};

const NqVECTOR ORIGIN = {0, 0, 0};

void *set_class_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqWIRECA_Color) {
            const NqFLOATCOLOR3 *c = (const NqFLOATCOLOR3 *)t->value;
            if (c && NqValuesOk(&c->red, 3)) class_color = *c;
        } else if (t->ident == NqWIRECA_DefineColor) {
            color_defined = NqWordToInt(t->value) != 0;
        } else if (super_one(cl, obj, NqRM_SETCLATTR, t)) {
            result = t;
        }
    }
    return result;
}

void *get_class_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqWIRECA_Color && color_defined) {
            if (t->value) *(NqFLOATCOLOR3 *)t->value = class_color;
            result = t;
        } else if (t->ident == NqWIRECA_DefineColor) {
            if (t->value) *(NqINT *)t->value = color_defined;
            result = t;
        } else if (super_one(cl, obj, NqRM_GETCLATTR, t)) {
            result = t;
        }
    }
    return result;
}

// The stripe from face parameter a to b over the face P0-P1-P2, n steps (n + 1 points when
// open). A stripe of no steps has no points: 0.
void *calc_stripe(NqVECTOR *out, NqOBJ *deformer, NqTAG *tags)
{
    if (!out || !deformer) return NULL;
    NqOBJ *space = (NqOBJ *)NqTagVal(tags, NqWIREA_StripeSpace, NULL);
    const NqVECTOR zero = {0, 0, 0};
    const NqVECTOR *a = (const NqVECTOR *)NqTagVal(tags, NqWIREA_StripeParam0, NULL);
    const NqVECTOR *b = (const NqVECTOR *)NqTagVal(tags, NqWIREA_StripeParam1, NULL);
    if (!a) a = &zero;
    if (!b) b = &zero;
    const intptr_t n = NqWordToInt(NqTagVal(tags, NqWIREA_StripePointCount, NULL));
    const bool closed = NqWordToInt(NqTagVal(tags, NqWIREA_ClosedU, NULL)) != 0;
    if (n <= 0) return NULL;
    NqVECTOR p[3] = {};
    NqGetAttrs(deformer, NqWARPBASEA_P0, &p[0], NqWARPBASEA_P1, &p[1], NqWARPBASEA_P2, &p[2], NqTAG_END);
    for (NqVECTOR &v : p) NqSendMsgA3(deformer, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &v);
    const NqVECTOR d1 = sub(p[1], p[0]), d2 = sub(p[2], p[0]);
    const intptr_t count = closed ? n : n + 1;
    for (intptr_t i = 0; i < count; i++) {
        const NqFLOAT t = (NqFLOAT)i / (NqFLOAT)n;
        const NqVECTOR q = add(mul(*a, 1 - t), mul(*b, t));
        NqVECTOR point = add(p[0], add(mul(d1, q.r), mul(d2, q.s)));
        if (space) NqSendMsgA3(space, NqPRIMM_EVALUATE, NqIntToWord(1), &point, &point);
        out[i] = point;
    }
    return (void *)1;
}

void *do_update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *deformer = NULL;
    NqTAG ask[] = {{NqWIREA_Object, &deformer}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_GET, ask);
    NqINT q = 0;
    if (deformer) NqGetAttrs(deformer, NqPRIMA_WireQuality2, &q, NqTAG_END);
    NqSetAttrs(obj, NqWIREA_DensityU, NqIntToWord(4 * q), NqWIREA_DensityV, NqIntToWord(q + 1), NqTAG_END);
    return NqDoSuperA3(cl, obj, NqWIREM_DOUPDATE, p1, p2, p3);
}

void *wire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqWARPWM_WIREFOROBJECT: return NqObjectCreate(NqCLID_WARPWIRE, NqWIREA_Object, p3, NqTAG_END);
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        NqSetAttrs(o, NqWIREA_CoordOrigin, &ORIGIN, NqWIREA_ClosedU, NqIntToWord(1), NqWIREA_ClosedV, NqIntToWord(0),
                   NqWIREA_IsopCurveU, NqIntToWord(1), NqWIREA_IsopCurveV, NqIntToWord(1), NqWIREA_Pattern,
                   NqIntToWord(2), NqWIREA_DrawCoord, NqIntToWord(1), NqTAG_END);
        return o;
    }
    case NqRM_SETCLATTR: return set_class_attrs(cl, obj, (NqTAG *)p3);
    case NqRM_GETCLATTR: return get_class_attrs(cl, obj, (NqTAG *)p3);
    case NqWIREM_RENDER: return (void *)1;
    case NqWIREM_DOUPDATE: return do_update(cl, obj, p1, p2, p3);
    case NqWIREM_CALCSTRIPE: return calc_stripe((NqVECTOR *)p1, (NqOBJ *)p2, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&wire_reg);
            class_color = {1.0, 1.0, 1.0};
            color_defined = 0;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterWarpWireClass(NqAPP *app)
{
    static NqTAG tags[] = {
        {NqRCA_ClassAttrs, class_attr_table}, {NqRCA_Description, (void *)"Parallel Mapping"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_WIBOOLEAN, NqCLID_WARPWIRE, wire_dispatch, (int)sizeof(NqINT), "nqwarpw", "nqwarp", NULL, 0, tags, NULL};
    if (wire_reg.cl && NqClassFind(NqCLID_WARPWIRE)) return 1;
    if (!NqRegisterWiBooleanClass(app) || !NqClassRegister(app, &def, &wire_reg)) return 0;
    NqSetClassAttrs(NqCLID_WARPBASE, NqPRIMCA_WireForObjClass, NqIntToWord(NqCLID_WARPWIRE), NqPRIMCA_WireForObjMth,
                    NqIntToWord(NqWARPWM_WIREFOROBJECT), NqTAG_END);
    return 1;
}
