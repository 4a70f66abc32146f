// What the particle constructors of this plug-in share (nqpastate.h).
#include "nqpastate.h"

#include <math.h>

#include <vector>

#include "nqdtype/nqchannel.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpacons.h"
#include "nqobj/nqsurfeval.h"
#include "nqshade/nqmaterial.h"

namespace nqpa {

// A name whose class is not found stays null, and begin_mateval refuses to open without the
// position or UVW name.
Channels channel_names()
{
    Channels c;
    if (NqClassFind(NqCLID_ASCCHANNEL)) NqGetClassAttrs(NqCLID_ASCCHANNEL, NqRCA_Name, &c.pos, NqTAG_END);
    if (NqClassFind(NqCLID_COLORCHANNEL)) NqGetClassAttrs(NqCLID_COLORCHANNEL, NqRCA_Name, &c.col, NqTAG_END);
    if (NqClassFind(NqCLID_LSCCHANNEL)) NqGetClassAttrs(NqCLID_LSCCHANNEL, NqRCA_Name, &c.uvw, NqTAG_END);
    return c;
}

State read_state(NqOBJ *obj)
{
    State s;
    // The life time is read into room for three values, of which only the first is kept.
    NqFLOAT life[3] = {0, 0, 0};
    NqGetAttrs(obj, NqPAA_Count, &s.count, NqPAA_MaxCount, &s.maxcount, NqPAA_CreationRate, &s.rate,
               NqPAA_PrevCreateTime, &s.prevcreate, NqPAA_EmitColor, &s.emitcolor, NqPAA_LifeTime, life,
               NqPAA_LifeTimeRnd, &s.lifetime_rnd, NqPAA_Speed, &s.speed, NqPAA_SpeedRnd, &s.speed_rnd,
               NqPAA_VelocityRnd, &s.velocity_rnd, NqPAA_PositionRnd, &s.position_rnd, NqTAG_END);
    // These are pointers to the object's own arrays, so callers write particles through them and
    // read the state again after a resize or after make_pointwise.
    NqGetAttrs(obj, NqPRIMA_Points, &s.points, NqPRIMA_PointSize, &s.point_size, NqPRIMA_PointwiseUVCoords, &s.uvw,
               NqPAA_PointwiseVelocity, &s.velocity, NqPAA_PointwiseColor, &s.colour, NqPAA_PointwiseLifeTime, &s.life,
               NqPAA_PointwiseDeathAge, &s.deathage, NqPAA_PointwiseSpeed, &s.pwspeed, NqPA1DA_PointwiseSize, &s.pwsize,
               NqTAG_END);
    s.lifetime = life[0];
    if (s.count < 0) s.count = 0;
    // The stride is raised to at least one NqVECTOR, so that neighbouring positions never overlap
    // in position(); a larger stride is kept.
    if (s.point_size < (NqINT)sizeof(NqVECTOR)) s.point_size = (NqINT)sizeof(NqVECTOR);
    return s;
}

// The result tells that the array was missing, not that making it succeeded; callers read the
// state again and test the pointer.
bool make_pointwise(NqOBJ *obj, NqINT tag)
{
    void *array = NULL;
    NqGetAttrs(obj, tag, &array, NqTAG_END);
    if (array) return false;
    NqSendMsgA3(obj, NqPAM_MAKEPOINTWISE, NqIntToWord(tag), NULL, NqIntToWord(1));
    return true;
}

// The stride is in bytes and the product is formed in size_t, so a large index does not overflow
// an int. The index is not checked.
NqVECTOR *position(const State &s, NqINT i) { return (NqVECTOR *)(s.points + (size_t)i * (size_t)s.point_size); }

// Fractions are cut off: a span of 0.25 at rate 10 and factor 1 gives 2.5, hence 2, or 1 when the
// room is 1.
NqINT grown(NqFLOAT span, NqFLOAT rate, NqFLOAT factor, NqINT room)
{
    const NqFLOAT n = span * rate * factor;
    // Written as a negation so that a NaN product also gives 0.
    if (!(n > 0) || room <= 0) return 0;
    return n >= (NqFLOAT)room ? room : (NqINT)n;
}

void delete_dead(NqOBJ *obj, NqINT count, const NqFLOAT *life, NqFLOAT limit)
{
    std::vector<bool> gone((size_t)count, false);
    // A null life array marks nothing, and the call then only clears the selection.
    for (NqINT i = 0; life && i < count; i++) gone[(size_t)i] = life[i] <= limit;
    delete_marked(obj, gone);
}

void delete_marked(NqOBJ *obj, const std::vector<bool> &gone)
{
    NqSendMsgA(obj, NqPRIMM_UNSELECTALLHANDLES, NULL);
    bool any = false;
    for (size_t i = 0; i < gone.size(); i++)
        if (gone[i]) {
            // All marks are selected before the single deletion, so the indices still fit the
            // particles while they are being selected.
            NqSendMsgA3(obj, NqPRIMM_SELECTHANDLE, NqIntToWord((intptr_t)i), NULL, NULL);
            any = true;
        }
    if (any) NqSendMsgA(obj, NqPRIMM_DELSELECTEDPOINTS, NULL);
}

void *begin_mateval(NqOBJ *source, const Channels &c, const char *const *outputs)
{
    if (!c.pos || !c.uvw) return NULL;
    // The order of the inputs is the order in which the caller passes its value pointers at each
    // evaluation: position, then UVW.
    const char *inputs[] = {c.pos, c.uvw, NULL};
    return NqSendMsg3(source, NqPRIMM_BEGINMATEVALEXT, source, NqIntToWord(NqCLID_PHASESURFACE),
                      NqPRIMA_MatEvalInChannels, inputs, NqPRIMA_MatEvalOutChannels, outputs, NqTAG_END);
}

void end_mateval(NqOBJ *source, void *ctx)
{
    if (ctx) NqSendMsgA3(source, NqPRIMM_ENDMATEVALEXT, NULL, NULL, ctx);
}

} // namespace nqpa
