// nqMatrix driven as scripts use it, each result checked against the kernel's own routines.
#include <math.h>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "plugins/pl/js/js_script.h"

namespace {

using jstest::ScriptTest;

class MatrixTest : public ScriptTest {
  protected:
    // Reads the elements through the script's own index and compares them row by row: k = 7 is
    // want[1][3]. The name must be a global the script has set, and the tolerance absorbs
    // rounding.
    void expect_matrix(const char *name, const NqMATRIX want)
    {
        for (int k = 0; k < 16; k++) {
            std::string e = std::string(name) + "[" + std::to_string(k) + "]";
            EXPECT_NEAR(eval(e.c_str()), want[k / 4][k % 4], 1e-12) << name << " element " << k;
        }
    }
};

TEST_F(MatrixTest, BuildsTransformationsAsTheKernelDoes)
{
    // The kernel gets unit vectors for from and to while the rotate2v script passes (2, 0, 0) and
    // (0, 3, 0), so that case also requires the script method to ignore their lengths.
    const NqVECTOR o = {1, 2, 3}, axis = {0, 0, 1}, from = {1, 0, 0}, to = {0, 1, 0};
    struct Case {
        const char *script;
        // A plain function pointer, so the lambdas can capture nothing and get the shared vectors
        // as parameters. The matrix arrives uninitialised, and each lambda has to fill it
        // completely.
        void (*expected)(NqMATRIX m, const NqVECTOR *o, const NqVECTOR *axis, const NqVECTOR *from, const NqVECTOR *to);
    } cases[] = {
        {"m = new nqMatrix(); m.translate(1, 2, 3); m.scale(2, 2, 2);",
         [](NqMATRIX m, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *) {
             NqMxIdentity(m);
             NqMxConcatTranslate(m, 1, 2, 3);
             NqMxConcatScale(m, 2, 2, 2);
         }},
        {"m = new nqMatrix(); m.translate(new nqVect(1, 2, 3)); m.scale(new nqVect(1, 2, 3), 2, 3, 4);",
         [](NqMATRIX m, const NqVECTOR *o, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *) {
             // The four-argument scale takes its origin first, then the three factors.
             NqMxIdentity(m);
             NqMxConcatTranslate(m, 1, 2, 3);
             NqMxConcatScaleEx(m, o, 2, 3, 4);
         }},
        {"m = new nqMatrix(); m.rotate(0.5, new nqVect(1, 2, 3), new nqVect(0, 0, 1));",
         [](NqMATRIX m, const NqVECTOR *o, const NqVECTOR *axis, const NqVECTOR *, const NqVECTOR *) {
             // The script gives angle, origin, axis; the kernel routine wants origin, axis, angle.
             NqMxIdentity(m);
             NqMxConcatRotate(m, o, axis, 0.5);
         }},
        {"m = new nqMatrix(); m.rotate2v(new nqVect(1, 2, 3), new nqVect(2, 0, 0), new nqVect(0, 3, 0));",
         [](NqMATRIX m, const NqVECTOR *o, const NqVECTOR *, const NqVECTOR *from, const NqVECTOR *to) {
             // No identity is set first because this routine fills the whole matrix itself. The
             // fallback is the axis it asks for besides the two directions.
             NqVECTOR fallback = {0, 0, 1};
             NqMxWarp2VUnit(m, o, from, to, &fallback);
         }},
        {"m = new nqMatrix(); m.skew(0.3, new nqVect(1, 0, 0), new nqVect(0, 1, 0));",
         [](NqMATRIX m, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *from, const NqVECTOR *to) {
             // The script leaves the origin out, which must mean the same as a skew about zero.
             NqVECTOR zero = {0, 0, 0};
             NqMxIdentity(m);
             NqMxConcatSkew(m, &zero, from, to, 0.3);
         }},
        {"m = new nqMatrix(); m.null(); m.invert();", // a singular matrix inverts without a message
         [](NqMATRIX m, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *) {
             // The reference is whatever the kernel's inversion leaves of a null matrix; that no
             // message appears is checked after the loop.
             NqMxNull(m);
             NqMxFInvert(m);
         }},
        {"m = new nqMatrix(1,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,16); m.transpose();",
         [](NqMATRIX m, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *) {
             // Places the numbers already transposed: k = 1, the value 2, goes to row 1, column 0.
             // The sixteen steps reach each element once, so no identity is needed.
             for (int k = 0; k < 16; k++) m[k % 4][k / 4] = k + 1;
         }},
        {"m = new nqMatrix(new nqVect(1, 2, 3), new nqVect(0, 1, 0), new nqVect(-1, 0, 0), new nqVect(0, 0, 1));",
         [](NqMATRIX m, const NqVECTOR *o, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *) {
             NqVECTOR h = {0, 1, 0}, v = {-1, 0, 0}, n = {0, 0, 1};
             NqMxSpace(m, o, &h, &v, &n);
         }},
        {"m = new nqMatrix(1, 2);", // another count: the identity, without an error
         [](NqMATRIX m, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *) { NqMxIdentity(m); }},
        {"a = new nqMatrix(); a.translate(5, 0, 0); n = new nqMatrix(); n.scale(2, 2, 2); m = a.mktran(n);",
         [](NqMATRIX m, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *) {
             // The expected change of space is the target matrix followed by the inverse of the
             // source. The order counts, since scaling and translation do not commute and swapping
             // them would change the translation column.
             NqMATRIX a, inv;
             NqMxIdentity(a);
             NqMxConcatTranslate(a, 5, 0, 0);
             NqMxInvert(inv, a);
             NqMxIdentity(m);
             NqMxConcatScale(m, 2, 2, 2);
             NqMxFConcat(m, inv);
         }},
        {"m = new nqMatrix(); m.orthogonal(-1, 1, 1, -1, 1, 10);",
         [](NqMATRIX m, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *, const NqVECTOR *) {
             NqMxOrtho(m, -1, 1, 1, -1, 1, 10);
         }},
    };
    // The cases share the script global m, so a script that fails must stop the test at once;
    // otherwise the comparison would read the matrix of the case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(run(c.script), 1) << errored();
        NqMATRIX want;
        c.expected(want, &o, &axis, &from, &to);
        expect_matrix("m", want);
    }
    EXPECT_EQ(errored(), "");
}

TEST_F(MatrixTest, ElementsAndTheirIndexFormsAreTheSame)
{
    // The letter is the row and the digit the column, so b0 is index 1 * 4 + 0 = 4 and d3 is index
    // 15. A translation lands in the last column, at a3, b3 and c3, and each value is written in
    // one form and read in the other.
    ASSERT_EQ(run("m = new nqMatrix(); m.translate(1, 2, 3); m.d3 = 7; m[4] = 9;"), 1);
    EXPECT_EQ(eval("m.a3"), 1);
    EXPECT_EQ(eval("m[3]"), 1);
    EXPECT_EQ(eval("m.b3"), 2);
    EXPECT_EQ(eval("m.c3"), 3);
    EXPECT_EQ(eval("m[15]"), 7);
    EXPECT_EQ(eval("m.b0"), 9);
    EXPECT_TRUE(std::isnan(eval("nqMatrix.prototype.a0"))) << "a prototype read fails";
}

TEST_F(MatrixTest, TransformsPointsDirectionsAndFourVectors)
{
    // transform adds the translation, so z = 1 + 3 = 4, while transforml leaves it out and z stays
    // 1. A four-vector weighs it by its last component: x = 1 + 1 * 2 = 3. With d3 = 0 the divisor
    // of a point is 0, and the result is the zero vector instead of infinities. With two arguments
    // the second is the source and the first receives the result, and both may be the same object.
    struct Case {
        const char *script;
        const char *x; // expression of the first component
        double want;
    } cases[] = {
        {"m = new nqMatrix(); m.translate(1, 2, 3); p = new nqVect(1, 1, 1); m.transform(p);", "p.z", 4},
        {"m = new nqMatrix(); m.translate(1, 2, 3); p = new nqVect(1, 1, 1); m.transforml(p);", "p.z", 1},
        {"m = new nqMatrix(); m.translate(1, 2, 3); p = new nqVect(); m.transforml(p, new nqVect(0, 0, 5));", "p.z", 5},
        {"m = new nqMatrix(); m.d3 = 0; p = new nqVect(1, 2, 3); m.transform(p);", "p.x + p.y + p.z", 0},
        {"m = new nqMatrix(); m.translate(1, 2, 3); q = new nqVect4(1, 1, 1, 2); m.transform(q);", "q.x", 3},
        {"m = new nqMatrix(); m.scale(2, 2, 2); q = new nqVect4(); m.transform(q, new nqVect4(1, 1, 1, 1));", "q.y", 2},
        {"m = new nqMatrix(); m.scale(2, 2, 2); p = new nqVect(1, 1, 1); m.transform(p, p);", "p.x", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(run(c.script), 1) << errored();
        EXPECT_NEAR(eval(c.x), c.want, 1e-12);
    }
}

TEST_F(MatrixTest, ComparesAtItsBoundAndPrintsFourLines)
{
    // The bound belongs to the equal side: a difference of exactly 1e-8 still compares equal, and
    // the slightly larger one below does not.
    ASSERT_EQ(run("a = new nqMatrix(); b = new nqMatrix(); b.a3 = 1e-8;"), 1);
    EXPECT_EQ(eval("a.cmp(b) ? 1 : 0"), 1);
    ASSERT_EQ(run("b.a3 = 1.0000001e-8;"), 1);
    EXPECT_EQ(eval("a.cmp(b) ? 1 : 0"), 0);
    // The chained call needs copy() to return a full matrix with its own methods. The last printed
    // row ends without a comma.
    ASSERT_EQ(run("a.copy().print();"), 1);
    EXPECT_EQ(printed(), "1, 0, 0, 0,\n0, 1, 0, 0,\n0, 0, 1, 0,\n0, 0, 0, 1\n");
    // The string becomes NaN instead of raising an error, so the script succeeds and the NaN shows
    // up in the elements.
    ASSERT_EQ(run("b = new nqMatrix(); b.rotate('x', new nqVect(0, 0, 1)); c = b.a0"), 1) << "a NaN angle";
    EXPECT_TRUE(std::isnan(eval("c")));
    // The form without an origin. Equal directions span no plane and so give no axis, yet the
    // matrix must stay the identity rather than fill with NaN.
    ASSERT_EQ(run("a.rotate2v(new nqVect(1, 0, 0), new nqVect(1, 0, 0));"), 1);
    EXPECT_EQ(eval("a.cmp(new nqMatrix()) ? 1 : 0"), 1) << "a rotation by zero";
}

// Every message of the constructor and the methods for wrong counts and kinds.
TEST_F(MatrixTest, WrongArgumentsReportTheirMessages)
{
    // Script text and not a vector: it is pasted into the scripts below wherever an argument has
    // to be valid, so that the check reaches the argument under test.
    const char *v = "new nqVect(1, 0, 0)";
    // The number of arguments decides what a position means, and the message with it: the second
    // argument of rotate is the axis when there are two and the origin when there are three.
    struct Case {
        std::string script;
        const char *message;
    } cases[] = {
        {"new nqMatrix(1, new nqVect(), new nqVect(), new nqVect())",
         "Invalid parameter 1, for nqMatrix(). Vector required"},
        {std::string("new nqMatrix(") + v + ", " + v + ", 3, " + v + ")",
         "Invalid parameter 3, for nqMatrix(). Vector required"},
        {"m.set(1, 2)", "Wrong number of parameters for set()"},
        {"m.translate(1, 2)", "Invalid parameter for 'translate'"},
        {"m.scale()", "Wrong number of parameters"},
        {"m.scale(1, 2, 'a', 4, 5)", "Wrong number of parameters"},
        {"m.scale(5)", "Invalid parameter for 'scale'"},
        {"m.rotate(1)", "Wrong number of parameters"},
        {"m.rotate(1, 2)", "Invalid parameter 2 (rotation axis)"},
        {std::string("m.rotate(1, 2, ") + v + ")", "Invalid parameter 2 (origin)"},
        {std::string("m.rotate(1, ") + v + ", 3)", "Invalid parameter 3 (rotation axis)"},
        {std::string("m.rotate(Symbol(), ") + v + ")", "Error in parameter 1 (rotation angle)"},
        {"m.rotate2v(1, 2)", "Invalid parameter 1 (rotation axis)"},
        {std::string("m.rotate2v(") + v + ", 2, 3)", "Invalid parameter 2 (from axis)"},
        {"m.rotate2v(1)", "Wrong number of parameters"},
        {std::string("m.skew(1, ") + v + ", " + v + ", 4)", "Invalid parameter 4 (to) for skew"},
        {std::string("m.skew(1, 2, ") + v + ", " + v + ")", "Error in parameter 2 (skew origin)"},
        {"m.skew(1, 2)", "Wrong number of parameters"},
        {"m.mktran(m, m)", "Two parameters needed for spacejump (from, to)"},
        {"m.mktran(5)", "Wrong parameter 2 (to space), matrix required"},
        {"m.transform(new nqVect(), new nqVect4())", "Invalid parameter for transform(), vector required"},
        {"m.transforml(new nqVect4())", "Invalid parameter for transforml(), vector required"},
        {"m.cmp()", "Invalid parameter, matrix assumed"},
        {"m.cmp(5)", "Wrong parameter 1 (from space), matrix required"},
        {"m.concat({})", "Not a matrix"},
        {"m.transform.call({}, new nqVect())", "Invalid parameter for transform(), vector required"},
    };
    // One matrix serves the whole table. Each script must fail without touching it, which the last
    // check of the test relies on.
    ASSERT_EQ(run("m = new nqMatrix();"), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        // The run must fail, and the message is searched for as a part of the output, because one
        // call can report more than one message, as transform.call({}, 1) does below.
        EXPECT_EQ(run(c.script), 0);
        std::string e = errored();
        EXPECT_NE(e.find(c.message), std::string::npos) << e;
    }
    EXPECT_EQ(run("m.identity.call({})"), 0);
    EXPECT_NE(errored().find("Not a matrix"), std::string::npos);
    EXPECT_EQ(run("m.transform.call({}, 1)"), 0);
    // Taken once into a string, so that both searches look at the output of the same call.
    const std::string both = errored();
    EXPECT_NE(both.find("Not a matrix"), std::string::npos) << "first the kind of this, then the parameter";
    EXPECT_NE(both.find("transform()"), std::string::npos) << both;
    EXPECT_EQ(eval("m.a0"), 1) << "a failed method leaves the matrix unchanged";
}

} // namespace
