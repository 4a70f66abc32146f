// The VRML97 reader: text to nodes and routes. Numbers are read without the process locale.
#include <fcntl.h>
#include <math.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "vrmlinternal.h"

namespace vrml97 {

namespace {

const char kHeader[] = "#VRML V2.0 utf8";
// The longest token text a failure reports.
constexpr size_t kMaxErrorToken = 256;

// Separators, comments and commas have no kind of their own, since the lexer skips them. Numbers,
// names and keywords all arrive as Word, and the reader of each place decides what the text must
// be.
enum class Tok { End, Word, String, OpenBrace, CloseBrace, OpenBracket, CloseBracket };

// The text is a view into the lexer's buffer, so a token may be copied freely but must not outlive
// that buffer. A String keeps its quotes and backslashes until decodeString; End has empty text.
struct Token {
    Tok kind = Tok::End;
    std::string_view text;
    int line = 0;
};

// Thrown to abandon a parse from any depth. The token is copied, so it stays valid after the text
// is gone, while the message is a bare pointer and must be a string literal.
struct Failure {
    int line;
    std::string token;
    const char *message;
};

// Splits a buffer it does not own into tokens, with one token of lookahead. All readers of one
// text must share one Lexer, because the position, the line count and the peeked token live here.
class Lexer {
  public:
    Lexer(const char *begin, const char *end, int line) : m_p(begin), m_begin(begin), m_end(end), m_line(line) {}

    Token next()
    {
        Token t = m_peeked ? m_peek : scan();
        m_peeked = false;
        // End is not recorded, so failAtEnd can report the last real token and its line instead of
        // an empty one.
        if (t.kind != Tok::End) m_last = t;
        return t;
    }
    const Token &peek()
    {
        // The reference returned is to m_peek, which the next scan made by peek() overwrites. A
        // caller that needs the token for longer has to copy it.
        if (!m_peeked) m_peek = scan(), m_peeked = true;
        return m_peek;
    }
    // The last token read: where a file that ends too early stops.
    const Token &last() const { return m_last; }
    // Counts from the end of the furthest token scanned, so after a peek() the peeked token is
    // already included.
    size_t offset() const { return (size_t)(m_p - m_begin); }
    size_t remaining() const { return (size_t)(m_end - m_p); }

    [[noreturn]] static void fail(const Token &t, const char *message)
    {
        throw Failure{t.line, std::string(t.text.substr(0, kMaxErrorToken)), message};
    }
    [[noreturn]] void failAtEnd(const char *message) { fail(m_last, message); }

  private:
    Token scan()
    {
        for (;;) {
            while (m_p < m_end) {
                const char c = *m_p;
                if (c == '\n')
                    m_line++;
                else if (c != ' ' && c != '\t' && c != '\r' && c != ',')
                    break;
                m_p++;
            }
            // A comment stops in front of its newline, and the loop goes round again so that the
            // whitespace part counts that line.
            if (m_p < m_end && *m_p == '#') {
                while (m_p < m_end && *m_p != '\n') m_p++;
                continue;
            }
            break;
        }
        Token t;
        // Taken after the skipping and before the token, so a string that spans several lines is
        // reported at the line where it opens.
        t.line = m_line;
        if (m_p >= m_end) return t;
        const char *start = m_p;
        switch (*m_p) {
        case '{': t.kind = Tok::OpenBrace; break;
        case '}': t.kind = Tok::CloseBrace; break;
        case '[': t.kind = Tok::OpenBracket; break;
        case ']': t.kind = Tok::CloseBracket; break;
        case '"': {
            t.kind = Tok::String;
            m_p++;
            while (m_p < m_end && *m_p != '"') {
                if (*m_p == '\n') m_line++;
                // Steps over the escaped character too, so \" does not end the string. The bound
                // matters when a backslash is the last byte of the text: m_p then stops at m_end
                // and not beyond it.
                if (*m_p == '\\' && m_p + 1 < m_end) m_p++;
                m_p++;
            }
            // The text is set before the check so that an unterminated string still shows its
            // beginning in the failure; it is set again below to take in the closing quote.
            t.text = std::string_view(start, (size_t)(m_p - start));
            if (m_p >= m_end) fail(t, "the file ends inside a string");
            m_p++;
            t.text = std::string_view(start, (size_t)(m_p - start));
            return t;
        }
        default:
            t.kind = Tok::Word;
            // The first character is never a separator here, as those were skipped or matched
            // above, so a word has at least one character and the scan always advances. A dot does
            // not end a word, which is why the "Node.event" of a ROUTE is one token.
            while (m_p < m_end) {
                const char c = *m_p;
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '#' || c == '"' || c == '{' ||
                    c == '}' || c == '[' || c == ']')
                    break;
                m_p++;
            }
            t.text = std::string_view(start, (size_t)(m_p - start));
            return t;
        }
        m_p++;
        t.text = std::string_view(start, 1);
        return t;
    }

    const char *m_p, *m_begin, *m_end;
    int m_line;
    Token m_peek, m_last;
    bool m_peeked = false;
};

// Lets through only the characters of a decimal number, with at least one digit. This keeps out
// "inf" and "nan", which from_chars would accept; the order of the characters is left for
// from_chars to check.
bool isNumberText(std::string_view s)
{
    bool digit = false;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E')
            return false;
    }
    return digit;
}

// A number whose exponent is negative underflows; any other that does not fit overflows.
bool underflows(std::string_view s)
{
    // For "1e-400" the character after the e is '-', so the value is too small; for "1e400" it is
    // a digit, so the value is too large.
    const size_t e = s.find_first_of("eE");
    return e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
}

// Writes out only on success. An underflow counts as success and gives zero, while an overflow is
// refused: as a float, "1e-60" reads as 0 and "1e60" fails.
template <class T>
bool parseReal(std::string_view s, T &out)
{
    if (!isNumberText(s)) return false;
    bool negative = false;
    // from_chars does not take a leading '+', so the sign is removed here and applied at the end.
    // A second sign is refused, or "+-1" would pass as -1.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
        if (!s.empty() && (s[0] == '+' || s[0] == '-')) return false;
    }
    T v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // On a range error from_chars still moves ptr past the whole number, so this test for trailing
    // characters is valid before ec is looked at. It rejects "1.5.2" and "1-2", which isNumberText
    // lets through.
    if (r.ptr != s.data() + s.size()) return false;
    if (r.ec == std::errc::result_out_of_range) {
        if (!underflows(s)) return false;
        v = 0;
    } else if (r.ec != std::errc() || !std::isfinite(v)) {
        return false;
    }
    out = negative ? -v : v;
    return true;
}

bool parseInt32(std::string_view s, int32_t &out)
{
    // Hexadecimal is read as unsigned so that all 32 bits can be given: 0xFFFFFFFF becomes -1,
    // where a signed parse would call it out of range. Pixels such as 0xFF0000FF depend on this.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        uint32_t u = 0;
        const auto r = std::from_chars(s.data() + 2, s.data() + s.size(), u, 16);
        if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
        out = (int32_t)u;
        return true;
    }
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    int32_t v = 0;
    // A bare "0x" also ends up here and fails, because the parse stops at the x and ptr is not at
    // the end. Decimals past the 32-bit range, such as 2147483648, fail through ec.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

std::string decodeString(std::string_view quoted)
{
    std::string s;
    s.reserve(quoted.size());
    for (size_t i = 1; i + 1 < quoted.size(); i++) {
        if (quoted[i] == '\\' && i + 2 < quoted.size()) i++;
        s += quoted[i];
    }
    return s;
}

// Reads the values of the fields that hold no nodes.
class ValueReader {
  public:
    explicit ValueReader(Lexer &lex) : m_lex(lex) {}

    // The casts rely on getType() naming the field's real class. Single values are set once they
    // are read completely; lists are filled in place, so a failure in the middle leaves the
    // elements read so far.
    void read(Field &f)
    {
        switch (f.getType()) {
        case FieldType::SFBool: static_cast<SFBool &>(f).setValue(readBool()); break;
        case FieldType::SFInt32: static_cast<SFInt32 &>(f).setValue(readInt()); break;
        case FieldType::SFFloat: static_cast<SFFloat &>(f).setValue(readFloat()); break;
        case FieldType::SFTime: static_cast<SFTime &>(f).setValue(readDouble()); break;
        case FieldType::SFString: static_cast<SFString &>(f).setValue(readString()); break;
        case FieldType::SFVec2f: readFloats(static_cast<SFVec2f &>(f)); break;
        case FieldType::SFVec3f: readFloats(static_cast<SFVec3f &>(f)); break;
        case FieldType::SFColor: readFloats(static_cast<SFColor &>(f)); break;
        case FieldType::SFRotation: readFloats(static_cast<SFRotation &>(f)); break;
        case FieldType::SFImage: readImage(static_cast<SFImage &>(f)); break;
        case FieldType::MFInt32: readList(static_cast<MFInt32 &>(f).values(), [this] { return readInt(); }); break;
        case FieldType::MFFloat: readList(static_cast<MFFloat &>(f).values(), [this] { return readFloat(); }); break;
        case FieldType::MFTime: readList(static_cast<MFTime &>(f).values(), [this] { return readDouble(); }); break;
        case FieldType::MFString:
            readList(static_cast<MFString &>(f).values(), [this] { return String(readString()); });
            break;
        case FieldType::MFVec2f: readFloatList<2>(static_cast<MFVec2f &>(f).values()); break;
        case FieldType::MFVec3f: readFloatList<3>(static_cast<MFVec3f &>(f).values()); break;
        case FieldType::MFColor: readFloatList<3>(static_cast<MFColor &>(f).values()); break;
        case FieldType::MFRotation: readFloatList<4>(static_cast<MFRotation &>(f).values()); break;
        // Consumes no tokens. Reader::body sends node fields to nodeField instead, since they need
        // names, depth and ownership.
        case FieldType::SFNode:
        case FieldType::MFNode: break;
        }
    }

  private:
    Token word(const char *what)
    {
        Token t = m_lex.next();
        if (t.kind == Tok::End) m_lex.failAtEnd("the file ends inside a field value");
        if (t.kind != Tok::Word) Lexer::fail(t, what);
        return t;
    }
    bool readBool()
    {
        Token t = word("TRUE or FALSE expected");
        if (t.text == "TRUE") return true;
        if (t.text == "FALSE") return false;
        Lexer::fail(t, "TRUE or FALSE expected");
    }
    int32_t readInt()
    {
        Token t = word("an integer expected");
        int32_t v = 0;
        if (!parseInt32(t.text, v)) Lexer::fail(t, "not an integer of 32 bits");
        return v;
    }
    float readFloat()
    {
        Token t = word("a number expected");
        float v = 0;
        if (!parseReal(t.text, v)) Lexer::fail(t, "not a number in the range of a float");
        return v;
    }
    double readDouble()
    {
        Token t = word("a number expected");
        double v = 0;
        if (!parseReal(t.text, v)) Lexer::fail(t, "not a number in the range of a double");
        return v;
    }
    std::string readString()
    {
        Token t = m_lex.next();
        if (t.kind == Tok::End) m_lex.failAtEnd("the file ends inside a field value");
        if (t.kind != Tok::String) Lexer::fail(t, "a string expected");
        return decodeString(t.text);
    }
    template <class F>
    void readFloats(F &f)
    {
        // Sized for SFRotation, the largest of the four types. The count n is 2 for SFVec2f, 4 for
        // SFRotation and 3 for the other two, and the field is untouched until all n numbers are
        // read.
        float v[4] = {0, 0, 0, 0};
        const int n = f.getType() == FieldType::SFVec2f ? 2 : f.getType() == FieldType::SFRotation ? 4 : 3;
        for (int i = 0; i < n; i++) v[i] = readFloat();
        f.setValue(v);
    }
    void readImage(SFImage &f)
    {
        // The width token is kept so that a bad size is reported at the start of the image and not
        // at a later number.
        const Token first = m_lex.peek();
        const int32_t w = readInt(), h = readInt(), c = readInt();
        if (w < 0 || h < 0 || c < 0 || c > 4) Lexer::fail(first, "not an image size");
        // Each pixel takes at least two bytes of the file.
        const uint64_t n = (uint64_t)w * (uint64_t)h;
        // Checked before the allocation, so a short text cannot ask for a huge buffer: 100000 by
        // 100000 would be 10^10 pixels. The product is taken in 64 bits, where two non-negative
        // 32-bit values cannot overflow. The + 1 allows for a last pixel with no separator after
        // it.
        if (n > m_lex.remaining() / 2 + 1) Lexer::fail(first, "an image larger than the rest of the file");
        std::vector<uint32_t> pixels((size_t)n);
        for (uint32_t &p : pixels) p = (uint32_t)readInt();
        f.setValue(w, h, c, pixels.data());
    }
    // Reads either one bare value or a bracketed list, and replaces what the field held. "[ ]"
    // gives an empty list. The peeked token is left in place for readOne to consume.
    template <class V, class R>
    void readList(std::vector<V> &values, R readOne)
    {
        values.clear();
        if (m_lex.peek().kind != Tok::OpenBracket) {
            values.push_back(readOne());
            return;
        }
        m_lex.next();
        for (;;) {
            const Token &t = m_lex.peek();
            if (t.kind == Tok::CloseBracket) break;
            if (t.kind == Tok::End) m_lex.failAtEnd("the file ends inside a list");
            values.push_back(readOne());
        }
        m_lex.next();
    }
    // Like readList, but an element is N floats stored flat. The closing bracket is looked for
    // only between elements, so for N = 3 the list [1 2 3 4 5] fails at the bracket, and a list
    // that succeeds has a multiple of N floats.
    template <int N>
    void readFloatList(std::vector<float> &values)
    {
        values.clear();
        const bool list = m_lex.peek().kind == Tok::OpenBracket;
        if (list) m_lex.next();
        // Without a bracket the body runs once and reads a single element.
        do {
            const Token &t = m_lex.peek();
            if (list && t.kind == Tok::CloseBracket) break;
            if (t.kind == Tok::End) m_lex.failAtEnd("the file ends inside a list");
            for (int i = 0; i < N; i++) values.push_back(readFloat());
        } while (list);
        if (list) m_lex.next();
    }

    Lexer &m_lex;
};

} // namespace

// Parses the text of one field value, which must be null-terminated. Text left over after the
// value gives false, but the field has been changed by then: "1 2" for an SFInt32 stores 1 and
// returns false.
bool readFieldText(Field &field, const char *text)
{
    Lexer lex(text, text + strlen(text), 1);
    try {
        ValueReader(lex).read(field);
    } catch (const Failure &) {
        return false;
    }
    return lex.peek().kind == Tok::End;
}

// Reads a whole file into a list of top-level nodes and routes.
class Reader {
  public:
    // The text is not copied. It must stay alive while the Reader is in use, since the tokens are
    // views into it.
    Reader(const char *text, size_t size, SceneGraphCallback cb, void *data)
        : m_text(text), m_size(size), m_lex(text, text + size, 1), m_values(m_lex), m_callback(cb), m_data(data)
    {
    }

    void read()
    {
        const size_t h = sizeof(kHeader) - 1;
        // The header must be followed by whitespace or the end of the text, so a longer word such
        // as "utf8x" is refused. Nothing needs to step over an accepted header: it begins with
        // '#', and the lexer skips it as a comment.
        if (m_size < h || memcmp(m_text, kHeader, h) != 0 ||
            (m_size > h && m_text[h] != '\n' && m_text[h] != '\r' && m_text[h] != ' ' && m_text[h] != '\t')) {
            // At most 64 characters of the first line go into the failure, as a file of another
            // kind may have no line breaks at all.
            size_t n = 0;
            while (n < m_size && n < 64 && m_text[n] != '\n' && m_text[n] != '\r') n++;
            throw Failure{1, std::string(m_text, n), "not a VRML97 file (\"#VRML V2.0 utf8\" expected)"};
        }
        progress();
        for (;;) {
            Token t = m_lex.next();
            if (t.kind == Tok::End) break;
            if (statement(t)) continue;
            // Top-level nodes have depth 1. A null result is a node that was read over, and
            // parsing goes on after it.
            std::unique_ptr<Node> n = nodeStatement(t, 1);
            if (n) m_nodes.push_back(std::move(n));
        }
        // Reported when parsing is done, before the caller has added the nodes to the scene. It
        // can repeat a 100 that progress() gave for a node ending at the last byte.
        if (m_callback) m_callback(100, m_data);
    }

    // Owns the finished top-level nodes until the caller releases them; a failure destroys them
    // with the Reader.
    std::vector<std::unique_ptr<Node>> m_nodes;
    std::vector<std::unique_ptr<Route>> m_routes;

  private:
    // ROUTE, PROTO and EXTERNPROTO; false for any other token.
    bool statement(const Token &t)
    {
        if (t.kind != Tok::Word) return false;
        if (t.text == "ROUTE") {
            route();
            return true;
        }
        if (t.text == "PROTO" || t.text == "EXTERNPROTO") {
            // Prototypes are not expanded. Only the name is kept, so that nodeStatement can read
            // over the instances; the interface and the body are skipped.
            const Token name = wordAfter(t);
            m_protos.insert(std::string(name.text));
            expect(Tok::OpenBracket, "[ expected");
            skipTo(Tok::CloseBracket, false);
            if (t.text == "PROTO") {
                expect(Tok::OpenBrace, "{ expected");
                skipTo(Tok::CloseBrace, false);
            } else {
                // The URL part is either one string or a bracketed list of them.
                const Token u = m_lex.next();
                if (u.kind == Tok::OpenBracket)
                    skipTo(Tok::CloseBracket, false);
                else if (u.kind == Tok::End)
                    m_lex.failAtEnd("the file ends inside EXTERNPROTO");
                else if (u.kind != Tok::String)
                    Lexer::fail(u, "a URL expected");
            }
            return true;
        }
        return false;
    }

    Token wordAfter(const Token &)
    {
        Token t = m_lex.next();
        if (t.kind == Tok::End) m_lex.failAtEnd("the file ends too early");
        if (t.kind != Tok::Word) Lexer::fail(t, "a name expected");
        return t;
    }

    void expect(Tok kind, const char *message)
    {
        Token t = m_lex.next();
        if (t.kind == Tok::End) m_lex.failAtEnd("the file ends too early");
        if (t.kind != kind) Lexer::fail(t, message);
    }

    // Reads over tokens up to the bracket or brace that closes the one just read. DEF names of
    // a skipped node (not of a prototype's body, whose names are its own) name dropped nodes.
    void skipTo(Tok close, bool recordNames)
    {
        // A stack of the closers still due, starting with the one for the bracket the caller has
        // already consumed. For "{ [ }" the top is CloseBracket when the brace arrives, so the
        // text is refused instead of being skipped to the wrong place.
        std::vector<Tok> open{close};
        bool def = false;
        while (!open.empty()) {
            Token t = m_lex.next();
            switch (t.kind) {
            case Tok::End: m_lex.failAtEnd("the file ends inside a node");
            case Tok::OpenBrace: open.push_back(Tok::CloseBrace); break;
            case Tok::OpenBracket: open.push_back(Tok::CloseBracket); break;
            case Tok::CloseBrace:
            case Tok::CloseBracket:
                if (t.kind != open.back()) Lexer::fail(t, "unbalanced brackets");
                open.pop_back();
                break;
            case Tok::Word:
                if (def && recordNames) drop(t.text);
                break;
            case Tok::String: break;
            }
            // Marks the next token as a name when this one is the word DEF; the test above uses
            // the mark one round later.
            def = t.kind == Tok::Word && t.text == "DEF";
        }
    }

    // Forgets any earlier node of this name as well, so that a later USE does not fall back to an
    // older definition. A name is in m_names or in m_dropped, never in both.
    void drop(std::string_view name)
    {
        m_names.erase(std::string(name));
        m_dropped.insert(std::string(name));
    }

    void progress()
    {
        if (!m_callback || m_size == 0) return;
        const int p = (int)(m_lex.offset() * 100 / m_size);
        // Calls back only when the whole percentage changes, so many small nodes do not flood the
        // callback.
        if (p != m_percent) m_callback(m_percent = p, m_data);
    }

    // A node, DEF or USE; null for a node that is read over and dropped.
    std::unique_ptr<Node> nodeStatement(const Token &first, int depth)
    {
        if (first.kind != Tok::Word) Lexer::fail(first, "a node expected");
        // Nested nodes recurse through body, nodeField and child back to here, so this limit
        // bounds the use of the stack.
        if (depth > kMaxNodeDepth) Lexer::fail(first, "nodes nested too deeply");
        if (first.text == "USE") {
            const Token name = wordAfter(first);
            auto it = m_names.find(std::string(name.text));
            if (it == m_names.end()) {
                // The definition was read over, so its uses vanish in the same way instead of
                // failing the file.
                if (m_dropped.count(std::string(name.text))) return nullptr;
                Lexer::fail(name, "USE of a name that is not defined");
            }
            // The flag is set while a node's body is being read. "DEF A Group { children USE A }"
            // finds A still open and fails here, as A would otherwise contain itself.
            if (NodeAccess::open(*it->second)) Lexer::fail(name, "USE of a node inside itself");
            return std::unique_ptr<Node>(NodeAccess::instance(*it->second));
        }
        Token type = first;
        Token name;
        const bool def = first.text == "DEF";
        if (def) {
            name = wordAfter(first);
            type = wordAfter(name);
        }
        const NodeType *nt = findNodeType(type.text.data(), type.text.size());
        // A name declared by PROTO is read over even if it is also a built-in type. The skipped
        // body records its DEF names as dropped, so a later USE or ROUTE of them is tolerated.
        if (!nt || m_protos.count(std::string(type.text))) {
            if (def) drop(name.text);
            expect(Tok::OpenBrace, "{ expected");
            skipTo(Tok::CloseBrace, true);
            return nullptr;
        }
        std::unique_ptr<Node> node(nt->create());
        if (def) {
            const std::string n(name.text);
            node->setName(n.c_str());
            m_dropped.erase(n);
            // Registered before the body is read, so that a ROUTE inside the body can name the
            // node and a USE inside it is recognised as a cycle. A repeated DEF takes over the
            // name from here on.
            m_names[n] = node.get();
        }
        NodeAccess::open(*node) = true;
        body(*node, depth);
        NodeAccess::open(*node) = false;
        progress();
        return node;
    }

    void body(Node &node, int depth)
    {
        expect(Tok::OpenBrace, "{ expected");
        const NodeType &type = NodeAccess::type(node);
        // One flag for each declaration of the type, used to refuse a second helping of a node
        // field. A value field may be repeated, and is then simply read again.
        std::vector<bool> seen((size_t)type.ndecls, false);
        for (;;) {
            Token t = m_lex.next();
            if (t.kind == Tok::CloseBrace) return;
            if (t.kind == Tok::End) m_lex.failAtEnd("the file ends inside a node");
            // ROUTE and PROTO may stand between the fields of a node, so they are tried before the
            // word is taken as a field name.
            if (statement(t)) continue;
            if (t.kind != Tok::Word) Lexer::fail(t, "a field name expected");
            int slot = -1;
            // Only fields and exposed fields can be given a value; the name of a pure event ends
            // as "not a field of this node".
            for (int i = 0; i < type.ndecls && slot < 0; i++)
                if ((type.decls[i].kind == FieldKind::Field || type.decls[i].kind == FieldKind::ExposedField) &&
                    t.text == type.decls[i].name)
                    slot = i;
            if (slot < 0) Lexer::fail(t, "not a field of this node");
            const FieldType ft = type.decls[slot].type;
            if (ft == FieldType::SFNode || ft == FieldType::MFNode) {
                if (seen[(size_t)slot]) Lexer::fail(t, "a node field given twice");
                nodeField(node, slot, ft == FieldType::MFNode, depth);
            } else {
                m_values.read(*NodeAccess::field(node, slot));
            }
            seen[(size_t)slot] = true;
        }
    }

    void nodeField(Node &node, int slot, bool multiple, int depth)
    {
        Token t = m_lex.next();
        if (t.kind == Tok::End) m_lex.failAtEnd("the file ends inside a field value");
        // NULL leaves a single node field as it is. A multiple field takes either a bracketed list
        // or one bare node.
        if (!multiple && t.kind == Tok::Word && t.text == "NULL") return;
        if (multiple && t.kind == Tok::OpenBracket) {
            for (;;) {
                t = m_lex.next();
                if (t.kind == Tok::CloseBracket) return;
                if (t.kind == Tok::End) m_lex.failAtEnd("the file ends inside a list");
                child(node, slot, t, depth);
            }
        }
        child(node, slot, t, depth);
    }

    void child(Node &node, int slot, const Token &first, int depth)
    {
        std::unique_ptr<Node> c = nodeStatement(first, depth + 1);
        if (!c) return;
        // Tested while the unique_ptr still owns the child, so a refused child is freed. After
        // release() the parent is responsible for it.
        if (!NodeAccess::accepts(node, slot, *c)) Lexer::fail(first, "a node of a type this field does not take");
        NodeAccess::link(node, c.release(), slot);
    }

    // Splits at the first dot: "Timer.fraction_changed" gives the node Timer and the event
    // fraction_changed. A dropped node gives null and sets the flag, which is never reset here, so
    // one flag can serve both ends.
    Node *routeEnd(const Token &t, std::string &field, bool &dropped)
    {
        const size_t dot = t.text.find('.');
        if (t.kind != Tok::Word || dot == std::string_view::npos || dot == 0 || dot + 1 == t.text.size())
            Lexer::fail(t, "node.event expected");
        const std::string name(t.text.substr(0, dot));
        field.assign(t.text.substr(dot + 1));
        auto it = m_names.find(name);
        if (it != m_names.end()) return it->second;
        if (!m_dropped.count(name)) Lexer::fail(t, "ROUTE of a node that is not defined");
        dropped = true;
        return nullptr;
    }

    void route()
    {
        const Token from = m_lex.next();
        if (from.kind == Tok::End) m_lex.failAtEnd("the file ends inside ROUTE");
        const Token to = m_lex.next();
        if (to.kind != Tok::Word || to.text != "TO") {
            if (to.kind == Tok::End) m_lex.failAtEnd("the file ends inside ROUTE");
            Lexer::fail(to, "TO expected");
        }
        const Token dest = m_lex.next();
        if (dest.kind == Tok::End) m_lex.failAtEnd("the file ends inside ROUTE");
        std::string outName, inName;
        bool dropped = false;
        Node *out = routeEnd(from, outName, dropped);
        Node *in = routeEnd(dest, inName, dropped);
        // Tested after both ends are resolved, so an undefined name at one end is still an error
        // when the other end is a dropped node. Past this point both pointers are set.
        if (dropped) return;
        Field *fo = out->getEventOut(outName.c_str());
        if (!fo) Lexer::fail(from, "not an event out of the node");
        Field *fi = in->getEventIn(inName.c_str());
        if (!fi) Lexer::fail(dest, "not an event in of the node");
        if (fo->getType() != fi->getType()) Lexer::fail(dest, "a ROUTE between events of different types");
        m_routes.push_back(std::make_unique<Route>(out, outName, in, inName));
    }

    const char *m_text;
    size_t m_size;
    Lexer m_lex;
    // Shares m_lex with the Reader, so values and structure are taken from a single stream of
    // tokens.
    ValueReader m_values;
    SceneGraphCallback m_callback;
    void *m_data;
    // Starts outside 0 to 100 so that the first progress() call reports 0.
    int m_percent = -1;
    // Pointers without ownership; the nodes belong to the tree being built. The prototype names
    // below are never removed, so a PROTO declared inside a node holds for the rest of the text.
    std::unordered_map<std::string, Node *> m_names;
    std::unordered_set<std::string> m_dropped, m_protos;
};

SceneGraph::~SceneGraph() { SceneGraph::clear(); }

void SceneGraph::clear()
{
    Parser::clear();
    m_ok = true;
    m_errorLine = 0;
    m_errorToken.setValue("");
    m_errorMessage.setValue("");
}

void SceneGraph::initialize(SceneGraphCallback callback, void *data)
{
    clear();
    m_callback = callback;
    m_callbackData = data;
}

namespace {

// The error text is set in advance and stays set on success, so it has a meaning only when false
// is returned.
bool readWholeFile(const char *fileName, std::string &text, const char *&error)
{
    error = "the file cannot be opened";
    if (!fileName) return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The type is then checked on the descriptor, so
    // it is the opened file itself that is tested.
    const int fd = open(fileName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) error = "not a regular file";
    if (ok && (uint64_t)st.st_size > kMaxFileSize) ok = false, error = "the file is too large";
    if (ok) {
        text.resize((size_t)st.st_size);
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, &text[got], text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = false, error = "the file cannot be read";
                break;
            }
            // The file may have become shorter since fstat; the text is then cut to what was read.
            if (n == 0) break;
            got += (size_t)n;
        }
        text.resize(got);
    }
    close(fd);
    return ok;
}

} // namespace

bool SceneGraph::load(const char *fileName, bool replace, SceneGraphCallback callback, void *data)
{
    std::string text;
    const char *error = nullptr;
    if (!readWholeFile(fileName, text, error)) {
        // With replace the old scene goes even if the file cannot be read. The error fields are
        // all set below, with the file name as the token and 0 as the line.
        if (replace) Parser::clear();
        m_ok = false;
        m_errorLine = 0;
        m_errorToken.setValue(fileName ? fileName : "");
        m_errorMessage.setValue(error);
        return false;
    }
    if (callback) {
        std::swap(callback, m_callback);
        std::swap(data, m_callbackData);
    }
    const bool ok = loadFromMemory(text.data(), text.size(), replace);
    if (callback) {
        std::swap(callback, m_callback);
        std::swap(data, m_callbackData);
    }
    return ok;
}

bool SceneGraph::loadFromMemory(const char *text, size_t size, bool replace)
{
    if (replace) clear();
    // Repeated here because clear() runs only with replace, and an earlier error must not survive
    // into this load.
    m_ok = true;
    m_errorLine = 0;
    m_errorToken.setValue("");
    m_errorMessage.setValue("");
    // A null text is treated as an empty one, which then fails the header check like any other
    // text without a header.
    if (!text) size = 0;
    if (size > kMaxFileSize) {
        m_ok = false;
        m_errorMessage.setValue("the file is too large");
        return false;
    }
    // Everything is built inside the Reader first, so a parse that fails adds nothing to the
    // scene, although replace has emptied it by then.
    Reader r(text ? text : "", size, m_callback, m_callbackData);
    try {
        r.read();
    } catch (const Failure &f) {
        m_ok = false;
        m_errorLine = f.line;
        m_errorToken.setValue(f.token);
        m_errorMessage.setValue(f.message);
        return false;
    } catch (const std::bad_alloc &) {
        m_ok = false;
        m_errorMessage.setValue("out of memory");
        return false;
    }
    // The nodes are handed over before the routes that refer to them. The Reader's Route objects
    // only carry the ends and names for addRoute, and are destroyed with the Reader.
    for (auto &n : r.m_nodes) addNode(n.release(), true);
    for (auto &route : r.m_routes)
        addRoute(route->getEventOutNode(), route->getEventOutFieldName(), route->getEventInNode(),
                 route->getEventInFieldName());
    return true;
}

} // namespace vrml97
