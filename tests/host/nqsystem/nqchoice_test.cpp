// The headless user interface: questions, events, date and time.
#include <cstring>

#include "nqsystest.h"

namespace {

class NqChoiceTest : public NqSysTest {};

// Nobody answers a headless question: the last button (the one that declines) is chosen.
TEST_F(NqChoiceTest, QuestionIsPrintedAndTheLastButtonAnswers)
{
    testing::internal::CaptureStderr();
    int several = NqGetChoice("Save|Discard|Cancel", "Save %d changes to %s?", 3, "scene.nqd");
    int lone = NqGetChoice("OK", "%s", "Disk full");
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(several, 0);
    EXPECT_EQ(lone, 0); // the last (here only) button answers 0
    EXPECT_NE(printed.find("Save 3 changes to scene.nqd?"), std::string::npos) << printed;
    EXPECT_NE(printed.find("[Save|Discard|Cancel] -> Cancel"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Disk full"), std::string::npos);
    EXPECT_EQ(NqProcessEventsA(&app_, nullptr, nullptr), 0);
}

// A test answers the next questions in turn and reads back what was asked; once the queued
// answers are used up, the last button answers again.
TEST_F(NqChoiceTest, QueuedAnswersAnswerTheNextQuestionsInTurn)
{
    NqHostChoicesClear();
    NqHostChoiceAnswer(1);
    NqHostChoiceAnswer(2);
    testing::internal::CaptureStderr();
    const int first = NqGetChoice("Replace|Cancel", "Replace %s?", "desk.nqd");
    const int second = NqGetChoice("Save|Discard|Cancel", "%s", "Save?");
    const int third = NqGetChoice("Replace|Cancel", "%s", "Again?");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 0);
    ASSERT_EQ(NqHostChoiceCount(), 3);
    EXPECT_STREQ(NqHostChoiceQuestion(0), "Replace desk.nqd?");
    EXPECT_STREQ(NqHostChoiceQuestion(2), "Again?");
    EXPECT_EQ(NqHostChoiceQuestion(3), nullptr);
    NqHostChoiceAnswer(0);
    NqHostChoicesClear();
    EXPECT_EQ(NqHostChoiceCount(), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(NqGetChoice("Replace|Cancel", "%s", "Left over?"), 0) << "a cleared answer answers nothing";
    testing::internal::GetCapturedStderr();
    NqHostChoicesClear();
}

TEST_F(NqChoiceTest, DateAndTimeTexts)
{
    setenv("TZ", "UTC", 1);
    tzset();
    char date[NqDATETIME_SIZE], time_text[NqDATETIME_SIZE];
    ASSERT_TRUE(NqGetDateTime(1797306012, date, time_text)); // 2026-12-15 03:40:12 UTC
    EXPECT_STREQ(date, "2026-12-15");
    EXPECT_STREQ(time_text, "03:40:12");
    ASSERT_TRUE(NqGetDateTime(0, date, time_text));
    EXPECT_EQ(strlen(date), 10u);
    EXPECT_EQ(strlen(time_text), 8u);
}

} // namespace
