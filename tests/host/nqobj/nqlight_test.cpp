// The host's light sources: what the light bars and gadgets set is read back, a new light has
// its defaults, only the kinds that can use shadow maps say so, and the spot light's position
// and aim point move as its points through the layer's perform-on-selected.
#include <math.h>

#include <string>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "support/app_fixture.h"
#include "support/layer_fixture.h"

namespace {

// Registers the system classes and then the object classes with the app before a test creates a
// light. The base SetUp has to run first, since both registrations use app. A failed ASSERT here
// is fatal, and gtest then skips the test body, so no test runs on half-registered classes.
class LightTest : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
    }
};

enum Kind { INT, FLOAT, ANGLE, VECTOR, TEXT, WORD }; // ANGLE: a float in 0..pi; WORD: a pointer

// The kind decides how round_trip passes the value: INT, TEXT and WORD go in the tag list
// directly, while FLOAT, ANGLE and VECTOR go by address. A wrong kind would make the light read an
// address as a number, or the reverse.
struct Attr {
    NqINT tag;
    Kind kind;
};

// These are tried on each entry of LIGHTS, so a tag belongs here only if all the listed classes
// keep it. What a single class adds goes in that entry's own list.
const Attr SOURCE_ATTRS[] = {
    {NqLSA_Intensity, FLOAT},   {NqLSA_MaterialSensitive, INT}, {NqLSA_Falloff, INT},   {NqLSA_CastShadow, INT},
    {NqLSA_HotPoint, VECTOR},   {NqLSA_FalloffRadius, FLOAT},   {NqLSA_Material, TEXT}, {NqLSA_VolumeLighting, INT},
    {NqLSA_MapResolution, INT}, {NqLSA_DiffuseOnly, INT},       {NqLSA_StaticMap, INT},
};

// One class under test: own holds the attributes tried after SOURCE_ATTRS, and shadow_maps is the
// answer expected for NqLSA_ShadowMapSupported.
struct LightCase {
    NqCLID clid;
    std::vector<Attr> own;
    bool shadow_maps;
} const LIGHTS[] = {
    {NqCLID_LIGHTSOURCE, {}, false},
    {NqCLID_LIGHTPOINT,
     {{NqLSPA_Center, VECTOR}, {NqLSPA_Ray, VECTOR}, {NqLSPA_Type, INT}, {NqLSPA_Size, FLOAT}, {NqLSPA_Quality, INT}},
     true},
    {NqCLID_DISTANTLIGHT, {{NqLSDA_Center, VECTOR}, {NqLSDA_Ray, VECTOR}}, true},
    {NqCLID_SPOTLIGHT,
     {{NqLSSA_Center, VECTOR},
      {NqLSSA_Ray, VECTOR},
      {NqLSSA_A1, VECTOR},
      {NqLSSA_A2, VECTOR},
      {NqLSSA_Angle1, ANGLE},
      {NqLSSA_Angle2, ANGLE},
      {NqLSSA_Size, FLOAT},
      {NqLSSA_Quality, INT}},
     true},
    {NqCLID_SPECIALLIGHT, {{NqLSSPEA_Quality, INT}, {NqLSSPEA_RenderTags, WORD}}, false},
};

// Sets the attribute to a value made from `seed` and checks it reads back.
void round_trip(NqOBJ *light, const Attr &a, int seed)
{
    SCOPED_TRACE(a.tag);
    switch (a.kind) {
    case INT: {
        NqSetAttrs(light, a.tag, NqIntToWord(seed), NqTAG_END);
        // Seeds start at 2, so -1 can't be mistaken for a value that was set: a get that writes
        // nothing fails the comparison.
        NqINT got = -1;
        NqGetAttrs(light, a.tag, &got, NqTAG_END);
        EXPECT_EQ(got, seed);
        break;
    }
    case FLOAT:
    case ANGLE: {
        // The angle formula stays inside 0..pi for seeds from 0 up: the remainder is at most 29,
        // giving 2.95. Seed 17 gives 1.75. Other floats end in .25, which binary holds exactly, so
        // a value cut to an integer on the way shows up.
        NqFLOAT f = a.kind == ANGLE ? (seed % 30) * 0.1 + 0.05 : seed + 0.25, got = 0;
        NqSetAttrs(light, a.tag, &f, NqTAG_END);
        NqGetAttrs(light, a.tag, &got, NqTAG_END);
        EXPECT_EQ(got, f);
        break;
    }
    case VECTOR: {
        // The three components differ from each other and from the zeros in got, so swapped or
        // unwritten components are noticed.
        NqVECTOR v = {(NqFLOAT)seed, -2.5, 7}, got = {0, 0, 0};
        NqSetAttrs(light, a.tag, &v, NqTAG_END);
        NqGetAttrs(light, a.tag, &got, NqTAG_END);
        EXPECT_EQ(got.r, v.r);
        EXPECT_EQ(got.s, v.s);
        EXPECT_EQ(got.t, v.t);
        break;
    }
    case TEXT: {
        std::string text = "fog" + std::to_string(seed);
        NqSetAttrs(light, a.tag, text.c_str(), NqTAG_END);
        text = "overwritten"; // the light keeps a copy of its own
        const char *got = nullptr;
        NqGetAttrs(light, a.tag, &got, NqTAG_END);
        // The expected text is built again from the seed because the caller's string no longer
        // holds it.
        EXPECT_STREQ(got, ("fog" + std::to_string(seed)).c_str());
        break;
    }
    case WORD: {
        // A tag list handed on as it is: the whole address comes back, none of it cut off.
        static NqTAG lists[64][1] = {};
        // The array is static because the light still holds the pointer after this function
        // returns. Different seeds below 64 give different addresses.
        void *given = lists[seed % 64], *got = nullptr;
        NqSetAttrs(light, a.tag, given, NqTAG_END);
        NqGetAttrs(light, a.tag, &got, NqTAG_END);
        EXPECT_EQ(got, given);
        break;
    }
    }
}

} // namespace

TEST_F(LightTest, EveryLightKeepsWhatIsSetOnIt)
{
    for (const LightCase &c : LIGHTS) {
        SCOPED_TRACE(c.clid);
        NqOBJ *light = (NqOBJ *)NqObjectCreate(c.clid, NqTAG_END);
        ASSERT_NE(light, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(light, NqCLID_LIGHTSOURCE));
        EXPECT_TRUE(NqObjectIsOfKind(light, NqCLID_PRIMITIVE));
        int seed = 2;
        // The seed runs on through both loops, so no two attributes of a light get the same one.
        // The eleven shared attributes take 2 to 12 and the class's own start at 13; a spot
        // light's two angles get 17 and 18, thus 1.75 and 1.85.
        for (const Attr &a : SOURCE_ATTRS) round_trip(light, a, seed++);
        for (const Attr &a : c.own) round_trip(light, a, seed++);
        NqObjectDelete(light);
    }
}

TEST_F(LightTest, OnlyTheKindsThatCanUseShadowMapsSaySoAndASetChangesNothing)
{
    for (const LightCase &c : LIGHTS) {
        SCOPED_TRACE(c.clid);
        // Creation is given the opposite of the expected answer: a spot light, which should report
        // 1, is handed 0. The set further down tries the same once the light exists.
        NqOBJ *light =
            (NqOBJ *)NqObjectCreate(c.clid, NqLSA_ShadowMapSupported, NqIntToWord(!c.shadow_maps), NqTAG_END);
        ASSERT_NE(light, nullptr);
        NqINT supported = -1;
        NqGetAttrs(light, NqLSA_ShadowMapSupported, &supported, NqTAG_END);
        EXPECT_EQ(supported, c.shadow_maps ? 1 : 0);
        NqSetAttrs(light, NqLSA_ShadowMapSupported, NqIntToWord(!c.shadow_maps), NqTAG_END);
        NqGetAttrs(light, NqLSA_ShadowMapSupported, &supported, NqTAG_END);
        EXPECT_EQ(supported, c.shadow_maps ? 1 : 0);
        NqObjectDelete(light);
    }
}

TEST_F(LightTest, ANewLightStartsLitAndASpotStartsWithAnOpenCone)
{
    NqOBJ *spot = (NqOBJ *)NqObjectCreate(NqCLID_SPOTLIGHT, NqTAG_END);
    ASSERT_NE(spot, nullptr);
    NqFLOAT intensity = 0, inner = 0, outer = 0;
    // One call fetches three values, each tag followed by the address that receives it. The
    // variables start at 0, so a default that isn't delivered fails the checks below.
    NqGetAttrs(spot, NqLSA_Intensity, &intensity, NqLSSA_Angle1, &inner, NqLSSA_Angle2, &outer, NqTAG_END);
    EXPECT_EQ(intensity, 1.0);
    EXPECT_GT(inner, 0.0);
    EXPECT_GT(outer, inner);
    EXPECT_LT(outer, M_PI);
    NqObjectDelete(spot);

    // A value given at creation wins over the default.
    const NqFLOAT dim = 0.125;
    NqOBJ *point = (NqOBJ *)NqObjectCreate(NqCLID_LIGHTPOINT, NqLSA_Intensity, &dim, NqTAG_END);
    ASSERT_NE(point, nullptr);
    NqGetAttrs(point, NqLSA_Intensity, &intensity, NqTAG_END);
    EXPECT_EQ(intensity, dim);
    NqObjectDelete(point);
}

namespace {

// Adds two readers to the layer fixture: steps gives the layer's count of undo steps, and
// vector_of fetches one vector attribute from a light.
class SpotPoints : public ltest::PrimLayerTest {
  protected:
    NqINT steps() const
    {
        NqINT n = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }
    static NqVECTOR vector_of(NqOBJ *o, NqINT tag)
    {
        // No test here expects -99, so an attribute that isn't answered can't pass for a real
        // position.
        NqVECTOR v = {-99, -99, -99};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};

void expect_vector(const NqVECTOR &got, const NqVECTOR &want, const char *what)
{
    EXPECT_FLOAT_EQ(got.r, want.r) << what;
    EXPECT_FLOAT_EQ(got.s, want.s) << what;
    EXPECT_FLOAT_EQ(got.t, want.t) << what;
}

} // namespace

// Point 0 is the position, point 1 the aim point; on every selected spot light each component
// is set or, where marked relative, moved from that light's own value, and one undo puts every
// point back.
TEST_F(SpotPoints, SetPointThroughTheSelectionMovesEachSpotAndIsUndoneAsOneStep)
{
    // Each row names the point to move, the attribute that should follow it, and the other
    // attribute, which should stay as it was.
    const struct {
        intptr_t point;
        NqINT tag, other;
    } points[] = {{NqLSSIND_CENTER, NqLSSA_Center, NqLSSA_Ray}, {NqLSSIND_RAY, NqLSSA_Ray, NqLSSA_Center}};
    for (const auto &p : points) {
        SCOPED_TRACE(p.point);
        const NqVECTOR start[2] = {{1, 2, 3}, {-4, 5, 10}}, fixed = {8, 8, 8};
        NqOBJ *spots[2];
        for (int i = 0; i < 2; i++) {
            spots[i] = (NqOBJ *)NqObjectCreate(NqCLID_SPOTLIGHT, p.tag, &start[i], p.other, &fixed, NqTAG_END);
            // Both spots are inserted and selected before the move, so a single message has to
            // reach two lights with different starting points.
            NqSendMsgA(prims, NqOLAYM_INSERT, spots[i]);
            NqSendMsgA(prims, NqOLAYM_SELECTOBJ, spots[i]);
        }
        // Counted after the inserts, so that only the move below is measured.
        const NqINT before = steps();
        // Worked through, {1, 2, 3} becomes {7, 3, 0} and {-4, 5, 10} becomes {7, 6, 0}. The
        // differing y results show that the relative part starts from each light's own value.
        NqVECTGVAL move = {{7, 1, 0}, 0, {0, 1, 0}}; // x set, y moved by 1, z set
        NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
        // The begin and end messages bracket the change so that moving two lights counts as one
        // undo step; both lie inside the exclusive lock.
        NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
        // The layer is told which method to send to the selected objects: PMsg carries the point
        // index and PMsg2 the address of the value.
        NqSendMsg(prims, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SETPOINT), NqOLAYA_PMsg,
                  NqIntToWord(p.point), NqOLAYA_PMsg2, &move, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
        NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
        expect_vector(vector_of(spots[0], p.tag), {7, 3, 0}, "first spot");
        expect_vector(vector_of(spots[1], p.tag), {7, 6, 0}, "second spot");
        expect_vector(vector_of(spots[0], p.other), fixed, "the other point stays");
        EXPECT_EQ(steps(), before + 1);

        // A single undo must restore both spots, which the two checks after it confirm.
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        expect_vector(vector_of(spots[0], p.tag), start[0], "first spot after undo");
        expect_vector(vector_of(spots[1], p.tag), start[1], "second spot after undo");
        // Clears the layer so that the next row's move works on its own two spots alone.
        for (NqOBJ *s : spots) NqSendMsgA(prims, NqOLAYM_REMOVE, s);
    }
}

TEST_F(SpotPoints, SetPointRefusesAPointTheLightHasNot)
{
    const NqVECTOR pos = {1, 2, 3};
    NqVECTGVAL move = {{9, 9, 9}, 0, {0, 0, 0}};
    // The first three rows give a spot light an index above its points, one below them, and a null
    // value. The last two send index 0 to kinds that are expected to refuse the method.
    const struct {
        NqCLID clid;
        NqINT tag;
        intptr_t point;
        NqVECTGVAL *value;
    } cases[] = {
        {NqCLID_SPOTLIGHT, NqLSSA_Center, 2, &move},
        {NqCLID_SPOTLIGHT, NqLSSA_Center, -1, &move},
        {NqCLID_SPOTLIGHT, NqLSSA_Center, NqLSSIND_CENTER, nullptr},
        {NqCLID_LIGHTPOINT, NqLSPA_Center, 0, &move},
        {NqCLID_SPECIALLIGHT, NqLSA_HotPoint, 0, &move},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clid);
        NqOBJ *light = (NqOBJ *)NqObjectCreate(c.clid, c.tag, &pos, NqTAG_END);
        ASSERT_NE(light, nullptr);
        // The message goes straight to the light, without a layer, and a null result means
        // refusal. The move would set all components to 9, so had it been applied to this
        // attribute, the comparison with {1, 2, 3} would fail.
        EXPECT_EQ(NqSendMsgA3(light, NqPRIMM_SETPOINT, NqIntToWord(c.point), NULL, c.value), nullptr);
        expect_vector(vector_of(light, c.tag), pos, "untouched");
        NqObjectDelete(light);
    }
}
