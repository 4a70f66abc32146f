// The gadget scheme's property page (selgad/s3cgad.h): a page of the page scheme embedding the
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

// The page scheme's callbacks hand over only its own record, so the gadget scheme's record is
// found by the address of the p3page::Page embedded in it. A copy of that record would not be
// found.
Page *page_of(const p3page::Page &p)
{
    for (Page *pg : registry<Page>())
        if (&pg->page == &p) return pg;
    return NULL;
}

// The page's own storage is a single pointer, reserved by keeping_own in register_page. Returning
// a reference lets page_layout store the panel through it.
NqOBJ *&page_panel(p3page::Data *d) { return *p3page::own_of<NqOBJ *>(d); }

bool page_layout(const p3page::Page &p, NqOBJ *obj, p3page::Data *d)
{
    Page *pg = page_of(p);
    if (!pg) return false;
    NqOBJ *gad = (NqOBJ *)NqObjectCreate(pg->panel->clid, NqWGA_Parent, d->window, NqWGA_HelpURL, pg->help, NqTAG_END);
    if (!gad) return false;
    // The panel's reports reach the page as pg->method, which page_methods picks out.
    map_to(gad, obj, pg->method);
    insert(d->manager, gad);
    page_panel(d) = gad;
    return true;
}

bool page_tag(const p3page::Page &p, NqCLASS *, NqOBJ *, p3page::Data *d, const NqTAG *t, bool)
{
    Page *pg = page_of(p);
    NqOBJ *gad = page_panel(d);
    if (!pg || !gad) return false;
    if (t->ident == NqPRPGADA_UnitConverter && pg->panel->converter_attr) {
        set_one(gad, pg->panel->converter_attr, t->value);
        return true; // the page has no field of its own that would take it
    }
    // A new parent goes on to the panel, whose follow passes it to the widgets. The result stays
    // false, so the page scheme still handles the tag for the page itself.
    if (t->ident == NqWGA_Parent && (NqOBJ *)t->value != d->window) set_one(gad, NqWGA_Parent, t->value);
    return false;
}

void page_refresh(const p3page::Page &p, p3page::Data *d, NqOBJ *list)
{
    if (Page *pg = page_of(p)) show_selection(pg->panel, page_panel(d), list);
}

bool page_methods(const p3page::Page &p, NqCLASS *, NqOBJ *obj, int method, void *p1, void *, void *p3, void **result)
{
    Page *pg = page_of(p);
    if (!pg) return false;
    p3page::Data *d = p3page::data_of(pg->reg.cl, obj);
    NqOBJ *gad = page_panel(d);
    // p1 and p3 are what the panel's translate sent: attribute and value, or event and attribute.
    // The answer is the page when edit returns true, otherwise NULL.
    if (method == pg->method) {
        *result = edit(pg->reg.app, pg->panel, d->model, &d->undo_active, p1, p3) ? obj : NULL;
        return true;
    }
    // The converter link and the mapping are cut before the deletion goes on. The result stays
    // false, so the page scheme's own handling follows.
    if (method == NqRM_DELETE && gad) {
        if (pg->panel->converter_attr) set_one(gad, pg->panel->converter_attr, NULL);
        unmap_from(gad, obj, pg->method);
    }
    if (method == NqWGM_REFRESH && d->manager) NqSendMsgA3(d->manager, method, NULL, NULL, p3);
    return false;
}

// The page's class is freed: its record (in the plug-in that defines it, which may be unloaded
// next) leaves the registry.
void page_freed(const p3page::Page &p)
{
    if (Page *pg = page_of(p)) {
        delist_sheet(pg->sheet);
        forget(pg);
    }
}

} // namespace

int register_page(NqAPP *app, Page *page)
{
    if (!page) return 0;
    if (page->reg.cl) return 1;
    // A page that names its own superclass may leave register_super NULL; nothing is then
    // registered for that superclass here.
    int (*register_super)(NqAPP *) = page->super ? page->register_super : NqRegisterConstructorPropertyGadgetClass;
    if (!register_panel(app, page->panel) || (register_super && !register_super(app))) return 0;
    // The page listens to the attributes its widgets show, then to the watched ones as far as the
    // array has room. An entry without an attribute (0) adds nothing.
    int n = 0;
    for (int i = 0; i < page->panel->widget_count; i++)
        if (page->panel->widgets[i].attribute) page->tags[n++] = page->panel->widgets[i].attribute;
    for (int i = 0; i < page->watched_count && n < (int)(sizeof page->tags / sizeof page->tags[0]); i++)
        page->tags[n++] = page->watched[i];
    p3page::Page p =
        p3page::define(page->clid, page->super ? page->super : NqCLID_CONSTRUCTORPROPERTYGADGET, page->name,
                       page->object_class, page->help, page->texts, page->text_count, &page->reg)
            .laid_out_by(page_layout)
            .taking(page_tag)
            .refreshing_first(page_refresh)
            .answering(page_methods)
            .keeping_own((int)sizeof(NqOBJ *))
            .from_library(page->library)
            .described_by(page->description)
            .blind_to_transform()
            .freed_by(page_freed);
    p.tags = page->tags;
    p.ntags = n;
    // Stored before registering because page_of compares against the address of page->page; the
    // local p ends with this function.
    page->page = p;
    forget(page); // a page whose class was freed registers again
    registry<Page>().push_back(page);
    // Enlisted before the page scheme enlists the page's own (it has no fields of its own).
    if (!enlist_sheet(page->sheet, page->clid, page->panel) || !p3page::page_register(page->page, app)) {
        delist_sheet(page->sheet);
        forget(page);
        return 0;
    }
    return 1;
}

NqOBJ *panel_of_page(NqOBJ *obj)
{
    // The first class in registration order that the object is a kind of decides, and the panel is
    // read from that class's data.
    for (Page *pg : registry<Page>())
        if (pg->reg.cl && obj && NqObjectIsOfKind(obj, pg->clid)) return page_panel(p3page::data_of(pg->reg.cl, obj));
    return NULL;
}

} // namespace s3cgad
