// Every page the subdivision gadget library registers, over two subdivision surfaces that differ
// in every value the page shows: a press, a click's release, a loss of focus without typing and
// a refresh, on every value widget (the Type among them), leave both surfaces' saved records as
// they were and make no undo step.
#include "sdsgad/p3sdswir.h"
#include "sdsgad/p3subdiv.h"
#include "support/mixed_pages.h"

using namespace ptest;

namespace {

const Registration registrations[] = {
    {"SubDivisionPropgadgetClass", NqRegisterSubDivisionPropgadgetClass},
    {"SDSWireGadgetClass", NqRegisterSDSWireGadgetClass},
};

TEST_F(MixedSelectionTest, NoEventWithoutAChangeWritesOnAnySubdivisionPage)
{
    run(registrations, sizeof registrations / sizeof registrations[0], 2);
}

} // namespace
