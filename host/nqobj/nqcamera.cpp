// The host's camera (332, "nqcamera"): a level that keeps the camera's attributes, with its
// position and aim point movable as points 0 and 1.
#include "nqobj/nqcamobj.h"

#include "core/nqcolor.h"
#include "nqgad/nqvalgad.h"
#include "nqderived.h"
#include "nqobjprivate.h"

#include <math.h>

#include <cmath>

using namespace nqobj;

namespace {

// Colours are described as vectors: an NqFLOATCOLOR3 is three floats laid out as a vector, and
// so the store and the undo journal copy the record instead of keeping the caller's address.
static_assert(sizeof(NqFLOATCOLOR3) == sizeof(NqVECTOR), "a colour record is kept as a vector");

// The camera's own coordinate system, a record given by address (never saved).
struct CameraData {
    NqCOORDSYS coordsys;
};

// Focal length, aspect ratio and scale divide the projection: a value of 0 or below is refused
// (the old value stays). The rest the primitive's store keeps.
const NqTAGNAME camera_attrs[] = {
    point<NqCAMA_Position>("Position"),
    point<NqCAMA_Direction>("Direction"),
    point<NqCAMA_Up>("Up"),
    number<NqCAMA_AspectRatio>("AspectRatio").above(0),
    NqField("CoordSys", NqCAMA_CoordSys, NqTID_COORDSYS, NqIN(CameraData, coordsys)),
    number<NqCAMA_FilmWidth>("FilmWidth"),
    number<NqCAMA_FilmHeight>("FilmHeight"),
    number<NqCAMA_Angle>("Angle").shown_range(0.0, M_PI), // the view pyramid's opening, radians
    integer<NqCAMA_Projection>("Projection"),
    number<NqCAMA_FilmSensitivity>("FilmSensitivity"),
    on_off<NqCAMA_DepthOfField>("DepthOfField"),
    number<NqCAMA_FocalLength>("FocalLength").above(0).unit("m"),
    number<NqCAMA_Fstop>("Fstop"),
    number<NqCAMA_FocusingDistance>("FocusingDistance"),
    text<NqCAMA_LensFlare>("LensFlare"),
    kept<NqCAMA_Flash, NqTID_COLOR_RGB>("Flash"), // the flash light's colour, three doubles
    on_off<NqCAMA_IsCurrent>("IsCurrent"),
    number<NqCAMA_Scale>("Scale").above(0),
    number<NqCAMA_SafeWidth>("SafeWidth"),
    number<NqCAMA_SafeHeight>("SafeHeight"),
    on_off<NqCAMA_NoVertPersp>("NoVertPersp"),
    point<NqCAMA_Side>("Side"),
    NqTAGNAME{},
};

const NqATTRCLASS camera_class = {camera_attrs, nullptr, "Camera", nullptr, nullptr, nullptr};

NqCLASSREG camera_reg;

// A new camera's lens and image where the creation gives none: a 35 mm lens, the 3:4 image and
// scale 1, so that the camera projects from the start.
const NqFLOAT DEFAULT_FOCAL_LENGTH = 0.035, DEFAULT_ASPECT = 0.75, DEFAULT_SCALE = 1.0;
const NqFLOAT DEFAULT_FILM_WIDTH = 0.036; // the film of a 35 mm camera, where none is set
const std::vector<NqTAG> camera_defaults = {{NqCAMA_FocalLength, (void *)&DEFAULT_FOCAL_LENGTH},
                                            {NqCAMA_AspectRatio, (void *)&DEFAULT_ASPECT},
                                            {NqCAMA_Scale, (void *)&DEFAULT_SCALE}};

// Moves point `point` (position or aim point) to the record's value, each component marked
// relative by its amount. The move is a SET, so it is announced and, inside an undo bracket,
// journalled. NULL for a point the camera does not have.
void *set_point(NqOBJ *obj, intptr_t point, const NqVECTGVAL *value)
{
    NqINT tag;
    switch (point) {
    case CAMP_POSITION: tag = NqCAMA_Position; break;
    case CAMP_DIRECTION: tag = NqCAMA_Direction; break;
    default: return NULL;
    }
    if (!value) return NULL;
    NqVECTOR now = {0, 0, 0};
    NqGetAttrs(obj, tag, &now, NqTAG_END);
    NqFLOAT *component[3] = {&now.r, &now.s, &now.t};
    const NqFLOAT given[3] = {value->value.r, value->value.s, value->value.t};
    for (int i = 0; i < 3; i++) *component[i] = value->relative[i] ? *component[i] + given[i] : given[i];
    NqSetAttrs(obj, tag, &now, NqTAG_END);
    return (void *)1;
}

NqVECTOR unit_or(NqVECTOR v, const NqVECTOR &fallback)
{
    const NqFLOAT len = sqrt(v.r * v.r + v.s * v.s + v.t * v.t);
    if (!(len > 1e-300)) return fallback;
    return NqVECTOR{v.r / len, v.s / len, v.t / len};
}

NqVECTOR cross_of(const NqVECTOR &a, const NqVECTOR &b)
{
    return {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
}

// NqPRIMM_EVALUATE: the point of the view's outline at s (see nqobj/nqcamobj.h).
void *evaluate_outline(NqOBJ *obj, const NqVECTOR *st, NqVECTOR *out)
{
    if (!st || !out || !std::isfinite(st->r)) return NULL;
    NqVECTOR p = {0, 0, 0}, aim = {0, 0, 0}, up = {0, 0, 0};
    NqFLOAT angle = 0, film = 0, focal = DEFAULT_FOCAL_LENGTH, aspect = DEFAULT_ASPECT;
    NqGetAttrs(obj, NqCAMA_Position, &p, NqCAMA_Direction, &aim, NqCAMA_Up, &up, NqCAMA_Angle, &angle, NqCAMA_FilmWidth,
               &film, NqCAMA_FocalLength, &focal, NqCAMA_AspectRatio, &aspect, NqTAG_END);
    const NqVECTOR d = unit_or(NqVECTOR{aim.r - p.r, aim.s - p.s, aim.t - p.t}, NqVECTOR{0, 0, -1});
    up = unit_or(up, NqVECTOR{0, 1, 0});
    NqVECTOR right = cross_of(d, up);
    if (!(right.r * right.r + right.s * right.s + right.t * right.t > 1e-20))
        right = cross_of(d, fabs(d.r) < 0.9 ? NqVECTOR{1, 0, 0} : NqVECTOR{0, 0, 1});
    right = unit_or(right, NqVECTOR{1, 0, 0});
    const NqVECTOR top = cross_of(right, d);
    const NqFLOAT half_w =
        angle > 0 && angle < M_PI ? tan(angle / 2) : (film > 0 ? film : DEFAULT_FILM_WIDTH) / (2 * focal);
    const NqFLOAT half_h = half_w * aspect;
    // Along the outline: the bottom edge left to right, the right edge upwards, the top edge
    // right to left, the left edge downwards, a quarter of s each.
    const NqFLOAT q = 4 * (st->r - floor(st->r));
    NqFLOAT x, y;
    if (q < 1)
        x = -1 + 2 * q, y = -1;
    else if (q < 2)
        x = 1, y = -1 + 2 * (q - 1);
    else if (q < 3)
        x = 1 - 2 * (q - 2), y = 1;
    else
        x = -1, y = 1 - 2 * (q - 3);
    x *= half_w, y *= half_h;
    *out = NqVECTOR{p.r + d.r + x * right.r + y * top.r, p.s + d.s + x * right.s + y * top.s,
                    p.t + d.t + x * right.t + y * top.t};
    return (void *)1;
}

void *camera_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create_with(cl, obj, p1, p2, (NqTAG *)p3, camera_defaults, &camera_class);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &camera_class, &answer)) return answer;
    switch (method) {
    case NqPRIMM_SETPOINT: return set_point(obj, NqWordToInt(p1), (const NqVECTGVAL *)p3);
    case NqPRIMM_EVALUATE: return evaluate_outline(obj, (const NqVECTOR *)p2, (NqVECTOR *)p3);
    // The outline's points: this host draws no outline.
    case NqCAMM_SETPOINTLOCAL: return NqWordToInt(p1) >= 0 && NqWordToInt(p1) <= 3 && p3 ? (void *)1 : NULL;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&camera_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterCameraClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, NqCLID_CAMERA, camera_dispatch, (int)sizeof(CameraData), "nqcamera", "nqobj", NULL, 0,
        NULL,         NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &camera_reg);
}
