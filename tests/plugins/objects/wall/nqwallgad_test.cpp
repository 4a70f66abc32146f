// The property pages of buildings, sub-walls, roofs and rooms, loaded with the building plug-in
// into a host with the properties window and driven through it as a user would: every widget
// of a page written over a selection, float fields dragged and clicked over objects that hold
// different values, the window closed mid-drag, undo with the page open, the switches that
// grey out their sizes, and pages that cannot be built.
#include <math.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallgad.h"
#include "support/app_fixture.h"
#include "support/primgad_fixture.h"
#include "support/selgad_fixture.h"
#include "support/nqtestdirs.h"

using namespace ptest;

namespace {

enum Kind { FLOAT, CHECK, CYCLE, INTEGER };

// One widget of a page, in creation order: its label and the attribute it edits.
struct Row {
    const char *name; // unique within the page (labels repeat: "Height", "Offset" ...)
    const char *label;
    NqINT attribute;
    Kind kind;
};

struct PageCase {
    const char *name;
    NqCLID gadget, object;
    std::vector<Row> rows;
};

const std::vector<PageCase> &pages()
{
    static const std::vector<PageCase> all = {
        {"Wall",
         NqCLID_WALLGADGET,
         NqCLID_WALL,
         {{"Build", "Build", NqBBASA_Build, CHECK},
          {"Floor", "Floor", NqWALLA_Floor, CHECK},
          {"Ceiling", "Ceiling", NqWALLA_Ceiling, CHECK},
          {"AutoTexture", "Auto Texture", NqWALLA_AutoTexture, CHECK},
          {"UniformDivision", "Uniform Division", NqWALLA_UniformDivision, CHECK},
          {"GeomType", "Geometry", NqWALLA_GeomType, CYCLE},
          {"Height", "Height", NqWALLA_Height, FLOAT},
          {"Base", "Shape", NqWALLA_Base, CYCLE},
          {"BaseHeight", "Height", NqWALLA_BaseHeight, FLOAT},
          {"BaseOffset", "Offset", NqWALLA_BaseOffset, FLOAT},
          {"Measures", "Measure Lines", NqWALLA_Measures, CYCLE},
          {"MeasureOffset", "Offset", NqWALLA_MeasureOffset, FLOAT},
          {"MeasureTextSize", "Text Size", NqWALLA_MeasureTextSize, FLOAT},
          {"MeasureArrowSize", "Arrow Size", NqWALLA_MeasureArrowSize, FLOAT}}},
        {"SubWall",
         NqCLID_SUBWALLGADGET,
         NqCLID_SUBWALL,
         {{"Thickness", "Thickness", NqSUWA_Thickness, FLOAT},
          {"Side", "Side", NqSUWA_Side, CYCLE},
          {"SnapStart", "Snap Start", NqSUWA_SnapStart, CHECK},
          {"SnapEnd", "Snap End", NqSUWA_SnapEnd, CHECK},
          {"Virtual", "Virtual", NqSUWA_Virtual, CHECK},
          {"ExpandUp", "Extend to Roof", NqSUWA_ExpandUp, CHECK},
          {"RoofPenetration", "Wall-Roof Penetration", NqSUWA_RoofPenetration, FLOAT},
          {"FitDensity", "Fitting Interval", NqSUWA_FitDensity, FLOAT}}},
        {"Roof",
         NqCLID_ROOFGADGET,
         NqCLID_ROOF,
         {{"Build", "Build", NqBBASA_Build, CHECK},
          {"AutoTexture", "Auto Texture", NqROOFA_AutoTexture, CHECK},
          {"EndType", "Roof End", NqROOFA_EndType, CYCLE},
          {"Height", "Height", NqROOFA_Height, FLOAT},
          {"Offset", "Eave Width", NqROOFA_Offset, FLOAT},
          {"EaveElevation", "Eave Elevation", NqROOFA_EaveElevation, FLOAT},
          {"Base1", "Add Layer", NqROOFA_Base1, CHECK},
          {"Base1TopFill", "Filled Top", NqROOFA_Base1TopFill, CHECK},
          {"Base1FillType", "Bottom Fill", NqROOFA_Base1FillType, CYCLE},
          {"Base1EdgeType", "Roof Edge", NqROOFA_Base1EdgeType, CYCLE},
          {"Base1Thickness", "Thickness", NqROOFA_Base1Thickness, FLOAT},
          {"Base1Offset", "Offset", NqROOFA_Base1Offset, FLOAT},
          {"Base2", "Add Layer", NqROOFA_Base2, CHECK},
          {"Base2TopFill", "Filled Top", NqROOFA_Base2TopFill, CHECK},
          {"Base2FillType", "Bottom Fill", NqROOFA_Base2FillType, CYCLE},
          {"Base2EdgeType", "Roof Edge", NqROOFA_Base2EdgeType, CYCLE},
          {"Base2Thickness", "Thickness", NqROOFA_Base2Thickness, FLOAT},
          {"Base2Offset", "Offset", NqROOFA_Base2Offset, FLOAT},
          {"Measures", "Measure Lines", NqROOFA_Measures, CHECK},
          {"MeasureOffset", "Offset", NqROOFA_MeasureOffset, FLOAT},
          {"MeasureTextSize", "Text Size", NqROOFA_MeasureTextSize, FLOAT},
          {"MeasureArrowSize", "Arrow Size", NqROOFA_MeasureArrowSize, FLOAT}}},
        {"Room",
         NqCLID_ROOMGADGET,
         NqCLID_ROOM,
         {{"Build", "Build", NqBBASA_Build, CHECK},
          {"Floor", "Texture Floor", NqROOMA_Floor, CHECK},
          {"Ceiling", "Texture Ceiling", NqROOMA_Ceiling, CHECK},
          {"Wall", "Texture Walls", NqROOMA_Wall, CHECK},
          {"WallRange", "Wall Range", NqROOMA_WallRange, CHECK},
          {"RangeFrom", "From", NqROOMA_RangeFrom, INTEGER},
          {"RangeTo", "To", NqROOMA_RangeTo, INTEGER},
          {"Start", "Start", NqROOMA_Start, FLOAT},
          {"End", "End", NqROOMA_End, FLOAT},
          {"ExpandUp", "Extend to Roof", NqROOMA_ExpandUp, CHECK},
          {"RoofPenetration", "Wall-Roof Penetration", NqROOMA_RoofPenetration, FLOAT},
          {"FitDensity", "Fitting Interval", NqROOMA_FitDensity, FLOAT},
          {"WallOffset", "Wall Offset", NqROOMA_WallOffset, FLOAT},
          {"FloorOffset", "Floor Offset", NqROOMA_FloorOffset, FLOAT},
          {"CeilingOffset", "Ceiling Offset", NqROOMA_CeilingOffset, FLOAT},
          {"Measures", "Draw Measure Lines", NqROOMA_Measures, CHECK},
          {"MeasureOffset", "Offset", NqROOMA_MeasureOffset, FLOAT},
          {"MeasureTextSize", "Text Size", NqROOMA_MeasureTextSize, FLOAT},
          {"MeasureArrowSize", "Arrow Size", NqROOMA_MeasureArrowSize, FLOAT}}},
    };
    return all;
}

const PageCase &page_of(NqCLID gadget)
{
    for (const PageCase &p : pages())
        if (p.gadget == gadget) return p;
    return pages().front();
}

int row_index(const PageCase &p, const std::string &name)
{
    for (size_t i = 0; i < p.rows.size(); i++)
        if (name == p.rows[i].name) return (int)i;
    ADD_FAILURE() << "no row " << name << " on the " << p.name << " page";
    return 0;
}

class WallGadgetTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
    }
    void TearDown() override
    {
        close_window();
        NqHostRunReconstructs(); // nothing stays queued for the next test
        GadgetTest::TearDown();
    }

    void unselect(std::initializer_list<NqOBJ *> objects)
    {
        for (NqOBJ *o : objects) NqSendMsgA3(layer, NqOLAYM_UNSELECTOBJ, NULL, NULL, o);
    }

    // The page's own widgets: the last ones in the window, after the level gadget's.
    std::vector<NqOBJ *> page_widgets(const PageCase &p) const
    {
        std::vector<NqOBJ *> all = widgets();
        if (all.size() < p.rows.size()) return {};
        return std::vector<NqOBJ *>(all.end() - p.rows.size(), all.end());
    }

    NqOBJ *row_widget(const PageCase &p, const std::string &name) const
    {
        std::vector<NqOBJ *> own = page_widgets(p);
        int i = row_index(p, name);
        return i < (int)own.size() ? own[i] : nullptr;
    }

    static void set_float(NqOBJ *o, NqINT tag, NqFLOAT v) { NqSetAttrs(o, tag, &v, NqTAG_END); }
    static void set_int(NqOBJ *o, NqINT tag, NqINT v) { NqSetAttrs(o, tag, NqIntToWord(v), NqTAG_END); }
};

// A float field of each page and two values its objects start from.
struct DragCase {
    NqCLID gadget;
    const char *row;
    NqFLOAT first, second;
};

const DragCase drags[] = {
    {NqCLID_WALLGADGET, "Height", 2, 4},
    {NqCLID_SUBWALLGADGET, "Thickness", 0.2, 0.4},
    {NqCLID_ROOFGADGET, "Offset", 0.5, 1.5},
    {NqCLID_ROOMGADGET, "WallOffset", 0.01, 0.03},
};

TEST_F(WallGadgetTest, EachPageShowsItsWidgetsInOrderBelowTheLevelGadget)
{
    for (const PageCase &p : pages()) {
        SCOPED_TRACE(p.name);
        close_window();
        NqOBJ *o = add_selected(p.object);
        ASSERT_NE(show(p.gadget), nullptr);
        std::vector<std::string> expected, shown;
        for (const Row &r : p.rows) expected.push_back(r.label);
        for (NqOBJ *w : page_widgets(p)) shown.push_back(text_of(w));
        EXPECT_EQ(shown, expected);
        EXPECT_GT(widgets().size(), p.rows.size()); // the level gadget's widgets come first
        unselect({o});
    }
}

// Each choice lists its labels in the order of the attribute's values.
TEST_F(WallGadgetTest, EachChoiceListsItsLabelsInTheOrderOfItsValues)
{
    struct Case {
        NqCLID gadget;
        const char *row;
        std::vector<std::string> labels;
    } cases[] = {
        {NqCLID_WALLGADGET, "GeomType", {"SDS", "Analytic"}},
        {NqCLID_WALLGADGET, "Base", {"None", "Fitted to Walls", "Rectangular"}},
        {NqCLID_WALLGADGET, "Measures", {"None", "Right", "Left", "Both"}},
        {NqCLID_SUBWALLGADGET, "Side", {"Right", "Left", "Center"}},
        {NqCLID_ROOFGADGET, "EndType", {"Straight", "Match Roofline", "Beveled"}},
        {NqCLID_ROOFGADGET, "Base1FillType", {"Parallel", "Horizontal"}},
        {NqCLID_ROOFGADGET, "Base2EdgeType", {"Horizontal", "Vertical", "Perpendicular"}},
    };
    for (const Case &c : cases) {
        const PageCase &p = page_of(c.gadget);
        SCOPED_TRACE(std::string(p.name) + " " + c.row);
        close_window();
        NqOBJ *o = add_selected(p.object);
        show(p.gadget);
        char **labels = nullptr;
        NqGetAttrs(row_widget(p, c.row), NqMXILTGA_Labels, &labels, NqTAG_END);
        ASSERT_NE(labels, nullptr);
        std::vector<std::string> shown;
        for (char **l = labels; *l; l++) shown.push_back(*l);
        EXPECT_EQ(shown, c.labels);
        unselect({o});
    }
}

// Every widget of a page writes its attribute to each selected object.
TEST_F(WallGadgetTest, EachWidgetWritesItsAttributeToEverySelectedObject)
{
    for (const PageCase &p : pages()) {
        close_window();
        NqOBJ *a = add_selected(p.object), *b = add_selected(p.object);
        show(p.gadget);
        std::vector<NqOBJ *> own = page_widgets(p);
        ASSERT_EQ(own.size(), p.rows.size()) << p.name;
        for (size_t i = 0; i < p.rows.size(); i++) {
            const Row &r = p.rows[i];
            SCOPED_TRACE(std::string(p.name) + " " + r.name);
            if (r.kind == FLOAT) {
                ASSERT_TRUE(NqHostGadDragFloat(own[i], 0.75, FALSE));
                NqHostGadRelease(own[i]);
                for (NqOBJ *o : {a, b}) EXPECT_NEAR(getf(o, r.attribute), 0.75, 1e-9);
                continue;
            }
            // A value neither object holds: a switch flipped, the next choice, a larger number.
            NqINT now = geti(a, r.attribute);
            NqINT value = r.kind == CHECK ? !now : r.kind == CYCLE ? (now + 1) % 2 : now + 2;
            if (r.kind == INTEGER)
                ASSERT_TRUE(NqHostGadDragInt(own[i], value));
            else
                ASSERT_TRUE(NqHostGadChooseInt(own[i], value));
            for (NqOBJ *o : {a, b}) EXPECT_EQ(geti(o, r.attribute), value);
        }
        unselect({a, b});
    }
}

TEST_F(WallGadgetTest, ADragIsOneUndoStepMovingEachObjectFromItsOwnValue)
{
    for (const DragCase &c : drags) {
        const PageCase &p = page_of(c.gadget);
        const Row &r = p.rows[row_index(p, c.row)];
        SCOPED_TRACE(std::string(p.name) + " " + c.row);
        close_window();
        NqOBJ *a = add_selected(p.object), *b = add_selected(p.object);
        set_float(a, r.attribute, c.first);
        set_float(b, r.attribute, c.second);
        show(p.gadget);
        NqOBJ *field = row_widget(p, c.row);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(conflict(field), TRUE); // the selection disagrees

        // A click (press and release, no move) changes neither object.
        NqHostGadPress(field);
        NqHostGadRelease(field);
        EXPECT_DOUBLE_EQ(getf(a, r.attribute), c.first);
        EXPECT_DOUBLE_EQ(getf(b, r.attribute), c.second);
        layer_log().clear();

        // A relative drag of two steps moves each object from its own value, in one bracket.
        const NqINT before = undo_steps();
        NqHostGadPress(field);
        NqHostGadDragFloat(field, 0.01, TRUE);
        NqHostGadDragFloat(field, 0.01, TRUE);
        NqHostGadRelease(field);
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        EXPECT_NEAR(getf(a, r.attribute), c.first + 0.02, 1e-9);
        EXPECT_NEAR(getf(b, r.attribute), c.second + 0.02, 1e-9);
        EXPECT_EQ(undo_steps(), before + 1);

        // Undo takes the whole drag back and the open page shows the restored values.
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_NEAR(getf(a, r.attribute), c.first, 1e-9);
        EXPECT_NEAR(getf(b, r.attribute), c.second, 1e-9);
        EXPECT_NEAR(getf(field, NqFLGA_Float), c.first, 1e-9);
        EXPECT_EQ(conflict(field), TRUE);
        unselect({a, b});
    }
}

// NaN, infinite or huge numbers typed or dragged on a page leave every selected object as it
// was; a finite number afterwards is taken, and undo takes that one back to the first values.
TEST_F(WallGadgetTest, NonFiniteNumbersLeaveEverySelectedObjectAsItWas)
{
    const DragCase cases[] = {
        {NqCLID_WALLGADGET, "Height", 2, 4},         {NqCLID_WALLGADGET, "BaseHeight", 0.2, 0.4},
        {NqCLID_WALLGADGET, "BaseOffset", 0.1, 0.3}, {NqCLID_SUBWALLGADGET, "Thickness", 0.2, 0.4},
        {NqCLID_ROOFGADGET, "Height", 2, 3},         {NqCLID_ROOFGADGET, "Base1Thickness", 0.1, 0.2},
    };
    for (const DragCase &c : cases) {
        const PageCase &p = page_of(c.gadget);
        const Row &r = p.rows[row_index(p, c.row)];
        SCOPED_TRACE(std::string(p.name) + " " + c.row);
        close_window();
        NqOBJ *a = add_selected(p.object), *b = add_selected(p.object);
        set_float(a, r.attribute, c.first);
        set_float(b, r.attribute, c.second);
        show(p.gadget);
        NqOBJ *field = row_widget(p, c.row);
        ASSERT_NE(field, nullptr);
        for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300})
            for (NqBOOL relative : {FALSE, TRUE}) {
                NqHostGadPress(field);
                NqHostGadDragFloat(field, v, relative);
                NqHostGadRelease(field);
                EXPECT_NEAR(getf(a, r.attribute), c.first, 1e-9) << v << " " << relative;
                EXPECT_NEAR(getf(b, r.attribute), c.second, 1e-9) << v << " " << relative;
            }
        NqHostGadPress(field);
        NqHostGadDragFloat(field, 1.5, FALSE);
        NqHostGadRelease(field);
        for (NqOBJ *o : {a, b}) EXPECT_NEAR(getf(o, r.attribute), 1.5, 1e-9);
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_NEAR(getf(a, r.attribute), c.first, 1e-9);
        EXPECT_NEAR(getf(b, r.attribute), c.second, 1e-9);
        unselect({a, b});
    }
}

TEST_F(WallGadgetTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    for (const DragCase &c : drags) {
        const PageCase &p = page_of(c.gadget);
        const Row &r = p.rows[row_index(p, c.row)];
        SCOPED_TRACE(std::string(p.name) + " " + c.row);
        NqOBJ *a = add_selected(p.object), *b = add_selected(p.object);
        set_float(a, r.attribute, c.first);
        set_float(b, r.attribute, c.second);
        show(p.gadget);
        NqOBJ *field = row_widget(p, c.row);
        ASSERT_NE(field, nullptr);
        NqHostGadPress(field);
        NqHostGadDragFloat(field, 0.01, TRUE);
        close_window();
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_NEAR(getf(a, r.attribute), c.first, 1e-9);
        EXPECT_NEAR(getf(b, r.attribute), c.second, 1e-9);
        unselect({a, b});
    }
}

// Pressing a switch, choice or number and leaving it reports only the value it shows, which over
// a selection that disagrees is one object's: nothing is written.
TEST_F(WallGadgetTest, PressingAndLeavingAWidgetOverAMixedSelectionChangesNothing)
{
    for (const PageCase &p : pages()) {
        close_window();
        NqOBJ *a = add_selected(p.object), *b = add_selected(p.object);
        for (const Row &r : p.rows)
            if (r.kind != FLOAT) {
                set_int(a, r.attribute, 0);
                set_int(b, r.attribute, r.kind == INTEGER ? 2 : 1);
            }
        show(p.gadget);
        std::vector<NqOBJ *> own = page_widgets(p);
        ASSERT_EQ(own.size(), p.rows.size()) << p.name;
        for (size_t i = 0; i < p.rows.size(); i++) {
            const Row &r = p.rows[i];
            if (r.kind == FLOAT) continue;
            SCOPED_TRACE(std::string(p.name) + " " + r.name);
            NqHostGadPress(own[i]);
            NqHostGadLeave(own[i]);
            EXPECT_EQ(geti(a, r.attribute), 0);
            EXPECT_EQ(geti(b, r.attribute), r.kind == INTEGER ? 2 : 1);
        }
        unselect({a, b});
    }
}

// Switches, choices and typed values write at once, with no bracket of the page's own; a value
// typed into a float field (a release without a press) is written without one too.
TEST_F(WallGadgetTest, SwitchesChoicesAndTypedValuesWriteWithoutABracket)
{
    for (const PageCase &p : pages()) {
        SCOPED_TRACE(p.name);
        close_window();
        NqOBJ *o = add_selected(p.object);
        show(p.gadget);
        std::vector<NqOBJ *> own = page_widgets(p);
        ASSERT_EQ(own.size(), p.rows.size());
        for (size_t i = 0; i < p.rows.size(); i++) {
            if (p.rows[i].kind == FLOAT) {
                NqHostGadDragFloat(own[i], 0.5, FALSE);
                NqHostGadRelease(own[i]);
                NqHostGadLeave(own[i]);
            } else if (p.rows[i].kind == INTEGER) {
                NqHostGadDragInt(own[i], 1);
            } else {
                NqHostGadChooseInt(own[i], 1);
            }
        }
        EXPECT_TRUE(bracket_messages().empty());
        unselect({o});
    }
}

// A switch or choice the whole selection agrees on greys its sizes while it is off and enables
// them while on; over a selection that disagrees they keep their state, and the switch shows
// the conflict.
struct GateCase {
    NqCLID gadget;
    const char *control;
    std::vector<const char *> gated;
    NqINT on; // a value that turns the sizes on
};

TEST_F(WallGadgetTest, AnAgreedSwitchGreysItsSizesAndADisagreementKeepsThem)
{
    const GateCase gates[] = {
        {NqCLID_WALLGADGET, "Base", {"BaseHeight", "BaseOffset"}, NqWBASE_RECTANGLE},
        {NqCLID_WALLGADGET, "Measures", {"MeasureOffset", "MeasureTextSize", "MeasureArrowSize"}, NqMEASURESIDE_BOTH},
        {NqCLID_SUBWALLGADGET, "ExpandUp", {"RoofPenetration", "FitDensity"}, 1},
        {NqCLID_ROOFGADGET, "Measures", {"MeasureOffset", "MeasureTextSize", "MeasureArrowSize"}, 1},
        {NqCLID_ROOMGADGET, "ExpandUp", {"RoofPenetration", "FitDensity"}, 1},
        {NqCLID_ROOMGADGET, "WallRange", {"RangeFrom", "RangeTo"}, 1},
        {NqCLID_ROOMGADGET, "Measures", {"MeasureOffset", "MeasureTextSize", "MeasureArrowSize"}, 1},
    };
    struct Step {
        bool a_on, b_on;
        NqINT disabled; // of every gated field afterwards
    } steps[] = {{false, false, 1}, {true, false, 1}, {true, true, 0}, {false, true, 0}, {false, false, 1}};
    for (const GateCase &g : gates) {
        const PageCase &p = page_of(g.gadget);
        const Row &control = p.rows[row_index(p, g.control)];
        SCOPED_TRACE(std::string(p.name) + " " + g.control);
        close_window();
        NqOBJ *a = add_selected(p.object), *b = add_selected(p.object);
        show(p.gadget);
        for (const Step &s : steps) {
            set_int(a, control.attribute, s.a_on ? g.on : 0);
            set_int(b, control.attribute, s.b_on ? g.on : 0);
            EXPECT_EQ(conflict(row_widget(p, g.control)), s.a_on != s.b_on ? TRUE : FALSE);
            for (const char *name : g.gated)
                EXPECT_EQ(geti(row_widget(p, name), NqGA_Disabled), s.disabled) << name << " " << s.a_on << s.b_on;
        }
        unselect({a, b});
    }
}

// The roof's sub layers stay editable while their layer is off.
TEST_F(WallGadgetTest, TheRoofSubLayersStayEditableWhileTheirLayerIsOff)
{
    const PageCase &p = page_of(NqCLID_ROOFGADGET);
    NqOBJ *roof = add_selected(NqCLID_ROOF);
    set_int(roof, NqROOFA_Base1, 0);
    set_int(roof, NqROOFA_Base2, 0);
    show(NqCLID_ROOFGADGET);
    for (const char *name : {"Base1TopFill", "Base1FillType", "Base1EdgeType", "Base1Thickness", "Base1Offset",
                             "Base2TopFill", "Base2FillType", "Base2EdgeType", "Base2Thickness", "Base2Offset"})
        EXPECT_EQ(geti(row_widget(p, name), NqGA_Disabled), 0) << name;
}

// What a change of one attribute asks of each page: its own attributes (and the transform where
// the page shows the object's geometry) ask it for a refresh; anything else goes to the level
// gadget, which answers for the level's own.
TEST_F(WallGadgetTest, APageAsksForARefreshOnTheAttributesItShows)
{
    struct Case {
        NqCLID gadget;
        NqINT tag;
        bool refresh;
    } cases[] = {
        {NqCLID_WALLGADGET, NqPRIMM_TRANSFORM, true},
        {NqCLID_WALLGADGET, NqWALLA_GeomType, true},
        {NqCLID_WALLGADGET, NqSUWA_Thickness, false},
        {NqCLID_SUBWALLGADGET, NqSUWA_Thickness, true},
        {NqCLID_SUBWALLGADGET, NqPRIMM_TRANSFORM, false},
        {NqCLID_ROOFGADGET, NqROOFA_Base2TopFill, true},
        {NqCLID_ROOFGADGET, NqPRIMM_TRANSFORM, true},
        {NqCLID_ROOMGADGET, NqROOMA_WallOffset, true},
        {NqCLID_ROOMGADGET, NqROOMA_Height, false},
        {NqCLID_ROOMGADGET, NqLEVA_Boolean, true},
        {NqCLID_ROOMGADGET, 0, true},
    };
    for (const Case &c : cases) {
        const PageCase &p = page_of(c.gadget);
        close_window();
        NqOBJ *o = add_selected(p.object);
        NqOBJ *g = show(c.gadget);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(c.tag)) != nullptr, c.refresh)
            << p.name << " " << c.tag;
        unselect({o});
    }
}

// An attribute changed from outside (a script, another window) shows on the open page.
TEST_F(WallGadgetTest, AChangeFromOutsideShowsOnTheOpenPage)
{
    for (const DragCase &c : drags) {
        const PageCase &p = page_of(c.gadget);
        const Row &r = p.rows[row_index(p, c.row)];
        SCOPED_TRACE(p.name);
        close_window();
        NqOBJ *o = add_selected(p.object);
        show(p.gadget);
        set_float(o, r.attribute, c.second);
        EXPECT_NEAR(getf(row_widget(p, c.row), NqFLGA_Float), c.second, 1e-9);
        unselect({o});
    }
}

// A unit converter handed to a page reaches every one of its float fields.
TEST_F(WallGadgetTest, AUnitConverterReachesEveryFloatField)
{
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END); // any object stands for one
    ASSERT_NE(converter, nullptr);
    for (const PageCase &p : pages()) {
        SCOPED_TRACE(p.name);
        close_window();
        NqOBJ *o = add_selected(p.object);
        NqOBJ *g = show(p.gadget);
        ASSERT_NE(g, nullptr);
        NqSetAttrs(g, NqPRPGADA_UnitConverter, converter, NqTAG_END);
        std::vector<NqOBJ *> own = page_widgets(p);
        ASSERT_EQ(own.size(), p.rows.size());
        for (size_t i = 0; i < own.size(); i++) {
            if (p.rows[i].kind != FLOAT) continue;
            void *got = nullptr;
            NqGetAttrs(own[i], NqFLGA_UnitConverter, &got, NqTAG_END);
            EXPECT_EQ(got, converter) << p.rows[i].name;
        }
        close_window(); // before the converter goes
        unselect({o});
    }
    NqObjectDelete(converter);
}

// A page handed another window moves its frames there; the widgets stay in their frames.
TEST_F(WallGadgetTest, ANewParentMovesEveryFrameOfThePage)
{
    for (const PageCase &p : pages()) {
        SCOPED_TRACE(p.name);
        close_window();
        NqOBJ *o = add_selected(p.object);
        NqOBJ *g = show(p.gadget);
        ASSERT_NE(g, nullptr);
        std::vector<NqOBJ *> frames;
        for (NqOBJ *w : page_widgets(p)) {
            NqOBJ *frame = nullptr;
            NqGetAttrs(w, NqWGA_Parent, &frame, NqTAG_END);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(NqCL_ID(frame), NqCLID_FRAME);
            frames.push_back(frame);
        }
        NqOBJ *window = nullptr;
        NqGetAttrs(frames[0], NqWGA_Parent, &window, NqTAG_END);
        NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqTAG_END);
        ASSERT_NE(other, nullptr);
        NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
        for (size_t i = 0; i < frames.size(); i++) {
            NqOBJ *parent = nullptr;
            NqGetAttrs(frames[i], NqWGA_Parent, &parent, NqTAG_END);
            EXPECT_EQ(parent, other) << p.rows[i].name;
        }
        // Back to the window, which deletes them with the rest.
        NqSetAttrs(g, NqWGA_Parent, window, NqTAG_END);
        NqObjectDelete(other);
        unselect({o});
    }
}

// A page whose frames or widgets cannot be made is not shown and leaves nothing behind.
TEST_F(WallGadgetTest, APageThatCannotBeBuiltLeavesNothingBehind)
{
    for (NqCLID refused : {NqCLID_FRAME, NqCLID_FLOATGADGET, NqCLID_CYCLE}) {
        for (const PageCase &p : pages()) {
            SCOPED_TRACE(std::string(p.name) + " without " + std::to_string(refused));
            close_window();
            NqOBJ *o = add_selected(p.object);
            const std::initializer_list<NqCLID> made = {p.gadget,           NqCLID_FRAME,    NqCLID_PACKER,
                                                        NqCLID_FLOATGADGET, NqCLID_CHECKBOX, NqCLID_CYCLE};
            const std::vector<int> before = stest::live_counts(made);
            {
                stest::RefusedClass refusal(refused);
                show(p.gadget);
                bool has_refused_kind = refused == NqCLID_FRAME;
                for (const Row &r : p.rows)
                    if ((refused == NqCLID_FLOATGADGET && r.kind == FLOAT) ||
                        (refused == NqCLID_CYCLE && r.kind == CYCLE))
                        has_refused_kind = true;
                if (has_refused_kind) {
                    EXPECT_EQ(gadget_of(p.gadget), nullptr);
                }
                close_window();
            }
            EXPECT_EQ(stest::live_counts(made), before);
            unselect({o});
        }
    }
}

// The four classes exist once the plug-in is loaded, with their descriptions, each installed
// once for its object class; loading the plug-in again adds no second binding.
TEST_F(WallGadgetTest, ThePagesAreRegisteredAndInstalledOnce)
{
    struct Case {
        NqCLID gadget, object;
        const char *description;
    } cases[] = {{NqCLID_WALLGADGET, NqCLID_WALL, "Wall Property Gadget"},
                 {NqCLID_SUBWALLGADGET, NqCLID_SUBWALL, "Wall Property Gadget"},
                 {NqCLID_ROOFGADGET, NqCLID_ROOF, "Roof Property Gadget"},
                 {NqCLID_ROOMGADGET, NqCLID_ROOM, "Wall Property Gadget"}};
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gadget);
        ASSERT_NE(NqClassFind(c.gadget), nullptr);
        char *description = nullptr;
        NqGetClassAttrs(c.gadget, NqRCA_Description, &description, NqTAG_END);
        EXPECT_STREQ(description, c.description);
        EXPECT_EQ(installs(c.gadget, c.object), 1);
    }
}

// A page whose class id another class holds is refused, and so is every later try: the plug-in
// fails to start each time and the window is never told to show the page for roofs.
class WallGadgetRegistration : public GadgetTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    }
    void TearDown() override
    {
        close_window();
        NqHostRunReconstructs();
        GadgetTest::TearDown();
    }
};

TEST_F(WallGadgetRegistration, ARefusedPageIsNeverInstalledAndARetryStaysRefused)
{
    ASSERT_NE(NqClassCreate(NqCLID_ROOT, NqCLID_ROOFGADGET, nullptr, 0, NqRCA_Name, "squatter", NqTAG_END), nullptr);
    for (int attempt = 0; attempt < 2; attempt++) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
        EXPECT_EQ(installs(NqCLID_ROOFGADGET, NqCLID_ROOF), 0);
        EXPECT_EQ(installs(NqCLID_WALLGADGET, NqCLID_WALL), 1); // made before, bound once
        EXPECT_EQ(NqClassFind(NqCLID_ROOMGADGET), nullptr);     // never reached
    }
}

// A host without the properties window gets the building classes and no pages.
class WallGadgetWithoutWindow : public AppFixture {};

TEST_F(WallGadgetWithoutWindow, AHostWithoutThePropertiesWindowGetsNoPages)
{
    ASSERT_TRUE(NqRegisterSystemClasses(app));
    ASSERT_TRUE(NqRegisterObjClasses(app));
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
    EXPECT_NE(NqClassFind(NqCLID_WALL), nullptr);
    for (NqCLID id : {NqCLID_WALLGADGET, NqCLID_SUBWALLGADGET, NqCLID_ROOFGADGET, NqCLID_ROOMGADGET})
        EXPECT_EQ(NqClassFind(id), nullptr) << id;
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

} // namespace
