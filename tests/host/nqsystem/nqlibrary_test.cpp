// Library loading with the test plug-ins.
#include <cstdio>

#include "nqsystest.h"
#include "support/nqtestdirs.h"

namespace {

std::string Plugin(const char *name) { return std::string(nqtest::binary_dir()) + "/testplugins/" + name + ".so"; }

// The plug-in's traces are compared as text with the application's address, so both sides have to
// print the pointer in the same form.
std::string AppText(NqAPP *app)
{
    char text[32];
    snprintf(text, sizeof text, "%p", static_cast<void *>(app));
    return text;
}

// The plug-ins' traces outlive a test: each test starts without those an earlier one left.
class NqLibraryTest : public NqSysTest {
  protected:
    void SetUp() override
    {
        // The traces are environment variables and so belong to the whole process. Without
        // clearing them, a value from an earlier test would break the checks that a trace is still
        // absent.
        NqSysTest::SetUp();
        for (const char *trace : {"NQ_TESTPLUGIN_OK_INIT", "NQ_TESTPLUGIN_OK_INITS", "NQ_TESTPLUGIN_OK_FREE",
                                  "NQ_TESTPLUGIN_FAIL_INIT", "NQ_TESTPLUGIN_FAIL_FREE"})
            unsetenv(trace);
    }
};

TEST_F(NqLibraryTest, StartedLibraryIsListedAndFreedAtClose)
{
    void *lib = NqLibraryOpen(&app_, Plugin("nqtestplugin_ok").c_str(), 0, 0);
    ASSERT_NE(lib, nullptr) << (errors_.empty() ? "" : errors_[0]);
    // This has to stop the test on null, because the next line compares the result with a
    // std::string, which must not be given a null pointer.
    ASSERT_NE(getenv("NQ_TESTPLUGIN_OK_INIT"), nullptr);
    EXPECT_EQ(getenv("NQ_TESTPLUGIN_OK_INIT"), AppText(&app_));
    EXPECT_EQ(app_.extclasses.head, &static_cast<NqLIBRARY *>(lib)->node);
    EXPECT_EQ(static_cast<NqLIBRARY *>(lib)->node.name, Plugin("nqtestplugin_ok"));

    // A second open answers the same library without starting it again.
    EXPECT_EQ(NqLibraryOpen(&app_, Plugin("nqtestplugin_ok").c_str(), 0, 0), lib);
    // The trace counts starts, so "1" after two opens shows that the second one did not run the
    // plug-in's initialisation again.
    EXPECT_STREQ(getenv("NQ_TESTPLUGIN_OK_INITS"), "1");
    EXPECT_EQ(NqNodeCount(&app_.extclasses), 1);

    // The end of the object system takes it off the list and closes it.
    NqLIBRARY *head = reinterpret_cast<NqLIBRARY *>(NqRemHead(&app_.extclasses));
    EXPECT_EQ(getenv("NQ_TESTPLUGIN_OK_FREE"), nullptr);
    NqLibraryClose(&app_, head, 1);
    ASSERT_NE(getenv("NQ_TESTPLUGIN_OK_FREE"), nullptr);
    EXPECT_EQ(getenv("NQ_TESTPLUGIN_OK_FREE"), AppText(&app_));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(NqLibraryTest, ClosingAListedLibraryUnlinksIt)
{
    void *lib = NqLibraryOpen(&app_, Plugin("nqtestplugin_ok").c_str(), 0, 0);
    ASSERT_NE(lib, nullptr);
    NqLibraryClose(&app_, lib, 1);
    EXPECT_TRUE(NqListIsEmpty(&app_.extclasses));
}

TEST_F(NqLibraryTest, FailuresAnswerNullWithAReport)
{
    struct Case {
        std::string path;
        const char *message;
    } cases[] = {
        {Plugin("nqtestplugin_fail"), "failed to initialise"},
        {Plugin("nqtestplugin_noinit"), "has no NqLibraryInit"},
        {Plugin("nqtestplugin_missing"), "Cannot load library"},
        {std::string(nqtest::data_dir()) + "/plugins/nqtestplugin_ok.cpp", "Cannot load library"}, // not a library
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that the count of one below covers only this path's report.
        errors_.clear();
        EXPECT_EQ(NqLibraryOpen(&app_, c.path.c_str(), 0, 0), nullptr) << c.path;
        ASSERT_EQ(errors_.size(), 1u) << c.path;
        EXPECT_NE(errors_[0].find(c.message), std::string::npos) << errors_[0];
    }
    // The failing plug-in did run its initialisation, but its free function must not be called
    // after that failure, and none of the four paths may leave a node in the list.
    EXPECT_STREQ(getenv("NQ_TESTPLUGIN_FAIL_INIT"), "1");
    EXPECT_EQ(getenv("NQ_TESTPLUGIN_FAIL_FREE"), nullptr);
    EXPECT_TRUE(NqListIsEmpty(&app_.extclasses));
}

} // namespace
