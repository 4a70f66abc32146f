// The plant generator's tool bars: field bars of the bar scheme whose rows hold their buttons
// and value fields (see s3plantbar.h).
#include "s3plantbar.h"

#include "nqlayer/nqprimlayer.h"
#include "oops/nqgadget.h"
#include "selgad/s3primgd.h"

namespace plantbar {

namespace {

// The bar as a field bar of the scheme: its rows, the separator after its buttons, its FIELD
// rows after the separator, the drag bracket in its record.
s3bar::FieldBar field_bar(const Def &def)
{
    const s3bar::Layout &at = *def.bar->layout;
    return {&def.bar->reg, nullptr,       0,
            nullptr,       nullptr,       at,
            def.needs,     def.needcount, at.undo_active == s3bar::NO_SLOT ? -1 : (ptrdiff_t)at.undo_active,
            def.bar,       def.separator, nullptr,
            false};
}

} // namespace

void *dispatch(const Def &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj && method != NqRM_CREATE) {
        const s3bar::Row *row = s3bar::row_of(def.bar, method);
        // A button runs on its release, and only while the bar knows the layer.
        if (row && row->kind != s3bar::FIELD &&
            (NqWordToInt(p1) != NqOGM_GADGETUP || !*(NqOBJ **)((char *)NqCL_IADDR(cl, obj) + def.bar->layout->layer)))
            return obj;
        if (method == NqPTGM_DRAG && !s3bar::row_of(def.bar, (int)NqWordToInt(p3)))
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    return s3bar::field_bar_dispatch(field_bar(def), cl, obj, method, p1, p2, p3);
}

int register_class(NqAPP *app, const Def &def, int isize, NqDISPATCHER dispatcher)
{
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    const s3bar::Bar &bar = *def.bar;
    const NqCLASSDEF cls = {NqCLID_PRIMTOOLGADGET, bar.clid,  dispatcher,     isize,   bar.name,
                            bar.library,           bar.texts, bar.text_count, nullptr, nullptr};
    // The fields are the records' of the bar's object class.
    s3bar::FieldBar scheme = field_bar(def);
    scheme.model = bar.object_class;
    return s3bar::register_field_bar(app, cls, &def.bar->reg, scheme);
}

void install_tool(NqCLID objclid, const char *label, const char *name, NqEXTENSIONMETHODFUNC func)
{
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)name, func);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(objclid), (void *)label,
                    NqPTGA_ExtensionMethod, name, NqTAG_END);
}

} // namespace plantbar
