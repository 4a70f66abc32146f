// The Placer page of the loaded plug-in over two selected Placers: the distance and the angle reach
// both (the angle range a half turn either way); and the Placer's wire, made by the page's class,
// draws its line to the distance of its last update and is not hit away from a zero line.
#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirestandin.h"
#include "page_fixture.h"
#include "plugins/objects/movira/CHRplacer.h"
#include "plugins/objects/movira/CHRplacerGad.h"
#include "plugins/objects/movira/CHRpolyWire.h"

namespace {

// Types values into the gadgets of a Placer page open over two selected Placers and reads the
// objects back, then follows one Placer's wire by messages alone, with no page. The wire is
// rendered into a wireframe draw context whose calls can be listed, so its line is measured from
// the recorded points. A change of distance is followed by an update message before the wire is
// rendered or hit again, because the wire keeps the length it had at its last update.
class PlacerGad : public PageTest {};

TEST_F(PlacerGad, DistanceAndAngleWriteEverySelectedPlacer)
{
    NqOBJ *a = selected(make(ChCLID_PLACER)), *b = selected(make(ChCLID_PLACER));
    ASSERT_TRUE(a && b);
    const double thirty = 30;
    // Just one of the two gets 30 degrees, so the page opens on unequal angles and the gadget has
    // a conflict to show.
    NqSetAttrs(a, ChPLACERA_Angle, &thirty, NqTAG_END);
    NqOBJ *page = open_page(ChCLID_PLACERGAD);
    ASSERT_NE(page, nullptr);
    NqOBJ *dist = widget("Distance", NqCLID_FLOATGADGET), *angle = widget("Angle", NqCLID_FLOATGADGET);
    ASSERT_TRUE(dist && angle);
    EXPECT_EQ(geti(angle, NqGA_Conflict), 1) << "the two angles differ";
    ASSERT_TRUE(NqHostGadType(dist, "0.25"));
    NqHostGadLeave(dist);
    ASSERT_TRUE(NqHostGadType(angle, "45"));
    NqHostGadLeave(angle);
    for (NqOBJ *o : {a, b}) {
        EXPECT_DOUBLE_EQ(getf(o, ChPLACERA_Dist), 0.25);
        EXPECT_NEAR(getf(o, ChPLACERA_Angle), 45, 1e-9);
    }
    NqFLOAT lo = 0, hi = 0;
    NqGetAttrs(angle, NqFLGA_Min, &lo, NqFLGA_Max, &hi, NqTAG_END);
    EXPECT_EQ(lo, -180);
    EXPECT_EQ(hi, 180);
}

TEST_F(PlacerGad, TheWireIsTheLineToTheDistanceOfItsLastUpdate)
{
    NqOBJ *placer = make(ChCLID_PLACER);
    NqINT bound = 0, method = 0;
    NqGetClassAttrs(ChCLID_PLACER, NqPRIMCA_WireForObjClass, &bound, NqPRIMCA_WireForObjMth, &method, NqTAG_END);
    EXPECT_EQ(bound, (NqINT)ChCLID_PLACERGAD);
    EXPECT_EQ(method, CHRPLACERGADM_WIRE);
    NqOBJ *wire = (NqOBJ *)NqSendMsgA3(placer, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
    ASSERT_NE(wire, nullptr);
    ASSERT_TRUE(NqObjectIsOfKind(wire, ChCLID_PLACERWIRE));
    NqOBJ *dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqTAG_END);
    ASSERT_NE(dc, nullptr);
    // Clears the context first, so the calls searched belong to this rendering. The result is the
    // X of the second point of the first two-point polyline; -1 is no possible length, so a
    // missing line fails the caller's comparison too.
    auto end = [&]() {
        NqWireDCClear(dc);
        NqSendMsgA3(wire, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL);
        for (int i = 0; i < NqWireDCCount(dc); i++) {
            const NqWIREDRAWCALL *c = NqWireDCCall(dc, i);
            if (c->method != NqWFDCM_DRAWPOLY || c->count != 2) continue;
            EXPECT_FLOAT_EQ(c->color.green, 0.7f);
            return c->points[1].r;
        }
        ADD_FAILURE() << "no line";
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(end(), 0.1) << "a new Placer's distance";
    const double half = 0.5, none = 0;
    NqSetAttrs(placer, ChPLACERA_Dist, &half, NqTAG_END);
    NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_DOUBLE_EQ(end(), 0.5);
    NqSetAttrs(placer, ChPLACERA_Dist, &none, NqTAG_END);
    // The general update message must refresh the wire just as NqWIREM_DOUPDATE does above.
    NqSendMsgA3(wire, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_DOUBLE_EQ(end(), 0);
    NqFLOAT param[2] = {-1, -1};
    EXPECT_EQ(hit(wire, {0.3, 0, 0}, param, 2), -1) << "a zero line is hit at its origin only";
    NqSetAttrs(placer, ChPLACERA_Dist, &half, NqTAG_END);
    NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL);
    ASSERT_EQ(hit(wire, {0.3, 0, 0}, param, 2), 0);
    // X = 0.3 on a line of length 0.5 is the fraction 0.6, and 0.6 * 0.5 gives 0.3: the second
    // parameter is a distance along the line, not a fraction.
    EXPECT_NEAR(param[1], 0.6 * 0.5, 1e-6);
    NqObjectDelete(dc);
    NqObjectDelete(wire);
}

} // namespace
