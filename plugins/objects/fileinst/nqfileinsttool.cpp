// The file-instance tool (1995, "nqfileinsttool", on the host's box tool 192): a toggle button of
// the creation group, a row of the tool design (selgad/s3ctool.h) with three
// texts. Its release asks the macro object to start the file-instance interactor on the current
// layer (so that the start is recorded); dragged out of the tool bar it becomes a macro button
// that starts the interactor again with the settings it runs with.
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
#include "selgad/s3ctool.h"

namespace {

// 24 x 24, one character a pixel: a sheet with a folded corner holding a red box.
const char *const fileinst_xpm[] = {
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

// The settings of the file-instance interactor the tool's layer runs. A file name that does not
// fit the record is not taken: a macro replaying a cut name would start with another file.
int get_defaults(NqOBJ *obj, void *record)
{
    NqFINSTTOOLDEFAULTS *out = (NqFINSTTOOLDEFAULTS *)record;
    NqOBJ *layer = NULL, *ia = NULL;
    if (out) NqGetAttrs(obj, NqTOOLA_Layer, &layer, NqTAG_END);
    if (!layer) return 0;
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

// The running interactor's settings as one event on the interactor a replay starts.
void record_settings(NqAPP *app, NqOBJ *obj)
{
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    NqFINSTTOOLDEFAULTS defaults = {};
    if (macros && get_defaults(obj, &defaults))
        NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecMth, NqIntToWord(NqRM_SET),
                  NqMCT_ExecTag, NqIntToWord(NqIARA_DefineMethod), NqMCT_ExecParam, NqIntToWord(defaults.definemethod),
                  NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecTag, NqIntToWord(NqIAFINSTA_FileName),
                  NqMCT_ExecParam, defaults.filename, NqMCT_ExecType, NqIntToWord(NqMCTP_STRING), NqTAG_END);
}

s3ctool::Tool make_tool()
{
    s3ctool::Tool tool = {NqCLID_FILEINSTANCETOOL,
                          "nqfileinsttool",
                          "nqfileinst",
                          NqCLID_IAFILEINSTANCE,
                          NULL,
                          {"nqfileinst1/fileinst", fileinst_xpm, 24},
                          "tools/creation/FileInstanceTool",
                          {"FileInstance", "File Instance", "Create a File Instance Object", "File Instance", NULL}};
    tool.base = NqCLID_RECTANGLETOOL;
    tool.register_base = NqRegisterRectangleToolClass;
    tool.tip_key = "FileInstanceTip";
    tool.icon.height = 24;
    tool.defaults = get_defaults;
    tool.defaults_size = sizeof(NqFINSTTOOLDEFAULTS);
    tool.record_settings = record_settings;
    tool.group = NqCLID_CREATIONGROUP;
    return tool;
}

s3ctool::Tool fileinst_tool = make_tool();

} // namespace

int NqRegisterFileInstanceToolClass(NqAPP *app) { return s3ctool::register_tool(app, &fileinst_tool); }
