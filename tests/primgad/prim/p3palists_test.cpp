// The particle page's property list driven through the properties window: the list and its
// icons, the render-channel and emission-channel tables and the point-wise table (99 entries
// each), the value widgets of the selected property, common and point values on two systems
// that hold different values, the point-wise switch and the render channel.
#include <gtest/gtest.h>

#include <string>

#include "nqdtype/nqchannel.h"
#include "nqgad/nqlistview.h"
#include "nqobj/nqparticles.h"
#include "oops/nqmx.h"
#include "primgad/p3partic.h"
#include "support/fresh_process.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

constexpr NqCLID USERVECTOR = NqCLID_USERVECTORCHANNEL, USERCOLOR = NqCLID_USERCOLORCHANNEL,
                 USERFLOAT = NqCLID_USERFLOATCHANNEL;

// Rows of the default property list (the particle class's own properties).
enum Row { LIFETIME, DEATHAGE, VELOCITY, COLOR, SIZE };

class PaListsTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterParticlePropGadgetClass(app));
    }
    void TearDown() override
    {
        close_window();
        GadgetTest::TearDown();
    }

    NqOBJ *system(NqINT count)
    {
        NqOBJ *o = add_selected(NqCLID_PARTICLE2D);
        NqSetAttrs(o, NqPAA_Count, NqIntToWord(count), NqTAG_END);
        return o;
    }
    NqOBJ *open() { return show(NqCLID_PARTICLEPROPGADGET); }
    void refresh() { NqSendMsgA3(win, NqPRPWINM_REFRESH, NULL, NULL, NULL); }

    std::vector<NqOBJ *> of_class(NqCLID clid) const
    {
        std::vector<NqOBJ *> out;
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        if (window) collect_class(window, clid, out);
        return out;
    }
    static void collect_class(NqOBJ *w, NqCLID clid, std::vector<NqOBJ *> &out)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqCL_ID((NqOBJ *)n) == clid) out.push_back((NqOBJ *)n);
            collect_class((NqOBJ *)n, clid, out);
        }
    }
    NqOBJ *view() const { return of_class(NqCLID_LISTVIEW).at(0); }
    // The six value gadgets: common float, vector, colour, then point float, vector, colour.
    NqOBJ *value_gadget(int i) const { return of_class(NqCLID_CHANNELVALUEGADGET).at((size_t)i); }
    NqOBJ *packer_of(NqOBJ *w) const { return (NqOBJ *)geti_ptr(w, NqWGA_Manager); }
    static void *geti_ptr(NqOBJ *o, NqINT tag)
    {
        void *p = nullptr;
        NqGetAttrs(o, tag, &p, NqTAG_END);
        return p;
    }
    // The bracket messages the layer was sent, in order.
    static std::vector<int> brackets()
    {
        std::vector<int> out;
        for (const LayerEvent &e : layer_log())
            if (e.method == NqOLAYM_BEGINATOMARYUNDO || e.method == NqOLAYM_ENDATOMARYUNDO) out.push_back(e.method);
        return out;
    }
    void select_row(int row) { ASSERT_NE(NqHostClickGadget(view(), row), nullptr); }

    int row_of(const std::string &label) const
    {
        std::vector<std::string> all = rows();
        for (size_t i = 0; i < all.size(); i++)
            if (all[i] == label) return (int)i;
        ADD_FAILURE() << "no row " << label;
        return -1;
    }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        NqLIST *list = (NqLIST *)geti_ptr(view(), NqGLVA_List);
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) out.push_back(n->name ? n->name : "");
        return out;
    }
    static std::vector<std::string> cycle_labels(NqOBJ *cycle)
    {
        std::vector<std::string> out;
        char **labels = (char **)geti_ptr(cycle, NqMXILTGA_Labels);
        for (int i = 0; labels && labels[i]; i++) out.push_back(labels[i]);
        return out;
    }
    static NqVECTOR value(NqOBJ *o, NqINT tag)
    {
        NqVECTOR v = {-1, -1, -1};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqFLOAT fvalue(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v[3] = {-1, -1, -1};
        NqGetAttrs(o, tag, v, NqTAG_END);
        return v[0];
    }
    static void put(NqOBJ *o, NqINT tag, NqFLOAT f)
    {
        NqFLOATGVAL v = {f, FALSE};
        NqSetAttrs(o, tag, &v, NqTAG_END);
    }
    static void make_pointwise(NqOBJ *o, NqINT tag)
    {
        NqTAG t[] = {{NqPAA_PropTagId, NqIntToWord(tag)}, {NqTAG_END, NULL}};
        NqSendMsgA3(o, NqPAM_ADDPROPERTY, NqIntToWord(NqPAPF_POINTWISE), NULL, t);
    }
    static void select_particles(NqOBJ *o, std::vector<NqUBYTE> bytes)
    {
        NqSetAttrs(o, NqPRIMA_PointsSelection, bytes.data(), NqTAG_END);
    }
    static void put_point(NqOBJ *o, NqINT pwtag, NqINT index, NqFLOAT f)
    {
        // Selects that one particle, sets it, and selects nothing again.
        std::vector<NqUBYTE> only((size_t)geti(o, NqPAA_Count), 0);
        only[(size_t)index] = 1;
        select_particles(o, only);
        NqFLOATGVAL v = {f, FALSE};
        NqSendMsg(o, NqPAM_SETPOINTPROPERTY, pwtag, &v, NqTAG_END);
    }
    static void register_property(NqINT tag, NqINT type, const char *label, const char *render, NqCLID clid,
                                  NqINT flags = 0)
    {
        NqTAG t[] = {{NqPAA_PropTagId, NqIntToWord(tag)},   {NqPAA_PointwisePropTagId, NqIntToWord(tag + 1)},
                     {NqPAA_PropTypeId, NqIntToWord(type)}, {NqPAA_PropChannelClid, NqIntToWord(clid)},
                     {NqPAA_PropLabel, (void *)label},      {NqPAA_RenderPropLabel, (void *)render},
                     {NqPAA_PropFlags, NqIntToWord(flags)}, {NqTAG_END, NULL}};
        ASSERT_TRUE(NqSendClassMsgA3(NqCLID_PARTICLE, NqPACM_REGISTERPROPERTY, NULL, NULL, t));
    }
};

// Each row's icon is the user channel object of its type; a property of another type is
// reported and listed without icon, and selecting it hides every value widget.
TEST_F(PaListsTest, ListsThePropertiesWithTheirTypeIconsAndShowsOnlyTheirTypesWidgets)
{
    register_property(3083000, NqTID_INTEGER, "Generation", nullptr, 0);
    system(2);
    testing::internal::CaptureStderr();
    ASSERT_NE(open(), nullptr);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Unsupported type 1 detected"), std::string::npos) << errors;
    EXPECT_EQ(rows(), (std::vector<std::string>{"Life Time", "Death Age", "Velocity", "Color", "Size", "Generation"}));
    struct Case {
        int row;
        NqCLID icon;      // 0: none
        int shown_packer; // of the six value packers, the common one shown (-1: none)
    } cases[] = {{LIFETIME, USERFLOAT, 0}, {VELOCITY, USERVECTOR, 1}, {COLOR, USERCOLOR, 2}, {5, 0, -1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.row);
        NqOBJ *icon = NqHostListViewIcon(view(), k.row);
        EXPECT_EQ(icon ? NqCL_ID(icon) : 0u, k.icon);
        select_row(k.row);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(geti(packer_of(value_gadget(i)), NqGMA_Stealth), (i % 3 == k.shown_packer) ? 0 : 1) << i;
    }
}

// The render-channel table lists each render label in list order (after the empty entry); the
// emission-channel table only those with a channel class. Both, and the point-wise table, stop
// at 99 entries while the list itself keeps every property.
TEST_F(PaListsTest, LabelTablesFollowTheListAndStopAtNinetyNine)
{
    register_property(3084000, NqTID_FLOAT, "Heat", "HeatOut", 431);
    register_property(3084002, NqTID_FLOAT, "Glow", "GlowOut", 0);
    register_property(3084004, NqTID_FLOAT, "Plain", nullptr, 0);
    NqOBJ *a = system(1);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(cycle_labels(widget("Render Channel")),
              (std::vector<std::string>{"", "Color", "Size", "HeatOut", "GlowOut"}));
    EXPECT_EQ(cycle_labels(widget("Emission Channel")), (std::vector<std::string>{"", "HeatOut"}));
    const size_t listed = rows().size();

    // The registry is the process's: the full tables are made in a fresh copy of the program,
    // so that later tests of this one find room in them.
    nqtest::in_fresh_process(
        [&] {
            close_window();
            for (int i = 0; i < 120; i++) {
                const std::string label = "P" + std::to_string(i);
                register_property(3082000 + 2 * i, NqTID_FLOAT, label.c_str(), label.c_str(), 431);
                make_pointwise(a, 3082000 + 2 * i);
            }
            if (!open()) return ADD_FAILURE() << "no page";
            EXPECT_EQ(rows().size(), listed + 120u) << "the list itself has no limit";
            EXPECT_EQ(cycle_labels(widget("Render Channel")).size(), 99u);
            EXPECT_EQ(cycle_labels(widget("Emission Channel")).size(), 99u);
            EXPECT_EQ(cycle_labels(widget("Properties")).size(), 99u);
            EXPECT_EQ(cycle_labels(widget("Properties")).front(), "P0");
        },
        [&] { close_window(); });
}

// A common-value drag on two systems with different values: a click changes nothing, a
// relative drag moves each from its own value, the drag is one undo step and undo refreshes
// the open page; closing the window mid-drag closes the step.
TEST_F(PaListsTest, CommonValueDragsMoveEachSystemFromItsOwnValue)
{
    struct Case {
        int row;
        NqINT tag;
        bool vector;
    } cases[] = {{SIZE, NqPAA_Size, false}, {VELOCITY, NqPAA_Velocity, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.row);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = system(2), *b = system(2);
        const NqVECTGVAL va = {{1, 1, 1}, -1, {0, 0, 0}}, vb = {{2, 2, 2}, -1, {0, 0, 0}};
        if (k.vector) {
            NqSetAttrs(a, k.tag, &va, NqTAG_END);
            NqSetAttrs(b, k.tag, &vb, NqTAG_END);
        } else {
            put(a, k.tag, 1);
            put(b, k.tag, 2);
        }
        ASSERT_NE(open(), nullptr);
        select_row(k.row);
        NqOBJ *w = value_gadget(k.vector ? 1 : 0);
        EXPECT_EQ(conflict(w), 1);
        const NqINT steps = undo_steps();
        // A click: press and release without a move.
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(fvalue(a, k.tag), 1);
        EXPECT_DOUBLE_EQ(fvalue(b, k.tag), 2);
        layer_log().clear();
        const NqINT clicked = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        for (int i = 0; i < 2; i++) {
            const NqVECTOR step = {0.25, 0.25, 0.25};
            ASSERT_TRUE(k.vector ? NqHostGadDragChannelVector(w, &step, -1, TRUE) : NqHostGadDragFloat(w, 0.25, TRUE));
        }
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_EQ(brackets(), (std::vector<int>{NqOLAYM_BEGINATOMARYUNDO, NqOLAYM_ENDATOMARYUNDO}));
        EXPECT_DOUBLE_EQ(fvalue(a, k.tag), 1.5);
        EXPECT_DOUBLE_EQ(fvalue(b, k.tag), 2.5);
        if (k.vector) {
            EXPECT_DOUBLE_EQ(value(b, k.tag).t, 2.5);
        }
        EXPECT_EQ(undo_steps(), clicked + 1) << "the drag is one step";
        EXPECT_GE(clicked, steps);
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_DOUBLE_EQ(fvalue(a, k.tag), 1);
        EXPECT_DOUBLE_EQ(fvalue(b, k.tag), 2);
        w = value_gadget(k.vector ? 1 : 0);
        EXPECT_DOUBLE_EQ(k.vector ? value(w, NqCHVALGA_Value).r : getf(w, NqCHVALGA_Value), 1)
            << "the open page is refreshed";
        EXPECT_EQ(conflict(w), 1);

        // Closing the window mid-drag closes the step.
        const NqINT before = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        const NqVECTOR step = {1, 1, 1};
        ASSERT_TRUE(k.vector ? NqHostGadDragChannelVector(w, &step, -1, TRUE) : NqHostGadDragFloat(w, 1, TRUE));
        close_window();
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
        EXPECT_EQ(undo_steps(), before + 1);
        EXPECT_DOUBLE_EQ(fvalue(b, k.tag), 3);
    }
}

// "Pointwise" makes the property point-wise on every selected system (and back); systems that
// disagree show a conflict and disable the point value and the render channel.
TEST_F(PaListsTest, PointwiseSwitchAndItsConflict)
{
    NqOBJ *a = system(3), *b = system(3);
    ASSERT_NE(open(), nullptr);
    select_row(SIZE);
    NqOBJ *pointwise = widget("Pointwise");
    EXPECT_EQ(geti(pointwise, NqGA_Disabled), 0);
    ASSERT_TRUE(NqHostGadChooseInt(pointwise, 1));
    for (NqOBJ *o : {a, b}) EXPECT_TRUE(NqSendMsgA3(o, NqPAM_ISPOINTWISE, NULL, NULL, NqIntToWord(NqPAA_Size)));
    refresh();
    EXPECT_EQ(cycle_labels(widget("Properties")), std::vector<std::string>{"Size"});
    EXPECT_EQ(geti(widget("Render Channel"), NqGA_Disabled), 0);

    NqSendMsgA3(b, NqPAM_REMOVEPROPERTY, NULL, NULL, NqIntToWord(NqPAA_PointwiseSize));
    refresh();
    EXPECT_EQ(conflict(widget("Pointwise")), 1);
    EXPECT_EQ(geti(value_gadget(3), NqGA_Disabled), 1);
    EXPECT_EQ(geti(widget("Render Channel"), NqGA_Disabled), 1);
    EXPECT_EQ(cycle_labels(widget("Properties")), std::vector<std::string>{}) << "the systems disagree";

    ASSERT_TRUE(NqHostGadChooseInt(widget("Pointwise"), 0));
    for (NqOBJ *o : {a, b}) EXPECT_FALSE(NqSendMsgA3(o, NqPAM_ISPOINTWISE, NULL, NULL, NqIntToWord(NqPAA_Size)));
}

// The point value shows the selected particles' value: values within 1e-05 agree, further ones
// conflict; with no particle selected it is disabled.
TEST_F(PaListsTest, PointValueShowsTheSelectedParticlesWithinTolerance)
{
    struct Case {
        NqFLOAT second;
        NqINT conflict;
    } cases[] = {{1.000005, 0}, {1.0001, 1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.second);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = system(3);
        make_pointwise(a, NqPAA_Size);
        put_point(a, NqPAA_PointwiseSize, 0, 1.0);
        put_point(a, NqPAA_PointwiseSize, 2, k.second);
        select_particles(a, {0, 0, 0});
        ASSERT_NE(open(), nullptr);
        select_row(SIZE);
        EXPECT_EQ(geti(value_gadget(3), NqGA_Disabled), 1) << "no particle selected";
        select_particles(a, {1, 0, 1});
        refresh();
        NqOBJ *point = value_gadget(3);
        EXPECT_EQ(geti(point, NqGA_Disabled), 0);
        EXPECT_DOUBLE_EQ(getf(point, NqCHVALGA_Value), 1.0);
        EXPECT_EQ(conflict(point), k.conflict);
    }
}

// A vector point value edited in its y field changes only y of the selected particles.
TEST_F(PaListsTest, VectorPointValueWritesOnlyTheEditedComponent)
{
    NqOBJ *a = system(2);
    make_pointwise(a, NqPAA_Velocity);
    select_particles(a, {0, 1});
    ASSERT_NE(open(), nullptr);
    select_row(VELOCITY);
    NqOBJ *point = value_gadget(4);
    ASSERT_EQ(geti(point, NqGA_Disabled), 0);
    const NqVECTOR y = {9, 5, 9};
    ASSERT_TRUE(NqHostGadPress(point));
    ASSERT_TRUE(NqHostGadDragChannelVector(point, &y, 1, FALSE));
    ASSERT_TRUE(NqHostGadRelease(point));
    NqFLOAT got[3] = {-1, -1, -1};
    ASSERT_TRUE(NqSendMsgA3(a, NqPAM_GETPOINTATTRIBUTE, NqIntToWord(NqPAA_PointwiseVelocity), NqIntToWord(1), got));
    EXPECT_EQ(got[0], 0);
    EXPECT_EQ(got[1], 5);
    EXPECT_EQ(got[2], 0);
    ASSERT_TRUE(NqSendMsgA3(a, NqPAM_GETPOINTATTRIBUTE, NqIntToWord(NqPAA_PointwiseVelocity), NqIntToWord(0), got));
    EXPECT_EQ(got[1], 0) << "an unselected particle keeps its value";
}

// Choosing a render channel binds the property's point-wise tag on every selected system to that
// entry's label; position 0 removes the binding.
TEST_F(PaListsTest, RenderChannelBindsThePointwiseProperty)
{
    NqOBJ *a = system(2), *b = system(2);
    for (NqOBJ *o : {a, b}) make_pointwise(o, NqPAA_Color);
    ASSERT_NE(open(), nullptr);
    select_row(COLOR);
    NqOBJ *cycle = widget("Render Channel");
    ASSERT_EQ(geti(cycle, NqGA_Disabled), 0);
    ASSERT_TRUE(NqHostGadChooseInt(cycle, 2)); // "", "Color", "Size"
    for (NqOBJ *o : {a, b}) {
        const char *label = nullptr;
        ASSERT_TRUE(NqSendMsg2(o, NqPAM_GETRENDERPROPTAG, NqIntToWord(NqPAA_PointwiseColor), NqPAA_RenderPropLabel,
                               &label, NqTAG_END));
        EXPECT_STREQ(label, "Size");
    }
    refresh();
    EXPECT_EQ(geti(widget("Render Channel"), NqMXGA_Active), 2);
    EXPECT_EQ(conflict(widget("Render Channel")), 0);
    NqSendMsg2(b, NqPAM_SETRENDERPROPTAG, NqIntToWord(NqPAA_PointwiseColor), NqPAA_RenderPropLabel, "", NqTAG_END);
    refresh();
    EXPECT_EQ(conflict(widget("Render Channel")), 1);
    ASSERT_TRUE(NqHostGadChooseInt(widget("Render Channel"), 0));
    const char *label = "x";
    NqSendMsg2(a, NqPAM_GETRENDERPROPTAG, NqIntToWord(NqPAA_PointwiseColor), NqPAA_RenderPropLabel, &label, NqTAG_END);
    EXPECT_EQ(label, nullptr);
}

// Editing the common value of a property that has no object-wise value first makes it point-wise.
TEST_F(PaListsTest, CommonValueOfAPropertyWithoutObjectwiseValueMakesItPointwise)
{
    register_property(3085000, NqTID_FLOAT, "Charge", nullptr, 0, NqPAPF_NOOBJECTWISE);
    NqOBJ *a = system(2);
    ASSERT_NE(open(), nullptr);
    select_row(row_of("Charge"));
    EXPECT_EQ(geti(widget("Pointwise"), NqGA_Disabled), 1);
    ASSERT_TRUE(NqHostGadDragFloat(value_gadget(0), 4, FALSE));
    EXPECT_TRUE(NqSendMsgA3(a, NqPAM_ISPOINTWISE, NULL, NULL, NqIntToWord(3085000)));
    EXPECT_DOUBLE_EQ(fvalue(a, 3085000), 4);
}

// A press or a loss of focus of the point-wise switch or the render channel changes nothing.
TEST_F(PaListsTest, APressOrALossOfFocusChoosesNothing)
{
    NqOBJ *a = system(2);
    make_pointwise(a, NqPAA_Color);
    NqOBJ *g = open();
    ASSERT_NE(g, nullptr);
    select_row(COLOR);
    for (int method : {NqPAPGM_SETPOINTWISE, NqPAPGM_SETRENDERTOCHANNEL})
        for (NqINT event : {(NqINT)NqOGM_GADGETDOWN, (NqINT)NqOGM_INACTIVE}) {
            layer_log().clear();
            // Off for the switch (the property stays point-wise), "Size" for the channel.
            NqSendMsgA3(g, method, NqIntToWord(event), NULL, NqIntToWord(method == NqPAPGM_SETPOINTWISE ? 0 : 2));
            EXPECT_TRUE(layer_log().empty()) << method << " " << event;
            EXPECT_TRUE(NqSendMsgA3(a, NqPAM_ISPOINTWISE, NULL, NULL, NqIntToWord(NqPAA_Color)));
            const char *label = nullptr;
            NqSendMsg2(a, NqPAM_GETRENDERPROPTAG, NqIntToWord(NqPAA_PointwiseColor), NqPAA_RenderPropLabel, &label,
                       NqTAG_END);
            EXPECT_TRUE(!label || std::string(label) != "Size") << method << " " << event;
        }
}

// Value, point-wise and render-channel messages without a selected property do nothing.
TEST_F(PaListsTest, MessagesWithoutASelectedPropertyDoNothing)
{
    NqOBJ *a = system(2);
    NqOBJ *g = open();
    ASSERT_NE(g, nullptr);
    NqFLOATGVAL v = {5, FALSE};
    layer_log().clear();
    EXPECT_TRUE(NqSendMsgA3(g, NqPAPGM_SETCHANNELVALUE, NqIntToWord(NqCHVALGA_Value), NULL, &v));
    EXPECT_TRUE(NqSendMsgA3(g, NqPAPGM_SETPOINTWISE, NULL, NULL, NqIntToWord(1)));
    EXPECT_TRUE(NqSendMsgA3(g, NqPAPGM_SETRENDERTOCHANNEL, NULL, NULL, NqIntToWord(1)));
    EXPECT_TRUE(layer_log().empty());
    EXPECT_DOUBLE_EQ(fvalue(a, NqPAA_Size), 0);
    EXPECT_FALSE(NqSendMsgA3(a, NqPAM_ISPOINTWISE, NULL, NULL, NqIntToWord(NqPAA_Size)));
}

// A vector point value marks a conflict per component where the selected particles differ.
TEST_F(PaListsTest, VectorPointValueMarksEachDifferingComponent)
{
    NqOBJ *a = system(2);
    make_pointwise(a, NqPAA_Velocity);
    const NqVECTGVAL first = {{1, 2, 3}, -1, {0, 0, 0}}, second = {{1, 5, 3}, -1, {0, 0, 0}};
    select_particles(a, {1, 0});
    NqSendMsg(a, NqPAM_SETPOINTPROPERTY, NqPAA_PointwiseVelocity, &first, NqTAG_END);
    select_particles(a, {0, 1});
    NqSendMsg(a, NqPAM_SETPOINTPROPERTY, NqPAA_PointwiseVelocity, &second, NqTAG_END);
    select_particles(a, {1, 1});
    ASSERT_NE(open(), nullptr);
    select_row(VELOCITY);
    NqOBJ *point = value_gadget(4);
    EXPECT_EQ(geti(point, NqCHVALGA_ConflictX), 0);
    EXPECT_EQ(geti(point, NqCHVALGA_ConflictY), 1);
    EXPECT_EQ(geti(point, NqCHVALGA_ConflictZ), 0);
    EXPECT_DOUBLE_EQ(value(point, NqCHVALGA_Value).s, 2) << "the first particle's value";
}

// A new model (the page moved to another layer) mid-drag of the common value ends the drag's
// undo step on the layer it began on; the release writes nothing more.
TEST_F(PaListsTest, ANewModelMidDragClosesTheStepOnTheOldLayer)
{
    NqOBJ *a = system(2);
    put(a, NqPAA_Size, 1);
    NqOBJ *g = open();
    ASSERT_NE(g, nullptr);
    select_row(SIZE);
    NqOBJ *w = value_gadget(0);
    const NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.5, TRUE));
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 1);
    NqSetAttrs(g, NqWGA_Model, NULL, NqTAG_END);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_DOUBLE_EQ(fvalue(a, NqPAA_Size), 1.5);
    NqSetAttrs(g, NqWGA_Model, layer, NqTAG_END);
}

} // namespace
