// The host's tool (187, "nqtool", a button of the tool box) and the tool groups that its class
// messages fill; the tool box creates the tools of a group for the current layer.
#include "nqia/nqtool.h"

#include <string>
#include <vector>

#include "nqiastandin.h"
#include "nqiatoolstart.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

struct ToolData {
    NqOBJ *layer; // the layer 63 the tool acts on
};

struct ToolGroup {
    NqCLID id;
    std::string name;
    std::vector<NqCLID> tools; // in installation order
    bool named = false;        // installed as a group: its first label stays
};

NqCLASSREG tool_reg;
std::vector<ToolGroup> tool_groups; // in installation order; emptied when the class goes

ToolData *tdata(NqCLASS *cl, NqOBJ *obj) { return (ToolData *)NqCL_IADDR(cl, obj); }

ToolGroup *find_group(NqCLID id)
{
    for (ToolGroup &g : tool_groups)
        if (g.id == id) return &g;
    return nullptr;
}

ToolGroup &group_for(NqCLID id)
{
    if (ToolGroup *g = find_group(id)) return *g;
    tool_groups.push_back(ToolGroup{id, std::string(), {}, false});
    return tool_groups.back();
}

bool refuse_groups = false; // NqHostRefuseToolGroups

void *install_group(NqCLID id, const char *name)
{
    if (!id || refuse_groups) return NqIntToWord(0);
    // Installed again (a second plug-in of the same group, a plug-in loaded twice), the group
    // keeps the label it was installed with and its tools.
    ToolGroup &g = group_for(id);
    if (g.named) return NqIntToWord(1);
    g.name = name ? name : "";
    g.named = true;
    return NqIntToWord(1);
}

void *install_tool(NqCLID group, NqCLID toolclass)
{
    if (!group || !NqClassFind(toolclass) || !NqClassIdIsOfKind(toolclass, NqCLID_TOOL)) return NqIntToWord(0);
    std::vector<NqCLID> &tools = group_for(group).tools;
    for (NqCLID t : tools)
        if (t == toolclass) return NqIntToWord(1);
    tools.push_back(toolclass);
    return NqIntToWord(1);
}

// The layer is the tool's; the base starts no interactor.
const NqTAGNAME tool_attrs[] = {
    NqField("Layer", NqTOOLA_Layer, NqTID_OBJECT, NqIN(ToolData, layer)).hidden(),
    NqConstant("Interactor", NqTOOLA_Interactor, 0).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS tool_class = {tool_attrs, nullptr, "Tool", nullptr, nullptr, nullptr};

void *tool_class_method(NqCLASS *cl, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqTOOLCM_INSTALLTOOLGROUP: return install_group((NqCLID)NqWordToInt(p1), (const char *)p3);
    case NqTOOLCM_INSTALLTOOLCLASS: return install_tool((NqCLID)NqWordToInt(p1), (NqCLID)NqWordToInt(p3));
    case NqTOOLCM_GETLONGDESCRIPTION:
    case NqTOOLCM_GETDESCRIPTION: return NULL;
    case NqRCM_FREECLASS:
        tool_groups.clear();
        NqClassRegFree(&tool_reg);
        return NqDoSuperA3(cl, (NqOBJ *)cl, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, (NqOBJ *)cl, method, p1, p2, p3);
    }
}

} // namespace

static void *tool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (!nqiatool::for_table(cl, obj, method)) return tool_class_method(cl, method, p1, p2, p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &tool_class, &answer)) return answer;
    switch (method) {
    case NqTOOLM_ACTION: return obj;
    case NqTOOLM_GETREPLACEOPT: return NqIntToWord(1);
    case NqTOOLM_DOUPDATE:
    case NqTOOLM_MAKEDEFAULTS:
    case NqTOOLM_DRAG:
    case NqTOOLM_GETDEFAULTS: return NULL;
    case NqTOOLM_RECORDMACROSETTINGS: return NqIntToWord(1);
    case NqTOOLM_CANDRAG: return NqIntToWord(tdata(cl, obj)->layer != nullptr);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterToolClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_BUTTON, NqCLID_TOOL, tool_dispatch, (int)sizeof(ToolData), "nqtool", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterButtonClass(app) && NqClassRegister(app, &def, &tool_reg);
}

// The box tool: every message goes to the tool base; its class only marks the tools that place
// an object by a dragged box, and has no attribute of its own.
static NqCLASSREG recttool_reg;

static const NqTAGNAME recttool_attrs[] = {NqTAGNAME{}};
static const NqATTRCLASS recttool_class = {recttool_attrs, nullptr, "BoxTool", nullptr, nullptr, nullptr};

static void *recttool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&recttool_reg);
    void *answer;
    if (nqiatool::for_table(cl, obj, method) && NqAttrHandle(cl, obj, method, p1, p2, p3, &recttool_class, &answer))
        return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterRectangleToolClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_TOOL, NqCLID_RECTANGLETOOL, recttool_dispatch, 0, "nqrecttool", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterToolClass(app) && NqClassRegister(app, &def, &recttool_reg);
}

// The tool bar: a window that shows tools; it has nothing of its own. A host without windows
// has none (and that is no failure).
static NqCLASSREG toolbar_reg;

// The bar's own attributes: the button parent (the bar itself) and the two layout flags, which
// the headless bar keeps and does not draw.
struct ToolBarData {
    NqINT flat, vertical;
};

static int button_parent_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = obj;
    return 1;
}

static const NqTAGNAME toolbar_attrs[] = {
    NqAccess("ButtonParent", NqTBA_ButtonParent, NqTID_OBJECT, button_parent_get, nullptr),
    NqField("Flat", NqTBA_Flat, NqTID_BOOLEAN, NqIN(ToolBarData, flat)),
    NqField("Vertical", NqTBA_Vertical, NqTID_BOOLEAN, NqIN(ToolBarData, vertical)),
    NqTAGNAME{},
};
static const NqATTRCLASS toolbar_class = {toolbar_attrs, nullptr, "ToolBar", nullptr, nullptr, nullptr};

static void *toolbar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &toolbar_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&toolbar_reg);
    // Its buttons are its own children: a tool made with the bar as parent is shown.
    if ((NqOBJ *)cl != obj && method == NqTBM_ADDTOOL) {
        if (!p3 || !NqObjectIsOfKind(p3, NqCLID_TOOL)) NqFAIL(NULL, "a tool bar shows tools only");
        return p3;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterToolBarClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_WINDOW, NqCLID_TOOLBAR, toolbar_dispatch, (int)sizeof(ToolBarData), "nqtoolbar", "nqia", NULL, 0, NULL,
        NULL};
    return !NqClassFind(NqCLID_WINDOW) || NqClassRegister(app, &def, &toolbar_reg);
}

void NqHostRefuseToolGroups(int refuse) { refuse_groups = refuse != 0; }

int NqToolGroupCount(void) { return (int)tool_groups.size(); }

NqCLID NqToolGroupAt(int index) { return index >= 0 && index < (int)tool_groups.size() ? tool_groups[index].id : 0; }

const char *NqToolGroupName(NqCLID group)
{
    const ToolGroup *g = find_group(group);
    return g ? g->name.c_str() : NULL;
}

int NqToolGroupToolCount(NqCLID group)
{
    const ToolGroup *g = find_group(group);
    return g ? (int)g->tools.size() : 0;
}

NqCLID NqToolGroupTool(NqCLID group, int index)
{
    const ToolGroup *g = find_group(group);
    return g && index >= 0 && index < (int)g->tools.size() ? g->tools[index] : 0;
}

int NqToolBoxCreate(NqCLID group, NqOBJ *window, NqOBJ *layer, NqOBJ **tools, int max)
{
    // A copy: a tool created may install further tools (or the group may go) while we create.
    const ToolGroup *g = find_group(group);
    const std::vector<NqCLID> classes = g ? g->tools : std::vector<NqCLID>();
    int made = 0;
    for (NqCLID clid : classes) {
        if (made >= max) break;
        NqOBJ *tool = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, window, NqTOOLA_Layer, layer, NqTAG_END);
        if (tool) tools[made++] = tool;
    }
    return made;
}
