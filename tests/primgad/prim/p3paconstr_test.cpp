// The particle page's registry of constructor gadgets: the "Constructor" cycle and the gadgets
// the page builds for the registered constructors, which of them it shows for the selection, a
// refresh that scanned no system, choosing a constructor, and the registry's limit. The registry
// lives as long as the process and only grows: each test fills it in a copy of its own.
#include <string>
#include <vector>

#include "nqobj/nqpaemit.h"
#include "nqobj/nqparticles.h"
#include "nqwin/nqwindow.h"
#include "primgad/p3padistr.h"
#include "primgad/p3paemitter.h"
#include "primgad/p3pa1d.h"
#include "support/fresh_process.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

class ConstructorRegistryTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterParticle1DPropGadgetClass(app));
        ASSERT_TRUE(NqRegisterParticleEmitterGadgetClass(app));
        ASSERT_TRUE(NqRegisterParticleDistrGadgetClass(app));
    }

    static NqINT add(const char *id, NqCLID gadget, const char *label)
    {
        return NqWordToInt(NqSendClassMsgA3(NqCLID_PARTICLEPROPGADGET, NqPAPGCM_REGISTERCONSTRUCTORGADGET, (void *)id,
                                            NqIntToWord(gadget), (void *)label));
    }

    // Two constructors: "A" edited by the emitter gadget, "B" by the distributor gadget. New
    // pages open on the "Constructor" tab, so that its gadgets can be seen.
    static void add_two()
    {
        ASSERT_EQ(add("A", NqCLID_PARTICLEEMITTERGADGET, "Emit"), 1);
        ASSERT_EQ(add("B", NqCLID_PARTICLEDISTRGADGET, "Distribute"), 1);
        NqSetClassAttrs(NqCLID_PARTICLEPROPGADGET, NqPAPGCA_CurrentTab, NqIntToWord(NqPAPG_TAB_CONSTRUCTOR), NqTAG_END);
    }

    NqOBJ *add_system(const char *constructor)
    {
        NqOBJ *o = add_selected(NqCLID_PARTICLE1D);
        if (constructor) NqSetAttrs(o, NqPAA_Constructor, constructor, NqTAG_END);
        return o;
    }

    static NqOBJ *find_of_class(NqOBJ *w, NqCLID clid, const char *label = nullptr)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            if (NqCL_ID(child) == clid && (!label || text_of(child) == label)) return child;
            if (NqOBJ *inner = find_of_class(child, clid, label)) return inner;
        }
        return nullptr;
    }

    NqOBJ *window_widget() const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        return window;
    }

    NqOBJ *cycle() const { return find_of_class(window_widget(), NqCLID_CYCLE, "Constructor"); }

    static std::vector<std::string> cycle_labels(NqOBJ *c)
    {
        char **labels = nullptr;
        NqGetAttrs(c, NqMXILTGA_Labels, &labels, NqTAG_END);
        std::vector<std::string> out;
        for (int i = 0; labels && labels[i]; i++) out.push_back(labels[i]);
        return out;
    }

    static NqINT visible(NqOBJ *g) { return geti(g, NqWGA_Visible); }

    void refresh() { NqSendMsgA3(win, NqPRPWINM_REFRESH, NULL, NULL, NULL); }
};

// With no constructor registered the cycle has no choices and no constructor gadget exists.
TEST_F(ConstructorRegistryTest, WithoutEntriesTheCycleIsEmpty)
{
    nqtest::in_fresh_process([this] {
        NqOBJ *a = add_system("A");
        NqOBJ *g = show(NqCLID_PARTICLE1DPROPGADGET);
        ASSERT_NE(g, nullptr);
        NqOBJ *c = cycle();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(cycle_labels(c), std::vector<std::string>{});
        EXPECT_EQ(find_of_class(window_widget(), NqCLID_PARTICLEEMITTERGADGET), nullptr);
        NqSendMsgA3(g, NqPAPGM_SETCONSTRUCTOR, NULL, NULL, NqIntToWord(0));
        EXPECT_EQ(text_of(a, NqPAA_Constructor), "A");
    });
}

// The 99th entry is accepted, the 100th refused with a report; the 99 stay and label the cycle.
TEST_F(ConstructorRegistryTest, HundredthEntryIsRefused)
{
    nqtest::in_fresh_process([this] {
        static std::vector<std::string> ids;
        for (int i = 0; i < 100; i++) ids.push_back("c" + std::to_string(i));
        for (int i = 0; i < 99; i++) ASSERT_EQ(add(ids[i].c_str(), 0, ids[i].c_str()), 1) << i;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const NqINT refused = add(ids[99].c_str(), 0, ids[99].c_str());
        const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(refused, 0);
        EXPECT_NE(said.find("Too many constructors"), std::string::npos) << said;
        add_system(ids[98].c_str());
        ASSERT_NE(show(NqCLID_PARTICLE1DPROPGADGET), nullptr);
        std::vector<std::string> want(ids.begin(), ids.begin() + 99);
        EXPECT_EQ(cycle_labels(cycle()), want);
        EXPECT_EQ(geti(cycle(), NqMXGA_Active), 98);
    });
}

// The shown entry follows the selected systems' constructor: a registered id shows its
// position and gadget; an unknown id, none, or systems that disagree show entry 0.
TEST_F(ConstructorRegistryTest, ShowsTheGadgetOfTheSelectionsConstructor)
{
    nqtest::in_fresh_process([this] {
        add_two();
        struct Case {
            const char *name;
            std::vector<const char *> constructors; // nullptr: none set
            NqINT position;
            NqINT conflict;
        } cases[] = {
            {"B", {"B"}, 1, 0},
            {"A", {"A"}, 0, 0},
            {"unknown id", {"Z"}, 0, 0},
            {"none", {nullptr}, 0, 0},
            {"A and B", {"A", "B"}, 0, 1},
            {"B and B", {"B", "B"}, 1, 0},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<NqOBJ *> systems;
            for (const char *id : c.constructors) systems.push_back(add_system(id));
            ASSERT_NE(show(NqCLID_PARTICLE1DPROPGADGET), nullptr);
            NqOBJ *window = window_widget();
            NqOBJ *emitter = find_of_class(window, NqCLID_PARTICLEEMITTERGADGET);
            NqOBJ *distr = find_of_class(window, NqCLID_PARTICLEDISTRGADGET);
            ASSERT_NE(emitter, nullptr);
            ASSERT_NE(distr, nullptr);
            EXPECT_EQ(cycle_labels(cycle()), (std::vector<std::string>{"Emit", "Distribute"}));
            EXPECT_EQ(conflict(cycle()), c.conflict);
            if (!c.conflict) {
                EXPECT_EQ(geti(cycle(), NqMXGA_Active), c.position);
            }
            EXPECT_EQ(visible(emitter), c.position == 0);
            EXPECT_EQ(visible(distr), c.position == 1);
            close_window();
            for (NqOBJ *o : systems) NqSendMsgA3(layer, NqOLAYM_UNSELECTOBJ, NULL, NULL, o);
        }
    });
}

// A refresh that scanned no system (no list, an empty one) shows no constructor gadget.
TEST_F(ConstructorRegistryTest, RefreshWithoutScannedSystemsShowsNone)
{
    nqtest::in_fresh_process([this] {
        add_two();
        NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(window, nullptr);
        NqOBJ *g =
            (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1DPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        ASSERT_NE(g, nullptr);
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        for (NqOBJ *l : {(NqOBJ *)nullptr, list}) {
            SCOPED_TRACE(l ? "empty list" : "no list");
            EXPECT_NE(NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, l), nullptr);
            for (NqCLID clid : {NqCLID_PARTICLEEMITTERGADGET, NqCLID_PARTICLEDISTRGADGET}) {
                NqOBJ *c = find_of_class(window, clid);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(visible(c), 0);
            }
        }
        NqObjectDelete(g);
        NqObjectDelete(window);
    });
}

// Choosing a position writes its id to every selected system, which then shows its gadget; a
// position the registry does not hold writes nothing.
TEST_F(ConstructorRegistryTest, ChoosingAConstructorWritesItsId)
{
    nqtest::in_fresh_process([this] {
        add_two();
        NqOBJ *a = add_system("A");
        NqOBJ *b = add_system(nullptr);
        NqOBJ *g = show(NqCLID_PARTICLE1DPROPGADGET);
        ASSERT_NE(g, nullptr);
        for (NqINT outside : {-1, 2, 99, 100}) {
            NqSendMsgA3(g, NqPAPGM_SETCONSTRUCTOR, NULL, NULL, NqIntToWord(outside));
            EXPECT_EQ(text_of(a, NqPAA_Constructor), "A") << outside;
            EXPECT_EQ(text_of(b, NqPAA_Constructor), "") << outside;
        }
        ASSERT_TRUE(NqHostGadChooseInt(cycle(), 1));
        EXPECT_EQ(text_of(a, NqPAA_Constructor), "B");
        EXPECT_EQ(text_of(b, NqPAA_Constructor), "B");
        refresh();
        EXPECT_EQ(visible(find_of_class(window_widget(), NqCLID_PARTICLEDISTRGADGET)), 1);
        EXPECT_EQ(visible(find_of_class(window_widget(), NqCLID_PARTICLEEMITTERGADGET)), 0);
    });
}

// The emitter gadget as the constructor gadget of the open page: it edits the page's layer, a
// relative drag moves each system from its own value as one step, and undo refreshes it.
TEST_F(ConstructorRegistryTest, ConstructorGadgetEditsTheSelectionAndUndoRefreshesIt)
{
    nqtest::in_fresh_process([this] {
        add_two();
        NqOBJ *a = add_system("A");
        NqOBJ *b = add_system("A");
        NqFLOAT va = 0.5, vb = 1.0;
        NqSetAttrs(a, NqPAA_SpeedRnd, &va, NqTAG_END);
        NqSetAttrs(b, NqPAA_SpeedRnd, &vb, NqTAG_END);
        ASSERT_NE(show(NqCLID_PARTICLE1DPROPGADGET), nullptr);
        NqOBJ *emitter = find_of_class(window_widget(), NqCLID_PARTICLEEMITTERGADGET);
        ASSERT_NE(emitter, nullptr);
        NqOBJ *model = nullptr;
        NqGetAttrs(emitter, NqWGA_Model, &model, NqTAG_END);
        EXPECT_EQ(model, layer);
        NqOBJ *w = find_of_class(window_widget(), NqCLID_FLOATGADGET, "Speed randomness");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(conflict(w), 1);
        EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 0.5);

        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, NqPAA_SpeedRnd), 0.75);
        EXPECT_DOUBLE_EQ(getf(b, NqPAA_SpeedRnd), 1.25);
        EXPECT_EQ(undo_steps(), steps + 1);
        refresh();
        EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 0.75);

        ASSERT_NE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
        EXPECT_DOUBLE_EQ(getf(a, NqPAA_SpeedRnd), 0.5);
        refresh();
        EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 0.5);
        EXPECT_EQ(conflict(w), 1);

        // Closing the window mid-drag closes the step.
        layer_log().clear();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
        close_window();
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        EXPECT_DOUBLE_EQ(getf(a, NqPAA_SpeedRnd), 0.75);
    });
}

} // namespace
