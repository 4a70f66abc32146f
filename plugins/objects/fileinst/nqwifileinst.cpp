// The file-instance wire (1997, "nqwifileinst", on the host's wire base): the isoparametric
// curve settings chosen from the file instance's wire qualities, and, for a file instance that
// keeps no geometry, a cloud of points sampled on the loaded contents, drawn as dots and hit
// tested batch by batch.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "core/nqmatrix.h"
#include "core/nqrandom.h"
#include "core/nqvector.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqcamera.h"
#include "nqwire/nqwire.h"
#include "oops/nqattrtable.h"
#include "nqfinstprivate.h"

#ifndef NqPRIMA_WireQuality2
#define NqPRIMA_WireQuality2 141243
#endif

namespace {

// Size of the stack array that hit_curve projects into, so it is also the upper limit of a
// hit-test batch.
constexpr int BATCH_CAPACITY = 1200;
constexpr long MAX_CLOUD = 4000000; // wire qualities that ask for more points are cut to this

// Filled by the registration; the two point accessors at the end use its class pointer to find a
// wire's data.
NqCLASSREG wire_reg;

// Each wire owns its own buffer. pcount is the number of vectors allocated in points, and it is 0
// whenever points is NULL.
struct WireData {
    NqINT pcount;
    NqVECTOR *points;
};

WireData *wdata(NqCLASS *cl, NqOBJ *obj) { return (WireData *)NqCL_IADDR(cl, obj); }

// The point cloud is the wire's drawing, no attribute: every attribute is the wire base's.
const NqTAGNAME wire_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS wire_class = {wire_attrs, nullptr, "File instance wire", nullptr, nullptr, nullptr};

// Clears both fields after freeing, so a second call does no harm and the next update allocates
// afresh.
void free_points(WireData *d)
{
    free(d->points);
    d->points = NULL;
    d->pcount = 0;
}

// Samples along one direction for a wire quality: 1 gives 9, 2 gives 36, 4 gives 144.
long squared3(NqINT q) { return (long)(3 * q) * (3 * q); }

// Picks one of three drawings from the qualities: a few curves when the second quality is 1, a
// point cloud when it is above 1, otherwise the plain base wire. The base update runs last, so it
// sees the densities set here.
void *do_update(NqCLASS *cl, NqOBJ *wire, void *p1, void *p2, void *p3)
{
    NqOBJ *obj = NULL;
    NqINT shaded = 0, wq = 0, wq2 = 0, full = 0;
    NqGetAttrs(wire, NqWIREA_Object, &obj, NqWIREA_RenderShaded, &shaded, NqTAG_END);
    if (obj)
        NqGetAttrs(obj, NqPRIMA_WireQuality, &wq, NqPRIMA_WireQuality2, &wq2, NqFINSTA_FullGeometry, &full, NqTAG_END);
    const long q = wq > 0 ? squared3(wq) : 0, q2 = wq2 > 0 ? squared3(wq2) : 0;
    // Both qualities at 2 give 36 * 36 = 1296 points. Both at 14 give 3111696, still under the
    // limit; both at 15 give 4100625, so no cloud is made. Without an object the qualities stay 0
    // and so does n, which is why obj needs no check further down.
    long n = full == 0 && wq2 > 1 ? q * q2 : 0;
    if (n > MAX_CLOUD) n = 0; // a cloud that large is not made
    WireData *d = wdata(cl, wire);
    // A cloud of the same size keeps its buffer and is overwritten in place; a changed size, or n
    // of 0, drops it.
    if (d->points && d->pcount != n) free_points(d);
    if (wq2 == 1 && full == 0) {
        const bool whole = p1 && shaded;
        // Only a shaded update with p1 set gets the full V range; otherwise the curves cover just
        // the middle third, at half the V density.
        NqFLOAT start = whole ? 0.0 : 1.0 / 3.0, end = whole ? 1.0 : 2.0 / 3.0;
        NqSetAttrs(wire, NqWIREA_DensityU, NqIntToWord(4), NqWIREA_DensityV, NqIntToWord(whole ? 4 : 2), NqWIREA_StartV,
                   &start, NqWIREA_EndV, &end, NqTAG_END);
    } else {
        NqSetAttrs(wire, NqWIREA_DensityU, NqIntToWord(0), NqWIREA_DensityV, NqIntToWord(0), NqTAG_END);
    }
    if (n > 0) {
        // The reply carries a reference that must be given back on each way out, the failed
        // allocation included.
        NqOBJ *contents = (NqOBJ *)NqSendMsgA3(obj, NqFINSTM_GETGEOMETRY, NULL, NULL, NULL);
        if (contents) {
            if (!d->points) {
                // Allocated only once the contents are there, so a failed load on a new wire
                // leaves no points, and drawing and hit testing stay with the base class.
                d->points = (NqVECTOR *)calloc((size_t)n, sizeof(NqVECTOR));
                if (!d->points) {
                    NqSendMsgA(contents, NqRM_UNREF, NULL);
                    return NULL;
                }
                d->pcount = (NqINT)n;
            }
            NqOBJ *root = NULL;
            // The contents may be a whole layer, sampled through its root, or a single primitive,
            // sampled directly.
            if (NqObjectIsOfKind(contents, NqCLID_PRIMLAYER))
                NqGetAttrs(contents, NqPLAYA_Root, &root, NqTAG_END);
            else if (NqObjectIsOfKind(contents, NqCLID_PRIMITIVE))
                root = contents;
            if (root) {
                NqMATRIX M;
                NqMxIdentity(M);
                NqSendMsgA3(obj, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, M);
                // The root's points in absolute space, then into the file instance's space.
                long c = 0, out = 0;
                for (long i = 0; i < q; i++)
                    for (long j = 0; j < q2; j++) {
                        NqVECTOR uv;
                        // A jittered grid: each sample is shifted inside its cell. The counter c
                        // restarts at 0 with every update and advances twice a point. With q2 =
                        // 36, i = 1 and j = 2 give point 38, which draws with 76 for s and 77 for
                        // r.
                        uv.s = q2 > 1 ? (j + NqRand((int)c)) / (double)(q2 - 1) : 0;
                        c++;
                        uv.r = (i + NqRand((int)c)) / (double)q;
                        c++;
                        uv.t = 0;
                        // The loops write exactly q * q2 points, which equals pcount, because a
                        // buffer of another size was freed above.
                        NqVECTOR &p = d->points[out++];
                        p = {0, 0, 0};
                        NqSendMsgA3(root, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_ABSOLUTE), &uv, &p);
                        NqMxFTransform(&p, M);
                    }
            }
            NqSendMsgA(contents, NqRM_UNREF, NULL);
        }
    }
    return NqDoSuperA3(cl, wire, NqWIREM_DOUPDATE, p1, p2, p3);
}

// The base draws its curves first and the dots follow in the same context; a failure of either
// ends the drawing with NULL.
void *render_geometry(NqCLASS *cl, NqOBJ *wire, void *p1, void *p2, NqTAG *tags)
{
    if (!NqDoSuperA3(cl, wire, NqWIREM_RENDERGEOMETRY, p1, p2, tags)) return NULL;
    WireData *d = wdata(cl, wire);
    if (d->points && d->pcount > 0) {
        void *selected = NqTagVal(tags, NqWIREA_Selected, NULL);
        NqTAG dots[] = {{NqWFDCA_Selected, selected}, {NqTAG_END, NULL}};
        if (!NqSendMsgA3(p2, NqWFDCM_DRAWDOTS, d->points, NqIntToWord(d->pcount), dots)) return NULL;
    }
    return (void *)1;
}

// A projected point hits when it lies in the hit box, or within the hit distance of the
// pointer, and between the clip distances.
bool hit_on_projected_point(const NqVECTOR &p, const NqVECTOR &at, const NqWORD *hitbox, double mind, double maxd)
{
    // After projection t holds the depth that is compared with the clip distances.
    if (p.t < mind || p.t > maxd) return false;
    // The box is ordered left, top, right, bottom in r and s, edges included. Without a box the
    // test is a square around the pointer, not a circle.
    if (hitbox) return p.r >= hitbox[0] && p.r <= hitbox[2] && p.s >= hitbox[1] && p.s <= hitbox[3];
    return fabs(p.r - at.r) <= NqWIRE_HITDISTANCE && fabs(p.s - at.s) <= NqWIRE_HITDISTANCE;
}

// Answers the index of the first hit in storage order, not the nearest one, or -1 when the wire is
// not up to date. Without a cloud, or when no point is hit, the base class tests its curves.
void *hit_curve(NqCLASS *cl, NqOBJ *wire, void *p1, void *p2, NqTAG *tags)
{
    WireData *d = wdata(cl, wire);
    if (!d->points || d->pcount <= 0) return NqDoSuperA3(cl, wire, NqWIREM_HITCURVEU, p1, p2, tags);
    if (!NqSendMsgA(wire, NqWIREM_ISUPDATED, NULL)) return NqIntToWord(-1);
    NqOBJ *vcam = (NqOBJ *)p2;
    const NqWORD *hitbox = (const NqWORD *)NqTagVal(tags, NqWIREA_HitBox, NULL);
    NqVECTOR at = {0, 0, 0};
    // A position already projected by the caller wins; otherwise p1 is projected here, unless a
    // hit box makes the pointer irrelevant.
    if (const NqVECTOR *given = (const NqVECTOR *)NqTagVal(tags, NqWIREA_ProjectedPosition, NULL))
        at = *given;
    else if (!hitbox && p1 && vcam) {
        NqVCAMMSG m = {};
        m.p3d = (NqVECTOR *)p1;
        m.to3d = &at;
        m.count = 1;
        NqSendMsgA3(vcam, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &m);
    }
    NqFLOAT mind = -HUGE_VAL, maxd = HUGE_VAL;
    if (vcam) NqGetAttrs(vcam, NqVCA_MinClipDist, &mind, NqVCA_MaxClipDist, &maxd, NqTAG_END);
    NqMATRIX M;
    NqMxIdentity(M);
    const bool with_matrix = NqSendMsgA3(wire, NqWIREM_MATRIXFORWIREHIT, M, NULL, tags) != NULL;
    NqFLOAT(*matrix)[4] = with_matrix ? M : NULL;
    const NqWORD sx = (NqWORD)at.r, sy = (NqWORD)at.s;
    const long pcount = d->pcount;
    // A batch near the square root balances the number of box tests against the points projected
    // per batch: 1296 points make 36 batches of 36. The smallest cloud, 9 * 36 = 324, is raised
    // from 18 to 30 a batch: ten full ones and a last one of 24.
    long s = (long)sqrt((double)pcount);
    if (s < 30) s = 30;
    if (s > pcount / 2 && s < pcount) s = pcount / 2;
    // Keeps a batch within the projected array; 3111696 points would otherwise ask for 1764.
    if (s > BATCH_CAPACITY) s = BATCH_CAPACITY;
    if (s < 1) s = 1;
    NqVECTOR projected[BATCH_CAPACITY];
    // Every point is tested, the last one included.
    for (long start = 0; start < pcount; start += s) {
        const long size = start + s <= pcount ? s : pcount - start;
        const NqVECTOR *batch = d->points + start;
        // The bounding box rejects a batch without projecting its points. It gains nothing when a
        // single batch holds the whole cloud.
        if (size < pcount) {
            NqBOUNDINGBOX bb;
            NqEvalBoundingBox(&bb, batch, (int)size);
            const int meets = hitbox ? NqWireHitTestBBWithDragBox(&bb, hitbox, vcam, matrix)
                                     : NqWireHitTestBBWithPoint(&bb, sx, sy, vcam, matrix);
            if (!meets) continue;
        }
        NqVCAMMSG m = {};
        m.p3d = (NqVECTOR *)batch;
        m.to3d = projected;
        m.matrix = matrix;
        m.count = (NqINT)size;
        // Nothing can be projected without a camera, so the base class gets the question.
        if (!vcam) break;
        NqSendMsgA3(vcam, NqVCM_DO3DTO2DANDSIGNARRAY, NULL, NULL, &m);
        for (long i = 0; i < size; i++)
            if (hit_on_projected_point(projected[i], at, hitbox, mind, maxd)) return NqIntToWord(start + i);
    }
    return NqDoSuperA3(cl, wire, NqWIREM_HITCURVEU, p1, p2, tags);
}

// Messages to the class itself arrive with the class as object and are handled first. Creation
// also arrives that way, but belongs with the instance methods below.
void *wire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqWIFINSTCM_NEWWIREOBJECT)
            return NqObjectCreate(NqCLID_WIREOBJMANAGER, NqWMANAGA_WireClass, NqIntToWord(NqCLID_WIFILEINSTANCE),
                                  NqWIREA_Object, p3, NqTAG_END);
        // Not answered here: the message still goes on to the base class.
        if (method == NqRCM_FREECLASS) NqClassRegFree(&wire_reg);
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &wire_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *w = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &wire_class);
        if (!w) return NULL;
        // Set once at creation; do_update later changes only the densities and the V range.
        NqSetAttrs(w, NqWIREA_IsopCurveU, NqIntToWord(1), NqWIREA_IsopCurveV, NqIntToWord(1), NqWIREA_ClosedU,
                   NqIntToWord(1), NqWIREA_ClosedV, NqIntToWord(0), NqTAG_END);
        return w;
    }
    // The points go first, since the base deletes the object that holds their pointer.
    case NqRM_DELETE: free_points(wdata(cl, obj)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!c) return NULL;
        WireData *s = wdata(cl, obj), *d = wdata(cl, c);
        // Cleared before allocating, because deleting the half-made copy runs free_points on it,
        // which must not free the source's buffer.
        d->points = NULL;
        d->pcount = 0;
        if (s->points && s->pcount > 0) {
            d->points = (NqVECTOR *)malloc((size_t)s->pcount * sizeof(NqVECTOR));
            if (!d->points) {
                NqObjectDelete(c);
                return NULL;
            }
            memcpy(d->points, s->points, (size_t)s->pcount * sizeof(NqVECTOR));
            d->pcount = s->pcount;
        }
        return c;
    }
    case NqWIREM_RENDERGEOMETRY: return render_geometry(cl, obj, p1, p2, (NqTAG *)p3);
    case NqWIREM_DOUPDATE: return do_update(cl, obj, p1, p2, p3);
    case NqWIREM_HITCURVEU: return hit_curve(cl, obj, p1, p2, (NqTAG *)p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &wire_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// The kind is checked before the data is touched, as the class offset only fits wires of this
// class. Anything else counts 0.
int NqWifinstPointCount(NqOBJ *wire)
{
    return wire && wire_reg.cl && NqObjectIsOfKind(wire, NqCLID_WIFILEINSTANCE) ? wdata(wire_reg.cl, wire)->pcount : 0;
}

// The buffer stays the wire's: an update that changes the point count, or deleting the wire, frees
// it.
const NqVECTOR *NqWifinstPoints(NqOBJ *wire)
{
    return NqWifinstPointCount(wire) ? wdata(wire_reg.cl, wire)->points : NULL;
}

int NqRegisterWiFileInstanceClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_WIRE,    NqCLID_WIFILEINSTANCE,
                                   wire_dispatch,  (int)sizeof(WireData),
                                   "nqwifileinst", "nqfileinst",
                                   NULL,           0,
                                   NULL,           NULL};
    if (wire_reg.cl && NqClassFind(NqCLID_WIFILEINSTANCE)) return 1;
    // The wire base must exist before a class can derive from it, and the file instance class
    // before its attributes are set below.
    if (!NqRegisterWireClass(app) || !NqRegisterFileInstanceClass(app) || !NqClassRegister(app, &def, &wire_reg))
        return 0;
    // From here on file instances get their wires through the class method that wire_dispatch
    // answers.
    NqSetClassAttrs(NqCLID_FILEINSTANCE, NqPRIMCA_WireForObjClass, NqIntToWord(NqCLID_WIFILEINSTANCE),
                    NqPRIMCA_WireForObjMth, NqIntToWord(NqWIFINSTCM_NEWWIREOBJECT), NqTAG_END);
    return 1;
}
