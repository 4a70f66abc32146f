// The host's selection gadget (1380, "nqiaselgad"), headless: for the selection of a primitive
// layer it creates the tool bars whose classes say they apply to it (NqPTGCM_ISACTIVE for an
// object class they are bound to), refreshes them when something changes (NqPTGM_NEEDSUPDATE,
// then NqRM_UPDATE where it answers TRUE), runs a drag of one of their buttons, and serves the
// tool menu built from the tool-binding table.
#include "nqia/nqiaselgad.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqiastandin.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "selgad/s3primgd.h"

namespace {

// The method the tool-binding enumeration sends the gadget for each tool.
constexpr int TOOL_ITEM = 1380900;

struct Tool {
    NqCLID objclid;
    std::string label, extmethod;
    NqINT target;
    NqOBJ *queryobj;
    NqINT querymethod, queryid;
};

struct SelGadData {
    NqOBJ *window, *prims, *layer;
    std::vector<NqOBJ *> *bars;
    std::vector<NqOBJ *> *bar_widgets; // what the bars put into the window besides themselves
    std::vector<Tool> *tools;
};

NqCLASSREG selgad_reg;

// The bindings of tool bars to object classes, in registration order.
std::vector<std::pair<NqCLID, NqCLID>> &registered()
{
    static std::vector<std::pair<NqCLID, NqCLID>> list;
    return list;
}

SelGadData *sdata(NqCLASS *cl, NqOBJ *obj) { return (SelGadData *)NqCL_IADDR(cl, obj); }

SelGadData *data_of(NqOBJ *obj)
{
    if (!obj || !selgad_reg.cl || !NqObjectIsOfKind(obj, NqCLID_IASELECTGADGET)) return nullptr;
    return sdata(selgad_reg.cl, obj);
}

// The window's children, in order.
std::vector<NqOBJ *> window_children(NqOBJ *window)
{
    std::vector<NqOBJ *> out;
    NqLIST *children = NULL;
    if (window) NqGetAttrs(window, NqWGA_Children, &children, NqTAG_END);
    for (NqNODE *n = children ? children->head : NULL; n && n->next; n = n->next) out.push_back((NqOBJ *)n);
    return out;
}

// The bars go with every widget they put into the window (buttons, separators, fields, pop-up
// menus, drag sources), so that nothing of a replaced bar stays in the window or sends to it.
// What a bar took out itself is no longer a child and is left alone.
void delete_bars(SelGadData *d)
{
    for (NqOBJ *bar : *d->bars) NqObjectDelete(bar);
    d->bars->clear();
    for (NqOBJ *w : *d->bar_widgets) {
        // Asked anew for each: deleting one widget may delete others it made (they leave the
        // window then, and are not touched again).
        const std::vector<NqOBJ *> now = window_children(d->window);
        if (std::find(now.begin(), now.end(), w) == now.end()) continue;
        NqHeld held(w);
        NqSetAttrs(w, NqWGA_Parent, NULL, NqTAG_END); // the window's reference goes
        if (!held.deleted()) NqObjectDelete(w);
    }
    d->bar_widgets->clear();
}

NqOBJ *select_list(SelGadData *d)
{
    NqOBJ *list = NULL;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    return list;
}

void *add_tool(SelGadData *d, void *p1, void *p2, NqTAG *tags)
{
    Tool tool = {(NqCLID)NqWordToInt(p1), p2 ? (const char *)p2 : "", "", 0, NULL, 0, 0};
    NqTAG *t;
    if ((t = NqTagFind(NqPTGA_ExtensionMethod, tags)) != NULL && t->value) tool.extmethod = (const char *)t->value;
    if ((t = NqTagFind(NqPTGA_ExtensionTarget, tags)) != NULL) tool.target = NqWordToInt(t->value);
    if ((t = NqTagFind(NqPTGA_QueryObject, tags)) != NULL) tool.queryobj = (NqOBJ *)t->value;
    if ((t = NqTagFind(NqPTGA_QueryMethod, tags)) != NULL) tool.querymethod = NqWordToInt(t->value);
    if ((t = NqTagFind(NqPTGA_QueryId, tags)) != NULL) tool.queryid = NqWordToInt(t->value);
    d->tools->push_back(tool);
    return NqIntToWord(1);
}

// The window, the primitive layer and the layer are the ones the selection tool-bar window
// shows the gadget for; they outlive it.
const NqTAGNAME selgad_attrs[] = {
    NqField("Window", NqWGA_Parent, NqTID_OBJECT, NqIN(SelGadData, window)),
    NqField("PrimLayer", NqPTGA_PrimLayer, NqTID_OBJECT, NqIN(SelGadData, prims)),
    NqField("Layer", NqPTGA_Layer, NqTID_OBJECT, NqIN(SelGadData, layer)),
    NqTAGNAME{},
};

// The bars and their widgets are each gadget's own; a copy starts with none.
void init(NqCLASS *cl, NqOBJ *obj)
{
    SelGadData *d = sdata(cl, obj);
    d->bars = new std::vector<NqOBJ *>;
    d->bar_widgets = new std::vector<NqOBJ *>;
    d->tools = new std::vector<Tool>;
}

const NqATTRCLASS selgad_class = {selgad_attrs, nullptr, "SelectGadget", init, nullptr, nullptr};

void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &selgad_class);
    if (!c) return NULL;
    init(cl, c);
    *sdata(cl, c)->tools = *sdata(cl, obj)->tools;
    return c;
}

} // namespace

static void *selgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY) return copy(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &selgad_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqIASELGADM_REGISTERPRIMTOOL:
            registered().push_back({(NqCLID)NqWordToInt(p1), (NqCLID)NqWordToInt(p2)});
            return NqIntToWord(1);
        case NqRCM_FREECLASS:
            NqClassRegFree(&selgad_reg);
            registered().clear();
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqRM_DELETE: {
        SelGadData *d = sdata(cl, obj);
        delete_bars(d);
        delete d->bars;
        delete d->bar_widgets;
        delete d->tools;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case TOOL_ITEM: return add_tool(sdata(cl, obj), p1, p2, (NqTAG *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterSelectGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_IASELECTGADGET,
                                   selgad_dispatch,
                                   (int)sizeof(SelGadData),
                                   "nqiaselgad",
                                   "nqia",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &selgad_reg);
}

int NqSelGadRegisteredCount(void) { return (int)registered().size(); }

NqCLID NqSelGadRegisteredBar(int index, NqCLID *objclid)
{
    if (index < 0 || index >= (int)registered().size()) return 0;
    if (objclid) *objclid = registered()[index].first;
    return registered()[index].second;
}

// A bar class is shown for a binding when it says it applies to the selection (its class
// answers NqPTGCM_ISACTIVE nonzero for the binding's object class); a bar class bound to
// several object classes is shown once.
int NqSelGadShow(NqOBJ *selgad)
{
    SelGadData *d = data_of(selgad);
    if (!d) return 0;
    delete_bars(d);
    NqOBJ *list = select_list(d);
    if (!NqSelectListGet(list, 0)) return 0;
    const std::vector<std::pair<NqCLID, NqCLID>> bindings = registered(); // a bar may bind more
    std::vector<NqCLID> shown;
    for (const auto &binding : bindings) {
        const NqCLID barclid = binding.second;
        if (std::find(shown.begin(), shown.end(), barclid) != shown.end() || !NqClassFind(barclid)) continue;
        if (!NqSendClassMsgA3(barclid, NqPTGCM_ISACTIVE, NqIntToWord(binding.first), NULL, list)) continue;
        shown.push_back(barclid);
        const std::vector<NqOBJ *> before = window_children(d->window);
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(barclid, NqWGA_Parent, d->window, NqPTGA_PrimLayer, d->prims, NqPTGA_Layer,
                                             d->layer, NqTAG_END);
        if (bar) {
            d->bars->push_back(bar);
            NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
        }
        for (NqOBJ *w : window_children(d->window))
            if (w != bar && std::find(before.begin(), before.end(), w) == before.end()) d->bar_widgets->push_back(w);
    }
    return (int)d->bars->size();
}

int NqSelGadRefresh(NqOBJ *selgad, NqINT tag)
{
    SelGadData *d = data_of(selgad);
    if (!d) return 0;
    int updated = 0;
    for (NqOBJ *bar : *d->bars) {
        if (!NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) continue;
        NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
        updated++;
    }
    return updated;
}

int NqSelGadBarCount(NqOBJ *selgad)
{
    SelGadData *d = data_of(selgad);
    return d ? (int)d->bars->size() : 0;
}

NqOBJ *NqSelGadBar(NqOBJ *selgad, int index)
{
    SelGadData *d = data_of(selgad);
    return (d && index >= 0 && index < (int)d->bars->size()) ? (*d->bars)[index] : NULL;
}

void *NqHostDragWidget(NqOBJ *widget)
{
    NqOBJ *source = NULL;
    NqINT method = 0;
    void *data = NULL;
    NqGetAttrs(widget, NqWGA_DragSourceObj, &source, NqWGA_DragSourceMth, &method, NqWGA_DragSourceData, &data,
               NqTAG_END);
    return source && method ? NqSendMsgA3(source, method, NULL, NULL, data) : NULL;
}

int NqSelGadToolMenu(NqOBJ *selgad)
{
    SelGadData *d = data_of(selgad);
    if (!d) return 0;
    d->tools->clear();
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_ENUMOBJECTSANDTOOLS, NULL, NULL, NqRA_TargetObject, selgad,
                    NqRA_TargetMethod, NqIntToWord(TOOL_ITEM), NqTAG_END);
    return (int)d->tools->size();
}

const char *NqSelGadToolLabel(NqOBJ *selgad, int index, NqCLID *objclid, int *enabled)
{
    SelGadData *d = data_of(selgad);
    if (!d || index < 0 || index >= (int)d->tools->size()) return NULL;
    const Tool &tool = (*d->tools)[index];
    if (objclid) *objclid = tool.objclid;
    if (enabled) {
        NqOBJ *list = select_list(d);
        NqINT count = 0;
        NqLIST *nodes = NULL;
        if (list) {
            NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
            NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
        }
        *enabled = tool.queryobj && tool.querymethod ? NqSendMsgA3(tool.queryobj, tool.querymethod, NqIntToWord(count),
                                                                   NqIntToWord(tool.queryid), nodes) != NULL
                                                     : 1;
        if (list) NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    }
    return tool.label.c_str();
}

void *NqSelGadRunTool(NqOBJ *selgad, int index)
{
    SelGadData *d = data_of(selgad);
    if (!d || index < 0 || index >= (int)d->tools->size()) return NULL;
    const Tool tool = (*d->tools)[index];
    NqOBJ *macros = NqAppMacros(selgad_reg.app);
    if (!macros) return NULL;
    if (tool.target == NqPTGT_CURRENTLAYER)
        return NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, d->layer,
                         NqMCT_ExecEMth, tool.extmethod.c_str(), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType,
                         NqIntToWord(0), NqTAG_END);
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->prims, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_LOCKEXCLUSIVE), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(0),
              NqTAG_END);
    void *result =
        NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->prims, NqMCT_ExecEMth,
                  tool.extmethod.c_str(), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(0), NqTAG_END);
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->prims, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_RELEASE), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(0), NqTAG_END);
    return result;
}
