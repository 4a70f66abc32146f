// nqFloat, nqInt, nqboundingbox, nqCoordsys and nqAxis as scripts use them.
#include <math.h>

#include "core/nqcoordsys.h"
#include "core/nqvector.h"
#include "plugins/pl/js/js_script.h"

namespace {

using jstest::ScriptTest;

// Compares what small scripts compute with the number classes, boxes, frames and axes against
// expected numbers, then moves such values between scripts and native structs. Most tests hand a
// list of Expr pairs to check(), which evaluates them in order in one interpreter, so a global
// such as b or c made by an earlier script serves the later ones. Refused arguments are checked by
// their message instead. The last test sends structs through NqPLM_SETVAR and NqPLM_GETVAR and
// calls the typed conversion directly.
struct Expr {
    const char *script;
    double want;
};

class ValuesTest : public ScriptTest {
  protected:
    void check(std::initializer_list<Expr> cases)
    {
        for (const Expr &c : cases) {
            SCOPED_TRACE(c.script);
            const double got = eval(c.script);
            // Infinities need an exact comparison because infinity minus infinity is NaN, which
            // EXPECT_NEAR rejects. A NaN result fails on either branch.
            if (std::isinf(c.want))
                EXPECT_EQ(got, c.want);
            else
                EXPECT_NEAR(got, c.want, 1e-12);
        }
        EXPECT_EQ(errored(), "");
    }
};

TEST_F(ValuesTest, FloatsComputeInDouble)
{
    // Methods with the f prefix change the object, the plain ones return a new one: after g =
    // f.sub(1), f is still 3 and g is 2, giving 3 * 10 + 2 = 32. cmp is strict about its
    // tolerance: 1.4 is within 0.5 of 1.0, but 1.5 lies exactly 0.5 away and does not match.
    check({
        {"new nqFloat().f", 0},
        {"new nqFloat('2.5').f", 2.5},
        {"f = new nqFloat(1); f.fdiv(0); f.f", INFINITY},
        {"f = new nqFloat(1.5); f.fadd(2); f.fmul(3); f.fsub(0.5); f.get()", 10},
        {"f = new nqFloat(3); g = f.sub(1); f.f * 10 + g.f", 32},
        {"f = new nqFloat(3); f.neg().f + f.f", 0},
        {"f = new nqFloat(3); f.fneg(); f.f", -3},
        {"new nqFloat(7).div(2).f", 3.5},
        {"new nqFloat(1.4).cmp(1.0, 0.5) ? 1 : 0", 1},
        {"new nqFloat(1.5).cmp(1.0, 0.5) ? 1 : 0", 0},
        {"new nqFloat(NaN).cmp(1.0, 0.5) ? 1 : 0", 0},
        {"f = new nqFloat(); f.f = '4.25'; f.f", 4.25},
    });
    ASSERT_EQ(run("new nqFloat().print(); new nqFloat(-2.5).print();"), 1);
    EXPECT_EQ(printed(), "0-2.5");
}

TEST_F(ValuesTest, IntegersWrapAndTruncate)
{
    // Overflow has two outcomes. Subtraction wraps, so -2147483648 less 1 is 2147483647, and the
    // constructor keeps the low 32 bits, so 4294967297 becomes 1. Multiplication, division and
    // assignment to i give -2147483648 for a result that does not fit: 65536 * 65536 would wrap to
    // 0 but is expected as the minimum, as are division by zero and NaN. Fractions are cut toward
    // zero, -3.5 to -3.
    check({
        {"new nqInt().i", 0},
        {"i = new nqInt(2147483647); i.fadd(1); i.i", -2147483648.0},
        {"i = new nqInt(-2147483648); i.fsub(1); i.i", 2147483647},
        {"i = new nqInt(-2147483648); i.neg().i", -2147483648.0},
        {"i = new nqInt(7); j = i.mul(3); j.i * 100 + i.i", 2107},
        {"i = new nqInt(1); i.fdiv(0); i.i", -2147483648.0},
        {"i = new nqInt(0); i.div(0).i", -2147483648.0},
        {"i = new nqInt(65536); i.fmul(65536); i.i", -2147483648.0},
        {"i = new nqInt(-7); i.fdiv(2); i.i", -3},
        {"i = new nqInt(); i.i = 2.9; i.i", 2},
        {"i = new nqInt(); i.i = -2.9; i.i", -2},
        {"i = new nqInt(); i.i = 1e10; i.i", -2147483648.0},
        {"i = new nqInt(); i.i = NaN; i.i", -2147483648.0},
        {"i = new nqInt(5); i.set('12'); i.get()", 12},
        {"new nqInt(4294967297).i", 1},
    });
    ASSERT_EQ(run("new nqInt(-12).print();"), 1);
    EXPECT_EQ(printed(), "-12");
}

TEST_F(ValuesTest, BoundingBoxesKeepTheirCorners)
{
    ASSERT_EQ(run("b = new nqboundingbox(0, 1, 2, 3, 4, 5); b.print();"), 1);
    EXPECT_EQ(printed(), "min: [0, 1, 2], max: [3, 4, 5]");
    // Weights of 1, 10 and 100 put each coordinate in its own digit, so swapped components show:
    // the corner 0, 1, 2 gives 210 and 3, 4, 5 gives 543. Replacing max must leave min alone,
    // hence 0 + 9.
    check({
        {"b.min.x + b.min.y * 10 + b.min.z * 100", 210},
        {"b.max.x + b.max.y * 10 + b.max.z * 100", 543},
        {"b.max = new nqVect(7, 8, 9); b.min.x + b.max.z", 9},
        {"c = new nqBoundingbox(new nqVect(-1, -2, -3), new nqVect(1, 2, 3)); c.min.z + c.max.y", -1},
        {"(new nqboundingbox()).min.x", 1e7},
    });
    // An empty box is inside out, with min above max on each axis, so it contains no point. reset
    // must bring b, which has real corners by now, back to that same state.
    ASSERT_EQ(run("new nqBoundingbox().print(); b.reset(); b.print();"), 1);
    EXPECT_EQ(printed(), "min: [1e+07, 1e+07, 1e+07], max: [-1e+07, -1e+07, -1e+07]"
                         "min: [1e+07, 1e+07, 1e+07], max: [-1e+07, -1e+07, -1e+07]");
}

TEST_F(ValuesTest, FramesAndAxesByCountAndKind)
{
    ASSERT_EQ(run("new nqCoordsys().print();"), 1);
    EXPECT_EQ(printed(), "[0, 0, 0] [1, 0, 0] [0, 1, 0] [0, 0, 1]");
    ASSERT_EQ(run("c = new nqCoordsys(1,2,3, 2,0,0, 1,1,0, 0,0,5); c.normalize(); c.vert = new nqVect(0, 3, 0);"), 1);
    // The same numbers go through the native normalisation, so the expected values follow the
    // library instead of being written out. vert is left out of that comparison because the script
    // replaced it after normalising.
    NqCOORDSYS cs = {{1, 2, 3}, {2, 0, 0}, {1, 1, 0}, {0, 0, 5}};
    NqCsNormalize(&cs);
    // The rows that read the normalised frame must come before the last one, which assigns c anew.
    // For axes, len measures dir alone (0, 3, 4 gives 5), normalize leaves pos as it is, and a
    // zero dir normalises to the x axis.
    check({
        {"c.origin.x + c.origin.y + c.origin.z", 6},
        {"c.hor.x", cs.hor.r},
        {"c.norm.z", cs.norm.t},
        {"c.vert.y", 3},
        {"c.hor.x = 9; c.hor.x", cs.hor.r}, // a read gives a copy
        {"a = new nqAxis(); a.dir.x + a.dir.y + a.dir.z", 0},
        {"a.identity(); a.len()", 1},
        {"a = new nqAxis(); a.normalize(); a.dir.x", 1},
        {"a = new nqAxis(new nqVect(1, 2, 3), new nqVect(0, 3, 4)); a.len()", 5},
        {"a = new nqAxis(1, 2, 3, 0, 0, 2); a.normalize(); a.dir.z + a.pos.x", 2},
        {"c = new nqCoordsys(new nqVect(1, 1, 1), new nqVect(1, 0, 0), new nqVect(0, 1, 0), new nqVect(0, 0, 1)); "
         "c.origin.y",
         1},
    });
    ASSERT_EQ(run("new nqAxis(1, 2, 3, 4, 5, 6).print();"), 1);
    EXPECT_EQ(printed(), "[1, 2, 3] [4, 5, 6]");
}

// Every constructor and method refuses wrong counts and kinds with its message.
TEST_F(ValuesTest, WrongArgumentsReportTheirMessages)
{
    // The count is judged before the kinds: a box refuses one or three arguments by number, but
    // accepts two and then refuses them for not being vectors. A Symbol is used because JavaScript
    // cannot convert it to a number. The prototype row calls a method on an object the constructor
    // did not make.
    struct Case {
        const char *script;
        const char *message;
    } cases[] = {
        {"new nqFloat(1, 2)", "Wrong number of parameters"},
        {"new nqInt(1, 2)", "Wrong number of parameters"},
        {"new nqboundingbox(1)", "Wrong number of parameters"},
        {"new nqboundingbox(1, 2)", "Illegal parameter"},
        {"new nqboundingbox(1, 2, 3)", "Wrong number of parameters"},
        {"new nqCoordsys(1, 2, 3)", "Wrong number of parameters"},
        {"new nqCoordsys(1, 2, 3, 4)", "Illegal parameter"},
        {"new nqAxis(1, 2, 3)", "Illegal parameter"},
        {"new nqAxis(1, 2)", "Illegal parameter"},
        {"new nqCoordsys().hor = 5", "Illegal parameter"},
        {"new nqAxis().dir = {}", "Illegal parameter"},
        {"new nqboundingbox().max = 1", "Illegal parameter"},
        {"new nqFloat().fadd(Symbol())", "Illegal parameter"},
        {"new nqFloat().cmp(Symbol(), 1)", "Illegal parameter"},
        {"new nqInt().fmul(Symbol())", "Illegal parameter"},
        {"nqFloat.prototype.fadd(1)", "Illegal parameter"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), 0);
        std::string e = errored();
        EXPECT_NE(e.find(c.message), std::string::npos) << e;
    }
}

// The conversions pass the value objects to attributes and give them back.
TEST_F(ValuesTest, SetvarAndGetvarUseTheClasses)
{
    // The receiving struct starts zeroed, so the byte comparison can succeed only if GETVAR filled
    // it in.
    NqAXIS axis = {{1, 2, 3}, {4, 5, 6}}, back_axis = {};
    ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_SETVAR, NqIntToWord(NqTID_AXIS), (void *)"a", &axis));
    ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_AXIS), (void *)"a", &back_axis));
    EXPECT_EQ(memcmp(&axis, &back_axis, sizeof axis), 0);
    EXPECT_EQ(eval("a instanceof nqAxis ? 1 : 0"), 1);
    NqCOORDSYS cs = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}, back_cs = {};
    ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_SETVAR, NqIntToWord(NqTID_COORDSYS), (void *)"c", &cs));
    ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_COORDSYS), (void *)"c", &back_cs));
    EXPECT_EQ(memcmp(&cs, &back_cs, sizeof cs), 0);
    NqBOUNDINGBOX bb = {1, 4, 2, 5, 3, 6}, back_bb = {};
    ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_SETVAR, NqIntToWord(NqTID_BOUNDINGBOX), (void *)"b", &bb));
    ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_BOUNDINGBOX), (void *)"b", &back_bb));
    EXPECT_EQ(memcmp(&bb, &back_bb, sizeof bb), 0);
    EXPECT_EQ(eval("b instanceof nqboundingbox ? 1 : 0"), 1);

    // The typed conversion gives the address of an nqInt's integer, a plain number's value.
    NqJsFrame frame(realm());
    NqJsVal v;
    // The number after the text is its length in characters and must be changed along with the
    // script.
    ASSERT_TRUE(NqJsEvaluate(realm(), "new nqInt(5)", 12, "t", 1, &v));
    char scratch[128];
    void *word = nullptr;
    NqLIST mem;
    // The list is initialised before the first conversion gets it and freed after the last result
    // is read. Each word is read before the next call, which reuses word and scratch.
    NqNewList(&mem);
    ASSERT_TRUE(fn.to_nqoops_t(realm(), v, NqJsInt(realm(), NqTID_INTEGER), NqJsInt(realm(), 0), &word, scratch, &mem));
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(*(int32_t *)word, 5);
    // The closing m makes the matrix the value of the script; without it the value would be the
    // assigned 4.
    ASSERT_TRUE(NqJsEvaluate(realm(), "m = new nqMatrix(); m.a3 = 4; m", 31, "t", 1, &v));
    ASSERT_TRUE(fn.to_nqoops_t(realm(), v, NqJsInt(realm(), NqTID_MATRIX), NqJsInt(realm(), 0), &word, scratch, &mem));
    // The matrix arrives as consecutive doubles, with a3 at index 3.
    EXPECT_EQ(((double *)word)[3], 4);
    ASSERT_TRUE(NqJsEvaluate(realm(), "new nqList()", 12, "t", 1, &v));
    EXPECT_TRUE(fn.to_nqoops_t(realm(), v, NqJsInt(realm(), NqTID_LIST), NqJsInt(realm(), 0), &word, scratch, &mem));
    ASSERT_TRUE(NqJsEvaluate(realm(), "new nqFloat(2.5)", 16, "t", 1, &v));
    ASSERT_TRUE(fn.to_nqoops_t(realm(), v, NqJsInt(realm(), NqTID_FLOAT), NqJsInt(realm(), 0), &word, scratch, &mem));
    EXPECT_EQ(*(double *)word, 2.5);
    fn.free_mem(&mem);
}

} // namespace
