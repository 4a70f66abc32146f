// The walk-through navigator "nqvcianavig" (2772): its record and attributes, creation and
// deletion, the 40 ms timer, the mouse, keys and wheel, the painter protocol, suspend and resume;
// the update step with its stepping, wall, ground and hit tests, speed regulation, autofocus and
// stabilizer; recording, playback, accept and the scene animations; the aim point, focus frame
// and input plane.
#include "plugins/tools/viewctrl/nqvcianavig.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "core/nqmatrix.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqraytr/nq3dpaint.h"
#include "nqsystem/nqtimer.h"
#include "nqwin/nqvmodel.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "primgad/p3priwir.h"

namespace {

// Turns mouse, key and wheel input into a smoothed walk of the view's camera. Input handlers write
// targets and pending bits into NavData and arm a one-shot timer; its hook sends NqIANAVIGM_DRIVE,
// which runs play() during playback and update() otherwise. update() works through heading,
// position, obstacle, animations, angle and input plane in that order, because a stage sets the
// bits and targets that later ones read, then arms the timer again until nothing is pending.
// Recording appends camera keys at the end of a tick, and play(), make_camera() and
// transform_selection() read them back.
constexpr NqFLOAT kPi = 3.141592653589793;
constexpr NqFLOAT kTiny = 2.2250738585072014e-308; // the smallest normal double
constexpr int kRing = 6;                           // values a stabilizer ring smooths
constexpr int kKeyBlock = 1000;                    // keys the key array grows by

// The enumerators index both rings and samples in NavData, and RINGS sizes those arrays, so it has
// to stay last. Each smoothed quantity has a ring of its own so that samples of different kinds
// don't mix.
enum Ring { HPB_RING, POS_RING, ANGLE_RING, IPPOS_RING, IPNORM_RING, RINGS };

// The option bits the class default word keeps.
constexpr NqUINT kOptionBits = NqIANAVIGF_GRAVITY | NqIANAVIGF_COLLISION | NqIANAVIGF_STABILIZER | NqIANAVIGF_MANAGEIP |
                               NqIANAVIGF_AUTOFOCUS | NqIANAVIGF_ANIMATIONS;

// The instance record, reached through NqCL_IADDR and sized by sizeof at registration. The two
// vectors are held by pointer: nav_init and copy create them, and destroy deletes them.
struct NavData {
    // One word for the options, the walking keys held down, the pending stages of the update step
    // and the timer and painter states. Clearing or copying it wholesale would therefore mix
    // settings with momentary state, which is why copy() strips selected bits.
    NqUINT flags;
    // colldet is either null or the same object as painter. NqIANAVIGM_ENABLECOLLDET sets it and
    // release_painter clears it, so a set colldet means that ray tests may be sent.
    NqOBJ *timer, *painter, *colldet, *vmod;
    // The prev values are what the view was last given or read as. In the hpb vectors r is heading
    // and s is pitch; in the angle vectors r is the view's scale (the angle of view) and s its
    // focal distance.
    NqVECTOR prev_pos, prev_hpb, prev_angle, prev_dir;
    // The targets are where input wants the camera; the update step moves the prev values towards
    // them. orig_hpb is the orientation at the mouse press, to which a drag adds its whole offset.
    NqVECTOR target_pos, target_hpb, target_angle, orig_hpb;
    // The values of the newest recorded key, against which record() measures whether the camera
    // has changed enough for another.
    NqVECTOR prev_rec_pos, prev_rec_hpb, prev_rec_angle;
    // uvw is the pointer position last reported, and origuvw the one at the mouse press; a turn
    // comes from their difference.
    NqVECTOR origuvw, uvw;
    NqFLOAT translation, rotation, height, threshold;
    // The tick length in milliseconds. It is the timer's delay, the factor that turns units per
    // second into units per tick, and the amount the recording clock advances.
    NqINT ms;
    // Both are distances per tick: speed is the full step and effective_speed the step after
    // slowing down near obstacles.
    NqFLOAT speed, effective_speed;
    NqVECTOR rings[RINGS][kRing];
    NqINT samples[RINGS];
    NqVCCAMKEY *keys;
    // record_ms counts whole milliseconds, so key times are derived from an integer and rounding
    // errors don't add up over a long recording.
    NqINT total_keys, alloced_keys, record_ms;
    NqFLOAT time;
    // recordedtimenodes holds the animation starts of a recording, animated the ones running now.
    // Both own their nodes, and a node holds a reference on its object, so removal has to go
    // through free_node.
    std::vector<NqTIMENODE *> *recordedtimenodes, *animated;
    // The index of the key that the next playback tick shows.
    NqINT play_key;
    // The view's native coordinate system, read at a mouse press and when playback starts.
    // Recorded positions are offsets from its origin, and its vert is the up direction for walls,
    // ground and gravity.
    NqCOORDSYS ncs;
    NqINT action;
    NqOBJ *aimpoint, *focus, *ip;
    // Nonzero while update() runs, so that a NqIAM_ROTATEVIEW caused by its own turning doesn't
    // reread the camera and overwrite the targets.
    NqINT recursion_stop;
    // The painter's id of the object last seen ahead; animation_pass searches the scene again when
    // it changes.
    NqINT objid;
    NqINT creating; // the creation tags are being taken
};

// ---- class state ----
NqFLOAT default_translation = 2.0, default_rotation = kPi, default_height = 1.5;
// nav_init takes the option bits from default_flags, and option_default writes single bits back
// when an option is set on an instance. The latest choice thus carries over to navigators created
// afterwards.
NqINT default_fps = 50, default_flags = 0xE0;
// Read when a marker is created, so a changed colour doesn't reach a marker that already exists.
NqVECTOR apcol = {1.0, 1.0, 1.0}, fcol = {1.0, 1.0, 0.1};
// The smoothing weights, filled once when the class is registered, before an instance can use
// them.
NqFLOAT weights[kRing];

NqCLASSREG nav_reg;

// The number of entries, 6, is given again in the class definition below and has to change with
// this table.
NqLOCALE nav_texts[6] = {
    {(char *)"Enable", (char *)"Drag with the mouse to navigate", 0},
    {(char *)"Move", (char *)"Use the keys a, w, d and s to move, use mouse wheel zoom in/out", 0},
    {(char *)"Shift", (char *)"Use the shift key to slow down", 0},
    {(char *)"Space", (char *)"Animated object detected, hit spacebar to run the animation", 0},
    {(char *)"Record", (char *)"Set Record option to save the navigation session", 0},
    {(char *)"Accept", (char *)"Accept the tool to create an animated camera, or to animate the selected objects", 0},
};

NavData *ndata(NqCLASS *cl, NqOBJ *obj) { return (NavData *)NqCL_IADDR(cl, obj); }
NavData *ndata(NqOBJ *obj) { return ndata(nav_reg.cl, obj); }

// ---- vector helpers ----
NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqVECTOR mul(const NqVECTOR &a, NqFLOAT f) { return {a.r * f, a.s * f, a.t * f}; }
NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
NqFLOAT len(const NqVECTOR &a) { return sqrt(dot(a, a)); }
NqVECTOR cross(const NqVECTOR &a, const NqVECTOR &b)
{
    return {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
}
// a normalised; a vector of no length stays as it is.
NqVECTOR unit(const NqVECTOR &a)
{
    // A component under about 1e-162 squares to zero, so such tiny vectors also count as having no
    // length. Above kTiny the factor 1 / l stays finite.
    const NqFLOAT l = len(a);
    return l > kTiny ? mul(a, 1 / l) : a;
}
// The part of v orthogonal to n.
NqVECTOR ortho(const NqVECTOR &v, const NqVECTOR &n)
{
    // n need not have unit length, because the division by dot(n, n) makes up for it. With v = (1,
    // 2, 3) and n = (0, 2, 0), the dot product is 4 and nn is 4, so n is taken off once and (1, 0,
    // 3) remains. Without a usable n, v comes back as it is.
    const NqFLOAT nn = dot(n, n);
    return nn > kTiny ? sub(v, mul(n, dot(v, n) / nn)) : v;
}
// p projected onto the plane through o with normal n.
NqVECTOR to_plane(const NqVECTOR &p, const NqVECTOR &o, const NqVECTOR &n) { return add(o, ortho(sub(p, o), n)); }

// ---- notifications, timer, view ----

void notify(NqOBJ *obj, NqINT tag)
{
    // While the creation tags are being taken the object isn't finished, so no change messages
    // leave it. nav_init sets the mark and create() clears it.
    if (ndata(obj)->creating) return;
    NqSendMsg(obj, NqMM_CHANGED, tag, NqIntToWord(0), NqTAG_END);
}

void arm_timer(NavData *d)
{
    // The bit lets many inputs between two ticks share one trigger. NqIANAVIGM_DRIVE clears it
    // when the timer fires; were it left set, this function would return at once from then on and
    // the walk would stop.
    if ((d->flags & NqIANAVIGF_TIMERARMED) || !d->timer) return;
    NqSendMsgA3(d->timer, NqTIMERM_TRIGGER, NULL, NULL, NqIntToWord(d->ms));
    d->flags |= NqIANAVIGF_TIMERARMED;
}

void cancel_timer(NavData *d)
{
    // The bit is cleared even without a timer, so a later arm_timer isn't blocked by a tick that
    // will no longer come.
    if (d->timer) NqSendMsgA3(d->timer, NqTIMERM_CANCEL, NULL, NULL, NULL);
    d->flags &= ~NqIANAVIGF_TIMERARMED;
}

// The timer's hook data is the navigator it was created for, so a copy needs a timer of its own.
// Going through a message lets the dispatcher choose between playback and update.
void drive_hook(void *ia) { NqSendMsgA3((NqOBJ *)ia, NqIANAVIGM_DRIVE, NULL, NULL, NULL); }

NqCOORDSYS view_cs(NavData *d)
{
    // Starts from zeros, so without a view the caller gets a system of zero vectors and not
    // undefined values.
    NqCOORDSYS cs = {};
    if (d->vmod) NqGetAttrs(d->vmod, NqVMODA_CoordSys, &cs, NqTAG_END);
    return cs;
}

// Reading the view: the angle of view and focal distance; the painter asked for its geometry.
void update_models(NqOBJ *obj, NavData *d)
{
    // prev_angle is refreshed from the view at the start of each full update step, so a scale or
    // focal distance changed from outside is what the step works on.
    if (d->vmod)
        NqGetAttrs(d->vmod, NqVMODA_Scale, &d->prev_angle.r, NqVMODA_FocalDistance, &d->prev_angle.s, NqTAG_END);
    if (!d->painter) return;
    // The two bits make this callable on every tick: registration and hit preparation are
    // requested once per painter and repeated after a suspend or a change of painter. The method
    // number registered is the one whose handler sets colldet.
    if (!(d->flags & NqIANAVIGF_NOTIFYREGISTERED)) {
        NqSendMsgA3(d->painter, Nq3DPAINTM_ADDNOTIFICATION, obj, NULL, NqIntToWord(NqIANAVIGM_ENABLECOLLDET));
        d->flags |= NqIANAVIGF_NOTIFYREGISTERED;
    }
    if (!(d->flags & NqIANAVIGF_HITPREPARED)) {
        NqSendMsgA3(d->painter, Nq3DPAINTM_PREPAREHITNOWAIT, NqIntToWord(1), NULL, NULL);
        d->flags |= NqIANAVIGF_HITPREPARED;
    }
}

// The painter let go: no automatic updates, no notification, no ray tests.
void release_painter(NqOBJ *obj, NavData *d)
{
    if (d->painter) {
        // d->painter itself is kept, because suspend() relies on it for a later resume(). Callers
        // that drop or replace the painter assign the pointer afterwards, since the messages here
        // still have to reach the old one.
        NqSetAttrs(d->painter, Nq3DPAINTA_AutoUpdate, NqIntToWord(0), NqTAG_END);
        if (d->flags & NqIANAVIGF_NOTIFYREGISTERED)
            NqSendMsgA3(d->painter, Nq3DPAINTM_REMOVENOTIFICATION, obj, NULL, NqIntToWord(NqIANAVIGM_ENABLECOLLDET));
    }
    d->flags &= ~NqIANAVIGF_NOTIFYREGISTERED;
    d->colldet = nullptr;
}

void empty_rings(NavData *d)
{
    // Zeroing the counts is enough, as the next stabilize() call on a ring overwrites all its
    // values.
    for (NqINT &n : d->samples) n = 0;
}

// Smooths v through its ring and answers how far the smoothed value lies from the raw one.
NqFLOAT stabilize(NavData *d, int ring, NqVECTOR *v)
{
    // With a ring full of 0 and a constant input of 1, the six following calls give about 0.05,
    // 0.23, 0.5, 0.77, 0.95 and 1, and answer the remaining distance each time. Callers keep their
    // pending bit until that distance is small, which lets the motion glide to rest over several
    // ticks.
    NqVECTOR *r = d->rings[ring];
    NqINT &count = d->samples[ring];
    // The first sample after empty_rings fills the whole ring, so the smoothed value equals the
    // input and the camera doesn't drift in from old or zero samples.
    if (count < kRing - 1) {
        for (int k = count; k < kRing; k++) r[k] = *v;
        count = kRing;
    } else {
        // The oldest value drops out at index 0 and the newest goes in last; the weights are
        // indexed by this age order.
        for (int k = 0; k < kRing - 1; k++) r[k] = r[k + 1];
        r[kRing - 1] = *v;
    }
    NqVECTOR sum = {0, 0, 0};
    NqFLOAT wsum = 0;
    for (int k = 0; k < kRing; k++) {
        sum = add(sum, mul(r[k], weights[k]));
        // The weights don't add up to 1, so their sum is collected for the division that follows.
        wsum += weights[k];
    }
    const NqVECTOR raw = *v;
    *v = mul(sum, 1 / wsum);
    return len(sub(*v, raw));
}

// ---- ray tests ----

bool cast(NavData *d, const NqVECTOR &origin, const NqVECTOR &dir, NqVECTOR *hit)
{
    // Without a prepared painter the answer is a miss, and hit isn't written; callers must not
    // read it after false.
    if (!d->colldet) return false;
    NqVECTOR o = origin, dv = dir;
    NqTAG tags[] = {{Nq3DPAINTA_RayOrigin, &o}, {NqTAG_END, NULL}};
    return NqSendMsgA3(d->colldet, Nq3DPAINTM_GENERALHIT, &dv, hit, tags) != NULL;
}

NqVECTOR hit_normal(NavData *d)
{
    // The message carries no ray, so it concerns the painter's latest hit. It has to follow the
    // cast it belongs to before another ray is sent.
    NqVECTOR n = {0, 0, 0};
    if (d->colldet) NqSendMsgA3(d->colldet, Nq3DPAINTM_EVALHITGEOMETRY, NULL, NULL, &n);
    return n;
}

bool detecthit(NavData *d, const NqVECTOR &pos, const NqVECTOR &dir, NqVECTOR *hitp, NqVECTOR *hitn)
{
    // hitp and hitn are meaningful after true; the normal is fetched at once, while the hit is
    // still the painter's latest.
    if (!cast(d, pos, dir, hitp)) return false;
    *hitn = hit_normal(d);
    return true;
}

// Holds the head back at walls: rays over the half circle ahead at ten heights; each hit
// nearer than the radius pushes the head away along the wall's horizontal normal. A hit whose
// normal has no horizontal part (a floor or ceiling) pushes nothing.
bool detectwall(NavData *d, const NqCOORDSYS &ncs, const NqVECTOR &head, const NqVECTOR &dir, NqVECTOR *out)
{
    if (!d->colldet) return false;
    // This vector has the length of the observer's height and is not a unit vector. The ray
    // origins below the head are fractions of it: j * 0.06, from 0 to 0.54 of the height, so 0 to
    // 0.81 for a height of 1.5.
    const NqVECTOR down = mul(ncs.vert, -d->height);
    const NqVECTOR fwd = unit(dir), side = unit(cross(ncs.vert, fwd));
    // The distance kept from walls, 0.45 for a height of 1.5.
    const NqFLOAT r = 0.3 * d->height;
    // p is moved as hits are found, and later rays start from the moved point. In a corner the
    // second wall is therefore measured from where the first one has already pushed the head.
    NqVECTOR p = head;
    bool moved = false;
    for (int i = 0; i <= 4; i++) {
        // i runs through 0, 45, 90, 135 and 180 degrees: from one side, through straight ahead at
        // i = 2, to the other side.
        const NqVECTOR ray = unit(add(mul(side, cos(i * kPi / 4)), mul(fwd, sin(i * kPi / 4))));
        for (int j = 0; j <= 9; j++) {
            const NqVECTOR o = add(p, mul(down, j * 0.6 / 10));
            NqVECTOR hit;
            if (!cast(d, o, ray, &hit)) continue;
            const NqFLOAT dist = len(sub(o, hit));
            // Written as a negated comparison so that a distance that isn't a number is skipped as
            // well.
            if (!(dist < r)) continue;
            const NqVECTOR nh = ortho(hit_normal(d), down);
            if (!(len(nh) > 1e-12)) continue;
            const NqVECTOR n = unit(nh), w = sub(hit, o);
            // The part of the ray along the wall's normal points from the ray's origin towards the
            // wall whichever way the normal faces, so subtracting it moves away from the wall in
            // both cases. For a wall 0.3 straight ahead and a radius of 0.45, the head goes back
            // by 0.15.
            const NqVECTOR along = mul(n, dot(w, n));
            if (!(len(along) > kTiny)) continue;
            p = sub(p, mul(unit(along), r - dist));
            moved = true;
        }
    }
    // out is left alone when nothing pushed, so the caller may use it after true only.
    if (moved) *out = p;
    return moved;
}

// The highest ground under the ten samples of the footprint of this tick's step.
NqVECTOR detectground(NavData *d, const NqCOORDSYS &ncs, const NqVECTOR &pos, const NqVECTOR &dir)
{
    // Without ray tests the native plane serves as the ground.
    if (!d->colldet) return to_plane(pos, ncs.origin, ncs.vert);
    const NqVECTOR down = mul(ncs.vert, -1);
    // dir is the tick's whole move and not a unit vector, so the footprint grows with the step. A
    // move of 0.08 at height 1.5 gives e a length of 0.036, and the samples cover 0.072 around
    // pos.
    const NqVECTOR e = mul(ortho(dir, ncs.vert), 0.3 * d->height);
    const NqVECTOR a = sub(pos, e), b = add(pos, e);
    // A start value larger than a real drop is expected to be, so that the first sample replaces
    // it.
    NqFLOAT drop = 10000000.0;
    for (int i = 0; i <= 9; i++) {
        const NqFLOAT f = i / 9.0;
        const NqVECTOR q = add(mul(a, 1 - f), mul(b, f));
        NqVECTOR hit;
        // A sample that hits nothing falls back to the native plane, so a gap in the geometry
        // doesn't read as a bottomless drop.
        if (!cast(d, q, down, &hit)) hit = to_plane(q, ncs.origin, ncs.vert);
        // Measured downwards, so the smallest drop belongs to the highest ground; it turns
        // negative when the fallback plane lies above the sample. Taking the smallest lets the
        // step stand on the edge of a stair as soon as one sample is over it.
        const NqFLOAT h = dot(sub(hit, q), down);
        if (h < drop) drop = h;
    }
    // The answer lies straight below pos, at the height of the best sample, and not at that
    // sample's own position.
    return add(pos, mul(down, drop));
}

// ---- markers ----

// The centred rectangle of half-width w and half-height h in {origin, hor, vert}.
void calc_rect(NqFLOAT w, NqFLOAT h, NqVECTOR corners[3], const NqVECTOR &origin, const NqVECTOR &hor,
               const NqVECTOR &vert)
{
    // Three corners describe the rectangle, the first being shared by both edges. In the plane's
    // own axes, w = 2 and h = 1 give (-2, -1), (2, -1) and (-2, 1).
    corners[0] = sub(sub(origin, mul(hor, w)), mul(vert, h));
    corners[1] = sub(add(origin, mul(hor, w)), mul(vert, h));
    corners[2] = add(sub(origin, mul(hor, w)), mul(vert, h));
}

void set_corners(NqOBJ *marker, NqVECTOR corners[3])
{
    NqSetAttrs(marker, NqRECTA_P0, &corners[0], NqRECTA_P1, &corners[1], NqRECTA_P2, &corners[2], NqTAG_END);
}

NqOBJ *ilayer_of(NqOBJ *obj)
{
    // Stays null when the navigator has no interactive layer; callers test for that before they
    // lock or insert.
    NqOBJ *ilayer = nullptr;
    NqGetAttrs(obj, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
    return ilayer;
}

// A marker in the interactive layer: a rectangle of the colour given, or the input-plane object.
NqOBJ *create_marker(NqOBJ *ilayer, NqCLID clid, const NqVECTOR *colour)
{
    // Callers hold the layer's exclusive lock. Null comes back when the class isn't registered or
    // the object can't be made, and the next update tries again because the stored pointer is
    // still null.
    if (!NqClassFind(clid)) return nullptr;
    // Placeholder corners; callers place the marker with set_corners straight afterwards.
    NqVECTOR p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0};
    NqOBJ *m = (NqOBJ *)NqObjectCreate(clid, NqRECTA_P0, &p0, NqRECTA_P1, &p1, NqRECTA_P2, &p2, NqTAG_END);
    if (!m) return nullptr;
    NqVECTOR c = colour ? *colour : NqVECTOR{};
    if (colour) NqSetAttrs(m, NqPRIMA_Color, &c, NqTAG_END);
    NqSendMsgA3(m, NqPRIMM_SETFLAG, NqIntToWord(1), NULL, NqIntToWord(16)); // edit mode
    NqSendMsgA3(ilayer, NqPLAYM_RAWINSERT, NULL, NULL, m);
    NqSendMsgA3(m, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
    NqFLOAT visibility = 0.5;
    NqSetAttrs(m, NqPRIMA_HideBoundingBox, NqIntToWord(1), NqPRIMA_HideRotateHandle, NqIntToWord(1),
               NqPRIMA_HideCoordSys, NqIntToWord(1), NqPRIMA_HiddenVisibility, &visibility, NqTAG_END);
    if (colour) NqSetAttrs(m, NqPRIMA_NoShading, NqIntToWord(1), NqTAG_END);
    return m;
}

void remove_marker(NqOBJ *ilayer, NqOBJ **marker)
{
    // Needs the layer's exclusive lock. A null marker is allowed, and the pointer is cleared so
    // the marker can be created again later.
    if (*marker) NqSendMsgA3(ilayer, NqOLAYM_REMOVE, NULL, NULL, *marker);
    *marker = nullptr;
}

void changed_layer(NqOBJ *ilayer) { NqSendMsg(ilayer, NqMM_CHANGED, NqRECTA_P0, NqIntToWord(0), NqTAG_END); }

void update_aimpoint(NqOBJ *obj, NavData *d)
{
    NqOBJ *ilayer = ilayer_of(obj);
    if (!ilayer || !d->vmod) return;
    NqCOORDSYS cs = view_cs(d);
    NqFLOAT f = 0;
    NqGetAttrs(d->vmod, NqVMODA_FocalDistance, &f, NqTAG_END);
    // The aim point lies at the focal distance straight ahead of the eye.
    const NqVECTOR a = add(cs.origin, mul(cs.norm, f));
    NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    // The focus frame follows the autofocus option here on each update, so switching the option
    // needs no marker code of its own.
    if (d->flags & NqIANAVIGF_AUTOFOCUS) {
        if (!d->focus) d->focus = create_marker(ilayer, NqCLID_RECT, &fcol);
    } else {
        remove_marker(ilayer, &d->focus);
    }
    if (!d->aimpoint) d->aimpoint = create_marker(ilayer, NqCLID_RECT, &apcol);
    NqVECTOR corners[3];
    if (d->aimpoint) {
        // The half-size grows with the focal distance, so the marker covers the same angle of the
        // view at any distance: 0.01 * f seen from f.
        calc_rect(0.01 * f, 0.01 * f, corners, a, cs.hor, cs.vert);
        set_corners(d->aimpoint, corners);
    }
    if (d->focus) {
        // The frame has the observer's proportions: for a height of 1.5 it is 0.9 wide and 1.5
        // high.
        calc_rect(0.3 * d->height, d->height / 2, corners, a, cs.hor, cs.vert);
        set_corners(d->focus, corners);
    }
    NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    changed_layer(ilayer);
}

void delete_ip(NqOBJ *obj, NavData *d)
{
    NqOBJ *ilayer = ilayer_of(obj);
    // Tested before locking, so the common case without a marker leaves the layer alone.
    if (!d->ip || !ilayer) return;
    NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    remove_marker(ilayer, &d->ip);
    NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void update_ip(NqOBJ *obj, NavData *d, const NqVECTOR &point)
{
    // The view's own grid already shows the input plane, so the marker is removed while the grid
    // is drawn. GRIDSHOWN is read from the view at a mouse press.
    if (!(d->flags & NqIANAVIGF_MANAGEIP) || (d->flags & NqIANAVIGF_GRIDSHOWN)) {
        delete_ip(obj, d);
        return;
    }
    NqOBJ *ilayer = ilayer_of(obj);
    if (!ilayer || !d->vmod) return;
    NqCOORDSYS ipcs = {};
    // Read back from the view, which is why input_plane() sends NqIANAVIGM_UPDATEINPUTPLANE before
    // it calls this.
    NqGetAttrs(d->vmod, NqVMODA_IPCoordSys, &ipcs, NqTAG_END);
    NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    if (!d->ip) d->ip = create_marker(ilayer, NqCLID_INPUTPLANEOBJECT, nullptr);
    if (d->ip) {
        const NqVECTOR a = mul(ipcs.hor, 0.1 * d->height), b = mul(ipcs.vert, 0.1 * d->height);
        NqVECTOR corners[3];
        // The marker is shifted slightly against the plane's normal, by 0.002 at a translation
        // speed of 2. With half-edges of a tenth of the height it is 0.3 across for a height of
        // 1.5.
        corners[0] = sub(sub(sub(point, mul(ipcs.norm, 0.001 * d->translation)), a), b);
        corners[1] = add(corners[0], mul(a, 2));
        corners[2] = add(corners[0], mul(b, 2));
        set_corners(d->ip, corners);
    }
    NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    changed_layer(ilayer);
}

// The input plane onto the surface ahead, its normal facing the viewer.
void input_plane(NqOBJ *obj, NavData *d, const NqCOORDSYS &cs, NqVECTOR hitp, NqVECTOR hitn)
{
    // A surface may be hit from its back. The normal is turned when it points along the viewing
    // direction.
    if (dot(hitn, cs.norm) > 0) hitn = mul(hitn, -1);
    if (d->flags & NqIANAVIGF_STABILIZER) {
        const NqFLOAT d1 = stabilize(d, IPPOS_RING, &hitp), d2 = stabilize(d, IPNORM_RING, &hitn);
        // The stage stays pending until both the point and the normal have settled; clearing it
        // after one of them would freeze the other halfway.
        if (!(d1 > d->translation * 0.001) && !(d2 > d->translation * 0.001)) d->flags &= ~NqIANAVIGF_IPPENDING;
    } else {
        d->flags &= ~NqIANAVIGF_IPPENDING;
    }
    NqSendMsgA3(obj, NqIANAVIGM_UPDATEINPUTPLANE, &hitp, NULL, &hitn);
    update_ip(obj, d, hitp);
}

void *update_input_plane(NavData *d, const NqVECTOR *point, const NqVECTOR *normal)
{
    // A missing point, normal or view is ignored, and the answer is 1 all the same.
    if (!point || !normal || !d->vmod) return NqIntToWord(1);
    const NqVECTOR n = *normal;
    NqCOORDSYS ipcs;
    ipcs.origin = *point;
    ipcs.norm = n;
    // hor is built from the normal's r and t parts, so it has no s part and stays orthogonal to n.
    // A normal of (0, 0, 1) gives hor (1, 0, 0) and vert (0, 1, 0). For (0, 1, 0) that length is
    // 0, so the fixed hor avoids a division by zero and vert becomes (0, 0, -1).
    const NqFLOAT l = sqrt(n.r * n.r + n.t * n.t);
    ipcs.hor = l > 0 ? NqVECTOR{n.t / l, 0, -n.r / l} : NqVECTOR{1, 0, 0};
    ipcs.vert = cross(n, ipcs.hor);
    NqSetAttrs(d->vmod, NqVMODA_IPCoordSys, &ipcs, NqTAG_END);
    return NqIntToWord(1);
}

// ---- recording ----

void record(NqOBJ *obj, NavData *d, const NqVECTOR &pos, const NqVECTOR &hpb, const NqVECTOR &angle)
{
    // A tick counts when recording and dragging go together, or when one of the
    // NqIANAVIGF_IDLEMASK bits is set. Otherwise neither a key is made nor the clock advanced.
    if (!((d->flags & NqIANAVIGF_RECORD) && (d->flags & NqIANAVIGF_DRAGGING)) && !(d->flags & NqIANAVIGF_IDLEMASK))
        return;
    // The test for no keys comes first because the later ones read the last key. The angle limit
    // is 0.001 degree. The threshold starts at 0, so a move of whatever size makes a key. A camera
    // at rest still gets one when more than a second has passed, and running animations make one
    // on each tick.
    bool make = d->total_keys == 0 || fabs(angle.r - d->prev_rec_angle.r) > 1.7453292519943296e-05 ||
                len(sub(pos, d->prev_rec_pos)) > d->threshold * d->translation ||
                len(sub(hpb, d->prev_rec_hpb)) > d->threshold * d->rotation ||
                d->time - d->keys[d->total_keys - 1].t > 1.0 || !d->animated->empty();
    // One slot is kept spare: the array is first allocated at 0 keys and grows from 1000 to 2000
    // when 999 are in use.
    if (make && d->total_keys >= d->alloced_keys - 1) {
        const size_t old = (size_t)d->alloced_keys * sizeof(NqVCCAMKEY);
        const size_t grown = old + kKeyBlock * sizeof(NqVCCAMKEY);
        NqVCCAMKEY *keys =
            (NqVCCAMKEY *)(d->keys ? NqReAllocMem(d->keys, old, grown, NqMEMF_CLEAR) : NqAllocMem(grown, NqMEMF_CLEAR));
        if (keys) {
            // Stored after success only; a failed reallocation leaves the old pointer and its size
            // in place, and this key is dropped.
            d->keys = keys;
            d->alloced_keys += kKeyBlock;
        } else {
            make = false; // the keys so far stay
        }
    }
    if (make) {
        // The key gets the clock's value before the tick is added, so the first one lies at 0 and
        // one made on the next 40 ms tick at 0.04.
        d->keys[d->total_keys] = NqVCCAMKEY{pos, hpb, angle.r, angle.s, d->record_ms / 1000.0};
        d->prev_rec_pos = pos;
        d->prev_rec_hpb = hpb;
        d->prev_rec_angle = angle;
        d->total_keys++;
        notify(obj, NqIANAVIGA_NumKeys);
        notify(obj, NqIANAVIGA_Seconds);
    }
    // The clock also runs on ticks that made no key, so pauses keep their length in the recording.
    d->record_ms += d->ms;
    d->time = d->record_ms / 1000.0;
}

// ---- scene animations ----

NqOBJ *target_layer(NqOBJ *obj)
{
    NqOBJ *layer = nullptr;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    return layer;
}

void free_node(NqTIMENODE *n)
{
    // Gives back the reference that new_node or enable_by_time took. The size has to match the
    // allocation, so nodes must come from there.
    if (n->obj) NqSendMsgA3(n->obj, NqRM_UNREF, NULL, NULL, NULL);
    NqFreeMem(n, sizeof(NqTIMENODE));
}

void *reset_anim(NavData *d)
{
    // Forgets the keys but keeps their memory for the next recording. Animations running now are
    // in the other list and go on.
    d->total_keys = 0;
    d->record_ms = 0;
    d->time = 0.0;
    for (NqTIMENODE *n : *d->recordedtimenodes) free_node(n);
    d->recordedtimenodes->clear();
    return NqIntToWord(1);
}

// Running the animations at time t: each node inside its time is brought to its fraction; one
// the clock passed leaves. Whether any animation remains.
bool run_animations(NqOBJ *obj, NavData *d, NqFLOAT t)
{
    NqOBJ *layer = target_layer(obj);
    // Without a layer nothing is moved or removed.
    if (!layer) return !d->animated->empty();
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    bool removed = false;
    // i advances at the end of the body only, because after an erase the next node has moved into
    // the same place.
    for (size_t i = 0; i < d->animated->size();) {
        NqTIMENODE *n = (*d->animated)[i];
        if (n->startt < t && t < n->endt) {
            // The fraction runs from 0 to 1 over the node's time: for 2 to 6, t = 3 gives 0.25,
            // and 0.75 when the mirror bit is set. A node without duration can't be strictly
            // inside its time, so this doesn't divide by zero.
            NqFLOAT r = (t - n->startt) / (n->endt - n->startt);
            if (n->flags & 1) r = 1 - r;
            NqSendMsgA3(n->obj, NqTTM_TIME, NULL, NULL, &r);
        } else if (t < n->startt || t > n->endt) {
            d->animated->erase(d->animated->begin() + (long)i);
            free_node(n);
            removed = true;
            continue;
        }
        i++;
    }
    if (removed)
        NqSendMsg(layer, NqMM_CHANGED, NqTTM_TIME, NqIntToWord(0), NqPRIMM_TRANSFORM, NqIntToWord(0), NqTAG_END);
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    return !d->animated->empty();
}

void reset_recorded(NqOBJ *obj, NavData *d)
{
    NqOBJ *layer = target_layer(obj);
    if (!layer) return;
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    for (NqTIMENODE *n : *d->recordedtimenodes) {
        // Bit 2 marks a recorded node as started; clearing it lets enable_by_time start it again
        // in the next run. The object goes back to the end it starts from, which is 1 for a
        // mirrored node.
        n->flags &= ~2;
        NqFLOAT t = (n->flags & 1) ? 1.0 : 0.0;
        NqSendMsgA3(n->obj, NqTTM_TIME, NULL, NULL, &t);
    }
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

int enable_by_time(NavData *d, NqFLOAT t)
{
    int started = 0;
    for (NqTIMENODE *n : *d->recordedtimenodes) {
        // Bit 2 keeps a node from being started again at each later key. The comparison is strict,
        // so a node starting at 0 begins with the first key after 0.
        if (!(n->startt < t) || (n->flags & 2)) continue;
        // A copy goes into the running list because run_animations frees nodes whose time is over,
        // while the recorded one must survive for the next playback. The copy needs a reference of
        // its own for that.
        NqTIMENODE *copy = (NqTIMENODE *)NqAllocMem(sizeof(NqTIMENODE), NqMEMF_CLEAR);
        if (!copy) continue;
        *copy = *n;
        copy->n = NqNODE{};
        d->animated->push_back(copy);
        NqSendMsgA3(copy->obj, NqRM_REF, NULL, NULL, NULL);
        n->flags |= 2;
        started++;
    }
    return started;
}

struct TimelineData {
    NqFLOAT begin, end;
    bool found;
};

int timeline_hook(NqOBJ *o, void *data)
{
    TimelineData *t = (TimelineData *)data;
    NqFLOAT b = 0, e = 0;
    // Objects that aren't animated or answer no timeline don't take part. The others widen the
    // range, so 1 to 3 and 2 to 5 give 1 to 5. Returning 1 lets the enumeration go on.
    if (NqSendMsgA3(o, NqTTM_ISANIMATED, NULL, NULL, NULL) &&
        NqSendMsg(o, NqTTM_GETTIMELINE, NqTTA_TimeBegin, &b, NqTTA_TimeEnd, &e, NqTAG_END)) {
        if (b < t->begin) t->begin = b;
        if (e > t->end) t->end = e;
        t->found = true;
    }
    return 1;
}

bool gettimeline(NqOBJ *o, NqFLOAT *begin, NqFLOAT *end)
{
    // The range starts inverted so that the first timeline found replaces both ends.
    TimelineData t = {1000.0, -1000.0, false};
    NqSendMsg(o, NqPRIMM_ENUM, NqRA_Hook, (void *)timeline_hook, NqRA_HookData, &t, NqTAG_END);
    // begin and end keep the caller's values when nothing animated was found.
    if (t.found) *begin = t.begin, *end = t.end;
    return t.found;
}

NqTIMENODE *new_node(NqOBJ *o)
{
    // Cleared memory gives a node with no flags, zero times and choreography 0; apply_recorded
    // relies on that 0 to mean that none is assigned yet.
    NqTIMENODE *n = (NqTIMENODE *)NqAllocMem(sizeof(NqTIMENODE), NqMEMF_CLEAR);
    if (!n) return nullptr;
    n->obj = o;
    NqSendMsgA3(o, NqRM_REF, NULL, NULL, NULL);
    return n;
}

void place_node(NqTIMENODE *n, NqFLOAT time)
{
    // The object's own timeline supplies the duration, which is then moved to the given time: 1 to
    // 4 placed at 10 becomes 10 to 13. endt has to be computed first, while startt still holds the
    // old beginning.
    gettimeline(n->obj, &n->startt, &n->endt);
    n->endt = time + (n->endt - n->startt);
    n->startt = time;
}

void *add_animated(NavData *d, NqOBJ *o, const NqFLOAT *start)
{
    if (!o || !start) return NULL;
    // Set so that the update step keeps looking at the scene while the animation runs.
    d->flags |= NqIANAVIGF_ACTIVE;
    NqTIMENODE *n = nullptr;
    for (NqTIMENODE *a : *d->animated)
        if (a->obj == o) n = a;
    if (n) {
        // An object already running isn't added twice; it turns round and is placed anew at the
        // start time.
        n->flags ^= 1;
    } else {
        if (!(n = new_node(o))) return NULL;
        d->animated->push_back(n);
        NqFLOAT t = 0;
        NqGetAttrs(o, NqTTA_Time, &t, NqTAG_END);
        // An object past the middle of its animation is taken to stand at its end, so it runs
        // backwards.
        if (t > 0.5) n->flags |= 1;
    }
    place_node(n, *start);
    return n;
}

NqTIMENODE *add_recorded(NavData *d, NqOBJ *o, NqFLOAT time)
{
    // Unlike add_animated, a repeated hit gets a node of its own, so the recording keeps each
    // start with its time.
    NqTIMENODE *n = new_node(o);
    if (!n) return nullptr;
    d->recordedtimenodes->push_back(n);
    NqFLOAT t = 0;
    NqGetAttrs(o, NqTTA_Time, &t, NqTAG_END);
    if (t > 0.5) n->flags |= 1;
    place_node(n, time);
    return n;
}

struct FindData {
    NqOBJ *obj;
    NqINT id;
};

int match_hook(NqOBJ *o, void *data)
{
    FindData *f = (FindData *)data;
    // The painter's id is compared with the object's address cut down to NqINT, so both sides need
    // the same conversion. Returning 0 ends the enumeration at the first match.
    if ((NqINT)(NqUINT)(uintptr_t)o != f->id) return 1;
    f->obj = o;
    return 0;
}

void *get_obj_by_id(NqOBJ *obj, NqINT id)
{
    NqOBJ *layer = target_layer(obj);
    if (!layer) return NULL;
    // obj starts as null, which is the answer for id 0, an empty layer or no match. No reference
    // is taken on the object returned.
    FindData f = {nullptr, id};
    NqSendMsgA3(layer, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
    NqOBJ *root = nullptr;
    NqGetAttrs(layer, NqPLAYA_Root, &root, NqTAG_END);
    if (root && id != 0) NqSendMsg(root, NqPRIMM_ENUM, NqRA_Hook, (void *)match_hook, NqRA_HookData, &f, NqTAG_END);
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    return f.obj;
}

// The outermost closed object containing the hit, when something on the way is animated.
NqOBJ *getanimatedroot(NqOBJ *o)
{
    bool animated = false;
    // The depth limit ends the climb even if the parents form a loop.
    for (int depth = 0; o && depth < 256; depth++) {
        if (NqSendMsgA3(o, NqTTM_ISANIMATED, NULL, NULL, NULL)) animated = true;
        NqOBJ *parent = nullptr;
        NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
        // An open parent is a container that isn't treated as one thing with its contents. For a
        // part inside a closed group inside an open level, the climb stops at the group, and the
        // group is the answer if it or the part is animated.
        if (!parent || NqSendMsgA3(parent, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_OPEN))) break;
        o = parent;
    }
    return animated ? o : nullptr;
}

NqINT painter_hit_id(NavData *d)
{
    NqINT id = 0;
    if (d->colldet) NqGetAttrs(d->colldet, Nq3DPAINTA_HitId, &id, NqTAG_END);
    return id;
}

void *detect_animated(NqOBJ *obj, NavData *d)
{
    if (!d->vmod || !d->colldet) return NULL;
    const NqCOORDSYS cs = view_cs(d);
    NqVECTOR hit;
    // The id and the object refer to the painter's latest hit, so this ray along the line of sight
    // has to be sent first.
    if (!cast(d, cs.origin, cs.norm, &hit)) return NULL;
    NqOBJ *root =
        getanimatedroot((NqOBJ *)NqSendMsgA3(obj, NqIANAVIGM_GETOBJBYID, NULL, NULL, NqIntToWord(painter_hit_id(d))));
    if (!root) return NULL;
    NqFLOAT start = d->time;
    // While recording, the start is also kept in the recorded list, so playback and accept can
    // repeat it. The running list gets a separate node.
    if (d->flags & NqIANAVIGF_RECORD) add_recorded(d, root, start);
    return add_animated(d, root, &start);
}

void select_only(NqOBJ *obj, NqOBJ *root)
{
    NqOBJ *layer = target_layer(obj);
    if (!layer) return;
    NqSendMsgA3(layer, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
    // Null means that nothing animated is ahead, and the selection is then cleared so no old
    // object stays marked.
    if (root)
        NqSendMsgA3(layer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, root);
    else
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void animation_pass(NqOBJ *obj, NavData *d, const NqVECTOR &pos)
{
    if ((d->flags & NqIANAVIGF_ACTIVE) && d->colldet && d->vmod) {
        const NqCOORDSYS cs = view_cs(d);
        NqVECTOR hit;
        if (!cast(d, pos, cs.norm, &hit)) {
            // Looking into the void forgets the id, so the same object is looked up and selected
            // again when it comes back into sight.
            d->objid = 0;
            d->flags &= ~NqIANAVIGF_ANIMHIT;
        } else {
            const NqINT id = painter_hit_id(d);
            // The search through the scene and the change of selection are done when another
            // object comes ahead, not on each tick.
            if (id != d->objid) {
                d->objid = id;
                NqOBJ *o = (NqOBJ *)NqSendMsgA3(obj, NqIANAVIGM_GETOBJBYID, NULL, NULL, NqIntToWord(id));
                NqOBJ *root = o ? getanimatedroot(o) : nullptr;
                if (root)
                    d->flags |= NqIANAVIGF_ANIMHIT;
                else
                    d->flags &= ~NqIANAVIGF_ANIMHIT;
                select_only(obj, root);
            }
            if (d->flags & NqIANAVIGF_ANIMHIT) hit_normal(d);
        }
    }
    d->time += d->ms / 1000.0;
    // update() told the painter to ignore layer updates. That is lifted while the animations move
    // objects, so these changes get through, and set again for the rest of the step.
    if (d->painter) NqSetAttrs(d->painter, Nq3DPAINTA_IgnoreLayerUpdates, NqIntToWord(0), NqTAG_END);
    // Once no animation remains, the scene clock starts again at 0 and the object test above rests
    // until a movement or a new animation sets ACTIVE.
    if (!run_animations(obj, d, d->time)) {
        d->flags &= ~NqIANAVIGF_ACTIVE;
        d->time = 0.0;
    }
    if (d->painter) NqSetAttrs(d->painter, Nq3DPAINTA_IgnoreLayerUpdates, NqIntToWord(1), NqTAG_END);
}

// ---- the update step ----

NqFLOAT get_speed(const NavData *d)
{
    // Slow walking halves the step after obstacles have been taken into account, so 0.08 becomes
    // 0.04.
    return (d->flags & NqIANAVIGF_SLOW) ? d->effective_speed / 2 : d->effective_speed;
}

void step(NavData *d, const NqVECTOR &axis, NqFLOAT sign, NqFLOAT length)
{
    // Steps add to the target and not to the camera's place, so several keys held together
    // combine; fixspeed then limits the sum.
    d->target_pos = add(d->target_pos, mul(axis, sign * get_speed(d) * length));
    d->flags |= NqIANAVIGF_POSPENDING;
    arm_timer(d);
}

void fixspeed(NavData *d, const NqVECTOR &start)
{
    const NqVECTOR dv = sub(d->target_pos, start);
    const NqFLOAT l = len(dv);
    // Forward and left together would give 0.08 * sqrt(2), about 0.113, so the sum is scaled back
    // to one step of 0.08. Opposite keys cancel out, and a zero difference is left alone.
    if (l > kTiny) d->target_pos = add(start, mul(dv, get_speed(d) / l));
}

void end_view_change(NavData *d)
{
    // Takes back the NqVMODM_RECURSIONSTOP of 1 sent before the view was changed, so the two have
    // to stay paired. The general change message goes out when NqVMODM_TRACKOUT answers null.
    NqSendMsgA3(d->vmod, NqVMODM_RECURSIONSTOP, NULL, NULL, NqIntToWord(-1));
    if (!NqSendMsgA3(d->vmod, NqVMODM_TRACKOUT, NULL, NULL, NULL))
        NqSendMsg(d->vmod, NqMM_CHANGED, NqVMODA_CoordSys, NqIntToWord(0), NqTAG_END);
}

// The turn sent to the view: back to the native orientation, then the heading and pitch.
void turn_view(NavData *d, const NqVECTOR &hpb, NqINT flags)
{
    // The reset makes the turn absolute: without it the rotation would add to that of the last
    // tick. A heading of pi corresponds to no turn from the native orientation.
    NqFLOAT heading = hpb.r - kPi, pitch = hpb.s;
    NqSendMsgA3(d->vmod, NqVMODM_RESET, NULL, NULL, NqIntToWord(1));
    NqSendMsgA3(d->vmod, NqVMODM_ROTATE, &heading, &pitch, NqIntToWord(flags));
}

int update(NqOBJ *obj, NavData *d)
{
    // With nothing to do the timer isn't armed again, and the ticking stops until input arms it. A
    // recording with keys goes on ticking, repeating the last values, so that its clock doesn't
    // stand still.
    if (!(d->flags & NqIANAVIGF_IDLEMASK)) {
        if ((d->flags & NqIANAVIGF_RECORD) && d->total_keys > 0) {
            record(obj, d, d->prev_rec_pos, d->prev_rec_hpb, d->prev_rec_angle);
            arm_timer(d);
        }
        return 0;
    }
    // The step for one tick: 2 units per second at 40 ms give 0.08.
    d->speed = d->translation * d->ms / 1000;
    if (!d->vmod) return 0;
    // The messages sent during the step may lead to this object being deleted; held lets the code
    // find out before it touches d again.
    NqHeld held(obj);
    d->recursion_stop++;
    update_models(obj, d);
    NqVECTOR pos = d->target_pos, hpb, ang;
    bool hit = false;
    NqVECTOR hitp = {0, 0, 0}, hitn = {0, 0, 0};
    NqCOORDSYS cs = view_cs(d);
    // The step runs along the view's axes as they were before this tick's turn. pos still holds
    // the old target, from which fixspeed measures the combined step.
    const NqUINT keys = d->flags & (NqIANAVIGF_FORWARD | NqIANAVIGF_BACKWARD | NqIANAVIGF_LEFT | NqIANAVIGF_RIGHT);
    if (d->flags & NqIANAVIGF_FORWARD) step(d, cs.norm, 1, 1.0);
    if (d->flags & NqIANAVIGF_BACKWARD) step(d, cs.norm, -1, 1.0);
    if (d->flags & NqIANAVIGF_LEFT) step(d, cs.hor, 1, 1.0);
    if (d->flags & NqIANAVIGF_RIGHT) step(d, cs.hor, -1, 1.0);
    if (keys) fixspeed(d, pos);
    // Opens the bracket that end_view_change closes; the attribute changes between them belong to
    // one camera move.
    NqSendMsgA3(d->vmod, NqVMODM_RECURSIONSTOP, NULL, NULL, NqIntToWord(1));
    if (d->painter) {
        NqSetAttrs(d->painter, Nq3DPAINTA_IgnoreLayerUpdates, NqIntToWord(1), NqTAG_END);
        NqSendMsgA3(d->painter, Nq3DPAINTM_CAMERACHANGED, NULL, NULL, NULL);
    }
    // 6. heading
    if (d->flags & NqIANAVIGF_HPBPENDING) {
        // Smoothing is fed the same target again on each tick, so the bit stays set until the
        // smoothed heading has come within 0.0001 of the rotation speed.
        hpb = d->target_hpb;
        if (d->flags & NqIANAVIGF_STABILIZER) {
            if (stabilize(d, HPB_RING, &hpb) < d->rotation * 0.0001) d->flags &= ~NqIANAVIGF_HPBPENDING;
        } else {
            d->flags &= ~NqIANAVIGF_HPBPENDING;
        }
        turn_view(d, hpb, NqVMODROTATE_CAMERA | NqVMODROTATE_IPLANE | NqVMODROTATE_ABOUTVP);
        // turn_view begins with a reset of the view, so the position and scale are written again
        // after it.
        NqFLOAT scale = d->prev_angle.r;
        NqSetAttrs(d->vmod, NqVMODA_Position, &d->prev_pos, NqVMODA_Scale, &scale, NqTAG_END);
        d->prev_hpb = hpb;
        // A turn changes what lies ahead, so the obstacle and angle stages below have to run too.
        d->flags |= NqIANAVIGF_ACTIVE | NqIANAVIGF_ANGLEPENDING;
    } else {
        hpb = d->prev_hpb;
    }
    // 7. position
    if (d->flags & NqIANAVIGF_POSPENDING) {
        const NqCOORDSYS &ncs = d->ncs;
        pos = d->target_pos;
        const NqVECTOR move = sub(pos, d->prev_pos);
        // Measured from where the camera is and not from the last target, so a wall is tested
        // along the way really left to go.
        d->prev_dir = move;
        const NqVECTOR dir = unit(move);
        if (d->flags & NqIANAVIGF_COLLISION) {
            NqVECTOR corrected;
            // The target is moved together with the position; otherwise the next tick would head
            // into the wall again.
            if (len(move) > kTiny && detectwall(d, ncs, pos, dir, &corrected)) pos = d->target_pos = corrected;
            const NqVECTOR ground = detectground(d, ncs, pos, move);
            // Gravity lowers the eye by one step per tick, and the next line lifts it to its
            // height above the ground. On level ground the two cancel out; off a ledge of 1 unit
            // the eye sinks 0.08 per tick, which takes about 13 ticks.
            if (d->flags & NqIANAVIGF_GRAVITY) pos = sub(pos, mul(ncs.vert, get_speed(d)));
            if (len(sub(pos, ground)) < d->height) pos = add(ground, mul(ncs.vert, d->height));
        } else if (d->flags & NqIANAVIGF_GRAVITY) {
            // Without collision tests there is no ground to find, so the eye is held at its height
            // above the native plane.
            pos = add(to_plane(pos, ncs.origin, ncs.vert), mul(ncs.vert, d->height));
        }
        if (d->flags & NqIANAVIGF_STABILIZER) {
            if (stabilize(d, POS_RING, &pos) < d->translation * 0.001) d->flags &= ~NqIANAVIGF_POSPENDING;
        } else if (len(sub(d->target_pos, pos)) < d->translation * 0.001) {
            d->flags &= ~NqIANAVIGF_POSPENDING;
        }
        NqSetAttrs(d->vmod, NqVMODA_Position, &pos, NqTAG_END);
        d->prev_pos = pos;
        if (len(sub(d->target_pos, pos)) > d->translation * 0.001) {
            // Of the way still to go, the horizontal part is kept. The height has been settled by
            // ground and gravity, and the old target's height would pull the eye back.
            d->target_pos = add(d->prev_pos, ortho(sub(d->target_pos, d->prev_pos), ncs.vert));
            d->flags |= NqIANAVIGF_POSPENDING;
        }
        d->flags |= NqIANAVIGF_ACTIVE | NqIANAVIGF_ANGLEPENDING;
    } else {
        pos = d->prev_pos;
    }
    // 8. obstacle ahead
    if (d->flags & (NqIANAVIGF_ANGLEPENDING | NqIANAVIGF_IPPENDING)) {
        // Read again because the heading and position stages may have turned and moved the view
        // since the tick began.
        cs = view_cs(d);
        hit = detecthit(d, pos, cs.norm, &hitp, &hitn);
        if (hit) {
            const NqFLOAT dist = len(sub(hitp, pos));
            // Autofocus aims the focal distance at the surface ahead but not below 0.028; the
            // angle stage below passes it on in the same tick.
            if (d->flags & NqIANAVIGF_AUTOFOCUS) d->target_angle.s = dist > 0.028 ? dist : 0.028;
            // A step covers at most a tenth of the way to the obstacle: at 0.5 ahead the cap is
            // 0.05 where the full step is 0.08. Braking is immediate, while speeding up again adds
            // a tenth of the cap per tick.
            const NqFLOAT cap = d->speed < 0.1 * dist ? d->speed : 0.1 * dist;
            if (d->effective_speed > cap)
                d->effective_speed = cap;
            else
                d->effective_speed += 0.1 * cap;
        } else {
            d->effective_speed = d->speed;
        }
    }
    // 9. scene animations
    if (d->flags & NqIANAVIGF_ANIMATIONS) animation_pass(obj, d, pos);
    // The animation stage sends messages that can delete the navigator. d is then gone, so nothing
    // is restored or counted down here.
    if (held.deleted()) return 0;
    // 10. angle of view and focus
    if (d->flags & NqIANAVIGF_ANGLEPENDING) {
        // Taken after the obstacle stage, which may have set a new focal distance. Scale and
        // distance share one ring and settle together.
        ang = d->target_angle;
        if (d->flags & NqIANAVIGF_STABILIZER) {
            if (stabilize(d, ANGLE_RING, &ang) < d->rotation * 0.0001) d->flags &= ~NqIANAVIGF_ANGLEPENDING;
        } else {
            d->flags &= ~NqIANAVIGF_ANGLEPENDING;
        }
        NqFLOAT scale = ang.r, fdist = ang.s;
        NqSetAttrs(d->vmod, NqVMODA_Scale, &scale, NqVMODA_FocalDistance, &fdist, NqTAG_END);
        d->prev_angle = ang;
        // The plane is placed below in this same tick if the ray hit something; otherwise the bit
        // waits for a tick that finds a surface.
        d->flags |= NqIANAVIGF_IPPENDING;
    } else {
        ang = d->prev_angle;
    }
    // 11. input plane, 12. markers
    if ((d->flags & NqIANAVIGF_IPPENDING) && (d->flags & NqIANAVIGF_MANAGEIP) && hit)
        input_plane(obj, d, cs, hitp, hitn);
    update_aimpoint(obj, d);
    // 13. the view announced
    end_view_change(d);
    if (d->painter) NqSetAttrs(d->painter, Nq3DPAINTA_IgnoreLayerUpdates, NqIntToWord(0), NqTAG_END);
    // 14. recording
    if (d->flags & NqIANAVIGF_RECORD) record(obj, d, sub(pos, d->ncs.origin), hpb, ang);
    d->recursion_stop--;
    // The next tick is requested without checking what is left; it ends the chain itself when it
    // finds nothing pending.
    arm_timer(d);
    return 1;
}

// ---- playback ----

void play(NqOBJ *obj, NavData *d)
{
    if (d->total_keys <= 0 || !d->vmod) return;
    // Playback that reached the end starts over. A single key is shown once and then ends.
    if (d->play_key >= d->total_keys - 1) d->play_key = 0;
    // A run from the start puts the animated objects back and makes their recorded starts
    // available again; a run resumed in the middle leaves them where they are.
    if (d->play_key == 0) reset_recorded(obj, d);
    const NqINT k = d->play_key;
    const NqVCCAMKEY key = d->keys[k];
    // Starts come before the run, so an animation due by this key already moves with it.
    enable_by_time(d, key.t);
    run_animations(obj, d, key.t);
    NqSendMsgA3(d->vmod, NqVMODM_RECURSIONSTOP, NULL, NULL, NqIntToWord(1));
    turn_view(d, key.hpb, NqVMODROTATE_CAMERA | NqVMODROTATE_ABOUTVP);
    // Recorded positions are offsets from the native origin, so it is added back here.
    NqVECTOR at = add(d->ncs.origin, key.pos);
    NqFLOAT scale = key.angle, fdist = key.fdist;
    NqSetAttrs(d->vmod, NqVMODA_Position, &at, NqVMODA_Scale, &scale, NqVMODA_FocalDistance, &fdist, NqTAG_END);
    end_view_change(d);
    d->play_key = k + 1;
    if (d->play_key < d->total_keys - 1) {
        const int wait = (int)((d->keys[d->play_key + 1].t - d->keys[d->play_key].t) * 1000);
        // Triggered directly and not through arm_timer, because the gap between keys varies while
        // arm_timer waits the fixed ms.
        if (d->timer) NqSendMsgA3(d->timer, NqTIMERM_TRIGGER, NULL, NULL, NqIntToWord(wait));
    } else {
        d->flags &= ~NqIANAVIGF_PLAY;
        cancel_timer(d);
        notify(obj, NqIANAVIGA_Play);
    }
}

// ---- accept and apply ----

void *make_camera(NqOBJ *obj, NavData *d)
{
    NqOBJ *layer = target_layer(obj);
    // The answer is 1 whether or not a camera could be made.
    if (!layer || !NqClassFind(NqCLID_LEVEL) || !NqClassFind(NqCLID_CAMERA)) return NqIntToWord(1);
    NqMATRIX m;
    // The level carries the native coordinate system, so the camera inside it can take the
    // recorded offsets as its own position.
    NqMxSpace(m, &d->ncs.origin, &d->ncs.hor, &d->ncs.vert, &d->ncs.norm);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "view", NqPRIMA_Matrix, m, NqTAG_END);
    if (!level) return NqIntToWord(1);
    NqOBJ *viewcam = nullptr;
    if (d->vmod) NqGetAttrs(d->vmod, NqVMODA_Camera, &viewcam, NqTAG_END);
    NqOBJ *camera;
    if (viewcam) {
        NqINT projection = 0;
        NqFLOAT fw = 0, fh = 0, fl = 0, fd = 0;
        NqGetAttrs(viewcam, NqCAMA_Projection, &projection, NqCAMA_FilmWidth, &fw, NqCAMA_FilmHeight, &fh,
                   NqCAMA_FocalLength, &fl, NqCAMA_FocusingDistance, &fd, NqTAG_END);
        camera = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqPRIMA_Parent, level, NqCAMA_Projection,
                                         NqIntToWord(projection), NqCAMA_FilmWidth, &fw, NqCAMA_FilmHeight, &fh,
                                         NqCAMA_FocalLength, &fl, NqCAMA_FocusingDistance, &fd, NqTAG_END);
    } else {
        camera = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqPRIMA_Parent, level, NqTAG_END);
    }
    if (!camera) {
        // The level hasn't been inserted anywhere yet, so it has to be deleted here or it would be
        // lost.
        NqObjectDelete(level);
        return NqIntToWord(1);
    }
    // The camera is added by hand if creating it with the level as parent didn't already put it
    // there; this avoids entering it twice.
    if (!NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0)))
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, camera); // the level keeps its camera
    const NqVECTOR outline[4] = {{0, 0, 0}, {0, 0, 0.1}, {0, 0.1, 0.1}, {0.1, 0, 0.1}};
    for (intptr_t i = 0; i < 4; i++) {
        NqVECTOR p = outline[i];
        NqSendMsgA3(camera, NqCAMM_SETPOINTLOCAL, NqIntToWord(i), NULL, &p);
    }
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, level);
    NqFLOAT end_time = 0;
    NqGetAttrs(layer, NqOLAYA_EndTime, &end_time, NqTAG_END);
    // Recording is on while the keys are written and is switched off after the loop, so later
    // changes to the camera don't become keys.
    NqSendMsgA3(camera, NqTTM_RECORD, NULL, NULL, NqIntToWord(1));
    for (NqINT k = 0; k < d->total_keys; k++) {
        // The time is set before the attributes, so that they are recorded at that time. With a
        // layer end time of 10, a key at 2.5 seconds goes to 0.25.
        NqVCCAMKEY &key = d->keys[k];
        // Without an end time of the layer a key is timed at its seconds, as the selection's.
        NqFLOAT t = end_time > 0 && isfinite(key.t / end_time) ? key.t / end_time : key.t;
        NqSendMsgA3(camera, NqTTM_TIME, NULL, NULL, &t);
        NqFLOAT scale = key.angle, fdist = key.fdist;
        NqSetAttrs(camera, NqPRIMA_MatrixRotate, &key.hpb, NqPRIMA_MatrixTranslate, &key.pos, NqCAMA_Scale, &scale,
                   NqCAMA_FocusingDistance, &fdist, NqTAG_END);
        if (k == 0) {
            // The timeline is set once, after the first key, and ends at the last key's seconds.
            NqFLOAT last = d->keys[d->total_keys - 1].t;
            NqTAG tl[] = {{NqTTA_TimeEnd, &last}, {NqTTA_KiChoreographyIndex, NqIntToWord(0)}, {NqTAG_END, NULL}};
            NqSendMsgA3(camera, NqTTM_SETTIMELINE, NqIntToWord(0), NULL, tl);
        }
    }
    NqSendMsgA3(camera, NqTTM_RECORD, NULL, NULL, NqIntToWord(0));
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    return NqIntToWord(1);
}

void transform_selection(NqOBJ *obj, NavData *d)
{
    NqOBJ *layer = target_layer(obj);
    if (!layer) return;
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqOBJ *list = nullptr;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) {
        NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
        NqLIST *entries = nullptr;
        NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
        // The list ends with a node that has no successor and carries no object, so the loop stops
        // in front of it. An empty list gives no rounds.
        for (NqNODE *node = entries ? entries->head : nullptr; node && node->next; node = node->next) {
            // The cast needs the list node to be the first member of NqSELECTED.
            NqOBJ *o = ((NqSELECTED *)node)->object;
            if (!o) continue;
            NqSendMsgA3(o, NqTTM_RECORD, NULL, NULL, NqIntToWord(1));
            for (NqINT k = 0; k < d->total_keys; k++) {
                NqVCCAMKEY &key = d->keys[k];
                NqFLOAT t = key.t;
                NqSendMsgA3(o, NqTTM_TIME, NULL, NULL, &t);
                NqSetAttrs(o, NqPRIMA_MatrixRotate, &key.hpb, NqPRIMA_MatrixTranslate, &key.pos, NqTAG_END);
            }
            NqSendMsgA3(o, NqTTM_RECORD, NULL, NULL, NqIntToWord(0));
        }
        NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
    }
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void apply_recorded(NqOBJ *obj, NavData *d)
{
    NqOBJ *layer = target_layer(obj);
    if (!layer) return;
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    std::vector<NqTIMENODE *> &nodes = *d->recordedtimenodes;
    for (size_t i = 0; i < nodes.size(); i++) {
        NqTIMENODE *n = nodes[i];
        NqINT found = 0;
        // Looks past the node's current choreography for the next one of class NqCLID_ACKEYFR. A
        // class of 0 means there are no more, and the bound ends the search in any case.
        for (NqINT c = n->chor + 1; c < n->chor + 10000; c++) {
            const NqCLID clid = (NqCLID)NqWordToInt(NqSendMsgA3(n->obj, NqTTM_GETCHORCLID, NULL, NULL, NqIntToWord(c)));
            if (clid == NqCLID_ACKEYFR) found = c;
            if (clid == NqCLID_ACKEYFR || clid == 0) break;
        }
        if (found) {
            n->firstchor = n->chor = found;
        } else if (n->chor != 0) {
            // An object started more often than it has choreographies gets a copy of its first
            // one. With one at index 1 and two starts, the first start takes 1; the second finds
            // nothing at 2, copies 1 there and uses it with its own times.
            NqSendMsgA3(n->obj, NqTTM_COPYCHOR, NqIntToWord(n->firstchor), NULL, NqIntToWord(n->chor + 1));
            n->chor++;
        } else {
            continue;
        }
        // Later starts of the same object continue from the index just used, so they don't take
        // the same choreography and overwrite its timeline.
        for (size_t j = i + 1; j < nodes.size(); j++)
            if (nodes[j]->obj == n->obj) nodes[j]->chor = n->chor, nodes[j]->firstchor = n->firstchor;
        NqTAG tl[] = {{NqTTA_TimeBegin, &n->startt},
                      {NqTTA_TimeEnd, &n->endt},
                      {NqTTA_KiChoreographyIndex, NqIntToWord(n->chor)},
                      {NqTAG_END, NULL}};
        NqSendMsgA3(n->obj, NqTTM_SETTIMELINE, NqIntToWord(0), NULL, tl);
        if (n->flags & 1) NqSendMsgA3(n->obj, NqTTM_MIRRORTIMELINE, NULL, NULL, NqIntToWord(n->chor));
    }
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void *apply(NqOBJ *obj, NavData *d)
{
    switch (d->action) {
    case NqIANAVIGACT_CAMERA:
        // The camera is built by message to the object itself, and the recorded animation starts
        // are applied after it. An unknown action is reported and nothing is applied.
        NqSendMsgA3(obj, NqIANAVIGM_CAMERA, NULL, NULL, NULL);
        apply_recorded(obj, d);
        break;
    case NqIANAVIGACT_TRANSFORM:
        transform_selection(obj, d);
        apply_recorded(obj, d);
        break;
    default: NqErrPos(__FILE__, __LINE__), Nq_Error((char *)"Illegal action %d", (int)d->action); break;
    }
    return NqIntToWord(1);
}

// ---- suspend, resume ----

void drop_markers(NqOBJ *obj, NavData *d, bool lock)
{
    if (NqOBJ *ilayer = ilayer_of(obj)) {
        if (lock) NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        // Deletes what the interactive layer holds, so the three marker pointers are cleared below
        // even if there was no layer; a kept pointer would refer to a deleted object.
        NqSendMsgA3(ilayer, NqPLAYM_DELETEROOT, NULL, NULL, NULL);
        if (lock) NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    d->focus = d->aimpoint = d->ip = nullptr;
}

void suspend(NqOBJ *obj, NavData *d)
{
    // The painter is released but its pointer kept, so that resume() can register with it again.
    // Clearing HITPREPARED makes the hit preparation be asked for anew.
    drop_markers(obj, d, true);
    NqSetAttrs(obj, NqIAA_CursorCode, NqIntToWord(NqIACURS_NORMAL), NqTAG_END);
    d->flags &= ~NqIANAVIGF_DRAGGING;
    cancel_timer(d);
    release_painter(obj, d);
    d->flags &= ~NqIANAVIGF_HITPREPARED;
}

void resume(NqOBJ *obj, NavData *d)
{
    if (!d->painter) return;
    NqSendMsgA3(d->painter, Nq3DPAINTM_ADDNOTIFICATION, obj, NULL, NqIntToWord(NqIANAVIGM_ENABLECOLLDET));
    // Both bits are set before update_models is called, so that it only reads the view and doesn't
    // register or prepare a second time.
    d->flags |= NqIANAVIGF_NOTIFYREGISTERED;
    NqSendMsg(d->painter, Nq3DPAINTM_PREPAREHIT, Nq3DPAINTA_Async, NqIntToWord(1), NqTAG_END);
    d->flags |= NqIANAVIGF_HITPREPARED;
    update_models(obj, d);
    if (d->painter && (d->flags & NqIANAVIGF_COLLISION))
        NqSetAttrs(d->painter, Nq3DPAINTA_AutoUpdate, NqIntToWord(1), NqTAG_END);
}

// The view's state read afresh: the relative turn, the eye, the angle of view.
void read_camera(NavData *d)
{
    NqGetAttrs(d->vmod, NqVMODA_RelHeading, &d->orig_hpb.r, NqVMODA_RelPitching, &d->orig_hpb.s, NqVMODA_RelBanking,
               &d->orig_hpb.t, NqVMODA_Position, &d->prev_pos, NqVMODA_Scale, &d->prev_angle.r, NqVMODA_FocalDistance,
               &d->prev_angle.s, NqTAG_END);
    // Targets and current values are made equal, so the next tick has no distance to cover and the
    // camera stays where the view has it. The caller checks that there is a view.
    d->prev_hpb = d->target_hpb = d->orig_hpb;
    d->target_pos = d->prev_pos;
    d->target_angle = d->prev_angle;
}

// ---- input ----

void *mouse_down(NqCLASS *cl, NqOBJ *obj, NavData *d, void *p1, void *p2, void *p3)
{
    d->flags &= ~NqIANAVIGF_STATUSSHOWN;
    NqDoSuperA3(cl, obj, NqIAM_DOWN, p1, p2, p3);
    // uvw is the position that NqIAM_MOVEUVW stored last; the drag is measured from here.
    d->origuvw = d->uvw;
    update_models(obj, d);
    // Samples from the last drag would pull the camera towards its old place.
    empty_rings(d);
    if (d->painter)
        NqSetAttrs(d->painter, Nq3DPAINTA_AutoUpdate, NqIntToWord((d->flags & NqIANAVIGF_COLLISION) ? 1 : 0),
                   NqTAG_END);
    if (d->vmod) {
        read_camera(d);
        NqINT grid = 0;
        NqGetAttrs(d->vmod, NqVMODA_GridDraw, &grid, NqVMODA_NativeCoordSys, &d->ncs, NqTAG_END);
        if (d->flags & NqIANAVIGF_MANAGEIP) {
            // The plane is about to be laid onto surfaces, which needs it free to tilt.
            NqSetAttrs(d->vmod, NqVMODA_KeepIPlaneOrthogonal, NqIntToWord(0), NqTAG_END);
            if (grid)
                d->flags |= NqIANAVIGF_GRIDSHOWN;
            else
                d->flags &= ~NqIANAVIGF_GRIDSHOWN;
        }
    }
    // The three stages run once although nothing has moved yet, which brings the eye to its height
    // and finds the first obstacle.
    d->flags |= NqIANAVIGF_DRAGGING | NqIANAVIGF_HPBPENDING | NqIANAVIGF_POSPENDING | NqIANAVIGF_ANGLEPENDING;
    arm_timer(d);
    NqSendMsgA3(obj, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    return NqIntToWord(1);
}

void *move_uvw(NavData *d, const NqVECTOR *uvw)
{
    if (!uvw) return NqIntToWord(1);
    // Kept without a drag as well, because the next press takes it as its starting point.
    d->uvw = *uvw;
    if (d->flags & NqIANAVIGF_DRAGGING) {
        // The whole way since the press is added to the starting orientation, so rounding doesn't
        // build up over many moves. At a rotation speed of pi, a quarter of the range sideways
        // turns by pi / 4, and up or down by half of that.
        d->target_hpb = add(
            d->orig_hpb, NqVECTOR{(d->origuvw.r - uvw->r) * d->rotation, d->rotation * (uvw->s - d->origuvw.s) / 2, 0});
        d->flags |= NqIANAVIGF_HPBPENDING;
        arm_timer(d);
    }
    return NqIntToWord(1);
}

// The bit a walking key holds, 0 for another code.
NqUINT key_bit(NqINT code)
{
    switch (code) {
    case 'w':
    case 'W': return NqIANAVIGF_FORWARD;
    case 's':
    case 'S': return NqIANAVIGF_BACKWARD;
    case 'a':
    case 'A': return NqIANAVIGF_LEFT;
    case 'd':
    case 'D': return NqIANAVIGF_RIGHT;
    case 15: return NqIANAVIGF_SLOW;
    default: return 0;
    }
}

void *key_down(NqOBJ *obj, NavData *d, NqINT code)
{
    // 'w' has the highest code handled, so larger ones are refused at once.
    if (code > 'w') return NqIntToWord(0);
    const NqUINT bit = key_bit(code);
    if (code == ' ') {
        // Sent as a message and handled whether or not a drag is on.
        NqSendMsgA3(obj, NqIANAVIGM_DETECTANIMATED, NULL, NULL, NULL);
    } else if (!bit) {
        return NqIntToWord(0);
    } else {
        d->flags |= bit;
        // The letter's case tells whether to walk slowly: 'W' sets forward and slow, 'w' sets
        // forward and clears slow. Code 15 is in neither range, so it keeps the bit set just
        // above.
        if (code >= 'a' && code <= 'z') d->flags &= ~NqIANAVIGF_SLOW;
        if (code >= 'A' && code <= 'Z') d->flags |= NqIANAVIGF_SLOW;
    }
    if (d->flags & NqIANAVIGF_DRAGGING) {
        // Outside a drag the key is remembered but no tick is armed here; the mouse press arms the
        // first one.
        d->flags |= NqIANAVIGF_POSPENDING;
        arm_timer(d);
        if (!(d->flags & NqIANAVIGF_STATUSSHOWN)) {
            NqSendMsgA3(obj, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
            d->flags |= NqIANAVIGF_STATUSSHOWN;
        }
    }
    return NqIntToWord(1);
}

void *key_up(NavData *d, NqINT code)
{
    if (code > 'w') return NqIntToWord(0);
    if (code == ' ') return NqIntToWord(1);
    const NqUINT bit = key_bit(code);
    if (!bit) return NqIntToWord(0);
    // Both cases of a letter map to one bit, so a key pressed as 'w' and released as 'W' doesn't
    // stay down.
    d->flags &= ~bit;
    return NqIntToWord(1);
}

void *wheel(NavData *d, NqINT tics)
{
    // The bounds decide whether a step is taken in that direction, so at a limit the wheel still
    // works the other way. A tic changes the angle by pi / 10, which is 18 degrees.
    if ((tics > 0 && d->target_angle.r < kPi) || (tics < 0 && d->target_angle.r > kPi / 5)) {
        d->target_angle.r += tics * kPi / 10;
        d->flags |= NqIANAVIGF_ANGLEPENDING;
        arm_timer(d);
    }
    return NqIntToWord(1);
}

void *set_target(NavData *d, int method, const void *p3)
{
    if (!p3) return NqIntToWord(1);
    switch (method) {
    case NqIANAVIGM_SETTARGETPOS: {
        const NqVECTOR v = *(const NqVECTOR *)p3;
        // A target within the tolerance of the current place is ignored, but the stage is marked
        // pending and runs all the same. The other cases follow the same pattern with their own
        // tolerances.
        if (len(sub(v, d->prev_pos)) > d->translation * 0.001) d->target_pos = v;
        d->flags |= NqIANAVIGF_POSPENDING;
        break;
    }
    case NqIANAVIGM_SETTARGETHPB: {
        const NqVECTOR v = *(const NqVECTOR *)p3;
        if (len(sub(v, d->prev_hpb)) > d->rotation * 0.0001) d->target_hpb = v;
        d->flags |= NqIANAVIGF_HPBPENDING;
        break;
    }
    case NqIANAVIGM_SETTARGETANGLE: {
        const NqFLOAT v = *(const NqFLOAT *)p3;
        if (fabs(d->prev_angle.r - v) > 0.0031415926535897933) d->target_angle.r = v;
        d->flags |= NqIANAVIGF_ANGLEPENDING;
        break;
    }
    // Reached for NqIANAVIGM_SETTARGETFDIST, the one other method the dispatcher sends here.
    default: {
        const NqFLOAT v = *(const NqFLOAT *)p3;
        if (fabs(d->prev_angle.s - v) > d->translation * 0.001) d->target_angle.s = v;
        d->flags |= NqIANAVIGF_ANGLEPENDING;
        break;
    }
    }
    arm_timer(d);
    return NqIntToWord(1);
}

// ---- attributes ----

int num_keys_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = ndata(cl, obj)->total_keys;
    return 1;
}

int seconds_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // No keys or a single one give 0, so the key array isn't read while it may still be null.
    const NavData *d = ndata(cl, obj);
    *(NqFLOAT *)v = d->total_keys > 0 ? d->keys[d->total_keys - 1].t - d->keys[0].t : 0.0;
    return 1;
}

int collision_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Reads as set when the option is on and the painter is ready for ray tests, so it can be 0
    // just after the option was switched on. The setter changes the option bit alone.
    const NavData *d = ndata(cl, obj);
    *(NqINT *)v = (d->flags & NqIANAVIGF_COLLISION) && d->colldet;
    return 1;
}

int colldet_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = ndata(cl, obj)->colldet != nullptr;
    return 1;
}

// A new view model or painter: the old painter let go, the new one asked for its geometry.
int viewmodel_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    NavData *d = ndata(cl, obj);
    NqOBJ *vmod = (NqOBJ *)given->value;
    if (vmod != d->vmod) {
        d->vmod = vmod;
        // update_models is called here and in painter_before, so view and painter may arrive in
        // either order.
        if (vmod) update_models(obj, d);
    }
    return 1;
}

int painter_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    NavData *d = ndata(cl, obj);
    NqOBJ *painter = (NqOBJ *)given->value;
    if (painter == d->painter) return 1;
    // Has to come before the assignment below, as it still sends its messages to the old painter.
    // The new one then starts without hit preparation.
    release_painter(obj, d);
    d->painter = painter;
    d->flags &= ~NqIANAVIGF_HITPREPARED;
    if (painter) {
        update_models(obj, d);
        NqSetAttrs(painter, Nq3DPAINTA_AutoUpdate, NqIntToWord((d->flags & NqIANAVIGF_COLLISION) ? 1 : 0), NqTAG_END);
    }
    return 1;
}

// The offset is a template argument of the flag attributes, so they all work on the one flags
// word.
constexpr size_t kFlags = offsetof(NavData, flags);

const NqTAGNAME class_attrs[] = {
    NqClassVar("ObserverHeight", NqIANAVIGCA_DefaultObserverHeight, NqTID_FLOAT, &default_height),
    NqClassVar("RotationSpeed", NqIANAVIGCA_DefaultRotationSpeed, NqTID_FLOAT, &default_rotation),
    NqClassVar("TranslationSpeed", NqIANAVIGCA_DefaultTranslationSpeed, NqTID_FLOAT, &default_translation),
    NqClassVar("DefaultFPS", NqIANAVIGCA_DefaultFPS, NqTID_INTEGER, &default_fps),
    NqClassVar("Flags", NqIANAVIGCA_DefaultFlags, NqTID_INTEGER, &default_flags),
    NqClassVar("AimPointColor", NqIANAVIGCA_AimPointColor, NqTID_COLOR_RGB, &apcol),
    NqClassVar("FocusFrameColor", NqIANAVIGCA_FocusFrameColor, NqTID_COLOR_RGB, &fcol),
    NqTAGNAME{},
};

// Speeds and height are declared above 0 because they scale the tolerances: with a translation of
// 0, the strict test for having arrived could not succeed and the position would stay pending. The
// record threshold may be 0.
const NqTAGNAME nav_attrs[] = {
    NqField("TranslationSpeed", NqIANAVIGA_TranslationSpeed, NqTID_FLOAT, NqIN(NavData, translation)).above(0),
    NqField("RotationSpeed", NqIANAVIGA_RotationSpeed, NqTID_FLOAT, NqIN(NavData, rotation)).above(0).unit("rad"),
    NqField("ObserverHeight", NqIANAVIGA_ObserverHeight, NqTID_FLOAT, NqIN(NavData, height)).above(0),
    NqFlagBit<kFlags, NqIANAVIGF_PLAY>("Play", NqIANAVIGA_Play),
    NqFlagBit<kFlags, NqIANAVIGF_RECORD>("Record", NqIANAVIGA_Record),
    NqAccess("NumKeys", NqIANAVIGA_NumKeys, NqTID_INTEGER, num_keys_get, nullptr),
    NqField("Keys", NqIANAVIGA_Keys, NqTID_WORD, NqIN(NavData, keys)).readonly().hidden(),
    NqFlagBit<kFlags, NqIANAVIGF_GRAVITY>("Gravity", NqIANAVIGA_Gravity),
    NqAccess("Collision", NqIANAVIGA_Collision, NqTID_BOOLEAN, collision_get,
             NqFlagBitSet<kFlags, NqIANAVIGF_COLLISION>),
    NqFlagBit<kFlags, NqIANAVIGF_STABILIZER>("Stabilizer", NqIANAVIGA_Stabilizer),
    NqField("RecordThreshold", NqIANAVIGA_RecordThreshold, NqTID_FLOAT, NqIN(NavData, threshold)).floor(0),
    NqField("Action", NqIANAVIGA_Action, NqTID_INTEGER, NqIN(NavData, action)),
    NqFlagBit<kFlags, NqIANAVIGF_MANAGEIP>("ManageIP", NqIANAVIGA_ManageIP),
    NqFlagBit<kFlags, NqIANAVIGF_AUTOFOCUS>("AutoFocus", NqIANAVIGA_AutoFocus),
    NqAccess("CollisionEnabled", NqIANAVIGA_CollisionEnabled, NqTID_BOOLEAN, colldet_get, nullptr),
    NqFlagBit<kFlags, NqIANAVIGF_DISABLEAPPLY>("DisableApply", NqIANAVIGA_DisableApply),
    NqFlagBit<kFlags, NqIANAVIGF_ANIMATIONS>("Animations", NqIANAVIGA_Animations),
    NqAccess("Seconds", NqIANAVIGA_Seconds, NqTID_FLOAT, seconds_get, nullptr),
    NqFollowed("ShiftFlag", NqIAA_ShiftFlag, NqTID_BOOLEAN),
    NqFollowed("ViewModel", NqIAA_ViewModel, NqTID_OBJECT, viewmodel_before),
    NqFollowed("Painter3D", NqIAA_Painter3D, NqTID_OBJECT, painter_before),
    NqFollowed("Layer", NqIAA_Layer, NqTID_OBJECT),
    NqConstant("DoSnapDirection", NqIAA_DoSnapDirection, 0),
    NqConstant("DoSnapGrid", NqIAA_DoSnapGrid, 0),
    NqTAGNAME{},
};

void option_default(NavData *d, NqUINT bit)
{
    // Changes the one bit in the default word and leaves the others, so setting an option doesn't
    // carry the rest of the instance's flags along.
    default_flags = (NqINT)((d->flags & bit) ? ((NqUINT)default_flags | bit) : ((NqUINT)default_flags & ~bit));
}

// What a SET (or the creation's tags) changes beyond the values themselves.
void nav_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    // Runs after the values have been stored, so d already holds the new ones. It copies speeds,
    // height and options into the class defaults.
    NavData *d = ndata(cl, obj);
    for (NqTAG *t = taken; t && t->ident != NqTAG_END; t++) {
        switch (t->ident) {
        case NqIANAVIGA_TranslationSpeed: default_translation = d->translation; break;
        case NqIANAVIGA_RotationSpeed: default_rotation = d->rotation; break;
        case NqIANAVIGA_ObserverHeight:
            default_height = d->height;
            d->flags |= NqIANAVIGF_POSPENDING;
            break;
        case NqIANAVIGA_Gravity: option_default(d, NqIANAVIGF_GRAVITY); break;
        case NqIANAVIGA_AutoFocus: option_default(d, NqIANAVIGF_AUTOFOCUS); break;
        case NqIANAVIGA_Animations: option_default(d, NqIANAVIGF_ANIMATIONS); break;
        case NqIANAVIGA_Stabilizer:
            option_default(d, NqIANAVIGF_STABILIZER);
            // The rings may be old by the time smoothing is switched on again, so they start
            // afresh.
            empty_rings(d);
            break;
        case NqIANAVIGA_ManageIP:
            option_default(d, NqIANAVIGF_MANAGEIP);
            if (!(d->flags & NqIANAVIGF_MANAGEIP)) delete_ip(obj, d);
            break;
        case NqIANAVIGA_Collision:
            option_default(d, NqIANAVIGF_COLLISION);
            if (d->painter)
                NqSetAttrs(d->painter, Nq3DPAINTA_AutoUpdate, NqIntToWord((d->flags & NqIANAVIGF_COLLISION) ? 1 : 0),
                           NqTAG_END);
            break;
        case NqIANAVIGA_Play:
            // Playing and recording exclude each other, so setting one attribute clears the
            // other's bit and announces it.
            d->flags &= ~NqIANAVIGF_RECORD;
            if (d->flags & NqIANAVIGF_PLAY) {
                // The recorded offsets need the current native origin, which may have changed
                // since the last mouse press.
                if (d->vmod) NqGetAttrs(d->vmod, NqVMODA_NativeCoordSys, &d->ncs, NqTAG_END);
                arm_timer(d);
            }
            NqSendMsg(obj, NqMM_CHANGED, NqIANAVIGA_Record, NqIntToWord(0), NqTAG_END);
            break;
        case NqIANAVIGA_Record:
            if (d->flags & NqIANAVIGF_RECORD) {
                // A new recording drops the previous keys and animation starts; switching
                // recording off keeps them for playback and accept.
                NqSendMsgA3(obj, NqIANAVIGM_RESETANIM, NULL, NULL, NULL);
                d->flags &= ~NqIANAVIGF_PLAY;
            }
            if (why == NqACH_SET)
                NqSendMsg(obj, NqMM_CHANGED, NqIANAVIGA_Play, NqIntToWord(0), NqIANAVIGA_NumKeys, NqIntToWord(0),
                          NqTAG_END);
            break;
        case NqIAA_ShiftFlag:
            if (NqWordToInt(t->value))
                d->flags |= NqIANAVIGF_SLOW;
            else
                d->flags &= ~NqIANAVIGF_SLOW;
            break;
        case NqIAA_Layer:
            if (!t->value) {
                // Must come before the pointers are cleared, since it still has to unregister from
                // the painter.
                release_painter(obj, d);
                d->painter = d->colldet = d->vmod = nullptr;
            }
            break;
        default: break;
        }
    }
}

// A new navigator starts from the class's defaults, with its timer and lists.
void nav_init(NqCLASS *cl, NqOBJ *obj)
{
    NavData *d = ndata(cl, obj);
    // Set first, so the tags taken during creation send no notifications.
    d->creating = 1;
    d->recordedtimenodes = new std::vector<NqTIMENODE *>;
    d->animated = new std::vector<NqTIMENODE *>;
    d->translation = default_translation;
    d->rotation = default_rotation;
    d->height = default_height;
    d->threshold = 0.0;
    // 40 ms is 25 ticks per second.
    d->ms = 40;
    d->flags = (NqUINT)default_flags & kOptionBits;
    // Without the timer class the navigator exists but arm_timer does nothing, so no tick is ever
    // run by it.
    if (NqClassFind(NqCLID_TIMER))
        d->timer = (NqOBJ *)NqObjectCreate(NqCLID_TIMER, NqRA_Hook, (void *)drive_hook, NqRA_HookData, obj, NqTAG_END);
}

const NqATTRCLASS nav_class = {nav_attrs, nullptr, "Navigator", nav_init, nav_changed, class_attrs};

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG tags[] = {{NqRA_Name, (void *)"Zoom"}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
    // The default name comes first and the caller's tags are linked in after it. Without caller
    // tags the link would lead nowhere, so it becomes the end of the list.
    if (!p3) tags[1].ident = NqTAG_END;
    NqOBJ *ia = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &nav_class);
    if (!ia) return NULL;
    NqSetAttrs(ia, NqIAA_CursorCode, NqIntToWord(NqIACURS_NONE), NqTAG_END);
    ndata(cl, ia)->creating = 0;
    NqSendMsgA3(ia, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    return ia;
}

// A copy has the original's settings, keys and view, a timer and lists of its own, no running
// animations, no markers and no painter registration yet.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &nav_class);
    if (!c) return NULL;
    const NavData *from = ndata(cl, obj);
    NavData *d = ndata(cl, c);
    // The pointers that came over with the copied record are replaced before use; shared lists,
    // keys or timer would be freed twice.
    d->recordedtimenodes = new std::vector<NqTIMENODE *>;
    d->animated = new std::vector<NqTIMENODE *>;
    // These bits describe what the original has armed, registered or begun. Kept, TIMERARMED would
    // stop the copy from ever arming its own timer.
    d->flags &= ~(NqIANAVIGF_TIMERARMED | NqIANAVIGF_NOTIFYREGISTERED | NqIANAVIGF_HITPREPARED | NqIANAVIGF_DRAGGING |
                  NqIANAVIGF_PLAY);
    d->colldet = nullptr;
    d->aimpoint = d->focus = d->ip = nullptr;
    d->keys = nullptr;
    d->alloced_keys = d->total_keys = 0;
    if (from->total_keys > 0) {
        // The full allocated size is taken, not just the part in use, so that alloced_keys is
        // right for later growing and freeing. If it fails, the copy simply has no keys.
        const size_t size = (size_t)from->alloced_keys * sizeof(NqVCCAMKEY);
        d->keys = (NqVCCAMKEY *)NqAllocMem(size, NqMEMF_CLEAR);
        if (d->keys) {
            memcpy(d->keys, from->keys, (size_t)from->total_keys * sizeof(NqVCCAMKEY));
            d->alloced_keys = from->alloced_keys;
            d->total_keys = from->total_keys;
        }
    }
    // The hook data is the copy, so its ticks drive the copy and not the original.
    d->timer = NqClassFind(NqCLID_TIMER)
                   ? (NqOBJ *)NqObjectCreate(NqCLID_TIMER, NqRA_Hook, (void *)drive_hook, NqRA_HookData, c, NqTAG_END)
                   : nullptr;
    return c;
}

void destroy(NqOBJ *obj, NavData *d)
{
    // The null tests let an object be destroyed whose lists were never made or are already gone.
    // The message needs the recorded list, so it comes before the delete.
    if (d->recordedtimenodes) NqSendMsgA3(obj, NqIANAVIGM_RESETANIM, NULL, NULL, NULL);
    if (d->animated) {
        for (NqTIMENODE *n : *d->animated) free_node(n);
        delete d->animated;
        d->animated = nullptr;
    }
    delete d->recordedtimenodes;
    d->recordedtimenodes = nullptr;
    release_painter(obj, d);
    if (d->keys) NqFreeMem(d->keys, (size_t)d->alloced_keys * sizeof(NqVCCAMKEY));
    d->keys = nullptr;
    d->alloced_keys = d->total_keys = 0;
    if (d->timer) {
        // Cancelled before it is deleted, so that no tick reaches a navigator that is being taken
        // apart.
        NqSendMsgA3(d->timer, NqTIMERM_CANCEL, NULL, NULL, NULL);
        NqObjectDelete(d->timer);
    }
    d->timer = nullptr;
}

void *nav_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE && (NqOBJ *)cl != obj) return create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) return copy(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &nav_class, &answer)) return answer;
    // Messages to the class object end here, before ndata is taken, because the class has no
    // NavData of its own.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&nav_reg);
            return NqIntToWord(0);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NavData *d = ndata(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return NqIntToWord(1);
    case NqRM_UNREF:
        // The view is going away, so the pointer is dropped and later ticks find no view.
        if (p3 && p3 == d->vmod) d->vmod = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_DOWN: return mouse_down(cl, obj, d, p1, p2, p3);
    case NqIAM_UP:
        if (d->flags & NqIANAVIGF_DRAGGING) {
            NqSendMsgA3(obj, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
            d->flags &= ~NqIANAVIGF_DRAGGING;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_MOVEUVW: return move_uvw(d, (const NqVECTOR *)p3);
    case NqIAM_WHEEL: return wheel(d, NqWordToInt(p3));
    case NqIAM_KEYDOWN: return key_down(obj, d, NqWordToInt(p3));
    case NqIAM_KEYUP: return key_up(d, NqWordToInt(p3));
    case NqIAM_CHAR:
    case NqIAM_ROTATE: return NqIntToWord(1);
    case NqIAM_ACCEPT: {
        drop_markers(obj, d, false);
        // Applying changes the scene and may delete the navigator, so this is checked before the
        // superclass gets the message.
        NqHeld held(obj);
        if (!(d->flags & NqIANAVIGF_DISABLEAPPLY)) NqSendMsgA3(obj, NqIANAVIGM_APPLY, NULL, NULL, NULL);
        if (held.deleted()) return NULL;
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    }
    case NqIAM_CANCEL:
    case NqIAM_SUSPEND: suspend(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_RESUME: resume(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_ROTATEVIEW:
        // A turn from outside becomes the new starting state; one made by update() itself is told
        // apart by the counter.
        if (d->recursion_stop == 0 && d->vmod) read_camera(d);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_UPDATESTATUS:
        if (!(d->flags & NqIANAVIGF_DRAGGING))
            NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&nav_reg, 0));
        return NqIntToWord(1);
    case NqIANAVIGM_DRIVE:
        // Cleared before the step runs, since the step arms the timer again through arm_timer.
        d->flags &= ~NqIANAVIGF_TIMERARMED;
        if (d->flags & NqIANAVIGF_PLAY)
            play(obj, d);
        else
            update(obj, d);
        return obj;
    case NqIANAVIGM_CAMERA: return make_camera(obj, d);
    case NqIANAVIGM_SETTARGETPOS:
    case NqIANAVIGM_SETTARGETHPB:
    case NqIANAVIGM_SETTARGETANGLE:
    case NqIANAVIGM_SETTARGETFDIST: return set_target(d, method, p3);
    case NqIANAVIGM_APPLY: return apply(obj, d);
    case NqIANAVIGM_UPDATEINPUTPLANE: return update_input_plane(d, (const NqVECTOR *)p1, (const NqVECTOR *)p3);
    case NqIANAVIGM_ENABLECOLLDET:
        // The painter's notice that ray tests are ready, or with 0 that they aren't. Walls, ground
        // and obstacle tests switch over from the next ray on.
        d->colldet = NqWordToInt(p3) ? d->painter : nullptr;
        NqSendMsg(obj, NqMM_CHANGED, NqIANAVIGA_CollisionEnabled, NqIntToWord(0), NqTAG_END);
        return NqIntToWord(1);
    case NqIANAVIGM_GETOBJBYID: return get_obj_by_id(obj, NqWordToInt(p3));
    case NqIANAVIGM_ADDANIMATED: return add_animated(d, (NqOBJ *)p1, (const NqFLOAT *)p3);
    case NqIANAVIGM_DETECTANIMATED: return detect_animated(obj, d);
    case NqIANAVIGM_RESETANIM: return reset_anim(d);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterVcIaNavigClass(NqAPP *app)
{
    // A second call does nothing and succeeds; the superclass has to be registered before this
    // class can name it.
    if (nav_reg.cl) return 1;
    if (!NqRegisterIntactClass(app)) return 0;
    // Static, so the pointers handed to the registration stay valid after the function returns.
    static NqTAG tags[] = {
        {NqRCA_Description, (void *)"Navigator"}, {NqRCA_ClassAttrs, (void *)class_attrs}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_INTACT, NqCLID_IANAVIG,
                                   nav_dispatch,  (int)sizeof(NavData),
                                   "nqvcianavig", "nqviewctrl",
                                   nav_texts,     6,
                                   tags,          NULL};
    if (!NqClassRegister(app, &def, &nav_reg)) return 0;
    // A symmetric bell over the six values: about 0.19, 0.61, 0.95, 0.95, 0.61 and 0.19, adding up
    // to 3.5. The newest sample counts little at first, which softens sudden input.
    for (int k = 0; k < kRing; k++) weights[k] = 0.5 + 0.5 * sin(((k + 1) / 7.0 * 2 - 0.5) * kPi);
    return 1;
}
