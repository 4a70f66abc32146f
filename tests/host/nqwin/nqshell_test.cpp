// The host's text shell keeps what is written to it, and refuses a write that does not fit.
#include <string>

#include "nqwin/nqshell.h"
#include "nqwin/nqwinstandin.h"
#include "support/app_fixture.h"

namespace {

// The shell is driven only through attributes and write messages, and the window classes are
// registered before each test so that the shell class can be found by its id. A write answers
// nonzero when taken and zero when refused.
struct ShellTest : AppFixture {
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterWinClasses(app));
    }
};

std::string text_of(NqOBJ *shell)
{
    const char *t = nullptr;
    NqGetAttrs(shell, NqSHELLA_Text, &t, NqTAG_END);
    // The answer is a copy, so later writes do not touch it, and "(none)" keeps a NULL text apart
    // from an empty one.
    return t ? t : "(none)";
}

TEST_F(ShellTest, KeepsTheWrittenText)
{
    NqOBJ *shell = (NqOBJ *)NqObjectCreate(NqCLID_SHELL, NqSHELLA_Text, "var a;\n", NqTAG_END);
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(NqSendMsgA3(shell, NqSHELLM_WRITE, NULL, NULL, (void *)"a = 1;"));
    // The percent sign and s must come back as written: text is data here, not a format.
    EXPECT_TRUE(NqSendMsgA3(shell, NqSHELLM_WRITE, NULL, NULL, (void *)" 100%s\n"));
    EXPECT_FALSE(NqSendMsgA3(shell, NqSHELLM_WRITE, NULL, NULL, NULL));
    EXPECT_EQ(text_of(shell), "var a;\na = 1; 100%s\n");

    // This text alone is as long as the limit and comes on top of what is held, so it is refused
    // whole and the old text stays.
    std::string huge(NqSHELL_MAXTEXT, 'x');
    EXPECT_FALSE(NqSendMsgA3(shell, NqSHELLM_WRITE, NULL, NULL, (void *)huge.c_str()));
    EXPECT_TRUE(reported("Shell full"));
    EXPECT_EQ(text_of(shell), "var a;\na = 1; 100%s\n");
    NqSetAttrs(shell, NqSHELLA_Text, "new", NqTAG_END);
    EXPECT_EQ(text_of(shell), "new");
    NqObjectDelete(shell);
}

} // namespace
