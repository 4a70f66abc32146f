// The particle constructors "surface" (NqDistributeOverSurface) and "emit" (NqEmitter): particles
// are born at random points of the surfaces of the system's point-carrying descendants (links
// count with their source, levels are searched through), shared out by index among them; the
// emitter also gives each newborn particle a velocity along the surface normal. A boolean
// intersection or solid among the children asks for an inside test of every birth point.
#include <math.h>

#include <algorithm>
#include <vector>

#include "core/nqmatrix.h"
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlink.h"
#include "nqobj/nqpacons.h"
#include "nqobj/nqcube.h"
#include "nqpastate.h"
#include "nqraytr/nqfrengine.h"
#include "plugins/tools/partic/nqpartic.h"

namespace {

// The particle class calls one of two hooks with the previous and the new time, and both run
// NqDistributeEmitter with a different flag. That function ages the particles, adds new ones, and
// places those whose life is not above zero on the emitters; after that it deletes the marked
// ones. The emitters are found by one walk, used once for counting and again for fetching by
// number, so both see the same order. The state record holds pointers into the system's arrays and
// must be read again whenever arrays are made or resized.
const NqFLOAT SMALLEST_NORMAL = 2.2250738585072014e-308;

// NqPaRegisterEvaluators fills this before it registers the hooks, so the names are there by the
// first evaluation.
nqpa::Channels channels; // read by the registration

NqOBJ *child_at(NqOBJ *level, intptr_t i)
{
    // A null answer past the last child is what ends the loops over children.
    return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
}

// The emitter walk: calls found(emitter) for each emitter below and at obj, depth first; stops
// when found answers true.
template <typename Found>
bool walk_emitters(NqOBJ *obj, int depth, Found found)
{
    // The depth limit ends the walk when links or levels lead back to themselves.
    if (!obj || depth > 256) return false;
    // A particle system is not an emitter itself, although it has points; if it is a level, its
    // children are still searched.
    if (!NqObjectIsOfKind(obj, NqCLID_PARTICLES)) {
        if (NqObjectIsOfKind(obj, NqCLID_LINK)) {
            NqOBJ *source = NULL;
            NqGetAttrs(obj, NqLINKA_SourceObj, &source, NqTAG_END);
            // The source replaces the link for the rest of the call, so found receives the source
            // and a linked level has its children walked.
            obj = source;
        }
        if (!obj) return false;
        NqINT points = 0;
        NqGetAttrs(obj, NqPRIMA_PointCount, &points, NqTAG_END);
        if (points && found(obj)) return true;
    }
    if (NqObjectIsOfKind(obj, NqCLID_LEVEL)) {
        NqOBJ *c;
        for (intptr_t i = 0; (c = child_at(obj, i)); i++)
            if (walk_emitters(c, depth + 1, found)) return true;
    }
    return false;
}

int find_num_emitters(NqOBJ *obj)
{
    int n = 0;
    walk_emitters(obj, 0, [&](NqOBJ *) {
        n++;
        // Answering false each time keeps the walk going to the end, so every emitter is counted.
        return false;
    });
    return n;
}

NqOBJ *find_emitter_by_ordnum(NqOBJ *obj, int *counter, int ordinal)
{
    NqOBJ *out = NULL;
    walk_emitters(obj, 0, [&](NqOBJ *e) {
        // The counter must start at 0. For ordinal 1 the first emitter only raises it to 1, and
        // the second matches and stops the walk.
        if (*counter == ordinal) out = e;
        (*counter)++;
        return out != NULL;
    });
    return out;
}

bool detect_inside_test(NqOBJ *obj, NqFLOAT *size, int depth = 0)
{
    if (!obj || depth > 256 || !NqObjectIsOfKind(obj, NqCLID_LEVEL)) return false;
    bool result = false;
    NqINT boolean = NqBOOL_OR;
    NqGetAttrs(obj, NqLEVA_Boolean, &boolean, NqTAG_END);
    if (boolean == NqBOOL_AND || boolean == NqBOOL_BRT) {
        result = true;
        // Each matching level overwrites size, so the last one visited decides it; with no match
        // the caller's value stays.
        NqGetAttrs(obj, NqPRIMA_Size, size, NqTAG_END);
    }
    NqOBJ *c;
    for (intptr_t i = 0; (c = child_at(obj, i)); i++)
        if (detect_inside_test(c, size, depth + 1)) result = true;
    return result;
}

// The system is rendered into a ray tracing engine of its own, which can then be asked about
// points. The caller owns the engine and must delete it.
NqOBJ *init_inside_test(NqOBJ *obj)
{
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    if (!engine) return NULL;
    if (NqSendMsgA3(engine, NqFRM_BEGINWORLD, NULL, NULL, NULL)) {
        NqSendMsg(obj, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqPRIMA_RenderAlways, NqIntToWord(2), NqTAG_END);
        NqSendMsgA3(engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    }
    return engine;
}

bool is_inside(NqOBJ *engine, const NqCOORDSYS &frame, NqFLOAT size)
{
    NqVECTOR p = frame.origin;
    if (NqSendMsgA3(engine, NqFRM_FINDINSIDE, NULL, NULL, &p)) return true;
    // A birth point lies on the surface itself, where the test can go either way, so points
    // slightly off it along the normal are tried too. With size 2 they lie 0.002 to each side.
    for (NqFLOAT k : {size / 1000, -size / 1000}) {
        p = {frame.origin.r + k * frame.norm.r, frame.origin.s + k * frame.norm.s, frame.origin.t + k * frame.norm.t};
        if (NqSendMsgA3(engine, NqFRM_FINDINSIDE, NULL, NULL, &p)) return true;
    }
    return false;
}

NqVECTOR unit(NqVECTOR v)
{
    const NqFLOAT l = sqrt(v.r * v.r + v.s * v.s + v.t * v.t);
    // A zero vector is returned unchanged, which avoids a division by zero.
    return l > 0 ? NqVECTOR{v.r / l, v.s / l, v.t / l} : v;
}

NqVECTOR direction_to_abs(NqOBJ *obj, NqVECTOR v)
{
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &v);
    // The transform may scale the vector, so its length is set back to one.
    return unit(v);
}

int NqDistributeEmitter(NqOBJ *obj, NqFLOAT prev_time, NqFLOAT new_time, bool emitter)
{
    // 1 - 3.
    const int num_emitters = find_num_emitters(obj);
    // Leaving here also protects the division by the number of emitters further down.
    if (num_emitters == 0) return 0;
    nqpa::State s = nqpa::read_state(obj);
    const char *channel = NULL;
    NqGetAttrs(obj, NqPAA_EmitChannel, &channel, NqTAG_END);
    if (channel && !*channel) channel = NULL;
    // A system already above its maximum raises the maximum, so the room computed below cannot be
    // negative.
    if (s.maxcount < s.count) {
        s.maxcount = s.count;
        NqSetAttrs(obj, NqPAA_MaxCount, NqIntToWord(s.count), NqTAG_END);
    }
    // 4. Random creation, in double and kept to the room below MaxCount.
    NqINT newparticles = 0;
    if (s.count < s.maxcount && s.rate > 0) {
        // After a jump back in time the last creation may lie ahead. With a last creation at 5 and
        // a step from 2 to 3, the interval becomes 1 instead of -2.
        const NqFLOAT prevcreate = s.prevcreate > prev_time ? prev_time : s.prevcreate;
        const NqFLOAT r = NqRandom();
        newparticles = nqpa::grown(new_time - prevcreate, s.rate, r * 10.0, s.maxcount - s.count);
        // The time is stored only when something is born, so short steps at a low rate add up
        // until a particle is due.
        if (newparticles > 0) NqSetAttrs(obj, NqPAA_PrevCreateTime, &new_time, NqTAG_END);
    }
    // 5 - 8.
    if (s.count == 0 && newparticles < 1) return 0;
    const bool init_lifetime = fabs(new_time) <= 1e-8;
    const NqFLOAT deltatime = new_time - prev_time;
    if (s.life) {
        for (NqINT i = 0; i < s.count; i++) {
            if (init_lifetime) {
                // At time zero the system starts over: a negative life makes every particle due
                // for birth.
                s.life[i] = -1.0;
                continue;
            }
            s.life[i] -= deltatime;
            // A dead particle's slot is reused, so it counts against growth. With 10 due and 4
            // dead, 6 slots are added and 4 refilled; with none due and 3 dead the number becomes
            // -3.
            if (s.life[i] <= 0) newparticles--;
        }
    }
    // 9 - 11.
    if (s.count + newparticles > s.maxcount) newparticles = s.maxcount - s.count;
    // Stepping backwards, the emitter only adjusts the ages and leaves the particles where they
    // are; the surface constructor goes on.
    if (emitter && deltatime < 0) return 1;
    const NqINT newcount = s.count + newparticles;
    // Indices from here on are particles added in this call; no_place marks those for removal,
    // while older ones stay for another try.
    const NqINT first_grown = s.count;
    // 12. Growth. The arrays are made when missing also without growth (a system loaded from a
    // scene has none): every particle of a new life array is due to be born.
    if (newparticles > 0) NqSendMsgA3(obj, NqPRIMM_REPARAM, NULL, NULL, NqIntToWord(s.count + newparticles));
    nqpa::make_pointwise(obj, NqPAA_PointwiseDeathAge);
    const bool new_life = nqpa::make_pointwise(obj, NqPAA_PointwiseLifeTime);
    nqpa::make_pointwise(obj, NqPRIMA_PointwiseUVCoords);
    if (emitter && newparticles > 0) nqpa::make_pointwise(obj, NqPAA_PointwiseVelocity);
    // Growing and making arrays can move them, so the old pointers must not be used past this
    // point. The count now includes the growth.
    s = nqpa::read_state(obj);
    // Growing from 50 to 56 marks indices 50 to 55 as due; a newly made life array is marked from
    // 0.
    for (NqINT i = new_life ? 0 : s.count - std::max<NqINT>(newparticles, 0); s.life && i < s.count; i++)
        if (i >= 0) s.life[i] = -1.0;
    // 13 - 15.
    if (!s.uvw || !s.points || s.count <= 0 || !s.life || !s.deathage) return 0;
    NqFLOAT size = 0;
    const bool inside_test = detect_inside_test(obj, &size);
    if (s.emitcolor || channel) {
        if (nqpa::make_pointwise(obj, NqPAA_PointwiseColor)) s = nqpa::read_state(obj);
    }
    // 16, 17.
    NqMATRIX toobj;
    NqMxIdentity(toobj);
    NqSendMsgA3(obj, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, toobj);
    NqINT p = 0;
    // The share is rounded down, so 12 particles on 3 emitters give 4 each, and 10 give 3 each.
    const NqINT points_per_emitter = s.count / num_emitters;
    // Below this there is no early return, so the matching NqPAM_ENDRECREATE is reached on every
    // path.
    if (!NqSendMsgA3(obj, NqPAM_BEGINRECREATE, NULL, NULL, NULL)) return 0;
    NqOBJ *engine = inside_test ? init_inside_test(obj) : NULL;
    // Repeated tries make sense only when a point can be rejected by the inside test; without an
    // engine the first frame is taken.
    const int retrycnt = engine ? NqPA_INSIDE_RETRIES : 1;
    // A particle that finds no place gets no life (it is tried again next call); one grown in
    // this call that finds none leaves again.
    std::vector<bool> gone((size_t)s.count, false), retry((size_t)s.count, false);
    auto no_place = [&](NqINT q) {
        s.life[q] = 0;
        retry[(size_t)q] = true;
        if (q >= first_grown) gone[(size_t)q] = true;
    };
    // 18.
    for (int ei = 0; ei < num_emitters; ei++) {
        // The lookup counts from the start of the walk each time, so the counter is reset for
        // every emitter.
        int counter = 0;
        NqOBJ *sub = find_emitter_by_ordnum(obj, &counter, ei);
        if (!sub) continue;
        NqVECTOR pointwise_color = {1, 1, 1}, emission_rate = {1, 1, 1};
        void *ctx = NULL;
        const bool colouring = s.emitcolor && s.colour;
        if (colouring || channel) {
            // There is room for two names and a closing null. The colour comes first when it is
            // wanted, and the result pointers below are filled in the same order.
            const char *outputs[3] = {NULL, NULL, NULL};
            int o = 0;
            if (colouring) outputs[o++] = channels.col;
            if (channel) outputs[o++] = channel;
            if (!(colouring && !channels.col)) ctx = nqpa::begin_mateval(sub, channels, outputs);
        }
        NqMATRIX toabs, total;
        NqMxIdentity(toabs);
        NqSendMsgA3(sub, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs);
        // The combined matrix takes the emitter's coordinates through absolute space into the
        // particle system's own space.
        NqMxConcat(total, toobj, toabs);
        // p is not reset between emitters, so each one serves the next run of indices.
        for (NqINT ep = 0; ep < points_per_emitter && p < newcount; ep++, p++) {
            // A living particle keeps its place but still uses up one of the emitter's indices.
            if (s.life[p] > 0) continue;
            const NqFLOAT r = NqRandom();
            // With a lifetime of 10, a randomness of 0.2 and r at 0.5 the particle gets 10 * (1 -
            // 0.1) = 9.
            s.deathage[p] = s.lifetime * (1 - r * s.lifetime_rnd);
            s.life[p] = s.deathage[p];
            NqVECTOR param = {0, 0, 0};
            NqCOORDSYS frame;
            NqCSIdentity(&frame);
            bool placed = false;
            for (int tries = 0; tries < retrycnt && !placed; tries++) {
                param.r = NqRandom();
                param.s = NqRandom();
                if (!NqSendMsgA3(sub, NqPRIMM_GETFREENETFRAME, NqIntToWord(1), &param, &frame)) continue;
                NqMxFTransform(&frame.origin, total);
                NqMxFTransformL(&frame.hor, total);
                NqMxFTransformL(&frame.vert, total);
                NqMxFTransformL(&frame.norm, total);
                placed = !engine || is_inside(engine, frame, size);
            }
            if (!placed) {
                no_place(p);
                continue;
            }
            if (ctx) {
                // The material is evaluated at the absolute position, so a copy is converted and
                // the frame stays in the system's space.
                NqVECTOR at = frame.origin;
                NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &at);
                void *in[] = {&at, &param};
                void *out[2] = {NULL, NULL};
                int o = 0;
                if (colouring) out[o++] = &pointwise_color;
                if (channel) out[o++] = &emission_rate;
                NqSendMsgA3(sub, NqPRIMM_MATEVALEXT, in, out, ctx);
                // The channel thins out births: a random 0.8 is kept at a rate of 1, but at a rate
                // of 0.5 it gives 0.4 and is rejected. A rate of 0 rejects everything.
                if (channel && NqRandom() * emission_rate.r < 0.5) {
                    no_place(p);
                    continue;
                }
            }
            if (s.position_rnd > SMALLEST_NORMAL) {
                // The shift is centred on the birth point: speed 4 and randomness 0.5 give d = 2,
                // and g1 = 0.25 moves it 0.5 along the normal. The inside test and the material
                // saw the unshifted point.
                const NqFLOAT d = s.speed * s.position_rnd;
                const NqFLOAT g1 = NqRandom(), g2 = NqRandom(), g3 = NqRandom();
                const NqFLOAT a = (0.5 - g1) * d, b = (0.5 - g2) * d, c = (0.5 - g3) * d;
                frame.origin.r += a * frame.norm.r + b * frame.hor.r + c * frame.vert.r;
                frame.origin.s += a * frame.norm.s + b * frame.hor.s + c * frame.vert.s;
                frame.origin.t += a * frame.norm.t + b * frame.hor.t + c * frame.vert.t;
            }
            if (s.velocity) s.velocity[p] = NqVECTOR{0, 0, 0};
            if (s.pwspeed) s.pwspeed[p] = s.speed;
            NqSendMsgA3(obj, NqPAM_RECREATE, NqIntToWord(p), &param, &frame);
            if (ctx && colouring) s.colour[p] = pointwise_color;
            if (emitter && s.velocity) {
                // The frame is in the system's space, while the velocity is stored as an absolute
                // direction, so its axes are converted first.
                NqVECTOR norm = direction_to_abs(obj, frame.norm);
                if (s.velocity_rnd > SMALLEST_NORMAL) {
                    NqVECTOR hor = direction_to_abs(obj, frame.hor), vert = direction_to_abs(obj, frame.vert);
                    const NqFLOAT g1 = NqRandom(), g2 = NqRandom(), g3 = NqRandom();
                    // With a randomness of 0.4, g1 = 0.25 gives a sideways part of 0.2 and g3 =
                    // 0.5 a normal part of 0.3. The added 0.1 keeps the normal's part above zero
                    // even when g3 is 0.
                    const NqFLOAT kh = (1 - 2 * g1) * s.velocity_rnd, kv = (1 - 2 * g2) * s.velocity_rnd,
                                  kn = s.velocity_rnd * g3 + 0.1;
                    norm = unit(NqVECTOR{norm.r * kn + hor.r * kh + vert.r * kv, norm.s * kn + hor.s * kh + vert.s * kv,
                                         norm.t * kn + hor.t * kh + vert.t * kv});
                }
                // With a per-particle speed array this is the speed stored above. Otherwise r is
                // used again: speed 2, randomness 0.5 and r = 0.4 give 2.4.
                const NqFLOAT sp = s.pwspeed ? s.pwspeed[p] : s.speed_rnd * r * s.speed + s.speed;
                s.velocity[p] = NqVECTOR{sp * norm.r, sp * norm.s, sp * norm.t};
            }
        }
        nqpa::end_mateval(sub, ctx);
    }
    // 19 - 21.
    if (engine) NqObjectDelete(engine);
    const bool ended = NqSendMsgA3(obj, NqPAM_ENDRECREATE, NULL, NULL, NULL) != NULL;
    // When deaths outnumber growth, the dead that were not reborn are removed. Those that merely
    // found no place also have life 0, and the retry mark keeps them.
    if (newparticles < 0)
        for (NqINT q = 0; q < s.count; q++)
            if (s.life[q] <= 1e-14 && !retry[(size_t)q]) gone[(size_t)q] = true;
    bool any = false;
    for (bool g : gone) any = any || g;
    // Deleting comes after the recreate has ended, because the marks use the indices the particles
    // had during it.
    if (any) nqpa::delete_marked(obj, gone);
    return ended ? 1 : 0;
}

int NqDistributeOverSurface(NqOBJ *obj, NqFLOAT prev_time, NqFLOAT new_time)
{
    return NqDistributeEmitter(obj, prev_time, new_time, false);
}

int NqEmitter(NqOBJ *obj, NqFLOAT prev_time, NqFLOAT new_time)
{
    // The hook has no parameter for the kind of constructor, so the flag that turns on velocities
    // is fixed here.
    return NqDistributeEmitter(obj, prev_time, new_time, true);
}

} // namespace

int NqPaRegisterEvaluators(NqAPP *app)
{
    (void)app;
    // Without the particle class there is nothing to register with, and this still counts as
    // success.
    if (!NqClassFind(NqCLID_PARTICLES)) return 1;
    channels = nqpa::channel_names();
    NqSendClassMsg(NqCLID_PARTICLES, NqPACM_REGISTERCONSTRUCTOR, NqPACA_ConstrEvalHook, (void *)NqDistributeOverSurface,
                   NqPACA_ConstrIdStr, "surface", NqTAG_END);
    // The string is the name a system's constructor attribute refers to; the base interactor
    // compares its handler with the same word.
    NqSendClassMsg(NqCLID_PARTICLES, NqPACM_REGISTERCONSTRUCTOR, NqPACA_ConstrEvalHook, (void *)NqEmitter,
                   NqPACA_ConstrIdStr, "emit", NqTAG_END);
    return 1;
}
