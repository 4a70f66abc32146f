// Text typed into each kind of value widget over two objects that differ: what the widget
// refuses (NaN, infinite, huge, out of the field's range, not a number) writes nothing however
// the field is left; a relative drag that arrives without a press keeps each object's own value.
// The widgets report to a receiver that writes through the write guard, as the pages do.
#include <string>
#include <vector>

#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "oops/nqwriteguard.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace typedtest {

constexpr NqCLID CLID_RECEIVER = 3296;
constexpr int RECEIVER_WRITE = CLID_RECEIVER * 1000;

// What the receiver writes: the attribute, the guard's kind of the reports, the layer.
struct Target {
    NqOBJ *layer = nullptr;
    NqINT attribute = 0;
    int kind = 0;
    NqINT undo_active = 0;
};

Target &target()
{
    static Target t;
    return t;
}

int write_report(void *context)
{
    const Target &t = target();
    void *p3 = context;
    switch (t.kind) {
    case NqWGK_FLOAT: return NqOWuSetFloat(t.layer, t.attribute, (const NqFLOATGVAL *)p3);
    case NqWGK_VECTOR: return NqOWuSetVector(t.layer, t.attribute, (const NqVECTGVAL *)p3);
    case NqWGK_INTRECORD: {
        const NqINTGVAL *v = (const NqINTGVAL *)p3;
        return v->relative ? NqOWuStepInt(t.layer, t.attribute, v->i, 1) : NqOWuSetInt(t.layer, t.attribute, v->i);
    }
    default: return NqOWuSetInt(t.layer, t.attribute, NqWordToInt(p3));
    }
}

void *receiver_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != RECEIVER_WRITE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    Target &t = target();
    NqWriteGuardEvent(&t.undo_active, t.layer, NqWordToInt(p1), t.kind, p3, write_report, p3);
    return obj;
}

struct Kind {
    const char *name;
    NqCLID widget;
    int guard_kind;
    NqINT attribute;
    bool vector;
    std::vector<std::string> refused;
};

const Kind KINDS[] = {
    {"float",
     NqCLID_FLOATGADGET,
     NqWGK_FLOAT,
     NqCUBEA_Rounding,
     false,
     {"nan", "inf", "-inf", "1e300", "-1e16", "1.5", "-0.5", "two", ""}},
    {"time", NqCLID_TIMEGADGET, NqWGK_FLOAT, NqCUBEA_Rounding, false, {"nan", "inf", "-inf", "1e300", "1 2"}},
    {"channel value", NqCLID_CHANNELVALUEGADGET, NqWGK_FLOAT, NqCUBEA_Rounding, false, {"nan", "-inf", "1e300"}},
    {"vector",
     NqCLID_VECTORGADGET,
     NqWGK_VECTOR,
     NqCUBEA_P0,
     true,
     {"nan 0 0", "0 inf 0", "0 0 -inf", "1e300 0 0", "1 2", "1 2 3 4"}},
    {"int value",
     NqCLID_INTGADGET,
     NqWGK_INTRECORD,
     NqPRIMA_WireQuality,
     false,
     {"nan", "inf", "1e300", "2.5", "21", "0", "3000000000"}},
    {"integer", NqCLID_INTEGER, NqWGK_LEVEL, NqPRIMA_WireQuality, false, {"nan", "inf", "1e300", "2.5", "21", "0"}},
};

class TypedText : public LayerTest {
  protected:
    NqOBJ *win = nullptr, *receiver = nullptr, *a = nullptr, *b = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        target() = Target{};
        target().layer = layer;
        if (!NqClassFind(CLID_RECEIVER)) {
            ASSERT_TRUE(NqClassCreate(NqCLID_ROOT, CLID_RECEIVER, receiver_dispatch, 0, NqRCA_Name, "typedreceiver",
                                      NqTAG_END));
        }
        win = window();
        receiver = (NqOBJ *)NqObjectCreate(CLID_RECEIVER, NqTAG_END);
        a = add(NqCLID_CUBE);
        b = add(NqCLID_CUBE);
    }
    void TearDown() override
    {
        NqObjectDelete(win);
        NqObjectDelete(receiver);
        target() = Target{};
        LayerTest::TearDown();
    }

    // A widget of the kind, bounded where the kind takes bounds (a float 0 .. 1, an int 1 .. 20),
    // mapped to the receiver, showing a's value.
    NqOBJ *make(const Kind &k)
    {
        static const NqFLOAT lo = 0, hi = 1;
        NqOBJ *w = (NqOBJ *)NqObjectCreate(k.widget, NqWGA_Parent, win, NqTAG_END);
        if (k.widget == NqCLID_FLOATGADGET) NqSetAttrs(w, NqFLGA_Min, &lo, NqFLGA_Max, &hi, NqTAG_END);
        if (k.widget == NqCLID_INTGADGET) NqSetAttrs(w, NqINTGA_Min, W(1), NqINTGA_Max, W(20), NqTAG_END);
        if (k.widget == NqCLID_INTEGER) NqSetAttrs(w, NqGIA_Min, W(1), NqGIA_Max, W(20), NqTAG_END);
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, receiver, NqWGA_MapToMethod, W(RECEIVER_WRITE), NqTAG_END);
        target().attribute = k.attribute;
        target().kind = k.guard_kind;
        return w;
    }

    // a holds 0.25 (or the point at 0.25 on each axis), b 0.75; an int attribute 5 and 7; the
    // widget marks that they differ.
    void differ(const Kind &k, NqOBJ *w)
    {
        const bool integer = k.attribute == NqPRIMA_WireQuality;
        for (NqOBJ *o : {a, b}) {
            const NqFLOAT v = o == a ? 0.25 : 0.75;
            const NqVECTOR p = {v, v, v};
            if (k.vector)
                NqSetAttrs(o, k.attribute, &p, NqTAG_END);
            else if (integer)
                NqSetAttrs(o, k.attribute, W(o == a ? 5 : 7), NqTAG_END);
            else
                NqSetAttrs(o, k.attribute, &v, NqTAG_END);
        }
        NqSetAttrs(w, NqGA_Conflict, W(1), NqTAG_END);
    }

    std::vector<double> held(const Kind &k, NqOBJ *o) const
    {
        if (k.vector) {
            const NqVECTOR v = get_vector(o, k.attribute);
            return {v.r, v.s, v.t};
        }
        if (k.attribute == NqPRIMA_WireQuality) return {(double)get_int(o, k.attribute)};
        return {get_float(o, k.attribute)};
    }
};

TEST_F(TypedText, RefusedTextWritesNothingAndATakenNumberReachesBoth)
{
    for (const Kind &k : KINDS) {
        for (const std::string &text : k.refused)
            for (bool by_release : {false, true}) {
                SCOPED_TRACE(std::string(k.name) + " '" + text + "'" + (by_release ? " released" : " left"));
                NqOBJ *w = make(k);
                differ(k, w);
                const std::vector<double> a0 = held(k, a), b0 = held(k, b);
                const int steps = layer_int(NqOLAYA_UndoSteps);
                EXPECT_FALSE(NqHostGadType(w, text.c_str()));
                by_release ? NqHostGadRelease(w) : NqHostGadLeave(w);
                EXPECT_EQ(held(k, a), a0);
                EXPECT_EQ(held(k, b), b0);
                EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps);
                NqObjectDelete(w);
            }
        SCOPED_TRACE(std::string(k.name) + " taken");
        NqOBJ *w = make(k);
        differ(k, w);
        const bool integer = k.attribute == NqPRIMA_WireQuality;
        ASSERT_TRUE(NqHostGadType(w, k.vector ? "0.5 0.5 0.5" : integer ? "9" : "0.5"));
        NqHostGadLeave(w);
        EXPECT_EQ(held(k, a), held(k, b));
        EXPECT_EQ(held(k, a)[0], integer ? 9 : 0.5);
        NqObjectDelete(w);
    }
}

// The moves of a relative drag that came without a press carry their steps; the release that
// ends them carries none, so each object keeps its own value plus the steps.
TEST_F(TypedText, ARelativeDragWithoutAPressKeepsEachObjectsOwnValue)
{
    for (const Kind &k : KINDS) {
        if (k.guard_kind != NqWGK_FLOAT && k.guard_kind != NqWGK_VECTOR) continue;
        for (bool by_release : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (by_release ? " released" : " left"));
            NqOBJ *w = make(k);
            differ(k, w);
            const std::vector<double> a0 = held(k, a), b0 = held(k, b);
            const NqVECTOR step = {0.125, 0.125, 0.125};
            for (int i = 0; i < 2; i++)
                ASSERT_TRUE(k.vector ? NqHostGadDragVector(w, &step, TRUE) : NqHostGadDragFloat(w, 0.125, TRUE));
            by_release ? NqHostGadRelease(w) : NqHostGadLeave(w);
            EXPECT_DOUBLE_EQ(held(k, a)[0], a0[0] + 0.25);
            EXPECT_DOUBLE_EQ(held(k, b)[0], b0[0] + 0.25);
            NqObjectDelete(w);
        }
    }
}

} // namespace typedtest
