// Memory blocks, bounded strings and wildcard matching.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "oops/nqappstr.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"

namespace {

size_t block_size(size_t size) { return size < NqMEM_MINBLOCK ? NqMEM_MINBLOCK : size; }

// ---- the "Cannot allocate" report ----

bool is_format_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; }

// A catalogue may translate the text of the allocation failure, but it is only
// used as a format when it holds exactly one integer conversion (d, i or u,
// with flags, width and precision, no length modifier, no '*'). The copy in
// `format` gets that conversion as "zu", so the size is passed with its own
// type while the text keeps its look ("%du" prints the number, then "u").
bool size_format_from(const char *text, char *format, size_t formatsize)
{
    size_t out = 0;
    int conversions = 0;
    auto put = [&](char c) {
        if (out + 1 >= formatsize) return false;
        format[out++] = c;
        return true;
    };
    for (const char *p = text; *p; p++) {
        if (*p != '%') {
            if (!put(*p)) return false;
            continue;
        }
        if (p[1] == '%') {
            if (!put('%') || !put('%')) return false;
            p++;
            continue;
        }
        if (!put('%')) return false;
        p++;
        while (is_format_flag(*p) || isdigit((unsigned char)*p) || *p == '.') {
            if (!put(*p)) return false;
            p++;
        }
        if (*p != 'd' && *p != 'i' && *p != 'u') return false;
        if (++conversions > 1 || !put('z') || !put('u')) return false;
    }
    format[out] = '\0';
    return conversions == 1;
}

void format_alloc_failure(char *text, size_t textsize, size_t size)
{
    static const char kDefault[] = "Cannot allocate %du bytes";
    char format[256];
    if (!size_format_from(NqAppStr(NqAPPS_ERR_NOTENOUGHMEMORY), format, sizeof format))
        size_format_from(kDefault, format, sizeof format);
    snprintf(text, textsize, format, size);
}

// The report goes to the log and straight to the handler, not through
// Nq_Error: an allocation failure is never suppressed as a disabled plug-in.
void report_alloc_failure(size_t size)
{
    char text[512];
    format_alloc_failure(text, sizeof text, size);
    NqErrPos(__FILE__, __LINE__);
    Nq_WriteLog("%s", text);
    NqAPP *app = NqApplicationContext;
    if (app && app->nqerror) app->nqerror(const_cast<char *>(""), 0, text, app->nqerror_data);
}

// ---- wildcard matching ----

int lower(char c) { return tolower((unsigned char)c); }

bool same_letter_ignoring_case(char a, char b)
{
    return isalpha((unsigned char)a) && isalpha((unsigned char)b) && lower(a) == lower(b);
}

// One pattern element that matches exactly one character of the string.
struct PatternToken {
    enum Kind { ANY, LITERAL, SET, INVALID } kind;
    char literal;
    const char *set_begin; // first member of a set
    const char *set_end;   // its closing ']'
    const char *next;      // pattern after the token
};

PatternToken read_set(const char *p)
{
    PatternToken t{PatternToken::SET, 0, p + 1, nullptr, nullptr};
    const char *close = strchr(p + 1, ']');
    if (!close || close == p + 1) return PatternToken{PatternToken::INVALID, 0, nullptr, nullptr, nullptr};
    t.set_end = close;
    t.next = close + 1;
    return t;
}

PatternToken read_token(const char *p)
{
    switch (*p) {
    case '?': return PatternToken{PatternToken::ANY, 0, nullptr, nullptr, p + 1};
    case '[': return read_set(p);
    case '\\':
        if (p[1] == '\0') return PatternToken{PatternToken::INVALID, 0, nullptr, nullptr, nullptr};
        return PatternToken{PatternToken::LITERAL, p[1], nullptr, nullptr, p + 2};
    default: return PatternToken{PatternToken::LITERAL, *p, nullptr, nullptr, p + 1};
    }
}

// Members are single characters or ranges "x-y" (either order), compared as
// signed bytes and exactly, also when matching without regard to case.
bool set_holds(const PatternToken &t, char c)
{
    const signed char sc = (signed char)c;
    for (const char *m = t.set_begin; m < t.set_end;) {
        if (m[1] == '-' && m + 2 < t.set_end) {
            signed char lo = (signed char)m[0], hi = (signed char)m[2];
            if (lo > hi) {
                signed char swap = lo;
                lo = hi;
                hi = swap;
            }
            if (sc >= lo && sc <= hi) return true;
            m += 3;
        } else {
            if (*m == c) return true;
            m++;
        }
    }
    return false;
}

bool token_matches(const PatternToken &t, char c, bool ignore_case)
{
    switch (t.kind) {
    case PatternToken::ANY: return true;
    case PatternToken::SET: return set_holds(t, c);
    case PatternToken::LITERAL: return t.literal == c || (ignore_case && same_letter_ignoring_case(t.literal, c));
    default: return false;
    }
}

// Every element but '*' matches exactly one character, so remembering only the
// last '*' and letting it take one more character on a mismatch finds a match
// whenever one exists, in time proportional to string times pattern length. An
// invalid element (empty or unclosed set, trailing '\') fails every match.
int match_pattern(const char *s, const char *p, bool ignore_case)
{
    const char *star_pattern = nullptr;
    const char *star_string = nullptr;
    for (;;) {
        if (*p == '*') {
            while (*p == '*') p++;
            if (*p == '\0') return 1;
            star_pattern = p;
            star_string = s;
            continue;
        }
        if (*p == '\0') {
            if (*s == '\0') return 1;
        } else {
            if (*s == '\0') return 0;
            PatternToken t = read_token(p);
            if (t.kind == PatternToken::INVALID) return 0;
            if (token_matches(t, *s, ignore_case)) {
                s++;
                p = t.next;
                continue;
            }
        }
        if (!star_pattern || *star_string == '\0') return 0;
        s = ++star_string;
        p = star_pattern;
    }
}

} // namespace

// ---- memory ----

void *NqAllocSilent(size_t size, int flags)
{
    size = block_size(size);
    return (flags & NqMEMF_CLEAR) ? calloc(1, size) : malloc(size);
}

void *NqAllocMem(size_t size, int flags)
{
    void *memory = NqAllocSilent(size, flags);
    if (!memory) report_alloc_failure(size);
    return memory;
}

void *NqAlloc(size_t size, int flags) { return NqAllocMem(size, flags); }

void NqFreeMem(void *addr, size_t /*size: not needed by the allocator*/) { free(addr); }

void *NqReAllocMem(void *old, size_t oldsize, size_t newsize, int flags)
{
    if (oldsize == newsize) return old;
    if (!old) return NqAllocMem(newsize, flags);
    const size_t oldblock = block_size(oldsize), newblock = block_size(newsize);
    if (oldblock == newblock) return old;
    char *memory = static_cast<char *>(realloc(old, newblock));
    if (memory && (flags & NqMEMF_CLEAR) && newblock > oldblock) memset(memory + oldblock, 0, newblock - oldblock);
    return memory;
}

// ---- strings ----

char *NqStrDup(const char *s)
{
    if (!s) return nullptr;
    size_t size = strlen(s) + 1;
    char *copy = static_cast<char *>(NqAllocMem(size, 0));
    if (copy) memcpy(copy, s, size);
    return copy;
}

char *NqStrAlloc(size_t length)
{
    if (length == 0) return nullptr;
    char *s = static_cast<char *>(NqAllocMem(length + 1, 0));
    if (s) s[0] = '\0';
    return s;
}

void NqStrFree(char *s)
{
    if (s) NqFreeMem(s, strlen(s) + 1);
}

void NqStrCpy(char *dst, const char *src, int max)
{
    if (max <= 0) return;
    strncpy(dst, src, (size_t)max - 1);
    dst[max - 1] = '\0';
}

void NqStrCat(char *dst, const char *src, int max)
{
    if (max <= 0) return;
    size_t len = strnlen(dst, (size_t)max);
    if (len >= (size_t)max - 1) {
        dst[max - 1] = '\0';
        return;
    }
    size_t room = (size_t)max - 1 - len;
    size_t add = strnlen(src, room);
    memcpy(dst + len, src, add);
    dst[len + add] = '\0';
}

int NqStrCaseCmp(const char *a, const char *b)
{
    for (size_t i = 0;; i++) {
        int la = lower(a[i]), lb = lower(b[i]);
        if (la != lb) return la - lb;
        if (a[i] == '\0') return 0;
    }
}

int NqStrNCaseCmp(const char *a, const char *b, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        int la = lower(a[i]), lb = lower(b[i]);
        if (la != lb) return la - lb;
        if (a[i] == '\0') return 0;
    }
    return 0;
}

void NqStrRemoveCharsOfKind(char *s, int c)
{
    if (!s || (char)c == '\0') return;
    char *out = s;
    for (char *in = s; *in; in++)
        if (*in != (char)c) *out++ = *in;
    *out = '\0';
}

int NqStringMatch(const char *string, const char *pattern)
{
    if (!string || !pattern) return 0;
    return match_pattern(string, pattern, false);
}

int NqStringMatchIgnoreCase(const char *string, const char *pattern)
{
    if (!string || !pattern) return 0;
    return match_pattern(string, pattern, true);
}
