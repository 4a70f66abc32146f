// Float transfers of the math records (vectors, matrices, frames, colours)
// through a file object: one NqFM_WRITEFLOAT or NqFM_READFLOAT message per
// component, in declaration order, stopping at the first failure so that the
// components not yet handled stay untouched.
#ifndef NQ_KERNEL_COMMON_NQMATHIO_H
#define NQ_KERNEL_COMMON_NQMATHIO_H

#include <initializer_list>

#include "oops/nqfile.h"
#include "oops/nqoops.h"

namespace nqmath {

inline int write_floats(NqOBJ *file, std::initializer_list<const NqFLOAT *> fields)
{
    if (!file) return 0;
    for (const NqFLOAT *f : fields)
        if (!NqSendMsgA3(file, NqFM_WRITEFLOAT, nullptr, nullptr, const_cast<NqFLOAT *>(f))) return 0;
    return 1;
}

inline int read_floats(NqOBJ *file, std::initializer_list<NqFLOAT *> fields)
{
    if (!file) return 0;
    for (NqFLOAT *f : fields)
        if (!NqSendMsgA3(file, NqFM_READFLOAT, nullptr, nullptr, f)) return 0;
    return 1;
}

} // namespace nqmath

#endif
