// The lathe interactor (2463): the selection's profile turned about world Y through the origin.
#include "plugins/objects/quarnex/QRX3latheInt.h"

#include <BRepPrimAPI_MakeRevol.hxx>
#include <gp_Ax1.hxx>

#include <math.h>

#include "movira_select/chselect.h"
#include "plugins/objects/quarnex/QRX3iaSupport.h"
#include "plugins/objects/quarnex/QRX3sweepInts.h"

namespace {

// Turns the selected profile about the world's Y axis into a solid, shell or face of revolution.
// As with extrusion, the file holds only the particular parts: the angle attribute, the texts and
// the function that builds the revolution. They are collected in twin, which lathe_dispatch passes
// to QrxSweepDispatch with every message.
struct Data {
    NqFLOAT angle;
};

const Data defaults = {360.0};

const NqTAGNAME lathe_attrs[] = {
    NqField("Angle", QRX3LATHEIA_Angle, NqTID_FLOAT, NqIN(Data, angle)),
    NqTAGNAME{},
};
const NqATTRCLASS lathe_class = {lathe_attrs, &defaults, "QRX3latheInt", nullptr, nullptr, nullptr};
NqCLASSREG lathe_reg;

TopoDS_Shape lathe(const TopoDS_Shape &profile, NqFLOAT degrees)
{
    const gp_Ax1 axis(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0));
    // The attribute is in degrees and the library wants radians: 360 becomes 2π, a full turn, and
    // 90 becomes π/2. The last flag makes no copy, so the result may share geometry with the
    // profile. Exceptions pass to the caller.
    return BRepPrimAPI_MakeRevol(profile, axis, degrees * M_PI / 180, Standard_False).Shape();
}

// The flag is true here, so pointer moves go on to the superclass, which extrusion holds back.
const QrxSweepTwin twin = {"lathe",
                           "Use 'Accept' if you want to perform revolution of selected profile",
                           "Select at least one line, edge, wire or Quarnex planar face to revolve (lathe)",
                           true,
                           &lathe_class,
                           &lathe_reg,
                           lathe};

void *lathe_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return QrxSweepDispatch(twin, cl, obj, method, p1, p2, p3);
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

} // namespace

int RegisterQrxLatheInteractorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {ChCLID_SELECTOR, QRX3CLID_LATHEINT, lathe_dispatch, (int)sizeof(Data),
                                   "QRX3latheInt",  "quarnex",         NULL,           0,
                                   class_tags,      "Nordquil"};
    return qrxia::RegisterSelectorSubclass(app, def, &lathe_reg);
}
