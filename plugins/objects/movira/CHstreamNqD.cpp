// The library's binary streams on host files.
#include "plugins/objects/movira/CHstreamNqD.h"

#include <stdint.h>

#include "oops/nqfile.h"

namespace chrono {

namespace {

// The cast through intptr_t gives the integer the width of a pointer, the form in which tag values
// and message arguments travel.
void *word(long long v) { return (void *)(intptr_t)v; }

// Serves both directions: the const is cast away because NqFM_READ fills the same buffer tag that
// NqFM_WRITE reads from. A null answer means failure.
bool transfer(NqOBJ *file, int method, const char *data, int n)
{
    NqTAG tags[] = {{NqFIA_Buffer, (void *)data}, {NqFIA_Size, word(n)}, {NqTAG_END, NULL}};
    return NqSendMsgA3(file, method, NULL, NULL, tags) != NULL;
}

} // namespace

ChStreamNqD::ChStreamNqD(NqOBJ *f) : file(f)
{
    // With a null file refused here, the other methods send to `file` without checking it.
    if (!file) throw ChException("No file for a NqD stream");
}

void ChStreamNqD::Read(char *data, int n)
{
    // Comes before the checks, so a null buffer is accepted when nothing is to be read.
    if (n == 0) return;
    if (n < 0 || !data || !transfer(file, NqFM_READ, data, n)) throw ChException("Cannot read to NqD file");
}

void ChStreamNqD::Write(const char *data, int n)
{
    if (n == 0) return;
    if (n < 0 || !data || !transfer(file, NqFM_WRITE, data, n)) throw ChException("Cannot write to NqD file");
}

// The file class tells the end by its error code where it records one; a file at its last
// byte is at the end as well.
bool ChStreamNqD::End_of_stream()
{
    if ((intptr_t)NqSendMsgA3(file, NqFM_FERROR, NULL, NULL, NULL) == NqFERR_EOF) return true;
    // A file that cannot be measured gives -1, not 0, and so does not count as ended.
    return BytesLeft() == 0;
}

// Measures by moving: notes the position, seeks to the end, reads the position there and seeks
// back. At 10 in a file of 25 bytes the answer is 15; -1 means unknown.
long long ChStreamNqD::BytesLeft()
{
    long long at = (long long)(intptr_t)NqSendMsgA3(file, NqFM_TELL, NULL, NULL, NULL);
    if (at < 0) return -1;
    NqTAG to_end[] = {{NqFIA_Seek, word(2)}, {NqFIA_Offset, word(0)}, {NqTAG_END, NULL}};
    if ((intptr_t)NqSendMsgA3(file, NqFM_SEEK, NULL, NULL, to_end) != 0) return -1;
    long long end = (long long)(intptr_t)NqSendMsgA3(file, NqFM_TELL, NULL, NULL, NULL);
    NqTAG back[] = {{NqFIA_Seek, word(0)}, {NqFIA_Offset, word(at)}, {NqTAG_END, NULL}};
    // Throws instead of answering -1, because the position is now lost and the next read or write
    // would happen in the wrong place.
    if ((intptr_t)NqSendMsgA3(file, NqFM_SEEK, NULL, NULL, back) != 0)
        throw ChException("Cannot return to the position in NqD file");
    return end >= at ? end - at : -1;
}

void ChStreamOutNqDBinaryFile::WriteNqDformat(long v)
{
    // Keeps the low 32 bits even where long has 64, so 4294967297 is stored as 1. The value
    // travels in the argument itself, while reading passes an address.
    if (!NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, word((int32_t)(uint32_t)v)))
        throw ChException("Cannot write long value to NqD file");
}

void ChStreamOutNqDBinaryFile::WriteNqDformat(char c)
{
    if (!transfer(file, NqFM_WRITE, &c, 1)) throw ChException("Cannot write char to NqD file");
}

void ChStreamOutNqDBinaryFile::WriteNqDformat(int v)
{
    // Stored as the four bytes in memory, not through NqFM_WRITELONG; the int reader must mirror
    // this.
    if (!transfer(file, NqFM_WRITE, (const char *)&v, 4)) throw ChException("Cannot write integer to NqD file");
}

void ChStreamOutNqDBinaryFile::WriteNqDformat(unsigned long v)
{
    // 4294967295 passes as the signed value -1; the matching reader turns it back.
    if (!NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, word((int32_t)(uint32_t)v)))
        throw ChException("Cannot write long value to NqD file");
}

void ChStreamOutNqDBinaryFile::WriteNqDformat(double v)
{
    if (!NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &v))
        throw ChException("Cannot write float-double value to NqD file");
}

void ChStreamOutNqDBinaryFile::WriteNqDformat(unsigned int v)
{
    if (!transfer(file, NqFM_WRITE, (const char *)&v, 4)) throw ChException("Cannot write unsigned int to NqD file");
}

void ChStreamOutNqDBinaryFile::WriteNqDformat(const char *s)
{
    std::string text = s ? s : "";
    // Leaves room for the ending zero: the longest text accepted has 2147483646 characters, and
    // its count of 2147483647 still fits an int.
    if (text.size() >= (size_t)INT32_MAX) throw ChException("Cannot write string to NqD file");
    // The count includes the zero: "abc" stores 4 and then four bytes, a null or empty text stores
    // 1 and a single zero.
    ChStreamOutBinary::operator<<((int)text.size() + 1);
    if (!transfer(file, NqFM_WRITE, text.c_str(), (int)text.size() + 1))
        throw ChException("Cannot write string to NqD file");
}

void ChStreamInNqDBinaryFile::ReadNqDformat(long &v)
{
    NqLONG value = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &value)) throw ChException("Cannot read long from NqD file");
    v = value;
}

void ChStreamInNqDBinaryFile::ReadNqDformat(char &c)
{
    if (!transfer(file, NqFM_READ, &c, 1)) throw ChException("Cannot read char from NqD file");
}

void ChStreamInNqDBinaryFile::ReadNqDformat(int &v)
{
    if (!transfer(file, NqFM_READ, (const char *)&v, 4)) throw ChException("Cannot read integer from NqD file");
}

void ChStreamInNqDBinaryFile::ReadNqDformat(unsigned long &v)
{
    NqLONG value = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &value)) throw ChException("Cannot read long from NqD file");
    // Going through uint32_t stops sign extension: a stored -1 comes back as 4294967295, also
    // where long has 64 bits.
    v = (unsigned long)(uint32_t)value;
}

void ChStreamInNqDBinaryFile::ReadNqDformat(double &v)
{
    if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &v))
        throw ChException("Cannot read float-double value from NqD file");
}

void ChStreamInNqDBinaryFile::ReadNqDformat(unsigned int &v)
{
    if (!transfer(file, NqFM_READ, (const char *)&v, 4)) throw ChException("Cannot read unsigned from to NqD file");
}

void ChStreamInNqDBinaryFile::ReadNqDformat(char *s, int capacity)
{
    int n = 0;
    ChStreamInBinary::operator>>(n);
    if (n < 0) throw ChException("Negative string length in NqD file");
    if (!s || n > capacity) throw ChException("String in NqD file does not fit its buffer");
    long long left = BytesLeft();
    // Checked before reading, so a damaged count fails early; when the bytes left are unknown (-1)
    // the check is skipped.
    if (left >= 0 && n > left) throw ChException("String goes beyond the end of NqD file");
    // The string writer above stores at least 1, so a count of 0 has no bytes to read and gives an
    // empty text.
    if (n == 0) {
        if (capacity > 0) s[0] = 0;
        return;
    }
    if (!transfer(file, NqFM_READ, s, n)) throw ChException("Cannot read string from NqD file");
    s[n - 1] = 0; // stored with its zero; a damaged one still ends inside the buffer
}

} // namespace chrono
