// The transmitter's property gadget 2999 ("nqtransmitterpg", on the site page 3014): its fields on the page scheme, each edit recorded on "NqCurrentPrims".
#include "plugins/objects/bistatic/nqtransmitterpg.h"

#include "nqgad/nqvalgad.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"
#include "plugins/objects/bistatic/nqtransmitter.h"
#include "plugins/objects/bistatic/nqbibasepg.h"
#include "nqradaredit.h"

namespace {

// Describes a property page with two numeric fields and a check box for a transmitter. The field
// table ties label, tip, attribute and gadget method together, and the page definition joins it
// with the watched attributes and the commit handler. The registration function passes the
// finished description to p3page, with page_reg as its class registration record.
enum { E_0, E_1, E_2, E_3, E_4, E_5, E_6, E_COUNT };

// The E_ values are positions in this table: 1 and 2 serve the check box, 3 and 4 the frequency, 5
// and 6 the power. Moving an entry changes which label or tip a field shows.
NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Bistatic transmitter", 0},
    {(char *)"ShowBases", (char *)"Render bases", 0},
    {(char *)"ShowBasesTip", (char *)"Render bistatic bases", 0},
    {(char *)"Frequency", (char *)"Frequency (MHz)", 0},
    {(char *)"FrequencyTip", (char *)"Adjust the frequency of the transmitter", 0},
    {(char *)"Power", (char *)"Power (W)", 0},
    {(char *)"PowerTip", (char *)"Transmission power ", 0},
};

NqCLASSREG page_reg;

const NqTAG scale_canvas[] = {{NqFLGA_UseScaleCanvas, NqIntToWord(1)}, {NqTAG_END, NULL}};

// Works on its own copy of the field and replaces the whole tag pointer, so tags set before this
// call would be lost, not merged.
constexpr p3page::Field scaled(p3page::Field f)
{
    f.tags = scale_canvas;
    return f;
}

constexpr p3page::Field fields[] = {
    p3page::with_tip(
        scaled(p3page::float_field(E_3, p3page::WINDOW, p3page::PAGE, 0, NqUNIU_ABSOLUTE, NqTRANSMITTERA_Frequency,
                                   NqTRANSMITTERPGM_FREQUENCY, p3page::Route::HANDLER)),
        E_4),
    p3page::with_tip(scaled(p3page::float_field(E_5, p3page::WINDOW, p3page::PAGE, 0, NqUNIU_POWER,
                                                NqTRANSMITTERA_Power, NqTRANSMITTERPGM_POWER, p3page::Route::HANDLER)),
                     E_6),
    p3page::with_tip(p3page::check_field(E_1, p3page::WINDOW, p3page::PAGE, NqTRANSMITTERA_ShowBases,
                                         NqTRANSMITTERPGM_SHOWBASES, p3page::Route::HANDLER),
                     E_2),
};

// Names the same three attributes that the fields edit; keep both tables in step when a field is
// added.
const NqINT watched[] = {NqTRANSMITTERA_Frequency, NqTRANSMITTERA_Power, NqTRANSMITTERA_ShowBases};

const p3page::Page page = p3page::define(NqCLID_TRANSMITTERPROPGADGET, NqCLID_BIBASEPROPGADGET, "nqtransmitterpg",
                                         NqCLID_TRANSMITTER, "models/geometrics/transmitter", texts, E_COUNT, &page_reg)
                              .with_fields(fields)
                              .watching(watched)
                              .handled_by(nqradaredit::page_commit)
                              .registering_super(NqRegisterBibasePropGadgetClass)
                              .described_by(E_0)
                              .from_library("nqbistatic");

} // namespace

int NqRegisterTransmitterPropGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
