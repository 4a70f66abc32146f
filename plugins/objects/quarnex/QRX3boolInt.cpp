// The Boolean interactor (2358): Cut, Fuse, Common or Section of the first two selected shape
// objects as a new shape object, inserted (and the operands removed) in one undo step.
#include "plugins/objects/quarnex/QRX3boolInt.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <vector>

#include "nqia/nqia2p.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3iaSupport.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"

namespace {

const char *const kSource = "QRX3boolInt";

// The class registers sizeof(Data) as its instance size and bool_attrs reaches the fields by
// offset, so a new field needs its place in the defaults too.
struct Data {
    NqINT mode;
    NqINT leave_operands;
};

const Data defaults = {QRX3BOOL_FUSE, 0};

// The table sets no range on the mode: a value outside the four operations gets as far as operate,
// which answers it with 100.
const NqTAGNAME bool_attrs[] = {
    NqField("Mode", QRX3BOOLIA_Mode, NqTID_INTEGER, NqIN(Data, mode)),
    NqField("LeaveOperands", QRX3BOOLIA_LeaveOperands, NqTID_INTEGER, NqIN(Data, leave_operands)),
    NqTAGNAME{},
};
const NqATTRCLASS bool_class = {bool_attrs, &defaults, "QRX3boolInt", nullptr, nullptr, nullptr};
NqCLASSREG bool_reg;

// Valid for an instance only; a message to the class itself has no Data behind it, which is why
// bool_dispatch turns those away before its switch.
Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

// Cut, Fuse and Common share this check. The result is written only on success, so a failed
// operation leaves the caller's shape null.
template <class Operation>
int result_of(Operation &op, TopoDS_Shape &result)
{
    if (!op.IsDone() || op.HasErrors()) return 1;
    result = op.Shape();
    return 0;
}

// The operation of `mode` on a and b: 0 and the result, else its error code.
int operate(NqINT mode, const TopoDS_Shape &a, const TopoDS_Shape &b, TopoDS_Shape &result)
{
    // The order of a and b matters for Cut alone in what is kept: it takes b away from a, so a box
    // listed before a cylinder gives the box with a hole, and the other order gives what is left
    // of the cylinder.
    switch (mode) {
    case QRX3BOOL_CUT: {
        BRepAlgoAPI_Cut op(a, b);
        return result_of(op, result);
    }
    case QRX3BOOL_FUSE: {
        BRepAlgoAPI_Fuse op(a, b);
        return result_of(op, result);
    }
    case QRX3BOOL_COMMON: {
        BRepAlgoAPI_Common op(a, b);
        return result_of(op, result);
    }
    case QRX3BOOL_SECTION: {
        // Standard_True makes the constructor run the operation at once, so IsDone can be asked
        // without a separate Build.
        BRepAlgoAPI_Section op(a, b, Standard_True);
        if (!op.IsDone()) return 1;
        result = op.Shape();
        return 0;
    }
    default: return 100;
    }
}

// Under the layer's exclusive lock: the operation on the two shape objects, its result
// inserted and the operands removed (unless they stay) in one undo step. The operands are held
// across their removal and their shapes are back at the identity location on every path.
void combine(NqOBJ *layer, NqOBJ *first, NqOBJ *second, const Data &d)
{
    // Both objects must be of the shape class, since their records are used below without a test;
    // accept checks the kind before it calls.
    NqHeld hold_first(first), hold_second(second);
    QrxShape *ra = QrxSpaces::ShapeOf(first), *rb = QrxSpaces::ShapeOf(second);
    // The result is drawn with the coarser setting of the two operands, edges and faces apart:
    // edge deflections of 0.1 and 0.5 give 0.5, whichever object came first.
    const qrxia::Deflections deflections = {std::max(ra->convert.DeflectionEdge, rb->convert.DeflectionEdge),
                                            std::max(ra->convert.DeflectionFace, rb->convert.DeflectionFace)};
    TopoDS_Shape result;
    int error = 0;
    try {
        // The shapes are taken with their objects' placement as location, so the operation sees
        // both operands where they lie in the scene and not each at its own origin.
        const TopoDS_Shape a = QrxSpaces::Sync_NqDobj_2_TopoDS(first);
        const TopoDS_Shape b = QrxSpaces::Sync_NqDobj_2_TopoDS(second);
        error = operate(d.mode, a, b, result);
    } catch (const Standard_Failure &failure) {
        // Minus one marks a failure that has been reported here already; the test for error > 0
        // below then keeps it from being reported twice.
        error = -1;
        NqErrPos(kSource, __LINE__);
        Nq_Error("Boolean operation unsuccesful: %s", failure.GetMessageString());
    }
    // These stand after the catch and before the first return, so a failed operation also gives
    // the operands back their normalized shapes.
    QrxSpaces::Normalize_TopoDS(first);
    QrxSpaces::Normalize_TopoDS(second);
    if (error > 0) {
        NqErrPos(kSource, __LINE__);
        Nq_Error("Boolean operation unsuccesful, error %d", error);
    }
    if (error) return;
    NqOBJ *made = nullptr;
    try {
        // The deflections go in by address as the argument of the TakeDeflections callback; they
        // are a local that outlives the call. A failure leaves made NULL.
        made = qrxia::NewShapeObject(result, qrxia::TakeDeflections, (void *)&deflections);
    } catch (const Standard_Failure &failure) {
        NqErrPos(kSource, __LINE__);
        Nq_Error("Boolean operation unsuccesful: %s", failure.GetMessageString());
    }
    if (!made) return;
    // The undo step opens only once the new object exists, so the failures above return without
    // leaving an empty step behind.
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, made);
    if (!d.leave_operands) {
        NqSendMsgA3(layer, NqOLAYM_REMOVE, NULL, NULL, first);
        NqSendMsgA3(layer, NqOLAYM_REMOVE, NULL, NULL, second);
    }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
}

// Hands the first two selected objects to combine; further ones are ignored. With too few it only
// informs the user, and the superclass still gets its accept. Without a layer the answer is NULL
// and the superclass is not called.
void *accept(NqCLASS *cl, NqOBJ *ia)
{
    NqOBJ *layer = qrxia::LayerOf(ia);
    if (!layer) return NULL;
    const std::vector<NqOBJ *> operands = qrxia::Selected(layer);
    if (operands.size() < 2) {
        NqInfoPos(kSource, __LINE__);
        Nq_Info("%s", operands.empty() ? "Error: you must select TWO objects to intersect (You selected nothing)"
                                       : "Error: you must select TWO objects to intersect (You selected only a "
                                         "single object)");
    } else {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        // A pair in which either object is of another class is passed over without a message, and
        // the lock is released as usual.
        if (NqObjectIsOfKind(operands[0], QRX3CLID_SHAPE) && NqObjectIsOfKind(operands[1], QRX3CLID_SHAPE))
            combine(layer, operands[0], operands[1], *data_of(cl, ia));
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
    return NqDoSuperA3(cl, ia, NqIAM_ACCEPT, NULL, NULL, NULL);
}

// Chooses the prompt by the number of selected objects: none, one, or two and more. It answers 1
// even when there is no layer and so no prompt to send.
void *update_status(NqOBJ *ia)
{
    NqOBJ *layer = qrxia::LayerOf(ia);
    if (!layer) return NqIntToWord(1);
    const size_t count = qrxia::Selected(layer).size();
    const char *text = count == 0   ? "Select the two objects that you want to intersecate"
                       : count == 1 ? "Now select the 2nd object to perform intersection"
                                    : "Use 'Accept' to comfirm that you want to intersecate the selected objects";
    NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)text);
    return NqIntToWord(1);
}

void *bool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Creation comes first because there is no instance yet. The name goes ahead of the caller's
    // tags, which are chained on through NqTAG_MORE, and the status is updated at once so that the
    // prompt fits a selection made earlier.
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)"boolean"}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &bool_class);
        if (o) NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &bool_class, &answer)) return answer;
    // The object equals the class when the message is meant for the class itself. It must not
    // reach the switch, whose cases treat obj as an interactor.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&bool_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    // The superclass does the work, but its answer is dropped and 1 is returned.
    case NqIAM_MOVE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return NqIntToWord(1);
    case NqIAM_ENTER:
        // When the superclass refuses to enter, its NULL is passed on and no change is announced.
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        NqSendMsg(obj, NqMM_CHANGED, NqIAM_ENTER, NULL, NqTAG_END);
        return NqIntToWord(1);
    case NqIAM_UNDO:
        // The superclass undoes first, so whoever hears of the change finds the state after the
        // undo.
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqSendMsg(obj, NqMM_CHANGED, NqIAM_UNDO, NULL, NqTAG_END);
        return NqIntToWord(1);
    case NqIAM_ACCEPT: return accept(cl, obj);
    case NqIAM_UPDATESTATUS: return update_status(obj);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

} // namespace

int RegisterQrxBoolInteractorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IA2P,   QRX3CLID_BOOLINT, bool_dispatch, (int)sizeof(Data),
                                   "QRX3boolInt", "quarnex",        NULL,          0,
                                   class_tags,    "Nordquil"};
    // A repeated call ends here with success. Otherwise the superclass has to be registered first,
    // because the definition names it by its class ID.
    if (bool_reg.cl) return 1;
    if (!NqRegisterIa2PClass(app)) return 0;
    return NqClassRegister(app, &def, &bool_reg) ? 1 : 0;
}
