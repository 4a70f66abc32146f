// What every property gadget of libnqprimgad does the same way: registering its class with
// its catalogue, creating, inserting and mapping its widgets, unmapping them, and the
// atomic-undo bracket around the drag of a value widget.
#ifndef NQ_PRIMGAD_P3UTIL_H
#define NQ_PRIMGAD_P3UTIL_H

#include <cstdint>

#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace p3 {

inline void *W(intptr_t v) { return (void *)v; }
inline NqINT I(void *v) { return (NqINT)(intptr_t)v; }

constexpr const char *LIBRARY = "nqprimgad";
constexpr const char *ORGANIZATION = "Nordquil";

// ---- the class of one gadget: what its registration opened ----
struct ClassState {
    NqAPP *app = nullptr;
    NqCLASS *cls = nullptr;
    NqLOCALE *l = nullptr; // the opened catalogue, in the order of the built-in table
};

// A label array of a cycle: the entry numbers of its texts, and the slots the cycle is given
// (the texts, ended by NULL). The slots are empty while the catalogue is closed.
template <int N>
struct Labels {
    int entries[N];
    char *slots[N + 1];

    void fill(NqLOCALE *table)
    {
        for (int i = 0; i < N; i++) slots[i] = (char *)W(entries[i]);
        slots[N] = nullptr;
        NqLocaleStringArray(slots, table, N);
    }
    void clear()
    {
        for (char *&s : slots) s = nullptr;
    }
};

// True when the registration may answer at once: this class is the one registered under its id.
inline bool registered(const ClassState &s, NqCLID clid) { return s.cls && NqClassFind(clid) == s.cls; }

// The class NqClassCreate answered when it is the one made with `dispatcher`; NULL when another
// library holds the id (the kernel then answers that library's class).
inline NqCLASS *own_class(NqCLASS *created, NqDISPATCHER dispatcher)
{
    return created && NqCL_DISPATCHER(created) == dispatcher ? created : nullptr;
}

// Opens the catalogue of a class: section = class name.
inline void open_catalogue(ClassState &s, NqAPP *app, const char *name, NqLOCALE *builtin, int count)
{
    s.app = app;
    s.l = NqAppOpenLocale(app, LIBRARY, name, builtin, count);
}

inline void close_catalogue(ClassState &s, int count)
{
    if (s.l) NqAppCloseLocale(s.app, s.l, count);
    s.l = nullptr;
}

// Creates a gadget class under `super` with the library's class tags (and `more`, e.g. a
// description). True when the class made is this library's own (see own_class); otherwise the
// catalogue opened for it is closed again.
inline bool create_class(ClassState &s, NqCLID super, NqCLID clid, const char *name, NqDISPATCHER dispatcher, int isize,
                         int count, NqTAG *more = nullptr)
{
    NqTAG tags[] = {{NqRCA_Name, (void *)name},
                    {NqRCA_Organization, (void *)ORGANIZATION},
                    {NqRCA_Library, (void *)LIBRARY},
                    {NqRCA_Group, W(0)},
                    {more ? NqTAG_MORE : NqTAG_END, more}};
    s.cls = own_class(NqClassCreateA(super, clid, dispatcher, isize, tags), dispatcher);
    if (!s.cls) close_catalogue(s, count);
    return s.cls != nullptr;
}

// Text of entry `n` of the opened catalogue.
inline char *text(const ClassState &s, int n) { return s.l[n].value; }

// Binds a gadget class to an object class through the class object of the property-gadget
// root. Answers false when the root does not exist.
inline bool install(NqCLID gadget, NqCLID object, NqINT type)
{
    NqCLASS *root = NqClassFind(NqCLID_PROPERTIESGADGETS);
    if (!root) return false;
    NqCL_DISPATCHER(root)(root, (NqOBJ *)root, NqPRPGADM_INSTALLPRPGADCLASS, W(gadget), W(object), W(type));
    return true;
}

// Handles NqRCM_FREECLASS: closes the catalogue and forgets the class.
inline void free_class(ClassState &s, int count)
{
    close_catalogue(s, count);
    s.cls = nullptr;
    s.app = nullptr;
}

// ---- widgets ----
struct WidgetDef {
    NqCLID clid;
    const char *text;
    const char *tip;
    const char *help;
    int method;   // the gadget's method the widget's changes are mapped to
    NqTAG *extra; // further create tags, or NULL
};

// Creates a widget in `window`, inserts it aligned into `packer` and maps its changes to
// `gadget`. NULL when the widget cannot be created or inserted (nothing is left behind).
inline NqOBJ *add_widget(NqOBJ *gadget, NqOBJ *window, NqOBJ *packer, const WidgetDef &w)
{
    NqTAG none[1] = {{NqTAG_END, nullptr}};
    NqOBJ *widget = (NqOBJ *)NqObjectCreate(w.clid, NqWGA_Parent, window, NqGA_Text, w.text, NqGA_ToolTip, w.tip,
                                            NqWGA_HelpURL, w.help, NqTAG_MORE, w.extra ? w.extra : none);
    if (!widget) return nullptr;
    if (!NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_Anchor, W(NqPAAF_ALIGN), NqTAG_END)) {
        NqObjectDelete(widget);
        return nullptr;
    }
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, W(w.method), NqTAG_END);
    return widget;
}

// Ends a creation that failed part-way. The gadget is deleted: that takes it out of its window
// and its DELETE unmaps every widget made so far. The widgets themselves stay in the window,
// which owns and later deletes them. (Detaching the gadget from the window first would also
// take the superclasses' widgets out of it, leaving them to nobody.)
inline void fail_creation(NqOBJ *gadget) { NqObjectDelete(gadget); }

inline void unmap_widget(NqOBJ *widget, NqOBJ *gadget, int method)
{
    if (widget) NqSendMsg(widget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, W(method), NqTAG_END);
}

inline void reparent(NqOBJ *widget, NqOBJ *window)
{
    if (widget) NqSetAttrs(widget, NqWGA_Parent, window, NqTAG_END);
}

// ---- the atomic-undo bracket of a value widget's drag ----
inline void layer_step(NqOBJ *model, int method)
{
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, nullptr, nullptr, nullptr);
    NqSendMsgA3(model, method, nullptr, nullptr, nullptr);
    NqSendMsgA3(model, NqOLAYM_RELEASE, nullptr, nullptr, nullptr);
}

// Writes one event of a value widget: the press opens the bracket, every event writes, the
// release or the loss of focus closes a bracket that is open. The lock is held only around
// the bracket messages, never during the write.
template <typename Flag, typename Write>
inline void bracketed_write(NqOBJ *model, NqINT event, Flag &undo_active, Write write)
{
    if (event == NqOGM_GADGETDOWN && model) {
        // A press while a bracket is open (a lost release) closes the old one first, so
        // brackets never stay open.
        if (undo_active) layer_step(model, NqOLAYM_ENDATOMARYUNDO);
        layer_step(model, NqOLAYM_BEGINATOMARYUNDO);
        undo_active = 1;
    }
    write();
    if ((event == NqOGM_GADGETUP || event == NqOGM_INACTIVE) && undo_active) {
        if (model) layer_step(model, NqOLAYM_ENDATOMARYUNDO);
        undo_active = 0;
    }
}

} // namespace p3

#endif
