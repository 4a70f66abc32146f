// The export of the RealFlow scene class: the triangle sets and the current camera collected by
// the save walk, written as an ".sd" scene file of version 6 over the animator's frame range.
#include <string.h>

#include <string>
#include <vector>

#include "core/nqmatrix.h"
#include "nqcode/nqanimator.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqobj/nqtriset.h"
#include "nqrfpriv.h"
#include "nqrfsd.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"

namespace nqrf {

namespace {

// These helpers write one value and answer false on failure, so that callers can chain them with
// && or || and stop at the first write that fails.
bool put_int(FILE *fp, int v) { return nqrf_writeint(&v, 1, fp) != 0; }
bool put_float(FILE *fp, double v) { return nqrf_writefloat(&v, 1, fp) != 0; }
bool put_char(FILE *fp, char c) { return nqrf_writechar(&c, 1, fp) != 0; }
bool put_vector(FILE *fp, const NqVECTOR &v) { return nqrf_writevector(&v, 1, fp) != 0; }

// Writes the length as an int and then the characters without a terminator: "box" becomes 3, b, o,
// x. A null string is written as length 0.
bool put_string(FILE *fp, const char *s)
{
    const size_t n = s ? strlen(s) : 0;
    // The length field is an int, so a longer string is refused instead of being stored with a
    // wrapped length.
    if (n > 0x7fffffff) return false;
    return put_int(fp, (int)n) && nqrf_writechar(s ? s : "", (int)n, fp);
}

const char *string_attr(NqOBJ *obj, NqINT tag)
{
    char *s = NULL;
    NqGetAttrs(obj, tag, &s, NqTAG_END);
    return s;
}

// Whether the set's points are animated: its frame records then carry them.
char type_of(NqOBJ *set)
{
    return NqSendMsgA3(set, NqTTM_TAGISANIMATED, NqIntToWord(NqPRIMA_Points), NULL, NqIntToWord(-1)) ? 1 : 0;
}

// Writes the fixed part of a set: type, colour, name, texture map, the two counts, then points and
// faces. The type written here announces whether write_object_frame adds points, so both must get
// the same value.
bool write_object(FILE *fp, NqOBJ *set, char type)
{
    NqVECTOR c = {0, 0, 0};
    NqGetAttrs(set, NqPRIMA_Color, &c, NqTAG_END);
    NqINT vertices = 0, faces = 0;
    NqVECTOR *points = NULL;
    NqTRISETFACE *records = NULL;
    NqTRISETFACEUV *uvs = NULL;
    NqGetAttrs(set, NqTRISA_PointCount, &vertices, NqTRISA_Points, &points, NqTRISA_FaceCount, &faces, NqTRISA_Faces,
               &records, NqTRISA_FaceUVs, &uvs, NqTAG_END);
    if (!put_char(fp, type) || !put_vector(fp, c) || !put_string(fp, string_attr(set, NqRA_Name)) ||
        !put_string(fp, string_attr(set, NqPRIMA_UVTextureMap)) || !put_int(fp, vertices) || !put_int(fp, faces))
        return false;
    // A count above zero without a point array fails the export, because the count already written
    // would promise data that does not follow.
    if (vertices && (!points || !nqrf_writevector(points, vertices, fp))) return false;
    for (NqINT f = 0; f < faces; f++) {
        if (!records || !nqrf_writeint(records[f].vertexind, 3, fp)) return false;
        for (int k = 0; k < 3; k++) {
            // The file takes three coordinates per corner and the set has two, so the third is 0;
            // a set without UVs gets zeros throughout.
            const double uvw[3] = {uvs ? uvs[f].uv[k][0] : 0.0, uvs ? uvs[f].uv[k][1] : 0.0, 0.0};
            if (!nqrf_writefloat(uvw, 3, fp)) return false;
        }
        // Closes the face record, which is thus 3 indices, 9 coordinates and 4 zeros whatever the
        // set holds.
        const int zeros[4] = {0, 0, 0, 0};
        if (!nqrf_writeint(zeros, 4, fp)) return false;
    }
    return true;
}

bool write_object_frame(FILE *fp, NqOBJ *set, char type)
{
    NqMATRIX M;
    // Starting from identity gives a defined matrix even when the set leaves it untouched.
    NqMxIdentity(M);
    NqSendMsgA3(set, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    NqMATRIX I;
    NqMxToIntui(I, M, NULL);
    if (!put_string(fp, string_attr(set, NqRA_Name)) || !nqrf_writematrix(M, fp)) return false;
    const NqVECTOR position = {I[0][0], I[0][1], I[0][2]}, scale = {I[1][0], I[1][1], I[1][2]},
                   hpb = {I[2][0], I[2][1], I[2][2]}, pivot = {0, 0, 0};
    if (!put_vector(fp, position) || !put_vector(fp, hpb) || !put_vector(fp, scale) || !put_vector(fp, pivot))
        return false;
    const double zeros[9] = {0};
    if (!nqrf_writedouble(zeros, 9, fp)) return false;
    if (type != 1) return true;
    NqINT count = 0;
    NqVECTOR *points = NULL;
    NqGetAttrs(set, NqPRIMA_PointCount, &count, NqPRIMA_Points, &points, NqTAG_END);
    for (NqINT i = 0; i < count && points; i++) {
        // A copy is transformed to absolute space; working on points[i] directly would move the
        // set's own points again with every frame.
        NqVECTOR p = points[i];
        NqMxFTransform(&p, M);
        if (!put_vector(fp, p)) return false;
    }
    return true;
}

bool write_camera_frame(FILE *fp, NqOBJ *cam)
{
    NqMATRIX M;
    NqMxIdentity(M);
    NqSendMsgA3(cam, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    NqVECTOR position = {0, 0, 0}, direction = {0, 0, 0}, up = {0, 0, 0};
    NqGetAttrs(cam, NqCAMA_Position, &position, NqCAMA_Direction, &direction, NqCAMA_Up, &up, NqTAG_END);
    return nqrf_writematrix4x4(M, fp) && put_vector(fp, position) && put_vector(fp, direction) && put_vector(fp, up) &&
           put_float(fp, 0.0);
}

// The exported camera: the first current one, else the first collected.
NqOBJ *exported_camera(const std::vector<NqOBJ *> &cameras)
{
    for (NqOBJ *cam : cameras) {
        NqINT current = 0;
        NqGetAttrs(cam, NqCAMA_IsCurrent, &current, NqTAG_END);
        if (current) return cam;
    }
    // An empty list gives NULL, which write_sd records as a camera flag of 0 and no camera data.
    return cameras.empty() ? NULL : cameras.front();
}

} // namespace

// Writes the header with two sizes left at 0, the objects, the camera and one record per frame,
// then goes back to fill in the sizes. Any failed write ends the export with 0.
int write_sd(SdData *d)
{
    FILE *fp = d->fp;
    const std::vector<NqOBJ *> &sets = *d->sets;
    // Without the play range 10 frames give 0 to 9; 0 frames give a last of -1 and the frame loop
    // does not run.
    const NqINT first = d->play_range ? d->first : 0;
    const NqINT last = d->play_range ? d->last : d->frames - 1;
    NqOBJ *camera = d->use_camera ? exported_camera(*d->cameras) : NULL;
    char id[30] = {0};
    // Copies the 11 characters without their terminator; the rest of the 30-byte field stays zero.
    memcpy(id, "Nordquil 3D", 11);
    if (!nqrf_writechar(id, 30, fp) || !put_float(fp, 6.0)) return 0;
    // Remembered for the seek at the end. The next two ints are the header size and the frame
    // size, unknown until the data has been written.
    d->header_field = ftell(fp);
    if (!put_int(fp, 0) || !put_int(fp, 0) || !put_char(fp, camera ? 1 : 0) || !put_int(fp, 1)) return 0;
    const int six[6] = {0, 0, 0, 0, 0, 0};
    if (!nqrf_writeint(six, 6, fp) || !put_int(fp, (int)sets.size()) || !put_int(fp, first) || !put_int(fp, last))
        return 0;
    // Rebuilt in step with sets, so that types[i] describes sets[i] in the frame loop.
    d->types->clear();
    for (NqOBJ *set : sets) {
        const char type = type_of(set);
        d->types->push_back(type);
        if (!write_object(fp, set, type)) return 0;
    }
    if (camera) {
        NqFLOAT angle = 0;
        NqGetAttrs(camera, NqCAMA_Angle, &angle, NqTAG_END);
        if (!put_float(fp, angle) || !put_float(fp, 0.1) || !put_float(fp, 100.0) || !put_vector(fp, NqVECTOR{0, 0, 0}))
            return 0;
    }
    // The position reached here is where the first frame record begins.
    d->header_size = (NqINT)ftell(fp);
    d->frame_size = 0;
    // The 64-bit counter can step past a last frame of 2147483647 without wrapping.
    for (int64_t frame = first; frame <= last; frame++) {
        const long start = ftell(fp);
        // The scene is moved to the frame before any set is read. Without the animation option or
        // an animator the records repeat the scene as it stands.
        if (d->anim && d->animator) {
            NqFLOAT time = 0;
            NqSendMsgA3(d->animator, NqARM_FRAMETOTIME, NqIntToWord((NqINT)frame), NULL, &time);
            if (d->layer) {
                NqSendMsgA3(d->layer, NqOLAYM_SETCURRENTTIME, NULL, NULL, &time);
                NqSendMsgA3(d->layer, NqOLAYM_SETCURRENTFRAME, NULL, NULL, NqIntToWord((NqINT)frame));
            }
            if (d->root) {
                NqSendMsgA3(d->root, NqTTM_TIME, NULL, NqIntToWord((NqINT)frame), &time);
                NqSendMsgA3(d->root, NqTTM_FLUSHIDLES, NULL, NULL, d->root);
            }
        }
        if (!put_int(fp, (int)frame)) return 0;
        for (size_t i = 0; i < sets.size(); i++)
            if (!write_object_frame(fp, sets[i], (*d->types)[i])) return 0;
        if (camera && !write_camera_frame(fp, camera)) return 0;
        // Zero marks the size as not yet taken, so the first frame is measured and its size stands
        // for all; with an empty range it stays 0.
        if (d->frame_size == 0) d->frame_size = (NqINT)(ftell(fp) - start);
    }
    // Both zeros are overwritten in the order they were reserved. The flush is part of the test so
    // that an error in buffered data still makes the export fail.
    if (fseek(fp, d->header_field, SEEK_SET) != 0 || !put_int(fp, d->header_size) || !put_int(fp, d->frame_size) ||
        fflush(fp) != 0) {
        NqErrPos(__FILE__, __LINE__);
        Nq_Error("Cannot update header size info");
        return 0;
    }
    return 1;
}

} // namespace nqrf
