// What the physics objects' property pages share beside the page scheme: their picture from the
// plug-in's icons, the tabs that show one page packer at a time, the commands run on every
// selected object under one exclusive lock, and the widgets a page makes itself.
#pragma once

#include "oops/nqoops.h"
#include "plugins/objects/movira/CHGquat.h"
#include "plugins/objects/movira/CHGvect.h"
#include "primgad/p3page.h"

namespace chpage {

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

// `method` performed on every selected object of `model` (with `message` as its p3), one after
// the other, under one exclusive lock of the layer; nothing without a model.
void perform_on_selected(NqOBJ *model, NqINT method, void *message = nullptr);

// ---- the physics value gadgets as fields of a page ----

// A vector or rotation of the physics value gadgets (CHGvect, CHGquat) showing `attribute`: shown
// by the page's refresh_ch, written by write_ch (method 0: shown only, read-only).
p3page::Field ch_vector(int text, int tip, int parent, int container, NqINT attribute, int method);
p3page::Field ch_rotation(int text, int tip, int parent, int container, NqINT attribute, int method);
// Shows the selection's values in the page's physics value gadgets.
void refresh_ch(const p3page::Page &p, p3page::Data *d, NqOBJ *list);
// Writes the completed edit (p1 the gadget's change code, p3 its value) of the value gadget of
// field `f` into every selected object of `model`; false for a field of another kind.
bool write_ch(const p3page::Field &f, NqOBJ *model, void *p1, void *p3);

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
// A page's superclasses registered: the wire of its objects (`register_wire`, when the host has
// wires), named as their wire maker (`page`'s class method `method`), the physics value gadgets
// and the level page.
int register_wired_super(NqAPP *app, NqCLID object, NqCLID page, int method, int (*register_wire)(NqAPP *));

} // namespace chpage
