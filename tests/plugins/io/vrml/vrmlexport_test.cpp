// A scene saved as VRML97 and read back by our VRML97 library and by Coin: the world-wide nodes,
// the levels as Transforms with their DEF names, the animations with their routes, and what a
// save leaves out.
#include <math.h>
#include <stdlib.h>

#include "nqobj/nqcurve.h"
#include "nqobj/nqttag.h"
#include "oops/nqmem.h"
#include "support/vrml_coin.h"
#include "vrmltest_support.h"

namespace vrmlexport {

using namespace vrml97;
using vrmltest::VrmlTest;

using ExportTest = VrmlTest;

std::vector<std::string> top_types(const SceneGraph &g)
{
    std::vector<std::string> out;
    for (Node *n = g.getNodes(); n; n = n->next()) out.push_back(n->getTypeName());
    return out;
}

std::vector<float> keys_of(const Node *interpolator)
{
    const MFFloat *k = static_cast<const MFFloat *>(interpolator->getExposedField("key"));
    return k ? k->values() : std::vector<float>();
}

// The world-wide nodes come first, then the timer, then the scene level as one Transform with
// the scene's levels inside; Coin reads the same file.
TEST_F(ExportTest, TheTopLevelHoldsTheWorldNodesThenTheScene)
{
    config().ExportFog = 1;
    NqOBJ *room = level("Room");
    level("Desk", room);
    SceneGraph g;
    ASSERT_TRUE(export_graph(g));
    EXPECT_EQ(top_types(g),
              (std::vector<std::string>{"WorldInfo", "NavigationInfo", "Fog", "TimeSensor", "Transform"}));
    Node *scene_node = g.getNodes();
    while (scene_node->next()) scene_node = scene_node->next();
    EXPECT_STREQ(scene_node->getName(), "Scene");
    ASSERT_EQ(scene_node->getNChildNodes(), 1);
    Node *room_node = scene_node->getChildNode(0);
    EXPECT_STREQ(room_node->getName(), "Room");
    ASSERT_EQ(room_node->getNChildNodes(), 1);
    EXPECT_STREQ(room_node->getChildNode(0)->getName(), "Desk");
    EXPECT_STREQ(g.findNodeByType("TimeSensor")->getName(), "AnimationTimer");

    WorldInfoNode *info = static_cast<WorldInfoNode *>(g.findNodeByType("WorldInfo"));
    EXPECT_STREQ(info->getTitle(), "nqvrml for Nordquil3D");
    NavigationInfoNode *nav = static_cast<NavigationInfoNode *>(g.findNodeByType("NavigationInfo"));
    ASSERT_EQ(nav->getNType(), 1);
    EXPECT_STREQ(nav->getType(0), "WALK");
    ASSERT_EQ(nav->getNAvatarSize(), 3);
    EXPECT_FLOAT_EQ(nav->getAvatarSize(1), 1.6f);

    const nqtest::CoinVrml coin = nqtest::coinReadVrml(path("scene.wrl"));
    ASSERT_TRUE(coin.ok);
    EXPECT_EQ(coin.topLevelNodes, 5);
    EXPECT_EQ(coin.nodeCounts.at("Transform"), 3);
    EXPECT_EQ(coin.nodeCounts.at("Fog"), 1);
}

// The navigation type and the fog type as written for each stored value.
TEST_F(ExportTest, NavigationAndFogTypesAreNamed)
{
    config().ExportFog = 1;
    struct Case {
        NqINT nav;
        const char *navText;
        NqINT fog;
        const char *fogText;
    };
    const Case cases[] = {
        {0, "WALK", 0, "LINEAR"}, {2, "EXAMINE", 1, "EXPONENTIAL"}, {4, "NONE", 2, "LINEAR"}, {9, "ANY", -1, "LINEAR"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.navText);
        config().ExportType = c.nav;
        config().ExportFogType = c.fog;
        SceneGraph g;
        ASSERT_TRUE(export_graph(g));
        EXPECT_STREQ(static_cast<NavigationInfoNode *>(g.findNodeByType("NavigationInfo"))->getType(0), c.navText);
        EXPECT_STREQ(static_cast<FogNode *>(g.findNodeByType("Fog"))->getFogType(), c.fogText);
    }
}

// A Background needs both colour curves of the export options: without them none is written;
// with them the sky of 0 values has two colours and the one angle pi, sampled from the curves.
TEST_F(ExportTest, TheBackgroundComesFromTheColourCurves)
{
    config().ExportBackground = 1;
    SceneGraph none;
    ASSERT_TRUE(export_graph(none));
    EXPECT_EQ(none.findNodeByType("Background"), nullptr);

    const double lo = 0, sky = 3.14, ground = 1.57, one = 1;
    for (NqOBJ **curve : {&config().SkyCurve, &config().GroundCurve}) {
        *curve = (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqCURVA_NCurves, NqIntToWord(3), NqCURVA_MinX, &lo, NqCURVA_MaxX,
                                         curve == &config().SkyCurve ? &sky : &ground, NqCURVA_MinY, &lo, NqCURVA_MaxY,
                                         &one, NqTAG_END);
        ASSERT_NE(*curve, nullptr);
        NqSendMsgA3(*curve, NqRM_REF, NULL, NULL, NULL);
    }
    config().ExportSkyValues = 0;
    config().ExportGround = 1;
    config().ExportGroundValues = 2;
    config().ExportPanoramaTop = NqStrDup("top.png");
    SceneGraph g;
    ASSERT_TRUE(export_graph(g, "back.wrl"));
    BackgroundNode *back = static_cast<BackgroundNode *>(g.findNodeByType("Background"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getNSkyColor(), 2);
    ASSERT_EQ(back->getNSkyAngle(), 1);
    EXPECT_FLOAT_EQ(back->getSkyAngle(0), (float)M_PI);
    EXPECT_EQ(back->getNGroundColor(), 3);
    ASSERT_EQ(back->getNGroundAngle(), 2);
    EXPECT_FLOAT_EQ(back->getGroundAngle(1), (float)(M_PI / 2));
    // A new curve runs from (0, 0) to (MaxX, 1): at pi the sky's colour is white.
    float c[3];
    back->getSkyColor(1, c);
    EXPECT_NEAR(c[0], 1.0f, 1e-3);
    ASSERT_EQ(back->getNTopUrl(), 1);
    EXPECT_STREQ(back->getTopUrl(0), "top.png");
    EXPECT_EQ(back->getNBackUrl(), 0);

    // The save stored the curves' points and let the curve objects go.
    EXPECT_EQ(config().SkyCurve, nullptr);
    EXPECT_EQ(config().GroundCurve, nullptr);
    void *h = NqAppOpenRegistry(app, NqREG_USER, "nqvrml");
    ASSERT_NE(h, nullptr);
    char count[NqREG_VALUE_SIZE] = "", x[NqREG_VALUE_SIZE] = "";
    EXPECT_TRUE(NqAppReadRegistry(app, h, "ExportSkyCurve3Points", count));
    EXPECT_GT(atoi(count), 1);
    EXPECT_TRUE(NqAppReadRegistry(app, h, "GroundCurve1PointX0", x));
    EXPECT_STREQ(x, "0.000000");
    EXPECT_TRUE(NqAppReadRegistry(app, h, "ExportPanoramaTop", x));
    EXPECT_STREQ(x, "top.png");
    NqAppCloseRegistry(app, h);
}

// DEF names: a name not starting with a letter gets "_", blanks, dots and the other reserved
// characters become "_"; a name given already in the file gets "_2", "_3", ...
TEST_F(ExportTest, DefNamesAreMadeValidAndUnique)
{
    level("2nd floor.top");
    level("Room");
    level("Room");
    level("Room");
    level("a\"b#c,d[e]f\\g{h}i'j");
    SceneGraph g;
    ASSERT_TRUE(export_graph(g));
    std::vector<std::string> names;
    Node *scene_node = g.findNodeByName("Scene");
    ASSERT_NE(scene_node, nullptr);
    for (Node *n = scene_node->getChildNodes(); n; n = n->next()) names.push_back(n->getName() ? n->getName() : "");
    EXPECT_EQ(names, (std::vector<std::string>{"_2nd_floor_top", "Room", "Room_2", "Room_3", "a_b_c_d_e_f_g_h_i_j"}));
}

// The DEF names go only when names are exported.
TEST_F(ExportTest, WithoutNamesNoDefIsWritten)
{
    config().ExportNames = 0;
    level("Room");
    SceneGraph g;
    ASSERT_TRUE(export_graph(g));
    EXPECT_EQ(g.findNodeByName("Room"), nullptr);
    EXPECT_EQ(g.findNodeByName("Scene"), nullptr);
}

// A level rotated only over time gets one OrientationInterpolator keyed at the frames'
// fractions, driven by the scene's timer and driving the level's rotation; a length of 0
// seconds keys the same fractions.
TEST_F(ExportTest, ARotationAnimationIsKeyedAndRouted)
{
    NqOBJ *door = level("Door");
    NqSendMsgA3(door, NqTTM_RECORD, NULL, NULL, NqIntToWord(1));
    for (NqFLOAT t : {0.0, 1.0}) {
        NqSendMsgA3(door, NqTTM_TIME, NULL, NULL, &t);
        const NqVECTOR hpb = {t * 0.5, 0, 0};
        NqSetAttrs(door, NqPRIMA_MatrixRotate, &hpb, NqTAG_END);
    }
    NqSendMsgA3(door, NqTTM_RECORD, NULL, NULL, NqIntToWord(0));
    ASSERT_TRUE(NqSendMsgA3(door, NqTTM_ISANIMATED, NULL, NULL, NULL));
    for (double seconds : {2.0, 0.0}) {
        SCOPED_TRACE(seconds);
        NqSetAttrs(scene->animator, NqARA_Frames, NqIntToWord(4), NqARA_Seconds, &seconds, NqTAG_END);
        SceneGraph g;
        ASSERT_TRUE(export_graph(g));
        EXPECT_EQ(g.findNodeByType("PositionInterpolator"), nullptr);
        Node *turn = g.findNodeByName("Rotate_Door");
        ASSERT_NE(turn, nullptr);
        EXPECT_TRUE(turn->isNode("OrientationInterpolator"));
        EXPECT_EQ(keys_of(turn), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
        TimeSensorNode *timer = static_cast<TimeSensorNode *>(g.findNodeByName("AnimationTimer"));
        ASSERT_NE(timer, nullptr);
        EXPECT_DOUBLE_EQ(timer->getCycleInterval(), seconds);
        EXPECT_DOUBLE_EQ(timer->getStopTime(), -1.0);
        Node *door_node = g.findNodeByName("Door");
        ASSERT_EQ(g.getNRoutes(), 2);
        const Route *in = g.getRoute(0), *out = g.getRoute(1);
        EXPECT_EQ(in->getEventOutNode(), timer);
        EXPECT_STREQ(in->getEventOutFieldName(), "fraction_changed");
        EXPECT_EQ(in->getEventInNode(), turn);
        EXPECT_STREQ(in->getEventInFieldName(), "set_fraction");
        EXPECT_EQ(out->getEventOutNode(), turn);
        EXPECT_STREQ(out->getEventOutFieldName(), "value_changed");
        EXPECT_EQ(out->getEventInNode(), door_node);
        EXPECT_STREQ(out->getEventInFieldName(), "rotation");
        EXPECT_EQ(turn->getParentNode(), door_node);
    }
    EXPECT_TRUE(nqtest::coinReadVrml(path("scene.wrl")).ok);
}

// A level hidden in wireframe or rendering is left out with everything under it.
TEST_F(ExportTest, AnInvisibleLevelIsLeftOutWithItsChildren)
{
    for (NqINT flag : {NqPRIMF_WFINVISIBLE, NqPRIMF_RTINVISIBLE}) {
        SCOPED_TRACE(flag);
        for (NqOBJ *o : scene->top()) NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, o);
        level("Shown");
        NqOBJ *hidden = level("Hidden");
        level("Inner", hidden);
        NqSendMsgA3(hidden, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(flag));
        SceneGraph g;
        ASSERT_TRUE(export_graph(g));
        EXPECT_NE(g.findNodeByName("Shown"), nullptr);
        EXPECT_EQ(g.findNodeByName("Hidden"), nullptr);
        EXPECT_EQ(g.findNodeByName("Inner"), nullptr);
    }
    config().ExportVisible = 0;
    SceneGraph all;
    ASSERT_TRUE(export_graph(all));
    EXPECT_NE(all.findNodeByName("Inner"), nullptr);
}

// A file that cannot be written is reported with the plug-in's text, and the filer's save fails.
TEST_F(ExportTest, AnUnwritableFileFailsTheSave)
{
    level("Room");
    std::filesystem::create_directories(path("locked"));
    std::filesystem::permissions(path("locked"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool root_user = geteuid() == 0;
    const std::string target = root_user ? path("missing/dir/x.wrl") : path("locked/x.wrl");
    EXPECT_FALSE(scene->save(target));
    EXPECT_TRUE(reported("Unable to write VRML file!")) << (errors().empty() ? "" : errors().front());
    EXPECT_FALSE(std::filesystem::exists(target));
    std::filesystem::permissions(path("locked"), std::filesystem::perms::owner_all);
}

} // namespace vrmlexport
