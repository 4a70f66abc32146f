// The path-level gadget "p3pathle": how a path level turns its targets along the path, and
// whether the path is travelled at constant speed.
#include "primgad/p3pathle.h"

#include "nqobj/nqlevel.h"
#include "primgad/p3constructor.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// Describes the path level gadget as constant tables and leaves all behaviour to the page scheme.
// A cycle edits NqPALA_Type and a check box NqPALA_ConstantSpeed. The plain numbers in fields and
// type_entries are positions in this text table, so a row inserted in the middle shifts every
// number after it.
NqLOCALE locale[] = {
    {(char *)"LevelType", (char *)"Path rotation type", 0},
    {(char *)"TipLevelType", (char *)"Defines how the the path rotates target objects", 0},
    {(char *)"ConstantSpeed", (char *)"Constant Speed", 0},
    {(char *)"TipConstantSpeed", (char *)"Path is travelled at constant speed", 0},
    {(char *)"NoBanking", (char *)"No banking", 0},
    {(char *)"Curvature", (char *)"Banking by curvature", 0},
    {(char *)"Cumulative", (char *)"Cumulative banking", 0},
    {(char *)"Aeroplane", (char *)"Aeroplane banking", 0},
    {(char *)"NoRotation", (char *)"No rotation", 0},
};

// The cycle's position is the path level's type.
constexpr int type_entries[] = {4, 5, 6, 7, 8};
// One slot more than there are entries: five types, six slots.
char *type_labels[countof(type_entries) + 1];
const Choices types = {type_entries, nullptr, countof(type_entries), type_labels, nullptr};

constexpr Field fields[] = {
    with_tip(cycle_field(0, WINDOW, PAGE, NqPALA_Type, NqPALGM_SETTYPE), 1),
    with_tip(stretched(check_field(2, WINDOW, PAGE, NqPALA_ConstantSpeed, NqPALGM_SETCONSTANTSPEED)), 3),
};

// The same two attributes that the fields write; a field added above needs its attribute here as
// well to be watched.
constexpr NqINT update_tags[] = {NqPALA_Type, NqPALA_ConstantSpeed};

NqCLASSREG pathle_reg;

// The 9 is the number of rows in locale and has to grow with it.
const Page page = p3page::define(NqCLID_PATHLEVELGADGET, NqCLID_CONSTRUCTORPROPERTYGADGET, "p3pathle", NqCLID_PATHLEVEL,
                                 "models/geometrics/primitives/pathlevelobject", locale, 9, &pathle_reg)
                      .with_fields(fields)
                      .watching(update_tags)
                      .converting(Converter::AFTER)
                      .registering_super(NqRegisterConstructorPropertyGadgetClass)
                      .creating_super_with(NqCONSTRUCTORGA_ShowAnimator, TRUE)
                      .with_choices(&types);

} // namespace

int NqRegisterPathLevelGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
