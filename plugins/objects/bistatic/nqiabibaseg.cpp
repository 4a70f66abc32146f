// The site interactor gadget (3053, "nqiabibaseg"): the altitude of the running site interactor,
// one float field standing in the interactor control gadget's own packer.
#include "plugins/objects/bistatic/nqiabibaseg.h"

#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "plugins/objects/bistatic/nqiabibase.h"
#include "selgad/s3cgad.h"

namespace {

enum { T_ALTITUDE, T_ALTITUDE_TIP, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Altitude", (char *)"ALtitude", 0},
    {(char *)"AltitudeTip", (char *)"Altitude above sea level", 0},
};

// The altitude is shown in the unit it is kept in.
const NqTAG altitude_tags[] = {
    {NqFLGA_UseFixedUnit, NqIntToWord(1)}, {NqFLGA_FixedUnit, NqIntToWord(0)}, {NqTAG_END, NULL}};

const s3cgad::Widget widgets[] = {
    s3cgad::widget(s3cgad::Kind::FLOAT, T_ALTITUDE, T_ALTITUDE_TIP, NqIABIBASEGM_ALTITUDE, NqIABIBASEA_Altitude, 0)
        .sets(NqIABIBASEA_Altitude)
        .unit_unrecorded(0)
        .tagged(altitude_tags),
};

const char HELP_URL[] = "models/geometrics/bibase";

s3cgad::Panel panel = {0, "nqiabibaseg", "nqbistatic", nullptr, HELP_URL, texts, T_COUNT, widgets, 1, 1, 0, 0};

s3cgad::Control make_control()
{
    s3cgad::Control c = {NqCLID_IABIBASEGADGET, "nqiabibaseg", "nqbistatic", HELP_URL, &panel, 0, false};
    c.flat = true;
    c.texts = texts;
    c.text_count = T_COUNT;
    c.interactor = NqCLID_IABIBASE;
    return c;
}

s3cgad::Control control = make_control();

} // namespace

int NqRegisterIaBibaseGadgetClass(NqAPP *app)
{
    return NqRegisterInteractorGadgetClass(app) && s3cgad::register_control(app, &control);
}
