// Command-line parsing of the first system step.
#include <cstddef>
#include <cstdint>

#include "nqsystest.h"

namespace {

// Feeds hand-made command lines to P3SystemDependInitP1 and checks what it stores and what it
// leaves behind. Parse builds an argv and passes it on with kOptions and a cleared Values, and
// each result lands at the offset named by its table row. Consumed arguments are gone from
// app_.argv, which Remaining reads back, while a failure gives 0 and a text in errors_. Member
// types must match their rows: int or char *, and a pointer to either for an array.
struct Values {
    int resol;
    char *plugins;
    char *home;
    int verbose;
    char *define;
    int level;
    char **files;
    int *sizes;
};

// The sixth field is the default, with whole numbers cast into the pointer. The seventh is what an
// option without a value stores, so -v turns the default 0 into 1.
NqOPTIONDESC kOptions[] = {
    {(char *)"-plugins", (char *)"plugIns", (char *)"PlugIns", NqOPT_SEPARG, NqOPT_STRING, (void *)"plugins", nullptr,
     offsetof(Values, plugins)},
    {(char *)"-s", (char *)"resolution", (char *)"Resolution", NqOPT_SEPARG, NqOPT_INT, (void *)(intptr_t)128, nullptr,
     offsetof(Values, resol)},
    {(char *)"-home", (char *)"Home", (char *)"App Paths", NqOPT_SEPARG, NqOPT_STRING, (void *)"", nullptr,
     offsetof(Values, home)},
    {(char *)"-v", (char *)"verbose", (char *)"Verbose", NqOPT_NOARG, NqOPT_INT, (void *)(intptr_t)0,
     (void *)(intptr_t)1, offsetof(Values, verbose)},
    {(char *)"-D", (char *)"define", (char *)"Define", NqOPT_STICKYARG, NqOPT_STRING, nullptr, nullptr,
     offsetof(Values, define)},
    {(char *)"-L", (char *)"level", (char *)"Level", NqOPT_STICKYARG, NqOPT_INT, (void *)(intptr_t)-1, nullptr,
     offsetof(Values, level)},
    {(char *)"-files", (char *)"files", (char *)"Files", NqOPT_ARRAY, NqOPT_STRING, nullptr, nullptr,
     offsetof(Values, files)},
    {(char *)"-sizes", (char *)"sizes", (char *)"Sizes", NqOPT_ARRAY, NqOPT_INT, nullptr, nullptr,
     offsetof(Values, sizes)},
};
constexpr int kCount = sizeof kOptions / sizeof kOptions[0];

class NqOptionsTest : public NqSysTest {
  protected:
    // Runs the first step over `args` (without the program name); answers its result.
    int Parse(std::vector<std::string> args)
    {
        storage_ = {"prog"};
        storage_.insert(storage_.end(), args.begin(), args.end());
        argv_.clear();
        // Addresses are taken only once storage_ is complete, because growing the vector may move
        // its strings. Both vectors are members so that app_.argv stays valid after the return.
        for (std::string &arg : storage_) argv_.push_back(&arg[0]);
        argv_.push_back(nullptr);
        app_.argc = static_cast<int>(storage_.size());
        app_.argv = argv_.data();
        values_ = Values();
        values_.resol = 777; // must be replaced by the default
        return P3SystemDependInitP1(&app_, 0, kOptions, kCount, &values_);
    }

    std::vector<std::string> Remaining() const
    {
        std::vector<std::string> rest;
        // Index 0 is the program name. The null behind the last argument must survive the removal
        // of options.
        for (int i = 1; i < app_.argc; ++i) rest.push_back(app_.argv[i]);
        EXPECT_EQ(app_.argv[app_.argc], nullptr);
        return rest;
    }

    void TearDown() override
    {
        P3SystemDependDelete(&app_);
        NqSysTest::TearDown();
    }

    std::vector<std::string> storage_;
    std::vector<char *> argv_;
    Values values_;
};

TEST_F(NqOptionsTest, DefaultsWhenNoOptionIsGiven)
{
    ASSERT_TRUE(Parse({"in.nqd", "out.png"}));
    EXPECT_EQ(values_.resol, 128);
    EXPECT_STREQ(values_.plugins, "plugins");
    EXPECT_STREQ(values_.home, "");
    EXPECT_EQ(values_.verbose, 0);
    EXPECT_EQ(values_.define, nullptr);
    EXPECT_EQ(values_.level, -1);
    EXPECT_EQ(values_.files, nullptr);
    EXPECT_EQ(Remaining(), (std::vector<std::string>{"in.nqd", "out.png"}));
}

TEST_F(NqOptionsTest, EachKindAndTypeIsStoredAndRemoved)
{
    // An array runs up to the next option, so -files takes a and b and stops at -sizes. The word
    // middle stands before -files, since behind it the array would take it too.
    ASSERT_TRUE(Parse({"-s", "64", "in.nqd", "-plugins", "/opt/nq/plugins", "-v", "-DNAME=x", "-L7", "middle", "-files",
                       "a", "b", "-sizes", "3", "4", "5", "-home", "/h", "out.png"}));
    EXPECT_EQ(values_.resol, 64);
    EXPECT_STREQ(values_.plugins, "/opt/nq/plugins");
    EXPECT_STREQ(values_.home, "/h");
    EXPECT_EQ(values_.verbose, 1);
    EXPECT_STREQ(values_.define, "NAME=x");
    EXPECT_EQ(values_.level, 7);
    ASSERT_NE(values_.files, nullptr);
    EXPECT_STREQ(values_.files[0], "a");
    EXPECT_STREQ(values_.files[1], "b");
    EXPECT_EQ(values_.files[2], nullptr);
    ASSERT_NE(values_.sizes, nullptr);
    // Element 0 holds the count, so 3 4 5 is stored as 3, 3, 4, 5. The string array above ends
    // with a null pointer instead.
    EXPECT_EQ(values_.sizes[0], 3);
    EXPECT_EQ(values_.sizes[1], 3);
    EXPECT_EQ(values_.sizes[3], 5);
    // Others stay in their order, also an unknown option and a name that only starts like one.
    EXPECT_EQ(Remaining(), (std::vector<std::string>{"in.nqd", "middle", "out.png"}));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(NqOptionsTest, UnknownArgumentsAndPrefixesAreKept)
{
    // -splugins starts with -s and -homes with -home, yet neither may match; resol staying at 128
    // shows that -s took nothing.
    ASSERT_TRUE(Parse({"-x", "-splugins", "-homes", "file"}));
    EXPECT_EQ(Remaining(), (std::vector<std::string>{"-x", "-splugins", "-homes", "file"}));
    EXPECT_EQ(values_.resol, 128);
}

TEST_F(NqOptionsTest, BadValuesFailWithAReportAndLeaveArgvAlone)
{
    // Covers a missing value, a word, a number too big for an int, a sticky option with nothing
    // attached, and a bad element after a good one.
    struct Case {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"in", "-s"}, "-s needs a value"},
        {{"in", "-s", "big", "out"}, "\"big\" is not a whole number"},
        {{"-s", "99999999999"}, "is not a whole number"},
        {{"-L"}, "is not a whole number"},
        {{"-sizes", "1", "x"}, "\"x\" is not a whole number"},
    };
    for (const Case &c : cases) {
        errors_.clear();
        EXPECT_EQ(Parse(c.args), 0) << c.message;
        ASSERT_EQ(errors_.size(), 1u) << c.message;
        EXPECT_NE(errors_[0].find(c.message), std::string::npos) << errors_[0];
        // The extra 1 is the program name: the four arguments of the second case must still give
        // 5.
        EXPECT_EQ(app_.argc, static_cast<int>(c.args.size()) + 1);
    }
}

TEST_F(NqOptionsTest, NoDescriptionsKeepsEverything)
{
    // Built by hand because Parse always passes kOptions.
    storage_ = {"prog", "-s", "5"};
    for (std::string &arg : storage_) argv_.push_back(&arg[0]);
    argv_.push_back(nullptr);
    app_.argc = 3;
    app_.argv = argv_.data();
    ASSERT_TRUE(P3SystemDependInitP1(&app_, 1, nullptr, 0, nullptr));
    EXPECT_EQ(app_.argc, 3);
    EXPECT_TRUE(NqIsMainThread());
}

} // namespace
