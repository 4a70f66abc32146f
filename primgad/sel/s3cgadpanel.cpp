// The gadget scheme's panel (selgad/s3cgad.h): an object type's widgets in packers, their
// changes translated into the panel's own reports.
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
#include "s3cgadint.h"

namespace s3cgad {

using namespace detail;

namespace {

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

} // namespace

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

void show_interactor(const Panel *panel, NqOBJ *gadget, NqOBJ *ia, NqINT tag)
{
    PanelData *d = panel_data(panel, gadget);
    if (d && ia) show_settings(panel, d->widgets, ia, tag);
}

namespace detail {

PanelData *panel_data(const Panel *panel, NqOBJ *gadget)
{
    if (!panel || !panel->reg.cl || !gadget || !NqObjectIsOfKind(gadget, panel->clid)) return NULL;
    return (PanelData *)NqCL_IADDR(panel->reg.cl, gadget);
}

} // namespace detail

} // namespace s3cgad
