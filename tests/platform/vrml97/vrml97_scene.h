// The VRML97 tests' shared pieces: a graph with every node type (non-default values, DEF/USE,
// routes), a comparison of two graphs field by field, and a folder for the files they write.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <vector>
#include <map>
#include <sstream>
#include <string>

#include "vrml97/vrml97.h"

namespace vrml97test {

using namespace vrml97;

// A folder of its own under the test's temporary folder, removed with the object.
class TempDir {
  public:
    // mkdtemp writes the final name over the six X's, so it needs the string's own writable
    // buffer. When it fails, m_path stays empty, and the destructor relies on that to know there
    // is nothing to remove.
    TempDir()
    {
        std::string t = testing::TempDir() + "nqvrmlXXXXXX";
        if (mkdtemp(&t[0])) m_path = t;
    }
    ~TempDir()
    {
        // The emptiness test keeps the command from running when no folder was made. The quotes
        // keep a path with spaces as one argument to the shell.
        if (!m_path.empty()) (void)system(("rm -rf '" + m_path + "'").c_str());
    }
    // Only joins the names. Nothing is created until a caller writes to the path.
    std::string file(const std::string &name) const { return m_path + "/" + name; }
    const std::string &path() const { return m_path; }

  private:
    std::string m_path;
};

// Binary mode keeps line ends and other bytes as they are on disk. A file that cannot be opened
// gives an empty string, so a caller cannot tell a missing file from an empty one.
inline std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces a file that is already there. The stream closes when it goes out of scope, so the text
// can be read back as soon as the function returns.
inline void writeText(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Adds a node under a parent and hands it back with its own type, so that a call can go straight
// on to a setter, as in child(boxShape, new BoxNode)->setSize(1, 2, 3). A refused node is a test
// failure naming both types, but the node is still returned and the building goes on; an ASSERT
// could not be used here, since it needs a function that returns void.
template <class T>
T *child(Node *parent, T *node)
{
    EXPECT_TRUE(parent->addChildNode(node)) << node->getTypeName() << " in " << parent->getTypeName();
    return node;
}

// The Shape comes back without a parent, so the caller still has to add it, usually with child().
inline ShapeNode *shapeWith(Node *geometry)
{
    ShapeNode *s = new ShapeNode;
    child(s, geometry);
    return s;
}

// Every node type with values other than its defaults; values have at most six significant
// digits and rotations a unit axis and an angle that a quaternion gives back as it was, so that
// any reader and writer keeps them.
inline void buildEveryNode(Parser &g)
{
    // The name is needed by the two routes at the end that lead to this node, because routesOf()
    // describes a route by its nodes' names.
    TransformNode *root = new TransformNode;
    root->setName("Root");
    root->setTranslation(1, 2, 3);
    root->setRotation(0, 1, 0, 0.5f);
    root->setScale(2, 2, 2);
    root->setScaleOrientation(0, 1, 0, 0.5f);
    root->setCenter(0.5f, 0, -0.5f);
    root->setBboxSize(10, 10, 10);
    g.addNode(root);

    ShapeNode *boxShape = child(root, new ShapeNode);
    boxShape->setName("BoxShape");
    AppearanceNode *app = child(boxShape, new AppearanceNode);
    MaterialNode *mat = child(app, new MaterialNode);
    mat->setDiffuseColor(0.25f, 0.5f, 0.75f);
    mat->setEmissiveColor(0.1f, 0.2f, 0.3f);
    mat->setSpecularColor(1, 1, 0);
    mat->setAmbientIntensity(0.5f);
    mat->setShininess(0.125f);
    mat->setTransparency(0.5f);
    ImageTextureNode *tex = child(app, new ImageTextureNode);
    // The URL itself contains two quotes and a backslash, the characters that have to be escaped
    // inside a quoted VRML string. A writer or reader that handles the escapes wrongly changes
    // this value.
    tex->addUrl("maps/brick \"red\" \\ wall.png");
    // Only S is switched off here and only T in the PixelTexture further down, so a mix-up of the
    // two fields shows in the comparison.
    tex->setRepeatS(false);
    TextureTransformNode *tt = child(app, new TextureTransformNode);
    tt->setRotation(0.25f);
    tt->setScale(2, 3);
    tt->setTranslation(0.5f, -0.5f);
    tt->setCenter(0.5f, 0.5f);
    child(boxShape, new BoxNode)->setSize(1, 2, 3);

    GroupNode *group = child(root, new GroupNode);
    group->setBboxCenter(1, 1, 1);
    // A USE of the box shape, which can only be written as text because the shape was given a DEF
    // name above.
    child(group, boxShape->createInstanceNode());
    ConeNode *c = new ConeNode;
    child(group, shapeWith(c));
    c->setBottomRadius(0.5f);
    c->setHeight(3);
    c->setBottom(false);
    CylinderNode *cyl = new CylinderNode;
    cyl->setRadius(0.25f);
    cyl->setHeight(4);
    cyl->setTop(false);
    cyl->setSide(false);
    child(group, shapeWith(cyl));
    SphereNode *sph = new SphereNode;
    sph->setRadius(2.5f);
    child(group, shapeWith(sph));

    // Point-list geometry, sharing one Coordinate node.
    IndexedFaceSetNode *ifs = new IndexedFaceSetNode;
    CoordinateNode *coord = child(ifs, new CoordinateNode);
    // The name is what lets the IndexedLineSet below refer to these points with a USE.
    coord->setName("Points");
    coord->addPoint(0, 0, 0);
    coord->addPoint(1, 0, 0);
    coord->addPoint(1, 1, 0);
    coord->addPoint(0, 1, 0.5f);
    ColorNode *col = child(ifs, new ColorNode);
    col->addColor(1, 0, 0);
    col->addColor(0, 1, 0);
    NormalNode *nor = child(ifs, new NormalNode);
    nor->addVector(0, 0, 1);
    TextureCoordinateNode *tc = child(ifs, new TextureCoordinateNode);
    tc->addPoint(0, 0);
    tc->addPoint(1, 0);
    tc->addPoint(1, 1);
    // Each -1 ends a face, so this makes two triangles, 0 1 2 and 0 2 3, over the four points
    // above. An index has to stay below the number of points added.
    for (int i : {0, 1, 2, -1, 0, 2, 3, -1}) ifs->addCoordIndex(i);
    // With colorPerVertex false the indices count faces and not corners: the first triangle takes
    // colour 0, red, and the second colour 1, green. That is why there are no -1 marks in this
    // list.
    for (int i : {0, 1}) ifs->addColorIndex(i);
    ifs->setColorPerVertex(false);
    ifs->addNormalIndex(0);
    // This list has its -1 marks at the same places as the coordinate indices, one entry for each
    // corner. There are only three texture points, so the second triangle uses them again as 0 2
    // 1.
    for (int i : {0, 1, 2, -1, 0, 2, 1, -1}) ifs->addTexCoordIndex(i);
    ifs->setCcw(false);
    ifs->setSolid(false);
    ifs->setConvex(false);
    ifs->setCreaseAngle(0.5f);
    ifs->setNormalPerVertex(false);
    child(root, shapeWith(ifs));
    IndexedLineSetNode *ils = new IndexedLineSetNode;
    child(ils, coord->createInstanceNode());
    // Here -1 ends a line: one polyline through points 0, 1 and 2 of the shared Coordinate node.
    for (int i : {0, 1, 2, -1}) ils->addCoordIndex(i);
    ils->setColorPerVertex(false);
    child(root, shapeWith(ils));
    PointSetNode *ps = new PointSetNode;
    CoordinateNode *pc = child(ps, new CoordinateNode);
    pc->addPoint(5, 5, 5);
    pc->addPoint(-5, -5, -5);
    child(ps, new ColorNode)->addColor(0, 0, 1);
    child(root, shapeWith(ps));
    ElevationGridNode *eg = new ElevationGridNode;
    eg->setXDimension(2);
    eg->setZDimension(3);
    // The number of heights must be xDimension times zDimension, here 2 * 3 = 6. They go row by
    // row along x, so the first row is 0 and 1 and the last 4 and 5.5.
    for (float h : {0.f, 1.f, 2.f, 3.f, 4.f, 5.5f}) eg->addHeight(h);
    eg->setXSpacing(0.5f);
    eg->setZSpacing(2);
    eg->setCreaseAngle(1);
    eg->setSolid(false);
    child(root, shapeWith(eg));
    ExtrusionNode *ex = new ExtrusionNode;
    // The standard gives an Extrusion's cross section, spine, scale and orientation defaults that
    // are not empty. Each is cleared before values are added, or the new ones would follow the
    // defaults instead of replacing them.
    ex->getCrossSectionField()->clear();
    ex->addCrossSection(0, 0);
    ex->addCrossSection(1, 0);
    ex->addCrossSection(0, 1);
    ex->getSpineField()->clear();
    ex->addSpine(0, 0, 0);
    ex->addSpine(0, 2, 0);
    ex->addSpine(1, 3, 0);
    ex->getScaleField()->clear();
    ex->addScale(1, 1);
    ex->addScale(0.5f, 0.5f);
    ex->getOrientationField()->clear();
    ex->addOrientation(0, 1, 0, 0.5f);
    // 3.14159 lies just below pi, so half the angle is still under a quarter turn and the
    // quaternion's real part stays positive. Converting back then gives the axis 0 1 0 and not its
    // opposite with another angle.
    ex->addOrientation(0, 1, 0, 3.14159f);
    ex->setBeginCap(false);
    ex->setEndCap(false);
    child(root, shapeWith(ex));

    // Texture kinds.
    ShapeNode *pix = child(root, shapeWith(new BoxNode));
    AppearanceNode *pixApp = child(pix, new AppearanceNode);
    PixelTextureNode *pt = child(pixApp, new PixelTextureNode);
    // One value for each pixel, with the components packed from the high byte down: red, then
    // green. The array must hold width times height values, here 2 * 1, for the call below that
    // passes 3 components.
    const uint32_t pixels[] = {0xFF0000, 0x00FF00};
    pt->getImageField()->setValue(2, 1, 3, pixels);
    pt->setRepeatT(false);
    ShapeNode *movie = child(root, shapeWith(new SphereNode));
    AppearanceNode *movieApp = child(movie, new AppearanceNode);
    MovieTextureNode *mt = child(movieApp, new MovieTextureNode);
    mt->setName("Film");
    mt->addUrl("film.mpg");
    mt->setLoop(true);
    mt->setSpeed(2);
    mt->setStartTime(1.5);
    mt->setStopTime(10.25);

    // The other grouping nodes.
    AnchorNode *anchor = child(root, new AnchorNode);
    anchor->addUrl("http://example.org/next.wrl");
    // Text outside ASCII, partly as escaped UTF-8 bytes. VRML97 files are UTF-8, so reading and
    // writing must keep these bytes unchanged.
    anchor->setDescription("Nächste Welt \xE2\x9C\x93");
    anchor->addParameter("target=_blank");
    child(anchor, shapeWith(new SphereNode));
    BillboardNode *bb = child(root, new BillboardNode);
    bb->setAxisOfRotation(0, 0, 1);
    child(bb, shapeWith(new BoxNode));
    CollisionNode *coll = child(root, new CollisionNode);
    coll->setCollide(false);
    child(coll, shapeWith(new ConeNode));
    child(coll, shapeWith(new BoxNode));
    LODNode *lod = child(root, new LODNode);
    lod->addRange(10);
    lod->addRange(20);
    lod->setCenter(1, 0, 0);
    child(lod, shapeWith(new SphereNode));
    child(lod, new GroupNode);
    SwitchNode *sw = child(root, new SwitchNode);
    // Choices count from zero, so 1 selects the second child, the cone. The default of -1 would
    // select none.
    sw->setWhichChoice(1);
    child(sw, shapeWith(new BoxNode));
    child(sw, shapeWith(new ConeNode));
    InlineNode *inl = child(root, new InlineNode);
    inl->addUrl("part.wrl");
    inl->setBboxSize(1, 1, 1);

    // Lights, bindable nodes and world information at the top.
    PointLightNode *pl = new PointLightNode;
    pl->setLocation(1, 5, 1);
    pl->setRadius(50);
    pl->setAttenuation(0, 1, 0);
    pl->setColor(1, 0.5f, 0);
    pl->setIntensity(0.75f);
    pl->setOn(false);
    g.addNode(pl);
    SpotLightNode *sl = new SpotLightNode;
    sl->setBeamWidth(1);
    sl->setCutOffAngle(0.5f);
    sl->setDirection(0, -1, 0);
    sl->setAmbientIntensity(0.25f);
    g.addNode(sl);
    DirectionalLightNode *dl = new DirectionalLightNode;
    dl->setDirection(1, -1, 0);
    dl->setColor(0.5f, 0.5f, 1);
    g.addNode(dl);
    ViewpointNode *vp = new ViewpointNode;
    vp->setName("Entry");
    vp->setPosition(1, 2, 30);
    vp->setFieldOfView(1);
    vp->setOrientation(0, 1, 0, 3.14159f);
    vp->setDescription("Entry view");
    vp->setJump(false);
    g.addNode(vp);
    NavigationInfoNode *nav = new NavigationInfoNode;
    // The navigation types and the avatar size also have defaults that are not empty in the
    // standard, so they are cleared first, as for the extrusion.
    nav->getTypeField()->clear();
    nav->addType("FLY");
    nav->getAvatarSizeField()->clear();
    nav->addAvatarSize(0.5f);
    nav->setHeadlight(false);
    nav->setSpeed(2);
    nav->setVisibilityLimit(100);
    g.addNode(nav);
    WorldInfoNode *wi = new WorldInfoNode;
    wi->setTitle("Every node");
    wi->addInfo("made by the tests");
    wi->addInfo("line two");
    g.addNode(wi);
    FogNode *fog = new FogNode;
    fog->setColor(0.5f, 0.5f, 0.5f);
    fog->setFogType("EXPONENTIAL");
    fog->setVisibilityRange(50);
    g.addNode(fog);
    BackgroundNode *bg = new BackgroundNode;
    // The default sky is one black colour, which would otherwise stay in front of the two added
    // here. The first colour belongs to the zenith and has no angle, so two colours go with a
    // single sky angle.
    bg->getSkyColorField()->clear();
    bg->addSkyColor(0, 0, 1);
    bg->addSkyColor(0.5f, 0.5f, 1);
    bg->addSkyAngle(1.5f);
    bg->addGroundColor(0, 0.5f, 0);
    bg->addFrontUrl("front.png");
    g.addNode(bg);

    // Sensors, interpolators, sound.
    TimeSensorNode *clock = new TimeSensorNode;
    clock->setName("Clock");
    clock->setCycleInterval(2.5);
    clock->setLoop(true);
    clock->setEnabled(false);
    clock->setStartTime(100.5);
    g.addNode(clock);
    PositionInterpolatorNode *mover = new PositionInterpolatorNode;
    mover->setName("Mover");
    // Keys and key values go in pairs: at 0 the position is the origin, at 0.5 it is one unit up,
    // at 1 it is back at the origin. Adding a key therefore calls for another key value.
    for (float k : {0.f, 0.5f, 1.f}) mover->addKey(k);
    mover->addKeyValue(0, 0, 0);
    mover->addKeyValue(0, 1, 0);
    mover->addKeyValue(0, 0, 0);
    g.addNode(mover);
    OrientationInterpolatorNode *turner = new OrientationInterpolatorNode;
    turner->setName("Turner");
    for (float k : {0.f, 1.f}) turner->addKey(k);
    turner->addKeyValue(0, 1, 0, 0.5f);
    turner->addKeyValue(0, 1, 0, 3.14159f);
    g.addNode(turner);
    ProximitySensorNode *prox = new ProximitySensorNode;
    prox->setSize(10, 10, 10);
    prox->setCenter(0, 1, 0);
    g.addNode(prox);
    TouchSensorNode *touch = new TouchSensorNode;
    touch->setName("Touch");
    touch->setEnabled(false);
    // Placed under the root and not at the top because a touch sensor reacts to the geometry of
    // the group that holds it.
    child(root, touch);
    VisibilitySensorNode *vis = new VisibilitySensorNode;
    vis->setSize(4, 4, 4);
    vis->setCenter(1, 1, 1);
    g.addNode(vis);
    SoundNode *sound = new SoundNode;
    sound->setDirection(1, 0, 0);
    sound->setIntensity(0.5f);
    sound->setLocation(0, 1, 0);
    sound->setMaxBack(20);
    sound->setMaxFront(30);
    sound->setMinBack(2);
    sound->setMinFront(3);
    sound->setPriority(0.5f);
    sound->setSpatialize(false);
    AudioClipNode *clip = child(sound, new AudioClipNode);
    clip->setDescription("bell");
    clip->addUrl("bell.wav");
    clip->setLoop(true);
    clip->setPitch(2);
    clip->setStartTime(1);
    g.addNode(sound);

    // Routes come last, when both ends exist, and each end has a name, which routesOf() requires.
    // The names are given in both forms the standard allows for an exposed field: set_translation
    // has the prefix, while rotation and startTime are the bare field names.
    EXPECT_TRUE(g.addRoute(clock, "fraction_changed", mover, "set_fraction"));
    EXPECT_TRUE(g.addRoute(mover, "value_changed", root, "set_translation"));
    EXPECT_TRUE(g.addRoute(clock, "fraction_changed", turner, "set_fraction"));
    EXPECT_TRUE(g.addRoute(turner, "value_changed", root, "rotation"));
    EXPECT_TRUE(g.addRoute(touch, "touchTime", clock, "startTime"));
}

// A name Coin gives a node it writes that had none.
inline bool coinMadeName(const char *name) { return name && name[0] == '_' && name[1] == '+'; }

// The same nodes (types, names, USEs), the same values of every field.
inline void expectSameNode(const Node *a, const Node *b, const std::string &where)
{
    // An ASSERT leaves only this call, so a mismatch that stops one subtree still lets the caller
    // go on with the next sibling. The null check comes first because everything below uses both
    // pointers.
    ASSERT_TRUE(a && b) << where;
    ASSERT_STREQ(a->getTypeName(), b->getTypeName()) << where;
    const std::string at = where + "/" + a->getTypeName();
    EXPECT_EQ(a->isInstanceNode(), b->isInstanceNode()) << at;
    // Only b's generated names are dropped, so the graph that Coin wrote must be passed as b. An
    // unnamed node in a matches a b called "_+3", while a named node in a that comes back as "_+3"
    // is reported.
    const char *nb = coinMadeName(b->getName()) ? nullptr : b->getName();
    EXPECT_EQ(a->getName() != nullptr, nb != nullptr) << at;
    if (a->getName() && nb) {
        EXPECT_STREQ(a->getName(), nb) << at;
    }
    // For a USE the type, the name and the instance flag are enough. Going on would compare the
    // shared node's contents again and repeat each of its failures.
    if (a->isInstanceNode()) return;
    // Both nodes are read with the same index, which relies on the type names having been found
    // equal above.
    for (int i = 0; i < a->getNFields(); i++) {
        const Field *fa = a->getField(i), *fb = b->getField(i);
        // Fields that hold nodes are skipped because the child lists below are compared node by
        // node instead.
        if (fa->getType() == FieldType::SFNode || fa->getType() == FieldType::MFNode) continue;
        EXPECT_TRUE(fa->equals(*fb)) << at << "." << fa->getName();
    }
    // This has to stop the call: the loop below runs to the end of a's list and steps b along with
    // it, so a shorter list in b would be followed past its end.
    ASSERT_EQ(a->getNChildNodes(), b->getNChildNodes()) << at;
    int k = 0;
    for (const Node *ca = a->getChildNodes(), *cb = b->getChildNodes(); ca; ca = ca->next(), cb = cb->next(), k++) {
        EXPECT_EQ(ca->getParentSlot(), cb->getParentSlot()) << at;
        // The path grows with the depth, so a failure says where it is: the Group that is the
        // root's second child is reported as [0]/Transform[1]/Group.
        expectSameNode(ca, cb, at + "[" + std::to_string(k) + "]");
    }
}

// Each route as the names of its nodes and of the fields it connects, in order.
inline std::vector<std::string> routesOf(const Parser &g)
{
    std::vector<std::string> routes;
    for (int i = 0; i < g.getNRoutes(); i++) {
        const Route *r = g.getRoute(i);
        const Field *out = r->getEventOutField(), *in = r->getEventInField();
        // A field that is not there is written as "?", but both nodes must have names, since a
        // std::string cannot be made from a null pointer.
        routes.push_back(std::string(r->getEventOutNode()->getName()) + "." + (out ? out->getName() : "?") + " " +
                         r->getEventInNode()->getName() + "." + (in ? in->getName() : "?"));
    }
    // Sorting makes the result independent of the order in which the routes were added or read. A
    // route that occurs twice stays in the list twice, so a duplicate still shows.
    std::sort(routes.begin(), routes.end());
    return routes;
}

// The same top-level nodes and routes. `wrapped`: b holds them in one Group, as Coin writes a
// file it read.
inline void expectSameGraph(const Parser &a, const Parser &b, bool wrapped = false)
{
    const Node *nb = b.getNodes();
    if (wrapped) {
        // The three checks stop the function because the steps after them depend on them: there is
        // one node, it is a Group, and it has as many children as a has top-level nodes. From
        // there nb walks the Group's children.
        ASSERT_EQ(b.getNNodes(), 1);
        ASSERT_TRUE(nb->isNode("Group"));
        ASSERT_EQ(nb->getNChildNodes(), a.getNNodes());
        nb = nb->getChildNodes();
    } else {
        ASSERT_EQ(a.getNNodes(), b.getNNodes());
    }
    int k = 0;
    // The loop ends with a's list and is safe for b only because the counts were found equal in
    // either branch above. Nodes are matched by position, so a different order counts as a
    // difference.
    for (const Node *na = a.getNodes(); na; na = na->next(), nb = nb->next(), k++)
        expectSameNode(na, nb, "[" + std::to_string(k) + "]");
    // Reached even when nodes differ, since a failure inside expectSameNode() does not end this
    // function.
    EXPECT_EQ(routesOf(a), routesOf(b));
}

// Each node type's count over the graph, USEs left out.
inline std::map<std::string, int> countNodes(const Parser &g)
{
    std::map<std::string, int> counts;
    // A type's count starts at zero the first time it is met, so a type that does not occur has no
    // entry at all.
    for (const Node *n = g.getNodes(); n; n = n->nextTraversal())
        if (!n->isInstanceNode()) counts[n->getTypeName()]++;
    return counts;
}

} // namespace vrml97test
