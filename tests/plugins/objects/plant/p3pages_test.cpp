// The plant generator's property pages in the host's properties window: every value field
// writes its attribute to each selected object (a float or vector drag inside one undo bracket,
// a choice or an integer without one), the curve editors follow the one selected object and an
// edit of a curve is heard by every selected object; a press, a click, a loss of focus and a
// refresh write nothing.
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqgad/nqcurvegad.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/nqleaf.h"
#include "plugins/objects/plant/nqseed.h"
#include "plugins/objects/plant/nqtreeroot.h"
#include "plugins/objects/plant/p3branch.h"
#include "plugins/objects/plant/p3leaf.h"
#include "plugins/objects/plant/p3seed.h"
#include "support/hostile_dependent.h"
#include "support/mixed_pages.h"
#include "support/nqtestdirs.h"
#include "support/record_bytes.h"

using namespace ptest;

namespace {

int load_plant_plugin(NqAPP *app)
{
    if (!NqRegisterSystemClasses(app) || !NqRegisterCodeClasses(app) || !NqRegisterRaytrClasses(app)) return 0;
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    return NqLoadPluginLibrary(app, const_cast<char *>("nqplant")) ? 1 : 0;
}

const Registration registrations[] = {{"nqplant", load_plant_plugin}};

TEST_F(MixedSelectionTest, NoEventWithoutAChangeWritesOnAnyPlantPage)
{
    run(registrations, 1, 4);
    NqHostRunReconstructs();
}

// A page and the object class it shows, with one tag it answers itself and the curves it edits.
struct PlantPage {
    const char *name;
    NqCLID gadget, object;
    NqINT own_tag;
    std::vector<NqINT> curves;
};

const PlantPage pages[] = {
    {"leaf", NqCLID_LEAFGADGET, NqCLID_LEAF, NqLEAFA_Shift, {NqLEAFA_SizeCurve, NqLEAFA_ProbCurve, NqLEAFA_ColorCurve}},
    {"branch", NqCLID_BRANCHGADGET, NqCLID_BRANCH, NqBRANCHA_LeafDensityU, {NqBRANCHA_TaperCurve, NqBRANCHA_LeafCurve}},
    {"tree root",
     NqCLID_BRANCHGADGET,
     NqCLID_TREEROOT,
     NqBRANCHA_Bumpiness,
     {NqBRANCHA_TaperCurve, NqBRANCHA_LeafCurve}},
    {"seed", NqCLID_SEEDGADGET, NqCLID_SEED, NqSEEDA_NoiseSeed, {}},
};

class PlantPageTest : public MixedSelectionTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(load_plant_plugin(app));
    }
    void TearDown() override
    {
        close_window();
        NqHostRunReconstructs();
        GadgetTest::TearDown();
    }

    // The brackets the page opened: a lock, the begin of an atomic step and the release (the
    // host's writes bracket their own changes inside).
    int brackets() const
    {
        std::vector<int> all;
        for (const LayerEvent &e : layer_log())
            if (e.method != NqMM_CHANGED) all.push_back(e.method);
        int n = 0;
        for (size_t i = 0; i + 2 < all.size(); i++)
            n += std::vector<int>(all.begin() + (std::ptrdiff_t)i, all.begin() + (std::ptrdiff_t)i + 3) == OPEN;
        return n;
    }

    // The curve editors of the open window, in creation order.
    std::vector<NqOBJ *> curve_editors() const
    {
        std::vector<NqOBJ *> out;
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        if (window) curves_in(window, out);
        return out;
    }
    static void curves_in(NqOBJ *w, std::vector<NqOBJ *> &out)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqCL_ID((NqOBJ *)n) == NqCLID_CURVEGADGET) out.push_back((NqOBJ *)n);
            curves_in((NqOBJ *)n, out);
        }
    }
};

// Each value field of each page, over two selected objects: a change reaches both, a float or
// vector drag is one bracket, a choice or an integer opens none.
TEST_F(PlantPageTest, EveryFieldWritesEverySelectedObject)
{
    for (const PlantPage &p : pages) {
        SCOPED_TRACE(p.name);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = add_selected(p.object);
        NqOBJ *b = add_selected(p.object);
        ASSERT_NE(show(p.gadget), nullptr);
        const size_t count = widgets().size();
        ASSERT_GT(count, 5u);
        for (size_t k = 0; k < count; k++) {
            NqOBJ *w = widgets()[k];
            SCOPED_TRACE("widget \"" + text_of(w) + "\"");
            const std::string a0 = rtest::record_of(a), b0 = rtest::record_of(b);
            layer_log().clear();
            const bool value = NqCL_ID(w) == NqCLID_FLOATGADGET || NqCL_ID(w) == NqCLID_VECTORGADGET;
            change(w);
            if (rtest::record_of(a) == a0 && NqCL_ID(w) == NqCLID_FLOATGADGET) {
                // At the top of its range: the other way.
                layer_log().clear();
                NqHostGadPress(w);
                NqHostGadDragFloat(w, -0.5, TRUE);
                NqHostGadRelease(w);
            }
            EXPECT_NE(rtest::record_of(a), a0);
            EXPECT_NE(rtest::record_of(b), b0);
            EXPECT_EQ(brackets(), value ? 1 : 0);
        }
        if (p.object == NqCLID_LEAF) {
            NqOBJ *colour = any_widget("From");
            ASSERT_NE(colour, nullptr);
            const NqFLOATCOLOR3 red = {1, 0, 0};
            layer_log().clear();
            NqHostGadPress(colour);
            NqHostGadDragColor(colour, &red);
            NqHostGadRelease(colour);
            for (NqOBJ *o : {a, b}) {
                NqFLOATCOLOR3 c = {};
                NqGetAttrs(o, NqLEAFA_Color1, &c, NqTAG_END);
                EXPECT_EQ(c.red, 1);
                EXPECT_EQ(c.green, 0);
            }
            EXPECT_EQ(brackets(), 1);
        }
    }
}

// The answers of the update test: the page's own tags, the level's through the level gadget,
// nothing for a curve (its editor shows the edit) or a tag of another class.
TEST_F(PlantPageTest, ThePagesAnswerTheirTagsAndPassTheOthersOn)
{
    for (const PlantPage &p : pages) {
        SCOPED_TRACE(p.name);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        add_selected(p.object);
        NqOBJ *page = show(p.gadget);
        ASSERT_NE(page, nullptr);
        auto needs = [&](NqINT tag) {
            return NqWordToInt(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)));
        };
        EXPECT_EQ(needs(0), 1);
        EXPECT_EQ(needs(p.own_tag), 1);
        EXPECT_EQ(needs(NqPLANTM_RESET), 1);
        EXPECT_EQ(needs(NqPRIMM_TRANSFORM), 1);
        EXPECT_EQ(needs(NqLEVA_Boolean), 1) << "answered by the level gadget";
        EXPECT_EQ(needs(NqLEVA_Simulation), 1);
        for (NqINT curve : p.curves) EXPECT_EQ(needs(curve), 0);
        EXPECT_EQ(needs(NqGA_Text), 0);
        // A refresh without a select list keeps what the page shows.
        NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
    }
}

// The curve editors show the curves of one selected object and take its edits in place; the
// edit is heard by the selected object (through its dependents) and the layer, with the
// curve's tag. Over two selected objects they show nothing and take no edit.
TEST_F(PlantPageTest, CurveEditorsEditTheCurveOfTheOneSelectedObject)
{
    for (const PlantPage &p : pages) {
        if (p.curves.empty()) continue;
        SCOPED_TRACE(p.name);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = add_selected(p.object);
        ASSERT_NE(show(p.gadget), nullptr);
        std::vector<NqOBJ *> editors = curve_editors();
        ASSERT_EQ(editors.size(), p.curves.size());
        for (size_t i = 0; i < editors.size(); i++) {
            SCOPED_TRACE(i);
            NqOBJ *curve = nullptr, *shown = nullptr;
            NqGetAttrs(a, p.curves[i], &curve, NqTAG_END);
            NqGetAttrs(editors[i], NqWGA_Model, &shown, NqTAG_END);
            ASSERT_NE(curve, nullptr);
            EXPECT_EQ(shown, curve);
            EXPECT_EQ(geti(editors[i], NqGA_Disabled), 0);
            NqOBJ *dependent = hostile::watch(a, hostile::Act::Nothing);
            layer_log().clear();
            EXPECT_EQ(NqHostGadClickCurve(editors[i], 1), 1);
            EXPECT_EQ(NqHostGadClickCurve(editors[i], 2), 1);
            EXPECT_TRUE(layer_log().empty()) << "a click moves nothing";
            ASSERT_EQ(NqHostGadMoveCurvePoint(editors[i], 0, 0, 0.0, 0.5), 1);
            NqVECTOR *points = nullptr;
            NqGetAttrs(curve, NqCURVA_Points, &points, NqTAG_END);
            ASSERT_NE(points, nullptr);
            EXPECT_DOUBLE_EQ(points[0].s, 0.5) << "edited in place";
            bool heard = false;
            for (const LayerEvent &e : layer_log()) heard |= e.method == NqMM_CHANGED && e.tag == p.curves[i];
            EXPECT_TRUE(heard) << "the layer hears the curve's tag";
            EXPECT_GE(hostile::updates(dependent), 1);
            EXPECT_EQ(hostile::data(dependent)->tag, p.curves[i]);
            NqSendMsgA3(a, NqMM_REMOVEDEPENDENT, NULL, NULL, dependent);
            hostile::release(dependent);
        }
        add_selected(p.object);
        close_window();
        ASSERT_NE(show(p.gadget), nullptr);
        for (NqOBJ *e : curve_editors()) {
            NqOBJ *shown = a;
            NqGetAttrs(e, NqWGA_Model, &shown, NqTAG_END);
            EXPECT_EQ(shown, nullptr);
            EXPECT_EQ(geti(e, NqGA_Disabled), 1);
            EXPECT_EQ(NqHostGadMoveCurvePoint(e, 0, 0, 0.0, 0.25), 0);
        }
    }
}

// Over two objects with different values a relative drag moves each from its own value, and
// closing the window in the middle of a drag closes the undo step; undo refreshes the page.
TEST_F(PlantPageTest, ADragMovesEachObjectAndClosingTheWindowEndsIt)
{
    NqOBJ *a = add_selected(NqCLID_BRANCH);
    NqOBJ *b = add_selected(NqCLID_BRANCH);
    const NqFLOAT two = 2, three = 3;
    NqSetAttrs(a, NqBRANCHA_Growth, &two, NqTAG_END);
    NqSetAttrs(b, NqBRANCHA_Growth, &three, NqTAG_END);
    ASSERT_NE(show(NqCLID_BRANCHGADGET), nullptr);
    NqOBJ *length = widget("Length");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(geti(length, NqGA_Conflict), 1);
    const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
    NqHostGadPress(length);
    NqHostGadDragFloat(length, 0.5, TRUE);
    EXPECT_DOUBLE_EQ(getf(a, NqBRANCHA_Growth), 2.5);
    EXPECT_DOUBLE_EQ(getf(b, NqBRANCHA_Growth), 3.5);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 1);
    close_window();
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0) << "the window closed under the drag ends its step";
    EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps + 1);

    // Alone selected: undo puts the value back and the open page shows it.
    NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, a);
    ASSERT_NE(show(NqCLID_BRANCHGADGET), nullptr);
    length = widget("Length");
    NqHostGadPress(length);
    NqHostGadDragFloat(length, 1.0, TRUE);
    NqHostGadRelease(length);
    EXPECT_DOUBLE_EQ(getf(length, NqFLGA_Float), 3.5);
    NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL);
    EXPECT_DOUBLE_EQ(getf(a, NqBRANCHA_Growth), 2.5);
    EXPECT_DOUBLE_EQ(getf(widget("Length"), NqFLGA_Float), 2.5);
}

// A point added to a branch's curve, as the curve editor adds it inside the layer's bracket, is
// one undo step of the branch that gives back its saved record.
TEST_F(PlantPageTest, APointAddedToABranchCurveIsOneUndoStep)
{
    NqOBJ *a = add_selected(NqCLID_BRANCH);
    NqOBJ *taper = nullptr;
    NqGetAttrs(a, NqBRANCHA_TaperCurve, &taper, NqTAG_END);
    ASSERT_NE(taper, nullptr);
    const std::string before = rtest::record_of(a);
    const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
    NqFLOAT x = 0.5, y = 0.75;
    NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    EXPECT_TRUE(NqSendMsgA3(taper, NqCURVM_ADDPOINT, (void *)(intptr_t)NqCURVE_ADDSORTED, &x, &y));
    NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps + 1);
    EXPECT_NE(rtest::record_of(a), before);
    NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL);
    EXPECT_EQ(rtest::record_of(a), before);
}

// A page given another window takes every frame along; deleting the old window then leaves
// nothing behind that is still used.
TEST_F(PlantPageTest, EveryFrameFollowsANewWindow)
{
    for (const PlantPage &p : pages) {
        SCOPED_TRACE(p.name);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        add_selected(p.object);
        NqOBJ *page = show(p.gadget);
        ASSERT_NE(page, nullptr);
        NqOBJ *old_window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &old_window, NqTAG_END);
        NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(other, nullptr);
        std::vector<NqOBJ *> frames;
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), old_window);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next)
            if (NqCL_ID((NqOBJ *)n) == NqCLID_FRAME) frames.push_back((NqOBJ *)n);
        ASSERT_FALSE(frames.empty());
        NqSetAttrs(page, NqWGA_Parent, other, NqTAG_END);
        for (NqOBJ *f : frames) {
            NqOBJ *parent = nullptr;
            NqGetAttrs(f, NqWGA_Parent, &parent, NqTAG_END);
            EXPECT_EQ(parent, other) << text_of(f);
        }
        // The page now lives in `other`: the properties window's own window goes first.
        close_window();
        NqObjectDelete(other);
    }
}

} // namespace
