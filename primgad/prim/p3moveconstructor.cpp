// The move constructor gadget "p3moveconstructor": the delta a move constructor adds.
#include "primgad/p3moveconstructor.h"

#include "nqobj/nqlevel.h"
#include "primgad/p3constructor.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// The fields refer to these rows by bare index, 0 for the label and 1 for the tip, so a row
// inserted ahead of them would shift both texts.
NqLOCALE locale[] = {
    {(char *)"Delta", (char *)"Delta", 0},
    {(char *)"DeltaTip", (char *)"Delta", 0},
};

constexpr Field fields[] = {
    with_tip(stretched(vector_field(0, WINDOW, PAGE, NqMOVECONSTRUCTORA_Delta, NqMOVECONSTRUCTORGADM_SETDELTA)), 1),
};

// A transform of the object is watched along with the attribute itself.
constexpr NqINT update_tags[] = {NqMOVECONSTRUCTORA_Delta, NqPRIMM_TRANSFORM};

NqCLASSREG moveconstructor_reg;

// The 2 is the number of rows in locale and has to change with it. The superclass named in the
// second argument is the one whose register function is passed at the end.
const Page page = p3page::define(NqCLID_MOVECONSTRUCTORGADGET, NqCLID_CONSTRUCTORPROPERTYGADGET, "p3moveconstructor",
                                 NqCLID_MOVECONSTRUCTOR, "models/geometrics/geometrics/MoveConstructor", locale, 2,
                                 &moveconstructor_reg)
                      .with_fields(fields)
                      .watching(update_tags)
                      .converting(Converter::AFTER)
                      .registering_super(NqRegisterConstructorPropertyGadgetClass);

} // namespace

int NqRegisterMoveConstructorGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
