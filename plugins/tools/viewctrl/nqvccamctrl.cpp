// The camera control "nqvccamctrl" (2776): four picture buttons with labels in a row or a
// column, a pop-up menu switching the labels, the view model of its window list followed, and
// the buttons' mouse events handed to that view (plugins/tools/viewctrl/nqvccamctrl.h).
#include "plugins/tools/viewctrl/nqvccamctrl.h"

#include <vector>

#include "nqlayer/nqobjlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqmenuhook.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqview.h"
#include "nqwin/nqvmodel.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinhook.h"
#include "nqwin/nqwinlist.h"
#include "oops/nqattrtable.h"
#include "oops/nqdc.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "vcpictures.h"

namespace {

// These numbers are positions in the texts table below and are passed to NqClassRegText, so both
// lists must keep the same order. T_COUNT stays last because it sizes the table and is given to
// the class definition.
enum {
    T_CLASS,
    T_ROTATE,
    T_ROTATE_TIP,
    T_ZOOM,
    T_ZOOM_TIP,
    T_PAN,
    T_PAN_TIP,
    T_DISTANCE,
    T_DISTANCE_TIP,
    T_LABELS,
    T_COUNT
};

// Each entry pairs a lookup name with its built-in English text. An entry inserted here without
// its number in the enum shifts the ones after it: T_ZOOM is 3 and must find the fourth entry.
NqLOCALE texts[T_COUNT] = {
    {(char *)"ClassDescription", (char *)"View Controls", 0},
    {(char *)"Rotate", (char *)"Rotate", 0},
    {(char *)"RotateTip", (char *)"Rotate the selected target", 0},
    {(char *)"Zoom", (char *)"Zoom", 0},
    {(char *)"ZoomTip", (char *)"Zoom (scale) the selected target", 0},
    {(char *)"Pan", (char *)"Pan", 0},
    {(char *)"PanTip", (char *)"Pan (translate) the selected target", 0},
    {(char *)"Distance", (char *)"Distance", 0},
    {(char *)"DistanceTip", (char *)"Change the distance to the selected target", 0},
    {(char *)"ShowLabels", (char *)"Show Labels", 0},
};

// The picture, label and tooltip tables and the per-control arrays are all sized by this and share
// one index.
constexpr int BUTTONS = 4;
// A bit in CamCtrlData::flags. Because it is 1, flags & LABELS_SHOWN can be passed directly as the
// menu item's checked state.
constexpr NqINT LABELS_SHOWN = 1;

// The instance part of a control, reset to zeros by both create and copy before use. Entries of
// the button arrays can be NULL, when a button could not be made or when the control is a copy, so
// each loop over them tests first.
struct CamCtrlData {
    NqINT flags;
    NqOBJ *imagewnd[BUTTONS];
    // One packer per button that holds only the label text; hiding the packer hides the label and
    // leaves the picture.
    NqOBJ *imagewnd_textpackers[BUTTONS];
    // A plain pointer that holds no reference: NqRM_UNREF in the dispatcher clears it when the
    // object goes.
    NqOBJ *viewmodel; // watched
    NqKEPTHOLD view;  // the view model's view, read when it changes and at each press
    // Also a plain pointer, cleared the same way as the view model.
    NqOBJ *model;     // the window list, watched
    NqOBJ *popup_menu;
    NqINT orientation;
    // Given to the window as its geometry manager; it holds one column per button, and its
    // orientation is the control's.
    NqOBJ *top_packer;
    NqINT colors[6]; // background, input background, foreground, top shadow, bottom shadow, down
    // Set while create runs. It holds back the refit, the following of the list and the packer's
    // orientation change until the parts exist.
    NqINT creating;
};

NqCLASSREG camctrl_reg;
// One slot more than there are buttons, for the closing NULL.
char *image_tooltips[BUTTONS + 1];

// The menu reports the new check state here, and the hook passes it on as a message, so a choice
// from the menu takes the same path through the dispatcher as setting the attribute.
int show_labels_hook(NqOBJ *window, NqNewMenu *, int checked, int, void *)
{
    NqSendMsgA3(window, NqVCCAMCTRLM_SHOWLABELS, NULL, NULL, NqIntToWord(checked));
    return 1;
}

// The pop-up menu's description, localised from this template at each registration (the menu
// copies it when made).
const NqNewMenu popup_template[] = {
    {NqNM_ITEM, (char *)(intptr_t)T_LABELS, NULL, NqNMF_CHECKBUTTON, 0, (void *)show_labels_hook, 0, NULL, NULL, 1},
    {NqNM_END, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, 0},
};
// Filled by the registration and handed to each control's menu in create, so no control may be
// made before the class is registered.
NqNewMenu window_popup[2];

CamCtrlData *cdata(NqCLASS *cl, NqOBJ *obj) { return (CamCtrlData *)NqCL_IADDR(cl, obj); }
// For callers without the class at hand; it depends on camctrl_reg having been filled by the
// registration.
CamCtrlData *cdata(NqOBJ *obj) { return cdata(camctrl_reg.cl, obj); }

// The index is a contract: 0 is the button show_rotate hides, and image_event sends the index to
// the view with a press. The label and tooltip tables must follow the same order.
const vcpictures::Picture *const button_pictures[BUTTONS] = {&vcpictures::rotate, &vcpictures::zoom, &vcpictures::pan,
                                                             &vcpictures::distance};
const int button_labels[BUTTONS] = {T_ROTATE, T_ZOOM, T_PAN, T_DISTANCE};

// Brings the flag, the label packers and the menu's check mark to the same state. The attribute,
// the menu and create all end here, so whichever changes the labels, the other places follow.
void labels(NqOBJ *obj, NqINT show)
{
    CamCtrlData *d = cdata(obj);
    d->flags = show ? d->flags | LABELS_SHOWN : d->flags & ~LABELS_SHOWN;
    // Stealth is the reverse of shown: show 1 sets it to 0, show 0 sets it to 1.
    for (NqOBJ *p : d->imagewnd_textpackers)
        if (p) NqSetAttrs(p, NqGMA_Stealth, NqIntToWord(show ? 0 : 1), NqTAG_END);
    // The 1 is the id that the template gives the Show Labels item in its last field.
    if (d->popup_menu)
        NqSendMsgA3(d->popup_menu, NqMENUM_CHECKBYID, NqIntToWord(1), NULL, NqIntToWord(d->flags & LABELS_SHOWN));
    // Showing or hiding labels changes the space needed, so the window is fitted again; during
    // creation that would be too early.
    if (!d->creating) NqSendMsgA3(obj, NqWGM_FIT, NULL, NULL, NULL);
}

// The Rotate button shows only while the view model may turn.
void show_rotate(CamCtrlData *d)
{
    if (!d->imagewnd[0]) return;
    // The lock starts at the strictest value, so without a view model the button is hidden. Only
    // NqVMLOCK_NONE shows it; a partial lock hides it as well.
    NqINT lock = NqVMLOCK_ALL;
    if (d->viewmodel) NqGetAttrs(d->viewmodel, NqVMODA_Locking, &lock, NqTAG_END);
    NqSetAttrs(d->imagewnd[0], NqWGA_Visible, NqIntToWord(lock == NqVMLOCK_NONE), NqTAG_END);
}

// The view the view model shows now, kept for the events of a drag.
void refresh_view(CamCtrlData *d)
{
    // Starts as NULL so that without a view model the hold is given NULL and not left with the
    // former view.
    NqOBJ *view = NULL;
    if (d->viewmodel) NqGetAttrs(d->viewmodel, NqVMODA_View, &view, NqTAG_END);
    NqHoldKeep(&d->view, view);
}

// The view model of the window list: its auto-selected object when that is one of its entries.
void follow_list(NqOBJ *obj, NqINT tag)
{
    // The tag names the attribute that changed, with 0 meaning everything. A change of the
    // auto-selection may bring another view model, so it is turned into 0 below and the view and
    // the lock are read again; a change of only the view or only the lock reads just that one.
    CamCtrlData *d = cdata(obj);
    if (tag == 0 || tag == NqWLIA_AutoSelect) {
        NqOBJ *now = NULL;
        if (d->model) {
            NqLIST *list = NULL;
            NqOBJ *selected = NULL;
            NqGetAttrs(d->model, NqWLIA_List, &list, NqWLIA_AutoSelect, &selected, NqTAG_END);
            // The list ends in a node whose next is NULL and which is no entry, hence the test of
            // n->next. With nothing selected the loop does not run and the result stays NULL, as
            // it does when the selected object is not in the list.
            for (NqNODE *n = list ? list->head : NULL; selected && n && n->next; n = n->next)
                if (((NqWLNODE *)n)->obj == selected) now = selected;
        }
        // Dependencies are touched only on a real change, so the control is not entered twice with
        // the same view model.
        if (now != d->viewmodel) {
            NqOBJ *old = d->viewmodel;
            // The field is switched before any message goes out, so a call coming back into the
            // control during those messages already sees the new view model.
            d->viewmodel = now;
            if (now) NqSendMsgA3(now, NqMM_ADDDEPENDENT, NqIntToWord(0), NqIntToWord(0), obj);
            // The old object may have been deleted in the meantime, so it is tested before it is
            // sent a message.
            if (old && NqObjectIsLive(old)) NqSendMsgA3(old, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
        }
        tag = 0;
    }
    if (tag == 0 || tag == NqVMODA_View) refresh_view(d);
    if (tag == 0 || tag == NqVMODA_Locking) show_rotate(d);
}

// A new window list: the control depends on it and no longer on the old one.
void set_model(NqOBJ *obj, NqOBJ *model)
{
    // The control holds at most one list. The new one is stored and joined before the old one is
    // left, and a list given twice is not joined twice.
    CamCtrlData *d = cdata(obj);
    // NULL again still lets go of the view model (the list that went first leaves it).
    if (model && model == d->model) return;
    NqOBJ *old = d->model;
    d->model = model;
    if (model) NqSendMsgA3(model, NqMM_ADDDEPENDENT, NqIntToWord(0), NqIntToWord(0), obj);
    if (old && NqObjectIsLive(old)) NqSendMsgA3(old, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
    // Without a list there is nothing to choose a view model from, so its dependency and the kept
    // view go too.
    if (!model && d->viewmodel) {
        NqOBJ *vm = d->viewmodel;
        // Cleared before the message below, so a notification that comes back finds no view model.
        d->viewmodel = NULL;
        NqHoldDrop(&d->view);
        if (NqObjectIsLive(vm)) NqSendMsgA3(vm, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
    }
    // During creation this is left to the NqRM_UPDATE that create sends at its end.
    if (!d->creating) follow_list(obj, 0);
}

int labels_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (cdata(cl, obj)->flags & LABELS_SHOWN) ? 1 : 0;
    return 1;
}
// The work is done by the message, which the dispatcher passes to labels; that also moves the
// menu's check mark and refits the window.
int labels_set(NqCLASS *, NqOBJ *obj, void *v)
{
    const NqINT show = *(const NqINT *)v;
    CamCtrlData *d = cdata(obj);
    d->flags = show ? d->flags | LABELS_SHOWN : d->flags & ~LABELS_SHOWN;
    NqSendMsgA3(obj, NqVCCAMCTRLM_SHOWLABELS, NULL, NULL, NqIntToWord(show));
    return 1;
}
int orientation_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = cdata(cl, obj)->orientation;
    return 1;
}
int orientation_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    CamCtrlData *d = cdata(cl, obj);
    const NqINT o = *(const NqINT *)v;
    // An unchanged value returns early and spares the packer a new layout.
    if (o == d->orientation) return 1;
    d->orientation = o;
    // While creating, the value is only stored: create reads the same tag itself and builds the
    // packer with it.
    if (!d->creating && d->top_packer) NqSetAttrs(d->top_packer, NqPA_Orientation, NqIntToWord(o), NqTAG_END);
    return 1;
}
// Derived from the orientation and never stored: orientation 1 gives ExpandX 1 and ExpandY 0,
// orientation 0 the reverse.
int expand_x_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = cdata(cl, obj)->orientation == 1 ? 1 : 0;
    return 1;
}
int expand_y_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = cdata(cl, obj)->orientation == 0 ? 1 : 0;
    return 1;
}
int model_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = cdata(cl, obj)->model;
    return 1;
}
// UserData and Model both lead here, so setting either one replaces the same list, and NULL
// releases it.
int model_set(NqCLASS *, NqOBJ *obj, void *v)
{
    set_model(obj, *(NqOBJ **)v);
    return 1;
}

// The two expand attributes have no setter and can only be read. The empty entry ends the table.
const NqTAGNAME camctrl_attrs[] = {
    NqAccess("ShowLabels", NqVCCAMCTRLA_ShowLabels, NqTID_BOOLEAN, labels_get, labels_set),
    NqAccess("Orientation", NqWGA_Orientation, NqTID_INTEGER, orientation_get, orientation_set).range(0, 1),
    NqAccess("ExpandX", NqWGA_ExpandX, NqTID_BOOLEAN, expand_x_get, nullptr).hidden(),
    NqAccess("ExpandY", NqWGA_ExpandY, NqTID_BOOLEAN, expand_y_get, nullptr).hidden(),
    NqAccess("UserData", NqWGA_UserData, NqTID_OBJECT, model_get, model_set).hidden(),
    NqAccess("Model", NqWGA_Model, NqTID_OBJECT, model_get, model_set).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS camctrl_class = {camctrl_attrs, nullptr, "CameraControl", nullptr, nullptr, nullptr};

// The widget part of a window (the widget class of the control's registration): a drag's events
// read it directly instead of through GET.
NqCLASS *widget_class;
// Works only after the registration has found widget_class.
NqWIDGET *widget_data(NqOBJ *obj) { return (NqWIDGET *)NqCL_IADDR(widget_class, obj); }

// A button window's events go to its control, as its mapping names it.
void *button_hook(NqOBJ *window, NqINT event)
{
    NqOBJ *control = widget_data(window)->parent;
    // The direct comparison of class ids settles the usual case cheaply; the slower kind test is
    // needed only for classes derived from the control.
    if (control && (((NqOBJECT *)control)->clid == NqCLID_VCCAMCTRL || NqObjectIsOfKind(control, NqCLID_VCCAMCTRL)))
        NqSendMsgA3(control, NqVCCAMCTRLM_IMAGEEVENT, NqIntToWord(event), window, (void *)NqWindowHookEvent(window));
    return NULL;
}

// Builds one column, the picture window above its label packer, and puts it into the top packer.
// It returns NULL after undoing its own work if the window or a packer cannot be made; a missing
// icon or text is tolerated and leaves the button without it.
NqOBJ *make_button(NqOBJ *obj, CamCtrlData *d, int i)
{
    NqOBJ *icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, button_pictures[i], NqICONA_Width, NqIntToWord(24),
                                          NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
    // This reference belongs to the button's user data. It is given back in delete_parts, or below
    // when the button fails.
    if (icon) NqSendMsgA(icon, NqRM_REF, NULL);
    // Without a picture the button keeps its width of 24 but shrinks to a height of 16.
    const NqINT w = icon ? 24 : 24, h = icon ? 24 : 16;
    NqOBJ *button = (NqOBJ *)NqObjectCreate(
        NqCLID_WINDOW, NqWGA_Parent, obj, NqWA_Messages,
        NqIntToWord(NqWAMF_MOUSEBUTTONS | NqWAMF_MOUSEMOVE | NqWAMF_REFRESHWINDOW | NqWAMF_RAWKEY), NqWA_CanvasFlags,
        NqIntToWord(NqWACF_MAIN | NqWACF_DOUBLEBUFFER), NqWA_SubClass, NqIntToWord(2), NqWA_ToolTip, image_tooltips[i],
        NqWGA_HelpURL, "windows/viewctrl", NqWGA_UserData, icon, NqWGA_MinWidth, NqIntToWord(w), NqWGA_MinHeight,
        NqIntToWord(h), NqRA_Hook, (void *)button_hook, NqTAG_END);
    if (!button) {
        if (icon) NqSendMsgA(icon, NqRM_UNREF, NULL);
        return NULL;
    }
    // This mapping must be undone with the same object and method, which both the failure path
    // below and delete_parts do.
    NqSendMsg(button, NqWGM_MAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(NqVCCAMCTRLM_IMAGEEVENT),
              NqTAG_END);
    NqOBJ *column = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    NqOBJ *labels = column ? (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END) : NULL;
    // Reached when either packer failed, since labels is also NULL without a column. The column is
    // deleted only if it was made, and the mapping is removed before the button goes.
    if (!labels) {
        if (column) NqObjectDelete(column);
        NqSendMsg(button, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
                  NqIntToWord(NqVCCAMCTRLM_IMAGEEVENT), NqTAG_END);
        NqObjectDelete(button);
        if (icon) NqSendMsgA(icon, NqRM_UNREF, NULL);
        return NULL;
    }
    // Stored only once both packers exist, so labels never meets a packer that was deleted on the
    // failure path.
    d->imagewnd_textpackers[i] = labels;
    NqSendMsg(column, NqGMM_INSERT, NqGMA_Slave, button, NqTAG_END);
    NqSendMsg(column, NqGMM_INSERT, NqGMA_Slave, labels, NqTAG_END);
    NqOBJ *text = (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, obj, NqGTA_Text, "", NqGA_Text,
                                          NqClassRegText(&camctrl_reg, button_labels[i]), NqGTA_Border, NqIntToWord(0),
                                          NqTAG_END);
    if (text) NqSendMsg(labels, NqGMM_INSERT, NqGMA_Slave, text, NqTAG_END);
    // Reads the flag, so create has to set it before it makes the buttons.
    NqSetAttrs(labels, NqGMA_Stealth, NqIntToWord((d->flags & LABELS_SHOWN) ? 0 : 1), NqTAG_END);
    NqSendMsg(d->top_packer, NqGMM_INSERT, NqGMA_Slave, column, NqTAG_END);
    // A button added to a control that is already realized has to be realized here; otherwise this
    // step is skipped.
    NqINT realized = 0;
    NqGetAttrs(obj, NqWGA_Realized, &realized, NqTAG_END);
    if (realized) NqSendMsgA3(button, NqWGM_REALIZE, NULL, NULL, NULL);
    return button;
}

// Kept so that a redraw need not ask for them; the order is the one noted at the colors field.
// Read at creation and again after a palette change.
void read_colors(NqOBJ *obj, CamCtrlData *d)
{
    NqGetAttrs(obj, NqWA_BackgroundColor, &d->colors[0], NqWA_InputBackgroundColor, &d->colors[1], NqWA_ForegroundColor,
               &d->colors[2], NqWA_TopShadowColor, &d->colors[3], NqWA_BottomShadowColor, &d->colors[4], NqWA_DownColor,
               &d->colors[5], NqTAG_END);
}

// The superclass makes the window first, then come the packer, the menu, the buttons, the labels
// and the list. The final update does what was held back while creating was set. Only a failed
// superclass or top packer makes creation fail.
void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The control's own window settings come first and the caller's tags are chained on with
    // NqTAG_MORE.
    NqTAG first[] = {{NqRA_Name, (void *)"nqviewcontrols"},
                     {NqWA_Messages, NqIntToWord(0x3f)},
                     {NqWA_Flags, NqIntToWord(0)},
                     {NqWA_SubClass, NqIntToWord(2)},
                     {NqTAG_MORE, tags}};
    // The table's rows (labels, orientation, the list) are taken once the buttons exist.
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, first);
    if (!o) return NULL;
    CamCtrlData *d = cdata(cl, o);
    *d = CamCtrlData{};
    // The default that stays when the tags give no orientation.
    d->orientation = 1;
    d->creating = 1;
    NqTagGetS(tags, NqWGA_Orientation, &d->orientation, sizeof d->orientation, NqTAG_END);
    d->top_packer =
        (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(d->orientation ? 1 : 0), NqTAG_END);
    if (!d->top_packer) {
        // The deletion runs through delete_parts with no buttons, menu or list yet, which is why
        // that function tests each part.
        NqObjectDelete(o);
        return NULL;
    }
    NqInherit(cl, o, NqRM_SET, NqWA_Gmanager, d->top_packer, NqTAG_END);
    d->popup_menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, o, NqMENUA_PopupMenu, NqIntToWord(1),
                                            NqMENUA_NewMenu, window_popup, NqTAG_END);
    if (d->popup_menu) {
        // The control's own reference to the menu, given back in delete_parts.
        NqSendMsgA(d->popup_menu, NqRM_REF, NULL);
        NqInherit(cl, o, NqRM_SET, NqWA_PopupMenu, d->popup_menu, NqTAG_END);
    }
    // The labels and the window list of the creation tags, once the buttons exist.
    NqINT show = 0;
    NqOBJ *userdata = NULL, *model = NULL;
    NqTagGetS(tags, NqVCCAMCTRLA_ShowLabels, &show, sizeof show, NqWGA_UserData, &userdata, sizeof userdata,
              NqWGA_Model, &model, sizeof model, NqTAG_END);
    // Set directly and not through labels, because make_button needs the flag and there are no
    // packers to change yet.
    d->flags = show ? LABELS_SHOWN : 0;
    // The first failure stops the loop but not the creation: the remaining entries stay NULL and
    // the control works with the buttons it has.
    for (int i = 0; i < BUTTONS; i++)
        if (!(d->imagewnd[i] = make_button(o, d, i))) break;
    // The packers already match the flag; this call is what brings the menu's check mark into
    // line.
    labels(o, show);
    // UserData wins when both are given. Only the dependency on the list is made here, since
    // creating is still set.
    set_model(o, userdata ? userdata : model);
    read_colors(o, d);
    // Must be cleared before the update below, which runs follow_list with tag 0 and so picks the
    // view model, its view and the Rotate button's visibility.
    d->creating = 0;
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NqIntToWord(0));
    return o;
}

// Gives back what the control itself took: the icon references, the mappings, the dependencies,
// the kept view and the menu. The button windows are not deleted here.
void delete_parts(NqOBJ *obj, CamCtrlData *d)
{
    for (NqOBJ *b : d->imagewnd) {
        if (!b) continue;
        NqOBJ *icon = NULL;
        // The icon is reachable only through the button's user data, so it is read before that is
        // cleared.
        NqGetAttrs(b, NqWGA_UserData, &icon, NqTAG_END);
        if (icon) NqSendMsgA(icon, NqRM_UNREF, NULL);
        NqSetAttrs(b, NqWGA_UserData, NULL, NqTAG_END);
        NqSendMsg(b, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(NqVCCAMCTRLM_IMAGEEVENT),
                  NqTAG_END);
    }
    // On a finished control this ends in follow_list, which still sets the Rotate button's
    // visibility, so the button windows must exist at this point.
    set_model(obj, NULL);
    NqHoldDrop(&d->view);
    if (d->popup_menu) NqSendMsgA(d->popup_menu, NqRM_UNREF, NULL);
    d->popup_menu = NULL;
}

// Whether anything is mapped onto the control: without a mapping NqWGM_DOMAP reaches no one (the
// control's model is its own, never the widget's), and a drag's events skip it.
bool mapped(NqOBJ *obj) { return !NqListIsEmpty(&widget_data(obj)->mappings); }

// What a button's event does: the selection look, its picture, and the event handed on.
void *image_event(NqOBJ *obj, CamCtrlData *d, NqINT e, NqOBJ *button, void *record)
{
    // Moves arrive in great number. With nothing mapped, the control needs neither the button
    // search nor the guard below, and the event goes straight to the kept view.
    if (e == NqWM_MOUSEMOVE && !mapped(obj)) { // a drag's move: the view alone
        if (NqOBJ *view = (NqOBJ *)NqHoldLive(&d->view))
            NqSendMsgA3(view, NqVM_MOUSEEVENT, NqIntToWord(e), obj, record);
        return obj;
    }
    const bool down = e == NqWM_LMBDOWN || e == NqWM_RMBDOWN, up = e == NqWM_LMBUP || e == NqWM_RMBUP;
    // Stays -1 when the event comes from a window that is none of the buttons; that value is then
    // passed on as the index.
    int index = -1;
    if (down || up)
        for (int i = 0; i < BUTTONS; i++)
            if (d->imagewnd[i] && d->imagewnd[i] == button) index = i;
    // A press selects the pressed button and clears the others. On a release down is false, so all
    // are cleared.
    if (down || up)
        for (int i = 0; i < BUTTONS; i++)
            if (d->imagewnd[i]) NqSetAttrs(d->imagewnd[i], NqWA_Selected, NqIntToWord(down && i == index), NqTAG_END);
    if (e == NqWM_REFRESHWINDOW && button) {
        NqOBJ *icon = NULL, *dc = NULL;
        NqINT w = 0, h = 0;
        NqGetAttrs(button, NqWGA_UserData, &icon, NqWA_DrawContext, &dc, NqTAG_END);
        NqGetAttrs(obj, NqWGA_Width, &w, NqWGA_Height, &h, NqTAG_END);
        // The background is filled before the icon is drawn over it, and the buffers are swapped
        // last because the button window is double buffered.
        if (dc) {
            NqWORD rect[4] = {0, 0, (NqWORD)w, (NqWORD)h};
            NqSendMsgA3(dc, NqDCM_SETCOLORINDEX, NULL, NULL, NqIntToWord(d->colors[0]));
            NqSendMsgA3(dc, NqDCM_SETDRAWMODE, NULL, NULL, NqIntToWord(0));
            NqSendMsgA3(dc, NqDCM_RECTFILL, NULL, NULL, rect);
            if (icon) NqSendMsgA3(dc, NqDCM_DRAWICON, NULL, NULL, icon);
            NqSendMsgA3(dc, NqDCM_SWAPBUFFERS, NULL, NULL, NULL);
        }
    }
    // The view is read again at a press; the drag's other events use what the press read.
    if (down) refresh_view(d);
    NqOBJ *view = (NqOBJ *)NqHoldLive(&d->view);
    NqHeld held(obj); // what is mapped onto the control may close it
    // A press sends the button message with the index first and the raw event second; a release
    // sends them the other way round, so the button messages enclose the drag. A left press on Pan
    // gives NqVM_LEFTBUTTONDOWN with 2, then NqWM_LMBDOWN, the moves, NqWM_LMBUP and finally
    // NqVM_LEFTBUTTONUP with 2. The mappings are served before the view each time.
    if (down) {
        const NqINT k = e == NqWM_LMBDOWN ? NqVM_LEFTBUTTONDOWN : NqVM_RIGHTBUTTONDOWN;
        NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(k), NULL, NqIntToWord(index));
        if (!held.deleted()) NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(e), NULL, record);
        if (view && !held.deleted()) {
            NqSendMsgA3(view, NqVM_MOUSEEVENT, NqIntToWord(k), obj, NqIntToWord(index));
            NqSendMsgA3(view, NqVM_MOUSEEVENT, NqIntToWord(e), obj, record);
        }
    } else if (up) {
        const NqINT k = e == NqWM_LMBUP ? NqVM_LEFTBUTTONUP : NqVM_RIGHTBUTTONUP;
        NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(e), NULL, record);
        if (!held.deleted()) NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(k), NULL, NqIntToWord(index));
        if (view && !held.deleted()) {
            NqSendMsgA3(view, NqVM_MOUSEEVENT, NqIntToWord(e), obj, record);
            NqSendMsgA3(view, NqVM_MOUSEEVENT, NqIntToWord(k), obj, NqIntToWord(index));
        }
    } else if (e == NqWM_MOUSEMOVE) {
        // Only moves of a control with mappings get here; the others were answered at the top.
        NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(e), NULL, record);
        if (view && !held.deleted()) NqSendMsgA3(view, NqVM_MOUSEEVENT, NqIntToWord(e), obj, record);
    } else if (e == NqWM_RAWKEY && view) {
        NqSendMsgA3(view, NqVM_MOUSEEVENT, NqIntToWord(e), obj, record);
    }
    return obj;
}

void *camctrl_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message sent to the class itself has obj equal to cl. There is no instance part then, so
    // cdata must not be used for it.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        NqClassRegFree(&camctrl_reg);
        return NULL;
    }
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl != obj) {
        CamCtrlData *d = cdata(cl, obj);
        switch (method) {
        case NqRM_COPY: {
            // A copy is a control of its own: it shows the same list but owns no buttons yet.
            NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &camctrl_class);
            if (c) {
                // The new object's part is reset because the button pointers, the menu and the
                // hold belong to the original. Only the orientation, the flags and the list are
                // carried over.
                const CamCtrlData was = *d;
                *cdata(cl, c) = CamCtrlData{};
                cdata(cl, c)->orientation = was.orientation;
                cdata(cl, c)->flags = was.flags;
                // Joins the list as a dependent in the copy's own name and, since creating is 0
                // there, follows it at once.
                set_model(c, was.model);
            }
            return c;
        }
        // Leaves the switch on purpose: the superclass still has to delete the object, after the
        // parts were released while the instance data was valid.
        case NqRM_DELETE: delete_parts(obj, d); break;
        case NqRM_UPDATE: follow_list(obj, NqWordToInt(p3)); return obj;
        // The object in p3 is going away, so a pointer to it is just cleared; no message is sent
        // to it.
        case NqRM_UNREF:
            if (p3 && p3 == d->viewmodel) {
                d->viewmodel = NULL;
                NqHoldDrop(&d->view);
            }
            if (p3 && p3 == d->model) {
                d->model = NULL;
                // The field is already NULL, so set_model finds no old list to leave and only lets
                // go of the view model.
                NqSetAttrs(obj, NqWGA_UserData, NULL, NqTAG_END);
            }
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // Answers for the orientation passed in and not for the control's own: 0 gives 2, 1 gives
        // 1, anything else gives 0.
        case NqWGM_GETEXPANDFLAGS: {
            const NqINT o = NqWordToInt(p3);
            return NqIntToWord(o == 0 ? 2 : o == 1 ? 1 : 0);
        }
        case NqWGM_PALETTECHANGED:
            // The superclass takes the new palette first, so the colours read afterwards are the
            // new ones.
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            read_colors(obj, d);
            return NqIntToWord(1);
        case NqVCCAMCTRLM_IMAGEEVENT: return image_event(obj, d, NqWordToInt(p1), (NqOBJ *)p2, p3);
        case NqVCCAMCTRLM_SHOWLABELS: labels(obj, NqWordToInt(p3)); return NqIntToWord(1);
        default: break;
        }
    }
    void *answer;
    // The attribute table gets what the switch did not answer; what it does not handle goes to the
    // superclass.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &camctrl_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterVcCamCtrlClass(NqAPP *app)
{
    // A repeated registration succeeds at once, so callers need not keep track.
    if (camctrl_reg.cl) return 1;
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(2)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WINDOW,
                                   NqCLID_VCCAMCTRL,
                                   camctrl_dispatch,
                                   (int)sizeof(CamCtrlData),
                                   "nqvccamctrl",
                                   "nqviewctrl",
                                   texts,
                                   T_COUNT,
                                   tags,
                                   NULL};
    // The order matters: the window class is the superclass and must exist first, and widget_class
    // has to be found before any control can use widget_data. A failure at any step ends the
    // registration.
    if (!NqRegisterWindowClass(app) || !(widget_class = NqClassFind(NqCLID_WIDGET)) ||
        !NqClassRegister(app, &def, &camctrl_reg))
        return 0;
    NqSetClassAttrs(NqCLID_VCCAMCTRL, NqRCA_Description, NqClassRegText(&camctrl_reg, T_CLASS), NqTAG_END);
    const int tips[BUTTONS] = {T_ROTATE_TIP, T_ZOOM_TIP, T_PAN_TIP, T_DISTANCE_TIP};
    // The slots first carry text numbers disguised as pointers; NqLocaleStringArray then replaces
    // them with the texts. Until that call they must not be read as strings.
    for (int i = 0; i < BUTTONS; i++) image_tooltips[i] = (char *)(intptr_t)tips[i];
    image_tooltips[BUTTONS] = NULL;
    // The count leaves out the closing NULL.
    NqLocaleStringArray(image_tooltips, camctrl_reg.texts, BUTTONS);
    // Localising overwrites the text numbers in the menu, so each registration starts from the
    // untouched template.
    for (int i = 0; i < 2; i++) window_popup[i] = popup_template[i];
    NqLocaleMenu(window_popup, camctrl_reg.texts);
    return 1;
}
