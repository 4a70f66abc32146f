// Public attributes: descriptor lookups and reading and writing by dotted names.
#include "oops_fixture.h"
#include "oops/nqlists.h"
#include "oops/nqvalcheck.h"

#include <math.h>

namespace {

// The fixture builds two linked objects: first, a box, and second, a shape that follows it on the
// list and is also its child. Tests read and write attributes of first by dotted names. The answer
// to such a message is the object that the path ended on, or null when the path could not be
// followed, so tests compare it with first and second.
class PubAttrTest : public OopsTest {
  protected:
    NqLIST list;
    NqOBJ *first = nullptr, *second = nullptr;

    void SetUp() override
    {
        OopsTest::SetUp();
        ASSERT_TRUE(RegisterBoxClass());
        // The list head has to be initialised before NqRA_List can add objects to it.
        NqNewList(&list);
        double pos[3] = {1, 2, 3}, color[4] = {0.1, 0.2, 0.3, 0.4};
        // Size travels as a value, Position and Color as pointers. shape_set copies the arrays, so
        // pos and color may go out of scope after SetUp.
        first = NqObjectCreate(CLID_BOX, NqRA_Name, "first", NqRA_List, &list, SHA_Size, 5, SHA_Position, pos,
                               SHA_Color, color, NqTAG_END);
        // Created after first, so it stands behind first on the list: "Next" of first is second,
        // and second has no next.
        second = NqObjectCreate(CLID_SHAPE, NqRA_Name, "second", NqRA_List, &list, NqTAG_END);
        // shape_set has no case for SHA_Points, so the array is filled directly. The child is
        // linked here because second did not exist yet when first was created.
        ShapeData *d = data(first);
        d->points[0] = 10, d->points[1] = 11, d->points[2] = 12;
        d->child = second;
    }

    void TearDown() override
    {
        // The objects go before the base TearDown frees the object system they belong to.
        for (NqOBJ *o : {first, second}) {
            NqSendMsgA(o, NqRM_REMOVE, NULL);
            NqObjectDelete(o);
        }
        OopsTest::TearDown();
    }

    // The address is worked out from the shape class and not from the object's own class, so it
    // also works for first, which is a box.
    static ShapeData *data(NqOBJ *o) { return (ShapeData *)NqCL_IADDR(NqClassFind(CLID_SHAPE), o); }

    // The type behind out has to match the attribute: an int for Size, a double for one component,
    // a char pointer for Name. The optional d receives the descriptor of what was read.
    void *get(NqOBJ *o, const char *name, void *out, NqTAGNAME *d = nullptr)
    {
        return NqSendMsgA3(o, NqRM_GETPUBATTR, (void *)name, d, out);
    }
    // in is always the address of the value, even for an int such as Size, which NqSetAttrs takes
    // by value.
    void *set(NqOBJ *o, const char *name, void *in, NqTAGNAME *d = nullptr)
    {
        return NqSendMsgA3(o, NqRM_SETPUBATTR, (void *)name, d, in);
    }
};

TEST_F(PubAttrTest, DescriptorLookups)
{
    NqTAGNAME d;
    // box_dispatch has no case for this message and passes it up, so shape's table answers for a
    // box. A hit gives 1 and a miss 0.
    ASSERT_EQ((intptr_t)NqSendMsgA3(first, NqRM_FINDTAGDESCRBYNAME, (void *)"Position", NULL, &d), 1);
    // A lookup by name fills in the tag but leaves the name null; the lookup by tag below does
    // return the name.
    EXPECT_EQ(d.name, nullptr);
    EXPECT_EQ(d.tag, SHA_Position);
    ASSERT_EQ((intptr_t)NqSendMsgA3(first, NqRM_FINDTAGDESCR, (void *)NqRA_Name, NULL, &d), 1);
    EXPECT_STREQ(d.name, "Name"); // the root's table is searched last
    EXPECT_EQ((intptr_t)NqSendMsgA3(first, NqRM_FINDTAGDESCRBYNAME, (void *)"Nope", NULL, &d), 0);

    char buf[64];
    // The answer is the caller's buffer on success and null for a tag that no table knows.
    EXPECT_EQ(NqSendMsgA3(first, NqRM_NAMEFORTAG, (void *)SHA_Color, NULL, buf), buf);
    EXPECT_STREQ(buf, "Color");
    EXPECT_EQ(NqSendMsgA3(first, NqRM_NAMEFORTAG, (void *)12345, NULL, buf), nullptr);

    NqLIST tables;
    NqNewList(&tables);
    NqSendMsgA(first, NqRM_MAKETAGLIST, &tables);
    EXPECT_EQ(NqNodeCount(&tables), 2); // shape's table and the root's; box has none
    NqSendMsgA(first, NqRM_FREETAGLIST, &tables);
    EXPECT_TRUE(NqListIsEmpty(&tables));
}

TEST_F(PubAttrTest, ReadingByDottedName)
{
    char *name = nullptr;
    EXPECT_EQ(get(first, "Name", &name), first);
    EXPECT_STREQ(name, "first");

    EXPECT_EQ(get(first, "Next.Name", &name), second);
    EXPECT_STREQ(name, "second");
    EXPECT_EQ(get(second, "Next.Name", &name), nullptr); // the last one has no next

    NqTAGNAME d{};
    double y = 0;
    // The component y is index 1 of {1, 2, 3}. The descriptor describes the component, so its type
    // is float although Position is a vector.
    EXPECT_EQ(get(first, "Position.y", &y, &d), first);
    EXPECT_EQ(y, 2.0);
    EXPECT_EQ(d.type, NqTID_FLOAT);
    EXPECT_EQ(get(first, "Position.q", &y), nullptr);
    double a = 0;
    EXPECT_EQ(get(first, "Color.a", &a), first);
    EXPECT_EQ(a, 0.4);

    int size = 0;
    EXPECT_EQ(get(first, "Size.whatever", &size), first); // a scalar ignores the component
    EXPECT_EQ(size, 5);

    NqOBJ *child = nullptr;
    // Reading an object attribute answers with the object it refers to, not with its owner.
    EXPECT_EQ(get(first, "Child", &child), second);
    EXPECT_EQ(child, second);
    EXPECT_EQ(get(first, "Child.Name", &name), second);
    EXPECT_STREQ(name, "second");
    EXPECT_EQ(get(first, "Missing", &size), nullptr);
    EXPECT_EQ(get(first, "", &size), nullptr);
    EXPECT_EQ(get(first, std::string(300, 'x').c_str(), &size), nullptr); // over-long part
}

TEST_F(PubAttrTest, ArrayElementsAreBoundsChecked)
{
    struct Row {
        const char *name;
        void *answer;
        int value;
    } rows[] = {{"Points.0", first, 10},
                {"Points.2", first, 12},
                {"Points.3", nullptr, -1},
                {"Points.-1", nullptr, -1},
                {"Points", nullptr, -1}};
    // SHA_PointCount answers 3, so the indexes 0 to 2 are valid. A refused read leaves v at -1,
    // and the bare name without an index is refused too.
    for (auto &r : rows) {
        int v = -1;
        EXPECT_EQ(get(first, r.name, &v), r.answer) << r.name;
        EXPECT_EQ(v, r.value) << r.name;
    }
    int seven = 7;
    // The write reaches the array through the pointer that shape_get hands out for SHA_Points,
    // since shape_set does not handle that tag.
    EXPECT_EQ(set(first, "Points.1", &seven), first);
    EXPECT_EQ(data(first)->points[1], 7);
    EXPECT_EQ(set(first, "Points.3", &seven), nullptr);
}

TEST_F(PubAttrTest, WritingByDottedName)
{
    // Setting one component fetches the whole colour with one GET, replaces g and sends all four
    // values back with one SET. So {0.1, 0.2, 0.3, 0.4} becomes {0.1, 0.9, 0.3, 0.4}.
    int gets = g_counters.shape_gets, sets = g_counters.shape_sets;
    double g = 0.9;
    EXPECT_EQ(set(first, "Color.g", &g), first);
    EXPECT_EQ(g_counters.shape_gets - gets, 1);
    EXPECT_EQ(g_counters.shape_sets - sets, 1);
    const double *c = data(first)->color;
    EXPECT_EQ(c[0], 0.1);
    EXPECT_EQ(c[1], 0.9);
    EXPECT_EQ(c[3], 0.4);

    int size = 33;
    EXPECT_EQ(set(first, "Size", &size), first);
    EXPECT_EQ(data(first)->size, 33);
    const char *newname = "renamed";
    EXPECT_EQ(set(first, "Next.Name", &newname), second);
    EXPECT_STREQ(((NqOBJECT *)second)->name, "renamed");

    // An object attribute itself is not set by name; read-only attributes are not checked.
    NqOBJ *other = first;
    EXPECT_EQ(set(first, "Child", &other), first);
    EXPECT_EQ(data(first)->child, second);

    int kind = 2;
    // An enum cannot be written by name: the call answers null and reports the type.
    EXPECT_EQ(set(first, "Kind", &kind), nullptr);
    EXPECT_TRUE(error_contains("Not supported type 21"));
}

// A float pair the class's table declares is dropped when its value is not finite or too large;
// the old value stays, one report names the attribute and the other pairs of the list apply.
TEST_F(PubAttrTest, RefusedFloatPairsAreDroppedTheRestApplies)
{
    const double nan_ = NAN, inf = INFINITY;
    // Each row spoils exactly one of the two float attributes, so exactly one report is due. The
    // value 1e300 is finite and is refused for its size alone.
    struct Row {
        const char *what;
        double position[3];
        double color[4];
    } rows[] = {
        {"NaN position", {nan_, 0, 0}, {0.5, 0.5, 0.5, 1}},
        {"infinite colour", {7, 8, 9}, {0.5, -inf, 0.5, 1}},
        {"too large position", {0, 1e300, 0}, {0.5, 0.5, 0.5, 1}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        NqRefuseValue("", "", nan_); // a report of its own, so that the next one is not taken as a repeat
        // The call above leaves its own report, which must not count towards the single one
        // expected below.
        errors.clear();
        double pos[3] = {1, 2, 3}, color[4] = {0.1, 0.2, 0.3, 0.4};
        memcpy(data(first)->position, pos, sizeof pos);
        memcpy(data(first)->color, color, sizeof color);
        // Size stands between the two float pairs, so it shows that a dropped pair does not end
        // the list.
        NqSetAttrs(first, SHA_Position, row.position, SHA_Size, 9, SHA_Color, row.color, NqTAG_END);
        bool position_ok = NqValuesOk(row.position, 3), color_ok = NqValuesOk(row.color, 4);
        // The bytes are compared. In the NaN row position_ok is false, so the old {1, 2, 3} is
        // expected.
        EXPECT_EQ(memcmp(data(first)->position, position_ok ? row.position : pos, sizeof pos), 0);
        EXPECT_EQ(memcmp(data(first)->color, color_ok ? row.color : color, sizeof color), 0);
        EXPECT_EQ(data(first)->size, 9);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(position_ok ? "first: Color refuses" : "first: Position refuses"), std::string::npos)
            << errors[0];
    }

    // Creating: the refused value leaves the default, the other tags apply.
    double bad[3] = {0, inf, 0};
    // Creation hands its tags to shape_set directly and not through NqRM_SET, so the refusal has
    // to work on this path as well.
    NqOBJ *made = NqObjectCreate(CLID_SHAPE, SHA_Position, bad, SHA_Size, 4, NqTAG_END);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(data(made)->size, 4);
    EXPECT_EQ(data(made)->position[1], 0.0);
    NqObjectDelete(made);

    // A list of other attributes passes untouched and reports nothing.
    errors.clear();
    int sets = g_counters.shape_sets;
    double fine[3] = {4, 5, 6};
    NqSetAttrs(first, SHA_Size, 2, SHA_Position, fine, NqTAG_END);
    // Both pairs arrive in a single SET message.
    EXPECT_EQ(g_counters.shape_sets - sets, 1);
    EXPECT_EQ(data(first)->position[2], 6.0);
    EXPECT_TRUE(errors.empty());
}

} // namespace
