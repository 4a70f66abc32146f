// The mission control gadget (2997, "nqmissioncg", a level tool bar): the selection tool bar of
// missions on the bar scheme, and the primitive layer's extension methods its buttons and tools
// run, each one undo step inside the recorded lock of the layer.
#include "plugins/objects/bistatic/nqmissioncg.h"

#include <stddef.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiacreate.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "primgad/s3bar.h"
#include "selgad/s3level.h"
#include "selgad/s3primgd.h"
#include "plugins/objects/bistatic/nqiatarget.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "plugins/objects/bistatic/nqtarget.h"
#include "nqradaredit.h"

namespace {

// Describes the tool bar as a table of rows, and lets the bar scheme build the widgets from it. A
// button either runs a named extension method on the primitive layer or starts an interactor,
// while the cycles commit their new state to the selection through the shared edit helper.
// Registration installs those extension methods and offers them as primitive tools too, so it has
// to succeed before a button can reach them. Per gadget, the scheme and the handlers share one
// data record, found by byte offsets; the registration record in the bar object is common to all
// gadgets.
enum {
    T_RADAR,
    T_RADARTIP,
    T_TARGET,
    T_TARGETTIP,
    T_SURVEILLANCE,
    T_SURVEILLANCETIP,
    T_STATUS,
    T_STATUSTIP,
    T_COLORIZATION,
    T_COLORIZATIONTIP,
    T_NONE,
    T_TRANSMITTER,
    T_RECEIVER,
    T_TARGETCOLOR,
    T_AUTO,
    T_AUTOTIP,
    T_MANUAL,
    T_AUTOMATIC,
    T_COUNT
};

// The entries stand in the order of the T_ values, because a text is looked up by that index.
// T_COUNT fixes the size: one entry too many does not compile, but a missing one silently leaves a
// zeroed entry at the end.
NqLOCALE texts[T_COUNT] = {
    {(char *)"Newbistaticradar", (char *)"Radar", 0},
    {(char *)"NewbistaticradarTip",
     (char *)"Create a radar geometry. Consists of at least one receiver (sensor) and two or more transmitters", 0},
    {(char *)"Newtarget", (char *)"Target", 0},
    {(char *)"NewtargetTip", (char *)"Create a target to be detected", 0},
    {(char *)"NewSurveillance", (char *)"Surveillance", 0},
    {(char *)"NewSurveillancetTip", (char *)"Create a surveillance volume", 0},
    {(char *)"Status", (char *)"Status", 0},
    {(char *)"StatusTip", (char *)"Status of the mission", 0},
    {(char *)"Colorization", (char *)"Track color", 0},
    {(char *)"ColorizationTip", (char *)"Method to be used for determining the color of the solution", 0},
    {(char *)"None", (char *)"None", 0},
    {(char *)"Transmitter", (char *)"Transmitter", 0},
    {(char *)"Receiver", (char *)"Receiver", 0},
    {(char *)"Target", (char *)"Target", 0},
    {(char *)"Auto", (char *)"Auto", 0},
    {(char *)"AutoTip", (char *)"Enable automatic transmitter selection", 0},
    {(char *)"Manual", (char *)"Manual", 0},
    {(char *)"Automatic", (char *)"Automatic", 0},
};

const char HELP_URL[] = "models/geometrics/mission";

// The instance data of one gadget. The rows and the layout reach these fields by offset, so a
// field may move as long as it stays a direct member and the struct stays plain enough for
// offsetof. The handlers treat a NULL prims as having no layer to edit.
struct MissionBarData {
    NqOBJ *window, *packer, *layer, *prims;
    NqOBJ *radar, *target, *surveillance, *status, *colour, *autoselect;
    NqINT undo_active;
};

// In XPM the first string gives 32 columns, 16 rows, 2 colours and 1 character per pixel, so
// exactly 2 colour strings and 16 pixel strings of 32 characters must follow, 19 strings in all.
const char *radar_xpm[] = {
    "32 16 2 1",
    ". c None",
    "# c #000000",
    "................................",
    "................................",
    "......#.................#.......",
    ".....###...............###......",
    "......#.................#.......",
    ".......#...............#........",
    "........#.............#.........",
    ".........#.....#.....#..........",
    "..........#...###...#...........",
    "...........#..###..#............",
    "............#..#..#.............",
    ".............#...#..............",
    "..............#.#...............",
    "...............#................",
    "................................",
    "................................",
};
const char *target_xpm[] = {
    "32 16 2 1",
    ". c None",
    "# c #000000",
    "................................",
    "...............##...............",
    "...............##...............",
    "..............####..............",
    ".............######.............",
    "...........##########...........",
    ".........##############.........",
    ".......##################.......",
    "...............##...............",
    "...............##...............",
    "...............##...............",
    "..............####..............",
    ".............######.............",
    "................................",
    "................................",
    "................................",
};
const char *surveillance_xpm[] = {
    "32 16 2 1",
    ". c None",
    "# c #000000",
    "................................",
    "..........############..........",
    ".........#............#.........",
    "..........############..........",
    "..........#..........#..........",
    "..........#..........#..........",
    "..........#..........#..........",
    "..........#..........#..........",
    "..........#..........#..........",
    "..........#..........#..........",
    "..........#..........#..........",
    "..........#..........#..........",
    "...........##########...........",
    "................................",
    "................................",
    "................................",
};
// The third colour adds a colour string, so the header says 3 and the array holds 1 + 3 + 16 = 20
// strings.
const char *status_xpm[] = {
    "32 16 3 1",
    ". c None",
    "# c #000000",
    "o c #20a0a0",
    "................................",
    "............########............",
    "..........##oooooooo##..........",
    ".........#oooooooooooo#.........",
    "........#oooooo##oooooo#........",
    "........#oooooo##oooooo#........",
    "........#oooooooooooooo#........",
    "........#oooooo##oooooo#........",
    "........#oooooo##oooooo#........",
    "........#oooooo##oooooo#........",
    ".........#ooooo##ooooo#.........",
    "..........##oooooooo##..........",
    "............########............",
    "................................",
    "................................",
    "................................",
};
const s3bar::Icon radar_icon = {"nqbistatic1/bistaticradar", radar_xpm};
const s3bar::Icon target_icon = {"nqbistatic1/target", target_xpm};
const s3bar::Icon surveillance_icon = {"nqbistatic1/surveillance", surveillance_xpm};
const s3bar::Icon status_icon = {"nqbistatic1/status", status_xpm};

// The cycles' labels, turned into the catalogue's texts at the registration.
char *colour_labels[5] = {(char *)"None", (char *)"Transmitter", (char *)"Receiver", (char *)"Target", NULL};
// The position of a label is the state the cycle reports, here 0 for Manual and 1 for Auto. The
// last slot stays NULL to end the list.
char *auto_labels[3] = {(char *)"Manual", (char *)"Auto", NULL};
// Entry n names the text for label slot n, so the order here must match the attribute's values;
// swapping two entries would show the wrong word for a stored value.
const int colour_entries[] = {T_NONE, T_TRANSMITTER, T_RECEIVER, T_TARGETCOLOR};
const int auto_entries[] = {T_MANUAL, T_AUTO};
// The tag carries the address of the label array, not of the strings, so texts put into the slots
// at registration are seen through this constant list.
const NqTAG colour_tags[] = {{NqMXILTGA_Labels, (void *)colour_labels}, {NqTAG_END, NULL}};
const NqTAG auto_tags[] = {{NqMXILTGA_Labels, (void *)auto_labels}, {NqTAG_END, NULL}};

// Declared ahead because the references form a circle: the handlers below read the bar's
// registration, the rows name the handlers, and the bar is built from the rows.
extern s3bar::Bar mission_bar;

// The commit acts only on the release of the cycle, and only when a selected object would change.
// With selected missions at 2, 2 and 1, choosing 2 is recorded because of the third; choosing 2
// again records nothing. The gadget is returned in both cases, and 0 only when there is no layer.
void *colour_edit(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    MissionBarData *d = (MissionBarData *)rec;
    if (!d->prims) return NqIntToWord(0);
    nqradaredit::commit_int(mission_bar.reg.app, d->prims, NqMISSIONA_ColorBy, p1, p3);
    return obj;
}

// Takes the same path as colour_edit, with p3 being 0 or 1 by the order of auto_labels.
void *auto_edit(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    MissionBarData *d = (MissionBarData *)rec;
    if (!d->prims) return NqIntToWord(0);
    nqradaredit::commit_int(mission_bar.reg.app, d->prims, NqMISSIONA_AutoSelect, p1, p3);
    return obj;
}

// The surveillance volume is drawn as an open polygon, not extruded, its points kept as given:
// one recorded setting of the interactor the button started, so that a replay draws the same.
void surveillance_settings(NqAPP *app, NqOBJ *ia)
{
    // Without an application, a recorder or an interactor nothing is sent, and the interactor
    // keeps the settings it started with.
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    if (!macros || !ia) return;
    // After the target and the method, each setting is a group of three tags: the attribute, its
    // value and the value's type. The three must stay together and in this order when a setting is
    // added.
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia, NqMCT_ExecMth,
              NqIntToWord(NqRM_SET), NqMCT_ExecTag, NqIntToWord(NqIANUA_Nurbs), NqMCT_ExecParam, NqIntToWord(0),
              NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecTag, NqIntToWord(NqIANUA_Extruded), NqMCT_ExecParam,
              NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecTag, NqIntToWord(NqIANUA_NonUnified),
              NqMCT_ExecParam, NqIntToWord(1), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
}

#define AT(f) offsetof(MissionBarData, f)
// Radar and Status name an extension method, which must be the same name that registered()
// installs on the layer. Target and Surveillance start an interactor instead, so pressing them
// does not run new_targets or new_surveillances. Each row stores its widget at the given offset,
// which is how enable_status finds the Status button.
const s3bar::Row rows[] = {
    s3bar::button(NqMISSIONCGM_RADAR, T_RADAR, T_RADARTIP)
        .showing(&radar_icon)
        .help_at(HELP_URL)
        .on_prims(NqMISSION_NEWBISTATICRADAR)
        .drag_sourced()
        .kept_at(AT(radar)),
    s3bar::button(NqMISSIONCGM_TARGET, T_TARGET, T_TARGETTIP)
        .showing(&target_icon)
        .help_at(HELP_URL)
        .starting(NqCLID_IATARGET)
        .refreshing()
        .drag_sourced()
        .kept_at(AT(target)),
    s3bar::button(NqMISSIONCGM_SURVEILLANCE, T_SURVEILLANCE, T_SURVEILLANCETIP)
        .showing(&surveillance_icon)
        .help_at(HELP_URL)
        .starting(NqCLID_IANURBS)
        .after_start(surveillance_settings)
        .refreshing()
        .drag_sourced()
        .kept_at(AT(surveillance)),
    s3bar::button(NqMISSIONCGM_STATUS, T_STATUS, T_STATUSTIP)
        .showing(&status_icon)
        .help_at(HELP_URL)
        .on_prims(NqMISSION_STATUS)
        .drag_sourced()
        .kept_at(AT(status)),
    s3bar::widget_row(NqMISSIONCGM_COLORBY, NqCLID_CYCLE, T_COLORIZATION, T_COLORIZATIONTIP)
        .made_with(colour_tags)
        .showing_attr(NqMISSIONA_ColorBy)
        .shown_in(NqMXGA_Active)
        .anchored_at(NqPAAF_ALIGN)
        .kept_at(AT(colour))
        .handled_by(colour_edit),
    s3bar::widget_row(NqMISSIONCGM_AUTOSELECT, NqCLID_CYCLE, T_AUTO, T_AUTOTIP)
        .made_with(auto_tags)
        .showing_attr(NqMISSIONA_AutoSelect)
        .shown_in(NqMXGA_Active)
        .anchored_at(NqPAAF_ALIGN)
        .kept_at(AT(autoselect))
        .handled_by(auto_edit),
};

// Tells the scheme where the fields it shares with this code lie in MissionBarData. The values are
// positional, so their order must follow s3bar::Layout.
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
#undef AT

// The Status button is enabled while the selection holds objects and every one can run;
// without a primitive layer or with an empty selection it is disabled.
void enable_status(MissionBarData *d)
{
    // No button is held at this offset, so there is nothing to enable.
    if (!d->status) return;
    const std::vector<NqOBJ *> objects = nqradaredit::selected(d->prims);
    // An empty selection has to start as false, since the loop would otherwise never run and leave
    // the button enabled. selected() returns an empty list for a NULL layer.
    bool runs = d->prims && !objects.empty();
    // One failure decides the result. For a runnable mission, a curve and another mission, the
    // curve gives false and the last mission is not asked.
    for (NqOBJ *o : objects) {
        if (!runs) break;
        NqHeld kept(o); // an object that is no mission cannot run
        // The order of the tests matters: the kind comes first so that only missions receive the
        // message, and the deletion test comes last so that it covers what happened during the
        // message.
        runs = NqObjectIsOfKind(o, NqCLID_MISSION) && NqSendMsgA3(o, NqMISSIONM_CANRUN, NULL, NULL, NULL) != NULL &&
               !kept.deleted();
    }
    NqSetAttrs(d->status, NqGA_Disabled, NqIntToWord(!runs), NqTAG_END);
}

// Returns true when the message is answered here through `answer`, and false to leave it to the
// bar scheme. The query methods are the ones registered() hands to the primitive tools; they
// answer 1 whatever is selected and touch no instance data, as the query is addressed to the
// class.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *, void **answer)
{
    switch (method) {
    case NqMISSIONCGM_QUERYRADAR:
    case NqMISSIONCGM_QUERYTARGET:
    case NqMISSIONCGM_QUERYSURVEILLANCE:
    case NqMISSIONCGM_QUERYSTATUS:
    case NqMISSIONCGM_QUERYAUTO: *answer = (void *)1; return true;
    // A message sent to the class itself arrives with cl equal to obj and has no instance data to
    // read, and the data address also needs the registered class.
    case NqRM_UPDATE:
        // The update walks the selection itself (the scheme's refresh only runs with a select list).
        if ((NqOBJ *)cl != obj && mission_bar.reg.cl)
            enable_status((MissionBarData *)NqCL_IADDR(mission_bar.reg.cl, obj));
        // Still false after the button is set, so the scheme goes on with its own update.
        return false;
    default: return false;
    }
}

// Every selected mission, in list order, is sent `method` (p1 = p2 = p3 = 0), one undo step; the
// other selected objects know no mission's methods and are passed over.
void *to_selected(NqOBJ *prims, int method)
{
    if (!prims) return NULL;
    NqHeld held(prims);
    // The list is a copy, and the select list's lock is already released when the messages go out,
    // so a mission that changes the selection does not disturb the loop.
    const std::vector<NqOBJ *> objects = nqradaredit::selected(prims, NqCLID_MISSION);
    // Everything up to the matching end message becomes a single undo step, however many missions
    // are selected.
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    for (NqOBJ *o : objects) {
        NqHeld kept(o);
        NqSendMsgA3(o, method, NULL, NULL, NULL);
        // If a mission's method took the layer away, there is no layer left to notify or to close
        // the undo step on.
        if (held.deleted()) return NULL;
    }
    NqSendMsg(prims, NqMM_CHANGED, NqPRIMA_Points, NULL, NqOLAYM_INSERT, NULL, NqTAG_END);
    // Tested again because the change notice just sent may itself have led to the layer's
    // deletion.
    if (!held.deleted()) NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    return (void *)1;
}

// This and the next two wrappers only fit to_selected to the extension method signature; the three
// message parameters are dropped.
void *new_targets(NqOBJ *prims, void *, void *, void *) { return to_selected(prims, NqMISSIONM_NEWTARGET); }
void *new_surveillances(NqOBJ *prims, void *, void *, void *) { return to_selected(prims, NqMISSIONM_NEWSURVEILLANCE); }
void *mission_status(NqOBJ *prims, void *, void *, void *) { return to_selected(prims, NqMISSIONM_STATUS); }
void *auto_select(NqOBJ *, void *, void *, void *) { return (void *)1; }

// Each of the first selected objects is asked for a new radar pair; the pairs made become the
// selection and the first of them the current level. Objects that make none (not missions) are
// passed over, and when none is made the current level stays what it was.
void *new_radars(NqOBJ *prims, void *, void *, void *)
{
    if (!prims) return NULL;
    NqHeld held(prims);
    std::vector<NqOBJ *> objects = nqradaredit::selected(prims);
    // The limit counts selected objects of every kind, so an object that is no mission still uses
    // up a place among the first ones.
    if (objects.size() > NqMISSION_MAXNEWRADARS) objects.resize(NqMISSION_MAXNEWRADARS);
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    std::vector<NqOBJ *> made;
    for (NqOBJ *o : objects) {
        if (!NqObjectIsOfKind(o, NqCLID_MISSION)) continue; // makes none
        NqHeld kept(o);
        NqOBJ *radar = (NqOBJ *)NqSendMsgA3(o, NqMISSIONM_NEWBISTATICRADAR, NULL, NULL, NULL);
        if (held.deleted()) return NULL;
        // A pair counts only if its mission outlived the call. The order of `made` follows the
        // selection, which decides the current level below.
        if (radar && !kept.deleted()) made.push_back(radar);
    }
    // Clearing has to precede selecting, so that only the new pairs end up selected. For a
    // selection of mission A, a curve and mission B, the pairs of A and B are selected and A's
    // pair becomes the current level.
    NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    for (NqOBJ *radar : made) NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, radar);
    if (!made.empty()) NqSetAttrs(prims, NqPLAYA_CurrentLevel, made.front(), NqTAG_END);
    NqSendMsg(prims, NqMM_CHANGED, NqPRIMA_Points, NULL, NqOLAYM_INSERT, NULL, NqTAG_END);
    if (!held.deleted()) NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    return (void *)1;
}

void registered(NqAPP *, s3bar::Bar *bar)
{
    NqSetClassAttrs(NqCLID_MISSIONCONTROLGADGET, NqRCA_Description, "Mission gadget", NqTAG_END);
    // Only the first four slots are replaced, and two in the next loop; the NULL behind them must
    // survive as the end of the list.
    for (int i = 0; i < 4; i++) colour_labels[i] = (char *)NqClassRegText(&bar->reg, colour_entries[i]);
    for (int i = 0; i < 2; i++) auto_labels[i] = (char *)NqClassRegText(&bar->reg, auto_entries[i]);
    // Ties together what one primitive tool needs: its label, the name and function of its
    // extension method, and the query sent to the bar's class.
    struct Tool {
        int label;
        const char *extmethod;
        NqEXTENSIONMETHODFUNC func;
        int query, queryid;
    };
    const Tool tools[] = {
        {T_RADAR, NqMISSION_NEWBISTATICRADAR, new_radars, NqMISSIONCGM_QUERYRADAR, 2997500},
        {T_TARGET, NqMISSION_NEWTARGET, new_targets, NqMISSIONCGM_QUERYTARGET, 2997501},
        {T_SURVEILLANCE, NqMISSION_NEWSURVEILLANCE, new_surveillances, NqMISSIONCGM_QUERYSURVEILLANCE, 2997502},
        {T_STATUS, NqMISSION_STATUS, mission_status, NqMISSIONCGM_QUERYSTATUS, 2997503},
        {T_AUTO, NqMISSION_AUTO, auto_select, NqMISSIONCGM_QUERYAUTO, 2997505},
    };
    for (const Tool &tool : tools) {
        // The name is the link between a tool or button and its function, so the method is added
        // to the layer class before the tool that refers to it is installed.
        NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)tool.extmethod, tool.func);
        // The query object is the bar's class rather than a gadget, so the query method must be
        // one that own() answers.
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_MISSION),
                        NqClassRegText(&bar->reg, tool.label), NqPTGA_ExtensionMethod, tool.extmethod,
                        NqPTGA_QueryObject, bar->reg.cl, NqPTGA_QueryMethod, NqIntToWord(tool.query), NqPTGA_QueryId,
                        NqIntToWord(tool.queryid), NqTAG_END);
    }
}

// Besides the superclass, this registers the interactor class that the Target button starts. If
// the first registration fails, the second is not tried and 0 is returned.
int register_supers(NqAPP *app) { return NqRegisterLevelToolGadgetClass(app) && NqRegisterIaTargetClass(app); }

// Methods and attributes are mixed here. The length is taken with count_of, so an added entry
// needs no other change and no end mark.
const NqINT watched[] = {0, NqMISSIONM_CANRUN, NqMISSIONM_STATUS, NqMISSIONA_ColorBy, NqMISSIONA_AutoSelect};

// The superclass set here must be one that register_supers registers.
s3bar::Bar make_bar()
{
    s3bar::Bar b = s3bar::record_bar<MissionBarData>("nqmissioncg", NqCLID_MISSIONCONTROLGADGET, NqCLID_MISSION, rows,
                                                     texts, &layout, watched, s3bar::count_of(watched));
    b.library = "nqbistatic";
    b.superclass = NqCLID_LEVELTOOLGADGET;
    b.register_super = register_supers;
    b.own_edit_mode = true;
    b.own = own;
    b.after_register = registered;
    return b;
}

// Must stay below the rows, texts, layout and watched list: objects of one source file are
// initialized in the order of their definitions. It is not constant, since registration fills in
// the application and class that the handlers read.
s3bar::Bar mission_bar = make_bar();

} // namespace

// The mission class comes first because the bar's tools and tests refer to it; if it fails, the
// bar is not registered and 0 is returned.
int NqRegisterMissionControlGadgetClass(NqAPP *app)
{
    return NqRegisterMissionClass(app) && s3bar::register_bar(app, &mission_bar);
}
