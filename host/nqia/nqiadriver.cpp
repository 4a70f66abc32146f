// The headless interactor driver: what the host's view does with the user's mouse. It starts an
// interactor in a layer, casts the view ray through a pixel, has the interactor map it
// (NqIAM_MAP2DTO3D, with the view's grid) and sends the interactor its input messages.
#include <math.h>

#include "core/nqvector.h"
#include "nqcode/nqmacro.h"
#include "nqia/nqintact.h"
#include "nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqcamera.h"
#include "oops/nqoops.h"

struct nqiadriver {
    NqOBJ *layer, *prims;
    NqOBJ *vcam;
    bool own_vcam;
    NqOBJ *grid;              // the view's snapping grid, or NULL
    NqOBJ *painter = nullptr; // the view's 3D painter, or NULL
    NqOBJ *vmod = nullptr;    // the view's view model, or NULL
};

NqIADRIVER *NqIaDriverCreate(NqOBJ *layer, NqOBJ *prims, NqOBJ *vcam)
{
    if (!layer || !prims) return NULL;
    NqIADRIVER *d = new NqIADRIVER{layer, prims, vcam, false, nullptr, nullptr, nullptr};
    if (!d->vcam) {
        d->vcam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
        d->own_vcam = d->vcam != nullptr;
    }
    if (!d->vcam) {
        delete d;
        return NULL;
    }
    return d;
}

void NqIaDriverDelete(NqIADRIVER *d)
{
    if (!d) return;
    if (d->own_vcam) NqObjectDelete(d->vcam);
    delete d;
}

NqOBJ *NqIaDriverInteractor(NqIADRIVER *d) { return d ? NqHostLayerInteractor(d->layer) : NULL; }

NqOBJ *NqIaDriverCamera(NqIADRIVER *d) { return d ? d->vcam : NULL; }

void NqIaDriverSetGrid(NqIADRIVER *d, NqOBJ *grid)
{
    if (!d) return;
    d->grid = grid;
    NqOBJ *ia = NqIaDriverInteractor(d);
    if (ia && NqObjectIsOfKind(ia, NqCLID_INTACT)) NqSetAttrs(ia, NqIAA_Grid, grid, NqTAG_END);
}

NqOBJ *NqIaDriverAttach(NqIADRIVER *d)
{
    NqOBJ *ia = NqIaDriverInteractor(d);
    if (!ia || !NqObjectIsOfKind(ia, NqCLID_INTACT)) return NULL;
    NqOBJ *target = nullptr;
    NqGetAttrs(ia, NqIAA_Layer, &target, NqTAG_END);
    NqCOORDSYS cs = {};
    NqGetAttrs(d->vcam, NqVCA_CoordSys, &cs, NqTAG_END);
    NqSetAttrs(ia, NqIAA_Layer, target ? target : d->prims, NqIAA_VCam, d->vcam, NqIAA_CoordSys, &cs, NqIAA_Grid,
               d->grid, NqIAA_Painter3D, d->painter, NqTAG_END);
    if (d->vmod) NqSetAttrs(ia, NqIAA_ViewModel, d->vmod, NqTAG_END);
    NqOBJ *materials = nullptr;
    NqGetAttrs(ia, NqIAA_MaterialLayer, &materials, NqTAG_END);
    if (!materials) {
        NqGetAttrs(d->layer, NqLAYA_Materials, &materials, NqTAG_END);
        if (materials) NqSetAttrs(ia, NqIAA_MaterialLayer, materials, NqTAG_END);
    }
    return ia;
}

NqOBJ *NqIaDriverStart(NqIADRIVER *d, NqCLID clid, int through_macros)
{
    if (!d) return NULL;
    NqOBJ *macros = NqAppMacros(NqApplicationContext);
    if (through_macros && macros)
        NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, d->layer, NqMCT_ExecMth,
                  NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam, NqIntToWord(1), NqMCT_ExecType,
                  NqIntToWord(NqMCTP_INT), NqMCT_ExecParam, NqIntToWord(clid), NqMCT_ExecType, NqIntToWord(NqMCTP_INT),
                  NqTAG_END);
    else if (!through_macros)
        NqSendMsgA3(d->layer, NqLAYM_NEWINTERACTOR, NqIntToWord(1), NULL, NqIntToWord(clid));
    return NqIaDriverAttach(d);
}

// The view ray through pixel (x, y): a point of the view's plane (through the view's origin)
// and the direction into the scene. False when the camera shows nothing.
static bool pixel_ray(NqIADRIVER *d, int x, int y, NqVECTOR *on_view, NqVECTOR *dir)
{
    NqCOORDSYS view = {};
    NqINT projection = NqVCP_ORTHOGRAPHIC, width = 0, height = 0;
    NqFLOAT scale = 0;
    NqGetAttrs(d->vcam, NqVCA_CoordSys, &view, NqVCA_Projection, &projection, NqVCA_Width, &width, NqVCA_Height,
               &height, NqVCA_Scale, &scale, NqTAG_END);
    if (width <= 0 || scale <= 0) return false;
    const bool perspective = projection == NqVCP_PERSPECTIVE;
    const NqFLOAT units_per_pixel = perspective ? scale / (width * 0.5) : scale / width;
    const NqFLOAT h = (x - width * 0.5) * units_per_pixel, v = (height * 0.5 - y) * units_per_pixel;
    NqVECTOR step;
    *on_view = view.origin;
    VFAdd(on_view, VMul(&step, &view.hor, h));
    VFAdd(on_view, VMul(&step, &view.vert, v));
    if (perspective) {
        NqVECTOR eye = view.origin;
        VFAdd(&eye, VMul(&step, &view.norm, scale));
        VSub(dir, &eye, on_view); // from the eye through the pixel
    } else {
        *dir = view.norm;
        VNeg(dir);
    }
    return true;
}

int NqIaDriverMapPoint(NqIADRIVER *d, int x, int y, NqVECTOR *out)
{
    if (!d || !out) return 0;
    NqVECTOR on_view, dir;
    if (!pixel_ray(d, x, y, &on_view, &dir)) return 0;
    NqOBJ *ia = NqIaDriverInteractor(d);
    if (ia && NqObjectIsOfKind(ia, NqCLID_INTACT)) {
        // The interactor maps the ray onto its construction plane (or what it chooses).
        NqVECTOR p;
        NqVCAMMSG m = {};
        m.p3d = &p;
        m.count = 1;
        m.viewmodelprojection = NqVC_TOIPLANE;
        m.ray_point = on_view;
        m.ray_dir = dir;
        if (!NqSendMsgA3(ia, NqIAM_MAP2DTO3D, d->grid, d->vcam, &m)) return 0;
        *out = p;
        return 1;
    }
    // Without an interactor: the point of the view's plane.
    *out = on_view;
    return 1;
}

// Sends `method` to the interactor with p3 the point under the pixel.
static void *send_at(NqIADRIVER *d, int method, int x, int y)
{
    NqOBJ *ia = NqIaDriverInteractor(d);
    NqVECTOR p;
    if (!ia || !NqIaDriverMapPoint(d, x, y, &p)) return NULL;
    return NqSendMsgA3(ia, method, NULL, NULL, &p);
}

// The pointer's view coordinates at pixel (x, y) (nqia/nqintact.h, NqIAM_MOVEUVW) to the interactor.
static void send_uvw(NqIADRIVER *d, int x, int y)
{
    NqOBJ *ia = NqIaDriverInteractor(d);
    NqINT width = 0, height = 0;
    NqGetAttrs(d->vcam, NqVCA_Width, &width, NqVCA_Height, &height, NqTAG_END);
    if (!ia || width <= 0) return;
    NqVECTOR uvw = {(x - width * 0.5) / width, (height * 0.5 - y) / width, 0};
    NqSendMsgA3(ia, NqIAM_MOVEUVW, NULL, NULL, &uvw);
}

void *NqIaDriverMove(NqIADRIVER *d, int x, int y)
{
    send_uvw(d, x, y);
    return send_at(d, NqIAM_MOVE, x, y);
}

void *NqIaDriverPress(NqIADRIVER *d, int x, int y)
{
    send_uvw(d, x, y);
    send_at(d, NqIAM_MOVE, x, y);
    return send_at(d, NqIAM_DOWN, x, y);
}

void *NqIaDriverRelease(NqIADRIVER *d, int x, int y)
{
    send_uvw(d, x, y);
    return send_at(d, NqIAM_UP, x, y);
}

void *NqIaDriverKey(NqIADRIVER *d, int code, int down)
{
    NqOBJ *ia = NqIaDriverInteractor(d);
    return ia ? NqSendMsgA3(ia, down ? NqIAM_KEYDOWN : NqIAM_KEYUP, NULL, NULL, NqIntToWord(code)) : NULL;
}

void *NqIaDriverWheel(NqIADRIVER *d, int tics)
{
    NqOBJ *ia = NqIaDriverInteractor(d);
    return ia ? NqSendMsgA3(ia, NqIAM_WHEEL, NULL, NULL, NqIntToWord(tics)) : NULL;
}

void *NqIaDriverTimer(NqIADRIVER *d)
{
    NqOBJ *ia = NqIaDriverInteractor(d);
    return ia ? NqSendMsgA3(ia, NqIAM_TIMER, NULL, NULL, NULL) : NULL;
}

void NqIaDriverSetViewModel(NqIADRIVER *d, NqOBJ *vmod)
{
    if (!d) return;
    d->vmod = vmod;
    NqOBJ *ia = NqIaDriverInteractor(d);
    if (ia && NqObjectIsOfKind(ia, NqCLID_INTACT)) NqSetAttrs(ia, NqIAA_ViewModel, vmod, NqTAG_END);
}

void NqIaDriverSetPainter(NqIADRIVER *d, NqOBJ *painter)
{
    if (!d) return;
    d->painter = painter;
    NqOBJ *ia = NqIaDriverInteractor(d);
    if (ia && NqObjectIsOfKind(ia, NqCLID_INTACT)) NqSetAttrs(ia, NqIAA_Painter3D, painter, NqTAG_END);
}

void *NqIaDriverClick(NqIADRIVER *d, int x, int y)
{
    send_at(d, NqIAM_MOVE, x, y);
    return send_at(d, NqIAM_ENTER, x, y);
}

void *NqIaDriverSnapClick(NqIADRIVER *d, int x, int y)
{
    send_at(d, NqIAM_MOVE, x, y);
    return send_at(d, NqIAM_SNAPENTER, x, y);
}

void *NqIaDriverAccept(NqIADRIVER *d, const NqVECTOR *pos) { return NqIaAcceptStep(NqIaDriverInteractor(d), pos); }

void *NqIaDriverSend(NqIADRIVER *d, int method)
{
    NqOBJ *ia = NqIaDriverInteractor(d);
    return ia ? NqSendMsgA3(ia, method, NULL, NULL, NULL) : NULL;
}

const char *NqIaDriverStatus(NqIADRIVER *d) { return NqIaStatusText(NqIaDriverInteractor(d), -1); }
