// The selection painter tool (2289, "nqselpaintertool"), which starts the painter on its layer,
// and the painter's control gadget (2291, "nqselpainteriagad"): the pen slider, the Front Side,
// Connected and Gradient check boxes and the falloff curve editor. Neither changes the scene:
// every change is a recorded message to the macro recorder.
#include <stdio.h>

#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqgad/nqcurvegad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqhold.h"
#include "oops/nqgmanag.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/tools/selpainter/nqselpainter.h"
#include "primgad/fieldref.h"
#include "selgad/s3ctool.h"

namespace {

constexpr const char *kHelp = "tools/miscellaneous/selpainter";

NqOBJ *macros_of(NqAPP *app) { return app ? NqAppMacros(app) : NULL; }

// ---- the tool ----

const char *const selpainter_xpm[] = {
    "24 24 7 1",
    "  c black",
    ". c none",
    "X c yellow",
    "o c #868686",
    "O c #C0C0C0",
    "+ c gray76",
    "@ c #800000",
    "........................",
    "...................  ...",
    "..................@@ ...",
    ".................@@@ ...",
    "................@@@ ....",
    "...............@@@ .....",
    "..............@@@ ......",
    ".............@@@ .......",
    "............ooo ........",
    "...........oOOo ........",
    "..........XXOo .........",
    ".........XXXX ..........",
    "........XXXX ...........",
    ".......XXXX ............",
    "......+XXX .............",
    ".....++XX ..............",
    "....+++X ...............",
    "....++  ................",
    "...XXXXXXXX.............",
    "..XXXXXXXXXX............",
    "..XXXXXXXXXX............",
    "...XXXXXXXX.............",
    "........................",
    "........................",
};

// Returns NULL when the tool has no layer, since the variable is cleared before the attribute is
// read.
NqOBJ *layer_of(NqOBJ *tool)
{
    NqOBJ *layer = nullptr;
    NqGetAttrs(tool, NqTOOLA_Layer, &layer, NqTAG_END);
    return layer;
}

// Asks the layer for its current interactor instead of keeping a flag, so the answer is right even
// when another tool has replaced the painter. Without a layer or an interactor it is false;
// classes derived from the painter count as well.
bool painter_running(NqOBJ *tool)
{
    NqOBJ *layer = layer_of(tool), *ia = nullptr;
    if (layer) NqGetAttrs(layer, NqLAYA_Interactor, &ia, NqTAG_END);
    return ia && NqObjectIsOfKind(ia, NqCLID_IASELPAINTER);
}

// While the painter runs a drag makes a macro of its own; it hands on no settings.
int painter_defaults(NqOBJ *tool, void *) { return painter_running(tool) ? 1 : 0; }

// The macro of a running painter also sets the interactor it starts (with nothing).
void record_painter(NqAPP *app, NqOBJ *tool)
{
    // Does nothing without a recorder or while the painter is not running. The event names the
    // interactor symbolically, so that on playback it addresses whichever interactor is current
    // then.
    NqOBJ *macros = macros_of(app);
    if (macros && painter_running(tool))
        NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecMth, NqIntToWord(NqRM_SET),
                  NqTAG_END);
}

// A toggle of the group the plug-in installs, a row of the tool design of libnqselgad
// (selgad/s3ctool.h).
s3ctool::Tool painter_row()
{
    // host_tool() fills the row from the tool's class, the interactor class with its registration
    // function, the icon, the help page and the names. The fields set below it add what is special
    // to the painter: its tip key and the two macro hooks.
    s3ctool::Tool tool =
        s3ctool::host_tool(NqCLID_SELPAINTERTOOL, "nqselpaintertool", "nqselpainter", NqCLID_IASELPAINTER,
                           NqRegisterSelPainterIaClass, {"nqselpainter/selpainter", selpainter_xpm, 24, 24}, kHelp,
                           {"SelPainter", "Sel Painter", "Paint selection", "Selection Painter", "Selection Paint"},
                           NqCLID_MEASURINGGROUP);
    tool.long_key = "SelPainterTip";
    tool.defaults = painter_defaults;
    tool.record_settings = record_painter;
    return tool;
}

// Built while the program's static objects are initialised, so painter_row() should use nothing
// that depends on another source file's objects being ready. It is not const because registration
// is handed its address.
s3ctool::Tool painter_tool = painter_row();

// ---- the control gadget ----

enum { G_PEN, G_PENTIP, G_FRONT, G_FRONTTIP, G_CONNECTED, G_CONNECTEDTIP, G_GRADIENT, G_GRADIENTTIP, G_COUNT };

// The rows follow the G_ values, with each label directly before its tip. given() relies on this
// and finds the tip as label plus 1, so a new pair must keep that order.
NqLOCALE gad_locale[G_COUNT] = {
    {(char *)"Pen", (char *)"Pen", 0},
    {(char *)"PenTip", (char *)"Pen width", 0},
    {(char *)"FrontSide", (char *)"Front Side", 0},
    {(char *)"FrontSideTip", (char *)"Painting selects only from the closest surface", 0},
    {(char *)"Connected", (char *)"Connected", 0},
    {(char *)"ConnectedTip", (char *)"Painting selects only handles connected to already selected handles", 0},
    {(char *)"Gradient", (char *)"Gradient", 0},
    {(char *)"GradientTip", (char *)"Enables weighted brush for soft selection values", 0},
};

NqCLASSREG gad_reg;

// These values index the widgets array, widget_methods, widget_attrs and the two tables in
// given(); a new widget needs an entry at the same place in each of them.
enum { W_PEN, W_FRONT, W_CONNECTED, W_GRADIENT, W_CURVE, W_COUNT };

// The window, layer and interactor are plain pointers for which the gadget takes no reference.
// They are filled from the creation tags and kept current by gad_follow().
struct GadData {
    NqOBJ *window, *layer, *interactor;
    NqOBJ *widgets[W_COUNT];
    NqINT orientation;
};

// The method a widget calls on the gadget when its value changes. The same table is used for
// mapping and unmapping, so the two match.
const int widget_methods[W_COUNT] = {NqIASELPAINTGM_PENSIZE, NqIASELPAINTGM_FRONT, NqIASELPAINTGM_CONNECTED,
                                     NqIASELPAINTGM_GRADIENT, NqIASELPAINTGM_CURVE};
// The curve's 0 means that no attribute value belongs to it: the curve editor works on the curve
// object itself, and gad_refresh() treats that widget apart.
const NqINT widget_attrs[W_COUNT] = {NqIASELPAINTA_PenSize, NqIASELPAINTA_FrontSide, NqIASELPAINTA_Connected,
                                     NqIASELPAINTA_Gradient, 0};

GadData *gdata(NqCLASS *cl, NqOBJ *obj) { return (GadData *)NqCL_IADDR(cl, obj); }

// What widget `w` is given: the painter interactor's setting it shows (the pen's slider within
// the record's bound), its texts and method; the curve shows no attribute.
fieldref::Shown given(int w)
{
    // Both tables are in W_ order. The check box for Front Side, for example, takes text 2 and tip
    // 3, while the curve's -1 gives it neither.
    static const fieldref::Kind kinds[W_COUNT] = {fieldref::Kind::INT, fieldref::Kind::CHECK, fieldref::Kind::CHECK,
                                                  fieldref::Kind::CHECK, fieldref::Kind::CURVE};
    static const int texts[W_COUNT] = {G_PEN, G_FRONT, G_CONNECTED, G_GRADIENT, -1};
    fieldref::Shown g;
    g.ref = fieldref::ref(kinds[w], widget_attrs[w], texts[w], texts[w] < 0 ? -1 : texts[w] + 1, widget_methods[w]);
    g.model = NqCLID_IASELPAINTER;
    // The slider's limits come from the interactor's own attribute description, so the gadget does
    // not repeat them. When no range is found, ranged is false and make_widget() falls back on its
    // own limits.
    if (w == W_PEN) g.ranged = fieldref::range_of(g.ref, fieldref::facts_of(g.model, g.ref.attribute), &g.lo, &g.hi);
    return g;
}
fieldref::Shown shown(const fieldref::Sheet &, int i) { return given(i); }
// Describes the gadget's widgets to the fieldref code, which gets each one through shown(). It is
// enlisted when the class is registered and delisted when the class is freed.
fieldref::Sheet sheet = {NqCLID_IASELPAINTERGADGET, NqCLID_IASELPAINTER, W_COUNT, shown, nullptr};

const char *gad_text(int n) { return NqClassRegText(&gad_reg, n); }

// Creation and a later change of orientation both take the anchor from here, so a gadget that is
// turned looks like one created that way.
NqINT anchor_for(NqINT orientation) { return orientation == 1 ? 5 : 9; }

// Connects a widget's change notice to a method of the gadget, or disconnects it. Unmapping must
// name the same gadget and method as the mapping did.
void map_widget(NqOBJ *gad, NqOBJ *widget, int method, bool map)
{
    NqSendMsg(widget, map ? NqWGM_MAPCHANGES : NqWGM_UNMAPCHANGES, NqWGA_MapToObj, gad, NqWGA_MapToMethod,
              NqIntToWord(method), NqTAG_END);
}

// Creates widget w in the gadget's window, which must therefore be known already. The default
// branch makes the three check boxes, which differ just in their texts. NULL means the widget
// could not be made; the caller deals with that.
NqOBJ *make_widget(GadData *d, int w)
{
    const fieldref::Shown g = given(w);
    switch (w) {
    case W_PEN:
        return (NqOBJ *)NqObjectCreate(NqCLID_SLIDER, NqWGA_Parent, d->window, NqWGA_HelpURL, kHelp, NqGA_Text,
                                       gad_text(g.ref.text), NqGA_ToolTip, gad_text(g.ref.tip), NqGSLA_Min,
                                       NqIntToWord(g.ranged ? (NqINT)g.lo : 1), NqGSLA_Max,
                                       NqIntToWord(g.ranged ? (NqINT)g.hi : 256), NqTAG_END);
    case W_CURVE:
        return (NqOBJ *)NqObjectCreate(NqCLID_CURVEGADGET, NqWGA_Parent, d->window, NqWGA_HelpURL, kHelp,
                                       NqWGA_RecommendedMinWidth, NqIntToWord(120), NqWGA_MinWidth, NqIntToWord(120),
                                       NqCURA_MinWidth, NqIntToWord(120), NqWGA_Width, NqIntToWord(120),
                                       NqCURA_DrawGrid, NqIntToWord(0), NqTAG_END);
    default:
        return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, d->window, NqWGA_HelpURL, kHelp, NqGA_Text,
                                       gad_text(g.ref.text), NqGA_ToolTip, gad_text(g.ref.tip), NqTAG_END);
    }
}

// The superclass makes the object first, then the window and orientation are taken from the tags,
// the widgets are made and mapped, and the manager places them. The interactor and layer are
// picked up last. If a widget fails, the whole gadget is given up.
NqOBJ *gad_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *gad = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!gad) return NULL;
    GadData *d = gdata(cl, gad);
    // Set before the tags are read, so it stands when the caller names no orientation.
    d->orientation = 1;
    NqTagGetS((NqTAG *)p3, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqWGA_Orientation, &d->orientation,
              (NqINT)sizeof(d->orientation), NqTAG_END);
    const NqINT anchor = anchor_for(d->orientation);
    NqOBJ *manager = nullptr;
    NqGetAttrs(gad, NqIAGADA_Gmanager, &manager, NqTAG_END);
    bool complete = true;
    // Stops at the first widget that cannot be made. Those made so far are already mapped, and the
    // deletion below unmaps them through gad_destroy().
    for (int w = 0; w < W_COUNT && complete; w++) {
        d->widgets[w] = make_widget(d, w);
        if (d->widgets[w])
            map_widget(gad, d->widgets[w], widget_methods[w], true);
        else
            complete = false;
    }
    // Widgets are inserted in W_ order, so the pen slider comes first and the curve last. Without
    // a manager they exist but are not placed.
    for (NqOBJ *widget : d->widgets)
        if (widget && manager)
            NqSendMsg(manager, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_Anchor, NqIntToWord(anchor), NqTAG_END);
    if (!complete) {
        // The parent is cleared through the superclass and not through this class's own set
        // method, so gad_follow() does not run and does not touch the widgets of the half-built
        // gadget just before it is deleted.
        NqTAG none[] = {{NqWGA_Parent, NULL}, {NqTAG_END, NULL}};
        NqDoSuperA3(cl, gad, NqRM_SET, NULL, NULL, none);
        NqObjectDelete(gad);
        return NULL;
    }
    // If a tag occurs twice, the later one wins, and a NULL value is taken over as it is;
    // gad_refresh() and widget_changed() test for that.
    NqTAG *walk = (NqTAG *)p3, *t;
    while (p3 && (t = NqTagNext(&walk)) != NULL) {
        if (t->ident == NqIAGADA_Interactor) d->interactor = (NqOBJ *)t->value;
        if (t->ident == NqIAGADA_CurrentLayer) d->layer = (NqOBJ *)t->value;
    }
    return gad;
}

// The gadget keeps nothing the superclass does not: its table has no rows, and it follows what
// the superclass took, the interactor it shows and sets, its layer, window and orientation.
const NqTAGNAME gad_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS gad_class = {gad_attrs, NULL, "SelPainterGadget", NULL, NULL, NULL};

// Runs after the superclass has dealt with the same tags and copies what the gadget itself uses.
// It changes the widgets just when the orientation or the window really differs, so repeated
// settings cost nothing.
void gad_follow(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    GadData *d = gdata(cl, obj);
    NqTAG *walk = tags, *t;
    while (tags && (t = NqTagNext(&walk)) != NULL) {
        switch (t->ident) {
        case NqWGA_Orientation: {
            const NqINT orientation = NqWordToInt(t->value);
            if (orientation == d->orientation) break;
            d->orientation = orientation;
            NqOBJ *manager = nullptr;
            NqGetAttrs(obj, NqIAGADA_Gmanager, &manager, NqTAG_END);
            // The widgets are already in the manager, so their insert parameters are changed
            // instead of inserting them again.
            for (NqOBJ *widget : d->widgets)
                if (widget && manager)
                    NqSendMsg(manager, NqGMM_SETINSERTPARAMS, NqGMA_Slave, widget, NqPA_Anchor,
                              NqIntToWord(anchor_for(orientation)), NqTAG_END);
            break;
        }
        case NqIAGADA_Interactor: d->interactor = (NqOBJ *)t->value; break;
        case NqIAGADA_CurrentLayer: d->layer = (NqOBJ *)t->value; break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            // The widgets were created with this window as their parent, so they have to move
            // along with the gadget.
            for (NqOBJ *widget : d->widgets)
                if (widget) NqSetAttrs(widget, NqWGA_Parent, d->window, NqTAG_END);
            break;
        default: break;
        }
    }
}

// A copy is a gadget of its own on the original's window, showing its interactor.
void *gad_copy(NqCLASS *cl, NqOBJ *obj)
{
    // Creates a new object instead of duplicating the record, because a duplicate would share the
    // original's widgets. The class is taken from the object itself, so a derived gadget is copied
    // as its own class.
    GadData *d = gdata(cl, obj);
    return NqObjectCreate(((NqOBJECT *)obj)->clid, NqWGA_Parent, d->window, NqWGA_Orientation,
                          NqIntToWord(d->orientation), NqIAGADA_Interactor, d->interactor, NqIAGADA_CurrentLayer,
                          d->layer, NqTAG_END);
}

NqINT ia_int(NqOBJ *ia, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(ia, tag, &v, NqTAG_END);
    return v;
}

// Brings the widgets into line with the interactor. Tag 0 refreshes everything; another tag
// touches just the widget that shows it. With the Connected tag, for instance, the loop passes
// over the Front Side and Gradient boxes.
void gad_refresh(GadData *d, NqINT tag)
{
    if (!d->interactor || !d->layer) return;
    NqOBJ *ia = d->interactor;
    // The editor is given the painter's own curve as its model, so edits go straight into it. This
    // is done on a full refresh, as when another interactor is shown.
    if (tag == 0 && d->widgets[W_CURVE]) {
        NqOBJ *curve = nullptr;
        NqGetAttrs(ia, NqIASELPAINTA_Curve, &curve, NqTAG_END);
        NqSetAttrs(d->widgets[W_CURVE], NqWGA_Model, curve, NqTAG_END);
    }
    if ((tag == 0 || tag == NqIASELPAINTA_PenSize) && d->widgets[W_PEN])
        NqSetAttrs(d->widgets[W_PEN], NqGSLA_Level, NqIntToWord(ia_int(ia, NqIASELPAINTA_PenSize)), NqTAG_END);
    for (int w : {W_FRONT, W_CONNECTED, W_GRADIENT}) {
        if ((tag != 0 && tag != widget_attrs[w]) || !d->widgets[w]) continue;
        const NqINT on = ia_int(ia, widget_attrs[w]);
        NqSetAttrs(d->widgets[w], NqGCBA_Checked, NqIntToWord(on), NqTAG_END);
        // The falloff curve counts just with the gradient on, so its editor is greyed out together
        // with the check box being cleared.
        if (w == W_GRADIENT && d->widgets[W_CURVE])
            NqSetAttrs(d->widgets[W_CURVE], NqGA_Disabled, NqIntToWord(on ? 0 : 1), NqTAG_END);
    }
}

// A widget's new value set on the interactor through the recorder; a value it already has
// (a press, a refresh) sends nothing.
void *widget_changed(GadData *d, NqOBJ *gad, int w, void *p3)
{
    if (!d->interactor) return gad;
    const NqINT value = NqWordToInt(p3);
    // This also breaks a loop: a refresh sets the slider, the slider may report that value back,
    // and here it equals the interactor's and goes no further.
    if (ia_int(d->interactor, widget_attrs[w]) == value) return gad;
    NqOBJ *macros = macros_of(gad_reg.app);
    if (!macros) return gad;
    // The recorder both carries out the set and notes it, so nothing is set directly here. The
    // event names the current interactor symbolically, while ExecOn gives the actual object for
    // this run.
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, d->interactor,
              NqMCT_ExecMth, NqIntToWord(NqRM_SET), NqMCT_ExecTag, NqIntToWord(widget_attrs[w]), NqMCT_ExecParam,
              NqIntToWord(value), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
    return gad;
}

// The curve belongs to the painter, so the editor lets go of it first. The widgets are then
// unmapped, so that none of them calls a method of a gadget that is being deleted.
void gad_destroy(GadData *d, NqOBJ *gad)
{
    if (d->widgets[W_CURVE]) NqSetAttrs(d->widgets[W_CURVE], NqWGA_Model, NULL, NqTAG_END);
    for (int w = 0; w < W_COUNT; w++)
        if (d->widgets[w]) map_widget(gad, d->widgets[w], widget_methods[w], false);
}

void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return gad_create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return gad_copy(cl, obj);
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        // The sheet leaves the fieldref list before the class record is released, as it describes
        // that class.
        fieldref::delist(&sheet);
        NqClassRegFree(&gad_reg);
        return NULL;
    }
    void *answer;
    // A set needs both sides: the superclass takes the tags, then the gadget follows them.
    // Handling it might delete the gadget, so the hold is asked before the instance data is
    // touched.
    if (method == NqRM_SET && (NqOBJ *)cl != obj) {
        NqHeld held(obj);
        NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer);
        if (!held.deleted()) gad_follow(cl, obj, (NqTAG *)p3);
        return answer;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    // Past this line obj is an instance, so its GadData can be read. Messages to the class itself
    // must not get that far.
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    GadData *d = gdata(cl, obj);
    switch (method) {
    case NqRM_DELETE: gad_destroy(d, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // After the superclass has realised the gadget, the slider and the curve editor are passed
        // the same message explicitly.
        for (int w : {W_PEN, W_CURVE})
            if (d->widgets[w]) NqSendMsgA3(d->widgets[w], NqWGM_REALIZE, p1, p2, p3);
        return obj;
    case NqIAGADM_DOUPDATE: gad_refresh(d, NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE: {
        const NqINT tag = NqWordToInt(p3);
        // Answers 1 for a full refresh and for the attributes the widgets show, which
        // gad_refresh() then handles. Other tags are left to the superclass to judge.
        if (tag == 0 || tag == 75000 || tag == NqIASELPAINTA_PenSize || tag == NqIASELPAINTA_FrontSide ||
            tag == NqIASELPAINTA_Connected || tag == NqIASELPAINTA_Gradient)
            return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIASELPAINTGM_PENSIZE: return widget_changed(d, obj, W_PEN, p3);
    case NqIASELPAINTGM_FRONT: return widget_changed(d, obj, W_FRONT, p3);
    case NqIASELPAINTGM_CONNECTED: return widget_changed(d, obj, W_CONNECTED, p3);
    case NqIASELPAINTGM_GRADIENT: return widget_changed(d, obj, W_GRADIENT, p3);
    case NqIASELPAINTGM_CURVE:
        // The editor has already changed the curve object, so there is no value to compare or
        // record as for the other widgets. The interactor is just told that its curve changed, and
        // this happens when p1 is 0.
        if (NqWordToInt(p1) == 0 && d->interactor)
            NqSendMsg(d->interactor, NqMM_CHANGED, NqIASELPAINTA_Curve, NULL, NqTAG_END);
        return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSelPainterToolClass(NqAPP *app) { return s3ctool::register_tool(app, &painter_tool); }

int NqRegisterSelPainterIaGadgetClass(NqAPP *app)
{
    // Returning early when the class is already registered also keeps the sheet from being
    // enlisted a second time.
    if (gad_reg.cl && NqClassFind(NqCLID_IASELPAINTERGADGET) == gad_reg.cl) return 1;
    // The interactor's class has to be there first: the gadget reads its attributes, and given()
    // looks up the pen's range in its description.
    if (!NqRegisterSelPainterIaClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   NqCLID_IASELPAINTERGADGET,
                                   gad_dispatch,
                                   (int)sizeof(GadData),
                                   "nqselpainteriagad",
                                   "nqselpainter",
                                   gad_locale,
                                   G_COUNT,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &gad_reg)) return 0;
    // Enlisted just after a successful registration, which pairs with the delisting when the class
    // is freed.
    fieldref::enlist(&sheet);
    return 1;
}
