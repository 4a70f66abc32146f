// The parameter encoding: integers, reals (also with a D exponent) and Hollerith strings read
// from a parameter text, Hollerith strings made, and records folded into fixed-width pieces.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "nqigesconvert.h"

namespace nqiges {

namespace {

int text_length(const char *text) { return text ? (int)strnlen(text, 0x7fffffff) : 0; }

// Where the parameter at `pos` ends: the position after the delimiter that follows it, the
// record delimiter's own position, or -1 when none follows.
int after_parameter(const char *text, int pos, int length, char pdelim, char rdelim)
{
    for (int i = pos; i < length; i++) {
        if (text[i] == pdelim) return i + 1;
        if (text[i] == rdelim) return i;
    }
    return -1;
}

// The end of the parameter starting at `i` in a record (past its delimiter): a Hollerith
// string's text is taken whole, whatever it holds.
int token_end(const char *text, int i, int n, char pdelim, char rdelim)
{
    int k = i;
    while (k < n && text[k] == ' ') k++;
    int d = k;
    while (d < n && d - k < 9 && isdigit((unsigned char)text[d])) d++;
    if (d > k && d < n && text[d] == 'H') {
        const long count = strtol(std::string(text + k, (size_t)(d - k)).c_str(), nullptr, 10);
        if (count >= 1 && count <= n - (d + 1)) {
            const int after = d + 1 + (int)count;
            return after < n ? after + 1 : n;
        }
    }
    while (k < n && text[k] != pdelim && text[k] != rdelim) k++;
    return k < n ? k + 1 : n;
}

} // namespace

int CConvertIGES::ParseInteger(int &out, const char *text, int pos, char pdelim, char rdelim)
{
    const int length = text_length(text);
    if (pos < 0 || pos >= length) return -1;
    if (text[pos] == rdelim) return -1;
    if (text[pos] == pdelim) {
        out = 1;
        return pos + 1;
    }
    out = (int)strtol(text + pos, nullptr, 10);
    return after_parameter(text, pos, length, pdelim, rdelim);
}

int CConvertIGES::ParseReal(double &out, char *text, int pos, char pdelim, char rdelim)
{
    const int length = text_length(text);
    if (pos < 0 || pos >= length) return -1;
    if (text[pos] == rdelim) return -1;
    if (text[pos] == pdelim) {
        out = 1.0;
        return pos + 1;
    }
    int end = pos;
    while (end < length && text[end] != pdelim && text[end] != rdelim) end++;
    for (int i = pos; i < end; i++) {
        if (text[i] == 'D') text[i] = 'E';
        if (text[i] == 'd') text[i] = 'e';
    }
    const int next = end >= length ? -1 : (text[end] == pdelim ? end + 1 : end);
    char number[64];
    if (end - pos < (int)sizeof number) {
        memcpy(number, text + pos, (size_t)(end - pos));
        number[end - pos] = '\0';
        out = strtod(number, nullptr);
    } else {
        out = strtod(std::string(text + pos, (size_t)(end - pos)).c_str(), nullptr);
    }
    return next;
}

int CConvertIGES::ParseHString(CMyString &out, const char *text, int pos, char pdelim, char rdelim, int &error)
{
    const int length = text_length(text);
    if (pos < 0) return -1;
    while (pos < length && text[pos] == ' ') pos++;
    if (pos >= length || text[pos] == rdelim) return -1;
    if (text[pos] == pdelim) {
        out = "";
        return pos + 1;
    }
    const int start = pos;
    int d = pos;
    if (d < length && (text[d] == '-' || text[d] == '+')) d++;
    while (d < length && isdigit((unsigned char)text[d])) d++;
    const bool digits = d > start && isdigit((unsigned char)text[d - 1]);
    // A count of at most 9 digits: more can only run past any record.
    const long count = digits && d - start <= 10
                           ? strtol(std::string(text + start, (size_t)(d - start)).c_str(), nullptr, 10)
                           : (digits ? 0x7fffffffL : 0);
    if (digits && count <= 0) {
        error = IGES_HOLLERITH;
        return start;
    }
    if (!digits || d >= length || text[d] != 'H' || count > length - (d + 1)) {
        error = IGES_HOLLERITH;
        return -1;
    }
    const int from = d + 1, after = from + (int)count;
    out.Assign(text + from, (size_t)count);
    if (after >= length) return -1;
    if (text[after] == rdelim) return after;
    if (text[after] == pdelim) return after + 1;
    error = IGES_HOLLERITH;
    return after + 1;
}

const char *CConvertIGES::Str2H(const char *text)
{
    static std::string buffer;
    const char *t = text ? text : "";
    buffer = std::to_string(strlen(t)) + "H" + t + ParamDelimiter;
    return buffer.c_str();
}

CMyString CConvertIGES::FixString(const char *text, int width, char delimiter)
{
    CMyString out;
    const int n = text_length(text);
    if (width <= 0 || n == 0) return out;
    const std::string blanks((size_t)width, ' ');
    int piece = 0; // columns of the current piece
    for (int i = 0; i < n;) {
        const int j = token_end(text, i, n, delimiter, RecordDelimiter), size = j - i;
        if (piece + size <= width) {
            out.Append(text + i, (size_t)size);
            piece += size;
        } else if (size <= width) {
            // The parameter starts the next piece.
            out.Append(blanks.c_str(), (size_t)(width - piece));
            out.Append(text + i, (size_t)size);
            piece = size;
        } else {
            // Longer than a piece: it runs on over the lines, cut at exactly the width.
            for (int k = i; k < j;) {
                const int take = width - piece < j - k ? width - piece : j - k;
                out.Append(text + k, (size_t)take);
                piece += take;
                k += take;
                if (piece == width) piece = 0;
            }
        }
        if (piece == width) piece = 0;
        i = j;
    }
    if (piece > 0) out.Append(blanks.c_str(), (size_t)(width - piece));
    return out;
}

} // namespace nqiges
