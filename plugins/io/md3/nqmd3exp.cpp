// The MD3 format class "md3" (2447, a subclass of the import/export class 109): one object per
// export, writing the header, the frames and the tags of the part level it is given first, and
// then the surfaces of that level's subdivision surfaces.
#include "plugins/io/md3/nqmd3exp.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/nqvector.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqcode/nqprogress.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

const char *const kSource = "md3exp";
const char kFrameName[16] = {'(', 'N', 'Q', '3', 'D', ' ', 't', 'o', ' ', 'M', 'D', '3', 'e', 'x', 'p', ')'};

// The exporter's record.
struct Md3Data {
    // These three are borrowed from the host and not freed here. The animator is read from the
    // current layer, and the progress indicator from the layer in begin_write.
    NqOBJ *layer, *pi, *animator;
    // The stream belongs to the file object given at creation. It is borrowed, so this class
    // clears the pointer but does not close it.
    FILE *fp;
    NqINT oneframe;
    NqFLOAT scale;
    char *modelpath, *shaderpath; // owned
    NqOBJ *model;
    NqINT mode;
    // The flags keep the passes in file order: write_objects starts the frames after the header
    // and the tags after the frames. A level sent twice therefore does not repeat a finished pass.
    NqINT header_written, frames_written, tags_written;
    char *filename; // owned; ends in ".md3" when the name given had no '.'
    NqINT nframes, ntags, nsurfaces, nskins;
    NqINT ofs_frames, ofs_tags, ofs_surfaces, ofs_end;
    NqINT nshaders;
    NqOBJ *part;            // the level the header was written for (compared, never sent to)
    NqINT surfaces_written; // of the part's surfaces
    NqINT failed;           // a write failed or a limit was met: the file is not put in place
};

NqCLASSREG md3_reg;

Md3Data *md3_data(NqCLASS *cl, NqOBJ *obj) { return (Md3Data *)NqCL_IADDR(cl, obj); }

void set_owned(char **field, const char *value)
{
    // The old string is freed before the new one is duplicated, so value must not point into the
    // string the field holds now.
    NqStrFree(*field);
    *field = value ? NqStrDup(value) : NULL;
}

// The frame count the header announces: the animator's, 1 with the one-frame option, and the
// one frame that is written when there is no animator.
void settle_frames(Md3Data *d)
{
    // The count stays 0 without an animator and the last line lifts it to 1. An animator with 30
    // frames gives 30, or 1 with the one-frame option.
    NqINT frames = 0;
    if (d->animator) NqGetAttrs(d->animator, NqARA_Frames, &frames, NqTAG_END);
    if (d->oneframe && frames > 1) frames = 1;
    d->nframes = frames < 1 ? 1 : frames;
}

void take_model(Md3Data *d, NqOBJ *model)
{
    // The pointer is kept only so that the attribute can be read back; the options themselves are
    // copied into the record below. A null model leaves the earlier options in force.
    d->model = model;
    if (!model) return;
    // The locals start with the present settings, so an option the model does not answer keeps its
    // value.
    NqINT oneframe = d->oneframe;
    double scale = d->scale;
    char *modelpath = NULL, *shaderpath = NULL;
    NqGetAttrs(model, MD3MA_Oneframe, &oneframe, MD3MA_Scale, &scale, MD3MA_Modelpath, &modelpath, MD3MA_Shaderpath,
               &shaderpath, NqTAG_END);
    d->oneframe = oneframe ? 1 : 0;
    d->scale = scale;
    // The path is duplicated because the record frees its own copy. A null answer keeps the old
    // path.
    if (modelpath) set_owned(&d->modelpath, modelpath);
    if (shaderpath) set_owned(&d->shaderpath, shaderpath);
}

int model_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = md3_data(cl, obj)->model;
    return 1;
}
int model_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    take_model(md3_data(cl, obj), *(NqOBJ **)v);
    return 1;
}

int layer_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    md3_data(cl, obj)->layer = (NqOBJ *)given->value;
    return 1;
}
int current_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    Md3Data *d = md3_data(cl, obj);
    // Cleared first, so that with a null layer no animator of an earlier layer remains.
    d->animator = NULL;
    if (NqOBJ *current = (NqOBJ *)given->value) NqGetAttrs(current, NqLAYA_Animator, &d->animator, NqTAG_END);
    return 1;
}

const NqTAGNAME md3_attrs[] = {
    NqField("FileName", NqIEA_FileName, NqTID_STRING, NqIN(Md3Data, filename))
        .subtyped(NqTNS_FILENAME)
        .max_length(250)
        .refused(),
    NqAccess("Model", NqIEA_Model, NqTID_OBJECT, model_get, model_set),
    NqFollowed("PrimLayer", NqIEA_PrimLayer, NqTID_OBJECT, layer_before),
    NqFollowed("CurrentLayer", NqIEA_CurrentLayer, NqTID_OBJECT, current_before),
    NqTAGNAME{},
};

void md3_init(NqCLASS *cl, NqOBJ *obj)
{
    // These are defaults, so they have to be set before the creation tags are taken, which may
    // then replace them.
    Md3Data *d = md3_data(cl, obj);
    d->scale = NqMD3_DEFAULTSCALE;
    d->modelpath = NqStrDup(NqMD3_DEFAULTPATH);
    d->shaderpath = NqStrDup(NqMD3_DEFAULTPATH);
    d->nframes = 1;
}

// A new file name starts a new header; the options and the animator give the frame count.
void md3_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    Md3Data *d = md3_data(cl, obj);
    if (NqTagFind(NqIEA_FileName, taken)) {
        d->header_written = 0;
        if (d->filename && !strchr(d->filename, '.'))
            set_owned(&d->filename, (std::string(d->filename) + ".md3").c_str());
    }
    // Done after any change, because the model may have switched the one-frame option and the
    // layer may have brought another animator.
    settle_frames(d);
}

const NqATTRCLASS md3_class = {md3_attrs, nullptr, "MD3", nullptr, md3_changed, nullptr};

// ---- the file ----

// Little-endian records, gathered and written whole.
struct Record {
    std::vector<unsigned char> bytes;
    void u32(std::uint32_t v)
    {
        // Shifting gives the low byte first whatever the byte order of the machine: 0x01020304 is
        // stored as 04 03 02 01.
        for (int i = 0; i < 4; i++) bytes.push_back((unsigned char)(v >> (8 * i)));
    }
    void i32(NqINT v) { u32((std::uint32_t)v); }
    void u16(std::uint16_t v)
    {
        bytes.push_back((unsigned char)v);
        bytes.push_back((unsigned char)(v >> 8));
    }
    void f32(double v)
    {
        const float f = (float)v;
        std::uint32_t u;
        // The bit pattern is copied, not the value converted: 1.0 becomes 0x3F800000 and is stored
        // as 00 00 80 3F.
        memcpy(&u, &f, 4);
        u32(u);
    }
    void vec(const NqVECTOR &v) // remapped: the host's (x, y, z) is MD3's (z, x, y)
    {
        // A host vector r=1, s=2, t=3 is written as 3, 1, 2. The axes are only rotated, not
        // mirrored, so handedness is kept.
        f32(v.t);
        f32(v.r);
        f32(v.s);
    }
    void raw(const void *p, size_t n)
    {
        bytes.insert(bytes.end(), (const unsigned char *)p, (const unsigned char *)p + n);
    }
    void name(const char *s) // 64 bytes: at most 63 of the name, then zeros
    {
        // The field is zeroed and at most one byte less than its size is copied, so a long name is
        // cut and still ends in a zero.
        char field[NqMD3_NAMESIZE] = {0};
        if (s) strncpy(field, s, NqMD3_NAMESIZE - 1);
        raw(field, sizeof field);
    }
};

bool put(Md3Data *d, const Record &r)
{
    // After a failure nothing more reaches the stream, and after end_write has cleared the stream
    // pointer a late write is turned away as well.
    if (!d->fp || d->failed) return false;
    // An empty record counts as written; a surface without points produces one for each frame.
    if (!r.bytes.empty() && fwrite(r.bytes.data(), 1, r.bytes.size(), d->fp) != r.bytes.size()) {
        d->failed = 1;
        NqErrPos(kSource, __LINE__);
        Nq_Error("md3exp: '%s' could not be written", d->filename ? d->filename : "");
        return false;
    }
    return true;
}

// A limit error: reported, and the export stops.
bool refuse(Md3Data *d, const char *text)
{
    // The mark is not taken back during the export: put, write_objects and end_write all stop on
    // it. The result is false in every case, so a caller can report and leave in one statement.
    d->failed = 1;
    NqErrPos(kSource, __LINE__);
    Nq_Error("%s", text);
    return false;
}

// ---- the scene ----

std::string name_of(NqOBJ *obj);

// `name` is the object's, taken before: the object may be gone.
bool changed_during(Md3Data *d, const std::string &name)
{
    const std::string text = "MD3 export: '" + name + "' or a part of it was deleted during the export";
    return refuse(d, text.c_str());
}

std::string name_of(NqOBJ *obj)
{
    // The name is copied into a string of its own, so it can still be used in a message after the
    // object is gone.
    char *name = NULL;
    NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    return name ? name : "";
}

bool is_part_name(const std::string &name)
{
    // The whole name must match one of these spellings: "Head" is a part, "hEad" and "head_1" are
    // not.
    static const char *const parts[] = {"head", "Head", "HEAD", "upper", "Upper", "UPPER", "lower", "Lower", "LOWER"};
    for (const char *p : parts)
        if (name == p) return true;
    return false;
}

// A part level and its children, held while the passes run: the animation steps the scene, and
// what it rebuilds may take objects away.
struct Part {
    NqOBJ *level;
    std::string name;
    std::vector<NqOBJ *> children;
    std::vector<std::unique_ptr<NqHeld>> holds;
    explicit Part(NqOBJ *l) : level(l), name(name_of(l))
    {
        // The level is held before it is asked for its children, and each child is held as soon as
        // it is listed.
        holds.emplace_back(new NqHeld(level));
        NqINT count = 0;
        NqGetAttrs(level, NqLEVA_SubCount, &count, NqTAG_END);
        for (NqINT i = 0; i < count; i++)
            if (NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))) {
                children.push_back(c);
                holds.emplace_back(new NqHeld(c));
            }
    }
    bool intact() const
    {
        // One deleted object is enough to make the list unusable, since the passes go through the
        // bare pointers in children. Ask this after each animation step and before touching a
        // child.
        for (const auto &h : holds)
            if (h->deleted()) return false;
        return true;
    }
};

bool is_surface(NqOBJ *o) { return NqObjectIsOfKind(o, NqCLID_SUBDIVISION) > 0; }
// The prefix is case-sensitive and needs its underscore: "tag_head" counts, "Tag_head" and "tag"
// do not. A name shorter than four characters simply compares unequal.
bool is_tag_set(NqOBJ *o) { return NqObjectIsOfKind(o, NqCLID_TRISET) > 0 && name_of(o).compare(0, 4, "tag_") == 0; }

NqINT point_count(NqOBJ *set)
{
    NqINT n = 0;
    NqGetAttrs(set, NqTRISA_PointCount, &n, NqTAG_END);
    return n;
}

NqVECTOR to_parent(NqOBJ *obj, NqVECTOR v)
{
    // The method converts the vector in place; v is this function's own copy, so the caller's
    // point is not altered.
    NqSendMsgA3(obj, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, &v);
    return v;
}

NqVECTOR level_origin(NqOBJ *level, NqOBJ *of)
{
    // The position of the object is read first and then converted in place into the object space
    // of the level.
    NqVECTOR p = {0, 0, 0};
    NqGetAttrs(of, NqPRIMA_Position, &p, NqTAG_END);
    NqSendMsgA3(level, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
    return p;
}

// The scale divides: a coordinate of 64 at scale 2 becomes 32. write_objects turns down a scale
// that is not finite and above 0 before any pass gets here.
NqVECTOR scaled(NqVECTOR v, double scale) { return {v.r / scale, v.s / scale, v.t / scale}; }
NqVECTOR minus(NqVECTOR a, NqVECTOR b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
double length(NqVECTOR v) { return sqrt(v.r * v.r + v.s * v.s + v.t * v.t); }
NqVECTOR normalised(NqVECTOR v)
{
    const double l = length(v);
    // A vector without length stays zero instead of becoming a division by zero.
    return l > 0 ? NqVECTOR{v.r / l, v.s / l, v.t / l} : NqVECTOR{0, 0, 0};
}
NqVECTOR negated(NqVECTOR v) { return {-v.r, -v.s, -v.t}; }
NqVECTOR cross(NqVECTOR a, NqVECTOR b) { return {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r}; }

struct Surface {
    std::string name;
    NqINT points = 0, faces = 0;
    // The arrays belong to the surface object and hold good only until the scene changes, which is
    // why the passes call surface_of again for each frame. The name and the shaders are copies.
    NqVECTOR *p = NULL, *uv = NULL;
    NqSUBDIVFACE *f = NULL;
    std::vector<std::string> shaders;
};

// The shaders of a surface: the materials of the first face with the most of them.
Surface surface_of(NqOBJ *sds)
{
    Surface s;
    s.name = name_of(sds);
    NqGetAttrs(sds, NqSUBDIVA_PointCount, &s.points, NqSUBDIVA_Points, &s.p, NqSUBDIVA_FaceCount, &s.faces,
               NqSUBDIVA_Faces, &s.f, NqSUBDIVA_UVCoords, &s.uv, NqTAG_END);
    // A count without its array is set to 0, so loops that run to the count do not read through a
    // null pointer.
    if (!s.p) s.points = 0;
    if (!s.f) s.faces = 0;
    const NqLIST *most = NULL;
    size_t most_count = 0;
    for (NqINT i = 0; i < s.faces; i++) {
        const NqLIST *list = (const NqLIST *)s.f[i].materials;
        size_t n = 0;
        // The list ends in a node whose next is null; that node carries no material and is not
        // counted.
        for (const NqNODE *m = list ? list->head : NULL; m && m->next; m = m->next) n++;
        // The comparison is strict, so the first face wins a tie: with 1, 2 and 2 materials on
        // three faces, the second face supplies the shaders.
        if (n > most_count) most = list, most_count = n;
    }
    for (const NqNODE *m = most ? most->head : NULL; m && m->next; m = m->next)
        s.shaders.push_back(m->name ? m->name : "");
    return s;
}

NqINT surface_size(const Surface &s, NqINT frames)
{
    // The sum is the header, the shaders, the triangles, the texture coordinates, and the vertices
    // of every frame. It has to agree with the offsets in write_surface, because the end offset in
    // the file header is built from it before any surface is written.
    return 108 + 68 * (NqINT)s.shaders.size() + 12 * s.faces + 8 * s.points + 8 * s.points * frames;
}

// ---- the animation ----

void rewind_animation(Md3Data *d)
{
    // Every pass steps through the whole animation by itself, so each has to begin from the start
    // again.
    if (d->animator) NqSendMsgA3(d->animator, NqARM_REWIND, NULL, NULL, NULL);
}

// The animator at frame `frame` (counted from the first, 0).
void to_frame(Md3Data *d, NqINT frame)
{
    if (!d->animator) return;
    double seconds = 0;
    NqINT frames = 0;
    NqGetAttrs(d->animator, NqARA_Seconds, &seconds, NqARA_Frames, &frames, NqTAG_END);
    // The division is by the animator's own count, not by the number of frames exported. With 2
    // seconds and 20 frames, frame 5 is at 0.5 seconds; a count of 0 gives time 0.
    double t = frames > 0 ? frame * seconds / frames : 0;
    NqSetAttrs(d->animator, NqARA_CurrentSeconds, &t, NqTAG_END);
}

// ---- the three passes of a part level ----

bool write_header(Md3Data *d, const Part &part)
{
    NqOBJ *level = part.level;
    NqINT tags = 0, surfaces = 0, total = 0;
    // Only sets with exactly three points are counted. A tag set with another count makes
    // write_tags refuse, so a finished tag pass cannot disagree with the announced number.
    for (NqOBJ *c : part.children)
        if (is_tag_set(c) && point_count(c) == 3) tags++;
    if (tags == 0) {
        const std::string text =
            "MD3 part '" + name_of(level) +
            "' has no tag object (a triangle set named tag_... with 3 points): nothing is exported";
        return refuse(d, text.c_str());
    }
    for (NqOBJ *c : part.children) {
        if (!is_surface(c)) continue;
        // Every surface is measured now because the header holds the end offset and is not
        // revisited. The surfaces themselves are written later, by write_surface.
        const Surface s = surface_of(c);
        if (s.shaders.size() > NqMD3_MAXSHADERS) return refuse(d, "More than 256 MD3 shaders!");
        surfaces++;
        total += surface_size(s, d->nframes);
    }
    // The limits are checked before the first byte goes out, so a part that exceeds one leaves
    // nothing in the stream.
    if (d->nframes > NqMD3_MAXFRAMES) return refuse(d, "More than 1024 MD3 frames!");
    if (tags > NqMD3_MAXTAGS) return refuse(d, "More than 16 MD3 tags!");
    if (surfaces > NqMD3_MAXSURFACES) return refuse(d, "More than 32 MD3 surfaces!");
    d->ntags = tags;
    d->nsurfaces = surfaces;
    d->nskins = 0;
    // The header takes 108 bytes: 4 for the mark, 4 for a number, 64 for the name, 4 for a zero
    // and 32 for the eight values at its end.
    d->ofs_frames = 108;
    // A frame record has 56 bytes (three vectors, a number and a 16-byte name) and a tag record
    // 112 (a 64-byte name and four vectors). With 10 frames and 1 tag, the tags start at 668 and
    // the surfaces at 1788.
    d->ofs_tags = 108 + 56 * d->nframes;
    d->ofs_surfaces = d->ofs_tags + 112 * d->nframes * tags;
    d->ofs_end = d->ofs_surfaces + total;
    const char *file = d->filename ? d->filename : "";
    // The directory is dropped and the model path put in front: "/out/head.md3" with the path
    // "models/" gives "models/head.md3". No separator is added, so the path has to bring its own.
    const char *slash = strrchr(file, '/');
    const std::string name = std::string(d->modelpath ? d->modelpath : "") + (slash ? slash + 1 : file);
    Record r;
    r.raw("IDP3", 4);
    r.i32(15);
    r.name(name.c_str());
    r.i32(0);
    for (NqINT v :
         {d->nframes, d->ntags, d->nsurfaces, d->nskins, d->ofs_frames, d->ofs_tags, d->ofs_surfaces, d->ofs_end})
        r.i32(v);
    if (!put(d, r)) return false;
    // The state is set only after the write succeeded. From here on this level is the one whose
    // frames, tags and surfaces are accepted.
    d->header_written = 1;
    d->part = level;
    d->surfaces_written = 0;
    return true;
}

bool write_frames(Md3Data *d, const Part &part)
{
    NqOBJ *level = part.level;
    rewind_animation(d);
    for (NqINT frame = 0; frame < d->nframes; frame++) {
        if (!part.intact()) return changed_during(d, part.name);
        // The box starts at the origin and therefore contains it. Points (2, 3, 4) and (5, 6, 7)
        // alone give the corners (0, 0, 0) and (5, 6, 7).
        NqVECTOR lo = {0, 0, 0}, hi = {0, 0, 0};
        for (NqOBJ *c : part.children) {
            if (!is_surface(c)) continue;
            const Surface s = surface_of(c);
            for (NqINT i = 0; i < s.points; i++) {
                // The order matters: the point is first moved into the surface's parent space and
                // only then divided by the scale.
                const NqVECTOR p = scaled(to_parent(c, s.p[i]), d->scale);
                lo = {fmin(lo.r, p.r), fmin(lo.s, p.s), fmin(lo.t, p.t)};
                hi = {fmax(hi.r, p.r), fmax(hi.s, p.s), fmax(hi.t, p.t)};
            }
        }
        Record r;
        r.vec(lo);
        r.vec(hi);
        r.vec(level_origin(level, level));
        // The radius is the distance of the farther corner from the origin: corners (0, 0, 0) and
        // (3, 4, 0) give 5.
        r.f32(fmax(length(lo), length(hi)));
        r.raw(kFrameName, sizeof kFrameName);
        if (!put(d, r)) return false;
        // The step comes after the write, so the first record shows the rewound scene. The step
        // may delete objects, which the check at the top of the next round, or of the tag pass,
        // finds before a child is used.
        to_frame(d, frame + 1);
    }
    d->frames_written = 1;
    return true;
}

bool write_tags(Md3Data *d, const Part &part)
{
    NqOBJ *level = part.level;
    rewind_animation(d);
    for (NqINT frame = 0; frame < d->nframes; frame++) {
        if (!part.intact()) return changed_during(d, part.name);
        for (NqOBJ *c : part.children) {
            if (!is_tag_set(c)) continue;
            // Asked again in every frame, since the points may change with the animation and three
            // of them are read below.
            if (point_count(c) != 3)
                return refuse(d, "No tag object (more or less than 3 points in triset, can't get axis)!");
            NqVECTOR *points = NULL;
            NqGetAttrs(c, NqTRISA_Points, &points, NqTAG_END);
            if (!points) return refuse(d, "No tag object (more or less than 3 points in triset, can't get axis)!");
            // The first point is the corner from which both edges are taken; the tag's origin
            // comes from the object's position instead.
            const NqVECTOR p0 = to_parent(c, points[0]), p1 = to_parent(c, points[1]), p2 = to_parent(c, points[2]);
            const NqVECTOR u = minus(p1, p0), v = minus(p2, p0);
            Record r;
            r.name(name_of(c).c_str());
            r.vec(scaled(level_origin(level, c), d->scale));
            // The three axes are the first edge, the second edge reversed and their cross product
            // reversed, each of length 1, so the size of the triangle does not matter. For points
            // (0, 0, 0), (1, 0, 0) and (0, 1, 0) they are (1, 0, 0), (0, -1, 0) and (0, 0, -1)
            // before the remapping in vec.
            r.vec(normalised(u));
            r.vec(negated(normalised(v)));
            r.vec(negated(normalised(cross(u, v))));
            if (!put(d, r)) return false;
        }
        to_frame(d, frame + 1);
    }
    d->tags_written = 1;
    return true;
}

// ---- a surface ----

// A coordinate in 1/64 units, or false when it does not fit the short.
bool md3_short(double v, std::int16_t *out)
{
    // The fraction is cut towards zero: 1.5 becomes 96. The value -512 just fits as -32768, while
    // 512 would be 32768 and does not.
    const double units = trunc(v * 64.0);
    // Written as a negated range test so that a value that is not a number is turned down too.
    if (!(units >= -32768.0 && units <= 32767.0)) return false;
    *out = (std::int16_t)units;
    return true;
}

std::uint16_t md3_normal(NqVECTOR n)
{
    // The axes are rotated as in Record::vec, so normals and positions agree.
    const double nx = n.t, ny = n.r, nz = n.s; // remapped
    const double two_pi = 2.0 * M_PI;
    const double lat = atan2(ny, nx) * 255.0 / two_pi;
    // The clamp keeps a component that rounding has pushed slightly past 1 from making acos fail.
    const double lng = acos(fmax(-1.0, fmin(1.0, nz))) * 255.0 / two_pi;
    const int high = isfinite(lat) ? ((int)trunc(lat)) & 0xff : 0;
    const int low = isfinite(lng) ? ((int)trunc(lng)) & 0xff : 0;
    // The high byte is the angle around the z axis, the low byte the angle away from it, a full
    // turn being 255. The host normal (1, 0, 0) gives 63.75 for both, cut to 63, so the result is
    // 0x3F3F; a negative angle wraps, -63 becoming 193.
    return (std::uint16_t)((high << 8) | low);
}

bool write_surface(Md3Data *d, NqOBJ *sds)
{
    const std::string name = name_of(sds);
    NqOBJ *parent = NULL;
    NqGetAttrs(sds, NqPRIMA_Parent, &parent, NqTAG_END);
    // The surface belongs behind the header, frames and tags of its part, so its level has to be
    // sent first.
    if (!d->header_written || !d->part) {
        const std::string text = "MD3 surface '" + name +
                                 "' comes before the header: export a level named head, upper or lower with its "
                                 "tag objects and surfaces";
        return refuse(d, text.c_str());
    }
    // The header has fixed how many surfaces follow and of which level. One from another level, or
    // one too many, would break the announced offsets.
    if (parent != d->part || d->surfaces_written >= d->nsurfaces) {
        const std::string text = "MD3 surface '" + name + "' is not a child of the exported part";
        return refuse(d, text.c_str());
    }
    rewind_animation(d);
    const Surface s = surface_of(sds);
    if (d->nframes > NqMD3_MAXFRAMES) return refuse(d, "More than 1024 MD3 frames!");
    if (s.shaders.size() > NqMD3_MAXSHADERS) return refuse(d, "More than 256 MD3 shaders!");
    if (s.points > NqMD3_MAXVERTICES) return refuse(d, "More than 4096 MD3 vertices!");
    if (s.faces > NqMD3_MAXTRIANGLES) return refuse(d, "More than 8192 MD3 triangles!");
    // All faces are checked before anything of this surface is written, so a bad face leaves no
    // half surface behind.
    for (NqINT i = 0; i < s.faces; i++) {
        if (s.f[i].vcount != 3 || !s.f[i].vertexindices)
            return refuse(d, "Not all faces are triangles (use method quads to triangles from pulldown menu)!");
        for (int k = 0; k < 3; k++)
            if (s.f[i].vertexindices[k] < 0 || s.f[i].vertexindices[k] >= s.points) {
                const std::string text = "MD3 surface '" + name + "' has a face with a vertex it does not have";
                return refuse(d, text.c_str());
            }
    }
    const NqINT shaders = (NqINT)s.shaders.size();
    // The offsets count from the start of this surface. With 1 shader, 2 faces, 4 points and 10
    // frames they are 176, 200 and 232, and the end is 552, the same as surface_size gives.
    const NqINT ofs_triangles = 108 + 68 * shaders, ofs_st = ofs_triangles + 12 * s.faces;
    const NqINT ofs_xyz = ofs_st + 8 * s.points, ofs_end = ofs_xyz + 8 * s.points * d->nframes;
    Record r;
    r.raw("IDP3", 4);
    r.name(name.c_str());
    for (NqINT v :
         {(NqINT)0, d->nframes, shaders, s.points, s.faces, ofs_triangles, (NqINT)108, ofs_st, ofs_xyz, ofs_end})
        r.i32(v);
    for (NqINT i = 0; i < shaders; i++) {
        r.name((std::string(d->shaderpath ? d->shaderpath : "") + s.shaders[(size_t)i]).c_str());
        r.i32(i);
    }
    // The corners are written in reverse, 0, 1, 2 as 2, 1, 0. The remapping of the axes does not
    // turn the winding, so this is the one place where it changes.
    for (NqINT i = 0; i < s.faces; i++)
        for (int k = 2; k >= 0; k--) r.i32(s.f[i].vertexindices[k]);
    for (NqINT i = 0; i < s.points; i++) {
        r.f32(s.uv ? s.uv[i].r : 0.0);
        r.f32(s.uv ? s.uv[i].s : 0.0);
    }
    if (!put(d, r)) return false;
    // Sized once from the first reading; the check of the vertex count below keeps it large enough
    // in later frames.
    std::vector<NqVECTOR> normals((size_t)s.points);
    // The hold has to exist before the first animation step, since that step may delete the
    // surface.
    NqHeld held(sds);
    for (NqINT frame = 0; frame < d->nframes; frame++) {
        if (held.deleted()) return changed_during(d, name);
        const Surface now = surface_of(sds); // the animation may have moved the points
        // This has to come before the normals are calculated: their buffer and the offsets already
        // written both rest on the first count.
        if (now.points != s.points) {
            const std::string text = "MD3 surface '" + name + "' changes its vertex count during the animation";
            return refuse(d, text.c_str());
        }
        for (NqVECTOR &n : normals) n = {0, 0, 0};
        if (s.points > 0) NqSendMsgA3(sds, NqSUBDIVM_CALCULATEVERTEXNORMALS, NULL, NULL, normals.data());
        Record v;
        for (NqINT i = 0; i < s.points; i++) {
            // The unscaled point is kept apart because the error message and the normal below use
            // it.
            const NqVECTOR at = to_parent(sds, now.p[i]);
            const NqVECTOR p = scaled(at, d->scale);
            std::int16_t xyz[3];
            if (!md3_short(p.t, &xyz[0]) || !md3_short(p.r, &xyz[1]) || !md3_short(p.s, &xyz[2])) {
                char text[512];
                snprintf(text, sizeof text,
                         "MD3 surface '%.200s': vertex %d at (%g, %g, %g) is outside the MD3 range at scale %g",
                         name.c_str(), (int)i, at.r, at.s, at.t, d->scale);
                return refuse(d, text);
            }
            for (std::int16_t c : xyz) v.u16((std::uint16_t)c);
            // The normal is carried over as the difference of two converted points, so the
            // object's position cancels out. With the object moved by 10 along r, the point (5, 0,
            // 0) and the normal (0, 0, 1) give (15, 0, 0) and (15, 0, 1), hence again (0, 0, 1).
            const NqVECTOR tip = to_parent(sds, {now.p[i].r + normals[(size_t)i].r, now.p[i].s + normals[(size_t)i].s,
                                                 now.p[i].t + normals[(size_t)i].t});
            v.u16(md3_normal(normalised(minus(tip, at))));
        }
        if (!put(d, v)) return false;
        to_frame(d, frame + 1);
    }
    // Counted only when all frames are out; end_write compares this number with the one in the
    // header.
    d->surfaces_written++;
    return true;
}

void *write_objects(NqCLASS *cl, NqOBJ *obj, NqOBJ *o)
{
    Md3Data *d = md3_data(cl, obj);
    // Null means failure. Once one object has failed, all later ones are answered with null and no
    // further message.
    if (d->mode != 0 || !d->fp || d->failed || !o) return NULL;
    rewind_animation(d);
    const bool level = NqObjectIsOfKind(o, NqCLID_LEVEL) > 0;
    const bool part = level && is_part_name(name_of(o));
    if (!part && !is_surface(o)) return NqIntToWord(1); // passed over
    // Checked before any pass divides by the scale, but after other objects were passed over, so
    // those do not raise the error.
    if (!(isfinite(d->scale) && d->scale > 0)) {
        char text[512];
        snprintf(text, sizeof text, "MD3 scale %g is not a number above 0: '%.200s' is not exported", d->scale,
                 name_of(o).c_str());
        refuse(d, text);
        return NULL;
    }
    if (part) {
        // The holds last through all three passes, because each of them steps the animation.
        const Part p(o);
        // A level with one child or none counts as done without writing anything; if no other part
        // supplies a header, end_write reports it.
        if (p.children.size() <= 1) return NqIntToWord(1);
        // The first part level to get its header written becomes the exported part. Another part
        // level later falls through all three tests and is answered with success, unwritten.
        if (!d->header_written && !write_header(d, p)) return NULL;
        if (d->header_written && d->part == o && !d->frames_written && !write_frames(d, p)) return NULL;
        if (d->frames_written && d->part == o && !d->tags_written && !write_tags(d, p)) return NULL;
        return NqIntToWord(1);
    }
    return write_surface(d, o) ? NqIntToWord(1) : NULL;
}

// ---- the object ----

void *md3_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG *given = (NqTAG *)p3;
    // The two settings of this class come first and the caller's tags are chained behind them.
    NqTAG tags[] = {{NqIEA_Binary, NqIntToWord(1)}, {NqIEA_OpenClose, NqIntToWord(1)}, {NqTAG_MORE, given}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    Md3Data *d = md3_data(cl, o);
    NqOBJ *file = NULL;
    // The base class has already read the file and the mode from the tags, so both are asked from
    // it.
    NqTAG base[] = {{NqIEA_File, &file}, {NqIEA_Mode, &d->mode}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, o, NqRM_GET, NULL, NULL, base);
    if (d->mode == 1) { // an exporter only
        NqObjectDelete(o);
        return NULL;
    }
    // Defaults first, then the creation tags, so that the caller's values win.
    md3_init(cl, o);
    NqAttrTakeCreation(cl, o, given, &md3_class);
    NqTAG layers[] = {{NqIEA_PrimLayer, &d->layer}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, o, NqRM_GET, NULL, NULL, layers);
    // The current layer is looked up in the creation tags directly, since the animator has to be
    // known before the frames are counted.
    if (NqOBJ *current = (NqOBJ *)NqTagVal(given, NqIEA_CurrentLayer, NULL)) {
        NqTAG one = {NqIEA_CurrentLayer, current};
        current_before(cl, o, &one);
    }
    settle_frames(d); // the one-frame option holds whatever the order of the tags
    // Without an open stream there is nothing to write to, so the object is deleted and creation
    // fails.
    if (file) NqGetAttrs(file, NqRA_SysObject, &d->fp, NqTAG_END);
    if (!d->fp) {
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

// A copy keeps the settings and writes nothing.
void *md3_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &md3_class);
    if (!c) return NULL;
    Md3Data *d = md3_data(cl, c), *from = md3_data(cl, obj);
    // The paths are owned, so the copy needs its own strings; otherwise both objects would free
    // the same ones.
    d->modelpath = from->modelpath ? NqStrDup(from->modelpath) : NULL;
    d->shaderpath = from->shaderpath ? NqStrDup(from->shaderpath) : NULL;
    d->fp = NULL;
    d->pi = NULL;
    // With the failure mark set and no stream, write_objects and end_write return null on the copy
    // at once.
    d->failed = 1;
    return c;
}

void *md3_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    Md3Data *d = md3_data(cl, obj);
    // The two paths are not in the attribute table, so they are freed here by hand. The base class
    // comes last, as the record must not be used after it.
    set_owned(&d->modelpath, NULL);
    set_owned(&d->shaderpath, NULL);
    void *unused;
    NqAttrHandle(cl, obj, NqRM_DELETE, p1, p2, p3, &md3_class, &unused); // frees the name
    d->fp = NULL;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *begin_write(NqCLASS *cl, NqOBJ *obj)
{
    Md3Data *d = md3_data(cl, obj);
    // Cleared first, so that an indicator from an earlier run is not used when the layer is not an
    // object layer.
    d->pi = NULL;
    if (d->layer && NqObjectIsOfKind(d->layer, NqCLID_OBJECTLAYER) > 0)
        NqGetAttrs(d->layer, NqOLAYA_ProgressIndicator, &d->pi, NqTAG_END);
    if (d->pi) NqSetAttrs(d->pi, NqPROGREA_InfoString, "Saving MD3 file...", NqTAG_END);
    return NqDoSuperA3(cl, obj, NqIEM_BEGINWRITE, NULL, NULL, NULL);
}

// The file is put in place only when the part and all its surfaces were written.
void *end_write(NqCLASS *cl, NqOBJ *obj)
{
    Md3Data *d = md3_data(cl, obj);
    // Quiet on purpose of order: a failed write or refused object has already reported its own
    // message.
    if (d->mode != 0 || !d->fp || d->failed) return NULL;
    const char *file = d->filename ? d->filename : "";
    // The tags are the last of the three passes and need the frames before them, so these two
    // flags also vouch for the frames.
    if (!d->header_written || !d->tags_written) {
        d->failed = 1;
        NqFAIL(NULL,
               "md3exp: '%s' is not written: the scene has no level named head, upper or lower with a tag object and "
               "surfaces",
               file);
    }
    // The header has already promised the number: with 3 announced and 2 written the offsets in
    // the file would not hold.
    if (d->surfaces_written != d->nsurfaces) {
        d->failed = 1;
        NqFAIL(NULL, "md3exp: '%s' is not written: %d of the part's %d surfaces were exported", file,
               (int)d->surfaces_written, (int)d->nsurfaces);
    }
    // Written data may still sit in the stream's buffer, so a full disk can show up only here. It
    // has to be found before the base class finishes the file.
    if (fflush(d->fp) != 0 || ferror(d->fp)) {
        d->failed = 1;
        NqFAIL(NULL, "md3exp: '%s' could not be written", file);
    }
    d->fp = NULL; // the base closes the stream
    if (!NqDoSuperA3(cl, obj, NqIEM_ENDWRITE, NULL, NULL, NULL)) return NULL;
    // The indicator is told of success only after the base class has succeeded.
    if (d->pi) {
        NqSendMsgA3(d->pi, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(0));
        NqSendMsgA3(d->pi, NqPROGREM_END, NULL, NULL, (void *)"MD3 file written");
    }
    return NqIntToWord(1);
}

void *md3_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return md3_create(cl, obj, p1, p2, p3);
    case NqRM_COPY: return md3_copy(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return md3_delete(cl, obj, p1, p2, p3);
    case NqIEM_BEGINWRITE: return begin_write(cl, obj);
    case NqIEM_WRITEOBJECTS: return write_objects(cl, obj, (NqOBJ *)p3);
    case NqIEM_ENDWRITE: return end_write(cl, obj);
    case NqIECM_GETFILEEXTENSION: return (void *)".md3";
    case NqRCM_FREECLASS:
        // The registration is released only when the message is for this class itself and not for
        // a class derived from it.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&md3_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        // Reading and setting the attributes of the table is handled here; what the table does not
        // know goes to the base class.
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &md3_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int RegisterMD3Class(NqAPP *app)
{
    // A second call finds the class registered and succeeds without announcing the saver again.
    if (md3_reg.cl) return 1;
    if (!NqRegisterImportExportClass(app)) return 0;
    // Starts at 0, so a base class that does not answer the version counts as too old.
    NqINT version = 0;
    NqGetClassAttrs(NqCLID_IMPORTEXPORT, NqRCA_Version, &version, NqTAG_END);
    if (version < 1) NqFAIL(0, "MD3 plug-in requires newer version of Nordquil 3D\nPlug-in not installed");
    if (!NqRegisterFilerClass(app)) return 0;
    // The tags and the definition are static, so they remain valid after this function returns.
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_IMPORTEXPORT, NqCLID_MD3, md3_dispatch, (int)sizeof(Md3Data), "md3", "md3exp", NULL, 0, tags, NULL};
    if (!NqClassRegister(app, &def, &md3_reg)) return 0;
    // Announced last, when the class the filer is pointed to already exists.
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERSAVER, (void *)NqMD3_SAVERNAME, NULL, NqIntToWord(NqCLID_MD3));
    return 1;
}
