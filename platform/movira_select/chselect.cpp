// The selector interactor and the stock highlight callbacks.
#include "movira_select/chselect.h"

#include <new>

#include <functional>

#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwire/nqwire.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG selector_reg;

struct SelectorData {
    chrono::ChSelector *selector;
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
void snap_at(chrono::ChSelector *s, NqOBJ *obj, const NqVECTOR *point)
{
    if (!s) return;
    s->ResetSnapList();
    NqOBJ *layer = NULL, *camera = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqIAA_VCam, &camera, NqTAG_END);
    if (!layer || !camera || !point) return;
    std::vector<chrono::ChSnapRecord> found;
    NqSendMsgA(layer, NqOLAYM_LOCKSHARED, NULL);
    for (intptr_t i = 0;; i++) {
        NqOBJ *top = (NqOBJ *)NqSendMsgA3(layer, NqLLAYM_GETBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!top) break;
        if (s->ComputeSnap(top, camera, point) > 0)
            found.insert(found.end(), s->candidates.begin(), s->candidates.end());
    }
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    s->candidates = found;
    s->snap = found.empty() ? chrono::ChSnapRecord() : found.front();
}

// The selector the interactor's client configures: its own, read only.
const NqTAGNAME selector_attrs[] = {
    NqField("Selector", ChSELA_Selector, NqTID_OBJECT, NqIN(SelectorData, selector)).readonly().hidden(),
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
        if (method == NqRCM_FREECLASS) NqClassRegFree(&selector_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: {
        delete data_of(cl, obj)->selector;
        data_of(cl, obj)->selector = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case ChSELM_HILIGHT: return hilight(data_of(cl, obj)->selector, (chrono::ChSnapData *)p3);
    case NqIAM_MOVE:
    case NqIAM_ENTER: {
        void *answer_up = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        snap_at(data_of(cl, obj)->selector, obj, (const NqVECTOR *)p3);
        return answer_up;
    }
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

void ChSelector::ResetSnapList()
{
    candidates.clear();
    snap = ChSnapRecord();
}

int ChSelector::ComputeSnap(NqOBJ *root, NqOBJ *camera, const NqVECTOR *point)
{
    ResetSnapList();
    if (!root || !camera || !point) return 0;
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
    if (!candidates.empty()) snap = candidates.front();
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
