// The fourteen property pages of the analytic primitives, driven through the headless properties
// window over two selected objects: layout, refresh from outside, one drag per undo step, check
// boxes, closing mid-drag, mixed selections, the dependent switches, polygon point editing and
// the registration order of the polygon family.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqpyramid.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqtextgad.h"
#include "primgad/p3cone.h"
#include "primgad/p3cube.h"
#include "primgad/p3cutcon.h"
#include "primgad/p3cutpyr.h"
#include "primgad/p3cylind.h"
#include "primgad/p3ellips.h"
#include "primgad/p3ellseg.h"
#include "primgad/p3hyperb.h"
#include "primgad/p3polygon.h"
#include "primgad/p3polyhed.h"
#include "primgad/p3polymid.h"
#include "primgad/p3pyrami.h"
#include "primgad/p3rect.h"
#include "primgad/p3sphere.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// Runs one set of expectations over a table of property pages, so a page is described by data and
// the loops stay general. A test opens a page over two fresh selected objects, finds a field's
// widget by its position, drives it through the host's gadget calls and then reads the objects'
// attributes back. The layer supplies the second half of the evidence: its undo counters and its
// recorded bracket messages tell how many steps a gesture made. The polygon tests reuse the same
// fixture with two four-point polygons and also send messages straight to the page. The
// registration test works on an application of its own, because the fixture has already registered
// the page classes.
enum class W { VEC, SHOWN, FLT, CHK };

// One field of a page: its label, the attribute it shows and its kind; `uncovers` for a switch
// that removes a cover (it also makes the object hollow), `greys` for the Infinite switch that
// greys out the page's cover switches.
struct F {
    // Compared character by character with the text the widget carries. It need not be unique
    // within a page: the sphere has "A:" once as a vector and once as a length, which is why the
    // tests find a widget by position and not by label.
    const char *label;
    // One tag serves two purposes: it reads and writes the value on the model object, and it is
    // the tag the page is asked about in NqPRPGADM_NEEDSUPDATE.
    NqINT attribute;
    W kind;
    bool uncovers = false;
    bool greys = false;
};

F vec(const char *l, NqINT a) { return {l, a, W::VEC}; }
// Marks a vector widget that follows other values. put() writes nothing for it and editable()
// refuses it, yet shows() still compares it as a vector, so its refresh remains under test.
F shown(const char *l, NqINT a) { return {l, a, W::SHOWN}; }
F flt(const char *l, NqINT a) { return {l, a, W::FLT}; }
F chk(const char *l, NqINT a) { return {l, a, W::CHK}; }
// Sets the flag that makes the check box test expect a hollow object and an undo bracket around
// the click. Listing such a switch with chk() instead would make that test demand the opposite.
F cover(const char *l, NqINT a) { return {l, a, W::CHK, true}; }
// Selects the field for the greying test, which passes over a page without such a field. The cut
// cone, for one, has cover switches too but lists its Infinite with chk(), so nothing is expected
// there about greying.
F infinite(const char *l, NqINT a) { return {l, a, W::CHK, false, true}; }

// One row of the table. To add a page, give its row the labels in the order the widgets are made;
// both the label comparison and the lookup by position depend on that order.
struct PageCase {
    const char *name;
    // The class of the page, the class of the objects it is opened over, and the class that the
    // page's own class must have as its superclass.
    NqCLID page, model, super;
    std::vector<std::string> inherited; // the superclass page's value widgets before the page's own
    std::vector<F> fields;              // the page's own, in the order they are made
    // NEEDSUPDATE must answer false for this tag. It doesn't follow from the row's last field: the
    // pyramid lists NqPYRAA_NoFloor last but takes NqPYRAA_Infinite + 1, because the widgets'
    // order is not the order of the tags.
    NqINT past;                         // the tag after the page's list, which is the superclass's to answer
};

// Expected ahead of the own fields of the polyhedron and polymid pages. The polygon page also has
// a text field with the point count, which is not part of this expectation; PolygonPageTest looks
// for it separately with text_field().
const std::vector<std::string> POLYGON_WIDGETS = {"Selected point", "Position"};

// The table is built on the first call and shared by reference from then on, so a pointer to a row
// stays good for the whole run. Some tests take rows by index: 7 must be the rectangle and 8 the
// cube, which they assert before use. A row put in ahead of these moves them and makes those
// asserts fail.
const std::vector<PageCase> &pages()
{
    static const std::vector<PageCase> cases = {
        {"cut cone",
         NqCLID_CUTCONEPROPGADGET,
         NqCLID_CUTCONE,
         NqCLID_PROPERTIESGADGETS,
         {},
         {vec("Center:", NqCUTCONEA_Center),
          vec("B:", NqCUTCONEA_B),
          vec("P1:", NqCUTCONEA_P1),
          vec("N1:", NqCUTCONEA_N1),
          vec("M1:", NqCUTCONEA_M1),
          flt("Start Angle:", NqCUTCONEA_AS),
          shown("AS3D:", NqCUTCONEA_AS3D),
          vec("A:", NqCUTCONEA_A),
          vec("C:", NqCUTCONEA_C),
          vec("P2:", NqCUTCONEA_P2),
          vec("N2:", NqCUTCONEA_N2),
          vec("M2:", NqCUTCONEA_M2),
          flt("End Angle:", NqCUTCONEA_AE),
          shown("AE3D:", NqCUTCONEA_AE3D),
          chk("Sector", NqCUTCONEA_Sector),
          chk("Infinite", NqCUTCONEA_Infinite),
          cover("No Cover1", NqCUTCONEA_Uncovered1),
          cover("No Cover2", NqCUTCONEA_Uncovered2),
          flt("Depth", NqCUTCONEA_Len),
          flt("R1", NqCUTCONEA_Radius),
          flt("R2", NqCUTCONEA_Radius2),
          flt("R3", NqCUTCONEA_Radius3),
          flt("R4", NqCUTCONEA_Radius4)},
         NqCUTCONEA_Radius4 + 1},
        {"cylinder",
         NqCLID_CYLINDERPROPGADGET,
         NqCLID_CYLINDER,
         NqCLID_PROPERTIESGADGETS,
         {},
         {flt("Radius1:", NqCYLA_ALen),
          flt("Radius2:", NqCYLA_BLen),
          flt("Depth:", NqCYLA_Len),
          vec("Center:", NqCYLA_Center),
          shown("AS3D:", NqCYLA_AS3D),
          shown("AE3D:", NqCYLA_AE3D),
          vec("P1:", NqCYLA_P1),
          vec("N1:", NqCYLA_N1),
          vec("M1:", NqCYLA_M1),
          vec("A:", NqCYLA_A),
          vec("B:", NqCYLA_B),
          vec("C:", NqCYLA_C),
          vec("P2:", NqCYLA_P2),
          vec("N2:", NqCYLA_N2),
          vec("M2:", NqCYLA_M2),
          flt("Start Angle:", NqCYLA_AS),
          flt("End Angle:", NqCYLA_AE),
          chk("Sector", NqCYLA_Sector),
          chk("Infinite", NqCYLA_Infinite),
          cover("No Cover1", NqCYLA_Uncovered1),
          cover("No Cover2", NqCYLA_Uncovered2)},
         NqCYLA_Radius},
        {"hyperboloid",
         NqCLID_HYPERBOLOIDPROPGADGET,
         NqCLID_HYPERBOLOID,
         NqCLID_PROPERTIESGADGETS,
         {},
         {vec("Center:", NqHYPA_Center),
          vec("B:", NqHYPA_B),
          vec("P1:", NqHYPA_P1),
          vec("N1:", NqHYPA_N1),
          vec("M1:", NqHYPA_M1),
          flt("Start Angle:", NqHYPA_AS),
          shown("AS3D:", NqHYPA_AS3D),
          vec("A:", NqHYPA_A),
          vec("C:", NqHYPA_C),
          vec("P2:", NqHYPA_P2),
          vec("N2:", NqHYPA_N2),
          vec("M2:", NqHYPA_M2),
          flt("End Angle:", NqHYPA_AE),
          shown("AE3D:", NqHYPA_AE3D),
          chk("Sector", NqHYPA_Sector),
          chk("Infinite", NqHYPA_Infinite),
          cover("No Cover1", NqHYPA_Uncovered1),
          cover("No Cover2", NqHYPA_Uncovered2),
          flt("Depth", NqHYPA_Len),
          flt("R1", NqHYPA_Radius),
          flt("R2", NqHYPA_Radius2),
          flt("Angle1", NqHYPA_Angle1),
          flt("Angle2", NqHYPA_Angle2)},
         NqHYPA_Angle2 + 1},
        {"ellipsoid segment",
         NqCLID_ELLIPSOIDSEGMENTPROPGADGET,
         NqCLID_ELLIPSOIDSEGMENT,
         NqCLID_PROPERTIESGADGETS,
         {},
         {vec("Center", NqELLSEGA_Center),
          vec("B", NqELLSEGA_B),
          vec("P1", NqELLSEGA_P1),
          vec("N1", NqELLSEGA_N1),
          vec("M1", NqELLSEGA_M1),
          flt("Start Angle", NqELLSEGA_AS),
          shown("AS3D", NqELLSEGA_AS3D),
          vec("A", NqELLSEGA_A),
          vec("C", NqELLSEGA_C),
          vec("P2", NqELLSEGA_P2),
          vec("N2", NqELLSEGA_N2),
          vec("M2", NqELLSEGA_M2),
          flt("End Angle", NqELLSEGA_AE),
          shown("AE3D", NqELLSEGA_AE3D),
          chk("Sector", NqELLSEGA_Sector),
          cover("No Cover1", NqELLSEGA_Uncovered1),
          cover("No Cover2", NqELLSEGA_Uncovered2),
          flt("Depth", NqELLSEGA_Len),
          flt("A Length", NqELLSEGA_LengthA),
          flt("B Lenght", NqELLSEGA_LengthB),
          flt("C Length", NqELLSEGA_LengthC)},
         NqELLSEGA_Radius},
        {"cone",
         NqCLID_CONEPROPGADGET,
         NqCLID_CONE,
         NqCLID_PROPERTIESGADGETS,
         {},
         {vec("Center:", NqCONEA_Center), vec("A:", NqCONEA_A), vec("C:", NqCONEA_C), vec("M:", NqCONEA_M),
          flt("Start Angle:", NqCONEA_AS), shown("AS3D:", NqCONEA_AS3D), vec("B:", NqCONEA_B), vec("N:", NqCONEA_N),
          vec("P:", NqCONEA_P), flt("End Angle:", NqCONEA_AE), shown("AE3D:", NqCONEA_AE3D),
          chk("Sector", NqCONEA_Sector), chk("Infinite", NqCONEA_Infinite), cover("Open Base", NqCONEA_Uncovered),
          flt("Depth", NqCONEA_Len), flt("R1", NqCONEA_Radius), flt("R2", NqCONEA_Radius2)},
         NqCONEA_Radius2 + 1},
        {"sphere",
         NqCLID_SPHEREPROPGADGET,
         NqCLID_SPHERE,
         NqCLID_PROPERTIESGADGETS,
         {},
         {vec("Center:", NqSPHA_Center), vec("A:", NqSPHA_A), vec("B:", NqSPHA_B), vec("C:", NqSPHA_C),
          flt("A:", NqSPHA_LengthA), flt("B:", NqSPHA_LengthB), flt("C:", NqSPHA_LengthC)},
         NqSPHA_LengthC + 1},
        {"ellipse",
         NqCLID_ELLIPSEPROPGADGET,
         NqCLID_ELLIPSE,
         NqCLID_PROPERTIESGADGETS,
         {},
         {vec("Center", NqELLIPSEA_Center), vec("A:", NqELLIPSEA_A), vec("B:", NqELLIPSEA_B),
          flt("A:", NqELLIPSEA_ALen), flt("B:", NqELLIPSEA_BLen), chk("Sector", NqELLIPSEA_Sector),
          chk("Infinite", NqELLIPSEA_Infinite), flt("Start Angle:", NqELLIPSEA_AS), flt("End Angle:", NqELLIPSEA_AE)},
         NqELLIPSEA_Unfilled},
        {"rectangle",
         NqCLID_RECTPROPGADGET,
         NqCLID_RECT,
         NqCLID_PROPERTIESGADGETS,
         {},
         {vec("Center:", NqRECTA_P0), vec("Left:", NqRECTA_P1), vec("Right:", NqRECTA_P2), flt("Width:", NqRECTA_Width),
          flt("Height:", NqRECTA_Height), chk("Infinite", NqRECTA_Infinite)},
         NqRECTA_Infinite + 1},
        {"cube",
         NqCLID_CUBEPROPGADGET,
         NqCLID_CUBE,
         NqCLID_PROPERTIESGADGETS,
         {},
         {infinite("Infinite", NqCUBEA_Infinite), cover("No cover", NqCUBEA_Uncovered1),
          cover("No floor", NqCUBEA_Uncovered2), vec("P0:", NqCUBEA_P0), vec("P1:", NqCUBEA_P1), vec("P2:", NqCUBEA_P2),
          vec("P3:", NqCUBEA_P3), flt("Width", NqCUBEA_Width), flt("Height", NqCUBEA_Height),
          flt("Depth", NqCUBEA_Depth), flt("Rounding", NqCUBEA_Rounding)},
         NqCUBEA_Rounding + 1},
        {"pyramid",
         NqCLID_PYRAMIDPROPGADGET,
         NqCLID_PYRAMID,
         NqCLID_PROPERTIESGADGETS,
         {},
         {vec("P0:", NqPYRAA_P0), vec("P1:", NqPYRAA_P1), vec("P2:", NqPYRAA_P2), vec("P3:", NqPYRAA_P3),
          flt("Width", NqPYRAA_Width), flt("Height", NqPYRAA_Height), flt("Depth", NqPYRAA_Depth),
          infinite("Infinite", NqPYRAA_Infinite), cover("No floor", NqPYRAA_NoFloor)},
         NqPYRAA_Infinite + 1},
        {"cut pyramid",
         NqCLID_CUTPYRAMIDPROPGADGET,
         NqCLID_CUTPYRAMID,
         NqCLID_PROPERTIESGADGETS,
         {},
         {vec("P0:", NqCUTPA_P0), vec("P1:", NqCUTPA_P1), vec("P2:", NqCUTPA_P2), vec("P3:", NqCUTPA_P3),
          vec("P4:", NqCUTPA_P4), vec("P5:", NqCUTPA_P5), flt("Width1", NqCUTPA_Width1),
          flt("Height1", NqCUTPA_Height1), flt("Width2", NqCUTPA_Width2), flt("Height2", NqCUTPA_Height2),
          flt("Depth", NqCUTPA_Depth), cover("No Cover1", NqCUTPA_Uncovered1), cover("No Cover2", NqCUTPA_Uncovered2)},
         NqCUTPA_Depth + 1},
        {"polyhedron",
         NqCLID_POLYHEDRONPROPGADGET,
         NqCLID_POLYHEDRON,
         NqCLID_POLYGONPROPGADGET,
         POLYGON_WIDGETS,
         {vec("Extrusion", NqPOLYHEDRONA_Extrusion), flt("Depth", NqPOLYHEDRONA_ExtrusionDepth),
          infinite("Infinite", NqPOLYHEDRONA_Infinite), cover("No cover", NqPOLYHEDRONA_Uncovered1),
          cover("No floor", NqPOLYHEDRONA_Uncovered2)},
         NqPOLYHEDRONA_Uncovered2 + 1},
        {"polymid",
         NqCLID_POLYMIDPROPGADGET,
         NqCLID_POLYMID,
         NqCLID_POLYGONPROPGADGET,
         POLYGON_WIDGETS,
         {vec("Apex", NqPOLYMIDA_Apex), flt("Depth", NqPOLYMIDA_Depth), infinite("Infinite", NqPOLYMIDA_Infinite),
          cover("No floor", NqPOLYMIDA_NoFloor)},
         NqPOLYMIDA_Depth + 1},
    };
    return cases;
}

// Keeps two selected objects, `a` and `b`, because one object can't show whether a write reaches
// the whole selection, whether values that differ are kept apart, or whether undo gives each
// object its own value back.
class AnalyticPageTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        // The base has to be set up first, since the registrations below work on its application.
        GadgetTest::SetUp();
        for (int i = 0; i < 2; i++) { // a second registration changes nothing
            ASSERT_TRUE(NqRegisterCutconepropgadgetClass(app));
            ASSERT_TRUE(NqRegisterCylinderpropgadgetClass(app));
            ASSERT_TRUE(NqRegisterHyperboloidpropgadgetClass(app));
            ASSERT_TRUE(NqRegisterEllipsoidsegmentpropgadgetClass(app));
            ASSERT_TRUE(NqRegisterConepropgadgetClass(app));
            ASSERT_TRUE(NqRegisterSpherepropgadgetClass(app));
            ASSERT_TRUE(NqRegisterEllipsepropgadgetClass(app));
            ASSERT_TRUE(NqRegisterRectpropgadgetClass(app));
            ASSERT_TRUE(NqRegisterCubepropgadgetClass(app));
            ASSERT_TRUE(NqRegisterPyramidpropgadgetClass(app));
            ASSERT_TRUE(NqRegisterCutpyramidpropgadgetClass(app));
            // Must come before the next two lines: the polyhedron and polymid registrations answer
            // false as long as the polygon page's class doesn't exist.
            ASSERT_TRUE(NqRegisterPolygonPropGadgetClass(app));
            ASSERT_TRUE(NqRegisterPolyhedronPropGadgetClass(app));
            ASSERT_TRUE(NqRegisterPolymidPropGadgetClass(app));
        }
    }

    // Asks the layer anew at each call instead of keeping a list, so a refresh sent after open()
    // gets the selection as it is now. The result goes into the last argument of
    // NqPRPGADM_DOUPDATE.
    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    // Two new objects of the page's model class, selected, and the page shown for them.
    NqOBJ *a = nullptr, *b = nullptr;
    // Closes the old window first, then empties the selection, so that the page is shown over just
    // the two new objects. Each call replaces `a` and `b` and makes new widgets; a widget or
    // object pointer taken before the call no longer belongs to the page under test. The answer is
    // the page's gadget, which the tests check for null.
    NqOBJ *open(const PageCase &p)
    {
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        a = add_selected(p.model);
        b = add_selected(p.model);
        return show(p.page);
    }

    // The page's own widget of field `f` (the superclass page's widgets come first).
    NqOBJ *field(const PageCase &p, size_t f) const
    {
        // Counts back from the end of the window's widgets. With the polyhedron there are 2
        // inherited and 5 own widgets, so field 0 is at 7 - 5 + 0 = 2, the one labelled
        // "Extrusion". With no widgets at all the unsigned index wraps to a huge number, fails the
        // size check and gives null.
        std::vector<NqOBJ *> all = widgets();
        size_t at = all.size() - p.fields.size() + f;
        return at < all.size() ? all[at] : nullptr;
    }

    // Writes to the object directly, past the page, as a change from outside. A vector gets three
    // different components, so put(o, f, 1) stores (1, 2, 3) and swapped components would be
    // noticed; value() then reads 2 from it, not 1. For a check box anything but 0 means checked.
    static void put(NqOBJ *o, const F &f, double v)
    {
        NqVECTOR vec = {v, v + 1, v + 2};
        NqFLOAT x = v;
        switch (f.kind) {
        case W::VEC: NqSetAttrs(o, f.attribute, &vec, NqTAG_END); break;
        case W::FLT: NqSetAttrs(o, f.attribute, &x, NqTAG_END); break;
        case W::CHK: NqSetAttrs(o, f.attribute, NqIntToWord(v != 0), NqTAG_END); break;
        case W::SHOWN: break; // derived from the others
        }
    }

    // Whether the widget shows the object's value of the field.
    static ::testing::AssertionResult shows(NqOBJ *widget, NqOBJ *o, const F &f)
    {
        // Reads both sides afresh and allows a total difference of 1e-9 over the three components.
        // A NaN on either side makes the comparison false and so counts as a mismatch. Check box
        // states are compared exactly.
        switch (f.kind) {
        case W::VEC:
        case W::SHOWN: {
            NqVECTOR want = getv(o, f.attribute), got = getv(widget, NqVCGA_Vector);
            if (std::fabs(want.r - got.r) + std::fabs(want.s - got.s) + std::fabs(want.t - got.t) < 1e-9)
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "shows (" << got.r << ", " << got.s << ", " << got.t << ") of ("
                                                 << want.r << ", " << want.s << ", " << want.t << ")";
        }
        case W::FLT:
            if (std::fabs(getf(o, f.attribute) - getf(widget, NqFLGA_Float)) < 1e-9)
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure()
                   << "shows " << getf(widget, NqFLGA_Float) << " of " << getf(o, f.attribute);
        case W::CHK:
            if (geti(o, f.attribute) == geti(widget, NqGCBA_Checked)) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "shows " << geti(widget, NqGCBA_Checked);
        }
        // Reached only by a kind the switch doesn't name, so a new kind fails its tests until it
        // gets a case here.
        return ::testing::AssertionFailure();
    }

    // Reduces a field to one number so that vectors and floats share the same expectations: for a
    // vector it is the middle component. drag() gives all three components the same number, so
    // after an absolute drag to 1.25 this reads 1.25 in both kinds. Call it for editable fields
    // alone.
    static double value(NqOBJ *o, const F &f)
    {
        return f.kind == W::VEC ? getv(o, f.attribute).s : getf(o, f.attribute);
    }

    // With `relative` FALSE the number is the new value, with TRUE it is an amount added to what
    // each object has. A failed ASSERT leaves just this helper; the calling test runs on and
    // reports its own expectations as well.
    static void drag(NqOBJ *w, const F &f, double v, NqBOOL relative)
    {
        NqVECTOR vec = {v, v, v};
        if (f.kind == W::VEC)
            ASSERT_TRUE(NqHostGadDragVector(w, &vec, relative));
        else
            ASSERT_TRUE(NqHostGadDragFloat(w, v, relative));
    }

    // The two kinds that take a pressed drag and typed text. Check boxes are driven by
    // NqHostGadChooseInt instead, and derived points are not written at all.
    static bool editable(const F &f) { return f.kind == W::VEC || f.kind == W::FLT; }
};

TEST_F(AnalyticPageTest, EachPageIsInstalledOnceAndShowsItsFieldsInOrder)
{
    for (const PageCase &p : pages()) {
        SCOPED_TRACE(p.name);
        // SetUp registers each page twice, so a count of 1 shows that the second registration did
        // not bind the page to its model class again.
        EXPECT_EQ(installs(p.page, p.model), 1);
        NqCLASS *c = NqClassFind(p.page);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->super, NqClassFind(p.super));
        ASSERT_NE(open(p), nullptr);
        // The inherited labels go in first because the superclass makes its widgets before the
        // derived page adds its own. The whole lists are compared, so a missing, extra or
        // misplaced widget fails too.
        std::vector<std::string> want = p.inherited;
        for (const F &f : p.fields) want.push_back(f.label);
        EXPECT_EQ(labels(), want);
    }
}

TEST_F(AnalyticPageTest, AChangeFromOutsideRefreshesItsFieldAndTheTagPastTheListIsTheSuperclasss)
{
    for (const PageCase &p : pages()) {
        SCOPED_TRACE(p.name);
        NqOBJ *g = open(p);
        ASSERT_NE(g, nullptr);
        for (size_t i = 0; i < p.fields.size(); i++) {
            const F &f = p.fields[i];
            SCOPED_TRACE(f.label);
            // Asked for the derived points as well, before they are skipped: the page must want a
            // refresh for them even though nobody writes them.
            EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(f.attribute)));
            if (f.kind == W::SHOWN) continue;
            // Gives each value field a number of its own, such as 0.5 + 0.125 * 3 = 0.875 for the
            // fourth, so a widget that took its neighbour's value would not pass. These are
            // eighths, which a double holds exactly.
            double v = f.kind == W::CHK ? 1 : 0.5 + 0.125 * (double)i;
            // Both objects get the same value, so the widget has one common value to show. No
            // refresh is sent here: the widget must follow the attribute change by itself.
            put(a, f, v);
            put(b, f, v);
            EXPECT_TRUE(shows(field(p, i), a, f));
        }
        // The read-only points follow the values they are derived from.
        for (size_t i = 0; i < p.fields.size(); i++) {
            // A second pass is needed because a derived point may depend on fields further down
            // the list; checked inside the first loop, it would be compared before those had their
            // final values.
            if (p.fields[i].kind != W::SHOWN) continue;
            EXPECT_TRUE(shows(field(p, i), a, p.fields[i])) << p.fields[i].label;
        }
        // Tag 0 and the transform message must also call for a refresh, although neither is a
        // field of the page; the tag past the list must not.
        EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(0)));
        EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqPRIMM_TRANSFORM)));
        EXPECT_FALSE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(p.past)));
    }
}

TEST_F(AnalyticPageTest, OneDragIsOneBracketWritingEverySelectedObjectOnEveryEvent)
{
    for (const PageCase &p : pages()) {
        for (size_t i = 0; i < p.fields.size(); i++) {
            const F &f = p.fields[i];
            if (!editable(f)) continue;
            SCOPED_TRACE(std::string(p.name) + " " + f.label);
            ASSERT_NE(open(p), nullptr);
            NqOBJ *w = field(p, i);
            // Taken before the press, since these are the values one undo has to bring back after
            // three writes.
            double a0 = value(a, f), b0 = value(b, f);
            ASSERT_TRUE(NqHostGadPress(w));
            // The press alone opens the undo bracket, before any value has changed. The lock must
            // be free again by then: between the press and the release just the bracket stays
            // open, not the layer's lock.
            EXPECT_EQ(bracket_messages(), OPEN);
            EXPECT_EQ(geti(layer, NqOLAYA_LockDepth), 0) << "the lock is held after the press";
            // Checked inside the loop so that both objects must have the value after each event
            // and not merely at the release.
            for (double v : {0.5, 1.25, 2.0}) {
                drag(w, f, v, FALSE);
                EXPECT_DOUBLE_EQ(value(a, f), v);
                EXPECT_DOUBLE_EQ(value(b, f), v);
            }
            ASSERT_TRUE(NqHostGadRelease(w));
            // The drags may add no bracket of their own between the opening and the closing one.
            // The undo depth back at 0 shows that the pair is balanced.
            EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
            EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
            ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
            EXPECT_DOUBLE_EQ(value(a, f), a0) << "the drag was more than one step";
            EXPECT_DOUBLE_EQ(value(b, f), b0);
        }
    }
}

// NaN, an infinity or a value far too large given in any value field of any page (Width of the
// cube, R1 of the cut cone, ...) leaves every selected object with its own value.
TEST_F(AnalyticPageTest, ANonFiniteOrHugeValueLeavesEverySelectedObject)
{
    for (const PageCase &p : pages()) {
        for (size_t i = 0; i < p.fields.size(); i++) {
            const F &f = p.fields[i];
            if (!editable(f)) continue;
            SCOPED_TRACE(std::string(p.name) + " " + f.label);
            ASSERT_NE(open(p), nullptr);
            // Different start values, so that copying one object's value to the other would be
            // seen as well as writing the bad number.
            put(a, f, 0.5);
            put(b, f, 0.75);
            const double a0 = value(a, f), b0 = value(b, f);
            NqOBJ *w = field(p, i);
            // Each bad value gets a press, drag and release of its own, and the values read before
            // the loop must hold after all of them. 1e300 is finite, so a check for NaN and
            // infinity alone would let it through. A NaN that did get written would fail here,
            // because it compares equal to nothing.
            for (double bad : {(double)NAN, (double)INFINITY, -(double)INFINITY, 1e300}) {
                ASSERT_TRUE(NqHostGadPress(w));
                drag(w, f, bad, FALSE);
                ASSERT_TRUE(NqHostGadRelease(w));
                EXPECT_DOUBLE_EQ(value(a, f), a0) << bad;
                EXPECT_DOUBLE_EQ(value(b, f), b0) << bad;
            }
        }
    }
}

// The ellipse's sector angles stay inside one turn, typed and dragged: a relative drag over two
// ellipses stops each at the range's end.
TEST_F(AnalyticPageTest, EllipseSectorAnglesStayInsideOneTurn)
{
    const PageCase *ellipse = nullptr;
    // Found by its model class, so this test doesn't depend on the row's place in the table.
    for (const PageCase &p : pages())
        if (p.model == NqCLID_ELLIPSE) ellipse = &p;
    ASSERT_NE(ellipse, nullptr);
    for (size_t i = 0; i < ellipse->fields.size(); i++) {
        const F &f = ellipse->fields[i];
        if (f.attribute != NqELLIPSEA_AS && f.attribute != NqELLIPSEA_AE) continue;
        SCOPED_TRACE(f.label);
        ASSERT_NE(open(*ellipse), nullptr);
        put(a, f, 0.5);
        put(b, f, 1.5);
        NqOBJ *w = field(*ellipse, i);
        ASSERT_TRUE(NqHostGadPress(w));
        // Adding 5 takes `a` from 0.5 to 5.5, which is inside the turn, and `b` from 1.5 to 6.5,
        // which is past 2 pi (about 6.283) and so stops there. Each object is limited by itself;
        // the one that stops doesn't hold back the other.
        drag(w, f, 5.0, TRUE);
        EXPECT_DOUBLE_EQ(value(a, f), 5.5);
        EXPECT_DOUBLE_EQ(value(b, f), 2 * M_PI);
        // The second drag starts from the limited values. `a` goes from 5.5 to -0.5 and stops at
        // 0; `b` goes from 2 pi to 2 pi - 6, about 0.283. Had the surplus of the first drag been
        // remembered, `b` would end at 0.5.
        drag(w, f, -6.0, TRUE);
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(value(a, f), 0.0);
        EXPECT_DOUBLE_EQ(value(b, f), 2 * M_PI - 6.0);
        ASSERT_TRUE(NqHostGadPress(w));
        // An absolute drag to 7 is limited in the same way and leaves both objects at 2 pi.
        drag(w, f, 7.0, FALSE);
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(value(a, f), 2 * M_PI);
        EXPECT_DOUBLE_EQ(value(b, f), 2 * M_PI);
    }
}

TEST_F(AnalyticPageTest, CheckBoxesWriteOneStepAndCoverSwitchesMakeTheObjectHollow)
{
    for (const PageCase &p : pages()) {
        for (size_t i = 0; i < p.fields.size(); i++) {
            const F &f = p.fields[i];
            if (f.kind != W::CHK) continue;
            SCOPED_TRACE(std::string(p.name) + " " + f.label);
            ASSERT_NE(open(p), nullptr);
            NqOBJ *w = field(p, i);
            // Steps are counted as a difference, so steps made before the click don't matter.
            const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
            ASSERT_TRUE(NqHostGadChooseInt(w, 1));
            for (NqOBJ *o : {a, b}) {
                EXPECT_EQ(geti(o, f.attribute), 1);
                // Hollow follows a cover switch only. Sector and Infinite, for example, must leave
                // the mark at 0.
                EXPECT_EQ(geti(o, NqPRIMA_Hollow), f.uncovers ? 1 : 0);
            }
            // A switch that removes a cover writes it and the hollow mark as one undo step (one
            // bracket around both writes), which one undo takes back whole.
            EXPECT_EQ(bracket_messages().empty(), !f.uncovers);
            EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps + 1) << "one click, one undo step";
            ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
            for (NqOBJ *o : {a, b}) {
                EXPECT_EQ(geti(o, f.attribute), 0);
                EXPECT_EQ(geti(o, NqPRIMA_Hollow), 0) << "the solid is not left marked open";
            }
            // Checks the box again after the undo, to have something to uncheck. The log is then
            // cleared, so the last expectation sees the messages of the unchecking alone.
            ASSERT_TRUE(NqHostGadChooseInt(w, 1));
            layer_log().clear();
            ASSERT_TRUE(NqHostGadChooseInt(w, 0));
            for (NqOBJ *o : {a, b}) {
                EXPECT_EQ(geti(o, f.attribute), 0);
                // The two directions are not alike: checking a cover switch writes the switch and
                // the mark, unchecking writes the switch and keeps the mark. With a single write
                // there is nothing to bracket, so no bracket message may appear.
                EXPECT_EQ(geti(o, NqPRIMA_Hollow), f.uncovers ? 1 : 0) << "unchecking leaves the object open";
            }
            EXPECT_TRUE(bracket_messages().empty());
        }
    }
}

TEST_F(AnalyticPageTest, InfiniteGreysOutTheCoverSwitchesWhenTheSelectionAgrees)
{
    for (const PageCase &p : pages()) {
        for (size_t i = 0; i < p.fields.size(); i++) {
            const F &inf = p.fields[i];
            if (!inf.greys) continue;
            SCOPED_TRACE(p.name);
            NqOBJ *g = open(p);
            ASSERT_NE(g, nullptr);
            std::vector<NqOBJ *> covers;
            for (size_t c = 0; c < p.fields.size(); c++)
                if (p.fields[c].uncovers) covers.push_back(field(p, c));
            // Without this guard a page with no cover switches would pass, since the loops below
            // would have nothing to check.
            ASSERT_FALSE(covers.empty());
            ASSERT_TRUE(NqHostGadChooseInt(field(p, i), 1));
            for (NqOBJ *c : covers) EXPECT_EQ(geti(c, NqGA_Disabled), 1) << "checking greys out at once";
            ASSERT_TRUE(NqHostGadChooseInt(field(p, i), 0));
            for (NqOBJ *c : covers) EXPECT_EQ(geti(c, NqGA_Disabled), 0);
            // A selection that disagrees leaves the switches as they were; one that agrees decides.
            NqSetAttrs(a, inf.attribute, NqIntToWord(1), NqTAG_END);
            // Here `a` is infinite and `b` is not. The switches were enabled by the unchecking
            // above, so leaving them as they were means enabled; once `b` is infinite too, the
            // same refresh greys them out.
            NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
            for (NqOBJ *c : covers) EXPECT_EQ(geti(c, NqGA_Disabled), 0);
            NqSetAttrs(b, inf.attribute, NqIntToWord(1), NqTAG_END);
            NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
            for (NqOBJ *c : covers) EXPECT_EQ(geti(c, NqGA_Disabled), 1);
        }
    }
}

TEST_F(AnalyticPageTest, ClosingTheWindowMidDragClosesTheStep)
{
    for (const PageCase &p : pages()) {
        for (size_t i = 0; i < p.fields.size(); i++) {
            const F &f = p.fields[i];
            if (!editable(f)) continue;
            SCOPED_TRACE(std::string(p.name) + " " + f.label);
            ASSERT_NE(open(p), nullptr);
            NqOBJ *w = field(p, i);
            ASSERT_TRUE(NqHostGadPress(w));
            drag(w, f, 0.75, FALSE);
            // There is no release, so the closing bracket must come from the page as it goes away.
            // The widget pointer must not be used after this call.
            close_window();
            EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
            EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
            break; // the page's first field; the bracket is the page's, not the field's
        }
    }
}

TEST_F(AnalyticPageTest, RefreshShowsTheCommonValueOrMarksTheConflict)
{
    for (const PageCase &p : pages()) {
        SCOPED_TRACE(p.name);
        NqOBJ *g = open(p);
        ASSERT_NE(g, nullptr);
        for (size_t i = 0; i < p.fields.size(); i++) {
            const F &f = p.fields[i];
            if (f.kind == W::SHOWN) continue;
            SCOPED_TRACE(f.label);
            NqOBJ *w = field(p, i);
            put(a, f, 1);
            put(b, f, 1);
            NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
            EXPECT_TRUE(shows(w, a, f));
            EXPECT_FALSE(conflict(w));
            // For a vector `b` becomes (3, 4, 5) against (1, 2, 3), so all three components
            // differ; for a check box it is 0 against 1. A vector widget may report the conflict
            // by its X component's flag, hence the two ways to pass below.
            put(b, f, f.kind == W::CHK ? 0 : 3);
            NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
            EXPECT_TRUE(conflict(w) || geti(w, NqVCGA_ConflictX));
            // Brings the objects into agreement again before the next field is tried, since some
            // fields of a page are derived from or tied to others.
            put(b, f, 1);
        }
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL); // no select list: no crash
    }
}

TEST_F(AnalyticPageTest, OnAMixedSelectionEachObjectKeepsItsOwnValueAndUndoRestoresEach)
{
    for (const PageCase &p : pages()) {
        for (size_t i = 0; i < p.fields.size(); i++) {
            const F &f = p.fields[i];
            if (!editable(f)) continue;
            SCOPED_TRACE(std::string(p.name) + " " + f.label);
            ASSERT_NE(open(p), nullptr);
            NqOBJ *w = field(p, i);
            put(a, f, 1);
            put(b, f, 2);
            // Read back and not assumed, because value() gives the middle component: a vector
            // field starts at 2 and 3 here, a float at 1 and 2.
            double a0 = value(a, f), b0 = value(b, f);
            // A click (press and release) writes nothing that changes an object.
            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(value(a, f), a0);
            EXPECT_DOUBLE_EQ(value(b, f), b0);
            ASSERT_TRUE(NqHostGadPress(w));
            // Two relative drags of 0.25 add up to 0.5 in each object, so a float field goes from
            // 1 and 2 to 1.5 and 2.5. The difference between the objects survives, which writing
            // one common value would destroy.
            drag(w, f, 0.25, TRUE);
            drag(w, f, 0.25, TRUE);
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(value(a, f), a0 + 0.5);
            EXPECT_DOUBLE_EQ(value(b, f), b0 + 0.5);
            ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
            EXPECT_DOUBLE_EQ(value(a, f), a0);
            EXPECT_DOUBLE_EQ(value(b, f), b0);
            EXPECT_TRUE(conflict(w) || geti(w, NqVCGA_ConflictX)) << "the page is refreshed after undo";
            break; // one value field per page
        }
    }
}

TEST_F(AnalyticPageTest, RectangleInfiniteIsOfferedOnlyWhenASelectedRectangleCanBeInfinite)
{
    const PageCase &p = pages()[7];
    ASSERT_EQ(p.page, NqCLID_RECTPROPGADGET);
    NqOBJ *g = open(p);
    ASSERT_NE(g, nullptr);
    // Infinite is the last field of the rectangle's row; a field added after it would have to
    // change this index.
    NqOBJ *inf = field(p, p.fields.size() - 1);
    // Reads the flags, changes one bit and writes them back, so the object's other flags stay as
    // they are.
    auto flag = [](NqOBJ *o, bool on) {
        NqINT flags = geti(o, NqPRIMA_Flags);
        flags = on ? (flags | NqPRIMF_UNCOVERED1) : (flags & ~NqPRIMF_UNCOVERED1);
        NqSetAttrs(o, NqPRIMA_Flags, NqIntToWord(flags), NqTAG_END);
    };
    // Each combination of the bit over the two rectangles. One rectangle without the bit is enough
    // to keep the check box enabled; it is disabled when both have it. The mixed case is tried
    // both ways round, so the answer can't depend on the first object alone.
    struct Case {
        bool a_flag, b_flag;
        NqINT disabled;
    } cases[] = {{false, false, 0}, {true, false, 0}, {false, true, 0}, {true, true, 1}};
    for (const Case &k : cases) {
        flag(a, k.a_flag);
        flag(b, k.b_flag);
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
        EXPECT_EQ(geti(inf, NqGA_Disabled), k.disabled) << k.a_flag << k.b_flag;
    }
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL); // no select list: nothing to offer it for
    EXPECT_EQ(geti(inf, NqGA_Disabled), 1);
}

TEST_F(AnalyticPageTest, ANewUnitConverterReachesEveryValueFieldOfThePageOnly)
{
    int converter = 0; // any address will do: the fields only keep it
    for (const PageCase &p : pages()) {
        SCOPED_TRACE(p.name);
        NqOBJ *g = open(p);
        ASSERT_NE(g, nullptr);
        NqSetAttrs(g, NqPRPGADA_UnitConverter, &converter, NqTAG_END);
        for (size_t i = 0; i < p.fields.size(); i++) {
            const F &f = p.fields[i];
            if (f.kind == W::CHK) continue;
            void *got = nullptr;
            // Vector and float widgets keep the converter under different tags. The derived points
            // count as value fields here and are asked with the vector tag.
            NqGetAttrs(field(p, i), f.kind == W::FLT ? NqFLGA_UnitConverter : NqVCGA_UnitConverter, &got, NqTAG_END);
            EXPECT_EQ(got, &converter) << f.label;
        }
        // The polygon page's own field keeps the converter it was made with.
        if (!p.inherited.empty()) {
            // Starts as the new converter, so that a null can come only from the widget's answer
            // and not from a variable nobody filled.
            void *got = &converter;
            NqGetAttrs(widget("Position"), NqVCGA_UnitConverter, &got, NqTAG_END);
            EXPECT_EQ(got, nullptr);
        }
    }
}

// A new window reaches the widgets made in the window and the frames; the fields inside a frame
// keep it as their parent.
TEST_F(AnalyticPageTest, ANewWindowReachesTheWidgetsMadeInTheWindow)
{
    for (const PageCase &p : pages()) {
        SCOPED_TRACE(p.name);
        NqOBJ *g = open(p);
        ASSERT_NE(g, nullptr);
        NqOBJ *old_window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &old_window, NqTAG_END);
        NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(other, nullptr);
        // Collected before the page moves, because field() finds widgets through the window and
        // could not be relied on for them afterwards.
        std::vector<NqOBJ *> own;
        for (size_t i = 0; i < p.fields.size(); i++) own.push_back(field(p, i));
        NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
        for (size_t i = 0; i < own.size(); i++) {
            NqOBJ *parent = nullptr;
            NqGetAttrs(own[i], NqWGA_Parent, &parent, NqTAG_END);
            // Two outcomes are right: the widget's parent is the new window itself, or it is a
            // frame that has the new window as its parent. Moving a framed field straight to the
            // window would take it out of its frame.
            if (parent != other) {
                ASSERT_NE(parent, nullptr) << p.fields[i].label;
                EXPECT_EQ(NqCL_ID(parent), NqCLID_FRAME) << p.fields[i].label;
                NqOBJ *frame_parent = nullptr;
                NqGetAttrs(parent, NqWGA_Parent, &frame_parent, NqTAG_END);
                EXPECT_EQ(frame_parent, other) << p.fields[i].label;
            }
        }
        // The page must go back before the other window is deleted; otherwise it would be left
        // with a deleted parent when the next open() closes it.
        NqSetAttrs(g, NqWGA_Parent, old_window, NqTAG_END);
        NqObjectDelete(other);
    }
}

TEST_F(AnalyticPageTest, ACubePageMadeWithoutItsSwitchesSkipsThemEverywhere)
{
    const PageCase &cube = pages()[8];
    ASSERT_EQ(cube.page, NqCLID_CUBEPROPGADGET);
    ASSERT_NE(open(cube), nullptr); // the window's own page first, then the one made here
    NqOBJ *window = nullptr;
    NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
    // The second page is made in the window that already holds a complete one, so the window's
    // labels list both, one after the other.
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_CUBEPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer,
                                       NqPCUBGA_HideCoveredOpts, NqIntToWord(TRUE), NqTAG_END);
    ASSERT_NE(g, nullptr);
    std::vector<std::string> want;
    for (const F &f : cube.fields)
        if (f.kind != W::CHK) want.push_back(f.label);
    std::vector<std::string> all = labels();
    // The cube has 11 fields, 3 of them check boxes, so 11 + 8 = 19 labels are expected. The slice
    // from index 11 on belongs to the page made here and must hold the value fields alone, in
    // their usual order.
    ASSERT_EQ(all.size(), cube.fields.size() + want.size());
    EXPECT_EQ(std::vector<std::string>(all.begin() + (long)cube.fields.size(), all.end()), want);
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
    // The message arrives although this page has no switches to grey out. It must do nothing,
    // above all not write Infinite to the selected objects.
    NqSendMsgA3(g, NqPCUBGM_INFINITE, NULL, NULL, NqIntToWord(1)); // without the cover switches: nothing
    EXPECT_EQ(geti(a, NqCUBEA_Infinite), 0);
    // This page was made by the test and not by open(), so the test has to delete it.
    NqObjectDelete(g);
}

// Whatever part cannot be made, the page is not made and leaves nothing behind (the test build
// checks for leaks).
TEST_F(AnalyticPageTest, AFailedCreationAnswersNullAndLeavesNothing)
{
    // Opened just for its window, in which the pages below are made directly.
    ASSERT_NE(open(pages()[0]), nullptr);
    NqOBJ *window = nullptr;
    NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
    ASSERT_NE(window, nullptr);
    // The polygon page has no row in the table, so it is added by hand.
    std::vector<NqCLID> classes = {NqCLID_POLYGONPROPGADGET};
    for (const PageCase &p : pages()) classes.push_back(p.page);
    FailingParts parts({NqCLID_PACKER, NqCLID_FRAME, NqCLID_VECTORGADGET, NqCLID_FLOATGADGET, NqCLID_CHECKBOX,
                        NqCLID_INTEGER, NqCLID_TEXT});
    for (NqCLID page : classes) {
        SCOPED_TRACE(page);
        FailingParts::made() = 0;
        // With 0 no part fails. The page made this way tells how many parts of the listed kinds it
        // needs, and that count sets the range of the loop below.
        FailingParts::fail_at() = 0;
        NqOBJ *whole = (NqOBJ *)NqObjectCreate(page, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        ASSERT_NE(whole, nullptr);
        NqObjectDelete(whole);
        const int parts_made = FailingParts::made();
        // Fails the first part, then the second, up to the last, so each point at which the
        // creation can break off is passed once. The counter is reset for each attempt, because
        // the part to fail is counted from the start of that creation.
        for (int fail = 1; fail <= parts_made; fail++) {
            FailingParts::made() = 0;
            FailingParts::fail_at() = fail;
            EXPECT_EQ(NqObjectCreate(page, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END), nullptr) << fail;
        }
    }
    // Lets parts be made normally again before the window and the fixture are taken down.
    FailingParts::fail_at() = 0;
}

// ---- polygon point editing ----

class PolygonPageTest : public AnalyticPageTest {
  protected:
    // The polygon page itself. The tests below send it messages directly when they need an ordinal
    // or an event that the host's gadget calls don't offer.
    NqOBJ *page = nullptr;
    void SetUp() override
    {
        AnalyticPageTest::SetUp();
        // Starts from an empty selection, so that the two squares made here are all that the page
        // acts on.
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        a = add_selected(NqCLID_POLYGON);
        b = add_selected(NqCLID_POLYGON);
        for (NqOBJ *o : {a, b}) {
            // The corners of a unit square, numbered from 0. Later expectations rest on them:
            // point 1 is (1, 0, 0) and point 2 is (1, 1, 0).
            NqVECTOR pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
            NqSetAttrs(o, NqPOLYGONA_Count, NqIntToWord(4), NqPOLYGONA_Points, pts, NqTAG_END);
        }
        page = show(NqCLID_POLYGONPROPGADGET);
        ASSERT_NE(page, nullptr);
    }

    static std::vector<int> selected_points(NqOBJ *o)
    {
        // The object hands out one byte per point, where anything but 0 means selected. A null
        // array, which the loop condition checks first, counts as nothing selected.
        unsigned char *sel = nullptr;
        NqGetAttrs(o, NqPRIMA_PointsSelection, &sel, NqTAG_END);
        std::vector<int> out;
        for (int i = 0; sel && i < geti(o, NqPOLYGONA_Count); i++)
            if (sel[i]) out.push_back(i);
        return out;
    }

    // The first text field in the window (the point count, which shows the count as its text).
    static NqOBJ *text_field(NqOBJ *w)
    {
        // Reaches the child list through the widget class's part of the object and searches it
        // depth first. The list ends in a node without a successor, which is no child, so the loop
        // stops at it. Objects that are not widgets are passed over before the recursion, since
        // they have no such part to read.
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            if (NqCL_ID(child) == NqCLID_TEXT) return child;
            if (!NqObjectIsOfKind(child, NqCLID_WIDGET)) continue;
            if (NqOBJ *inner = text_field(child)) return inner;
        }
        return nullptr;
    }

    static NqVECTOR point(NqOBJ *o, int i)
    {
        NqVECTOR *pts = nullptr;
        NqGetAttrs(o, NqPOLYGONA_Points, &pts, NqTAG_END);
        // Without points the answer is (-1, -1, -1), which none of the tests expects, so the
        // mistake shows as a failed comparison instead of a crash. The index is not checked; the
        // caller must stay below the point count.
        return pts ? pts[i] : NqVECTOR{-1, -1, -1};
    }
};

TEST_F(PolygonPageTest, PickingAnIndexSelectsThatPointInEverySelectedPolygonUnderOneLock)
{
    NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadChooseInt(widget("Selected point"), 2));
    EXPECT_EQ(selected_points(a), std::vector<int>{2});
    EXPECT_EQ(selected_points(b), std::vector<int>{2});
    std::vector<int> sent;
    // Change notices are left out, since how many there are depends on the objects. What remains
    // is the order of the layer's own messages: the lock first, then two passes over the selection
    // under it.
    for (const LayerEvent &e : layer_log())
        if (e.method != NqMM_CHANGED) sent.push_back(e.method);
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<int>(sent.begin(), sent.begin() + 3),
              (std::vector<int>{NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_PERFORMONSELECTED, NqOLAYM_PERFORMONSELECTED}));
    EXPECT_EQ(undo_steps(), steps) << "a point selection is no undo step";
    // The page shows the picked point and the count.
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
    EXPECT_EQ(geti(widget("Selected point"), NqGIA_Number), 2);
    // Point 2 is (1, 1, 0), so its middle component must be 1; points 0 and 1 have 0 there.
    EXPECT_DOUBLE_EQ(getv(widget("Position"), NqVCGA_Vector).s, 1.0);
    NqOBJ *window = nullptr;
    NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
    NqOBJ *count = window ? text_field(window) : nullptr;
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(text_of(count, NqGTA_Text), "4");
    EXPECT_EQ(text_of(count, NqGA_Text), "Point count") << "the number took the label's place";
    // An index a polygon has no point for selects nothing in it.
    ASSERT_TRUE(NqHostGadChooseInt(widget("Selected point"), 9));
    EXPECT_TRUE(selected_points(a).empty());
}

TEST_F(PolygonPageTest, ThePositionRecordsOrdinalNamesTheComponentsWritten)
{
    // The position messages act on the selected point, so one has to be picked before they can
    // write anything.
    ASSERT_TRUE(NqHostGadChooseInt(widget("Selected point"), 1));
    struct Case {
        NqINT ordnum;
        NqVECTOR want; // point 1, from (1, 0, 0), given (5, 6, 7)
    } cases[] = {
        {0, {5, 0, 0}},   // x alone
        {1, {1, 6, 0}},   // y alone
        {2, {1, 0, 7}},   // z alone
        {5, {1, 0, 0}},   // a bit past the components names none
        {-1, {5, 6, 7}},  // no ordinal: all three
        {200, {5, 6, 7}}, // an ordinal past the mask's bits is no ordinal
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.ordnum);
        NqVECTOR start = {1, 0, 0};
        // Puts the point back to (1, 0, 0) for each case, so a component that must stay untouched
        // can be told from one left over by the case before.
        for (NqOBJ *o : {a, b}) {
            NqVECTOR pts[4] = {{0, 0, 0}, start, {1, 1, 0}, {0, 1, 0}};
            NqSetAttrs(o, NqPOLYGONA_Points, pts, NqTAG_END);
        }
        NqVECTGVAL v = {{5, 6, 7}, k.ordnum, {0, 0, 0}};
        layer_log().clear();
        NqINT steps = undo_steps();
        NqSendMsgA3(page, NqPOLYGONGDM_SETPOINT, NqIntToWord(NqOGM_GADGETDOWN), NULL, &v);
        NqSendMsgA3(page, NqPOLYGONGDM_SETPOINT, NqIntToWord(NqVALGAD_DRAG), NULL, &v);
        NqSendMsgA3(page, NqPOLYGONGDM_SETPOINT, NqIntToWord(NqOGM_GADGETUP), NULL, &v);
        for (NqOBJ *o : {a, b}) {
            NqVECTOR got = point(o, 1);
            EXPECT_DOUBLE_EQ(got.r, k.want.r);
            EXPECT_DOUBLE_EQ(got.s, k.want.s);
            EXPECT_DOUBLE_EQ(got.t, k.want.t);
        }
        // Down, drag and up carry the same value, and the log must show a single locked pass over
        // the selection inside one bracket.
        EXPECT_EQ(bracket_messages(),
                  concat(OPEN, concat({NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_PERFORMONSELECTED, NqOLAYM_RELEASE}, CLOSE)));
        // Ordinal 5 names no component, so the point stays at (1, 0, 0) and the bracket closes
        // without adding an undo step. In the other cases at least one component moves and the
        // count goes up by one.
        bool changed = k.want.r != 1 || k.want.s != 0 || k.want.t != 0;
        EXPECT_EQ(undo_steps(), steps + (changed ? 1 : 0)) << "the drag is one step";
    }
}

// A position typed into the field (no drag) is the whole point: all three components move.
TEST_F(PolygonPageTest, ATypedPositionMovesTheWholePoint)
{
    ASSERT_TRUE(NqHostGadChooseInt(widget("Selected point"), 1));
    const NqVECTOR typed = {5, 6, 7};
    ASSERT_TRUE(NqHostGadDragVector(widget("Position"), &typed, FALSE));
    for (NqOBJ *o : {a, b}) {
        NqVECTOR got = point(o, 1);
        EXPECT_DOUBLE_EQ(got.r, 5);
        EXPECT_DOUBLE_EQ(got.s, 6);
        EXPECT_DOUBLE_EQ(got.t, 7);
    }
}

TEST_F(PolygonPageTest, ClosingTheWindowMidDragOfThePositionClosesTheStep)
{
    ASSERT_TRUE(NqHostGadChooseInt(widget("Selected point"), 1));
    // Picking the point has sent layer messages of its own, which would otherwise stand ahead of
    // the opening bracket.
    layer_log().clear();
    NqOBJ *position = widget("Position");
    ASSERT_TRUE(NqHostGadPress(position));
    NqVECTOR to = {3, 3, 3};
    ASSERT_TRUE(NqHostGadDragVector(position, &to, FALSE));
    close_window();
    std::vector<int> got = bracket_messages();
    // Three opening and three closing messages are the least that can be there. The test looks at
    // the two ends alone, since the write of the point may stand between them. The size check also
    // keeps the slices below inside the vector.
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 3), OPEN);
    EXPECT_EQ(std::vector<int>(got.end() - 3, got.end()), CLOSE);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
}

TEST_F(PolygonPageTest, WithoutALayerThePositionIsMarkedAndNothingIsWritten)
{
    // Takes the layer away from the page while its window stays open. Picking and setting a point
    // must then leave the polygons alone, and the Position field must show the conflict mark.
    NqSetAttrs(page, NqWGA_Model, NULL, NqTAG_END);
    NqVECTGVAL v = {{5, 6, 7}, -1, {0, 0, 0}};
    NqSendMsgA3(page, NqPOLYGONGDM_SELECTPOINT, NULL, NULL, NqIntToWord(1));
    NqSendMsgA3(page, NqPOLYGONGDM_SETPOINT, NqIntToWord(NqOGM_GADGETUP), NULL, &v);
    EXPECT_TRUE(selected_points(a).empty());
    EXPECT_DOUBLE_EQ(point(a, 1).r, 1.0);
    EXPECT_TRUE(conflict(widget("Position")));
}

TEST(AnalyticPageRegistration, DerivedPolygonPagesNeedThePolygonPageAndEveryPageTheRoot)
{
    NqTestHome home;
    // An application of its own with no page class registered. The fixture could not be used, as
    // its SetUp has already registered what must be missing here.
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "primgadtest", NqTAG_END);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(NqRegisterWinClasses(app));
    // Without the property-gadget root no page is made.
    EXPECT_FALSE(NqRegisterCutconepropgadgetClass(app));
    EXPECT_FALSE(NqRegisterPolygonPropGadgetClass(app));
    EXPECT_EQ(NqClassFind(NqCLID_CUTCONEPROPGADGET), nullptr);
    // Brings in the root class that the refused registrations lacked. The polygon page is still
    // left out, so the two derived pages must go on failing for that second reason.
    ASSERT_TRUE(NqRegisterGadClasses(app));
    for (int (*derived)(NqAPP *) : {NqRegisterPolyhedronPropGadgetClass, NqRegisterPolymidPropGadgetClass})
        EXPECT_FALSE(derived(app)) << "registered before the polygon page";
    EXPECT_EQ(NqClassFind(NqCLID_POLYHEDRONPROPGADGET), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_POLYMIDPROPGADGET), nullptr);
    // A refused registration must not have bound the page to its model class either, or the count
    // after the retry would not be 1.
    EXPECT_EQ(GadgetTest::installs(NqCLID_POLYHEDRONPROPGADGET, NqCLID_POLYHEDRON), 0);
    // Retried once the polygon page exists, they are made and bound.
    EXPECT_TRUE(NqRegisterCutconepropgadgetClass(app));
    ASSERT_TRUE(NqRegisterPolygonPropGadgetClass(app));
    EXPECT_TRUE(NqRegisterPolyhedronPropGadgetClass(app));
    EXPECT_TRUE(NqRegisterPolymidPropGadgetClass(app));
    EXPECT_NE(NqClassFind(NqCLID_POLYHEDRONPROPGADGET), nullptr);
    EXPECT_EQ(GadgetTest::installs(NqCLID_POLYHEDRONPROPGADGET, NqCLID_POLYHEDRON), 1);
    EXPECT_EQ(GadgetTest::installs(NqCLID_CUTCONEPROPGADGET, NqCLID_CUTCONE), 1);
    NqAppDelete(app);
}

// What an object holds in a field, every component of it.
std::vector<double> held(NqOBJ *o, const F &f)
{
    // Unlike value(), this keeps all three components, so a write to any one of them is noticed.
    // Callers skip the derived points, which would otherwise be read as floats.
    if (f.kind == W::VEC) {
        const NqVECTOR v = GadgetTest::getv(o, f.attribute);
        return {v.r, v.s, v.t};
    }
    if (f.kind == W::CHK) return {(double)GadgetTest::geti(o, f.attribute)};
    return {GadgetTest::getf(o, f.attribute)};
}

// Every field of every page over two objects that differ in it: a press, a click's release, a
// loss of focus without typing and a refresh write nothing and make no undo step. (A check box's
// click is a choice; its press and loss of focus choose nothing.)
TEST_F(AnalyticPageTest, NoEventWithoutAChangeWritesOnAMixedSelection)
{
    struct Events {
        const char *name;
        bool values_only; // a click of a check box chooses
        // The lambdas below capture nothing, so they convert to this plain function pointer; what
        // they need comes in as arguments.
        void (*run)(NqOBJ *widget, NqOBJ *page, NqOBJ *list);
    };
    static const Events events[] = {
        {"press and release", true,
         [](NqOBJ *w, NqOBJ *, NqOBJ *) {
             NqHostGadPress(w);
             NqHostGadRelease(w);
         }},
        {"press and focus loss", false,
         [](NqOBJ *w, NqOBJ *, NqOBJ *) {
             NqHostGadPress(w);
             NqHostGadLeave(w);
         }},
        {"focus loss", false, [](NqOBJ *w, NqOBJ *, NqOBJ *) { NqHostGadLeave(w); }},
        {"refresh, then focus loss", false,
         [](NqOBJ *w, NqOBJ *page, NqOBJ *list) {
             NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, list);
             NqHostGadLeave(w);
         }},
    };
    for (const PageCase &p : pages())
        for (size_t i = 0; i < p.fields.size(); i++) {
            const F &f = p.fields[i];
            if (f.kind == W::SHOWN) continue;
            // The page is opened again for each sequence, so that one event's effect on focus or
            // widget state can't reach the next.
            for (const Events &e : events) {
                if (e.values_only && f.kind == W::CHK) continue;
                SCOPED_TRACE(std::string(p.name) + " " + f.label + ": " + e.name);
                NqOBJ *page = open(p);
                ASSERT_NE(page, nullptr);
                put(a, f, 1);
                put(b, f, f.kind == W::CHK ? 0 : 2);
                // Brings the widget into its conflict state first. That is the risky case: a
                // widget that wrote its shown value on leaving would give both objects the same
                // one.
                NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
                const std::vector<double> a0 = held(a, f), b0 = held(b, f);
                const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
                e.run(field(p, i), page, select_list());
                EXPECT_EQ(held(a, f), a0);
                EXPECT_EQ(held(b, f), b0);
                EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps);
                EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
            }
        }
}

// Text typed into a value field over two objects that differ: NaN, infinite, huge numbers and an
// angle outside 0 ... 2 pi are refused and write nothing, however the field is left; a number
// the field takes reaches both objects as one undo step.
TEST_F(AnalyticPageTest, RefusedTextWritesNothingAndATypedNumberReachesEveryObject)
{
    const std::vector<std::string> refused_floats = {"nan", "inf", "-inf", "1e300", "-2e16", "12abc", ""};
    // A vector needs exactly three finite numbers of reasonable size. One bad component refuses
    // the whole text, so "0 inf 0" must not write its zeros.
    const std::vector<std::string> refused_vectors = {"nan 0 0", "0 inf 0", "1 1 1e300", "1 2", "1 2 3 4"};
    const std::vector<std::string> refused_angles = {"7", "-0.5"};
    for (const PageCase &p : pages())
        for (size_t i = 0; i < p.fields.size(); i++) {
            const F &f = p.fields[i];
            if (!editable(f)) continue;
            const bool angle = std::string(p.name) == "ellipse" && std::string(f.label).find("Angle") == 0;
            std::vector<std::string> texts = f.kind == W::VEC ? refused_vectors : refused_floats;
            if (angle) texts.insert(texts.end(), refused_angles.begin(), refused_angles.end());
            for (const std::string &text : texts)
                for (bool by_release : {false, true}) {
                    SCOPED_TRACE(std::string(p.name) + " " + f.label + " '" + text + "'" +
                                 (by_release ? " released" : " left"));
                    ASSERT_NE(open(p), nullptr);
                    put(a, f, 1);
                    put(b, f, 2);
                    NqOBJ *w = field(p, i);
                    NqSendMsgA3(gadget_of(p.page), NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
                    const std::vector<double> a0 = held(a, f), b0 = held(b, f);
                    const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
                    // The refusal is reported at once by the typing call. Leaving the field or
                    // releasing it afterwards must not send the text or the old shown value to the
                    // objects, whose values differ (1 and 2).
                    EXPECT_FALSE(NqHostGadType(w, text.c_str()));
                    by_release ? NqHostGadRelease(w) : NqHostGadLeave(w);
                    EXPECT_EQ(held(a, f), a0);
                    EXPECT_EQ(held(b, f), b0);
                    EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps);
                }
            SCOPED_TRACE(std::string(p.name) + " " + f.label + " typed");
            ASSERT_NE(open(p), nullptr);
            put(a, f, 1);
            put(b, f, 2);
            const std::vector<double> a0 = held(a, f), b0 = held(b, f);
            const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
            // The text is accepted here but reaches the objects when the field is left. From then
            // on both hold the same value, and the count of undo steps has gone up by one for the
            // two of them together.
            ASSERT_TRUE(NqHostGadType(field(p, i), f.kind == W::VEC ? "0.5, 1.5, 2.5" : "0.5"));
            ASSERT_TRUE(NqHostGadLeave(field(p, i)));
            EXPECT_EQ(held(a, f), held(b, f));
            EXPECT_DOUBLE_EQ(held(a, f)[0], 0.5);
            EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps + 1);
            ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL)); // keeps the history short
            EXPECT_EQ(held(a, f), a0);
            EXPECT_EQ(held(b, f), b0);
        }
}

} // namespace
