// The conversion driver and the export converters driven one message at a time: the export tree
// kept in step with the levels, the material table, the DEF names of a wrapped node, a
// primitive's appearance and its rotation as VRML writes them.
#include <math.h>

#include "core/nqmatrix.h"
#include "nqcode/nqprogress.h"
#include "nqobj/nqttag.h"
#include "nqobj/nqmapping.h"
#include "nqshade/nqmatlib.h"
#include "plugins/io/vrml/vrmlhost.h"
#include "vrmltest_support.h"

namespace vrmlconvert {

using namespace vrml97;
using vrmltest::VrmlTest;

struct DriverTest : VrmlTest {
    NqOBJ *format = nullptr;
    CVRMLConvertVRML *conv = nullptr;
    void SetUp() override
    {
        VrmlTest::SetUp();
        format = (NqOBJ *)NqObjectCreate(NqCLID_VRML, NqIEA_FileName, path("x.wrl").c_str(), NqIEA_Mode, NqIntToWord(0),
                                         NqIEA_PrimLayer, scene->prims, NqTAG_END);
        ASSERT_NE(format, nullptr);
        NqGetAttrs(format, NqVRMLA_Converter, &conv, NqTAG_END);
        ASSERT_NE(conv, nullptr);
        ASSERT_TRUE(NqSendMsgA3(format, NqIEM_BEGINWRITE, NULL, NULL, NULL));
    }
    void TearDown() override
    {
        if (format) NqObjectDelete(format);
        for (NqOBJ *o : made) NqObjectDelete(o);
        VrmlTest::TearDown();
    }
    std::vector<NqOBJ *> made;
    NqOBJ *keep(NqOBJ *o)
    {
        made.push_back(o);
        return o;
    }
    void send(int method, NqOBJ *p3) { ASSERT_TRUE(NqSendMsgA3(format, method, NULL, NULL, p3)); }
};

// An ENDLEVEL with the root current leaves the root current; a BEGINLEVEL with no level pending
// changes nothing; a level's children go under it until its ENDLEVEL.
TEST_F(DriverTest, TheTreeFollowsTheLevels)
{
    NqOBJ *room = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Room", NqTAG_END));
    NqOBJ *desk = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Desk", NqTAG_END));
    send(NqIEM_WRITEOBJECTSENDLEVEL, NULL);
    EXPECT_EQ(conv->m_CurrentLevel, conv->m_Root);
    send(NqIEM_WRITEOBJECTSBEGINLEVEL, NULL);
    EXPECT_EQ(conv->m_CurrentLevel, conv->m_Root);
    send(NqIEM_WRITEOBJECTS, room);
    send(NqIEM_WRITEOBJECTSBEGINLEVEL, room);
    ASSERT_EQ(conv->m_Root->m_ChildCount, 1);
    CObjectExportLevel *room_exp = static_cast<CObjectExportLevel *>(conv->m_Root->m_Children[0]);
    EXPECT_EQ(conv->m_CurrentLevel, room_exp);
    send(NqIEM_WRITEOBJECTS, desk);
    send(NqIEM_WRITEOBJECTSENDLEVEL, room);
    EXPECT_EQ(conv->m_CurrentLevel, conv->m_Root);
    ASSERT_EQ(room_exp->m_ChildCount, 1);
    EXPECT_EQ(room_exp->m_Children[0]->m_Object, desk);
    EXPECT_EQ(room_exp->m_Children[0]->m_Parent, room_exp);
    EXPECT_EQ(conv->m_Root->FindNode(desk), nullptr) << "not converted yet";
}

// Only a material of exactly the material class enters the table; a mapping names the material
// of the level it stands in; an object without an exporter adds nothing.
TEST_F(DriverTest, MaterialsMappingsAndOtherObjects)
{
    NqOBJ *vov = keep((NqOBJ *)NqObjectCreate(NqCLID_VOV, NqRA_Name, "Oak", NqTAG_END));
    NqOBJ *library = keep((NqOBJ *)NqObjectCreate(NqCLID_MATERIALLIBRARY, NqRA_Name, "Lib", NqTAG_END));
    NqOBJ *cube = keep((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "Box", NqTAG_END));
    ASSERT_TRUE(vov && library && cube);
    for (NqOBJ *m : {vov, library, cube}) send(NqIEM_WRITEMATERIALS, m);
    ASSERT_EQ(conv->MaterialCount(), 1);
    EXPECT_EQ(conv->MaterialAt(0).name, "Oak");
    EXPECT_EQ(conv->GetTextureNameFromMaterial("Oak"), nullptr);
    EXPECT_EQ(conv->GetTextureNameFromMaterial(""), nullptr);
    EXPECT_EQ(conv->GetTextureNameFromMaterial(nullptr), nullptr);

    NqOBJ *mapping = keep((NqOBJ *)NqObjectCreate(NqCLID_MAPPING, NqMAPA_Name, "Oak", NqTAG_END));
    ASSERT_NE(mapping, nullptr);
    send(NqIEM_WRITEOBJECTS, mapping);
    ASSERT_NE(conv->m_Root->GetMaterial(), nullptr);
    EXPECT_STREQ(conv->m_Root->GetMaterial(), "Oak");
    send(NqIEM_WRITEOBJECTS, cube);
    EXPECT_EQ(conv->m_Root->m_ChildCount, 0);
    send(NqIEM_BEGINWRITE, NULL);
    EXPECT_EQ(conv->MaterialCount(), 0) << "a new write starts a new table";
}

// A material's texture is the first texture its root shader lists, through its phases in order.
TEST_F(DriverTest, AMaterialsTextureIsFoundThroughItsRootShader)
{
    NqOBJ *oak = keep((NqOBJ *)NqObjectCreate(NqCLID_VOV, NqRA_Name, "Oak", NqTAG_END));
    NqOBJ *plain = keep((NqOBJ *)NqObjectCreate(NqCLID_VOV, NqRA_Name, "Plain", NqTAG_END));
    ASSERT_TRUE(oak && plain);
    auto alloc = [](NqOBJ *vov, NqCLID phase, NqCLID clid) {
        NqOBJ *level = (NqOBJ *)NqSendMsgA3(vov, NqVSLM_GETPHASELEVEL, NULL, NULL, NqIntToWord(phase));
        return (NqOBJ *)NqSendMsg3(vov, NqVSLM_ALLOCPROP, NULL, NqIntToWord(NqCLID_COLORCHANNEL), NqVSLA_MatpropClass,
                                   NqIntToWord(clid), NqVSLA_MatpropParent, level, NqTAG_END);
    };
    NqOBJ *constant = alloc(oak, NqCLID_PHASEILLUMINATE, NqCLID_MPCONSTANT);
    NqOBJ *unnamed = alloc(oak, NqCLID_PHASESURFACE, NqCLID_MPTEXTURE);
    NqOBJ *first = alloc(oak, NqCLID_PHASESURFACE, NqCLID_MPTEXTURE);
    NqOBJ *second = alloc(oak, NqCLID_PHASESURFACE, NqCLID_MPTEXTURE);
    ASSERT_TRUE(constant && unnamed && first && second);
    NqSetAttrs(first, NqMPBMA_ImageName, "oak.png", NqTAG_END);
    NqSetAttrs(second, NqMPBMA_ImageName, "pine.png", NqTAG_END);
    alloc(plain, NqCLID_PHASESURFACE, NqCLID_MPCONSTANT);
    for (NqOBJ *m : {oak, plain}) send(NqIEM_WRITEMATERIALS, m);
    ASSERT_EQ(conv->MaterialCount(), 2);
    EXPECT_STREQ(conv->GetTextureNameFromMaterial("Oak"), "oak.png") << "a texture without image is passed over";
    EXPECT_EQ(conv->GetTextureNameFromMaterial("Plain"), nullptr);
}

// A texture mapping names its image; anything else names none.
TEST_F(DriverTest, TheTextureNameOfAMapping)
{
    NqOBJ *texture = keep((NqOBJ *)NqObjectCreate(NqCLID_MPTEXTURE, NqMPBMA_ImageName, "oak.png", NqTAG_END));
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(CVRMLConvert::GetTextureName(texture), "oak.png");
    EXPECT_EQ(CVRMLConvert::GetTextureName(nullptr), nullptr);
    EXPECT_EQ(CVRMLConvert::GetTextureName(scene->level), nullptr);
}

using ConverterTest = VrmlTest;

// A node that is not a Transform is wrapped in one: the node takes the DEF name, the Transform
// the same with "_Transformation"; a second object of the same name gets "_2" for both.
TEST_F(ConverterTest, AWrappedNodeAndItsTransformAreNamed)
{
    CObjectExport::Initialize(nullptr, nullptr, nullptr);
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "2nd floor.top", NqTAG_END);
    std::vector<std::string> names;
    for (int i = 0; i < 2; i++) {
        CObjectExport e(cube);
        ShapeNode *shape = new ShapeNode();
        e.m_Node = shape;
        e.ConvertToVRML();
        ASSERT_NE(e.m_Node, shape);
        ASSERT_TRUE(e.m_Node->isNode("Transform"));
        EXPECT_EQ(shape->getParentNode(), e.m_Node);
        names.push_back(shape->getName());
        names.push_back(e.m_Node->getName());
        delete e.m_Node;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"_2nd_floor_top", "_2nd_floor_top_Transformation", "_2nd_floor_top_2",
                                               "_2nd_floor_top_2_Transformation"}));
    NqObjectDelete(cube);
}

// The Transform's rotation is the host's rotation: the right-hand rotation by the written angle
// about the written axis equals the linear part of the object's matrix.
TEST_F(ConverterTest, TheRotationIsTheObjectsRotation)
{
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    const NqVECTOR hpbs[] = {{0.5, 0, 0}, {0, 0.3, 0}, {0, 0, -1.1}, {0.4, -0.7, 1.2}};
    for (const NqVECTOR &hpb : hpbs) {
        SCOPED_TRACE(hpb.r + 10 * hpb.s + 100 * hpb.t);
        NqSetAttrs(cube, NqPRIMA_MatrixRotate, &hpb, NqTAG_END);
        const NqFLOAT(*m)[4] = nullptr;
        NqGetAttrs(cube, NqPRIMA_Matrix, &m, NqTAG_END);
        ASSERT_NE(m, nullptr);
        const float *r = CObjectExport::GetAxisAngle(&hpb);
        double x = r[0], y = r[1], z = r[2];
        const double len = sqrt(x * x + y * y + z * z);
        ASSERT_GT(len, 0.5);
        x /= len, y /= len, z /= len;
        const double c = cos(r[3]), s = sin(r[3]), t = 1 - c;
        const double R[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                                {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                                {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) EXPECT_NEAR(R[i][j], m[i][j], 1e-5) << i << "," << j;
    }
    NqObjectDelete(cube);
}

// An animated object keyed over an animation of no frames gets no interpolator; of one frame,
// one key at 0.
TEST_F(ConverterTest, AnAnimationOfNoFramesWritesNoInterpolator)
{
    NqOBJ *door = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Door", NqTAG_END);
    NqSendMsgA3(door, NqTTM_RECORD, NULL, NULL, NqIntToWord(1));
    NqFLOAT t = 1;
    NqSendMsgA3(door, NqTTM_TIME, NULL, NULL, &t);
    const NqVECTOR at = {1, 2, 3};
    NqSetAttrs(door, NqPRIMA_MatrixTranslate, &at, NqTAG_END);
    NqSendMsgA3(door, NqTTM_RECORD, NULL, NULL, NqIntToWord(0));
    SceneGraph graph;
    CObjectExport::Initialize(&graph, nullptr, nullptr);
    TimeSensorNode timer;
    for (int frames : {0, 1}) {
        SCOPED_TRACE(frames);
        CObjectExport e(door);
        TransformNode *node = new TransformNode();
        e.m_Node = node;
        e.ConvertAnimations(&timer, 2.0, frames);
        EXPECT_EQ(node->getNChildNodes(), frames);
        if (frames == 1) {
            const MFFloat *keys = static_cast<const MFFloat *>(node->getChildNode(0)->getExposedField("key"));
            EXPECT_EQ(keys->values(), std::vector<float>{0.0f});
        }
        delete node;
    }
    CObjectExport::Initialize(nullptr, nullptr, nullptr);
    NqObjectDelete(door);
}

// An animated object that a sensor drives gets a timer of its own inside its Transform, which
// the sensor can start: it drives the object's interpolators in place of the scene's timer.
TEST_F(ConverterTest, ASensorTargetGetsItsOwnTimer)
{
    NqOBJ *door = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Door", NqTAG_END);
    NqSendMsgA3(door, NqTTM_RECORD, NULL, NULL, NqIntToWord(1));
    NqFLOAT t = 1;
    NqSendMsgA3(door, NqTTM_TIME, NULL, NULL, &t);
    const NqVECTOR at = {2, 0, 1};
    NqSetAttrs(door, NqPRIMA_MatrixTranslate, &at, NqTAG_END);
    NqSendMsgA3(door, NqTTM_RECORD, NULL, NULL, NqIntToWord(0));
    SceneGraph graph;
    CObjectExport::Initialize(&graph, nullptr, nullptr);
    CObjectExport sensor(nullptr);
    CObjectExport::c_Sensors.push_back(&sensor);
    CObjectExport::c_SensorTargets.push_back("Door");
    EXPECT_TRUE(CObjectExport::IsSensorTarget("Door"));
    EXPECT_FALSE(CObjectExport::IsSensorTarget("door"));
    TimeSensorNode timer;
    timer.setLoop(true);
    timer.setCycleInterval(4.0);
    CObjectExport e(door);
    TransformNode *node = new TransformNode();
    node->setName("Door");
    e.m_Node = node;
    e.ConvertAnimations(&timer, 4.0, 8);
    TimeSensorNode *own = static_cast<TimeSensorNode *>(node->getChildNode("TimeSensor"));
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->getName(), "Door_Timer");
    EXPECT_DOUBLE_EQ(own->getStopTime(), -1.0);
    EXPECT_TRUE(own->getLoop());
    EXPECT_DOUBLE_EQ(own->getCycleInterval(), 4.0);
    Node *move = node->getChildNode("PositionInterpolator");
    ASSERT_NE(move, nullptr);
    EXPECT_STREQ(move->getName(), "Trans_Door");
    ASSERT_EQ(graph.getNRoutes(), 2);
    EXPECT_EQ(graph.getRoute(0)->getEventOutNode(), own);
    EXPECT_STREQ(graph.getRoute(1)->getEventInFieldName(), "translation");
    graph.clear();
    delete node;
    CObjectExport::Initialize(nullptr, nullptr, nullptr);
    NqObjectDelete(door);
}

// The appearance carries the object's colours and its UV texture's name as it stands, a web
// address or a command line alike (nothing is opened).
TEST_F(ConverterTest, TheAppearanceCarriesColoursAndTheTextureName)
{
    CObjectExport::Initialize(nullptr, nullptr, nullptr);
    for (const char *url : {"wood.png", "http://example.org/a.png", "|rm -rf /tmp/x"}) {
        SCOPED_TRACE(url);
        NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        const NqVECTOR color = {0.5, 0.25, 1}, specular = {0.1, 0.2, 0.3}, glow = {0, 0.4, 0}, fade = {0.3, 0.6, 0.9};
        NqSetAttrs(cube, NqPRIMA_Color, &color, NqPRIMA_SpecularColor, &specular, NqPRIMA_Illumination, &glow,
                   NqPRIMA_Transparency, &fade, NqPRIMA_UVTextureMap, url, NqTAG_END);
        CObjectExport e(cube);
        ShapeNode shape;
        e.CreateAppearance(&shape, nullptr);
        AppearanceNode *a = static_cast<AppearanceNode *>(shape.getAppearanceNode());
        ASSERT_NE(a, nullptr);
        MaterialNode *m = static_cast<MaterialNode *>(a->getMaterialNode());
        ImageTextureNode *i = static_cast<ImageTextureNode *>(a->getTextureNode());
        ASSERT_TRUE(m && i);
        float v[3];
        m->getDiffuseColor(v);
        EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{0.5f, 0.25f, 1.0f}));
        m->getSpecularColor(v);
        EXPECT_FLOAT_EQ(v[2], 0.3f);
        m->getEmissiveColor(v);
        EXPECT_FLOAT_EQ(v[1], 0.4f);
        EXPECT_FLOAT_EQ(m->getTransparency(), 0.6f);
        ASSERT_EQ(i->getNUrl(), 1);
        EXPECT_STREQ(i->getUrl(0), url);
        NqObjectDelete(cube);
    }
}

} // namespace vrmlconvert

namespace vrmlprogress {

using ProgressTest = vrmltest::VrmlTest;

NqINT position(NqOBJ *p)
{
    NqINT at = -1;
    NqGetAttrs(p, NqPROGREA_Position, &at, NqTAG_END);
    return at;
}

// The bar reports each step as its fraction of the whole (of 100 steps begun), sub-steps inside
// the current step, and nothing once its steps are used up.
TEST_F(ProgressTest, StepsAndSubStepsAreFractionsOfTheWhole)
{
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
    ASSERT_NE(p, nullptr);
    CProgressBar bar(p, false);
    bar.Begin();
    NqINT range = 0;
    NqGetAttrs(p, NqPROGREA_Range, &range, NqTAG_END);
    EXPECT_EQ(range, 100);
    bar.SetInfoString("Importing VRML-file");
    const char *info = nullptr;
    NqGetAttrs(p, NqPROGREA_InfoString, &info, NqTAG_END);
    EXPECT_STREQ(info, "Importing VRML-file");
    bar.SetRange(0.5, 0.4, 2);
    bar.Advance();
    EXPECT_EQ(position(p), 70);
    bar.SetSubRange(4);
    bar.SubAdvance();
    EXPECT_EQ(position(p), 75);
    bar.Advance();
    EXPECT_EQ(position(p), 90);
    NqINT steps = 0, after = 0;
    NqGetAttrs(p, NqPROGREA_Steps, &steps, NqTAG_END);
    bar.Advance();
    bar.SubAdvance();
    NqGetAttrs(p, NqPROGREA_Steps, &after, NqTAG_END);
    EXPECT_EQ(after, steps) << "the steps are used up";
    bar.End();
    NqINT active = 1;
    NqGetAttrs(p, NqPROGREA_Active, &active, NqTAG_END);
    EXPECT_EQ(active, 0);
    NqObjectDelete(p);
}

} // namespace vrmlprogress
