// The property pages of the analytic primitives (sphere, cone, cut cone, cylinder, cube, ...)
// differ only in their tables: which boxes (packers and titled frames) and fields they make and
// in what order, the attribute each field shows and how it writes it, the order the fields are
// mapped and refreshed in, and the tags the page watches. Each page's source holds its tables,
// a dispatcher that calls page_dispatch and a registration that calls page_register.
#ifndef NQ_PRIMGAD_P3ANALYTIC_H
#define NQ_PRIMGAD_P3ANALYTIC_H

#include "nqcode/nqmacro.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqgeoprims.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqwindow.h"
#include "p3util.h"
#include "primgad/p3cube.h"

namespace p3 {

enum class Kind : unsigned char {
    VECTOR, // vector field
    SHOWN,  // read-only vector field showing a derived point (never mapped)
    FLOAT,  // float field
    CHECK,  // check box
};

// How a field's method writes its attribute to the layer's selection.
enum class Route : unsigned char {
    NONE,     // not mapped
    VECTOR,   // NqOWuSetVector inside the page's own undo bracket
    FLOAT,    // NqOWuSetFloat inside the page's own undo bracket
    EVENT,    // the host's event write, which keeps the same bracket and flag
    CHECK,    // NqOWuSetInt, no bracket
    UNCOVER,  // as CHECK; a checked state also makes the primitive hollow
    INFINITE, // as CHECK, then greys out the page's cover switches while checked
};

constexpr int WINDOW = -1; // parent of a field: the page's window (else the frame of a box)
constexpr int PAGE = -1;   // container: the page manager (else the packer of a box)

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
};

struct Field {
    Kind kind;
    int text; // catalogue entry of the label
    int tip;  // catalogue entry of the tool tip, -1 for none
    int parent;
    int container;
    NqINT flags;   // pack flags of its insertion
    bool help;     // carries the page's help path
    NqINT unit;    // NqUNIU_ unit type of a value field
    bool limited;  // an angle limited to 0 ... 2 pi
    bool optional; // left out when the page is created with NqPCUBGA_HideCoveredOpts
    NqINT attribute;
    int method; // 0: not mapped
    Route route;
};

// Table rows. Every field carries the page's help path and no tool tip unless modified below.
constexpr NqINT FILLX = NqPAPF_FILLX;
constexpr NqINT COLUMN = NqPAPF_EXPAND | NqPAPF_FILLX;

constexpr Field vector_field(int text, int parent, int container, NqINT attribute, int method)
{
    return {Kind::VECTOR, text,  -1,        parent, container,    0, true, NqUNIU_DISTANCE,
            false,        false, attribute, method, Route::VECTOR};
}
constexpr Field shown_field(int text, int parent, int container, NqINT attribute)
{
    return {Kind::SHOWN,     text,  -1,    parent,    container, 0,          true,
            NqUNIU_DISTANCE, false, false, attribute, 0,         Route::NONE};
}
constexpr Field float_field(int text, int parent, int container, NqINT flags, NqINT unit, NqINT attribute, int method,
                            Route route = Route::FLOAT)
{
    return {Kind::FLOAT, text, -1, parent, container, flags, true, unit, false, false, attribute, method, route};
}
constexpr Field check_field(int text, int parent, int container, NqINT attribute, int method,
                            Route route = Route::CHECK)
{
    return {Kind::CHECK, text, -1, parent, container, 0, true, 0, false, false, attribute, method, route};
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
constexpr Field limited(Field f)
{
    f.limited = true;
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

struct TagRange {
    NqINT first, last;
};

// What the superclass hears of a new unit converter.
enum class Converter : unsigned char { FIRST, AFTER, NEVER };

constexpr int MAX_FIELDS = 23;
constexpr int MAX_BOXES = 6;
constexpr int MAX_COVERS = 2;

struct Page {
    NqCLID clid;
    NqCLID super;
    const char *name;
    NqCLID model;
    const char *help;
    NqLOCALE *locale;
    int entries;
    const Box *boxes;
    int nboxes;
    const Field *fields;
    int nfields;
    const int *mapping; // field indices in the order they are mapped
    int nmapping;
    const int *refresh; // field indices in the order they are refreshed
    int nrefresh;
    const TagRange *update; // tags the page shows besides 0 and the transform
    int nupdate;
    bool realize; // realizes its frames after the superclass
    Converter converter;
    int infinite;             // field of the Infinite switch that greys out the covers, -1: none
    int covers[MAX_COVERS];   // the switches it greys out, -1 for none
    bool infinite_from_flags; // the Infinite box is enabled only when a selected object lacks NqPRIMF_UNCOVERED1
    NqCLASSREG *reg;
};

template <typename T, int N>
constexpr int countof(const T (&)[N])
{
    return N;
}

// Instance record of every page.
struct PageData {
    NqOBJ *manager; // the page manager of the superclass
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *widgets[MAX_FIELDS]; // NULL where not made
    NqOBJ *frames[MAX_BOXES];   // NULL for plain packers
    NqOBJ *packers[MAX_BOXES];
    NqINT undo_active; // one bracket flag for the page, shared with the host's event write
    NqBOOL hide_optional;
};

inline PageData *pdata(NqCLASS *cl, NqOBJ *obj) { return (PageData *)NqCL_IADDR(cl, obj); }

inline bool is_value(Kind k) { return k != Kind::CHECK; }

inline NqINT converter_tag(Kind k) { return k == Kind::FLOAT ? NqFLGA_UnitConverter : NqVCGA_UnitConverter; }

inline void *page_set(const Page &p, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    PageData *d = pdata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_UnitConverter:
            if (!creating && p.converter == Converter::FIRST)
                NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END);
            for (int i = 0; i < p.nfields; i++)
                if (d->widgets[i] && is_value(p.fields[i].kind))
                    NqSetAttrs(d->widgets[i], converter_tag(p.fields[i].kind), t->value, NqTAG_END);
            if (!creating && p.converter == Converter::AFTER)
                NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END);
            break;
        case NqWGA_Model:
            if (!creating) NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END);
            d->model = (NqOBJ *)t->value;
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (int i = 0; i < p.nboxes; i++) {
                reparent(d->frames[i], d->window);
                if (p.boxes[i].reparented) reparent(d->packers[i], d->window);
            }
            for (int i = 0; i < p.nfields; i++)
                if (p.fields[i].parent == WINDOW) reparent(d->widgets[i], d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

inline NqOBJ *container_of(const PageData *d, int box) { return box == PAGE ? d->manager : d->packers[box]; }

// Makes box `i` of the page (see p3::make_box).
inline bool make_box(const Page &p, int i, PageData *d, bool pending[])
{
    const Box &b = p.boxes[i];
    return p3::make_box(b, d->window, NqClassRegText(p.reg, b.title), p.help, container_of(d, b.container),
                        d->frames[i], d->packers[i], pending[i]);
}

inline NqOBJ *make_field(const Page &p, const Field &f, PageData *d)
{
    static const NqFLOAT angle_min = 0.0, angle_max = 6.283185307179586;
    NqTAG extra[5];
    int n = 0;
    if (f.kind == Kind::FLOAT) extra[n++] = {NqFLGA_UnitType, NqIntToWord(f.unit)};
    if (f.kind == Kind::VECTOR || f.kind == Kind::SHOWN) extra[n++] = {NqVCGA_UnitType, NqIntToWord(f.unit)};
    if (f.kind == Kind::SHOWN) extra[n++] = {NqVCGA_ReadOnly, NqIntToWord(TRUE)};
    if (f.limited) {
        extra[n++] = {NqFLGA_Min, (void *)&angle_min};
        extra[n++] = {NqFLGA_Max, (void *)&angle_max};
    }
    extra[n] = {NqTAG_END, nullptr};
    static const NqCLID classes[] = {NqCLID_VECTORGADGET, NqCLID_VECTORGADGET, NqCLID_FLOATGADGET, NqCLID_CHECKBOX};
    NqOBJ *parent = f.parent == WINDOW ? d->window : d->frames[f.parent];
    NqOBJ *widget =
        (NqOBJ *)NqObjectCreate(classes[(int)f.kind], NqWGA_Parent, parent, NqGA_Text, NqClassRegText(p.reg, f.text),
                                NqGA_ToolTip, f.tip >= 0 ? NqClassRegText(p.reg, f.tip) : nullptr, NqWGA_HelpURL,
                                f.help ? p.help : nullptr, NqTAG_MORE, extra);
    if (!widget) return nullptr;
    if (!p3::insert_aligned(container_of(d, f.container), widget, f.flags)) {
        NqObjectDelete(widget);
        return nullptr;
    }
    return widget;
}

// A creation that failed part-way: packers not yet inserted anywhere are the page's own to
// delete; the rest belongs to the window and the page manager (see fail_creation).
inline void *page_fail(const Page &p, PageData *d, NqOBJ *gadget, const bool pending[])
{
    return fail_lay_out(p.nboxes, d->packers, pending, gadget);
}

inline void map_field(const Field &f, NqOBJ *widget, NqOBJ *gadget)
{
    if (widget && f.method)
        NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(f.method),
                  NqTAG_END);
}

inline void *page_create(const Page &p, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    PageData *d = pdata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqPCUBGA_HideCoveredOpts, &d->hide_optional,
              (NqINT)sizeof(d->hide_optional), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->manager, NqTAG_END);
    bool pending[MAX_BOXES] = {};
    if (!lay_out(
            p, d, pending, [&](int b) { return make_box(p, b, d, pending); },
            [&](int i) { return make_field(p, p.fields[i], d); },
            [&](int i) { return p.fields[i].optional && d->hide_optional; }))
        return page_fail(p, d, o, pending);
    for (int m = 0; m < p.nmapping; m++) map_field(p.fields[p.mapping[m]], d->widgets[p.mapping[m]], o);
    page_set(p, cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

inline void page_unmap(const Page &p, PageData *d, NqOBJ *obj)
{
    for (int i = 0; i < p.nfields; i++) {
        const Field &f = p.fields[i];
        if (!d->widgets[i]) continue;
        if (is_value(f.kind)) NqSetAttrs(d->widgets[i], converter_tag(f.kind), NULL, NqTAG_END);
        if (f.method) unmap_widget(d->widgets[i], obj, f.method);
    }
}

// Greys out the cover switches while the Infinite switch is on.
inline void set_covers_disabled(const Page &p, PageData *d, NqINT disabled)
{
    for (int c : p.covers)
        if (c >= 0 && d->widgets[c]) NqSetAttrs(d->widgets[c], NqGA_Disabled, NqIntToWord(disabled), NqTAG_END);
}

inline bool covers_exist(const Page &p, const PageData *d)
{
    for (int c : p.covers)
        if (c >= 0 && !d->widgets[c]) return false;
    return true;
}

// The rectangle's Infinite box is enabled when one selected object lacks NqPRIMF_UNCOVERED1.
// Without a select list (or objects) it stays disabled.
inline void enable_from_flags(NqOBJ *list, NqOBJ *box)
{
    NqINT disabled = 1;
    NqLIST *nodes = nullptr;
    if (list) {
        NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
        NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next; n = n->next) {
            NqOBJ *o = ((NqSELECTED *)n)->object;
            if (o && !NqSendMsgA3(o, NqPRIMM_FLAGISSET, nullptr, nullptr, NqIntToWord(NqPRIMF_UNCOVERED1))) {
                disabled = 0;
                break;
            }
        }
        NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
    }
    if (box) NqSetAttrs(box, NqGA_Disabled, NqIntToWord(disabled), NqTAG_END);
}

inline NqINT widget_int(NqOBJ *widget, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(widget, tag, &v, NqTAG_END);
    return v;
}

// Without a select list the fields keep what they show; only the rectangle's rule runs, which
// offers Infinite to no object.
inline void page_refresh(const Page &p, PageData *d, NqOBJ *list)
{
    for (int r = 0; list && r < p.nrefresh; r++) {
        int i = p.refresh[r];
        NqOBJ *w = d->widgets[i];
        if (!w) continue;
        switch (p.fields[i].kind) {
        case Kind::VECTOR:
        case Kind::SHOWN: NqOWuSetVectorGad(list, w, p.fields[i].attribute); break;
        case Kind::FLOAT: NqOWuSetFloatGad(list, w, p.fields[i].attribute); break;
        case Kind::CHECK: NqOWuSetIntGad(list, w, p.fields[i].attribute, NqGCBA_Checked); break;
        }
        // A dependent switch is greyed out only when the whole selection agrees.
        if (i == p.infinite && covers_exist(p, d) && !widget_int(w, NqGA_Conflict))
            set_covers_disabled(p, d, widget_int(w, NqGCBA_Checked));
    }
    if (p.infinite_from_flags && p.infinite >= 0) enable_from_flags(list, d->widgets[p.infinite]);
}

inline void page_write(const Page &p, const Field &f, PageData *d, void *p1, void *p3)
{
    NqINT event = NqWordToInt(p1);
    switch (f.route) {
    case Route::NONE: break;
    case Route::VECTOR:
        guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, p3,
                      [&] { NqOWuSetVector(d->model, f.attribute, (const NqVECTGVAL *)p3); });
        break;
    case Route::FLOAT:
        guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, p3,
                      [&] { NqOWuSetFloat(d->model, f.attribute, (const NqFLOATGVAL *)p3); });
        break;
    case Route::EVENT: // the host's event write, inside the bracket the page's own fields keep
        guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, p3, [&] {
            NqSetModelAttributeFromGadgetEvent(NULL, d->model, NULL, f.attribute, p3, NqMCTP_FLOAT, event, 0, NULL);
        });
        break;
    case Route::CHECK:
        guarded_write(d->model, event, d->undo_active, NqWGK_CHOICE, p3,
                      [&] { NqOWuSetInt(d->model, f.attribute, NqWordToInt(p3)); });
        break;
    case Route::UNCOVER:
        guarded_write(d->model, event, d->undo_active, NqWGK_CHOICE, p3, [&] {
            // The switch and the hollow mark it brings are one undo step: undone together, the
            // solid is never left open but marked closed.
            const bool both = d->model && NqWordToInt(p3);
            auto step = [&](int method) {
                NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, nullptr, nullptr, nullptr);
                NqSendMsgA3(d->model, method, nullptr, nullptr, nullptr);
                NqSendMsgA3(d->model, NqOLAYM_RELEASE, nullptr, nullptr, nullptr);
            };
            if (both) step(NqOLAYM_BEGINATOMARYUNDO);
            NqOWuSetInt(d->model, f.attribute, NqWordToInt(p3));
            if (NqWordToInt(p3)) NqOWuSetInt(d->model, NqPRIMA_Hollow, 1);
            if (both) step(NqOLAYM_ENDATOMARYUNDO);
        });
        break;
    case Route::INFINITE:
        if (!covers_exist(p, d)) break;
        guarded_write(d->model, event, d->undo_active, NqWGK_CHOICE, p3, [&] {
            NqOWuSetInt(d->model, f.attribute, NqWordToInt(p3));
            set_covers_disabled(p, d, NqWordToInt(p3));
        });
        break;
    }
}

inline bool page_shows(const Page &p, NqINT tag)
{
    if (tag == 0 || tag == NqPRIMM_TRANSFORM) return true;
    for (int i = 0; i < p.nupdate; i++)
        if (tag >= p.update[i].first && tag <= p.update[i].last) return true;
    return false;
}

inline void *page_dispatch(const Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return page_create(p, cl, obj, p1, p2, p3);
    case NqRM_DELETE: {
        PageData *d = pdata(cl, obj);
        page_unmap(p, d, obj);
        // A drag still in progress stays one undo step.
        close_bracket(d->model, d->undo_active);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return page_set(p, cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(p.reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        if (page_shows(p, NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        page_refresh(p, pdata(cl, obj), (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REALIZE:
        if (!p.realize) break;
        NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        for (NqOBJ *frame : pdata(cl, obj)->frames)
            if (frame) NqSendMsgA3(frame, NqWGM_REALIZE, NULL, NULL, NULL);
        return NqIntToWord(TRUE);
    default:
        for (int i = 0; i < p.nfields; i++)
            if (p.fields[i].method == method && p.fields[i].route != Route::NONE) {
                page_write(p, p.fields[i], pdata(cl, obj), p1, p3);
                return obj;
            }
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Registers the page below its superclass, which the host registered first, and binds it to its
// model class. A page whose superclass or the property-gadget root is missing is not made.
inline int page_register(const Page &p, NqAPP *app, NqDISPATCHER dispatcher)
{
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS) || !NqClassFind(p.super)) return FALSE;
    if (!NqRegisterWindowClass(app)) return FALSE;
    bool registered_before = p.reg->cl != nullptr;
    const NqCLASSDEF def =
        gadget_class(p.super, p.clid, dispatcher, (int)sizeof(PageData), p.name, p.locale, p.entries);
    if (!NqClassRegister(app, &def, p.reg)) return FALSE;
    if (!registered_before) install(p.clid, p.model, NqPRPGADT_SPECIFIC);
    return TRUE;
}

} // namespace p3

#endif
