// What the particle constructors of this plug-in share: the particle system's settings and
// per-particle arrays read in one go, the arrays made when missing, the growth of a system,
// and the names of the host's channel classes the material evaluation takes.
#ifndef NQ_PLUGINS_TOOLS_PARTIC_NQPASTATE_H
#define NQ_PLUGINS_TOOLS_PARTIC_NQPASTATE_H

#include <vector>

#include "core/nqcoordsys.h"
#include "oops/nqoops.h"

namespace nqpa {

struct Channels {
    const char *pos = nullptr, *col = nullptr, *uvw = nullptr;
};
// The class names of the position, colour and UVW channel classes (NULL for a missing class).
Channels channel_names();

struct State {
    NqINT count = 0, maxcount = 0, rate = 0, emitcolor = 0;
    NqFLOAT prevcreate = 0, lifetime = 0, lifetime_rnd = 0, speed = 0, speed_rnd = 0, velocity_rnd = 0,
            position_rnd = 0;
    unsigned char *points = nullptr;
    NqINT point_size = 0;
    NqVECTOR *uvw = nullptr, *velocity = nullptr, *colour = nullptr;
    NqFLOAT *life = nullptr, *deathage = nullptr, *pwspeed = nullptr, *pwsize = nullptr;
};
// Everything of `obj` the constructors read; the arrays are valid until its count changes.
State read_state(NqOBJ *obj);
// Makes the per-particle array of `tag` when it is missing; true when it was missing.
bool make_pointwise(NqOBJ *obj, NqINT tag);

// The position of particle i (object space).
NqVECTOR *position(const State &s, NqINT i);

// The number of particles a growth over `span` of time at `rate` per unit gives (scaled by
// `factor`), computed in double and kept to 0 .. room: what an int cast of an overflowing product
// would never keep to.
NqINT grown(NqFLOAT span, NqFLOAT rate, NqFLOAT factor, NqINT room);

// Deletes the particles whose life is at or below `limit` (selection, then deletion).
void delete_dead(NqOBJ *obj, NqINT count, const NqFLOAT *life, NqFLOAT limit);
// Deletes the particles marked in `gone`.
void delete_marked(NqOBJ *obj, const std::vector<bool> &gone);

// A material evaluation on `source` with the inputs position and UVW and the given outputs
// (NULL-ended); NULL when none can be opened.
void *begin_mateval(NqOBJ *source, const Channels &c, const char *const *outputs);
void end_mateval(NqOBJ *source, void *ctx);

} // namespace nqpa

#endif
