// The fillet (2451), chamfer (2454) and thicken (2457) interactors: edges or faces of one shape
// object picked, then its B-rep replaced in place in one undo step.
#include "plugins/objects/quarnex/QRX3modifyInts.h"

#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include "movira_select/chselect.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3iaSupport.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"

namespace {

// Rounds or bevels picked edges, or hollows a solid at picked faces, replacing the shape inside
// its own object. The three tools run through one dispatch and differ only in their Kind. Work has
// two phases: update_status makes a selected shape the target, marks it and narrows the selector
// to it; each further click in enter then toggles an edge or face. Accept runs the operation on
// the toggled parts and clears the mark. The target is found again by its mark each time, not kept
// as a pointer.
struct Data {
    NqINT mode;
    NqFLOAT value;
    // Written by update_status alone; enter reads it to tell a click that chooses the shape from
    // one that picks a part of it.
    NqINT picked; // 1 while a target is chosen
};

// The value serves as radius, size or offset depending on the tool, so all three start at 3.0.
const Data defaults = {0, 3.0, 0};

// What tells the three apart.
struct Kind {
    const char *name;        // class name, and the position of its messages
    const char *object_name; // NqRA_Name at creation
    // Attribute on the shape object, 1 on the target and 0 once picking is reset. Each tool names
    // its own, and target_of searches by it.
    NqINT mark;              // the target mark
    int32_t pick;            // the selector's pick word for sub-entities
    // Message sent to the target with the element number of the hit; the selected flags in its
    // wireframe record are what the operations read later.
    int toggle;              // the shape object's toggle
    const char *ready;       // status with a target
    const NqATTRCLASS *attrs;
    NqCLASSREG *reg;
    // The operation on `shape` with the picked sub-shapes of `record`: true with the result.
    bool (*operate)(const Kind &k, QrxShape *record, NqFLOAT value, TopoDS_Shape &result);
};

void info(const Kind &k, int line, const char *text)
{
    NqInfoPos(k.name, line);
    Nq_Info("%s", text);
}

bool fillet(const Kind &k, QrxShape *record, NqFLOAT radius, TopoDS_Shape &result)
{
    try {
        // The rational form gives the fillet a circular cross-section.
        BRepFilletAPI_MakeFillet op(*record->shape, ChFi3d_Rational);
        for (const auto &e : record->wireframes->edges) {
            if (!e->selected) continue;
            // A null edge is reported and skipped, and the remaining edges are still rounded.
            if (e->edge.IsNull())
                info(k, __LINE__, "Null edge ?! This cannot be edge for a fillet.");
            else
                op.Add(radius, e->edge);
        }
        op.Build();
        if (!op.IsDone()) {
            info(k, __LINE__, "Fillet cannot be created. (Too large radius? Degenerate geometry?)");
            return false;
        }
        // The result is assigned only after success; on false the caller leaves the old shape
        // alone.
        result = op.Shape();
        return true;
    } catch (const Standard_Failure &failure) {
        NqInfoPos(k.name, __LINE__);
        // An edge that does not fit the shape makes the library throw, so the type of the
        // exception is added to the message.
        Nq_Info("Fillet cannot be created. (Not a valid edge?) %s", failure.DynamicType()->Name());
        return false;
    }
}

bool chamfer(const Kind &k, QrxShape *record, NqFLOAT size, TopoDS_Shape &result)
{
    try {
        const TopoDS_Shape &shape = *record->shape;
        BRepFilletAPI_MakeChamfer op(shape);
        TopTools_IndexedDataMapOfShapeListOfShape faces_of;
        // Maps each edge to the faces that meet in it, because the two-distance form of Add needs
        // a reference face beside the edge.
        TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, faces_of);
        for (const auto &e : record->wireframes->edges) {
            if (!e->selected) continue;
            if (e->edge.IsNull()) {
                info(k, __LINE__, "Null edge ?! This cannot be edge for a chamfer.");
                continue;
            }
            // The lookup ignores orientation. It gives NULL for an edge that is not part of the
            // shape.
            const TopTools_ListOfShape *faces = faces_of.Seek(e->edge);
            if (!faces || faces->IsEmpty()) {
                info(k, __LINE__, "Chamfer cannot be created. (This edge has no connected faces)");
                continue;
            }
            // The reference face tells which side the first distance belongs to. Both distances
            // are equal, so either neighbour would do: a size of 2 cuts back 2 on each side.
            op.Add(size, size, e->edge, TopoDS::Face(faces->First()));
        }
        op.Build();
        if (!op.IsDone()) {
            info(k, __LINE__, "Chamfer cannot be created. (Too large chamfer size? Degenerate geometry?)");
            return false;
        }
        result = op.Shape();
        return true;
    } catch (const Standard_Failure &) {
        info(k, __LINE__, "Chamfer cannot be created. (Not a valid edge?)");
        return false;
    }
}

bool thicken(const Kind &k, QrxShape *record, NqFLOAT offset, TopoDS_Shape &result)
{
    try {
        // These faces are taken away and leave the solid open there; the remaining ones get the
        // wall.
        TopTools_ListOfShape closing;
        for (const auto &f : record->wireframes->faces) {
            if (!f->selected) continue;
            if (f->face.IsNull())
                info(k, __LINE__, "Null face ?! This cannot be a face for operation.");
            else
                closing.Append(f->face);
        }
        BRepOffsetAPI_MakeThickSolid op;
        // A positive offset builds the wall outwards and a negative one inwards. The tolerance is
        // 1e-05, gaps between neighbouring offset faces are closed with arcs, and the intersection
        // options stay off.
        op.MakeThickSolidByJoin(*record->shape, closing, offset, 1e-05, BRepOffset_Skin, Standard_False, Standard_False,
                                GeomAbs_Arc, Standard_False);
        if (!op.IsDone()) {
            info(k, __LINE__, "Thick shell cannot be created. (Too large thickness?)");
            return false;
        }
        result = op.Shape();
        return true;
    } catch (const Standard_Failure &failure) {
        NqInfoPos(k.name, __LINE__);
        Nq_Info("Thick shell cannot be created. (Not valid geometry?) %s", failure.DynamicType()->Name());
        return false;
    }
}

// This table and the two after it expose the same value field under different names and tags,
// which lets accept read it without knowing the tool.
const NqTAGNAME fillet_attrs[] = {
    NqField("Radius", QRX3FILLETIA_Radius, NqTID_FLOAT, NqIN(Data, value)).unit("mm"),
    NqField("Mode", QRX3FILLETIA_Mode, NqTID_INTEGER, NqIN(Data, mode)),
    NqTAGNAME{},
};
const NqTAGNAME chamfer_attrs[] = {
    NqField("Size", QRX3CHAMFERIA_Size, NqTID_FLOAT, NqIN(Data, value)).unit("mm"),
    NqField("Mode", QRX3CHAMFERIA_Mode, NqTID_INTEGER, NqIN(Data, mode)),
    NqTAGNAME{},
};
const NqTAGNAME thicken_attrs[] = {
    NqField("Offset", QRX3THICKENIA_Offset, NqTID_FLOAT, NqIN(Data, value)).unit("mm"),
    NqField("Mode", QRX3THICKENIA_Mode, NqTID_INTEGER, NqIN(Data, mode)),
    NqTAGNAME{},
};
const NqATTRCLASS fillet_class = {fillet_attrs, &defaults, "QRX3filletInt", nullptr, nullptr, nullptr};
const NqATTRCLASS chamfer_class = {chamfer_attrs, &defaults, "QRX3chamferInt", nullptr, nullptr, nullptr};
const NqATTRCLASS thicken_class = {thicken_attrs, &defaults, "QRX3thickenInt", nullptr, nullptr, nullptr};
NqCLASSREG fillet_reg, chamfer_reg, thicken_reg;

const Kind fillet_kind = {"QRX3filletInt",
                          "fillet",
                          (NqINT)QRX3FILLETIA_TargetMark,
                          chrono::ChPICK_EDGES,
                          QRX3SHAPEM_TOGGLEEDGE,
                          "Select edges in Quarnex shape. When clicking 'Accept', a rounding (fillet) will be done.",
                          &fillet_class,
                          &fillet_reg,
                          fillet};
const Kind chamfer_kind = {"QRX3chamferInt",
                           "chamfer",
                           (NqINT)QRX3CHAMFERIA_TargetMark,
                           chrono::ChPICK_EDGES,
                           QRX3SHAPEM_TOGGLEEDGE,
                           "Select edges in Quarnex shape. When clicking 'Accept', a chamfer will be done.",
                           &chamfer_class,
                           &chamfer_reg,
                           chamfer};
const Kind thicken_kind = {"QRX3thickenInt",
                           "thicken",
                           (NqINT)QRX3THICKENIA_TargetMark,
                           chrono::ChPICK_FACES,
                           QRX3SHAPEM_TOGGLEFACE,
                           "Select faces in Quarnex shape. When done, the surface of the solid (except the selected "
                           "faces) will be made thick.",
                           &thicken_class,
                           &thicken_reg,
                           thicken};

const char *const kSelectText = "First of all, you must select a Quarnex shape.";

Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

// An object deleted in the meantime is simply not found, so there is no stale pointer to guard
// against.
NqOBJ *target_of(const Kind &k, NqOBJ *layer) { return qrxia::FindTagged(layer, k.mark, 1); }

void mark(const Kind &k, NqOBJ *shape, NqINT value) { NqSetAttrs(shape, k.mark, NqIntToWord(value), NqTAG_END); }

// Clears the target's picks and its mark.
void reset_picking(const Kind &k, NqOBJ *ia)
{
    // Takes the layer lock itself, so accept calls it after releasing its own. It does not touch
    // the picked flag; update_status clears that separately.
    NqOBJ *layer = qrxia::LayerOf(ia);
    if (!layer) return;
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    if (NqOBJ *target = target_of(k, layer)) {
        // The picks are cleared while the target can still be found; once the mark is 0, target_of
        // no longer returns it.
        NqSendMsgA(target, QRX3SHAPEM_RESETSELECTED, NULL);
        mark(k, target, 0);
    }
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
}

// The phase: the first selected shape object becomes the target, whose sub-entities are then
// picked; without one, whole shape objects are.
void *update_status(const Kind &k, NqCLASS *cl, NqOBJ *ia)
{
    NqOBJ *layer = qrxia::LayerOf(ia);
    if (!layer) return NqIntToWord(1);
    Data *d = data_of(cl, ia);
    // The old target loses its mark before a new one is chosen, otherwise two shapes could carry
    // it and target_of would return whichever comes first in the layer.
    reset_picking(k, ia);
    d->picked = 0;
    NqOBJ *found = NULL;
    // Selected objects of other classes are passed over: with a light, shape A and shape B
    // selected in that order, A becomes the target.
    for (NqOBJ *o : qrxia::Selected(layer))
        if (NqObjectIsOfKind(o, QRX3CLID_SHAPE)) {
            found = o;
            break;
        }
    if (!found) {
        NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)kSelectText);
        // Back to the first phase: whole objects are offered, and SetupSelector clears the filter
        // that tied picking to the previous target.
        qrxia::SetupSelector(ia, 0, chrono::ChPICK_OBJECTS);
        return NqIntToWord(1);
    }
    d->picked = 1;
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    mark(k, found, 1);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)k.ready);
    qrxia::SetupSelector(ia, 1, k.pick);
    // Has to follow SetupSelector, which empties this filter. Only parts of the target can be hit
    // from now on.
    if (chrono::ChSelector *s = qrxia::SelectorOf(ia)) s->object_filter.assign(1, found);
    return NqIntToWord(1);
}

void *enter(const Kind &k, NqCLASS *cl, NqOBJ *ia, void *p3)
{
    // The superclass handles the click first, and a NULL answer ends it before any lock is taken.
    if (!NqDoSuperA3(cl, ia, NqIAM_ENTER, NULL, NULL, p3)) return NULL;
    NqOBJ *layer = qrxia::LayerOf(ia), *interactive = NULL;
    NqGetAttrs(ia, NqIAA_InteractiveLayer, &interactive, NqTAG_END);
    if (layer) {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        if (interactive) NqSendMsgA(interactive, NqOLAYM_LOCKEXCLUSIVE, NULL);
        chrono::ChSelector *s = qrxia::SelectorOf(ia);
        NqOBJ *hit = qrxia::SnappedObject(ia, layer);
        if (hit && NqObjectIsOfKind(hit, QRX3CLID_SHAPE)) {
            // Without a target the click chooses one: the shape is selected and marked.
            if (!data_of(cl, ia)->picked) {
                NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, hit);
                mark(k, hit, 1);
            } else if (s->Snap()->kind == k.pick) {
                NqSendMsgA3(hit, k.toggle, NULL, NULL, NqIntToWord((NqINT)s->Snap()->element));
            }
        }
        if (interactive) NqSendMsgA(interactive, NqOLAYM_RELEASE, NULL);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
    NqSendMsg(ia, NqMM_CHANGED, NqIAM_ENTER, NULL, NqTAG_END);
    return NqIntToWord(1);
}

// The operation on the target, its result put in place of the old B-rep in one undo step: the
// target is written to before the change, so that the step keeps its whole state, and told of
// the change afterwards.
void *accept(const Kind &k, NqCLASS *cl, NqOBJ *ia)
{
    if (NqOBJ *layer = qrxia::LayerOf(ia)) {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        NqOBJ *target = target_of(k, layer);
        QrxShape *record = target ? QrxSpaces::ShapeOf(target) : nullptr;
        TopoDS_Shape result;
        // With no target, or when the operation fails, the shape stays as it was, but the undo
        // step is still closed and the lock released below.
        if (record && k.operate(k, record, data_of(cl, ia)->value, result)) {
            // The mark is already 1; setting it again is the write that precedes the change.
            mark(k, target, 1);
            // Fetched again after that write, so the new shape goes into the record the object
            // holds now.
            record = QrxSpaces::ShapeOf(target);
            *record->shape = result;
            // The record's derived data has to be brought up to date with the new B-rep before the
            // messages announce the change.
            record->UpdateAll();
            NqSendMsgA3(target, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
            NqSendMsg(target, NqMM_CHANGED, QRX3SHAPEA_Shape, record, NqTAG_END);
        }
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
    // Runs with the step closed and the layer released, so clearing the mark is not part of the
    // undo step. It also runs when the operation failed, and the picks then have to be made again.
    reset_picking(k, ia);
    return NqDoSuperA3(cl, ia, NqIAM_ACCEPT, NULL, NULL, NULL);
}

void *dispatch(const Kind &k, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)k.object_name}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, k.attrs);
        // A shape that is already selected when the tool starts becomes the target at once,
        // without a first click.
        if (o) NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    // Comes before the message goes any further, while the interactor still has its layer;
    // otherwise the shape would keep its mark and picks after the tool is gone. The class itself
    // has no target.
    if ((NqOBJ *)cl != obj && method == NqRM_DELETE) reset_picking(k, obj);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, k.attrs, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(k.reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_UPDATESTATUS: return update_status(k, cl, obj);
    case NqIAM_ENTER: return enter(k, cl, obj, p3);
    case NqIAM_ACCEPT: return accept(k, cl, obj);
    case NqIAM_CANCEL:
    // Cancel and undo drop the picks and then leave the switch, so that PassOn still forwards them
    // to the superclass.
    case NqIAM_UNDO: reset_picking(k, obj); break;
    default: break;
    }
    if (qrxia::PassOn(cl, obj, method, p1, p2, p3, true, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The dispatcher signature has no place for a Kind, so each tool needs a function of its own that
// supplies it.
void *fillet_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(fillet_kind, cl, obj, method, p1, p2, p3);
}
void *chamfer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(chamfer_kind, cl, obj, method, p1, p2, p3);
}
void *thicken_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(thicken_kind, cl, obj, method, p1, p2, p3);
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

// The class name comes from the Kind, so the registered class and its messages carry the same one.
// The three classes share one Data layout and therefore one instance size.
int register_kind(NqAPP *app, NqCLID clid, NqDISPATCHER proc, const Kind &k)
{
    const NqCLASSDEF def = {ChCLID_SELECTOR, clid, proc, (int)sizeof(Data), k.name,
                            "quarnex",       NULL, 0,    class_tags,        "Nordquil"};
    return qrxia::RegisterSelectorSubclass(app, def, k.reg);
}

} // namespace

int RegisterQrxFilletInteractorClass(NqAPP *app)
{
    return register_kind(app, QRX3CLID_FILLETINT, fillet_dispatch, fillet_kind);
}
int RegisterQrxChamferInteractorClass(NqAPP *app)
{
    return register_kind(app, QRX3CLID_CHAMFERINT, chamfer_dispatch, chamfer_kind);
}
int RegisterQrxThickenInteractorClass(NqAPP *app)
{
    return register_kind(app, QRX3CLID_THICKENINT, thicken_dispatch, thicken_kind);
}
