// The soften-selection tool (2737, "nqsoftsel") and the primitive layer's extension method
// "nqprimm_softenselection" it runs: every selected point's weight becomes the mean of its own
// and its neighbours' weights, then every selected edge or face takes the mean of its vertices'
// new weights. One run is one undo step.
#include <stdio.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqprimhandles.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/tools/selpainter/nqselpainter.h"

namespace {

enum { T_SOFTEN, T_TIP, T_COUNT };

NqLOCALE locale[T_COUNT] = {
    {(char *)"Soften", (char *)"Soften", 0},
    {(char *)"SoftenSelection", (char *)"Soften Handle Selection", 0},
};

const char *const softsel_xpm[] = {
    "24 24 5 1",
    ". c none",
    "X c #B90000",
    "o c #0E0E0E",
    "O c red",
    "+ c #FF2525",
    "........................",
    "........................",
    "..........oooo..........",
    "........oo++++oo........",
    ".......o++OOOO++o.......",
    "......o+OOXXXXOO+o......",
    ".....o+OXXXXXXXXO+o.....",
    ".....o+OXXXXXXXXO+o.....",
    "....o+OXXXXXXXXXXO+o....",
    "....o+OXXXXXXXXXXO+o....",
    "....o+OXXXXXXXXXXO+o....",
    "....o+OXXXXXXXXXXO+o....",
    "....o+OXXXXXXXXXXO+o....",
    "....o+OXXXXXXXXXXO+o....",
    ".....o+OXXXXXXXXO+o.....",
    ".....o+OXXXXXXXXO+o.....",
    "......o+OOXXXXOO+o......",
    ".......o++OOOO++o.......",
    "........oo++++oo........",
    "..........oooo..........",
    "........................",
    "........................",
    "........................",
    "........................",
};
const void *const softsel_icon[] = {"nqselpainter/softsel", softsel_xpm};

constexpr int kNameSize = 81, kFullNameSize = 256;

NqCLASSREG tool_reg;
NqOBJ *class_icon = nullptr;

struct ToolData {
    NqOBJ *prims; // the primitive layer of the tool's layer, watched (a dependent of it)
    NqOBJ *layer;
};

ToolData *tdata(NqCLASS *cl, NqOBJ *obj) { return (ToolData *)NqCL_IADDR(cl, obj); }

const char *text(int n) { return NqClassRegText(&tool_reg, n); }

// ---- the softening ----

struct Softener {
    NqBOOL softened;
    NqOBJ *connectobj;
    void *connectdata;
    int currentindex;
    int connected;
    int count;
    int *sel;
    int average;
    NqINT IndexAttr;
};

int weight_of(NqOBJ *obj, NqINT index, NqINT type)
{
    return (int)NqWordToInt(NqSendMsgA3(obj, NqPRIMM_HANDLESELECTED, NqIntToWord(index), NULL, NqIntToWord(type)));
}

int sum_connected(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    s->sel[s->currentindex] += weight_of(obj, index, type);
    s->connected++;
    return 1;
}

int softenpoint(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    if (type != NqH_POINT || index < 0 || index >= s->count) return 1;
    const int w = weight_of(obj, index, type);
    s->sel[index] = w;
    if (!w) return 1;
    s->connected = 1;
    s->currentindex = index;
    NqSendMsg(obj, NqPRIMM_ENUMHANDLES, NqRA_Hook, (void *)&sum_connected, NqRA_HookData, s, NqPRIMA_PointSpace,
              NqIntToWord(NqSPACE_OBJECT), NqPRIMA_Connected, NqIntToWord(index), NqPRIMA_ConnectData, s->connectdata,
              NqTAG_END);
    s->sel[index] /= s->connected;
    if (!s->sel[index]) s->sel[index] = 1; // a selected point stays selected
    return 1;
}

int sum_vertex(void *data, NqOBJ *, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    if (type != NqH_POINT || index < 0 || index >= s->count) return 1;
    s->average += s->sel[index];
    s->connected++;
    return 1;
}

int averagefromvertices(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    const int prev = weight_of(obj, index, type);
    if (!prev) return 1;
    s->connected = 0;
    s->average = 0;
    NqSendMsg(obj, NqPRIMM_ENUMHANDLES, NqRA_Hook, (void *)&sum_vertex, NqRA_HookData, s, NqPRIMA_PointSpace,
              NqIntToWord(NqSPACE_OBJECT), s->IndexAttr, NqIntToWord(index), NqTAG_END);
    if (s->connected > 0) s->average /= s->connected;
    if (s->average == prev) return 1;
    if (s->average)
        NqSendMsgA3(obj, NqPRIMM_SELECTHANDLE, NqIntToWord(index), NqIntToWord(s->average), NqIntToWord(type));
    else
        NqSendMsgA3(obj, NqPRIMM_UNSELECTHANDLE, NqIntToWord(index), NULL, NqIntToWord(type));
    s->softened = 1;
    return 1;
}

int set_new_selection(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    if (type != NqH_POINT || index < 0 || index >= s->count) return 1;
    if (s->sel[index])
        NqSendMsgA3(obj, NqPRIMM_SELECTHANDLE, NqIntToWord(index), NqIntToWord(s->sel[index]), NqIntToWord(type));
    else
        NqSendMsgA3(obj, NqPRIMM_UNSELECTHANDLE, NqIntToWord(index), NULL, NqIntToWord(type));
    s->softened = 1;
    return 1;
}

int soften_selection(NqOBJ *prim, Softener *s)
{
    if (!NqSendMsgA3(prim, NqPRIMM_EDITING, NULL, NULL, NULL)) return 1;
    NqINT edges = 0, faces = 0;
    NqGetAttrs(prim, NqPRIMA_EdgeSelection, &edges, NqPRIMA_FaceSelection, &faces, NqTAG_END);
    s->connectdata = NqSendMsgA3(prim, NqPRIMM_BEGINFINDCONNECTED, NULL, NULL, NULL);
    if (s->connectdata) {
        s->connectobj = prim;
        NqSendMsgA(prim, NqRM_REF, NULL);
    }
    s->softened = 0;
    NqINT count = 0;
    NqGetAttrs(prim, NqPRIMA_PointCount, &count, NqTAG_END);
    s->count = count > 0 ? count : 0;
    s->sel = (int *)NqAllocMem((size_t)(s->count ? s->count : 1) * sizeof(int), NqMEMF_CLEAR);
    int result = s->sel ? 1 : 0;
    if (s->sel) {
        NqSendMsg(prim, NqPRIMM_ENUMSELECTHANDLESRECURSIVE, NqRA_Hook, (void *)&softenpoint, NqRA_HookData, s,
                  NqPRIMA_PointSpace, NqIntToWord(NqSPACE_OBJECT), NqTAG_END);
        NqINT pass = 0;
        if (edges) {
            s->IndexAttr = NqPRIMA_EdgeIndex;
            pass = NqPRIMM_ENUMEDGESRECURSIVE;
        } else if (faces) {
            s->IndexAttr = NqPRIMA_FaceIndex;
            pass = NqPRIMM_ENUMFACESRECURSIVE;
        }
        if (pass)
            NqSendMsg(prim, pass, NqRA_Hook, (void *)&averagefromvertices, NqRA_HookData, s, NqPRIMA_PointSpace,
                      NqIntToWord(NqSPACE_OBJECT), NqTAG_END);
        NqSendMsg(prim, NqPRIMM_ENUMSELECTHANDLESRECURSIVE, NqRA_Hook, (void *)&set_new_selection, NqRA_HookData, s,
                  NqPRIMA_PointSpace, NqIntToWord(NqSPACE_OBJECT), NqTAG_END);
    }
    if (s->connectobj) {
        NqSendMsgA3(s->connectobj, NqPRIMM_ENDFINDCONNECTED, NULL, NULL, s->connectdata);
        NqSendMsgA(s->connectobj, NqRM_UNREF, NULL);
    }
    s->connectobj = nullptr;
    s->connectdata = nullptr;
    if (s->sel) NqFreeMem(s->sel, (size_t)(s->count ? s->count : 1) * sizeof(int));
    s->sel = nullptr;
    if (s->softened) NqSendMsgA3(prim, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMM_SELECTHANDLE));
    return result;
}

void *nqsoftenselection(NqOBJ *layer, void *, void *, void *)
{
    Softener soft = {};
    NqOBJ *list = nullptr;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    if (list) {
        // The objects are held while they are softened: an object's pass may take another away.
        std::vector<NqOBJ *> objects;
        NqLIST *entries = nullptr;
        NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
        for (NqNODE *n = entries ? entries->head : nullptr; n && n->next; n = n->next)
            if (NqOBJ *o = ((NqSELECTED *)n)->object) objects.push_back(o);
        for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_REF, NULL);
        for (NqOBJ *o : objects)
            if (!NqObjectIsDeleted(o)) soften_selection(o, &soft);
        for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    }
    NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    NqSendMsg(layer, NqMM_CHANGED, NqOLAYM_SELECTOBJ, NULL, NqTAG_END);
    return NqIntToWord(1);
}

// ---- the tool ----

NqOBJ *get_class_icon()
{
    if (!class_icon) {
        class_icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, softsel_icon, NqICONA_Width, NqIntToWord(24),
                                             NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8),
                                             NqICONA_Format, NqIntToWord(NqICONF_XPM), NqTAG_END);
        if (class_icon) NqSendMsgA(class_icon, NqRM_REF, NULL);
    }
    return class_icon;
}

void release_icon()
{
    NqOBJ *icon = class_icon;
    class_icon = nullptr;
    if (icon) NqSendMsgA(icon, NqRM_UNREF, NULL);
}

// The tool watches `prims` (NULL: nothing); the primitive layer watched before is left.
void watch(NqOBJ *tool, ToolData *d, NqOBJ *prims)
{
    if (d->prims == prims) return;
    // The primitive layer is not held: one deleted before the tool is not reached any more.
    if (d->prims && NqObjectIsLive(d->prims)) NqSendMsgA3(d->prims, NqMM_REMOVEDEPENDENT, NULL, NULL, tool);
    d->prims = prims;
    if (prims) NqSendMsgA3(prims, NqMM_ADDDEPENDENT, NULL, NULL, tool);
}

void *update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3);

void *tool_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    ToolData *d = tdata(cl, obj);
    void *result = NULL;
    NqTAG *walk = tags, *t;
    while (tags && (t = NqTagNext(&walk)) != NULL) {
        if (t->ident == NqTOOLA_Layer && (NqOBJ *)t->value != d->layer) {
            d->layer = (NqOBJ *)t->value;
            NqOBJ *prims = nullptr;
            if (d->layer) NqGetAttrs(d->layer, NqLAYA_Prims, &prims, NqTAG_END);
            watch(obj, d, prims);
            // The tool base keeps the layer too, so that its queries (CANDRAG) see it.
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            NqDoSuperA(cl, obj, NqRM_SET, one);
            if (!creating) update(cl, obj, NULL, NULL, NULL); // the button follows the new layer
            result = t;
            continue;
        }
        if (creating) continue;
        NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (!NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
    }
    return result;
}

void *tool_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *walk = tags, *t;
    while (tags && (t = NqTagNext(&walk)) != NULL) {
        if (t->ident == NqRA_Icon) {
            if (t->value) *(NqOBJ **)t->value = get_class_icon();
        } else if (t->ident == NqTOOLA_Interactor && (NqOBJ *)cl != obj) {
            if (t->value) *(NqINT *)t->value = 0;
        } else {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (!NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
        }
    }
    return result;
}

// The button is usable while the primitive layer edits points and an object is selected.
void *update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    const NqINT tag = NqWordToInt(p3);
    if (tag != 0 && tag != NqOLAYM_SELECTOBJ) return obj;
    ToolData *d = tdata(cl, obj);
    NqINT count = 0;
    if (d->prims) {
        NqSendMsgA3(d->prims, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
        if (NqSendMsgA3(d->prims, NqPLAYM_EDITING, NULL, NULL, NULL)) {
            NqOBJ *list = nullptr;
            NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
            if (list) NqGetAttrs(list, NqSLIA_Count, &count, NqTAG_END);
        }
        NqSendMsgA3(d->prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    NqSetAttrs(obj, NqGA_Disabled, NqIntToWord(count == 0), NqTAG_END);
    return obj;
}

// One press of the button: lock, soften, release, each recorded on "NqCurrentPrims".
void *run(ToolData *d)
{
    NqOBJ *macros = tool_reg.app ? NqAppMacros(tool_reg.app) : NULL;
    if (!d->prims || !macros) return NULL;
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->prims, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_LOCKEXCLUSIVE), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType,
              NqIntToWord(NqMCTP_INT), NqTAG_END);
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->prims, NqMCT_ExecEMth,
              NqPRIMEM_SOFTENSELECTION, NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT),
              NqTAG_END);
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->prims, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_RELEASE), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT),
              NqTAG_END);
    return NULL;
}

void *drag(NqOBJ *obj, ToolData *d, void *message)
{
    if (!NqSendMsgA3(obj, NqTOOLM_CANDRAG, NULL, NULL, message) || !d->prims) return NULL;
    NqOBJ *macros = NqAppMacros(tool_reg.app);
    if (!macros) return NULL;
    char name[kNameSize], full[kFullNameSize];
    snprintf(name, sizeof name, "%s", text(T_SOFTEN));
    snprintf(full, sizeof full, "%s ", name);
    if (!NqSendMsgA3(macros, NqMCM_FINDNAMEDMACRO, NULL, NULL, full)) {
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecMth,
                  NqIntToWord(NqOLAYM_LOCKEXCLUSIVE), NqTAG_END);
        NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecEMth, NqPRIMEM_SOFTENSELECTION,
                  NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
        NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecMth,
                  NqIntToWord(NqOLAYM_RELEASE), NqTAG_END);
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, full, NqTAG_END);
    }
    return NqObjectCreate(NqCLID_MACRO, NqRA_Name, full, NqMACROA_Label, name, NqTAG_END);
}

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *icon = nullptr;
    NqGetAttrs((NqOBJ *)cl, NqRA_Icon, &icon, NqTAG_END);
    if (!icon) return NULL;
    NqTAG tags[] = {{NqGA_Icon, icon},
                    {NqGA_Text, (void *)text(T_SOFTEN)},
                    {NqGA_Toggle, NqIntToWord(0)},
                    {NqGA_ToolTip, (void *)text(T_TIP)},
                    {NqWGA_HelpURL, (void *)"tools/miscellaneous/SoftenSelection"},
                    {NqTAG_MORE, p3},
                    {NqTAG_END, NULL}};
    NqOBJ *tool = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!tool) return NULL;
    NqTAG drag_tags[] = {
        {NqWGA_DragSourceMth, NqIntToWord(NqTOOLM_DRAG)}, {NqWGA_DragSourceObj, tool}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, tool, NqRM_SET, NULL, NULL, drag_tags);
    tool_set(cl, tool, (NqTAG *)p3, true);
    NqSendMsg(tool, NqWGM_MAPCHANGES, NqWGA_MapToObj, tool, NqWGA_MapToMethod, NqIntToWord(NqTOOLM_ACTION), NqTAG_END);
    update(cl, tool, NULL, NULL, NULL); // the button's first state
    return tool;
}

void *tool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRM_GET: return tool_get(cl, obj, (NqTAG *)p3);
        case NqRCM_FREECLASS:
            release_icon();
            NqClassRegFree(&tool_reg);
            return NULL;
        case NqRCM_FREECACHE: release_icon(); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    ToolData *d = tdata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        // A deleted tool leaves no dependent behind on the primitive layer.
        watch(obj, d, nullptr);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return tool_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return tool_get(cl, obj, (NqTAG *)p3);
    case NqRM_UPDATE: return update(cl, obj, p1, p2, p3);
    case NqRM_UNREF:
        if (p3 && (NqOBJ *)p3 == d->prims) d->prims = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTOOLM_ACTION:
        // Only the release acts: a click is one run.
        if (NqWordToInt(p1) == NqOGM_GADGETUP) run(d);
        return obj;
    case NqTOOLM_DRAG: return drag(obj, d, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSoftenSelectionToolClass(NqAPP *app)
{
    if (tool_reg.cl && NqClassFind(NqCLID_SOFTENSELECTIONTOOL) == tool_reg.cl) return 1;
    if (!NqRegisterToolClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_TOOL,   NqCLID_SOFTENSELECTIONTOOL,
                                   tool_dispatch, (int)sizeof(ToolData),
                                   "nqsoftsel",   "nqselpainter",
                                   locale,        T_COUNT,
                                   NULL,          NULL};
    if (!NqClassRegister(app, &def, &tool_reg)) return 0;
    NqSetClassAttrs(NqCLID_SOFTENSELECTIONTOOL, NqRCA_Description, text(T_SOFTEN), NqTAG_END);
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_MEASURINGGROUP), NULL,
                     NqIntToWord(NqCLID_SOFTENSELECTIONTOOL));
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)NqPRIMEM_SOFTENSELECTION, nqsoftenselection);
    return 1;
}
