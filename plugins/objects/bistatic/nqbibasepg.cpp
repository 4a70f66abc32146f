// The site property gadget (3014, "nqbibasepg", a level page): the identifier and the altitude
// of every selected radar site, on the page scheme.
#include "plugins/objects/bistatic/nqbibasepg.h"

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqwriteguard.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"
#include "selgad/s3cgad.h"
#include "plugins/objects/bistatic/nqbibase.h"

namespace {

enum { E_DESCRIPTION, E_ID, E_IDTIP, E_ALTITUDE, E_ALTITUDETIP, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Bistatic base", 0},
    {(char *)"Id", (char *)"Id", 0},
    {(char *)"IdTip", (char *)"Identifier", 0},
    {(char *)"Altitude", (char *)"Altitude", 0},
    {(char *)"AltitudeTip", (char *)"Altitude above sea level", 0},
};

constexpr NqINT ALTITUDE_UNIT = 1;
constexpr NqFLOAT LOWEST = -90.0, HIGHEST = 90.0;

NqCLASSREG page_reg;

// The altitude moves every site along its own line from the earth's centre: a value is given
// only whole, at the field's release or when it loses focus; a drag or a press gives nothing.
void *altitude_written(const p3page::Page &, NqCLASS *, NqOBJ *obj, p3page::Data *d, const p3page::Field &f, void *p1,
                       void *p3)
{
    const NqINT event = NqWordToInt(p1);
    if (!d->model || (event != NqOGM_GADGETUP && event != NqOGM_INACTIVE)) return obj;
    const NqFLOATGVAL *v = (const NqFLOATGVAL *)p3;
    if (!v || v->relative || !NqWriteGuardCarriesChange(NqWGK_FLOAT, (int)event, v)) return obj;
    NqINT none = 0;
    NqOBJ *model = d->model;
    const NqINT attribute = f.attribute;
    p3page::guarded_write(model, event, none, NqWGK_FLOAT, v, [&] {
        NqFLOAT value = v->f;
        s3cgad::record_set_on_selected(page_reg.app, model, attribute, &value, NqMCTP_FLOAT);
    });
    return obj;
}

constexpr p3page::Field fields[] = {
    p3page::with_tip(p3page::int_field(E_ID, p3page::WINDOW, p3page::PAGE, NqBIBASEA_Id, NqBIBASEPGM_ID), E_IDTIP),
    p3page::with_tip(
        p3page::ranged(p3page::float_field(E_ALTITUDE, p3page::WINDOW, p3page::PAGE, 0, ALTITUDE_UNIT,
                                           NqBIBASEA_Altitude, NqBIBASEPGM_ALTITUDE, p3page::Route::HANDLER),
                       LOWEST, HIGHEST),
        E_ALTITUDETIP),
};

int register_supers(NqAPP *app) { return NqRegisterBibaseClass(app) && NqRegisterLevelGadgetClass(app); }

const p3page::Page page = p3page::define(NqCLID_BIBASEPROPGADGET, NqCLID_LEVELGADGET, "nqbibasepg", NqCLID_BIBASE,
                                         "models/geometrics/bibase", texts, E_COUNT, &page_reg)
                              .with_fields(fields)
                              .handled_by(altitude_written)
                              .registering_super(register_supers)
                              .from_library("nqbistatic");

} // namespace

int NqRegisterBibasePropGadgetClass(NqAPP *app)
{
    if (!p3page::page_register(page, app)) return 0;
    NqSetClassAttrs(NqCLID_BIBASEPROPGADGET, NqRCA_Description, NqClassRegText(&page_reg, E_DESCRIPTION), NqTAG_END);
    return 1;
}
