// The selection tool bars of the physics objects: seven tables of the bar scheme. A switch or
// field writes its attribute into every selected object; a push button runs an extension method
// of the primitive layer (recorded: lock, method, release, one undo step) that sends its method
// to the first selected object of the bar's class, or to every selected body.
#include "plugins/objects/movira/CHRselbars.h"

#include <stddef.h>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "primgad/s3bar.h"
#include "selgad/s3primgd.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRcontrols.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmeasure.h"
#include "plugins/objects/movira/CHRplacer.h"
#include "plugins/objects/movira/CHRreadme.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"

namespace {

// ---- what the push buttons run ----

// The first selected object of the layer when it is of class `clid`.
NqOBJ *first_selected(NqOBJ *layer, NqCLID clid)
{
    // `list` stays NULL when there is no layer, so the line below handles a missing layer and an
    // unanswered attribute in the same way.
    NqOBJ *list = NULL;
    if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    NqOBJ *first = NqOfirstInSelList(list);
    // Only the head of the selection counts: with a body selected first and a System second,
    // asking for the System class gives NULL. NqClassFind comes before the kind test because the
    // class may not be registered, in which case no object can be of it.
    return first && NqClassFind(clid) && NqObjectIsOfKind(first, clid) ? first : NULL;
}

// The class, the message and the refresh are template arguments, so each instance is a plain
// function of the type the table below stores. When the first selected object is of another class
// nothing is sent, and the layer is returned just the same, so the result does not tell the two
// cases apart.
template <NqCLID CLID, int METHOD, bool REFRESH>
void *to_first(NqOBJ *layer, void *, void *, void *)
{
    if (NqOBJ *first = first_selected(layer, CLID)) {
        NqSendMsgA3(first, METHOD, NULL, NULL, NULL);
        // True for the two System methods and false for the probe, controls and readme ones, which
        // only open something.
        if (REFRESH) ChWireRefresh();
    }
    return layer;
}

// Every selected body takes its placement now as its start placement.
void *set_native(NqOBJ *layer, void *, void *, void *)
{
    // The layer passes the message on to its selected objects itself, so no object pointer is
    // taken here and the first selected one has no special part, unlike in to_first.
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(ChBODYM_STORESTART), NULL, NqIntToWord(1));
    return layer;
}

// The names tie this table to the rows: a row's on_prims gives the same string, and the compiler
// checks neither side against the other. Renaming a method here without its row leaves that button
// with nothing to run.
const struct {
    const char *name;
    NqEXTENSIONMETHODFUNC run;
} extension_methods[] = {
    {"ChrSystemAssembly", to_first<ChCLID_SYSTEM, ChSYSM_ASSEMBLE, true>},
    {"ChrSystemResetProbes", to_first<ChCLID_SYSTEM, ChSYSM_RESETPROBES, true>},
    {"ChbomSetNative", set_native},
    {"ChrProbeOpenPlot", to_first<ChCLID_PROBE, ChPROBEM_MONITOR, false>},
    {"ChrControlsOpenPanel", to_first<ChCLID_CONTROLS, ChCONTROLSM_OPENPANEL, false>},
    {"ChrReadmeOpen", to_first<ChCLID_README, ChREADMEM_OPEN, false>},
};

// All seven bars name this as their after_register, so the same six names and functions are handed
// to the primitive layer's class for each bar registered, and the buttons do not depend on which
// bar comes first. The bar argument is unused because the methods belong to the layer.
void add_extension_methods(NqAPP *, s3bar::Bar *)
{
    for (const auto &m : extension_methods) NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)m.name, m.run);
}

// ---- the enabling of the buttons that open something of the first selected object ----

NqOBJ *first_node(void *p3)
{
    // The head of an empty list is not NULL but points at the end marker, whose `next` is NULL.
    // Testing `head->next` tells a real first node from that marker; without it an empty selection
    // would be read as an NqSELECTED.
    const NqLIST *nodes = (const NqLIST *)p3;
    return nodes && nodes->head && nodes->head->next ? ((const NqSELECTED *)nodes->head)->object : NULL;
}

// The class query of the bars' opening buttons, p2 one of these.
constexpr int QUERY_FIRST = 2260001;
// Counted from 1, so a query that carries no p2 matches none of them and falls to the default
// case, which answers no.
enum { QUERY_PLOT = 1, QUERY_PANEL, QUERY_README };

// `t` stays NULL when the object does not answer the tag, so an unanswered attribute, a NULL
// string and an empty one all count as no text.
bool has_text(NqOBJ *o, NqINT tag)
{
    const char *t = NULL;
    NqGetAttrs(o, tag, &t, NqTAG_END);
    return t && t[0];
}

// The class query of the opening buttons: p2 says which, p3 the select list's nodes.
bool first_query(NqCLASS *, NqOBJ *, int method, void *, void *p2, void *p3, void **answer)
{
    // False leaves every other class method unanswered here. For QUERY_FIRST the result is true
    // even when the answer is no, since it only says that `answer` was filled in.
    if (method != QUERY_FIRST) return false;
    NqOBJ *first = first_node(p3);
    bool yes = false;
    switch (NqWordToInt(p2)) {
    case QUERY_PLOT: {
        // -1 remains when nothing is selected or the first object is no probe, so the comparison
        // below covers these cases without a test of its own.
        NqINT type = -1;
        if (first && NqObjectIsOfKind(first, ChCLID_PROBE)) NqGetAttrs(first, ChPROBEA_Type, &type, NqTAG_END);
        yes = type == ChPROBE_RECORDER;
        break;
    }
    // The kind is tested before the text because the tag belongs to that class; an object of
    // another class is not asked for it.
    case QUERY_PANEL:
        yes = first && NqObjectIsOfKind(first, ChCLID_CONTROLS) && has_text(first, ChCONTROLSA_Panel);
        break;
    case QUERY_README:
        yes = first && NqObjectIsOfKind(first, ChCLID_README) && has_text(first, ChREADMEA_Address);
        break;
    default: break;
    }
    *answer = NqIntToWord(yes);
    return true;
}

// ---- the pictures, 24 x 24 ----

#define CH_ICON(mark)                                                                                                  \
    "24 24 3 1", ". c None", "# c #000000", "o c #c04020", "........................", "..####################..",     \
        "..#..................#..", "..#..................#..", mark, mark, mark, mark, mark, mark, mark, mark, mark,  \
        mark, mark, mark, mark, mark, mark, mark, "..#..................#..", "..#..................#..",              \
        "..####################..", "........................"

// CH_ICON builds a whole XPM: the header gives 24 columns, 24 rows, 3 colours and 1 character per
// pixel, then come 4 frame rows, the mark 16 times and 4 more frame rows, 4 + 16 + 4 = 24. A mark
// is therefore one full row of 24 characters, frame included, and appears as upright stripes.
const char *mode_off_xpm[] = {CH_ICON("..#..................#..")};
const char *mode_dynamic_xpm[] = {CH_ICON("..#.....oooooooooo...#..")};
const char *mode_kinematic_xpm[] = {CH_ICON("..#...o....o....o....#..")};
const char *assembly_xpm[] = {CH_ICON("..#..oooo....oooo....#..")};
const char *reset_xpm[] = {CH_ICON("..#...o..........o...#..")};
const char *grounded_xpm[] = {CH_ICON("..#oooooooooooooooooo#..")};
const char *collide_xpm[] = {CH_ICON("..#....oo....oo......#..")};
const char *link_xpm[] = {CH_ICON("..#.........oo.......#..")};
const char *plot_xpm[] = {CH_ICON("..#.o..o..o..o..o....#..")};
const char *window_xpm[] = {CH_ICON("..#.oooooooooooooo...#..")};
const char *web_xpm[] = {CH_ICON("..#...oo..oo..oo.....#..")};

const s3bar::Icon mode_off_icon = {"movira2/mode_off", mode_off_xpm};
const s3bar::Icon mode_dynamic_icon = {"movira2/mode_dynamic", mode_dynamic_xpm};
const s3bar::Icon mode_kinematic_icon = {"movira2/mode_kinematic", mode_kinematic_xpm};
const s3bar::Icon assembly_icon = {"movira2/assembly", assembly_xpm};
const s3bar::Icon reset_icon = {"movira2/reset_probes", reset_xpm};
const s3bar::Icon grounded_icon = {"movira2/grounded", grounded_xpm};
const s3bar::Icon collide_icon = {"movira2/collide", collide_xpm};
const s3bar::Icon link_icon = {"movira2/link_active", link_xpm};
const s3bar::Icon plot_icon = {"movira2/function_edit", plot_xpm};
const s3bar::Icon window_icon = {"movira2/open_window", window_xpm};
const s3bar::Icon web_icon = {"movira2/open_web", web_xpm};

// ---- the catalogue, one for the seven bars ----

enum {
    // The values index `texts` by position, so a new one goes into both lists at the same place.
    // An entry forgotten in `texts` still compiles, because T_COUNT fixes the array's size, but
    // shifts every later label by one.
    T_MODE,
    T_MODE_TIP,
    T_OFF,
    T_DYNAMIC,
    T_KINEMATIC,
    T_ASSEMBLY,
    T_ASSEMBLY_TIP,
    T_RESET,
    T_RESET_TIP,
    T_FIXED,
    T_FIXED_TIP,
    T_COLLIDE,
    T_COLLIDE_TIP,
    T_INITIAL,
    T_INITIAL_TIP,
    T_DISABLED,
    T_DISABLED_TIP,
    T_PLOT,
    T_PLOT_TIP,
    T_PANEL,
    T_PANEL_TIP,
    T_README,
    T_README_TIP,
    T_DISTANCE,
    T_DISTANCE_TIP,
    T_NEEDS_ONE,
    T_NOT_RECORDER,
    T_NO_PANEL,
    T_NO_ADDRESS,
    T_COUNT
};

#define TEXT(id, text)                                                                                                 \
    {                                                                                                                  \
        (char *)id, (char *)text, 0                                                                                    \
    }
NqLOCALE texts[T_COUNT] = {
    TEXT("Mode", "  Mode:"),
    TEXT("ModeTip", "Simulation method used during the animation"),
    TEXT("Off", "OFF, no analysis"),
    TEXT("Dynamic", "dynamic simulation"),
    TEXT("Kinematic", "kinematic analysis"),
    TEXT("Assembly", "Assembly"),
    TEXT("AssemblyTip", "Assembly the mechanical system"),
    TEXT("ResetProbes", "Reset probes"),
    TEXT("ResetProbesTip", "Delete all recorded data in all 'probes' objects, if any."),
    TEXT("Fixed", " Fixed "),
    TEXT("FixedTip", "Check this if you want this object to stay fixed, as a grounded reference."),
    TEXT("Collide", " Collide "),
    TEXT("CollideTip", "Enables the collision detection of this object in MOVIRA multibody simulation."),
    TEXT("SetInitial", "Set Initial"),
    TEXT("SetInitialTip", "Set the current state  the initial state"),
    TEXT("Disabled", "Disabled"),
    TEXT("DisabledTip", "Check this if you want to disable this constraint."),
    TEXT("OpenPlot", "Open plot"),
    TEXT("OpenPlotTip", "Open the window with the plotting of the recorded variable"),
    TEXT("OpenPanel", "Open panel"),
    TEXT("OpenPanelTip", "Open the control panel window, if any"),
    TEXT("OpenReadme", "Open readme URL"),
    TEXT("OpenReadmeTip",
         "Open the 'comment' file in your browser (filename can be set in property window of this object)"),
    TEXT("Distance", "Distance"),
    TEXT("DistanceTip", "Displacement amount, from origin of the 'placer' object to the origin of child object, on "
                        "X direction of placer."),
    TEXT("NeedsOne", "Select an object first"),
    TEXT("NotRecorder", "The first selected probe records no function"),
    TEXT("NoPanel", "The first selected Controls object names no panel file"),
    TEXT("NoAddress", "The first selected Readme object names no document"),
};
#undef TEXT

// ---- the rows ----

const s3bar::Icon *const mode_icons[] = {&mode_off_icon, &mode_dynamic_icon, &mode_kinematic_icon};
// Icons, labels and the count 3 go together by position: entry 1 pairs mode_dynamic_icon with
// T_DYNAMIC.
const int mode_labels[] = {T_OFF, T_DYNAMIC, T_KINEMATIC};
const s3bar::Entries mode_entries = {3, mode_icons, mode_labels, mode_labels};

// The selector writes ChSYSA_Mode, while the two buttons reach their work by name through the
// extension methods. Their `needing` condition concerns the selection; the class of the first
// object is tested later, in to_first.
const s3bar::Row system_rows[] = {
    s3bar::selector(ChSYSSELM_MODE, T_MODE, T_MODE_TIP, &mode_entries).writing(ChSYSA_Mode),
    s3bar::button(ChSYSSELM_ASSEMBLY, T_ASSEMBLY, T_ASSEMBLY_TIP)
        .showing(&assembly_icon)
        .on_prims("ChrSystemAssembly")
        .needing(1, T_NEEDS_ONE),
    s3bar::button(ChSYSSELM_RESETPROBES, T_RESET, T_RESET_TIP)
        .showing(&reset_icon)
        .on_prims("ChrSystemResetProbes")
        .needing(1, T_NEEDS_ONE),
};
const s3bar::Row body_rows[] = {
    s3bar::sticky(ChBODYSELM_FIXED, T_FIXED, T_FIXED_TIP).showing(&grounded_icon).writing(ChBODYA_Fixed),
    s3bar::sticky(ChBODYSELM_COLLIDE, T_COLLIDE, T_COLLIDE_TIP).showing(&collide_icon).writing(ChBODYA_Collide),
    s3bar::button(ChBODYSELM_SETINITIAL, T_INITIAL, T_INITIAL_TIP)
        .showing(&collide_icon)
        .on_prims("ChbomSetNative")
        .needing(1, T_NEEDS_ONE),
};
const s3bar::Row link_rows[] = {
    s3bar::sticky(ChLINKSELM_DISABLED, T_DISABLED, T_DISABLED_TIP).showing(&link_icon).writing(ChLINKA_Disabled),
};
// The button's state comes from a class query: QUERY_FIRST goes out with QUERY_PLOT, first_query
// looks at the first selected object, and T_NOT_RECORDER explains a no. The type has to be tested
// there because to_first checks only the class.
const s3bar::Row measure_rows[] = {
    s3bar::button(ChMEASURESELM_OPENPLOT, T_PLOT, T_PLOT_TIP)
        .showing(&plot_icon)
        .on_prims("ChrProbeOpenPlot")
        .asking(QUERY_FIRST, QUERY_PLOT)
        .explained(T_NOT_RECORDER)
        .packed_with(7),
};
const s3bar::Row controls_rows[] = {
    s3bar::button(ChCONTROLSSELM_OPENPANEL, T_PANEL, T_PANEL_TIP)
        .showing(&window_icon)
        .on_prims("ChrControlsOpenPanel")
        .asking(QUERY_FIRST, QUERY_PANEL)
        .explained(T_NO_PANEL)
        .packed_with(7),
};
const s3bar::Row readme_rows[] = {
    s3bar::button(ChREADMESELM_OPEN, T_README, T_README_TIP)
        .showing(&web_icon)
        .on_prims("ChrReadmeOpen")
        .asking(QUERY_FIRST, QUERY_README)
        .explained(T_NO_ADDRESS)
        .packed_with(7),
};
const s3bar::Field distance_field = {NqCLID_FLOATGADGET, ChPLACERA_Dist, NULL};
const s3bar::Row placer_rows[] = {
    s3bar::field_row(ChPLACERSELM_DISTANCE, T_DISTANCE, T_DISTANCE_TIP, &distance_field),
};

// The changed tags that refresh each bar.
const NqINT system_watched[] = {ChSYSA_Mode};
const NqINT body_watched[] = {ChBODYA_Fixed, ChBODYA_Collide};
const NqINT link_watched[] = {ChLINKA_Disabled};
// What first_query reads for a button has to be watched here. Without ChPROBEA_Type, turning a
// selected probe into a recorder would not by itself refresh the plot button; the same holds for
// the panel and address tags below.
const NqINT measure_watched[] = {ChPROBEA_Type, NqPRIMA_Flags};
const NqINT controls_watched[] = {ChCONTROLSA_Panel, NqPRIMA_Flags};
const NqINT readme_watched[] = {ChREADMEA_Address, NqPRIMA_Flags};
const NqINT placer_watched[] = {ChPLACERA_Dist, ChPLACERA_Angle};

// R and W are deduced from the arrays, so a row or a tag added above is counted without further
// change. The arrays have static storage and outlive the bars built from them.
template <size_t R, size_t W>
s3bar::Bar bar(const char *name, NqCLID clid, NqCLID object_class, const s3bar::Row (&rows)[R],
               const NqINT (&watched)[W])
{
    s3bar::Bar b = {name, clid, object_class, rows, (int)R, texts, T_COUNT, -1, watched, (int)W, "movira", {}};
    // Set for all seven bars, although only the plot, panel and readme rows ask QUERY_FIRST.
    b.own = first_query;
    b.after_register = add_extension_methods;
    return b;
}

// The first class id is the bar's own gadget class, the second that of the objects it serves. The
// names do not always agree: the measure bar serves ChCLID_PROBE.
s3bar::Bar system_bar = bar("CHRsystemSelgad", ChCLID_SYSTEMSELGAD, ChCLID_SYSTEM, system_rows, system_watched);
s3bar::Bar body_bar = bar("CHRbodySelgad", ChCLID_BODYSELGAD, ChCLID_BODY, body_rows, body_watched);
s3bar::Bar link_bar = bar("CHRlinkSelgad", ChCLID_LINKSELGAD, ChCLID_LINK, link_rows, link_watched);
s3bar::Bar measure_bar = bar("CHRmeasureSelgad", ChCLID_MEASURESELGAD, ChCLID_PROBE, measure_rows, measure_watched);
s3bar::Bar controls_bar =
    bar("CHRcontrolsSelgad", ChCLID_CONTROLSSELGAD, ChCLID_CONTROLS, controls_rows, controls_watched);
s3bar::Bar readme_bar = bar("CHRreadmeSelgad", ChCLID_README_SELGAD, ChCLID_README, readme_rows, readme_watched);
s3bar::Bar placer_bar = bar("CHRplacerSelgad", ChCLID_PLACERSELGAD, ChCLID_PLACER, placer_rows, placer_watched);

} // namespace

// The bars sit in the unnamed namespace, so these functions are the way in from outside. Each
// hands over the address of one static bar and returns the result of register_bar unchanged.
int ChrRegisterSystemSelGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &system_bar); }
int ChrRegisterBodySelGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &body_bar); }
int ChrRegisterLinkSelGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &link_bar); }
int ChrRegisterMeasureSelGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &measure_bar); }
int ChrRegisterControlsSelGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &controls_bar); }
int ChrRegisterReadmeSelGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &readme_bar); }
int ChrRegisterPlacerSelGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &placer_bar); }
