// The extrude interactor (2460): the selection's profile extruded along world Z.
#include "plugins/objects/quarnex/QRX3extrudeInt.h"

#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Vec.hxx>

#include "movira_select/chselect.h"
#include "plugins/objects/quarnex/QRX3iaSupport.h"
#include "plugins/objects/quarnex/QRX3sweepInts.h"

namespace {

// Extrudes the selected profile in a straight line along Z. The file supplies only what is
// particular to extrusion: the distance attribute, the texts and the function that builds the
// prism. These are gathered in twin, and extrude_dispatch passes it with every message to
// QrxSweepDispatch, which does the interactor's work.
struct Data {
    NqFLOAT distance;
};

const Data defaults = {100.0};

const NqTAGNAME extrude_attrs[] = {
    NqField("Distance", QRX3EXTRUDEIA_Distance, NqTID_FLOAT, NqIN(Data, distance)),
    NqTAGNAME{},
};
const NqATTRCLASS extrude_class = {extrude_attrs, &defaults, "QRX3extrudeInt", nullptr, nullptr, nullptr};
NqCLASSREG extrude_reg;

TopoDS_Shape extrude(const TopoDS_Shape &profile, NqFLOAT distance)
{
    // The sign of the distance gives the direction: 100 sweeps along (0, 0, 100), -100 the other
    // way. Without a copy the prism may share geometry with the profile; the last flag asks for
    // simple surface types, such as planes, where they fit. Library exceptions are not caught here
    // and pass to the caller.
    return BRepPrimAPI_MakePrism(profile, gp_Vec(0, 0, distance), Standard_False, Standard_True).Shape();
}

// The extrusion shows no hover feedback: pointer moves stay here.
const QrxSweepTwin twin = {"extrude",
                           "Use 'Accept' if you want to perform extrusion of selected profile",
                           "Select at least one line, edge, wire or Quarnex planar face to extrude",
                           false,
                           &extrude_class,
                           &extrude_reg,
                           extrude};

void *extrude_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return QrxSweepDispatch(twin, cl, obj, method, p1, p2, p3);
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

} // namespace

int RegisterQrxExtrudeInteractorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        ChCLID_SELECTOR, QRX3CLID_EXTRUDEINT, extrude_dispatch, (int)sizeof(Data), "QRX3extrudeInt", "quarnex", NULL, 0,
        class_tags,      "Nordquil"};
    return qrxia::RegisterSelectorSubclass(app, def, &extrude_reg);
}
