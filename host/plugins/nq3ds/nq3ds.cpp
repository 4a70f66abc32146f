// The host's "3DS" saver (1471, "nq3ds"), plug-in libnq3ds.so: the filer drives it object by
// object, handing it each object's mesh as the render engine receives it, and ENDWRITE writes
// the whole chunk file through the kernel's write path.
#include "nqcode/nq3ds.h"

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "core/nqmatrix.h"
#include "nqcode/nqimpexp.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Mesh {
    std::string name;
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<uint16_t, 3>> faces;
};

struct Writer {
    std::vector<Mesh> meshes;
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

// The name an object is reported by.
struct Label {
    char text[256];
    explicit Label(NqOBJ *obj) { NqHostObjectLabel(obj, text, sizeof text); }
};

// The name an object's meshes carry: its own, or that of the nearest named level it lies in
// (a part a rebuild made, say), else "Object".
std::string object_name(NqOBJ *obj)
{
    const char *name = nullptr;
    for (int depth = 0; obj && depth < 1000 && !(name && *name); depth++) {
        NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
        NqOBJ *parent = nullptr;
        if (NqObjectIsOfKind(obj, NqCLID_PRIMITIVE)) NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
        obj = parent;
    }
    std::string s = name && *name ? name : "Object";
    if (s.size() > Nq3DS_NAMELEN) s.resize(Nq3DS_NAMELEN);
    return s;
}

bool fits_float(NqFLOAT v) { return isfinite(v) && fabs(v) <= FLT_MAX; }

// One object's triangles, the mesh the filer's save walk hands over, as meshes of at most
// Nq3DS_MAXPERMESH vertices and faces each in absolute space, equal corners shared within a
// mesh. An object without its mesh, or whose shape the render engine receives as anything but
// triangles, cannot be written: the save fails, naming it.
bool add_object(Writer *w, NqOBJ *obj, const NqIEOBJECTMESH *given)
{
    if (!given)
        NqFAIL(false, "nq3ds: %s cannot be written: it comes without its mesh (3DS files are saved by the filer)",
               Label(obj).text);
    if (given->other)
        NqFAIL(false, "nq3ds: %s cannot be written: it renders a surface of class %u, which is no triangle mesh",
               Label(obj).text, (unsigned)given->other);
    if (given->count < 0 || (given->count && !given->corners))
        NqFAIL(false, "nq3ds: %s cannot be written: its mesh is damaged", Label(obj).text);
    std::vector<NqVECTOR> corners(given->corners, given->corners + 3 * (size_t)given->count);
    for (NqVECTOR &c : corners) NqMxFTransform(&c, given->toabs);
    const std::string name = object_name(obj);
    for (const NqVECTOR &c : corners)
        if (!fits_float(c.r) || !fits_float(c.s) || !fits_float(c.t))
            NqFAIL(false, "nq3ds: %s has a corner that is no finite number of float range", Label(obj).text);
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

void *finish(NqOBJ *obj, Writer *w)
{
    if (w->finished || w->failed || !writing(obj)) return NULL;
    w->finished = true;
    const std::string name = file_name(obj);
    if (name.empty()) NqFAIL(NULL, "nq3ds: no file name was given");
    Bytes b;
    if (!encode(w, b)) NqFAIL(NULL, "nq3ds: '%s' would be longer than a 3DS file can be", name.c_str());
    return NqWriteFileWhole(name.c_str(), b.out.data(), b.out.size(), NqWRITE_TARGETMODE) ? NqIntToWord(1) : NULL;
}

void *step(Writer *w, bool ok)
{
    if (!ok) w->failed = true;
    return ok ? NqIntToWord(1) : NULL;
}

// What is being written is no attribute: the table holds none. A new saver (a copy too)
// starts with an empty writer.
const NqTAGNAME io3ds_attrs[] = {NqTAGNAME{}};

void init_io3ds(NqCLASS *cl, NqOBJ *obj) { ((Io3dsData *)NqCL_IADDR(cl, obj))->writer = new Writer; }

const NqATTRCLASS io3ds_class = {io3ds_attrs, nullptr, "3DS", init_io3ds, nullptr, nullptr};

void *io3ds_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        // The base opens no file: the target is written only when everything is there.
        NqTAG tags[] = {{NqIEA_OpenClose, NqIntToWord(0)}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, tags, &io3ds_class);
    }
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &io3ds_class);
        if (c) init_io3ds(cl, c);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &io3ds_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: {
        delete writer_of(cl, obj);
        ((Io3dsData *)NqCL_IADDR(cl, obj))->writer = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIEM_BEGINWRITE: return step(writer_of(cl, obj), writing(obj));
    case NqIEM_WRITEOBJECTS: {
        Writer *w = writer_of(cl, obj);
        if (!writing(obj) || w->finished || w->failed || !p3) return step(w, false);
        if (NqIEIsSceneRoot((NqOBJ *)p3)) return step(w, true); // its objects come one by one
        return step(w, add_object(w, (NqOBJ *)p3, (const NqIEOBJECTMESH *)p1));
    }
    case NqIEM_WRITEOBJECTSBEGINLEVEL:
    case NqIEM_WRITEOBJECTSENDLEVEL: return step(writer_of(cl, obj), writing(obj));
    case NqIEM_ENDWRITE: return finish(obj, writer_of(cl, obj));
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
