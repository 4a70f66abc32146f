// The script import/export class "nqjsio" (1565): a scene saved as a JavaScript program through
// a work file and a temporary target that replaces the file only when the whole program was
// written, and a scene loaded by running its file in a restricted interpreter.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqprglng.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/io/js/nqjsio.h"
#include "plugins/pl/js/nqjs.h"
#include "plugins/pl/js/nqjstext.h"

namespace {

struct JsIoData {
    NqJSEXPORT st;            // work and target file, first-object flag, depth, includes
    char name[256];           // NqIEA_FileName
    NqOBJ *prims;             // NqIEA_PrimLayer, kept
    NqINT mode;               // 0 write, 1 read
    char first_line[512];     // read mode: the source's first line
    NqINT error;              // 0, as NqRA_Error answers
    NqOBJ *language;          // made on the first load, referenced
    char work_name[PATH_MAX]; // write mode: the work file in the temporary folder
    NqWRITEFILE *out;         // write mode: the new target, through the kernel's write path
    char full_name[PATH_MAX]; // read mode: the opened file's full path
    int failed;               // a write failed: the export is dropped
    int finished;             // the export was finished (or dropped)
    NqINT opened;             // creation is over: the mode holds
};

NqCLASSREG jsio_reg;
NqAPP *jsio_app = nullptr;

JsIoData *io_data(NqCLASS *cl, NqOBJ *obj) { return (JsIoData *)NqCL_IADDR(cl, obj); }

// A new empty file no one else has, made here; "" (reported) when none can be made.
bool unique_file(char *out, size_t size, const std::string &stem)
{
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; attempt++) {
        const int n = snprintf(out, size, "%s.%d-%u.part", stem.c_str(), (int)getpid(), serial++);
        if (n < 0 || (size_t)n >= size || (size_t)n >= sizeof(((NqFILE *)nullptr)->name)) break;
        const int fd = open(out, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        if (errno != EEXIST) break;
    }
    out[0] = '\0';
    return false;
}

std::string temp_folder()
{
    const char *t = getenv("TMPDIR");
    return t && *t ? std::string(t) : std::string("/tmp");
}

NqOBJ *open_file(const char *name, const char *mode, void *error)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name, NqFIA_Mode, mode, NqRA_Error, error, NqTAG_END);
}

// Saved names end in ".js" exactly: the application's default extension goes, another case of
// ".js" is made lower case (loading takes ".js" only).
void saved_name(char *name)
{
    NqAppReplaceExtension(jsio_app, name, (char *)NqJSIO_EXTENSION);
    const size_t n = strlen(name);
    if (n >= 3 && strcmp(name + n - 3, NqJSIO_EXTENSION) != 0 && strcasecmp(name + n - 3, NqJSIO_EXTENSION) == 0)
        memcpy(name + n - 3, NqJSIO_EXTENSION, 3);
}

// Seconds a loaded scene script may run (NqJSIOCA_TimeLimit).
double time_limit = NqJSIO_TIMELIMIT;

int time_limit_get(NqCLASS *, NqOBJ *, void *v)
{
    *(double *)v = time_limit;
    return 1;
}
int time_limit_set(NqCLASS *, NqOBJ *, void *v)
{
    const double seconds = *(const double *)v;
    if (!(seconds > 0)) NqFAIL(0, "nqjsio: TimeLimit refuses %g, not above 0", seconds);
    time_limit = seconds;
    return 1;
}

// The tags are the object's own and are not passed on; a name in write mode is made a saved name.
const NqTAGNAME jsio_attrs[] = {
    NqField("FileName", NqIEA_FileName, NqTID_STRING, NqIN(JsIoData, name))
        .subtyped(NqTNS_FILENAME)
        .max_length(250)
        .refused(),
    NqField("PrimLayer", NqIEA_PrimLayer, NqTID_OBJECT, NqIN(JsIoData, prims)),
    // One object serves one save or one load: the mode is given at creation.
    NqGivenAtCreation<JsIoData, &JsIoData::mode, &JsIoData::opened>("Mode", NqIEA_Mode).range(0, 1).refused(),
    NqTAGNAME{},
};
const NqTAGNAME jsio_class_attrs[] = {
    NqAccess("TimeLimit", NqJSIOCA_TimeLimit, NqTID_FLOAT, time_limit_get, time_limit_set)
        .range(0, NqJSIO_TIMELIMIT)
        .refused()
        .unit("s")
        .flagged(NqTNF_CLASSATTR)
        .hidden(),
    NqTAGNAME{},
};

void jsio_init(NqCLASS *cl, NqOBJ *obj)
{
    JsIoData *d = io_data(cl, obj);
    NqNewList(&d->st.includes);
    d->st.first = 1;
}

void jsio_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    JsIoData *d = io_data(cl, obj);
    if (d->mode == 0 && NqTagFind(NqIEA_FileName, taken)) saved_name(d->name);
}

const NqATTRCLASS jsio_class = {jsio_attrs, nullptr, "nqjsio", jsio_init, jsio_changed, jsio_class_attrs};

void close_file(NqOBJ **file)
{
    if (*file) NqObjectDelete(*file);
    *file = NULL;
}

// The header of the exported file.
bool write_header(JsIoData *d)
{
    NqOBJ *f = d->st.target;
    const char *app_name = jsio_app && jsio_app->appname ? jsio_app->appname : "";
    return nqputs(f, 0, NULL, "// Nordquil 3D JavaScript file") && nqputs(f, 0, NULL, "// Application: %s", app_name) &&
           nqputs(f, 0, NULL, "// Version: %d.%d.%d %s", 9, 1, 24, jsio_app ? jsio_app->version_string : "") &&
           nqputs(f, 0, NULL, "// Description: ") && nqputs(f, 0, NULL, "") &&
           nqputs(f, 0, NULL, "// Fetch current project & geometric object buffers") &&
           nqputs(f, 0, NULL, "var currLayer = LayerList.GetCurrentLayer();") &&
           nqputs(f, 0, NULL, "var primLayer = currLayer.GetPrims();") && nqputs(f, 0, NULL, "") &&
           nqputs(f, 0, NULL, "") && nqputs(f, 0, NULL, "// Load javascript interface to geometric objects");
}

bool create_write(JsIoData *d, void *error)
{
    if (!unique_file(d->work_name, sizeof d->work_name, temp_folder() + "/nqjsio")) {
        NqErrPos("nqjsio", __LINE__);
        Nq_Error("Cannot open %s", (temp_folder() + "/nqjsio").c_str());
        return false;
    }
    d->st.work = open_file(d->work_name, "wt", error);
    if (!d->st.work) {
        NqErrPos("nqjsio", __LINE__);
        Nq_Error("Cannot open %s", d->work_name);
        return false;
    }
    d->out = NqWriteFileBegin(d->name, NqWRITE_TARGETMODE);
    if (!d->out) return false;
    d->st.target = open_file(NqWriteFileName(d->out), "wt", error);
    if (!d->st.target) return false;
    if (!write_header(d)) d->failed = 1; // the export goes on, but will not replace the file
    return true;
}

bool create_read(JsIoData *d, void *error)
{
    // Another format's file is refused without a word: the filer offers it to the next format.
    if (!NqStringMatch(d->name, "*.js")) return false;
    d->st.work = open_file(d->name, "rt", error);
    if (!d->st.work) return false;
    char *line =
        (char *)NqSendMsg(d->st.work, NqFM_GETS, NqFIA_Buffer, d->first_line, NqFIA_Size, NqIntToWord(511), NqTAG_END);
    if (!line) {
        NqError("nqjsio: '%s' is empty", d->name);
        return false;
    }
    char full[PATH_MAX];
    if (!realpath(d->name, full) || strlen(full) >= sizeof d->full_name) {
        NqError("nqjsio: '%s' cannot be found", d->name);
        return false;
    }
    strcpy(d->full_name, full);
    return true;
}

void remove_temporaries(JsIoData *d)
{
    if (d->work_name[0]) unlink(d->work_name);
    d->work_name[0] = '\0';
    if (d->out) NqWriteFileEnd(d->out, FALSE);
    d->out = NULL;
}

// Joins the work file to the target and puts it in place; a failed export, or one that cannot
// be finished, leaves the old file and removes what it made.
bool finish(JsIoData *d)
{
    if (d->finished) return !d->failed;
    d->finished = 1;
    bool ok = !d->failed && d->st.work && d->st.target;
    ok = ok && nqputs(d->st.target, d->st.depth, NULL, "") &&
         nqputs(d->st.target, d->st.depth, NULL, "// Create geometric objects") &&
         nqputs(d->st.target, d->st.depth, NULL, "");
    close_file(&d->st.work);
    if (ok) {
        d->st.work = open_file(d->work_name, "rt", NULL);
        if (!d->st.work) {
            NqErrPos("nqjsio", __LINE__);
            Nq_Error("Cannot open %s", d->work_name);
            ok = false;
        }
    }
    char block[65536];
    while (ok) {
        const intptr_t n =
            (intptr_t)NqSendMsgA3(d->st.work, NqFM_FREAD, (void *)(uintptr_t)1, (void *)(uintptr_t)sizeof block, block);
        if (n <= 0) break;
        if ((intptr_t)NqSendMsgA3(d->st.target, NqFM_FWRITE, (void *)(uintptr_t)1, (void *)(uintptr_t)n, block) != n) {
            NqErrPos("nqjsio", __LINE__);
            Nq_Error("Cannot write string %s", d->name);
            ok = false;
        }
    }
    close_file(&d->st.work);
    ok = ok && NqSendMsgA3(d->st.target, NqFM_CLOSE, NULL, NULL, NULL);
    close_file(&d->st.target);
    ok = NqWriteFileEnd(d->out, ok) && ok;
    d->out = NULL;
    remove_temporaries(d);
    if (!ok) {
        d->failed = 1;
        NqError("nqjsio: '%s' was not written; the file is left as it was", d->name);
    }
    return ok;
}

// The primitive layer of the layer list's current layer: where a scene script puts its objects.
NqOBJ *current_prims(NqOBJ *layers)
{
    NqOBJ *layer = NULL, *prims = NULL;
    NqGetAttrs(layers, NqLAYLA_CurrentLayer, &layer, NqTAG_END);
    if (layer) NqGetAttrs(layer, NqLAYA_Prims, &prims, NqTAG_END);
    return prims && NqObjectIsOfKind(prims, NqCLID_OBJECTLAYER) > 0 ? prims : NULL;
}

NqULONG steps_closed(NqOBJ *prims)
{
    NqULONG n = 0;
    NqGetAttrs(prims, NqOLAYA_UndoClosed, &n, NqTAG_END);
    return n;
}

// Runs the opened file in the interpreter of this object (made on the first load). The script
// runs under the scene's lock in one undo bracket: what a script that fails has changed is taken
// back, so that the scene is as it was before the load.
void *end_read(JsIoData *d)
{
    close_file(&d->st.work);
    NqOBJ *root = jsio_app ? NqAppGetRoot(jsio_app) : NULL;
    if (!root || ((NqOBJECT *)root)->clid != NqCLID_NORD) NqFAIL(NULL, "nqjsio doesn't support this application");
    NqOBJ *layers = NULL;
    NqGetAttrs(root, NqNORDA_LayerList, &layers, NqTAG_END);
    if (!layers) NqFAIL(NULL, "No model for loading JavaScript");
    if (!d->language) {
        // The scene's folder bounds what the script may read; it may do what its export's lines
        // do (the exporter's allow-list) and run for a limited time.
        std::string folder = d->full_name;
        folder.resize(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/'));
        if (folder.empty()) folder = "/";
        d->language =
            (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqPLA_Model, layers, NqJSA_SandboxFolder, folder.c_str(),
                                    NqJSA_AllowList, NqJSExportAllowList(), NqJSA_TimeLimit, &time_limit, NqTAG_END);
        if (!d->language) NqFAIL(NULL, "Cannot create JavaScript context");
        NqSendMsgA3(d->language, NqRM_REF, NULL, NULL, NULL);
        NqSendMsgA3(d->language, NqPLM_DEFINEVAR, NqIntToWord(NqTID_OBJECT), NULL, (void *)"LayerList");
        NqSendMsgA3(d->language, NqPLM_SETVAR, NqIntToWord(NqTID_OBJECT), (void *)"LayerList", layers);
    }
    const std::string command = "load(" + nqjstext::literal(d->full_name) + ");";
    NqOBJ *prims = current_prims(layers);
    NqHeld held(prims);
    if (prims) {
        NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NqIntToWord(1), NULL, NULL);
        NqSendMsgA3(prims, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    }
    const NqULONG before = prims ? steps_closed(prims) : 0;
    void *ran = NqSendMsgA3(d->language, NqPLM_INTERP, NULL, NULL, (void *)command.c_str());
    if (prims && !held.deleted()) {
        NqSendMsgA3(prims, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        if (!ran && steps_closed(prims) != before) NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL);
        NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    if (!ran) NqError("nqjsio: '%s' was not loaded; the scene is left as it was", d->name);
    return ran;
}

void *jsio_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG tags[] = {{NqIEA_OpenClose, NqIntToWord(0)}, {NqTAG_MORE, p3}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &jsio_class);
    if (!o) return NULL;
    JsIoData *d = io_data(cl, o);
    d->opened = 1;
    void *error = NqTagVal((NqTAG *)p3, NqRA_Error, NULL);
    const bool ok = d->name[0] && (d->mode == 1 ? create_read(d, error) : create_write(d, error));
    if (!ok) {
        if (!d->name[0]) NqError("nqjsio: no file name was given");
        d->failed = 1;
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

// A copy has the original's settings and none of its files or its interpreter: a copy of a
// writer writes nothing, a copy of a reader loads the file the original opened.
void *jsio_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &jsio_class);
    if (!c) return NULL;
    JsIoData *d = io_data(cl, c);
    d->st.work = d->st.target = NULL;
    NqNewList(&d->st.includes);
    d->language = NULL;
    d->out = NULL;
    d->work_name[0] = '\0';
    if (d->mode == 0) d->failed = d->finished = 1;
    return c;
}

void *jsio_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    JsIoData *d = io_data(cl, obj);
    if (d->language) NqSendMsgA3(d->language, NqRM_UNREF, NULL, NULL, NULL);
    d->language = NULL;
    nqjs_free_includes(&d->st);
    if (d->mode == 0 && !d->finished) {
        if (d->failed) {
            d->finished = 1;
            close_file(&d->st.work);
            close_file(&d->st.target);
            remove_temporaries(d);
        } else {
            finish(d); // a caller that only deletes gets the file, as long as nothing failed
        }
    }
    close_file(&d->st.work);
    close_file(&d->st.target);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *step(JsIoData *d, int ok)
{
    if (!ok) d->failed = 1;
    return NqIntToWord(ok);
}

void *jsio_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return jsio_create(cl, obj, p1, p2, p3);
    case NqRM_COPY: return jsio_copy(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return jsio_delete(cl, obj, p1, p2, p3);
    case NqIEM_WRITEOBJECTS: {
        JsIoData *d = io_data(cl, obj);
        if (d->mode != 0 || d->finished || !p3) return step(d, 0);
        if (NqIEIsSceneRoot((NqOBJ *)p3)) return step(d, 1); // the script makes the scene's objects only
        NqCLID clid = 0;
        NqGetAttrs(p3, NqRA_ClassID, &clid, NqTAG_END);
        if (!NqJSExportClass(clid, NULL, NULL)) {
            NqError("nqjsio: objects of class %u cannot be saved as JavaScript", (unsigned)clid);
            return step(d, 0);
        }
        return step(d, NqWriteObjects(cl, &d->st, (NqOBJ *)p3));
    }
    case NqIEM_WRITEOBJECTSBEGINLEVEL:
    case NqIEM_WRITEOBJECTSENDLEVEL: {
        JsIoData *d = io_data(cl, obj);
        if (d->mode != 0 || d->finished || !p3) return step(d, 0);
        if (NqIEIsSceneRoot((NqOBJ *)p3)) return step(d, 1);
        return step(d, method == NqIEM_WRITEOBJECTSBEGINLEVEL ? NqJSBeginLevel(&d->st, (NqOBJ *)p3)
                                                              : NqJSEndLevel(&d->st, (NqOBJ *)p3));
    }
    case NqIEM_ENDWRITE: {
        JsIoData *d = io_data(cl, obj);
        return NqIntToWord(d->mode == 0 && finish(d));
    }
    case NqIEM_ENDREAD: {
        JsIoData *d = io_data(cl, obj);
        return d->mode == 1 ? end_read(d) : NULL;
    }
    case NqIECM_GETFILEEXTENSION: return (void *)NqJSIO_EXTENSION;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&jsio_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &jsio_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterJavaScriptIoClass(NqAPP *app)
{
    if (jsio_reg.cl) return 1;
    jsio_app = app;
    if (!NqRegisterImportExportClass(app) || !NqRegisterFilerClass(app)) return 0;
    static NqTAG version[] = {{NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_IMPORTEXPORT,
                                   NqCLID_JSIO,
                                   jsio_dispatch,
                                   (int)sizeof(JsIoData),
                                   "nqjsio",
                                   "nqjsio",
                                   NULL,
                                   0,
                                   version,
                                   NULL};
    if (!NqClassRegister(app, &def, &jsio_reg)) return 0;
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERSAVER, (void *)NqJSIO_FORMATNAME, NULL, NqIntToWord(NqCLID_JSIO));
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERLOADER, (void *)NqJSIO_FORMATNAME, NULL, NqIntToWord(NqCLID_JSIO));
    return 1;
}
