// "CHRreadmeGad" 2269: the Readme objects' property page on the page scheme: the address field,
// written to every selected Readme, and the button opening each selected Readme's document once.
#include "plugins/objects/movira/CHRreadmeGad.h"

#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqprpgad.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRreadme.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

#include "CHRpages.h"

namespace {

using p3page::Box;
using p3page::Field;

#define READMEGAD_TEXTS(X)                                                                                             \
    X(E_DESCRIPTION, "ClassDescription", "Movira readme")                                                              \
    X(E_ADDRESS, "Address", "URL:")                                                                                    \
    X(E_ADDRESS_TIP, "AddressTip",                                                                                     \
      "A readme file, maybe .txt or .html or such, which will be opened in your browser at the 'open readme' button "  \
      "click.")                                                                                                        \
    X(E_OPEN, "Open", "Open readme URL")                                                                               \
    X(E_OPEN_TIP, "OpenTip", "Open the readme file in your browser.")

CHPAGE_TEXTS(READMEGAD_TEXTS);

NqCLASSREG readmegad_reg;

enum BoxIndex { B_VALUES, B_COUNT };
const Box boxes[B_COUNT] = {p3page::packer_box(NqPAOF_VERTICAL, p3page::PAGE, p3page::COLUMN, 0)};

// The folder the requester starts in, kept for the whole plug-in.
char readme_folder[256] = "";
// The tag holds a pointer to the folder buffer, not its text, so the buffer and this array need
// static storage for as long as the field refers to them.
const NqTAG address_browse[] = {{NqFLA_Directory, readme_folder},
                                {NqBRGA_BrowsePrompt, (void *)"Select the file to show in your web browser"},
                                {NqTAG_END, NULL}};

// The address row carries an attribute and the TEXT route, so its edits are written as a string.
// The button row has no attribute, only the method that the handler recognises.
const Field fields[] = {
    p3page::with_tip(
        p3page::with_tags(p3page::field(fieldref::Kind::BROWSE, E_ADDRESS, p3page::WINDOW, B_VALUES, p3page::FILLX, 0,
                                        ChREADMEA_Address, CHRREADMEGADM_ADDRESS, p3page::Route::TEXT),
                          address_browse),
        E_ADDRESS_TIP),
    chpage::button(E_OPEN, E_OPEN_TIP, p3page::WINDOW, B_VALUES, CHRREADMEGADM_OPEN),
};

// Acts on the button alone; for another field it does nothing and still returns the object.
void *handler(const p3page::Page &, NqCLASS *, NqOBJ *obj, p3page::Data *d, const Field &f, void *p1, void *)
{
    // The method shows which field sent the event and clicked() whether it counts as a press; both
    // must hold, or other events of the button would open documents as well. Each selected Readme
    // then runs its own ChREADMEM_OPEN, where an empty address does nothing.
    if (f.method == CHRREADMEGADM_OPEN && chpage::clicked(p1)) chpage::perform_on_selected(d->model, ChREADMEM_OPEN);
    return obj;
}

// A Readme is registered as a subclass of the level class, so its page builds on the level's page
// and has no wire class to bring in.
int register_super(NqAPP *app) { return NqRegisterLevelGadgetClass(app); }

// The open button works only through handled_by: without it a click would reach no code here that
// sends ChREADMEM_OPEN.
const p3page::Page page =
    chpage::define(ChCLID_READMEGAD, "CHRreadmeGad", ChCLID_README, texts, E_COUNT, &readmegad_reg, E_DESCRIPTION)
        .with_boxes(boxes)
        .with_fields(fields)
        .handled_by(handler)
        .registering_super(register_super);

} // namespace

// The definition above only describes the page; the class comes into being when this is called.
int ChrRegisterReadmeGadClass(NqAPP *app) { return p3page::page_register(page, app); }
