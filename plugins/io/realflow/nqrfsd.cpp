// The RealFlow scene class "nqrealflowsd" (2652): ".sd" scene files read into triangle sets and
// a camera animated frame by frame, and written from the scene's triangle sets and its current
// camera (nqrfsdwrite.cpp). The header is read when the object is made for reading.
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/nqmatrix.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqimpexp.h"
#include "nqcode/nqprogress.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqobj/nqtriset.h"
#include "nqrfpriv.h"
#include "nqrfsd.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"

namespace nqrf {

namespace {

// One registration record serves the whole class: RegisterRealFlowSDClass hands it to
// register_format, and the class's NqRCM_FREECLASS gives it back.
NqCLASSREG sd_reg;

SdData *sd_data(NqCLASS *cl, NqOBJ *obj) { return (SdData *)NqCL_IADDR(cl, obj); }

int layer_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    sd_data(cl, obj)->layer = (NqOBJ *)given->value;
    return 1;
}
// The animator is cleared first, so a null layer leaves none behind from an earlier one. Frame
// values are taken from it only when writing, because a reader has its first and last frame from
// the file header. Until creation is over the mode is not settled, so sd_create takes the values
// itself.
int current_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    SdData *d = sd_data(cl, obj);
    d->animator = NULL;
    if (NqOBJ *layer = (NqOBJ *)given->value) NqGetAttrs(layer, NqLAYA_Animator, &d->animator, NqTAG_END);
    if (d->created && d->mode == 0) take_animator(d);
    return 1;
}
// The mode may be set freely until sd_create marks the object as created. After that only the same
// value passes, since the stream, the header and the collected objects all depend on it.
int mode_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    SdData *d = sd_data(cl, obj);
    const NqINT mode = NqWordToInt(given->value);
    if (d->created && mode != d->mode) NqFAIL(0, "nqrealflow: the mode of a scene file is given at creation");
    d->mode = mode;
    return 1;
}
int model_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = sd_data(cl, obj)->model;
    return 1;
}
// The model's options are copied into the record at once. A null model is stored too, but leaves
// the options last copied as they are.
int model_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    SdData *d = sd_data(cl, obj);
    NqOBJ *model = *(NqOBJ **)v;
    d->model = model;
    if (model)
        NqGetAttrs(model, NqRFMA_Anim, &d->anim, NqRFMA_Camera, &d->use_camera, NqRFMA_Version, &d->version, NqTAG_END);
    return 1;
}
int error_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = sd_data(cl, obj)->error;
    return 1;
}

const NqTAGNAME sd_attrs[] = {
    NqFollowed("PrimLayer", NqIEA_PrimLayer, NqTID_OBJECT, layer_before),
    NqFollowed("CurrentLayer", NqIEA_CurrentLayer, NqTID_OBJECT, current_before),
    NqFollowed("Mode", NqIEA_Mode, NqTID_INTEGER, mode_before),
    NqAccess("Model", NqIEA_Model, NqTID_OBJECT, model_get, model_set),
    NqAccess("Error", NqRA_Error, NqTID_INTEGER, error_get, nullptr).hidden(),
    NqTAGNAME{},
};

// The vectors are held by pointer and owned by this record, with sd_free as the counterpart. This
// has to run before anything is collected or read, as write_objects and read_sd use them without a
// test.
void sd_init(NqCLASS *cl, NqOBJ *obj)
{
    SdData *d = sd_data(cl, obj);
    d->types = new std::vector<char>();
    d->sets = new std::vector<NqOBJ *>();
    d->cameras = new std::vector<NqOBJ *>();
}

const NqATTRCLASS sd_class = {sd_attrs, nullptr, "RealFlow .SD", sd_init, nullptr, nullptr};

// The base opens the file first, then the creation tags are taken, then the mode decides: 0 is
// writing and needs only the animator's range, 1 is reading and must get through the header. A
// successful header read leaves the stream at the first object record, which is where read_sd
// starts later.
void *sd_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *given)
{
    NqOBJ *o = create_format(cl, obj, p1, p2, given, ".sd");
    if (!o) return NULL;
    sd_init(cl, o);
    NqAttrTakeCreation(cl, o, given, &sd_class);
    SdData *d = sd_data(cl, o);
    d->created = 1;
    d->fp = stream_of(cl, o);
    // The mode is asked of the base after the tags are taken, so what the base holds decides the
    // branch below.
    NqTAG ask[] = {{NqIEA_Mode, &d->mode}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, o, NqRM_GET, NULL, NULL, ask);
    if (d->mode == 0) {
        take_animator(d);
        return o;
    }
    // The tag holds the name as the caller gave it, so the extension is added here again before it
    // is tested: "shot" becomes "shot.sd" and passes, while "shot.bin" keeps its own extension and
    // is refused.
    const std::string name = extended_name((const char *)NqTagVal(given, NqIEA_FileName, NULL), ".sd");
    if (d->mode == 1 && d->fp && has_extension(name.c_str(), ".sd") && read_sd_header(d)) {
        // The model now shows the version found in the file, in place of the one it was set up
        // with.
        if (d->model)
            NqSetAttrs(d->model, NqRFMA_Anim, NqIntToWord(d->anim), NqRFMA_Camera, NqIntToWord(d->use_camera),
                       NqRFMA_Version, NqIntToWord(d->version), NqTAG_END);
        return o;
    }
    // The error is fetched before the object is deleted, because d and its stream belong to that
    // object.
    if (NqINT *error = (NqINT *)NqTagVal(given, NqRA_Error, NULL)) *error = d->fp ? ferror(d->fp) : 0;
    NqObjectDelete(o);
    return NULL;
}

// The pointers are cleared after the deletes, so a second call would delete only null pointers.
void sd_free(SdData *d)
{
    delete d->types;
    delete d->sets;
    delete d->cameras;
    d->types = nullptr;
    d->sets = d->cameras = nullptr;
}

// The first object handed over becomes the root and is not collected, whatever its kind. Of the
// later ones, triangle sets and cameras are kept in the order they arrive; other kinds are
// accepted and passed over, so the caller goes on. Only pointers are stored, and sd_free does not
// delete the objects behind them.
void *write_objects(SdData *d, NqOBJ *obj)
{
    if (d->mode != 0 || !obj) return NULL;
    if (!d->root) {
        d->root = obj;
        return (void *)1;
    }
    if (NqObjectIsOfKind(obj, NqCLID_TRISET) > 0)
        d->sets->push_back(obj);
    else if (NqObjectIsOfKind(obj, NqCLID_CAMERA) > 0)
        d->cameras->push_back(obj);
    return (void *)1;
}

// Creation comes first, then messages sent to the class itself, and only then is the instance
// record looked up, since a class as receiver has none. Attribute methods end in the table, and
// whatever is left goes to the base.
void *sd_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return sd_create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqIECM_GETFILEEXTENSION) return (void *)".sd";
        if (method == NqRCM_ATTRCLASS) return (void *)&sd_class;
        // There is no return here on purpose of the flow: the base must see the message as well,
        // after the registration record is freed.
        if (method == NqRCM_FREECLASS) NqClassRegFree(&sd_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    SdData *d = sd_data(cl, obj);
    switch (method) {
    case NqRM_COPY: {
        // A copy has the original's options and no file of its own open, nor anything collected.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &sd_class);
        if (c) {
            SdData *cd = sd_data(cl, c);
            // Fresh vectors give the copy its own storage; with shared ones, deleting both objects
            // would free the same vectors twice.
            sd_init(cl, c);
            cd->fp = NULL;
            cd->pi = NULL;
            cd->root = NULL;
            cd->camera = NULL;
        }
        return c;
    }
    // The vectors go first, since d is part of the object that the base then deletes.
    case NqRM_DELETE: sd_free(d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIEM_WRITEOBJECTS: return write_objects(d, (NqOBJ *)p3);
    case NqIEM_ENDWRITE:
        // When write_sd fails the base is not called, so the target is not replaced by a file that
        // was only partly written.
        if (d->mode != 0 || !d->fp || !write_sd(d)) return NULL;
        d->fp = NULL;
        // The base puts the file written in place of the target.
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The indicator is kept here because NqIEM_ENDREAD reports the end of the read through it.
    case NqIEM_BEGINREAD: d->pi = (NqOBJ *)NqTagVal((NqTAG *)p3, NqIEA_ProgressIndicator, NULL); return (void *)1;
    case NqIEM_ENDREAD: end_progress(d->pi, "RealFlow .SD file read"); return (void *)1;
    case NqIEM_READOBJECTS: {
        if (d->mode != 1 || !d->fp) return NULL;
        char *file = NULL;
        NqTAG ask[] = {{NqIEA_FileName, &file}, {NqTAG_END, NULL}};
        NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, ask);
        const std::string name = file ? file : "";
        // A non-null p3 asks for the layer to be emptied before the read. The reader runs inside
        // the bracket, so all that it inserts counts as one undo step, and its 1 or 0 becomes the
        // method's answer.
        return read_bracket(d->layer, p3 != NULL, [&] { return read_sd(d, name.c_str()); }) ? (void *)1 : NULL;
    }
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &sd_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- reading ----

void report(const char *text)
{
    NqErrPos(__FILE__, __LINE__);
    Nq_Error("%s", text);
}

// The smallest object record: type, colour, name length.
constexpr uint64_t kSmallestRecord = 1 + 12 + 4;

// A string is stored as an int length followed by that many bytes. The length is checked against
// the rest of the file before the memory is taken, which also refuses a negative one; a length of
// 0 gives an empty string.
bool read_string(FILE *fp, std::string *out)
{
    int length = 0;
    if (!nqrf_readint(&length, 1, fp) || !fits(fp, length, 1)) return false;
    out->assign((size_t)length, '\0');
    return length == 0 || nqrf_readchar(&(*out)[0], length, fp);
}

// The object records: the sets made (NULL for a record that makes none), nothing inserted when
// one cannot be read.
struct Record {
    // Types 0 and 1 carry points and faces, and type 1 has its points again in each frame. The
    // vertex count is kept even when no set is made, because read_object_frame needs it to step
    // over those points.
    char type = 0;
    std::string name, texture;
    int vertices = 0;
};

int read_objects(SdData *d, const char *file, std::vector<Record> *records)
{
    FILE *fp = d->fp;
    // This bounds the loop before it starts: with 170 bytes left, 10 objects of at least 17 bytes
    // pass and 11 are refused.
    if (d->objects < 0 || !fits(fp, d->objects, kSmallestRecord)) {
        report("Cannot read geometry");
        return 0;
    }
    // A face is 3 corner ints and 4 unused ints, 28 bytes; from version 3 on, 9 floats of texture
    // coordinates lie between them, which makes 64.
    const int face_size = d->version >= 3 ? 64 : 28;
    std::vector<NqOBJ *> made;
    // All sets made so far are deleted, which is possible because none is in the layer until every
    // record has been read. Pass true when the error was already reported.
    auto fail = [&](bool silent) {
        for (NqOBJ *o : made)
            if (o) NqObjectDelete(o);
        if (!silent) report("Cannot read geometry");
        return 0;
    };
    for (int i = 0; i < d->objects; i++) {
        Record r;
        float colour[3];
        if (!nqrf_readchar(&r.type, 1, fp) || !nqrf_readfloat(colour, 3, fp) || !read_string(fp, &r.name) ||
            (d->version >= 3 && !read_string(fp, &r.texture)))
            return fail(false);
        NqOBJ *set = NULL;
        if (r.type == 0 || r.type == 1) {
            int counts[2];
            if (!nqrf_readint(counts, 2, fp) || !fits(fp, counts[0], 12)) return fail(false);
            const int vertices = counts[0], faces = counts[1];
            std::vector<NqVECTOR> points((size_t)vertices);
            if (vertices && !nqrf_readvector(points.data(), vertices, fp)) return fail(false);
            // The faces are checked only after the points are read, since the test measures from
            // the current position in the stream.
            if (!fits(fp, faces, (uint64_t)face_size)) return fail(false);
            std::vector<NqTRISETFACE> records((size_t)faces);
            std::vector<NqTRISETFACEUV> uvs((size_t)faces);
            for (int f = 0; f < faces; f++) {
                NqTRISETFACE &face = records[(size_t)f];
                memset(&face, 0, sizeof face);
                int corner[3], unused[4];
                if (!nqrf_readint(corner, 3, fp)) return fail(false);
                if (d->version >= 3) {
                    float uvw[9];
                    if (!nqrf_readfloat(uvw, 9, fp)) return fail(false);
                    // Each corner has three floats, of which the third is dropped: corner 2 takes
                    // uvw[6] and uvw[7].
                    for (int k = 0; k < 3; k++)
                        uvs[(size_t)f].uv[k][0] = uvw[k * 3], uvs[(size_t)f].uv[k][1] = uvw[k * 3 + 1];
                }
                if (!nqrf_readint(unused, 4, fp)) return fail(false);
                for (int k = 0; k < 3; k++) {
                    // A corner must name one of the points just read: with 8 points, 7 passes and
                    // 8 is refused. One bad corner fails the whole file.
                    if (corner[k] < 0 || corner[k] >= vertices) {
                        NqErrPos(__FILE__, __LINE__);
                        Nq_Error("RealFlow .sd file %s: a face of \"%s\" names point %d of %d points", file,
                                 r.name.c_str(), corner[k], vertices);
                        return fail(true);
                    }
                    face.vertexind[k] = corner[k];
                }
            }
            r.vertices = vertices;
            // A record without faces makes no set, but its vertex count has been noted above.
            // Texture coordinates are passed only from version 3 on; before that NqTAG_IGNORE
            // takes the place of their tag.
            if (faces > 0) {
                set = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqRA_Name, r.name.c_str(), NqTRISA_PointCount,
                                              NqIntToWord(vertices), NqTRISA_Points, points.data(), NqTRISA_FaceCount,
                                              NqIntToWord(faces), NqTRISA_Faces, records.data(),
                                              d->version >= 3 ? NqTRISA_FaceUVs : NqTAG_IGNORE, uvs.data(), NqTAG_END);
                if (!set) return fail(false);
                if (!r.texture.empty())
                    NqSetAttrs(set, NqPRIMA_UVTextureMap, r.texture.c_str(), NqPRIMA_TextureMapMethod,
                               NqIntToWord(NqTEXMAP_UVMAP), NqTAG_END);
            }
        }
        // A null set is pushed as well, so that sets and records keep the same index; read_frames
        // pairs them by it.
        made.push_back(set);
        records->push_back(r);
    }
    // What the layer does not take is gone: the frames are read into what it holds.
    for (NqOBJ *&set : made)
        if (set && !insert(d->layer, set)) {
            NqObjectDelete(set);
            // The slot stays as null rather than being removed, again to keep the index. The
            // object's frame data is then still read, but applied to nothing.
            set = nullptr;
        }
    *d->sets = made;
    return 1;
}

// M = T(pivot) F T(-pivot), F the intuitive form of translation, rotation and scale.
void object_matrix(const NqVECTOR &translation, const NqVECTOR &rotation, const NqVECTOR &scale, const NqVECTOR &pivot,
                   NqMATRIX M)
{
    // The rows are translation, scale, rotation, which is not the order of the parameters. As an
    // example of the pivot, with a scale of 2 and the pivot at x = 1, a point at x = 3 goes to 2,
    // then 4, then 5, while the pivot itself stays at 1.
    NqMATRIX I = {{translation.r, translation.s, translation.t, 0},
                  {scale.r, scale.s, scale.t, 0},
                  {rotation.r, rotation.s, rotation.t, 0},
                  {0, 0, 0, 0}};
    NqMATRIX F, T, Tn, tmp;
    NqMxFromIntui(F, I);
    NqMxIdentity(T);
    NqMxIdentity(Tn);
    T[0][3] = pivot.r, T[1][3] = pivot.s, T[2][3] = pivot.t;
    Tn[0][3] = -pivot.r, Tn[1][3] = -pivot.s, Tn[2][3] = -pivot.t;
    NqMxConcat(tmp, T, F);
    NqMxConcat(M, tmp, Tn);
}

// Used in pairs: prepare before an animated value is set and changed after it, both at the time
// last sent with NqTTM_TIME.
void prepare(NqOBJ *obj, NqINT tag) { NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTAG_END); }
void changed(NqOBJ *obj, NqINT tag) { NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(tag)); }

// Recording is switched on only between the two calls. Null is accepted, since the list of sets
// has empty slots and a scene may have no camera.
void bracket(NqOBJ *obj, bool open)
{
    if (!obj) return;
    if (open) {
        NqSendMsgA3(obj, NqTTM_BEGINANIM, NULL, NULL, NULL);
        NqSetAttrs(obj, NqTTA_AnimRecord, NqIntToWord(1), NqTTA_AnimIfTarget, NqIntToWord(0), NqTAG_END);
    } else {
        NqSendMsgA3(obj, NqTTM_ENDANIM, NULL, NULL, NULL);
        NqSetAttrs(obj, NqTTA_AnimRecord, NqIntToWord(0), NqTTA_AnimIfTarget, NqIntToWord(1), NqTAG_END);
    }
}

// FRAME_STOP ends the reading without a further message, while FRAME_FAILED makes read_frames
// report it. Frames read before either of them stay.
enum FrameResult { FRAME_OK, FRAME_STOP, FRAME_FAILED };

// The name length of an object frame record, found again when it does not fit the set.
FrameResult resynchronise(FILE *fp, long *record, const std::string &name, int *length)
{
    // The search starts at the frame's beginning, not at the object's own record, and covers 511
    // bytes. With "Box" found at byte 20, the stream is put on the "B", the record start moves on
    // by 20 and the length becomes 3, so the caller skips the name as usual.
    if (fseek(fp, *record, SEEK_SET) != 0) {
        report("Reading RealFlow failed, giving up");
        return FRAME_FAILED;
    }
    char buffer[512] = {0};
    const size_t got = fread(buffer, 1, 511, fp);
    (void)got; // what the file lacks stays zero
    for (int c = 0; c <= 510; c++) {
        // The byte after the name is tested too, so the name may end at 511 at most, the last
        // index of the buffer. That byte is outside what fread fills and stays zero.
        if ((size_t)c + name.size() > 511) break;
        if (memcmp(buffer + c, name.data(), name.size()) == 0 && buffer[(size_t)c + name.size()] == 0) {
            if (fseek(fp, *record + c, SEEK_SET) != 0) {
                report("Reading RealFlow failed, giving up");
                return FRAME_FAILED;
            }
            *record += c;
            *length = (int)name.size();
            NqErrPos(__FILE__, __LINE__);
            Nq_Error("Reading our of sync by %d bytes", c);
            return FRAME_OK;
        }
    }
    report("Out of sync, giving up");
    return FRAME_FAILED;
}

// Every field of the record is read even when there is no set, because the next object's data
// follows directly. The time is sent first, so the values set below belong to this frame.
FrameResult read_object_frame(SdData *d, NqOBJ *set, const Record &r, NqFLOAT time, long *record)
{
    FILE *fp = d->fp;
    if (set) NqSendMsgA3(set, NqTTM_TIME, NULL, NULL, &time);
    if (d->version >= 5) {
        int length = 0;
        if (!nqrf_readint(&length, 1, fp)) return FRAME_FAILED;
        const std::string own = set ? r.name : std::string();
        // Only a non-zero length that differs from the set's name counts as lost sync. Without a
        // set there is no name to look for, and the stored length is trusted for the skip once it
        // fits the file.
        if (set && length != 0 && length != (int)own.size()) {
            const FrameResult found = resynchronise(fp, record, own, &length);
            if (found != FRAME_OK) return found;
        }
        if (length != 0) {
            if (!fits(fp, length, 1) || fseek(fp, length, SEEK_CUR) != 0) return FRAME_STOP;
        }
    }
    // The stored matrix is read only to move past it; the one applied is built from the four
    // vectors, which are translation, rotation, scale and pivot in that order.
    NqMATRIX stored;
    NqVECTOR v[4];
    if (!nqrf_readmatrix(stored, fp) || !nqrf_readvector(v, 4, fp)) return FRAME_FAILED;
    if (d->version >= 4) {
        double unused[9];
        if (!nqrf_readdouble(unused, 9, fp)) return FRAME_FAILED;
    }
    if (set) {
        NqMATRIX M;
        object_matrix(v[0], v[1], v[2], v[3], M);
        prepare(set, NqPRIMA_MatrixTranslate);
        prepare(set, NqPRIMA_MatrixScale);
        prepare(set, NqPRIMA_MatrixRotate);
        NqSetAttrs(set, NqPRIMA_Matrix, M, NqTAG_END);
        changed(set, NqPRIMA_MatrixTranslate);
        changed(set, NqPRIMA_MatrixRotate);
        changed(set, NqPRIMA_MatrixScale);
    }
    if (r.type == 1) {
        // The set's own point count takes precedence over the one from the file; the latter serves
        // when there is no set.
        NqINT count = r.vertices;
        NqVECTOR *points = NULL;
        if (set) NqGetAttrs(set, NqPRIMA_PointCount, &count, NqPRIMA_Points, &points, NqTAG_END);
        if (!fits(fp, count, 12)) return FRAME_FAILED;
        std::vector<NqVECTOR> read((size_t)count);
        if (count && !nqrf_readvector(read.data(), count, fp)) return FRAME_FAILED;
        if (set && count) {
            // The matrix is asked for after this frame's placement has been set above, so the
            // points go into object space with the matrix of the same frame. Moving this before
            // the NqPRIMA_Matrix call would use the placement of the frame before.
            NqMATRIX toobj;
            NqMxIdentity(toobj);
            NqSendMsgA3(set, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, toobj);
            for (NqVECTOR &p : read) NqMxFTransform(&p, toobj);
            prepare(set, NqPRIMA_Points);
            NqSetAttrs(set, NqTRISA_PointCount, NqIntToWord(count), NqTRISA_Points, read.data(), NqTAG_END);
            changed(set, NqPRIMA_Points);
        }
    }
    return FRAME_OK;
}

// The caller makes sure that there is a camera. The vectors are position, direction and up; the
// roll, present from version 6 on, is read and dropped so that the next frame starts at the right
// byte.
bool read_camera_frame(SdData *d, NqFLOAT time)
{
    NqMATRIX M;
    NqVECTOR v[3];
    float roll = 0;
    if (!nqrf_readmatrix4x4(M, d->fp) || !nqrf_readvector(v, 3, d->fp) ||
        (d->version >= 6 && !nqrf_readfloat(&roll, 1, d->fp)))
        return false;
    NqOBJ *cam = d->camera;
    NqSendMsgA3(cam, NqTTM_TIME, NULL, NULL, &time);
    prepare(cam, NqCAMA_Position);
    prepare(cam, NqCAMA_Direction);
    prepare(cam, NqCAMA_Up);
    NqSetAttrs(cam, NqPRIMA_Matrix, M, NqCAMA_Position, &v[0], NqCAMA_Direction, &v[1], NqCAMA_Up, &v[2], NqTAG_END);
    changed(cam, NqCAMA_Position);
    changed(cam, NqCAMA_Direction);
    changed(cam, NqCAMA_Up);
    return true;
}

void read_frames(SdData *d, const std::vector<Record> &records)
{
    FILE *fp = d->fp;
    if (d->animator) {
        // The animator's length is at least the last frame: with 100 frames and a last frame of
        // 250, it becomes 250.
        const NqINT frames = d->frames > d->last ? d->frames : d->last;
        NqSetAttrs(d->animator, NqARA_PlayRange, NqIntToWord(d->first > 0 ? 1 : 0), NqARA_RangeFirstFrame,
                   NqIntToWord(d->first), NqARA_RangeLastFrame, NqIntToWord(d->last), NqARA_Frames, NqIntToWord(frames),
                   NqTAG_END);
    }
    for (NqOBJ *set : *d->sets) bracket(set, true);
    bracket(d->camera, true);
    // The counter is 64 bits wide, so stepping past the largest possible last frame cannot
    // overflow. It only counts the frames; the number stored in each one gives its time.
    for (int64_t frame = d->first; frame <= d->last; frame++) {
        long record = ftell(fp);
        int number = 0;
        if (record < 0 || !nqrf_readint(&number, 1, fp)) {
            report("Cannot read anim. data");
            break;
        }
        // This is the time used without an animator; with one, its own conversion may replace it.
        NqFLOAT time = (NqFLOAT)number / NqAR_FRAMESPERSECOND;
        if (d->animator) NqSendMsgA3(d->animator, NqARM_FRAMETOTIME, NqIntToWord(number), NULL, &time);
        FrameResult result = FRAME_OK;
        for (size_t i = 0; i < records.size() && result == FRAME_OK; i++)
            result = read_object_frame(d, (*d->sets)[i], records[i], time, &record);
        if (result == FRAME_OK && d->camera && !read_camera_frame(d, time)) result = FRAME_FAILED;
        if (result == FRAME_FAILED) report("Cannot read anim. data");
        if (result != FRAME_OK) break;
        if (d->version >= 5) {
            // The size is measured from the frame number, or from where a resynchronisation moved
            // the start. A mismatch is reported but does not end the reading.
            const long length = ftell(fp) - record;
            if (length != d->frame_size) {
                NqErrPos(__FILE__, __LINE__);
                Nq_Error("Frame size doesn't match: %d %d", (int)length, (int)d->frame_size);
            }
        }
    }
    // Failures leave the loop by break, not by return, so recording is switched off here in every
    // case.
    for (NqOBJ *set : *d->sets) bracket(set, false);
    bracket(d->camera, false);
}

} // namespace

// The fields are read in file order, and the version decides which are there: the two sizes from 5
// on, the camera flag from 2 on. Fields that are absent count as 0.
bool read_sd_header(SdData *d)
{
    FILE *fp = d->fp;
    char id[30];
    float version = 0;
    if (!nqrf_readchar(id, 30, fp) || !nqrf_readfloat(&version, 1, fp)) return false;
    // A NaN would pass both comparisons, so isfinite has to catch it before the cast to an
    // integer. The cast cuts the fraction off: 5.5 is read as version 5.
    if (!isfinite(version) || version < 0 || version > 6.0f) {
        report("Need newer version to read this RealFlow .sd file");
        return false;
    }
    d->version = (NqINT)version;
    int sizes[2] = {0, 0}, six[6], platform = 0, counts[3];
    char camera = 0;
    if (d->version >= 5 && !nqrf_readint(sizes, 2, fp)) return false;
    if (d->version >= 2 && !nqrf_readchar(&camera, 1, fp)) return false;
    if (!nqrf_readint(&platform, 1, fp) || !nqrf_readint(six, 6, fp) || !nqrf_readint(counts, 3, fp)) return false;
    d->header_size = sizes[0], d->frame_size = sizes[1];
    d->camera_present = camera;
    d->objects = counts[0], d->first = counts[1], d->last = counts[2];
    return true;
}

// Only a failure in the object records gives 0. From then on the sets are in the layer, so later
// trouble ends the read early but still gives 1.
int read_sd(SdData *d, const char *file)
{
    std::vector<Record> records;
    d->sets->clear();
    if (!read_objects(d, file, &records)) return 0;
    FILE *fp = d->fp;
    d->camera = NULL;
    if (d->camera_present) {
        float block[3], sky[3];
        if (!nqrf_readfloat(block, 3, fp) || (d->version >= 6 && !nqrf_readfloat(sky, 3, fp))) return 1;
        const double angle = block[0];
        NqOBJ *cam = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqRA_Name, "RealFlow", NqCAMA_Angle, &angle, NqTAG_END);
        if (!cam) {
            report("Cannot read camera");
            return 1;
        }
        // Without a camera the read ends here, because each frame holds camera data that
        // read_frames steps over only when d->camera is set.
        if (!insert(d->layer, cam)) {
            NqObjectDelete(cam);
            return 1;
        }
        d->camera = cam;
    }
    if (d->version >= 5) {
        const long at = ftell(fp);
        // The header's own size wins over the position reached: at byte 500 with a size of 520,
        // the frames are read from 520.
        if (at != d->header_size) {
            NqErrPos(__FILE__, __LINE__);
            Nq_Error("Header size doesn't match: %d %d", (int)at, (int)d->header_size);
            if (d->header_size < 0 || fseek(fp, d->header_size, SEEK_SET) != 0) return 1;
        }
    }
    if (d->anim) read_frames(d, records);
    return 1;
}

// Without an animator the range fields keep their values.
void take_animator(SdData *d)
{
    if (!d->animator) return;
    NqGetAttrs(d->animator, NqARA_Frames, &d->frames, NqARA_PlayRange, &d->play_range, NqARA_RangeFirstFrame, &d->first,
               NqARA_RangeLastFrame, &d->last, NqTAG_END);
}

} // namespace nqrf

int RegisterRealFlowSDClass(NqAPP *app)
{
    using namespace nqrf;
    // The tags are static because def, which is static too, holds their address.
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_IMPORTEXPORT,
                                   NqCLID_REALFLOWSD,
                                   sd_dispatch,
                                   (int)sizeof(SdData),
                                   "nqrealflowsd",
                                   "nqrealflow",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return register_format(app, def, &sd_reg, "RealFlow .SD", true);
}
