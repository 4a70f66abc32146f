// The IGES format (2304, "IGES format" of the filer): the scene's hierarchy written through the
// library's IGES writer, IGES files read back as shape objects, sewn on request.
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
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

// Connects the IGES reader and writer to the host's import and export. On export, BEGINWRITE
// clears a flag and the first WRITEOBJECTS writes the whole file, with TRANSFER adding single
// shapes to the writer it is given. On import, the options are read from the model object and
// QrxImportFile does the rest. Registration also enters the format with the filer, once as a saver
// and once as a loader.
const char *const kSource = "QRX3igesIO";

struct IgesData {
    NqINT written; // the file of this export was written
};

NqCLASSREG iges_reg;

IgesData *iges_data(NqCLASS *cl, NqOBJ *obj) { return (IgesData *)NqCL_IADDR(cl, obj); }

// The first WRITEOBJECTS of an export writes the hierarchy of the object it names.
void *write_objects(NqCLASS *cl, NqOBJ *obj, NqOBJ *object)
{
    IgesData *d = iges_data(cl, obj);
    // One call writes the entire file, so later calls of the same export must not overwrite it. If
    // an export sends three WRITEOBJECTS, the first writes and the other two just answer 1.
    if (d->written) return NqIntToWord(1);
    const char *out = QrxIOOutName(obj);
    if (!out) NqFAIL(NULL, "IGES: there is no file to write into");
    bool ok = false;
    try {
        // The controller and the unit come first, because the writer takes its unit from the
        // library's static parameters when it is constructed.
        IGESControl_Controller::Init();
        QrxExportInMillimetres();
        IGESControl_Writer writer;
        NqSendMsgA3(obj, QRX3IOM_SAVEHIERARCHY, object, NULL, &writer);
        // Completes the model once the last shape has been added, and so has to follow the
        // hierarchy call.
        writer.ComputeModel();
        ok = writer.Write(out, Standard_False) != Standard_False;
    } catch (const Standard_Failure &f) {
        NqErrPos(kSource, __LINE__);
        Nq_Error("IGES export failed: %s", f.GetMessageString());
    }
    // Set after a failed attempt too, so the export is tried once and not again for each further
    // object.
    d->written = 1;
    return NqIntToWord(QrxIOFinishWrite(obj, ok, kSource));
}

void *transfer(const TopoDS_Shape *shape, IGESControl_Writer *writer)
{
    if (!shape || !writer) return NULL;
    try {
        // A refused shape gives 0, the same answer as missing arguments or an exception, so the
        // sender has a single failure value to test.
        return NqIntToWord(writer->AddShape(*shape) != Standard_False);
    } catch (const Standard_Failure &) {
        return NULL;
    }
}

void *read_objects(NqOBJ *obj, int replace)
{
    NqOBJ *model = QrxIOModel(obj);
    const QrxImport how = {QRX_READ_IGES,
                           QrxModelInt(model, QRX3IOMA_ShapeMode, 1),
                           QrxModelInt(model, QRX3IOMA_Unit, 0),
                           QrxModelInt(model, QRX3IGESMA_Sewing, 0),
                           kSource,
                           "IGES"};
    return NqIntToWord(QrxImportFile(obj, how, replace));
}

// The extension is compared without its dot, unlike the ".igs" that GETFILEEXTENSION returns.
bool is_iges(const char *ext) { return ext && (!strcmp(ext, "igs") || !strcmp(ext, "iges")); }

const NqTAGNAME no_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS iges_class = {no_attrs, nullptr, "IGES", nullptr, nullptr, nullptr};

void *iges_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &iges_class);
        // The flag is cleared at creation and again at each BEGINWRITE, so one object can serve
        // several exports.
        if (o) iges_data(cl, o)->written = 0;
        return o;
    }
    case QRX3IOM_CHECKEXTENSION: return NqIntToWord(is_iges((const char *)p3));
    case QRX3IOM_TRANSFER: return transfer((const TopoDS_Shape *)p1, (IGESControl_Writer *)p3);
    case NqIEM_BEGINWRITE: iges_data(cl, obj)->written = 0; return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIEM_WRITEOBJECTS: return write_objects(cl, obj, (NqOBJ *)p3);
    case NqIEM_READOBJECTS: return read_objects(obj, NqWordToInt(p3) != 0);
    case NqIECM_GETFILEEXTENSION: return (void *)".igs";
    case NqRCM_FREECLASS:
        // Only the class itself may free the registration; the message then goes on to the
        // superclass.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&iges_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &iges_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterQrxIgesIOClass(NqAPP *app)
{
    if (iges_reg.cl) return 1;
    // The base class must exist before this one is derived from it, and the filer before it is
    // sent the class messages below.
    if (!RegisterQRX3IOClass(app) || !NqRegisterFilerClass(app)) return 0;
    static NqTAG version[] = {{NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        QRX3CLID_IO, QRX3CLID_IGESIO, iges_dispatch, (int)sizeof(IgesData), "IGES", "quarnex", NULL, 0, version, NULL};
    if (!NqClassRegister(app, &def, &iges_reg)) return 0;
    // Follows the class registration, since the filer is given the class ID under which it can
    // create the format object.
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERSAVER, (void *)"IGES format", NULL,
                     NqIntToWord((NqINT)QRX3CLID_IGESIO));
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERLOADER, (void *)"IGES format", NULL,
                     NqIntToWord((NqINT)QRX3CLID_IGESIO));
    return 1;
}
