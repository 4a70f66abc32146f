// What the solid tools' interactors share: layer, selection, selector and new shape objects.
#include "plugins/objects/quarnex/QRX3iaSupport.h"

#include "movira_select/chselect.h"
#include "nqia/nqia2p.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRX3utils.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"

namespace qrxia {

// Gathers the steps the solid tools' interactors repeat: reaching the layer and its selection,
// preparing the selector, confirming that a snapped object still exists, building shape objects
// and registering the classes. An interactor calls SetupSelector before a click and SnappedObject
// during it; the latter takes no lock, so callers hold the layer's. Missing layers, selectors and
// objects come back as NULL or an empty list, which callers test for.
NqOBJ *LayerOf(NqOBJ *ia)
{
    NqOBJ *layer = NULL;
    if (ia) NqGetAttrs(ia, NqIAA_Layer, &layer, NqTAG_END);
    return layer;
}

std::vector<NqOBJ *> Selected(NqOBJ *layer)
{
    std::vector<NqOBJ *> out;
    NqOBJ *list = NULL;
    if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return out;
    // The list is copied under a shared lock, so callers can walk the result while changing the
    // selection. The pointers in it do not keep the objects alive.
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    // The list ends in a marker node without a successor, so testing n->next stops before it is
    // read as an entry. Entries without an object are skipped.
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next)
        if (NqOBJ *o = ((NqSELECTED *)n)->object) out.push_back(o);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return out;
}

chrono::ChSelector *SelectorOf(NqOBJ *ia)
{
    chrono::ChSelector *selector = nullptr;
    if (ia && NqObjectIsOfKind(ia, ChCLID_SELECTOR)) NqGetAttrs(ia, ChSELA_Selector, &selector, NqTAG_END);
    return selector;
}

void SetupSelector(NqOBJ *ia, int32_t first, int32_t second)
{
    chrono::ChSelector *s = SelectorOf(ia);
    if (!s) return;
    s->pick[0] = first;
    s->pick[1] = second;
    // Snaps gathered under the old pick words would no longer fit the new ones.
    s->ResetSnapList();
    s->class_filter.assign(1, (int32_t)QRX3CLID_SHAPE);
    // A caller that wants to restrict picking to one object has to set this filter after the call,
    // as update_status does.
    s->object_filter.clear();
    s->hilight = nullptr;
}

NqOBJ *SnappedObject(NqOBJ *ia, NqOBJ *layer)
{
    chrono::ChSelector *s = SelectorOf(ia);
    if (!s || !layer || !s->Snap()->hit || !s->Snap()->object) return NULL;
    NqOBJ *hit = s->Snap()->object;
    // The snap may be older than the last change to the layer, so its pointer is returned only if
    // a top-level object, or something below it, still proves to be it. The walk ends at the first
    // ordinal without an object.
    for (intptr_t i = 0;; i++) {
        NqOBJ *top = (NqOBJ *)NqSendMsgA3(layer, NqLLAYM_GETBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!top) return NULL;
        if (s->CheckObjectStillExists(top, hit)) return hit;
    }
}

NqOBJ *FindTagged(NqOBJ *layer, NqINT tag, NqINT value)
{
    if (!layer) return NULL;
    for (intptr_t i = 0;; i++) {
        NqOBJ *top = (NqOBJ *)NqSendMsgA3(layer, NqLLAYM_GETBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!top) return NULL;
        if (NqOBJ *found = QrxFindByNqTag(top, tag, value)) return found;
    }
}

NqOBJ *NewShapeObject(const TopoDS_Shape &shape, void (*adjust)(QrxShape *record, void *data), void *data)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
    QrxShape *record = o ? QrxSpaces::ShapeOf(o) : nullptr;
    if (!record) {
        if (o) NqObjectDelete(o);
        return NULL;
    }
    *record->shape = shape;
    // The order matters to callers: adjust sees the synchronised and normalised record, and what
    // it sets, such as the deflections, is in place when UpdateAll runs. The finished object is in
    // no layer yet; inserting it is left to the caller.
    QrxSpaces::Sync_TopoDS_2_NqDobj(o);
    QrxSpaces::Normalize_TopoDS(o);
    if (adjust) adjust(record, data);
    record->UpdateAll();
    return o;
}

// Fits the adjust parameter of NewShapeObject; data must point to a Deflections.
void TakeDeflections(QrxShape *record, void *data)
{
    const Deflections *d = (const Deflections *)data;
    record->convert.DeflectionEdge = d->edge;
    record->convert.DeflectionFace = d->face;
}

void *Status(NqOBJ *ia, const char *ready, const char *select)
{
    NqOBJ *layer = LayerOf(ia);
    if (layer) NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)(Selected(layer).empty() ? select : ready));
    return NqIntToWord(1);
}

void *ClickSelects(NqCLASS *cl, NqOBJ *ia, void *p3)
{
    if (!NqDoSuperA3(cl, ia, NqIAM_ENTER, NULL, NULL, p3)) return NULL;
    if (NqOBJ *layer = LayerOf(ia)) {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqOBJ *hit = SnappedObject(ia, layer);
        if (hit && NqObjectIsOfKind(hit, QRX3CLID_SHAPE)) NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, hit);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
    NqSendMsg(ia, NqMM_CHANGED, NqIAM_ENTER, NULL, NqTAG_END);
    return NqIntToWord(1);
}

// Returns 1 with the answer filled in when the method was dealt with. On 0 the answer is untouched
// and the caller must go on dispatching. With move_up false, pointer moves are answered without
// reaching the superclass.
int PassOn(NqCLASS *cl, NqOBJ *ia, int method, void *p1, void *p2, void *p3, bool move_up, void **answer)
{
    switch (method) {
    case NqIAM_MOVE:
        if (move_up) NqDoSuperA3(cl, ia, method, NULL, NULL, p3);
        *answer = NqIntToWord(1);
        return 1;
    case NqIAM_CANCEL:
    case NqIAM_REFRESH: *answer = NqDoSuperA3(cl, ia, method, NULL, NULL, p3); return 1;
    case NqIAM_UNDO:
        NqDoSuperA3(cl, ia, method, p1, p2, p3);
        NqSendMsg(ia, NqMM_CHANGED, NqIAM_UNDO, NULL, NqTAG_END);
        *answer = NqIntToWord(1);
        return 1;
    default: return 0;
    }
}

int RegisterSelectorSubclass(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg)
{
    // A repeated call succeeds without registering again. The superclasses have to be registered
    // before the class derived from them.
    if (reg->cl) return 1;
    if (!NqRegisterIa2PClass(app) || !ChrRegisterSelectorInteractorClass(app)) return 0;
    return NqClassRegister(app, &def, reg) ? 1 : 0;
}

} // namespace qrxia
