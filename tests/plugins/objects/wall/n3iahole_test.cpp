// The hole interactor's numeric gadget in the host's status bar, shown by the bar while the
// interactor runs and driven as a user would: clicks and pointer moves through the top (plan)
// and front (elevation) views, values typed into its fields and entered, recorded by the
// application's macro recorder.
#include <math.h>
#include <string>
#include <utility>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqwin/nqosgadget.h"
#include "plugins/objects/wall/nqiahole.h"
#include "support/wall_ia_fixture.h"

namespace {

class HoleGadgetTest : public WallIaTest {
  protected:
    NqOBJ *win = nullptr, *statusbar = nullptr;
    NqOBJ *base = nullptr, *wh = nullptr; // the gadget's fields

    void SetUp() override
    {
        WallIaTest::SetUp();
        win = window();
        statusbar = (NqOBJ *)NqObjectCreate(NqCLID_STATUSBAR, NqWGA_Parent, win, NqTAG_END);
        ASSERT_TRUE(win && statusbar);
    }
    void TearDown() override
    {
        NqObjectDelete(statusbar);
        NqObjectDelete(win);
        WallIaTest::TearDown();
    }

    // Starts a hole interactor seen through the driver's view, with the status bar showing the
    // plug-in's gadget for it; the interactor.
    NqOBJ *start(NqIADRIVER *d)
    {
        NqOBJ *ia = NqIaDriverStart(d, NqCLID_IAHOLE, FALSE);
        EXPECT_NE(ia, nullptr);
        EXPECT_EQ(NqIaBarStart(statusbar, ia, current, prims, NULL), 1);
        NqOBJ *gadget = NqIaBarGadget(statusbar, 0);
        EXPECT_TRUE(gadget && NqObjectIsOfKind(gadget, NqCLID_NUMIAHOLEGADGET));
        if (!gadget) return nullptr;
        // The record begins with the base field and the width-and-height field.
        NqOBJ **fields = (NqOBJ **)NqCL_IADDR(NqClassFind(NqCLID_NUMIAHOLEGADGET), gadget);
        base = fields[0];
        wh = fields[1];
        return ia;
    }

    static void click(NqOBJ *ia, NqVECTOR p)
    {
        NqSendMsgA3(ia, NqIAM_MOVE, NULL, NULL, &p);
        NqSendMsgA3(ia, NqIAM_ENTER, NULL, NULL, &p);
    }
    static void move(NqOBJ *ia, NqVECTOR p) { NqSendMsgA3(ia, NqIAM_MOVE, NULL, NULL, &p); }

    static void event(NqOBJ *w, int method)
    {
        NqWINDOWEVENT ev = {};
        ev.type = method;
        ev.object = w;
        ev.u.gadget.gadget = w;
        NqSendMsgA3(w, method, NULL, NULL, &ev);
    }

    static NqFLOAT shown(NqOBJ *field)
    {
        NqFLOAT v = -1;
        NqGetAttrs(field, NqFLGA_Float, &v, NqTAG_END);
        return v;
    }

    // The actions recorded on "NqCurrentInteractor": each method with the attribute it sets.
    std::vector<std::pair<NqINT, NqINT>> interactor_actions() const
    {
        std::vector<std::pair<NqINT, NqINT>> out;
        for (int i = 0; i < NqMacroRecorderCount(macros()); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(macros(), i);
            if (r->method != NqMCM_EXECSNDMSG) continue;
            bool on_ia = false;
            NqINT method = 0, tag = 0;
            for (int t = 0; t < r->tagcount; t++) {
                const NqTAG &tg = r->tags[t];
                if (tg.ident == NqMCT_ObjName && tg.value)
                    on_ia = std::string((const char *)tg.value) == "NqCurrentInteractor";
                if (tg.ident == NqMCT_ExecMth) method = NqWordToInt(tg.value);
                if (tg.ident == NqMCT_ExecTag) tag = NqWordToInt(tg.value);
            }
            if (on_ia) out.push_back({method, tag});
        }
        return out;
    }
};

#define EXPECT_NEAR_VEC(a, b)                                                                                          \
    do {                                                                                                               \
        EXPECT_NEAR((a).r, (b).r, 1e-9);                                                                               \
        EXPECT_NEAR((a).s, (b).s, 1e-9);                                                                               \
        EXPECT_NEAR((a).t, (b).t, 1e-9);                                                                               \
    } while (0)

// The plug-in installs for the hole interactor its numeric gadget in the status bar and the
// host's plain control gadget in the control bar.
TEST_F(HoleGadgetTest, TheBarsShowTheGadgetsInstalledForTheHoleInteractor)
{
    NqOBJ *ia = NqIaDriverStart(top, NqCLID_IAHOLE, FALSE);
    ASSERT_NE(ia, nullptr);
    NqOBJ *controlbar = (NqOBJ *)NqObjectCreate(NqCLID_CONTROLBAR, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(controlbar, nullptr);
    const struct {
        NqOBJ *bar;
        NqCLID gadget;
    } bars[] = {{statusbar, NqCLID_NUMIAHOLEGADGET}, {controlbar, NqCLID_IACONTROLGADGET}};
    for (const auto &b : bars) {
        SCOPED_TRACE(b.gadget);
        ASSERT_EQ(NqIaBarStart(b.bar, ia, current, prims, NULL), 1);
        EXPECT_TRUE(NqObjectIsOfKind(NqIaBarGadget(b.bar, 0), b.gadget));
        NqIaBarStop(b.bar);
    }
    NqObjectDelete(controlbar);
}

// In a plan view the fields take input from the start; in an elevation only once the first
// corner is placed (the second point is then pending).
TEST_F(HoleGadgetTest, TheFieldsTakeInputInAPlanViewAtOnceAndInAnElevationAfterTheFirstClick)
{
    ASSERT_NE(square_building(), nullptr);
    struct Case {
        const char *view;
        NqIADRIVER *driver;
        NqVECTOR at;
        int disabled_before, disabled_after;
    } cases[] = {
        {"plan", top, {3, 0, 0.4}, 0, 0},
        {"elevation", front, {3, 1.1, 0}, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.view);
        NqOBJ *ia = start(c.driver);
        ASSERT_NE(ia, nullptr);
        move(ia, c.at);
        NqSendMsgA3(statusbar, NqRM_UPDATE, NULL, NULL, NqIntToWord(0)); // the host refreshes all
        EXPECT_EQ(geti(base, NqGA_Disabled), c.disabled_before);
        EXPECT_EQ(geti(wh, NqGA_Disabled), c.disabled_before);
        EXPECT_EQ(geti(ia, NqIAA_UserInputHandled), !c.disabled_before);
        click(ia, c.at);
        NqSendMsgA3(statusbar, NqRM_UPDATE, NULL, NULL, NqIntToWord(NqIAM_ENTER)); // the host tells of the click
        EXPECT_EQ(geti(base, NqGA_Disabled), c.disabled_after);
        EXPECT_EQ(geti(ia, NqIAA_UserInputHandled), !c.disabled_after);
        NqIaBarStop(statusbar);
    }
}

// Enter in the base field before the first click places the first corner at the typed base;
// after it, Enter creates the hole. Both are recorded on the interactor: the base, then the
// click or the accept.
TEST_F(HoleGadgetTest, EnterInTheBaseFieldRecordsTheBaseThenTheFirstPointOrTheAccept)
{
    NqOBJ *wall = square_building();
    ASSERT_NE(wall, nullptr);
    NqOBJ *ia = start(top);
    ASSERT_NE(ia, nullptr);
    move(ia, {3, 0, 0.4});

    NqHostGadPress(base);
    EXPECT_EQ(geti(ia, NqIAA_UserInput), 1);
    NqHostGadDragFloat(base, 1.5, FALSE);
    event(base, NqOGM_ACCEPT);
    const std::pair<NqINT, NqINT> set_base = {NqRM_SET, NqIAHOLEA_Base};
    EXPECT_EQ(interactor_actions(), (std::vector<std::pair<NqINT, NqINT>>{set_base, {NqIAM_ENTER, 0}}));
    EXPECT_EQ(geti(ia, NqIA2PA_Count), 1);
    EXPECT_EQ(geti(ia, NqIAA_UserInput), 0);
    NqVECTOR p1 = {};
    NqGetAttrs(ia, NqIAHOLEA_P1, &p1, NqTAG_END);
    EXPECT_NEAR_VEC(p1, (NqVECTOR{3, 1.5, 0}));

    NqHostGadDragFloat(base, 1.0, FALSE);
    event(base, NqOGM_ACCEPT);
    EXPECT_EQ(interactor_actions(),
              (std::vector<std::pair<NqINT, NqINT>>{set_base, {NqIAM_ENTER, 0}, set_base, {NqIAM_ACCEPT, 0}}));
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    NqOBJ *holes = child_with_target(wall, NqWTC_HOLES);
    ASSERT_NE(holes, nullptr);
    ASSERT_EQ(children(holes).size(), 1u);
    NqVECTOR corner = {};
    NqGetAttrs(children(holes)[0], NqRECTA_P0, &corner, NqTAG_END);
    NqSendMsgA3(children(holes)[0], NqPRIMM_POINTTOABSSPACE, NULL, NULL, &corner);
    EXPECT_NEAR_VEC(corner, (NqVECTOR{3, 1.0, 0}));
}

// The width-and-height field: a release sets the size and the interaction goes on; Enter sets
// it and creates the hole at the opposite point it gives. The base field's release sets the base
// alone.
TEST_F(HoleGadgetTest, TheSizeFieldSetsTheSizeAndEnterCreatesTheHole)
{
    NqOBJ *wall = square_building();
    ASSERT_NE(wall, nullptr);
    NqOBJ *ia = start(top);
    ASSERT_NE(ia, nullptr);
    click(ia, {3, 0, 0.4});
    move(ia, {5, 0, 0.4});

    // A press, the typed value, the release: the release's record is one of no change, the value
    // is what the field shows.
    NqHostGadPress(base);
    NqHostGadDragFloat(base, 1.25, FALSE);
    NqHostGadRelease(base);
    EXPECT_NEAR(get_float(ia, NqIAHOLEA_Base), 1.25, 1e-9);

    NqFLOAT height = 1.5;
    NqSetAttrs(wh, NqFLGA_Float2, &height, NqTAG_END);
    NqHostGadPress(wh);
    NqHostGadDragFloat(wh, 1.75, FALSE);
    NqHostGadRelease(wh);
    NqFLOAT size[2] = {};
    NqGetAttrs(ia, NqIAHOLEA_WidthHeight, size, NqTAG_END);
    EXPECT_NEAR(size[0], 1.75, 1e-9);
    EXPECT_NEAR(size[1], 1.5, 1e-9);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_RUNNING);

    NqHostGadDragFloat(wh, 2, FALSE);
    event(wh, NqOGM_ACCEPT);
    const std::pair<NqINT, NqINT> set_base = {NqRM_SET, NqIAHOLEA_Base}, set_size = {NqRM_SET, NqIAHOLEA_WidthHeight};
    EXPECT_EQ(interactor_actions(),
              (std::vector<std::pair<NqINT, NqINT>>{set_base, set_size, set_size, {NqIAM_ACCEPT, 0}}));
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    NqOBJ *holes = child_with_target(wall, NqWTC_HOLES);
    ASSERT_NE(holes, nullptr);
    ASSERT_EQ(children(holes).size(), 1u);
    NqVECTOR q[3] = {};
    NqGetAttrs(children(holes)[0], NqRECTA_P0, &q[0], NqRECTA_P1, &q[1], NqRECTA_P2, &q[2], NqTAG_END);
    for (NqVECTOR &v : q) NqSendMsgA3(children(holes)[0], NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
    EXPECT_NEAR_VEC(q[0], (NqVECTOR{3, 1.25, 0}));
    EXPECT_NEAR_VEC(q[1], (NqVECTOR{5, 1.25, 0}));
    EXPECT_NEAR_VEC(q[2], (NqVECTOR{3, 2.75, 0}));
}

// NaN, infinite or huge numbers typed into either field are not recorded and make no hole; a
// negative height typed is taken as 0, so the hole never reaches below its base.
TEST_F(HoleGadgetTest, NonFiniteSizesMakeNoHoleAndANegativeHeightStaysAboveTheBase)
{
    NqOBJ *wall = square_building();
    ASSERT_NE(wall, nullptr);
    NqOBJ *ia = start(top);
    ASSERT_NE(ia, nullptr);
    click(ia, {3, 0, 0.4});
    move(ia, {5, 0, 0.4});
    NqFLOAT size0[2] = {}, base0 = get_float(ia, NqIAHOLEA_Base);
    NqGetAttrs(ia, NqIAHOLEA_WidthHeight, size0, NqTAG_END);
    NqMacroRecorderClear(macros());
    for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300}) {
        SCOPED_TRACE(v);
        NqHostGadDragFloat(base, v, FALSE);
        event(base, NqOGM_ACCEPT);
        NqHostGadDragFloat(wh, v, FALSE);
        event(wh, NqOGM_ACCEPT);
        const NqFLOAT ok = 1;
        NqSetAttrs(wh, NqFLGA_Float, &ok, NqFLGA_Float2, &v, NqTAG_END); // the height field alone
        event(wh, NqOGM_GADGETUP);
        EXPECT_TRUE(interactor_actions().empty());
        EXPECT_EQ(NqIaState(ia), NqIASTATE_RUNNING);
        NqFLOAT size[2] = {};
        NqGetAttrs(ia, NqIAHOLEA_WidthHeight, size, NqTAG_END);
        EXPECT_EQ(size[0], size0[0]);
        EXPECT_EQ(size[1], size0[1]);
        EXPECT_EQ(get_float(ia, NqIAHOLEA_Base), base0);
    }
    NqOBJ *holes = child_with_target(wall, NqWTC_HOLES);
    EXPECT_TRUE(!holes || children(holes).empty());

    const NqFLOAT negative = -1;
    NqSetAttrs(wh, NqFLGA_Float2, &negative, NqTAG_END);
    NqHostGadDragFloat(wh, 2, FALSE);
    event(wh, NqOGM_ACCEPT);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    holes = child_with_target(wall, NqWTC_HOLES);
    ASSERT_NE(holes, nullptr);
    ASSERT_EQ(children(holes).size(), 1u);
    NqVECTOR q[3] = {};
    NqGetAttrs(children(holes)[0], NqRECTA_P0, &q[0], NqRECTA_P1, &q[1], NqRECTA_P2, &q[2], NqTAG_END);
    for (NqVECTOR &v : q) {
        NqSendMsgA3(children(holes)[0], NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
        EXPECT_GE(v.s, base0 - 1e-9); // none below the hole's base, the floor far below it
    }
}

// A hole typed into the fields is recorded like a clicked one: replayed after its undo, the
// recorded start, base, first point, size and accept make the same hole again.
TEST_F(HoleGadgetTest, ATypedHoleIsRecordedAndItsReplayMakesItAgain)
{
    NqOBJ *wall = square_building();
    ASSERT_NE(wall, nullptr);
    NqSetAttrs(macros(), NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
    ASSERT_NE(NqIaDriverStart(top, NqCLID_IAHOLE, TRUE), nullptr);
    NqOBJ *ia = NqIaDriverInteractor(top);
    ASSERT_EQ(NqIaBarStart(statusbar, ia, current, prims, NULL), 1);
    NqOBJ **fields = (NqOBJ **)NqCL_IADDR(NqClassFind(NqCLID_NUMIAHOLEGADGET), NqIaBarGadget(statusbar, 0));
    base = fields[0];
    wh = fields[1];
    move(ia, {3, 0, 0.4});
    NqHostGadDragFloat(base, 1.5, FALSE);
    event(base, NqOGM_ACCEPT);
    NqFLOAT height = 1.2;
    NqSetAttrs(wh, NqFLGA_Float2, &height, NqTAG_END);
    NqHostGadDragFloat(wh, 2, FALSE);
    event(wh, NqOGM_ACCEPT);
    NqSetAttrs(macros(), NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, "hole", NqTAG_END);
    NqIaBarStop(statusbar);

    auto made = [&]() {
        NqOBJ *holes = child_with_target(wall, NqWTC_HOLES);
        std::vector<NqVECTOR> q;
        for (NqOBJ *hole : holes ? children(holes) : std::vector<NqOBJ *>{}) {
            NqVECTOR p[3] = {};
            NqGetAttrs(hole, NqRECTA_P0, &p[0], NqRECTA_P1, &p[1], NqRECTA_P2, &p[2], NqTAG_END);
            for (NqVECTOR &v : p) {
                NqSendMsgA3(hole, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
                q.push_back(v);
            }
        }
        return q;
    };
    const std::vector<NqVECTOR> first = made();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NEAR_VEC(first[0], (NqVECTOR{3, 1.5, 0}));
    EXPECT_NEAR_VEC(first[1], (NqVECTOR{5, 1.5, 0}));
    EXPECT_NEAR_VEC(first[2], (NqVECTOR{3, 2.7, 0}));

    ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    ASSERT_TRUE(made().empty());
    EXPECT_EQ(NqMacroRecorderPlay(macros(), "hole"), 5); // start, base, first point, size, accept
    const std::vector<NqVECTOR> again = made();
    ASSERT_EQ(again.size(), 3u);
    for (size_t i = 0; i < 3; i++) EXPECT_NEAR_VEC(again[i], first[i]);
}

// While it lives, float fields made to show two values cannot be created.
class RefusedTwoValueField {
  public:
    RefusedTwoValueField() : cl_(NqClassFind(NqCLID_FLOATGADGET))
    {
        original() = NqCL_DISPATCHER(cl_);
        NqCL_DISPATCHER(cl_) = refuse;
    }
    ~RefusedTwoValueField() { NqCL_DISPATCHER(cl_) = original(); }

  private:
    static NqDISPATCHER &original()
    {
        static NqDISPATCHER d;
        return d;
    }
    static void *refuse(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        if (method == NqRM_CREATE && NqTagVal((NqTAG *)p3, NqFLGA_Display2Floats, NULL)) return NULL;
        return original()(cl, obj, method, p1, p2, p3);
    }
    NqCLASS *cl_;
};

// A gadget whose second field cannot be made is not shown, and what it made goes again.
TEST_F(HoleGadgetTest, AGadgetWhoseFieldCannotBeMadeIsNotShownAndLeavesNothing)
{
    NqOBJ *ia = NqIaDriverStart(top, NqCLID_IAHOLE, FALSE);
    ASSERT_NE(ia, nullptr);
    const std::vector<int> before = {instances(NqCLID_FLOATGADGET), instances(NqCLID_NUMIAHOLEGADGET)};
    {
        RefusedTwoValueField refusal;
        EXPECT_EQ(NqIaBarStart(statusbar, ia, current, prims, NULL), 0);
    }
    EXPECT_EQ(NqIaBarGadgetCount(statusbar), 0);
    EXPECT_EQ((std::vector<int>{instances(NqCLID_FLOATGADGET), instances(NqCLID_NUMIAHOLEGADGET)}), before);
}

// When the user starts typing, the field for what is pending takes the focus: the base before
// the first click, the size after it. While it has the focus no refresh overwrites the fields;
// once the other field gives up a focus it does not have, they still stay.
TEST_F(HoleGadgetTest, TypingGivesTheFocusToTheFieldOfWhatIsPending)
{
    ASSERT_NE(square_building(), nullptr);
    for (int clicks : {0, 1}) {
        SCOPED_TRACE(clicks);
        NqOBJ *ia = start(top);
        ASSERT_NE(ia, nullptr);
        if (clicks) click(ia, {3, 0, 0.4});
        NqSetAttrs(ia, NqIAA_UserInput, NqIntToWord(1), NqTAG_END);
        NqSendMsgA3(statusbar, NqRM_UPDATE, NULL, NULL, NqIntToWord(NqIAA_UserInput)); // the host tells of it
        NqOBJ *focused = clicks ? wh : base, *other = clicks ? base : wh;
        NqFLOAT typed = 9;
        NqSetAttrs(base, NqFLGA_Float, &typed, NqTAG_END);
        NqSetAttrs(wh, NqFLGA_Float, &typed, NqTAG_END);
        NqSendMsgA3(other, NqWGM_RESTOREFOCUS, NULL, NULL, NULL);
        NqSendMsgA3(statusbar, NqRM_UPDATE, NULL, NULL, NqIntToWord(0));
        EXPECT_NEAR(shown(base), 9, 1e-9);
        EXPECT_NEAR(shown(wh), 9, 1e-9);
        NqSendMsgA3(focused, NqWGM_RESTOREFOCUS, NULL, NULL, NULL);
        NqSendMsgA3(statusbar, NqRM_UPDATE, NULL, NULL, NqIntToWord(0));
        EXPECT_NEAR(shown(base), 0.8, 1e-9);
        EXPECT_NEAR(shown(wh), 0.8, 1e-9);
        NqIaBarStop(statusbar);
    }
}

// The width follows the pointer unless the user is typing in the field.
TEST_F(HoleGadgetTest, AFieldWithTheFocusIsNotOverwrittenByARefresh)
{
    ASSERT_NE(square_building(), nullptr);
    NqOBJ *ia = start(top);
    ASSERT_NE(ia, nullptr);
    click(ia, {3, 0, 0.4});
    move(ia, {5, 0, 0.4});
    EXPECT_NEAR(shown(wh), 2, 1e-9);

    event(wh, NqOGM_ACTIVE);
    NqHostGadDragFloat(wh, 7, FALSE);
    move(ia, {6, 0, 0.4});
    EXPECT_NEAR(shown(wh), 7, 1e-9);

    event(wh, NqOGM_INACTIVE);
    move(ia, {4, 0, 0.4});
    EXPECT_NEAR(shown(wh), 1, 1e-9);
}

} // namespace
