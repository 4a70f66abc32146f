// The check of an MD5 mesh file: line by line, every count bounded by the file's size before a
// table is made for it and every index by its count, what is read printed as it is read.
// Numbers are read and printed locale-free.
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "nqmd5priv.h"
#include "oops/nqerror.h"
#include "plugins/io/md5/nqmd5conv.h"

namespace nqmd5 {

namespace {

const char *const kSource = "class";

// One line of the joints block, filled by joint_line. Both text fields have one byte more than the
// longest name, and joints_block starts from a zeroed record, so a copied name is ended without
// writing the terminator.
struct Joint {
    char name[SIZEOFJOINTNAME + 1];
    std::int32_t parentindice;
    double position[3];
    double orientation[4]; // x, y, z, w
    char parentname[SIZEOFJOINTNAME + 1];
    std::int32_t child_count;
};

// What a mesh block announces; its vertices, triangles and weights are checked, not kept.
struct Mesh {
    std::string shadername;
    // -1 means that the count line has not been seen yet, which differs from an announced 0. With
    // -1 no index passes index_in, so each count must stand before the lines it bounds.
    long long numverts = -1, numtris = -1, numweights = -1;
    long long weights_used = 0; // the end of the furthest weight range a vertex names
};

// The shortest line of each kind of record: a count above the file's size over it cannot be
// the file's.
constexpr long kShortestJointLine = 16; // "\"\" -1 ( 0 0 0 ) ( 0 0 0 )" and more
constexpr long kShortestMeshBlock = 8;  // "mesh {\n}\n"
constexpr long kShortestMeshLine = 8;   // "tri 0 0 0 0" and more

const char *skip_blanks(const char *p)
{
    while (*p == ' ' || *p == '\t') p++;
    return p;
}
const char *skip_space(const char *p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') p++;
    return p;
}

// Leading spaces and tabs skipped: the text after `tag` when the rest begins with it, else NULL.
const char *isattr(const char *line, const char *tag)
{
    // This compares a prefix, with case, and does not look at what follows: "numverts 8" tested
    // for "numverts" gives " 8". A line "numverts" is not taken for "vert", because the match has
    // to start at the first character that is not blank.
    const char *p = skip_blanks(line);
    const size_t n = strlen(tag);
    return strncmp(p, tag, n) == 0 ? p + n : NULL;
}

bool read_int(const char *&p, long long *v)
{
    p = skip_space(p);
    const char *end = p + strlen(p);
    // from_chars skips no blanks, hence the skip before it, and ignores the locale. It stops at
    // the first character that is no digit, so "0(" gives 0 and leaves the bracket for read_char;
    // a number too large for long long is an error.
    const auto r = std::from_chars(p, end, *v);
    if (r.ec != std::errc() || r.ptr == p) return false;
    p = r.ptr;
    return true;
}

bool read_double(const char *&p, double *v)
{
    p = skip_space(p);
    const char *end = p + strlen(p);
    const auto r = std::from_chars(p, end, *v);
    // from_chars also accepts "inf" and "nan"; the isfinite test keeps them out of positions,
    // weights and texture coordinates.
    if (r.ec != std::errc() || r.ptr == p || !isfinite(*v)) return false;
    p = r.ptr;
    return true;
}

bool read_char(const char *&p, char c)
{
    p = skip_space(p);
    if (*p != c) return false;
    p++;
    return true;
}

// A quoted text: the opening quote, the text, the closing quote on the same line.
bool read_quoted(const char *&p, std::string *text)
{
    if (!read_char(p, '"')) return false;
    // There are no escapes: the next quote ends the text, and blanks inside the quotes are kept.
    // An empty pair gives an empty text and succeeds.
    const char *close = strchr(p, '"');
    if (!close) return false;
    text->assign(p, (size_t)(close - p));
    p = close + 1;
    return true;
}

// "%f" without the locale: six decimals.
std::string fixed6(double v)
{
    // Large enough for any finite double: 309 digits before the point, a sign, the point and six
    // decimals make 317 characters. to_chars writes no terminator, so the string is built from the
    // end it returns.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("nan");
}

// Checks one file in one pass. run reads the header lines and hands over to joints_block or
// mesh_block, which take lines through the same line_ buffer until their closing brace and then
// return to run. The header counts size the tables that the blocks are checked against, so they
// must come first. A method that returns 0 has already reported its error, and the callers only
// pass the 0 on. Flags and tables are not reset, so a Reader serves a single run.
class Reader {
  public:
    Reader(FILE *fp, FILE *out) : fp_(fp), out_(out) {}

    int run()
    {
        // The end position gives the size that count divides. The return to the start is needed
        // because importHeader may have read the first line from the same stream already.
        if (fseek(fp_, 0, SEEK_END) != 0 || (size_ = ftell(fp_)) < 0 || fseek(fp_, 0, SEEK_SET) != 0)
            return fail(__LINE__, "Cannot reset file pointer");
        // Blank lines and lines that begin with none of these words are passed over.
        while (next_line()) {
            const char *rest;
            if ((rest = isattr(line_, "MD5Version"))) {
                long long v;
                // The range test makes the cast to int for "%d" keep the value.
                if (!read_int(rest, &v) || v < INT32_MIN || v > INT32_MAX)
                    return fail(__LINE__, "MD5Version without a version number");
                print("MD5 version in header: %d\n", (int)v);
            } else if ((rest = isattr(line_, "commandline"))) {
                std::string text;
                if (!read_quoted(rest, &text)) return fail(__LINE__, "The commandline is not a quoted text");
                print("Parse commandline\tOK\n%s\n", text.c_str());
            } else if ((rest = isattr(line_, "numJoints"))) {
                long long n;
                // The flag is needed beside the table: after "numJoints 0" the table is still
                // empty, and a second line would otherwise be accepted.
                if (!joints_.empty() || announced_joints_) return fail(__LINE__, "A second numJoints line");
                if (!count(rest, kShortestJointLine, &n)) return fail(__LINE__, "Number of joints out of range");
                // count has already bounded n by the file's size, so a short file cannot ask for a
                // huge table.
                joints_.resize((size_t)n);
                announced_joints_ = true;
                print("Nunber of joints %d\n", (int)n);
            } else if ((rest = isattr(line_, "numMeshes"))) {
                long long n;
                if (!meshes_.empty() || announced_meshes_) return fail(__LINE__, "A second numMeshes line");
                if (!count(rest, kShortestMeshBlock, &n)) return fail(__LINE__, "Number of meshes out of range");
                meshes_.resize((size_t)n);
                announced_meshes_ = true;
                print("Nunber of meshes %d\n", (int)n);
            } else if (isattr(line_, "joints")) {
                if (!joints_block()) return 0;
            } else if (isattr(line_, "mesh")) {
                if (!mesh_block()) return 0;
            }
        }
        // next_line gives false both at the end and on an overlong line; the second is already
        // reported, so no further message follows.
        if (overlong_) return 0;
        // fgets ends the loop on a read error just as it does at the end of the file, so only this
        // test tells a broken read from a complete one.
        if (ferror(fp_)) return fail(__LINE__, "The MD5 file could not be read");
        return 1;
    }

  private:
    FILE *fp_, *out_;
    long size_ = 0;
    char line_[LINEBUFSIZE];
    bool overlong_ = false;
    bool announced_joints_ = false, announced_meshes_ = false, joints_read_ = false;
    std::vector<Joint> joints_;
    std::vector<Mesh> meshes_;
    size_t mesh_blocks_ = 0;

    // The caller passes its own __LINE__, so the position reported is that of the failed check.
    // The constant 0 lets a check report and return in one statement.
    int fail(int line, const char *text)
    {
        NqErrPos(kSource, line);
        Nq_Error("%s", text);
        return 0;
    }

    void print(const char *format, ...)
    {
        if (!out_) return;
        va_list ap;
        va_start(ap, format);
        vfprintf(out_, format, ap);
        va_end(ap);
    }

    // The next line, at most LINEBUFSIZE - 1 characters: a longer one is an error.
    bool next_line()
    {
        if (!fgets(line_, sizeof line_, fp_)) return false;
        // A full buffer without a newline is either the file's last line, which is accepted, or
        // part of a longer one. One more character decides; it need not be put back, because
        // reading stops there.
        if (!strchr(line_, '\n')) {
            const int c = fgetc(fp_);
            if (c != EOF) {
                overlong_ = true;
                fail(__LINE__, "A line of the MD5 file is longer than 4047 characters");
                return false;
            }
        }
        return true;
    }

    // A count: a whole number from 0 to what a file of this size can hold.
    bool count(const char *p, long shortest, long long *n) const
    {
        // The division rounds down: in a file of 1000 bytes with 8 bytes a line, 125 passes and
        // 126 is refused. Zero is a valid count.
        return read_int(p, n) && *n >= 0 && *n <= size_ / shortest;
    }

    static bool block_end(const char *line) { return *skip_blanks(line) == '}'; }
    static bool blank(const char *line) { return *skip_space(line) == '\0'; }

    int joints_block()
    {
        if (joints_read_) return fail(__LINE__, "A second joints block");
        joints_read_ = true;
        size_t lines = 0;
        bool closed = false;
        while (next_line()) {
            if (block_end(line_)) {
                closed = true;
                print("Block of Joints end\n");
                break;
            }
            if (blank(line_)) continue;
            Joint j{};
            // A line beyond the announced number is still parsed but not stored. With "numJoints
            // 2" and three joint lines, the third is read, lines becomes 3 and the comparison
            // after the loop fails the file.
            if (!joint_line(line_, &j, lines < joints_.size())) return 0;
            if (lines < joints_.size()) joints_[lines] = j;
            lines++;
        }
        if (overlong_) return 0;
        if (!closed) return fail(__LINE__, "The joints block is not closed");
        if (lines != joints_.size()) return fail(__LINE__, "Number of joints in header and joints block are not equal");
        for (size_t i = 0; i < joints_.size(); i++) {
            Joint &j = joints_[i];
            if (j.parentindice == -1) {
                j.child_count = 1;
            } else {
                j.parentindice = -1;
                std::int32_t children = 0;
                for (const Joint &k : joints_)
                    if (k.parentindice == (std::int32_t)i) children++;
                j.child_count = children;
            }
            print("Number of childs attached to bone offset %d is %d\n", (int)i, (int)j.child_count);
        }
        return 1;
    }

    // A joint line; the parent is checked for a joint the table keeps (one beyond it ends the
    // block with the count error).
    int joint_line(const char *line, Joint *j, bool kept)
    {
        const char *p = line;
        std::string name;
        if (!read_quoted(p, &name)) return fail(__LINE__, "A joint line without its quoted name");
        // The length is tested before the copy, since the field holds SIZEOFJOINTNAME characters
        // and its terminator.
        if (name.size() > SIZEOFJOINTNAME) return fail(__LINE__, "Joint name to long, more than 16 character");
        memcpy(j->name, name.data(), name.size());
        long long parent;
        if (!read_int(p, &parent)) return fail(__LINE__, "A joint line without its parent index");
        // -1 stands for no parent. The upper bound is the announced count and not the lines read
        // so far, so a joint may name a parent that comes later in the block.
        if (kept && (parent < -1 || parent >= (long long)joints_.size()))
            return fail(__LINE__, "A joint names a parent the joints table does not have");
        j->parentindice = parent < INT32_MIN || parent > INT32_MAX ? -1 : (std::int32_t)parent;
        double o[3];
        if (!read_char(p, '(') || !read_double(p, &j->position[0]) || !read_double(p, &j->position[1]) ||
            !read_double(p, &j->position[2]) || !read_char(p, ')') || !read_char(p, '(') || !read_double(p, &o[0]) ||
            !read_double(p, &o[1]) || !read_double(p, &o[2]) || !read_char(p, ')'))
            return fail(__LINE__, "A joint line without its position and orientation");
        // The file holds x, y and z of a unit quaternion; w follows from the length being 1 and is
        // taken as negative. For (0.5 0.5 0.5) t is 0.25 and w is -0.5. Rounding can push t just
        // below 0, where the root would be NaN, so w is 0 there.
        const float t = (float)(1.0 - (o[0] * o[0] + o[1] * o[1] + o[2] * o[2]));
        j->orientation[0] = o[0], j->orientation[1] = o[1], j->orientation[2] = o[2];
        j->orientation[3] = t < 0 ? 0.0 : -sqrt((double)t);
        // The comment marker and the parent's name, cut to the field.
        p = skip_space(p);
        // The comment is optional. For a line that ends in "// " nothing is left to copy, and
        // parentname stays the empty text of the zeroed record.
        if (p[0] == '/' && p[1] == '/') {
            p = skip_space(p + 2);
            size_t n = 0;
            while (p[n] && p[n] != ' ' && p[n] != '\t' && p[n] != '\r' && p[n] != '\n' && n < SIZEOFJOINTNAME) n++;
            memcpy(j->parentname, p, n);
        }
        print("Joint name %s parent %d position (%s %s %s)\n orientation (%s %s %s %s) and parentname %s\n", j->name,
              (int)j->parentindice, fixed6(j->position[0]).c_str(), fixed6(j->position[1]).c_str(),
              fixed6(j->position[2]).c_str(), fixed6(j->orientation[0]).c_str(), fixed6(j->orientation[1]).c_str(),
              fixed6(j->orientation[2]).c_str(), fixed6(j->orientation[3]).c_str(), j->parentname);
        return 1;
    }

    int mesh_block()
    {
        // Blocks are numbered from 1 in the order they appear, and the table from 0. The test
        // against the table also fails a block that stands before the numMeshes line, when the
        // table is still empty.
        const size_t number = ++mesh_blocks_;
        if (number > meshes_.size()) return fail(__LINE__, "A mesh block beyond the number of meshes announced");
        Mesh &m = meshes_[number - 1];
        print("Block of a mesh %d begin\n", (int)number);
        while (next_line()) {
            const char *p;
            if (block_end(line_)) {
                // This can only be judged at the end, because vert lines may come before
                // numweights. A missing numweights line counts as 0, so then a vertex that names
                // any weight fails the mesh.
                if (m.weights_used > (m.numweights < 0 ? 0 : m.numweights))
                    return fail(__LINE__, "A vertex of the mesh names weights the mesh does not have");
                print("Block where mesh %d end's\n", (int)number);
                return 1;
            }
            if ((p = isattr(line_, "shader"))) {
                print("Read shader string of the mesh %d\n", (int)number);
                if (!read_quoted(p, &m.shadername)) return fail(__LINE__, "The shader of a mesh is not a quoted text");
                print("Parse shader\tOK\n\"%s\"\n", m.shadername.c_str());
            } else if ((p = isattr(line_, "numverts"))) {
                // A count that is set already means a second line, which is refused here and for
                // the triangles and weights below.
                if (m.numverts >= 0 || !count(p, kShortestMeshLine, &m.numverts))
                    return fail(__LINE__, "Number of vertices out of range");
            } else if ((p = isattr(line_, "vert"))) {
                if (!vertex_line(p, m)) return 0;
            } else if ((p = isattr(line_, "numtris"))) {
                if (m.numtris >= 0 || !count(p, kShortestMeshLine, &m.numtris))
                    return fail(__LINE__, "Number of triangles out of range");
            } else if ((p = isattr(line_, "tri"))) {
                if (!triangle_line(p, m)) return 0;
            } else if ((p = isattr(line_, "numweights"))) {
                if (m.numweights >= 0 || !count(p, kShortestMeshLine, &m.numweights))
                    return fail(__LINE__, "Number of weights out of range");
            } else if ((p = isattr(line_, "weight"))) {
                if (!weight_line(p, m)) return 0;
            }
        }
        if (overlong_) return 0;
        return fail(__LINE__, "A mesh block is not closed");
    }

    static bool index_in(long long i, long long n) { return i >= 0 && i < n; }

    int vertex_line(const char *p, Mesh &m)
    {
        long long index, start, n;
        double u, v;
        if (!read_int(p, &index) || !read_char(p, '(') || !read_double(p, &u) || !read_double(p, &v) ||
            !read_char(p, ')') || !read_int(p, &start) || !read_int(p, &n))
            return fail(__LINE__, "A vert line without its index, texture coordinates and weights");
        if (!index_in(index, m.numverts)) return fail(__LINE__, "A vertex index beyond the number of vertices");
        // With both numbers held to 32 bits, their sum below cannot overflow a long long.
        if (start < 0 || n < 0 || start > INT32_MAX || n > INT32_MAX)
            return fail(__LINE__, "A vertex names weights the mesh does not have");
        // Only the furthest end is kept: weights 4 to 6 (start 4, n 3) give 7, so the mesh needs
        // at least 7 weights when its block closes.
        if (start + n > m.weights_used) m.weights_used = start + n;
        return 1;
    }

    int triangle_line(const char *p, Mesh &m)
    {
        long long index, a, b, c;
        if (!read_int(p, &index) || !read_int(p, &a) || !read_int(p, &b) || !read_int(p, &c))
            return fail(__LINE__, "A tri line without its index and three vertices");
        if (!index_in(index, m.numtris)) return fail(__LINE__, "A triangle index beyond the number of triangles");
        // The vertices are checked against the announced number, not against the vert lines read,
        // so numverts has to precede the first tri line.
        if (!index_in(a, m.numverts) || !index_in(b, m.numverts) || !index_in(c, m.numverts))
            return fail(__LINE__, "A triangle names a vertex the mesh does not have");
        return 1;
    }

    int weight_line(const char *p, Mesh &m)
    {
        long long index, joint;
        double bias, x, y, z;
        if (!read_int(p, &index) || !read_int(p, &joint) || !read_double(p, &bias) || !read_char(p, '(') ||
            !read_double(p, &x) || !read_double(p, &y) || !read_double(p, &z) || !read_char(p, ')'))
            return fail(__LINE__, "A weight line without its index, joint, bias and position");
        if (!index_in(index, m.numweights)) return fail(__LINE__, "A weight index beyond the number of weights");
        // The table has its full size from the numJoints line on, so that line must precede the
        // first weight, while the joints block itself may follow later.
        if (!index_in(joint, (long long)joints_.size()))
            return fail(__LINE__, "A weight names a joint the joints table does not have");
        return 1;
    }
};

} // namespace

int parseNQMD5CONV(NqOBJ *, FILE *fp, FILE *out)
{
    if (!fp) return 0;
    // The tables live in this local object and go with it. The stream stays open for the caller,
    // who owns it.
    Reader reader(fp, out);
    return reader.run();
}

int importHeader(FILE *fp, FILE *out)
{
    char line[LINEBUFSIZE];
    // A NULL stream or an empty file fails here without a comparison. One line is consumed, and a
    // line longer than the buffer does not matter, since only its first three characters count.
    const bool ok = fp && fgets(line, sizeof line, fp) && strncmp(line, "MD5", 3) == 0;
    if (out) fputs(ok ? "Fileformat recognition\tOK\n" : "Fileformat recognition\tERROR\n", out);
    return ok ? 1 : 0;
}

} // namespace nqmd5
