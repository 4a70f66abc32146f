// The host's view camera (71, "nqvcam"): the coordinate system, size and projection of a
// view, and the projection of points to the view's pixels.
#include "nqwin/nqcamera.h"

#include <math.h>

#include <vector>

#include "oops/nqattrtable.h"

namespace {

struct VCamData {
    NqCOORDSYS cs;
    NqINT projection;
    NqINT width, height;
    NqFLOAT scale;
    NqFLOAT minclip, maxclip; // the depths a view shows lie strictly between them
};

// Clip distances beyond this are refused: a view needs no more.
constexpr NqFLOAT kMaxClip = 1e12;

NqCLASSREG vcam_reg;

VCamData *vdata(NqCLASS *cl, NqOBJ *obj) { return (VCamData *)NqCL_IADDR(cl, obj); }

// Clip depths beyond kMaxClip are refused: a view needs no more.
const NqTAGNAME vcam_attrs[] = {
    NqField("CoordSys", NqVCA_CoordSys, NqTID_COORDSYS, NqIN(VCamData, cs)),
    NqField("Projection", NqVCA_Projection, NqTID_INTEGER, NqIN(VCamData, projection)),
    NqField("Width", NqVCA_Width, NqTID_INTEGER, NqIN(VCamData, width)),
    NqField("Height", NqVCA_Height, NqTID_INTEGER, NqIN(VCamData, height)),
    NqField("Scale", NqVCA_Scale, NqTID_FLOAT, NqIN(VCamData, scale)),
    NqField("MinClipDist", NqVCA_MinClipDist, NqTID_FLOAT, NqIN(VCamData, minclip))
        .range(-kMaxClip, kMaxClip)
        .refused(),
    NqField("MaxClipDist", NqVCA_MaxClipDist, NqTID_FLOAT, NqIN(VCamData, maxclip))
        .range(-kMaxClip, kMaxClip)
        .refused(),
    NqTAGNAME{},
};
const VCamData vcam_defaults = {{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                NqVCP_ORTHOGRAPHIC,
                                NqVCAM_DEFAULTWIDTH,
                                NqVCAM_DEFAULTHEIGHT,
                                NqVCAM_DEFAULTSCALE,
                                -NqVCAM_DEFAULTCLIP,
                                NqVCAM_DEFAULTCLIP};
const NqATTRCLASS vcam_class = {vcam_attrs, &vcam_defaults, "VCam", nullptr, nullptr, nullptr};

// The projection of points to pixels, its constants worked out once for a whole array.
struct Projector {
    const NqCOORDSYS &cs;
    bool perspective;
    NqFLOAT scale, half_width, half_height, ortho_pixels_per_unit;

    explicit Projector(const VCamData *d)
        : cs(d->cs), perspective(d->projection == NqVCP_PERSPECTIVE), scale(d->scale), half_width(d->width * 0.5),
          half_height(d->height * 0.5), ortho_pixels_per_unit(d->scale > 0 ? d->width / d->scale : 0)
    {
    }

    // One point: x, y and the depth in front of the view; false behind a perspective eye.
    bool operator()(const NqVECTOR &p, NqVECTOR *out) const
    {
        const NqVECTOR rel = {p.r - cs.origin.r, p.s - cs.origin.s, p.t - cs.origin.t};
        const auto dot = [&rel](const NqVECTOR &a) { return rel.r * a.r + rel.s * a.s + rel.t * a.t; };
        const NqFLOAT h = dot(cs.hor), v = dot(cs.vert), n = dot(cs.norm);
        NqFLOAT pixels_per_unit, depth;
        if (perspective) {
            depth = scale - n; // the eye sits `scale` in front of the origin
            if (depth <= 1e-12) {
                *out = NqVECTOR{0, 0, depth};
                return false;
            }
            pixels_per_unit = half_width / depth; // 90 degrees across the width
        } else {
            depth = -n;
            pixels_per_unit = ortho_pixels_per_unit;
        }
        *out = NqVECTOR{half_width + h * pixels_per_unit, half_height - v * pixels_per_unit, depth};
        return true;
    }
};

NqWORD to_pixel(NqFLOAT x)
{
    if (x > 32767) return 32767;
    if (x < -32768) return -32768;
    return (NqWORD)lround(x);
}

void *project_points(const VCamData *d, NqVCAMMSG *msg)
{
    if (!msg || !msg->p3d) return NULL;
    const int count = msg->count > 0 ? msg->count : 1;
    bool all_in_front = true;
    const Projector project(d);
    for (int i = 0; i < count; i++) {
        NqVECTOR p = msg->p3d[i], out;
        if (msg->matrix) NqMxTransform(&p, msg->matrix, &msg->p3d[i]);
        if (!project(p, &out)) all_in_front = false;
        if (msg->to3d) msg->to3d[i] = out;
        if (msg->p2d) msg->p2d[i] = Nq2DPOINT{to_pixel(out.r), to_pixel(out.s)};
    }
    return NqIntToWord(all_in_front ? 1 : 0);
}

// Pixels back to points on the view's plane (the plane through the origin along the normal).
void *unproject_points(const VCamData *d, NqVCAMMSG *msg)
{
    if (!msg || !msg->p3d || !msg->p2d) return NULL;
    const int count = msg->count > 0 ? msg->count : 1;
    const NqFLOAT half_width = d->width * 0.5, half_height = d->height * 0.5;
    const NqFLOAT pixels_per_unit = d->projection == NqVCP_PERSPECTIVE ? (d->scale > 0 ? half_width / d->scale : 0)
                                    : d->scale > 0                     ? d->width / d->scale
                                                                       : 0;
    if (!(pixels_per_unit > 0)) return NULL;
    for (int i = 0; i < count; i++) {
        const NqFLOAT h = (msg->p2d[i].x - half_width) / pixels_per_unit;
        const NqFLOAT v = (half_height - msg->p2d[i].y) / pixels_per_unit;
        NqVECTOR p = d->cs.origin, step;
        VFAdd(&p, VMul(&step, &d->cs.hor, h));
        VFAdd(&p, VMul(&step, &d->cs.vert, v));
        msg->p3d[i] = p;
    }
    return NqIntToWord(1);
}

} // namespace

static void *vcam_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &vcam_class, &answer)) return answer;
    switch (method) {
    case NqVCM_DO3DTO2DANDSIGN:
    case NqVCM_DO3DTO2DANDSIGNARRAY: return project_points(vdata(cl, obj), (NqVCAMMSG *)p3);
    case NqVCM_DO2DTO3DARRAY: return unproject_points(vdata(cl, obj), (NqVCAMMSG *)p3);
    case NqVCM_DO3DTO2DARRAY:
        if (!p3) return NULL;
        project_points(vdata(cl, obj), (NqVCAMMSG *)p3);
        return (void *)1;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&vcam_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterVCamClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_VCAM, vcam_dispatch, (int)sizeof(VCamData), "nqvcam", "nqwin", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &vcam_reg);
}
