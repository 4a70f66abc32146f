// "FunctionEditor" (2120): the function editor window, its plot area and pop-up menu, the
// clipboard, ".chf" files, the PostScript output and its preview.
#include "plugins/objects/movira/CHRfunedit.h"

#include "CHRfunpanels.h"

#include <errno.h>
#include <stddef.h>
#include <math.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chrono/chlog.h"
#include "chrono/chstream.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqmenuhook.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinhook.h"
#include "oops/nqattrtable.h"
#include "oops/nqdc.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/objects/movira/CHRfunctionAN.h"
#include "plugins/objects/movira/CHRfunctionGR.h"
#include "plugins/objects/movira/CHRfunctionIO.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "plugins/objects/movira/CHwindowNqD.h"

// Shows a motion function as an editable graph in its own window. The function belongs to an owner
// object, and the editor keeps a borrowed pointer that refresh() reads again from the owner. An
// edit arrives in dispatch() as a message, changes the function in place or passes a new one
// through hand_over(), and then notify() tells the owner. render() draws from the shared graph
// settings, which drags, zooms and auto panning rewrite. Calls into the owner or the panels can
// end the editor, so code that goes on afterwards first asks an NqHeld guard.
extern char **environ;

namespace chfunedit {

// The order here is the order of the selector's positions, so entry n must describe the kind at
// index n of kind_of_position. "recorder" is entry 4 and has kind code 11, "SEQUENCE" is entry 18
// and has code 7. The closing nullptr ends the list for the selector gadget.
const char *const functions_labels[] = {"constant",   "ramp",       "sine",   "m.capture",     "recorder",
                                        "polynomial", "sigma ramp", "curve",  "poly 3-4-5",    "const.acc.",
                                        "fillet",     "operation",  "noise",  "javascript fx", "derive",
                                        "integrate",  "mirror",     "repeat", "SEQUENCE",      nullptr};

namespace {
// The kind code of each selector position.
const int kind_of_position[19] = {0, 1, 2, 3, 11, 4, 5, 6, 9, 8, 10, 12, 15, 14, 16, 17, 18, 19, 7};
} // namespace

// Positions outside 1 to 18 fall back to code 0, so a stray selector value cannot index past the
// table.
int KindOfPosition(int position) { return position >= 1 && position <= 18 ? kind_of_position[position] : 0; }

// The reverse search of KindOfPosition: code 11 is found at index 4, so the answer is position 4.
// A code that the table lacks gives 0, the position of "constant".
int PositionOfKind(int code)
{
    if (code == 13) return 0;
    for (int p = 1; p <= 18; p++)
        if (kind_of_position[p] == code) return p;
    return 0;
}

} // namespace chfunedit

namespace {

using namespace chrono;

// Radians to degrees, 180 divided by pi. Values are kept in radians and multiplied by this just
// for display.
constexpr double DEGREES = 57.29577951308232;
// The x limits of a drag in one-turn mode: 0 to 2 pi, with 0.01 rad of room on both sides.
constexpr double ONE_TURN_LOW = -0.01, ONE_TURN_HIGH = 6.293185307179586;
// Size of the panel array, larger than the 19 selector positions. Slots may stay null, so loops
// over the panels test each pointer.
constexpr int PANELS = 20;

// The instance record of one editor. The object pointers from menu to ps_req form one block that
// copy_editor() clears as raw bytes, so a field put between them is zeroed in a copy, and an
// object pointer put outside them would be shared with the original.
struct FunEditData {
    // The attribute tags under which the owner answers with its function and its current x. A zero
    // tag means that this value is not asked for.
    NqINT function_tag, current_x_tag;
    ChFunction *function; // as last read from the owner; not owned
    NqOBJ *menu, *common_frame, *controls_frame, *main_packer, *control_row, *deriv_packer, *common_packer,
        *controls_packer;
    NqOBJ *panels[PANELS];
    NqOBJ *coeff_row;
    NqOBJ *plot;
    NqOBJ *kind_g, *x_g, *y_g, *dy_g, *ddy_g;
    NqOBJ *load_req, *save_req, *ps_req;
    NqINT show_y, show_dy, show_ddy;
    ChFile_ps_graph_setting *gs; // owned
    // The plot-settings windows opened on the editor, each referenced: they hear of its end.
    std::vector<NqOBJ *> *settings_windows;
    NqFLOAT current_x;
    // hidden is 0 or 1. segment counts from 1, whereas the sequence's nodes are fetched from 0.
    // auto_panning is 0 for off, 1 to shift the range and 2 to stretch it.
    NqINT kind, hidden, auto_panning, auto_zoom, segment;
    NqINT x_degrees, y_degrees, one_turn;
    char *name;
    // released makes release() run once. built is set when the window's parts exist, and until
    // then a SET does not refresh.
    NqINT released, built;
    NqOBJ *self;
    NqCLASS *cl;
    NqOBJ *owner;                          // NqWGA_Model; NULL = none
    chfunpanels::Controls *panel_controls; // the controls of the kind panels (owned)
};

// Filled by ChrRegisterFuncteditClass(). A null reg.cl means that the class is not registered,
// which editor_of() and the registration both test.
NqCLASSREG reg;

// The requester folders all editors share.
char chf_load_directory[CHRFUNEDIT_MAX_DIRECTORY + 1] = "movira/motion_laws";
// The arrays have one byte more than the longest folder accepted by remember_folder(), for the
// terminating zero.
char chf_save_directory[CHRFUNEDIT_MAX_DIRECTORY + 1] = "movira/motion_laws";
char chf_ps_directory[CHRFUNEDIT_MAX_DIRECTORY + 1] = "movira/motion_laws";
// The PostScript viewer and the viewers started and not yet ended.
char viewer_setting[256] = "";
std::vector<pid_t> viewers;

FunEditData *edata(NqOBJ *obj) { return (FunEditData *)NqCL_IADDR(reg.cl, obj); }

// The public functions take a plain object pointer and come through here: null, an unregistered
// class or an object of another kind gives nullptr instead of a record read from foreign memory.
FunEditData *editor_of(NqOBJ *obj)
{
    return obj && reg.cl && NqObjectIsOfKind(obj, CHRCLID_FUNCEDIT) ? edata(obj) : nullptr;
}

// The record of a plot area (its user data).
FunEditData *record_of(NqOBJ *plot)
{
    void *user = nullptr;
    if (plot) NqGetAttrs(plot, NqWGA_UserData, &user, NqTAG_END);
    return (FunEditData *)user;
}

void log_error(const char *what, const std::string &path, const std::string &why)
{
    GetLog() << ChLog::ChERROR << what << path << ", " << why << "\n";
}

// ---- the owner ----

void render(FunEditData *d);

// Bundles what the panel code needs. segment goes as a pointer, so the panels can change the
// selected segment, while the degree flags are copies that hold for one call. It is therefore
// built afresh for each call.
chfunpanels::Host panel_host(FunEditData *d)
{
    return chfunpanels::Host{d->self,     d->controls_frame, d->controls_packer, d->panels,
                             &d->segment, d->x_degrees,      d->y_degrees};
}

// Pulls the state from the owner and pushes it outward: function and current x first, then menu
// marks, selector, panels, read-outs and at last the plot. With no function it stops after storing
// the null pointer. The function is fetched again each time because the owner may have replaced
// its copy since.
void refresh(FunEditData *d)
{
    if (!d->owner) return;
    ChFunction *f = nullptr;
    if (d->function_tag) NqGetAttrs(d->owner, d->function_tag, &f, NqTAG_END);
    if (d->current_x_tag) {
        // x starts with the present value, so an owner that leaves the attribute unanswered keeps
        // the editor's x as it was.
        NqFLOAT x = d->current_x;
        NqGetAttrs(d->owner, d->current_x_tag, &x, NqTAG_END);
        d->current_x = x;
    }
    d->function = f;
    if (!f) return;
    d->kind = f->Get_Type();
    if (d->menu) {
        NqSendMsgA3(d->menu, NqMENUM_CHECKBYID, NqIntToWord(CHRFUNEDIT_MENU_AUTOPANNING), NULL,
                    NqIntToWord(d->auto_panning != 0));
        NqSendMsgA3(d->menu, NqMENUM_CHECKBYID, NqIntToWord(CHRFUNEDIT_MENU_HIDECONTROLS), NULL,
                    NqIntToWord(d->hidden == 1));
    }
    const int position = chfunedit::PositionOfKind(d->kind);
    if (d->panel_controls) chfunpanels::Build(d->panel_controls, panel_host(d), d->kind);
    // Panels are switched here only when the selector disagrees with the function's kind, as after
    // a paste or a load. When the user picked the kind, the selector is already at the new
    // position and change_function() switches the panels itself.
    if (d->kind_g && chwin::ActiveOf(d->kind_g) != position) {
        NqSetAttrs(d->kind_g, NqMXGA_Active, NqIntToWord(position), NqTAG_END);
        for (int k = 0; k < PANELS; k++)
            if (d->panels[k]) NqSetAttrs(d->panels[k], NqGMA_Stealth, NqIntToWord(k == position ? 0 : 1), NqTAG_END);
        if (d->controls_frame) NqSendMsgA3(d->controls_frame, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
    }
    const double x = d->current_x;
    chwin::SetFloat(d->x_g, d->x_degrees == 1 ? x * DEGREES : x);
    chwin::SetFloat(d->y_g, f->Get_y(x));
    chwin::SetFloat(d->dy_g, f->Get_y_dx(x));
    chwin::SetFloat(d->ddy_g, f->Get_y_dxdx(x));
    if (d->panel_controls) {
        // Filling the panels can end the editor. The guard is asked before render(), which would
        // otherwise read a freed record.
        NqHeld held(d->self);
        chfunpanels::Fill(d->panel_controls, panel_host(d), f);
        if (held.deleted()) return;
    }
    render(d);
}

// A gadget owner gets a mapped message carrying the function, and the editor then refreshes itself
// if it still exists. A model owner gets a change notice for the function tag, and the refresh
// follows when the model sends its dependents an update. An owner of another kind is not told.
void notify(FunEditData *d)
{
    NqOBJ *owner = d->owner;
    if (!owner) return;
    if (NqObjectIsOfKind(owner, NqCLID_GADGET)) {
        NqHeld held(d->self);
        NqSendMsgA3(owner, NqWGM_DOMAP, NqIntToWord(CHRFUNEDIT_OWNERCHANGE), NULL, d->function);
        if (!held.deleted()) refresh(d);
    } else if (NqObjectIsOfKind(owner, NqCLID_MODEL)) {
        NqSendMsg(owner, NqMM_CHANGED, d->function_tag, NULL, NqTAG_END);
    }
}

// Hands `f` to the owner (which keeps a copy) and takes the owner's copy.
void hand_over(FunEditData *d, ChFunction *f)
{
    if (!f || !d->owner || !d->function_tag) return;
    // kind is set before the owner is written, so that it already fits the new function if the
    // write leads to a redraw.
    d->kind = f->Get_Type();
    NqSetAttrs(d->owner, d->function_tag, f, NqTAG_END);
    // The caller keeps ownership of f and may free it right after this call, so the editor must
    // not hold on to f. It asks the owner for the copy it made and points there.
    ChFunction *kept = nullptr;
    NqGetAttrs(d->owner, d->function_tag, &kept, NqTAG_END);
    d->function = kept;
}

// One edit of a model owner's function is one undo step of the current primitive layer: the
// bracket opens before the function changes (in place or handed over), an empty write lets the
// journal keep the owner's state first, and the bracket closes after the owner was told. A
// gadget owner (a selector's own copy) is its window's to keep.
class EditStep {
  public:
    // layer_ stays null for a gadget owner or no owner, and the step then does nothing. It must be
    // declared before held_, because members are initialised in declaration order and held_ is
    // built from it.
    explicit EditStep(FunEditData *d)
        : layer_(d->owner && NqObjectIsOfKind(d->owner, NqCLID_MODEL) ? ChCurrentPrimLayer() : nullptr), held_(layer_)
    {
        if (!layer_) return;
        NqSendMsgA3(layer_, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        // A write with an empty tag list. It has to come after the bracket opens and before the
        // edit, or the state from before the edit would not belong to this undo step.
        NqSetAttrs(d->owner, NqTAG_END);
    }
    ~EditStep()
    {
        // The step keeps the layer and not the editor's record, so the bracket can still close
        // after an edit that ended the editor. If the layer itself has gone, nothing is sent.
        if (layer_ && !held_.deleted()) NqSendMsgA3(layer_, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    }
    EditStep(const EditStep &) = delete;
    EditStep &operator=(const EditStep &) = delete;

  private:
    NqOBJ *layer_;
    NqHeld held_;
};

// Runs ahead of a change of the model attribute. The same owner again is accepted without action,
// which keeps the editor from being registered twice as a dependent. Otherwise the old model is
// left, the new one joined, and the function pointer dropped, since it points into the old owner;
// the next refresh() reads the new one.
int owner_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    FunEditData *d = (FunEditData *)NqCL_IADDR(cl, obj);
    NqOBJ *m = (NqOBJ *)given->value;
    if (m == d->owner) return 1;
    if (d->owner && NqObjectIsOfKind(d->owner, NqCLID_MODEL))
        NqSendMsgA3(d->owner, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
    d->owner = m;
    d->function = nullptr;
    if (m && NqObjectIsOfKind(m, NqCLID_MODEL)) NqSendMsgA3(m, NqMM_ADDDEPENDENT, NULL, NULL, obj);
    return 1;
}

// ---- the attributes ----

int function_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChFunction **)v = ((FunEditData *)NqCL_IADDR(cl, obj))->function;
    return 1;
}
// v is the address of the attribute's value and the value is itself a pointer, hence the extra
// dereference. The given function stays the caller's.
int function_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    hand_over((FunEditData *)NqCL_IADDR(cl, obj), *(ChFunction **)v);
    return 1;
}

// A label or the title of the graph settings (the read-out of the axis shows it too).
template <int WHICH>
int label_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChFile_ps_graph_setting *gs = ((FunEditData *)NqCL_IADDR(cl, obj))->gs;
    *(const char **)v = WHICH == 0 ? gs->Xlabel : WHICH == 1 ? gs->Ylabel : gs->title;
    return 1;
}
// WHICH is 0 for the x label, 1 for the y label and 2 for the title. A text the settings reject
// makes the SET fail with 0 and leaves the read-out alone. During creation the read-outs are still
// null, and build() later takes its captions from the same settings.
template <int WHICH>
int label_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    FunEditData *d = (FunEditData *)NqCL_IADDR(cl, obj);
    const char *text = *(const char **)v;
    const bool ok = WHICH == 0 ? d->gs->SetXlabel(text) : WHICH == 1 ? d->gs->SetYlabel(text) : d->gs->SetTitle(text);
    if (!ok) return 0;
    NqOBJ *readout = WHICH == 0 ? d->x_g : WHICH == 1 ? d->y_g : nullptr;
    if (readout) NqSetAttrs(readout, NqGA_Text, WHICH == 0 ? d->gs->Xlabel : d->gs->Ylabel, NqTAG_END);
    return 1;
}

// The range limits of the graph settings (set only).
template <double ChFile_ps_graph_setting::*M>
int range_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ((FunEditData *)NqCL_IADDR(cl, obj))->gs->*M = *(NqFLOAT *)v;
    return 1;
}

// The state is stored even when the control row does not exist yet, as for an attribute given at
// creation; create() applies it once the parts are built. Afterwards the plot is fitted again so
// that the layout follows the row.
void hide_controls(FunEditData *d, int state)
{
    d->hidden = state;
    if (!d->control_row) return;
    NqSetAttrs(d->control_row, NqGMA_Stealth, NqIntToWord(state), NqTAG_END);
    if (d->plot) NqSendMsgA3(d->plot, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
}

int hidden_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = ((FunEditData *)NqCL_IADDR(cl, obj))->hidden;
    return 1;
}
int hidden_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    hide_controls((FunEditData *)NqCL_IADDR(cl, obj), *(NqINT *)v ? 1 : 0);
    return 1;
}

// GET of the settings: the record is copied to each address given for them.
void get_settings(FunEditData *d, NqTAG *tags)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (t->ident == CHRFUNEDITA_GraphSettings && t->value) *(ChFile_ps_graph_setting *)t->value = *d->gs;
}
// The whole record is copied, so the caller keeps its own. A null pointer is refused. The two
// read-outs carry the axis labels as captions and are rewritten to match.
int settings_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChFile_ps_graph_setting *given = *(const ChFile_ps_graph_setting **)v;
    if (!given) return 0;
    FunEditData *d = (FunEditData *)NqCL_IADDR(cl, obj);
    *d->gs = *given;
    if (d->x_g) NqSetAttrs(d->x_g, NqGA_Text, d->gs->Xlabel, NqTAG_END);
    if (d->y_g) NqSetAttrs(d->y_g, NqGA_Text, d->gs->Ylabel, NqTAG_END);
    return 1;
}

// NqField entries are written straight into the instance record, and the screen catches up through
// edit_changed(). NqAccess entries go through the functions above because their values live in the
// settings record or need more than a store. A nullptr getter makes an entry set-only here.
// auto_panning accepts 0 to 2, though the menu switches between 0 and 2.
const NqTAGNAME edit_attrs[] = {
    NqField("FunctionTag", CHRFUNEDITA_FunctionTag, NqTID_INTEGER, NqIN(FunEditData, function_tag)),
    NqAccess("Function", CHRFUNEDITA_Function, NqTID_LIST, function_get, function_set).hidden(),
    NqField("CurrentX", CHRFUNEDITA_CurrentX, NqTID_FLOAT, NqIN(FunEditData, current_x)),
    NqField("CurrentXTag", CHRFUNEDITA_CurrentXTag, NqTID_INTEGER, NqIN(FunEditData, current_x_tag)),
    NqAccess("XLabel", CHRFUNEDITA_XLabel, NqTID_STRING, label_get<0>, label_set<0>)
        .max_length(ChFile_ps_graph_setting::MAX_TEXT)
        .refused(),
    NqAccess("YLabel", CHRFUNEDITA_YLabel, NqTID_STRING, label_get<1>, label_set<1>)
        .max_length(ChFile_ps_graph_setting::MAX_TEXT)
        .refused(),
    NqAccess("Title", CHRFUNEDITA_Title, NqTID_STRING, label_get<2>, label_set<2>)
        .max_length(ChFile_ps_graph_setting::MAX_TEXT)
        .refused(),
    NqAccess("XMax", CHRFUNEDITA_XMax, NqTID_FLOAT, nullptr, range_set<&ChFile_ps_graph_setting::Xmax>),
    NqAccess("XMin", CHRFUNEDITA_XMin, NqTID_FLOAT, nullptr, range_set<&ChFile_ps_graph_setting::Xmin>),
    NqAccess("YMax", CHRFUNEDITA_YMax, NqTID_FLOAT, nullptr, range_set<&ChFile_ps_graph_setting::Ymax>),
    NqAccess("YMin", CHRFUNEDITA_YMin, NqTID_FLOAT, nullptr, range_set<&ChFile_ps_graph_setting::Ymin>),
    NqField("XDegrees", CHRFUNEDITA_XDegrees, NqTID_INTEGER, NqIN(FunEditData, x_degrees)).range(0, 1),
    NqField("YDegrees", CHRFUNEDITA_YDegrees, NqTID_INTEGER, NqIN(FunEditData, y_degrees)).range(0, 1),
    NqField("XOneTurn", CHRFUNEDITA_XOneTurn, NqTID_INTEGER, NqIN(FunEditData, one_turn)).range(0, 1),
    NqAccess("HideControls", CHRFUNEDITA_HideControls, NqTID_INTEGER, hidden_get, hidden_set),
    NqField("AutoPanning", CHRFUNEDITA_AutoPanning, NqTID_INTEGER, NqIN(FunEditData, auto_panning)).range(0, 2),
    // GET copies the whole record to the address given (get_settings, ahead of the table).
    NqAccess("GraphSettings", CHRFUNEDITA_GraphSettings, NqTID_LIST, nullptr, settings_set).hidden(),
    NqField("AutoZoom", CHRFUNEDITA_AutoZoom, NqTID_INTEGER, NqIN(FunEditData, auto_zoom)).range(0, 1),
    NqField("Text", NqGA_Text, NqTID_STRING, NqIN(FunEditData, name)).max_length(49),
    NqFollowed("Model", NqWGA_Model, NqTID_OBJECT, owner_before).hidden(),
    NqTAGNAME{},
};

const NqTAGNAME edit_class_attrs[] = {
    NqClassVar("Viewer", CHRFUNEDITCA_Viewer, NqTID_STRING, &viewer_setting).max_length(255).refused(),
    NqTAGNAME{},
};

// What is not named here starts at zero: no owner, no degrees, no panning, controls shown. show_y
// must agree with the checked mark that popup_entries() gives the "Y" entry, as the menu does not
// read it from the record.
FunEditData make_defaults()
{
    FunEditData d{};
    d.show_y = 1;
    d.auto_zoom = 1;
    d.segment = 1;
    d.name = (char *)"y graph";
    return d;
}
const FunEditData edit_defaults = make_defaults();

// Allocates what the record owns. The attribute functions use gs without a null test, so it has to
// exist before any of them runs.
void edit_init(NqCLASS *cl, NqOBJ *obj)
{
    FunEditData *d = (FunEditData *)NqCL_IADDR(cl, obj);
    d->gs = new ChFile_ps_graph_setting;
    d->gs->Xmin = -0.1, d->gs->Xmax = 1.0;
    d->gs->Ymin = -0.2, d->gs->Ymax = 1.0;
    d->gs->Xtick = d->gs->Ytick = 0.1;
    d->settings_windows = new std::vector<NqOBJ *>;
    d->self = obj;
    d->cl = cl;
}

// A SET refreshes the editor once its window is built.
void edit_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int why)
{
    FunEditData *d = (FunEditData *)NqCL_IADDR(cl, obj);
    // Before built is set the gadgets are missing or incomplete, so a SET is merely stored and
    // create() does the first update itself.
    if (why == NqACH_SET && d->built) refresh(d);
}

const NqATTRCLASS edit_class = {edit_attrs, &edit_defaults, "FunctionEditor",
                                edit_init,  edit_changed,   edit_class_attrs};

// ---- the plot ----

// A pixel coordinate: the 16-bit range holds it; a value that is no number has none.
bool pixel(double v, NqWORD &out)
{
    if (isnan(v)) return false;
    // Clamping comes before the cast, because converting a double outside the integer's range is
    // undefined. 1e9 becomes 32767, and so does plus infinity.
    out = (NqWORD)std::max(-32768.0, std::min(32767.0, v));
    return true;
}

// One drawing context with its pixel size and a snapshot of the ranges. The snapshot does not
// follow the settings, so whoever changes the ranges must copy them in again before drawing.
struct Canvas {
    NqOBJ *dc;
    int W, H;
    double xmin, xmax, ymin, ymax;
    // With W = 600 and x from -0.1 to 1.0, x = 0 lands at 600 * 0.1 / 1.1, about pixel 54.
    double px(double x) const { return W * (x - xmin) / (xmax - xmin); }
    // Pixels count downward while y grows upward, hence the subtraction: with H = 500 the value
    // ymax gives 0 and ymin gives 500.
    double py(double y) const { return H - H * (y - ymin) / (ymax - ymin); }
    void color(double r, double g, double b) const
    {
        NqFLOAT rgba[4] = {r, g, b, 1.0};
        NqSendMsgA3(dc, NqDCM_SETCOLORRGBA, NULL, NULL, rgba);
    }
    void line(double x0, double y0, double x1, double y1) const
    {
        Nq2DPOINT a, b;
        // A line with one coordinate that is not a number is dropped whole; a partly converted
        // point would draw a stroke to a meaningless place.
        if (!pixel(x0, a.x) || !pixel(y0, a.y) || !pixel(x1, b.x) || !pixel(y1, b.y)) return;
        NqSendMsgA3(dc, NqDCM_LINE, &a, NULL, &b);
    }
    void fill(double x0, double y0, double x1, double y1) const
    {
        NqWORD r[4];
        if (!pixel(x0, r[0]) || !pixel(y0, r[1]) || !pixel(x1, r[2]) || !pixel(y1, r[3])) return;
        NqSendMsgA3(dc, NqDCM_RECTFILL, NULL, NULL, r);
    }
    void text(double x, double y, const char *t) const
    {
        NqWORD a, b;
        if (!pixel(x, a) || !pixel(y, b)) return;
        NqSendMsgA3(dc, NqDCM_TEXT, NqIntToWord(a), NqIntToWord(b), (void *)t);
    }
};

// The grid step of a range: a fifth of its power of ten, widened 2.5 times when over 12
// intervals; of an angle range a quarter turn, a turn or ten turns.
double grid_step(double span, bool degrees)
{
    if (degrees) {
        // Up to 12 quarter turns (about 18.8 rad) the step is a quarter turn. A span of 20 rad
        // holds 12.7 of them, so it takes whole turns and shows about three intervals.
        if (span / 1.5707963267948966 <= 12) return 1.5707963267948966;
        if (span / (2 * M_PI) <= 12) return 2 * M_PI;
        return 62.83185307179586;
    }
    // A span of 1.1 gives 1 / 5 = 0.2 and 5.5 intervals, which is kept. A span of 5 also starts
    // with 0.2, but 25 intervals are over 12, so the step becomes 0.5 and leaves 10.
    double s = pow(10.0, floor(log10(span))) / 5;
    if (span / s > 12) s *= 2.5;
    return s;
}

// Auto panning: the current x (and the value there) kept 6 % inside the ranges.
void pan_to(double v, double &lo, double &hi, int mode)
{
    // An infinite or undefined value would end up in the stored limits and spoil each later
    // drawing, so it leaves the range alone.
    if (!isfinite(v)) return;
    // Mode 2 moves just the limit that v comes near, so the range grows: with 0 to 1 and v = 1, hi
    // becomes 1.06 and lo stays 0.
    if (mode == 2) {
        if (v > hi - 0.06 * (hi - lo)) hi = v + 0.06 * (hi - lo);
        if (v < lo + 0.06 * (hi - lo)) lo = v - 0.06 * (hi - lo);
    } else if (mode == 1) {
        // Mode 1 keeps the width and slides the window: with 0 to 1 and v = 1, hi becomes 1.06 and
        // lo 0.06. The span is taken first because hi changes before lo is derived from it.
        const double span = hi - lo;
        if (v > hi - 0.06 * (hi - lo)) {
            hi = v + 0.06 * (hi - lo);
            lo = hi - span;
        }
        if (v < lo + 0.06 * (hi - lo)) {
            lo = v - 0.06 * (hi - lo);
            hi = lo + span;
        }
    }
}

// Gives false when there is no plot or no drawing context, and then the caller must not draw. dc
// is cleared first, so an attribute that is not answered counts as no context.
bool canvas_of(FunEditData *d, Canvas &c)
{
    if (!d->plot) return false;
    c.dc = nullptr;
    NqINT w = 0, h = 0;
    NqGetAttrs(d->plot, NqWA_DrawContext, &c.dc, NqWGA_Width, &w, NqWGA_Height, &h, NqTAG_END);
    if (!c.dc) return false;
    c.W = w, c.H = h;
    c.xmin = d->gs->Xmin, c.xmax = d->gs->Xmax, c.ymin = d->gs->Ymin, c.ymax = d->gs->Ymax;
    return true;
}

// Draws the lines across one axis at whole multiples of the step. An empty, inverted or undefined
// range is left without a grid; the negated test is there to catch a NaN span too.
void draw_grid(FunEditData *d, const Canvas &c, bool vertical)
{
    const double lo = vertical ? c.xmin : c.ymin, hi = vertical ? c.xmax : c.ymax;
    const double span = hi - lo;
    if (!(span > 0) || !isfinite(span)) return;
    const double s = grid_step(span, vertical ? d->x_degrees : d->y_degrees);
    (vertical ? d->gs->Xtick : d->gs->Ytick) = s;
    // The angle steps end at ten turns, so a very wide angle range could ask for an enormous
    // number of lines. Beyond 10000 the grid is left out, as it is for a step that came out as
    // zero.
    if (!(s > 0) || span / s > 10000) return;
    // Truncation may start one line outside the range: lo = 0.3 with step 0.2 starts at k = 1,
    // that is 0.2, and the pixel test below drops it. Positions are k * s rather than a running
    // sum, so rounding errors do not add up.
    for (double k = trunc(lo / s); k * s < hi; k++) {
        if (vertical) {
            const double p = c.px(k * s);
            if (p >= 0 && p <= c.W) c.line(p, 0, p, c.H - 1);
        } else {
            const double p = c.py(k * s);
            if (p >= 0 && p <= c.H) c.line(1, p, c.W - 1, p);
        }
    }
}

double value_of(ChFunction *f, int order, double x)
{
    return order == 0 ? f->Get_y(x) : order == 1 ? f->Get_y_dx(x) : f->Get_y_dxdx(x);
}

// One RGB colour per derivative order: yellow for the function, green for the first derivative,
// red for the second. hover() uses the same rows, so its text matches the curve.
const double curve_colors[3][3] = {{1, 1, 0}, {0, 1, 0}, {1, 0, 0}};

// Samples the function at each third pixel column and joins neighbouring samples. A value that is
// not a number breaks the line, and drawing resumes at the next valid sample instead of bridging
// the gap.
void draw_curve(ChFunction *f, const Canvas &c, int order)
{
    bool have = false;
    Nq2DPOINT last{0, 0};
    for (int i = 0; i < c.W - 3; i += 3) {
        const double x = c.xmin + i * (c.xmax - c.xmin) / c.W;
        Nq2DPOINT p;
        p.x = (NqWORD)i;
        if (!pixel(c.py(value_of(f, order, x)), p.y)) {
            have = false;
            continue;
        }
        if (have) NqSendMsgA3(c.dc, NqDCM_LINE, &last, NULL, &p);
        last = p;
        have = true;
    }
}

// Paints from back to front, so later steps cover earlier ones: background, selected segment,
// grid, current-x marker, axes, curves, labels and border. Without a function just the background
// is painted. It reads the record as it stands and does not ask the owner.
void render(FunEditData *d)
{
    Canvas c;
    if (!canvas_of(d, c)) return;
    c.color(0.38, 0.42, 0.44);
    c.fill(0, 0, c.W - 1, c.H - 1);
    ChFunction *f = d->function;
    if (!f) return;
    if (d->auto_panning) {
        // Panning rewrites the stored ranges, so the drawing itself can move the view. The canvas
        // took its copy earlier and has to be given the new limits before anything is placed with
        // them.
        pan_to(d->current_x, d->gs->Xmin, d->gs->Xmax, d->auto_panning);
        pan_to(f->Get_y(d->current_x), d->gs->Ymin, d->gs->Ymax, d->auto_panning);
        c.xmin = d->gs->Xmin, c.xmax = d->gs->Xmax, c.ymin = d->gs->Ymin, c.ymax = d->gs->Ymax;
    }
    if (d->kind == FUNCT_SEQUENCE) {
        // The cast relies on kind matching the type of the function. segment counts from 1 and the
        // nodes from 0; a segment without a node is not highlighted.
        ChFunction_Sequence *seq = (ChFunction_Sequence *)f;
        if (ChFseqNode *node = seq->GetNthNode(d->segment - 1)) {
            c.color(0.35, 0.45, 0.49);
            c.fill(c.px(node->t_start), 0, c.px(node->GetEnd()), c.H - 1);
        }
    }
    c.color(0.42, 0.46, 0.48);
    draw_grid(d, c, true);
    draw_grid(d, c, false);
    // The marker of the current x, a vertical line with a triangle 12 pixels wide and 15 high
    // hanging from the top edge. It is skipped when x lies on or outside the limits.
    if (c.xmin < d->current_x && d->current_x < c.xmax) {
        c.color(0.1, 0.1, 0.1);
        const double p = c.px(d->current_x);
        c.line(p, 0, p, c.H - 1);
        Nq2DPOINT tri[3];
        if (pixel(p - 6, tri[0].x) && pixel(p + 6, tri[1].x) && pixel(p, tri[2].x)) {
            tri[0].y = tri[1].y = 0;
            tri[2].y = 15;
            NqSendMsgA3(c.dc, NqDCM_POLYFILL, NqIntToWord(3), NULL, tri);
        }
    }
    c.color(0.6, 0.72, 0.65);
    const double x0 = c.px(0), y0 = c.py(0);
    if (x0 >= 0 && x0 <= c.W) c.line(x0, 0, x0, c.H - 1);
    if (y0 >= 0 && y0 <= c.H) c.line(0, y0, c.W, y0);
    const NqINT shown[3] = {d->show_y, d->show_dy, d->show_ddy};
    for (int order = 0; order < 3 && c.W > 3; order++) {
        if (!shown[order]) continue;
        c.color(curve_colors[order][0], curve_colors[order][1], curve_colors[order][2]);
        draw_curve(f, c, order);
    }
    c.color(0.5, 0.65, 0.6);
    c.text(c.W - 30, c.H - 10, d->gs->Xlabel);
    c.text(3, 10, d->gs->Ylabel);
    c.color(0.24, 0.24, 0.25);
    c.line(0, c.H - 1, c.W - 1, c.H - 1);
    c.line(c.W - 1, 0, c.W - 1, c.H - 1);
    c.color(0.8, 0.9, 0.9);
    c.line(0, 0, 0, c.H - 1);
    c.line(0, 0, c.W - 1, 0);
}

// The hover read-out: the value of the first shown curve under the pointer.
void hover(FunEditData *d, int x, int y)
{
    Canvas c;
    if (!canvas_of(d, c) || !d->function || !(0 < x && x < c.W && 0 < y && y < c.H)) return;
    // The plot is repainted first, because that is what erases the previous read-out. Auto panning
    // may move the ranges during it, so the canvas is fetched again before the pointer is turned
    // into an x value.
    render(d);
    if (!canvas_of(d, c)) return;
    const double xh = c.xmin + x * (c.xmax - c.xmin) / c.W;
    const NqINT shown[3] = {d->show_y, d->show_dy, d->show_ddy};
    double v = 0;
    int order = -1;
    // The first shown curve wins, so with y and y' both on the value is that of y. With none shown
    // order stays -1, and the read-out is grey with the value 0.
    for (int k = 0; k < 3 && order < 0; k++)
        if (shown[k]) order = k;
    if (order >= 0) {
        v = value_of(d->function, order, xh);
        c.color(curve_colors[order][0], curve_colors[order][1], curve_colors[order][2]);
    } else {
        c.color(0.2, 0.2, 0.2);
    }
    if (c.W - x > 5) {
        // 15 bytes hold the longest ordinary result: "%g" gives at most 13 characters, as in
        // -1.23457e+100, then the degree sign and the terminating zero. \xB0 is the degree sign in
        // Latin-1.
        char tx[15], tv[15];
        if (d->x_degrees)
            snprintf(tx, sizeof tx, "%g\xB0", xh * DEGREES);
        else
            snprintf(tx, sizeof tx, "%g", xh);
        if (d->y_degrees)
            snprintf(tv, sizeof tv, "%g\xB0", v * DEGREES);
        else
            snprintf(tv, sizeof tv, "%g", v);
        c.text(x + 3, c.H - 10, tx);
        // The height uses v as it is in the graph; the conversion to degrees above touches the
        // text alone.
        c.text(x + 3, c.py(v), tv);
    }
    c.color(0.2, 0.6, 0.9);
    c.line(x, c.H - 2, x, 2);
}

// The drag state (one pointer at a time).
int mmoves = 0;
// The pointer position at the last drag event, shared by the editors like the counter. drag()
// compares with it and then replaces it.
int lastx = 0, lasty = 0;

// Without one-turn mode it does nothing. The two limits are cut independently, so a drag past one
// end stops there while the other limit still moves.
void hold_one_turn(FunEditData *d)
{
    if (!d->one_turn) return;
    if (d->gs->Xmin < ONE_TURN_LOW) d->gs->Xmin = ONE_TURN_LOW;
    if (d->gs->Xmax >= ONE_TURN_HIGH) d->gs->Xmax = ONE_TURN_HIGH;
}

// One move event of a zoom (`zoom`) or pan drag.
void drag(FunEditData *d, int x, int y, int W, int H, bool zoom)
{
    mmoves++;
    if (mmoves < 101) {
        // The first event after a button release only records the position, since lastx and lasty
        // may still belong to an earlier drag. At the 101st event the count starts over in the
        // same way.
        if (mmoves > 1 && W > 0 && H > 0) {
            ChFile_ps_graph_setting &g = *d->gs;
            // Movement as a fraction of the plot. Dragging 60 pixels to the right at W = 600 gives
            // s = -0.1: panning moves both x limits down by a tenth of the span, so the graph
            // follows the pointer, and zooming brings each limit in by a twentieth, so the range
            // shrinks by a tenth.
            const double s = (double)(lastx - x) / W, t = (double)(y - lasty) / H;
            // Both spans are taken before a limit changes, so that the two ends of an axis move by
            // the same amount.
            const double xs = g.Xmax - g.Xmin, ys = g.Ymax - g.Ymin;
            if (zoom) {
                g.Xmin -= s * xs / 2, g.Xmax += s * xs / 2;
                g.Ymin -= t * ys / 2, g.Ymax += t * ys / 2;
            } else {
                g.Xmin += s * xs, g.Xmax += s * xs;
                g.Ymin += t * ys, g.Ymax += t * ys;
            }
            hold_one_turn(d);
            render(d);
        }
    } else {
        mmoves = 0;
    }
    lastx = x, lasty = y;
}

// Selects the last segment that starts at or left of the click. With starts at 0, 1 and 2 a click
// at 1.5 passes the test for k = 1 and 2 and selects 2. A click before the first start, or a
// function of another kind, selects 1.
void pick_segment(FunEditData *d, int x)
{
    Canvas c;
    if (!d->function || !canvas_of(d, c)) return;
    d->segment = 1;
    if (d->kind == FUNCT_SEQUENCE) {
        ChFunction_Sequence *seq = (ChFunction_Sequence *)d->function;
        for (int k = 1; k <= seq->GetCount(); k++) {
            ChFseqNode *node = seq->GetNthNode(k - 1);
            if (node && c.W * (node->t_start - c.xmin) / (c.xmax - c.xmin) <= x) d->segment = k;
        }
    }
    NqHeld held(d->self);
    NqOBJ *parent = nullptr;
    NqGetAttrs(d->plot, NqWGA_Parent, &parent, NqTAG_END);
    // The plot's parent is the editor, so this message ends in refresh(), which fills the panels
    // for the new segment. That can end the editor, hence the test before the record is used
    // again.
    if (parent) NqSendMsgA3(parent, NqRM_UPDATE, NULL, NULL, NULL);
    if (held.deleted()) return;
    render(d);
    notify(d);
}

// The event handler of the plot window. It finds its editor through the window's user data, not
// through a class method. A plain click picks a segment, shift with the left button zooms, control
// with it pans, and movement without a button or key shows the read-out. The button release resets
// the drag counter, so the next drag starts clean.
void *canvas_hook(NqOBJ *plot, NqINT event)
{
    FunEditData *d = record_of(plot);
    if (!d) return NqIntToWord(1);
    NqWINDOWEVENT *ev = nullptr;
    NqGetAttrs(plot, NqWA_HookEvent, &ev, NqTAG_END);
    // Without an event record the position and the qualifiers read as 0.
    const int x = ev ? ev->u.mouse.xy.x : 0, y = ev ? ev->u.mouse.xy.y : 0;
    const NqINT q = ev ? ev->u.mouse.qualifier : 0;
    switch (event) {
    case NqWM_REFRESHWINDOW: render(d); break;
    case NqWM_LMBUP: mmoves = 0; break;
    case NqWM_LMBDOWN:
        if (!(q & (NqWAMD_LSHIFT | NqWAMD_RSHIFT | NqWAMD_CONTROL))) pick_segment(d, x);
        break;
    case NqWM_MOUSEMOVE: {
        NqINT W = 0, H = 0;
        NqGetAttrs(plot, NqWGA_Width, &W, NqWGA_Height, &H, NqTAG_END);
        if ((q & NqWAMD_LMB) && (q & (NqWAMD_LSHIFT | NqWAMD_RSHIFT))) drag(d, x, y, W, H, true);
        if ((q & NqWAMD_LMB) && (q & NqWAMD_CONTROL)) drag(d, x, y, W, H, false);
        if (q == 0) hover(d, x, y);
        break;
    }
    default: break;
    }
    return NqIntToWord(1);
}

// ---- zooms ----

void margins(double &lo, double &hi, double above, double below)
{
    // hi is widened first and lo then uses the widened span, so equal factors give slightly
    // unequal margins: 0 to 1 with 0.12 twice becomes -0.1344 to 1.12.
    hi = hi + above * (hi - lo);
    lo = lo - below * (hi - lo);
}

// Fits the y range to the function over the present x range, using 100 samples from Xmin to one
// step before Xmax. It looks at the function itself whichever curves are shown. Samples that are
// not numbers fail both comparisons and drop out.
int zoom_all_y(FunEditData *d)
{
    ChFunction *f = d->function;
    if (!f) return 1;
    ChFile_ps_graph_setting &g = *d->gs;
    const double step = (g.Xmax - g.Xmin) / 100;
    // An empty, inverted or unbounded x range gives no sample: the y range stays as it is.
    if (!(step > 0) || !isfinite(step)) return 1;
    double ymin = 10000, ymax = -10000;
    for (int i = 0; i < 100; i++) {
        const double v = f->Get_y(g.Xmin + i * step);
        if (v < ymin) ymin = v;
        if (v > ymax) ymax = v;
    }
    if (ymin > ymax) return 1; // no sample was a number
    // A flat run would leave equal limits, and py() divides by their difference, so a fixed range
    // takes their place.
    if (ymax == ymin) ymin = -0.5, ymax = 1;
    margins(ymin, ymax, 0.12, 0.12);
    g.Ymin = ymin, g.Ymax = ymax;
    render(d);
    return 1;
}

// Fits both axes from the function's own estimates. The y range follows one curve: the function
// when it is shown or nothing is, the first derivative when y is off, and the second when it alone
// is on. In one-turn mode x is fixed at one turn with 0.3 rad to either side before the margins.
int zoom_auto_xy(FunEditData *d)
{
    ChFunction *f = d->function;
    if (!f) return 1;
    int derivative = 0;
    if (d->show_dy && !d->show_y) derivative = 1;
    if (d->show_ddy && !d->show_y && !d->show_dy) derivative = 2;
    double xmin, xmax, ymin = 0, ymax = 0;
    if (d->one_turn)
        xmin = -0.3, xmax = 6.583185307179586;
    else
        f->Extimate_x_range(xmin, xmax);
    // The x range goes in without its margins, which are added afterwards, so y is estimated over
    // the range proper.
    f->Extimate_y_range(xmin, xmax, ymin, ymax, derivative);
    margins(xmin, xmax, 0.04, 0.05);
    margins(ymin, ymax, 0.12, 0.12);
    ChFile_ps_graph_setting &g = *d->gs;
    g.Xmin = xmin, g.Xmax = xmax, g.Ymin = ymin, g.Ymax = ymax;
    render(d);
    return 1;
}

// ---- the menu ----

FunEditData *hook_record(NqOBJ *plot) { return record_of(plot); }

// For entries that merely head a submenu. Like the other menu hooks here it answers 1.
int menu_nop(NqOBJ *, NqNewMenu *, int, int, void *) { return 1; }

// Just opens the file window and returns. The chosen file comes back later as the method that
// build() mapped to this requester, such as CHRFUNEDITM_LOADFILE.
int open_requester(NqOBJ *req)
{
    if (req) NqSendMsgA3(req, NqBRGM_OPENBROWSEWINDOW, NULL, NULL, NULL);
    return 1;
}

int menu_load(NqOBJ *plot, NqNewMenu *, int, int, void *)
{
    FunEditData *d = hook_record(plot);
    return d ? open_requester(d->load_req) : 1;
}
int menu_save(NqOBJ *plot, NqNewMenu *, int, int, void *)
{
    FunEditData *d = hook_record(plot);
    return d && d->function ? open_requester(d->save_req) : 1;
}
int menu_savePS(NqOBJ *plot, NqNewMenu *, int, int, void *)
{
    FunEditData *d = hook_record(plot);
    return d && d->function ? open_requester(d->ps_req) : 1;
}
// Goes through the editor's method instead of calling preview() directly, so the menu and other
// senders of the message take the same path.
int menu_postscriptpreview(NqOBJ *plot, NqNewMenu *, int, int, void *)
{
    FunEditData *d = hook_record(plot);
    if (d) NqSendMsgA3(d->self, CHRFUNEDITM_PREVIEWPOSTSCRIPT, NULL, NULL, NULL);
    return 1;
}

// A window on the editor's owner (the import/export and analysis windows).
void open_window(NqCLID clid, NqOBJ *model, NqINT tag_id, NqINT tag)
{
    if (!model) return;
    NqOBJ *w = (NqOBJ *)NqObjectCreate(clid, NqWGA_Model, model, tag_id, NqIntToWord(tag), NqTAG_END);
    if (w) NqSendMsgA3(w, NqWGM_REALIZE, NULL, NULL, NULL);
}

int menu_export(NqOBJ *plot, NqNewMenu *, int, int, void *)
{
    FunEditData *d = hook_record(plot);
    if (d && d->owner) open_window(CHRCLID_FUNCTIONIO, d->owner, CHRFIOA_FunctionTag, d->function_tag);
    return 1;
}
int menu_analysis(NqOBJ *plot, NqNewMenu *, int, int, void *)
{
    FunEditData *d = hook_record(plot);
    if (d && d->owner && d->function) open_window(CHRCLID_FUNCTIONAN, d->owner, CHRFANA_FunctionTag, d->function_tag);
    return 1;
}
// The settings window has the editor, not the owner, as its model. The editor takes a reference
// before the window opens and keeps it in settings_windows until release() gives it back. Choosing
// the entry again opens and records a further window.
int menu_plotsetting(NqOBJ *plot, NqNewMenu *, int, int, void *)
{
    FunEditData *d = hook_record(plot);
    if (!d) return 1;
    NqOBJ *w = (NqOBJ *)NqObjectCreate(CHRCLID_FUNCTIONGR, NqWGA_Model, d->self, NqTAG_END);
    if (!w) return 1;
    NqSendMsgA3(w, NqRM_REF, NULL, NULL, NULL);
    d->settings_windows->push_back(w);
    NqSendMsgA3(w, NqWGM_REALIZE, NULL, NULL, NULL);
    return 1;
}

// One hook for the three curve switches: the template argument is the flag of the record to write.
// The choice affects this editor's drawing alone, so the owner is not told.
template <NqINT FunEditData::*SHOW>
int menu_checked(NqOBJ *plot, NqNewMenu *, int checked, int, void *)
{
    FunEditData *d = hook_record(plot);
    if (!d) return 1;
    d->*SHOW = checked ? 1 : 0;
    render(d);
    return 1;
}

int menu_fxcopy(NqOBJ *plot, NqNewMenu *, int, int, void *)
{
    FunEditData *d = hook_record(plot);
    ChGlobalsNqD *g = GLOBAL_VarsNqD;
    if (!d || !d->function || !g) return 1;
    // The clipboard owns a duplicate, so later edits of the function do not reach it. The new copy
    // is made before the old one is deleted.
    ChFunction *copy = d->function->new_Duplicate();
    delete g->function_clipboard;
    g->function_clipboard = copy;
    return 1;
}

int menu_fxpaste(NqOBJ *plot, NqNewMenu *, int, int, void *)
{
    FunEditData *d = hook_record(plot);
    ChGlobalsNqD *g = GLOBAL_VarsNqD;
    if (!d || !g || !g->function_clipboard || !d->owner) return 1;
    // Pasting a duplicate leaves the clipboard ready for further pastes. The owner makes its own
    // copy in hand_over(), so this one is freed at the end of the function.
    std::unique_ptr<ChFunction> copy(g->function_clipboard->new_Duplicate());
    NqHeld held(d->self);
    NqSetAttrs(d->self, CHRFUNEDITA_Function, copy.get(), NqTAG_END);
    if (!held.deleted()) notify(d);
    return 1;
}

int menu_zoom_all(NqOBJ *plot, NqNewMenu *, int, int, void *)
{
    FunEditData *d = hook_record(plot);
    return d ? zoom_all_y(d) : 1;
}
int menu_zoom_auto_xy(NqOBJ *plot, NqNewMenu *, int, int, void *)
{
    FunEditData *d = hook_record(plot);
    return d ? zoom_auto_xy(d) : 1;
}
int menu_auto_panning(NqOBJ *plot, NqNewMenu *, int checked, int, void *)
{
    FunEditData *d = hook_record(plot);
    if (!d) return 1;
    // Checked means the stretching mode, 2. The shifting mode, 1, can be chosen through the
    // attribute.
    d->auto_panning = checked ? 2 : 0;
    render(d);
    return 1;
}
int menu_hide_controls(NqOBJ *plot, NqNewMenu *, int checked, int, void *)
{
    FunEditData *d = hook_record(plot);
    if (d) hide_controls(d, checked ? 1 : 0);
    return 1;
}

// Fields that are not passed stay zero. An id is needed just by entries that the code addresses
// later, as refresh() does to set the marks for panning and hidden controls.
NqNewMenu entry(NqUBYTE type, const char *text, void *hook, NqUWORD flags = 0, NqINT id = 0)
{
    NqNewMenu e{};
    e.type = type;
    e.text = (char *)text;
    e.flags = flags;
    e.callback = hook;
    e.id = id;
    return e;
}

// ITEM entries form the menu itself, and the SUB entries after one belong to its submenu, so the
// order matters. The empty record at the end closes the list. An entry that starts with a check
// mark must match make_defaults().
std::vector<NqNewMenu> popup_entries()
{
    const NqUBYTE I = NqNM_ITEM, S = NqNM_SUB;
    const NqUWORD check = NqNMF_CHECKBUTTON;
    return {
        entry(I, "File", (void *)menu_nop),
        entry(S, "&Load .chf", (void *)menu_load),
        entry(S, "&Save .chf", (void *)menu_save),
        entry(S, NqNM_BAR, nullptr),
        entry(S, "Save as PostScript", (void *)menu_savePS),
        entry(S, "PostScript preview", (void *)menu_postscriptpreview),
        entry(S, "&Import/export..", (void *)menu_export),
        entry(I, "Draw y,y',y''", (void *)menu_nop),
        entry(S, "Y  -the function", (void *)menu_checked<&FunEditData::show_y>, check | NqNMF_CHECKED),
        entry(S, "Y' -1st deriv.(Speed)", (void *)menu_checked<&FunEditData::show_dy>, check),
        entry(S, "Y''-2nd deriv.(Accel.)", (void *)menu_checked<&FunEditData::show_ddy>, check),
        entry(I, "Plot settings..", (void *)menu_plotsetting),
        entry(I, "Analysis..", (void *)menu_analysis),
        entry(I, NqNM_BAR, nullptr),
        entry(I, "Copy", (void *)menu_fxcopy),
        entry(I, "Paste", (void *)menu_fxpaste),
        entry(I, NqNM_BAR, nullptr),
        entry(I, "Zoom all (y axis)", (void *)menu_zoom_all),
        entry(I, "Zoom all (xy axis)", (void *)menu_zoom_auto_xy),
        entry(I, "Auto panning", (void *)menu_auto_panning, check, CHRFUNEDIT_MENU_AUTOPANNING),
        entry(I, NqNM_BAR, nullptr),
        entry(I, "Hide controls", (void *)menu_hide_controls, check, CHRFUNEDIT_MENU_HIDECONTROLS),
        NqNewMenu{},
    };
}

// ---- files ----

// The requester's file, when it fits; else an error and "".
bool requested_path(NqOBJ *req, const char *what, std::string &path)
{
    path = chwin::FileOf(req);
    if (path.size() <= (size_t)CHRFUNEDIT_MAX_PATH) return true;
    log_error(what, path.substr(0, 40) + "...", "the path is longer than 199 characters");
    return false;
}

// The folder of a chosen file becomes the shared folder of its requesters, when it fits.
void remember_folder(NqOBJ *req, char *directory, const std::string &path)
{
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return;
    // For "laws/cam/a.chf" the folder is "laws/cam"; both kinds of slash count. A name without a
    // slash leaves the shared folder unchanged.
    const std::string folder = path.substr(0, slash);
    if (folder.size() > (size_t)CHRFUNEDIT_MAX_DIRECTORY) {
        NqErrPos("CHRfunedit", __LINE__);
        Nq_Error("The folder is longer than %d characters: %.40s...", CHRFUNEDIT_MAX_DIRECTORY, folder.c_str());
        return;
    }
    // The size test above makes the text and its terminating zero fit, provided that directory is
    // one of the shared arrays. The requester is then told, so its next opening starts there.
    memcpy(directory, folder.c_str(), folder.size() + 1);
    NqSetAttrs(req, NqFLA_Directory, directory, NqTAG_END);
}

void *load_file(FunEditData *d)
{
    std::string path;
    if (!requested_path(d->load_req, "Cannot load file ", path)) return d->self;
    // The file is read completely before anything is set, so a file that cannot be read leaves the
    // present function in place and adds a log entry. The loaded function is freed on leaving, as
    // the owner keeps its own copy. The caller opens the undo step around this call.
    try {
        ChStreamInBinaryFile in(path.c_str());
        std::unique_ptr<ChFunction> f(funio::LoadAs_ChronoBinary(in));
        remember_folder(d->load_req, chf_load_directory, path);
        if (!d->owner) return d->self;
        NqHeld held(d->self);
        NqSetAttrs(d->self, CHRFUNEDITA_Function, f.get(), NqTAG_END);
        if (!held.deleted()) notify(d);
    } catch (const ChException &e) {
        log_error("Cannot load file ", path, e.what());
    }
    return d->self;
}

void *save_file(FunEditData *d)
{
    std::string path;
    if (!d->function || !requested_path(d->save_req, "Cannot save file ", path)) return d->self;
    try {
        ChStreamOutBinaryFile out(path.c_str());
        funio::SaveAs_ChronoBinary(out, d->function);
        // The stream is closed before the folder is remembered, so a save that ended in an
        // exception does not change the shared folder.
        out.Close();
        remember_folder(d->save_req, chf_save_directory, path);
    } catch (const ChException &e) {
        log_error("Cannot save file ", path, e.what());
    }
    return d->self;
}

// ---- PostScript ----

int save_postscript(FunEditData *d, const char *name)
{
    const std::string path = name ? name : "";
    if (!d->function) return 0;
    if (path.size() > (size_t)CHRFUNEDIT_MAX_PATH) {
        log_error("Error opening file ", path.substr(0, 40) + "...", "the path is longer than 199 characters");
        return 0;
    }
    char prolog[NqAPP_FILENAME_SIZE] = "";
    NqAppConfigFileName(reg.app, prolog, (char *)"movira/postscript", (char *)"prolog.ps");
    const ChFile_ps_graph_setting &g = *d->gs;
    try {
        ChFile_ps ps(path.c_str(), 3.0, 21.0, g.picture_sizeX, g.picture_sizeY, prolog);
        ps.Set_G_p(3.0, 21.0);
        ps.Set_G_s(g.picture_sizeX, g.picture_sizeY);
        ps.Set_ZoomPan_by_fit(g.Xmin, g.Xmax, g.Ymin, g.Ymax);
        ps.DrawGraphAxes(g);
        const ChFile_ps_color white{1, 1, 1};
        // The vertical offset of the next curve label. It moves for shown curves only, so the
        // labels stay together: with y and y'' on, y'' stands 0.336 below y, in the place y' would
        // have had.
        double o = 0;
        // The derived labels: the y label cut so that the apostrophes fit in 99 characters.
        const std::string y = g.Ylabel;
        const std::string dy = y.substr(0, ChFile_ps_graph_setting::MAX_TEXT - 1) + "'";
        const std::string ddy = y.substr(0, ChFile_ps_graph_setting::MAX_TEXT - 2) + "''";
        const struct {
            NqINT shown;
            double width;
            const std::string &label;
        } curves[3] = {{d->show_y, 1.0, y}, {d->show_dy, 0.7, dy}, {d->show_ddy, 0.4, ddy}};
        for (int k = 0; k < 3; k++) {
            if (!curves[k].shown) continue;
            ps.SetRGB(g.line_color.r, g.line_color.g, g.line_color.b);
            // The curves share one colour and differ in width: full for y, 0.7 of it for y' and
            // 0.4 for y''.
            ps.SetWidth(curves[k].width * g.line_width);
            d->function->FilePostscriptPlot(&ps, k == 0, k == 1, k == 2);
            ps.DrawGraphLabel(g.picture_sizeX - 2.2, g.picture_sizeY - 0.5 + o, 0.26, curves[k].label.c_str(), 1, true,
                              2.0, white);
            o -= 0.336;
        }
    } catch (const ChException &e) {
        log_error("Error opening file ", path, e.what());
    }
    return 0;
}

// Viewers that ended are reaped.
void reap_viewers()
{
    // With WNOHANG, waitpid() answers 0 while a viewer still runs, and that one stays in the list.
    // The pid of an ended viewer or -1 for an error removes the entry. Without this call ended
    // viewers would remain as zombie processes.
    viewers.erase(
        std::remove_if(viewers.begin(), viewers.end(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
        viewers.end());
}

// Splits the setting at white space into a program and its arguments and adds the file as the last
// one: "prog -a" becomes prog, -a, file. No shell is involved, so a space in the file name does
// not split it, and quotes in the setting have no special meaning. A setting without words starts
// nothing.
void start_viewer(const std::string &file)
{
    std::istringstream words(viewer_setting);
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    if (args.empty()) return;
    args.push_back(file);
    std::vector<char *> argv;
    // The pointers go into the strings of args, so args must not change from here until the
    // program has been started.
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The program is looked up in PATH, and the call does not wait for it. Its pid is kept for
    // reap_viewers().
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) viewers.push_back(pid);
}

void *preview(FunEditData *d)
{
    reap_viewers();
    if (!d->function) return d->self;
    const char *tmp = getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/movira-preview-XXXXXX.eps";
    // A long TMPDIR could push the name over the limit that save_postscript() enforces, so a short
    // fixed folder is used in its place.
    if (name.size() > (size_t)CHRFUNEDIT_MAX_PATH) name = "/tmp/movira-preview-XXXXXX.eps";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back(0);
    // mkstemps() creates the file and writes the unique letters into the buffer, which must
    // therefore be writable and end in zero. The 4 is the length of ".eps", which stays as it is.
    // The real name is read back from the buffer below.
    const int fd = mkstemps(buffer.data(), 4);
    if (fd < 0) {
        log_error("Error opening file ", name, strerror(errno));
        return d->self;
    }
    // Only the reserved name is needed, as save_postscript() opens the file again by path. The
    // file is not removed here, since the viewer reads it on its own time.
    close(fd);
    name = buffer.data();
    save_postscript(d, name.c_str());
    start_viewer(name);
    return d->self;
}

// ---- the kind ----

// The kind selector chose a position: a function of another kind goes to the owner, and the
// panel of that position is the one shown.
void change_function(FunEditData *d, int event, void *value)
{
    // Selector messages that carry no real change of choice are dropped here, so they do not
    // replace the function.
    if (!NqWriteGuardCarriesChange(NqWGK_CHOICE, event, value)) return;
    const int position = NqWordToInt(value);
    const int code = chfunedit::KindOfPosition(position);
    d->kind = code;
    // Picking the kind the function already has keeps it with its parameters; a new one would
    // start from its defaults.
    if (d->function && d->function->Get_Type() == code) return;
    if (!d->owner) return;
    std::unique_ptr<ChFunction> made(chfunpanels::NewFunction(code));
    if (!made) return;
    NqHeld held(d->self);
    hand_over(d, made.get());
    if (held.deleted()) return;
    refresh(d);
    if (held.deleted()) return;
    // refresh() leaves the panels alone when the selector already stands at the function's
    // position, which is the case after a user's choice. So the one panel is shown and the others
    // are hidden here.
    for (int k = 0; k < PANELS; k++)
        if (d->panels[k]) NqSetAttrs(d->panels[k], NqGMA_Stealth, NqIntToWord(k == position ? 0 : 1), NqTAG_END);
    if (d->controls_frame) NqSendMsgA3(d->controls_frame, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
    notify(d);
}

// ---- creation, refresh, closing ----

NqOBJ *inserted(NqOBJ *packer, NqOBJ *g, NqINT flags, NqINT anchor = -1)
{
    // Returns the gadget even when nothing could be inserted, so calls can be nested and build()
    // tests the results for null later. NqTAG_IGNORE blanks a tag pair that is not wanted: flags
    // of 0 and a negative anchor are left out.
    if (!g || !packer) return g;
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, g, flags ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(flags),
              anchor >= 0 ? NqPA_Anchor : NqTAG_IGNORE, NqIntToWord(anchor), NqTAG_END);
    return g;
}

NqOBJ *packer(NqINT orientation, NqOBJ *frame = nullptr)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation),
                                   frame ? NqGMA_Frame : NqTAG_IGNORE, frame, NqTAG_END);
}

NqOBJ *frame(NqOBJ *window, const char *text)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, window, NqFRA_Style, NqIntToWord(3), NqGA_Text, text,
                                   NqWGA_HelpURL, chwin::help_url, NqTAG_END);
}

NqOBJ *readout(NqOBJ *parent, NqOBJ *into, const char *text, const char *tip)
{
    return inserted(into,
                    (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, parent, NqGA_Text, text, NqFLGA_NoSlider,
                                            NqIntToWord(1), NqGA_ToolTip, tip, NqTAG_END),
                    0, 9);
}

// A file gadget without visible parts, which appears when open_requester() is called. The editor
// takes a reference of its own, and release() gives it back.
NqOBJ *requester(NqOBJ *editor, const char *directory, const char *pattern, NqINT action, const char *prompt)
{
    NqOBJ *r =
        (NqOBJ *)NqObjectCreate(NqCLID_BROWSEGADGET, NqWGA_Parent, editor, NqGA_Text, "File", NqBRGA_NoUserInterface,
                                NqIntToWord(1), NqFLA_Directory, directory, NqFLA_Pattern, pattern, NqFLA_Action,
                                NqIntToWord(action), NqBRGA_BrowsePrompt, prompt, NqTAG_END);
    if (r) NqSendMsgA3(r, NqRM_REF, NULL, NULL, NULL);
    return r;
}

// Creates the parts from the outside in and gives up at the first one that is missing. The
// pointers stored so far stay in the record, and create() then deletes the object, whose release()
// copes with those still null.
bool build(NqOBJ *o, FunEditData *d)
{
    d->panel_controls = chfunpanels::NewControls();
    if (!(d->main_packer = packer(0))) return false;
    d->plot = (NqOBJ *)NqObjectCreate(
        NqCLID_WINDOW, NqWGA_Parent, o, NqWGA_Width, NqIntToWord(600), NqWGA_Height, NqIntToWord(500), NqWGA_MinWidth,
        NqIntToWord(500), NqWGA_MinHeight, NqIntToWord(340), NqWGA_FrameWidth, NqIntToWord(2), NqWGA_FrameWidthBottom,
        NqIntToWord(5), NqWA_SubClass, NqIntToWord(NqWASUBCL_SUBWINDOW), NqWA_Messages,
        NqIntToWord(NqWAMF_REFRESHWINDOW | NqWAMF_MOUSEBUTTONS | NqWAMF_MOUSEMOVE | NqWAMF_MENUPICK), NqWA_CanvasFlags,
        NqIntToWord(NqWACF_MAIN), NqRA_Hook, (void *)canvas_hook, NqWGA_HelpURL, chwin::help_url, NqWGA_UserData,
        (void *)d, NqTAG_END);
    if (!d->plot) return false;
    inserted(d->main_packer, d->plot, 7);
    std::vector<NqNewMenu> menu = popup_entries();
    d->menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, d->plot, NqMENUA_NewMenu, menu.data(),
                                      NqMENUA_PopupMenu, NqIntToWord(1), NqTAG_END);
    if (!d->menu) return false;
    NqSetAttrs(d->plot, NqWA_PopupMenu, d->menu, NqTAG_END);
    if (!(d->control_row = packer(1))) return false;
    if (!(d->common_frame = frame(o, "Common")) || !(d->common_packer = packer(0, d->common_frame))) return false;
    inserted(d->control_row, d->common_frame, 6);
    if (!(d->controls_frame = frame(o, "Controls")) || !(d->controls_packer = packer(0, d->controls_frame)))
        return false;
    inserted(d->control_row, d->controls_frame, 7);
    if (!(d->deriv_packer = packer(0))) return false;
    inserted(d->main_packer, d->control_row, 7);
    NqOBJ *cf = d->common_frame, *cp = d->common_packer;
    d->kind_g = inserted(cp,
                         (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, cf, NqMXILTGA_Labels,
                                                 chfunedit::functions_labels, NqMXGA_Active, NqIntToWord(0),
                                                 NqGA_ToolTip, "Select the wished function", NqTAG_END),
                         0, 9);
    d->x_g = readout(cf, cp, d->gs->Xlabel, "the actual value of independent coordinate (horizontal axis)");
    d->y_g = readout(cf, cp, d->gs->Ylabel, "the actual dependent variable (vertical axis)");
    if (!d->kind_g || !d->x_g || !d->y_g) return false;
    inserted(cp, d->deriv_packer, 7);
    d->dy_g = readout(cf, d->deriv_packer, "d/dt", "the actual speed of dependent variable");
    d->ddy_g = readout(cf, d->deriv_packer, "dd/ddt", "the actual acceleration of dependent variable");
    d->load_req = requester(o, chf_load_directory, "*.chf", 0, "Select the CH-function to load");
    d->save_req = requester(o, chf_save_directory, "*.chf", 1, "Save the CH-function");
    d->ps_req = requester(o, chf_ps_directory, "*.eps", 1, "Save as Postscript .eps file containing the function plot");
    if (!d->dy_g || !d->ddy_g || !d->load_req || !d->save_req || !d->ps_req) return false;
    // From here on the choices made in these gadgets reach dispatch() as the editor's own methods.
    chwin::Map(d->kind_g, o, CHRFUNEDITM_CHANGEKIND);
    chwin::Map(d->load_req, o, CHRFUNEDITM_LOADFILE);
    chwin::Map(d->save_req, o, CHRFUNEDITM_SAVEFILE);
    chwin::Map(d->ps_req, o, CHRFUNEDITM_SAVEPOSTSCRIPT);
    // The layout is attached last, when its tree of packers is complete.
    NqSetAttrs(o, NqWA_Gmanager, d->main_packer, NqTAG_END);
    return true;
}

// Makes the object with default window tags, chaining the caller's list behind them, and then
// builds its parts. If a part is missing the object is deleted and the caller gets null.
void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *main = reg.app ? reg.app->window : nullptr;
    NqTAG own[] = {
        {NqWGA_Left, NqIntToWord(100)},
        {NqWGA_Top, NqIntToWord(100)},
        {NqWA_Messages, NqIntToWord(NqWAMF_NEWSIZE | NqWAMF_MENUPICK | NqWAMF_CLOSEWINDOW | NqWAMF_NEWPOSITION)},
        {NqWA_Flags, NqIntToWord(NqWASF_SIZE | NqWASF_DRAGBAR | NqWASF_DEPTH | NqWASF_CLOSE)},
        {NqWA_SubClass, NqIntToWord(NqWASUBCL_NORMAL)},
        {NqWGA_FitCode, NqIntToWord(1)},
        {NqWGA_Width, NqIntToWord(600)},
        {NqWGA_Height, NqIntToWord(500)},
        {NqWGA_MinWidth, NqIntToWord(600)},
        {NqWGA_MinHeight, NqIntToWord(400)},
        {main ? NqWGA_Parent : NqTAG_IGNORE, main},
        {tags ? NqTAG_MORE : NqTAG_END, tags},
        {NqTAG_END, NULL},
    };
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, own, &edit_class);
    if (!o) return nullptr;
    FunEditData *d = edata(o);
    if (!build(o, d)) {
        NqObjectDelete(o);
        return nullptr;
    }
    if (d->hidden) hide_controls(d, 1);
    d->built = 1;
    // The function is read here because the automatic zoom needs it before the first refresh. The
    // update message afterwards fills the controls and draws with the ranges already fitted.
    if (d->owner && d->function_tag) NqGetAttrs(d->owner, d->function_tag, &d->function, NqTAG_END);
    if (d->auto_zoom && d->function) zoom_auto_xy(d);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

// Frees what the record owns, once; the released flag turns a second call into nothing. Setting gs
// to null also marks the editor as finished for dispatch(), which from then on passes ordinary
// messages to the base class.
void release(FunEditData *d)
{
    if (d->released) return;
    d->released = 1;
    chfunpanels::DeleteControls(d->panel_controls, d->self);
    d->panel_controls = nullptr;
    for (NqOBJ **r : {&d->load_req, &d->save_req, &d->ps_req}) {
        if (*r) NqSendMsgA3(*r, NqRM_UNREF, NULL, NULL, NULL);
        *r = nullptr;
    }
    delete d->gs;
    d->gs = nullptr;
    std::vector<NqOBJ *> windows;
    // The list is taken out of the record before a window is told. A message that comes back to
    // the editor meanwhile finds no half-processed list.
    windows.swap(*d->settings_windows);
    delete d->settings_windows;
    d->settings_windows = nullptr;
    for (NqOBJ *w : windows) NqSendMsgA3(w, NqRM_UNREF, NULL, NULL, d->self);
}

// A copy is an editor of the same settings and owner without a window's parts of its own: it
// owns its own settings and shares none of the original's objects.
void *copy_editor(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &edit_class);
    if (!c) return nullptr;
    const FunEditData *o = edata(obj);
    FunEditData *d = edata(c);
    const size_t first = offsetof(FunEditData, menu), end = offsetof(FunEditData, ps_req) + sizeof(NqOBJ *);
    // The copied record still holds the original's object pointers. Clearing them keeps the copy
    // from drawing in, or releasing, parts that belong to the original.
    memset((char *)d + first, 0, end - first);
    d->panel_controls = nullptr;
    d->gs = o->gs ? new ChFile_ps_graph_setting(*o->gs) : new ChFile_ps_graph_setting;
    d->settings_windows = new std::vector<NqOBJ *>;
    d->self = c;
    d->released = 0;
    // The owner came over with the record without passing owner_before(), so the copy has to
    // register itself with a model.
    if (d->owner && NqObjectIsOfKind(d->owner, NqCLID_MODEL)) NqSendMsgA3(d->owner, NqMM_ADDDEPENDENT, NULL, NULL, c);
    return c;
}

void *close_window(NqCLASS *cl, NqOBJ *obj, FunEditData *d, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    // The owner is remembered first, because clearing the model attribute runs owner_before() and
    // empties d->owner.
    NqOBJ *owner = d->owner;
    NqSetAttrs(obj, NqWGA_Model, NULL, NqTAG_END);
    // Detaching waits until the application is idle, since this object is still in the middle of
    // handling its close message.
    if (reg.app) NqAppDoMsgAWhenIdle(reg.app, obj, NqWGM_DETACH, NULL);
    // A gadget owner that still exists has its editor attribute cleared, so it does not go on
    // pointing at a closed window.
    if (owner && NqObjectIsOfKind(owner, NqCLID_GADGET) && !NqObjectIsDeleted(owner))
        NqSetAttrs(owner, CHRFUNEDIT_OWNEREDITOR, NULL, NqTAG_END);
    return NqDoSuperA3(cl, obj, NqWM_CLOSEWINDOW, p1, p2, p3);
}

// The entry point for messages to the class and to its objects. The order of the tests matters:
// deletion and copying come first, then the check for a live record, then the attribute table, and
// last the editor's own methods and those of the panels.
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // A message to the class itself has no instance record, so it is handled completely before
    // edata() is used.
    const bool to_class = (NqOBJ *)cl == obj;
    if (to_class) {
        if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
        if (method == NqRCM_FREECLASS) {
            reap_viewers();
            NqClassRegFree(&reg);
        }
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &edit_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    FunEditData *d = edata(obj);
    if (method == NqRM_DELETE) {
        // The editor leaves its model before its parts go, so no change notice reaches a
        // half-freed record. The base class comes last because the record lives in the object it
        // frees.
        if (d->owner && NqObjectIsOfKind(d->owner, NqCLID_MODEL))
            NqSendMsgA3(d->owner, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
        d->owner = nullptr;
        release(d);
        d->built = 0;
        NqAttrHandle(cl, obj, method, p1, p2, p3, &edit_class, &answer); // frees the table's texts
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqRM_COPY) return copy_editor(cl, obj, p1, p2, p3);
    // Without settings the record is not initialised yet or already released. The code below uses
    // gs freely, so such messages go to the base class.
    if (!d->gs) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // Runs ahead of the table, which has no getter for the settings; the other tags of the same
    // request are still answered by the table.
    if (method == NqRM_GET) get_settings(d, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &edit_class, &answer)) return answer;
    switch (method) {
    case NqRM_UPDATE: refresh(d); return NqIntToWord(1);
    case NqRM_UNREF:
        // The owner ends: the editor forgets it (the widget base too) before the release.
        if (p3 && p3 == d->owner) {
            // The owner is cleared before the attribute is written. owner_before() then sees null
            // replaced by null and returns at once, instead of sending a message to an object that
            // is ending.
            d->owner = nullptr, d->function = nullptr;
            NqSetAttrs(obj, NqWGA_Model, NULL, NqTAG_END);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWM_CLOSEWINDOW: return close_window(cl, obj, d, p1, p2, p3);
    case NqWGM_REALIZE:
        if (d->plot) NqSendMsgA3(d->plot, NqWGM_REALIZE, NULL, NULL, NULL);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case CHRFUNEDITM_LOADFILE: {
        // The step lives until the braces close, so the undo bracket covers the loading and the
        // notice to the owner. The other editing cases are built the same way.
        EditStep step(d);
        return load_file(d);
    }
    case CHRFUNEDITM_SAVEFILE: return save_file(d);
    case CHRFUNEDITM_SAVEPOSTSCRIPT: {
        std::string path;
        if (requested_path(d->ps_req, "Error opening file ", path)) {
            save_postscript(d, path.c_str());
            if (d->function) remember_folder(d->ps_req, chf_ps_directory, path);
        }
        return obj;
    }
    case CHRFUNEDITM_PREVIEWPOSTSCRIPT: return preview(d);
    case CHRFUNEDITM_AUTOZOOM: zoom_auto_xy(d); return NqIntToWord(1);
    case CHRFUNEDITM_CURVECHANGED: {
        // The curve was already changed in place by the sender, so what remains is to tell the
        // owner.
        EditStep step(d);
        notify(d);
        return obj;
    }
    case CHRFUNEDITM_CHANGEKIND: {
        EditStep step(d);
        change_function(d, NqWordToInt(p1), p3);
        return obj;
    }
    default: {
        if (!d->panel_controls || !chfunpanels::IsPanelMethod(method)) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // Opened before Handle(), because the panels change the function in place and the old
        // state must be kept first.
        EditStep step(d);
        int what = 0;
        if (!chfunpanels::Handle(d->panel_controls, panel_host(d), d->function, method, NqWordToInt(p1), (NqOBJ *)p2,
                                 p3, &what))
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqHeld held(obj);
        // The range grows before the refresh, so the redraw already shows the added part of the
        // function.
        if (what & chfunpanels::kGrowRange) chfunedit::GrowRange(obj);
        // The function changed in place: the editor shows it at once (a model owner's notice
        // comes back later).
        if (what & (chfunpanels::kRefresh | chfunpanels::kNotify)) refresh(d);
        // The refresh may have ended the editor. obj is then no longer valid as an answer, so NULL
        // is returned.
        if (held.deleted()) return NULL;
        if ((what & chfunpanels::kNotify) && !held.deleted()) notify(d);
        return obj;
    }
    }
}

} // namespace

namespace chfunedit {

int SavePostscript(NqOBJ *editor, const char *name)
{
    FunEditData *d = editor_of(editor);
    return d && d->gs ? save_postscript(d, name) : 0;
}

NqOBJ *PlotArea(NqOBJ *editor)
{
    FunEditData *d = editor_of(editor);
    return d ? d->plot : nullptr;
}

// Widens the view to hold the whole estimated function and does not narrow it. Nothing is drawn
// here; dispatch() refreshes afterwards.
void GrowRange(NqOBJ *editor)
{
    FunEditData *d = editor_of(editor);
    if (!d || !d->gs || !d->function) return;
    ChFile_ps_graph_setting &g = *d->gs;
    double xf0 = 0, xf1 = 1;
    d->function->Extimate_x_range(xf0, xf1);
    // With a view from 0 to 1 and a function that now ends at 2, Xmax becomes 2 + 0.04 * 1 = 2.04.
    // The lower limit, if it moves, uses the width that results.
    if (xf1 > g.Xmax) g.Xmax = xf1 + 0.04 * (g.Xmax - g.Xmin);
    if (xf0 < g.Xmin) g.Xmin = xf0 - 0.05 * (g.Xmax - g.Xmin);
    double yf0 = 0, yf1 = 0;
    // y is estimated over the x range as just widened, so the x limits have to be settled first.
    d->function->Extimate_y_range(g.Xmin, g.Xmax, yf0, yf1, 0);
    if (yf1 > g.Ymax) g.Ymax = yf1 + 0.12 * (g.Ymax - g.Ymin);
    if (yf0 < g.Ymin) g.Ymin = yf0 - 0.12 * (g.Ymax - g.Ymin);
}

} // namespace chfunedit

// Answers 1 when the class is ready, also on a repeated call, and 0 when something it builds on is
// missing. The classes of the windows opened from the menu are registered first, so the editor
// does not exist without them.
int ChrRegisterFuncteditClass(NqAPP *app)
{
    if (reg.cl) return 1;
    if (!chwin::HostHasClasses() || !NqClassFind(NqCLID_MENU)) return 0;
    if (!ChrRegisterFunIOClass(app) || !ChrRegisterFunAnClass(app) || !ChrRegisterFunGRClass(app)) return 0;
    // Static, so the definition outlives this call. The instance size makes room for one
    // FunEditData in each object.
    static const NqCLASSDEF def = {
        NqCLID_WINDOW, CHRCLID_FUNCEDIT, dispatch, (int)sizeof(FunEditData), "FunctionEditor", "movira", NULL, 0,
        NULL,          "Nordquil"};
    return NqClassRegister(app, &def, &reg);
}
