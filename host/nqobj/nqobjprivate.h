// Helpers shared by the host's scene object classes.
#ifndef NQ_HOST_NQOBJ_NQOBJPRIVATE_H
#define NQ_HOST_NQOBJ_NQOBJPRIVATE_H

#include <stdint.h>

#include "nqobjstandin.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqobj {

inline void *word(intptr_t v) { return (void *)v; }
inline int as_int(void *v) { return (int)(intptr_t)v; }

#define NqORGANIZATIONNAME "Nordquil"
#define NqLIBRARYNAME "nqobj"

} // namespace nqobj

#endif
