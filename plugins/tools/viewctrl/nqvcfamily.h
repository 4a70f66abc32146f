// The one design of the twenty view-control tools: a tool is a row of constants (its class,
// texts, picture, button kind and the view model it follows) with its Update and Action; the
// engine here registers it on the tool base (nqvctool), answers its icon, its descriptions and
// its attributes from one table, creates its button and routes the base's update and the press
// to the row. Each tool's source file holds its row and its registration function.
#ifndef NQ_PLUGINS_TOOLS_VIEWCTRL_NQVCFAMILY_H
#define NQ_PLUGINS_TOOLS_VIEWCTRL_NQVCFAMILY_H

#include <initializer_list>
#include <utility>

#include "oops/nqapp.h"
#include "oops/nqoops.h"

namespace vcfamily {

// The instance record: the copy of the view model the base follows; the quad-view tool's
// view-model layer of its layer, and that layer.
struct Data {
    NqOBJ *viewmodel;
    NqOBJ *viewmodels;
    NqOBJ *layer;
};

// "none" for a row's toggle or follows.
constexpr int NONE = -1;

struct Row;
typedef void (*Update)(const Row *row, NqOBJ *tool, Data *d, NqINT tag);
typedef void *(*Action)(const Row *row, NqOBJ *tool, Data *d);

// What the class icon is made of (NqICONA_Data): its name ("nqviewctrl/...") and picture.
struct Icon {
    const char *name;
    const char *const *xpm;
};

struct Row {
    NqCLID clid;
    const char *name; // the class name and the catalogue section
    Icon icon;
    const char *label_key, *label, *long_description, *description;
    const char *help;
    int toggle;  // the NqGA_Toggle given at creation, or NONE
    int follows; // the NqVCTOOLA_ViewModelType given at creation, or NONE
    Update update;
    Action action;
    // What the walk-through tool registers first and the interactor class it answers; 0: none.
    int (*register_first)(NqAPP *app);
    NqINT interactor;
    // The quad-view tool: follows its layer's view-model layer itself.
    bool on_view_models;
    // Filled by the registration.
    NqCLASSREG reg;
    NqLOCALE texts[4];
    NqOBJ *class_icon;
};

// Registers the row's class once (the base first); 1 when it exists.
int register_row(NqAPP *app, Row *row);

// Text `n` of the row's catalogue (0 label, 1 tool tip, 2 description).
const char *text(const Row *row, int n);

// ---- what Updates and Actions are made of ----

// An integer attribute of `obj` (0 when it has none).
NqINT get_int(NqOBJ *obj, NqINT tag);
// Whether a Shift key is held, as the window class tells it.
bool shift_held();
// The button state set on the tool (one SET of the gadget's attributes given).
void show(NqOBJ *tool, std::initializer_list<std::pair<NqINT, NqINT>> attrs);
// One recordable press: attribute changes (SET of each pair) or a method with its parameters on
// the object `target` named `name`, sent to the application's macro object.
void record_set(NqOBJ *target, const char *name, std::initializer_list<std::pair<NqINT, NqINT>> attrs);
void record_call(NqOBJ *target, const char *name, int method, std::initializer_list<NqINT> params);

// The Updates most tools are: "selected" shows `attr` (through `on`) on tag 0 or `attr`,
// nothing without a view model; "disabled" greys the button without a view model or while the
// view model is locked (fully, or with `direction_too` also in direction).
void show_selected(NqOBJ *tool, Data *d, NqINT tag, NqINT attr, bool (*on)(NqINT value));
void show_locked(NqOBJ *tool, Data *d, NqINT tag, bool direction_too);
bool nonzero(NqINT value);

// The view-model updates of the tools that show nothing.
void no_update(const Row *, NqOBJ *, Data *, NqINT);
// The Action of a tool that turns an attribute of the view model over (1 when it is 0, else 0).
void *flip(NqOBJ *tool, Data *d, NqINT attr);

} // namespace vcfamily

#endif
