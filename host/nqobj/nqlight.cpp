// The host's light sources (nqobj/nqlight.h): one table describes the five classes, their
// attributes, the defaults a new light starts from and whether the kind can use shadow maps.
// The values themselves live in the primitive's attribute store.
#include "nqobj/nqlight.h"

#include <math.h>

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME source_attrs[] = {
    attr_descr("Intensity", NqLSA_Intensity, NqTID_FLOAT),
    attr_descr("MaterialSensitive", NqLSA_MaterialSensitive, NqTID_BOOLEAN),
    attr_descr("Falloff", NqLSA_Falloff, NqTID_INTEGER),
    attr_descr("CastShadow", NqLSA_CastShadow, NqTID_INTEGER),
    attr_descr("HotPoint", NqLSA_HotPoint, NqTID_VECTOR),
    attr_descr("FalloffRadius", NqLSA_FalloffRadius, NqTID_FLOAT),
    attr_descr("Material", NqLSA_Material, NqTID_STRING),
    attr_descr("VolumeLighting", NqLSA_VolumeLighting, NqTID_BOOLEAN),
    attr_descr("MapResolution", NqLSA_MapResolution, NqTID_INTEGER),
    attr_descr("ShadowMapSupported", NqLSA_ShadowMapSupported, NqTID_BOOLEAN),
    attr_descr("DiffuseOnly", NqLSA_DiffuseOnly, NqTID_BOOLEAN),
    attr_descr("StaticMap", NqLSA_StaticMap, NqTID_BOOLEAN),
    NqTAGNAME{},
};

const NqTAGNAME point_attrs[] = {
    attr_descr("Center", NqLSPA_Center, NqTID_VECTOR),    attr_descr("Ray", NqLSPA_Ray, NqTID_VECTOR),
    attr_descr("Type", NqLSPA_Type, NqTID_INTEGER),       attr_descr("Size", NqLSPA_Size, NqTID_FLOAT),
    attr_descr("Quality", NqLSPA_Quality, NqTID_INTEGER), NqTAGNAME{},
};

const NqTAGNAME distant_attrs[] = {
    attr_descr("Center", NqLSDA_Center, NqTID_VECTOR),
    attr_descr("Ray", NqLSDA_Ray, NqTID_VECTOR),
    NqTAGNAME{},
};

const NqTAGNAME spot_attrs[] = {
    attr_descr("Center", NqLSSA_Center, NqTID_VECTOR),
    attr_descr("Ray", NqLSSA_Ray, NqTID_VECTOR),
    attr_descr("A1", NqLSSA_A1, NqTID_VECTOR),
    attr_descr("A2", NqLSSA_A2, NqTID_VECTOR),
    // The cone's angles, in radians.
    bounded_descr("Angle1", NqLSSA_Angle1, NqTID_FLOAT, 0.0, M_PI),
    bounded_descr("Angle2", NqLSSA_Angle2, NqTID_FLOAT, 0.0, M_PI),
    attr_descr("Size", NqLSSA_Size, NqTID_FLOAT),
    attr_descr("Quality", NqLSSA_Quality, NqTID_INTEGER),
    NqTAGNAME{},
};

const NqTAGNAME special_attrs[] = {
    attr_descr("RenderTags", NqLSSPEA_RenderTags, NqTID_WORD),
    attr_descr("Quality", NqLSSPEA_Quality, NqTID_INTEGER),
    NqTAGNAME{},
};

const NqFLOAT ONE = 1.0, INNER_ANGLE = 0.3, OUTER_ANGLE = 0.5;
const NqVECTOR DOWN = {0, 0, -1};

// The values a new light of a kind has where the creation gives none.
const std::vector<NqTAG> source_defaults = {{NqLSA_Intensity, (void *)&ONE}};
const std::vector<NqTAG> point_defaults = {{NqLSPA_Ray, (void *)&DOWN}};
const std::vector<NqTAG> distant_defaults = {{NqLSDA_Ray, (void *)&DOWN}};
const std::vector<NqTAG> spot_defaults = {
    {NqLSSA_Ray, (void *)&DOWN}, {NqLSSA_Angle1, (void *)&INNER_ANGLE}, {NqLSSA_Angle2, (void *)&OUTER_ANGLE}};
const std::vector<NqTAG> no_defaults;

// The attributes that keep a kind's points, by point number (NqPRIMM_SETPOINT).
const std::vector<NqINT> spot_points = {NqLSSA_Center, NqLSSA_Ray};
const std::vector<NqINT> no_points;

struct LightKind {
    NqCLID clid, super;
    const char *name;
    const NqTAGNAME *attrs;
    const std::vector<NqTAG> &defaults;
    const std::vector<NqINT> &points;
    bool shadow_maps;
    NqCLASSREG reg;
};

enum { SOURCE, POINT, DISTANT, SPOT, SPECIAL, KIND_COUNT };

LightKind kinds[KIND_COUNT] = {
    {NqCLID_LIGHTSOURCE, NqCLID_PRIMITIVE, "nqlight", source_attrs, source_defaults, no_points, false, {}},
    {NqCLID_LIGHTPOINT, NqCLID_LIGHTSOURCE, "nqlightpoint", point_attrs, point_defaults, no_points, true, {}},
    {NqCLID_DISTANTLIGHT, NqCLID_LIGHTSOURCE, "nqlightdistant", distant_attrs, distant_defaults, no_points, true, {}},
    {NqCLID_SPOTLIGHT, NqCLID_LIGHTSOURCE, "nqlightspot", spot_attrs, spot_defaults, spot_points, true, {}},
    {NqCLID_SPECIALLIGHT, NqCLID_LIGHTSOURCE, "nqlightspecial", special_attrs, no_defaults, no_points, false, {}},
};

// Whether `obj` can use shadow maps: as its own kind, or the nearest kind it derives from.
bool supports_shadow_maps(NqOBJ *obj)
{
    for (int k = KIND_COUNT - 1; k >= 0; k--)
        if (NqObjectIsOfKind(obj, kinds[k].clid)) return kinds[k].shadow_maps;
    return false;
}

// The tags without the read-only ones, ended.
std::vector<NqTAG> writable_tags(NqTAG *tags)
{
    std::vector<NqTAG> kept;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (t->ident != NqLSA_ShadowMapSupported) kept.push_back(*t);
    kept.push_back({NqTAG_END, NULL});
    return kept;
}

// Moves point `point` of a light of `kind` to the record's value, each component marked
// relative by its amount. The move is a SET, so it is announced and, inside an undo bracket,
// journalled. NULL for a point the kind does not have or without a record.
void *set_point(const LightKind &kind, NqOBJ *obj, intptr_t point, const NqVECTGVAL *value)
{
    if (!value || point < 0 || point >= (intptr_t)kind.points.size()) return NULL;
    const NqINT tag = kind.points[(size_t)point];
    NqVECTOR now = {0, 0, 0};
    NqGetAttrs(obj, tag, &now, NqTAG_END);
    NqFLOAT *component[3] = {&now.r, &now.s, &now.t};
    const NqFLOAT given[3] = {value->value.r, value->value.s, value->value.t};
    for (int i = 0; i < 3; i++) *component[i] = value->relative[i] ? *component[i] + given[i] : given[i];
    NqSetAttrs(obj, tag, &now, NqTAG_END);
    return (void *)1;
}

void *light_dispatch(LightKind &kind, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, kind.attrs, &answer)) return answer;
    const bool source = kind.clid == NqCLID_LIGHTSOURCE;
    switch (method) {
    case NqRM_CREATE: {
        std::vector<NqTAG> tags = writable_tags((NqTAG *)p3);
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, source ? tags.data() : p3);
        if (!o) return NULL;
        for (const NqTAG &d : kind.defaults)
            if (!NqTagFind(d.ident, (NqTAG *)p3)) {
                NqTAG one[] = {d, {NqTAG_END, NULL}};
                NqDoSuperA(cl, o, NqRM_SET, one);
            }
        return o;
    }
    case NqRM_SET:
        if (source) {
            std::vector<NqTAG> tags = writable_tags((NqTAG *)p3);
            return NqDoSuperA3(cl, obj, method, p1, p2, tags.data());
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_GET: {
        void *up = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!source) return up;
        if (NqTAG *t = NqTagFind(NqLSA_ShadowMapSupported, (NqTAG *)p3)) {
            if (t->value) *(NqINT *)t->value = supports_shadow_maps(obj) ? 1 : 0;
            return up ? up : p3;
        }
        return up;
    }
    case NqPRIMM_SETPOINT:
        if (kind.points.empty()) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return set_point(kind, obj, NqWordToInt(p1), (const NqVECTGVAL *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&kind.reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

template <int K>
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return light_dispatch(kinds[K], cl, obj, method, p1, p2, p3);
}

template <int K>
int register_kind(NqAPP *app)
{
    LightKind &kind = kinds[K];
    const NqCLASSDEF def = {kind.super, kind.clid, dispatch<K>, 0, kind.name, "nqobj", NULL, 0, NULL, NULL};
    return NqClassRegister(app, &def, &kind.reg);
}

} // namespace

int NqRegisterLightSourceClass(NqAPP *app) { return NqRegisterPrimitiveClass(app) && register_kind<SOURCE>(app); }

int NqRegisterPointLightClass(NqAPP *app) { return NqRegisterLightSourceClass(app) && register_kind<POINT>(app); }

int NqRegisterDistantLightClass(NqAPP *app) { return NqRegisterLightSourceClass(app) && register_kind<DISTANT>(app); }

int NqRegisterSpotLightClass(NqAPP *app) { return NqRegisterLightSourceClass(app) && register_kind<SPOT>(app); }

int NqRegisterSpecialLightClass(NqAPP *app) { return NqRegisterLightSourceClass(app) && register_kind<SPECIAL>(app); }
