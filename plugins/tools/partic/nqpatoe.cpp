// The particle constructor "entropizer" (NqEntropize): a random walk on an integer lattice. Each
// particle's UVW coordinate, its entropy vector, holds whole numbers; each advance flips one bit
// of one component of one particle, and every particle is re-created at its entropy vector.
#include <math.h>

#include <algorithm>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpacons.h"
#include "nqpastate.h"
#include "plugins/tools/partic/nqpartic.h"

namespace {

nqpa::Channels channels; // read by the registration; the walk itself takes no material

// An index drawn from [0, count): a draw of exactly 1 is kept to the last index.
NqINT drawn_index(NqFLOAT r, NqINT count)
{
    if (count <= 1) return 0;
    const NqINT i = (NqINT)(r * (count - 1));
    return i < 0 ? 0 : i >= count ? count - 1 : i;
}

// One step over `count` particles (a count of 0 or 1 changes particle 0, which the caller has).
void increment_entropy_vec(NqVECTOR *v, NqINT count, NqFLOAT time)
{
    (void)time;
    if (!v) return;
    const NqINT i = drawn_index(NqRandom(), count);
    int dim = 0, x = 0;
    for (int tries = 0; tries < NqPA_WALK_TRIES; tries++) {
        dim = (int)(NqRandom() * 2.5);
        if (dim > 2) dim = 2;
        const NqFLOAT c = dim == 0 ? v[i].r : dim == 1 ? v[i].s : v[i].t;
        const int orig = (int)c;
        const int bit = std::min(14, (int)(NqRandom() * 15.0));
        x = NqRandom() > 0.5 ? orig | (1 << bit) : orig & ~(1 << bit);
        if (x != orig) break;
    }
    (dim == 0 ? v[i].r : dim == 1 ? v[i].s : v[i].t) = (NqFLOAT)x;
}

void initialize_entropy_vec(NqVECTOR *v, NqINT count)
{
    for (NqINT i = 0; v && i < count; i++) v[i] = NqVECTOR{0, 0, 0};
}

int NqEntropize(NqOBJ *obj, NqFLOAT prev_time, NqFLOAT new_time)
{
    nqpa::State s = nqpa::read_state(obj);
    NqINT count = s.count;
    // A negative rate asks for fewer particles: never fewer than none.
    const NqINT newcount = std::max<NqINT>(0, s.count + s.rate);
    if (s.rate != 0) {
        NqSendMsgA3(obj, NqPRIMM_REPARAM, NULL, NULL, NqIntToWord(newcount));
        count = 0;
    }
    for (NqINT tag : {(NqINT)NqPAA_PointwiseDeathAge, (NqINT)NqPAA_PointwiseLifeTime, (NqINT)NqPA1DA_PointwiseSize,
                      (NqINT)NqPRIMA_PointwiseUVCoords})
        nqpa::make_pointwise(obj, tag);
    s = nqpa::read_state(obj);
    if (!s.uvw || s.count <= 0 || !s.points) return 0;
    if (fabs(new_time) <= 1e-8)
        initialize_entropy_vec(s.uvw, s.count);
    else
        increment_entropy_vec(s.uvw, std::min(count, s.count), new_time); // s.count > 0 here
    NqCOORDSYS frame;
    NqCSIdentity(&frame);
    if (NqOBJ *first = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0)))
        NqSendMsgA3(first, NqPRIMM_GETORIENTEDBB, NULL, NULL, &frame);
    if (new_time - prev_time < 0) return 1;
    if (!NqSendMsgA3(obj, NqPAM_BEGINRECREATE, NULL, NULL, NULL)) return 0;
    NqMATRIX toobj;
    NqMxIdentity(toobj);
    NqSendMsgA3(obj, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, toobj);
    for (NqINT o = 0; o < s.count; o++) {
        frame.origin = s.uvw[o];
        NqMxFTransform(&frame.origin, toobj);
        NqSendMsgA3(obj, NqPAM_RECREATE, NqIntToWord(o), &s.uvw[o], &frame);
    }
    return NqSendMsgA3(obj, NqPAM_ENDRECREATE, NULL, NULL, NULL) ? 1 : 0;
}

} // namespace

int NqPaRegisterToeter(NqAPP *app)
{
    (void)app;
    if (!NqClassFind(NqCLID_PARTICLES)) return 0;
    channels = nqpa::channel_names();
    return NqSendClassMsg(NqCLID_PARTICLES, NqPACM_REGISTERCONSTRUCTOR, NqPACA_ConstrEvalHook, (void *)NqEntropize,
                          NqPACA_ConstrIdStr, "entropizer", NqTAG_END) != NULL;
}
