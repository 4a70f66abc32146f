// QRX3IO (2962): the base of the exchange formats. It opens the file of one load (read-only) or
// starts the new file of one save, holds the options model, takes the progress indicator of the
// primitive layer for an export and walks the scene hierarchy, handing each converted shape to
// the format's writer. The helpers the formats share sit here too.
#include "plugins/objects/quarnex/QRX3IO.h"

#include <Interface_Static.hxx>
#include <TopoDS_Shape.hxx>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "chrono/chstream.h"
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRXtranslate.h"

namespace {

struct IOData {
    char *name;       // the file (owned copy)
    NqINT mode;       // 1 read, anything else write
    NqOBJ *model;     // the options model, referenced
    FILE *file;       // read mode: the file, open read-only
    NqWRITEFILE *out; // write mode: the new file, put over the target only after a whole write
    NqOBJ *progress;  // between BEGINLAYER and ENDLAYER of an export
};

NqCLASSREG io_reg;

IOData *io_data(NqCLASS *cl, NqOBJ *obj) { return (IOData *)NqCL_IADDR(cl, obj); }

IOData *io_of(NqOBJ *obj)
{
    if (!obj || !io_reg.cl || !NqObjectIsOfKind(obj, QRX3CLID_IO)) return nullptr;
    return io_data(io_reg.cl, obj);
}

int model_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = io_data(cl, obj)->model;
    return 1;
}
int model_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    IOData *d = io_data(cl, obj);
    NqOBJ *model = *(NqOBJ **)v;
    if (model == d->model) return 1;
    if (model) NqSendMsgA3(model, NqRM_REF, NULL, NULL, NULL);
    if (d->model) NqSendMsgA3(d->model, NqRM_UNREF, NULL, NULL, NULL);
    d->model = model;
    return 1;
}

const NqTAGNAME io_attrs[] = {
    NqField("FileName", NqIEA_FileName, NqTID_STRING, NqIN(IOData, name))
        .subtyped(NqTNS_FILENAME)
        .max_length(4095)
        .refused(),
    NqField("Mode", NqIEA_Mode, NqTID_INTEGER, NqIN(IOData, mode)),
    NqAccess("Model", NqIEA_Model, NqTID_OBJECT, model_get, model_set),
    NqTAGNAME{},
};
const NqATTRCLASS io_class = {io_attrs, nullptr, "QRX3IO", nullptr, nullptr, nullptr};

// Read mode: a regular file opened read-only whose extension the format takes; write mode: a new
// file beside the target, which stays as it is until the write is done.
bool open_file(NqOBJ *obj, IOData *d)
{
    if (!d->name || !*d->name) return false;
    if (d->mode == 1) {
        struct stat st;
        if (stat(d->name, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        d->file = fopen(d->name, "r");
        if (!d->file) return false;
        const std::string ext = chrono::ChFileutils::Get_file_ext(d->name);
        return NqSendMsgA3(obj, QRX3IOM_CHECKEXTENSION, NULL, NULL, (void *)ext.c_str()) != NULL;
    }
    d->out = NqWriteFileBegin(d->name, NqWRITE_TARGETMODE);
    return d->out != nullptr;
}

void *io_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG tags[] = {{NqIEA_OpenClose, NqIntToWord(0)}, {NqTAG_MORE, p3}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &io_class);
    if (!o) return NULL;
    IOData *d = io_data(cl, o);
    d->progress = nullptr;
    if (!open_file(o, d)) {
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

void io_release(IOData *d)
{
    if (d->file) fclose(d->file);
    d->file = nullptr;
    if (d->out) NqWriteFileEnd(d->out, FALSE); // never finished: the target stays
    d->out = nullptr;
    if (d->model) NqSendMsgA3(d->model, NqRM_UNREF, NULL, NULL, NULL);
    d->model = nullptr;
}

bool is_prim_layer(NqOBJ *layer)
{
    return layer && NqSendMsgA3(layer, NqRM_ISOFKIND, NULL, NULL, NqIntToWord(NqCLID_PRIMLAYER));
}

void *begin_layer(IOData *d, NqOBJ *layer)
{
    if (d->mode == 1 || !is_prim_layer(layer)) return NqIntToWord(1);
    NqOBJ *progress = nullptr, *root = nullptr;
    NqGetAttrs(layer, NqOLAYA_ProgressIndicator, &progress, NqPLAYA_Root, &root, NqTAG_END);
    d->progress = progress;
    QrxTranslate::beginExport(root, progress);
    if (d->model) {
        const int quality = QrxModelInt(d->model, QRX3IOMA_Quality, 1);
        QrxTranslate::setDensity(quality, quality);
    }
    return NqIntToWord(1);
}

void *end_layer(NqOBJ *obj, IOData *d, NqOBJ *layer)
{
    if (d->mode == 1 || !is_prim_layer(layer)) return NqIntToWord(1);
    QrxTranslate::endExport(obj, d->progress);
    d->progress = nullptr;
    return NqIntToWord(1);
}

// A level of class 143 exactly is walked; anything else is converted and handed to TRANSFER.
void *save_hierarchy(NqOBJ *obj, NqOBJ *object, void *p2, void *writer, int depth = 0)
{
    if (!object) return NqIntToWord(1);
    if (NqCL_ID(object) == NqCLID_LEVEL) {
        if (depth > 1000) return NqIntToWord(1);
        NqOBJ *child = NULL;
        for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(object, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i)); i++)
            NqSendMsgA3(obj, QRX3IOM_SAVEHIERARCHY, child, p2, writer);
        return NqIntToWord(1);
    }
    TopoDS_Shape shape;
    if (!QrxTranslate::ToShape_from_NqD(object, shape, QrxIOProgress(obj)) || shape.IsNull()) return NqIntToWord(1);
    return NqIntToWord(NqSendMsgA3(obj, QRX3IOM_TRANSFER, &shape, p2, writer) != NULL);
}

void *io_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return io_create(cl, obj, p1, p2, p3);
    case NqRM_COPY: {
        // A copy shares the options model (its own reference) and has no file of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &io_class);
        if (c) {
            IOData *d = io_data(cl, c);
            d->file = nullptr;
            d->out = nullptr;
            d->progress = nullptr;
            if (d->model) NqSendMsgA3(d->model, NqRM_REF, NULL, NULL, NULL);
        }
        return c;
    }
    case NqRM_DELETE: io_release(io_data(cl, obj)); break;
    case NqIEM_BEGINWRITE: {
        // A new export of the same object starts a new file of its own.
        IOData *d = io_data(cl, obj);
        if (d->mode != 1 && !d->out && d->name) d->out = NqWriteFileBegin(d->name, NqWRITE_TARGETMODE);
        if (d->mode != 1 && !d->out) return NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIEM_ENDWRITE: return NqIntToWord(NqDoSuperA3(cl, obj, method, p1, p2, p3) != NULL);
    case NqIEM_BEGINREAD:
    case NqIEM_ENDREAD: return NqIntToWord(1);
    case NqIEM_BEGINLAYER: return begin_layer(io_data(cl, obj), (NqOBJ *)p3);
    case NqIEM_ENDLAYER: return end_layer(obj, io_data(cl, obj), (NqOBJ *)p3);
    case QRX3IOM_CHECKEXTENSION: return NULL;
    case QRX3IOM_SAVEHIERARCHY: return save_hierarchy(obj, (NqOBJ *)p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&io_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &io_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The matrix record of MoveObjToMatr: one point through the record's matrix.
void apply_matrix(NqVECTOR *dest, NqPRIMTRANSFORM *record, NqVECTOR *src)
{
    NqVECTOR p = *src;
    NqMxTransform(dest, record->tr, &p);
}

} // namespace

// ---- what the formats share ----

const char *QrxIOFileName(NqOBJ *io)
{
    IOData *d = io_of(io);
    return d ? d->name : nullptr;
}

NqOBJ *QrxIOModel(NqOBJ *io)
{
    IOData *d = io_of(io);
    return d ? d->model : nullptr;
}

NqOBJ *QrxIOPrimLayer(NqOBJ *io)
{
    NqOBJ *layer = nullptr;
    if (io) NqGetAttrs(io, NqIEA_PrimLayer, &layer, NqTAG_END);
    return layer;
}

NqOBJ *QrxIOProgress(NqOBJ *io)
{
    NqOBJ *layer = QrxIOPrimLayer(io), *progress = nullptr;
    if (layer && NqObjectIsOfKind(layer, NqCLID_OBJECTLAYER))
        NqGetAttrs(layer, NqOLAYA_ProgressIndicator, &progress, NqTAG_END);
    return progress;
}

const char *QrxIOOutName(NqOBJ *io)
{
    IOData *d = io_of(io);
    return d && d->out ? NqWriteFileName(d->out) : nullptr;
}

FILE *QrxIOFile(NqOBJ *io)
{
    IOData *d = io_of(io);
    return d ? d->file : nullptr;
}

int QrxIOFinishWrite(NqOBJ *io, bool written, const char *source)
{
    IOData *d = io_of(io);
    if (!d || !d->out) {
        NqErrPos(source, __LINE__);
        Nq_Error("The file was not written: there is no file being written");
        return 0;
    }
    struct stat st;
    const bool filled = written && stat(NqWriteFileName(d->out), &st) == 0 && st.st_size > 0;
    const bool placed = NqWriteFileEnd(d->out, filled ? TRUE : FALSE) != 0;
    d->out = nullptr;
    if (!filled) {
        NqErrPos(source, __LINE__);
        Nq_Error("The file '%s' could not be written; it is left as it was", NqShown(d->name).text);
    }
    return filled && placed;
}

int QrxModelInt(NqOBJ *model, NqINT tag, int fallback)
{
    NqINT v = fallback;
    if (model) NqGetAttrs(model, tag, &v, NqTAG_END);
    return (int)v;
}

void QrxExportInMillimetres() { Interface_Static::SetCVal("xstep.cascade.unit", "MM"); }

int QrxMoveObjToMatr(NqOBJ *object, NqMATRIX matrix)
{
    if (!object || !matrix) return 1;
    static NqPRIMTRANSFORM record;
    static NqMATRIX F;
    memset(&record, 0, sizeof record);
    record.transform_point = apply_matrix;
    NqMxIdentity(F);
    NqSendMsgA3(object, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, F);
    NqMxFInvert(F);
    NqMxConcat(record.tr, matrix, F);
    NqSendMsgA3(object, NqRM_TRANSFORM, NULL, NULL, &record);
    return 1;
}

extern "C" int MoveObjToMatr(NqOBJ *object, NqMATRIX matrix) { return QrxMoveObjToMatr(object, matrix); }

int RegisterQRX3IOClass(NqAPP *app)
{
    if (io_reg.cl) return 1;
    if (!NqRegisterImportExportClass(app) || !NqRegisterFilerClass(app)) return 0;
    static const NqCLASSDEF def = {
        NqCLID_IMPORTEXPORT, QRX3CLID_IO, io_dispatch, (int)sizeof(IOData), "QRX3IO", "quarnex", NULL, 0, NULL, NULL};
    return NqClassRegister(app, &def, &io_reg);
}
