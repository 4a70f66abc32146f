// The one scheme of the constructor plug-ins' gadgets: panel, page, bar and control gadget
// (selgad/s3cgad.h).
#include "selgad/s3cgad.h"

#include <stdint.h>
#include <string.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "primgad/p3constructor.h"
#include "primgad/s3record.h"
#include "selgad/s3constructor.h"
#include "selgad/s3primgd.h"

namespace s3cgad {

namespace {

// ---- registries: each class of the scheme finds its table by its class ----

template <typename T>
std::vector<T *> &registry()
{
    static std::vector<T *> entries;
    return entries;
}

template <typename T>
T *find(NqCLASS *cl)
{
    for (T *t : registry<T>())
        if (t->reg.cl == cl) return t;
    return NULL;
}

template <typename T>
void forget(T *t)
{
    std::vector<T *> &entries = registry<T>();
    for (size_t i = 0; i < entries.size(); i++)
        if (entries[i] == t) entries.erase(entries.begin() + (long)i--);
}

int set_interactor(NqAPP *app, const Panel *panel, NqOBJ *ia, void *p1, void *p3, bool direct);
void show_settings(const Panel *panel, NqOBJ *const *widgets, NqOBJ *ia, NqINT tag);

const char *text_of(const NqCLASSREG &reg, int n) { return n >= 0 ? NqClassRegText(&reg, n) : NULL; }

bool is_geometry(NqINT tag)
{
    return (tag >= NqWGA_Left && tag <= NqWGA_MinHeight) || tag == NqWGA_AlignX || tag == NqWGA_AlignY ||
           tag == NqWGA_Visible;
}

void *set_one(NqOBJ *o, NqINT tag, void *value)
{
    if (!o) return NULL;
    NqTAG one[] = {{tag, value}, {NqTAG_END, NULL}};
    return NqSendMsgA3(o, NqRM_SET, NULL, NULL, one);
}

void *super_one(NqCLASS *cl, NqOBJ *obj, int method, NqINT tag, void *value)
{
    NqTAG one[] = {{tag, value}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, method, NULL, NULL, one);
}

void insert(NqOBJ *packer, NqOBJ *slave, NqINT anchor = NqPAAF_ALIGN, NqINT packflags = 0)
{
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(anchor),
              packflags ? (NqINT)NqPA_PackFlags : (NqINT)NqTAG_IGNORE, NqIntToWord(packflags), NqTAG_END);
}

void map_to(NqOBJ *widget, NqOBJ *to, int method)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, to, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

void unmap_from(NqOBJ *widget, NqOBJ *to, int method)
{
    if (widget)
        NqSendMsg(widget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, to, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

// ---- the panel ----

struct PanelData {
    NqOBJ *window, *packer;
    NqOBJ *groups[MAX_GROUPS];
    NqOBJ *widgets[MAX_WIDGETS];
    // An integer field held by a press. Its number cannot say "no change", so the release that
    // ends a press hands over nothing (a move carried any change), and neither does a loss of
    // focus (the field reports a typed number with a release of its own first).
    bool held[MAX_WIDGETS];
};

PanelData *panel_data(const Panel *panel, NqOBJ *gadget)
{
    if (!panel || !panel->reg.cl || !gadget || !NqObjectIsOfKind(gadget, panel->clid)) return NULL;
    return (PanelData *)NqCL_IADDR(panel->reg.cl, gadget);
}

NqCLID widget_class(Kind k)
{
    switch (k) {
    case Kind::CHECK: return NqCLID_CHECKBOX;
    case Kind::CYCLE: return NqCLID_CYCLE;
    case Kind::FLOAT: return NqCLID_FLOATGADGET;
    case Kind::VECTOR: return NqCLID_VECTORGADGET;
    case Kind::INT: return NqCLID_INTEGER;
    case Kind::INTVALUE: return NqCLID_INTGADGET;
    case Kind::TIME: return NqCLID_TIMEGADGET;
    case Kind::PANEL: return 0;
    case Kind::BROWSE: return NqCLID_BROWSEGADGET;
    }
    return 0;
}

NqINT value_tag(Kind k)
{
    switch (k) {
    case Kind::CHECK: return NqGCBA_Checked;
    case Kind::CYCLE: return NqMXGA_Active;
    case Kind::FLOAT: return NqFLGA_Float;
    case Kind::VECTOR: return NqVCGA_Vector;
    case Kind::INT: return NqGIA_Number;
    case Kind::INTVALUE: return NqINTGA_Int;
    case Kind::TIME: return NqTIMEGA_Seconds;
    case Kind::PANEL: return 0;
    case Kind::BROWSE: return NqFLA_File;
    }
    return 0;
}

NqINT value_tag(const Widget &w)
{
    return w.kind == Kind::PANEL ? (w.inner && w.inner->widget_count > 0 ? w.inner->widgets[0].panel_attr : 0)
                                 : value_tag(w.kind);
}

// The entry whose conflict flag is the panel attribute `attr`; -1 for none.
int conflict_entry(const Panel *panel, NqINT attr)
{
    for (int i = 0; attr && panel && i < panel->widget_count; i++)
        if (panel->widgets[i].conflict_attr == attr) return i;
    return -1;
}

NqINT converter_tag(Kind k)
{
    return k == Kind::FLOAT    ? NqFLGA_UnitConverter
           : k == Kind::VECTOR ? NqVCGA_UnitConverter
           : k == Kind::TIME   ? NqTIMEGA_UnitConverter
                               : 0;
}

NqINT converter_of(const Panel *panel, Kind k)
{
    return k == Kind::INTVALUE && panel->int_converter ? (NqINT)NqINTGA_UnitConverter : converter_tag(k);
}

int guard_kind(Kind k)
{
    switch (k) {
    case Kind::FLOAT:
    case Kind::TIME: return NqWGK_FLOAT;
    case Kind::VECTOR: return NqWGK_VECTOR;
    case Kind::INT: return NqWGK_LEVEL;
    case Kind::INTVALUE: return NqWGK_INTRECORD;
    default: return NqWGK_CHOICE;
    }
}

bool is_choice(Kind k) { return k == Kind::CHECK || k == Kind::CYCLE || k == Kind::PANEL || k == Kind::BROWSE; }

// The widget of entry `i`, its texts read from the catalogue `reg`.
NqOBJ *make_widget(const Panel *panel, const NqCLASSREG &reg, const Widget &w, int i, NqOBJ *window, const char *help)
{
    NqTAG tags[] = {
        {NqWGA_Parent, window},
        {NqGA_Text, (void *)text_of(reg, w.label)},
        {w.tip >= 0 ? (NqINT)NqGA_ToolTip : (NqINT)NqTAG_IGNORE, (void *)text_of(reg, w.tip)},
        // An embedded panel keeps its own help address.
        {w.kind == Kind::PANEL ? (NqINT)NqTAG_IGNORE : (NqINT)NqWGA_HelpURL, (void *)help},
        {w.unit >= 0 && w.kind == Kind::FLOAT    ? (NqINT)NqFLGA_UnitType
         : w.unit >= 0 && w.kind == Kind::VECTOR ? (NqINT)NqVCGA_UnitType
                                                 : (NqINT)NqTAG_IGNORE,
         NqIntToWord(w.unit)},
        {w.kind == Kind::CYCLE ? (NqINT)NqMXILTGA_Labels : (NqINT)NqTAG_IGNORE, (void *)panel->label_slots[i]},
        {w.tags ? (NqINT)NqTAG_MORE : (NqINT)NqTAG_END, (void *)w.tags},
        {NqTAG_END, NULL}};
    return (NqOBJ *)NqObjectCreateA(w.kind == Kind::PANEL ? w.inner->clid : widget_class(w.kind), tags);
}

// The widgets of a panel whose creation failed part-way: those made are the window's; they are
// unmapped and deleted, the packers unreferenced.
void undo_panel(const Panel *panel, NqOBJ *gadget, PanelData *d)
{
    for (int i = 0; i < panel->widget_count; i++) {
        unmap_from(d->widgets[i], gadget, panel->widgets[i].method);
        if (d->widgets[i]) NqObjectDelete(d->widgets[i]);
        d->widgets[i] = NULL;
    }
    for (NqOBJ *&g : d->groups) {
        if (g) NqObjectDelete(g);
        g = NULL;
    }
    if (d->packer) NqObjectDelete(d->packer);
    d->packer = NULL;
}

void *panel_set(const Panel *panel, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    PanelData *d = (PanelData *)NqCL_IADDR(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const int e = entry_of(panel, t->ident);
        if (e >= 0) {
            if (d->widgets[e]) set_one(d->widgets[e], value_tag(panel->widgets[e]), t->value);
            result = t;
            continue;
        }
        const int c = conflict_entry(panel, t->ident);
        if (c >= 0) {
            if (d->widgets[c]) set_one(d->widgets[c], NqGA_Conflict, t->value);
            result = t;
            continue;
        }
        if (panel->converter_attr && t->ident == panel->converter_attr) {
            for (int i = 0; i < panel->widget_count; i++)
                if (NqINT ct = converter_of(panel, panel->widgets[i].kind)) set_one(d->widgets[i], ct, t->value);
            result = t;
            continue;
        }
        if (panel->packer_attr && t->ident == panel->packer_attr) {
            if (t->value) *(NqOBJ **)t->value = d->packer;
            result = t;
            continue;
        }
        if (panel->animator_attr && t->ident == panel->animator_attr) {
            for (int i = 0; i < panel->widget_count; i++)
                if (panel->widgets[i].kind == Kind::TIME) set_one(d->widgets[i], NqTIMEGA_Animator, t->value);
            result = t;
            continue;
        }
        if (panel->optional_tag && t->ident == panel->optional_tag) continue;
        switch (t->ident) {
        case NqGA_Text: break;
        case NqGA_Disabled:
        case NqGA_Conflict:
            for (int i = 0; i < panel->widget_count; i++)
                if (!panel->widgets[i].stateless) set_one(d->widgets[i], t->ident, t->value);
            result = t;
            break;
        case NqWGA_Orientation:
            if (!creating && super_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
            set_one(d->packer, NqPA_Orientation, t->value);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            // Every widget follows into the new window.
            for (int i = 0; i < panel->widget_count; i++) set_one(d->widgets[i], NqWGA_Parent, d->window);
            if (super_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
            break;
        default:
            if (is_geometry(t->ident)) {
                set_one(d->packer, t->ident, t->value);
                result = t;
            } else if (!creating && super_one(cl, obj, NqRM_SET, t->ident, t->value)) {
                result = t;
            }
            break;
        }
    }
    return result;
}

void *panel_get(const Panel *panel, NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    PanelData *d = (PanelData *)NqCL_IADDR(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const int e = entry_of(panel, t->ident);
        if (e >= 0 && t->value) {
            const Kind k = panel->widgets[e].kind;
            NqOBJ *w = d->widgets[e];
            if (k == Kind::FLOAT || k == Kind::TIME) {
                *(NqFLOAT *)t->value = 0.0;
            } else if (k == Kind::VECTOR) {
                memset(t->value, 0, sizeof(NqVECTOR));
            } else if (k == Kind::BROWSE) {
                *(const char **)t->value = NULL;
            } else {
                *(NqINT *)t->value = 0;
            }
            if (w) NqGetAttrs(w, value_tag(panel->widgets[e]), t->value, NqTAG_END);
            result = t;
        } else if (conflict_entry(panel, t->ident) >= 0 && t->value) {
            *(NqINT *)t->value = 0;
            if (NqOBJ *w = d->widgets[conflict_entry(panel, t->ident)])
                NqGetAttrs(w, NqGA_Conflict, t->value, NqTAG_END);
            result = t;
        } else if (panel->packer_attr && t->ident == panel->packer_attr) {
            if (t->value) *(NqOBJ **)t->value = d->packer;
            result = t;
        } else if (is_geometry(t->ident) && t->ident != NqWGA_Visible && d->packer) {
            NqGetAttrs(d->packer, t->ident, t->value, NqTAG_END);
            result = t;
        } else {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
        }
    }
    return result;
}

void *panel_create(const Panel *panel, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    PanelData *d = (PanelData *)NqCL_IADDR(cl, o);
    NqINT orientation = 0, lean = 0;
    const char *help = panel->help;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqWGA_Orientation, &orientation,
              (NqINT)sizeof(orientation), NqTAG_END);
    if (NqTAG *h = NqTagFind(NqWGA_HelpURL, tags))
        if (h->value) help = (const char *)h->value;
    if (panel->optional_tag) NqTagGetS(tags, panel->optional_tag, &lean, (NqINT)sizeof(lean), NqTAG_END);
    bool ok = (d->packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqWGA_Orientation, NqIntToWord(orientation),
                                                   NqTAG_END)) != NULL;
    for (int i = 0; ok && i < panel->widget_count; i++) {
        const Widget &w = panel->widgets[i];
        if (w.optional && lean) continue;
        NqOBJ *&group = d->groups[w.group];
        if (!group && !(group = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqWGA_Orientation, NqIntToWord(0), NqTAG_END)))
            ok = false;
        else if (!(d->widgets[i] = make_widget(panel, panel->reg, w, i, d->window, help)))
            ok = false;
    }
    if (!ok) {
        undo_panel(panel, o, d);
        super_one(cl, o, NqRM_SET, NqWGA_Parent, NULL);
        NqObjectDelete(o);
        return NULL;
    }
    // Laid out and mapped only once everything exists.
    for (int i = 0; i < panel->widget_count; i++)
        if (d->widgets[i]) {
            map_to(d->widgets[i], o, panel->widgets[i].method);
            insert(d->groups[panel->widgets[i].group], d->widgets[i], NqPAAF_ALIGN, panel->widgets[i].packflags);
        }
    for (NqOBJ *g : d->groups)
        if (g) insert(d->packer, g);
    NqSendMsgA(d->packer, NqRM_REF, NULL);
    panel_set(panel, cl, o, tags, true);
    return o;
}

void panel_delete(const Panel *panel, NqOBJ *obj, PanelData *d)
{
    for (int i = 0; i < panel->widget_count; i++) {
        if (NqINT ct = converter_of(panel, panel->widgets[i].kind)) set_one(d->widgets[i], ct, NULL);
        unmap_from(d->widgets[i], obj, panel->widgets[i].method);
    }
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    d->packer = NULL;
}

// Event translation: a widget's report (p1 the event, p3 the value) as the panel's own.
void translate(const Panel *panel, NqOBJ *obj, PanelData *d, int e, void *p1, void *p3)
{
    const Widget &w = panel->widgets[e];
    const NqINT event = (NqINT)NqWordToInt(p1);
    bool enters_nothing = false;
    if (w.kind == Kind::INT) {
        enters_nothing = event == NqOGM_INACTIVE || (event == NqOGM_GADGETUP && d->held[e]);
        if (event == NqOGM_GADGETDOWN) d->held[e] = true;
        if (event == NqOGM_GADGETUP || event == NqOGM_INACTIVE) d->held[e] = false;
    }
    void *attr = NqIntToWord(w.panel_attr);
    auto domap = [obj](void *a, void *b) { NqSendMsgA3(obj, NqWGM_DOMAP, a, NULL, b); };
    if (w.kind == Kind::PANEL) {
        // The embedded panel has translated its widget's events already.
        domap(attr, p3);
        return;
    }
    if (w.bracketed) {
        NqHeld held(obj);
        switch (event) {
        case NqOGM_GADGETDOWN:
            domap(p1, attr);
            if (!held.deleted()) domap(attr, p3);
            break;
        case NqOGM_GADGETUP:
        case NqOGM_INACTIVE:
            domap(attr, p3);
            if (!held.deleted()) domap(p1, attr);
            break;
        default: domap(p1, attr); break;
        }
        return;
    }
    if (is_choice(w.kind)) {
        if (event == NqOGM_GADGETUP) domap(attr, p3);
        return;
    }
    switch (event) {
    case NqOGM_GADGETDOWN:
    case NqOGM_GADGETSCROLL: domap(p1, attr); break;
    case NqOGM_GADGETUP:
    case NqOGM_INACTIVE:
        if (!enters_nothing) domap(attr, p3);
        domap(p1, attr);
        break;
    default: domap(attr, p3); break;
    }
}

void *panel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Panel *panel = find<Panel>(cl);
    if (!panel) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_CREATE) return panel_create(panel, cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&panel->reg);
            forget(panel);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    PanelData *d = (PanelData *)NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_DELETE: panel_delete(panel, obj, d); break;
    case NqRM_SET: return panel_set(panel, cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return panel_get(panel, cl, obj, (NqTAG *)p3);
    case NqWGM_REFRESH:
    case NqWGM_REALIZE:
        if (d->packer) NqSendMsgA3(d->packer, method, NULL, NULL, p3);
        break;
    default:
        for (int i = 0; i < panel->widget_count; i++)
            if (panel->widgets[i].method == method) {
                translate(panel, obj, d, i, p1, p3);
                return obj;
            }
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- writes ----

struct Write {
    NqAPP *app;
    NqOBJ *prims;
    const Widget *w;
    void *value;
};

int write_selection(void *context)
{
    const Write &c = *(const Write *)context;
    switch (c.w->kind) {
    case Kind::FLOAT:
    case Kind::TIME: {
        const NqFLOATGVAL *v = (const NqFLOATGVAL *)c.value;
        if (v->relative) return NqOWuSetFloat(c.prims, c.w->object_attr, v);
        NqFLOAT f = v->f;
        record_set_on_selected(c.app, c.prims, c.w->object_attr, &f, NqMCTP_FLOAT);
        return 1;
    }
    case Kind::VECTOR: {
        const NqVECTGVAL *v = (const NqVECTGVAL *)c.value;
        if (v->ordnum >= 0 || v->relative[0] || v->relative[1] || v->relative[2])
            return NqOWuSetVector(c.prims, c.w->object_attr, v);
        NqVECTOR value = v->value;
        record_set_on_selected(c.app, c.prims, c.w->object_attr, &value, NqMCTP_VECTOR);
        return 1;
    }
    case Kind::INTVALUE: {
        const NqINTGVAL *v = (const NqINTGVAL *)c.value;
        if (v->relative) return NqOWuStepInt(c.prims, c.w->object_attr, v->i, INT32_MIN);
        record_set_on_selected(c.app, c.prims, c.w->object_attr, NqIntToWord(v->i), NqMCTP_INT);
        return 1;
    }
    default: record_set_on_selected(c.app, c.prims, c.w->object_attr, c.value, record_type(c.w->kind)); return 1;
    }
}

// ---- the page ----

Page *page_of(const p3page::Page &p)
{
    for (Page *pg : registry<Page>())
        if (&pg->page == &p) return pg;
    return NULL;
}

NqOBJ *&page_panel(p3page::Data *d) { return *p3page::own_of<NqOBJ *>(d); }

bool page_layout(const p3page::Page &p, NqOBJ *obj, p3page::Data *d)
{
    Page *pg = page_of(p);
    if (!pg) return false;
    NqOBJ *gad = (NqOBJ *)NqObjectCreate(pg->panel->clid, NqWGA_Parent, d->window, NqWGA_HelpURL, pg->help, NqTAG_END);
    if (!gad) return false;
    map_to(gad, obj, pg->method);
    insert(d->manager, gad);
    page_panel(d) = gad;
    return true;
}

bool page_tag(const p3page::Page &p, NqCLASS *, NqOBJ *, p3page::Data *d, const NqTAG *t, bool)
{
    Page *pg = page_of(p);
    NqOBJ *gad = page_panel(d);
    if (!pg || !gad) return false;
    if (t->ident == NqPRPGADA_UnitConverter && pg->panel->converter_attr) {
        set_one(gad, pg->panel->converter_attr, t->value);
        return true; // the page has no field of its own that would take it
    }
    if (t->ident == NqWGA_Parent && (NqOBJ *)t->value != d->window) set_one(gad, NqWGA_Parent, t->value);
    return false;
}

void page_refresh(const p3page::Page &p, p3page::Data *d, NqOBJ *list)
{
    if (Page *pg = page_of(p)) show_selection(pg->panel, page_panel(d), list);
}

bool page_methods(const p3page::Page &p, NqCLASS *, NqOBJ *obj, int method, void *p1, void *, void *p3, void **result)
{
    Page *pg = page_of(p);
    if (!pg) return false;
    p3page::Data *d = p3page::data_of(pg->reg.cl, obj);
    NqOBJ *gad = page_panel(d);
    if (method == pg->method) {
        *result = edit(pg->reg.app, pg->panel, d->model, &d->undo_active, p1, p3) ? obj : NULL;
        return true;
    }
    if (method == NqRM_DELETE && gad) {
        if (pg->panel->converter_attr) set_one(gad, pg->panel->converter_attr, NULL);
        unmap_from(gad, obj, pg->method);
    }
    if (method == NqWGM_REFRESH && d->manager) NqSendMsgA3(d->manager, method, NULL, NULL, p3);
    return false;
}

// The page's class is freed: its record (in the plug-in that defines it, which may be unloaded
// next) leaves the registry.
void page_freed(const p3page::Page &p)
{
    if (Page *pg = page_of(p)) forget(pg);
}

// ---- the bar ----

void *bar_set(const Bar *bar, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    BarData *d = (BarData *)NqCL_IADDR(cl, obj);
    void *result = NULL;
    auto up = [&](NqTAG *t) {
        if (!creating && super_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
    };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPTGA_Layer:
            d->layer = (NqOBJ *)t->value;
            if (bar->layer_converter && bar->panel->converter_attr && d->layer) {
                NqOBJ *converter = NULL;
                NqGetAttrs(d->layer, NqLAYA_UnitConverter, &converter, NqTAG_END);
                set_one(d->gad, bar->panel->converter_attr, converter);
            }
            up(t);
            break;
        case NqPTGA_PrimLayer:
            // A drag under way ends its undo step on the layer it began on.
            if ((NqOBJ *)t->value != d->prims) NqWriteGuardClose(&d->undo_active, d->prims);
            d->prims = (NqOBJ *)t->value;
            up(t);
            break;
        case NqPTGA_UnitConverter:
            if (bar->panel->converter_attr) set_one(d->gad, bar->panel->converter_attr, t->value);
            up(t);
            break;
        case NqWGA_Orientation:
            up(t);
            set_one(d->gad, t->ident, t->value);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            set_one(d->gad, NqWGA_Parent, d->window);
            up(t);
            break;
        case NqGA_Disabled:
        case NqGA_Conflict:
            set_one(d->gad, t->ident, t->value);
            up(t);
            break;
        case NqGA_Text: break;
        default: up(t); break;
        }
    }
    return result;
}

bool bar_watches(const Bar *bar, NqINT tag)
{
    if (tag == 0) return true;
    for (int i = 0; i < bar->panel->widget_count; i++)
        if (bar->panel->widgets[i].object_attr == tag) return true;
    for (int i = 0; i < bar->watched_count; i++)
        if (bar->watched[i] == tag) return true;
    return false;
}

void *bar_create(const Bar *bar, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqTAG up[] = {{NqPTGA_ShowResetHandles, NqIntToWord(0)},
                  {NqPTGA_ShowRTInvisible, NqIntToWord(0)},
                  {NqPTGA_ShowWfInvisible, NqIntToWord(0)},
                  {tags ? NqTAG_MORE : NqTAG_END, tags}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, up);
    if (!o) return NULL;
    BarData *d = (BarData *)NqCL_IADDR(cl, o);
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    d->gad = d->packer ? (NqOBJ *)NqObjectCreate(bar->panel->clid, NqWGA_Parent, d->window, NqWGA_HelpURL, bar->help,
                                                 NqWGA_Orientation, NqIntToWord(1), NqTAG_END)
                       : NULL;
    if (!d->gad) {
        super_one(cl, o, NqRM_SET, NqWGA_Parent, NULL);
        NqObjectDelete(o);
        return NULL;
    }
    map_to(d->gad, o, bar->method);
    insert(d->packer, d->gad);
    bar_set(bar, cl, o, tags, true);
    return o;
}

void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Bar *bar = find<Bar>(cl);
    if (!bar) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_CREATE) return bar_create(bar, cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&bar->reg);
            forget(bar);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
    }
    BarData *d = (BarData *)NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        NqWriteGuardClose(&d->undo_active, d->prims);
        if (d->gad) {
            if (bar->panel->converter_attr) set_one(d->gad, bar->panel->converter_attr, NULL);
            unmap_from(d->gad, obj, bar->method);
        }
        break;
    case NqRM_SET: return bar_set(bar, cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: {
        NqTAG *tags = (NqTAG *)p3;
        void *result = NULL;
        NqTAG *state = tags, *t;
        while (tags && (t = NqTagNext(&state)) != NULL) {
            if (t->ident == NqPTGA_ShowEdit) {
                if (t->value) *(NqINT *)t->value = 0;
                result = t;
            } else if (super_one(cl, obj, NqRM_GET, t->ident, t->value)) {
                result = t;
            }
        }
        return result;
    }
    case NqRM_UPDATE: {
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqOBJ *list = NULL;
        if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
        if (list) show_selection(bar->panel, d->gad, list);
        return obj;
    }
    case NqPTGM_NEEDSUPDATE:
        if (bar_watches(bar, (NqINT)NqWordToInt(p3))) return NqIntToWord(1);
        break;
    case NqWGM_REFRESH:
        if (d->packer) NqSendMsgA3(d->packer, method, NULL, NULL, p3);
        break;
    default:
        if (method == bar->method)
            return edit(bar->reg.app, bar->panel, d->prims, &d->undo_active, p1, p3) ? obj : NULL;
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- the control gadget ----

NqINT anchor_of(NqINT orientation) { return orientation == 1 ? NqPAAF_S : NqPAAF_ALIGN; }

// What the control gadget put into its packer: its panel, or (flat) the widgets.
std::vector<NqOBJ *> control_slaves(const Control *c, ControlData *d)
{
    std::vector<NqOBJ *> out;
    if (!c->flat && d->gad) out.push_back(d->gad);
    for (int i = 0; c->flat && i < c->panel->widget_count; i++)
        if (d->widgets[i]) out.push_back(d->widgets[i]);
    return out;
}

// The widgets of a flat control gadget, made in its window and mapped to it; false (nothing
// left made or mapped) when one cannot be made.
bool make_flat_widgets(const Control *c, NqOBJ *obj, ControlData *d)
{
    const Panel *panel = c->panel;
    bool ok = true;
    for (int i = 0; ok && i < panel->widget_count; i++)
        if (!(d->widgets[i] = make_widget(panel, c->reg, panel->widgets[i], i, d->window, c->help)))
            ok = false;
        else
            map_to(d->widgets[i], obj, panel->widgets[i].method);
    for (int i = 0; !ok && i < panel->widget_count; i++) {
        unmap_from(d->widgets[i], obj, panel->widgets[i].method);
        if (d->widgets[i]) NqObjectDelete(d->widgets[i]);
        d->widgets[i] = NULL;
    }
    return ok;
}

void *control_set(const Control *c, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    ControlData *d = (ControlData *)NqCL_IADDR(cl, obj);
    void *result = NULL;
    auto up = [&](NqTAG *t) {
        if (!creating && super_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
    };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqIAGADA_Prims:
            d->prims = (NqOBJ *)t->value;
            up(t);
            break;
        case NqIAGADA_Interactor:
            d->interactor = (NqOBJ *)t->value;
            NqHoldKeep(&d->interactor_hold, t->value);
            up(t);
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            up(t);
            break;
        case NqIAGADA_UnitConverter:
            if (c->panel->converter_attr) set_one(d->gad, c->panel->converter_attr, t->value);
            up(t);
            break;
        case NqIAGADA_Animator:
            if (c->panel->animator_attr) set_one(d->gad, c->panel->animator_attr, t->value);
            up(t);
            break;
        case NqWGA_Orientation: {
            up(t);
            const NqINT o = (NqINT)NqWordToInt(t->value);
            if (o == d->orientation) break;
            d->orientation = o;
            for (NqOBJ *slave : control_slaves(c, d))
                if (d->packer)
                    NqSendMsg(d->packer, NqGMM_SETINSERTPARAMS, NqGMA_Slave, slave, NqPA_Anchor,
                              NqIntToWord(anchor_of(o)), NqTAG_END);
            break;
        }
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (NqOBJ *slave : control_slaves(c, d)) set_one(slave, NqWGA_Parent, d->window);
            up(t);
            break;
        default: up(t); break;
        }
    }
    return result;
}

// The interactor shown, NULL once it was deleted.
NqOBJ *live_interactor(ControlData *d)
{
    if (d->interactor && !NqHoldLive(&d->interactor_hold)) d->interactor = NULL;
    return d->interactor;
}

void *control_create(const Control *c, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqTAG shown[] = {{c->shows_buttons ? (NqINT)NqIACONTROLGADA_ShowAccept : (NqINT)NqTAG_IGNORE, NqIntToWord(1)},
                     {c->shows_buttons ? (NqINT)NqIACONTROLGADA_ShowCancel : (NqINT)NqTAG_IGNORE, NqIntToWord(1)},
                     {NqTAG_MORE, tags},
                     {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, shown);
    if (!o) return NULL;
    ControlData *d = (ControlData *)NqCL_IADDR(cl, o);
    d->orientation = 1;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqWGA_Orientation, &d->orientation,
              (NqINT)sizeof(d->orientation), NqTAG_END);
    super_one(cl, o, NqRM_GET, NqIAGADA_Gmanager, &d->packer);
    if (c->flat) {
        if (!d->packer || !make_flat_widgets(c, o, d)) {
            super_one(cl, o, NqRM_SET, NqWGA_Parent, NULL);
            NqObjectDelete(o);
            return NULL;
        }
        for (NqOBJ *w : control_slaves(c, d)) insert(d->packer, w, anchor_of(d->orientation));
        control_set(c, cl, o, tags, true);
        return o;
    }
    d->gad = d->packer ? (NqOBJ *)NqObjectCreate(c->panel->clid, NqWGA_Parent, d->window, NqWGA_HelpURL, c->help,
                                                 NqWGA_Orientation, NqIntToWord(d->orientation),
                                                 c->lean && c->panel->optional_tag ? c->panel->optional_tag
                                                                                   : (NqINT)NqTAG_IGNORE,
                                                 NqIntToWord(1), NqTAG_END)
                       : NULL;
    if (!d->gad) {
        super_one(cl, o, NqRM_SET, NqWGA_Parent, NULL);
        NqObjectDelete(o);
        return NULL;
    }
    map_to(d->gad, o, c->method);
    insert(d->packer, d->gad, anchor_of(d->orientation));
    control_set(c, cl, o, tags, true);
    return o;
}

bool control_shows(const Control *c, NqINT tag)
{
    if (tag == 0) return true;
    if (c->follows_selection && tag == NqOLAYM_SELECTOBJ) return true;
    for (int i = 0; i < c->panel->widget_count; i++) {
        const Widget &w = c->panel->widgets[i];
        if (w.setting && (w.setting == tag || w.setting_conflict == tag)) return true;
        if (c->follows_objects && w.object_attr && w.object_attr == tag) return true;
    }
    return false;
}

// The control class being registered (its dispatcher is called before the registration ends).
Control *registering_control = NULL;

void *control_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Control *c = find<Control>(cl);
    if (!c && (NqOBJ *)cl == obj) c = registering_control;
    if (!c) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_CREATE) return control_create(c, cl, obj, p1, p2, (NqTAG *)p3);
    if (c->class_attrs && (method == NqRM_SETCLATTR || method == NqRM_GETCLATTR))
        return c->class_attrs(cl, obj, method, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&c->reg);
            forget(c);
            if (c->freed) c->freed();
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    ControlData *d = (ControlData *)NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        if (d->gad) {
            if (c->panel->converter_attr) set_one(d->gad, c->panel->converter_attr, NULL);
            unmap_from(d->gad, obj, c->method);
        }
        for (int i = 0; c->flat && i < c->panel->widget_count; i++)
            unmap_from(d->widgets[i], obj, c->panel->widgets[i].method);
        NqHoldDrop(&d->interactor_hold);
        d->interactor = NULL;
        break;
    case NqRM_SET: return control_set(c, cl, obj, (NqTAG *)p3, false);
    case NqIAGADM_NEEDSUPDATE:
        if (control_shows(c, (NqINT)NqWordToInt(p3))) return NqIntToWord(1);
        break;
    case NqIAGADM_DOUPDATE:
        if (live_interactor(d) && c->flat) show_settings(c->panel, d->widgets, d->interactor, (NqINT)NqWordToInt(p3));
        if (live_interactor(d) && !c->flat) show_interactor(c->panel, d->gad, d->interactor, (NqINT)NqWordToInt(p3));
        break;
    case NqWGM_REALIZE:
        if (!c->flat) break;
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        for (NqOBJ *w : control_slaves(c, d)) NqSendMsgA3(w, NqWGM_REALIZE, p1, p2, p3);
        return NqIntToWord(1);
    default:
        // A flat gadget's widget: its release alone is an edit (a press or a loss of focus
        // reports what the widget shows).
        for (int i = 0; c->flat && i < c->panel->widget_count; i++) {
            const Widget &w = c->panel->widgets[i];
            if (w.method != method) continue;
            if (NqWordToInt(p1) == NqOGM_GADGETUP)
                set_interactor(c->reg.app, c->panel, live_interactor(d), NqIntToWord(w.panel_attr), p3, c->direct);
            return obj;
        }
        if (!c->flat && method == c->method)
            return NqIntToWord(set_interactor(c->reg.app, c->panel, live_interactor(d), p1, p3, c->direct));
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// ---- the panel ----

int register_panel(NqAPP *app, Panel *panel)
{
    if (!panel) return 0;
    if (panel->reg.cl) return 1;
    if (panel->widget_count > MAX_WIDGETS || panel->group_count > MAX_GROUPS) {
        NqError("%s: the panel holds at most %d widgets in %d groups", panel->name, MAX_WIDGETS, MAX_GROUPS);
        return 0;
    }
    for (int i = 0; i < panel->widget_count; i++)
        if (panel->widgets[i].group < 0 || panel->widgets[i].group >= panel->group_count ||
            panel->widgets[i].nlabels > 8) {
            NqError("%s: widget %d does not fit the panel", panel->name, i);
            return 0;
        }
    for (int i = 0; i < panel->widget_count; i++)
        if (panel->widgets[i].kind == Kind::PANEL &&
            (!panel->widgets[i].inner || panel->widgets[i].inner == panel ||
             !register_panel(app, const_cast<Panel *>(panel->widgets[i].inner)))) {
            NqError("%s: the panel of widget %d cannot be made", panel->name, i);
            return 0;
        }
    if (!NqRegisterGadgetClass(app)) return 0;
    NqTAG tags[] = {{NqRCA_Description, (void *)panel->description}, {NqTAG_END, NULL}};
    const NqCLASSDEF def = {
        NqCLID_GADGET,  panel->clid,  panel_dispatch,    (int)sizeof(PanelData),           panel->name,
        panel->library, panel->texts, panel->text_count, panel->description ? tags : NULL, NULL};
    if (NqClassRegister(app, &def, &panel->reg) != 1) return 0;
    registry<Panel>().push_back(panel);
    for (int i = 0; i < panel->widget_count; i++) {
        const Widget &w = panel->widgets[i];
        for (int l = 0; l < w.nlabels; l++) panel->label_slots[i][l] = NqClassRegText(&panel->reg, w.labels[l]);
        panel->label_slots[i][w.nlabels] = NULL;
    }
    return 1;
}

NqOBJ *widget_of(const Panel *panel, NqOBJ *gadget, int i)
{
    PanelData *d = panel_data(panel, gadget);
    return d && i >= 0 && i < panel->widget_count ? d->widgets[i] : NULL;
}

NqOBJ *widget_for(NqOBJ *gadget, NqINT attr)
{
    for (Panel *p : registry<Panel>())
        if (gadget && NqObjectIsOfKind(gadget, p->clid)) return widget_of(p, gadget, entry_of(p, attr));
    return NULL;
}

NqOBJ *panel_of(NqOBJ *gadget)
{
    if (!gadget) return NULL;
    for (Bar *b : registry<Bar>())
        if (b->reg.cl && NqObjectIsOfKind(gadget, b->clid)) return ((BarData *)NqCL_IADDR(b->reg.cl, gadget))->gad;
    for (Control *c : registry<Control>())
        if (c->reg.cl && NqObjectIsOfKind(gadget, c->clid)) return ((ControlData *)NqCL_IADDR(c->reg.cl, gadget))->gad;
    return panel_of_page(gadget);
}

int entry_of(const Panel *panel, NqINT attr)
{
    for (int i = 0; panel && i < panel->widget_count; i++)
        if (panel->widgets[i].panel_attr == attr) return i;
    return -1;
}

void show_selection(const Panel *panel, NqOBJ *gadget, NqOBJ *list)
{
    PanelData *d = panel_data(panel, gadget);
    if (!d || !list) return;
    for (int i = 0; i < panel->widget_count; i++) {
        const Widget &w = panel->widgets[i];
        NqOBJ *widget = d->widgets[i];
        if (!widget || !w.object_attr) continue;
        switch (w.kind) {
        case Kind::FLOAT: NqOWuSetFloatGad(list, widget, w.object_attr); break;
        case Kind::TIME: NqOWuSetTimeGad(list, widget, w.object_attr); break;
        case Kind::VECTOR: NqOWuSetVectorGad(list, widget, w.object_attr); break;
        case Kind::BROWSE: NqOWuSetStringGad(list, widget, w.object_attr, NqFLA_File); break;
        default: NqOWuSetIntGad(list, widget, w.object_attr, value_tag(w)); break;
        }
    }
}

namespace {

// The settings of `ia` in the widgets `widgets` of the panel's entries (see show_interactor).
void show_settings(const Panel *panel, NqOBJ *const *widgets, NqOBJ *ia, NqINT tag)
{
    for (int i = 0; i < panel->widget_count; i++) {
        const Widget &w = panel->widgets[i];
        if (!widgets[i] || !w.setting) continue;
        if (!tag || tag == w.setting) {
            if (w.kind == Kind::FLOAT || w.kind == Kind::TIME) {
                NqFLOAT f = 0;
                NqGetAttrs(ia, w.setting, &f, NqTAG_END);
                set_one(widgets[i], value_tag(w.kind), &f);
            } else if (w.kind == Kind::VECTOR) {
                NqVECTOR v = {0, 0, 0};
                NqGetAttrs(ia, w.setting, &v, NqTAG_END);
                set_one(widgets[i], NqVCGA_Vector, &v);
            } else if (w.kind == Kind::BROWSE) {
                const char *name = NULL;
                NqGetAttrs(ia, w.setting, &name, NqTAG_END);
                set_one(widgets[i], NqFLA_File, (void *)(name ? name : ""));
            } else {
                NqINT n = 0;
                NqGetAttrs(ia, w.setting, &n, NqTAG_END);
                set_one(widgets[i], value_tag(w), NqIntToWord(n));
            }
        }
        if (w.setting_conflict && (!tag || tag == w.setting_conflict)) {
            NqINT c = 0;
            NqGetAttrs(ia, w.setting_conflict, &c, NqTAG_END);
            set_one(widgets[i], NqGA_Conflict, NqIntToWord(c));
        }
    }
}

} // namespace

void show_interactor(const Panel *panel, NqOBJ *gadget, NqOBJ *ia, NqINT tag)
{
    PanelData *d = panel_data(panel, gadget);
    if (d && ia) show_settings(panel, d->widgets, ia, tag);
}

NqINT record_type(Kind kind)
{
    if (kind == Kind::BROWSE) return NqMCTP_STRING; // a name, never its address as a number
    return kind == Kind::FLOAT || kind == Kind::TIME ? NqMCTP_FLOAT : kind == Kind::VECTOR ? NqMCTP_VECTOR : NqMCTP_INT;
}

void record_set_on_selected(NqAPP *app, NqOBJ *prims, NqINT attr, void *value, NqINT type)
{
    if (!prims) return;
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    if (!macros) {
        NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(prims, NqOLAYM_SETONSELECTEDA, NqIntToWord(attr), NULL, value);
        NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
        return;
    }
    s3record::exec(macros, "NqCurrentPrims", prims, NqMCT_ExecMth, NqIntToWord(NqOLAYM_LOCKEXCLUSIVE), NqIntToWord(0));
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, prims, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_SETONSELECTEDA), NqMCT_ExecParam, NqIntToWord(attr), NqMCT_ExecType,
              NqIntToWord(NqMCTP_INT), NqMCT_ExecParam, value, NqMCT_ExecType, NqIntToWord(type), NqTAG_END);
    s3record::exec(macros, "NqCurrentPrims", prims, NqMCT_ExecMth, NqIntToWord(NqOLAYM_RELEASE), NqIntToWord(0));
}

int edit(NqAPP *app, const Panel *panel, NqOBJ *prims, NqINT *undo_active, void *p1, void *p3)
{
    if (!prims) return 0;
    const NqINT first = (NqINT)NqWordToInt(p1);
    int e = entry_of(panel, first);
    if (e >= 0) {
        // A value: a move's step, a typed value or a choice.
        const Widget &w = panel->widgets[e];
        Write c = {app, prims, &w, p3};
        const int event = is_choice(w.kind) ? NqOGM_GADGETUP : 0;
        NqINT none = 0;
        NqWriteGuardEvent(is_choice(w.kind) ? &none : undo_active, prims, event, guard_kind(w.kind), p3,
                          write_selection, &c);
        return 1;
    }
    e = entry_of(panel, (NqINT)NqWordToInt(p3));
    if (e < 0) return 1;
    switch (first) {
    case NqOGM_GADGETDOWN:
        NqWriteGuardEvent(undo_active, prims, NqOGM_GADGETDOWN, guard_kind(panel->widgets[e].kind), NULL, NULL, NULL);
        break;
    case NqOGM_GADGETUP:
    case NqOGM_INACTIVE: NqWriteGuardClose(undo_active, prims); break;
    default: break;
    }
    return 1;
}

namespace {

// One report setting the interactor: recorded, or with `direct` set with NqRM_SET itself.
int set_interactor(NqAPP *app, const Panel *panel, NqOBJ *ia, void *p1, void *p3, bool direct)
{
    if (!ia) return 0;
    auto run = [app, ia, direct](NqINT setting, void *value, NqINT type) {
        if (direct)
            set_one(ia, setting, value);
        else
            s3record::run_on_interactor(app, ia, NqRM_SET, setting, value, type);
    };
    const int e = entry_of(panel, (NqINT)NqWordToInt(p1));
    if (e < 0 || !panel->widgets[e].setting) return 1;
    const Widget &w = panel->widgets[e];
    const int kind = guard_kind(w.kind);
    if (!NqWriteGuardCarriesChange(kind, is_choice(w.kind) ? NqOGM_GADGETUP : 0, p3)) return 1;
    switch (w.kind) {
    case Kind::FLOAT:
    case Kind::TIME: {
        const NqFLOATGVAL *v = (const NqFLOATGVAL *)p3;
        NqFLOAT f = 0;
        if (v->relative) NqGetAttrs(ia, w.setting, &f, NqTAG_END);
        f += v->f;
        run(w.setting, &f, NqMCTP_FLOAT);
        break;
    }
    case Kind::VECTOR: {
        const NqVECTGVAL *v = (const NqVECTGVAL *)p3;
        NqVECTOR now = {0, 0, 0};
        NqGetAttrs(ia, w.setting, &now, NqTAG_END);
        NqFLOAT *dst = &now.r;
        const NqFLOAT *src = &v->value.r;
        for (int k = 0; k < 3; k++)
            if (v->ordnum < 0 || v->ordnum == k) dst[k] = v->relative[k] ? dst[k] + src[k] : src[k];
        run(w.setting, &now, NqMCTP_VECTOR);
        break;
    }
    case Kind::INTVALUE: {
        const NqINTGVAL *v = (const NqINTGVAL *)p3;
        NqINT n = 0;
        if (v->relative) NqGetAttrs(ia, w.setting, &n, NqTAG_END);
        n += v->i;
        run(w.setting, NqIntToWord(n), NqMCTP_INT);
        break;
    }
    case Kind::BROWSE: {
        // Confirming the name the interactor has already is no edit.
        const char *now = NULL;
        NqGetAttrs(ia, w.setting, &now, NqTAG_END);
        if (p3 && !(now && !strcmp(now, (const char *)p3))) run(w.setting, p3, NqMCTP_STRING);
        break;
    }
    default: run(w.setting, p3, NqMCTP_INT); break;
    }
    return 1;
}

} // namespace

int edit_interactor(NqAPP *app, const Panel *panel, NqOBJ *ia, void *p1, void *p3)
{
    return set_interactor(app, panel, ia, p1, p3, false);
}

// ---- page, bar, control gadget ----

int register_page(NqAPP *app, Page *page)
{
    if (!page) return 0;
    if (page->reg.cl) return 1;
    int (*register_super)(NqAPP *) = page->super ? page->register_super : NqRegisterConstructorPropertyGadgetClass;
    if (!register_panel(app, page->panel) || (register_super && !register_super(app))) return 0;
    int n = 0;
    for (int i = 0; i < page->panel->widget_count; i++)
        if (page->panel->widgets[i].object_attr) page->tags[n++] = page->panel->widgets[i].object_attr;
    for (int i = 0; i < page->watched_count && n < (int)(sizeof page->tags / sizeof page->tags[0]); i++)
        page->tags[n++] = page->watched[i];
    p3page::Page p =
        p3page::define(page->clid, page->super ? page->super : NqCLID_CONSTRUCTORPROPERTYGADGET, page->name,
                       page->object_class, page->help, page->texts, page->text_count, &page->reg)
            .laid_out_by(page_layout)
            .taking(page_tag)
            .refreshing_first(page_refresh)
            .answering(page_methods)
            .keeping_own((int)sizeof(NqOBJ *))
            .from_library(page->library)
            .described_by(page->description)
            .blind_to_transform()
            .freed_by(page_freed);
    p.tags = page->tags;
    p.ntags = n;
    page->page = p;
    forget(page); // a page whose class was freed registers again
    registry<Page>().push_back(page);
    if (!p3page::page_register(page->page, app)) {
        forget(page);
        return 0;
    }
    return 1;
}

NqOBJ *panel_of_page(NqOBJ *obj)
{
    for (Page *pg : registry<Page>())
        if (pg->reg.cl && obj && NqObjectIsOfKind(obj, pg->clid)) return page_panel(p3page::data_of(pg->reg.cl, obj));
    return NULL;
}

int register_bar(NqAPP *app, Bar *bar)
{
    if (!bar) return 0;
    if (bar->reg.cl) return 1;
    int (*register_super)(NqAPP *) = bar->super ? bar->register_super : NqRegisterConstructorToolGadgetClass;
    if ((register_super && !register_super(app)) || !register_panel(app, bar->panel)) return 0;
    NqTAG tags[] = {{NqRCA_Description, (void *)bar->description}, {NqTAG_END, NULL}};
    const NqCLASSDEF def = {bar->super ? bar->super : NqCLID_CONSTRUCTORTOOLGADGET,
                            bar->clid,
                            bar_dispatch,
                            (int)sizeof(BarData),
                            bar->name,
                            bar->library,
                            NULL,
                            0,
                            bar->description ? tags : NULL,
                            NULL};
    if (NqClassRegister(app, &def, &bar->reg) != 1) return 0;
    registry<Bar>().push_back(bar);
    return 1;
}

int register_control(NqAPP *app, Control *control)
{
    if (!control) return 0;
    if (control->reg.cl) return 1;
    if (control->flat) {
        const Panel *panel = control->panel;
        if (!panel || panel->widget_count > MAX_WIDGETS) {
            NqError("%s: a flat control gadget holds at most %d widgets", control->name, MAX_WIDGETS);
            return 0;
        }
        for (int i = 0; i < panel->widget_count; i++)
            if (panel->widgets[i].kind != Kind::CHECK && panel->widgets[i].kind != Kind::BROWSE) {
                NqError("%s: widget %d of a flat control gadget is neither a check box nor a browse field",
                        control->name, i);
                return 0;
            }
    }
    if (!NqRegisterIaControlGadgetClass(app) || (!control->flat && !register_panel(app, control->panel))) return 0;
    const NqCLASSDEF def = {
        NqCLID_IACONTROLGADGET, control->clid,  control_dispatch,    (int)sizeof(ControlData),     control->name,
        control->library,       control->texts, control->text_count, (NqTAG *)control->class_tags, NULL};
    // The registration reads the user's saved class attributes through the dispatcher already,
    // before the class is known by its record.
    registering_control = control;
    const int made = NqClassRegister(app, &def, &control->reg);
    registering_control = NULL;
    if (made != 1) return 0;
    registry<Control>().push_back(control);
    return 1;
}

} // namespace s3cgad
