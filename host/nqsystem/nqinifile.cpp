// Text files of "[section]" and "name=value" lines, used by the registry and the locale
// catalogues, read only when they are regular files and written through the kernel's write path.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "nqsysprivate.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"

namespace nqsys {

namespace {

// The largest settings or catalogue file read.
constexpr size_t kMaxTextFileBytes = size_t(64) << 20;

} // namespace

std::string ini_escape(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\':
        case '=':
        case '[':
        case ']':
        case '#':
            out += '\\';
            out += c;
            break;
        default: out += c; break;
        }
    }
    return out;
}

namespace {

char unescaped_char(char c)
{
    switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    default: return c;
    }
}

// Reads escaped text from `line` at `pos` up to the first unescaped `stop` character (or the
// end); `pos` is left on the stop character. Answers whether the stop character was found.
bool read_escaped(const std::string &line, size_t &pos, char stop, std::string &out)
{
    while (pos < line.size()) {
        char c = line[pos];
        if (c == '\\' && pos + 1 < line.size()) {
            out += unescaped_char(line[pos + 1]);
            pos += 2;
            continue;
        }
        if (c == stop) return true;
        out += c;
        ++pos;
    }
    return false;
}

} // namespace

void ini_parse(const std::string &text, IniData &data)
{
    std::map<std::string, std::string> *section = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') // written on a system with CR LF lines
            line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t pos = 0;
        if (line[0] == '[') {
            pos = 1;
            std::string key;
            if (read_escaped(line, pos, ']', key))
                section = &data[key];
            else
                section = nullptr; // a broken section line: skip its lines rather than mix them
            continue;
        }
        std::string name, value;
        if (!section || !read_escaped(line, pos, '=', name)) continue;
        ++pos;
        read_escaped(line, pos, '\0', value);
        (*section)[name] = value;
    }
}

std::string ini_format(const IniData &data, const std::string &title)
{
    std::string out;
    if (!title.empty()) out += "# " + title + "\n";
    for (const auto &section : data) {
        out += "[" + ini_escape(section.first) + "]\n";
        for (const auto &entry : section.second) out += ini_escape(entry.first) + "=" + ini_escape(entry.second) + "\n";
    }
    return out;
}

FileRead read_whole_file(const std::string &path, std::string &content, std::string &error)
{
    // What is no regular file is refused here, with the caller's one report of it.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "it is no regular file";
        return FileRead::Failed;
    }
    size_t size = 0;
    char *bytes = static_cast<char *>(NqReadFileWhole(path.c_str(), kMaxTextFileBytes, &size));
    if (!bytes) {
        if (errno == ENOENT) return FileRead::Missing;
        error = strerror(errno);
        return FileRead::Failed;
    }
    content.assign(bytes, size);
    NqFreeMem(bytes, size + 1);
    return FileRead::Ok;
}

namespace {

bool make_directories(const std::string &dir)
{
    if (dir.empty()) return true;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !make_directories(dir.substr(0, slash))) return false;
    return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

} // namespace

bool write_file_atomically(const std::string &path, const std::string &content, std::string &error)
{
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (!make_directories(dir)) {
        error = std::string("cannot make folder ") + dir + ": " + strerror(errno);
        return false;
    }
    // The user's private settings: readable by the user only, whatever the umask.
    if (NqWriteFileWhole(path.c_str(), content.data(), content.size(), NqWRITE_PRIVATE)) return true;
    error = strerror(errno);
    return false;
}

} // namespace nqsys
