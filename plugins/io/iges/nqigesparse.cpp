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
int after_parameter(const char *text, int pos, char pdelim, char rdelim)
{
    for (int i = pos; text[i]; i++) {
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

void pad(CMyString &out, int count)
{
    static const char blanks[] = "                                                                ";
    for (; count > 0; count -= (int)sizeof blanks - 1)
        out.Append(blanks, (size_t)(count < (int)sizeof blanks - 1 ? count : (int)sizeof blanks - 1));
}

} // namespace

// The parsers scan from the position they are given and stop at the text's end: a position
// is one a parser answered (or 0), and the text is read no further than its terminating zero.
int CConvertIGES::ParseInteger(int &out, const char *text, int pos, char pdelim, char rdelim)
{
    if (pos < 0 || !text || !text[pos] || text[pos] == rdelim) return -1;
    if (text[pos] == pdelim) {
        out = 1;
        return pos + 1;
    }
    out = (int)strtol(text + pos, nullptr, 10);
    return after_parameter(text, pos, pdelim, rdelim);
}

int CConvertIGES::ParseReal(double &out, char *text, int pos, char pdelim, char rdelim)
{
    if (pos < 0 || !text || !text[pos] || text[pos] == rdelim) return -1;
    if (text[pos] == pdelim) {
        out = 1.0;
        return pos + 1;
    }
    int end = pos;
    for (; text[end] && text[end] != pdelim && text[end] != rdelim; end++) {
        if (text[end] == 'D') text[end] = 'E';
        if (text[end] == 'd') text[end] = 'e';
    }
    const int next = !text[end] ? -1 : (text[end] == pdelim ? end + 1 : end);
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
    if (pos < 0 || !text) return -1;
    while (text[pos] == ' ') pos++;
    if (!text[pos] || text[pos] == rdelim) return -1;
    if (text[pos] == pdelim) {
        out = "";
        return pos + 1;
    }
    const int start = pos;
    int d = pos;
    const bool negative = text[d] == '-';
    if (text[d] == '-' || text[d] == '+') d++;
    long long count = 0;
    int digits = 0;
    for (; isdigit((unsigned char)text[d]); d++, digits++)
        if (count <= 0x7fffffff) count = count * 10 + (text[d] - '0');
    if (digits && (negative || count == 0)) {
        error = IGES_HOLLERITH;
        return start;
    }
    // The count must be followed by "H" and that many characters of the text.
    if (!digits || text[d] != 'H' || count > 0x7fffffff || strnlen(text + d + 1, (size_t)count) < (size_t)count) {
        error = IGES_HOLLERITH;
        return -1;
    }
    const int from = d + 1, after = from + (int)count;
    out.Assign(text + from, (size_t)count);
    if (!text[after]) return -1;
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
    int piece = 0; // columns of the current piece
    for (int i = 0; i < n;) {
        const int j = token_end(text, i, n, delimiter, RecordDelimiter), size = j - i;
        if (piece + size <= width) {
            out.Append(text + i, (size_t)size);
            piece += size;
        } else if (size <= width) {
            // The parameter starts the next piece.
            pad(out, width - piece);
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
    if (piece > 0) pad(out, width - piece);
    return out;
}

} // namespace nqiges
