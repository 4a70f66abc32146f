// The host's materials: a material made as the building tools make theirs (a surface phase
// level, a mapped texture on the colour channel, its tiling and gradients, seven attributes
// shown in the editor), the requests it refuses, copies and deletion with all it owns.
#include <string>
#include <vector>

#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqshade/nqshadestandin.h"
#include "support/app_fixture.h"

namespace {

// wall_material and the first test both walk this list. The image name is a bitmap attribute, the
// rest are texture attributes; a texture answers to both.
const NqINT SHOWN_ATTRS[] = {NqMPBMA_ImageName, NqMPTA_TileX, NqMPTA_TileY, NqMPTA_GradX,
                             NqMPTA_GradY,      NqMPTA_FlipX, NqMPTA_FlipY};

class MaterialTest : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Without this the classes the tests create by id would be unknown; it needs the app that
        // the base fixture has just set up.
        ASSERT_TRUE(NqRegisterShadeClasses(app));
    }

    // The caller owns the material and deletes it, unless it hands it to a layer.
    static NqOBJ *material(const char *name)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_VOV, NqRA_Name, (void *)name, NqTAG_END);
    }
    // The first parameter is the level's index, so NULL asks for level 0. The first request makes
    // the phase and later ones return the same object, so tests may call this as often as they
    // like.
    static NqOBJ *surface(NqOBJ *m) { return (NqOBJ *)NqSendMsgA3(m, NqVSLM_GETPHASELEVEL, NULL, NULL, nqw(489)); }
    static std::string channel_class_name()
    {
        // Stays null if the class gives no name, and the helper then returns an empty string.
        char *name = nullptr;
        NqGetClassAttrs(NqCLID_COLORCHANNEL, NqRCA_Name, &name, NqTAG_END);
        return name ? name : "";
    }
    // A texture property on `parent` (p1 NULL, as the callers send it) of class `clid`.
    static NqOBJ *alloc(NqOBJ *m, NqOBJ *parent, NqCLID clid, const char *channel)
    {
        // The second parameter names the channel's class, while the tags name the class of the
        // property to make and the level to put it on. A refusal comes back as null.
        return (NqOBJ *)NqSendMsg3(m, NqVSLM_ALLOCPROP, NULL, nqw(NqCLID_COLORCHANNEL), NqVSLA_MatpropClass, nqw(clid),
                                   NqVSLA_MatpropType, nqw(1), NqVSLA_MatpropParent, parent, NqVSLA_MatpropChannelName,
                                   (void *)channel, NqTAG_END);
    }
    static int prop_count(NqOBJ *m)
    {
        // Starts at -1 so that an unanswered query can't pass for a material with no properties.
        NqINT n = -1;
        NqGetAttrs(m, NqVSLA_PropCount, &n, NqTAG_END);
        return n;
    }
    static intptr_t show_state(NqOBJ *m, NqOBJ *prop, NqINT tag)
    {
        // The answer is the state itself cast to a pointer, so 0 stands both for hidden and for
        // never set.
        return (intptr_t)NqSendMsgA3(m, NqVSLM_GETATTRSHOWSTATEBYOBJ, prop, nqw(tag), NULL);
    }
    static NqFLOAT float_of(NqOBJ *o, NqINT tag)
    {
        // A value no test expects, so an attribute that isn't answered shows up as a mismatch.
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
        // Each step needs the one before it: the level comes from the material and the property
        // from the level. If a step fails, *prop is null and the later ones are skipped, which is
        // why callers check both m and prop.
        NqOBJ *m = material("Wall");
        NqOBJ *level = m ? surface(m) : nullptr;
        std::string channel = channel_class_name();
        *prop = level ? alloc(m, level, NqCLID_MPTEXTURE, channel.c_str()) : nullptr;
        // The material is returned even without a property, so the caller can tell which of the
        // two is missing.
        if (!*prop) return m;
        NqFLOAT one = 1;
        // Float attributes are passed by address. One variable can serve all four, because the
        // texture copies the value.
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
    // Compares addresses: a second request must find the existing level, not make another.
    EXPECT_EQ(surface(m), level) << "the level is made once";
    // The surface level was made just above but does not count as a property.
    EXPECT_EQ(prop_count(m), 0);

    std::string channel = channel_class_name();
    EXPECT_EQ(channel, "nqcolorchannel");
    NqOBJ *prop = alloc(m, level, NqCLID_MPTEXTURE, channel.c_str());
    ASSERT_NE(prop, nullptr);
    channel.assign("overwritten"); // the material keeps a copy of the name
    EXPECT_STREQ(NqHostMatpropChannelName(m, prop), "nqcolorchannel");
    EXPECT_EQ(NqHostMatpropParent(m, prop), level);
    // A texture is also a bitmap, which is why it accepts the bitmap's image name tag.
    EXPECT_TRUE(NqObjectIsOfKind(prop, NqCLID_MPTEXTURE) && NqObjectIsOfKind(prop, NqCLID_MPBITMAP));
    EXPECT_EQ(prop_count(m), 1);

    NqFLOAT one = 1;
    EXPECT_TRUE(
        NqSetAttrs(prop, NqMPTA_TileX, &one, NqMPTA_TileY, &one, NqMPTA_GradX, &one, NqMPTA_GradY, &one, NqTAG_END));
    for (NqINT tag : {NqMPTA_TileX, NqMPTA_TileY, NqMPTA_GradX, NqMPTA_GradY}) EXPECT_EQ(float_of(prop, tag), 1) << tag;
    for (NqINT tag : SHOWN_ATTRS) {
        // Has to be read before the set message below, as it checks the state of an attribute
        // nobody has touched.
        EXPECT_EQ(show_state(m, prop, tag), 0) << "never set: " << tag;
        EXPECT_NE(NqSendMsgA3(m, NqVSLM_SETATTRSHOWSTATEBYOBJ, prop, nqw(tag), nqw(1)), nullptr) << tag;
        EXPECT_EQ(show_state(m, prop, tag), 1) << tag;
    }
    // Non-null means the message was accepted, also when the state being set is 0.
    EXPECT_NE(NqSendMsgA3(m, NqVSLM_SETATTRSHOWSTATEBYOBJ, prop, nqw(NqMPTA_FlipY), nqw(0)), nullptr);
    EXPECT_EQ(show_state(m, prop, NqMPTA_FlipY), 0) << "hidden again";
    EXPECT_EQ(show_state(m, prop, NqMPTA_TileX), 1) << "each attribute has its own state";
    // Takes the level and the property with it, so neither is deleted on its own.
    NqObjectDelete(m);
}

TEST_F(MaterialTest, WithoutAParentThePropertyLiesOnTheSurfaceLevel)
{
    NqOBJ *m = material("Floor");
    NqOBJ *prop = alloc(m, nullptr, NqCLID_MPTEXTURE, "nqcolorchannel");
    ASSERT_NE(prop, nullptr);
    // The test didn't ask for the surface level before allocating; the property's parent must
    // still be the level that surface() returns.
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
    // Belongs to no material, so it serves as a parent that is not a level at all.
    NqOBJ *stranger = (NqOBJ *)NqObjectCreate(NqCLID_COLORCHANNEL, NqTAG_END);
    ASSERT_TRUE(level && foreign_level && stranger);

    // Phase levels only of phase classes.
    for (NqCLID phase : {0u, NqCLID_COLORCHANNEL, NqCLID_MPTEXTURE, 99991u}) {
        SCOPED_TRACE(phase);
        // These range from no class through registered classes that are not phases to an unknown
        // id; each must give null and no level.
        EXPECT_EQ(NqSendMsgA3(m, NqVSLM_GETPHASELEVEL, NULL, NULL, nqw(phase)), nullptr);
    }
    // Properties only of a known class, on one of the material's own levels.
    const struct {
        // Printed by SCOPED_TRACE to tell which row failed.
        const char *what;
        NqOBJ *parent;
        NqCLID clid;
    } cases[] = {
        {"another material's level", foreign_level, NqCLID_MPTEXTURE},
        {"an object that is no level", stranger, NqCLID_MPTEXTURE},
        {"no class", level, 0},
        {"an unknown class", level, 99991},
        {"a class that is no property", level, NqCLID_COLORCHANNEL},
        {"a level of properties that is not the material's", level, NqCLID_MPLEVEL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(alloc(m, c.parent, c.clid, "nqcolorchannel"), nullptr);
        // The rows share one material, so a property left behind by a refused row would show here
        // and in the rows after it.
        EXPECT_EQ(prop_count(m), 0);
    }
    // Show states only of the material's own properties.
    NqOBJ *theirs = alloc(other, foreign_level, NqCLID_MPTEXTURE, "nqcolorchannel");
    ASSERT_NE(theirs, nullptr);
    // m must refuse a property that another material owns, and the next check shows that the
    // refusal did not change the owner's state either.
    EXPECT_EQ(NqSendMsgA3(m, NqVSLM_SETATTRSHOWSTATEBYOBJ, theirs, nqw(NqMPTA_TileX), nqw(1)), nullptr);
    EXPECT_EQ(show_state(other, theirs, NqMPTA_TileX), 0);
    EXPECT_EQ(NqHostMatpropChannelName(m, theirs), nullptr);
    // Made outside any material, so the test deletes it itself; foreign_level and theirs go with
    // their owner.
    NqObjectDelete(stranger);
    NqObjectDelete(other);
    NqObjectDelete(m);
}

// Level 0 makes its surface, illumination and initialisation phases on request; a volume phase
// is there only where the material was given one, on the level it was given, and a copy keeps it.
TEST_F(MaterialTest, PhasesAreAskedForByLevelAndOnlyTheFirstLevelsAreMadeOnRequest)
{
    // Here the level index goes in the first parameter, the one surface() leaves NULL.
    auto phase = [](NqOBJ *m, intptr_t level, NqCLID clid) {
        return (NqOBJ *)NqSendMsgA3(m, NqVSLM_GETPHASELEVEL, nqw(level), NULL, nqw(clid));
    };
    NqOBJ *plain = material("Plain");
    NqOBJ *fog = material("Fog");
    ASSERT_TRUE(plain && fog);
    // Asking by message would not make a volume phase on level 1, so it is put there through the
    // host's own call.
    NqOBJ *volume = NqHostMaterialAddPhase(fog, 1, NqCLID_PHASEVOLUME);
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(volume, NqCLID_PHASEVOLUME));
    EXPECT_EQ(NqHostMaterialAddPhase(fog, 1, NqCLID_PHASEVOLUME), volume) << "given once";
    for (NqCLID refused : {0u, NqCLID_COLORCHANNEL, 99991u})
        EXPECT_EQ(NqHostMaterialAddPhase(fog, 1, refused), nullptr) << refused;
    // A negative level is refused even for a valid phase class.
    EXPECT_EQ(NqHostMaterialAddPhase(fog, -1, NqCLID_PHASEVOLUME), nullptr);

    const struct {
        const char *what;
        NqOBJ *m;
        intptr_t level;
        NqCLID clid;
        // Whether a phase is expected. For the plain material that holds for the three phases of
        // level 0 which are made on request; for the other one, for the volume on the level it was
        // given.
        bool found;
    } cases[] = {
        {"plain, volume on 1", plain, 1, NqCLID_PHASEVOLUME, false},
        {"plain, volume on 0", plain, 0, NqCLID_PHASEVOLUME, false},
        {"plain, surface on 1", plain, 1, NqCLID_PHASESURFACE, false},
        {"plain, surface on 0", plain, 0, NqCLID_PHASESURFACE, true},
        {"plain, illumination on 0", plain, 0, NqCLID_PHASEILLUMINATE, true},
        {"plain, initialisation on 0", plain, 0, NqCLID_PHASEINITIALIZATION, true},
        {"plain, illumination on 1", plain, 1, NqCLID_PHASEILLUMINATE, false},
        {"plain, a level of properties", plain, 0, NqCLID_MPLEVEL, false},
        {"fog, volume on 1", fog, 1, NqCLID_PHASEVOLUME, true},
        {"fog, volume on 2", fog, 2, NqCLID_PHASEVOLUME, false},
        {"fog, volume on 0", fog, 0, NqCLID_PHASEVOLUME, false},
        {"fog, a negative level", fog, -1, NqCLID_PHASEVOLUME, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(phase(c.m, c.level, c.clid) != nullptr, c.found);
        // A refused request must not leave a phase behind that the second one would then find.
        EXPECT_EQ(phase(c.m, c.level, c.clid) != nullptr, c.found) << "asking again changes nothing";
    }
    // All the requests in the table have left the given phase in place.
    EXPECT_EQ(phase(fog, 1, NqCLID_PHASEVOLUME), volume);

    // A phase that was given takes properties just like one made on request.
    NqOBJ *prop = alloc(fog, volume, NqCLID_MPTEXTURE, "nqcolorchannel");
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(NqHostMatpropParent(fog, prop), volume);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(fog, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    // The copy is examined only after the original is gone, so anything still shared with it would
    // be dangling.
    NqObjectDelete(fog);
    NqOBJ *copied = phase(copy, 1, NqCLID_PHASEVOLUME);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, volume);
    // The property allocated on the volume phase came along with the phase.
    EXPECT_EQ(prop_count(copy), 1);
    NqObjectDelete(copy);
    NqObjectDelete(plain);
}

// A material library is a named material by class; it owns phases as a material does.
TEST_F(MaterialTest, AMaterialLibraryIsANamedMaterialByClass)
{
    NqOBJ *lib = (NqOBJ *)NqObjectCreate(NqCLID_MATERIALLIBRARY, NqRA_Name, (void *)"Stones", NqTAG_END);
    ASSERT_NE(lib, nullptr);
    // Being of the material's kind is what lets it take the same calls, as the checks below do
    // with a given volume phase and a requested surface.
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
    // Deleted first on purpose: the checks that follow run on the copy alone.
    NqObjectDelete(m); // the copy must not lean on what the original owned
    EXPECT_EQ(prop_count(copy), 1);
    NqOBJ *level = surface(copy);
    ASSERT_NE(level, nullptr);
    // A material refuses a parent that is not one of its own levels, so a successful allocation
    // shows that the copied level really belongs to the copy.
    NqOBJ *own = alloc(copy, level, NqCLID_MPBITMAP, "nqcolorchannel");
    EXPECT_NE(own, nullptr);
    // One property copied from the original plus the one just added.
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
    // The texture keeps its own copy of the name, so deletion has a string to free besides the
    // objects.
    NqSetAttrs(prop, NqMPBMA_ImageName, (void *)image, NqTAG_END);
    NqObjectDelete(m);

    // The fixture registers the shade classes alone; the layer needs these two sets as well.
    ASSERT_TRUE(NqRegisterObjClasses(app) && NqRegisterLayerClasses(app));
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    ASSERT_NE(layer, nullptr);
    m = wall_material(&prop);
    // A successful insert hands the material to the layer. Deleting the layer then frees it, and
    // deleting m here too would free it twice.
    ASSERT_NE(NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, m), nullptr);
    NqObjectDelete(layer);
}

TEST_F(MaterialTest, ATextureKeepsItsValuesByAddress)
{
    NqOBJ *tex = (NqOBJ *)NqObjectCreate(NqCLID_MPTEXTURE, NqTAG_END);
    ASSERT_NE(tex, nullptr);
    const struct {
        NqINT tag;
        // The value a new texture has and the one the test sets. They differ in every row, so a
        // set that did nothing would be noticed.
        NqFLOAT fresh, given;
    } floats[] = {{NqMPTA_GradX, 1, 2.5}, {NqMPTA_GradY, 1, -1}, {NqMPTA_TileX, 0, 3}, {NqMPTA_TileY, 0, 0.25}};
    for (const auto &c : floats) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(float_of(tex, c.tag), c.fresh);
        NqFLOAT v = c.given;
        EXPECT_TRUE(NqSetAttrs(tex, c.tag, &v, NqTAG_END));
        // Changing the variable after the set would show through if the texture had kept its
        // address.
        v = 42; // kept by value, not by address
        EXPECT_EQ(float_of(tex, c.tag), c.given);
    }
    for (NqINT tag : {NqMPTA_FlipX, NqMPTA_FlipY}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(int_of(tex, tag), 1);
        // Flips are integers passed by value through nqw, unlike the floats above, which go by
        // address.
        NqSetAttrs(tex, tag, nqw(0), NqTAG_END);
        EXPECT_EQ(int_of(tex, tag), 0);
    }
    // Each float still holds its given value here, such as 2.5 against a fresh 1, so writing a
    // flip has not reset it.
    for (const auto &c : floats) EXPECT_NE(float_of(tex, c.tag), c.fresh) << "the flips left the floats alone";

    char image[] = "wall.png";
    NqSetAttrs(tex, NqMPBMA_ImageName, image, NqTAG_END);
    // Spoils the caller's buffer: a texture that kept the pointer would now answer "hall.png".
    image[0] = 'h';
    char *kept = nullptr;
    NqGetAttrs(tex, NqMPBMA_ImageName, &kept, NqTAG_END);
    EXPECT_STREQ(kept, "wall.png");
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(tex, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    NqObjectDelete(tex);
    // Cleared so that a query the copy fails to answer can't leave the pointer into the deleted
    // texture.
    kept = nullptr;
    NqGetAttrs(copy, NqMPBMA_ImageName, &kept, NqTAG_END);
    EXPECT_STREQ(kept, "wall.png");
    NqObjectDelete(copy);
}

// What a level lists, in its order.
std::vector<NqOBJ *> listed(NqOBJ *level)
{
    // Asks for index 0, 1, 2 and so on until the answer is null. An empty level and a property,
    // which lists nothing, both give an empty vector.
    std::vector<NqOBJ *> out;
    NqOBJ *o;
    for (intptr_t i = 0; (o = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(i))); i++)
        out.push_back(o);
    return out;
}

std::vector<NqCLID> classes(const std::vector<NqOBJ *> &objs)
{
    // A copy's objects have other addresses than the original's, so trees are compared by class
    // ids in list order.
    std::vector<NqCLID> out;
    for (NqOBJ *o : objs) {
        // Remains 0 for an object that doesn't answer with its class.
        NqCLID id = 0;
        NqGetAttrs(o, NqRA_ClassID, &id, NqTAG_END);
        out.push_back(id);
    }
    return out;
}

// The root shader lists the phases in the order they were asked for, then what was allocated
// on it; each phase lists its properties in allocation order. A copy's tree is its own, of the
// same classes in the same order.
TEST_F(MaterialTest, TheRootShaderListsPhasesAndPhasesListTheirProperties)
{
    NqOBJ *m = material("Glass");
    ASSERT_NE(m, nullptr);
    NqOBJ *root = nullptr;
    NqGetAttrs(m, NqVSLA_RootShader, &root, NqTAG_END);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(root, NqCLID_MPLEVEL));
    // Checked before any phase is asked for, since a request adds the phase to this list.
    EXPECT_EQ(listed(root), std::vector<NqOBJ *>{});
    NqOBJ *init = (NqOBJ *)NqSendMsgA3(m, NqVSLM_GETPHASELEVEL, NULL, NULL, nqw(NqCLID_PHASEINITIALIZATION));
    // Allocated between the two phase requests on purpose: it shows that phases and properties
    // share one list on the root, in the order they came.
    NqOBJ *variable = alloc(m, root, NqCLID_MPVARIABLE, "");
    NqOBJ *level = surface(m);
    NqOBJ *constant = alloc(m, level, NqCLID_MPCONSTANT, "nqcolorchannel");
    NqOBJ *texture = alloc(m, level, NqCLID_MPTEXTURE, "nqcolorchannel");
    NqOBJ *start = alloc(m, init, NqCLID_MPCONSTANT, "Specular color");
    ASSERT_TRUE(init && variable && level && constant && texture && start);
    EXPECT_EQ(NqHostMatpropParent(m, variable), root);
    // The requests were initialisation, variable, surface, and the list has the same order.
    EXPECT_EQ(listed(root), (std::vector<NqOBJ *>{init, variable, level}));
    EXPECT_EQ(listed(level), (std::vector<NqOBJ *>{constant, texture}));
    EXPECT_EQ(listed(init), (std::vector<NqOBJ *>{start}));
    EXPECT_EQ(listed(texture), std::vector<NqOBJ *>{}) << "a property lists nothing";

    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(m, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    // Has to be read before the original is deleted; ids stay usable afterwards, the objects do
    // not.
    const std::vector<NqCLID> root_classes = classes(listed(root)), level_classes = classes(listed(level));
    NqObjectDelete(m);
    NqOBJ *copied_root = nullptr;
    NqGetAttrs(copy, NqVSLA_RootShader, &copied_root, NqTAG_END);
    ASSERT_NE(copied_root, nullptr);
    const std::vector<NqOBJ *> phases = listed(copied_root);
    EXPECT_EQ(classes(phases), root_classes);
    // Must be fatal, as the lines below index up to phases[2].
    ASSERT_EQ(phases.size(), 3u);
    // The surface was asked for third, hence index 2. The request must find the copied phase, not
    // add a fourth entry.
    EXPECT_EQ(phases[2], surface(copy));
    EXPECT_EQ(classes(listed(phases[2])), level_classes);
    // phases[1] is the copied variable, and its parent must be the copy's root, not the
    // original's.
    EXPECT_EQ(NqHostMatpropParent(copy, phases[1]), copied_root);
    NqObjectDelete(copy);
}

// The material editor's label of an attribute: the material's copy, cleared by NULL; a label
// too long or on another material's property is refused and changes nothing; a copy keeps it.
TEST_F(MaterialTest, LabelsAreTheMaterialsCopies)
{
    NqOBJ *prop = nullptr;
    NqOBJ *m = wall_material(&prop);
    ASSERT_TRUE(m && prop);
    auto label = [](NqOBJ *mat, NqOBJ *p, NqINT tag) {
        const char *l = (const char *)NqSendMsgA3(mat, NqVSLM_GETATTRNAMEBYOBJ, p, nqw(tag), NULL);
        // A string can't be built from null, so a missing label gets a text of its own that also
        // reads well in a failure.
        return std::string(l ? l : "(none)");
    };
    EXPECT_EQ(label(m, prop, NqMPBMA_ImageName), "(none)");
    char text[] = "Texture";
    EXPECT_NE(NqSendMsgA3(m, NqVSLM_SETATTRNAMEBYOBJ, prop, nqw(NqMPBMA_ImageName), text), nullptr);
    // The label must still read "Texture" afterwards, so the material can't be holding the
    // caller's buffer.
    text[0] = 'X';
    EXPECT_EQ(label(m, prop, NqMPBMA_ImageName), "Texture");
    EXPECT_EQ(label(m, prop, NqMPTA_TileX), "(none)") << "each attribute has its own";
    // One label exactly at the limit and one a single character over it; different letters show
    // which of them was kept.
    const std::string longest(NqVSL_MAXLABEL, 'a'), too_long(NqVSL_MAXLABEL + 1, 'b');
    EXPECT_NE(NqSendMsgA3(m, NqVSLM_SETATTRNAMEBYOBJ, prop, nqw(NqMPTA_TileX), (void *)longest.c_str()), nullptr);
    EXPECT_EQ(NqSendMsgA3(m, NqVSLM_SETATTRNAMEBYOBJ, prop, nqw(NqMPTA_TileX), (void *)too_long.c_str()), nullptr);
    // The refused label came second, so the accepted one must have survived it whole.
    EXPECT_EQ(label(m, prop, NqMPTA_TileX), longest);

    NqOBJ *other = material("Other");
    NqOBJ *theirs = alloc(other, surface(other), NqCLID_MPTEXTURE, "nqcolorchannel");
    ASSERT_NE(theirs, nullptr);
    // m refuses to label a property of another material, and the check below shows that the
    // owner's label is untouched.
    EXPECT_EQ(NqSendMsgA3(m, NqVSLM_SETATTRNAMEBYOBJ, theirs, nqw(NqMPTA_TileX), (void *)"Tile"), nullptr);
    EXPECT_EQ(label(other, theirs, NqMPTA_TileX), "(none)");

    // Copied while the label is still set. The original's label is cleared next, so the copy can
    // only pass with a label of its own.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(m, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(NqSendMsgA3(m, NqVSLM_SETATTRNAMEBYOBJ, prop, nqw(NqMPBMA_ImageName), NULL), nullptr);
    EXPECT_EQ(label(m, prop, NqMPBMA_ImageName), "(none)") << "cleared";
    // The material has a single property, so its copy is first on the surface level. at() throws
    // if the list is empty, where plain indexing would read past the end.
    NqOBJ *copied = listed(surface(copy)).at(0);
    EXPECT_EQ(label(copy, copied, NqMPBMA_ImageName), "Texture");
    NqObjectDelete(copy);
    NqObjectDelete(other);
    NqObjectDelete(m);
}

// The inputs a property reads are set all at once or not at all, and a copy has its own.
TEST_F(MaterialTest, InputsAreSetAllOrNothing)
{
    // Stands alone, without a material, so the test owns it and deletes it.
    NqOBJ *op = (NqOBJ *)NqObjectCreate(NqCLID_MPOPERATION, NqTAG_END);
    ASSERT_NE(op, nullptr);
    // The three arrays run in parallel, entry i of each describing input i. The count goes by
    // value, the arrays by address.
    auto set_inputs = [op](intptr_t count, const char *const *names, const NqCLID *channels, const NqINT *types) {
        return NqSendMsg3(op, NqMATPRPM_SETINPUTS, NULL, NULL, NqMATPRPA_InputChannelCount, nqw(count),
                          NqMATPRPA_InputNames, names, NqMATPRPA_InputChannels, channels, NqMATPRPA_InputTypes, types,
                          NqTAG_END) != nullptr;
    };
    auto inputs = [](NqOBJ *o) {
        NqINT n = -1;
        const char *const *names = nullptr;
        const NqCLID *channels = nullptr;
        const NqINT *types = nullptr;
        NqGetAttrs(o, NqMATPRPA_InputChannelCount, &n, NqMATPRPA_InputNames, &names, NqMATPRPA_InputChannels, &channels,
                   NqMATPRPA_InputTypes, &types, NqTAG_END);
        std::string out;
        // Each input becomes name:channel:type and a blank, so one string comparison covers count,
        // order and contents.
        for (NqINT i = 0; i < n; i++)
            out += std::string(names[i]) + ":" + std::to_string(channels[i]) + ":" + std::to_string(types[i]) + " ";
        return out;
    };
    const char *names[] = {"ambient", "nqcolorchannel"};
    // The second list differs from the first in its second entry alone: read with a count of 1 it
    // is valid, with 2 it contains an unregistered class.
    const NqCLID channels[] = {NqCLID_COLORCHANNEL, NqCLID_COLORCHANNEL}, unknown[] = {NqCLID_COLORCHANNEL, 99991};
    const NqINT types[] = {21, 2};
    ASSERT_TRUE(set_inputs(2, names, channels, types));
    // NqCLID_COLORCHANNEL prints as 431; 21 and 2 are the types passed in.
    EXPECT_EQ(inputs(op), "ambient:431:21 nqcolorchannel:431:2 ");
    EXPECT_NE(NqSendMsgA3(op, NqMATPRPM_COMPILE, NULL, NULL, NULL), nullptr);

    // One entry over the limit, with a name and a registered channel for each, so the count is the
    // sole reason to refuse it.
    std::vector<const char *> many(NqMATPRP_MAXINPUTS + 1, "x");
    std::vector<NqCLID> many_channels(NqMATPRP_MAXINPUTS + 1, NqCLID_COLORCHANNEL);
    // The bad name comes second, after a good one. An operation that stored inputs as it went
    // would be caught with the first already replaced.
    const char *unnamed[] = {"ambient", ""}, *missing[] = {"ambient", nullptr};
    const std::string long_name(256, 'n');
    const char *too_long[] = {"ambient", long_name.c_str()};
    const struct {
        const char *what;
        intptr_t count;
        const char *const *names;
        const NqCLID *channels;
    } refused[] = {
        {"a negative count", -1, names, channels},
        {"more than the most", NqMATPRP_MAXINPUTS + 1, many.data(), many_channels.data()},
        {"no names", 2, nullptr, channels},
        {"no channels", 2, names, nullptr},
        {"an empty name", 2, unnamed, channels},
        {"a missing name", 2, missing, channels},
        {"a name of 256 bytes", 2, too_long, channels},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(set_inputs(c.count, c.names, c.channels, types));
        // Checked after every row, since the rows run on the same object and a partial change
        // would carry over.
        EXPECT_EQ(inputs(op), "ambient:431:21 nqcolorchannel:431:2 ") << "kept";
    }

    // Names and channels are valid here; leaving out the count tag is enough for a refusal.
    EXPECT_EQ(NqSendMsg3(op, NqMATPRPM_SETINPUTS, NULL, NULL, NqMATPRPA_InputNames, names, NqMATPRPA_InputChannels,
                         channels, NqTAG_END),
              nullptr)
        << "no count";
    EXPECT_EQ(inputs(op), "ambient:431:21 nqcolorchannel:431:2 ");

    // Taken while both inputs are set, so the changes made to op below must not reach it.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(op, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    // With a count of 1 the unknown second channel isn't used. The types may be left out, unlike
    // names and channels, which are needed for any count above 0.
    ASSERT_TRUE(set_inputs(1, names, unknown, nullptr));
    EXPECT_EQ(inputs(op), "ambient:431:0 ") << "no types: 0 each";
    EXPECT_EQ(inputs(copy), "ambient:431:21 nqcolorchannel:431:2 ") << "the copy's own";
    ASSERT_TRUE(set_inputs(2, names, unknown, types));
    // Setting the inputs accepts a channel class that isn't registered; it is compiling that
    // refuses it.
    EXPECT_EQ(NqSendMsgA3(op, NqMATPRPM_COMPILE, NULL, NULL, NULL), nullptr) << "an input of no registered channel";
    // With a count of 0 there is nothing to read, so null arrays are accepted and the inputs are
    // cleared.
    ASSERT_TRUE(set_inputs(0, nullptr, nullptr, nullptr));
    EXPECT_EQ(inputs(op), "");
    NqObjectDelete(op);
    NqObjectDelete(copy);
}

} // namespace
