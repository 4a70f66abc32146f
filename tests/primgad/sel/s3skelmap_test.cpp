// The skeleton-map tool bar, shown by the host's selection gadget for skeletons selected with
// other objects and driven through its buttons and fields as a user would.
#include "selgad/s3skelmap.h"

#include <dlfcn.h>

#include <atomic>
#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcube.h"
#include "nqgad/nqeditmode.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqskeleton.h"
#include "support/selgad_fixture.h"

// The kernel's resize, which a test may make fail as a short memory would.
static std::atomic<bool> g_resize_fails{false};

extern "C" void *NqReAllocMem(void *old, size_t oldsize, size_t newsize, int flags)
{
    using Resize = void *(*)(void *, size_t, size_t, int);
    static Resize kernel_resize = (Resize)dlsym(RTLD_NEXT, "NqReAllocMem");
    if (g_resize_fails && old && newsize > oldsize) return NULL;
    return kernel_resize(old, oldsize, newsize, flags);
}

using namespace stest;

namespace {

class SkelMapTest : public SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        for (int i = 0; i < 2; i++) ASSERT_EQ(NqRegisterSkeletonMapToolGadgetClass(app), 1);
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_SKELETON),
                        W(NqCLID_SKELETONMAPTOOLGADGET), NqTAG_END);
    }
    void TearDown() override
    {
        g_resize_fails = false;
        SelGadTest::TearDown();
    }

    // A selected skeleton of a root and one joint above it, that joint's bone selected.
    NqOBJ *add_skeleton()
    {
        NqOBJ *s = add_prim(NqCLID_SKELETON);
        NqJOINT joints[2] = {};
        joints[0].parent = -1;
        joints[1].position = {0, 2, 0};
        joints[1].parent = 0;
        NqSetAttrs(s, NqSKA_JointCount, W(2), NqSKA_Joints, joints, NqTAG_END);
        NqSendMsgA3(s, NqPRIMM_SELECTHANDLE, W(1), NULL, NULL);
        return s;
    }

    // A selected triangle beside the bone, every point selected.
    NqOBJ *add_triangle()
    {
        NqOBJ *p = add_prim(NqCLID_POLYGON);
        NqVECTOR points[3] = {{0.1, 0.5, 0}, {0.1, 1, 0}, {0.1, 1.5, 0}};
        NqSetAttrs(p, NqPOLYGONA_Count, W(3), NqPOLYGONA_Points, points, NqTAG_END);
        for (int i = 0; i < 3; i++) NqSendMsgA3(p, NqPRIMM_SELECTHANDLE, W(i), NULL, NULL);
        return p;
    }

    // The bar the selection gadget shows, or NULL.
    NqOBJ *open()
    {
        NqSelGadShow(selgad);
        for (int i = 0; i < NqSelGadBarCount(selgad); i++) {
            NqOBJ *bar = NqSelGadBar(selgad, i);
            if (NqCL_ID(bar) == NqCLID_SKELETONMAPTOOLGADGET) return bar;
        }
        return nullptr;
    }

    static NqSKELMAPTOOLDATA *map_data(NqOBJ *bar)
    {
        return (NqSKELMAPTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_SKELETONMAPTOOLGADGET), bar);
    }

    struct Widget {
        const char *label;
        NqOBJ *NqSKELMAPTOOLDATA::*slot;
    };
    static std::vector<Widget> widgets()
    {
        return {{"Bind", &NqSKELMAPTOOLDATA::gBind},         {"Unbind", &NqSKELMAPTOOLDATA::gUnBind},
                {"Select", &NqSKELMAPTOOLDATA::gSelect},     {"Deselect", &NqSKELMAPTOOLDATA::gDeselect},
                {"Fidelity", &NqSKELMAPTOOLDATA::gFidelity}, {"Weight", &NqSKELMAPTOOLDATA::gWeight}};
    }

    bool is_active(NqCLID clid) const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        return NqSendClassMsgA3(NqCLID_SKELETONMAPTOOLGADGET, NqPTGCM_ISACTIVE, W(clid), NULL, list) != NULL;
    }

    static std::string text_of(NqOBJ *o, NqINT tag = NqGA_Text)
    {
        char *t = nullptr;
        NqGetAttrs(o, tag, &t, NqTAG_END);
        return t ? t : "";
    }
    static double getf(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }

    // A point value (fidelity or weight) of `other`'s selected points on `skeleton`'s selected
    // bones; -1 when nothing is bound.
    static double point_value(NqOBJ *skeleton, NqOBJ *other, int get)
    {
        NqINT conflict = 0;
        NqFLOAT v = 0;
        return NqSendMsgA3(skeleton, get, other, &conflict, &v) ? v : -1;
    }
    static void set_point_value(NqOBJ *skeleton, NqOBJ *other, int set, double value)
    {
        NqFLOAT v = value;
        NqSendMsgA3(skeleton, set, other, NULL, &v);
    }

    NqINT undo_steps() const { return layer_int_of(prims, NqOLAYA_UndoSteps); }
    NqINT undo_depth() const { return layer_int_of(prims, NqOLAYA_UndoDepth); }
    bool undo() { return NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }
};

TEST_F(SkelMapTest, TheBarShowsItsButtonsAndFieldsBehindTheBaseButtons)
{
    EXPECT_EQ(NqClassFind(NqCLID_SKELETONMAPTOOLGADGET)->super, NqClassFind(NqCLID_PRIMTOOLGADGET));
    add_skeleton();
    add_triangle();
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    NqPRIMTOOLDATA *base = bar_data(bar);
    EXPECT_EQ(base->gad_resethandles, nullptr);
    EXPECT_NE(base->gad_rtinvisible, nullptr);
    EXPECT_NE(base->gad_wfinvisible, nullptr);

    NqSKELMAPTOOLDATA *d = map_data(bar);
    EXPECT_EQ(d->gBindAll, nullptr);
    EXPECT_EQ(d->gUnBindAll, nullptr);
    const std::vector<NqOBJ *> row = packer_slaves(base->packer);
    ASSERT_GE(row.size(), 6u);
    const size_t first = row.size() - 5;
    EXPECT_EQ(NqCL_ID(row[first - 1]), NqCLID_SEPARATORGADGET);
    const std::vector<NqOBJ *> buttons = {d->gBind, d->gUnBind, d->gSelect, d->gDeselect};
    for (size_t i = 0; i < buttons.size(); i++) EXPECT_EQ(row[first + i], buttons[i]);
    EXPECT_EQ(text_of(d->gBind, NqGA_ToolTip), "Bind the selected points to the selected bones");
    // The two fields stand one above the other in a packer of their own.
    NqOBJ *fields = row.back();
    EXPECT_EQ(NqCL_ID(fields), NqCLID_PACKER);
    EXPECT_EQ(layer_int_of(fields, NqPA_Orientation), 0);
    EXPECT_EQ(packer_slaves(fields), (std::vector<NqOBJ *>{d->gFidelity, d->gWeight}));
    EXPECT_EQ(text_of(d->gFidelity), "Fidelity");
    EXPECT_EQ(text_of(d->gWeight, NqGA_ToolTip), "Weight");
    EXPECT_EQ(layer_int_of(d->gFidelity, NqFLGA_UseScaleCanvas), 1);
}

// The tool bar applies to a selection that mixes objects of the bound kind with others.
TEST_F(SkelMapTest, IsActiveOnASelectionThatMixesTheKindWithOthers)
{
    struct Case {
        const char *what;
        int skeletons, triangles;
        NqCLID asked;
        bool active;
    } cases[] = {
        {"nothing", 0, 0, NqCLID_SKELETON, false},
        {"only skeletons", 2, 0, NqCLID_SKELETON, false},
        {"only other objects", 0, 2, NqCLID_SKELETON, false},
        {"a skeleton and a triangle", 1, 1, NqCLID_SKELETON, true},
        {"asked for the triangles' kind", 1, 1, NqCLID_POLYGON, true},
        {"asked for a kind none has", 1, 1, NqCLID_CUBE, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        new_scene();
        for (int i = 0; i < c.skeletons; i++) add_skeleton();
        for (int i = 0; i < c.triangles; i++) add_triangle();
        EXPECT_EQ(is_active(c.asked), c.active);
        if (c.asked == NqCLID_SKELETON) {
            EXPECT_EQ(open() != nullptr, c.active);
        }
    }
}

// Each widget is usable only while a skeleton is selected with another object; the tool
// entries ask the same of the selection.
TEST_F(SkelMapTest, TheWidgetsAndToolsNeedASkeletonAndAnotherObject)
{
    const char *tools[] = {"Bind Selected Points", "Unbind Selected Points", "Select Bone-Bound Points",
                           "Deselect Bone-Bound Points"};
    struct Case {
        const char *what;
        int skeletons, triangles;
        bool enabled;
    } cases[] = {{"mixed", 1, 1, true}, {"skeletons", 2, 0, false}, {"triangles", 0, 2, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        new_scene();
        for (int i = 0; i < c.skeletons; i++) add_skeleton();
        for (int i = 0; i < c.triangles; i++) add_triangle();
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_SKELETONMAPTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                             NqTAG_END);
        ASSERT_NE(bar, nullptr);
        NqSKELMAPTOOLDATA *d = map_data(bar);
        // A widget disabled before is enabled again by a selection that allows it.
        for (const Widget &w : widgets()) NqSetAttrs(d->*w.slot, NqGA_Disabled, W(1), NqTAG_END);
        EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
        for (const Widget &w : widgets()) EXPECT_EQ(layer_int_of(d->*w.slot, NqGA_Disabled), !c.enabled) << w.label;
        NqObjectDelete(bar);

        const int entries = NqSelGadToolMenu(selgad);
        int found = 0;
        for (int i = 0; i < entries; i++) {
            NqCLID objclid = 0;
            int enabled = -1;
            const char *label = NqSelGadToolLabel(selgad, i, &objclid, &enabled);
            for (const char *tool : tools) {
                if (!label || std::string(label) != tool) continue;
                found++;
                EXPECT_EQ(objclid, NqCLID_PRIMITIVE);
                EXPECT_EQ(enabled, c.enabled) << tool;
            }
        }
        EXPECT_EQ(found, 4) << "each tool once, though the class was registered twice";
    }
}

TEST_F(SkelMapTest, NeedsUpdateAnswersForTheBindingChangesAndLeavesTheRestToTheBase)
{
    add_skeleton();
    add_triangle();
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    auto needs = [bar](NqINT tag) { return NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(tag)) != NULL; };
    for (NqINT tag : {NqSKM_BINDSELECTED, NqSKM_UNBINDSELECTED, NqSKM_SELECTTARGETPOINTS, NqSKM_SETFIDELITYTOSELECTED,
                      NqSKM_SETWEIGHTTOSELECTED, NqSKM_BINDSKELETONBYVOLUME, NqSKM_BINDSKELETONNEAREST,
                      NqSKM_UNBINDSKELETON, NqPRIMA_RtInvisible, 0})
        EXPECT_TRUE(needs(tag)) << tag;
    for (NqINT tag : {NqSKM_SETJOINTFLAG, NqSKM_DESELECTTARGETPOINTS, (NqINT)NqRM_TRANSFORM})
        EXPECT_FALSE(needs(tag)) << tag;
}

// The scratch arrays of a refresh start with 500 slots and grow by 500 when a selection
// leaves only two free; an array that cannot grow keeps its block, its capacity and what
// it held, and the failure is reported.
TEST_F(SkelMapTest, ASelectionBeyondTheFirstCapacityGrowsTheScratchArrays)
{
    add_skeleton();
    std::vector<NqOBJ *> triangles;
    for (int i = 0; i < 499; i++) triangles.push_back(add_prim(NqCLID_POLYGON));
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    NqSKELMAPTOOLDATA *d = map_data(bar);
    EXPECT_EQ(d->skelcount, 500);
    EXPECT_EQ(d->targetcount, 1000);
    EXPECT_EQ(d->targetobj[498], triangles[498]);
    EXPECT_EQ(d->targetobj[499], nullptr);

    for (int i = 0; i < 600; i++) triangles.push_back(add_prim(NqCLID_POLYGON));
    NqOBJ **held = d->targetobj;
    g_resize_fails = true;
    errors().clear();
    NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_EQ(d->targetobj, held);
    EXPECT_EQ(d->targetcount, 1000);
    EXPECT_EQ(d->targetobj[999], triangles[999]);
    EXPECT_TRUE(has_error("Not enough memory"));

    g_resize_fails = false;
    NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_EQ(d->targetcount, 1500);
    EXPECT_EQ(d->targetobj[1098], triangles[1098]);
    EXPECT_EQ(d->skelcount, 500);
}

// Bind, Unbind, Select and Deselect record lock, their operation and release on a release of
// the button only, and the operation acts on each pair of a selected skeleton and another
// selected object.
TEST_F(SkelMapTest, TheButtonsRecordTheirOperationsAndTheyAct)
{
    NqOBJ *s = add_skeleton();
    NqOBJ *a = add_triangle(), *b = add_triangle();
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    NqSKELMAPTOOLDATA *d = map_data(bar);
    auto bound = [&](NqOBJ *o) { return point_value(s, o, NqSKM_GETWEIGHTFROMSELECTED) > 0; };
    auto selected_points = [](NqOBJ *o) {
        unsigned char *sel = nullptr;
        NqGetAttrs(o, NqPRIMA_PointsSelection, &sel, NqTAG_END);
        int n = 0;
        for (int i = 0; sel && i < 3; i++) n += sel[i] != 0;
        return n;
    };
    struct Case {
        NqOBJ *NqSKELMAPTOOLDATA::*button;
        const char *emth;
        int points_after; // selected points of each triangle after the click
        int bound_after;  // -1: not asked (no point selected to ask for)
    } cases[] = {
        {&NqSKELMAPTOOLDATA::gBind, "NqSkelMapBind", 3, 1},
        {&NqSKELMAPTOOLDATA::gDeselect, "NqSkelMapDeselect", 0, -1},
        {&NqSKELMAPTOOLDATA::gSelect, "NqSkelMapSelect", 3, 1},
        {&NqSKELMAPTOOLDATA::gUnBind, "NqSkelMapUnBind", 3, 0},
        {&NqSKELMAPTOOLDATA::gDeselect, "NqSkelMapDeselect", 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.emth);
        NqMacroRecorderClear(recorder);
        NqHostClickGadget(d->*c.button, 0);
        EXPECT_EQ(recorded(), three(c.emth));
        EXPECT_EQ(selected_points(a), c.points_after);
        EXPECT_EQ(selected_points(b), c.points_after);
        if (c.bound_after >= 0) {
            EXPECT_EQ(bound(a), c.bound_after != 0);
            EXPECT_EQ(bound(b), c.bound_after != 0);
        }
        EXPECT_EQ(undo_depth(), 0);
    }
}

// Outside point editing Bind binds the whole object, while the layer edits points only the
// selected points.
TEST_F(SkelMapTest, BindTakesTheSelectedPointsOnlyWhileTheLayerEditsPoints)
{
    NqOBJ *s = add_skeleton();
    NqOBJ *t = add_triangle();
    NqSendMsgA3(t, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
    NqSendMsgA3(t, NqPRIMM_SELECTHANDLE, W(0), NULL, NULL);
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    NqSetAttrs(t, NqPRIMA_EditResolution, W(1), NqTAG_END);
    ASSERT_NE(NqSendMsgA3(prims, NqPLAYM_EDITING, NULL, NULL, NULL), nullptr);
    NqHostClickGadget(map_data(bar)->gBind, 0);
    // Only point 0 is bound: selecting the bound points selects it alone.
    NqSendMsgA3(t, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
    NqSendMsgA3(s, NqSKM_SELECTTARGETPOINTS, NULL, NULL, t);
    unsigned char *sel = nullptr;
    NqGetAttrs(t, NqPRIMA_PointsSelection, &sel, NqTAG_END);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(std::vector<int>({sel[0], sel[1], sel[2]}), std::vector<int>({1, 0, 0}));
}

// A field shows the first pair's value; it marks a disagreement between pairs and a pair that
// has nothing bound.
TEST_F(SkelMapTest, AFieldShowsTheFirstPairsValueAndMarksDisagreement)
{
    struct Case {
        const char *what;
        int skeletons, triangles;
        std::vector<double> fidelities; // one per pair, skeletons outer; < 0: not bound
        double shown;
        int conflict;
    } cases[] = {
        {"two objects of one value", 1, 2, {0.5, 0.5}, 0.5, 0},
        {"two skeletons of different values", 2, 1, {0.3, 0.6}, 0.3, 1},
        {"an object bound to none", 1, 2, {-1, 0.7}, 0.7, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        new_scene();
        std::vector<NqOBJ *> skeletons, triangles;
        for (int i = 0; i < c.skeletons; i++) skeletons.push_back(add_skeleton());
        for (int i = 0; i < c.triangles; i++) triangles.push_back(add_triangle());
        size_t pair = 0;
        for (NqOBJ *s : skeletons)
            for (NqOBJ *t : triangles) {
                const double f = c.fidelities[pair++];
                if (f < 0) continue;
                NqSendMsgA3(s, NqSKM_BINDOBJECTTOSKELETON, NULL, NULL, t);
                set_point_value(s, t, NqSKM_SETFIDELITYTOSELECTED, f);
            }
        NqOBJ *bar = open();
        ASSERT_NE(bar, nullptr);
        NqOBJ *w = map_data(bar)->gFidelity;
        EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), c.shown);
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), c.conflict);
    }
}

// The fidelity and weight fields on two objects bound with different values: the field shows
// the disagreement, a click changes nothing, a relative drag moves each from its own value in
// one undo step, undo restores each and the refreshed bar shows them.
TEST_F(SkelMapTest, AFieldDragMovesEachObjectFromItsOwnValueInOneUndoStep)
{
    struct Case {
        const char *what;
        NqOBJ *NqSKELMAPTOOLDATA::*field;
        int get, set;
        const char *emth;
    } cases[] = {
        {"fidelity", &NqSKELMAPTOOLDATA::gFidelity, NqSKM_GETFIDELITYFROMSELECTED, NqSKM_SETFIDELITYTOSELECTED,
         "NqSkelMapFidelity"},
        {"weight", &NqSKELMAPTOOLDATA::gWeight, NqSKM_GETWEIGHTFROMSELECTED, NqSKM_SETWEIGHTTOSELECTED,
         "NqSkelMapWeight"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        new_scene();
        NqOBJ *s = add_skeleton();
        NqOBJ *a = add_triangle(), *b = add_triangle();
        for (NqOBJ *o : {a, b}) NqSendMsgA3(s, NqSKM_BINDOBJECTTOSKELETON, NULL, NULL, o);
        set_point_value(s, a, c.set, 1);
        set_point_value(s, b, c.set, 2);
        NqOBJ *bar = open();
        ASSERT_NE(bar, nullptr);
        NqOBJ *w = map_data(bar)->*c.field;
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1);
        EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 1) << "the first pair's value";

        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(point_value(s, a, c.get), 1) << "a click changed the value";
        EXPECT_DOUBLE_EQ(point_value(s, b, c.get), 2);
        EXPECT_EQ(undo_steps(), steps);
        EXPECT_EQ(undo_depth(), 0);

        NqMacroRecorderClear(recorder);
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(point_value(s, a, c.get), 1.5);
        EXPECT_DOUBLE_EQ(point_value(s, b, c.get), 2.5);
        EXPECT_EQ(undo_depth(), 0);
        EXPECT_EQ(undo_steps(), steps + 1) << "one drag, one undo step";
        std::vector<std::pair<int, std::string>> four_events;
        for (int i = 0; i < 4; i++)
            for (const auto &e : three(c.emth)) four_events.push_back(e);
        EXPECT_EQ(recorded(), four_events) << "press, two moves and release";

        ASSERT_TRUE(undo());
        EXPECT_DOUBLE_EQ(point_value(s, a, c.get), 1);
        EXPECT_DOUBLE_EQ(point_value(s, b, c.get), 2);
        NqSelGadRefresh(selgad, c.set);
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1) << "the bar shows the restored values";
        EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 1);

        // A value typed in is given to both.
        ASSERT_TRUE(NqHostGadType(w, "0.75"));
        ASSERT_TRUE(NqHostGadLeave(w));
        EXPECT_DOUBLE_EQ(point_value(s, a, c.get), 0.75);
        EXPECT_DOUBLE_EQ(point_value(s, b, c.get), 0.75);
        NqSelGadRefresh(selgad, c.set);
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 0);
    }
}

TEST_F(SkelMapTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    NqOBJ *s = add_skeleton();
    NqOBJ *a = add_triangle(), *b = add_triangle();
    for (NqOBJ *o : {a, b}) NqSendMsgA3(s, NqSKM_BINDOBJECTTOSKELETON, NULL, NULL, o);
    set_point_value(s, a, NqSKM_SETWEIGHTTOSELECTED, 1);
    set_point_value(s, b, NqSKM_SETWEIGHTTOSELECTED, 2);
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    NqOBJ *w = map_data(bar)->gWeight;
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.5, TRUE));
    EXPECT_EQ(undo_depth(), 1);
    NqObjectDelete(selgad); // the host closes the selection window: its gadget and bars go
    selgad = nullptr;
    NqObjectDelete(win);
    win = window(240, 40);
    EXPECT_EQ(undo_depth(), 0);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(point_value(s, a, NqSKM_GETWEIGHTFROMSELECTED), 1);
    EXPECT_DOUBLE_EQ(point_value(s, b, NqSKM_GETWEIGHTFROMSELECTED), 2);
}

// A bar without a primitive layer, or on a layer without a selection: nothing is recorded and
// a refresh leaves the widgets as they are; the operations on such a layer visit no pair.
TEST_F(SkelMapTest, WithoutAPrimitiveLayerOrSelectionNothingHappens)
{
    for (NqOBJ *layer : {(NqOBJ *)nullptr, curlayer}) {
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_SKELETONMAPTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, layer,
                                             NqTAG_END);
        ASSERT_NE(bar, nullptr);
        NqMacroRecorderClear(recorder);
        NqFLOATGVAL v = {0.5, FALSE};
        for (int method : {NqSKELMAPTGM_BIND, NqSKELMAPTGM_UNBIND, NqSKELMAPTGM_SELECT, NqSKELMAPTGM_DESELECT,
                           NqSKELMAPTGM_FIDELITY, NqSKELMAPTGM_WEIGHT})
            for (int code : {NqOGM_GADGETDOWN, 0, NqOGM_GADGETUP})
                EXPECT_EQ(NqSendMsgA3(bar, method, W(code), NULL, &v), bar) << method;
        if (!layer) {
            EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
        }
        EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
        NqOBJ *got = (NqOBJ *)W(-1);
        NqGetAttrs(bar, NqPTGA_PrimLayer, &got, NqTAG_END);
        EXPECT_EQ(got, layer);
        EXPECT_EQ(undo_depth(), 0);
        NqObjectDelete(bar);
    }
    for (const char *emth : {"NqSkelMapBind", "NqSkelMapSelect", "NqSkelMapFidelity"})
        EXPECT_EQ(NqSendEMsgA3(prims, (char *)emth, NULL, NULL, NULL), prims) << emth;
}

TEST_F(SkelMapTest, DraggingBindOrUnbindGivesItsMacroAndOtherButtonsNone)
{
    add_skeleton();
    add_triangle();
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    NqSKELMAPTOOLDATA *d = map_data(bar);
    struct Case {
        NqOBJ *button;
        const char *name; // nullptr: no macro
    } cases[] = {
        {d->gBind, "Bind Bind"}, {d->gUnBind, "Unbind Unbind"}, {d->gSelect, nullptr}, {d->gDeselect, nullptr}};
    for (const Case &c : cases) {
        NqOBJ *macro = (NqOBJ *)NqHostDragWidget(c.button);
        if (!c.name) {
            EXPECT_EQ(macro, nullptr);
            continue;
        }
        ASSERT_NE(macro, nullptr) << c.name;
        char *name = nullptr;
        NqGetAttrs(macro, NqRA_Name, &name, NqTAG_END);
        EXPECT_STREQ(name, c.name);
        EXPECT_NE(NqSendMsgA3(recorder, NqMCM_FINDNAMEDMACRO, NULL, NULL, (void *)c.name), nullptr);
        NqObjectDelete(macro);
    }
}

TEST_F(SkelMapTest, ANewParentReachesEveryWidget)
{
    add_skeleton();
    add_triangle();
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    NqOBJ *other = window(240, 40);
    NqSetAttrs(bar, NqWGA_Parent, other, NqTAG_END);
    for (const Widget &w : widgets()) {
        NqOBJ *parent = nullptr;
        NqGetAttrs(map_data(bar)->*w.slot, NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, other) << w.label;
    }
    NqSetAttrs(bar, NqWGA_Parent, win, NqTAG_END);
    NqObjectDelete(other);
}

// A creation that fails at any widget deletes what it made: the base's buttons, its own
// buttons, the fields' packer and the fields.
TEST_F(SkelMapTest, ACreationThatFailsPartWayDeletesWhatItMade)
{
    struct Case {
        const char *what;
        NqCLID refused;
        int allowed;
    } cases[] = {
        {"the Bind button", NqCLID_BUTTON, 2},         {"the Deselect button", NqCLID_BUTTON, 5},
        {"the Select icon", NqCLID_ICON, 4},           {"the fields' packer", NqCLID_PACKER, 1},
        {"the fidelity field", NqCLID_FLOATGADGET, 0}, {"the weight field", NqCLID_FLOATGADGET, 1},
    };
    auto counts = [] {
        std::vector<int> c = made_counts();
        c.push_back(live_counts({NqCLID_FLOATGADGET})[0]);
        return c;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> before = counts();
        {
            wtest::RefusedClass refusal(c.refused, c.allowed);
            EXPECT_EQ(
                NqObjectCreate(NqCLID_SKELETONMAPTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END),
                nullptr);
        }
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(instances(NqCLID_SKELETONMAPTOOLGADGET), 0);
    }
}

} // namespace
