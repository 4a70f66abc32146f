// What the physics objects' property pages share beside the page scheme: their picture from the
// plug-in's icons, the tabs that show one page packer at a time, the commands run on every
// selected object under one exclusive lock, and the widgets a page makes itself.
#pragma once

#include "oops/nqoops.h"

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

} // namespace chpage
