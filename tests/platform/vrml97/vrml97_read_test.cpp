// The VRML97 reader: the standard's defaults, what it reads over, and where it stops on files
// it must refuse.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/vrml97/vrml97_scene.h"

namespace {

using namespace vrml97;
using namespace vrml97test;

// Feeds VRML texts to the reader and checks the graph that results or the error it reports. Most
// tests hand the body to load, which puts the header in front and parses from memory; the progress
// and file tests go through a path on disk instead. Tables drive the tests of defaults and
// refusals, and the helpers numbers and texts turn a field of any listed type into a flat list
// that can be compared with a table row. A refused text has to report line, token and message, and
// must add no nodes.
const char kHead[] = "#VRML V2.0 utf8\n";

bool load(SceneGraph &g, const std::string &body)
{
    const std::string text = kHead + body;
    return g.loadFromMemory(text.data(), text.size());
}

// For the list fields. values() runs over single components, not over points or colours, so an
// MFVec3f with two points adds six numbers. The cast is unchecked: M must match the field's type.
template <class M>
void append(std::vector<double> &v, const Field *f)
{
    for (auto x : static_cast<const M *>(f)->values()) v.push_back(x);
}

// For single values of N components, read by index. As in append, S has to match the field's real
// type.
template <class S, int N>
void appendSingle(std::vector<double> &v, const Field *f)
{
    for (int i = 0; i < N; i++) v.push_back(static_cast<const S *>(f)->getValue(i));
}

// A field's value as numbers (booleans 0 and 1).
std::vector<double> numbers(const Field *f)
{
    std::vector<double> v;
    // The field's type picks the class for the cast. A type that holds no numbers marks the test
    // as failed and returns an empty list, so the caller's comparison stops too.
    switch (f->getType()) {
    case FieldType::SFBool: v.push_back(static_cast<const SFBool *>(f)->getValue()); break;
    case FieldType::SFInt32: v.push_back(static_cast<const SFInt32 *>(f)->getValue()); break;
    case FieldType::SFFloat: v.push_back(static_cast<const SFFloat *>(f)->getValue()); break;
    case FieldType::SFTime: v.push_back(static_cast<const SFTime *>(f)->getValue()); break;
    case FieldType::SFVec2f: appendSingle<SFVec2f, 2>(v, f); break;
    case FieldType::SFVec3f: appendSingle<SFVec3f, 3>(v, f); break;
    case FieldType::SFColor: appendSingle<SFColor, 3>(v, f); break;
    case FieldType::SFRotation: appendSingle<SFRotation, 4>(v, f); break;
    case FieldType::MFFloat: append<MFFloat>(v, f); break;
    case FieldType::MFInt32: append<MFInt32>(v, f); break;
    case FieldType::MFVec2f: append<MFVec2f>(v, f); break;
    case FieldType::MFVec3f: append<MFVec3f>(v, f); break;
    case FieldType::MFColor: append<MFColor>(v, f); break;
    case FieldType::MFRotation: append<MFRotation>(v, f); break;
    default: ADD_FAILURE() << f->getName() << " holds no numbers";
    }
    return v;
}

// A single string becomes a list of one. Any other field is taken for an MFString, so only string
// fields may be passed.
std::vector<std::string> texts(const Field *f)
{
    if (f->getType() == FieldType::SFString) return {static_cast<const SFString *>(f)->getValue().getValue()};
    std::vector<std::string> v;
    for (const String &s : static_cast<const MFString *>(f)->values()) v.push_back(s.getValue());
    return v;
}

// One expected default. The values are flattened in the order numbers gives them, with booleans as
// 0 and 1.
struct NumberDefault {
    const char *type, *field;
    std::vector<double> value; // compared as floats for float fields
};

TEST(Vrml97Read, EmptyNodesAnswerTheStandardDefaults)
{
    // An empty list in a row means that the field has no values at all, not that its value is
    // zero. Points are written out in components: the five 2D points of crossSection make ten
    // numbers.
    const NumberDefault cases[] = {
        {"Cone", "bottomRadius", {1}},
        {"Cone", "height", {2}},
        {"Cone", "side", {1}},
        {"Cone", "bottom", {1}},
        {"Cylinder", "radius", {1}},
        {"Cylinder", "height", {2}},
        {"Cylinder", "top", {1}},
        {"Box", "size", {2, 2, 2}},
        {"Sphere", "radius", {1}},
        {"Viewpoint", "position", {0, 0, 10}},
        {"Viewpoint", "fieldOfView", {0.785398}},
        {"Viewpoint", "orientation", {0, 0, 1, 0}},
        {"Viewpoint", "jump", {1}},
        {"Extrusion", "crossSection", {1, 1, 1, -1, -1, -1, -1, 1, 1, 1}},
        {"Extrusion", "spine", {0, 0, 0, 0, 1, 0}},
        {"Extrusion", "scale", {1, 1}},
        {"Extrusion", "orientation", {0, 0, 1, 0}},
        {"Extrusion", "beginCap", {1}},
        {"Extrusion", "endCap", {1}},
        {"Transform", "scale", {1, 1, 1}},
        {"Transform", "rotation", {0, 0, 1, 0}},
        {"Transform", "scaleOrientation", {0, 0, 1, 0}},
        {"Transform", "bboxSize", {-1, -1, -1}},
        {"Group", "bboxSize", {-1, -1, -1}},
        {"Material", "ambientIntensity", {0.2}},
        {"Material", "diffuseColor", {0.8, 0.8, 0.8}},
        {"Material", "emissiveColor", {0, 0, 0}},
        {"Material", "shininess", {0.2}},
        {"Material", "transparency", {0}},
        {"SpotLight", "beamWidth", {1.570796}},
        {"SpotLight", "cutOffAngle", {0.785398}},
        {"SpotLight", "direction", {0, 0, -1}},
        {"SpotLight", "attenuation", {1, 0, 0}},
        {"SpotLight", "radius", {100}},
        {"PointLight", "radius", {100}},
        {"PointLight", "intensity", {1}},
        {"PointLight", "ambientIntensity", {0}},
        {"PointLight", "on", {1}},
        {"DirectionalLight", "direction", {0, 0, -1}},
        {"DirectionalLight", "color", {1, 1, 1}},
        {"NavigationInfo", "avatarSize", {0.25, 1.6, 0.75}},
        {"NavigationInfo", "speed", {1}},
        {"NavigationInfo", "headlight", {1}},
        {"Fog", "color", {1, 1, 1}},
        {"Fog", "visibilityRange", {0}},
        {"Background", "skyColor", {0, 0, 0}},
        {"Background", "groundColor", {}},
        {"TimeSensor", "cycleInterval", {1}},
        {"TimeSensor", "loop", {0}},
        {"TimeSensor", "enabled", {1}},
        {"Switch", "whichChoice", {-1}},
        {"LOD", "range", {}},
        {"Billboard", "axisOfRotation", {0, 1, 0}},
        {"Collision", "collide", {1}},
        {"ElevationGrid", "xSpacing", {1}},
        {"ElevationGrid", "zSpacing", {1}},
        {"ElevationGrid", "xDimension", {0}},
        {"IndexedFaceSet", "ccw", {1}},
        {"IndexedFaceSet", "convex", {1}},
        {"IndexedFaceSet", "solid", {1}},
        {"IndexedFaceSet", "creaseAngle", {0}},
        {"IndexedFaceSet", "colorPerVertex", {1}},
        {"IndexedFaceSet", "coordIndex", {}},
        {"IndexedLineSet", "colorPerVertex", {1}},
        {"TextureTransform", "scale", {1, 1}},
        {"TextureTransform", "center", {0, 0}},
        {"ImageTexture", "repeatS", {1}},
        {"PixelTexture", "repeatT", {1}},
        {"MovieTexture", "speed", {1}},
        {"MovieTexture", "loop", {0}},
        {"Sound", "direction", {0, 0, 1}},
        {"Sound", "maxBack", {10}},
        {"Sound", "maxFront", {10}},
        {"Sound", "minBack", {1}},
        {"Sound", "minFront", {1}},
        {"Sound", "spatialize", {1}},
        {"AudioClip", "pitch", {1}},
        {"ProximitySensor", "enabled", {1}},
        {"ProximitySensor", "size", {0, 0, 0}},
        {"VisibilitySensor", "size", {0, 0, 0}},
        {"TouchSensor", "enabled", {1}},
        {"PositionInterpolator", "key", {}},
        {"Coordinate", "point", {}},
    };
    for (const NumberDefault &c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        SceneGraph g;
        ASSERT_TRUE(load(g, std::string(c.type) + " {}"));
        // The first half guards the second against a null pointer if nothing was read.
        ASSERT_TRUE(g.getNodes() && g.getNodes()->isNode(c.type));
        const Field *f = g.getNodes()->getField(c.field);
        ASSERT_TRUE(f);
        const std::vector<double> got = numbers(f);
        // Stops before the loop, which uses the same index for both lists.
        ASSERT_EQ(got.size(), c.value.size());
        // The table holds doubles. A float field with the default 0.2 gives about 0.200000003 when
        // widened, which is not the double 0.2, so expected values for float fields go through
        // float first. Times, integers and booleans are compared as they stand.
        const bool isDouble = f->getType() == FieldType::SFTime || f->getType() == FieldType::SFInt32;
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_EQ(got[i], isDouble || f->getType() == FieldType::SFBool ? c.value[i] : (double)(float)c.value[i]);
    }
    // A list with one empty string differs from an empty list: title is a single string that is
    // empty, while url holds no strings.
    const struct {
        const char *type, *field;
        std::vector<std::string> value;
    } textCases[] = {
        {"NavigationInfo", "type", {"WALK", "ANY"}},
        {"Fog", "fogType", {"LINEAR"}},
        {"WorldInfo", "title", {""}},
        {"Anchor", "description", {""}},
        {"Inline", "url", {}},
        {"AudioClip", "url", {}},
    };
    for (const auto &c : textCases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        SceneGraph g;
        ASSERT_TRUE(load(g, std::string(c.type) + " {}"));
        EXPECT_EQ(texts(g.getNodes()->getField(c.field)), c.value);
    }
    // The image of a PixelTexture is empty.
    SceneGraph g;
    ASSERT_TRUE(load(g, "PixelTexture {}"));
    const SFImage *im = static_cast<PixelTextureNode *>(g.getNodes())->getImageField();
    EXPECT_EQ(im->getWidth() + im->getHeight() + im->getComponents() + im->getNPixels(), 0);
}

TEST(Vrml97Read, EveryStandardNodeTypeIsReadAndKeepsItsType)
{
    // These 24 types may stand at the top level of a file. The remaining 20 are placed below,
    // inside fields that take them.
    const char *types[] = {"Transform",
                           "Group",
                           "Anchor",
                           "Billboard",
                           "Collision",
                           "LOD",
                           "Switch",
                           "Inline",
                           "Shape",
                           "PointLight",
                           "SpotLight",
                           "DirectionalLight",
                           "Viewpoint",
                           "NavigationInfo",
                           "WorldInfo",
                           "Fog",
                           "Background",
                           "TimeSensor",
                           "PositionInterpolator",
                           "OrientationInterpolator",
                           "ProximitySensor",
                           "TouchSensor",
                           "VisibilitySensor",
                           "Sound"};
    std::string body;
    for (const char *t : types) body += std::string(t) + " {}\n";
    // MovieTexture appears twice, as a texture and as a sound source, since both fields accept it.
    body += "Shape { appearance Appearance { material Material {} texture ImageTexture {}"
            " textureTransform TextureTransform {} } geometry Box {} }\n"
            "Shape { appearance Appearance { texture MovieTexture {} } geometry Cone {} }\n"
            "Shape { appearance Appearance { texture PixelTexture {} } geometry Cylinder {} }\n"
            "Shape { geometry Sphere {} } Shape { geometry Extrusion {} } Shape { geometry PointSet {} }\n"
            "Shape { geometry IndexedFaceSet { coord Coordinate {} color Color {} normal Normal {}"
            " texCoord TextureCoordinate {} } }\n"
            "Shape { geometry IndexedLineSet {} } Shape { geometry ElevationGrid {} }\n"
            "Sound { source AudioClip {} } Sound { source MovieTexture {} }\n";
    SceneGraph g;
    ASSERT_TRUE(load(g, body)) << g.getParserErrorMessage().getValue();
    const auto counts = countNodes(g);
    // The 24 types above and the 20 that appear only inside other nodes.
    EXPECT_EQ(counts.size(), 44u);
    int i = 0;
    // The bare nodes come first in the body, so the first 24 top-level nodes must match the array
    // in order. The bound on i ends the walk before the Shapes that follow.
    for (const Node *n = g.getNodes(); n && i < (int)(sizeof(types) / sizeof(types[0])); n = n->next(), i++)
        EXPECT_STREQ(n->getTypeName(), types[i]);
}

// A text to refuse, with the place where the reader must stop. The line counts from the header, so
// it is one more than the line within body.
struct Refused {
    const char *what, *body;
    int line;
    const char *token;
};

TEST(Vrml97Read, RefusedFilesStopAtTheirLineAndToken)
{
    // Each Group opens on a line of its own, so level n stands on line n + 1 of the file. The
    // first level too many, kMaxNodeDepth + 1, is thus on line kMaxNodeDepth + 2, as the table
    // expects. The string must outlive the table, which holds a pointer into it.
    std::string deep;
    for (int i = 0; i < 300; i++) deep += "Group { children [\n";
    for (int i = 0; i < 300; i++) deep += "] }\n";
    const Refused cases[] = {
        {"unbalanced brace", "Group {\n children [\n  Shape {}\n ]\n", 5, "]"},
        {"a brace too many", "Group {}\n}\n", 3, "}"},
        {"unknown field in a known node", "Cone {\n  radius 2\n}\n", 3, "radius"},
        {"an event is no field", "Transform { set_translation 1 2 3 }", 2, "set_translation"},
        {"USE before DEF", "Group { children [ USE A ] }\nDEF A Group {}\n", 2, "A"},
        {"self-USE", "DEF A Group {\n children [ USE A ]\n}\n", 3, "A"},
        {"a node inside its own USE", "DEF A Transform { children [\n Group { children [ USE A ] } ] }\n", 3, "A"},
        {"300-deep nesting", deep.c_str(), 2 + kMaxNodeDepth, "Group"},
        {"truncated string", "WorldInfo {\n title \"abc", 3, "\"abc"},
        {"truncated list", "Coordinate { point [ 1 2 3,\n 4 5", 3, "5"},
        {"truncated node", "Transform { translation 1 2", 2, "2"},
        {"1e99 in an SFFloat", "Sphere { radius 1e99 }", 2, "1e99"},
        {"NaN text in an SFFloat", "Sphere {\n radius nan }", 3, "nan"},
        {"infinity in an SFVec3f", "Box { size 1 inf 1 }", 2, "inf"},
        {"1e999 in an SFTime", "TimeSensor { startTime 1e999 }", 2, "1e999"},
        {"an SFInt32 beyond 32 bits", "Switch { whichChoice 2147483648 }", 2, "2147483648"},
        {"a hex SFInt32 beyond 32 bits", "Switch { whichChoice 0x100000000 }", 2, "0x100000000"},
        {"a fraction in an SFInt32", "Switch { whichChoice 1.5 }", 2, "1.5"},
        {"a word in an SFBool", "Cone { side yes }", 2, "yes"},
        {"a node of a type the field does not take", "Shape {\n geometry Material {} }", 3, "Material"},
        {"a node field given twice", "Shape { geometry Box {}\n geometry Sphere {} }", 3, "geometry"},
        {"an image larger than the file", "PixelTexture { image 100000 100000 3 0xFF }", 2, "100000"},
        {"a negative image size", "PixelTexture { image -1 1 3 }", 2, "-1"},
        {"ROUTE of an undefined node", "DEF T TimeSensor {}\nROUTE T.time TO X.set_fraction\n", 3, "X.set_fraction"},
        {"ROUTE of an unknown event", "DEF T TimeSensor {}\nROUTE T.nothing TO T.startTime\n", 3, "T.nothing"},
        {"ROUTE between different types",
         "DEF T TimeSensor {} DEF P PositionInterpolator {}\nROUTE T.time TO P.set_fraction\n", 3, "P.set_fraction"},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.what);
        SceneGraph g;
        EXPECT_FALSE(load(g, c.body));
        EXPECT_FALSE(g.isOK());
        EXPECT_EQ(g.getParserErrorLineNumber(), c.line);
        EXPECT_STREQ(g.getParserErrorToken().getValue(), c.token);
        // The wording is left open; there only has to be a message.
        EXPECT_GT(g.getParserErrorMessage().length(), 0);
        // Nodes read before the error do not stay: in the second row a complete Group precedes the
        // stray brace.
        EXPECT_EQ(g.getNNodes(), 0);
        EXPECT_EQ(g.getNRoutes(), 0);
    }
}

TEST(Vrml97Read, FilesWithoutTheHeaderAreRefusedAtTheFirstLine)
{
    // An older header, an empty text, a text with no header, and a header with one character too
    // many, which shows that the whole line has to match.
    for (const char *text : {"#VRML V1.0 ascii\nSeparator {}", "", "Group {}", "#VRML V2.0 utf8x\n"}) {
        SCOPED_TRACE(text);
        SceneGraph g;
        // Called directly, because load would supply the header whose absence is tested here.
        EXPECT_FALSE(g.loadFromMemory(text, strlen(text)));
        EXPECT_EQ(g.getParserErrorLineNumber(), 1);
        // The token is the whole first line without its newline. strcspn gives the length up to
        // the newline, or the full length if there is none, so the empty text expects an empty
        // token.
        EXPECT_EQ(std::string(g.getParserErrorToken().getValue()), std::string(text).substr(0, strcspn(text, "\n")));
    }
}

TEST(Vrml97Read, AFailedLoadLeavesAnAppendedGraphAsItWas)
{
    SceneGraph g;
    ASSERT_TRUE(load(g, "Group {}"));
    // A Box size needs three numbers; the closing brace comes after two.
    const std::string bad = std::string(kHead) + "Box { size 1 2 }";
    // With false as the last argument the nodes are added to those already in the graph instead of
    // replacing them.
    EXPECT_FALSE(g.loadFromMemory(bad.data(), bad.size(), false));
    // The Group from the first load is still there, and nothing of the failed text has joined it.
    EXPECT_EQ(g.getNNodes(), 1);
    const std::string good = std::string(kHead) + "Box {}";
    EXPECT_TRUE(g.loadFromMemory(good.data(), good.size(), false));
    EXPECT_EQ(g.getNNodes(), 2);
    // Added nodes go behind the existing ones.
    EXPECT_TRUE(g.getNodes()->next()->isNode("Box"));
}

TEST(Vrml97Read, OtherNodesAndPrototypesAreReadOverAndDropped)
{
    SceneGraph g;
    // Brackets and quotes in the comment, and a brace inside a string, must not upset the search
    // for the end of a skipped part. The PROTO takes the name of a built-in node, so "Box { w 2 }"
    // further down is an instance of the prototype, with a field that the real Box lacks. Text,
    // FontStyle and Script are skipped together with the USEs that name them.
    ASSERT_TRUE(load(g, "# a comment { [ \"\n"
                        "PROTO Box [ field SFFloat w 1 ] { Group { children [ DEF Inner Shape {} ] } }\n"
                        "EXTERNPROTO Far [ field SFInt32 n ] [ \"far.wrl#Far\", \"other.wrl\" ]\n"
                        "EXTERNPROTO Near [ ] \"near.wrl\"\n"
                        "DEF Text1 Shape { geometry Text { string [ \"}\" ] fontStyle FontStyle { } } }\n"
                        "Box { w 2 } Far { n 3 }\n"
                        "DEF S Script { field SFNode n USE Text1 url \"javascript: function f() { }\" }\n"
                        "Group { children [ DEF Hidden Text { } USE Hidden, Transform { } ] }\n"
                        "Switch { choice [ Shape { geometry DEF T2 Text {} } USE T2 ] }\n"
                        "DEF Clock TimeSensor {}\n"
                        "ROUTE Clock.fraction_changed TO S.set_fraction\n"
                        "ROUTE S.value TO Clock.startTime\n"))
        << g.getParserErrorMessage().getValue() << " at " << g.getParserErrorToken().getValue();
    // The Shape whose geometry was dropped stays, without it; a prototype's Box is no Box.
    const auto counts = countNodes(g);
    // The two Shapes are Text1 and the one in the Switch, each without its Text. The Shape named
    // Inner sits in a prototype's body and does not count.
    EXPECT_EQ(counts, (std::map<std::string, int>{
                          {"Shape", 2}, {"Group", 1}, {"Transform", 1}, {"Switch", 1}, {"TimeSensor", 1}}));
    // Text1, the Group, the Switch and Clock; the Transform is inside the Group.
    EXPECT_EQ(g.getNNodes(), 4);
    EXPECT_EQ(g.findNodeByType("Shape")->getNChildNodes(), 0);
    // Only the Transform is left: Hidden and the USE of it are both gone.
    EXPECT_EQ(g.findNodeByType("Group")->getNChildNodes(), 1);
    EXPECT_EQ(g.findNodeByType("Switch")->getNChildNodes(), 1);
    // Each route has the dropped Script at one end, so it is dropped without an error. A route to
    // a name that was not defined is refused instead, as the table of refused files shows.
    EXPECT_EQ(g.getNRoutes(), 0);
    // Names given inside a prototype's body stay there and are not found in the graph.
    EXPECT_FALSE(g.findNodeByName("Inner"));
}

TEST(Vrml97Read, CommasCommentsNumbersAndStringsAreReadAsWritten)
{
    SceneGraph g;
    // Tokens follow one another without blanks wherever a bracket, comma or comment separates
    // them. The numbers use the less common spellings: a plus sign, no digit before or after the
    // point, and exponents in either case.
    ASSERT_TRUE(load(g, "DEF A Transform{translation 1,2,3#comment\n"
                        "rotation +0 .5 1. -0.25e1 scale 1e-50 2E+1 3e0 children[Switch{whichChoice 0x7FFFFFFF},"
                        "Switch{whichChoice -2147483648}Switch{whichChoice 0xFFFFFFFF}]}"
                        "WorldInfo{title \"a \\\"quoted\\\" \\\\ back\\slash\" info[\"\xC3\xA4\xE2\x9C\x93\" \"#no "
                        "comment\"\n\"two\nlines\"]}"))
        << g.getParserErrorMessage().getValue() << " at " << g.getParserErrorToken().getValue();
    TransformNode *t = static_cast<TransformNode *>(g.getNodes());
    // Four places for the rotation. The getters for three values fill only the first three, so
    // only those are compared there.
    float v[4];
    t->getTranslation(v);
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{1, 2, 3}));
    t->getRotation(v);
    // -0.25e1 is -2.5.
    EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{0, 0.5f, 1, -2.5f}));
    t->getScale(v);
    // 1e-50 is too small for a float and is read as 0, whereas a number too large is refused.
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{0, 20, 3}));
    ASSERT_EQ(t->getNChildNodes(), 3);
    EXPECT_EQ(static_cast<SwitchNode *>(t->getChildNode(0))->getWhichChoice(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so -2147483648 would not be
    // an int constant.
    EXPECT_EQ(static_cast<SwitchNode *>(t->getChildNode(1))->getWhichChoice(), -2147483647 - 1);
    // Hex digits are taken as the 32 bits of the value: 0xFFFFFFFF has every bit set, which is -1.
    // A decimal number of that size would be refused.
    EXPECT_EQ(static_cast<SwitchNode *>(t->getChildNode(2))->getWhichChoice(), -1);
    WorldInfoNode *w = static_cast<WorldInfoNode *>(t->next());
    // A backslash keeps the quote or backslash after it as a plain character. Before another
    // character it is simply dropped, so back\slash loses it.
    EXPECT_STREQ(w->getTitle(), "a \"quoted\" \\ backslash");
    ASSERT_EQ(w->getNInfo(), 3);
    // The UTF-8 bytes come through unchanged.
    EXPECT_STREQ(w->getInfo(0), "\xC3\xA4\xE2\x9C\x93");
    // Inside a string a # starts no comment.
    EXPECT_STREQ(w->getInfo(1), "#no comment");
    // A string may run over a line end, and the newline stays part of it.
    EXPECT_STREQ(w->getInfo(2), "two\nlines");
    // Counted after the escapes are resolved: 1 for a, 8 for the quoted word with its quotes, 1
    // for the backslash, 9 for backslash as a word, and 3 spaces.
    EXPECT_EQ(static_cast<SFString *>(w->getField("title"))->getValue().length(), 22);
}

TEST(Vrml97Read, APixelTextureReadsItsPixels)
{
    SceneGraph g;
    // Two by two pixels of four components, one number per pixel, in hex or in decimal.
    ASSERT_TRUE(load(g, "PixelTexture { image 2 2 4 0xFF0000FF 0x00FF00FF 255 0 }"));
    const SFImage *im = static_cast<PixelTextureNode *>(g.getNodes())->getImageField();
    EXPECT_EQ(im->getWidth(), 2);
    EXPECT_EQ(im->getComponents(), 4);
    ASSERT_EQ(im->getNPixels(), 4);
    // Compared as unsigned, as the value is larger than a signed 32-bit integer can hold.
    EXPECT_EQ(im->getPixel(0), 0xFF0000FFu);
    EXPECT_EQ(im->getPixel(2), 255u);
    SceneGraph few;
    // Four pixels are announced and three are given, so the reader meets the brace where it
    // expects a number.
    EXPECT_FALSE(load(few, "PixelTexture { image 2 2 1 1 2 3 }"));
    EXPECT_STREQ(few.getParserErrorToken().getValue(), "}");
}

TEST(Vrml97Read, ProgressIsReportedUpToTheEnd)
{
    TempDir dir;
    std::string body;
    // A longer text, so that there is some way to go between the first report and the last.
    for (int i = 0; i < 200; i++) body += "Group { children [ Shape { geometry Box {} } ] }\n";
    writeText(dir.file("p.wrl"), kHead + body);
    std::vector<int> seen;
    SceneGraph g;
    // The lambda captures nothing, so it can be passed as a plain function pointer. The list
    // reaches it through the untyped data argument, which it casts back.
    ASSERT_TRUE(g.load(
        dir.file("p.wrl").c_str(), true,
        [](int percent, void *data) { static_cast<std::vector<int> *>(data)->push_back(percent); }, &seen));
    // front and back must not be called on an empty vector.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    // Equal neighbours are allowed: progress may repeat a percentage but not go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST(Vrml97Read, OnlyRegularFilesAreRead)
{
    TempDir dir;
    SceneGraph g;
    // The path exists but is a directory.
    EXPECT_FALSE(g.load(dir.path().c_str()));
    EXPECT_FALSE(g.isOK());
    EXPECT_FALSE(g.load(dir.file("missing.wrl").c_str()));
    EXPECT_FALSE(g.load(nullptr));
    // Even a null path leaves a message for the caller to show.
    EXPECT_GT(g.getParserErrorMessage().length(), 0);
}

} // namespace
