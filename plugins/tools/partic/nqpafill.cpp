// The particle constructor "fill" (NqDistributeOverVolume): fills the volume of the particle
// system's first child with particles on a regular grid over the child's oriented box, keeps
// only grid points inside the child's closed geometry, and gives each reborn particle a
// randomised life time, a UVW coordinate and, when asked, the child's surface colour.
#include <math.h>

#include <vector>

#include "core/nqmatrix.h"
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpacons.h"
#include "nqpastate.h"
#include "nqraytr/nqfrengine.h"
#include "nqobj/nqcube.h"
#include "plugins/tools/partic/nqpartic.h"

namespace {

const NqFLOAT SMALLEST_NORMAL = 2.2250738585072014e-308;

nqpa::Channels channels; // read by the registration

// The engine and the evaluation context of one call, closed on every return.
struct CallResources {
    NqOBJ *source = nullptr, *engine = nullptr;
    void *mateval = nullptr;
    ~CallResources()
    {
        nqpa::end_mateval(source, mateval);
        if (engine) NqObjectDelete(engine);
    }
};

int NqDistributeOverVolume(NqOBJ *obj, NqFLOAT prev_time, NqFLOAT new_time)
{
    // 1. Growth, in double and kept to the room below MaxCount.
    nqpa::State s = nqpa::read_state(obj);
    NqINT newparticles = 0;
    if (s.count < s.maxcount && s.rate > 0) {
        const NqFLOAT prevcreate = s.prevcreate > prev_time ? prev_time : s.prevcreate;
        if ((new_time - prevcreate) * s.rate <= -1) return 1;
        const NqINT n = nqpa::grown(new_time - prevcreate, s.rate, 1.0, s.maxcount - s.count);
        if (n > 0) NqSetAttrs(obj, NqPAA_PrevCreateTime, &new_time, NqTAG_END);
        NqSendMsgA3(obj, NqPRIMM_REPARAM, NULL, NULL, NqIntToWord(s.count + n));
        newparticles = n;
    }
    // 2, 3. The arrays, made when missing.
    nqpa::make_pointwise(obj, NqPAA_PointwiseDeathAge);
    nqpa::make_pointwise(obj, NqPAA_PointwiseLifeTime);
    const bool init_uvw = nqpa::make_pointwise(obj, NqPRIMA_PointwiseUVCoords);
    CallResources res;
    res.source = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
    if (s.emitcolor) nqpa::make_pointwise(obj, NqPAA_PointwiseColor);
    s = nqpa::read_state(obj);
    // 4 - 6.
    if (!s.uvw || s.count <= 0 || !s.points || !s.life || !s.deathage) return 0;
    const bool init_lifetime = fabs(new_time) <= 1e-8;
    if (!res.source) return 0;
    // 7. The inside tester holds the source's geometry.
    res.engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    if (!res.engine) return 0;
    if (NqSendMsgA3(res.engine, NqFRM_BEGINWORLD, NULL, NULL, NULL)) {
        NqSendMsg(res.source, NqPRIMM_RENDER, NqPRIMA_RenderEngine, res.engine, NqPRIMA_RenderAlways, NqIntToWord(2),
                  NqTAG_END);
        NqSendMsgA3(res.engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    }
    // 8. Colour from the source's surface.
    if (s.emitcolor && s.colour) {
        const char *outputs[] = {channels.col, NULL};
        if (channels.col) res.mateval = nqpa::begin_mateval(res.source, channels, outputs);
    }
    // 9, 10.
    const NqFLOAT deltatime = new_time - prev_time;
    if (deltatime < 0) return 1;
    if (!NqSendMsgA3(obj, NqPAM_BEGINRECREATE, NULL, NULL, NULL)) return 0;
    // 11. The box and the way into the system's space.
    NqCOORDSYS box;
    NqCSIdentity(&box);
    NqSendMsgA3(res.source, NqPRIMM_GETORIENTEDBB, NULL, NULL, &box);
    // The box lies in the system's space; the grid, the inside tests and the material work in
    // absolute space, and toobj brings each position back.
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &box.origin);
    for (NqVECTOR *axis : {&box.hor, &box.vert, &box.norm})
        NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, axis);
    NqMATRIX toobj;
    NqMxIdentity(toobj);
    NqSendMsgA3(obj, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, toobj);
    NqCOORDSYS frame = box;
    // 12, 13. The grid walk.
    const NqINT count = s.count;
    const int side = (int)pow((double)count, 0.3333333333333333);
    const int zcount = side, ycount = side;
    NqINT p = 0, relocated = 0;
    bool died = false;
    std::vector<bool> gone((size_t)count, false);
    for (int z = 0; z < zcount && p < count; z++) {
        const NqFLOAT fz = (NqFLOAT)z / zcount;
        for (int y = 0; y < ycount && p < count; y++) {
            const NqFLOAT fy = (NqFLOAT)y / ycount;
            const int xcount = (z == zcount - 1 && y == ycount - 1) ? (int)(count - p) : side;
            for (int x = 0; x < xcount && p < count; x++) {
                const NqFLOAT fx = (NqFLOAT)x / xcount;
                NqVECTOR pos = {box.origin.r + fx * box.hor.r + fy * box.vert.r + fz * box.norm.r,
                                box.origin.s + fx * box.hor.s + fy * box.vert.s + fz * box.norm.s,
                                box.origin.t + fx * box.hor.t + fy * box.vert.t + fz * box.norm.t};
                s.life[p] -= deltatime;
                if (s.life[p] <= 0 && s.rate < 0) {
                    died = true;
                    p++;
                    continue;
                }
                const bool added = p >= count - newparticles;
                if (!(init_lifetime || s.life[p] <= 0 || added)) {
                    p++;
                    continue;
                }
                if (!NqSendMsgA3(res.engine, NqFRM_FINDINSIDE, NULL, NULL, &pos)) {
                    if (p < 2) continue; // the same particle tries the next grid point
                    // Between two particles placed earlier; their positions are in the system's
                    // space, the material and the placement below take absolute ones.
                    if (relocated + 1 >= p) relocated = 0;
                    const NqVECTOR *a = nqpa::position(s, relocated), *b = nqpa::position(s, relocated + 1);
                    pos = {(a->r + b->r) / 2, (a->s + b->s) / 2, (a->t + b->t) / 2};
                    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &pos);
                    relocated++;
                }
                const NqFLOAT r = NqRandom();
                s.deathage[p] = s.lifetime * (1 - r * s.lifetime_rnd);
                s.life[p] = s.deathage[p];
                if (init_uvw || fabs(s.uvw[p].r) < SMALLEST_NORMAL || added) {
                    const NqFLOAT g1 = NqRandom(), g2 = NqRandom();
                    s.uvw[p] = NqVECTOR{g2 + SMALLEST_NORMAL, g1, 0};
                }
                if (s.velocity) s.velocity[p] = NqVECTOR{0, 0, 0};
                if (res.mateval && s.colour) {
                    void *in[] = {&pos, &s.uvw[p]};
                    void *out[] = {&s.colour[p]};
                    NqSendMsgA3(res.source, NqPRIMM_MATEVALEXT, in, out, res.mateval);
                }
                NqMxFTransform(&pos, toobj);
                frame.origin = pos;
                NqSendMsgA3(obj, NqPAM_RECREATE, NqIntToWord(p), &s.uvw[p], &frame);
                p++;
            }
        }
    }
    // A particle the grid ran out before got no place: it gets no life and is tried again at the
    // next call; one this call added leaves again.
    for (NqINT q = p; q < count; q++) {
        const bool added = q >= count - newparticles;
        if (!(init_lifetime || s.life[q] <= 0 || added)) continue;
        s.life[q] = 0;
        if (added) gone[(size_t)q] = true;
    }
    // 14. The dead particles of a negative rate, and the grown ones without a place, go.
    if (died)
        for (NqINT q = 0; q < count; q++)
            if (s.life[q] <= 0 && s.rate < 0) gone[(size_t)q] = true;
    bool any_gone = false;
    for (bool g : gone) any_gone = any_gone || g;
    // 15, 16.
    nqpa::end_mateval(res.source, res.mateval);
    res.mateval = nullptr;
    const bool ended = NqSendMsgA3(obj, NqPAM_ENDRECREATE, NULL, NULL, NULL) != NULL;
    if (any_gone) nqpa::delete_marked(obj, gone);
    return ended ? 1 : 0;
}

} // namespace

int NqPaRegisterFiller(NqAPP *app)
{
    (void)app;
    if (!NqClassFind(NqCLID_PARTICLES)) return 0;
    channels = nqpa::channel_names();
    return NqSendClassMsg(NqCLID_PARTICLES, NqPACM_REGISTERCONSTRUCTOR, NqPACA_ConstrEvalHook,
                          (void *)NqDistributeOverVolume, NqPACA_ConstrIdStr, "fill", NqTAG_END) != NULL;
}
