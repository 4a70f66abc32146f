// The explosion gadgets over two selected constructors with different values, as the page of the
// properties window and as the selection tool bar: a click writes nothing, a relative drag moves
// each constructor from its own value in one undo step (also when the gadget closes mid-drag), an
// undo refreshes the open page, a scroll writes nothing; the interactor's control-bar gadget
// records doubles typed FLOAT; and the tools and the entry.
#include <dlfcn.h>

#include <string>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqtool.h"
#include "nqwin/nqosgadget.h"
#include "plugins/objects/simul/nqexplgad.h"
#include "selgad/s3cgad.h"
#include "support/selgad_fixture.h"

namespace {

// The position of each name is the index handed to panel_widget, from W_TYPE = 0 to W_VELOCITY =
// 8. An entry put in the middle shifts the later ones, and the tests would then fetch other
// fields.
enum { W_TYPE, W_RANDOMNESS, W_PARTCOUNT, W_GENERATIONS, W_MAXCOUNT, W_IMPACT, W_LIFETIME, W_EXPLODETIME, W_VELOCITY };

enum class Family { PAGE, BAR };
const Family families[] = {Family::PAGE, Family::BAR};
const char *name_of(Family f) { return f == Family::PAGE ? "page" : "bar"; }

class ExplGad : public stest::SelGadTest {
  protected:
    // Set only while a page is open. A failed ASSERT leaves a test before its close(), so TearDown
    // deletes what is still here, and close() sets it back to null to prevent a second delete.
    NqOBJ *propwin = nullptr;
    NqOBJ *(*panel_widget)(NqOBJ *, int) = nullptr;
    void SetUp() override
    {
        SelGadTest::SetUp();
        const std::string file = std::string(nqtest::plugin_dir()) + "/nqsimul" + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
        // RTLD_NOLOAD gives a handle only if the library is already in the process, so the symbol
        // comes from the copy that NqOpenHook loaded and not from a fresh one with its own state.
        void *module = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr);
        panel_widget = (NqOBJ * (*)(NqOBJ *, int)) dlsym(module, "NqExplPanelWidget");
        // Drops just the reference that the dlopen above added. The host's load keeps the library
        // mapped, so panel_widget stays callable.
        dlclose(module);
        ASSERT_NE(panel_widget, nullptr);
    }
    void TearDown() override
    {
        if (propwin) NqObjectDelete(propwin);
        SelGadTest::TearDown();
    }
    // Inserts and selects the new constructor, and nothing here deselects the earlier ones: two
    // calls give a selection of two.
    NqOBJ *expl(double velocity)
    {
        // Float attributes are passed by address, so the value needs a variable of type NqFLOAT;
        // integer attributes go by value through nqw.
        NqFLOAT v = velocity;
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_EXPL, NqEXPLA_Velocity, &v, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }
    // Gives back two objects: the result is the outer gadget, which close() takes, and *gad is the
    // panel inside it, which panel_widget takes. Callers check both for null before going on.
    NqOBJ *open(Family f, NqOBJ **gad)
    {
        NqOBJ *g = nullptr;
        if (f == Family::PAGE) {
            // A page opened while another is still open replaces it, so propwin never loses track
            // of a window that needs deleting.
            if (propwin) NqObjectDelete(propwin);
            propwin = NqHostPropWinOpen(prims, nullptr, nullptr);
            for (int i = 0; propwin && i < NqHostPropWinGadgetCount(propwin); i++)
                if (NqObjectIsOfKind(NqHostPropWinGadget(propwin, i), NqCLID_EXPLPROPGADGET))
                    g = NqHostPropWinGadget(propwin, i);
            *gad = s3cgad::panel_of_page(g);
        } else {
            g = (NqOBJ *)NqObjectCreate(NqCLID_EXPLCONTROLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                        NqPTGA_Layer, curlayer, NqTAG_END);
            // The bar is created alone, outside any window that would refresh it, so the update is
            // sent by hand before a test reads its fields.
            if (g) NqSendMsgA(g, NqRM_UPDATE, NULL);
            *gad = g ? ((s3cgad::BarData *)NqCL_IADDR(NqClassFind(NqCLID_EXPLCONTROLGADGET), g))->gad : nullptr;
        }
        return g;
    }
    // The bar is deleted directly. For a page the whole window goes and g is not used, since the
    // page gadget belongs to that window.
    void close(Family f, NqOBJ *g)
    {
        if (f == Family::BAR) NqObjectDelete(g);
        if (f == Family::PAGE && propwin) NqObjectDelete(propwin);
        if (f == Family::PAGE) propwin = nullptr;
    }
    int steps() const
    {
        // Stays -1 if the layer does not answer. The tests compare the count with an earlier one,
        // so its absolute value does not matter.
        NqINT n = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }
    static double velocity_of(NqOBJ *o) { return getf(o, NqEXPLA_Velocity); }
};

TEST_F(ExplGad, ClickWritesNothingAndARelativeDragMovesEachInOneStep)
{
    for (Family f : families) {
        SCOPED_TRACE(name_of(f));
        // Each family starts from a fresh scene; otherwise the constructors of the first pass
        // would still be selected and be moved too.
        new_scene();
        NqOBJ *a = expl(1.0), *b = expl(2.0), *gad = nullptr;
        NqOBJ *g = open(f, &gad);
        ASSERT_TRUE(g && gad);
        NqOBJ *field = panel_widget(gad, W_VELOCITY);
        ASSERT_NE(field, nullptr);
        const int before = steps();
        NqMacroRecorderClear(recorder);
        // Press and release with no drag between. A field that wrote its shown value on release
        // would make both velocities equal, which the unequal start values 1.0 and 2.0 bring to
        // light.
        NqHostGadPress(field);
        NqHostGadRelease(field);
        EXPECT_DOUBLE_EQ(velocity_of(a), 1.0);
        EXPECT_DOUBLE_EQ(velocity_of(b), 2.0);
        EXPECT_EQ(steps(), before);
        // A scroll reaches the panel as (event, attribute) only.
        NqFLOATGVAL step = {0.25, 1};
        // Sent straight to the panel, past the field. If the 0.25 were applied, a would read 1.25
        // or 0.25 instead of 1.0.
        NqSendMsgA3(gad, NqEXPLGM_VELOCITY, nqw(NqOGM_GADGETSCROLL), NULL, &step);
        EXPECT_DOUBLE_EQ(velocity_of(a), 1.0);
        EXPECT_EQ(steps(), before);

        // The last argument 1 makes the drags relative. Two of 0.5 take a from 1.0 to 2.0 and b
        // from 2.0 to 3.0, and the press and release around them make it one undo step, not two.
        NqHostGadPress(field);
        NqHostGadDragFloat(field, 0.5, 1);
        NqHostGadDragFloat(field, 0.5, 1);
        NqHostGadRelease(field);
        EXPECT_DOUBLE_EQ(velocity_of(a), 2.0);
        EXPECT_DOUBLE_EQ(velocity_of(b), 3.0);
        EXPECT_EQ(steps(), before + 1);
        // One undo must bring back both constructors, which shows that they share the step.
        ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
        EXPECT_DOUBLE_EQ(velocity_of(a), 1.0);
        EXPECT_DOUBLE_EQ(velocity_of(b), 2.0);
        if (f == Family::PAGE) {
            // The open page shows the restored values (they differ: the field marks it).
            NqINT conflict = 0;
            NqGetAttrs(field, NqGA_Conflict, &conflict, NqTAG_END);
            EXPECT_NE(conflict, 0);
        }

        // Closing mid-drag closes the step: the next edit is a step of its own.
        NqHostGadPress(field);
        NqHostGadDragFloat(field, 1.0, 1);
        // No release is sent, so closing has to end the drag itself. By then a has gone from 1.0
        // to 2.0.
        close(f, g);
        EXPECT_DOUBLE_EQ(velocity_of(a), 2.0);
        // The undo above took the count back to before, so this drag makes it before + 1 again,
        // not before + 2.
        EXPECT_EQ(steps(), before + 1);
        ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
        EXPECT_DOUBLE_EQ(velocity_of(a), 1.0);
    }
}

// The integer fields (part density, generations, maximum) are int value fields: over constructors
// that differ they mark the conflict, and a click or Enter without typing writes nothing; a typed
// number is one undo step that reaches every selected constructor.
TEST_F(ExplGad, IntegerFieldsWriteOnlyWhatIsTyped)
{
    // In each row a, b and typed all differ, so a field that writes one constructor's value to the
    // other cannot pass for one that writes nothing or writes the typed number.
    const struct {
        int widget;
        NqINT attr;
        NqINT a, b, typed;
    } fields[] = {
        {W_PARTCOUNT, NqEXPLA_PartCount, 10, 20, 7},
        {W_GENERATIONS, NqEXPLA_MaxGenerations, 2, 3, 5},
        {W_MAXCOUNT, NqEXPLA_MaxCount, 100, 200, 300},
    };
    for (Family f : families)
        for (const auto &c : fields) {
            SCOPED_TRACE(testing::Message() << name_of(f) << " widget " << c.widget);
            new_scene();
            NqOBJ *a = expl(1.0), *b = expl(1.0), *gad = nullptr;
            NqSetAttrs(a, c.attr, nqw(c.a), NqTAG_END);
            NqSetAttrs(b, c.attr, nqw(c.b), NqTAG_END);
            NqOBJ *g = open(f, &gad);
            ASSERT_TRUE(g && gad);
            NqOBJ *field = panel_widget(gad, c.widget);
            ASSERT_NE(field, nullptr);
            EXPECT_TRUE(NqObjectIsOfKind(field, NqCLID_INTGADGET));
            EXPECT_NE(geti(field, NqGA_Conflict), 0);
            const int before = steps();
            NqHostGadPress(field);
            NqHostGadRelease(field);
            NqHostGadRelease(field); // Enter without typing
            // Leaving the field is one more moment at which an untyped value could be written.
            NqHostGadLeave(field);
            EXPECT_EQ(geti(a, c.attr), c.a);
            EXPECT_EQ(geti(b, c.attr), c.b);
            EXPECT_EQ(steps(), before);
            // A typed number is absolute: with 7 typed, part counts of 10 and 20 both become 7.
            ASSERT_TRUE(NqHostGadType(field, std::to_string(c.typed).c_str()));
            NqHostGadRelease(field);
            EXPECT_EQ(geti(a, c.attr), c.typed);
            EXPECT_EQ(geti(b, c.attr), c.typed);
            EXPECT_EQ(steps(), before + 1);
            close(f, g);
        }
}

// The life and explode times are time fields: they show each selected constructor's time (a
// conflict when they differ) and a relative drag moves each from its own time in one step.
TEST_F(ExplGad, TimeFieldsMoveEachConstructorFromItsOwnTime)
{
    const struct {
        int widget;
        NqINT attr;
    } fields[] = {{W_LIFETIME, NqEXPLA_LifeTime}, {W_EXPLODETIME, NqEXPLA_ExplodeTime}};
    for (const auto &t : fields) {
        SCOPED_TRACE(t.widget);
        new_scene();
        NqOBJ *a = expl(1.0), *b = expl(1.0), *gad = nullptr;
        NqFLOAT ta = 1.0, tb = 2.0;
        NqSetAttrs(a, t.attr, &ta, NqTAG_END);
        NqSetAttrs(b, t.attr, &tb, NqTAG_END);
        NqOBJ *g = open(Family::PAGE, &gad);
        ASSERT_TRUE(g && gad);
        NqOBJ *field = panel_widget(gad, t.widget);
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(field, NqCLID_TIMEGADGET));
        // The panel's animator and unit converter reach the time field.
        int animator = 0, converter = 0;
        // Two local ints stand in as the objects, because only their addresses are compared below.
        NqSetAttrs(gad, NqEXPLGA_Animator, &animator, NqEXPLGA_UnitConverter, &converter, NqTAG_END);
        void *got_animator = nullptr, *got_converter = nullptr;
        NqGetAttrs(field, NqTIMEGA_Animator, &got_animator, NqTIMEGA_UnitConverter, &got_converter, NqTAG_END);
        EXPECT_EQ(got_animator, (void *)&animator);
        EXPECT_EQ(got_converter, (void *)&converter);
        // Must come before the drag and before the ints go out of scope, or the field would keep
        // pointers to things that are no animator or converter.
        NqSetAttrs(gad, NqEXPLGA_Animator, NULL, NqEXPLGA_UnitConverter, NULL, NqTAG_END);
        NqINT conflict = 0;
        NqGetAttrs(field, NqGA_Conflict, &conflict, NqTAG_END);
        EXPECT_NE(conflict, 0);
        const int before = steps();
        NqHostGadPress(field);
        NqHostGadDragFloat(field, 0.5, 1);
        NqHostGadRelease(field);
        // Each time moves by 0.5 from its own start: 1.0 to 1.5, and 2.0 to 2.5 below.
        EXPECT_DOUBLE_EQ(getf(a, t.attr), 1.5);
        EXPECT_DOUBLE_EQ(getf(b, t.attr), 2.5);
        EXPECT_EQ(steps(), before + 1);
        close(Family::PAGE, g);
    }
}

TEST_F(ExplGad, UndoRefreshesTheOpenPage)
{
    NqOBJ *a = expl(1.0), *b = expl(1.0), *gad = nullptr;
    ASSERT_TRUE(open(Family::PAGE, &gad) && gad);
    NqOBJ *field = panel_widget(gad, W_VELOCITY);
    NqHostGadPress(field);
    // The last argument 0 makes the drag absolute: both velocities become 4.0, where a relative
    // drag would give 5.0.
    NqHostGadDragFloat(field, 4.0, 0);
    NqHostGadRelease(field);
    EXPECT_DOUBLE_EQ(velocity_of(a), 4.0);
    EXPECT_DOUBLE_EQ(velocity_of(b), 4.0);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    // Read with no update message sent by the test, so the page must have followed the undo
    // itself. Both constructors are back at 1.0, so there is a single value to show.
    EXPECT_DOUBLE_EQ(getf(field, NqFLGA_Float), 1.0);
}

TEST_F(ExplGad, ACheckBoxClickSetsEverySelectedConstructorAsOneRecordedAction)
{
    for (Family f : families) {
        SCOPED_TRACE(name_of(f));
        new_scene();
        NqOBJ *a = expl(1.0), *b = expl(1.0), *c = expl(1.0), *gad = nullptr;
        NqOBJ *g = open(f, &gad);
        ASSERT_TRUE(g && gad);
        // Cleared after opening, so that only what the click records is looked at.
        NqMacroRecorderClear(recorder);
        NqHostGadChooseInt(panel_widget(gad, W_IMPACT), 1);
        for (NqOBJ *o : {a, b, c}) EXPECT_EQ(layer_int_of(o, NqEXPLA_ExplodeAtImpact), 1);
        std::vector<int> methods;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            if (r->method == NqMCM_EXECSNDMSG)
                methods.push_back((int)NqWordToInt(NqTagVal(r->tags, NqMCT_ExecMth, NULL)));
        }
        // One set between lock and release, though three constructors are selected: a set for each
        // object would show up here as extra entries. Records of other kinds were left out above.
        EXPECT_EQ(methods, (std::vector<int>{NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_SETONSELECTEDA, NqOLAYM_RELEASE}));
        close(f, g);
    }
}

// The control-bar gadget sets the interactor through the recorder, doubles typed FLOAT.
TEST_F(ExplGad, InteractorGadgetRecordsDoublesAsFloat)
{
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(NqCLID_EXPLIA, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    NqOBJ *strip = (NqOBJ *)NqObjectCreate(NqCLID_EXPLIAGADGET, NqWGA_Parent, win, NqIAGADA_Interactor, ia,
                                           NqIAGADA_Prims, prims, NqTAG_END);
    ASSERT_NE(strip, nullptr);
    NqOBJ *gad = ((s3cgad::ControlData *)NqCL_IADDR(NqClassFind(NqCLID_EXPLIAGADGET), strip))->gad;
    ASSERT_NE(gad, nullptr);
    for (int w : {W_LIFETIME, W_EXPLODETIME, W_RANDOMNESS}) {
        SCOPED_TRACE(w);
        NqMacroRecorderClear(recorder);
        NqOBJ *field = panel_widget(gad, w);
        NqHostGadType(field, "0.75");
        NqHostGadRelease(field);
        // Also guards the next line, where a count of 0 would give the index -1.
        ASSERT_GT(NqMacroRecorderCount(recorder), 0);
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, NqMacroRecorderCount(recorder) - 1);
        // The default of -1 makes a record without a type tag fail instead of passing as some
        // valid type.
        EXPECT_EQ(NqWordToInt(NqTagVal(r->tags, NqMCT_ExecType, nqw(-1))), NqMCTP_FLOAT);
    }
    EXPECT_DOUBLE_EQ(getf(ia, NqEXPLIAA_LifeTime), 0.75);
    EXPECT_DOUBLE_EQ(getf(ia, NqEXPLIAA_Randomness), 0.75);
    // The strip was given the interactor at creation, so it goes first.
    NqObjectDelete(strip);
    NqObjectDelete(ia);
}

TEST_F(ExplGad, TheEntryBindsTheToolAndTheGadgets)
{
    EXPECT_NE(NqClassFind(NqCLID_EXPLTOOL), nullptr);
    EXPECT_NE(NqClassFind(NqCLID_EXPLPROPGADGET), nullptr);
    EXPECT_NE(NqClassFind(NqCLID_EXPLCONTROLGADGET), nullptr);
    EXPECT_NE(NqClassFind(NqCLID_EXPLIAGADGET), nullptr);
    NqOBJ *icon = nullptr;
    NqOBJ *tool = (NqOBJ *)NqObjectCreate(NqCLID_EXPLTOOL, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(tool, nullptr);
    NqGetAttrs(tool, NqRA_Icon, &icon, NqTAG_END);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(layer_int_of(icon, NqICONA_Width), 32);
    // The tool answers with the class id of its interactor, not with an object; starting from 0
    // makes an unanswered query fail.
    NqINT started = 0;
    NqGetAttrs(tool, NqTOOLA_Interactor, &started, NqTAG_END);
    EXPECT_EQ(started, (NqINT)NqCLID_EXPLIA);
    NqObjectDelete(tool);
}

} // namespace
