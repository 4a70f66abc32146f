// The IGES file layout: the Start, Global and Terminate sections written, the five sections
// read with their checks, and the error texts with their requester.
#include "nqigesconvert.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include "nqcode/nqrequest.h"
#include "nqigesentity.h"
#include "oops/nqfile.h"
#include "oops/nqwidget.h"
#include "plugins/io/iges/nqiges.h"

namespace nqiges {

// Writes and reads IGES as lines of 80 columns: data, a section letter in column 73 and a sequence
// number in columns 74 to 80. Reading keeps one line of look-ahead in m_Line: each section reader
// consumes lines while the letter is its own and leaves the first foreign line for the next
// reader, so the readers must run in file order. The section counts gathered on the way are
// compared with the Terminate line, or printed into it when writing. Failures are left in m_Error,
// and m_LineCount tells the error text where reading stopped.
CConfiguration *CConvert::c_Config = nullptr;

// Shared by all converters, as are the two delimiters below; it points at a string literal and is
// not freed.
const char *CConvertIGES::ret = "\r\n";
// ReadGlobal replaces both delimiters with those of the file, once its Global section has parsed.
char CConvertIGES::ParamDelimiter = ',';
char CConvertIGES::RecordDelimiter = ';';
const char *const CConvertIGES::ErrorHeader = "nqiges Error";
// Indexed by the IGES_ error code, so the order of the texts must follow that of the codes.
const char *const CConvertIGES::AllErrors[IGES_ERRORCOUNT] = {
    "No Errors!",
    "Unable to register the class!",
    "Unable to create the class!",
    "Unable to create file!",
    "Writing to the file failed!",
    "Reading from the file failed!",
    "The save window is missing!",
    "Wrong sequence number!",
    "IGES lines must be 80 characters long!",
    "Error in Global Section of IGES File!",
    "Hollerith form string is corrupted!",
    "Checksum error in Terminate Section!",
    "Out of memory!",
    "Unsuccesfull conversion!",
    "Unable to find parameters for all entities!\nThe IGES-file might be corrupted.",
    "The object is already prepared.",
    "The object is already created.",
};

namespace {

const int VERSION_MAJOR = 1, VERSION_MINOR = 5;

// The IGES unit flag and name of each entry of the unit list, and the metres per unit of each
// flag (index = flag).
const int unit_flags[UNIT_COUNT] = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11};
// Entry 3 is empty because flag 3 means that the unit is given by its name alone; entry 0 is no
// flag.
const char *const unit_names[12] = {"", "IN", "MM", "", "FT", "MI", "M", "KM", "MIL", "UM", "CM", "UIN"};
const double metres_per_unit[12] = {1, 0.0254, 0.001, 1, 0.3048, 1609.344, 1, 1000.0, 2.54e-5, 1e-6, 0.01, 2.54e-8};

// Only lengthens: a text already wider than the field is returned uncut.
std::string padded(std::string text, size_t width)
{
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// A line of the Start box: the text framed by stars in columns 1 and 70.
std::string framed(const std::string &text) { return padded(text, 68) + " *"; }

// A text as it may stand in a record: a control character (a line end in a name or an option
// would break the line) becomes "?".
std::string printable(const char *text)
{
    std::string out = text ? text : "";
    for (char &c : out)
        if ((unsigned char)c < ' ' || c == 127) c = '?';
    return out;
}

// A delimiter the reader takes: a printing character that cannot start a number or a string.
bool usable_delimiter(char c)
{
    // Without the cast a byte above 127 could be negative where char is signed.
    const unsigned char u = (unsigned char)c;
    // Digits, signs, the point and the exponent letters can occur within a number, and H marks a
    // Hollerith string such as 4HINCH; as a delimiter, any of them would make the record
    // ambiguous.
    return u > ' ' && u < 127 && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.' && c != 'H' && c != 'D' &&
           c != 'E' && c != 'd' && c != 'e';
}

} // namespace

CConvertIGES::CConvertIGES() { m_Line[0] = '\0'; }

CConvertIGES::~CConvertIGES() { ClearDirectory(); }

// The slots own what they point to through an untyped pointer, so kind must name the real type for
// the right destructor to run.
void CConvertIGES::ClearDirectory()
{
    for (int i = 0; i < m_Directory.GetMax(); i++) {
        CDirSlot *slot = (CDirSlot *)m_Directory.GetAt(i);
        if (!slot) continue;
        switch (slot->kind) {
        case CDirSlot::ENTITY: delete (CEntity *)slot->pointer; break;
        case CDirSlot::COLOUR: delete (CColorRecord *)slot->pointer; break;
        case CDirSlot::MATRIX: delete (CMatrixRecord *)slot->pointer; break;
        default: break;
        }
        delete slot;
    }
    m_Directory.Clear();
    // ReadDirectory lowers the limit to the entries it read; it is raised again here so that the
    // next file has room.
    m_Directory.SetLimit(CDirectAccess::MAXENTRIES);
}

void CConvertIGES::SetTerminator(int terminator)
{
    static const char *const ends[TERMINATOR_COUNT] = {"\r\n", "\n", "\r"};
    ret = terminator >= 0 && terminator < TERMINATOR_COUNT ? ends[terminator] : ends[0];
}

// Writes the number right-aligned and returns the position after its last character, without a
// terminating zero, so that calls can be chained.
char *CConvertIGES::PutNumber(char *at, int width, int value, char fill)
{
    char digits[16];
    int n = 0;
    // Negated as unsigned, because the magnitude of the smallest int does not fit in an int.
    unsigned long v = value < 0 ? 0UL - (unsigned long)(long)value : (unsigned long)value;
    do {
        digits[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    const int used = n + (value < 0);
    // With width 7, 12345678 needs eight characters and is written whole, beyond the field; -5
    // with zero fill becomes -000005, sign first.
    if (used > width || (value < 0 && fill == '0')) {
        // As printf writes it: wider than the field, or a sign before the zeros.
        return at + sprintf(at, fill == '0' ? "%0*d" : "%*d", width, value);
    }
    // 42 in width 7 with zero fill uses two characters, so five zeros go first: 0000042. The
    // digits were collected lowest first and are copied out backwards.
    for (int i = used; i < width; i++) *at++ = fill;
    if (value < 0) *at++ = '-';
    while (n) *at++ = digits[--n];
    return at;
}

void CConvertIGES::PutTerminator(char *at)
{
    for (const char *r = ret; *r;) *at++ = *r++;
    *at = '\0';
}

// Lays out one line: 72 columns of data padded with blanks, the section letter, seven digits of
// sequence number and the line end. Data beyond 72 characters is cut off.
void CConvertIGES::WriteLine(CFile &file, const char *data, char section, int sequence)
{
    char line[96];
    const size_t length = strnlen(data, 72);
    memcpy(line, data, length);
    memset(line + length, ' ', 72 - length);
    line[72] = section;
    PutTerminator(PutNumber(line + 73, 7, sequence, '0'));
    file << line;
}

int CConvertIGES::WriteParameters(CFile &file, const char *folded, size_t size, int de, int sequence)
{
    char line[96];
    for (size_t at = 0; folded && at + 64 <= size; at += 64) {
        memcpy(line, folded + at, 64);
        line[64] = ' ';
        // Columns 66 to 72 name the directory line that owns the parameters; ReadParameters finds
        // the entity again by this number.
        PutNumber(line + 65, 7, de, '0');
        line[72] = 'P';
        PutTerminator(PutNumber(line + 73, 7, sequence++, '0'));
        file << line;
    }
    return sequence;
}

int CConvertIGES::WriteStart(CFile &file, const char *fileName)
{
    const std::string stars(70, '*'), empty = "*" + std::string(68, ' ') + "*";
    std::string name = printable(fileName);
    // The lead-in takes 27 of the 68 columns inside the frame, which leaves 41 for the name. A
    // longer one keeps its last 38 characters after three dots, since the end tells files apart
    // better than the path.
    if (name.size() > 41) name = "..." + name.substr(name.size() - 38);
    char version[16];
    snprintf(version, sizeof version, "%i.%i", VERSION_MAJOR, VERSION_MINOR);
    const time_t now = time(nullptr);
    char when[64] = "";
    struct tm local;
    if (localtime_r(&now, &local)) {
        asctime_r(&local, when);
        // asctime_r ends its text with a line end, which would split the 80-column line.
        if (char *nl = strchr(when, '\n')) *nl = ' ';
    }
    const std::string lines[12] = {
        stars,
        empty,
        framed("* This IGES file was created from Nordquil3D scene with nqiges"),
        framed("* Converter written by the Nordquil 3D team"),
        empty,
        framed("* The name of the file is: " + name),
        empty,
        framed(std::string("* The plugin version was: ") + version),
        empty,
        framed(std::string("* The creation time was: ") + when),
        empty,
        stars,
    };
    for (int i = 0; i < 12; i++) WriteLine(file, lines[i].c_str(), 'S', i + 1);
    // Kept for the Terminate line, as m_GCount is below.
    m_SCount = 12;
    if (file.IsError()) m_Error = IGES_WRITE;
    return 12;
}

// Collects all parameters in one string, then folds it into lines. Parameters are known by
// position alone, so one without a value must still leave its delimiter.
int CConvertIGES::WriteGlobal(CFile &file, const char *fileName, double maxCoordinate)
{
    const char p = ParamDelimiter, r = RecordDelimiter;
    const CConfiguration *c = c_Config;
    std::string text;
    char part[128];
    // Appends one formatted value together with its delimiter.
    auto number = [&](const char *format, auto value) {
        snprintf(part, sizeof part, format, value);
        text += part;
        text += p;
    };
    // With the usual delimiters this gives 1H,,1H;, where each delimiter is declared as a
    // one-character string.
    snprintf(part, sizeof part, "1H%c%c1H%c%c", p, p, r, p);
    text += part;
    text += c ? Str2H(printable(c->Sender).c_str()) : std::string(1, p);
    text += Str2H(printable(fileName).c_str());
    text += Str2H("NordV4");
    snprintf(part, sizeof part, "%i.%i", VERSION_MAJOR, VERSION_MINOR);
    text += Str2H(part);
    for (int bits : {32, 38, 6, 99, 15}) number("%i", bits);
    text += c ? Str2H(printable(c->Receiver).c_str()) : std::string(1, p);
    // An index outside the list falls back to 4, which is flag 6 and the name M.
    const int unit = c && c->Unit >= 0 && c->Unit < UNIT_COUNT ? c->Unit : 4;
    if (c) {
        number("%g", c->ModelScale);
        number("%i", unit_flags[unit]);
        text += Str2H(unit_names[unit_flags[unit]]);
    } else {
        // Holds the places of the model scale, the unit flag and the unit name, so the parameters
        // after them keep their positions.
        text.append(3, p);
    }
    number("%i", 1);
    number("%f", 1.0);
    const time_t now = time(nullptr);
    struct tm t;
    // Gives the fields defined values even if the local time cannot be had.
    memset(&t, 0, sizeof t);
    localtime_r(&now, &t);
    snprintf(part, sizeof part, "%04i%02i%02i.%02i%02i%02i", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
             t.tm_min, t.tm_sec);
    text += Str2H(part);
    number("%f", 0.0001 * (c ? c->Scale : 1.0));
    number("%f", maxCoordinate);
    text += c ? Str2H(printable(c->Author).c_str()) : std::string(1, p);
    text += c ? Str2H(printable(c->Organization).c_str()) : std::string(1, p);
    number("%i", 11);
    number("%i", 0);
    text += p;
    text += p;
    text += r;
    const CMyString folded = FixString(text.c_str(), 72, p);
    const int lines = (int)(folded.GetSize() / 72);
    std::string piece;
    for (int i = 0; i < lines; i++) {
        // WriteLine takes a zero-terminated text, so each 72-character block is copied out of the
        // folded string.
        piece.assign(folded.GetText() + (size_t)i * 72, 72);
        WriteLine(file, piece.c_str(), 'G', i + 1);
    }
    m_GCount = lines;
    if (file.IsError()) m_Error = IGES_WRITE;
    return lines;
}

// Goes last, as it prints the line counts of the other sections. Four groups of a letter and seven
// digits fill 32 columns, and 40 blanks bring the T to column 73.
int CConvertIGES::WriteTerminate(CFile &file)
{
    char line[96];
    snprintf(line, sizeof line, "S%07dG%07dD%07dP%07d%40sT", m_SCount, m_GCount, m_DCount, m_PCount, "");
    file << line << 1u << ret;
    if (file.IsError()) m_Error = IGES_WRITE;
    return 1;
}

// The next line into the line buffer; the empty rest of a CR LF pair is passed over once.
bool CConvertIGES::NextLine(CFile &file)
{
    file >> m_Line;
    // Retried just once; if the buffer is still empty, no section test matches and the reading
    // loops end.
    if (!m_Line[0] && !file.IsError()) file >> m_Line;
    return m_Line[0] != '\0';
}

// The line in the buffer as the next of its section: 80 columns and the sequence number.
bool CConvertIGES::CheckLine(int sequence)
{
    // Counted before the checks, so a rejected line is the one the error text names.
    m_LineCount++;
    if (strlen(m_Line) != 80) {
        m_Error = IGES_LINELENGTH;
        return false;
    }
    // strtol skips leading blanks, so numbers filled with blanks or with zeros both pass.
    if (strtol(m_Line + 73, nullptr, 10) != sequence) {
        m_Error = IGES_SEQUENCE;
        return false;
    }
    return true;
}

namespace {

// Asks for 73 columns rather than 80, so that a line of wrong length still enters its section's
// loop and CheckLine can report it.
bool in_section(const char *line, char section) { return strlen(line) >= 73 && line[72] == section; }

} // namespace

// Fetches the first line of the file; the later readers start with the line already in the buffer.
int CConvertIGES::ReadStart(CFile &file)
{
    m_SCount = 0;
    NextLine(file);
    while (in_section(m_Line, 'S')) {
        if (!CheckLine(m_SCount + 1)) return m_SCount;
        m_SCount++;
        NextLine(file);
    }
    return m_SCount;
}

// Joins the Global lines into one string and takes from it the delimiters and the unit scale. The
// delimiters have to be known first, since the rest is split by them.
int CConvertIGES::ReadGlobal(CFile &file)
{
    m_GCount = 0;
    m_Global.Empty();
    while (in_section(m_Line, 'G')) {
        if (!CheckLine(m_GCount + 1)) return m_GCount;
        m_GCount++;
        m_Global.Append(m_Line, 72);
        NextLine(file);
    }
    // Reset so that no scale of an earlier file survives an error below.
    m_FileScale = 1.0;
    // The parsers change a real's exponent letter in place: they read a copy.
    std::string text = m_Global.GetText();
    // The blanks that fill the last line are no parameter.
    const size_t used = text.find_last_not_of(' ');
    text.resize(used == std::string::npos ? 0 : used + 1);
    const int length = (int)text.size();
    if (length < 4) {
        m_Error = IGES_GLOBAL;
        return m_GCount;
    }
    char p = ',', r = ';';
    int pos;
    // An empty first parameter means the default comma. Otherwise the text begins like 1H,, where
    // the delimiter is character 2 and the next parameter starts at 4.
    if (text[0] == ',') {
        pos = 1;
    } else if (text.compare(0, 2, "1H") == 0) {
        p = text[2];
        pos = 4;
    } else {
        m_Error = IGES_GLOBAL;
        return m_GCount;
    }
    // The record delimiter may be left out in the same way and is then a semicolon. In 1H,,1H;,
    // pos is 4 here, the delimiter is read at 6 and pos becomes 8.
    if (pos < length && text[pos] == p) {
        pos += 1;
    } else if (pos + 2 < length && text.compare((size_t)pos, 2, "1H") == 0) {
        r = text[(size_t)pos + 2];
        pos += 4;
    } else {
        m_Error = IGES_GLOBAL;
        return m_GCount;
    }
    // Equal delimiters would make the end of a parameter look like the end of the record.
    if (!usable_delimiter(p) || !usable_delimiter(r) || p == r) {
        m_Error = IGES_GLOBAL;
        return m_GCount;
    }
    char *t = &text[0];
    int error = IGES_NOERROR, number = 0, flag = 0;
    double modelScale = 0.0;
    CMyString string, unitName;
    // Parameters 3 to 12 are not kept, but they must be parsed to move pos on to the scale, the
    // unit flag and the unit name in 13 to 15.
    for (int i = 3; i <= 6 && !error; i++) pos = ParseHString(string, t, pos, p, r, error);
    for (int i = 7; i <= 11 && !error; i++) pos = ParseInteger(number, t, pos, p, r);
    if (!error) pos = ParseHString(string, t, pos, p, r, error);
    if (!error) pos = ParseReal(modelScale, t, pos, p, r);
    if (!error) pos = ParseInteger(flag, t, pos, p, r);
    if (!error) pos = ParseHString(unitName, t, pos, p, r, error);
    if (error) {
        m_Error = error;
        return m_GCount;
    }
    // Stored only after everything has parsed, so a broken Global section leaves the shared
    // delimiters as they were.
    ParamDelimiter = p;
    RecordDelimiter = r;
    double factor = 1.0;
    // A flag outside 1 to 11 keeps the factor 1, so the file is taken to be in metres.
    if (flag >= 1 && flag <= 11 && flag != 3) {
        factor = metres_per_unit[flag];
    } else if (flag == 3) {
        const char *name = unitName.GetText();
        // Accepted besides the IN of the table.
        if (!strcmp(name, "INCH")) factor = metres_per_unit[1];
        for (int f = 1; f <= 11; f++)
            if (unit_names[f][0] && !strcmp(name, unit_names[f])) factor = metres_per_unit[f];
    }
    // A scale of 0 is ignored, which keeps the 1.0 set above. With scale 1 and flag 2, for
    // millimetres, the result is 0.001.
    if (modelScale != 0.0) m_FileScale = modelScale;
    m_FileScale *= factor;
    return m_GCount;
}

// Each entry takes two lines, joined to 144 characters before parsing. Entities that MakeEntity
// declines leave no slot behind, but their lines still count, which the sequence numbers and the
// Terminate check rely on.
int CConvertIGES::ReadDirectory(CFile &file)
{
    ClearDirectory();
    m_DCount = 0;
    std::string text;
    while (in_section(m_Line, 'D')) {
        // The odd number of the entry's first line, by which the rest of the file refers to the
        // entity.
        const int first = m_DCount + 1;
        if (!CheckLine(first)) return m_DCount;
        text.assign(m_Line, 72);
        m_DCount++;
        NextLine(file);
        if (!in_section(m_Line, 'D')) {
            // An entry needs both its lines.
            m_LineCount++;
            m_Error = file.IsError() ? IGES_READ : IGES_SEQUENCE;
            return m_DCount;
        }
        if (!CheckLine(first + 1)) return m_DCount;
        text.append(m_Line, 72);
        m_DCount++;
        CDirSlot *slot = new CDirSlot;
        slot->entry.Parse(text.c_str(), first);
        slot->type = slot->entry.GetEntity();
        slot->pcount = slot->entry.GetPCount();
        if (!MakeEntity(*slot)) {
            // Not converted: its parameter lines are passed over.
            delete slot;
            NextLine(file);
            continue;
        }
        if (!m_Directory.SetAt(first / 2, slot)) {
            delete slot;
            m_Error = IGES_MEMORY;
            return m_DCount;
        }
        NextLine(file);
        // The directory is given the first 0.3 of the progress, measured by the position in the
        // file; the size test avoids a division by zero.
        Progress(0.3 * (double)NqWordToInt(NqSendMsgA3(file.GetFile(), NqFM_TELL, NULL, NULL, NULL)) /
                 (double)(file.GetFileSize() > 0 ? file.GetFileSize() : 1));
    }
    // Pointers from the file reach the entries read, no further.
    m_Directory.SetLimit(m_Directory.GetMax());
    return m_DCount;
}

// Gathers the parameter lines of one entity, 64 columns from each, and hands the joined text to
// TakeParameters. How many lines belong together comes from the directory entry, not from the
// lines themselves.
int CConvertIGES::ReadParameters(CFile &file)
{
    m_PCount = 0;
    CMyString text;
    while (in_section(m_Line, 'P')) {
        if (!CheckLine(m_PCount + 1)) return m_PCount;
        m_PCount++;
        char owner[9];
        // Columns 65 to 72 hold the pointer to the directory entry; strtol passes over the blank
        // in front.
        memcpy(owner, m_Line + 64, 8);
        owner[8] = '\0';
        const long de = strtol(owner, nullptr, 10);
        // The pointer comes from the file, so it is checked against both ends of the directory: 0,
        // a negative or too large a number finds no slot.
        CDirSlot *slot =
            de >= 1 && de / 2 < m_Directory.GetMax() ? (CDirSlot *)m_Directory.GetAt((int)(de / 2)) : nullptr;
        if (!slot) {
            // A pointer to no entry read: the line belongs to nothing.
            NextLine(file);
            continue;
        }
        text.Assign(m_Line, 64);
        // The first line is already in text, so pcount - 1 more are fetched. If the section ends
        // early, the entity gets what was read so far.
        for (int i = 1; i < slot->pcount; i++) {
            NextLine(file);
            if (!in_section(m_Line, 'P')) break;
            if (!CheckLine(m_PCount + 1)) return m_PCount;
            m_PCount++;
            text.Append(m_Line, 64);
        }
        TakeParameters(*slot, text);
        // After a complete entity the buffer still holds its last line, which must be passed over.
        // If the inner loop stopped on a line of another section, that line has to stay for
        // ReadTerminate.
        if (slot->pcount <= 1 || in_section(m_Line, 'P')) NextLine(file);
    }
    return m_PCount;
}

// Needs no file, since ReadParameters has left the line in the buffer.
int CConvertIGES::ReadTerminate()
{
    // An empty buffer means that the file ended before a Terminate line.
    if (!m_Line[0]) {
        m_LineCount++;
        m_Error = IGES_READ;
        return 0;
    }
    m_LineCount++;
    if (strlen(m_Line) != 80) {
        m_Error = IGES_LINELENGTH;
        return 0;
    }
    if (strtol(m_Line + 73, nullptr, 10) != 1) {
        m_Error = IGES_SEQUENCE;
        return 0;
    }
    const int counts[4] = {m_SCount, m_GCount, m_DCount, m_PCount};
    for (int i = 0; i < 4; i++) {
        char number[8];
        // Each count follows its letter in a group of eight columns, so the digits begin at
        // offsets 1, 9, 17 and 25. The copy stops them running into the next group.
        memcpy(number, m_Line + 1 + i * 8, 7);
        number[7] = '\0';
        if (strtol(number, nullptr, 10) != counts[i]) {
            m_Error = IGES_TERMINATE;
            return 1;
        }
    }
    return 1;
}

// Clears the state of an earlier run, then reads the sections in file order. The first error ends
// the reading, and its line number stays in m_LineCount.
int CConvertIGES::ReadSections(CFile &file)
{
    m_Error = IGES_NOERROR;
    m_LineCount = 0;
    m_Line[0] = '\0';
    ReadStart(file);
    if (!m_Error) ReadGlobal(file);
    if (!m_Error) ReadDirectory(file);
    if (!m_Error) ReadParameters(file);
    if (!m_Error) ReadTerminate();
    return m_Error;
}

void CConvertIGES::ErrorText(int code, char *text, size_t size) const
{
    // -1 asks for the error of the last operation; other codes outside the list get the general
    // text.
    if (code == -1) code = m_Error;
    const char *message = code >= 0 && code < IGES_ERRORCOUNT ? AllErrors[code] : "Unknown error!";
    snprintf(text, size, "%s\n\n%s", ErrorHeader, message);
}

// Adds the line count to the message, so it is meaningful only after a read.
void CConvertIGES::ReadErrorText(int code, char *text, size_t size) const
{
    if (code == -1) code = m_Error;
    const char *message = code >= 0 && code < IGES_ERRORCOUNT ? AllErrors[code] : "Unknown error!";
    snprintf(text, size, "%s\n\nError on line: %d\n%s", ErrorHeader, m_LineCount, message);
}

void CConvertIGES::ShowError(int code) const
{
    char text[256];
    ErrorText(code, text, sizeof text);
    DisplayErrorDialog(text);
}

void CConvertIGES::ShowReadError(int code) const
{
    char text[256];
    ReadErrorText(code, text, sizeof text);
    DisplayErrorDialog(text);
}

void CConvertIGES::DisplayErrorDialog(const char *text)
{
    NqAPP *app = CConfiguration::App();
    // Without an application, its window or the requester class the error is not shown; the code
    // in m_Error remains for the caller.
    if (!app || !app->window || !text || !NqClassFind(NqCLID_REQUEST)) return;
    NqINT left = 0, top = 0;
    NqGetAttrs(app->window, NqWGA_Left, &left, NqWGA_Top, &top, NqTAG_END);
    NqOBJ *request =
        (NqOBJ *)NqObjectCreate(NqCLID_REQUEST, NqWGA_Parent, app->window, NqREQUESTA_Type, NqIntToWord(2),
                                NqREQUESTA_Text, text, NqREQUESTA_Title, ErrorHeader, NqREQUESTA_Ok, NqIntToWord(1),
                                NqWGA_Left, NqIntToWord(left), NqWGA_Top, NqIntToWord(top), NqTAG_END);
    // The requester is gone once its button was pressed.
    if (request) NqSendMsgA3(request, NqWGM_REALIZE, NULL, NULL, NULL);
}

} // namespace nqiges
