// The host's light sources: what the light bars and gadgets set is read back, a new light has
// its defaults, and only the kinds that can use shadow maps say so.
#include <math.h>

#include <string>

#include "nqobj/nqlight.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "support/app_fixture.h"

namespace {

class LightTest : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
    }
};

enum Kind { INT, FLOAT, VECTOR, TEXT };

struct Attr {
    NqINT tag;
    Kind kind;
};

const Attr SOURCE_ATTRS[] = {
    {NqLSA_Intensity, FLOAT},   {NqLSA_MaterialSensitive, INT}, {NqLSA_Falloff, INT},   {NqLSA_CastShadow, INT},
    {NqLSA_HotPoint, VECTOR},   {NqLSA_FalloffRadius, FLOAT},   {NqLSA_Material, TEXT}, {NqLSA_VolumeLighting, INT},
    {NqLSA_MapResolution, INT}, {NqLSA_DiffuseOnly, INT},       {NqLSA_StaticMap, INT},
};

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
      {NqLSSA_Angle1, FLOAT},
      {NqLSSA_Angle2, FLOAT},
      {NqLSSA_Size, FLOAT},
      {NqLSSA_Quality, INT}},
     true},
    {NqCLID_SPECIALLIGHT, {{NqLSSPEA_Quality, INT}}, false},
};

// Sets the attribute to a value made from `seed` and checks it reads back.
void round_trip(NqOBJ *light, const Attr &a, int seed)
{
    SCOPED_TRACE(a.tag);
    switch (a.kind) {
    case INT: {
        NqSetAttrs(light, a.tag, NqIntToWord(seed), NqTAG_END);
        NqINT got = -1;
        NqGetAttrs(light, a.tag, &got, NqTAG_END);
        EXPECT_EQ(got, seed);
        break;
    }
    case FLOAT: {
        NqFLOAT f = seed + 0.25, got = 0;
        NqSetAttrs(light, a.tag, &f, NqTAG_END);
        NqGetAttrs(light, a.tag, &got, NqTAG_END);
        EXPECT_EQ(got, f);
        break;
    }
    case VECTOR: {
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
        EXPECT_STREQ(got, ("fog" + std::to_string(seed)).c_str());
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
        for (const Attr &a : SOURCE_ATTRS) round_trip(light, a, seed++);
        for (const Attr &a : c.own) round_trip(light, a, seed++);
        NqObjectDelete(light);
    }
}

TEST_F(LightTest, OnlyTheKindsThatCanUseShadowMapsSaySoAndASetChangesNothing)
{
    for (const LightCase &c : LIGHTS) {
        SCOPED_TRACE(c.clid);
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
