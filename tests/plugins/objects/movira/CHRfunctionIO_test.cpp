// The function import/export window: its writers over a sampled range, its readers and what they
// refuse, the binary file's signature and class, the Matlab variable, the gadgets' states.
#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <memory>
#include <string>

#include "chrono/chstream.h"
#include "nqwin/nqwindow.h"
#include "plugins/objects/movira/CHRfunctionIO.h"
#include "function_windows_fixture.h"

namespace {

using namespace chrono;

// Each test puts a function into a model object, opens the window on it and works the window
// through its gadgets, then checks the written file, the error text or the function the model now
// holds. The fixture deletes only the model it points to last; windows belong to the test, which
// deletes them before the model unless it checks the opposite order.
class FunctionIO : public FunctionWindowsTest {
  protected:
    NqOBJ *model = nullptr;
    void SetUp() override
    {
        FunctionWindowsTest::SetUp();
        ASSERT_TRUE(ChrRegisterFunIOClass(app));
    }
    void TearDown() override
    {
        // Null when a test has already deleted its model.
        if (model) NqObjectDelete(model);
        FunctionWindowsTest::TearDown();
    }
    // Overwrites the fixture's model without deleting the former one, so a test that opens a
    // second window must keep and delete the first model itself. A null function gives a model
    // that holds none.
    NqOBJ *window(ChFunction *f)
    {
        model = holder(f);
        return (NqOBJ *)NqObjectCreate(CHRCLID_FUNCTIONIO, NqWGA_Model, model, CHRFIOA_FunctionTag,
                                       NqIntToWord(FUNCTION_TAG), NqTAG_END);
    }
    // The format, range and frequency typed in, the file named, Save or Load clicked.
    void transfer(NqOBJ *w, const char *button, int format, const std::string &p, double xmin = 0, double xmax = 1,
                  const char *hertz = "50")
    {
        choose(w, "format", 2); // the range is typed where it is enabled
        // to_string writes six decimals, which is just enough for the 0.999999 used below; a finer
        // bound would be rounded.
        type(w, "X min", std::to_string(xmin));
        type(w, "X max", std::to_string(xmax));
        type(w, "frequency [Hz]", hertz);
        // Chosen after the range, because format 0 disables X min and X max.
        choose(w, "format", format);
        file(w, p);
        click(w, button);
    }
};

// The sample count is the range times the frequency: 0 to 1 at 50 Hz gives 50. The two cases at
// 1000000 Hz sit on either side of the limit: 999999 samples are written, 1000000 are refused. An
// empty range and a zero or negative frequency leave nothing to save.
TEST_F(FunctionIO, TheTextWritersSampleTheRangeFromXMinAtTheFrequency)
{
    ChFunction_Ramp ramp(1, 2);
    NqOBJ *w = window(&ramp);
    ASSERT_NE(w, nullptr);
    struct Case {
        double xmin, xmax;
        const char *hertz;
        int format;
        size_t lines; // 0: refused, no file written
        const char *refusal;
    } cases[] = {
        {0, 1, "50", 2, 50, ""},
        {0, 0.999999, "1000000", 1, 999999 + 2, ""}, // two header lines before the samples
        {0, 1, "1000000", 1, 0, "too many points should be saved"},
        {0, 1, "0", 2, 0, "no points can be saved"},
        {0.5, 0.5, "50", 2, 0, "no points can be saved"},
        {0, 1, "-50", 4, 0, "no points can be saved"},
        {0, 1, "2", 4, 2 + 2, ""},
    };
    // Numbers the files by case, refused ones included, so out0 is the first case and out6 the
    // last when they are read after the loop.
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.xmax) + " at " + c.hertz + " Hz");
        const std::string p = path("out" + std::to_string(k++) + ".txt");
        transfer(w, "Save", c.format, p, c.xmin, c.xmax, c.hertz);
        const std::string e = errors();
        if (!c.lines) {
            EXPECT_NE(e.find("Cannot save file " + p + ", Warning! "), std::string::npos) << e;
            EXPECT_NE(e.find(c.refusal), std::string::npos) << e;
            EXPECT_FALSE(exists(p));
            continue;
        }
        EXPECT_EQ(e, "");
        EXPECT_EQ(lines(read(p)).size(), c.lines);
        EXPECT_EQ(value(w, "samples"), (double)(c.format == 2 ? c.lines : c.lines - 2)); // the pairs have no header
    }
    // The pairs: x from X min by steps of 1 / 50, the ramp's value beside it, written with
    // eight decimals; X max is not sampled.
    const std::vector<std::string> pairs = lines(read(path("out0.txt")));
    EXPECT_EQ(pairs.front(), "0.00000000    1.00000000");
    // The last of 50 samples is at 49 / 50 = 0.98, where the ramp is 1 + 2 * 0.98 = 2.96.
    EXPECT_EQ(pairs.back(), "0.98000000    2.96000000");
    // The value and both derivatives, whatever the derivation selector shows.
    EXPECT_EQ(lines(read(path("out6.txt")))[3], "2.00000000    2.00000000    0.00000000");
    NqObjectDelete(w);
}

// The periodic file stores a period and a count but no x, and the reader puts sample k at (k + 1)
// periods. The value saved from x = 0, 2 * sin(0.3), therefore comes back at x = 0.02.
TEST_F(FunctionIO, APeriodicFileReadBackMovesEveryValueOnePeriodToTheRight)
{
    ChFunction_Sine sine(0.3, 0.5, 2);
    NqOBJ *w = window(&sine);
    const std::string p = path("sine.txt");
    transfer(w, "Save", 1, p);
    EXPECT_EQ(lines(read(p))[0], "0.02000000\t\t\t#sampling period [in seconds]");
    EXPECT_EQ(lines(read(p))[1], "50\t\t\t#number of samples");
    // The window still has the format and file name of the save, so a click is enough to read the
    // same file.
    click(w, "Load");
    EXPECT_EQ(errors(), "");
    ChFunction *f = held(model);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->Get_Type(), FUNCT_RECORDER);
    auto *r = static_cast<ChFunction_Recorder *>(f);
    ASSERT_EQ(r->GetPointsCount(), 50);
    for (int k = 0; k < 50; k++) {
        EXPECT_NEAR(r->GetPoints()[k].x, 0.02 * (k + 1), 1e-12) << k;
        // The tolerance leaves room for values rounded to eight decimals, which are off by at most
        // 5e-9.
        EXPECT_NEAR(r->GetPoints()[k].y, 2 * sin(M_PI * 0.02 * k + 0.3), 1e-8) << k;
    }
    NqObjectDelete(w);
}

// Each file breaks one rule of its format, and the constant must still be in the model afterwards;
// a load that got through would replace it.
TEST_F(FunctionIO, AFileTheReadersRefuseLeavesTheModelsFunction)
{
    ChFunction_Const c(4);
    NqOBJ *w = window(&c);
    ChStreamOutBinaryMemory wrong_signature, no_function;
    // A binary file begins with the signature 1234.56 and then the class name. Each stream has
    // just one of the two wrong, so each refusal has a single cause.
    wrong_signature << 1234.5 << std::string("ChFunction_Const");
    no_function << 1234.56 << std::string("ChLine");
    // Built from a range rather than a C string, so zero bytes inside the doubles do not cut the
    // content short.
    const std::string bytes_a(wrong_signature.GetBytes().begin(), wrong_signature.GetBytes().end());
    const std::string bytes_b(no_function.GetBytes().begin(), no_function.GetBytes().end());
    // Pairs need an even count of numbers, so five are refused. In the periodic format a count of
    // 1000000 gets the same message as a period of 20000, and a count of 2.5 fails because it is
    // not whole.
    struct Case {
        int format;
        std::string content, refusal;
    } cases[] = {
        {2, "0 1\n2 3\n4\n", " Not all numbers are x-y couples. Wrong file formatting?"},
        {2, "0 1\n2 x\n", " Not all numbers are x-y couples. Wrong file formatting?"},
        {1, "abc\n", " Cannot parse period "},
        {1, "20000 3\n1 2 3\n", "Suspect value of period (too high or too low). Wrong ascii formatting?"},
        {1, "0.1 1000000\n", "Suspect value of period (too high or too low). Wrong ascii formatting?"},
        {1, "0.1 2.5\n1 2 3\n", " Cannot parse number of points "},
        {1, "0.1 3\n1 2\n", " Cannot read all points. Too short file? Wrong point number?"},
        {0, bytes_a, " not a valid '.chf' format "},
        {0, bytes_b, "Stream cannot create object"},
    };
    int k = 0;
    for (const Case &t : cases) {
        SCOPED_TRACE(t.refusal);
        const std::string p = path("in" + std::to_string(k++));
        write(p, t.content);
        transfer(w, "Load", t.format, p);
        EXPECT_EQ(errors(), "Cannot load file " + p + ", " + t.refusal + "|");
        ASSERT_EQ(held(model)->Get_Type(), FUNCT_CONST);
    }
    // The Matlab and derivative files are not read.
    transfer(w, "Load", 3, path("in0"));
    EXPECT_EQ(errors(), "Matlab x,y import is not yet implemented, sorry|");
    EXPECT_EQ(held(model)->Get_Type(), FUNCT_CONST);
    NqObjectDelete(w);
}

// No samples is a valid content, unlike a broken one: the constant is replaced by a recorder with
// zero points and no error is shown.
TEST_F(FunctionIO, EmptyPairsAndAZeroCountGiveAnEmptyRecorder)
{
    for (const auto &[format, content] :
         {std::pair<int, std::string>{2, ""}, {2, "# a comment only\n"}, {1, "0.1 0\n"}}) {
        SCOPED_TRACE(content);
        ChFunction_Const c(4);
        NqOBJ *w = window(&c);
        const std::string p = path("empty");
        write(p, content);
        transfer(w, "Load", format, p);
        EXPECT_EQ(errors(), "");
        ASSERT_EQ(held(model)->Get_Type(), FUNCT_RECORDER);
        EXPECT_EQ(static_cast<ChFunction_Recorder *>(held(model))->GetPointsCount(), 0);
        NqObjectDelete(w);
        NqObjectDelete(model);
        // Cleared so that TearDown does not delete the last round's model a second time.
        model = nullptr;
    }
}

TEST_F(FunctionIO, ABinaryFileRestoresTheClassAndValuesAndAnnouncesTheChange)
{
    ChFunction_Sine sine(0.25, 2, 3);
    NqOBJ *w = window(&sine);
    std::vector<NqINT> heard;
    ASSERT_NE(listen_to(model, &heard), nullptr);
    const std::string p = path("law.chf");
    transfer(w, "Save", 0, p);
    EXPECT_EQ(errors(), "");
    ChFunction_Const zero(0);
    // Replaces the sine before loading, so the sine found afterwards can only come from the file.
    NqSetAttrs(model, FUNCTION_TAG, &zero, NqTAG_END);
    click(w, "Load");
    EXPECT_EQ(errors(), "");
    ChFunction *f = held(model);
    ASSERT_EQ(f->Get_Type(), FUNCT_SINE);
    // The binary file keeps whole doubles, so the values are compared far more closely than those
    // read back from text.
    for (double x : {0.0, 0.3, 1.7}) EXPECT_DOUBLE_EQ(f->Get_y(x), sine.Get_y(x)) << x;
    EXPECT_NE(std::find(heard.begin(), heard.end(), FUNCTION_TAG), heard.end());
    NqObjectDelete(w);
}

TEST_F(FunctionIO, TheMatlabVariableIsMadeOfTheFilesNameAlone)
{
    const struct {
        const char *path, *variable;
    } cases[] = {
        {"/data/lift.v2.m", "m_lift"},
        {"/data/my law's; x=1.m", "m_my_law_s__x_1"},
        {"noext", "m_noext"},
        {"/data/.m", "m_"},
    };
    // The directory goes, the name is cut at its first dot, and each character other than a
    // letter, digit or underscore becomes an underscore. The m_ prefix leaves a valid Matlab name
    // even when nothing remains, as for ".m".
    for (const auto &c : cases) EXPECT_EQ(funio::MatlabVariable(c.path), c.variable) << c.path;
    ChFunction_Ramp ramp(0, 1);
    NqOBJ *w = window(&ramp);
    const std::string p = path("lift.v2.m");
    transfer(w, "Save", 3, p, 0, 1, "2");
    // At 2 Hz the range gives samples at 0 and 0.5 only; the first shares its line with the
    // opening bracket.
    EXPECT_EQ(lines(read(p)), (std::vector<std::string>{"m_lift = [0.00000000 0.00000000;", "0.50000000 0.50000000;",
                                                        "];", "disp('New variable loaded: m_lift '); "}));
    NqObjectDelete(w);
}

TEST_F(FunctionIO, TheFormatEnablesTheSamplingGadgetsAndThePeriodFollowsTheFrequency)
{
    ChFunction_Ramp ramp(0, 1);
    NqOBJ *w = window(&ramp);
    EXPECT_EQ(value(w, "frequency [Hz]"), 50);
    EXPECT_EQ(value(w, "period"), 0.02);
    EXPECT_FALSE(disabled(w, "X min")); // format 2 at first
    choose(w, "format", 0);
    for (const char *g : {"derivation", "X min", "X max"}) EXPECT_TRUE(disabled(w, g)) << g;
    EXPECT_FALSE(disabled(w, "Load"));
    choose(w, "format", 4);
    for (const char *g : {"derivation", "X min", "X max"}) EXPECT_FALSE(disabled(w, g)) << g;
    EXPECT_TRUE(disabled(w, "Load"));
    // The period is derived from the frequency, 1 / 50 = 0.02, so a typed value does not stay.
    type(w, "period", "0.5");
    EXPECT_EQ(value(w, "period"), 0.02);
    // A second window opens 30 to the right and 10 lower.
    NqOBJ *first_model = model;
    NqOBJ *w2 = window(nullptr);
    NqINT l1 = 0, t1 = 0, l2 = 0, t2 = 0;
    NqGetAttrs(w, NqWGA_Left, &l1, NqWGA_Top, &t1, NqTAG_END);
    NqGetAttrs(w2, NqWGA_Left, &l2, NqWGA_Top, &t2, NqTAG_END);
    EXPECT_EQ(l1, 30);
    EXPECT_EQ(t1, 10);
    EXPECT_EQ(l2, 60);
    EXPECT_EQ(t2, 20);
    NqObjectDelete(w2);
    NqObjectDelete(w);
    NqObjectDelete(first_model);
}

TEST_F(FunctionIO, ASaveWithoutAFunctionOrWithAPathTooLongIsRefused)
{
    NqOBJ *w = window(nullptr);
    transfer(w, "Save", 2, path("none.txt"));
    EXPECT_EQ(errors(), "Cannot save file " + path("none.txt") + ",  no function to save |");
    EXPECT_FALSE(exists(path("none.txt")));
    // The name alone has 260 characters, so the path is over the limit whatever the test directory
    // is.
    const std::string longer = path(std::string(260, 'a'));
    ChFunction_Const c(1);
    // With a function now in the model, only the length of the path can be the reason for the
    // refusal.
    NqSetAttrs(model, FUNCTION_TAG, &c, NqTAG_END);
    transfer(w, "Save", 2, longer);
    EXPECT_NE(errors().find("longer than 249 characters"), std::string::npos);
    NqObjectDelete(w);
}

TEST_F(FunctionIO, AClosedWindowAndOneOutlivingItsModelForgetTheModel)
{
    ChFunction_Const c(1);
    NqOBJ *closed = window(&c);
    NqOBJ *first_model = model;
    NqOBJ *open = window(&c);
    // The test holds both windows, as the host holds its windows; their models hold them too.
    for (NqOBJ *w : {closed, open}) NqSendMsgA(w, NqRM_REF, NULL);
    NqSendMsgA3(closed, NqWM_CLOSEWINDOW, NULL, NULL, NULL);
    idle();
    // Both models go while the windows are still held, so a window that kept its pointer would use
    // a deleted object in the saves below.
    NqObjectDelete(first_model);
    NqObjectDelete(model);
    model = nullptr;
    for (NqOBJ *w : {closed, open}) {
        transfer(w, "Save", 2, path("after.txt"));
        // A forgotten model reads as one without a function, so the closed window and the open one
        // give the same message.
        EXPECT_EQ(errors(), "Cannot save file " + path("after.txt") + ",  no function to save |");
        NqObjectDelete(w);
        // The test's own reference is given back last; the window must not be used after this.
        NqSendMsgA(w, NqRM_UNREF, NULL);
    }
}

} // namespace
