// The 3D and 2D particle edit tool bars, driven through their widgets, the macro recorder and
// the tool menu.
#include "selgad/s3part3d.h"

#include <string>
#include <utility>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqobj/nqparticles.h"
#include "nqwin/nqwinstandin.h"
#include "selgad/s3part2d.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

using Events = std::vector<std::pair<int, std::string>>;

// Counts the class's extension methods whose name equals the given one, so 1 means added once and
// 2 would show a repeated registration. The walk ends at the node without a successor, which
// closes the list and is not itself read as a method. The class must be registered, because its
// record is dereferenced straight away.
int extension_methods(NqCLID clid, const std::string &name)
{
    int n = 0;
    for (NqNODE *node = NqClassFind(clid)->extensionmethods.head; node->next; node = node->next)
        if (name == ((NqEXTENSIONMETHOD *)node)->name) n++;
    return n;
}

// Fixture for bars made directly under the test window, without the selection gadget. Each test
// deletes its own bars, and what a bar did is read back from the macro recorder and from the bar's
// instance data.
class ParticleAxisBarTest : public SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        // The second pass repeats both registrations, which must answer 1 again; the tests below
        // therefore run on classes that were registered twice.
        for (int i = 0; i < 2; i++) {
            ASSERT_EQ(NqRegister3DParticleEditToolGadgetClass(app), 1);
            ASSERT_EQ(NqRegister2DParticleEditToolGadgetClass(app), 1);
        }
    }

    // Either layer may be null, which is how the tests reach a bar that has nothing to act on. The
    // result is null when creation fails, otherwise the caller deletes it.
    NqOBJ *loose_bar(NqCLID clid, NqOBJ *on_prims, NqOBJ *on_layer)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqPTGA_PrimLayer, on_prims, NqPTGA_Layer, on_layer,
                                       NqTAG_END);
    }

    // Finds the part of the object that belongs to the 3D bar's class. The pointer is only
    // meaningful for an object of that class, and only until the bar is deleted.
    static NqPART3DTOOLDATA *data3d(NqOBJ *bar)
    {
        return (NqPART3DTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_3DPARTICLEEDITTOOLGADGET), bar);
    }
    static NqPART2DTOOLDATA *data2d(NqOBJ *bar)
    {
        return (NqPART2DTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_2DPARTICLEEDITTOOLGADGET), bar);
    }

    // Callers compare the count before and after an action, so macro events recorded earlier do
    // not matter.
    int macro_events() const
    {
        int n = 0;
        for (const auto &r : recorded()) n += r.first == NqMCM_ADDMACEVENT;
        return n;
    }
};

// ---- registration and layout ----

TEST_F(ParticleAxisBarTest, RegisteringTwiceAddsEachExtensionMethodOnce)
{
    for (NqCLID bar : {NqCLID_3DPARTICLEEDITTOOLGADGET, NqCLID_2DPARTICLEEDITTOOLGADGET})
        EXPECT_EQ(NqClassFind(bar)->super, NqClassFind(NqCLID_PRIMTOOLGADGET));
    for (const char *name : {"NqPart3DRoll", "NqPart3DMakeOrthogonal", "NqPa2DSetLength"})
        EXPECT_EQ(extension_methods(NqCLID_PRIMLAYER, name), 1) << name;
}

// Built on SelGadTest because ParticleAxisBarTest's SetUp would already have registered both bars,
// leaving no free class id to occupy.
TEST_F(SelGadTest, AParticleAxisBarRegistrationRefusedAddsNoExtensionMethod)
{
    struct Case {
        NqCLID clid;
        int (*reg)(NqAPP *);
        const char *emth;
    } cases[] = {
        {NqCLID_3DPARTICLEEDITTOOLGADGET, NqRegister3DParticleEditToolGadgetClass, "NqPart3DRoll"},
        {NqCLID_2DPARTICLEEDITTOOLGADGET, NqRegister2DParticleEditToolGadgetClass, "NqPa2DSetLength"},
    };
    for (const Case &c : cases) {
        // A foreign class takes the bar's id first, so the bar's own class cannot be created under
        // it.
        NqCLASS *squatter = NqClassCreate(NqCLID_ROOT, c.clid, nullptr, 0, NqRCA_Name, "squatter", NqTAG_END);
        ASSERT_NE(squatter, nullptr);
        // The second attempt shows that a refused registration leaves nothing behind that would
        // let a repeat succeed or add the method after all.
        for (int attempt = 0; attempt < 2; attempt++) {
            errors().clear();
            EXPECT_EQ(c.reg(app), 0) << c.emth << attempt;
            EXPECT_EQ(NqClassFind(c.clid), squatter);
            EXPECT_EQ(extension_methods(NqCLID_PRIMLAYER, c.emth), 0) << c.emth;
        }
    }
}

TEST_F(ParticleAxisBarTest, TheBarsShowTheirWidgetsBehindTheBaseToggles)
{
    NqOBJ *b3 = loose_bar(NqCLID_3DPARTICLEEDITTOOLGADGET, prims, curlayer);
    NqOBJ *b2 = loose_bar(NqCLID_2DPARTICLEEDITTOOLGADGET, prims, curlayer);
    ASSERT_TRUE(b3 && b2);
    NqPRIMTOOLDATA *base3 = bar_data(b3), *base2 = bar_data(b2);
    NqPART3DTOOLDATA *d3 = data3d(b3);
    // The comparison covers order as well as content: the two toggles and the first separator from
    // the base class come first, then the bar's own widgets.
    EXPECT_EQ(packer_slaves(d3->packer),
              (std::vector<NqOBJ *>{base3->gad_rtinvisible, base3->gad_wfinvisible, base3->gad_separators[0],
                                    d3->gad_roll, d3->gad_ortho, d3->gad_size}));
    EXPECT_EQ(packer_slaves(data2d(b2)->packer), (std::vector<NqOBJ *>{base2->gad_rtinvisible, base2->gad_wfinvisible,
                                                                       base2->gad_separators[0], data2d(b2)->gad_len}));
    EXPECT_EQ(text_of(d3->gad_size), "Size");
    EXPECT_EQ(text_of(data2d(b2)->gad_len, NqGA_ToolTip),
              "Distance between the start and end points of the selected particle");
    // Disabled and conflict reach the field.
    for (NqOBJ *bar : {b3, b2}) {
        NqOBJ *field = bar == b3 ? d3->gad_size : data2d(b2)->gad_len;
        // Setting 1 and then 0 proves that the field follows the bar both ways and does not stay
        // disabled.
        for (NqINT value : {1, 0}) {
            NqSetAttrs(bar, NqGA_Disabled, NqIntToWord(value), NqTAG_END);
            EXPECT_EQ(geti(field, NqGA_Disabled), value);
        }
    }
    NqObjectDelete(b3);
    NqObjectDelete(b2);
}

// A non-null answer means the bar wants a refresh for the changed tag. The two bars differ on
// their own attributes: NqPA3DA_Size concerns the 3D bar alone, NqPA2DA_Axes the 2D bar alone.
TEST_F(ParticleAxisBarTest, NeedsUpdateAnswersForTheParticleChangesAlone)
{
    NqOBJ *b3 = loose_bar(NqCLID_3DPARTICLEEDITTOOLGADGET, prims, curlayer);
    NqOBJ *b2 = loose_bar(NqCLID_2DPARTICLEEDITTOOLGADGET, prims, curlayer);
    struct Case {
        NqINT tag;
        bool for3d, for2d;
    } cases[] = {
        {0, true, true},
        {NqPRIMA_Points, true, true},
        {NqPRIMA_Matrix, true, true},
        {NqPAA_Count, true, true},
        {18, true, true},
        {NqPA3DA_Particles, true, false},
        {NqPA3DA_Size, true, false},
        {NqPA2DA_Axes, false, true},
        {NqPRIMA_RtInvisible, false, false}, // the base's toggles are not refreshed here
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NqSendMsgA3(b3, NqPTGM_NEEDSUPDATE, NULL, NULL, NqIntToWord(c.tag)) != nullptr, c.for3d) << c.tag;
        EXPECT_EQ(NqSendMsgA3(b2, NqPTGM_NEEDSUPDATE, NULL, NULL, NqIntToWord(c.tag)) != nullptr, c.for2d) << c.tag;
    }
    NqObjectDelete(b3);
    NqObjectDelete(b2);
}

TEST_F(ParticleAxisBarTest, ACreationThatFailsDeletesWhatItMade)
{
    auto widgets = [] { return live_counts({NqCLID_FLOATGADGET, NqCLID_VECTORGADGET, NqCLID_BUTTON}); };
    // Refusing the icons one at a time stops the creation at different points, so the cleanup is
    // tried with different sets of widgets already made.
    for (const char *icon : {"nqselgad/p3droll", "nqselgad/p3dortho"}) {
        SCOPED_TRACE(icon);
        const std::vector<int> made = made_counts(), before = widgets();
        {
            // The refusal lasts until the end of this block, so the counts below are taken with
            // icons available again.
            RefusedIcon refusal(icon);
            EXPECT_EQ(loose_bar(NqCLID_3DPARTICLEEDITTOOLGADGET, prims, curlayer), nullptr);
        }
        EXPECT_EQ(made_counts(), made);
        EXPECT_EQ(widgets(), before);
    }
    // Here the field itself is refused: the 3D bar's size is a vector gadget, the 2D bar's length
    // a float gadget.
    expect_refused_creation_leaves_nothing(NqCLID_3DPARTICLEEDITTOOLGADGET, NqCLID_VECTORGADGET);
    expect_refused_creation_leaves_nothing(NqCLID_2DPARTICLEEDITTOOLGADGET, NqCLID_FLOATGADGET);
}

// ---- the buttons ----

TEST_F(ParticleAxisBarTest, RollAndOrthogonalRecordTheirMethodOnThePrimitiveLayer)
{
    struct Case {
        bool roll, with_prims, with_layer;
        Events expected;
    } cases[] = {
        {true, true, true, three("NqPart3DRoll")},
        {false, true, true, three("NqPart3DMakeOrthogonal")},
        {true, true, false, three("NqPart3DRoll")}, // the events go to the primitive layer alone
        {true, false, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.roll) + std::to_string(c.with_prims) + std::to_string(c.with_layer));
        // The recorder keeps its events from case to case; without clearing it the exact
        // comparison below would also see those of the previous click.
        NqMacroRecorderClear(recorder);
        NqOBJ *bar = loose_bar(NqCLID_3DPARTICLEEDITTOOLGADGET, c.with_prims ? prims : nullptr,
                               c.with_layer ? curlayer : nullptr);
        ASSERT_NE(bar, nullptr);
        NqHostClickGadget(c.roll ? data3d(bar)->gad_roll : data3d(bar)->gad_ortho, 0);
        EXPECT_EQ(recorded(), c.expected);
        NqObjectDelete(bar);
    }
}

TEST_F(ParticleAxisBarTest, ADraggedButtonIsRecordedOnceAsItsNamedMacro)
{
    NqOBJ *bar = loose_bar(NqCLID_3DPARTICLEEDITTOOLGADGET, prims, curlayer);
    ASSERT_NE(bar, nullptr);
    struct Case {
        NqOBJ *button;
        const char *name, *label;
    } cases[] = {
        {data3d(bar)->gad_roll, "Particle Axis Roll", "Roll"},
        {data3d(bar)->gad_ortho, "Make Particles Orthogonal", "Orthogonal"},
    };
    for (const Case &c : cases)
        for (int drag = 0; drag < 2; drag++) {
            // The recorder is not cleared between drags, so each one is judged by the difference:
            // the first adds 3 macro events, the second 0, although both return a macro with the
            // same name and label.
            int before = macro_events();
            NqOBJ *macro = (NqOBJ *)NqHostDragWidget(c.button);
            ASSERT_NE(macro, nullptr);
            const char *name = nullptr, *label = nullptr;
            NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
            EXPECT_STREQ(name, c.name);
            EXPECT_STREQ(label, c.label);
            EXPECT_EQ(macro_events() - before, drag == 0 ? 3 : 0);
            // The drag hands out a new macro object that the test has to delete.
            NqObjectDelete(macro);
        }
    // The size field is no button with a macro, so a drag request for its id answers null.
    EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, NqIntToWord(Nq3DPATGM_SIZE)), nullptr);
    NqObjectDelete(bar);
}

// ---- the fields without a primitive layer or selection ----

TEST_F(ParticleAxisBarTest, WithoutAPrimitiveLayerTheFieldsDoNothing)
{
    NqOBJ *b3 = loose_bar(NqCLID_3DPARTICLEEDITTOOLGADGET, nullptr, curlayer);
    NqOBJ *b2 = loose_bar(NqCLID_2DPARTICLEEDITTOOLGADGET, nullptr, curlayer);
    ASSERT_TRUE(b3 && b2);
    const NqVECTOR step = {1, 1, 1};
    // Full press, drag and release sequences on both fields. With no primitive layer they must
    // neither record anything nor leave undo_active set.
    NqHostGadPress(data3d(b3)->gad_size);
    NqHostGadDragVector(data3d(b3)->gad_size, &step, 1);
    NqHostGadRelease(data3d(b3)->gad_size);
    NqHostGadPress(data2d(b2)->gad_len);
    NqHostGadDragFloat(data2d(b2)->gad_len, 2, 1);
    NqHostGadRelease(data2d(b2)->gad_len);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    EXPECT_EQ(data3d(b3)->undo_active, 0);
    EXPECT_EQ(data2d(b2)->undo_active, 0);
    for (NqOBJ *bar : {b3, b2}) EXPECT_EQ(NqSendMsgA(bar, NqRM_UPDATE, NULL), bar);
    NqObjectDelete(b3);
    NqObjectDelete(b2);
}

TEST_F(ParticleAxisBarTest, ALengthDragIsRecordedInOneUndoBracketAndAClickSetsNothing)
{
    NqOBJ *bar = loose_bar(NqCLID_2DPARTICLEEDITTOOLGADGET, prims, curlayer);
    ASSERT_NE(bar, nullptr);
    NqOBJ *len = data2d(bar)->gad_len;
    NqHostGadPress(len);
    NqHostGadRelease(len);
    // Press and release record three events each, differing in the middle one: #75028 on the
    // press, #75029 on the release. No NqPa2DSetLength stands between them, so a plain click
    // leaves the length alone.
    EXPECT_EQ(recorded(), (Events{{NqMCM_EXECSNDMSG, "#75018"},
                                  {NqMCM_EXECSNDMSG, "#75028"},
                                  {NqMCM_EXECSNDMSG, "#75020"},
                                  {NqMCM_EXECSNDMSG, "#75018"},
                                  {NqMCM_EXECSNDMSG, "#75029"},
                                  {NqMCM_EXECSNDMSG, "#75020"}}));
    NqMacroRecorderClear(recorder);
    NqHostGadPress(len);
    NqHostGadDragFloat(len, 2.5, 0);
    // The press opened the undo step and no release has come yet, so the flag is still set when
    // the bar is deleted.
    EXPECT_EQ(data2d(bar)->undo_active, 1);
    NqObjectDelete(bar); // mid-drag: the step is closed
    Events events = recorded();
    ASSERT_EQ(events.size(), 9u); // press, the change, the closing
    // The nine events are three groups of three; index 4 is the middle of the second group, 3 to
    // 5, which is the length change.
    EXPECT_EQ(events[4], (std::pair<int, std::string>{NqMCM_EXECSNDMSG, "NqPa2DSetLength"}));
    // The last group equals the one a release records, so the deletion closed the step that the
    // press had opened.
    EXPECT_EQ(Events(events.end() - 3, events.end()),
              (Events{{NqMCM_EXECSNDMSG, "#75018"}, {NqMCM_EXECSNDMSG, "#75029"}, {NqMCM_EXECSNDMSG, "#75020"}}));
}

} // namespace
