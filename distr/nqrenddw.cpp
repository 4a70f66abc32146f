// The daemon window (class 2287): the control panel of a daemon model, with its menus, pages,
// task-bar icons, timer poll, help and the application's error and information handlers.
#include "distr/nqrenddw.h"

#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "distr/nqrenddm.h"
#include "nqcode/nqinfo.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqtabbed.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqraytr/nqfrserver.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqabout.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqhelp.h"
#include "nqwin/nqinfowin.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqrsrvgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqiff.h"
#include "oops/nqmodel.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"

namespace {

// ---- the locale table ----

enum Text {
    // The enumerators index texts[], and text() also passes them to the class registration as text
    // numbers. Menu entries carry them as their ids too, which is how ghost() finds an entry. A
    // new text needs its enumerator and its table row at the same position.
    File,
    Close,
    Help,
    About,
    Manual,
    Title,
    Running,
    Stopped,
    Initializing,
    OnLine,
    OnLineTip,
    OffLine,
    OffLineTip,
    Shutdown,
    ShutdownTip,
    MaxClients,
    CurrentClients,
    RenderReqs,
    CancelReqs,
    FailReqs,
    Enanabe,
    EnableTip,
    Host,
    HostTip,
    Port,
    PortTip,
    Proxy,
    ProxyTip,
    ProxyCleanup,
    ProxyCleanupTip,
    TexturePaths,
    TexturePathsTip,
    Distribution,
    TextureProxy,
    Statistics,
    Open,
    IconOn,
    IconRun,
    IconOff,
    IconBreak,
    TabDistr,
    TabSet,
    TabStatistics,
    TabLog,
    RenderSecs,
    CausticsSecs,
    PostprocSecs,
    TextureSecs,
    IdleSecs,
    SceneSecs,
    Clear,
    ClearTip,
    Debug,
    DebugTip,
    TextCount
};

// The casts drop the const of the literals because the table's fields are plain char pointers. The
// strings behind them are still literals and must not be written to.
#define NQ_TEXT(key, text)                                                                                             \
    {                                                                                                                  \
        (char *)key, (char *)text, 0                                                                                   \
    }
// The second string is the built-in wording that text() falls back on. Key and wording can differ:
// "Close" reads "Hide" and belongs to the entry that hides the window, while "Shutdown" reads
// "Close" and ends the service.
NqLOCALE texts[] = {
    NQ_TEXT("File", "File"),
    NQ_TEXT("Close", "Hide"),
    NQ_TEXT("Help", "Help"),
    NQ_TEXT("About", "About"),
    NQ_TEXT("Manual", "Manual"),
    NQ_TEXT("Title", "Network Rendering Daemon"),
    NQ_TEXT("Running", "Running"),
    NQ_TEXT("Stopped", "Stopped"),
    NQ_TEXT("Initializing", "Connecting to daemon.."),
    NQ_TEXT("OnLine", "On-line"),
    NQ_TEXT("OnLineTip", "Rendering service on-line"),
    NQ_TEXT("OffLine", "Off-line"),
    NQ_TEXT("OffLineTip", "Rendering service off-line"),
    NQ_TEXT("Shutdown", "Close"),
    NQ_TEXT("ShutdownTip", "Shutdown the rendering service"),
    NQ_TEXT("MaxClients", "Max Clients"),
    NQ_TEXT("CurrentClients", "Active Clients"),
    NQ_TEXT("RenderReqs", "Served requests"),
    NQ_TEXT("CancelReqs", "Canceled requests"),
    NQ_TEXT("FailReqs", "Failed requests"),
    NQ_TEXT("Enanabe", "Enable Rendering"),
    NQ_TEXT("EnableTip", "Check to start rendering service, reset to disable"),
    NQ_TEXT("Host", "Host"),
    NQ_TEXT("HostTip", "Internet adddress clients can use to reach us"),
    NQ_TEXT("Port", "Port"),
    NQ_TEXT("PortTip", "Port clients can use to connect to us "),
    NQ_TEXT("Proxy", "Texture Proxy"),
    NQ_TEXT("ProxyTip", "Activate texture proxy (recommended)"),
    NQ_TEXT("ProxyCleanup", "Proxy Cleanup"),
    NQ_TEXT("ProxyCleanupTip", "Clean up cached textures older than this (in days)"),
    NQ_TEXT("TexturePaths", "Texture Paths"),
    NQ_TEXT("TexturePathsTip", "Texture search paths, separated by semicolons"),
    NQ_TEXT("Distribution", "Distribution"),
    NQ_TEXT("TextureProxy", "Texture Proxy"),
    NQ_TEXT("Statistics", "Statistics"),
    NQ_TEXT("Open", "Open"),
    NQ_TEXT("IconOn", "Rendering server on-line"),
    NQ_TEXT("IconRun", "Rendering..."),
    NQ_TEXT("IconOff", "Rendering server off-line"),
    NQ_TEXT("IconBreak", "Error in rendering server "),
    NQ_TEXT("TabDistr", "Distribution"),
    NQ_TEXT("TabSet", "Settings"),
    NQ_TEXT("TabStatistics", "Statistics"),
    NQ_TEXT("TabLog", "Server log"),
    NQ_TEXT("RenderSecs", "Rendering"),
    NQ_TEXT("CausticsSecs", "Caustics"),
    NQ_TEXT("PostprocSecs", "Postprocessing"),
    NQ_TEXT("TextureSecs", "Textures"),
    NQ_TEXT("IdleSecs", "Idle"),
    NQ_TEXT("SceneSecs", "Scene"),
    NQ_TEXT("Clear", "Reset"),
    NQ_TEXT("ClearTip", "Reset server statistics "),
    NQ_TEXT("Debug", "Debug"),
    NQ_TEXT("DebugTip", "Print debug messages to the program log"),
};
#undef NQ_TEXT
// This catches a row or enumerator added on one side alone. It compares counts, not order, so two
// swapped rows would compile and show each other's wording.
static_assert(sizeof texts / sizeof texts[0] == 54 && TextCount == 54, "the window's locale table has 54 entries");

// Filled by the class registration and shared by the whole file: the class pointer, the
// application and the opened catalogue are reached through it. A set cl field also marks the class
// as registered.
NqCLASSREG win_reg;

// The catalogue's wording wins when it is present and not empty; otherwise the built-in one is
// returned. With no catalogue entry, text(OffLine) gives "Off-line". The index is not
// range-checked, so t must be below TextCount.
const char *text(Text t)
{
    const char *s = NqClassRegText(&win_reg, t);
    return s && s[0] ? s : texts[t].value;
}

// ---- menus, tab labels and icons ----

#define NQ_ENTRY(t) ((char *)(intptr_t)(t))
// The descriptions name their texts by locale index; each registration localises copies of them
// with the catalogue it opened (whose texts live as long as the class).
const NqNewMenu strip_template[] = {
    {NqNM_MENU, NQ_ENTRY(File), NULL, 0, 0, NULL, 0, NULL, NULL, 0},
    {NqNM_ITEM, NQ_ENTRY(Close), (char *)"x", 0, 0, NULL, NqRENDDWINM_HIDE, NULL, NULL, Close},
    {NqNM_ITEM, NqNM_BAR, NULL, 0, 0, NULL, 0, NULL, NULL, 0},
    {NqNM_ITEM, NQ_ENTRY(Shutdown), NULL, 0, 0, NULL, NqRENDDWINM_SHUTDOWN, NULL, NULL, Shutdown},
    {NqNM_MENU, NQ_ENTRY(Help), NULL, 0, 0, NULL, 0, NULL, NULL, 0},
    {NqNM_ITEM, NQ_ENTRY(About), (char *)"a", 0, 0, NULL, NqRENDDWINM_ABOUT, NULL, NULL, About},
    {NqNM_ITEM, NQ_ENTRY(Manual), (char *)"a", 0, 0, NULL, NqRENDDWINM_MANUAL, NULL, NULL, Manual},
    {NqNM_END, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, 0},
};
// The last field of an entry is its id. show_status() and set_visible() grey out Open, OnLine and
// OffLine by that id, so changing it here would leave those calls without a target.
const NqNewMenu popup_template[] = {
    {NqNM_ITEM, NQ_ENTRY(Open), NULL, 0, 0, NULL, NqRENDDWINM_TOGGLEVISIBLE, NULL, NULL, Open},
    {NqNM_ITEM, NqNM_BAR, NULL, 0, 0, NULL, 0, NULL, NULL, 0},
    {NqNM_ITEM, NQ_ENTRY(OnLine), NULL, 0, 0, NULL, NqRENDDWINM_START, NULL, NULL, OnLine},
    {NqNM_ITEM, NQ_ENTRY(OffLine), NULL, 0, 0, NULL, NqRENDDWINM_STOP, NULL, NULL, OffLine},
    {NqNM_ITEM, NqNM_BAR, NULL, 0, 0, NULL, 0, NULL, NULL, 0},
    {NqNM_ITEM, NQ_ENTRY(Shutdown), NULL, 0, 0, NULL, NqRENDDWINM_SHUTDOWN, NULL, NULL, Shutdown},
    {NqNM_END, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, 0},
};
// The order is that of WinData::tab_packers, since select_tab() uses one index for both the label
// and the page: 0 distribution, 1 settings, 2 statistics, 3 log. The closing NULL ends the list.
char *const tab_template[] = {NQ_ENTRY(TabDistr), NQ_ENTRY(TabSet), NQ_ENTRY(TabStatistics), NQ_ENTRY(TabLog), NULL};
// These writable copies are what the window hands to its menus and tabs. They hold plain indices
// until registration has localised them, so a window must not be built before that.
NqNewMenu strip[sizeof strip_template / sizeof strip_template[0]];
NqNewMenu popup[sizeof popup_template / sizeof popup_template[0]];
char *tab_labels[sizeof tab_template / sizeof tab_template[0]];
#undef NQ_ENTRY

// Four 16 x 16 pictures: a cross (error), a green light (on-line), an amber light with a
// spark (rendering) and a grey light (off-line).
const char *const xpm_break[] = {
    "16 16 3 1",        ". c None",         "r c #C00000",      "w c #FFFFFF",      "................",
    ".rr..........rr.", ".rrr........rrr.", "..rrr......rrr..", "...rrr....rrr...", "....rrr..rrr....",
    ".....rrrrrr.....", "......rrrr......", "......rrrr......", ".....rrrrrr.....", "....rrr..rrr....",
    "...rrr....rrr...", "..rrr......rrr..", ".rrr........rrr.", ".rr..........rr.", "................",
};
// In the XPM format the first string gives the width, height, number of colours and characters per
// pixel. Here that means three colour lines and then 16 rows of 16 characters. make_icon() states
// the same 16 x 16 size, so a picture of another size needs a change there too.
const char *const xpm_on[] = {
    "16 16 3 1",        ". c None",         "g c #00B000",      "k c #004000",      "................",
    ".....kkkkkk.....", "...kkggggggkk...", "..kggggggggggk..", "..kggggggggggk..", ".kggggggggggggk.",
    ".kggggggggggggk.", ".kggggggggggggk.", ".kggggggggggggk.", ".kggggggggggggk.", ".kggggggggggggk.",
    "..kggggggggggk..", "..kggggggggggk..", "...kkggggggkk...", ".....kkkkkk.....", "................",
};
const char *const xpm_run[] = {
    "16 16 3 1",        ". c None",         "a c #FFB000",      "y c #FFFF00",      "................",
    ".....aaaaaa.....", "...aaaaaaaaaa...", "..aaaaayyaaaaa..", "..aaaayyyyaaaa..", ".aaaaayyyyaaaaa.",
    ".aayyyyyyyyyyaa.", ".aaayyyyyyyyaaa.", ".aaaayyyyyyaaaa.", ".aaaayyyyyyaaaa.", ".aaayyyaayyyaaa.",
    "..aayyaaaayyaa..", "..aaaaaaaaaaaa..", "...aaaaaaaaaa...", ".....aaaaaa.....", "................",
};
const char *const xpm_off[] = {
    "16 16 3 1",        ". c None",         "g c #909090",      "k c #404040",      "................",
    ".....kkkkkk.....", "...kkggggggkk...", "..kggggggggggk..", "..kggggggggggk..", ".kggggggggggggk.",
    ".kggggggggggggk.", ".kggggggggggggk.", ".kggggggggggggk.", ".kggggggggggggk.", ".kggggggggggggk.",
    "..kggggggggggk..", "..kggggggggggk..", "...kkggggggkk...", ".....kkkkkk.....", "................",
};

// ---- the instance data ----

struct WinData {
    NqOBJ *model; // not referenced: the window is the model's dependent
    // Indexed by the NqRENDDWG_ constants, and handed out as a bare array through the Gadgets
    // attribute. A filled status entry is also the sign, for model_set(), that the window has been
    // built.
    NqOBJ *gad[NqRENDDWG_COUNT];
    NqOBJ *info; // referenced
    NqOBJ *infowindow;
    NqOBJ *menu;     // the pop-up menu, referenced
    NqOBJ *icons[4]; // referenced, by NqRENDDWI_*
    NqOBJ *help;     // referenced
    NqINT visible;
    // Timer messages left until the next poll of the model; it counts down from 20.
    NqINT tics;
    NqINT running; // the model's status as last shown; -1 before the first refresh
    // Together with running this lets show_status() skip work when neither value has changed.
    NqINT load;    // as last shown
    NqUINT flags;  // bit 1: HTML help
    NqOBJ *tab_packers[4];
    NqINT current_tab;
    // Set while this window's handlers are installed. It keeps a second install from saving the
    // window's own handlers as the old ones, and makes removal a no-op for a window whose
    // construction failed early.
    NqINT handlers; // the application's handlers are the window's
    // What was installed before this window, put back by remove_handlers() if the window's handler
    // is still the current one.
    NqERRORHANDLER old_error;
    void *old_error_data;
    NqERRORHANDLER old_info;
    char *help_name; // the topic of the window and of every widget in it
    NqOBJ *about;    // the about box shown last, referenced
};

// build() reads this bit once, when it makes the help object, and asks for native help when it is
// clear. The HtmlHelp attribute therefore has to be among the creation tags to have an effect on
// the help.
constexpr NqUINT kHtmlHelp = 2;

WinData *wdata(NqCLASS *cl, NqOBJ *obj) { return (WinData *)NqCL_IADDR(cl, obj); }

// The class attributes: where the window opens, and the folder of its reference manual.
NqINT class_left = 200, class_top = 100, class_width = 320, class_height = 200;
char reference_dir[256] = "";

// Gives up the window's own reference and clears the field through the C++ reference parameter. A
// second call on the same field, or a call on one that was not filled, does nothing, so
// free_window() can run on a half-built window.
void release(NqOBJ *&o)
{
    if (o) NqSendMsgA(o, NqRM_UNREF, NULL);
    o = NULL;
}

// ---- the error and information handlers ----

// "%s\n(Code:%s)" of the text and the code of its source position, cut to fit.
void log_text(char *out, const char *file, int line, const char *t)
{
    // The code stays empty when no file is given: the text "No host" then becomes "No host", a
    // line break and "(Code:)". A null text is treated as an empty one.
    char code[300] = "";
    if (file) NqFileLineToErrorCode(code, (char *)file, line);
    snprintf(out, NqRENDDW_TEXTSIZE, "%s\n(Code:%s)", t ? t : "", code);
}

// With an information object the text is added to its log; without one it goes through the
// application's own reporting. There it is passed as an argument of "%s", so a percent sign in a
// message is not taken for a format.
void add_to(NqOBJ *info, int level, const char *t)
{
    if (info)
        NqSendMsgA3(info, NqIBM_ADDMSG, NqIntToWord(level), NULL, (void *)t);
    else
        NqAppInfo(win_reg.app, level, "%s", t);
}

// The data pointer is the information object that install_handlers() registered along with this
// function. The message is formatted into a stack buffer, whose size log_text() relies on: it
// writes up to NqRENDDW_TEXTSIZE bytes whatever the caller passes.
int error_handler(char *file, int line, char *t, void *data)
{
    char out[NqRENDDW_TEXTSIZE];
    log_text(out, file, line, t);
    add_to((NqOBJ *)data, NqAPP_ERROR, out);
    return 1;
}

// Unlike the error handler this one ignores its data argument and looks up the application's
// current information object at the time of the call. install_handlers() sets that to the same
// object.
int info_handler(char *file, int line, char *t, void *)
{
    char out[NqRENDDW_TEXTSIZE];
    log_text(out, file, line, t);
    add_to(win_reg.app ? win_reg.app->info : NULL, NqAPP_INFO, out);
    return 1;
}

void install_handlers(WinData *d)
{
    NqAPP *app = win_reg.app;
    if (!app || d->handlers) return;
    // The old data pointer has to be read before the next line, because installing the new handler
    // replaces it with d->info. Read afterwards, the previous handler would later be restored with
    // this window's object as its data.
    d->old_error_data = app->nqerror_data;
    d->old_error = NqAppSetErrorHandler(app, error_handler, d->info);
    d->old_info = NqAppSetInfoHandler(app, info_handler, d->info);
    NqAppSetInfo(app, d->info);
    d->handlers = 1;
}

// The handlers and the information object go with the window: nothing is left pointing at it.
void remove_handlers(WinData *d)
{
    NqAPP *app = win_reg.app;
    if (!app || !d->handlers) return;
    // The handler and its data are both compared, because another window of this class would
    // install the same function with a different information object. If someone else has taken
    // over since, their handler stays in place.
    if (app->nqerror == error_handler && app->nqerror_data == d->info)
        NqAppSetErrorHandler(app, d->old_error, d->old_error_data);
    if (app->nqinfo == info_handler) NqAppSetInfoHandler(app, d->old_info, NULL);
    // The application's pointer is cleared here, before free_window() releases the object it
    // refers to.
    if (app->info == d->info) NqAppSetInfo(app, NULL);
    d->handlers = 0;
}

// ---- refresh from the model ----

NqINT model_int(NqOBJ *model, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(model, tag, &v, NqTAG_END);
    return v;
}

// The id is a Text value from popup_template, and on means greyed out. Before the pop-up menu
// exists the call does nothing.
void ghost(WinData *d, NqINT id, bool on)
{
    if (d->menu) NqSendMsgA3(d->menu, NqMENUM_GHOSTBYID, NqIntToWord(id), NULL, NqIntToWord(on ? 1 : 0));
}

// Brings the status check box, the pop-up entries and the task-bar icon in line with the model. An
// entry is greyed when choosing it would change nothing: OnLine while the service runs, OffLine
// while it is stopped, Open while the window is visible.
void show_status(NqOBJ *obj, WinData *d, NqOBJ *model)
{
    const NqINT status = model_int(model, NqRENDDMODA_Status), load = model_int(model, NqRENDDMODA_Load);
    if (status == d->running && load == d->load) return;
    NqSetAttrs(d->gad[NqRENDDWG_STATUS], NqGCBA_Checked, NqIntToWord(status != 0), NqTAG_END);
    ghost(d, Open, d->visible != 0);
    ghost(d, OnLine, status != 0);
    ghost(d, OffLine, status == 0);
    // Status decides first, then load: status 0 gives the off icon whatever the load is, status 1
    // with load 0 gives the on icon, and status 1 with load 3 gives the rendering icon. The break
    // icon is not chosen here; the window starts with it until a model has been shown.
    NqOBJ *icon = d->icons[status == 0 ? NqRENDDWI_OFF : load == 0 ? NqRENDDWI_ON : NqRENDDWI_RUN];
    NqSetAttrs(obj, NqWA_TaskBarIcon, icon, NqTAG_END);
    // Remembered after the gadgets are updated, as the baseline for the comparison at the top.
    // Resetting running to -1, as model_set() does, forces the next call through.
    d->running = status;
    d->load = load;
}

// One bar of the statistics page: its gadget, the model attribute with its level, and whether it
// is measured against the total seconds or the total requests.
struct Graph {
    int gadget;
    NqINT tag;
    bool secs;
};
// build() creates the bars by walking this table beside its own list of labels, so the two must
// keep the same order and length.
const Graph graphs[] = {
    {NqRENDDWG_RENDERREQS, NqRENDDMODA_RenderReqs, false},    {NqRENDDWG_CANCELREQS, NqRENDDMODA_CancelReqs, false},
    {NqRENDDWG_FAILREQS, NqRENDDMODA_FailReqs, false},        {NqRENDDWG_RENDERSECS, NqRENDDMODA_RenderSecs, true},
    {NqRENDDWG_CAUSTICSSECS, NqRENDDMODA_CausticsSecs, true}, {NqRENDDWG_POSTPROCSECS, NqRENDDMODA_PostprocSecs, true},
    {NqRENDDWG_TEXTURESECS, NqRENDDMODA_TextureSecs, true},   {NqRENDDWG_IDLESECS, NqRENDDMODA_IdleSecs, true},
    {NqRENDDWG_SCENESECS, NqRENDDMODA_SceneSecs, true}};

// The model attributes the servers gadget shows, with the gadget's attribute.
struct Shown {
    NqINT model_tag;
    NqINT gadget_tag;
};
const Shown server_rows[] = {
    {NqRENDDMODA_TotalMemory, NqRSGA_Memory},    {NqRENDDMODA_RenderServers, NqRSGA_Servers},
    {NqRENDDMODA_Threads, NqRSGA_Concurrency},   {NqRENDDMODA_AutoBox, NqRSGA_AutoBox},
    {NqRENDDMODA_AutoThread, NqRSGA_AutoThread}, {NqRENDDMODA_AutoDetectServers, NqRSGA_AutoDetect},
    {NqRENDDMODA_BoxCountX, NqRSGA_BoxCountX},   {NqRENDDMODA_BoxCountY, NqRSGA_BoxCountY}};

// Copies model attributes into the gadgets. Tag 0 copies the full set, as after creation or a
// change of model; another tag copies what depends on that attribute. The model's update messages
// arrive here with the tag in p3. Without a model it returns at once and the gadgets keep what
// they show.
void refresh(NqOBJ *obj, WinData *d, NqINT tag)
{
    if (!d->model) return;
    // The model may be deleted or replaced by what the gadgets are told.
    NqHeld held(d->model);
    NqOBJ *model = d->model;
    auto wants = [tag](NqINT t) { return tag == 0 || tag == t; };
    // The icon depends on status and load together, so a change of either one runs the same
    // routine. A full refresh with tag 0 comes in through wants().
    if (wants(NqRENDDMODA_Status) || tag == NqRENDDMODA_Load) show_status(obj, d, model);
    // The code below reads through the local model pointer, so if updating the status gadgets led
    // to the model's deletion, the refresh has to end here.
    if (held.deleted()) return;
    for (const Graph &g : graphs) {
        // A new total of seconds changes the proportion of every bar measured in seconds, even
        // where its own level stood still: a bar showing 30 of 60 must become 30 of 120. Those
        // bars are therefore redrawn for the total's tag as well as for their own.
        const bool totals = g.secs ? tag == NqRENDDMODA_TotalSecs : false;
        if (!wants(g.tag) && !totals) continue;
        const NqINT level = model_int(model, g.tag);
        const NqINT total = model_int(model, g.secs ? NqRENDDMODA_TotalSecs : NqRENDDMODA_TotalReqs);
        NqSetAttrs(d->gad[g.gadget], NqSGA_Level, NqIntToWord(level), NqSGA_Total, NqIntToWord(total), NqTAG_END);
    }
    if (wants(NqRENDDMODA_Clients))
        NqSetAttrs(d->gad[NqRENDDWG_CLIENTS], NqGSLA_Level, NqIntToWord(model_int(model, NqRENDDMODA_Clients)),
                   NqTAG_END);
    for (const Shown &s : server_rows) {
        if (!wants(s.model_tag)) continue;
        // Integers travel as words, the list as its address.
        void *v = NULL;
        if (s.model_tag == NqRENDDMODA_RenderServers)
            NqGetAttrs(model, s.model_tag, &v, NqTAG_END);
        else
            v = NqIntToWord(model_int(model, s.model_tag));
        NqSetAttrs(d->gad[NqRENDDWG_SERVERS], s.gadget_tag, v, NqTAG_END);
    }
    // The box shows the opposite of the model's attribute: ProxyDisabled 0 ticks it and 1 clears
    // it. The dispatcher turns the value round again when the user changes the box, so both places
    // have to change together.
    if (wants(NqRENDDMODA_ProxyDisabled))
        NqSetAttrs(d->gad[NqRENDDWG_PROXY], NqGCBA_Checked,
                   NqIntToWord(model_int(model, NqRENDDMODA_ProxyDisabled) == 0), NqTAG_END);
    if (wants(NqRENDDMODA_ProxyCleanup))
        NqSetAttrs(d->gad[NqRENDDWG_PROXYCLEANUP], NqGIA_Number,
                   NqIntToWord(model_int(model, NqRENDDMODA_ProxyCleanup)), NqTAG_END);
    if (wants(NqRENDDMODA_Port))
        NqSetAttrs(d->gad[NqRENDDWG_PORT], NqGIA_Number, NqIntToWord(model_int(model, NqRENDDMODA_Port)), NqTAG_END);
    for (NqINT t : {NqRENDDMODA_Paths, NqRENDDMODA_Host}) {
        if (!wants(t)) continue;
        // A model without a path or host leaves s null, and the field is then given an empty
        // string. That also wipes the text left by an earlier value or an earlier model.
        char *s = NULL;
        NqGetAttrs(model, t, &s, NqTAG_END);
        NqSetAttrs(d->gad[t == NqRENDDMODA_Paths ? NqRENDDWG_PATHS : NqRENDDWG_HOST], NqGSA_String,
                   (void *)(s ? s : ""), NqTAG_END);
    }
    if (wants(NqRENDDMODA_Debug))
        NqSetAttrs(d->gad[NqRENDDWG_DEBUG], NqGCBA_Checked, NqIntToWord(model_int(model, NqRENDDMODA_Debug) != 0),
                   NqTAG_END);
}

// ---- what the gadgets report ----

// A field's report writes only when it carries a change the user made: a press, a focus loss
// without typing and a programmatic refresh write nothing.
bool carries(int kind, void *event, const void *value)
{
    return NqWriteGuardCarriesChange(kind, NqWordToInt(event), value);
}

// Without a model the change is dropped silently, so the callers need no check of their own.
void set_model(WinData *d, NqINT tag, void *value)
{
    if (d->model) NqSetAttrs(d->model, tag, value, NqTAG_END);
}

// The model's answer is passed on. NULL also stands for "no model", so a caller cannot tell the
// two apart.
void *send_model(WinData *d, NqINT method) { return d->model ? NqSendMsgA(d->model, method, NULL) : NULL; }

// Translates what the servers gadget reports into calls on the model. The event number arrives in
// p1 of the window's message and decides how value is read: as the new attribute value, or as the
// server to change, add or remove. The gadget is not updated here; it follows through refresh()
// when the model reports the change.
void *server_event(WinData *d, NqINT event, void *value)
{
    if (!d->model) return NULL;
    NqOBJ *m = d->model;
    switch (event) {
    case 2790000: set_model(d, NqRENDDMODA_AutoDetectServers, value); break;
    case 2790003: set_model(d, NqRENDDMODA_TotalMemory, value); break;
    // This event is accepted and has no effect on the model. The case keeps it from being reported
    // as unknown.
    case 2790004: break;
    // The server goes in the first argument, the attribute in the second and its new value in the
    // third. This event sets Disabled to 1, and the next one sets it back to 0.
    case 2790006: return NqSendMsgA3(m, NqRENDDMODM_SETSERVERATTR, value, NqIntToWord(NqRSA_Disabled), NqIntToWord(1));
    case 2790007: return NqSendMsgA3(m, NqRENDDMODM_SETSERVERATTR, value, NqIntToWord(NqRSA_Disabled), NqIntToWord(0));
    case 2790008: return NqSendMsgA3(m, NqRENDDMODM_ADDSERVER, NULL, NULL, value);
    case 2790009: return NqSendMsgA3(m, NqRENDDMODM_REMOVESERVER, NULL, NULL, value);
    case 2790010: set_model(d, NqRENDDMODA_BoxCountX, value); break;
    case 2790011: set_model(d, NqRENDDMODA_BoxCountY, value); break;
    case 2790012: set_model(d, NqRENDDMODA_AutoBox, value); break;
    case 2790013: set_model(d, NqRENDDMODA_AutoThread, value); break;
    case 2790014: set_model(d, NqRENDDMODA_Threads, value); break;
    default: NqFAIL(NULL, "Unknown event");
    }
    return NqIntToWord(1);
}

// The stored flag, the window and the pop-up entry change together, so that Open is greyed while
// the window can be seen. Code that hides or shows the window from inside the class should go
// through here.
void set_visible(NqOBJ *obj, WinData *d, bool on)
{
    d->visible = on;
    NqSetAttrs(obj, NqWGA_Visible, NqIntToWord(on), NqTAG_END);
    ghost(d, Open, on);
}

void *toggle_visible(NqOBJ *obj, WinData *d)
{
    set_visible(obj, d, !d->visible);
    // set_visible() has already stored the new state, so this test is about what the window has
    // become: a hidden window that was just shown is also activated, while one just hidden is not.
    if (d->visible) NqSendMsgA(obj, NqWM_ACTIVATE, NULL);
    return NqIntToWord(1);
}

void *select_tab(NqOBJ *obj, WinData *d, NqINT index)
{
    // There are four pages, so 0 to 3 are valid. Any other index is refused before something has
    // been changed.
    if (index < 0 || index > 3) return NULL;
    d->current_tab = index;
    // The chosen page has its stealth attribute cleared and the other three have it set: for index
    // 2, pages 0, 1 and 3 get a 1 and page 2 gets a 0. The tab is made active here too, because a
    // call can come from the program, as the one in create_window() does. The fit comes last so
    // that it works with the new page.
    for (int i = 0; i < 4; i++)
        if (d->tab_packers[i]) NqSetAttrs(d->tab_packers[i], NqGMA_Stealth, NqIntToWord(i != index), NqTAG_END);
    NqSetAttrs(d->gad[NqRENDDWG_TABBED], NqTABA_Active, NqIntToWord(index), NqTAG_END);
    NqSendMsgA3(obj, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
    return NqIntToWord(1);
}

// The counters are cleared in the model and not in the bars, because the model holds the numbers
// and refresh() would otherwise bring the old ones back. One call carries the whole list of
// attributes.
void *clear_statistics(WinData *d)
{
    if (!d->model) return NULL;
    NqSetAttrs(d->model, NqRENDDMODA_RenderReqs, NqIntToWord(0), NqRENDDMODA_CancelReqs, NqIntToWord(0),
               NqRENDDMODA_FailReqs, NqIntToWord(0), NqRENDDMODA_TotalSecs, NqIntToWord(0), NqRENDDMODA_RenderSecs,
               NqIntToWord(0), NqRENDDMODA_PostprocSecs, NqIntToWord(0), NqRENDDMODA_CausticsSecs, NqIntToWord(0),
               NqRENDDMODA_TextureSecs, NqIntToWord(0), NqRENDDMODA_IdleSecs, NqIntToWord(0), NqRENDDMODA_SceneSecs,
               NqIntToWord(0), NqTAG_END);
    return NqIntToWord(1);
}

void *context_help(WinData *d, NqOBJ *gadget)
{
    // The name stays null when there is no gadget, which is how the Manual menu entry asks for
    // help without a particular topic. With a gadget, its HelpURL attribute names the topic.
    char *name = NULL;
    if (gadget) NqGetAttrs(gadget, NqWGA_HelpURL, &name, NqTAG_END);
    return d->help ? NqSendMsgA(d->help, NqHELPM_HELP, name) : NULL;
}

void *timer(NqCLASS *cl, NqOBJ *obj, WinData *d, void *p1, void *p2, void *p3)
{
    void *answer = NqDoSuperA3(cl, obj, NqWM_TIMER, p1, p2, p3);
    // Starting from 20, the counter reaches 0 on the twentieth timer message, and the model is
    // polled then. It is reset even when no poll takes place, so a service that has just been
    // started may wait up to twenty messages for its first one.
    if (--d->tics < 1) {
        // The test is for above zero because running is -1 until a status has been shown. A
        // stopped service is not polled either.
        if (d->running > 0 && d->model) {
            NqHeld held(d->model);
            NqSendMsgA(d->model, NqRENDDMODM_UPDATESERVERS, NULL);
            // Updating the servers may delete the model. The guard notices that, and the second
            // message is not sent to a dead object.
            if (!held.deleted()) NqSendMsgA(d->model, NqRENDDMODM_READSRVLOAD, NULL);
        }
        d->tics = 20;
    }
    return answer;
}

// Closing the window ends the service, unlike the Hide entry. The position and size go into the
// class variables first, while the window still exists, and become the default place of the next
// window.
void *close_window(NqOBJ *obj)
{
    NqGetAttrs(obj, NqWGA_Left, &class_left, NqWGA_Top, &class_top, NqWGA_Width, &class_width, NqWGA_Height,
               &class_height, NqTAG_END);
    // The shutdown is queued because this code still runs inside the window's handling of the
    // close message. free_window() strips queued messages, so one that is left over does not reach
    // a deleted window.
    NqAppDoMsgAWhenIdle(win_reg.app, obj, NqRENDDWINM_SHUTDOWN, NULL);
    return NqIntToWord(1);
}

// Right-button and movement events on the task-bar icon are sent to the window as its own
// messages, with the same event attached. The left button acts on release, so one click, which is
// a press and a release, toggles the window once.
void *taskbar(NqOBJ *obj, WinData *d, NqWINDOWEVENT *ev)
{
    if (!ev) return NULL;
    switch (ev->type) {
    case NqWM_RMBUP:
    case NqWM_RMBDOWN:
    case NqWM_MOUSEMOVE: return NqSendMsgA3(obj, ev->type, NULL, NULL, ev);
    case NqWM_LMBUP: return toggle_visible(obj, d);
    default: return NULL;
    }
}

// F1 (raw key 19) asks for help on the widget under the mouse; the key goes on as a key.
void *raw_key(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqWINDOWEVENT *ev)
{
    if (ev && ev->u.key.code == 19) {
        NqOBJ *under = (NqOBJ *)NqSendMsgA(obj, NqWM_OBJECTUNDERMOUSE, NULL);
        // The widget is both the receiver and the third argument. context_help() takes the gadget
        // from that argument, so the topic is still that of the widget under the mouse when the
        // message is handled by the window.
        if (under) NqSendMsgA3(under, NqWGM_CONTEXTSENSITIVEHELP, NULL, NULL, under);
    }
    return NqDoSuperA3(cl, obj, NqWM_VANILLAKEY, p1, p2, ev);
}

// ---- attributes ----

int model_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = wdata(cl, obj)->model;
    return 1;
}

// Attaches the window to a model as its dependent, without holding a reference. NULL is accepted
// and detaches the window. An object of the wrong kind is refused with 0 before the present model
// is let go, so a failed call changes nothing.
int model_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    WinData *d = wdata(cl, obj);
    NqOBJ *m = *(NqOBJ **)v;
    // Setting the same model again must not add the window to its dependents a second time.
    if (m == d->model) return 1;
    if (m && !NqObjectIsOfKind(m, NqCLID_RENDDMODEL)) return 0;
    if (d->model) NqSendMsgA3(d->model, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
    d->model = m;
    if (m) NqSendMsgA3(m, NqMM_ADDDEPENDENT, NqIntToWord(0), NULL, obj);
    // A window already built shows its new model at once, as its first refresh does.
    if (d->gad[NqRENDDWG_STATUS]) {
        // The value -1 makes show_status() run in full even if the new model's status and load
        // match those of the old one. During creation the gadgets do not exist yet, and
        // create_window() does the first refresh instead.
        d->running = -1;
        refresh(obj, d, 0);
    }
    return 1;
}

// Called when the Visible attribute is given from outside. It keeps the stored flag right, so that
// the next toggle goes in the correct direction.
int visible_follow(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    wdata(cl, obj)->visible = given->value != NULL;
    return 1;
}

int gadgets_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ *const **)v = wdata(cl, obj)->gad;
    return 1;
}
int icons_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ *const **)v = wdata(cl, obj)->icons;
    return 1;
}

// Attributes that NqAttrCreate() and NqAttrHandle() serve from this table, so they need no case in
// the dispatcher. Gadgets and Icons have no setter, and the help, information and pop-up objects
// are read-only, because build() fills those fields and free_window() releases several of them.
const NqTAGNAME win_attrs[] = {
    NqFlagBit<offsetof(WinData, flags), kHtmlHelp>("HtmlHelp", NqRENDDWINA_HtmlHelp),
    NqFollowed("Visible", NqWGA_Visible, NqTID_BOOLEAN, visible_follow),
    NqField("HelpURL", NqWGA_HelpURL, NqTID_STRING, NqIN(WinData, help_name)).max_length(255),
    NqAccess("Model", NqWGA_Model, NqTID_OBJECT, model_get, model_set).hidden(),
    NqAccess("Gadgets", NqRENDDWINA_Gadgets, NqTID_OBJECT, gadgets_get, nullptr).hidden(),
    NqAccess("Icons", NqRENDDWINA_Icons, NqTID_OBJECT, icons_get, nullptr).hidden(),
    NqField("HelpObject", NqRENDDWINA_Help, NqTID_OBJECT, NqIN(WinData, help)).readonly().hidden(),
    NqField("InfoObject", NqRENDDWINA_Info, NqTID_OBJECT, NqIN(WinData, info)).readonly().hidden(),
    NqField("PopupObject", NqRENDDWINA_Popup, NqTID_OBJECT, NqIN(WinData, menu)).readonly().hidden(),
    NqTAGNAME{},
};

// These are bound to the file's static variables and shared by all windows of the class. They are
// read while a window is created, so a new value does not move an open window or redirect its
// help.
const NqTAGNAME win_class_attrs[] = {
    NqClassVar("Left", NqRENDDWINCA_Left, NqTID_INTEGER, &class_left),
    NqClassVar("Top", NqRENDDWINCA_Top, NqTID_INTEGER, &class_top),
    NqClassVar("Width", NqRENDDWINCA_Width, NqTID_INTEGER, &class_width),
    NqClassVar("Height", NqRENDDWINCA_Height, NqTID_INTEGER, &class_height),
    NqClassVar("Reference", NqRENDDWINCA_ReferenceDirectory, NqTID_STRING, &reference_dir),
    NqTAGNAME{},
};

void win_init(NqCLASS *cl, NqOBJ *obj)
{
    WinData *d = wdata(cl, obj);
    // A status of 0 or 1 differs from -1, so the first refresh updates the icon and menu entries
    // even for a stopped service.
    d->running = -1;
    d->load = 0;
    d->tics = 20;
}

const NqATTRCLASS win_class = {win_attrs, nullptr, "RendDWindow", win_init, nullptr, win_class_attrs};

// ---- creation ----

NqOBJ *make_icon(const char *const *xpm, Text name)
{
    // The icon is given the address of a pair of pointers, name first and picture second. The
    // pairs are static so that this address outlives the call. There are four, one for each icon
    // of a window, and they are reused in turn: the fifth icon made takes the first pair again.
    static const void *pairs[4][2];
    static int next = 0;
    const void **pair = pairs[next++ % 4];
    pair[0] = text(name);
    pair[1] = xpm;
    NqOBJ *icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, pair, NqICONA_Width, NqIntToWord(16),
                                          NqICONA_Height, NqIntToWord(16), NqICONA_Depth, NqIntToWord(8),
                                          NqICONA_Format, NqIntToWord(NqICONF_XPM), NqTAG_END);
    // The reference belongs to the window, which drops it in free_window(). If creation fails the
    // caller gets NULL and there is no reference to drop.
    if (icon) NqSendMsgA(icon, NqRM_REF, NULL);
    return icon;
}

NqOBJ *packer(int orientation)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqTAG_END);
}

// Also serves as the check on creation. build() passes in gadgets it has not tested, and a missing
// one turns into false here, which lets a whole page be checked in one condition. Apart from null
// objects, a failed insertion is not reported.
bool insert(NqOBJ *into, NqOBJ *slave, NqINT flags, NqINT anchor = NqPAAF_ALIGN, NqINT pady = 0)
{
    if (!into || !slave) return false;
    NqSendMsg(into, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, NqIntToWord(flags), NqPA_Anchor,
              NqIntToWord(anchor), NqPA_PadY, NqIntToWord(pady), NqTAG_END);
    return true;
}

// Ties a gadget's changes to one of the window's methods. In win_dispatch() the event then arrives
// in p1 and the new value in p3. A null gadget is passed through for insert() to catch.
NqOBJ *mapped(NqOBJ *gadget, NqOBJ *window, NqINT method)
{
    if (gadget)
        NqSendMsg(gadget, NqWGM_MAPCHANGES, NqWGA_MapToObj, window, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    return gadget;
}

NqOBJ *gadget(NqCLID clid, NqOBJ *window, Text label, Text tip, NqINT method, NqTAG *more = NULL)
{
    // The optional tags are chained on with NqTAG_MORE. Without them the list ends at that same
    // place, and the arguments that follow are not read.
    NqOBJ *g = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, window, NqGA_Text, text(label), NqGA_ToolTip, text(tip),
                                       more ? NqTAG_MORE : NqTAG_END, more, NqTAG_END);
    return mapped(g, window, method);
}

// Makes the contents of the window step by step and returns false at the first failure. Nothing is
// undone here: objects already stored in d are released when create_window() deletes the window.
// Some steps depend on earlier ones, such as the log page on the information object.
bool build(NqOBJ *obj, WinData *d)
{
    // 3: the on, run and off icons.
    d->icons[NqRENDDWI_ON] = make_icon(xpm_on, IconOn);
    // The fourth icon, for the broken state, already exists: create_window() needs it for the
    // window's own tags.
    d->icons[NqRENDDWI_RUN] = make_icon(xpm_run, IconRun);
    d->icons[NqRENDDWI_OFF] = make_icon(xpm_off, IconOff);
    if (!d->icons[NqRENDDWI_ON] || !d->icons[NqRENDDWI_RUN] || !d->icons[NqRENDDWI_OFF]) return false;
    // 4: the menu strip.
    NqOBJ *strip_menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, obj, NqMENUA_NewMenu, strip,
                                                NqMENUA_Accelerated, NqIntToWord(1), NqTAG_END);
    if (!strip_menu) return false;
    NqSetAttrs(obj, NqWGA_Menu, strip_menu, NqTAG_END);
    // 5: the window's packer, the tabs and the packer of the pages.
    NqOBJ *top = packer(NqPAOF_VERTICAL);
    if (!top) return false;
    NqSetAttrs(obj, NqWA_Gmanager, top, NqTAG_END);
    NqOBJ *tabbed = (NqOBJ *)NqObjectCreate(NqCLID_TABBED, NqWGA_Parent, obj, NqTABA_Labels, tab_labels, NqTAG_END);
    if (!tabbed) return false;
    d->gad[NqRENDDWG_TABBED] = mapped(tabbed, obj, NqRENDDWINM_SELECTTAB);
    // The packer of the pages has the tabbed gadget as its frame. That is why, at the end, it is
    // the tabbed gadget and not this packer that goes into the window's top packer.
    NqOBJ *pages = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqGMA_Frame,
                                           tabbed, NqTAG_END);
    if (!pages) return false;
    // The loop variable is a reference to the array slot, so the packers are stored where
    // select_tab() finds them. They are all inserted now and later shown or hidden, not added and
    // removed.
    for (NqOBJ *&p : d->tab_packers) {
        p = packer(NqPAOF_VERTICAL);
        if (!insert(pages, p, NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY, NqPAAF_CENTER)) return false;
    }
    NqOBJ *const distr = d->tab_packers[0], *const settings = d->tab_packers[1], *const stats = d->tab_packers[2],
                 *const log = d->tab_packers[3];
    // 6: Distribution.
    d->gad[NqRENDDWG_STATUS] = gadget(NqCLID_CHECKBOX, obj, Enanabe, EnableTip, NqRENDDWINM_STATUS);
    // The slider runs from 1 to 8, so a user cannot choose zero clients with it.
    NqTAG slider[] = {{NqGSLA_Min, NqIntToWord(1)}, {NqGSLA_Max, NqIntToWord(8)}, {NqTAG_END, NULL}};
    d->gad[NqRENDDWG_CLIENTS] = gadget(NqCLID_SLIDER, obj, MaxClients, Initializing, NqRENDDWINM_CLIENTS, slider);
    NqTAG servers[] = {{NqRSGA_RendDLabels, NqIntToWord(1)}, {NqWGA_MinHeight, NqIntToWord(100)}, {NqTAG_END, NULL}};
    d->gad[NqRENDDWG_SERVERS] =
        gadget(NqCLID_RSERVERGADGET, obj, Distribution, Distribution, NqRENDDWINM_SERVEREVENT, servers);
    if (!insert(distr, d->gad[NqRENDDWG_STATUS], 0) || !insert(distr, d->gad[NqRENDDWG_CLIENTS], NqPAPF_FILLX) ||
        !insert(distr, d->gad[NqRENDDWG_SERVERS], NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY))
        return false;
    // 7: Settings.
    NqOBJ *row = packer(NqPAOF_HORIZONTAL), *empty = packer(NqPAOF_HORIZONTAL);
    d->gad[NqRENDDWG_HOST] = gadget(NqCLID_STRING, obj, Host, HostTip, NqRENDDWINM_HOST);
    // The limits are the range of a TCP port number.
    NqTAG six[] = {{NqGIA_Min, NqIntToWord(0)}, {NqGIA_Max, NqIntToWord(65535)}, {NqTAG_END, NULL}};
    d->gad[NqRENDDWG_PORT] = gadget(NqCLID_INTEGER, obj, Port, PortTip, NqRENDDWINM_PORT, six);
    d->gad[NqRENDDWG_PROXY] = gadget(NqCLID_CHECKBOX, obj, Proxy, ProxyTip, NqRENDDWINM_PROXY);
    NqTAG days[] = {{NqGIA_Min, NqIntToWord(0)}, {NqGIA_Max, NqIntToWord(999999)}, {NqTAG_END, NULL}};
    d->gad[NqRENDDWG_PROXYCLEANUP] =
        gadget(NqCLID_INTEGER, obj, ProxyCleanup, ProxyCleanupTip, NqRENDDWINM_PROXYCLEANUP, days);
    d->gad[NqRENDDWG_PATHS] = gadget(NqCLID_STRING, obj, TexturePaths, TexturePathsTip, NqRENDDWINM_PATHS);
    d->gad[NqRENDDWG_DEBUG] = gadget(NqCLID_CHECKBOX, obj, Debug, DebugTip, NqRENDDWINM_DEBUG);
    if (!insert(row, d->gad[NqRENDDWG_HOST], NqPAPF_EXPAND | NqPAPF_FILLX) || !insert(row, d->gad[NqRENDDWG_PORT], 0) ||
        !insert(settings, row, NqPAPF_FILLX) || !insert(settings, empty, NqPAPF_FILLX) ||
        !insert(settings, d->gad[NqRENDDWG_PROXY], 0) || !insert(settings, d->gad[NqRENDDWG_PROXYCLEANUP], 0) ||
        !insert(settings, d->gad[NqRENDDWG_PATHS], NqPAPF_FILLX) || !insert(settings, d->gad[NqRENDDWG_DEBUG], 0))
        return false;
    // 8: the information object.
    d->info = (NqOBJ *)NqObjectCreate(NqCLID_INFO, NqTAG_END);
    if (!d->info) return false;
    // The window keeps its own reference because the application's handlers will point at this
    // object as well. It has to live until free_window() has taken those handlers out.
    NqSendMsgA(d->info, NqRM_REF, NULL);
    // 9: Statistics.
    const Text graph_labels[] = {RenderReqs,   CancelReqs,  FailReqs, RenderSecs, CausticsSecs,
                                 PostprocSecs, TextureSecs, IdleSecs, SceneSecs};
    for (int i = 0; i < 9; i++) {
        NqOBJ *g =
            (NqOBJ *)NqObjectCreate(NqCLID_STATUSGRAPH, NqWGA_Parent, obj, NqGA_Text, text(graph_labels[i]), NqTAG_END);
        // Stored before the check, as refresh() finds the bars by gadget number and not by their
        // position on the page.
        d->gad[graphs[i].gadget] = g;
        if (!insert(stats, g, NqPAPF_FILLX)) return false;
    }
    d->gad[NqRENDDWG_CLEAR] = gadget(NqCLID_BUTTON, obj, Clear, ClearTip, NqRENDDWINM_CLEARSTATISTICS);
    if (!insert(stats, d->gad[NqRENDDWG_CLEAR], 0, NqPAAF_CENTER, 10)) return false;
    // 10: the server log.
    d->infowindow = (NqOBJ *)NqObjectCreate(NqCLID_INFOWINDOW, NqRA_Name, "Info Window", NqWGA_Parent, obj,
                                            NqINFOWA_Info, d->info, NqWA_SubClass, NqIntToWord(2), NqTAG_END);
    if (!insert(log, d->infowindow, NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY, NqPAAF_CENTER)) return false;
    // 11: the tabs in the window.
    if (!insert(top, tabbed, NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY, NqPAAF_CENTER)) return false;
    // 12: the pop-up menu.
    d->menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, obj, NqMENUA_NewMenu, popup, NqMENUA_PopupMenu,
                                      NqIntToWord(1), NqTAG_END);
    if (!d->menu) return false;
    // The window's reference keeps the menu valid for ghost(), which uses the stored pointer
    // directly.
    NqSendMsgA(d->menu, NqRM_REF, NULL);
    NqSetAttrs(obj, NqWA_PopupMenu, d->menu, NqTAG_END);
    // 13: the help.
    d->help = (NqOBJ *)NqObjectCreate(NqCLID_HELP, NqHELPA_Directory, reference_dir, NqHELPA_Document, "nordquil",
                                      NqHELPA_Root, "reference/rendw", NqHELPA_Native,
                                      NqIntToWord(!(d->flags & kHtmlHelp)), NqTAG_END);
    if (!d->help) return false;
    NqSendMsgA(d->help, NqRM_REF, NULL);
    return true;
}

// The about box; the window keeps the one it showed last.
void *show_about(WinData *d)
{
    NqOBJ *about = (NqOBJ *)NqObjectCreate(NqCLID_ABOUT, NqREQUESTA_FileName, "icons/rendd.bmp", NqWGA_Left,
                                           NqIntToWord(320), NqWGA_Top, NqIntToWord(200), NqTAG_END);
    // A failed creation leaves the earlier box and its reference as they were. The old one is
    // released after the new one has been made and referenced.
    if (!about) return NULL;
    NqSendMsgA(about, NqRM_REF, NULL);
    release(d->about);
    d->about = about;
    NqSendMsgA(about, NqWGM_FIT, NULL);
    NqSendMsgA(about, NqWGM_REALIZE, NULL);
    return about;
}

// Every event of the window is the window's own to handle.
void *accept_all(NqOBJ *, NqINT) { return NqIntToWord(1); }

// Runs before the superclass deletes the window, and also on one that build() left unfinished. The
// handlers go first because they use the information object, which is released last. Leaving the
// model's dependents keeps it from sending updates to a window that is gone.
void free_window(NqOBJ *obj, WinData *d)
{
    remove_handlers(d);
    if (d->model) NqSendMsgA3(d->model, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
    d->model = NULL;
    NqAppStripIdleMsgs(win_reg.app, obj);
    release(d->help);
    release(d->about);
    release(d->menu);
    for (NqOBJ *&i : d->icons) release(i);
    release(d->info);
}

void *create_window(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // 1: the break icon.
    NqOBJ *broken = make_icon(xpm_break, IconBreak);
    // The window does not exist yet, so there is nothing to clean up.
    if (!broken) return NULL;
    // 2: the window.
    NqTAG own[] = {
        {NqWA_Title, (void *)text(Title)},
        {NqWA_Messages,
         NqIntToWord(NqWAMF_NEWSIZE | NqWAMF_GADGETDOWN | NqWAMF_GADGETUP | NqWAMF_MENUPICK | NqWAMF_CLOSEWINDOW)},
        {NqWA_Flags,
         NqIntToWord(NqWASF_SIZE | NqWASF_DRAGBAR | NqWASF_DEPTH | NqWASF_CLOSE | NqWASF_MINIMIZE | NqWASF_MAXIMIZE)},
        {NqWA_SubClass, NqIntToWord(1)},
        {NqWGA_Left, NqIntToWord(class_left)},
        {NqWGA_Top, NqIntToWord(class_top)},
        {NqWGA_Width, NqIntToWord(class_width)},
        {NqWGA_Height, NqIntToWord(class_height)},
        {NqWA_TaskBarIcon, broken},
        {NqWGA_HelpURL, (void *)"rendw"},
        {NqRA_Hook, (void *)accept_all},
        {tags ? NqTAG_MORE : NqTAG_END, tags},
    };
    // The window's own tags come first and the caller's are chained on behind them. A model among
    // those tags is attached during this call, before there are gadgets to show it.
    NqOBJ *made = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, own, &win_class);
    if (!made) {
        // Without a window nobody else holds the icon's reference. Once the icon is stored in the
        // instance data below, deleting the window releases it, so the later failure path must not
        // do so again.
        NqSendMsgA(broken, NqRM_UNREF, NULL);
        return NULL;
    }
    WinData *d = wdata(cl, made);
    d->icons[NqRENDDWI_BREAK] = broken;
    if (!build(made, d)) {
        NqErrPos(__FILE__, __LINE__);
        // The handlers of this window are not installed yet, so the message goes to whatever the
        // application used before and does not depend on an object about to be deleted.
        Nq_Error("The rendering daemon's window cannot make its gadgets");
        NqObjectDelete(made);
        return NULL;
    }
    // 15, 16
    install_handlers(d);
    select_tab(made, d, 0);
    refresh(made, d, 0);
    return made;
}

void *win_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // A message sent to the class itself arrives with the class as its object. It has no instance
    // data, so wdata() is called only in the other branch. Cases that break, and class messages
    // that do not return, go on to the attribute table and then to the superclass.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRM_CREATE) return create_window(cl, obj, p1, p2, (NqTAG *)p3);
        if (method == NqRCM_FREECLASS) NqClassRegFree(&win_reg);
    } else {
        WinData *d = wdata(cl, obj);
        switch (method) {
        case NqRM_COPY: NqFAIL(NULL, "A rendering daemon's window cannot be copied");
        // The window's own state goes first; the superclass then finishes the deletion at the end
        // of the function.
        case NqRM_DELETE: free_window(obj, d); break;
        case NqRM_UPDATE: refresh(obj, d, NqWordToInt(p3)); return NqIntToWord(1);
        case NqRM_UNREF:
            // The window holds no reference to its model, so it has to forget the pointer when the
            // model announces itself in p3. Otherwise free_window() would later send a message to
            // it.
            if (p3 && p3 == d->model) d->model = NULL;
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        case NqRENDDWINM_ABOUT: return show_about(d);
        case NqRENDDWINM_MANUAL: return context_help(d, NULL);
        case NqRENDDWINM_START: return send_model(d, NqRENDDMODM_START);
        case NqRENDDWINM_STOP: return send_model(d, NqRENDDMODM_STOP);
        case NqRENDDWINM_SHUTDOWN: {
            // The model is told to shut down before the application is asked to end, and its
            // answer is kept for the caller. Without a model the application is still ended.
            void *r = send_model(d, NqRENDDMODM_SHUTDOWN);
            NqAppTerminate(win_reg.app);
            return r;
        }
        case NqRENDDWINM_HIDE: set_visible(obj, d, false); return NqIntToWord(1);
        case NqRENDDWINM_CLIENTS:
            // refresh() sets these same gadgets, and that can come back as a report. The check
            // keeps a value that came from the model from being written to it again.
            if (carries(NqWGK_LEVEL, p1, p3)) set_model(d, NqRENDDMODA_Clients, p3);
            return NqIntToWord(1);
        case NqRENDDWINM_PORT:
            if (carries(NqWGK_LEVEL, p1, p3)) set_model(d, NqRENDDMODA_Port, p3);
            return NqIntToWord(1);
        case NqRENDDWINM_PROXYCLEANUP:
            if (carries(NqWGK_LEVEL, p1, p3)) set_model(d, NqRENDDMODA_ProxyCleanup, p3);
            return NqIntToWord(1);
        case NqRENDDWINM_HOST:
            if (carries(NqWGK_RECORD, p1, p3)) set_model(d, NqRENDDMODA_Host, p3);
            return NqIntToWord(1);
        case NqRENDDWINM_PATHS:
            if (carries(NqWGK_RECORD, p1, p3)) set_model(d, NqRENDDMODA_Paths, p3);
            return NqIntToWord(1);
        case NqRENDDWINM_PROXY:
            // A cleared box arrives as a null p3 and is stored as ProxyDisabled 1; a ticked one
            // gives 0. This mirrors the inversion in refresh().
            if (carries(NqWGK_CHOICE, p1, p3)) set_model(d, NqRENDDMODA_ProxyDisabled, NqIntToWord(p3 == NULL));
            return NqIntToWord(1);
        case NqRENDDWINM_DEBUG:
            if (carries(NqWGK_CHOICE, p1, p3)) set_model(d, NqRENDDMODA_Debug, NqIntToWord(p3 != NULL));
            return NqIntToWord(1);
        case NqRENDDWINM_STATUS:
            // The box starts or stops the service; it does not set an attribute. When the status
            // changes for another reason, refresh() ticks the box itself, and without this check
            // that could start or stop the service again.
            if (!carries(NqWGK_CHOICE, p1, p3)) return NqIntToWord(1);
            return send_model(d, p3 ? NqRENDDMODM_START : NqRENDDMODM_STOP);
        case NqRENDDWINM_TOGGLEVISIBLE: return toggle_visible(obj, d);
        case NqRENDDWINM_SERVEREVENT: return server_event(d, NqWordToInt(p1), p3);
        case NqRENDDWINM_SELECTTAB:
            // The press is ignored so that one click on a tab changes the page once. The clear
            // button below follows the same rule.
            if (NqWordToInt(p1) == NqOGM_GADGETDOWN) return NqIntToWord(1);
            return select_tab(obj, d, NqWordToInt(p3));
        case NqRENDDWINM_CLEARSTATISTICS:
            if (NqWordToInt(p1) == NqOGM_GADGETDOWN) return NqIntToWord(1);
            return clear_statistics(d);
        case NqWM_TIMER: return timer(cl, obj, d, p1, p2, p3);
        // The superclass handles the close first and its answer is dropped. The window still
        // exists afterwards, as close_window() reads its position and queues the shutdown on it.
        case NqWM_CLOSEWINDOW: NqDoSuperA3(cl, obj, method, p1, p2, p3); return close_window(obj);
        case NqWM_TASKBAR: return taskbar(obj, d, (NqWINDOWEVENT *)p3);
        case NqWM_RAWKEY: return raw_key(cl, obj, p1, p2, (NqWINDOWEVENT *)p3);
        case NqWGM_CONTEXTSENSITIVEHELP: return context_help(d, (NqOBJ *)p3);
        default: break;
        }
    }
    // Attribute messages and others the table covers are answered here. What remains goes to the
    // superclass unchanged.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &win_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRendDWindowClass(NqAPP *app)
{
    // A repeated call succeeds without doing the work again, so other code can call this whenever
    // it needs the class.
    if (win_reg.cl) return 1;
    // The classes the window builds on are registered first, and the first failure ends the chain
    // with 0. This class is then not registered, and a later call tries again from the start.
    if (!NqRegisterRendDModelClass(app) || !NqRegisterIFFClass(app) || !NqRegisterIconClass(app) ||
        !NqRegisterWindowClass(app) || !NqRegisterFrameClass(app) || !NqRegisterListViewClass(app) ||
        !NqRegisterButtonClass(app) || !NqRegisterMenuClass(app) || !NqRegisterTabbedClass(app) ||
        !NqRegisterAboutClass(app) || !NqRegisterPackerClass(app) || !NqRegisterHelpClass(app) ||
        !NqRegisterRServerClass(app) || !NqRegisterRServerGadgetClass(app) || !NqRegisterStatusGraphClass(app) ||
        !NqRegisterInfoObjectClass(app) || !NqRegisterInfoWindowClass(app))
        return 0;
    // The value widgets are the host's own: the window needs them registered.
    for (NqCLID clid : {NqCLID_STRING, NqCLID_CHECKBOX, NqCLID_SLIDER, NqCLID_INTEGER})
        if (!NqClassFind(clid)) return 0;
    // The instance size given here reserves the WinData that wdata() finds in each object. The
    // texts table goes along with its length, as the built-in side of the catalogue.
    static const NqCLASSDEF def = {NqCLID_WINDOW, NqCLID_RENDDWIN,
                                   win_dispatch,  (int)sizeof(WinData),
                                   "nqrenddw",    "nqrendd",
                                   texts,         (int)(sizeof texts / sizeof texts[0]),
                                   NULL,          NULL};
    if (!NqClassRegister(app, &def, &win_reg)) return 0;
    // The menus and the tab labels, in the texts of the catalogue this registration opened.
    NqLOCALE *table = win_reg.texts ? win_reg.texts : texts;
    // The copies are taken afresh from the templates because localising replaces the indices with
    // texts. If the class is freed and registered again, localising the old copies would treat
    // text addresses as indices.
    memcpy(strip, strip_template, sizeof strip);
    memcpy(popup, popup_template, sizeof popup);
    memcpy(tab_labels, tab_template, sizeof tab_labels);
    NqLocaleMenu(strip, table);
    NqLocaleMenu(popup, table);
    // The count is 4 for the four labels. The fifth element is the closing NULL, copied from the
    // template, and is left alone.
    NqLocaleStringArray(tab_labels, table, 4);
    return 1;
}
