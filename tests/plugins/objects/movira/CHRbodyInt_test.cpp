// The Body tool's interactor on real scenes through the interactor driver: what one click
// wraps or makes, the System found or made, the mass computed from the geometry, the selection
// cleared, one undo taking the click back; its control-bar gadget recording a setting at its
// release only.
#include <gtest/gtest.h>

#include <string>

#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqwin/nqosgadget.h"
#include "plugins/objects/movira/CHRbodyInt.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "ia_fixture.h"

namespace {

using MoviraBodyIa = MoviraIaTest;

std::string name_of(NqOBJ *o)
{
    const char *n = nullptr;
    NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
    return n ? n : "";
}

double mass_of(NqOBJ *body)
{
    double m = -1;
    NqGetAttrs(body, ChBODYA_Mass, &m, NqTAG_END);
    return m;
}

// What one click makes for a selection: an empty Body at the clicked point when nothing can be
// wrapped (only physics objects, or an object at the top of the scene), else the wrapped object.
TEST_F(MoviraBodyIa, OneClickWrapsTheSelectionOrMakesAnEmptyBody)
{
    struct Case {
        const char *what;
        bool select_marker, select_top_cube, select_inner_cube;
        bool wraps;
    } cases[] = {
        {"nothing selected", false, false, false, false},
        {"only a physics object", true, false, false, false},
        {"an object at the top of the scene", false, true, false, false},
        {"an object inside a group", false, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *marker = make(ChCLID_MARKER);
        NqOBJ *top = cube(scene, {3, 0, 3});
        NqOBJ *group = make(NqCLID_LEVEL);
        NqOBJ *inner = cube(group, {-3, 0, -3});
        NqSetAttrs(inner, NqRA_Name, "crate", NqTAG_END);
        if (c.select_marker) select(marker);
        if (c.select_top_cube) select(top);
        if (c.select_inner_cube) select(inner);
        ASSERT_NE(start(ChCLID_BODYINT), nullptr);
        NqINT usable = -1;
        NqGetAttrs(ia(), ChBODYINTA_Usable, &usable, NqTAG_END);
        EXPECT_EQ(usable, c.wraps || c.select_top_cube ? 1 : 0);
        const size_t bodies = all_of(ChCLID_BODY).size();
        ASSERT_TRUE(click(1, 2));
        const std::vector<NqOBJ *> now = all_of(ChCLID_BODY);
        ASSERT_EQ(now.size(), bodies + 1);
        NqOBJ *body = now.back();
        for (NqOBJ *b : now)
            if (b != body && parent_of(inner) == b) body = b;
        if (c.wraps) {
            EXPECT_EQ(parent_of(inner), body);
            EXPECT_EQ(parent_of(body), group);
            EXPECT_EQ(name_of(body), "crate");
            EXPECT_EQ(all_of(ChCLID_SYSTEM).size(), 1u) << "a System beside the first Body";
            EXPECT_EQ(HI_GetParNqD(body, ChCLID_SYSTEM, nullptr), all_of(ChCLID_SYSTEM)[0]);
        } else {
            EXPECT_EQ(parent_of(inner), group) << "nothing wrapped";
            double at[3] = {0, 0, 0};
            NqGetAttrs(body, ChBODYA_Position, at, NqTAG_END);
            EXPECT_NEAR(at[0], 1, 1e-9);
            EXPECT_NEAR(at[1], 0, 1e-9);
            EXPECT_NEAR(at[2], 2, 1e-9);
            EXPECT_DOUBLE_EQ(mass_of(body), 1.0);
            double inertia[3] = {0, 0, 0};
            NqGetAttrs(body, ChBODYA_InertiaXX, inertia, NqTAG_END);
            EXPECT_DOUBLE_EQ(inertia[0], 0.1);
            EXPECT_TRUE(all_of(ChCLID_SYSTEM).empty()) << "an empty Body gets no System";
        }
        EXPECT_EQ(selected_count(), 0) << "the selection is cleared";
        // One undo takes the click back.
        EXPECT_TRUE(undo());
        EXPECT_EQ(all_of(ChCLID_BODY).size(), bodies);
        EXPECT_EQ(parent_of(inner), group);
        EXPECT_TRUE(all_of(ChCLID_SYSTEM).empty());
        NqSendMsgA3(prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    }
}

// "compute" weighs the wrapped geometry at the density; off, the Body keeps what the wrapping
// gave it. The second Body finds the System the first one made.
TEST_F(MoviraBodyIa, ComputedMassIsDensityTimesVolumeAndTheSystemIsMadeOnce)
{
    NqOBJ *group = make(NqCLID_LEVEL);
    NqOBJ *a = cube(group), *b = cube(group, {3, 0, 0});
    select(a);
    ASSERT_NE(start(ChCLID_BODYINT), nullptr);
    double density = 500;
    NqSetAttrs(ia(), ChBODYINTA_Compute, NqIntToWord(1), ChBODYINTA_Density, &density, NqTAG_END);
    ASSERT_TRUE(click(0.5, 0.5));
    NqOBJ *body_a = parent_of(a);
    ASSERT_TRUE(NqObjectIsOfKind(body_a, ChCLID_BODY));
    EXPECT_NEAR(mass_of(body_a), 500.0, 500.0 * 0.01) << "a unit cube at 500 kg per cubic metre";

    select(b);
    ASSERT_NE(start(ChCLID_BODYINT), nullptr);
    const double given = mass_of(parent_of(a));
    ASSERT_TRUE(click(3.5, 0.5));
    NqOBJ *body_b = parent_of(b);
    ASSERT_TRUE(NqObjectIsOfKind(body_b, ChCLID_BODY));
    NqOBJ *plain = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END);
    EXPECT_DOUBLE_EQ(mass_of(body_b), mass_of(plain)) << "not computed: the new Body's own mass";
    NqObjectDelete(plain);
    EXPECT_DOUBLE_EQ(mass_of(body_a), given);
    EXPECT_EQ(all_of(ChCLID_SYSTEM).size(), 1u) << "the second Body finds the System";
}

// The control-bar gadget shows the interactor's settings and records one set of the running
// interactor at a release; a press or a loss of focus records nothing.
TEST_F(MoviraBodyIa, TheGadgetRecordsASettingAtItsReleaseOnly)
{
    ASSERT_NE(start(ChCLID_BODYINT), nullptr);
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *gad = (NqOBJ *)NqObjectCreate(ChCLID_BODYTOOLGAD, NqWGA_Parent, window, NqIAGADA_Interactor, ia(),
                                         NqIAGADA_Prims, prims, NqTAG_END);
    ASSERT_NE(gad, nullptr);
    EXPECT_TRUE(NqSendMsgA3(gad, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(ChBODYINTA_Usable)));
    EXPECT_TRUE(NqSendMsgA3(gad, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(ChBODYINTA_Mass)));
    NqSendMsgA3(gad, NqIAGADM_DOUPDATE, NULL, NULL, NULL);
    NqMacroRecorderClear(macros);
    // The compute check box: a press records nothing, the release one set.
    NqSendMsgA3(gad, ChBODYTOOLGADM_COMPUTE, NqIntToWord(NqOGM_GADGETDOWN), NULL, NqIntToWord(1));
    EXPECT_EQ(recorded(), 0);
    NqSendMsgA3(gad, ChBODYTOOLGADM_COMPUTE, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(1));
    EXPECT_EQ(recorded(), 1);
    NqINT compute = 0;
    NqGetAttrs(ia(), ChBODYINTA_Compute, &compute, NqTAG_END);
    EXPECT_EQ(compute, 1);
    NqObjectDelete(gad);
    NqObjectDelete(window);
}

} // namespace
