// The cam interactor's control-bar gadget (2091): a "Settings.." button that opens the "Cam
// settings" window, one at a time, where it was last. Each edit in the window is a recorded SET
// of the running interactor; the window follows the interactor at every refresh.
#include <math.h>
#include <string.h>

#include "chrono/chfunction.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqintact.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqfloatwin.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqwindow.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHRcam.h"
#include "primgad/fieldplain.h"
#include "primgad/s3record.h"

namespace {

using namespace chrono;

// gad_dispatch tells the reports of the buttons and editors apart by these numbers alone, so each
// must stay distinct. An editor's number also has to stand in its row of the table below, where
// both the mapping and the lookup find it.
constexpr int M_TYPE = 2091000, M_LAW = 2091001, M_RBASE = 2091002, M_RWHEEL = 2091003, M_DISTANCE = 2091004,
              M_LENGTH = 2091005, M_B0 = 2091006, M_CURVE = 2091007, M_RESOLUTION = 2091008, M_SETTINGS = 2091009,
              M_CREATE = 2091010, M_ANIMATE = 2091011, M_ECCENTRIC = 2091012, M_PHASE = 2091013, M_INTERNAL = 2091014,
              M_NEGATIVE = 2091015;
// 180/pi. The interactor holds the phase in radians and the window shows degrees: refresh
// multiplies by this, and edited goes back with M_PI / 180.
constexpr double kDegrees = 57.29577951308232;

const char *const kMissingPicture = "Note, MOVIRA cannot find the bitmap picture for the dialog, check that you have "
                                    "the Movira directory correctly installed!";

// The gadget's instance data. gad_create and the copy method zero it, and a null pointer then
// means that the part does not exist; the helpers and close_window rely on that.
struct Data {
    NqOBJ *self;
    // The button lives as long as the strip. The window and the packers are set only while the
    // window is open, and close_window sets them back to null.
    NqOBJ *button, *window, *main, *follower_packer, *ecc_packer, *roller_packer;
    NqOBJ *picture; // the image shown (owned), NULL without one
    // One pointer per row of the table, plus the create button. A row reaches its pointer through
    // Row::widget, so a new editor needs a member here as well as a row.
    NqOBJ *law, *type, *rbase, *rwheel, *distance, *length, *b0, *eccentric, *curve, *resolution, *phase, *create;
    NqOBJ *internal, *negative, *pressure, *curvature;
    NqOBJ *parent, *model, *gmanager;
};

// Where the window opens: where it was when it closed last.
NqINT window_left = 0, window_top = 140;

// What an editor holds and how its value travels. PHASE is a float with a unit conversion, and LAW
// passes a function object instead of a number. A new kind needs a case in fill_sheet, make_row,
// refresh and edited.
enum class Kind { CYCLE, CHECK, FLOAT, INTEGER, PHASE, LAW };
// MAIN is the window's own column. The other three are packers nested in it, which refresh hides
// or shows as a group according to the cam type.
enum Packer { MAIN, FOLLOWER, ECCENTRIC, ROLLER };

// The position of a label is the value of the setting: refresh makes the interactor's integer the
// active entry, and edited writes the active index back. Reordering labels would therefore change
// what a choice means. The null ends the list.
const char *const type_labels[] = {ChCamTypeLabels[0], ChCamTypeLabels[1], ChCamTypeLabels[2],
                                   ChCamTypeLabels[3], ChCamTypeLabels[4], nullptr};
const char *const curve_labels[] = {"nurbs 3rd deg", "nurbs 5th deg", "nurbs 7th deg", "poly (1th deg)", nullptr};

// The window's editors, in creation order: where each lives in the record, what it is, its
// text and tip, the packer it goes into, the gadget method its changes come to and the
// interactor's setting it shows and edits.
struct Row {
    // A pointer to member, so that one constant table serves the Data of whichever gadget is at
    // hand: d->*r.widget is that gadget's editor.
    NqOBJ *Data::*widget;
    Kind kind;
    const char *text, *tip;
    Packer packer;
    int method;
    NqINT tag;
};

// The order here is the layout from top to bottom. A nested packer is placed where its first row
// comes, so "Negative" stands below the roller group, and the two graphs follow the resolution
// row.
const Row rows[] = {
    {&Data::law, Kind::LAW, "out motion law", "set the motion law you want as output of this cam mechanism", MAIN,
     M_LAW, ChCAMA_Law},
    {&Data::type, Kind::CYCLE, "type", "you can choose the type of cam mechanism, for the output motion law you want",
     MAIN, M_TYPE, ChCAMA_Type},
    {&Data::rbase, Kind::FLOAT, "R base", "base radius for the cam", MAIN, M_RBASE, ChCAMA_Rb},
    {&Data::rwheel, Kind::FLOAT, "R wheel", "radius of the wheel of the follower", MAIN, M_RWHEEL, ChCAMA_Rr},
    {&Data::length, Kind::FLOAT, "follower lenght", "lenght of the rod of the follower", FOLLOWER, M_LENGTH,
     ChCAMA_Length},
    {&Data::distance, Kind::FLOAT, "centers distance", "distance between center of cam and pivoting center of follower",
     FOLLOWER, M_DISTANCE, ChCAMA_Distance},
    {&Data::b0, Kind::FLOAT, "b0", "initial angle between follower rod and C1-C2 centers distance", FOLLOWER, M_B0,
     ChCAMA_B0},
    {&Data::eccentric, Kind::FLOAT, "Eccentric", "Distance 'e' between axis and center", ECCENTRIC, M_ECCENTRIC,
     ChCAMA_Eccentric},
    {&Data::internal, Kind::CHECK, "Internal",
     "Roller of follower runs inside the cam (cam is a circular disc with profile as hole)", ROLLER, M_INTERNAL,
     ChCAMA_Internal},
    {&Data::negative, Kind::CHECK, "Negative", "Builds the negative cam (ex. for desmodromic devices)", MAIN,
     M_NEGATIVE, ChCAMA_Negative},
    {&Data::curve, Kind::CYCLE, "Curve", "choose the type of generated curve", MAIN, M_CURVE, ChCAMA_Curve},
    {&Data::resolution, Kind::INTEGER, "Resolution",
     "number of control points of cenerated curve. The higher, the more precise is the approximation of motion law",
     MAIN, M_RESOLUTION, ChCAMA_Resolution},
    {&Data::phase, Kind::PHASE, "Phase",
     "Move this slider to rotate cam and see how follower moves in different positions", MAIN, M_PHASE, ChCAMA_Phase},
};

// The field reference of what the strip and its window show, filled at registration from the
// rows: the settings each editor shows (the cam interactor's record describes them) and the
// strip's and window's buttons.
constexpr int kRows = (int)(sizeof rows / sizeof rows[0]);
// One entry per row, then one for each of the two buttons: with 13 rows that makes 15. The sheet
// points at this array, so it has static storage.
fieldref::Plain fields[kRows + 2];
fieldref::Sheet sheet = {ChCLID_CAMTOOLGAD, ChCLID_CAMINT, kRows + 2, fieldref::shown_plain, fields};

// Runs once the class is registered and before the sheet is enlisted. Entry i describes rows[i],
// and the two buttons take the last two places.
void fill_sheet()
{
    for (int i = 0; i < kRows; i++) {
        const Row &r = rows[i];
        fieldref::Kind kind = fieldref::Kind::FLOAT;
        fieldref::Span span;
        char *const *labels = nullptr;
        switch (r.kind) {
        case Kind::LAW: kind = fieldref::Kind::CURVE; break;
        case Kind::CYCLE:
            kind = fieldref::Kind::CYCLE;
            // Only the type row gets the type labels; a further CYCLE row would be given the curve
            // labels unless this choice and the same one in make_row are extended.
            labels = const_cast<char *const *>(r.tag == ChCAMA_Type ? type_labels : curve_labels);
            break;
        case Kind::CHECK: kind = fieldref::Kind::CHECK; break;
        case Kind::INTEGER: kind = fieldref::Kind::INT; break;
        case Kind::PHASE: span = fieldref::Span{true, 0.0, 360.0}; break; // degrees
        case Kind::FLOAT:
            // The same starting range as the one make_row gives the widget. In an open window
            // refresh replaces the widget's limits with ones derived from the base radius.
            if (r.tag == ChCAMA_Eccentric) span = fieldref::Span{true, -1.0, 1.0};
            break;
        }
        fields[i] = fieldref::Plain{fieldref::Ref{kind, r.tag, -1, -1, r.method, 0, span, 0}, labels, -1};
    }
    // The buttons show no setting, hence tag 0; they are identified by their method alone.
    fields[kRows] = fieldref::Plain{fieldref::ref(fieldref::Kind::BUTTON, 0, -1, -1, M_SETTINGS), nullptr, -1};
    fields[kRows + 1] = fieldref::Plain{fieldref::ref(fieldref::Kind::BUTTON, 0, -1, -1, M_CREATE), nullptr, -1};
}

const NqTAGNAME gad_attrs[] = {NqTAGNAME{}};
// The class adds no attributes of its own, but the attribute helpers still take this description
// at creation, copy, SET and dispatch.
const NqATTRCLASS gad_class = {gad_attrs, nullptr, "CHRcamToolGad", nullptr, nullptr, nullptr};
// Filled by the registration. Its app member is where open_window and edited get the application,
// and a set cl member marks the class as registered.
NqCLASSREG gad_reg;

// Valid for instances only. gad_dispatch handles messages sent to the class itself before it calls
// this.
Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

NqOBJ *interactor_of(NqOBJ *gad) { return NqIaGadObject(gad, NqIAGADA_Interactor); }

// Does nothing when either side is null, so callers can pass the result of a creation or a packer
// lookup without testing it first.
void insert(NqOBJ *packer, NqOBJ *w, NqINT anchor)
{
    if (packer && w) NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, w, NqPA_Anchor, NqIntToWord(anchor), NqTAG_END);
}

// Routes a widget's change reports to a method of the gadget, or stops them when `on` is false. A
// null widget is skipped, which lets close_window take down a window that was only partly built.
void map(NqOBJ *w, NqOBJ *gad, int method, bool on)
{
    if (w)
        NqSendMsg(w, on ? NqWGM_MAPCHANGES : NqWGM_UNMAPCHANGES, NqWGA_MapToObj, gad, NqWGA_MapToMethod,
                  NqIntToWord(method), NqTAG_END);
}

// Makes the widget for one row as a child of the window and returns null when that fails. Mapping
// and packing are left to open_window, and the interactor's values to refresh.
NqOBJ *make_row(const Row &r, NqOBJ *window)
{
    switch (r.kind) {
    case Kind::LAW:
        return (NqOBJ *)NqObjectCreate(ChCLID_CHGFUNCTIONS, NqWGA_Parent, window, CHGFUNCTA_XLabel, "angle",
                                       CHGFUNCTA_OwnCopy, NqIntToWord(1), CHGFUNCTA_XOneTurn, NqIntToWord(1),
                                       CHGFUNCTA_XDegrees, NqIntToWord(1), CHGFUNCTA_YDegrees, NqIntToWord(0),
                                       NqGA_Text, r.text, NqGA_ToolTip, r.tip, NqTAG_END);
    case Kind::CYCLE:
        return (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, window, NqGA_Text, r.text, NqMXILTGA_Labels,
                                       r.tag == ChCAMA_Type ? type_labels : curve_labels, NqGA_ToolTip, r.tip,
                                       NqTAG_END);
    case Kind::CHECK:
        // The check state given here is only a start value; the first refresh overwrites it with
        // the interactor's.
        return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, window, NqGA_Text, r.text, NqGCBA_Checked,
                                       NqIntToWord(r.tag == ChCAMA_Internal ? 1 : 0), NqGA_ToolTip, r.tip, NqTAG_END);
    case Kind::INTEGER:
        return (NqOBJ *)NqObjectCreate(NqCLID_INTEGER, NqWGA_Parent, window, NqGA_Text, r.text, NqGA_ToolTip, r.tip,
                                       NqTAG_END);
    case Kind::FLOAT:
    case Kind::PHASE: {
        const NqFLOAT lo = r.kind == Kind::PHASE ? 0.0 : -1.0, hi = r.kind == Kind::PHASE ? 360.0 : 1.0;
        // Only the phase and the eccentricity are limited. For the other floats the tags become
        // NqTAG_IGNORE, which keeps the argument list in tag and value pairs while the limits are
        // passed over.
        const bool bounded = r.kind == Kind::PHASE || r.tag == ChCAMA_Eccentric;
        return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, r.text,
                                       bounded ? NqFLGA_Min : NqTAG_IGNORE, &lo, bounded ? NqFLGA_Max : NqTAG_IGNORE,
                                       &hi, NqGA_ToolTip, r.tip, NqTAG_END);
    }
    }
    return nullptr;
}

// A display without controls for a function computed by the interactor; refresh supplies the
// curve. `ydegrees` is 1 for the pressure angle and 0 for the radii, which are lengths.
NqOBJ *graph(NqOBJ *window, const char *text, const char *ylabel, const char *tip, int ydegrees)
{
    return (NqOBJ *)NqObjectCreate(ChCLID_CHGFUNCTIONS, NqWGA_Parent, window, NqGA_Text, text, CHGFUNCTA_XLabel,
                                   "angle", CHGFUNCTA_YLabel, ylabel, CHGFUNCTA_OwnCopy, NqIntToWord(1),
                                   CHGFUNCTA_XOneTurn, NqIntToWord(1), CHGFUNCTA_XDegrees, NqIntToWord(1),
                                   CHGFUNCTA_YDegrees, NqIntToWord(ydegrees), CHGFUNCTA_HideControls, NqIntToWord(1),
                                   NqGA_ToolTip, tip, NqTAG_END);
}

// The window went (closed by the user, or its gadget or interactor went): its place is kept for
// the next opening and the button enabled again. The window's deletion frees its widgets.
void close_window(Data *d)
{
    // Safe to call with no window open, and a second call finds the pointer already cleared. The
    // window is kept in a local because the record is emptied before the deletion.
    NqOBJ *window = d->window;
    if (!window) return;
    NqGetAttrs(window, NqWGA_Left, &window_left, NqWGA_Top, &window_top, NqTAG_END);
    // Stops the reports before anything is torn down, so that a widget losing its focus or value
    // on the way out does not come back to the gadget as an edit.
    for (const Row &r : rows) map(d->*r.widget, d->self, r.method, false);
    map(d->create, d->self, M_CREATE, false);
    NqOBJ *picture = d->picture;
    NqOBJ *button = d->button;
    NqOBJ *keep_button = button;
    NqOBJ *Data::*const forgotten[] = {&Data::window,     &Data::main,          &Data::follower_packer,
                                       &Data::ecc_packer, &Data::roller_packer, &Data::picture,
                                       &Data::create,     &Data::pressure,      &Data::curvature};
    // The record forgets the window and all its parts before the messages below go out. Code that
    // runs during the teardown then sees a closed window, and refresh or a nested close returns at
    // once.
    for (NqOBJ *Data::*f : forgotten) d->*f = nullptr;
    for (const Row &r : rows) d->*r.widget = nullptr;
    // Without its hook the window can no longer call window_hook, and so close_window, while it is
    // being deleted.
    NqSetAttrs(window, NqRA_Hook, NULL, NqTAG_END);
    {
        // Detaching may already delete the window. The guard tells whether it did, and the
        // explicit deletion is done only if the object still exists.
        NqHeld held(window);
        NqSendMsgA(window, NqWGM_DETACH, NULL);
        if (!held.deleted()) NqObjectDelete(window);
    }
    // After the window, because the image display inside it was created with this picture.
    if (picture) NqObjectDelete(picture);
    if (keep_button) NqSetAttrs(keep_button, NqGA_Disabled, NqIntToWord(0), NqTAG_END);
}

void *window_hook(NqOBJ *window, NqINT event)
{
    // Other events are answered with 1 and left alone. Only the close event leads to close_window,
    // and only if the gadget in the user data still counts this window as its own.
    if (event != NqWM_CLOSEWINDOW) return NqIntToWord(1);
    Data *d = nullptr;
    NqGetAttrs(window, NqWGA_UserData, &d, NqTAG_END);
    if (d && d->window == window) close_window(d);
    return NqIntToWord(1);
}

void refresh(Data *d, NqINT tag);

// The window, unless it is open; 0 when it cannot be made.
void *open_window(NqOBJ *gad, Data *d)
{
    // An open window counts as success, so a repeated request makes no second one.
    if (d->window) return NqIntToWord(1);
    NqAPP *app = gad_reg.app;
    // The button stays disabled while the window is open; close_window enables it again, as does
    // the failure branch below.
    NqSetAttrs(d->button, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    NqOBJ *main_window = app ? app->window : nullptr;
    d->window = (NqOBJ *)NqObjectCreate(
        NqCLID_DROPTARGETWINDOW, NqWGA_Left, NqIntToWord(window_left), NqWGA_Top, NqIntToWord(window_top),
        NqWA_Messages, NqIntToWord(0x80), NqWA_Flags, NqIntToWord(0xe), NqWA_SubClass, NqIntToWord(0),
        main_window ? NqWGA_Parent : NqTAG_IGNORE, main_window, NqWA_Title, "Cam settings", NqRA_Hook,
        (void *)window_hook, NqWGA_UserData, (void *)d, NqWGA_Model, d->model, NqTAG_END);
    d->main = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    // Both objects are needed to go on. The packer is deleted directly because it has not been
    // handed to the window yet, and its pointer is cleared before close_window runs.
    if (!d->window || !d->main) {
        if (d->main) NqObjectDelete(d->main);
        d->main = nullptr;
        if (d->window) close_window(d);
        NqSetAttrs(d->button, NqGA_Disabled, NqIntToWord(0), NqTAG_END);
        return NULL;
    }
    char path[NqAPP_FILENAME_SIZE];
    NqAppConfigFileName(app, path, (char *)"movira/icons", (char *)"ico-cam.bmp");
    d->picture = path[0] ? (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, path, NqTAG_END) : nullptr;
    // A missing picture is reported but is not fatal: the window is then built without the image.
    if (!d->picture) {
        NqErrPos(__FILE__, __LINE__);
        Nq_Error("%s", kMissingPicture);
    } else {
        NqSendMsgA(d->picture, NqDTYPEM_BEGIN, NULL);
        NqOBJ *display = (NqOBJ *)NqObjectCreate(NqCLID_IMAGEDISPLAYWINDOW, NqWGA_Parent, d->window, NqIMGDISPWA_Image,
                                                 d->picture, NqIMGDISPWA_HasFrame, NqIntToWord(0), NqWA_CanvasFlags,
                                                 NqIntToWord(0x29), NqTAG_END);
        insert(d->main, display, 8);
    }
    bool made = true;
    for (const Row &r : rows) {
        NqOBJ *packer = d->main;
        if (r.packer != MAIN) {
            NqOBJ *Data::*slot = r.packer == FOLLOWER    ? &Data::follower_packer
                                 : r.packer == ECCENTRIC ? &Data::ecc_packer
                                                         : &Data::roller_packer;
            // A nested packer is made when its first row arrives and reused by the later ones.
            // "follower lenght" creates the follower packer; the centers distance and b0 join it.
            if (!(d->*slot)) {
                d->*slot = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
                insert(d->main, d->*slot, 9);
            }
            packer = d->*slot;
        }
        NqOBJ *w = make_row(r, d->window);
        // Ends the loop at the first failure. A widget that was made but found no packer is a
        // child of the window and goes with it.
        if (!w || !packer) {
            made = false;
            break;
        }
        d->*r.widget = w;
        map(w, gad, r.method, true);
        insert(packer, w, 9);
        if (r.tag == ChCAMA_Resolution) {
            // The graphs stand between the resolution and the phase; nothing maps them.
            d->pressure = graph(d->window, "Pressure angle", "p", "See the pressure angle graph", 1);
            d->curvature = graph(d->window, "Curvature radii", "r", "See the graph of curvature radii", 0);
            insert(d->main, d->pressure, 9);
            insert(d->main, d->curvature, 9);
            if (!d->pressure || !d->curvature) made = false;
        }
    }
    d->create =
        made ? (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, d->window, NqGA_Text, "Create cam!", NqGA_ToolTip,
                                       "Accepts the cam settings and put the cam in 3D editor", NqTAG_END)
             : nullptr;
    // The single exit for every failure since the loop began: `made` being false leaves the create
    // button null, and close_window undoes the rows that did succeed.
    if (!d->create) {
        close_window(d);
        return NULL;
    }
    map(d->create, gad, M_CREATE, true);
    NqSendMsg(d->main, NqGMM_INSERT, NqGMA_Slave, d->create, NqPA_Anchor, NqIntToWord(9), NqPA_PadY, NqIntToWord(10),
              NqTAG_END);
    // The packer is handed over once it is filled, and the fit follows so that the window is sized
    // for its complete contents.
    NqSetAttrs(d->window, NqWA_Gmanager, d->main, NqTAG_END);
    NqSendMsgA(d->window, NqWGM_FIT, NULL);
    NqINT realized = 0;
    NqGetAttrs(d->window, NqWGA_Realized, &realized, NqTAG_END);
    if (realized) {
        NqSendMsgA(d->window, NqWGM_REALIZE, NULL);
        NqSendMsgA(d->law, NqWGM_REALIZE, NULL);
    }
    NqHeld held(gad);
    // A null third argument is tag 0, so this passes through gad_dispatch to refresh and fills in
    // every editor. The gadget is held because the update may delete it, and the second message
    // must then not be sent.
    NqSendMsgA3(gad, NqIAGADM_DOUPDATE, NULL, NULL, NULL);
    if (!held.deleted()) NqSendMsgA(gad, NqRM_UPDATE, NULL);
    return NqIntToWord(1);
}

NqFLOAT number_of(NqOBJ *obj, NqINT tag)
{
    NqFLOAT v = 0;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

NqINT integer_of(NqOBJ *obj, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

void stealth(NqOBJ *packer, bool hidden)
{
    if (packer) NqSetAttrs(packer, NqGMA_Stealth, NqIntToWord(hidden ? 1 : 0), NqTAG_END);
}

// The window shows the interactor's settings: `tag` the one that changed, 0 all.
void refresh(Data *d, NqINT tag)
{
    NqOBJ *ia = interactor_of(d->self);
    // Without a window, an interactor or its primitives there is nothing to show. The update
    // method calls this for a closed window too, so the test must come before any widget is used.
    if (!d->window || !ia || !NqIaGadObject(d->self, NqIAGADA_Prims)) return;
    NqSetAttrs(d->law, CHGFUNCTA_Object, ia, CHGFUNCTA_FunctionTag, NqIntToWord(ChCAMA_Law), NqTAG_END);
    // The type decides which groups are visible, so this part runs only for a change of type or a
    // full refresh.
    if (tag == ChCAMA_Type || tag == 0) {
        const NqINT type = integer_of(ia, ChCAMA_Type);
        NqSetAttrs(d->type, NqMXGA_Active, NqIntToWord(type), NqTAG_END);
        // Shown sub-packers by type: the follower (p, d, b0), the eccentricity, the roller.
        static const bool shown[5][3] = {
            {true, false, true}, {false, false, true}, {false, true, true}, {false, false, false}, {true, true, false}};
        // A type outside 0 to 4 uses the first row of the table, which keeps the index in range.
        // Type 2, for example, reads {false, true, true}: the follower group is hidden, the
        // eccentricity and the roller are shown.
        const bool *s = shown[type >= 0 && type < 5 ? type : 0];
        stealth(d->follower_packer, !s[0]);
        stealth(d->ecc_packer, !s[1]);
        stealth(d->roller_packer, !s[2]);
        // The motion law is plotted in degrees for types 0 and 4, the same two that show the
        // follower group.
        NqSetAttrs(d->law, CHGFUNCTA_YDegrees, NqIntToWord(type == 0 || type == 4 ? 1 : 0), NqTAG_END);
        NqSendMsgA(d->self, NqWGM_FIT, NULL);
        // Comes after the packers were hidden or shown, since that changes the space the contents
        // need.
        NqSendMsgA(d->window, NqWGM_FIT, NULL);
    }
    if (tag == ChCAMA_Law || tag == 0) {
        ChFunction *law = nullptr;
        NqGetAttrs(ia, ChCAMA_Law, &law, NqTAG_END);
        if (law) NqSetAttrs(d->law, CHGFUNCTA_Function, law, NqTAG_END);
    }
    ChFunction_Recorder *pressure = nullptr, *curvature = nullptr;
    // Fetched whatever the tag is, so the graphs are renewed after a change of any setting and not
    // only of the law.
    NqGetAttrs(ia, ChCAMA_Pressure, &pressure, ChCAMA_Curvature, &curvature, NqTAG_END);
    // The cast matters: a variable argument list converts nothing, so the pointer has to be turned
    // into a ChFunction pointer here.
    if (pressure) NqSetAttrs(d->pressure, CHGFUNCTA_Function, (ChFunction *)pressure, NqTAG_END);
    if (curvature) NqSetAttrs(d->curvature, CHGFUNCTA_Function, (ChFunction *)curvature, NqTAG_END);
    const NqFLOAT rb = number_of(ia, ChCAMA_Rb);
    // The eccentricity may reach 90 percent of the base radius either way: a radius of 40 gives
    // -36 to 36. fabs keeps the lower limit below the upper one for a negative radius.
    const NqFLOAT lo = -0.9 * fabs(rb), hi = 0.9 * fabs(rb);
    NqSetAttrs(d->rbase, NqFLGA_Float, &rb, NqTAG_END);
    // Done at every refresh, because a change of the base radius moves these limits although the
    // eccentricity itself is then skipped below. On a full refresh the limits are in place before
    // the value is set.
    NqSetAttrs(d->eccentric, NqFLGA_Min, &lo, NqFLGA_Max, &hi, NqTAG_END);
    for (const Row &r : rows) {
        // Type, law and base radius were dealt with above. Of the rest, a nonzero tag lets through
        // only its own row, while 0 lets through all.
        if (r.tag == ChCAMA_Type || r.tag == ChCAMA_Law || r.tag == ChCAMA_Rb || (tag != 0 && tag != r.tag)) continue;
        NqOBJ *w = d->*r.widget;
        switch (r.kind) {
        case Kind::FLOAT: {
            const NqFLOAT v = number_of(ia, r.tag);
            NqSetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
            break;
        }
        case Kind::PHASE: {
            // Radians to degrees: a phase of 1.5708 appears as about 90.
            const NqFLOAT v = number_of(ia, r.tag) * kDegrees;
            NqSetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
            break;
        }
        case Kind::CYCLE: NqSetAttrs(w, NqMXGA_Active, NqIntToWord(integer_of(ia, r.tag)), NqTAG_END); break;
        case Kind::CHECK: NqSetAttrs(w, NqGCBA_Checked, NqIntToWord(integer_of(ia, r.tag)), NqTAG_END); break;
        case Kind::INTEGER: NqSetAttrs(w, NqGIA_Number, NqIntToWord(integer_of(ia, r.tag)), NqTAG_END); break;
        case Kind::LAW: break;
        }
    }
}

// One report of an editor: a change the user made is run on the interactor through the macro
// object; a press, a loss of focus and a value the interactor has already record nothing.
void *edited(Data *d, const Row &r, void *p1, void *p3)
{
    NqOBJ *ia = interactor_of(d->self);
    NqOBJ *w = d->*r.widget;
    // A report can arrive when the interactor has gone or the window is closed; it then counts as
    // handled and changes nothing.
    if (!ia || !w) return NqIntToWord(1);
    const int event = NqWordToInt(p1);
    NqAPP *app = gad_reg.app;
    switch (r.kind) {
    case Kind::LAW:
        // For the law, p3 is the new value itself and is passed on as it came; there is no
        // comparison with the present law.
        if (event == CHGFUNCTM_CHANGED && p3) s3record::run_on_interactor(app, ia, NqRM_SET, r.tag, p3, NqMCTP_INT);
        break;
    case Kind::CYCLE:
    case Kind::CHECK:
    case Kind::INTEGER: {
        // Pressing and focus events carry no new value. The other events are not told apart: the
        // widget's current value is read and compared.
        if (event == NqOGM_GADGETDOWN || event == NqOGM_ACTIVE || event == NqOGM_INACTIVE) break;
        const NqINT v = integer_of(w, r.kind == Kind::CYCLE   ? NqMXGA_Active
                                      : r.kind == Kind::CHECK ? NqGCBA_Checked
                                                              : NqGIA_Number);
        // Should a value written by refresh be reported back, it equals the interactor's and stops
        // here, so the update does not turn into another recorded SET.
        if (v != integer_of(ia, r.tag))
            s3record::run_on_interactor(app, ia, NqRM_SET, r.tag, NqIntToWord(v), NqMCTP_INT);
        break;
    }
    case Kind::FLOAT:
    case Kind::PHASE: {
        // Must come before p3 is read as a float value, since not every event carries one.
        if (!NqWriteGuardCarriesChange(NqWGK_FLOAT, event, p3)) break;
        const NqFLOATGVAL *g = (const NqFLOATGVAL *)p3;
        const double scale = r.kind == Kind::PHASE ? M_PI / 180 : 1.0;
        const NqFLOAT now = number_of(ia, r.tag);
        // A relative report is added to the present setting, an absolute one replaces it. For the
        // phase, with 1.0 radian set, a relative 10 gives 1.0 + 10 * pi / 180, about 1.1745, while
        // an absolute 90 gives 1.5708.
        NqFLOAT v = g->relative ? now + g->f * scale : g->f * scale;
        // A float goes by address, unlike the integers above, which are packed into the word.
        if (v != now) s3record::run_on_interactor(app, ia, NqRM_SET, r.tag, &v, NqMCTP_FLOAT);
        break;
    }
    }
    return NqIntToWord(1);
}

// The base class makes the object first; the record is then zeroed and the settings button added.
// The window is not made until the button is used.
void *gad_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *parent = nullptr;
    NqTagGetS(tags, NqWGA_Parent, &parent, sizeof parent, NqTAG_END);
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &gad_class);
    if (!o) return NULL;
    Data *d = data_of(cl, o);
    memset(d, 0, sizeof *d);
    d->self = o;
    d->parent = parent;
    NqGetAttrs(o, NqWGA_Model, &d->model, NqTAG_END);
    d->gmanager = NqIaGadObject(o, NqIAGADA_Gmanager);
    d->button = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqGA_Text, "Settings..", NqGA_ToolTip,
                                        "Open the window with cam settings", parent ? NqWGA_Parent : NqTAG_IGNORE,
                                        parent, NqTAG_END);
    // A strip without its button is useless, so the object is deleted. Its delete method copes, as
    // the window and button pointers are both null.
    if (!d->button) {
        NqObjectDelete(o);
        return NULL;
    }
    map(d->button, o, M_SETTINGS, true);
    insert(d->gmanager, d->button, 8);
    // The strip's own accept control is turned off; the window's "Create cam!" button sends the
    // accept message instead.
    NqSetAttrs(o, NqIACONTROLGADA_ShowAccept, NqIntToWord(0), NqTAG_END);
    return o;
}

// After a SET: the button follows a new parent; a gadget left without interactor closes its
// window.
void follow(Data *d, NqTAG *tags)
{
    if (NqTAG *t = NqTagFind(NqWGA_Parent, tags)) {
        d->parent = (NqOBJ *)t->value;
        if (d->button) NqSetAttrs(d->button, NqWGA_Parent, t->value, NqTAG_END);
    }
    if (NqTAG *t = NqTagFind(NqWGA_Model, tags)) d->model = (NqOBJ *)t->value;
    if (NqTAG *t = NqTagFind(NqIAGADA_Interactor, tags); t && !t->value) close_window(d);
}

// True for a full update and for tags from ChCAMA_Type to ChCAMA_Negative. This relies on the
// numbering of the tags: a setting shown in the window but numbered outside that range would be
// left to the base class.
bool needs_update(NqINT tag) { return tag == 0 || (tag >= ChCAMA_Type && tag <= ChCAMA_Negative); }

void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return gad_create(cl, obj, p1, p2, (NqTAG *)p3);
    // A message to the class itself, which has no instance data, so it is settled here before
    // data_of is used.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            fieldref::delist(&sheet);
            NqClassRegFree(&gad_reg);
            // The remembered place belongs to the class and not to one gadget, so it returns to
            // its starting values when the class is freed.
            window_left = 0, window_top = 140;
            return NULL;
        }
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Data *d = data_of(cl, obj);
    switch (method) {
    case NqRM_COPY: {
        // A copy's strip has a button of its own and no window.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gad_class);
        if (!c) return NULL;
        Data *cd = data_of(cl, c);
        const Data from = *d;
        // Clears whatever the copying left in the record. Sharing the original's window or button
        // pointers would let the copy close or alter widgets that are not its own.
        memset(cd, 0, sizeof *cd);
        cd->self = c, cd->parent = from.parent, cd->model = from.model;
        cd->gmanager = NqIaGadObject(c, NqIAGADA_Gmanager);
        // Made without a parent; follow gives it one when a SET brings NqWGA_Parent.
        cd->button = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqGA_Text, "Settings..", NqGA_ToolTip,
                                             "Open the window with cam settings", NqTAG_END);
        map(cd->button, c, M_SETTINGS, true);
        insert(cd->gmanager, cd->button, 8);
        return c;
    }
    case NqRM_SET: return NqIaGadSet(cl, obj, p1, p2, p3, &gad_class, [d](NqTAG *tags) { follow(d, tags); });
    // The window and the button mapping go first, while the gadget is still whole; after the base
    // class has run, obj must not be touched.
    case NqRM_DELETE:
        close_window(d);
        map(d->button, obj, M_SETTINGS, false);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_DOUPDATE: refresh(d, (NqINT)NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE:
        if (needs_update((NqINT)NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case M_SETTINGS:
        // Only the release of the button opens the window; its other reports are answered and
        // ignored.
        if (NqWordToInt(p1) != NqOGM_GADGETUP) return NqIntToWord(1);
        return open_window(obj, d);
    case M_CREATE: {
        if (NqWordToInt(p1) != NqOGM_GADGETUP) return NqIntToWord(1);
        NqOBJ *ia = interactor_of(obj);
        return ia ? NqSendMsgA(ia, NqIAM_ACCEPT, NULL) : NqIntToWord(1);
    }
    case M_ANIMATE: {
        NqOBJ *ia = interactor_of(obj);
        return ia ? NqSendMsgA(ia, ChCAMM_ANIMATE, NULL) : NqIntToWord(1);
    }
    default: break;
    }
    // The editors' methods have no case above. The row with the matching method supplies the kind
    // and tag that edited works from.
    for (const Row &r : rows)
        if (r.method == method) return edited(d, r, p1, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

} // namespace

// Returns 1 on success or when already registered, 0 when a class it depends on or the class
// itself cannot be registered. The classes it builds on are registered first, and the field
// reference is enlisted only once everything has succeeded.
int ChrRegisterCamToolGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   ChCLID_CAMTOOLGAD,
                                   gad_dispatch,
                                   (int)sizeof(Data),
                                   "CHRcamToolGad",
                                   "movira",
                                   NULL,
                                   0,
                                   class_tags,
                                   "Nordquil"};
    if (gad_reg.cl) return 1;
    if (!ChrRegisterCamInteractorClass(app) || !NqRegisterInteractorGadgetClass(app) ||
        !NqRegisterIaControlGadgetClass(app))
        return 0;
    if (!NqClassRegister(app, &def, &gad_reg)) return 0;
    fill_sheet();
    fieldref::enlist(&sheet);
    return 1;
}
