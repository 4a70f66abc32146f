// Reading an OBJ text: the tokenizer, the statement readers and the statement loop of
// ObjParser, and the material-library reader.
#include "nqobjparse.h"

#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "nqcode/nqprogress.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"

namespace nqobj {

// ---- numbers ----

bool parseObjFloat(const char *text, size_t n, double *value)
{
    const char *end = text + n;
    // One leading sign is taken, as the C library takes it; a second sign is not.
    if (text < end && *text == '+') {
        // std::from_chars takes a leading "-" but no "+", so the plus is stepped over here; "+-5"
        // would otherwise pass as -5.
        text++;
        if (text < end && *text == '-') return false;
    }
    // Refuses an empty text, a lone "+" and a second plus as in "++5".
    if (text == end || *text == '+') return false;
    double v = 0;
    const std::from_chars_result r = std::from_chars(text, end, v, std::chars_format::general);
    // The number must fill the whole text: "1.5e" stops before the "e" and "1-2" before the "-",
    // so both are refused.
    if (r.ptr != end) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: no number a scene can hold. Below it the value rounds
        // (to a denormal or zero), as the C library rounds it in the "C" locale.
        static const locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", (locale_t)0);
        // strtod_l needs a terminating zero, which the text passed by pointer and length need not
        // have.
        const std::string copy(text, end);
        v = strtod_l(copy.c_str(), nullptr, c_locale);
    } else if (r.ec != std::errc()) {
        return false;
    }
    // Catches 1e999, which strtod_l turns into infinity, and also the words "inf" and "nan" that
    // from_chars accepts; 1e-400 has become 0 and passes. *value is written only on success.
    if (!std::isfinite(v)) return false;
    *value = v;
    return true;
}

// Has three outcomes: false for a text that is no integer, true with *value set, and true with
// *overflow set and *value left as it was.
bool parseObjInteger(const char *text, size_t n, std::int64_t *value, bool *overflow)
{
    const char *end = text + n;
    *overflow = false;
    if (text < end && *text == '+') {
        text++;
        if (text < end && *text == '-') return false;
    }
    if (text == end || *text == '+') return false;
    std::int64_t v = 0;
    const std::from_chars_result r = std::from_chars(text, end, v, 10);
    if (r.ptr != end) return false;
    // from_chars has still moved past all the digits on overflow, so the end check above holds for
    // 9223372036854775808 too, and the caller can try it as a float.
    if (r.ec == std::errc::result_out_of_range) {
        *overflow = true;
        return true;
    }
    if (r.ec != std::errc()) return false;
    *value = v;
    return true;
}

// The characters a number starts with, and those it is made of.
struct CharClasses {
    // Signs belong to both sets, so "1-2" is one run that is refused as a whole and not two
    // numbers. "E" and "e" only continue a run; a word starting with them stays text.
    bool starts[256] = {}, continues[256] = {};
    CharClasses()
    {
        for (const char *c = ".+-1234567890"; *c; c++) starts[(unsigned char)*c] = continues[(unsigned char)*c] = true;
        continues[(unsigned char)'E'] = continues[(unsigned char)'e'] = true;
    }
};
const CharClasses charClasses;

// ---- name lists ----

void ObjectList::init(const std::string &aprefix, const std::string &name, bool keepsFaces)
{
    prefix_ = aprefix;
    keeps = keepsFaces;
    // Clearing destroys the entries cur may point to, so cur is reset before add() makes the first
    // entry. After init there is thus always a current entry, even if the text names no group.
    set.clear();
    cur = nullptr;
    add(name);
}

void ObjectList::add(const std::string &name)
{
    // A name seen before selects its old entry again, so faces under "g a", "g b", "g a" end up in
    // two entries and not three.
    auto it = set.find(name);
    if (it == set.end()) {
        Object entry;
        entry.prefix = prefix_;
        entry.name = name;
        entry.keepsFaces = keeps;
        it = set.emplace(name, std::move(entry)).first;
    }
    cur = &it->second;
}

// ---- the parser ----

ObjParser::ObjParser(NqCLASS *acl, NqOBJ *aobj, FILE *afp)
    : fp(afp), cl(acl), obj(aobj), self((ObjData *)NqCL_IADDR(acl, aobj))
{
    std::string path = self->filename ? self->filename : "";
    fileName = NqFileNameOfPath(path.data());
    // Only the last extension goes: "car.v2.obj" gives "car.v2". The result names the entry each
    // list starts with.
    const size_t dot = fileName.rfind('.');
    if (dot != std::string::npos) fileName.erase(dot);
    objects.init("", fileName, true);
    ogroups.init("object:", fileName);
    ggroups.init("group:", fileName);
    mgroups.init("material:", fileName);
    tgroups.init("texture:", fileName);
    sgroups.init("smooth:", fileName);
}

int ObjParser::readByte()
{
    // Refills the 64 KiB buffer only when it is used up. Every successful call leaves bufpos at 1
    // or more, even right after a refill, which is what lets unreadByte step back by one.
    if (bufpos == buflen) {
        if (!fp) return -1;
        if (buf.empty()) buf.resize(1 << 16);
        buflen = fread(buf.data(), 1, buf.size(), fp);
        bufpos = 0;
        if (buflen == 0) return -1;
    }
    return buf[bufpos++];
}

// Only the byte read last is given back.
void ObjParser::unreadByte() { bufpos--; }

// The byte after the current one (a CR, and a CR LF, read as one LF).
void ObjParser::consumeSlow()
{
    int ch = readByte();
    if (ch < 0) {
        // From here on c is 0 and eof is set; the scanning loops test eof because the character
        // alone does not tell the end.
        eof = true;
        c = 0;
        s[0] = 0;
        return;
    }
    position++;
    if (ch == '\r') {
        // One byte of lookahead tells CR LF from a lone CR. The LF still counts in position, which
        // measures bytes of the file, while any other byte is given back.
        const int next = readByte();
        if (next == '\n')
            position++;
        else if (next >= 0)
            unreadByte();
        ch = '\n';
    }
    if (++lineLength > MAX_LINE) lineTooLong();
    c = ch;
    s[0] = (char)ch;
}

void ObjParser::lineTooLong()
{
    fail("line " + std::to_string(lineNumber) + " is longer than " + std::to_string(MAX_LINE) + " characters");
}

// The run of bytes from the current one on that belong to it (never a line end) into
// textbuffer, the bytes read ahead in the buffer taken at once.
template <class InRun>
void ObjParser::takeRun(InRun inRun)
{
    // The current character goes in by itself, then the bytes that follow it in the buffer as a
    // block. The outer loop goes round again only if the run crosses into the next buffer load.
    textbuffer.clear();
    while (!eof && inRun(c)) {
        textbuffer.push_back((char)c);
        // bufpos already stands one past the current character. A CR ends the block because only
        // consume() turns it into a line end.
        size_t j = bufpos;
        while (j < buflen && buf[j] != '\r' && inRun(buf[j])) j++;
        const size_t n = j - bufpos;
        if (n) {
            textbuffer.append((const char *)buf.data() + bufpos, n);
            bufpos = j;
            // The block did not pass through consume(), so the byte position and the line length
            // have to be brought up to date by hand.
            position += (long long)n;
            lineLength += n;
            if (lineLength > MAX_LINE) lineTooLong();
        }
        consume();
    }
}

// Never returns: the exception leaves the statement reader and is caught in parse(), so callers
// need no code after it.
void ObjParser::fail(const std::string &text) { throw ErrorException{text}; }

void ObjParser::comment()
{
    while (!eof && c != '\n') consume();
    // The line end is swallowed with the comment and gives no NEWLINE_TOKEN; the next token is
    // already the first of the following line.
    if (!eof) consume();
    startOfLine = true;
}

void ObjParser::nextToken()
{
    // Set in advance, so that each return at the end of the text reports it.
    type = EOF_TOKEN;
    for (;;) {
        if (eof) return;
        while (!eof && isWhiteSpace(c)) consume();
        if (eof) return;
        if (c == '\n') {
            type = NEWLINE_TOKEN;
            consume();
            startOfLine = true;
            return;
        }
        if (c == '#' || c == '$') {
            comment();
            continue;
        }
        if (c == '/') {
            type = SEPARATOR_TOKEN;
            consume();
            return;
        }
        // Tested before the file name and text cases, so a run starting with a digit, a sign or
        // "." is read as a number wherever it stands.
        if (charClasses.starts[(unsigned char)c]) {
            number();
            return;
        }
        if (fileNameExpected) {
            type = FILENAME_TOKEN;
            extFileName();
            return;
        }
        text();
        return;
    }
}

void ObjParser::number()
{
    // Most often the run ends inside the buffer: it is read where it lies.
    if (bufpos > 0 && buf[bufpos - 1] == (unsigned char)c) {
        // The test above has shown that the current character lies at bufpos - 1, so the run can
        // be copied from there.
        size_t j = bufpos;
        bool isFloat = c == '.';
        for (; j < buflen && charClasses.continues[buf[j]]; j++)
            isFloat = isFloat || buf[j] == '.' || buf[j] == 'E' || buf[j] == 'e';
        // A run that touches the end of the buffer may go on in the next load. Nothing has been
        // changed up to here, so takeRun below can start afresh.
        if (j < buflen) {
            const size_t n = j - bufpos;
            textbuffer.assign((const char *)buf.data() + bufpos - 1, n + 1);
            bufpos = j;
            position += (long long)n;
            lineLength += n;
            if (lineLength > MAX_LINE) lineTooLong();
            classifyNumber(isFloat);
            consume();
            return;
        }
    }
    takeRun([](int ch) { return charClasses.continues[(unsigned char)ch]; });
    bool isFloat = false;
    for (char ch : textbuffer) isFloat = isFloat || ch == '.' || ch == 'E' || ch == 'e';
    classifyNumber(isFloat);
}

// The token of the number run in textbuffer (a float when it holds ".", "E" or "e").
void ObjParser::classifyNumber(bool isFloat)
{
    const char *text = textbuffer.data();
    const size_t n = textbuffer.size();
    if (!isFloat) {
        // A short run of digits after at most one sign needs no more than this.
        size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
        // Eighteen digits always fit in 64 bits, so the loop needs no overflow check; n > i keeps
        // a lone sign out. "-12" has i = 1, gathers 12 and ends as -12.
        if (n > i && n - i <= 18) {
            std::int64_t v = 0;
            bool digits = true;
            for (size_t k = i; digits && k < n; k++) {
                digits = text[k] >= '0' && text[k] <= '9';
                v = v * 10 + (text[k] - '0');
            }
            if (digits) {
                l = text[0] == '-' ? -v : v;
                type = INTEGER_TOKEN;
                return;
            }
        }
        bool overflow = false;
        // Reached by 19 or more digits and by runs such as "1-2", which become an ERROR_TOKEN
        // here.
        if (!parseObjInteger(text, n, &l, &overflow)) {
            type = ERROR_TOKEN;
            return;
        }
        if (!overflow) {
            type = INTEGER_TOKEN;
            return;
        }
        // Too many digits for an index: as a coordinate it is still a number.
    }
    // Also decides the runs with a point or exponent: "1.5.2" and a lone "." give an ERROR_TOKEN.
    type = parseObjFloat(text, n, &d) ? FLOAT_TOKEN : ERROR_TOKEN;
}

void ObjParser::text()
{
    takeRun([](int ch) { return isWordChar(ch); });
    type = TEXT_TOKEN;
    // Only the first word of a line can be a keyword; in "g v" the "v" remains a name.
    if (!startOfLine) return;
    startOfLine = false;
    // The keywords by their length and letters.
    const size_t n = textbuffer.size();
    const char *w = textbuffer.data();
    if (n == 1) {
        switch (w[0]) {
        case 'v': type = VERTEX_TOKEN; return;
        case 'f': type = FACE_TOKEN; return;
        case 'g': type = GROUP_TOKEN; return;
        case 'o': type = OBJECT_TOKEN; return;
        case 's': type = SMOOTHING_TOKEN; return;
        case 'l': type = LINE_TOKEN; return;
        default: return;
        }
    }
    if (n == 2) {
        if (w[0] == 'v' && w[1] == 'n') type = VERTEX_NORMAL_TOKEN;
        if (w[0] == 'v' && w[1] == 't') type = TEXTURE_VERTEX_TOKEN;
        // "fo" is read exactly as "f".
        if (w[0] == 'f' && w[1] == 'o') type = FACE_TOKEN;
        return;
    }
    if (n == 6) {
        if (textbuffer == "usemtl") type = USEMTL_TOKEN;
        if (textbuffer == "usemap") type = USEMAP_TOKEN;
        if (textbuffer == "mtllib") type = MTLLIB_TOKEN;
    }
}

void ObjParser::extFileName()
{
    namebuffer.clear();
    // Blanks do not end the name, so "my lib.mtl" is one file name.
    while (!eof && c != '\t' && c != '\n' && c != 0) {
        namebuffer.push_back((char)c);
        consume();
    }
}

void ObjParser::name()
{
    if (type == TEXT_TOKEN)
        namebuffer = textbuffer;
    else
        namebuffer.clear();
    // Moves on to the next token, so the caller can see in type whether another word follows.
    nextToken();
}

std::string ObjParser::longName(const char *defaultname)
{
    name();
    std::string result = namebuffer;
    // Further words are joined with ":", so "g a b" names the group "a:b". An empty result, as
    // from a bare "g", is replaced by the default name.
    while (type == TEXT_TOKEN) {
        name();
        result += ":" + namebuffer;
    }
    return result.empty() ? defaultname : result;
}

// Takes the current token as a number, written as an integer or a float, and leaves the token
// after it current.
void ObjParser::coordinate(double &f, double scale)
{
    if (type == FLOAT_TOKEN)
        f = d * scale;
    else if (type == INTEGER_TOKEN)
        f = (double)l * scale;
    else
        fail("Error parsing coordinate, expected: float number");
    // A scale that carries a coordinate beyond the range of a double gives no position.
    if (!std::isfinite(f)) fail("Error parsing coordinate, expected: float number");
    nextToken();
}

static bool isNumber(int type) { return type == ObjParser::INTEGER_TOKEN || type == ObjParser::FLOAT_TOKEN; }

void ObjParser::vertex()
{
    nextToken();
    NqVECTOR v;
    // Only positions are scaled; texture coordinates and normals are read with a factor of 1.
    const double scale = self->importScale;
    coordinate(v.r, scale);
    coordinate(v.s, scale);
    coordinate(v.t, scale);
    // An optional fourth number is read and dropped. What may follow it is skipped by the default
    // case in parse().
    if (isNumber(type)) {
        double w;
        coordinate(w, 1.0);
    }
    vx.push_back(v);
}

void ObjParser::texture_vertex()
{
    nextToken();
    // Components that are left out stay 0: "vt 0.5" gives (0.5, 0, 0).
    NqVECTOR v = {0, 0, 0};
    coordinate(v.r, 1.0);
    if (isNumber(type)) {
        coordinate(v.s, 1.0);
        if (isNumber(type)) coordinate(v.t, 1.0);
    }
    vt.push_back(v);
}

void ObjParser::vertex_normal()
{
    nextToken();
    NqVECTOR v;
    // The normal is stored as written; its length is not changed here.
    coordinate(v.r, 1.0);
    coordinate(v.s, 1.0);
    coordinate(v.t, 1.0);
    vn.push_back(v);
}

// An index as the file gives it, resolved against the `curIndex` elements read so far: -1 for
// one that names no element (0, before the first, past what 32 bits hold); the building stages
// compare every index with its list.
void ObjParser::vertex_id(IndexList &indices, size_t curIndex)
{
    if (type == INTEGER_TOKEN) {
        const std::int64_t k = l;
        // With 8 elements read, 1 gives 0 and -1 gives 7, while 0 and -9 both give -1. A positive
        // index past the list, such as 12, is kept as 11.
        const std::int64_t at = k < 0 ? (std::int64_t)curIndex + k : k - 1;
        indices.push_back(at >= 0 && at <= std::numeric_limits<NqINT>::max() ? (NqINT)at : -1);
        nextToken();
    } else if (type != SEPARATOR_TOKEN) {
        fail("Error parsing vertex number, expected: integer number");
    }
}

void ObjParser::face()
{
    nextToken();
    // At least one vertex index is required, so a face is never stored empty.
    if (type != INTEGER_TOKEN) fail("Error parsing face, expected: integer number");
    if (faces.size() >= std::numeric_limits<std::uint32_t>::max()) fail("more faces than one import can hold");
    Face f{};
    // A face holds no indices itself, only its starts and counts in the three shared lists. "f 1/1
    // 2/2 3/3" as the first face gives starts of 0, counts of 3 for vertices and texture
    // coordinates, and 0 for normals.
    f.vfirst = vidx.size();
    f.tfirst = tidx.size();
    f.nfirst = nidx.size();
    // The face refers to entries owned by the lists, so these must not be initialised again while
    // faces are in use.
    f.object = ogroups.current();
    f.group = ggroups.current();
    f.matgroup = mgroups.current();
    f.texture = tgroups.current();
    f.smoothgroup = sgroups.current();
    // Each round reads one corner. In "1//3" the texture index is missing: vertex_id sees the
    // second "/" and adds nothing, and the 3 goes to the normals.
    while (type == INTEGER_TOKEN) {
        vertex_id(vidx, vx.size());
        if (type == SEPARATOR_TOKEN) {
            nextToken();
            vertex_id(tidx, vt.size());
            if (type == SEPARATOR_TOKEN) {
                nextToken();
                vertex_id(nidx, vn.size());
            }
        }
    }
    // The counts are how far the lists have grown since the start of the face, cut to the largest
    // NqINT so that the conversion cannot wrap.
    f.vcount = (NqINT)std::min<size_t>(vidx.size() - f.vfirst, (size_t)std::numeric_limits<NqINT>::max());
    f.tcount = (NqINT)std::min<size_t>(tidx.size() - f.tfirst, (size_t)std::numeric_limits<NqINT>::max());
    f.ncount = (NqINT)std::min<size_t>(nidx.size() - f.nfirst, (size_t)std::numeric_limits<NqINT>::max());
    faces.push_back(f);
    const size_t at = faces.size() - 1;
    // The face is entered by its position in faces in the current entry of objects and of the five
    // other lists.
    objects.current()->add(at);
    for (ObjectList *list : {&ogroups, &ggroups, &mgroups, &tgroups, &sgroups}) list->current()->add(at);
    imported = true;
}

void ObjParser::line()
{
    nextToken();
    if (type != INTEGER_TOKEN) fail("Error parsing line, expected: integer number");
    Line ln{lidx.size(), 0};
    while (type == INTEGER_TOKEN) {
        vertex_id(lidx, vx.size());
        if (type == SEPARATOR_TOKEN) {
            nextToken();
            // In "l 1/1 2/2" the texture indices are read over and not kept.
            if (type == INTEGER_TOKEN) nextToken();
        }
    }
    ln.count = (NqINT)std::min<size_t>(lidx.size() - ln.first, (size_t)std::numeric_limits<NqINT>::max());
    lines.push_back(ln);
    imported = true;
}

void ObjParser::group()
{
    nextToken();
    const std::string n = longName("group");
    // Only the statement matching the chosen split method switches the object that collects faces.
    // With no split, all faces stay in the entry named after the file; ggroups follows the
    // statement in any case.
    if (self->groupMethod == OBJ_GROUP_GROUP) objects.add(n);
    ggroups.add(n);
}

void ObjParser::object()
{
    nextToken();
    const std::string n = longName("object");
    if (self->groupMethod == OBJ_GROUP_OBJECT) objects.add(n);
    ogroups.add(n);
}

void ObjParser::usemtl()
{
    nextToken();
    const std::string n = longName("material");
    if (self->groupMethod == OBJ_GROUP_USEMTL) objects.add(n);
    mgroups.add(n);
    imported = true;
}

void ObjParser::usemap()
{
    nextToken();
    const std::string n = longName("material");
    if (self->groupMethod == OBJ_GROUP_USEMAP) objects.add(n);
    tgroups.add(n);
    imported = true;
}

void ObjParser::mtllib()
{
    // Must be set before nextToken(), which decides by it whether the word is read as a file name.
    fileNameExpected = true;
    nextToken();
    if (type == FILENAME_TOKEN) {
        // Copied because the flag is still set: a tab followed by another name would make the next
        // call overwrite namebuffer.
        const std::string lib = namebuffer;
        nextToken();
        loadMatlib(lib);
    }
    imported = true;
    fileNameExpected = false;
}

NqBOOL ObjParser::loadMatlib(const std::string &matlib)
{
    std::string lib = matlib;
    // The length test comes first because lib.size() - 4 would wrap round for a shorter name.
    // "car" becomes "car.mtl", while "car.mtl" stays.
    if (lib.size() <= 3 || lib.compare(lib.size() - 4, 4, ".mtl") != 0) lib += ".mtl";
    char directory[256];
    std::string file = self->filename ? self->filename : "";
    NqDirectoryOfPath(file.data(), directory);
    MtlParser reader(cl, obj);
    return reader.parse(std::string(directory) + "/" + lib, materials) ? 1 : 0;
}

void ObjParser::progress()
{
    // position is 64 bits wide but the counter an int, so files beyond its range stop at the
    // maximum and do not turn negative.
    self->count_current = position > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : (int)position;
    // The indicator hears of every 64 KiB read (and of the end), not of every statement.
    if (self->pi && (eof || position - reported >= (1 << 16))) {
        reported = position;
        NqSendMsgA3(self->pi, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(self->count_current));
    }
}

NqBOOL ObjParser::parse()
{
    NqBOOL rc = 1;
    // Set only when the whole text has been read. The layers are emptied and the scene is built
    // only then, so a syntax error leaves the layers as they were.
    bool read = false;
    try {
        nextToken();
        while (type != EOF_TOKEN) {
            switch (type) {
            case ERROR_TOKEN:
                // fail() throws, so this case does not run on into the next. At most 40 characters
                // of the run are quoted.
                fail("Error parsing coordinate, expected: float number, found \"" + textbuffer.substr(0, 40) +
                     "\" in line " + std::to_string(lineNumber));
            case VERTEX_TOKEN: vertex(); break;
            case TEXTURE_VERTEX_TOKEN: texture_vertex(); break;
            case VERTEX_NORMAL_TOKEN: vertex_normal(); break;
            case GROUP_TOKEN: group(); break;
            case OBJECT_TOKEN: object(); break;
            case FACE_TOKEN: face(); break;
            case USEMTL_TOKEN: usemtl(); break;
            case USEMAP_TOKEN: usemap(); break;
            case MTLLIB_TOKEN: mtllib(); break;
            case LINE_TOKEN: line(); break;
            case NEWLINE_TOKEN: nextToken(); break;
            default:
                // A statement with no case of its own, or numbers left over after one, is skipped
                // to the end of the line.
                comment();
                nextToken();
                break;
            }
            progress();
        }
        read = true;
    } catch (const ErrorException &e) {
        NqErrPos("objparser", __LINE__);
        Nq_Error("Can't parse file; %s", e.text.c_str());
        rc = 0;
    } catch (const std::bad_alloc &) {
        NqErrPos("objparser", __LINE__);
        Nq_Error("Can't parse file; it does not fit into memory");
        rc = 0;
    }
    if (read && replace)
        for (NqOBJ *layer : {self->prim_layer, self->mat_layer})
            if (layer) NqSendMsgA3(layer, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    if (read) {
        // Vertices alone do not set imported. Such a file brings this warning, but rc stays 1 and
        // the call does not count as failed.
        if (!imported) {
            NqErrPos("objparser", __LINE__);
            Nq_Error("Warning:\nNothing to import.");
        } else {
            try {
                rc = build();
            } catch (const std::bad_alloc &) {
                NqErrPos("objparser", __LINE__);
                Nq_Error("Error:\nnot enough memory.\nImport aborted");
                rc = 0;
            }
        }
    }
    // Reached after success and after the errors caught above alike.
    resetLevel();
    return rc;
}

// ---- materials ----

MtlParser::MtlParser(NqCLASS *acl, NqOBJ *aobj) : cl(acl), obj(aobj), self((ObjData *)NqCL_IADDR(acl, aobj)) {}

// Libraries are located, not read: they give no materials.
bool MtlParser::parse(const std::string &, MaterialList &) { return true; }

} // namespace nqobj
