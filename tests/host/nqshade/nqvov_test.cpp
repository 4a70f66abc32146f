// The host's materials: a material made as the building tools make theirs (a surface phase
// level, a mapped texture on the colour channel, its tiling and gradients, seven attributes
// shown in the editor), the requests it refuses, copies and deletion with all it owns.
#include <string>
#include <vector>

#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqshade/nqshadestandin.h"
#include "support/app_fixture.h"

namespace {

const NqINT SHOWN_ATTRS[] = {NqMPBMA_ImageName, NqMPTA_TileX, NqMPTA_TileY, NqMPTA_GradX,
                             NqMPTA_GradY,      NqMPTA_FlipX, NqMPTA_FlipY};

class MaterialTest : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterShadeClasses(app));
    }

    static NqOBJ *material(const char *name)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_VOV, NqRA_Name, (void *)name, NqTAG_END);
    }
    static NqOBJ *surface(NqOBJ *m) { return (NqOBJ *)NqSendMsgA3(m, NqVSLM_GETPHASELEVEL, NULL, NULL, nqw(489)); }
    static std::string channel_class_name()
    {
        char *name = nullptr;
        NqGetClassAttrs(NqCLID_COLORCHANNEL, NqRCA_Name, &name, NqTAG_END);
        return name ? name : "";
    }
    // A texture property on `parent` (p1 NULL, as the callers send it) of class `clid`.
    static NqOBJ *alloc(NqOBJ *m, NqOBJ *parent, NqCLID clid, const char *channel)
    {
        return (NqOBJ *)NqSendMsg3(m, NqVSLM_ALLOCPROP, NULL, nqw(NqCLID_COLORCHANNEL), NqVSLA_MatpropClass, nqw(clid),
                                   NqVSLA_MatpropType, nqw(1), NqVSLA_MatpropParent, parent, NqVSLA_MatpropChannelName,
                                   (void *)channel, NqTAG_END);
    }
    static int prop_count(NqOBJ *m)
    {
        NqINT n = -1;
        NqGetAttrs(m, NqVSLA_PropCount, &n, NqTAG_END);
        return n;
    }
    static intptr_t show_state(NqOBJ *m, NqOBJ *prop, NqINT tag)
    {
        return (intptr_t)NqSendMsgA3(m, NqVSLM_GETATTRSHOWSTATEBYOBJ, prop, nqw(tag), NULL);
    }
    static NqFLOAT float_of(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v = -99;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqINT int_of(NqOBJ *o, NqINT tag)
    {
        NqINT v = -99;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    // A material with one texture property, made step by step as the building tools make it.
    static NqOBJ *wall_material(NqOBJ **prop)
    {
        NqOBJ *m = material("Wall");
        NqOBJ *level = m ? surface(m) : nullptr;
        std::string channel = channel_class_name();
        *prop = level ? alloc(m, level, NqCLID_MPTEXTURE, channel.c_str()) : nullptr;
        if (!*prop) return m;
        NqFLOAT one = 1;
        NqSetAttrs(*prop, NqMPTA_TileX, &one, NqMPTA_TileY, &one, NqMPTA_GradX, &one, NqMPTA_GradY, &one, NqTAG_END);
        for (NqINT tag : SHOWN_ATTRS) NqSendMsgA3(m, NqVSLM_SETATTRSHOWSTATEBYOBJ, *prop, nqw(tag), nqw(1));
        return m;
    }
};

TEST_F(MaterialTest, IsMadeAsTheBuildingToolsMakeIt)
{
    NqOBJ *m = material("Wall");
    ASSERT_NE(m, nullptr);
    char *name = nullptr;
    NqGetAttrs(m, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Wall");
    NqOBJ *level = surface(m);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(level, NqCLID_PHASESURFACE));
    EXPECT_EQ(surface(m), level) << "the level is made once";
    EXPECT_EQ(prop_count(m), 0);

    std::string channel = channel_class_name();
    EXPECT_EQ(channel, "nqcolorchannel");
    NqOBJ *prop = alloc(m, level, NqCLID_MPTEXTURE, channel.c_str());
    ASSERT_NE(prop, nullptr);
    channel.assign("overwritten"); // the material keeps a copy of the name
    EXPECT_STREQ(NqHostMatpropChannelName(m, prop), "nqcolorchannel");
    EXPECT_EQ(NqHostMatpropParent(m, prop), level);
    EXPECT_TRUE(NqObjectIsOfKind(prop, NqCLID_MPTEXTURE) && NqObjectIsOfKind(prop, NqCLID_MPBITMAP));
    EXPECT_EQ(prop_count(m), 1);

    NqFLOAT one = 1;
    EXPECT_TRUE(
        NqSetAttrs(prop, NqMPTA_TileX, &one, NqMPTA_TileY, &one, NqMPTA_GradX, &one, NqMPTA_GradY, &one, NqTAG_END));
    for (NqINT tag : {NqMPTA_TileX, NqMPTA_TileY, NqMPTA_GradX, NqMPTA_GradY}) EXPECT_EQ(float_of(prop, tag), 1) << tag;
    for (NqINT tag : SHOWN_ATTRS) {
        EXPECT_EQ(show_state(m, prop, tag), 0) << "never set: " << tag;
        EXPECT_NE(NqSendMsgA3(m, NqVSLM_SETATTRSHOWSTATEBYOBJ, prop, nqw(tag), nqw(1)), nullptr) << tag;
        EXPECT_EQ(show_state(m, prop, tag), 1) << tag;
    }
    EXPECT_NE(NqSendMsgA3(m, NqVSLM_SETATTRSHOWSTATEBYOBJ, prop, nqw(NqMPTA_FlipY), nqw(0)), nullptr);
    EXPECT_EQ(show_state(m, prop, NqMPTA_FlipY), 0) << "hidden again";
    EXPECT_EQ(show_state(m, prop, NqMPTA_TileX), 1) << "each attribute has its own state";
    NqObjectDelete(m);
}

TEST_F(MaterialTest, WithoutAParentThePropertyLiesOnTheSurfaceLevel)
{
    NqOBJ *m = material("Floor");
    NqOBJ *prop = alloc(m, nullptr, NqCLID_MPTEXTURE, "nqcolorchannel");
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(NqHostMatpropParent(m, prop), surface(m));
    NqObjectDelete(m);
}

TEST_F(MaterialTest, RefusesWhatItCannotMake)
{
    NqOBJ *m = material("Wall");
    NqOBJ *other = material("Other");
    ASSERT_TRUE(m && other);
    NqOBJ *level = surface(m);
    NqOBJ *foreign_level = surface(other);
    NqOBJ *stranger = (NqOBJ *)NqObjectCreate(NqCLID_COLORCHANNEL, NqTAG_END);
    ASSERT_TRUE(level && foreign_level && stranger);

    // Phase levels only of phase classes.
    for (NqCLID phase : {0u, NqCLID_COLORCHANNEL, NqCLID_MPTEXTURE, 99991u}) {
        SCOPED_TRACE(phase);
        EXPECT_EQ(NqSendMsgA3(m, NqVSLM_GETPHASELEVEL, NULL, NULL, nqw(phase)), nullptr);
    }
    // Properties only of a known class, on one of the material's own levels.
    const struct {
        const char *what;
        NqOBJ *parent;
        NqCLID clid;
    } cases[] = {
        {"another material's level", foreign_level, NqCLID_MPTEXTURE},
        {"an object that is no level", stranger, NqCLID_MPTEXTURE},
        {"no class", level, 0},
        {"an unknown class", level, 99991},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(alloc(m, c.parent, c.clid, "nqcolorchannel"), nullptr);
        EXPECT_EQ(prop_count(m), 0);
    }
    // Show states only of the material's own properties.
    NqOBJ *theirs = alloc(other, foreign_level, NqCLID_MPTEXTURE, "nqcolorchannel");
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(NqSendMsgA3(m, NqVSLM_SETATTRSHOWSTATEBYOBJ, theirs, nqw(NqMPTA_TileX), nqw(1)), nullptr);
    EXPECT_EQ(show_state(other, theirs, NqMPTA_TileX), 0);
    EXPECT_EQ(NqHostMatpropChannelName(m, theirs), nullptr);
    NqObjectDelete(stranger);
    NqObjectDelete(other);
    NqObjectDelete(m);
}

// Level 0 makes its surface phase on request; a volume phase is there only where the material
// was given one, on the level it was given, and a copy keeps it.
TEST_F(MaterialTest, PhasesAreAskedForByLevelAndOnlySurfacePhasesAreMadeOnRequest)
{
    auto phase = [](NqOBJ *m, intptr_t level, NqCLID clid) {
        return (NqOBJ *)NqSendMsgA3(m, NqVSLM_GETPHASELEVEL, nqw(level), NULL, nqw(clid));
    };
    NqOBJ *plain = material("Plain");
    NqOBJ *fog = material("Fog");
    ASSERT_TRUE(plain && fog);
    NqOBJ *volume = NqHostMaterialAddPhase(fog, 1, NqCLID_PHASEVOLUME);
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(volume, NqCLID_PHASEVOLUME));
    EXPECT_EQ(NqHostMaterialAddPhase(fog, 1, NqCLID_PHASEVOLUME), volume) << "given once";
    for (NqCLID refused : {0u, NqCLID_COLORCHANNEL, 99991u})
        EXPECT_EQ(NqHostMaterialAddPhase(fog, 1, refused), nullptr) << refused;
    EXPECT_EQ(NqHostMaterialAddPhase(fog, -1, NqCLID_PHASEVOLUME), nullptr);

    const struct {
        const char *what;
        NqOBJ *m;
        intptr_t level;
        NqCLID clid;
        bool found;
    } cases[] = {
        {"plain, volume on 1", plain, 1, NqCLID_PHASEVOLUME, false},
        {"plain, volume on 0", plain, 0, NqCLID_PHASEVOLUME, false},
        {"plain, surface on 1", plain, 1, NqCLID_PHASESURFACE, false},
        {"plain, surface on 0", plain, 0, NqCLID_PHASESURFACE, true},
        {"fog, volume on 1", fog, 1, NqCLID_PHASEVOLUME, true},
        {"fog, volume on 2", fog, 2, NqCLID_PHASEVOLUME, false},
        {"fog, volume on 0", fog, 0, NqCLID_PHASEVOLUME, false},
        {"fog, a negative level", fog, -1, NqCLID_PHASEVOLUME, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(phase(c.m, c.level, c.clid) != nullptr, c.found);
        EXPECT_EQ(phase(c.m, c.level, c.clid) != nullptr, c.found) << "asking again changes nothing";
    }
    EXPECT_EQ(phase(fog, 1, NqCLID_PHASEVOLUME), volume);

    NqOBJ *prop = alloc(fog, volume, NqCLID_MPTEXTURE, "nqcolorchannel");
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(NqHostMatpropParent(fog, prop), volume);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(fog, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    NqObjectDelete(fog);
    NqOBJ *copied = phase(copy, 1, NqCLID_PHASEVOLUME);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, volume);
    EXPECT_EQ(prop_count(copy), 1);
    NqObjectDelete(copy);
    NqObjectDelete(plain);
}

// A material library is a named material by class; it owns phases as a material does.
TEST_F(MaterialTest, AMaterialLibraryIsANamedMaterialByClass)
{
    NqOBJ *lib = (NqOBJ *)NqObjectCreate(NqCLID_MATERIALLIBRARY, NqRA_Name, (void *)"Stones", NqTAG_END);
    ASSERT_NE(lib, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(lib, NqCLID_VOV));
    char *name = nullptr;
    NqGetAttrs(lib, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Stones");
    EXPECT_NE(NqHostMaterialAddPhase(lib, 1, NqCLID_PHASEVOLUME), nullptr);
    EXPECT_NE(surface(lib), nullptr);
    NqObjectDelete(lib);
}

TEST_F(MaterialTest, ACopyOwnsLevelsAndPropertiesOfItsOwn)
{
    NqOBJ *prop = nullptr;
    NqOBJ *m = wall_material(&prop);
    ASSERT_TRUE(m && prop);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(m, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    NqObjectDelete(m); // the copy must not lean on what the original owned
    EXPECT_EQ(prop_count(copy), 1);
    NqOBJ *level = surface(copy);
    ASSERT_NE(level, nullptr);
    NqOBJ *own = alloc(copy, level, NqCLID_MPBITMAP, "nqcolorchannel");
    EXPECT_NE(own, nullptr);
    EXPECT_EQ(prop_count(copy), 2);
    NqObjectDelete(copy);
}

// Deleting a material frees its phase levels and properties (the test build's leak check
// sees what was left); so does a material layer holding it.
TEST_F(MaterialTest, GoesWithAllItOwns)
{
    NqOBJ *prop = nullptr;
    NqOBJ *m = wall_material(&prop);
    ASSERT_TRUE(m && prop);
    const char *image = "brick.png";
    NqSetAttrs(prop, NqMPBMA_ImageName, (void *)image, NqTAG_END);
    NqObjectDelete(m);

    ASSERT_TRUE(NqRegisterObjClasses(app) && NqRegisterLayerClasses(app));
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    ASSERT_NE(layer, nullptr);
    m = wall_material(&prop);
    ASSERT_NE(NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, m), nullptr);
    NqObjectDelete(layer);
}

TEST_F(MaterialTest, ATextureKeepsItsValuesByAddress)
{
    NqOBJ *tex = (NqOBJ *)NqObjectCreate(NqCLID_MPTEXTURE, NqTAG_END);
    ASSERT_NE(tex, nullptr);
    const struct {
        NqINT tag;
        NqFLOAT fresh, given;
    } floats[] = {{NqMPTA_GradX, 1, 2.5}, {NqMPTA_GradY, 1, -1}, {NqMPTA_TileX, 0, 3}, {NqMPTA_TileY, 0, 0.25}};
    for (const auto &c : floats) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(float_of(tex, c.tag), c.fresh);
        NqFLOAT v = c.given;
        EXPECT_TRUE(NqSetAttrs(tex, c.tag, &v, NqTAG_END));
        v = 42; // kept by value, not by address
        EXPECT_EQ(float_of(tex, c.tag), c.given);
    }
    for (NqINT tag : {NqMPTA_FlipX, NqMPTA_FlipY}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(int_of(tex, tag), 1);
        NqSetAttrs(tex, tag, nqw(0), NqTAG_END);
        EXPECT_EQ(int_of(tex, tag), 0);
    }
    for (const auto &c : floats) EXPECT_NE(float_of(tex, c.tag), c.fresh) << "the flips left the floats alone";

    char image[] = "wall.png";
    NqSetAttrs(tex, NqMPBMA_ImageName, image, NqTAG_END);
    image[0] = 'h';
    char *kept = nullptr;
    NqGetAttrs(tex, NqMPBMA_ImageName, &kept, NqTAG_END);
    EXPECT_STREQ(kept, "wall.png");
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(tex, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    NqObjectDelete(tex);
    kept = nullptr;
    NqGetAttrs(copy, NqMPBMA_ImageName, &kept, NqTAG_END);
    EXPECT_STREQ(kept, "wall.png");
    NqObjectDelete(copy);
}

} // namespace
