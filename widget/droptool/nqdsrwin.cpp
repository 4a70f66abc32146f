// The drag-source window (867, "nqdsrwin"): the palette of drop tools, one tab per tool group,
// the chosen tool's options below, the tab and geometry remembered across openings.
#include "widget/nqdsrwin.h"

#include <stdint.h>
#include <string.h>

#include "nqgad/nqtabbed.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrpass.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgmanag.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqrowcol.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "widget/nqdroptool.h"

namespace {

// These index texts[], so both must keep the same order. Only the first five entries are named:
// from T_WINDOWGROUP on, the table holds six pairs of label and description, reached as
// T_WINDOWGROUP + 2 * i and the entry after it. The last is 4 + 2 * 5 + 1 = 15, hence TEXT_COUNT
// is 16.
enum { T_CLASSDESCRIPTION, T_WINDOWTITLE, T_OBJECTS, T_OPTIONS, T_WINDOWGROUP, TEXT_COUNT = 16 };

NqLOCALE texts[TEXT_COUNT] = {
    {(char *)"ClassDescription", (char *)"Available Objects Window", 0},
    {(char *)"WindowTitle", (char *)"Available GUI Objects", 0},
    {(char *)"Objects", (char *)"Objects", 0},
    {(char *)"Options", (char *)"Options", 0},
    {(char *)"WindowGroup", (char *)"Window", 0},
    {(char *)"WindowDescr", (char *)"General purpose Windows", 0},
    {(char *)"ManagerGroup", (char *)"Manager", 0},
    {(char *)"ManagerDescr", (char *)"Geometry managers for managing layouts", 0},
    {(char *)"AppWindowGroup", (char *)"App.Window", 0},
    {(char *)"AppWindowGroup", (char *)"Application specific Windows", 0},
    {(char *)"ToolsGroup", (char *)"Tools", 0},
    {(char *)"ToolsDescr", (char *)"Tool bars and tools", 0},
    {(char *)"macrosGroup", (char *)"Macros", 0},
    {(char *)"MacrosDescr", (char *)"Macro based buttons and other GUI components", 0},
    {(char *)"MiscGroup", (char *)"Misc", 0},
    {(char *)"MiscDescr", (char *)"Miscellaneous GUI components", 0},
};

NqCLASSREG reg;

// One copy is shared by the windows of the class, so it outlives a window and seeds the next one.
// An index into the group arrays is also the tab number and the index into the per-group tables of
// WinData. Groups are only appended, so a tab number holds until NqRCM_FREECLASS resets the
// struct.
struct ClassState {
    NqINT current_tab = 0;
    NqINT left = 0, top = 0, width = 0, height = 0;
    int group_count = 0;
    NqINT group_ids[NqDSRW_MAXGROUPS] = {};
    char *group_labels[NqDSRW_MAXGROUPS + 1] = {}; // ended by NULL for the tab widget
    char *group_tooltips[NqDSRW_MAXGROUPS] = {};
};
ClassState state;

// The class attributes stay with class_attributes() below: the class-defaults registry takes a
// class attribute's value only from a handler that answers NULL for what it kept.
NqTAGNAME class_attrs[] = {
    NqTagDescr("CurrentTab", NqDSRWCA_CurrentTab, NqTID_INTEGER),
    NqTagDescr("DefaultLeft", NqWCA_DefaultLeft, NqTID_INTEGER),
    NqTagDescr("DefaultTop", NqWCA_DefaultTop, NqTID_INTEGER),
    NqTagDescr("DefaultWidth", NqWCA_DefaultWidth, NqTID_INTEGER),
    NqTagDescr("DefaultHeight", NqWCA_DefaultHeight, NqTID_INTEGER),
    NqTAGNAME{},
};

void *class_attributes(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    return NqAttrOwnOrPass(cl, obj, method, tags, [&](NqTAG *t) {
        NqINT *field = t->ident == NqDSRWCA_CurrentTab   ? &state.current_tab
                       : t->ident == NqWCA_DefaultLeft   ? &state.left
                       : t->ident == NqWCA_DefaultTop    ? &state.top
                       : t->ident == NqWCA_DefaultWidth  ? &state.width
                       : t->ident == NqWCA_DefaultHeight ? &state.height
                                                         : NULL;
        if (!field) return false;
        // Setting takes the number out of the tag's value word; getting treats the value as the
        // address of an NqINT to fill. A get with a NULL address writes nothing but still counts
        // as handled.
        if (method == NqRM_SETCLATTR)
            *field = NqWordToInt(t->value);
        else if (t->value)
            *(NqINT *)t->value = *field;
        return true;
    });
}

// Tables sized NqDSRW_MAXGROUPS are indexed by tab, those sized NqDSRW_MAXTOOLS by tool number,
// and group_index leads from a tool to its tab. The window holds its own reference on each
// row-column manager and tool stored here, which win_delete gives back.
struct WinData {
    NqOBJ *root_window, *layerlist, *model;
    NqOBJ *group_tab, *toppack, *gadget_frame, *gadgetpack;
    NqOBJ *group_rowcols[NqDSRW_MAXGROUPS];
    NqOBJ *tools_mx[NqDSRW_MAXGROUPS];
    NqINT tools_in_group[NqDSRW_MAXGROUPS];
    NqINT current_group;
    NqINT tool_count;
    NqCLID tool_clids[NqDSRW_MAXTOOLS];
    NqOBJ *tool_objects[NqDSRW_MAXTOOLS];
    NqOBJ *tool_buttons[NqDSRW_MAXTOOLS];
    NqOBJ *tool_controls[NqDSRW_MAXTOOLS];
    NqINT group_index[NqDSRW_MAXTOOLS];
    NqINT deleted;
    NqOBJ *prev_active_tool;
};

WinData *wdata(NqCLASS *cl, NqOBJ *obj) { return (WinData *)NqCL_IADDR(cl, obj); }

// Appends a tab for the group id. An id already present answers 1 and keeps its first label and
// tooltip; a full table is reported and answers NULL. The strings are stored by pointer, so they
// must stay valid as long as the class state uses them.
void *register_group(const char *label, const char *tooltip, NqINT id)
{
    for (int i = 0; i < state.group_count; i++)
        if (state.group_ids[i] == id) return NqIntToWord(1);
    if (state.group_count >= NqDSRW_MAXGROUPS) {
        NqErrPos("nqdsrwin", __LINE__);
        Nq_Error("Too many groups");
        return NULL;
    }
    state.group_ids[state.group_count] = id;
    state.group_labels[state.group_count] = (char *)label;
    state.group_tooltips[state.group_count] = (char *)tooltip;
    state.group_count++;
    state.group_labels[state.group_count] = NULL;
    return NqIntToWord(1);
}

// The tab of a group id: its own, else the Misc group's, else the first (reported).
int find_group_tab(NqINT id)
{
    for (int i = 0; i < state.group_count; i++)
        if (state.group_ids[i] == id) return i;
    for (int i = 0; i < state.group_count; i++)
        if (state.group_ids[i] == NqAVAILGROUP_MISC) return i;
    NqErrPos("nqdsrwin", __LINE__);
    Nq_Error("Can't find group");
    return 0;
}

// A tab index that indexes the window's tables: a saved tab naming no registered group (the
// user's class defaults are outside input) shows the first tab.
NqINT valid_tab(NqINT k) { return k >= 0 && k < state.group_count ? k : 0; }

// A NULL object is skipped here and in set_visible: a tool may have no controls, and a group
// registered after the window was made has no row-column manager in it.
void set_stealth(NqOBJ *o, bool hidden)
{
    if (o) NqSetAttrs(o, NqGMA_Stealth, NqIntToWord(hidden ? 1 : 0), NqTAG_END);
}
void set_visible(NqOBJ *o, bool visible)
{
    if (o) NqSetAttrs(o, NqWGA_Visible, NqIntToWord(visible ? 1 : 0), NqTAG_END);
}

// The field is emptied before the message goes out, so a call that comes back here while the tool
// reacts finds nothing left to inactivate.
void inactivate_previous(WinData *d)
{
    NqOBJ *prev = d->prev_active_tool;
    d->prev_active_tool = NULL;
    if (prev) NqSendMsgA(prev, NqDROPTOOLM_INACTIVATE, NULL);
}

// Stops the active tool and hides all tool controls before showing tab k. k indexes the tables
// unchecked, so callers put it through valid_tab first.
void show_tab(WinData *d, NqINT k)
{
    for (int i = 0; i < state.group_count; i++) set_stealth(d->group_rowcols[i], i != k);
    if (d->tools_mx[k]) NqSetAttrs(d->tools_mx[k], NqMXGA_Active, NqIntToWord(-1), NqTAG_END);
    inactivate_previous(d);
    for (int i = 0; i < d->tool_count; i++) set_visible(d->tool_controls[i], false);
    // A tab with a single tool leaves nothing to choose, so that tool becomes active at once and
    // its options appear. With none, or with two or more, no tool is active until tool_change
    // picks one.
    if (d->tools_in_group[k] != 1) return;
    for (int i = 0; i < d->tool_count; i++)
        if (d->group_index[i] == k) {
            set_visible(d->tool_controls[i], true);
            NqSendMsgA(d->tool_objects[i], NqDROPTOOLM_ACTIVATE, NULL);
            d->prev_active_tool = d->tool_objects[i];
            break;
        }
}

// The tab goes into the window, where tool_change uses it to find the right button group, and into
// the class state, so that the next window opens on it. Other controls may need another size,
// hence the fit at the end.
void *set_tab(NqOBJ *obj, WinData *d, NqINT k)
{
    k = valid_tab(k);
    d->current_group = k;
    state.current_tab = k;
    show_tab(d, k);
    NqSendMsgA(obj, NqWGM_FIT, NULL);
    return NqIntToWord(1);
}

// Makes the tool that owns the button the active one. The old tool is inactivated before the loop
// activates the new one, so the two are not active together. A button that belongs to no tool
// hides all controls and leaves no tool active.
void *tool_change(NqOBJ *obj, WinData *d, NqOBJ *button)
{
    if (!button) return NqIntToWord(1);
    NqOBJ *mx = d->tools_mx[d->current_group];
    if (mx) NqSetAttrs(mx, NqMXA_ActiveByObject, button, NqTAG_END);
    inactivate_previous(d);
    for (int i = 0; i < d->tool_count; i++) {
        const bool chosen = d->tool_buttons[i] == button;
        set_visible(d->tool_controls[i], chosen);
        if (chosen) {
            NqSendMsgA(d->tool_objects[i], NqDROPTOOLM_ACTIVATE, NULL);
            d->prev_active_tool = d->tool_objects[i];
        }
    }
    NqSendMsgA(obj, NqWGM_FIT, NULL);
    return NqIntToWord(1);
}

// Makes one tool of the class, lets it build its controls, then puts its button under the tab of
// its group and its controls into the shared options packer. Handler-only classes get no entry,
// and skipping one still answers 1; NULL means a full table or a tool that could not be made.
void *add_tool(NqOBJ *obj, WinData *d, NqCLID clid)
{
    NqINT handler_only = 0;
    NqGetClassAttrs(clid, NqDROPTOOLCA_HandlerOnly, &handler_only, NqTAG_END);
    if (handler_only) return NqIntToWord(1);
    // Tested before the tool is created, so no tool is made that the tables have no slot for.
    if (d->tool_count >= NqDSRW_MAXTOOLS) {
        NqErrPos("nqdsrwin", __LINE__);
        Nq_Error("Too many drag source classes");
        return NULL;
    }
    NqOBJ *tool =
        (NqOBJ *)NqObjectCreate(clid, NqDROPTOOLA_RootWindow, d->root_window, NqDROPTOOLA_LayerList, d->layerlist,
                                NqDROPTOOLA_Window, d->group_tab, NqDROPTOOLA_CtrlWindow, d->gadget_frame,
                                NqDROPTOOLA_StatusWindow, obj, NqWGA_Model, d->model, NqTAG_END);
    if (!tool) return NULL;
    // This message builds the controls that the query below reads back, so the two cannot change
    // places.
    NqSendMsg(tool, NqDROPTOOLM_CREATECONTROLS, NqDROPTOOLA_CtrlWindow, d->gadget_frame, NqDROPTOOLA_StatusWindow, obj,
              NqTAG_END);
    NqOBJ *button = NULL, *controls = NULL;
    NqINT group = 0;
    NqGetAttrs(tool, NqDROPTOOLA_Button, &button, NqDROPTOOLA_Controls, &controls, NqDROPTOOLA_Group, &group,
               NqTAG_END);
    const int tab = find_group_tab(group);
    const int i = d->tool_count++;
    d->tool_clids[i] = clid;
    d->tool_objects[i] = tool;
    d->tool_controls[i] = controls;
    d->tool_buttons[i] = button;
    d->group_index[i] = tab;
    if (button) {
        NqSendMsg(button, NqWGM_MAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(NqDSRWM_TOOLCHANGE),
                  NqTAG_END);
        NqSendMsg(d->group_rowcols[tab], NqGMM_INSERT, NqGMA_Slave, button, NqTAG_END);
    }
    if (controls)
        NqSendMsg(d->gadgetpack, NqGMM_INSERT, NqGMA_Slave, controls, NqPA_PackFlags, NqIntToWord(7), NqTAG_END);
    d->tools_in_group[tab]++;
    NqSendMsgA(tool, NqRM_REF, NULL);
    return NqIntToWord(1);
}

// Moves the window's dependency from the old list to the new one. The old list must be told before
// the field is overwritten, as the field is the window's record of it. NULL ends the dependency
// without starting another.
void set_layerlist(NqOBJ *obj, WinData *d, NqOBJ *list)
{
    if (d->layerlist) NqSendMsgA(d->layerlist, NqMM_REMOVEDEPENDENT, obj);
    d->layerlist = list;
    if (list) NqSendMsgA3(list, NqMM_ADDDEPENDENT, NULL, NULL, obj);
}

// The layer list is the window's user data; the window is its dependent.
int layerlist_get(NqCLASS *cl, NqOBJ *obj, void *value)
{
    *(NqOBJ **)value = wdata(cl, obj)->layerlist;
    return 1;
}
int layerlist_set(NqCLASS *cl, NqOBJ *obj, void *value)
{
    set_layerlist(obj, wdata(cl, obj), *(NqOBJ **)value);
    return 1;
}

// RootWindow and Model are plain fields of WinData, while UserData goes through functions, because
// storing a new layer list must also move the dependency.
const NqTAGNAME win_attrs[] = {
    NqField("RootWindow", NqDSRWA_RootWindow, NqTID_OBJECT, NqIN(WinData, root_window)),
    NqAccess("UserData", NqWGA_UserData, NqTID_OBJECT, layerlist_get, layerlist_set),
    NqField("Model", NqWGA_Model, NqTID_OBJECT, NqIN(WinData, model)),
    NqTAGNAME{},
};
const NqATTRCLASS win_class = {win_attrs, NULL, "DragSourceWindow", NULL, NULL, NULL};

// Releases what a creation made before it failed, then lets the window class delete it.
void *fail_create(NqCLASS *cl, NqOBJ *obj)
{
    (void)cl;
    NqErrPos("nqdsrwin", __LINE__);
    Nq_Error("Cannot create the window %s", NqClassRegText(&reg, T_WINDOWTITLE));
    NqObjectDelete(obj);
    return NULL;
}

// Builds the tab widget, its packer, one button manager per group and the options frame, then the
// tools. Each object is stored in WinData as soon as it exists, so that win_delete can find it if
// a later step fails and fail_create deletes the window.
void *win_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The geometry is zero until a class attribute or a closed window fills the class state. The
    // caller's tags are chained on with NqTAG_MORE; if there are none, that entry itself ends the
    // list.
    NqTAG first[] = {{NqWA_Title, NqClassRegText(&reg, T_WINDOWTITLE)},
                     {NqWA_Messages, NqIntToWord(33554613)},
                     {NqWA_Flags, NqIntToWord(15)},
                     {NqWGA_FitCode, NqIntToWord(0)},
                     {NqWGA_Left, NqIntToWord(state.left)},
                     {NqWGA_Top, NqIntToWord(state.top)},
                     {NqWGA_Width, NqIntToWord(state.width)},
                     {NqWGA_Height, NqIntToWord(state.height)},
                     {tags ? NqTAG_MORE : NqTAG_END, tags},
                     {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, first, &win_class);
    if (!o) return NULL;
    WinData *d = wdata(cl, o);
    // The window is its own drop target and works as a bin: NqDSRWM_CANDROP accepts what is
    // offered, and NqDSRWM_DROP deletes it.
    NqSetAttrs(o, NqWGA_DropTargetObj, o, NqWGA_CanDropMth, NqIntToWord(NqDSRWM_CANDROP), NqWGA_DropMth,
               NqIntToWord(NqDSRWM_DROP), NqTAG_END);
    d->current_group = valid_tab(state.current_tab);
    d->group_tab = (NqOBJ *)NqObjectCreate(NqCLID_TABBED, NqTABA_Labels, state.group_labels, NqWGA_Parent, o,
                                           NqTABA_Active, NqIntToWord(d->current_group), NqTAG_END);
    if (!d->group_tab) return fail_create(cl, o);
    NqSendMsg(d->group_tab, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(NqDSRWM_SETTAB),
              NqTAG_END);
    d->toppack =
        (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqGMA_Frame, d->group_tab, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!d->toppack) return fail_create(cl, o);
    NqSetAttrs(o, NqWA_Gmanager, d->toppack, NqTAG_END);
    // The groups' button managers all sit in one packer, and stealth hides all but the current
    // one. With six groups and tab 2 saved, managers 0, 1, 3, 4 and 5 start hidden.
    for (int i = 0; i < state.group_count; i++) {
        d->group_rowcols[i] =
            (NqOBJ *)NqObjectCreate(NqCLID_ROWCOL, NqRA_RowsCols, NqIntToWord(4), NqPA_Orientation, NqIntToWord(0),
                                    NqGMA_Stealth, NqIntToWord(i != d->current_group), NqTAG_END);
        if (!d->group_rowcols[i]) return fail_create(cl, o);
        // Taken right after the manager is stored, because win_delete releases every entry that is
        // not NULL; the count still balances if the MX below cannot be made.
        NqSendMsgA(d->group_rowcols[i], NqRM_REF, NULL);
        d->tools_mx[i] = (NqOBJ *)NqObjectCreate(NqCLID_MX, NqWGA_Parent, d->group_tab, NqMXA_GManager,
                                                 d->group_rowcols[i], NqTAG_END);
        if (!d->tools_mx[i]) return fail_create(cl, o);
        NqSendMsg(d->toppack, NqGMM_INSERT, NqGMA_Slave, d->tools_mx[i], NqPA_PackFlags, NqIntToWord(6), NqTAG_END);
    }
    // One options frame serves all tabs: each tool's controls go into its packer, and show_tab and
    // tool_change decide which are visible.
    d->gadget_frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d->group_tab, NqGA_Text,
                                              NqClassRegText(&reg, T_OPTIONS), NqTAG_END);
    if (!d->gadget_frame) return fail_create(cl, o);
    d->gadgetpack = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqGMA_Frame, d->gadget_frame, NqPA_Orientation,
                                            NqIntToWord(0), NqTAG_END);
    if (!d->gadgetpack) return fail_create(cl, o);
    NqSendMsg(d->toppack, NqGMM_INSERT, NqGMA_Slave, d->gadget_frame, NqPA_PackFlags, NqIntToWord(7), NqTAG_END);
    // The enumeration calls back with NqDSRWM_ADDTOOLCLASS, and add_tool inserts into the
    // row-column managers and the options packer, so these have to exist by now.
    NqSendClassMsg(NqCLID_DROPTOOL, NqDROPTOOLCM_ENUMTOOLCLASSES, NqRA_TargetObject, o, NqRA_TargetMethod,
                   NqIntToWord(NqDSRWM_ADDTOOLCLASS), NqTAG_END);
    NqSendMsgA(o, NqWGM_FIT, NULL);
    // Comes after the enumeration because it needs the finished counts: a current tab with exactly
    // one tool starts with that tool active.
    show_tab(d, d->current_group);
    NqSendMsgA(o, NqRM_UPDATE, NULL);
    return o;
}

// Writes straight into the class state, from where win_create takes the place and size of the next
// window.
void remember_geometry(NqOBJ *obj)
{
    NqGetAttrs(obj, NqWGA_Left, &state.left, NqWGA_Top, &state.top, NqWGA_Width, &state.width, NqWGA_Height,
               &state.height, NqTAG_END);
}

void *win_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    WinData *d = wdata(cl, obj);
    NqSetAttrs(obj, NqWGA_Visible, NqIntToWord(0), NqTAG_END);
    // A second delete, even one that arrives while the first is running, stops here. The mark is
    // set before anything is released, so no reference is given back twice.
    if (d->deleted) return NULL;
    d->deleted = 1;
    set_layerlist(obj, d, NULL);
    d->prev_active_tool = NULL;
    for (int i = 0; i < d->tool_count; i++) {
        NqOBJ *tool = d->tool_objects[i];
        d->tool_objects[i] = NULL;
        if (!tool) continue;
        // A tool that something else still holds outlives this window, so it loses the layer list
        // before the window's reference goes.
        NqSetAttrs(tool, NqDROPTOOLA_LayerList, NULL, NqTAG_END);
        NqSendMsgA(tool, NqRM_UNREF, NULL);
    }
    // Runs over the whole table and not up to state.group_count, since that count is class state
    // and may have changed after this window was filled.
    for (int i = 0; i < NqDSRW_MAXGROUPS; i++) {
        NqOBJ *rc = d->group_rowcols[i];
        d->group_rowcols[i] = NULL;
        if (rc) NqSendMsgA(rc, NqRM_UNREF, NULL);
    }
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return win_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_DELETE: return win_delete(cl, obj, p1, p2, p3);
    default: break;
    }
    if (method == NqRM_SETCLATTR || method == NqRM_GETCLATTR) return class_attributes(cl, obj, method, (NqTAG *)p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &win_class, &answer)) return answer;
    switch (method) {
    case NqRM_READ: {
        void *r = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (r) {
            NqSendMsgA(obj, NqWGM_FIT, NULL);
            NqSendMsgA(obj, NqRM_UPDATE, NULL);
        }
        return r;
    }
    case NqRM_UPDATE: return obj;
    // When p3 is the layer list, the field is cleared directly, with no NqMM_REMOVEDEPENDENT sent
    // to it. The test against cl keeps out a message to the class itself, which has no WinData.
    // The break still hands the message to the base class.
    case NqRM_UNREF: {
        WinData *d = wdata(cl, obj);
        if ((NqOBJ *)cl != obj && p3 && p3 == d->layerlist) d->layerlist = NULL;
        break;
    }
    case NqDSRWM_ADDTOOLCLASS: return add_tool(obj, wdata(cl, obj), (NqCLID)NqWordToInt(p3));
    case NqDSRWM_TOOLCHANGE: return tool_change(obj, wdata(cl, obj), (NqOBJ *)p2);
    case NqDSRWM_CANDROP: return NqIntToWord(1);
    case NqDSRWM_DROP:
        if (p1) {
            // Taken out of its parent first, so that the parent never keeps a deleted child; held
            // meanwhile, since the parent's release may be the last reference.
            NqSendMsgA(p1, NqRM_REF, NULL);
            if (NqObjectIsOfKind(p1, NqCLID_WIDGET)) NqSendMsgA(p1, NqWGM_DETACH, NULL);
            NqObjectDelete(p1);
            NqSendMsgA(p1, NqRM_UNREF, NULL);
        }
        return NqIntToWord(1);
    case NqDSRWM_SETTAB: return set_tab(obj, wdata(cl, obj), NqWordToInt(p3));
    case NqDSRWCM_REGISTERGROUP: return register_group((const char *)p1, (const char *)p2, NqWordToInt(p3));
    case NqWM_CLOSEWINDOW: {
        WinData *d = wdata(cl, obj);
        // The geometry is read while the window is still attached; the detach comes last because
        // the window may not survive it.
        remember_geometry(obj);
        set_layerlist(obj, d, NULL);
        NqSendMsgA(obj, NqWGM_DETACH, NULL);
        return NqIntToWord(1);
    }
    case NqRCM_FREECLASS:
        // Only the class object itself clears the shared state. The reset empties the group list
        // too, so a new registration numbers its tabs from 0 again.
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&reg);
            state = ClassState();
        }
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// Answers 1 at once if the class is already registered, and 0 if it or a class it needs cannot be.
// The groups follow the registration because their labels are read through reg.
int NqRegisterDragSourceWindowClass(NqAPP *app)
{
    if (reg.cl) return 1;
    if (!NqRegisterDropToolClass(app) || !NqRegisterWindowClass(app) || !NqRegisterRowColClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(0)},
                           {NqRCA_Description, (void *)"Available Objects Window"},
                           {NqRCA_ClassAttrs, class_attrs},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WINDOW, NqCLID_DRAGSOURCEWINDOW,
                                   dispatch,      (int)sizeof(WinData),
                                   "nqdsrwin",    "nqdroptool",
                                   texts,         TEXT_COUNT,
                                   tags,          "Nordquil"};
    if (!NqClassRegister(app, &def, &reg)) return 0;
    static const NqINT ids[] = {NqAVAILGROUP_WINDOW, NqAVAILGROUP_GEOMETRYMANAGER, NqAVAILGROUP_APPWIN,
                                NqAVAILGROUP_TOOL,   NqAVAILGROUP_MACRO,           NqAVAILGROUP_MISC};
    // The order of ids must match the label pairs in texts[]: i = 0 takes entries 4 and 5, the
    // Window group, and i = 5 takes 14 and 15, the Misc group. On an empty group list the same
    // order gives the tab numbers.
    for (int i = 0; i < 6; i++)
        register_group(NqClassRegText(&reg, T_WINDOWGROUP + 2 * i), NqClassRegText(&reg, T_WINDOWGROUP + 2 * i + 1),
                       ids[i]);
    return 1;
}
