// The host's construction tools (the tool base 336 and the construction tool 335), the gadget
// that shows one of them with the Apply (338) and the tools window that holds the gadgets (219).
#include "nqia/nqconstool.h"

#include <vector>

#include "nqconstoolstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqwidget.h"

namespace {

// ---- the tool base and the construction tool ----

struct ToolBaseData {
    NqKEPTHOLD layer; // the primitive layer the tool was shown for
};

// One record per class: handed to NqClassRegister, and released in that class's FREECLASS branch.
NqCLASSREG toolbase_reg, constool_reg;

// The layer rows hold their layer (NqHoldKeep): a deleted layer reads as NULL, never dangles.
template <class Data, NqKEPTHOLD Data::*FIELD>
int held_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = (NqOBJ *)NqHoldLive(&(((Data *)NqCL_IADDR(cl, obj))->*FIELD));
    return 1;
}
// As in held_get, v points at an object pointer, not at the object. FIELD is a pointer to member,
// so one template serves the tool base, the gadget and the window, whose layers lie in different
// structs.
template <class Data, NqKEPTHOLD Data::*FIELD>
int held_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqHoldKeep(&(((Data *)NqCL_IADDR(cl, obj))->*FIELD), *(NqOBJ **)v);
    return 1;
}
// Getter and setter are instantiated for the same member, so a row cannot read one field and write
// another.
template <class Data, NqKEPTHOLD Data::*FIELD>
NqAttr held_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_OBJECT, held_get<Data, FIELD>, held_set<Data, FIELD>);
}
// A copy's hold of its own (the record's bytes were copied).
void hold_again(NqKEPTHOLD *copy)
{
    void *o = copy->obj;
    // Cleared first so that NqHoldKeep starts from a record without an object, not from the
    // pointer copied from the original.
    copy->obj = NULL;
    NqHoldKeep(copy, o);
}
NqOBJ *live(NqKEPTHOLD *h) { return (NqOBJ *)NqHoldLive(h); }

// Reads the id from the object's own header, so a derived tool answers its own class: a
// construction tool gives 335 although this row stands in the table of the base, 336.
int tool_class_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)((NqOBJECT *)obj)->clid;
    return 1;
}

// The base has no controls object; the read still counts as answered, with NULL.
int no_controls_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = NULL;
    return 1;
}

const NqTAGNAME toolbase_attrs[] = {
    held_row<ToolBaseData, &ToolBaseData::layer>("Layer", NqTBA_Layer).hidden(),
    NqAccess("ToolClass", NqTBA_ToolClass, NqTID_INTEGER, tool_class_get, NULL).hidden(),
    NqAccess("Controls", NqTBA_Controls, NqTID_OBJECT, no_controls_get, NULL).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS toolbase_class = {toolbase_attrs, nullptr, "ToolBase", nullptr, nullptr, nullptr};

void *toolbase_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // obj equals cl when the class itself is addressed. The registration is released there, and
    // the superclass still gets the message.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        NqClassRegFree(&toolbase_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if ((NqOBJ *)cl != obj) {
        ToolBaseData *d = (ToolBaseData *)NqCL_IADDR(cl, obj);
        if (method == NqRM_DELETE) {
            // The hold lies in the instance data, so it is dropped before the superclass deletes
            // the object.
            NqHoldDrop(&d->layer);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
        if (method == NqRM_COPY) {
            // Taken ahead of NqAttrHandle because a copy needs a second step: the layer's hold has
            // to be made anew in the copy's own record. A failed copy is returned as NULL.
            NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &toolbase_class);
            if (c) hold_again(&((ToolBaseData *)NqCL_IADDR(cl, c))->layer);
            return c;
        }
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &toolbase_class, &answer)) return answer;
    switch (method) {
    // Defaults for a tool that overrides nothing: it accepts whatever is selected and reports its
    // apply as done. Its answer to CONTROLS is the tool itself, which make_tool takes as success
    // because it is not null.
    case NqTBM_CHECKSELECTION:
    case NqTBM_APPLY: return NqIntToWord(1);
    case NqTBM_CONTROLS: return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// The construction tool has nothing of its own.
const NqTAGNAME constool_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS constool_class = {constool_attrs, nullptr, "ConstructionTool", nullptr, nullptr, nullptr};

// What NqAttrHandle does not answer goes up to toolbase_dispatch, which holds the layer and gives
// the default answers. That is why this class is registered with no instance data.
void *constool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        NqClassRegFree(&constool_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &constool_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- the construction tool gadget ----

struct GadgetData {
    // Class id of the tool to make; with zero no tool is made.
    NqINT toolclass;
    // Given to the tool at its creation and read again at each apply.
    NqKEPTHOLD layer;
    NqOBJ *tool; // owned
};

NqCLASSREG gadget_reg;
// Filled by add_tool_class and shared by the whole class; make_gadgets reads it when a tools
// window is created.
std::vector<NqCLID> shown_tools; // the classes the gadget class shows, in order

const NqTAGNAME gadget_attrs[] = {
    NqField("ToolClass", NqCTGA_ToolClass, NqTID_INTEGER, NqIN(GadgetData, toolclass)).hidden(),
    held_row<GadgetData, &GadgetData::layer>("Layer", NqCTGA_Layer).hidden(),
    NqField("Tool", NqCTGA_Tool, NqTID_OBJECT, NqIN(GadgetData, tool)).readonly().hidden(),
    NqTAGNAME{},
};

// The tool, made once the gadget is, with its controls in the gadget; a tool that cannot make
// its controls has deleted itself.
void make_tool(NqCLASS *cl, NqOBJ *obj, NqTAG *, int why)
{
    GadgetData *d = (GadgetData *)NqCL_IADDR(cl, obj);
    // Runs for the creation notice alone, and a tool already present is not replaced. A zero or
    // unregistered class id leaves the gadget without a tool, and its apply then answers 0.
    if (why != NqACH_CREATE || d->tool || !d->toolclass || !NqClassFind((NqCLID)d->toolclass)) return;
    NqOBJ *tool = (NqOBJ *)NqObjectCreate((NqCLID)d->toolclass, NqTBA_Layer, live(&d->layer), NqTAG_END);
    if (!tool) return;
    // The tool is stored only after a nonzero answer. Stored before the call, a tool that deleted
    // itself would be deleted a second time with the gadget.
    if (NqSendMsg(tool, NqTBM_CONTROLS, NqTBA_ParentWindow, obj, NqTAG_END)) d->tool = tool;
}

const NqATTRCLASS gadget_class = {gadget_attrs, nullptr, "ConstructionToolGadget", nullptr, make_tool, nullptr};

// Answers 1 when the class is in the list afterwards, newly added or not, and 0 when it is
// unregistered or no kind of construction tool. Adding A, B and A again leaves A, B. Tools windows
// that already exist gain no gadget from it.
void *add_tool_class(NqCLID clid)
{
    if (!NqClassFind(clid) || !NqClassIdIsOfKind(clid, NqCLID_CONSTRUCTIONTOOL)) return NqIntToWord(0);
    for (NqCLID c : shown_tools)
        if (c == clid) return NqIntToWord(1);
    shown_tools.push_back(clid);
    return NqIntToWord(1);
}

// The selection check on the layer's select list, then the apply.
void *apply(GadgetData *d)
{
    if (!d->tool) return NqIntToWord(0);
    // The tool, and below it the layer, are held to the end of the function, because the messages
    // sent here run the tool's own code.
    NqHeld held(d->tool);
    NqOBJ *list = NULL, *layer = live(&d->layer);
    NqHeld held_layer(layer);
    // Without a live layer the list stays NULL and the tool is still asked; the base tool accepts
    // that.
    if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    // A zero answer ends the apply here, before the tool has been told to change anything.
    if (!NqSendMsgA3(d->tool, NqTBM_CHECKSELECTION, NULL, NULL, list)) return NqIntToWord(0);
    // The gadget's layer may have been set anew since make_tool ran, so the current one goes along
    // with the message.
    return NqSendMsg(d->tool, NqTBM_APPLY, NqTBA_Layer, layer, NqTAG_END);
}

void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        // The class id travels in p3 and is handled before the attribute code sees the message.
        if (method == NqCTGCM_ADDTOOLCLASS) return add_tool_class((NqCLID)NqWordToInt(p3));
        if (method == NqRCM_FREECLASS) {
            // The list is static and would outlive the class; clearing it lets a later
            // registration start empty.
            shown_tools.clear();
            NqClassRegFree(&gadget_reg);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
    GadgetData *d = (GadgetData *)NqCL_IADDR(cl, obj);
    switch (method) {
    case NqCTGM_APPLY: return apply(d);
    case NqRM_DELETE:
        // The gadget owns the tool, and the tool's controls were made with the gadget as parent,
        // so the tool goes while the gadget still exists. The superclass comes last because d lies
        // inside the object.
        if (d->tool) NqObjectDelete(d->tool);
        d->tool = NULL;
        NqHoldDrop(&d->layer);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_COPY: return NULL; // a gadget shows its own tool
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- the tools window ----

struct WindowData {
    // Read once, when the gadgets are made; setting it later does not reach gadgets that already
    // exist.
    NqKEPTHOLD layer;
};

NqCLASSREG window_reg;
std::vector<NqCLID> gadget_classes; // in order

const NqTAGNAME window_attrs[] = {
    held_row<WindowData, &WindowData::layer>("Layer", NqTWA_Layer).hidden(),
    NqTAGNAME{},
};

// One gadget of each gadget class for each tool the construction tool gadget shows (any other
// gadget class: one gadget).
void make_gadgets(NqCLASS *cl, NqOBJ *obj, NqTAG *, int why)
{
    // Other notices, such as a later attribute change, must not add a second set of gadgets.
    if (why != NqACH_CREATE) return;
    NqOBJ *layer = live(&((WindowData *)NqCL_IADDR(cl, obj))->layer);
    for (NqCLID g : gadget_classes) {
        // A class can have been freed since it was added to the list, so it is looked up again.
        if (!NqClassFind(g)) continue;
        // With one plain gadget class, the construction tool gadget class and three shown tools,
        // the window gets 1 + 3 = 4 gadgets. With no shown tools the second class adds none.
        if (!NqClassIdIsOfKind(g, NqCLID_CONSTOOLGADGET)) {
            // The new gadget is not recorded here; NqWGA_Parent is its tie to the window.
            NqObjectCreate(g, NqWGA_Parent, obj, NqTAG_END);
            continue;
        }
        for (NqCLID t : shown_tools)
            NqObjectCreate(g, NqWGA_Parent, obj, NqCTGA_ToolClass, NqIntToWord((NqINT)t), NqCTGA_Layer, layer,
                           NqTAG_END);
    }
}

const NqATTRCLASS window_class = {window_attrs, nullptr, "ToolsWindow", nullptr, make_gadgets, nullptr};

void *window_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqTWCM_ADDGADGETCLASS) {
            const NqCLID g = (NqCLID)NqWordToInt(p3);
            // Unlike add_tool_class, this takes every registered class, since make_gadgets can
            // also create gadgets that show no tool. A repeated class answers 1 without a second
            // entry.
            if (!NqClassFind(g)) return NqIntToWord(0);
            for (NqCLID c : gadget_classes)
                if (c == g) return NqIntToWord(1);
            gadget_classes.push_back(g);
            return NqIntToWord(1);
        }
        if (method == NqRCM_FREECLASS) {
            gadget_classes.clear();
            NqClassRegFree(&window_reg);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    // Drops the hold and does not return: the deletion itself is left to the calls below.
    if (method == NqRM_DELETE && (NqOBJ *)cl != obj) NqHoldDrop(&((WindowData *)NqCL_IADDR(cl, obj))->layer);
    // Handled before NqAttrHandle, as in the tool base, so that the copy gets a hold of its own.
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &window_class);
        if (c) hold_again(&((WindowData *)NqCL_IADDR(cl, c))->layer);
        return c;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &window_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterConstructionToolClass(NqAPP *app)
{
    static const NqCLASSDEF base = {
        NqCLID_ROOT, NqCLID_TOOLBASE, toolbase_dispatch, (int)sizeof(ToolBaseData), "nqtoolbase", "nqia", NULL, 0, NULL,
        NULL};
    static const NqCLASSDEF tool = {
        NqCLID_TOOLBASE, NqCLID_CONSTRUCTIONTOOL, constool_dispatch, 0, "nqconstool", "nqia", NULL, 0, NULL, NULL};
    // The tool base comes first because the construction tool names it as its superclass; if it
    // fails, the second registration is not tried.
    return NqClassRegister(app, &base, &toolbase_reg) && NqClassRegister(app, &tool, &constool_reg);
}

int NqRegisterConstructionToolGadgetClass(NqAPP *app)
{
    // The tools are registered even where there are no windows, so they can be created and applied
    // without a gadget.
    if (!NqRegisterConstructionToolClass(app)) return 0;
    if (!NqClassFind(NqCLID_WINDOW)) return 1; // a host without windows shows no tools
    static const NqCLASSDEF gadget = {NqCLID_WINDOW,
                                      NqCLID_CONSTOOLGADGET,
                                      gadget_dispatch,
                                      (int)sizeof(GadgetData),
                                      "nqconstoolgad",
                                      "nqia",
                                      NULL,
                                      0,
                                      NULL,
                                      NULL};
    static const NqCLASSDEF window = {NqCLID_WINDOW,
                                      NqCLID_TOOLSWINDOW,
                                      window_dispatch,
                                      (int)sizeof(WindowData),
                                      "nqtoolswin",
                                      "nqia",
                                      NULL,
                                      0,
                                      NULL,
                                      NULL};
    return NqClassRegister(app, &gadget, &gadget_reg) && NqClassRegister(app, &window, &window_reg);
}

int NqConstructionToolClassCount(void) { return (int)shown_tools.size(); }

// An index outside the list answers 0: with two classes, 0 and 1 give ids, while -1 and 2 give 0.
NqCLID NqConstructionToolClassAt(int index)
{
    return index >= 0 && index < (int)shown_tools.size() ? shown_tools[(size_t)index] : 0;
}

int NqToolsWindowGadgetClassCount(void) { return (int)gadget_classes.size(); }

// The same range rule as NqConstructionToolClassAt, over the tools window's list.
NqCLID NqToolsWindowGadgetClassAt(int index)
{
    return index >= 0 && index < (int)gadget_classes.size() ? gadget_classes[(size_t)index] : 0;
}
