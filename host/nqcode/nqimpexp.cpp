// The host's import/export base (109) with its options model (1691) and gadget (1734), and the
// load and save requesters (16, 17) that keep the options classes of each format.
#include "nqcode/nqimpexp.h"

#include <string.h>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqrequest.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqgadget.h"
#include "oops/nqmem.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Opens and closes the file behind an import or export object, and shows a format's options
// through a model and gadget looked up by format number. Creating a format object opens its file;
// a write then needs the end-of-write message to put the result in place, while deletion alone
// drops it. The two requester classes share one dispatcher but fill separate process-wide tables,
// which show_options queries by class message before it builds the window, model and gadget. Each
// dispatcher handles its own messages first and passes the rest to the attribute code, then to the
// superclass.
struct ImpExpData {
    // Empty means there is nothing to open, so creation succeeds without a file.
    char name[256];
    // Zero writes and any other value reads. Zero is also the default, so a reader must pass a
    // mode explicitly.
    NqINT mode;
    // These are only stored here as attributes; the delete case below does not delete them.
    NqOBJ *prims, *materials, *current, *model, *progress;
    NqINT binary;
    NqOBJ *file;      // opened by the base, NULL for none
    NqWRITEFILE *out; // a file the base writes: put in place at ENDWRITE, dropped at deletion
};

// One registration record per class, filled by the register functions at the end and released when
// that same class gets its free message.
NqCLASSREG impexp_reg, model_reg, gadget_reg, fileload_reg, filesave_reg;

// The data is located through the class, so pass the cl the dispatcher was given, not the class of
// a derived object.
ImpExpData *ie_data(NqCLASS *cl, NqOBJ *obj) { return (ImpExpData *)NqCL_IADDR(cl, obj); }

// Creation only: whether the base opens the file.
int open_close_set(NqCLASS *, NqOBJ *, void *) { return 1; }

// A name longer than the buffer is refused; the file the base opened is handed out, never set.
const NqTAGNAME ie_attrs[] = {
    NqField("FileName", NqIEA_FileName, NqTID_STRING, NqIN(ImpExpData, name)).subtyped(NqTNS_FILENAME).refused(),
    NqField("Mode", NqIEA_Mode, NqTID_INTEGER, NqIN(ImpExpData, mode)),
    NqField("PrimLayer", NqIEA_PrimLayer, NqTID_OBJECT, NqIN(ImpExpData, prims)),
    NqField("MaterialLayer", NqIEA_MaterialLayer, NqTID_OBJECT, NqIN(ImpExpData, materials)),
    NqField("CurrentLayer", NqIEA_CurrentLayer, NqTID_OBJECT, NqIN(ImpExpData, current)),
    NqField("Model", NqIEA_Model, NqTID_OBJECT, NqIN(ImpExpData, model)),
    NqField("ProgressIndicator", NqIEA_ProgressIndicator, NqTID_OBJECT, NqIN(ImpExpData, progress)),
    NqField("Binary", NqIEA_Binary, NqTID_BOOLEAN, NqIN(ImpExpData, binary)),
    NqField("File", NqIEA_File, NqTID_OBJECT, NqIN(ImpExpData, file)).readonly(),
    NqAccess("OpenClose", NqIEA_OpenClose, NqTID_BOOLEAN, nullptr, open_close_set),
    NqTAGNAME{},
};
// A new format object opens its file in binary mode unless it is told otherwise.
const ImpExpData ie_defaults = [] {
    // Value initialisation clears the rest: empty name, mode 0, no file and no pending write.
    // Creation and deletion both test these NULLs to tell whether there is anything to release.
    ImpExpData d{};
    d.binary = 1;
    return d;
}();
const NqATTRCLASS ie_class = {ie_attrs, &ie_defaults, "ImportExport", nullptr, nullptr, nullptr};

// The attributes are set first, because the choice to open depends on the name, mode and binary
// flag they leave in the instance. If a requested open fails, the whole object is deleted and the
// caller gets NULL, so a live object with a name and opening left on has its file.
void *ie_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &ie_class);
    if (!o) return NULL;
    ImpExpData *d = ie_data(cl, o);
    // Opening is on unless the tag turns it off. The tag is read straight from the creation list
    // because no field stores it.
    if (NqWordToInt(NqTagVal((NqTAG *)p3, NqIEA_OpenClose, NqIntToWord(1))) && d->name[0]) {
        // The caller's error tag is handed on to the file object, so a failed open can be reported
        // through it.
        void *error = NqTagVal((NqTAG *)p3, NqRA_Error, NULL);
        // A write does not open the target name itself: the file object gets the name supplied by
        // the pending write. For example, mode 0 with binary 0 opens that name as "wt", while mode
        // 1 with binary 1 opens the given name as "rb".
        if (!d->mode) d->out = NqWriteFileBegin(d->name, NqWRITE_TARGETMODE);
        if (d->mode || d->out)
            d->file = (NqOBJ *)NqObjectCreate(
                NqCLID_FILE, NqFIA_FileName, d->mode ? d->name : NqWriteFileName(d->out), NqFIA_Mode,
                d->mode ? (d->binary ? "rb" : "rt") : (d->binary ? "wb" : "wt"), NqRA_Error, error, NqTAG_END);
        // Reached both when the pending write could not begin and when the file object could not
        // be created. Deleting the object runs the delete case, which also drops a write that had
        // already begun.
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
    // A reader, an object without a file, or a write that has already ended has nothing to finish,
    // so a repeated call still answers success.
    if (!d->out) return NqIntToWord(1);
    // The close is sent as a message before deletion because its answer matters: a failed close is
    // passed on as false, so the write is not finished as good.
    const bool closed = d->file && NqSendMsgA3(d->file, NqFM_CLOSE, NULL, NULL, NULL);
    if (d->file) NqObjectDelete(d->file);
    d->file = NULL;
    const bool done = NqWriteFileEnd(d->out, closed);
    // Cleared even on failure, so that deleting the object later does not end the same write
    // twice.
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
        // Both pointers belong to the original. If the copy kept them, deleting it would delete
        // the original's file object and end its write.
        if (c) {
            ie_data(cl, c)->file = NULL;
            ie_data(cl, c)->out = NULL;
        }
        return c;
    }
    case NqRM_DELETE:
        // The file object goes before the pending write is dropped, the same order as in
        // end_write. After a completed end_write both pointers are NULL and only the superclass
        // has work left.
        if (ie_data(cl, obj)->file) NqObjectDelete(ie_data(cl, obj)->file);
        ie_data(cl, obj)->file = NULL;
        if (ie_data(cl, obj)->out) NqWriteFileEnd(ie_data(cl, obj)->out, FALSE); // never finished
        ie_data(cl, obj)->out = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIEM_ENDWRITE: return end_write(ie_data(cl, obj));
    // Success by default, so a derived format needs to override only the phases it takes part in.
    case NqIEM_BEGINWRITE:
    case NqIEM_WRITEOBJECTSBEGINLEVEL:
    case NqIEM_WRITEOBJECTSENDLEVEL:
    case NqIEM_BEGINREAD:
    case NqIEM_ENDREAD:
    case NqIEM_READOBJECTS:
    case NqIEM_WRITEMACROS:
    case NqIEM_READMACROS:
    case NqIEM_READOPTIONS:
    case NqIEM_WRITEMATERIALS:
    case NqIEM_BEGINLAYER:
    case NqIEM_ENDLAYER: return NqIntToWord(1);
    case NqIEM_WRITEOBJECTS: return NULL; // the base writes no format
    case NqIECM_GETFILEEXTENSION: return NULL;
    case NqRCM_FREECLASS:
        // The free message may also arrive for a derived class, with obj being that class; the
        // record is released only when this very class is the target.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&impexp_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ie_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// The options model and gadget bases and the two requesters keep no attributes of their own.
const NqTAGNAME no_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS model_class = {no_attrs, nullptr, "FileFormatModel", nullptr, nullptr, nullptr};
// An options gadget may be given the text that names its format.
struct FormatGadgetData {
    char *text;
};
const NqTAGNAME gadget_attrs[] = {
    NqField("Text", NqFIFOGAA_Text, NqTID_STRING, NqIN(FormatGadgetData, text)).max_length(250).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS gadget_class = {gadget_attrs, nullptr, "FileFormatGadget", nullptr, nullptr, nullptr};
const NqATTRCLASS fileload_class = {no_attrs, nullptr, "FileLoad", nullptr, nullptr, nullptr};
const NqATTRCLASS filesave_class = {no_attrs, nullptr, "FileSave", nullptr, nullptr, nullptr};

// The free case does not return: after releasing the record, the message still has to reach the
// superclass.
void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&model_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&gadget_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A requester's table: per format its options model and gadget classes.
struct Options {
    NqCLID format, model, gadget;
};
// Rows 0 to count - 1 are in use, with at most one per format, since add replaces a row it finds.
// Lookup is a linear scan.
struct OptionsTable {
    Options rows[NqFLOAD_MAXOPTIONS];
    int count = 0;

    // Answers 1 when stored and NULL when refused. The model and gadget classes must already be
    // registered, so register them before this call.
    void *add(NqCLID format, NqCLID model, NqCLID gadget)
    {
        if (!format || !NqClassFind(model) || !NqClassFind(gadget)) return NULL; // the format may load later
        for (int i = 0; i < count; i++)
            if (rows[i].format == format) {
                // Replacing comes before the capacity check, so a known format can be updated even
                // when the table is full.
                rows[i] = {format, model, gadget};
                return NqIntToWord(1);
            }
        if (count >= NqFLOAD_MAXOPTIONS) return NULL;
        rows[count++] = {format, model, gadget};
        return NqIntToWord(1);
    }
    // Answers the class number packed in a pointer, or NULL for an unknown format, which callers
    // read back as 0.
    void *find(NqCLID format, bool gadget) const
    {
        for (int i = 0; i < count; i++)
            if (rows[i].format == format) return NqIntToWord((NqINT)(gadget ? rows[i].gadget : rows[i].model));
        return NULL;
    }
};
OptionsTable load_options, save_options;

// The load requester (16) and the save requester (17): each keeps its own table.
void *requester_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, OptionsTable &table,
                         int add, int find, NqCLASSREG &reg, const NqATTRCLASS *ac)
{
    void *answer;
    if (method == add) return table.add((NqCLID)NqWordToInt(p1), (NqCLID)NqWordToInt(p2), (NqCLID)NqWordToInt(p3));
    // Any non-NULL second parameter asks for the gadget class, NULL for the model class.
    if (method == find) return table.find((NqCLID)NqWordToInt(p1), p2 != NULL);
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) {
        NqClassRegFree(&reg);
        // Emptying the table makes formats register their options again if the class is registered
        // anew; the old rows stay in memory but are no longer reached.
        table.count = 0;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, ac, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *fileload_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return requester_dispatch(cl, obj, method, p1, p2, p3, load_options, NqFLOADCM_REGISTEROPTIONS,
                              NqFLOADCM_FINDOPTIONS, fileload_reg, &fileload_class);
}

void *filesave_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return requester_dispatch(cl, obj, method, p1, p2, p3, save_options, NqCSAVEM_REGISTERGADGET, NqCSAVEM_FINDGADGET,
                              filesave_reg, &filesave_class);
}

} // namespace

// The file class is registered too, because creation makes file objects. The chain stops at the
// first failure, so the base is registered only after its superclass.
int NqRegisterImportExportClass(NqAPP *app)
{
    // The version format plug-ins check before they derive from the class.
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_IMPORTEXPORT, ie_dispatch, (int)sizeof(ImpExpData), "nqimpexp", "nqcode", NULL, 0, tags,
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
    static const NqCLASSDEF def = {NqCLID_GADGET,
                                   NqCLID_FILEFORMATGADGET,
                                   gadget_dispatch,
                                   (int)sizeof(FormatGadgetData),
                                   "nqfileformatgadget",
                                   "nqcode",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterGadgetClass(app) && NqClassRegister(app, &def, &gadget_reg);
}

int NqRegisterFileloadClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_FILELOAD, fileload_dispatch, 0, "nqfileload", "nqcode", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &fileload_reg);
}

int NqRegisterFilesaveClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_FILESAVE, filesave_dispatch, 0, "nqfilesave", "nqcode", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &filesave_reg);
}

// Stops at the first class that fails and answers 0; classes registered before it are not undone
// here.
int NqRegisterRequesterClasses(NqAPP *app)
{
    return NqRegisterFileFormatModelClass(app) && NqRegisterFileFormatGadgetClass(app) &&
           NqRegisterFileloadClass(app) && NqRegisterFilesaveClass(app) && NqRegisterRequestClass(app);
}

namespace {

// Answers 1 once the gadget has been created and refreshed, 0 otherwise. The requester must be one
// of the two known here and already registered, since the lookup is a message to its class.
int show_options(NqCLID requester, NqCLID format, const char *file)
{
    if ((requester != NqCLID_FILELOAD && requester != NqCLID_FILESAVE) || !NqClassFind(requester))
        NqFAIL(0, "nqcode: there is no requester %u to show the options of format %u", (unsigned)requester,
               (unsigned)format);
    const int find = requester == NqCLID_FILELOAD ? NqFLOADCM_FINDOPTIONS : NqCSAVEM_FINDGADGET;
    const NqCLID model_class = (NqCLID)NqWordToInt(NqSendClassMsgA3(requester, find, NqIntToWord(format), NULL, NULL));
    const NqCLID gadget_class =
        (NqCLID)NqWordToInt(NqSendClassMsgA3(requester, find, NqIntToWord(format), NqIntToWord(1), NULL));
    if (!model_class || !gadget_class)
        NqFAIL(0, "nqcode: format %u has no options in requester %u", (unsigned)format, (unsigned)requester);
    // The window is optional: without a window class the gadget is created with no parent.
    NqOBJ *window = NqClassFind(NqCLID_WINDOW) ? (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END) : NULL;
    NqOBJ *model = (NqOBJ *)NqObjectCreate(model_class, NqTAG_END);
    // The file picked: the format reads what its options show of it into the model.
    if (model && file) {
        NqHeld held(model); // a format that lets go of it last must not delete it
        // Mode 1 makes this a read. If the object cannot be created, the model keeps its initial
        // values and the options are shown all the same.
        if (NqOBJ *io = (NqOBJ *)NqObjectCreate(format, NqIEA_FileName, file, NqIEA_Mode, NqIntToWord(1), NqIEA_Model,
                                                model, NqTAG_END)) {
            NqSendMsgA3(io, NqIEM_READOPTIONS, NULL, NULL, model);
            // Deleted before the gadget is made, so a file opened by the base is closed by the
            // time the options appear.
            NqObjectDelete(io);
        }
    }
    // With no window the parent entry becomes an ignored tag, so the list keeps its shape and the
    // end tag is still reached.
    NqTAG tags[] = {{NqWGA_Model, model}, {window ? NqWGA_Parent : NqTAG_IGNORE, window}, {NqTAG_END, NULL}};
    NqOBJ *gadget = model ? (NqOBJ *)NqObjectCreateA(gadget_class, tags) : NULL;
    if (gadget) {
        NqSendMsgA3(gadget, NqWGM_REFRESH, NULL, NULL, NULL);
        // Teardown runs in reverse of use: the gadget refers to both the model and the window, so
        // it goes first.
        NqObjectDelete(gadget);
    }
    if (model) NqObjectDelete(model);
    if (window) NqObjectDelete(window);
    // Tested only after the cleanup, so a failure to create the model or gadget still releases
    // whatever was made.
    if (!gadget)
        NqFAIL(0, "nqcode: the options of format %u cannot be shown in requester %u", (unsigned)format,
               (unsigned)requester);
    return 1;
}

} // namespace

// With no file, the model is shown as its class creates it.
int NqHostShowFormatOptions(NqCLID requester, NqCLID format) { return show_options(requester, format, NULL); }

// Only the load requester is used here, as reading options from a picked file belongs to loading.
int NqHostShowLoadOptions(NqCLID format, const char *file) { return show_options(NqCLID_FILELOAD, format, file); }
