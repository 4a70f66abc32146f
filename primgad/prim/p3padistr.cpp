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

const p3pasource::Field fields[] = {
    {NqCLID_FLOATGADGET, 0, 1, NqPADISTRGM_LIFETIMERND, NqPAA_LifeTimeRnd},
    {NqCLID_CHECKBOX, 2, 3, NqPADISTRGM_DISTRCOLOR, NqPAA_EmitColor},
};

NqCLASSREG distr_reg;

const p3pasource::Source source = {NqCLID_PARTICLEDISTRGADGET, "p3padistr", locale, 4, fields, 2, &distr_reg};

void *distr_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3pasource::dispatch(source, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterParticleDistrGadgetClass(NqAPP *app) { return p3pasource::register_class(source, app, distr_dispatch); }
