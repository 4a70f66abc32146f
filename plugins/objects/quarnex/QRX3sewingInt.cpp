// The sewing interactor (2362): the selected shape objects sewn into one new shape object.
#include "plugins/objects/quarnex/QRX3sewingInt.h"

#include <BRepBuilderAPI_Sewing.hxx>
#include <ShapeAnalysis_Shell.hxx>
#include <ShapeAnalysis_ShapeContents.hxx>
#include <ShapeFix_Shell.hxx>
#include <ShapeFix_Solid.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <vector>

#include "movira_select/chselect.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3iaSupport.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"

namespace {

const char *const kSource = "QRX3sewingInt";

// This is what each interactor object stores. data_of finds it inside the object, and
// sewing_dispatch is registered with its size, so a new field needs nothing more than an entry in
// sewing_attrs if it is to be settable.
struct Data {
    NqFLOAT tolerance;
};

const Data defaults = {0.05};

const NqTAGNAME sewing_attrs[] = {
    NqField("Tolerance", QRX3SEWINGIA_Tolerance, NqTID_FLOAT, NqIN(Data, tolerance)),
    NqTAGNAME{},
};
const NqATTRCLASS sewing_class = {sewing_attrs, &defaults, "QRX3sewingInt", nullptr, nullptr, nullptr};
NqCLASSREG sewing_reg;

// Null means no call. When set, it runs inside the try block of sew, after the sources are added
// and before the sewing, so a Standard_Failure thrown from it takes the same path as one from the
// library.
void (*sewing_hook)() = nullptr;

Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

void info(int line, const char *text)
{
    NqInfoPos(kSource, line);
    Nq_Info("%s", text);
}

// What the sewn result becomes: a closed shell a solid, an open one its fixed self (its free
// edges reported), anything else itself.
TopoDS_Shape finish(TopoDS_Shape result)
{
    // This is tested first because asking a null shape for its type throws. The null goes back to
    // sew, which makes no object from it.
    if (result.IsNull()) {
        info(__LINE__, "Warning, you did not obtained a shape");
        return result;
    }
    // TopoDS::Shell throws on other types, so a compound or a single face leaves here unfixed and
    // still becomes the new object.
    if (result.ShapeType() != TopAbs_SHELL) {
        info(__LINE__, "Warning, you did not obtained a single shell");
        return result;
    }
    ShapeFix_Shell fix(TopoDS::Shell(result));
    fix.Perform();
    result = fix.Shape();
    ShapeAnalysis_Shell analysis;
    // The second argument makes the check record free edges as well; without it HasFreeEdges could
    // not tell an open shell from a closed one.
    analysis.CheckOrientedShells(result, Standard_True, Standard_False);
    if (!analysis.HasFreeEdges()) {
        // ShapeFix_Shell may split its input and answer a compound, hence the second look at the
        // type before the cast.
        if (result.ShapeType() == TopAbs_SHELL) result = ShapeFix_Solid().SolidFromShell(TopoDS::Shell(result));
        return result;
    }
    ShapeAnalysis_ShapeContents contents;
    contents.Perform(analysis.FreeEdges());
    NqInfoPos(kSource, __LINE__);
    Nq_Info("An open (not solid) shell has been obtained: %d free edges are not closed", (int)contents.NbEdges());
    return result;
}

// Under the layer's exclusive lock and one undo step: the sewing of the selected shape objects.
// Every source's shape is back at the identity location afterwards, on every path; a failure
// of the modelling library is reported and makes nothing. False when no shape object was
// selected.
bool sew(NqOBJ *layer, NqFLOAT tolerance)
{
    std::vector<NqOBJ *> sources;
    for (NqOBJ *o : qrxia::Selected(layer))
        if (NqObjectIsOfKind(o, QRX3CLID_SHAPE)) sources.push_back(o);
    if (sources.empty()) return false;
    // The new object inherits the deflections of the last selected source: with A, B and C
    // selected in that order, those of C.
    const QrxShape *last = QrxSpaces::ShapeOf(sources.back());
    const qrxia::Deflections coefficients = {last->convert.DeflectionEdge, last->convert.DeflectionFace};
    NqOBJ *made = nullptr;
    try {
        // The flags turn on sewing, analysis of degenerated shapes and cutting of free edges, and
        // leave non-manifold processing off.
        BRepBuilderAPI_Sewing sewing(tolerance, Standard_True, Standard_True, Standard_True, Standard_False);
        for (NqOBJ *o : sources) sewing.Add(QrxSpaces::Sync_NqDobj_2_TopoDS(o));
        if (sewing_hook) sewing_hook();
        sewing.Perform();
        const TopoDS_Shape result = finish(sewing.SewedShape());
        if (!result.IsNull()) made = qrxia::NewShapeObject(result, qrxia::TakeDeflections, (void *)&coefficients);
    } catch (const Standard_Failure &failure) {
        NqInfoPos(kSource, __LINE__);
        Nq_Info("The sewing failed: %s", failure.GetMessageString());
        if (made) NqObjectDelete(made);
        made = nullptr;
    }
    // This stands after the try block so that it runs after success and after a caught failure
    // alike, and for sources the Add loop never reached.
    for (NqOBJ *o : sources) QrxSpaces::Normalize_TopoDS(o);
    if (made) NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, made);
    // True means only that there was something to sew, even if the sewing failed, so accept does
    // not add its selection message to a failure already reported.
    return true;
}

void *accept(NqCLASS *cl, NqOBJ *ia)
{
    // It stays false when there is no layer too, so that case gets the same message as an empty
    // selection.
    bool any = false;
    if (NqOBJ *layer = qrxia::LayerOf(ia)) {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        any = sew(layer, data_of(cl, ia)->tolerance);
        // The undo step closes before the lock is released, so the insertion made by sew falls
        // inside both.
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
    if (!any) info(__LINE__, "Error: you must select at least one shape object for sewing contiguous edges ");
    return NqDoSuperA3(cl, ia, NqIAM_ACCEPT, NULL, NULL, NULL);
}

void *sewing_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)"sewing"}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &sewing_class);
        if (!o) return NULL;
        qrxia::SetupSelector(o, 0, chrono::ChPICK_OBJECTS);
        NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &sewing_class, &answer)) return answer;
    // A message to the class itself has no instance data behind it, so it must leave here before
    // PassOn and the interactor methods below.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&sewing_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (qrxia::PassOn(cl, obj, method, p1, p2, p3, true, &answer)) return answer;
    switch (method) {
    case NqIAM_ENTER: return qrxia::ClickSelects(cl, obj, p3);
    case NqIAM_ACCEPT: return accept(cl, obj);
    case NqIAM_UPDATESTATUS:
        return qrxia::Status(
            obj, "Use 'Accept' if you want to perform sewing on the selected objects, or select other shapes",
            "Select at least one Quarnex shape for sewing operation (common edges will be merged)");
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

} // namespace

// Passing null removes the hook again.
void QrxSetSewingHook(void (*hook)()) { sewing_hook = hook; }

int RegisterQrxSewingInteractorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        ChCLID_SELECTOR, QRX3CLID_SEWINGINT, sewing_dispatch, (int)sizeof(Data), "QRX3sewingInt", "quarnex", NULL, 0,
        class_tags,      "Nordquil"};
    return qrxia::RegisterSelectorSubclass(app, def, &sewing_reg);
}
