// What the engines of the gadget scheme (selgad/s3cgad.h) share: the registries that find a
// class's table by its class, the widget helpers and the panel's instance record.
#ifndef NQ_PRIMGAD_SEL_S3CGADINT_H
#define NQ_PRIMGAD_SEL_S3CGADINT_H

#include <vector>

#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqpacker.h"
#include "selgad/s3cgad.h"

namespace s3cgad {
namespace detail {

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

const char *text_of(const NqCLASSREG &reg, int n);
bool is_geometry(NqINT tag);
void *set_one(NqOBJ *o, NqINT tag, void *value);
void *super_one(NqCLASS *cl, NqOBJ *obj, int method, NqINT tag, void *value);
void insert(NqOBJ *packer, NqOBJ *slave, NqINT anchor = NqPAAF_ALIGN, NqINT packflags = 0);
void map_to(NqOBJ *widget, NqOBJ *to, int method);
void unmap_from(NqOBJ *widget, NqOBJ *to, int method);

struct PanelData {
    NqOBJ *window, *packer;
    NqOBJ *groups[MAX_GROUPS];
    NqOBJ *widgets[MAX_WIDGETS];
    // An integer field held by a press. Its number cannot say "no change", so the release that
    // ends a press hands over nothing (a move carried any change), and neither does a loss of
    // focus (the field reports a typed number with a release of its own first).
    bool held[MAX_WIDGETS];
    // What it was made with (a copy is made so again).
    NqINT orientation;
    NqUBYTE lean; // the optional widgets are left out
    const char *help;
    // What every widget (but the stateless ones) is given, and the links the fields take.
    NqUBYTE disabled, conflict;
    NqOBJ *converter, *animator;
};

// The panel record of a panel object of `panel` (NULL: none).
PanelData *panel_data(const Panel *panel, NqOBJ *gadget);

NqCLID widget_class(Kind k);
NqINT value_tag(Kind k);
// A widget's value tag (an embedded panel's: its first entry's attribute).
NqINT value_tag(const Widget &w);
// The entry whose conflict flag is the panel attribute `attr`; -1 for none.
int conflict_entry(const Panel *panel, NqINT attr);
NqINT converter_tag(Kind k);
NqINT converter_of(const Panel *panel, Kind k);
int guard_kind(Kind k);
bool is_choice(Kind k);
// The widget of entry `i`, its texts read from the catalogue `reg`.
NqOBJ *make_widget(const Panel *panel, const NqCLASSREG &reg, const Widget &w, int i, NqOBJ *window, const char *help);
// The settings of `ia` in the widgets `widgets` of the panel's entries (see show_interactor).
void show_settings(const Panel *panel, NqOBJ *const *widgets, NqOBJ *ia, NqINT tag);
// A page's or bar's Sheet of what the panel's widgets are given (primgad/fieldref.h),
// enlisted for the class `owner`; false when the list is full.
bool enlist_sheet(fieldref::Sheet &sheet, NqCLID owner, const Panel *panel);
// A control gadget's, of its settings as its interactor class's record describes them.
bool enlist_sheet(fieldref::Sheet &sheet, const Control *c);
void delist_sheet(fieldref::Sheet &sheet);

} // namespace detail
} // namespace s3cgad

#endif
