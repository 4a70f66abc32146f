// The services the primitive pages call: a value written from a widget's events with one undo
// bracket per drag, the selected point shown, and handle operations performed on a mixed
// selection.
#include <array>

#include "nqcode/nqmacro.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqshapemap.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "nqwin/nqosgadget.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

class PageServices : public LayerTest {
  protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        ASSERT_TRUE(NqRegisterVectorGadgetClass(app));
    }
    // A selected polygon of `count` points (i, 10 k, 0), with point `selected` selected (-1: none).
    NqOBJ *polygon(int count, int selected, double k = 0)
    {
        std::vector<NqVECTOR> p;
        for (int i = 0; i < count; i++) p.push_back({(NqFLOAT)i, 10 * k, 0});
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Points, p.data(), NqPOLYGONA_Count,
                                           NqIntToWord(count), NqTAG_END);
        if (selected >= 0) NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, NqIntToWord(selected), NULL, NULL);
        NqSendMsgA(layer, NqOLAYM_INSERT, o);
        NqSendMsgA(layer, NqOLAYM_SELECTOBJ, o);
        return o;
    }
    static std::vector<unsigned char> selection(NqOBJ *o)
    {
        NqINT count = 0;
        const unsigned char *b = nullptr;
        NqGetAttrs(o, NqPOLYGONA_Count, &count, NqPRIMA_PointsSelection, &b, NqTAG_END);
        return b ? std::vector<unsigned char>(b, b + count) : std::vector<unsigned char>();
    }
};

constexpr int MOVE = NqOGM_ACTIVE; // an event of the drag that neither opens nor closes it

// With a bracket asked for, the write guard decides: a press writes nothing, nor does the release
// or loss of focus that ends it; each move writes its step; a release without a press writes.
TEST_F(PageServices, AWriteFromGadgetEventsKeepsOneBracketPerDrag)
{
    struct Case {
        const char *what;
        int flag;
        std::vector<int> events;
        std::vector<NqINT> depth; // open brackets after each event
        std::vector<int> written; // objects written by each event
        int steps;                // undo steps made
    } cases[] = {
        {"drag", 1, {NqOGM_GADGETDOWN, MOVE, MOVE, NqOGM_GADGETUP}, {1, 1, 1, 0}, {0, 2, 2, 0}, 1},
        {"a drag that loses the focus", 1, {NqOGM_GADGETDOWN, MOVE, NqOGM_INACTIVE}, {1, 1, 0}, {0, 2, 0}, 1},
        {"a click writes nothing", 1, {NqOGM_GADGETDOWN, NqOGM_GADGETDOWN, NqOGM_GADGETUP}, {1, 1, 0}, {0, 0, 0}, 0},
        {"a release without a press", 1, {NqOGM_GADGETUP, NqOGM_INACTIVE}, {0, 0}, {2, 2}, 2},
        {"no bracket asked for", 0, {NqOGM_GADGETDOWN, MOVE, NqOGM_GADGETUP}, {0, 0, 0}, {2, 2, 2}, 3},
    };
    for (const Case &c : cases) {
        NqOBJ *a = add(NqCLID_CUBE), *b = add(NqCLID_CUBE);
        NqFLOAT ra = 1, rb = 2;
        NqSetAttrs(a, NqCUBEA_Rounding, &ra, NqTAG_END);
        NqSetAttrs(b, NqCUBEA_Rounding, &rb, NqTAG_END);
        const NqINT steps = layer_int(NqOLAYA_UndoSteps);
        NqINT undo_active = 0;
        NqFLOATGVAL step = {0.5, TRUE};
        int writes = 0;
        for (size_t i = 0; i < c.events.size(); i++) {
            EXPECT_EQ(NqSetModelAttributeFromGadgetEvent(NULL, layer, NULL, NqCUBEA_Rounding, &step, NqMCTP_FLOAT,
                                                         c.events[i], c.flag, &undo_active),
                      c.written[i])
                << c.what << " event " << i;
            writes += c.written[i] ? 1 : 0;
            EXPECT_EQ(layer_int(NqOLAYA_UndoDepth), c.depth[i]) << c.what << " event " << i;
            EXPECT_EQ(undo_active, c.depth[i]) << c.what << " event " << i;
            EXPECT_EQ(layer_int(NqOLAYA_LockDepth), 0) << c.what;
        }
        // Each moved from its own value by every write.
        const double moved = 0.5 * writes;
        EXPECT_DOUBLE_EQ(get_float(a, NqCUBEA_Rounding), 1 + moved) << c.what;
        EXPECT_DOUBLE_EQ(get_float(b, NqCUBEA_Rounding), 2 + moved) << c.what;
        EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + c.steps) << c.what;
        for (int s = 0; s < c.steps; s++) NqSendMsgA(layer, NqOLAYM_UNDO, NULL);
        EXPECT_DOUBLE_EQ(get_float(a, NqCUBEA_Rounding), 1) << c.what;
        EXPECT_DOUBLE_EQ(get_float(b, NqCUBEA_Rounding), 2) << c.what;
        NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
    }
}

TEST_F(PageServices, AWriteFromGadgetEventsTakesEveryKindOfValue)
{
    NqOBJ *cube = add(NqCLID_CUBE);
    NqFLOATGVAL f = {4, FALSE};
    NqVECTGVAL v = {{1, 2, 3}, 0, {0, 0, 0}};
    NqINT undo_active = 0;
    EXPECT_EQ(NqSetModelAttributeFromGadgetEvent(NULL, layer, NULL, NqCUBEA_Infinite, NqIntToWord(1), NqMCTP_INT,
                                                 NqOGM_GADGETUP, 1, &undo_active),
              1);
    EXPECT_EQ(NqSetModelAttributeFromGadgetEvent(NULL, layer, NULL, NqCUBEA_Rounding, &f, NqMCTP_FLOAT, NqOGM_GADGETUP,
                                                 1, &undo_active),
              1);
    EXPECT_EQ(NqSetModelAttributeFromGadgetEvent(NULL, layer, NULL, NqCUBEA_P3, &v, NqMCTP_VECTOR, NqOGM_GADGETUP, 1,
                                                 &undo_active),
              1);
    EXPECT_EQ(get_int(cube, NqCUBEA_Infinite), 1);
    EXPECT_EQ(get_float(cube, NqCUBEA_Rounding), 4);
    EXPECT_EQ(get_vector(cube, NqCUBEA_P3).s, 2);
    NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
    NqOBJ *text = add(NqCLID_OUTLINE);
    EXPECT_EQ(NqSetModelAttributeFromGadgetEvent(NULL, layer, NULL, NqOUTLA_Text, (void *)"abc", NqMCTP_STRING,
                                                 NqOGM_GADGETUP, 1, &undo_active),
              1);
    const char *s = nullptr;
    NqGetAttrs(text, NqOUTLA_Text, &s, NqTAG_END);
    EXPECT_STREQ(s, "abc");
    // Nothing is written without a layer, a record or a known kind of value.
    const NqINT steps = layer_int(NqOLAYA_UndoSteps);
    EXPECT_EQ(NqSetModelAttributeFromGadgetEvent(NULL, NULL, NULL, NqCUBEA_Rounding, &f, NqMCTP_FLOAT, NqOGM_GADGETDOWN,
                                                 1, &undo_active),
              0);
    EXPECT_EQ(undo_active, 0);
    EXPECT_EQ(NqSetModelAttributeFromGadgetEvent(NULL, layer, NULL, NqCUBEA_Rounding, NULL, NqMCTP_FLOAT, MOVE, 1,
                                                 &undo_active),
              0);
    EXPECT_EQ(NqSetModelAttributeFromGadgetEvent(NULL, layer, NULL, NqCUBEA_Rounding, &f, 9, MOVE, 1, &undo_active), 0);
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps);
}

TEST_F(PageServices, TheSelectedPointIsShownAndADisagreementMarked)
{
    struct Case {
        const char *what;
        std::vector<std::array<int, 3>> polygons; // count, selected point, y of its points, each
        bool cube_first;                          // a selected cube before them, not a polygon
        int index;
        double y; // of the point shown
        bool conflict;
    } cases[] = {
        {"one", {{4, 2, 0}}, false, 2, 0, false},
        {"two alike", {{4, 2, 0}, {5, 2, 0}}, false, 2, 0, false},
        {"another position", {{4, 2, 0}, {5, 2, 1}}, false, 2, 0, true},
        {"another index", {{4, 2, 0}, {4, 1, 0}}, false, 2, 0, true},
        {"the first has none", {{4, -1, 0}, {4, 1, 1}}, false, 1, 10, true},
        {"none", {{4, -1, 0}}, false, -1, 0, false},
        {"a cube is passed over", {{4, 3, 0}}, true, 3, 0, false},
    };
    NqOBJ *win = window();
    NqOBJ *index = (NqOBJ *)NqObjectCreate(NqCLID_INTEGER, NqWGA_Parent, win, NqTAG_END);
    NqOBJ *position = (NqOBJ *)NqObjectCreate(NqCLID_VECTORGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_TRUE(index && position);
    for (const Case &c : cases) {
        NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
        if (c.cube_first) add(NqCLID_CUBE);
        for (const std::array<int, 3> &p : c.polygons) polygon(p[0], p[1], p[2]);
        NqVECTOR4 point = {-1, -1, -1, -1};
        int which = -9;
        EXPECT_EQ(NqOWuSetSelectedPoints(list(), index, position, &point, &which) != 0, c.index >= 0) << c.what;
        EXPECT_EQ(which, c.index) << c.what;
        EXPECT_EQ(get_int(index, NqGIA_Number), c.index) << c.what;
        const NqVECTOR shown = get_vector(position, NqVCGA_Vector);
        const double x = c.index >= 0 ? c.index : 0;
        EXPECT_EQ(shown.r, x) << c.what;
        EXPECT_EQ(shown.s, c.y) << c.what;
        EXPECT_EQ(point.x, x) << c.what;
        EXPECT_EQ(point.w, 1) << c.what;
        EXPECT_EQ(get_int(index, NqGA_Conflict), c.conflict) << c.what;
        EXPECT_EQ(get_int(position, NqGA_Conflict), c.conflict) << c.what;
    }
    // A mesh mapping shows its grid's selected point the same way.
    NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
    NqOBJ *a = add(NqCLID_MESHMAPPING), *b = add(NqCLID_MESHMAPPING);
    for (NqOBJ *m : {a, b}) NqSendMsgA3(m, NqPRIMM_SELECTHANDLE, W(1), NULL, NULL);
    int which = -9;
    EXPECT_TRUE(NqOWuSetSelectedPoints(list(), index, position, NULL, &which));
    EXPECT_EQ(which, 1);
    EXPECT_EQ(get_vector(position, NqVCGA_Vector).r, 1);
    EXPECT_EQ(get_int(position, NqGA_Conflict), 0);
    const NqVECTGVAL up = {{0, 2, 0}, 0, {0, 0, 0}};
    NqSendMsgA3(b, NqPRIMM_SETSELECTEDPOINTS, W(2), (void *)&up, NULL);
    EXPECT_TRUE(NqOWuSetSelectedPoints(list(), index, position, NULL, &which));
    EXPECT_EQ(get_int(position, NqGA_Conflict), 1);
    // Widgets and buffers may be left out.
    EXPECT_TRUE(NqOWuSetSelectedPoints(list(), NULL, NULL, NULL, NULL));
    EXPECT_FALSE(NqOWuSetSelectedPoints(NULL, index, position, NULL, NULL));
    NqObjectDelete(win);
}

// Triangle sets and subdivision surfaces keep plain points with one selection byte each: their
// selected point is shown as a polygon's is.
TEST_F(PageServices, TheSelectedPointOfMeshesOfPlainPointsIsShown)
{
    struct Kind {
        unsigned clid;
        NqUINT count_tag, points_tag;
    } kinds[] = {{NqCLID_TRISET, NqTRISA_PointCount, NqTRISA_Points},
                 {NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqSUBDIVA_Points}};
    NqOBJ *win = window();
    NqOBJ *index = (NqOBJ *)NqObjectCreate(NqCLID_INTEGER, NqWGA_Parent, win, NqTAG_END);
    NqOBJ *position = (NqOBJ *)NqObjectCreate(NqCLID_VECTORGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_TRUE(index && position);
    for (const Kind &k : kinds) {
        NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
        NqOBJ *mesh[2];
        for (int m = 0; m < 2; m++) {
            const NqVECTOR points[3] = {{0, 0, 0}, {1, 2.0 * m, 0}, {0, 1, 0}};
            mesh[m] = (NqOBJ *)NqObjectCreate(k.clid, k.count_tag, NqIntToWord(3), k.points_tag, points, NqTAG_END);
            ASSERT_NE(mesh[m], nullptr) << k.clid;
            NqSendMsgA3(mesh[m], NqPRIMM_SELECTHANDLE, NqIntToWord(1), NULL, NULL);
            NqSendMsgA(layer, NqOLAYM_INSERT, mesh[m]);
            NqSendMsgA(layer, NqOLAYM_SELECTOBJ, mesh[m]);
        }
        int which = -9;
        EXPECT_TRUE(NqOWuSetSelectedPoints(list(), index, position, NULL, &which)) << k.clid;
        EXPECT_EQ(which, 1) << k.clid;
        EXPECT_EQ(get_vector(position, NqVCGA_Vector).r, 1) << k.clid;
        EXPECT_EQ(get_int(position, NqGA_Conflict), 1) << k.clid; // the second lies elsewhere
        NqSendMsgA3(mesh[1], NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
        EXPECT_TRUE(NqOWuSetSelectedPoints(list(), index, position, NULL, &which)) << k.clid;
        EXPECT_EQ(get_int(index, NqGA_Conflict), 1) << k.clid; // one has no selected point
    }
    NqObjectDelete(win);
}

TEST_F(PageServices, HandleOperationsOnTheSelectionReachOnlyTheObjectsTheyFit)
{
    NqOBJ *small = polygon(3, -1), *large = polygon(6, -1);
    NqOBJ *cube = add(NqCLID_CUBE);
    // Index 4 exists in the large polygon only.
    NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SELECTHANDLE), NqOLAYA_PMsg,
              NqIntToWord(4), NqOLAYA_PMsg2, NULL, NqTAG_END);
    EXPECT_EQ(selection(small), (std::vector<unsigned char>{0, 0, 0}));
    EXPECT_EQ(selection(large), (std::vector<unsigned char>{0, 0, 0, 0, 1, 0}));
    // A mask of no component moves nothing; a mask of x moves the selected point only.
    NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SELECTHANDLE), NqOLAYA_PMsg,
              NqIntToWord(0), NqTAG_END);
    NqVECTGVAL to = {{9, 9, 9}, 5, {0, 0, 0}};
    for (intptr_t mask : {(intptr_t)1 << 5, (intptr_t)1}) {
        NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SETSELECTEDPOINTS),
                  NqOLAYA_PMsg, (void *)mask, NqOLAYA_PMsg2, &to, NqTAG_END);
        NqVECTOR *ps = nullptr, *pl = nullptr;
        NqGetAttrs(small, NqPOLYGONA_Points, &ps, NqTAG_END);
        NqGetAttrs(large, NqPOLYGONA_Points, &pl, NqTAG_END);
        const double x = mask == 1 ? 9 : 0;
        EXPECT_EQ(ps[0].r, x) << mask;
        EXPECT_EQ(pl[0].r, x) << mask;
        EXPECT_EQ(pl[4].r, mask == 1 ? 9 : 4) << mask;
        EXPECT_EQ(ps[0].s, 0) << mask;
    }
    NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_UNSELECTALLHANDLES), NqOLAYA_PMsg,
              NULL, NqTAG_END);
    EXPECT_EQ(selection(large), (std::vector<unsigned char>(6, 0)));
    EXPECT_EQ(get_vector(cube, NqCUBEA_P1).r, 1);
}

} // namespace

namespace {

NqFLOATCOLOR3 color_of(NqOBJ *o)
{
    NqVECTOR v = {0, 0, 0};
    NqGetAttrs(o, NqPRIMA_Color, &v, NqTAG_END);
    return NqFLOATCOLOR3{v.r, v.s, v.t};
}

void paint(NqOBJ *o, NqFLOAT red)
{
    const NqVECTOR v = {red, 0.5, 0.25};
    NqSetAttrs(o, NqPRIMA_Color, &v, NqTAG_END);
}

} // namespace

TEST_F(PageServices, AColourDragReachesEverySelectedObjectAsOneUndoStep)
{
    NqOBJ *a = add(NqCLID_CUBE), *b = add(NqCLID_SPOTLIGHT), *left_out = add(NqCLID_CUBE, false);
    paint(a, 0.1);
    paint(b, 0.2);
    paint(left_out, 0.3);
    const NqINT steps = layer_int(NqOLAYA_UndoSteps);
    NqINT undo_active = 0;
    const NqFLOATCOLOR3 drags[] = {{0.7, 0.6, 0.5}, {0.9, 0.8, 0.7}};
    // The press and a release without a change carry no colour: a click writes nothing.
    EXPECT_EQ(NqSetModelAttributeFromGadgetEvent(NULL, layer, NULL, NqPRIMA_Color, NULL, NqMCTP_COLOR3,
                                                 NqOGM_GADGETDOWN, 1, &undo_active),
              0);
    for (const NqFLOATCOLOR3 &c : drags)
        EXPECT_EQ(NqSetModelAttributeFromGadgetEvent(NULL, layer, NULL, NqPRIMA_Color, (void *)&c, NqMCTP_COLOR3, MOVE,
                                                     1, &undo_active),
                  2);
    EXPECT_EQ(NqSetModelAttributeFromGadgetEvent(NULL, layer, NULL, NqPRIMA_Color, NULL, NqMCTP_COLOR3, NqOGM_GADGETUP,
                                                 1, &undo_active),
              0);
    EXPECT_EQ(undo_active, 0);
    for (NqOBJ *o : {a, b}) {
        EXPECT_EQ(color_of(o).red, 0.9);
        EXPECT_EQ(color_of(o).blue, 0.7);
    }
    EXPECT_EQ(color_of(left_out).red, 0.3);
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
    NqSendMsgA(layer, NqOLAYM_UNDO, NULL);
    EXPECT_EQ(color_of(a).red, 0.1);
    EXPECT_EQ(color_of(b).red, 0.2);
}

TEST_F(PageServices, AColourIsShownWithItsConflictAndWrittenByNqOWuSetColor3)
{
    NqOBJ *a = add(NqCLID_CUBE), *b = add(NqCLID_CUBE);
    NqOBJ *probe = WidgetTest::probe();
    struct Case {
        NqFLOAT red_a, red_b;
        bool conflict;
    } cases[] = {{0.5, 0.5, false}, {0.5, 0.75, true}};
    for (const Case &c : cases) {
        paint(a, c.red_a);
        paint(b, c.red_b);
        calls().clear();
        EXPECT_EQ(NqOWuSetColor3Gad(list(), probe, NqPRIMA_Color), 1);
        bool shown = false;
        for (const Call &call : calls())
            if (call.method == NqRM_SET && NqWordToInt(call.p1) == NqGA_Conflict) {
                EXPECT_EQ(NqWordToInt(call.p3), c.conflict ? 1 : 0) << c.red_b;
                shown = true;
            }
        EXPECT_TRUE(shown);
    }
    EXPECT_EQ(NqOWuSetColor3Gad(list(), NULL, NqPRIMA_Color), 0);
    const NqFLOATCOLOR3 grey = {0.4, 0.4, 0.4};
    EXPECT_EQ(NqOWuSetColor3(layer, NqPRIMA_Color, &grey), 2);
    EXPECT_EQ(NqOWuSetColor3(layer, NqPRIMA_Color, NULL), 0);
    EXPECT_EQ(color_of(a).green, 0.4);
    EXPECT_EQ(color_of(b).red, 0.4);
    NqObjectDelete(probe);
}

TEST_F(PageServices, AllAreOfKindTakesSubclassesAndRefusesAnEmptyOrMixedSelection)
{
    struct Case {
        const char *what;
        std::vector<NqCLID> selected;
        NqCLID kind;
        bool all;
    } cases[] = {
        {"nothing selected", {}, NqCLID_PRIMITIVE, false},
        {"the class itself", {NqCLID_CUBE, NqCLID_CUBE}, NqCLID_CUBE, true},
        {"subclasses", {NqCLID_CUBE, NqCLID_SPOTLIGHT}, NqCLID_PRIMITIVE, true},
        {"lights of two kinds", {NqCLID_LIGHTPOINT, NqCLID_SPOTLIGHT}, NqCLID_LIGHTSOURCE, true},
        {"one of another kind", {NqCLID_LIGHTPOINT, NqCLID_CUBE}, NqCLID_LIGHTSOURCE, false},
    };
    for (const Case &c : cases) {
        NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
        for (NqCLID clid : c.selected) add(clid);
        EXPECT_EQ(NqOWuAllAreOfKind(list(), c.kind) != 0, c.all) << c.what;
    }
    EXPECT_EQ(NqOWuAllAreOfKind(NULL, NqCLID_PRIMITIVE), 0);
}

namespace {

// A widget of `clid` in the window `win`, made with the extra tags given.
NqOBJ *make_widget(NqCLID clid, NqOBJ *win, NqINT extra = NqTAG_END, void *value = NULL)
{
    return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, extra, value, NqTAG_END);
}

constexpr NqINT PAIR_TAG = NqTT_VMASK | 140971; // two values, kept as a vector's first two
constexpr NqINT TIME_TAG = NqTT_FMASK | 140972;
constexpr NqINT CODE_TAG = NqTT_IMASK | 140973;

NqFLOAT second_of(NqOBJ *o, NqINT tag)
{
    NqFLOAT both[3] = {0, 0, 0};
    NqGetAttrs(o, tag, both, NqTAG_END);
    return both[1];
}

} // namespace

// Two records, each absolute or relative to the object's own value; one undo step.
TEST_F(PageServices, TwoValuesAreWrittenEachFromItsOwnRecord)
{
    struct Case {
        const char *what;
        NqFLOATGVAL v[2];
        NqVECTOR a, b; // afterwards; a starts at (1, 10), b at (2, 20)
    } cases[] = {
        {"absolute", {{5, FALSE}, {6, FALSE}}, {5, 6, 0}, {5, 6, 0}},
        {"first relative", {{0.5, TRUE}, {7, FALSE}}, {1.5, 7, 0}, {2.5, 7, 0}},
        {"both relative", {{1, TRUE}, {-1, TRUE}}, {2, 9, 0}, {3, 19, 0}},
    };
    NqOBJ *a = add(NqCLID_PRIMITIVE), *b = add(NqCLID_PRIMITIVE);
    const NqVECTOR at_a = {1, 10, 0}, at_b = {2, 20, 0};
    NqSetAttrs(a, PAIR_TAG, &at_a, NqTAG_END);
    NqSetAttrs(b, PAIR_TAG, &at_b, NqTAG_END);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int steps = layer_int(NqOLAYA_UndoSteps);
        EXPECT_EQ(NqOWuSetFloat2(layer, PAIR_TAG, c.v), 2);
        EXPECT_EQ(get_vector(a, PAIR_TAG).r, c.a.r);
        EXPECT_EQ(get_vector(a, PAIR_TAG).s, c.a.s);
        EXPECT_EQ(get_vector(b, PAIR_TAG).r, c.b.r);
        EXPECT_EQ(get_vector(b, PAIR_TAG).s, c.b.s);
        EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
        ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
        EXPECT_EQ(second_of(a, PAIR_TAG), 10);
        EXPECT_EQ(second_of(b, PAIR_TAG), 20);
    }
    EXPECT_EQ(NqOWuSetFloat2(layer, PAIR_TAG, NULL), 0);
    EXPECT_EQ(NqOWuSetFloat2(NULL, PAIR_TAG, cases[0].v), 0);
}

// The float refreshes of a two-value field and a time field: the common value, or the first
// object's with the conflict mark; a NULL list leaves the widget as it was.
TEST_F(PageServices, TwoValueAndTimeFieldsShowTheCommonValueOrAConflict)
{
    struct Case {
        const char *what;
        NqVECTOR a, b; // of the two selected objects (time: the first value)
        bool conflict;
    } cases[] = {
        {"alike", {1, 2, 0}, {1, 2, 0}, false},
        {"the second value differs", {1, 2, 0}, {1, 3, 0}, true},
        {"the first value differs", {1, 2, 0}, {4, 2, 0}, true},
    };
    NqOBJ *win = window();
    NqOBJ *pair = make_widget(NqCLID_FLOATGADGET, win, NqFLGA_Display2Floats, W(1));
    NqOBJ *time = make_widget(NqCLID_TIMEGADGET, win);
    ASSERT_TRUE(pair && time);
    NqOBJ *a = add(NqCLID_PRIMITIVE), *b = add(NqCLID_PRIMITIVE);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSetAttrs(a, PAIR_TAG, &c.a, TIME_TAG, &c.a.r, NqTAG_END);
        NqSetAttrs(b, PAIR_TAG, &c.b, TIME_TAG, &c.b.r, NqTAG_END);
        EXPECT_EQ(NqOWuSetFloat2Gad(list(), pair, PAIR_TAG), 1);
        NqFLOAT u = 0, v = 0;
        NqGetAttrs(pair, NqFLGA_Float, &u, NqFLGA_Float2, &v, NqTAG_END);
        EXPECT_EQ(u, c.a.r);
        EXPECT_EQ(v, c.a.s);
        EXPECT_EQ(get_int(pair, NqGA_Conflict), c.conflict);

        EXPECT_EQ(NqOWuSetTimeGad(list(), time, TIME_TAG), 1);
        EXPECT_EQ(get_float(time, NqTIMEGA_Seconds), c.a.r);
        EXPECT_EQ(get_int(time, NqGA_Conflict), c.a.r != c.b.r);

        // The forms that name the widget attribute.
        EXPECT_EQ(NqOWuSetTimeGadEx(list(), time, TIME_TAG, 0), 1);
        EXPECT_EQ(get_float(time, NqTIMEGA_Seconds), c.a.r);
        EXPECT_EQ(NqOWuSetFloatGadEx(list(), pair, TIME_TAG, NqFLGA_Float2), 1);
        EXPECT_EQ(get_float(pair, NqFLGA_Float2), c.a.r);
        EXPECT_EQ(get_int(pair, NqGA_Conflict), c.a.r != c.b.r);
    }
    EXPECT_EQ(NqOWuSetFloat2Gad(NULL, pair, PAIR_TAG), 0);
    const NqFLOAT nine = 9;
    NqSetAttrs(time, NqTIMEGA_Seconds, &nine, NqTAG_END);
    EXPECT_EQ(NqOWuSetTimeGad(NULL, time, TIME_TAG), 0);
    EXPECT_EQ(get_float(time, NqTIMEGA_Seconds), 9) << "a NULL list changed the field";
    NqObjectDelete(win);
}

// Positions standing for codes: the position of the common code, a conflict where the codes
// differ, and a conflict with the position kept for a code that no position stands for.
TEST_F(PageServices, AMappedPositionShowsTheCodesPositionOrAConflict)
{
    // position -> code, as a joint-action cycle maps them (code 4 has no position)
    static const int map[] = {0, 5, 6, 1, 2, 3, NqOWU_MAPEND};
    struct Case {
        const char *what;
        NqINT a, b;
        int position; // shown afterwards; the cycle starts at 4
        bool conflict;
    } cases[] = {
        {"alike", 5, 5, 1, false},
        {"the first position", 0, 0, 0, false},
        {"different codes", 6, 1, 2, true},
        {"a code without a position", 4, 4, 4, true},
        {"the first has no position", 4, 5, 4, true},
        {"the last position", 3, 3, 5, false},
    };
    NqOBJ *win = window();
    NqOBJ *cycle = make_widget(NqCLID_CYCLE, win);
    ASSERT_NE(cycle, nullptr);
    NqOBJ *a = add(NqCLID_PRIMITIVE), *b = add(NqCLID_PRIMITIVE);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSetAttrs(cycle, NqMXGA_Active, W(4), NqGA_Conflict, W(0), NqTAG_END);
        NqSetAttrs(a, CODE_TAG, W(c.a), NqTAG_END);
        NqSetAttrs(b, CODE_TAG, W(c.b), NqTAG_END);
        NqOWuSetIntGadMap(list(), cycle, CODE_TAG, NqMXGA_Active, map);
        EXPECT_EQ(get_int(cycle, NqMXGA_Active), c.position);
        EXPECT_EQ(get_int(cycle, NqGA_Conflict), c.conflict);
    }
    NqSetAttrs(cycle, NqMXGA_Active, W(4), NqGA_Conflict, W(0), NqTAG_END);
    EXPECT_EQ(NqOWuSetIntGadMap(NULL, cycle, CODE_TAG, NqMXGA_Active, map), 0);
    EXPECT_EQ(NqOWuSetIntGadMap(list(), cycle, CODE_TAG, NqMXGA_Active, NULL), 0);
    EXPECT_EQ(get_int(cycle, NqMXGA_Active), 4);
    EXPECT_EQ(get_int(cycle, NqGA_Conflict), 0);
    NqObjectDelete(win);
}

// A check box for the bits of a flag: checked when every bit is set, marked when the selected
// objects differ in those bits (other bits do not matter).
TEST_F(PageServices, AFlagCheckBoxFollowsItsBitsAlone)
{
    struct Case {
        const char *what;
        NqINT flag, a, b;
        bool checked, conflict;
    } cases[] = {
        {"both have it", 4, 4 | 1, 4, true, false},
        {"neither has it", 4, 1, 0, false, false},
        {"one has it", 4, 4, 1, true, true},
        {"the first lacks it", 4, 2, 4 | 2, false, true},
        {"a mask of two bits, one object has one", 6, 4, 6, false, true},
        {"a mask of two bits, both have both", 6, 7, 6, true, false},
    };
    NqOBJ *win = window();
    NqOBJ *box = make_widget(NqCLID_CHECKBOX, win);
    ASSERT_NE(box, nullptr);
    NqOBJ *a = add(NqCLID_PRIMITIVE), *b = add(NqCLID_PRIMITIVE);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSetAttrs(a, CODE_TAG, W(c.a), NqTAG_END);
        NqSetAttrs(b, CODE_TAG, W(c.b), NqTAG_END);
        EXPECT_EQ(NqOWuSetFlagGadGeneral(list(), box, CODE_TAG, c.flag), 1);
        EXPECT_EQ(get_int(box, NqGCBA_Checked) != 0, c.checked);
        EXPECT_EQ(get_int(box, NqGA_Conflict), c.conflict);
    }
    EXPECT_EQ(NqOWuSetFlagGadGeneral(NULL, box, CODE_TAG, 4), 0);
    NqObjectDelete(win);
}

namespace {

// A selected mesh mapping whose point `selected` (-1: none) is selected and has weight w.
NqOBJ *weighted_mapping(NqOBJ *layer, int selected, NqFLOAT w)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_MESHMAPPING, NqTAG_END);
    NqINT count = 0;
    const NqVECTOR4 *grid = nullptr;
    NqGetAttrs(o, NqPRIMA_PointCount, &count, NqNUMA_Points, &grid, NqTAG_END);
    std::vector<NqVECTOR4> points(grid, grid + count);
    if (selected >= 0) {
        points[(size_t)selected].w = w;
        NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, NqIntToWord(selected), NULL, NULL);
    }
    NqSetAttrs(o, NqNUMA_Points, points.data(), NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_INSERT, o);
    NqSendMsgA(layer, NqOLAYM_SELECTOBJ, o);
    return o;
}

} // namespace

// The selected point's weight: the first weighted object with a selected point gives it; another
// index or weight is a conflict; without a selected point the weight field is marked and the
// index is -1. Polygons keep no weights and are passed over.
TEST_F(PageServices, TheSelectedWeightIsShownAndADisagreementMarked)
{
    struct Case {
        const char *what;
        std::vector<std::array<double, 2>> mappings; // selected point, its weight, each
        bool polygon_first;                          // a polygon with point 3 selected before them
        int index;
        double weight;
        bool conflict;
    } cases[] = {
        {"one", {{1, 2}}, false, 1, 2, false},
        {"two alike", {{1, 2}, {1, 2}}, false, 1, 2, false},
        {"another weight", {{1, 2}, {1, 0.5}}, false, 1, 2, true},
        {"another index", {{1, 2}, {2, 2}}, false, 1, 2, true},
        {"the first has none", {{-1, 1}, {2, 3}}, false, 2, 3, true},
        {"none", {{-1, 1}, {-1, 1}}, false, -1, 1, false},
        {"a polygon is passed over", {{2, 4}}, true, 2, 4, false},
    };
    NqOBJ *win = window();
    NqOBJ *index = make_widget(NqCLID_INTEGER, win), *weight = make_widget(NqCLID_FLOATGADGET, win);
    ASSERT_TRUE(index && weight);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
        if (c.polygon_first) polygon(5, 3);
        for (const std::array<double, 2> &m : c.mappings) weighted_mapping(layer, (int)m[0], m[1]);
        double kept = -9;
        int which = -9;
        EXPECT_EQ(NqOWuSetSelectedWeights(list(), index, weight, &kept, &which) != 0, c.index >= 0);
        EXPECT_EQ(which, c.index);
        EXPECT_EQ(kept, c.weight);
        EXPECT_EQ(get_int(index, NqGIA_Number), c.index);
        EXPECT_EQ(get_float(weight, NqFLGA_Float), c.weight);
        EXPECT_EQ(get_int(index, NqGA_Conflict), c.conflict);
        EXPECT_EQ(get_int(weight, NqGA_Conflict), c.conflict || c.index < 0);
    }
    double kept = -9;
    int which = -9;
    EXPECT_FALSE(NqOWuSetSelectedWeights(NULL, index, weight, &kept, &which));
    EXPECT_EQ(which, -1);
    EXPECT_TRUE(NqOWuSetSelectedWeights(list(), NULL, NULL, NULL, NULL)); // widgets and buffers may be left out
    NqObjectDelete(win);
}

namespace {

// A selected skeleton of three joints with joint `selected` (-1: none) selected.
NqOBJ *skeleton(NqOBJ *layer, int selected)
{
    const NqJOINT joints[3] = {{"root", {0, 0, 0}, -1, 0}, {"elbow", {1, 0, 0}, 0, 0}, {"hand", {2, 0, 0}, 1, 0}};
    NqOBJ *o =
        (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqSKA_JointCount, NqIntToWord(3), NqSKA_Joints, joints, NqTAG_END);
    if (selected >= 0) NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, NqIntToWord(selected), NULL, NULL);
    NqSendMsgA(layer, NqOLAYM_INSERT, o);
    NqSendMsgA(layer, NqOLAYM_SELECTOBJ, o);
    return o;
}

} // namespace

// The selected joint in the joint cycle: the first skeleton's selected joint, a conflict where
// another skeleton has another one; without any the cycle keeps its position, marked, and the
// joint editor is disabled. Other objects are passed over.
TEST_F(PageServices, TheSelectedJointIsShownAndADisagreementMarked)
{
    struct Case {
        const char *what;
        std::vector<int> skeletons; // the selected joint of each
        bool cube_first;
        int index;
        int position; // of the cycle afterwards; it starts at 1
        bool conflict, disabled;
    } cases[] = {
        {"one", {2}, false, 2, 2, false, false},
        {"two alike", {2, 2}, false, 2, 2, false, false},
        {"different joints", {2, 0}, false, 2, 2, true, false},
        {"the first has none", {-1, 0}, false, 0, 0, true, false},
        {"none", {-1, -1}, false, -1, 1, true, true},
        {"a cube is passed over", {0}, true, 0, 0, false, false},
    };
    NqOBJ *win = window();
    NqOBJ *cycle = make_widget(NqCLID_CYCLE, win), *editor = make_widget(NqCLID_INTEGER, win);
    ASSERT_TRUE(cycle && editor);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
        NqSetAttrs(cycle, NqMXGA_Active, W(1), NqGA_Conflict, W(0), NqTAG_END);
        if (c.cube_first) add(NqCLID_CUBE);
        for (int s : c.skeletons) skeleton(layer, s);
        int which = -9;
        EXPECT_EQ(NqOWuSetSelectedJoints(list(), cycle, editor, &which) != 0, c.index >= 0);
        EXPECT_EQ(which, c.index);
        EXPECT_EQ(get_int(cycle, NqMXGA_Active), c.position);
        EXPECT_EQ(get_int(cycle, NqGA_Conflict), c.conflict);
        EXPECT_EQ(get_int(editor, NqGA_Disabled), c.disabled);
    }
    int which = -9;
    EXPECT_FALSE(NqOWuSetSelectedJoints(NULL, cycle, editor, &which));
    EXPECT_EQ(which, -1);
    NqObjectDelete(win);
}
