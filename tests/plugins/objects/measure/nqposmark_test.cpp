// The position mark of libnqmeasure: defaults and names, the one-point primitive protocol
// (handles, set point, evaluation, bounding box, transformation), the drawn label, ball and
// leader line, and its file record with the older layouts.
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/nqmatrix.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "support/measure_fixture.h"

namespace {

using PositionMarkTest = MeasureFixture;

// Passes at most one attribute pair. With the default arguments the tag list ends at its first
// entry, so the null value behind it is not read as an attribute. The caller owns the mark and
// deletes it, unless it has been handed to a level.
NqOBJ *new_mark(NqINT tag = NqTAG_END, void *value = nullptr)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_POSITIONMARK, tag, value, NqTAG_END);
}

// NqPRIMA_Points answers a pointer to the object's own vector, so the getter receives the address
// of a pointer. When nothing is written the result is NaN, which is near no number, so a failed
// get cannot pass for the default point (0, 0, 0).
NqVECTOR point_of(NqOBJ *o)
{
    NqVECTOR *p = nullptr;
    NqGetAttrs(o, NqPRIMA_Points, &p, NqTAG_END);
    return p ? *p : NqVECTOR{NAN, NAN, NAN};
}

// Unlike the points attribute, the position is written into the caller's vector. The NaN preset
// stays if the attribute is not answered and makes the comparison that follows fail.
NqVECTOR position_of(NqOBJ *o)
{
    NqVECTOR p = {NAN, NAN, NAN};
    NqGetAttrs(o, NqPOSMA_Position, &p, NqTAG_END);
    return p;
}

int count_outlines(NqFLOAT *, NqINT, NqFLOAT, void *data)
{
    ++*(int *)data;
    return 1;
}

// Takes the expected number of label curves from the same outline enumeration that supplies the
// glyphs, so the label tests hold no counts tied to the shape of the characters.
int outlines_of(const char *text)
{
    int n = 0;
    NqEnumStringCurves(text, count_outlines, &n);
    return n;
}

} // namespace

// Checks what a mark shows before anything is drawn: class data, default names, the answers a
// one-point primitive gives, and the wire attributes without a wire class.
TEST_F(PositionMarkTest, DefaultsNamesAndClass)
{
    NqCLASS *cl = NqClassFind(NqCLID_POSITIONMARK);
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->version, 3);
    EXPECT_EQ(cl->super, NqClassFind(NqCLID_MEASUREBASE));
    // Both marks are made back to back because their default names must carry consecutive numbers.
    // "PositionMark" has 12 characters, so substr(12) leaves just the number; a mark created
    // between the two would break the check.
    NqOBJ *a = new_mark(), *b = new_mark();
    ASSERT_TRUE(a && b);
    const std::string first = ((NqOBJECT *)a)->name, second = ((NqOBJECT *)b)->name;
    EXPECT_EQ(first.substr(0, 12), "PositionMark");
    EXPECT_EQ(std::stoi(second.substr(12)), std::stoi(first.substr(12)) + 1);
    EXPECT_EQ(get_int(a, NqPOSMA_Style), NqPOSMSTYLE_DOT);
    EXPECT_VEC(point_of(a), (NqVECTOR{0, 0, 0}));
    // The one-point primitive the host sees.
    struct Case {
        NqINT tag;
        NqINT value;
    };
    // The point size is 24 because a point is three doubles of 8 bytes.
    for (const Case &c : {Case{NqPRIMA_PointSize, 24}, Case{NqPRIMA_PointCount, 1}, Case{NqPRIMA_Dimensions, 1},
                          Case{NqPRIMA_DegreeU, 1}, Case{NqPRIMA_DegreeV, 1}, Case{NqPRIMA_ComplexityU, 1},
                          Case{NqPRIMA_HasGeometry, 1}})
        EXPECT_EQ(get_int(a, c.tag), c.value) << c.tag;
    // Setting the point in a mark without a parent also moves the origin of its default object
    // space, while the axes stay those of the world: (1, 2, 3) becomes the origin, X stays
    // horizontal and Z the normal.
    NqVECTOR p = {1, 2, 3};
    NqSetAttrs(a, NqPRIMA_Points, &p, NqTAG_END);
    NqCOORDSYS cs;
    memset(&cs, 0, sizeof cs);
    NqGetAttrs(a, NqPRIMA_DefaultObjectSpace, &cs, NqTAG_END);
    EXPECT_VEC(cs.origin, p);
    EXPECT_VEC(cs.hor, (NqVECTOR{1, 0, 0}));
    EXPECT_VEC(cs.norm, (NqVECTOR{0, 0, 1}));
    // The public names.
    char name[64] = "";
    // The message answers the caller's own buffer, hence the comparison of pointers before the
    // text is looked at.
    EXPECT_EQ(NqSendMsgA3(a, NqRM_NAMEFORTAG, nqw(NqPOSMA_Style), nullptr, name), name);
    EXPECT_STREQ(name, "Style");
    // The buffer still holds "Style" here, so the next check also proves that the second name
    // replaced the first.
    NqSendMsgA3(a, NqRM_NAMEFORTAG, nqw(NqPRIMA_Points), nullptr, name);
    EXPECT_STREQ(name, "Points");
    NqOBJ *icon = nullptr;
    NqGetAttrs(a, NqRA_Icon, &icon, NqTAG_END);
    EXPECT_NE(icon, nullptr);
    // The wire class attributes stay 0 until a wire class binds itself; no wire is asked for then.
    NqINT wire = -1;
    // The variable starts at -1, so reading 0 means that the class really answered the attribute.
    NqSendClassMsg3(NqCLID_POSITIONMARK, NqRM_GETCLATTR, nullptr, nullptr, NqPRIMCA_WireForObjClass, &wire, NqTAG_END);
    EXPECT_EQ(wire, 0);
    EXPECT_EQ(NqSendMsgA3(a, NqPRIMM_WIREFOROBJECT, nullptr, nullptr, nullptr), nullptr);
    NqObjectDelete(a);
    NqObjectDelete(b);
}

// Separates the two things a mark stores: its space, moved by the position attribute, and its
// point, kept relative to that space. Later steps build on the values set by earlier ones.
TEST_F(PositionMarkTest, PositionMovesTheSpaceAndKeepsThePointAtItsOrigin)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *m = new_mark();
    // The mark is handed to the level and has no delete of its own in this test; just the level is
    // deleted at the end.
    NqSendMsgA3(level, NqLEVM_ADDTAIL, nullptr, nullptr, m);
    NqVECTOR at = {1, 2, 3};
    NqSetAttrs(m, NqPOSMA_Position, &at, NqTAG_END);
    EXPECT_VEC(point_of(m), (NqVECTOR{0, 0, 0}));
    EXPECT_VEC(position_of(m), at);
    // Set point moves the point in the mark's space, which stays where it is.
    NqVECTOR to = {2, 2, 3};
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_SETPOINT, nqw(1), nullptr, &to), nullptr); // one point only
    EXPECT_VEC(point_of(m), (NqVECTOR{0, 0, 0}));
    // The vector is taken in absolute space. With the space at (1, 2, 3), the target (2, 2, 3) is
    // stored as the point (1, 0, 0).
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_SETPOINT, nqw(0), nullptr, &to), nqw(1));
    EXPECT_VEC(point_of(m), (NqVECTOR{1, 0, 0}));
    EXPECT_VEC(position_of(m), (NqVECTOR{2, 2, 3})); // the point in absolute space
    // Evaluation in the three spaces.
    struct Case {
        int space;
        NqVECTOR expected;
    };
    // Absolute and parent space agree because the level has not been moved; object space gives the
    // stored point without the mark's position.
    for (const Case &c :
         {Case{NqSPACE_ABSOLUTE, {2, 2, 3}}, Case{NqSPACE_OBJECT, {1, 0, 0}}, Case{NqSPACE_PARENT, {2, 2, 3}}}) {
        NqVECTOR r = {NAN, NAN, NAN};
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_EVALUATE, nqw(c.space), nullptr, &r), nqw(1));
        EXPECT_VEC(r, c.expected);
    }
    // NaN, infinite or huge positions and points are refused: the mark stays where it is.
    for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300}) {
        SCOPED_TRACE(v);
        NqVECTOR bad = {v, 0, 0};
        // Both attributes go out in one call and the set-point message follows. The two checks
        // after them show that neither the point nor the space took over any part of the bad
        // vector.
        NqSetAttrs(m, NqPOSMA_Position, &bad, NqPRIMA_Points, &bad, NqTAG_END);
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_SETPOINT, nqw(0), nullptr, &bad), nullptr);
        EXPECT_VEC(point_of(m), (NqVECTOR{1, 0, 0}));
        EXPECT_VEC(position_of(m), (NqVECTOR{2, 2, 3}));
    }
    // The box is in object space: it starts at the stored point (1, 0, 0), not at the absolute (2,
    // 2, 3), and reaches 0.0001 further along the axes, so a single point still gets a box with
    // some extent.
    NqBOUNDINGBOX box;
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_COMPUTEBOUNDINGBOX, nullptr, nullptr, &box), nqw(1));
    EXPECT_NEAR(box.minx, 1, 1e-12);
    EXPECT_NEAR(box.maxx, 1.0001, 1e-12);
    EXPECT_NEAR(box.miny, 0, 1e-12);
    EXPECT_NEAR(box.maxy, 0.0001, 1e-12);
    EXPECT_NEAR(box.maxz, 0.0001, 1e-12);
    NqObjectDelete(level);
}

namespace {

// Carries data both ways between a test and handle_hook: the hook notes its calls and the point it
// was given, and the test chooses the answer the hook returns.
struct HandleSeen {
    int calls = 0;
    NqVECTOR point = {0, 0, 0};
    int answer = 1;
};

// The point is copied at once, so the test can compare it after the enumeration has ended,
// whatever becomes of the vector passed in.
int handle_hook(void *data, NqOBJ *, NqVECTOR *point, NqINT index, NqINT)
{
    HandleSeen *seen = (HandleSeen *)data;
    seen->calls++;
    seen->point = *point;
    EXPECT_EQ(index, 0);
    return seen->answer;
}

} // namespace

// Runs all steps on one mark, so every expected value depends on the steps before it. Reordering
// the table means working out the selected_after column again.
TEST_F(PositionMarkTest, OneHandleSelectedToggledAndEnumerated)
{
    NqOBJ *m = new_mark();
    struct Step {
        int method;
        intptr_t index, value;
        bool answered;
        int selected_after;
    };
    // Selecting with value 0 stores 0xff, while other values are kept in one byte: 5 stays 5 and
    // 0x107 becomes 7. Toggling clears whatever is set, so 5 becomes 0, and the next toggle gives
    // 0xff. An index other than 0 is answered with NULL and leaves the selection alone, which is
    // why 7 survives the last two steps.
    const Step steps[] = {
        {NqPRIMM_SELECTHANDLE, 0, 0, true, 0xff},  {NqPRIMM_UNSELECTHANDLE, 0, 0, true, 0},
        {NqPRIMM_SELECTHANDLE, 0, 5, true, 5},     {NqPRIMM_TOGGLEHANDLE, 0, 0, true, 0},
        {NqPRIMM_TOGGLEHANDLE, 0, 0, true, 0xff},  {NqPRIMM_UNSELECTALLHANDLES, 0, 0, true, 0},
        {NqPRIMM_SELECTHANDLE, 1, 7, false, 0},    {NqPRIMM_SELECTHANDLE, 0, 0x107, true, 7},
        {NqPRIMM_UNSELECTHANDLE, -1, 0, false, 7}, {NqPRIMM_TOGGLEHANDLE, 2, 0, false, 7},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << s.method << " index " << s.index << " value " << s.value);
        void *answer = NqSendMsgA3(m, s.method, nqw(s.index), nqw(s.value), nullptr);
        // A handled message answers the mark itself, not 1 as the set-point message does.
        EXPECT_EQ(answer, s.answered ? m : nullptr);
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_HANDLESELECTED, nqw(0), nullptr, nullptr), nqw(s.selected_after));
    }
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_HANDLESELECTED, nqw(1), nullptr, nullptr), nullptr);
    NqUBYTE *selection = nullptr;
    // The attribute gives a pointer to the selection byte, which still holds the 7 the last steps
    // left there.
    NqGetAttrs(m, NqPRIMA_PointsSelection, &selection, NqTAG_END);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(*selection, 7);

    NqVECTOR at = {4, 5, 6}, p = {1, 0, 0};
    // The position places the space at (4, 5, 6) and the point lies at (1, 0, 0) within it, so
    // absolute and parent space give (5, 5, 6).
    NqSetAttrs(m, NqPOSMA_Position, &at, NqPRIMA_Points, &p, NqTAG_END);
    struct Case {
        int space, answer;
        NqVECTOR expected;
    };
    // The last case repeats the first with a hook that answers 0, to show that the enumeration
    // hands on the hook's answer instead of a fixed 1.
    for (const Case &c : {Case{NqSPACE_ABSOLUTE, 1, {5, 5, 6}}, Case{NqSPACE_OBJECT, 1, {1, 0, 0}},
                          Case{NqSPACE_PARENT, 1, {5, 5, 6}}, Case{NqSPACE_ABSOLUTE, 0, {5, 5, 6}}}) {
        HandleSeen seen;
        seen.answer = c.answer;
        void *answer = NqSendMsg(m, NqPRIMM_ENUMHANDLES, NqRA_Hook, (void *)handle_hook, NqRA_HookData, &seen,
                                 NqPRIMA_PointSpace, nqw(c.space), NqTAG_END);
        EXPECT_EQ(answer, nqw(c.answer));
        EXPECT_EQ(seen.calls, 1);
        EXPECT_VEC(seen.point, c.expected);
    }
    EXPECT_EQ(NqSendMsg(m, NqPRIMM_ENUMHANDLES, NqTAG_END), nqw(1)); // no hook: nothing to call
    NqObjectDelete(m);
}

// Moves the point by 2 along X, from (1, 2, 3) to (3, 2, 3). The object flag does so whatever the
// selection; the points flag needs the handle to be selected.
TEST_F(PositionMarkTest, TransformMovesThePointAsTheFlagsSay)
{
    struct Case {
        const char *what;
        NqINT flags;
        int selected;
        NqVECTOR after;
    };
    const Case cases[] = {
        {"whole object", NqPRTRF_OBJECT, 0, {3, 2, 3}},
        {"selected points, selected", NqPRTRF_POINTS, 0xff, {3, 2, 3}},
        {"selected points, not selected", NqPRTRF_POINTS, 0, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *m = new_mark();
        NqVECTOR p = {1, 2, 3};
        NqSetAttrs(m, NqPRIMA_Points, &p, NqTAG_END);
        if (c.selected) NqSendMsgA3(m, NqPRIMM_SELECTHANDLE, nqw(0), nqw(c.selected), nullptr);
        NqPRIMTRANSFORM record;
        // The translation fills just the matrix, and flags and space are set by hand, so the rest
        // of the record has to be cleared beforehand.
        memset(&record, 0, sizeof record);
        NqMxTranslate(record.tr, 2, 0, 0);
        record.flags = c.flags;
        record.space = NqSPACE_OBJECT;
        // The answer is 1 even in the case where the point is not selected and stays put; it does
        // not tell whether anything moved.
        EXPECT_EQ(NqSendMsgA3(m, NqRM_TRANSFORM, nullptr, nullptr, &record), nqw(1));
        EXPECT_VEC(point_of(m), c.after);
        NqObjectDelete(m);
    }
}

namespace {

// A mark class of the test that notes the change, wire and geometry messages a mark sends itself.
constexpr NqCLID CLID_WATCHEDMARK = 3302;

// The dispatcher is a plain function without user data, so the log is a static shared by all marks
// of the watched class. A test has to clear it before the step it wants to observe.
std::vector<std::pair<int, NqINT>> &sent()
{
    static std::vector<std::pair<int, NqINT>> log;
    return log;
}

// Notes a message before passing it to the superclass, so messages sent while that one is handled
// come after it in the log. A change message carries a tag list in p3, of which the first tag is
// noted; for the other three p3 is read as a number.
void *watched_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqMM_CHANGED) sent().push_back({method, ((NqTAG *)p3)->ident});
    if (method == NqPRIMM_UPDATEWIRE || method == NqPRIMM_CLEARFLAG || method == NqPRIMM_COGCHANGED)
        sent().push_back({method, (NqINT)NqWordToInt(p3)});
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

TEST_F(PositionMarkTest, ChangesAndGeometryRefreshesAsEachAttributeSays)
{
    // The watched class derives from the position mark and adds no instance data of its own, hence
    // the size 0. The marks under test behave like ordinary ones apart from the log.
    ASSERT_NE(
        NqClassCreate(NqCLID_POSITIONMARK, CLID_WATCHEDMARK, watched_dispatch, 0, NqRCA_Name, "watched", NqTAG_END),
        nullptr);
    NqVECTOR v = {1, 2, 3};
    // The order matters for the points attribute: the bounding box flag is cleared and the centre
    // of gravity reported first, then the wire is updated, and the change is announced last, when
    // the rest is up to date.
    const std::pair<int, NqINT> clear = {NqPRIMM_CLEARFLAG, NqPRIMF_BOUNDINGBOXVALID}, cog = {NqPRIMM_COGCHANGED, 0},
                                wire = {NqPRIMM_UPDATEWIRE, NqPRIMA_Points};
    struct Case {
        NqINT tag;
        void *value;
        std::vector<std::pair<int, NqINT>> after_set;
    };
    const Case cases[] = {
        {NqPOSMA_Style, nqw(2), {{NqMM_CHANGED, NqPOSMA_Style}}}, // no wire update, no refresh
        {NqPRIMA_Points, &v, {clear, cog, wire, {NqMM_CHANGED, NqPRIMA_Points}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        NqOBJ *m = (NqOBJ *)NqObjectCreate(CLID_WATCHEDMARK, NqTAG_END);
        ASSERT_NE(m, nullptr);
        // Drops whatever creating the mark has logged, so the comparison covers the one attribute
        // set below.
        sent().clear();
        NqSetAttrs(m, c.tag, c.value, NqTAG_END);
        // Comparing whole vectors checks the order and also catches extra messages, such as a wire
        // update after a change of style.
        EXPECT_EQ(sent(), c.after_set);
        NqObjectDelete(m);
    }
}

namespace {

// Render tags with the engine and, when given, a view matrix and an object space.
struct RenderTags {
    // The tag list points into the members view and space. A copied RenderTags would still refer
    // to the matrix and space of the one it was copied from, so build it in place and keep it
    // alive while the list is in use.
    NqMATRIX view;
    NqCOORDSYS space;
    std::vector<NqTAG> tags;
    RenderTags(NqOBJ *rt, const NqMATRIX *v = nullptr, const NqCOORDSYS *cs = nullptr)
    {
        tags.push_back({NqPRIMA_RenderEngine, rt});
        // Without a view the matrix member stays uninitialised, which does no harm because no tag
        // then refers to it.
        if (v) {
            NqMxCopy(view, *v);
            tags.push_back({NqPRIMA_Matrix, view});
        }
        if (cs) {
            space = *cs;
            tags.push_back({NqPRIMA_ObjectSpace, &space});
        }
        tags.push_back({NqTAG_END, nullptr});
    }
    NqTAG *list() { return tags.data(); }
};

} // namespace

// Style "none" leaves the label as the sole thing drawn, so the number of accepted surfaces can be
// compared directly with the number of outlines in the expected text.
TEST_F(PositionMarkTest, LabelShowsTheOriginOrTheName)
{
    NqOBJ *m = new_mark(NqMSRBASEA_Flags, nqw(NqMEF_RENDERSCANLINE));
    NqVECTOR at = {1, 2, 3};
    NqSetAttrs(m, NqPOSMA_Position, &at, NqPOSMA_Style, nqw(NqPOSMSTYLE_NONE), NqTAG_END);
    struct Case {
        const char *what;
        bool show_name;
        std::string text;
    };
    // Both texts begin with a space, which is part of the label.
    const Case cases[] = {
        {"coordinates of the origin", false, " 1 2 3"},
        {"the name", true, " Mark A"},
    };
    NqSetAttrs(m, NqRA_Name, "Mark A", NqTAG_END);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSetAttrs(m, NqPRIMA_ShowName, nqw(c.show_name ? 1 : 0), NqTAG_END);
        // The render engine is shared by the cases and keeps its log, so without clearing it the
        // curves of the first case would be counted again in the second.
        NqHostRenderClear(rt);
        RenderTags tags(rt);
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_BEGINRENDERSURFACES, tags.list(), nullptr, nullptr), nqw(1));
        // Each outline of the text is one particle curve of the scanline renderer.
        EXPECT_EQ((int)accepted(NqFRM_BEGINSURFACE).size(), outlines_of(c.text.c_str()));
        for (const NqRenderRecord &r : accepted(NqFRM_BEGINSURFACE)) {
            EXPECT_EQ(r.clid, NqCLID_FRPARTICLECURVE);
            EXPECT_EQ(r.render_classes, std::vector<NqCLID>{NqCLID_SCANLINE});
        }
        EXPECT_TRUE(balanced());
    }
    // A point moved away from the origin leaves the label at the origin's coordinates.
    NqSetAttrs(m, NqPRIMA_ShowName, nqw(0), NqTAG_END);
    NqVECTOR far = {7, 8, 9};
    NqSendMsgA3(m, NqPRIMM_SETPOINT, nqw(0), nullptr, &far);
    NqHostRenderClear(rt);
    RenderTags tags(rt);
    NqSendMsgA3(m, NqPRIMM_BEGINRENDERSURFACES, tags.list(), nullptr, nullptr);
    EXPECT_EQ((int)accepted(NqFRM_BEGINSURFACE).size(), outlines_of(" 1 2 3"));
    NqObjectDelete(m);
}

// Checks which surface each render flag yields for the dot, where it lies and how large it is. The
// radius is a quarter of the text height: size 20 is 0.02 in the scene, which gives 0.005, and a
// doubling view with pseudo-3D halves that to 0.0025.
TEST_F(PositionMarkTest, DotIsABallAtThePoint)
{
    NqMATRIX half;
    NqMxScale(half, 2, 2, 2); // a view that doubles: a view length is half as long in the scene
    struct Case {
        const char *what;
        int flags;
        bool view;
        int balls, particles;
        NqFLOAT radius; // of the ball, for text size 20
    };
    // The ray-trace flag yields a ball and the scanline or post-processing flag a particle,
    // independently of each other. Pseudo-3D merely changes the size and draws nothing by itself.
    const Case cases[] = {
        {"ray trace", NqMEF_RENDERRAYTRACE, false, 1, 0, 0.005},
        {"scanline", NqMEF_RENDERSCANLINE, false, 0, 1, 0.005},
        {"both", NqMEF_RENDERRAYTRACE | NqMEF_RENDERPOSTPR, false, 1, 1, 0.005},
        {"pseudo-3D in a doubling view", NqMEF_RENDERRAYTRACE | NqMEF_PSEUDO3D, true, 1, 0, 0.0025},
        {"only pseudo-3D: nothing", NqMEF_PSEUDO3D, true, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqFLOAT size = 20;
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_POSITIONMARK, NqMSRBASEA_Flags, nqw(c.flags), NqMSRBASEA_TextSize,
                                           &size, NqTAG_END);
        NqVECTOR at = {1, 2, 3}, p = {1, 1, 0};
        // Position and point are set in two steps: the space goes to (1, 2, 3), then the point to
        // (1, 1, 0) inside it. That puts the dot at (2, 3, 3) in the scene.
        NqSetAttrs(m, NqPOSMA_Position, &at, NqTAG_END);
        NqSetAttrs(m, NqPRIMA_Points, &p, NqTAG_END);
        NqHostRenderClear(rt);
        RenderTags tags(rt, c.view ? &half : nullptr);
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_BEGINRENDERSURFACES, tags.list(), nullptr, nullptr), nqw(1));
        int balls = 0, particles = 0;
        for (const NqRenderRecord &r : accepted(NqFRM_BEGINSURFACE)) {
            // The exact comparison is fine here, since 1 + 1 gives 2 without rounding. The lookup
            // with at() throws if a ball was begun without a centre.
            if (r.clid == NqCLID_SBALL && r.vectors.at(NqSBALLA_Center).r == 2) { // the label's balls lie elsewhere
                balls++;
                EXPECT_VEC(r.vectors.at(NqSBALLA_Center), (NqVECTOR{2, 3, 3}));
                EXPECT_NEAR(r.floats.at(NqSBALLA_R), c.radius, 1e-12);
            }
            if (r.clid == NqCLID_FRPARTICLE1D) {
                particles++;
                EXPECT_EQ(r.words.at(NqFP1DA_Count), 1);
                EXPECT_EQ(r.render_classes.size(), 1u);
            }
        }
        EXPECT_EQ(balls, c.balls);
        EXPECT_EQ(particles, c.particles);
        // Without a renderer flag not a single message may reach the engine, although the call
        // above still answers 1.
        if (c.flags == NqMEF_PSEUDO3D) {
            EXPECT_TRUE(log().empty());
        }
        EXPECT_TRUE(balanced());
        NqObjectDelete(m);
    }
}

// Rebuilds the geometry of the ray-traced leader line independently and compares it with the
// logged surfaces: a cone with its apex at the point, a disk closing its base, and a cylinder from
// there towards the origin.
TEST_F(PositionMarkTest, LeaderLineRunsFromThePointToTheOrigin)
{
    struct Case {
        const char *what;
        NqVECTOR point; // object space; the origin is at (1, 2, 3)
        bool shaft;     // a cylinder between the arrow and the origin
        NqFLOAT arrow;  // the arrow length a
    };
    // With text size 20 the arrow is 0.02 long. A line of 0.03 is shorter than two arrows, so the
    // arrow shrinks to half the line, 0.015, and the shaft is dropped. At length 0 the cone and
    // disk are still sent, with size 0.
    const Case cases[] = {
        {"long line", {4, 0, 0}, true, 0.02},
        {"shorter than two arrows", {0.03, 0, 0}, false, 0.015},
        {"point at the origin", {0, 0, 0}, false, 0},
    };
    const NqVECTOR origin = {1, 2, 3};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqFLOAT size = 20, radius = 2;
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_POSITIONMARK, NqMSRBASEA_Flags, nqw(NqMEF_RENDERRAYTRACE),
                                           NqMSRBASEA_TextSize, &size, NqMSRBASEA_Radius, &radius, NqPOSMA_Style,
                                           nqw(NqPOSMSTYLE_LINE), NqTAG_END);
        NqVECTOR at = origin, p = c.point;
        NqSetAttrs(m, NqPOSMA_Position, &at, NqTAG_END);
        NqSetAttrs(m, NqPRIMA_Points, &p, NqTAG_END);
        NqHostRenderClear(rt);
        RenderTags tags(rt);
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_BEGINRENDERSURFACES, tags.list(), nullptr, nullptr), nqw(1));
        const NqVECTOR P = plus(origin, c.point);
        const NqFLOAT L = sqrt(c.point.r * c.point.r + c.point.s * c.point.s + c.point.t * c.point.t);
        // Points from the marked point back to the origin. For length 0 the division would give
        // NaN; the expected direction is then the X axis.
        const NqVECTOR dir = L > 0 ? NqVECTOR{-c.point.r / L, -c.point.s / L, -c.point.t / L} : NqVECTOR{1, 0, 0};
        // The base of the arrow, where the disk lies and the shaft begins. For the long line P is
        // (5, 2, 3) and the direction (-1, 0, 0), so K is (4.98, 2, 3).
        const NqVECTOR K = plus(P, dir, c.arrow);
        int cones = 0, disks = 0, shafts = 0;
        for (const NqRenderRecord &r : log()) {
            if (r.clid == NqCLID_SCONE) {
                cones++;
                EXPECT_VEC(r.vectors.at(NqSCONEA_Center), P); // the apex at the marked point
                EXPECT_VEC(r.vectors.at(NqSCONEA_A), dir);
                // Has to be an assertion, because the next line reads the fifth mask entry, which
                // must be the apex.
                ASSERT_EQ(r.mask.size(), 5u);
                EXPECT_VEC(r.mask[4], P);
            }
            if (r.clid == NqCLID_CDISK) {
                disks++;
                EXPECT_VEC(r.vectors.at(NqCDISKA_Center), K);
                const NqVECTOR a = r.vectors.at(NqCDISKA_A);
                // The length of the disk's axis vector is half the arrow length, 0.01 for an arrow
                // of 0.02.
                EXPECT_NEAR(sqrt(a.r * a.r + a.s * a.s + a.t * a.t), c.arrow / 2, 1e-12);
            }
            // A cylinder counts as the shaft when both its radius, 0.002 for the attribute value
            // 2, and its centre fit, so cylinders belonging to other parts of the drawing are not
            // mistaken for it.
            if (r.clid == NqCLID_SCYLINDER && fabs(r.floats.at(NqSCYLA_R) - 0.002) < 1e-12 &&
                VDist(&r.vectors.at(NqSCYLA_Center), &K) < 1e-9) {
                shafts++;
                EXPECT_VEC(r.vectors.at(NqSCYLA_A), dir);
            }
        }
        EXPECT_EQ(cones, 1);
        EXPECT_EQ(disks, 1);
        EXPECT_EQ(shafts, c.shaft ? 1 : 0);
        EXPECT_TRUE(balanced());
        NqObjectDelete(m);
    }
}

TEST_F(PositionMarkTest, ParticleLineEndsWithTheArrowAtTheOrigin)
{
    NqFLOAT size = 20, radius = 2;
    NqOBJ *m =
        (NqOBJ *)NqObjectCreate(NqCLID_POSITIONMARK, NqMSRBASEA_Flags, nqw(NqMEF_RENDERPOSTPR), NqMSRBASEA_TextSize,
                                &size, NqMSRBASEA_Radius, &radius, NqPOSMA_Style, nqw(NqPOSMSTYLE_LINE), NqTAG_END);
    NqVECTOR p = {0, 4, 0};
    NqSetAttrs(m, NqPRIMA_Points, &p, NqTAG_END);
    RenderTags tags(rt);
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_BEGINRENDERSURFACES, tags.list(), nullptr, nullptr), nqw(1));
    // The label's curves come first; the line's two are the last surfaces.
    const std::vector<NqRenderRecord> curves = accepted(NqFRM_BEGINSURFACE);
    ASSERT_GE(curves.size(), 2u);
    const NqRenderRecord &shaft = curves[curves.size() - 2], &head = curves.back();
    ASSERT_EQ(shaft.points.size(), 2u);
    ASSERT_EQ(head.points.size(), 2u);
    EXPECT_NEAR(shaft.points[0].y, 4 - 0.02, 1e-12);
    EXPECT_NEAR(shaft.points[1].y, 0.02, 1e-12);
    EXPECT_NEAR(head.points[0].y, 0.02, 1e-12);
    EXPECT_NEAR(head.points[1].y, 0, 1e-12); // the tip at the origin
    EXPECT_EQ(shaft.floats.at(NqFPCUA_Diameter1), 0.002);
    // The head begins with half the arrow length as its diameter, 0.02 / 2, and tapers to 0 at the
    // tip.
    EXPECT_EQ(head.floats.at(NqFPCUA_Diameter1), 0.01);
    EXPECT_EQ(head.floats.at(NqFPCUA_Diameter2), 0);
    EXPECT_EQ(head.knots, (std::vector<NqFLOAT>{0, 1.0 / 3, 2.0 / 3, 1}));
    EXPECT_EQ(head.render_classes, std::vector<NqCLID>{NqCLID_POSTPROCESSING});
    NqObjectDelete(m);
}

// A first run without refusal measures the message log; later runs refuse one message after
// another. Whichever one fails, rendering must answer 0 and still close what it has begun.
TEST_F(PositionMarkTest, RefusingEngineStopsTheDrawingBalanced)
{
    NqOBJ *m = new_mark(NqMSRBASEA_Flags, nqw(NqMEF_RENDERRAYTRACE | NqMEF_RENDERSCANLINE));
    NqSetAttrs(m, NqPOSMA_Style, nqw(NqPOSMSTYLE_LINE), NqTAG_END);
    NqVECTOR p = {1, 0, 0};
    NqSetAttrs(m, NqPRIMA_Points, &p, NqTAG_END);
    RenderTags tags(rt);
    NqSendMsgA3(m, NqPRIMM_BEGINRENDERSURFACES, tags.list(), nullptr, nullptr);
    const size_t label_and_line = log().size();
    size_t label = 0;
    // Leaves the index of the last cone in the log, which locates the line behind the label's
    // messages.
    for (size_t i = 0; i < log().size(); i++)
        if (log()[i].clid == NqCLID_SCONE) label = i; // the line starts with its shaft before the cone
    ASSERT_GT(label, 0u);
    // Every message of the line, refused in turn, makes rendering answer 0.
    for (size_t n = label - 3; n <= label_and_line; n++) {
        SCOPED_TRACE(n);
        NqHostRenderClear(rt);
        NqHostRenderRefuse(rt, (int)n);
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_BEGINRENDERSURFACES, tags.list(), nullptr, nullptr), nullptr);
        EXPECT_TRUE(balanced());
    }
    // 0 switches the refusal off again before the mark is deleted.
    NqHostRenderRefuse(rt, 0);
    NqObjectDelete(m);
}

namespace {

// The bytes of a mark's own fields: point, then what each version keeps after it.
std::vector<unsigned char> doubles(std::initializer_list<NqFLOAT> values)
{
    std::vector<unsigned char> b;
    for (NqFLOAT v : values) {
        // Copies the double's bytes as they lie in memory. The tests compare them with the file
        // directly, so the expected record has the byte order of the machine running the test.
        unsigned char raw[8];
        memcpy(raw, &v, 8);
        b.insert(b.end(), raw, raw + 8);
    }
    return b;
}

// Takes the left operand by value and extends that copy, so field lists can be chained without
// changing their parts.
std::vector<unsigned char> operator+(std::vector<unsigned char> a, const std::vector<unsigned char> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<unsigned char> long_bytes(int32_t v)
{
    std::vector<unsigned char> b(4);
    memcpy(b.data(), &v, 4);
    return b;
}

// The measure base's fields: flags, text size, radius.
std::vector<unsigned char> base_fields(unsigned char flags, NqFLOAT textsize, NqFLOAT radius)
{
    // One byte and two doubles, 17 bytes in all; the test of the older records relies on this size
    // to find the end of the header.
    return std::vector<unsigned char>{flags} + doubles({textsize, radius});
}

} // namespace

// Saves a mark, checks the raw bytes of its own fields, loads it again, and finally has shortened
// copies of the file refused.
TEST_F(PositionMarkTest, RecordSavesAndLoadsThroughAFile)
{
    NqVECTOR p = {1.5, -2, 3};
    NqOBJ *m = new_mark(NqPOSMA_Style, nqw(NqPOSMSTYLE_LINE));
    NqSetAttrs(m, NqPRIMA_Points, &p, NqTAG_END);
    clearErrors();
    NqOBJ *w = open_file("mark.rec", "wb");
    ASSERT_EQ(NqObjectSave(m, NqRA_FileObject, w, NqTAG_END), nqw(1));
    // The file object is deleted before the bytes are read back, so that the file is closed and
    // complete by then.
    NqObjectDelete(w);
    NqObjectDelete(m);
    const std::vector<unsigned char> bytes = read_bytes("mark.rec");
    ASSERT_GE(bytes.size(), 28u);
    // The mark's own fields end the record: three doubles for the point and a 4-byte style, 24 + 4
    // = 28 bytes. The 2 is the stored number of the line style, so renumbering the styles would
    // change the file format.
    EXPECT_EQ(std::vector<unsigned char>(bytes.end() - 28, bytes.end()), doubles({1.5, -2, 3}) + long_bytes(2));

    NqOBJ *back = load("mark.rec");
    ASSERT_NE(back, nullptr);
    EXPECT_VEC(point_of(back), p);
    EXPECT_EQ(get_int(back, NqPOSMA_Style), NqPOSMSTYLE_LINE);
    NqObjectDelete(back);
    EXPECT_TRUE(errors().empty()) << errors()[0];

    expect_every_cut_refused(bytes);
}

TEST_F(PositionMarkTest, OlderRecordsReadWithTheirOwnLayout)
{
    // A real record gives the header; its version is rewritten and the fields replaced.
    NqOBJ *m = new_mark();
    NqOBJ *w = open_file("mark.rec", "wb");
    ASSERT_EQ(NqObjectSave(m, NqRA_FileObject, w, NqTAG_END), nqw(1));
    NqObjectDelete(w);
    NqObjectDelete(m);
    const std::vector<unsigned char> saved = read_bytes("mark.rec");
    // The 28 bytes of the mark and the 17 of the measure base end a current record; whatever
    // precedes them is the header used for the older layouts.
    const size_t own_and_base = 28 + 17;
    ASSERT_GT(saved.size(), own_and_base);
    const std::vector<unsigned char> header(saved.begin(), saved.end() - own_and_base);
    // Two 4-byte class ids come first, at 0 and 4, so the 2-byte version starts at byte 8. The
    // check of the second id below guards this offset before the version is overwritten.
    const size_t version_at = 8; // object class id, then the first chain entry: its class id and version
    int32_t clid;
    memcpy(&clid, &saved[4], 4);
    ASSERT_EQ(clid, (int32_t)NqCLID_POSITIONMARK);

    const NqFLOAT size = 33;
    struct Case {
        const char *what;
        uint16_t version;
        std::vector<unsigned char> fields;
        bool loads;
        NqFLOAT textsize;
        NqINT style, flags;
    };
    // Versions 0 and 1 begin with the point, followed by a byte and the text size; version 1 has
    // one more double. From version 2 on the base fields come first, and version 3 appends the
    // style. Records without a style load as a dot. Version 4 has the bytes of version 3 and is
    // refused for its number alone, while the short version 1 lacks its last double.
    const Case cases[] = {
        {"version 0", 0, doubles({1, 2, 3}) + std::vector<unsigned char>{9} + doubles({size}), true, size,
         NqPOSMSTYLE_DOT, 9},
        {"version 1", 1, doubles({1, 2, 3}) + std::vector<unsigned char>{9} + doubles({size, 77}), true, size,
         NqPOSMSTYLE_DOT, 9},
        {"version 2", 2, base_fields(3, size, 4) + doubles({1, 2, 3}), true, size, NqPOSMSTYLE_DOT, 3},
        {"version 3", 3, base_fields(3, size, 4) + doubles({1, 2, 3}) + long_bytes(0), true, size, NqPOSMSTYLE_NONE, 3},
        {"version 4 is newer", 4, base_fields(3, size, 4) + doubles({1, 2, 3}) + long_bytes(0), false, 0, 0, 0},
        {"version 1 cut short", 1, doubles({1, 2, 3}) + std::vector<unsigned char>{9} + doubles({size}), false, 0, 0,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearErrors();
        std::vector<unsigned char> file = header + c.fields;
        // The case's version field is 16 bits wide to match the two bytes replaced here; a wider
        // type would copy the wrong half on a big-endian machine.
        memcpy(&file[version_at], &c.version, 2);
        write_bytes("old.rec", file);
        NqOBJ *back = load("old.rec");
        ASSERT_EQ(back != nullptr, c.loads);
        // A refused record gives no object, so the case ends once the refusal itself has been
        // checked.
        if (!back) continue;
        EXPECT_VEC(point_of(back), (NqVECTOR{1, 2, 3}));
        EXPECT_EQ(get_int(back, NqPOSMA_Style), c.style);
        NqFLOAT ts = -1;
        NqGetAttrs(back, NqMSRBASEA_TextSize, &ts, NqTAG_END);
        EXPECT_EQ(ts, c.textsize);
        // The old layouts had no switches: the mark keeps those it was made with.
        EXPECT_EQ(get_int(back, NqMSRBASEA_Flags), c.flags);
        EXPECT_TRUE(errors().empty());
        NqObjectDelete(back);
    }
}

// Sends the read message directly, outside a load, so no versions of the class chain have been
// read beforehand. The read has to fail and leave the mark as it was.
TEST_F(PositionMarkTest, ReadNeedsAVersionTable)
{
    // The fields follow the current layout, so the refusal cannot be put down to their content.
    // The stored style is 0, not the default dot, so the style check below would notice a read
    // that went ahead.
    write_bytes("fields.rec", base_fields(3, 20, 2) + doubles({1, 2, 3}) + long_bytes(0));
    NqOBJ *m = new_mark();
    NqOBJ *f = open_file("fields.rec", "rb");
    NqTAG tags[] = {{NqRA_FileObject, f}, {NqTAG_END, nullptr}};
    EXPECT_EQ(NqSendMsgA(m, NqRM_READ, tags), nullptr);
    EXPECT_FALSE(errors().empty());
    EXPECT_EQ(get_int(m, NqPOSMA_Style), NqPOSMSTYLE_DOT); // nothing was taken from the file
    NqObjectDelete(f);
    // With no file object in the tags, reading and writing both answer NULL.
    NqTAG none[] = {{NqTAG_END, nullptr}};
    EXPECT_EQ(NqSendMsgA(m, NqRM_READ, none), nullptr);
    EXPECT_EQ(NqSendMsgA(m, NqRM_WRITE, none), nullptr);
    NqObjectDelete(m);
}

// Assignment carries over more than the file does: the handle selection, here 3, is copied along
// with point and style, although the saved fields of the mark hold just the latter two.
TEST_F(PositionMarkTest, AssignCopiesTheRecord)
{
    NqVECTOR p = {4, 5, 6};
    NqOBJ *from = new_mark(NqPOSMA_Style, nqw(NqPOSMSTYLE_NONE));
    NqSetAttrs(from, NqPRIMA_Points, &p, NqTAG_END);
    NqSendMsgA3(from, NqPRIMM_SELECTHANDLE, nqw(0), nqw(3), nullptr);
    NqOBJ *to = new_mark();
    NqSendMsgA3(to, NqRM_ASSIGN, nullptr, nullptr, from);
    EXPECT_VEC(point_of(to), p);
    EXPECT_EQ(get_int(to, NqPOSMA_Style), NqPOSMSTYLE_NONE);
    EXPECT_EQ(NqSendMsgA3(to, NqPRIMM_HANDLESELECTED, nqw(0), nullptr, nullptr), nqw(3));
    NqObjectDelete(from);
    NqObjectDelete(to);
}

namespace {

struct FirstOutline {
    bool found = false;
    NqFLOAT x = 0, y = 0; // its first point, the character's offset added
};

// Keeps the start of the first outline and ignores later ones. The offset moves a character along
// the line of text, so it is added to x alone.
int first_outline(NqFLOAT *xy, NqINT, NqFLOAT offset, void *data)
{
    FirstOutline *f = (FirstOutline *)data;
    if (!f->found) *f = FirstOutline{true, xy[0] + offset, xy[1]};
    return 1;
}

} // namespace

// Takes the first point of the first glyph, works out by hand where it belongs in the scene and
// compares it with the first point of the first curve sent. This relies on the curves being sent
// in the order of the outline enumeration.
TEST_F(PositionMarkTest, LabelLiesInTheSpaceTheRenderTagsGive)
{
    FirstOutline glyph;
    NqEnumStringCurves(" 1 2 3", first_outline, &glyph);
    ASSERT_TRUE(glyph.found);
    const NqFLOAT ts = 0.02; // text size 20
    NqMATRIX doubling;
    // The shift by 5 appears in none of the expected values: a view affects the label's size, and
    // then just with pseudo-3D, but not its place.
    NqMxScale(doubling, 2, 2, 2);
    NqMxConcatTranslate(doubling, 5, 0, 0);
    const NqCOORDSYS turned = {{9, 9, 9}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}; // only the axes count
    struct Case {
        const char *what;
        int flags;
        const NqMATRIX *view;
        const NqCOORDSYS *space;
        NqVECTOR along_x, along_y; // the scene directions of the glyph's x and y, per unit
    };
    // The glyph's x runs against the first axis of the space and its y along the second. In the
    // plain case a glyph point (10, 5) would land at (1 - 0.2, 2 + 0.1, 3) = (0.8, 2.1, 3); with
    // pseudo-3D in the doubling view both offsets are halved. The turned space swaps in its own
    // axes, while its origin (9, 9, 9) has no effect.
    const Case cases[] = {
        {"the mark's own X-Y plane", NqMEF_RENDERSCANLINE, nullptr, nullptr, {-ts, 0, 0}, {0, ts, 0}},
        {"the object space of the view", NqMEF_RENDERSCANLINE, nullptr, &turned, {0, -ts, 0}, {0, 0, ts}},
        {"a view without pseudo-3D", NqMEF_RENDERSCANLINE, &doubling, nullptr, {-ts, 0, 0}, {0, ts, 0}},
        {"pseudo-3D in a doubling view",
         NqMEF_RENDERSCANLINE | NqMEF_PSEUDO3D,
         &doubling,
         nullptr,
         {-ts / 2, 0, 0},
         {0, ts / 2, 0}},
    };
    const NqVECTOR origin = {1, 2, 3};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqFLOAT size = 20;
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_POSITIONMARK, NqMSRBASEA_Flags, nqw(c.flags), NqMSRBASEA_TextSize,
                                           &size, NqPOSMA_Style, nqw(NqPOSMSTYLE_NONE), NqTAG_END);
        NqVECTOR at = origin;
        NqSetAttrs(m, NqPOSMA_Position, &at, NqTAG_END);
        NqHostRenderClear(rt);
        RenderTags tags(rt, c.view, c.space);
        NqSendMsgA3(m, NqPRIMM_BEGINRENDERSURFACES, tags.list(), nullptr, nullptr);
        const std::vector<NqRenderRecord> curves = accepted(NqFRM_BEGINSURFACE);
        // Both assertions protect the indexing below, which would otherwise read from an empty
        // vector if no label was drawn.
        ASSERT_FALSE(curves.empty());
        ASSERT_FALSE(curves[0].points.empty());
        const NqVECTOR expected = plus(plus(origin, c.along_x, glyph.x), c.along_y, glyph.y);
        const NqVECTOR4 &p = curves[0].points[0];
        EXPECT_VEC((NqVECTOR{p.x, p.y, p.z}), expected);
        NqObjectDelete(m);
    }
}
