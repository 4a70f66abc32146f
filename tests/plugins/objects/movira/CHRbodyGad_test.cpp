// The Body page of the loaded plug-in over two selected Bodies: its fields and toggles write
// both, the speed limits and collision settings grey out with their switches, the recomputation
// runs on every selected Body (only locking and releasing the layer over none) and gives a cube
// its analytic mass; and the Body's axes wire, made by the page's class, draws and is hit along
// the axes it had when made.
#include <math.h>

#include "nqgad/nqvalgad.h"
#include "nqobj/nqcube.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqimgdisp.h"
#include "nqwire/nqwire.h"
#include "page_fixture.h"
#include "support/nqtestdirs.h"
#include "plugins/objects/movira/CHGvect.h"
#include "plugins/objects/movira/CHRpolyWire.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRbodyGad.h"
#include "plugins/objects/movira/CHRmass.h"

namespace {

class BodyGad : public PageTest {
  protected:
    NqOBJ *a = nullptr, *b = nullptr;
    void two()
    {
        a = selected(make(ChCLID_BODY));
        b = selected(make(ChCLID_BODY));
        ASSERT_TRUE(a && b);
    }
    NqOBJ *open() { return open_page(ChCLID_BODYGAD); }
};

TEST_F(BodyGad, FieldsAndTogglesWriteEverySelectedBody)
{
    two();
    NqAppSetHome(app, (char *)nqtest::binary_dir(), (char *)nqtest::binary_dir()); // where movira/icons is
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(of_class(NqCLID_IMAGEDISPLAYWINDOW).size(), 1u) << "the Body picture of the plug-in's data";
    NqOBJ *mass = widget("Mass", NqCLID_FLOATGADGET);
    ASSERT_NE(mass, nullptr);
    const NqINT steps = undo_steps();
    NqHostGadPress(mass);
    NqHostGadLeave(mass);
    EXPECT_EQ(undo_steps(), steps) << "a press and a loss of focus write nothing";
    ASSERT_TRUE(NqHostGadType(mass, "3.5"));
    NqHostGadLeave(mass);
    NqHostClickGadget(widget("Fixed", NqCLID_BUTTON), 0);
    NqHostClickGadget(widget("Collide", NqCLID_BUTTON), 0);
    for (NqOBJ *o : {a, b}) {
        EXPECT_DOUBLE_EQ(getf(o, ChBODYA_Mass), 3.5);
        EXPECT_EQ(geti(o, ChBODYA_Fixed), 1);
    }
    EXPECT_EQ(geti(a, ChBODYA_Collide), geti(b, ChBODYA_Collide));
    // A vector of the physics gadgets reaches both too.
    std::vector<NqOBJ *> vectors = of_class(ChCLID_CHGVECT);
    ASSERT_GE(vectors.size(), 3u);
    NqOBJ *cog = vectors[2]; // the inertia's two, then the COG's
    chrono::ChVector<double> at(1, 2, 3);
    NqSetAttrs(cog, CHGVECTA_Vector, &at, NqTAG_END);
    NqSendMsgA3(cog, NqWGM_DOMAP, NqIntToWord(CHGVECTM_CHANGED), NULL, &at);
    for (NqOBJ *o : {a, b}) {
        double pos[3] = {};
        NqGetAttrs(o, ChBODYA_Position, pos, NqTAG_END);
        EXPECT_DOUBLE_EQ(pos[1], 2);
    }
}

TEST_F(BodyGad, SwitchesGreyTheFieldsTheyGate)
{
    two();
    for (NqOBJ *o : {a, b}) NqSetAttrs(o, ChBODYA_LimitSpeed, NqIntToWord(0), ChBODYA_Collide, 0, NqTAG_END);
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    for (const char *label : {"Max speed", "Max angular speed", "Restitution hemi-coefficient", "static friction"})
        EXPECT_EQ(geti(widget(label, NqCLID_FLOATGADGET), NqGA_Disabled), 1) << label;
    for (NqOBJ *o : {a, b}) NqSetAttrs(o, ChBODYA_LimitSpeed, NqIntToWord(1), ChBODYA_Collide, 1, NqTAG_END);
    refresh(page);
    for (const char *label : {"Max speed", "Max angular speed", "Restitution hemi-coefficient", "static friction"})
        EXPECT_EQ(geti(widget(label, NqCLID_FLOATGADGET), NqGA_Disabled), 0) << label;
}

TEST_F(BodyGad, RecomputeWeighsEverySelectedBodyAndOverNoneOnlyLocks)
{
    NqOBJ *body = selected(make(ChCLID_BODY));
    NqVECTOR o = {0, 0, 0}, x = {2, 0, 0}, y = {0, 1, 0}, z = {0, 0, 0.5};
    NqOBJ *cube =
        (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &o, NqCUBEA_P1, &x, NqCUBEA_P2, &y, NqCUBEA_P3, &z, NqTAG_END);
    add(cube, body);
    double density = 1.0;
    NqSetAttrs(body, ChBODYA_Density, &density, NqTAG_END);
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    NqHostClickGadget(widget("Recompute mass, inertia, COG", NqCLID_BUTTON), 0);
    const double m = 2 * 1 * 0.5;
    EXPECT_NEAR(getf(body, ChBODYA_Mass), m, 0.02 * m);
    double I[3] = {};
    NqGetAttrs(body, ChBODYA_InertiaXX, I, NqTAG_END);
    EXPECT_NEAR(I[0], m * (1 + 0.25) / 12, 0.04 * m * 1.25 / 12);
    EXPECT_NEAR(I[2], m * (4 + 1) / 12, 0.04 * m * 5 / 12);

    // A page over a layer with nothing selected: the click reaches no Body.
    listen_to(body, &heard_a);
    click_over_none(ChCLID_BODYGAD, CHRBODYGADM_RECOMPUTE);
    EXPECT_TRUE(heard_a.empty());
}

TEST_F(BodyGad, TheAxesWireDrawsAndIsHitAlongItsAxesOfCreation)
{
    NqOBJ *body = make(ChCLID_BODY);
    NqINT bound = 0;
    NqGetClassAttrs(ChCLID_BODY, NqPRIMCA_WireForObjClass, &bound, NqTAG_END);
    EXPECT_EQ(bound, (NqINT)ChCLID_BODYGAD);
    NqOBJ *wire = (NqOBJ *)NqSendMsgA3(body, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
    ASSERT_NE(wire, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(wire, ChCLID_BODYWIRE));
    double L = 0, twice = 0;
    NqGetClassAttrs(ChCLID_BODY, ChBODYCA_AxisLength, &L, NqTAG_END);
    ASSERT_GT(L, 0);
    // A hit on the X axis, near its end.
    NqFLOAT param[2] = {-1, -1};
    ASSERT_EQ(hit(wire, {L * 0.9, 0, 0}, param, 8 * L), 0);
    EXPECT_EQ(param[0], 0);
    EXPECT_NEAR(param[1], 0.9, 1e-6);
    // A longer class axis changes the drawing, not the wire's hit test.
    twice = 4 * L;
    NqSetClassAttrs(ChCLID_BODY, ChBODYCA_AxisLength, &twice, NqTAG_END);
    EXPECT_EQ(hit(wire, {L * 3, 0, 0}, param, 8 * L), -1);
    NqSetClassAttrs(ChCLID_BODY, ChBODYCA_AxisLength, &L, NqTAG_END);
    NqObjectDelete(wire);
}

} // namespace
