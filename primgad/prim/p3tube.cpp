// The tube gadget "p3tube": tube type and joint type of tubes, as two cycles.
#include "primgad/p3tube.h"

#include "nqobj/nqgeoprims.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// Positions of the rows in locale; the label arrays below refer to them, so the two cycles' texts
// may stand anywhere in the table.
enum Entry { E_TYPE, E_TYPETIP, E_OPEN, E_CLOSED, E_STAR, E_JOINT, E_JOINTTIP, E_SHARP, E_ROUNDED, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Type", (char *)"Type", 0},
    {(char *)"TypeTip", (char *)"Type of the tube to be created", 0},
    {(char *)"Open", (char *)"Open tube", 0},
    {(char *)"Closed", (char *)"Closed tube", 0},
    {(char *)"Star", (char *)"Star", 0},
    {(char *)"JoinType", (char *)"Joint", 0},
    {(char *)"JoinTypeTip", (char *)"Joint type", 0},
    {(char *)"Sharp", (char *)"Sharp", 0},
    {(char *)"Rounded", (char *)"Rounded", 0},
};

// Cycle positions are the attribute values: open 0, closed 1, star 2; sharp 0, rounded 1.
const int TYPE_LABELS[] = {E_OPEN, E_CLOSED, E_STAR};
// Swapping these two would show "Rounded" for joint type 0.
const int JOINT_LABELS[] = {E_SHARP, E_ROUNDED};
// One slot more than there are labels, 3 + 1 and 2 + 1, for the NULL that ends each list. Not
// const, because the texts are filled in at run time.
char *type_labels[4], *joint_labels[3];
// The 3 must equal the length of TYPE_LABELS; a fourth type needs a label, a count of 4 and five
// slots.
const Choices TYPES = {TYPE_LABELS, nullptr, 3, type_labels, nullptr};
const Choices JOINTS = {JOINT_LABELS, nullptr, 2, joint_labels, nullptr};

// choosing() is given the address of a Choices record, which is why those records are file-level
// objects.
const Field FIELDS[] = {
    choosing(with_tip(cycle_field(E_TYPE, WINDOW, PAGE, NqTUBEA_Type, NqTUBEGADM_SETTYPE), E_TYPETIP), &TYPES),
    choosing(with_tip(cycle_field(E_JOINT, WINDOW, PAGE, NqTUBEA_JointType, NqTUBEGADM_SETJOINTTYPE), E_JOINTTIP),
             &JOINTS),
};
constexpr NqINT UPDATE[] = {NqTUBEA_Type, NqTUBEA_JointType};

NqCLASSREG tube_reg;

const Page PAGE_DEF = define(NqCLID_TUBEGADGET, NqCLID_PROPERTIESGADGETS, "p3tube", NqCLID_TUBE,
                             "models/geometrics/primitives/tubeobject", locale, E_COUNT, &tube_reg)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .blind_to_transform();

} // namespace

int NqRegisterTubeGadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
