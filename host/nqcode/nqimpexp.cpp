// The host's import/export base (109) with its options model (1691) and gadget (1734), and the
// load requester (16) that keeps the options classes of each format.
#include "nqcode/nqimpexp.h"

#include <string.h>

#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqgadget.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct ImpExpData {
    char name[256];
    NqINT mode;
    NqOBJ *prims;
    NqOBJ *file;      // opened by the base, NULL for none
    NqWRITEFILE *out; // a file the base writes: put in place at ENDWRITE, dropped at deletion
};

NqCLASSREG impexp_reg, model_reg, gadget_reg, fileload_reg;

ImpExpData *ie_data(NqCLASS *cl, NqOBJ *obj) { return (ImpExpData *)NqCL_IADDR(cl, obj); }

// Creation only: whether the base opens the file.
int open_close_set(NqCLASS *, NqOBJ *, void *) { return 1; }

// A name longer than the buffer is refused; the file the base opened is handed out, never set.
const NqTAGNAME ie_attrs[] = {
    NqField("FileName", NqIEA_FileName, NqTID_STRING, NqIN(ImpExpData, name)).subtyped(NqTNS_FILENAME).refused(),
    NqField("Mode", NqIEA_Mode, NqTID_INTEGER, NqIN(ImpExpData, mode)),
    NqField("PrimLayer", NqIEA_PrimLayer, NqTID_OBJECT, NqIN(ImpExpData, prims)),
    NqField("File", NqIEA_File, NqTID_OBJECT, NqIN(ImpExpData, file)).readonly(),
    NqAccess("OpenClose", NqIEA_OpenClose, NqTID_BOOLEAN, nullptr, open_close_set),
    NqTAGNAME{},
};
const NqATTRCLASS ie_class = {ie_attrs, nullptr, "ImportExport", nullptr, nullptr, nullptr};

void *ie_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &ie_class);
    if (!o) return NULL;
    ImpExpData *d = ie_data(cl, o);
    if (NqWordToInt(NqTagVal((NqTAG *)p3, NqIEA_OpenClose, NqIntToWord(1))) && d->name[0]) {
        void *error = NqTagVal((NqTAG *)p3, NqRA_Error, NULL);
        if (!d->mode) d->out = NqWriteFileBegin(d->name, NqWRITE_TARGETMODE);
        if (d->mode || d->out)
            d->file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, d->mode ? d->name : NqWriteFileName(d->out),
                                              NqFIA_Mode, d->mode ? "rb" : "wb", NqRA_Error, error, NqTAG_END);
        if (!d->file) {
            NqObjectDelete(o);
            return NULL;
        }
    }
    return o;
}

// The end of a whole write: the file the base opened is put in place.
void *end_write(ImpExpData *d)
{
    if (!d->out) return NqIntToWord(1);
    const bool closed = d->file && NqSendMsgA3(d->file, NqFM_CLOSE, NULL, NULL, NULL);
    if (d->file) NqObjectDelete(d->file);
    d->file = NULL;
    const bool done = NqWriteFileEnd(d->out, closed);
    d->out = NULL;
    return done ? NqIntToWord(1) : NULL;
}

void *ie_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return ie_create(cl, obj, p1, p2, p3);
    case NqRM_COPY: {
        // A copy has the original's name and mode and no file of its own open.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &ie_class);
        if (c) {
            ie_data(cl, c)->file = NULL;
            ie_data(cl, c)->out = NULL;
        }
        return c;
    }
    case NqRM_DELETE:
        if (ie_data(cl, obj)->file) NqObjectDelete(ie_data(cl, obj)->file);
        ie_data(cl, obj)->file = NULL;
        if (ie_data(cl, obj)->out) NqWriteFileEnd(ie_data(cl, obj)->out, FALSE); // never finished
        ie_data(cl, obj)->out = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIEM_ENDWRITE: return end_write(ie_data(cl, obj));
    case NqIEM_BEGINWRITE:
    case NqIEM_WRITEOBJECTSBEGINLEVEL:
    case NqIEM_WRITEOBJECTSENDLEVEL:
    case NqIEM_BEGINREAD:
    case NqIEM_ENDREAD:
    case NqIEM_READOBJECTS:
    case NqIEM_WRITEMACROS:
    case NqIEM_READMACROS:
    case NqIEM_READOPTIONS:
    case NqIEM_WRITEMATERIALS: return NqIntToWord(1);
    case NqIEM_WRITEOBJECTS: return NULL; // the base writes no format
    case NqIECM_GETFILEEXTENSION: return NULL;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&impexp_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ie_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&model_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&gadget_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The load requester's table: per format its options model and gadget classes.
struct Options {
    NqCLID format, model, gadget;
};
Options options[NqFLOAD_MAXOPTIONS];
int option_count = 0;

void *register_options(NqCLID format, NqCLID model, NqCLID gadget)
{
    if (!format || !NqClassFind(model) || !NqClassFind(gadget)) return NULL; // the format may load later
    for (int i = 0; i < option_count; i++)
        if (options[i].format == format) {
            options[i] = {format, model, gadget};
            return NqIntToWord(1);
        }
    if (option_count >= NqFLOAD_MAXOPTIONS) return NULL;
    options[option_count++] = {format, model, gadget};
    return NqIntToWord(1);
}

void *find_options(NqCLID format, bool gadget)
{
    for (int i = 0; i < option_count; i++)
        if (options[i].format == format) return NqIntToWord((NqINT)(gadget ? options[i].gadget : options[i].model));
    return NULL;
}

void *fileload_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqFLOADCM_REGISTEROPTIONS:
        return register_options((NqCLID)NqWordToInt(p1), (NqCLID)NqWordToInt(p2), (NqCLID)NqWordToInt(p3));
    case NqFLOADCM_FINDOPTIONS: return find_options((NqCLID)NqWordToInt(p1), p2 != NULL);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&fileload_reg);
            option_count = 0;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterImportExportClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_IMPORTEXPORT, ie_dispatch, (int)sizeof(ImpExpData), "nqimpexp", "nqcode", NULL, 0, NULL,
        NULL};
    return NqRegisterRootClass(app) && NqRegisterFileClass(app) && NqClassRegister(app, &def, &impexp_reg);
}

int NqRegisterFileFormatModelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_FILEFORMATMODEL, model_dispatch, 0, "nqfileformatmodel", "nqcode", NULL, 0, NULL, NULL};
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &model_reg);
}

int NqRegisterFileFormatGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_GADGET, NqCLID_FILEFORMATGADGET, gadget_dispatch, 0, "nqfileformatgadget", "nqcode", NULL, 0, NULL,
        NULL};
    return NqRegisterGadgetClass(app) && NqClassRegister(app, &def, &gadget_reg);
}

int NqRegisterFileloadClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_FILELOAD, fileload_dispatch, 0, "nqfileload", "nqcode", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &fileload_reg);
}
