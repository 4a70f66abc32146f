// "CHRjsselect": a gadget that shows the property tree of a script variable or expression of
// the multibody library's script engine in the host's tree view; picking a node expands it and
// shows the expression that reaches it.
#include <stdio.h>
#include <string.h>

#include "chrono/chglobals.h"
#include "chrono/chjs.h"
#include "nqgad/nqtreeview.h"
#include "nqgad/nqvalgad.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqwidgetdroptool.h"
#include "nqwin/nqframe.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRchjavascript.h"
#include "plugins/objects/movira/CHjsNqD.h"

namespace {

using chrono::myattrnode;

struct JsSelectData {
    char variable[ChJSS_TEXTMAX + 1];
    char command[ChJSS_TEXTMAX + 1];
    NqOBJ *frame, *packer, *variable_entry, *tree, *command_entry;
    NqLIST nodes;
    int created;
};
static_assert(sizeof(JsSelectData) <= 680, "instance data of the selection gadget");

NqCLASSREG jsselect_reg;

JsSelectData *data_of(NqCLASS *cl, NqOBJ *obj) { return (JsSelectData *)NqCL_IADDR(cl, obj); }

constexpr const char *kHelpURL = "movira/reference.html";

void copy_text(char *dst, const char *src) { snprintf(dst, ChJSS_TEXTMAX + 1, "%s", src ? src : ""); }

void refresh_entries(NqOBJ *obj, JsSelectData *d)
{
    if (!NqSendMsgA3(obj, NqWGM_ISVISIBLE, NULL, NULL, NULL)) return;
    if (d->variable_entry) NqSetAttrs(d->variable_entry, NqGSA_String, d->variable, NqTAG_END);
    if (d->command_entry) NqSetAttrs(d->command_entry, NqGSA_String, d->command, NqTAG_END);
}

void announce(NqOBJ *obj, char *text) { NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(ChJSSM_CHANGED), NULL, text); }

void show_again(JsSelectData *d)
{
    if (d->tree) NqSetAttrs(d->tree, NqTVA_Nodes, &d->nodes, NqTAG_END);
}

void *edited(NqCLASS *cl, NqOBJ *obj)
{
    JsSelectData *d = data_of(cl, obj);
    const char *typed = NULL;
    if (d->variable_entry) NqGetAttrs(d->variable_entry, NqGSA_String, &typed, NqTAG_END);
    copy_text(d->variable, typed);
    copy_text(d->command, d->variable);
    chrono::ChJavascriptEngine *engine = chrono::GLOBAL_Vars ? chrono::GLOBAL_Vars->scripting_engine : nullptr;
    chrono::chjs_kill_nqdtree(&d->nodes);
    if (engine) {
        NqJsRealm *cx = engine->GetContext();
        NqJsFrame frame(cx);
        NqJsVal value;
        // A failed evaluation, or one that is no object, shows the global object.
        bool ok = d->variable[0] && NqJsEvaluate(cx, d->variable, strlen(d->variable), nullptr, 0, &value) &&
                  NqJsTypeOf(cx, value) == NqJS_OBJECT;
        if (!ok) value = engine->GetGlobal();
        chrono::ChList<chrono::chjs_propdata> props;
        chrono::chjs_obj_to_objtree(cx, value, &props, 1, 0);
        chrono::chjs_objtree_to_nqdtreeroot(cx, 0, &props, &d->nodes, nullptr, d->variable, " ");
    }
    show_again(d);
    refresh_entries(obj, d);
    announce(obj, d->variable);
    return NqIntToWord(1);
}

void *picked(NqCLASS *cl, NqOBJ *obj)
{
    JsSelectData *d = data_of(cl, obj);
    NqNODE *node = NULL;
    if (d->tree) NqGetAttrs(d->tree, NqTVA_PickedNode, &node, NqTAG_END);
    if (node) {
        auto *n = reinterpret_cast<myattrnode *>(node);
        char expr[chrono::CHJS_COMMAND_SIZE];
        if (chrono::chjs_command_from_nqtree(expr, n)) copy_text(d->command, expr);
        chrono::chjs_explore_nqnode(n, 1);
        show_again(d);
    }
    refresh_entries(obj, d);
    announce(obj, d->command);
    return NqIntToWord(1);
}

// The layout of the gadget is its packer's: these attributes are the packer's, read and set
// there.
template <NqINT TAG>
int packer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    JsSelectData *d = data_of(cl, obj);
    if (d->packer) NqGetAttrs(d->packer, TAG, v, NqTAG_END);
    return 1;
}
template <NqINT TAG>
int packer_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    JsSelectData *d = data_of(cl, obj);
    if (d->packer) NqSetAttrs(d->packer, TAG, NqIntToWord(*(const NqINT *)v), NqTAG_END);
    return 1;
}
template <NqINT TAG>
NqAttr packer_row(const char *name, NqTYPEID type = NqTID_INTEGER)
{
    return NqAccess(name, TAG, type, packer_get<TAG>, packer_set<TAG>).hidden();
}

// The frame moves with the gadget to another window, before the widget base has it.
int parent_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    JsSelectData *d = data_of(cl, obj);
    if (d->created && d->frame) NqSetAttrs(d->frame, NqWGA_Parent, given->value, NqTAG_END);
    return 1;
}

// The text shown is the frame's; the gadget's own texts are the variable and the command.
const NqTAGNAME jsselect_attrs[] = {
    NqField("Variable", ChJSSA_Variable, NqTID_STRING, NqIN(JsSelectData, variable)),
    NqField("Command", ChJSSA_Command, NqTID_STRING, NqIN(JsSelectData, command)),
    packer_row<NqWGA_Left>("Left"),
    packer_row<NqWGA_Top>("Top"),
    packer_row<NqWGA_Width>("Width"),
    packer_row<NqWGA_Height>("Height"),
    packer_row<NqWGA_MinWidth>("MinWidth"),
    packer_row<NqWGA_MinHeight>("MinHeight"),
    packer_row<NqWGA_AlignX>("AlignX"),
    packer_row<NqWGA_AlignY>("AlignY"),
    packer_row<NqWGA_Visible>("Visible", NqTID_BOOLEAN),
    NqListed("Text", NqGA_Text, NqTID_STRING).readonly().hidden(),
    NqFollowed("Parent", NqWGA_Parent, NqTID_OBJECT, parent_before).hidden(),
    NqTAGNAME{},
};

void build_parts(NqCLASS *cl, NqOBJ *o);
void *edited(NqCLASS *cl, NqOBJ *obj);

// A gadget whose parts were made shows its variable's tree; one without them is deleted.
void *made(NqCLASS *cl, NqOBJ *o)
{
    JsSelectData *d = data_of(cl, o);
    if (!d->command_entry) {
        NqObjectDelete(o);
        return NULL;
    }
    d->created = 1;
    edited(cl, o);
    refresh_entries(o, d);
    return o;
}

// Made visible, the gadget updates; new texts are shown in its entries.
void jsselect_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    bool refresh = false, update = false;
    for (const NqTAG *t = taken; t->ident != NqTAG_END; t++) {
        if (t->ident == ChJSSA_Variable || t->ident == ChJSSA_Command) refresh = true;
        if (t->ident == NqWGA_Visible && t->value) update = true;
    }
    if (update)
        NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
    else if (refresh)
        refresh_entries(obj, data_of(cl, obj));
}

const NqATTRCLASS jsselect_class = {jsselect_attrs, nullptr, "CHRjsselect", build_parts, jsselect_changed, nullptr};

void unmap(JsSelectData *d, NqOBJ *obj)
{
    if (d->variable_entry)
        NqSendMsg(d->variable_entry, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
                  NqIntToWord(ChJSSM_EDITED), NqTAG_END);
    if (d->tree)
        NqSendMsg(d->tree, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(ChJSSM_PICKED),
                  NqTAG_END);
}

void *destroy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    JsSelectData *d = data_of(cl, obj);
    if (d->tree) NqSetAttrs(d->tree, NqTVA_Nodes, NULL, NqTAG_END);
    chrono::chjs_kill_nqdtree(&d->nodes);
    unmap(d, obj);
    if (d->packer) NqSendMsgA3(d->packer, NqRM_UNREF, NULL, NULL, NULL);
    d->packer = NULL;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// The frame in the gadget's window, its packer, the variable entry, the tree and the command
// entry; without a window (reported) or when one of them cannot be made, none.
void build_parts(NqCLASS *cl, NqOBJ *o)
{
    JsSelectData *d = data_of(cl, o);
    NqOBJ *window = NULL;
    NqGetAttrs(o, NqWGA_Parent, &window, NqTAG_END);
    NqNewList(&d->nodes);
    if (!window) {
        NqErrPos("CHRjsselect", 266);
        Nq_Error("No window for gadget");
        return;
    }
    d->frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, window, NqFRA_Style, NqIntToWord(4), NqGA_Text,
                                       "JS object property tree", NqWGA_HelpURL, kHelpURL, NqTAG_END);
    d->packer = d->frame ? (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqPA_PackFlags,
                                                   NqIntToWord(7), NqPA_Anchor, NqIntToWord(8), NqGMA_Frame, d->frame,
                                                   NqTAG_END)
                         : NULL;
    if (d->packer)
        d->variable_entry = (NqOBJ *)NqObjectCreate(
            NqCLID_STRING, NqWGA_Parent, d->frame, NqGA_Text, "Variable:", NqGSA_String, "", NqGA_Help,
            "Name of a MOVIRA javascript object (ex: 'mybody') or expression (ex: 'GetSys()') whose property tree is "
            "wanted",
            NqTAG_END);
    if (d->variable_entry) {
        NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->variable_entry, NqPA_PackFlags, NqIntToWord(3), NqPA_Anchor,
                  NqIntToWord(9), NqTAG_END);
        d->tree = (NqOBJ *)NqObjectCreate(NqCLID_TREEVIEW, NqGA_Help, "property tree of javascript object", NqGA_Text,
                                          "..", NqTVA_Option9, NqIntToWord(0), NqWGA_Parent, d->frame,
                                          NqTVA_ChildOffset, NqIntToWord(32), NqTVA_Nodes, &d->nodes, NqTVA_StateOffset,
                                          NqIntToWord(184), NqGA_PopupMenu, NULL, NqTVA_Option14, NqIntToWord(0),
                                          NqWGA_HelpURL, kHelpURL, NqTAG_END);
    }
    if (d->tree) {
        NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->tree, NqPA_PackFlags, NqIntToWord(7), NqPA_Anchor,
                  NqIntToWord(9), NqTAG_END);
        d->command_entry = (NqOBJ *)NqObjectCreate(
            NqCLID_STRING, NqWGA_Parent, d->frame, NqGA_Text, "Command:", NqGSA_String, "", NqGSA_ReadOnly,
            NqIntToWord(1), NqGA_Help, "JScript command that you can use to retrieve the property selected in tree",
            NqTAG_END);
    }
    if (!d->command_entry) {
        if (d->tree) NqSetAttrs(d->tree, NqTVA_Nodes, NULL, NqTAG_END);
        if (d->packer) NqObjectDelete(d->packer); // its slaves go with it
        d->packer = NULL;
        d->variable_entry = d->tree = NULL;
        return;
    }
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->command_entry, NqPA_PackFlags, NqIntToWord(3), NqPA_Anchor,
              NqIntToWord(9), NqTAG_END);
    NqSendMsg(d->variable_entry, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(ChJSSM_EDITED),
              NqTAG_END);
    NqSendMsg(d->tree, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(ChJSSM_PICKED), NqTAG_END);
    NqSendMsgA3(d->packer, NqRM_REF, NULL, NULL, NULL);
    NqSendMsgA3(d->tree, NqWGM_REALIZE, NULL, NULL, NULL);
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &jsselect_class);
    if (!o) return NULL;
    return made(cl, o);
}

// A copy shows the original's variable in parts of its own, in the original's window.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &jsselect_class);
    if (!c) return NULL;
    JsSelectData *d = data_of(cl, c);
    d->frame = d->packer = d->variable_entry = d->tree = d->command_entry = NULL;
    d->created = 0;
    NqOBJ *window = NULL;
    NqGetAttrs(obj, NqWGA_Parent, &window, NqTAG_END);
    NqSetAttrs(c, NqWGA_Parent, window, NqTAG_END);
    build_parts(cl, c);
    if (d->variable_entry) NqSetAttrs(d->variable_entry, NqGSA_String, d->variable, NqTAG_END);
    return made(cl, c);
}

void *jsselect_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return create(cl, obj, p1, p2, p3);
    case NqRM_COPY: return copy(cl, obj, p1, p2, p3);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &jsselect_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&jsselect_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: return destroy(cl, obj, p1, p2, p3);
    case NqRM_UPDATE: refresh_entries(obj, data_of(cl, obj)); return NqIntToWord(1);
    case NqWGM_REFRESH:
        if (data_of(cl, obj)->packer) NqSendMsgA3(data_of(cl, obj)->packer, method, p1, p2, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case ChJSSM_PICKED: return picked(cl, obj);
    case ChJSSM_EDITED: return edited(cl, obj);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int ChrRegisterJsSelectClass(NqAPP *app)
{
    // The gadget is made of the host's frame, packer, string gadget and tree view.
    for (NqCLID needed : {NqCLID_GADGET, NqCLID_FRAME, NqCLID_PACKER, NqCLID_STRING, NqCLID_TREEVIEW})
        if (!NqClassFind(needed)) return 0;
    static const NqCLASSDEF def = {
        NqCLID_GADGET, ChCLID_JSSELECT, jsselect_dispatch, 680, "CHRjsselect", "movira", NULL, 0, NULL, NULL};
    return NqClassRegister(app, &def, &jsselect_reg);
}

namespace {

// "CHRjsselectdr": the drop tool that puts a selection gadget into user-built windows. It shows a
// toggle button in the drop-tool palette; dragging the button carries a drop message that makes
// a new gadget through this tool.
struct JsSelectDropData {
    NqKEPTHOLD button; // the palette button, held: the palette may delete it before the tool
};
static_assert(sizeof(JsSelectDropData) <= 8, "instance data of the drop tool");

NqCLASSREG jsselectdr_reg;

constexpr int kIconSize = 24;

// The palette icon, 24 x 24 at depth 8: a small tree of three levels.
struct IconBits {
    unsigned char px[kIconSize * kIconSize];
};
constexpr IconBits make_icon()
{
    IconBits bits{};
    auto box = [&bits](int x0, int y0, int x1, int y1, unsigned char v) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) bits.px[y * kIconSize + x] = v;
    };
    box(2, 2, 9, 5, 255);   // root
    box(5, 6, 5, 19, 128);  // trunk
    box(6, 11, 9, 11, 128); // branches
    box(6, 18, 9, 18, 128);
    box(10, 9, 19, 13, 255); // children
    box(10, 16, 19, 20, 255);
    return bits;
}
constexpr IconBits ch_dr_jselect_bits = make_icon();

JsSelectDropData *drop_data(NqCLASS *cl, NqOBJ *obj) { return (JsSelectDropData *)NqCL_IADDR(cl, obj); }

const NqATTRCLASS *drop_table();

void *drop_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, drop_table());
    if (!o) return NULL;
    NqOBJ *window = (NqOBJ *)NqTagVal((NqTAG *)p3, NqDROPTOOLA_Window, NULL);
    // A tool not placed in a palette (no window) shows no button.
    if (!window) return o;
    NqOBJ *icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, (void *)ch_dr_jselect_bits.px, NqICONA_Width,
                                          NqIntToWord(kIconSize), NqICONA_Height, NqIntToWord(kIconSize), NqICONA_Depth,
                                          NqIntToWord(8), NqTAG_END);
    NqOBJ *button = NULL;
    if (icon) {
        NqSendMsgA(icon, NqRM_REF, NULL); // held while the button is made; the button holds it then
        button = (NqOBJ *)NqObjectCreate(
            NqCLID_BUTTON, NqWGA_Parent, window, NqGA_Icon, icon, NqGA_Text, "Javascript tree", NqGA_Toggle,
            NqIntToWord(1), NqGA_ToolTip, "Tree view which shows the properties of Movira Javascript variables",
            NqWGA_DragSourceObj, o, NqWGA_DragSourceMth, NqIntToWord(NqDROPTOOLM_DRAG), NqTAG_END);
        NqSendMsgA(icon, NqRM_UNREF, NULL);
    }
    if (!button) {
        NqObjectDelete(o);
        return NULL;
    }
    NqHoldKeep(&drop_data(cl, o)->button, button);
    return o;
}

void *drop_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    JsSelectDropData *d = drop_data(cl, obj);
    // The button names this tool as its drag source: it goes with the tool.
    if (NqOBJ *button = (NqOBJ *)NqHoldLive(&d->button)) NqObjectDelete(button);
    NqHoldDrop(&d->button);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

int button_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = (NqOBJ *)NqHoldLive(&drop_data(cl, obj)->button);
    return 1;
}

// The tool's own palette button; the rest is the drop tool base's.
const NqTAGNAME drop_attrs[] = {
    NqAccess("Button", NqDROPTOOLA_Button, NqTID_OBJECT, button_get, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS drop_class = {drop_attrs, nullptr, "CHRjsselectdr", nullptr, nullptr, nullptr};

// A drag carries a message naming the gadget class and this tool as its maker.
void *drop_drag(NqOBJ *obj)
{
    return NqObjectCreate(NqCLID_DROPMESSAGE, NqDRPMSGA_DropObject, NULL, NqDRPMSGA_DropClid,
                          NqIntToWord(ChCLID_JSSELECT), NqDRPMSGA_CreatorObject, obj, NqDRPMSGA_CreateMethod,
                          NqIntToWord(NqDROPTOOLM_CREATEDROPOBJECT), NqTAG_END);
}

// The dropped gadget, named uniquely by the drop-tool base ("CHRjsselect_<number>").
void *drop_make_gadget(void *clid, void *parent)
{
    char name[264];
    if (!NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_CREATEUNIQUENAME, clid, NULL, name)) return NULL;
    return NqObjectCreate(ChCLID_JSSELECT, NqRA_Name, name, NqWGA_Parent, parent, NqGA_Text, "Javascript properties",
                          NqGA_ToolTip, "Tree of javascript properties", NqTAG_END);
}

const NqATTRCLASS *drop_table() { return &drop_class; }

void *jsselectdr_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return drop_create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) {
        // The palette button is the original's: a copy holds none.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &drop_class);
        if (c) drop_data(cl, c)->button = NqKEPTHOLD{};
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &drop_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&jsselectdr_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: return drop_delete(cl, obj, p1, p2, p3);
    case NqDROPTOOLM_DRAG: return drop_drag(obj);
    case NqDROPTOOLM_CREATEDROPOBJECT: return drop_make_gadget(p1, p2);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int ChrRegisterJsSelectDropToolClass(NqAPP *app)
{
    static bool done = false;
    if (done && NqClassFind(ChCLID_JSSELECTDR)) return 1;
    if (!NqRegisterWidgetDropToolClass(app) || !ChrRegisterJsSelectClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_Description, (void *)"Javascript tree"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WIDGETDROPTOOL,
                                   ChCLID_JSSELECTDR,
                                   jsselectdr_dispatch,
                                   sizeof(JsSelectDropData),
                                   "CHRjsselectdr",
                                   "movira",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    if (!NqClassRegister(app, &def, &jsselectdr_reg)) return 0;
    // Shown in the palette's generic group 0 (installed here when no one did before, under the
    // drop tool's own text for it); the drop tool saves and loads the gadgets it makes.
    NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLTOOLGROUP, NqIntToWord(0), NULL,
                     NqSendClassMsgA3(NqCLID_DROPTOOL, NqRCM_GETSTR, NULL, NULL, NqIntToWord(1)));
    NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLTOOLCLASS, NqIntToWord(0), NULL,
                     NqIntToWord(ChCLID_JSSELECTDR));
    NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLIO, NqIntToWord(ChCLID_JSSELECT), NULL,
                     NqIntToWord(ChCLID_JSSELECTDR));
    done = true;
    return 1;
}
