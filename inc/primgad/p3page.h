// The one scheme of property pages (C++ only). A page is a table: its boxes (packers and titled
// frames), its fields (what each widget is, where it sits, which attribute it shows, its unit and
// range, when it is enabled and how its method writes) and the tags it watches, plus the few
// hooks a page really needs. Creation, lay-out, the unit converters, refresh with the conflict
// marks of a mixed selection, the writes (every one through the write guard, oops/nqwriteguard.h:
// a press, a loss of focus and a refresh write nothing, a drag is one undo step), deletion and a
// new model (which close a bracket still open), the catalogue and the registration come from the scheme
// (primgad/prim/p3page.cpp in libnqprimgad; libnqselgad, libnqsdsgad and plug-ins link it).
//
// ---- A page in a few lines ----
//
//   enum Entry { E_SIZE, E_LENGTH, E_CLOSED, E_COUNT };
//   NqLOCALE texts[E_COUNT] = {{(char *)"Size", (char *)"Size", 0},
//                              {(char *)"Length", (char *)"Length:", 0},
//                              {(char *)"Closed", (char *)"Closed", 0}};
//   enum { SIZE };                                           // box indices
//   constexpr p3page::Box boxes[] = {p3page::frame_box(E_SIZE, 0)};
//   constexpr p3page::Field fields[] = {
//       p3page::float_field(E_LENGTH, SIZE, SIZE, p3page::FILLX, NqUNIU_DISTANCE, MYA_Length, MYM_LENGTH),
//       p3page::check_field(E_CLOSED, p3page::WINDOW, p3page::PAGE, MYA_Closed, MYM_CLOSED)};
//   constexpr p3page::TagRange watched[] = {{MYA_Length, MYA_Closed}};
//   NqCLASSREG my_reg;
//   const p3page::Page my_page = p3page::define(MYCLID_PAGE, NqCLID_PROPERTIESGADGETS, "p3mine",
//                                               MYCLID_OBJECT, "help/path", texts, E_COUNT, &my_reg)
//                                    .with_boxes(boxes).with_fields(fields).watching(watched);
//   int NqRegisterMinepropgadgetClass(NqAPP *app) { return p3page::page_register(my_page, app); }
//
// No dispatcher is written: the scheme's dispatcher finds the page by its class. Fields are made
// in table order; before field i the boxes whose `before` is i are made (a box with `before` ==
// the field count comes after every field; a `late` box is inserted only after all fields). A
// field's `parent` is WINDOW or the index of a framed box; its `container` is PAGE (the packer the
// superclass hands out, NqPRPGADA_Gmanager) or the index of a box. Both follow from the fields:
// the widgets are mapped in table order, and refreshed in it with the values first, then the
// switches and choices (which grey the fields they gate), the Infinite switch last. A page
// watches the attributes of the fields its table writes (not those only shown, nor those a
// hook writes), the ranges and single tags it is given besides (`watching`: messages, shown
// attributes), tag 0 always, NqPRIMM_TRANSFORM unless it is `blind_to_transform`.
//
// ---- Field kinds and write routes ----
// Kind: VECTOR, SHOWN (a read-only vector, never mapped), FLOAT (unit, optional range),
// INT (integer field), CHECK (check box), RADIO and CYCLE (the page's Choices), TEXT (a string
// field), MATERIAL (a list-layer cycle of the materials, material libraries left out; needs
// Page::filter_method; `offering_none` puts "None" first, `listing` shows another layer the page
// is given, unfiltered), CHANNEL (a channel
// chooser of the page's channels, NqPRPGADA_Channels, written by the chosen name; it too may
// offer "None"), COUNT (an integer shown as read-only text). `with_tags` gives a widget further
// create tags. `widget` puts another widget class in a kind's place (a slider for an
// INT, a time gadget for a FLOAT) and `shown_as` the widget tag its refresh sets; `ranged` gives
// a FLOAT field its range; `enable` is a field's enabling rule, asked at every refresh;
// `choosing` gives a choice field labels of its own, `gated_by` greys a field while a switch is
// off (asked when the switch is refreshed, kept over a mixed selection). A framed box that opens
// and closes, its open state one for the class, is a Fold (`folding`).
// TIME is a time gadget of a float attribute, handed the animator the superclass keeps
// (NqPRPGADA_Animator); a FLOAT or VECTOR of unit -1 is given no unit type; `counted` bounds an INT field
// (or the slider or integer record in its place); a choice `written_on_scroll` is made by a scroll
// of the wheel as well as by its release.
// CURVE is a curve editor of the curve object the attribute holds: shown (and enabled) only
// while exactly one object is selected, written by Route::CURVE. COLOR is a colour field
// (alpha off), written by Route::VALUE.
// CHANNEL_VALUE is a channel value gadget (a float given as a value or taken from a channel of
// the superclass's NqPRPGADA_Channels; `unit` the unit type it is given with the converter),
// shown as the selection's value or channel; its events (p1 NqCHVALGA_Value or
// NqCHVALGA_SelectedChannel, p3 the value) go to the page's handler (Route::HANDLER).
// Route: VALUE (vector / float record inside the page's bracket), INT (the integer p3; a check box
// and a cycle choose, an integer field is entered), TEXT (the string p3, chosen), LABEL (the
// chosen label of a MATERIAL field), NAME (that
// label, and the model's dependents hear that a name changed: NqMM_CHANGED with NqRA_Name), EVENT (the host's gadget-event setter, same bracket), UNCOVER
// (a check that also makes the solid hollow, one step), INFINITE (a check that greys out
// the switches it covers while on, `infinite_switch`), HANDLER (Page::handler), CURVE (a curve editor's move of points, made
// in the curve itself: every selected object and the model hear NqMM_CHANGED with the curve's
// attribute; clicks do nothing). Without a model nothing is written.
//
// ---- Folding frames ----
// A frame box given a Fold has a check box that opens and closes it (its inside packer hidden
// while closed); the open state is one for the whole class, published as a class attribute, and
// a new page opens as the last one was left; a frame may be filled when first opened (`opened`).
// A page not on the scheme answers the same class attributes through p3page::fold_attr.
// Realize::FIELDS realizes the curve and colour
// widgets (at creation too, when the window is realized already) and passes the message on.
//
// ---- The attribute table ----
// Each page answers its attributes from a table the scheme builds at registration
// (oops/nqattrtable.h): tags the superclass keeps that the page follows (NqFollowed rows, never
// listed publicly): the unit converter, the animator, the model, the parent, the layers its
// choosers list, the tags it keeps (a creation tag among them is read only: read at creation)
// and the tags its own_tag hook names. Before the superclass has such a tag the page takes what
// it needs of it (a new model closes the bracket still open, a new parent takes the page's
// widgets, the converter reaches the fields first with Converter::AFTER or NEVER); with
// Converter::FIRST the fields are given the converter after the superclass, in the `changed`
// hook. Every other tag goes to the superclass, in one message with these.
//
// ---- Hooks ----
// own_tag: a SET tag of the page's own (a layer it follows, say), asked first;
// handler: writes of Route::HANDLER fields (they write through p3page::guarded_write or
//          p3page::chosen_write below, the one write path); own_refresh: a refresh step run
//          before the table's; layout: widgets the table cannot express, made after the table's (it owns
//          them: unmap them in `methods` on NqRM_DELETE and answer false there); methods: the
//          page's own methods, asked first for every message to an instance but its creation
//          (answer true when handled); class_methods: the same for the messages to the class
//          but its creation and freeing (class attributes, class methods); register_super:
//          registers the superclass (or what else the page needs, the root even) first. A hook
//          keeping state per instance asks for a record of its own (`keeping_own`, own_of).
// A box may be filled by a hook of its own as soon as it is made (`filled_by`: the point-wise
// frame, a cycle of labels per instance), so that its widgets come before the fields after it.
// A subclass's class record passing up reaches no hook (but its class attributes of the Folds).
//
// ---- How the older table forms map onto this one ----
// - p3analytic.h (the analytic solids, moved: p3sphere.cpp, p3cube.cpp ...): the same rows;
//   Route::VECTOR and Route::FLOAT became Route::VALUE, Route::CHECK became Route::INT; the
//   update ranges, converter, the Infinite switch (`infinite_switch`) and
//   realize (FRAMES) kept their meaning.
// - p3mapkind.h / p3cyldsk.h (mapping kinds, moved: p3sphmap.cpp, p3cubmap.cpp, p3mesmap.cpp ...):
//   super NqCLID_MAPPROPGADGET with registering_super(NqRegisterMappropgadgetClass), converter
//   AFTER, realize SUPER; Write::X became Route::X, the rows name WINDOW, PAGE (or use in_box);
//   a list of update tags is `watching(tags)`; fixed labels (`labelled`), Choices, filter_method,
//   handler and own_refresh kept their meaning; methods no field is mapped to go into `methods`.
// - p3map.cpp (the mapping gadget, superclass of the mapping kinds): its member-pointer rows are
//   Fields one to one (K_VECTOR, K_FLOAT, K_CHECK, K_INT the same kinds; the member pointers
//   become field indices, p3page::widget_of); its two selectors are MATERIAL fields offering
//   "None", the effect's `listing` NqPRPGADA_PostEffects (moved).
// - The constructor pages (moved: p3cobend.cpp, p3lattic.cpp, p3pathle.cpp ...): super
//   NqCLID_CONSTRUCTORPROPERTYGADGET with registering_super, converter AFTER; a page showing the
//   constructor's "Animated" box is `creating_super_with(NqCONSTRUCTORGA_ShowAnimator, TRUE)`; a
//   page bound to no object class has model 0; a field the unit converter leaves alone is
//   `without_converter`, one stretched to the panel's width `stretched`; labels are Choices.
// - The wire pages (moved: p3boowir.cpp, p3nrbwir.cpp, p3phmapwi.cpp ...): super
//   NqCLID_PROPERTIESGADGETS, model 0 and `binding(models, NqPRPGADT_WIRE)`; a refresh of its own
//   is `refreshing_first` with the field `shown_by_hook`; the stepping write is Route::HANDLER on
//   an integer record (`as_widget`, `counted`). p3priwir.cpp (moved) keeps its sliders' and
//   cycles' refresh and writes as hooks (`refreshing_first`, Route::HANDLER).
// - The former p3physscheme.h (the dynamics pages, moved: p3physic.cpp, p3simtgs.cpp, p3fan.cpp, p3dgrav.cpp,
//   p3drag.cpp, p3aniobj.cpp, p3choreo.cpp): Row -> Field; Write::INT and INT_ON_RELEASE ->
//   Route::INT on a CHECK / CYCLE (INT_ON_RELEASE `written_on_scroll`), the *_BRACKET writes ->
//   Route::VALUE, or Route::INT on an INT kind (the slider: `as_widget` + `counted`); time rows ->
//   Kind::TIME; converter_up_first -> Converter::FIRST, else AFTER; update tags -> `watching`
//   (`blind_to_transform` unless the transform is one); a cycle's label set -> the page's Choices
//   or `choosing`. A frame whose check box opens and closes it, its open state class-wide and
//   published as a class attribute, is a Fold (`folding`; p3physic's frame); claims_all,
//   swallowed tags and the registry of simulations are hooks of their single pages.
// - p3pasource.h (the particle sources, moved: p3paemitter.cpp, p3padistr.cpp): super
//   NqCLID_PROPERTIESGADGETS, model 0, converter AFTER, `leaving_out_failed` (a widget that cannot
//   be made is left out); the reference held on the geometry manager, GET of NqWGA_UserData /
//   NqWGA_Model answering the layer, NEEDSUPDATE answered without the superclass and DOUPDATE
//   answering the page (p3page::refresh_page) are their shared layout + methods hooks
//   (p3paemitter.cpp). A new model closes a bracket still open on the old one, on every page.
// - p3lskind.h (light kinds, moved: p3lss.cpp, p3lsp.cpp, p3lse.cpp): rows as Fields below the
//   light-source page; the soft-shadow walk is an `enable` rule; the quality slider an INT
//   `as_widget` NqCLID_SLIDER `counted` to its levels; the spot's points Route::HANDLER fields
//   moved through the layer, its material filter a `methods` hook; the point light's type radio
//   shown by `refreshing_first` (the size follows it where the selection agrees).
// - The object pages once on p3objgad.h (moved: p3group.cpp, p3tube.cpp, p3effect.cpp,
//   p3nurbs2.cpp ...): a count or class name shown as text is a COUNT field (the class name
//   shown by `refreshing_first`); two cycles have labels of their own (`choosing`); a page that
//   follows a layer takes its tag (`taking`) and the layer's messages (`answering`), keeping the
//   layer in its own record (`keeping_own`); a model or layer the superclass is not given is
//   `keeping`.
// - The building pages' engine (nqwallgad_util, moved: nqwallgad.cpp, nqroofgad.cpp ...): its
//   Frames are frame_boxes, its Fields rows with their own labels (`choosing`),  a Step's
//   greyed fields `gated_by` the switch; super
//   NqCLID_LEVELGADGET, converter NEVER, the catalogue `from_library` the plug-in's.
// - The level family and the plain object pages (moved: p3level.cpp, p3constructor.cpp,
//   p3extrud.cpp, p3fratre.cpp, p3rotatr.cpp, p3trmnrb.cpp, p3weld.cpp): a field a creation tag
//   leaves out is `hidden_by` (the level's hide tags), one only a tag shows `shown_by` (the
//   constructor's "Animated"), the tags themselves `keeping`; the rotator's direction frames
//   are late frame_boxes.
// - Hand-written pages (moved: p3defmap.cpp, p3polygon.cpp, the measure and building pages;
//   the subdivision page keeps its own engine, its frames' class-wide states are Folds): the plain fields as rows; the channel gadget a CHANNEL field; the point
//   selection (index and position) Route::HANDLER fields shown by `refreshing_first`, with what
//   the refresh remembers in `keeping_own`; their writes through p3page::guarded_write /
//   chosen_write.
// - The pages once written on p3util.h (moved: p3fiber.cpp, p3morph.cpp, p3triset.cpp,
//   p3numesh.cpp, p3nurbs.cpp, p3lights.cpp, p3partdim.cpp): the fiber's displacement is a
//   CHANNEL_VALUE field; widgets a table cannot hold (the knot editor, a cycle of labels per
//   instance, a check box on another gadget's tab) are made by `laid_out_by` or a box's
//   `filled_by`; the point-wise frame several pages share is a table of its own (boxes and
//   fields, primgad/prim/p3pointwise.cpp) whose widgets the scheme makes, maps, converts and
//   releases (make_widget ... release_widget), put in by `laid_out_by` or a box's `filled_by`;
//   the light page's creation that fails leaves the window as it was (`taking_back_failed`).
// - The particle page (moved: p3partic.cpp): its tabbed widget is a `tabbed_box` whose tabs are
//   packer boxes inside it, the age definition and the three counts its fields (recorded through
//   Route::HANDLER); the renderer check boxes, the property list, the constructor gadgets and the
//   curves are its own lay-out, made into the tabs after the fields.
#ifndef NQ_PRIMGAD_P3PAGE_H
#define NQ_PRIMGAD_P3PAGE_H

#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtypes.h"
#include "oops/nqwriteguard.h"
#include "primgad/fieldref.h"

namespace p3page {

// A field's widget kind is the field reference's (primgad/fieldref.h).
using Kind = fieldref::Kind;

enum class Route : unsigned char { NONE, VALUE, INT, TEXT, LABEL, NAME, EVENT, UNCOVER, INFINITE, HANDLER, CURVE };

constexpr int WINDOW = -1; // parent of a field: the page's window (else the frame of a box)
constexpr int PAGE = -1;   // container: the superclass's packer (else the packer of a box)

constexpr NqINT FILLX = NqPAPF_FILLX;
constexpr NqINT COLUMN = NqPAPF_EXPAND | NqPAPF_FILLX;

// A packer, or a titled frame laid out by a vertical packer of its own.
struct Box {
    bool frame;
    int orientation; // NqPAOF_ of a plain packer
    int title;       // catalogue entry of the frame's title
    int container;   // where its packer is inserted
    NqINT flags;     // pack flags of that insertion
    int before;      // made just before this field (the field count: after all of them)
    bool late;       // inserted only after every field was made
    bool reparented; // a new window is handed to its packer too
    int tip = -1;    // catalogue entry of a frame's tool tip, -1: none
    // Widgets of the page's own made into the box as soon as it is made (before the fields
    // that follow it); false fails the creation. NULL: none.
    bool (*fill)(const struct Page &p, NqOBJ *obj, struct Data *d) = nullptr;
    NqINT hide_tag = 0; // a creation tag that, when TRUE, leaves the box out (its fields too must be)
    // A tabbed box (tabbed_box): its frame is a tabbed widget of these labels opening on the tab
    // *active_tab, its choices reported to the page as tab_method. NULL: a titled frame.
    const struct Choices *tabs = nullptr;
    const int *active_tab = nullptr;
    int tab_method = 0;
    bool hidden = false; // a plain packer made hidden (NqGMA_Stealth), shown by its owner
};

struct Page;
struct Data;
struct Choices;

// A field's enabling rule: true when the field is enabled for the selection `list` (never NULL).
typedef bool (*Enable)(const Page &p, const Data *d, NqOBJ *list);

// A page's field: the field reference (the attribute, label, tip, method, widget class and a
// widget range of its own) and where and how the page shows and writes it. Its unit, range and
// count of choices are the attribute record's (primgad/fieldref.h); `unit` is used only for an
// attribute whose record gives no units.
struct Field : fieldref::Ref {
    const char *fixed = nullptr; // the untranslated label when text is -1, or NULL
    int parent = WINDOW;
    int container = PAGE;
    NqINT flags = 0;       // pack flags of its insertion (-1: inserted without packing parameters, not aligned)
    bool help = true;      // carries the page's help path
    NqINT unit = -1;       // NqUNIU_ unit type of a vector or float field whose record gives no units
    bool optional = false; // left out when the page is created with NqPCUBGA_HideCoveredOpts
    Route route = Route::NONE;
    NqINT shown_as = 0;               // the widget tag the refresh sets, 0: the kind's
    Enable enable = nullptr;          // NULL: always enabled
    bool no_converter = false;        // a vector or float field the page's unit converter leaves alone
    bool hook_shown = false;          // shown by the page's own refresh, not by the table's
    bool none = false;                // a MATERIAL field offers "None" first; choosing it writes no name
    NqINT layer = 0;                  // the page tag whose layer a chooser lists, 0: the kind's
    const NqTAG *tags = nullptr;      // further create tags of its widget (living as long as the class), or NULL
    const Choices *choices = nullptr; // a RADIO or CYCLE field's own labels, NULL: the page's
    int gate = -1; // greyed while the switch or choice of field `gate` is off (0) and the selection agrees on it
    bool skippable = false;     // a widget that cannot be made is left out (neither inserted nor mapped)
    bool scroll_writes = false; // a check box or cycle of Route::INT also chooses by a scroll
    NqINT hide_tag = 0;         // a creation tag that, when TRUE, leaves the field out (0: none)
    NqINT show_tag = 0;         // a creation tag without which (TRUE) the field is left out (0: none)
    // CHANNEL_VALUE: the attributes of the chosen channel's class and name, and the catalogue
    // entry of the value's own tool tip (-1: none; `tip` is the channel chooser's).
    NqINT channel_clid = 0, channel_name = 0;
    int value_tip = -1;
    // The Infinite switch: the switches it greys out while on (-1: none), and whether it is
    // offered only while a selected object lacks NqPRIMF_UNCOVERED1.
    int covers[2] = {-1, -1};
    bool infinite = false;
    bool offered_while_covered = false;
};

constexpr Field field(Kind kind, int text, int parent, int container, NqINT flags, NqINT unit, NqINT attribute,
                      int method, Route route)
{
    Field f{};
    f.kind = kind;
    f.attribute = attribute;
    f.text = text;
    f.tip = -1;
    f.method = method;
    f.parent = parent;
    f.container = container;
    f.flags = flags;
    f.unit = unit;
    f.route = route;
    return f;
}
constexpr Field vector_field(int text, int parent, int container, NqINT attribute, int method,
                             NqINT unit = NqUNIU_DISTANCE)
{
    return field(Kind::VECTOR, text, parent, container, 0, unit, attribute, method, Route::VALUE);
}
constexpr Field shown_field(int text, int parent, int container, NqINT attribute)
{
    return field(Kind::SHOWN, text, parent, container, 0, NqUNIU_DISTANCE, attribute, 0, Route::NONE);
}
constexpr Field float_field(int text, int parent, int container, NqINT flags, NqINT unit, NqINT attribute, int method,
                            Route route = Route::VALUE)
{
    return field(Kind::FLOAT, text, parent, container, flags, unit, attribute, method, route);
}
constexpr Field int_field(int text, int parent, int container, NqINT attribute, int method)
{
    return field(Kind::INT, text, parent, container, 0, 0, attribute, method, Route::INT);
}
constexpr Field check_field(int text, int parent, int container, NqINT attribute, int method, Route route = Route::INT)
{
    return field(Kind::CHECK, text, parent, container, 0, 0, attribute, method, route);
}
constexpr Field radio_field(int parent, int container, NqINT attribute, int method)
{
    return field(Kind::RADIO, -1, parent, container, 0, 0, attribute, method, Route::INT);
}
constexpr Field cycle_field(int text, int parent, int container, NqINT attribute, int method)
{
    return field(Kind::CYCLE, text, parent, container, 0, 0, attribute, method, Route::INT);
}
constexpr Field text_field(int text, int parent, int container, NqINT attribute, int method)
{
    return field(Kind::TEXT, text, parent, container, NqPAPF_FILLX, 0, attribute, method, Route::TEXT);
}
constexpr Field material_field(int text, int parent, int container, NqINT attribute, int method)
{
    return field(Kind::MATERIAL, text, parent, container, 0, 0, attribute, method, Route::LABEL);
}
// A channel chooser of the page's channels (NqPRPGADA_Channels); it writes the chosen name.
constexpr Field channel_field(int text, int parent, int container, NqINT attribute, int method)
{
    return field(Kind::CHANNEL, text, parent, container, 0, 0, attribute, method, Route::TEXT);
}
// A count shown as read-only text (never mapped).
constexpr Field count_field(int text, int parent, int container, NqINT attribute)
{
    return field(Kind::COUNT, text, parent, container, 0, 0, attribute, 0, Route::NONE);
}
// A curve editor of the curve object `attribute` holds, unlabelled.
constexpr Field curve_field(int parent, int container, NqINT flags, NqINT attribute, int method)
{
    return field(Kind::CURVE, -1, parent, container, flags, 0, attribute, method, Route::CURVE);
}
constexpr Field color_field(int text, int parent, int container, NqINT attribute, int method)
{
    return field(Kind::COLOR, text, parent, container, 0, 0, attribute, method, Route::VALUE);
}
// A channel value gadget: a float `attribute` given as a value or taken from a channel whose
// class and name the attributes `clid` and `name` hold; `value_tip` is the value's tool tip.
constexpr Field channel_value_field(int text, int value_tip, int parent, int container, NqINT unit, NqINT attribute,
                                    NqINT clid, NqINT name, int method)
{
    Field f = field(Kind::CHANNEL_VALUE, text, parent, container, 0, unit, attribute, method, Route::HANDLER);
    f.channel_clid = clid;
    f.channel_name = name;
    f.value_tip = value_tip;
    return f;
}
constexpr Field no_help(Field f)
{
    f.help = false;
    return f;
}
constexpr Field with_tip(Field f, int tip)
{
    f.tip = tip;
    return f;
}
constexpr Field optional(Field f)
{
    f.optional = true;
    return f;
}
// A widget kept within lo ... hi where that is not the attribute's bound (fieldref::Span).
constexpr Field ranged(Field f, NqFLOAT lo, NqFLOAT hi)
{
    f.span = fieldref::Span{true, lo, hi};
    return f;
}
constexpr Field as_widget(Field f, NqCLID widget, NqINT shown_as)
{
    f.widget = widget;
    f.shown_as = shown_as;
    return f;
}
constexpr Field enabled_when(Field f, Enable rule)
{
    f.enable = rule;
    return f;
}
// Shown by the page's own refresh step (Page::own_refresh) alone.
constexpr Field shown_by_hook(Field f)
{
    f.hook_shown = true;
    return f;
}
// An integer field (or an integer widget put in its place) kept within lo ... hi where that is
// not the attribute's bound.
constexpr Field counted(Field f, NqINT lo, NqINT hi) { return ranged(f, lo, hi); }
// A choice written by a scroll of the wheel over it too, not only by its release.
constexpr Field written_on_scroll(Field f)
{
    f.scroll_writes = true;
    return f;
}
// Stretched to the width of its container.
constexpr Field stretched(Field f)
{
    f.flags |= FILLX;
    return f;
}
constexpr Field without_converter(Field f)
{
    f.no_converter = true;
    return f;
}
constexpr Field labelled(Field f, const char *fixed)
{
    f.text = -1;
    f.fixed = fixed;
    return f;
}
// A MATERIAL or CHANNEL field that offers "None" first; its choice writes no name.
constexpr Field offering_none(Field f)
{
    f.none = true;
    return f;
}
// A MATERIAL field that lists the layer the page is given under `tag` (NqPRPGADA_PostEffects,
// say) instead of the materials; all its members are offered, none is filtered out.
constexpr Field listing(Field f, NqINT tag)
{
    f.layer = tag;
    return f;
}
// A RADIO or CYCLE field with labels of its own (a page of several cycles).
constexpr Field choosing(Field f, const Choices *c)
{
    f.choices = c;
    return f;
}
// Its widget is created with these tags too (a slider's range, a text's columns ...).
constexpr Field with_tags(Field f, const NqTAG *tags)
{
    f.tags = tags;
    return f;
}
constexpr Field routed(Field f, Route r)
{
    f.route = r;
    return f;
}
// The field sits in box `box`: a child of its frame (or of the window for a plain packer) and
// inserted into its packer.
constexpr Field in_box(Field f, int box, bool framed, NqINT flags = 0)
{
    f.parent = framed ? box : WINDOW;
    f.container = box;
    f.flags = flags;
    return f;
}

// The page's Infinite switch: while on it greys out the switches of fields `cover1` and `cover2`
// (-1: none; with a cover it writes by Route::INFINITE, one step with the greying); `from_flags`:
// it is offered only while a selected object lacks NqPRIMF_UNCOVERED1. Refreshed last.
constexpr Field infinite_switch(Field f, int cover1, int cover2, bool from_flags = false)
{
    f.infinite = true;
    f.covers[0] = cover1;
    f.covers[1] = cover2;
    f.offered_while_covered = from_flags;
    if (cover1 >= 0 || cover2 >= 0) f.route = Route::INFINITE;
    return f;
}

// The page opens without the field when its widget cannot be made.
constexpr Field skippable(Field f)
{
    f.skippable = true;
    return f;
}

// The page opens without the field when it is created with `tag` TRUE (a page that derives from
// it shows the value itself, say); the tag is read at creation only.
constexpr Field hidden_by(Field f, NqINT tag)
{
    f.hide_tag = tag;
    return f;
}

// The page shows the field only when it is created with `tag` TRUE (read at creation only).
constexpr Field shown_by(Field f, NqINT tag)
{
    f.show_tag = tag;
    return f;
}

constexpr Box packer_box(int orientation, int container, NqINT flags, int before)
{
    return {false, orientation, 0, container, flags, before, false, false};
}
constexpr Box frame_box(int title, int before)
{
    return {true, NqPAOF_VERTICAL, title, PAGE, FILLX, before, false, false};
}
constexpr Box late(Box b)
{
    b.late = true;
    return b;
}
constexpr Box reparented(Box b)
{
    b.reparented = true;
    return b;
}
// A frame with the tool tip of catalogue entry `tip`.
constexpr Box tipped(Box b, int tip)
{
    b.tip = tip;
    return b;
}
// A framed box whose frame is a tabbed widget (titled `title`) of the labels `tabs`, opening on
// the tab `*active` (a state the page keeps, one for the class say); its choices come to the page
// as method `method` (p3: the tab), which shows and hides the tabs' packers itself. The packer
// boxes of the tabs have it as their container, the fields in them it as their parent.
constexpr Box tabbed_box(int title, int before, const Choices *tabs, const int *active, int method)
{
    Box b = frame_box(title, before);
    b.flags = NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY;
    b.tabs = tabs;
    b.active_tab = active;
    b.tab_method = method;
    return b;
}

struct TagRange {
    NqINT first, last;
};

// What the superclass hears of a new unit converter: before the fields, after them, or nothing.
enum class Converter : unsigned char { FIRST, AFTER, NEVER };

// NqWGM_REALIZE: left to the superclass, passed on and answered TRUE, or that and the frames too.
enum class Realize : unsigned char { NONE, SUPER, FRAMES, FIELDS };

// The labels and tool tips of a page's radio buttons or cycles: catalogue entries, turned into
// the texts the widgets are given (NULL-ended) while the catalogue is open.
struct Choices {
    const int *labels;
    const int *tips; // NULL: none (then tip_slots may be NULL)
    int count;
    char **label_slots; // count + 1 slots
    char **tip_slots;   // count + 1 slots
};

constexpr int MAX_FIELDS = 64;
constexpr int MAX_BOXES = 32;
constexpr int MAX_PAGES = 256; // page classes the scheme's dispatcher knows at once

// Instance record of every page.
struct Data {
    NqOBJ *manager; // the packer of the superclass (NqPRPGADA_Gmanager)
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *widgets[MAX_FIELDS]; // NULL where not made
    NqOBJ *frames[MAX_BOXES];   // NULL for plain packers
    NqOBJ *packers[MAX_BOXES];
    NqINT undo_active; // one bracket flag for the page, shared with the host's event write
    NqBOOL hide_optional;
    NqOBJ *animator; // the superclass's animator, handed to the TIME fields
};

// The page's writes of Route::HANDLER fields: p1 the event, p3 the value.
typedef void *(*Handler)(const Page &p, NqCLASS *cl, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3);
// A refresh step run before the table's (the select list is never NULL).
typedef void (*Refresh)(const Page &p, Data *d, NqOBJ *list);
// A tag the page follows, asked before the scheme's handling (at creation too): true when it
// took the tag (it is then not passed on, unless the hook does so itself). It is asked only of
// the tags of the page's table: the scheme's and those the page names (`taking` with Taken).
typedef bool (*TagHook)(const Page &p, NqCLASS *cl, NqOBJ *obj, Data *d, const NqTAG *t, bool creating);
// A tag the page's own_tag hook takes besides the scheme's, and its type (a row of the table).
struct Taken {
    NqINT tag;
    NqTYPEID type;
};
// Widgets made after the table's; false fails the creation.
typedef bool (*Layout)(const Page &p, NqOBJ *obj, Data *d);
// The page's own methods, asked first: true when handled, the answer in `result`.
typedef bool (*Methods)(const Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3,
                        void **result);

// A frame box whose title check box opens and closes it. The open state is one for the whole
// class: *state is what every page made from then on opens with, published as the class
// attribute `attribute` (SETCLATTR / GETCLATTR of the class, or of a subclass that does not
// answer it itself; a GET writes an NqINT). The check box's changes come to the page as method
// `method` (p3: the new state); while the frame is closed its packer box `inside` (the one its
// fields are inserted into, the frame box itself when they go straight into the frame) is hidden.
// A change lays out the window again, or with `fit_frame` the frame alone (NqWGM_FIT, p3 4).
// `opened`, when given, runs whenever the frame is open after a creation or a click (widgets
// made when first opened).
struct Fold {
    int box;    // the frame box
    int inside; // the packer box in it that is hidden while closed
    NqINT attribute;
    int method;
    NqINT *state;
    bool fit_frame = false;
    Layout opened = nullptr;
};

template <typename T, int N>
constexpr int countof(const T (&)[N])
{
    return N;
}

struct Page {
    NqCLID clid;
    NqCLID super;
    const char *name;
    NqCLID model; // the object class the page is bound to
    const char *help;
    NqLOCALE *locale;
    int entries;
    NqCLASSREG *reg;
    const Box *boxes = nullptr;
    int nboxes = 0;
    const Field *fields = nullptr; // in creation order
    int nfields = 0;
    const TagRange *update = nullptr; // tags the page shows besides 0 and the transform
    int nupdate = 0;
    const NqINT *tags = nullptr; // single tags it shows too
    int ntags = 0;
    Realize realize = Realize::NONE;
    Converter converter = Converter::FIRST;
    const Choices *choices = nullptr; // of its radio buttons
    int filter_method = 0;            // the method its material choosers filter with
    Handler handler = nullptr;        // Route::HANDLER writes
    Refresh own_refresh = nullptr;    // a refresh step of its own
    TagHook own_tag = nullptr;        // tags of its own
    const Taken *taken = nullptr;     // the tags own_tag takes besides the scheme's
    int ntaken = 0;
    Layout layout = nullptr;                  // widgets of its own
    Methods methods = nullptr;                // methods of its own
    int (*register_super)(NqAPP *) = nullptr; // registers the superclass first; NULL: it must exist
    const NqCLID *models = nullptr;           // further object classes it is bound to
    int nmodels = 0;
    NqINT install_type = NqPRPGADT_SPECIFIC; // how it is bound: a specific page, a wire page ...
    bool shows_transform = true;             // a transform of the selection refreshes it
    NqINT super_tag = 0;                     // a tag the superclass's creation is given, 0: none
    NqINT super_value = 0;
    const NqINT *kept = nullptr; // tags it takes and never passes on to the superclass
    int nkept = 0;
    int own_size = 0;                // bytes of the page's own record after Data (own_of), zeroed at creation
    const char *library = nullptr;   // the catalogue's library; NULL: "nqprimgad"
    int description = -1;            // the catalogue entry the class is described by (NqRCA_Description), -1: none
    Methods class_methods = nullptr; // the messages to the class it answers itself (but creation and freeing)
    NqTAG *class_tags = nullptr;     // further class attributes given at registration, or NULL
    bool spares_failed = false;      // a field whose widget cannot be made is left out, the page made without it
    bool takes_back_failed = false;  // a creation failing part-way deletes what it made (see taking_back_failed)
    const Fold *folds = nullptr;     // its frames that open and close, with class-wide open states
    int nfolds = 0;
    void (*freed)(const Page &p) = nullptr; // told when the class is freed, before the page is forgotten
    const NqTAG *super_tags = nullptr;      // further tags the superclass's creation is given (after super_tag)
    int nsuper_tags = 0;

    template <int N>
    constexpr Page &with_boxes(const Box (&b)[N])
    {
        boxes = b;
        nboxes = N;
        return *this;
    }
    template <int N>
    constexpr Page &with_fields(const Field (&f)[N])
    {
        fields = f;
        nfields = N;
        return *this;
    }
    template <int N>
    constexpr Page &watching(const TagRange (&u)[N])
    {
        update = u;
        nupdate = N;
        return *this;
    }
    template <int N>
    constexpr Page &watching(const NqINT (&t)[N])
    {
        tags = t;
        ntags = N;
        return *this;
    }
    constexpr Page &realizing(Realize r)
    {
        realize = r;
        return *this;
    }
    constexpr Page &converting(Converter c)
    {
        converter = c;
        return *this;
    }
    constexpr Page &with_choices(const Choices *c)
    {
        choices = c;
        return *this;
    }
    constexpr Page &filtering_with(int method)
    {
        filter_method = method;
        return *this;
    }
    constexpr Page &handled_by(Handler h)
    {
        handler = h;
        return *this;
    }
    constexpr Page &refreshing_first(Refresh r)
    {
        own_refresh = r;
        return *this;
    }
    constexpr Page &taking(TagHook h)
    {
        own_tag = h;
        return *this;
    }
    // The hook takes the tags `t` too (they are rows of the page's table).
    template <int N>
    constexpr Page &taking(TagHook h, const Taken (&t)[N])
    {
        own_tag = h;
        taken = t;
        ntaken = N;
        return *this;
    }
    constexpr Page &laid_out_by(Layout l)
    {
        layout = l;
        return *this;
    }
    constexpr Page &answering(Methods m)
    {
        methods = m;
        return *this;
    }
    constexpr Page &registering_super(int (*r)(NqAPP *))
    {
        register_super = r;
        return *this;
    }
    // These tags stop at the page: the superclass is not given them (the layers its choosers
    // list, the model ...).
    template <int N>
    constexpr Page &keeping(const NqINT (&t)[N])
    {
        kept = t;
        nkept = N;
        return *this;
    }
    // Each instance keeps a record of the page's own of `size` bytes (see own_of).
    constexpr Page &keeping_own(int size)
    {
        own_size = size;
        return *this;
    }
    // Bound to each of `m` (after `model`, when that is not 0) as a page of kind `type`.
    template <int N>
    constexpr Page &binding(const NqCLID (&m)[N], NqINT type)
    {
        models = m;
        nmodels = N;
        install_type = type;
        return *this;
    }
    // A transform of the selected objects does not refresh the page (it shows nothing it changes).
    constexpr Page &blind_to_transform()
    {
        shows_transform = false;
        return *this;
    }
    // The superclass's creation is given `tag` = `value` before the caller's tags.
    constexpr Page &creating_super_with(NqINT tag, NqINT value)
    {
        super_tag = tag;
        super_value = value;
        return *this;
    }
    constexpr Page &from_library(const char *name)
    {
        library = name;
        return *this;
    }
    // The class is described by catalogue entry `entry` (NqRCA_Description).
    constexpr Page &described_by(int entry)
    {
        description = entry;
        return *this;
    }
    // Messages sent to the class (not its creation or freeing) are asked of `m` first.
    constexpr Page &answering_class(Methods m)
    {
        class_methods = m;
        return *this;
    }
    // The class is registered with the further class attributes `tags` (e.g. NqRCA_ClassAttrs).
    constexpr Page &registering_with(NqTAG *tags)
    {
        class_tags = tags;
        return *this;
    }
    // A field whose widget cannot be made or inserted is left out: the page works without it.
    constexpr Page &leaving_out_failed()
    {
        spares_failed = true;
        return *this;
    }
    // Frames that open and close with class-wide open states (see Fold).
    template <int N>
    constexpr Page &folding(const Fold (&f)[N])
    {
        folds = f;
        nfolds = N;
        return *this;
    }
    // A creation that fails part-way deletes every box and field it made, the last made first,
    // and takes the superclass's widgets out of the window, so that the window holds nothing of
    // the page (else the window keeps what was inserted and deletes it with itself).
    constexpr Page &taking_back_failed()
    {
        takes_back_failed = true;
        return *this;
    }
    // `f` hears of the class being freed: a registry that names the page (whose record may lie
    // in a plug-in about to be unloaded) lets it go there.
    constexpr Page &freed_by(void (*f)(const Page &))
    {
        freed = f;
        return *this;
    }
    // The superclass's creation is given every tag of `t` too (at most MAX_SUPER_TAGS).
    template <int N>
    constexpr Page &creating_super_with_all(const NqTAG (&t)[N])
    {
        super_tags = t;
        nsuper_tags = N;
        return *this;
    }
};

// The field is greyed while the switch or choice of field `gate` shows off (0) for a selection
// that agrees on it, and enabled while it shows on; over a mixed selection it keeps its state.
// The rule runs when the gate is refreshed.
constexpr Field gated_by(Field f, int gate)
{
    f.gate = gate;
    return f;
}

// A page of class `clid` below `super`, bound to objects of `model` (0: bound to none).
constexpr Page define(NqCLID clid, NqCLID super, const char *name, NqCLID model, const char *help, NqLOCALE *locale,
                      int entries, NqCLASSREG *reg)
{
    Page p{clid, super, name, model, help, locale, entries, reg};
    return p;
}

// Box `b` is filled by `fill` as soon as it is made (see Box::fill).
constexpr Box filled_by(Box b, Layout fill)
{
    b.fill = fill;
    return b;
}

// Registers the page below its superclass and, the first time, binds it to its model class. A
// page whose superclass or the property-gadget root is missing, or one more than MAX_PAGES, is
// not made. Nonzero when the class exists after the call.
int page_register(const Page &p, NqAPP *app);

// The scheme's dispatcher of every registered page.
void *page_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

// The instance record of a page.
inline Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

// The page's own record of an instance (Page::keeping_own).
template <typename T>
inline T *own_of(Data *d)
{
    return reinterpret_cast<T *>(d + 1);
}

// A time field: a time gadget showing the attribute's seconds, given the page's animator.
constexpr Field time_field(int text, int parent, int container, NqINT flags, NqINT attribute, int method)
{
    return field(Kind::TIME, text, parent, container, flags, NqUNIU_TIME, attribute, method, Route::VALUE);
}

// The widget of the first field mapped to `method`, or NULL.
NqOBJ *widget_of(const Page &p, const Data *d, int method);

// The label of the entry a MATERIAL field's chooser shows chosen; NULL for "None" (or none).
const char *chosen_label(NqOBJ *chooser);

// The write of one field's event as the table would do it (for hooks that add to it); without a
// model it writes nothing and answers FALSE.
void *write_field(const Page &p, NqOBJ *obj, Data *d, int i, void *p1, void *p3);

// The table's refresh (the own_refresh step first) for a select list, for a hook that answers
// NqPRPGADM_DOUPDATE itself; without a list the fields keep what they show.
void refresh_page(const Page &p, Data *d, NqOBJ *list);

// A SETCLATTR or GETCLATTR tag of a class with `folds` (an open state set, or written into the
// NqINT the tag points to): true when `t` is one of their attributes, false for another tag.
bool fold_attr(const Fold *folds, int nfolds, int method, const NqTAG *t);

// ---- the one write path of every page: the write guard ----

// Writes one event of a value widget through the write guard (oops/nqwriteguard.h): `kind` says
// what the report carries in `value`; `write` runs only when the event carries a change, inside
// the bracket a press opened; the release or the loss of focus closes it. `undo_active` is the
// page's bracket flag.
template <typename Flag, typename Write>
inline int guarded_write(NqOBJ *model, NqINT event, Flag &undo_active, int kind, const void *value, Write write)
{
    NqINT open = undo_active ? 1 : 0;
    const int written = NqWriteGuardEvent(
        &open, model, event, kind, value,
        [](void *context) {
            (*static_cast<Write *>(context))();
            return 1;
        },
        &write);
    undo_active = (Flag)open;
    return written;
}

// Writes a choice (a check box, a cycle, a radio, a list pick, an entered string) through the
// write guard: its release alone writes; a press, a loss of focus and a refresh choose nothing.
// A choice opens no bracket, so a drag of another field of the page stays open.
template <typename Write>
inline int chosen_write(NqOBJ *model, void *event, Write write)
{
    NqINT none = 0;
    return guarded_write(model, NqWordToInt(event), none, NqWGK_CHOICE, nullptr, write);
}

// Closes the bracket of a drag still in progress when the gadget is deleted (its window closed,
// or the selection changed and the gadgets were rebuilt): the drag stays one undo step and the
// edits after it are steps of their own.
template <typename Flag>
inline void close_bracket(NqOBJ *model, Flag &undo_active)
{
    NqINT open = undo_active ? 1 : 0;
    NqWriteGuardClose(&open, model);
    undo_active = 0;
}

// ---- a field's refresh and write outside a page (the bars whose widgets are fields) ----

// Shows the selection's value of `f` in `widget` as a page's refresh does (a mixed selection
// marks the widget with a conflict). Answers what the host's NqOWuSet...Gad answers: for an
// integer kind 0 when the selected objects agree.
int show_field(const Field &f, NqOBJ *widget, NqOBJ *list);

// Writes one event of the widget of `f` (a vector, float, integer, check box or cycle) into the
// selected objects of `model` through the write guard, as Route::VALUE and Route::INT do: with
// `undo_active` a press opens the bracket and its release or loss of focus closes it; NULL:
// no bracket (each change is a step of its own).
void write_value(const Field &f, NqOBJ *model, NqINT event, void *value, NqINT *undo_active);

// The page opens without box `b` when it is created with `tag` TRUE (read at creation only); the
// fields inside it must be `hidden_by` the same tag.
constexpr Box box_hidden_by(Box b, NqINT tag)
{
    b.hide_tag = tag;
    return b;
}

constexpr int MAX_SUPER_TAGS = 6; // Page::super_tags

// ---- a field's widget outside a page's table (a frame of widgets several pages share) ----
// Kind::BUTTON is a push button: it shows nothing and its click goes to the handler of its
// owner (Route::HANDLER on a page).

// A plain packer box made hidden; its owner shows it (NqGMA_Stealth 0) when its widgets apply.
constexpr Box hidden(Box b)
{
    b.hidden = true;
    return b;
}

// Makes the widget of `f` as a page makes it: a child of `parent` labelled `label`, with the
// tool tip `tip` and the help path `help` (when the field carries it), inserted into `container`
// with the field's flags. A cycle or radio without labels of its own is made without labels (its
// owner gives them). Not mapped. NULL when it cannot be made or inserted (nothing is left).
NqOBJ *make_widget(const Field &f, NqOBJ *gadget, NqOBJ *parent, NqOBJ *container, const char *label, const char *tip,
                   const char *help);

// Maps the changes of the widget of `f` to `gadget` as its method (nothing without a method).
void map_widget(const Field &f, NqOBJ *widget, NqOBJ *gadget);

// Gives the widget of `f` a unit converter (NULL clears it) when the field takes one.
void convert_widget(const Field &f, NqOBJ *widget, void *converter);

// What a page's deletion undoes for the widget of one field: its converter, filter, model and
// animator are cleared and its mapping to `gadget` is undone.
void release_widget(const Field &f, NqOBJ *widget, NqOBJ *gadget);

} // namespace p3page

#endif
