// The host's "3DS" saver (1471, "nq3ds"), plug-in libnq3ds.so: the filer drives it object by
// object; each object's triangles come from rendering it into a ray engine, and ENDWRITE
// writes the whole chunk file into a temporary file that then replaces the target.
#include "nqcode/nq3ds.h"

#include <errno.h>
#include <fcntl.h>
#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqraytr/nqraytrstandin.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Mesh {
    std::string name;
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<uint16_t, 3>> faces;
};

// The render filter's method, sent to the saver itself: only the object being written renders,
// not what it holds (a level's children are written one by one).
constexpr int kRenderOnly = 1471001;

struct Writer {
    std::vector<Mesh> meshes;
    NqOBJ *engine = nullptr; // made on the first object, one world per object
    NqOBJ *rendering = nullptr;
    bool failed = false;
    bool finished = false;
};

struct Io3dsData {
    Writer *writer;
};

NqCLASSREG io3ds_reg;

Writer *writer_of(NqCLASS *cl, NqOBJ *obj) { return ((Io3dsData *)NqCL_IADDR(cl, obj))->writer; }

std::string file_name(NqOBJ *obj)
{
    const char *name = nullptr;
    NqGetAttrs(obj, NqIEA_FileName, &name, NqTAG_END);
    return name ? name : "";
}

bool writing(NqOBJ *obj)
{
    NqINT mode = 1;
    NqGetAttrs(obj, NqIEA_Mode, &mode, NqTAG_END);
    return mode == 0;
}

std::string object_name(NqOBJ *obj)
{
    const char *name = nullptr;
    NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    std::string s = name && *name ? name : "Object";
    if (s.size() > Nq3DS_NAMELEN) s.resize(Nq3DS_NAMELEN);
    return s;
}

bool fits_float(NqFLOAT v) { return isfinite(v) && fabs(v) <= FLT_MAX; }

// The triangles `obj` itself renders into the writer's ray engine, in absolute space.
bool triangles_of(NqOBJ *io, Writer *w, NqOBJ *obj, std::vector<NqVECTOR> &corners)
{
    if (!w->engine) w->engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    if (!w->engine) NqFAIL(false, "nq3ds: no ray engine to take the triangles of the objects");
    NqSendMsgA3(w->engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    NqHostRenderClear(w->engine);
    w->rendering = obj;
    NqSendMsg(obj, NqPRIMM_RENDER, NqPRIMA_RenderEngine, w->engine, NqPRIMA_RenderFilter, io, NqPRIMA_RenderFilterMth,
              NqIntToWord(kRenderOnly), NqTAG_END);
    w->rendering = nullptr;
    NqSendMsgA3(w->engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    for (const NqRenderRecord &r : NqHostRenderLog(w->engine))
        if (r.accepted && r.method == NqFRM_BEGINSURFACE && r.clid == NqCLID_STRIANGLE)
            corners.insert(corners.end(), r.triangles.begin(), r.triangles.end());
    NqHostRenderClear(w->engine);
    return true;
}

// One object's triangles as meshes of at most Nq3DS_MAXPERMESH vertices and faces each, equal
// corners shared within a mesh.
bool add_object(NqOBJ *io, Writer *w, NqOBJ *obj)
{
    std::vector<NqVECTOR> corners;
    if (!triangles_of(io, w, obj, corners)) return false;
    const std::string name = object_name(obj);
    for (const NqVECTOR &c : corners)
        if (!fits_float(c.r) || !fits_float(c.s) || !fits_float(c.t))
            NqFAIL(false, "nq3ds: object '%s' has a corner that is no finite number of float range", name.c_str());
    Mesh *mesh = nullptr;
    std::map<std::array<float, 3>, uint16_t> index;
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        if (!mesh || mesh->faces.size() >= Nq3DS_MAXPERMESH || mesh->vertices.size() + 3 > Nq3DS_MAXPERMESH) {
            w->meshes.push_back(Mesh{name, {}, {}});
            mesh = &w->meshes.back();
            index.clear();
        }
        std::array<uint16_t, 3> face;
        for (int k = 0; k < 3; k++) {
            const NqVECTOR &c = corners[i + (size_t)k];
            const std::array<float, 3> v = {(float)c.r, (float)c.s, (float)c.t};
            auto found = index.find(v);
            if (found == index.end()) {
                found = index.emplace(v, (uint16_t)mesh->vertices.size()).first;
                mesh->vertices.push_back(v);
            }
            face[k] = found->second;
        }
        mesh->faces.push_back(face);
    }
    return true;
}

// ---- the chunk file ----

struct Bytes {
    std::vector<unsigned char> out;
    std::vector<size_t> open; // where the chunks begun and not yet ended start

    void u16(unsigned v)
    {
        out.push_back((unsigned char)(v & 0xFF));
        out.push_back((unsigned char)((v >> 8) & 0xFF));
    }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; i++) out.push_back((unsigned char)((v >> (8 * i)) & 0xFF));
    }
    void f32(float f)
    {
        uint32_t v;
        memcpy(&v, &f, sizeof v);
        u32(v);
    }
    void begin(unsigned id)
    {
        open.push_back(out.size());
        u16(id);
        u32(0);
    }
    // The chunk's length goes into its header; false when it is longer than a length can say.
    bool end()
    {
        const size_t at = open.back();
        open.pop_back();
        const uint64_t length = out.size() - at;
        if (length > Nq3DS_MAXFILE) return false;
        for (int i = 0; i < 4; i++) out[at + 2 + (size_t)i] = (unsigned char)((length >> (8 * i)) & 0xFF);
        return true;
    }
};

bool encode(const Writer *w, Bytes &b)
{
    b.begin(Nq3DS_MAIN);
    b.begin(Nq3DS_EDITOR);
    for (const Mesh &m : w->meshes) {
        b.begin(Nq3DS_OBJECT);
        b.out.insert(b.out.end(), m.name.begin(), m.name.end());
        b.out.push_back(0);
        b.begin(Nq3DS_TRIMESH);
        b.begin(Nq3DS_VERTICES);
        b.u16((unsigned)m.vertices.size());
        for (const auto &v : m.vertices)
            for (float f : v) b.f32(f);
        if (!b.end()) return false;
        b.begin(Nq3DS_FACES);
        b.u16((unsigned)m.faces.size());
        for (const auto &f : m.faces) {
            for (uint16_t i : f) b.u16(i);
            b.u16(Nq3DS_FACEFLAGS);
        }
        if (!b.end() || !b.end() || !b.end()) return false;
        if (b.out.size() > Nq3DS_MAXFILE) return false;
    }
    return b.end() && b.end();
}

// A new file beside `name` that no one else has; "" (reported) when none can be made.
std::string temp_beside(const std::string &name)
{
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; attempt++) {
        char suffix[48];
        snprintf(suffix, sizeof suffix, ".%d-%u.part", (int)getpid(), serial++);
        const std::string temp = name + suffix;
        const int handle = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (handle < 0) {
            if (errno == EEXIST) continue;
            NqFAIL(std::string(), "nq3ds: '%s' cannot be written: %s", name.c_str(), strerror(errno));
        }
        struct stat st;
        if (stat(name.c_str(), &st) == 0) fchmod(handle, st.st_mode & 07777);
        close(handle);
        return temp;
    }
    NqFAIL(std::string(), "nq3ds: no temporary file could be made beside '%s'", name.c_str());
}

bool write_file(const std::string &name, const std::vector<unsigned char> &bytes)
{
    const std::string temp = temp_beside(name);
    if (temp.empty()) return false;
    FILE *f = fopen(temp.c_str(), "wb");
    bool ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && fclose(f) != 0) ok = false;
    if (ok && rename(temp.c_str(), name.c_str()) != 0) {
        NqError("nq3ds: '%s' cannot be replaced: %s", name.c_str(), strerror(errno));
        ok = false;
    } else if (!ok) {
        NqError("nq3ds: '%s' could not be written: %s", name.c_str(), strerror(errno));
    }
    if (!ok) unlink(temp.c_str());
    return ok;
}

void *finish(NqOBJ *obj, Writer *w)
{
    if (w->finished || w->failed || !writing(obj)) return NULL;
    w->finished = true;
    const std::string name = file_name(obj);
    if (name.empty()) NqFAIL(NULL, "nq3ds: no file name was given");
    Bytes b;
    if (!encode(w, b)) NqFAIL(NULL, "nq3ds: '%s' would be longer than a 3DS file can be", name.c_str());
    return write_file(name, b.out) ? NqIntToWord(1) : NULL;
}

void *step(Writer *w, bool ok)
{
    if (!ok) w->failed = true;
    return ok ? NqIntToWord(1) : NULL;
}

void *io3ds_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        // The base opens no file: the target is written only when everything is there.
        NqTAG tags[] = {{NqIEA_OpenClose, NqIntToWord(0)}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, tags);
        if (o) ((Io3dsData *)NqCL_IADDR(cl, o))->writer = new Writer;
        return o;
    }
    case NqRM_DELETE: {
        Writer *w = writer_of(cl, obj);
        if (w && w->engine) NqObjectDelete(w->engine);
        delete w;
        ((Io3dsData *)NqCL_IADDR(cl, obj))->writer = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIEM_BEGINWRITE: return step(writer_of(cl, obj), writing(obj));
    case NqIEM_WRITEOBJECTS: {
        Writer *w = writer_of(cl, obj);
        if (!writing(obj) || w->finished || w->failed || !p3) return step(w, false);
        return step(w, add_object(obj, w, (NqOBJ *)p3));
    }
    case NqIEM_WRITEOBJECTSBEGINLEVEL:
    case NqIEM_WRITEOBJECTSENDLEVEL: return step(writer_of(cl, obj), writing(obj));
    case NqIEM_ENDWRITE: return finish(obj, writer_of(cl, obj));
    case kRenderOnly: {
        Writer *w = writer_of(cl, obj);
        return NqIntToWord(w && p1 && p1 == w->rendering);
    }
    case NqIEM_BEGINREAD:
    case NqIEM_ENDREAD: NqFAIL(NULL, "nq3ds: 3DS files are saved only");
    case NqIECM_GETFILEEXTENSION: return (void *)Nq3DS_EXTENSION;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&io3ds_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

extern "C" {

int NqRegister3DSClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IMPORTEXPORT, NqCLID_3DS, io3ds_dispatch, (int)sizeof(Io3dsData), "nq3ds", "nq3ds", NULL, 0, NULL, NULL};
    if (!NqClassFind(NqCLID_IMPORTEXPORT) || !NqClassFind(NqCLID_FILER))
        NqFAIL(0, "The 3DS saver needs the host's filer and import/export classes (%u, %u)", NqCLID_FILER,
               NqCLID_IMPORTEXPORT);
    if (!NqClassRegister(app, &def, &io3ds_reg)) return 0;
    return NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERSAVER, (void *)Nq3DS_FORMATNAME, NULL,
                            NqIntToWord(NqCLID_3DS)) != NULL;
}

NQ_EXPORT int NqLibraryInit(NqAPP *app) { return NqRegister3DSClass(app); }

NQ_EXPORT int NqLibraryFree(NqAPP *) { return 1; }

} // extern "C"
