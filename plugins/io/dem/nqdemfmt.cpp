// The DEM format class "USGS DEM" (2243, a subclass of the import/export class 109): one object
// per import, the options as class attributes, the header read at creation, the read bracket
// with its progress, and the grid size handed to the options model.
#include <string.h>

#include <algorithm>
#include <vector>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqcode/nqprogress.h"
#include "nqdempriv.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqtags.h"

namespace nqdem {

// Carries one DEM import from creation to the finished subdivision object. A new object copies the
// class-wide options, then checks the file and reads its header if it is to read; the dispatcher
// later routes the separate messages that begin the read, pass the grid size to an options model,
// read the objects and end the read. These steps share the instance data, above all the file
// stream, the mode and the progress counters. A failed header check means that no object comes
// into being.
Options options;

namespace {

// format_text picks from these rows by number, so their order matters, and their count is repeated
// in the class definition at registration.
NqLOCALE class_texts[] = {
    {(char *)"USGS DEM", (char *)"USGS DEM", 0},           {(char *)"Writing file", (char *)"Writing file", 0},
    {(char *)"File written", (char *)"File written", 0},   {(char *)"Importing file", (char *)"Importing file", 0},
    {(char *)"File imported", (char *)"File imported", 0},
};

NqCLASSREG format_reg;

// Finds this class's data inside an instance. The class object has no such data, so messages sent
// to the class must be sorted out before this is called.
nqidata *dem(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

int mode_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    dem(cl, obj)->mode = NqWordToInt(given->value);
    return 1;
}
int prim_layer_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    dem(cl, obj)->prim_layer = (NqOBJ *)given->value;
    return 1;
}
// The options model is held while it is stored: letting go leaves it to the requester that made
// it, and one deleted meanwhile is no longer answered.
int model_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = (NqOBJ *)NqHoldLive(&dem(cl, obj)->model);
    return 1;
}
int model_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    nqidata *d = dem(cl, obj);
    NqOBJ *model = *(NqOBJ **)v;
    // Setting the model that is already stored leaves the existing hold alone rather than taking
    // it again.
    if (model != d->model.obj) NqHoldKeep(&d->model, model);
    return 1;
}

const NqTAGNAME format_attrs[] = {
    NqFollowed("Mode", NqIEA_Mode, NqTID_INTEGER, mode_before),
    NqFollowed("PrimLayer", NqIEA_PrimLayer, NqTID_OBJECT, prim_layer_before),
    NqAccess("Model", NqIEA_Model, NqTID_OBJECT, model_get, model_set),
    NqTAGNAME{},
};

// The options, in the order the class publishes them.
const NqTAGNAME format_class_attrs[] = {
    NqClassVar("HorScale", NQDEMFMTCLA_HorScale, NqTID_FLOAT, &options.horScale),
    NqClassVar("VertScale", NQDEMFMTCLA_VertScale, NqTID_FLOAT, &options.vertScale),
    NqClassVar("StartRow", NQDEMFMTCLA_StartRow, NqTID_INTEGER, &options.startRow),
    NqClassVar("EndRow", NQDEMFMTCLA_EndRow, NqTID_INTEGER, &options.endRow),
    NqClassVar("StartCol", NQDEMFMTCLA_StartCol, NqTID_INTEGER, &options.startCol),
    NqClassVar("EndCol", NQDEMFMTCLA_EndCol, NqTID_INTEGER, &options.endCol),
    NqClassVar("ColInt", NQDEMFMTCLA_ColInt, NqTID_INTEGER, &options.colInt),
    NqClassVar("RowInt", NQDEMFMTCLA_RowInt, NqTID_INTEGER, &options.rowInt),
    NqClassVar("Phong", NQDEMFMTCLA_Phong, NqTID_BOOLEAN, &options.phong),
    NqClassVar("HideGeometry", NQDEMFMTCLA_HideGeometry, NqTID_BOOLEAN, &options.hideGeometry),
    NqTAGNAME{},
};

const NqATTRCLASS format_class_def = {format_attrs, nullptr, "USGS DEM", nullptr, nullptr, format_class_attrs};

// Each object works on its own copy, so changing the class attributes later does not affect an
// import already created.
void copy_options(nqidata *d)
{
    const Options &o = options;
    d->horScale = o.horScale, d->vertScale = o.vertScale;
    d->colStr = o.startCol, d->colEnd = o.endCol, d->rowStr = o.startRow, d->rowEnd = o.endRow;
    d->colInt = o.colInt, d->rowInt = o.rowInt;
    d->phong = o.phong, d->hideGeometry = o.hideGeometry;
}

// The caller's tags without those the class gives the base itself.
std::vector<NqTAG> tags_for_base(NqTAG *given)
{
    // The result ends with its own NqTAG_END, because the end of the caller's list is not copied
    // by the loop.
    std::vector<NqTAG> out;
    NqTAG *state = given;
    while (NqTAG *t = NqTagNext(&state))
        if (t->ident != NqIEA_FileName && t->ident != NqIEA_Binary && t->ident != NqIEA_OpenClose) out.push_back(*t);
    out.push_back({NqTAG_END, NULL});
    return out;
}

void *format_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *given)
{
    const char *name = (const char *)NqTagVal(given, NqIEA_FileName, NULL);
    std::vector<NqTAG> rest = tags_for_base(given);
    // Without a file name the first tag is marked to be ignored instead of passing on a NULL name.
    // The caller's other tags are chained on at the end, so rest must stay alive until the base
    // class has returned.
    NqTAG tags[] = {{name ? NqIEA_FileName : NqTAG_IGNORE, (void *)name},
                    {NqIEA_Binary, NqIntToWord(0)},
                    {NqIEA_OpenClose, NqIntToWord(1)},
                    {NqTAG_MORE, rest.data()}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    nqidata *d = dem(cl, o);
    copy_options(d);
    NqAttrTakeCreation(cl, o, given, &format_class_def);
    d->filename = name;
    // The base class writes its file and mode straight into the instance data, so the test below
    // uses the mode it settled on even if the caller gave none.
    NqTAG ask[] = {{NqIEA_File, &d->file}, {NqIEA_Mode, &d->mode}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, o, NqRM_GET, NULL, NULL, ask);
    // The stream belongs to the file object; this class only borrows it and never closes it.
    if (d->file) NqGetAttrs(d->file, NqRA_SysObject, &d->fp, NqTAG_END);
    d->created = 1;
    // An object in mode 1 needs a name with the right extension, an open stream and a readable
    // header. The tests run in that order, so read_header is not reached without a stream. In
    // other modes the header is not touched.
    if (d->mode == 1 && !(d->filename && checkFileExt(d->filename) && d->fp && read_header(d))) {
        d->filename = NULL;
        NqObjectDelete(o);
        return NULL;
    }
    d->filename = NULL; // the caller's text
    return o;
}

void *format_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = dem(cl, obj);
    // The hold lives in the instance data, so it must be let go before the superclass deletes the
    // object.
    NqHoldDrop(&d->model);
    d->fp = NULL;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// A copy has the original's options and none of its file: it reads nothing.
void *format_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &format_class_def);
    if (!c) return NULL;
    nqidata *d = dem(cl, c);
    NqOBJ *model = (NqOBJ *)d->model.obj; // the original's hold: the copy holds it again
    d->model.obj = NULL;
    // A model that has been deleted in the meantime is not held again; the copy then has none.
    if (model && !NqObjectIsDeleted(model)) NqHoldKeep(&d->model, model);
    d->file = NULL, d->fp = NULL, d->pi = NULL, d->filename = NULL;
    // nqiem_readobjects refuses any mode but 1, so the copy cannot start a read.
    d->mode = 0;
    return c;
}

void *begin_read(nqidata *d, NqTAG *tags)
{
    // Without a tag for it, the indicator from an earlier call stays in use.
    d->pi = (NqOBJ *)NqTagVal(tags, NqIEA_ProgressIndicator, d->pi);
    if (!d->pi) return NqIntToWord(1);
    NqSetAttrs(d->pi, NqPROGREA_InfoString, format_text(STR_IMPORT_MSG), NqTAG_END);
    char *name = NULL;
    if (d->file) NqGetAttrs(d->file, NqFIA_FileName, &name, NqTAG_END);
    NqFILESTATUS status;
    memset(&status, 0, sizeof status);
    d->count_total = 0;
    // The total is the file size in bytes, the same unit progress() reports, cut to the largest
    // value NqINT can hold. It stays 0 when the file has no name or its status cannot be had.
    if (name && NqSendClassMsgA3(NqCLID_FILE, NqFCM_GETSTATUS, name, NULL, &status))
        d->count_total = (NqINT)std::min<int64_t>((int64_t)status.size, 0x7fffffff);
    NqSendMsgA3(d->pi, NqPROGREM_BEGIN, NULL, NULL, NqIntToWord(d->count_total));
    d->count_current = 0;
    return NqIntToWord(1);
}

void *end_read(nqidata *d)
{
    if (d->pi) {
        NqSendMsgA3(d->pi, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(0));
        NqSendMsgA3(d->pi, NqPROGREM_END, NULL, NULL, (void *)format_text(STR_IMPORTED_MSG));
    }
    return NqIntToWord(1);
}

void *format_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Handled before anything looks up instance data, since the instance exists only once the base
    // class has made it.
    if (method == NqRM_CREATE) return format_create(cl, obj, p1, p2, (NqTAG *)p3);
    // Messages to the class itself are settled in this block and never reach the instance cases
    // below.
    if ((NqOBJ *)cl == obj) {
        if (method == NqIECM_GETFILEEXTENSION) return (void *)NqDEMFMT_EXTENSION;
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&format_reg);
            options = Options(); // the next registration starts from the defaults
            return NULL;
        }
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &format_class_def, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_COPY: return format_copy(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return format_delete(cl, obj, p1, p2, p3);
    case NqIEM_READOBJECTS: return NqIntToWord(nqiem_readobjects(cl, obj, NqWordToInt(p3) != 0));
    case NqIEM_BEGINREAD: return begin_read(dem(cl, obj), (NqTAG *)p3);
    case NqIEM_ENDREAD: return end_read(dem(cl, obj));
    case NqIEM_READOPTIONS: {
        nqidata *d = dem(cl, obj);
        // Hands the grid size found in the header to the options model in p3, if there is one.
        if (p3)
            NqSetAttrs((NqOBJ *)p3, NQDEMFMTMA_ColCount, NqIntToWord(d->colCount), NQDEMFMTMA_RowCount,
                       NqIntToWord(d->rowCount), NqTAG_END);
        return NqIntToWord(1);
    }
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &format_class_def, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

void progress(nqidata *d)
{
    const long at = d->fp ? ftell(d->fp) : 0;
    // ftell gives -1 on failure; that, and a position too large for NqINT, is reported as 0.
    d->count_current = at > 0 && at < 0x7fffffff ? (NqINT)at : 0;
    if (d->pi) NqSendMsgA3(d->pi, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(d->count_current));
}

} // namespace

NqCLASS *format_class() { return format_reg.cl; }
const char *format_text(int n) { return NqClassRegText(&format_reg, n); }

int nqiem_readobjects(NqCLASS *cl, NqOBJ *obj, bool replace)
{
    nqidata *d = dem(cl, obj);
    // Only an object made for reading, with its stream still there, can go on; a copy stops here.
    if (d->mode != 1 || !d->fp) return 0;
    // A live options model overrides the values copied at creation. If it has been deleted, those
    // values stand.
    if (NqOBJ *model = (NqOBJ *)NqHoldLive(&d->model))
        NqGetAttrs(model, NQDEMFMTMA_HorScale, &d->horScale, NQDEMFMTMA_VertScale, &d->vertScale, NQDEMFMTMA_StartCol,
                   &d->colStr, NQDEMFMTMA_EndCol, &d->colEnd, NQDEMFMTMA_StartRow, &d->rowStr, NQDEMFMTMA_EndRow,
                   &d->rowEnd, NQDEMFMTMA_ColInt, &d->colInt, NQDEMFMTMA_RowInt, &d->rowInt, NQDEMFMTMA_Phong,
                   &d->phong, NqTAG_END);
    NqOBJ *layer = d->prim_layer;
    if (layer) {
        // The lock comes first, then the undo bracket, and only then the deletion, so that
        // removing the old objects and adding the new ones form one undo step. Both are closed
        // below in reverse order, also when the import fails.
        NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        if (replace) NqSendMsgA3(layer, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    }
    int rc = 0;
    {
        // The inner block frees the terrain data before the layer is released.
        Terrain t;
        // The subdivision object is built only after a successful parse; the result is 1 only if
        // both succeed.
        rc = parseFile(d, t, progress) && makeSubdiv(d, t);
    }
    if (layer) {
        NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    return rc;
}

} // namespace nqdem

int checkFileExt(const char *name)
{
    if (!name) return 0;
    // The text from the last dot on is compared, ignoring case and only over its first four
    // characters, so a longer ending that starts the same way is accepted too. A name without a
    // dot fails.
    const char *dot = strrchr(name, '.');
    return dot && strncasecmp(dot, NqDEMFMT_EXTENSION, 4) == 0 && strlen(dot) >= 4;
}

int RegisterNqdemfmtClass(NqAPP *app)
{
    using namespace nqdem;
    if (format_reg.cl) return 1;
    // The classes this one builds on are registered first, and the first failure ends the attempt
    // with 0.
    if (!NqRegisterImportExportClass(app) || !NqRegisterFilerClass(app) || !NqRegisterSubdivisionClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_IMPORTEXPORT,
                                   NqCLID_NQDEMFMT,
                                   format_dispatch,
                                   (int)sizeof(nqidata),
                                   "USGS DEM",
                                   "nqdemfmt",
                                   class_texts,
                                   5,
                                   tags,
                                   NULL};
    if (!NqClassRegister(app, &def, &format_reg)) return 0;
    // This has to follow the registration above, because the loader's name is fetched through
    // format_reg.
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERLOADER, (void *)format_text(STR_NQDEMFMT), NULL,
                     NqIntToWord(NqCLID_NQDEMFMT));
    return 1;
}
