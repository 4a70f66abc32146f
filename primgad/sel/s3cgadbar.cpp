// The gadget scheme's selection tool bar (selgad/s3cgad.h): a field bar of the bar scheme
// (primgad/s3bar.h) whose one field is the embedded panel, answered by the scheme's field-bar
// dispatcher.
#include <stddef.h>

#include <map>
#include <memory>
#include <vector>

#include "nqlayer/nqobjlayer.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/p3constructor.h"
#include "primgad/s3bar.h"
#include "selgad/s3cgad.h"
#include "selgad/s3constructor.h"
#include "s3cgadint.h"

namespace s3cgad {

using namespace detail;

namespace {

const Bar *bar_of(const s3bar::FieldBar &fb) { return (const Bar *)fb.table; }
BarData *data_of(void *rec) { return (BarData *)rec; }

// The panel, made in the bar's window horizontally with the bar's help address.
NqOBJ *make_panel(const s3bar::FieldBar &fb, const s3bar::BarField &, NqOBJ *window)
{
    const Bar *bar = bar_of(fb);
    return (NqOBJ *)NqObjectCreate(bar->panel->clid, NqWGA_Parent, window, NqWGA_HelpURL, bar->help, NqWGA_Orientation,
                                   NqIntToWord(1), NqTAG_END);
}

// What a bar's panel shows of the selection: which bar's panel it is is found by its class.
int show_panel(const s3bar::BarField &, NqOBJ *widget, NqOBJ *list)
{
    for (Bar *b : registry<Bar>())
        if (panel_data(b->panel, widget)) {
            show_selection(b->panel, widget, list);
            return 1;
        }
    return 0;
}

s3bar::BarField panel_field(const s3bar::FieldBar &fb, int)
{
    const Bar *bar = bar_of(fb);
    s3bar::BarField f = s3bar::bar_field(offsetof(BarData, gad), Kind::PANEL, -1, -1, bar->method, 0);
    f.make = make_panel;
    f.show = show_panel;
    f.converter = bar->panel->converter_attr;
    f.aligned = true;
    return f;
}

// The panel's reports written into the selection, one drag one undo step.
void *write_panel(const s3bar::FieldBar &fb, NqOBJ *obj, void *rec, const s3bar::BarField &, void *event, void *value)
{
    const Bar *bar = bar_of(fb);
    BarData *d = data_of(rec);
    return edit(bar->reg.app, bar->panel, d->prims, &d->undo_active, event, value) ? obj : NULL;
}

// What the panel follows of a SET beyond the layers and the window: the bar's orientation and a
// unit converter given to the bar.
void follow_panel(const s3bar::FieldBar &fb, void *rec, NqTAG *tags, bool)
{
    const Bar *bar = bar_of(fb);
    NqOBJ *gad = data_of(rec)->gad;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqWGA_Orientation) set_one(gad, t->ident, t->value);
        if (t->ident == NqPTGA_UnitConverter && bar->panel->converter_attr)
            set_one(gad, bar->panel->converter_attr, t->value);
    }
}

void freed(const s3bar::FieldBar &fb)
{
    Bar *bar = (Bar *)bar_of(fb);
    delist_sheet(bar->sheet);
    forget(bar);
}

// The field bar of each bar and the tags that refresh it (0, the panel's attributes, the
// bar's own), kept while the program runs.
struct Engine {
    s3bar::FieldBar fields;
    std::vector<NqINT> needs;
};

Engine &engine_of(Bar *bar)
{
    static std::map<const Bar *, std::unique_ptr<Engine>> engines;
    std::unique_ptr<Engine> &e = engines[bar];
    if (!e) e.reset(new Engine{});
    Engine &en = *e;
    en.needs = {0};
    for (int i = 0; i < bar->panel->widget_count; i++)
        if (bar->panel->widgets[i].attribute) en.needs.push_back(bar->panel->widgets[i].attribute);
    for (int i = 0; i < bar->watched_count; i++) en.needs.push_back(bar->watched[i]);
    s3bar::FieldBar fb = {&bar->reg,
                          bar->help,
                          1,
                          panel_field,
                          bar,
                          s3bar::record_layout<BarData>(),
                          en.needs.data(),
                          (int)en.needs.size(),
                          (ptrdiff_t)offsetof(BarData, undo_active),
                          nullptr,
                          -1,
                          nullptr,
                          false};
    fb.write = write_panel;
    fb.own_edit_mode = true; // the bar offers no edit button
    fb.follows = follow_panel;
    fb.fields_stated = true;
    fb.layer_units = bar->layer_converter;
    fb.copied_anew = true;
    fb.freed = freed;
    en.fields = fb;
    return en;
}

} // namespace

int register_bar(NqAPP *app, Bar *bar)
{
    if (!bar) return 0;
    if (bar->reg.cl) return 1;
    int (*register_super)(NqAPP *) = bar->super ? bar->register_super : NqRegisterConstructorToolGadgetClass;
    if ((register_super && !register_super(app)) || !register_panel(app, bar->panel)) return 0;
    NqTAG tags[] = {{NqRCA_Description, (void *)bar->description}, {NqTAG_END, NULL}};
    const NqCLASSDEF def = {bar->super ? bar->super : NqCLID_CONSTRUCTORTOOLGADGET,
                            bar->clid,
                            NULL, // the field bars' dispatcher
                            (int)sizeof(BarData),
                            bar->name,
                            bar->library,
                            NULL,
                            0,
                            bar->description ? tags : NULL,
                            NULL};
    // The bar is found from its class's first message on (the creation of the class too).
    registry<Bar>().push_back(bar);
    if (!s3bar::register_field_bar(app, def, &bar->reg, engine_of(bar).fields)) {
        forget(bar);
        return 0;
    }
    enlist_sheet(bar->sheet, bar->clid, bar->panel);
    return 1;
}

} // namespace s3cgad
