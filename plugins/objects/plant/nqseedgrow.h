// The seed's growth pass: its rebuild, its begin and end of growth, the start of its top-level
// definitions and the marking of its generated geometry around a write.
#pragma once

#include "plugins/objects/plant/nqseed.h"

namespace nqplant {

// What the growth reads of the seed.
struct SeedValues {
    NqVECTOR points[4];
    NqINT RndSeed, MaxCount;
    NqUBYTE InitUV, SetColor;
    NqVECTOR NoiseSeed;
};

// The regrow of NqTTM_EXECUTE: 1, or 0 when the context cannot be allocated. `flags` is the
// seed's state word (NqF_UPDATING is set while the pass runs); the texts are those of the
// progress display and of the complexity limit.
void *seed_regrow(NqOBJ *seed, NqUINT *flags, const char *progress_text, const char *limit_text);
// NqPLANTM_BEGINGROW, NqPLANTM_ENDGROW and NqSEEDM_INIT of the seed.
void *seed_begin_grow(NqOBJ *seed, const SeedValues &v, NqTREEDATA *td);
void *seed_end_grow(NqOBJ *seed, NqTREEDATA *td);
void *seed_init(NqOBJ *seed, NqTREEDATA *td, NqOBJ *definition, NqTAG *tags);
// The generated geometry marked not to be saved (on) or to be saved again (off).
void mark_not_saved(NqOBJ *seed, bool on);

} // namespace nqplant
