// The probe interactor's control-bar gadget (2089): the probe type, the expression recorded
// (typed, or picked in a browser of the selected object's script properties) and whether the
// monitor window opens at once. Every choice is recorded as a set of the running interactor; the
// gadget never sets the interactor itself.
#include <stddef.h>
#include <string.h>

#include "nqgad/nqtreeview.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqfloatwin.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRmeasure.h"
#include "plugins/objects/movira/CHRmeasureInt.h"
#include "plugins/objects/movira/CHjsNqD.h"
#include "primgad/fieldref.h"
#include "primgad/s3record.h"
#include "selgad/s3cgad.h"

namespace {

// The position of a label is the probe type itself: edited() records the cycle's index as
// ChMEASUREINTA_Type and update() sets it back, so picking "Digit" records 1. The order therefore
// has to follow the ChPROBE_ type values.
const char *type_labels[] = {"Curve",          "Digit",           "Ch-function recorder", "3D trajectory",
                             "3D vector plot", "Set JS variable", "3D snapshots",         NULL};
// Counts the labels without the closing NULL, so valid types run from 0 to 6; a new label needs
// this raised too.
constexpr int kTypeCount = 7;
const char *const TRAJECTORY_EXPRESSION = "context().p.pos";

// The gadget's instance data. The window, model and prims are plain pointers taken from tags in
// follow(); the interactor is the one paired with a hold, and is read through live_interactor()
// because it can go away before the gadget does.
struct Data {
    NqOBJ *cycle, *check, *choose, *variable;
    // The variable browser, its tree view and the object whose properties it shows (while open).
    NqOBJ *browser, *tree, *shown;
    NqLIST nodes; // the tree's nodes (chrono::myattrnode)
    // Set once the list head is initialised, so that a delete coming before that point does not
    // walk a raw list.
    bool nodes_made;
    NqOBJ *window, *gmanager, *interactor, *model, *prims;
    NqKEPTHOLD interactor_hold;
};

// Where the next browser opens: where the last one was closed.
NqINT browser_left = 350, browser_top = 130;

// Filled by the registration at the end of the file; a non-null cl marks the class as registered,
// and app serves the recording calls and gives the browser its parent window.
NqCLASSREG gad_reg;
// Declared ahead because the dispatcher delists the sheet, while its definition needs
// shown_setting(), which comes after the dispatcher.
extern const fieldref::Sheet sheet;

Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

// Clears the stored pointer once the hold reports the interactor gone, so code reading
// d->interactor directly after this call sees either a live object or NULL.
NqOBJ *live_interactor(Data *d)
{
    if (d->interactor && !NqHoldLive(&d->interactor_hold)) d->interactor = NULL;
    return d->interactor;
}

// An attribute the interactor does not fill in reads as 0.
NqINT int_of(NqOBJ *ia, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(ia, tag, &v, NqTAG_END);
    return v;
}

NqOBJ *first_selected(Data *d)
{
    return d->prims ? (NqOBJ *)NqSendMsgA(d->prims, NqOLAYM_GETFIRSTSELECTED, NULL) : NULL;
}

// Brings the widgets in line with the interactor. Tag 0 refreshes everything, ChMEASUREINTA_Type
// adds the cycle and the disabled states, and NqOLAYM_SELECTOBJ adds the browser's tree; the check
// box and the expression are refreshed whatever the tag.
void update(Data *d, NqINT tag)
{
    // Without an interactor a pick has nowhere to be recorded, and without prims there is no
    // selection to browse, so an open browser is closed; browser_hook() then resets the browser
    // fields.
    if (!live_interactor(d) || !d->prims) {
        if (d->browser) NqSendMsgA3(d->browser, NqWM_CLOSEWINDOW, NULL, NULL, NULL);
    } else {
        NqOBJ *ia = d->interactor;
        const char *expression = NULL;
        NqGetAttrs(ia, ChMEASUREINTA_Expression, &expression, NqTAG_END);
        if (d->check) NqSetAttrs(d->check, NqGCBA_Checked, NqIntToWord(int_of(ia, ChMEASUREINTA_Monitor)), NqTAG_END);
        if (d->variable) NqSetAttrs(d->variable, NqGSA_String, expression ? expression : "", NqTAG_END);
        if (tag == 0 || tag == ChMEASUREINTA_Type) {
            const NqINT type = int_of(ia, ChMEASUREINTA_Type);
            // Only the curve and the recorder have a monitor window.
            const bool monitored = type == ChPROBE_CURVE || type == ChPROBE_RECORDER;
            // A type outside the labels is shown as the first entry: 9 would show "Curve". The
            // interactor's own value is left alone.
            if (d->cycle)
                NqSetAttrs(d->cycle, NqMXGA_Active, NqIntToWord(type >= 0 && type < kTypeCount ? type : 0), NqTAG_END);
            if (d->check) NqSetAttrs(d->check, NqGA_Disabled, NqIntToWord(!monitored), NqTAG_END);
            const bool snapshots = type == ChPROBE_SNAPSHOTS;
            if (d->variable) NqSetAttrs(d->variable, NqGA_Disabled, NqIntToWord(snapshots), NqTAG_END);
            // An open browser keeps the button disabled here as well, otherwise a type change
            // would enable it again while the window is still up.
            if (d->choose) NqSetAttrs(d->choose, NqGA_Disabled, NqIntToWord(snapshots || d->browser), NqTAG_END);
        }
        if ((tag == 0 || tag == NqOLAYM_SELECTOBJ) && d->browser && d->tree) {
            NqOBJ *first = first_selected(d);
            // The property tree is rebuilt when the first selected object differs from the one
            // shown; for the same object the nodes already opened by picked() are kept.
            if (first != d->shown) {
                d->shown = first;
                NqSendClassMsgA3(ChCLID_PROBE, ChPROBEM_OBJECTTREE, first, NULL, &d->nodes);
            }
            NqSetAttrs(d->tree, NqTVA_Nodes, &d->nodes, NqTAG_END);
        }
    }
    if (d->window) NqSendMsgA(d->window, NqWGM_FIT, NULL);
}

// What the gadget keeps of the tags its superclass took.
void follow(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    Data *d = data_of(cl, obj);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqIAGADA_Interactor:
            // The pointer and its hold change together; with the old hold left in place,
            // live_interactor() would judge the new interactor by the life of the previous one.
            d->interactor = (NqOBJ *)t->value;
            NqHoldKeep(&d->interactor_hold, t->value);
            break;
        case NqWGA_Parent:
            d->window = (NqOBJ *)t->value;
            // During creation the widgets were already made with this window as parent, so a
            // parent change is passed on to them on later sets alone.
            if (creating) break;
            for (NqOBJ *w : {d->cycle, d->variable, d->choose, d->check})
                if (w) NqSetAttrs(w, NqWGA_Parent, d->window, NqTAG_END);
            break;
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        case NqIAGADA_Prims: d->prims = (NqOBJ *)t->value; break;
        default: break;
        }
    }
}

// Pairs each widget with the method it sends to the gadget when it changes. Mapping and unmapping
// both read this table, so a widget added here is covered in both directions.
const struct {
    NqOBJ *Data::*widget;
    int method;
} mapped[] = {
    {&Data::cycle, ChMEASURETOOLGADM_TYPE},
    {&Data::variable, ChMEASURETOOLGADM_VARIABLE},
    {&Data::choose, ChMEASURETOOLGADM_CHOOSE},
    {&Data::check, ChMEASURETOOLGADM_MONITOR},
};

// Called with true at the end of a successful creation and with false on delete, so that the
// widgets stop reporting to a gadget that is going away. Widgets that are NULL are skipped, which
// a failed creation relies on.
void map_widgets(Data *d, NqOBJ *gadget, bool map)
{
    for (const auto &m : mapped)
        if (NqOBJ *w = d->*m.widget)
            NqSendMsg(w, map ? NqWGM_MAPCHANGES : NqWGM_UNMAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod,
                      NqIntToWord(m.method), NqTAG_END);
}

// The browser's close: its place is kept for the next one, the button enabled again and the
// window forgotten; the next browser builds its tree anew.
void *browser_hook(NqOBJ *window, NqINT event)
{
    if (event != NqWM_CLOSEWINDOW) return NqIntToWord(1);
    Data *d = NULL;
    NqGetAttrs(window, NqWGA_UserData, &d, NqTAG_END);
    // The user data is NULL once the window has been let go, and d->browser is set only after the
    // window is complete, so a second close or one during construction changes nothing here.
    if (!d || d->browser != window) return NqIntToWord(1);
    // Stored in file-level variables, so the place is shared by all gadgets of this class and not
    // kept per gadget.
    NqGetAttrs(window, NqWGA_Left, &browser_left, NqWGA_Top, &browser_top, NqTAG_END);
    if (d->choose) NqSetAttrs(d->choose, NqGA_Disabled, NqIntToWord(0), NqTAG_END);
    // The nodes live in the gadget's data and outlast the window, so the tree view lets go of the
    // list before the window is detached.
    if (d->tree) NqSetAttrs(d->tree, NqTVA_Nodes, NULL, NqTAG_END);
    NqSetAttrs(window, NqWGA_UserData, NULL, NqTAG_END);
    NqSendMsgA3(window, NqWGM_DETACH, NULL, NULL, NULL);
    // With shown back at NULL, reopening the browser on the same selected object counts as a
    // change in update() and rebuilds the tree.
    d->browser = d->tree = d->shown = NULL;
    return NqIntToWord(1);
}

void *open_browser(NqOBJ *obj, Data *d)
{
    if (d->browser) return NqIntToWord(1);
    // Disabled before the window is built; the failure branch below and browser_hook() are the two
    // places that enable it again.
    if (d->choose) NqSetAttrs(d->choose, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    NqOBJ *main = gad_reg.app ? gad_reg.app->window : NULL;
    NqOBJ *window = (NqOBJ *)NqObjectCreate(
        NqCLID_DROPTARGETWINDOW, NqWGA_Left, NqIntToWord(browser_left), NqWGA_Top, NqIntToWord(browser_top),
        NqWGA_Width, NqIntToWord(200), NqWGA_Height, NqIntToWord(300), NqWA_Messages, NqIntToWord(NqWAMF_CLOSEWINDOW),
        NqWA_Flags, NqIntToWord(NqWASF_DRAGBAR | NqWASF_DEPTH | NqWASF_CLOSE), NqWA_SubClass, NqIntToWord(0),
        main ? NqWGA_Parent : NqTAG_IGNORE, main, NqWA_Title, "Variable browser", NqRA_Hook, (void *)browser_hook,
        NqWGA_UserData, d, NqWGA_Model, d->model, NqTAG_END);
    // Window, packer and tree are made in a chain, each one only if the one before it exists, so
    // testing the tree alone covers all three.
    NqOBJ *packer = window ? (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END) : NULL;
    // The offsets tell the view where a myattrnode keeps its child list and its state, so it works
    // directly on the gadget's own nodes.
    NqOBJ *tree = packer
                      ? (NqOBJ *)NqObjectCreate(NqCLID_TREEVIEW, NqWGA_Parent, window, NqGA_Text, "..", NqGA_ToolTip,
                                                "Property tree of parent object", NqTVA_Option9, NqIntToWord(0),
                                                NqTVA_ChildOffset, NqIntToWord(offsetof(chrono::myattrnode, children)),
                                                NqTVA_StateOffset, NqIntToWord(offsetof(chrono::myattrnode, state)),
                                                NqTVA_Option14, NqIntToWord(0), NqTAG_END)
                      : NULL;
    if (!tree) {
        // The packer has not been given to the window yet, so deleting the window would not take
        // it along.
        if (packer) NqObjectDelete(packer);
        if (window) NqObjectDelete(window);
        if (d->choose) NqSetAttrs(d->choose, NqGA_Disabled, NqIntToWord(0), NqTAG_END);
        return NULL;
    }
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, tree, NqPA_PackFlags, NqIntToWord(7), NqPA_Anchor, NqIntToWord(8),
              NqTAG_END);
    NqSetAttrs(window, NqWA_Gmanager, packer, NqTAG_END);
    // Set before the window is realized and updated: update() fills the tree only when both fields
    // are set, and browser_hook() ignores a window that is not d->browser.
    d->browser = window;
    d->tree = tree;
    d->shown = NULL;
    NqSendMsgA3(window, NqWGM_REALIZE, NULL, NULL, NULL);
    update(d, 0);
    NqSendMsg(tree, NqWGM_MAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(ChMEASURETOOLGADM_PICKED),
              NqTAG_END);
    return NqIntToWord(1);
}

// A node picked in the browser: its path is the expression (recorded), and it opens one level.
void *picked(NqOBJ *obj, Data *d)
{
    NqNODE *node = NULL;
    if (d->tree) NqGetAttrs(d->tree, NqTVA_PickedNode, &node, NqTAG_END);
    if (!node) return obj;
    // The cast relies on a myattrnode beginning with its NqNODE.
    auto *n = reinterpret_cast<chrono::myattrnode *>(node);
    char path[chrono::CHJS_COMMAND_SIZE] = "";
    chrono::chjs_command_from_nqtree(path, n);
    // Exploring a node reads the script properties of the context object, so the selected object
    // is set as context around it. The context belongs to the probe class and not to this gadget,
    // hence the reset to NULL afterwards.
    NqSendClassMsgA3(ChCLID_PROBE, ChPROBEM_SETCONTEXT, NULL, NULL, first_selected(d));
    chrono::chjs_explore_nqnode(n, 1);
    NqSetAttrs(d->tree, NqTVA_Nodes, &d->nodes, NqTAG_END);
    NqSendClassMsgA3(ChCLID_PROBE, ChPROBEM_SETCONTEXT, NULL, NULL, NULL);
    // The variable field is not set here: the recorded set changes the interactor's expression,
    // and the update that follows from it brings the text into the field.
    if (NqOBJ *ia = live_interactor(d))
        s3record::run_on_interactor(gad_reg.app, ia, NqRM_SET, ChMEASUREINTA_Expression, path, NqMCTP_STRING);
    return obj;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The caller's tags are chained behind the gadget's own through NqTAG_MORE, so nothing is
    // copied and the closing entry is just a terminator.
    NqTAG hidden[] = {{NqIACONTROLGADA_ShowAccept, NqIntToWord(0)}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, hidden);
    if (!o) return NULL;
    Data *d = data_of(cl, o);
    // Initialised before anything below can fail, because the failure path deletes the object and
    // NqRM_DELETE then walks this list.
    NqNewList(&d->nodes);
    d->nodes_made = true;
    // Read ahead of follow(), which runs last, since the widgets need their parent window when
    // they are created.
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqGetAttrs(o, NqIAGADA_Gmanager, &d->gmanager, NqTAG_END);
    if (d->gmanager) {
        d->cycle = (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, d->window, NqGA_Text, "measure type",
                                           NqGA_ToolTip, "you can choose the way data are recorded/displayed",
                                           NqMXILTGA_Labels, type_labels, NqTAG_END);
        d->variable = (NqOBJ *)NqObjectCreate(NqCLID_STRING, NqWGA_Parent, d->window, NqGA_Text, "Variable",
                                              NqGSA_String, "", NqGA_ToolTip,
                                              "Name of MOVIRA variable to fetch from selected object. The 'probe' "
                                              "will record this variable.",
                                              NqTAG_END);
        d->choose = (NqOBJ *)NqObjectCreate(
            NqCLID_BUTTON, NqWGA_Parent, d->window, NqGA_Text, "Choose variable...", NqGA_ToolTip,
            "Open the variable browser to choose interactively the variable to record.", NqTAG_END);
        d->check =
            (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, d->window, NqGA_Text, "open monitor window",
                                    NqGA_ToolTip, "open the monitor window as soon as the probe is created", NqTAG_END);
    }
    // Also the way out when the superclass has no geometry manager: no widget was made then, and
    // the creation fails.
    if (!d->cycle || !d->variable || !d->choose || !d->check) {
        NqOBJ *made[] = {d->cycle, d->variable, d->choose, d->check};
        // Cleared before the delete so that NqRM_DELETE finds no widgets to unmap. They are not in
        // the geometry manager yet, so the ones that were made are deleted one by one from the
        // local copy.
        d->cycle = d->variable = d->choose = d->check = NULL;
        NqObjectDelete(o);
        for (NqOBJ *m : made)
            if (m) NqObjectDelete(m);
        return NULL;
    }
    map_widgets(d, o, true);
    NqSendMsg(d->gmanager, NqGMM_INSERT, NqGMA_Slave, d->cycle, NqPA_Anchor, NqIntToWord(8), NqTAG_END);
    NqSendMsg(d->gmanager, NqGMM_INSERT, NqGMA_Slave, d->variable, NqPA_Anchor, NqIntToWord(9), NqTAG_END);
    NqSendMsg(d->gmanager, NqGMM_INSERT, NqGMA_Slave, d->choose, NqPA_Anchor, NqIntToWord(8), NqTAG_END);
    NqSendMsg(d->gmanager, NqGMM_INSERT, NqGMA_Slave, d->check, NqPA_Anchor, NqIntToWord(8), NqPA_PadX, NqIntToWord(13),
              NqTAG_END);
    follow(cl, o, tags, true);
    return o;
}

// A widget's release, recorded as sets of the running interactor.
void *edited(Data *d, int method, void *event, void *value)
{
    NqOBJ *ia = live_interactor(d);
    if (!ia) return NqIntToWord(1);
    switch (method) {
    case ChMEASURETOOLGADM_TYPE: {
        const NqINT type = (NqINT)NqWordToInt(value);
        if (type < 0 || type >= kTypeCount) break;
        // The type is recorded only when it differs, which keeps a repeated choice out of the
        // record.
        if (type != int_of(ia, ChMEASUREINTA_Type))
            s3record::record_gadget_edit(gad_reg.app, ia, event, ChMEASUREINTA_Type, NqIntToWord(type), NqMCTP_INT);
        // The expression is reset on each choice of a type, even the current one: a trajectory
        // gets the position expression, any other type an empty one. It comes after the type, so a
        // text typed for the earlier type does not carry over.
        s3record::record_gadget_edit(gad_reg.app, ia, event, ChMEASUREINTA_Expression,
                                     (void *)(type == ChPROBE_TRAJECTORY ? TRAJECTORY_EXPRESSION : ""), NqMCTP_STRING);
        break;
    }
    case ChMEASURETOOLGADM_MONITOR: {
        // Reduced to 0 or 1 so that the comparison with the interactor's setting is not upset by
        // another non-zero value.
        const NqINT on = NqWordToInt(value) ? 1 : 0;
        if (on != int_of(ia, ChMEASUREINTA_Monitor))
            s3record::record_gadget_edit(gad_reg.app, ia, event, ChMEASUREINTA_Monitor, NqIntToWord(on), NqMCTP_INT);
        break;
    }
    case ChMEASURETOOLGADM_VARIABLE:
        if (value) s3record::record_gadget_edit(gad_reg.app, ia, event, ChMEASUREINTA_Expression, value, NqMCTP_STRING);
        break;
    default: break;
    }
    return NqIntToWord(1);
}

void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Handled first because there is no instance data yet: it exists only in the object that the
    // superclass returns to create().
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    void *answer;
    // Sent to the class object itself. The sheet is taken off the list before the class is freed,
    // the reverse of the order in which registration set them up.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) {
        fieldref::delist(&sheet);
        NqClassRegFree(&gad_reg);
        return NULL;
    }
    // Attribute messages are answered here through the shared table; the callback lets follow()
    // pick up the tags of a set, with creating false so that a new parent window reaches the
    // widgets.
    if (s3cgad::answer_by_table(
            cl, obj, method, p1, p2, p3, &s3cgad::plain_class, [&](NqTAG *tags) { follow(cl, obj, tags, false); },
            &answer))
        return answer;
    // A message to the class object has no instance data behind it, so it must leave before
    // data_of().
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    Data *d = data_of(cl, obj);
    switch (method) {
    case NqRM_COPY:
        // A copy is a newly created gadget on the same window, interactor, prims and model. It
        // makes its own widgets and starts without a browser, since sharing nodes or window would
        // have two gadgets freeing them.
        return NqObjectCreate(ChCLID_MEASURETOOLGAD, NqWGA_Parent, d->window, NqIAGADA_Interactor, live_interactor(d),
                              NqIAGADA_Prims, d->prims, NqWGA_Model, d->model, NqTAG_END);
    case NqRM_DELETE:
        // Closing normally runs browser_hook(), which clears d->browser; the test after it sees
        // whether that happened.
        if (d->browser) NqSendMsgA3(d->browser, NqWM_CLOSEWINDOW, NULL, NULL, NULL);
        if (d->browser) { // a window that did not close: it forgets the gadget
            NqSetAttrs(d->browser, NqWGA_UserData, NULL, NqTAG_END);
            if (d->tree) NqSetAttrs(d->tree, NqTVA_Nodes, NULL, NqTAG_END);
            NqSendMsgA3(d->browser, NqWGM_DETACH, NULL, NULL, NULL);
            d->browser = d->tree = NULL;
        }
        // Freed only after the tree view has been given a NULL list above, so the view is not left
        // pointing at freed nodes.
        if (d->nodes_made) chrono::chjs_kill_nqdtree(&d->nodes);
        map_widgets(d, obj, false);
        NqHoldDrop(&d->interactor_hold);
        d->interactor = NULL;
        break;
    case NqIAGADM_NEEDSUPDATE: {
        const NqINT tag = (NqINT)NqWordToInt(p3);
        // The range test relies on the interactor's setting tags being numbered in a row from Type
        // to Expression, with Monitor between them. Other tags are left to the superclass.
        if (tag == 0 || tag == NqOLAYM_SELECTOBJ || (tag >= ChMEASUREINTA_Type && tag <= ChMEASUREINTA_Expression))
            return NqIntToWord(1);
        break;
    }
    // Breaks instead of returning, so the superclass also gets its turn after the widgets are
    // refreshed.
    case NqIAGADM_DOUPDATE: update(d, (NqINT)NqWordToInt(p3)); break;
    case ChMEASURETOOLGADM_TYPE:
    case ChMEASURETOOLGADM_MONITOR:
    case ChMEASURETOOLGADM_VARIABLE: return edited(d, method, p1, p3);
    case ChMEASURETOOLGADM_CHOOSE: return open_browser(obj, d);
    case ChMEASURETOOLGADM_PICKED: return picked(obj, d);
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// What the widgets are given: the interactor's settings.
fieldref::Shown shown_setting(const fieldref::Sheet &, int i)
{
    // One row per setting. The index is not checked here, so the count of 3 in the sheet below has
    // to change along with the rows.
    static const struct {
        fieldref::Kind kind;
        NqINT tag;
        int method;
    } rows[] = {
        {fieldref::Kind::CYCLE, ChMEASUREINTA_Type, ChMEASURETOOLGADM_TYPE},
        {fieldref::Kind::TEXT, ChMEASUREINTA_Expression, ChMEASURETOOLGADM_VARIABLE},
        {fieldref::Kind::CHECK, ChMEASUREINTA_Monitor, ChMEASURETOOLGADM_MONITOR},
    };
    fieldref::Shown s;
    s.ref = fieldref::ref(rows[i].kind, rows[i].tag, -1, -1, rows[i].method);
    s.model = ChCLID_MEASUREINT;
    if (rows[i].kind == fieldref::Kind::CYCLE) s.labels = kTypeCount;
    return s;
}

const fieldref::Sheet sheet = {ChCLID_MEASURETOOLGAD, ChCLID_MEASUREINT, 3, shown_setting, nullptr};

} // namespace

// Safe to call repeatedly: a class already registered gives 1 at once. The base gadget classes are
// registered first because this class is derived from NqCLID_IACONTROLGADGET; 0 means that one of
// the registrations failed.
int ChrRegisterMeasureToolGadgetClass(NqAPP *app)
{
    if (gad_reg.cl) return 1;
    if (!NqRegisterInteractorGadgetClass(app) || !NqRegisterIaControlGadgetClass(app)) return 0;
    static NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   ChCLID_MEASURETOOLGAD,
                                   gad_dispatch,
                                   (int)sizeof(Data),
                                   "CHRmeasureToolGad",
                                   "movira",
                                   NULL,
                                   0,
                                   class_tags,
                                   "Nordquil"};
    if (NqClassRegister(app, &def, &gad_reg) != 1) return 0;
    // Enlisted only once the class exists, and matched by the delist when the class is freed.
    fieldref::enlist(&sheet);
    return 1;
}
