// The extract interactor (2368): the edge, face or shell clicked copied into a new shape object.
#include "plugins/objects/quarnex/QRX3extractInt.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>

#include "core/nqmatrix.h"
#include "movira_select/chselect.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3iaSupport.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"

namespace {

// Copies the edge, face or shell under a click into a new shape object placed where the source
// stands. The mode decides which kind the selector offers: setup_for_mode passes it on at creation
// and again whenever the attribute is set. A click reaches enter, which locks the layers, opens an
// undo step and hands the snapped object to extract; there picked turns the element number of the
// hit into a sub-shape. The extraction is finished with the click itself, so accepting is merely
// forwarded to the superclass.
const char *const kSource = "QRX3extractInt";

struct Data {
    // Index into kPickWords; values outside 0 to 2 have no pick word and leave the selector
    // unchanged.
    NqINT mode;
    NqFLOAT tolerance;
};

const Data defaults = {QRX3EXTRACT_EDGE, 0.00001};

// The pick word of each mode.
const int32_t kPickWords[] = {chrono::ChPICK_EDGES, chrono::ChPICK_FACES, chrono::ChPICK_SHELLS};

// Mode 0 offers edges, 1 faces and 2 shells. The range test also guards the array index.
// SetupSelector drops the collected snaps, so a hit made under the previous mode is not reused.
void setup_for_mode(NqOBJ *ia, NqINT mode)
{
    if (mode >= 0 && mode < 3) qrxia::SetupSelector(ia, 1, kPickWords[mode]);
}

void mode_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    // Creation is not handled here, because extract_dispatch sets up the selector itself once the
    // object exists. Looking for the Mode tag keeps a set of Tolerance alone from resetting the
    // snaps.
    if (why != NqACH_SET) return;
    if (NqTAG *t = NqTagFind(QRX3EXTRACTIA_Mode, taken)) setup_for_mode(obj, (NqINT)NqWordToInt(t->value));
}

const NqTAGNAME extract_attrs[] = {
    NqField("Mode", QRX3EXTRACTIA_Mode, NqTID_INTEGER, NqIN(Data, mode)),
    NqField("Tolerance", QRX3EXTRACTIA_Tolerance, NqTID_FLOAT, NqIN(Data, tolerance)),
    NqTAGNAME{},
};
const NqATTRCLASS extract_class = {extract_attrs, &defaults, "QRX3extractInt", nullptr, mode_changed, nullptr};
NqCLASSREG extract_reg;

void info(int line, const char *text)
{
    NqInfoPos(kSource, line);
    Nq_Info("%s", text);
}

// What the hit names in the shape of `record`: the edge, the face or the first shell holding the
// face; a null shape (with its information when the record has no sub-shape) otherwise.
TopoDS_Shape picked(QrxShape *record, int32_t kind, int n)
{
    // Element numbers count from 1: with 12 edges, n = 12 reads index 11, while 0 and 13 give a
    // null shape without a message.
    QrxWireframes &wf = *record->wireframes;
    if (kind == chrono::ChPICK_EDGES) {
        if (n < 1 || (size_t)n > wf.edges.size()) return TopoDS_Shape();
        if (wf.edges[(size_t)n - 1]->edge.IsNull()) info(__LINE__, "This edge cannot be extracted.");
        return wf.edges[(size_t)n - 1]->edge;
    }
    if (kind != chrono::ChPICK_FACES && kind != chrono::ChPICK_SHELLS) return TopoDS_Shape();
    if (n < 1 || (size_t)n > wf.faces.size()) return TopoDS_Shape();
    // A shell hit also carries a face number, so both kinds look up the face first; the shell is
    // found from it below.
    const TopoDS_Face &face = wf.faces[(size_t)n - 1]->face;
    if (kind == chrono::ChPICK_FACES) {
        if (face.IsNull()) info(__LINE__, "This face cannot be extracted.");
        return face;
    }
    // IsSame ignores orientation, so a face stored reversed in the shell still matches. If two
    // shells share the face, the first one the explorer reaches is returned.
    if (!face.IsNull())
        for (TopExp_Explorer shells(*record->shape, TopAbs_SHELL); shells.More(); shells.Next())
            for (TopExp_Explorer faces(shells.Current(), TopAbs_FACE); faces.More(); faces.Next())
                if (faces.Current().IsSame(face)) return shells.Current();
    info(__LINE__, "This shell cannot be extracted.");
    return TopoDS_Shape();
}

// The copy of what the snap hit in `source` as a new shape object at the source's place,
// inserted into the layer. A failure of the modelling library makes nothing.
void extract(NqOBJ *layer, NqOBJ *source, const chrono::ChSnapRecord &hit)
{
    QrxShape *record = QrxSpaces::ShapeOf(source);
    if (!record) return;
    NqOBJ *made = nullptr;
    // The library reports errors by exception. Catching them here lets enter go on to close its
    // undo step and release its locks.
    try {
        const TopoDS_Shape part = picked(record, hit.kind, (int)hit.element);
        if (part.IsNull()) return;
        BRepBuilderAPI_Copy copy;
        // The first flag duplicates the geometry, so the new object shares no curves or surfaces
        // with the source; the second leaves the triangulation out of the copy.
        copy.Perform(part, Standard_True, Standard_False);
        if (!copy.IsDone()) return;
        made = qrxia::NewShapeObject(copy.Shape(), nullptr, nullptr);
    } catch (const Standard_Failure &failure) {
        NqInfoPos(kSource, __LINE__);
        Nq_Info("The extraction failed: %s", failure.GetMessageString());
        if (made) NqObjectDelete(made);
        return;
    }
    if (!made) return;
    NqMATRIX M;
    NqMxIdentity(M);
    // The copy goes straight into the layer and not under the source's parent, so it takes the
    // source's matrix to absolute space, not merely the one relative to that parent.
    NqSendMsgA3(source, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    NqSetAttrs(made, NqPRIMA_Matrix, M, NqTAG_END);
    NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, made);
}

void *enter(NqCLASS *cl, NqOBJ *ia, void *p3)
{
    // The superclass handles the click first; if it answers NULL, nothing is locked or extracted.
    if (!NqDoSuperA3(cl, ia, NqIAM_ENTER, NULL, NULL, p3)) return NULL;
    NqOBJ *layer = qrxia::LayerOf(ia), *interactive = NULL;
    NqGetAttrs(ia, NqIAA_InteractiveLayer, &interactive, NqTAG_END);
    if (layer) {
        // The object layer is locked before the interactive one and released after it. The undo
        // step opens and closes inside both locks, so the insertion made by extract belongs to one
        // step.
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        if (interactive) NqSendMsgA(interactive, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        // SnappedObject returns an object only when there is a selector with a hit, which is why
        // the selector can be dereferenced here without another test.
        if (NqOBJ *source = qrxia::SnappedObject(ia, layer)) extract(layer, source, *qrxia::SelectorOf(ia)->Snap());
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        if (interactive) NqSendMsgA(interactive, NqOLAYM_RELEASE, NULL);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
    // Sent after the locks are released, and also when the click extracted nothing.
    NqSendMsg(ia, NqMM_CHANGED, NqIAM_ENTER, NULL, NqTAG_END);
    return NqIntToWord(1);
}

void *extract_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        // The object's name is put in front and the caller's own tags are chained behind it
        // through NqTAG_MORE.
        NqTAG named[] = {{NqRA_Name, (void *)"extract"}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &extract_class);
        if (!o) return NULL;
        // Read from the instance data after creation, so a Mode given by the caller already
        // counts.
        setup_for_mode(o, ((Data *)NqCL_IADDR(cl, o))->mode);
        NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &extract_class, &answer)) return answer;
    // A message to the class itself has no instance data behind it, so it must leave before the
    // interactor methods below.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&extract_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // Pointer moves, cancel, refresh and undo are answered here, so the switch below deals only
    // with what is particular to extraction.
    if (qrxia::PassOn(cl, obj, method, p1, p2, p3, true, &answer)) return answer;
    switch (method) {
    case NqIAM_ENTER: return enter(cl, obj, p3);
    case NqIAM_ACCEPT: return NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
    case NqIAM_UPDATESTATUS:
        if (qrxia::LayerOf(obj))
            NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL,
                        (void *)"Select faces or edges in Quarnex shapes. When clicking 'Accept', they will be "
                                "extracted from shape.");
        return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

} // namespace

int RegisterQrxExtractInteractorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        ChCLID_SELECTOR, QRX3CLID_EXTRACTINT, extract_dispatch, (int)sizeof(Data), "QRX3extractInt", "quarnex", NULL, 0,
        class_tags,      "Nordquil"};
    return qrxia::RegisterSelectorSubclass(app, def, &extract_reg);
}
