// The STL format (2965, "STL format" of the filer): every converted shape of the hierarchy
// meshed with the options' tolerance and written as one triangle mesh; an STL file read back as
// one shape object of a face per triangle.
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <string.h>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3IO.h"

namespace {

// Exports a scene hierarchy as one STL mesh and imports STL files, as a subclass of the shared
// import and export class. WRITEOBJECTS settles the tolerance, then sends the object its own
// SAVEHIERARCHY message with an empty compound; TRANSFER meshes each shape with that tolerance and
// adds it to the compound, which is written as a whole after the walk. The written flag, cleared
// by BEGINWRITE, limits this to once per export. Reading is left to the shared import function,
// and registration announces the class to the filer.
const char *const kSource = "QRX3stlIO";
const double kDefaultTolerance = 0.1;

struct StlData {
    NqINT written;     // the file of this export was written
    NqFLOAT tolerance; // the linear deflection of this export's meshes
};

NqCLASSREG stl_reg;

StlData *stl_data(NqCLASS *cl, NqOBJ *obj) { return (StlData *)NqCL_IADDR(cl, obj); }

// Whether any face of the shape carries triangles: the writer writes nothing without them.
bool has_triangles(const TopoDS_Shape &shape)
{
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        TopLoc_Location at;
        const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(TopoDS::Face(e.Current()), at);
        // A face that was never meshed gives a null handle, so that is tested before the count.
        // One triangle anywhere is enough, and the search stops there.
        if (!t.IsNull() && t->NbTriangles() > 0) return true;
    }
    return false;
}

void *write_objects(NqCLASS *cl, NqOBJ *obj, NqOBJ *object)
{
    StlData *d = stl_data(cl, obj);
    NqOBJ *model = QrxIOModel(obj);
    // The default goes in first, so it holds when there is no model or the model leaves the value
    // alone. It has to be settled before the walk, because TRANSFER reads it from the instance for
    // each shape.
    d->tolerance = kDefaultTolerance;
    if (model) {
        NqGetAttrs(model, QRX3STLMA_Tolerance, &d->tolerance, NqTAG_END);
    } else {
        NqErrPos(kSource, __LINE__);
        Nq_Error("Using the default STL tolerance 0.1");
    }
    // The first call has already written everything, so later ones in the same export just report
    // success.
    if (d->written) return NqIntToWord(1);
    const char *out = QrxIOOutName(obj);
    if (!out) NqFAIL(NULL, "STL: there is no file to write into");
    bool ok = false;
    try {
        StlAPI_Writer writer;
        TopoDS_Compound all;
        TopoDS_Builder builder;
        // The compound must be made before shapes can be added to it. It travels through the walk
        // as p2, which is where TRANSFER picks it up.
        builder.MakeCompound(all);
        NqSendMsgA3(obj, QRX3IOM_SAVEHIERARCHY, object, &all, &writer);
        // Checked up front so that a scene of nothing but edges or wires gets a clear message; ok
        // then stays false and the export is reported as failed.
        if (!has_triangles(all)) {
            NqErrPos(kSource, __LINE__);
            Nq_Error("Nothing to write: no object of the scene has a surface for the STL file");
        } else {
            ok = writer.Write(all, out) != Standard_False;
        }
    } catch (const Standard_Failure &f) {
        NqErrPos(kSource, __LINE__);
        Nq_Error("STL export failed: %s", f.GetMessageString());
    }
    // Set whatever the outcome, so an empty or failed export is not repeated, nor its message
    // shown again, for each further call.
    d->written = 1;
    return NqIntToWord(QrxIOFinishWrite(obj, ok, kSource));
}

// The shape meshed in place (its faces keep the triangles the writer takes) and gathered into
// the export's compound (p2 of the base's walk).
void *transfer(StlData *d, TopoDS_Shape *shape, TopoDS_Compound *all)
{
    if (!shape || !all) return NULL;
    try {
        // The tolerance is an absolute distance, not relative to edge size: at 0.1 the triangles
        // may stray about 0.1 from the surface, in the shape's own units. The 0.5 limits the angle
        // between neighbouring pieces, in radians, and the last argument turns parallel meshing
        // off.
        BRepMesh_IncrementalMesh mesh(*shape, d->tolerance, Standard_False, 0.5, Standard_False);
        // Adding shares the shape's underlying data rather than copying it, so the triangles just
        // made are visible through the compound.
        TopoDS_Builder().Add(*all, *shape);
        return NqIntToWord(1);
    } catch (const Standard_Failure &) {
        return NULL;
    }
}

void *read_objects(NqOBJ *obj, int replace)
{
    const QrxImport how = {QRX_READ_STL, 0, -1, 0, kSource, "STL"};
    return NqIntToWord(QrxImportFile(obj, how, replace));
}

const NqTAGNAME no_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS stl_class = {no_attrs, nullptr, "STL", nullptr, nullptr, nullptr};

void *stl_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &stl_class);
        // Gives a new object a usable tolerance even before its first export sets one.
        if (o) *stl_data(cl, o) = StlData{0, kDefaultTolerance};
        return o;
    }
    // Only the exact lower-case "stl" without a dot matches, and a null extension is refused
    // before the comparison.
    case QRX3IOM_CHECKEXTENSION: return NqIntToWord(p3 && !strcmp((const char *)p3, "stl"));
    case QRX3IOM_TRANSFER: return transfer(stl_data(cl, obj), (TopoDS_Shape *)p1, (TopoDS_Compound *)p2);
    // Starts a new export: without this the flag left by the previous one would keep the file from
    // being written.
    case NqIEM_BEGINWRITE: stl_data(cl, obj)->written = 0; return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIEM_WRITEOBJECTS: return write_objects(cl, obj, (NqOBJ *)p3);
    case NqIEM_READOBJECTS: return read_objects(obj, NqWordToInt(p3) != 0);
    case NqIECM_GETFILEEXTENSION: return (void *)".stl";
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&stl_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &stl_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterQrxStlIOClass(NqAPP *app)
{
    if (stl_reg.cl) return 1;
    // The superclass and the filer must be registered first, as the definition names the one and
    // the messages below go to the other.
    if (!RegisterQRX3IOClass(app) || !NqRegisterFilerClass(app)) return 0;
    static NqTAG version[] = {{NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        QRX3CLID_IO, QRX3CLID_STLIO, stl_dispatch, (int)sizeof(StlData), "STL", "quarnex", NULL, 0, version, NULL};
    if (!NqClassRegister(app, &def, &stl_reg)) return 0;
    // Sent only after the class is registered, since the filer is given its id. Saver and loader
    // share one format name and one class.
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERSAVER, (void *)"STL format", NULL,
                     NqIntToWord((NqINT)QRX3CLID_STLIO));
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERLOADER, (void *)"STL format", NULL,
                     NqIntToWord((NqINT)QRX3CLID_STLIO));
    return 1;
}
