// The 3D and 2D particle edit tool bars, driven through their widgets, the macro recorder and
// the tool menu.
#include "selgad/s3pa3d.h"

#include <math.h>

#include <string>
#include <utility>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqobj/nqparticles.h"
#include "nqwin/nqwinstandin.h"
#include "selgad/s3pa2d.h"
#include "support/fresh_process.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

using Events = std::vector<std::pair<int, std::string>>;

// The tolerance is an absolute 1e-9 on each component, so two values that are both far smaller
// than that count as equal. Tests of tiny axes must compare with a tighter bound of their own.
bool same(const NqVECTOR &a, const NqVECTOR &b)
{
    return fabs(a.r - b.r) < 1e-9 && fabs(a.s - b.s) < 1e-9 && fabs(a.t - b.t) < 1e-9;
}

// Counts the entries called `name` in the class's own list, so a method registered twice shows up
// as 2. The class must already exist, because the lookup result is dereferenced unchecked.
int extension_methods(NqCLID clid, const std::string &name)
{
    int n = 0;
    // The list ends in a tail node whose `next` is null. The loop stops on that node without
    // casting it, and an empty list gives 0.
    for (NqNODE *node = NqClassFind(clid)->extensionmethods.head; node->next; node = node->next)
        if (name == ((NqEXTENSIONMETHOD *)node)->name) n++;
    return n;
}

// Every test here starts with both particle classes and both bar classes registered and the bars
// bound to their object classes. Tests then reach a bar in one of two ways: shown_bar() goes
// through the select gadget and needs a selection, while loose_bar() creates one directly.
class ParticleAxisBarTest : public SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        ASSERT_TRUE(NqRegisterParticle2DClass(app) && NqRegisterParticle3DClass(app));
        // The second round must also report success, which makes repeated registration part of
        // every test's setup. The test on extension methods relies on these two rounds and
        // registers nothing itself.
        for (int i = 0; i < 2; i++) {
            ASSERT_EQ(NqRegister3DParticleEditToolGadgetClass(app), 1);
            ASSERT_EQ(NqRegister2DParticleEditToolGadgetClass(app), 1);
        }
        // Ties each particle class to the bar class that edits it. shown_bar() and the tool menu
        // find the bars through these bindings; loose_bar() names the bar class itself and does
        // not go through them.
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_PARTICLE3D),
                        NqIntToWord(NqCLID_3DPARTICLEEDITTOOLGADGET), NqTAG_END);
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_PARTICLE2D),
                        NqIntToWord(NqCLID_2DPARTICLEEDITTOOLGADGET), NqTAG_END);
    }

    // A selected object of 3D particles at the origin whose axes lie along x, y and z with the
    // lengths of `radii`, one entry per particle.
    NqOBJ *particles3d(const std::vector<NqVECTOR> &radii)
    {
        // The array is flat, four vectors to a particle: position, then the three axes. A radius
        // entry of {1, 2, 3} becomes (0,0,0), (1,0,0), (0,2,0), (0,0,3).
        std::vector<NqVECTOR> v;
        for (const NqVECTOR &r : radii)
            for (const NqVECTOR &x : {NqVECTOR{0, 0, 0}, NqVECTOR{r.r, 0, 0}, NqVECTOR{0, r.s, 0}, NqVECTOR{0, 0, r.t}})
                v.push_back(x);
        NqOBJ *o = add_prim(NqCLID_PARTICLE3D);
        NqSetAttrs(o, NqPAA_Count, NqIntToWord((NqINT)radii.size()), NqPA3DA_Particles, v.data(), NqTAG_END);
        return o;
    }
    // A selected object of 2D particles whose axes lie along x with the lengths `lengths`; its
    // stored length is `stored`.
    NqOBJ *particles2d(const std::vector<double> &lengths, double stored)
    {
        // Two vectors to a particle here, the origin and the axis, so lengths {2, 3} become
        // (0,0,0), (2,0,0), (0,0,0), (3,0,0).
        std::vector<NqVECTOR> v;
        for (double l : lengths)
            for (const NqVECTOR &x : {NqVECTOR{0, 0, 0}, NqVECTOR{l, 0, 0}}) v.push_back(x);
        NqOBJ *o = add_prim(NqCLID_PARTICLE2D);
        // The length is handed over by address, so it needs a variable of type NqFLOAT rather than
        // the double parameter. `stored` is independent of `lengths`, which lets a test make the
        // two disagree.
        NqFLOAT len = stored;
        NqSetAttrs(o, NqPAA_Count, NqIntToWord((NqINT)lengths.size()), NqPA2DA_Axes, v.data(), NqPA2DA_Length, &len,
                   NqTAG_END);
        return o;
    }

    // Vector `k` of particle `i` of a 3D particle object (0 the position, 1-3 the axes).
    static NqVECTOR vec3d(NqOBJ *o, int i, int k)
    {
        NqVECTOR *v = nullptr;
        NqGetAttrs(o, NqPA3DA_Particles, &v, NqTAG_END);
        // Particle 1, axis 3 is element 4 * 1 + 3 = 7. When no array comes back the result is
        // (-1,-1,-1), which matches no vector expected in these tests, so the check fails instead
        // of reading through null.
        return v ? v[4 * i + k] : NqVECTOR{-1, -1, -1};
    }
    // Gives the length of the axis, not its direction. The fallback of -1 can never be a real
    // length, so a missing array fails the comparison.
    static double axis2d(NqOBJ *o, int i)
    {
        NqVECTOR *v = nullptr;
        NqGetAttrs(o, NqPA2DA_Axes, &v, NqTAG_END);
        return v ? VLen(&v[2 * i + 1]) : -1;
    }

    // Something must be selected first, and all of it of one particle class, since exactly one bar
    // is expected. The bar belongs to the select gadget, so callers do not delete it.
    NqOBJ *shown_bar()
    {
        EXPECT_EQ(NqSelGadShow(selgad), 1);
        return NqSelGadBar(selgad, 0);
    }
    // Steps count finished undo entries, while depth counts brackets still open. During a drag the
    // depth is 1, and the step count is compared after the release.
    NqINT undo_steps() { return layer_int_of(prims, NqOLAYA_UndoSteps); }
    NqINT undo_depth() { return layer_int_of(prims, NqOLAYA_UndoDepth); }

    // Either layer may be null, which is how the tests cover a bar with nothing to work on. The
    // caller deletes the bar.
    NqOBJ *loose_bar(NqCLID clid, NqOBJ *on_prims, NqOBJ *on_layer)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqPTGA_PrimLayer, on_prims, NqPTGA_Layer, on_layer,
                                       NqTAG_END);
    }

    // The address is worked out from the 3D bar's class without checking the object, so `bar` must
    // be an instance of that class. The pointer is valid only while the bar lives.
    static NqPART3DTOOLDATA *data3d(NqOBJ *bar)
    {
        return (NqPART3DTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_3DPARTICLEEDITTOOLGADGET), bar);
    }
    static NqPART2DTOOLDATA *data2d(NqOBJ *bar)
    {
        return (NqPART2DTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_2DPARTICLEEDITTOOLGADGET), bar);
    }

    // Counts over the whole record, so a caller interested in one action takes the count before
    // and after it.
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
    // The methods are added to the primitive layer's class, not to the bar's. After the two
    // registration rounds of SetUp a count of 2 would mean the second round added them again.
    for (const char *name : {"NqPart3DRoll", "NqPart3DMakeOrthogonal", "NqPa2DSetLength"})
        EXPECT_EQ(extension_methods(NqCLID_PRIMLAYER, name), 1) << name;
}

TEST_F(ParticleAxisBarTest, TheToolMenuListsOrthogonalAndRollForThreeDParticlesAndRunsThem)
{
    // The binding table lives as long as the process: a fresh copy holds only these tools.
    nqtest::in_fresh_process([&] {
        NqOBJ *o = particles3d({{1, 2, 3}});
        std::vector<std::string> labels;
        for (int i = 0, n = NqSelGadToolMenu(selgad); i < n; i++) {
            // The menu can list tools for other object classes too, so each label is kept only if
            // its object class is the 3D particle.
            NqCLID objclid = 0;
            const char *label = NqSelGadToolLabel(selgad, i, &objclid, nullptr);
            if (objclid == NqCLID_PARTICLE3D) labels.push_back(label);
        }
        ASSERT_EQ(labels, (std::vector<std::string>{"Orthogonal", "Roll XYZ"}));
        // Index 1 counts in the whole menu, not in the filtered labels. It means \"Roll XYZ\" only
        // because the fresh process holds no other tools. The roll moves the y axis (0,2,0) into
        // the first slot.
        NqSelGadRunTool(selgad, 1);
        EXPECT_TRUE(same(vec3d(o, 0, 1), NqVECTOR{0, 2, 0}));
    });
}

// Uses the plain base fixture, because the SetUp of ParticleAxisBarTest would register the bar
// classes and leave their ids taken.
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
        // An unrelated class occupies the bar's id, so the bar class cannot be created under it.
        NqCLASS *squatter = NqClassCreate(NqCLID_ROOT, c.clid, nullptr, 0, NqRCA_Name, "squatter", NqTAG_END);
        ASSERT_NE(squatter, nullptr);
        // The second attempt shows that a refusal leaves nothing behind that would let a retry
        // succeed or add the method late. The occupying class must also still be the one found
        // under the id.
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
    // The comparison is on order as well as content: the two base toggles and their separator come
    // first, then the bar's own widgets.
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
        // Setting 1 and then 0 checks that the bar passes on the clearing of the flag as well as
        // the setting.
        for (NqINT value : {1, 0}) {
            NqSetAttrs(bar, NqGA_Disabled, NqIntToWord(value), NqTAG_END);
            EXPECT_EQ(geti(field, NqGA_Disabled), value);
        }
    }
    NqObjectDelete(b3);
    NqObjectDelete(b2);
}

TEST_F(ParticleAxisBarTest, NeedsUpdateAnswersForTheParticleChangesAlone)
{
    NqOBJ *b3 = loose_bar(NqCLID_3DPARTICLEEDITTOOLGADGET, prims, curlayer);
    NqOBJ *b2 = loose_bar(NqCLID_2DPARTICLEEDITTOOLGADGET, prims, curlayer);
    // Each row is one changed attribute and the answer expected from each bar. Shared changes
    // concern both bars, while a tag belonging to one particle class must leave the other class's
    // bar alone.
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
        // The answer is carried by the returned pointer: non-null means the bar wants a refresh,
        // null that it does not.
        EXPECT_EQ(NqSendMsgA3(b3, NqPTGM_NEEDSUPDATE, NULL, NULL, NqIntToWord(c.tag)) != nullptr, c.for3d) << c.tag;
        EXPECT_EQ(NqSendMsgA3(b2, NqPTGM_NEEDSUPDATE, NULL, NULL, NqIntToWord(c.tag)) != nullptr, c.for2d) << c.tag;
    }
    NqObjectDelete(b3);
    NqObjectDelete(b2);
}

TEST_F(ParticleAxisBarTest, ACreationThatFailsDeletesWhatItMade)
{
    auto widgets = [] { return live_counts({NqCLID_FLOATGADGET, NqCLID_VECTORGADGET, NqCLID_BUTTON}); };
    for (const char *icon : {"nqselgad/p3droll", "nqselgad/p3dortho"}) {
        SCOPED_TRACE(icon);
        // Both counts are taken before the attempt, so the checks below cover objects in general
        // and the live field and button widgets in particular.
        const std::vector<int> made = made_counts(), before = widgets();
        {
            // The block ends the refusal before the counts are compared and before the next icon
            // is tried, so exactly one creation runs under it.
            RefusedIcon refusal(icon);
            EXPECT_EQ(loose_bar(NqCLID_3DPARTICLEEDITTOOLGADGET, prims, curlayer), nullptr);
        }
        EXPECT_EQ(made_counts(), made);
        EXPECT_EQ(widgets(), before);
    }
    // The same demand when a field rather than a button cannot be made: the vector gadget behind
    // Size and the float gadget behind Length.
    expect_refused_creation_leaves_nothing(NqCLID_3DPARTICLEEDITTOOLGADGET, NqCLID_VECTORGADGET);
    expect_refused_creation_leaves_nothing(NqCLID_2DPARTICLEEDITTOOLGADGET, NqCLID_FLOATGADGET);
}

// ---- the buttons ----

TEST_F(ParticleAxisBarTest, RollAndOrthogonalRecordTheirMethodOnThePrimitiveLayer)
{
    // The rows show that the primitive layer alone decides. Without the current layer a roll still
    // records its events, and without the primitive layer nothing is recorded even though the
    // current layer is there.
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
        // The record carries over from one case to the next, so it must be emptied for the exact
        // comparison below.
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
            int before = macro_events();
            NqOBJ *macro = (NqOBJ *)NqHostDragWidget(c.button);
            ASSERT_NE(macro, nullptr);
            const char *name = nullptr, *label = nullptr;
            NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
            EXPECT_STREQ(name, c.name);
            EXPECT_STREQ(label, c.label);
            // The first drag writes the macro's three events. The second finds the named macro
            // already recorded and adds none, although the object returned by the first drag has
            // been deleted in between.
            EXPECT_EQ(macro_events() - before, drag == 0 ? 3 : 0);
            NqObjectDelete(macro);
        }
    // Size is a field, not a button, so asking the bar to drag it yields no macro.
    EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, NqIntToWord(Nq3DPATGM_SIZE)), nullptr);
    NqObjectDelete(bar);
}

// ---- the fields without a primitive layer or selection ----

TEST_F(ParticleAxisBarTest, WithoutAPrimitiveLayerTheFieldsDoNothing)
{
    // The current layer is still given, so it is the missing primitive layer alone that keeps the
    // fields idle.
    NqOBJ *b3 = loose_bar(NqCLID_3DPARTICLEEDITTOOLGADGET, nullptr, curlayer);
    NqOBJ *b2 = loose_bar(NqCLID_2DPARTICLEEDITTOOLGADGET, nullptr, curlayer);
    ASSERT_TRUE(b3 && b2);
    const NqVECTOR step = {1, 1, 1};
    NqHostGadPress(data3d(b3)->gad_size);
    NqHostGadDragVector(data3d(b3)->gad_size, &step, 1);
    NqHostGadRelease(data3d(b3)->gad_size);
    NqHostGadPress(data2d(b2)->gad_len);
    NqHostGadDragFloat(data2d(b2)->gad_len, 2, 1);
    NqHostGadRelease(data2d(b2)->gad_len);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    // The press must not mark a bracket as open when there is no layer to open it on, or the
    // release and the bar's deletion would have one to close.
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
    // Press and release record three entries each, which differ only in the middle one. No
    // NqPa2DSetLength stands between them, so a click without a drag leaves the length alone.
    EXPECT_EQ(recorded(), (Events{{NqMCM_EXECSNDMSG, "#75018"},
                                  {NqMCM_EXECSNDMSG, "#75028"},
                                  {NqMCM_EXECSNDMSG, "#75020"},
                                  {NqMCM_EXECSNDMSG, "#75018"},
                                  {NqMCM_EXECSNDMSG, "#75029"},
                                  {NqMCM_EXECSNDMSG, "#75020"}}));
    NqMacroRecorderClear(recorder);
    NqHostGadPress(len);
    // The last argument 0 makes the value absolute: the length becomes 2.5. With 1 it would be
    // added to the present value.
    NqHostGadDragFloat(len, 2.5, 0);
    EXPECT_EQ(data2d(bar)->undo_active, 1);
    NqObjectDelete(bar); // mid-drag: the step is closed
    Events events = recorded();
    ASSERT_EQ(events.size(), 9u); // press, the change, the closing
    // The nine entries are three groups of three. Entry 4 is the middle of the second group, the
    // place where the method that was run is named.
    EXPECT_EQ(events[4], (std::pair<int, std::string>{NqMCM_EXECSNDMSG, "NqPa2DSetLength"}));
    EXPECT_EQ(Events(events.end() - 3, events.end()),
              (Events{{NqMCM_EXECSNDMSG, "#75018"}, {NqMCM_EXECSNDMSG, "#75029"}, {NqMCM_EXECSNDMSG, "#75020"}}));
}

// ---- the particles ----

TEST_F(ParticleAxisBarTest, TheSizeFieldShowsTheFirstRadiiAndFlagsEachAxisThatDiffers)
{
    // `a` and `b` are the radii of two objects; an empty `b` means one object. In the last row x
    // conflicts inside `a` (1 against 5), while y and z conflict only through `b` (2 against 7, 3
    // against 9), so both sources must be compared.
    struct Case {
        std::vector<NqVECTOR> a, b;
        NqINT x, y, z;
    } cases[] = {
        {{{1, 2, 3}}, {{1, 2, 4}}, 0, 0, 1},
        {{{1, 2, 3}, {1, 2, 3}}, {}, 0, 0, 0},
        {{{1, 2, 3}, {5, 2, 3}}, {{1, 7, 9}}, 1, 1, 1},
    };
    for (const Case &c : cases) {
        // A new scene per case keeps the objects selected by the previous case out of the
        // comparison.
        new_scene();
        particles3d(c.a);
        if (!c.b.empty()) particles3d(c.b);
        NqOBJ *size = data3d(shown_bar())->gad_size;
        NqVECTOR shown = {};
        NqGetAttrs(size, NqVCGA_Vector, &shown, NqTAG_END);
        EXPECT_TRUE(same(shown, c.a[0]));
        EXPECT_EQ(geti(size, NqVCGA_ConflictX), c.x);
        EXPECT_EQ(geti(size, NqVCGA_ConflictY), c.y);
        EXPECT_EQ(geti(size, NqVCGA_ConflictZ), c.z);
    }
}

TEST_F(ParticleAxisBarTest, RollThreeTimesGivesTheStartingAxesBack)
{
    NqOBJ *o = particles3d({{1, 2, 3}, {4, 5, 6}});
    NqOBJ *roll = data3d(shown_bar())->gad_roll;
    NqHostClickGadget(roll, 0);
    // Each axis moves up one slot and the first goes to the end: particle 1 with lengths 4, 5, 6
    // along x, y, z now holds y, z, x. Vectors move whole, so their lengths go with them.
    EXPECT_TRUE(same(vec3d(o, 1, 1), NqVECTOR{0, 5, 0}));
    EXPECT_TRUE(same(vec3d(o, 1, 2), NqVECTOR{0, 0, 6}));
    EXPECT_TRUE(same(vec3d(o, 1, 3), NqVECTOR{4, 0, 0}));
    NqHostClickGadget(roll, 0);
    NqHostClickGadget(roll, 0);
    for (int i = 0; i < 2; i++) {
        // The radii of both particles are consecutive numbers, 1, 2, 3 and 4, 5, 6, so the first
        // one gives the other two.
        const NqFLOAT base = i == 0 ? 1 : 4;
        EXPECT_TRUE(same(vec3d(o, i, 1), NqVECTOR{base, 0, 0}));
        EXPECT_TRUE(same(vec3d(o, i, 2), NqVECTOR{0, base + 1, 0}));
        EXPECT_TRUE(same(vec3d(o, i, 3), NqVECTOR{0, 0, base + 2}));
    }
    EXPECT_EQ(recorded().size(), 9u);
}

TEST_F(ParticleAxisBarTest, OrthogonalKeepsTheFirstAxisAndEveryLengthInARightHandedFrame)
{
    NqOBJ *o = add_prim(NqCLID_PARTICLE3D);
    // The input is neither orthogonal nor right-handed: (2,0,0) cross (1,3,0) is (0,0,6), and the
    // third axis has z = -4. The result must therefore flip that axis to +z while keeping its
    // length, the square root of 17. The position is off the origin so that a change to it would
    // show.
    const NqVECTOR v[4] = {{1, 1, 1}, {2, 0, 0}, {1, 3, 0}, {0, 1, -4}};
    NqSetAttrs(o, NqPAA_Count, NqIntToWord(1), NqPA3DA_Particles, v, NqTAG_END);
    NqHostClickGadget(data3d(shown_bar())->gad_ortho, 0);
    NqVECTOR a[3] = {vec3d(o, 0, 1), vec3d(o, 0, 2), vec3d(o, 0, 3)};
    EXPECT_TRUE(same(a[0], NqVECTOR{2, 0, 0}));
    EXPECT_NEAR(VLen(&a[1]), VLen(&v[2]), 1e-9);
    EXPECT_NEAR(VLen(&a[2]), VLen(&v[3]), 1e-9);
    EXPECT_NEAR(PMul(&a[0], &a[1]), 0, 1e-9);
    EXPECT_NEAR(PMul(&a[1], &a[2]), 0, 1e-9);
    EXPECT_NEAR(PMul(&a[0], &a[2]), 0, 1e-9);
    EXPECT_GT(a[2].t, 0); // x cross y points along +z
    EXPECT_TRUE(same(vec3d(o, 0, 0), v[0]));
}

TEST_F(ParticleAxisBarTest, OnTwoObjectsAClickChangesNothingAndARelativeDragMovesEachInOneStep)
{
    // The objects agree in x and y and differ in z, so the field shows a conflict there. A click
    // that wrote the shown vector back would pull the second object from 5 to 3.
    NqOBJ *a = particles3d({{1, 2, 3}}), *b = particles3d({{1, 2, 5}});
    NqOBJ *bar = shown_bar();
    NqOBJ *size = data3d(bar)->gad_size;
    const NqINT steps = undo_steps();
    NqHostGadPress(size);
    NqHostGadRelease(size);
    EXPECT_EQ(undo_steps(), steps); // a click leaves no step
    EXPECT_TRUE(same(vec3d(a, 0, 3), NqVECTOR{0, 0, 3}));
    EXPECT_TRUE(same(vec3d(b, 0, 3), NqVECTOR{0, 0, 5}));
    EXPECT_TRUE(same(vec3d(a, 0, 1), NqVECTOR{1, 0, 0}));

    const NqVECTOR step = {0, 0, 1};
    NqHostGadPress(size);
    // Two relative moves of 1 add up to 2 for each object: 3 becomes 5 and 5 becomes 7. The gap
    // between them survives, which an absolute value would not allow, and the zero components
    // leave x and y as they were.
    NqHostGadDragVector(size, &step, 1);
    NqHostGadDragVector(size, &step, 1);
    EXPECT_EQ(undo_depth(), 1); // the whole drag is one bracket
    NqHostGadRelease(size);
    EXPECT_EQ(undo_depth(), 0);
    EXPECT_TRUE(same(vec3d(a, 0, 3), NqVECTOR{0, 0, 5}));
    EXPECT_TRUE(same(vec3d(b, 0, 3), NqVECTOR{0, 0, 7}));
    EXPECT_TRUE(same(vec3d(b, 0, 2), NqVECTOR{0, 2, 0}));
    EXPECT_EQ(undo_steps(), steps + 1);
    // One undo must bring back both objects, since the whole drag made a single step.
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_TRUE(same(vec3d(a, 0, 3), NqVECTOR{0, 0, 3}));
    EXPECT_TRUE(same(vec3d(b, 0, 3), NqVECTOR{0, 0, 5}));
    // The undo announces the restored particles; the bar shows them again.
    EXPECT_EQ(NqSelGadRefresh(selgad, NqPA3DA_Particles), 1);
    NqVECTOR shown = {};
    NqGetAttrs(size, NqVCGA_Vector, &shown, NqTAG_END);
    EXPECT_TRUE(same(shown, NqVECTOR{1, 2, 3}));
    EXPECT_EQ(geti(size, NqVCGA_ConflictZ), 1);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0); // written straight, not recorded
}

TEST_F(ParticleAxisBarTest, ASizeOfZeroKeepsATinyAxisAndAShortAxisStaysAsItIs)
{
    NqOBJ *o = add_prim(NqCLID_PARTICLE3D);
    // The axes have lengths 2, 1e-16 and 3. The second is too short to be rescaled sensibly and
    // must come through untouched.
    const NqVECTOR v[4] = {{0, 0, 0}, {2, 0, 0}, {0, 1e-16, 0}, {0, 0, 3}};
    NqSetAttrs(o, NqPAA_Count, NqIntToWord(1), NqPA3DA_Particles, v, NqTAG_END);
    NqOBJ *size = data3d(shown_bar())->gad_size;
    const NqVECTOR zero = {0, 0, 0};
    NqHostGadPress(size);
    NqHostGadDragVector(size, &zero, 0);
    NqHostGadRelease(size);
    // An axis scaled to exactly zero would lose its direction for good. Instead the lengths end at
    // 1e-9 times their start, 2 to 2e-9 and 3 to 3e-9. The tolerance is 1e-15 because same() could
    // not tell such values apart reliably.
    EXPECT_NEAR(vec3d(o, 0, 1).r, 2e-9, 1e-15);
    EXPECT_EQ(vec3d(o, 0, 2).s, 1e-16);
    EXPECT_NEAR(vec3d(o, 0, 3).t, 3e-9, 1e-15);
}

// The selection goes mid-drag of the Size or Length field, and the bar with it: the drag's
// undo bracket is closed.
TEST_F(ParticleAxisBarTest, ABarGoingMidDragClosesTheUndoBracket)
{
    for (bool three_d : {true, false}) {
        SCOPED_TRACE(three_d ? "Size" : "Length");
        new_scene();
        if (three_d)
            particles3d({{1, 2, 3}});
        else
            particles2d({2}, 2);
        NqOBJ *bar = shown_bar();
        NqOBJ *field = three_d ? data3d(bar)->gad_size : data2d(bar)->gad_len;
        const NqVECTOR step = {1, 0, 0};
        // Press and drag are asserted because the closing check would pass trivially if no bracket
        // had ever been opened.
        ASSERT_TRUE(NqHostGadPress(field));
        ASSERT_TRUE(three_d ? NqHostGadDragVector(field, &step, 1) : NqHostGadDragFloat(field, 1, 1));
        EXPECT_EQ(undo_depth(), 1);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        // With nothing selected no bar is shown. `bar` and `field` must not be used from here on;
        // the depth is read from the layer, which outlives them.
        EXPECT_EQ(NqSelGadShow(selgad), 0);
        EXPECT_EQ(undo_depth(), 0);
    }
}

TEST_F(ParticleAxisBarTest, TheLengthFieldShowsTheStoredLengthAndFlagsADifferentParticle)
{
    // The conflict is measured against the stored length, not between particles. In the last row
    // both axes are 3 and agree with each other, yet the stored 2 is shown and flagged.
    struct Case {
        std::vector<double> lengths;
        double stored, shown;
        NqINT conflict;
    } cases[] = {
        {{2, 2}, 2, 2, 0},
        {{2, 3}, 2, 2, 1},
        {{3, 3}, 2, 2, 1},
    };
    for (const Case &c : cases) {
        new_scene();
        particles2d(c.lengths, c.stored);
        NqOBJ *len = data2d(shown_bar())->gad_len;
        EXPECT_DOUBLE_EQ(getf(len, NqFLGA_Float), c.shown);
        EXPECT_EQ(geti(len, NqGA_Conflict), c.conflict);
    }
}

TEST_F(ParticleAxisBarTest, ATypedLengthReachesEveryParticleThroughTheRecorder)
{
    // The lengths differ within one object and between the two, so setting only the first particle
    // or only the first object would be caught.
    NqOBJ *a = particles2d({2, 3}, 2), *b = particles2d({5}, 5);
    NqOBJ *len = data2d(shown_bar())->gad_len;
    const NqINT steps = undo_steps();
    NqHostGadPress(len);
    // An absolute 4, so all three particles end at the same length whatever they had before.
    NqHostGadDragFloat(len, 4, 0);
    NqHostGadRelease(len);
    for (double got : {axis2d(a, 0), axis2d(a, 1), axis2d(b, 0)}) EXPECT_DOUBLE_EQ(got, 4);
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    // The undo gives each particle its own former length, 3 and 5, rather than the one stored
    // length of its object.
    EXPECT_DOUBLE_EQ(axis2d(a, 1), 3);
    EXPECT_DOUBLE_EQ(axis2d(b, 0), 5);
}

} // namespace
