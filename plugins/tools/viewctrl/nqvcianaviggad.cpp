// The walk-through's control-bar gadget "nqvcianaviggad" (2773): its widgets, their layout in
// either orientation, the edits recorded on "NqCurrentInteractor" through the one write guard,
// and the refresh from the interactor (plugins/tools/viewctrl/nqvcianaviggad.h).
#include "plugins/tools/viewctrl/nqvcianaviggad.h"

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/tools/viewctrl/nqvcianavig.h"
#include "primgad/fieldplain.h"
#include "primgad/fieldref.h"

namespace {

// Positions in the texts table below. text(), the fields table and the action labels address a
// string by these numbers, so a new name must go in at the same place in both lists, before
// S_COUNT. A name added to one list alone shifts each later label and tip by one.
enum {
    S_TRANSLATE,
    S_TRANSLATE_TIP,
    S_ROTATE,
    S_ROTATE_TIP,
    S_HEIGHT,
    S_HEIGHT_TIP,
    S_PLAY,
    S_PLAY_TIP,
    S_RECORD,
    S_RECORD_TIP,
    S_KEYS,
    S_KEYS_TIP,
    S_COLLISION,
    S_COLLISION_TIP,
    S_GRAVITY,
    S_GRAVITY_TIP,
    S_THRESHOLD,
    S_THRESHOLD_TIP,
    S_STABILIZER,
    S_STABILIZER_TIP,
    S_IP,
    S_IP_TIP,
    S_AUTOFOCUS,
    S_AUTOFOCUS_TIP,
    S_ACTION,
    S_ACTION_TIP,
    S_CREATECAMERA,
    S_TRANSFORM,
    S_ANIMATIONS,
    S_ANIMATIONS_TIP,
    S_LENGTH,
    S_LENGTH_TIP,
    S_COUNT
};

// Rows follow the enum order exactly: a row's place is its string number. The array is sized by
// S_COUNT, so a missing row compiles without complaint and leaves a zero-filled entry at the end,
// while a surplus row is a compile error.
NqLOCALE texts[S_COUNT] = {
    {(char *)"Transl", (char *)"Walk", 0},
    {(char *)"TranslTip", (char *)"Walking speed", 0},
    {(char *)"Rotate", (char *)"Turn", 0},
    {(char *)"RotateTip", (char *)"Turning speed", 0},
    {(char *)"Height", (char *)"Height", 0},
    {(char *)"HeightTip", (char *)"Observer's height", 0},
    {(char *)"Play", (char *)"Play", 0},
    {(char *)"PlayTip", (char *)"Play the recorded walk through", 0},
    {(char *)"Record", (char *)"Record", 0},
    {(char *)"RecordTip", (char *)"Record walk through", 0},
    {(char *)"Keys", (char *)"Keys", 0},
    {(char *)"KeysTip", (char *)"Number of keys currently recorded", 0},
    {(char *)"Collision", (char *)"Collision", 0},
    {(char *)"CollisionTip", (char *)"Enable collision detection ", 0},
    {(char *)"Gravity", (char *)"Gravity", 0},
    {(char *)"GravityTip", (char *)"Enable gravity", 0},
    {(char *)"Threshold", (char *)"Threshold", 0},
    {(char *)"ThresholdTip", (char *)"Threshold for motion recording", 0},
    {(char *)"Stabilizer", (char *)"Stabilizer", 0},
    {(char *)"StabilizerTip", (char *)"Stabilizer for motion recording", 0},
    {(char *)"IP", (char *)"Input Plane", 0},
    {(char *)"IPTip", (char *)"Manage Input Plane", 0},
    {(char *)"AutoFocus", (char *)"Auto Focus", 0},
    {(char *)"AutoFocusTip", (char *)"Auto Focus", 0},
    {(char *)"Action", (char *)"Action", 0},
    {(char *)"ActionTip", (char *)"Action for motion recording", 0},
    {(char *)"CreateCamera", (char *)"Create camera", 0},
    {(char *)"Transform", (char *)"Animate selected", 0},
    {(char *)"Animations", (char *)"Animations", 0},
    {(char *)"AnimationsTip", (char *)"Enable animations", 0},
    {(char *)"Length", (char *)"Lenght", 0},
    {(char *)"LengthTip", (char *)"Lenght of the recorded animation", 0},
};

// Two labels and a closing NULL. Registration first stores string numbers here, cast to pointers,
// and then has them replaced by the texts. The position of a label is the value of the action
// attribute: 0 creates a camera, 1 animates the selected object.
char *action_labels[3];

// An XPM picture: the first string gives 24 columns, 24 rows, 5 colours and 1 character per pixel.
// The five colour rows and 24 pixel rows that follow must agree with those counts.
const char *const record_xpm[] = {"24 24 5 1",
                                  "  c None",
                                  ". c #000000",
                                  "+ c #FF0000",
                                  "@ c #C00000",
                                  "# c #FF8080",
                                  "                        ",
                                  "                        ",
                                  "                        ",
                                  "         ......         ",
                                  "       ..++++++..       ",
                                  "      .+##++++++@.      ",
                                  "     .+##++++++++@.     ",
                                  "    .+##++++++++++@.    ",
                                  "    .+#+++++++++++@.    ",
                                  "   .++++++++++++++@@.   ",
                                  "   .++++++++++++++@@.   ",
                                  "   .++++++++++++++@@.   ",
                                  "   .++++++++++++++@@.   ",
                                  "   .+++++++++++++@@@.   ",
                                  "   .+++++++++++++@@@.   ",
                                  "    .++++++++++@@@@.    ",
                                  "    .+++++++++@@@@@.    ",
                                  "     .++++++@@@@@@.     ",
                                  "      .@@@@@@@@@@.      ",
                                  "       ..@@@@@@..       ",
                                  "         ......         ",
                                  "                        ",
                                  "                        ",
                                  "                        "};

// Same layout as the record picture, but with 2 colours, so the pixel rows start at the fourth
// string.
const char *const play_xpm[] = {"24 24 2 1",
                                "  c None",
                                ". c #000000",
                                "                        ",
                                "                        ",
                                "                        ",
                                "      ..                ",
                                "      ....              ",
                                "      ......            ",
                                "      ........          ",
                                "      ..........        ",
                                "      ............      ",
                                "      ..............    ",
                                "      ................  ",
                                "      ................. ",
                                "      ................. ",
                                "      ................  ",
                                "      ..............    ",
                                "      ............      ",
                                "      ..........        ",
                                "      ........          ",
                                "      ......            ",
                                "      ....              ",
                                "      ..                ",
                                "                        ",
                                "                        ",
                                "                        "};

// The address of such a record is handed to the icon class as its data, so the two instances are
// static and stay valid for the whole run.
struct IconRecord {
    const char *name;
    const char *const *xpm;
};
const IconRecord record_icon = {"nqviewctrl/vcrecord", record_xpm};
const IconRecord play_icon = {"nqviewctrl/vcplay", play_xpm};

// Instance data of one gadget, found through gdata(). The first four pointers are borrowed: they
// arrive as tags and are not deleted here. The widgets, packers and icon references belong to the
// gadget and are given up in delete_widgets. A widget pointer may be NULL, after a failed creation
// or because the action choice was left out, so code that walks the widgets checks each one.
struct GadData {
    NqOBJ *window, *interactor, *model, *prims;
    NqOBJ *gad_translate, *gad_rotate, *gad_height;
    NqOBJ *gad_record, *gad_play;
    NqOBJ *gad_keys, *gad_length;
    NqOBJ *gad_gravity, *gad_collision;
    NqOBJ *gad_separator, *gad_separator2;
    NqOBJ *gad_threshold;
    NqOBJ *gad_stabilizer, *gad_ip, *gad_autofocus, *gad_animations;
    NqOBJ *gad_action;
    // Starts at 1 in create unless the caller passes another value. lay_out derives the anchor
    // from it, so it must be set before the layout pass runs.
    NqINT orientation;
    NqOBJ *icons[2];   // the record and play pictures (one reference each)
    NqOBJ *packers[6]; // the row packers
    NqINT creating;
};

// Filled by NqClassRegister and emptied by NqClassRegFree. A set cl member marks the class as
// registered; app and texts serve the recording of edits and the labels.
NqCLASSREG gad_reg;
// Class-wide switch, reachable as the class variable "DisableAccept". It is read while a gadget is
// being created, where it hides Accept and Cancel and leaves out the action choice, so a change
// affects gadgets made afterwards and not existing ones.
NqINT disable_accept;

// What each widget shows of the walk-through's record.
using fieldref::Kind;
// Each row ties an interactor attribute to its label, its tip and the gadget method that edits it.
// The last two columns hold the labels of a choice and the unit of a float, with nullptr and -1
// where they do not apply. The key count and the length have method 0 because they are display
// fields without an edit. Since action_labels is stored by address, the row sees the texts once
// registration has filled them in.
const fieldref::Plain fields[] = {
    {fieldref::ref(Kind::CYCLE, NqIANAVIGA_Action, S_ACTION, S_ACTION_TIP, NqIANAVIGGADM_ACTION), action_labels, -1},
    {fieldref::ref(Kind::FLOAT, NqIANAVIGA_TranslationSpeed, S_TRANSLATE, S_TRANSLATE_TIP, NqIANAVIGGADM_TRANSLATE),
     nullptr, NqUNIU_DISTANCE},
    {fieldref::ref(Kind::FLOAT, NqIANAVIGA_RotationSpeed, S_ROTATE, S_ROTATE_TIP, NqIANAVIGGADM_ROTATE), nullptr,
     NqUNIU_ANGLE},
    {fieldref::ref(Kind::FLOAT, NqIANAVIGA_ObserverHeight, S_HEIGHT, S_HEIGHT_TIP, NqIANAVIGGADM_HEIGHT), nullptr,
     NqUNIU_DISTANCE},
    {fieldref::ref(Kind::FLOAT, NqIANAVIGA_RecordThreshold, S_THRESHOLD, S_THRESHOLD_TIP, NqIANAVIGGADM_THRESHOLD),
     nullptr, NqUNIU_ABSOLUTE},
    {fieldref::ref(Kind::CHECK, NqIANAVIGA_Record, S_RECORD, S_RECORD_TIP, NqIANAVIGGADM_RECORD), nullptr, -1},
    {fieldref::ref(Kind::COUNT, NqIANAVIGA_NumKeys, S_KEYS, S_KEYS_TIP, 0), nullptr, -1},
    {fieldref::ref(Kind::TIME, NqIANAVIGA_Seconds, S_LENGTH, S_LENGTH_TIP, 0), nullptr, -1},
    {fieldref::ref(Kind::CHECK, NqIANAVIGA_Play, S_PLAY, S_PLAY_TIP, NqIANAVIGGADM_PLAY), nullptr, -1},
    {fieldref::ref(Kind::CHECK, NqIANAVIGA_Gravity, S_GRAVITY, S_GRAVITY_TIP, NqIANAVIGGADM_GRAVITY), nullptr, -1},
    {fieldref::ref(Kind::CHECK, NqIANAVIGA_Collision, S_COLLISION, S_COLLISION_TIP, NqIANAVIGGADM_COLLISION), nullptr,
     -1},
    {fieldref::ref(Kind::CHECK, NqIANAVIGA_Stabilizer, S_STABILIZER, S_STABILIZER_TIP, NqIANAVIGGADM_STABILIZER),
     nullptr, -1},
    {fieldref::ref(Kind::CHECK, NqIANAVIGA_ManageIP, S_IP, S_IP_TIP, NqIANAVIGGADM_MANAGEIP), nullptr, -1},
    {fieldref::ref(Kind::CHECK, NqIANAVIGA_AutoFocus, S_AUTOFOCUS, S_AUTOFOCUS_TIP, NqIANAVIGGADM_AUTOFOCUS), nullptr,
     -1},
    {fieldref::ref(Kind::CHECK, NqIANAVIGA_Animations, S_ANIMATIONS, S_ANIMATIONS_TIP, NqIANAVIGGADM_ANIMATIONS),
     nullptr, -1},
};
// The row count is computed from the array, so a row added to fields is included without further
// change. The sheet is enlisted at registration and delisted when the class is freed.
fieldref::Sheet sheet = {NqCLID_IANAVIGGADGET, NqCLID_IANAVIG, (int)(sizeof fields / sizeof fields[0]),
                         fieldref::shown_plain, fields};

// Must be given this class and one of its instances. The class object itself has no GadData, which
// is why gad_dispatch deals with class messages before it calls this.
GadData *gdata(NqCLASS *cl, NqOBJ *obj) { return (GadData *)NqCL_IADDR(cl, obj); }

// Holds nothing but the terminator: the gadget's own tags are read by hand in create and follow.
const NqTAGNAME gad_attrs[] = {NqTAGNAME{}};
// Binds the attribute to the static disable_accept, so setting it on the class writes that
// variable directly.
const NqTAGNAME gad_class_attrs[] = {
    NqClassVar("DisableAccept", NqIANAVIGGADCA_DisableAccept, NqTID_BOOLEAN, &disable_accept),
    NqTAGNAME{},
};
const NqATTRCLASS gad_class = {gad_attrs, nullptr, "WalkThroughGadget", nullptr, nullptr, gad_class_attrs};

// A widget mapped to the gadget's method, and the interactor attribute the method sets.
struct Edit {
    // A pointer to member rather than a widget, so that one constant table serves all gadgets;
    // d->*e.field gives the widget of a particular one.
    NqOBJ *GadData::*field;
    int method;
    NqINT attribute;
    bool number; // a float field; else a choice
};
// The single list behind both mapping and dispatch: map() connects each widget to its method, and
// edit_of() finds the row again when that method arrives. Methods must stay unique, because the
// first match wins. An editable widget missing here would change on screen without reaching the
// interactor.
const Edit edits[] = {
    {&GadData::gad_translate, NqIANAVIGGADM_TRANSLATE, NqIANAVIGA_TranslationSpeed, true},
    {&GadData::gad_rotate, NqIANAVIGGADM_ROTATE, NqIANAVIGA_RotationSpeed, true},
    {&GadData::gad_height, NqIANAVIGGADM_HEIGHT, NqIANAVIGA_ObserverHeight, true},
    {&GadData::gad_threshold, NqIANAVIGGADM_THRESHOLD, NqIANAVIGA_RecordThreshold, true},
    {&GadData::gad_play, NqIANAVIGGADM_PLAY, NqIANAVIGA_Play, false},
    {&GadData::gad_record, NqIANAVIGGADM_RECORD, NqIANAVIGA_Record, false},
    {&GadData::gad_collision, NqIANAVIGGADM_COLLISION, NqIANAVIGA_Collision, false},
    {&GadData::gad_gravity, NqIANAVIGGADM_GRAVITY, NqIANAVIGA_Gravity, false},
    {&GadData::gad_stabilizer, NqIANAVIGGADM_STABILIZER, NqIANAVIGA_Stabilizer, false},
    {&GadData::gad_ip, NqIANAVIGGADM_MANAGEIP, NqIANAVIGA_ManageIP, false},
    {&GadData::gad_autofocus, NqIANAVIGGADM_AUTOFOCUS, NqIANAVIGA_AutoFocus, false},
    {&GadData::gad_animations, NqIANAVIGGADM_ANIMATIONS, NqIANAVIGA_Animations, false},
    {&GadData::gad_action, NqIANAVIGGADM_ACTION, NqIANAVIGA_Action, false},
};

// A null result tells gad_dispatch that the method is not an edit and belongs to the superclass.
const Edit *edit_of(int method)
{
    for (const Edit &e : edits)
        if (e.method == method) return &e;
    return nullptr;
}

// Every widget, in the order a new parent reaches them.
std::vector<NqOBJ *> widgets_of(GadData *d)
{
    // Entries can be NULL, so callers must test them. The separators are not in the list;
    // delete_widgets adds them itself.
    return {d->gad_translate, d->gad_rotate,     d->gad_height,    d->gad_play,       d->gad_record,
            d->gad_keys,      d->gad_length,     d->gad_gravity,   d->gad_stabilizer, d->gad_ip,
            d->gad_autofocus, d->gad_animations, d->gad_collision, d->gad_threshold,  d->gad_action};
}

// Reads from gad_reg and therefore needs the class to be registered.
const char *text(int n) { return NqClassRegText(&gad_reg, n); }

// The converter may be NULL and can be replaced later through follow(). A failed creation comes
// back as NULL for make_widgets to act on. Integers pass through NqIntToWord because the variable
// argument list expects word-sized tag values.
NqOBJ *float_field(NqOBJ *window, int label, int tip, NqINT unit, NqOBJ *converter)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, text(label), NqGA_ToolTip,
                                   text(tip), NqFLGA_UnitConverter, converter, NqFLGA_UnitType, NqIntToWord(unit),
                                   NqFLGA_UseScaleCanvas, NqIntToWord(1), NqTAG_END);
}

NqOBJ *check_box(NqOBJ *window, int label, int tip)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, window, NqGA_Text, text(label), NqGA_ToolTip,
                                   text(tip), NqTAG_END);
}

// Takes a reference of its own, so the picture outlives the button that shows it. The matching
// NqRM_UNREF is sent in delete_widgets, and each successful call here needs exactly one.
NqOBJ *icon(const IconRecord *record)
{
    // Width and height repeat the 24 by 24 of the XPM headers and must change together with them.
    NqOBJ *i = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, record, NqICONA_Width, NqIntToWord(24),
                                       NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
    if (i) NqSendMsgA(i, NqRM_REF, NULL);
    return i;
}

// A toggle keeps its pressed state, which lets refresh() mirror the interactor's Play and Record
// through NqGA_Selected.
NqOBJ *toggle(NqOBJ *window, int label, int tip, NqOBJ *picture)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, window, NqGA_Text, text(label), NqGA_ToolTip, text(tip),
                                   NqGA_Toggle, NqIntToWord(1), NqGA_Icon, picture, NqTAG_END);
}

// Needs d->window to be set. It stops at the first widget that cannot be made and returns false,
// with the earlier ones already stored in d; create() then hands d to delete_widgets, which clears
// up whatever exists.
bool make_widgets(GadData *d, NqOBJ *converter, NqOBJ *animator)
{
    NqOBJ *w = d->window;
    // Walks the addresses of the two members, so each separator is stored in d before its result
    // is tested and a failure on the second still leaves the first to be deleted.
    for (NqOBJ **s : {&d->gad_separator, &d->gad_separator2})
        if (!(*s = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, w, NqWGA_Orientation, NqIntToWord(0),
                                           NqTAG_END)))
            return false;
    // With accept disabled the && ends early and gad_action stays NULL without counting as a
    // failure. place(), map(), set_int() and the deletion all skip a null widget.
    if (!disable_accept && !(d->gad_action = (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, w, NqGA_Text,
                                                                     text(S_ACTION), NqGA_ToolTip, text(S_ACTION_TIP),
                                                                     NqMXILTGA_Labels, action_labels, NqTAG_END)))
        return false;
    if (!(d->gad_translate = float_field(w, S_TRANSLATE, S_TRANSLATE_TIP, 0, converter))) return false;
    if (!(d->gad_rotate = float_field(w, S_ROTATE, S_ROTATE_TIP, 1, converter))) return false;
    if (!(d->gad_height = float_field(w, S_HEIGHT, S_HEIGHT_TIP, 0, converter))) return false;
    if (!(d->gad_threshold = float_field(w, S_THRESHOLD, S_THRESHOLD_TIP, 4, converter))) return false;
    // Stored in d before the button is made, so that the reference is released even if the button
    // fails.
    d->icons[0] = icon(&record_icon);
    if (!(d->gad_record = toggle(w, S_RECORD, S_RECORD_TIP, d->icons[0]))) return false;
    // Disabled from the start: the number comes from the interactor through refresh() and is not
    // typed in.
    if (!(d->gad_keys = (NqOBJ *)NqObjectCreate(NqCLID_INTEGER, NqWGA_Parent, w, NqGA_Text, text(S_KEYS), NqGA_ToolTip,
                                                text(S_KEYS_TIP), NqGA_Disabled, NqIntToWord(1), NqTAG_END)))
        return false;
    // Also display only. It holds both the unit converter and the layer's animator, and these
    // links are cut again before it is deleted.
    if (!(d->gad_length =
              (NqOBJ *)NqObjectCreate(NqCLID_TIMEGADGET, NqWGA_Parent, w, NqGA_Text, text(S_LENGTH), NqGA_ToolTip,
                                      text(S_LENGTH_TIP), NqGA_Disabled, NqIntToWord(1), NqTIMEGA_UnitConverter,
                                      converter, NqTIMEGA_Animator, animator, NqTAG_END)))
        return false;
    d->icons[1] = icon(&play_icon);
    if (!(d->gad_play = toggle(w, S_PLAY, S_PLAY_TIP, d->icons[1]))) return false;
    // The && chain creates the boxes from left to right and ends at the first NULL, giving the
    // same early exit as the tests above.
    return (d->gad_gravity = check_box(w, S_GRAVITY, S_GRAVITY_TIP)) &&
           (d->gad_collision = check_box(w, S_COLLISION, S_COLLISION_TIP)) &&
           (d->gad_stabilizer = check_box(w, S_STABILIZER, S_STABILIZER_TIP)) &&
           (d->gad_ip = check_box(w, S_IP, S_IP_TIP)) &&
           (d->gad_autofocus = check_box(w, S_AUTOFOCUS, S_AUTOFOCUS_TIP)) &&
           (d->gad_animations = check_box(w, S_ANIMATIONS, S_ANIMATIONS_TIP));
}

// Called with NqWGM_MAPCHANGES after creation and NqWGM_UNMAPCHANGES before deletion. Both passes
// walk the same table, so each connection made is also removed. Once mapped, a change in a widget
// arrives at gad_dispatch as e.method and goes on to edited().
void map(GadData *d, NqOBJ *gadget, int message)
{
    for (const Edit &e : edits)
        if (NqOBJ *w = d->*e.field)
            NqSendMsg(w, message, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(e.method), NqTAG_END);
}

// Doing nothing for a null manager or slave lets lay_out pass optional widgets without testing
// them. A zero padx or flags turns its tag into NqTAG_IGNORE, so it is not sent as a value: with
// padx 5 and flags 0, the padding is set and the pack flags are left alone.
void place(NqOBJ *manager, int method, NqOBJ *slave, NqINT anchor, NqINT padx, NqINT flags)
{
    if (!manager || !slave) return;
    NqSendMsg(manager, method, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(anchor), padx ? NqPA_PadX : NqTAG_IGNORE,
              NqIntToWord(padx), flags ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(flags), NqTAG_END);
}

// Orientation 1, the default from create, anchors with NqPAAF_S; any other value uses
// NqPAAF_ALIGN.
NqINT anchor_for(NqINT orientation) { return orientation == 1 ? NqPAAF_S : NqPAAF_ALIGN; }

// The layout pass: at creation (NqGMM_INSERT, the row packers made and filled) or after a
// change of orientation (NqGMM_SETINSERTPARAMS).
void lay_out(GadData *d, NqOBJ *manager, int method)
{
    const NqINT anchor = anchor_for(d->orientation);
    place(manager, method, d->gad_action, anchor, 0, 0);
    // Each pair shares one row packer, and packer r belongs to row r. The manager places the
    // packers, not the widgets inside them.
    NqOBJ *const rows[6][2] = {{d->gad_translate, d->gad_rotate},     {d->gad_height, d->gad_threshold},
                               {d->gad_gravity, d->gad_collision},    {d->gad_stabilizer, d->gad_ip},
                               {d->gad_autofocus, d->gad_animations}, {d->gad_keys, d->gad_length}};
    for (int r = 0; r < 6; r++) {
        // Packers are made and filled just once. On a change of orientation the pairs stay where
        // they are and the existing packers get new parameters, since a second insertion would
        // create duplicates and lose the old pointers.
        if (method == NqGMM_INSERT) {
            d->packers[r] = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
            // Goes to the row's own packer, so the anchor is fixed here and does not follow the
            // gadget's orientation.
            for (NqOBJ *w : rows[r]) place(d->packers[r], NqGMM_INSERT, w, NqPAAF_ALIGN, 0, 0);
        }
        // The last row is preceded by the separator and the record and play buttons. The insertion
        // order is thus the action, five rows, separator, record, play, the keys and length row,
        // and the second separator.
        if (r == 5) {
            place(manager, method, d->gad_separator, anchor, 5, NqPAPF_FILLX | NqPAPF_FILLY);
            place(manager, method, d->gad_record, anchor, 0, 0);
            place(manager, method, d->gad_play, anchor, 0, 0);
        }
        place(manager, method, d->packers[r], anchor, 5, 0);
    }
    place(manager, method, d->gad_separator2, anchor, 5, NqPAPF_FILLX | NqPAPF_FILLY);
}

// Serves both a failed create and NqRM_DELETE, so it must cope with any mixture of made and
// missing widgets. It ends by clearing the pointers, which makes a second call harmless to objects
// already deleted.
void delete_widgets(GadData *d, NqOBJ *gadget)
{
    // The converter and the animator belong to others. They are detached first, so that the
    // widgets do not refer to them while being taken down.
    if (d->gad_length) NqSetAttrs(d->gad_length, NqTIMEGA_UnitConverter, NULL, NqTIMEGA_Animator, NULL, NqTAG_END);
    for (NqOBJ *w : {d->gad_translate, d->gad_rotate, d->gad_height})
        if (w) NqSetAttrs(w, NqFLGA_UnitConverter, NULL, NqTAG_END);
    // Must precede the deletions, as it sends a message to each mapped widget. It also keeps
    // changes during the teardown from coming back to the gadget as edits.
    map(d, gadget, NqWGM_UNMAPCHANGES);
    std::vector<NqOBJ *> all = widgets_of(d);
    all.push_back(d->gad_separator);
    all.push_back(d->gad_separator2);
    for (NqOBJ *w : all)
        if (w) NqObjectDelete(w);
    // The packers go after the widgets they held, and each pointer is cleared at once.
    for (NqOBJ *&p : d->packers)
        if (p) NqObjectDelete(p), p = NULL;
    // The buttons using the pictures are gone by now, so the gadget's own reference is the last
    // thing to give up.
    for (NqOBJ *&i : d->icons)
        if (i) NqSendMsgA(i, NqRM_UNREF, NULL), i = NULL;
    // Saved across the reset below, because these members describe the gadget's surroundings and
    // not its widgets.
    NqOBJ *window = d->window, *ia = d->interactor, *model = d->model, *prims = d->prims;
    const NqINT orientation = d->orientation;
    *d = GadData{};
    d->window = window, d->interactor = ia, d->model = model, d->prims = prims, d->orientation = orientation;
}

// Without a layer the answer is NULL, which create and follow pass straight on to the length field
// as "no animator".
NqOBJ *animator_of(NqOBJ *layer)
{
    NqOBJ *animator = NULL;
    if (layer) NqGetAttrs(layer, NqLAYA_Animator, &animator, NqTAG_END);
    return animator;
}

// The superclass part is built first because it supplies the manager that the layout needs.
// Widgets come next, then the mapping, then the layout. A failure along the way returns NULL with
// the half-built object deleted.
void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const NqINT show = disable_accept ? 0 : 1;
    // Puts the two button switches in front of the caller's tags; NqTAG_MORE chains the caller's
    // list on and so also ends this array.
    NqTAG first[] = {{NqIACONTROLGADA_ShowAccept, NqIntToWord(show)},
                     {NqIACONTROLGADA_ShowCancel, NqIntToWord(show)},
                     {NqTAG_MORE, tags}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, first, &gad_class);
    if (!o) return NULL;
    GadData *d = gdata(cl, o);
    // Set before the tags are read, as the value for a caller who names no orientation. The null
    // converter and layer below serve the same purpose.
    d->orientation = 1;
    NqOBJ *converter = NULL, *layer = NULL;
    // Each tag is followed by the address and size of its destination, so the size must match the
    // type of the variable it fills.
    NqTagGetS(tags, NqWGA_Parent, &d->window, sizeof d->window, NqWGA_Orientation, &d->orientation,
              sizeof d->orientation, NqIAGADA_UnitConverter, &converter, sizeof converter, NqIAGADA_CurrentLayer,
              &layer, sizeof layer, NqIAGADA_Interactor, &d->interactor, sizeof d->interactor, NqIAGADA_Prims,
              &d->prims, sizeof d->prims, NqWGA_Model, &d->model, sizeof d->model, NqTAG_END);
    // A missing manager is treated like a failed widget, since nothing could be laid out without
    // it.
    NqOBJ *manager = NqIaGadObject(o, NqIAGADA_Gmanager);
    if (!manager || !make_widgets(d, converter, animator_of(layer))) {
        // Nothing half made stays: the widgets made so far go with the gadget.
        delete_widgets(d, o);
        NqObjectDelete(o);
        return NULL;
    }
    // Waits until all widgets exist, because map() skips null members and would leave a later
    // widget unconnected.
    map(d, o, NqWGM_MAPCHANGES);
    lay_out(d, manager, NqGMM_INSERT);
    return o;
}

// The tags the superclass took, followed by the gadget's widgets.
void follow(NqOBJ *obj, GadData *d, NqTAG *tags)
{
    // Tags are applied in list order, so if one occurs twice the later value stands. The pointers
    // stored here are borrowed and no reference is taken.
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqIAGADA_CurrentLayer:
            // Of the widgets, the length field alone depends on the layer, through its animator.
            if (d->gad_length) NqSetAttrs(d->gad_length, NqTIMEGA_Animator, animator_of((NqOBJ *)t->value), NqTAG_END);
            break;
        case NqIAGADA_Interactor: d->interactor = (NqOBJ *)t->value; break;
        case NqIAGADA_Prims: d->prims = (NqOBJ *)t->value; break;
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        case NqIAGADA_UnitConverter:
            for (NqOBJ *w : {d->gad_translate, d->gad_rotate, d->gad_height})
                if (w) NqSetAttrs(w, NqFLGA_UnitConverter, t->value, NqTAG_END);
            break;
        case NqWGA_Orientation:
            // An unchanged orientation costs no layout pass. The new value is stored first because
            // lay_out reads it from d.
            if (NqWordToInt(t->value) != d->orientation) {
                d->orientation = NqWordToInt(t->value);
                lay_out(d, NqIaGadObject(obj, NqIAGADA_Gmanager), NqGMM_SETINSERTPARAMS);
            }
            break;
        case NqWGA_Parent:
            // Moves the widgets only when the window really differs, and d->window then remembers
            // the new one for the next comparison.
            if ((NqOBJ *)t->value != d->window) {
                d->window = (NqOBJ *)t->value;
                for (NqOBJ *w : widgets_of(d))
                    if (w) NqSetAttrs(w, NqWGA_Parent, t->value, NqTAG_END);
            }
            break;
        default: break;
        }
    }
}

// Starts from 0, so an attribute the interactor does not answer reads as off or zero. The
// interactor must not be NULL; refresh() checks that beforehand.
NqINT int_of(NqOBJ *ia, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(ia, tag, &v, NqTAG_END);
    return v;
}

void set_int(NqOBJ *w, NqINT tag, NqINT value)
{
    if (w) NqSetAttrs(w, tag, NqIntToWord(value), NqTAG_END);
}

// A float travels by address in both directions, whereas set_int packs its value into the tag word
// itself.
void set_float(NqOBJ *w, NqOBJ *ia, NqINT tag)
{
    NqFLOAT f = 0;
    NqGetAttrs(ia, tag, &f, NqTAG_END);
    if (w) NqSetAttrs(w, NqFLGA_Float, &f, NqTAG_END);
}

// The widgets show the interactor's state for a change of `tag` (0: everything).
void refresh(GadData *d, NqINT tag)
{
    // Without an interactor there is no state to show, and the widgets keep what they last
    // displayed.
    NqOBJ *ia = d->interactor;
    if (!ia) return;
    // Tag 0 matches each test, so a full refresh runs through the same branches as a single
    // change.
    auto wants = [tag](NqINT a) { return tag == 0 || tag == a; };
    if (wants(NqIANAVIGA_RotationSpeed)) set_float(d->gad_rotate, ia, NqIANAVIGA_RotationSpeed);
    if (wants(NqIANAVIGA_TranslationSpeed)) set_float(d->gad_translate, ia, NqIANAVIGA_TranslationSpeed);
    if (wants(NqIANAVIGA_ObserverHeight)) set_float(d->gad_height, ia, NqIANAVIGA_ObserverHeight);
    if (wants(NqIANAVIGA_RecordThreshold)) set_float(d->gad_threshold, ia, NqIANAVIGA_RecordThreshold);
    // While the walk-through plays, the settings listed here and the record button are greyed;
    // auto focus and animations are not in the list and stay usable. The play button itself
    // remains active so that playing can be stopped.
    if (wants(NqIANAVIGA_Play)) {
        const NqINT play = int_of(ia, NqIANAVIGA_Play);
        set_int(d->gad_play, NqGA_Selected, play);
        for (NqOBJ *w : {d->gad_record, d->gad_rotate, d->gad_translate, d->gad_height, d->gad_threshold,
                         d->gad_gravity, d->gad_stabilizer, d->gad_ip, d->gad_action, d->gad_collision})
            set_int(w, NqGA_Disabled, play);
    }
    // The counterpart of the play branch: recording greys the play button, so the two cannot both
    // be started from here.
    if (wants(NqIANAVIGA_Record)) {
        const NqINT record = int_of(ia, NqIANAVIGA_Record);
        set_int(d->gad_record, NqGA_Selected, record);
        set_int(d->gad_play, NqGA_Disabled, record);
    }
    // The length is refreshed along with the key count. A change reported for NqIANAVIGA_Seconds
    // alone does not reach this branch.
    if (wants(NqIANAVIGA_NumKeys)) {
        set_int(d->gad_keys, NqGIA_Number, int_of(ia, NqIANAVIGA_NumKeys));
        NqFLOAT seconds = 0;
        NqGetAttrs(ia, NqIANAVIGA_Seconds, &seconds, NqTAG_END);
        if (d->gad_length) NqSetAttrs(d->gad_length, NqTIMEGA_Seconds, &seconds, NqTAG_END);
    }
    // Built anew on each call because the widget pointers differ between gadgets. Collision is
    // left out, as its box depends on two attributes.
    const struct {
        NqINT attr;
        NqOBJ *box;
    } boxes[] = {{NqIANAVIGA_Gravity, d->gad_gravity},
                 {NqIANAVIGA_Stabilizer, d->gad_stabilizer},
                 {NqIANAVIGA_ManageIP, d->gad_ip},
                 {NqIANAVIGA_AutoFocus, d->gad_autofocus},
                 {NqIANAVIGA_Animations, d->gad_animations}};
    for (const auto &b : boxes)
        if (wants(b.attr)) set_int(b.box, NqGCBA_Checked, int_of(ia, b.attr));
    if (wants(NqIANAVIGA_Collision) || tag == NqIANAVIGA_CollisionEnabled) {
        // Greyed while the painter's hit geometry is not ready.
        const NqINT enabled = int_of(ia, NqIANAVIGA_CollisionEnabled);
        // The box shows collision as effective, not merely as requested: with Collision 1 and
        // CollisionEnabled 0 it is unchecked and greyed, and it is ticked again once the enabled
        // state is reported as 1.
        set_int(d->gad_collision, NqGCBA_Checked, int_of(ia, NqIANAVIGA_Collision) && enabled);
        set_int(d->gad_collision, NqGA_Disabled, !enabled);
    }
    // The attribute's value is used directly as the index of the label in action_labels.
    if (wants(NqIANAVIGA_Action)) set_int(d->gad_action, NqMXGA_Active, int_of(ia, NqIANAVIGA_Action));
}

// Lists the tags for which refresh() has a branch, and 0 for a full update. A new branch there
// needs its tag here too; any tag not listed is left for the superclass to judge.
bool needs_update(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqIANAVIGA_Play:
    case NqIANAVIGA_RecordThreshold:
    case NqIANAVIGA_Gravity:
    case NqIANAVIGA_Collision:
    case NqIANAVIGA_CollisionEnabled:
    case NqIANAVIGA_Stabilizer:
    case NqIANAVIGA_ManageIP:
    case NqIANAVIGA_AutoFocus:
    case NqIANAVIGA_Animations:
    case NqIANAVIGA_Action:
    case NqIANAVIGA_NumKeys:
    case NqIANAVIGA_Record:
    case NqIANAVIGA_ObserverHeight:
    case NqIANAVIGA_RotationSpeed:
    case NqIANAVIGA_TranslationSpeed: return true;
    default: return false;
    }
}

// Carries one edit through the guard's void pointer to record(). It lives on the stack of
// edited(), so it is valid just for the duration of that call. The number member decides how value
// is read: as a pointer to an NqFLOATGVAL, or as an integer held in the pointer itself.
struct Pending {
    NqAPP *app;
    NqOBJ *ia;
    NqINT attribute;
    bool number;
    const void *value;
};

// One recorded SET on the running interactor.
int record(void *context)
{
    const Pending *p = (const Pending *)context;
    // Without a macro object nothing is sent and 0 is returned, so the interactor stays unchanged.
    NqOBJ *macros = NqAppMacros(p->app);
    if (!macros) return 0;
    // Declared at this level because param may point to it until the message below has been sent.
    NqFLOAT absolute = 0;
    void *param = NULL;
    if (p->number) {
        const NqFLOATGVAL *v = (const NqFLOATGVAL *)p->value;
        absolute = v->f;
        // A relative edit is turned into an absolute value before recording: with a current speed
        // of 2.0 and a step of 0.5, the recorded SET says 2.5. Replaying it gives 2.5 whatever the
        // speed is by then.
        if (v->relative) {
            NqFLOAT now = 0;
            NqGetAttrs(p->ia, p->attribute, &now, NqTAG_END);
            absolute += now;
        }
        param = &absolute;
    } else {
        // A switch as a boolean; the action as the choice it is (0 camera, 1 animate selected).
        const NqINT v = NqWordToInt((void *)p->value);
        // Any non-zero switch value is recorded as 1, while the action keeps its number because
        // that selects a label.
        param = NqIntToWord(p->attribute == NqIANAVIGA_Action ? v : v != 0);
    }
    // The message runs on the current interactor object but is recorded under a name, so a replay
    // is not tied to this particular object. The type must agree with param: an address for a
    // float, the word itself for an integer.
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, p->ia, NqMCT_ExecMth,
              NqIntToWord(NqRM_SET), NqMCT_ExecTag, NqIntToWord(p->attribute), NqMCT_ExecParam, param, NqMCT_ExecType,
              NqIntToWord(p->number ? NqMCTP_FLOAT : NqMCTP_INT), NqTAG_END);
    return 1;
}

// A widget changed: through the write guard, a change it carries is one recorded SET. A press,
// a loss of focus without typing and a release that ends a drag write nothing.
void *edited(GadData *d, NqOBJ *gadget, const Edit *e, NqINT event, void *value)
{
    // With no interactor there is nothing to write to, and 0 tells the caller that the edit was
    // not taken.
    if (!d->interactor) return NqIntToWord(0);
    // Keeps the gadget held until this function returns, since the recorded SET runs other code
    // while the gadget is still in use.
    NqHeld held(gadget);
    Pending p = {gad_reg.app, d->interactor, e->attribute, e->number, value};
    // Must follow the same flag that record() uses, because the kind tells the guard what value
    // points to.
    const int kind = e->number ? NqWGK_FLOAT : NqWGK_CHOICE;
    NqWriteGuardEvent(NULL, NULL, event, kind, value, record, &p);
    // Says that the method was handled, whether or not the guard found a change to write.
    return NqIntToWord(1);
}

// The order of the tests matters. Creation and copying come first, then attributes, then messages
// to the class object, recognised by cl being equal to obj. Just the instance messages that remain
// may use gdata().
void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // A copy's strip shows none of the original's widgets.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gad_class);
        // The copied data would otherwise point to the original's widgets, and deleting the copy
        // would delete them a second time.
        if (c) *gdata(cl, c) = GadData{};
        return c;
    }
    // NqIaGadSet does the general part of the SET and is given follow() as a callback, to bring
    // the widgets in line with the tags.
    if (method == NqRM_SET && (NqOBJ *)cl != obj)
        return NqIaGadSet(cl, obj, p1, p2, p3, &gad_class, [&](NqTAG *tags) { follow(obj, gdata(cl, obj), tags); });
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            // The sheet is taken off the list before the class and its texts go, as its rows refer
            // to them.
            fieldref::delist(&sheet);
            NqClassRegFree(&gad_reg);
            disable_accept = 0;
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // From here on obj is an instance, so its data can be fetched.
    GadData *d = gdata(cl, obj);
    switch (method) {
    // The widgets must go first: after the superclass has handled the deletion, d can no longer be
    // used.
    case NqRM_DELETE: delete_widgets(d, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The separators are realized explicitly, with the same arguments, before the superclass
    // realizes the rest.
    case NqWGM_REALIZE:
        for (NqOBJ *s : {d->gad_separator, d->gad_separator2})
            if (s) NqSendMsgA3(s, NqWGM_REALIZE, p1, p2, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // For this message and the next, p3 carries the number of the changed attribute as a word, not
    // a pointer to tags.
    case NqIAGADM_DOUPDATE: refresh(d, NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        // Methods from the edits table arrive here from the mapped widgets, with the event in p1
        // and the new value in p3.
        if (const Edit *e = edit_of(method)) return edited(d, obj, e, NqWordToInt(p1), p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// Returns 1 on success and 0 if a needed class is missing or cannot be registered. It may be
// called repeatedly; later calls end at the gad_reg.cl test.
int NqRegisterVcIaNavigGadgetClass(NqAPP *app)
{
    // Names the superclass first and then this class. The data size and the text count are taken
    // from GadData and S_COUNT, so both follow changes to those definitions.
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   NqCLID_IANAVIGGADGET,
                                   gad_dispatch,
                                   (int)sizeof(GadData),
                                   "nqvcianaviggad",
                                   "nqviewctrl",
                                   texts,
                                   S_COUNT,
                                   NULL,
                                   NULL};
    if (gad_reg.cl) return 1;
    // The widgets it is made of are the host's.
    for (NqCLID widget : {NqCLID_CYCLE, NqCLID_INTEGER, NqCLID_CHECKBOX, NqCLID_FLOATGADGET})
        if (!NqClassFind(widget)) return 0;
    // The chain stops at the first failure. The control gadget class has to be registered before
    // this one, which derives from it.
    if (!NqRegisterButtonClass(app) || !NqRegisterTimeGadgetClass(app) || !NqRegisterInteractorGadgetClass(app) ||
        !NqRegisterIaControlGadgetClass(app) || !NqClassRegister(app, &def, &gad_reg))
        return 0;
    // For now these are string numbers dressed as pointers and must not be read as text; the call
    // below replaces the first two.
    action_labels[0] = (char *)(intptr_t)S_CREATECAMERA;
    action_labels[1] = (char *)(intptr_t)S_TRANSFORM;
    action_labels[2] = NULL;
    // Has to wait for NqClassRegister, which fills gad_reg.texts. The count of 2 leaves the
    // closing NULL untouched.
    NqLocaleStringArray(action_labels, gad_reg.texts, 2);
    // Comes last, so that the sheet is enlisted with its labels already resolved.
    fieldref::enlist(&sheet);
    return 1;
}
