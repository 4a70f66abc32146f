// The measure tool bars, loaded with the plug-in into a host with the selection gadget and
// driven as a user would: fields clicked, dragged and typed over measures that hold different
// values, the bar closed mid-drag, undo with the bar open, and a volume measure rebuilt while
// its bar shows.
#include <math.h>

#include "nqobj/nqcube.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqgmanag.h"
#include "oops/nqplugins.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsrbar.h"
#include "plugins/objects/measure/nqmsrbounds.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/measure/nqmsrvol.h"
#include "support/selgad_fixture.h"
#include "support/nqtestdirs.h"

using namespace stest;

namespace {

// Fixture that loads nqmeasure into the test's application and reaches the bars the way the
// selection gadget does: a test adds selected objects, asks shown_bar for the bar of a class, and
// takes the widgets out of the bar's instance record. Host calls such as NqHostGadPress then drive
// those widgets, and the result is read back from the measures, the layer's undo counters and the
// macro recorder.
class MeasureBarTest : public SelGadTest {
  protected:
    // The base set-up comes first because it provides the application the classes are registered
    // in, and both class sets are registered before the library is loaded. A failed ASSERT here
    // makes GoogleTest skip the test body, so no test runs without the plug-in.
    void SetUp() override
    {
        SelGadTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")));
    }
    void TearDown() override
    {
        NqHostRunReconstructs(); // nothing stays queued for the next test
        SelGadTest::TearDown();
    }

    // A selected distance measure from the origin along x, of length `length`.
    NqOBJ *measure(NqFLOAT length)
    {
        NqOBJ *m = add_prim(NqCLID_MEASURE);
        NqVECTOR pts[2] = {{0, 0, 0}, {length, 0, 0}};
        NqSetAttrs(m, NqPRIMA_Points, pts, NqTAG_END);
        return m;
    }

    // The bar of class `clid` the selection gadget shows for the selection.
    NqOBJ *shown_bar(NqCLID clid)
    {
        // Showing first brings the gadget's bars in line with the present selection, so a test
        // that has changed the selection calls this again instead of keeping an old bar pointer.
        NqSelGadShow(selgad);
        for (int i = 0; i < NqSelGadBarCount(selgad); i++)
            if (NqCL_ID(NqSelGadBar(selgad, i)) == clid) return NqSelGadBar(selgad, i);
        ADD_FAILURE() << "no bar " << clid;
        return nullptr;
    }

    // Finds the bar's instance data through the class of the object itself, so Data must be the
    // record type of exactly that class; the cast checks nothing.
    template <typename Data>
    static Data *record(NqOBJ *bar)
    {
        return (Data *)NqCL_IADDR(NqClassFind(NqCL_ID(bar)), bar);
    }

    NqOBJ *length_field() { return record<NqMEASURETOOLDATA>(shown_bar(NqCLID_MEASURETOOLGADGET))->gad_Length; }

    static NqFLOAT length_of(NqOBJ *m)
    {
        // No measure here has a negative length, so a get that leaves the variable alone fails the
        // comparison instead of passing by chance.
        NqFLOAT v = -1;
        NqGetAttrs(m, NqMEASUREA_Length, &v, NqTAG_END);
        return v;
    }
    static NqFLOAT float_of(NqOBJ *o, NqINT tag)
    {
        // An improbable start value, for the same reason as in length_of: an attribute that is not
        // answered shows up in the failure text.
        NqFLOAT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }

    // The widgets in the bar's packer, in packing order.
    static std::vector<std::string> packed_labels(NqOBJ *bar)
    {
        NqOBJ *packer = nullptr;
        NqGetAttrs(bar, NqPTGA_Packer, &packer, NqTAG_END);
        // The call log is shared by the probes, so it is emptied first; otherwise earlier calls
        // would be taken for widgets of this packer.
        calls().clear();
        NqOBJ *target = (NqOBJ *)NqObjectCreate(CLID_PROBE, NqTAG_END);
        // The packer sends the probe one PROBE_M1 for each widget, with the widget as first
        // parameter. The log keeps these calls after the probe is deleted, and their order is the
        // packing order.
        NqSendMsgA3(packer, NqGMM_ENUMGADGETS, target, W(PROBE_M1), NULL);
        NqObjectDelete(target);
        std::vector<std::string> out;
        for (const Call &c : calls_of(PROBE_M1)) {
            char *text = nullptr;
            NqGetAttrs((NqOBJ *)c.p1, NqGA_Text, &text, NqTAG_END);
            out.push_back(text ? text : "");
        }
        return out;
    }
};

// Each bar is created directly, not through the selection gadget, with the three generic switches
// explicitly requested. The base record must still hold null for those widgets, and the packer
// must hold the listed labels and nothing more.
TEST_F(MeasureBarTest, EachBarShowsOnlyItsOwnFieldsWhateverItsCreatorAsks)
{
    const struct {
        NqCLID bar;
        std::vector<std::string> labels;
    } cases[] = {
        {NqCLID_MEASURETOOLGADGET, {"Length"}},
        {NqCLID_ANGLEMEASURETOOLGADGET, {"Angle"}},
        {NqCLID_POSMARKTOOLGADGET, {"Position", "Style"}},
        {NqCLID_VOLUMEMEASURETOOLGADGET, {"Volume", "Area", "Accuracy", "Measure Volume", "Measure Area", "Fused"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bar);
        NqOBJ *bar =
            (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqPTGA_ShowResetHandles, W(1),
                                    NqPTGA_ShowRTInvisible, W(1), NqPTGA_ShowWfInvisible, W(1), NqTAG_END);
        ASSERT_NE(bar, nullptr);
        NqPRIMTOOLDATA *base = bar_data(bar);
        EXPECT_EQ(base->gad_resethandles, nullptr);
        EXPECT_EQ(base->gad_rtinvisible, nullptr);
        EXPECT_EQ(base->gad_wfinvisible, nullptr);
        EXPECT_EQ(base->sepcount, 0);
        EXPECT_EQ(packed_labels(bar), c.labels);
        // The bar has no label: a text is dropped, not passed on.
        EXPECT_EQ(NqSetAttrs(bar, NqGA_Text, "Bar", NqTAG_END), 0);
        NqOBJ *got = nullptr;
        NqGetAttrs(bar, NqPTGA_PrimLayer, &got, NqTAG_END);
        EXPECT_EQ(got, prims);
        NqObjectDelete(bar);
    }
}

// Walks the whole registration table and collects the bars bound to each measure class in table
// order. Comparing the complete list catches a missing binding, a doubled one and a wrong order
// alike.
TEST_F(MeasureBarTest, EveryMeasureClassIsBoundToTheGenericBarThenToItsOwn)
{
    const std::pair<NqCLID, NqCLID> own[] = {{NqCLID_MEASURE, NqCLID_MEASURETOOLGADGET},
                                             {NqCLID_ANGLEMEASURE, NqCLID_ANGLEMEASURETOOLGADGET},
                                             {NqCLID_POSITIONMARK, NqCLID_POSMARKTOOLGADGET},
                                             {NqCLID_VOLUMEMEASURE, NqCLID_VOLUMEMEASURETOOLGADGET}};
    for (const auto &o : own) {
        std::vector<NqCLID> bars;
        for (int i = 0; i < NqSelGadRegisteredCount(); i++) {
            NqCLID objclid = 0, bar = NqSelGadRegisteredBar(i, &objclid);
            if (objclid == o.first) bars.push_back(bar);
        }
        EXPECT_EQ(bars, (std::vector<NqCLID>{NqCLID_PRIMTOOLGADGET, o.second})) << o.first;
    }
}

TEST_F(MeasureBarTest, TheLengthFieldWritesEveryMeasureFromItsOwnValueAndADragIsOneStep)
{
    NqOBJ *a = measure(1), *b = measure(3);
    NqOBJ *field = length_field();
    ASSERT_NE(field, nullptr);
    // With lengths 1 and 3 selected the field shows the 1 of the first measure and raises its
    // conflict flag, since one number cannot stand for both.
    EXPECT_DOUBLE_EQ(float_of(field, NqFLGA_Float), 1);
    EXPECT_EQ(layer_int_of(field, NqGA_Conflict), 1);

    // A click (press and release, no move) changes neither measure and writes nothing.
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    NqHostGadPress(field);
    NqHostGadRelease(field);
    EXPECT_NEAR(length_of(a), 1, 1e-9);
    EXPECT_NEAR(length_of(b), 3, 1e-9);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);

    // A relative drag of +0.5 twice: each measure moves by 1 from its own value; the release
    // closes the drag's one undo step, which one undo takes back whole.
    NqHostGadPress(field);
    // The TRUE marks the value as relative. Two moves of 0.5 take a from 1 to 2 and b from 3 to 4;
    // writing the shown value to both would give 2 and 2.
    NqHostGadDragFloat(field, 0.5, TRUE);
    NqHostGadDragFloat(field, 0.5, TRUE);
    NqHostGadRelease(field);
    EXPECT_NEAR(length_of(a), 2, 1e-9);
    EXPECT_NEAR(length_of(b), 4, 1e-9);
    // Depth 0 shows that the release closed the bracket the drag had opened; the step count alone
    // would not tell an open bracket from a closed one.
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0); // written straight, not recorded
    // If each move had been a step of its own, this single undo would leave 1.5 and 3.5 instead of
    // the lengths from before the press.
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_NEAR(length_of(a), 1, 1e-9);
    EXPECT_NEAR(length_of(b), 3, 1e-9);

    // The open bar shows the restored values once the change reaches it.
    EXPECT_GE(NqSelGadRefresh(selgad, NqMEASUREA_Length), 1);
    EXPECT_NEAR(float_of(field, NqFLGA_Float), 1, 1e-9);
    EXPECT_EQ(layer_int_of(field, NqGA_Conflict), 1);

    // A typed value (a release without a press) is every measure's.
    NqHostGadDragFloat(field, 2.5, FALSE);
    NqHostGadRelease(field);
    EXPECT_NEAR(length_of(a), 2.5, 1e-9);
    EXPECT_NEAR(length_of(b), 2.5, 1e-9);
}

TEST_F(MeasureBarTest, ClosingTheBarMidDragLeavesNothingOpen)
{
    NqOBJ *a = measure(1), *b = measure(3);
    NqOBJ *field = length_field();
    NqHostGadPress(field);
    // The drag has already written 1 + 1 = 2 and 3 + 1 = 4, and no release follows. Removing the
    // bar is therefore what has to close the undo bracket.
    NqHostGadDragFloat(field, 1, TRUE);
    NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, a);
    NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, b);
    EXPECT_EQ(NqSelGadShow(selgad), 0); // the bars go with the selection
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
    // Closing the bar ends the drag without taking it back: the values written so far stay.
    EXPECT_NEAR(length_of(a), 2, 1e-9);
    EXPECT_NEAR(length_of(b), 4, 1e-9);
}

TEST_F(MeasureBarTest, ChoicesAndSwitchesWriteEverySelectedMeasure)
{
    NqOBJ *m1 = add_prim(NqCLID_POSITIONMARK), *m2 = add_prim(NqCLID_POSITIONMARK);
    // The two marks start with different styles, so a choice that reached only one of them would
    // be seen.
    NqSetAttrs(m1, NqPOSMA_Style, W(NqPOSMSTYLE_NONE), NqTAG_END);
    NqSetAttrs(m2, NqPOSMA_Style, W(NqPOSMSTYLE_DOT), NqTAG_END);
    NqPOSMARKTOOLDATA *pos = record<NqPOSMARKTOOLDATA>(shown_bar(NqCLID_POSMARKTOOLGADGET));
    NqHostGadPress(pos->gad_style); // a press only reports what is shown
    // Reading m2 is what matters: the field has one style to show for two marks, and writing it on
    // a press would overwrite the mark that differs.
    EXPECT_EQ(layer_int_of(m2, NqPOSMA_Style), NqPOSMSTYLE_DOT);
    NqHostGadChooseInt(pos->gad_style, NqPOSMSTYLE_LINE); // "Arrow head and label"
    for (NqOBJ *m : {m1, m2}) EXPECT_EQ(layer_int_of(m, NqPOSMA_Style), NqPOSMSTYLE_LINE);
    NqVECTOR step = {0.5, 0, 0};
    // The same vector serves twice, first as the position of m2 and then as the relative drag. So
    // m1 goes from 0 to 0.5 and m2 from 0.5 to 1, each from its own place.
    NqSetAttrs(m2, NqPOSMA_Position, &step, NqTAG_END);
    NqHostGadDragVector(pos->gad_Position, &step, TRUE);
    // Starting at -1 keeps an unanswered get from looking like a valid position.
    NqVECTOR p1 = {-1, -1, -1}, p2 = p1;
    NqGetAttrs(m1, NqPOSMA_Position, &p1, NqTAG_END);
    NqGetAttrs(m2, NqPOSMA_Position, &p2, NqTAG_END);
    EXPECT_NEAR(p1.r, 0.5, 1e-9);
    EXPECT_NEAR(p2.r, 1, 1e-9);

    // The marks leave the selection before the volume measures are added, so the next bar is shown
    // for volume measures alone.
    for (NqOBJ *m : {m1, m2}) NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, m);
    NqOBJ *v1 = add_prim(NqCLID_VOLUMEMEASURE), *v2 = add_prim(NqCLID_VOLUMEMEASURE);
    NqVOLMEASURETOOLDATA *vol = record<NqVOLMEASURETOOLDATA>(shown_bar(NqCLID_VOLUMEMEASURETOOLGADGET));
    const struct {
        NqOBJ *widget;
        NqINT attribute;
    } switches[] = {{vol->MeasureVolume, NqVOLMEASA_MeasureVolume},
                    {vol->MeasureArea, NqVOLMEASA_MeasureArea},
                    {vol->Fused, NqVOLMEASA_Fused}};
    // Each switch is turned on and then off. Whatever its default, at least one of the two choices
    // has to change the attribute, so a switch that writes nothing cannot pass.
    for (const auto &s : switches)
        for (NqINT on : {1, 0}) {
            NqHostGadChooseInt(s.widget, on);
            for (NqOBJ *v : {v1, v2}) EXPECT_EQ(layer_int_of(v, s.attribute) != 0, on != 0) << s.attribute;
        }
    NqHostGadChooseInt(vol->gad_Resol, 7);
    for (NqOBJ *v : {v1, v2}) EXPECT_EQ(layer_int_of(v, NqVOLMEASA_Resolution), 7);
    // The bound is applied where the value is stored, which is why it is checked on the measures
    // and not on the field.
    NqHostGadChooseInt(vol->gad_Resol, 100000); // typed past the bound: each measure takes the bound
    for (NqOBJ *v : {v1, v2}) EXPECT_EQ(layer_int_of(v, NqVOLMEASA_Resolution), NqVOLMEAS_MAX_RESOLUTION);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
}

TEST_F(MeasureBarTest, TheVolumeBarGreysAMeasurementTheSelectionHasOffAndFollowsARebuild)
{
    NqOBJ *v1 = add_prim(NqCLID_VOLUMEMEASURE), *v2 = add_prim(NqCLID_VOLUMEMEASURE);
    // Both measures agree on every switch, which gives the bar a clear state to begin with: volume
    // measured, area not.
    for (NqOBJ *v : {v1, v2})
        NqSetAttrs(v, NqVOLMEASA_MeasureVolume, W(1), NqVOLMEASA_MeasureArea, W(0), NqVOLMEASA_Fused, W(0), NqTAG_END);
    // The rebuilds queued so far are run before the bar is shown, so the later run handles only
    // what the test asks for.
    NqHostRunReconstructs();
    NqVOLMEASURETOOLDATA *vol = record<NqVOLMEASURETOOLDATA>(shown_bar(NqCLID_VOLUMEMEASURETOOLGADGET));
    EXPECT_EQ(layer_int_of(vol->gad_Area, NqGA_Disabled), 1);
    EXPECT_EQ(layer_int_of(vol->gad_Volume, NqGA_Disabled), 0);
    // Over a mixed selection the area field keeps its state.
    NqSetAttrs(v1, NqVOLMEASA_MeasureArea, W(1), NqTAG_END);
    NqSelGadRefresh(selgad, NqVOLMEASA_MeasureArea);
    EXPECT_EQ(layer_int_of(vol->gad_Area, NqGA_Disabled), 1);
    NqSetAttrs(v2, NqVOLMEASA_MeasureArea, W(1), NqTAG_END);
    NqSelGadRefresh(selgad, NqVOLMEASA_MeasureArea);
    EXPECT_EQ(layer_int_of(vol->gad_Area, NqGA_Disabled), 0);

    // A rebuild announces itself with its own tag; the bar refreshes on it and shows the result.
    NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, v2);
    vol = record<NqVOLMEASURETOOLDATA>(shown_bar(NqCLID_VOLUMEMEASURETOOLGADGET));
    EXPECT_DOUBLE_EQ(float_of(vol->gad_Volume, NqFLGA_Float), 0);
    // Three unit edges from the origin span a cube of volume 1. The check below asks only for more
    // than 0.5, enough to prove that the rebuild gave a result without testing its accuracy.
    NqVECTOR at = {0, 0, 0}, e1 = {1, 0, 0}, e2 = {0, 1, 0}, e3 = {0, 0, 1};
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &at, NqCUBEA_P1, &e1, NqCUBEA_P2, &e2, NqCUBEA_P3,
                                          &e3, NqTAG_END);
    // The cube becomes a child of v1 and is not deleted by the test.
    NqSendMsgA3(v1, NqLEVM_ADDTAIL, nullptr, nullptr, cube);
    // This only asks for the rebuild; the result is there after NqHostRunReconstructs has worked
    // through the queue.
    NqSendMsgA3(v1, NqTTM_RECONSTRUCT, nullptr, nullptr, W(1));
    NqHostRunReconstructs();
    ASSERT_GT(float_of(v1, NqVOLMEASA_Volume), 0.5);
    EXPECT_EQ(NqSelGadRefresh(selgad, NqTTM_EXECUTE), 1);
    // The field is compared with what the measure itself reports, not with 1, so the test does not
    // depend on the resolution used.
    EXPECT_NEAR(float_of(vol->gad_Volume, NqFLGA_Float), float_of(v1, NqVOLMEASA_Volume), 1e-9);
}

TEST_F(MeasureBarTest, ANewParentMovesEveryField)
{
    NqOBJ *other = window(240, 40);
    const struct {
        NqCLID bar;
        // Offsets let one loop visit widgets of two different record types; each offset must name
        // an NqOBJ pointer, because it is read as one below.
        std::vector<size_t> fields; // offsets in the record
    } cases[] = {
        {NqCLID_POSMARKTOOLGADGET, {offsetof(NqPOSMARKTOOLDATA, gad_Position), offsetof(NqPOSMARKTOOLDATA, gad_style)}},
        {NqCLID_VOLUMEMEASURETOOLGADGET,
         {offsetof(NqVOLMEASURETOOLDATA, gad_Volume), offsetof(NqVOLMEASURETOOLDATA, gad_Area),
          offsetof(NqVOLMEASURETOOLDATA, gad_Resol), offsetof(NqVOLMEASURETOOLDATA, MeasureArea),
          offsetof(NqVOLMEASURETOOLDATA, MeasureVolume), offsetof(NqVOLMEASURETOOLDATA, Fused)}},
    };
    for (const auto &c : cases) {
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        // Only the bar is given the new parent. The widgets have to follow through the bar's own
        // handling, and each one is asked separately so that a forgotten field is named by its
        // offset.
        NqSetAttrs(bar, NqWGA_Parent, other, NqTAG_END);
        void *rec = NqCL_IADDR(NqClassFind(c.bar), bar);
        for (size_t offset : c.fields) {
            NqOBJ *parent = nullptr;
            NqGetAttrs(*(NqOBJ **)((char *)rec + offset), NqWGA_Parent, &parent, NqTAG_END);
            EXPECT_EQ(parent, other) << c.bar << " " << offset;
        }
        NqObjectDelete(bar);
    }
    // The second window goes last, after the bars that were moved into it.
    NqObjectDelete(other);
}

TEST_F(MeasureBarTest, ABarWhoseFieldCannotBeMadeLeavesNothing)
{
    // Each pair is a bar and the widget class whose creation is refused. Different widget classes
    // make the construction fail at different places, so widgets that were already made have to be
    // freed again.
    const std::pair<NqCLID, NqCLID> cases[] = {{NqCLID_MEASURETOOLGADGET, NqCLID_FLOATGADGET},
                                               {NqCLID_POSMARKTOOLGADGET, NqCLID_CYCLE},
                                               {NqCLID_VOLUMEMEASURETOOLGADGET, NqCLID_INTEGER},
                                               {NqCLID_VOLUMEMEASURETOOLGADGET, NqCLID_CHECKBOX}};
    // Counts the live objects of every widget class the bars use, and of the packer, so that a
    // leftover of any of them changes the vector.
    auto made = [] {
        return live_counts(
            {NqCLID_FLOATGADGET, NqCLID_VECTORGADGET, NqCLID_CYCLE, NqCLID_INTEGER, NqCLID_CHECKBOX, NqCLID_PACKER});
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        const std::vector<int> before = made();
        {
            // The refusal lasts for this block only; the counts are compared after it has ended.
            RefusedClass refusal(c.second);
            EXPECT_EQ(NqObjectCreate(c.first, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END), nullptr);
        }
        EXPECT_EQ(made(), before);
        EXPECT_EQ(instances(c.first), 0);
    }
}

} // namespace

// A drag of a position mark's Position (a field that opens no bracket of its own) is one undo
// step of the layer: its undo takes back the drag of every mark, and the edit before it stays.
TEST_F(MeasureBarTest, APositionDragIsOneUndoStepAfterTheEditBeforeIt)
{
    NqOBJ *m1 = add_prim(NqCLID_POSITIONMARK), *m2 = add_prim(NqCLID_POSITIONMARK);
    const NqVECTOR at = {0.5, 0, 0};
    // The marks start at 0 and 0.5, so the undo has to restore each mark's own position and not
    // one common value.
    NqSetAttrs(m2, NqPOSMA_Position, &at, NqTAG_END);
    NqPOSMARKTOOLDATA *pos = record<NqPOSMARKTOOLDATA>(shown_bar(NqCLID_POSMARKTOOLGADGET));
    NqHostGadChooseInt(pos->gad_style, NqPOSMSTYLE_LINE); // the edit before
    // Counted after the style choice, so that the difference below belongs to the drag alone.
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    const NqVECTOR step = {1, 0, 0};
    NqHostGadPress(pos->gad_Position);
    NqHostGadDragVector(pos->gad_Position, &step, TRUE);
    // After two moves the marks stand at 2 and 2.5. One undo must return them to 0 and 0.5; had
    // each move been its own step, they would stop at 1 and 1.5.
    NqHostGadDragVector(pos->gad_Position, &step, TRUE);
    NqHostGadRelease(pos->gad_Position);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1) << "one drag, one undo step";
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    NqVECTOR p1 = {-1, -1, -1}, p2 = p1;
    NqGetAttrs(m1, NqPOSMA_Position, &p1, NqTAG_END);
    NqGetAttrs(m2, NqPOSMA_Position, &p2, NqTAG_END);
    EXPECT_NEAR(p1.r, 0, 1e-9);
    EXPECT_NEAR(p2.r, 0.5, 1e-9);
    // The style was chosen just before the drag, so a drag merged into that edit's step would lose
    // the style in the same undo.
    for (NqOBJ *m : {m1, m2}) EXPECT_EQ(layer_int_of(m, NqPOSMA_Style), NqPOSMSTYLE_LINE) << "the edit before stays";
}
