// The line file: text and sequence numbers out, lines in, with one sticky error flag.
#include <stdio.h>
#include <string.h>

#include "nqigessupport.h"
#include "oops/nqfile.h"
#include "oops/nqtags.h"

namespace nqiges {

// Text and numbers leave through one puts message, the number operator formatting its value and
// handing it to the text operator. Reading fills a caller's buffer, which must hold C_MaxRead
// characters, and strips the line end. A failed message sets m_Error, and later writes and reads
// then leave the file alone, so a chain can be checked once at its end.
CFile &CFile::operator<<(const char *text)
{
    if (m_Error || !m_File || !text) {
        if (!m_File) m_Error = true;
        return *this;
    }
    if (!NqSendMsgA3(m_File, NqFM_PUTS, NULL, NULL, (void *)text)) m_Error = true;
    return *this;
}

CFile &CFile::operator<<(unsigned number)
{
    char text[16];
    // Zero-padded to seven digits: 42 goes out as 0000042.
    snprintf(text, sizeof text, "%07d", (int)number);
    return *this << text;
}

CFile &CFile::operator>>(char *buffer)
{
    buffer[0] = '\0';
    if (m_Error || !m_File) {
        m_Error = true;
        return *this;
    }
    NqTAG tags[] = {{NqFIA_Buffer, buffer}, {NqFIA_Size, NqIntToWord(C_MaxRead)}, {NqTAG_END, NULL}};
    if (!NqSendMsgA3(m_File, NqFM_GETS, NULL, NULL, tags)) {
        buffer[0] = '\0';
        m_Error = true;
        return *this;
    }
    buffer[C_MaxRead - 1] = '\0';
    char *end = strchr(buffer, '\n');
    if (!end) end = strchr(buffer, '\r');
    if (end) *end = '\0';
    // A CR before the LF ends the line too.
    if ((end = strchr(buffer, '\r')) != NULL) *end = '\0';
    return *this;
}

long CFile::GetFileSize()
{
    if (!m_File) return 0;
    if (m_Sized) return m_Size;
    // Set before the query, so a failed query is not repeated.
    m_Sized = true;
    char *name = NULL;
    NqGetAttrs(m_File, NqFIA_FileName, &name, NqTAG_END);
    NqFILESTATUS status;
    memset(&status, 0, sizeof status);
    if (name && NqSendClassMsgA3(NqCLID_FILE, NqFCM_GETSTATUS, name, NULL, &status)) m_Size = (long)status.size;
    return m_Size;
}

bool CFile::Equal(const NqVECTOR &a, const NqVECTOR &b) { return a.r == b.r && a.s == b.s && a.t == b.t; }

} // namespace nqiges
