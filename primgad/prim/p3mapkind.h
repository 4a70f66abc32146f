// What the gadgets of the mapping kinds (the subclasses of the mapping gadget 241, one per kind
// of mapping) do the same way, written once: registration below the mapping gadget, creation of
// their widgets below the mapping gadget's, the set method, the writes of their widgets (the
// drag of a value field is one undo step), refresh, deletion and dispatch.
//
// A kind's gadget is a table: its boxes (packers and titled frames), its fields (what each widget
// is, where it sits, which mapping attribute it shows and how its method writes it) and the tags
// it watches, plus what it does differently (a handler of its own methods, a refresh step of its
// own). Its source holds the tables, a dispatcher that calls kind_dispatch and a registration
// that calls kind_register.
#ifndef NQ_PRIMGAD_P3MAPKIND_H
#define NQ_PRIMGAD_P3MAPKIND_H

#include "nqcode/nqmacro.h"
#include "nqobj/nqgeoprims.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqwindow.h"
#include "nqshade/nqmatlib.h"
#include "oops/nqmx.h"
#include "p3util.h"

namespace p3mk {

enum class Kind : unsigned char {
    CHECK,    // check box (NqGCBA_Checked)
    VECTOR,   // vector field (NqVCGA_UnitType, takes the unit converter)
    FLOAT,    // float field (NqFLGA_UnitType, takes the unit converter)
    INT,      // integer field (NqGIA_Number)
    RADIO,    // radio buttons of the kind's choices (NqMXGA_Active)
    MATERIAL, // list-layer cycle of the materials layer, without material libraries
};

// How a field's method writes its attribute to the selected mappings of the layer.
enum class Write : unsigned char {
    NONE,    // not mapped
    VALUE,   // NqOWuSetVector / NqOWuSetFloat of the record, a drag inside the kind's undo bracket
    INT,     // NqOWuSetInt of the integer p3, no bracket
    LABEL,   // NqOWuSetString of the chooser's chosen label, no bracket
    EVENT,   // the host's gadget-event setter, which keeps the bracket in the kind's flag
    HANDLER, // the kind's own handler (Kind::handler)
};

constexpr int WINDOW = -1; // parent of a field or frame: the gadget's window (else box n's frame)
constexpr int PAGE = -1;   // container: the properties window's packer (else box n's packer)

// A plain packer, or a titled frame laid out by a vertical packer of its own.
struct Box {
    bool frame;
    int orientation; // NqPAOF_ of a plain packer
    int title;       // catalogue entry of the frame's title
    int container;   // where its packer is inserted
    NqINT flags;     // pack flags of that insertion
    int before;      // made just before this field (the field count: after all of them)
    bool late;       // inserted only once every field is made
};

struct Field {
    Kind kind;
    int text;          // catalogue entry of the label, -1: `fixed` (untranslated) or none
    const char *fixed; // the label when text is -1, or NULL
    int parent;
    int container;
    NqINT flags; // pack flags of its insertion
    NqINT unit;  // NqUNIU_ unit type of a vector or float field
    NqINT attribute;
    int method; // 0: not mapped
    Write write;
};

constexpr Field check_field(int text, NqINT attribute, int method)
{
    return {Kind::CHECK, text, nullptr, WINDOW, PAGE, 0, 0, attribute, method, Write::INT};
}
constexpr Field vector_field(int text, NqINT attribute, int method, NqINT unit = NqUNIU_DISTANCE)
{
    return {Kind::VECTOR, text, nullptr, WINDOW, PAGE, 0, unit, attribute, method, Write::VALUE};
}
constexpr Field float_field(int text, NqINT attribute, int method, NqINT unit = NqUNIU_DISTANCE)
{
    return {Kind::FLOAT, text, nullptr, WINDOW, PAGE, 0, unit, attribute, method, Write::VALUE};
}
constexpr Field int_field(int text, NqINT attribute, int method)
{
    return {Kind::INT, text, nullptr, WINDOW, PAGE, 0, 0, attribute, method, Write::INT};
}
constexpr Field radio_field(NqINT attribute, int method)
{
    return {Kind::RADIO, -1, nullptr, WINDOW, PAGE, 0, 0, attribute, method, Write::INT};
}
constexpr Field material_field(int text, NqINT attribute, int method)
{
    return {Kind::MATERIAL, text, nullptr, WINDOW, PAGE, 0, 0, attribute, method, Write::LABEL};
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
constexpr Field labelled(Field f, const char *fixed)
{
    f.text = -1;
    f.fixed = fixed;
    return f;
}
constexpr Field written(Field f, Write w)
{
    f.write = w;
    return f;
}

constexpr Box packer_box(int orientation, int container, NqINT flags, int before)
{
    return {false, orientation, 0, container, flags, before, false};
}
constexpr Box frame_box(int title, int before)
{
    return {true, NqPAOF_VERTICAL, title, PAGE, NqPAPF_FILLX, before, false};
}
constexpr Box late(Box b)
{
    b.late = true;
    return b;
}

// The labels and tool tips of a kind's radio buttons: catalogue entries, turned into the texts
// the buttons are given (NULL-ended) while the catalogue is open.
struct Choices {
    const int *labels;
    const int *tips;
    int count;
    char **label_slots; // count + 1 slots
    char **tip_slots;   // count + 1 slots

    void fill(const NqCLASSREG &reg) const
    {
        for (int i = 0; i < count; i++) {
            label_slots[i] = NqClassRegText(&reg, labels[i]);
            tip_slots[i] = NqClassRegText(&reg, tips[i]);
        }
        label_slots[count] = tip_slots[count] = nullptr;
    }
    void clear() const
    {
        for (int i = 0; i <= count; i++) label_slots[i] = tip_slots[i] = nullptr;
    }
};

constexpr int MAX_FIELDS = 20;
constexpr int MAX_BOXES = 4;

struct Data;
struct Page;

// A kind's own handling of a field written by Write::HANDLER: p1 the event, p3 the value.
typedef void *(*Handler)(const Page &p, NqCLASS *cl, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3);
// A kind's own refresh step, run before its table's (the select list is never NULL).
typedef void (*Refresh)(const Page &p, Data *d, NqOBJ *list);

template <typename T, int N>
constexpr int countof(const T (&)[N])
{
    return N;
}

struct Page {
    NqCLID clid;
    NqCLID model; // the mapping class the gadget is bound to
    const char *name;
    const char *help;
    NqLOCALE *locale;
    int entries;
    const Box *boxes;
    int nboxes;
    const Field *fields; // in creation order
    int nfields;
    const int *refresh; // field indices in refresh order; NULL: creation order
    int nrefresh;
    const NqINT *update; // the mapping tags it shows (besides 0 and the transform)
    int nupdate;
    NqCLASSREG *reg;
    const Choices *choices; // of its radio buttons, or NULL
    int filter_method;      // the method its material choosers filter with, 0: none
    Handler handler;        // NULL: no field is Write::HANDLER
    Refresh own_refresh;    // NULL: none
    bool realize;           // answers NqWGM_REALIZE by passing it on and TRUE
};

// Instance record of every kind's gadget.
struct Data {
    NqOBJ *packer; // the properties window's packer (NqPRPGADA_Gmanager)
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *widgets[MAX_FIELDS]; // NULL where not made
    NqOBJ *frames[MAX_BOXES];   // NULL for plain packers
    NqOBJ *packers[MAX_BOXES];
    NqINT undo_active; // TRUE while a drag of one of its value fields holds an undo bracket
};

inline Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

// The widget of the first field mapped to `method`, or NULL.
inline NqOBJ *widget_of(const Page &p, const Data *d, int method)
{
    for (int i = 0; i < p.nfields; i++)
        if (p.fields[i].method == method) return d->widgets[i];
    return nullptr;
}

inline bool takes_converter(Kind k) { return k == Kind::VECTOR || k == Kind::FLOAT; }
inline NqINT converter_tag(Kind k) { return k == Kind::FLOAT ? NqFLGA_UnitConverter : NqVCGA_UnitConverter; }

// ---- set ----

// Takes the gadget's own tags; while not creating, passes each on to the mapping gadget. Answers
// the last tag item the mapping gadget accepted, or NULL.
inline void *kind_set(const Page &p, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    Data *d = data_of(cl, obj);
    void *result = nullptr;
    auto pass_on = [&](NqTAG *t) {
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_UnitConverter:
            for (int i = 0; i < p.nfields; i++)
                if (d->widgets[i] && takes_converter(p.fields[i].kind))
                    NqSetAttrs(d->widgets[i], converter_tag(p.fields[i].kind), t->value, NqTAG_END);
            pass_on(t);
            break;
        case NqPRPGADA_Materials:
            for (int i = 0; i < p.nfields; i++)
                if (d->widgets[i] && p.fields[i].kind == Kind::MATERIAL)
                    NqSetAttrs(d->widgets[i], NqWGA_UserData, t->value, NqTAG_END);
            pass_on(t);
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            pass_on(t);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            // Only what is a child of the window moves: the frames' widgets stay in their frames.
            for (int i = 0; i < p.nboxes; i++) p3::reparent(d->frames[i], d->window);
            for (int i = 0; i < p.nfields; i++)
                if (p.fields[i].parent == WINDOW) p3::reparent(d->widgets[i], d->window);
            pass_on(t);
            break;
        default: pass_on(t); break;
        }
    }
    return result;
}

// ---- creation ----

inline NqOBJ *container_of(const Data *d, int box) { return box == PAGE ? d->packer : d->packers[box]; }

// Makes box `i` of the page (see p3::make_box).
inline bool make_box(const Page &p, int i, Data *d, bool pending[])
{
    const Box &b = p.boxes[i];
    return p3::make_box(b, d->window, NqClassRegText(p.reg, b.title), p.help, container_of(d, b.container),
                        d->frames[i], d->packers[i], pending[i]);
}

inline NqCLID widget_class(Kind k)
{
    switch (k) {
    case Kind::CHECK: return NqCLID_CHECKBOX;
    case Kind::VECTOR: return NqCLID_VECTORGADGET;
    case Kind::FLOAT: return NqCLID_FLOATGADGET;
    case Kind::INT: return NqCLID_INTEGER;
    case Kind::RADIO: return NqCLID_RADIO;
    case Kind::MATERIAL: return NqCLID_LISTLAYERCYCLE;
    }
    return 0;
}

inline NqOBJ *make_field(const Page &p, const Field &f, NqOBJ *gadget, Data *d)
{
    NqTAG extra[4];
    int n = 0;
    switch (f.kind) {
    case Kind::VECTOR: extra[n++] = {NqVCGA_UnitType, NqIntToWord(f.unit)}; break;
    case Kind::FLOAT: extra[n++] = {NqFLGA_UnitType, NqIntToWord(f.unit)}; break;
    case Kind::RADIO:
        if (!p.choices) return nullptr;
        extra[n++] = {NqMXILTGA_Labels, p.choices->label_slots};
        extra[n++] = {NqMXILTGA_ToolTips, p.choices->tip_slots};
        break;
    case Kind::MATERIAL:
        // No empty choice; material libraries are left out of what the chooser offers.
        extra[n++] = {NqLLCA_FilterMethod, NqIntToWord(p.filter_method)};
        extra[n++] = {NqLLCA_FilterObject, gadget};
        break;
    default: break;
    }
    extra[n] = {NqTAG_END, nullptr};
    const char *label = f.text >= 0 ? NqClassRegText(p.reg, f.text) : f.fixed;
    NqOBJ *parent = f.parent == WINDOW ? d->window : d->frames[f.parent];
    NqOBJ *widget = (NqOBJ *)NqObjectCreate(widget_class(f.kind), NqWGA_Parent, parent, NqGA_Text, label, NqWGA_HelpURL,
                                            p.help, NqTAG_MORE, extra);
    if (!widget) return nullptr;
    if (!p3::insert_aligned(container_of(d, f.container), widget, f.flags)) {
        NqObjectDelete(widget);
        return nullptr;
    }
    return widget;
}

// A creation that failed part-way: packers not inserted anywhere are the gadget's own to
// delete; the rest belongs to the window and the properties window's packer, and deleting the
// gadget unmaps what was mapped (see p3::fail_creation).
inline void *kind_fail(const Page &p, Data *d, NqOBJ *gadget, const bool pending[])
{
    return p3::fail_lay_out(p.nboxes, d->packers, pending, gadget);
}

inline void *kind_create(const Page &p, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The mapping gadget makes its widgets first (and sends NqRM_UPDATE before these exist).
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    Data *d = data_of(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);
    bool pending[MAX_BOXES] = {};
    if (!p3::lay_out(
            p, d, pending, [&](int b) { return make_box(p, b, d, pending); },
            [&](int i) { return make_field(p, p.fields[i], o, d); }, [](int) { return false; }))
        return kind_fail(p, d, o, pending);
    // Mapped only once all exist: a creation that fails has mapped nothing.
    for (int i = 0; i < p.nfields; i++)
        if (p.fields[i].method)
            NqSendMsg(d->widgets[i], NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod,
                      NqIntToWord(p.fields[i].method), NqTAG_END);
    kind_set(p, cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

// ---- delete ----

inline void kind_delete(const Page &p, Data *d, NqOBJ *obj)
{
    // A drag still in progress (the window closed under it) stays one undo step.
    p3::close_bracket(d->model, d->undo_active);
    for (int i = 0; i < p.nfields; i++) {
        const Field &f = p.fields[i];
        NqOBJ *w = d->widgets[i];
        if (!w) continue;
        if (takes_converter(f.kind)) NqSetAttrs(w, converter_tag(f.kind), NULL, NqTAG_END);
        if (f.kind == Kind::MATERIAL) NqSetAttrs(w, NqLLCA_FilterObject, NULL, NqTAG_END);
        if (f.method) p3::unmap_widget(w, obj, f.method);
    }
}

// ---- refresh ----

inline void refresh_field(const Field &f, NqOBJ *w, NqOBJ *list)
{
    if (!w || !f.attribute) return;
    switch (f.kind) {
    case Kind::CHECK: NqOWuSetIntGad(list, w, f.attribute, NqGCBA_Checked); break;
    case Kind::VECTOR: NqOWuSetVectorGad(list, w, f.attribute); break;
    case Kind::FLOAT: NqOWuSetFloatGad(list, w, f.attribute); break;
    case Kind::INT: NqOWuSetIntGad(list, w, f.attribute, NqGIA_Number); break;
    case Kind::RADIO: NqOWuSetIntGad(list, w, f.attribute, NqMXGA_Active); break;
    case Kind::MATERIAL: NqOWuSetStringGad(list, w, f.attribute, NqLLCA_ActiveByLabel); break;
    }
}

// Without a select list the widgets keep what they show.
inline void kind_refresh(const Page &p, Data *d, NqOBJ *list)
{
    if (!list) return;
    if (p.own_refresh) p.own_refresh(p, d, list);
    const int n = p.refresh ? p.nrefresh : p.nfields;
    for (int r = 0; r < n; r++) {
        const int i = p.refresh ? p.refresh[r] : r;
        refresh_field(p.fields[i], d->widgets[i], list);
    }
}

inline bool kind_shows(const Page &p, NqINT tag)
{
    if (tag == 0 || tag == NqPRIMM_TRANSFORM) return true;
    for (int i = 0; i < p.nupdate; i++)
        if (p.update[i] == tag) return true;
    return false;
}

// ---- the widgets' changes ----

inline NqINT event_type(Kind k)
{
    switch (k) {
    case Kind::VECTOR: return NqMCTP_VECTOR;
    case Kind::FLOAT: return NqMCTP_FLOAT;
    default: return NqMCTP_INT;
    }
}

// What a field's report carries, for the write guard.
inline int value_kind(Kind k)
{
    switch (k) {
    case Kind::VECTOR: return NqWGK_VECTOR;
    case Kind::FLOAT: return NqWGK_FLOAT;
    case Kind::INT: return NqWGK_LEVEL; // entered: a click into the field enters nothing
    default: return NqWGK_CHOICE;
    }
}

inline void *kind_write(const Page &p, NqCLASS *cl, NqOBJ *obj, Data *d, int i, void *p1, void *p3)
{
    const Field &f = p.fields[i];
    if (f.write == Write::HANDLER) return p.handler ? p.handler(p, cl, obj, d, f, p1, p3) : NULL;
    if (!d->model) return NqIntToWord(FALSE);
    const NqINT event = NqWordToInt(p1);
    switch (f.write) {
    case Write::VALUE:
        p3::guarded_write(d->model, event, d->undo_active, value_kind(f.kind), p3, [&] {
            if (f.kind == Kind::VECTOR) NqOWuSetVector(d->model, f.attribute, (const NqVECTGVAL *)p3);
            if (f.kind == Kind::FLOAT) NqOWuSetFloat(d->model, f.attribute, (const NqFLOATGVAL *)p3);
        });
        break;
    case Write::INT:
        p3::guarded_write(d->model, event, d->undo_active, value_kind(f.kind), p3,
                          [&] { NqOWuSetInt(d->model, f.attribute, NqWordToInt(p3)); });
        break;
    case Write::LABEL: {
        // The chooser's notification carries nothing: its chosen entry's label is asked for.
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_CHOICE, p3, [&] {
            const char *label = nullptr;
            NqGetAttrs(d->widgets[i], NqLLCA_ActiveByLabel, &label, NqTAG_END);
            if (label) NqOWuSetString(d->model, f.attribute, label);
        });
        break;
    }
    case Write::EVENT:
        // The host's event write, inside the bracket the kind's own fields keep.
        p3::guarded_write(d->model, event, d->undo_active, value_kind(f.kind), p3, [&] {
            NqSetModelAttributeFromGadgetEvent(NULL, d->model, NULL, f.attribute, p3, event_type(f.kind), event, 0,
                                               NULL);
        });
        break;
    default: break;
    }
    return obj;
}

// Material libraries are no material to map: the choosers never list them.
inline void *filter_material(NqOBJ *gadget, NqOBJ *candidate)
{
    return candidate && !NqObjectIsOfKind(candidate, NqCLID_MATERIALLIBRARY) ? gadget : NULL;
}

inline void *kind_dispatch(const Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(p.reg);
            if (p.choices) p.choices->clear();
            return NULL;
        }
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: return kind_create(p, cl, obj, p1, p2, p3);
    case NqRM_DELETE: kind_delete(p, data_of(cl, obj), obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return kind_set(p, cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS: return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        if (kind_shows(p, NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        kind_refresh(p, data_of(cl, obj), (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REALIZE:
        if (!p.realize) break;
        NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        return NqIntToWord(TRUE);
    default:
        if (p.filter_method && method == p.filter_method) return filter_material(obj, (NqOBJ *)p3);
        for (int i = 0; i < p.nfields; i++)
            if (p.fields[i].method == method && p.fields[i].write != Write::NONE)
                return kind_write(p, cl, obj, data_of(cl, obj), i, p1, p3);
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- registration ----

// Registers the kind's gadget below the mapping gadget (registered first) and, the first time,
// binds it to its mapping class. The property-gadget root is looked up, not registered: the host
// registers it first.
int kind_register(const Page &p, NqAPP *app, NqDISPATCHER dispatcher);

} // namespace p3mk

#endif
