// The one design of the tools: every tool is a row of constants (selgad/s3ctool.h), driven by
// this dispatcher and one attribute table.
#include "selgad/s3ctool.h"

#include <stdio.h>
#include <string.h>

#include <initializer_list>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqia/nqiacreate.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrtable.h"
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

// Whether a drag records the tool's own macro (else the base answers it and the defaults).
bool records_macro(const Tool *tool) { return !tool->creation && (three_texts(tool) || tool->texts.macro_name); }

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
            NqIntToWord(tool->icon.height), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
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

// The rows every tool answers; the values are the tool's (found by its class).
int icon_get(NqCLASS *cl, NqOBJ *, void *v)
{
    Tool *tool = tool_of(cl);
    *(NqOBJ **)v = tool ? class_icon(tool) : NULL;
    return 1;
}

int interactor_get(NqCLASS *cl, NqOBJ *, void *v)
{
    Tool *tool = tool_of(cl);
    *(NqINT *)v = tool ? (NqINT)tool->interactor : 0;
    return 1;
}

const NqTAGNAME tool_attrs[] = {
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqAccess("Interactor", NqTOOLA_Interactor, NqTID_INTEGER, interactor_get, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS tool_class = {tool_attrs, nullptr, "Tool", nullptr, nullptr, nullptr};

NqOBJ *interactor_of(NqOBJ *layer)
{
    NqOBJ *ia = NULL;
    if (layer) NqGetAttrs(layer, NqLAYA_Interactor, &ia, NqTAG_END);
    return ia;
}

void *create(Tool *tool, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *icon = class_icon(tool);
    // A creation tool's base maps the button and is the drag source.
    const bool creation = tool->creation != NULL;
    if (tool->needs_icon && !icon) return NULL;
    NqTAG own[] = {
        {NqOGA_LeftPopupMargin, NqIntToWord(0)},
        {creation && tool->creation->marks_base ? (NqINT)(tool->base * 1000 + 500) : NqTAG_IGNORE, NqIntToWord(1)},
        {NqTOOLA_Identifier, NqIntToWord(tool->clid)},
        {NqTAG_MORE, p3},
        {NqTAG_END, NULL}};
    NqTAG tags[] = {{NqGA_Icon, icon},
                    {NqGA_Text, (void *)text(tool, T_LABEL)},
                    {tool->push_button ? NqTAG_IGNORE : NqGA_Toggle, NqIntToWord(1)},
                    {NqGA_ToolTip, (void *)text(tool, tip_entry(tool))},
                    {NqWGA_HelpURL, (void *)tool->help},
                    {NqTAG_MORE, creation ? (void *)own : p3},
                    {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &tool_class);
    if (!o || creation) return o;
    NqTAG drag[] = {{NqWGA_DragSourceMth, NqIntToWord(NqTOOLM_DRAG)}, {NqWGA_DragSourceObj, o}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, o, NqRM_SET, drag);
    // A button whose changes do not come back as the action would never act.
    if (!NqSendMsg(o, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(NqTOOLM_ACTION), NqTAG_END)) {
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

// The recorder events of one message: the head tags, then (ExecTag, ExecParam, ExecType) for
// each pair of the events, then the end.
struct EventTags {
    NqTAG tags[8 + 3 * 32];
    int n = 0;
    void add(NqINT ident, void *value)
    {
        if (n < (int)(sizeof tags / sizeof tags[0]) - 1) tags[n++] = NqTAG{ident, value};
    }
    void add_pairs(const Event &event)
    {
        for (int i = 0; i < event.count; i++) {
            if (event.pairs[i].tag) add(NqMCT_ExecTag, NqIntToWord(event.pairs[i].tag));
            add(NqMCT_ExecParam, NqIntToWord(event.pairs[i].value));
            add(NqMCT_ExecType, NqIntToWord(NqMCTP_INT));
        }
    }
    NqTAG *end()
    {
        tags[n] = NqTAG{NqTAG_END, NULL};
        return tags;
    }
};

// A creation tool's part of the macro: who started the running interactor, or what it needs
// to be set to so that it builds the tool's primitive.
void record_options(Tool *tool, NqOBJ *obj)
{
    NqOBJ *ia = interactor_of(layer_of(obj));
    NqOBJ *macros = NqAppMacros(tool->reg.app);
    if (!ia || !macros) return;
    const Pair id = {NqIAA_Identifier, (NqINT)tool->clid};
    const Event own[] = {{&id, 1}};
    const bool started_here = NqObjectIsOfKind(ia, tool->interactor);
    const Event *events = started_here ? own : tool->creation->options;
    const int count = started_here ? 1 : tool->creation->option_count;
    for (int i = 0; i < count && i < MAX_STARTS; i++) {
        EventTags e;
        e.add(NqMCT_ObjName, (void *)"NqCurrentInteractor");
        e.add(NqMCT_ExecMth, NqIntToWord(events[i].method));
        e.add_pairs(events[i]);
        NqSendMsgA(macros, NqMCM_ADDMACEVENT, e.end());
    }
}

void *make_macro_name(Tool *tool, NqCLASS *cl, NqOBJ *obj, void *p1, void *p3)
{
    NqOBJ *ia = interactor_of(layer_of(obj));
    if (!ia || NqObjectIsOfKind(ia, tool->interactor)) {
        NqDoSuperA3(cl, obj, NqTOOLM_MAKEMACRONAME, p1, NULL, p3);
        return obj;
    }
    for (char *buffer : {(char *)p1, (char *)p3}) {
        if (!buffer) continue;
        strncpy(buffer, text(tool, T_MACRO), NqTOOL_MACRONAMESIZE - 1);
        buffer[NqTOOL_MACRONAMESIZE - 1] = '\0';
    }
    return obj;
}

// The methods only a creation tool answers: 1 with *result, 0 when `method` is not one of them.
int creation_message(Tool *tool, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p3, void **result)
{
    switch (method) {
    case NqTOOLCM_CREATEINTERACTOR: *result = start(tool, obj, (NqOBJ *)p3); return 1;
    case NqTOOLM_RECORDMACROOPTIONS:
        NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        record_options(tool, obj);
        *result = obj;
        return 1;
    case NqTOOLM_MAKEMACRONAME: *result = make_macro_name(tool, cl, obj, p1, p3); return 1;
    default: return 0;
    }
}

void *action(Tool *tool, NqOBJ *obj, NqINT event)
{
    if (event != NqOGM_GADGETUP) return obj;
    NqOBJ *layer = layer_of(obj);
    if (!layer || (tool->may_start && !tool->may_start(tool, obj, layer))) return obj;
    return tool->act ? tool->act(tool, obj, layer) : start(tool, obj, layer);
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
    case NqRM_GET: {
        // The class answers its icon too (over what a base wrote); the rest is the base's.
        void *answer = NqDoSuperA3(cl, (NqOBJ *)cl, method, p1, p2, p3);
        NqTAG *icon = NqTagFind(NqRA_Icon, (NqTAG *)p3);
        if (!icon) return answer;
        if (icon->value) *(NqOBJ **)icon->value = class_icon(tool);
        return answer ? answer : (void *)icon;
    }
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
    const char *keys[T_COUNT + 1] = {tool->texts.label_key,
                                     three            ? tool->tip_key
                                     : tool->long_key ? tool->long_key
                                                      : "LongDescription",
                                     "Description", tool->macro_key ? tool->macro_key : "MacroName", tool->own_key};
    const char *values[T_COUNT + 1] = {tool->texts.label, tool->texts.long_description, tool->texts.description,
                                       tool->texts.macro_name, tool->own};
    for (int i = 0; i <= T_COUNT; i++) tool->catalogue[i] = {(char *)keys[i], (char *)values[i], 0};
    const int count = three || !tool->texts.macro_name ? T_COUNT - 1 : tool->own_key ? T_COUNT + 1 : T_COUNT;
    const NqCLASSDEF def = {tool->base ? tool->base : NqCLID_TOOL,
                            tool->clid,
                            dispatch,
                            0,
                            tool->name,
                            tool->library,
                            tool->catalogue,
                            count,
                            NULL,
                            NULL};
    if (NqClassRegister(app, &def, &tool->reg) != 1) return 0;
    registered().push_back(tool);
    NqSetClassAttrs(tool->clid, NqRCA_Description, (void *)text(tool, class_description_entry(tool)), NqTAG_END);
    if (tool->group) install_tool(tool, tool->group);
    return 1;
}

Tool creation_tool(NqCLID clid, const char *name, const char *library, NqCLID base, int (*register_base)(NqAPP *app),
                   NqCLID interactor, int (*register_interactor)(NqAPP *app), Icon icon, const char *help, Texts texts,
                   const char *macro_key, const Creation *creation, NqCLID group)
{
    Tool tool = {clid, name, library, interactor, register_interactor, icon, help, texts};
    tool.base = base;
    tool.register_base = register_base;
    tool.macro_key = macro_key;
    tool.creation = creation;
    tool.group = group;
    tool.needs_icon = true;
    return tool;
}

Tool host_tool(NqCLID clid, const char *name, const char *library, NqCLID interactor,
               int (*register_interactor)(NqAPP *app), Icon icon, const char *help, Texts texts, NqCLID group)
{
    Tool tool = {clid, name, library, interactor, register_interactor, icon, help, texts};
    tool.base = NqCLID_TOOL;
    tool.register_base = NqRegisterToolClass;
    tool.needs_icon = true;
    tool.group = group;
    return tool;
}

int register_row(NqAPP *app, Tool *rows, int count, NqCLID clid)
{
    for (int i = 0; i < count; i++)
        if (rows[i].clid == clid) return register_tool(app, &rows[i]);
    return 0;
}

int install_tool(const Tool *tool, NqCLID group)
{
    if (!tool || !tool->reg.cl) return 0;
    return (int)NqWordToInt(
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(group), NULL, NqIntToWord(tool->clid)));
}

void *start(Tool *tool, NqOBJ *obj, NqOBJ *layer)
{
    NqOBJ *macros = NqAppMacros(tool->reg.app);
    if (!layer || !macros) return obj;
    const NqINT replace = (NqINT)NqWordToInt(NqSendMsgA3(obj, NqTOOLM_GETREPLACEOPT, NULL, NULL, NULL));
    NqOBJ *ia = (NqOBJ *)s3record::start_interactor_replacing(tool->reg.app, layer, tool->interactor, replace);
    if (!ia || !tool->creation) return obj;
    for (int i = 0; i < tool->creation->start_count && i < MAX_STARTS; i++) {
        EventTags e;
        e.add(NqMCT_ObjName, (void *)"NqCurrentInteractor");
        e.add(NqMCT_ExecOn, ia);
        e.add(NqMCT_ExecMth, NqIntToWord(tool->creation->starts[i].method));
        e.add_pairs(tool->creation->starts[i]);
        NqSendMsgA(macros, NqMCM_EXECSNDMSG, e.end());
    }
    return obj;
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Tool *tool = tool_of(cl);
    if (!tool) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_CREATE) return create(tool, cl, obj, p1, p2, p3);
    const bool itself = (NqOBJ *)cl == obj;
    if (itself && method != NqRCM_ATTRCLASS) return class_message(tool, cl, method, p1, p2, p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &tool_class, &answer)) return answer;
    if (tool->creation && creation_message(tool, cl, obj, method, p1, p3, &answer)) return answer;
    switch (method) {
    case NqTOOLM_ACTION: return action(tool, obj, (NqINT)NqWordToInt(p1));
    case NqTOOLM_GETDEFAULTS:
        if (!records_macro(tool)) break;
        if (tool->defaults) {
            // Without a record the answer only tells whether the settings are there.
            std::vector<unsigned char> scratch(p3 ? 0 : tool->defaults_size + 1);
            return NqIntToWord(tool->defaults(obj, p3 ? p3 : scratch.data()));
        }
        return NqIntToWord(tool->defaults_while_running ? runs_interactor(tool, obj) : 1);
    case NqTOOLM_DRAG:
        if (!records_macro(tool)) break;
        return drag(tool, cl, obj, p3);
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
