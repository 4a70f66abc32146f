// The selector interactor and the stock highlight callbacks.
#include "movira_select/chselect.h"

#include <math.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "nqia/nqintact.h"
#include "nqraytr/nqfrengine.h"
#include "nqwin/nqcamera.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqwire/nqwire.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"

namespace chrono {
void mark_world_stale(int id);
}

namespace {

NqCLASSREG selector_reg;

// The class method the render of a hit world asks before each primitive renders (the render
// filter): it notes where the primitive's surfaces begin.
constexpr int kNoteRender = 2233002;

struct SelectorData {
    chrono::ChSelector *selector;
    NqVECTOR point;     // the snapped point
    NqINT keep_snap;    // over empty space the last snap stays
    NqINT aligned_axes; // surface snaps' first axis along the view's horizontal
    NqINT have_snap;    // a snap met something since the interactor began
};

SelectorData *data_of(NqCLASS *cl, NqOBJ *obj) { return (SelectorData *)NqCL_IADDR(cl, obj); }

NqOBJ *hilight(chrono::ChSelector *s, chrono::ChSnapData *snap)
{
    if (!s) return NULL;
    s->highlighted = NULL;
    if (!snap) return NULL;
    if (s->hilight)
        s->hilight(snap, s);
    else
        chrono::stubCallbackHilight_Selectables(snap, s);
    return s->highlighted;
}

// A pointer move or click at p3 (absolute): the snap of what lies under it among the objects of
// the interactor's target layer (each top object with what it holds), seen through its camera.
void snap_at(SelectorData *d, NqOBJ *obj, const NqVECTOR *point)
{
    chrono::ChSelector *s = d->selector;
    if (!s) return;
    const chrono::ChSnapData before = s->data;
    const chrono::ChSnapRecord before_pick = s->snap;
    s->ResetSnapList();
    s->view_aligned_axes = d->aligned_axes != 0;
    NqOBJ *layer = NULL, *camera = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqIAA_VCam, &camera, NqTAG_END);
    if (!point) return;
    s->data.point = *point;
    if (layer && camera) {
        chrono::ChSnapData best;
        best.point = *point;
        std::vector<chrono::ChSnapRecord> found;
        NqSendMsgA(layer, NqOLAYM_LOCKSHARED, NULL);
        for (intptr_t i = 0;; i++) {
            NqOBJ *top = (NqOBJ *)NqSendMsgA3(layer, NqLLAYM_GETBYORDNUM, NULL, NULL, NqIntToWord(i));
            if (!top) break;
            if (s->ComputeSnap(top, camera, point) > 0) {
                found.insert(found.end(), s->candidates.begin(), s->candidates.end());
                if (!best.object || s->data.kind > best.kind ||
                    (s->data.kind == best.kind && s->data.depth < best.depth))
                    best = s->data;
            } else if (!best.kind && s->data.kind) {
                best = s->data; // the pointer's own point
            }
        }
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
        s->candidates = found;
        s->snap = found.empty() ? chrono::ChSnapRecord() : found.front();
        s->data = best;
    }
    const bool met = s->data.object != NULL || s->snap.hit;
    if (!met && d->keep_snap && d->have_snap) {
        s->data = before; // over empty space the last snap stays
        s->snap = before_pick;
        if (before_pick.hit) s->candidates.assign(1, before_pick);
    }
    if (met) d->have_snap = 1;
    d->point = s->data.point;
    if (s->data.object) hilight(s, &s->data);
}

// The scene size of one screen unit (a tenth of a pixel) of the camera's view, at its plane.
void size_factor(NqOBJ *camera, double *factor)
{
    if (!camera || !factor) return;
    NqINT width = 0, projection = NqVCP_ORTHOGRAPHIC;
    NqFLOAT scale = 0;
    NqGetAttrs(camera, NqVCA_Width, &width, NqVCA_Projection, &projection, NqVCA_Scale, &scale, NqTAG_END);
    if (width <= 0 || !(scale > 0) || !isfinite(scale)) return;
    // Orthographic: the view is `scale` wide; perspective: 90 degrees wide at `scale` from the eye.
    const double view_width = projection == NqVCP_PERSPECTIVE ? 2 * scale : scale;
    *factor = view_width / width / 10;
}

// The selector the interactor's client configures, its own, and its snap.
const NqTAGNAME selector_attrs[] = {
    NqField("Selector", ChSELA_Selector, NqTID_OBJECT, NqIN(SelectorData, selector)).readonly().hidden(),
    NqField("SnapPoint", ChSELA_SnapPoint, NqTID_VECTOR, NqIN(SelectorData, point)).readonly().hidden(),
    NqField("KeepSnap", ChSELA_KeepSnap, NqTID_BOOLEAN, NqIN(SelectorData, keep_snap)).hidden(),
    NqField("ViewAlignedAxes", ChSELA_ViewAlignedAxes, NqTID_BOOLEAN, NqIN(SelectorData, aligned_axes)).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS selector_class = {selector_attrs, nullptr, "Selector", nullptr, nullptr, nullptr};

// A new interactor, or a copy, with a selector of its own (a copy's like the original's).
NqOBJ *with_selector(NqCLASS *cl, NqOBJ *o, const chrono::ChSelector *like)
{
    if (!o) return NULL;
    SelectorData *d = data_of(cl, o);
    d->selector = like ? new (std::nothrow) chrono::ChSelector(*like) : new (std::nothrow) chrono::ChSelector();
    if (!d->selector) {
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

// Notes a primitive that is about to render into the hit world being built.
bool note_render(NqOBJ *prim);

void *selector_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE:
        return with_selector(cl, (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &selector_class), NULL);
    case NqRM_COPY: {
        const chrono::ChSelector *like = data_of(cl, obj)->selector;
        return with_selector(cl, (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &selector_class), like);
    }
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &selector_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == kNoteRender) return note_render((NqOBJ *)p1) ? (void *)1 : NULL;
        // A change of what a hit world was made of (p2 the world's number).
        if (method == NqRM_UPDATE) {
            chrono::mark_world_stale((int)NqWordToInt(p2));
            return NULL;
        }
        if (method == NqRCM_FREECLASS) NqClassRegFree(&selector_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    SelectorData *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: {
        delete d->selector;
        d->selector = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case ChSELM_HILIGHT: return hilight(d->selector, (chrono::ChSnapData *)p3);
    case ChSELM_SIZEFACTOR: {
        if (!p3) return NULL;
        NqOBJ *camera = NULL;
        NqGetAttrs(obj, NqIAA_VCam, &camera, NqTAG_END);
        size_factor(camera, (double *)p3);
        return (void *)1;
    }
    case NqIAM_MOVE: {
        void *answer_up = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        snap_at(d, obj, (const NqVECTOR *)p3);
        return answer_up;
    }
    case NqIAM_ENTER:
    case NqIAM_SNAPENTER: {
        void *answer_up = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        snap_at(d, obj, (const NqVECTOR *)p3);
        // What the click makes changes the scene: the next snap sees it.
        if (d->selector) d->selector->ForgetScene();
        return answer_up;
    }
    case NqIAM_ACCEPT:
    case NqIAM_UNDO:
    case NqIAM_CANCEL:
    case NqIAM_REFRESH:
        if (d->selector) d->selector->ForgetScene();
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

namespace chrono {

int stubCallbackHilight_Selectables(ChSnapData *snap, ChSelector *selector)
{
    if (!selector) return 0;
    selector->highlighted = snap && snap->object && NqObjectIsLive(snap->object) ? snap->object : NULL;
    return selector->highlighted != NULL;
}

int stubCallbackHilight_Class(ChSnapData *snap, ChSelector *selector, NqCLID clid)
{
    (void)snap;
    if (!selector) return 0;
    NqOBJ *o = selector->highlighted;
    // The object itself or the nearest enclosing object of the class (a shape inside a body).
    for (int depth = 0; o && depth < 10000 && !NqObjectIsOfKind(o, clid); depth++) {
        NqOBJ *parent = NULL;
        NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
        o = parent;
    }
    selector->highlighted = o;
    return o != NULL;
}

namespace {

// The solid shapes' wire (2299): the hit tests of one face mesh or edge polyline and their counts.
constexpr NqCLID kShapeClass = 2297;
constexpr int kHitFace = 2299001, kHitEdge = 2299003;
constexpr NqINT kFaceCount = 2299501, kEdgeCount = 2299502;
struct WireHit {
    int32_t index;
    NqVECTOR *point;
    NqOBJ *camera;
    NqVECTOR *hit;
};

// Depth first from obj (itself first) until `visit` answers false.
bool walk(NqOBJ *obj, const std::function<bool(NqOBJ *)> &visit)
{
    if (!obj) return true;
    if (!visit(obj)) return false;
    if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return true;
    for (intptr_t i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!c) return true;
        if (!walk(c, visit)) return false;
    }
}

bool passes(const ChSelector &s, NqOBJ *obj)
{
    if (!s.object_filter.empty()) {
        bool listed = false;
        for (NqOBJ *o : s.object_filter) listed = listed || o == obj;
        if (!listed) return false;
    }
    if (s.class_filter.empty()) return true;
    for (int32_t c : s.class_filter)
        if (NqObjectIsOfKind(obj, (NqCLID)c)) return true;
    return false;
}

// The wire a shape object draws with: the one it keeps, else a new one made for the test.
struct ShapeWire {
    NqOBJ *wire = nullptr;
    bool made = false;
    explicit ShapeWire(NqOBJ *shape)
    {
        NqGetAttrs(shape, NqPRIMA_WireObject, &wire, NqTAG_END);
        if (!wire) {
            wire = (NqOBJ *)NqSendMsgA3(shape, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
            made = wire != nullptr;
            if (wire) NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL);
        }
    }
    ~ShapeWire()
    {
        if (made) NqObjectDelete(wire);
    }
    ShapeWire(const ShapeWire &) = delete;
    ShapeWire &operator=(const ShapeWire &) = delete;
};

// The first element of the shape under the point (1-based), 0 for none.
int element_hit(NqOBJ *wire, bool faces, NqOBJ *camera, const NqVECTOR *point)
{
    NqINT count = 0;
    NqGetAttrs(wire, faces ? kFaceCount : kEdgeCount, &count, NqTAG_END);
    for (NqINT i = 1; i <= count; i++) {
        NqVECTOR p = *point, at = {0, 0, 0};
        WireHit h = {i, &p, camera, &at};
        if (NqSendMsgA3(wire, faces ? kHitFace : kHitEdge, NULL, NULL, &h)) return (int)i;
    }
    return 0;
}

} // namespace

// The hit geometry of the roots snapped in: one ray-engine world per root, with the object
// each range of its surfaces came from and the frames of its levels. The world watches what it
// was made of (the root, each primitive that rendered and each level: a change anywhere below
// announces itself on one of them, a child added or taken out on its level) and is stale from
// the first change, wherever it was made; it holds them, so that none it hands out is gone.
struct ChSnapWorld {
    NqOBJ *engine = nullptr;
    std::vector<std::pair<NqINT, NqOBJ *>> firsts; // (first surface, the primitive that rendered it)
    struct Frame {
        NqOBJ *level;
        NqVECTOR origin, axis[3];
    };
    std::vector<Frame> frames;
    int id = 0;
    std::atomic<bool> stale{false};
    std::vector<std::unique_ptr<NqKEPTHOLD>> watched; // [0] the root
    ~ChSnapWorld();
    ChSnapWorld();
    ChSnapWorld(const ChSnapWorld &) = delete;
    ChSnapWorld &operator=(const ChSnapWorld &) = delete;
    // The primitive whose surface `surface` is (NULL: none).
    NqOBJ *owner(NqINT surface) const
    {
        if (surface < 0) return nullptr;
        // The last primitive whose first surface is not beyond `surface` (firsts rise).
        auto after = std::upper_bound(firsts.begin(), firsts.end(), surface,
                                      [](NqINT s, const std::pair<NqINT, NqOBJ *> &f) { return s < f.first; });
        return after == firsts.begin() ? nullptr : (after - 1)->second;
    }
    // The world hears of `obj`'s changes.
    void watch(NqOBJ *obj);
    // Still the geometry of `root`: nothing it was made of changed or went.
    bool current(NqOBJ *root) const
    {
        return !stale.load() && !watched.empty() && NqHoldLive(watched[0].get()) == root;
    }
};

class ChSnapWorlds {
  public:
    std::vector<std::pair<NqOBJ *, std::unique_ptr<ChSnapWorld>>> worlds;
    ChSnapWorld *of(NqOBJ *root);
    static ChSnapWorld *being_built;
};
ChSnapWorld *ChSnapWorlds::being_built = nullptr;

namespace {

// The worlds alive by their number, the model identifier of their watching: a change told to
// the selector class marks the world of its number stale (from any thread).
std::mutex worlds_lock;
std::unordered_map<int, ChSnapWorld *> live_worlds;
int last_world_id = 0;

NqOBJ *watcher() { return (NqOBJ *)NqClassFind(ChCLID_SELECTOR); }

} // namespace

void mark_world_stale(int id)
{
    std::lock_guard<std::mutex> lock(worlds_lock);
    auto it = live_worlds.find(id);
    if (it != live_worlds.end()) it->second->stale = true;
}

ChSnapWorld::ChSnapWorld()
{
    std::lock_guard<std::mutex> lock(worlds_lock);
    do id = ++last_world_id > 0 ? last_world_id : (last_world_id = 1);
    while (live_worlds.count(id));
    live_worlds[id] = this;
}

ChSnapWorld::~ChSnapWorld()
{
    {
        std::lock_guard<std::mutex> lock(worlds_lock);
        live_worlds.erase(id);
    }
    NqOBJ *w = watcher();
    for (auto &h : watched) {
        if (NqOBJ *o = (NqOBJ *)NqHoldLive(h.get()))
            if (w) NqSendMsgA3(o, NqMM_REMOVEDEPENDENT, NULL, NULL, w);
        NqHoldDrop(h.get());
    }
    if (engine) NqObjectDelete(engine);
}

void ChSnapWorld::watch(NqOBJ *obj)
{
    NqOBJ *w = watcher();
    if (!obj) return;
    std::unique_ptr<NqKEPTHOLD> h(new (std::nothrow) NqKEPTHOLD());
    if (!h) {
        stale = true;
        return;
    }
    NqHoldKeep(h.get(), obj);
    if (w && NqObjectIsOfKind(obj, NqCLID_MODEL))
        NqSendMsgA3(obj, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOREF | NqMF_NOGUI), NqIntToWord(id), w);
    watched.push_back(std::move(h));
}

namespace {

// The frame of an object: its absolute origin and orthonormal axes (X kept, Y made
// perpendicular in the X-Y plane; axes too short fall back to the absolute ones).
void frame_of(NqOBJ *obj, NqVECTOR *origin, NqVECTOR axis[3])
{
    NqMATRIX m;
    *origin = NqVECTOR{0, 0, 0};
    axis[0] = NqVECTOR{1, 0, 0};
    axis[1] = NqVECTOR{0, 1, 0};
    axis[2] = NqVECTOR{0, 0, 1};
    if (!NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m)) return;
    NqMxFTransform(origin, m);
    NqVECTOR x = {1, 0, 0}, y = {0, 1, 0};
    NqMxFTransformL(&x, m);
    NqMxFTransformL(&y, m);
    NqVECTOR z;
    VCross(&z, &x, &y);
    if (!(VLen(&x) > 1e-20) || !(VLen(&z) > 1e-20)) return;
    VNorm(&x);
    VNorm(&z);
    VCross(&y, &z, &x);
    axis[0] = x;
    axis[1] = y;
    axis[2] = z;
}

// A right-handed frame whose third axis is n (unit): the first axis is `hint` laid into the
// plane across n, or, when it lies along n, the absolute axis most across n.
void frame_across(const NqVECTOR &n, const NqVECTOR *hint, NqVECTOR axis[3])
{
    NqVECTOR x = {0, 0, 0};
    if (hint) {
        NqVECTOR along;
        VMul(&along, &n, PMul(hint, &n));
        VSub(&x, &along, hint); // hint - along
    }
    if (!(VLen(&x) > 1e-9)) {
        const NqVECTOR absolute[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        int best = 0;
        for (int i = 1; i < 3; i++)
            if (fabs(PMul(&absolute[i], &n)) < fabs(PMul(&absolute[best], &n))) best = i;
        NqVECTOR along;
        VMul(&along, &n, PMul(&absolute[best], &n));
        VSub(&x, &along, &absolute[best]);
    }
    VNorm(&x);
    axis[2] = n;
    axis[0] = x;
    VCross(&axis[1], &n, &x);
}

struct ViewRay {
    NqCOORDSYS view = {};
    NqVECTOR eye = {0, 0, 0}, dir = {0, 0, -1};
    bool ok = false;
    ViewRay(NqOBJ *camera, const NqVECTOR &point)
    {
        view.norm = NqVECTOR{0, 1, 0};
        NqINT projection = NqVCP_ORTHOGRAPHIC;
        NqFLOAT scale = 0;
        NqGetAttrs(camera, NqVCA_CoordSys, &view, NqVCA_Projection, &projection, NqVCA_Scale, &scale, NqTAG_END);
        NqVECTOR step;
        if (projection == NqVCP_PERSPECTIVE) {
            eye = view.origin;
            VFAdd(&eye, VMul(&step, &view.norm, scale));
            VSub(&dir, &eye, &point);
        } else {
            dir = view.norm;
            VNeg(&dir);
            eye = point;
            VFAdd(&eye, VMul(&step, &dir, -kReach));
        }
        ok = VLen(&dir) > 1e-20;
        if (ok) VNorm(&dir);
    }
    static constexpr double kReach = 1e6;
};

// The pixel of an absolute point in the camera's view; false behind the eye.
bool pixel_of(NqOBJ *camera, const NqVECTOR &p, double xy[2])
{
    NqVECTOR in = p, out = {0, 0, 0};
    NqVCAMMSG msg = {};
    msg.p3d = &in;
    msg.to3d = &out;
    msg.count = 1;
    if (!NqSendMsgA3(camera, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &msg)) return false;
    xy[0] = out.r;
    xy[1] = out.s;
    return true;
}

bool excluded(const ChSelector &s, NqOBJ *obj, NqOBJ *root)
{
    if (s.object_filter.empty()) return false;
    for (int depth = 0; obj && depth < 10000; depth++) {
        for (NqOBJ *o : s.object_filter)
            if (o == obj) return true;
        if (obj == root) return false;
        NqOBJ *parent = NULL;
        NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
        obj = parent;
    }
    return false;
}

bool of_listed_class(const ChSelector &s, NqOBJ *obj)
{
    if (s.class_filter.empty()) return true;
    for (int32_t c : s.class_filter)
        if (NqObjectIsOfKind(obj, (NqCLID)c)) return true;
    return false;
}

// What a hit on `obj` snaps as: obj, or its nearest enclosing object (up to root) of a listed
// class; NULL when there is none or it is excluded.
NqOBJ *snapped_as(const ChSelector &s, NqOBJ *obj, NqOBJ *root)
{
    if (!obj || excluded(s, obj, root)) return NULL;
    for (int depth = 0; obj && depth < 10000; depth++) {
        if (of_listed_class(s, obj)) return obj;
        if (obj == root) return NULL;
        NqOBJ *parent = NULL;
        NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
        obj = parent;
    }
    return NULL;
}

} // namespace

ChSnapWorld *ChSnapWorlds::of(NqOBJ *root)
{
    // A world that changed, or whose root went, is made again when it is snapped in.
    worlds.erase(std::remove_if(worlds.begin(), worlds.end(),
                                [](const std::pair<NqOBJ *, std::unique_ptr<ChSnapWorld>> &w) {
                                    return !w.second->current(w.first);
                                }),
                 worlds.end());
    for (auto &w : worlds)
        if (w.first == root) return w.second.get();
    std::unique_ptr<ChSnapWorld> w(new (std::nothrow) ChSnapWorld);
    if (!w) return nullptr;
    w->watch(root);
    // The surfaces: everything below root rendered into a ray engine of the world's own, each
    // primitive noted as it begins (the engine's surface count then is its first surface).
    if (NqClassFind(NqCLID_FRENGINE) && NqClassFind(ChCLID_SELECTOR))
        w->engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    if (w->engine) {
        NqSendMsgA3(w->engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
        being_built = w.get();
        NqSendMsg(root, NqPRIMM_RENDER, NqPRIMA_RenderEngine, w->engine, NqPRIMA_RenderFilter,
                  (NqOBJ *)NqClassFind(ChCLID_SELECTOR), NqPRIMA_RenderFilterMth, NqIntToWord(kNoteRender), NqTAG_END);
        being_built = nullptr;
        NqSendMsgA3(w->engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
        NqSendMsgA3(w->engine, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);
    }
    // The frames: the levels below root.
    walk(root, [&](NqOBJ *obj) {
        if (obj != root && NqObjectIsOfKind(obj, NqCLID_LEVEL)) {
            ChSnapWorld::Frame f;
            f.level = obj;
            frame_of(obj, &f.origin, f.axis);
            w->frames.push_back(f);
            w->watch(obj);
        }
        return true;
    });
    for (const auto &f : w->firsts)
        if (f.second != root && !NqObjectIsOfKind(f.second, NqCLID_LEVEL)) w->watch(f.second);
    worlds.emplace_back(root, std::move(w));
    return worlds.back().second.get();
}

ChSelector::ChSelector() = default;

ChSelector::ChSelector(const ChSelector &o)
    : hilight(o.hilight), highlighted(o.highlighted), snapmode(o.snapmode), class_filter(o.class_filter),
      object_filter(o.object_filter), view_aligned_axes(o.view_aligned_axes), candidates(o.candidates), snap(o.snap),
      data(o.data)
{
    pick[0] = o.pick[0];
    pick[1] = o.pick[1];
}

ChSelector &ChSelector::operator=(const ChSelector &o)
{
    if (this == &o) return *this;
    ForgetScene();
    hilight = o.hilight;
    highlighted = o.highlighted;
    snapmode = o.snapmode;
    class_filter = o.class_filter;
    object_filter = o.object_filter;
    pick[0] = o.pick[0];
    pick[1] = o.pick[1];
    view_aligned_axes = o.view_aligned_axes;
    candidates = o.candidates;
    snap = o.snap;
    data = o.data;
    return *this;
}

ChSelector::~ChSelector() { ForgetScene(); }

void ChSelector::ForgetScene()
{
    delete worlds;
    worlds = nullptr;
}

void ChSelector::ResetSnapList()
{
    candidates.clear();
    snap = ChSnapRecord();
    data = ChSnapData();
}

namespace {

// The snap of a snap mode below root (the element picking left aside).
int snap_in_world(ChSelector &s, ChSnapWorld &w, NqOBJ *root, NqOBJ *camera, const NqVECTOR &point)
{
    ChSnapData &d = s.data;
    const ViewRay ray(camera, point);
    if (!ray.ok) return 0;
    // A frame whose origin lies near the pointer (in front of the eye), the nearest first.
    if (s.snapmode & ChSNAP_FRAMES) {
        double at[2];
        if (!w.frames.empty() && pixel_of(camera, point, at)) {
            const ChSnapWorld::Frame *best = nullptr;
            double best_d = ChSNAP_FRAMEPIXELS;
            for (const auto &f : w.frames) {
                double xy[2];
                if (!NqObjectIsLive(f.level) || excluded(s, f.level, root) || !of_listed_class(s, f.level) ||
                    !pixel_of(camera, f.origin, xy))
                    continue;
                const double dist = hypot(xy[0] - at[0], xy[1] - at[1]);
                if (dist <= best_d) {
                    best_d = dist;
                    best = &f;
                }
            }
            if (best) {
                d.kind = ChSNAP_FRAMES;
                d.object = best->level;
                d.point = best->origin;
                for (int i = 0; i < 3; i++) d.axis[i] = best->axis[i];
                NqVECTOR to;
                VSub(&to, &ray.eye, &best->origin);
                d.depth = PMul(&to, &ray.dir);
                return 1;
            }
        }
    }
    // The nearest surface whose object snaps; the ray goes on past the ones that do not.
    if ((s.snapmode & (ChSNAP_OBJECTS | ChSNAP_SURFACES)) && w.engine) {
        NqVECTOR from = ray.eye, dir = ray.dir;
        for (int tries = 0; tries < 64; tries++) {
            NqVECTOR hit;
            if (!NqSendMsgA3(w.engine, NqFRM_FINDHIT, &from, &dir, &hit)) break;
            NqINT surface = -1;
            NqGetAttrs(w.engine, NqFRA_HitSurface, &surface, NqTAG_END);
            NqOBJ *owner = w.owner(surface);
            NqOBJ *as = owner && NqObjectIsLive(owner) ? snapped_as(s, owner, root) : nullptr;
            if (as) {
                NqVECTOR to;
                VSub(&to, &ray.eye, &hit);
                d.object = as;
                d.point = hit;
                d.depth = PMul(&to, &ray.dir);
                if (s.snapmode & ChSNAP_SURFACES) {
                    NqVECTOR n = {0, 0, 1};
                    NqSendMsgA3(w.engine, NqFRM_EVALHITGEOMETRY, NULL, NULL, &n);
                    if (PMul(&n, &ray.dir) > 0) VNeg(&n); // towards the view
                    d.kind = ChSNAP_SURFACES;
                    frame_across(n, s.view_aligned_axes ? &ray.view.hor : nullptr, d.axis);
                } else {
                    NqVECTOR origin;
                    d.kind = ChSNAP_OBJECTS;
                    frame_of(as, &origin, d.axis);
                }
                return 1;
            }
            // Past this surface: a little beyond the hit.
            NqVECTOR step;
            from = hit;
            VFAdd(&from, VMul(&step, &dir, 1e-7 * (1 + VLen(&hit))));
        }
    }
    if (s.snapmode & ChSNAP_POINTER) {
        d.kind = ChSNAP_POINTER;
        d.object = nullptr;
        d.point = point;
        d.axis[0] = ray.view.hor;
        d.axis[1] = ray.view.vert;
        d.axis[2] = ray.view.norm;
    }
    return 0;
}

} // namespace

int ChSelector::ComputeSnap(NqOBJ *root, NqOBJ *camera, const NqVECTOR *point)
{
    ResetSnapList();
    if (point) data.point = *point;
    if (!root || !camera || !point) return 0;
    if (snapmode) {
        if (!worlds) worlds = new (std::nothrow) ChSnapWorlds;
        ChSnapWorld *w = worlds ? worlds->of(root) : nullptr;
        if (!w) return 0;
        const int met = snap_in_world(*this, *w, root, camera, *point);
        if (met) {
            snap.hit = 1;
            snap.kind = ChPICK_OBJECTS;
            snap.object = data.object;
            candidates.assign(1, snap);
        }
        return met;
    }
    const int32_t kind = pick[1];
    walk(root, [&](NqOBJ *obj) {
        if (!passes(*this, obj) || !NqClassFind(kShapeClass) || !NqObjectIsOfKind(obj, kShapeClass)) return true;
        ShapeWire w(obj);
        if (!w.wire) return true;
        const bool faces = kind != ChPICK_EDGES;
        const int element = element_hit(w.wire, faces, camera, point);
        if (!element) return true;
        ChSnapRecord r;
        r.hit = 1;
        r.kind = kind == ChPICK_EDGES || kind == ChPICK_FACES || kind == ChPICK_SHELLS ? kind : ChPICK_OBJECTS;
        r.object = obj;
        r.element = r.kind == ChPICK_OBJECTS ? 0 : element;
        candidates.push_back(r);
        return true;
    });
    if (!candidates.empty()) {
        snap = candidates.front();
        data.kind = ChSNAP_OBJECTS;
        data.object = snap.object;
    }
    return (int)candidates.size();
}

int ChSelector::CheckObjectStillExists(NqOBJ *root, NqOBJ *object)
{
    if (!root || !object) return 0;
    bool found = false;
    walk(root, [&](NqOBJ *o) {
        found = o == object;
        return !found;
    });
    return found ? 1 : 0;
}

} // namespace chrono

namespace {

bool note_render(NqOBJ *prim)
{
    chrono::ChSnapWorld *w = chrono::ChSnapWorlds::being_built;
    if (w && prim) {
        NqINT count = 0;
        NqGetAttrs(w->engine, NqFRA_SurfaceCount, &count, NqTAG_END);
        if (!w->firsts.empty() && w->firsts.back().first == count)
            w->firsts.back().second = prim; // the one before rendered nothing
        else
            w->firsts.emplace_back(count, prim);
    }
    return true;
}

} // namespace

int ChrRegisterSelectorInteractorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_INTACT,
                                   ChCLID_SELECTOR,
                                   selector_dispatch,
                                   (int)sizeof(SelectorData),
                                   "CHRselector",
                                   "movira_select",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // The interactor base is the host's: without it there is nothing to build on.
    return NqClassFind(NqCLID_INTACT) && NqClassRegister(app, &def, &selector_reg);
}
