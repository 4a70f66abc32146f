// What the measuring plug-in's four tools do alike (nqmsrtool_util.h).
#include "nqmsrtool_util.h"

#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3record.h"

namespace msrtool {

static bool keeps_layer(const ToolDef &def) { return def.layer_at != (size_t)-1; }

static NqOBJ *&own_layer(const ToolDef &def, NqCLASS *cl, NqOBJ *obj)
{
    return *(NqOBJ **)((char *)NqCL_IADDR(cl, obj) + def.layer_at);
}

// SET: a tool that keeps its layer takes NqTOOLA_Layer itself; every other tag goes to the
// superclass alone, and only outside creation (the superclass saw the creation tags).
static void *set(const ToolDef &def, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (keeps_layer(def) && t->ident == NqTOOLA_Layer) {
            own_layer(def, cl, obj) = (NqOBJ *)t->value;
            result = t;
        } else if (!creating) {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
        }
    }
    return result;
}

static void *get(const ToolDef &def, NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqRA_Icon && t->value) {
            *(NqOBJ **)t->value = def.icon->get(def.icon_data);
        } else if (t->ident == NqTOOLA_Interactor && t->value) {
            *(NqINT *)t->value = (NqINT)def.interactor;
        } else if (t->ident == NqTOOLA_Layer && t->value && keeps_layer(def) && (NqOBJ *)cl != obj) {
            *(NqOBJ **)t->value = own_layer(def, cl, obj);
        } else {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
            continue;
        }
        result = t;
    }
    return result;
}

// The button: without an icon there is none. A button whose changes cannot be mapped to the
// action would never act: it is deleted again.
static NqOBJ *create(const ToolDef &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *icon = def.icon->get(def.icon_data);
    if (!icon) return NULL;
    NqTAG tags[] = {{NqGA_Icon, icon},
                    {NqGA_Text, NqClassRegText(def.reg, E_LABEL)},
                    {def.toggle ? (NqINT)NqGA_Toggle : (NqINT)NqTAG_IGNORE, NqIntToWord(1)},
                    {NqGA_ToolTip, NqClassRegText(def.reg, E_LONG)},
                    {NqWGA_HelpURL, (void *)def.help},
                    {NqTAG_MORE, p3},
                    {NqTAG_END, NULL}};
    NqOBJ *tool = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!tool) return NULL;
    NqTAG drag[] = {{NqWGA_DragSourceMth, NqIntToWord(NqTOOLM_DRAG)}, {NqWGA_DragSourceObj, tool}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, tool, NqRM_SET, drag);
    set(def, cl, tool, (NqTAG *)p3, true);
    if (!NqSendMsg(tool, NqWGM_MAPCHANGES, NqWGA_MapToObj, tool, NqWGA_MapToMethod, NqIntToWord(NqTOOLM_ACTION),
                   NqTAG_END)) {
        NqObjectDelete(tool);
        return NULL;
    }
    return tool;
}

// The methods every tool answers alike; false for those the tool handles itself (its action)
// and those that go to the superclass.
bool common_method(const ToolDef &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    switch (method) {
    case NqRM_CREATE: *answer = create(def, cl, obj, p1, p2, p3); return true;
    case NqTOOLCM_GETLONGDESCRIPTION: *answer = NqClassRegText(def.reg, E_LONG); return true;
    case NqTOOLCM_GETDESCRIPTION: *answer = NqClassRegText(def.reg, E_DESC); return true;
    case NqRM_GET: *answer = get(def, cl, obj, (NqTAG *)p3); return true;
    default: break;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            def.icon->release();
            NqClassRegFree(def.reg);
            *answer = NULL;
            return true;
        }
        if (method == NqRCM_FREECACHE) def.icon->release();
        return false;
    }
    switch (method) {
    case NqRM_DELETE: *answer = NqDoSuperA3(cl, obj, method, NULL, NULL, p3); return true;
    case NqRM_SET: *answer = set(def, cl, obj, (NqTAG *)p3, false); return true;
    default: return false;
    }
}

// The layer the tool acts on: its own field or the superclass's.
NqOBJ *layer_of(const ToolDef &def, NqCLASS *cl, NqOBJ *tool)
{
    if (keeps_layer(def)) return own_layer(def, cl, tool);
    NqOBJ *layer = NULL;
    NqTAG one[] = {{NqTOOLA_Layer, &layer}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, tool, NqRM_GET, one);
    return layer;
}

// Registers the tool class of `def` after its prerequisite (the interactor it starts, or
// NULL) and installs it into the measure group.
int register_tool(NqAPP *app, const NqCLASSDEF &cdef, const ToolDef &def, int (*prerequisite)(NqAPP *))
{
    if (def.reg->cl) return 1;
    if (!NqRegisterToolClass(app) || (prerequisite && !prerequisite(app))) return 0;
    if (!NqClassRegister(app, &cdef, def.reg)) return 0;
    NqSetClassAttrs(cdef.clid, NqRCA_Description, NqClassRegText(def.reg, E_LABEL), NqTAG_END);
    return 1;
}

// The twins' action: a click (the release event) asks the tool's layer, through the macro
// recorder, to start the tool's interactor; other events do nothing. Answers the tool.
static void *start_interactor(const ToolDef &def, NqCLASS *cl, NqOBJ *tool, NqINT event)
{
    NqOBJ *layer = layer_of(def, cl, tool);
    if (event != NqOGM_GADGETUP || !layer || !NqAppMacros(def.reg->app)) return tool;
    const NqINT replace = (NqINT)NqWordToInt(NqSendMsgA3(tool, NqTOOLM_GETREPLACEOPT, NULL, NULL, NULL));
    s3record::start_interactor_replacing(def.reg->app, layer, def.interactor, replace);
    return tool;
}

// The dispatcher of a tool that starts an interactor.
void *twin_dispatch(const ToolDef &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (common_method(def, cl, obj, method, p1, p2, p3, &answer)) return answer;
    if (method == NqTOOLM_ACTION && (NqOBJ *)cl != obj) return start_interactor(def, cl, obj, (NqINT)NqWordToInt(p1));
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void install_into_group(NqCLID clid)
{
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_MEASUREGROUP), NULL, NqIntToWord(clid));
}

} // namespace msrtool
