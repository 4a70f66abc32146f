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
#include <Geom_BSplineSurface.hxx>
#include <IGESGeom_BSplineCurve.hxx>
#include <IGESGeom_BSplineSurface.hxx>
#include <IGESSolid_Block.hxx>
#include <IGESSolid_ConeFrustum.hxx>
#include <IGESSolid_Cylinder.hxx>
#include <IGESSolid_Ellipsoid.hxx>
#include <IGESSolid_Sphere.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_Static.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS_Shape.hxx>
#include <XSControl_WorkSession.hxx>

namespace igesocct {

// Wraps Open CASCADE's IGES reader and writer so that callers see plain structs and vectors.
// Reading goes two ways: Read reports on the whole file and can transfer its roots to shapes,
// while the curve, solid and surface readers cast the model's entities and copy their stored
// parameters without any transfer. The writers build Geom objects, add them to a writer and save
// the file at the end. The library's unit setting is shared by the whole process, so functions
// that depend on it set it anew before making their reader or writer.
ReadResult Read(const std::string &path, bool transfer)
{
    ReadResult out;
    // Comes before SetCVal, which has no effect on a parameter name that is not yet defined.
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    IGESControl_Reader reader;
    const IFSelect_ReturnStatus status = reader.ReadFile(path.c_str());
    out.done = status == IFSelect_RetDone;
    // On a failed read the result keeps done false and its lists empty.
    if (!out.done) return out;
    Interface_CheckIterator checks = reader.WS()->ModelCheckList();
    for (checks.Start(); checks.More(); checks.Next()) {
        const Handle(Interface_Check) &check = checks.Value();
        // Checks count from 1. Fails are collected here, warnings are not.
        for (int i = 1; i <= check->NbFails(); i++) out.failures.push_back(check->CFail(i));
    }
    Handle(IGESData_IGESModel) model = reader.IGESModel();
    // Entities are numbered from 1 to NbEntities inclusive; the null test makes a missing model
    // read as an empty one.
    for (int i = 1; !model.IsNull() && i <= model->NbEntities(); i++) {
        Handle(IGESData_IGESEntity) e = model->Entity(i);
        out.entities.push_back({e->TypeNumber(), e->FormNumber()});
    }
    // Without a transfer shapes stays 0 and boxes stays empty, while failures and entities are
    // already filled.
    if (!transfer) return out;
    reader.TransferRoots();
    out.shapes = reader.NbShapes();
    for (int i = 1; i <= out.shapes; i++) {
        Bnd_Box box;
        // The two false arguments leave out the triangulation and the shape tolerances, so the box
        // follows the exact geometry and is not widened by a tolerance.
        BRepBndLib::AddOptimal(reader.Shape(i), box, Standard_False, Standard_False);
        Box b = {{0, 0, 0}, {0, 0, 0}};
        // Get throws on a void box. A shape without extent therefore keeps the all-zero box, and
        // boxes[i - 1] still belongs to shape i.
        if (!box.IsVoid()) box.Get(b.min[0], b.min[1], b.min[2], b.max[0], b.max[1], b.max[2]);
        out.boxes.push_back(b);
    }
    return out;
}

bool WriteCurves(const std::string &path, const std::vector<Curve> &curves)
{
    IGESControl_Controller::Init();
    // Set again here because an earlier Read in the same process leaves the unit at metres. With
    // the writer's unit also MM, coordinates go out unscaled.
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    IGESControl_Writer writer("MM", 0);
    for (const Curve &c : curves) {
        // The weights decide the pole count, so poles must hold three numbers for each weight and
        // multiplicities one entry for each knot.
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
        // The constructor throws unless the knots strictly increase and the multiplicities fit the
        // poles. For a curve clamped at both ends they add up to poles + degree + 1: 4 poles of
        // degree 3 with knots 0 and 1 take multiplicities 4 and 4, which is 8.
        Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(poles, weights, knots, mults, c.degree);
        // A refused curve ends the call before Write, so no file is written for the curves already
        // added.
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
    // An unreadable file gives the same empty vector as a file without such curves.
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return out;
    Handle(IGESData_IGESModel) model = reader.IGESModel();
    for (int i = 1; !model.IsNull() && i <= model->NbEntities(); i++) {
        Handle(IGESGeom_BSplineCurve) b = Handle(IGESGeom_BSplineCurve)::DownCast(model->Entity(i));
        // DownCast gives a null handle for an entity of another type, which is skipped.
        if (b.IsNull()) continue;
        Curve c;
        c.degree = b->Degree();
        // Poles count from 0 and UpperIndex is the last one, so there are UpperIndex + 1 of them.
        for (int j = 0; j <= b->UpperIndex(); j++) {
            const gp_Pnt p = b->Pole(j);
            c.poles.insert(c.poles.end(), {p.X(), p.Y(), p.Z()});
            c.weights.push_back(b->Weight(j));
        }
        // The entity numbers its knots from -degree to UpperIndex + 1. With degree 3 and
        // UpperIndex 3 that is -3 to 4, the 8 knots that 4 poles need.
        for (int j = -b->Degree(); j <= b->UpperIndex() + 1; j++) {
            c.knots.push_back(b->Knot(j));
            // Repeated knots stay separate entries of multiplicity 1. WriteCurves wants distinct
            // knots, so a curve read here has to have its repeats merged before it is written
            // again.
            c.multiplicities.push_back(1);
        }
        out.push_back(c);
    }
    return out;
}

namespace {

// Takes gp_XYZ so that points and directions share one helper; callers convert both with XYZ().
void put(std::vector<double> &v, const gp_XYZ &p) { v.insert(v.end(), {p.X(), p.Y(), p.Z()}); }

// The caller owns the reader and gets a null handle on a failed read, which its entity loop treats
// as no entities.
Handle(IGESData_IGESModel) read_model(IGESControl_Reader &reader, const std::string &path)
{
    IGESControl_Controller::Init();
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return Handle(IGESData_IGESModel)();
    return reader.IGESModel();
}

// The distinct knots with their multiplicities of a flat knot row.
void distinct(const std::vector<double> &flat, TColStd_Array1OfReal *&knots, TColStd_Array1OfInteger *&mults)
{
    std::vector<double> k;
    std::vector<int> m;
    for (double v : flat) {
        // Compares exactly and only with the last knot kept, so the row must be in ascending
        // order. The row 0 0 0 0 0.5 1 1 1 1 gives knots 0, 0.5, 1 with multiplicities 4, 1, 4.
        if (!k.empty() && k.back() == v)
            m.back()++;
        else
            k.push_back(v), m.push_back(1);
    }
    // The array sizes are known only after the count, hence the allocation here. The caller owns
    // both arrays and must delete them.
    knots = new TColStd_Array1OfReal(1, (int)k.size());
    mults = new TColStd_Array1OfInteger(1, (int)k.size());
    for (size_t i = 0; i < k.size(); i++) {
        knots->SetValue((int)i + 1, k[i]);
        mults->SetValue((int)i + 1, m[i]);
    }
}

} // namespace

std::vector<Solid> ReadSolids(const std::string &path)
{
    std::vector<Solid> out;
    IGESControl_Reader reader;
    Handle(IGESData_IGESModel) model = read_model(reader, path);
    for (int i = 1; !model.IsNull() && i <= model->NbEntities(); i++) {
        Handle(IGESData_IGESEntity) e = model->Entity(i);
        // The type number comes from the entity, the values from the branch that matches. The
        // order in which a branch appends is the layout callers index by: 12 numbers for a block
        // or ellipsoid, 8 for a cylinder, 9 for a cone frustum, 4 for a sphere.
        Solid s{e->TypeNumber(), {}};
        if (Handle(IGESSolid_Block) b = Handle(IGESSolid_Block)::DownCast(e)) {
            put(s.values, b->Size());
            put(s.values, b->Corner().XYZ());
            put(s.values, b->XAxis().XYZ());
            put(s.values, b->ZAxis().XYZ());
        } else if (Handle(IGESSolid_Cylinder) c = Handle(IGESSolid_Cylinder)::DownCast(e)) {
            s.values = {c->Height(), c->Radius()};
            put(s.values, c->FaceCenter().XYZ());
            put(s.values, c->Axis().XYZ());
        } else if (Handle(IGESSolid_ConeFrustum) f = Handle(IGESSolid_ConeFrustum)::DownCast(e)) {
            s.values = {f->Height(), f->LargerRadius(), f->SmallerRadius()};
            put(s.values, f->FaceCenter().XYZ());
            put(s.values, f->Axis().XYZ());
        } else if (Handle(IGESSolid_Sphere) p = Handle(IGESSolid_Sphere)::DownCast(e)) {
            s.values = {p->Radius()};
            put(s.values, p->Center().XYZ());
        } else if (Handle(IGESSolid_Ellipsoid) l = Handle(IGESSolid_Ellipsoid)::DownCast(e)) {
            put(s.values, l->Size());
            put(s.values, l->Center().XYZ());
            put(s.values, l->XAxis().XYZ());
            put(s.values, l->ZAxis().XYZ());
        } else {
            // Skips the push below, so entities of other types leave no entry.
            continue;
        }
        out.push_back(s);
    }
    return out;
}

bool WriteSurfaces(const std::string &path, const std::vector<Surface> &surfaces)
{
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    IGESControl_Writer writer("MM", 0);
    for (const Surface &s : surfaces) {
        // Rows of the array run along U and columns along V, both from 1, as the surface
        // constructor expects.
        TColgp_Array2OfPnt poles(1, s.countU, 1, s.countV);
        TColStd_Array2OfReal weights(1, s.countU, 1, s.countV);
        for (int v = 0; v < s.countV; v++)
            for (int u = 0; u < s.countU; u++) {
                // U runs fastest in the flat lists. With countU 4, the pole at u 2, v 1 has index
                // 6, so its coordinates are s.poles[18] to s.poles[20].
                const size_t i = (size_t)v * s.countU + u;
                poles.SetValue(u + 1, v + 1, gp_Pnt(s.poles[3 * i], s.poles[3 * i + 1], s.poles[3 * i + 2]));
                weights.SetValue(u + 1, v + 1, s.weights[i]);
            }
        TColStd_Array1OfReal *ku, *kv;
        TColStd_Array1OfInteger *mu, *mv;
        // The constructor wants distinct knots with multiplicities, while Surface holds flat rows.
        distinct(s.knotsU, ku, mu);
        distinct(s.knotsV, kv, mv);
        Handle(Geom_BSplineSurface) surface =
            new Geom_BSplineSurface(poles, weights, *ku, *kv, *mu, *mv, s.degreeU, s.degreeV);
        // The surface has copied the knots and multiplicities, so the arrays can go before it is
        // added to the writer.
        delete ku;
        delete kv;
        delete mu;
        delete mv;
        if (!writer.AddGeom(surface)) return false;
    }
    writer.ComputeModel();
    return writer.Write(path.c_str());
}

std::vector<Surface> ReadSurfaces(const std::string &path)
{
    std::vector<Surface> out;
    IGESControl_Reader reader;
    Handle(IGESData_IGESModel) model = read_model(reader, path);
    for (int i = 1; !model.IsNull() && i <= model->NbEntities(); i++) {
        Handle(IGESGeom_BSplineSurface) b = Handle(IGESGeom_BSplineSurface)::DownCast(model->Entity(i));
        if (b.IsNull()) continue;
        Surface s;
        s.degreeU = b->DegreeU();
        s.degreeV = b->DegreeV();
        // The upper index is that of the last pole, counted from 0, so the count is one more.
        s.countU = b->UpperIndexU() + 1;
        s.countV = b->UpperIndexV() + 1;
        // V is the outer loop to give the same row order that WriteSurfaces reads, so a surface
        // read here can be passed back to it.
        for (int v = 0; v < s.countV; v++)
            for (int u = 0; u < s.countU; u++) {
                put(s.poles, b->Pole(u, v).XYZ());
                s.weights.push_back(b->Weight(u, v));
            }
        // Flat knots, countU + degreeU + 1 of them, repeats included; distinct merges them again
        // on writing.
        for (int j = -s.degreeU; j <= b->UpperIndexU() + 1; j++) s.knotsU.push_back(b->KnotU(j));
        for (int j = -s.degreeV; j <= b->UpperIndexV() + 1; j++) s.knotsV.push_back(b->KnotV(j));
        out.push_back(s);
    }
    return out;
}

} // namespace igesocct
