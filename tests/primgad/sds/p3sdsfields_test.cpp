// The point, edge and rendering fields of the subdivision-surface page on two selected cubes:
// edge sharpness and rounding written to the selected edges and recorded, when "Edge Rounding"
// can be edited, "Rational" and "Weight", the type's enabling, and "Max. Displacement" on two
// surfaces holding different values (click, relative drag, one undo step, undo shown, closing
// mid-drag).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/record_bytes.h"
#include "support/sdsgad_fixture.h"

using namespace ptest;

namespace {

int count_of(const std::vector<std::string> &all, const std::string &what)
{
    return (int)std::count(all.begin(), all.end(), what);
}

const std::string PERFORM = std::to_string(NqOLAYM_PERFORMONSELECTED);

// "Free" on two edges of one cube and one of the other, then a rounding: only the selected edges
// take them, both recorded through the layer.
TEST_F(SdsGadTest, EdgeSharpnessAndRoundingGoToTheSelectedEdges)
{
    select(a, NqSUBDIVRES_EDGE, {0, 5});
    select(b, NqSUBDIVRES_EDGE, {7});
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    NqOBJ *rounding = widget("Edge Rounding");
    EXPECT_EQ(geti(rounding, NqGA_Disabled), 1) << "rounded edges have no rounding of their own";

    ASSERT_TRUE(NqHostGadChooseInt(widget("Edge Sharpness"), NqSDSEDGESHARPNESS_FREE));
    for (int e : {0, 5}) EXPECT_EQ(edge_sharpness(a, e), NqSDSEDGESHARPNESS_FREE) << e;
    EXPECT_EQ(edge_sharpness(b, 7), NqSDSEDGESHARPNESS_FREE);
    for (int e : {1, 7}) EXPECT_EQ(edge_sharpness(a, e), NqSDSEDGESHARPNESS_ROUNDED) << e;
    EXPECT_EQ(geti(rounding, NqGA_Disabled), 0) << "every selected edge is free now";

    ASSERT_TRUE(NqHostGadPress(rounding));
    ASSERT_TRUE(NqHostGadDragFloat(rounding, 0.02, FALSE));
    ASSERT_TRUE(NqHostGadRelease(rounding));
    for (int e : {0, 5}) EXPECT_DOUBLE_EQ(edge_rounding(a, e), 0.02) << e;
    EXPECT_DOUBLE_EQ(edge_rounding(b, 7), 0.02);
    EXPECT_DOUBLE_EQ(edge_rounding(a, 1), 0);
    EXPECT_EQ(count_of(recorded(), PERFORM), 2) << "the sharpness and one drag event";

    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    EXPECT_DOUBLE_EQ(edge_rounding(a, 0), 0) << "the drag was one undo step";
    EXPECT_EQ(edge_sharpness(a, 0), NqSDSEDGESHARPNESS_FREE);
}

// In face mode an edge is named by its face-corner number: the corners of the faces before it
// counted first.
TEST_F(SdsGadTest, InFaceModeTheSelectedFacesCornersTakeTheSharpness)
{
    select(a, NqSUBDIVRES_FACE, {0, 2});
    select(b, NqSUBDIVRES_FACE, {5});
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(NqHostGadChooseInt(widget("Edge Sharpness"), NqSDSEDGESHARPNESS_SHARP));
    for (int e = 0; e < 24; e++) {
        const bool of_a = e < 4 || (e >= 8 && e < 12), of_b = e >= 20;
        EXPECT_EQ(edge_sharpness(a, e), of_a ? NqSDSEDGESHARPNESS_SHARP : NqSDSEDGESHARPNESS_ROUNDED) << e;
        EXPECT_EQ(edge_sharpness(b, e), of_b ? NqSDSEDGESHARPNESS_SHARP : NqSDSEDGESHARPNESS_ROUNDED) << e;
    }
    EXPECT_EQ(geti(widget("Edge Sharpness"), NqMXGA_Active), NqSDSEDGESHARPNESS_SHARP);
    EXPECT_EQ(conflict(widget("Edge Sharpness")), 0);
    EXPECT_EQ(geti(widget("Edge Rounding"), NqGA_Disabled), 1) << "sharp edges have no rounding";
}

// When "Edge Rounding" can be edited: only while every scanned selected edge is free.
TEST_F(SdsGadTest, EdgeRoundingIsEditableOnlyOnFreeEdges)
{
    struct Case {
        const char *what;
        NqINT resolution;
        std::initializer_list<int> selected;
        NqINT sharpness; // given to the selection first (-1: none)
        NqINT disabled, conflict;
    };
    const Case cases[] = {
        {"point mode", NqSUBDIVRES_POINT, {0}, -1, 1, 1},
        {"a sharp edge", NqSUBDIVRES_EDGE, {2}, NqSDSEDGESHARPNESS_SHARP, 1, 1},
        {"free edges", NqSUBDIVRES_EDGE, {2, 3}, NqSDSEDGESHARPNESS_FREE, 0, 0},
        {"a free face", NqSUBDIVRES_FACE, {1}, NqSDSEDGESHARPNESS_FREE, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (NqOBJ *o : {a, b}) {
            select(o, c.resolution, c.selected);
            if (c.sharpness >= 0)
                NqSendMsgA3(o, NqSUBDIVM_SETSELECTEDEDGESHARPNESS, NULL, NqIntToWord(c.sharpness), NULL);
        }
        NqOBJ *page = open();
        ASSERT_NE(page, nullptr);
        refresh(page);
        EXPECT_EQ(geti(widget("Edge Rounding"), NqGA_Disabled), c.disabled);
        EXPECT_EQ(conflict(widget("Edge Rounding")), c.conflict);
        close_window();
    }
}

// Two cubes whose free edges are rounded differently: a click on "Edge Rounding" rounds nothing.
TEST_F(SdsGadTest, AClickOnEdgeRoundingChangesNothing)
{
    NqFLOAT small = 0.005, large = 0.015;
    for (NqOBJ *o : {a, b}) {
        select(o, NqSUBDIVRES_EDGE, {4});
        NqSendMsgA3(o, NqSUBDIVM_SETSELECTEDEDGESHARPNESS, NULL, NqIntToWord(NqSDSEDGESHARPNESS_FREE), NULL);
    }
    NqSendMsgA3(a, NqSUBDIVM_SETSELECTEDEDGEROUNDING, &small, NULL, NULL);
    NqSendMsgA3(b, NqSUBDIVM_SETSELECTEDEDGEROUNDING, &large, NULL, NULL);
    ASSERT_NE(open(), nullptr);
    NqOBJ *rounding = widget("Edge Rounding");
    EXPECT_EQ(conflict(rounding), 1);
    ASSERT_TRUE(NqHostGadPress(rounding));
    ASSERT_TRUE(NqHostGadRelease(rounding));
    EXPECT_DOUBLE_EQ(edge_rounding(a, 4), 0.005);
    EXPECT_DOUBLE_EQ(edge_rounding(b, 4), 0.015);
}

// "Rational" adds the weight attribute to both cubes through the recorded extension method;
// "Weight" then sets the selected point's weight and unchecking removes the attribute.
TEST_F(SdsGadTest, RationalAddsTheWeightsThatWeightEdits)
{
    for (NqOBJ *o : {a, b}) select(o, NqSUBDIVRES_POINT, {3});
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    NqOBJ *rational = widget("Rational"), *weight = widget("Weight");
    EXPECT_EQ(geti(rational, NqGCBA_Checked), 0);
    EXPECT_EQ(geti(weight, NqGA_Disabled), 1) << "no surface has weights yet";
    EXPECT_EQ(geti(rational, NqGA_Disabled), 0);

    ASSERT_TRUE(NqHostGadChooseInt(rational, 1));
    EXPECT_EQ(count_of(recorded(), "NqAddPointwiseChannel"), 1);
    double v[4] = {};
    for (NqOBJ *o : {a, b}) {
        ASSERT_TRUE(NqSendMsgA3(o, NqSUBDIVM_GETPOINTWISEVALUE, NqIntToWord(3), NqIntToWord(0), v));
        EXPECT_DOUBLE_EQ(v[0], 0.5);
    }
    EXPECT_EQ(geti(rational, NqGCBA_Checked), 1);
    EXPECT_DOUBLE_EQ(getf(weight, NqFLGA_Float), 0.5);
    EXPECT_EQ(geti(weight, NqGA_Disabled), 0);
    EXPECT_EQ(conflict(weight), 0);

    ASSERT_TRUE(NqHostGadChooseInt(widget("Selected"), 3)); // the point whose weight is edited

    ASSERT_TRUE(NqHostGadPress(weight));
    ASSERT_TRUE(NqHostGadDragFloat(weight, 2, FALSE));
    ASSERT_TRUE(NqHostGadRelease(weight));
    for (NqOBJ *o : {a, b}) {
        ASSERT_TRUE(NqSendMsgA3(o, NqSUBDIVM_GETPOINTWISEVALUE, NqIntToWord(3), NqIntToWord(0), v));
        EXPECT_DOUBLE_EQ(v[0], 2);
        ASSERT_TRUE(NqSendMsgA3(o, NqSUBDIVM_GETPOINTWISEVALUE, NqIntToWord(2), NqIntToWord(0), v));
        EXPECT_DOUBLE_EQ(v[0], 0.5) << "an unselected point keeps its weight";
    }
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    for (NqOBJ *o : {a, b}) {
        ASSERT_TRUE(NqSendMsgA3(o, NqSUBDIVM_GETPOINTWISEVALUE, NqIntToWord(3), NqIntToWord(0), v));
        EXPECT_DOUBLE_EQ(v[0], 0.5) << "the weight drag was one undo step";
    }
    EXPECT_DOUBLE_EQ(getf(weight, NqFLGA_Float), 0.5) << "the open page shows the undone weight";

    ASSERT_TRUE(NqHostGadChooseInt(rational, 0));
    for (NqOBJ *o : {a, b})
        EXPECT_FALSE(NqSendMsgA3(o, NqSUBDIVM_GETPOINTWISEVALUE, NqIntToWord(3), NqIntToWord(0), v));
    EXPECT_EQ(geti(rational, NqGCBA_Checked), 0);
}

// Vertex sharpness goes to the selected points of both cubes.
TEST_F(SdsGadTest, VertexSharpnessGoesToTheSelectedPoints)
{
    for (NqOBJ *o : {a, b}) select(o, NqSUBDIVRES_POINT, {1, 6});
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(NqHostGadChooseInt(widget("Vertex Sharpness"), NqSDSVERTEXSHARPNESS_SHARP));
    for (NqOBJ *o : {a, b})
        for (int p = 0; p < 8; p++) {
            NqINT v = -1;
            ASSERT_TRUE(NqSendMsgA3(o, NqSUBDIVM_GETVERTEXSHARPNESS, NqIntToWord(p), NULL, &v));
            EXPECT_EQ(v, p == 1 || p == 6 ? NqSDSVERTEXSHARPNESS_SHARP : NqSDSVERTEXSHARPNESS_ROUNDED) << p;
        }
    EXPECT_EQ(geti(widget("Vertex Sharpness"), NqMXGA_Active), NqSDSVERTEXSHARPNESS_SHARP);
}

// A press and a loss of focus on the point and edge choices choose nothing: over two cubes whose
// selected points and edges differ, nothing is written, recorded or made an undo step.
TEST_F(SdsGadTest, APressOrFocusLossOfThePointAndEdgeChoicesWritesNothing)
{
    select(a, NqSUBDIVRES_POINT, {1});
    select(b, NqSUBDIVRES_POINT, {6});
    NqSendMsgA3(b, NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS, NqIntToWord(NqSDSVERTEXSHARPNESS_SHARP), NULL, NULL);
    ASSERT_NE(open(), nullptr);
    for (const char *label : {"Vertex Sharpness", "Rational"}) {
        SCOPED_TRACE(label);
        NqOBJ *w = widget(label);
        ASSERT_EQ(geti(w, NqGA_Disabled), 0);
        const std::string ra = rtest::record_of(a), rb = rtest::record_of(b);
        const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
        const size_t before = recorded().size();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadLeave(w));
        EXPECT_EQ(rtest::record_of(a), ra);
        EXPECT_EQ(rtest::record_of(b), rb);
        EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps);
        EXPECT_EQ(recorded().size(), before);
    }
    select(a, NqSUBDIVRES_EDGE, {0});
    select(b, NqSUBDIVRES_EDGE, {7});
    ASSERT_NE(open(), nullptr);
    NqOBJ *edges = widget("Edge Sharpness");
    ASSERT_EQ(geti(edges, NqGA_Disabled), 0);
    const std::string ra = rtest::record_of(a), rb = rtest::record_of(b);
    ASSERT_TRUE(NqHostGadPress(edges));
    ASSERT_TRUE(NqHostGadLeave(edges));
    EXPECT_EQ(rtest::record_of(a), ra);
    EXPECT_EQ(rtest::record_of(b), rb);
}

// Which rendering fields each type greys out.
struct TypeFields {
    NqINT type;
    NqINT displacement_off, quality_off, phong_off;
};
const TypeFields type_fields[] = {
    {NqSUBDIVTYPE_SMOOTH, 0, 0, 1},
    {NqSUBDIVTYPE_SMOOTHBILINEAR, 1, 0, 1},
    {NqSUBDIVTYPE_POLYGONAL, 1, 1, 0},
};

void expect_enabled_for(const SdsGadTest &page, const TypeFields &c)
{
    EXPECT_EQ(SdsGadTest::geti(page.widget("Max. Displacement"), NqGA_Disabled), c.displacement_off);
    EXPECT_EQ(SdsGadTest::geti(page.widget("Quality"), NqGA_Disabled), c.quality_off);
    EXPECT_EQ(SdsGadTest::geti(page.widget("Phong Shaded"), NqGA_Disabled), c.phong_off);
}

// The type decides which rendering fields can be edited.
TEST_F(SdsGadTest, TheTypeEnablesItsRenderingFields)
{
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    for (const TypeFields &c : type_fields) {
        SCOPED_TRACE(c.type);
        NqSendMsgA3(page, NqSUBDIVGDM_TYPE, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(c.type));
        for (NqOBJ *o : {a, b}) EXPECT_EQ(geti(o, NqSUBDIVA_Type), c.type);
        expect_enabled_for(*this, c);
    }
}

// A refresh enables the rendering fields for the type the selected surfaces have, whatever the
// type gadget showed before it (the surfaces' type changed without the page).
TEST_F(SdsGadTest, ARefreshEnablesTheRenderingFieldsOfTheSurfacesType)
{
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    NqOBJ *window = nullptr, *type = nullptr;
    NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
    std::function<void(NqOBJ *)> find = [&](NqOBJ *w) {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqCL_ID((NqOBJ *)n) == NqCLID_SDSTYPEGADGET) type = (NqOBJ *)n;
            find((NqOBJ *)n);
        }
    };
    if (window) find(window);
    ASSERT_NE(type, nullptr);
    for (const TypeFields &c : type_fields) {
        SCOPED_TRACE(c.type);
        for (NqOBJ *o : {a, b}) NqSetAttrs(o, NqSUBDIVA_Type, NqIntToWord(c.type), NqTAG_END);
        // The gadget still shows another type when the refresh comes.
        NqSetAttrs(type, NqSDSTYPEGA_Type,
                   NqIntToWord(c.type == NqSUBDIVTYPE_SMOOTH ? NqSUBDIVTYPE_POLYGONAL : NqSUBDIVTYPE_SMOOTH),
                   NqTAG_END);
        refresh(page);
        EXPECT_EQ(geti(type, NqSDSTYPEGA_Type), c.type);
        expect_enabled_for(*this, c);
    }
}

// Two cubes with different maximum displacements: a click writes nothing, a relative drag moves
// each from its own value as one undo step, and undo shows the old values in the open page.
TEST_F(SdsGadTest, DisplacementMovesEachSurfaceFromItsOwnValueInOneUndoStep)
{
    NqFLOAT one = 0.1, three = 0.3;
    NqSetAttrs(a, NqSUBDIVA_MaxDisplacement, &one, NqTAG_END);
    NqSetAttrs(b, NqSUBDIVA_MaxDisplacement, &three, NqTAG_END);
    ASSERT_NE(open(), nullptr);
    NqOBJ *w = widget("Max. Displacement");
    EXPECT_EQ(conflict(w), 1);

    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_DOUBLE_EQ(getf(a, NqSUBDIVA_MaxDisplacement), 0.1);
    EXPECT_DOUBLE_EQ(getf(b, NqSUBDIVA_MaxDisplacement), 0.3);

    const NqINT steps = undo_steps();
    layer_log().clear();
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.05, TRUE));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.05, TRUE));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_NEAR(getf(a, NqSUBDIVA_MaxDisplacement), 0.2, 1e-12);
    EXPECT_NEAR(getf(b, NqSUBDIVA_MaxDisplacement), 0.4, 1e-12);
    EXPECT_EQ(undo_steps(), steps + 1);

    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    EXPECT_DOUBLE_EQ(getf(a, NqSUBDIVA_MaxDisplacement), 0.1);
    EXPECT_DOUBLE_EQ(getf(b, NqSUBDIVA_MaxDisplacement), 0.3);
    EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 0.1) << "the open page shows the undone values";
    EXPECT_EQ(conflict(w), 1);
}

TEST_F(SdsGadTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    ASSERT_NE(open(), nullptr);
    NqOBJ *w = widget("Max. Displacement");
    layer_log().clear();
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.5, FALSE));
    close_window();
    std::vector<int> got = bracket_messages();
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 3), OPEN);
    EXPECT_EQ(std::vector<int>(got.end() - 3, got.end()), CLOSE);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    EXPECT_DOUBLE_EQ(getf(a, NqSUBDIVA_MaxDisplacement), 0.5);
}

} // namespace

// Two surfaces of qualities 1 and 3: a click on the Quality slider, a press and a loss of focus,
// or a refresh and a loss of focus write nothing; a move gives both its level in one undo step.
TEST_F(SdsGadTest, AQualityClickKeepsEachSurfacesQuality)
{
    struct Events {
        const char *name;
        void (*run)(NqOBJ *slider);
    } events[] = {
        {"press and release",
         [](NqOBJ *w) {
             NqHostGadPress(w);
             NqHostGadRelease(w);
         }},
        {"press and focus loss",
         [](NqOBJ *w) {
             NqHostGadPress(w);
             NqHostGadLeave(w);
         }},
        {"focus loss", [](NqOBJ *w) { NqHostGadLeave(w); }},
    };
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    for (const Events &e : events) {
        SCOPED_TRACE(e.name);
        NqSetAttrs(a, NqSUBDIVA_Quality, NqIntToWord(1), NqTAG_END);
        NqSetAttrs(b, NqSUBDIVA_Quality, NqIntToWord(3), NqTAG_END);
        refresh(page);
        const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
        e.run(widget("Quality"));
        EXPECT_EQ(geti(a, NqSUBDIVA_Quality), 1);
        EXPECT_EQ(geti(b, NqSUBDIVA_Quality), 3);
        EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps);
    }
    const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
    ASSERT_TRUE(NqHostGadPress(widget("Quality")));
    ASSERT_TRUE(NqHostGadDragInt(widget("Quality"), 2));
    ASSERT_TRUE(NqHostGadRelease(widget("Quality")));
    EXPECT_EQ(geti(a, NqSUBDIVA_Quality), 2);
    EXPECT_EQ(geti(b, NqSUBDIVA_Quality), 2);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps + 1);
}
