// The Marker page of the loaded plug-in over two selected Markers: its placements write both, the
// function gadgets edit the first selected Marker's laws at its time, the motion type is the first
// Marker's (an empty selection keeps the text), the dump runs on the selection without writing;
// and the Marker's cyan axes wire is made by the page's class.
#include <math.h>

#include "chrono/chfunction.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqbutton.h"
#include "nqwire/nqwire.h"
#include "page_fixture.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHGquat.h"
#include "plugins/objects/movira/CHGvect.h"
#include "plugins/objects/movira/CHRpolyWire.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRmarkerGad.h"
#include "plugins/objects/movira/CHRutils.h"

namespace {

// Every test here that opens the page calls two() first, so the page comes up over a selection of
// two Markers; the wire test needs neither the page nor a selection.
class MarkerGad : public PageTest {
  protected:
    // Null until two() runs. The names follow the order of creation, which is not taken for the
    // order of the selection list.
    NqOBJ *a = nullptr, *b = nullptr;
    void two()
    {
        a = selected(make(ChCLID_MARKER));
        b = selected(make(ChCLID_MARKER));
        ASSERT_TRUE(a && b);
    }
    NqOBJ *open() { return open_page(ChCLID_MARKERGAD); }
    // Finds the text gadget by its label and returns a copy of its string. A null string comes
    // back as "", so callers compare contents and not pointers.
    std::string motion_text()
    {
        char *t = nullptr;
        NqGetAttrs(widget("motion type:", NqCLID_STRING), NqGSA_String, &t, NqTAG_END);
        return t ? t : "";
    }
};

TEST_F(MarkerGad, PlacementsWriteEverySelectedMarker)
{
    two();
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    // The vectors in order: absolute position, its speeds and accelerations, then the relative ones.
    std::vector<NqOBJ *> vectors = of_class(ChCLID_CHGVECT);
    // 5 + 5 + 1 = 11, so indexes 0 to 4 are absolute, 5 to 9 relative and 10 is the rotation axis.
    // The count is asserted because the steps below index the list directly.
    ASSERT_EQ(vectors.size(), 11u) << "five absolute, five relative and the rotation axis";
    chrono::ChVector<double> at(1, 2, 3);
    // Plays the part of a user's edit: the gadget's change notice is sent by hand, with the new
    // vector passed by address.
    NqSendMsgA3(vectors[0], NqWGM_DOMAP, NqIntToWord(CHGVECTM_CHANGED), NULL, &at);
    for (NqOBJ *o : {a, b}) {
        double pos[3] = {};
        NqGetAttrs(o, ChMARKERA_AbsPos, pos, NqTAG_END);
        EXPECT_NEAR(pos[0], 1, 1e-9);
        EXPECT_NEAR(pos[2], 3, 1e-9);
    }
    chrono::ChVector<double> axis(0, 0, 1);
    NqSendMsgA3(vectors[10], NqWGM_DOMAP, NqIntToWord(CHGVECTM_CHANGED), NULL, &axis);
    for (NqOBJ *o : {a, b}) {
        double v[3] = {};
        NqGetAttrs(o, ChMARKERA_MotionAxis, v, NqTAG_END);
        EXPECT_NEAR(v[2], 1, 1e-9);
    }
    // The shown speeds are read-only: no change reaches the Markers through them.
    const NqINT steps = undo_steps();
    // The undo count was read after the two writes above, so only this message could move it.
    NqSendMsgA3(vectors[1], NqWGM_DOMAP, NqIntToWord(CHGVECTM_CHANGED), NULL, &at);
    EXPECT_EQ(undo_steps(), steps);
    std::vector<NqOBJ *> rotations = of_class(ChCLID_CHGQUAT);
    ASSERT_EQ(rotations.size(), 2u);
    // Scalar part first: w = 0 and x = 1 is a half turn about X.
    chrono::ChQuaternion<double> q(0, 1, 0, 0);
    NqSendMsgA3(rotations[1], NqWGM_DOMAP, NqIntToWord(CHGQUATM_CHANGED), NULL, &q);
    for (NqOBJ *o : {a, b}) {
        double r[4] = {};
        NqGetAttrs(o, ChMARKERA_RelRot, r, NqTAG_END);
        // A quaternion and its negative are the same rotation, so r[1] may come back as 1 or -1.
        EXPECT_NEAR(fabs(r[1]), 1, 1e-9);
    }
}

TEST_F(MarkerGad, TheLawsAreTheFirstMarkersAndTheMotionTypeItsToo)
{
    two();
    // The two types differ so that the text shown tells which Marker the page has read.
    NqSetAttrs(a, ChMARKERA_MotionType, NqIntToWord(1), NqTAG_END);
    NqSetAttrs(b, ChMARKERA_MotionType, NqIntToWord(2), NqTAG_END);
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    std::vector<NqOBJ *> laws = of_class(ChCLID_CHGFUNCTIONS);
    ASSERT_EQ(laws.size(), 4u);
    const NqINT tags[] = {ChMARKERA_MotionX, ChMARKERA_MotionY, ChMARKERA_MotionZ, ChMARKERA_MotionAngle};
    NqOBJ *first = nullptr;
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        // The list itself is asked which Marker comes first, so the checks hold for either order.
        first = NqOfirstInSelList(list);
    }
    for (int i = 0; i < 4; i++) {
        NqOBJ *object = nullptr;
        NqINT tag = 0, xtag = 0;
        NqGetAttrs(laws[i], CHGFUNCTA_Object, &object, CHGFUNCTA_FunctionTag, &tag, CHGFUNCTA_CurrentXTag, &xtag,
                   NqTAG_END);
        EXPECT_EQ(object, first);
        EXPECT_EQ(tag, tags[i]);
        EXPECT_EQ(xtag, ChMARKERA_Time);
    }
    const NqINT type = geti(first, ChMARKERA_MotionType);
    // With a first the type is 1 and the text "user-keyframed position"; with b first it is 2 and
    // "automatic motion".
    EXPECT_EQ(motion_text(), type == 1 ? "user-keyframed position" : "automatic motion");
    // Both Markers get type 0, so the text expected after the refresh is the same whichever is
    // first.
    NqSetAttrs(a, ChMARKERA_MotionType, NqIntToWord(0), NqTAG_END);
    NqSetAttrs(b, ChMARKERA_MotionType, NqIntToWord(0), NqTAG_END);
    refresh(page);
    EXPECT_EQ(motion_text(), "CH-functions for x,y,z,rot");
    // Over an empty selection the text stays.
    NqSetAttrs(widget("motion type:", NqCLID_STRING), NqGSA_String, "kept", NqTAG_END);
    // A new layer with nothing in it supplies an empty selection list, which goes straight to the
    // page's update; the selection in prims stays as it is. The layer is deleted only after the
    // page has used its list.
    NqOBJ *none = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    NqOBJ *empty = nullptr;
    NqGetAttrs(none, NqOLAYA_SelectList, &empty, NqTAG_END);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, empty);
    EXPECT_EQ(motion_text(), "kept");
    NqObjectDelete(none);
}

TEST_F(MarkerGad, TheDumpWritesNothing)
{
    two();
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    const NqINT steps = undo_steps();
    NqHostClickGadget(widget("Dump object", NqCLID_BUTTON), 0);
    EXPECT_EQ(undo_steps(), steps);
}

TEST_F(MarkerGad, ThePagesClassMakesTheMarkersWire)
{
    NqOBJ *marker = make(ChCLID_MARKER);
    NqINT bound = 0, method = 0;
    // Reads the binding from the Marker's class, without an instance: which class makes the wire,
    // and by which method.
    NqGetClassAttrs(ChCLID_MARKER, NqPRIMCA_WireForObjClass, &bound, NqPRIMCA_WireForObjMth, &method, NqTAG_END);
    EXPECT_EQ(bound, (NqINT)ChCLID_MARKERGAD);
    EXPECT_EQ(method, CHRMARKERGADM_WIRE);
    // Goes through the Marker and not the page's class, so the binding checked above is exercised
    // end to end. The wire returned is the caller's to delete.
    NqOBJ *wire = (NqOBJ *)NqSendMsgA3(marker, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
    ASSERT_NE(wire, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(wire, ChCLID_MARKERWIRE));
    NqObjectDelete(wire);
    // Called directly on the class with no object, the method returns null instead of a wire.
    EXPECT_EQ(NqSendClassMsgA3(ChCLID_MARKERGAD, CHRMARKERGADM_WIRE, NULL, NULL, NULL), nullptr);
}

} // namespace
