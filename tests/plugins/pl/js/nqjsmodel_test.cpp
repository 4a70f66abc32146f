// The nqapp object and the attribute-path functions on named objects: the model root is a cube
// "Box" whose siblings (its node's neighbours in its level's list) are "Ball" and "Crate".
#include <math.h>

#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "plugins/pl/js/js_script.h"

namespace {

using jstest::ScriptTest;

class ModelTest : public ScriptTest {
  protected:
    NqLIST level;
    NqOBJ *box = nullptr, *ball = nullptr, *crate = nullptr;

    void SetUp() override
    {
        ScriptTest::SetUp();
        NqNewList(&level);
        box = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "Box", NqTAG_END);
        ball = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "Ball", NqTAG_END);
        crate = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "Crate", NqTAG_END);
        ASSERT_TRUE(box && ball && crate);
        NqAddTail(&level, (NqNODE *)crate);
        NqAddTail(&level, (NqNODE *)box);
        NqAddTail(&level, (NqNODE *)ball);
        NqSetAttrs(lang, NqPLA_Model, box, NqTAG_END);
    }

    void TearDown() override
    {
        if (lang) NqSetAttrs(lang, NqPLA_Model, NULL, NqTAG_END);
        for (NqOBJ *o : {box, ball, crate}) {
            NqRemove((NqNODE *)o);
            NqObjectDelete(o);
        }
        ScriptTest::TearDown();
    }

    std::string name_of(NqOBJ *o)
    {
        const char *n = nullptr;
        NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
        return n ? n : "";
    }
};

TEST_F(ModelTest, GetAndSetByDottedPath)
{
    ASSERT_EQ(run("print(Get('Name') + ',' + Get('Next.Name') + ',' + Get('Previous.Name'));"), 1) << errored();
    EXPECT_EQ(printed(), "Box,Ball,Crate");
    ASSERT_EQ(run("Set('Next.Name', 'Sphere');"), 1) << errored();
    EXPECT_EQ(name_of(ball), "Sphere");
    EXPECT_EQ(eval("Get('Matrix') instanceof nqMatrix ? Get('Matrix').d3 : -1"), 1);
    EXPECT_EQ(eval("Get('Position') instanceof nqVect ? 1 : 0"), 1);
    EXPECT_EQ(eval("Get('Next')"), (double)(uintptr_t)ball) << "an object as its handle";
    EXPECT_EQ(errored(), "");

    struct Case {
        const char *script;
        const char *message;
    } cases[] = {
        {"Get()", "Wrong parameter count"},
        {"Get('Name', 2)", "Wrong parameter count"},
        {"Set('Name')", "Wrong parameter count"},
        {"Get('Nothing')", "Undefined attribute Nothing"},
        {"Set('Nothing', 1)", "Undefined attribute Nothing"},
        {"Set('Position', 5)", "Undefined type Position"},
        {"Up(1)", "Wrong parameter count"},
        {"Co()", "Wrong parameter count"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), 0);
        EXPECT_NE(errored().find(c.message), std::string::npos);
    }
    EXPECT_EQ(name_of(box), "Box");
}

TEST_F(ModelTest, CurrentPathMovesAndReports)
{
    ASSERT_EQ(run("Co('Next'); PrintCo(1, 2); print(':' + Get('Name'));"), 1) << errored();
    EXPECT_EQ(printed(), "Next:Ball");
    ASSERT_EQ(run("Co('Previous'); PrintCo(); Up(); print(':'); PrintCo();"), 1) << errored();
    EXPECT_EQ(printed(), "Next.Previous:Next");
    EXPECT_EQ(run("Up(); print('after');"), 0) << "Up at the root fails";
    EXPECT_EQ(errored(), "No parent");
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(run("Co('Name')"), 0) << "a non-object cannot be current";
    EXPECT_EQ(errored(), "Cannot make current");
    EXPECT_EQ(run("Next(); print('after');"), 0);
    EXPECT_EQ(run("Prev(); print('after');"), 0);
    EXPECT_EQ(printed(), "") << "a failed move ends the script without a message";
    EXPECT_EQ(errored(), "");

    NqSetAttrs(lang, NqPLA_Current, "", NqTAG_END);
    ASSERT_EQ(run("Attrs('Next');"), 1);
    const std::string attrs = printed();
    EXPECT_NE(attrs.find("float Width"), std::string::npos) << attrs;
    EXPECT_NE(attrs.find("matrix Matrix"), std::string::npos) << attrs;
    ASSERT_EQ(run("Class('Next');"), 1);
    EXPECT_NE(printed().find("Name: nqcube"), std::string::npos);
    EXPECT_EQ(run("Class('Nothing')"), 0);
    EXPECT_EQ(errored(), "no such object");
}

TEST_F(ModelTest, TheAppObjectAnswersCurrentAndPi)
{
    EXPECT_EQ(eval("nqapp.PI"), 3.141592653589793);
    ASSERT_EQ(run("nqapp.PI = 3; nqapp.kept = 5;"), 1);
    EXPECT_EQ(eval("nqapp.PI"), 3.141592653589793) << "assignments are kept, reads computed";
    EXPECT_EQ(eval("nqapp.current instanceof nqGod ? 1 : 0"), 1);
    EXPECT_EQ(eval("nqapp.current === nqapp.current ? 1 : 0"), 0) << "a new wrapper each time";
    EXPECT_EQ(eval("Object.keys(nqapp).length"), 2) << "the assignments were stored";
    EXPECT_TRUE(std::isnan(eval("nqapp.kept"))) << "other reads fail";
    EXPECT_TRUE(std::isnan(eval("nqapp[0]")));
    EXPECT_EQ(errored(), "") << "without a message";
}

// The attribute paths on a scene as nqhost makes it: the model is the layer list, which leads to
// its layers, their primitive layers, the scene root levels and the objects in them.
class SceneModelTest : public ScriptTest {
  protected:
    struct Layer {
        NqOBJ *prims = nullptr, *layer = nullptr, *root = nullptr;
    } layers[2];
    NqOBJ *list = nullptr, *box = nullptr, *group = nullptr, *ball = nullptr;

    void SetUp() override
    {
        ScriptTest::SetUp();
        const char *names[2] = {"Scene", "Other"};
        for (int i = 0; i < 2; i++) {
            Layer &l = layers[i];
            l.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
            l.layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, l.prims, NqTAG_END);
            l.root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, names[i], NqTAG_END);
            ASSERT_TRUE(l.prims && l.layer && l.root);
            ASSERT_TRUE(NqHostSetSceneRoot(l.prims, l.root));
        }
        box = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "Box", NqTAG_END);
        group = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Group", NqTAG_END);
        ball = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "Ball", NqTAG_END);
        NqSendMsgA3(layers[0].root, NqLEVM_ADDTAIL, NULL, NULL, box);
        NqSendMsgA3(layers[0].root, NqLEVM_ADDTAIL, NULL, NULL, group);
        NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, ball);
        list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, layers[0].layer, NqTAG_END);
        ASSERT_NE(list, nullptr);
        NqSendMsgA3(list, NqLAYLM_ADDLAYER, NULL, NULL, layers[1].layer);
        NqSetAttrs(lang, NqPLA_Model, list, NqTAG_END);
    }

    void TearDown() override
    {
        if (lang) NqSetAttrs(lang, NqPLA_Model, NULL, NqTAG_END);
        if (list) NqObjectDelete(list);
        for (Layer &l : layers) {
            if (l.layer) NqObjectDelete(l.layer);
            if (l.prims) NqObjectDelete(l.prims);
        }
        ScriptTest::TearDown();
    }

    std::string name_of(NqOBJ *o)
    {
        const char *n = nullptr;
        NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
        return n ? n : "";
    }
};

TEST_F(SceneModelTest, PathsReachEveryLayerAndObject)
{
    EXPECT_EQ(eval("Get('LayerCount')"), 2);
    ASSERT_EQ(run("print([Get('CurrentLayer.Prims.Root.Name'), Get('Layers.0.Prims.Root.Sub.Name'), "
                  "Get('Layers.1.Prims.Root.Name')].join());"),
              1)
        << errored();
    EXPECT_EQ(printed(), "Scene,Box,Other");
    EXPECT_EQ(eval("Get('CurrentLayer') == Get('Layers.0') ? 1 : 0"), 1) << "the same layer either way";
    EXPECT_EQ(eval("Get('Layers.0.Prims.Root.Sub')"), (double)(uintptr_t)box);
    ASSERT_EQ(run("Set('CurrentLayer.Prims.Root.Sub.Name', 'Crate');"), 1) << errored();
    EXPECT_EQ(name_of(box), "Crate");
    EXPECT_EQ(errored(), "");

    // Paths that lead nowhere fail with the attribute's name and change nothing.
    struct Case {
        const char *script;
        const char *message;
    } cases[] = {
        {"Get('Layers.2.Prims')", "Undefined attribute"},
        {"Get('CurrentLayer.Nothing')", "Undefined attribute"},
        {"Set('Layers.0.Prims.Nothing.Name', 'x')", "Undefined attribute"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), 0);
        EXPECT_NE(errored().find(c.message), std::string::npos);
    }
    EXPECT_EQ(eval("Get('LayerCount')"), 2);
    EXPECT_EQ(name_of(layers[1].root), "Other");
}

TEST_F(SceneModelTest, CurrentPathWalksDownAndUp)
{
    ASSERT_EQ(run("Co('CurrentLayer.Prims.Root'); print(Get('Name') + ':'); Co('Sub'); PrintCo();"), 1) << errored();
    EXPECT_EQ(printed(), "Scene:CurrentLayer.Prims.Root.Sub");
    ASSERT_EQ(run("print(Get('Name')); Up(); Up(); print(':'); PrintCo();"), 1) << errored();
    EXPECT_EQ(printed(), "Box:CurrentLayer.Prims");
    ASSERT_EQ(run("Up(); PrintCo(); print(':' + Get('Prims.Root.Name'));"), 1) << errored();
    EXPECT_EQ(printed(), "CurrentLayer:Scene");
    EXPECT_EQ(run("Up();"), 0) << "a path of one name has no parent";
    EXPECT_EQ(errored(), "No parent");
    NqSetAttrs(lang, NqPLA_Current, "", NqTAG_END);
    ASSERT_EQ(run("print(Get('LayerCount'));"), 1) << errored();
    EXPECT_EQ(printed(), "2") << "back at the layer list";

    ASSERT_EQ(run("Attrs('');"), 1);
    const std::string attrs = printed();
    for (const char *name : {"object CurrentLayer", "LayerCount", "Layers"})
        EXPECT_NE(attrs.find(name), std::string::npos) << name << "\n" << attrs;
    ASSERT_EQ(run("Attrs('CurrentLayer'); Attrs('CurrentLayer.Prims');"), 1);
    const std::string parts = printed();
    EXPECT_NE(parts.find("object Prims"), std::string::npos) << parts;
    EXPECT_NE(parts.find("object Root"), std::string::npos) << parts;
    ASSERT_EQ(run("Class('CurrentLayer.Prims.Root');"), 1);
    EXPECT_NE(printed().find("Name: nqlevel"), std::string::npos);

    // The scene's levels keep their children in their own lists, not in the objects' nodes: an
    // object there has no neighbour, and a move to one fails and keeps the current path.
    ASSERT_EQ(run("Co('CurrentLayer.Prims.Root.Sub');"), 1);
    EXPECT_EQ(run("Next();"), 0);
    EXPECT_EQ(run("Prev();"), 0);
    ASSERT_EQ(run("PrintCo();"), 1);
    EXPECT_EQ(printed(), "CurrentLayer.Prims.Root.Sub");
}

} // namespace
