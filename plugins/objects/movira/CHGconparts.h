// What the three script controls share: their script runs, the change that follows an
// operation, their parts (frame, row packer, edit button and its icon, the control's widget),
// and their settings window.
#pragma once

#include "CHGparts.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqframe.h"
#include "oops/nqoops.h"

namespace chgcon {

// Texts of the controls: CHGCONTROLS_TEXTMAX characters and the zero.
constexpr int kText = 150;
// Bytes of a script made from a name and its suffix.
constexpr int kScript = 200;

// Runs a script made from `format` and one name (refused, reported, when it does not fit
// kScript bytes); nothing without an engine. Results and errors are not examined.
void run(const char *format, const char *name);
// Stores the number as the script global "__ch_contr".
void set_contr(double value);
// The value of the named variable, silently: false when it cannot be read as a number.
bool read_number(const char *name, double *value);
// After an operation: the variable and callback scripts (`callback_format` holds "%s" for the
// callback's name), then, while the animation is stopped, the system's rebuild and the physics
// wireframes' refresh.
void after_change(const char *variable, const char *callback, const char *callback_format);

// The names of a control as its base keeps them (the gadget's own fields).
struct Names {
    const char *variable, *label, *callback, *identifier;
};
Names names_of(NqOBJ *gadget);

// The 24 x 24 icons at depth 8 of the controls' edit buttons and of their drop tools.
enum Icon { ICON_SLIDE, ICON_CHECK, ICON_BUTTON, ICON_SLIDE_TOOL, ICON_CHECK_TOOL, ICON_BUTTON_TOOL, ICON_COUNT };
const unsigned char *icon_bits(Icon which);

// A control's parts: frame titled with its label, row packer, edit button with the kind's icon
// and the control's widget, packed and mapped (the widget to WRITEVARIABLE, the button to the
// class's edit method); the root packer of `parts` is the row packer.
struct Widgets {
    NqOBJ *edit, *icon, *widget;
};
bool build(chg::Parts *parts, Widgets *w, NqOBJ *gadget, NqOBJ *window, Icon icon, NqOBJ *(*make_widget)(NqOBJ *frame),
           int edit_method);
void unmap(chg::Parts *parts, Widgets *w, NqOBJ *gadget, int edit_method);
// The frame's title becomes the label.
void show_label(chg::Parts *parts, const char *label);

// The settings window: its fields in order, each a text field (or, float, a float field),
// mapped to the class's settings-edited method.
struct Field {
    const char *caption, *initial, *tip;
    bool is_float;
};
constexpr int kMostFields = 6;
struct Settings {
    NqKEPTHOLD window;
    NqOBJ *fields[kMostFields];
    int count;
};
// Opens the window unless one is open; `fit` lays it out again after it is realised.
void open_settings(Settings *s, NqOBJ *gadget, const char *label, const Field *fields, int count, int edited_method,
                   bool fit);
NqOBJ *settings_window(Settings *s);
// Field i's text, or NULL.
const char *settings_text(Settings *s, int i);
double settings_float(Settings *s, int i, double fallback);
void show_text(Settings *s, int i, const char *text);
void show_float(Settings *s, int i, double v);
void close_settings(Settings *s);
// The names that the fields of the settings window changed, set in one request; and the names
// shown in those fields (an index below 0: no such field).
void apply_names(NqOBJ *gadget, Settings *s, int variable, int label, int callback, int identifier);
void show_names(NqOBJ *gadget, Settings *s, int variable, int label, int callback, int identifier);

// Reports an operation with its change code.
void *report(NqOBJ *gadget, int code, void *value);

// The first part of the data of every control.
struct Control {
    chg::Parts parts;
    Widgets w;
    Settings settings;
};
#define CHGCON_CONTROL_FIRST(D) static_assert(offsetof(D, control) == 0, "the control's parts come first")

// One kind of control: its table, widget, icon, settings and what operating it does.
struct Kind {
    chg::Kind gadget;
    Icon icon;
    NqOBJ *(*make_widget)(NqOBJ *frame);
    int edit_method, edited_method;
    const Field *fields;
    int field_count;
    bool fit;                                                                     // the settings window is fitted
    void *(*write)(NqCLASS *cl, NqOBJ *obj, NqOBJ *from, int event, void *value); // from: the widget, or NULL
    void (*read)(NqCLASS *cl, NqOBJ *obj);                                        // READVARIABLE
    void (*edited)(NqCLASS *cl, NqOBJ *obj);                                      // the settings window's fields
};
// The class's init: its parts in the creation's window.
void init(const Kind &k, NqCLASS *cl, NqOBJ *obj);
void forget(NqCLASS *cl, NqOBJ *obj);
void destroy(const Kind &k, NqCLASS *cl, NqOBJ *obj);
void *dispatch(const Kind &k, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);
inline Control *control_of(NqCLASS *cl, NqOBJ *obj) { return (Control *)NqCL_IADDR(cl, obj); }

// The class functions of the control kind `K`.
template <const Kind &K>
void init_of(NqCLASS *cl, NqOBJ *obj)
{
    init(K, cl, obj);
}
template <const Kind &K>
void destroy_of(NqCLASS *cl, NqOBJ *obj)
{
    destroy(K, cl, obj);
}
template <const Kind &K>
void *dispatch_of(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(K, cl, obj, method, p1, p2, p3);
}

} // namespace chgcon
