// The OBJ format class "OBJ Format" (2230, a subclass of the import/export class 109): one
// object per export or import, the options as class attributes, the file names, the progress
// of a write and the string functions of the plug-in.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqcode/nqprogress.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqsubdiv.h"
#include "nqsystem/nqerrordialog.h"
#include "nqobjparse.h"
#include "nqobjpriv.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

namespace nqobj {

Options options;

namespace {

NqLOCALE class_texts[] = {
    {(char *)"OBJ Format", (char *)"OBJ Format", 0},         {(char *)"OBJ", (char *)"OBJ", 0},
    {(char *)"Writing file", (char *)"Writing file", 0},     {(char *)"File written", (char *)"File written", 0},
    {(char *)"Importing file", (char *)"Importing file", 0}, {(char *)"File imported", (char *)"File imported", 0},
};

NqCLASSREG format_reg;
NqAPP *format_app = nullptr;

ObjData *obj_data(NqCLASS *cl, NqOBJ *obj) { return (ObjData *)NqCL_IADDR(cl, obj); }

// The layers are the base's too: kept here and passed on.
int prim_layer_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    obj_data(cl, obj)->prim_layer = (NqOBJ *)given->value;
    return 1;
}
int mat_layer_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    obj_data(cl, obj)->mat_layer = (NqOBJ *)given->value;
    return 1;
}

const NqTAGNAME format_attrs[] = {
    NqField("FileName", NqIEA_FileName, NqTID_STRING, NqIN(ObjData, filename))
        .subtyped(NqTNS_FILENAME)
        .max_length(250)
        .refused(),
    // One object serves one export or one import: the mode is given at creation; the options
    // model is kept referenced while it is stored.
    NqGivenAtCreation<ObjData, &ObjData::mode, &ObjData::opened>("Mode", NqIEA_Mode).range(0, 1).refused(),
    NqHeldObject<ObjData, &ObjData::model>("Model", NqIEA_Model),
    NqFollowed("PrimLayer", NqIEA_PrimLayer, NqTID_OBJECT, prim_layer_before),
    NqFollowed("MaterialLayer", NqIEA_MaterialLayer, NqTID_OBJECT, mat_layer_before),
    NqTAGNAME{},
};

// The options, in the order the class publishes them.
const NqTAGNAME format_class_attrs[] = {
    NqClassVar("ExportSdsToTriset", NQOBJFMTCLA_ExportSdsToTriset, NqTID_BOOLEAN, &options.sdsToTriset),
    NqClassVar("ExportUVCoords", NQOBJFMTCLA_ExportUVCoords, NqTID_BOOLEAN, &options.exportUVCoords),
    NqClassVar("ExportMaterials", NQOBJFMTCLA_ExportMaterials, NqTID_BOOLEAN, &options.exportMaterials),
    NqClassVar("ExportNormals", NQOBJFMTCLA_ExportNormals, NqTID_BOOLEAN, &options.exportNormals),
    NqClassVar("ExportHierarchy", NQOBJFMTCLA_ExportHierarchy, NqTID_BOOLEAN, &options.exportHierarchy),
    NqClassVar("PlaceInLevel", NQOBJFMTCLA_Level, NqTID_BOOLEAN, &options.level),
    NqClassVar("ImportUVCoords", NQOBJFMTCLA_ImportUVCoords, NqTID_BOOLEAN, &options.importUVCoords),
    NqClassVar("ImportMaterials", NQOBJFMTCLA_ImportMaterials, NqTID_BOOLEAN, &options.importMaterials),
    NqClassVar("UniqueObjects", NQOBJFMTCLA_UniqueObjects, NqTID_BOOLEAN, &options.uniqueObjects),
    NqClassVar("SelectedObjects", NQOBJFMTCLA_SelectedObjects, NqTID_BOOLEAN, &options.selectedObjects),
    NqClassVar("CreateGroups", NQOBJFMTCLA_CreateGroups, NqTID_BOOLEAN, &options.createGroups),
    NqClassVar("SuppressInvisible", NQOBJFMTCLA_SuppressInvisible, NqTID_BOOLEAN, &options.suppressInvisible),
    NqClassVar("FlipNormals", NQOBJFMTCLA_FlipNormals, NqTID_BOOLEAN, &options.flipNormals),
    NqClassVar("FoldOutOfRangeUV", NQOBJFMTCLA_FoldOutOfRangeUV, NqTID_BOOLEAN, &options.foldOutOfRangeUV),
    NqClassVar("UVMethod", NQOBJFMTCLA_UVMethod, NqTID_INTEGER, &options.uvMethod),
    NqClassVar("ObjectsMethod", NQOBJFMTCLA_ObjectsMethod, NqTID_INTEGER, &options.objectsMethod),
    NqClassVar("GroupMethod", NQOBJFMTCLA_GroupMethod, NqTID_INTEGER, &options.groupMethod),
    NqClassVar("ExportScale", NQOBJFMTCLA_ExportScale, NqTID_FLOAT, &options.exportScale),
    NqClassVar("ImportScale", NQOBJFMTCLA_ImportScale, NqTID_FLOAT, &options.importScale),
    NqClassVar("Resolution", NQOBJFMTCLA_Density, NqTID_FLOAT, &options.density).range(1, NqOBJFMT_MAXDENSITY),
    NqClassVar("InvertV", NQOBJFMTCLA_InvertV, NqTID_BOOLEAN, &options.invertV),
    NqTAGNAME{},
};

void format_init(NqCLASS *cl, NqOBJ *obj)
{
    ObjData *d = obj_data(cl, obj);
    d->nvx = d->nvt = d->nvn = 1;
    d->startovx = d->startovt = d->startovn = 1;
    const Options &o = options;
    d->sdsToTriset = o.sdsToTriset, d->exportUVCoords = o.exportUVCoords, d->exportMaterials = o.exportMaterials;
    d->selectedObjects = o.selectedObjects, d->exportNormals = o.exportNormals;
    d->exportHierarchy = o.exportHierarchy, d->uvMethod = o.uvMethod, d->objectsMethod = o.objectsMethod;
    d->groupMethod = o.groupMethod, d->exportScale = o.exportScale, d->importScale = o.importScale;
    d->density = o.density, d->level = o.level, d->importUVCoords = o.importUVCoords;
    d->importMaterials = o.importMaterials, d->uniqueObjects = o.uniqueObjects, d->createGroups = o.createGroups;
    d->suppressInvisible = o.suppressInvisible, d->flipNormals = o.flipNormals;
    d->foldOutOfRangeUV = o.foldOutOfRangeUV, d->invertV = o.invertV;
    d->exportedObjects = 0;
    d->objectNames = new NameDictionary();
}

// A name given in write mode becomes the ".obj" file's name.
void format_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    ObjData *d = obj_data(cl, obj);
    if (d->mode != 0 || !d->filename || !NqTagFind(NqIEA_FileName, taken)) return;
    const std::string made = makeFileName(d->filename, NqOBJFMT_EXTENSION);
    if (made == d->filename) return;
    NqStrFree(d->filename);
    d->filename = NqStrDup(made.c_str());
}

const NqATTRCLASS format_class_def = {format_attrs, nullptr, "OBJ Format", nullptr, format_changed, format_class_attrs};

// The caller's tags without those the class gives the base itself.
std::vector<NqTAG> tags_for_base(NqTAG *given)
{
    std::vector<NqTAG> out;
    NqTAG *state = given;
    while (NqTAG *t = NqTagNext(&state)) {
        const bool own = t->ident == NqIEA_FileName || t->ident == NqIEA_Mode || t->ident == NqIEA_Binary ||
                         t->ident == NqIEA_OpenClose;
        if (!own) out.push_back(*t);
    }
    out.push_back({NqTAG_END, NULL});
    return out;
}

void *format_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG *given = (NqTAG *)p3;
    const char *name = (const char *)NqTagVal(given, NqIEA_FileName, NULL);
    const NqINT mode = NqWordToInt(NqTagVal(given, NqIEA_Mode, NqIntToWord(0)));
    // Another format's file, or none, is refused without a word: the filer offers it on.
    if (!name || !*name) return NULL;
    if (mode == 1 && !checkFileExt(name)) return NULL;
    const std::string file = mode == 0 ? makeFileName(name, NqOBJFMT_EXTENSION) : std::string(name);
    std::vector<NqTAG> rest = tags_for_base(given);
    NqTAG tags[] = {{NqIEA_FileName, (void *)file.c_str()},
                    {NqIEA_Mode, NqIntToWord(mode)},
                    {NqIEA_Binary, NqIntToWord(0)},
                    {NqIEA_OpenClose, NqIntToWord(1)},
                    {NqTAG_MORE, rest.data()}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    format_init(cl, o);
    NqAttrTakeCreation(cl, o, given, &format_class_def);
    ObjData *d = obj_data(cl, o);
    d->opened = 1;
    d->mode = mode;
    NqTAG base[] = {{NqIEA_File, &d->file},
                    {NqIEA_PrimLayer, &d->prim_layer},
                    {NqIEA_MaterialLayer, &d->mat_layer},
                    {NqTAG_END, NULL}};
    NqDoSuperA3(cl, o, NqRM_GET, NULL, NULL, base);
    if (d->file) NqGetAttrs(d->file, NqRA_SysObject, &d->fp, NqTAG_END);
    const bool ok = d->fp && d->filename && (mode == 1 || write_header(d));
    if (!ok) {
        d->failed = 1;
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

// A copy has the original's settings and none of its file: a copy of a writer writes nothing.
void *format_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &format_class_def);
    if (!c) return NULL;
    ObjData *d = obj_data(cl, c);
    d->objectNames = new NameDictionary(*obj_data(cl, obj)->objectNames);
    if (d->model) NqSendMsgA3(d->model, NqRM_REF, NULL, NULL, NULL);
    d->file = NULL;
    d->fp = NULL;
    d->pi = NULL;
    d->failed = 1;
    return c;
}

void *format_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    ObjData *d = obj_data(cl, obj);
    void *unused;
    NqAttrHandle(cl, obj, NqRM_DELETE, p1, p2, p3, &format_class_def, &unused); // frees the name
    delete d->objectNames;
    d->objectNames = NULL;
    if (d->model) NqSendMsgA3(d->model, NqRM_UNREF, NULL, NULL, NULL);
    d->model = NULL;
    d->fp = NULL;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

int count_object(NqOBJ *, void *data)
{
    ((ObjData *)data)->count_total++;
    return 1;
}

void *begin_write(NqCLASS *cl, NqOBJ *obj)
{
    ObjData *d = obj_data(cl, obj);
    if (d->mode != 0 || !d->fp) return NULL;
    NqTAG ask[] = {{NqIEA_PrimLayer, &d->prim_layer}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, ask);
    d->pi = NULL;
    if (d->prim_layer && NqObjectIsOfKind(d->prim_layer, NqCLID_OBJECTLAYER) > 0)
        NqGetAttrs(d->prim_layer, NqOLAYA_ProgressIndicator, &d->pi, NqTAG_END);
    if (d->pi) {
        d->count_total = d->count_current = 0;
        NqOBJ *root = NULL;
        NqGetAttrs(d->prim_layer, NqPLAYA_Root, &root, NqTAG_END);
        if (root) {
            NqTAG hook[] = {{NqRA_Hook, (void *)count_object}, {NqRA_HookData, d}, {NqTAG_END, NULL}};
            NqSendMsgA3(root, NqPRIMM_ENUM, NULL, NULL, hook);
        }
        NqSetAttrs(d->pi, NqPROGREA_InfoString, format_text(STR_SAVE_MSG), NqTAG_END);
        NqSendMsgA3(d->pi, NqPROGREM_BEGIN, NULL, NULL, NqIntToWord(d->count_total));
    }
    return NqDoSuperA3(cl, obj, NqIEM_BEGINWRITE, NULL, NULL, NULL);
}

// The end of a write: the file is put in place only when every line reached it.
void *end_write(NqCLASS *cl, NqOBJ *obj)
{
    ObjData *d = obj_data(cl, obj);
    if (d->mode != 0 || !d->fp) return NULL;
    const bool written = !d->failed && fflush(d->fp) == 0 && !ferror(d->fp);
    if (!written) {
        d->failed = 1;
        NqErrPos("nqobjfmt", __LINE__);
        Nq_Error("nqobjfmt: '%s' could not be written; the file is left as it was", d->filename);
        return NULL;
    }
    d->fp = NULL; // the base closes the stream
    if (!NqDoSuperA3(cl, obj, NqIEM_ENDWRITE, NULL, NULL, NULL)) return NULL;
    if (d->pi) {
        NqSendMsgA3(d->pi, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(0));
        NqSendMsgA3(d->pi, NqPROGREM_END, NULL, NULL, (void *)format_text(STR_SAVED_MSG));
    }
    if (d->exportedObjects == 0) NqErrorDialog("OK", "No objects exported");
    return NqIntToWord(write_end(d));
}

void *begin_read(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    ObjData *d = obj_data(cl, obj);
    d->pi = (NqOBJ *)NqTagVal(tags, NqIEA_ProgressIndicator, NULL);
    if (d->pi) {
        NqSetAttrs(d->pi, NqPROGREA_InfoString, format_text(STR_IMPORT_MSG), NqTAG_END);
        long size = 0;
        if (d->fp) {
            const long at = ftell(d->fp);
            if (at >= 0 && fseek(d->fp, 0, SEEK_END) == 0) size = ftell(d->fp);
            if (at >= 0) fseek(d->fp, at, SEEK_SET);
        }
        d->count_total = size > 0 && size < 0x7fffffff ? (int)size : 0;
        NqSendMsgA3(d->pi, NqPROGREM_BEGIN, NULL, NULL, NqIntToWord(d->count_total));
        d->count_current = 0;
    }
    return NqIntToWord(1);
}

void *end_read(ObjData *d)
{
    if (d->pi) {
        NqSendMsgA3(d->pi, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(0));
        NqSendMsgA3(d->pi, NqPROGREM_END, NULL, NULL, (void *)format_text(STR_IMPORTED_MSG));
    }
    return NqIntToWord(1);
}

// The read: the options the requester's model shows, then the whole file parsed and built
// under the layers' exclusive locks inside one undo step of each (the scene emptied once the
// file has been read, when the read replaces it).
void *read_objects(NqCLASS *cl, NqOBJ *obj, bool replace)
{
    ObjData *d = obj_data(cl, obj);
    if (d->mode != 1 || !d->fp) NqFAIL(NULL, "nqobjfmt: '%s' was not opened for reading", d->filename);
    if (d->model)
        NqGetAttrs(d->model, OBJIMPEXPMA_CreateGroups, &d->createGroups, OBJIMPEXPMA_ImportUVCoords, &d->importUVCoords,
                   OBJIMPEXPMA_ImportMaterials, &d->importMaterials, OBJIMPEXPMA_UVMethod, &d->uvMethod,
                   OBJIMPEXPMA_ImportScale, &d->importScale, OBJIMPEXPMA_Level, &d->level, OBJIMPEXPMA_FlipNormals,
                   &d->flipNormals, OBJIMPEXPMA_FoldOutOfRangeUV, &d->foldOutOfRangeUV, OBJIMPEXPMA_InvertV,
                   &d->invertV, NqTAG_END);
    NqOBJ *layers[] = {d->prim_layer, d->mat_layer};
    for (NqOBJ *layer : layers) {
        if (!layer) continue;
        NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    }
    NqBOOL rc = 0;
    {
        ObjParser parser(cl, obj, d->fp);
        parser.replace = replace;
        rc = parser.parse();
    }
    for (NqOBJ *layer : {d->mat_layer, d->prim_layer}) {
        if (!layer) continue;
        NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    return rc ? NqIntToWord(1) : NULL;
}

void *format_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return format_create(cl, obj, p1, p2, p3);
    case NqRM_COPY: return format_copy(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return format_delete(cl, obj, p1, p2, p3);
    case NqIEM_WRITEOBJECTS: {
        ObjData *d = obj_data(cl, obj);
        if (d->mode != 0 || !d->fp || d->failed) return NULL;
        const int ok = nqiem_saveobjects(cl, obj, (NqOBJ *)p3);
        if (!ok) d->failed = 1;
        return NqIntToWord(ok);
    }
    case NqIEM_READOBJECTS: return read_objects(cl, obj, NqWordToInt(p3) != 0);
    case NqIEM_WRITEOBJECTSBEGINLEVEL:
    case NqIEM_WRITEOBJECTSENDLEVEL: return NqIntToWord(NqDoSuperA3(cl, obj, method, p1, p2, p3) != NULL);
    case NqIEM_BEGINREAD: return begin_read(cl, obj, (NqTAG *)p3);
    case NqIEM_ENDREAD: return end_read(obj_data(cl, obj));
    case NqIEM_BEGINWRITE: return begin_write(cl, obj);
    case NqIEM_ENDWRITE: return end_write(cl, obj);
    case NqIECM_GETFILEEXTENSION: return (void *)NqOBJFMT_EXTENSION;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&format_reg);
            options = Options(); // the next registration starts from the defaults
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &format_class_def, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// The part of a path after its last '/'.
size_t last_part(const std::string &name)
{
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

} // namespace

NqCLASS *format_class() { return format_reg.cl; }
const char *format_text(int n) { return NqClassRegText(&format_reg, n); }

std::string makeFileName(const std::string &name, const char *ext)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < last_part(name)) return name + ext;
    return name.substr(0, dot) + ext;
}

bool checkFileExt(const char *name)
{
    const std::string s = name ? name : "";
    const size_t dot = s.rfind('.');
    if (dot == std::string::npos || dot < last_part(s)) return false;
    return eqString(s.substr(dot, 4).c_str(), NqOBJFMT_EXTENSION, 0);
}

std::string stripLeadingBlanks(const std::string &s)
{
    size_t i = 0;
    while (i < s.size() && isspace((unsigned char)s[i])) i++;
    return s.substr(i);
}

std::string stripTrailingBlanks(const std::string &s)
{
    size_t n = s.size();
    while (n > 0 && isspace((unsigned char)s[n - 1])) n--;
    return s.substr(0, n);
}

std::string stripBlanks(const std::string &s) { return stripTrailingBlanks(stripLeadingBlanks(s)); }

bool write_header(ObjData *self) { return write_comment(self, NqOBJFMT_HEADER); }

int write_end(ObjData *) { return 1; }

void progress(ObjData *self)
{
    self->count_current++;
    if (self->pi) NqSendMsgA3(self->pi, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(self->count_current));
}

} // namespace nqobj

using namespace nqobj;

int eqString(const char *s1, const char *s2, int caseSensitive)
{
    if (!s1 || !s2) return s1 == s2;
    if (strcmp(s1, s2) == 0) return 1;
    if (caseSensitive) return 0;
    if (strlen(s1) != strlen(s2)) return 0;
    for (; *s1; s1++, s2++)
        if (toupper((unsigned char)*s1) != toupper((unsigned char)*s2)) return 0;
    return 1;
}

int RegisterNqobjfmtClass(NqAPP *app)
{
    if (format_reg.cl) return 1;
    format_app = app;
    if (!NqRegisterImportExportClass(app) || !NqRegisterFilerClass(app) || !NqRegisterSubdivisionClass(app)) return 0;
    static NqTAG tags[] = {
        {NqRCA_Version, NqIntToWord(1)}, {NqRCA_ClassAttrs, (void *)format_class_attrs}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_IMPORTEXPORT,
                                   NqCLID_NQOBJFMT,
                                   format_dispatch,
                                   (int)sizeof(ObjData),
                                   "OBJ Format",
                                   "nqobjfmt",
                                   class_texts,
                                   (int)(sizeof class_texts / sizeof class_texts[0]),
                                   tags,
                                   NULL};
    if (!NqClassRegister(app, &def, &format_reg)) return 0;
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERSAVER, (void *)format_text(STR_NQOBJFMT), NULL,
                     NqIntToWord(NqCLID_NQOBJFMT));
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERLOADER, (void *)format_text(STR_NQOBJFMT), NULL,
                     NqIntToWord(NqCLID_NQOBJFMT));
    return 1;
}
