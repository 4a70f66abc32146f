// The System's wireframe, as the loaded plug-in registers it, drawn into the host's recording
// draw context: the contacts of the working system as diamonds coloured by their state; a user
// link is not drawn, and without contacts only the colour is set; the scene's wireframe draw
// reaches them through the System's own wire.
#include <vector>

#include "chrono/chcollision.h"
#include "chrono/chlinks.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqscenepicture.h"
#include "nqwire/nqwirestandin.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRsysGad.h"
#include "plugins/objects/movira/CHRsystemWire.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

class MoviraSystemWire : public MoviraTest {
  protected:
    NqOBJ *sys = nullptr, *wire = nullptr, *dc = nullptr;
    void SetUp() override
    {
        MoviraTest::SetUp();
        sys = add((NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, NqTAG_END));
        wire = (NqOBJ *)NqObjectCreate(ChCLID_SYSTEMWIRE, NqWIREA_Object, sys, NqTAG_END);
        dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqTAG_END);
        ASSERT_TRUE(sys && wire && dc);
    }
    void TearDown() override
    {
        for (NqOBJ *o : {wire, dc})
            if (o) NqObjectDelete(o);
        MoviraTest::TearDown();
    }
    ChSystem *working()
    {
        ChSystem *w = nullptr;
        NqGetAttrs(sys, ChSYSA_System, &w, NqTAG_END);
        return w;
    }
    std::vector<NqWIREDRAWCALL> draw()
    {
        NqWireDCClear(dc);
        EXPECT_NE(NqSendMsgA3(wire, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL), nullptr);
        std::vector<NqWIREDRAWCALL> calls;
        for (int i = 0; i < NqWireDCCount(dc); i++) calls.push_back(*NqWireDCCall(dc, i));
        return calls;
    }
    // A box resting on a fixed box, and a user link beside them, stepped until they touch.
    void rest_a_box(ChSystem *w)
    {
        ChBody *ground = new ChBody(), *box = new ChBody();
        ground->SetBodyFixed(true);
        ground->SetCollide(true);
        ground->GetCollisionModel()->AddBox(2, 0.5, 2);
        ground->SetPos(ChVector<double>(0, -0.5, 0));
        box->SetCollide(true);
        box->GetCollisionModel()->AddBox(0.5, 0.5, 0.5);
        box->SetPos(ChVector<double>(0, 0.49, 0));
        w->AddBody(ChSharedPtr<ChBody>(ground));
        w->AddBody(ChSharedPtr<ChBody>(box));
        w->AddLink(ChSharedPtr<ChLink>(new ChLinkLock()));
        w->SetStep(0.005);
        w->DoFrameDynamics(w->GetChTime() + 0.02);
    }
    static bool same(const NqFLOATCOLOR &a, const NqFLOATCOLOR &b)
    {
        return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
    }
};

TEST_F(MoviraSystemWire, ContactsAreDiamondsColouredByTheirState)
{
    ASSERT_NE(NqClassFind(ChCLID_SYSTEMWIRE), nullptr) << "registered by the loaded plug-in";
    const NqFLOATCOLOR orange = {1.0, 0.7, 0.0, 1.0}, green = {0.0, 1.0, 0.0, 1.0};
    std::vector<NqWIREDRAWCALL> calls = draw();
    ASSERT_EQ(calls.size(), 1u) << "no contact: the colour alone";
    EXPECT_EQ(calls[0].method, NqWFDCM_SETCOLOR);

    ChSystem *w = working();
    ASSERT_NE(w, nullptr);
    rest_a_box(w);
    ASSERT_GE(w->GetNcontacts(), 1);
    w->GetContact(0)->react = 0; // exactly 0: the normal colour
    if (w->GetNcontacts() > 1) w->GetContact(1)->react = 2;
    calls = draw();
    ASSERT_EQ(calls.size(), 1u + 2u * (size_t)w->GetNcontacts()) << "a colour and a pair of diamonds each";
    for (int i = 0; i < w->GetNcontacts(); i++) {
        const NqWIREDRAWCALL &colour = calls[1 + 2 * (size_t)i], &diamonds = calls[2 + 2 * (size_t)i];
        EXPECT_EQ(colour.method, NqWFDCM_SETCOLOR);
        EXPECT_EQ(diamonds.method, NqWFDCM_DRAWDIAMONDS);
        EXPECT_TRUE(same(diamonds.color, w->GetContact(i)->react <= 0 ? orange : green)) << i;
        ASSERT_EQ(diamonds.count, 2);
        EXPECT_NEAR(diamonds.points[0].s, w->GetContact(i)->p1.y, 1e-12);
        EXPECT_NEAR(diamonds.points[1].s, w->GetContact(i)->p2.y, 1e-12);
        ASSERT_NE(diamonds.colors, nullptr);
        EXPECT_TRUE(same(diamonds.colors[0], NqFLOATCOLOR{1, 0, 0, 1}));
        EXPECT_TRUE(same(diamonds.colors[1], orange));
    }
    NqFLOATCOLOR3 own = {0, 0, 0};
    NqGetClassAttrs(ChCLID_SYSTEMWIRE, NqWIRECA_Color, &own, NqTAG_END);
    EXPECT_EQ(own.green, 0.7) << "the class colour";
}

// A draw context that keeps, across the clearings of a scene draw, the diamonds drawn into it.
constexpr NqCLID CLID_DIAMOND_LOG = 3396;
std::vector<NqVECTOR> &diamonds_drawn()
{
    static std::vector<NqVECTOR> points;
    return points;
}
void *diamond_log(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj && method == NqWFDCM_DRAWDIAMONDS && p1)
        for (intptr_t i = 0; i < (intptr_t)p3; i++) diamonds_drawn().push_back(((const NqVECTOR *)p1)[i]);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The System answers the host's request for its wire with a System wire of its own, made by the
// class of its property page, so the scene's wireframe draw reaches its contacts.
TEST_F(MoviraSystemWire, TheScenesDrawReachesTheContacts)
{
    NqINT bound = 0, method = 0;
    NqGetClassAttrs(ChCLID_SYSTEM, NqPRIMCA_WireForObjClass, &bound, NqPRIMCA_WireForObjMth, &method, NqTAG_END);
    EXPECT_EQ(bound, (NqINT)ChCLID_SYSGAD);
    EXPECT_EQ(method, (NqINT)CHRSYSGADM_WIRE);
    NqOBJ *own = (NqOBJ *)NqSendMsgA3(sys, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(own, ChCLID_SYSTEMWIRE));
    NqOBJ *drawn = nullptr;
    NqGetAttrs(own, NqWIREA_Object, &drawn, NqTAG_END);
    EXPECT_EQ(drawn, sys);
    NqObjectDelete(own);

    if (!NqClassFind(CLID_DIAMOND_LOG)) {
        ASSERT_NE(NqClassCreate(NqCLID_WIREFRAMEDRAWCONTEXT, CLID_DIAMOND_LOG, diamond_log, 0, NqRCA_Name,
                                "diamond log", NqTAG_END),
                  nullptr);
    }
    NqOBJ *log = (NqOBJ *)NqObjectCreate(CLID_DIAMOND_LOG, NqTAG_END);
    ASSERT_NE(log, nullptr);
    ChSystem *w = working();
    ASSERT_NE(w, nullptr);
    rest_a_box(w);
    ASSERT_GE(w->GetNcontacts(), 1);
    diamonds_drawn().clear();
    std::vector<nqwire::WireStroke> strokes;
    nqwire::draw_scene(scene, log, &strokes);
    NqObjectDelete(log);
    ASSERT_EQ(diamonds_drawn().size(), 2u * (size_t)w->GetNcontacts());
    EXPECT_NEAR(diamonds_drawn()[0].s, w->GetContact(0)->p1.y, 1e-12);
}

} // namespace
