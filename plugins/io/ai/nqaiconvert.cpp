// The Illustrator reader: the file's lines, the prolog skipped, the body's words interpreted as
// a small stack language (path construction and painting, grey, CMYK and custom colours,
// groups), the objects made under one level "AI Import" and the error dialog.
#include <stdio.h>
#include <string.h>

#include "nqaipriv.h"
#include "core/nqmatrix.h"
#include "nqcode/nqimpexp.h"
#include "nqcode/nqprogress.h"
#include "nqcode/nqrequest.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace nqai {

// Points to the record owned by g_Config and is never freed through this pointer. The converter
// copes with NULL: it then takes import type 0, ignores groups and does not centre.
CAIConfiguration *CAIConvert::c_Config = nullptr;

// ShowError indexes this table with the result code, so the order of the texts must match the
// values of the codes.
const char *const CAIConvertAI::AllErrors[] = {
    "No Errors!",
    "Unable to register the class!",
    "Unable to create the class!",
    "Unable to create file!",
    "Reading from the file failed!",
    "The load window is missing!",
    "Out of memory!",
    "The path doesn't contain any points!",
    "The groups are nested too deeply!",
};
const char *const CAIConvertAI::ErrorHeader = "nqaiimport Error";

// ---- the lines ----

CAILines &CAILines::operator>>(char *buffer)
{
    if (m_Error) return *this;
    NqOBJ *file = GetFile();
    int n = 0;
    bool any = false;
    while (n < C_MaxRead - 1) {
        const int c = file ? NqWordToInt(NqSendMsgA3(file, NqFM_GETC, NULL, NULL, NULL)) : EOF;
        if (c == EOF) break;
        // Set before the test for a line end, so an empty line counts as read. With "\r\n" the
        // '\r' ends the line and the '\n' yields an extra empty one, which the callers pass over.
        any = true;
        if (c == 0 || c == '\n' || c == '\r') break;
        buffer[n++] = (char)c;
    }
    buffer[n] = '\0';
    // The error is raised when not one character was left. A last line without a newline is
    // therefore still delivered, and the next call fails. Once set, later calls leave the buffer
    // untouched.
    if (!any) m_Error = true;
    return *this;
}

// ---- the operands ----

bool CWordStack::Pop(std::string *word)
{
    if (m_Words.empty()) return false;
    *word = std::move(m_Words.back());
    m_Words.pop_back();
    return true;
}

// A missing operand counts as 0.0, so an operator with too few operands does not stop the import.
double CWordStack::PopFloat()
{
    std::string word;
    return Pop(&word) ? CAIObject::ToFloat(std::move(word)) : 0.0;
}

// ---- the converter base ----

int CAIConvert::BeginRead(NqTAG *tags)
{
    m_Progress = (NqOBJ *)NqTagVal(tags, NqIEA_ProgressIndicator, NULL);
    return 1;
}

// Runs the import inside a lock and one undo bracket, so clearing the layer and adding the objects
// undo as a single step. The result is turned round: Import's 0 for success becomes 1 here.
int CAIConvert::ReadObjects(NqOBJ *file, NqOBJ *layer, int replace)
{
    if (layer) {
        NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        if (replace) NqSendMsgA3(layer, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    }
    const int code = Import(file, layer);
    if (layer) {
        // Reached after a failed import too, so the bracket and the lock are closed in reverse
        // order on either outcome.
        NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    return code == 0 ? 1 : 0;
}

int CAIConvert::EndRead()
{
    if (m_Progress) {
        NqSendMsgA3(m_Progress, NqPROGREM_PROGRESSTO, NULL, NULL, NULL);
        NqSendMsgA3(m_Progress, NqPROGREM_END, NULL, NULL, (void *)"AI-file read");
    }
    return 1;
}

// ---- the Illustrator converter ----

namespace {

bool one_of(const char *word, size_t length, const char *set)
{
    // The length is tested first because the word is not terminated inside its line. The word[0]
    // test is needed because strchr also finds the terminating zero of the set.
    return length == 1 && word[0] && strchr(set, word[0]) != NULL;
}
const char kPathWords[] = "mlLcCvVyYnNfFsSbB";
const char kGroupWords[] = "uU";
const char kColorWords[] = "gGkKxX";

// The whole line must match; a marker with a trailing blank is not recognised.
bool line_is(const char *line, const char *text) { return strcmp(line, text) == 0; }

// Into the layer's current level; without one into the scene root, where the scene is saved
// from, not beside it.
bool insert(NqOBJ *layer, NqOBJ *obj)
{
    NqOBJ *current = NULL, *root = NULL;
    NqGetAttrs(layer, NqPLAYA_CurrentLevel, &current, NqPLAYA_Root, &root, NqTAG_END);
    if (!current && root) return NqSendMsgA3(layer, NqPLAYM_INSERTTO, root, NULL, obj) != NULL;
    return NqSendMsgA3(layer, NqPLAYM_RAWINSERT, NULL, NULL, obj) != NULL;
}

} // namespace

// Members are initialised in the order of their declaration, so m_Root has to be declared before
// m_Current, which copies it.
CAIConvertAI::CAIConvertAI() : m_Root(new CLevel()), m_Color(new CAIColor()), m_Current(m_Root) {}

CAIConvertAI::~CAIConvertAI()
{
    // A path still under construction is not yet in the tree below m_Root, so it needs its own
    // delete. m_Current and m_Levels merely point into the tree.
    delete m_Path;
    delete m_Color;
    delete m_Root;
}

// Runs three stages, each only when the one before returned 0, and shows the first error. Nothing
// is added to the layer until the whole body has been read.
int CAIConvertAI::Import(NqOBJ *file, NqOBJ *layer)
{
    CAILines lines(file);
    if (m_Progress) {
        NqSetAttrs(m_Progress, NqPROGREA_InfoString, "Importing AI-file", NqTAG_END);
        NqSendMsgA3(m_Progress, NqPROGREM_BEGIN, NULL, NULL, NqIntToWord(100));
    }
    int code = ReadStart(lines);
    if (code == 0) code = ReadObjects(lines);
    if (code == 0) code = CreateObjects(layer);
    if (code != 0) ShowError(code);
    return code;
}

// Skips the prolog so that its definitions are not taken for drawing words. If the file ends
// before a marker is found, the import fails.
int CAIConvertAI::ReadStart(CAILines &file)
{
    char line[CAILines::C_MaxRead];
    for (;;) {
        file >> line;
        if (file.IsError()) return READ_FAILED;
        if (line_is(line, "%%EndSetup") || line_is(line, "%%EOF")) return OK;
    }
}

int CAIConvertAI::ReadObjects(CAILines &file)
{
    char line[CAILines::C_MaxRead];
    for (;;) {
        file >> line;
        // The body needs an end marker. If the lines run out first, the result is READ_FAILED and
        // CreateObjects is not called.
        if (file.IsError()) return READ_FAILED;
        if (line_is(line, "%%EOF") || line_is(line, "%%Trailer") || line_is(line, "%%PageTrailer")) break;
        if (line[0] == '%') continue;
        // Splits at single blanks: "10 20 m" gives words of length 2, 2 and 1. Two blanks in a row
        // give a word of length 0, which CheckWord ignores.
        for (const char *at = line; *at;) {
            const char *end = strchr(at, ' ');
            const size_t length = end ? (size_t)(end - at) : strlen(at);
            if (const int code = CheckWord(at, length)) return code;
            at += length;
            if (*at == ' ') at++;
        }
    }
    const int type = c_Config ? c_Config->ImportType : 0;
    // With type 3 a new m does not end the path, so one path may still hold its points here and is
    // kept. For the other types a path left unfinished is dropped.
    if (m_Path && type == 3) {
        ClosePath();
    } else {
        delete m_Path;
        m_Path = nullptr;
    }
    return OK;
}

// Gives the path the current colour and hands it to the current level. m_Path is cleared because
// the level holds the object from here on.
void CAIConvertAI::ClosePath()
{
    if (!m_Path) return;
    m_Path->CopyColor(*m_Color);
    m_Current->AddObject(m_Path);
    m_Path = nullptr;
}

// Handles one word: path, group and colour operators act at once and take their operands from
// m_Stack, and other words are pushed as operands. In "10 20 m" the two numbers wait on the stack
// until m runs.
int CAIConvertAI::CheckWord(const char *word, size_t length)
{
    if (length == 0) return OK;
    const int type = c_Config ? c_Config->ImportType : 0;
    const std::string w(word, length);
    if (one_of(word, length, kPathWords)) {
        // An m starts a new path, so one that is still open is closed first.
        if (w == "m" && m_Path && type != 3) ClosePath();
        if (!m_Path) {
            if (type == 0)
                m_Path = new CPath();
            else if (type == 1 || type == 2)
                m_Path = new CPathPoly();
            else
                m_Path = new CPathParticle();
        }
        // HandleWord reports when the word completed the path.
        if (m_Path->HandleWord(w.c_str(), m_Stack)) ClosePath();
        return OK;
    }
    if (one_of(word, length, kGroupWords)) {
        // When groups are ignored, m_Current stays at the root and the paths land there directly.
        if (!c_Config || !c_Config->ImportGroups || type == 3) return OK;
        // An open path belongs to the level it was begun in, so it is closed before m_Current
        // moves.
        ClosePath();
        if (w == "U") {
            m_Current->CopyColor(*m_Color);
            // A U without a matching u stays at the root.
            if (m_Levels.empty()) {
                m_Current = m_Root;
            } else {
                m_Current = m_Levels.back();
                m_Levels.pop_back();
            }
            return OK;
        }
        // The limit is tested before the new level is made. With NqAI_MAXNESTING groups open, the
        // next u ends the import with an error.
        if (m_Levels.size() >= NqAI_MAXNESTING) return NESTED_TOO_DEEP;
        CLevel *level = new CLevel();
        m_Current->AddObject(level);
        m_Levels.push_back(m_Current);
        m_Current = level;
        return OK;
    }
    if (one_of(word, length, kColorWords)) {
        m_Color->HandleWord(w.c_str(), m_Stack);
        return OK;
    }
    m_Stack.Push(word, length);
    return OK;
}

int CAIConvertAI::CreateObjects(NqOBJ *layer)
{
    // Creates the host objects for the tree. A host of NULL means there is nothing to insert, and
    // that is not an error.
    m_Root->Create();
    if (m_Root->host) {
        NqSetAttrs(m_Root->host, NqRA_Name, "AI Import", NqTAG_END);
        if (!layer || !insert(layer, m_Root->host)) {
            // A host that did not get into a layer is deleted here, and the pointer is cleared so
            // that it is not used again.
            NqObjectDelete(m_Root->host);
            m_Root->host = nullptr;
            return OK;
        }
    }
    if (c_Config && c_Config->CenterModel) CenterModel();
    return OK;
}

void CAIConvertAI::CenterModel()
{
    if (!m_Root->host || !CAIObject::c_MinMaxInitialized) return;
    const NqVECTOR &a = CAIObject::c_Min, &b = CAIObject::c_Max;
    NqMATRIX m;
    // Moves the middle of the bounds to the origin: with a minimum of 2 and a maximum of 10 on an
    // axis, the middle is 2 + 8 * 0.5 = 6 and the shift is -6.
    NqMxTranslate(m, -(a.r + (b.r - a.r) * 0.5), -(a.s + (b.s - a.s) * 0.5), -(a.t + (b.t - a.t) * 0.5));
    NqSendMsgA3(m_Root->host, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, m);
}

void CAIConvertAI::ShowError(int code)
{
    const int count = (int)(sizeof AllErrors / sizeof AllErrors[0]);
    char text[256];
    // A code outside the table falls back to entry 0 instead of reading past the array.
    snprintf(text, sizeof text, "%s\n\n%s", ErrorHeader, AllErrors[code >= 0 && code < count ? code : 0]);
    DisplayErrorDialog(text);
}

void CAIConvertAI::DisplayErrorDialog(const char *text)
{
    NqAPP *app = g_App;
    NqOBJ *window = app ? app->window : NULL;
    if (!text) return;
    if (!window) {
        // Without a main window (a host without GUI) the report goes to the error channel.
        NqErrPos("nqaiimport", __LINE__);
        Nq_Error("%s", text);
        return;
    }
    NqINT left = 0, top = 0, width = 0, height = 0;
    NqGetAttrs(window, NqWGA_Left, &left, NqWGA_Top, &top, NqWGA_Width, &width, NqWGA_Height, &height, NqTAG_END);
    NqOBJ *box =
        (NqOBJ *)NqObjectCreate(NqCLID_REQUEST, NqWGA_Parent, window, NqREQUESTA_Type, NqIntToWord(2), NqREQUESTA_Text,
                                text, NqREQUESTA_Title, ErrorHeader, NqREQUESTA_Ok, NqIntToWord(1), NqWGA_Left,
                                NqIntToWord(left), NqWGA_Top, NqIntToWord(top), NqTAG_END);
    if (box) NqSendMsgA3(box, NqWGM_REALIZE, NULL, NULL, NULL);
}

} // namespace nqai
