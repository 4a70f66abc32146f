// The lattice gadget "p3lattic": the point counts of a lattice in U, V and W. Its registration
// binds it to no object class.
#include "primgad/p3lattic.h"

#include "nqobj/nqlevel.h"
#include "primgad/p3constructor.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// Three integer fields, one for each lattice direction, each pairing a count attribute with the
// method that sets it. A field finds its label by position in this catalogue, and the same
// attributes are listed again for watching.
NqLOCALE locale[] = {
    {(char *)"CountU", (char *)"Point count in U", 0},
    {(char *)"CountV", (char *)"Point count in V", 0},
    {(char *)"CountW", (char *)"Point count in W", 0},
};

constexpr Field fields[] = {
    int_field(0, WINDOW, PAGE, NqLATTA_CountU, NqLATPGM_SETCOUNTU),
    int_field(1, WINDOW, PAGE, NqLATTA_CountV, NqLATPGM_SETCOUNTV),
    int_field(2, WINDOW, PAGE, NqLATTA_CountW, NqLATPGM_SETCOUNTW),
};

constexpr NqINT update_tags[] = {NqLATTA_CountU, NqLATTA_CountV, NqLATTA_CountW};

NqCLASSREG lattic_reg;

// The catalogue length 3 is written by hand, so another text needs it raised. The superclass is
// the constructor gadget, created with NqCONSTRUCTORGA_ShowAnimator set to TRUE.
const Page page = p3page::define(NqCLID_LATTICEPROPGAD, NqCLID_CONSTRUCTORPROPERTYGADGET, "p3lattic", 0,
                                 "models/geometrics/geometrics/geometriclattice", locale, 3, &lattic_reg)
                      .with_fields(fields)
                      .watching(update_tags)
                      .converting(Converter::AFTER)
                      .registering_super(NqRegisterConstructorPropertyGadgetClass)
                      .creating_super_with(NqCONSTRUCTORGA_ShowAnimator, TRUE);

} // namespace

int NqRegisterLatticePropGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
