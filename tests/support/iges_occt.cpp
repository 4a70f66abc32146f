// The Open CASCADE side of the IGES tests' second reader and writer.
#include "iges_occt.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Geom_BSplineCurve.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESGeom_BSplineCurve.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_Static.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS_Shape.hxx>
#include <XSControl_WorkSession.hxx>

namespace igesocct {

ReadResult Read(const std::string &path, bool transfer)
{
    ReadResult out;
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    IGESControl_Reader reader;
    const IFSelect_ReturnStatus status = reader.ReadFile(path.c_str());
    out.done = status == IFSelect_RetDone;
    if (!out.done) return out;
    Interface_CheckIterator checks = reader.WS()->ModelCheckList();
    for (checks.Start(); checks.More(); checks.Next()) {
        const Handle(Interface_Check) &check = checks.Value();
        for (int i = 1; i <= check->NbFails(); i++) out.failures.push_back(check->CFail(i));
    }
    Handle(IGESData_IGESModel) model = reader.IGESModel();
    for (int i = 1; !model.IsNull() && i <= model->NbEntities(); i++) {
        Handle(IGESData_IGESEntity) e = model->Entity(i);
        out.entities.push_back({e->TypeNumber(), e->FormNumber()});
    }
    if (!transfer) return out;
    reader.TransferRoots();
    out.shapes = reader.NbShapes();
    for (int i = 1; i <= out.shapes; i++) {
        Bnd_Box box;
        BRepBndLib::AddOptimal(reader.Shape(i), box, Standard_False, Standard_False);
        Box b = {{0, 0, 0}, {0, 0, 0}};
        if (!box.IsVoid()) box.Get(b.min[0], b.min[1], b.min[2], b.max[0], b.max[1], b.max[2]);
        out.boxes.push_back(b);
    }
    return out;
}

bool WriteCurves(const std::string &path, const std::vector<Curve> &curves)
{
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    IGESControl_Writer writer("MM", 0);
    for (const Curve &c : curves) {
        const int n = (int)c.weights.size(), k = (int)c.knots.size();
        TColgp_Array1OfPnt poles(1, n);
        TColStd_Array1OfReal weights(1, n), knots(1, k);
        TColStd_Array1OfInteger mults(1, k);
        for (int i = 0; i < n; i++) {
            poles.SetValue(i + 1, gp_Pnt(c.poles[3 * i], c.poles[3 * i + 1], c.poles[3 * i + 2]));
            weights.SetValue(i + 1, c.weights[i]);
        }
        for (int i = 0; i < k; i++) {
            knots.SetValue(i + 1, c.knots[i]);
            mults.SetValue(i + 1, c.multiplicities[i]);
        }
        Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(poles, weights, knots, mults, c.degree);
        if (!writer.AddGeom(curve)) return false;
    }
    writer.ComputeModel();
    return writer.Write(path.c_str());
}

std::vector<Curve> ReadCurves(const std::string &path)
{
    std::vector<Curve> out;
    IGESControl_Controller::Init();
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return out;
    Handle(IGESData_IGESModel) model = reader.IGESModel();
    for (int i = 1; !model.IsNull() && i <= model->NbEntities(); i++) {
        Handle(IGESGeom_BSplineCurve) b = Handle(IGESGeom_BSplineCurve)::DownCast(model->Entity(i));
        if (b.IsNull()) continue;
        Curve c;
        c.degree = b->Degree();
        for (int j = 0; j <= b->UpperIndex(); j++) {
            const gp_Pnt p = b->Pole(j);
            c.poles.insert(c.poles.end(), {p.X(), p.Y(), p.Z()});
            c.weights.push_back(b->Weight(j));
        }
        for (int j = -b->Degree(); j <= b->UpperIndex() + 1; j++) {
            c.knots.push_back(b->Knot(j));
            c.multiplicities.push_back(1);
        }
        out.push_back(c);
    }
    return out;
}

} // namespace igesocct
