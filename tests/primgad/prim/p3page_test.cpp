// A property page given as a table alone (primgad/p3page.h, no hand code) in the host's headless
// properties window: it is registered and bound, shows its fields for a selected object, a drag
// is one undo step that gives the saved record back, a mixed selection marks the conflict and
// asks the enabling rule, and closing the window mid-drag closes the step.
#include <functional>
#include <string>
#include <vector>

#include "nqobj/nqanalytic.h"
#include "primgad/p3aniobj.h"
#include "primgad/p3simtgs.h"
#include "primgad/p3page.h"
#include "support/primgad_fixture.h"
#include "support/record_bytes.h"

using namespace ptest;

namespace {

constexpr NqCLID CLID_TABLEPAGE = 3301;
constexpr NqCLID CLID_TABLEBALL = 3302; // a sphere of the test's own, so that only this page binds to it
constexpr int M_CENTER = (int)CLID_TABLEPAGE * 1000, M_LENGTH = M_CENTER + 1, M_WIDTH = M_CENTER + 2;

enum Entry { E_SIZE, E_CENTER, E_LENGTH, E_WIDTH, E_COUNT };
NqLOCALE texts[E_COUNT] = {{(char *)"Size", (char *)"Size", 0},
                           {(char *)"Center", (char *)"Center:", 0},
                           {(char *)"Length", (char *)"Length:", 0},
                           {(char *)"Width", (char *)"Width:", 0}};

// Width is offered for one object at a time.
bool one_selected(const p3page::Page &, const p3page::Data *, NqOBJ *list)
{
    int n = 0;
    NqLIST *nodes = nullptr;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *node = nodes ? nodes->head : nullptr; node && node->next; node = node->next) n++;
    NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
    return n == 1;
}

enum { SIZE };
constexpr p3page::Box boxes[] = {p3page::frame_box(E_SIZE, 1)};
constexpr p3page::Field fields[] = {
    p3page::vector_field(E_CENTER, p3page::WINDOW, p3page::PAGE, NqSPHA_Center, M_CENTER),
    p3page::float_field(E_LENGTH, SIZE, SIZE, p3page::FILLX, NqUNIU_DISTANCE, NqSPHA_LengthA, M_LENGTH),
    p3page::enabled_when(p3page::float_field(E_WIDTH, SIZE, SIZE, p3page::FILLX, NqUNIU_DISTANCE, NqSPHA_LengthB,
                                             M_WIDTH, p3page::Route::EVENT),
                         one_selected),
};
constexpr p3page::TagRange watched[] = {{NqSPHA_Center, NqSPHA_LengthB}};

NqCLASSREG table_reg;
const p3page::Page table_page = p3page::define(CLID_TABLEPAGE, NqCLID_PROPERTIESGADGETS, "p3tablepage", CLID_TABLEBALL,
                                               "test/tablepage", texts, E_COUNT, &table_reg)
                                    .with_boxes(boxes)
                                    .with_fields(fields)
                                    .watching(watched);

void *ball_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class TablePageTest : public GadgetTest {
  protected:
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqClassCreate(NqCLID_SPHERE, CLID_TABLEBALL, ball_dispatch, 0, NqRCA_Name, "tableball", NqTAG_END));
        ASSERT_TRUE(p3page::page_register(table_page, app));
        ASSERT_TRUE(p3page::page_register(table_page, app)) << "a second registration keeps the class";
        a = add_selected(CLID_TABLEBALL);
        // Every value the page writes is in the object's record before the test looks at it.
        put_length(a, 1.0);
        NqFLOAT width = 1.0;
        NqVECTOR center = {1, 2, 3};
        NqSetAttrs(a, NqSPHA_LengthB, &width, NqTAG_END);
        NqSetAttrs(a, NqSPHA_Center, &center, NqTAG_END);
    }

    static void put_length(NqOBJ *o, NqFLOAT v) { NqSetAttrs(o, NqSPHA_LengthA, &v, NqTAG_END); }
    static std::vector<std::string> only(std::vector<std::string> all, const std::vector<std::string> &wanted)
    {
        std::vector<std::string> out;
        for (const std::string &s : all)
            for (const std::string &w : wanted)
                if (s == w) out.push_back(s);
        return out;
    }
};

TEST_F(TablePageTest, ShowsItsFieldsForTheSelectedObjectAndWatchesItsTags)
{
    put_length(a, 2.5);
    NqOBJ *g = show(CLID_TABLEPAGE);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(only(labels(), {"Center:", "Length:", "Width:"}),
              (std::vector<std::string>{"Center:", "Length:", "Width:"}));
    EXPECT_DOUBLE_EQ(getf(widget("Length:"), NqFLGA_Float), 2.5);
    EXPECT_EQ(conflict(widget("Length:")), 0);
    EXPECT_EQ(geti(widget("Width:"), NqGA_Disabled), 0);
    EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqSPHA_LengthB)));
    EXPECT_FALSE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqSPHA_LengthC)));
}

TEST_F(TablePageTest, ADragOfEitherRouteIsOneUndoStepThatGivesTheRecordBack)
{
    for (const char *label : {"Length:", "Width:", "Center:"}) {
        SCOPED_TRACE(label);
        ASSERT_NE(show(CLID_TABLEPAGE), nullptr);
        NqOBJ *w = widget(label);
        ASSERT_NE(w, nullptr);
        const std::string before = rtest::record_of(a);
        const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
        ASSERT_TRUE(NqHostGadPress(w));
        for (double v : {0.5, 1.0, 1.5}) {
            const NqVECTOR vec = {v, v, v};
            if (NqCL_ID(w) == NqCLID_VECTORGADGET)
                ASSERT_TRUE(NqHostGadDragVector(w, &vec, FALSE));
            else
                ASSERT_TRUE(NqHostGadDragFloat(w, v, FALSE));
        }
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_NE(rtest::record_of(a), before);
        EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps + 1) << "the drag is one step";
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_EQ(rtest::record_of(a), before);
    }
}

TEST_F(TablePageTest, AMixedSelectionIsMarkedAndAClickOrRefreshWritesNothing)
{
    put_length(a, 1.0);
    b = add_selected(CLID_TABLEBALL);
    put_length(b, 3.0);
    NqOBJ *g = show(CLID_TABLEPAGE);
    ASSERT_NE(g, nullptr);
    NqOBJ *w = widget("Length:");
    EXPECT_NE(conflict(w), 0);
    EXPECT_NE(geti(widget("Width:"), NqGA_Disabled), 0) << "the enabling rule is asked at the refresh";
    const std::string ra = rtest::record_of(a), rb = rtest::record_of(b);
    const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadRelease(w));
    NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
    EXPECT_EQ(rtest::record_of(a), ra);
    EXPECT_EQ(rtest::record_of(b), rb);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps);
    EXPECT_NE(conflict(widget("Length:")), 0);
    // Once both agree the mark goes.
    put_length(b, 1.0);
    NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
    EXPECT_EQ(conflict(widget("Length:")), 0);
}

TEST_F(TablePageTest, ClosingTheWindowMidDragClosesTheStep)
{
    ASSERT_NE(show(CLID_TABLEPAGE), nullptr);
    NqOBJ *w = widget("Length:");
    const std::string before = rtest::record_of(a);
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 4.0, FALSE));
    close_window();
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_EQ(rtest::record_of(a), before);
}

// A page given a new layer mid-drag ends the drag's step on the layer it began on: the bracket
// is not left open there, nor closed on the new one.
TEST_F(TablePageTest, ANewModelMidDragClosesTheStepOnTheOldLayer)
{
    NqOBJ *g = show(CLID_TABLEPAGE);
    ASSERT_NE(g, nullptr);
    NqOBJ *w = widget("Length:");
    const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 4.0, FALSE));
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 1);
    NqSetAttrs(g, NqWGA_Model, NULL, NqTAG_END);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps + 1);
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    NqSetAttrs(g, NqWGA_Model, layer, NqTAG_END);
    close_window();
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE)) << "closed twice";
}

// The time fields of a page (the animated-object page's Begin and End) are handed the animator
// its superclass keeps, follow a new one and let go of it with the page; a page that keeps the
// animator from its superclass (the simulation page) leaves the superclass without one.
TEST_F(TablePageTest, TimeFieldsFollowThePagesAnimator)
{
    ASSERT_TRUE(NqRegisterAnimObjectGadgetClass(app));
    ASSERT_TRUE(NqRegisterSimulationflagspropgadgetClass(app));
    NqOBJ *first = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END); // any objects stand for animators
    NqOBJ *second = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_ANIMOBJECTGADGET, NqWGA_Parent, window, NqWGA_Model, layer,
                                       NqPRPGADA_Animator, first, NqTAG_END);
    ASSERT_NE(g, nullptr);
    std::vector<NqOBJ *> times;
    std::function<void(NqOBJ *)> walk = [&](NqOBJ *w) {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqCL_ID((NqOBJ *)n) == NqCLID_TIMEGADGET) times.push_back((NqOBJ *)n);
            walk((NqOBJ *)n);
        }
    };
    walk(window);
    ASSERT_EQ(times.size(), 2u);
    auto animator_of = [](NqOBJ *w) {
        NqOBJ *got = nullptr;
        NqGetAttrs(w, NqTIMEGA_Animator, &got, NqTAG_END);
        return got;
    };
    for (NqOBJ *t : times) EXPECT_EQ(animator_of(t), first);
    NqSetAttrs(g, NqPRPGADA_Animator, second, NqTAG_END);
    for (NqOBJ *t : times) EXPECT_EQ(animator_of(t), second);
    NqObjectDelete(g);
    for (NqOBJ *t : times) EXPECT_EQ(animator_of(t), nullptr) << "the deleted page left its animator";

    NqOBJ *sim = (NqOBJ *)NqObjectCreate(NqCLID_SIMULATIONFLAGSPROPGADGET, NqWGA_Parent, window, NqTAG_END);
    ASSERT_NE(sim, nullptr);
    NqSetAttrs(sim, NqPRPGADA_Animator, second, NqWGA_Model, layer, NqTAG_END);
    NqOBJ *kept = first;
    NqGetAttrs(sim, NqPRPGADA_Animator, &kept, NqTAG_END);
    EXPECT_EQ(kept, nullptr);
    NqOBJ *model = nullptr;
    NqGetAttrs(sim, NqWGA_Model, &model, NqTAG_END);
    EXPECT_EQ(model, layer) << "the other tags of the same set were taken";
    NqObjectDelete(sim);
    NqObjectDelete(window);
    NqObjectDelete(second);
    NqObjectDelete(first);
}

} // namespace
