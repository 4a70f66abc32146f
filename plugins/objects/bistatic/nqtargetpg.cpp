// The target's property gadget 3001 ("nqtargetpg", on the site page 3014): its fields on the page scheme, each edit recorded on "NqCurrentPrims".
#include "plugins/objects/bistatic/nqtargetpg.h"

#include "nqgad/nqvalgad.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"
#include "plugins/objects/bistatic/nqtarget.h"
#include "plugins/objects/bistatic/nqbibasepg.h"
#include "nqradaredit.h"

namespace {

enum { E_0, E_1, E_2, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Radar target", 0},
    {(char *)"EnableTracking", (char *)"Tracking", 0},
    {(char *)"EnableTrackingTip", (char *)"Enable tracking", 0},
};

NqCLASSREG page_reg;

void *written(const p3page::Page &p, NqCLASS *, NqOBJ *obj, p3page::Data *d, const p3page::Field &f, void *p1, void *p3)
{
    return nqradaredit::page_commit(page_reg.app, p, obj, d, f, p1, p3);
}

constexpr p3page::Field fields[] = {
    p3page::with_tip(p3page::check_field(E_1, p3page::WINDOW, p3page::PAGE, NqTARGETA_Tracking, NqTARGETPGM_TRACKING,
                                         p3page::Route::HANDLER),
                     E_2),
};

const NqINT watched[] = {NqTARGETA_Tracking};

const p3page::Page page = p3page::define(NqCLID_TARGETPROPGADGET, NqCLID_BIBASEPROPGADGET, "nqtargetpg", NqCLID_TARGET,
                                         "models/geometrics/target", texts, E_COUNT, &page_reg)
                              .with_fields(fields)
                              .watching(watched)
                              .handled_by(written)
                              .registering_super(NqRegisterBibasePropGadgetClass)
                              .described_by(E_0)
                              .from_library("nqbistatic");

} // namespace

int NqRegisterTargetPropGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
