// The host's view models: the view-model layer (1881, "nqvmodlayer"), which names the active 3D
// view model, and the view model (90, "nqvmodel"), the camera state of a view
// (nqwin/nqvmodel.h): its standing frame, eye, relative turn, angle of view, focal distance and
// input plane, turned by ROTATE and RESET and announced to its dependents outside the
// RECURSIONSTOP brackets.
#include "nqwin/nqvmodel.h"

#include <math.h>

#include "core/nqvector.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqcamera.h"
#include "oops/nqattrtable.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Named {
    NqOBJ *object;
};

const NqTAGNAME vmodlayer_attrs[] = {
    NqField("Active3DViewModel", NqVMODLAYERA_Active3DViewModel, NqTID_OBJECT, NqIN(Named, object)),
    NqTAGNAME{},
};
const NqATTRCLASS vmodlayer_class = {vmodlayer_attrs, nullptr, "ViewModelLayer", nullptr, nullptr, nullptr};

struct ViewModelData {
    NqOBJ *vcam, *camera;
    NqCOORDSYS native, ipcs;
    NqVECTOR position;
    NqFLOAT heading, pitch, bank;
    NqFLOAT scale, fdist;
    NqINT keep_ip_orthogonal, grid_draw;
    NqINT recursion; // open RECURSIONSTOP brackets
};

NqCLASSREG vmodlayer_reg, vmodel_reg;

ViewModelData *vdata(NqCLASS *cl, NqOBJ *obj) { return (ViewModelData *)NqCL_IADDR(cl, obj); }

// The camera's frame of the state (nqwin/nqvmodel.h).
NqCOORDSYS camera_frame(const ViewModelData *d)
{
    const NqCOORDSYS &n = d->native;
    const NqFLOAT ch = cos(d->heading), sh = sin(d->heading), cp = cos(d->pitch), sp = sin(d->pitch);
    NqVECTOR level, step; // the line of sight without the pitch
    VMul(&level, &n.hor, -sh);
    VFAdd(&level, VMul(&step, &n.norm, -ch));
    NqCOORDSYS cs;
    cs.origin = d->position;
    VMul(&cs.norm, &level, cp);
    VFAdd(&cs.norm, VMul(&step, &n.vert, sp));
    VMul(&cs.vert, &level, -sp);
    VFAdd(&cs.vert, VMul(&step, &n.vert, cp));
    VCross(&cs.hor, &cs.vert, &cs.norm);
    return cs;
}

int coordsys_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqCOORDSYS *)v = camera_frame(vdata(cl, obj));
    return 1;
}

NqCOORDSYS standard_frame()
{
    NqCOORDSYS cs = {};
    cs.hor = NqVECTOR{1, 0, 0};
    cs.vert = NqVECTOR{0, 1, 0};
    cs.norm = NqVECTOR{0, 0, 1};
    return cs;
}

NqCOORDSYS ground_plane()
{
    NqCOORDSYS cs = {};
    cs.hor = NqVECTOR{1, 0, 0};
    cs.vert = NqVECTOR{0, 0, -1};
    cs.norm = NqVECTOR{0, 1, 0};
    return cs;
}

void announce(NqOBJ *obj, NqTAG *tags)
{
    if (vdata(vmodel_reg.cl, obj)->recursion > 0) return;
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, tags);
}

// Every SET is announced, outside the brackets, as the state's change.
void vmodel_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_SET) announce(obj, taken);
}

// The objects named are the view's own (not referenced); the state has no undo.
const NqTAGNAME vmodel_attrs[] = {
    NqField("VCam", NqVMODA_VCam, NqTID_OBJECT, NqIN(ViewModelData, vcam)),
    NqAccess("CoordSys", NqVMODA_CoordSys, NqTID_COORDSYS, coordsys_get, nullptr),
    NqField("Position", NqVMODA_Position, NqTID_VECTOR, NqIN(ViewModelData, position)),
    NqField("NativeCoordSys", NqVMODA_NativeCoordSys, NqTID_COORDSYS, NqIN(ViewModelData, native)),
    NqField("RelHeading", NqVMODA_RelHeading, NqTID_FLOAT, NqIN(ViewModelData, heading)).unit("rad"),
    NqField("RelPitching", NqVMODA_RelPitching, NqTID_FLOAT, NqIN(ViewModelData, pitch)).unit("rad"),
    NqField("RelBanking", NqVMODA_RelBanking, NqTID_FLOAT, NqIN(ViewModelData, bank)).unit("rad"),
    NqField("Scale", NqVMODA_Scale, NqTID_FLOAT, NqIN(ViewModelData, scale)).above(0).unit("rad"),
    NqField("FocalDistance", NqVMODA_FocalDistance, NqTID_FLOAT, NqIN(ViewModelData, fdist)).above(0),
    NqField("IPCoordSys", NqVMODA_IPCoordSys, NqTID_COORDSYS, NqIN(ViewModelData, ipcs)),
    NqField("KeepIPlaneOrthogonal", NqVMODA_KeepIPlaneOrthogonal, NqTID_BOOLEAN,
            NqIN(ViewModelData, keep_ip_orthogonal))
        .range(0, 1),
    NqField("Camera", NqVMODA_Camera, NqTID_OBJECT, NqIN(ViewModelData, camera)),
    NqField("GridDraw", NqVMODA_GridDraw, NqTID_BOOLEAN, NqIN(ViewModelData, grid_draw)).range(0, 1),
    NqTableEnd().quiet(),
};

ViewModelData make_defaults()
{
    ViewModelData d = {};
    d.native = standard_frame();
    d.ipcs = ground_plane();
    d.heading = M_PI;
    d.scale = M_PI / 3;
    d.fdist = 10;
    d.keep_ip_orthogonal = 1;
    return d;
}
const ViewModelData vmodel_defaults = make_defaults();
const NqATTRCLASS vmodel_class = {vmodel_attrs, &vmodel_defaults, "ViewModel", nullptr, vmodel_changed, nullptr};

void *named_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const NqATTRCLASS *ac,
                     NqCLASSREG *reg)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, ac, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *vmodlayer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Readers lock the layer as any layer; the host's views change only on the main thread.
    if ((NqOBJ *)cl != obj &&
        (method == NqOLAYM_LOCKSHARED || method == NqOLAYM_LOCKEXCLUSIVE || method == NqOLAYM_RELEASE))
        return NqIntToWord(1);
    return named_dispatch(cl, obj, method, p1, p2, p3, &vmodlayer_class, &vmodlayer_reg);
}

void announce_turn(NqOBJ *obj)
{
    NqTAG tags[] = {{NqVMODA_CoordSys, 0}, {NqTAG_END, 0}};
    announce(obj, tags);
}

// NqVMODM_ROTATE: the turn added; about the focal point the eye swings round it.
void *rotate(ViewModelData *d, NqOBJ *obj, const NqFLOAT *heading, const NqFLOAT *pitch, NqINT flags)
{
    const NqFLOAT dh = heading ? *heading : 0, dp = pitch ? *pitch : 0;
    if (!isfinite(dh) || !isfinite(dp)) return NqIntToWord(0);
    const NqCOORDSYS before = camera_frame(d);
    NqVECTOR focus = before.origin, step;
    VFAdd(&focus, VMul(&step, &before.norm, d->fdist));
    if (flags & NqVMODROTATE_CAMERA) {
        d->heading += dh;
        d->pitch += dp;
        if (!(flags & NqVMODROTATE_ABOUTVP)) {
            const NqCOORDSYS after = camera_frame(d);
            d->position = focus;
            VFSub(&d->position, VMul(&step, &after.norm, d->fdist));
        }
    }
    if ((flags & NqVMODROTATE_IPLANE) && d->keep_ip_orthogonal) {
        const NqCOORDSYS after = camera_frame(d);
        NqVECTOR eye_focus = after.origin;
        VFAdd(&eye_focus, VMul(&step, &after.norm, d->fdist));
        d->ipcs.origin = eye_focus;
        d->ipcs.hor = after.hor;
        d->ipcs.vert = after.vert;
        d->ipcs.norm = after.norm;
        VNeg(&d->ipcs.norm);
        VNeg(&d->ipcs.hor); // hor x vert = norm, facing the viewer
    }
    announce_turn(obj);
    return NqIntToWord(1);
}

void *vmodel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj) {
        ViewModelData *d = vdata(cl, obj);
        switch (method) {
        case NqVMODM_ROTATE: return rotate(d, obj, (const NqFLOAT *)p1, (const NqFLOAT *)p2, NqWordToInt(p3));
        case NqVMODM_RESET:
            d->heading = M_PI;
            d->pitch = 0;
            d->bank = 0;
            announce_turn(obj);
            return NqIntToWord(1);
        case NqVMODM_RECURSIONSTOP: {
            const NqINT by = NqWordToInt(p3);
            if (by > 0) d->recursion++;
            if (by < 0 && d->recursion > 0) d->recursion--;
            return NqIntToWord(d->recursion);
        }
        case NqVMODM_TRACKOUT: return NqIntToWord(0);
        default: break;
        }
    }
    return named_dispatch(cl, obj, method, p1, p2, p3, &vmodel_class, &vmodel_reg);
}

} // namespace

int NqRegisterViewModelLayerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_VMODLAYER, vmodlayer_dispatch, (int)sizeof(Named), "nqvmodlayer", "nqwin", NULL, 0, NULL,
        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &vmodlayer_reg);
}

int NqRegisterViewModelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_VMODEL, vmodel_dispatch, (int)sizeof(ViewModelData), "nqvmodel", "nqwin", NULL, 0,
        NULL,         NULL};
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &vmodel_reg);
}
