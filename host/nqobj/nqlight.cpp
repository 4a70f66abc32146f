// The host's light sources (nqobj/nqlight.h): one table describes the five classes, their
// attributes, the defaults a new light starts from and whether the kind can use shadow maps.
// The values themselves live in the primitive's attribute store.
#include "nqobj/nqlight.h"

#include <math.h>

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// Whether `obj` can use shadow maps, read only.
int shadow_maps_get(NqCLASS *, NqOBJ *obj, void *v);

const NqTAGNAME source_attrs[] = {
    number<NqLSA_Intensity>("Intensity"),
    on_off<NqLSA_MaterialSensitive>("MaterialSensitive"),
    integer<NqLSA_Falloff>("Falloff"),
    integer<NqLSA_CastShadow>("CastShadow"),
    point<NqLSA_HotPoint>("HotPoint"),
    number<NqLSA_FalloffRadius>("FalloffRadius").unit("m"),
    text<NqLSA_Material>("Material"),
    on_off<NqLSA_VolumeLighting>("VolumeLighting"),
    integer<NqLSA_MapResolution>("MapResolution"),
    NqAccess("ShadowMapSupported", NqLSA_ShadowMapSupported, NqTID_BOOLEAN, shadow_maps_get, nullptr),
    on_off<NqLSA_DiffuseOnly>("DiffuseOnly"),
    on_off<NqLSA_StaticMap>("StaticMap"),
    NqTAGNAME{},
};

const NqTAGNAME point_attrs[] = {
    point<NqLSPA_Center>("Center"),        point<NqLSPA_Ray>("Ray"),           integer<NqLSPA_Type>("Type"),
    number<NqLSPA_Size>("Size").unit("m"), integer<NqLSPA_Quality>("Quality"), NqTAGNAME{},
};

const NqTAGNAME distant_attrs[] = {
    point<NqLSDA_Center>("Center"),
    point<NqLSDA_Ray>("Ray"),
    NqTAGNAME{},
};

const NqTAGNAME spot_attrs[] = {
    point<NqLSSA_Center>("Center"),
    point<NqLSSA_Ray>("Ray"),
    point<NqLSSA_A1>("A1"),
    point<NqLSSA_A2>("A2"),
    // The cone's angles, in radians.
    number<NqLSSA_Angle1>("Angle1").shown_range(0.0, M_PI).unit("rad"),
    number<NqLSSA_Angle2>("Angle2").shown_range(0.0, M_PI).unit("rad"),
    number<NqLSSA_Size>("Size"),
    integer<NqLSSA_Quality>("Quality"),
    NqTAGNAME{},
};

const NqTAGNAME special_attrs[] = {
    word<NqLSSPEA_RenderTags>("RenderTags"),
    integer<NqLSSPEA_Quality>("Quality"),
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
    NqATTRCLASS attrs;
    const std::vector<NqTAG> &defaults;
    const std::vector<NqINT> &points;
    bool shadow_maps;
    NqCLASSREG reg;
};

enum { SOURCE, POINT, DISTANT, SPOT, SPECIAL, KIND_COUNT };

LightKind kinds[KIND_COUNT] = {
    {NqCLID_LIGHTSOURCE,
     NqCLID_PRIMITIVE,
     "nqlight",
     table_of(source_attrs, "Light"),
     source_defaults,
     no_points,
     false,
     {}},
    {NqCLID_LIGHTPOINT,
     NqCLID_LIGHTSOURCE,
     "nqlightpoint",
     table_of(point_attrs, "PointLight"),
     point_defaults,
     no_points,
     true,
     {}},
    {NqCLID_DISTANTLIGHT,
     NqCLID_LIGHTSOURCE,
     "nqlightdistant",
     table_of(distant_attrs, "DistantLight"),
     distant_defaults,
     no_points,
     true,
     {}},
    {NqCLID_SPOTLIGHT,
     NqCLID_LIGHTSOURCE,
     "nqlightspot",
     table_of(spot_attrs, "SpotLight"),
     spot_defaults,
     spot_points,
     true,
     {}},
    {NqCLID_SPECIALLIGHT,
     NqCLID_LIGHTSOURCE,
     "nqlightspecial",
     table_of(special_attrs, "SpecialLight"),
     no_defaults,
     no_points,
     false,
     {}},
};

// Whether `obj` can use shadow maps: as its own kind, or the nearest kind it derives from.
bool supports_shadow_maps(NqOBJ *obj)
{
    for (int k = KIND_COUNT - 1; k >= 0; k--)
        if (NqObjectIsOfKind(obj, kinds[k].clid)) return kinds[k].shadow_maps;
    return false;
}

int shadow_maps_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqINT *)v = supports_shadow_maps(obj) ? 1 : 0;
    return 1;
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
    if (method == NqRM_CREATE) return create_with(cl, obj, p1, p2, (NqTAG *)p3, kind.defaults, &kind.attrs);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &kind.attrs, &answer)) return answer;
    switch (method) {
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
