// The one scheme of the gadgets of the constructor plug-ins (libnqselgad): an object type's
// attribute panel, its property page, its selection tool bar and its interactor's control-bar
// gadget, each a table handed to one registration; no dispatcher is written.
//
//   - The panel (a subclass of the gadget class 21) holds the type's widgets once, in inner
//     packers of orientation 0 inside an outer packer of the orientation it is created with
//     (NqWGA_Orientation, default 0). It edits nothing itself: each widget's change comes back to
//     the panel's method for it and leaves the panel through NqWGM_DOMAP (event translation):
//       * a check box or cycle: (the panel attribute, the new state) on its release alone;
//       * a float, vector or integer field: a press (NqOGM_GADGETDOWN, event, attribute); a
//         move (the attribute, the value); a release or loss of focus (the attribute, the
//         value), then (the event, the attribute); a scroll (NqOGM_GADGETSCROLL, attribute),
//         which writes nothing.
//     The panel is a table the kernel drives (oops/nqattrtable.h), made from its widgets at
//     registration: SET and GET of the panel attributes reach the widgets; NqGA_Disabled and
//     NqGA_Conflict, kept by the panel, reach every widget but those marked `stateless`; the
//     geometry tags go to the outer packer; NqWGA_Parent, taken by the superclass, moves every
//     widget. A copy is a panel of its own showing what the original shows. A creation tag (`Panel::optional_tag`) nonzero
//     leaves out the widgets marked `optional` (their panel attributes read as zero).
//   - The page (a subclass of the constructor page 1781, on the page scheme p3page) and the bar
//     (a subclass of the constructor tool bar 1918) embed a panel, show the selection in it and
//     write its changes into every selected object through edit() below.
//   - The control gadget (a subclass of the host's interactor control gadget 1342) embeds a panel
//     (created with the panel's optional widgets left out when `lean`), shows the running
//     interactor's settings and sets them through edit_interactor() below.
//
// Writes: edit() takes one DOMAP report of a panel (p1 the panel attribute or the event, p3 the
// value or the attribute) and writes through the one write guard (oops/nqwriteguard.h): a press
// opens the layer's undo bracket and writes nothing, the release or the loss of focus closes it,
// so a drag is one undo step; an absolute value or a choice is one recorded action
// (record_set_on_selected: lock, NqOLAYM_SETONSELECTEDA, release on "NqCurrentPrims", the
// attribute typed INT and the value typed by its kind, FLOAT and VECTOR by address, so that the
// recorder keeps a copy); a relative step moves each selected object from its own value.
#ifndef NQ_SELGAD_S3CGAD_H
#define NQ_SELGAD_S3CGAD_H

#include "oops/nqapp.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "primgad/fieldref.h"
#include "primgad/p3page.h"

namespace s3cgad {

// A widget's kind is the field reference's (primgad/fieldref.h); the scheme makes these:
//   CHECK     a check box (NqGCBA_Checked)
//   CYCLE     a cycle (NqMXGA_Active) of the labels `labels`
//   FLOAT     a float field (NqFLGA_Float, a double given by address)
//   VECTOR    a vector field (NqVCGA_Vector, an NqVECTOR given by address)
//   INT       an integer field (NqINTEGER's value, an int)
//   INTVALUE  an int value field (NqCLID_INTGADGET, NqINTGA_Int): reports an NqINTGVAL record as
//             the float field does (a press, relative moves, a release); written and recorded as
//             an int
//   TIME      a time field (NqCLID_TIMEGADGET, NqTIMEGA_Seconds, a double given by address):
//             reports and is written, shown and recorded as the float field
//   PANEL     a panel of this scheme (`inner`, registered with this one) whose first entry is the
//             value (an int): its reports, (its attribute, the value), are passed on as a choice
//   BROWSE    a browse field (NqCLID_BROWSEGADGET, NqFLA_File, a string): a choice, its release
//             alone an edit; written and recorded as a string, and a control gadget records
//             nothing for the name the interactor already has
using Kind = fieldref::Kind;

constexpr int MAX_WIDGETS = 12;
constexpr int MAX_GROUPS = 5;

struct Panel;

// A panel's widget: the field reference (what the pages and bars show and write in the selected
// objects: `attribute`, its label `text` and `tip`, the panel's `method` its changes come to)
// and where the panel keeps and shows it. Its unit is the attribute record's (the record of the
// panel's `model`); `unit` is used only for an attribute whose record gives no units.
struct Widget : fieldref::Ref {
    NqINT panel_attr = 0; // the panel's attribute of its value (and p1 of its reports)
    NqINT setting = 0;    // what a control gadget shows and sets in the interactor (0: not shown there)
    int group = 0;        // the inner packer it is inserted into
    NqINT unit = -1;      // FLOAT, VECTOR: NqFLGA_UnitType / NqVCGA_UnitType where the record gives none (-1: none)
    const int *labels = nullptr; // CYCLE: catalogue entries of its labels, in position order
    int nlabels = 0;
    bool optional = false;        // left out when the panel is created with its optional tag
    bool stateless = false;       // NqGA_Disabled and NqGA_Conflict leave it alone
    const NqTAG *tags = nullptr;  // further creation tags of the widget (living as long as the class)
    const Panel *inner = nullptr; // PANEL: the embedded panel
    NqINT conflict_attr = 0;      // the panel's attribute of the widget's conflict flag (NqGA_Conflict; 0: none)
    NqINT setting_conflict = 0;   // the interactor's conflict flag of `setting` a control gadget shows (0: none)
    // VECTOR: the panel's attributes of the widget's conflict flag of each component
    // (NqVCGA_ConflictX, Y, Z; 0: none), set and read on the widget.
    NqINT component_conflicts[3] = {0, 0, 0};
    // FLOAT, VECTOR: the value comes with the press and the release, around them; a move reports
    // (event, attribute) alone.
    bool bracketed = false;
    NqINT packflags = 0; // NqPA_PackFlags of its insertion (0: none)

    // The builders: widget() and then what differs from the defaults.
    constexpr Widget sets(NqINT s) const
    {
        return with([&](Widget &w) { w.setting = s; });
    }
    constexpr Widget in_group(int g) const
    {
        return with([&](Widget &w) { w.group = g; });
    }
    constexpr Widget unit_unrecorded(NqINT u) const
    {
        return with([&](Widget &w) { w.unit = u; });
    }
    constexpr Widget labelled(const int *l, int n) const
    {
        return with([&](Widget &w) {
            w.labels = l;
            w.nlabels = n;
        });
    }
    constexpr Widget left_out_when_lean() const
    {
        return with([](Widget &w) { w.optional = true; });
    }
    constexpr Widget keeping_no_state() const
    {
        return with([](Widget &w) { w.stateless = true; });
    }
    constexpr Widget tagged(const NqTAG *t) const
    {
        return with([&](Widget &w) { w.tags = t; });
    }
    constexpr Widget embedding(const Panel *p) const
    {
        return with([&](Widget &w) { w.inner = p; });
    }
    constexpr Widget conflict_in(NqINT a) const
    {
        return with([&](Widget &w) { w.conflict_attr = a; });
    }
    constexpr Widget setting_conflict_in(NqINT a) const
    {
        return with([&](Widget &w) { w.setting_conflict = a; });
    }
    constexpr Widget conflicts_per_component(NqINT x, NqINT y, NqINT z) const
    {
        return with([&](Widget &w) {
            w.component_conflicts[0] = x;
            w.component_conflicts[1] = y;
            w.component_conflicts[2] = z;
        });
    }
    constexpr Widget bracketing() const
    {
        return with([](Widget &w) { w.bracketed = true; });
    }
    constexpr Widget packed(NqINT f) const
    {
        return with([&](Widget &w) { w.packflags = f; });
    }

  private:
    template <typename F>
    constexpr Widget with(F f) const
    {
        Widget w = *this;
        f(w);
        return w;
    }
};

// A widget of kind `kind` labelled `label` (tip `tip`, -1: none; catalogue entries of the panel)
// whose changes come to the panel's `method`, kept as the panel's `panel_attr` and shown and
// written as the selected objects' `attribute` (0: none).
constexpr Widget widget(Kind kind, int label, int tip, int method, NqINT panel_attr, NqINT attribute)
{
    Widget w{};
    static_cast<fieldref::Ref &>(w) = fieldref::ref(kind, attribute, label, tip, method);
    w.panel_attr = panel_attr;
    return w;
}

struct Panel {
    NqCLID clid;
    const char *name;        // the class name and catalogue section
    const char *library;     // the catalogue library
    const char *description; // NqRCA_Description
    const char *help;        // the widgets' help address unless the creator gives one
    NqLOCALE *texts;
    int text_count;
    const Widget *widgets;
    int widget_count;
    int group_count;
    NqINT converter_attr; // SET: the unit converter of the float and vector fields (0: none)
    NqINT optional_tag;   // creation tag leaving out the optional widgets (0: none)
    // Filled by the registration.
    NqCLASSREG reg = {};
    char *label_slots[MAX_WIDGETS][9] = {};
    NqINT animator_attr = 0;    // SET: the animator of the time fields (0: none)
    NqINT packer_attr = 0;      // SET and GET with an address: the outer packer is written there (0: none)
    bool int_converter = false; // the unit converter reaches the int value fields too
    // The class whose attribute record describes the widgets' attributes (a widget's own `clid`
    // wins); 0: the object class of a page that embeds the panel.
    NqCLID model = 0;
};

// Every class of the scheme is a table the kernel drives (oops/nqattrtable.h): a panel's rows
// are made from its widgets, a bar's and a control gadget's are their own. A class built on one
// of them that keeps nothing of its own answers through this table with no rows.
extern const NqATTRCLASS plain_class;

// SET through the table `ac` of a class of the scheme (or of one built like one); then, unless
// what the SET announced deleted the object, `follow(tags)`: what the class does with the tags
// its superclass took.
template <typename F>
void *set_and_follow(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const NqATTRCLASS *ac, F follow)
{
    void *answer = NULL;
    NqHeld held(obj);
    NqAttrHandle(cl, obj, NqRM_SET, p1, p2, p3, ac, &answer);
    if (!held.deleted()) follow((NqTAG *)p3);
    return answer;
}

// The table's part of the dispatcher of such a class: an instance's SET through `ac` and then
// `follow`, and the other methods the table answers (the class's freeing is the class's own);
// true when `*answer` holds the answer.
template <typename F>
bool answer_by_table(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const NqATTRCLASS *ac, F follow,
                     void **answer)
{
    if (method == NqRM_SET && (NqOBJ *)cl != obj) {
        *answer = set_and_follow(cl, obj, p1, p2, p3, ac, follow);
        return true;
    }
    return method != NqRCM_FREECLASS && NqAttrHandle(cl, obj, method, p1, p2, p3, ac, answer);
}

// Registers the panel class once (after the gadget class); 1 when it exists.
int register_panel(NqAPP *app, Panel *panel);
// The widget of entry `i` of the panel object `gadget` (NULL: left out, or not a panel of `panel`).
NqOBJ *widget_of(const Panel *panel, NqOBJ *gadget, int i);
// The entry whose panel attribute is `attr`; -1 for none.
int entry_of(const Panel *panel, NqINT attr);
// The widget showing the panel attribute `attr` in the panel object `gadget` of any registered
// panel class (NULL: none, or left out).
NqOBJ *widget_for(NqOBJ *gadget, NqINT attr);
// The panel embedded in a page, bar or control gadget object of the scheme (NULL: none).
NqOBJ *panel_of(NqOBJ *gadget);

// Shows the selection of `list` in the panel object `gadget` (conflicts marked).
void show_selection(const Panel *panel, NqOBJ *gadget, NqOBJ *list);
// Shows the settings of the interactor `ia` named by the widgets' `setting` (`tag` 0: all, else
// only that setting).
void show_interactor(const Panel *panel, NqOBJ *gadget, NqOBJ *ia, NqINT tag);

// The class whose record describes the panel's widgets (see Panel::model); 0 for none.
NqCLID model_of(const Panel *panel);
// What the widget of entry `i` is given (its unit read from the record, its labels), as the
// Sheet of a page or bar of the panel lists it.
fieldref::Shown shown(const Panel *panel, int i);
// The same of a control gadget's widget: it shows its setting of the interactor class `ia`.
fieldref::Shown shown_setting(const Panel *panel, int i, NqCLID ia);

// The recorder type of a widget's value (NqMCTP_INT, NqMCTP_FLOAT, NqMCTP_VECTOR, NqMCTP_STRING).
NqINT record_type(Kind kind);

// Records (and so runs) on `prims`: its lock, NqOLAYM_SETONSELECTEDA with `attr` (typed INT) and
// `value` (typed `type`; FLOAT and VECTOR by address), its release. Without the application's
// macro object the layer is sent the same three messages. Nothing without `prims`.
void record_set_on_selected(NqAPP *app, NqOBJ *prims, NqINT attr, void *value, NqINT type);

// One report of a panel (p1, p3 as its DOMAP gave them) written into the selection of `prims`,
// with `undo_active` the caller's bracket flag (see above). Answers 0 without `prims`, else 1.
int edit(NqAPP *app, const Panel *panel, NqOBJ *prims, NqINT *undo_active, void *p1, void *p3);
// One report of a panel setting the running interactor `ia`: a value (absolute, or a step added
// to the interactor's own value) is recorded as NqRM_SET on "NqCurrentInteractor" with the
// widget's setting and the value typed by its kind; events set nothing. 0 without `ia`.
int edit_interactor(NqAPP *app, const Panel *panel, NqOBJ *ia, void *p1, void *p3);

// ---- the property page: a page of the page scheme that embeds the panel ----
struct Page {
    NqCLID clid;
    const char *name;
    NqCLID object_class;
    const char *help; // the panel's help address on the page
    const char *library;
    NqLOCALE *texts; // its own catalogue (entry `description` describes the class; -1: none)
    int text_count;
    int description;
    Panel *panel;
    int method;           // the method the panel's changes come to
    const NqINT *watched; // further tags that refresh it (besides 0 and the panel's attributes)
    int watched_count;
    // Filled by the registration.
    NqCLASSREG reg = {};
    p3page::Page page = {};
    NqINT tags[MAX_WIDGETS + 8] = {};
    // The page's superclass and its registration (0 and NULL: the constructor page 1781); a page
    // of a level names the level page 653, say.
    NqCLID super = 0;
    int (*register_super)(NqAPP *app) = nullptr;
    fieldref::Sheet sheet = {}; // what its widgets are given, enlisted while the class lives
};
// Registers the page (after the panel and its superclass), then binds it to its object class;
// 1 when it exists.
int register_page(NqAPP *app, Page *page);
// The panel of a page object (NULL: none).
NqOBJ *panel_of_page(NqOBJ *page);

// ---- the selection tool bar: a constructor tool bar that embeds the panel horizontally ----
// It is a field bar of the bar scheme (primgad/s3bar.h) whose one field is the panel, answered
// by the scheme's field-bar dispatcher: a press, a loss of focus and a refresh write nothing, a
// drag is one undo step (closed when the bar goes or is given another prim layer), a copy is a
// bar of its own on the original's window and layers.
struct Bar {
    NqCLID clid;
    const char *name;
    const char *library;
    const char *description;
    const char *help;
    Panel *panel;
    int method;
    const NqINT *watched;
    int watched_count;
    NqCLASSREG reg = {};
    // The bar's superclass and its registration (0 and NULL: the constructor tool bar 1918); a
    // bar of a plain object names the primitive tool gadget 609, say.
    NqCLID super = 0;
    int (*register_super)(NqAPP *app) = nullptr;
    // The panel's fields also take the unit converter of the layer given (NqPTGA_Layer).
    bool layer_converter = false;
    fieldref::Sheet sheet = {}; // what its widgets are given, enlisted while the class lives
};
int register_bar(NqAPP *app, Bar *bar);
// The instance record of a bar.
struct BarData {
    NqOBJ *window, *packer, *gad, *prims, *layer;
    NqINT undo_active;
};

// ---- the interactor control gadget: the host's control gadget embedding the panel ----
struct Control {
    NqCLID clid;
    const char *name;
    const char *library;
    const char *help;
    Panel *panel;
    int method;
    bool lean; // the panel's optional widgets are left out
    NqCLASSREG reg = {};
    bool direct = false;            // the interactor is set with NqRM_SET itself, nothing recorded
    bool follows_selection = false; // updated also for a selection change (NqOLAYM_SELECTOBJ)
    bool follows_objects = false;   // updated also for the widgets' object attributes
    bool shows_buttons = false;     // created with the accept and cancel buttons shown
    // The panel's widgets stand straight in the control gadget's own packer (no panel object),
    // each mapped to its `method` on the gadget with the widget's event as p1 and its value as
    // p3: the release alone sets the interactor (recorded, or `direct`). Only check boxes,
    // browse fields, float and vector fields; a float or vector field sets what it shows at its
    // release or loss of focus, once it differs from the interactor's (a press or a drag sets
    // nothing, and the method answers 1). Their texts are the control's catalogue (`texts`), the panel is not
    // registered and only lends its table.
    bool flat = false;
    NqLOCALE *texts = nullptr; // the control class's catalogue (library `library`, section `name`)
    int text_count = 0;
    const NqTAG *class_tags = nullptr; // the class's registration tags (its class attributes); NULL: none
    // SET and GET of the class's attributes (NqRM_SETCLATTR, NqRM_GETCLATTR); NULL: the superclass's.
    void *(*class_attrs)(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags) = nullptr;
    void (*freed)() = nullptr; // when the class is freed: what the class keeps goes back to its defaults
    // The interactor class whose record describes the widgets' settings: the control gadget
    // enlists the Sheet of what its widgets are given (0: it enlists none).
    NqCLID interactor = 0;
    fieldref::Sheet sheet = {};
    // The superclass, a control gadget (0: the host's 1342, or another control of this scheme
    // whose widgets stand before this one's), and its registration, run first (NULL: 1342's).
    // A flat control may also hold cycles (their labels the catalogue entries `labels`): the
    // release of a cycle sets the interactor to the entry chosen (an entry beyond the labels
    // as 0) once it differs from the interactor's, and a setting beyond the labels shows entry 0.
    NqCLID super = 0;
    int (*register_super)(NqAPP *app) = nullptr;
    // A flat control: after each refresh, what the widgets show besides their values (which of
    // them are enabled, say) from the interactor `ia`; `tag` the change (0: all). NULL: nothing.
    void (*shown)(NqOBJ *const *widgets, NqOBJ *ia, NqINT tag) = nullptr;
    // Further interactor tags that refresh the gadget (besides 0 and the widgets' settings).
    const NqINT *watched = nullptr;
    int watched_count = 0;
};
int register_control(NqAPP *app, Control *control);
struct ControlData {
    NqOBJ *gad, *window, *packer, *interactor, *model, *prims;
    NqINT orientation;
    NqKEPTHOLD interactor_hold;  // `interactor` is forgotten once it is deleted
    NqOBJ *widgets[MAX_WIDGETS]; // Control::flat: the widgets, in the panel's order
};

} // namespace s3cgad

#endif
