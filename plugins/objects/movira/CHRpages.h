// What the physics objects' property pages share beside the page scheme: their picture from the
// plug-in's icons, the tabs that show one page packer at a time, the commands run on every
// selected object under one exclusive lock, and the widgets a page makes itself.
#pragma once

#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "plugins/objects/movira/CHGquat.h"
#include "plugins/objects/movira/CHGvect.h"
#include "primgad/p3page.h"

// A page's texts are listed once as X(entry, key, text) rows of a list macro LIST: these make
// its entries (ending with E_COUNT) and its table `texts`.
#define CHPAGE_ENTRY(e, key, text) e,
#define CHPAGE_LOCALE(e, key, text) {(char *)key, (char *)text, 0},
#define CHPAGE_TEXTS(LIST)                                                                                             \
    enum Entry { LIST(CHPAGE_ENTRY) E_COUNT };                                                                         \
    NqLOCALE texts[E_COUNT] = {LIST(CHPAGE_LOCALE)}

// The rows of the four script files' labels and tips (a System's and a Controls object's), for a
// page's text list.
#define CHPAGE_SCRIPT_TEXTS(X)                                                                                         \
    X(E_JSSTART, "JsStart", "When sim. starts:")                                                                       \
    X(E_JSSTART_TIP, "JsStartTip",                                                                                     \
      "A .js file with initializations and definitions to be executed when simulation begins")                         \
    X(E_JSUPDATE, "JsUpdate", "For each update:")                                                                      \
    X(E_JSUPDATE_TIP, "JsUpdateTip",                                                                                   \
      "A .js file with javascript commands to be executed at each 'update' of variables.")                             \
    X(E_JSSTEP, "JsStep", "For each step:")                                                                            \
    X(E_JSSTEP_TIP, "JsStepTip", "A .js file with javascript commands to be executed at each integration step.")       \
    X(E_JS3D, "Js3DStep", "For view step:")                                                                            \
    X(E_JS3D_TIP, "Js3DStepTip", "A .js file with javascript commands to be executed at each interface 'macro step'.")

namespace chpage {

// A framed box titled `title` inside box `container`.
constexpr p3page::Box group(int title, int container)
{
    p3page::Box b = p3page::frame_box(title, 0);
    b.container = container;
    return b;
}

// The help address of every physics page.
constexpr const char *kHelp = "movira/reference.html";

// Puts `slave` into the packer `container` aligned, with the pack flags `flags`.
bool insert(NqOBJ *container, NqOBJ *slave, NqINT flags);

// A picture of the plug-in's "movira/icons" (loaded with the host's image loader and begun)
// shown in a frameless image display of `window` inserted into `container`; *loader keeps one
// reference. A picture that cannot be loaded leaves both NULL (reported when `report` is set):
// the page works without it.
struct Picture {
    NqOBJ *loader;
    NqOBJ *display;
};
void load_picture(NqAPP *app, const char *file, NqOBJ *window, NqOBJ *container, Picture *picture, bool report);
// Lets the picture go (the display keeps no image).
void drop_picture(Picture *picture);

// Shows the page packer of the tab widget's active tab and hides the others (NqGMA_Stealth),
// then lays the window out again. `active` receives the tab shown.
void show_tab(NqOBJ *tabs, NqOBJ *const *pages, int count, NqOBJ *window, NqINT *active);

// ---- a page of tabs under a picture ----

// The own record of such a page begins with this.
struct Tabbed {
    Picture picture;
    NqINT active_tab;
};
// Its tabs: the tab widget's box, the boxes of the tabs' packers, the tab widget's method, and the
// refresh of the page's values over a selection list.
struct Tabs {
    int tabs_box;
    const int *pages;
    int count;
    int method;
    void (*refresh)(const p3page::Page &p, p3page::Data *d, NqOBJ *list);
};
// The top box of such a page (its first), showing the picture `*File` of the plug-in `*Reg` (a
// missing picture reported when `Report`).
template <const char *const *File, NqCLASSREG *Reg, bool Report = true>
bool fill_picture(const p3page::Page &, NqOBJ *, p3page::Data *d)
{
    load_picture(Reg->app, *File, d->window, d->packers[0], &p3page::own_of<Tabbed>(d)->picture, Report);
    return true;
}
template <const char *const *File, NqCLASSREG *Reg, bool Report = true>
constexpr p3page::Box picture_box()
{
    return p3page::filled_by(p3page::packer_box(NqPAOF_VERTICAL, p3page::PAGE, p3page::COLUMN, 0),
                             fill_picture<File, Reg, Report>);
}
// The packer of one tab of the tab widget's box `tabs`.
constexpr p3page::Box tab_page(int tabs) { return p3page::packer_box(NqPAOF_VERTICAL, tabs, p3page::COLUMN, 0); }

// Shows the active tab's packer alone (the first tab at the page's lay-out).
void show_tab(const Tabs &t, p3page::Data *d);
void lay_out_tabs(const Tabs &t, p3page::Data *d);
// The picture's realize and release, for any page whose own record begins with Tabbed. False for
// another message.
bool picture_methods(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result);
// The page's messages common to the tabbed pages: the refresh while visible, the picture's
// realize and release, the tab switch. False for another message.
bool tabbed_methods(const Tabs &t, const p3page::Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2,
                    void *p3, void **result);

// The same as a page's lay-out and messages.
template <const Tabs *T>
bool lay_out_of(const p3page::Page &, NqOBJ *, p3page::Data *d)
{
    lay_out_tabs(*T, d);
    return true;
}
template <const Tabs *T>
bool methods_of(const p3page::Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    return tabbed_methods(*T, p, cl, obj, method, p1, p2, p3, result);
}

// `method` performed on every selected object of `model` (with `message` as its p3), one after
// the other, under one exclusive lock of the layer; nothing without a model.
void perform_on_selected(NqOBJ *model, NqINT method, void *message = nullptr);

// ---- the physics value gadgets as fields of a page ----

// A vector or rotation of the physics value gadgets (CHGvect, CHGquat) showing `attribute`: shown
// by the page's refresh_ch, written by write_ch (method 0: shown only, read-only).
p3page::Field ch_vector(int text, int tip, int parent, int container, NqINT attribute, int method);
p3page::Field ch_rotation(int text, int tip, int parent, int container, NqINT attribute, int method);
// A function gadget (CHGfunctions) of the function in `attribute`: it edits the function itself,
// on the first selected object; shown by refresh_ch, with the objects' `time` attribute as abscissa.
p3page::Field ch_function(int text, int tip, int parent, int container, NqINT attribute);
// Shows the selection's values in the page's physics value gadgets (`time`: the attribute of the
// abscissa the function gadgets show their value at).
void refresh_ch(const p3page::Page &p, p3page::Data *d, NqOBJ *list, NqINT time = 0);
// Writes the completed edit (p1 the gadget's change code, p3 its value) of the value gadget of
// field `f` into every selected object of `model`; false for a field of another kind.
bool write_ch(const p3page::Field &f, NqOBJ *model, void *p1, void *p3);

// The handler of a page whose only written fields are value gadgets (write_ch).
void *write_values(const p3page::Page &p, NqCLASS *cl, NqOBJ *obj, p3page::Data *d, const p3page::Field &f, void *p1,
                   void *p3);

// A file field with its requester (`browse`: its folder and prompt), written as the file chosen.
p3page::Field file_field(int text, int tip, int box, NqINT attribute, int method, const NqTAG *browse);

// A push button field (its click goes to the page's handler).
p3page::Field button(int text, int tip, int parent, int container, int method);
// A toggle button showing a switch attribute (selected while on), written as a check box is.
p3page::Field toggle(int text, int tip, int parent, int container, NqINT attribute, int method);
// Whether a click of a button reached the handler (p1 the event): only its release counts.
bool clicked(void *p1);

// ---- the page's class: the wire of its objects ----

// A physics page of class `clid` over objects of `model`: below the level page with its boolean
// and simulation settings left out, described by entry `description`, in the plug-in's catalogue.
p3page::Page define(NqCLID clid, const char *name, NqCLID model, NqLOCALE *texts, int entries, NqCLASSREG *reg,
                    int description);
// A class method of a page making the wire of object p3: answers (in *result) a new `wire` for
// method `wanted` (NULL without an object or a wire class), false for another method.
bool make_wire(int method, int wanted, NqCLID wire, void *p3, void **result);
// The same as a page's class methods.
template <int Method, NqCLID Wire>
bool wire_maker(const p3page::Page &, NqCLASS *, NqOBJ *, int method, void *, void *, void *p3, void **result)
{
    return make_wire(method, Method, Wire, p3, result);
}
// A page's superclasses registered: the wire of its objects (`register_wire`, when the host has
// wires), named as their wire maker (`page`'s class method `method`), the physics value gadgets
// and the level page.
int register_wired_super(NqAPP *app, NqCLID object, NqCLID page, int method, int (*register_wire)(NqAPP *));

} // namespace chpage
