// The OBJ reader: ObjParser reads one Wavefront OBJ text into memory (vertices, texture
// vertices, normals, faces, lines and the names faces were given under) and then builds the
// host's objects from it: a level, subdivision surfaces with their texture coordinates and
// point groups, curves and materials. MtlParser is the material-library reader.
#pragma once

#include <stdio.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/nqvector.h"
#include "nqobj/nqgroup.h"
#include "nqobjpriv.h"
#include "oops/nqoops.h"

namespace nqobj {

using VertexList = std::vector<NqVECTOR>;
using IndexList = std::vector<NqINT>;

struct Object;

// One face: its corners' indices into vx, vt and vn (0-based; -1 for an index that names no
// element) are the parser's vidx, tidx and nidx from vfirst, tfirst and nfirst on; the entries
// of the name lists that were current when it was read.
struct Face {
    size_t vfirst, tfirst, nfirst;
    NqINT vcount, tcount, ncount;
    Object *object, *group, *matgroup, *texture, *smoothgroup;
};

// One line: its points' indices into vx are the parser's lidx from `first` on.
struct Line {
    size_t first;
    NqINT count;
};

// An entry of a name list: the faces given under its name, in file order (kept by the split
// list; the other lists count them, each face knowing its entry of every list).
struct Object {
    std::string prefix, name;
    std::vector<std::uint32_t> faceIndices;
    size_t faceCount = 0;
    bool keepsFaces = false;
    void add(size_t i)
    {
        faceCount++;
        if (keepsFaces) faceIndices.push_back((std::uint32_t)i);
    }
};

// An ordered set of entries, unique by name (byte by byte) and walked in ascending name order,
// with its current entry.
class ObjectList {
  public:
    using Set = std::map<std::string, Object>;
    void init(const std::string &aprefix, const std::string &name, bool keepsFaces = false);
    void add(const std::string &name);
    Object *current() const { return cur; }
    const Set &entries() const { return set; }
    const std::string &prefix() const { return prefix_; }

  private:
    Set set;
    std::string prefix_;
    bool keeps = false;
    Object *cur = nullptr;
};

struct ErrorException {
    std::string text;
};

// One material definition of a library.
struct Material {
    std::string name;
    float su = 0, sv = 0, Ns = 0, Ka = 0, Kd = 0, Ks = 0, d = 0;
    NqINT illum = 2;
    std::string map_Kd, map_Ka, map_Ks, map_d, map_bump;
    Material() = default;
    explicit Material(const std::string &n) : name(n) {}
};
using MaterialList = std::vector<Material>;

class ObjParser {
  public:
    enum Token {
        ERROR_TOKEN,
        EOF_TOKEN,
        NEWLINE_TOKEN,
        SEPARATOR_TOKEN,
        TEXT_TOKEN,
        INTEGER_TOKEN,
        FLOAT_TOKEN,
        VERTEX_TOKEN,
        VERTEX_NORMAL_TOKEN,
        TEXTURE_VERTEX_TOKEN,
        FACE_TOKEN,
        GROUP_TOKEN,
        OBJECT_TOKEN,
        USEMTL_TOKEN,
        USEMAP_TOKEN,
        SMOOTHING_TOKEN,
        MTLLIB_TOKEN,
        LINE_TOKEN,
        FILENAME_TOKEN,
    };
    // The longest line read; a longer one ends the read with an error.
    static constexpr size_t MAX_LINE = 1 << 20;

    ObjParser(NqCLASS *cl, NqOBJ *obj, FILE *fp);
    ObjParser(const ObjParser &) = delete;
    ObjParser &operator=(const ObjParser &) = delete;

    // Reads the file and builds; 1, or 0 when the file could not be read or a building stage
    // was aborted.
    NqBOOL parse();
    // A read that replaces the scene empties both layers once the whole file has been read, so
    // that a file that cannot be read leaves the scene as it was.
    bool replace = false;

    // What was read (for the tests of the reader).
    const VertexList &vertices() const { return vx; }
    const VertexList &textureVertices() const { return vt; }
    const VertexList &normals() const { return vn; }
    const std::vector<Face> &faceList() const { return faces; }
    const IndexList &vertexIndices() const { return vidx; }
    const IndexList &textureIndices() const { return tidx; }
    const IndexList &normalIndices() const { return nidx; }

  private:
    // ---- reading ----
    // The next byte into c: the bytes of a line are taken from the buffer here, the rest (a
    // line end, the buffer's end) by consumeSlow.
    void consume()
    {
        if (eof) return;
        if (c == '\n') {
            lineNumber++;
            lineLength = 0;
        }
        if (bufpos < buflen && buf[bufpos] != '\r') {
            c = buf[bufpos++];
            s[0] = (char)c;
            position++;
            if (++lineLength > MAX_LINE) lineTooLong();
            return;
        }
        consumeSlow();
    }
    void consumeSlow();
    [[noreturn]] void lineTooLong();
    template <class InRun>
    void takeRun(InRun inRun);
    void nextToken();
    static bool isWhiteSpace(int ch) { return ch == ' ' || ch == '\t' || ch == 0; }
    static bool isWordChar(int ch) { return !isWhiteSpace(ch) && ch != '\n'; }
    void comment();
    void number();
    void classifyNumber(bool isFloat);
    void text();
    void extFileName();
    void name();
    std::string longName(const char *defaultname);

    void vertex();
    void texture_vertex();
    void vertex_normal();
    void face();
    void line();
    void group();
    void object();
    void usemtl();
    void usemap();
    void mtllib();
    void coordinate(double &f, double scale);
    void vertex_id(IndexList &indices, size_t curIndex);
    NqBOOL loadMatlib(const std::string &matlib);
    void progress();
    [[noreturn]] void fail(const std::string &text);
    bool atEnd() const { return eof; }

    // ---- building ----
    NqBOOL build();
    NqBOOL createLevel(const std::string &name);
    void resetLevel();
    NqBOOL createObjects();
    NqOBJ *createSDS(const Object &obj, IndexList &used_vxi);
    bool pointwiseUV(const Object &obj, const IndexList &used_vxi, std::vector<NqVECTOR> &uv);
    NqBOOL createUVCoords(const Object &obj, NqOBJ *subdiv, const IndexList &used_vxi);
    NqBOOL flipNormals(NqOBJ *subdiv);
    void findInsideFaces(const Object &obj, const IndexList &used_vxi);
    NqBOOL createGroups(NqOBJ *target, const Object &tobj, Object *Face::*entryOf, const IndexList &used_vxi);
    NqBOOL createGroup(NqOBJ *target, const Object &objgroup, const std::vector<size_t> &inside,
                       const IndexList &used_vxi);
    NqBOOL createGroup(NqOBJ *target, const std::string &name, const NqGROUPPOINT *points, int npoints);
    NqBOOL setFaceMaterialUV(NqOBJ *subdiv, NqINT findex, const std::string &mat_name, const NqVECTOR *uv);
    NqBOOL attachFaceMaterial(NqOBJ *subdiv, NqINT findex, const std::string &mat_name);
    NqBOOL createLines();
    NqBOOL createLine(const Line &line);
    NqVECTOR foldAndInvert(NqVECTOR uv) const;
    void aborted(const char *text);

    // ---- materials ----
    NqBOOL createMaterials();
    NqBOOL createMaterial(const Material &material);
    NqOBJ *createMatPhase(NqOBJ *mat);

    FILE *fp;
    NqCLASS *cl;
    NqOBJ *obj;
    ObjData *self;
    std::string fileName;
    int c = 0;
    char s[2] = {0, 0};
    int type = -1;
    bool startOfLine = true;
    std::string textbuffer, namebuffer;
    double d = 0;
    std::int64_t l = 0;
    bool imported = false, dialogDisplayed = false, fileNameExpected = false;
    NqOBJ *prev_level = nullptr;
    bool levelChanged = false;
    int new_vcount = 0, fcount = 0;
    VertexList vx, vt, vn;
    std::vector<Face> faces;
    std::vector<Line> lines;
    // The corner indices of every face (vertex, texture, normal) and line, in file order.
    IndexList vidx, tidx, nidx, lidx;
    ObjectList objects, ogroups, ggroups, mgroups, tgroups, sgroups;
    MaterialList materials;

    // The input, read in blocks; the byte position of `c` in the file; the line being read.
    std::vector<unsigned char> buf;
    size_t bufpos = 0, buflen = 0;
    long long position = 0, reported = -1;
    long long lineNumber = 1;
    size_t lineLength = 0;
    bool eof = false;
    bool stageAborted = false;
    bool pointwiseDone = false; // the surface being built got its point-wise coordinates
    // The file vertices the object being built uses, in the order of first use; marks of the
    // vertices a point group took (cleared after each group).
    std::vector<NqINT> pointOrder;
    std::vector<char> marks;
    // The faces each vertex is a corner of (vertexFaces from vertexFaceStart[v] to
    // vertexFaceStart[v + 1]), made once; the faces wholly inside the object being built, in
    // file order; the object each face was last looked at for.
    std::vector<size_t> vertexFaceStart, vertexFaces;
    std::vector<std::uint32_t> insideFaces;
    std::vector<std::uint32_t> faceStamp;
    std::uint32_t stamp = 0;
    int readByte();
    void unreadByte();
};

// The material-library reader. The entry opens nothing: a library gives no materials.
struct MtlParser {
    MtlParser(NqCLASS *cl, NqOBJ *obj);
    bool parse(const std::string &filename, MaterialList &matlist);

    NqCLASS *cl;
    NqOBJ *obj;
    ObjData *self;
};

// Reads a number of OBJ text, "." as the decimal point whatever the locale: the whole of
// [text, text + n) must convert. false for anything else (also for a float beyond the range).
bool parseObjFloat(const char *text, size_t n, double *value);
bool parseObjInteger(const char *text, size_t n, std::int64_t *value, bool *overflow);

} // namespace nqobj
