// The pages of the 1D, 2D and 3D particle systems: each is the particle page of its kind, the
// 1D and 3D pages add a check box to the "Rendering" tab that is enabled by the third renderer
// and writes every selected system, each follows its kind's attributes and lists its kind's
// properties after the particle class's; a refresh without a list, and creations that fail.
#include <string>
#include <vector>

#include "nqgad/nqlistview.h"
#include "nqobj/nqpaemit.h"
#include "nqobj/nqparticles.h"
#include "nqwin/nqwindow.h"
#include "primgad/p3pa1d.h"
#include "primgad/p3pa2d.h"
#include "primgad/p3pa3d.h"
#include "support/fresh_process.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

constexpr NqINT THIRD_RENDERER = 1 << 2;

struct Kind {
    const char *name;
    NqCLID gadget, model;
    const char *checkbox; // "" for none
    const char *tip;
    NqINT attribute;
    std::vector<NqINT> followed;     // NEEDSUPDATE answers 1 by the kind's own list
    std::vector<NqINT> not_followed; // the other kinds' attributes
};

const Kind KINDS[] = {
    {"1D",
     NqCLID_PARTICLE1DPROPGADGET,
     NqCLID_PARTICLE1D,
     "Ray Trace as Quadrangle",
     "",
     NqPA1DA_RayTraceAsQuads,
     {0, NqPA1DA_RayTraceAsQuads},
     {NqPA3DA_PointwiseSize, NqPA3DA_Size, NqPA3DA_RayTraceAsRectangle}},
    {"2D",
     NqCLID_PARTICLE2DPROPGADGET,
     NqCLID_PARTICLE2D,
     "",
     "",
     0,
     {0, NqPRIMM_TRANSFORM},
     {NqPA1DA_RayTraceAsQuads, NqPA3DA_RayTraceAsRectangle, NqPA3DA_Size}},
    {"3D",
     NqCLID_PARTICLE3DPROPGADGET,
     NqCLID_PARTICLE3D,
     "Ray Trace Rectangles",
     "If, set, each particle renders as a rectangle",
     NqPA3DA_RayTraceAsRectangle,
     {0, NqPA3DA_PointwiseSize, NqPA3DA_Size, NqPA3DA_RayTraceAsRectangle, NqPRIMM_TRANSFORM},
     {NqPA1DA_RayTraceAsQuads}},
};

class ParticleKindPageTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterParticle1DPropGadgetClass(app));
        ASSERT_TRUE(NqRegisterParticle2DPropGadgetClass(app));
        ASSERT_TRUE(NqRegisterParticle3DPropGadgetClass(app));
    }

    std::vector<NqOBJ *> selected_;
    NqOBJ *window = nullptr; // the window of the last gadget made
    std::vector<NqOBJ *> windows_;

    void TearDown() override
    {
        for (NqOBJ *w : windows_) NqObjectDelete(w);
        GadgetTest::TearDown();
    }

    // A gadget in a window of its own (a deleted gadget leaves its widgets to the window).
    NqOBJ *make(NqCLID gadget, NqOBJ *model)
    {
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        EXPECT_NE(window, nullptr);
        windows_.push_back(window);
        return (NqOBJ *)NqObjectCreate(gadget, NqWGA_Parent, window, NqWGA_Model, model, NqTAG_END);
    }

    void deselect_all()
    {
        for (NqOBJ *o : selected_) NqSendMsgA3(layer, NqOLAYM_UNSELECTOBJ, NULL, NULL, o);
        selected_.clear();
    }

    NqOBJ *add_system(NqCLID clid, NqINT renderers)
    {
        NqOBJ *o = add_selected(clid);
        selected_.push_back(o);
        NqSetAttrs(o, NqPAA_RendererFlags, NqIntToWord(renderers), NqTAG_END);
        return o;
    }

    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    void refresh() { NqSendMsgA3(win, NqPRPWINM_REFRESH, NULL, NULL, NULL); }

    // The page's check box, or NULL.
    NqOBJ *checkbox(const Kind &k) const
    {
        for (NqOBJ *w : widgets())
            if (*k.checkbox && text_of(w) == k.checkbox) return w;
        return nullptr;
    }

    static bool disabled(NqOBJ *w) { return geti(w, NqGA_Disabled) != 0; }

    // The first widget of class `clid` in the properties window.
    NqOBJ *find_of_class(NqCLID clid) const
    {
        NqOBJ *root = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &root, NqTAG_END);
        return root ? first_of_class(root, clid) : nullptr;
    }

    static NqOBJ *first_of_class(NqOBJ *w, NqCLID clid)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqCL_ID((NqOBJ *)n) == clid) return (NqOBJ *)n;
            if (NqOBJ *inner = first_of_class((NqOBJ *)n, clid)) return inner;
        }
        return nullptr;
    }
};

TEST_F(ParticleKindPageTest, RegisterOnceAndAreThePagesOfTheirKind)
{
    for (const Kind &k : KINDS) {
        SCOPED_TRACE(k.name);
        NqCLASS *cl = NqClassFind(k.gadget);
        ASSERT_NE(cl, nullptr);
        EXPECT_EQ(cl->super, NqClassFind(NqCLID_PARTICLEPROPGADGET));
        EXPECT_EQ(installs(k.gadget, k.model), 1);
    }
    EXPECT_TRUE(NqRegisterParticle1DPropGadgetClass(app));
    EXPECT_TRUE(NqRegisterParticle2DPropGadgetClass(app));
    EXPECT_TRUE(NqRegisterParticle3DPropGadgetClass(app));
    for (const Kind &k : KINDS) EXPECT_EQ(installs(k.gadget, k.model), 1) << k.name;

    for (const Kind &k : KINDS) {
        SCOPED_TRACE(k.name);
        deselect_all();
        add_system(k.model, 0);
        NqOBJ *page = show(k.gadget);
        ASSERT_NE(page, nullptr);
        NqOBJ *box = checkbox(k);
        if (!*k.checkbox) {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(text_of(box, NqGA_ToolTip), k.tip);
        // It stands on the "Rendering" tab: its parent is the page's tabbed widget.
        NqOBJ *tabbed = nullptr;
        NqSendMsgA3(page, NqPAPGM_GETTABPACKER, &tabbed, NULL, NqIntToWord(NqPAPG_TAB_RENDERING));
        NqOBJ *parent = nullptr;
        NqGetAttrs(box, NqWGA_Parent, &parent, NqTAG_END);
        ASSERT_NE(tabbed, nullptr);
        EXPECT_EQ(parent, tabbed);
    }
}

// The check box is enabled while a selected system of the page's kind draws with the third
// renderer; other systems, or other renderers, leave it disabled.
TEST_F(ParticleKindPageTest, CheckBoxFollowsTheThirdRendererOfTheKind)
{
    struct Case {
        const char *name;
        NqCLID gadget;
        std::vector<std::pair<NqCLID, NqINT>> selection; // class, renderer flags
        bool enabled;
    } cases[] = {
        {"1D without bit 2", NqCLID_PARTICLE1DPROPGADGET, {{NqCLID_PARTICLE1D, 0x3}}, false},
        {"1D, a second with bit 2",
         NqCLID_PARTICLE1DPROPGADGET,
         {{NqCLID_PARTICLE1D, 0}, {NqCLID_PARTICLE1D, THIRD_RENDERER}},
         true},
        {"3D page on 1D systems", NqCLID_PARTICLE3DPROPGADGET, {{NqCLID_PARTICLE1D, THIRD_RENDERER}}, false},
        {"3D with bit 2", NqCLID_PARTICLE3DPROPGADGET, {{NqCLID_PARTICLE1D, 0}, {NqCLID_PARTICLE3D, 0x7}}, true},
        {"nothing selected", NqCLID_PARTICLE3DPROPGADGET, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        deselect_all();
        for (const auto &s : c.selection) add_system(s.first, s.second);
        NqOBJ *g = make(c.gadget, layer);
        ASSERT_NE(g, nullptr);
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
        const Kind &k = c.gadget == NqCLID_PARTICLE1DPROPGADGET ? KINDS[0] : KINDS[2];
        NqOBJ *box = find_labelled(window, k.checkbox);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(disabled(box), !c.enabled);
        NqObjectDelete(g);
    }
}

// On two systems with different states: the check box shows the conflict, checking it writes 1
// to every selected system without an undo bracket, and undo shows the old states again on the
// open page.
TEST_F(ParticleKindPageTest, CheckBoxWritesEverySelectedSystemAndUndoRefreshes)
{
    for (const Kind &k : KINDS) {
        if (!*k.checkbox) continue;
        SCOPED_TRACE(k.name);
        deselect_all();
        NqOBJ *a = add_system(k.model, THIRD_RENDERER);
        NqOBJ *b = add_system(k.model, 0);
        NqSetAttrs(a, k.attribute, NqIntToWord(0), NqTAG_END);
        NqSetAttrs(b, k.attribute, NqIntToWord(1), NqTAG_END);
        ASSERT_NE(show(k.gadget), nullptr);
        NqOBJ *box = checkbox(k);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(disabled(box));
        EXPECT_EQ(conflict(box), 1);

        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadChooseInt(box, 1));
        EXPECT_EQ(geti(a, k.attribute), 1);
        EXPECT_EQ(geti(b, k.attribute), 1);
        EXPECT_EQ(bracket_messages(), std::vector<int>{});
        refresh();
        box = checkbox(k);
        EXPECT_EQ(conflict(box), 0);
        EXPECT_EQ(geti(box, NqGCBA_Checked), 1);

        ASSERT_GT(undo_steps(), steps);
        ASSERT_NE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
        EXPECT_EQ(geti(a, k.attribute), 0);
        EXPECT_EQ(geti(b, k.attribute), 1);
        refresh();
        box = checkbox(k);
        EXPECT_EQ(conflict(box), 1) << "the page shows the undone states";
        close_window();
    }
}

TEST_F(ParticleKindPageTest, NeedsUpdateForTheKindsOwnAttributes)
{
    for (const Kind &k : KINDS) {
        SCOPED_TRACE(k.name);
        NqOBJ *g = make(k.gadget, layer);
        ASSERT_NE(g, nullptr);
        for (NqINT tag : k.followed)
            EXPECT_NE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)), nullptr) << tag;
        // The particle gadget's own tags still count.
        EXPECT_NE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqPAA_Count)), nullptr);
        for (NqINT tag : k.not_followed)
            EXPECT_EQ(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)), nullptr) << tag;
        NqObjectDelete(g);
    }
}

// A refresh without a select list or a layer, and a check box clicked without a layer, are safe.
TEST_F(ParticleKindPageTest, NoListAndNoLayerAreSafe)
{
    NqOBJ *a = add_system(NqCLID_PARTICLE1D, THIRD_RENDERER);
    for (const Kind &k : KINDS) {
        SCOPED_TRACE(k.name);
        NqOBJ *g = make(k.gadget, nullptr);
        ASSERT_NE(g, nullptr);
        EXPECT_NE(NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL), nullptr);
        if (*k.checkbox) {
            NqOBJ *box = find_labelled(window, k.checkbox);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(disabled(box));
            NqSendMsgA3(g, k.gadget == NqCLID_PARTICLE1DPROPGADGET ? NqPA1DPGM_SETQUADS : NqPA3DPGM_SETQUADS, NULL,
                        NULL, NqIntToWord(1));
        }
        EXPECT_EQ(geti(a, NqPA1DA_RayTraceAsQuads), 0);
        NqObjectDelete(g);
    }
}

// A check box that cannot be made is left out and the page works without it; a page whose
// particle gadget cannot be made answers NULL. Nothing is left behind (LeakSanitizer).
TEST_F(ParticleKindPageTest, FailedCheckBoxIsLeftOutAndFailedCreationFreesAll)
{
    add_system(NqCLID_PARTICLE3D, THIRD_RENDERER);
    for (const Kind &k : KINDS) {
        if (!*k.checkbox) continue;
        SCOPED_TRACE(k.name);
        int boxes;
        {
            FailingParts parts({NqCLID_CHECKBOX});
            FailingParts::made() = 0;
            FailingParts::fail_at() = 0;
            NqOBJ *g = make(k.gadget, layer);
            ASSERT_NE(g, nullptr);
            boxes = FailingParts::made();
            NqObjectDelete(g);
            // The page's own check box is the last one made.
            FailingParts::made() = 0;
            FailingParts::fail_at() = boxes;
            g = make(k.gadget, layer);
            FailingParts::fail_at() = 0;
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(find_labelled(window, k.checkbox), nullptr);
            EXPECT_NE(NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list()), nullptr);
            NqObjectDelete(g);
        }
        // Each packer of the page's layout in turn, the properties gadget's own first.
        int packers;
        {
            FailingParts parts({NqCLID_PACKER});
            FailingParts::made() = 0;
            FailingParts::fail_at() = 0;
            NqOBJ *g = make(k.gadget, layer);
            ASSERT_NE(g, nullptr);
            packers = FailingParts::made();
            NqObjectDelete(g);
        }
        for (int fail = 1; fail <= packers; fail++) {
            FailingParts parts({NqCLID_PACKER});
            FailingParts::made() = 0;
            FailingParts::fail_at() = fail;
            EXPECT_EQ(NqObjectCreate(k.gadget, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END), nullptr) << fail;
            FailingParts::fail_at() = 0;
        }
    }
}

// The callback of the property enumeration: the labels, in order.
std::vector<std::string> &enumerated()
{
    static std::vector<std::string> labels;
    return labels;
}

constexpr NqCLID CLID_RECORDER = 3301;
constexpr int RECORD = 3301000;

void *recorder_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == RECORD) {
        const char *label = (const char *)NqTagVal((NqTAG *)p3, NqPAA_PropLabel, NULL);
        enumerated().push_back(label ? label : "");
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The property list of a kind holds the particle class's properties, then the kind's own. (The
// properties stay registered for the process: the test runs in a copy of its own.)
TEST_F(ParticleKindPageTest, KindsPropertiesFollowTheParticleClasssProperties)
{
    nqtest::in_fresh_process([this] {
        ASSERT_TRUE(NqClassCreate(NqCLID_ROOT, CLID_RECORDER, recorder_dispatch, 0, NqRCA_Name, "recorder", NqTAG_END));
        NqOBJ *recorder = (NqOBJ *)NqObjectCreate(CLID_RECORDER, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
        NqTAG spread[] = {{NqPAA_PropTagId, NqIntToWord(3102000)},
                          {NqPAA_PointwisePropTagId, NqIntToWord(3102001)},
                          {NqPAA_PropTypeId, NqIntToWord(NqTID_FLOAT)},
                          {NqPAA_PropLabel, (void *)"Spread"},
                          {NqTAG_END, NULL}};
        ASSERT_NE(NqSendClassMsgA3(NqCLID_PARTICLE2D, NqPACM_REGISTERPROPERTY, NULL, NULL, spread), nullptr);
        std::vector<std::string> general;
        for (const Kind &k : KINDS) {
            SCOPED_TRACE(k.name);
            NqOBJ *g = make(k.gadget, layer);
            ASSERT_NE(g, nullptr);
            enumerated().clear();
            NqSendMsgA3(g, NqPAPGM_ENUMPROPERTIES, recorder, NqIntToWord(RECORD), NULL);
            std::vector<std::string> want = {"Life Time", "Death Age", "Velocity", "Color", "Size"};
            if (k.model == NqCLID_PARTICLE2D) want.push_back("Spread");
            EXPECT_EQ(enumerated(), want);
            NqObjectDelete(g);
        }
        NqObjectDelete(recorder);
    });
}

// Each page edits its kind's own property like the particle class's: on two systems with
// different values a click writes nothing, a relative drag of the common value moves each system
// from its own value as one undo step, undo refreshes the open page, and closing the window
// mid-drag closes the step. (The properties stay registered: the test runs in a copy of its own.)
TEST_F(ParticleKindPageTest, KindsOwnPropertyDragsEachSystemFromItsOwnValue)
{
    nqtest::in_fresh_process([this] {
        const NqINT base = 3103000;
        for (const Kind &k : KINDS) {
            const NqINT tag = base + 10 * (NqINT)(&k - KINDS);
            NqTAG t[] = {{NqPAA_PropTagId, NqIntToWord(tag)},
                         {NqPAA_PointwisePropTagId, NqIntToWord(tag + 1)},
                         {NqPAA_PropTypeId, NqIntToWord(NqTID_FLOAT)},
                         {NqPAA_PropLabel, (void *)k.name},
                         {NqTAG_END, NULL}};
            ASSERT_NE(NqSendClassMsgA3(k.model, NqPACM_REGISTERPROPERTY, NULL, NULL, t), nullptr);
        }
        auto value = [](NqOBJ *o, NqINT tag) {
            NqFLOAT v[3] = {-1, -1, -1};
            NqGetAttrs(o, tag, v, NqTAG_END);
            return v[0];
        };
        auto put = [](NqOBJ *o, NqINT tag, NqFLOAT f) {
            NqFLOATGVAL v = {f, FALSE};
            NqSetAttrs(o, tag, &v, NqTAG_END);
        };
        for (const Kind &k : KINDS) {
            SCOPED_TRACE(k.name);
            const NqINT tag = base + 10 * (NqINT)(&k - KINDS);
            deselect_all();
            NqOBJ *a = add_system(k.model, 0), *b = add_system(k.model, 0);
            put(a, tag, 1);
            put(b, tag, 2);
            ASSERT_NE(show(k.gadget), nullptr);
            NqOBJ *view = find_of_class(NqCLID_LISTVIEW);
            ASSERT_NE(view, nullptr);
            // The kind's property is the row after the particle class's five.
            ASSERT_NE(NqHostClickGadget(view, 5), nullptr);
            NqOBJ *w = find_of_class(NqCLID_CHANNELVALUEGADGET);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(conflict(w), 1);

            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(value(a, tag), 1);
            EXPECT_DOUBLE_EQ(value(b, tag), 2);

            const NqINT steps = undo_steps();
            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
            ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(value(a, tag), 1.5);
            EXPECT_DOUBLE_EQ(value(b, tag), 2.5);
            EXPECT_EQ(undo_steps(), steps + 1);

            ASSERT_NE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
            EXPECT_DOUBLE_EQ(value(a, tag), 1);
            EXPECT_DOUBLE_EQ(value(b, tag), 2);
            w = find_of_class(NqCLID_CHANNELVALUEGADGET);
            EXPECT_DOUBLE_EQ(getf(w, NqCHVALGA_Value), 1) << "the open page is refreshed";
            EXPECT_EQ(conflict(w), 1);

            const NqINT before = undo_steps();
            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadDragFloat(w, 1, TRUE));
            close_window();
            EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
            EXPECT_EQ(undo_steps(), before + 1);
            EXPECT_DOUBLE_EQ(value(b, tag), 3);
        }
    });
}

} // namespace
