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
#include "nqlayer/nqobjlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"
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

// How many of the catalogue's entries are the tool's texts (a menu's follow them).
int own_text_count(const Tool *tool)
{
    return three_texts(tool) || !tool->texts.macro_name ? T_COUNT - 1 : tool->own_key ? T_COUNT + 1 : T_COUNT;
}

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
int runs_interactor(const Tool *tool, NqOBJ *obj) { return running_interactor(obj, tool->interactor) != NULL; }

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
    *(NqINT *)v = tool && !tool->follow ? (NqINT)tool->interactor : 0;
    return 1;
}

const NqTAGNAME tool_attrs[] = {
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqAccess("Interactor", NqTOOLA_Interactor, NqTID_INTEGER, interactor_get, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS tool_class = {tool_attrs, nullptr, "Tool", nullptr, nullptr, nullptr};

// ---- the tools that follow the selection ----

// Bit 0 of Record::flags: a refresh of a toggle waits in the idle queue.
constexpr NqINT REFRESH_QUEUED = 1;

// The instance record of a tool that follows the selection.
struct Record {
    NqOBJ *prims;   // the primitive layer of `layer` (watched as its dependent), or NULL
    NqOBJ *layer;   // NqTOOLA_Layer
    NqINT selected; // a toggle: the state last shown or set
    NqINT flags;    // REFRESH_QUEUED
    NqOBJ *menu;    // the popup menu of the button (owned), or NULL
};

Record *rec(NqCLASS *cl, NqOBJ *obj) { return (Record *)NqCL_IADDR(cl, obj); }

// The primitive layer of the new layer replaces the one watched. The primitive layer is not
// held: one deleted before the tool is not reached any more.
void bind_layer(Record *r, NqOBJ *obj, NqOBJ *layer)
{
    r->layer = layer;
    NqOBJ *prims = NULL;
    if (layer) NqGetAttrs(layer, NqLAYA_Prims, &prims, NqTAG_END);
    if (prims == r->prims) return;
    if (r->prims && NqObjectIsLive(r->prims)) NqSendMsgA3(r->prims, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
    r->prims = prims;
    if (prims) NqSendMsgA3(prims, NqMM_ADDDEPENDENT, NULL, NULL, obj);
}

void set_button(NqCLASS *cl, NqOBJ *obj, std::initializer_list<NqTAG> tags)
{
    NqTAG all[4];
    int n = 0;
    for (const NqTAG &t : tags) all[n++] = t;
    all[n] = NqTAG{NqTAG_END, NULL};
    NqDoSuperA(cl, obj, NqRM_SET, all);
}

bool usable(const Follow *f) { return !f->usable || f->usable(); }

// A change of the selection, as the primitive layer announces it.
bool selection_changed(NqINT tag) { return tag == 0 || tag == NqOLAYM_SELECTOBJ || tag == NqOLAYA_SelectList; }

// A button that is no toggle: enabled while something is selected where the tool can act.
void show_selection(Tool *tool, NqCLASS *cl, NqOBJ *obj)
{
    Record *r = rec(cl, obj);
    void *first = NULL;
    if (NqOBJ *prims = r->prims) {
        NqSendMsgA(prims, NqOLAYM_LOCKSHARED, NULL);
        if (!tool->follow->needs_editing || NqSendMsgA(prims, NqPLAYM_EDITING, NULL))
            first = NqSendMsgA(prims, NqOLAYM_GETFIRSTSELECTED, NULL);
        NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    }
    set_button(cl, obj, {{NqGA_Disabled, NqIntToWord(first == NULL || !usable(tool->follow))}});
}

void follow_update(Tool *tool, NqCLASS *cl, NqOBJ *obj, NqINT tag)
{
    const Follow *f = tool->follow;
    Record *r = rec(cl, obj);
    if (!f->shown) {
        if (selection_changed(tag)) show_selection(tool, cl, obj);
        return;
    }
    const bool watched =
        selection_changed(tag) || tag == f->shown || tag == NqPRIMM_SETFLAG || tag == NqPRIMM_CLEARFLAG;
    if (watched && !(r->flags & REFRESH_QUEUED)) {
        r->flags |= REFRESH_QUEUED;
        NqAppDoMsgAWhenIdle(tool->reg.app, obj, NqTOOLM_DOUPDATE, NULL);
    }
}

// A toggle shows the common value of its attribute over the selection.
void *refresh_toggle(Tool *tool, NqCLASS *cl, NqOBJ *obj)
{
    const Follow *f = tool->follow;
    Record *r = rec(cl, obj);
    r->flags &= ~REFRESH_QUEUED;
    NqOBJ *prims = r->prims;
    if (!prims) {
        if (f->off_without_layer) {
            set_button(
                cl, obj,
                {{NqGA_Disabled, NqIntToWord(1)}, {NqGA_Conflict, NqIntToWord(0)}, {NqGA_Selected, NqIntToWord(0)}});
            r->selected = 0;
        }
        return obj;
    }
    NqINT value = 0, conflict = 0;
    void *first = NULL;
    NqSendMsgA(prims, NqOLAYM_LOCKSHARED, NULL);
    NqOBJ *list = NULL;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) {
        first = NqSendMsgA(prims, NqOLAYM_GETFIRSTSELECTED, NULL);
        value = NqOWuGetIntVal(list, f->shown, &conflict, 0);
    }
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    set_button(cl, obj,
               {{NqGA_Disabled, NqIntToWord(first == NULL || !usable(f))},
                {NqGA_Conflict, NqIntToWord(conflict != 0)},
                {NqGA_Selected, NqIntToWord(value != 0)}});
    r->selected = value != 0;
    return obj;
}

// The layer row of a tool that follows the selection: the record watches the layer's primitive
// layer and the base keeps the layer as well, so that what the base answers stays true.
int layer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = rec(cl, obj)->layer;
    return 1;
}

int layer_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqOBJ *layer = *(NqOBJ **)v;
    Record *r = rec(cl, obj);
    const bool changed = layer != r->layer;
    if (changed) bind_layer(r, obj, layer);
    NqTAG one[] = {{NqTOOLA_Layer, layer}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_SET, one);
    Tool *tool = tool_of(cl);
    // The button follows the new layer (a toggle at its next refresh).
    if (changed && tool && !tool->follow->shown && NqObjectIsLive(obj)) show_selection(tool, cl, obj);
    return 1;
}

const NqTAGNAME follow_attrs[] = {
    NqAccess("Layer", NqTOOLA_Layer, NqTID_OBJECT, layer_get, layer_set).hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqAccess("Interactor", NqTOOLA_Interactor, NqTID_INTEGER, interactor_get, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS follow_class = {follow_attrs, nullptr, "Tool", nullptr, nullptr, nullptr};

const NqATTRCLASS &table_of(const Tool *tool) { return tool->follow ? follow_class : tool_class; }

// Runs (`on` the target) or records (`on` NULL) the operation `s` with the press's `value`: on
// the layer alone (`on_layer`), else inside the primitive layer's exclusive lock, one undo step.
void press(NqOBJ *macros, const Step &s, bool on_layer, NqOBJ *on, NqINT value)
{
    const NqINT method = on ? NqMCM_EXECSNDMSG : NqMCM_ADDMACEVENT;
    const NqINT on_tag = on ? (NqINT)NqMCT_ExecOn : (NqINT)NqTAG_IGNORE;
    const char *target = on_layer ? "NqCurrentLayer" : "NqCurrentPrims";
    auto lock = [&](NqINT lock_method) {
        if (!on_layer)
            NqSendMsg(macros, method, NqMCT_ObjName, target, on_tag, on, NqMCT_ExecMth, NqIntToWord(lock_method),
                      NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
    };
    lock(NqOLAYM_LOCKEXCLUSIVE);
    NqTAG tags[8 + 3 * 2];
    int n = 0;
    tags[n++] = NqTAG{NqMCT_ObjName, (void *)target};
    tags[n++] = NqTAG{on_tag, on};
    if (s.ext)
        tags[n++] = NqTAG{NqMCT_ExecEMth, (void *)s.ext};
    else
        tags[n++] = NqTAG{NqMCT_ExecMth, NqIntToWord(s.method)};
    for (int i = 0; i < s.count; i++) {
        if (s.pairs[i].tag) tags[n++] = NqTAG{NqMCT_ExecTag, NqIntToWord(s.pairs[i].tag)};
        tags[n++] = NqTAG{NqMCT_ExecParam, NqIntToWord(s.pairs[i].value == PRESS_VALUE ? value : s.pairs[i].value)};
        tags[n++] = NqTAG{NqMCT_ExecType, NqIntToWord(NqMCTP_INT)};
    }
    tags[n] = NqTAG{NqTAG_END, NULL};
    NqSendMsgA(macros, method, tags);
    lock(NqOLAYM_RELEASE);
}

// The release of a tool with an operation (a toggle's base sees every event first).
void *follow_action(Tool *tool, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    const Follow *f = tool->follow;
    if (f->shown) NqDoSuperA3(cl, obj, NqTOOLM_ACTION, p1, p2, p3);
    if (NqWordToInt(p1) != NqOGM_GADGETUP) return obj;
    Record *r = rec(cl, obj);
    NqOBJ *on = f->on_layer ? r->layer : r->prims;
    NqOBJ *macros = NqAppMacros(tool->reg.app);
    if (!on || !macros || !usable(f)) return obj;
    NqINT value = 0;
    if (f->shown) value = r->selected = !r->selected;
    press(macros, *f->step, f->on_layer, on, value);
    return obj;
}

// A menu entry picked: the operation with the entry's code.
void *menu_pick(Tool *tool, NqCLASS *cl, NqOBJ *obj, void *code)
{
    Record *r = rec(cl, obj);
    NqOBJ *macros = NqAppMacros(tool->reg.app);
    if (r->prims && macros)
        press(macros, *tool->follow->step, tool->follow->on_layer, r->prims, (NqINT)NqWordToInt(code));
    return obj;
}

// The button's popup menu of a tool that has one, made from the catalogue's menu texts.
void attach_menu(Tool *tool, NqCLASS *cl, NqOBJ *obj)
{
    Record *r = rec(cl, obj);
    r->menu = NULL;
    const Menu *m = tool->follow->menu;
    if (!m) return;
    NqNewMenu items[MAX_MENU + 1] = {};
    const int first = own_text_count(tool);
    for (int i = 0; i < m->count && i < MAX_MENU; i++) {
        items[i].type = NqNM_ITEM;
        items[i].text = (char *)text(tool, first + i);
        items[i].mth = m->method;
        items[i].msg = NqIntToWord(m->code[i]);
    }
    items[m->count].type = NqNM_END;
    r->menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, obj, NqMENUA_PopupMenu, NqIntToWord(1),
                                      NqMENUA_NewMenu, items, NqTAG_END);
    if (r->menu) set_button(cl, obj, {{NqOGA_LeftPopupMenu, r->menu}});
}

// A copy is a tool of its own: it watches its layer itself, owns a menu of its own and has no
// refresh queued.
void *follow_copy(Tool *tool, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &follow_class);
    if (!c) return NULL;
    Record *r = rec(cl, c);
    NqOBJ *layer = r->layer;
    *r = Record{};
    bind_layer(r, c, layer);
    attach_menu(tool, cl, c);
    return c;
}

// The messages only a tool that follows the selection answers: 1 with *result, else 0.
int follow_message(Tool *tool, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    const Follow *f = tool->follow;
    Record *r = rec(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        // A deleted tool watches nothing and leaves no menu calling it.
        bind_layer(r, obj, NULL);
        if (r->menu) NqObjectDelete(r->menu);
        r->menu = NULL;
        *result = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return 1;
    case NqRM_UPDATE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        follow_update(tool, cl, obj, (NqINT)NqWordToInt(p3));
        *result = obj;
        return 1;
    case NqRM_UNREF:
        if (p3 && p3 == r->prims) r->prims = NULL;
        *result = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return 1;
    case NqTOOLM_DOUPDATE:
        if (!f->shown) return 0;
        *result = refresh_toggle(tool, cl, obj);
        return 1;
    case NqTOOLM_ACTION:
        if (!f->step) return 0;
        *result = follow_action(tool, cl, obj, p1, p2, p3);
        return 1;
    default:
        if (!f->menu || method != f->menu->method) return 0;
        *result = menu_pick(tool, cl, obj, p3);
        return 1;
    }
}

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
    const bool menu = tool->follow && tool->follow->menu;
    NqTAG own[] = {
        {NqOGA_LeftPopupMargin, NqIntToWord(menu ? 12 : 0)},
        {creation && tool->creation->marks_base ? (NqINT)(tool->base * 1000 + 500) : NqTAG_IGNORE, NqIntToWord(1)},
        {NqTOOLA_Identifier, NqIntToWord(tool->clid)},
        {NqTAG_MORE, p3},
        {NqTAG_END, NULL}};
    NqTAG tags[] = {{NqGA_Icon, icon},
                    {NqGA_Text, (void *)text(tool, T_LABEL)},
                    {tool->push_button ? NqTAG_IGNORE : NqGA_Toggle, NqIntToWord(1)},
                    {NqGA_ToolTip, (void *)text(tool, tip_entry(tool))},
                    {NqWGA_HelpURL, (void *)tool->help},
                    {NqTAG_MORE, creation || menu ? (void *)own : p3},
                    {NqTAG_END, NULL}};
    if (menu) {
        own[1].ident = own[2].ident = NqTAG_IGNORE;
    }
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &table_of(tool));
    if (!o || creation) return o;
    NqTAG drag[] = {{NqWGA_DragSourceMth, NqIntToWord(NqTOOLM_DRAG)}, {NqWGA_DragSourceObj, o}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, o, NqRM_SET, drag);
    if (tool->follow) {
        attach_menu(tool, cl, o);
        if (!tool->follow->shown) show_selection(tool, cl, o); // the button's first state
    }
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
    if (tool->act_now) return tool->act_now(tool, obj);
    NqOBJ *layer = layer_of(obj);
    if (!layer || (tool->may_start && !tool->may_start(tool, obj, layer))) return obj;
    if (tool->on_prims) {
        // The layer's primitive layer runs the operation inside its exclusive lock.
        NqOBJ *prims = NULL, *macros = NqAppMacros(tool->reg.app);
        NqGetAttrs(layer, NqLAYA_Prims, &prims, NqTAG_END);
        if (prims && macros) press(macros, *tool->on_prims, false, prims, 0);
        return obj;
    }
    return tool->act ? tool->act(tool, obj, layer) : start(tool, obj, layer);
}

// Records the macro `name` with what `record` adds, unless the recorder knows it already.
template <class Events>
void record_once(NqOBJ *macros, const char *name, Events record)
{
    if (NqSendMsgA3(macros, NqMCM_FINDNAMEDMACRO, NULL, NULL, (void *)name)) return;
    NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
    record();
    NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(0), NqTAG_END);
    NqSetAttrs(macros, NqMCT_MacroName, name, NqTAG_END);
}

// The drag of a tool with an operation: a macro of the same operation, named by the label and a
// blank (a toggle: and its state).
void *operation_drag(Tool *tool, NqCLASS *cl, NqOBJ *obj, void *p3)
{
    const Follow *f = tool->follow;
    NqOBJ *macros = NqAppMacros(tool->reg.app);
    if (!macros || !usable(f) || !NqSendMsgA3(obj, NqTOOLM_CANDRAG, NULL, NULL, p3) || !rec(cl, obj)->prims)
        return NULL;
    NqINT state = 0;
    NqTAG ask[] = {{NqGA_Selected, &state}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_GET, ask);
    char label[MACRO_NAME_MAX + 1], name[MACRO_NAME_MAX + 16];
    snprintf(label, sizeof label, "%s", text(tool, T_LABEL));
    if (f->shown)
        snprintf(name, sizeof name, "%s %d", label, (int)state);
    else
        snprintf(name, sizeof name, "%s ", label);
    record_once(macros, name, [&] { press(macros, *f->step, f->on_layer, NULL, f->shown ? state : 0); });
    return NqObjectCreate(NqCLID_MACRO, NqRA_Name, name, NqMACROA_Label, label, NqTAG_END);
}

void *drag(Tool *tool, NqCLASS *cl, NqOBJ *obj, void *p3)
{
    NqOBJ *macros = NqAppMacros(tool->reg.app);
    if (!macros || !NqDoSuperA3(cl, obj, NqTOOLM_CANDRAG, NULL, NULL, p3) || !layer_of(obj)) return NULL;
    char label[MACRO_NAME_MAX + 1], name[MACRO_NAME_MAX + 1];
    strncpy(label, text(tool, macro_entry(tool)), MACRO_NAME_MAX);
    label[MACRO_NAME_MAX] = '\0';
    strcpy(name, label);
    bool settings = false, typed = false;
    NqINT type = 0;
    if (tool->defaults) {
        // While the interactor runs every drag is a macro of its own; a unique name cut to fit
        // could meet another drag's macro, so a name that does not fit makes none.
        std::vector<unsigned char> record(tool->defaults_size + 1);
        settings = tool->defaults(obj, record.data()) != 0;
        const char *whole = text(tool, macro_entry(tool));
        const int n = settings
                          ? snprintf(name, sizeof name, "%s%c%u", whole, tool->number_separator, (unsigned)NqUniqueId())
                          : snprintf(name, sizeof name, "%s", whole);
        if (n < 0 || (size_t)n >= sizeof name) return NULL;
    } else if (tool->type_tag) {
        // The running interactor's type names the macro and is set again when it plays.
        if (NqSendMsgA3(obj, NqTOOLM_GETDEFAULTS, NULL, NULL, &type)) {
            typed = true;
            const int n = snprintf(name, sizeof name, "%s_%d", label, (int)type);
            if (n < 0 || (size_t)n >= sizeof name) return NULL;
        }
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
    record_once(macros, name, [&] {
        if (tool->on_prims) {
            press(macros, *tool->on_prims, false, NULL, 0);
            return;
        }
        NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecMth,
                  NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam, NqIntToWord(tool->interactor), NqMCT_ExecType,
                  NqIntToWord(NqMCTP_INT), NqTAG_END);
        if (settings) NqSendMsgA3(obj, NqTOOLM_RECORDMACROSETTINGS, NULL, NULL, NULL);
        if (typed)
            NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecMth,
                      NqIntToWord(NqRM_SET), NqMCT_ExecTag, NqIntToWord(tool->type_tag), NqMCT_ExecParam,
                      NqIntToWord(type), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
    });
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

NqOBJ *running_interactor(NqOBJ *obj, NqCLID kind)
{
    NqOBJ *layer = layer_of(obj), *running = NULL;
    if (layer) NqGetAttrs(layer, NqLAYA_Interactor, &running, NqTAG_END);
    return running && NqObjectIsOfKind(running, kind) ? running : NULL;
}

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
    int count = own_text_count(tool);
    if (const Menu *m = tool->follow ? tool->follow->menu : NULL)
        for (int i = 0; i < m->count && i < MAX_MENU; i++)
            tool->catalogue[count++] = {(char *)m->key[i], (char *)m->text[i], 0};
    const NqCLASSDEF def = {tool->base ? tool->base : NqCLID_TOOL,
                            tool->clid,
                            dispatch,
                            tool->follow ? (int)sizeof(Record) : 0,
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
    if (tool->registered) tool->registered(app);
    return 1;
}

Tool follow_tool(NqCLID clid, const char *name, const char *library, Icon icon, const char *help, Texts texts,
                 NqCLID group, const Follow *follow)
{
    Tool tool = host_tool(clid, name, library, 0, NULL, icon, help, texts, group);
    tool.follow = follow;
    tool.push_button = !follow->shown;
    return tool;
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
    if (ia && tool->type_tag)
        NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia, NqMCT_ExecMth,
                  NqIntToWord(NqRM_SET), NqMCT_ExecTag, NqIntToWord(NqIAA_Identifier), NqMCT_ExecParam, NqIntToWord(0),
                  NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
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
    if (method == NqRM_COPY && tool->follow) return follow_copy(tool, cl, obj, p1, p2, p3);
    if (method == NqRM_UPDATE && tool->update_answers_tool) return obj;
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &table_of(tool), &answer)) return answer;
    if (tool->creation && creation_message(tool, cl, obj, method, p1, p3, &answer)) return answer;
    if (tool->follow && !itself && follow_message(tool, cl, obj, method, p1, p2, p3, &answer)) return answer;
    if (method == NqTOOLM_DRAG && tool->follow && tool->follow->step) return operation_drag(tool, cl, obj, p3);
    switch (method) {
    case NqTOOLM_ACTION: return action(tool, obj, (NqINT)NqWordToInt(p1));
    case NqTOOLM_GETDEFAULTS:
        if (!records_macro(tool)) break;
        if (tool->type_tag) {
            NqOBJ *ia = running_interactor(obj, tool->interactor);
            if (!ia || !p3) return NqIntToWord(0);
            NqGetAttrs(ia, tool->type_tag, (NqINT *)p3, NqTAG_END);
            return NqIntToWord(1);
        }
        if (tool->defaults) {
            // Without a record the answer only tells whether the settings are there.
            std::vector<unsigned char> scratch(p3 ? 0 : tool->defaults_size + 1);
            return NqIntToWord(tool->defaults(obj, p3 ? p3 : scratch.data()));
        }
        return NqIntToWord(tool->defaults_while_running ? runs_interactor(tool, obj) : 1);
    case NqTOOLM_DRAG:
        if (!records_macro(tool)) break;
        return drag(tool, cl, obj, p3);
    case NqTOOLCM_CREATEINTERACTOR:
        if (!tool->type_tag) break;
        return start(tool, obj, (NqOBJ *)p3);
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
