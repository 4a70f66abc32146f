// Text files of "[section]" and "name=value" lines, used by the registry and the locale
// catalogues, and the atomic file replacement that keeps a saved file whole.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "nqsysprivate.h"

namespace nqsys {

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
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        if (errno == ENOENT) return FileRead::Missing;
        error = strerror(errno);
        return FileRead::Failed;
    }
    content.clear();
    char buffer[8192];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
    bool failed = ferror(f) != 0;
    if (failed) error = strerror(errno);
    fclose(f);
    return failed ? FileRead::Failed : FileRead::Ok;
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

bool write_all(int fd, const std::string &content)
{
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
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
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        error = strerror(errno);
        return false;
    }
    // mkstemp makes the file readable by its owner only (0600), right for a user's settings.
    bool ok = write_all(fd, content) && fsync(fd) == 0;
    int saved_errno = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved_errno = errno;
    }
    if (ok && rename(name.data(), path.c_str()) != 0) {
        ok = false;
        saved_errno = errno;
    }
    if (!ok) {
        unlink(name.data());
        error = strerror(saved_errno);
    }
    return ok;
}

} // namespace nqsys
