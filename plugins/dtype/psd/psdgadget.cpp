// The PSD settings gadget ("psdgd", 2247, a data-type gadget 554): the layer list of the PSD
// output it shows, with a pop-up menu to add, rename, move and delete layers, a check box for
// the alpha channel and two radio buttons for the bit depth. The list is the output's own and is
// edited in place; "Background", the layer every output starts with, stays at the bottom.
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "nqdtype/nqdtypegadget.h"
#include "nqdtype/nqoutput.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqrenamelv.h"
#include "nqgad/nqvalgad.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqmenuhook.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/dtype/nqoptgadgets.h"
#include "plugins/dtype/psd/nqpsdfmt.h"

namespace {

NqCLASSREG gadget_reg;

enum Text {
    STR_PHOTOSHOP,
    STR_ALPHACHANNEL,
    STR_ALPHACHANNEL_TOOLTIP,
    STR_MODE1,
    STR_MODE1_TOOLTIP,
    STR_MODE2,
    STR_MODE2_TOOLTIP,
    STR_LAYERS,
    STR_LAYERS_TOOLTIP,
    STR_LAYERNAME,
};
NqLOCALE texts[] = {
    {(char *)"Photoshop", (char *)"Photoshop", 0},
    {(char *)"AlphaChannel", (char *)"Alpha Channel", 0},
    {(char *)"AlphaChannelTip", (char *)"Check if the image contains an alpha channel", 0},
    {(char *)"Mode1", (char *)"8 Bits/Channel", 0},
    {(char *)"Mode1Tip", (char *)"8 bit color resolution", 0},
    {(char *)"Mode2", (char *)"16 Bits/Channel", 0},
    {(char *)"Mode2Tip", (char *)"16 bit color resolution", 0},
    {(char *)"Layers", (char *)"Layers", 0},
    {(char *)"LayersToolTip", (char *)"RMB to add or delete layers, double click to rename", 0},
    {(char *)"Layer", (char *)"Layer", 0},
};
constexpr int kTexts = int(sizeof texts / sizeof texts[0]);
static_assert(kTexts == STR_LAYERNAME + 1, "the gadget's catalogue");
const char *text(Text t) { return NqClassRegText(&gadget_reg, t); }
// The radio buttons keep their tips and labels as given: the catalogue's, set at registration.
const char *mode_tips[3], *mode_labels[3];

// The layer menu's item ids.
enum Item { ID_NEW = 1000, ID_RENAME, ID_MOVE, ID_TOP, ID_UP, ID_DOWN, ID_DELETE };

struct GadgetData {
    NqOBJ *window;
    NqKEPTHOLD frame, layer_packer, layerList, layerMenu, alpha, mode; // held from creation to deletion
    NqKEPTHOLD model;                                                  // the output followed
    NqNODE *current;                                                   // the layer chosen in the list
    NqOBJ *packer;
    NqOBJ *obj;
    NqINT undo_active;
};

GadgetData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<GadgetData *>(NqCL_IADDR(cl, obj)); }

NqOBJ *live(NqKEPTHOLD &h) { return (NqOBJ *)NqHoldLive(&h); }

// ---- the output shown and its layers ----

NqOBJ *shown(GadgetData *d) { return shownModel(d->obj, &d->model, NqCLID_PHOTOSHOPOUTPUT); }

NqLIST *layers_of(NqOBJ *model)
{
    NqLIST *list = nullptr;
    if (model) NqGetAttrs(model, PHOTOSHOPOUTPUT_LayerList, &list, NqTAG_END);
    return list;
}

int position_of(NqLIST *list, NqNODE *node)
{
    int i = 0;
    if (list && node)
        for (NqNODE *n = list->head; n->next; n = n->next, ++i)
            if (n == node) return i;
    return -1;
}

bool editable(NqNODE *layer)
{
    NqINT e = 0;
    if (layer) NqGetAttrs((NqOBJ *)layer, PHOTOSHOPOUTPUT_LayerEditable, &e, NqTAG_END);
    return e == 1;
}

// The chosen layer while it is still one of the shown output's layers; NULL otherwise (the
// output replaced its list, or another output is shown).
NqNODE *current_layer(GadgetData *d)
{
    NqLIST *list = layers_of(shown(d));
    if (!list || !d->current || !NqIsInList(list, d->current)) d->current = nullptr;
    return d->current;
}

// The layer the list view has selected becomes the current one; without a selection the current
// one stays.
void take_selection(GadgetData *d)
{
    NqNODE *selected = nullptr;
    if (NqOBJ *view = live(d->layerList)) NqGetAttrs(view, NqGLVA_SelectedNode, &selected, NqTAG_END);
    if (selected) d->current = selected;
}

void ghost(GadgetData *d, std::initializer_list<int> ids, bool on)
{
    NqOBJ *menu = live(d->layerMenu);
    if (!menu) return;
    for (int id : ids) NqSendMsgA3(menu, NqMENUM_GHOSTBYID, NqIntToWord(id), nullptr, NqIntToWord(on ? 1 : 0));
}

// Rename, Move and Delete are offered for a layer the user made; Move only with a third layer.
void menu_state(GadgetData *d)
{
    ghost(d, {ID_RENAME, ID_MOVE, ID_DELETE}, false);
    take_selection(d);
    NqNODE *layer = current_layer(d);
    if (!layer) return;
    if (!editable(layer))
        ghost(d, {ID_RENAME, ID_MOVE, ID_DELETE}, true);
    else if (NqNodeCount(layers_of(shown(d))) < 3)
        ghost(d, {ID_MOVE}, true);
}

// The list view shows the output's layers (none while no output is shown).
void show_layers(GadgetData *d, NqOBJ *model)
{
    if (NqOBJ *view = live(d->layerList)) NqSetAttrs(view, NqGLVA_List, layers_of(model), NqTAG_END);
}

void refresh(GadgetData *d, NqOBJ *model)
{
    NqSendMsgA3(d->obj, NqRM_UPDATE, nullptr, nullptr, nullptr);
    if (model) NqSendMsgA3(model, NqRM_UPDATE, nullptr, nullptr, nullptr);
}

// ---- the layer menu ----

// The gadget whose list view the menu belongs to; NULL once the gadget is gone.
GadgetData *menu_owner(NqOBJ *view)
{
    GadgetData *d = nullptr;
    if (view) NqGetAttrs(view, NqWGA_UserData, &d, NqTAG_END);
    return d;
}

int NewLayer(NqOBJ *view, NqNewMenu *, int, int, void *)
{
    GadgetData *d = menu_owner(view);
    NqOBJ *model = d ? shown(d) : nullptr;
    NqLIST *list = layers_of(model);
    if (!list) return 1;
    take_selection(d);
    char name[64];
    for (int n = 0;; ++n) {
        snprintf(name, sizeof name, "%s%02d", text(STR_LAYERNAME), n);
        if (!NqSendMsgA3(model, NqOUTPM_QUERYCHANNEL, nullptr, nullptr, name)) break;
    }
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqRA_Name, name, PHOTOSHOPOUTPUT_LayerEditable,
                                           NqIntToWord(1), NqTAG_END);
    if (!layer) return 1;
    NqSendMsgA3(layer, NqRM_ADDHEAD, nullptr, nullptr, list);
    refresh(d, model);
    return 1;
}

int RenameLayer(NqOBJ *view, NqNewMenu *, int, int, void *)
{
    GadgetData *d = menu_owner(view);
    if (!d || !editable(current_layer(d))) return 1;
    NqSendMsgA3(view, NqRLVM_EDITNAME, nullptr, nullptr, nullptr);
    refresh(d, shown(d));
    return 1;
}

// The current layer moved to position `to` of its list (0 the head).
void move_layer(GadgetData *d, NqNODE *layer, int to)
{
    NqLIST *list = layers_of(shown(d));
    if (!list || !layer || to < 0) return;
    NqRemove(layer);
    NqNODE *pred = nullptr; // the node before position `to`, NULL for the head
    for (NqNODE *n = list->head; n->next && to > 0; n = n->next, --to) pred = n;
    NqInsert(list, layer, pred);
    NqSendMsgA3(d->obj, NqRM_UPDATE, nullptr, nullptr, nullptr);
}

// The three moves: "Top", "Up" and "Down"; "Down" stops above the bottom layer.
template <int Step>
int MoveLayer(NqOBJ *view, NqNewMenu *, int, int, void *)
{
    GadgetData *d = menu_owner(view);
    if (!d) return 1;
    take_selection(d);
    NqNODE *layer = current_layer(d);
    const int at = position_of(layers_of(shown(d)), layer);
    if (!layer || !editable(layer)) return 1;
    if (Step == 0 && at > 0) move_layer(d, layer, 0);
    if (Step < 0 && at >= 1) move_layer(d, layer, at - 1);
    if (Step > 0 && at < NqNodeCount(layers_of(shown(d))) - 2) move_layer(d, layer, at + 1);
    return 1;
}

int RemoveLayer(NqOBJ *view, NqNewMenu *, int, int, void *)
{
    GadgetData *d = menu_owner(view);
    if (!d) return 1;
    take_selection(d);
    NqNODE *layer = current_layer(d);
    if (!layer || !editable(layer)) return 1;
    d->current = nullptr;
    NqOBJ *model = shown(d);
    NqSendMsgA3((NqOBJ *)layer, NqRM_REMOVE, nullptr, nullptr, nullptr);
    NqObjectDelete((NqOBJ *)layer);
    refresh(d, model);
    return 1;
}

NqNewMenu LayerMenu[] = {
    {NqNM_ITEM, (char *)"New", nullptr, 0, 0, (void *)NewLayer, 0, nullptr, nullptr, ID_NEW},
    {NqNM_ITEM, (char *)"Rename", nullptr, 0, 0, (void *)RenameLayer, 0, nullptr, nullptr, ID_RENAME},
    {NqNM_ITEM, (char *)"Move", nullptr, 0, 0, nullptr, 0, nullptr, nullptr, ID_MOVE},
    {NqNM_SUB, (char *)"Top", nullptr, 0, 0, (void *)MoveLayer<0>, 0, nullptr, nullptr, ID_TOP},
    {NqNM_SUB, (char *)"Up", nullptr, 0, 0, (void *)MoveLayer<-1>, 0, nullptr, nullptr, ID_UP},
    {NqNM_SUB, (char *)"Down", nullptr, 0, 0, (void *)MoveLayer<1>, 0, nullptr, nullptr, ID_DOWN},
    {NqNM_ITEM, (char *)"Delete", nullptr, 0, 0, (void *)RemoveLayer, 0, nullptr, nullptr, ID_DELETE},
    {NqNM_END, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, nullptr, 0},
};

// ---- attributes ----

int model_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    return leaveModel(obj, &Data(cl, obj)->model, NqCLID_PHOTOSHOPOUTPUT, (NqOBJ *)given->value) ? 1 : 0;
}

// After the superclass took them: a new model is followed (its layers shown at the next
// refresh, none meanwhile), a new parent goes to the panel's widgets.
void gadget_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    GadgetData *d = Data(cl, obj);
    if (const NqTAG *m = NqTagFind(NqWGA_Model, taken)) {
        takeModel(obj, &d->model, NqCLID_PHOTOSHOPOUTPUT, (NqOBJ *)m->value);
        d->current = nullptr;
        show_layers(d, nullptr);
    }
    const NqTAG *p = NqTagFind(NqWGA_Parent, taken);
    if (!p || (NqOBJ *)p->value == d->window) return;
    d->window = (NqOBJ *)p->value;
    for (NqKEPTHOLD *h : {&d->alpha, &d->mode, &d->layerList})
        if (NqOBJ *w = live(*h)) NqSetAttrs(w, NqWGA_Parent, d->window, NqTAG_END);
}

const NqTAGNAME gadget_attrs[] = {
    NqFollowed("Model", NqWGA_Model, NqTID_OBJECT, model_before),
    NqFollowed("Parent", NqWGA_Parent, NqTID_OBJECT),
    NqTableEnd().quiet(),
};
const NqATTRCLASS gadget_class = {gadget_attrs, nullptr, "PhotoshopGadget", nullptr, gadget_changed, nullptr};

// ---- showing the output ----

void *update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    GadgetData *d = Data(cl, obj);
    if (!shown(d)) show_layers(d, nullptr); // a list of an output gone is never shown
    NqOBJ *model = visibleModel(obj, &d->model, NqCLID_PHOTOSHOPOUTPUT);
    if (!model) return nullptr;
    NqHeld held(obj);
    const NqINT tag = NqWordToInt(p3);
    if (tag == 0 || tag == PHOTOSHOPOUTPUT_HasAlpha)
        updateCheckBoxGadget(live(d->alpha), PHOTOSHOPOUTPUT_HasAlpha, model);
    if (held.deleted()) return nullptr;
    if (tag == 0 || tag == PHOTOSHOPOUTPUT_Mode) {
        updateRadioButtonGadget(live(d->mode), PHOTOSHOPOUTPUT_Mode, model);
        NqINT mode = 0;
        NqGetAttrs(model, PHOTOSHOPOUTPUT_Mode, &mode, NqTAG_END);
        if (NqOBJ *view = live(d->layerList)) NqSetAttrs(view, NqGA_Disabled, NqIntToWord(mode == 1), NqTAG_END);
    }
    if (held.deleted()) return nullptr;
    if (tag == 0) {
        show_layers(d, model);
        menu_state(d);
    }
    return NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
}

// A choice in the panel: the output's value, written as one edit of that output alone.
void *choose(GadgetData *d, NqINT tag, void *event, void *value)
{
    NqOBJ *model = shown(d);
    if (!model) return nullptr;
    setModelChoice(d->obj, model, tag, event, value, &d->undo_active);
    return d->obj;
}

// The end of a name's edit: the current layer takes the name when it is one of the user's
// layers and no other channel of the output has it.
void *rename(GadgetData *d, NqINT event, const char *name)
{
    NqOBJ *model = shown(d);
    NqNODE *layer = current_layer(d);
    if (event == NqRLVM_RENAME && model && editable(layer) && name && *name &&
        !NqSendMsgA3(model, NqOUTPM_QUERYCHANNEL, nullptr, nullptr, (void *)name)) {
        NqSetAttrs((NqOBJ *)layer, NqRA_Name, name, NqTAG_END);
        refresh(d, model);
    }
    menu_state(d);
    return d->obj;
}

// ---- creation and deletion ----

bool build_panel(GadgetData *d, NqOBJ *parent)
{
    NqOBJ *o = d->obj;
    NqOBJ *frame =
        (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Parent, parent, NqWA_SubClass, NqIntToWord(2), NqTAG_END);
    NqHoldKeep(&d->frame, frame);
    if (!frame) return false;
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, frame, NqPA_PackFlags, NqIntToWord(7), NqTAG_END);
    NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    NqHoldKeep(&d->layer_packer, packer);
    if (!packer) return false;
    NqSetAttrs(frame, NqWA_Gmanager, packer, NqTAG_END);
    NqOBJ *view =
        (NqOBJ *)NqObjectCreate(NqCLID_RENAMELISTVIEW, NqWGA_Parent, frame, NqGA_Text, text(STR_LAYERS), NqGA_ToolTip,
                                text(STR_LAYERS_TOOLTIP), NqMXGA_Active, NqIntToWord(0), NqTAG_END);
    NqHoldKeep(&d->layerList, view);
    if (!view) return false;
    NqSendMsg(view, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(PHOTOSHOPGADGET_RENAME),
              NqTAG_END);
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, view, NqPA_PackFlags, NqIntToWord(3), NqPA_Anchor, NqIntToWord(7),
              NqTAG_END);
    NqOBJ *menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, view, NqMENUA_NewMenu, LayerMenu,
                                          NqMENUA_PopupMenu, NqIntToWord(1), NqTAG_END);
    NqHoldKeep(&d->layerMenu, menu);
    if (!menu) return false;
    ghost(d, {ID_RENAME, ID_MOVE, ID_DELETE}, true);
    NqSetAttrs(view, NqGA_PopupMenu, menu, NqWGA_UserData, d, NqTAG_END);
    NqHoldKeep(&d->alpha, createCheckBoxGadget(text(STR_ALPHACHANNEL), text(STR_ALPHACHANNEL_TOOLTIP), frame, o,
                                               PHOTOSHOPGADGET_ALPHACHANGED, packer));
    NqHoldKeep(&d->mode,
               createRadioButtonGadget(mode_tips, mode_labels, frame, o, PHOTOSHOPGADGET_MODECHANGED, packer));
    if (!live(d->alpha) || !live(d->mode)) return false;
    NqINT realized = 0;
    NqGetAttrs(parent, NqWGA_Realized, &realized, NqTAG_END);
    if (realized) NqSendMsgA3(frame, NqWGM_REALIZE, nullptr, nullptr, nullptr);
    return true;
}

void release(NqCLASS *cl, NqOBJ *obj)
{
    GadgetData *d = Data(cl, obj);
    dropModel(obj, &d->model, NqCLID_PHOTOSHOPOUTPUT);
    if (NqOBJ *view = live(d->layerList)) {
        deleteMapping(view, obj, PHOTOSHOPGADGET_RENAME);
        // The view outlives the gadget in its window: its menu finds no gadget, it shows no list.
        NqSetAttrs(view, NqWGA_UserData, nullptr, NqGLVA_List, nullptr, NqTAG_END);
    }
    if (NqOBJ *w = live(d->alpha)) deleteMapping(w, obj, PHOTOSHOPGADGET_ALPHACHANGED);
    if (NqOBJ *w = live(d->mode)) deleteMapping(w, obj, PHOTOSHOPGADGET_MODECHANGED);
    for (NqKEPTHOLD *h : {&d->frame, &d->layer_packer, &d->layerList, &d->layerMenu, &d->alpha, &d->mode})
        NqHoldDrop(h);
}

void *gadget_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *parent = settingsGadgetWindow(__FILE__, __LINE__, tags);
    if (!parent) return nullptr;
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return nullptr;
    GadgetData *d = Data(cl, o);
    d->obj = o;
    d->window = parent;
    NqGetAttrs(o, NqDTYPEGA_GManager, &d->packer, NqTAG_END);
    if (!d->packer || !build_panel(d, parent)) {
        NqObjectDelete(o);
        NqFAIL(nullptr, "The PSD settings gadget could not make its widgets");
    }
    takeModel(o, &d->model, NqCLID_PHOTOSHOPOUTPUT, (NqOBJ *)NqTagVal(tags, NqWGA_Model, nullptr));
    return o;
}

void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return gadget_create(cl, obj, p1, p2, (NqTAG *)p3); // sent to the class
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&gadget_reg);
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    GadgetData *d = Data(cl, obj);
    switch (method) {
    case NqRM_COPY: {
        // A copy makes widgets of its own only when it is created; it shows no model yet.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gadget_class);
        if (!c) return nullptr;
        GadgetData *cd = Data(cl, c);
        for (NqKEPTHOLD *h :
             {&cd->frame, &cd->layer_packer, &cd->layerList, &cd->layerMenu, &cd->alpha, &cd->mode, &cd->model})
            h->obj = nullptr;
        cd->current = nullptr;
        cd->obj = c;
        NqSetAttrs(c, NqWGA_Model, nullptr, NqTAG_END);
        return c;
    }
    case NqRM_DELETE:
        release(cl, obj);
        NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, p1, p2, p3);
    case NqWGM_REALIZE:
        if (NqOBJ *frame = live(d->frame)) NqSendMsgA3(frame, NqWGM_REALIZE, nullptr, nullptr, nullptr);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case PHOTOSHOPGADGET_LAYERMENU: menu_state(d); return obj;
    case PHOTOSHOPGADGET_ALPHACHANGED: return choose(d, PHOTOSHOPOUTPUT_HasAlpha, p1, p3);
    case PHOTOSHOPGADGET_MODECHANGED: return choose(d, PHOTOSHOPOUTPUT_Mode, p1, p3);
    case PHOTOSHOPGADGET_RENAME: return rename(d, NqWordToInt(p1), (const char *)p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int RegisterPhotoshopSettingsGadgetClass(NqAPP *app)
{
    if (gadget_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_DTYPEGADGET,
                                   NqCLID_PHOTOSHOPGADGET,
                                   gadget_dispatch,
                                   (int)sizeof(GadgetData),
                                   "psdgd",
                                   "nqpsdfmt",
                                   texts,
                                   kTexts,
                                   nullptr,
                                   "Nordquil"};
    if (!NqRegisterDtypeGadgetClass(app) || !NqRegisterRenameListViewClass(app) || !NqRegisterRadioButtonClass(app) ||
        !RegisterPhotoshopOutputClass(app) || !NqRegisterOutputGadgetClass(app))
        return 0;
    if (!NqClassRegister(app, &def, &gadget_reg)) return 0;
    mode_tips[0] = text(STR_MODE1_TOOLTIP);
    mode_tips[1] = text(STR_MODE2_TOOLTIP);
    mode_labels[0] = text(STR_MODE1);
    mode_labels[1] = text(STR_MODE2);
    NqSendClassMsgA3(NqCLID_OUTPUTGADGET, NqOUTPGADCM_REGISTERFORMAT, NqIntToWord(NqCLID_PHOTOSHOPGADGET),
                     NqIntToWord(NqCLID_PHOTOSHOPOUTPUT), (void *)text(STR_PHOTOSHOP));
    return 1;
}
