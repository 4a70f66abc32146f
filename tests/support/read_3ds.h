// Reads a 3DS chunk file back as the tests check it: the objects under the editor chunk with
// their names, vertices and faces, every chunk length checked against what holds it.
#pragma once

#include <stdint.h>
#include <string.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace read3ds {

// Filled by Reader::object and Reader::mesh. An object without a mesh chunk still counts, with
// both lists empty.
struct Object {
    std::string name;
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<unsigned, 4>> faces; // three indices and the flag word
};

// `ok` turns true only when the whole file has been walked. After a failure `objects` still holds
// those finished before it, so check `ok` before trusting the counts.
struct File {
    bool ok = false;
    std::string error;
    std::vector<Object> objects;
    size_t vertex_count() const
    {
        size_t n = 0;
        for (const Object &o : objects) n += o.vertices.size();
        return n;
    }
    // The objects' names, in file order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Object &o : objects) out.push_back(o.name);
        return out;
    }
    size_t face_count() const
    {
        size_t n = 0;
        for (const Object &o : objects) n += o.faces.size();
        return n;
    }
};

// Walks the nested chunks from the outside in: read() takes the main chunk, editor() the objects,
// object() the name and mesh() the lists. Each level hands its own end down as the limit for the
// chunks inside it, and steps over ids it does not know by their length.
class Reader {
  public:
    explicit Reader(std::vector<unsigned char> bytes) : b_(std::move(bytes)) {}

    File read()
    {
        File f;
        size_t end = 0;
        // The main chunk must end exactly at the last byte, so trailing bytes fail just as a short
        // file does. An empty file fails here too, having no room for a header.
        if (!chunk(0, b_.size(), 0x4D4D, &end) || end != b_.size()) return fail(f, "no main chunk over the whole file");
        size_t at = 6;
        while (at < end) {
            unsigned id;
            size_t next;
            if (!any_chunk(at, end, &id, &next)) return fail(f, "a chunk of the main chunk overruns it");
            // editor() has already stored its reason in `f`, so the file is returned as it stands.
            if (id == 0x3D3D && !editor(at + 6, next, f)) return f;
            at = next;
        }
        f.ok = true;
        return f;
    }

  private:
    std::vector<unsigned char> b_;

    static File &fail(File &f, const std::string &why)
    {
        f.ok = false;
        // The first reason is kept; later calls cannot overwrite it.
        if (f.error.empty()) f.error = why;
        return f;
    }
    // Low byte first: the bytes 10 41 give 0x4110. Neither this nor u32 checks bounds, so callers
    // must first prove that the bytes are there.
    unsigned u16(size_t at) const { return (unsigned)b_[at] | ((unsigned)b_[at + 1] << 8); }
    uint32_t u32(size_t at) const
    {
        return (uint32_t)b_[at] | ((uint32_t)b_[at + 1] << 8) | ((uint32_t)b_[at + 2] << 16) |
               ((uint32_t)b_[at + 3] << 24);
    }
    float f32(size_t at) const
    {
        const uint32_t v = u32(at);
        float f;
        // Copying the bits avoids reading an integer through a float pointer, which the language
        // does not allow.
        memcpy(&f, &v, sizeof f);
        return f;
    }
    // A header is six bytes, a 16-bit id and a 32-bit length that counts the header itself. At 6
    // with length 20 the data starts at 12 and the next chunk at 26.
    bool any_chunk(size_t at, size_t limit, unsigned *id, size_t *end) const
    {
        if (at + 6 > limit) return false;
        *id = u16(at);
        const uint32_t length = u32(at + 2);
        // A length below 6 must be refused: with 0 the callers' loops would never advance.
        if (length < 6 || at + length > limit) return false;
        *end = at + length;
        return true;
    }
    bool chunk(size_t at, size_t limit, unsigned want, size_t *end) const
    {
        unsigned id;
        return any_chunk(at, limit, &id, end) && id == want;
    }
    bool editor(size_t at, size_t end, File &f)
    {
        while (at < end) {
            unsigned id;
            size_t next;
            if (!any_chunk(at, end, &id, &next)) return fail(f, "a chunk of the editor overruns it"), false;
            if (id == 0x4000 && !object(at + 6, next, f)) return false;
            at = next;
        }
        return true;
    }
    bool object(size_t at, size_t end, File &f)
    {
        Object o;
        while (at < end && b_[at]) o.name += (char)b_[at++];
        // Reaching the end means the name ran to the chunk's edge without a NUL.
        if (at >= end) return fail(f, "an object name without its NUL"), false;
        at++;
        while (at < end) {
            unsigned id;
            size_t next;
            if (!any_chunk(at, end, &id, &next)) return fail(f, "a chunk of an object overruns it"), false;
            if (id == 0x4100 && !mesh(at + 6, next, o, f)) return false;
            at = next;
        }
        // Added only once all its chunks have passed, so a broken object never appears in the
        // list.
        f.objects.push_back(o);
        return true;
    }
    bool mesh(size_t at, size_t end, Object &o, File &f)
    {
        while (at < end) {
            unsigned id;
            size_t next;
            if (!any_chunk(at, end, &id, &next)) return fail(f, "a chunk of a mesh overruns it"), false;
            const size_t data = at + 6;
            if (id == 0x4110) {
                if (data + 2 > next) return fail(f, "a vertex list without its count"), false;
                const unsigned n = u16(data);
                // Three vertices need 2 + 3 * 12 = 38 bytes of data. Bytes beyond the list are
                // accepted and ignored.
                if (data + 2 + 12ull * n > next) return fail(f, "a vertex list longer than its chunk"), false;
                for (unsigned i = 0; i < n; i++) {
                    const size_t p = data + 2 + 12ull * i;
                    o.vertices.push_back({f32(p), f32(p + 4), f32(p + 8)});
                }
            } else if (id == 0x4120) {
                if (data + 2 > next) return fail(f, "a face list without its count"), false;
                const unsigned n = u16(data);
                // Each face takes four 16-bit words, so 12 faces need 2 + 12 * 8 = 98 bytes; the
                // chunk may go on after them.
                if (data + 2 + 8ull * n > next) return fail(f, "a face list longer than its chunk"), false;
                for (unsigned i = 0; i < n; i++) {
                    const size_t p = data + 2 + 8ull * i;
                    o.faces.push_back({u16(p), u16(p + 2), u16(p + 4), u16(p + 6)});
                }
            }
            at = next;
        }
        // Checked after the loop because the face list may come before the vertex list. The fourth
        // word holds flags, not an index, and is left out.
        for (const auto &face : o.faces)
            for (int k = 0; k < 3; k++)
                if (face[(size_t)k] >= o.vertices.size()) return fail(f, "a face on a vertex that is not there"), false;
        return true;
    }
};

inline File read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        File f;
        f.error = "cannot open " + path;
        return f;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Reader(std::move(bytes)).read();
}

} // namespace read3ds
