// The IGES format class "Iges" (2109, a subclass of the import/export class 109): one object per
// save or load, owning the converter it hands the work to; in read mode it opens the file and
// takes it only when its first line is an IGES Start line.
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <vector>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqigespriv.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/io/iges/nqiges.h"

namespace nqiges {

namespace {

// Answers the messages of the IGES format class and passes on what the base class must also
// handle. Creation settles the file name, lets the base make the object, then attaches a converter
// and either borrows the base's file for a save or opens and probes its own for a load. Later read
// and write messages go through the dispatcher to that converter, before or after the base
// depending on the step. The option store and the application are shared by the whole class, and
// deletion writes the options to the registry.
NqCLASSREG format_reg;
NqAPP *class_app = nullptr;

IgesData *iges_data(NqCLASS *cl, NqOBJ *obj) { return (IgesData *)NqCL_IADDR(cl, obj); }

int converter_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(CConvertIGES **)v = iges_data(cl, obj)->converter;
    return 1;
}

// The layers and the model are the base's too: kept here and passed on.
int prims_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    iges_data(cl, obj)->prims = (NqOBJ *)given->value;
    return 1;
}
int materials_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    iges_data(cl, obj)->materials = (NqOBJ *)given->value;
    return 1;
}
int model_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    iges_data(cl, obj)->model = (NqOBJ *)given->value;
    return 1;
}

const NqTAGNAME format_attrs[] = {
    NqField("FileName", NqIEA_FileName, NqTID_STRING, NqIN(IgesData, filename)).subtyped(NqTNS_FILENAME).refused(),
    NqGivenAtCreation<IgesData, &IgesData::mode, &IgesData::created>("Mode", NqIEA_Mode).range(0, 1).refused(),
    NqFollowed("PrimLayer", NqIEA_PrimLayer, NqTID_OBJECT, prims_before),
    NqFollowed("MaterialLayer", NqIEA_MaterialLayer, NqTID_OBJECT, materials_before),
    NqFollowed("Model", NqIEA_Model, NqTID_OBJECT, model_before),
    NqField("File", NqIEA_File, NqTID_OBJECT, NqIN(IgesData, file)).readonly(),
    NqAccess("Converter", NqIGESA_Converter, NqTID_OBJECT, converter_get, nullptr).hidden(),
    NqTAGNAME{},
};

// The class attributes: the application and the option store.
int app_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqAPP **)v = class_app;
    return 1;
}
int app_set(NqCLASS *, NqOBJ *, void *v)
{
    class_app = *(NqAPP **)v;
    return 1;
}
int config_get(NqCLASS *, NqOBJ *, void *v)
{
    *(CConfiguration **)v = g_Config;
    return 1;
}
int config_set(NqCLASS *, NqOBJ *, void *v)
{
    CConfiguration *given = *(CConfiguration **)v;
    // Setting the store already held has to stop here, since going on would delete it and then
    // keep a pointer to freed memory.
    if (given == g_Config) return 1;
    // The class owns the store it is given: the old one is deleted here, and the current one when
    // the class is freed. g_Config and CConvert::c_Config must move together, as both point to the
    // same object.
    DeleteConfig();
    g_Config = given;
    CConvert::c_Config = given;
    return 1;
}

const NqTAGNAME format_class_attrs[] = {
    NqAccess("App", NqIGESCA_App, NqTID_OBJECT, app_get, app_set).flagged(NqTNF_CLASSATTR).hidden(),
    NqAccess("Config", NqIGESCA_Config, NqTID_OBJECT, config_get, config_set).flagged(NqTNF_CLASSATTR).hidden(),
    NqTAGNAME{},
};

// A save's name (a buffer of 256) ends in ".igs" in place of the application's extension, also
// when the application keeps none of its own and answers its built-in one.
void igs_name(char *name)
{
    if (!name[0]) return;
    // With a built-in extension of ".abc", "part.abc" is first cut to "part", whatever the case of
    // the letters. The test n > e leaves a name alone that consists of nothing but the extension.
    if (class_app && !class_app->default_extension) {
        const char *ext = NqAppDefaultExtension(class_app);
        const size_t n = strlen(name), e = ext ? strlen(ext) : 0;
        if (e && n > e && !strcasecmp(name + n - e, ext)) name[n - e] = '\0';
    }
    NqAppReplaceExtension(class_app, name, (char *)NqIGES_EXTENSION);
}

void fix_name(IgesData *d)
{
    // A load keeps its name untouched, because the file is opened under exactly that name.
    if (d->mode == 0) igs_name(d->filename);
}

void format_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    if (NqTagFind(NqIEA_FileName, taken)) fix_name(iges_data(cl, obj));
}

const NqATTRCLASS format_class_def = {format_attrs, nullptr, "Iges", nullptr, format_changed, format_class_attrs};

// The caller's tags without those the class gives the base itself.
std::vector<NqTAG> tags_for_base(NqTAG *given)
{
    std::vector<NqTAG> out;
    NqTAG *state = given;
    while (NqTAG *t = NqTagNext(&state)) {
        // format_create supplies these three tags itself, with the corrected name, so the caller's
        // own values are dropped from the list for the base.
        const bool own = t->ident == NqIEA_FileName || t->ident == NqIEA_Binary || t->ident == NqIEA_OpenClose;
        if (!own) out.push_back(*t);
    }
    // The list is walked as a continuation of another one, so it needs its own end tag even when
    // nothing was kept.
    out.push_back({NqTAG_END, NULL});
    return out;
}

// The first line of an IGES file: "S" in column 73 and the sequence number 1.
bool start_line(const char *line)
{
    // Column 73 is index 72. The length test guarantees that the letter and the seven digits after
    // it, up to index 79, are there before they are compared.
    if (strlen(line) < 80 || line[72] != 'S') return false;
    // The number 1 is accepted with leading zeros or with leading blanks, seven characters either
    // way.
    return !strncmp(line + 73, "0000001", 7) || !strncmp(line + 73, "      1", 7);
}

bool probe(NqOBJ *file)
{
    char line[CFile::C_MaxRead] = "";
    NqTAG gets[] = {{NqFIA_Buffer, line}, {NqFIA_Size, NqIntToWord(CFile::C_MaxRead)}, {NqTAG_END, NULL}};
    const bool read = NqSendMsgA3(file, NqFM_GETS, NULL, NULL, gets) != NULL;
    line[CFile::C_MaxRead - 1] = '\0';
    // Goes back to offset 0 after the peek, also when the read failed, so that the converter meets
    // the Start line again.
    NqTAG seek[] = {{NqFIA_Offset, NqIntToWord(0)}, {NqFIA_Seek, NqIntToWord(0)}, {NqTAG_END, NULL}};
    NqSendMsgA3(file, NqFM_SEEK, NULL, NULL, seek);
    return read && start_line(line);
}

// The instance record is part of the object the base makes, so mode and name are taken from the
// tags first and stored in the record after the base's creation. From then on a failure goes
// through NqObjectDelete, and format_delete frees what was already attached.
void *format_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG *given = (NqTAG *)p3;
    // Without a Mode tag the object is a save, mode 0.
    const NqINT mode = NqWordToInt(NqTagVal(given, NqIEA_Mode, NqIntToWord(0)));
    char name[256] = "";
    // A longer name is cut to 255 characters, and a missing one becomes the empty string.
    snprintf(name, sizeof name, "%s", (const char *)NqTagVal(given, NqIEA_FileName, (void *)""));
    // The base opens the file of a write under its final name; a read opens its own file.
    if (mode == 0) igs_name(name);
    // This vector must stay alive until the base has answered, since the tag list below points
    // into its storage.
    std::vector<NqTAG> rest = tags_for_base(given);
    NqTAG tags[] = {{NqIEA_FileName, name},
                    {NqIEA_Binary, NqIntToWord(1)},
                    {NqIEA_OpenClose, NqIntToWord(mode == 0 ? 1 : 0)},
                    {NqTAG_MORE, rest.data()}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    IgesData *d = iges_data(cl, o);
    // Takes the caller's full list, not the trimmed one, because the file name is a field of this
    // class too. The read branch below opens d->filename, so this must come first.
    NqAttrTakeCreation(cl, o, given, &format_class_def);
    d->converter = new CConvertIGES();
    d->converter->SetInstance(d);
    CConvert::c_Config = g_Config;
    d->mode = mode;
    d->created = 1;
    // A save borrows the base's file: own_file stays unset, so format_delete does not delete a
    // file that belongs to the base.
    if (mode == 0) {
        NqTAG ask[] = {{NqIEA_File, &d->file}, {NqTAG_END, NULL}};
        NqDoSuperA3(cl, o, NqRM_GET, NULL, NULL, ask);
        return o;
    }
    d->own_file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, d->filename, NqFIA_Mode, "rt", NqTAG_END);
    if (!d->own_file) {
        NqErrPos("Iges", 279);
        Nq_Error("Cannot create file\n%s", d->filename);
        NqObjectDelete(o);
        return NULL;
    }
    d->file = d->own_file;
    // A file that opens but does not begin with a Start line is turned down without an error
    // message, unlike one that cannot be opened.
    if (!probe(d->file)) {
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

// A copy has the original's settings, a converter of its own and no file.
void *format_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &format_class_def);
    if (!c) return NULL;
    IgesData *d = iges_data(cl, c);
    // format_delete frees whatever converter and own_file hold, so the copy may not share either
    // with the original.
    d->converter = new CConvertIGES();
    d->converter->SetInstance(d);
    d->file = NULL;
    d->own_file = NULL;
    return c;
}

void *format_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    IgesData *d = iges_data(cl, obj);
    // The converter goes first, while the file it may work on still exists. The base is called
    // last, since the record used here belongs to the object it deletes.
    delete d->converter;
    d->converter = NULL;
    if (g_Config) g_Config->WriteRegistry();
    if (d->own_file) NqObjectDelete(d->own_file);
    d->own_file = d->file = NULL;
    void *unused;
    // The answer is dropped because the base's delete supplies the result.
    NqAttrHandle(cl, obj, NqRM_DELETE, p1, p2, p3, &format_class_def, &unused);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// A step the base answers first: its failure is the answer, else the converter's.
template <class Step>
void *after_base(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, Step step)
{
    if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
    CConvertIGES *c = iges_data(cl, obj)->converter;
    // An object without a converter answers 0, the same as a failed step.
    return NqIntToWord(c ? step(c) : 0);
}

void *format_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return format_create(cl, obj, p1, p2, p3);
    // A message sent to the class itself has no instance record behind it, so it must be answered
    // before the cases that call iges_data.
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqIECM_GETFILEEXTENSION: return (void *)NqIGES_EXTENSION;
        case NqRCM_FREECLASS:
            NqClassRegFree(&format_reg);
            class_app = nullptr;
            DeleteConfig();
            g_PluginApp = nullptr; // a new application initialises the plug-in afresh
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        default: break;
        }
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &format_class_def, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqOBJ *self = obj;
    switch (method) {
    case NqRM_COPY: return format_copy(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return format_delete(cl, obj, p1, p2, p3);
    // Writing and reading objects goes straight to the converter. The base is not asked, in
    // contrast to the level, begin and end steps.
    case NqIEM_WRITEOBJECTS: {
        CConvertIGES *c = iges_data(cl, obj)->converter;
        return NqIntToWord(c ? c->WriteObjects((NqOBJ *)p3) : 0);
    }
    case NqIEM_READOBJECTS: {
        CConvertIGES *c = iges_data(cl, obj)->converter;
        return NqIntToWord(c ? c->ReadObjects(NqWordToInt(p3)) : 0);
    }
    case NqIEM_WRITEOBJECTSBEGINLEVEL:
        return after_base(cl, obj, method, p1, p2, p3,
                          [&](CConvertIGES *c) { return c->WriteObjectsBeginLevel((NqOBJ *)p3); });
    case NqIEM_WRITEOBJECTSENDLEVEL:
        return after_base(cl, obj, method, p1, p2, p3,
                          [&](CConvertIGES *c) { return c->WriteObjectsEndLevel((NqOBJ *)p3); });
    case NqIEM_BEGINREAD:
        return after_base(cl, obj, method, p1, p2, p3, [&](CConvertIGES *c) {
            // The progress indicator is set before BeginRead, so the converter already has it when
            // reading starts. Without the tag it is set to NULL.
            c->SetProgress((NqOBJ *)NqTagVal((NqTAG *)p3, NqIEA_ProgressIndicator, NULL));
            return c->BeginRead(self);
        });
    case NqIEM_ENDREAD:
        return after_base(cl, obj, method, p1, p2, p3, [&](CConvertIGES *c) { return c->EndRead(self); });
    case NqIEM_BEGINWRITE:
        return after_base(cl, obj, method, p1, p2, p3, [&](CConvertIGES *c) { return c->BeginWrite(self); });
    case NqIEM_ENDWRITE: {
        // The converter writes the whole file here; the base then puts it in place.
        CConvertIGES *c = iges_data(cl, obj)->converter;
        // The order is the reverse of the other steps: if the converter fails, the base does not
        // get the message and so does not put the file in place.
        if (!c || !c->EndWrite(self)) return NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // Macros are not handled, but the answer is 1 so that the caller does not take this for a
    // failure.
    case NqIEM_WRITEMACROS:
    case NqIEM_READMACROS: return NqIntToWord(1);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &format_class_def, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int RegisterIGESFormatClass(NqAPP *app)
{
    // A second registration succeeds without doing anything.
    if (format_reg.cl) return 1;
    class_app = app;
    // The base class and the filer class have to be registered before this class can be built on
    // them.
    if (!NqRegisterImportExportClass(app) || !NqRegisterFilerClass(app) || !NqClassFind(NqCLID_FILER)) return 0;
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(1)},
                           {NqRCA_Description, (void *)"IGES File Format"},
                           {NqRCA_Group, NqIntToWord(0)},
                           {NqRCA_ClassAttrs, (void *)format_class_attrs},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_IMPORTEXPORT, NqCLID_IGES, format_dispatch, (int)sizeof(IgesData), "Iges", "nqiges", NULL, 0, tags,
        "Nordquil"};
    if (!NqClassRegister(app, &def, &format_reg)) return 0;
    class_app = app;
    return 1;
}

} // namespace nqiges
