// The gadget scheme's selection tool bar (selgad/s3cgad.h): a constructor tool bar embedding the
// panel.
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
#include "oops/nqattrtable.h"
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

// What the bar keeps itself: it offers no edit button.
const NqTAGNAME bar_attrs[] = {
    NqConstant("ShowEdit", NqPTGA_ShowEdit, 0).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS bar_class = {bar_attrs, NULL, "SelectionBar", NULL, NULL, NULL};

// What the bar follows of the superclass's attributes, once it took them: the layers the panel
// writes into and its unit converter, the panel's window, orientation and state.
void bar_follow(const Bar *bar, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    BarData *d = (BarData *)NqCL_IADDR(cl, obj);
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
            break;
        case NqPTGA_PrimLayer:
            // A drag under way ends its undo step on the layer it began on.
            if ((NqOBJ *)t->value != d->prims) NqWriteGuardClose(&d->undo_active, d->prims);
            d->prims = (NqOBJ *)t->value;
            break;
        case NqPTGA_UnitConverter:
            if (bar->panel->converter_attr) set_one(d->gad, bar->panel->converter_attr, t->value);
            break;
        case NqWGA_Orientation: set_one(d->gad, t->ident, t->value); break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (!creating) set_one(d->gad, NqWGA_Parent, d->window);
            break;
        case NqGA_Disabled:
        case NqGA_Conflict: set_one(d->gad, t->ident, t->value); break;
        default: break;
        }
    }
}

bool bar_watches(const Bar *bar, NqINT tag)
{
    if (tag == 0) return true;
    for (int i = 0; i < bar->panel->widget_count; i++)
        if (bar->panel->widgets[i].attribute == tag) return true;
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
    bar_follow(bar, cl, o, tags, true);
    return o;
}

// A copy is a bar of its own on the original's window and layers.
void *bar_copy(NqCLASS *cl, NqOBJ *obj)
{
    const BarData *d = (const BarData *)NqCL_IADDR(cl, obj);
    return NqObjectCreate(((NqOBJECT *)obj)->clid, NqWGA_Parent, d->window, NqPTGA_PrimLayer, d->prims, NqPTGA_Layer,
                          d->layer, NqTAG_END);
}

void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Bar *bar = find<Bar>(cl);
    if (!bar) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_CREATE) return bar_create(bar, cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY) return bar_copy(cl, obj);
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        NqClassRegFree(&bar->reg);
        delist_sheet(bar->sheet);
        forget(bar);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
    }
    void *answer;
    if (answer_by_table(
            cl, obj, method, p1, p2, p3, &bar_class, [&](NqTAG *tags) { bar_follow(bar, cl, obj, tags, false); },
            &answer))
        return answer;
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    BarData *d = (BarData *)NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        NqWriteGuardClose(&d->undo_active, d->prims);
        if (d->gad) {
            if (bar->panel->converter_attr) set_one(d->gad, bar->panel->converter_attr, NULL);
            unmap_from(d->gad, obj, bar->method);
        }
        break;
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
                            bar_dispatch,
                            (int)sizeof(BarData),
                            bar->name,
                            bar->library,
                            NULL,
                            0,
                            bar->description ? tags : NULL,
                            NULL};
    if (NqClassRegister(app, &def, &bar->reg) != 1) return 0;
    enlist_sheet(bar->sheet, bar->clid, bar->panel);
    registry<Bar>().push_back(bar);
    return 1;
}

} // namespace s3cgad
