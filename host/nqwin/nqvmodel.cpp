// The host's view models: the view-model layer (1881, "nqvmodlayer"), which names the active 3D
// view model, and the view model (90, "nqvmodel"), the camera state of a view
// (nqwin/nqvmodel.h): its standing frame, eye, relative turn, angle of view, focal distance and
// input plane, turned by ROTATE and RESET and announced to its dependents outside the
// RECURSIONSTOP brackets.
#include "nqwin/nqvmodel.h"

#include <math.h>

#include <map>
#include <vector>

#include "core/nqvector.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqcamera.h"
#include "oops/nqattrtable.h"
#include "oops/nqcanvas.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"

namespace {

// The layer's instance data. SELECTOBJ stores the pointer it is given as it is and takes no
// reference on it.
struct Named {
    NqOBJ *object;
    NqOBJ *active2d;
    NqOBJ *selected; // the first selected view model
    NqINT multiview;
};

const NqTAGNAME vmodlayer_attrs[] = {
    NqField("Active3DViewModel", NqVMODLAYERA_Active3DViewModel, NqTID_OBJECT, NqIN(Named, object)),
    NqField("Active2DViewModel", NqVMODLAYERA_Active2DViewModel, NqTID_OBJECT, NqIN(Named, active2d)),
    NqField("MultiView", NqVMODLAYERA_MultiView, NqTID_BOOLEAN, NqIN(Named, multiview)).range(0, 1),
    NqTAGNAME{},
};
const NqATTRCLASS vmodlayer_class = {vmodlayer_attrs, nullptr, "ViewModelLayer", nullptr, nullptr, nullptr};

// The camera's direction is not stored here: camera_frame derives it from native, heading and
// pitch whenever it is needed. Code that changes those or the position directly therefore has to
// announce the change itself, as rotate and standard_view do.
struct ViewModelData {
    NqOBJ *vcam, *camera;
    NqCOORDSYS native, ipcs;
    NqVECTOR position;
    NqFLOAT heading, pitch, bank;
    // fdist is the distance from the eye to the focal point along the line of sight, so the focal
    // point is position + norm * fdist and is not stored either.
    NqFLOAT scale, fdist;
    NqINT keep_ip_orthogonal, grid_draw;
    NqINT recursion; // open RECURSIONSTOP brackets
    NqOBJ *view;
    NqINT projection, shaded, raytrace, gridsnap, canvasclass, transformtype, attach, renderbox, locking, shadingmode;
    NqINT canvasflags, displaylists, canvasoptions, hiddenvisibility, nomaterialupdates;
};

// The registered canvas extensions (model class ids), and each view model's extension models.
std::vector<NqINT> &extension_classes()
{
    // A function's static is built on first use, so the list exists however early another
    // initializer asks for it.
    static std::vector<NqINT> c;
    return c;
}
std::map<NqOBJ *, std::vector<NqOBJ *>> &extension_models()
{
    // Keyed by the view model's address. The entry has to go when the view model is deleted, or a
    // later object at the same address would inherit its extension models.
    static std::map<NqOBJ *, std::vector<NqOBJ *>> m;
    return m;
}

// Looks up a view model's extension of a class and makes it on first demand. A class that was not
// registered yields NULL before the map is touched, so asking for it leaves no empty entry behind.
NqOBJ *find_extension(NqOBJ *vmodel, NqINT clid)
{
    bool registered = false;
    for (NqINT c : extension_classes()) registered = registered || c == clid;
    if (!registered) return NULL;
    // Indexing adds an empty list for a view model seen for the first time. The reference stays
    // good while the new model is created, because a std::map does not move its elements when
    // others are inserted.
    std::vector<NqOBJ *> &mine = extension_models()[vmodel];
    for (NqOBJ *m : mine)
        if (NqObjectIsOfKind(m, (NqCLID)clid) == 1) return m;
    NqOBJ *m = (NqOBJ *)NqObjectCreate((NqCLID)clid, NqTAG_END);
    if (!m) return NULL;
    // This reference is the view model's hold on its extension; drop_extensions gives it back.
    NqSendMsgA(m, NqRM_REF, NULL);
    mine.push_back(m);
    return m;
}

void drop_extensions(NqOBJ *vmodel)
{
    auto it = extension_models().find(vmodel);
    if (it == extension_models().end()) return;
    // The list is moved out and its entry erased before the first UNREF, so messages sent during
    // the release find no half-released list and cannot disturb this loop.
    std::vector<NqOBJ *> models = std::move(it->second);
    extension_models().erase(it);
    for (NqOBJ *m : models) NqSendMsgA(m, NqRM_UNREF, NULL);
}

// Besides serving registration, vmodel_reg.cl lets announce and NqViewModelCanvasExtension reach
// the instance data where no class pointer is passed in.
NqCLASSREG vmodlayer_reg, vmodel_reg;

ViewModelData *vdata(NqCLASS *cl, NqOBJ *obj) { return (ViewModelData *)NqCL_IADDR(cl, obj); }

// The camera's frame of the state (nqwin/nqvmodel.h).
NqCOORDSYS camera_frame(const ViewModelData *d)
{
    // Only the axes of the native frame are used; the eye comes from position, so native.origin
    // has no effect on the result.
    const NqCOORDSYS &n = d->native;
    const NqFLOAT ch = cos(d->heading), sh = sin(d->heading), cp = cos(d->pitch), sp = sin(d->pitch);
    NqVECTOR level, step; // the line of sight without the pitch
    // level = -sin(heading) * hor - cos(heading) * norm. Heading 0 looks along -norm, pi/2 along
    // -hor, and the default pi along +norm.
    VMul(&level, &n.hor, -sh);
    VFAdd(&level, VMul(&step, &n.norm, -ch));
    NqCOORDSYS cs;
    cs.origin = d->position;
    // The pitch tips the line of sight towards vert, and the camera's own vert turns by the same
    // angle, so the two stay perpendicular. At pitch -pi/2 the norm is -vert and the camera's vert
    // is the level direction.
    VMul(&cs.norm, &level, cp);
    VFAdd(&cs.norm, VMul(&step, &n.vert, sp));
    VMul(&cs.vert, &level, -sp);
    VFAdd(&cs.vert, VMul(&step, &n.vert, cp));
    // Taken last, from the two finished axes. With a standard native frame and heading 0, vert
    // (0,1,0) and norm (0,0,-1) give hor (-1,0,0).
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

// The default input plane, lying flat with its normal along +y. The vert axis is -z so that hor x
// vert gives that normal: (1,0,0) x (0,0,-1) = (0,1,0).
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
    // A change made inside a bracket is dropped, not queued: closing the bracket sends nothing, so
    // whoever opened it has to make the final state known.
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
    NqField("Projection", NqVMODA_Projection, NqTID_INTEGER, NqIN(ViewModelData, projection)).range(0, 3).saved(1, 1),
    NqField("View", NqVMODA_View, NqTID_OBJECT, NqIN(ViewModelData, view)),
    NqField("Shaded", NqVMODA_Shaded, NqTID_BOOLEAN, NqIN(ViewModelData, shaded)).range(0, 1).saved(2, 1),
    NqField("RayTrace", NqVMODA_RayTrace, NqTID_BOOLEAN, NqIN(ViewModelData, raytrace)).range(0, 1),
    NqField("GridSnap", NqVMODA_GridSnap, NqTID_BOOLEAN, NqIN(ViewModelData, gridsnap)).range(0, 1),
    NqField("CanvasClass", NqVMODA_CanvasClass, NqTID_INTEGER, NqIN(ViewModelData, canvasclass)).floor(0).saved(3, 1),
    NqField("TransformType", NqVMODA_TransformType, NqTID_INTEGER, NqIN(ViewModelData, transformtype)).range(0, 15),
    NqField("AttachToCamera", NqVMODA_AttachToCamera, NqTID_BOOLEAN, NqIN(ViewModelData, attach)).range(0, 1),
    NqField("RenderBoxActive", NqVMODA_RenderBoxActive, NqTID_BOOLEAN, NqIN(ViewModelData, renderbox)).range(0, 1),
    NqField("Locking", NqVMODA_Locking, NqTID_INTEGER, NqIN(ViewModelData, locking)).range(0, 2),
    NqField("ShadingMode", NqVMODA_ShadingMode, NqTID_INTEGER, NqIN(ViewModelData, shadingmode))
        .range(0, 3)
        .saved(4, 1),
    NqField("CanvasFlags", NqVMODA_CanvasFlags, NqTID_INTEGER, NqIN(ViewModelData, canvasflags)).saved(5, 1),
    NqField("UseDisplayLists", NqVMODA_UseDisplayLists, NqTID_BOOLEAN, NqIN(ViewModelData, displaylists))
        .range(0, 1)
        .saved(6, 1),
    NqField("CanvasSpecificOptions", NqVMODA_CanvasSpecificOptions, NqTID_INTEGER, NqIN(ViewModelData, canvasoptions))
        .hidden(),
    NqField("HiddenVisibility", NqVMODA_HiddenVisibility, NqTID_BOOLEAN, NqIN(ViewModelData, hiddenvisibility))
        .range(0, 1)
        .saved(7, 1),
    NqField("NoMaterialUpdates", NqVMODA_NoMaterialUpdates, NqTID_BOOLEAN, NqIN(ViewModelData, nomaterialupdates))
        .range(0, 1)
        .saved(8, 1),
    NqTableEnd().quiet(),
};

// Fields not set here start at zero, so a new view model has its eye at the origin. With heading
// pi it looks along +z, which puts the focal point at (0,0,10), and the angle of view of pi/3 is
// 60 degrees.
ViewModelData make_defaults()
{
    ViewModelData d = {};
    d.native = standard_frame();
    d.ipcs = ground_plane();
    d.heading = M_PI;
    d.scale = M_PI / 3;
    d.fdist = 10;
    d.keep_ip_orthogonal = 1;
    d.canvasclass = (NqINT)NqCLID_CANVAS;
    return d;
}
const ViewModelData vmodel_defaults = make_defaults();
const NqATTRCLASS vmodel_class = {vmodel_attrs, &vmodel_defaults, "ViewModel", nullptr, vmodel_changed, nullptr};

// The common end of both dispatchers: the attribute table gets the message first, and what it does
// not handle goes to the superclass. A class is recognised by cl and obj being the same pointer;
// freeing it releases the registration and still passes the message on.
void *named_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const NqATTRCLASS *ac,
                     NqCLASSREG *reg)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, ac, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Sends at once, without the bracket check of announce, since the layer has no recursion count.
void announce_one(NqOBJ *obj, NqINT tag, void *value)
{
    NqTAG tags[] = {{tag, value}, {NqTAG_END, 0}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, tags);
}

void *vmodlayer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj) {
        Named *n = (Named *)NqCL_IADDR(cl, obj);
        switch (method) {
        // Readers lock the layer as any layer; the host's views change only on the main thread.
        case NqOLAYM_LOCKSHARED:
        case NqOLAYM_LOCKEXCLUSIVE:
        case NqOLAYM_RELEASE: return NqIntToWord(1);
        case NqOLAYM_SELECTOBJ:
            // Selecting the object already selected succeeds without a message. NULL is taken like
            // any other value and clears the selection.
            if (n->selected == (NqOBJ *)p3) return NqIntToWord(1);
            // Stored before the announcement, so a dependent that asks for the first selected
            // object while handling it gets the new one.
            n->selected = (NqOBJ *)p3;
            announce_one(obj, NqOLAYM_SELECTOBJ, p3);
            return NqIntToWord(1);
        case NqOLAYM_GETFIRSTSELECTED: return n->selected;
        case NqVMODLAYERM_TOGGLEMULTIVIEW:
            n->multiview = !n->multiview;
            announce_one(obj, NqVMODLAYERA_MultiView, NqIntToWord(n->multiview));
            return NqIntToWord(1);
        default: break;
        }
    }
    return named_dispatch(cl, obj, method, p1, p2, p3, &vmodlayer_class, &vmodlayer_reg);
}

// Names the frame as changed but carries 0 as its value; the frame itself comes from reading
// CoordSys, which computes it afresh.
void announce_turn(NqOBJ *obj)
{
    NqTAG tags[] = {{NqVMODA_CoordSys, 0}, {NqTAG_END, 0}};
    announce(obj, tags);
}

// NqVMODM_ROTATE: the turn added; about the focal point the eye swings round it.
void *rotate(ViewModelData *d, NqOBJ *obj, const NqFLOAT *heading, const NqFLOAT *pitch, NqINT flags)
{
    // Either angle may be left out by passing NULL, which counts as no turn.
    const NqFLOAT dh = heading ? *heading : 0, dp = pitch ? *pitch : 0;
    // Refused before anything is changed: the angles accumulate, so a single NaN or infinity would
    // spoil every later frame.
    if (!isfinite(dh) || !isfinite(dp)) return NqIntToWord(0);
    const NqCOORDSYS before = camera_frame(d);
    // The focal point must be worked out from the old frame, before the angles change, because it
    // is the point that stays fixed.
    NqVECTOR focus = before.origin, step;
    VFAdd(&focus, VMul(&step, &before.norm, d->fdist));
    if (flags & NqVMODROTATE_CAMERA) {
        d->heading += dh;
        d->pitch += dp;
        // The eye is set back from the fixed focal point along the new line of sight. From the
        // defaults, a heading turn of -pi/2 keeps the focus (0,0,10), turns the norm to (-1,0,0)
        // and moves the eye to (10,0,10). With ABOUTVP the eye stays and the focal point moves
        // instead.
        if (!(flags & NqVMODROTATE_ABOUTVP)) {
            const NqCOORDSYS after = camera_frame(d);
            d->position = focus;
            VFSub(&d->position, VMul(&step, &after.norm, d->fdist));
        }
    }
    if ((flags & NqVMODROTATE_IPLANE) && d->keep_ip_orthogonal) {
        // Computed again here, because the camera branch may have changed both angles and
        // position. Without the CAMERA flag the plane is simply squared to the present view.
        const NqCOORDSYS after = camera_frame(d);
        NqVECTOR eye_focus = after.origin;
        VFAdd(&eye_focus, VMul(&step, &after.norm, d->fdist));
        d->ipcs.origin = eye_focus;
        d->ipcs.hor = after.hor;
        d->ipcs.vert = after.vert;
        d->ipcs.norm = after.norm;
        // Negating two axes keeps the frame's handedness. At the defaults hor (1,0,0) and norm
        // (0,0,1) become (-1,0,0) and (0,0,-1), whose hor x vert is still the norm.
        VNeg(&d->ipcs.norm);
        VNeg(&d->ipcs.hor); // hor x vert = norm, facing the viewer
    }
    announce_turn(obj);
    return NqIntToWord(1);
}

// The front, side and top views: the camera swung about its focal point to look along -norm,
// -hor or down the native frame (the opposite way when `opposite`).
void *standard_view(ViewModelData *d, NqOBJ *obj, int method, bool opposite)
{
    // Any lock refuses these views, before the state is touched.
    if (d->locking != NqVMLOCK_NONE) return NqIntToWord(0);
    const NqCOORDSYS before = camera_frame(d);
    NqVECTOR focus = before.origin, step;
    VFAdd(&focus, VMul(&step, &before.norm, d->fdist));
    d->bank = 0;
    d->pitch = 0;
    // From the defaults the focus is (0,0,10); the front view looks along (0,0,-1), so the eye
    // goes to (0,0,20).
    if (method == NqVMODM_FRONT) d->heading = opposite ? M_PI : 0;
    if (method == NqVMODM_SIDE) d->heading = opposite ? -M_PI / 2 : M_PI / 2;
    if (method == NqVMODM_TOP) {
        // Looking straight down leaves the heading to decide which way is up on the screen; 0
        // makes the camera's vert the native -norm.
        d->heading = 0;
        d->pitch = opposite ? M_PI / 2 : -M_PI / 2;
    }
    const NqCOORDSYS after = camera_frame(d);
    d->position = focus;
    VFSub(&d->position, VMul(&step, &after.norm, d->fdist));
    announce_turn(obj);
    return NqIntToWord(1);
}

// ---- the record: the model's, the view's settings of the table's saved rows, then the number of
// its canvas extensions and for each its class id and its object record ----

// Version 1 has the settings and the extensions; version 0 had no fields of its own.
constexpr int kViewModelVersion = 1;
// Bounds the count that vmodel_read accepts from a record.
constexpr NqLONG kMaxSavedExtensions = 64;

bool is_extension_class(NqLONG clid)
{
    for (NqINT c : extension_classes())
        if (c == clid) return true;
    return false;
}

// The way out of a failed read: gives back the references taken on the models loaded so far.
void release_models(const std::vector<NqOBJ *> &models)
{
    for (NqOBJ *m : models) NqSendMsgA(m, NqRM_UNREF, NULL);
}

void *vmodel_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    void *answer = NULL;
    // The table's part goes first; answer stays NULL when it could not be written, and then
    // nothing more is added.
    NqAttrHandle(cl, obj, NqRM_WRITE, p1, p2, tags, &vmodel_class, &answer);
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!answer || !file) return NULL;
    // Saving sends messages, so the loop runs over a copy instead of the shared map. Using find
    // keeps a save from adding an empty entry.
    std::vector<NqOBJ *> models;
    auto it = extension_models().find(obj);
    if (it != extension_models().end()) models = it->second;
    if (!NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord((intptr_t)models.size()))) return NULL;
    // Each class id precedes its object, so the reader can refuse a class before loading it. Two
    // extensions give: 2, id, object, id, object.
    for (NqOBJ *m : models)
        if (!NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(((NqOBJECT *)m)->clid)) ||
            !NqWordToInt(NqObjectSave(m, NqRA_FileObject, file, NqTAG_END)))
            return NULL;
    return answer;
}

// The extensions read replace the view model's own only when all of them were read. Only a
// class registered as a canvas extension is made from the record.
void *vmodel_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    void *answer = NULL;
    NqAttrHandle(cl, obj, NqRM_READ, p1, p2, tags, &vmodel_class, &answer);
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!answer || !file) return NULL;
    // An older record ends with the table's part. Reading a count here would consume data
    // belonging to whatever follows, so the present extensions are left alone.
    if (NqVersionForClid(NqCLID_VMODEL, tags) < 1) return answer;
    NqLONG count = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &count))
        NqFAIL(NULL, "nqvmodel: a record cut short before its canvas settings");
    // Checked before the loop, so a damaged count fails here and does not drive up to that many
    // loads.
    if (count < 0 || count > kMaxSavedExtensions || !NqFileHolds(file, count, 4))
        NqFAIL(NULL, "nqvmodel: a record with %d canvas settings is corrupt", (int)count);
    std::vector<NqOBJ *> models;
    for (NqLONG i = 0; i < count; i++) {
        NqLONG clid = 0;
        // A failed read of the id is not reported here; it leaves m NULL below and takes the same
        // exit as an object that cannot be loaded.
        const bool head = NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &clid) != NULL;
        bool twice = false;
        for (NqOBJ *m : models) twice = twice || ((NqOBJECT *)m)->clid == (NqCLID)clid;
        if (head && (!is_extension_class(clid) || twice)) {
            release_models(models);
            NqFAIL(NULL, "nqvmodel: canvas settings of class %ld, %s", (long)clid,
                   twice ? "given twice" : "which is no canvas extension of this host");
        }
        NqOBJ *m = head ? (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, file, NqTAG_END) : NULL;
        // The object must be of exactly the class its id announced. No reference has been taken
        // yet, so it is deleted, not released.
        if (m && ((NqOBJECT *)m)->clid != (NqCLID)clid) {
            NqObjectDelete(m);
            m = NULL;
        }
        if (!m) {
            release_models(models);
            NqFAIL(NULL, "nqvmodel: the view's canvas settings %d of %d cannot be read", (int)i + 1, (int)count);
        }
        NqSendMsgA(m, NqRM_REF, NULL);
        models.push_back(m);
    }
    // The old extensions are let go only now, when nothing can fail any more. An empty record
    // leaves the view model without an entry.
    drop_extensions(obj);
    if (!models.empty()) extension_models()[obj] = std::move(models);
    return answer;
}

void *vmodel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // READ and WRITE are caught before the attribute table, because the functions called here run
    // the table themselves and then handle the extensions.
    if ((NqOBJ *)cl != obj && method == NqRM_WRITE) return vmodel_write(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl != obj && method == NqRM_READ) return vmodel_read(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj && method == NqVMODCM_REGISTEREXTENSION) {
        const NqINT clid = NqWordToInt(p2);
        // Registering a class again succeeds without a second entry, so the order of first
        // registration stands.
        for (NqINT c : extension_classes())
            if (c == clid) return NqIntToWord(1);
        extension_classes().push_back(clid);
        return NqIntToWord(1);
    }
    // Clears the list and goes on to named_dispatch, which frees the class registration.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) extension_classes().clear();
    if ((NqOBJ *)cl != obj) {
        ViewModelData *d = vdata(cl, obj);
        switch (method) {
        case NqVMODM_FINDEXTENSION: return find_extension(obj, NqWordToInt(p3));
        // The extensions are released while the view model still exists; the break then lets the
        // superclass delete it.
        case NqRM_DELETE: drop_extensions(obj); break;
        case NqVMODM_ROTATE: return rotate(d, obj, (const NqFLOAT *)p1, (const NqFLOAT *)p2, NqWordToInt(p3));
        case NqVMODM_RESET:
            // Back to the default direction, turning about the eye: position, focal distance and
            // angle of view are kept.
            d->heading = M_PI;
            d->pitch = 0;
            d->bank = 0;
            announce_turn(obj);
            return NqIntToWord(1);
        case NqVMODM_RECURSIONSTOP: {
            const NqINT by = NqWordToInt(p3);
            // Only the sign of the argument counts: 5 opens one bracket, not five. 0 just reads
            // the depth, and a close without an open leaves it at 0.
            if (by > 0) d->recursion++;
            if (by < 0 && d->recursion > 0) d->recursion--;
            return NqIntToWord(d->recursion);
        }
        case NqVMODM_TRACKOUT: return NqIntToWord(0);
        case NqVMODM_FITOBJECTS:
        case NqVMODM_SPACEFROMOBJECTS:
        case NqVMODM_SPACETOOBJECTS:
            // The full lock refuses all three methods, the direction lock only the two SPACE ones.
            if (d->locking == NqVMLOCK_ALL || (method != NqVMODM_FITOBJECTS && d->locking == NqVMLOCK_DIRECTION))
                return NqIntToWord(0);
            announce_turn(obj);
            return NqIntToWord(1);
        case NqVMODM_FRONT:
        case NqVMODM_SIDE:
        case NqVMODM_TOP: return standard_view(d, obj, method, p3 != NULL);
        default: break;
        }
    }
    return named_dispatch(cl, obj, method, p1, p2, p3, &vmodel_class, &vmodel_reg);
}

} // namespace

NqOBJ *NqViewModelCanvasExtension(NqOBJ *vmodel)
{
    // vmodel_reg.cl is NULL until the class is registered, and vdata below needs it.
    if (!vmodel || !vmodel_reg.cl || !NqObjectIsOfKind(vmodel, NqCLID_VMODEL)) return NULL;
    const NqINT canvas = vdata(vmodel_reg.cl, vmodel)->canvasclass;
    // Works on a copy, because find_extension creates objects and sends messages, and a class
    // registered meanwhile could reallocate the shared list.
    const std::vector<NqINT> classes = extension_classes();
    // Classes are tried in order of registration and the first extension that accepts the canvas
    // class wins. Those that refuse have been created all the same and stay with the view model.
    for (NqINT clid : classes) {
        NqOBJ *m = find_extension(vmodel, clid);
        if (m && NqSendMsgA3(m, 643001, NULL, NULL, NqIntToWord(canvas))) return m;
    }
    return NULL;
}

int NqRegisterViewModelLayerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_VMODLAYER, vmodlayer_dispatch, (int)sizeof(Named), "nqvmodlayer", "nqwin", NULL, 0, NULL,
        NULL};
    // The base class comes first, and a failure there stops the registration.
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &vmodlayer_reg);
}

int NqRegisterViewModelClass(NqAPP *app)
{
    // The version declared with the class. vmodel_read branches on the version of the record, so a
    // change of the record's layout needs both a higher number here and a matching branch there.
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(kViewModelVersion)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_VMODEL, vmodel_dispatch, (int)sizeof(ViewModelData), "nqvmodel", "nqwin", NULL, 0,
        tags,         NULL};
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &vmodel_reg);
}
