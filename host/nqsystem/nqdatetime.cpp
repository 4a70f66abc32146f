// Date and time texts of the log and of messages.
#include <cstdio>
#include <ctime>

#include "nqsystem/nqsystem.h"

extern "C" {

int NqGetDateTime(long when, char *date, char *time_text)
{
    time_t moment = when ? static_cast<time_t>(when) : time(nullptr);
    struct tm local;
    if (!localtime_r(&moment, &local)) {
        if (date) date[0] = '\0';
        if (time_text) time_text[0] = '\0';
        return 0;
    }
    if (date) strftime(date, NqDATETIME_SIZE, "%Y-%m-%d", &local);
    if (time_text) strftime(time_text, NqDATETIME_SIZE, "%H:%M:%S", &local);
    return 1;
}

} // extern "C"
