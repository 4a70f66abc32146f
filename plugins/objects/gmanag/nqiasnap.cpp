// The snapping interactor (2623, "nqiasnap"): its attributes are the snap settings, accepting
// snaps the selection. Here too the snap itself ("NqSnap" on the primitive layer), the render
// filter that keeps an object out of its own collision world and the file-drop handler.
#include "plugins/objects/gmanag/nqiasnap.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqgmclass.h"
#include "nqia/nqintact.h"
#include "nqiagmshared.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqraytr/nqfrengine.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqvalcheck.h"

using namespace nqgm;

namespace {

// Render tags of the host's primitives: render whatever the render visibility says.
constexpr NqINT kRenderAlways = 140554;
// Serves both as the range when none is given and as the starting value of the searches for a
// minimum.
constexpr NqFLOAT kFar = 1e20;
constexpr int kQuality = -2;

// snap_defaults fills this structure by position, so a field added or moved here must be moved
// there too.
struct nqidata {
    NqINT Sampling, Orientation, PrimarySnapDir, SecondSnapDir, ThirdSnapDir, RotateType, RotateAxis, SnapContact;
    NqFLOAT SnapRange;
};

NqLOCALE snap_texts[] = {{(char *)"DefaultName", (char *)"Snap", 0},
                         {(char *)"Enter", (char *)"Define snapping options", 0},
                         {(char *)"Ready", (char *)"Objects snapped", 0}};
// These index snap_texts, so both must keep the same order.
enum { T_DEFAULTNAME, T_ENTER, T_READY };

NqCLASSREG snap_reg;

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// The sampling is a divisor in scan_hits and fit_snap and sets their number of rays, so values
// from tags are clamped before use.
int clamp_sampling(int v) { return NqClampCount(v, NqSNAP_MINSAMPLING, NqSNAP_MAXSAMPLING); }

// What snap uses for tags the caller leaves out. These differ from the interactor's snap_defaults:
// here axis Z, pivot contact and an unlimited range, there any axis, box contact and a range of
// 100. ipcs is borrowed from the caller and must outlive the snap.
struct Settings {
    int sampling = 1, orientation = NqSNAPCS_OBJECT, dirs[3] = {NqSNAPDIR_ALL, NqSNAPDIR_NONE, NqSNAPDIR_NONE};
    int rotatetype = NqSNAPROT_SHORTESTROUTE, rotaxis = NqSNAPROTAX_Z, contact = NqSNAP_PIVOT;
    NqFLOAT range = kFar;
    const NqCOORDSYS *ipcs = NULL;
};

// ---- the render engines ----

NqOBJ *create_freng()
{
    // NULL here makes snap answer NULL before it has touched the scene.
    if (!NqClassFind(NqCLID_FRENGINE)) return NULL;
    static NqINT sub[1] = {NqCLID_RAYTRACER}, lib[1] = {0};
    return (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqFREA_SubConfiguration, sub, NqFREA_SubConfCount, NqIntToWord(1),
                                   NqFREA_LibConfiguration, lib, NqFREA_LibConfCount, NqIntToWord(0),
                                   NqFRA_CurrentCameraDefined, NqIntToWord(2), NqFRA_RenderMode,
                                   NqIntToWord(NqRENDER_GEOMETRYTESTS), NqTAG_END);
}

void delete_freng(NqOBJ *fr)
{
    if (fr) NqObjectDelete(fr);
}

// Fills fr with the layer's world (the filter leaving notthis out) or with thisonly alone.
int prepare_collisions(NqOBJ *fr, NqOBJ *layer, NqOBJ *notthis, NqOBJ *thisonly, int quality)
{
    // The world is opened, filled, closed and then optimised for hits; a step that answers NULL
    // stops the rest and gives 0.
    if (!NqSendMsgA3(fr, NqFRM_BEGINWORLD, NULL, NULL, NULL)) return 0;
    NqCLASS *self = NqClassFind(NqCLID_IASNAP);
    NqTAG tags[7] = {{NqPRIMA_RenderEngine, fr},
                     {kRenderAlways, NqIntToWord(2)},
                     {NqPRIMA_GlobalRenderQuality, NqIntToWord(quality)},
                     {NqTAG_END, NULL}};
    // The three filter rows overwrite the end tag in the fourth place, so a new end tag goes in
    // the seventh. The filter is the class object of this interactor, and NqIASNAPA_Exclude
    // travels in the same list for it to read. Without the filter, rays from the object's pivot
    // could hit the object itself.
    if (notthis) {
        tags[3] = {NqPRIMA_RenderFilter, self};
        tags[4] = {NqPRIMA_RenderFilterMth, NqIntToWord(NqIASNAPCM_RENDERFILTER)};
        tags[5] = {NqIASNAPA_Exclude, notthis};
        tags[6] = {NqTAG_END, NULL};
    }
    void *answer = thisonly ? NqSendMsgA3(thisonly, NqPRIMM_RENDER, NULL, NULL, tags)
                            : NqSendMsg(layer, NqPLAYM_PERFORMONROOT, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_RENDER),
                                        NqOLAYA_PMsg, tags, NqTAG_END);
    if (answer) answer = NqSendMsgA3(fr, NqFRM_ENDWORLD, NULL, NULL, NULL);
    if (answer) answer = NqSendMsgA3(fr, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);
    return answer != NULL;
}

bool find_hit(NqOBJ *fr, const NqVECTOR &pos, const NqVECTOR &dir, NqVECTOR *hp)
{
    return NqSendMsgA3(fr, NqFRM_FINDHIT, (void *)&pos, (void *)&dir, hp) != NULL;
}

// Takes no ray: it tells of the engine's latest hit, so call it before the next find_hit on the
// same engine.
void eval_hit(NqOBJ *fr, NqVECTOR *hn) { NqSendMsgA3(fr, NqFRM_EVALHITGEOMETRY, NULL, NULL, hn); }

// ---- the passes ----

// The nearest hit within the range over the fan of rays of a snap direction from cs.origin.
bool scan_hits(NqOBJ *fr, const NqCOORDSYS &cs0, NqFLOAT hitrange, int sampling, int snapdir, NqVECTOR *hp,
               NqVECTOR *hn)
{
    // pitchres divides the half circle from cs.vert to its opposite, and each pitch gets a ring of
    // headcoeff * ceil(s * sine) headings. NqSNAPDIR_ALL with sampling 1 has one ring of 4 rays
    // plus up and down, 6 in all; sampling 2 has three rings of 8 plus the two, 26 in all.
    int pitchres = 0, headcoeff = 0, s = 0;
    bool up = false, down = false, swap = false;
    switch (snapdir) {
    case NqSNAPDIR_ALL: pitchres = 2 * sampling, headcoeff = 4, s = sampling, up = down = true; break;
    // Two opposite headings lie along cs.norm; the swap puts the object's hor there, so the rays
    // run along X.
    case NqSNAPDIR_X: pitchres = 2, headcoeff = 2, s = 1, swap = true; break;
    // pitchres stays 0, so the ring loop does not run and just the up and down rays remain.
    case NqSNAPDIR_Y: up = down = true; break;
    case NqSNAPDIR_Z: pitchres = 2, headcoeff = 2, s = 1; break;
    case NqSNAPDIR_XY: pitchres = 2 * sampling, headcoeff = 2, s = 1, up = down = swap = true; break;
    case NqSNAPDIR_YZ: pitchres = 2 * sampling, headcoeff = 2, s = 1, up = down = true; break;
    case NqSNAPDIR_XZ: pitchres = 2, headcoeff = 4, s = sampling; break;
    // NqSNAPDIR_NONE and unknown values find nothing and leave hp and hn unset.
    default: return false;
    }
    NqCOORDSYS cs = cs0;
    if (swap) {
        cs.hor = cs0.norm;
        cs.norm = cs0.hor;
    }
    NqFLOAT mind = kFar;
    bool found = false;
    auto test = [&](const NqVECTOR &dir) {
        NqVECTOR p;
        if (!find_hit(fr, cs.origin, dir, &p)) return;
        const NqFLOAT d = len(sub(p, cs.origin));
        // Both tests are strict: a hit exactly at the range is refused, and of equally near hits
        // the first one stays.
        if (d < mind && d < hitrange) {
            mind = d;
            *hp = p;
            eval_hit(fr, hn);
            // A normal that points along the ray faces away from the object, so it is turned to
            // face back towards the ray's origin.
            if (dot(dir, *hn) > 0) *hn = mul(*hn, -1);
            found = true;
        }
    };
    for (int i = 1; i <= pitchres - 1; i++) {
        const NqFLOAT a = i * M_PI / pitchres, sa = sin(a);
        const NqVECTOR pv = mul(cs.vert, cos(a));
        // Rings shrink towards the poles, so the sine lowers the number of headings there and
        // keeps the rays about evenly spread.
        const int headres = (int)ceil(s * fabs(sa)) * headcoeff;
        for (int j = 0; j < headres; j++) {
            const NqFLOAT b = 2 * j * M_PI / headres;
            test(add(add(mul(cs.hor, sin(b) * sa), mul(cs.norm, cos(b) * sa)), pv));
        }
    }
    // The loop leaves out both poles, since every heading there would give the same ray.
    if (up) test(cs.vert);
    if (down) test(mul(cs.vert, -1));
    return found;
}

// The object axis v to be turned onto the surface normal, and the fallback axis n.
void select_rot_axis(int rotaxis, NqVECTOR *v, NqVECTOR *n, const NqVECTOR &surfnormal, const NqCOORDSYS &cs)
{
    switch (rotaxis) {
    case NqSNAPROTAX_X: *v = cs.hor, *n = cs.vert; return;
    case NqSNAPROTAX_XNEG: *v = mul(cs.hor, -1), *n = cs.vert; return;
    case NqSNAPROTAX_Y: *v = cs.vert, *n = cs.norm; return;
    case NqSNAPROTAX_YNEG: *v = mul(cs.vert, -1), *n = cs.norm; return;
    case NqSNAPROTAX_Z: *v = cs.norm, *n = cs.vert; return;
    case NqSNAPROTAX_ZNEG: *v = mul(cs.norm, -1), *n = cs.vert; return;
    default: break;
    }
    // For any axis, the one most nearly parallel to the normal wins, whatever its sign, which
    // keeps the turn small. With unit axes and the normal (0.1, -0.9, 0.3) that is vert; its
    // product is negative, so v becomes (0, -1, 0) and the fallback axis is hor.
    const NqFLOAT f1 = dot(surfnormal, cs.hor), f2 = dot(surfnormal, cs.vert), f3 = dot(surfnormal, cs.norm);
    NqFLOAT f;
    if (fabs(f1) <= fabs(f2)) {
        if (fabs(f2) > fabs(f3))
            *v = cs.vert, f = f2;
        else
            *v = cs.norm, f = f3;
    } else {
        if (fabs(f1) > fabs(f3))
            *v = cs.hor, f = f1;
        else
            *v = cs.norm, f = f3;
    }
    *n = (v->r == cs.vert.r && v->s == cs.vert.s && v->t == cs.vert.t) ? cs.hor : cs.vert;
    // The flip must follow the choice of n, which recognises vert by comparing v with the
    // unflipped axis.
    if (f < 0) *v = mul(*v, -1);
}

// The turn about o that brings the object axis ax onto dir.
void init_rotation(NqMATRIX m, const NqVECTOR &o, const NqVECTOR &ax, const NqVECTOR &dir, const NqVECTOR &n,
                   int rotatetype)
{
    // A rotate type that none of the cases below knows leaves this identity, so the object moves
    // without turning.
    NqMxIdentity(m);
    if (rotatetype == NqSNAPROT_SHORTESTROUTE) {
        NqMxWarp2VUnit(m, &o, &ax, &dir, &n);
        return;
    }
    if (rotatetype != NqSNAPROT_HEADPITCH && rotatetype != NqSNAPROT_HEADONLY) return;
    // h is the part of dir at right angles to n, that is, its heading about n. With dir (0.6, 0.8,
    // 0) and n (0, 1, 0) it is (0.6, 0, 0), which becomes (1, 0, 0) at unit length.
    NqVECTOR h = sub(dir, mul(n, dot(dir, n)));
    const NqFLOAT hl = len(h);
    if (hl > 1e-8) {
        h = mul(h, 1 / hl);
        NqMxWarp2VUnit(m, &o, &ax, &h, &n);
    } else {
        // dir is parallel to n and has no heading: the first turn stays the identity, and the
        // pitch step starts from n.
        h = n;
    }
    if (rotatetype == NqSNAPROT_HEADONLY) return;
    NqMATRIX m2;
    const NqVECTOR x = {1, 0, 0};
    // The second turn carries the heading up or down to dir itself; NqSNAPROT_HEADONLY has
    // returned before it.
    NqMxWarp2VUnit(m2, &o, &h, &dir, &x);
    NqMxFConcatLeft(m, m2);
}

void move_object(NqOBJ *obj, const NqMATRIX t)
{
    NqPRIMTRANSFORM rec;
    // Clears the fields of the record that are not set here.
    memset(&rec, 0, sizeof rec);
    memcpy(rec.tr, t, sizeof(NqMATRIX));
    NqSendMsgA3(obj, NqPRIMM_TRANSFORM, NULL, NULL, &rec);
}

NqMATRIX &translation(NqMATRIX &m, const NqVECTOR &d)
{
    // Fills the caller's matrix and hands it back, so that it can be built inside a move_object
    // call.
    NqMxTranslate(m, d.r, d.s, d.t);
    return m;
}

NqCOORDSYS object_space(NqOBJ *obj)
{
    NqCOORDSYS cs = {};
    NqGetAttrs(obj, NqPRIMA_ObjectSpace, &cs, NqTAG_END);
    return cs;
}

// Seats the object on the plane through hp with normal hn.
void fit_snap(NqOBJ *obj, NqOBJ *fr, NqOBJ *fr2, const NqVECTOR &hp, const NqVECTOR &hn, int contact, int sampling,
              bool canrotate, int rotatetype, NqFLOAT range, int quality, NqOBJ *layer)
{
    // The caller has already put the pivot on the hit point, so there is nothing left to seat.
    if (contact == NqSNAP_PIVOT) return;
    const NqCOORDSYS cs = object_space(obj);
    NqBOUNDINGBOX bb = {};
    NqSendMsgA3(obj, NqPRIMM_BOUNDINGBOX, NULL, NULL, &bb);
    NqVECTOR corners[8], cog = {0, 0, 0};
    NqFLOAT mind = kFar;
    // The bits of k choose the low or high side per axis: k = 0 is the corner of all maxima, and k
    // = 5 takes minx, maxy and minz.
    for (int k = 0; k < 8; k++) {
        corners[k] = add(
            add(add(cs.origin, mul(cs.hor, (k & 1) ? bb.minx : bb.maxx)), mul(cs.vert, (k & 2) ? bb.miny : bb.maxy)),
            mul(cs.norm, (k & 4) ? bb.minz : bb.maxz));
        const NqFLOAT d = dot(sub(corners[k], hp), hn);
        // mind is the signed height of the lowest corner above the plane, negative when the box
        // reaches through it. The mean of the corners, cog, is the centre of the box.
        if (d < mind) mind = d;
        cog = add(cog, mul(corners[k], 1.0 / 8));
    }
    NqMATRIX t;
    if (contact == NqSNAP_BBOX) {
        // With mind = -2 the object moves 2 along the normal, so its lowest corner just touches
        // the plane.
        move_object(obj, translation(t, mul(hn, -mind)));
        return;
    }
    if (contact != NqSNAP_SURFACE || !fr2) return;
    NqFLOAT rad = 0;
    for (const NqVECTOR &c : corners) rad = fmax(rad, len(sub(c, cog)));
    // Lifts the object until its lowest corner is rad above the plane, which leaves room to start
    // rays between the two. With mind = -2 and rad = 5 it moves by 7.
    move_object(obj, translation(t, mul(hn, rad - mind)));
    // The object is rendered alone after the lift, because fr2 holds it where it stood at
    // rendering; the move must come first.
    if (!prepare_collisions(fr2, layer, NULL, obj, quality)) return;
    NqVECTOR c = add(cog, mul(hn, rad - mind)), x, y;
    VGetPerpVect(&hn, &x, &y);
    x = mul(x, rad);
    y = mul(y, rad);
    // Steps from the lifted centre to one corner of a square of side 2 * rad, wide enough to cover
    // the whole box.
    c = sub(sub(c, x), y);
    NqVECTOR rel = sub(c, hp), ort;
    VOrt(&ort, &rel, &hn);
    // Puts the grid rad / 2 above the plane, so halfway between it and the lowest corner: with rad
    // = 5 the rays start at 2.5 and the box begins at 5.
    c = add(add(hp, ort), mul(hn, rad / 2));
    NqFLOAT mind2 = kFar;
    bool found = false;
    NqVECTOR hp1, hp2, hn1, hn2;
    const NqVECTOR down = mul(hn, -1);
    // Walks (2 * sampling + 1) squared starting points across the square: 9 for sampling 1, 25 for
    // sampling 2.
    for (int i = 0; i <= 2 * sampling; i++) {
        for (int j = 0; j <= 2 * sampling; j++) {
            const NqVECTOR ro = add(add(c, mul(y, (NqFLOAT)i / sampling)), mul(x, (NqFLOAT)j / sampling));
            NqVECTOR p1, p2;
            // A starting point counts only if the ray up meets the object and the ray down meets
            // the scene.
            if (!find_hit(fr2, ro, hn, &p2) || !find_hit(fr, ro, down, &p1)) continue;
            // The pair with the smallest gap is the one that would touch first if the object were
            // lowered.
            const NqFLOAT d = len(sub(p2, p1));
            if (d < mind2 && d < range) {
                mind2 = d;
                hp1 = p1;
                hp2 = p2;
                eval_hit(fr, &hn1); // each engine's last hit: the scene's and the object's
                eval_hit(fr2, &hn2);
                found = true;
            }
        }
    }
    if (!found) return;
    // Brings the object's point hp2 onto the scene's point hp1, which also takes back the lift.
    translation(t, sub(hp1, hp2));
    if (canrotate) {
        // The object's normal is taken in the sense nearer to the scene's, so the turn between
        // them is at most a right angle.
        if (dot(hn2, hn1) < 0) hn2 = mul(hn2, -1);
        NqVECTOR yy, side;
        VGetPerpVect(&hn2, &yy, &side);
        NqMATRIX m;
        // The turn is about hp1, where the contact point lies after the move, so the contact is
        // kept.
        init_rotation(m, hp1, hn2, hn1, yy, rotatetype);
        NqMxFConcatLeft(t, m);
    }
    move_object(obj, t);
}

// The object's pivot and axes, orthonormal, read as the orientation asks.
NqCOORDSYS snap_space(NqOBJ *obj, int orientation, const NqCOORDSYS *ipcs)
{
    NqCOORDSYS cs = object_space(obj);
    NqCsNormalizeKeepSpin(&cs);
    // Only the axes are replaced; the origin remains the object's pivot, from which the rays
    // start.
    if (orientation == NqSNAPCS_ABS) {
        cs.hor = {1, 0, 0};
        cs.vert = {0, 1, 0};
        cs.norm = {0, 0, 1};
    } else if (orientation == NqSNAPCS_IPLANE && ipcs) {
        // Without an input plane this orientation falls back to the object's own axes.
        cs.hor = ipcs->hor;
        cs.vert = ipcs->vert;
        cs.norm = ipcs->norm;
    }
    return cs;
}

// Snaps one object; 0 when the scene cannot be rendered into fr.
int do_snap(NqOBJ *layer, NqOBJ *fr, NqOBJ *fr2, NqOBJ *obj, const Settings &s)
{
    NqCOORDSYS cs = snap_space(obj, s.orientation, s.ipcs);
    // The object is left out of the world, so its own moves do not make the world stale, and one
    // rendering serves all three passes.
    if (!prepare_collisions(fr, layer, obj, NULL, kQuality)) return 0;
    NqVECTOR hp, hn;
    // The first pass is the one that may turn the object at the pivot; the later ones just move
    // it. Finding nothing here does not stop them.
    if (scan_hits(fr, cs, s.range, s.sampling, s.dirs[0], &hp, &hn)) {
        NqMATRIX t;
        translation(t, sub(hp, cs.origin));
        NqVECTOR v, n;
        select_rot_axis(s.rotaxis, &v, &n, hn, cs);
        // With any axis and surface contact, the turn is left to fit_snap, which knows the normals
        // at the real point of contact.
        if (!(s.rotaxis == NqSNAPROTAX_ANY && s.contact == NqSNAP_SURFACE)) {
            NqMATRIX m;
            // The turn is about hp, where the translation brings the pivot, so the pivot stays on
            // the hit.
            init_rotation(m, hp, v, hn, n, s.rotatetype);
            NqMxFConcatLeft(t, m);
        }
        move_object(obj, t);
        fit_snap(obj, fr, fr2, hp, hn, s.contact, s.sampling, s.rotaxis == NqSNAPROTAX_ANY, s.rotatetype, s.range,
                 kQuality, layer);
    }
    for (int pass = 1; pass < 3; pass++) {
        if (s.dirs[pass] == NqSNAPDIR_NONE) continue;
        // The pass before may have turned the object, so its own axes are read again; absolute or
        // plane axes stay, and just the pivot is renewed.
        if (s.orientation == NqSNAPCS_OBJECT) {
            cs = object_space(obj);
            NqCsNormalizeKeepSpin(&cs);
        } else {
            cs.origin = object_space(obj).origin;
        }
        if (!scan_hits(fr, cs, s.range, s.sampling, s.dirs[pass], &hp, &hn)) continue;
        NqMATRIX t;
        move_object(obj, translation(t, sub(hp, cs.origin)));
        fit_snap(obj, fr, fr2, hp, hn, s.contact, s.sampling, false, s.rotatetype, s.range, kQuality, layer);
    }
    // Also the answer when no ray hit anything and the object stayed where it was.
    return 1;
}

int tag_int(NqTAG *tags, NqINT tag, int def)
{
    NqTAG *t = NqTagFind(tag, tags);
    // The default stands in only for a missing tag; a tag with the value 0 is taken as given.
    return t ? NqWordToInt(t->value) : def;
}

// Declared ahead because snap checks the range against the table, which is defined further down.
extern const NqATTRCLASS snap_class;

// The extension method "NqSnap" of the primitive layer: snaps the target or the selection.
void *snap(NqOBJ *layer, void *, void *, void *p3)
{
    NqTAG *tags = (NqTAG *)p3;
    Settings s;
    NqOBJ *target = (NqOBJ *)NqTagVal(tags, NqIASNAPA_Target, NULL);
    s.sampling = clamp_sampling(tag_int(tags, NqIASNAPA_Sampling, 1));
    s.orientation = tag_int(tags, NqIASNAPA_Orientation, NqSNAPCS_OBJECT);
    s.dirs[0] = tag_int(tags, NqIASNAPA_PrimarySnapDir, NqSNAPDIR_ALL);
    s.dirs[1] = tag_int(tags, NqIASNAPA_SecondSnapDir, NqSNAPDIR_NONE);
    s.dirs[2] = tag_int(tags, NqIASNAPA_ThirdSnapDir, NqSNAPDIR_NONE);
    s.rotatetype = tag_int(tags, NqIASNAPA_RotateType, NqSNAPROT_SHORTESTROUTE);
    s.rotaxis = tag_int(tags, NqIASNAPA_RotateAxis, NqSNAPROTAX_Z);
    s.contact = tag_int(tags, NqIASNAPA_SnapContact, NqSNAP_PIVOT);
    if (const NqFLOAT *range = (const NqFLOAT *)NqTagVal(tags, NqIASNAPA_SnapRange, NULL)) {
        s.range = *range;
        // A range the attribute table refuses ends the call before an engine is made or an undo
        // step opened.
        if (NqAttrRefuses(&snap_class, NqIASNAPA_SnapRange, &s.range, 1)) return NULL;
    }
    s.ipcs = (const NqCOORDSYS *)NqTagVal(tags, NqIAA_CoordSys, NULL);
    if (!layer) return NULL;
    NqOBJ *fr = create_freng();
    if (!fr) return NULL;
    NqOBJ *fr2 = NULL;
    // Surface contact needs a second engine to hold the object apart from the scene; if that
    // fails, the first is deleted here.
    if (s.contact == NqSNAP_SURFACE && !(fr2 = create_freng())) {
        delete_freng(fr);
        return NULL;
    }
    // All moves from here to NqOLAYM_ENDATOMARYUNDO form one undo step, however many objects there
    // are.
    NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    // A copy of the selection, each object held: moving one tells its dependents, which may
    // change the selection or delete what it names.
    std::vector<NqOBJ *> objects = target ? std::vector<NqOBJ *>{target} : selected_objects(layer);
    // held runs parallel to objects: what NqObjectHold answers for an object must go back to
    // NqObjectLetGo with that same object.
    std::vector<NqULONG> held;
    for (NqOBJ *o : objects) held.push_back(NqObjectHold(o));
    for (NqOBJ *o : objects) {
        // An earlier move may have deleted this object; the hold is what still allows the
        // question.
        if (NqObjectIsDeleted(o)) continue;
        // When the scene cannot be rendered for one selected object, the remaining ones are not
        // tried.
        if (!do_snap(layer, fr, fr2, o, s) && !target) break;
    }
    // Runs over the whole list, so objects that were skipped or never reached are let go too.
    for (size_t i = 0; i < objects.size(); i++) NqObjectLetGo(objects[i], held[i]);
    NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    delete_freng(fr);
    delete_freng(fr2);
    NqSendMsg(layer, NqMM_CHANGED, NqPRIMM_TRANSFORM, NULL, NqTAG_END);
    return NqIntToWord(1);
}

// A geometry manager dropped as a file: snapped with its own settings onto the input plane.
void *drop_snap_handler(const NqCOORDSYS *ipcs, NqOBJ *layer, NqOBJ *gm)
{
    if (!layer || !gm) return NULL;
    // The slots follow the order of the GET below; an attribute the manager does not answer keeps
    // its value from here.
    NqINT v[8] = {1, 0, 0, NqSNAPDIR_NONE, NqSNAPDIR_NONE, 0, 0, 0};
    NqFLOAT range = kFar;
    NqGetAttrs(gm, NqGMA_Sampling, &v[0], NqGMA_Orientation, &v[1], NqGMA_PrimarySnapDir, &v[2], NqGMA_SecondSnapDir,
               &v[3], NqGMA_ThirdSnapDir, &v[4], NqGMA_RotateType, &v[5], NqGMA_RotateAxis, &v[6], NqGMA_SnapContact,
               &v[7], NqGMA_SnapRange, &range, NqTAG_END);
    // A manager without a primary snap direction stays where it was dropped.
    if (v[2] == NqSNAPDIR_NONE) return NULL;
    NqTAG tags[] = {{NqIASNAPA_Target, gm},
                    {NqIASNAPA_Sampling, NqIntToWord(clamp_sampling(v[0]))},
                    {NqIASNAPA_Orientation, NqIntToWord(v[1])},
                    {NqIASNAPA_PrimarySnapDir, NqIntToWord(v[2])},
                    {NqIASNAPA_SecondSnapDir, NqIntToWord(v[3])},
                    {NqIASNAPA_ThirdSnapDir, NqIntToWord(v[4])},
                    {NqIASNAPA_RotateType, NqIntToWord(v[5])},
                    {NqIASNAPA_RotateAxis, NqIntToWord(v[6])},
                    {NqIASNAPA_SnapContact, NqIntToWord(v[7])},
                    {NqIASNAPA_SnapRange, &range},
                    {NqIAA_CoordSys, (void *)ipcs},
                    {NqTAG_END, NULL}};
    // snap takes no lock on the layer itself, so its callers hold the exclusive one around it,
    // here as in accept.
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    void *answer = snap(layer, NULL, NULL, tags);
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    return answer;
}

// ---- the interactor ----

// The settings of the snap the accept makes; the sampling is clamped to its range.
const NqTAGNAME snap_attrs[] = {
    NqField("Sampling", NqIASNAPA_Sampling, NqTID_INTEGER, NqIN(nqidata, Sampling))
        .range(NqSNAP_MINSAMPLING, NqSNAP_MAXSAMPLING),
    NqField("Orientation", NqIASNAPA_Orientation, NqTID_INTEGER, NqIN(nqidata, Orientation)),
    NqField("PrimarySnapDir", NqIASNAPA_PrimarySnapDir, NqTID_INTEGER, NqIN(nqidata, PrimarySnapDir)),
    NqField("SecondSnapDir", NqIASNAPA_SecondSnapDir, NqTID_INTEGER, NqIN(nqidata, SecondSnapDir)),
    NqField("ThirdSnapDir", NqIASNAPA_ThirdSnapDir, NqTID_INTEGER, NqIN(nqidata, ThirdSnapDir)),
    NqField("RotateType", NqIASNAPA_RotateType, NqTID_INTEGER, NqIN(nqidata, RotateType)),
    NqField("RotateAxis", NqIASNAPA_RotateAxis, NqTID_INTEGER, NqIN(nqidata, RotateAxis)),
    NqField("SnapContact", NqIASNAPA_SnapContact, NqTID_INTEGER, NqIN(nqidata, SnapContact)),
    NqField("SnapRange", NqIASNAPA_SnapRange, NqTID_FLOAT, NqIN(nqidata, SnapRange)),
    NqTAGNAME{},
};
// Given by position in the order of nqidata; they apply to a new interactor, not to a direct
// "NqSnap" call, which starts from Settings.
const nqidata snap_defaults = {1,
                               NqSNAPCS_OBJECT,
                               NqSNAPDIR_ALL,
                               NqSNAPDIR_NONE,
                               NqSNAPDIR_NONE,
                               NqSNAPROT_SHORTESTROUTE,
                               NqSNAPROTAX_ANY,
                               NqSNAP_BBOX,
                               100.0};
const NqATTRCLASS snap_class = {snap_attrs, &snap_defaults, "SnapInteractor", nullptr, nullptr, nullptr};

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG named[] = {{NqRA_Name, NqClassRegText(&snap_reg, T_DEFAULTNAME)}, {NqTAG_MORE, p3}};
    return (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &snap_class);
}

void *accept(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqOBJ *layer = NULL;
    NqCOORDSYS cs = {};
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqIAA_CoordSys, &cs, NqTAG_END);
    // Without a layer there is nothing to snap, which counts as success and not as an engine
    // failure.
    void *snapped = NqIntToWord(1);
    if (layer) {
        NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        // No NqIASNAPA_Target is passed, so snap works on the selection. The range and the plane
        // go by address and stay valid until the call returns.
        snapped =
            NqSendEMsg(layer, (char *)"NqSnap", NqIASNAPA_Sampling, NqIntToWord(d->Sampling), NqIASNAPA_Orientation,
                       NqIntToWord(d->Orientation), NqIASNAPA_PrimarySnapDir, NqIntToWord(d->PrimarySnapDir),
                       NqIASNAPA_SecondSnapDir, NqIntToWord(d->SecondSnapDir), NqIASNAPA_ThirdSnapDir,
                       NqIntToWord(d->ThirdSnapDir), NqIASNAPA_RotateType, NqIntToWord(d->RotateType),
                       NqIASNAPA_RotateAxis, NqIntToWord(d->RotateAxis), NqIASNAPA_SnapContact,
                       NqIntToWord(d->SnapContact), NqIASNAPA_SnapRange, &d->SnapRange, NqIAA_CoordSys, &cs, NqTAG_END);
        NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    // The superclass accepts whether or not the snap worked, and its answer is returned either
    // way.
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
    if (snapped)
        NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&snap_reg, T_READY));
    else
        NqError("nqiasnap: no render engine could be made; nothing was snapped");
    return answer;
}

} // namespace

static void *snap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    // The table comes before the class test, so it sees messages to the class object as well as to
    // instances.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &snap_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS: NqClassRegFree(&snap_reg); return NULL;
        case NqIASNAPCM_RENDERFILTER:
            // p1 is the object about to be rendered and p2 the render tags from
            // prepare_collisions; the answer is 0 for the excluded object and 1 for others.
            return NqIntToWord((NqOBJ *)p1 != (NqOBJ *)NqTagVal((NqTAG *)p2, NqIASNAPA_Exclude, NULL));
        case NqIASNAPCM_FILEDROPHANDLER: return drop_snap_handler((const NqCOORDSYS *)p1, (NqOBJ *)p2, (NqOBJ *)p3);
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    // Answered without the superclass, so entering needs nothing beyond the settings.
    case NqIAM_ENTER: return NqIntToWord(1);
    case NqIAM_ACCEPT: return accept(cl, obj, p1, p2, p3);
    case NqIAM_UPDATESTATUS:
        NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&snap_reg, T_ENTER));
        return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIaSnapClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_INTACT, NqCLID_IASNAP, snap_dispatch, (int)sizeof(nqidata),
                                   "nqiasnap",    "nqgmanag",    snap_texts,    3,
                                   NULL,          NULL};
    // A repeated call stops here, so the extension method is not added a second time.
    if (snap_reg.cl) return 1;
    if (!NqRegisterIntactClass(app) || !NqClassRegister(app, &def, &snap_reg)) return 0;
    // Added after the class is registered, because prepare_collisions looks that class up to use
    // it as the render filter.
    return NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqSnap", snap);
}
