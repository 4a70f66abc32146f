// VRML97 files loaded into the scene through the filer, and the import framework's appearance
// and material building driven on nodes of a loaded graph.
#include <math.h>

#include <iterator>
#include <string>

#include "nqobj/nqlevel.h"
#include "nqshade/nqmaterial.h"
#include "nqshade/nqshadestandin.h"
#include "nqwin/nqwindow.h"
#include "plugins/io/vrml/vrmlhost.h"
#include "vrmltest_support.h"

namespace vrmlimport {

using namespace vrml97;
using vrmltest::children;
using vrmltest::name_of;
using vrmltest::VrmlTest;
using vrmltest::write_file;

struct M4 {
    double m[4][4];
};
M4 identity()
{
    M4 r{};
    for (int i = 0; i < 4; i++) r.m[i][i] = 1;
    return r;
}
M4 mul(const M4 &a, const M4 &b)
{
    M4 r{};
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            for (int k = 0; k < 4; k++) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}
M4 translate(double x, double y, double z)
{
    M4 r = identity();
    r.m[0][3] = x, r.m[1][3] = y, r.m[2][3] = z;
    return r;
}
M4 scale(double x, double y, double z)
{
    M4 r = identity();
    r.m[0][0] = x, r.m[1][1] = y, r.m[2][2] = z;
    return r;
}
// The right-hand rotation by a about the axis, as VRML97 turns.
M4 rotate(double x, double y, double z, double a)
{
    const double len = sqrt(x * x + y * y + z * z);
    x /= len, y /= len, z /= len;
    const double c = cos(a), s = sin(a), t = 1 - c;
    M4 r = identity();
    const double R[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                            {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                            {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) r.m[i][j] = R[i][j];
    return r;
}

struct ImportTest : VrmlTest {
    void SetUp() override
    {
        VrmlTest::SetUp();
        config().ImportCenter = 0;
    }
    // The file loaded into the scene: the import's top level, or NULL.
    NqOBJ *import(const std::string &text, const std::string &name = "in.wrl")
    {
        write_file(path(name), text);
        if (!scene->load(path(name))) return nullptr;
        for (NqOBJ *o : scene->top())
            if (!strcmp(name_of(o), "VRML Import")) return o;
        return nullptr;
    }
    static const NqFLOAT (*matrix(NqOBJ *o))[4]
    {
        const NqFLOAT(*m)[4] = nullptr;
        NqGetAttrs(o, NqPRIMA_Matrix, &m, NqTAG_END);
        return m;
    }
};

// A Transform's level has the VRML97 Transform's matrix: translation, centre, rotation, scale
// orientation, scale, and back, the last acting first.
TEST_F(ImportTest, ATransformBecomesALevelWithItsMatrix)
{
    NqOBJ *top = import("#VRML V2.0 utf8\n"
                        "DEF Hall Transform { translation 1 2 3 center 0.5 -1 2 rotation 0 1 0.5 0.7\n"
                        "  scaleOrientation 1 0 0 0.3 scale 2 1 0.5 children [ Group {} ] }\n"
                        "Transform {}\n");
    ASSERT_NE(top, nullptr) << (errors().empty() ? "" : errors().front());
    const std::vector<NqOBJ *> levels = children(top);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_STREQ(name_of(levels[0]), "Hall");
    EXPECT_STREQ(name_of(levels[1]), "Transform");
    ASSERT_EQ(children(levels[0]).size(), 1u);
    EXPECT_STREQ(name_of(children(levels[0])[0]), "Group");

    M4 iso = mul(translate(1, 2, 3), translate(0.5, -1, 2));
    iso = mul(iso, rotate(0, 1, 0.5, 0.7));
    iso = mul(iso, rotate(1, 0, 0, 0.3));
    iso = mul(iso, scale(2, 1, 0.5));
    iso = mul(iso, rotate(1, 0, 0, -0.3));
    iso = mul(iso, translate(-0.5, 1, -2));
    const NqFLOAT(*m)[4] = matrix(levels[0]);
    ASSERT_NE(m, nullptr);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) EXPECT_NEAR(m[i][j], iso.m[i][j], 1e-6) << i << "," << j;
}

// The import's top level is scaled by the import scale (its own matrix otherwise the identity).
TEST_F(ImportTest, TheImportIsScaled)
{
    config().ImportScale = 2.0;
    NqOBJ *top = import("#VRML V2.0 utf8\nTransform { translation 1 0 0 }\n");
    ASSERT_NE(top, nullptr);
    const NqFLOAT(*m)[4] = matrix(top);
    for (int i = 0; i < 3; i++) EXPECT_DOUBLE_EQ(m[i][i], 2.0);
    EXPECT_DOUBLE_EQ(matrix(children(top)[0])[0][3], 1.0);
}

// Scaled and then centred: the scaled model's box ends with its centre at the origin.
TEST_F(ImportTest, ScaleThenCentreMovesTheBoxCentreToTheOrigin)
{
    config().ImportScale = 2.0;
    config().ImportCenter = 1;
    CVRMLConvertVRML conv;
    NqOBJ *top = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *box = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    const NqVECTOR at = {3, -1, 4};
    NqSetAttrs(box, NqPRIMA_MatrixTranslate, &at, NqTAG_END);
    NqSendMsgA3(top, NqLEVM_ADDTAIL, NULL, NULL, box);
    NqBOUNDINGBOX before;
    ASSERT_TRUE(NqSendMsgA3(top, NqPRIMM_BOUNDINGBOX, NULL, NULL, &before));
    conv.m_ImportRoot.m_Object = top;
    conv.ScaleModel();
    conv.CenterModel();
    conv.m_ImportRoot.m_Object = nullptr;
    NqBOUNDINGBOX box_after;
    ASSERT_TRUE(NqSendMsgA3(top, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box_after));
    NqVECTOR c = {(box_after.minx + box_after.maxx) / 2, (box_after.miny + box_after.maxy) / 2,
                  (box_after.minz + box_after.maxz) / 2};
    NqMxFTransform(&c, matrix(top));
    EXPECT_NEAR(c.r, 0, 1e-9);
    EXPECT_NEAR(c.s, 0, 1e-9);
    EXPECT_NEAR(c.t, 0, 1e-9);
    EXPECT_NEAR(matrix(top)[0][0], 2.0, 1e-12);
    NqObjectDelete(top);
}

// One load is one undo step: undone, the scene is as it was.
TEST_F(ImportTest, ALoadIsOneUndoStep)
{
    ASSERT_NE(import("#VRML V2.0 utf8\nTransform { children [ Transform {} Group {} ] }\n"), nullptr);
    ASSERT_EQ(scene->top().size(), 1u);
    EXPECT_TRUE(NqSendMsgA3(scene->prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_TRUE(scene->top().empty());
}

// A file that does not parse shows its line and token, makes nothing, fails the load and leaves
// nothing to undo; a token too long for the message is cut.
TEST_F(ImportTest, ASyntaxErrorShowsItsLineAndCreatesNothing)
{
    const std::string cases[] = {"#VRML V2.0 utf8\nGroup {\n  children [ Transform { translation 1 2 x } ]\n}\n",
                                 "#VRML V2.0 utf8\n\nTransform { translation 1 2 " + std::string(5000, 'x') + " }\n"};
    for (const std::string &text : cases) {
        clearErrors();
        EXPECT_EQ(import(text), nullptr);
        EXPECT_TRUE(reported("Line: 3")) << (errors().empty() ? "" : errors().front());
        EXPECT_TRUE(reported("Reading from the file failed!"));
        EXPECT_TRUE(reported("Token: "));
        for (const std::string &e : errors()) EXPECT_LT(e.size(), 1024u);
        EXPECT_TRUE(scene->top().empty());
        EXPECT_FALSE(NqSendMsgA3(scene->prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    }
}

// A replacing load empties the scene only once its file has been read: a file that does not read
// leaves the scene's objects in place.
TEST_F(ImportTest, AReplacingLoadOfABadFileKeepsTheScene)
{
    level("Kept");
    write_file(path("bad.wrl"), "#VRML V2.0 utf8\nTransform { scale 1 x 1 }\n");
    EXPECT_FALSE(scene->load(path("bad.wrl"), true));
    ASSERT_EQ(scene->top().size(), 1u);
    EXPECT_STREQ(name_of(scene->top()[0]), "Kept");
    write_file(path("good.wrl"), "#VRML V2.0 utf8\nGroup {}\n");
    ASSERT_TRUE(scene->load(path("good.wrl"), true));
    ASSERT_EQ(scene->top().size(), 1u);
    EXPECT_STREQ(name_of(scene->top()[0]), "VRML Import");
}

// With a main window the failure is shown in an error requester over it.
TEST_F(ImportTest, TheErrorIsShownOverTheMainWindow)
{
    NqOBJ *window =
        (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Left, NqIntToWord(40), NqWGA_Top, NqIntToWord(30), NqTAG_END);
    ASSERT_NE(window, nullptr);
    NqAppSetMainWindow(app, window);
    const int before = NqHostRequestCount();
    EXPECT_EQ(import("#VRML V2.0 utf8\n\nGroup { children [ Nope ] }\n"), nullptr);
    ASSERT_EQ(NqHostRequestCount(), before + 1);
    const char *title = nullptr;
    int type = 0, ok = 0;
    const std::string text = NqHostRequestShown(NqHostRequestCount() - 1, &title, &type, &ok);
    EXPECT_STREQ(title, "nqvrml Error");
    EXPECT_EQ(type, 2);
    EXPECT_EQ(ok, 1);
    EXPECT_NE(text.find("Line: 3\nToken: "), std::string::npos) << text;
    NqAppSetMainWindow(app, NULL);
    NqObjectDelete(window);
}

// The next material's number is one above the largest number ending a material name (a name
// all digits counts whole), 1 when none ends in one.
TEST_F(ImportTest, MaterialNumbersContinueTheLayersNumbers)
{
    EXPECT_EQ(CVRMLConvertVRML::NextMaterialIndex(scene->materials), 1);
    for (const char *name : {"Wood7", "12", "Glass"})
        NqSendMsgA3(scene->materials, NqOLAYM_INSERT, NULL, NULL,
                    NqObjectCreate(NqCLID_VOV, NqRA_Name, name, NqTAG_END));
    EXPECT_EQ(CVRMLConvertVRML::NextMaterialIndex(scene->materials), 13);
    ASSERT_NE(import("#VRML V2.0 utf8\nGroup {}\n"), nullptr);
    EXPECT_EQ(CVRMLConvertVRML::matindex, 13);
}

// The importers of the shapes of a loaded graph, one per geometry node in file order.
struct AppearanceTest : ImportTest {
    SceneGraph graph;
    std::vector<CObjectImport *> importers;
    void load(const std::string &text)
    {
        ASSERT_TRUE(graph.loadFromMemory(text.data(), text.size()));
        for (Node *n = graph.findNodeByType("Shape"); n; n = n->nextTraversalByType("Shape"))
            importers.push_back(new CObjectImport(n->getGeometryNode()));
    }
    void TearDown() override
    {
        for (CObjectImport *i : importers) delete i;
        for (NqOBJ *m : CObjectImport::c_Materials) NqObjectDelete(m);
        CObjectImport::c_Materials.clear();
        ImportTest::TearDown();
    }
    std::vector<std::string> materials_made()
    {
        std::vector<std::string> out;
        for (NqOBJ *m : CObjectImport::c_Materials) out.push_back(name_of(m));
        return out;
    }
};

// Appearances without a DEF name or texture make "VRML material" with the counter, in file
// order; a DEF name makes the name and the counter; a texture alone names it by its URL.
TEST_F(AppearanceTest, MaterialsAreNamedInFileOrder)
{
    config().ImportMaterial = 1;
    load("#VRML V2.0 utf8\n"
         "Shape { appearance Appearance { material Material {} } geometry Box {} }\n"
         "Shape { appearance Appearance { material Material {} } geometry Sphere {} }\n"
         "Shape { appearance DEF Red Appearance { material Material { diffuseColor 1 0 0 } } geometry Cone {} }\n"
         "Shape { appearance Appearance { texture ImageTexture { url \"oak.png\" } } geometry Box {} }\n");
    ASSERT_EQ(importers.size(), 4u);
    CVRMLConvertVRML::c_MaterialLayer = scene->materials;
    CVRMLConvertVRML::matindex = 1;
    importers[0]->ParseAppearance();
    importers[1]->ParseAppearance();
    CVRMLConvertVRML::matindex = 3;
    importers[2]->ParseAppearance();
    EXPECT_EQ(CVRMLConvertVRML::matindex, 4);
    importers[3]->ParseAppearance();
    EXPECT_STREQ(importers[0]->GetMaterialName(), "VRML material1");
    EXPECT_STREQ(importers[1]->GetMaterialName(), "VRML material2");
    EXPECT_STREQ(importers[2]->GetMaterialName(), "Red_3");
    EXPECT_STREQ(importers[3]->GetMaterialName(), "oak.png_4");
    EXPECT_EQ(materials_made(), (std::vector<std::string>{"VRML material1", "VRML material2", "Red_3", "oak.png_4"}));
    EXPECT_EQ(importers[2]->m_Diffuse.red, 1.0);
    EXPECT_EQ(importers[2]->m_Diffuse.green, 0.0);

    CObjectImport::CreateAllMaterials(scene->materials);
    EXPECT_TRUE(CObjectImport::c_Materials.empty());
    NqOBJ *last = (NqOBJ *)NqSendMsgA3(scene->materials, NqLLAYM_GETBYORDNUM, NULL, NULL, NqIntToWord(3));
    ASSERT_NE(last, nullptr);
}

// What a property level of a material lists, each entry its class, "@" its channel name, and
// what it lists in braces.
std::string described(NqOBJ *vov, NqOBJ *level)
{
    std::string out;
    NqOBJ *o;
    for (intptr_t i = 0; (o = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++) {
        NqCLID id = 0;
        NqGetAttrs(o, NqRA_ClassID, &id, NqTAG_END);
        out += (out.empty() ? "" : " ") + std::to_string(id);
        const char *channel = NqHostMatpropChannelName(vov, o);
        if (channel && *channel) out += std::string("@") + channel;
        if (NqObjectIsOfKind(o, NqCLID_MPLEVEL)) out += "{" + described(vov, o) + "}";
    }
    return out;
}

NqOBJ *root_of(NqOBJ *vov)
{
    NqOBJ *root = nullptr;
    NqGetAttrs(vov, NqVSLA_RootShader, &root, NqTAG_END);
    return root;
}

// The property at `path` (indices into the levels from the root shader down).
NqOBJ *at(NqOBJ *vov, std::initializer_list<int> path)
{
    NqOBJ *o = root_of(vov);
    for (int i : path) o = o ? (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)) : nullptr;
    return o;
}

// The graph each appearance makes: the specular colour as a local in the initialisation phase,
// the diffuse, emissive and transparency constants and the textures in the surface phase, the
// highlight and the ambient term in the illumination phase; only what the appearance has.
TEST_F(AppearanceTest, TheMaterialGraphHoldsWhatTheAppearanceHas)
{
    config().ImportMaterial = 1;
    const struct {
        const char *what, *appearance, *graph;
    } cases[] = {
        {"everything",
         "material Material { diffuseColor 1 0 0 specularColor 1 1 1 emissiveColor .5 .5 .5 transparency .5 "
         "ambientIntensity .3 shininess .4 } texture ImageTexture { url \"leaf.gif\" repeatS FALSE }",
         "1224 1210{365@Specular color} 489{365@nqcolorchannel 365@nqilmchannel 365@nqfadechannel 366@nqcolorchannel "
         "366@nqfadechannel} 490{1224 787@nqilmchannel 1505@ambient 738@nqilmchannel}"},
        {"the defaults", "material Material {}", "489{365@nqcolorchannel} 490{1224 1505@ambient 738@nqilmchannel}"},
        {"a texture and no material", "texture ImageTexture { url \"oak.png\" }",
         "489{365@nqcolorchannel 366@nqcolorchannel} 490{1224 1505@ambient 738@nqilmchannel}"},
        {"black, no ambient, a GIF texture",
         "material Material { diffuseColor 0 0 0 ambientIntensity 0 } texture ImageTexture { url \"a.GIF\" }",
         "489{366@nqcolorchannel 366@nqfadechannel}"},
    };
    std::string text = "#VRML V2.0 utf8\n";
    for (const auto &c : cases)
        text += std::string("Shape { appearance Appearance { ") + c.appearance + " } geometry Box {} }\n";
    load(text);
    ASSERT_EQ(importers.size(), std::size(cases));
    CVRMLConvertVRML::c_MaterialLayer = scene->materials;
    for (CObjectImport *i : importers) i->ParseAppearance();
    ASSERT_EQ(CObjectImport::c_Materials.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); k++) {
        SCOPED_TRACE(cases[k].what);
        NqOBJ *vov = CObjectImport::c_Materials[k];
        EXPECT_EQ(described(vov, root_of(vov)), cases[k].graph);
    }

    // The values of the first.
    NqOBJ *vov = CObjectImport::c_Materials[0];
    auto vector_of = [](NqOBJ *o, NqINT tag) {
        NqVECTOR v = {-1, -1, -1};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return std::to_string(v.r) + " " + std::to_string(v.s) + " " + std::to_string(v.t);
    };
    auto int_of = [](NqOBJ *o, NqINT tag) {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    };
    auto float_of = [](NqOBJ *o, NqINT tag) {
        NqFLOAT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    };
    auto label = [vov](NqOBJ *o, NqINT tag) {
        const char *l = (const char *)NqSendMsgA3(vov, NqVSLM_GETATTRNAMEBYOBJ, o, NqIntToWord(tag), NULL);
        return std::string(l ? l : "(none)");
    };
    const char *name = nullptr;
    NqGetAttrs(at(vov, {0}), NqMPVARA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Specular color");
    EXPECT_EQ(int_of(at(vov, {0}), NqMPVARA_Clid), (NqINT)NqCLID_COLORCHANNEL);
    EXPECT_EQ(vector_of(at(vov, {1, 0}), NqMPCONSTA_Value), "1.000000 1.000000 1.000000");
    EXPECT_EQ(label(at(vov, {1, 0}), NqMPCONSTA_Value), "Specular color");
    EXPECT_EQ(vector_of(at(vov, {2, 0}), NqMPCONSTA_Value), "1.000000 0.000000 0.000000");
    EXPECT_EQ(label(at(vov, {2, 0}), NqMPCONSTA_Value), "Diffuse");
    EXPECT_EQ(label(at(vov, {2, 1}), NqMPCONSTA_Value), "Emissive");
    EXPECT_EQ(vector_of(at(vov, {2, 2}), NqMPCONSTA_Value), "0.500000 0.500000 0.500000");
    NqOBJ *image = at(vov, {2, 3}), *fade = at(vov, {2, 4});
    EXPECT_EQ(label(image, NqMPBMA_ImageName), "Texture");
    EXPECT_EQ(int_of(image, NqMATPRPA_Operation), 3) << "over the diffuse colour";
    EXPECT_EQ(float_of(image, NqMPTA_TileX), 0);
    EXPECT_EQ(float_of(image, NqMPTA_TileY), 1);
    EXPECT_EQ(int_of(image, NqMPTA_FlipX), 0);
    EXPECT_EQ(int_of(image, NqMPBMA_TileAnimation), 1);
    EXPECT_EQ(float_of(fade, NqMPTA_GradX), 0);
    EXPECT_EQ(label(fade, NqMPBMA_ImageName), "Fade");
    NqOBJ *highlight = at(vov, {3, 1}), *ambient = at(vov, {3, 2}), *sum = at(vov, {3, 3});
    EXPECT_NEAR(float_of(highlight, NqMPSPECA_Exponent), 4, 1e-6) << "shininess times 10";
    EXPECT_EQ(float_of(highlight, NqMPSPECA_Size), 5);
    EXPECT_EQ(label(highlight, NqMPSPECA_Exponent), "Shininess");
    EXPECT_EQ(int_of(highlight, NqMATPRPA_InputChannelCount), 1);
    EXPECT_EQ(vector_of(ambient, NqMPLINA_K).substr(0, 8), "0.300000");
    EXPECT_EQ(label(ambient, NqMPLINA_K), "Ambient intensity");
    EXPECT_EQ(int_of(sum, NqMPOPA_Code), 6);
    EXPECT_EQ(int_of(sum, NqMATPRPA_Operation), 1);
    const char *const *inputs = nullptr;
    NqGetAttrs(sum, NqMATPRPA_InputNames, &inputs, NqTAG_END);
    ASSERT_EQ(int_of(sum, NqMATPRPA_InputChannelCount), 2);
    EXPECT_STREQ(inputs[0], "ambient");
    EXPECT_STREQ(inputs[1], "nqcolorchannel");
    EXPECT_EQ(int_of(CObjectImport::c_Materials[3] ? at(CObjectImport::c_Materials[3], {0, 0}) : nullptr,
                     NqMATPRPA_Operation),
              0)
        << "no diffuse colour: the texture replaces";
}

// With existing materials used, a name the layer or this import already has makes no material.
TEST_F(AppearanceTest, ExistingMaterialsAreUsed)
{
    config().ImportMaterial = 1;
    config().ImportUseExistingMaterials = 1;
    NqSendMsgA3(scene->materials, NqOLAYM_INSERT, NULL, NULL, NqObjectCreate(NqCLID_VOV, NqRA_Name, "Red", NqTAG_END));
    load("#VRML V2.0 utf8\n"
         "Shape { appearance DEF Red Appearance {} geometry Box {} }\n"
         "Shape { appearance DEF Blue Appearance {} geometry Box {} }\n"
         "Shape { appearance DEF Blue_5 Appearance {} geometry Box {} }\n");
    CVRMLConvertVRML::c_MaterialLayer = scene->materials;
    CVRMLConvertVRML::matindex = 5;
    for (CObjectImport *i : importers) i->ParseAppearance();
    EXPECT_STREQ(importers[0]->GetMaterialName(), "Red");
    EXPECT_STREQ(importers[1]->GetMaterialName(), "Blue_5");
    EXPECT_STREQ(importers[2]->GetMaterialName(), "Blue_5") << "made earlier in the same import";
    EXPECT_EQ(materials_made(), (std::vector<std::string>{"Blue_5"}));
}

// Without a material, a shape's colours go onto its object; a shape without an appearance gives
// the initial white, black and clear; a texture URL is kept as the object's texture name as it
// stands, a web address or a command line alike.
TEST_F(AppearanceTest, ColoursAndTextureNamesGoOntoTheObject)
{
    load("#VRML V2.0 utf8\n"
         "Shape { geometry Box {} }\n"
         "Shape { appearance Appearance { material Material { diffuseColor 0 0.5 1 specularColor 0.2 0.2 0.2\n"
         "  emissiveColor 0 0 0.25 transparency 0.4 } texture ImageTexture { url \"http://example.org/a.png\" } }\n"
         "  geometry Box {} }\n"
         "Shape { appearance Appearance { texture ImageTexture { url \"|rm -rf /tmp/x\" } } geometry Box {} }\n");
    ASSERT_EQ(importers.size(), 3u);
    struct Want {
        NqVECTOR color, specular, glow, fade;
        const char *texture;
    };
    const Want want[] = {
        {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, nullptr},
        {{0, 0.5, 1}, {0.2f, 0.2f, 0.2f}, {0, 0, 0.25}, {0.4f, 0.4f, 0.4f}, "http://example.org/a.png"},
        {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, "|rm -rf /tmp/x"},
    };
    for (size_t k = 0; k < importers.size(); k++) {
        SCOPED_TRACE(k);
        CObjectImport *i = importers[k];
        i->ParseAppearance();
        NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        const NqVECTOR red = {1, 0, 0};
        NqSetAttrs(cube, NqPRIMA_Color, &red, NqTAG_END);
        i->m_Object = cube;
        i->CreateAppearance();
        NqVECTOR color{}, specular{}, glow{}, fade{};
        const char *texture = nullptr;
        NqGetAttrs(cube, NqPRIMA_Color, &color, NqPRIMA_SpecularColor, &specular, NqPRIMA_Illumination, &glow,
                   NqPRIMA_Transparency, &fade, NqPRIMA_UVTextureMap, &texture, NqTAG_END);
        const Want &w = want[k];
        for (const auto &pair : {std::make_pair(color, w.color), std::make_pair(specular, w.specular),
                                 std::make_pair(glow, w.glow), std::make_pair(fade, w.fade)}) {
            EXPECT_FLOAT_EQ((float)pair.first.r, (float)pair.second.r);
            EXPECT_FLOAT_EQ((float)pair.first.s, (float)pair.second.s);
            EXPECT_FLOAT_EQ((float)pair.first.t, (float)pair.second.t);
        }
        if (w.texture)
            EXPECT_STREQ(texture, w.texture);
        else
            EXPECT_TRUE(!texture || !*texture);
        i->m_Object = nullptr;
        NqObjectDelete(cube);
    }
}

// A TextureTransform's scale of 0 skips its scaling; others build the matrix in order.
TEST_F(AppearanceTest, ATextureTransformWithAZeroScaleSkipsTheScale)
{
    load("#VRML V2.0 utf8\n"
         "Shape { appearance Appearance { textureTransform TextureTransform { scale 0 2 translation 0.5 0 } }\n"
         "  geometry Box {} }\n"
         "Shape { appearance Appearance { textureTransform TextureTransform { scale 2 4 } } geometry Box {} }\n");
    for (CObjectImport *i : importers) i->ParseAppearance();
    EXPECT_DOUBLE_EQ(importers[0]->m_TextureMatrix[0][0], 1.0);
    EXPECT_DOUBLE_EQ(importers[0]->m_TextureMatrix[0][3], -0.5);
    EXPECT_DOUBLE_EQ(importers[1]->m_TextureMatrix[0][0], 0.5);
    EXPECT_DOUBLE_EQ(importers[1]->m_TextureMatrix[1][1], 0.25);
}

} // namespace vrmlimport
