// The function editor's kind panels on a model owner: the kind selector and the defaults of a
// new function, each panel's write-back (one notice per edit, none for a press or an unchanged
// value), the operands edited in their selectors, the script kind, and sequence editing with
// one, two and no segments.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chrono/chfunction.h"
#include "chrono/chstream.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqmx.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHRcurveIO.h"
#include "plugins/objects/movira/CHfunctionNqD.h"
#include "plugins/objects/movira/CHRfunctionIO.h"
#include "plugins/objects/movira/CHRfunedit.h"
#include "function_windows_fixture.h"

namespace {

using namespace chrono;

// Fixture for one function held by a model owner and edited through an editor gadget. editor_on
// builds the pair, function() reads what the owner holds now, and `notices` counts what the owner
// reported. A test edits through widgets found by label or tool tip, then compares those three.
// TearDown deletes the gadgets and owners, so tests keep bare pointers.
class FunctionPanelsTest : public FunctionWindowsTest {
  protected:
    // Both lists only grow during a test and TearDown empties the heap of them. The last owner is
    // the one function() reads, so a test that opens a second editor can no longer reach the first
    // function through the helpers.
    std::vector<NqOBJ *> editors, owners;
    // One list shared by the owners of a test. listen_to gets its address, so it has to outlive
    // the owners, which TearDown deletes while the fixture still exists.
    std::vector<NqINT> notices;

    void SetUp() override
    {
        // The base set-up comes first, then the two gadget classes are registered with `app`. A
        // failed ASSERT here leaves SetUp, and GoogleTest then skips the test body but still runs
        // TearDown.
        FunctionWindowsTest::SetUp();
        ASSERT_TRUE(ChrRegisterFunctionsGadgetClass(app));
        ASSERT_TRUE(ChrRegisterCurveIOClass(app));
    }
    void TearDown() override
    {
        // Editors go before owners because an editor has its owner as NqWGA_Model. The idle()
        // between the two loops runs while the owners still exist, and the base tear-down comes
        // last.
        for (NqOBJ *e : editors) NqObjectDelete(e);
        idle();
        for (NqOBJ *o : owners) NqObjectDelete(o);
        FunctionWindowsTest::TearDown();
    }
    // An editor on a model owner holding a copy of `f`; `notices` lists the owner's changes.
    NqOBJ *editor_on(ChFunction *f)
    {
        // The owner is recorded before the editor is made, so it is deleted by TearDown even when
        // the creation fails and NULL is returned.
        NqOBJ *m = holder(f);
        owners.push_back(m);
        listen_to(m, &notices);
        NqOBJ *e = (NqOBJ *)NqObjectCreate(CHRCLID_FUNCEDIT, NqWGA_Model, m, CHRFUNEDITA_FunctionTag,
                                           NqIntToWord(FUNCTION_TAG), NqTAG_END);
        // A failed creation is passed on as NULL and is not added to `editors`, so TearDown has
        // nothing to delete for it.
        if (e) {
            NqSendMsgA3(e, NqRM_REF, NULL, NULL, NULL);
            editors.push_back(e);
        }
        // Drops anything reported while the editor was being set up. Counts in a test therefore
        // start at zero after this call, also when an earlier editor of the same test had produced
        // notices.
        notices.clear();
        return e;
    }
    // Asks the owner anew at each call. Choosing another kind puts a different object in the
    // owner, so a pointer obtained before such an edit must not be dereferenced after it.
    ChFunction *function() const { return held(owners.back()); }
    // The cast doubles as a check of the kind: the result is null when the owner holds another
    // kind of function, which is why tests assert on it before reading parameters.
    template <class T>
    T *function_as() const
    {
        return dynamic_cast<T *>(function());
    }
    // The widget below `w` whose tool tip is `tip`.
    static NqOBJ *by_tip(NqOBJ *w, const std::string &tip)
    {
        // The children are read straight from the widget's instance record, as a linked list whose
        // closing node has no successor. The loop stops at that node because it is not a child.
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            char *t = nullptr;
            NqGetAttrs(child, NqGA_ToolTip, &t, NqTAG_END);
            // Depth first: a child is tested before its own descendants, and the first match ends
            // the search. `w` itself is not tested, and a widget without a tool tip is skipped but
            // still searched below.
            if (t && tip == t) return child;
            if (NqOBJ *inner = by_tip(child, tip)) return inner;
        }
        return nullptr;
    }
    // The lookup starts at the editor passed in, so the same helper serves the main editor and the
    // editor opened by an operand's selector.
    static NqOBJ *kind_selector(NqOBJ *e) { return by_tip(e, "Select the wished function"); }
    static int active(NqOBJ *g)
    {
        // Stays -1 when the gadget does not answer the attribute, so a failed read cannot pass for
        // position 0.
        NqINT a = -1;
        NqGetAttrs(g, NqMXGA_Active, &a, NqTAG_END);
        return a;
    }
    static std::string text_of(NqOBJ *g)
    {
        const char *t = nullptr;
        NqGetAttrs(g, NqGTA_Text, &t, NqTAG_END);
        // A null text is turned into an empty string, since building a std::string from a null
        // pointer is undefined.
        return t ? t : "";
    }
    static ChFunction *selector_function(NqOBJ *selector)
    {
        // Returns the selector's own pointer, not a copy. Tests compare this address with the
        // owner's function to show that the two are separate objects.
        ChFunction *f = nullptr;
        NqGetAttrs(selector, CHGFUNCTA_Function, &f, NqTAG_END);
        return f;
    }
    size_t notices_of_function() const
    {
        size_t n = 0;
        // The comparison adds 1 or 0. Changes of other attributes may be in the list as well and
        // are left out of the count.
        for (NqINT t : notices) n += t == FUNCTION_TAG;
        return n;
    }
};

// Position 2 of the kind cycle is the sine. W follows from the frequency as 2 * pi * f: 1 gives
// 6.283185307179586 and 2 gives 12.566370614359172. The comparisons are exact, so another order of
// the multiplication that rounds differently would show up here.
TEST_F(FunctionPanelsTest, SineChosenOnAConstantShowsItsDefaultsAndItsFrequencyGivesThePulsation)
{
    ChFunction_Const c(0.3);
    NqOBJ *e = editor_on(&c);
    ASSERT_NE(e, nullptr);
    // Reads the constant's panel before the change, which shows that the editor was built on the
    // owner's value and not on a default.
    EXPECT_DOUBLE_EQ(value(e, "C"), 0.3);
    NqHostGadChooseInt(kind_selector(e), 2);
    ASSERT_NE(function_as<ChFunction_Sine>(), nullptr);
    EXPECT_EQ(notices_of_function(), 1u);
    EXPECT_EQ(value(e, "frequency"), 1.0);
    EXPECT_EQ(value(e, "phase"), 0.0);
    EXPECT_EQ(value(e, "W"), 6.283185307179586);
    EXPECT_EQ(value(e, "amp"), 1.0);
    // The same kind again, a press, and a typed value that is the one held change nothing.
    ChFunction *before = function();
    NqHostGadChooseInt(kind_selector(e), 2);
    NqHostGadPress(gadget(e, "amp"));
    NqHostGadLeave(gadget(e, "amp"));
    // The held amplitude is already 1, so typing "1" is an edit without a change and must not add
    // a notice.
    type(e, "amp", "1");
    // Same address means that choosing the kind already held keeps the object. A replacement would
    // have lost any parameters the user had set.
    EXPECT_EQ(function(), before);
    EXPECT_EQ(notices_of_function(), 1u);
    type(e, "frequency", "2");
    // The function stores the pulsation, so the typed frequency is checked through Get_w, and then
    // the W field is checked to have followed it.
    EXPECT_EQ(function_as<ChFunction_Sine>()->Get_w(), 12.566370614359172);
    EXPECT_EQ(value(e, "W"), 12.566370614359172);
    EXPECT_EQ(notices_of_function(), 2u);
}

// Starts each row from a constant of 7, a value that no row expects, so a choice that left the old
// function in place would fail on the value as well as on the type code.
TEST_F(FunctionPanelsTest, EachKindChosenGetsTheValuesOfANewFunction)
{
    const struct {
        // `position` is the place in the kind cycle and `code` is what Get_Type returns. The two
        // are different numberings: position 7, for example, gives code 6.
        int position, code;
        double y_at_half;
    } rows[] = {
        {1, FUNCT_RAMP, 0.5},     {5, FUNCT_POLY, 0},       {6, FUNCT_SIGMA, 0.5},  {8, FUNCT_POLY345, 0.5},
        {9, FUNCT_CONSTACC, 0.5}, {11, FUNCT_OPERATION, 0}, {14, FUNCT_DERIVE, 0},  {16, FUNCT_MIRROR, 0},
        {17, FUNCT_REPEAT, 0},    {18, FUNCT_SEQUENCE, 0},  {4, FUNCT_RECORDER, 0}, {7, 6, 0.5},
    };
    for (const auto &r : rows) {
        // A new owner and editor for each row, so no row inherits parameters from the one before.
        // The older pairs stay alive until TearDown.
        ChFunction_Const c(7);
        NqOBJ *e = editor_on(&c);
        NqHostGadChooseInt(kind_selector(e), r.position);
        // An ASSERT, because the value, selector and notice checks below have no meaning when the
        // kind is wrong. The streamed position tells which row failed.
        ASSERT_EQ(function()->Get_Type(), r.code) << r.position;
        EXPECT_NEAR(function()->Get_y(0.5), r.y_at_half, 1e-12) << r.position;
        EXPECT_EQ(active(kind_selector(e)), r.position);
        EXPECT_EQ(notices_of_function(), 1u) << r.position;
    }
    ChFunction_Const c(7);
    editor_on(&c);
    // A sequence made by the kind selector starts with one constant segment of zero duration. This
    // differs from a segment added by the "add function" button, which starts with a duration of
    // 1.
    NqHostGadChooseInt(kind_selector(editors.back()), 18);
    ChFunction_Sequence *s = function_as<ChFunction_Sequence>();
    ASSERT_EQ(s->GetCount(), 1);
    EXPECT_EQ(s->GetNthDuration(0), 0.0);
    EXPECT_EQ(s->GetNthFunction(0)->Get_Type(), FUNCT_CONST);
}

// The order field accepts 6 but the polynomial stops at 5. With order 2 the coefficients 0 to 2
// stay editable and 3 to 5 are disabled.
TEST_F(FunctionPanelsTest, PolynomialOrderStopsAtFiveAndDisablesTheCoefficientsAboveIt)
{
    ChFunction_Poly p;
    NqOBJ *e = editor_on(&p);
    NqHostGadDragInt(gadget(e, "order"), 6);
    NqHostGadRelease(gadget(e, "order"));
    EXPECT_EQ(function_as<ChFunction_Poly>()->Get_order(), 5);
    // The integer passed is the value dragged to, not a step: 2 after an order of 5 gives 2.
    NqHostGadDragInt(gadget(e, "order"), 2);
    NqHostGadRelease(gadget(e, "order"));
    EXPECT_EQ(function_as<ChFunction_Poly>()->Get_order(), 2);
    for (int i = 0; i < 6; i++) {
        char text[8];
        // The labels pad the index to two characters, so index 1 is found as "C 1" with a space.
        // The field typed into below needs the same spelling.
        snprintf(text, sizeof text, "C%2d", i);
        EXPECT_EQ(disabled(e, text), i > 2) << text;
    }
    type(e, "C 1", "4");
    EXPECT_EQ(function_as<ChFunction_Poly>()->Get_coeff(1), 4.0);
    // With coefficient 1 set to 4 and the other terms at zero, y(2) = 4 * 2 = 8.
    EXPECT_EQ(function()->Get_y(2), 8.0);
}

// The start is av = 0.2, aw = 0.5 and end = 1, and the rule is av <= aw with an end not below 0.
// The edited value gives way, not its neighbour: av = 0.8 becomes 0.5, the value of aw, and aw =
// -0.2 becomes 0.2, the value of av. A duration of -1 becomes 0 and leaves both phases alone.
TEST_F(FunctionPanelsTest, ConstantAccelerationKeepsItsPhasesInOrder)
{
    const struct {
        const char *field, *text;
        double av, aw, end;
    } rows[] = {
        {"av", "0.8", 0.5, 0.5, 1},
        {"aw", "-0.2", 0.2, 0.2, 1},
        {"aw", "0.7", 0.2, 0.7, 1},
        {"duration", "-1", 0.2, 0.5, 0},
    };
    for (const auto &r : rows) {
        // Built anew for each row, so the bounds that apply are the same 0.2 and 0.5 and not the
        // result of the previous edit.
        ChFunction_ConstAcc a(1, 0.2, 0.5, 1);
        NqOBJ *e = editor_on(&a);
        type(e, r.field, r.text);
        ChFunction_ConstAcc *got = function_as<ChFunction_ConstAcc>();
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->Get_av(), r.av) << r.field << " " << r.text;
        EXPECT_EQ(got->Get_aw(), r.aw) << r.field << " " << r.text;
        EXPECT_EQ(got->Get_end(), r.end) << r.field << " " << r.text;
        // A value that had to be limited still counts as one edit: the typed number and the
        // corrected one do not produce two notices.
        EXPECT_EQ(notices_of_function(), 1u) << r.field << " " << r.text;
    }
}

// One row per field: make a function, type into the field, then compare the held parameter, the
// field's display and the notice count. To cover another field, add a row with a label that is
// found in that kind's panel.
TEST_F(FunctionPanelsTest, EachPanelsFieldWritesItsParameter)
{
    const struct {
        // Returns a heap object that the caller owns; the loop puts it in a unique_ptr.
        std::function<ChFunction *()> make;
        const char *field, *text;
        // Reads the parameter from the owner's function after the edit. The casts expect the kind
        // that `make` produced, since typing into a field must not change the kind.
        std::function<double(ChFunction *)> read;
        double expected;
    } rows[] = {
        {[] { return new ChFunction_Const(1); }, "C", "2.5",
         [](ChFunction *f) { return dynamic_cast<ChFunction_Const *>(f)->Get_yconst(); }, 2.5},
        {[] { return new ChFunction_Ramp(0, 1); }, "dy/dt", "3",
         [](ChFunction *f) { return dynamic_cast<ChFunction_Ramp *>(f)->Get_ang(); }, 3},
        {[] { return new ChFunction_Sine; }, "phase", "0.5",
         [](ChFunction *f) { return dynamic_cast<ChFunction_Sine *>(f)->Get_phase(); }, 0.5},
        {[] { return new ChFunction_Sigma; }, "end", "4",
         [](ChFunction *f) { return dynamic_cast<ChFunction_Sigma *>(f)->Get_end(); }, 4},
        {[] { return new ChFunction_Poly345(1, 1); }, "duration", "-2",
         [](ChFunction *f) { return dynamic_cast<ChFunction_Poly345 *>(f)->Get_end(); }, 0},
        {[] { return new ChFunction_Poly345(1, 1); }, "h", "3",
         [](ChFunction *f) { return dynamic_cast<ChFunction_Poly345 *>(f)->Get_h(); }, 3},
        {[] { return new ChFunction_Noise; }, "Amp.ratio", "0.25",
         [](ChFunction *f) { return dynamic_cast<ChFunction_Noise *>(f)->Get_amp_ratio(); }, 0.25},
        {[] { return new ChFunction_Mirror; }, "Mirror axis", "2",
         [](ChFunction *f) { return dynamic_cast<ChFunction_Mirror *>(f)->Get_mirror_axis(); }, 2},
        {[] { return new ChFunction_Repeat; }, "Window length", "3",
         [](ChFunction *f) { return dynamic_cast<ChFunction_Repeat *>(f)->Get_window_length(); }, 3},
        {[] { return new ChFunction_Mocap; }, "samp.freq.", "50",
         [](ChFunction *f) { return dynamic_cast<ChFunction_Mocap *>(f)->Get_samp_freq(); }, 50},
        // The integral is computed anew: C start shifts every value.
        {[] { return new ChFunction_Integrate; }, "C start", "2", [](ChFunction *f) { return f->Get_y(0.5); }, 2},
    };
    for (const auto &r : rows) {
        // The original lives until the end of the iteration and the editor works on the owner's
        // copy, so a write to the original would not be seen by `read`.
        std::unique_ptr<ChFunction> f(r.make());
        NqOBJ *e = editor_on(f.get());
        type(e, r.field, r.text);
        EXPECT_EQ(r.read(function()), r.expected) << r.field;
        // The field has to show the value that was stored, not the text typed. The Poly345
        // duration makes the difference visible: "-2" is stored as 0 and the field reads 0.
        EXPECT_EQ(value(e, r.field), r.expected) << r.field;
        EXPECT_EQ(notices_of_function(), 1u) << r.field;
    }
}

// Three separate editors in one test. Each editor_on call clears `notices` and makes its own owner
// the one that function() returns, so the counts do not add up from part to part.
TEST_F(FunctionPanelsTest, TheRecorderIntegralAndCurveButtons)
{
    ChFunction_Recorder rec;
    rec.AddPoint(0, 1);
    rec.AddPoint(1, 2);
    NqOBJ *e = editor_on(&rec);
    click(e, "Reset points");
    EXPECT_EQ(function_as<ChFunction_Recorder>()->GetPointsCount(), 0);
    EXPECT_EQ(notices_of_function(), 1u);
    // The integral of a ramp, computed again by the button.
    ChFunction_Integrate integ;
    // A ramp starting at 0 with slope 2, so the integral from 0 to 1 is 1 * 1 = 1.
    integ.Set_fa(new ChFunction_Ramp(0, 2));
    NqOBJ *ie = editor_on(&integ);
    click(ie, "Compute");
    // The integral is computed numerically, hence the tolerance of 1e-3 instead of an exact
    // comparison.
    EXPECT_NEAR(function()->Get_y(1), 1.0, 1e-3);
    EXPECT_EQ(notices_of_function(), 1u);
    // "load curve" opens the curve window on the function's own host curve.
    ChFunction_NqCurve curve;
    NqOBJ *ce = editor_on(&curve);
    click(ce, "load curve");
    std::vector<NqOBJ *> opened;
    // The curve window is looked for among the direct children of the editor, because that is
    // where the button has to attach it.
    NqWIDGET *rec_w = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), ce);
    for (NqNODE *n = rec_w->children.head; n && n->next; n = n->next)
        if (NqObjectIsOfKind((NqOBJ *)n, CHRCLID_CURVEIO)) opened.push_back((NqOBJ *)n);
    // Exactly one: neither a missing window nor a second one is accepted, and opened[0] is read
    // next.
    ASSERT_EQ(opened.size(), 1u);
    NqOBJ *model = nullptr;
    NqGetAttrs(opened[0], NqWGA_Model, &model, NqTAG_END);
    // The addresses must be equal. A window opened on a copy of the curve would edit something the
    // function never sees.
    EXPECT_EQ(model, function_as<ChFunction_NqCurve>()->Get_xcurve());
    // Opening the window is not an edit, so the owner reports nothing.
    EXPECT_EQ(notices_of_function(), 0u);
}

// A kind the selector has no entry for falls back to position 0 while the constant's field "C"
// stays absent, so the user is not offered a value that the function does not have.
TEST_F(FunctionPanelsTest, AMatlabFunctionShowsConstantWithoutAPanel)
{
    ChFunction_Matlab m;
    NqOBJ *e = editor_on(&m);
    EXPECT_EQ(active(kind_selector(e)), 0);
    EXPECT_EQ(gadget(e, "C"), nullptr);
    // Choosing "constant" makes a constant of it, whose panel is then built.
    NqHostGadChooseInt(kind_selector(e), 1);
    // The cycle stood at 0 from the beginning, so the ramp is chosen first; that makes position 0
    // a real change of position and of kind.
    NqHostGadChooseInt(kind_selector(e), 0);
    EXPECT_EQ(function()->Get_Type(), FUNCT_CONST);
    EXPECT_NE(gadget(e, "C"), nullptr);
}

// Whatever is typed is kept as the command, but a script that fails is reported as an error and
// evaluates to 0. The first row works: at x = 1 it gives 1 * 10 + 2.1 = 12.1. The last two rows
// call `load` and `readFile`, which must end as errors like the broken syntax does.
TEST_F(FunctionPanelsTest, AScriptThatDoesNotCompileIsInactiveAndReachesNoFile)
{
    ChFunction_Jscript j;
    NqOBJ *e = editor_on(&j);
    NqOBJ *state = by_tip(e, "Info about state of script. Can tell you if script is inactive because of syntax "
                             "errors or such.");
    ASSERT_NE(state, nullptr);
    const struct {
        const char *command;
        bool fails;
        double y_at_1;
    } rows[] = {
        {"x*10+2.1", false, 12.1},
        {"x*(", true, 0},
        {"load('/etc/passwd')", true, 0},
        {"readFile('/etc/passwd').length", true, 0},
    };
    for (const auto &r : rows) {
        // Cleared for each row because all rows go through the same editor, unlike the table tests
        // that open a new one.
        notices.clear();
        NqOBJ *field = gadget(e, "y=");
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(NqHostGadType(field, r.command));
        // The text is typed first and the field then released; the checks below look at the result
        // of the two together.
        NqHostGadRelease(field);
        ChFunction_Jscript *got = function_as<ChFunction_Jscript>();
        EXPECT_STREQ(got->Get_Command(), r.command);
        // A script that works is reported by a single space, not by an empty string.
        EXPECT_EQ(text_of(state), r.fails ? "ERROR - not active" : " ") << r.command;
        EXPECT_DOUBLE_EQ(got->Get_y(1), r.y_at_1) << r.command;
        EXPECT_EQ(notices_of_function(), 1u) << r.command;
    }
}

// The selector "fa" holds its own function and has its own editor. A change made there travels
// from that editor to the selector and from the selector to the operation, which takes a copy; the
// owner then reports one change.
TEST_F(FunctionPanelsTest, AnOperandEditedInItsSelectorIsReplacedByACopy)
{
    ChFunction_Operation op;
    op.Set_fa(new ChFunction_Const(1));
    op.Set_fb(new ChFunction_Const(2));
    NqOBJ *e = editor_on(&op);
    NqOBJ *fa = gadget(e, "fa");
    ASSERT_NE(fa, nullptr);
    EXPECT_EQ(selector_function(fa)->Get_y(0), 1.0);
    // The selector's own editor makes its function a ramp.
    NqSendMsgA3(fa, CHGFUNCTM_EDIT, NULL, NULL, NULL);
    // The sub-editor exists only after the edit message above, and is obtained from the selector
    // because the test did not create it.
    NqOBJ *sub = nullptr;
    NqGetAttrs(fa, CHGFUNCTA_Editor, &sub, NqTAG_END);
    ASSERT_NE(sub, nullptr);
    NqHostGadChooseInt(kind_selector(sub), 1);
    ChFunction_Operation *got = function_as<ChFunction_Operation>();
    ASSERT_EQ(got->Get_fa()->Get_Type(), FUNCT_RAMP);
    // Different addresses: the operation must not share the selector's object, or deleting one
    // would leave the other with a dangling pointer.
    EXPECT_NE(got->Get_fa(), selector_function(fa));
    // The other operand keeps its value of 2, so editing one selector does not rewrite both.
    EXPECT_EQ(got->Get_fb()->Get_y(0), 2.0);
    EXPECT_EQ(notices_of_function(), 1u);
    // The operator.
    NqHostGadChooseInt(by_tip(e, "Select the mathematical operation"), 2);
    EXPECT_EQ(function_as<ChFunction_Operation>()->Get_optype(), 2);
    // The default ramp gives 3 at x = 3 and the second operand is 2. The result 6 shows that
    // operator 2 multiplies them.
    EXPECT_DOUBLE_EQ(function()->Get_y(3), 6.0);
    EXPECT_EQ(notices_of_function(), 2u);
    // The sub-editor is not in `editors`, so TearDown would not delete it. It goes here, while the
    // selector it belongs to still exists.
    NqObjectDelete(sub);
}

class SequencePanelTest : public FunctionPanelsTest {
  protected:
    // Builds a sequence from pairs of function and duration, in playing order. Setup follows the
    // last insertion, as it works out the start times from the complete list of durations.
    static ChFunction_Sequence sequence_of(std::vector<std::pair<ChFunction *, double>> parts)
    {
        ChFunction_Sequence s;
        for (auto &p : parts) s.InsertFunct(p.first, p.second);
        s.Setup();
        return s;
    }
    // Null when the owner does not hold a sequence; the pointer is fetched again at each call, so
    // it follows a replaced function.
    ChFunction_Sequence *seq() const { return function_as<ChFunction_Sequence>(); }
};

// The limit is kept in two places: the buttons are disabled, and the methods behind them refuse as
// well. The messages are sent straight to the editor to reach the second, since a disabled button
// would stop the test at the first.
TEST_F(SequencePanelTest, OneSegmentCannotBeRemovedOrLeft)
{
    ChFunction_Sequence s = sequence_of({{new ChFunction_Ramp(0, 1), 2}});
    NqOBJ *e = editor_on(&s);
    EXPECT_TRUE(disabled(e, "remove function"));
    EXPECT_TRUE(disabled(e, "next"));
    EXPECT_TRUE(disabled(e, "prev"));
    NqSendMsgA3(e, CHRFUNEDITM_REMOVESEGMENT, NULL, NULL, NULL);
    NqSendMsgA3(e, CHRFUNEDITM_NEXTSEGMENT, NULL, NULL, NULL);
    EXPECT_EQ(seq()->GetCount(), 1);
    EXPECT_EQ(value(e, "duration"), 2.0);
    EXPECT_EQ(notices_of_function(), 0u);
}

// The starting segments last 2 and 3. The ramp goes in at index 1 with a duration of 1, so it runs
// from 2 to 3 and becomes the segment that the fields edit. Later edits of "end" are turned into
// durations relative to that start of 2.
TEST_F(SequencePanelTest, AddFunctionInsertsTheChosenKindAfterTheCurrentSegment)
{
    ChFunction_Sequence s = sequence_of({{new ChFunction_Const(0), 2}, {new ChFunction_Const(1), 3}});
    NqOBJ *e = editor_on(&s);
    EXPECT_FALSE(disabled(e, "remove function"));
    NqHostGadChooseInt(by_tip(e, "Select the function to add with the 'add' button"), 1);
    EXPECT_EQ(notices_of_function(), 0u); // the add cycle is read by the button only
    click(e, "add function");
    ASSERT_EQ(seq()->GetCount(), 3);
    EXPECT_EQ(seq()->GetNthFunction(1)->Get_Type(), FUNCT_RAMP);
    EXPECT_EQ(seq()->GetNthDuration(1), 1.0);
    // The constant 1 that was at index 1 has moved to index 2; the insertion does not overwrite
    // it.
    EXPECT_EQ(seq()->GetNthFunction(2)->Get_y(0), 1.0);
    EXPECT_EQ(notices_of_function(), 1u);
    // The new segment is the current one.
    EXPECT_EQ(value(e, "duration"), 1.0);
    // The end is measured from the start of the sequence: 2 for the first segment plus 1 for the
    // new one.
    EXPECT_EQ(value(e, "end"), 3.0);
    EXPECT_EQ(selector_function(gadget(e, "segment function"))->Get_Type(), FUNCT_RAMP);
    // Its end and duration, then the previous segment and its removal.
    type(e, "end", "5");
    // The segment starts at 2, so an end of 5 gives a duration of 5 - 2 = 3.
    EXPECT_EQ(seq()->GetNthDuration(1), 3.0);
    type(e, "end", "1"); // before its start: a segment of no duration
    EXPECT_EQ(seq()->GetNthDuration(1), 0.0);
    type(e, "duration", "0.5");
    EXPECT_EQ(seq()->GetNthDuration(1), 0.5);
    // One notice for the insertion and one for each of the three typed values, including the end
    // that was limited.
    EXPECT_EQ(notices_of_function(), 4u);
    click(e, "prev");
    // Moving to the previous segment changes only what the panel shows. The total below counts the
    // removal as notice 5, so this click added none.
    EXPECT_EQ(value(e, "duration"), 2.0);
    click(e, "remove function");
    ASSERT_EQ(seq()->GetCount(), 2);
    // Removing the first segment moves the ramp from index 1 to 0.
    EXPECT_EQ(seq()->GetNthFunction(0)->Get_Type(), FUNCT_RAMP);
    EXPECT_EQ(notices_of_function(), 5u);
}

// Selecting the sequence kind creates a segment, so a sequence without any is brought in through a
// file. The segment fields and methods have no current segment then and must neither crash nor
// report a change, while "add function" has to insert at index 0.
TEST_F(SequencePanelTest, ALoadedSequenceWithoutSegmentsTakesItsFirstOne)
{
    // A ".chf" file of a sequence that holds no segment.
    const std::string p = path("empty.chf");
    {
        ChFunction_Sequence empty;
        ChStreamOutBinaryFile out(p.c_str());
        funio::SaveAs_ChronoBinary(out, &empty);
        // Closed before the editor reads the file, so that what was written is complete on disk.
        out.Close();
    }
    ChFunction_Const c(0);
    NqOBJ *e = editor_on(&c);
    file(e, p);
    NqSendMsgA3(e, CHRFUNEDITM_LOADFILE, NULL, NULL, NULL);
    ASSERT_NE(seq(), nullptr);
    // Loading keeps the sequence as it was saved; the loader does not add a first segment of its
    // own.
    ASSERT_EQ(seq()->GetCount(), 0);
    // Loading may report changes of its own; only what follows is counted.
    notices.clear();
    // Nothing to edit: the segment's fields and methods do nothing.
    type(e, "duration", "2");
    type(e, "end", "3");
    NqSendMsgA3(e, CHRFUNEDITM_SETSEGMENT, NULL, NULL, NULL);
    NqSendMsgA3(e, CHRFUNEDITM_NEXTSEGMENT, NULL, NULL, NULL);
    NqSendMsgA3(e, CHRFUNEDITM_REMOVESEGMENT, NULL, NULL, NULL);
    EXPECT_EQ(seq()->GetCount(), 0);
    EXPECT_EQ(notices_of_function(), 0u);
    NqHostGadChooseInt(by_tip(e, "Select the function to add with the 'add' button"), 2);
    click(e, "add function");
    ASSERT_EQ(seq()->GetCount(), 1);
    EXPECT_EQ(seq()->GetNthFunction(0)->Get_Type(), FUNCT_SINE);
    EXPECT_EQ(value(e, "duration"), 1.0);
    EXPECT_EQ(notices_of_function(), 1u);
}

// The plot must turn a pixel into a time and the time into a segment. The segments cover 0 to 1
// and 1 to 3, and the panel starts on the first one.
TEST_F(SequencePanelTest, AClickOnThePlotShowsThePickedSegment)
{
    ChFunction_Sequence s = sequence_of({{new ChFunction_Ramp(0, 1), 1}, {new ChFunction_Const(1), 2}});
    NqOBJ *e = editor_on(&s);
    // The view is fixed because the picked time depends on it: -1 to 3 spread over 600 pixels puts
    // pixel 400 at -1 + 400 * 4 / 600 = 1.67. The attributes take the addresses of the doubles.
    double x0 = -1, x1 = 3, y0 = -1, y1 = 2;
    NqSetAttrs(e, CHRFUNEDITA_XMin, &x0, CHRFUNEDITA_XMax, &x1, CHRFUNEDITA_YMin, &y0, CHRFUNEDITA_YMax, &y1,
               NqTAG_END);
    NqOBJ *plot = chfunedit::PlotArea(e);
    // The size is set by hand so that the conversion from pixels does not depend on a layout.
    NqSetAttrs(plot, NqWGA_Width, NqIntToWord(600), NqWGA_Height, NqIntToWord(500), NqTAG_END);
    EXPECT_EQ(value(e, "duration"), 1.0);
    NqWINDOWEVENT ev{};
    ev.type = NqWM_LMBDOWN;
    ev.object = plot;
    ev.u.mouse.xy.x = 400; // x = 1.67: the second segment
    ev.u.mouse.xy.y = 100;
    NqSendMsgA3(plot, NqWM_LMBDOWN, NULL, NULL, &ev);
    // The durations differ, 1 and 2, so this field alone tells which segment is current.
    EXPECT_EQ(value(e, "duration"), 2.0);
    EXPECT_EQ(selector_function(gadget(e, "segment function"))->Get_Type(), FUNCT_CONST);
}

// Both edits act on the second segment, reached by "next", which itself reports nothing. The
// continuity flag belongs to the segment's node, and the function is replaced by a copy of the one
// in the selector.
TEST_F(SequencePanelTest, TheSegmentsFunctionAndContinuityComeFromThePanel)
{
    ChFunction_Sequence s = sequence_of({{new ChFunction_Ramp(0, 1), 1}, {new ChFunction_Const(5), 1}});
    NqOBJ *e = editor_on(&s);
    click(e, "next");
    EXPECT_EQ(notices_of_function(), 0u);
    NqHostGadChooseInt(gadget(e, "C0"), 1);
    // The flag is on node 1, the segment being shown, and concerns its joint with the segment
    // before it.
    EXPECT_TRUE(seq()->GetNthNode(1)->c0);
    EXPECT_DOUBLE_EQ(function()->Get_y(1.5), 1.0); // the constant meets the ramp's end
    EXPECT_EQ(notices_of_function(), 1u);
    ChFunction_Sine sine;
    NqOBJ *sel = gadget(e, "segment function");
    NqSetAttrs(sel, CHGFUNCTA_Function, &sine, NqTAG_END);
    // Setting the attribute alone does not stand for a user's choice, so the selector is also told
    // to send its "changed" message through its map. That is the path by which the editor learns
    // of a new function.
    NqSendMsgA3(sel, NqWGM_DOMAP, NqIntToWord(CHGFUNCTM_CHANGED), NULL, selector_function(sel));
    EXPECT_EQ(seq()->GetNthFunction(1)->Get_Type(), FUNCT_SINE);
    // As with the operands, the sequence must own a separate object and not the one the selector
    // keeps.
    EXPECT_NE(seq()->GetNthFunction(1), selector_function(sel));
    EXPECT_EQ(notices_of_function(), 2u);
}

} // namespace
