// The distributor gadget "p3padistr": the life-time randomness of particles distributed on a
// surface and whether they take its colour, on the selected particle systems.
#include "primgad/p3padistr.h"

#include "nqobj/nqpaemit.h"
#include "p3pasource.h"

namespace {

NqLOCALE locale[] = {
    {(char *)"LifeTimeRnd", (char *)"Life time randomness", 0},
    {(char *)"LifeTimeRndTip", (char *)"Random deviation for life time", 0},
    {(char *)"Colorize", (char *)"Colorize", 0},
    {(char *)"ColorizeTip", (char *)"Set particle color from the surface color", 0},
};

// Each label is followed by its tool tip.
constexpr p3page::Field fields[] = {
    p3pasource::float_field(0, NqPAA_LifeTimeRnd, NqPADISTRGM_LIFETIMERND),
    p3pasource::check_field(2, NqPAA_EmitColor, NqPADISTRGM_DISTRCOLOR),
};

NqCLASSREG distr_reg;

const p3page::Page page = p3pasource::page(NqCLID_PARTICLEDISTRGADGET, "p3padistr", locale, 4, &distr_reg, fields);

} // namespace

int NqRegisterParticleDistrGadgetClass(NqAPP *app)
{
    if (distr_reg.cl) return TRUE;
    return p3page::page_register(page, app);
}
