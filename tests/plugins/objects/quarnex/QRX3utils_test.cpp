// The plug-in's scene utilities on a scene as nqhost makes it: searches through a level tree,
// the current layer and its parts, a line, and a model loaded from the configuration folder.
#include <gtest/gtest.h>

#include <string>

#include "nqcode/nqanimator.h"
#include "nqcode/nqfiler.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqsystem/nqsystem.h"
#include "plugins/objects/quarnex/QRX3utils.h"
#include "plugins/objects/quarnex/QRXglobals.h"
#include "support/host_classes.h"

namespace {

// Builds the chain the utilities follow: the application's root holds a layer list, whose current
// layer holds the primitive layer and the animator, and the primitive layer holds the scene.
class QrxUtils : public HostClassesFixture {
  protected:
    NqOBJ *prims = nullptr, *layer = nullptr, *layerlist = nullptr, *root = nullptr, *scene = nullptr,
          *animator = nullptr;
    void SetUp() override
    {
        // Has to be set before the base set-up to have an effect on it.
        load_plugins = false;
        HostClassesFixture::SetUp();
        // The utilities take no application argument, so the test's application is supplied
        // through this global.
        DEFAULT_App = app;
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        animator = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqLAYA_Animator, animator, NqTAG_END);
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_TRUE(prims && animator && layer && scene);
        // From here on the primitive layer holds the scene, which is why TearDown does not delete
        // the scene itself.
        ASSERT_TRUE(NqHostSetSceneRoot(prims, scene));
        layerlist = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, layer, NqTAG_END);
        root = (NqOBJ *)NqObjectCreate(NqCLID_NORD, NqNORDA_LayerList, layerlist, NqTAG_END);
        ASSERT_TRUE(layerlist && root);
        NqAppSetRoot(app, root);
    }
    void TearDown() override
    {
        // Cleared first, so that no later test finds a pointer to an application that is gone.
        DEFAULT_App = nullptr;
        // The root is taken off the application before it is deleted. app is tested because
        // TearDown also runs after a failed SetUp.
        if (app) NqAppSetRoot(app, NULL);
        // Goes from the holder to what it holds: root, list, layer, then the layer's parts. Null
        // entries are those a failed SetUp did not reach.
        for (NqOBJ *o : {root, layerlist, layer, prims, animator})
            if (o) NqObjectDelete(o);
        HostClassesFixture::TearDown();
    }
    // Creates a named object and appends it to the level. The level holds it from then on, so
    // tests do not delete the result.
    NqOBJ *add(NqCLID clid, NqOBJ *level, const char *name)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, o);
        return o;
    }
};

const NqINT kMark = (NqINT)(NqTT_IMASK | 922980);

TEST_F(QrxUtils, SearchesGoDepthFirstFromTheRoot)
{
    NqOBJ *a = add(NqCLID_LEVEL, scene, "a");
    NqOBJ *inner = add(NqCLID_CUBE, a, "inner");
    NqOBJ *b = add(NqCLID_CUBE, scene, "b");
    // Both cubes carry the same mark, so the answer shows the order of the search: scene, a,
    // inner, b. A search level by level would meet b first.
    NqSetAttrs(inner, kMark, NqIntToWord(7), NqTAG_END);
    NqSetAttrs(b, kMark, NqIntToWord(7), NqTAG_END);
    EXPECT_EQ(QrxFindByNqTag(scene, kMark, 7), inner) << "depth first";
    // The scene is visited first and has no mark, so a search for 0 stops there.
    EXPECT_EQ(QrxFindByNqTag(scene, kMark, 0), scene) << "an object without the attribute reads 0";
    EXPECT_EQ(QrxFindByNqTag(scene, kMark, 8), nullptr);
    EXPECT_EQ(QrxFindByClid(scene, NqCLID_CUBE), inner);
    EXPECT_EQ(QrxFindByClid(b, NqCLID_CUBE), b) << "the root included";
    EXPECT_EQ(QrxFindByName(scene, "b"), b);
    EXPECT_EQ(QrxFindByName(scene, "none"), nullptr);
    // A null name matches nothing, and must not be compared as a string.
    EXPECT_EQ(QrxFindByName(scene, nullptr), nullptr);
}

TEST_F(QrxUtils, TheCurrentLayerAndItsPartsComeFromTheApplication)
{
    EXPECT_EQ(QrxCurrentLayer(), layer);
    EXPECT_EQ(QrxCurrentPrimLayer(), prims);
    EXPECT_EQ(QrxCurrentAnimator(), animator);
    EXPECT_EQ(QrxCurrentRoot(), scene);
    // Breaks the chain at its first link; the lookups must then return null instead of following
    // it.
    NqAppSetRoot(app, NULL);
    EXPECT_EQ(QrxCurrentLayer(), nullptr);
    EXPECT_EQ(QrxCurrentRoot(), nullptr);
}

TEST_F(QrxUtils, ALineGoesIntoTheLevelOrTheScene)
{
    const double p[3] = {1, 2, 3}, q[3] = {4, 5, 6};
    NqOBJ *level = add(NqCLID_LEVEL, scene, "level");
    NqOBJ *line = QrxMakeLine(p, q, level);
    ASSERT_NE(line, nullptr);
    NqOBJ *parent = nullptr;
    // With a level given, the line must be its child.
    NqGetAttrs(line, NqPRIMA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, level);
    NqOBJ *free_line = QrxMakeLine(p, q, nullptr);
    ASSERT_NE(free_line, nullptr);
    NqOBJ *holder = nullptr;
    // A line made without a level is looked up by the layer that holds it, not by a parent.
    NqGetAttrs(free_line, NqPRIMA_ObjectLayer, &holder, NqTAG_END);
    EXPECT_EQ(holder, prims) << "into the current primitive layer";
    // A missing end point gives no line at all.
    EXPECT_EQ(QrxMakeLine(nullptr, q, nullptr), nullptr);
}

TEST_F(QrxUtils, AModelIsLoadedAsAFreeRootOrReported)
{
    // The folder passed to the loader is taken below this home, so "models" and "none.nqd" become
    // home/models/none.nqd. The cast is needed because the call takes a char pointer that is not
    // const.
    NqAppSetHome(app, const_cast<char *>(home.path().c_str()), NULL);
    // Drops earlier messages, so that those found below come from this load.
    clearErrors();
    EXPECT_EQ(QrxLoad3DObject("models", "none.nqd"), nullptr);
    EXPECT_TRUE(reported("Could not read object")) << "the full name is reported";
    EXPECT_TRUE(reported(home.path() + "/models/none.nqd"));

    // A model saved there: its root level comes back alone, referenced.
    ASSERT_EQ(system(("mkdir -p '" + home.path() + "/models'").c_str()), 0);
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    add(NqCLID_CUBE, model, "part");
    NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, model, NqTAG_END);
    const std::string path = home.path() + "/models/part.nqd";
    ASSERT_TRUE(filer && NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqTAG_END));
    // The filer refers to the model as its scene, so it goes first.
    NqObjectDelete(filer);
    // With the original gone, the "part" found below can only come from the file.
    NqObjectDelete(model);
    NqOBJ *loaded = QrxLoad3DObject("models", "part.nqd");
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(QrxFindByName(loaded, "part"), nullptr);
    NqOBJ *parent = nullptr;
    NqGetAttrs(loaded, NqPRIMA_Parent, &parent, NqTAG_END);
    // The level must not hang under the scene or under a holder made for loading.
    EXPECT_EQ(parent, nullptr);
    // The caller receives a reference of its own and gives it back with an unref, not a delete.
    NqSendMsgA(loaded, NqRM_UNREF, NULL);
}

} // namespace
