// The host's wire library: the wire base drawing an object's points as curves into the
// recording wireframe draw context, its colour, its hit tests, and the draw context itself.
#include <gtest/gtest.h>

#include <vector>

#include "core/nqcolor.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"

namespace {

const NqINT POINTS_TAG = 140526;        // the primitive's points
const int TO_ABS_MATRIX = 140009;       // the primitive's matrix to absolute space
const NqCLID NqCLID_POINTSOBJ = 60139u; // a scene object of this test that only has points

// The object a wire draws: a list of points and a translation to absolute space.
struct PointsObj {
    // The object owns this vector: the dispatcher allocates it in NqRM_CREATE and deletes it in
    // NqRM_DELETE.
    std::vector<NqVECTOR> *points;
    NqVECTOR offset;
};

// Filled by NqClassRegister in SetUp. pobj needs its class pointer to find the instance data, so
// no PointsObj can be reached before that registration.
NqCLASSREG points_reg;

// The cast is unchecked, so only objects of NqCLID_POINTSOBJ may be passed.
PointsObj *pobj(NqOBJ *o) { return (PointsObj *)NqCL_IADDR(points_reg.cl, o); }

void *points_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        // The superclass makes the object first, since there is no instance data to fill until it
        // exists. If it fails, nothing is allocated and the null goes back to the caller.
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) pobj(o)->points = new std::vector<NqVECTOR>;
        return o;
    }
    // The vector goes before the superclass deletes the object, because the pointer to it lives in
    // the object's own data.
    case NqRM_DELETE: delete pobj(obj)->points; return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // Each tag's value is the address the answer is written to; tags not known here are passed
    // over. The points are handed out as a pointer into the live vector, not as a copy, so it
    // dangles as soon as the vector reallocates or is freed.
    case NqRM_GET: {
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL) {
            if (t->ident == POINTS_TAG) *(NqVECTOR **)t->value = pobj(obj)->points->data();
            if (t->ident == NqPRIMA_PointCount) *(NqINT *)t->value = (NqINT)pobj(obj)->points->size();
        }
        return NULL;
    }
    case TO_ABS_MATRIX: {
        NqFLOAT(*m)[4] = (NqFLOAT(*)[4])p3;
        NqMxIdentity(m);
        // The translation sits in the fourth column, so an offset of (1, 2, 3) takes the origin to
        // (1, 2, 3).
        m[0][3] = pobj(obj)->offset.r;
        m[1][3] = pobj(obj)->offset.s;
        m[2][3] = pobj(obj)->offset.t;
        return NqIntToWord(1);
    }
    case NqRCM_FREECLASS:
        // The message may also arrive on behalf of another class, so the registration is released
        // only when the class being freed is this one.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&points_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// A draw context that empties the drawn object's points (and frees their memory) when it is
// given the first curve, as a callee that changes what is being drawn.
const NqCLID NqCLID_EMPTYINGDC = 60140u;
NqCLASSREG emptying_reg;
// Set by a test to arm the emptying context; null makes that context behave like its superclass.
NqOBJ *emptied_object = nullptr;

// The points are emptied before the call is passed on, so the superclass records the curve after
// the object's storage is gone. A wire that drew straight from that storage would hand over a
// dangling pointer.
void *emptying_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqWFDCM_DRAWPOLY && emptied_object) {
        // Swapping with an empty temporary releases the storage, whereas clear() would keep the
        // capacity and leave the old values in place to be read unnoticed.
        std::vector<NqVECTOR>().swap(*pobj(emptied_object)->points);
        emptied_object = nullptr;
    }
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&emptying_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Each test gets a camera, a recording draw context looking through it, and one object without
// points. A test fills the points, makes a wire for the object, sends it a render message with the
// context and reads the recorded calls back.
class WireTest : public AppFixture {
  protected:
    NqOBJ *dc = nullptr, *cam = nullptr, *object = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterWinClasses(app));
        ASSERT_TRUE(NqRegisterWireClasses(app));
        static const NqCLASSDEF def = {
            NqCLID_ROOT, NqCLID_POINTSOBJ, points_dispatch, (int)sizeof(PointsObj), "pointsobj", "test", NULL, 0, NULL,
            NULL};
        ASSERT_TRUE(NqClassRegister(app, &def, &points_reg));
        // Its superclass is the wireframe draw context, so this must follow NqRegisterWireClasses.
        // The instance size of 0 means it adds no data of its own.
        static const NqCLASSDEF emptying = {NqCLID_WIREFRAMEDRAWCONTEXT,
                                            NqCLID_EMPTYINGDC,
                                            emptying_dispatch,
                                            0,
                                            "emptyingdc",
                                            "test",
                                            NULL,
                                            0,
                                            NULL,
                                            NULL};
        ASSERT_TRUE(NqClassRegister(app, &emptying, &emptying_reg));
        cam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
        dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqWFDCA_VCam, cam, NqTAG_END);
        object = (NqOBJ *)NqObjectCreate(NqCLID_POINTSOBJ, NqTAG_END);
        ASSERT_TRUE(cam && dc && object);
    }
    void TearDown() override
    {
        // The context goes before the camera it was given. The null check matters because TearDown
        // also runs when an assertion ended SetUp early.
        for (NqOBJ *o : {dc, cam, object})
            if (o) NqObjectDelete(o);
        AppFixture::TearDown();
    }

    // The caller owns the wire and deletes it. Integers are turned into words because the tag list
    // is variadic and its values are read at word size.
    NqOBJ *wire(NqINT du, NqINT dv, NqINT isopu, NqINT isopv, NqINT dontu = 0, NqINT dontv = 0)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_WIRE, NqWIREA_Object, object, NqWIREA_DensityU, NqIntToWord(du),
                                       NqWIREA_DensityV, NqIntToWord(dv), NqWIREA_IsopCurveU, NqIntToWord(isopu),
                                       NqWIREA_IsopCurveV, NqIntToWord(isopv), NqWIREA_DontDrawU, NqIntToWord(dontu),
                                       NqWIREA_DontDrawV, NqIntToWord(dontv), NqTAG_END);
    }

    // The polylines drawn, as the indexes of the object's points they pass (point i is (i, 0, 0)).
    std::vector<std::vector<int>> polys() const
    {
        std::vector<std::vector<int>> out;
        for (int i = 0; i < NqWireDCCount(dc); i++) {
            const NqWIREDRAWCALL *c = NqWireDCCall(dc, i);
            // Calls of other methods are recorded too; only the curves are compared.
            if (c->method != NqWFDCM_DRAWPOLY) continue;
            out.emplace_back();
            for (int k = 0; k < c->count; k++) out.back().push_back((int)c->points[k].r);
        }
        return out;
    }

    // Without a rect the hit is decided by the distance to the hit point, with one by the box. The
    // result is 1 for a hit and 0 for none.
    int hit_point(NqOBJ *w, NqVECTOR p, NqVECTOR *hitpoint, NqWORD *rect, NqOBJ *vcam)
    {
        NqHITDATA hd = {vcam, rect, hitpoint, 0, 0};
        return NqWordToInt(NqSendMsgA3(w, NqWIREM_HITPOINT, &p, NULL, &hd));
    }
};

typedef std::vector<std::vector<int>> Polys;

} // namespace

TEST_F(WireTest, DrawsTheObjectsPointsAsCurves)
{
    // Points lie row by row, du to a row, so the point at (u, v) has index v * du + u. With du 3
    // and dv 2 the U curves are 0 1 2 and 3 4 5, and the V curves step by 3: 0 3, 1 4, 2 5. With
    // only three points and du 4, the first row is cut to 0 1 2 and the second, which would start
    // at 4, is dropped.
    struct Case {
        const char *what;
        int points, du, dv, isopu, isopv, dontu, dontv;
        Polys drawn;
    } cases[] = {
        {"one line", 2, 2, 1, 1, 1, 0, 1, {{0, 1}}},
        {"a grid of two rows", 6, 3, 2, 1, 1, 0, 0, {{0, 1, 2}, {3, 4, 5}, {0, 3}, {1, 4}, {2, 5}}},
        {"only along V", 6, 3, 2, 0, 1, 0, 0, {{0, 3}, {1, 4}, {2, 5}}},
        {"U switched off again", 2, 2, 1, 1, 1, 1, 1, {}},
        {"a single point draws no curve", 1, 1, 1, 1, 1, 0, 0, {}},
        {"never past the object's points", 3, 4, 2, 1, 0, 0, 0, {{0, 1, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pobj(object)->points->clear();
        // The index is stored in r, which is where polys() reads it back.
        for (int i = 0; i < c.points; i++) pobj(object)->points->push_back(NqVECTOR{(NqFLOAT)i, 0, 0});
        NqOBJ *w = wire(c.du, c.dv, c.isopu, c.isopv, c.dontu, c.dontv);
        ASSERT_NE(w, nullptr);
        NqWireDCClear(dc);
        // The answer is 1 even in the cases where no curve is drawn.
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(w, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL)), 1);
        EXPECT_EQ(polys(), c.drawn);
        NqObjectDelete(w);
    }
}

TEST_F(WireTest, DrawsThePointsItReadEvenWhenTheyChangeMeanwhile)
{
    for (int i = 0; i < 6; i++) pobj(object)->points->push_back(NqVECTOR{(NqFLOAT)i, 0, 0});
    NqOBJ *w = wire(3, 2, 1, 1);
    NqOBJ *emptying = (NqOBJ *)NqObjectCreate(NqCLID_EMPTYINGDC, NqTAG_END);
    ASSERT_NE(emptying, nullptr);
    emptied_object = object;
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(w, NqWIREM_RENDERGEOMETRY, NULL, emptying, NULL)), 1);
    // Shows that the context did empty the object, so the comparison below cannot pass merely
    // because nothing changed.
    EXPECT_TRUE(pobj(object)->points->empty());
    // polys() reads only dc, so the two contexts trade places for the comparison.
    std::swap(dc, emptying); // read what the emptying context recorded
    // The object was emptied at the first curve, yet the four after it are complete: the wire must
    // hold its own copy of the points before it starts drawing.
    EXPECT_EQ(polys(), (Polys{{0, 1, 2}, {3, 4, 5}, {0, 3}, {1, 4}, {2, 5}}));
    std::swap(dc, emptying);
    NqObjectDelete(emptying);
    NqObjectDelete(w);
}

TEST_F(WireTest, DrawsInTheHostsWireColourUntilItIsChanged)
{
    pobj(object)->points->assign({{0, 0, 0}, {1, 0, 0}});
    NqOBJ *w = wire(2, 1, 1, 0);
    NqSendMsgA3(w, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL);
    ASSERT_EQ(polys().size(), 1u);
    const NqWIREDRAWCALL *line = NqWireDCCall(dc, NqWireDCCount(dc) - 1);
    EXPECT_EQ(line->color.red + line->color.green + line->color.blue, 0.0);

    NqFLOATCOLOR3 red = {1, 0, 0};
    // The colour is an attribute of the class, so the wire that already exists draws in red the
    // next time it renders.
    NqSetClassAttrs(NqCLID_WIRE, NqWIRECA_Color, &red, NqTAG_END);
    NqWireDCClear(dc);
    NqSendMsgA3(w, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL);
    line = NqWireDCCall(dc, NqWireDCCount(dc) - 1);
    ASSERT_EQ(line->method, NqWFDCM_DRAWPOLY);
    EXPECT_EQ(line->color.red, 1.0);
    EXPECT_EQ(line->color.green, 0.0);
    NqObjectDelete(w);
}

// A new wire is not up to date; NqWIREM_DOUPDATE makes it so. Changed points or a different object
// each put it back to 0.
TEST_F(WireTest, IsUpdatedOnlyForTheObjectItWasMadeFor)
{
    NqOBJ *w = wire(1, 1, 1, 0);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(w, NqWIREM_ISUPDATED, NULL, NULL, NULL)), 0);
    NqSendMsgA3(w, NqWIREM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(w, NqWIREM_ISUPDATED, NULL, NULL, NULL)), 1);
    // The object's changed points, handed to its wire, ask for a new wire until the next update.
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(w, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points))), 1);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(w, NqWIREM_ISUPDATED, NULL, NULL, NULL)), 0);
    NqSendMsgA3(w, NqWIREM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(w, NqWIREM_ISUPDATED, NULL, NULL, NULL)), 1);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_POINTSOBJ, NqTAG_END);
    NqSetAttrs(w, NqWIREA_Object, other, NqTAG_END);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(w, NqWIREM_ISUPDATED, NULL, NULL, NULL)), 0);
    // The wire still refers to the other object, so it is deleted first.
    NqObjectDelete(w);
    NqObjectDelete(other);
}

TEST_F(WireTest, TheMatrixForHitsIsTheObjectsMatrixToAbsoluteSpace)
{
    pobj(object)->offset = NqVECTOR{1, 2, 3};
    NqOBJ *w = wire(1, 1, 1, 0);
    NqMATRIX m;
    ASSERT_EQ(NqWordToInt(NqSendMsgA3(w, NqWIREM_MATRIXFORWIREHIT, m, NULL, NULL)), 1);
    NqVECTOR p = {0, 0, 0};
    NqMxFTransform(&p, m);
    // The origin moved by (1, 2, 3) gives 1 + 2 + 3 = 6.
    EXPECT_EQ(p.r + p.s + p.t, 6.0);

    // A wire without an object has no matrix to give and answers 0.
    NqOBJ *empty = (NqOBJ *)NqObjectCreate(NqCLID_WIRE, NqTAG_END);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(empty, NqWIREM_MATRIXFORWIREHIT, m, NULL, NULL)), 0);
    NqObjectDelete(empty);
    NqObjectDelete(w);
}

TEST_F(WireTest, HitsAPointNearTheHitPointOrInsideTheHitBox)
{
    // The default camera shows 64 pixels per unit; the origin is at (320, 240).
    NqOBJ *w = wire(1, 1, 1, 0);
    NqWORD around[4] = {310, 230, 330, 250}, beside[4] = {330, 230, 350, 250};
    // At 64 pixels per unit these lie 3.2 and 6.4 pixels from the origin, one on each side of the
    // hit tolerance.
    NqVECTOR near_point = {0.05, 0, 0}, far_point = {0.1, 0, 0};
    // A box replaces the distance check: the origin at (320, 240) is within the first box, so it
    // is hit although the hit point is 6.4 pixels away, and it is left of the second, so it is
    // missed at 3.2. A missing camera or hit point gives no hit.
    struct Case {
        const char *what;
        NqVECTOR *hitpoint;
        NqWORD *rect;
        NqOBJ *vcam;
        int hit;
    } cases[] = {
        {"3 pixels away", &near_point, nullptr, cam, 1}, {"6 pixels away", &far_point, nullptr, cam, 0},
        {"inside the box", &far_point, around, cam, 1},  {"outside the box", &near_point, beside, cam, 0},
        {"no camera", &near_point, nullptr, nullptr, 0}, {"no hit point", nullptr, nullptr, cam, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hit_point(w, {0, 0, 0}, c.hitpoint, c.rect, c.vcam), c.hit);
    }
    NqObjectDelete(w);
}

TEST_F(WireTest, TheDrawContextRecordsWhatItWasGiven)
{
    NqVECTOR a = {1, 2, 3}, b = {4, 5, 6};
    NqFLOAT size = 2.5, offset = 0.5;
    // Floating-point values go by address and integers as words.
    NqSendMsg3(dc, NqWFDCM_DRAWNUMSTRING, &a, &b, NqWFDCA_String, "12.5", NqWFDCA_StringCenter, NqIntToWord(1),
               NqWFDCA_StringSize, &size, NqWFDCA_AutoFlip, NqIntToWord(0), NqWFDCA_StringOffsetY, &offset, NqTAG_END);
    // No length is passed with the element, so the context has to find its end itself; the
    // recorded copy must hold the whole array, closing 0 included.
    const NqINT cross[] = {2, 4, 4, 1, 1, 2, -4, -4, -1, -1, 0};
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(dc, NqWFDCM_DRAWFIXEDELEMENT, &a, NULL, (void *)cross)), 1);
    ASSERT_EQ(NqWireDCCount(dc), 2);

    const NqWIREDRAWCALL *s = NqWireDCCall(dc, 0);
    EXPECT_STREQ(s->text, "12.5");
    EXPECT_EQ(s->start.t, 3.0);
    EXPECT_EQ(s->end.r, 4.0);
    EXPECT_EQ(s->size, 2.5);
    EXPECT_EQ(s->offsety, 0.5);
    EXPECT_EQ(s->center, 1);
    const NqWIREDRAWCALL *e = NqWireDCCall(dc, 1);
    EXPECT_EQ(std::vector<NqINT>(e->element, e->element + e->elementcount),
              std::vector<NqINT>(cross, cross + sizeof cross / sizeof cross[0]));
    EXPECT_EQ(e->points[0].s, 2.0);
}

TEST_F(WireTest, AFixedElementThatCannotBeProjectedIsRefused)
{
    const NqINT dot[] = {2, 1, 1, -1, -1, 0};
    NqSetAttrs(cam, NqVCA_Projection, NqIntToWord(NqVCP_PERSPECTIVE), NqTAG_END);
    // Under perspective a point behind the camera has no place on the screen, so the second draw
    // is refused with 0, as is a missing element.
    NqVECTOR in_front = {0, 0, 0}, behind = {0, 20, 0};
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(dc, NqWFDCM_DRAWFIXEDELEMENT, &in_front, NULL, (void *)dot)), 1);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(dc, NqWFDCM_DRAWFIXEDELEMENT, &behind, NULL, (void *)dot)), 0);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(dc, NqWFDCM_DRAWFIXEDELEMENT, &in_front, NULL, NULL)), 0);
}

// The boolean wire draws its object's points like the wire base unless it has no own wire; its
// edit handles and icons are left to subclasses.
TEST_F(WireTest, ABooleanWireWithoutOwnWireDrawsNothingOfItsObject)
{
    pobj(object)->points->assign({{0, 0, 0}, {1, 0, 0}});
    struct Case {
        NqINT noownwire;
        Polys drawn;
    } cases[] = {{0, {{0, 1}}}, {1, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.noownwire);
        NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_WIBOOLEAN, NqWIREA_Object, object, NqWIREA_DensityU, NqIntToWord(2),
                                           NqWIBOOLA_NoOwnWire, NqIntToWord(c.noownwire), NqTAG_END);
        ASSERT_NE(w, nullptr);
        NqWireDCClear(dc);
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(w, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL)), 1);
        EXPECT_EQ(polys(), c.drawn);
        // Cleared again so that the count below covers only the edit handles and icons.
        NqWireDCClear(dc);
        // The edit handles take the draw context as the last parameter, while geometry and icons
        // take it as the one before.
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(w, NqWIREM_RENDEREDITHANDLES, NULL, NULL, dc)), 1);
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(w, NqWIREM_RENDERICONS, NULL, dc, NULL)), 1);
        EXPECT_EQ(NqWireDCCount(dc), 0);
        NqObjectDelete(w);
    }
}
