// The directory entry: its fields, its two D lines written and read.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "nqigesconvert.h"
#include "nqigessupport.h"

namespace nqiges {

// Holds one IGES directory entry and converts it to and from its pair of D lines. Print lays the
// fields out in columns of 8, and Parse reads the same layout from the first 72 columns of both
// lines joined into 144. Column positions in the two must therefore change together.
int CDirEntry::C_LevelCounter = 1;

CDirEntry::CDirEntry()
{
    memset(m_Label, ' ', 8);
    m_Label[8] = '\0';
    const CConfiguration *config = CConvert::c_Config;
    // Each entry constructed while SeparateLevels is set uses up a level number, even one that is
    // never printed.
    if (config && config->SeparateLevels) m_Level = C_LevelCounter++;
}

void CDirEntry::SetStatus(int value, int part)
{
    // The status packs four two-digit parts into one decimal number: 10203 splits into 0, 1, 2 and
    // 3. Part 3 set to 3 on a status of 0 gives 300. Parts are not range-checked, so a value above
    // 99 spills into its neighbour.
    const int blank = m_Status / 1000000, sub = m_Status / 10000 % 100, use = m_Status / 100 % 100,
              hierarchy = m_Status % 100;
    switch (part) {
    case 1: m_Status = value * 1000000 + sub * 10000 + use * 100 + hierarchy; break;
    case 2: m_Status = blank * 1000000 + value * 10000 + use * 100 + hierarchy; break;
    case 3: m_Status = blank * 1000000 + sub * 10000 + value * 100 + hierarchy; break;
    case 4: m_Status = blank * 1000000 + sub * 10000 + use * 100 + value; break;
    default: m_Status = value; break;
    }
}

int CDirEntry::GetStatus(int part) const
{
    switch (part) {
    case 1: return m_Status / 1000000;
    case 2: return m_Status / 10000 % 100;
    case 3: return m_Status / 100 % 100;
    case 4: return m_Status % 100;
    default: return m_Status;
    }
}

void CDirEntry::SetEntityLabel(const char *label) { snprintf(m_Label, sizeof m_Label, "%s", label ? label : ""); }

int CDirEntry::Print(CFile &file, int s) const
{
    char line[160];
    const int first[9] = {m_Entity, m_PData,  m_Structure,    m_LineFont, m_Level,
                          m_View,   m_Matrix, m_LabelDisplay, m_Status};
    char *at = line;
    for (int v : first) at = CConvertIGES::PutNumber(at, 8, v, ' ');
    *at++ = 'D';
    CConvertIGES::PutTerminator(CConvertIGES::PutNumber(at, 7, s, '0'));
    file << line;
    const int second[5] = {m_Entity, m_LineWeight, m_Color, m_PCount, m_Form};
    at = line;
    for (int v : second) at = CConvertIGES::PutNumber(at, 8, v, ' ');
    memset(at, ' ', 16);
    at += 16;
    // The label right-aligned in 8 columns.
    const size_t label = strnlen(m_Label, 8);
    memset(at, ' ', 8 - label);
    memcpy(at + 8 - label, m_Label, label);
    at += 8;
    at = CConvertIGES::PutNumber(at, 8, m_Subscript, ' ');
    *at++ = 'D';
    CConvertIGES::PutTerminator(CConvertIGES::PutNumber(at, 7, s + 1, '0'));
    file << line;
    // Answers the sequence number of the second line; the next entry starts one after it.
    return s + 1;
}

namespace {

// The number in the 8 columns at `at` (base 10).
int field_at(const char *text, int at)
{
    char part[9];
    memcpy(part, text + at, 8);
    part[8] = '\0';
    // A blank field reads as 0, because strtol finds no digits.
    const long v = strtol(part, nullptr, 10);
    return (int)v;
}

} // namespace

void CDirEntry::Parse(const char *text, int s)
{
    char row[145];
    // The text as 144 columns, blanks past its end.
    const size_t length = strnlen(text, 144);
    memset(row, ' ', 144);
    memcpy(row, text, length);
    row[144] = '\0';
    int *const line1[] = {&m_Entity, &m_PData,  &m_Structure,    &m_LineFont, &m_Level,
                          &m_View,   &m_Matrix, &m_LabelDisplay, &m_Status};
    for (int i = 0; i < 9; i++) *line1[i] = field_at(row, i * 8);
    // The second line begins at column 72 with the entity number again, so reading resumes at 80.
    // The label sits at 72 + 56 = 128, after five fields and 16 blanks.
    m_LineWeight = field_at(row, 80);
    m_Color = field_at(row, 88);
    m_PCount = field_at(row, 96);
    m_Form = field_at(row, 104);
    memcpy(m_Label, row + 128, 8);
    m_Label[8] = '\0';
    m_Subscript = field_at(row, 136);
    m_Sequence = s;
}

} // namespace nqiges
