// The Body interactor's control-bar gadget (2059): the new body's mass, inertia, density and
// whether they are computed from the geometry, each recorded as a set of the running
// interactor at its release.
#include "nqia/nqiagad.h"
#include "oops/nqgadget.h"
#include "plugins/objects/movira/CHRbodyInt.h"
#include "selgad/s3cgad.h"

namespace {

enum { T_MASS, T_MASSTIP, T_INERTIA, T_INERTIATIP, T_COMPUTE, T_COMPUTETIP, T_DENSITY, T_DENSITYTIP, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Mass", (char *)"mass", 0},
    {(char *)"MassTip", (char *)"mass of body being created", 0},
    {(char *)"Inertia", (char *)"inertia", 0},
    {(char *)"InertiaTip", (char *)"user specified main inertia Ixx Iyy Izz", 0},
    {(char *)"Compute", (char *)"compute m,I", 0},
    {(char *)"ComputeTip",
     (char *)"automatically compute mass, inertia, COG position from selected gemetry and given density", 0},
    {(char *)"Density", (char *)"density", 0},
    {(char *)"DensityTip", (char *)"density of body being created", 0},
};

enum { W_MASS, W_INERTIA, W_COMPUTE, W_DENSITY, W_COUNT };

const s3cgad::Widget widgets[W_COUNT] = {
    s3cgad::widget(s3cgad::Kind::FLOAT, T_MASS, T_MASSTIP, ChBODYTOOLGADM_MASS, ChBODYINTA_Mass, 0)
        .sets(ChBODYINTA_Mass),
    s3cgad::widget(s3cgad::Kind::VECTOR, T_INERTIA, T_INERTIATIP, ChBODYTOOLGADM_INERTIA, ChBODYINTA_Inertia, 0)
        .sets(ChBODYINTA_Inertia),
    s3cgad::widget(s3cgad::Kind::CHECK, T_COMPUTE, T_COMPUTETIP, ChBODYTOOLGADM_COMPUTE, ChBODYINTA_Compute, 0)
        .sets(ChBODYINTA_Compute),
    s3cgad::widget(s3cgad::Kind::FLOAT, T_DENSITY, T_DENSITYTIP, ChBODYTOOLGADM_DENSITY, ChBODYINTA_Density, 0)
        .sets(ChBODYINTA_Density),
};

s3cgad::Panel panel = {0, "CHRbodyToolGad", "movira", nullptr, nullptr, texts, T_COUNT, widgets, W_COUNT, 1, 0, 0};

void enable(NqOBJ *widget, bool on)
{
    if (widget) NqSetAttrs(widget, NqGA_Disabled, NqIntToWord(on ? 0 : 1), NqTAG_END);
}

// Computed, the mass and inertia are not the user's; the density is used only when computed;
// computing needs a selection that can be wrapped.
void shown(NqOBJ *const *w, NqOBJ *ia, NqINT)
{
    NqINT compute = 0, usable = 0;
    NqGetAttrs(ia, ChBODYINTA_Compute, &compute, ChBODYINTA_Usable, &usable, NqTAG_END);
    enable(w[W_MASS], !compute);
    enable(w[W_INERTIA], !compute);
    enable(w[W_COMPUTE], usable == 1);
    enable(w[W_DENSITY], compute && usable == 1);
}

const NqINT watched[] = {ChBODYINTA_Usable};

s3cgad::Control make_control()
{
    s3cgad::Control c = {ChCLID_BODYTOOLGAD, "CHRbodyToolGad", "movira", nullptr, &panel, 0, false};
    c.flat = true;
    c.texts = texts;
    c.text_count = T_COUNT;
    c.interactor = ChCLID_BODYINT;
    c.shown = shown;
    c.watched = watched;
    c.watched_count = 1;
    return c;
}

s3cgad::Control control = make_control();

} // namespace

int ChrRegisterBodyToolGadgetClass(NqAPP *app)
{
    return NqRegisterInteractorGadgetClass(app) && s3cgad::register_control(app, &control);
}
