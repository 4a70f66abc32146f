// The template of the object utility tools (nqp2tool.h).
#include "nqp2tool.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/tools/primplus2/nqprimplus2.h"

namespace p2tool {
namespace {

// Bit 0 of `flags`: a refresh of a toggle tool waits in the idle queue.
constexpr NqINT REFRESH_QUEUED = 1;

// Every tool object's record; each kind uses its part of it.
struct Record {
    NqOBJ *prims;   // the primitive layer of `layer` (watched as its dependent), or NULL
    NqOBJ *layer;   // NqTOOLA_Layer
    NqINT selected; // toggle: the state last shown or set
    NqINT flags;    // toggle: REFRESH_QUEUED
    NqOBJ *menu;    // menu: the popup menu of the button (owned)
};

// The popup menu of the normalize-space tool: its entries' texts are catalogue entries until the
// registration replaces them by the texts.
const NqNewMenu normalize_menu[] = {
    {NqNM_ITEM, (char *)(intptr_t)NqS_TRANSLATE, NULL, 0, 0, NULL, NqNSPACETOOLM_NORMALIZE,
     NqIntToWord(NqNORM_TRANSLATE), NULL, 0},
    {NqNM_ITEM, (char *)(intptr_t)NqS_SCALE, NULL, 0, 0, NULL, NqNSPACETOOLM_NORMALIZE, NqIntToWord(NqNORM_SCALE), NULL,
     0},
    {NqNM_ITEM, (char *)(intptr_t)NqS_ROTATE, NULL, 0, 0, NULL, NqNSPACETOOLM_NORMALIZE, NqIntToWord(NqNORM_ROTATE),
     NULL, 0},
    {NqNM_ITEM, (char *)(intptr_t)NqS_SKEW, NULL, 0, 0, NULL, NqNSPACETOOLM_NORMALIZE, NqIntToWord(NqNORM_SKEW), NULL,
     0},
    {NqNM_END, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, 0},
};
constexpr int MENU_ENTRIES = 4;
NqNewMenu localised_menu[MENU_ENTRIES + 1];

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

Record *rec(NqCLASS *cl, NqOBJ *obj) { return (Record *)NqCL_IADDR(cl, obj); }

const char *text(const Tool *t, int n) { return NqClassRegText(&t->reg, n); }

NqOBJ *class_icon(Tool *t)
{
    if (!t->icon && NqClassFind(NqCLID_ICON)) {
        t->icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, t->icon_data, NqICONA_Width, NqIntToWord(24),
                                          NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
        if (t->icon) NqSendMsgA(t->icon, NqRM_REF, NULL);
    }
    return t->icon;
}

// The operation of a press, with `value` the toggled state (toggle tools) or the normalize code.
// Run by the macro recorder (`on` the target) or recorded into the macro being made (`on` NULL).
void send_operation(NqOBJ *macros, const Tool *t, NqOBJ *on, void *value)
{
    const NqINT method = on ? NqMCM_EXECSNDMSG : NqMCM_ADDMACEVENT;
    NqOBJ *target = on;
    NqINT on_tag = on ? (NqINT)NqMCT_ExecOn : (NqINT)NqTAG_IGNORE;
    const char *prims = "NqCurrentPrims";
    switch (t->op) {
    case SET_ON_SELECTED:
        NqSendMsg(macros, method, NqMCT_ObjName, prims, on_tag, target, NqMCT_ExecMth,
                  NqIntToWord(NqOLAYM_SETONSELECTED), NqMCT_ExecTag, NqIntToWord(t->attribute), NqMCT_ExecParam, value,
                  NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
        break;
    case PRIMS_EXTMETHOD:
        NqSendMsg(macros, method, NqMCT_ObjName, prims, on_tag, target, NqMCT_ExecEMth, t->extmethod, NqMCT_ExecParam,
                  value, NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
        break;
    case PERFORM:
        NqSendMsg(macros, method, NqMCT_ObjName, prims, on_tag, target, NqMCT_ExecMth,
                  NqIntToWord(NqOLAYM_PERFORMONSELECTED), NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMethod), NqMCT_ExecParam,
                  NqIntToWord(t->attribute), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
        break;
    case MAKE_INSTANCES:
        NqSendMsg(macros, method, NqMCT_ObjName, prims, on_tag, target, NqMCT_ExecMth,
                  NqIntToWord(NqPLAYM_MAKEINSTANCES), NqMCT_ExecTag, NqIntToWord(NqPLAYA_AutoSelect), NqMCT_ExecParam,
                  NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecTag,
                  NqIntToWord(NqPLAYA_DuplicateInstances), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType,
                  NqIntToWord(NqMCTP_INT), NqTAG_END);
        break;
    case LAYER_EXTMETHOD:
        NqSendMsg(macros, method, NqMCT_ObjName, "NqCurrentLayer", on_tag, target, NqMCT_ExecEMth, t->extmethod,
                  NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
        break;
    }
}

// Runs (on = the target) or records (on = NULL) the press: the layer operation alone, else the
// primitive layer's exclusive lock, the operation and its release, one undo step.
void press(NqOBJ *macros, const Tool *t, NqOBJ *on, void *value)
{
    if (t->op == LAYER_EXTMETHOD) {
        send_operation(macros, t, on, value);
        return;
    }
    const NqINT method = on ? NqMCM_EXECSNDMSG : NqMCM_ADDMACEVENT;
    const NqINT on_tag = on ? (NqINT)NqMCT_ExecOn : (NqINT)NqTAG_IGNORE;
    NqSendMsg(macros, method, NqMCT_ObjName, "NqCurrentPrims", on_tag, on, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_LOCKEXCLUSIVE), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(0),
              NqTAG_END);
    send_operation(macros, t, on, value);
    NqSendMsg(macros, method, NqMCT_ObjName, "NqCurrentPrims", on_tag, on, NqMCT_ExecMth, NqIntToWord(NqOLAYM_RELEASE),
              NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(0), NqTAG_END);
}

void set_button(NqCLASS *cl, NqOBJ *obj, NqINT tag1, NqINT v1, NqINT tag2 = NqTAG_IGNORE, NqINT v2 = 0,
                NqINT tag3 = NqTAG_IGNORE, NqINT v3 = 0)
{
    NqTAG tags[] = {{tag1, NqIntToWord(v1)}, {tag2, NqIntToWord(v2)}, {tag3, NqIntToWord(v3)}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_SET, tags);
}

// The primitive layer `prims` of the new layer replaces the one watched.
void bind_layer(Record *r, NqOBJ *tool, NqOBJ *layer)
{
    if (layer == r->layer) return;
    r->layer = layer;
    NqOBJ *prims = NULL;
    if (layer) NqGetAttrs(layer, NqLAYA_Prims, &prims, NqTAG_END);
    if (r->prims) NqSendMsgA3(r->prims, NqMM_REMOVEDEPENDENT, NULL, NULL, tool);
    r->prims = prims;
    if (prims) NqSendMsgA3(prims, NqMM_ADDDEPENDENT, NULL, NULL, tool);
}

// The rows of every tool: the layer (watched through its primitive layer, and kept by the base
// as well, so that what the base answers stays true), the class icon and no interactor.
int layer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = rec(cl, obj)->layer;
    return 1;
}

int layer_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqOBJ *layer = *(NqOBJ **)v;
    bind_layer(rec(cl, obj), obj, layer);
    NqTAG one[] = {{NqTOOLA_Layer, layer}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_SET, one);
    return 1;
}

int icon_get(NqCLASS *cl, NqOBJ *, void *v)
{
    Tool *t = tool_of(cl);
    *(NqOBJ **)v = t ? class_icon(t) : NULL;
    return 1;
}

const NqTAGNAME tool_attrs[] = {
    NqAccess("Layer", NqTOOLA_Layer, NqTID_OBJECT, layer_get, layer_set).hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqConstant("Interactor", NqTOOLA_Interactor, 0).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS tool_class = {tool_attrs, nullptr, "Tool", nullptr, nullptr, nullptr};

// A menu tool's button shows the normalize menu on its left.
void attach_menu(Tool *t, NqCLASS *cl, NqOBJ *tool)
{
    Record *r = rec(cl, tool);
    r->menu = NULL;
    if (t->kind != MENU) return;
    r->menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, tool, NqMENUA_PopupMenu, NqIntToWord(1),
                                      NqMENUA_NewMenu, localised_menu, NqTAG_END);
    if (!r->menu) return;
    NqTAG popup[] = {{NqOGA_LeftPopupMenu, r->menu}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, tool, NqRM_SET, popup);
}

// A copy is a tool of its own: it watches its layer itself, owns a menu of its own and has no
// refresh queued.
void *copy(Tool *t, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &tool_class);
    if (!c) return NULL;
    Record *r = rec(cl, c);
    NqOBJ *layer = r->layer;
    r->prims = NULL;
    r->layer = NULL;
    r->flags = 0;
    bind_layer(r, c, layer);
    attach_menu(t, cl, c);
    return c;
}

void *create(Tool *t, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *icon = class_icon(t);
    if (!icon) return NULL;
    const bool toggle_tag = t->kind != LAYER;
    char help[96];
    snprintf(help, sizeof help, "tools/miscellaneous/%s", t->name);
    NqTAG base[] = {{NqGA_Icon, icon},
                    {NqGA_Text, (void *)text(t, 0)},
                    {toggle_tag ? (NqINT)NqGA_Toggle : (NqINT)NqTAG_IGNORE, NqIntToWord(t->kind == TOGGLE)},
                    {NqGA_ToolTip, (void *)text(t, 1)},
                    {NqWGA_HelpURL, help},
                    {t->kind == MENU ? (NqINT)NqOGA_LeftPopupMargin : (NqINT)NqTAG_IGNORE, NqIntToWord(12)},
                    {NqTAG_MORE, tags},
                    {NqTAG_END, NULL}};
    NqOBJ *tool = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, base, &tool_class);
    if (!tool) return NULL;
    NqTAG drag_source[] = {
        {NqWGA_DragSourceMth, NqIntToWord(NqTOOLM_DRAG)}, {NqWGA_DragSourceObj, tool}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, tool, NqRM_SET, drag_source);
    attach_menu(t, cl, tool);
    NqSendMsg(tool, NqWGM_MAPCHANGES, NqWGA_MapToObj, tool, NqWGA_MapToMethod, NqIntToWord(NqTOOLM_ACTION), NqTAG_END);
    return tool;
}

// Whether the host has what the tool needs to act.
bool usable(const Tool *t) { return !t->usable || t->usable(); }

// The button shows the selection: the common value for a toggle tool (refreshed from the idle
// queue), enabled while something is selected for the others; disabled where it cannot act.
// A change of the selection, as the primitive layer announces it.
bool selection_changed(NqINT tag) { return tag == 0 || tag == NqOLAYM_SELECTOBJ || tag == NqOLAYA_SelectList; }

void update(Tool *t, NqCLASS *cl, NqOBJ *obj, NqINT tag)
{
    Record *r = rec(cl, obj);
    if (t->kind == TOGGLE) {
        const bool watched =
            selection_changed(tag) || tag == t->attribute || tag == NqPRIMM_SETFLAG || tag == NqPRIMM_CLEARFLAG;
        if (watched && !(r->flags & REFRESH_QUEUED)) {
            r->flags |= REFRESH_QUEUED;
            NqAppDoMsgAWhenIdle(t->reg.app, obj, NqTOOLM_DOUPDATE, NULL);
        }
        return;
    }
    if (!selection_changed(tag)) return;
    void *first = NULL;
    if (NqOBJ *prims = r->prims) {
        NqSendMsgA(prims, NqOLAYM_LOCKSHARED, NULL);
        first = NqSendMsgA(prims, NqOLAYM_GETFIRSTSELECTED, NULL);
        NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    }
    set_button(cl, obj, NqGA_Disabled, first == NULL || !usable(t));
}

void *refresh_toggle(Tool *t, NqCLASS *cl, NqOBJ *obj)
{
    Record *r = rec(cl, obj);
    r->flags &= ~REFRESH_QUEUED;
    NqOBJ *prims = r->prims;
    if (!prims) {
        // Only the ray-tracing switch shows a tool without a layer as off and disabled.
        if (t->clid == NqCLID_RTINVTOOL) {
            set_button(cl, obj, NqGA_Disabled, 1, NqGA_Conflict, 0, NqGA_Selected, 0);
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
        value = NqOWuGetIntVal(list, t->attribute, &conflict, 0);
    }
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    set_button(cl, obj, NqGA_Disabled, first == NULL || !usable(t), NqGA_Conflict, conflict != 0, NqGA_Selected,
               value != 0);
    r->selected = value != 0;
    return obj;
}

void *action(Tool *t, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (t->kind == TOGGLE) NqDoSuperA3(cl, obj, NqTOOLM_ACTION, p1, p2, p3);
    // A click is its release: the press (and any other event) changes nothing.
    if (NqWordToInt(p1) != NqOGM_GADGETUP) return obj;
    Record *r = rec(cl, obj);
    NqOBJ *on = t->op == LAYER_EXTMETHOD ? r->layer : r->prims;
    NqOBJ *macros = NqAppMacros(t->reg.app);
    if (!on || !macros || !usable(t)) return obj;
    void *value = NqIntToWord(0);
    if (t->kind == TOGGLE) {
        r->selected = !r->selected;
        value = NqIntToWord(r->selected);
    }
    press(macros, t, on, value);
    return obj;
}

void *normalize(Tool *t, NqCLASS *cl, NqOBJ *obj, void *code)
{
    Record *r = rec(cl, obj);
    NqOBJ *macros = NqAppMacros(t->reg.app);
    if (r->prims && macros) press(macros, t, r->prims, code);
    return obj;
}

// A macro repeating the press, recorded the first time its name is dragged.
void *drag(Tool *t, NqCLASS *cl, NqOBJ *obj, void *p3)
{
    Record *r = rec(cl, obj);
    NqOBJ *macros = NqAppMacros(t->reg.app);
    if (!macros || !usable(t) || !NqSendMsgA3(obj, NqTOOLM_CANDRAG, NULL, NULL, p3) || !r->prims) return NULL;
    NqINT state = 0;
    NqTAG ask[] = {{NqGA_Selected, &state}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_GET, ask);
    char label[81], name[256];
    snprintf(label, sizeof label, "%s", text(t, 0));
    if (t->kind == TOGGLE)
        snprintf(name, sizeof name, "%s %d", label, (int)state);
    else
        snprintf(name, sizeof name, "%s ", label);
    if (!NqSendMsgA3(macros, NqMCM_FINDNAMEDMACRO, NULL, NULL, name)) {
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        press(macros, t, NULL, NqIntToWord(t->kind == TOGGLE ? state : 0));
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, name, NqTAG_END);
    }
    return NqObjectCreate(NqCLID_MACRO, NqRA_Name, name, NqMACROA_Label, label, NqTAG_END);
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Tool *t = tool_of(cl);
    if (!t) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_CREATE) return create(t, cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY) return copy(t, cl, obj, p1, p2, p3);
    void *answer;
    const bool tabled = (NqOBJ *)cl != obj || method == NqRCM_ATTRCLASS;
    if (tabled && NqAttrHandle(cl, obj, method, p1, p2, p3, &tool_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS: {
            NqClassRegFree(&t->reg);
            std::vector<Tool *> &tools = registered();
            for (size_t i = 0; i < tools.size(); i++)
                if (tools[i] == t) tools.erase(tools.begin() + (long)i--);
            return NULL;
        }
        case NqRCM_FREECACHE:
            if (t->icon) {
                NqSendMsgA(t->icon, NqRM_UNREF, NULL);
                t->icon = NULL;
            }
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        case NqRM_GET: {
            // The class answers its icon too; the rest is the base's.
            void *up = NqDoSuperA3(cl, obj, method, p1, p2, p3);
            NqTAG *icon = NqTagFind(NqRA_Icon, (NqTAG *)p3);
            if (icon && icon->value) *(NqOBJ **)icon->value = class_icon(t);
            return up;
        }
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqRM_DELETE: {
        // A deleted tool watches nothing and leaves no menu calling it.
        Record *r = rec(cl, obj);
        if (r->prims) NqSendMsgA3(r->prims, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
        r->prims = NULL;
        if (r->menu) NqObjectDelete(r->menu);
        r->menu = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_UPDATE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        update(t, cl, obj, (NqINT)NqWordToInt(p3));
        return obj;
    case NqRM_UNREF:
        if (p3 && p3 == rec(cl, obj)->prims) rec(cl, obj)->prims = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTOOLM_ACTION: return action(t, cl, obj, p1, p2, p3);
    case NqTOOLM_DOUPDATE:
        if (t->kind == TOGGLE) return refresh_toggle(t, cl, obj);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTOOLM_DRAG: return drag(t, cl, obj, p3);
    case NqNSPACETOOLM_NORMALIZE:
        if (t->kind == MENU) return normalize(t, cl, obj, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int register_tool(NqAPP *app, Tool *t)
{
    if (t->reg.cl) return 1;
    if (!NqRegisterToolClass(app)) return 0;
    if (t->before && !t->before(app)) return 0;
    const NqCLASSDEF def = {NqCLID_TOOL,  t->clid, dispatch, (int)sizeof(Record), t->name, "nqprimplus2", t->texts,
                            t->textcount, NULL,    NULL};
    if (!NqClassRegister(app, &def, &t->reg)) return 0;
    registered().push_back(t);
    NqSetClassAttrs(t->clid, NqRCA_Description, (void *)text(t, 0), NqTAG_END);
    if (t->kind == MENU) {
        memcpy(localised_menu, normalize_menu, sizeof localised_menu);
        NqLocaleStructArray(localised_menu, t->reg.texts, MENU_ENTRIES, (int)sizeof(NqNewMenu),
                            (int)offsetof(NqNewMenu, text));
    }
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(t->group), NULL, NqIntToWord(t->clid));
    if (t->after) t->after(app);
    return 1;
}

} // namespace p2tool
