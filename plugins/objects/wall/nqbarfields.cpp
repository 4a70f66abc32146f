// The building plug-in's tool bars: field bars of the bar scheme with rows, a separator and
// fields (see nqbarfields.h).
#include "nqbarfields.h"

#include "nqgad/nqvalgad.h"
#include "primgad/p3page.h"
#include "selgad/s3primgd.h"

namespace wallbar {

namespace {

// A field of a building bar as the bar scheme reads it.
s3bar::BarField as_bar_field(const Field &f)
{
    const p3page::Kind kind = f.kind == FLOAT      ? p3page::Kind::FLOAT
                              : f.kind == CHECKBOX ? p3page::Kind::CHECK
                                                   : p3page::Kind::CYCLE;
    s3bar::BarField out =
        s3bar::bar_field(f.offset, kind, f.text, f.tip, f.method, f.attribute, f.distance ? NqUNIU_DISTANCE : -1);
    out.filled = true;
    out.labels = f.labels;
    return out;
}

s3bar::BarField field_of(const s3bar::FieldBar &bar, int i)
{
    return as_bar_field(((const Def *)bar.table)->fields[i]);
}

// The bar's table in the scheme's form: rows and separator first, the drag's bracket flag kept
// by the scheme, the fields refreshed after the base tool bar.
s3bar::FieldBar scheme_of(const Def &def)
{
    return {&def.bar->reg, def.help,      def.count,  field_of, &def, *def.bar->layout, def.needs, def.needcount, -1,
            def.bar,       def.separator, def.update, false};
}

} // namespace

NqOBJ *widget_of(const Field &f, void *rec) { return *(NqOBJ **)((char *)rec + f.offset); }

int show(const Field &f, NqOBJ *widget, NqOBJ *list) { return s3bar::show_bar_field(as_bar_field(f), widget, list); }

void *dispatch(const Def &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return s3bar::field_bar_dispatch(scheme_of(def), cl, obj, method, p1, p2, p3);
}

// The fields are the records' of the bar's object class.
int register_class(NqAPP *app, const Def &def, int isize, NqDISPATCHER dispatcher)
{
    const s3bar::Bar &bar = *def.bar;
    const NqCLASSDEF cls = {NqCLID_PRIMTOOLGADGET, bar.clid,  dispatcher,     isize,   bar.name,
                            bar.library,           bar.texts, bar.text_count, nullptr, nullptr};
    s3bar::FieldBar scheme = scheme_of(def);
    scheme.model = bar.object_class;
    return s3bar::register_field_bar(app, cls, &def.bar->reg, scheme);
}

void install_tool(NqCLID objclid, const char *label, const char *name, NqEXTENSIONMETHODFUNC func)
{
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)name, func);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(objclid), (void *)label,
                    NqPTGA_ExtensionMethod, name, NqPTGA_ExtensionTarget, NqIntToWord(NqPTGT_CURRENTLAYER), NqTAG_END);
}

} // namespace wallbar
