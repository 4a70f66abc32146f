// The packer tool (2588, "nqtogmpack"): a toggle button of the measuring group that starts the
// packer interactor; dragged, it makes a macro that starts it again with the running
// interactor's mapping settings.
#include <stdio.h>
#include <string.h>

#include "nqcode/nqmacro.h"
#include "nqgmtool_util.h"
#include "nqia/nqiarect.h"
#include "oops/nqerror.h"
#include "plugins/objects/gmanag/nqgmtool.h"
#include "plugins/objects/gmanag/nqiagmpack.h"
#include "plugins/objects/measure/nqmsrtool.h"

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
const void *const icon_data[] = {"nqgmanag1/nqtogmpack", icon_xpm};

NqLOCALE texts[] = {{(char *)"Tool", (char *)"Packer", 0},
                    {(char *)"ToolTip", (char *)"Create a packer", 0},
                    {(char *)"MacroName", (char *)"Packer", 0}};
enum { T_TOOL, T_TIP, T_MACRONAME };

NqCLASSREG tool_reg;
NqOBJ *tool_icon = NULL;
const nqgmtool::ToolDef def = {&tool_reg, &tool_icon, icon_data, NqCLID_IAGMPACK, "tools/gmanag/PackerTool2", T_TOOL,
                               T_TIP,     true,       true};

// NqTOOLM_GETDEFAULTS: the running packer interactor's mapping settings. A mapping name that
// does not fit the record is refused: nothing is handed on.
void *get_defaults(NqOBJ *tool, NqTOOLDEFAULTS *rec)
{
    NqOBJ *ia = NULL;
    if (!nqgmtool::runs_interactor(def, tool, &ia)) return NULL;
    if (!rec) return NqIntToWord(1);
    NqINT method = 0, clid = 0;
    const char *name = NULL;
    NqGetAttrs(ia, NqIARA_DefineMethod, &method, NqIARA_MapClid, &clid, NqIARA_MapName, &name, NqTAG_END);
    if (name && strlen(name) >= sizeof rec->mapname) {
        NqError("nqtogmpack: the mapping name of %u characters does not fit a tool's settings (at most %u)",
                (unsigned)strlen(name), (unsigned)sizeof rec->mapname - 1);
        return NULL;
    }
    rec->definemethod = method;
    rec->mapclid = clid;
    snprintf(rec->mapname, sizeof rec->mapname, "%s", name ? name : "");
    return NqIntToWord(1);
}

void *record_settings(NqCLASS *cl, NqOBJ *tool, void *p1, void *p2, void *p3)
{
    void *answer = NqDoSuperA3(cl, tool, NqTOOLM_RECORDMACROSETTINGS, p1, p2, p3);
    NqTOOLDEFAULTS rec = {};
    NqOBJ *macros = NqAppMacros(tool_reg.app);
    if (!macros || !NqSendMsgA3(tool, NqTOOLM_GETDEFAULTS, NULL, NULL, &rec)) return answer;
    NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecMth, NqIntToWord(NqRM_SET),
              NqMCT_ExecTag, NqIntToWord(NqIARA_DefineMethod), NqMCT_ExecParam, NqIntToWord(rec.definemethod),
              NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecTag, NqIntToWord(NqIARA_MapClid), NqMCT_ExecParam,
              NqIntToWord(rec.mapclid), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecTag,
              NqIntToWord(NqIARA_MapName), NqMCT_ExecParam, rec.mapname, NqMCT_ExecType, NqIntToWord(NqMCTP_STRING),
              NqTAG_END);
    return answer;
}

} // namespace

static void *tool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (nqgmtool::table_message(nqgmtool::tool_class<def>, cl, obj, method, p1, p2, p3, &answer)) return answer;
    if (nqgmtool::common_message(def, cl, obj, method, p1, p2, p3, NULL, &answer)) return answer;
    switch (method) {
    case NqTOOLM_ACTION: return nqgmtool::action(def, obj, (NqINT)NqWordToInt(p1));
    case NqTOOLM_GETDEFAULTS: return get_defaults(obj, (NqTOOLDEFAULTS *)p3);
    case NqTOOLM_DRAG: return nqgmtool::drag(def, obj, p3);
    case NqTOOLM_RECORDMACROSETTINGS: return record_settings(cl, obj, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterGmPackerToolClass(NqAPP *app)
{
    static const NqCLASSDEF cdef = {
        NqCLID_TOOL, NqCLID_GMPACKTOOL, tool_dispatch, 0, "nqtogmpack", "nqgmanag", texts, 3, NULL, NULL};
    return nqgmtool::register_tool(app, cdef, def, NqCLID_MEASUREGROUP, NULL);
}
