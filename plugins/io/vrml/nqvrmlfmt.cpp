// The VRML format class "VRML" (2169, a subclass of the import/export class 109): one object per
// load or save of a VRML97 file. It opens its files itself: a read-mode object exists only for a
// regular file that starts with the VRML97 header. The import/export messages go to the object's
// converter.
#include <string.h>
#include <sys/stat.h>

#include <vector>

#include "nqcode/nqimpexp.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/io/vrml/nqvrml.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "vrmlpriv.h"

namespace {

NqCLASSREG format_reg;

VRMLFormatData *data_of(NqCLASS *cl, NqOBJ *obj) { return (VRMLFormatData *)NqCL_IADDR(cl, obj); }

const NqTAGNAME format_attrs[] = {
    NqField("FileName", NqIEA_FileName, NqTID_STRING, NqIN(VRMLFormatData, fileName))
        .subtyped(NqTNS_FILENAME)
        .max_length(250)
        .refused(),
    NqField("PrimLayer", NqIEA_PrimLayer, NqTID_OBJECT, NqIN(VRMLFormatData, primLayer)),
    NqField("CurrentLayer", NqIEA_CurrentLayer, NqTID_OBJECT, NqIN(VRMLFormatData, currentLayer)),
    NqField("MaterialLayer", NqIEA_MaterialLayer, NqTID_OBJECT, NqIN(VRMLFormatData, materialLayer)),
    NqField("Mode", NqIEA_Mode, NqTID_INTEGER, NqIN(VRMLFormatData, mode)).range(0, 1).refused(),
    NqField("File", NqIEA_File, NqTID_OBJECT, NqIN(VRMLFormatData, file)).readonly(),
    NqField("Model", NqIEA_Model, NqTID_OBJECT, NqIN(VRMLFormatData, model)),
    NqField("Converter", NqVRMLA_Converter, NqTID_OBJECT, NqIN(VRMLFormatData, converter)).readonly(),
    NqTAGNAME{},
};

int app_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqAPP **)v = g_VRMLApp;
    return 1;
}
int app_set(NqCLASS *, NqOBJ *, void *v)
{
    g_VRMLApp = *(NqAPP **)v;
    return 1;
}
int config_get(NqCLASS *, NqOBJ *, void *v)
{
    *(CVRMLConfiguration **)v = g_VRMLConfig;
    return 1;
}
int config_set(NqCLASS *, NqOBJ *, void *v)
{
    CVRMLConfiguration *given = *(CVRMLConfiguration **)v;
    // Setting the present configuration again must change nothing; going on would delete the
    // object that is about to be stored.
    if (given == g_VRMLConfig) return 1;
    delete g_VRMLConfig;
    // The class takes over the given configuration: a later set or DeleteConfig deletes it.
    // c_Config has to change with it, or the converters would keep a pointer to the deleted one.
    g_VRMLConfig = given;
    CVRMLConvert::c_Config = given;
    return 1;
}

const NqTAGNAME format_class_attrs[] = {
    NqAccess("App", NqVRMLCA_App, NqTID_OBJECT, app_get, app_set).flagged(NqTNF_CLASSATTR).hidden(),
    NqAccess("Config", NqVRMLCA_Config, NqTID_OBJECT, config_get, config_set).flagged(NqTNF_CLASSATTR).hidden(),
    NqTAGNAME{},
};

// A name given in write mode ends in ".wrl".
void format_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    VRMLFormatData *d = data_of(cl, obj);
    // Mode 0 is writing. The name is touched just when this call brought a FileName, so setting
    // another attribute does not rewrite it.
    if (d->mode == 0 && d->fileName[0] && NqTagFind(NqIEA_FileName, taken))
        NqAppReplaceExtension(g_VRMLApp, d->fileName, (char *)NqVRML_EXTENSION);
}

const NqATTRCLASS format_class = {format_attrs, nullptr, "VRML", nullptr, format_changed, format_class_attrs};

// The file starts with the VRML97 header: a regular file whose first line's first 15
// characters are "#VRML V2.0 utf8". The file is left open at its start.
bool open_and_probe(VRMLFormatData *d)
{
    struct stat st;
    // Missing files, directories and devices are turned away before a file object is made for
    // them.
    if (!d->fileName[0] || stat(d->fileName, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    d->file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, d->fileName, NqFIA_Mode, "rt", NqTAG_END);
    if (!d->file) return false;
    // One byte more than the 20 asked for, and zeroed, so the text is terminated however much is
    // read.
    char line[21] = {0};
    if (!NqSendMsg(d->file, NqFM_GETS, NqFIA_Buffer, line, NqFIA_Size, NqIntToWord(20), NqTAG_END)) return false;
    // Back to the start, because the converter reads the file from its first line, header
    // included.
    NqSendMsg(d->file, NqFM_SEEK, NqFIA_Offset, NqIntToWord(0), NqFIA_Seek, NqIntToWord(0), NqTAG_END);
    // The header is exactly 15 characters long, so whatever follows it on the line does not
    // matter. On a mismatch the file stays in d->file and format_delete disposes of it.
    return strncmp(line, NqVRML_HEADER, 15) == 0;
}

void *format_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG *given = (NqTAG *)p3;
    // These two tags stand ahead of the caller's list, which is chained on behind them; the
    // superclass is told not to open and close the file, as this class does so itself.
    NqTAG tags[] = {{NqIEA_Binary, NqIntToWord(1)}, {NqIEA_OpenClose, NqIntToWord(0)}, {NqTAG_MORE, given}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    VRMLFormatData *d = data_of(cl, o);
    // The record is zeroed before the creation attributes are taken into it; the other way round
    // the file name and mode would be wiped.
    memset(d, 0, sizeof *d);
    NqAttrTakeCreation(cl, o, given, &format_class);
    d->file = NULL;
    d->converter = new CVRMLConvertVRML();
    // A configuration freed with the options' caches is made again from the registry.
    if (!g_VRMLConfig) CreateConfig();
    // CreateConfig has set this already when it ran; the line covers a configuration that existed
    // before.
    CVRMLConvert::c_Config = g_VRMLConfig;
    // Probing needs the name and mode taken above. The converter exists by now, so deleting the
    // object on failure runs the ordinary format_delete with a complete record.
    if (d->mode == 1 && !open_and_probe(d)) {
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

void *format_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    VRMLFormatData *d = data_of(cl, obj);
    // The options are saved before the curves are released: WriteRegistry writes a curve's points
    // only while the curve object is there, so the reverse order would lose its last changes.
    if (g_VRMLConfig) {
        g_VRMLConfig->WriteRegistry();
        g_VRMLConfig->ReleaseCurves();
    }
    // The file made by open_and_probe belongs to this object and goes with it. A copy has mode 0
    // and no file, so it cannot delete the file of its source.
    if (d->mode == 1 && d->file) NqObjectDelete(d->file);
    // The pointers are cleared before the attribute table and the superclass handle the deletion,
    // so that neither finds a freed object in the record.
    d->file = NULL;
    delete d->converter;
    d->converter = NULL;
    void *unused;
    NqAttrHandle(cl, obj, NqRM_DELETE, p1, p2, p3, &format_class, &unused);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// A copy converts nothing: it gets a converter of its own and no file.
void *format_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &format_class);
    if (!c) return NULL;
    VRMLFormatData *d = data_of(cl, c);
    // Set after the attribute copy, so that source and copy do not share a converter, which
    // format_delete would otherwise delete twice.
    d->converter = new CVRMLConvertVRML();
    d->file = NULL;
    d->mode = 0;
    return c;
}

// The superclass first; its failure is the answer.
void *after_super(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Whatever non-null value the superclass gives becomes 1; callers test it for failure and take
    // their real answer from the converter.
    return NqDoSuperA3(cl, obj, method, p1, p2, p3) ? (void *)1 : NULL;
}

void *format_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    CVRMLConvertVRML *conv = nullptr;
    // A class message has no record to take a converter from, so conv stays null there. A new
    // converter message must have a number within this range, or its case would find conv null and
    // answer NULL.
    if ((NqOBJ *)cl != obj && method >= NqIEM_WRITEOBJECTS && method <= NqIEM_WRITEMATERIALS)
        conv = data_of(cl, obj)->converter;
    switch (method) {
    case NqRM_CREATE: return format_create(cl, obj, p1, p2, p3);
    case NqRM_COPY: return format_copy(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return format_delete(cl, obj, p1, p2, p3);
    case NqIEM_WRITEOBJECTS: return conv ? NqIntToWord(conv->WriteObjects(cl, obj, (NqOBJ *)p3)) : NULL;
    case NqIEM_READOBJECTS: return conv ? NqIntToWord(conv->ReadObjects(cl, obj, (int)NqWordToInt(p3))) : NULL;
    case NqIEM_WRITEOBJECTSBEGINLEVEL:
        // The superclass does its part first, and the converter is not called when that fails. The
        // other begin and end messages below follow the same pattern, except for NqIEM_BEGINWRITE.
        if (!conv || !after_super(cl, obj, method, p1, p2, p3)) return NULL;
        return NqIntToWord(conv->WriteObjectsBeginLevel(cl, obj, p3));
    case NqIEM_WRITEOBJECTSENDLEVEL:
        if (!conv || !after_super(cl, obj, method, p1, p2, p3)) return NULL;
        return NqIntToWord(conv->WriteObjectsEndLevel(cl, obj, p3));
    // Macros are not converted; answering 1 lets the load or save go on.
    case NqIEM_WRITEMACROS:
    case NqIEM_READMACROS: return (void *)1;
    case NqIEM_BEGINREAD:
        if (!conv || !after_super(cl, obj, method, p1, p2, p3)) return NULL;
        return NqIntToWord(conv->BeginRead(cl, obj, p3));
    case NqIEM_ENDREAD:
        if (!conv || !after_super(cl, obj, method, p1, p2, p3)) return NULL;
        return NqIntToWord(conv->EndRead(cl, obj, p3));
    case NqIEM_ENDWRITE:
        if (!conv || !after_super(cl, obj, method, p1, p2, p3)) return NULL;
        return NqIntToWord(conv->EndWrite(cl, obj, p3));
    // Goes straight to the converter, without a call of the superclass.
    case NqIEM_BEGINWRITE: return conv ? NqIntToWord(conv->BeginWrite(cl, obj, p3)) : NULL;
    case NqIEM_WRITEMATERIALS: return conv ? NqIntToWord(conv->WriteMaterials(cl, obj, (NqOBJ *)p3)) : NULL;
    case NqIECM_GETFILEEXTENSION: return (void *)NqVRML_EXTENSION;
    case NqRCM_FREECLASS:
        // The same message may come for an object, and then the registration must stay. For the
        // class itself the configuration and the application pointer go before the superclass
        // finishes.
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&format_reg);
            VRMLUnregistered();
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        // Attribute messages are answered from format_class; what the table does not take goes on
        // to the superclass.
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &format_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int RegisterVRMLFormatClass(NqAPP *app)
{
    if (format_reg.cl) return 1;
    // Static like tags, because the static definition below holds their addresses beyond this
    // call.
    static NqLOCALE texts[] = {{(char *)"VRML97", (char *)"VRML97", 0}};
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(1)},
                           {NqRCA_Group, NqIntToWord(0)},
                           {NqRCA_Description, (void *)"VRML97 File Format"},
                           {NqRCA_ClassAttrs, (void *)format_class_attrs},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_IMPORTEXPORT,
                                   NqCLID_VRML,
                                   format_dispatch,
                                   (int)sizeof(VRMLFormatData),
                                   "VRML",
                                   "nqvrml",
                                   texts,
                                   1,
                                   tags,
                                   "Nordquil"};
    return NqClassRegister(app, &def, &format_reg);
}
