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

// The subdivision page opens with every frame open, so the widgets of "Multi UV" and "Faces"
// are made too; the page class's open frames are left as they were found.
struct FramesOpen {
    static constexpr NqINT frames[] = {NqSUBDIVGDCA_SelectedPointsFrameOpen, NqSUBDIVGDCA_SelectedEdgesFrameOpen,
                                       NqSUBDIVGDCA_RenderingFrameOpen, NqSUBDIVGDCA_MultiUVFrameOpen,
                                       NqSUBDIVGDCA_FacesFrameOpen};
    NqINT was[5] = {};
    FramesOpen()
    {
        for (int i = 0; i < 5; i++) {
            NqGetClassAttrs(NqCLID_SUBDIVISIONPROPGADGET, frames[i], &was[i], NqTAG_END);
            NqSetClassAttrs(NqCLID_SUBDIVISIONPROPGADGET, frames[i], NqIntToWord(1), NqTAG_END);
        }
    }
    ~FramesOpen()
    {
        for (int i = 0; i < 5; i++)
            NqSetClassAttrs(NqCLID_SUBDIVISIONPROPGADGET, frames[i], NqIntToWord(was[i]), NqTAG_END);
    }
};

TEST_F(MixedSelectionTest, NoEventWithoutAChangeWritesOnAnySubdivisionPage)
{
    run(registrations, sizeof registrations / sizeof registrations[0], 2);
}

TEST_F(MixedSelectionTest, NoEventWithoutAChangeWritesInTheOpenFramesOfTheSubdivisionPage)
{
    ASSERT_TRUE(NqRegisterSubDivisionPropgadgetClass(app));
    FramesOpen open;
    run(registrations, 1, 1);
}

} // namespace
