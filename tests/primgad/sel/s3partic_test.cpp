// The particle tool bar, shown by the host's selection gadget for selected particles and driven
// through its buttons, the macro recorder and the tool menu.
#include "selgad/s3partic.h"

#include <string>
#include <utility>
#include <vector>

#include "nqia/nqiapolygon.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqparticles.h"
#include "nqwin/nqwinstandin.h"
#include "support/fresh_process.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

// Any interactor class stands for the host's painter.
constexpr NqCLID PAINTER = NqCLID_IAPOLYGONSPEC;

using Events = std::vector<std::pair<int, std::string>>;

// Fixture for the particle bar in two settings: shown by the selection gadget for a selected
// particle object, or made loose with chosen layers. The painter class is shared by all bars of
// the class, so a test that needs the paint button sets it before making its bar.
class ParticleBarTest : public SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        for (int i = 0; i < 2; i++) ASSERT_EQ(NqRegisterParticleToolSpecificGadgetClass(app), 1);
        // Ties the bar to 1D particle objects in the selection gadget; shown_bar() relies on this
        // to get a particle bar for the object it adds.
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_PARTICLE1D),
                        NqIntToWord(NqCLID_PARTICLETOOLGADGET), NqTAG_END);
    }
    // The painter is reset before the base teardown because set_painter() needs the fixture's
    // window to make its temporary bar.
    void TearDown() override
    {
        set_painter(0); // one value for the class: no test hands its painter to the next
        SelGadTest::TearDown();
    }

    // The painter is set on any bar and holds for the bars made after it.
    void set_painter(NqCLID clid)
    {
        // This bar only carries the attribute to the class and needs no layers. The value outlives
        // it, which is why it can be deleted at once.
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLETOOLGADGET, NqWGA_Parent, win, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        NqSetAttrs(bar, NqPATGCA_ParticlePainterIaClid, NqIntToWord(clid), NqTAG_END);
        NqObjectDelete(bar);
    }

    // Adds a 1D particle object, which is then the selected one, and lets the selection gadget
    // build the bar. The tests do not delete this bar, unlike the loose ones.
    NqOBJ *shown_bar()
    {
        add_prim(NqCLID_PARTICLE1D);
        EXPECT_EQ(NqSelGadShow(selgad), 1);
        return NqSelGadBar(selgad, 0);
    }

    // Makes a bar outside the selection gadget, with either layer allowed to be null. A failed
    // creation gives null; otherwise the caller deletes the bar.
    NqOBJ *loose_bar(NqOBJ *on_prims, NqOBJ *on_layer)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_PARTICLETOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, on_prims,
                                       NqPTGA_Layer, on_layer, NqTAG_END);
    }

    // Gives the instance data of the particle bar's own class; the base class's part of the same
    // object comes from bar_data().
    static NqPARTICLETOOLDATA *particle_data(NqOBJ *bar)
    {
        return (NqPARTICLETOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_PARTICLETOOLGADGET), bar);
    }

    // The widgets of the bar's packer, in packing order.
    static std::vector<NqOBJ *> packed(NqOBJ *bar) { return packer_slaves(bar_data(bar)->packer); }

    // Used as a difference around a drag, so events recorded before it do not disturb the result.
    int macro_events() const
    {
        int n = 0;
        for (const auto &r : recorded()) n += r.first == NqMCM_ADDMACEVENT;
        return n;
    }

    NqOBJ *selected_list()
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    // Builds the tool menu once, then keeps the labels of the entries meant for particle objects
    // in menu order, so that a comparison also catches a wrong order or a repeated tool.
    std::vector<std::string> particle_tools()
    {
        std::vector<std::string> out;
        for (int i = 0, n = NqSelGadToolMenu(selgad); i < n; i++) {
            NqCLID objclid = 0;
            const char *label = NqSelGadToolLabel(selgad, i, &objclid, nullptr);
            if (objclid == NqCLID_PARTICLES) out.push_back(label);
        }
        return out;
    }
};

// Counts matches by name in the class's list of extension methods. The closing node, the one
// without a successor, is not compared, and the class has to exist.
int extension_methods(NqCLID clid, const std::string &name)
{
    int n = 0;
    for (NqNODE *node = NqClassFind(clid)->extensionmethods.head; node->next; node = node->next)
        if (name == ((NqEXTENSIONMETHOD *)node)->name) n++;
    return n;
}

// ---- registration and layout ----

TEST_F(ParticleBarTest, RegisteringTwiceAddsEachExtensionMethodAndToolOnce)
{
    EXPECT_EQ(NqClassFind(NqCLID_PARTICLETOOLGADGET)->super, NqClassFind(NqCLID_PRIMTOOLGADGET));
    EXPECT_EQ(extension_methods(NqCLID_LAYER, "NqDefineParticleColor"), 1);
    for (const char *name : {"NqParticleMakeConvex", "NqParticleToSDS"})
        EXPECT_EQ(extension_methods(NqCLID_PRIMLAYER, name), 1) << name;
    // Registering the bar must also leave the three particle object classes available.
    for (NqCLID particles : {NqCLID_PARTICLE1D, NqCLID_PARTICLE2D, NqCLID_PARTICLE3D})
        EXPECT_NE(NqClassFind(particles), nullptr) << particles;
    // The list is exact, so a tool added twice by the repeated registration would appear as a
    // second label. The paint tool is listed although this test sets no painter; only the bar's
    // button depends on that.
    nqtest::in_fresh_process([&] {
        ASSERT_EQ(NqRegisterParticleToolSpecificGadgetClass(app), 1);
        add_prim(NqCLID_PARTICLE1D);
        EXPECT_EQ(particle_tools(),
                  (std::vector<std::string>{"Delete", "Paint Particle Properties", "Convex", "Surface"}));
    });
}

// Uses the plain SelGadTest fixture, since ParticleBarTest's SetUp would have registered the class
// before the squatter could take its id.
TEST_F(SelGadTest, AParticleBarRegistrationRefusedAddsNoExtensionMethod)
{
    NqCLASS *squatter =
        NqClassCreate(NqCLID_ROOT, NqCLID_PARTICLETOOLGADGET, nullptr, 0, NqRCA_Name, "squatter", NqTAG_END);
    ASSERT_NE(squatter, nullptr);
    // A repeat after the refusal must fail in the same way and still add no method to the layer
    // class.
    for (int attempt = 0; attempt < 2; attempt++) {
        errors().clear();
        EXPECT_EQ(NqRegisterParticleToolSpecificGadgetClass(app), 0) << attempt;
        EXPECT_EQ(NqClassFind(NqCLID_PARTICLETOOLGADGET), squatter);
        EXPECT_EQ(extension_methods(NqCLID_LAYER, "NqDefineParticleColor"), 0);
    }
}

TEST_F(ParticleBarTest, VertexPaintIsThereOnlyWhenAPainterWasSetAtCreation)
{
    NqOBJ *without = shown_bar();
    NqPARTICLETOOLDATA *d = particle_data(without);
    NqPRIMTOOLDATA *base = bar_data(without);
    // No painter is set at this point, so the bar was made without the paint button and the
    // pointer stays null.
    EXPECT_EQ(d->gad_vertp, nullptr);
    EXPECT_EQ(packed(without),
              (std::vector<NqOBJ *>{base->gad_rtinvisible, base->gad_wfinvisible, base->gad_separators[0],
                                    base->gad_delete, d->gad_conv, d->gad_tosds}));
    set_painter(PAINTER);
    // The value was set through another bar, yet this older one reports it, because it is held for
    // the class.
    EXPECT_EQ(geti(without, NqPATGCA_ParticlePainterIaClid), (NqINT)PAINTER);
    EXPECT_EQ(NqSelGadRefresh(selgad, 0), 1);
    EXPECT_EQ(d->gad_vertp, nullptr); // a bar keeps what it was made with

    NqOBJ *with = loose_bar(prims, curlayer);
    ASSERT_NE(with, nullptr);
    NqPARTICLETOOLDATA *w = particle_data(with);
    ASSERT_NE(w->gad_vertp, nullptr);
    NqPRIMTOOLDATA *wb = bar_data(with);
    // The paint button takes its place between the base's delete button and the convex button, not
    // at the end.
    EXPECT_EQ(packed(with), (std::vector<NqOBJ *>{wb->gad_rtinvisible, wb->gad_wfinvisible, wb->gad_separators[0],
                                                  wb->gad_delete, w->gad_vertp, w->gad_conv, w->gad_tosds}));
    EXPECT_EQ(text_of(w->gad_vertp, NqGA_ToolTip), "Define particle properties");
    EXPECT_EQ(text_of(w->gad_tosds, NqGA_ToolTip), "Creates a polygonal surface from the particles");
    NqObjectDelete(with);
}

TEST_F(ParticleBarTest, ParentDisabledAndConflictReachTheButtonsTheyBelongTo)
{
    set_painter(PAINTER);
    NqOBJ *bar = shown_bar();
    NqPARTICLETOOLDATA *d = particle_data(bar);
    for (NqINT tag : {NqGA_Disabled, NqGA_Conflict})
        for (NqINT value : {1, 0}) {
            // Set on the bar and read back from the paint button, first 1 and then 0, so a state
            // that is not cleared again would show.
            NqSetAttrs(bar, tag, NqIntToWord(value), NqTAG_END);
            EXPECT_EQ(geti(d->gad_vertp, tag), value) << tag;
        }
    NqOBJ *other = window(100, 40);
    NqSetAttrs(bar, NqWGA_Parent, other, NqTAG_END);
    for (NqOBJ *g : {d->gad_vertp, d->gad_conv, d->gad_tosds}) {
        NqOBJ *parent = nullptr;
        NqGetAttrs(g, NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, other);
    }
    // The bar goes back to the fixture's window first, so it no longer has the window deleted next
    // as its parent.
    NqSetAttrs(bar, NqWGA_Parent, win, NqTAG_END);
    NqObjectDelete(other);
}

TEST_F(ParticleBarTest, VertexPaintIsEnabledWhileSomethingIsSelected)
{
    set_painter(PAINTER);
    NqOBJ *bar = shown_bar();
    NqOBJ *vertp = particle_data(bar)->gad_vertp;
    EXPECT_EQ(geti(vertp, NqGA_Disabled), 0);
    // Clearing the selection is followed by an explicit update message, and the button's state is
    // checked after that.
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    NqSendMsgA(bar, NqRM_UPDATE, NULL);
    EXPECT_EQ(geti(vertp, NqGA_Disabled), 1);
    // Without a primitive layer the update leaves the button alone.
    NqOBJ *loose = loose_bar(nullptr, curlayer);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(NqSendMsgA(loose, NqRM_UPDATE, NULL), loose);
    NqObjectDelete(loose);
}

// ---- the buttons ----

TEST_F(ParticleBarTest, OneClickOfVertexPaintStartsOnePainter)
{
    set_painter(PAINTER);
    NqOBJ *bar = shown_bar();
    // Notification codes that do not stand for a finished click must start no painter. The
    // recorder is still empty after all three, so the single event below comes from the real
    // click.
    for (int code : {0, NqOGM_GADGETDOWN, 42005})
        NqSendMsgA3(bar, NqPATGM_PARTICLECOLOR, NqIntToWord(code), NULL, NULL);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqHostClickGadget(particle_data(bar)->gad_vertp, 0);
    EXPECT_EQ(recorded(), (Events{{NqMCM_EXECSNDMSG, "#63000"}}));
    NqOBJ *ia = NqHostLayerInteractor(curlayer);
    ASSERT_NE(ia, nullptr);
    // The class id in the object's header shows that the interactor now on the layer is the
    // painter that was set.
    EXPECT_EQ(((NqOBJECT *)ia)->clid, PAINTER);
}

TEST_F(ParticleBarTest, ConvexAndSurfaceRecordTheirConversionOnThePrimitiveLayer)
{
    // Crosses the two buttons with present and absent layers. Without a primitive layer the
    // expected list is empty; without the other layer the conversion is still recorded.
    struct Case {
        bool surface;
        bool with_prims, with_layer;
        Events expected;
    } cases[] = {
        {false, true, true, three("NqParticleMakeConvex")},
        {true, true, true, three("NqParticleToSDS")},
        {true, true, false, three("NqParticleToSDS")}, // the events go to the primitive layer alone
        {false, false, true, {}},
        {true, false, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.surface) + std::to_string(c.with_prims) + std::to_string(c.with_layer));
        NqMacroRecorderClear(recorder);
        NqOBJ *bar = loose_bar(c.with_prims ? prims : nullptr, c.with_layer ? curlayer : nullptr);
        ASSERT_NE(bar, nullptr);
        NqPARTICLETOOLDATA *d = particle_data(bar);
        NqOBJ *button = c.surface ? d->gad_tosds : d->gad_conv;
        // A press notification alone must not convert; the recording is expected from the complete
        // click that follows.
        NqSendMsgA3(bar, c.surface ? NqPATGM_TOSDS : NqPATGM_CONVEX, NqIntToWord(NqOGM_GADGETDOWN), NULL, NULL);
        EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
        NqHostClickGadget(button, 0);
        EXPECT_EQ(recorded(), c.expected);
        NqObjectDelete(bar);
    }
}

TEST_F(ParticleBarTest, AConvexClickAddsTheOutlineOfTheSelectedParticlesToTheLayer)
{
    NqOBJ *bar = shown_bar();
    NqOBJ *cloud = NqSelectListGet(selected_list(), 0);
    // Four corners of a square and a fifth point at (2, 2) inside it. Five particles are enough
    // for an outline, which needs at least 4, and the inner one is no corner of it.
    const NqVECTOR points[5] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 0}};
    NqSetAttrs(cloud, NqPAA_Count, NqIntToWord(5), NqPA1DA_Points, points, NqTAG_END);
    const int before = NqObjectLayerCount(prims);
    NqHostClickGadget(particle_data(bar)->gad_conv, 0);
    EXPECT_EQ(recorded(), three("NqParticleMakeConvex"));
    // The click is carried out as well as recorded: the layer holds exactly one object more, the
    // new outline.
    EXPECT_EQ(NqObjectLayerCount(prims), before + 1);
}

TEST_F(ParticleBarTest, ADraggedButtonIsRecordedOnceAsItsNamedMacro)
{
    NqOBJ *bar = shown_bar();
    NqPARTICLETOOLDATA *d = particle_data(bar);
    struct Case {
        NqOBJ *button;
        const char *name, *label;
    } cases[] = {
        {bar_data(bar)->gad_delete, "Delete Particles", "Delete"},
        {d->gad_conv, "Convex", "Convex"},
        {d->gad_tosds, "Surface", "Surface"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int drag = 0; drag < 2; drag++) {
            int before = macro_events();
            NqOBJ *macro = (NqOBJ *)NqHostDragWidget(c.button);
            ASSERT_NE(macro, nullptr);
            const char *name = nullptr, *label = nullptr;
            NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
            EXPECT_STREQ(name, c.name);
            EXPECT_STREQ(label, c.label);
            // The first drag records 3 macro events, the second none, while both return a macro
            // that the test deletes.
            EXPECT_EQ(macro_events() - before, drag == 0 ? 3 : 0);
            NqObjectDelete(macro);
        }
    }
    // The paint button has no macro to drag, so the request answers null.
    EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, NqIntToWord(NqPATGM_PARTICLECOLOR)), nullptr);
}

TEST_F(ParticleBarTest, ThePainterToolStartsThePainterOnTheLayer)
{
    set_painter(PAINTER);
    // Calls the extension method's function directly on the layer, with no bar involved; the
    // painter comes from the value kept for the class.
    EXPECT_EQ(NqPaDefineParticleColor(curlayer, NULL, NULL, NULL), NqIntToWord(1));
    NqOBJ *ia = NqHostLayerInteractor(curlayer);
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(((NqOBJECT *)ia)->clid, PAINTER);
    NqOBJ *cl = (NqOBJ *)NqClassFind(NqCLID_PARTICLETOOLGADGET);
    // The query goes to the class object, not to a bar: an argument of 0 answers 0, and 2 answers
    // 1.
    EXPECT_EQ(NqSendMsgA3(cl, NqPATGCM_QUERYPARTICLECOLOR, NqIntToWord(0), NULL, NULL), NqIntToWord(0));
    EXPECT_EQ(NqSendMsgA3(cl, NqPATGCM_QUERYPARTICLECOLOR, NqIntToWord(2), NULL, NULL), NqIntToWord(1));
}

TEST_F(ParticleBarTest, ACreationThatFailsDeletesWhatItMade)
{
    // Without a painter the bar would not make the paint button, and refusing that button's icon
    // could not make the creation fail.
    set_painter(PAINTER);
    for (const char *icon : {"nqselgad/vertexpaint", "nqselgad/pconv", "nqselgad/tosds"}) {
        SCOPED_TRACE(icon);
        const std::vector<int> made = made_counts();
        {
            RefusedIcon refusal(icon);
            EXPECT_EQ(loose_bar(prims, curlayer), nullptr);
        }
        EXPECT_EQ(made_counts(), made);
        // Besides the unchanged counts, no particle bar at all may be left: the temporary one from
        // set_painter() is already deleted and the refused one must be gone too.
        EXPECT_EQ(instances(NqCLID_PARTICLETOOLGADGET), 0);
    }
    expect_refused_creation_leaves_nothing(NqCLID_PARTICLETOOLGADGET, NqCLID_BUTTON);
}

} // namespace
