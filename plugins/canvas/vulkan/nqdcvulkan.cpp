// The Vulkan draw context "nqdcvulkan" (3061, a draw context 267): the view's camera and
// projection handed to the globe renderer, the swapchain resized with the view, an image
// acquired on NqDCM_CLEAR and presented on NqDCM_SWAPBUFFERS; the host's drawing calls are taken
// and draw nothing. No exception of the shell or the renderer leaves a message: a creation or
// copy that cannot make them reports why and answers NULL (0), a frame that fails is reported and
// the view stays as it was.
#include "plugins/canvas/vulkan/nqvulkan.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <exception>
#include <memory>
#include <new>
#include <thread>

#include "core/nqvector.h"
#include "nqwin/nqviewbar.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/canvas/vulkan/hologram.h"
#include "plugins/canvas/vulkan/nqdcvulkanxlib.h"
#include "plugins/canvas/vulkan/texture.h"

namespace {

// The instance record: the state the host's messages leave, then what the context owns.
struct DcData {
    // make_defaults clears the whole record with memset, so it must hold only plain data and raw
    // pointers.
    NqDCVULKANSTATE s;
    // Owned, like the renderer, by this one context; release_shell frees both. The shell is
    // constructed on a reference to the renderer, so it must go first.
    nqdcvulkanxlib *shell;
    Hologram *renderer;
    NqMATRIX stack[64];
};

NqCLASSREG dcvk_reg;
NqINT two_sided_default; // NqDCVKCA_TwoSided

DcData *ddata(NqCLASS *cl, NqOBJ *obj) { return (DcData *)NqCL_IADDR(cl, obj); }

enum : NqINT {
    // Bits of s.dirty, raised by the setters and consumed by update. D_CLEARED lists the bits that
    // update drops on each run; D_WIDTH and D_HEIGHT are left out because they wait until a shell
    // has been resized.
    D_CAMERA = 0x1,
    D_SETUP = 0x2,
    D_FOG = 0x8,
    D_LINES = 0x10,
    D_WIDTH = 0x20,
    D_HEIGHT = 0x40,
    D_EDGES = 0x80,
    D_MARK = 0x100,
    D_CLEARED = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x80,
};

void report(const char *what, const std::exception &e)
{
    NqErrPos("nqdcvulkan", __LINE__);
    Nq_Error("%s: %s", what, e.what());
}

// Runs a call into the shell or renderer; its error is reported and answered false.
template <class F>
bool guarded(const char *what, F f)
{
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        report(what, e);
    } catch (...) {
        NqErrPos("nqdcvulkan", __LINE__);
        Nq_Error("%s failed", what);
    }
    return false;
}

void release_shell(DcData *d)
{
    // The shell is deleted even when dispose throws, since guarded swallows the error. Going
    // before the renderer keeps its reference valid to the end, and a second call finds both
    // pointers null and frees nothing.
    if (d->shell) {
        guarded("Vulkan shell", [&] { d->shell->dispose(); });
        delete d->shell;
        d->shell = nullptr;
    }
    delete d->renderer;
    d->renderer = nullptr;
    d->s.has_shell = d->s.has_renderer = 0;
}

// A renderer and a shell on the context's X window; none without a window. False (reported,
// nothing kept) when they cannot be made.
bool make_shell(DcData *d)
{
    if (!d->s.drawable) return true;
    // Declared in this order so that on failure the shell is destroyed before the renderer it
    // refers to.
    std::unique_ptr<Hologram> renderer;
    std::unique_ptr<nqdcvulkanxlib> shell;
    const int threads = (int)std::max(1u, std::thread::hardware_concurrency());
    const bool made = guarded("Vulkan context", [&] {
        renderer.reset(new Hologram({}, threads));
        shell.reset(new nqdcvulkanxlib(*renderer, d->s.drawable));
        shell->create();
    });
    if (!made) {
        // create may have stopped halfway, so what it made is disposed before the shell is
        // destroyed. When the renderer or the shell's constructor threw, shell is still null and
        // there is nothing to dispose.
        if (shell) guarded("Vulkan shell", [&] { shell->dispose(); });
        return false;
    }
    // Ownership passes to the record only here, after the last step that can throw, so d never
    // holds half a pair.
    d->renderer = renderer.release();
    d->shell = shell.release();
    d->s.has_shell = d->s.has_renderer = 1;
    return true;
}

} // namespace

void NqDcVulkanProjection(const NqDCVULKANSTATE *s, NqFLOAT m[4][4], NqVECTOR *eye, NqVECTOR *aim, NqVECTOR *up)
{
    memset(m, 0, sizeof(NqFLOAT) * 16);
    // Half the height of the view when its width is taken as 1: 800 x 600 with aspect 1 gives
    // 0.375. A zero width counts as 1 to avoid dividing by it.
    const NqFLOAT T = 0.5 * s->aspect * s->height / (s->width ? s->width : 1);
    const NqFLOAT f = s->focal, n = s->nearclip, F = s->farclip;
    NqCOORDSYS axes = s->camera;
    if (!s->perspective) {
        // Parallel view: the half extents are those the perspective view has at distance 1, 0.5 /
        // focal across and T / focal up. m[0][0] is therefore 2 * focal in both modes, and
        // switching keeps the scale at that distance.
        const NqFLOAT R = 0.5 / f, t = T / f;
        m[0][0] = 2 / (2 * R);
        m[1][1] = 2 / (2 * t);
        m[2][2] = -2 / (F - n);
        m[3][2] = -(F + n) / (F - n);
        m[3][3] = 1;
    } else {
        NqFLOAT top = T, bottom = -T;
        if (s->flags & 0x1000) {
            // Keeps verticals upright by levelling the camera and shifting the frustum up or down
            // instead. For a unit view direction y is the sine and c the cosine of the pitch; fmax
            // guards the root against a y rounded just above 1.
            const NqFLOAT y = s->camera.norm.s, c = sqrt(fmax(0.0, 1 - y * y));
            // Both edges of the view must stay within 90 degrees of level, or the tangents below
            // blow up; otherwise the ordinary pitched view is used.
            if (c + T * y / f > 1e-8 && c - T * y / f > 1e-8) {
                // f * tan(pitch + a) and f * tan(pitch - a) with tan(a) = T / f, expanded by the
                // addition formula. For y = 0.5, f = 1 and T = 0.5 they are about 1.515 and 0.060,
                // so the whole window lies above the axis.
                top = f * (f * y + c * T) / (f * c - T * y);
                bottom = f * (f * y - c * T) / (f * c + T * y);
                NqFLOAT h, p, b;
                // The camera is split into three angles and rebuilt with the middle one set to 0,
                // because top and bottom already account for the pitch.
                NqHPBFromXYZ(&s->camera.hor, &s->camera.vert, &s->camera.norm, &h, &p, &b);
                NqHPBToXYZ(&axes.hor, &axes.vert, &axes.norm, h, 0, b);
            }
        }
        // The edges hold at distance f and are scaled by n / f to the near plane. With focal 1 and
        // near 0.01, l and r are -0.005 and 0.005, and m[0][0] is 2.
        const NqFLOAT l = -0.5 * n / f, r = 0.5 * n / f, bb = bottom * n / f, tt = top * n / f;
        m[0][0] = 2 * n / (r - l);
        m[1][1] = 2 * n / (tt - bb);
        m[2][0] = (r + l) / (r - l);
        m[2][1] = (tt + bb) / (tt - bb);
        m[2][2] = -(F + n) / (F - n);
        // The first index is the column: this entry puts -z into w, so the near plane lands on
        // depth -1 and the far plane on 1.
        m[2][3] = -1;
        m[3][2] = -2 * F * n / (F - n);
    }
    // Each output may be null. axes is the levelled camera when verticals are kept, so these
    // vectors belong with the matrix of the same call and must not be mixed with s->camera.
    if (eye) *eye = axes.origin;
    if (aim) VAdd(aim, &axes.origin, &axes.norm);
    if (up) *up = axes.vert;
}

namespace {

void hand_camera(DcData *d)
{
    if (!d->renderer) return;
    NqFLOAT m[4][4];
    NqVECTOR eye, aim, up;
    NqDcVulkanProjection(&d->s, m, &eye, &aim, &up);
    // The matrix stays in the state, where NqDcVulkanState can read it; the renderer gets a float
    // copy in the same column-first order.
    memcpy(d->s.projection, m, sizeof m);
    vkm::mat4 proj;
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++) proj[(size_t)(c * 4 + r)] = (float)m[c][r];
    const vkm::vec3 e{(float)eye.r, (float)eye.s, (float)eye.t}, a{(float)aim.r, (float)aim.s, (float)aim.t},
        u{(float)up.r, (float)up.s, (float)up.t};
    guarded("Vulkan camera", [&] { d->renderer->update_camera(e, a, u, proj); });
}

// The pending changes applied: sizes, camera, swapchain.
void update(DcData *d)
{
    NqDCVULKANSTATE &s = d->s;
    if (!s.dirty) return;
    // Sizes go first because the projection is computed from them; size_set raises the camera bit
    // along with its own.
    if (s.dirty & D_WIDTH) s.width = s.pending_width;
    if (s.dirty & D_HEIGHT) s.height = s.pending_height;
    if (s.dirty & D_CAMERA) {
        s.camera_marks++;
        hand_camera(d);
    }
    // Without a shell the two size bits stay set, so a size given before the shell exists reaches
    // the swapchain at the first update after make_shell.
    if ((s.dirty & (D_WIDTH | D_HEIGHT)) && d->shell) {
        guarded("Vulkan swapchain", [&] { d->shell->resize_swapchain(s.width, s.height); });
        s.dirty &= ~(D_WIDTH | D_HEIGHT);
        // A new swapchain puts the renderer back on its own camera: the view's is handed again.
        hand_camera(d);
    }
    s.dirty &= ~D_CLEARED;
}

// ---- the attributes: each setter marks what its change needs ----
NqDCVULKANSTATE &st(NqCLASS *cl, NqOBJ *obj) { return ddata(cl, obj)->s; }

template <NqINT NqDCVULKANSTATE::*F, NqINT BIT, NqINT DIRTY, bool ALWAYS>
int bit_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // ALWAYS marks the change even when the bit already had that value; otherwise a repeated SET
    // leaves dirty alone. A DIRTY of 0 stores the bit and asks for no work.
    NqDCVULKANSTATE &s = st(cl, obj);
    const NqINT old = s.*F;
    s.*F = *(NqINT *)v ? (old | BIT) : (old & ~BIT);
    if (ALWAYS || s.*F != old) s.dirty |= DIRTY;
    return 1;
}
template <NqINT NqDCVULKANSTATE::*F, NqINT BIT>
int bit_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (st(cl, obj).*F & BIT) ? 1 : 0;
    return 1;
}

template <NqFLOAT NqDCVULKANSTATE::*F, NqINT DIRTY>
int float_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqDCVULKANSTATE &s = st(cl, obj);
    const NqFLOAT value = *(NqFLOAT *)v;
    if (value != s.*F) s.dirty |= DIRTY;
    s.*F = value;
    return 1;
}
template <NqFLOAT NqDCVULKANSTATE::*F>
int float_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = st(cl, obj).*F;
    return 1;
}

// The clip distances never come below 0.01; the value given is compared with the one kept.
template <NqFLOAT NqDCVULKANSTATE::*F>
int clip_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqDCVULKANSTATE &s = st(cl, obj);
    const NqFLOAT value = *(NqFLOAT *)v;
    // Setting 0 stores 0.01, and setting 0 again still marks the camera, because 0 differs from
    // the 0.01 kept.
    if (value != s.*F) s.dirty |= D_CAMERA;
    s.*F = fmax(0.01, value);
    return 1;
}

int aspect_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqDCVULKANSTATE &s = st(cl, obj);
    const NqFLOAT value = *(NqFLOAT *)v;
    if (fabs(value - s.aspect) > 1e-6) {
        s.aspect = value;
        s.dirty |= D_CAMERA | D_MARK;
    }
    return 1;
}

int camera_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqDCVULKANSTATE &s = st(cl, obj);
    s.camera = *(NqCOORDSYS *)v;
    s.dirty |= D_CAMERA;
    return 1;
}
int camera_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqCOORDSYS *)v = st(cl, obj).camera;
    return 1;
}

template <NqINT NqDCVULKANSTATE::*SIZE, NqINT NqDCVULKANSTATE::*PENDING, NqINT DIRTY>
int size_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqDCVULKANSTATE &s = st(cl, obj);
    const NqINT value = *(NqINT *)v;
    if (value != s.*SIZE) {
        s.*PENDING = value;
        s.dirty |= DIRTY | D_CAMERA | D_MARK;
    }
    return 1;
}
template <NqINT NqDCVULKANSTATE::*F>
int int_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = st(cl, obj).*F;
    return 1;
}
int perspective_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqDCVULKANSTATE &s = st(cl, obj);
    const NqINT value = *(NqINT *)v;
    if (value != s.perspective) s.dirty |= D_CAMERA | D_MARK;
    s.perspective = value;
    return 1;
}
int options_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    st(cl, obj).options = *(NqINT *)v;
    return 1;
}

int doublebuffer_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqDCVULKANSTATE &s = st(cl, obj);
    if (*(NqINT *)v) {
        // Bit 0x1 of flags is the attribute itself. Bits 0x1 and 0x2 of buffers follow it and
        // exclude each other: on turns 1 or 3 into 2, off turns 2 or 3 into 1.
        s.flags |= 1;
        s.buffers = (s.buffers & ~1) | 2;
    } else {
        s.flags &= ~1;
        s.buffers = (s.buffers & ~2) | 1;
    }
    return 1;
}

int fogcolor_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqDCVULKANSTATE &s = st(cl, obj);
    const NqFLOATCOLOR *c = (const NqFLOATCOLOR *)v;
    const float f[4] = {(float)c->red, (float)c->green, (float)c->blue, (float)c->alpha};
    if (memcmp(f, s.fogcolor, sizeof f) != 0) s.dirty |= D_FOG;
    memcpy(s.fogcolor, f, sizeof f);
    return 1;
}
int fogcolor_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqDCVULKANSTATE &s = st(cl, obj);
    *(NqFLOATCOLOR *)v = NqFLOATCOLOR{s.fogcolor[0], s.fogcolor[1], s.fogcolor[2], s.fogcolor[3]};
    return 1;
}

int factor_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqDCVULKANSTATE &s = st(cl, obj);
    s.factor[0] = s.factor[1] = *(NqFLOAT *)v;
    return 1;
}
int factor_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = st(cl, obj).factor[0];
    return 1;
}

// The surface record of the window: its slot 19 is the X window.
int surface_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    void *const *record = *(void *const **)v;
    // v holds a pointer to the record; a null one clears the window. Only the number is kept, and
    // make_shell uses it when create, copy or assign builds a shell. The getter answers that
    // number, not the record.
    st(cl, obj).drawable = record ? (unsigned long)(uintptr_t)record[NqVK_SURFACE_DRAWABLE] : 0;
    return 1;
}
int surface_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(void **)v = (void *)(uintptr_t)st(cl, obj).drawable;
    return 1;
}

using S = NqDCVULKANSTATE;
#define NQ_DCBIT(name, tag, field, bit, dirty, always)                                                                 \
    NqAccess(name, tag, NqTID_BOOLEAN, bit_get<&S::field, bit>, bit_set<&S::field, bit, dirty, always>).hidden()
#define NQ_DCFLOAT(name, tag, field, dirty)                                                                            \
    NqAccess(name, tag, NqTID_FLOAT, float_get<&S::field>, float_set<&S::field, dirty>).hidden()

// The template arguments show which dirty bits an attribute raises. 0x14 is D_LINES and 0x84 is
// D_EDGES, each with 0x4 added, a bit without a name of its own that D_CLEARED also drops.
const NqTAGNAME dcvk_attrs[] = {
    NqAccess("SysObject", NqRA_SysObject, NqTID_OBJECT, surface_get, surface_set).hidden(),
    NQ_DCBIT("Flag02", NqDCA_Flag02, flags, 0x2, D_SETUP, false),
    NqAccess("Camera", NqDCA_Camera, NqTID_COORDSYS, camera_get, camera_set).hidden(),
    NqAccess("FocalLength", NqDCA_FocalLength, NqTID_FLOAT, float_get<&S::focal>, float_set<&S::focal, D_CAMERA>)
        .above(0)
        .hidden(),
    NqAccess("Width", NqDCA_Width, NqTID_INTEGER, int_get<&S::width>, size_set<&S::width, &S::pending_width, D_WIDTH>)
        .range(0, 65535)
        .hidden(),
    NqAccess("Height", NqDCA_Height, NqTID_INTEGER, int_get<&S::height>,
             size_set<&S::height, &S::pending_height, D_HEIGHT>)
        .range(0, 65535)
        .hidden(),
    NqAccess("Perspective", NqDCA_Perspective, NqTID_BOOLEAN, int_get<&S::perspective>, perspective_set).hidden(),
    NqAccess("Options", NqDCA_Options, NqTID_INTEGER, int_get<&S::options>, options_set).hidden(),
    NqAccess("DoubleBuffer", NqDCA_DoubleBuffer, NqTID_BOOLEAN, bit_get<&S::flags, 0x1>, doublebuffer_set).hidden(),
    NQ_DCBIT("OverlayWindow", NqDCA_OverlayWindow, flags, 0x4, 0, false),
    NQ_DCBIT("Flag08", NqDCA_Flag08, flags, 0x8, 0, false),
    NQ_DCBIT("Backdrop", NqDCA_Backdrop, flags, 0x10, 0, false),
    NQ_DCBIT("BackingStore", NqDCA_BackingStore, flags, 0x40, 0, false),
    NqAccess("NearClip", NqDCA_NearClip, NqTID_FLOAT, float_get<&S::nearclip>, clip_set<&S::nearclip>).hidden(),
    NqAccess("FarClip", NqDCA_FarClip, NqTID_FLOAT, float_get<&S::farclip>, clip_set<&S::farclip>).hidden(),
    NqAccess("Factor", NqDCA_Factor, NqTID_FLOAT, factor_get, factor_set).hidden(),
    NQ_DCBIT("KeepVerticals", NqDCA_KeepVerticals, flags, 0x1000, D_CAMERA | D_MARK, false),
    NqAccess("PixelAspect", NqDCA_PixelAspect, NqTID_FLOAT, float_get<&S::aspect>, aspect_set).above(0).hidden(),
    NQ_DCBIT("TwoSided", NqDCVKA_TwoSided, shading, 0x1, D_SETUP, true),
    NQ_DCBIT("FlatShaded", NqDCVKA_FlatShaded, shading, 0x2, D_SETUP, true),
    NQ_DCBIT("CullFace", NqDCVKA_CullFace, shading, 0x4, D_SETUP, true),
    NQ_DCBIT("Fog", NqDCVKA_Fog, shading, 0x8, D_FOG, true),
    NqAccess("FogColor", NqDCVKA_FogColor, NqTID_COLOR_RGBA, fogcolor_get, fogcolor_set).hidden(),
    NQ_DCFLOAT("FogEnd", NqDCVKA_FogEnd, fogend, D_FOG),
    NQ_DCFLOAT("FogStart", NqDCVKA_FogStart, fogstart, D_FOG),
    NQ_DCBIT("AntiAliasedLines", NqDCVKA_AntiAliasedLines, shading, 0x10, 0x14, false),
    NQ_DCBIT("SmoothEdges", NqDCVKA_SmoothEdges, shading, 0x20, 0x84, false),
    NQ_DCFLOAT("LineWidth", NqDCVKA_LineWidth, linewidth, D_LINES),
    NqTableEnd().quiet(),
};
#undef NQ_DCBIT
#undef NQ_DCFLOAT

const NqTAGNAME dcvk_class_attrs[] = {
    NqClassVar("TwoSided", NqDCVKCA_TwoSided, NqTID_BOOLEAN, &two_sided_default).range(0, 1),
    NqTAGNAME{},
};

DcData make_defaults()
{
    DcData d;
    // The zeroes make shell and renderer null, which update and hand_camera test before using
    // them.
    memset(&d, 0, sizeof d);
    d.s.buffers = 2;
    d.s.flags = 1;
    NqCSIdentity(&d.s.camera);
    d.s.focal = 1.0;
    d.s.width = d.s.height = 100;
    d.s.fogcolor[3] = 1.0f;
    d.s.fogstart = 0.1;
    d.s.fogend = 1.0;
    d.s.linewidth = 1.0;
    d.s.aspect = 1.0;
    d.s.nearclip = 0.01;
    d.s.farclip = 10.0;
    d.s.factor[0] = d.s.factor[1] = 1.0;
    NqMxIdentity(d.stack[0]);
    return d;
}
const DcData dcvk_defaults = make_defaults();

void dcvk_init(NqCLASS *cl, NqOBJ *obj)
{
    if (two_sided_default) ddata(cl, obj)->s.shading |= 1;
}

// After every SET (and the creation's tags) the pending changes are applied.
void dcvk_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int why)
{
    // Reads change nothing, so they skip the update; without this test a GET could resize the
    // swapchain.
    if (why != NqACH_READ) update(ddata(cl, obj));
}

const NqATTRCLASS dcvk_class = {dcvk_attrs, &dcvk_defaults, "VulkanDrawContext",
                                dcvk_init,  dcvk_changed,   dcvk_class_attrs};

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &dcvk_class);
    if (!o) return NULL;
    DcData *d = ddata(cl, o);
    d->shell = nullptr;
    d->renderer = nullptr;
    // Without a window make_shell answers true and makes nothing, so such a context is valid; only
    // a failed attempt ends the creation.
    if (!make_shell(d)) {
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

// A copy has the values and a shell and renderer of its own.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &dcvk_class);
    if (!c) return NULL;
    DcData *d = ddata(cl, c);
    // Any pointers that came over with the values belong to the source, so they are dropped and
    // not freed. This has to precede the failure path below, where deletion reaches release_shell.
    d->shell = nullptr;
    d->renderer = nullptr;
    d->s.has_shell = d->s.has_renderer = 0;
    if (!make_shell(d)) {
        NqObjectDelete(c);
        return NULL;
    }
    d->s.dirty |= D_CAMERA | D_WIDTH | D_HEIGHT;
    update(d);
    return c;
}

void *assign(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *from = (NqOBJ *)p3;
    // The kind is checked first, then the superclass assigns, and only then are the fields here
    // touched: a refusal by either leaves this record's state unchanged.
    if (!from || !NqObjectIsOfKind(from, NqCLID_DCVULKAN)) return NULL;
    if (!NqDoSuperA3(cl, obj, NqRM_ASSIGN, p1, p2, p3)) return NULL;
    DcData *d = ddata(cl, obj);
    const NqDCVULKANSTATE &o = ddata(cl, from)->s;
    NqDCVULKANSTATE &s = d->s;
    s.depth = 0;
    s.fogstart = o.fogstart, s.fogend = o.fogend, s.linewidth = o.linewidth, s.aspect = o.aspect;
    memcpy(s.fogcolor, o.fogcolor, sizeof s.fogcolor);
    s.drawmode = o.drawmode, s.buffers = o.buffers, s.flags = o.flags, s.perspective = o.perspective;
    s.camera = o.camera, s.focal = o.focal, s.width = o.width, s.height = o.height, s.options = o.options;
    s.drawable = o.drawable;
    s.shading = s.shading | o.shading | 1;
    s.dirty = 0xffff;
    // The old pair was built on the previous drawable. It has to go before make_shell, which
    // overwrites both pointers and would otherwise leak it.
    release_shell(d);
    // Without a shell the context stays, drawing nothing; why is reported.
    make_shell(d);
    update(d);
    return NqIntToWord(1);
}

void *push_matrix(DcData *d, const NqMATRIX *m)
{
    NqDCVULKANSTATE &s = d->s;
    // The depth counts on even when the stack is full, so that each push still matches one pop;
    // only levels below NqDCVK_STACKDEPTH are written. The new level is a copy of the one beneath
    // with m concatenated, which leaves the lower level intact for the pop.
    s.depth++;
    if (s.depth <= NqDCVK_STACKDEPTH - 1 && m) {
        NqMxCopy(d->stack[s.depth], d->stack[s.depth - 1]);
        NqMxFConcat(d->stack[s.depth], *m);
    }
    return NqIntToWord(1);
}

void frame_call(DcData *d, const char *what, void (*call)(DcData *))
{
    guarded(what, [&] { call(d); });
}

bool does_nothing(int m)
{
    // Asked after the switch in drawing, so a message listed there keeps its own answer. The
    // messages matched here are answered 1 and do not reach the superclass.
    return m == NqDCM_SETCOLORRGBA || (m >= 267009 && m <= 267019) || (m >= 267029 && m <= 267049) ||
           (m >= 267052 && m <= 267058) || (m >= 267061 && m <= 267063) || (m >= 267069 && m <= 267072) ||
           (m >= 267074 && m <= 267079) || (m >= 267081 && m <= 267083) || m == NqDCM_ENDREADCHANNEL ||
           m == NqDCM_ENABLEBLEND || m == NqDCM_DISABLEBLEND || (m >= 267092 && m <= 267096) ||
           (m >= 267098 && m <= 267121);
}

void *drawing(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, bool *handled)
{
    DcData *d = ddata(cl, obj);
    NqDCVULKANSTATE &s = d->s;
    *handled = true;
    switch (method) {
    case NqDCM_ENABLEBUFFERS:
        s.buffers |= NqWordToInt(p3);
        s.dirty |= D_SETUP;
        return obj;
    case NqDCM_DISABLEBUFFERS:
        s.buffers &= ~NqWordToInt(p3);
        s.dirty |= D_SETUP;
        return obj;
    case NqDCM_GETENABLEDBUFFERS: return NqIntToWord(s.buffers);
    case NqDCM_GETDRAWMODE: return NqIntToWord(s.drawmode);
    case NqDCM_GETOPTIONS: return NqIntToWord(0x126);
    case NqDCM_BITSPERPIXEL: return obj;
    case NqDCM_CLEAR:
        // Pending sizes are applied before the frame starts, since clear acquires its image from
        // the swapchain that update may resize.
        update(d);
        if (d->shell) frame_call(d, "Vulkan frame", [](DcData *x) { x->shell->clear(); });
        return NqIntToWord(1);
    case NqDCM_SETCOLORINDEX: s.colorindex = NqWordToInt(p3); return NqIntToWord(1);
    case NqDCM_SETDRAWMODE: return NqIntToWord(1);
    case NqDCM_SETDRAWPATTERN: s.pattern = NqWordToInt(p3); return NqIntToWord(1);
    case NqDCM_SCANLINE24: return obj;
    case NqDCM_SWAPBUFFERS:
        if (d->shell) frame_call(d, "Vulkan frame", [](DcData *x) { x->shell->swapbuffers(); });
        return NqIntToWord(1);
    case NqDCM_GETPALETTEINDEX: return NqIntToWord(0);
    case NqDCM_GETCOLORFORINDEX:
        if (p3) *(NqFLOATCOLOR *)p3 = NqFLOATCOLOR{0, 0, 0, 0};
        return obj;
    case NqDCM_TRANSFORMATION: {
        void *answer = NULL;
        // The tags go through the ordinary SET path with its dirty marks. answer is preset to NULL
        // because the return value of NqAttrHandle is not looked at.
        NqAttrHandle(cl, obj, NqRM_SET, p1, p2, p3, &dcvk_class, &answer);
        return answer;
    }
    case NqDCM_PUSHMATRIX: return push_matrix(d, (const NqMATRIX *)p3);
    case NqDCM_POPMATRIX:
        // Stops at 0, so surplus pops leave level 0 in use.
        if (s.depth > 0) s.depth--;
        return NqIntToWord(1);
    case NqDCM_BEGINFRAME:
    case NqDCM_TICK:
        if (d->renderer) frame_call(d, "Vulkan tick", [](DcData *x) { x->renderer->on_tick(); });
        return NqIntToWord(method == NqDCM_TICK ? 0 : 1);
    case NqDCM_GETCHANNELREADINGOPTION: {
        const NqINT c = NqWordToInt(p3);
        return NqIntToWord(c == 1 || c == 3 ? 1 : 0);
    }
    case NqDCM_BEGINREADCHANNEL: return NqIntToWord(NqWordToInt(p3));
    case NqDCM_READCHANNELROWBYTE:
    case NqDCM_READCHANNELROWFLOAT: {
        const NqINT c = NqWordToInt(p1);
        // Channels 1 to 3 become 0 to 2 and other numbers become 0: 3 gives 2, 7 gives 0. The
        // result is sent to the object as a new message, so a subclass can answer it.
        const NqINT index = c >= 1 && c <= 3 ? c - 1 : 0;
        return NqSendMsgA3(
            obj, method == NqDCM_READCHANNELROWBYTE ? NqDCVKM_READCHANNELROWBYTE : NqDCVKM_READCHANNELROWFLOAT,
            NqIntToWord(index), p2, p3);
    }
    case NqDCVKM_READCHANNELROWBYTE:
    case NqDCVKM_READCHANNELROWFLOAT: return NqIntToWord(1);
    case NqDCM_SHOWBACKDROP:
    case NqDCM_PUSHSCREENTRANSFORMATION:
    case NqDCM_POPSCREENTRANSFORMATION:
    case NqDCM_GENDISPLAYLISTS:
    case NqDCM_ISDISPLAYLIST: return NULL;
    case NqRCM_FREECLASS: return NULL;
    default: break;
    }
    if (does_nothing(method)) return NqIntToWord(1);
    *handled = false;
    return NULL;
}

void *dcvk_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message to the class itself arrives with obj equal to cl; there is no instance record
    // then, and ddata must not be used.
    const bool instance = (NqOBJ *)cl != obj;
    if (method == NqRM_CREATE && !instance) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY && instance) return copy(cl, obj, p1, p2, p3);
    if (method == NqRM_ASSIGN && instance) return assign(cl, obj, p1, p2, p3);
    // There is no return here: once the shell and renderer are gone the message goes on to the
    // attribute layer and the superclass. Releasing comes first, while the record still exists.
    if (method == NqRM_DELETE && instance) release_shell(ddata(cl, obj));
    if (method == NqRCM_FREECLASS && !instance) {
        NqClassRegFree(&dcvk_reg);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return NULL;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &dcvk_class, &answer)) return answer;
    if (instance) {
        bool handled = false;
        void *r = drawing(cl, obj, method, p1, p2, p3, &handled);
        if (handled) return r;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqDcVulkanState(NqOBJ *dc, NqDCVULKANSTATE *state)
{
    // A null or foreign object answers 0 and leaves state unwritten. dcvk_reg.cl is tested as well
    // because ddata needs it to find the record.
    if (!dc || !dcvk_reg.cl || !NqObjectIsOfKind(dc, NqCLID_DCVULKAN)) return 0;
    *state = ddata(dcvk_reg.cl, dc)->s;
    return 1;
}

int NqDcVulkanMatrix(NqOBJ *dc, int index, NqMATRIX m)
{
    if (!dc || !dcvk_reg.cl || !NqObjectIsOfKind(dc, NqCLID_DCVULKAN)) return 0;
    // The index is checked against the stack size and not the current depth, so a level above the
    // depth yields what was last left there.
    if (index < 0 || index >= NqDCVK_STACKDEPTH) return 0;
    NqMxCopy(m, ddata(dcvk_reg.cl, dc)->stack[index]);
    return 1;
}

int NqRegisterDcVulkanClass(NqAPP *app)
{
    // A second call answers 1 without registering again. The class is also looked up by its
    // number, so the kept pointer alone is not taken as proof that it is still registered.
    if (dcvk_reg.cl && NqClassFind(NqCLID_DCVULKAN)) return 1;
    printf("In NqRegisterDcVulkanClass()\n");
    NqAppConfigFileName(app, texture_name, (char *)"textures", (char *)"bluemarble.jpg");
    static NqTAG tags[] = {{NqRCA_Group, NULL}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_DRAWCONTEXT,
                                   NqCLID_DCVULKAN,
                                   dcvk_dispatch,
                                   (int)sizeof(DcData),
                                   "nqdcvulkan",
                                   "nqvulkan",
                                   NULL,
                                   0,
                                   tags,
                                   "Nordquil"};
    // The draw context class must exist first, since def names it as the superclass. The chain
    // stops at the first failure, and what was registered by then is not undone here.
    if (!NqRegisterDrawContextClass(app) || !NqRegisterPaletteClass(app) || !NqClassRegister(app, &def, &dcvk_reg)) {
        fprintf(stderr, "Failed to create Vulkan context \n");
        return 0;
    }
    printf("Vulkan context created\n");
    return 1;
}
