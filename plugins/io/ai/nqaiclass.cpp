// The Illustrator format class "AI" (2256, a subclass of the import/export class 109): one object
// per load, its header check, the converter it hands the read bracket to, and the configuration
// record of the options with its registry form.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <charconv>
#include <vector>

#include "nqaipriv.h"
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqtags.h"

namespace nqai {

// The one option record of the plug-in, shared by the converter, the gadget and the registry code.
// CreateConfig makes it, and ai_create does so on demand. It outlives the load objects, so options
// set for one load are still there for the next.
CAIConfiguration *g_Config = nullptr;
// Set by RegisterAIClass before it registers the class. While it is NULL, ReadRegistry and
// WriteRegistry do nothing and the record keeps its defaults.
NqAPP *g_App = nullptr;

// ---- the configuration ----

namespace {

// One option: its registry name and a pointer to its member. Exactly one of i and f is set, and
// that choice selects integer or float conversion both in reading and in writing.
struct Field {
    const char *name;
    NqINT NqAICONFIG::*i;
    NqFLOAT NqAICONFIG::*f;
};
// ReadRegistry and WriteRegistry both walk this table, so an option added here is loaded and saved
// without further code. Renaming an entry loses the value a user has stored under the old name.
const Field kFields[] = {
    {"ImportGroups", &NqAICONFIG::ImportGroups, nullptr},
    {"CenterModel", &NqAICONFIG::CenterModel, nullptr},
    {"CenterHandles", &NqAICONFIG::CenterHandles, nullptr},
    {"ImportType", &NqAICONFIG::ImportType, nullptr},
    {"ImportPlane", &NqAICONFIG::ImportPlane, nullptr},
    {"PolyhedronDepth", nullptr, &NqAICONFIG::PolyhedronDepth},
    {"ImportScale", nullptr, &NqAICONFIG::ImportScale},
    {"SamplingAccuracy", nullptr, &NqAICONFIG::SamplingAccuracy},
};

// A registry text as an integer (base 10) or a double ("." the decimal point): 0 when it does
// not convert; a double that is not finite is 0 too.
NqINT to_int(const char *text)
{
    // Where long is wider than 32 bits, a large number is clamped instead of wrapped by the cast:
    // "3000000000" becomes 2147483647. The low limit is symmetric, so -2147483648 becomes
    // -2147483647.
    const long v = strtol(text, NULL, 10);
    return v > 0x7fffffffL ? 0x7fffffff : v < -0x7fffffffL ? -0x7fffffff : (NqINT)v;
}
NqFLOAT to_float(const char *text)
{
    while (*text == ' ' || *text == '\t') text++;
    return CAIObject::ToFloat(text);
}

} // namespace

// The initialisers are positional and must follow the member order of NqAICONFIG. They are in
// place before ReadRegistry runs, so an option without a registry entry keeps its default.
CAIConfiguration::CAIConfiguration() : NqAICONFIG{1, 1, 1, 0, 0, 1.0, 1.0, 1.0} { ReadRegistry(); }

void CAIConfiguration::ReadRegistry()
{
    NqAPP *app = g_App;
    if (!app) return;
    void *h = NqAppOpenRegistry(app, NqREG_USER, NqAI_REGISTRY_SECTION);
    if (!h) return;
    char buf[NqREG_VALUE_SIZE];
    for (const Field &f : kFields) {
        // A missing value skips the assignment, which leaves the member as it was instead of
        // setting it to 0.
        if (!NqAppReadRegistry(app, h, f.name, buf)) continue;
        if (f.i)
            this->*f.i = to_int(buf);
        else
            this->*f.f = to_float(buf);
    }
    NqAppCloseRegistry(app, h);
}

void CAIConfiguration::WriteRegistry() const
{
    NqAPP *app = g_App;
    if (!app) return;
    // Writing uses the create call, not the open call of ReadRegistry, so that a first save does
    // not depend on the section being there.
    void *h = NqAppCreateRegistry(app, NqREG_USER, NqAI_REGISTRY_SECTION);
    if (!h) return;
    char buf[80];
    for (const Field &f : kFields) {
        if (f.i)
            snprintf(buf, sizeof buf, "%i", (int)(this->*f.i));
        else
            snprintf(buf, sizeof buf, "%g", this->*f.f);
        NqAppWriteRegistryString(app, h, f.name, buf);
    }
    NqAppCloseRegistry(app, h);
}

// Replaces an earlier record, so a second call reads the registry again and drops changes that
// were not written. CAIConvert::c_Config is NULL afterwards until ai_create or a read sets it.
void CreateConfig()
{
    DeleteConfig();
    g_Config = new CAIConfiguration();
}

void DeleteConfig()
{
    delete g_Config;
    g_Config = nullptr;
    // c_Config is a second pointer to the same record and would dangle if it were left set.
    CAIConvert::c_Config = nullptr;
}

// ---- the class ----

namespace {

NqCLASSREG ai_reg;

// The data of one load object. It owns file and converter, which ai_delete frees; prim_layer is
// stored as a plain pointer and is not released here.
struct nqidata {
    NqOBJ *file; // opened here in read mode, owned
    NqOBJ *prim_layer;
    NqINT mode;
    CAIConvert *converter;
};

nqidata *ai(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// Keeps a copy of the mode in the instance, because the dispatcher tests d->mode before it reads.
int mode_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    ai(cl, obj)->mode = NqWordToInt(given->value);
    return 1;
}
int prim_layer_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    ai(cl, obj)->prim_layer = (NqOBJ *)given->value;
    return 1;
}
int converter_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(void **)v = ai(cl, obj)->converter;
    return 1;
}

const NqTAGNAME ai_attrs[] = {
    NqFollowed("Mode", NqIEA_Mode, NqTID_INTEGER, mode_before),
    NqFollowed("PrimLayer", NqIEA_PrimLayer, NqTID_OBJECT, prim_layer_before),
    NqAccess("Converter", NqAIA_Converter, NqTID_OBJECT, converter_get, nullptr).hidden(),
    NqTAGNAME{},
};

// The application and the record are the plug-in's own: a script reads them, it cannot hand the
// class a record (or an application) to keep and free.
int app_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqAPP **)v = g_App;
    return 1;
}
int config_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqAICONFIG **)v = g_Config;
    return 1;
}

const NqTAGNAME ai_class_attrs[] = {
    NqAccess("App", NqAICA_App, NqTID_OBJECT, app_get, nullptr).flagged(NqTNF_CLASSATTR).hidden(),
    NqAccess("Config", NqAICA_Config, NqTID_OBJECT, config_get, nullptr).flagged(NqTNF_CLASSATTR).hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS ai_class = {ai_attrs, nullptr, "AI", nullptr, nullptr, ai_class_attrs};

// The file's first line begins with the header: a regular file, left open at its start.
NqOBJ *open_checked(const char *name)
{
    // The stat comes before the file object is made, so a missing name, a directory or a pipe is
    // turned down without being opened.
    struct stat st;
    if (!name || stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return NULL;
    NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name, NqFIA_Mode, "rt", NqTAG_END);
    if (!file) return NULL;
    // One byte more than the 20 passed as the size, and zeroed, so strncmp meets a terminated text
    // even after a short read.
    char line[21] = {0};
    const bool read = NqSendMsg(file, NqFM_GETS, NqFIA_Buffer, line, NqFIA_Size, NqIntToWord(20), NqTAG_END) != NULL;
    // The check consumed the start of the file; the converter must begin at offset 0 again.
    NqSendMsg(file, NqFM_SEEK, NqFIA_Offset, NqIntToWord(0), NqFIA_Seek, NqIntToWord(0), NqTAG_END);
    // Just the first 14 characters are compared, so whatever follows them on the line does not
    // matter.
    if (!read || strncmp(line, NqAI_HEADER, 14) != 0) {
        NqObjectDelete(file);
        return NULL;
    }
    return file;
}

// Builds the object in a fixed order: superclass, converter, configuration, creation tags, then
// the file. In mode 1 a file that fails the header check makes creation return NULL, which is how
// a file of another format is refused.
void *ai_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *given)
{
    // These two tags stand ahead of the caller's list, which is chained on through NqTAG_MORE.
    NqTAG tags[] = {{NqIEA_Binary, NqIntToWord(0)}, {NqIEA_OpenClose, NqIntToWord(0)}, {NqTAG_MORE, given}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    nqidata *d = ai(cl, o);
    d->converter = new CAIConvertAI();
    if (!g_Config) CreateConfig();
    CAIConvert::c_Config = g_Config;
    NqAttrTakeCreation(cl, o, given, &ai_class);
    // The mode is asked back from the superclass, so its own value counts when the caller gave no
    // Mode tag.
    NqTAG ask[] = {{NqIEA_Mode, &d->mode}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, o, NqRM_GET, NULL, NULL, ask);
    if (d->mode == 1) {
        const char *name = (const char *)NqTagVal(given, NqIEA_FileName, NULL);
        if (!(d->file = open_checked(name))) {
            // The deletion runs ai_delete, which frees the converter made above; d->file is NULL
            // by now, so there is no file to close.
            NqObjectDelete(o);
            return NULL;
        }
    }
    return o;
}

void *ai_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = ai(cl, obj);
    delete d->converter;
    d->converter = nullptr;
    // Options are saved whenever a load object goes, including one that failed its header check.
    // The record itself stays alive for the next object.
    if (g_Config) g_Config->WriteRegistry();
    if (d->file) NqObjectDelete(d->file);
    d->file = nullptr;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// A copy reads nothing: a converter of its own and no file.
void *ai_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &ai_class);
    if (!c) return NULL;
    nqidata *d = ai(cl, c);
    // The file belongs to the source object. If the copy kept the pointer, both objects would
    // delete it. With mode 0 and no file, NqIEM_READOBJECTS answers NULL on a copy.
    d->file = nullptr;
    d->mode = 0;
    d->converter = new CAIConvertAI();
    return c;
}

void *ai_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return ai_create(cl, obj, p1, p2, (NqTAG *)p3);
    // Messages to the class itself are handled first, because a class has no instance data and
    // ai() must not be used on it.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&ai_reg);
            return NULL;
        }
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ai_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    nqidata *d = ai(cl, obj);
    switch (method) {
    case NqRM_COPY: return ai_copy(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return ai_delete(cl, obj, p1, p2, p3);
    case NqIEM_READOBJECTS:
        if (d->mode != 1 || !d->file || !d->converter) return NULL;
        // Set again before each read, since CreateConfig may have replaced the record after this
        // object was made.
        CAIConvert::c_Config = g_Config;
        return NqIntToWord(d->converter->ReadObjects(d->file, d->prim_layer, NqWordToInt(p3)));
    case NqIEM_WRITEMACROS:
    case NqIEM_READMACROS: return NqIntToWord(1);
    case NqIEM_BEGINREAD:
        // The superclass goes first, and its NULL ends the step before the converter sees the
        // tags. ENDREAD follows the same pattern.
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        return NqIntToWord(d->converter ? d->converter->BeginRead((NqTAG *)p3) : 0);
    case NqIEM_ENDREAD:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        return NqIntToWord(d->converter ? d->converter->EndRead() : 0);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ai_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

} // namespace nqai

// Registers the class once and announces it to the filer as the loader "AI". A repeated call
// returns 1 at once.
int RegisterAIClass(NqAPP *app)
{
    using namespace nqai;
    if (ai_reg.cl) return 1;
    g_App = app;
    if (!NqRegisterImportExportClass(app) || !NqRegisterFilerClass(app) || !NqClassFind(NqCLID_FILER)) return 0;
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)},
                           {NqRCA_Description, (void *)"AI File Format"},
                           {NqRCA_Version, NqIntToWord(1)},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_IMPORTEXPORT, NqCLID_AI, ai_dispatch, (int)sizeof(nqidata), "AI", "nqaiimport", NULL, 0, tags, NULL};
    if (!NqClassRegister(app, &def, &ai_reg)) return 0;
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERLOADER, (void *)"AI", NULL, NqIntToWord(NqCLID_AI));
    // The options model and gadget serve the load requester, so without the file load class they
    // are left out and registration still succeeds.
    if (NqClassFind(NqCLID_FILELOAD) && !(RegisterAIImportModelClass(app) && RegisterAIImportGadgetClass(app)))
        return 0;
    return 1;
}
