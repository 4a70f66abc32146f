// The VRML-only objects, instances, lights and cameras written as VRML97's grouping, reference,
// light, viewpoint, sensor and sound nodes (read back by our library and by Coin), and those
// nodes loaded back into the scene.
#include <limits.h>
#include <math.h>

#include <string>
#include <vector>

#include "nqobj/nqcamobj.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqttag.h"
#include "plugins/io/vrml/vrmlnodes.h"
#include "plugins/io/vrml/vrmlprim.h"
#include "support/vrml_coin.h"
#include "vrmltest_support.h"

namespace vrmlnodes {

using namespace vrml97;
using vrmltest::children;
using vrmltest::name_of;
using vrmltest::VrmlTest;
using vrmltest::write_file;

// Each of these readers starts from a value that the tests never expect. If the query leaves the
// variable alone, -99 survives and the comparison fails, where a zero start could pass for a real
// answer.
NqVECTOR vector_of(NqOBJ *o, NqINT tag)
{
    NqVECTOR v = {-99, -99, -99};
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}
double double_of(NqOBJ *o, NqINT tag, double none = -99)
{
    // The query writes through the address of an NqFLOAT, so the value goes through a local of
    // that type and is turned into a double only on return.
    NqFLOAT v = none;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}
NqINT int_of(NqOBJ *o, NqINT tag)
{
    NqINT v = -99;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}
const char *text_of(NqOBJ *o, NqINT tag)
{
    // The start text keeps two outcomes apart: a tag answered with a null pointer, which the
    // import tests expect where a text is missing, and a tag that wrote nothing. Starting from
    // null would let the second pass as the first.
    const char *t = "<not answered>";
    NqGetAttrs(o, tag, &t, NqTAG_END);
    return t;
}
NqCLID class_of(NqOBJ *o)
{
    NqCLID c = 0;
    NqGetAttrs(o, NqRA_ClassID, &c, NqTAG_END);
    return c;
}
double length(const NqVECTOR &v) { return sqrt(v.r * v.r + v.s * v.s + v.t * v.t); }
NqVECTOR minus(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
double angle_between(const NqVECTOR &a, const NqVECTOR &b)
{
    // Rounding can push the cosine of two nearly parallel vectors just past 1 or -1, where acos
    // gives NaN, so it is held to that range first. Neither vector may have zero length, because
    // the division would then give NaN.
    const double c = (a.r * b.r + a.s * b.s + a.t * b.t) / (length(a) * length(b));
    return acos(c > 1 ? 1 : c < -1 ? -1 : c);
}
// A VRML rotation (axis, angle) applied to v, by Rodrigues' formula.
NqVECTOR rotated(const float *rotation, NqVECTOR v)
{
    // The axis need not have unit length, since it is normalised here; a zero axis returns v
    // unchanged. Example: axis 0 1 0 with angle pi/2 on (0, 0, -1) has c = 0, s = 1, d = 0 and a
    // cross product of (-1, 0, 0), so the result is (-1, 0, 0).
    double x = rotation[0], y = rotation[1], z = rotation[2];
    const double len = sqrt(x * x + y * y + z * z);
    if (len == 0) return v;
    x /= len, y /= len, z /= len;
    const double a = rotation[3], c = cos(a), s = sin(a);
    const double d = x * v.r + y * v.s + z * v.t;
    const NqVECTOR k_cross_v = {y * v.t - z * v.s, z * v.r - x * v.t, x * v.s - y * v.r};
    return {v.r * c + k_cross_v.r * s + x * d * (1 - c), v.s * c + k_cross_v.s * s + y * d * (1 - c),
            v.t * c + k_cross_v.t * s + z * d * (1 - c)};
}

// Compares a vector by component, evaluating v once through at_, and the do/while makes it one
// statement. An eps of 0 asks for exact equality. The preprocessor splits arguments at commas
// inside bare braces, so a braced vector passed as v must stand in its own parentheses.
#define EXPECT_NEAR3(v, x, y, z, eps)                                                                                  \
    do {                                                                                                               \
        const NqVECTOR at_ = (v);                                                                                      \
        EXPECT_NEAR(at_.r, (x), (eps));                                                                                \
        EXPECT_NEAR(at_.s, (y), (eps));                                                                                \
        EXPECT_NEAR(at_.t, (z), (eps));                                                                                \
    } while (0)

// Fixture for the tests in both directions. Objects are put into the scene with make() or
// import(), export_graph() writes the scene and gives the node graph to inspect, and the static
// helpers turn parts of that graph or of the object tree into values that can be compared whole.
struct NodesTest : VrmlTest {
    void SetUp() override
    {
        VrmlTest::SetUp();
        // This comes after the base SetUp so that nothing set there replaces it. The import tests
        // compare absolute positions, such as a camera at 0 0 10, and so need the coordinates just
        // as the file gives them.
        config().ImportCenter = 0;
    }
    // Creates an object, names it and only then adds it to the scene, under parent or, with none
    // given, wherever add() puts it by default. A failed creation is recorded as a test failure
    // and gives nullptr, so the test goes on running with a null object.
    NqOBJ *make(NqCLID clid, const char *name, NqOBJ *parent = nullptr)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        EXPECT_NE(o, nullptr);
        if (o) NqSetAttrs(o, NqRA_Name, name, NqTAG_END);
        return o ? scene->add(o, parent) : nullptr;
    }
    void range(NqOBJ *o, double r)
    {
        // Floating-point attributes are handed over by address, unlike the integers and flags,
        // which go by value through NqIntToWord. The local gives the double an NqFLOAT to point
        // at.
        NqFLOAT v = r;
        NqSetAttrs(o, NqLODA_Range, &v, NqTAG_END);
    }
    // The file loaded into the scene: the import's top level, or NULL.
    NqOBJ *import(const std::string &body)
    {
        // The header line is added here, so a body holds nodes only. The result is the first top
        // object named "VRML Import"; a test that imports more than once must clear the scene in
        // between, or it gets the earlier import back.
        write_file(path("in.wrl"), "#VRML V2.0 utf8\n" + body);
        if (!scene->load(path("in.wrl"))) return nullptr;
        for (NqOBJ *o : scene->top())
            if (!strcmp(name_of(o), "VRML Import")) return o;
        return nullptr;
    }
    // The first object the import made of a class, depth first.
    static NqOBJ *find(NqOBJ *level, NqCLID clid)
    {
        // An object is tested before its own children, so a matching level is returned rather than
        // something inside it. The search goes down only into objects that are levels, and gives
        // nullptr when no object matches.
        for (NqOBJ *o : children(level)) {
            if (class_of(o) == clid) return o;
            if (NqObjectIsOfKind(o, NqCLID_LEVEL) > 0)
                if (NqOBJ *in = find(o, clid)) return in;
        }
        return nullptr;
    }
    // The scene emptied, so that what an import made is exported alone.
    void keep_only(NqOBJ *o)
    {
        // With nullptr no object is spared and the scene is emptied. The tests that loop over
        // cases start each round that way, so that nothing of the round before is exported or
        // found again.
        for (NqOBJ *t : scene->top())
            if (t != o) NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, t);
    }
    static std::vector<float> ranges(const Node *lod)
    {
        std::vector<float> out;
        // The cast is unchecked, so the node passed must be a LOD; the callers get theirs by
        // searching for that type. Copying into a vector lets one comparison check the number of
        // ranges, their order and their values.
        const LODNode *l = static_cast<const LODNode *>(lod);
        for (int i = 0; i < l->getNRange(); i++) out.push_back(l->getRange(i));
        return out;
    }
    static std::vector<std::string> child_names(const Node *n)
    {
        // Names come in child order, so a comparison also proves the order of the children. Each
        // child must answer a non-null name, since a std::string is built from it.
        std::vector<std::string> out;
        for (int i = 0; i < n->getNChildNodes(); i++) out.push_back(n->getChildNode(i)->getName());
        return out;
    }
};

// ---- export ----

// The levels in order, a range for each written level after the first: an invisible level goes
// with its range, a first one left out leaves the others their own ranges, and a level without
// a range gives 0. Coin reads every file.
TEST_F(NodesTest, ALodWritesTheRangesOfItsVisibleLevels)
{
    // One row sets up three levels and states what the file must hold: hidden is the index of the
    // level made invisible, third_range tells whether Far gets a range, and levels and ranges are
    // the expected output.
    struct Case {
        const char *name;
        int hidden; // -1 none
        bool third_range;
        std::vector<std::string> levels;
        std::vector<float> ranges;
    };
    // Middle is given 10 and Far 20. Hiding Middle takes the 10 away and leaves {20} for two
    // levels. Hiding Near leaves Middle first, yet it keeps its 10, so two levels come with two
    // ranges. In the last row Far is never given a range and is written as 0.
    const Case cases[] = {
        {"all", -1, true, {"Near", "Middle", "Far"}, {10, 20}},
        {"second hidden", 1, true, {"Near", "Far"}, {20}},
        {"first hidden", 0, true, {"Middle", "Far"}, {10, 20}},
        {"no range", -1, false, {"Near", "Middle", "Far"}, {10, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The scene lives through the whole loop. Without this the LOD of the previous case would
        // still be there, the search by type could find it first, and the count of one LOD below
        // would fail.
        keep_only(nullptr);
        NqOBJ *lod = make(NqCLID_PRIMLOD, "Detail");
        const NqVECTOR centre = {1, 2, 3};
        NqSetAttrs(lod, NqLODA_Center, &centre, NqTAG_END);
        // Creation order is the order of detail in the file. Near gets no range because a VRML LOD
        // holds distances between levels, so three levels need only two.
        NqOBJ *levels[3] = {level("Near", lod), level("Middle", lod), level("Far", lod)};
        cube("Box", levels[0]);
        cube("Box", levels[1]);
        cube("Box", levels[2]);
        range(levels[1], 10);
        if (c.third_range) range(levels[2], 20);
        // The range set above stays on the hidden level, so the expected ranges show that the
        // export drops it together with the level.
        if (c.hidden >= 0) NqSendMsgA3(levels[c.hidden], NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE));
        SceneGraph g;
        ASSERT_TRUE(export_graph(g));
        Node *node = g.findNodeByType("LOD");
        ASSERT_NE(node, nullptr);
        // The object's name goes to the node that holds the LOD and not to the LOD itself. The
        // Inline below does it the other way round.
        EXPECT_STREQ(node->getParentNode()->getName(), "Detail");
        EXPECT_EQ(child_names(node), c.levels);
        EXPECT_EQ(ranges(node), c.ranges);
        const float *at = static_cast<LODNode *>(node)->getCenterField()->getValue();
        EXPECT_EQ(std::vector<float>(at, at + 3), (std::vector<float>{1, 2, 3}));
        // Coin parses the written file on its own, which catches output that only our library
        // would accept. The at() call throws when the type is absent, so a missing LOD fails the
        // test too.
        const nqtest::CoinVrml coin = nqtest::coinReadVrml(path("scene.wrl"));
        ASSERT_TRUE(coin.ok);
        EXPECT_EQ(coin.nodeCounts.at("LOD"), 1);
    }
}

// The groups and the inline write their fields; a switch showing nothing keeps -1 and all its
// children.
TEST_F(NodesTest, GroupsAndTheInlineWriteTheirFields)
{
    NqOBJ *anchor = make(NqCLID_PRIMANCHOR, "Shop");
    NqSetAttrs(anchor, NqANCHORA_Url, "http://example.org/shop.wrl", NqANCHORA_Description, "The shop",
               NqANCHORA_Parameter, "target=main", NqTAG_END);
    cube("Door", anchor);
    // The billboard, like the collision below, gets no children, so the test also shows that an
    // empty group is written.
    NqOBJ *board = make(NqCLID_PRIMBILLBOARD, "Sign");
    const NqVECTOR axis = {0, 1, 0};
    NqSetAttrs(board, NqBILLBOARDA_AxisOfRotation, &axis, NqTAG_END);
    NqOBJ *wall = make(NqCLID_PRIMCOLLISION, "Wall");
    NqSetAttrs(wall, NqCOLLISIONA_Collide, NqIntToWord(0), NqTAG_END);
    // No choice is ever set on this object, so the -1 expected below is what a new switch holds.
    // Both cubes must still be written, although none of them is shown.
    NqOBJ *choice = make(NqCLID_PRIMSWITCH, "Choice");
    cube("One", choice);
    cube("Two", choice);
    NqOBJ *room = make(NqCLID_PRIMINLINE, "Room");
    NqSetAttrs(room, NqINLINEA_Url, "room.wrl", NqTAG_END);

    SceneGraph g;
    ASSERT_TRUE(export_graph(g));
    AnchorNode *a = static_cast<AnchorNode *>(g.findNodeByType("Anchor"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getUrlField()->getSize(), 1);
    EXPECT_STREQ(a->getUrlField()->get1Value(0), "http://example.org/shop.wrl");
    EXPECT_STREQ(a->getParameterField()->get1Value(0), "target=main");
    EXPECT_STREQ(a->getDescription(), "The shop");
    // A cube is written inside a node named after it with _Transformation added, and that outer
    // node is the anchor's child.
    EXPECT_EQ(child_names(a), (std::vector<std::string>{"Door_Transformation"}));
    BillboardNode *b = static_cast<BillboardNode *>(g.findNodeByType("Billboard"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getAxisOfRotationField()->getValue()[1], 1.0f);
    CollisionNode *w = static_cast<CollisionNode *>(g.findNodeByType("Collision"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->getCollide());
    SwitchNode *s = static_cast<SwitchNode *>(g.findNodeByType("Switch"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getWhichChoice(), -1);
    EXPECT_EQ(child_names(s), (std::vector<std::string>{"One_Transformation", "Two_Transformation"}));
    InlineNode *in = static_cast<InlineNode *>(g.findNodeByType("Inline"));
    ASSERT_NE(in, nullptr);
    EXPECT_STREQ(in->getUrlField()->get1Value(0), "room.wrl");
    // The Inline bears the plain object name, and the node around it has the name with
    // _Transformation added.
    EXPECT_STREQ(in->getName(), "Room");
    EXPECT_STREQ(in->getParentNode()->getName(), "Room_Transformation");

    const nqtest::CoinVrml coin = nqtest::coinReadVrml(path("scene.wrl"));
    ASSERT_TRUE(coin.ok);
    // Here count() only tells whether the type occurs in the file, giving 0 or 1; it does not give
    // the number of such nodes.
    for (const char *type : {"Anchor", "Billboard", "Collision", "Switch", "Inline"})
        EXPECT_EQ(coin.nodeCounts.count(type), 1u) << type;
}

// An instance repeats the node of a source written before it; one of a later source, or any
// with names off, is not written.
TEST_F(NodesTest, AnInstanceIsAUseOfAnEarlierSource)
{
    NqOBJ *early = cube("Early");
    // The source is passed at creation and need not be in the scene at that moment, which is what
    // lets the test put an instance ahead of its source.
    auto instance = [&](NqOBJ *source, const char *name) {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqINSTANCEA_SourceObject, source, NqTAG_END);
        EXPECT_NE(o, nullptr);
        NqSetAttrs(o, NqRA_Name, name, NqTAG_END);
        return scene->add(o);
    };
    instance(early, "CopyOfEarly");
    // This cube is created here but added only after its instance. Scene order therefore puts the
    // instance first, and a USE cannot name a node that the file has not yet defined.
    NqOBJ *late = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "Late", NqTAG_END);
    instance(late, "CopyOfLate");
    scene->add(late);

    SceneGraph g;
    ASSERT_TRUE(export_graph(g));
    Node *copy = g.findNodeByName("CopyOfEarly");
    ASSERT_NE(copy, nullptr);
    // The instance gets a node of its own name whose single child is the USE. That USE refers to
    // the source's outer node, so the source's placement is repeated along with its shape.
    ASSERT_EQ(copy->getNChildNodes(), 1);
    Node *use = copy->getChildNode(0);
    ASSERT_TRUE(use->isInstanceNode());
    Node *source = g.findNodeByName("Early_Transformation");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(use->getReferenceNode(), source);
    // The instance's enclosing node must be gone too, not just the USE inside it, while the source
    // itself is still written.
    EXPECT_EQ(g.findNodeByName("CopyOfLate"), nullptr);
    EXPECT_NE(g.findNodeByName("Late"), nullptr);
    EXPECT_TRUE(nqtest::coinReadVrml(path("scene.wrl")).ok);

    // A USE needs a DEF name to refer to. With names off there is none, so the second export is
    // walked node by node to show that no instance is left.
    config().ExportNames = 0;
    SceneGraph unnamed;
    ASSERT_TRUE(export_graph(unnamed, "unnamed.wrl"));
    for (Node *n = unnamed.getNodes(); n; n = n->nextTraversal()) EXPECT_FALSE(n->isInstanceNode());
}

// The spot light's direction runs from its centre to its aiming point (-x when they meet), its
// beam is the inner and its cut-off the outer angle; a point light writes its location only.
TEST_F(NodesTest, LightsWriteTheirPlaceDirectionAndCone)
{
    // The aim lies 4 units along +x from the centre: (5, 2, 3) - (1, 2, 3) = (4, 0, 0). The
    // expected direction (1, 0, 0) therefore also proves that it is written at unit length.
    const NqVECTOR centre = {1, 2, 3}, aim = {5, 2, 3};
    NqFLOAT inner = 0.5, outer = 1.0, intensity = 0.25;
    NqOBJ *spot = (NqOBJ *)NqObjectCreate(NqCLID_SPOTLIGHT, NqLSSA_Center, &centre, NqLSSA_Ray, &aim, NqLSSA_Angle1,
                                          &inner, NqLSSA_Angle2, &outer, NqLSA_Intensity, &intensity, NqTAG_END);
    ASSERT_NE(spot, nullptr);
    NqSetAttrs(spot, NqRA_Name, "Spot", NqTAG_END);
    scene->add(spot);
    // The centre serves as the aiming point as well, so the difference is zero and cannot be
    // normalised. This light exercises the fixed direction used instead, which is why it is
    // compared exactly below.
    NqOBJ *blind = (NqOBJ *)NqObjectCreate(NqCLID_SPOTLIGHT, NqLSSA_Center, &centre, NqLSSA_Ray, &centre, NqTAG_END);
    NqSetAttrs(blind, NqRA_Name, "Blind", NqTAG_END);
    scene->add(blind);
    NqOBJ *bulb = (NqOBJ *)NqObjectCreate(NqCLID_LIGHTPOINT, NqLSPA_Center, &centre, NqTAG_END);
    NqSetAttrs(bulb, NqRA_Name, "Bulb", NqTAG_END);
    scene->add(bulb);

    SceneGraph g;
    ASSERT_TRUE(export_graph(g));
    Node *spot_t = g.findNodeByName("Spot");
    ASSERT_NE(spot_t, nullptr);
    // The object's name is on the enclosing node, so the light is looked up by type among that
    // node's children.
    SpotLightNode *s = static_cast<SpotLightNode *>(spot_t->getChildNode("SpotLight"));
    ASSERT_NE(s, nullptr);
    const float *d = s->getDirectionField()->getValue();
    EXPECT_NEAR(d[0], 1, 1e-6);
    EXPECT_NEAR(d[1], 0, 1e-6);
    EXPECT_NEAR(d[2], 0, 1e-6);
    EXPECT_FLOAT_EQ(s->getBeamWidth(), 0.5f);
    EXPECT_FLOAT_EQ(s->getCutOffAngle(), 1.0f);
    EXPECT_FLOAT_EQ(s->getIntensity(), 0.25f);
    SpotLightNode *b = static_cast<SpotLightNode *>(g.findNodeByName("Blind")->getChildNode("SpotLight"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::vector<float>(b->getDirectionField()->getValue(), b->getDirectionField()->getValue() + 3),
              (std::vector<float>{-1, 0, 0}));
    EXPECT_NE(g.findNodeByName("Bulb")->getChildNode("PointLight"), nullptr);
    EXPECT_TRUE(nqtest::coinReadVrml(path("scene.wrl")).ok);
}

// A camera's Viewpoint looks where the camera looks: the orientation takes -z to the view
// direction and y towards the up point; the field of view is twice the angle between them.
TEST_F(NodesTest, ACameraLooksWhereItLooks)
{
    // The position, direction and up entries are points in space, as the camera stores them. The
    // ahead and upward entries are the unit vectors expected after the exported orientation is
    // applied; a zero upward means that the up direction is not checked.
    struct Case {
        NqVECTOR position, direction, up, ahead, upward;
        double fov;
    };
    // In the first row the view runs along (0, 0, -1) and the up point lies along (0, 1, -1), 45
    // degrees off, so the field of view is 90 degrees. The second row has (3, 0, 0) against (1, 0,
    // 1), again 45 degrees. In the third the up point is the eye itself, which leaves no angle to
    // measure, and pi/4, VRML's default, is expected.
    const Case cases[] = {
        {{0, 0, 10}, {0, 0, 9}, {0, 1, 9}, {0, 0, -1}, {0, 1, 0}, M_PI / 2},
        {{0, 0, 0}, {3, 0, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, M_PI / 2},
        {{1, 1, 1}, {1, -4, 1}, {1, 1, 1}, {0, -1, 0}, {0, 0, 0}, M_PI / 4},
    };
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(k);
        keep_only(nullptr);
        // The counter moves on here, after the trace has taken its value. Each camera gets a name
        // of its own, so the description checked below cannot come from an earlier round.
        const std::string name = "Eye" + std::to_string(k++);
        NqOBJ *cam = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqCAMA_Position, &c.position, NqCAMA_Direction,
                                             &c.direction, NqCAMA_Up, &c.up, NqTAG_END);
        ASSERT_NE(cam, nullptr);
        NqSetAttrs(cam, NqRA_Name, name.c_str(), NqTAG_END);
        scene->add(cam);
        SceneGraph g;
        ASSERT_TRUE(export_graph(g));
        ViewpointNode *v = static_cast<ViewpointNode *>(g.findNodeByType("Viewpoint"));
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(v->getFieldOfView(), c.fov, 1e-5);
        EXPECT_STREQ(v->getDescription(), name.c_str());
        EXPECT_FALSE(v->getJump());
        const float *o = v->getOrientationField()->getValue();
        // An unrotated VRML viewpoint looks down -z with +y up. Turning those two vectors by the
        // written rotation checks its effect, so any axis and angle that give the same view will
        // pass.
        EXPECT_NEAR3(rotated(o, {0, 0, -1}), c.ahead.r, c.ahead.s, c.ahead.t, 1e-5);
        if (length(c.upward) > 0) {
            EXPECT_NEAR3(rotated(o, {0, 1, 0}), c.upward.r, c.upward.s, c.upward.t, 1e-5);
        }
    }
}

// A sound is written as DEF Bell Sound in Bell_Transformation with Bell_AudioClip as its
// source, whole seconds written as times; without names none of the three is named.
TEST_F(NodesTest, ASoundIsNamedWithItsTransformAndClip)
{
    NqOBJ *bell = make(NqCLID_PRIMSOUND, "Bell");
    NqFLOAT pitch = 2, intensity = 0.5;
    // Start and stop times go in as whole numbers, while pitch and intensity go by address. The
    // times come back from the clip as the doubles 3.0 and 7.0.
    NqSetAttrs(bell, NqSOUNDA_Url, "bell.wav", NqSOUNDA_Description, "Ring", NqSOUNDA_Loop, NqIntToWord(1),
               NqSOUNDA_StartTime, NqIntToWord(3), NqSOUNDA_StopTime, NqIntToWord(7), NqSOUNDA_Pitch, &pitch,
               NqSOUNDA_Intensity, &intensity, NqTAG_END);
    SceneGraph g;
    ASSERT_TRUE(export_graph(g));
    Node *t = g.findNodeByName("Bell_Transformation");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isNode("Transform"));
    Node *sound = g.findNodeByName("Bell");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isNode("Sound"));
    EXPECT_EQ(sound->getParentNode(), t);
    EXPECT_FLOAT_EQ(static_cast<SoundNode *>(sound)->getIntensity(), 0.5f);
    // The clip's name is made from the sound's, and the clip must hang under the Sound node. The
    // sensor test relies on the same name to find the target of its routes.
    AudioClipNode *clip = static_cast<AudioClipNode *>(g.findNodeByName("Bell_AudioClip"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getParentNode(), sound);
    EXPECT_EQ(clip->getStartTime(), 3.0);
    EXPECT_EQ(clip->getStopTime(), 7.0);
    EXPECT_FLOAT_EQ(clip->getPitch(), 2.0f);
    EXPECT_TRUE(clip->getLoop());
    EXPECT_STREQ(clip->getUrlField()->get1Value(0), "bell.wav");
    EXPECT_STREQ(clip->getDescription(), "Ring");
    const nqtest::CoinVrml coin = nqtest::coinReadVrml(path("scene.wrl"));
    ASSERT_TRUE(coin.ok);
    EXPECT_EQ(coin.nodeCounts.at("AudioClip"), 1);

    config().ExportNames = 0;
    SceneGraph unnamed;
    ASSERT_TRUE(export_graph(unnamed, "unnamed.wrl"));
    for (const char *type : {"Sound", "AudioClip"}) {
        // An unnamed node may answer either a null pointer or an empty text, and both are
        // accepted.
        const char *name = unnamed.findNodeByType(type)->getName();
        EXPECT_TRUE(!name || !*name) << type << " " << name;
    }
    EXPECT_EQ(unnamed.findNodeByName("Bell_Transformation"), nullptr);
}

// A touch sensor on an animated object starts the object's own timer; a proximity sensor on a
// sound starts and stops its clip; a sensor with no target, or one on an object neither
// animated nor a sound, is routed nowhere.
TEST_F(NodesTest, SensorsAreRoutedToTheirTargets)
{
    NqOBJ *door = level("Door");
    // The door is animated by recording: with recording on, the time is moved first and the
    // rotation set after it. The first angle is 0 at time 0 and 0.5 at time 1, so the door changes
    // over time and the export has a reason to write a timer.
    NqSendMsgA3(door, NqTTM_RECORD, NULL, NULL, NqIntToWord(1));
    for (NqFLOAT t : {0.0, 1.0}) {
        NqSendMsgA3(door, NqTTM_TIME, NULL, NULL, &t);
        const NqVECTOR hpb = {t * 0.5, 0, 0};
        NqSetAttrs(door, NqPRIMA_MatrixRotate, &hpb, NqTAG_END);
    }
    NqSendMsgA3(door, NqTTM_RECORD, NULL, NULL, NqIntToWord(0));
    NqOBJ *handle = make(NqCLID_PRIMSENSORTOUCH, "Handle", door);
    // Targets are given by name, not by pointer. Here the target is also the sensor's parent, and
    // the porch below names a sound elsewhere in the scene.
    NqSetAttrs(handle, NqSENSORA_Target, "Door", NqTAG_END);
    make(NqCLID_PRIMSOUND, "Bell");
    NqOBJ *porch = make(NqCLID_PRIMSENSORPROXIMITY, "Porch");
    NqSetAttrs(porch, NqSENSORA_Target, "Bell", NqTAG_END);
    // This sensor has no target, and Looker below aims at a plain cube. Both are visibility
    // sensors, the only two in the scene, so a single check on that type covers both cases.
    make(NqCLID_PRIMSENSORVISIBILITY, "Nowhere");
    cube("Still");
    NqOBJ *looker = make(NqCLID_PRIMSENSORVISIBILITY, "Looker");
    NqSetAttrs(looker, NqSENSORA_Target, "Still", NqTAG_END);

    SceneGraph g;
    ASSERT_TRUE(export_graph(g));
    Node *timer = g.findNodeByName("Door_Timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isNode("TimeSensor"));
    // VRML ignores a stopTime that is not later than startTime. With -1 here, a touch that sets
    // startTime to the current time starts the timer and nothing stops it at once.
    EXPECT_EQ(static_cast<TimeSensorNode *>(timer)->getStopTime(), -1.0);
    Node *touch = g.findNodeByType("TouchSensor");
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->getParentNode(), g.findNodeByName("Door")); // beside what it senses
    Node *proximity = g.findNodeByType("ProximitySensor");
    Node *clip = g.findNodeByName("Bell_AudioClip");
    ASSERT_NE(proximity, nullptr);
    ASSERT_NE(clip, nullptr);
    struct Want {
        Node *from;
        const char *out;
        Node *to;
        const char *in;
    };
    // Touching sets only the timer's start. The proximity sensor needs two routes, since entering
    // starts the clip and leaving stops it.
    const Want wanted[] = {{touch, "touchTime", timer, "startTime"},
                           {proximity, "enterTime", clip, "startTime"},
                           {proximity, "exitTime", clip, "stopTime"}};
    // Routes are matched by node identity and by both field names. Routes other than the wanted
    // three are let through, unless they leave a VisibilitySensor.
    int found = 0;
    for (int i = 0; i < g.getNRoutes(); i++) {
        const Route *r = g.getRoute(i);
        for (const Want &w : wanted)
            if (r->getEventOutNode() == w.from && !strcmp(r->getEventOutFieldName(), w.out) &&
                r->getEventInNode() == w.to && !strcmp(r->getEventInFieldName(), w.in))
                found++;
        EXPECT_FALSE(r->getEventOutNode()->isNode("VisibilitySensor")) << "a sensor without a proper target";
    }
    EXPECT_EQ(found, 3);
    EXPECT_TRUE(nqtest::coinReadVrml(path("scene.wrl")).ok);
}

// ---- import ----

// The ranges go to the levels after the first, in order, a mapping after a level passed over;
// written back, the LOD has the ranges it was read with.
TEST_F(NodesTest, LodRangesGoToTheLevelsAndComeBack)
{
    for (int with_mappings : {0, 1}) {
        SCOPED_TRACE(with_mappings);
        // The second round imports materials as well, which puts mapping objects among the LOD's
        // children. The ranges must land on the same levels in both rounds.
        config().ImportMaterial = with_mappings;
        // import() returns the first import it finds, so the one from the previous round has to go
        // first.
        keep_only(nullptr);
        const char *look = with_mappings ? "appearance Appearance { material Material {} } " : "";
        NqOBJ *top = import(std::string("LOD { center 1 0 0 range [ 10 20 ] level [\n") + " Shape { " + look +
                            "geometry Box {} }\n Shape { " + look + "geometry Sphere {} }\n Shape { " + look +
                            "geometry Cone {} } ] }\n");
        ASSERT_NE(top, nullptr);
        NqOBJ *lod = find(top, NqCLID_PRIMLOD);
        ASSERT_NE(lod, nullptr);
        EXPECT_STREQ(name_of(lod), "LOD");
        EXPECT_NEAR3(vector_of(lod, NqLODA_Center), 1, 0, 0, 0);
        std::vector<NqOBJ *> levels;
        bool mapping_seen = false;
        // Mappings are set aside so that the indices below count levels only. That one was seen at
        // all is checked too, because otherwise the second round would prove no more than the
        // first.
        for (NqOBJ *o : children(lod))
            if (NqObjectIsOfKind(o, NqCLID_MAPPING) > 0)
                mapping_seen = true;
            else
                levels.push_back(o);
        EXPECT_EQ(mapping_seen, with_mappings == 1);
        ASSERT_EQ(levels.size(), 3u);
        EXPECT_EQ(double_of(levels[0], NqLODA_Range), 0); // none: a typed tag answers 0
        EXPECT_EQ(double_of(levels[1], NqLODA_Range), 10);
        EXPECT_EQ(double_of(levels[2], NqLODA_Range), 20);

        keep_only(top);
        SceneGraph g;
        ASSERT_TRUE(export_graph(g, "back.wrl"));
        Node *node = g.findNodeByType("LOD");
        ASSERT_NE(node, nullptr);
        // There are still three children after the round trip, so a mapping lying between the
        // levels is not written as a level of its own.
        EXPECT_EQ(node->getNChildNodes(), 3);
        EXPECT_EQ(ranges(node), (std::vector<float>{10, 20}));
    }
}

// A LOD with more ranges than levels sets only the levels it has; the other groups keep their
// fields; empty texts give none; a Switch showing nothing brings all its choices.
TEST_F(NodesTest, GroupsAndTheInlineAreImportedWithTheirFields)
{
    NqOBJ *top = import("Anchor { url [ \"\" ] description \"\" children [ Group {} ] }\n"
                        "Anchor { url [ \"a.wrl\" \"b.wrl\" ] parameter [ \"p=1\" ] description \"Go\" }\n"
                        "Billboard { axisOfRotation 0 1 0 }\n"
                        "Collision { collide FALSE }\n"
                        "Switch { whichChoice -1 choice [ Group {} Group {} ] }\n"
                        "Inline { url [ ] }\n"
                        "Inline { url [ \"room.wrl\" ] }\n"
                        "LOD { range [ 1 2 3 ] level [ Group {} Group {} ] }\n");
    ASSERT_NE(top, nullptr);
    const std::vector<NqOBJ *> o = children(top);
    ASSERT_EQ(o.size(), 8u);
    const NqCLID want[] = {NqCLID_PRIMANCHOR, NqCLID_PRIMANCHOR, NqCLID_PRIMBILLBOARD, NqCLID_PRIMCOLLISION,
                           NqCLID_PRIMSWITCH, NqCLID_PRIMINLINE, NqCLID_PRIMINLINE,    NqCLID_PRIMLOD};
    // Children come in file order, so the index of an object is the position of its node in the
    // text above.
    for (size_t i = 0; i < 8; i++) EXPECT_EQ(class_of(o[i]), want[i]) << i;
    EXPECT_EQ(text_of(o[0], NqANCHORA_Url), nullptr);
    EXPECT_EQ(text_of(o[0], NqANCHORA_Description), nullptr);
    EXPECT_EQ(children(o[0]).size(), 1u);
    // The file lists two addresses for this anchor, and the object keeps the first.
    EXPECT_STREQ(text_of(o[1], NqANCHORA_Url), "a.wrl");
    EXPECT_STREQ(text_of(o[1], NqANCHORA_Parameter), "p=1");
    EXPECT_STREQ(text_of(o[1], NqANCHORA_Description), "Go");
    // A node without a DEF name is named after its type.
    EXPECT_STREQ(name_of(o[1]), "Anchor");
    EXPECT_NEAR3(vector_of(o[2], NqBILLBOARDA_AxisOfRotation), 0, 1, 0, 0);
    EXPECT_EQ(int_of(o[3], NqCOLLISIONA_Collide), 0);
    EXPECT_EQ(int_of(o[4], NqSWITCHA_WhichChoice), -1);
    EXPECT_EQ(children(o[4]).size(), 2u);
    // An empty list leaves the attribute null, and text_of would show its own marker if the tag
    // had not been answered.
    EXPECT_EQ(text_of(o[5], NqINLINEA_Url), nullptr);
    EXPECT_STREQ(text_of(o[6], NqINLINEA_Url), "room.wrl");
    EXPECT_STREQ(name_of(o[6]), "Inline");
    const std::vector<NqOBJ *> levels = children(o[7]);
    ASSERT_EQ(levels.size(), 2u);
    // The first range belongs to the second level, so that level gets 1. The 2 and 3 have no level
    // left to go to and are dropped.
    EXPECT_EQ(double_of(levels[1], NqLODA_Range), 1);
}

// A default Viewpoint gives the eye, the target one unit ahead and the up and side points at
// tan(fov / 2) from it; written again, its orientation looks down -z as before.
TEST_F(NodesTest, AViewpointBecomesACameraAndComesBack)
{
    NqOBJ *top = import("Viewpoint { position 0 0 10 orientation 0 0 1 0 fieldOfView 0.785398 }\n"
                        "Viewpoint { position 0 0 0 orientation 0 1 0 1.5707963 }\n");
    ASSERT_NE(top, nullptr);
    const std::vector<NqOBJ *> cams = children(top);
    ASSERT_EQ(cams.size(), 2u);
    NqOBJ *cam = cams[0];
    EXPECT_EQ(class_of(cam), NqCLID_CAMERA);
    EXPECT_STREQ(name_of(cam), "Viewpoint");
    EXPECT_NEAR3(vector_of(cam, NqCAMA_Position), 0, 0, 10, 1e-9);
    // The eye is at z = 10 and looks down -z, so the target one unit ahead is at z = 9. The up and
    // side points lie in that same plane, tan(0.785398 / 2) = 0.4142 away from the target.
    EXPECT_NEAR3(vector_of(cam, NqCAMA_Direction), 0, 0, 9, 1e-6);
    EXPECT_NEAR3(vector_of(cam, NqCAMA_Up), 0, 0.4142, 9, 1e-4);
    EXPECT_NEAR3(vector_of(cam, NqCAMA_Side), 0.4142, 0, 9, 1e-4);
    // Turned a quarter about y, VRML's way: the view runs down -x.
    EXPECT_NEAR3(minus(vector_of(cams[1], NqCAMA_Direction), vector_of(cams[1], NqCAMA_Position)), -1, 0, 0, 1e-6);

    keep_only(top);
    SceneGraph g;
    ASSERT_TRUE(export_graph(g, "back.wrl"));
    std::vector<ViewpointNode *> views;
    // The viewpoints are gathered in traversal order, which must match the order of the cameras,
    // since the checks below go by index.
    for (Node *n = g.findNodeByType("Viewpoint"); n; n = n->nextTraversalByType("Viewpoint"))
        views.push_back(static_cast<ViewpointNode *>(n));
    ASSERT_EQ(views.size(), 2u);
    EXPECT_NEAR3(rotated(views[0]->getOrientationField()->getValue(), {0, 0, -1}), 0, 0, -1, 1e-5);
    EXPECT_NEAR3(rotated(views[0]->getOrientationField()->getValue(), {0, 1, 0}), 0, 1, 0, 1e-5);
    // The angle survives because the export measures it back from the up point: atan(0.4142 / 1)
    // is 0.3927, and twice that is 0.7854.
    EXPECT_NEAR(views[0]->getFieldOfView(), 0.785398, 1e-5);
    EXPECT_NEAR3(rotated(views[1]->getOrientationField()->getValue(), {0, 0, -1}), -1, 0, 0, 1e-5);
}

// A SpotLight's beam becomes the inner angle and first cone point, its cut-off the outer angle
// and second cone point; written back, both angles are as they were read. The other lights
// keep their places and directions.
TEST_F(NodesTest, LightsAreImportedAndTheSpotConeRoundTrips)
{
    NqOBJ *top = import("SpotLight { location 1 2 3 direction 0 0 -2 radius 100 beamWidth 0.5 cutOffAngle 1.0 "
                        "intensity 0.5 color 0 1 0 }\n"
                        "PointLight { location 4 5 6 radius 7 }\n"
                        "DirectionalLight { direction 0 -3 0 }\n");
    ASSERT_NE(top, nullptr);
    const std::vector<NqOBJ *> lights = children(top);
    ASSERT_EQ(lights.size(), 3u);
    NqOBJ *spot = lights[0];
    ASSERT_EQ(class_of(spot), NqCLID_SPOTLIGHT);
    EXPECT_STREQ(name_of(spot), "SpotLight");
    const NqVECTOR centre = vector_of(spot, NqLSSA_Center);
    EXPECT_NEAR3(centre, 1, 2, 3, 1e-9);
    // The aiming point lies at the light's radius along the normalised direction: z = 3 - 100 =
    // -97. The length 2 of the direction in the file plays no part.
    EXPECT_NEAR3(vector_of(spot, NqLSSA_Ray), 1, 2, -97, 1e-6);
    EXPECT_NEAR(double_of(spot, NqLSSA_Angle1), 0.5, 1e-7);
    EXPECT_NEAR(double_of(spot, NqLSSA_Angle2), 1.0, 1e-7);
    const NqVECTOR axis = {0, 0, -1};
    // The stored angles span the whole cone, so a cone point lies half of its angle off the axis:
    // 0.25 for the beam of 0.5 and 0.5 for the cut-off of 1.0.
    EXPECT_NEAR(angle_between(minus(vector_of(spot, NqLSSA_A1), centre), axis), 0.25, 1e-6);
    EXPECT_NEAR(angle_between(minus(vector_of(spot, NqLSSA_A2), centre), axis), 0.5, 1e-6);
    EXPECT_NEAR(double_of(spot, NqLSA_Intensity), 0.5, 1e-7);
    EXPECT_NEAR3(vector_of(spot, NqPRIMA_Color), 0, 1, 0, 1e-7);
    ASSERT_EQ(class_of(lights[1]), NqCLID_LIGHTPOINT);
    EXPECT_NEAR3(vector_of(lights[1], NqLSPA_Center), 4, 5, 6, 1e-6);
    ASSERT_EQ(class_of(lights[2]), NqCLID_DISTANTLIGHT);
    // Unlike the spot light, the distant light keeps the length of the direction it was read with.
    // The export below brings it to unit length, so -3 comes back as -1.
    EXPECT_NEAR3(minus(vector_of(lights[2], NqLSDA_Ray), vector_of(lights[2], NqLSDA_Center)), 0, -3, 0, 1e-6);

    keep_only(top);
    SceneGraph g;
    ASSERT_TRUE(export_graph(g, "back.wrl"));
    SpotLightNode *s = static_cast<SpotLightNode *>(g.findNodeByType("SpotLight"));
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->getBeamWidth(), 0.5, 1e-6);
    EXPECT_NEAR(s->getCutOffAngle(), 1.0, 1e-6);
    const float *d = s->getDirectionField()->getValue();
    EXPECT_NEAR3((NqVECTOR{d[0], d[1], d[2]}), 0, 0, -1, 1e-6);
    DirectionalLightNode *l = static_cast<DirectionalLightNode *>(g.findNodeByType("DirectionalLight"));
    ASSERT_NE(l, nullptr);
    EXPECT_NEAR(l->getDirectionField()->getValue()[1], -1, 1e-6);
}

// Sensors and sounds keep their fields; clip times are truncated to whole seconds and held to
// the range of an int; a source that is no AudioClip leaves the clip's fields at their defaults.
TEST_F(NodesTest, SensorsAndSoundsAreImportedWithTheirFields)
{
    NqOBJ *top = import("ProximitySensor { center 1 0 0 size 2 2 2 enabled FALSE }\n"
                        "TouchSensor { enabled FALSE }\n"
                        "VisibilitySensor { center 0 1 0 size 3 3 3 }\n"
                        "Sound { location 1 2 3 maxBack 20 spatialize FALSE source AudioClip { url [ \"bell.wav\" ] "
                        "description \"Bell\" loop TRUE pitch 2 startTime 2.9 stopTime 1e300 } }\n"
                        "Sound { source AudioClip { startTime -1e300 stopTime -2.5 } }\n"
                        "Sound { source MovieTexture { url [ \"film.mpg\" ] loop TRUE } }\n");
    ASSERT_NE(top, nullptr);
    const std::vector<NqOBJ *> o = children(top);
    ASSERT_EQ(o.size(), 6u);
    ASSERT_EQ(class_of(o[0]), NqCLID_PRIMSENSORPROXIMITY);
    // The two-word sensor types are named with a space, so these names differ from the VRML type
    // names.
    EXPECT_STREQ(name_of(o[0]), "Proximity Sensor");
    EXPECT_EQ(int_of(o[0], NqPROXSENSA_Enabled), 0);
    EXPECT_NEAR3(vector_of(o[0], NqPROXSENSA_Center), 1, 0, 0, 0);
    EXPECT_NEAR3(vector_of(o[0], NqPROXSENSA_Size), 2, 2, 2, 0);
    ASSERT_EQ(class_of(o[1]), NqCLID_PRIMSENSORTOUCH);
    EXPECT_EQ(int_of(o[1], NqTOUCHSENSA_Enabled), 0);
    ASSERT_EQ(class_of(o[2]), NqCLID_PRIMSENSORVISIBILITY);
    EXPECT_STREQ(name_of(o[2]), "Visibility Sensor");
    // The file leaves this field out, so the 1 comes from VRML's default of TRUE.
    EXPECT_EQ(int_of(o[2], NqVISSENSA_Enabled), 1);
    EXPECT_NEAR3(vector_of(o[2], NqVISSENSA_Size), 3, 3, 3, 0);
    EXPECT_EQ(text_of(o[2], NqSENSORA_Target), nullptr);

    ASSERT_EQ(class_of(o[3]), NqCLID_PRIMSOUND);
    EXPECT_STREQ(name_of(o[3]), "Sound");
    EXPECT_STREQ(text_of(o[3], NqSOUNDA_Url), "bell.wav");
    EXPECT_STREQ(text_of(o[3], NqSOUNDA_Description), "Bell");
    EXPECT_EQ(int_of(o[3], NqSOUNDA_Loop), 1);
    EXPECT_EQ(double_of(o[3], NqSOUNDA_Pitch), 2.0);
    // The clip's 2.9 loses its fraction and is not rounded up to 3. The 1e300 of the stop time
    // does not fit an int and ends at the largest one.
    EXPECT_EQ(int_of(o[3], NqSOUNDA_StartTime), 2);
    EXPECT_EQ(int_of(o[3], NqSOUNDA_StopTime), INT_MAX);
    EXPECT_NEAR3(vector_of(o[3], NqSOUNDA_Location), 1, 2, 3, 0);
    EXPECT_EQ(double_of(o[3], NqSOUNDA_MaxBack), 20.0);
    EXPECT_EQ(int_of(o[3], NqSOUNDA_Spatialize), 0);
    EXPECT_EQ(int_of(o[4], NqSOUNDA_StartTime), INT_MIN);
    // Truncation goes towards zero, so -2.5 becomes -2 and not -3.
    EXPECT_EQ(int_of(o[4], NqSOUNDA_StopTime), -2);
    EXPECT_EQ(text_of(o[5], NqSOUNDA_Url), nullptr);
    EXPECT_EQ(text_of(o[5], NqSOUNDA_Description), nullptr);
    // The MovieTexture in the file has loop TRUE and a url of its own. The 0 here and the null url
    // above show that neither is taken over from a source of another type.
    EXPECT_EQ(int_of(o[5], NqSOUNDA_Loop), 0);
    EXPECT_EQ(double_of(o[5], NqSOUNDA_Pitch), 1.0);
    EXPECT_EQ(int_of(o[5], NqSOUNDA_StartTime), 0);
}

// Times of a file held to the range of an int before they become one.
TEST(WholeSecondsTest, TimesAreTruncatedAndHeldToTheIntRange)
{
    // Converting a double that is out of range to int is undefined in C++, so the limits must be
    // applied before the cast. NaN compares false with every limit and needs an answer of its own,
    // 0. The last row is only half a second above INT_MAX and tests the edge itself.
    const struct {
        double given;
        int kept;
    } cases[] = {{2.9, 2},
                 {-2.9, -2},
                 {0, 0},
                 {1e300, INT_MAX},
                 {-1e300, INT_MIN},
                 {INFINITY, INT_MAX},
                 {-INFINITY, INT_MIN},
                 {NAN, 0},
                 {2147483647.5, INT_MAX}};
    // The given value is printed with a failure, since all the rows share this one line.
    for (const auto &c : cases) EXPECT_EQ(WholeSeconds(c.given), c.kept) << c.given;
}

} // namespace vrmlnodes
