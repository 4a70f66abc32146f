// The constructor gadgets that differ only in their table: the object class they edit, their
// widgets (each mapped to one method that writes one attribute) and the tags they show. Each
// gadget's source holds its table, its dispatcher (which calls family_dispatch) and its
// registration (which calls family_register).
#ifndef NQ_PRIMGAD_P3FAMILY_H
#define NQ_PRIMGAD_P3FAMILY_H

#include "p3util.h"
#include "primgad/p3constructor.h"

namespace p3 {

enum class WriteKind { INT, FLOAT, VECTOR };

// One widget of a family gadget, in creation and packing order.
struct FamilyWidget {
    NqCLID clid;    // checkbox, cycle, integer, float or vector widget
    int text;       // catalogue entry of the label
    int tip;        // catalogue entry of the tool tip, -1 for none
    NqINT unit_tag; // create tag giving the widget its unit type, 0 for none
    NqINT unit_type;
    bool fillx;      // stretched to the width of the panel
    bool labels;     // a cycle showing the family's label array
    int method;      // the gadget's method the widget is mapped to
    NqINT attribute; // the object attribute it writes and shows
    WriteKind write;
    NqINT converter_tag; // widget tag taking the unit converter, 0 when the widget takes none
};

constexpr int MAX_WIDGETS = 5;

struct Family {
    NqCLID clid;
    const char *name;
    NqCLID object_class; // bound to it at registration
    bool install;        // false: registration binds the gadget to no object class
    bool show_animator;  // the constructor panel shows its "Animated" checkbox
    const char *help;
    NqLOCALE *locale; // built-in catalogue
    int entries;
    const FamilyWidget *widgets;
    int nwidgets;
    const NqINT *update_tags; // tags the gadget shows besides 0
    int nupdate;
    char **label_slots; // the cycle's label array (nlabels + 1 slots), or NULL
    const int *label_entries;
    int nlabels;
    NqCLASSREG *reg; // what the registration made: the class and its catalogue
};

// Instance record of every family gadget.
struct FamilyData {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *gmanager;
    NqOBJ *widgets[MAX_WIDGETS]; // NULL where not created
    NqBOOL undo_active;
};

inline FamilyData *fdata(NqCLASS *cl, NqOBJ *obj) { return (FamilyData *)NqCL_IADDR(cl, obj); }

inline void family_labels_fill(const Family &f)
{
    if (!f.label_slots) return;
    for (int i = 0; i < f.nlabels; i++) f.label_slots[i] = NqClassRegText(f.reg, f.label_entries[i]);
    f.label_slots[f.nlabels] = nullptr;
}

inline void family_labels_clear(const Family &f)
{
    if (f.label_slots)
        for (int i = 0; i <= f.nlabels; i++) f.label_slots[i] = nullptr;
}

inline void *family_set(const Family &f, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    FamilyData *d = fdata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (int i = 0; i < f.nwidgets; i++) reparent(d->widgets[i], d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqPRPGADA_UnitConverter:
            for (int i = 0; i < f.nwidgets; i++)
                if (d->widgets[i] && f.widgets[i].converter_tag)
                    NqSetAttrs(d->widgets[i], f.widgets[i].converter_tag, t->value, NqTAG_END);
            if (!creating) NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END);
            break;
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

inline void family_unmap(const Family &f, NqCLASS *cl, NqOBJ *obj)
{
    FamilyData *d = fdata(cl, obj);
    for (int i = 0; i < f.nwidgets; i++) {
        if (!d->widgets[i]) continue;
        if (f.widgets[i].converter_tag) NqSetAttrs(d->widgets[i], f.widgets[i].converter_tag, NULL, NqTAG_END);
        unmap_widget(d->widgets[i], obj, f.widgets[i].method);
    }
}

inline NqOBJ *family_widget(const Family &f, const FamilyWidget &w, NqOBJ *gadget, FamilyData *d)
{
    NqTAG extra[3];
    int n = 0;
    if (w.unit_tag) extra[n++] = {w.unit_tag, NqIntToWord(w.unit_type)};
    if (w.labels) extra[n++] = {NqMXILTGA_Labels, f.label_slots};
    extra[n] = {NqTAG_END, nullptr};
    const char *tip = w.tip >= 0 ? NqClassRegText(f.reg, w.tip) : nullptr;
    NqOBJ *widget = (NqOBJ *)NqObjectCreate(w.clid, NqWGA_Parent, d->window, NqGA_Text, NqClassRegText(f.reg, w.text),
                                            NqGA_ToolTip, tip, NqWGA_HelpURL, f.help, NqTAG_MORE, extra);
    if (!widget) return nullptr;
    if (!NqSendMsg(d->gmanager, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                   NqPA_PackFlags, NqIntToWord(w.fillx ? NqPAPF_FILLX : 0), NqTAG_END)) {
        NqObjectDelete(widget);
        return nullptr;
    }
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(w.method), NqTAG_END);
    return widget;
}

inline void *family_create(const Family &f, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG *tags = (NqTAG *)p3;
    NqOBJ *o = f.show_animator ? (NqOBJ *)NqInherit(cl, obj, NqRM_CREATE, NqCONSTRUCTORGA_ShowAnimator,
                                                    NqIntToWord(TRUE), NqTAG_MORE, tags)
                               : (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    FamilyData *d = fdata(cl, o);
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->gmanager, NqTAG_END);
    for (int i = 0; i < f.nwidgets; i++) {
        d->widgets[i] = family_widget(f, f.widgets[i], o, d);
        if (!d->widgets[i]) {
            fail_creation(o);
            return NULL;
        }
    }
    family_set(f, cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

inline void family_refresh(const Family &f, FamilyData *d, NqOBJ *list)
{
    for (int i = 0; i < f.nwidgets; i++) {
        const FamilyWidget &w = f.widgets[i];
        NqOBJ *widget = d->widgets[i];
        if (!widget) continue;
        switch (w.clid) {
        case NqCLID_CYCLE: NqOWuSetIntGad(list, widget, w.attribute, NqMXGA_Active); break;
        case NqCLID_CHECKBOX: NqOWuSetIntGad(list, widget, w.attribute, NqGCBA_Checked); break;
        case NqCLID_INTEGER: NqOWuSetIntGad(list, widget, w.attribute, NqGIA_Number); break;
        case NqCLID_VECTORGADGET: NqOWuSetVectorGad(list, widget, w.attribute); break;
        case NqCLID_FLOATGADGET: NqOWuSetFloatGad(list, widget, w.attribute); break;
        default: break;
        }
    }
}

// The write of widget `w` for one event.
inline void family_write(const FamilyWidget &w, FamilyData *d, void *p1, void *p3)
{
    switch (w.write) {
    case WriteKind::INT:
        // A check box or a cycle is chosen by its release; an integer is entered (a click into
        // the field enters nothing).
        guarded_write(d->model, NqWordToInt(p1), d->undo_active, w.clid == NqCLID_INTEGER ? NqWGK_LEVEL : NqWGK_CHOICE,
                      p3, [&] { NqOWuSetInt(d->model, w.attribute, NqWordToInt(p3)); });
        break;
    case WriteKind::FLOAT:
        guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_FLOAT, p3, [&] {
            if (p3) NqOWuSetFloat(d->model, w.attribute, (const NqFLOATGVAL *)p3);
        });
        break;
    case WriteKind::VECTOR:
        guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_VECTOR, p3, [&] {
            if (p3) NqOWuSetVector(d->model, w.attribute, (const NqVECTGVAL *)p3);
        });
        break;
    }
}

inline void *family_dispatch(const Family &f, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return family_create(f, cl, obj, p1, p2, p3);
    case NqRM_DELETE:
        family_unmap(f, cl, obj);
        close_bracket(fdata(cl, obj)->model, fdata(cl, obj)->undo_active);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return family_set(f, cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            family_labels_clear(f);
            NqClassRegFree(f.reg);
        }
        return NULL;
    case NqPRPGADM_NEEDSUPDATE: {
        NqINT tag = NqWordToInt(p3);
        if (tag == 0) return NqIntToWord(TRUE);
        for (int i = 0; i < f.nupdate; i++)
            if (f.update_tags[i] == tag) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRPGADM_DOUPDATE:
        if (p3) family_refresh(f, fdata(cl, obj), (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        for (int i = 0; i < f.nwidgets; i++)
            if (f.widgets[i].method == method) {
                family_write(f.widgets[i], fdata(cl, obj), p1, p3);
                return NqIntToWord(TRUE);
            }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// Registers the gadget class below the constructor gadget; the label array and the binding to
// the object class follow once the class exists.
inline int family_register(const Family &f, NqAPP *app, NqDISPATCHER dispatcher)
{
    if (!NqRegisterConstructorPropertyGadgetClass(app)) return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    const NqCLASSDEF def = gadget_class(NqCLID_CONSTRUCTORPROPERTYGADGET, f.clid, dispatcher, (int)sizeof(FamilyData),
                                        f.name, f.locale, f.entries);
    if (!NqClassRegister(app, &def, f.reg)) return FALSE;
    family_labels_fill(f);
    if (f.install) install(f.clid, f.object_class, NqPRPGADT_SPECIFIC);
    return TRUE;
}

} // namespace p3

#endif
