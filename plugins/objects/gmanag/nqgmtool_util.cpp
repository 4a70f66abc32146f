// What the geometry-manager plug-in's tools do alike (nqgmtool_util.h).
#include "nqgmtool_util.h"

#include <stdio.h>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace nqgmtool {

// Gives a tool button its common behaviour from a ToolDef. common_message sorts a message into
// create, get or class_method; create wires the finished button so that its changes arrive as
// NqTOOLM_ACTION and drags as NqTOOLM_DRAG. For those, action and drag find the layer with
// layer_of and name the interactor class to the macro recorder instead of making the interactor
// themselves. The icon slot in the ToolDef is shared state: class_icon fills it on demand, and
// release_icon empties it.
NqOBJ *class_icon(const ToolDef &def)
{
    if (!*def.icon && NqClassFind(NqCLID_ICON)) {
        *def.icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, def.icon_data, NqICONA_Width, NqIntToWord(24),
                                            NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
        // This reference keeps the icon for the slot; release_icon gives it back.
        if (*def.icon) NqSendMsgA(*def.icon, NqRM_REF, NULL);
    }
    return *def.icon;
}

void release_icon(const ToolDef &def)
{
    // With the icon class gone no message is sent to the icon; the slot is just cleared, so that
    // class_icon can fill it again.
    if (*def.icon && NqClassFind(NqCLID_ICON)) NqSendMsgA(*def.icon, NqRM_UNREF, NULL);
    *def.icon = NULL;
}

NqOBJ *create(const ToolDef &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3,
              void (*own_set)(NqCLASS *, NqOBJ *, NqTAG *))
{
    NqOBJ *icon = class_icon(def);
    if (!icon) return NULL;
    // NqTAG_IGNORE drops the toggle row, so a tool without a toggle sends no NqGA_Toggle at all
    // rather than a zero.
    NqTAG tags[] = {{NqGA_Icon, icon},
                    {NqGA_Text, NqClassRegText(def.reg, def.t_tool)},
                    {NqGA_ToolTip, NqClassRegText(def.reg, def.t_tip)},
                    {def.toggle ? (NqINT)NqGA_Toggle : (NqINT)NqTAG_IGNORE, NqIntToWord(1)},
                    {NqWGA_HelpURL, (void *)def.help},
                    {NqTAG_MORE, p3},
                    {NqTAG_END, NULL}};
    NqOBJ *tool = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!tool) return NULL;
    // The drag source names the button itself, so it can be set only after the superclass has made
    // it.
    NqTAG drag_source[] = {
        {NqWGA_DragSourceMth, NqIntToWord(NqTOOLM_DRAG)}, {NqWGA_DragSourceObj, tool}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, tool, NqRM_SET, drag_source);
    if (own_set) own_set(cl, tool, (NqTAG *)p3);
    // Without this mapping a click would never become NqTOOLM_ACTION, so a failure deletes the
    // button and fails the creation.
    if (!NqSendMsg(tool, NqWGM_MAPCHANGES, NqWGA_MapToObj, tool, NqWGA_MapToMethod, NqIntToWord(NqTOOLM_ACTION),
                   NqTAG_END)) {
        NqObjectDelete(tool);
        return NULL;
    }
    return tool;
}

void *get(const ToolDef &def, NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqRA_Icon) {
            if (t->value) *(NqOBJ **)t->value = class_icon(def);
        } else if (t->ident == NqTOOLA_Interactor && (NqOBJ *)cl != obj) {
            if (t->value) *(NqINT *)t->value = def.names_interactor ? (NqINT)def.interactor : 0;
        } else {
            // Tags not answered here go up one at a time, so the superclass never sees those
            // already answered. The result is the last tag answered, or NULL when none was.
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
            continue;
        }
        result = t;
    }
    return result;
}

NqOBJ *layer_of(NqOBJ *tool)
{
    NqOBJ *layer = NULL;
    NqGetAttrs(tool, NqTOOLA_Layer, &layer, NqTAG_END);
    return layer;
}

void *action(const ToolDef &def, NqOBJ *tool, NqINT event)
{
    NqOBJ *layer = layer_of(tool), *macros = NqAppMacros(def.reg->app);
    // A missing layer or recorder also ends here, with nothing started.
    if (event != NqOGM_GADGETUP || !layer || !macros) return tool;
    const NqINT replace = (NqINT)NqWordToInt(NqSendMsgA3(tool, NqTOOLM_GETREPLACEOPT, NULL, NULL, NULL));
    // The parameters are positional, each followed by its type: first the replace option, then the
    // interactor class.
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, layer, NqMCT_ExecMth,
              NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam, NqIntToWord(replace), NqMCT_ExecType,
              NqIntToWord(NqMCTP_INT), NqMCT_ExecParam, NqIntToWord(def.interactor), NqMCT_ExecType,
              NqIntToWord(NqMCTP_INT), NqTAG_END);
    return tool;
}

int runs_interactor(const ToolDef &def, NqOBJ *tool, NqOBJ **ia)
{
    NqOBJ *layer = layer_of(tool), *running = NULL;
    if (layer) NqGetAttrs(layer, NqLAYA_Interactor, &running, NqTAG_END);
    // *ia is set whatever the result: it may be an interactor of another kind, or NULL.
    if (ia) *ia = running;
    return running && NqObjectIsOfKind(running, def.interactor);
}

void *drag(const ToolDef &def, NqOBJ *tool, void *p3)
{
    NqOBJ *macros = NqAppMacros(def.reg->app);
    if (!macros || !NqSendMsgA3(tool, NqTOOLM_CANDRAG, NULL, NULL, p3) || !layer_of(tool)) return NULL;
    const char *base = NqClassRegText(def.reg, def.t_tool);
    char name[300];
    NqTOOLDEFAULTS defaults = {};
    // A tool that answers its defaults gets a fresh name for each drag, such as "Box 17" for the
    // label "Box", and so a new macro. Otherwise the name is the bare label, and later drags find
    // the macro already recorded.
    if (NqSendMsgA3(tool, NqTOOLM_GETDEFAULTS, NULL, NULL, &defaults))
        snprintf(name, sizeof name, "%s %u", base, (unsigned)NqUniqueId());
    else
        snprintf(name, sizeof name, "%s", base);
    if (!NqSendMsgA3(macros, NqMCM_FINDNAMEDMACRO, NULL, NULL, name)) {
        // Record mode must enclose both the start of the interactor and the tool's own settings;
        // the macro gets its name after recording ends.
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecMth,
                  NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam, NqIntToWord(def.interactor), NqMCT_ExecType,
                  NqIntToWord(NqMCTP_INT), NqTAG_END);
        NqSendMsgA3(tool, NqTOOLM_RECORDMACROSETTINGS, NULL, NULL, NULL);
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(0), NqTAG_END);
        NqSetAttrs(macros, NqMCT_MacroName, name, NqTAG_END);
    }
    return NqObjectCreate(NqCLID_MACRO, NqRA_Name, name, NqMACROA_Label, base, NqMACROA_Description,
                          NqClassRegText(def.reg, def.t_tip), NqTAG_END);
}

bool class_method(const ToolDef &def, NqCLASS *cl, int method, void *p1, void *p2, void *p3, void **answer)
{
    switch (method) {
    case NqTOOLCM_GETLONGDESCRIPTION: *answer = NqClassRegText(def.reg, def.t_tip); return true;
    case NqTOOLCM_GETDESCRIPTION: *answer = NqClassRegText(def.reg, def.t_tool); return true;
    // Answered without the superclass, unlike NqRCM_FREECACHE, after which the class lives on and
    // makes its icon anew when asked.
    case NqRCM_FREECLASS:
        release_icon(def);
        NqClassRegFree(def.reg);
        *answer = NULL;
        return true;
    case NqRCM_FREECACHE:
        release_icon(def);
        *answer = NqDoSuperA3(cl, (NqOBJ *)cl, method, p1, p2, p3);
        return true;
    default: return false;
    }
}

bool common_message(const ToolDef &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3,
                    void (*own_set)(NqCLASS *, NqOBJ *, NqTAG *), void **answer)
{
    if (method == NqRM_CREATE) {
        *answer = create(def, cl, obj, p1, p2, p3, own_set);
        return true;
    }
    if (method == NqRM_GET) {
        *answer = get(def, cl, obj, (NqTAG *)p3);
        return true;
    }
    // CREATE and GET were taken above for class and instance alike; from here an instance's
    // message is left to the caller.
    if ((NqOBJ *)cl != obj) return false;
    if (!class_method(def, cl, method, p1, p2, p3, answer)) *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
    return true;
}

bool table_message(const NqATTRCLASS &ac, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3,
                   void **answer)
{
    // Of the class object's messages just NqRCM_ATTRCLASS goes to the table; the others are left
    // for common_message.
    const bool tabled = method != NqRM_CREATE && ((NqOBJ *)cl != obj || method == NqRCM_ATTRCLASS);
    return tabled && NqAttrHandle(cl, obj, method, p1, p2, p3, &ac, answer);
}

int register_tool(NqAPP *app, const NqCLASSDEF &cdef, const ToolDef &def, NqCLID group, int (*also)(NqAPP *app))
{
    if (def.reg->cl) return 1;
    // The order matters: the base class and whatever `also` registers must exist before this
    // class, and the first failure stops the chain.
    if (!NqRegisterToolClass(app) || (also && !also(app)) || !NqClassRegister(app, &cdef, def.reg)) return 0;
    NqSetClassAttrs(cdef.clid, NqRCA_Description, NqClassRegText(def.reg, def.t_tool), NqTAG_END);
    // Reached once per class, since a repeated call returns at the top; the tool is not installed
    // in its group twice.
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(group), NULL, NqIntToWord(cdef.clid));
    return 1;
}

} // namespace nqgmtool
