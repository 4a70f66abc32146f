// Small services of the object system: unique numbers, finding a task by name,
// walking separated lists in a text, and byte-order reversal.
//
// There is no NqSetJmp/NqLongJmp pair: a jump context saved inside a called function
// cannot be jumped back to once that function has returned, so such functions cannot work.
#include <string.h>
#include <time.h>

#include <atomic>

#include "oops/nqoops.h"

// 0 until first used, then seeded with the time in seconds shifted left by 14 bits.
static std::atomic<NqUINT> unique_counter{0};

NqUINT NqUniqueId(void)
{
    NqUINT current = unique_counter.load();
    if (current == 0) {
        NqUINT seed = (NqUINT)((uint64_t)time(NULL) << 14);
        unique_counter.compare_exchange_strong(current, seed);
    }
    return unique_counter.fetch_add(1) + 1;
}

NqUINT NqCopyUniqueId(NqUINT id) { return (((id >> 10) + 1) << 10) | id; }

// Host task class and its find method.
enum { NqCLID_TASK_ = 1, NqTCM_FIND_TASK_ = 1001 };

void *NqFindTask(char *name)
{
    if (!NqClassFind(NqCLID_TASK_)) return NULL;
    return NqSendClassMsgA3(NqCLID_TASK_, NqTCM_FIND_TASK_, NULL, NULL, name);
}

int NqGetNextPath(char *p, char **paths)
{
    if (!*paths) return 0;
    char *s = *paths;
    while (*s == ' ') s++;
    char *sep = strchr(s, ';');
    size_t len = sep ? (size_t)(sep - s) : strlen(s);
    memmove(p, s, len);
    p[len] = '\0';
    *paths = sep ? sep + 1 : NULL;
    return (p[0] == '\0' && !*paths) ? 0 : 1;
}

int NqStrNext(char *p, char **paths, char delimiter)
{
    if (!*paths) return 0;
    char *s = *paths;
    char *sep = strchr(s, delimiter);
    size_t len = sep ? (size_t)(sep - s) : strlen(s);
    memmove(p, s, len);
    p[len] = '\0';
    *paths = sep ? sep + 1 : NULL;
    return 1;
}

void NqSwap(char *buf, int size)
{
    if (size > 8) size = 8;
    for (int i = 0, j = size - 1; i < j; i++, j--) {
        char t = buf[i];
        buf[i] = buf[j];
        buf[j] = t;
    }
}
