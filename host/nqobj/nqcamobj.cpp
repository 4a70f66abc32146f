// The host's camera (332, "nqcamera"): a level that keeps the camera's attributes, with its
// position and aim point movable as points 0 and 1.
#include "nqobj/nqcamobj.h"

#include "core/nqcolor.h"
#include "nqgad/nqvalgad.h"
#include "nqobjprivate.h"
#include "oops/nqvalcheck.h"

#include <math.h>

using namespace nqobj;
using nqhost::drop_refused_tags;

namespace {

// Colours are described as vectors: an NqFLOATCOLOR3 is three floats laid out as a vector, and
// so the store and the undo journal copy the record instead of keeping the caller's address.
static_assert(sizeof(NqFLOATCOLOR3) == sizeof(NqVECTOR), "a colour record is kept as a vector");

const NqTAGNAME camera_attrs[] = {
    attr_descr("Position", NqCAMA_Position, NqTID_VECTOR),
    attr_descr("Direction", NqCAMA_Direction, NqTID_VECTOR),
    attr_descr("Up", NqCAMA_Up, NqTID_VECTOR),
    attr_descr("AspectRatio", NqCAMA_AspectRatio, NqTID_FLOAT),
    attr_descr("CoordSys", NqCAMA_CoordSys, NqTID_COORDSYS),
    attr_descr("FilmWidth", NqCAMA_FilmWidth, NqTID_FLOAT),
    attr_descr("FilmHeight", NqCAMA_FilmHeight, NqTID_FLOAT),
    bounded_descr("Angle", NqCAMA_Angle, NqTID_FLOAT, 0.0, M_PI), // the view pyramid's opening, radians
    attr_descr("Projection", NqCAMA_Projection, NqTID_INTEGER),
    attr_descr("FilmSensitivity", NqCAMA_FilmSensitivity, NqTID_FLOAT),
    attr_descr("DepthOfField", NqCAMA_DepthOfField, NqTID_BOOLEAN),
    attr_descr("FocalLength", NqCAMA_FocalLength, NqTID_FLOAT),
    attr_descr("Fstop", NqCAMA_Fstop, NqTID_FLOAT),
    attr_descr("FocusingDistance", NqCAMA_FocusingDistance, NqTID_FLOAT),
    attr_descr("LensFlare", NqCAMA_LensFlare, NqTID_STRING),
    attr_descr("Flash", NqCAMA_Flash, NqTID_VECTOR),
    attr_descr("IsCurrent", NqCAMA_IsCurrent, NqTID_BOOLEAN),
    attr_descr("Scale", NqCAMA_Scale, NqTID_FLOAT),
    attr_descr("SafeWidth", NqCAMA_SafeWidth, NqTID_FLOAT),
    attr_descr("SafeHeight", NqCAMA_SafeHeight, NqTID_FLOAT),
    attr_descr("NoVertPersp", NqCAMA_NoVertPersp, NqTID_BOOLEAN),
    attr_descr("Side", NqCAMA_Side, NqTID_VECTOR),
    NqTAGNAME{},
};

NqCLASSREG camera_reg;

// A new camera's lens and image where the creation gives none: a 35 mm lens, the 3:4 image and
// scale 1, so that the camera projects from the start.
const NqFLOAT DEFAULT_FOCAL_LENGTH = 0.035, DEFAULT_ASPECT = 0.75, DEFAULT_SCALE = 1.0;
const NqTAG camera_defaults[] = {{NqCAMA_FocalLength, (void *)&DEFAULT_FOCAL_LENGTH},
                                 {NqCAMA_AspectRatio, (void *)&DEFAULT_ASPECT},
                                 {NqCAMA_Scale, (void *)&DEFAULT_SCALE}};

// Focal length, aspect ratio and scale divide the projection: a value of 0 or below is refused
// (the old value stays).
bool refuses(const NqTAG *t)
{
    const char *name;
    switch (t->ident) {
    case NqCAMA_FocalLength: name = "FocalLength"; break;
    case NqCAMA_AspectRatio: name = "AspectRatio"; break;
    case NqCAMA_Scale: name = "Scale"; break;
    default: return false;
    }
    return t->value && NqRefuseNotPositive("Camera", name, *(const NqFLOAT *)t->value);
}

void *create(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, NqTAG *tags)
{
    std::vector<NqTAG> kept;
    NqOBJ *o =
        (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, drop_refused_tags(tags, refuses, kept) ? kept.data() : tags);
    if (!o) return NULL;
    for (const NqTAG &d : camera_defaults)
        if (!NqTagFind(d.ident, kept.data())) {
            NqTAG one[] = {d, {NqTAG_END, NULL}};
            NqDoSuperA(cl, o, NqRM_SET, one);
        }
    return o;
}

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

void *camera_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, camera_attrs, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: return create(cl, obj, method, p1, p2, (NqTAG *)p3);
    case NqRM_SET: {
        std::vector<NqTAG> kept;
        if (drop_refused_tags((NqTAG *)p3, refuses, kept))
            return nqhost::own_answer(NqDoSuperA3(cl, obj, method, p1, p2, kept.data()), kept, (NqTAG *)p3, obj);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRIMM_SETPOINT: return set_point(obj, NqWordToInt(p1), (const NqVECTGVAL *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&camera_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterCameraClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LEVEL, NqCLID_CAMERA, camera_dispatch, 0, "nqcamera", "nqobj", NULL, 0,
                                   NULL,         NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &camera_reg);
}
