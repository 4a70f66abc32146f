// The growing text: its capacity the multiple of the chunk size just above its length.
#include <stdlib.h>
#include <string.h>

#include "nqigessupport.h"

namespace nqiges {

// Keeps the capacity strictly above the length, so the terminating zero has room: length 1023
// gives 1024 bytes, length 1024 gives 2048.
bool CMyString::Reserve(size_t length)
{
    if (m_Buffer && length < m_Capacity) return true;
    const size_t capacity = (length / CHUNKSIZE + 1) * CHUNKSIZE;
    // The result goes to a separate pointer because a failed realloc leaves the old block
    // allocated, and the text must survive it.
    char *grown = (char *)realloc(m_Buffer, capacity);
    if (!grown) return false;
    m_Buffer = grown;
    m_Capacity = capacity;
    return true;
}

CMyString &CMyString::Assign(const char *text) { return Assign(text ? text : "", text ? strlen(text) : 0); }

CMyString &CMyString::Assign(const char *text, size_t length)
{
    if (m_Buffer && text >= m_Buffer && text < m_Buffer + m_Capacity) {
        // A part of this text itself.
        memmove(m_Buffer, text, length);
        m_Length = length;
        m_Buffer[length] = '\0';
        return *this;
    }
    // Without memory the previous text stays as it was.
    if (!Reserve(length)) return *this;
    memcpy(m_Buffer, text, length);
    m_Length = length;
    m_Buffer[length] = '\0';
    return *this;
}

CMyString &CMyString::Append(const char *text) { return text ? Append(text, strlen(text)) : *this; }

CMyString &CMyString::Append(const char *text, size_t length)
{
    // Reserve may move the buffer and leave `text` dangling, so the part is copied out first; the
    // second call then takes the plain path below.
    if (m_Buffer && text >= m_Buffer && text < m_Buffer + m_Capacity) {
        CMyString copy;
        copy.Assign(text, length);
        return Append(copy.GetText(), length);
    }
    if (!Reserve(m_Length + length)) return *this;
    memcpy(m_Buffer + m_Length, text, length);
    m_Length += length;
    m_Buffer[m_Length] = '\0';
    return *this;
}

int CMyString::Compare(const char *text) const { return strcmp(GetText(), text ? text : ""); }

void CMyString::Empty()
{
    // Clearing the pointer and both sizes lets the object be filled again and makes a repeated
    // call harmless.
    free(m_Buffer);
    m_Buffer = nullptr;
    m_Length = m_Capacity = 0;
}

} // namespace nqiges
