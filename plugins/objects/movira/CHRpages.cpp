// The parts the physics objects' property pages share (CHRpages.h).
#include "CHRpages.h"

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqtabbed.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqwindow.h"
#include "nqwire/nqwire.h"
#include "oops/nqerror.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHGselect.h"
#include "plugins/objects/movira/CHRutils.h"
#include "primgad/p3level.h"

namespace chpage {

// A null container or slave gives false before any message is sent, so the result of a failed
// creation can be passed straight in. False also means the container answered the insertion with
// NULL, and the slave is then still the caller's to delete, as load_picture does.
bool insert(NqOBJ *container, NqOBJ *slave, NqINT flags)
{
    return container && slave &&
           NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                     NqPA_PackFlags, NqIntToWord(flags), NqTAG_END) != nullptr;
}

void load_picture(NqAPP *app, const char *file, NqOBJ *window, NqOBJ *container, Picture *picture, bool report)
{
    // Cleared before the first check, so each early return leaves the empty state that
    // drop_picture and picture_methods test for.
    picture->loader = picture->display = nullptr;
    if (!NqClassFind(NqCLID_IMAGELOADER) || !NqClassFind(NqCLID_IMAGEDISPLAYWINDOW) || !window) return;
    char path[512];
    NqAppConfigFileName(app, path, (char *)"movira/icons", (char *)file);
    NqOBJ *loader = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, path, NqTAG_END);
    // A loader whose BEGIN failed is deleted without an END; once BEGIN has succeeded, the failure
    // path further down has to send END before the delete.
    if (!loader || !NqSendMsgA3(loader, NqDTYPEM_BEGIN, NULL, NULL, NULL)) {
        if (loader) NqObjectDelete(loader);
        if (report)
            NqError("Attention! MOVIRA cannot find the bitmap picture for the dialog, check that you have the Movira "
                    "directory correctly installed!");
        return;
    }
    NqOBJ *display =
        (NqOBJ *)NqObjectCreate(NqCLID_IMAGEDISPLAYWINDOW, NqWGA_Parent, window, NqIMGDISPWA_Image, loader,
                                NqIMGDISPWA_HasFrame, NqIntToWord(0), NqWA_CanvasFlags, NqIntToWord(0x29), NqTAG_END);
    // Undone in reverse order: the display refers to the loader as its image, so it goes first,
    // then the loader is ended and deleted.
    if (!display || !insert(container, display, 0)) {
        if (display) NqObjectDelete(display);
        NqSendMsgA3(loader, NqDTYPEM_END, NULL, NULL, NULL);
        NqObjectDelete(loader);
        return;
    }
    // Taken only when no failure path is left, so the paths above have no reference to give back.
    // drop_picture returns this one with NqRM_UNREF.
    NqSendMsgA3(loader, NqRM_REF, NULL, NULL, NULL);
    picture->loader = loader;
    picture->display = display;
}

void drop_picture(Picture *picture)
{
    // The loader doubles as the mark of a loaded picture. Both pointers are cleared at the end, so
    // a second call does nothing and the reference is given back once.
    if (!picture->loader) return;
    // The display may outlive the loader's END, so its image is taken away first; otherwise it
    // would still refer to an image that has been let go.
    if (picture->display) NqSetAttrs(picture->display, NqIMGDISPWA_Image, NULL, NqTAG_END);
    NqSendMsgA3(picture->loader, NqDTYPEM_END, NULL, NULL, NULL);
    NqSendMsgA3(picture->loader, NqRM_UNREF, NULL, NULL, NULL);
    picture->loader = picture->display = nullptr;
}

void show_tab(NqOBJ *tabs, NqOBJ *const *pages, int count, NqOBJ *window, NqINT *active)
{
    // `active` is input as well as output: without a tab widget the caller's value stands and
    // selects the page to show.
    if (tabs) NqGetAttrs(tabs, NqTABA_Active, active, NqTAG_END);
    // Stealth is 1 for a hidden page. With three pages and tab 1 active the values are 1, 0, 1.
    // Pages that were not created are skipped.
    for (int i = 0; i < count; i++)
        if (pages[i]) NqSetAttrs(pages[i], NqGMA_Stealth, NqIntToWord(i != *active), NqTAG_END);
    // Must follow the loop, since the new layout depends on which packers are now hidden.
    if (window) NqSendMsgA3(window, NqWGM_FIT, NULL, NULL, NULL);
}

Tabbed *tabbed(p3page::Data *d) { return p3page::own_of<Tabbed>(d); }

void show_tab(const Tabs &t, p3page::Data *d)
{
    // Room for eight tabs. Further entries of a longer Tabs would be neither shown nor hidden, so
    // this size and the limit below must grow together.
    NqOBJ *pages[8] = {};
    const int n = t.count < 8 ? t.count : 8;
    // t.pages holds box numbers, not objects; they index the page's packers.
    for (int i = 0; i < n; i++) pages[i] = d->packers[t.pages[i]];
    show_tab(d->frames[t.tabs_box], pages, n, d->window, &tabbed(d)->active_tab);
}

void lay_out_tabs(const Tabs &t, p3page::Data *d)
{
    // Set before show_tab reads it, so the first page is shown even if there is no tab widget to
    // ask.
    tabbed(d)->active_tab = 0;
    show_tab(t, d);
}

bool picture_methods(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    Tabbed *own = tabbed(p3page::data_of(cl, obj));
    if (method == NqRM_DELETE) {
        drop_picture(&own->picture);
        // False although the picture was dropped: the message still has to reach the rest of the
        // delete handling.
        return false;
    }
    if (method == NqWGM_REALIZE) {
        // The superclass realizes the page first, then the display inside it follows. The
        // superclass's answer is not used; the result is 1.
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (own->picture.display) NqSendMsgA3(own->picture.display, NqWGM_REALIZE, NULL, NULL, NULL);
        *result = NqIntToWord(1);
        return true;
    }
    return false;
}

bool tabbed_methods(const Tabs &t, const p3page::Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2,
                    void *p3, void **result)
{
    p3page::Data *d = p3page::data_of(cl, obj);
    if (method == NqPRPGADM_DOUPDATE) {
        // An invisible page skips the refresh of its values, but the superclass gets the update
        // either way. Here p3 is the selection list.
        if (NqSendMsgA3(obj, NqWGM_ISVISIBLE, NULL, NULL, NULL)) t.refresh(p, d, (NqOBJ *)p3);
        *result = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return true;
    }
    if (picture_methods(cl, obj, method, p1, p2, p3, result)) return true;
    if (method == t.method) {
        show_tab(t, d);
        *result = NqIntToWord(1);
        return true;
    }
    return false;
}

void perform_on_selected(NqOBJ *model, NqINT method, void *message)
{
    if (!model) return;
    // The model is held across all three messages because RELEASE is sent to it after the
    // performed method has run on the selection. Any return added between LOCKEXCLUSIVE and
    // RELEASE would leave the layer locked.
    NqHeld held(model);
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(method), NqOLAYA_PMsg, message, NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

namespace {

const NqTAG read_only_vector[] = {{CHGVECTA_ReadOnly, NqIntToWord(1)}, {NqTAG_END, NULL}};
const NqTAG toggled[] = {{NqGA_Toggle, NqIntToWord(1)}, {NqTAG_END, NULL}};

// A value gadget's field. A vector is a VECTOR field; a rotation (four numbers) or a function,
// which no kind of the table shows, is a panel of its gadget's class, shown by refresh_ch alone.
p3page::Field ch_field(NqCLID gadget, NqINT shown, int text, int tip, int parent, int container, NqINT attribute,
                       int method)
{
    const fieldref::Kind kind = gadget == ChCLID_CHGVECT ? fieldref::Kind::VECTOR : fieldref::Kind::PANEL;
    // Method 0 means no write route at all; any other method sends the gadget's events to the
    // page's handler.
    p3page::Field f = p3page::field(kind, text, parent, container, p3page::FILLX, -1, attribute, method,
                                    method ? p3page::Route::HANDLER : p3page::Route::NONE);
    f = p3page::shown_by_hook(p3page::as_widget(f, gadget, shown));
    // Entry numbers start at 0, so a missing tip is marked by a negative number; button and toggle
    // follow the same rule.
    if (tip >= 0) f = p3page::with_tip(f, tip);
    return f;
}

} // namespace

p3page::Field ch_vector(int text, int tip, int parent, int container, NqINT attribute, int method)
{
    p3page::Field f = ch_field(ChCLID_CHGVECT, CHGVECTA_Vector, text, tip, parent, container, attribute, method);
    return method ? f : p3page::with_tags(f, read_only_vector);
}

p3page::Field ch_rotation(int text, int tip, int parent, int container, NqINT attribute, int method)
{
    return ch_field(ChCLID_CHGQUAT, CHGQUATA_Quaternion, text, tip, parent, container, attribute, method);
}

p3page::Field ch_function(int text, int tip, int parent, int container, NqINT attribute)
{
    // No shown attribute and no method: refresh_ch fills the gadget, and write_ch answers false
    // for it.
    return ch_field(ChCLID_CHGFUNCTIONS, 0, text, tip, parent, container, attribute, 0);
}

void refresh_ch(const p3page::Page &p, p3page::Data *d, NqOBJ *list, NqINT time)
{
    NqOBJ *first = nullptr;
    for (int i = 0; i < p.nfields; i++) {
        const p3page::Field &f = p.fields[i];
        // Widgets run parallel to fields: widget i belongs to field i.
        NqOBJ *w = d->widgets[i];
        // Attribute 0 marks a field with no value to show, such as those made by button.
        if (!w || !f.attribute) continue;
        if (f.widget == ChCLID_CHGVECT) NqOWuSetCHVectorGad(list, w, f.attribute);
        if (f.widget == ChCLID_CHGQUAT) NqOWuSetCHQuatGad(list, w, f.attribute);
        if (f.widget == ChCLID_CHGFUNCTIONS) {
            // Looked up at the first function gadget and reused for later ones, so a page without
            // such gadgets never searches the list.
            if (!first) first = NqOfirstInSelList(list);
            NqOWuSetCHFunctsGad(list, w, f.attribute, time, first);
        }
    }
}

bool write_ch(const p3page::Field &f, NqOBJ *model, void *p1, void *p3)
{
    const NqINT code = NqWordToInt(p1);
    if (f.widget == ChCLID_CHGVECT) {
        // Other event codes, a missing value or a missing model write nothing, yet the answer
        // stays true: it says the field is of this kind, not that a value was stored. The type
        // behind p3 follows from the widget, a ChVector here and a ChQuaternion below.
        if (model && p3 && code == CHGVECTM_CHANGED)
            NqOWuSetCHVector(model, f.attribute, (chrono::ChVector<double> *)p3);
        return true;
    }
    if (f.widget == ChCLID_CHGQUAT) {
        if (model && p3 && code == CHGQUATM_CHANGED)
            NqOWuSetCHQuat(model, f.attribute, (chrono::ChQuaternion<double> *)p3);
        return true;
    }
    return false;
}

void *write_values(const p3page::Page &, NqCLASS *, NqOBJ *obj, p3page::Data *d, const p3page::Field &f, void *p1,
                   void *p3)
{
    write_ch(f, d->model, p1, p3);
    return obj;
}

p3page::Field file_field(int text, int tip, int box, NqINT attribute, int method, const NqTAG *browse)
{
    p3page::Field f =
        p3page::field(fieldref::Kind::BROWSE, text, box, box, p3page::FILLX, 0, attribute, method, p3page::Route::TEXT);
    return p3page::with_tip(p3page::with_tags(f, browse), tip);
}

p3page::Field button(int text, int tip, int parent, int container, int method)
{
    p3page::Field f =
        p3page::field(fieldref::Kind::BUTTON, text, parent, container, 0, 0, 0, method, p3page::Route::HANDLER);
    return tip >= 0 ? p3page::with_tip(f, tip) : f;
}

p3page::Field toggle(int text, int tip, int parent, int container, NqINT attribute, int method)
{
    // Starts as a check box field and keeps its way of writing; only the widget becomes a button,
    // with its state shown through NqGA_Selected.
    p3page::Field f =
        p3page::with_tags(p3page::as_widget(p3page::check_field(text, parent, container, attribute, method),
                                            NqCLID_BUTTON, NqGA_Selected),
                          toggled);
    return tip >= 0 ? p3page::with_tip(f, tip) : f;
}

bool clicked(void *p1) { return NqWordToInt(p1) == NqOGM_GADGETUP; }

namespace {
const NqTAG level_hidden[] = {{NqLEVELPROPGA_HideBoolean, NqIntToWord(1)},
                              {NqLEVELPROPGA_HideSimulation, NqIntToWord(1)}};
} // namespace

p3page::Page define(NqCLID clid, const char *name, NqCLID model, NqLOCALE *texts, int entries, NqCLASSREG *reg,
                    int description)
{
    return p3page::define(clid, NqCLID_LEVELGADGET, name, model, kHelp, texts, entries, reg)
        .creating_super_with_all(level_hidden)
        .described_by(description)
        .from_library("movira");
}

bool make_wire(int method, int wanted, NqCLID wire, void *p3, void **result)
{
    // For another method *result stays untouched. For the wanted one the answer is true even when
    // *result is NULL, so the caller must not take true as proof of a wire.
    if (method != wanted) return false;
    *result = p3 && NqClassFind(wire) ? NqObjectCreate(wire, NqWIREA_Object, p3, NqTAG_END) : nullptr;
    return true;
}

int register_wired_super(NqAPP *app, NqCLID object, NqCLID page, int method, int (*register_wire)(NqAPP *))
{
    // A host without the wire class is no failure: the wire's registration is skipped, and
    // make_wire later answers NULL because it finds no such class.
    if (NqClassFind(NqCLID_WIRE) && !register_wire(app)) return 0;
    // Stored on the object's class, not the page's. The Placer, for one, keeps the pair in
    // placer_wire and answers NqPRIMM_WIREFOROBJECT from it.
    NqSetClassAttrs(object, NqPRIMCA_WireForObjClass, NqIntToWord(page), NqPRIMCA_WireForObjMth, NqIntToWord(method),
                    NqTAG_END);
    // Stops at the first failure and returns 0, leaving earlier registrations in place. The
    // function gadget's class is not among those registered here.
    return ChrRegisterQuatGadgetClass(app) && ChrRegisterVectGadgetClass(app) && NqRegisterLevelGadgetClass(app);
}

} // namespace chpage
