// "CHRcontrolsGad" 2238: the Controls objects' property page on the page scheme: under the Controls
// picture (none when it is missing, without a message) the four script files and the panel file,
// each written to every selected Controls object, and the button opening each one's panel.
#include "plugins/objects/movira/CHRcontrolsGad.h"

#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqprpgad.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRcontrols.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

#include "CHRpages.h"

namespace {

using p3page::Box;
using p3page::Field;

// Each row pairs an id with a lookup key and its default text. The ids of the script rows, such as
// E_JSSTART, come from CHPAGE_SCRIPT_TEXTS, so they are used further down without being listed
// here.
#define CONTROLSGAD_TEXTS(X)                                                                                           \
    X(E_DESCRIPTION, "ClassDescription", "Movira controls")                                                            \
    X(E_G_SCRIPTS, "Scripts", "Scripts")                                                                               \
    X(E_G_PANEL, "Panel", "Panel")                                                                                     \
    CHPAGE_SCRIPT_TEXTS(X)                                                                                             \
    X(E_PANEL, "PanelFile", "Panel window file:")                                                                      \
    X(E_PANEL_TIP, "PanelFileTip",                                                                                     \
      "Filename of a NqD window (ex. previously customized by dropping movira controls and saved)")                    \
    X(E_OPEN, "OpenPanel", "Open panel")                                                                               \
    X(E_OPEN_TIP, "OpenPanelTip", "Open the control panel window, whose name is the above 'panel window file'")

// Turns the list above into the ids, the `texts` table and the E_COUNT that the page definition
// passes on, so a text added to the list needs no second edit.
CHPAGE_TEXTS(CONTROLSGAD_TEXTS);

NqCLASSREG controlsgad_reg;

// The values are positions in `boxes`, so both must keep the same order: B_PANEL is 2 and names
// the third entry. Both groups also give B_TOP as their parent.
enum BoxIndex { B_TOP, B_SCRIPTS, B_PANEL, B_COUNT };

// The address of this pointer is a template argument of picture_box, which calls for an object
// with static storage; a string literal could not stand in its place.
const char *const picture = "ico-controls.bmp";

const Box boxes[B_COUNT] = {
    chpage::picture_box<&picture, &controlsgad_reg, false>(),
    chpage::group(E_G_SCRIPTS, B_TOP),
    chpage::group(E_G_PANEL, B_TOP),
};

// The folder the requesters start in, kept for the whole plug-in.
char script_folder[256] = "movira/javascript";
// The tag holds the address of script_folder, not a copy. The panel requester's list points to the
// same buffer, so a change of the folder reaches both.
const NqTAG script_browse[] = {
    {NqFLA_Directory, script_folder}, {NqBRGA_BrowsePrompt, (void *)"Select the javascript file"}, {NqTAG_END, NULL}};
const NqTAG panel_browse[] = {
    {NqFLA_Directory, script_folder}, {NqBRGA_BrowsePrompt, (void *)"Select the window file"}, {NqTAG_END, NULL}};

// Each file row ties a Controls attribute to its label, tip, box and requester tags. The button
// row carries a method instead of an attribute, and that method is what `handler` tests for.
const Field fields[] = {
    chpage::file_field(E_JSSTART, E_JSSTART_TIP, B_SCRIPTS, ChCONTROLSA_JsStart, 2238001, script_browse),
    chpage::file_field(E_JSUPDATE, E_JSUPDATE_TIP, B_SCRIPTS, ChCONTROLSA_JsUpdate, 2238002, script_browse),
    chpage::file_field(E_JSSTEP, E_JSSTEP_TIP, B_SCRIPTS, ChCONTROLSA_JsStep, 2238003, script_browse),
    chpage::file_field(E_JS3D, E_JS3D_TIP, B_SCRIPTS, ChCONTROLSA_Js3DStep, 2238004, script_browse),
    chpage::file_field(E_PANEL, E_PANEL_TIP, B_PANEL, ChCONTROLSA_Panel, 2238005, panel_browse),
    chpage::button(E_OPEN, E_OPEN_TIP, B_PANEL, B_PANEL, CHRCONTROLSGADM_OPENPANEL),
};

void *handler(const p3page::Page &, NqCLASS *, NqOBJ *obj, p3page::Data *d, const Field &f, void *p1, void *)
{
    // The method alone is not enough: the button's other events arrive with the same one, and
    // `clicked` picks out the event that opens the panels.
    if (f.method == CHRCONTROLSGADM_OPENPANEL && chpage::clicked(p1))
        chpage::perform_on_selected(d->model, ChCONTROLSM_OPENPANEL);
    return obj;
}

bool methods(const p3page::Page &, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    return chpage::picture_methods(cl, obj, method, p1, p2, p3, result);
}

// Passed to the page definition below, so that the level gadget class this page builds on gets
// registered too.
int register_super(NqAPP *app) { return NqRegisterLevelGadgetClass(app); }

const p3page::Page page = chpage::define(ChCLID_CONTROLSGAD, "CHRcontrolsGad", ChCLID_CONTROLS, texts, E_COUNT,
                                         &controlsgad_reg, E_DESCRIPTION)
                              .with_boxes(boxes)
                              .with_fields(fields)
                              .keeping_own((int)sizeof(chpage::Tabbed))
                              .answering(methods)
                              .handled_by(handler)
                              .registering_super(register_super);

} // namespace

int ChrRegisterControlsGadClass(NqAPP *app) { return p3page::page_register(page, app); }
