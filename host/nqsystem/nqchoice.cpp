// The headless user interface: questions are printed and answered with their first button,
// and there are no events to dispatch.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "nqsystem/nqsystem.h"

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
    std::string first = all.substr(0, all.find('|'));
    fprintf(stderr, "%s\n[%s] -> %s\n", question.c_str(), all.c_str(), first.c_str());
    // Buttons count from 1 except the last, which answers 0: the first answers 1 when there
    // are several, 0 when it is the only one.
    return all.find('|') == std::string::npos ? 0 : 1;
}

int NqProcessEventsA(NqAPP *, NqOBJ *, NqTAG *) { return 0; }

} // extern "C"
