// The measuring plug-in's tool bars (nqmsrbar_util.h): field bars of the bar scheme.
#include "nqmsrbar_util.h"

#include "selgad/s3primgd.h"

namespace msrbar {

namespace {

// Field i of the measure bar's table as the bar scheme reads it.
s3bar::BarField field_of(const s3bar::FieldBar &bar, int i)
{
    const Def &def = *(const Def *)bar.table;
    const Field &f = def.fields[i];
    s3bar::BarField out = s3bar::bar_field(f.offset, f.kind, f.text, f.tip, f.method, f.attribute, f.unit);
    out.read_only = f.read_only;
    out.filled = f.filled;
    out.labels = def.labels;
    return out;
}

// The bar's table in the scheme's form: the fields refresh before the base tool bar does; the
// record of the measure class gives the fields their units and bounds.
s3bar::FieldBar scheme_of(const Def &def, void (*update)(void *rec, NqOBJ *list))
{
    s3bar::FieldBar bar = {def.reg,       def.help, def.count, field_of, &def,   def.layout, def.needs,
                           def.needcount, def.undo, nullptr,   -1,       update, true};
    bar.model = def.model;
    return bar;
}

} // namespace

NqOBJ *field_widget(const Def &def, void *rec, int i) { return *(NqOBJ **)((char *)rec + def.fields[i].offset); }

int show(const Def &def, void *rec, int i, NqOBJ *list)
{
    const s3bar::FieldBar bar = scheme_of(def, nullptr);
    return s3bar::show_bar_field(field_of(bar, i), field_widget(def, rec, i), list);
}

void *dispatch(const Def &def, void (*update)(void *rec, NqOBJ *list), NqCLASS *cl, NqOBJ *obj, int method, void *p1,
               void *p2, void *p3)
{
    return s3bar::field_bar_dispatch(scheme_of(def, update), cl, obj, method, p1, p2, p3);
}

int register_class(NqAPP *app, const NqCLASSDEF &def, const Def &bar)
{
    return s3bar::register_field_bar(app, def, bar.reg, scheme_of(bar, nullptr));
}

} // namespace msrbar
