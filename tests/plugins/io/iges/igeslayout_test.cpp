// The IGES file layout on files the section writers made: 80-column records with the chosen
// line ends, the Global parameters as the format lists them, texts that survive the folding,
// and the readers' checks with the codes and line numbers they report.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "igestest_support.h"
#include "nqcode/nqcodestandin.h"
#include "nqwin/nqwindow.h"

namespace igeslayout {

using igestest::IgesTest;
using nqiges::CConvertIGES;
using nqiges::CMyString;

const char *const line_ends[] = {"\r\n", "\n", "\r"};

std::string without_blanks(const std::string &s)
{
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

// The Global parameters up to number `last`, walked with the parsers: the Hollerith texts by
// their number.
struct Walked {
    std::vector<std::string> texts = std::vector<std::string>(26);
    int error = 0;
};
Walked walk_global(const std::string &global)
{
    Walked w;
    std::string text = global;
    char *t = &text[0];
    int pos = 8;                                   // past "1H,,1H;,"
    const char kinds[] = "HHHHIIIIIHRIHIRHRRHHII"; // parameters 3 to 24
    for (int i = 0; kinds[i] && pos >= 0; i++) {
        int n = 0;
        double r = 0;
        CMyString s;
        switch (kinds[i]) {
        case 'H':
            pos = CConvertIGES::ParseHString(s, t, pos, ',', ';', w.error);
            w.texts[(size_t)i + 3] = s.GetText();
            break;
        case 'I': pos = CConvertIGES::ParseInteger(n, t, pos, ',', ';'); break;
        default: pos = CConvertIGES::ParseReal(r, t, pos, ',', ';'); break;
        }
    }
    return w;
}

// Every line has 80 columns, the chosen terminator, its section letter and its sequence number;
// the Terminate line counts the sections.
TEST_F(IgesTest, EveryLineIsARecordOfEightyColumns)
{
    for (int t = 0; t < 3; t++) {
        SCOPED_TRACE(t);
        CConvertIGES::SetTerminator(t);
        CConvertIGES c;
        ASSERT_TRUE(write_sections(path("layout.igs"), c));
        const std::string bytes = igestest::slurp(path("layout.igs"));
        const std::vector<std::string> lines = igestest::split_lines(bytes, line_ends[t]);
        ASSERT_EQ(bytes.size(), lines.size() * (80 + strlen(line_ends[t])));
        ASSERT_GE(lines.size(), 14u);
        const int g = (int)lines.size() - 13;
        for (size_t i = 0; i < lines.size(); i++) {
            SCOPED_TRACE(i);
            const std::string &l = lines[i];
            ASSERT_EQ(l.size(), 80u);
            EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos);
            const char section = i < 12 ? 'S' : (i < 12 + (size_t)g ? 'G' : 'T');
            const int sequence = i < 12 ? (int)i + 1 : (i < 12 + (size_t)g ? (int)i - 11 : 1);
            EXPECT_EQ(l[72], section);
            char expected[8];
            snprintf(expected, sizeof expected, "%07d", sequence);
            EXPECT_EQ(l.substr(73), expected);
        }
        EXPECT_EQ(lines[0].substr(0, 72), std::string(70, '*') + "  ");
        EXPECT_EQ(lines[2].substr(0, 70), "* This IGES file was created from Nordquil3D scene with nqiges       *");
        EXPECT_EQ(lines[5].substr(0, 70), "* The name of the file is: scene.igs" + std::string(32, ' ') + " *");
        char terminate[81];
        snprintf(terminate, sizeof terminate, "S%07dG%07dD%07dP%07d%40sT0000001", 12, g, 0, 0, "");
        EXPECT_EQ(lines.back(), terminate);
    }
    CConvertIGES::SetTerminator(0);
}

// With the defaults the Global record is the table's: the two delimiters, the sender, the file
// name, the system id and version, the number sizes, the receiver, scale and unit, line weights,
// the date, resolution, maximum coordinate, author and organisation, version 11, drafting
// standard 0 and three empty parameters.
TEST_F(IgesTest, TheGlobalRecordHoldsTheDefaults)
{
    CConvertIGES c;
    ASSERT_TRUE(write_sections(path("global.igs"), c));
    ASSERT_EQ(read_sections(path("global.igs"), c), 0);
    const std::string read = without_blanks(c.GetGlobalText().GetText());
    const size_t date_at = read.find("15H", read.find("1.000000,"));
    ASSERT_NE(date_at, std::string::npos);
    const std::string date = read.substr(date_at + 3, 15);
    for (size_t i = 0; i < date.size(); i++)
        EXPECT_TRUE(i == 8 ? date[i] == '.' : isdigit((unsigned char)date[i])) << date;
    const std::string expected = "1H,,1H;,15HNordquil3D-IGES,9Hscene.igs,6HNordV4,3H1.5,32,38,6,99,15,"
                                 "15HNordquil3D-IGES,1,6,1HM,1,1.000000,15H" +
                                 date + ",0.000100,10.000000,13H<unspecified>,13H<unspecified>,11,0,,,;";
    EXPECT_EQ(read, expected);
    EXPECT_DOUBLE_EQ(c.GetFileScale(), 1.0);

    // Without an option store the options' parameters are empty and the resolution is the
    // built-in one.
    nqiges::CConfiguration *store = nqiges::CConvert::c_Config;
    nqiges::CConvert::c_Config = nullptr;
    CConvertIGES bare;
    const bool written = write_sections(path("bare.igs"), bare);
    nqiges::CConvert::c_Config = store;
    ASSERT_TRUE(written);
    ASSERT_EQ(read_sections(path("bare.igs"), bare), 0);
    const std::string none = without_blanks(bare.GetGlobalText().GetText());
    const std::string bare_expected = "1H,,1H;,,9Hscene.igs,6HNordV4,3H1.5,32,38,6,99,15,,,,,1,1.000000,15H" +
                                      none.substr(none.find("15H") + 3, 15) + ",0.000100,10.000000,,,11,0,,,;";
    EXPECT_EQ(none, bare_expected);
}

// Each unit of the list gives its IGES flag and name, and reads back as its metres per unit.
TEST_F(IgesTest, EachUnitGivesItsFlagAndName)
{
    struct Case {
        int unit, flag;
        const char *name;
        double metres;
    };
    const Case cases[] = {{0, 1, "IN", 0.0254}, {1, 2, "MM", 0.001},    {2, 4, "FT", 0.3048},   {3, 5, "MI", 1609.344},
                          {4, 6, "M", 1},       {5, 7, "KM", 1000.0},   {6, 8, "MIL", 2.54e-5}, {7, 9, "UM", 1e-6},
                          {8, 10, "CM", 0.01},  {9, 11, "UIN", 2.54e-8}};
    ASSERT_NE(nqiges::g_Config, nullptr);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        nqiges::g_Config->Unit = k.unit;
        CConvertIGES c;
        ASSERT_TRUE(write_sections(path("unit.igs"), c));
        ASSERT_EQ(read_sections(path("unit.igs"), c), 0);
        const std::string read = without_blanks(c.GetGlobalText().GetText());
        const std::string part = "15HNordquil3D-IGES,1," + std::to_string(k.flag) + "," +
                                 std::to_string(strlen(k.name)) + "H" + k.name + ",";
        EXPECT_NE(read.find(part), std::string::npos) << read;
        EXPECT_DOUBLE_EQ(c.GetFileScale(), k.metres);
    }
}

// Texts holding the delimiters, or longer than a line, read back as they were written: the
// record is cut between parameters, and a text longer than a line runs on unpadded.
TEST_F(IgesTest, AnAuthorWithACommaReadsBackUnchanged)
{
    const std::string authors[] = {
        "Smith, John",
        "Doe; Jane, Dept. of Surfaces, Building 7, Room 12",
        std::string("A, ") + std::string(90, 'x') + ", and a text longer than one line, with commas",
    };
    ASSERT_NE(nqiges::g_Config, nullptr);
    for (const std::string &author : authors) {
        SCOPED_TRACE(author);
        nqiges::g_Config->SetAuthor(author.c_str());
        CConvertIGES c;
        ASSERT_TRUE(write_sections(path("author.igs"), c));
        ASSERT_EQ(read_sections(path("author.igs"), c), 0);
        const Walked w = walk_global(c.GetGlobalText().GetText());
        EXPECT_EQ(w.error, 0);
        EXPECT_EQ(w.texts[21], author) << c.GetGlobalText().GetText();
        EXPECT_EQ(w.texts[22], "<unspecified>");
    }
    // A line end in a text would break its line: it is written as "?".
    nqiges::g_Config->SetAuthor("two\nlines\r");
    CConvertIGES c;
    ASSERT_TRUE(write_sections(path("author.igs"), c, "odd\nname.igs"));
    ASSERT_EQ(read_sections(path("author.igs"), c), 0);
    const Walked w = walk_global(c.GetGlobalText().GetText());
    EXPECT_EQ(w.texts[21], "two?lines?");
    EXPECT_EQ(w.texts[4], "odd?name.igs");
}

// Folding: pieces of exactly the width, parameters kept whole, one P line for 64 characters
// and two for 65.
TEST_F(IgesTest, FoldingCutsBetweenParameters)
{
    struct Case {
        std::string text;
        int width;
        std::string folded;
    };
    const Case cases[] = {
        {std::string(63, '1') + ";", 64, std::string(63, '1') + ";"},
        {std::string(64, '1') + ";", 64, std::string(64, '1') + ";" + std::string(63, ' ')},
        {"12,345,6789;", 8, "12,345, 6789;   "},
        {"1,5Ha,b,c,2;", 8, "1,      5Ha,b,c,2;      "},
        {"11Habcdefghijk;", 8, "11Habcdefghijk;" + std::string(1, ' ')},
        {"", 8, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        const CMyString f = CConvertIGES::FixString(k.text.c_str(), k.width, ',');
        EXPECT_EQ(std::string(f.GetText()), k.folded);
        EXPECT_EQ(f.GetSize() % (size_t)k.width, 0u);
    }
}

// The parsers: empty parameters, blanks, exponents written with D, Hollerith texts at the end of
// the record and their corrupt counts.
TEST_F(IgesTest, TheParsersReadEveryForm)
{
    struct IntCase {
        const char *text;
        int pos, value, next;
    };
    const IntCase ints[] = {
        {"5,,3;", 0, 5, 2}, {"5,,3;", 2, 1, 3},   {"5,,3;", 3, 3, 4}, {"5,,3;", 4, -7, -1},
        {" ,", 0, 0, 2},    {"  42 ,", 0, 42, 6}, {"17", 0, 17, -1},  {"5,,3;", -1, -7, -1},
    };
    for (const IntCase &k : ints) {
        SCOPED_TRACE(std::string(k.text) + " at " + std::to_string(k.pos));
        int v = -7;
        EXPECT_EQ(CConvertIGES::ParseInteger(v, k.text, k.pos, ',', ';'), k.next);
        EXPECT_EQ(v, k.value);
    }
    struct RealCase {
        const char *text;
        int pos;
        double value;
        int next;
    };
    const RealCase reals[] = {
        {"1.5D2,2.5d-1;", 0, 150.0, 6}, {"1.5D2,2.5d-1;", 6, 0.25, 12},
        {"1.5E2;", 0, 150.0, 5},        {",;", 0, 1.0, 1},
        {"2.0;", -1, -7.0, -1},         {";", 0, -7.0, -1},
    };
    for (const RealCase &k : reals) {
        SCOPED_TRACE(std::string(k.text) + " at " + std::to_string(k.pos));
        std::string text = k.text;
        double v = -7.0;
        EXPECT_EQ(CConvertIGES::ParseReal(v, &text[0], k.pos, ',', ';'), k.next);
        EXPECT_DOUBLE_EQ(v, k.value);
    }
    struct HCase {
        const char *text;
        int pos;
        const char *value;
        int next, error;
    };
    const HCase strings[] = {
        {"3Habc;", 0, "abc", 5, 0},       {"3Habc;", 5, "kept", -1, 0},          {" 2Hx,,1;", 0, "x,", 6, 0},
        {",3Habc;", 0, "", 1, 0},         {"0Habc,", 0, "kept", 0, 10},          {"-3Habc,", 0, "kept", 0, 10},
        {"9999Habc,", 0, "kept", -1, 10}, {"3abc,", 0, "kept", -1, 10},          {"3Habcx,", 0, "abc", 6, 10},
        {"3Habc;", -1, "kept", -1, 0},    {"99999999999Ha;", 0, "kept", -1, 10},
    };
    for (const HCase &k : strings) {
        SCOPED_TRACE(std::string(k.text) + " at " + std::to_string(k.pos));
        CMyString s("kept");
        int error = 0;
        EXPECT_EQ(CConvertIGES::ParseHString(s, k.text, k.pos, ',', ';', error), k.next);
        EXPECT_STREQ(s.GetText(), k.value);
        EXPECT_EQ(error, k.error);
    }
    EXPECT_STREQ(CConvertIGES::Str2H("Smith, John"), "11HSmith, John,");
}

// A file of written sections with one line changed.
std::vector<std::string> written_lines(IgesTest *t, CConvertIGES &c, const std::string &file)
{
    EXPECT_TRUE(t->write_sections(file, c));
    return igestest::split_lines(igestest::slurp(file), "\r\n");
}
std::string joined(const std::vector<std::string> &lines, const char *end = "\r\n")
{
    std::string out;
    for (const std::string &l : lines) out += l + end;
    return out;
}

// The readers' checks: the code of each fault and the line it was found on.
TEST_F(IgesTest, TheReadersReportEachFault)
{
    struct Case {
        const char *what;
        int line; // 1-based line changed
        std::string (*change)(const std::string &line, int g);
        int code, reported_line;
    };
    const Case cases[] = {
        {"79 columns", 14, [](const std::string &l, int) { return l.substr(0, 73) + l.substr(74); }, 8, 14},
        {"81 columns", 3, [](const std::string &l, int) { return l + "1"; }, 8, 3},
        {"wrong sequence", 3, [](const std::string &l, int) { return l.substr(0, 73) + "0000009"; }, 7, 3},
        {"wrong D count", -1, [](const std::string &l, int) { return l.substr(0, 17) + "0000002" + l.substr(24); }, 11,
         -1},
        {"wrong S count", -1, [](const std::string &l, int) { return "S0000011" + l.substr(8); }, 11, -1},
        {"global of 3 characters", 13,
         [](const std::string &l, int) { return ",,;" + std::string(69, ' ') + l.substr(72); }, 9, 13},
        {"global without delimiters", 13,
         [](const std::string &l, int) { return "xx,;" + std::string(68, ' ') + l.substr(72); }, 9, 13},
        {"corrupt Hollerith", 13,
         [](const std::string &l, int) { return "1H,,1H;,99HNordquil;" + std::string(52, ' ') + l.substr(72); }, 10,
         13},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        CConvertIGES c;
        std::vector<std::string> lines = written_lines(this, c, path("fault.igs"));
        ASSERT_GE(lines.size(), 14u);
        const int g = (int)lines.size() - 13;
        const size_t at = k.line < 0 ? lines.size() - 1 : (size_t)k.line - 1;
        if (k.line == 13) {
            // The Global section becomes this one line.
            lines.erase(lines.begin() + 13, lines.begin() + 12 + g);
            lines.back().replace(9, 7, "0000001");
        }
        lines[at] = k.change(lines[at], g);
        igestest::spill(path("fault.igs"), joined(lines));
        CConvertIGES r;
        EXPECT_EQ(read_sections(path("fault.igs"), r), k.code);
        const int reported = k.reported_line < 0 ? (int)lines.size() : k.reported_line;
        char text[256];
        r.ReadErrorText(-1, text, sizeof text);
        EXPECT_EQ(std::string(text), std::string("nqiges Error\n\nError on line: ") + std::to_string(reported) + "\n" +
                                         CConvertIGES::AllErrors[k.code]);
    }
}

// Lines ended by CR LF, LF or CR alone read the same.
TEST_F(IgesTest, EveryLineEndReadsAlike)
{
    std::string global;
    for (int t = 0; t < 3; t++) {
        SCOPED_TRACE(t);
        CConvertIGES::SetTerminator(t);
        CConvertIGES c;
        ASSERT_TRUE(write_sections(path("ends.igs"), c, "same.igs"));
        CConvertIGES r;
        ASSERT_EQ(read_sections(path("ends.igs"), r), 0);
        EXPECT_EQ(r.m_SCount, 12);
        EXPECT_EQ(r.m_GCount, c.m_GCount);
        EXPECT_EQ(r.GetLineCount(), 13 + c.m_GCount);
        const std::string g = without_blanks(r.GetGlobalText().GetText());
        const std::string no_date = g.substr(0, g.find("1.000000,"));
        if (t == 0) global = no_date;
        EXPECT_EQ(no_date, global);
    }
    CConvertIGES::SetTerminator(0);
}

// Directory and parameter lines: an entry read back field by field, parameters joined over
// their lines, and pointers that reach no entry passed over.
TEST_F(IgesTest, TheDirectoryAndParametersAreRead)
{
    nqiges::CDirEntry e;
    e.SetEntity(110);
    e.SetPData(1);
    e.SetMatrix(3);
    e.SetStatus(1, 1);
    e.SetStatus(2, 3);
    e.SetStatus(5, 4);
    e.SetColor(-5);
    e.SetPCount(2);
    e.SetForm(7);
    e.SetEntityLabel("LABEL123X");
    e.SetEntityCount(4);
    EXPECT_EQ(e.GetStatus(0), 1000205);
    EXPECT_STREQ(e.GetEntityLabel(), "LABEL123");
    CConvertIGES c;
    NqOBJ *f = open(path("entities.igs"), "wb");
    ASSERT_NE(f, nullptr);
    {
        nqiges::CFile file(f);
        c.WriteStart(file, "entities.igs");
        c.WriteGlobal(file, "entities.igs", 1.0);
        EXPECT_EQ(e.Print(file, 1), 2);
        const std::string record = "110," + std::string(55, '1') + ",2.0,3.0;";
        const CMyString folded = CConvertIGES::FixString(record.c_str(), 64, ',');
        ASSERT_EQ(folded.GetSize(), 128u);
        for (int i = 0; i < 2; i++) {
            char line[96];
            snprintf(line, sizeof line, "%.64s %07dP%07d", folded.GetText() + i * 64, 1, i + 1);
            file << line << CConvertIGES::ret;
        }
        // A line of an entity the file does not have.
        char stray[96];
        snprintf(stray, sizeof stray, "%-64s %07dP%07d", "1;", 999999, 3);
        file << stray << CConvertIGES::ret;
        c.m_DCount = 2;
        c.m_PCount = 3;
        c.WriteTerminate(file);
        EXPECT_FALSE(file.IsError());
    }
    NqObjectDelete(f);
    const std::string bytes = igestest::slurp(path("entities.igs"));
    const std::vector<std::string> lines = igestest::split_lines(bytes, "\r\n");
    const std::string d2 = lines[12 + c.m_GCount + 1];
    EXPECT_EQ(d2.substr(56, 8), "LABEL123");
    CConvertIGES r;
    ASSERT_EQ(read_sections(path("entities.igs"), r), 0);
    EXPECT_EQ(r.m_DCount, 2);
    EXPECT_EQ(r.m_PCount, 3);
    const nqiges::CDirSlot *slot = (const nqiges::CDirSlot *)r.m_Directory.GetAt(0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->type, 110);
    EXPECT_EQ(slot->pcount, 2);
    EXPECT_EQ(slot->entry.GetMatrix(), 3);
    EXPECT_EQ(slot->entry.GetColor(), -5);
    EXPECT_EQ(slot->entry.GetForm(), 7);
    EXPECT_EQ(slot->entry.GetStatus(0), 1000205);
    EXPECT_STREQ(slot->entry.GetEntityLabel(), "LABEL123");
    EXPECT_EQ(slot->entry.GetEntityCount(), 4);
    EXPECT_EQ(slot->entry.GetSequence(), 1);
    EXPECT_EQ(r.m_Directory.GetAt(1), nullptr);
}

// A file written elsewhere: a real with a D exponent as the model scale, a text cut across
// the Global lines, one entity with its parameters.
TEST_F(IgesTest, AFileOfAnotherWriterIsRead)
{
    struct Keep : CConvertIGES {
        std::string text;
        void TakeParameters(nqiges::CDirSlot &, const CMyString &t) override { text = t.GetText(); }
    } r;
    ASSERT_EQ(read_sections(std::string(nqtest::data_dir()) + "/iges/small.igs", r), 0);
    EXPECT_EQ(r.m_SCount, 4);
    EXPECT_EQ(r.m_DCount, 2);
    EXPECT_EQ(r.m_PCount, 1);
    EXPECT_DOUBLE_EQ(r.GetFileScale(), 2.5);
    const nqiges::CDirSlot *slot = (const nqiges::CDirSlot *)r.m_Directory.GetAt(0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->type, 110);
    EXPECT_STREQ(slot->entry.GetEntityLabel(), "    LINE");
    EXPECT_EQ(r.text.substr(0, 30), "110,0.0,0.0,0.0,1.5D0,2.0,3.0;");
    std::string t = r.text;
    double x = 0;
    int pos = 16;
    pos = CConvertIGES::ParseReal(x, &t[0], pos, ',', ';');
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_EQ(pos, 22);
}

// A write that fails stops the output and stores code 4; a file that ends inside a section is
// code 5; the line file knows its file's size.
TEST_F(IgesTest, FailedWritesAndShortFilesAreReported)
{
    igestest::spill(path("readonly.igs"), "");
    NqOBJ *f = open(path("readonly.igs"), "rb");
    ASSERT_NE(f, nullptr);
    {
        nqiges::CFile file(f);
        CConvertIGES c;
        EXPECT_EQ(c.WriteStart(file, "readonly.igs"), 12);
        EXPECT_TRUE(file.IsError());
        EXPECT_EQ(c.GetError(), nqiges::IGES_WRITE);
    }
    NqObjectDelete(f);
    {
        nqiges::CFile none;
        CConvertIGES c;
        c.WriteTerminate(none);
        EXPECT_EQ(c.GetError(), nqiges::IGES_WRITE);
    }
    CConvertIGES w;
    ASSERT_TRUE(write_sections(path("short.igs"), w));
    const std::string bytes = igestest::slurp(path("short.igs"));
    f = open(path("short.igs"), "rb");
    ASSERT_NE(f, nullptr);
    {
        nqiges::CFile file(f);
        EXPECT_EQ(file.GetFileSize(), (long)bytes.size());
    }
    NqObjectDelete(f);
    igestest::spill(path("short.igs"), bytes.substr(0, bytes.size() - 82));
    CConvertIGES r;
    EXPECT_EQ(read_sections(path("short.igs"), r), nqiges::IGES_READ);
}

// Every entry made while the option is on gets a level of its own.
TEST_F(IgesTest, SeparateLevelsNumberTheEntries)
{
    nqiges::g_Config->SeparateLevels = 1;
    nqiges::CDirEntry a, b;
    nqiges::g_Config->SeparateLevels = 0;
    nqiges::CDirEntry c;
    EXPECT_GT(a.GetLevel(), 0);
    EXPECT_EQ(b.GetLevel(), a.GetLevel() + 1);
    EXPECT_EQ(c.GetLevel(), 0);
}

// The error requester over the application's main window, titled and worded as the code says;
// nothing without a main window.
TEST_F(IgesTest, ErrorsAreShownInARequester)
{
    NqHostRequestsClear();
    CConvertIGES c;
    c.SetError(nqiges::IGES_WRITE);
    c.ShowError();
    EXPECT_EQ(NqHostRequestCount(), 0);
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    NqAppSetMainWindow(app, window);
    c.ShowError();
    c.ShowError(nqiges::IGES_MEMORY);
    c.ShowError(1000);
    ASSERT_EQ(NqHostRequestCount(), 3);
    const char *title = nullptr;
    int type = 0, ok = 0;
    EXPECT_STREQ(NqHostRequestShown(0, &title, &type, &ok), "nqiges Error\n\nWriting to the file failed!");
    EXPECT_STREQ(title, "nqiges Error");
    EXPECT_EQ(type, 2);
    EXPECT_EQ(ok, 1);
    EXPECT_STREQ(NqHostRequestShown(1, nullptr, nullptr, nullptr), "nqiges Error\n\nOut of memory!");
    EXPECT_STREQ(NqHostRequestShown(2, nullptr, nullptr, nullptr), "nqiges Error\n\nUnknown error!");
    NqAppSetMainWindow(app, nullptr);
    NqObjectDelete(window);
    NqHostRequestsClear();
    // The texts are bounded by the room they are given.
    char small[17];
    memset(small, 'z', sizeof small);
    c.ReadErrorText(nqiges::IGES_HOLLERITH, small, 16);
    EXPECT_STREQ(small, "nqiges Error\n\nE");
    EXPECT_EQ(small[16], 'z');
}

// The support classes: texts grow in chunks, the list's cursor, and the pointer array that
// refuses indices outside what it may hold.
TEST_F(IgesTest, TheSupportClassesKeepTheirBounds)
{
    CMyString s;
    EXPECT_EQ(s.GetBufferPointer(), nullptr);
    s = "abc";
    EXPECT_EQ(s.GetCapacity(), 1024u);
    s.Append(std::string(1021, 'x').c_str());
    EXPECT_EQ(s.GetSize(), 1024u);
    EXPECT_EQ(s.GetCapacity(), 2048u);
    s.Append(s);
    EXPECT_EQ(s.GetSize(), 2048u);
    EXPECT_EQ(s.Compare(("abc" + std::string(1021, 'x') + "abc" + std::string(1021, 'x')).c_str()), 0);
    s.Empty();
    EXPECT_EQ(s.GetBufferPointer(), nullptr);

    nqiges::CList list;
    int a = 1, b = 2, c = 3;
    list.Insert(&a);
    list.Insert(&c);
    list.GetFirst();
    list.Insert(&b);
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetFirst(), &a);
    EXPECT_EQ(list.GetNext(), &b);
    EXPECT_EQ(list.GetNext(), &c);
    EXPECT_EQ(list.GetNext(), nullptr);
    list.GetFirst();
    list.GetNext();
    list.Erase();
    EXPECT_EQ(list.GetCurrent(), &c);
    EXPECT_EQ(list.GetPrev(), &a);
    EXPECT_EQ(list.GetSize(), 2);

    nqiges::CDirectAccess d;
    EXPECT_FALSE(d.SetAt(-1, &a));
    EXPECT_FALSE(d.SetAt(0x7fffffff, &a));
    EXPECT_EQ(d.GetCapacity(), 0);
    EXPECT_TRUE(d.SetAt(1500, &a));
    EXPECT_EQ(d.GetCapacity(), 2048);
    EXPECT_EQ(d.GetMax(), 1501);
    EXPECT_EQ(d.GetAt(1500), &a);
    EXPECT_EQ(d.GetAt(1499), nullptr);
    EXPECT_EQ(d.GetAt(-3), nullptr);
    EXPECT_EQ(d.GetAt(1501), nullptr);
    d.SetLimit(1501);
    EXPECT_FALSE(d.SetAt(1501, &b));
    EXPECT_TRUE(d.SetAt(3, &b));
    EXPECT_EQ(d.GetAt(3), &b);
}

} // namespace igeslayout
