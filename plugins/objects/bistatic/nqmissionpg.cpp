// The mission's property gadget 2996 ("nqmissionpg", on the site page 3014): its fields on the page scheme, each edit recorded on "NqCurrentPrims".
#include "plugins/objects/bistatic/nqmissionpg.h"

#include "nqgad/nqvalgad.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "plugins/objects/bistatic/nqbibasepg.h"
#include "nqradaredit.h"

namespace {

// Declares the mission's property page as constant tables that the page scheme turns into a
// gadget. Both fields are routed to the shared page handler, which compares a new state with the
// selected objects and records it only if one would change. The page, its texts and its
// registration record are tied together in one definition at the end.
enum { E_0, E_1, E_2, E_3, E_4, E_5, E_6, E_7, E_8, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Radar mission", 0},
    {(char *)"ShowBases", (char *)"Render bases", 0},
    {(char *)"ShowBasesTip", (char *)"Render bistatic bases", 0},
    {(char *)"Colorization", (char *)"Colorization", 0},
    {(char *)"ColorizationTip", (char *)"Method to be used for determining the color of the solution", 0},
    {(char *)"None", (char *)"None", 0},
    {(char *)"Transmitter", (char *)"Transmitter", 0},
    {(char *)"Receiver", (char *)"Receiver", 0},
    {(char *)"Target", (char *)"Target", 0},
};

NqCLASSREG page_reg;

// Sends the field's edits to the page's handler, page_commit, by changing a copy, so it can wrap
// other field builders in a constant expression.
constexpr p3page::Field handled(p3page::Field f)
{
    f.route = p3page::Route::HANDLER;
    return f;
}
// The colorization cycle's labels: position n stands for NqMISSIONA_ColorBy n.
const int colorization_entries[] = {E_5, E_6, E_7, E_8};
// Four labels and a fifth slot left NULL by the zero initialization.
char *colorization_slots[5] = {};
// The 4 must equal the number of entries and stay one below the slot count.
const p3page::Choices colorization = {colorization_entries, nullptr, 4, colorization_slots, nullptr};

constexpr p3page::Field chosen_from(p3page::Field f, const p3page::Choices *c)
{
    f.choices = c;
    return f;
}

// page_commit finds a field's widget by its position in this array. Neither field is a float, so
// both go through commit_int and are committed on release only.
constexpr p3page::Field fields[] = {
    p3page::with_tip(p3page::check_field(E_1, p3page::WINDOW, p3page::PAGE, NqMISSIONA_ShowBases,
                                         NqMISSIONPGM_SHOWBASES, p3page::Route::HANDLER),
                     E_2),
    p3page::with_tip(handled(chosen_from(p3page::cycle_field(E_3, p3page::WINDOW, p3page::PAGE, NqMISSIONA_ColorBy,
                                                             NqMISSIONPGM_COLORBY),
                                         &colorization)),
                     E_4),
};

const NqINT watched[] = {NqMISSIONA_ShowBases, NqMISSIONA_ColorBy};

// The superclass id and the function that registers it belong together; change both or neither.
const p3page::Page page = p3page::define(NqCLID_MISSIONPROPGADGET, NqCLID_BIBASEPROPGADGET, "nqmissionpg",
                                         NqCLID_MISSION, "models/geometrics/mission", texts, E_COUNT, &page_reg)
                              .with_fields(fields)
                              .watching(watched)
                              .handled_by(nqradaredit::page_commit)
                              .registering_super(NqRegisterBibasePropGadgetClass)
                              .described_by(E_0)
                              .from_library("nqbistatic");

} // namespace

int NqRegisterMissionPropGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
