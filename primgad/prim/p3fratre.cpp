// The fractal tree property gadget "p3fratre": age, branch count and branch angle of the host's
// fractal trees. Its Random field is shown but writes nothing yet: the trees have no such value.
#include "primgad/p3fratre.h"

#include "nqobj/nqlevel.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

namespace {

// Describes the fractal tree gadget in tables: four labelled fields with tips, the three tree
// attributes to watch, and a Page that joins them for registration. Age, branch count and branch
// angle each name an attribute, while the random row has attribute 0 and is routed to the page's
// own handler. Registration goes through register_super, since both the tree class and the level
// gadget class are involved.
enum Entry {
    E_AGERND,
    E_AGERNDTIP,
    E_AGE,
    E_AGETIP,
    E_BRANCHCOUNT,
    E_BRANCHCOUNTTIP,
    E_BRANCHANGLE,
    E_BRANCHANGLETIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"AgeRnd", (char *)"Random", 0},
    {(char *)"TipIAgeRnd", (char *)"Defines how random age is for each branch", 0},
    {(char *)"Age", (char *)"Age", 0},
    {(char *)"TipAge", (char *)"Defines how many times each branch branches again", 0},
    {(char *)"BranchCount", (char *)"Branches", 0},
    {(char *)"TipBranchCount", (char *)"Defines number of sub-branches per node", 0},
    {(char *)"BranchAngle", (char *)"Branch Angle", 0},
    {(char *)"TipBranchAngle", (char *)"Defines angle between main branch and its sub branches", 0},
};

NqCLASSREG fratre_reg;

using namespace p3page;

// Unit and attribute are both NqINT, so the compiler does not notice if they are swapped; the
// order is text, tip, unit, attribute, method.
constexpr Field float_row(int text, int tip, NqINT unit, NqINT attribute, int method)
{
    return with_tip(float_field(text, WINDOW, PAGE, FILLX, unit, attribute, method), tip);
}

enum { F_AGERND, F_AGE, F_BRANCHCOUNT, F_BRANCHANGLE };
constexpr Field fields[] = {
    // Shown, and mapped, but it writes nothing: the trees have no random age.
    routed(float_row(E_AGERND, E_AGERNDTIP, NqUNIU_ANGLE, 0, NqFRATREGM_SETAGERND), Route::HANDLER),
    float_row(E_AGE, E_AGETIP, NqUNIU_ABSOLUTE, NqFRATREA_Age, NqFRATREGM_SETAGE),
    with_tip(int_field(E_BRANCHCOUNT, WINDOW, PAGE, NqFRATREA_BranchCount, NqFRATREGM_SETBRANCHCOUNT),
             E_BRANCHCOUNTTIP),
    float_row(E_BRANCHANGLE, E_BRANCHANGLETIP, NqUNIU_ANGLE, NqFRATREA_BranchAngle, NqFRATREGM_SETBRANCHANGLE),
};
// The random row has no entry here, as its attribute is 0.
constexpr NqINT watched[] = {NqFRATREA_Age, NqFRATREA_BranchCount, NqFRATREA_BranchAngle};

// Returns the gadget without using the event or the page data, so the model and any undo state
// stay as they were.
void *random_age(const Page &, NqCLASS *, NqOBJ *obj, Data *, const Field &, void *, void *) { return obj; }

// The order matters: && stops at the first failure, so if the tree class cannot be registered the
// level gadget is not tried and the result is 0. Both must succeed for a nonzero result.
int register_super(NqAPP *app) { return NqRegisterFractalTreeClass(app) && NqRegisterLevelGadgetClass(app); }

const Page page = define(NqCLID_FRACTALTREEGADGET, NqCLID_LEVELGADGET, "p3fratre", NqCLID_FRACTALTREE,
                         "models/geometrics/primitives/primitives", locale, E_COUNT, &fratre_reg)
                      .with_fields(fields)
                      .watching(watched)
                      .converting(Converter::AFTER)
                      .handled_by(random_age)
                      .registering_super(register_super);

} // namespace

int NqRegisterFractalTreeGadgetClass(NqAPP *app) { return page_register(page, app); }
