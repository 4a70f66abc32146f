// The radar pair's property gadget 3004 ("nqbistaticradarpg", on the site page 3014): its fields on the page scheme, each edit recorded on "NqCurrentPrims".
#include "plugins/objects/bistatic/nqbistaticradarpg.h"

#include "nqgad/nqvalgad.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"
#include "plugins/objects/bistatic/nqbistaticradar.h"
#include "plugins/objects/bistatic/nqbibasepg.h"
#include "nqradaredit.h"

namespace {

// Indices into texts: E_0 is the class description, and after it each odd entry is a label with
// its tip at the next index, as E_3 and E_4.
enum { E_0, E_1, E_2, E_3, E_4, E_5, E_6, E_7, E_8, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Bistatic radar", 0},
    {(char *)"Enable", (char *)"Render bases", 0},
    {(char *)"EnableTip", (char *)"Render bistatic bases", 0},
    {(char *)"Freshnel", (char *)"Freshnel", 0},
    {(char *)"FreshnelTip", (char *)"Freshnel ellipsoid", 0},
    {(char *)"Plane", (char *)"Plane", 0},
    {(char *)"PlaneTip", (char *)"Bistatic base plane", 0},
    {(char *)"FreshnelAmplitude", (char *)"Amplitude", 0},
    {(char *)"FreshnelAmplitudeTip", (char *)"Freshnel amplitude", 0},
};

// Filled at registration. It stands apart from the page description, which is const and only holds
// its address.
NqCLASSREG page_reg;

// The rows follow the page and not the text list: the amplitude, E_7, stands before the base
// plane, E_5. All four take the handler route, so their edits arrive at page_commit, set below. A
// new field needs its own gadget id, attribute and pair of texts.
constexpr p3page::Field fields[] = {
    p3page::with_tip(p3page::check_field(E_1, p3page::WINDOW, p3page::PAGE, NqBISTATICRADARA_Enable,
                                         NqBISTATICRADARPGM_ENABLE, p3page::Route::HANDLER),
                     E_2),
    p3page::with_tip(p3page::check_field(E_3, p3page::WINDOW, p3page::PAGE, NqBISTATICRADARA_Freshnel,
                                         NqBISTATICRADARPGM_FRESHNEL, p3page::Route::HANDLER),
                     E_4),
    p3page::with_tip(p3page::float_field(E_7, p3page::WINDOW, p3page::PAGE, 0, -1, NqBISTATICRADARA_FreshnelAmplitude,
                                         NqBISTATICRADARPGM_AMPLITUDE, p3page::Route::HANDLER),
                     E_8),
    p3page::with_tip(p3page::check_field(E_5, p3page::WINDOW, p3page::PAGE, NqBISTATICRADARA_BasePlane,
                                         NqBISTATICRADARPGM_BASEPLANE, p3page::Route::HANDLER),
                     E_6),
};

// The attributes of the four fields, in the same order. A field added above needs its attribute
// here as well if the page is to follow changes made elsewhere.
const NqINT watched[] = {NqBISTATICRADARA_Enable, NqBISTATICRADARA_Freshnel, NqBISTATICRADARA_FreshnelAmplitude,
                         NqBISTATICRADARA_BasePlane};

// The superclass appears twice, as the class id in the second argument and as the function given
// to registering_super; both have to mean the same class. One commit function serves all the
// fields.
const p3page::Page page =
    p3page::define(NqCLID_BISTATICRADARPROPGADGET, NqCLID_BIBASEPROPGADGET, "nqbistaticradarpg", NqCLID_BISTATICRADAR,
                   "models/geometrics/bistaticradar", texts, E_COUNT, &page_reg)
        .with_fields(fields)
        .watching(watched)
        .handled_by(nqradaredit::page_commit)
        .registering_super(NqRegisterBibasePropGadgetClass)
        .described_by(E_0)
        .from_library("nqbistatic");

} // namespace

int NqRegisterBistaticRadarPropGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
