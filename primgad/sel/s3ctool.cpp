// The one design of the construction tools: every tool is a row of constants (selgad/s3ctool.h).
#include "selgad/s3ctool.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3record.h"

namespace s3ctool {

namespace {

// The longest macro name a drag uses.
constexpr size_t MACRO_NAME_MAX = 80;

// The tools registered with register_tool(); a tool leaves the list when its class is freed.
std::vector<Tool *> &registered()
{
    static std::vector<Tool *> tools;
    return tools;
}

Tool *tool_of(NqCLASS *cl)
{
    for (Tool *t : registered())
        if (t->reg.cl == cl) return t;
    return NULL;
}

bool three_texts(const Tool *tool) { return tool->tip_key != NULL; }

// The catalogue entries of a tool's texts by what they are for.
int tip_entry(const Tool *) { return T_LONG; }
int long_entry(const Tool *tool) { return three_texts(tool) ? T_DESC : T_LONG; }
int description_entry(const Tool *tool) { return three_texts(tool) ? T_LABEL : T_DESC; }
int macro_entry(const Tool *tool) { return three_texts(tool) ? T_LABEL : T_MACRO; }
int macro_description_entry(const Tool *tool) { return three_texts(tool) ? T_LABEL : T_LONG; }
int class_description_entry(const Tool *tool) { return three_texts(tool) ? T_DESC : T_LABEL; }

NqOBJ *class_icon(Tool *tool)
{
    if (!tool->class_icon && NqClassFind(NqCLID_ICON)) {
        tool->class_icon = (NqOBJ *)NqObjectCreate(
            NqCLID_ICON, NqICONA_Data, &tool->icon, NqICONA_Width, NqIntToWord(tool->icon.width), NqICONA_Height,
            NqIntToWord(tool->icon_height), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
        if (tool->class_icon) NqSendMsgA(tool->class_icon, NqRM_REF, NULL);
    }
    return tool->class_icon;
}

void release_icon(Tool *tool)
{
    // Once the icon class is gone (the application ends), so are its objects.
    if (tool->class_icon && NqClassFind(NqCLID_ICON)) NqSendMsgA(tool->class_icon, NqRM_UNREF, NULL);
    tool->class_icon = NULL;
}

NqOBJ *layer_of(NqOBJ *tool)
{
    NqOBJ *layer = NULL;
    NqGetAttrs(tool, NqTOOLA_Layer, &layer, NqTAG_END);
    return layer;
}

// Whether the tool's layer runs an interactor of the tool's kind.
int runs_interactor(const Tool *tool, NqOBJ *obj)
{
    NqOBJ *layer = layer_of(obj), *running = NULL;
    if (layer) NqGetAttrs(layer, NqLAYA_Interactor, &running, NqTAG_END);
    return running && NqObjectIsOfKind(running, tool->interactor);
}

void *create(Tool *tool, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG tags[] = {{NqGA_Icon, class_icon(tool)},
                    {NqGA_Text, (void *)text(tool, T_LABEL)},
                    {NqGA_Toggle, NqIntToWord(1)},
                    {NqGA_ToolTip, (void *)text(tool, tip_entry(tool))},
                    {NqWGA_HelpURL, (void *)tool->help},
                    {NqTAG_MORE, p3},
                    {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    NqTAG drag[] = {{NqWGA_DragSourceMth, NqIntToWord(NqTOOLM_DRAG)}, {NqWGA_DragSourceObj, o}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, o, NqRM_SET, drag);
    // A button whose changes do not come back as the action would never act.
    if (!NqSendMsg(o, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(NqTOOLM_ACTION), NqTAG_END)) {
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

void *get(Tool *tool, NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqRA_Icon) {
            if (t->value) *(NqOBJ **)t->value = class_icon(tool);
        } else if (t->ident == NqTOOLA_Interactor) {
            if (t->value) *(NqINT *)t->value = (NqINT)tool->interactor;
        } else {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
            continue;
        }
        result = t;
    }
    return result;
}

void *action(Tool *tool, NqOBJ *obj, NqINT event)
{
    if (event != NqOGM_GADGETUP) return obj;
    NqOBJ *layer = layer_of(obj);
    if (!layer) return obj;
    const NqINT replace = (NqINT)NqWordToInt(NqSendMsgA3(obj, NqTOOLM_GETREPLACEOPT, NULL, NULL, NULL));
    s3record::start_interactor_replacing(tool->reg.app, layer, tool->interactor, replace);
    return obj;
}

void *drag(Tool *tool, NqCLASS *cl, NqOBJ *obj, void *p3)
{
    NqOBJ *macros = NqAppMacros(tool->reg.app);
    if (!macros || !NqDoSuperA3(cl, obj, NqTOOLM_CANDRAG, NULL, NULL, p3) || !layer_of(obj)) return NULL;
    char label[MACRO_NAME_MAX + 1], name[MACRO_NAME_MAX + 1];
    strncpy(label, text(tool, macro_entry(tool)), MACRO_NAME_MAX);
    label[MACRO_NAME_MAX] = '\0';
    strcpy(name, label);
    bool settings = false;
    if (tool->defaults) {
        // While the interactor runs every drag is a macro of its own; a unique name cut to fit
        // could meet another drag's macro, so a name that does not fit makes none.
        std::vector<unsigned char> record(tool->defaults_size + 1);
        settings = tool->defaults(obj, record.data()) != 0;
        const char *whole = text(tool, macro_entry(tool));
        const int n = settings ? snprintf(name, sizeof name, "%s_%u", whole, (unsigned)NqUniqueId())
                               : snprintf(name, sizeof name, "%s", whole);
        if (n < 0 || (size_t)n >= sizeof name) return NULL;
    } else if (tool->defaults_while_running) {
        // The type the name carries is 0 at every drag (the tool's GETDEFAULTS writes nothing
        // into the record); the record is the host's, large enough for any writer.
        NqTOOLDEFAULTS defaults = {};
        const int type = 0;
        if (NqSendMsgA3(obj, NqTOOLM_GETDEFAULTS, NULL, NULL, &defaults)) {
            char full[MACRO_NAME_MAX + 16];
            snprintf(full, sizeof full, "%s_%d", label, type);
            strncpy(name, full, MACRO_NAME_MAX);
            name[MACRO_NAME_MAX] = '\0';
        }
    }
    if (!NqSendMsgA3(macros, NqMCM_FINDNAMEDMACRO, NULL, NULL, name)) {
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecMth,
                  NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam, NqIntToWord(tool->interactor), NqMCT_ExecType,
                  NqIntToWord(NqMCTP_INT), NqTAG_END);
        if (settings) NqSendMsgA3(obj, NqTOOLM_RECORDMACROSETTINGS, NULL, NULL, NULL);
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(0), NqTAG_END);
        NqSetAttrs(macros, NqMCT_MacroName, name, NqTAG_END);
    }
    return NqObjectCreate(NqCLID_MACRO, NqRA_Name, name, NqMACROA_Label, label, NqMACROA_Description,
                          text(tool, macro_description_entry(tool)), NqTAG_END);
}

void *class_message(Tool *tool, NqCLASS *cl, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqTOOLCM_GETLONGDESCRIPTION: return (void *)text(tool, long_entry(tool));
    case NqTOOLCM_GETDESCRIPTION: return (void *)text(tool, description_entry(tool));
    case NqRCM_FREECLASS: {
        release_icon(tool);
        NqClassRegFree(&tool->reg);
        std::vector<Tool *> &tools = registered();
        for (size_t i = 0; i < tools.size(); i++)
            if (tools[i] == tool) tools.erase(tools.begin() + (long)i--);
        return NULL;
    }
    case NqRCM_FREECACHE: release_icon(tool); break;
    default: break;
    }
    return NqDoSuperA3(cl, (NqOBJ *)cl, method, p1, p2, p3);
}

} // namespace

const char *text(const Tool *tool, int n) { return NqClassRegText(&tool->reg, n); }

int register_tool(NqAPP *app, Tool *tool)
{
    if (!tool) return 0;
    if (tool->reg.cl) return 1;
    if (tool->register_base && !tool->register_base(app)) return 0;
    if (tool->register_interactor ? !tool->register_interactor(app) : !tool->register_base) return 0;
    const bool three = three_texts(tool);
    const char *keys[T_COUNT] = {tool->texts.label_key, three ? tool->tip_key : "LongDescription", "Description",
                                 "MacroName"};
    const char *values[T_COUNT] = {tool->texts.label, tool->texts.long_description, tool->texts.description,
                                   tool->texts.macro_name};
    for (int i = 0; i < T_COUNT; i++) tool->catalogue[i] = {(char *)keys[i], (char *)values[i], 0};
    const NqCLASSDEF def = {
        tool->base ? tool->base : NqCLID_TOOL, tool->clid, dispatch, 0, tool->name, tool->library, tool->catalogue,
        three ? T_COUNT - 1 : T_COUNT,         NULL,       NULL};
    if (NqClassRegister(app, &def, &tool->reg) != 1) return 0;
    registered().push_back(tool);
    NqSetClassAttrs(tool->clid, NqRCA_Description, (void *)text(tool, class_description_entry(tool)), NqTAG_END);
    if (tool->group) install_tool(tool, tool->group);
    return 1;
}

int install_tool(const Tool *tool, NqCLID group)
{
    if (!tool || !tool->reg.cl) return 0;
    return (int)NqWordToInt(
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(group), NULL, NqIntToWord(tool->clid)));
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Tool *tool = tool_of(cl);
    if (!tool) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_CREATE) return create(tool, cl, obj, p1, p2, p3);
    if ((NqOBJ *)cl == obj) return class_message(tool, cl, method, p1, p2, p3);
    switch (method) {
    case NqRM_GET: return get(tool, cl, obj, (NqTAG *)p3);
    case NqTOOLM_ACTION: return action(tool, obj, (NqINT)NqWordToInt(p1));
    case NqTOOLM_GETDEFAULTS:
        if (tool->defaults) return NqIntToWord(p3 ? tool->defaults(obj, p3) : 0);
        return NqIntToWord(tool->defaults_while_running ? runs_interactor(tool, obj) : 1);
    case NqTOOLM_DRAG: return drag(tool, cl, obj, p3);
    case NqTOOLM_RECORDMACROSETTINGS:
        if (!tool->record_settings) break;
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        tool->record_settings(tool->reg.app, obj);
        return obj;
    case NqTOOLCM_GETLONGDESCRIPTION:
    case NqTOOLCM_GETDESCRIPTION:
        // A tool on a base of its own answers its descriptions wherever they are asked.
        if (tool->base) return class_message(tool, cl, method, p1, p2, p3);
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace s3ctool
