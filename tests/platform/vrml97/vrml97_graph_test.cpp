// The VRML97 graph: round trips through files, numbers, the locale, saving, and the graph's rules.
#include <gtest/gtest.h>
#include <float.h>
#include <math.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <clocale>
#include <cstring>
#include <dirent.h>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "platform/vrml97/vrml97_scene.h"

namespace {

using namespace vrml97;
using namespace vrml97test;

// Builds scene graphs in code, writes them with save or toText, reads the result back with load or
// loadFromMemory, and compares the two graphs node by node, number by number or byte by byte. The
// save tests also list the target directory through filesIn, so that a refused or failed save is
// seen to leave nothing behind. The later tests work on the graph in memory: which field takes a
// child, where a USE may stand, how traversal runs, and how fields, events and routes are found by
// name. The locale and file-size tests change state of the whole process and put it back before
// they end.
std::vector<std::string> filesIn(const std::string &dir)
{
    // A directory that cannot be opened gives the same empty list as an empty one.
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        // readdir gives names in no fixed order and includes "." and "..", which are left out.
        // Callers therefore compare the number of entries, or a list of a single name.
        while (dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

TEST(Vrml97RoundTrip, EveryNodeTypeComesBackAndASecondSaveIsTheSameBytes)
{
    TempDir dir;
    SceneGraph g;
    buildEveryNode(g);
    EXPECT_EQ(countNodes(g).size(), 44u);
    ASSERT_TRUE(g.save(dir.file("a.wrl").c_str()));
    const std::string text = readText(dir.file("a.wrl"));
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the header line.
    EXPECT_EQ(text.rfind("#VRML V2.0 utf8\n", 0), 0u);
    SceneGraph back;
    ASSERT_TRUE(back.load(dir.file("a.wrl").c_str()))
        << back.getParserErrorLineNumber() << ": " << back.getParserErrorToken().getValue() << " "
        << back.getParserErrorMessage().getValue();
    expectSameGraph(g, back);
    EXPECT_EQ(countNodes(back), countNodes(g));
    // The USEs stand for the nodes they named.
    const Node *use = back.getNodes()->getChildNode("Group")->getChildNodes();
    // An ASSERT, because the checks below are only meaningful on a USE.
    ASSERT_TRUE(use->isInstanceNode());
    EXPECT_EQ(use->getReferenceNode(), back.findNodeByName("BoxShape"));
    // The question goes to the USE, and the Box of the Shape it refers to comes back.
    EXPECT_TRUE(use->getGeometryNode()->isNode("Box"));
    ASSERT_TRUE(back.save(dir.file("b.wrl").c_str()));
    // Equal bytes also catch what a comparison of graphs could miss, such as a changed order, name
    // or number format.
    EXPECT_EQ(readText(dir.file("b.wrl")), text);
    // The two entries are a.wrl and b.wrl.
    EXPECT_EQ(filesIn(dir.path()).size(), 2u); // no temporary file left
}

TEST(Vrml97RoundTrip, FloatsAndDoublesReadBackAsTheSameNumbers)
{
    // The values sit at the edges of float: the largest and smallest normal numbers, the smallest
    // subnormal, a zero whose sign must survive, and 16777217, which is 2^24 + 1 and already
    // rounds to 16777216 as a float.
    const float floats[] = {0.1f,  1.0f / 3,     FLT_MAX, -FLT_MAX,    FLT_MIN,   FLT_TRUE_MIN,
                            -0.0f, 123456789.0f, 1e-7f,   16777217.0f, 0.785398f, 3.4028e38f};
    const double doubles[] = {0.1, 1.0 / 3, 1e9 + 0.123456789, DBL_MAX, DBL_TRUE_MIN, -2.5e-300, 1234567890123.0};
    SceneGraph g;
    // Used again after the block. The pointer stays good because lod remains in g, which lives to
    // the end of the test.
    MFFloat *mf = nullptr;
    {
        // The LOD goes in first, so it is the first node read back and the TimeSensors follow it
        // in the order of the array.
        LODNode *lod = new LODNode;
        mf = lod->getRangeField();
        for (float f : floats) lod->addRange(f);
        g.addNode(lod);
        for (double d : doubles) {
            TimeSensorNode *t = new TimeSensorNode;
            t->setStartTime(d);
            g.addNode(t);
        }
    }
    const std::string text = g.toText();
    SceneGraph back;
    ASSERT_TRUE(back.loadFromMemory(text.data(), text.size())) << back.getParserErrorToken().getValue();
    const MFFloat *got = static_cast<LODNode *>(back.getNodes())->getRangeField();
    // The sizes must agree first: get1Value answers 0 for an index past the end, which could pass
    // for a value.
    ASSERT_EQ(got->getSize(), mf->getSize());
    for (int i = 0; i < got->getSize(); i++) {
        SCOPED_TRACE(i);
        const float a = mf->get1Value(i), b = got->get1Value(i);
        // Compares the bits, since == would accept 0.0f for -0.0f.
        EXPECT_EQ(memcmp(&a, &b, sizeof a), 0) << a << " " << b;
    }
    // Starts at the second node, because the first is the LOD.
    int i = 0;
    for (const Node *n = back.getNodes()->next(); n; n = n->next(), i++)
        EXPECT_EQ(static_cast<const TimeSensorNode *>(n)->getStartTime(), doubles[i]);
    // With too few nodes the loop would end early and still pass, so the count is checked as well.
    EXPECT_EQ(i, (int)(sizeof(doubles) / sizeof(doubles[0])));
    // The texts are the shortest: a float never needs more than 9 digits, a double 17.
    EXPECT_NE(text.find("0.1,"), std::string::npos);
    // Doubles near 1e9 lie about 1.2e-7 apart, so seven decimals are enough to tell this one from
    // its neighbours. The newline in the pattern makes a longer text fail.
    EXPECT_NE(text.find("startTime 1000000000.1234568\n"), std::string::npos);
}

// A decimal comma and a thousands separator, as a German locale has them.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character's value is the size of a group: three digits. A stream using this locale would
    // print 1234.5 as 1.234,5.
    std::string do_grouping() const override { return "\3"; }
};

// Writes and reads one float and one double under whatever locale the caller has set. Both values
// are exact in binary, so plain equality is enough after the round trip.
void expectPointsSurvive(const char *what)
{
    SCOPED_TRACE(what);
    SceneGraph g;
    SphereNode *s = new SphereNode;
    // Above 1000, so that a thousands separator would show as well as a decimal comma.
    s->setRadius(1234.5f);
    g.addNode(s);
    TimeSensorNode *t = new TimeSensorNode;
    t->setCycleInterval(0.25);
    g.addNode(t);
    const std::string text = g.toText();
    // The newline pins the end of the number, so trailing digits would not match.
    EXPECT_NE(text.find("radius 1234.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("cycleInterval 0.25\n"), std::string::npos) << text;
    SceneGraph back;
    // Read under the same locale: number parsing that followed it would not take the point as the
    // decimal sign.
    ASSERT_TRUE(back.loadFromMemory(text.data(), text.size()));
    EXPECT_EQ(static_cast<SphereNode *>(back.getNodes())->getRadius(), 1234.5f);
    EXPECT_EQ(static_cast<TimeSensorNode *>(back.getNodes()->next())->getCycleInterval(), 0.25);
}

TEST(Vrml97RoundTrip, NumbersKeepTheirPointWhateverTheLocale)
{
    // The locale takes over the facet and deletes it with its last user. A locale combined this
    // way has no name, so making it global leaves the C library's locale alone; that one is tested
    // separately below.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    expectPointsSurvive("global C++ locale with a decimal comma");
    // Reached even when an ASSERT in the helper fails, because that returns from the helper only.
    std::locale::global(before);

    // Copied into a string, since a later setlocale call may overwrite the text the pointer refers
    // to.
    const std::string saved = setlocale(LC_NUMERIC, nullptr);
    const char *comma = nullptr;
    // Installed locales and their spelling differ between systems. The first name that can be set
    // and really has a decimal comma is taken.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "nl_NL.UTF-8"})
        if (setlocale(LC_NUMERIC, name) && *localeconv()->decimal_point == ',') {
            comma = name;
            break;
        }
    if (comma) expectPointsSurvive(comma);
    // Must come before the skip, which leaves the function at once.
    setlocale(LC_NUMERIC, saved.c_str());
    // By now the C++ locale has been checked, so a skip reports only that the C half could not
    // run.
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

TEST(Vrml97Save, AFailedSaveAnswersFalseAndLeavesNoFile)
{
    TempDir dir;
    SceneGraph g;
    g.addNode(new BoxNode);
    // The parent directory does not exist.
    EXPECT_FALSE(g.save(dir.file("no/such/dir/a.wrl").c_str()));
    EXPECT_FALSE(g.save(""));
    EXPECT_FALSE(g.save(nullptr));
    // A directory in the target's place.
    ASSERT_EQ(mkdir(dir.file("taken").c_str(), 0755), 0);
    EXPECT_FALSE(g.save(dir.file("taken").c_str()));
    // Only the directory made above is there: the refused saves left neither a target nor a
    // temporary file.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"taken"});
    // A write that fails halfway (the file-size limit) keeps the old file as it was.
    writeText(dir.file("old.wrl"), "old");
    // Makes the text far larger than the limit set below: the word Coordinate alone, 2000 times,
    // is 20000 bytes against 4096.
    for (int i = 0; i < 2000; i++) {
        CoordinateNode *c = new CoordinateNode;
        c->addPoint(1.5f, 2.5f, (float)i);
        g.addNode(c);
    }
    struct rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process. Ignored, it lets the write fail with an error that
    // save can report.
    void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. A process without privileges may raise it again up to the
    // hard limit, but could not raise a lowered hard limit.
    struct rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The answer is kept and checked only after limit and handler are restored, because the test's
    // own output may go to a file and would fall under the limit too.
    const bool saved = g.save(dir.file("old.wrl").c_str());
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, handler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readText(dir.file("old.wrl")), "old");
    // The directory "taken" and old.wrl.
    EXPECT_EQ(filesIn(dir.path()).size(), 2u);
}

TEST(Vrml97Save, AValueThatIsNoNumberIsNotWritten)
{
    TempDir dir;
    // Case 0 is a float that is not a number, case 1 an infinite float, case 2 an infinite double.
    for (int which = 0; which < 3; which++) {
        SCOPED_TRACE(which);
        SceneGraph g;
        SphereNode *s = new SphereNode;
        // In case 2 the sphere keeps its default radius, so the sensor's stop time is the only
        // value that can cause the refusal.
        g.addNode(s);
        if (which == 0) s->setRadius(NAN);
        if (which == 1) s->setRadius(INFINITY);
        if (which == 2) {
            TimeSensorNode *t = new TimeSensorNode;
            t->setStopTime(-INFINITY);
            g.addNode(t);
        }
        EXPECT_FALSE(g.save(dir.file("nan.wrl").c_str()));
        // The directory is still empty in each round, as no round may leave a file for the next.
        EXPECT_TRUE(filesIn(dir.path()).empty());
    }
}

TEST(Vrml97Save, AGraphNestedDeeperThanTheReaderTakesIsNotWritten)
{
    TempDir dir;
    // The deepest graph that may be written, and one level more.
    for (int depth : {kMaxNodeDepth, kMaxNodeDepth + 1}) {
        SCOPED_TRACE(depth);
        SceneGraph g;
        // Built from the inside out: one Group, then depth - 1 Groups wrapped around it, so that
        // inner ends as the outermost of depth levels.
        Node *inner = new GroupNode;
        for (int i = 1; i < depth; i++) {
            Node *outer = new GroupNode;
            ASSERT_TRUE(outer->addChildNode(inner));
            inner = outer;
        }
        g.addNode(inner);
        const bool saved = g.save(dir.file("deep.wrl").c_str());
        EXPECT_EQ(saved, depth <= kMaxNodeDepth);
        SceneGraph back;
        if (saved) {
            // Shows that writer and reader agree on the limit: what was just allowed out at
            // kMaxNodeDepth can be read in again.
            EXPECT_TRUE(back.load(dir.file("deep.wrl").c_str()));
        }
        // Clears the way for the next depth. Where nothing was saved, the call fails without
        // effect.
        unlink(dir.file("deep.wrl").c_str());
    }
}

TEST(Vrml97Graph, ChildrenGoToTheFieldThatTakesThem)
{
    ShapeNode *shape = new ShapeNode;
    BoxNode *box = new BoxNode;
    AppearanceNode *app = new AppearanceNode;
    // The geometry is added before the appearance on purpose, to show below that the order of the
    // calls does not decide the order of the children.
    EXPECT_TRUE(shape->addChildNode(box));
    EXPECT_TRUE(shape->addChildNode(app));
    // Appearance first: the order of the fields.
    EXPECT_EQ(shape->getChildNodes(), app);
    EXPECT_EQ(shape->getAppearanceNode(), app);
    EXPECT_EQ(shape->getGeometryNode(), box);
    // The same question through the base class must give the same answer as through ShapeNode.
    EXPECT_EQ(static_cast<Node *>(shape)->getGeometryNode(), box);
    EXPECT_EQ(shape->getGeometryField()->getValue(), box);
    EXPECT_EQ(box->getParentNode(), shape);
    EXPECT_EQ(shape->getChildNode("Box"), box);
    EXPECT_EQ(shape->getChildNode(1), box);
    // Two children have the indexes 0 and 1; outside that range the answer is null.
    EXPECT_EQ(shape->getChildNode(2), nullptr);
    EXPECT_EQ(shape->getChildNode(-1), nullptr);
    EXPECT_EQ(shape->getNChildNodes(), 2);
    ImageTextureNode *tex = new ImageTextureNode;
    EXPECT_TRUE(app->addChildNode(tex));
    EXPECT_EQ(app->getTextureNode(), tex);

    // The first two rows use the shape that already holds a Box and an Appearance; the others
    // bring a fresh parent.
    const struct {
        const char *what;
        Node *parent, *child;
    } refused[] = {
        {"a second geometry", shape, new SphereNode},
        {"a material in a shape", shape, new MaterialNode},
        {"a geometry in a group", new GroupNode, new ConeNode},
        {"an audio clip as texture", new AppearanceNode, new AudioClipNode},
        {"a shape in an appearance", new AppearanceNode, new ShapeNode},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(r.parent->addChildNode(r.child));
        // A refused child stays without a parent, so the caller still has to delete it.
        EXPECT_EQ(r.child->getParentNode(), nullptr);
        delete r.child;
        // shape stands in two rows and is needed after the loop.
        if (r.parent != shape) delete r.parent;
    }
    EXPECT_FALSE(shape->addChildNode(nullptr));
    EXPECT_FALSE(shape->addChildNode(shape));
    GroupNode *other = new GroupNode;
    EXPECT_FALSE(other->addChildNode(box)); // already placed
    delete other;
    delete shape;
    SoundNode sound;
    MovieTextureNode *movie = new MovieTextureNode;
    // A MovieTexture may be a sound source as well as a texture, whereas the AudioClip above was
    // refused as a texture.
    EXPECT_TRUE(sound.addChildNode(movie));
    EXPECT_EQ(sound.getSourceNode(), movie);
}

TEST(Vrml97Graph, AUseNeverStandsInsideItsNode)
{
    SceneGraph g;
    TransformNode *outer = new TransformNode;
    GroupNode *inner = new GroupNode;
    ASSERT_TRUE(outer->addChildNode(inner));
    g.addNode(outer);
    Node *self = outer->createInstanceNode();
    // inner lies within outer, so a USE of outer placed there would make outer contain itself and
    // a walk through it would not end.
    EXPECT_FALSE(inner->addChildNode(self));
    EXPECT_FALSE(outer->addChildNode(self));
    // A free tree with a USE of the node it is to go into.
    GroupNode *tree = new GroupNode;
    // Possible because both refusals left self without a parent.
    ASSERT_TRUE(tree->addChildNode(self));
    // The node being added is no USE itself, so the check has to look through its whole subtree to
    // find self.
    EXPECT_FALSE(inner->addChildNode(tree));
    // Nor through a USE of a node that holds a USE of this one.
    GroupNode *a = new GroupNode, *b = new GroupNode;
    ASSERT_TRUE(a->addChildNode(b->createInstanceNode()));
    Node *useA = a->createInstanceNode();
    // The circle would run over two USEs: b holds the USE of a, and a holds a USE of b.
    EXPECT_FALSE(b->addChildNode(useA));
    // Refused and therefore in no tree, so it is deleted here.
    delete useA;
    g.addNode(a);
    g.addNode(b);
    // Next to it is fine, and the USE answers its node's fields and children.
    EXPECT_TRUE(g.addNode(tree));
    EXPECT_EQ(self->getReferenceNode(), outer);
    EXPECT_EQ(self->getChildNodes(), inner);
    // A USE has the class of its node, which makes the cast valid, and the value set through it
    // lands in the field of outer.
    static_cast<TransformNode *>(self)->setTranslation(1, 2, 3);
    EXPECT_EQ(static_cast<SFVec3f *>(outer->getField("translation"))->getY(), 2.0f);
    GroupNode free;
    EXPECT_FALSE(self->addChildNode(&free)); // a USE takes no children
    // A USE made from a USE refers straight to the real node, so no chains arise. It is placed in
    // no graph, hence the unique_ptr.
    std::unique_ptr<Node> again(self->createInstanceNode());
    EXPECT_EQ(again->getReferenceNode(), outer);
}

TEST(Vrml97Graph, TraversalVisitsEveryNodeDepthFirst)
{
    SceneGraph g;
    buildEveryNode(g);
    int shapes = 0, all = 0;
    // Called on a ShapeNode, nextTraversal goes to the next Shape; called on a Node, as in the
    // next loop, it goes to the next node of whatever type.
    for (ShapeNode *s = static_cast<ShapeNode *>(g.findNodeByType("Shape")); s; s = s->nextTraversal()) shapes++;
    for (Node *n = g.getNodes(); n; n = n->nextTraversal()) all++;
    // The Shapes of the graph builder, the USE of one included.
    EXPECT_EQ(shapes, 19);
    // countNodes leaves the USEs out while the traversal visits them, which explains the
    // difference of two below.
    int counted = 0;
    for (const auto &c : countNodes(g)) counted += c.second;
    EXPECT_EQ(all, counted + 2); // the two USEs
    EXPECT_EQ(g.findNodeByType("Text"), nullptr);
    EXPECT_EQ(g.findNodeByType("Sound")->getChildNodes()->getParentNode(), g.findNodeByType("Sound"));
}

TEST(Vrml97Graph, FieldsAndEventsAreFoundByTheirNames)
{
    TransformNode t;
    EXPECT_EQ(t.getNFields(), 8);
    // The eight fields plus the two event-ins addChildren and removeChildren.
    EXPECT_EQ(t.getNInterfaceFields(), 10);
    EXPECT_TRUE(t.getField("translation"));
    EXPECT_TRUE(t.getExposedField("translation"));
    EXPECT_TRUE(t.getField("bboxSize"));
    // bboxSize is a plain field: it is found as a field, but not as an exposed one, and it has no
    // set_ event.
    EXPECT_FALSE(t.getExposedField("bboxSize"));
    // An exposed field is its own event-in and event-out, so the set_ and _changed names lead to
    // the same object.
    EXPECT_EQ(t.getEventOut("translation_changed"), t.getField("translation"));
    EXPECT_EQ(t.getEventIn("set_translation"), t.getField("translation"));
    EXPECT_FALSE(t.getEventIn("set_bboxSize"));
    EXPECT_FALSE(t.getField("addChildren"));
    EXPECT_TRUE(t.getEventIn("addChildren"));
    EXPECT_FALSE(t.getEventOut("addChildren"));
    TimeSensorNode clock;
    Field *f = clock.getEventOut("fraction_changed");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getType(), FieldType::SFFloat);
    EXPECT_TRUE(f->isEventOut());
    EXPECT_STREQ(f->getTypeName(), "SFFloat");
    SFRotation *r = t.getRotationField();
    r->setValue(1, 0, 0, 0.5f);
    EXPECT_EQ(r->getX() + r->getY() + r->getZ(), 1.0f);
    EXPECT_EQ(r->getAngle(), 0.5f);
    IndexedFaceSetNode ifs;
    ifs.addCoordIndex(7);
    EXPECT_EQ(ifs.getCoordIndexField()->get1Value(0), 7);
    // An index past the end answers 0.
    EXPECT_EQ(ifs.getCoordIndexField()->get1Value(1), 0);

    SceneGraph g;
    TimeSensorNode *ts = new TimeSensorNode;
    PositionInterpolatorNode *pi = new PositionInterpolatorNode;
    g.addNode(ts);
    g.addNode(pi);
    // Accepted because both ends are SFFloat.
    EXPECT_TRUE(g.addRoute(ts, "fraction_changed", pi, "set_fraction"));
    EXPECT_FALSE(g.addRoute(ts, "time", pi, "set_fraction"));         // SFTime to SFFloat
    EXPECT_FALSE(g.addRoute(ts, "fraction_changed", pi, "nothing"));  // no such event
    EXPECT_FALSE(g.addRoute(ts, "set_fraction", pi, "set_fraction")); // an event in is no source
    EXPECT_FALSE(g.addRoute(nullptr, "time", pi, "set_fraction"));
    // The four refused calls added nothing.
    EXPECT_EQ(g.getNRoutes(), 1);
    EXPECT_EQ(g.getRoute(0)->getEventInField(), pi->getEventIn("set_fraction"));
}

TEST(Vrml97Graph, NamesAreWrittenSoThatUsesAndRoutesFindTheirNodes)
{
    SceneGraph g;
    // The USE comes before its node, two nodes share a name, one named node is unnamed, one
    // name would not read as a name.
    GroupNode *first = new GroupNode;
    GroupNode *second = new GroupNode;
    second->setName("Same");
    GroupNode *third = new GroupNode;
    third->setName("Same");
    BoxNode *box = new BoxNode;
    ShapeNode *shape = shapeWith(box);
    // The USE goes under first and the real shape under second. As first is added to the graph
    // earlier, the USE would be written ahead of its DEF unless the writer swaps them.
    ASSERT_TRUE(first->addChildNode(shape->createInstanceNode()));
    ASSERT_TRUE(second->addChildNode(shape));
    TimeSensorNode *clock = new TimeSensorNode;
    // A leading digit, a space, a point and braces cannot stand in a VRML name. The last check of
    // this test shows the result: an underscore before the digit and one for each of the four bad
    // characters.
    clock->setName("1 bad.name{}");
    g.addNode(first);
    g.addNode(second);
    g.addNode(third);
    g.addNode(clock);
    ASSERT_TRUE(g.addRoute(clock, "isActive", third, "addChildren") == nullptr); // SFBool to MFNode
    // Both ends are the same node and both events are SFTime.
    ASSERT_TRUE(g.addRoute(clock, "startTime_changed", clock, "set_stopTime"));
    const std::string text = g.toText();
    SceneGraph back;
    ASSERT_TRUE(back.loadFromMemory(text.data(), text.size())) << back.getParserErrorToken().getValue() << "\n" << text;
    // Names given while writing must hold on the next save, or the two texts would differ.
    EXPECT_EQ(back.toText(), text);
    // The first occurrence carries the node; the other is its USE.
    const Node *a = back.getNodes()->getChildNodes(), *b = back.getNodes()->next()->getChildNodes();
    EXPECT_FALSE(a->isInstanceNode());
    EXPECT_TRUE(b->isInstanceNode());
    EXPECT_EQ(b->getReferenceNode(), a);
    // Neither of these nodes is the target of a USE or a route, and both keep the name they share.
    EXPECT_STREQ(back.getNodes()->next()->getName(), "Same");
    EXPECT_STREQ(back.getNodes()->next()->next()->getName(), "Same");
    ASSERT_EQ(back.getNRoutes(), 1);
    // The fourth node at the top is the clock, so the route found it under its rewritten name.
    EXPECT_EQ(back.getRoute(0)->getEventOutNode(), back.getNodes()->next()->next()->next());
    EXPECT_STREQ(back.getRoute(0)->getEventOutNode()->getName(), "_1_bad_name__");
}

} // namespace
