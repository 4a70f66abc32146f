// The file-instance tool (1995, "nqfileinsttool", on the host's box tool 192): a toggle button of
// the creation group. Its release asks the macro object to start the file-instance interactor on
// the current layer (so that the start is recorded); dragged out of the tool bar it becomes a
// macro button that starts the interactor again with the settings it runs with.
#include <stdio.h>
#include <string.h>

#include "nqcode/nqmacro.h"
#include "nqia/nqiarect.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqicon.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "primgad/s3record.h"

namespace {

enum { T_FILEINSTANCE, T_TIP, T_DESCRIPTION, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"FileInstance", (char *)"File Instance", 0},
    {(char *)"FileInstanceTip", (char *)"Create a File Instance Object", 0},
    {(char *)"Description", (char *)"File Instance", 0},
};

const char HELP_URL[] = "tools/creation/FileInstanceTool";

// The longest name of a dragged macro.
constexpr size_t MACRO_NAME_MAX = 80;

NqCLASSREG tool_reg;
NqOBJ *class_icon_obj = NULL; // made on the first request, released at NqRCM_FREECACHE

// 24 x 24, one character a pixel: a sheet with a folded corner holding a red box.
const char *fileinst_xpm[] = {
    "24 24 7 1",
    "k c #000000",
    ". c None",
    "o c #808000",
    "g c #808080",
    "y c #ffff00",
    "w c #ffffff",
    "r c #ff0000",
    "........................",
    "...kkkkkkkkkkkk.........",
    "...kwwwwwwwwwwkk........",
    "...kwwwwwwwwwwkgk.......",
    "...kwwwwwwwwwwkggk......",
    "...kwwwwwwwwwwkkkkk.....",
    "...kwwwwwwwwwwwwwwk.....",
    "...kwwwrrrrrrrrwwwk.....",
    "...kwwrrrrrrrrrrwwk.....",
    "...kwrrrrrrrrrrrwwk.....",
    "...kwrrrrrrrrrrrwwk.....",
    "...kwrryyyyyyyrrwwk.....",
    "...kwrryyyyyyyrrwwk.....",
    "...kwrryyyyyyyrrwwk.....",
    "...kwrryyyyyyyrrwwk.....",
    "...kwrrrrrrrrrrrwwk.....",
    "...kwrrrrrrrrrrwwwk.....",
    "...kwwwwwwwwwwwwwwk.....",
    "...kwooooooooooowwk.....",
    "...kwwwwwwwwwwwwwwk.....",
    "...kggggggggggggggk.....",
    "...kkkkkkkkkkkkkkkk.....",
    "........................",
    "........................",
};

struct IconData {
    const char *name;
    const char **xpm;
};
const IconData fileinst_icon = {"nqfileinst1/fileinst", fileinst_xpm};

char *text(int n) { return NqClassRegText(&tool_reg, n); }

NqOBJ *class_icon()
{
    if (!class_icon_obj && NqClassFind(NqCLID_ICON)) {
        class_icon_obj =
            (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, &fileinst_icon, NqICONA_Width, NqIntToWord(24),
                                    NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
        if (class_icon_obj) NqSendMsgA(class_icon_obj, NqRM_REF, NULL);
    }
    return class_icon_obj;
}

void release_icon()
{
    // Once the icon class is gone (the application ends), so are its objects.
    if (class_icon_obj && NqClassFind(NqCLID_ICON)) NqSendMsgA(class_icon_obj, NqRM_UNREF, NULL);
    class_icon_obj = NULL;
}

NqOBJ *layer_of(NqOBJ *tool)
{
    NqOBJ *layer = NULL;
    NqGetAttrs(tool, NqTOOLA_Layer, &layer, NqTAG_END);
    return layer;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *icon = class_icon();
    if (!icon) return NULL;
    NqTAG tags[] = {{NqGA_Icon, icon},
                    {NqGA_Text, text(T_FILEINSTANCE)},
                    {NqGA_ToolTip, text(T_TIP)},
                    {NqGA_Toggle, NqIntToWord(1)},
                    {NqWGA_HelpURL, (void *)HELP_URL},
                    {p3 ? NqTAG_MORE : NqTAG_END, p3}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    NqTAG drag[] = {{NqWGA_DragSourceMth, NqIntToWord(NqTOOLM_DRAG)}, {NqWGA_DragSourceObj, o}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, o, NqRM_SET, NULL, NULL, drag);
    // A button whose changes do not come back as the action would never act.
    if (!NqSendMsg(o, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(NqTOOLM_ACTION), NqTAG_END)) {
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

void *get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqRA_Icon) {
            if (t->value) *(NqOBJ **)t->value = class_icon();
        } else if (t->ident == NqTOOLA_Interactor) {
            if (t->value) *(NqINT *)t->value = (NqINT)NqCLID_IAFILEINSTANCE;
        } else {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, one)) result = t;
        }
    }
    return result;
}

// Only the release acts, and only on a layer: the recorder starts the interactor there.
void *action(NqOBJ *obj, NqINT event)
{
    NqOBJ *layer = event == NqOGM_GADGETUP ? layer_of(obj) : NULL;
    if (!layer) return obj;
    const NqINT replace = (NqINT)NqWordToInt(NqSendMsgA3(obj, NqTOOLM_GETREPLACEOPT, NULL, NULL, NULL));
    s3record::start_interactor_replacing(tool_reg.app, layer, NqCLID_IAFILEINSTANCE, replace);
    return obj;
}

// The settings of the file-instance interactor the tool's layer runs. A file name that does not
// fit the record is not taken: a macro replaying a cut name would start with another file.
int get_defaults(NqOBJ *obj, NqFINSTTOOLDEFAULTS *out)
{
    NqOBJ *layer = layer_of(obj), *ia = NULL;
    if (!out || !layer) return 0;
    NqGetAttrs(layer, NqLAYA_Interactor, &ia, NqTAG_END);
    if (!ia || !NqObjectIsOfKind(ia, NqCLID_IAFILEINSTANCE)) return 0;
    NqINT method = 0;
    const char *name = NULL;
    NqGetAttrs(ia, NqIARA_DefineMethod, &method, NqIAFINSTA_FileName, &name, NqTAG_END);
    if (!name) name = "";
    if (strlen(name) >= sizeof out->filename) return 0;
    out->definemethod = method;
    strcpy(out->filename, name);
    return 1;
}

void *record_settings(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqTOOLM_RECORDMACROSETTINGS, p1, p2, p3);
    NqOBJ *macros = tool_reg.app ? NqAppMacros(tool_reg.app) : NULL;
    NqFINSTTOOLDEFAULTS defaults = {};
    if (macros && get_defaults(obj, &defaults))
        NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecMth, NqIntToWord(NqRM_SET),
                  NqMCT_ExecTag, NqIntToWord(NqIARA_DefineMethod), NqMCT_ExecParam, NqIntToWord(defaults.definemethod),
                  NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecTag, NqIntToWord(NqIAFINSTA_FileName),
                  NqMCT_ExecParam, defaults.filename, NqMCT_ExecType, NqIntToWord(NqMCTP_STRING), NqTAG_END);
    return obj;
}

// The dragged tool as a macro object. While the file-instance interactor runs, every drag
// records a macro of its own under a unique name; else the one plain-named macro is reused. A
// name that does not fit MACRO_NAME_MAX makes no macro rather than one under a cut name (a cut
// unique name could meet another drag's macro).
void *drag(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    NqOBJ *macros = tool_reg.app ? NqAppMacros(tool_reg.app) : NULL;
    if (!macros || !NqDoSuperA3(cl, obj, NqTOOLM_CANDRAG, NULL, NULL, p3) || !layer_of(obj)) return NULL;
    const char *label = text(T_FILEINSTANCE);
    char name[MACRO_NAME_MAX + 1];
    NqFINSTTOOLDEFAULTS defaults = {};
    const int n = get_defaults(obj, &defaults) ? snprintf(name, sizeof name, "%s_%u", label, (unsigned)NqUniqueId())
                                               : snprintf(name, sizeof name, "%s", label);
    if (n < 0 || (size_t)n >= sizeof name) return NULL;
    if (!NqSendMsgA3(macros, NqMCM_FINDNAMEDMACRO, NULL, NULL, name)) {
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecMth,
                  NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam, NqIntToWord(NqCLID_IAFILEINSTANCE),
                  NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
        NqSendMsgA3(obj, NqTOOLM_RECORDMACROSETTINGS, NULL, NULL, NULL);
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(0), NqTAG_END);
        NqSetAttrs(macros, NqMCT_MacroName, name, NqTAG_END);
    }
    return NqObjectCreate(NqCLID_MACRO, NqRA_Name, name, NqMACROA_Label, label, NqMACROA_Description, label, NqTAG_END);
}

void *class_message(NqCLASS *cl, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqTOOLCM_GETLONGDESCRIPTION: return text(T_DESCRIPTION);
    case NqTOOLCM_GETDESCRIPTION: return text(T_FILEINSTANCE);
    case NqRCM_FREECLASS:
        release_icon();
        NqClassRegFree(&tool_reg);
        return NULL;
    case NqRCM_FREECACHE: release_icon(); break;
    default: break;
    }
    return NqDoSuperA3(cl, (NqOBJ *)cl, method, p1, p2, p3);
}

void *tool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if ((NqOBJ *)cl == obj) return class_message(cl, method, p1, p2, p3);
    switch (method) {
    case NqRM_GET: return get(cl, obj, (NqTAG *)p3);
    case NqRM_UPDATE: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqTOOLM_ACTION: return action(obj, (NqINT)NqWordToInt(p1));
    case NqTOOLM_GETDEFAULTS: return NqIntToWord(get_defaults(obj, (NqFINSTTOOLDEFAULTS *)p3));
    case NqTOOLM_DRAG: return drag(cl, obj, p3);
    case NqTOOLM_RECORDMACROSETTINGS: return record_settings(cl, obj, p1, p2, p3);
    case NqTOOLCM_GETLONGDESCRIPTION: return text(T_DESCRIPTION);
    case NqTOOLCM_GETDESCRIPTION: return text(T_FILEINSTANCE);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterFileInstanceToolClass(NqAPP *app)
{
    if (tool_reg.cl) return 1;
    if (!NqRegisterRectangleToolClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_RECTANGLETOOL,
                                   NqCLID_FILEINSTANCETOOL,
                                   tool_dispatch,
                                   0,
                                   "nqfileinsttool",
                                   "nqfileinst",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (NqClassRegister(app, &def, &tool_reg) != 1) return 0;
    NqSetClassAttrs(NqCLID_FILEINSTANCETOOL, NqRCA_Description, text(T_DESCRIPTION), NqTAG_END);
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_CREATIONGROUP), NULL,
                     NqIntToWord(NqCLID_FILEINSTANCETOOL));
    return 1;
}
