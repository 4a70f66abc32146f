// A tool bar defined by its table alone, registered in the running host and shown for selected
// NURBS curves: its buttons are enabled by their rows, a click is one undo step that gives every
// curve its saved record back, a click that reaches a disabled row records nothing and says why,
// and a dragged button is the named macro of its operation.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nqia/nqianurbs.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqnurbs.h"
#include "nqwin/nqwinstandin.h"
#include "primgad/p3page.h"
#include "primgad/s3bar.h"
#include "selgad/s3nurbs.h"
#include "support/button_table.h"
#include "support/record_bytes.h"

using namespace stest;

namespace s3bartest {

enum { T_SWAP, T_SWAPTIP, T_NEEDSONE, T_JOIN, T_NEEDSTHREE, T_PREFIX, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Swap", (char *)"Swap", 0},
    {(char *)"SwapTip", (char *)"Swap the direction of the selected curves", 0},
    {(char *)"NeedsOne", (char *)"needs a selected curve", 0},
    {(char *)"Join", (char *)"Join Three", 0},
    {(char *)"NeedsThree", (char *)"needs three selected curves", 0},
    {(char *)"Prefix", (char *)"Table", 0},
};

#define S3BAR_ROW "........................"
const char *xpm[] = {"24 24 1 1", ". c None", S3BAR_ROW, S3BAR_ROW, S3BAR_ROW, S3BAR_ROW, S3BAR_ROW,
                     S3BAR_ROW,   S3BAR_ROW,  S3BAR_ROW, S3BAR_ROW, S3BAR_ROW, S3BAR_ROW, S3BAR_ROW,
                     S3BAR_ROW,   S3BAR_ROW,  S3BAR_ROW, S3BAR_ROW, S3BAR_ROW, S3BAR_ROW, S3BAR_ROW,
                     S3BAR_ROW,   S3BAR_ROW,  S3BAR_ROW, S3BAR_ROW, S3BAR_ROW};
const s3bar::Icon icon = {"test/s3bar", xpm};

const NqCLID TABLE_BAR = 64990u;
enum { M_SWAP = 64990001, M_JOIN = 64990002 };

const s3bar::Row rows[] = {
    s3bar::button(M_SWAP, T_SWAP, T_SWAPTIP)
        .showing(&icon)
        .help_at("tools/test/swap")
        .on_prims("NqNurbsSwapDirection")
        .dragged_as(T_SWAP)
        .needing(1, T_NEEDSONE),
    s3bar::button(M_JOIN, T_JOIN).showing(&icon).on_prims("NqNurbsConcatenate").needing(3, T_NEEDSTHREE),
};
const NqINT watched[] = {NqNUM_SWAPDIRECTION};

s3bar::Bar table_bar = {"s3tablebar", TABLE_BAR, NqCLID_NURBS, rows, 2, texts, T_COUNT, T_PREFIX, watched, 1, NULL, {}};

class TableBar : public EveryButton {
  protected:
    std::vector<NqOBJ *> curves;
    NqOBJ *bar = nullptr;

    // A scene of two different curves, `selected` of them selected, and the table bar shown.
    void scene(int selected)
    {
        ASSERT_TRUE(NqRegisterNurbsToolGadgetClass(app)); // the curve operations
        ASSERT_EQ(s3bar::register_bar(app, &table_bar), 1);
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_NURBS), W(TABLE_BAR), NqTAG_END);
        new_scene();
        curves.clear();
        for (int i = 0; i < 2; i++) {
            NqVECTOR pts[4] = {{0, 0, 0}, {1, 1.0 + i, 0}, {2, 0, 0.5 * i}, {3, 2, 0}};
            NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, W(4), NqNUA_Order, W(3), NqNUA_Points3, pts,
                                               NqTAG_END);
            ASSERT_NE(c, nullptr);
            NqSendMsgA(prims, NqOLAYM_INSERT, c);
            if (i < selected) NqSendMsgA(prims, NqOLAYM_SELECTOBJ, c);
            curves.push_back(c);
        }
        bar = nullptr;
        if (selected && NqSelGadShow(selgad) >= 1)
            for (int i = 0; NqOBJ *b = NqSelGadBar(selgad, i); i++)
                if (NqObjectIsOfKind(b, TABLE_BAR)) bar = b;
        if (!selected) {
            // Nothing is selected: the bar is made for the scene by hand, as the window would.
            bar = (NqOBJ *)NqObjectCreate(TABLE_BAR, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqPTGA_Layer, curlayer,
                                          NqTAG_END);
            made = bar;
        }
        ASSERT_NE(bar, nullptr);
        NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
    }
    NqOBJ *made = nullptr;
    void TearDown() override
    {
        if (made) NqObjectDelete(made);
        EveryButton::TearDown();
    }

    // `b` registered and one of its bars made by hand on the scene's layers (NULL: either failed).
    NqOBJ *made_bar(s3bar::Bar *b)
    {
        if (s3bar::register_bar(app, b) != 1) return nullptr;
        return (NqOBJ *)NqObjectCreate(b->clid, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqPTGA_Layer, curlayer,
                                       NqTAG_END);
    }

    NqOBJ *button(const char *label)
    {
        for (NqOBJ *b : buttons_of(bar))
            if (text_of(b) == label) return b;
        return nullptr;
    }
    std::vector<std::string> records() const
    {
        std::vector<std::string> out;
        for (NqOBJ *c : curves) out.push_back(rtest::record_of(c));
        return out;
    }
};

TEST_F(TableBar, ItsButtonsAreEnabledByTheirRows)
{
    scene(2);
    NqOBJ *swap = button("Swap"), *join = button("Join Three");
    ASSERT_NE(swap, nullptr);
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(text_of(swap, NqGA_ToolTip), "Swap the direction of the selected curves");
    EXPECT_EQ(geti(swap, NqGA_Disabled), 0) << "one selected curve is enough";
    EXPECT_EQ(geti(join, NqGA_Disabled), 1) << "two curves are not three";

    scene(0);
    ASSERT_NE(button("Swap"), nullptr);
    EXPECT_EQ(geti(button("Swap"), NqGA_Disabled), 1) << "nothing selected";
}

TEST_F(TableBar, OneClickIsOneUndoStepThatGivesEveryCurveItsRecordBack)
{
    scene(2);
    const std::vector<std::string> before = records();
    ASSERT_NE(before[0], before[1]);
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);

    NqHostClickGadget(button("Swap"), 0);
    ASSERT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1) << "one click, one undo step";
    const std::vector<std::string> after = records();
    EXPECT_NE(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);

    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
    EXPECT_EQ(records(), before);

    // A press or a refresh records nothing.
    NqSendMsgA3(bar, M_SWAP, W(NqOGM_GADGETDOWN), NULL, NULL);
    NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
    EXPECT_EQ(records(), before);
}

TEST_F(TableBar, AClickReachingADisabledRowRecordsNothingAndSaysWhy)
{
    scene(2);
    const std::vector<std::string> before = records();
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    NqSendMsgA3(bar, M_JOIN, W(NqOGM_GADGETUP), NULL, NULL);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
    EXPECT_EQ(records(), before);
    EXPECT_TRUE(has_error("\"Join Three\" needs three selected curves"));
}

TEST_F(TableBar, ADraggedButtonIsTheNamedMacroOfItsOperation)
{
    scene(2);
    NqOBJ *macro = (NqOBJ *)NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, W(M_SWAP));
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(text_of(macro, NqRA_Name), "Table Swap");
    EXPECT_EQ(text_of(macro, NqMACROA_Label), "Swap");
    NqObjectDelete(macro);
    EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, W(M_JOIN)), nullptr) << "the row is not dragged";
}

TEST_F(TableBar, ATableLongerThanABarHoldsIsRefused)
{
    std::vector<s3bar::Row> many(s3bar::NqBAR_MAX_ROWS + 1, rows[0]);
    s3bar::Bar too_long = {
        "s3toolong", TABLE_BAR + 1, NqCLID_NURBS, many.data(), (int)many.size(), texts, T_COUNT, -1, NULL, 0, NULL, {}};
    EXPECT_EQ(s3bar::register_bar(app, &too_long), 0);
    EXPECT_EQ(NqClassFind(TABLE_BAR + 1), nullptr);
    EXPECT_TRUE(has_error("s3toolong"));
}

// An interactor row's `started` runs with the interactor its click started, and the settings
// it sends through the recorder follow the start; without a layer nothing starts and it never
// runs.
NqOBJ *started_with = nullptr;
void set_name(NqAPP *app, NqOBJ *ia)
{
    started_with = ia;
    NqSendMsg(NqAppMacros(app), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia, NqMCT_ExecMth,
              NqIntToWord(NqRM_SET), NqMCT_ExecTag, NqIntToWord(NqRA_Name), NqMCT_ExecParam, "swapping", NqMCT_ExecType,
              NqIntToWord(NqMCTP_STRING), NqTAG_END);
}

TEST_F(TableBar, AnInteractorRowSetsTheInteractorItsClickStarted)
{
    scene(2);
    s3bar::Row row = s3bar::button(M_SWAP, T_SWAP).showing(&icon).starting(NqCLID_IANURBSBREAK, "NqNurbsBreak");
    row.started = set_name;
    started_with = nullptr;
    NqMacroRecorderClear(recorder);
    s3bar::act(app, curlayer, prims, row, NULL, "s3tablebar", "Swap");
    NqOBJ *ia = NqHostLayerInteractor(curlayer);
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(started_with, ia);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 2) << "the start, then the setting";
    char *name = nullptr;
    NqGetAttrs(ia, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "swapping");

    started_with = nullptr;
    NqMacroRecorderClear(recorder);
    s3bar::act(app, NULL, prims, row, NULL, "s3tablebar", "Swap");
    EXPECT_EQ(started_with, nullptr);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
}

// An interactor row whose class is asked when it runs: it starts the class asked then, and a
// class the application cannot make disables the row and starts nothing.
NqCLID asked_interactor = 0;
NqCLID interactor_asked() { return asked_interactor; }

TEST_F(TableBar, AnInteractorRowStartsTheClassAskedWhenItRuns)
{
    scene(2);
    const s3bar::Row row = s3bar::button(M_SWAP, T_SWAP).showing(&icon).starting_now(interactor_asked, "NqNurbsBreak");
    const struct {
        NqCLID clid;
        bool starts;
    } cases[] = {{64990999u, false}, {NqCLID_IANURBSBREAK, true}}; // no interactor before the first
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clid);
        asked_interactor = c.clid;
        NqMacroRecorderClear(recorder);
        EXPECT_EQ(s3bar::enabled(&table_bar, bar, prims, row), c.starts);
        s3bar::act(app, curlayer, prims, row, NULL, "s3tablebar", "Swap");
        NqOBJ *ia = NqHostLayerInteractor(curlayer);
        EXPECT_EQ(ia && NqObjectIsOfKind(ia, NqCLID_IANURBSBREAK), c.starts);
        EXPECT_EQ(NqMacroRecorderCount(recorder), c.starts ? 1 : 0);
    }
}

// A row whose operation checks the selection itself runs on a click that reaches it disabled:
// the operation, not the bar, decides (here the join of the two selected curves).
TEST_F(TableBar, ARowThatChecksItselfRunsWhenDisabled)
{
    static s3bar::Row self_checked[] = {rows[1]};
    self_checked[0].checks_itself = true;
    static s3bar::Bar checked_bar = {
        "s3checkedbar", TABLE_BAR + 2, NqCLID_NURBS, self_checked, 1, texts, T_COUNT, T_PREFIX, NULL, 0, NULL, {}};
    scene(2);
    ASSERT_EQ(s3bar::register_bar(app, &checked_bar), 1);
    NqOBJ *own = (NqOBJ *)NqObjectCreate(TABLE_BAR + 2, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqPTGA_Layer,
                                         curlayer, NqTAG_END);
    ASSERT_NE(own, nullptr);
    NqSendMsgA3(own, NqRM_UPDATE, NULL, NULL, NULL);
    NqOBJ *join = nullptr;
    for (NqOBJ *b : buttons_of(own))
        if (text_of(b) == "Join Three") join = b;
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(geti(join, NqGA_Disabled), 1) << "two curves are not three";
    const std::vector<std::string> before = records();
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    NqSendMsgA3(own, M_JOIN, W(NqOGM_GADGETUP), NULL, NULL);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1) << "the operation ran, one undo step";
    EXPECT_NE(records(), before);
    EXPECT_FALSE(has_error("needs three selected curves"));
    NqObjectDelete(own);
}

// Rows that act on a menu pick: a release or a pick (a call without an event code) runs the
// row once, a press runs nothing; each call answers what its row says (1, or 1 unless it ran).
TEST_F(TableBar, APickRowRunsOnAReleaseOrAPickAndAnswersAsItsRowSays)
{
    enum { M_PICK = 64990003, M_TOGGLE = 64990004 };
    static s3bar::Row picked[] = {rows[0], rows[0]};
    for (s3bar::Row &r : picked) {
        r.kind = s3bar::ITEM;
        r.on_pick = true;
        r.checks_itself = true;
    }
    picked[0].method = M_PICK;
    picked[0].answer = s3bar::ANSWER_ONE;
    picked[1].method = M_TOGGLE;
    picked[1].answer = s3bar::ANSWER_ONE_UNLESS_RUN;
    static s3bar::Bar pick_bar = {"s3pickbar", TABLE_BAR + 3, NqCLID_NURBS, picked, 2,    texts,
                                  T_COUNT,     T_PREFIX,      NULL,         0,      NULL, {}};
    scene(2);
    NqOBJ *own = made_bar(&pick_bar);
    ASSERT_NE(own, nullptr);
    struct Case {
        int method;
        NqINT code;
        bool runs;
        void *answer;
    } cases[] = {
        {M_PICK, NqOGM_GADGETDOWN, false, W(1)},   {M_PICK, 0, true, W(1)},  {M_PICK, NqOGM_GADGETUP, true, W(1)},
        {M_TOGGLE, NqOGM_GADGETDOWN, false, W(1)}, {M_TOGGLE, 0, true, own}, {M_TOGGLE, NqOGM_GADGETUP, true, own},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.method) + " " + std::to_string(c.code));
        const std::vector<std::string> before = records();
        const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
        EXPECT_EQ(NqSendMsgA3(own, c.method, W(c.code), NULL, NULL), c.answer);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + (c.runs ? 1 : 0));
        EXPECT_EQ(records() != before, c.runs) << "a run swaps both curves";
    }
    NqObjectDelete(own);
}

// A row that refreshes its bar does so after its run alone: a press runs nothing and refreshes
// nothing, a release runs the row once and refreshes the bar once; a row that does not refresh
// leaves the bar as it is.
int refreshes = 0;
void count_refresh(NqOBJ *, void *, NqOBJ *) { refreshes++; }

TEST_F(TableBar, ARowThatRefreshesItsBarDoesSoAfterItsRunOnly)
{
    enum { M_REFRESHING = 64990005, M_PLAIN = 64990006 };
    static s3bar::Row refreshing_rows[] = {rows[0].refreshing(), rows[0]};
    refreshing_rows[0].method = M_REFRESHING;
    refreshing_rows[1].method = M_PLAIN;
    static s3bar::Bar refresh_bar = [] {
        s3bar::Bar b = {"s3refreshbar",
                        TABLE_BAR + 5,
                        NqCLID_NURBS,
                        refreshing_rows,
                        2,
                        texts,
                        T_COUNT,
                        T_PREFIX,
                        NULL,
                        0,
                        NULL,
                        {}};
        b.refresh = count_refresh;
        return b;
    }();
    scene(2);
    NqOBJ *own = made_bar(&refresh_bar);
    ASSERT_NE(own, nullptr);
    struct Case {
        int method;
        NqINT code;
        bool runs;
        int refreshed;
    } cases[] = {
        {M_REFRESHING, NqOGM_GADGETDOWN, false, 0},
        {M_REFRESHING, NqOGM_GADGETUP, true, 1},
        {M_PLAIN, NqOGM_GADGETUP, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.method) + " " + std::to_string(c.code));
        const std::vector<std::string> before = records();
        refreshes = 0;
        EXPECT_EQ(NqSendMsgA3(own, c.method, W(c.code), NULL, NULL), own);
        EXPECT_EQ(records() != before, c.runs) << "a run swaps both curves";
        EXPECT_EQ(refreshes, c.refreshed);
    }
    NqObjectDelete(own);
}

// A button standing for one of two menu items, picked by a field of a record of the bar's own:
// a release runs the picked item once (one undo step), a press or a pick outside the choice runs
// nothing and answers 1, a choice never picks another choice; its drag is the picked item's
// macro (under the item's own prefix and with the parameter asked at the drag), an item alone
// is no drag source.
struct ChoiceRecord {
    NqOBJ *window, *packer, *layer, *prims;
    int pick;
};

intptr_t asked_param = 0;
intptr_t param_now() { return asked_param; }

TEST_F(TableBar, AChoiceButtonRunsAndDragsTheItemItsRecordPicks)
{
    enum { M_CHOICE = 64990010, M_SWAPITEM, M_OTHERITEM, M_LOOP };
    static const s3bar::Choice choice = {offsetof(ChoiceRecord, pick), false, 2, {M_SWAPITEM, M_OTHERITEM}};
    static const s3bar::Choice loop = {offsetof(ChoiceRecord, pick), false, 1, {M_CHOICE}};
    static s3bar::Row choice_rows[] = {rows[0], rows[0], rows[0], rows[0]};
    choice_rows[0].method = M_CHOICE;
    choice_rows[0].choice = &choice;
    choice_rows[0].answer = s3bar::ANSWER_ONE_UNLESS_RUN;
    choice_rows[1].kind = s3bar::ITEM;
    choice_rows[1].method = M_SWAPITEM;
    choice_rows[2].kind = s3bar::ITEM;
    choice_rows[2].method = M_OTHERITEM;
    choice_rows[2].macro_label = T_JOIN;
    choice_rows[2].macro_prefix = T_SWAP;
    choice_rows[2].param_now = param_now;
    choice_rows[3].method = M_LOOP;
    choice_rows[3].choice = &loop;
    choice_rows[3].answer = s3bar::ANSWER_ONE_UNLESS_RUN;
    for (s3bar::Row &r : choice_rows) r.least = 0;
    static const s3bar::Layout layout = s3bar::record_layout<ChoiceRecord>();
    static s3bar::Bar choice_bar = {"s3choicebar", TABLE_BAR + 4, NqCLID_NURBS, choice_rows, 4,    texts,
                                    T_COUNT,       T_PREFIX,      NULL,         0,           NULL, {},
                                    &layout};
    scene(2);
    choice_bar.reg = table_bar.reg; // the table bar's catalogue and application
    ChoiceRecord rec = {win, NULL, curlayer, prims, 0};
    struct Case {
        int method, pick;
        NqINT code;
        bool runs;
        void *answer;
    } cases[] = {
        {M_CHOICE, 0, NqOGM_GADGETUP, true, bar},   {M_CHOICE, 0, NqOGM_GADGETDOWN, false, W(1)},
        {M_CHOICE, 2, NqOGM_GADGETUP, false, W(1)}, {M_CHOICE, -1, NqOGM_GADGETUP, false, W(1)},
        {M_LOOP, 0, NqOGM_GADGETUP, false, W(1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.method) + " pick " + std::to_string(c.pick));
        rec.pick = c.pick;
        const std::vector<std::string> before = records();
        const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
        EXPECT_EQ(s3bar::press(&choice_bar, bar, &rec, *s3bar::row_of(&choice_bar, c.method), W(c.code), NULL),
                  c.answer);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + (c.runs ? 1 : 0));
        EXPECT_EQ(records() != before, c.runs);
    }

    rec.pick = 0;
    NqOBJ *macro = (NqOBJ *)s3bar::drag_widget(&choice_bar, &rec, M_CHOICE);
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(text_of(macro, NqRA_Name), "Table Swap");
    NqObjectDelete(macro);
    rec.pick = 1;
    asked_param = 9;
    NqMacroRecorderClear(recorder);
    macro = (NqOBJ *)s3bar::drag_widget(&choice_bar, &rec, M_CHOICE);
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(text_of(macro, NqRA_Name), "Swap Join Three") << "the item's own prefix";
    NqObjectDelete(macro);
    bool asked = false;
    for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        for (int t = 0; r->method == NqMCM_ADDMACEVENT && t < r->tagcount; t++)
            asked = asked || (r->tags[t].ident == NqMCT_ExecParam && NqWordToInt(r->tags[t].value) == 9);
    }
    EXPECT_TRUE(asked) << "the parameter is asked at the drag";
    EXPECT_EQ(s3bar::drag_widget(&choice_bar, &rec, M_SWAPITEM), nullptr) << "an item alone";
    EXPECT_EQ(s3bar::drag_widget(&choice_bar, &rec, M_LOOP), nullptr);
    choice_bar.reg = NqCLASSREG{};
}

// Rows of a bar with a record of its own: a separator the record keeps (the base makes it
// between the rows' widgets; a new window reaches it, a copy forgets it), a row the refresh never
// disables though its count is not met (the bar's own disabled state still reaches it), and a
// run on the prim layer after which the bar refreshes.
struct KeptRecord {
    NqOBJ *window, *packer, *layer, *prims;
    NqOBJ *swap, *separator, *join;
};
int kept_refreshes = 0;
int count_kept_refresh(NqOBJ *, NqOBJ *)
{
    kept_refreshes++;
    return 1;
}

TEST_F(TableBar, ASeparatorTheRecordKeepsARowLeftEnabledAndARefreshAfterARun)
{
    enum { M_KEPTSWAP = 64990020, M_KEPTJOIN };
    static const s3bar::Row kept_rows[] = {
        s3bar::button(M_KEPTSWAP, T_SWAP)
            .showing(&icon)
            .on_prims("NqNurbsSwapDirection")
            .refreshing()
            .shown_with(count_kept_refresh)
            .kept_at(offsetof(KeptRecord, swap)),
        s3bar::separator().kept_at(offsetof(KeptRecord, separator)),
        s3bar::button(M_KEPTJOIN, T_JOIN)
            .showing(&icon)
            .on_prims("NqNurbsConcatenate")
            .needing(3, T_NEEDSTHREE)
            .never_disabled()
            .kept_at(offsetof(KeptRecord, join)),
    };
    static const s3bar::Layout layout = s3bar::record_layout<KeptRecord>();
    static s3bar::Bar kept_bar =
        s3bar::record_bar<KeptRecord>("s3keptbar", TABLE_BAR + 5, NqCLID_NURBS, kept_rows, texts, &layout, NULL, 0);
    scene(2);
    ASSERT_EQ(s3bar::register_bar(app, &kept_bar), 1);
    NqOBJ *own = (NqOBJ *)NqObjectCreate(TABLE_BAR + 5, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqPTGA_Layer,
                                         curlayer, NqTAG_END);
    ASSERT_NE(own, nullptr);
    KeptRecord *d = (KeptRecord *)NqCL_IADDR(NqClassFind(TABLE_BAR + 5), own);
    ASSERT_NE(d->separator, nullptr);
    EXPECT_EQ(NqCL_ID(d->separator), NqCLID_SEPARATORGADGET);
    const std::vector<NqOBJ *> slaves = packer_slaves(d->packer);
    auto at = [&](NqOBJ *w) { return std::find(slaves.begin(), slaves.end(), w) - slaves.begin(); };
    EXPECT_LT(at(d->swap), at(d->separator));
    EXPECT_LT(at(d->separator), at(d->join));
    EXPECT_LT(at(d->join), (long)slaves.size());

    NqSendMsgA3(own, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_EQ(geti(d->join, NqGA_Disabled), 0) << "two curves are not three, but the refresh leaves it enabled";
    NqSetAttrs(own, NqGA_Disabled, W(1), NqTAG_END);
    EXPECT_EQ(geti(d->join, NqGA_Disabled), 1) << "the bar's own state reaches it";
    NqSetAttrs(own, NqGA_Disabled, W(0), NqTAG_END);

    kept_refreshes = 0;
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    NqSendMsgA3(own, M_KEPTSWAP, W(NqOGM_GADGETDOWN), NULL, NULL);
    EXPECT_EQ(kept_refreshes, 0) << "a press runs nothing";
    NqSendMsgA3(own, M_KEPTSWAP, W(NqOGM_GADGETUP), NULL, NULL);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);
    EXPECT_EQ(kept_refreshes, 1) << "the bar refreshes once after the run";

    NqOBJ *other = window(240, 40);
    NqSetAttrs(own, NqWGA_Parent, other, NqTAG_END);
    NqOBJ *parent = nullptr;
    NqGetAttrs(d->separator, NqWGA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, other);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(own, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(((KeptRecord *)NqCL_IADDR(NqClassFind(TABLE_BAR + 5), copy))->separator, nullptr);
    NqObjectDelete(copy);
    NqObjectDelete(own);
    NqObjectDelete(other);
}

// A field bar defined by its table alone, shown for selected cubes: its fields show the
// selection (a mixed one marked), a press or a loss of focus writes nothing, a drag of the vector
// is one undo step that gives every cube its saved record back, a click of the switch writes every cube,
// and a change of the selection is shown.
const NqCLID FIELD_BAR = 64991u;
enum { M_WIDTH = 64991001, M_OPEN = 64991002, M_MOVE = 64991003 };
enum { F_WIDTH, F_OPEN, F_MOVE, F_COUNT };
NqLOCALE field_texts[F_COUNT] = {
    {(char *)"Width", (char *)"Width", 0}, {(char *)"Open", (char *)"Open", 0}, {(char *)"Move", (char *)"Move", 0}};
NqCLASSREG field_reg;

struct FieldRecord {
    NqOBJ *window, *packer, *layer, *prims;
    NqOBJ *width, *open, *move;
    NqINT undo;
};

s3bar::BarField filled(s3bar::BarField f)
{
    f.filled = true;
    return f;
}
const s3bar::BarField bar_fields[] = {
    filled(s3bar::bar_field(offsetof(FieldRecord, width), p3page::Kind::FLOAT, F_WIDTH, -1, M_WIDTH, NqCUBEA_Width,
                            NqUNIU_DISTANCE)),
    filled(s3bar::bar_field(offsetof(FieldRecord, open), p3page::Kind::CHECK, F_OPEN, -1, M_OPEN, NqCUBEA_Uncovered1)),
    filled(s3bar::bar_field(offsetof(FieldRecord, move), p3page::Kind::VECTOR, F_MOVE, -1, M_MOVE, NqCUBEA_P1,
                            NqUNIU_DISTANCE)),
};
const NqINT field_needs[] = {0, NqCUBEA_Width, NqCUBEA_Uncovered1};

s3bar::BarField bar_field(const s3bar::FieldBar &, int i) { return bar_fields[i]; }

const s3bar::FieldBar field_bar = {&field_reg,
                                   "tools/test/fields",
                                   3,
                                   bar_field,
                                   nullptr,
                                   {offsetof(FieldRecord, window), offsetof(FieldRecord, packer),
                                    offsetof(FieldRecord, layer), offsetof(FieldRecord, prims)},
                                   field_needs,
                                   3,
                                   offsetof(FieldRecord, undo),
                                   nullptr,
                                   -1,
                                   nullptr,
                                   true};

void *field_bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return s3bar::field_bar_dispatch(field_bar, cl, obj, method, p1, p2, p3);
}

class FieldBarTest : public EveryButton {
  protected:
    void register_field_bar()
    {
        const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                FIELD_BAR,
                                field_bar_dispatch,
                                (int)sizeof(FieldRecord),
                                "s3fieldbar",
                                "nqselgad",
                                field_texts,
                                F_COUNT,
                                nullptr,
                                nullptr};
        ASSERT_TRUE(NqRegisterPrimToolGadgetClass(app));
        ASSERT_TRUE(NqClassRegister(app, &def, &field_reg));
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_CUBE), W(FIELD_BAR), NqTAG_END);
    }
};

TEST_F(FieldBarTest, AFieldBarOfATableShowsWritesOneStepADragAndRefreshes)
{
    register_field_bar();
    new_scene();
    NqOBJ *a = add_prim(NqCLID_CUBE), *b = add_prim(NqCLID_CUBE);
    putf(a, NqCUBEA_Width, 1.0);
    putf(b, NqCUBEA_Width, 2.0);
    ASSERT_GE(NqSelGadShow(selgad), 1);
    NqOBJ *bar = nullptr;
    for (int i = 0; NqOBJ *o = NqSelGadBar(selgad, i); i++)
        if (NqObjectIsOfKind(o, FIELD_BAR)) bar = o;
    ASSERT_NE(bar, nullptr);
    FieldRecord *rec = (FieldRecord *)NqCL_IADDR(NqClassFind(FIELD_BAR), bar);
    ASSERT_TRUE(rec->width && rec->open && rec->move);
    EXPECT_EQ(text_of(rec->width), "Width");
    EXPECT_EQ(layer_int_of(rec->width, NqGA_Conflict), 1) << "the cubes differ";

    const std::string a0 = rtest::record_of(a), b0 = rtest::record_of(b);
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    NqHostGadPress(rec->width);
    NqHostGadLeave(rec->width);
    NqHostGadPress(rec->open);
    NqHostGadLeave(rec->open);
    EXPECT_EQ(rtest::record_of(a), a0);
    EXPECT_EQ(rtest::record_of(b), b0);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);

    const NqVECTOR step = {0.25, 0, 0};
    NqHostGadPress(rec->move);
    NqHostGadDragVector(rec->move, &step, TRUE);
    NqHostGadDragVector(rec->move, &step, TRUE);
    NqHostGadRelease(rec->move);
    EXPECT_NE(rtest::record_of(a), a0);
    EXPECT_NE(rtest::record_of(b), b0);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1) << "one drag, one undo step";
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(rtest::record_of(a), a0);
    EXPECT_EQ(rtest::record_of(b), b0);

    NqHostGadChooseInt(rec->open, 1);
    EXPECT_EQ(layer_int_of(a, NqCUBEA_Uncovered1), 1);
    EXPECT_EQ(layer_int_of(b, NqCUBEA_Uncovered1), 1);
    putf(b, NqCUBEA_Width, 1.0);
    NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_EQ(layer_int_of(rec->width, NqGA_Conflict), 0);
    EXPECT_DOUBLE_EQ(getf(rec->width, NqFLGA_Float), 1.0);
}

// A drag under way when the bar is given another prim layer ends its undo step on the layer it
// began on: that layer is left with no bracket open and the drag is one step of it.
TEST_F(FieldBarTest, ADragEndsOnItsLayerWhenTheBarIsGivenAnother)
{
    register_field_bar();
    new_scene();
    NqOBJ *a = add_prim(NqCLID_CUBE);
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(FIELD_BAR, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    FieldRecord *rec = (FieldRecord *)NqCL_IADDR(NqClassFind(FIELD_BAR), bar);
    ASSERT_NE(rec->move, nullptr);
    const std::string a0 = rtest::record_of(a);
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    const NqVECTOR step = {0.25, 0, 0};
    NqHostGadPress(rec->move);
    NqHostGadDragVector(rec->move, &step, TRUE);
    NqSetAttrs(bar, NqPTGA_PrimLayer, NULL, NqTAG_END);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0) << "no bracket left open";
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);
    NqHostGadRelease(rec->move);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1) << "the release has no layer to write";
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(rtest::record_of(a), a0);
    NqObjectDelete(bar);
}

} // namespace s3bartest
