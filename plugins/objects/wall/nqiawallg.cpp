// The wall interactor's control-bar strip 2569 ("nqiawallg"): the wall type, the closing mode,
// auto texture, snap start, snap end and the thickness. Each change goes to the interactor as a
// SET through the macro object (so that it is recorded); the interactor's change notices
// refresh the controls.
#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqgad/nqmxsuper.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqiashared.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrcheck.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/wall/nqiawall.h"
#include "primgad/fieldplain.h"

namespace {

// The values are row numbers in texts[] and are passed to NqClassRegText() and fill_labels(). An
// entry added here needs its row at the same position there, or every text after it shifts by one.
// E_COUNT stays last because it sizes the table and is given to the class registration.
enum Entry {
    E_CLOSING,
    E_CLOSING_TIP,
    E_AUTOCLOSED,
    E_OPEN,
    E_CLOSED,
    E_TEXTURE,
    E_TEXTURE_TIP,
    E_TYPE,
    E_TYPE_TIP,
    E_RECTANGLE,
    E_POLYLINE,
    E_RECTANGLE_TIP,
    E_POLYLINE_TIP,
    E_SNAPSTART,
    E_SNAPSTART_TIP,
    E_SNAPEND,
    E_SNAPEND_TIP,
    E_THICKNESS,
    E_THICKNESS_TIP,
    E_COUNT
};

NqLOCALE texts[E_COUNT] = {
    {(char *)"Closing", (char *)"Closing", 0},
    {(char *)"ClosingTip", (char *)"Defines how to close a wall loop", 0},
    {(char *)"AutoClosed", (char *)"Automatic", 0},
    {(char *)"Open", (char *)"Open", 0},
    {(char *)"Closed", (char *)"Closed", 0},
    {(char *)"AutoTexture", (char *)"Auto Texture", 0},
    {(char *)"AutoTextureTip", (char *)"Creates and assigns a texture map to the wall", 0},
    {(char *)"Type", (char *)"Type", 0},
    {(char *)"TypeTip", (char *)"TypeTip", 0},
    {(char *)"Rectangle", (char *)"Rectangle", 0},
    {(char *)"Polyline", (char *)"Polyline", 0},
    {(char *)"RectangleTip", (char *)"Rectangular wall", 0},
    {(char *)"PolylineTip", (char *)"Wall with arbitrary number of corners", 0},
    {(char *)"SnapStart", (char *)"Snap Start", 0},
    {(char *)"SnapStartTip", (char *)"Snaps wall start to the closest other wall", 0},
    {(char *)"SnapEnd", (char *)"Snap End", 0},
    {(char *)"SnapEndTip", (char *)"Snaps wall end to the closest other wall", 0},
    {(char *)"Thickness", (char *)"Wall Thickness", 0},
    {(char *)"ThicknessTip", (char *)"Thickness of the currently drawn wall segments", 0},
};

const char HELP_URL[] = "tools/building/BuildingTool";

// XPM data: 24 by 24 pixels, three colours, one character per pixel. The size matches the icon
// width and height that make_controls() gives to the type gadget.
const char *const rect_xpm[] = {
    "24 24 3 1",
    "# c black",
    ". c none",
    "+ c white",
    "........................",
    "........................",
    "........................",
    "........................",
    "...##################...",
    "...#++++++++++++++++#...",
    "...#+##############+#...",
    "...#+#............#+#...",
    "...#+#............#+#...",
    "...#+#............#+#...",
    "...#+#............#+#...",
    "...#+#............#+#...",
    "...#+#............#+#...",
    "...#+#............#+#...",
    "...#+#............#+#...",
    "...#+#............#+#...",
    "...#+#............#+#...",
    "...#+##############+#...",
    "...#++++++++++++++++#...",
    "...##################...",
    "........................",
    "........................",
    "........................",
    "........................",
};
const char *const poly_xpm[] = {
    "24 24 3 1",
    "# c black",
    ". c none",
    "+ c white",
    "........................",
    "........................",
    "..####..................",
    "..#++#..................",
    "..#++#..................",
    "..#++#..................",
    "..#++#######............",
    "..#+++++++++#...........",
    "..##########+#..........",
    "...........#+#..........",
    "...........#+#..........",
    "...........#+#######....",
    "...........#++++++++#...",
    "...........#########+#..",
    "...................#+#..",
    "...................#+#..",
    "...................#+#..",
    "...................#+#..",
    "...................#+#..",
    "...................#+#..",
    "...................###..",
    "........................",
    "........................",
    "........................",
};
// Each icon pairs a name with the XPM picture to go with it.
const void *const rect_icon[] = {"nqwall1/wtrect", rect_xpm};
const void *const poly_icon[] = {"nqwall1/wtpoly", poly_xpm};
// Rectangle first, then polyline, the same order as type_labels and type_tips. The type gadget
// gets all three lists, and refresh() passes the interactor's type value to it unchanged as the
// active index, so reordering one list alone would mislabel the choices.
const void *const type_icons[] = {rect_icon, poly_icon, NULL};

// Shared by the whole class: a set cl marks the class as registered, and the control texts are
// looked up through it.
NqCLASSREG gad_reg;

// The label lists, NULL-ended, filled from the catalogue at each registration.
char *type_labels[3], *type_tips[3], *closing_labels[4];

// Works in place in two steps: the array first holds entry numbers cast to pointers, then
// NqLocaleStringArray() turns them into strings. For {E_RECTANGLE, E_POLYLINE} it holds 9, 10,
// NULL before the lookup. The array needs one slot more than there are entries, hence
// type_labels[3] for two and closing_labels[4] for three.
void fill_labels(char **labels, std::initializer_list<int> entries)
{
    int n = 0;
    for (int e : entries) labels[n++] = (char *)NqIntToWord(e);
    labels[n] = NULL;
    // The registration's texts are preferred; the built-in table serves when there are none. Both
    // are indexed by Entry.
    NqLocaleStringArray(labels, gad_reg.texts ? gad_reg.texts : texts, n);
}

// What the controls show: the wall interactor's settings, as its record describes them.
using fieldref::Kind;
// Only the addresses of the label arrays are stored here, so it does not matter that they are
// still empty until registration fills them. The order counts: make_controls() reads the thickness
// unit from fields[4], so a row inserted before Thickness means changing that index too.
const fieldref::Plain fields[] = {
    {fieldref::ref(Kind::CYCLE, NqIAWALLA_Closed, E_CLOSING, E_CLOSING_TIP, NqIAWALLGM_CLOSED), closing_labels, -1},
    {fieldref::ref(Kind::CHECK, NqIAWALLA_AutoTexture, E_TEXTURE, E_TEXTURE_TIP, NqIAWALLGM_AUTOTEXTURE), nullptr, -1},
    {fieldref::ref(Kind::CHECK, NqIAWALLA_SnapStart, E_SNAPSTART, E_SNAPSTART_TIP, NqIAWALLGM_SNAPSTART), nullptr, -1},
    {fieldref::ref(Kind::CHECK, NqIAWALLA_SnapEnd, E_SNAPEND, E_SNAPEND_TIP, NqIAWALLGM_SNAPEND), nullptr, -1},
    {fieldref::ref(Kind::FLOAT, NqIAWALLA_Thickness, E_THICKNESS, E_THICKNESS_TIP, NqIAWALLGM_THICKNESS), nullptr,
     NqUNIU_DISTANCE},
    {fieldref::ref(Kind::RADIO, NqIAWALLA_Type, E_TYPE, E_TYPE_TIP, NqIAWALLGM_TYPE), type_labels, -1},
};
// The 6 is the number of rows in fields[] and has to change with it. The sheet is enlisted at
// registration and delisted when the class is freed.
fieldref::Sheet sheet = {NqCLID_IAWALLGADGET, NqCLID_IAWALL, 6, fieldref::shown_plain, fields};

const NqINT HORIZONTAL = 1;
// Used both for the first insertion and for a later change of orientation, so a strip created in
// one orientation and a strip turned to it get the same anchor.
NqINT anchor_for(NqINT orientation) { return orientation == HORIZONTAL ? 5 : 9; }

// The controls; the interactor, the layers and the parent are the base's and the widget's.
struct IaWallGadData {
    // A null pointer means that the control does not exist. Mapping, realizing and deleting test
    // for it, which lets them run on an empty or half-made strip.
    NqOBJ *gad_closed, *gad_texture, *gad_snapstart, *gad_snapend, *gad_thickness, *gad_type;
    // Holds gad_type and takes its place in the manager, so the lists of slaves name the packer
    // and not the type gadget.
    NqOBJ *type_packer;
};

IaWallGadData *gdata(NqCLASS *cl, NqOBJ *obj) { return (IaWallGadData *)NqCL_IADDR(cl, obj); }

// Just the end entry: the class declares no attributes of its own.
const NqTAGNAME gad_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS gad_class = {gad_attrs, nullptr, "WallGadget", nullptr, nullptr, nullptr};

// The controls in the order they are refreshed, realized and re-parented, with the change
// method each is mapped to.
struct Control {
    NqOBJ *IaWallGadData::*field;
    int method;
};
// Mapping, deleting and realizing loop over this table, so a new control needs only a row here for
// those. The slave lists in gad_create() and follow(), the parent list in follow() and the
// branches in refresh() are kept separately and need it as well.
const Control controls[] = {
    {&IaWallGadData::gad_closed, NqIAWALLGM_CLOSED},       {&IaWallGadData::gad_texture, NqIAWALLGM_AUTOTEXTURE},
    {&IaWallGadData::gad_snapstart, NqIAWALLGM_SNAPSTART}, {&IaWallGadData::gad_snapend, NqIAWALLGM_SNAPEND},
    {&IaWallGadData::gad_thickness, NqIAWALLGM_THICKNESS}, {&IaWallGadData::gad_type, NqIAWALLGM_TYPE},
};

// What each change method sets on the interactor.
NqINT attribute_of(int method)
{
    switch (method) {
    case NqIAWALLGM_CLOSED: return NqIAWALLA_Closed;
    case NqIAWALLGM_TYPE: return NqIAWALLA_Type;
    case NqIAWALLGM_AUTOTEXTURE: return NqIAWALLA_AutoTexture;
    case NqIAWALLGM_SNAPSTART: return NqIAWALLA_SnapStart;
    case NqIAWALLGM_SNAPEND: return NqIAWALLA_SnapEnd;
    case NqIAWALLGM_THICKNESS: return NqIAWALLA_Thickness;
    // Zero doubles as "not a change method": gad_dispatch() tests for it and sends such methods to
    // the superclass.
    default: return 0;
    }
}

NqOBJ *make_checkbox(NqOBJ *window, int text, int tip)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, window, NqGA_Text, NqClassRegText(&gad_reg, text),
                                   NqGA_ToolTip, NqClassRegText(&gad_reg, tip), NqWGA_HelpURL, HELP_URL, NqTAG_END);
}

// Makes the controls; false when one of them (or the type packer) could not be made.
bool make_controls(IaWallGadData *d, NqOBJ *window)
{
    // Creation stops at the first failure and leaves what was made in d. The caller then has to
    // run delete_controls(), which skips the pointers that are still null.
    d->type_packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqTAG_END);
    if (!d->type_packer) return false;
    // The label, tip and icon arrays have static storage, so they outlive the gadget that is given
    // their addresses.
    d->gad_type = (NqOBJ *)NqObjectCreate(
        NqCLID_MXSUPERGADGET, NqWGA_Parent, window, NqGA_Text, NqClassRegText(&gad_reg, E_TYPE), NqGA_ToolTip,
        NqClassRegText(&gad_reg, E_TYPE_TIP), NqWGA_HelpURL, HELP_URL, NqMXA_RadioStyle, NqIntToWord(1),
        NqMXILTGA_Labels, type_labels, NqMXILTGA_ToolTips, type_tips, NqMXILTGA_Icons, type_icons, NqMXILTGA_IconWidth,
        NqIntToWord(24), NqMXILTGA_IconHeight, NqIntToWord(24), NqMXILTGA_IconDepth, NqIntToWord(8),
        NqMXSPA_GadgetClass, NqIntToWord(NqCLID_EASYMX), NqTAG_END);
    if (!d->gad_type) return false;
    d->gad_closed = (NqOBJ *)NqObjectCreate(
        NqCLID_CYCLE, NqWGA_Parent, window, NqGA_Text, NqClassRegText(&gad_reg, E_CLOSING), NqGA_ToolTip,
        NqClassRegText(&gad_reg, E_CLOSING_TIP), NqWGA_HelpURL, HELP_URL, NqMXILTGA_Labels, closing_labels, NqTAG_END);
    if (!d->gad_closed) return false;
    if (!(d->gad_texture = make_checkbox(window, E_TEXTURE, E_TEXTURE_TIP))) return false;
    if (!(d->gad_snapstart = make_checkbox(window, E_SNAPSTART, E_SNAPSTART_TIP))) return false;
    if (!(d->gad_snapend = make_checkbox(window, E_SNAPEND, E_SNAPEND_TIP))) return false;
    // The unit comes from the Thickness row of fields[], so the control and the sheet agree on
    // NqUNIU_DISTANCE.
    d->gad_thickness = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text,
                                               NqClassRegText(&gad_reg, E_THICKNESS), NqGA_ToolTip,
                                               NqClassRegText(&gad_reg, E_THICKNESS_TIP), NqWGA_HelpURL, HELP_URL,
                                               NqFLGA_UnitType, NqIntToWord(fields[4].unit), NqTAG_END);
    return d->gad_thickness != NULL;
}

// Serves for both NqWGM_MAPCHANGES and NqWGM_UNMAPCHANGES, so a control is unmapped with exactly
// the arguments it was mapped with. Once mapped, a control's change reaches the strip as the
// method in its row, which gad_dispatch() hands to control_changed().
void map_controls(IaWallGadData *d, NqOBJ *gadget, int message)
{
    for (const Control &c : controls)
        if (NqOBJ *w = d->*c.field)
            NqSendMsg(w, message, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(c.method), NqTAG_END);
}

// The controls and the type packer go; the window and the manager let go of them.
void delete_controls(IaWallGadData *d, NqOBJ *gadget)
{
    // The converter comes from outside the strip, through gad_create() or follow(), so the field
    // is detached from it while the field still exists.
    if (d->gad_thickness) NqSetAttrs(d->gad_thickness, NqFLGA_UnitConverter, NULL, NqTAG_END);
    // Has to come before the loop below, which clears the pointers that map_controls() goes by.
    map_controls(d, gadget, NqWGM_UNMAPCHANGES);
    for (const Control &c : controls) {
        if (NqOBJ *w = d->*c.field) NqObjectDelete(w);
        // Clearing the pointer makes a second call harmless. That happens when gad_create() fails:
        // it calls this function, then NqObjectDelete(), whose NqRM_DELETE comes here again.
        d->*c.field = NULL;
    }
    // Deleted after the loop, so the type gadget it holds is already gone.
    if (d->type_packer) NqObjectDelete(d->type_packer);
    d->type_packer = NULL;
}

// The controls take the anchor of a new orientation, the thickness field a new unit converter,
// and they follow the strip to a new parent.
void follow(NqOBJ *obj, IaWallGadData *d, NqTAG *tags)
{
    if (NqTAG *t = NqTagFind(NqWGA_Orientation, tags)) {
        NqOBJ *manager = NqIaGadObject(obj, NqIAGADA_Gmanager);
        // The same slaves in the same order as in gad_create(); keep the two lists alike.
        NqOBJ *const slaves[] = {d->type_packer,   d->gad_closed,  d->gad_texture,
                                 d->gad_snapstart, d->gad_snapend, d->gad_thickness};
        // Without a packer the strip was created without a parent window or is a copy, so there is
        // nothing to re-anchor.
        if (manager && d->type_packer)
            NqInsertWithParams(manager, NqGMM_SETINSERTPARAMS, anchor_for((NqINT)NqWordToInt(t->value)), slaves,
                               (int)(sizeof slaves / sizeof *slaves));
    }
    NqIaGadFollow(tags, NqIAGADA_UnitConverter, NqFLGA_UnitConverter, {d->gad_thickness});
    // The type gadget is listed although the manager sees only its packer: it was created with a
    // parent window of its own, while the packer was created without one.
    NqIaGadFollow(tags, NqWGA_Parent, NqWGA_Parent,
                  {d->gad_closed, d->gad_texture, d->gad_snapstart, d->gad_snapend, d->gad_thickness, d->gad_type});
}

// The superclass creates the object first, then the controls are made, mapped to the strip and
// inserted into the manager. The answer is NULL when the manager or a control is lacking, but a
// strip with no parent window is a valid, empty one.
NqOBJ *gad_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gad_class);
    if (!o) return NULL;
    IaWallGadData *d = gdata(cl, o);
    NqOBJ *window = NULL;
    // Stands when the tags name no orientation.
    NqINT orientation = HORIZONTAL;
    NqTagGetS((NqTAG *)p3, NqWGA_Parent, &window, sizeof window, NqWGA_Orientation, &orientation, sizeof orientation,
              NqTAG_END);
    if (!window) return o; // nowhere to show controls: the strip stays empty
    NqOBJ *manager = NqIaGadObject(o, NqIAGADA_Gmanager);
    // The manager is tested first, so no controls are made when there is nowhere to insert them.
    if (!manager || !make_controls(d, window)) {
        // Nothing half made stays: the controls made so far go with the gadget.
        delete_controls(d, o);
        NqObjectDelete(o);
        return NULL;
    }
    // Mapped only now that all the controls exist, since map_controls() silently skips a missing
    // one.
    map_controls(d, o, NqWGM_MAPCHANGES);
    NqOBJ *const type[] = {d->gad_type};
    NqInsertWithParams(d->type_packer, NqGMM_INSERT, 9, type, 1);
    NqOBJ *const slaves[] = {d->type_packer,   d->gad_closed,  d->gad_texture,
                             d->gad_snapstart, d->gad_snapend, d->gad_thickness};
    NqInsertWithParams(manager, NqGMM_INSERT, anchor_for(orientation), slaves, (int)(sizeof slaves / sizeof *slaves));
    if (NqOBJ *converter = NqIaGadObject(o, NqIAGADA_UnitConverter))
        NqSetAttrs(d->gad_thickness, NqFLGA_UnitConverter, converter, NqTAG_END);
    return o;
}

// Starts from 0, so an attribute that the interactor leaves unanswered reads as 0.
NqINT int_of(NqOBJ *ia, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(ia, tag, &v, NqTAG_END);
    return v;
}

void set_int(NqOBJ *w, NqINT tag, NqINT value) { NqSetAttrs(w, tag, NqIntToWord(value), NqTAG_END); }

// Shows the interactor's state for a change of `tag` (0: everything).
void refresh(NqOBJ *obj, IaWallGadData *d, NqINT tag)
{
    NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
    // Testing gad_type is enough for all the controls: gad_create() either makes the full set or
    // deletes what it made. The calls below therefore use the other pointers without a check.
    if (!ia || !d->gad_type || !NqIaGadObject(obj, NqIAGADA_CurrentLayer)) return;
    auto wants = [tag](NqINT attribute) { return tag == 0 || tag == attribute; };
    if (wants(NqIAWALLA_Type)) {
        const NqINT type = int_of(ia, NqIAWALLA_Type);
        set_int(d->gad_type, NqMXGA_Active, type);
        // A rectangle leaves no choice of closing mode, so that control is greyed out; its value
        // is still refreshed by its own branch.
        set_int(d->gad_closed, NqGA_Disabled, type == NqIAWALLTYPE_RECTANGLE);
    }
    if (wants(NqIAWALLA_Closed)) set_int(d->gad_closed, NqMXGA_Active, int_of(ia, NqIAWALLA_Closed));
    if (wants(NqIAWALLA_AutoTexture)) set_int(d->gad_texture, NqGCBA_Checked, int_of(ia, NqIAWALLA_AutoTexture));
    if (wants(NqIAWALLA_SnapStart)) set_int(d->gad_snapstart, NqGCBA_Checked, int_of(ia, NqIAWALLA_SnapStart));
    if (wants(NqIAWALLA_SnapEnd)) set_int(d->gad_snapend, NqGCBA_Checked, int_of(ia, NqIAWALLA_SnapEnd));
    // Sub-wall mode brings its own thickness.
    if (wants(NqIAWALLA_Thickness) || tag == NqIAWALLA_CreateSubWall) {
        // Floats travel by address, both out of the interactor and into the field, unlike the
        // integers that set_int() packs into the tag value.
        NqFLOAT thickness = 0;
        NqGetAttrs(ia, NqIAWALLA_Thickness, &thickness, NqTAG_END);
        NqSetAttrs(d->gad_thickness, NqFLGA_Float, &thickness, NqTAG_END);
    }
    if (wants(NqIAWALLA_CreateSubWall)) {
        // Snapping is for sub-walls only, auto texture for new buildings only.
        const NqINT subwall = int_of(ia, NqIAWALLA_CreateSubWall);
        // With a sub-wall (1) auto texture is disabled and both snap boxes are enabled; with 0 it
        // is the other way round.
        set_int(d->gad_texture, NqGA_Disabled, subwall != 0);
        set_int(d->gad_snapstart, NqGA_Disabled, subwall == 0);
        set_int(d->gad_snapend, NqGA_Disabled, subwall == 0);
    }
}

// Decides which changes are answered with a plain yes; for other tags the superclass decides. An
// attribute newly shown by refresh() needs a case here too.
bool needs_update(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqOLAYM_SELECTOBJ:
    case NqIAWALLA_Closed:
    case NqIAWALLA_Type:
    case NqIAWALLA_AutoTexture:
    case NqIAWALLA_SnapStart:
    case NqIAWALLA_SnapEnd:
    case NqIAWALLA_Thickness:
    case NqIAWALLA_CreateSubWall: return true;
    default: return false;
    }
}

// A control changed: its value goes to the interactor as a recorded SET. A press or a change
// of focus carries no pick. The thickness field's relative records (a drag) move the
// interactor's thickness by their step; one of no step changes nothing.
void *control_changed(NqOBJ *gadget, int method, NqINT event, void *value)
{
    NqOBJ *ia = NqIaGadObject(gadget, NqIAGADA_Interactor);
    // Without an interactor there is nothing to set. The answer is the gadget on every path,
    // whether or not anything was recorded.
    if (!ia || event == NqOGM_GADGETDOWN || event == NqOGM_ACTIVE || event == NqOGM_INACTIVE) return gadget;
    const NqINT tag = attribute_of(method);
    if (method != NqIAWALLGM_THICKNESS) {
        // The pick goes on just as it arrived, as an integer; only the thickness comes as a
        // pointer to a structure.
        nqwallia::record_set(ia, tag, value, NqMCTP_INT);
        return gadget;
    }
    const NqFLOATGVAL *v = (const NqFLOATGVAL *)value;
    if (!v || (v->relative && v->f == 0)) return gadget;
    // Starts as the field's own value, which is final for an absolute record; a relative one
    // replaces it below.
    NqFLOATGVAL absolute = {v->f, 0};
    if (v->relative) {
        // With a current thickness of 20 and a step of 5, this reads 20 and the next line makes it
        // 25.
        NqGetAttrs(ia, NqIAWALLA_Thickness, &absolute.f, NqTAG_END);
        absolute.f += v->f;
    }
    // Asked before recording, so a thickness that the interactor refuses leaves no SET behind.
    if (NqObjAttrRefuses(ia, NqIAWALLA_Thickness, &absolute.f, 1)) return gadget; // nothing recorded
    // The sum is recorded, not the step, so the recorded SET gives the same thickness whatever the
    // interactor holds when it is replayed.
    nqwallia::record_set(ia, tag, &absolute, NqMCTP_FLOAT);
    return gadget;
}

// The order of the tests matters. Create and copy come first, as they produce the instance; then
// SET and the attribute handling; then messages to the class object itself, where cl equals obj.
// Only after those is gdata() taken, because a class object has no strip data.
void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return gad_create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) {
        // A copy's strip shows none of the original's controls.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gad_class);
        // The copy must not hold the original's pointers: deleting the copy would run
        // delete_controls() on the original's controls.
        if (c) *gdata(cl, c) = IaWallGadData{};
        return c;
    }
    // Sets on the class object are left out, since follow() works on an instance's controls.
    if (method == NqRM_SET && (NqOBJ *)cl != obj)
        return NqIaGadSet(cl, obj, p1, p2, p3, &gad_class, [&](NqTAG *tags) { follow(obj, gdata(cl, obj), tags); });
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            // The reverse of registration, where the sheet is enlisted last.
            fieldref::delist(&sheet);
            NqClassRegFree(&gad_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    IaWallGadData *d = gdata(cl, obj);
    switch (method) {
    // The controls go first, because the superclass call ends the object and with it the data d
    // points to.
    case NqRM_DELETE: delete_controls(d, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REALIZE:
        // The strip itself is realized before its controls, which then get the same parameters.
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        for (const Control &c : controls)
            if (NqOBJ *w = d->*c.field) NqSendMsgA3(w, NqWGM_REALIZE, p1, p2, p3);
        return obj;
    // p3 carries the tag of the changed attribute; 0 refreshes everything.
    case NqIAGADM_DOUPDATE: refresh(obj, d, (NqINT)NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE:
        if (needs_update((NqINT)NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        // A mapped control's change arrives here with the event in p1 and the new value in p3.
        if (attribute_of(method)) return control_changed(obj, method, (NqINT)NqWordToInt(p1), p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaWallGadgetClass(NqAPP *app)
{
    // Already registered: calling again is harmless and answers success.
    if (gad_reg.cl) return 1;
    // The control gadget class is this one's superclass and the wall class is the one the sheet
    // refers to, so both must exist first.
    if (!NqRegisterIaWallClass(app) || !NqRegisterIaControlGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   NqCLID_IAWALLGADGET,
                                   gad_dispatch,
                                   (int)sizeof(IaWallGadData),
                                   "nqiawallg",
                                   "nqwall",
                                   texts,
                                   E_COUNT,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &gad_reg)) return 0;
    // The lists can be filled only after NqClassRegister(), because fill_labels() reads
    // gad_reg.texts, and before any strip is created, because make_controls() passes them to the
    // gadgets.
    fill_labels(type_tips, {E_RECTANGLE_TIP, E_POLYLINE_TIP});
    fill_labels(type_labels, {E_RECTANGLE, E_POLYLINE});
    fill_labels(closing_labels, {E_AUTOCLOSED, E_OPEN, E_CLOSED});
    fieldref::enlist(&sheet);
    return 1;
}
