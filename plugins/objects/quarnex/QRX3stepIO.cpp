// The STEP format (2301, "STEP format" of the filer): the scene's hierarchy written through the
// library's STEP writer, STEP files read back as shape objects.
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>

#include <string.h>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3IO.h"

namespace {

// Exports a scene hierarchy into one STEP file and imports STEP files, as a subclass of the shared
// import and export class. BEGINWRITE clears the written flag; the first WRITEOBJECTS then creates
// a writer and sends the object its own SAVEHIERARCHY message, TRANSFER adds shapes to that
// writer, and the file is written once the walk is over. Reading fills in a description and leaves
// the work to the shared import function. Registration also announces the class to the filer, as
// saver and as loader.
const char *const kSource = "QRX3stepIO";

struct StepData {
    NqINT written; // the file of this export was written
};

NqCLASSREG step_reg;

StepData *step_data(NqCLASS *cl, NqOBJ *obj) { return (StepData *)NqCL_IADDR(cl, obj); }

// The first WRITEOBJECTS of an export writes the hierarchy of the object it names.
void *write_objects(NqCLASS *cl, NqOBJ *obj, NqOBJ *object)
{
    StepData *d = step_data(cl, obj);
    // The whole hierarchy goes out with the first call, so later ones in the same export report
    // success without touching the file.
    if (d->written) return NqIntToWord(1);
    const char *out = QrxIOOutName(obj);
    if (!out) NqFAIL(NULL, "STEP: there is no file to write into");
    bool ok = false;
    try {
        // Initialization comes first because it defines the STEP parameters, among them the
        // assembly setting below. That setting must in turn be in place before shapes are
        // transferred, since it decides how compounds are turned into STEP.
        STEPControl_Controller::Init();
        QrxExportInMillimetres();
        STEPControl_Writer writer;
        Interface_Static::SetIVal("write.step.assembly", 1);
        NqSendMsgA3(obj, QRX3IOM_SAVEHIERARCHY, object, NULL, &writer);
        ok = writer.Write(out) == IFSelect_RetDone;
    } catch (const Standard_Failure &f) {
        NqErrPos(kSource, __LINE__);
        Nq_Error("STEP export failed: %s", f.GetMessageString());
    }
    // Set after a failure as well, so a failed export is not tried again for each further call.
    // The finishing step gets the outcome either way, and ok is still false if an exception cut
    // the export short.
    d->written = 1;
    return NqIntToWord(QrxIOFinishWrite(obj, ok, kSource));
}

// Every shape as it stands (edges, wires, open shells and solids alike).
void *transfer(const TopoDS_Shape *shape, STEPControl_Writer *writer)
{
    if (!shape || !writer) return NULL;
    try {
        // Only a completed transfer gives 1. An exception is caught here and becomes NULL, so one
        // bad shape does not break off the walk over the others.
        return NqIntToWord(writer->Transfer(*shape, STEPControl_AsIs, Standard_True) == IFSelect_RetDone);
    } catch (const Standard_Failure &) {
        return NULL;
    }
}

void *read_objects(NqOBJ *obj, int replace)
{
    NqOBJ *model = QrxIOModel(obj);
    const QrxImport how = {
        QRX_READ_STEP, QrxModelInt(model, QRX3IOMA_ShapeMode, 1), QrxModelInt(model, QRX3IOMA_Unit, 0), 0, kSource,
        "STEP"};
    return NqIntToWord(QrxImportFile(obj, how, replace));
}

// The comparison is exact: lower case and without the dot, so "step" matches but ".step" and
// "STEP" do not. A null extension is refused.
bool is_step(const char *ext) { return ext && (!strcmp(ext, "stp") || !strcmp(ext, "step")); }

const NqTAGNAME no_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS step_class = {no_attrs, nullptr, "STEP", nullptr, nullptr, nullptr};

void *step_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &step_class);
        // Creation can fail, so the instance data is touched only when there is an object.
        if (o) step_data(cl, o)->written = 0;
        return o;
    }
    case QRX3IOM_CHECKEXTENSION: return NqIntToWord(is_step((const char *)p3));
    case QRX3IOM_TRANSFER: return transfer((const TopoDS_Shape *)p1, (STEPControl_Writer *)p3);
    // Clearing the flag lets the same object write again in its next export.
    case NqIEM_BEGINWRITE: step_data(cl, obj)->written = 0; return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIEM_WRITEOBJECTS: return write_objects(cl, obj, (NqOBJ *)p3);
    case NqIEM_READOBJECTS: return read_objects(obj, NqWordToInt(p3) != 0);
    case NqIECM_GETFILEEXTENSION: return (void *)".stp";
    case NqRCM_FREECLASS:
        // The registration is released only when the message is addressed to this very class.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&step_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &step_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterQrxStepIOClass(NqAPP *app)
{
    if (step_reg.cl) return 1;
    // Both classes have to be there first: one is the superclass, the other receives the saver and
    // loader messages below.
    if (!RegisterQRX3IOClass(app) || !NqRegisterFilerClass(app)) return 0;
    static NqTAG version[] = {{NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        QRX3CLID_IO, QRX3CLID_STEPIO, step_dispatch, (int)sizeof(StepData), "STEP", "quarnex", NULL, 0, version, NULL};
    if (!NqClassRegister(app, &def, &step_reg)) return 0;
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERSAVER, (void *)"STEP format", NULL,
                     NqIntToWord((NqINT)QRX3CLID_STEPIO));
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERLOADER, (void *)"STEP format", NULL,
                     NqIntToWord((NqINT)QRX3CLID_STEPIO));
    return 1;
}
