// The headless user interface: questions are printed, kept for tests to read back and answered
// with the answer a test queued, else with their last button (nobody is there to agree to
// replacing or discarding anything); there are no events to dispatch.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "nqsystem/nqerrordialog.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqsystem/nqerrordialog.h"

namespace {

// The questions asked (the newest MAX_QUESTIONS of them) and the answers queued for the next
// ones.
constexpr size_t MAX_QUESTIONS = 256;
std::mutex choice_lock;
std::deque<std::string> questions;
std::deque<int> answers;

} // namespace

extern "C" {

int NqGetChoice(const char *buttons, const char *format, ...)
{
    std::string question;
    if (format) {
        va_list args;
        va_start(args, format);
        va_list copy;
        va_copy(copy, args);
        int length = vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        if (length > 0) {
            question.resize(static_cast<size_t>(length) + 1);
            vsnprintf(&question[0], question.size(), format, args);
            question.resize(static_cast<size_t>(length));
        }
        va_end(args);
    }
    std::string all = buttons ? buttons : "";
    std::lock_guard<std::mutex> hold(choice_lock);
    questions.push_back(question);
    if (questions.size() > MAX_QUESTIONS) questions.pop_front();
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        fprintf(stderr, "%s\n[%s] -> %d\n", question.c_str(), all.c_str(), answer);
        return answer;
    }
    const std::string last = all.substr(all.rfind('|') == std::string::npos ? 0 : all.rfind('|') + 1);
    fprintf(stderr, "%s\n[%s] -> %s\n", question.c_str(), all.c_str(), last.c_str());
    // Buttons count from 1 except the last, which answers 0.
    return 0;
}

void NqHostChoiceAnswer(int answer)
{
    std::lock_guard<std::mutex> hold(choice_lock);
    answers.push_back(answer);
}

int NqHostChoiceCount(void)
{
    std::lock_guard<std::mutex> hold(choice_lock);
    return (int)questions.size();
}

const char *NqHostChoiceQuestion(int index)
{
    std::lock_guard<std::mutex> hold(choice_lock);
    return index >= 0 && index < (int)questions.size() ? questions[(size_t)index].c_str() : NULL;
}

void NqHostChoicesClear(void)
{
    std::lock_guard<std::mutex> hold(choice_lock);
    questions.clear();
    answers.clear();
}

int NqProcessEventsA(NqAPP *, NqOBJ *, NqTAG *) { return 0; }

// A notice is shown headless by keeping its texts, which tests read back.
static std::vector<std::pair<std::string, std::string>> notices;

void NqInformationDialog(const char *button, const char *message)
{
    notices.emplace_back(button ? button : "", message ? message : "");
}

void NqErrorDialog(const char *button, const char *format, const char *arg)
{
    std::string text = format ? format : "";
    const size_t at = arg ? text.find("%s") : std::string::npos;
    if (at != std::string::npos) text.replace(at, 2, arg);
    NqInformationDialog(button, text.c_str());
}

int NqHostNoticeCount(void) { return (int)notices.size(); }

const char *NqHostNoticeButton(int index)
{
    return index >= 0 && index < (int)notices.size() ? notices[index].first.c_str() : NULL;
}

const char *NqHostNoticeMessage(int index)
{
    return index >= 0 && index < (int)notices.size() ? notices[index].second.c_str() : NULL;
}

void NqHostNoticesClear(void) { notices.clear(); }

} // extern "C"

// A document to show is kept, never opened: nothing is started headless.
static std::vector<std::string> shown_html;

int NqAppShowHtml(NqAPP *, const char *address)
{
    if (!address || !*address) return 0;
    std::lock_guard<std::mutex> hold(choice_lock);
    shown_html.emplace_back(address);
    return 1;
}

int NqHostShownHtmlCount(void)
{
    std::lock_guard<std::mutex> hold(choice_lock);
    return (int)shown_html.size();
}

const char *NqHostShownHtml(int index)
{
    std::lock_guard<std::mutex> hold(choice_lock);
    return index >= 0 && index < (int)shown_html.size() ? shown_html[(size_t)index].c_str() : NULL;
}

void NqHostShownHtmlClear(void)
{
    std::lock_guard<std::mutex> hold(choice_lock);
    shown_html.clear();
}
