// The function selector: its own copy and the object's function, the editors it opens in each
// mode and their close, the plot range of one turn, the kind names, the texts' bounds, and the
// refresher from a selection.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "chrono/chfunction.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHRfunedit.h"
#include "function_windows_fixture.h"

namespace {

using namespace chrono;

// Checks a gadget that chooses a function, either kept as the selector's own copy or belonging to
// an object it is bound to, and the editor windows it opens. Functions go in through attributes;
// the held function, the kind label and the list of open editors show what became of them. The
// selector lives in `window`, while its editors are counted beneath `main`, which must be the
// application's window before an edit message is sent. Objects that selectors are bound to are
// kept in `made` and deleted only after the selectors' window.
class FunctionSelectorTest : public FunctionWindowsTest {
  protected:
    NqOBJ *main = nullptr, *window = nullptr;
    std::vector<NqOBJ *> made;

    void SetUp() override
    {
        FunctionWindowsTest::SetUp();
        ASSERT_TRUE(ChrRegisterFunctionsGadgetClass(app));
        // The editors are children of the application's main window, as in nqhost.
        main = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_TRUE(main && window);
        app->window = main;
    }
    // The order matters: selectors left in `window` go before the objects they are bound to, and
    // `main` goes last, after the application has dropped its pointer to it. The null tests cover
    // a SetUp that stopped early.
    void TearDown() override
    {
        if (window) NqObjectDelete(window);
        idle();
        for (NqOBJ *o : made) NqObjectDelete(o);
        app->window = nullptr;
        if (main) NqObjectDelete(main);
        idle();
        FunctionWindowsTest::TearDown();
    }
    NqOBJ *selector(NqTAG *more = nullptr)
    {
        // Extra tags are chained on through NqTAG_MORE. Without them the list ends at the first
        // NqTAG_END, and the two arguments after it are not read.
        return (NqOBJ *)NqObjectCreate(ChCLID_CHGFUNCTIONS, NqWGA_Parent, window, NqGA_Text, "law",
                                       more ? NqTAG_MORE : NqTAG_END, more, NqTAG_END);
    }
    NqOBJ *own_copy_selector()
    {
        NqTAG own[] = {{CHGFUNCTA_OwnCopy, NqIntToWord(1)}, {NqTAG_END, NULL}};
        return selector(own);
    }
    NqOBJ *object_bound_selector(NqOBJ *object)
    {
        NqTAG bound[] = {
            {CHGFUNCTA_Object, object}, {CHGFUNCTA_FunctionTag, NqIntToWord(FUNCTION_TAG)}, {NqTAG_END, NULL}};
        return selector(bound);
    }
    // The holder is recorded in `made` and deleted by TearDown, so tests must not delete it
    // themselves.
    NqOBJ *object_with(ChFunction *f)
    {
        made.push_back(holder(f));
        return made.back();
    }
    static ChFunction *function_of(NqOBJ *s)
    {
        ChFunction *f = nullptr;
        NqGetAttrs(s, CHGFUNCTA_Function, &f, NqTAG_END);
        return f;
    }
    static NqOBJ *editor_of(NqOBJ *s)
    {
        // Starts from a value that is neither null nor a real object. A null answer therefore
        // really comes from the selector and not from a variable left untouched.
        NqOBJ *e = (NqOBJ *)1;
        NqGetAttrs(s, CHGFUNCTA_Editor, &e, NqTAG_END);
        return e;
    }
    // The texts the selector's row shows: its kind label and its value.
    std::string kind_label() const
    {
        // The loop returns at the first text widget found, which is the kind label. With several
        // selectors in the window it would be the first one's.
        for (NqOBJ *t : below(window, NqCLID_TEXT)) {
            const char *text = nullptr;
            NqGetAttrs(t, NqGTA_Text, &text, NqTAG_END);
            return text ? text : "";
        }
        return "";
    }
    static std::vector<NqOBJ *> below(NqOBJ *w, NqCLID clid)
    {
        std::vector<NqOBJ *> out;
        // The child list is in the widget part of the object, so that part's record is fetched
        // from the object first.
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        // The list ends in a marker node whose `next` is null. Stopping there keeps the marker
        // from being taken for a child. Each child comes before its own descendants in the result.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqObjectIsOfKind((NqOBJ *)n, clid)) out.push_back((NqOBJ *)n);
            for (NqOBJ *inner : below((NqOBJ *)n, clid)) out.push_back(inner);
        }
        return out;
    }
    size_t editors_open() const { return below(main, CHRCLID_FUNCEDIT).size(); }
    static void close(NqOBJ *editor) { NqSendMsgA3(editor, NqWM_CLOSEWINDOW, NULL, NULL, NULL); }
};

TEST_F(FunctionSelectorTest, AnOwnCopyIsDuplicatedAndDeletedWithTheSelector)
{
    NqOBJ *s = own_copy_selector();
    ASSERT_NE(s, nullptr);
    // These functions live on the stack, so the selector has to duplicate them; deleting one of
    // them as its own would be an error.
    ChFunction_Sine sine(0, 1, 2);
    NqSetAttrs(s, CHGFUNCTA_Function, &sine, NqTAG_END);
    ChFunction *own = function_of(s);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &sine);
    EXPECT_EQ(own->Get_Type(), FUNCT_SINE);
    EXPECT_EQ(kind_label(), "sine");
    // Its own function handed back keeps it; another one replaces it (the old copy is freed).
    NqSetAttrs(s, CHGFUNCTA_Function, own, NqTAG_END);
    EXPECT_EQ(function_of(s), own);
    ChFunction_Derive derive;
    // After this call `own` points to a freed copy, so the function is fetched anew below.
    NqSetAttrs(s, CHGFUNCTA_Function, &derive, NqTAG_END);
    EXPECT_EQ(function_of(s)->Get_Type(), FUNCT_DERIVE);
    EXPECT_EQ(kind_label(), "derive");
    NqObjectDelete(s); // LeakSanitizer: the copy goes with the selector
}

TEST_F(FunctionSelectorTest, TheKindNamesOfTheCodes)
{
    // The last three codes, 20, 99 and -1, have no name of their own and give "constant", just as
    // code 0 does.
    const struct {
        int code;
        const char *name;
    } rows[] = {{0, "constant"}, {1, "ramp"},    {7, "SEQUENCE"},  {13, "matlab fx"}, {14, "javascript fx"},
                {16, "derive"},  {19, "repeat"}, {20, "constant"}, {99, "constant"},  {-1, "constant"}};
    for (const auto &r : rows) EXPECT_STREQ(ChrFunctionKindName(r.code), r.name) << r.code;
}

TEST_F(FunctionSelectorTest, AnObjectBoundSelectorSetsTheObjectsFunctionAndShowsItsCopy)
{
    ChFunction_Const c(2);
    NqOBJ *o = object_with(&c);
    NqOBJ *s = object_bound_selector(o);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(function_of(s), held(o));
    EXPECT_EQ(kind_label(), "constant");
    ChFunction_Ramp ramp(1, 2);
    NqSetAttrs(s, CHGFUNCTA_Function, &ramp, NqTAG_END);
    ASSERT_EQ(held(o)->Get_Type(), FUNCT_RAMP);
    // The object holds a copy, not the caller's ramp, and the selector hands out that same copy.
    EXPECT_NE(held(o), &ramp);
    EXPECT_EQ(function_of(s), held(o));
    EXPECT_EQ(kind_label(), "ramp");
    // The ramp starts at 1 and rises by 2 per unit, so at x = 2 the selector has to show 1 + 2 * 2
    // = 5.
    double x = 2;
    NqSetAttrs(s, CHGFUNCTA_CurrentX, &x, NqTAG_END);
    NqFLOAT shown = 0;
    NqGetAttrs(below(window, NqCLID_FLOATGADGET).front(), NqFLGA_Float, &shown, NqTAG_END);
    EXPECT_EQ(shown, 5.0);
    // Without an object a function set changes nothing shown.
    NqObjectDelete(s);
    NqOBJ *lone = selector();
    NqSetAttrs(lone, CHGFUNCTA_Function, &ramp, NqTAG_END);
    EXPECT_EQ(kind_label(), "fx type");
    EXPECT_EQ(function_of(lone), nullptr);
    NqObjectDelete(lone);
}

TEST_F(FunctionSelectorTest, AnOwnCopysEditorOpensOnceUntilItCloses)
{
    NqOBJ *s = own_copy_selector();
    ChFunction_Ramp ramp;
    NqSetAttrs(s, CHGFUNCTA_Function, &ramp, NqTAG_END);
    NqSendMsgA3(s, CHGFUNCTM_EDIT, NULL, NULL, NULL);
    NqOBJ *first = editor_of(s);
    ASSERT_NE(first, nullptr);
    NqSendMsgA3(s, CHGFUNCTM_EDIT, NULL, NULL, NULL);
    EXPECT_EQ(editor_of(s), first);
    EXPECT_EQ(editors_open(), 1u);
    // The editor edits the selector's own copy.
    ChFunction *shown = nullptr;
    NqGetAttrs(first, CHRFUNEDITA_Function, &shown, NqTAG_END);
    EXPECT_EQ(shown, function_of(s));
    close(first);
    EXPECT_EQ(editor_of(s), nullptr);
    idle();
    NqSendMsgA3(s, CHGFUNCTM_EDIT, NULL, NULL, NULL);
    // Only tested for not being null: a new editor may get the address of the closed one, so
    // comparing it with `first` would prove nothing.
    EXPECT_NE(editor_of(s), nullptr);
    NqObjectDelete(s); // its open editor is detached
    idle();
}

TEST_F(FunctionSelectorTest, EachPressOfAnObjectBoundSelectorOpensAnEditor)
{
    // An object with a long name (a scene level; it holds no function).
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, std::string(120, 'n').c_str(), NqTAG_END);
    made.push_back(o);
    NqOBJ *s = object_bound_selector(o);
    NqSendMsgA3(s, CHGFUNCTM_EDIT, NULL, NULL, NULL);
    NqOBJ *first = editor_of(s);
    NqSendMsgA3(s, CHGFUNCTM_EDIT, NULL, NULL, NULL);
    NqOBJ *second = editor_of(s);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(editors_open(), 2u);
    // Both work on the object; the title is cut at 99 characters.
    for (NqOBJ *e : {first, second}) {
        NqOBJ *model = nullptr;
        const char *title = nullptr;
        NqGetAttrs(e, NqWGA_Model, &model, NqWA_Title, &title, NqTAG_END);
        EXPECT_EQ(model, o);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(strlen(title), 99u);
    }
    // The newest closes: the selector forgets it.
    close(second);
    EXPECT_EQ(editor_of(s), nullptr);
    close(first);
    idle();
    NqObjectDelete(s);
}

TEST_F(FunctionSelectorTest, OneTurnGivesTheEditorsRange)
{
    NqTAG tags[] = {{CHGFUNCTA_OwnCopy, NqIntToWord(1)}, {CHGFUNCTA_XOneTurn, NqIntToWord(1)}, {NqTAG_END, NULL}};
    NqOBJ *s = selector(tags);
    NqSendMsgA3(s, CHGFUNCTM_EDIT, NULL, NULL, NULL); // no function yet: no automatic zoom
    ASSERT_NE(editor_of(s), nullptr);
    ChFile_ps_graph_setting g;
    NqGetAttrs(editor_of(s), CHRFUNEDITA_GraphSettings, &g, NqTAG_END);
    // One turn from 0 to 2 pi with a margin of 0.06 on both sides: 0 - 0.06 = -0.06 and
    // 6.283185307179586 + 0.06 = 6.343185307179586.
    EXPECT_EQ(g.Xmin, -0.06);
    EXPECT_EQ(g.Xmax, 6.343185307179586);
    NqObjectDelete(s);
    idle();
}

TEST_F(FunctionSelectorTest, TextsBeyondTheirFieldsAreRefused)
{
    NqOBJ *s = own_copy_selector();
    // The longest texts that fit. One more character makes 50 for the labels and 100 for the
    // title, and those must be refused.
    const std::string label(49, 'l'), title(99, 't');
    const struct {
        NqINT tag;
        std::string fits, too_long;
    } rows[] = {
        {NqGA_Text, label, label + "x"},
        {CHGFUNCTA_XLabel, label, label + "x"},
        {CHGFUNCTA_YLabel, label, label + "x"},
        {CHGFUNCTA_Title, title, title + "x"},
    };
    for (const auto &r : rows) {
        // Called for its effect alone: messages from before are dropped, so an error found below
        // belongs to this row.
        errors();
        NqSetAttrs(s, r.tag, r.fits.c_str(), NqTAG_END);
        NqSetAttrs(s, r.tag, r.too_long.c_str(), NqTAG_END);
        EXPECT_NE(errors(), "") << r.tag;
        const char *kept = nullptr;
        NqGetAttrs(s, r.tag, &kept, NqTAG_END);
        ASSERT_NE(kept, nullptr);
        // The earlier text is still there in full, so the longer one was refused and not shortened
        // to fit.
        EXPECT_EQ(std::string(kept), r.fits) << r.tag;
    }
    NqObjectDelete(s);
}

TEST_F(FunctionSelectorTest, WithoutAWindowNoSelectorIsMade)
{
    errors();
    // No parent is given, so creation has to fail as a whole and leaves no object to delete.
    EXPECT_EQ(NqObjectCreate(ChCLID_CHGFUNCTIONS, NqTAG_END), nullptr);
    EXPECT_NE(errors().find("No window for gadget"), std::string::npos);
}

} // namespace
