// The VRML97 writer: nodes and routes to text, written through a temporary file. Numbers are
// written without the process locale, each as the shortest text that reads back the same.
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "vrmlinternal.h"

namespace vrml97 {

namespace {

// The shortest text of a float or double that reads back as the same number; false for a
// number that is not finite.
template <class T>
bool appendReal(std::string &out, T value)
{
    // For infinity and NaN to_chars would give "inf" or "nan", which VRML has no number for.
    // Nothing is appended then, and real() turns the false into a failed write.
    if (!std::isfinite(value)) return false;
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so
    // the conversion has room and its error code needs no test.
    char buf[40];
    // The type T decides the digits: 0.1f gives "0.1", but widened to double first it would give
    // "0.10000000149011612".
    const auto r = std::to_chars(buf, buf + sizeof(buf), value);
    out.append(buf, r.ptr);
    return true;
}

// The longest value, -9223372036854775808, has 20 characters and fits the buffer.
void appendInt(std::string &out, int64_t value)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof(buf), value);
    out.append(buf, r.ptr);
}

// Only the quote and the backslash are escaped, so a"b becomes "a\"b"; line breaks and other bytes
// go out as they are.
void appendString(std::string &out, const std::string &s)
{
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

// A DEF name the reader takes back: characters that end or break a name become '_', and a
// name that starts as a number would, or is a word of the language, gets a '_' before it.
std::string writableName(const std::string &name)
{
    static const std::set<std::string> words = {"DEF",   "USE",     "ROUTE",    "TO",           "IS",
                                                "PROTO", "NULL",    "TRUE",     "FALSE",        "Script",
                                                "field", "eventIn", "eventOut", "exposedField", "EXTERNPROTO"};
    std::string s;
    for (char c : name) {
        // Taken as unsigned, the bytes of UTF-8 characters are 0x80 and up and so pass the control
        // character test below unchanged.
        const unsigned char u = (unsigned char)c;
        const bool bad = u <= ' ' || u == 0x7f || c == '"' || c == '#' || c == '\'' || c == ',' || c == '.' ||
                         c == '[' || c == '\\' || c == ']' || c == '{' || c == '}';
        // Different names can end up the same here: "a.b" and "a b" both become "a_b". nameNodes
        // therefore counts names after this mapping, not before it.
        s += bad ? '_' : c;
    }
    // "3box" becomes "_3box". An empty name stays empty, and nameNodes treats it like no name at
    // all.
    if (!s.empty() && ((s[0] >= '0' && s[0] <= '9') || s[0] == '+' || s[0] == '-')) s.insert(0, "_");
    if (words.count(s)) s.insert(0, "_");
    return s;
}

// Writes one graph once. nameNodes settles the names, statement writes the tree and records what
// it wrote, and the routes come last because they rest on both. All the maps and sets are keyed by
// the node itself, with a USE resolved to its target by original(), and are not reset, so a second
// text needs a new Writer.
class Writer {
  public:
    // Only a reference is kept, so the graph must outlive the Writer and stay unchanged while it
    // is written.
    explicit Writer(const Parser &graph) : m_graph(graph) {}

    // False means that a number was not finite, a node contained itself or the nesting was too
    // deep. Writing goes on after such a failure, so out still receives text, but with a gap or a
    // USE that would not read back.
    bool write(std::string &out)
    {
        // This has to come first: DEF is written when a node is first met, before the USE or route
        // that needs its name.
        nameNodes();
        out = "#VRML V2.0 utf8\n";
        for (const Node *n = m_graph.getNodes(); n; n = n->next()) {
            statement(out, *n, 0);
            out += '\n';
        }
        for (int i = 0; i < m_graph.getNRoutes(); i++) {
            const Route *r = m_graph.getRoute(i);
            // A route may only name nodes that have a DEF in the text, so it is dropped when
            // either end was not reached by the loop above.
            if (!m_written.count(r->getEventOutNode()) || !m_written.count(r->getEventInNode())) continue;
            out += "ROUTE ";
            out += m_names[r->getEventOutNode()];
            out += '.';
            out += r->getEventOutFieldName();
            out += " TO ";
            out += m_names[r->getEventInNode()];
            out += '.';
            out += r->getEventInFieldName();
            out += '\n';
        }
        return m_ok;
    }

  private:
    static const Node *original(const Node &n)
    {
        const Node *r = NodeAccess::reference(n);
        return r ? r : &n;
    }

    // The names written: a node that a USE or a route names gets a name no other node has.
    void nameNodes()
    {
        std::set<const Node *> referenced;
        // How many nodes would carry each name once it is made writable; USE nodes are not
        // counted.
        std::map<std::string, int> uses;
        for (const Node *n = m_graph.getNodes(); n; n = n->nextTraversal()) {
            if (NodeAccess::reference(*n))
                referenced.insert(original(*n));
            else if (NodeAccess::named(*n))
                uses[writableName(NodeAccess::name(*n))]++;
        }
        for (int i = 0; i < m_graph.getNRoutes(); i++) {
            referenced.insert(m_graph.getRoute(i)->getEventOutNode());
            referenced.insert(m_graph.getRoute(i)->getEventInNode());
        }
        // Every existing name is reserved first, so a made-up name cannot match one that a later
        // node brings along.
        std::set<std::string> taken;
        for (const auto &u : uses) taken.insert(u.first);
        auto fresh = [&taken](const std::string &base) {
            // With "Box_1" already taken, the base "Box" gives "Box_2".
            for (int k = 1;; k++) {
                std::string s = base + "_" + std::to_string(k);
                if (taken.insert(s).second) return s;
            }
        };
        // In the graph's order, so that the names do not hang on addresses.
        for (const Node *n = m_graph.getNodes(); n; n = n->nextTraversal()) {
            const Node *o = original(*n);
            // A node reached both directly and through a USE is named only the first time.
            if (m_names.count(o)) continue;
            const std::string name = NodeAccess::named(*o) ? writableName(NodeAccess::name(*o)) : std::string();
            // Nothing refers to this node by name, so it keeps its name even if another node has
            // the same one.
            if (!referenced.count(o)) {
                if (!name.empty()) m_names[o] = name;
                continue;
            }
            // Of two nodes called "Box" where only one is used, the used one becomes "Box_1" and
            // the other stays "Box". Nodes without a name that are referred to become "N_1", "N_2"
            // and so on.
            m_names[o] = !name.empty() && uses[name] == 1 ? name : fresh(name.empty() ? "N" : name);
        }
        // Route ends outside the graph's tree are not written; their routes neither.
    }

    static void indent(std::string &out, int level) { out.append((size_t)level * 2, ' '); }

    // Writes the node in full where it is first met and as USE from then on, even if the first
    // meeting is through a USE node. The caller supplies the indent before it and the line break
    // after it.
    void statement(std::string &out, const Node &n, int level)
    {
        const Node *o = original(n);
        auto name = m_names.find(o);
        if (m_written.count(o)) {
            // The USE is still written here, which ends the recursion; only the result turns
            // false.
            if (m_open.count(o)) m_ok = false; // a USE inside its own node would not read back
            out += "USE ";
            out += name->second;
            return;
        }
        // A graph the reader would refuse is not written.
        if (++m_depth > kMaxNodeDepth) {
            m_ok = false;
            m_depth--;
            return;
        }
        // Both sets are filled before the children are written. Otherwise a USE of this node
        // further down would write it in full again, without end.
        m_written.insert(o);
        m_open.insert(o);
        if (name != m_names.end()) {
            out += "DEF ";
            out += name->second;
            out += ' ';
        }
        const NodeType &type = NodeAccess::type(*o);
        const Node &defaults = defaultNode(type);
        out += type.name;
        out += " {\n";
        for (int i = 0; i < type.ndecls; i++) {
            const FieldDecl &d = type.decls[i];
            // The two event kinds hold no value to store.
            if (d.kind != FieldKind::Field && d.kind != FieldKind::ExposedField) continue;
            if (d.type == FieldType::SFNode || d.type == FieldType::MFNode) {
                nodeField(out, *o, i, d, level + 1);
                continue;
            }
            const Field &f = *NodeAccess::field(*o, i);
            // A field at its default is left out, as the reader fills it in by itself.
            if (f.equals(*NodeAccess::field(defaults, i))) continue;
            indent(out, level + 1);
            out += d.name;
            out += ' ';
            value(out, f, level + 1);
            out += '\n';
        }
        indent(out, level);
        out += '}';
        // The node is closed now, so a later USE of it is valid; it stays in m_written.
        m_open.erase(o);
        m_depth--;
    }

    void nodeField(std::string &out, const Node &n, int slot, const FieldDecl &d, int level)
    {
        std::vector<const Node *> children;
        // The children of all node fields hang in one chain, and the slot, the index of the
        // declaration, tells which field each belongs to. The chain's order is kept.
        for (const Node *c = NodeAccess::first(n); c; c = NodeAccess::next(*c))
            if (NodeAccess::slot(*c) == slot) children.push_back(c);
        if (children.empty()) return;
        indent(out, level);
        out += d.name;
        if (d.type == FieldType::SFNode) {
            out += ' ';
            statement(out, *children[0], level);
            out += '\n';
            return;
        }
        out += " [\n";
        for (const Node *c : children) {
            indent(out, level + 1);
            statement(out, *c, level + 1);
            out += '\n';
        }
        indent(out, level);
        out += "]\n";
    }

    template <class T>
    void real(std::string &out, T v)
    {
        // The &= keeps an earlier failure; a plain assignment would let the next good number hide
        // it.
        m_ok &= appendReal(out, v);
    }

    void floats(std::string &out, const float *v, int n)
    {
        for (int i = 0; i < n; i++) {
            if (i) out += ' ';
            real(out, v[i]);
        }
    }

    // A list: up to 4 values on the field's line, longer ones 8 values a line.
    template <class F>
    void list(std::string &out, size_t count, int level, F one)
    {
        // No values give "[]", two give "[ a, b ]".
        if (count <= 4) {
            out += '[';
            for (size_t i = 0; i < count; i++) {
                out += i ? ", " : " ";
                one(i);
            }
            out += count ? " ]" : "]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < count; i++) {
            if (i % 8 == 0) indent(out, level + 1);
            one(i);
            // The test for the last value comes first, so a list of 16 ends in a line break and
            // not in a comma. With 10 values the first line holds 8 and the second 2.
            out += i + 1 == count ? "\n" : i % 8 == 7 ? ",\n" : ", ";
        }
        indent(out, level);
        out += ']';
    }

    // The values lie flat in the vector, N floats each: 6 floats with N = 3 are two entries, "x y
    // z, x y z".
    template <int N>
    void floatList(std::string &out, const std::vector<float> &v, int level)
    {
        list(out, v.size() / N, level, [&](size_t i) { floats(out, &v[i * N], N); });
    }

    // These overloads let valueList pick the right writer from the element type of the field.
    void one(std::string &out, int32_t v) { appendInt(out, v); }
    void one(std::string &out, float v) { real(out, v); }
    void one(std::string &out, double v) { real(out, v); }
    void one(std::string &out, const String &v) { appendString(out, v.str()); }

    // The cast is unchecked, so M must be the class that belongs to the field's getType().
    template <class M>
    void valueList(std::string &out, const Field &f, int level)
    {
        const auto &v = static_cast<const M &>(f).values();
        list(out, v.size(), level, [&](size_t i) { one(out, v[i]); });
    }

    void value(std::string &out, const Field &f, int level)
    {
        switch (f.getType()) {
        case FieldType::SFBool: out += static_cast<const SFBool &>(f).getValue() ? "TRUE" : "FALSE"; break;
        case FieldType::SFInt32: appendInt(out, static_cast<const SFInt32 &>(f).getValue()); break;
        case FieldType::SFFloat: real(out, static_cast<const SFFloat &>(f).getValue()); break;
        case FieldType::SFTime: real(out, static_cast<const SFTime &>(f).getValue()); break;
        case FieldType::SFString: appendString(out, static_cast<const SFString &>(f).getValue().str()); break;
        case FieldType::SFVec2f: floats(out, static_cast<const SFVec2f &>(f).getValue(), 2); break;
        case FieldType::SFVec3f: floats(out, static_cast<const SFVec3f &>(f).getValue(), 3); break;
        case FieldType::SFColor: floats(out, static_cast<const SFColor &>(f).getValue(), 3); break;
        case FieldType::SFRotation: floats(out, static_cast<const SFRotation &>(f).getValue(), 4); break;
        // Width, height and components come first, then the pixels in hexadecimal, 8 a line,
        // without leading zeros: 255 is written as 0xff.
        case FieldType::SFImage: {
            const SFImage &im = static_cast<const SFImage &>(f);
            appendInt(out, im.getWidth());
            out += ' ';
            appendInt(out, im.getHeight());
            out += ' ';
            appendInt(out, im.getComponents());
            for (int i = 0; i < im.getNPixels(); i++) {
                out += (i % 8 == 0) ? "\n" : " ";
                if (i % 8 == 0) indent(out, level + 1);
                char buf[16];
                const auto r = std::to_chars(buf, buf + sizeof(buf), im.getPixel(i), 16);
                out += "0x";
                out.append(buf, r.ptr);
            }
            break;
        }
        case FieldType::MFInt32: valueList<MFInt32>(out, f, level); break;
        case FieldType::MFFloat: valueList<MFFloat>(out, f, level); break;
        case FieldType::MFTime: valueList<MFTime>(out, f, level); break;
        case FieldType::MFString: valueList<MFString>(out, f, level); break;
        case FieldType::MFVec2f: floatList<2>(out, static_cast<const MFVec2f &>(f).values(), level); break;
        case FieldType::MFVec3f: floatList<3>(out, static_cast<const MFVec3f &>(f).values(), level); break;
        case FieldType::MFColor: floatList<3>(out, static_cast<const MFColor &>(f).values(), level); break;
        case FieldType::MFRotation: floatList<4>(out, static_cast<const MFRotation &>(f).values(), level); break;
        // Node fields never get here from statement, which hands them to nodeField.
        case FieldType::SFNode:
        case FieldType::MFNode: break;
        }
    }

    const Parser &m_graph;
    std::unordered_map<const Node *, std::string> m_names;
    // m_written holds the nodes begun so far, m_open those whose closing brace is still to come.
    std::unordered_set<const Node *> m_written, m_open;
    bool m_ok = true;
    int m_depth = 0;
};

bool writeAll(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal interrupted the call before anything was written, so the same piece is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, or the loop could spin without progress.
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

} // namespace

// The result of write() is dropped, so this also returns text for a graph that save() refuses.
std::string SceneGraph::toText() const
{
    std::string text;
    Writer(*this).write(text);
    return text;
}

bool SceneGraph::save(const char *fileName, SceneGraphCallback callback, void *data)
{
    // The graph's own callback comes with its own data; the data argument belongs only to a
    // callback passed in.
    if (!callback) callback = m_callback, data = m_callbackData;
    if (!fileName || !*fileName) return false;
    if (callback) callback(0, data);
    std::string text;
    // The whole text is built before a file is made, so a refused graph leaves the target
    // untouched.
    if (!Writer(*this).write(text)) return false; // a value that is no finite number, or too deep
    // The temporary file next to the target, created with the user's mode (umask).
    static std::atomic<unsigned> counter{0};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
        // The process id keeps processes apart and the counter keeps threads and repeated saves
        // apart.
        tmp = std::string(fileName) + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        // O_EXCL makes the open fail on an existing file, such as one left by an earlier run,
        // instead of overwriting it; the loop then tries the next number.
        fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = writeAll(fd, text);
    // The call stands before "&& ok" here and below, so the file is synced and closed even after a
    // failed write. Syncing before the rename keeps a crash from leaving the target's name on data
    // that never reached the disk.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    // The rename replaces the target in one step: a reader sees the old file or the new one, never
    // half of one.
    ok = ok && rename(tmp.c_str(), fileName) == 0;
    if (!ok) unlink(tmp.c_str());
    if (ok && callback) callback(100, data);
    return ok;
}

} // namespace vrml97
