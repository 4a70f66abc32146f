// The packer tool (2588, "nqtogmpack", a row of selgad/s3ctool.h): a toggle button of the
// measuring group that starts the packer interactor; dragged, it makes a macro that starts it
// again with the running interactor's mapping settings.
#include <stdio.h>
#include <string.h>

#include "nqcode/nqmacro.h"
#include "nqia/nqiarect.h"
#include "nqia/nqtool.h"
#include "oops/nqerror.h"
#include "plugins/objects/gmanag/nqgmtool.h"
#include "plugins/objects/gmanag/nqiagmpack.h"
#include "plugins/objects/measure/nqmsrtool.h"
#include "selgad/s3ctool.h"

namespace {

const char *const icon_xpm[] = {
    "24 24 4 1",
    "  c black",
    ". c none",
    "X c #008080",
    "o c #868686",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "..XXXX.XXXX.XXXX.XXXX...",
    "..X  X.X  X.X  X.X  Xo..",
    "..X  X.X  X.X  X.X  Xo..",
    "..X  X.X  X.X  X.X  Xo..",
    "..X  X.X  X.X  X.X  Xo..",
    "..XXXX.XXXX.XXXX.XXXXo..",
    "...oooo.oooo.oooo.oooo..",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
// The running packer interactor's mapping settings. A mapping name that does not fit the record
// is refused: nothing is handed on.
int defaults(NqOBJ *tool, void *out)
{
    NqOBJ *ia = s3ctool::running_interactor(tool, NqCLID_IAGMPACK);
    if (!ia) return 0;
    NqTOOLDEFAULTS *rec = (NqTOOLDEFAULTS *)out;
    NqINT method = 0, clid = 0;
    const char *name = NULL;
    NqGetAttrs(ia, NqIARA_DefineMethod, &method, NqIARA_MapClid, &clid, NqIARA_MapName, &name, NqTAG_END);
    if (name && strlen(name) >= sizeof rec->mapname) {
        NqError("nqtogmpack: the mapping name of %u characters does not fit a tool's settings (at most %u)",
                (unsigned)strlen(name), (unsigned)sizeof rec->mapname - 1);
        return 0;
    }
    rec->definemethod = method;
    rec->mapclid = clid;
    snprintf(rec->mapname, sizeof rec->mapname, "%s", name ? name : "");
    return 1;
}

// The settings event of a macro: the interactor is set to the mapping settings.
void record_settings(NqAPP *app, NqOBJ *tool)
{
    NqTOOLDEFAULTS rec = {};
    NqOBJ *macros = NqAppMacros(app);
    if (!macros || !NqSendMsgA3(tool, NqTOOLM_GETDEFAULTS, NULL, NULL, &rec)) return;
    NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecMth, NqIntToWord(NqRM_SET),
              NqMCT_ExecTag, NqIntToWord(NqIARA_DefineMethod), NqMCT_ExecParam, NqIntToWord(rec.definemethod),
              NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecTag, NqIntToWord(NqIARA_MapClid), NqMCT_ExecParam,
              NqIntToWord(rec.mapclid), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecTag,
              NqIntToWord(NqIARA_MapName), NqMCT_ExecParam, rec.mapname, NqMCT_ExecType, NqIntToWord(NqMCTP_STRING),
              NqTAG_END);
}

s3ctool::Tool make_tool()
{
    s3ctool::Tool t = s3ctool::host_tool(
        NqCLID_GMPACKTOOL, "nqtogmpack", "nqgmanag", NqCLID_IAGMPACK, NULL, {"nqgmanag1/nqtogmpack", icon_xpm, 24, 24},
        "tools/gmanag/PackerTool2", {"Tool", "Packer", "Create a packer", "Packer", "Packer"}, NqCLID_MEASUREGROUP);
    t.long_key = "ToolTip";
    t.defaults = defaults;
    t.defaults_size = sizeof(NqTOOLDEFAULTS);
    t.record_settings = record_settings;
    t.number_separator = ' ';
    return t;
}
s3ctool::Tool tool = make_tool();

} // namespace

int NqRegisterGmPackerToolClass(NqAPP *app) { return s3ctool::register_tool(app, &tool); }
