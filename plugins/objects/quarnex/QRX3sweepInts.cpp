// The extrude and lathe interactors' common part: the click, the status line, the profile and
// the Accept that sweeps it.
#include "plugins/objects/quarnex/QRX3sweepInts.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Tool.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include "movira_select/chselect.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3iaSupport.h"
#include "plugins/objects/quarnex/QRXtranslate.h"

TopoDS_Shape QrxSweepProfile(NqOBJ *layer)
{
    BRepBuilderAPI_MakeWire wire;
    TopoDS_Shape profile;
    for (NqOBJ *o : qrxia::Selected(layer)) {
        TopoDS_Shape shape;
        if (!QrxTranslate::ToShape_from_NqD(o, shape, NULL) || shape.IsNull()) continue;
        switch (shape.ShapeType()) {
        case TopAbs_COMPOUND:
            for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) wire.Add(TopoDS::Edge(e.Current()));
            profile = wire.Wire();
            break;
        case TopAbs_EDGE:
            wire.Add(TopoDS::Edge(shape));
            profile = wire.Wire();
            break;
        case TopAbs_WIRE:
        case TopAbs_FACE: profile = shape; break;
        default: break;
        }
    }
    // Only a closed wire bounds a face: the face maker also answers an open one with a face whose
    // sweep is no sound solid.
    if (!profile.IsNull() && profile.ShapeType() == TopAbs_WIRE && BRep_Tool::IsClosed(profile)) {
        BRepBuilderAPI_MakeFace face(TopoDS::Wire(profile), Standard_False);
        if (face.IsDone()) profile = face.Face();
    }
    return profile;
}

namespace {

// Under the layer's exclusive lock and one undo step: the swept profile as a new shape object.
// A failure of the modelling library ends it without one.
void *accept(const QrxSweepTwin &twin, NqCLASS *cl, NqOBJ *ia)
{
    NqOBJ *layer = qrxia::LayerOf(ia);
    if (!layer) return NULL;
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqOBJ *made = nullptr;
    try {
        const TopoDS_Shape profile = QrxSweepProfile(layer);
        if (!profile.IsNull())
            made = qrxia::NewShapeObject(twin.sweep(profile, *(NqFLOAT *)NqCL_IADDR(cl, ia)), nullptr, nullptr);
    } catch (const Standard_Failure &failure) {
        NqErrPos(twin.attrs->what, __LINE__);
        Nq_Error("%s: the profile cannot be swept: %s", twin.object_name, failure.GetMessageString());
        made = nullptr;
    }
    if (made) NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, made);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    return NqDoSuperA3(cl, ia, NqIAM_ACCEPT, NULL, NULL, NULL);
}

} // namespace

void *QrxSweepDispatch(const QrxSweepTwin &twin, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)twin.object_name}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, twin.attrs);
        if (!o) return NULL;
        qrxia::SetupSelector(o, 0, chrono::ChPICK_OBJECTS);
        NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, twin.attrs, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(twin.reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (qrxia::PassOn(cl, obj, method, p1, p2, p3, twin.move_up, &answer)) return answer;
    switch (method) {
    case NqIAM_ENTER: return qrxia::ClickSelects(cl, obj, p3);
    case NqIAM_ACCEPT: return accept(twin, cl, obj);
    case NqIAM_UPDATESTATUS: return qrxia::Status(obj, twin.ready_text, twin.select_text);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}
