// The one engine both IGES option gadgets run on: a tabbed widget over pages of framed groups,
// built from a table of pages, frames and widgets, refreshed from the option store and writing
// the options through the gadget's model.
#pragma once

#include <stddef.h>

#include "nqigespriv.h"
#include "oops/nqoops.h"

namespace nqiges {

enum WidgetKind { WK_STRING, WK_FLOAT, WK_CHECK, WK_RADIO, WK_CYCLE, WK_TEXT };

constexpr int kMaxPages = 4;
constexpr int kMaxFrames = 8;
constexpr int kMaxWidgets = 20;
constexpr int kMaxChoices = 10;

// A framed group: its page, its title and whether its widgets stand in a row.
struct FrameRow {
    int page;
    const char *title;
    bool horizontal;
};

// One widget: the frame it stands in, its kind, label and tip, the method its changes are
// mapped to, the model tag it writes (and the option of the store it shows); the choices of a
// radio or cycle; the largest value of a float (0: none).
struct WidgetRow {
    int frame;
    WidgetKind kind;
    const char *label, *tip;
    NqINT method;
    NqINT model_tag;
    const char *const *choices;
    double max;
};

struct GadgetDef {
    NqCLASSREG *reg;
    const char *const *pages; // NULL-ended
    int page_count;
    int page_flags; // how the pages are packed
    const FrameRow *frames;
    int frame_count;
    const WidgetRow *rows;
    int count;
    NqINT page_method; // the tabbed widget's changes
    NqINT first_method, last_method;
    int (*hook)(NqOBJ *, NqOBJ *, void *, NqINT);
    // Which widgets are enabled, from the store (NULL: all).
    void (*enable)(const CConfiguration &config, NqOBJ *const *widgets);
};

// The instance record of both gadgets.
struct GadgetData {
    NqOBJ *window;
    NqOBJ *tabbed;
    NqOBJ *packer; // the top packer, referenced
    NqOBJ *pages[kMaxPages + 1];
    NqOBJ *frames[kMaxFrames], *frame_packers[kMaxFrames];
    NqOBJ *widgets[kMaxWidgets];
    NqOBJ *model; // followed: the gadget is its dependent
    const char *tips[kMaxWidgets][kMaxChoices + 1];
    NqINT disabled, conflict;
    int created;
};

// The widget of `row` enabled or not (a change only).
void enable_widget(NqOBJ *widget, bool enabled);

// The dispatcher of a gadget of `def`.
void *gadget_dispatch(const GadgetDef &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);
// The tab hook: page `index` of the pages kept in the tabbed widget's user data shown.
int show_page(NqOBJ *window, NqOBJ *tabbed, NqINT index);
int register_gadget(NqAPP *app, const GadgetDef &def, NqCLID clid, NqDISPATCHER dispatcher);

} // namespace nqiges
