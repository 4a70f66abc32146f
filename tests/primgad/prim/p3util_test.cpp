// What every gadget with a value-widget drag does the same way, driven through the properties
// window: a gadget deleted in the middle of a drag (the window closed, or the selection changed
// and the gadgets were rebuilt) closes the drag's undo step.
#include "nqobj/nqextrude.h"
#include "nqobj/nqfiber.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqrotator.h"
#include "primgad/p3extrud.h"
#include "primgad/p3fiber.h"
#include "primgad/p3fratre.h"
#include "primgad/p3iplane.h"
#include "primgad/p3moveconstructor.h"
#include "primgad/p3phmapwi.h"
#include "primgad/p3priwir.h"
#include "primgad/p3rotatr.h"
#include "primgad/p3rotconstructor.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

enum class Kind { FLOAT, VECTOR, INT };

struct Dragged {
    NqCLID object, gadget;
    const char *label;
    NqINT attribute;
    Kind kind;
};

const Dragged DRAGGED[] = {
    {NqCLID_ROTCONSTRUCTOR, NqCLID_ROTCONSTRUCTORGADGET, "Angle", NqROTCONSTRUCTORA_Angle, Kind::FLOAT},
    {NqCLID_MOVECONSTRUCTOR, NqCLID_MOVECONSTRUCTORGADGET, "Delta", NqMOVECONSTRUCTORA_Delta, Kind::VECTOR},
    {NqCLID_ROTATOR, NqCLID_ROTATORGADGET, "Total Angle", NqRTRA_TotalAngleU, Kind::FLOAT},
    {NqCLID_PRIMITIVE, NqCLID_PRIMWIREGADGET, "Curve quality", NqPRIMA_WireQuality, Kind::INT},
    {NqCLID_PRIMITIVE, NqCLID_PRIMWIREGADGET, "Forced visibility", NqPRIMA_HiddenVisibility, Kind::FLOAT},
    {NqCLID_PHOTONMAPMODEL, NqCLID_PHOTONMAPWIREGADGET, "Wire Stepping", NqPHOA_Stepping, Kind::INT},
    {NqCLID_FRACTALTREE, NqCLID_FRACTALTREEGADGET, "Age", NqFRATREA_Age, Kind::FLOAT},
    {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, "Depth", NqEXTRA_BevelDepth, Kind::FLOAT},
    {NqCLID_INPUTPLANEOBJECT, NqCLID_IPLANEPROPGADGET, "Heading", NqIPLANEA_Heading, Kind::FLOAT},
    {NqCLID_FIBER, NqCLID_FIBERGADGET, "Displacement", NqFIBERA_Displacement, Kind::FLOAT},
};

class BracketTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterExtrudeClass(app));
        ASSERT_TRUE(NqRegisterFiberClass(app));
        ASSERT_TRUE(NqRegisterRotConstructorGadgetClass(app));
        ASSERT_TRUE(NqRegisterMoveConstructorGadgetClass(app));
        ASSERT_TRUE(NqRegisterRotatorGadgetClass(app));
        ASSERT_TRUE(NqRegisterPrimWireGadgetClass(app));
        ASSERT_TRUE(NqRegisterPhotonMapWireGadgetClass(app));
        ASSERT_TRUE(NqRegisterFractalTreeGadgetClass(app));
        ASSERT_TRUE(NqRegisterExtrudeGadgetClass(app));
        ASSERT_TRUE(NqRegisterInputPlanePropGadgetClass(app));
        ASSERT_TRUE(NqRegisterFiberGadgetClass(app));
    }

    static double value(NqOBJ *o, const Dragged &d)
    {
        switch (d.kind) {
        case Kind::FLOAT: return getf(o, d.attribute);
        case Kind::VECTOR: return getv(o, d.attribute).r;
        case Kind::INT: return geti(o, d.attribute);
        }
        return 0;
    }

    static void drag(NqOBJ *widget, const Dragged &d)
    {
        NqVECTOR v = {7, 7, 7};
        switch (d.kind) {
        case Kind::FLOAT: ASSERT_TRUE(NqHostGadDragFloat(widget, 7, FALSE)); break;
        case Kind::VECTOR: ASSERT_TRUE(NqHostGadDragVector(widget, &v, FALSE)); break;
        case Kind::INT: ASSERT_TRUE(NqHostGadDragInt(widget, 7)); break;
        }
    }

    // After the drag's gadget is gone: no bracket is left open, UNDO takes back the drag, and
    // the next edit is a step of its own.
    void expect_drag_closed(NqOBJ *a, const Dragged &d, double before)
    {
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL)) << "UNDO refused";
        EXPECT_DOUBLE_EQ(value(a, d), before);
        NqINT steps = undo_steps();
        NqOWuSetInt(layer, NqPRIMA_ShowName, 1);
        EXPECT_EQ(undo_steps(), steps + 1) << "the next edit joined the drag's step";
    }
};

// A drag ends before its release when the window closes, or when the selection changes and
// the window rebuilds its gadgets: either way the undo step is closed.
TEST_F(BracketTest, ClosingTheWindowOrChangingTheSelectionMidDragClosesTheUndoStep)
{
    for (bool close : {true, false}) {
        for (const Dragged &d : DRAGGED) {
            SCOPED_TRACE(std::string(d.label) + (close ? ", window closed" : ", selection changed"));
            NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
            NqOBJ *a = add_selected(d.object);
            if (close) add_selected(d.object);
            ASSERT_NE(show(d.gadget), nullptr);
            NqOBJ *w = any_widget(d.label);
            ASSERT_NE(w, nullptr);
            double before = value(a, d);
            ASSERT_TRUE(NqHostGadPress(w));
            drag(w, d);
            if (close) {
                ASSERT_DOUBLE_EQ(value(a, d), 7);
                close_window();
            } else {
                add_selected(d.object);
            }
            expect_drag_closed(a, d, before);
        }
    }
}

} // namespace
