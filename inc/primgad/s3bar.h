// The one scheme of the tool bars (libnqselgad; used by libnqsdsgad and the plug-ins).
//
// A bar is a table of rows. A row is a widget (a push button, a button with a pop-up menu, a
// check box) or an item of a button's menu, and names
//   - its operation: the method its widget's changes are mapped to, the extension method (or
//     interactor class) it runs and the parameter it runs with;
//   - its target: the prim layer (PRIMS: the recorded lock, extension method and release, one
//     undo step; what the method does to the selected objects of the bar's class is its own),
//     an interactor started on the layer (INTERACTOR), the layer's own extension method (LAYER);
//   - its enabling: a query sent to the bar's class with the selection (p1 count, p3 the
//     select list's nodes) and/or a least number of selected objects of the bar's object class;
//     a click that reaches a disabled row records nothing and says why on the error channel;
//   - its recording when it is dragged out of the bar: a macro named after the bar's prefix and
//     the row's macro label, recorded once (drag_macro).
// A push button acts on its release only (one click, one run; a press or a refresh runs
// nothing); a check box or a sticky button runs on its release with its new state as parameter; a menu item runs
// when it is chosen, with its message as parameter when the row says so.
//
// A bar wholly defined by its table is registered with register_bar() and needs no code of its
// own:
//
//     const s3bar::Icon icon = {"mybar/flip", flip_xpm};
//     const s3bar::Row rows[] = {
//         s3bar::button(MYBAR_FLIP, T_FLIP, T_FLIPTIP).showing(&icon).help_at("tools/my/flip")
//             .on_prims("NqMyFlip").dragged_as(T_FLIP).needing(1, T_NEEDS_ONE),
//     };
//     s3bar::Bar my_bar = {"s3mybar", NqCLID_MYTOOLGADGET, NqCLID_MYOBJECT, rows, 1, texts, T_COUNT,
//                          T_MACROPREFIX, NULL, 0, NULL};
//     int NqRegisterMyToolGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &my_bar); }
//
// A bar that keeps a record of its own (a public NqXXXTOOLDATA) gives Bar::layout (where the
// record keeps window, packer, layer and prim layer) and record_size, and each row names the
// place of its widget (Row::kept_at). Rows also give a selector of picture buttons naming an
// attribute (selector), a separator (separator, or separated() after a widget), a button the
// base tool bar makes and answers whose drag the row gives (base_button), a text showing a
// number (display), a widget of a class of its own (widget_row); a switch or selector that
// writes its attribute into the selection on its release (writing, written_with), a row made
// only when a rule over the bar's record and creation tags holds (made_when), a widget keeping
// its own disabled and conflict state (own_state), an interactor class asked when the row runs
// (starting_now), a row whose changes the class answers itself (handled_by), a dragged macro
// recording a parameter of its own (recording), a widget showing its attribute in a tag of its
// own (shown_in), a widget the refresh never disables (never_disabled). A bar keeping
// attributes of its own lists their rows (Bar::attrs); a bar handing its superclass creation
// tags of its own (Bar::creation_tags) or packing its widgets in another order than it makes
// them (Bar::pack_order) says so. A bar below another bar of the scheme names its superclass
// (Bar::superclass); its class's special methods are Bar::own, refresh and release (the level,
// constructor and point-group bars are examples); what it keeps beside its widgets is made with
// them (Bar::made) and forgotten by a copy (Bar::copied).
// Rows may stand stacked in a column of their own (stacked_in_column) and be inserted with an
// anchor (anchored_at); a separator the base makes may be kept_at() a place of the bar's record,
// and a bar may keep its separators itself (Bar::separators).
// A bar that keeps its own dispatcher answers its attributes through handle_attrs (with
// bar_class_with() when it keeps attributes of its own) and hands the rows to the row
// functions: create_rows makes and maps the widgets, update_rows enables them, press runs a
// row's click, drag_row answers NqPTGM_DRAG, unmap_rows goes in the deletion. A bar whose
// widgets are value fields is a FieldBar (below), answered by field_dispatch() when its class
// names no dispatcher of its own.
//
// How the older forms map onto it:
//   - the bars' `Button`/`Operation`/`Handler` tables (s3nurbs, s3numesh, s3triset, s3trmnrb
//     ...): one row each, the member-pointer slot becoming Row::slot (offsetof); their
//     `run`/`press`/`handle` functions are press() and act(); the lock / method / release copies
//     are s3record::run_on_prims (run_all_on_prims for several methods in one step), the
//     "NqCurrentLayer" NEWINTERACTOR event is s3record::start_interactor and the settings sent
//     after it s3record::set_interactor; their `drag` functions are drag_row (drag_macro,
//     named_macro where a catalogue holds whole macro names);
//   - NqNTGCM_QUERY... and other class queries: Row::query; "needs two curves": Row::least; a
//     push button that stays pressed (NqGA_Toggle) or shows a flag of the selection keeps that
//     in the bar's own update, after update_rows;
//   - a bar whose widgets are fields: the measure bars and the building bars are field bars
//     (FieldBar below: fields, rows, separator, one write path through the guard), and so are
//     the light, force and input-plane bars (behind the base's standard buttons, their
//     sliders and ranges kept: BarField::slider, range, levels); the building bars' buttons (offsets into
//     their records, interactor or layer method) are Bar::layout and rows of target INTERACTOR
//     or LAYER, the settings of the interactor a click started are Row::started (through
//     s3record::set_interactor); a bar with a record, a refresh and separators of its own
//     (the subdivision-surface and UV-set bars) names them (Bar::layout, refresh, separators);
//   - plain push buttons holding icon objects (the triangle-set bar) are ICON_BUTTON rows;
//   - a multi-operation button whose record field picks one of its menu's items (the
//     subdivision-surface and UV-set bars) is a row with a Choice: its click runs and its drag
//     records the picked ITEM row (press, drag_widget), and the bar's refresh sets the field
//     (set_choice); a parameter read when it is needed (a class attribute) is Row::param_now.
#ifndef NQ_PRIMGAD_S3BAR_H
#define NQ_PRIMGAD_S3BAR_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqwin/nqmenu.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "primgad/fieldref.h"
#include "primgad/s3record.h"

namespace s3bar {

// The rows a bar of the table scheme may have.
enum { NqBAR_MAX_ROWS = 48 };

enum Kind {
    BUTTON,      // a push button (with `menu`: a pop-up menu whose items are ITEM rows)
    TOGGLE,      // a check box
    STICKY,      // a push button that stays pressed (NqGA_Toggle); runs with its new state
    ITEM,        // a row without a widget of its own: an item of a button's menu
    FIELD,       // a value field (Row::field): its events are written into the selected objects
    ICON_BUTTON, // a plain push button (NqCLID_BUTTON) showing an icon object made from `icon` (an Icon)
    // ---- kinds of the rows beside the buttons ----
    SELECTOR,    // a row of picture buttons of which one is chosen (Row::entries), naming Row::attribute
    SEPARATOR,   // a separator between the widgets of the rows before and after it (kept_at: the bar's own)
    BASE_BUTTON, // a button the base tool bar makes (Row::maker) and answers; the row gives its drag
    DISPLAY,     // a read-only text showing Row::attribute of the selection as a number
    WIDGET,      // a widget of the class Row::widget_class, mapped to the row's method (0: not mapped)
};

enum Target {
    PRIMS,      // run_on_prims(extmethod, param): one undo step
    INTERACTOR, // start_interactor(interactor); the drag records the layer's extmethod
    LAYER,      // run_on_layer(extmethod, param); the drag records the layer's extmethod
    ATTRIBUTE,  // the widget's new value written into Row::attribute of every selected object (not recorded)
};

// What a call of a row's method answers.
enum Answer {
    ANSWER_BAR,           // the bar
    ANSWER_ONE,           // 1
    ANSWER_ONE_UNLESS_RUN // 1, but the bar when the call runs the row
};

// Row::slot of a row without a place of its own in the bar's record.
constexpr size_t NO_SLOT = (size_t)-1;

// Where a bar with a record of its own keeps its window, packer, layer and prim layer (offsets
// in the instance record; NO_SLOT: the record keeps none); its rows name the places of their
// widgets (Row::slot).
struct Layout {
    size_t window, packer, layer, prims;
    // The bracket state of the field drag under way (an NqINT; NO_SLOT: the bar has no fields).
    size_t undo_active = NO_SLOT;
};

// The layout of a record that names its places window, packer, layer and prims.
template <typename Record>
Layout record_layout()
{
    return {offsetof(Record, window), offsetof(Record, packer), offsetof(Record, layer), offsetof(Record, prims)};
}

// A value field of a FIELD row: the reference of the host's float (NqCLID_FLOATGADGET) or
// vector (NqCLID_VECTORGADGET) field, the attribute it shows and writes in the selected objects
// of the prim layer, and its further creation tags (NULL: none). Its label, tip and method are
// the row's. It is shown and written as a field bar's field is (row_field, show_bar_field,
// write_bar_field: a click writes nothing, a drag is one undo step).
struct Field : fieldref::Ref {
    const NqTAG *options;
    constexpr Field(NqCLID widget_class, NqINT shown, const NqTAG *tags)
        : fieldref::Ref{widget_class == NqCLID_VECTORGADGET ? fieldref::Kind::VECTOR : fieldref::Kind::FLOAT,
                        shown,
                        -1,
                        -1,
                        0,
                        widget_class,
                        fieldref::Span{},
                        0},
          options(tags)
    {
    }
};

// What NqICONA_Data receives: the icon's name and its picture (24 x 24, depth 8).
struct Icon {
    const char *name;
    const char **xpm;
};

struct Choice;
struct Entries;
struct Separators;

struct Row {
    Kind kind;
    int method;            // the method the widget's changes (or the menu item) are mapped to
    int label, tip;        // texts of the bar's catalogue (tip -1: none)
    const char *help;      // the help URL, or NULL
    const void *icon;      // BUTTON: the icon data (an Icon or a layout of the same start)
    const NqNewMenu *menu; // BUTTON: the localised pop-up menu, or NULL
    Target target;
    const char *extmethod;   // PRIMS, LAYER: what runs; INTERACTOR: what a dragged macro records
    NqCLID interactor;       // INTERACTOR: the class started
    intptr_t param;          // the parameter of a run
    int macro_label;         // the catalogue text a dragged macro is labelled with; -1: not dragged
    int query;               // a class method asked with the selection; 0: none
    int least;               // at least this many selected objects of the bar's object class
    int why;                 // the catalogue text said when a click reaches the row disabled; -1: none
    bool separator_after;    // a separator follows the widget
    bool param_from_message; // ITEM: the menu item's message is the parameter
    // A bar with a record of its own (Bar::layout): where the widget's pointer lies in it.
    size_t slot = NO_SLOT;
    // The catalogue text of the dragged macro's whole name; -1: the bar's prefix and the label.
    int macro_name = -1;
    // INTERACTOR: run with the interactor a click started (its settings go through
    // s3record::set_interactor, so that a replay sets them too); NULL: none.
    void (*started)(NqAPP *app, NqOBJ *ia) = NULL;
    // The operation checks the selection itself: a click runs it even when the row is disabled,
    // and what it runs (the extension method, the interactor's start) says why it did nothing.
    bool checks_itself = false;
    // FIELD: the field.
    const Field *field = NULL;
    // PRIMS: the extension method runs inside the layer's atomic-undo pair as well (recorded
    // between the lock and the release).
    bool atomary = false;
    // A menu pick (a call without an event code) runs the row as its release does; a press or
    // any other report runs nothing. Without: a widget's row runs on its release only, an ITEM
    // row on any call.
    bool on_pick = false;
    Answer answer = ANSWER_BAR;
    // The enabling query goes to this class (0: the bar's own) with this id as its p2.
    NqCLID query_class = 0;
    NqINT query_id = 0;
    // PRIMS: a second extension method run after `extmethod` in the same undo step; NULL: none.
    const char *then = NULL;
    // The widget is a drag source though the row records no macro (the bar answers the drag).
    bool drag_source = false;
    // A button standing for one of several rows (the items of its menu): a field of the bar's
    // record picks the row its click runs and its drag records (Choice below); NULL: none.
    const Choice *choice = NULL;
    // The parameter of a run and of a dragged macro, asked when it is needed (a class
    // attribute); NULL: `param`.
    intptr_t (*param_now)() = NULL;
    // The catalogue text of the dragged macro name's first word; -1: the bar's prefix.
    int macro_prefix = -1;
    // The bar refreshes (NqRM_UPDATE) after a run: INTERACTOR with a layer, after the start
    // whether an interactor was made or not; the other targets with the layer they run on.
    bool refresh_after = false;

    // ---- selectors, written attributes, base buttons and the rules of the rows ----
    // TOGGLE, STICKY, SELECTOR, DISPLAY: the attribute of the selected objects the widget shows
    // (and, with target ATTRIBUTE, writes on its release); 0: none.
    NqINT attribute = 0;
    // SELECTOR: its entries.
    const Entries *entries = NULL;
    // BASE_BUTTON: the method of the base tool bar that makes the button in the row's place
    // (NqPTGM_MAKEDELETESELECTED, NqPTGM_MAKEINVERTSELECTED), with the row's label and tip as its
    // texts (-1: the base's own); the row gives its help and drag, its clicks stay the base's.
    int maker = 0;
    // The row's widget is made only when this answers true for the bar's record and its creation
    // tags (a setting of the class, a creation attribute the record keeps, a creation tag asking
    // for the widget; the tags are NULL when the bar makes its rows without them); NULL: always.
    bool (*present)(const void *rec, NqTAG *tags) = NULL;
    // The widget keeps its own disabled and conflict state: the bar's does not reach it.
    bool keeps_state = false;
    // ATTRIBUTE: what runs after the write, with the prim layer and the value written.
    void (*written)(NqOBJ *prims, NqINT value) = NULL;
    // INTERACTOR: the class started, asked when it is needed (a setting of the bar's class);
    // NULL: `interactor`.
    NqCLID (*interactor_now)() = NULL;
    // NqPA_PackFlags of the widget's insertion (with anchored: beside the anchor); -1: the kind's.
    int pack_flags = -1;
    // WIDGET: the widget's class.
    NqCLID widget_class = 0;
    // How the widget shows the selection's list (NULL: as Row::attribute says) and, ATTRIBUTE,
    // how its new value is written into the selected objects of the prim layer (NULL: into
    // Row::attribute).
    int (*show_with)(NqOBJ *list, NqOBJ *widget) = NULL;
    int (*write_with)(NqOBJ *prims, NqINT value) = NULL;
    // WIDGET: its further creation tags (NULL: none); the tag its class takes the layer's unit
    // converter with (0: none); inserted with the anchor of the bar's orientation.
    const NqTAG *widget_tags = NULL;
    NqINT converter_tag = 0;
    bool anchored = false;
    // The row's changes are the class's own method, which answers them (NULL: press()).
    void *(*handler)(NqOBJ *obj, void *rec, void *p1, void *p3) = NULL;
    // The parameter a dragged macro records where it is not the run's (`macro_param_given`).
    intptr_t macro_param = 0;
    bool macro_param_given = false;
    // ---- rows stacked in a column, a fixed anchor ----
    // The widget goes into a vertical packer (NqPA_Orientation 0) it shares with the stacked
    // rows next to it, made before the first one's widget and inserted into the bar's packer
    // (without pack parameters) after the last one's: create_rows makes the columns.
    bool stacked = false;
    // NqPA_Anchor of the widget's insertion, with Row::pack_flags when it has some; -1: as the
    // kind and the bar's orientation say.
    int anchor = -1;
    // The widget's attribute that shows Row::attribute of the selection (a check box's
    // NqGCBA_Checked, a cycle's NqMXGA_Active); 0: as the row's kind shows it.
    NqINT shown_as = 0;
    // The refresh never disables the widget (a row that starts an interactor without a query
    // and stays enabled while its class is there); the bar's own disabled state still reaches it.
    bool refresh_leaves_enabled = false;

    // The rows made only when asked; widgets keeping their own state; the dragged macro's
    // parameter.
    constexpr Row made_when(bool (*f)(const void *, NqTAG *)) const
    {
        return with([&](Row &r) { r.present = f; });
    }
    constexpr Row own_state() const
    {
        return with([](Row &r) { r.keeps_state = true; });
    }
    constexpr Row recording(intptr_t value) const
    {
        return with([&](Row &r) {
            r.macro_param = value;
            r.macro_param_given = true;
        });
    }
    // The refresh leaves the widget enabled (update_rows does not ask its rule).
    constexpr Row never_disabled() const
    {
        return with([](Row &r) { r.refresh_leaves_enabled = true; });
    }

    // ---- the named builders (button(), item() ... below start a row; each of these answers
    // a changed copy, so that a row states each of its facts once, by name) ----
    // The widget: its help URL, its picture (an Icon), its pop-up menu of ITEM rows, the place of
    // its pointer in a bar's own record (Bar::layout), a separator after it.
    constexpr Row help_at(const char *url) const
    {
        return with([&](Row &r) { r.help = url; });
    }
    constexpr Row showing(const void *picture) const
    {
        return with([&](Row &r) { r.icon = picture; });
    }
    constexpr Row with_menu(const NqNewMenu *m) const
    {
        return with([&](Row &r) { r.menu = m; });
    }
    constexpr Row kept_at(size_t offset) const
    {
        return with([&](Row &r) { r.slot = offset; });
    }
    constexpr Row separated() const
    {
        return with([](Row &r) { r.separator_after = true; });
    }
    // What a click runs: an extension method on the prim layer (one undo step) or the layer, an
    // interactor (its drag records `recorded` on the layer), with `value` as parameter.
    constexpr Row on_prims(const char *ext, intptr_t value = 0) const { return runs(PRIMS, ext, value); }
    constexpr Row on_layer(const char *ext, intptr_t value = 0) const { return runs(LAYER, ext, value); }
    constexpr Row starting(NqCLID clid, const char *recorded = NULL) const
    {
        return with([&](Row &r) {
            r.target = INTERACTOR;
            r.interactor = clid;
            r.extmethod = recorded;
        });
    }
    // PRIMS: a second method in the same undo step; the method inside the layer's atomic pair.
    constexpr Row then_runs(const char *ext) const
    {
        return with([&](Row &r) { r.then = ext; });
    }
    constexpr Row atomic() const
    {
        return with([](Row &r) { r.atomary = true; });
    }
    // INTERACTOR: what runs with the interactor started. The bar refreshes after the run (the
    // start).
    constexpr Row after_start(void (*f)(NqAPP *, NqOBJ *)) const
    {
        return with([&](Row &r) { r.started = f; });
    }
    constexpr Row refreshing() const
    {
        return with([](Row &r) { r.refresh_after = true; });
    }
    // The parameter: the menu item's message, or a value asked when it is needed.
    constexpr Row message_param() const
    {
        return with([](Row &r) { r.param_from_message = true; });
    }
    constexpr Row param_read(intptr_t (*f)()) const
    {
        return with([&](Row &r) { r.param_now = f; });
    }
    // The drag: the macro labelled `text` (named after the bar's prefix, or `prefix`), or named
    // `name` whole; a drag source whose macro the bar makes itself.
    constexpr Row dragged_as(int text) const
    {
        return with([&](Row &r) { r.macro_label = text; });
    }
    constexpr Row dragged_named(int text, int name) const
    {
        return with([&](Row &r) {
            r.macro_label = text;
            r.macro_name = name;
        });
    }
    constexpr Row prefixed(int prefix) const
    {
        return with([&](Row &r) { r.macro_prefix = prefix; });
    }
    constexpr Row drag_sourced() const
    {
        return with([](Row &r) { r.drag_source = true; });
    }
    // The enabling: a class query (asked of `by`, 0: the bar's class, with `id` as p2), a least
    // count of selected objects of the bar's object class, the text a disabled click says; an
    // operation that checks the selection itself.
    constexpr Row asking(int q, NqINT id = 0, NqCLID by = 0) const
    {
        return with([&](Row &r) {
            r.query = q;
            r.query_id = id;
            r.query_class = by;
        });
    }
    constexpr Row needing(int count, int said = -1) const
    {
        return with([&](Row &r) {
            r.least = count;
            r.why = said;
        });
    }
    constexpr Row explained(int said) const
    {
        return with([&](Row &r) { r.why = said; });
    }
    constexpr Row self_checked() const
    {
        return with([](Row &r) { r.checks_itself = true; });
    }
    // The call: a menu pick runs the row; what the row's method answers.
    constexpr Row picked() const
    {
        return with([](Row &r) { r.on_pick = true; });
    }
    constexpr Row answering(Answer a) const
    {
        return with([&](Row &r) { r.answer = a; });
    }
    // A button standing for one of the rows of its menu.
    constexpr Row choosing(const Choice *c) const
    {
        return with([&](Row &r) { r.choice = c; });
    }
    // The widget shows `tag` of the selection; its release writes its new value there.
    constexpr Row showing_attr(NqINT tag) const
    {
        return with([&](Row &r) { r.attribute = tag; });
    }
    constexpr Row writing(NqINT tag) const
    {
        return with([&](Row &r) {
            r.attribute = tag;
            r.target = ATTRIBUTE;
        });
    }
    constexpr Row after_write(void (*f)(NqOBJ *, NqINT)) const
    {
        return with([&](Row &r) { r.written = f; });
    }
    // INTERACTOR: the class started is the one `f` answers when the row runs or is enabled.
    constexpr Row starting_now(NqCLID (*f)(), const char *recorded = NULL) const
    {
        return with([&](Row &r) {
            r.target = INTERACTOR;
            r.interactor_now = f;
            r.extmethod = recorded;
        });
    }
    constexpr Row packed_with(int flags) const
    {
        return with([&](Row &r) { r.pack_flags = flags; });
    }
    // The widget shows the selection through `show` and its release writes through `write`.
    constexpr Row shown_with(int (*show)(NqOBJ *, NqOBJ *)) const
    {
        return with([&](Row &r) { r.show_with = show; });
    }
    constexpr Row written_with(int (*write)(NqOBJ *, NqINT)) const
    {
        return with([&](Row &r) {
            r.write_with = write;
            r.target = ATTRIBUTE;
        });
    }
    constexpr Row made_with(const NqTAG *tags) const
    {
        return with([&](Row &r) { r.widget_tags = tags; });
    }
    constexpr Row converting(NqINT tag) const
    {
        return with([&](Row &r) { r.converter_tag = tag; });
    }
    constexpr Row anchored_by_orientation() const
    {
        return with([](Row &r) { r.anchored = true; });
    }
    constexpr Row handled_by(void *(*f)(NqOBJ *, void *, void *, void *)) const
    {
        return with([&](Row &r) { r.handler = f; });
    }
    // The widget stacked in a column with its neighbours; inserted with the anchor `a`.
    constexpr Row stacked_in_column() const
    {
        return with([](Row &r) { r.stacked = true; });
    }
    constexpr Row anchored_at(int a) const
    {
        return with([&](Row &r) { r.anchor = a; });
    }
    // The widget shows Row::attribute of the selection in its attribute `tag`.
    constexpr Row shown_in(NqINT tag) const
    {
        return with([&](Row &r) { r.shown_as = tag; });
    }

  private:
    template <typename Change>
    constexpr Row with(Change change) const
    {
        Row r = *this;
        change(r);
        return r;
    }
    constexpr Row runs(Target t, const char *ext, intptr_t value) const
    {
        return with([&](Row &r) {
            r.target = t;
            r.extmethod = ext;
            r.param = value;
        });
    }
};

// The start of a row: its widget, the method its changes are mapped to and its catalogue texts
// (tip -1: none). Nothing runs, nothing is dragged and nothing disables it until a builder of
// Row says so:
//     s3bar::button(NqMYTGM_FLIP, T_FLIP, T_FLIP_TIP).showing(&flip_icon).help_at(HELP)
//         .on_prims("NqMyFlip").dragged_as(T_FLIP).needing(1, T_NEEDS_ONE).kept_at(offsetof(D, gad_flip))
constexpr Row started_row(Kind kind, int method, int label, int tip)
{
    Row r = {};
    r.kind = kind;
    r.method = method;
    r.label = label;
    r.tip = tip;
    r.macro_label = -1;
    r.why = -1;
    return r;
}
// A push button (with_menu: a button with a pop-up menu).
constexpr Row button(int method, int label, int tip = -1) { return started_row(BUTTON, method, label, tip); }
// A push button that stays pressed; runs with its new state.
constexpr Row sticky(int method, int label, int tip = -1) { return started_row(STICKY, method, label, tip); }
// A check box; runs with its new state.
constexpr Row toggle(int method, int label, int tip = -1) { return started_row(TOGGLE, method, label, tip); }
// A plain push button holding an icon object made from its picture.
constexpr Row icon_button(int method, int label, int tip = -1) { return started_row(ICON_BUTTON, method, label, tip); }
// A row without a widget of its own: an item of a button's menu.
constexpr Row item(int method, int label = -1) { return started_row(ITEM, method, label, -1); }
// A value field writing `f`'s attribute into the selected objects.
constexpr Row field_row(int method, int label, int tip, const Field *f)
{
    Row r = started_row(FIELD, method, label, tip);
    r.field = f;
    return r;
}

// A selector of picture buttons (SELECTOR), one entry per value of its attribute.
struct Entries {
    int count;
    const Icon *const *icons; // count pictures
    const int *labels, *tips; // count catalogue texts each; tips NULL: the entries have none
};
constexpr Row selector(int method, int label, int tip, const Entries *e)
{
    Row r = started_row(SELECTOR, method, label, tip);
    r.entries = e;
    return r;
}
// A separator between the rows' widgets, made (and realized and deleted) by the base tool bar;
// kept_at() keeps it in the record of a bar with one (Bar::layout): a new parent reaches it, a
// copy forgets it, the bar's disabled and conflict state do not reach it. A bar whose record
// keeps its separators (Bar::separators) makes them itself.
constexpr Row separator() { return started_row(SEPARATOR, 0, -1, -1); }
// A button of the base tool bar, made by its method `maker` with the texts `label` and `tip`
// (-1: the base's own) and answering `method` itself.
constexpr Row base_button(int method, int maker, int label = -1, int tip = -1)
{
    Row r = started_row(BASE_BUTTON, method, label, tip);
    r.maker = maker;
    return r;
}
// A widget of class `clid` whose changes go to `method` (0: it only shows and is not mapped).
constexpr Row widget_row(int method, NqCLID clid, int label = -1, int tip = -1)
{
    Row r = started_row(WIDGET, method, label, tip);
    r.widget_class = clid;
    return r;
}
// A read-only text labelled `label` showing `tag` of the selection as a number.
constexpr Row display(int label, NqINT tag)
{
    Row r = started_row(DISPLAY, 0, label, -1);
    r.attribute = tag;
    return r;
}

// A bar of the table scheme: the class and its rows. `reg` is filled by the registration.
struct Bar {
    const char *name; // the class name, the catalogue section and the bar's name in reports
    NqCLID clid;
    NqCLID object_class; // the objects the bar is shown for (what Row::least counts); 0: any
    const Row *rows;
    int row_count;
    NqLOCALE *texts;
    int text_count;
    int macro_prefix;     // the catalogue text dragged macros are named after; -1: the label twice
    const NqINT *watched; // the changed tags that refresh the bar
    int watched_count;
    const char *library; // the catalogue's library; NULL: "nqselgad"
    NqCLASSREG reg;
    // NULL: the bar's record is Data; else the bar has a record of its own, laid out so, of
    // `record_size` bytes (0: the bar registers its own class and only the row functions below
    // serve it).
    const Layout *layout = NULL;
    int record_size = 0;
    // The base tool bar's two visibility toggles are shown (its reset button never is).
    bool base_buttons = true;
    // The bar's own messages (class queries, methods of its own), asked first for every message
    // but creation, class messages included: true when it answered (*answer holds the answer).
    // NULL: none.
    bool (*own)(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer) = NULL;
    // ---- a bar below another bar ----
    // The superclass (0: the base tool bar) and its registration, run first (NULL: none); a bar of
    // the scheme below another one adds its rows' widgets after the superclass made its own.
    NqCLID superclass = 0;
    int (*register_super)(NqAPP *app) = NULL;
    // A drag of a method of no row of this bar answers NULL (the superclasses' buttons are not
    // dragged out of it); else it goes to the superclass.
    bool own_drags_only = false;
    // The bar has an edit-mode widget of its own: GET of NqPTGA_ShowEdit answers 0.
    bool own_edit_mode = false;
    // A creation or SET that gives the layer gives the FIELD rows' widgets its unit converter.
    bool field_units = false;
    // The refresh of what the rows do not show, after update_rows (only with a select list).
    void (*refresh)(NqOBJ *obj, void *rec, NqOBJ *list) = NULL;
    // What the deletion undoes before the rows are unmapped (a drag's step closed its own way).
    void (*release)(NqOBJ *obj, void *rec) = NULL;
    // NqPTGM_NEEDSUPDATE answers for the watched tags alone (the base's are not asked).
    bool watched_only = false;
    // The class whose record describes the attributes the rows show (0: `object_class`).
    NqCLID model = 0;
    // What runs after the registration (the extension methods and tools the bar installs); NULL: nothing.
    void (*after_register)(NqAPP *app, Bar *bar) = NULL;

    // ---- attributes of the bar's own ----
    // The rows of the attributes the bar's class keeps (bar_class_with), ended by a row without
    // a name; NULL: none.
    const NqTAGNAME *attrs = NULL;

    // ---- what a bar keeps beside its widgets ----
    // What a creation gives the record once the rows' widgets are made (room the bar keeps
    // between refreshes, given back by Bar::release); NULL: nothing.
    void (*made)(void *rec) = NULL;
    // What a copy forgets beyond the widgets (what the original keeps for itself); NULL: nothing.
    void (*copied)(void *copy) = NULL;

    // ---- the creation ----
    // The tags the creation hands the superclass ahead of the caller's, ended by NqTAG_END (a
    // mode of the bar above, the base's buttons the bar shows; an empty list leaves the base's
    // buttons to the caller's tags); NULL: the base's buttons as `base_buttons` says.
    const NqTAG *creation_tags = NULL;
    // The rows' widgets are all made first, in row order, and then inserted into the packer in
    // this order (row indices, each row once; a separator row adds its separator in its place;
    // such a bar stacks no rows in columns); NULL: each widget is inserted as it is made.
    const int *pack_order = NULL;

    // ---- separators, shared pictures and a class of the bar's own ----
    // Where the bar's own record keeps the separators of its rows (Separators below): the bar
    // makes each (with its orientation, packed with flags 6; one that cannot be made, or does not
    // fit, is left out), a SET gives them a new parent and orientation, a realize of the bar
    // realizes them, a creation that fails deletes them, a copy holds none. NULL: the base tool
    // bar keeps them.
    const Separators *separators = NULL;
    // What runs before the rows' widgets are made (pictures the widgets share, made once for the
    // class); NULL: nothing.
    void (*before_rows)(NqOBJ *obj, void *rec) = NULL;
    // The tags the class is registered with (its description, NqRCA_ClassAttrs: the public names
    // of the class attributes its Bar::own answers); NULL: none.
    NqTAG *class_tags = NULL;
};

// Where a bar's record keeps its separators (Bar::separators): `most` NqOBJ * from `at` on and,
// at `count`, the int counting those made.
struct Separators {
    size_t at, count;
    int most;
};

// The number of entries of an array.
template <typename E, size_t N>
constexpr int count_of(const E (&)[N])
{
    return (int)N;
}

// A bar of the scheme with a record of its own (`Record`, laid out as `layout` says), its rows,
// catalogue and the `watched_count` changed tags `watched` that refresh it; what else it has is
// set on the answer.
template <typename Record, size_t R, size_t T>
Bar record_bar(const char *name, NqCLID clid, NqCLID object_class, const Row (&rows)[R], NqLOCALE (&texts)[T],
               const Layout *layout, const NqINT *watched, int watched_count)
{
    Bar b = {name, clid, object_class, rows, (int)R, texts, (int)T, -1, watched, watched_count, NULL, {}};
    b.layout = layout;
    b.record_size = (int)sizeof(Record);
    return b;
}

// The instance record of a bar of the table scheme: widget[i] is row i's (NULL for ITEM rows).
struct Data {
    NqOBJ *window, *packer, *layer, *prims;
    NqINT undo_active;
    NqOBJ *widget[NqBAR_MAX_ROWS];
};

// Registers `bar` once, after the base tool bar, with dispatch() as its dispatcher; 1 when the
// class exists, 0 with a report when the table does not fit (more than NqBAR_MAX_ROWS rows of a
// Data record) or the registration fails. A bar with a record of its own gives its layout and
// record_size; every bar is made, set, asked, refreshed, dragged and deleted by dispatch(), and
// the saved class defaults the registration reads are answered by it too (Bar::own first).
int register_bar(NqAPP *app, Bar *bar);

// A creation that failed: deletes the rows' widgets of `from` and of each bar of the scheme above
// it (releasing the packers they hold) and the base's widgets, leaving their slots empty.
void delete_chain_widgets(NqCLASS *from, NqOBJ *obj);

// The row of `bar` mapped to `method`, or NULL.
const Row *row_of(const Bar *bar, int method);
// The interactor class a row of target INTERACTOR starts (Row::interactor_now, else interactor).
NqCLID interactor_of(const Row &row);
// The table of `bar`: bar_class(), with the bar's own rows (Bar::attrs) after it.
const NqATTRCLASS *table_of(const Bar *bar);
// Where the widgets that take the bar's disabled and conflict state lie in its record (the rows'
// but those keeping their own, Row::keeps_state).
std::vector<size_t> stated_slots(const Bar *bar);

// Whether `row` of the bar `obj` (of class `bar`) is enabled for the selection of `prims`.
bool enabled(const Bar *bar, NqOBJ *obj, NqOBJ *prims, const Row &row);

// The row functions take the bar's instance record `rec` (a Data, or the bar's own record laid
// out as Bar::layout says).
// Makes the widgets of the rows in the bar's window and packer and maps them; false when one
// could not be made (the caller then deletes what was made: delete_rows).
bool create_rows(const Bar *bar, NqOBJ *obj, void *rec, NqTAG *tags = NULL);
// Unmaps the row widgets (they stay the window's); delete_rows also deletes them.
void unmap_rows(const Bar *bar, NqOBJ *obj, void *rec);
void delete_rows(const Bar *bar, NqOBJ *obj, void *rec);
// Enables and disables the row widgets for the selection of the bar's prim layer; a row without
// an enabling rule (no query, no least count, no interactor) is left as it is. The FIELD rows
// show the selection (show_fields).
void update_rows(const Bar *bar, NqOBJ *obj, void *rec);
// The widget of row `i` in the record `rec` (NULL: an ITEM row, or not made).
NqOBJ *widget_of(const Bar *bar, void *rec, int i);
// The row widgets that were made, in row order.
std::vector<NqOBJ *> widgets_of(const Bar *bar, void *rec);

// Runs what `row` does with `param` (after checking its interactor can be made); `who` names
// the bar in a report.
void act(NqAPP *app, NqOBJ *layer, NqOBJ *prims, const Row &row, void *param, const char *who, const char *label);

// A widget's change of `row`: runs it when the event (p1) is its release (a menu item: when it
// is chosen; Row::on_pick) and the row is enabled; says why when it is not. Answers `obj`, or
// what Row::answer says. With Row::param_from_message the call's p3 is the parameter.
void *press(const Bar *bar, NqOBJ *obj, void *rec, const Row &row, void *p1, void *p3);

// A dragged button as a macro object: the macro named `prefix` and the label with a blank
// between (the label twice without a prefix) records `extmethod` with `param` on the prim layer
// (lock, method, release) or, with `target` INTERACTOR or LAYER, on the layer; recorded only when no
// macro of that name exists. Label and name are held in 80 characters: a translation that does
// not fit makes no macro rather than one under a cut name. NULL without the macro object.
void *drag_macro(NqAPP *app, const char *label_text, const char *prefix, const char *extmethod, Target target = PRIMS,
                 void *param = NULL);
// The same under the full macro name `name_text` (a bar whose catalogue holds the names whole).
void *named_macro(NqAPP *app, const char *label_text, const char *name_text, const char *extmethod,
                  Target target = PRIMS, void *param = NULL);
// The macro of the row mapped to `method` (NULL: no such row, or it is not dragged).
void *drag_row(const Bar *bar, int method);

// The one dispatcher of every bar registered with register_bar(): creation (the rows' widgets
// in the base's packer, which the bar holds while it lives), SET (the layer, prim layer and
// parent are kept, a new parent and the disabled and conflict state go to the widgets, every tag
// goes on to the base), GET of the prim layer, the refresh (update_rows), the watched tags, the
// drag of a row (drag_widget: a choice records the row it picks, a menu item on its own
// nothing), a row's method (press) and the deletion; Bar::own first.
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

// ---- the attributes every bar of the scheme answers alike ----
//
// A bar's table (oops/nqattrtable.h): its prim layer and layer, kept by the base tool bar (the
// table lists them and passes them on with every tag it does not keep); `own_edit_mode` adds
// the answer 0 to NqPTGA_ShowEdit, for a bar with an edit-mode button of its own.
const NqATTRCLASS *bar_class(bool own_edit_mode = false);
// True when `obj`, handed a class's release (NqRCM_FREECLASS), is one of the class's bars rather
// than a class passing its own release on to its superclasses (a class is its own class).
inline bool release_sent_to_bar(NqOBJ *obj) { return obj && ((NqOBJECT *)obj)->nqclass != (NqCLASS *)obj; }
// The table of a bar that keeps attributes of its own: bar_class()'s rows, then `rows` (ended
// by a row without a name: the attributes the bar's record or class keeps). Built once for
// each `rows` and kept while the program runs.
const NqATTRCLASS *bar_class_with(const NqTAGNAME *rows, bool own_edit_mode = false);
// What a SET does to the bar's record and widgets before the table passes the tags on: the prim
// layer, layer and parent window are kept where `at` says (NO_SLOT: not kept), a new parent goes
// to the widgets `parented` (not in creation: they were made in it), the disabled and conflict
// state to the widgets `stated`. Answers the new layer when the SET gives one (else NULL,
// `*layer_set` false). `*handed` (NULL: not asked) receives the tags the table is handed, ended:
// all but a parent that does not change and a label (the bar has none), which nobody takes.
NqOBJ *follow_set(void *rec, const Layout &at, const std::vector<NqOBJ *> &parented, const std::vector<NqOBJ *> &stated,
                  NqTAG *tags, bool creation, bool *layer_set, std::vector<NqTAG> *handed = NULL);
// A bar's SET of `tags` after follow_set: the tags `handed` go through the table `ac`; answers
// NULL when none is handed, else what the table answers (a tag of `tags`, or the bar).
void *set_through_table(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, std::vector<NqTAG> &handed, const NqATTRCLASS *ac);
// The attribute messages of a bar through bar_class(), for a bar whose dispatcher is its own
// (register_bar's uses it too): COPY (the copy forgets the widgets at `widgets`), SET (follow_set:
// a new parent to the widgets at `widgets`, the disabled and conflict state to those at `stated`),
// GET and the table's questions. True when it answered (*answer holds the answer). The bar
// creates through create_base().
bool handle_attrs(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const Layout &at,
                  const std::vector<size_t> &widgets, const std::vector<size_t> &stated, void **answer,
                  bool own_edit_mode = false);
// The same through the bar's own table `table` (bar_class_with).
bool handle_attrs(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const Layout &at,
                  const std::vector<size_t> &widgets, const std::vector<size_t> &stated, void **answer,
                  const NqATTRCLASS *table);
// Where the rows' widgets of `bar` lie in its record (a Data, or the bar's own record).
std::vector<size_t> widget_slots(const Bar *bar);
// The creation of a bar's base through bar_class(): the base tool bar shows its two visibility
// toggles with `base_buttons` and never its reset button; `tags` (may be NULL) follow.
NqOBJ *create_base(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, bool base_buttons = true);
// The same through the bar's own table `table`, which takes its rows' creation tags.
NqOBJ *create_base(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, bool base_buttons,
                   const NqATTRCLASS *table);
// The widget pointers of a copy of a bar cleared at `offsets` (NO_SLOT skipped), the packer
// and the drag's bracket flag (`at`) too: a copy shows nothing of the original's.
void forget_widgets(void *rec, const Layout &at, const std::vector<size_t> &offsets);

// Makes the widget of row `i` alone (nothing for a row without one): a bar that packs widgets
// of its own between its rows makes its rows one by one. False when it could not be made.
// A row whose Row::present answers false is left out; `tags` are the creation tags it is asked
// with (NULL: none).
bool create_row(const Bar *bar, NqOBJ *obj, void *rec, int i, NqTAG *tags = NULL);
// create_rows() for the rows `keep` answers true for (NULL: every row); `keep` is given the
// row and the record, so that a bar in a mode of its own leaves some of its rows out. Stacked
// rows (Row::stacked) go into their columns here; create_row() puts them in the bar's packer.
bool create_rows_where(const Bar *bar, NqOBJ *obj, void *rec, bool (*keep)(const Row &row, const void *rec),
                       NqTAG *tags = NULL);

// Gives the FIELD rows' widgets the unit converter `converter` (NULL: takes it away).
void set_field_units(const Bar *bar, void *rec, NqOBJ *converter);
// Shows the selection of the bar's prim layer in the FIELD rows' widgets (nothing without one).
void show_fields(const Bar *bar, void *rec);

// ---- field bars: bars whose widgets are value fields (after the rows, if any) ----
//
// A field bar is made by the base tool bar without its standard buttons: its rows (push
// buttons), a separator after them and its fields go into the base's packer. A field is shown
// as a page's field is (p3page::show_field) and written into every selected object of the bar's
// prim layer through the write guard (p3page::write_value): a press, a loss of focus and a
// refresh write nothing; a press opens an undo bracket its release closes, so a drag is one
// undo step (the bar keeps the bracket flag itself when its record has none). The measure bars and the building bars are
// field bars; each keeps its table in a form of its own and hands the scheme the fields one by
// one (FieldBar::field). The plant bars are field bars whose fields are FIELD rows (made after
// the separator, shown and written by the same functions). Fields may stand in groups, each a
// column of its own in the bar (BarField::group, FieldBar::groups; the earth bar is an example).

// One field as the scheme reads it: its reference (kind FLOAT, VECTOR, INT, CHECK or CYCLE;
// method 0: only shown; a FLOAT field's span: the least and the most value its widget allows)
// and how its widget is made and packed.
struct BarField : fieldref::Ref {
    size_t offset = 0;             // of the widget's NqOBJ * in the bar's record
    NqINT unit = -1;               // FLOAT, VECTOR: the unit type when the record gives none; -1: none
    bool read_only = false;        // FLOAT: shown only
    bool filled = false;           // inserted with fill x and y; else without pack flags
    char *const *labels = nullptr; // CYCLE: its NULL-ended labels
    // FLOAT: with the field's slider, which reports its own press; else without a slider,
    // reporting the press of the field.
    bool slider = false;
    bool scale_canvas = false; // FLOAT: drawn on the scale canvas
    int pack_flags = -1;       // NqPA_PackFlags of its insertion; -1: `filled` decides
    NqINT levels = 0;          // INT: a slider of the levels 0 .. levels (shown by its level); 0: an integer field
    // A widget the scheme does not make (an edit-mode button, a browse field): made by the bar,
    // which then also shows it (FieldBar::update) and writes it (FieldBar::write). NULL: `kind`.
    NqOBJ *(*make)(const struct FieldBar &bar, const BarField &f, NqOBJ *window) = nullptr;
    // How such a widget shows the selection (what show_bar_field answers); NULL: as `kind` says.
    int (*show)(const BarField &f, NqOBJ *widget, NqOBJ *list) = nullptr;

    // ---- a widget holding widgets of its own (an embedded panel) ----
    // The tag that gives the widget `make` made the unit converter (0: as `kind` says).
    NqINT converter = 0;
    // Inserted aligned in its packer (NqPA_Anchor NqPAAF_ALIGN).
    bool aligned = false;
    // The group the field stands in (FieldBar::groups), -1: none. The fields of a group follow
    // one another.
    int group = -1;
};

// A field of the widget at `offset` showing `attribute` (0: none) as `kind`, labelled and
// tipped by the catalogue entries `text` and `tip` (-1: none), its changes sent as `method`,
// with the unit type `unit` where the record gives none (-1: none).
inline BarField bar_field(size_t offset, fieldref::Kind kind, int text, int tip, int method, NqINT attribute,
                          NqINT unit = -1)
{
    BarField f;
    static_cast<fieldref::Ref &>(f) = fieldref::ref(kind, attribute, text, tip, method);
    f.offset = offset;
    f.unit = unit;
    return f;
}

struct FieldBar {
    NqCLASSREG *reg;                               // the class's (its catalogue)
    const char *help;                              // of the fields
    int count;                                     // fields
    BarField (*field)(const FieldBar &bar, int i); // field i, read from `table`
    const void *table;
    Layout layout;      // where the record keeps window, packer, layer and prim layer
    const NqINT *needs; // the changed tags that refresh the bar (0 included)
    int needcount;
    ptrdiff_t undo;                         // offset of the NqINT flag of a drag's bracket, -1: kept by the bar
    const Bar *rows;                        // the rows (Row::slot in the record), their push buttons made first and
                                            // their FIELD rows after the fields; NULL: none
    ptrdiff_t separator;                    // offset of the separator after the rows, -1: none
    void (*update)(void *rec, NqOBJ *list); // shows the selection; NULL: every field in order
    bool update_first;                      // NqRM_UPDATE refreshes before the base tool bar does; else after it
    // The base tool bar's two visibility toggles stay, its separator before the fields (the
    // light, force and input-plane bars); else the bar shows none of the base's buttons.
    bool base_buttons = false;
    // A field's change written by the bar itself (its own rules of what is a change); answers
    // what the call of the field's method answers. NULL: write_bar_field, answering the bar.
    void *(*write)(const FieldBar &bar, NqOBJ *obj, void *rec, const BarField &f, void *event, void *value) = nullptr;
    // What the bar keeps beside its widgets, released when it is deleted; NULL: nothing.
    void (*release)(void *rec) = nullptr;
    // The bar has an edit-mode button of its own: GET of NqPTGA_ShowEdit answers 0.
    bool own_edit_mode = false;
    // The class whose attribute record describes the fields (the objects the bar edits); 0: none
    // named, and the bar enlists no Sheet.
    NqCLID model = 0;
    // Offset of a vertical packer in the bar's record that holds the fields (inserted filling
    // the bar's width, each field aligned in it; it goes with the window); -1: the fields go
    // into the base's packer.
    ptrdiff_t column = -1;
    // The base tool bar shows its reset-handles button too (with base_buttons).
    bool reset_button = false;

    // ---- a bar whose fields are widgets of its own making (an embedded panel) ----
    // What a SET gives the bar beyond its layers and parent, after them (its creation's tags
    // too, `creating`); NULL: nothing more.
    void (*follows)(const FieldBar &bar, void *rec, NqTAG *tags, bool creating) = nullptr;
    // The disabled and conflict state reach the fields too.
    bool fields_stated = false;
    // The unit converter of a layer given (NqPTGA_Layer) reaches the fields.
    bool layer_units = true;
    // A copy is a bar made anew on the original's window and layers, with widgets of its own;
    // else a copy holds none of the original's widgets.
    bool copied_anew = false;
    // When the class is freed (its registration already freed): what is kept for the class goes.
    void (*freed)(const FieldBar &bar) = nullptr;

    // ---- fields in groups ----
    // Offset of `group_count` packers (NqOBJ *) in the bar's record, -1: none. Each group is a
    // vertical packer (NqPA_Orientation 0) made before its first field; its fields go into it
    // aligned (NqPA_Anchor NqPAAF_ALIGN), and after its last one it goes into the base's packer
    // aligned as well. The groups go with the window, like the fields.
    ptrdiff_t groups = -1;
    int group_count = 0;
};

// A field bar behind the base tool bar's visibility toggles (FieldBar::base_buttons), without
// rows of its own, whose record names its places as record_layout() reads them and keeps the
// drag's bracket in undo_active.
template <typename Record>
FieldBar toggled_field_bar(NqCLASSREG *reg, const char *help, int count, BarField (*field)(const FieldBar &, int),
                           const void *table, const NqINT *needs, int needcount,
                           void (*update)(void *rec, NqOBJ *list) = nullptr)
{
    FieldBar bar = {reg,     help,      count,
                    field,   table,     record_layout<Record>(),
                    needs,   needcount, (ptrdiff_t)offsetof(Record, undo_active),
                    nullptr, -1,        update,
                    false};
    bar.base_buttons = true;
    return bar;
}

// Registers a field bar's class `def` (a subclass of the base tool bar) once, after the base
// tool bar; 1 when the class exists, 0 when the registration failed (a later call tries again).
int register_field_bar(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg);
// The same, and the bar's Sheet (primgad/fieldref.h) enlisted: what each field's widget and
// each FIELD row's is given (its kind, unit, range and labels), read against the record of
// `bar.model`; delisted when the class is freed. A `def` without a dispatcher of its own is
// answered by field_dispatch() with `bar` (kept while the class lives).
int register_field_bar(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg, const FieldBar &bar);
// The one dispatcher of the field bars registered without a dispatcher of their own: the
// messages of field_bar_dispatch() with the bar the class was registered with.
void *field_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);
// Field `f` of `bar` as its widget is given it: a FLOAT or VECTOR field takes the unit of the
// attribute's row in the record of `bar.model` (its own where the row gives none), and a FLOAT
// or INT field without a span of its own the row's bound when it has both ends.
BarField given_to_field(const FieldBar &bar, BarField f);
// The widget of field `f` in the record `rec`.
NqOBJ *field_widget(const BarField &f, void *rec);
// Shows the selection's value of `f` in `widget` (what p3page::show_field answers; 0 without a widget).
int show_bar_field(const BarField &f, NqOBJ *widget, NqOBJ *list);
// The messages every field bar answers alike (creation, deletion, SET and GET, refresh, the
// fields' and rows' changes, the drag of a row, the separator's realize).
void *field_bar_dispatch(const FieldBar &bar, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

// One event of the widget of `f` written into every selected object of `prims` through the
// write guard (p3page::write_value): with `undo_active` a press opens the drag's undo step and
// its release or loss of focus closes it; NULL: each change is a step of its own.
void write_bar_field(const BarField &f, NqOBJ *prims, NqINT event, void *value, NqINT *undo_active);
// Gives the widget of a FLOAT or VECTOR field the unit converter `converter` (NULL: takes it away).
void set_field_converter(const BarField &f, NqOBJ *widget, NqOBJ *converter);
// What the widget of a FIELD row is given: its unit (the record's of `model`, else the one its
// options name) and its range (the options' own, else the record's bound when it has both ends).
struct Given {
    NqINT unit = -1;
    bool ranged = false;
    NqFLOAT lo = 0, hi = 0;
};
Given given_to_row(NqCLID model, const Row &row);
// The field of a FIELD row as a field bar's (offset Row::slot): the FIELD rows are shown,
// written and given their converter by the functions above.
BarField row_field(const Row &row);

// ---- the Sheets of the bars (primgad/fieldref.h) ----
//
// A bar registered with register_bar() enlists the Sheet of its FIELD rows (the record of its
// object class describes them) and delists it when its class is freed. A bar whose code makes
// widgets that show attributes enlists their references itself, each with the count of labels
// a choice shows (-1: not a choice).
struct SheetField {
    fieldref::Ref ref;
    int labels = -1;
};
bool enlist_sheet(NqCLID owner, NqCLID model, std::vector<SheetField> fields);
void delist_sheet(NqCLID owner);
// The Sheet of `bar`'s FIELD rows, then the fields `after` (its other rows that show
// attributes).
bool enlist_rows_sheet(const Bar *bar, std::vector<SheetField> after = {});

// ---- buttons standing for one of several rows ----

// The rows one button may stand for.
enum { NqBAR_MAX_CHOICES = 3 };

// What picks the row of a button (Row::choice): the int at `slot` of the bar's record (a bar
// with a record of its own) is the index into `methods`, the methods of the rows picked (in the
// order of the button's menu); with `flag` the field is a switch: any value but 0 picks
// methods[0], 0 picks methods[1].
struct Choice {
    size_t slot;
    bool flag;
    int count; // at most NqBAR_MAX_CHOICES
    int methods[NqBAR_MAX_CHOICES];
};

// The row `row` stands for in the record `rec`: `row` itself without a choice, else the row its
// choice picks (NULL: the field is outside the choice, or the bar has no row of that method, or
// that row is a choice itself).
const Row *chosen_row(const Bar *bar, const void *rec, const Row &row);

// The macro of the dragged widget of the row mapped to `method` (the record `rec` picks the row
// of a choice); NULL for a method of no row, for a row that is not dragged and for a menu item
// (ITEM) on its own: only the button of a choice is dragged.
void *drag_widget(const Bar *bar, const void *rec, int method);

// Sets the field of `choice` in the record `rec` so that it picks methods[index] (a switch: 1
// for the first, 0 for the second); an index outside the choice changes nothing.
void set_choice(const Choice &choice, void *rec, int index);

} // namespace s3bar

#endif
