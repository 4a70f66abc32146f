// "CHGfunctions": the function selector, its editor windows and the refresher from a selection.
#include "plugins/objects/movira/CHGfunctions.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CHGconparts.h"
#include "CHGparts.h"
#include "nqgad/nqaxiscurve.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcurve.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "plugins/objects/movira/CHRfunctionIO.h"
#include "plugins/objects/movira/CHRfunedit.h"
#include "plugins/objects/movira/CHRutils.h"

namespace {

using chrono::ChFunction;

// State of one selector, which works in one of two modes. With own_copy on, function is a
// duplicate that the selector deletes itself. With it off, function is a pointer borrowed from the
// held object, read again through function_tag at each visible refresh, and must not be deleted
// here. The widget pointers can be null: without a window none are made, and a widget that could
// not be created is skipped.
struct FunctsData {
    chg::Parts parts;
    // Both tags name attributes of the owner object. The selector reads and writes the function
    // through function_tag, where 0 means there is nothing to ask for; current_x_tag is only
    // handed on to the editor.
    NqINT function_tag, current_x_tag;
    NqKEPTHOLD object_hold; // the owner object, held
    NqINT own_copy;
    ChFunction *function;   // own copy: owned; object-bound: the object's
    NqKEPTHOLD editor_hold; // the newest editor, held
    NqOBJ *row, *value_g, *kind_g, *edit_g, *icon;
    // The range is meant for the editor: edit passes these four by address when it creates one,
    // and the selector's own widgets do not use them.
    NqFLOAT xmax, xmin, ymax, ymin;
    NqFLOAT current_x;
    NqINT kind;
    NqFLOAT shown_y;  // what the value field shows (NaN: nothing yet)
    NqINT shown_kind; // the kind the label names (-1: none yet)
    // Flags handed to the editor when it is opened; one_turn also picks the default x range when
    // the selector is created.
    NqINT x_degrees, y_degrees, one_turn, hide_controls;
    char label[CHGFUNCT_MAX_LABEL + 1];
    char xlabel[CHGFUNCT_MAX_LABEL + 1], ylabel[CHGFUNCT_MAX_LABEL + 1];
    char title[CHGFUNCT_MAX_TITLE + 1];
    NqINT disabled, conflict; // taken and ignored
};
CHG_PARTS_FIRST(FunctsData);

NqCLASSREG functs_reg;
// The selectors alive: an editor's close hook acts only on one of them that holds it.
std::set<NqOBJ *> live_selectors;

FunctsData *data_of(NqCLASS *cl, NqOBJ *obj) { return (FunctsData *)NqCL_IADDR(cl, obj); }
// Both lookups can give null, with nothing held or with the held object gone, so the result needs
// a test at each use. After a message that may run other code, ask again instead of reusing the
// earlier pointer.
NqOBJ *object_of(FunctsData *d) { return (NqOBJ *)NqHoldLive(&d->object_hold); }
NqOBJ *editor_of(FunctsData *d) { return (NqOBJ *)NqHoldLive(&d->editor_hold); }

std::vector<NqOBJ *> inner_widgets(FunctsData *) { return {}; }

// Indexed by the code that Get_Type returns, so the order is fixed. The bounds in
// ChrFunctionKindName must follow the size of this table.
const char *const kind_names[20] = {"constant",   "ramp",     "sine",      "m.capture",  "polynomial",
                                    "sigma ramp", "curve",    "SEQUENCE",  "const.acc.", "poly 3-4-5",
                                    "fillet",     "recorder", "operation", "matlab fx",  "javascript fx",
                                    "noise",      "derive",   "integrate", "mirror",     "repeat"};

// ---- refresh ----

void refresh(NqCLASS *cl, NqOBJ *obj)
{
    // A hidden selector skips even the reading of the object's function; functs_changed makes up
    // for it with an update when the gadget becomes visible.
    if (!chg::is_visible(cl, obj)) return;
    FunctsData *d = data_of(cl, obj);
    if (d->own_copy) {
        if (NqOBJ *e = editor_of(d)) {
            // The editor's update may run code that deletes this selector, so d must not be
            // touched again before the check.
            NqHeld held(obj);
            NqSendMsgA3(e, NqRM_UPDATE, NULL, NULL, NULL);
            if (held.deleted()) return;
        }
    } else {
        NqOBJ *o = object_of(d);
        if (!o) {
            d->function = nullptr; // the object's ended with it
            return;
        }
        ChFunction *f = nullptr;
        // f starts as null: a tag of 0, or an object that gives no answer to the tag, leaves the
        // selector without a function instead of with an old pointer.
        NqTAG ask[] = {{d->function_tag, &f}, {NqTAG_END, NULL}};
        if (d->function_tag) NqSendMsgA3(o, NqRM_GET, NULL, NULL, ask);
        d->function = f;
    }
    ChFunction *f = d->function;
    // Without a function the value and kind widgets keep what they last showed.
    if (!f) return;
    d->kind = f->Get_Type();
    // The widgets are set when what they show changes.
    const NqFLOAT y = f->Get_y(d->current_x);
    // The test is a negated equality, not a "differs", for the sake of NaN: it equals nothing, so
    // the first refresh, with shown_y still NaN, writes the field. A function that itself yields
    // NaN is written again at each refresh.
    if (d->value_g && !(y == d->shown_y)) {
        NqSetAttrs(d->value_g, NqFLGA_Float, &y, NqTAG_END);
        d->shown_y = y;
    }
    if (d->kind_g && d->kind != d->shown_kind) {
        NqSetAttrs(d->kind_g, NqGTA_Text, ChrFunctionKindName(d->kind), NqTAG_END);
        d->shown_kind = d->kind;
    }
}

// ---- attributes ----

int object_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = object_of(data_of(cl, obj));
    return 1;
}
int object_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    FunctsData *d = data_of(cl, obj);
    NqOBJ *m = *(NqOBJ **)v;
    // Giving the same object again is no change: the function pointer and the editor's model stay
    // as they are.
    if (m == object_of(d)) return 1;
    NqHoldKeep(&d->object_hold, m);
    if (!d->own_copy) d->function = nullptr; // the object's, read again at the refresh
    if (NqOBJ *e = editor_of(d)) NqSetAttrs(e, NqWGA_Model, m, NqTAG_END);
    return 1;
}

int function_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // In object-bound mode the stored pointer is only good while the object lives, so it is handed
    // out only if the object still answers; otherwise the caller gets null.
    FunctsData *d = data_of(cl, obj);
    *(ChFunction **)v = d->own_copy || object_of(d) ? d->function : nullptr;
    return 1;
}
int function_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    FunctsData *d = data_of(cl, obj);
    ChFunction *f = *(ChFunction **)v;
    // Null is refused: a selector cannot be emptied through this attribute.
    if (!f) return 0;
    d->kind = f->Get_Type();
    if (d->own_copy) {
        if (f == d->function) return 1; // its own copy handed back
        // The duplicate is made before the old copy is deleted, so f may even be a part of the old
        // function.
        ChFunction *copy = f->new_Duplicate();
        delete d->function;
        d->function = copy;
        return 1;
    }
    NqOBJ *o = object_of(d);
    // Without an object or a tag there is nowhere to store the function; the set still counts as
    // accepted, but only the kind has been noted.
    if (!o || !d->function_tag) return 1;
    // Setting the object's attribute can set off any amount of work in the scene, including the
    // deletion of this selector or of the object, hence the guards here and the second object_of
    // below.
    NqHeld held(obj);
    {
        // The object's new function is one undo step of the current primitive layer.
        NqOBJ *prims = ChCurrentPrimLayer();
        NqHeld prims_held(prims);
        if (prims) NqSendMsgA3(prims, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        NqSetAttrs(o, d->function_tag, f, NqTAG_END);
        // The undo step is closed only on a layer that outlived the set.
        if (prims && !prims_held.deleted()) NqSendMsgA3(prims, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    }
    if (held.deleted() || !(o = object_of(d))) return 1;
    // The object is asked which function it now has, since it need not have kept the pointer it
    // was given. What it reports becomes the borrowed pointer; f is left to the caller.
    ChFunction *kept = nullptr;
    NqGetAttrs(o, d->function_tag, &kept, NqTAG_END);
    d->function = kept;
    return 1;
}

int own_copy_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    FunctsData *d = data_of(cl, obj);
    const NqINT own = *(const NqINT *)v ? 1 : 0;
    // This early return protects the ownership: with the mode already off, the delete below would
    // free the object's function, and with it already on, a second duplicate would leak the first.
    // Any nonzero value has been made 1 before the comparison.
    if (own == d->own_copy) return 1;
    // The function shown so far becomes the selector's own, or goes back to its owner.
    if (own && d->function) d->function = d->function->new_Duplicate();
    if (!own) {
        delete d->function;
        d->function = nullptr;
    }
    d->own_copy = own;
    return 1;
}

int editor_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = editor_of(data_of(cl, obj));
    return 1;
}
// The editor is held (its parent window keeps it): letting go of the older one leaves it open.
int editor_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    FunctsData *d = data_of(cl, obj);
    NqOBJ *e = *(NqOBJ **)v;
    if (e != editor_of(d)) NqHoldKeep(&d->editor_hold, e);
    return 1;
}

// The label: the creation text and every later text, given to the frame too.
int text_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const char **)v = data_of(cl, obj)->label;
    return 1;
}
int text_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    FunctsData *d = data_of(cl, obj);
    const char *text = *(const char **)v;
    // A longer text is cut to CHGFUNCT_MAX_LABEL characters and null becomes an empty label.
    // Before the parts exist only the label is stored, because there is no frame to pass it to
    // yet.
    snprintf(d->label, sizeof d->label, "%s", text ? text : "");
    if (NqOBJ *frame = d->parts.created ? chg::frame_of(&d->parts) : nullptr)
        NqSetAttrs(frame, NqGA_Text, d->label, NqTAG_END);
    return 1;
}

// One setter serves the four range attributes: the member pointer is a template argument, so each
// instance is a plain function that fits the table. A new value reaches the editors opened after
// it, not one that is already open.
template <NqFLOAT FunctsData::*M>
int range_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    data_of(cl, obj)->*M = *(const NqFLOAT *)v;
    return 1;
}

// The order of the rows matters: function_set reads the tag, the object and the mode, and all
// three stand before Function. The four range rows have no getter.
const NqTAGNAME functs_attrs[] = {
    NqField("FunctionTag", CHGFUNCTA_FunctionTag, NqTID_INTEGER, NqIN(FunctsData, function_tag)),
    NqAccess("Object", CHGFUNCTA_Object, NqTID_OBJECT, object_get, object_set).hidden(),
    NqAccess(
        "OwnCopy", CHGFUNCTA_OwnCopy, NqTID_BOOLEAN,
        [](NqCLASS *cl, NqOBJ *obj, void *v) -> int {
            *(NqINT *)v = data_of(cl, obj)->own_copy;
            return 1;
        },
        own_copy_set),
    // A library function handed by address (after the mode, which decides what a SET does).
    NqAccess("Function", CHGFUNCTA_Function, NqTID_OBJECT, function_get, function_set).hidden(),
    NqField("CurrentX", CHGFUNCTA_CurrentX, NqTID_FLOAT, NqIN(FunctsData, current_x)),
    NqField("CurrentXTag", CHGFUNCTA_CurrentXTag, NqTID_INTEGER, NqIN(FunctsData, current_x_tag)),
    NqField("XLabel", CHGFUNCTA_XLabel, NqTID_STRING, NqIN(FunctsData, xlabel))
        .max_length(CHGFUNCT_MAX_LABEL)
        .refused(),
    NqField("YLabel", CHGFUNCTA_YLabel, NqTID_STRING, NqIN(FunctsData, ylabel))
        .max_length(CHGFUNCT_MAX_LABEL)
        .refused(),
    NqField("Title", CHGFUNCTA_Title, NqTID_STRING, NqIN(FunctsData, title)).max_length(CHGFUNCT_MAX_TITLE).refused(),
    NqAccess("XMax", CHGFUNCTA_XMax, NqTID_FLOAT, nullptr, range_set<&FunctsData::xmax>),
    NqAccess("XMin", CHGFUNCTA_XMin, NqTID_FLOAT, nullptr, range_set<&FunctsData::xmin>),
    NqAccess("YMax", CHGFUNCTA_YMax, NqTID_FLOAT, nullptr, range_set<&FunctsData::ymax>),
    NqAccess("YMin", CHGFUNCTA_YMin, NqTID_FLOAT, nullptr, range_set<&FunctsData::ymin>),
    NqField("XDegrees", CHGFUNCTA_XDegrees, NqTID_BOOLEAN, NqIN(FunctsData, x_degrees)),
    NqField("YDegrees", CHGFUNCTA_YDegrees, NqTID_BOOLEAN, NqIN(FunctsData, y_degrees)),
    NqField("XOneTurn", CHGFUNCTA_XOneTurn, NqTID_BOOLEAN, NqIN(FunctsData, one_turn)),
    NqField("HideControls", CHGFUNCTA_HideControls, NqTID_BOOLEAN, NqIN(FunctsData, hide_controls)),
    NqAccess("Editor", CHGFUNCTA_Editor, NqTID_OBJECT, editor_get, editor_set).hidden(),
    NqAccess("Text", NqGA_Text, NqTID_STRING, text_get, text_set).max_length(CHGFUNCT_MAX_LABEL).refused().hidden(),
    CHG_INNER_ROWS(FunctsData),
    CHG_LAYOUT_ROWS,
    NqTAGNAME{},
};

FunctsData make_defaults()
{
    FunctsData d = chg::shown_defaults<FunctsData>();
    d.xmax = 1.0, d.xmin = -0.1, d.ymax = 1.0, d.ymin = -0.2;
    // NaN and -1 match no real value or kind, so the first refresh that finds a function fills
    // both widgets.
    d.shown_y = NAN, d.shown_kind = -1;
    strcpy(d.label, "y");
    strcpy(d.xlabel, "t");
    strcpy(d.ylabel, "y");
    return d;
}
const FunctsData functs_defaults = make_defaults();

// One turn in radians, 0 to 6.283185307179586, with a margin of 0.06 added at each end.
constexpr double ONE_TURN_MIN = -0.06, ONE_TURN_MAX = 6.343185307179586;

void functs_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    FunctsData *d = data_of(cl, obj);
    // The one-turn range is only a default: a bound given by the caller at creation stays. With
    // XOneTurn and an XMax of 3.0, for example, x runs from -0.06 to 3.0. Setting XOneTurn later
    // leaves the range alone.
    if (why == NqACH_CREATE && d->one_turn) {
        if (!chg::took(taken, CHGFUNCTA_XMin)) d->xmin = ONE_TURN_MIN;
        if (!chg::took(taken, CHGFUNCTA_XMax)) d->xmax = ONE_TURN_MAX;
    }
    // Becoming visible goes through the update message, not a direct call, and returns, so that
    // the same change does not refresh twice.
    if (chg::made_visible(taken)) {
        NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
        return;
    }
    if (why == NqACH_CREATE) {
        refresh(cl, obj);
        return;
    }
    // A function set in object-bound mode without an object changes nothing shown.
    if (!d->own_copy && !object_of(d) && !chg::took(taken, CHGFUNCTA_Object)) return;
    // The first match refreshes and returns: setting CurrentX and XDegrees together costs one
    // refresh.
    for (NqINT tag : {CHGFUNCTA_Function, CHGFUNCTA_Object, CHGFUNCTA_CurrentX, CHGFUNCTA_OwnCopy, CHGFUNCTA_XDegrees,
                      CHGFUNCTA_YDegrees, CHGFUNCTA_XOneTurn, CHGFUNCTA_HideControls})
        if (chg::took(taken, tag)) {
            refresh(cl, obj);
            return;
        }
}

// ---- the parts ----

void build_parts(NqCLASS *cl, NqOBJ *o)
{
    FunctsData *d = data_of(cl, o);
    const chg::Creation *c = chg::current_creation();
    // Without a window no parts are made and the selector works as a plain holder of its
    // attributes.
    if (!c || !c->window) return;
    // The creation text must be in the label before framed_packer, which builds the frame from it.
    if (c->text) snprintf(d->label, sizeof d->label, "%s", c->text);
    NqOBJ *root = chg::framed_packer(&d->parts, c->window, d->label, 0);
    if (!root) return;
    NqOBJ *frame = chg::frame_of(&d->parts);
    d->row = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(1), NqTAG_END);
    // Without the row the selector has no parts at all: the root is deleted and the held frame
    // released, so that nothing half built remains.
    if (!d->row) {
        NqObjectDelete(root);
        chg::release(&d->parts);
        return;
    }
    chg::pack(root, d->row, 2, 7);
    const NqFLOAT zero = 0;
    d->value_g = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, frame, NqGA_Text, "", NqFLGA_Float, &zero,
                                         NqFLGA_NoSlider, NqIntToWord(1), NqGA_ToolTip,
                                         "the actual value of the variable y(t)", NqTAG_END);
    if (d->value_g) chg::pack(d->row, d->value_g, 0, 7);
    d->icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, (void *)chgcon::icon_bits(chgcon::ICON_SLIDE),
                                      NqICONA_Width, NqIntToWord(24), NqICONA_Height, NqIntToWord(24), NqICONA_Depth,
                                      NqIntToWord(8), NqTAG_END);
    if (d->icon) {
        // The selector takes a reference of its own on the icon, given back in destroy. It is also
        // given back if the button could not be made.
        NqSendMsgA3(d->icon, NqRM_REF, NULL, NULL, NULL);
        d->edit_g = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, frame, NqGA_Icon, d->icon, NqGA_ToolTip,
                                            "edit the function type and parameters", NqTAG_END);
    }
    if (d->edit_g) {
        chg::pack(d->row, d->edit_g, 0, 7);
        // A press of the button comes back to the selector as CHGFUNCTM_EDIT, which the dispatcher
        // turns into a call of edit.
        chg::map_to(d->edit_g, o, CHGFUNCTM_EDIT);
    }
    d->kind_g = (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, frame, NqGA_Text, "", NqGTA_Text, "fx type",
                                        NqGTA_Border, NqIntToWord(0), NqTAG_END);
    if (d->kind_g)
        NqSendMsg(d->row, NqGMM_INSERT, NqGMA_Slave, d->kind_g, NqPA_Anchor, NqIntToWord(7), NqPA_PadX, NqIntToWord(6),
                  NqTAG_END);
    NqSendMsgA3(root, NqRM_REF, NULL, NULL, NULL);
    d->parts.root = root;
    // From here on editor_closed accepts this selector; destroy must take it out again.
    live_selectors.insert(o);
}

// A copy shows the same function with parts of its own and no editor; an own copy duplicates
// the function, an object it holds is referenced once more.
void forget(NqCLASS *cl, NqOBJ *obj)
{
    FunctsData *d = data_of(cl, obj);
    d->row = d->value_g = d->kind_g = d->edit_g = d->icon = nullptr;
    d->shown_y = NAN, d->shown_kind = -1;
    if (d->parts.created) return; // the deletion: the parts are gone
    // The hold is overwritten, not dropped: its bytes came over with the copy, and the reference
    // behind them belongs to the source selector.
    d->editor_hold = NqKEPTHOLD{};
    if (d->own_copy && d->function) d->function = d->function->new_Duplicate();
    void *o = d->object_hold.obj;
    d->object_hold = NqKEPTHOLD{};
    NqHoldKeep(&d->object_hold, o);
}

void destroy(NqCLASS *cl, NqOBJ *obj)
{
    FunctsData *d = data_of(cl, obj);
    // This comes first, so that an editor closing during the steps below finds the selector no
    // longer listed and leaves it alone.
    live_selectors.erase(obj);
    chg::unmap_from(d->edit_g, obj, CHGFUNCTM_EDIT);
    // The editor is let go before the function is deleted: in own-copy mode the selector is the
    // editor's model, and clearing the model ends its use of the function. The guard is needed
    // because that set may already delete the editor.
    if (NqOBJ *e = editor_of(d)) {
        NqHeld held(e);
        NqHoldDrop(&d->editor_hold);
        NqSetAttrs(e, NqWGA_Model, NULL, NqTAG_END);
        if (!held.deleted()) NqSendMsgA3(e, NqWGM_DETACH, NULL, NULL, NULL);
    }
    NqHoldDrop(&d->editor_hold);
    NqHoldDrop(&d->object_hold);
    if (d->own_copy) delete d->function;
    d->function = nullptr;
    if (d->icon) NqSendMsgA3(d->icon, NqRM_UNREF, NULL, NULL, NULL);
    d->icon = nullptr;
}

// ---- the editor ----

// The editor's close: the selector that holds it lets it go.
void *editor_closed(NqOBJ *window, NqINT event)
{
    if (event != NqWM_CLOSEWINDOW) return NqIntToWord(1);
    NqOBJ *selector = nullptr;
    NqGetAttrs(window, NqWGA_UserData, &selector, NqTAG_END);
    // The user data is a bare pointer that may outlive its selector, so it is looked up in the set
    // before anything is read through it.
    if (!selector || !live_selectors.count(selector)) return NqIntToWord(1);
    FunctsData *d = data_of(functs_reg.cl, selector);
    // An object-bound selector can have several editors open while it holds the newest. If A was
    // opened before B, closing A changes nothing here and closing B clears the hold.
    if (editor_of(d) == window) {
        NqOBJ *none = nullptr;
        editor_set(functs_reg.cl, selector, &none);
    }
    return NqIntToWord(1);
}

void *edit(NqCLASS *cl, NqOBJ *obj)
{
    FunctsData *d = data_of(cl, obj);
    NqOBJ *model;
    NqINT ftag, xtag;
    std::string title;
    if (d->own_copy) {
        // One editor at a time in this mode. The selector itself is the model, so an edit arrives
        // through its Function attribute and function_set duplicates it.
        if (editor_of(d)) return NULL;
        model = obj, ftag = CHGFUNCTA_Function, xtag = CHGFUNCTA_CurrentX;
        title = d->label;
    } else {
        // Here the editor works on the object directly, with the object's own tags, and each call
        // opens a further editor. The title joins both names: an object "arm" with the label "y"
        // gives "arm: y".
        model = object_of(d);
        if (!model) return NULL;
        ftag = d->function_tag, xtag = d->current_x_tag;
        const char *name = nullptr;
        NqGetAttrs(model, NqRA_Name, &name, NqTAG_END);
        title = std::string(name ? name : "") + ": " + d->label;
    }
    if (title.size() > (size_t)CHGFUNCT_MAX_TITLE) title.resize(CHGFUNCT_MAX_TITLE);
    NqOBJ *main = functs_reg.app ? functs_reg.app->window : nullptr;
    // Creating the editor sends messages that may delete this selector, so it is checked before
    // the editor is stored.
    NqHeld held(obj);
    NqOBJ *e = (NqOBJ *)NqObjectCreate(
        CHRCLID_FUNCEDIT, NqWGA_Model, model, NqWA_Title, title.c_str(), main ? NqWGA_Parent : NqTAG_IGNORE, main,
        CHRFUNEDITA_FunctionTag, NqIntToWord(ftag), CHRFUNEDITA_CurrentXTag, NqIntToWord(xtag), CHRFUNEDITA_XLabel,
        d->xlabel, CHRFUNEDITA_YLabel, d->ylabel, CHRFUNEDITA_Title, d->title, CHRFUNEDITA_XMax, &d->xmax,
        CHRFUNEDITA_XMin, &d->xmin, CHRFUNEDITA_YMax, &d->ymax, CHRFUNEDITA_YMin, &d->ymin, CHRFUNEDITA_XDegrees,
        NqIntToWord(d->x_degrees), CHRFUNEDITA_YDegrees, NqIntToWord(d->y_degrees), CHRFUNEDITA_XOneTurn,
        NqIntToWord(d->one_turn), CHRFUNEDITA_HideControls, NqIntToWord(d->hide_controls), NqRA_Hook,
        (void *)editor_closed, NqWGA_UserData, obj, NqTAG_END);
    if (held.deleted() || !e) return NULL;
    editor_set(cl, obj, &e);
    // The editor is shown at once only if the main window is already on screen.
    NqINT realized = 0;
    if (main) NqGetAttrs(main, NqWGA_Realized, &realized, NqTAG_END);
    if (realized) NqSendMsgA3(e, NqWGM_REALIZE, NULL, NULL, NULL);
    return e;
}

const NqATTRCLASS functs_class = {functs_attrs, &functs_defaults, "CHGfunctions", build_parts, functs_changed, nullptr};
const chg::Kind functs_kind = {&functs_class, "CHGfunctions", &functs_reg, forget, refresh, destroy};

// A message whose object is the class itself has no instance data, so it skips the short way to
// refresh and goes on to the common answers. Methods that nobody here knows end at the superclass.
void *functs_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The refresh, asked for at every change of the scene, goes straight to its work.
    if (method == NqRM_UPDATE && (NqOBJ *)cl != obj) {
        refresh(cl, obj);
        return NqIntToWord(1);
    }
    if (chg::answer_common(functs_kind, cl, obj, method, p1, p2, p3, &answer)) return answer;
    switch (method) {
    case CHGFUNCTM_EDIT: return edit(cl, obj);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// Codes outside 1 to 19 fall back to the first name: 2 gives "sine", while 0, 20 and -3 all give
// "constant".
const char *ChrFunctionKindName(int code) { return code >= 1 && code <= 19 ? kind_names[code] : kind_names[0]; }

int ChrRegisterFunctionsGadgetClass(NqAPP *app)
{
    // Safe to call repeatedly: the limit gadget registers this class too, and later calls find it
    // done.
    if (functs_reg.cl) return 1;
    for (NqCLID n : {NqCLID_CYCLE, NqCLID_FLOATGADGET, NqCLID_INTEGER, NqCLID_VECTORGADGET, NqCLID_FRAME, NqCLID_PACKER,
                     NqCLID_GADGET, NqCLID_CURVE, NqCLID_AXISCURVEGADGET, NqCLID_SLIDER, NqCLID_CHECKBOX, NqCLID_TEXT,
                     NqCLID_BUTTON, NqCLID_ICON})
        if (!NqClassFind(n)) return 0;
    // The editor class has to exist before edit can create one, so a failure here stops the
    // registration.
    if (!ChrRegisterFunIOClass(app) || !ChrRegisterFuncteditClass(app)) return 0;
    return chg::register_gadget(app, {}, NqCLID_GADGET, ChCLID_CHGFUNCTIONS, functs_dispatch, (int)sizeof(FunctsData),
                                "CHGfunctions", &functs_reg);
}
