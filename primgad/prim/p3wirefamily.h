// The engine of the small wire-option gadgets (NURBS, gap, Boolean, knot, skeleton and
// photon-map wire): each is one or two widgets that write one attribute of the selected
// objects and show the selection's common value. A gadget describes itself with a WireDef;
// its source file holds the table, the catalogue and the exported registration.
#ifndef NQ_PRIMGAD_P3WIREFAMILY_H
#define NQ_PRIMGAD_P3WIREFAMILY_H

#include <vector>

#include "p3util.h"

namespace p3wire {

constexpr int MAX_WIDGETS = 2;

// Creates a widget in `window`, inserts it into `packer` (aligned, and stretched to the
// cell's width when `fill`) and maps its changes to `method` of `gadget`. NULL on failure.
inline NqOBJ *add_widget(NqOBJ *gadget, NqOBJ *window, NqOBJ *packer, NqCLID clid, const char *text, const char *tip,
                         const char *help, int method, bool fill, NqTAG *extra)
{
    NqTAG none[1] = {{NqTAG_END, nullptr}};
    NqTAG help_tags[2] = {{NqWGA_HelpURL, (void *)help}, {NqTAG_MORE, extra ? extra : none}};
    NqOBJ *widget = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, window, NqGA_Text, text, NqGA_ToolTip, tip, NqTAG_MORE,
                                            help ? help_tags : (extra ? extra : none));
    if (!widget) return nullptr;
    void *inserted =
        fill ? NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                         NqPA_PackFlags, NqIntToWord(NqPAPF_FILLX), NqTAG_END)
             : NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqTAG_END);
    if (!inserted) {
        NqObjectDelete(widget);
        return nullptr;
    }
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    return widget;
}

enum class Write { SET_INT, STEPPING };

struct WireWidget {
    NqCLID clid;
    int label, tip; // catalogue entries
    int method;
    NqINT attribute; // the edited attribute
    NqINT shown_as;  // the widget attribute the refresh sets
    Write write;
};

struct nqidata;
using RefreshHook = void (*)(nqidata *d, NqOBJ *list);

struct WireDef {
    NqCLID clid;
    const char *name; // class name and catalogue section
    NqLOCALE *locale;
    int entries;
    std::vector<NqCLID> objects; // installed for these, in this order
    std::vector<WireWidget> widgets;
    std::vector<NqINT> tags; // changed tags that need a refresh (besides 0)
    const char *help;        // help page, or NULL
    bool fill;               // widgets stretched to the cell's width
    char **labels;           // label list of a cycle, or NULL
    RefreshHook refresh;     // replaces the plain refresh of widget 0, or NULL
    NqCLASSREG reg;          // what the registration made: the class and its catalogue
    NqDISPATCHER dispatcher;
};

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *packer;
    NqOBJ *widgets[MAX_WIDGETS];
    NqBYTE undo_active; // an undo group opened by a drag of the field is open
};

inline nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

inline void *set(WireDef &def, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (size_t i = 0; i < def.widgets.size(); i++) p3::reparent(d->widgets[i], d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

inline void *create(WireDef &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);
    for (size_t i = 0; i < def.widgets.size(); i++) {
        const WireWidget &w = def.widgets[i];
        NqTAG extra[3] = {{NqTAG_END, nullptr}, {NqTAG_END, nullptr}, {NqTAG_END, nullptr}};
        if (w.clid == NqCLID_CYCLE) extra[0] = {NqMXILTGA_Labels, def.labels};
        if (w.clid == NqCLID_INTGADGET) {
            extra[0] = {NqINTGA_Min, NqIntToWord(1)};
            extra[1] = {NqINTGA_Max, NqIntToWord(1000)};
        }
        d->widgets[i] = add_widget(o, d->window, d->packer, w.clid, NqClassRegText(&def.reg, w.label),
                                   NqClassRegText(&def.reg, w.tip), def.help, w.method, def.fill, extra);
        if (!d->widgets[i]) {
            p3::fail_creation(o);
            return NULL;
        }
    }
    set(def, cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

inline void *remove(WireDef &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    for (size_t i = 0; i < def.widgets.size(); i++) p3::unmap_widget(d->widgets[i], obj, def.widgets[i].method);
    p3::close_bracket(d->model, d->undo_active);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

inline void *doupdate(WireDef &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqOBJ *list = (NqOBJ *)p3;
    if (list) {
        for (size_t i = 0; i < def.widgets.size(); i++) {
            if (!d->widgets[i]) continue;
            if (i == 0 && def.refresh)
                def.refresh(d, list);
            else
                NqOWuSetIntGad(list, d->widgets[i], def.widgets[i].attribute, def.widgets[i].shown_as);
        }
    }
    return NqDoSuperA3(cl, obj, NqPRPGADM_DOUPDATE, p1, p2, p3);
}

inline bool needs_update(const WireDef &def, NqINT tag)
{
    if (tag == 0) return true;
    for (NqINT t : def.tags)
        if (t == tag) return true;
    return false;
}

// A stepping below 1 is drawn as 1.
inline NqINT drawn_stepping(NqINT v) { return v > 0 ? v : 1; }

inline void write(nqidata *d, const WireWidget &w, NqINT event, void *value)
{
    if (w.write == Write::SET_INT) {
        p3::chosen_write(d->model, NqIntToWord(event), [&] { NqOWuSetInt(d->model, w.attribute, NqWordToInt(value)); });
        return;
    }
    // The stepping field: one drag is one undo step. Its press and release carry no change and
    // write nothing, so a click keeps differing steppings; a relative move steps each object
    // from its own; a typed value goes to every object.
    const NqINTGVAL *rec = (const NqINTGVAL *)value;
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_INTRECORD, rec, [&] {
        if (rec && rec->relative) {
            if (rec->i != 0) NqOWuStepInt(d->model, w.attribute, rec->i, 1);
        } else {
            NqOWuSetInt(d->model, w.attribute, drawn_stepping(rec ? rec->i : 0));
        }
    });
}

inline void *dispatch(WireDef &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return create(def, cl, obj, p1, p2, p3);
    case NqRM_DELETE: return remove(def, cl, obj, p1, p2, p3);
    case NqRM_SET: return set(def, cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&def.reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        if (needs_update(def, NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE: return doupdate(def, cl, obj, p1, p2, p3);
    default:
        for (const WireWidget &w : def.widgets)
            if (w.method == method) {
                write(idata(cl, obj), w, NqWordToInt(p1), p3);
                return obj;
            }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// Registers the class below the property-gadget root, then fills the label list from the opened
// catalogue (`fill_labels`, or nothing) and binds the class to its object classes.
inline int register_class(WireDef &def, NqAPP *app, void (*fill_labels)(const NqCLASSREG &) = nullptr)
{
    if (!NqRegisterPropertiesGadgetsClass(app)) return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    const NqCLASSDEF cdef = p3::gadget_class(NqCLID_PROPERTIESGADGETS, def.clid, def.dispatcher, (int)sizeof(nqidata),
                                             def.name, def.locale, def.entries);
    if (!NqClassRegister(app, &cdef, &def.reg)) return FALSE;
    if (fill_labels) fill_labels(def.reg);
    // Bound only once the class exists, so the root never creates a class that is missing.
    for (NqCLID object : def.objects) p3::install(def.clid, object, NqPRPGADT_WIRE);
    return TRUE;
}

} // namespace p3wire

#endif
